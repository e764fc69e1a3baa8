/*
 * Turns an item into stored equipment records with rolled stats. EquipmentRows::Read decodes the
 * definition tables, and GrantEquipment then takes one copy of the item at a time through
 * RollEquipmentStats and StoreEquipment. The roll has to come first, because storing encodes the
 * item as it stands. Each copy is stored before the next one starts, since the next slot is worked
 * out from the records already in the store.
 */
#include "server/EquipmentGrant.h"

#include <algorithm>
#include <array>
#include <exception>
#include <memory>

#include "base/Base64.h"
#include "base/NumberFormat.h"
#include "data/balance/HeroCostumeStats.h"
#include "data/balance/MSPManagerSchemas.h"
#include "data/serialization/Serializer.h"
#include "server/ContentRows.h"

namespace halvane::server {

namespace {

template <class T>
SchemaDictionary<T> Decode(const std::function<std::vector<uint8_t>(std::string_view)>& payload) {
  const std::vector<uint8_t> bytes = payload(T::SchemaName);
  // No payload means an empty table rather than an error; later lookups in it simply miss.
  if (bytes.empty()) return {};
  // The bytes come checked (ReadSchemaPayload); should they not decode all the same, the grant is
  // refused, naming the schema, rather than made without the rows.
  return DecodeContentRows<T>(SchemaPayloadFile("", T::SchemaName), bytes);
}

// A key that maps to a null row counts as missing. The pointer belongs to the table and is valid
// only while that row stays in it.
template <class Row>
const Row* Find(const SchemaDictionary<Row>& rows, const std::string& key) {
  const auto it = rows.find(key);
  return it != rows.end() && it->second ? it->second.get() : nullptr;
}

// One base status group of a definition row: its stat key and its eight bounds as texts.
struct BaseStatusGroup {
  // The group refers into the definition row instead of copying its texts, so it must not outlive
  // the row.
  const base::Text& type;
  std::array<const base::Text*, 8> bounds;  // var0 min, var0 max, var1 min, ... var3 max
};

template <class Row>
std::array<BaseStatusGroup, 6> Groups(const Row& row) {
// Pastes the group number into the field names. The bounds must stay in min, max pairs by value,
// because Roll reads them by position.
#define HALVANE_GROUP_(k)                                                                              \
  BaseStatusGroup {                                                                                    \
    row.BaseStatus##k##_Type, {                                                                        \
      &row.BaseStatus##k##_Var0_Min, &row.BaseStatus##k##_Var0_Max, &row.BaseStatus##k##_Var1_Min,     \
          &row.BaseStatus##k##_Var1_Max, &row.BaseStatus##k##_Var2_Min, &row.BaseStatus##k##_Var2_Max, \
          &row.BaseStatus##k##_Var3_Min, &row.BaseStatus##k##_Var3_Max                                 \
    }                                                                                                  \
  }
  return {HALVANE_GROUP_(0), HALVANE_GROUP_(1), HALVANE_GROUP_(2),
          HALVANE_GROUP_(3), HALVANE_GROUP_(4), HALVANE_GROUP_(5)};
#undef HALVANE_GROUP_
}

// Collects the stat lines of the six groups, then sums them under the catalogue's numeric indexes.
// The result is never null, even when no group gave anything, so the caller can take null to mean
// that no definition row was found.
template <class Row>
std::shared_ptr<MSP_Status> Roll(const Row& row, const EquipmentRows& rows, const StatDraw& draw) {
  std::vector<HeroStatLine> lines;
  for (const BaseStatusGroup& group : Groups(row)) {
    const std::string key = group.type.str();
    const auto type = rows.types.find(key);
    if (type == rows.types.end() || !type->second || type->second->StatusFildType.str() != "float") continue;
    std::array<float, 8> bounds{};
    bool numbers = true;
    // Stops at the first text that is no number; the bounds left at zero are never drawn from, as
    // the whole group is then skipped.
    for (size_t i = 0; i < bounds.size() && numbers; ++i) {
      const std::optional<float> value = base::ParseFloat(group.bounds[i]->str());
      numbers = value.has_value();
      if (value) bounds[i] = *value;
    }
    if (!numbers) continue;  // a group whose bounds are no numbers gives nothing
    std::array<float, 4> drawn{};
    // Value v uses bounds 2v and 2v+1, so v = 1 draws between bounds[2] and bounds[3]. Just the
    // first two results are used below, but dropping the other draws would shift every later roll
    // of a seeded generator.
    for (size_t v = 0; v < drawn.size(); ++v) drawn[v] = draw(bounds[2 * v], bounds[2 * v + 1]);
    AppendHeroStatLines(lines, key, *type->second, drawn[0], drawn[1]);
  }
  auto status = std::make_shared<MSP_Status>();
  for (const HeroStatLine& line : lines) {
    const auto index = rows.keys.find(line.key);
    // Lines that share a stat add up: 5 from one group and 3 from another give 8. A line whose key
    // has no index is dropped.
    if (index != rows.keys.end()) status->MutableValues()[index->second] += line.value;
  }
  return status;
}

}  // namespace

