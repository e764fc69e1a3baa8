#pragma once

#include <cstdint>

#include "data/balance/Record.h"

namespace halvane {

// One consumable (currency, material, potion, box), rows "Item_ETC_" + a name. The potion lists
// are parallel, one entry per effect. The last two elements carry values the game has no member
// for: they keep their places on the wire and are written empty.
#define MSP_Item_ETC_COLUMNS(X)              \
  X(int32_t, Index)                          \
  X(int32_t, ETCType)                        \
  X(int32_t, TypeIndex)                      \
  X(int32_t, TypeGrade)                      \
  X(int32_t, UIButtonType)                   \
  X(int32_t, StackCount)                     \
  X(int32_t, UseHeroLV)                      \
  X(int32_t, DropTier)                       \
  X(float, SellGold)                         \
  X(int32_t, SaleInShop)                     \
  X(int32_t, MakingUseCount)                 \
  X(int32_t, MakingResultType)               \
  X(base::Text, MakingResult)                \
  X(base::List<base::Text>, PotionStatus)    \
  X(base::List<int32_t>, PotionType)         \
  X(base::List<float>, PotionVar_0)          \
  X(base::List<float>, PotionVar_1)          \
  X(base::List<float>, PotionVar_2)          \
  X(base::List<float>, PotionVar_3)          \
  X(float, PotionDelay)                      \
  X(float, PotionDuration)                   \
  X(base::List<base::Text>, PotionDisabled)  \
  X(float, AutoPotionDelay)                  \
  X(int32_t, RequiredStoneCnt)               \
  X(base::Text, RandomBox_ID)                \
  X(int32_t, RandomBox_Count)                \
  X(int32_t, CanOpenManyBoxes)               \
  X(int32_t, DropTenMinuteMaxCount)          \
  X(base::Text, NameText_Key)                \
  X(base::Text, DescriptionText_Key)         \
  X(base::Text, ItemIcon)                    \
  X(base::Text, DropItemPrefab)              \
  X(int32_t, TimerValue)                     \
  X(base::Text, ItemPrefab)                  \
  X(::halvane::Unnamed<int32_t>, Unnamed_36) \
  X(::halvane::Unnamed<float>, Unnamed_37)
HALVANE_BALANCE_RECORD(MSP_Item_ETC, "Item_ETC", MSP_Item_ETC_COLUMNS);

// The content table of one box, keyed by the box's RandomBox_ID; the weights come per app
// version from Mixed_ChangeRandom_Chance_VersionList.
#define MSP_RandomBox_COLUMNS(X)                          \
  X(base::List<base::Text>, Mixed_ChangeRandom_ID_List)   \
  X(base::List<base::Text>, Mixed_ChangeRandom_ID_Type)   \
  X(base::List<int32_t>, Mixed_ChangeRandom_Chance_List)  \
  X(base::List<float>, Mixed_ChangeRandom_Count_Min_List) \
  X(base::List<float>, Mixed_ChangeRandom_Count_Max_List) \
  X(base::Text, Mixed_ChangeRandom_Chance_VersionList)
HALVANE_BALANCE_RECORD(MSP_RandomBox, "RandomBox", MSP_RandomBox_COLUMNS);

// One item reward a boss card choice or the pub bonus can offer; found by Index.
#define MSP_Item_Choice_Boss_COLUMNS(X) \
  X(int32_t, Index)                     \
  X(float, Duration)                    \
  X(int32_t, Group)                     \
  X(int32_t, GroupIndex)                \
  X(base::Text, NameText_Key)           \
  X(base::Text, DescriptionText_Key)    \
  X(base::Text, Icon)                   \
  X(base::Text, ItemID)                 \
  X(int32_t, ItemCount)
HALVANE_BALANCE_RECORD(MSP_Item_Choice_Boss, "Item_Choice_Boss", MSP_Item_Choice_Boss_COLUMNS);

}  // namespace halvane
