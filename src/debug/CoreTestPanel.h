#pragma once

#include <memory>

namespace halvane {

class DebugPanelContainer;

// The debug panel's hub tab: the hub's test fields as inputs and its parameterless test hooks and
// protocol smoke tests as buttons. Every field finds the hub afresh, so the tab outlives a hub
// that a restart replaced and shows its fields absent while there is none.
std::shared_ptr<DebugPanelContainer> MakeCoreTestContainer();

}  // namespace halvane
