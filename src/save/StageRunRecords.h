#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/OrderedMap.h"

// Small records of a running stage: the per-index values of the skill gimmicks and the
// attempt on a temple board tile.
namespace halvane {

// Index -> 64-bit value ("ExtraSkillGimmickValueData", "ContinueExtraSkillGimmickValueData").
struct StageInitData {
  base::OrderedMap<int32_t, int64_t> count;
  // When set, an index without entry reads as the largest value instead of 0.
  bool MaxLong = false;

  int64_t operator[](int32_t index) const {
    const auto it = count.find(index);
    if (it != count.end()) return it->second;
    return MaxLong ? std::numeric_limits<int64_t>::max() : 0;
  }
  void Set(int32_t index, int64_t value) { count.insert_or_assign(index, value); }
  void Clear() { count.clear(); }
  // Zeroes an index that has an entry; adds none.
  void Clear(int32_t index) {
    auto it = count.find(index);
    if (it != count.end()) it.value() = 0;
  }

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("count", s.count);
    v("MaxLong", s.MaxLong);
  }
  bool operator==(const StageInitData&) const = default;
};

// An attempt on a tile of the temple board ("TempleTempData").
struct TempleTempData {
  bool IsTry = false;
  bool IsClear = false;
  int16_t TryPosX = 0;
  int16_t TryPosY = 0;

  TempleTempData() = default;
  TempleTempData(bool isTry, bool isClear, int16_t x, int16_t y)
      : IsTry(isTry), IsClear(isClear), TryPosX(x), TryPosY(y) {}

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("IsTry", s.IsTry);
    v("IsClear", s.IsClear);
    v("TryPosX", s.TryPosX);
    v("TryPosY", s.TryPosY);
  }
  bool operator==(const TempleTempData&) const = default;
};

// Item gains of a running stage held aside until they are settled ("InGameTempDropData"):
// a caller's key -> the items gained under it, each in its record's JSON form. The item type
// is the player item record.
template <class Item>
struct InGameTempDataOf {
  base::OrderedMap<std::string, std::vector<Item>> datas;

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("datas", s.datas);
  }
  bool operator==(const InGameTempDataOf&) const = default;
};

}  // namespace halvane
