/*
 * Flattens a consumable, hero or equipment row into one item view by copying its columns at
 * construction. Consumables and heroes each have their own constructor, while the six equipment
 * constructors are stamped out by a macro and all go through one template. A null row ends the
 * work before anything is copied.
 */
#include "data/balance/CommonItemDropData.h"

#include <vector>

namespace halvane {

CommonItemDropData::CommonItemDropData(const RecordPtr<MSP_Item_ETC>& row) {
  if (!row) return;
  Key = row->Key;
  Index = row->Index;
  TypeIndex = row->TypeIndex;
  StackCount = row->StackCount;
  UseHeroLV = row->UseHeroLV;
  DropTier = row->DropTier;
  SellGold = row->SellGold;
  NameText_Key = row->NameText_Key;
  DescriptionText_Key = row->DescriptionText_Key;
  ItemIcon = row->ItemIcon;
  ItemPrefab = row->ItemPrefab;
  DropItemPrefab = row->DropItemPrefab;
  // Set by hand because the consumable row has no SpecialType_Grade column; its TypeGrade is not
  // used here.
  SpecialType_Grade = 1;
}

CommonItemDropData::CommonItemDropData(const RecordPtr<MSP_Costume>& row) {
  if (!row) return;
  Key = row->Key;
  // Index, StackCount, SellGold and the other members not set here stay at their defaults, so a
  // hero view is told apart by Key.
  SpecialType_Grade = row->Grade;
  NameText_Key = row->NameText_Key;
  ItemIcon = row->Icon;
}

template <class Equipment>
void CommonItemDropData::FromEquipment(const Equipment& row) {
  Key = row.Key;
  Index = row.Index;
  TypeIndex = row.TypeIndex;
  SpecialType_Grade = row.SpecialType_Grade;
  StackCount = row.StackCount;
  UseHeroLV_ItemUI = row.UseHeroLV_ItemUI;
  UseHeroLV_Equip = row.UseHeroLV_Equip;
  UseHeroLV = row.UseHeroLV;
  DropTier = row.DropTier;
  SellGold = row.SellGold;
  ReinforceType = row.ReinforceType;
  NameText_Key = row.NameText_Key;
  DescriptionText_Key = row.DescriptionText_Key;
  DropItemPrefab = row.DropItemPrefab;
  ItemIcon = row.ItemIcon_0;
  ItemPrefab = row.ItemPrefab_0;
// Pastes the slot number and suffix into column names, which a template cannot do: Var0_Min gives
// BaseStatus0_Var0_Min to BaseStatus5_Var0_Min. The element type is deduced, so a suffix's six
// columns must share one type.
#define HALVANE_SIX_SLOTS_(suffix)                                                          \
  std::vector{row.BaseStatus0_##suffix, row.BaseStatus1_##suffix, row.BaseStatus2_##suffix, \
              row.BaseStatus3_##suffix, row.BaseStatus4_##suffix, row.BaseStatus5_##suffix}
  BaseStatus_Type = HALVANE_SIX_SLOTS_(Type);
  BaseStatus_Reinforce = HALVANE_SIX_SLOTS_(Reinforce);
  BaseStatus_Var0_Min = HALVANE_SIX_SLOTS_(Var0_Min);
  BaseStatus_Var1_Min = HALVANE_SIX_SLOTS_(Var1_Min);
  BaseStatus_Var2_Min = HALVANE_SIX_SLOTS_(Var2_Min);
  BaseStatus_Var3_Min = HALVANE_SIX_SLOTS_(Var3_Min);
  BaseStatus_Var0_Max = HALVANE_SIX_SLOTS_(Var0_Max);
  BaseStatus_Var1_Max = HALVANE_SIX_SLOTS_(Var1_Max);
  BaseStatus_Var2_Max = HALVANE_SIX_SLOTS_(Var2_Max);
  BaseStatus_Var3_Max = HALVANE_SIX_SLOTS_(Var3_Max);
#undef HALVANE_SIX_SLOTS_
}

// FromEquipment is defined only in this source file, so a new equipment kind needs a line below as
// well as its declaration in the header.
#define HALVANE_EQUIPMENT_VIEW_(Type)                                  \
  CommonItemDropData::CommonItemDropData(const RecordPtr<Type>& row) { \
    if (row) FromEquipment(*row);                                      \
  }
HALVANE_EQUIPMENT_VIEW_(MSP_Item_Weapon_Pistol)
HALVANE_EQUIPMENT_VIEW_(MSP_Item_Armor_Helmet)
HALVANE_EQUIPMENT_VIEW_(MSP_Item_Armor_Body)
HALVANE_EQUIPMENT_VIEW_(MSP_Item_Armor_Pants)
HALVANE_EQUIPMENT_VIEW_(MSP_Item_Armor_Boot)
HALVANE_EQUIPMENT_VIEW_(MSP_Item_Armor_Glove)
#undef HALVANE_EQUIPMENT_VIEW_

}  // namespace halvane
