#pragma once

#include <cstdint>

#include "data/balance/Record.h"

namespace halvane {

// Reward schedules and reward constants, rows named "Reward_Base_" + a name; the schedules are
// JSON lists in Var_string.
#define MSP_Reward_Base_COLUMNS(X)     \
  X(int32_t, Var_int)                  \
  X(float, Var_float)                  \
  X(base::Text, Var_string)            \
  X(base::List<int32_t>, Var_list_int) \
  X(base::List<float>, Var_list_float) \
  X(base::List<base::Text>, Var_list_string)
HALVANE_BALANCE_RECORD(MSP_Reward_Base, "Reward_Base", MSP_Reward_Base_COLUMNS);

// Player-level table; carried as it arrives.
#define MSP_User_Exp_COLUMNS(X)          \
  X(float, Var_0)                        \
  X(float, Var_1)                        \
  X(base::List<base::Text>, LvUp_Reward) \
  X(base::List<int32_t>, LvUp_RewardCount)
HALVANE_BALANCE_RECORD(MSP_User_Exp, "User_Exp", MSP_User_Exp_COLUMNS);

// Feature-unlock conditions, one row per unlockable feature.
#define MSP_SystemOpen_COLUMNS(X) \
  X(int32_t, CheckType)           \
  X(base::List<int32_t>, StageLV) \
  X(base::Text, TutorialKey)      \
  X(int32_t, DisplayType)         \
  X(base::Text, DescriptionText)  \
  X(int32_t, HeroLV)
HALVANE_BALANCE_RECORD(MSP_SystemOpen, "SystemOpen", MSP_SystemOpen_COLUMNS);

// Lobby tutorials. A null IgnoreTutorial_Key is not an empty one: readers tell them apart.
#define MSP_Tutorial_COLUMNS(X)                   \
  X(base::Text, SystemOpenKey)                    \
  X(base::Text, TutorialScript)                   \
  X(base::List<base::Text>, Tutorial_Item_Schema) \
  X(base::List<base::Text>, Tutorial_Item_Key)    \
  X(base::List<float>, Tutorial_Item_Count)       \
  X(base::List<base::Text>, IgnoreTutorial_Key)   \
  X(int32_t, MaxPlayableAppVersion)
HALVANE_BALANCE_RECORD(MSP_Tutorial, "Tutorial", MSP_Tutorial_COLUMNS);

// Survey questions, grouped into surveys by Group.
#define MSP_Survey_COLUMNS(X)           \
  X(int32_t, Group)                     \
  X(base::Text, Survey_DescriptionText) \
  X(int32_t, PointType)                 \
  X(base::Text, ItemID)                 \
  X(int32_t, ItemCount)
HALVANE_BALANCE_RECORD(MSP_Survey, "Survey", MSP_Survey_COLUMNS);

// Profile icons; carried as they arrive.
#define MSP_UserProfile_COLUMNS(X)       \
  X(int32_t, Index)                      \
  X(base::Text, Icon)                    \
  X(base::Text, NameText_Key)            \
  X(base::Text, DescriptionText_Key)     \
  X(int32_t, OpenType)                   \
  X(base::List<base::Text>, OpenTypeKey) \
  X(base::List<int32_t>, OpenTypeVal)
HALVANE_BALANCE_RECORD(MSP_UserProfile, "UserProfile", MSP_UserProfile_COLUMNS);

// Idle-hunting constants, rows named "AutoReward_" + a name.
#define MSP_AutoReward_COLUMNS(X) \
  X(int32_t, Var_0)               \
  X(base::List<float>, Var_1)     \
  X(base::List<float>, Var_2)     \
  X(base::List<float>, Var_3)     \
  X(float, Var_4)                 \
  X(base::Text, Var_5)
HALVANE_BALANCE_RECORD(MSP_AutoReward, "AutoReward", MSP_AutoReward_COLUMNS);

// Chapter star chests: thresholds, then three parallel JSON tables (keys, schemas, counts).
#define MSP_StarReward_COLUMNS(X) \
  X(base::List<int32_t>, Var_0)   \
  X(base::Text, Var_1)            \
  X(base::Text, Var_2)            \
  X(base::Text, Var_3)
HALVANE_BALANCE_RECORD(MSP_StarReward, "StarReward", MSP_StarReward_COLUMNS);

// The star missions of a stage.
#define MSP_StarGet_COLUMNS(X)     \
  X(int32_t, Type)                 \
  X(int32_t, Index)                \
  X(base::List<base::Text>, Var_0) \
  X(base::List<int32_t>, Var_1)    \
  X(int32_t, Var_2)                \
  X(base::Text, DescriptionText_Key)
HALVANE_BALANCE_RECORD(MSP_StarGet, "StarGet", MSP_StarGet_COLUMNS);

// Mail kinds, keyed by the group key a mail carries.
#define MSP_MailBox_COLUMNS(X) \
  X(int32_t, TabType)          \
  X(int32_t, MaxMailCount)     \
  X(int32_t, HoldTime)         \
  X(int32_t, IsGetAll)         \
  X(base::Text, Icon)          \
  X(base::Text, Name)
HALVANE_BALANCE_RECORD(MSP_MailBox, "MailBox", MSP_MailBox_COLUMNS);

}  // namespace halvane
