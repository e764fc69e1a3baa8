#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

union SDL_Event;

namespace platform {

// The window's input as the engine reads it. The left mouse button and every touch finger are
// pointers of the UI (window pixels, y up, as a finger: reported while pressed and once as they
// lift); the wheel scrolls where the mouse is; typed text and the editing keys go to the focused
// field; the keys are the engine's key source: the arrows and WASD the arrows, Escape and the
// back key Escape, Space, and 0 to 3 the keypad keys.
//
// Events come in between frames, several at a time: every change of a pointer is handed on in
// its order (a click whose press and release came in one batch still clicks), and a key pressed
// and released between two frames reads as held for the next frame, so a tap is never lost.
class WindowInput final : public engine::InputSource, public engine::UiInputSource {
 public:
  // The pointer id the mouse button has; fingers take ids from 1 up, the wheel its own.
  static constexpr int32_t kMousePointer = 0;
  static constexpr int32_t kWheelPointer = -1;

  // The window's size in its own coordinates and in pixels, for mouse and finger positions.
  void SetWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
  // One SDL event; false when it is not an input event.
  bool Handle(const SDL_Event& event);

  // engine::InputSource
  void BeginFrame(int64_t frame) override;
  bool IsHeld(engine::Key key) const override;
  void ReadHeld(engine::HeldKeys& out) const override { out = frame_; }
  // engine::UiInputSource
  std::vector<engine::PointerState> Pointers() override;
  std::string TakeText() override;
  std::vector<engine::UiKey> TakeKeys() override;

  // Asked for with F12 since the last call.
  bool TakeScreenshotRequest();
  // Lets every key and pointer go (the window lost the focus: no key-up will come).
  void ReleaseAll();

 private:
  base::Vector2 ToPixels(float windowX, float windowY) const;
  void Change(int32_t pointerId, base::Vector2 at, bool pressed);
  void Key(engine::Key key, bool down);

  float scaleX_ = 1, scaleY_ = 1;
  float pixelWidth_ = 0, pixelHeight_ = 0;
  engine::HeldKeys held_{}, pressedSince_{}, frame_{};
  std::map<int32_t, engine::PointerState> pressed_;  // pointers down now
  std::vector<engine::PointerState> changes_;        // since the last frame, in order
  bool lastWasMove_ = false;                         // the last change moved a held pointer
  std::map<int64_t, int32_t> fingers_;               // SDL finger id to pointer id
  int32_t nextFinger_ = 1;
  base::Vector2 mouse_;
  base::Vector2 scroll_;
  std::string text_;
  std::vector<engine::UiKey> keys_;
  bool screenshot_ = false;
};

}  // namespace platform
