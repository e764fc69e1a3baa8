/*
 * Settles at the start of each drag whether this scroll view or its ancestors handle it, then
 * sends the moves and the end the same way. The choice is held in routeToParent between events, so
 * a begin has to come before the moves it governs.
 */
#include "ui/framework/NestedScrollView.h"

#include <cmath>

namespace halvane {

void NestedScrollView::OnInitializePotentialDrag(engine::PointerEventData& data) {
  DoForParents<engine::IInitializePotentialDragHandler>(
      [&](engine::IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
  ScrollRect::OnInitializePotentialDrag(data);
}

void NestedScrollView::OnBeginDrag(engine::PointerEventData& data) {
  const float dx = std::abs(data.delta.x), dy = std::abs(data.delta.y);
  // On a vertical-only view a delta of (8, 3) goes to the ancestors; (5, 5) fails both strict
  // comparisons and stays here.
  if ((!horizontal && dx > dy) || (!vertical && dx < dy)) {
    routeToParent = true;
    DoForParents<engine::IBeginDragHandler>([&](engine::IBeginDragHandler& h) { h.OnBeginDrag(data); });
  } else {
    routeToParent = false;
    ScrollRect::OnBeginDrag(data);
  }
}

void NestedScrollView::OnDrag(engine::PointerEventData& data) {
  if (routeToParent) {
    DoForParents<engine::IDragHandler>([&](engine::IDragHandler& h) { h.OnDrag(data); });
  } else {
    ScrollRect::OnDrag(data);
  }
}

void NestedScrollView::OnEndDrag(engine::PointerEventData& data) {
  if (routeToParent) {
    DoForParents<engine::IEndDragHandler>([&](engine::IEndDragHandler& h) { h.OnEndDrag(data); });
  } else {
    ScrollRect::OnEndDrag(data);
  }
  // Reset only after the end event has been routed by it.
  routeToParent = false;
}

}  // namespace halvane
