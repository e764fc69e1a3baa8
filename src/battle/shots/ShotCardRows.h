#pragma once

// The card rows of the four card kinds, looked up and walked alike: kind 0 "Shot_Type_", 1
// "Shot_Flight_", 2 "Shot_Bullet_", 3 "Buff_Choice_" + index.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "data/balance/BalanceRecords.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/BuffSchemas.h"
#include "data/balance/ShotSchemas.h"

namespace halvane::shotcards {

struct CardInfo {
  int32_t kind = 0, index = 0, group = 0, groupIndex = 0, obtainType = 0, duration = 0;
};

template <class Row>
CardInfo Info(int32_t kind, const Row& row) {
  return {kind, row.Index, row.Group, row.GroupIndex, row.ObtainType, row.Duration};
}

template <class Row>
RecordPtr<Row> Find(const char* prefix, int32_t index) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  const auto& table = rows->Rows<Row>();
  const auto it = table.find(prefix + std::to_string(index));
  return it == table.end() ? nullptr : it->second;
}

inline RecordPtr<MSP_Shot_Type> ShotType(int32_t index) { return Find<MSP_Shot_Type>("Shot_Type_", index); }
inline RecordPtr<MSP_Shot_Flight> ShotFlight(int32_t index) {
  return Find<MSP_Shot_Flight>("Shot_Flight_", index);
}
inline RecordPtr<MSP_Shot_Bullet> ShotBullet(int32_t index) {
  return Find<MSP_Shot_Bullet>("Shot_Bullet_", index);
}
inline RecordPtr<MSP_Buff_Choice> BuffChoice(int32_t index) {
  return Find<MSP_Buff_Choice>("Buff_Choice_", index);
}

// The card of (kind, index); none for a missing row or a kind outside 0 to 3.
inline std::optional<CardInfo> Card(int32_t kind, int32_t index) {
  switch (kind) {
    case 0:
      if (auto r = ShotType(index)) return Info(kind, *r);
      break;
    case 1:
      if (auto r = ShotFlight(index)) return Info(kind, *r);
      break;
    case 2:
      if (auto r = ShotBullet(index)) return Info(kind, *r);
      break;
    case 3:
      if (auto r = BuffChoice(index)) return Info(kind, *r);
      break;
    default:
      break;
  }
  return std::nullopt;
}

// Every row of the kind's table in its order.
template <class F>
void ForEach(int32_t kind, F&& f) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return;
  const auto walk = [&](const auto& table) {
    for (const auto& [key, row] : table)
      if (row) f(Info(kind, *row));
  };
  switch (kind) {
    case 0:
      walk(rows->Rows<MSP_Shot_Type>());
      break;
    case 1:
      walk(rows->Rows<MSP_Shot_Flight>());
      break;
    case 2:
      walk(rows->Rows<MSP_Shot_Bullet>());
      break;
    case 3:
      walk(rows->Rows<MSP_Buff_Choice>());
      break;
    default:
      break;
  }
}

// The seconds a newly chosen card lasts: its Duration, 3000000 for -1.
inline float RemainTime(int32_t duration) {
  return duration == -1 ? 3000000.0f : static_cast<float>(duration);
}

}  // namespace halvane::shotcards
