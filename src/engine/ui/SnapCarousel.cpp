/*
 * Lays pages out in a row and moves the content so that it comes to rest on one of them. Drags are
 * handled by ScrollRect, but on release its velocity only serves to pick a page and is then
 * cleared. Releases, wheel steps and animated jumps just set target_ and settling_; LateUpdate
 * does the moving and calls SettleOn at the end. selected_ therefore keeps the old page until the
 * new one is reached.
 */
#include "engine/ui/SnapCarousel.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// A settling this close to its page lands on it.
constexpr float kSettleLanding = 0.5f;
}  // namespace

float SnapCarousel::PageWidth() const { return viewBounds().width; }

int32_t SnapCarousel::Clamp(int32_t index) const {
  // An empty row is handled apart because std::clamp must not get an upper bound below its lower
  // one.
  return pages_.empty() ? 0 : std::clamp(index, 0, ElementCount() - 1);
}

GameObject* SnapCarousel::Element(int32_t index) const {
  if (index < 0 || index >= ElementCount()) return nullptr;
  return pages_[static_cast<size_t>(index)].Get();
}

GameObject* SnapCarousel::SelectedObject() const { return Element(selected_); }

void SnapCarousel::CollectElements() {
  pages_.clear();
  if (RectTransform* c = content.Get()) {
    GameObject* holder = c->gameObject();
    for (size_t i = 0; i < holder->childCount(); ++i) {
      GameObject* page = holder->GetChild(i);
      if (page->activeSelf() && !page->IsDestroying()) pages_.emplace_back(page);
    }
  }
  // With selection 4 and three pages left, the selection becomes 2; onSettled is not called for
  // this.
  selected_ = Clamp(selected_);
  LayoutPages();
}

void SnapCarousel::LayoutPages() {
  RectTransform* c = content.Get();
  if (!c) return;
  // Pages that went away (destroyed, deactivated) leave the row.
  std::erase_if(pages_, [](const Ref<GameObject>& p) { return !p || !p->activeSelf(); });
  const float width = PageWidth();
  // Anchoring and pivoting at the left edge makes an x of -width * i bring page i into view, which
  // the rest of the class counts on.
  c->SetAnchorMin({0, 0});
  c->SetAnchorMax({0, 1});
  c->SetPivot({0, 0.5f});
  c->SetSizeDelta({width * static_cast<float>(pages_.size()), 0});
  // x is kept because this runs every frame, also during a drag or a settling.
  c->SetAnchoredPosition({c->anchoredPosition().x, 0});
  for (size_t i = 0; i < pages_.size(); ++i) {
    RectTransform* rt = pages_[i]->GetOrAddComponent<RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 1});
    rt->SetPivot({0, 0.5f});
    rt->SetAnchoredPosition({width * static_cast<float>(i), 0});
    rt->SetSizeDelta({width, 0});
  }
}

int32_t SnapCarousel::NearestPage() const {
  const RectTransform* c = content.Get();
  const float width = PageWidth();
  if (!c || !(width > 0)) return selected_;
  // At width 300, an x of -460 is 1.53 pages and gives page 2; content pulled past the first page
  // rounds below 0 and is clamped.
  return Clamp(static_cast<int32_t>(std::lround(-c->anchoredPosition().x / width)));
}

void SnapCarousel::ScrollToIndex(int32_t index, bool animated) {
  // Lets a caller jump before Start has collected the pages.
  if (pages_.empty()) CollectElements();
  if (pages_.empty()) return;
  if (index < 0 || index >= ElementCount()) {
    WriteLog(LogLevel::Warning, "SnapCarousel: no page " + std::to_string(index));
    index = Clamp(index);
  }
  StopMovement();
  if (animated) {
    settling_ = true;
    target_ = index;
    return;
  }
  settling_ = false;
  LayoutPages();
  if (RectTransform* c = content.Get())
    c->SetAnchoredPosition({-PageWidth() * static_cast<float>(index), c->anchoredPosition().y});
  SettleOn(index);
}

void SnapCarousel::SettleOn(int32_t index) {
  settling_ = false;
  selected_ = index;
  // Invoked last, so a listener sees the new selection and can start another settling without it
  // being undone here.
  onSettled.Invoke(index);
}

void SnapCarousel::OnBeginDrag(PointerEventData& data) {
  settling_ = false;
  dragFrom_ = NearestPage();
  ScrollRect::OnBeginDrag(data);
}

void SnapCarousel::OnDrag(PointerEventData& data) {
  if (!isDragging()) return;
  ScrollRect::OnDrag(data);
  onScrolling.Invoke();
}

void SnapCarousel::OnEndDrag(PointerEventData& data) {
  // Read before the base handler ends the drag.
  const bool wasDragging = isDragging();
  ScrollRect::OnEndDrag(data);
  if (!wasDragging || pages_.empty()) return;
  const float speed = velocity().x;
  StopMovement();
  int32_t page = NearestPage();
  // A flick within half a page still turns one: leftwards shows the next page.
  if (page == dragFrom_ && std::fabs(speed) >= flickVelocity) page = Clamp(dragFrom_ + (speed < 0 ? 1 : -1));
  settling_ = true;
  target_ = page;
}

void SnapCarousel::OnScroll(PointerEventData& data) {
  if (!isActiveAndEnabled() || pages_.empty()) return;
  // The larger axis counts, and y wins a tie; a negative y or a positive x shows the next page.
  const float step = std::fabs(data.scrollDelta.y) >= std::fabs(data.scrollDelta.x) ? -data.scrollDelta.y
                                                                                    : data.scrollDelta.x;
  if (step == 0) return;
  // Counting from the target lets quick wheel steps add up: three steps from page 0 lead to page
  // 3.
  const int32_t from = settling_ ? target_ : selected_;
  ScrollToIndex(Clamp(from + (step > 0 ? 1 : -1)), true);
}

void SnapCarousel::Start() {
  CollectElements();
  if (!pages_.empty()) ScrollToIndex(Clamp(startingIndex), false);
}

void SnapCarousel::LateUpdate() {
  // Repeated each frame so the pages follow a resized view and close the gaps of pages that went
  // away.
  LayoutPages();
  RectTransform* c = content.Get();
  if (settling_ && c && !isDragging()) {
    const float target = -PageWidth() * static_cast<float>(target_);
    const float dt = Time::unscaledDeltaTime();
    float x = c->anchoredPosition().x;
    // The exponential makes the pace independent of frame rate: at rate 14 and 1/60 s about 79% of
    // the distance is left, so 300 becomes about 238. A negative rate counts as 0.
    x = target + (x - target) * std::exp(-std::max(0.0f, snapRate) * dt);
    const bool landed = std::fabs(x - target) < kSettleLanding;
    c->SetAnchoredPosition({landed ? target : x, c->anchoredPosition().y});
    // Leaves no velocity for the base update below to coast with.
    StopMovement();
    onScrolling.Invoke();
    if (landed) SettleOn(target_);
  }
  // Runs last so that the scroll bars and onValueChanged get this frame's position.
  ScrollRect::LateUpdate();
}

}  // namespace engine
