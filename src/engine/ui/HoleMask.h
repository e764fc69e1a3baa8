#pragma once

#include "base/Vector2.h"
#include "engine/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

class RectTransform;

// The hole in a full-screen block (its parent): the block shows and takes touches everywhere
// but inside the hole, where touches pass to what lies below (or to the hole's own controls).
// With a fit target the hole is laid over that rectangle, grown by `padding` on each side, every
// frame (fitOnLateUpdate) or when Fit is called. When enabled it puts a HoleMaskRaycastFilter on
// its parent, unless one is there; a deactivated hole lets the block take every touch.
class HoleMask final : public Component {
 public:
  Ref<RectTransform> fitTarget;
  bool fitOnLateUpdate = true;
  base::Vector2 padding;

  // Lays the hole over the fit target now.
  void Fit();
  // Whether a screen point is inside the hole (false while the hole is not shown).
  bool Contains(base::Vector2 screenPoint) const;

  void OnEnable() override;
  void LateUpdate() override;
};

// On a block with holes: its graphics take no touch inside any shown hole among its children.
class HoleMaskRaycastFilter final : public Component, public ICanvasRaycastFilter {
 public:
  bool IsRaycastLocationValid(base::Vector2 screenPoint) const override;
};

}  // namespace engine
