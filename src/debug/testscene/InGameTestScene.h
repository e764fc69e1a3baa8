#pragma once

#include <string_view>

#include "engine/Component.h"

namespace halvane {

class InGame;

// The stage test scene: the in-game root run in test mode without a lobby, beside the object
// "InGameTestButtons" that carries every test panel. A log build's tool.
struct InGameTestScene {
  // The panels' object: the six panels (the model panel without models), the obstacles marker
  // and the debug panel's tab.
  static constexpr std::string_view ButtonsTemplate = "InGameTest/InGameTestButtons";
  // The status inspector's object, with the debug panel's "Status" tab.
  static constexpr std::string_view StatusTestTemplate = "InGameTest/StatusTest";

  static void RegisterTemplates();
  // The lobby goes, the in-game root and its HUD come up in test mode with the panels and the
  // status inspector beside them; the root's start then loads its test stage. None (with a log
  // line) without a hub or a root template.
  static InGame* Start();
};

// Keeps the debug panel's "Test scene" tab registered while the panels' object lives.
class InGameTestButtonsTab final : public engine::Component {
 public:
  void Start() override;
  void OnDestroy() override;
};

}  // namespace halvane
