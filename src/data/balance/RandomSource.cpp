/*
 * Holds the single process-wide pointer to the installed draw source, null until set.
 */
#include "data/balance/RandomSource.h"

namespace halvane {

namespace {
IRandomSource* currentDropRandom = nullptr;
}

IRandomSource* CurrentDropRandom() { return currentDropRandom; }
void SetCurrentDropRandom(IRandomSource* source) { currentDropRandom = source; }

}  // namespace halvane
