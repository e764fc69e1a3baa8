#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Vector2.h"
#include "engine/Component.h"

namespace engine {

using base::Vector2;

enum class Key {
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Escape,
  Space,
  KeypadEnter,
  // The digits above the letters and on the keypad both read as Keypad1 to Keypad9.
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  // The letters the development probes read (the window also moves with W, A, S and D).
  A,
  B,
  Count
};

// Every key's state, indexed by Key.
using HeldKeys = std::array<bool, static_cast<size_t>(Key::Count)>;

// Where key states come from: the window on a device, a script in tests. The engine asks it
// once a frame, before anything reads the input.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void BeginFrame(int64_t /*frame*/) {}
  virtual bool IsHeld(Key key) const = 0;
  // All keys at once, each as IsHeld tells it: the engine samples every key every frame, so a
  // source that keeps them side by side hands them over in one call rather than one per key.
  virtual void ReadHeld(HeldKeys& out) const {
    for (size_t k = 0; k < out.size(); ++k) out[k] = IsHeld(static_cast<Key>(k));
  }
};

// Keys held as the script says: Hold and Release now, or At(frame, ...) for a later frame.
class ScriptedInputSource final : public InputSource {
 public:
  void Hold(Key key) { held_[static_cast<int>(key)] = true; }
  void Release(Key key) { held_[static_cast<int>(key)] = false; }
  void ReleaseAll() { held_ = {}; }
  void At(int64_t frame, std::function<void(ScriptedInputSource&)> change) {
    script_.emplace(frame, std::move(change));
  }
  void BeginFrame(int64_t frame) override;
  bool IsHeld(Key key) const override { return held_[static_cast<int>(key)]; }
  void ReadHeld(HeldKeys& out) const override { out = held_; }

 private:
  HeldKeys held_{};
  std::multimap<int64_t, std::function<void(ScriptedInputSource&)>> script_;
};

// The two switches of the on-screen touch controls. While controlsEnabled is off the sticks take
// no touch; enableControlsOnTouch lets a new touch on a stick switch them back on (so only a
// caller that clears both keeps the sticks still, as a UI element under the finger does).
struct TouchControlSwitches {
  bool controlsEnabled = true;
  bool enableControlsOnTouch = true;
};

// A named on-screen stick. A touch that starts on it drags its knob; the value is the drag
// over the radius, at most length 1. Hide drops the touch and shows nothing; Reset drops the
// touch and centres the knob but keeps it shown. A stick made by InputActions follows its touch
// control switches.
class OnScreenJoystick {
 public:
  explicit OnScreenJoystick(std::string name, float radius = 100,
                            std::shared_ptr<TouchControlSwitches> switches = nullptr)
      : name_(std::move(name)), radius_(radius), switches_(std::move(switches)) {}
  const std::string& name() const { return name_; }
  void Show() { visible_ = true; }
  void Hide();
  void Reset();
  bool visible() const { return visible_; }
  bool held() const { return held_; }
  // A touch in screen units; ignored while hidden.
  void TouchDown(Vector2 at);
  void TouchMove(Vector2 at);
  void TouchUp();
  Vector2 value() const { return value_; }

 private:
  std::string name_;
  float radius_;
  bool visible_ = true;
  bool held_ = false;
  Vector2 origin_, value_;
  std::shared_ptr<TouchControlSwitches> switches_;
};

// Named actions over the source and the sticks: buttons bound to keys, 2D axes bound to four
// keys and, optionally, a stick (a held stick wins over the keys). Opposite keys held together
// cancel. Reads within one frame agree; Down and Up compare with the frame before.
class InputActions {
 public:
  InputActions();
  static InputActions& Current();

  // Null puts back the source that holds nothing.
  void SetSource(std::shared_ptr<InputSource> source);
  InputSource& source() { return *source_; }

  void BindButton(std::string name, std::vector<Key> keys);
  void BindAxis(std::string name, Key up, Key down, Key left, Key right, std::string joystick = {});
  OnScreenJoystick& AddJoystick(std::string name, float radius = 100);
  OnScreenJoystick* FindJoystick(std::string_view name);

  bool GetButton(std::string_view name);
  bool GetButtonDown(std::string_view name);
  bool GetButtonUp(std::string_view name);
  Vector2 GetAxis(std::string_view name);
  // A bound axis is in use: its stick held, or its keys giving a non-zero value. False for an
  // axis that is not bound.
  bool IsAxisActive(std::string_view name);
  bool GetKey(Key key);
  bool GetKeyDown(Key key);

  // The on-screen touch controls (the sticks): while switched off they take no touch and a
  // held stick lets go. With enableControlsOnTouch set, the next touch that reaches a control
  // switches them on again (a UI element under a finger clears it while it is pressed, so the
  // stick below does not react to the same touch).
  // The sticks made here share these switches.
  bool touchControlsEnabled() const { return touchControls_->controlsEnabled; }
  void SetTouchControlsEnabled(bool enabled);
  bool enableControlsOnTouch() const { return touchControls_->enableControlsOnTouch; }
  void SetEnableControlsOnTouch(bool enable) { touchControls_->enableControlsOnTouch = enable; }
  // A touch reached an on-screen control: true when the controls take it.
  bool NoteControlTouch();

 private:
  struct Axis {
    Key up, down, left, right;
    std::string joystick;
  };
  void Sample();

  std::shared_ptr<InputSource> source_;
  std::map<std::string, std::vector<Key>, std::less<>> buttons_;
  std::map<std::string, Axis, std::less<>> axes_;
  std::vector<std::unique_ptr<OnScreenJoystick>> joysticks_;
  std::shared_ptr<TouchControlSwitches> touchControls_ = std::make_shared<TouchControlSwitches>();
  int64_t sampled_ = -1;
  HeldKeys now_{}, before_{};
};

}  // namespace engine
