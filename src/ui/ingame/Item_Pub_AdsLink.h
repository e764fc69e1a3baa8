#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "data/balance/BuffSchemas.h"
#include "data/balance/ConsumableSchemas.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "hub/HubStandIns.h"

namespace halvane {

// One prize slot of the pub roulette as the roulette drives it. The shop screens build the cell
// itself (icon, name, selected mark) and register it; the recording stand-in below fills the
// slots of a roulette built without them (tests).
class Item_Pub_AdsLink : public engine::Component {
 public:
  // The prize the slot shows: (0, Buff_Choice Index) or (1, Item_Choice_Boss Index); (-1, -1)
  // before the first lay-out.
  std::pair<int32_t, int32_t> data{-1, -1};

  // Shows the card and clears the selected mark.
  virtual void SetView(const MSP_Buff_Choice& card) = 0;
  virtual void SetView(const MSP_Item_Choice_Boss& card) = 0;
  // The roulette's highlight on and off.
  virtual void SelectItem() = 0;
  virtual void DeselectItem() = 0;
  virtual bool IsSelected() const = 0;
  // The slot as log lines name it: "Slot_4 : (1, 12)".
  std::string ToString() const {
    return gameObject()->name() + " : (" + std::to_string(data.first) + ", " + std::to_string(data.second) + ")";
  }

  // Makes the slot's script on a slot object of the roulette's layout; the stand-in when unset.
  static inline std::function<Item_Pub_AdsLink*(engine::GameObject&)> factory;
  static Item_Pub_AdsLink* Make(engine::GameObject& slot);
};

// The slot until the shop screens fill it: it keeps every call and the shown prize.
class Item_Pub_AdsStandIn final : public Item_Pub_AdsLink, public RecordingStandIn {
 public:
  Item_Pub_AdsStandIn() : RecordingStandIn("Item_Pub_Ads") {}
  void SetView(const MSP_Buff_Choice& card) override {
    data = {0, card.Index};
    selected_ = false;
    Record("SetView(" + card.Key.str() + ")");
  }
  void SetView(const MSP_Item_Choice_Boss& card) override {
    data = {1, card.Index};
    selected_ = false;
    Record("SetView(" + card.Key.str() + ")");
  }
  void SelectItem() override { selected_ = true; }
  void DeselectItem() override { selected_ = false; }
  bool IsSelected() const override { return selected_; }

 private:
  bool selected_ = false;
};

inline Item_Pub_AdsLink* Item_Pub_AdsLink::Make(engine::GameObject& slot) {
  if (factory)
    if (Item_Pub_AdsLink* made = factory(slot)) return made;
  return slot.AddComponent<Item_Pub_AdsStandIn>();
}

}  // namespace halvane
