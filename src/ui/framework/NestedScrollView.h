#pragma once

#include <functional>

#include "engine/GameObject.h"
#include "engine/ui/ScrollRect.h"

namespace halvane {

// A scroll view inside another that scrolls the other way (a vertical list in a horizontal
// page view): a drag that starts along the axis this view does not scroll belongs, for its whole
// length, to the scroll views around it, even when it later turns. A drag that starts along its
// own axis, or exactly diagonal, stays with it.
class NestedScrollView final : public engine::ScrollRect {
 public:
  bool routeToParent = false;  // the current drag belongs to the enclosing views

  void OnInitializePotentialDrag(engine::PointerEventData& data) override;
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

  // Runs action on every Handler component of every ancestor, from the parent up to the root,
  // in component order on each.
  template <class Handler>
  void DoForParents(const std::function<void(Handler&)>& action) const {
    if (!gameObject()) return;
    for (engine::GameObject* ancestor = gameObject()->parent(); ancestor; ancestor = ancestor->parent())
      for (Handler* handler : ancestor->GetComponents<Handler>()) action(*handler);
  }
};

}  // namespace halvane
