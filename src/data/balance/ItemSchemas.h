/*
 * Builds the weapon record and the five armour records from shared column groups, so a column
 * common to both kinds is written once. A group expands in place, and the order of the groups in a
 * record's list fixes the element numbers: two from MSPBase, fourteen special columns at 2 to 15,
 * then the weapon or armour type at 16. A change to a shared group changes the layout of six
 * schemas at once, and their data has to change with it.
 */
#pragma once

#include <cstdint>

#include "data/balance/Record.h"

namespace halvane {

// Equipment definitions: one weapon schema and five armour schemas. The five armour records
// share one layout; the weapon has WeaponType where armour has ArmorType, and six weapon columns
// after SellGold, so every later column sits six elements further on in a weapon row.

#define HALVANE_EQUIPMENT_SPECIAL_COLUMNS_(X)               \
  X(int32_t, Index)                                         \
  X(int32_t, ItemSpecialType)                               \
  X(int32_t, SpecialType_Grade)                             \
  X(base::Text, SpecialType_Set_Key)                        \
  X(base::List<int32_t>, SpecialType_AdditionalStatusCount) \
  X(base::List<int32_t>, SpecialType_MagicSlotCount)        \
  X(base::List<int32_t>, SpecialType_JewelSlotCount)        \
  X(base::List<base::Text>, SpecialType_StatusTypes)        \
  X(base::List<float>, SpecialType_Status_VarList0_Min)     \
  X(base::List<float>, SpecialType_Status_VarList1_Min)     \
  X(base::List<float>, SpecialType_Status_VarList0_Max)     \
  X(base::List<float>, SpecialType_Status_VarList1_Max)     \
  X(base::Text, SpecialType_BaseShot_Index_List)            \
  X(base::List<base::Text>, SpecialType_SpecialSkills)

// These eight columns sit at elements 17 to 24 in weapons and armour alike, because the same
// number of columns comes before them in both. SellGold, at 24, is the last one whose position the
// two kinds share.
#define HALVANE_EQUIPMENT_LEVEL_COLUMNS_(X) \
  X(int32_t, TypeIndex)                     \
  X(int32_t, StackCount)                    \
  X(int32_t, InternalGrade)                 \
  X(int32_t, UseHeroLV_ItemUI)              \
  X(int32_t, UseHeroLV_Equip)               \
  X(int32_t, UseHeroLV)                     \
  X(int32_t, DropTier)                      \
  X(float, SellGold)

// Elements 25 to 30 of a weapon row. In an armour row those same numbers already belong to the
// display columns, beginning with ReinforceType.
#define HALVANE_EQUIPMENT_WEAPON_COLUMNS_(X) \
  X(int32_t, RangeType)                      \
  X(float, AttackRange)                      \
  X(float, AttackSpeed)                      \
  X(float, MovingCoolTime)                   \
  X(float, AttackDelay)                      \
  X(float, BulletSpeed)

// Base status group k: a stat key, its reinforce, and eight bounds that are texts, not floats.
#define HALVANE_EQUIPMENT_BASE_STATUS_(X, k) \
  X(base::Text, BaseStatus##k##_Type)        \
  X(int32_t, BaseStatus##k##_Reinforce)      \
  X(base::Text, BaseStatus##k##_Var0_Min)    \
  X(base::Text, BaseStatus##k##_Var1_Min)    \
  X(base::Text, BaseStatus##k##_Var2_Min)    \
  X(base::Text, BaseStatus##k##_Var3_Min)    \
  X(base::Text, BaseStatus##k##_Var0_Max)    \
  X(base::Text, BaseStatus##k##_Var1_Max)    \
  X(base::Text, BaseStatus##k##_Var2_Max)    \
  X(base::Text, BaseStatus##k##_Var3_Max)

// Twelve text columns, then six status groups of ten. The first group's BaseStatus0_Type is
// element 37 for armour and 43 for a weapon, and each further group adds ten, so BaseStatus2_Type
// is 57 or 63. The group number is pasted into the member names, so it must be written as a plain
// digit.
#define HALVANE_EQUIPMENT_DISPLAY_COLUMNS_(X) \
  X(base::Text, ReinforceType)                \
  X(base::Text, NameText_Key)                 \
  X(base::Text, DescriptionText_Key)          \
  X(base::Text, ItemIcon_0)                   \
  X(base::Text, ItemIcon_1)                   \
  X(base::Text, ItemIcon_2)                   \
  X(base::Text, ItemIcon_3)                   \
  X(base::Text, ItemPrefab_0)                 \
  X(base::Text, ItemPrefab_1)                 \
  X(base::Text, ItemPrefab_2)                 \
  X(base::Text, ItemPrefab_3)                 \
  X(base::Text, DropItemPrefab)               \
  HALVANE_EQUIPMENT_BASE_STATUS_(X, 0)        \
  HALVANE_EQUIPMENT_BASE_STATUS_(X, 1)        \
  HALVANE_EQUIPMENT_BASE_STATUS_(X, 2)        \
  HALVANE_EQUIPMENT_BASE_STATUS_(X, 3)        \
  HALVANE_EQUIPMENT_BASE_STATUS_(X, 4)        \
  HALVANE_EQUIPMENT_BASE_STATUS_(X, 5)

#define MSP_Item_Weapon_Pistol_COLUMNS(X) \
  HALVANE_EQUIPMENT_SPECIAL_COLUMNS_(X)   \
  X(int32_t, WeaponType)                  \
  HALVANE_EQUIPMENT_LEVEL_COLUMNS_(X)     \
  HALVANE_EQUIPMENT_WEAPON_COLUMNS_(X)    \
  HALVANE_EQUIPMENT_DISPLAY_COLUMNS_(X)
// 101 columns, 103 elements with the two of the base.
HALVANE_BALANCE_RECORD(MSP_Item_Weapon_Pistol, "Item_Weapon_Pistol", MSP_Item_Weapon_Pistol_COLUMNS);

// 95 columns, 97 elements with the two of the base.
#define MSP_Item_Armor_COLUMNS(X)       \
  HALVANE_EQUIPMENT_SPECIAL_COLUMNS_(X) \
  X(int32_t, ArmorType)                 \
  HALVANE_EQUIPMENT_LEVEL_COLUMNS_(X)   \
  HALVANE_EQUIPMENT_DISPLAY_COLUMNS_(X)
// The five armour records share the one list; each still has its own name for it.
#define MSP_Item_Armor_Helmet_COLUMNS MSP_Item_Armor_COLUMNS
// The aliases take no parameter list of their own: the name is replaced first, and the arguments
// after it then go to the shared list.
#define MSP_Item_Armor_Body_COLUMNS MSP_Item_Armor_COLUMNS
#define MSP_Item_Armor_Pants_COLUMNS MSP_Item_Armor_COLUMNS
#define MSP_Item_Armor_Glove_COLUMNS MSP_Item_Armor_COLUMNS
#define MSP_Item_Armor_Boot_COLUMNS MSP_Item_Armor_COLUMNS
// The five records are distinct C++ types in spite of the equal layout, so a pointer to one does
// not convert to another, and code that handles every armour kind has to be a template or repeat
// itself per type.
HALVANE_BALANCE_RECORD(MSP_Item_Armor_Helmet, "Item_Armor_Helmet", MSP_Item_Armor_Helmet_COLUMNS);
HALVANE_BALANCE_RECORD(MSP_Item_Armor_Body, "Item_Armor_Body", MSP_Item_Armor_Body_COLUMNS);
HALVANE_BALANCE_RECORD(MSP_Item_Armor_Pants, "Item_Armor_Pants", MSP_Item_Armor_Pants_COLUMNS);
HALVANE_BALANCE_RECORD(MSP_Item_Armor_Glove, "Item_Armor_Glove", MSP_Item_Armor_Glove_COLUMNS);
HALVANE_BALANCE_RECORD(MSP_Item_Armor_Boot, "Item_Armor_Boot", MSP_Item_Armor_Boot_COLUMNS);

}  // namespace halvane
