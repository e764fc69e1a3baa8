/*
 * Keeps a hole's rectangle laid over its target and uses that rectangle to answer raycasts.
 * Enabling and each late update refit the hole, and the filter on the parent refuses a point that
 * a hole among its direct children contains.
 */
#include "engine/ui/HoleMask.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void HoleMask::Fit() {
  RectTransform* target = fitTarget.Get();
  RectTransform* own = GetComponent<RectTransform>();
  if (!target || !own) return;
  RectTransform* parent = own->parentRectTransform();
  const float scale = own->scaleFactor();
  // Written as a negation so that a NaN scale returns as well as zero or less.
  if (!(scale > 0)) return;
  // The target's screen rectangle in the parent's canvas units.
  const Rect goal = target->screenRect();
  const Rect from = parent ? parent->screenRect() : Rect{};
  // With both anchors and the pivot at zero, the size delta is the hole's whole size. At scale 2
  // and padding 10, a target 200 pixels wide gives 200 / 2 + 20 = 120.
  own->SetAnchorMin({0, 0});
  own->SetAnchorMax({0, 0});
  own->SetPivot({0, 0});
  own->SetAnchoredPosition((goal.min() - from.min()) / scale - padding);
  own->SetSizeDelta(goal.size() / scale + padding * 2);
}

bool HoleMask::Contains(base::Vector2 screenPoint) const {
  if (!isActiveAndEnabled()) return false;
  const RectTransform* own = GetComponent<RectTransform>();
  return own && own->screenRect().Contains(screenPoint);
}

void HoleMask::OnEnable() {
  if (GameObject* parent = gameObject()->parent()) parent->GetOrAddComponent<HoleMaskRaycastFilter>();
  if (fitOnLateUpdate) Fit();
}

void HoleMask::LateUpdate() {
  if (fitOnLateUpdate) Fit();
}

bool HoleMaskRaycastFilter::IsRaycastLocationValid(base::Vector2 screenPoint) const {
  GameObject* block = gameObject();
  for (size_t i = 0; i < block->childCount(); ++i) {
    for (const HoleMask* hole : block->GetChild(i)->GetComponents<HoleMask>()) {
      if (hole->Contains(screenPoint)) return false;
    }
  }
  return true;
}

}  // namespace engine
