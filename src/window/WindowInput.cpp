/*
 * Collects SDL's input events between frames and hands them on as key states, pointer changes,
 * typed text and UI keys. Handle sorts each event into a store of its own; BeginFrame then fixes
 * the key states that IsHeld reports, while Pointers and the Take methods empty what they return,
 * so a second call in the same frame finds the changes gone. Pointer positions are in pixels with
 * y counted up from the bottom, so SetWindowSize has to run before the first pointer event and
 * after each resize.
 */
#include "window/WindowInput.h"

#include <SDL.h>

#include <optional>
#include <utility>

namespace platform {

namespace {

using engine::Key;

// Several keys may share one engine key, and the digit row counts as the keypad. The main Enter
// key has no entry here: it reaches the UI through keys_ alone.
std::optional<Key> KeyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_UP:
    case SDLK_w:
      return Key::UpArrow;
    case SDLK_DOWN:
    case SDLK_s:
      return Key::DownArrow;
    case SDLK_LEFT:
    case SDLK_a:
      return Key::LeftArrow;
    case SDLK_RIGHT:
    case SDLK_d:
      return Key::RightArrow;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_KP_ENTER:
      return Key::KeypadEnter;
    case SDLK_0:
    case SDLK_KP_0:
      return Key::Keypad0;
    case SDLK_1:
    case SDLK_KP_1:
      return Key::Keypad1;
    case SDLK_2:
    case SDLK_KP_2:
      return Key::Keypad2;
    case SDLK_3:
    case SDLK_KP_3:
      return Key::Keypad3;
    case SDLK_4:
    case SDLK_KP_4:
      return Key::Keypad4;
    case SDLK_5:
    case SDLK_KP_5:
      return Key::Keypad5;
    case SDLK_6:
    case SDLK_KP_6:
      return Key::Keypad6;
    case SDLK_7:
    case SDLK_KP_7:
      return Key::Keypad7;
    case SDLK_8:
    case SDLK_KP_8:
      return Key::Keypad8;
    case SDLK_9:
    case SDLK_KP_9:
      return Key::Keypad9;
    default:
      return std::nullopt;
  }
}

}  // namespace

void WindowInput::SetWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  // A window 540 units wide with 1080 pixels gives a scale of 2. A size of zero gives 1 rather
  // than a division by zero.
  scaleX_ = windowWidth > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(windowWidth) : 1;
  scaleY_ = windowHeight > 0 ? static_cast<float>(pixelHeight) / static_cast<float>(windowHeight) : 1;
  pixelWidth_ = static_cast<float>(pixelWidth);
  pixelHeight_ = static_cast<float>(pixelHeight);
}

// SDL counts y down from the top, the engine up from the bottom. With 1920 pixels of height and a
// scale of 2, a window y of 100 becomes 1920 - 200 = 1720.
base::Vector2 WindowInput::ToPixels(float windowX, float windowY) const {
  return {windowX * scaleX_, pixelHeight_ - windowY * scaleY_};
}

// Queues one pointer change and keeps pressed_ in step with it. A press at P followed by moves to
// Q and R leaves two entries, the press at P and a move at R. Moves of two fingers that alternate
// are not merged, because just the last entry is looked at.
void WindowInput::Change(int32_t pointerId, base::Vector2 at, bool pressed) {
  engine::PointerState state;
  state.pointerId = pointerId;
  state.position = at;
  state.pressed = pressed;
  state.touch = true;
  // Moves of a held pointer between two frames come to one: only where it ended matters. The
  // press itself keeps where it began, for the drag threshold.
  const bool move = pressed && pressed_.count(pointerId) != 0;
  if (move && !changes_.empty() && lastWasMove_ && changes_.back().pointerId == pointerId) {
    changes_.back().position = at;
    // The held state follows the merged move too: Pointers repeats it in later frames and
    // ReleaseAll lifts the pointer there.
    pressed_[pointerId] = state;
    return;
  }
  changes_.push_back(state);
  lastWasMove_ = move;
  if (pressed) {
    pressed_[pointerId] = state;
  } else {
    pressed_.erase(pointerId);
  }
}

void WindowInput::Key(engine::Key key, bool down) {
  const auto at = static_cast<size_t>(key);
  held_[at] = down;
  // Remembers a press even if the key comes up again before the next BeginFrame, so a quick tap is
  // not lost.
  if (down) pressedSince_[at] = true;
}

