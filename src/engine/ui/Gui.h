#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Vector2.h"
#include "engine/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

// A component that draws immediate-mode debug controls: its OnGUI runs once a frame (after the
// updates, before the late updates) while it is active and enabled, and calls Gui there.
class GuiBehaviour : public Component {
 public:
  GuiBehaviour();
  virtual void OnGUI() = 0;
};

// Immediate-mode debug controls. Rectangles are in screen pixels with the origin at the top-left
// corner and y growing downwards (x, y, width, height). A control exists only in the OnGUI pass
// that calls it; outside one Button is false and nothing is drawn.
class Gui {
 public:
  // True in the pass after a click that was pressed and released inside the rectangle.
  static bool Button(const Rect& rect, std::string_view caption);
  static void Label(const Rect& rect, std::string_view text);

  struct Item {
    enum class Kind { Button, Label };
    Kind kind;
    Rect rect;
    std::string text;
  };
  // What the last pass drew, for the window and for tests.
  static std::vector<Item> LastFrame();

  // A pointer's state as the UI input reports it (y up, as the event system takes it); the
  // event system passes every pointer on here.
  static void NotePointer(int32_t pointerId, base::Vector2 screenPoint, bool pressed);
};

}  // namespace engine
