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

using MSP_StatusList = base::List<RecordPtr<MSP_Status>>;

// One item of the player as the game server sends it, or one entry of a reward list, a mail's
// attachments or a drop notice (those set only Key, Schema and Count). Count is the one
// 64-bit float of all records.
struct MSP_ItemData {
#define MSP_ItemData_WIRE(X)                                                                         \
  X(base::Text, Key, {})                                                                             \
  X(base::Text, Schema, {})                                                                          \
  X(base::Text, UniqueID, {})                                                                        \
  X(int32_t, Grade, {})                                                                              \
  X(int32_t, Reinforce, {})                                                                          \
  X(bool, IsLocked, {})                                                                              \
  X(bool, IsAppraised, {})                                                                           \
  X(RecordPtr<MSP_Status>, Status, {})                                                               \
  X(RecordPtr<MSP_Status>, BaseStatus, {})                                                           \
  X(MSP_StatusList, AdditionalStatus, {})                                                            \
  X(int32_t, EquippedHeroIndex, -1)                                                                  \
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

  // True exactly for the consumable schema name, compared case-sensitively.
  bool IsETCType() const { return Schema == "Item_ETC"; }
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
