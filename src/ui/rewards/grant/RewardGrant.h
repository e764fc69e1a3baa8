#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/Record.h"
#include "hub/HubStandIns.h"

// What every reward claim of the lobby does with the server's answer, and the room check it makes
// before sending: shared by the check-in, the play-time rewards and the other reward popups.
namespace halvane {

// A claim answer's grant, whichever body carried it: the won items as MessagePack player items,
// the changed heroes (by index) and equipment (by tab and slot) as MessagePack records, and the new
// totals of the consumables and currencies.
struct RewardGrantAnswer {
  std::vector<std::vector<uint8_t>> rewardItems;
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> heroes;
  std::vector<std::tuple<int32_t, int32_t, std::vector<uint8_t>>> equipment;
  std::vector<std::pair<std::string, double>> consumables;
  // The answer carried consumable totals: the lobby's currency and energy views are redrawn.
  bool hasConsumables = false;

  // From any answer with the four reward members, whether its bytes are optional or not.
  template <class Answer>
  static RewardGrantAnswer From(const Answer& answer) {
    RewardGrantAnswer grant;
    for (const auto& bytes : answer.rewardItems)
      if (const std::vector<uint8_t>* b = Bytes(bytes)) grant.rewardItems.push_back(*b);
    for (const auto& [index, bytes] : answer.HeroDataset)
      if (const std::vector<uint8_t>* b = Bytes(bytes)) grant.heroes.emplace_back(index, *b);
    for (const auto& [tab, slots] : answer.EquipmentItemDataset)
      for (const auto& [slot, bytes] : Slots(slots))
        if (const std::vector<uint8_t>* b = Bytes(bytes)) grant.equipment.emplace_back(tab, slot, *b);
    for (const auto& [key, total] : answer.EtcItemDataset) grant.consumables.emplace_back(key, total);
    grant.hasConsumables = !answer.EtcItemDataset.empty();
    return grant;
  }

 private:
  static const std::vector<uint8_t>* Bytes(const std::vector<uint8_t>& b) { return &b; }
  static const std::vector<uint8_t>* Bytes(const std::optional<std::vector<uint8_t>>& b) {
    return b ? &*b : nullptr;
  }
  template <class S>
  static const S& Slots(const S& slots) {
    return slots;
  }
  template <class S>
  static const S& Slots(const std::optional<S>& slots) {
    static const S none;
    return slots ? *slots : none;
  }
};

namespace RewardGrant {

// The room check before a claim of one item of the schema: weapons count against equipment tab
// 0, armour against tab 1 and heroes against the hero list, each with the capacity of its
// "Inventory_{0}" row and the bought expansions; other schemas always fit. Without room it
// warns (the inventory warning popup for equipment, the no-room toast for a hero) and answers
// false; nothing is to be sent then.
bool CheckCanReceive(std::string_view schema);
// The same test without the warning.
bool HasRoomFor(std::string_view schema);

// Applies a granted answer, in order: heroes and equipment into the hub's sets, each consumable
// total into the hub's set and the user data store, the lobby's currency and energy views, the
// reward list with the won items, and the new-hero showcase for every hero never owned before
// (marked as owned now). Gives the won items in the answer's order.
std::vector<MSP_ItemData> Apply(const RewardGrantAnswer& answer);

}  // namespace RewardGrant

// The new-hero showcase as the reward claims reach it while its popup cannot be shown: the heroes
// it was asked for are logged and recorded.
class RewardShowcaseStandIn final : public RecordingStandIn {
 public:
  RewardShowcaseStandIn() : RecordingStandIn("newCostumeShowcase") {}
  static RewardShowcaseStandIn& Instance();
  void SetViewAsync(const std::string& costumeKey) { Record("SetViewAsync(" + costumeKey + ")"); }
};

}  // namespace halvane