// True means the event is used up, including ignored buttons and keys without a mapping. False
// leaves it to the caller, which is how quit and window events get through.
bool WindowInput::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches come as finger events; the mouse events SDL makes of them would be a second pointer.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return true;
      mouse_ = ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      Change(kMousePointer, mouse_, event.type == SDL_MOUSEBUTTONDOWN);
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
      mouse_ = ToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      // Without a held button the motion just updates mouse_, which the wheel entry takes as its
      // position.
      if (pressed_.count(kMousePointer)) Change(kMousePointer, mouse_, true);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      scroll_.x += flip * static_cast<float>(event.wheel.x);
      scroll_.y += flip * static_cast<float>(event.wheel.y);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const int64_t finger = event.tfinger.fingerId;
      auto it = fingers_.find(finger);
      if (it == fingers_.end()) {
        // A motion or lift of a finger with no recorded press is dropped, as happens to fingers
        // still down after ReleaseAll.
        if (event.type != SDL_FINGERDOWN) return true;
        // SDL's 64-bit finger id is swapped for a small running number. A finger that lifts and
        // returns gets a new one.
        it = fingers_.emplace(finger, nextFinger_++).first;
      }
      // Finger positions are fractions of the window.
      const base::Vector2 pixel{event.tfinger.x * pixelWidth_, pixelHeight_ - event.tfinger.y * pixelHeight_};
      const bool down = event.type != SDL_FINGERUP;
      // The number is copied out first, because erasing the entry invalidates the iterator.
      const int32_t id = it->second;
      if (!down) fingers_.erase(it);
      Change(id, pixel, down);
      return true;
    }
    case SDL_TEXTINPUT:
      text_ += event.text.text;
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = event.type == SDL_KEYDOWN;
      const SDL_Keycode code = event.key.keysym.sym;
      // Key repeat is left out here, so holding F12 asks for one picture. Backspace and Enter
      // below do take repeats.
      if (down && code == SDLK_F12 && !event.key.repeat) screenshot_ = true;
      if (down && (code == SDLK_BACKSPACE)) keys_.push_back(engine::UiKey::Backspace);
      if (down && (code == SDLK_RETURN || code == SDLK_KP_ENTER)) keys_.push_back(engine::UiKey::Enter);
      if (const std::optional<engine::Key> key = KeyOf(code)) Key(*key, down);
      // A also moves left; both read it.
      if (code == SDLK_a) Key(engine::Key::A, down);
      if (code == SDLK_b) Key(engine::Key::B, down);
      return true;
    }
    default:
      return false;
  }
}

// Fixes the key states for the whole frame; events handled later show at the next call. A key
// pressed and released since the last call reads as held for this one frame, then as up.
void WindowInput::BeginFrame(int64_t /*frame*/) {
  for (size_t i = 0; i < frame_.size(); ++i) frame_[i] = held_[i] || pressedSince_[i];
  pressedSince_ = {};
}

bool WindowInput::IsHeld(engine::Key key) const { return frame_[static_cast<size_t>(key)]; }

// Returns the queued changes in order, then the pointers that are down without a change, then the
// wheel.
std::vector<engine::PointerState> WindowInput::Pointers() {
  std::vector<engine::PointerState> out = std::exchange(changes_, {});
  lastWasMove_ = false;
  // A pointer still down and not moved is reported as it is, or the UI would take it as lifted.
  for (const auto& [id, state] : pressed_) {
    bool reported = false;
    for (const engine::PointerState& change : out) reported = reported || change.pointerId == id;
    if (!reported) out.push_back(state);
  }
  if (scroll_.x != 0 || scroll_.y != 0) {
    engine::PointerState wheel;
    wheel.pointerId = kWheelPointer;
    wheel.position = mouse_;
    // Taking the sum resets it, so each wheel step is reported once.
    wheel.scrollDelta = std::exchange(scroll_, {});
    wheel.touch = false;
    out.push_back(wheel);
  }
  return out;
}

std::string WindowInput::TakeText() { return std::exchange(text_, {}); }
std::vector<engine::UiKey> WindowInput::TakeKeys() { return std::exchange(keys_, {}); }

bool WindowInput::TakeScreenshotRequest() { return std::exchange(screenshot_, false); }

// Lifts everything held, for when the releases themselves will not arrive. Pointers go through
// Change, so the UI still gets a release at their last position. pressedSince_ stays, so a key
// pressed just before is still seen for one frame.
void WindowInput::ReleaseAll() {
  held_ = {};
  // Walks a copy, because Change erases from pressed_ during the loop.
  for (const auto& [id, state] : std::map<int32_t, engine::PointerState>(pressed_))
    Change(id, state.position, false);
  fingers_.clear();
}

}  // namespace platform
