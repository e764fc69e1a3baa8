/*
 * Turns reports of pointers, text and keys into handler calls on game objects. Update feeds what
 * the source reports to ProcessPointer, which raycasts the canvases and then runs EnterExit,
 * Press, Drag and Release in that fixed order. A PointerEventData per pointer id carries a gesture
 * from its press to its release, while pressed_ and hovered_ hold the state the next report is
 * compared with. Handlers may destroy objects or move the selection as they run, so objects
 * remembered between events are held in Ref and read again after a call.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace detail {
// A component that is no IEventFilter takes every kind its handler interfaces offer. One that is a
// filter can decline a kind, and GetEventHandler then climbs on to the parents.
bool TakesEvent(const Component& c, EventKind kind) {
  if (!c.isActiveAndEnabled()) return false;
  const auto* filter = dynamic_cast<const IEventFilter*>(&c);
  return !filter || filter->Handles(kind);
}
}  // namespace detail

namespace {

// Kept per engine in the order of enabling. The last live entry is the current system.
struct EventSystems {
  std::vector<Ref<EventSystem>> enabled;
};

// Asks only the filters on the graphic's own object, not those of its parents. One enabled filter
// saying no is enough.
bool FilteredAway(const GameObject& o, base::Vector2 p) {
  for (const ICanvasRaycastFilter* filter : o.GetComponents<ICanvasRaycastFilter>()) {
    const auto* c = dynamic_cast<const Component*>(filter);
    if (c && c->isActiveAndEnabled() && !filter->IsRaycastLocationValid(p)) return true;
  }
  return false;
}

bool ClippedAway(const GameObject& o, base::Vector2 p) {
  // Starts at the object itself, so a mask also clips graphics on its own object. The walk goes up
  // to the root and does not stop at a nested canvas.
  for (const GameObject* at = &o; at; at = at->parent()) {
    const RectMask2D* mask = at->GetComponent<RectMask2D>();
    if (!mask || !mask->enabled()) continue;
    const RectTransform* rt = at->GetComponent<RectTransform>();
    if (rt && !rt->screenRect().Contains(p)) return true;
  }
  return false;
}

// One depth-first pass over the scene for one point. overlay runs parallel to *out, so the two
// must be pushed together.
struct Walk {
  base::Vector2 point;
  int64_t depth = 0;
  std::vector<RaycastResult>* out;
  std::vector<int> overlay;  // per result: drawn over the cameras' canvases

  void Visit(GameObject& o, const Canvas* canvas) {
    if (!o.activeInHierarchy()) return;
    // An enabled nested canvas takes over for its whole subtree. With a disabled one the graphics
    // still belong to the canvas further up.
    if (const Canvas* own = o.GetComponent<Canvas>(); own && own->enabled()) canvas = own;
    if (canvas && canvas->isScreenSpace()) {
      for (Graphic* g : o.GetComponents<Graphic>()) {
        // Counted before any test, so depth is the place in draw order whatever is hit. A parent's
        // graphic gets 1, its first child's 2 and the next child's 3. The count runs on across
        // roots.
        ++depth;
        if (!g->isActiveAndEnabled() || !g->raycastTarget) continue;
        if (!g->Raycast(point) || ClippedAway(o, point) || FilteredAway(o, point) ||
            !CanvasGroup::GroupsBlockRaycasts(&o))
          continue;
        out->push_back({g, &o, canvas->effectiveSortingOrder(), depth});
        overlay.push_back(canvas->isOverlay() ? 1 : 0);
      }
    }
    // Children are visited even when no screen-space canvas applies here, since one may start
    // further down.
    for (size_t i = 0; i < o.childCount(); ++i) Visit(*o.GetChild(i), canvas);
  }
};

}  // namespace

// ---------------------------------------------------------------- scripted source

void ScriptedUiInput::Set(PointerState state) { pointers_[state.pointerId] = state; }

// The entry stays, so the pointer is still reported, unpressed, at its last position. An unknown
// id is ignored.
void ScriptedUiInput::Lift(int32_t pointerId) {
  if (auto it = pointers_.find(pointerId); it != pointers_.end()) it->second.pressed = false;
}

std::vector<PointerState> ScriptedUiInput::Pointers() {
  std::vector<PointerState> out;
  for (auto& [id, state] : pointers_) {
    out.push_back(state);
    // Position and press persist between frames, but a scroll is a one-time amount and would
    // repeat each frame if it were kept.
    state.scrollDelta = {};
  }
  return out;
}

std::string ScriptedUiInput::TakeText() { return std::exchange(text_, {}); }
std::vector<UiKey> ScriptedUiInput::TakeKeys() { return std::exchange(keys_, {}); }

// ---------------------------------------------------------------- system

EventSystem* EventSystem::current() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  auto& list = e->Service<EventSystems>().enabled;
  // Drops entries whose system is gone, so that back() is a live one.
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<EventSystem>& s) { return !s; }),
             list.end());
  return list.empty() ? nullptr : list.back().Get();
}

// Goes to the end of the list, so a system enabled again becomes the current one.
void EventSystem::OnEnable() { Engine::Get().Service<EventSystems>().enabled.push_back(this); }

void EventSystem::OnDisable() {
  auto& list = Engine::Get().Service<EventSystems>().enabled;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const Ref<EventSystem>& s) { return !s || s.Get() == this; }),
             list.end());
}

std::vector<RaycastResult> EventSystem::RaycastAll(base::Vector2 screenPoint) const {
  std::vector<RaycastResult> hits;
  Walk walk{screenPoint, 0, &hits, {}};
  for (GameObject* root : GameObject::AllRoots()) walk.Visit(*root, nullptr);
  // Sorts indexes instead of the hits, because the overlay flags sit in a parallel vector. A
  // camera canvas of order 5 still comes after an overlay canvas of order 0. Depths are unique
  // within a walk, so no two hits tie.
  std::vector<size_t> order(hits.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (walk.overlay[a] != walk.overlay[b]) return walk.overlay[a] > walk.overlay[b];
    if (hits[a].sortingOrder != hits[b].sortingOrder) return hits[a].sortingOrder > hits[b].sortingOrder;
    return hits[a].depth > hits[b].depth;
  });
  std::vector<RaycastResult> sorted;
  sorted.reserve(hits.size());
  for (size_t i : order) sorted.push_back(hits[i]);
  return sorted;
}

GameObject* EventSystem::RaycastTop(base::Vector2 screenPoint) const {
  const auto hits = RaycastAll(screenPoint);
  return hits.empty() ? nullptr : hits.front().gameObject;
}

const PointerEventData* EventSystem::Pointer(int32_t pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
  if (selected_.Get() == selected) return;
  Ref<GameObject> old = selected_;
  // Written before OnDeselect runs, so a handler asking for the selection sees the new one.
  selected_ = selected;
  if (old)
    Execute<IDeselectHandler>(old.Get(), EventKind::Deselect, [](IDeselectHandler& h) { h.OnDeselect(); });
  // OnDeselect may itself have selected something else. Then this object is no longer the
  // selection and must not be told that it is.
  if (selected_.Get() == selected && selected) {
    Execute<ISelectHandler>(selected, EventKind::Select, [](ISelectHandler& h) { h.OnSelect(); });
  }
}

void EventSystem::ProcessPointer(const PointerState& state) {
  // The debug controls hear every pointer, also while the UI's input is switched off.
  Gui::NotePointer(state.pointerId, state.position, state.pressed);
  if (!isActiveAndEnabled()) return;
  PointerEventData& data = pointers_[state.pointerId];
  data.pointerId = state.pointerId;
  data.eventSystem = this;
  // A new id starts as false here, so a pointer first reported as pressed counts as a fresh press.
  const bool wasPressed = pressed_[state.pointerId];
  data.delta = state.position - data.position;
  data.position = state.position;
  data.scrollDelta = state.scrollDelta;
  GameObject* hit = RaycastTop(state.position);
  data.pointerCurrentRaycast = hit;
  // A touch can land far from where this id was last seen. That jump is no movement, and it is
  // cleared before any handler sees it.
  if (state.pressed && !wasPressed) data.delta = {};
  EnterExit(data, hit);
  if (state.pressed && !wasPressed) Press(data, hit);
  // Set after Press and before Release. During OnPointerDown HeldPointers does not list this
  // pointer yet, and during OnPointerUp on a release it no longer does.
  pressed_[state.pointerId] = state.pressed;
  if (state.pressed) Drag(data);
  if (!state.pressed && wasPressed) Release(data, hit, state.touch);
  if (state.scrollDelta.x != 0 || state.scrollDelta.y != 0) {
    if (GameObject* h = GetEventHandler<IScrollHandler>(hit, EventKind::Scroll)) {
      Execute<IScrollHandler>(h, EventKind::Scroll, [&](IScrollHandler& s) { s.OnScroll(data); });
    }
  }
}

void EventSystem::EnterExit(PointerEventData& data, GameObject* hit) {
  // With nothing hit the work goes on even if pointerEnter is null too, because ancestors of a
  // destroyed object may still wait for their exit.
  if (data.pointerEnter.Get() == hit && hit) return;
  // The chain from the new object up; objects hovered before and still on it stay entered.
  std::vector<GameObject*> chain;
  for (GameObject* o = hit; o; o = o->parent()) chain.push_back(o);
  std::vector<Ref<GameObject>> kept;
  std::vector<Ref<GameObject>>& hovered = hovered_[data.pointerId];
  for (const Ref<GameObject>& old : hovered) {
    if (!old) continue;
    if (std::find(chain.begin(), chain.end(), old.Get()) != chain.end()) {
      kept.push_back(old);
    } else {
      Execute<IPointerExitHandler>(old.Get(), EventKind::PointerExit,
                                   [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
  }
  std::vector<Ref<GameObject>> entered;
  // Walks from the root down, so parents are entered before children. Moving from B to its sibling
  // C under A, A is kept and hears nothing, B gets the exit and C the enter.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const bool was =
        std::any_of(kept.begin(), kept.end(), [&](const Ref<GameObject>& k) { return k.Get() == *it; });
    entered.push_back(*it);
    if (!was) {
      Execute<IPointerEnterHandler>(*it, EventKind::PointerEnter,
                                    [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
  }
  hovered = std::move(entered);
  data.pointerEnter = hit;
}

void EventSystem::Press(PointerEventData& data, GameObject* hit) {
  data.eligibleForClick = true;
  data.dragging = false;
  // Must be reset before OnInitializePotentialDrag below, where a handler can waive the threshold
  // for this press.
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.used = false;
  // Selection follows the press: what is pressed is selected, a press elsewhere deselects.
  SetSelectedGameObject(GetEventHandler<ISelectHandler>(hit, EventKind::Select));
  GameObject* pressed = GetEventHandler<IPointerDownHandler>(hit, EventKind::PointerDown);
  if (pressed) {
    Execute<IPointerDownHandler>(pressed, EventKind::PointerDown,
                                 [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  } else {
    // An object that only handles clicks must still be remembered as pressed, since Release clicks
    // only the object in pointerPress.
    pressed = GetEventHandler<IPointerClickHandler>(hit, EventKind::PointerClick);
  }
  data.pointerPress = pressed;
  data.rawPointerPress = hit;
  ++data.clickCount;
  // The drag target is fixed at the press. Moving over other objects later does not change it.
  data.pointerDrag = GetEventHandler<IDragHandler>(hit, EventKind::Drag);
  if (GameObject* drag = data.pointerDrag.Get()) {
    Execute<IInitializePotentialDragHandler>(
        drag, EventKind::InitializePotentialDrag,
        [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
  }
}

void EventSystem::Drag(PointerEventData& data) {
  GameObject* drag = data.pointerDrag.Get();
  if (!drag) return;
  if (!data.dragging) {
    const base::Vector2 moved = data.position - data.pressPosition;
    const float threshold = static_cast<float>(std::max(0, pixelDragThreshold));
    // Compares squares, which spares a root. With a threshold of 10, a move of (6, 7) gives 85 <
    // 100 and waits, while (6, 8) gives 100 and begins the drag. A negative threshold counts as 0.
    if (data.useDragThreshold && base::Vector2::Dot(moved, moved) < threshold * threshold) return;
    // Even a handler that waives the threshold (a slider) begins no drag before the finger moves:
    // a still press on a button inside it stays a tap.
    if (base::Vector2::Dot(moved, moved) == 0) return;
    Execute<IBeginDragHandler>(drag, EventKind::BeginDrag,
                               [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    data.dragging = true;
    // A drag is not a tap: the press can no longer click, and a press handled elsewhere is let go.
    data.eligibleForClick = false;
    if (GameObject* press = data.pointerPress.Get(); press && press != drag) {
      Execute<IPointerUpHandler>(press, EventKind::PointerUp,
                                 [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
      // Cleared so that Release does not send a second OnPointerUp.
      data.pointerPress = nullptr;
    }
  }
  // Read again, because the begin or up handlers may have destroyed the drag object.
  if (data.pointerDrag) {
    Execute<IDragHandler>(data.pointerDrag.Get(), EventKind::Drag, [&](IDragHandler& h) { h.OnDrag(data); });
  }
}

void EventSystem::Release(PointerEventData& data, GameObject* hit, bool touch) {
  if (GameObject* press = data.pointerPress.Get()) {
    Execute<IPointerUpHandler>(press, EventKind::PointerUp,
                               [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  }
  GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit, EventKind::PointerClick);
  // Needs the release over the same object that took the press. If a child took the pointer-down
  // and only its parent handles clicks, pointerPress is the child and no click follows. Without a
  // drag handler, moving away and back still clicks.
  if (data.eligibleForClick && clickHandler && data.pointerPress.Get() == clickHandler) {
    Execute<IPointerClickHandler>(clickHandler, EventKind::PointerClick,
                                  [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
  if (data.dragging && data.pointerDrag) {
    Execute<IEndDragHandler>(data.pointerDrag.Get(), EventKind::EndDrag,
                             [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  }
  // Cleared only after the handlers above, which can still read the gesture from data.
  data.eligibleForClick = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  data.pointerDrag = nullptr;
  data.dragging = false;
  // A lifted touch is over nothing, so the whole hovered chain gets its exit.
  if (touch) EnterExit(data, nullptr);
}

void EventSystem::SendText(std::string_view utf8) {
  if (!isActiveAndEnabled() || utf8.empty()) return;
  if (GameObject* target = selected_.Get()) {
    // Text goes to the selected object alone, without climbing to parents. It is sent under the
    // Select kind, so a filter that declines Select gets no text or keys either.
    Execute<ITextInputHandler>(target, EventKind::Select, [&](ITextInputHandler& h) { h.OnTextInput(utf8); });
  }
}

void EventSystem::SendKey(UiKey key) {
  if (!isActiveAndEnabled()) return;
  if (GameObject* target = selected_.Get()) {
    Execute<ITextInputHandler>(target, EventKind::Select, [&](ITextInputHandler& h) { h.OnKey(key); });
  }
}

std::vector<int32_t> EventSystem::HeldPointers() const {
  std::vector<int32_t> held;
  // The map is ordered by id, which gives the lowest-first order.
  for (const auto& [id, down] : pressed_)
    if (down) held.push_back(id);
  return held;
}

std::optional<base::Vector2> EventSystem::PrimaryPointerPosition() const {
  for (const auto& [id, down] : pressed_)
    if (down) return pointers_.at(id).position;
  if (pointers_.empty()) return std::nullopt;
  return pointers_.rbegin()->second.position;
}

void EventSystem::Update() {
  if (!source_) return;
  std::vector<int32_t> seen;
  for (const PointerState& state : source_->Pointers()) {
    seen.push_back(state.pointerId);
    ProcessPointer(state);
  }
  // A pointer the source stopped reporting has lifted where it was.
  for (int32_t id : sourcePointers_) {
    if (std::find(seen.begin(), seen.end(), id) != seen.end() || !pressed_[id]) continue;
    // The defaults make this an unpressed touch without scroll, so Release also sends the exits.
    PointerState lifted;
    lifted.pointerId = id;
    lifted.position = pointers_[id].position;
    ProcessPointer(lifted);
  }
  sourcePointers_ = std::move(seen);
  // Runs after the pointers, so text typed in the frame of a press reaches the object that press
  // selected.
  if (std::string text = source_->TakeText(); !text.empty()) SendText(text);
  for (UiKey key : source_->TakeKeys()) SendKey(key);
}

}  // namespace engine
