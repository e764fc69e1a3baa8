#include "core/PhysicsQueries.h"

#include "core/EnginePhysicsQueries.h"

namespace halvane {

namespace {
const IPhysicsQueries*& Bound() {
  static const IPhysicsQueries* queries = nullptr;
  return queries;
}
}  // namespace

const IPhysicsQueries* IPhysicsQueries::Instance() {
  if (const IPhysicsQueries* bound = Bound()) return bound;
  // The game runs on the engine's physics; tests bind their own queries over it.
  static const bool named = (GameLayers::Register(), true);
  (void)named;
  return &EnginePhysicsQueries::Shared();
}

void IPhysicsQueries::SetInstance(const IPhysicsQueries* queries) { Bound() = queries; }

}  // namespace halvane
