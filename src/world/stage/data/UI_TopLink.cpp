/*
 * Holds the single pointer behind UI_TopLink's static accessors, null until a bar registers.
 */
#include "world/stage/data/UI_TopLink.h"

namespace halvane {

namespace {
UI_TopLink* bar = nullptr;
}  // namespace

UI_TopLink* UI_TopLink::Instance() { return bar; }
void UI_TopLink::SetInstance(UI_TopLink* link) { bar = link; }

}  // namespace halvane
