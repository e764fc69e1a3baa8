#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "common/GameDefine.h"

// Chapter clear counters ("ChapterClearCount"): entry key "<difficulty name>_<chapter>".
namespace halvane {

struct ChapterCountData {
  base::OrderedMap<std::string, int32_t> datas;

  static std::string GetStringDataKey(GameDefine::DifficultyType difficulty, int32_t chapter);
  void AddCount(GameDefine::DifficultyType difficulty, int32_t chapter);
  void RemoveCount(GameDefine::DifficultyType difficulty, int32_t chapter);
  // A chapter without entry gets one of 0 in this instance.
  int32_t GetCount(GameDefine::DifficultyType difficulty, int32_t chapter);
  void SetCount(GameDefine::DifficultyType difficulty, int32_t chapter, int32_t count);
  // The counts of chapters 1 to maxChapter that have an entry, in chapter order.
  std::vector<int32_t> GetAllCount(GameDefine::DifficultyType difficulty, int32_t maxChapter) const;
  // Drops every entry whose key holds the stage type's name anywhere.
  void InitStageDatas(GameDefine::StageType stageType);

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("datas", s.datas);
  }
  bool operator==(const ChapterCountData&) const = default;
};

}  // namespace halvane
