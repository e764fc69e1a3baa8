/*
 * Answers key, button and axis queries from a snapshot of the keys taken at a frame's first read.
 * The getters start with Sample, which lets the source advance, keeps the old snapshot as the
 * previous one and reads the new; Down and Up come from comparing the two. Sticks bypass the
 * snapshot: touch calls change them at once, and a held stick is read ahead of the keys. Sticks
 * made by AddJoystick share their touch switches with InputActions.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

namespace {
class NoInput final : public InputSource {
 public:
  bool IsHeld(Key) const override { return false; }
  void ReadHeld(HeldKeys& out) const override { out = {}; }
};
constexpr size_t K(Key k) { return static_cast<size_t>(k); }
}  // namespace

void ScriptedInputSource::BeginFrame(int64_t frame) {
  while (!script_.empty() && script_.begin()->first <= frame) {
    // Moved out and erased before it runs, so a change may call At itself; one added for this
    // frame or earlier still runs in this loop.
    auto change = std::move(script_.begin()->second);
    script_.erase(script_.begin());
    if (change) change(*this);
  }
}

void OnScreenJoystick::Hide() {
  visible_ = false;
  TouchUp();
}

void OnScreenJoystick::Reset() { TouchUp(); }

void OnScreenJoystick::TouchDown(Vector2 at) {
  if (!visible_) return;
  // A hidden stick has already returned, so a touch on it cannot switch the controls back on.
  if (switches_ && !switches_->controlsEnabled) {
    if (!switches_->enableControlsOnTouch) return;
    switches_->controlsEnabled = true;
  }
  held_ = true;
  origin_ = at;
  value_ = {};
}

void OnScreenJoystick::TouchMove(Vector2 at) {
  // With radius 100 and a touch begun at (10, 10), a move to (60, 10) gives (0.5, 0). The negated
  // test also turns away a NaN radius.
  if (!held_ || !(radius_ > 0)) return;
  value_ = Vector2::ClampMagnitude((at - origin_) / radius_, 1);
}

void OnScreenJoystick::TouchUp() {
  held_ = false;
  value_ = {};
}

InputActions::InputActions() : source_(std::make_shared<NoInput>()) {}

InputActions& InputActions::Current() { return Engine::Get().Service<InputActions>(); }

void InputActions::SetSource(std::shared_ptr<InputSource> source) {
  source_ = source ? std::move(source) : std::make_shared<NoInput>();
  // Makes the next read sample again even within the same frame. The old source's keys then become
  // the previous snapshot, so a key held in both sources does not read as newly down.
  sampled_ = -1;
}

void InputActions::Sample() {
  const int64_t frame = Engine::Current() ? Engine::Current()->frameCount() : 0;
  if (frame == sampled_) return;
  source_->BeginFrame(frame);
  // Down and Up compare with the last frame that read the input.
  before_ = now_;
  source_->ReadHeld(now_);
  sampled_ = frame;
}

void InputActions::BindButton(std::string name, std::vector<Key> keys) {
  buttons_[std::move(name)] = std::move(keys);
}

void InputActions::BindAxis(std::string name, Key up, Key down, Key left, Key right, std::string joystick) {
  axes_[std::move(name)] = {up, down, left, right, std::move(joystick)};
}

OnScreenJoystick& InputActions::AddJoystick(std::string name, float radius) {
  // A name already taken returns the existing stick, and the radius passed is ignored.
  if (OnScreenJoystick* found = FindJoystick(name)) return *found;
  joysticks_.push_back(std::make_unique<OnScreenJoystick>(std::move(name), radius, touchControls_));
  return *joysticks_.back();
}

void InputActions::SetTouchControlsEnabled(bool enabled) {
  touchControls_->controlsEnabled = enabled;
  // A stick left held would go on overriding the keys in GetAxis.
  if (!enabled)
    for (const auto& stick : joysticks_) stick->Reset();
}

OnScreenJoystick* InputActions::FindJoystick(std::string_view name) {
  for (auto& j : joysticks_)
    if (j->name() == name) return j.get();
  return nullptr;
}

bool InputActions::NoteControlTouch() {
  if (!touchControls_->controlsEnabled && touchControls_->enableControlsOnTouch)
    touchControls_->controlsEnabled = true;
  return touchControls_->controlsEnabled;
}

bool InputActions::GetKey(Key key) {
  Sample();
  return now_[K(key)];
}

bool InputActions::GetKeyDown(Key key) {
  Sample();
  return now_[K(key)] && !before_[K(key)];
}

bool InputActions::GetButton(std::string_view name) {
  Sample();
  auto it = buttons_.find(name);
  if (it == buttons_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [&](Key k) { return now_[K(k)]; });
}

bool InputActions::GetButtonDown(std::string_view name) {
  Sample();
  auto it = buttons_.find(name);
  if (it == buttons_.end()) return false;
  const bool now = std::any_of(it->second.begin(), it->second.end(), [&](Key k) { return now_[K(k)]; });
  const bool before = std::any_of(it->second.begin(), it->second.end(), [&](Key k) { return before_[K(k)]; });
  // The button counts as a whole: with two keys bound, pressing the second while the first is held
  // is no new press.
  return now && !before;
}

bool InputActions::GetButtonUp(std::string_view name) {
  Sample();
  auto it = buttons_.find(name);
  if (it == buttons_.end()) return false;
  const bool now = std::any_of(it->second.begin(), it->second.end(), [&](Key k) { return now_[K(k)]; });
  const bool before = std::any_of(it->second.begin(), it->second.end(), [&](Key k) { return before_[K(k)]; });
  return !now && before;
}

Vector2 InputActions::GetAxis(std::string_view name) {
  Sample();
  auto it = axes_.find(name);
  if (it == axes_.end()) return {};
  const Axis& a = it->second;
  if (!a.joystick.empty()) {
    // A held stick wins even when centred; one that is missing or not held falls through to the
    // keys.
    if (OnScreenJoystick* j = FindJoystick(a.joystick); j && j->held()) return j->value();
  }
  auto v = [&](Key k) { return now_[K(k)] ? 1.0f : 0.0f; };
  // Right and up together give (1, 1), which is not scaled to length 1 as a stick's value is.
  return {v(a.right) - v(a.left), v(a.up) - v(a.down)};
}

bool InputActions::IsAxisActive(std::string_view name) {
  Sample();
  auto it = axes_.find(name);
  if (it == axes_.end()) return false;
  if (!it->second.joystick.empty()) {
    // Asked before the value, since a stick held at its centre is in use though GetAxis gives
    // zero.
    if (OnScreenJoystick* j = FindJoystick(it->second.joystick); j && j->held()) return true;
  }
  const Vector2 value = GetAxis(name);
  return value.x != 0 || value.y != 0;
}

}  // namespace engine
