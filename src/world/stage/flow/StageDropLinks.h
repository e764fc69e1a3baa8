#pragma once

#include <functional>

#include "engine/Component.h"

// What the stage's drops ask of the parts drawn above the stage flow: the drop object's own view
// (its item label and shadow) and the graphics switch that hides pick-up effects. Each part
// registers its implementation; without one a drop shows no label or shadow change and the
// pick-up effects are shown.
namespace halvane {

struct MSP_ItemData;

// The view component every drop template carries at its root.
class DropItemViewLink : public engine::Component {
 public:
  virtual void OnOffShadow(bool onOff) = 0;
  // The item's display name on the label; none leaves the label as it is.
  virtual void SetDropItem(const MSP_ItemData* item) = 0;
};

// The item-effect graphics switch of the effect manager.
class DropEffectsSwitchLink {
 public:
  virtual ~DropEffectsSwitchLink() = default;
  // Pick-up effects of items, gold and experience are switched off.
  virtual bool CantShowItemEffect() const = 0;
};

struct StageDropLinks {
  static inline DropEffectsSwitchLink* effects = nullptr;
};

}  // namespace halvane
