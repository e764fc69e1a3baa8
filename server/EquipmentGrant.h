#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/BalanceRows.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/MSP_Status.h"
#include "data/balance/StatusSchemas.h"
#include "server/AccountStore.h"

namespace halvane::server {

// The rows an equipment record's stats are rolled from: the six equipment definitions and the
// stat catalogue with the numbering the device gives it. Read once for an answer.
struct EquipmentRows {
  SchemaDictionary<MSP_Status_Type> types;
  MSP_Status::StringKeyList keys;
  SchemaDictionary<MSP_Item_Weapon_Pistol> weapons;
  SchemaDictionary<MSP_Item_Armor_Helmet> helmets;
  SchemaDictionary<MSP_Item_Armor_Body> bodies;
  SchemaDictionary<MSP_Item_Armor_Pants> pants;
  SchemaDictionary<MSP_Item_Armor_Glove> gloves;
  SchemaDictionary<MSP_Item_Armor_Boot> boots;

  // `payload(schema)` gives a schema's payload bytes, empty when the content has none, checked as
  // ReadSchemaPayload checks them; a payload that does not read throws ContentPayloadError.
  static EquipmentRows Read(const std::function<std::vector<uint8_t>(std::string_view schema)>& payload);
};

// A uniform draw between two bounds (either order).
using StatDraw = std::function<float(float low, float high)>;

// Rolls an equipment item's stats from its definition row, as a new item gets them: for each base
// status group whose stat the catalogue holds as a number, one draw between each value's bounds
// (all four drawn), stored under the stat's key or its halves; `BaseStatus` and `Status` both
// carry them. An item that already has stats keeps them. False when the definition row is missing
// (the item then carries none).
bool RollEquipmentStats(MSP_ItemData& item, const EquipmentRows& rows, const StatDraw& draw);

// Equipment goes to tab 0 (weapons) or tab 1 (the rest).
int32_t EquipmentTab(const MSP_ItemData& item);

// Stores the item as a new record of the account in the next free slot of its tab, with a unique
// id when it has none. Gives the stored record (Base64 text), none when it does not encode.
std::optional<AccountStore::PlayerRecord> StoreEquipment(AccountStore& store, int32_t user,
                                                         MSP_ItemData& item);

// The weapon and armour schemas, whose items are records of their own.
bool IsEquipmentSchema(std::string_view schema);

// Gives the account the item as equipment: one record per counted item (at least one, at most
// MaxEquipmentPerGrant), each with its own roll and a count of one. Gives the stored records.
inline constexpr int32_t MaxEquipmentPerGrant = 100;
std::vector<AccountStore::PlayerRecord> GrantEquipment(AccountStore& store, int32_t user,
                                                       const MSP_ItemData& item, const EquipmentRows& rows,
                                                       const StatDraw& draw);

}  // namespace halvane::server
