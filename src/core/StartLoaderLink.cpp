/*
 * Keeps one process-wide, non-owning loader pointer in a function-local static, null until
 * SetInstance first stores one.
 */
#include "core/StartLoaderLink.h"

namespace halvane {

namespace {
StartLoaderLink*& Current() {
  static StartLoaderLink* loader = nullptr;
  return loader;
}
}  // namespace

StartLoaderLink* StartLoaderLink::Instance() { return Current(); }
void StartLoaderLink::SetInstance(StartLoaderLink* loader) { Current() = loader; }

}  // namespace halvane
