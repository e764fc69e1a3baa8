#pragma once

#include "engine/Component.h"

namespace halvane {

struct MSP_ItemData;

// The component on every drop template that owns the drop's item label and shadow (the actor
// presentation builds it). The stage's drops label an item when it is spawned and switch the
// shadow off while the drop is in the air.
class DropItemLink : public engine::Component {
 public:
  // Shows the item's display name on the label; none leaves the label as it is.
  virtual void SetDropItem(const MSP_ItemData* itemData) = 0;
  virtual void OnOffShadow(bool onOff) = 0;
};

}  // namespace halvane
