/*
 * Answers four game requests: locking a hero, taking its equipment off, putting listed items on,
 * and selling items for gold. A worn item is noted twice, as a slot in the hero's
 * EquippedItemIndex fields and as EquippedHeroIndex in the item record, with -1 for none, so
 * equipping has to update both. The handlers decode the stored records, check them, then write the
 * items first and the hero last, because the hero's stats come from the stored items. GameRequests
 * commits a refusal like any other answer and undoes a request that throws, so checks belong
 * before the first write.
 */
#include "server/EquipmentRequests.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/balance/GradeSchemas.h"
#include "server/PlayerState.h"

namespace halvane::server {

namespace {

using Json = nlohmann::ordered_json;
using namespace player_state;

constexpr const char* SellBonusKey = "Item_Grade_Base_SellGoldBonus";
// Names both the stored player value and the member of the sale's answer that carries the new
// total.
constexpr const char* GoldKey = "Item_ETC_Gold";
// One item of each worn kind at most; a sale names at most the items an account can hold.
constexpr size_t MaxEquipAtOnce = 6;
constexpr size_t MaxSoldAtOnce = 10000;

using Place = std::pair<int32_t, int32_t>;  // (tab, slot)

// The (tab, slot) pairs of a body's list, written by the client as {"Item1": tab, "Item2": slot};
// none when the member is not such a list, a tab is not 0 or 1, or the list is longer than max.
std::optional<std::vector<Place>> ReadPlaces(const nlohmann::json& body, const char* name, size_t max) {
  const auto it = body.find(name);
  // The length is tested before any entry is read, so an overlong list costs no parsing. An empty
  // list passes here; both callers refuse it themselves.
  if (it == body.end() || !it->is_array() || it->size() > max) return std::nullopt;
  std::vector<Place> places;
  for (const auto& entry : *it) {
    // One bad entry rejects the whole list, so a caller does not act on part of what was asked.
    if (!entry.is_object()) return std::nullopt;
    const std::optional<int32_t> tab = IntField(entry, "Item1", 0, 1);
    const std::optional<int32_t> slot = IntField(entry, "Item2", 0, INT32_MAX);
    if (!tab || !slot) return std::nullopt;
    // Order and repeats are kept. Callers find repeats themselves: SellItems by place, AutoEquip
    // by kind.
    places.emplace_back(*tab, *slot);
  }
  return places;
}

// The account's equipment records by place, decoded once for a request that looks at many.
struct HeldItems {
  // Sorted by tab, then slot, which is also the order in which SellItems lists the items that are
  // left.
  std::map<Place, HeldRecord<MSP_ItemData>> byPlace;
  // Places whose record fails Base64 or the struct decoding. To the lookups in byPlace they look
  // like places without an item, so such records can be neither worn nor sold.
  std::set<Place> undecodable;
};

// Splits the records into the two members of HeldItems. The stored record is moved in beside its
// decoded value, so a handler can edit the value and hand the pair to StoreRecord without looking
// the place up again.
HeldItems ReadItems(Player& player) {
  HeldItems held;
  for (AccountStore::PlayerRecord& record : player.Records(ItemRecord)) {
    const Place place{record.tab, record.slot};
    const auto bytes = base::Base64Decode(record.data);
    std::optional<MSP_ItemData> value = bytes ? serialization::Decode<MSP_ItemData>(*bytes) : std::nullopt;
    if (!value) {
      held.undecodable.insert(place);
      continue;
    }
    held.byPlace.emplace(place, HeldRecord<MSP_ItemData>{std::move(record), std::move(*value)});
  }
  return held;
}

// The hero's six worn places with the tab each kind lives in.
std::array<std::pair<int32_t, int32_t*>, 6> WornPlaces(MSP_HeroData& hero) {
  // The pointers lead into the hero passed in, so writing through one changes that hero, which
  // must outlive the array. The tab is needed because slots are counted per tab: slot 3 of tab 0
  // and slot 3 of tab 1 are different items.
  return {{{0, &hero.EquippedItemIndex_Weapon},
           {1, &hero.EquippedItemIndex_Helmet},
           {1, &hero.EquippedItemIndex_Body},
           {1, &hero.EquippedItemIndex_Pants},
           {1, &hero.EquippedItemIndex_Glove},
           {1, &hero.EquippedItemIndex_Boot}}};
}

// Carries the record text held in item.place.data, so callers store the item first and build the
// entry afterwards.
Json ChangedEntry(const HeldRecord<MSP_ItemData>& item) {
  return Json{{"Item1", item.place.tab}, {"Item2", item.place.slot}, {"Item3", item.place.data}};
}

// Tells two failures apart for the caller: an empty index means the body has no usable heroIndex,
// while a set index with no result means the hero was not found. Callers test index first, since
// their message for the second case dereferences it.
std::optional<HeldRecord<MSP_HeroData>> HeroOf(RequestContext& c, Player& player,
                                               std::optional<int32_t>& index) {
  index = IntField(c.body, "heroIndex", 0, INT32_MAX);
  if (!index) return std::nullopt;
  return FindRecord<MSP_HeroData>(player, HeroRecord, 0, *index);
}

// The hero's stats from the items as now stored, then the hero itself kept; the answer of both
// equipment requests.
ProtocolAnswer KeepHeroAndAnswer(Player& player, HeldRecord<MSP_HeroData>& hero, Json changed) {
  // Writes the new stats into hero.value, so it has to run after the callers' item writes and
  // before StoreRecord encodes the hero. The other way round, the stored hero would keep its
  // former stats.
  player.FillStatus(hero.value, player.ReadHeroStatRows());
  if (!StoreRecord(player, HeroRecord, hero)) return ProtocolAnswer::Refuse("the hero does not encode");
  return ProtocolAnswer::Ok(Json{{"heroData", hero.place.data}, {"itemData", std::move(changed)}});
}

// Touches nothing but IsLocked. The stats do not depend on items changed here, so the hero is
// stored directly rather than through KeepHeroAndAnswer.
ProtocolAnswer SetHeroLock(RequestContext& c, Content& content) {
  Player player(c, content);
  std::optional<int32_t> index;
  auto hero = HeroOf(c, player, index);
  const std::optional<bool> lock = BoolField(c.body, "isLock");
  if (!index || !lock) return ProtocolAnswer::Refuse("no heroIndex and isLock");
  if (!hero) return ProtocolAnswer::Refuse("the account has no hero " + std::to_string(*index));
  hero->value.IsLocked = *lock;
  if (!StoreRecord(player, HeroRecord, *hero)) return ProtocolAnswer::Refuse("the hero does not encode");
  return ProtocolAnswer::Ok(Json{{"isLock", *lock}});
}

// Walks the six worn places and clears both sides of each link. With hero 3 wearing the helmet at
// tab 1, slot 12, the hero's field and the item's EquippedHeroIndex both become -1 and (1, 12)
// appears in itemData. A hero wearing nothing is still stored and answered, with an empty
// itemData.
ProtocolAnswer UnequipAll(RequestContext& c, Content& content) {
  Player player(c, content);
  std::optional<int32_t> index;
  auto hero = HeroOf(c, player, index);
  if (!index) return ProtocolAnswer::Refuse("no heroIndex");
  if (!hero) return ProtocolAnswer::Refuse("the account has no hero " + std::to_string(*index));
  HeldItems items = ReadItems(player);
  Json changed = Json::array();
  for (auto& [tab, worn] : WornPlaces(hero->value)) {
    // Copied before the place is cleared, because worn points at the hero's own field.
    const int32_t slot = *worn;
    *worn = -1;
    if (slot < 0) continue;
    // A place naming no item of the account, or an item someone else wears, only clears here.
    const auto found = items.byPlace.find(Place{tab, slot});
    if (found == items.byPlace.end() || found->second.value.EquippedHeroIndex != *index) continue;
    found->second.value.EquippedHeroIndex = -1;
    if (!StoreRecord(player, ItemRecord, found->second))
      return ProtocolAnswer::Refuse("an item does not encode");
    changed.push_back(ChangedEntry(found->second));
  }
  return KeepHeroAndAnswer(player, *hero, std::move(changed));
}

// Works in two passes over the same list: the first checks each item against the hero, the second
// swaps items and writes them. The second relies on what the first proved, so a new condition
// belongs in the first.
ProtocolAnswer AutoEquip(RequestContext& c, Content& content) {
  Player player(c, content);
  std::optional<int32_t> index;
  auto hero = HeroOf(c, player, index);
  const std::optional<std::vector<Place>> places = ReadPlaces(c.body, "itemList", MaxEquipAtOnce);
  if (!index || !places)
    return ProtocolAnswer::Refuse("no heroIndex and itemList of at most six (tab, slot)");
  if (places->empty()) return ProtocolAnswer::Refuse("nothing to put on");
  if (!hero) return ProtocolAnswer::Refuse("the account has no hero " + std::to_string(*index));
  HeldItems items = ReadItems(player);
  const int32_t level = static_cast<int32_t>(ParseNumber(player.Get("HeroLevel"), 1));

  // Every item is checked before anything changes: a refusal keeps the store as it was.
  std::set<std::string> kinds;
  for (const Place& place : *places) {
    const auto found = items.byPlace.find(place);
    if (found == items.byPlace.end()) return ProtocolAnswer::Refuse("the account has no item there");
    const MSP_ItemData& item = found->second.value;
    // WornSlot gives null for a schema the hero has no place for. The tab has to match too,
    // because the second pass looks for the previously worn item in the tab of the new one.
    if (!WornSlot(hero->value, item.Schema.str()) || EquipmentTab(item) != place.first)
      return ProtocolAnswer::Refuse("no hero wears that item");
    // Also catches the same place listed twice, as its schema is then already in the set.
    if (!kinds.insert(item.Schema.str()).second) return ProtocolAnswer::Refuse("two items of one kind");
    // An item this hero already wears passes, and the second pass simply stores it again.
    if (item.EquippedHeroIndex >= 0 && item.EquippedHeroIndex != *index)
      return ProtocolAnswer::Refuse("another hero wears that item");
    const std::optional<EquipRule> rule = EquipRuleOf(content, item);
    if (!rule) return ProtocolAnswer::Refuse("the item has no definition");
    if (!ClassFits(content, hero->value, item, rule->kind))
      return ProtocolAnswer::Refuse("the hero's class does not wear that kind");
    // A level equal to the item's is enough.
    if (rule->level > level) return ProtocolAnswer::Refuse("the player's level is below the item's");
  }

  Json changed = Json::array();
  for (const Place& place : *places) {
    // The first pass found each place and a worn slot for its schema, so at() does not throw and
    // worn below is not null.
    HeldRecord<MSP_ItemData>& item = items.byPlace.at(place);
    int32_t* worn = WornSlot(hero->value, item.value.Schema.str());
    // With helmet 4 worn and (1, 9) listed, item 4 is released and stored first, then item 9 takes
    // the place, and itemData holds them in that order. If slot 9 is worn already, there is
    // nothing to release.
    if (*worn >= 0 && *worn != place.second) {
      // The hero's own item of the kind goes back to the inventory.
      const auto previous = items.byPlace.find(Place{place.first, *worn});
      // An item that names another hero as its wearer is left alone, although this hero's field
      // pointed at it.
      if (previous != items.byPlace.end() && previous->second.value.EquippedHeroIndex == *index) {
        previous->second.value.EquippedHeroIndex = -1;
        if (!StoreRecord(player, ItemRecord, previous->second))
          return ProtocolAnswer::Refuse("an item does not encode");
        changed.push_back(ChangedEntry(previous->second));
      }
    }
    *worn = place.second;
    item.value.EquippedHeroIndex = *index;
    if (!StoreRecord(player, ItemRecord, item)) return ProtocolAnswer::Refuse("an item does not encode");
    changed.push_back(ChangedEntry(item));
  }
  return KeepHeroAndAnswer(player, *hero, std::move(changed));
}

// One lookup for the six definition types, which share a SellGold member. A key with a null row
// counts as missing, so the sale is refused rather than priced at zero.
template <typename Row>
std::optional<float> SellGoldIn(Content& content, const std::string& key) {
  const auto rows = content.Rows<Row>();
  const auto found = rows.find(key);
  if (found == rows.end() || !found->second) return std::nullopt;
  return found->second->SellGold;
}

// The item's price before the grade's bonus, from its definition row; none without one.
std::optional<float> SellGoldOf(Content& content, const MSP_ItemData& item) {
  const std::string key = item.Key.str();
  const std::string_view schema = item.Schema.str();
  if (schema == "Item_Weapon_Pistol") return SellGoldIn<MSP_Item_Weapon_Pistol>(content, key);
  if (schema == "Item_Armor_Helmet") return SellGoldIn<MSP_Item_Armor_Helmet>(content, key);
  if (schema == "Item_Armor_Body") return SellGoldIn<MSP_Item_Armor_Body>(content, key);
  if (schema == "Item_Armor_Pants") return SellGoldIn<MSP_Item_Armor_Pants>(content, key);
  if (schema == "Item_Armor_Glove") return SellGoldIn<MSP_Item_Armor_Glove>(content, key);
  if (schema == "Item_Armor_Boot") return SellGoldIn<MSP_Item_Armor_Boot>(content, key);
  return std::nullopt;
}

// Prices the whole list first, then deletes the records, adds the gold and answers what remains.
// The pricing loop holds the refusals about single items, so by the first delete the full sum is
// known.
ProtocolAnswer SellItems(RequestContext& c, Content& content) {
  const std::optional<std::vector<Place>> places = ReadPlaces(c.body, "itemList", MaxSoldAtOnce);
  if (!places) return ProtocolAnswer::Refuse("no itemList of (tab 0 or 1, slot)");
  if (places->empty()) return ProtocolAnswer::Refuse("nothing to sell");
  Player player(c, content);
  HeldItems items = ReadItems(player);
  const auto bonuses = content.Rows<MSP_Item_Grade_Base>();
  const auto bonusRow = bonuses.find(SellBonusKey);
  // Points into a row reached through bonuses, which therefore stays in scope for the loop below.
  // Without the row the pointer is null and items sell at their plain price.
  const base::List<float>* bonus =
      bonusRow != bonuses.end() && bonusRow->second ? &bonusRow->second->Var_0 : nullptr;

  // Priced in the order listed, in single precision, as the client adds up its estimate.
  std::set<Place> seen;
  float sellGold = 0;
  for (const Place& place : *places) {
    // A repeated place would be paid twice but deleted once.
    if (!seen.insert(place).second) return ProtocolAnswer::Refuse("an item listed twice");
    const auto found = items.byPlace.find(place);
    if (found == items.byPlace.end()) return ProtocolAnswer::Refuse("the account has no item there");
    const MSP_ItemData& item = found->second.value;
    if (item.IsLocked) return ProtocolAnswer::Refuse("a locked item");
    // Hero 0 is a valid wearer, so the test is against -1 and not for a positive index.
    if (item.EquippedHeroIndex != -1) return ProtocolAnswer::Refuse("an item a hero wears");
    const std::optional<float> price = SellGoldOf(content, item);
    if (!price) return ProtocolAnswer::Refuse("the item has no definition");
    float rate = 0;
    // The grade is tested for a negative value before the cast to size_t, which would turn it into
    // a huge index. A grade outside the list gets rate 0, not a refusal.
    if (bonus && *bonus && item.Grade >= 0 && static_cast<size_t>(item.Grade) < (*bonus)->size())
      rate = (**bonus)[static_cast<size_t>(item.Grade)];
    // With SellGold 100, grade 2 and a bonus list of 0, 0.25 and 0.5, the rate is 0.5 and the item
    // adds 100 x 1.5 = 150.
    sellGold += *price * (rate + 1);
  }

  for (const Place& place : *places) {
    c.store.DeletePlayerRecord(player.UserId(), ItemRecord, place.first, place.second);
    // Keeps byPlace equal to the store, so the answer below can list what is left without decoding
    // the records again.
    items.byPlace.erase(place);
  }
  // The sum is widened to double only after the single-precision adding is done, so the stored
  // total grows by exactly the sellGold that is answered, up to the rounding of a double.
  const double gold = ParseNumber(player.Get(GoldKey), 0) + static_cast<double>(sellGold);
  player.Set(GoldKey, NumberText(gold));

  // Both tabs are present in the answer even when nothing is left in them.
  Json left = Json{{"0", Json::object()}, {"1", Json::object()}};
  for (const auto& [place, item] : items.byPlace)
    left[std::to_string(place.first)][std::to_string(place.second)] = item.place.data;
  // A record that no longer decodes is still the account's: it stays listed as stored.
  for (const AccountStore::PlayerRecord& record : player.Records(ItemRecord))
    if (items.undecodable.contains(Place{record.tab, record.slot}) && (record.tab == 0 || record.tab == 1))
      left[std::to_string(record.tab)][std::to_string(record.slot)] = record.data;
  return ProtocolAnswer::Ok(Json{{"EquipmentItemDataset", std::move(left)},
                                 {"sellGold", static_cast<double>(sellGold)},
                                 {GoldKey, gold}});
}

}  // namespace

// Content is looked up once and shared by the four handlers. Each lambda copies the pointer, since
// the local one ends with this call while the handlers stay registered.
void RegisterEquipmentRequests(GameRequests& requests, std::filesystem::path contentDir) {
  auto content = Content::Of(contentDir);
  requests.SetProtocolHandler(EquipmentProtocol::HeroSetLock,
                              [content](RequestContext& c) { return SetHeroLock(c, *content); });
  requests.SetProtocolHandler(EquipmentProtocol::UnequipAllItems,
                              [content](RequestContext& c) { return UnequipAll(c, *content); });
  requests.SetProtocolHandler(EquipmentProtocol::AutoEquipItems,
                              [content](RequestContext& c) { return AutoEquip(c, *content); });
  requests.SetProtocolHandler(EquipmentProtocol::SellItem,
                              [content](RequestContext& c) { return SellItems(c, *content); });
}

}  // namespace halvane::server
