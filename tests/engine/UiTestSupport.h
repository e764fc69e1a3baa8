/*
 * Builds small UI scenes for tests and records the events their objects hear. MakeCanvas gives the
 * root, and MakeRect hangs rectangles below it or below one another, so a test can place
 * everything in plain pixel coordinates. EventLog and DragLog are components that a test adds to
 * such an object; each handler appends one word to the log's own list, so comparing that list
 * checks both which events arrived and their order.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/camera/Projection.h"
#include "engine/ui/Widgets.h"

namespace uitest {

// A root overlay canvas spanning the screen in pixels (scale 1).
inline engine::GameObject* MakeCanvas(const std::string& name, int32_t sortingOrder = 0) {
  engine::GameObject* root = engine::GameObject::Create(name);
  root->AddComponent<engine::RectTransform>();
  root->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  return root;
}

// A child rectangle of the given size, its lower-left corner at `at` in the parent's rectangle.
inline engine::RectTransform* MakeRect(engine::GameObject* parent, const std::string& name, base::Vector2 at,
                                       base::Vector2 size) {
  engine::GameObject* o = engine::GameObject::Create(name, parent);
  auto* rt = o->AddComponent<engine::RectTransform>();
  // With both anchors on the parent's lower-left corner the size delta is the size itself,
  // whatever the parent measures. A caller that then moves the maximum anchor to {1, 1} and passes
  // a zero size gets a rectangle that follows its parent instead.
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetPivot({0, 0});
  rt->SetAnchoredPosition(at);
  rt->SetSizeDelta(size);
  return rt;
}

// Writes down the pointer events an object hears, in order ("down", "click", "beginDrag" ...).
class EventLog final : public engine::Component,
                       public engine::IPointerEnterHandler,
                       public engine::IPointerExitHandler,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler {
 public:
  std::vector<std::string> heard;
  void OnPointerEnter(engine::PointerEventData&) override { heard.push_back("enter"); }
  void OnPointerExit(engine::PointerEventData&) override { heard.push_back("exit"); }
  void OnPointerDown(engine::PointerEventData&) override { heard.push_back("down"); }
  void OnPointerUp(engine::PointerEventData&) override { heard.push_back("up"); }
  void OnPointerClick(engine::PointerEventData&) override { heard.push_back("click"); }
};

// Keeps a list apart from EventLog's, so an object carrying both logs shows no order between a
// click and a drag.
class DragLog final : public engine::Component,
                      public engine::IInitializePotentialDragHandler,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler,
                      public engine::IScrollHandler {
 public:
  std::vector<std::string> heard;
  void OnInitializePotentialDrag(engine::PointerEventData&) override { heard.push_back("init"); }
  void OnBeginDrag(engine::PointerEventData&) override { heard.push_back("begin"); }
  void OnDrag(engine::PointerEventData&) override { heard.push_back("drag"); }
  void OnEndDrag(engine::PointerEventData&) override { heard.push_back("end"); }
  void OnScroll(engine::PointerEventData&) override { heard.push_back("scroll"); }
};

}  // namespace uitest
