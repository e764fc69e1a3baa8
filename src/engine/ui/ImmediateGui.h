#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Vector2.h"
#include "engine/ui/Rect.h"

namespace engine {

// Immediate-mode controls for tools and preview stands: a component calls a control in every
// frame it wants it shown, and the call answers whether the player used it. Coordinates are
// screen pixels from the top-left corner, y downwards, as the overlay draws them. Clicks (a
// press released at a point) are posted by the window or a test and go to the first control
// of the next frames whose rectangle holds them; a click no control took within the frame
// after its own is dropped.
class ImmediateGui {
 public:
  struct Control {
    Rect rect;  // x, y of the top-left corner, y downwards
    std::string text;
  };

  // The running engine's GUI (an engine service).
  static ImmediateGui& Current();

  // A push button: true once for a click released inside rect.
  bool Button(const Rect& rect, std::string_view text);
  void Click(base::Vector2 guiPoint);
  // The controls called in the current frame, for the overlay and tests.
  const std::vector<Control>& controls() const { return controls_; }

 private:
  struct PendingClick {
    base::Vector2 point;
    int64_t frame = 0;
  };
  void BeginFrameIfNew();
  static int64_t FrameNow();

  int64_t frame_ = -1;
  std::vector<Control> controls_;
  std::vector<PendingClick> clicks_;
};

}  // namespace engine
