#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "base/Vector2.h"
#include "engine/ui/Rect.h"

namespace engine {

class EventSystem;
class GameObject;

// Works screens as a finger would, for tests and the automated play: finds nodes by their path
// of names from a scene root ("Popup/Frame/Button_OK", inactive ones included), tells where
// they are on screen and whether they show, and taps, drags and types through the event system
// (the running one: the last enabled, else any, which refuses while disabled). Every gesture
// first lays out all canvases, as the frame would before drawing.
class UiDriver {
 public:
  explicit UiDriver(int32_t pointerId = 100) : pointerId_(pointerId) {}

  static GameObject* Find(std::string_view path);
  // The node's rectangle in screen pixels; none without the node or its rect transform.
  static std::optional<Rect> ScreenRect(std::string_view path);
  // Active in the hierarchy, its centre inside every mask above it, and drawn with alpha > 0.
  static bool IsShown(std::string_view path);
  // A touch at the node's centre would reach it or one of its children (nothing covers it there).
  static bool Reaches(std::string_view path);
  static void LayoutAll();

  // Presses and lifts at the node's centre; true when the raycast there reaches the node or one
  // of its children (false for a covered or hidden node, whatever lies over it still gets the tap).
  bool Tap(std::string_view path);
  // Presses at the node's centre, moves by `by` pixels in steps, and lifts there.
  bool Drag(std::string_view path, base::Vector2 by, int32_t steps = 4);
  // A wheel turned over the node's centre by delta (what the pointer source reports for it),
  // the pointer not pressed.
  bool Scroll(std::string_view path, base::Vector2 delta);
  // Presses at the node's centre and moves at `velocity` pixels a second for `seconds`, one step
  // a frame, running each frame through `stepFrame` (given the frame's seconds), then lets go at
  // speed, as a finger flicking a list does.
  bool Flick(std::string_view path, base::Vector2 velocity, double seconds,
             const std::function<void(double)>& stepFrame, double frameSeconds = 1.0 / 60.0);
  // Text, Enter and Backspace for the selected object (a focused text field).
  bool Type(std::string_view utf8);
  bool Enter();
  bool Backspace();

 private:
  static EventSystem* System();
  int32_t pointerId_;
};

}  // namespace engine
