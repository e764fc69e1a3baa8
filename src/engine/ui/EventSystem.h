#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Vector2.h"
#include "engine/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

class Graphic;

// One pointer as its source reports it in a frame: where it is, whether it is pressed, what it
// scrolled. A touch leaves (exit events) when it lifts; a mouse keeps hovering.
struct PointerState {
  int32_t pointerId = 0;
  base::Vector2 position;
  bool pressed = false;
  base::Vector2 scrollDelta;
  bool touch = true;
};

// Where pointers, typed text and editing keys come from: the window on a device, a script in
// tests. The event system asks it once a frame.
class UiInputSource {
 public:
  virtual ~UiInputSource() = default;
  virtual std::vector<PointerState> Pointers() = 0;
  virtual std::string TakeText() { return {}; }
  virtual std::vector<UiKey> TakeKeys() { return {}; }
};

// Pointers, text and keys set by hand.
class ScriptedUiInput final : public UiInputSource {
 public:
  void Set(PointerState state);
  void Lift(int32_t pointerId);
  void Type(std::string_view utf8) { text_ += utf8; }
  void Press(UiKey key) { keys_.push_back(key); }
  std::vector<PointerState> Pointers() override;
  std::string TakeText() override;
  std::vector<UiKey> TakeKeys() override;

 private:
  std::map<int32_t, PointerState> pointers_;
  std::string text_;
  std::vector<UiKey> keys_;
};

struct RaycastResult {
  Graphic* graphic = nullptr;
  GameObject* gameObject = nullptr;
  int32_t sortingOrder = 0;
  int64_t depth = 0;  // draw order within the canvases: later is on top
};

// Turns pointers into UI events. Each frame (and on every ProcessPointer) it raycasts the
// pointer against the screen-space canvases, top first: overlay canvases over camera ones,
// higher sorting order over lower, later-drawn graphics (later siblings, children over
// parents) over earlier. A graphic takes part when it is active, enabled and a raycast target,
// inside every RectMask2D above it and under no canvas group that stops blocking raycasts.
//
// Events go to the nearest handling object from the hit one upwards: enter and exit as the
// pointer moves between objects, down on press (selection moves to the pressed selectable),
// initialize-potential-drag to the drag handler, begin-drag once the pointer has moved
// pixelDragThreshold pixels from the press (the press then can no longer click), drag while it
// moves, end-drag and up on release, and click on release over the handler that took the
// press. A disabled event system does nothing.
class EventSystem final : public Component {
 public:
  int32_t pixelDragThreshold = 10;

  // The event system of the running engine: the last enabled one.
  static EventSystem* current();

  // Null: pointers come only through ProcessPointer.
  void SetSource(std::shared_ptr<UiInputSource> source) { source_ = std::move(source); }
  // One pointer's new state, handled at once.
  void ProcessPointer(const PointerState& state);
  // Typed text and keys for the selected object.
  void SendText(std::string_view utf8);
  void SendKey(UiKey key);

  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(GameObject* selected);

  std::vector<RaycastResult> RaycastAll(base::Vector2 screenPoint) const;
  GameObject* RaycastTop(base::Vector2 screenPoint) const;
  // The object under a pointer the system tracks, for tests and tools.
  const PointerEventData* Pointer(int32_t pointerId) const;
  // The ids of the pointers held down now, lowest first: what a per-frame reader (a drag that
  // turns a model) takes as the primary touch and the touch count.
  std::vector<int32_t> HeldPointers() const;
  // Where the lowest pointer held down is, else where the highest-numbered one was last seen
  // (a mouse hovering); none before any pointer.
  std::optional<base::Vector2> PrimaryPointerPosition() const;

  // The nearest object from `from` upwards with an enabled component taking events of T.
  template <class T>
  static GameObject* GetEventHandler(GameObject* from, EventKind kind);
  // Calls every enabled T component of the object; false when none was there.
  template <class T, class F>
  static bool Execute(GameObject* target, EventKind kind, F&& call);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Press(PointerEventData& data, GameObject* hit);
  void Release(PointerEventData& data, GameObject* hit, bool touch);
  void Drag(PointerEventData& data);
  void EnterExit(PointerEventData& data, GameObject* hit);

  std::shared_ptr<UiInputSource> source_;
  std::map<int32_t, PointerEventData> pointers_;
  std::map<int32_t, bool> pressed_;
  Ref<GameObject> selected_;
  std::map<int32_t, std::vector<Ref<GameObject>>> hovered_;  // per pointer, the entered chain
  std::vector<int32_t> sourcePointers_;
};

namespace detail {
bool TakesEvent(const Component& c, EventKind kind);
}

template <class T>
GameObject* EventSystem::GetEventHandler(GameObject* from, EventKind kind) {
  for (GameObject* o = from; o; o = o->parent()) {
    for (T* handler : o->GetComponents<T>()) {
      const auto* c = dynamic_cast<const Component*>(handler);
      if (c && detail::TakesEvent(*c, kind)) return o;
    }
  }
  return nullptr;
}

template <class T, class F>
bool EventSystem::Execute(GameObject* target, EventKind kind, F&& call) {
  if (!target) return false;
  Ref<GameObject> alive(target);
  bool any = false;
  for (T* handler : target->GetComponents<T>()) {
    const auto* c = dynamic_cast<const Component*>(handler);
    if (!c || !detail::TakesEvent(*c, kind)) continue;
    call(*handler);
    any = true;
    // A handler may have destroyed what it was on (a tap that closes its popup).
    if (!alive || alive->IsDestroying()) break;
  }
  return any;
}

}  // namespace engine
