/*
 * Declares the records for stages, map tiles and chapters, filled by the sheet converter from
 * cells with the same column names. One bad cell in any row fails the whole sheet, so these column
 * types decide which edits to a sheet can be published.
 */
#pragma once

#include <cstdint>

#include "data/balance/Record.h"

namespace halvane {

// One stage, row "Chapter{0}_Stage{1}" (a few readers use "NormalStage_{0}"). The per-difficulty
// lists are indexed by the difficulty number.
#define MSP_NormalStage_COLUMNS(X)                   \
  X(int32_t, ChapterID)                              \
  X(base::Text, MapData)                             \
  X(base::List<float>, AutoBalance_MobLv_Rate_New)   \
  X(base::List<float>, AutoBalance_MobATK_Rate)      \
  X(base::List<float>, AutoBalance_MobDEF_Rate)      \
  X(base::List<float>, AutoBalance_MobHP_Rate)       \
  X(base::List<float>, AutoBalance_MobEXP_Rate)      \
  X(base::List<base::Text>, DropID_List)             \
  X(base::List<float>, DropItemLVMin_List)           \
  X(base::List<float>, DropItemLVMax_List)           \
  X(base::Text, FieldBoss)                           \
  X(int32_t, DungeonType)                            \
  X(int32_t, StageType)                              \
  X(base::Text, TicketType)                          \
  X(int32_t, UseTicket)                              \
  X(int32_t, UseMopupTicket)                         \
  X(int32_t, DailyPlayCount)                         \
  X(int32_t, DailyPlayChargeCount)                   \
  X(int32_t, DailyPlayChargeDiamond)                 \
  X(int32_t, DailyPlayChargeDiamondUp)               \
  X(float, ClearReward_UserExp)                      \
  X(base::List<base::Text>, ClearReward_ItemID)      \
  X(base::List<base::Text>, ClearReward_ItemID_Type) \
  X(base::List<int32_t>, ClearReward_ItemCount)      \
  X(base::List<base::Text>, RetryClearReward_ItemID) \
  X(base::List<float>, RetryClearReward_Rate)        \
  X(base::List<base::Text>, RetryClearReward_Count)  \
  X(base::List<base::Text>, MissionType)             \
  X(base::List<int32_t>, PlayLimitTime)
// Lists that look alike take different elements. ClearReward_ItemCount wants 32-bit integers,
// RetryClearReward_Count wants texts and DropItemLVMin_List wants 32-bit floats, so an integer 3
// converts only in the first of them. Each list is converted on its own and its length is not
// compared with the others, so lists read by the same index must be kept equally long in the
// sheet.
HALVANE_BALANCE_RECORD(MSP_NormalStage, "NormalStage", MSP_NormalStage_COLUMNS);

// The map editor's tile-set check list, one row per tile.
#define MSP_Map_Object_COLUMNS(X) \
  X(int32_t, Index)               \
  X(base::Text, PrefabName)       \
  X(int32_t, ObjectType)
// With no list columns, a row whose three cells are all empty still converts, to 0, "" and 0.
HALVANE_BALANCE_RECORD(MSP_Map_Object, "Map_Object", MSP_Map_Object_COLUMNS);

// One chapter, row "MainChapter_{0}": its stages in play order and their map places.
#define MSP_MainChapter_COLUMNS(X)    \
  X(int32_t, Index)                   \
  X(base::Text, NameText_Key)         \
  X(base::List<base::Text>, StageCnt) \
  X(base::Text, StageLocation)        \
  X(base::List<int32_t>, IconLevel)   \
  X(base::Text, IconBg)               \
  X(base::Text, AddressableKey)       \
  X(base::Text, AutoRewardKey)        \
  X(base::Text, StartRewardKey)
// StageCnt is a list of texts, not a number, so a plain count in its cell fails. StageLocation is
// a single text: a list cell there is stored as its JSON text, which the reader has to parse.
HALVANE_BALANCE_RECORD(MSP_MainChapter, "MainChapter", MSP_MainChapter_COLUMNS);

}  // namespace halvane
