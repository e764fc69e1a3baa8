#pragma once

#include <cstdint>

#include "base/Nullable.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPBase.h"

namespace halvane {

// One shape for the definition of any item a player holds or is granted: a consumable, a hero
// or one of the six equipment kinds. Screens read its grade (SpecialType_Grade), selling price,
// texts, icon, the object dropped in a stage and the level a hero needs to equip it. A
// constructor given no row leaves every member at its default.
struct CommonItemDropData {
  base::Text Key;
  int32_t Index = 0;
  int32_t TypeIndex = 0;
  int32_t StackCount = 0;
  int32_t UseHeroLV_ItemUI = 0;
  int32_t UseHeroLV_Equip = 0;
  int32_t UseHeroLV = 0;
  int32_t DropTier = 0;
  float SellGold = 0;
  int32_t SpecialType_Grade = 0;
  base::Text ReinforceType;
  base::Text NameText_Key;
  base::Text DescriptionText_Key;
  base::Text ItemIcon;
  base::Text ItemPrefab;
  base::Text DropItemPrefab;
  // One entry per base status slot 0 to 5 of an equipment row.
  base::List<base::Text> BaseStatus_Type;
  base::List<int32_t> BaseStatus_Reinforce;
  base::List<base::Text> BaseStatus_Var0_Min;
  base::List<base::Text> BaseStatus_Var1_Min;
  base::List<base::Text> BaseStatus_Var2_Min;
  base::List<base::Text> BaseStatus_Var3_Min;
  base::List<base::Text> BaseStatus_Var0_Max;
  base::List<base::Text> BaseStatus_Var1_Max;
  base::List<base::Text> BaseStatus_Var2_Max;
  base::List<base::Text> BaseStatus_Var3_Max;

  CommonItemDropData() = default;
  // A consumable always shows grade 1.
  explicit CommonItemDropData(const RecordPtr<MSP_Item_ETC>& row);
  // A hero granted as an item: its grade, name and icon.
  explicit CommonItemDropData(const RecordPtr<MSP_Costume>& row);
  explicit CommonItemDropData(const RecordPtr<MSP_Item_Weapon_Pistol>& row);
  explicit CommonItemDropData(const RecordPtr<MSP_Item_Armor_Helmet>& row);
  explicit CommonItemDropData(const RecordPtr<MSP_Item_Armor_Body>& row);
  explicit CommonItemDropData(const RecordPtr<MSP_Item_Armor_Pants>& row);
  explicit CommonItemDropData(const RecordPtr<MSP_Item_Armor_Boot>& row);
  explicit CommonItemDropData(const RecordPtr<MSP_Item_Armor_Glove>& row);

 private:
  template <class Equipment>
  void FromEquipment(const Equipment& row);
};

}  // namespace halvane
