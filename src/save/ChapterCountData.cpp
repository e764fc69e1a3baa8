/*
 * Counts per difficulty and chapter in one ordered map, where every lookup builds its key through
 * GetStringDataKey. An absent entry and an entry of 0 are different states: GetCount turns the
 * first into the second, and GetAllCount reports only the second.
 */
#include "save/ChapterCountData.h"

namespace halvane {

std::string ChapterCountData::GetStringDataKey(GameDefine::DifficultyType difficulty, int32_t chapter) {
  return EnumToString(difficulty) + "_" + std::to_string(chapter);
}

void ChapterCountData::AddCount(GameDefine::DifficultyType difficulty, int32_t chapter) {
  const std::string key = GetStringDataKey(difficulty, chapter);
  auto it = datas.find(key);
  if (it != datas.end()) {
    it.value() += 1;
  } else {
    datas.insert_or_assign(key, 1);
  }
}

void ChapterCountData::RemoveCount(GameDefine::DifficultyType difficulty, int32_t chapter) {
  datas.erase(GetStringDataKey(difficulty, chapter));
}

// try_emplace leaves an existing count alone. The 0 it adds for an absent chapter becomes part of
// datas, so it shows up in GetAllCount and in comparisons.
int32_t ChapterCountData::GetCount(GameDefine::DifficultyType difficulty, int32_t chapter) {
  return datas.try_emplace(GetStringDataKey(difficulty, chapter), 0).first->second;
}

void ChapterCountData::SetCount(GameDefine::DifficultyType difficulty, int32_t chapter, int32_t count) {
  datas.insert_or_assign(GetStringDataKey(difficulty, chapter), count);
}

// Positions do not map to chapters: with counts 5 for chapter 1 and 2 for chapter 3, maxChapter 3
// gives {5, 2}. A maxChapter below 1 gives an empty list.
std::vector<int32_t> ChapterCountData::GetAllCount(GameDefine::DifficultyType difficulty,
                                                   int32_t maxChapter) const {
  std::vector<int32_t> counts;
  for (int32_t chapter = 1; chapter <= maxChapter; ++chapter) {
    const auto it = datas.find(GetStringDataKey(difficulty, chapter));
    if (it != datas.end()) counts.push_back(it->second);
  }
  return counts;
}

void ChapterCountData::InitStageDatas(GameDefine::StageType stageType) {
  const std::string name = EnumToString(stageType);
  for (auto it = datas.begin(); it != datas.end();) {
    // A case-sensitive substring match: a name "Ab" would remove both "Ab_1" and "CdAb_1".
    if (it->first.find(name) != std::string::npos) {
      it = datas.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace halvane
