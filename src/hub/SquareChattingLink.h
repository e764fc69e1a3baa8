#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Object.h"

namespace halvane {

// The plaza HUD's chat panel (the HUD root's ui_SquareChatting) as the HUD and the plaza's
// driver reach it: Init joins a world channel and starts taking the player's lines. The panel
// sets itself as the HUD's panel when it wakes; the slot reads none once it is destroyed.
class SquareChattingLink : public engine::Component {
 public:
  virtual void Init(int32_t channelID) = 0;

  // The HUD's panel (an inactive one too); none while there is no HUD with a panel.
  static SquareChattingLink* Current() { return current_.Get(); }
  static void SetCurrent(SquareChattingLink* panel) { current_ = panel; }

 private:
  static inline engine::Ref<SquareChattingLink> current_;
};

}  // namespace halvane
