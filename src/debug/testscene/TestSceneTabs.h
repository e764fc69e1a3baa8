#pragma once

#include <memory>

namespace engine {
class GameObject;
}

namespace halvane {

class DebugPanelContainer;
class StatusTest;

// The debug panel's tab of the stage test scene's panels: their settings as inputs and their
// commands as buttons, found again through the panels' object every frame.
inline constexpr const char* TestSceneTabName = "Test scene";
// The tab of the status inspector.
inline constexpr const char* StatusTabName = "Status";

std::shared_ptr<DebugPanelContainer> MakeTestSceneTab(engine::GameObject& panels);
std::shared_ptr<DebugPanelContainer> MakeStatusTab(StatusTest& inspector);

}  // namespace halvane

namespace halvane {

// The debug panel's tab of the lobby's tester entries (the star view), over whatever lobby runs.
inline constexpr const char* LobbyCheatsTabName = "Lobby";
std::shared_ptr<DebugPanelContainer> MakeLobbyCheatsTab();

}  // namespace halvane
