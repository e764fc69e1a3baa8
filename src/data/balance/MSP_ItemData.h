#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "data/balance/MSPBase.h"
#include "data/balance/MSP_Status.h"
#include "data/balance/WireRecord.h"

namespace halvane {

struct CommonItemDropData;
struct MSP_Costume;
struct MSP_Item_ETC;
struct MSP_Item_Weapon_Pistol;
struct MSP_Item_Armor_Helmet;
struct MSP_Item_Armor_Body;
struct MSP_Item_Armor_Pants;
struct MSP_Item_Armor_Glove;
struct MSP_Item_Armor_Boot;

using MSP_StatusList = base::List<RecordPtr<MSP_Status>>;

// One item of the player as the game server sends it, or one entry of a reward list, a mail's
// attachments or a drop notice (those set only Key, Schema and Count). Count is the one
// 64-bit float of all records.
struct MSP_ItemData {
#define MSP_ItemData_WIRE(X)               \
  X(base::Text, Key, {})                   \
  X(base::Text, Schema, {})                \
  X(base::Text, UniqueID, {})              \
  X(int32_t, Grade, {})                    \
  X(int32_t, Reinforce, {})                \
  X(bool, IsLocked, {})                    \
  X(bool, IsAppraised, {})                 \
  X(RecordPtr<MSP_Status>, Status, {})     \
  X(RecordPtr<MSP_Status>, BaseStatus, {}) \
  X(MSP_StatusList, AdditionalStatus, {})  \
  X(int32_t, EquippedHeroIndex, -1)        \
  X(double, Count, {})
  HALVANE_WIRE_RECORD(MSP_ItemData_WIRE)
#undef MSP_ItemData_WIRE

  // Declared and never computed; they do not travel.
  float TotalPower = 0;
  float TotalPower_ATK = 0;
  float TotalPower_DEF = 0;
  float TotalPower_HP = 0;
  float RealATKMin = 0;
  float RealATKMax = 0;
  float RealATKAvg = 0;
  float RealATKDelay = 0;
  float RealATKSpeed = 0;
  float RealDEF = 0;
  float RealATKPerSec = 0;
  float RealHP = 0;

  // The definition row under Key in the schema each lookup is named after, read from the
  // current balance store on every call; none when the schema has no such row (or there is no
  // store). They do not look at Schema.
  RecordPtr<MSP_Item_ETC> Item_ETC() const;
  RecordPtr<MSP_Costume> Costume() const;
  RecordPtr<MSP_Item_Weapon_Pistol> Item_Weapon_Pistol() const;
  RecordPtr<MSP_Item_Armor_Helmet> Item_Armor_Helmet() const;
  RecordPtr<MSP_Item_Armor_Body> Item_Armor_Body() const;
  RecordPtr<MSP_Item_Armor_Pants> Item_Armor_Pants() const;
  RecordPtr<MSP_Item_Armor_Glove> Item_Armor_Glove() const;
  RecordPtr<MSP_Item_Armor_Boot> Item_Armor_Boot() const;

  // The common view of the item's definition, built on first use from the row of the schema
  // that Schema names and kept for the item's life (a later change of the row does not reach
  // it); a missing row gives a view of defaults. None for a Schema that is no item schema.
  std::shared_ptr<CommonItemDropData> ItemCommonData() const;

  // True exactly for the consumable schema name, compared case-sensitively.
  bool IsETCType() const { return Schema == "Item_ETC"; }

 private:
  // Not on the wire. A copy of the record keeps the view the original had built.
  mutable std::shared_ptr<CommonItemDropData> itemCommonData_;
};

using MSP_ItemDataList = base::List<RecordPtr<MSP_ItemData>>;
using MSP_ItemDataListMap = std::optional<base::OrderedMap<std::string, MSP_ItemDataList>>;

// Wire wrapper: lists of items by name.
struct MSP_ItemDataDictionary {
#define MSP_ItemDataDictionary_WIRE(X) X(MSP_ItemDataListMap, data, {})
  HALVANE_WIRE_RECORD(MSP_ItemDataDictionary_WIRE)
#undef MSP_ItemDataDictionary_WIRE
};

}  // namespace halvane
