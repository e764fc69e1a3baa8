#include "core/PhysicsQueries.h"

namespace halvane {

namespace {
const IPhysicsQueries*& Current() {
  static const IPhysicsQueries* queries = nullptr;
  return queries;
}
}  // namespace

const IPhysicsQueries* IPhysicsQueries::Instance() { return Current(); }
void IPhysicsQueries::SetInstance(const IPhysicsQueries* queries) { Current() = queries; }

}  // namespace halvane