EquipmentRows EquipmentRows::Read(const std::function<std::vector<uint8_t>(std::string_view)>& payload) {
  EquipmentRows rows;
  // The types have to be decoded before the keys, which are built from them.
  rows.types = Decode<MSP_Status_Type>(payload);
  rows.keys = BuildStatusKeyList(rows.types, Decode<MSP_Status_Calculation>(payload));
  rows.weapons = Decode<MSP_Item_Weapon_Pistol>(payload);
  rows.helmets = Decode<MSP_Item_Armor_Helmet>(payload);
  rows.bodies = Decode<MSP_Item_Armor_Body>(payload);
  rows.pants = Decode<MSP_Item_Armor_Pants>(payload);
  rows.gloves = Decode<MSP_Item_Armor_Glove>(payload);
  rows.boots = Decode<MSP_Item_Armor_Boot>(payload);
  return rows;
}

bool RollEquipmentStats(MSP_ItemData& item, const EquipmentRows& rows, const StatDraw& draw) {
  // Existing stats count as success; nothing is drawn and BaseStatus is left alone.
  if (item.Status && !item.Status->Values().empty()) return true;
  const std::string key = item.Key.str();
  const std::string schema = item.Schema.str();
  std::shared_ptr<MSP_Status> status;
  // Generic because each table has its own row type. The status stays null when the key is not in
  // the table, or when no branch below matches the schema.
  const auto roll = [&](const auto& table) {
    if (const auto* row = Find(table, key)) status = Roll(*row, rows, draw);
  };
  if (schema == "Item_Weapon_Pistol")
    roll(rows.weapons);
  else if (schema == "Item_Armor_Helmet")
    roll(rows.helmets);
  else if (schema == "Item_Armor_Body")
    roll(rows.bodies);
  else if (schema == "Item_Armor_Pants")
    roll(rows.pants);
  else if (schema == "Item_Armor_Glove")
    roll(rows.gloves);
  else if (schema == "Item_Armor_Boot")
    roll(rows.boots);
  if (!status) return false;
  // The two fields get separate objects, so a later change to one does not show in the other. The
  // values must be copied before the move, which leaves the local pointer null.
  item.BaseStatus = std::make_shared<MSP_Status>();
  item.BaseStatus->MutableValues() = status->Values();
  item.Status = std::move(status);
  return true;
}

int32_t EquipmentTab(const MSP_ItemData& item) { return item.Schema.str() == "Item_Weapon_Pistol" ? 0 : 1; }

std::optional<AccountStore::PlayerRecord> StoreEquipment(AccountStore& store, int32_t user,
                                                         MSP_ItemData& item) {
  const int32_t tab = EquipmentTab(item);
  int32_t slot = 0;
  // Takes one past the highest slot of the tab and does not fill gaps: slots 0, 1 and 4 give 5,
  // and an empty tab gives 0.
  for (const auto& record : store.PlayerRecords(user, ItemRecord))
    if (record.tab == tab) slot = std::max(slot, record.slot + 1);
  // Set before encoding so that the stored bytes carry the id. User 7, tab 1 and slot 5 give
  // "Item_7_1_5".
  if (item.UniqueID.IsNullOrEmpty())
    item.UniqueID = "Item_" + std::to_string(user) + "_" + std::to_string(tab) + "_" + std::to_string(slot);
  const std::vector<uint8_t> bytes = serialization::Encode(item);
  if (bytes.empty()) return std::nullopt;
  AccountStore::PlayerRecord record{tab, slot, base::Base64Encode(bytes)};
  store.SetPlayerRecord(user, ItemRecord, record);
  return record;
}

bool IsEquipmentSchema(std::string_view schema) {
  return schema.starts_with("Item_Weapon_") || schema.starts_with("Item_Armor_");
}

std::vector<AccountStore::PlayerRecord> GrantEquipment(AccountStore& store, int32_t user,
                                                       const MSP_ItemData& item, const EquipmentRows& rows,
                                                       const StatDraw& draw) {
  std::vector<AccountStore::PlayerRecord> stored;
  // Clamped while still a double, so a huge count cannot overflow the integer cast. A count of 0
  // gives 1, 2.7 gives 2 and 250 gives 100.
  const double wanted = std::clamp(item.Count, 1.0, static_cast<double>(MaxEquipmentPerGrant));
  for (int32_t n = 0; n < static_cast<int32_t>(wanted); ++n) {
    MSP_ItemData one = item;
    one.Count = 1;
    // Cleared so that StoreEquipment builds an id for each copy; otherwise they would all share
    // the one of the source item.
    one.UniqueID = base::Text();
    // The result is not checked: an item without a definition row is still stored, just without
    // rolled stats.
    RollEquipmentStats(one, rows, draw);
    // A copy that does not encode is left out, so the list can be shorter than the count asked
    // for.
    if (std::optional<AccountStore::PlayerRecord> record = StoreEquipment(store, user, one))
      stored.push_back(std::move(*record));
  }
  return stored;
}

}  // namespace halvane::server
