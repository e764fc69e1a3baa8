/*
 * Turns a node's path into a point on screen and feeds the event system pointer states there, as
 * an input source would. A gesture lays out first, because aiming reads rectangles, then aims once
 * and sends its press, moves and lift. The returned bool is that first raycast's answer, taken
 * before the press, so it does not tell what the handlers did. Covered nodes still get the gesture
 * sent at their place.
 */
#include "engine/ui/UiDriver.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Where a pointer aimed at a node lands: its rectangle's centre on screen, and whether the event
// system's topmost hit there is the node or one of its children.
struct Aim {
  base::Vector2 at;
  bool reached = false;
};

// Empty means there is no event system or no node with a RectTransform. A covered node still gives
// an aim, with reached false.
std::optional<Aim> AimAt(EventSystem* system, GameObject* node) {
  const RectTransform* rt = node ? node->GetComponent<RectTransform>() : nullptr;
  if (!system || !rt) return std::nullopt;
  Aim aim{rt->screenRect().center()};
  GameObject* top = system->RaycastTop(aim.at);
  aim.reached = system->isActiveAndEnabled() && top && top->transform()->IsChildOf(node->transform());
  return aim;
}

}  // namespace

// Several roots may share a name: if the rest of the path is not under one, the search moves on to
// the next. "/Popup/Frame" and "Popup/Frame" both split into root Popup and child path Frame.
GameObject* UiDriver::Find(std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (GameObject* root : GameObject::AllRoots()) {
    if (root->name() != rootName) continue;
    if (slash == std::string_view::npos) return root;
    if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

std::optional<Rect> UiDriver::ScreenRect(std::string_view path) {
  GameObject* node = Find(path);
  const RectTransform* rt = node ? node->GetComponent<RectTransform>() : nullptr;
  if (!rt) return std::nullopt;
  return rt->screenRect();
}

bool UiDriver::IsShown(std::string_view path) {
  GameObject* node = Find(path);
  if (!node || !node->activeInHierarchy()) return false;
  const RectTransform* rt = node->GetComponent<RectTransform>();
  if (!rt || !node->GetComponentInParent<Canvas>()) return false;
  const base::Vector2 centre = rt->screenRect().center();
  // Starts at the parent, so a mask on the node itself does not count.
  for (const GameObject* at = node->parent(); at; at = at->parent()) {
    const RectMask2D* mask = at->GetComponent<RectMask2D>();
    const RectTransform* maskRect = at->GetComponent<RectTransform>();
    if (mask && mask->enabled() && maskRect && !maskRect->screenRect().Contains(centre)) return false;
  }
  // A graphic answers for itself; a node without one is judged by its groups' alpha.
  if (const Graphic* g = node->GetComponent<Graphic>()) return g->enabled() && g->drawnAlpha() > 0;
  return CanvasGroup::GroupAlpha(node) > 0;
}

void UiDriver::LayoutAll() {
  for (GameObject* root : GameObject::AllRoots()) {
    for (Canvas* c : root->GetComponentsInChildren<Canvas>()) {
      // Nested canvases are passed over, since they lie within their root canvas's tree.
      if (c->isRootCanvas()) LayoutRebuilder::RebuildTree(c->gameObject());
    }
  }
}

EventSystem* UiDriver::System() {
  if (EventSystem* s = EventSystem::current()) return s;
  if (EventSystem* s = FindObjectOfType<EventSystem>(true)) return s;
  WriteLog(LogLevel::Warning, "UiDriver: no event system");
  return nullptr;
}

bool UiDriver::Reaches(std::string_view path) {
  LayoutAll();
  const std::optional<Aim> aim = AimAt(System(), Find(path));
  return aim && aim->reached;
}

bool UiDriver::Tap(std::string_view path) { return Drag(path, {}, 0); }

bool UiDriver::Drag(std::string_view path, base::Vector2 by, int32_t steps) {
  LayoutAll();
  EventSystem* system = System();
  const std::optional<Aim> aim = AimAt(system, Find(path));
  if (!aim) {
    WriteLog(LogLevel::Warning, "UiDriver: no node '" + std::string(path) + "' to touch");
    return false;
  }
  const base::Vector2 from = aim->at;
  const bool reached = aim->reached;
  // A handler may destroy the event system in the middle of a gesture, so this is checked before
  // the raw pointer is used again.
  Ref<EventSystem> alive(system);
  PointerState state;
  state.pointerId = pointerId_;
  state.position = from;
  state.pressed = true;
  system->ProcessPointer(state);
  // A drag by (100, 0) in 4 steps visits 25, 50, 75 and 100, each measured from the start so that
  // rounding does not build up. A tap has 0 steps and lifts where it pressed.
  for (int32_t i = 1; i <= steps && alive; ++i) {
    state.position = from + by * (static_cast<float>(i) / static_cast<float>(steps));
    system->ProcessPointer(state);
  }
  if (!alive) return reached;
  state.pressed = false;
  system->ProcessPointer(state);
  return reached;
}

bool UiDriver::Scroll(std::string_view path, base::Vector2 delta) {
  LayoutAll();
  EventSystem* system = System();
  const std::optional<Aim> aim = AimAt(system, Find(path));
  if (!aim) {
    WriteLog(LogLevel::Warning, "UiDriver: no node '" + std::string(path) + "' to scroll");
    return false;
  }
  const base::Vector2 at = aim->at;
  const bool reached = aim->reached;
  PointerState state;
  state.pointerId = pointerId_;
  state.position = at;
  state.scrollDelta = delta;
  state.touch = false;
  system->ProcessPointer(state);
  return reached;
}

bool UiDriver::Flick(std::string_view path, base::Vector2 velocity, double seconds,
                     const std::function<void(double)>& stepFrame, double frameSeconds) {
  LayoutAll();
  EventSystem* system = System();
  const std::optional<Aim> aim = AimAt(system, Find(path));
  if (!aim || !stepFrame || !(frameSeconds > 0)) {
    WriteLog(LogLevel::Warning, "UiDriver: no node '" + std::string(path) + "' to flick");
    return false;
  }
  const base::Vector2 from = aim->at;
  const bool reached = aim->reached;
  Ref<EventSystem> alive(system);
  PointerState state;
  state.pointerId = pointerId_;
  state.position = from;
  state.pressed = true;
  system->ProcessPointer(state);
  // Ceil covers a partial last frame, and the small subtraction keeps a quotient such as
  // 6.0000000001 from becoming 7. At least one move is made, even for 0 seconds.
  const int frames = std::max(1, static_cast<int>(std::ceil(seconds / frameSeconds - 1e-9)));
  for (int i = 1; i <= frames && alive; ++i) {
    // The pointer moves before the frame runs, so that frame already sees the new position.
    state.position = from + velocity * static_cast<float>(i * frameSeconds);
    system->ProcessPointer(state);
    stepFrame(frameSeconds);
  }
  if (!alive) return reached;
  state.pressed = false;
  system->ProcessPointer(state);
  return reached;
}

bool UiDriver::Type(std::string_view utf8) {
  EventSystem* system = System();
  // Without a selected object nothing is sent. True means the text was passed on, not that the
  // object accepted it.
  if (!system || !system->isActiveAndEnabled() || !system->currentSelectedGameObject()) return false;
  system->SendText(utf8);
  return true;
}

bool UiDriver::Enter() {
  EventSystem* system = System();
  if (!system || !system->isActiveAndEnabled() || !system->currentSelectedGameObject()) return false;
  system->SendKey(UiKey::Enter);
  return true;
}

bool UiDriver::Backspace() {
  EventSystem* system = System();
  if (!system || !system->isActiveAndEnabled() || !system->currentSelectedGameObject()) return false;
  system->SendKey(UiKey::Backspace);
  return true;
}

}  // namespace engine
