#pragma once

#include <cstdint>

#include "base/Nullable.h"
#include "data/balance/MSPBase.h"
#include "data/balance/MSP_Status.h"
#include "data/balance/WireRecord.h"

namespace halvane {

// One hero of the player as the game server sends it. The six equipped slots point into the
// player's equipment set (the weapon into tab 0, the armour into tab 1); -1 is an empty slot.
// A decoded hero holds the slots its array carries and 0 for those it does not.
struct MSP_HeroData {
  // The hero's place in the player's hero set. It travels beside the record (as the key it is
  // filed under), never inside it: whoever decodes a hero sets it.
  int32_t Index = 0;

#define MSP_HeroData_WIRE(X)               \
  X(base::Text, Key, {})                   \
  X(base::Text, UniqueID, {})              \
  X(int32_t, Grade, {})                    \
  X(int32_t, Level, {})                    \
  X(bool, IsLocked, {})                    \
  X(RecordPtr<MSP_Status>, Status, {})     \
  X(RecordPtr<MSP_Status>, BaseStatus, {}) \
  X(int32_t, EquippedItemIndex_Weapon, -1) \
  X(int32_t, EquippedItemIndex_Helmet, -1) \
  X(int32_t, EquippedItemIndex_Body, -1)   \
  X(int32_t, EquippedItemIndex_Pants, -1)  \
  X(int32_t, EquippedItemIndex_Glove, -1)  \
  X(int32_t, EquippedItemIndex_Boot, -1)
  HALVANE_WIRE_RECORD(MSP_HeroData_WIRE)
#undef MSP_HeroData_WIRE
};

using MSP_HeroDataListData = base::List<RecordPtr<MSP_HeroData>>;

// Wire wrapper: a list of heroes.
struct MSP_HeroDataList {
#define MSP_HeroDataList_WIRE(X) X(MSP_HeroDataListData, data, {})
  HALVANE_WIRE_RECORD(MSP_HeroDataList_WIRE)
#undef MSP_HeroDataList_WIRE
};

}  // namespace halvane
