/*
 * Turns the field-boss JSON of a stage into one roll. Parse checks the text and reports any
 * failure as no value; the record's constructor then picks a chapter class, keeps its rules,
 * filters them by clear count and draws one, from which Data_FieldBossMonsterSpawn draws the
 * count, level and monster key. Each early return leaves the current spawn at its no-boss default,
 * so unreadable text ends as no boss rather than as an exception.
 */
#include "world/stage/data/Data_FieldBossMonsterSpawn.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "base/Format.h"
#include "base/JsonNesting.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "save/UserSecureDataManager.h"
#include "world/stage/data/StageDataLinks.h"

namespace halvane {

namespace {

using Json = nlohmann::json;

// An absent or null member leaves the struct's default in place, so a rule without AppearChance
// keeps 0.3. A value of the wrong type makes get throw, which Parse turns into a failure of the
// whole text.
template <class T>
void Member(const Json& object, const char* name, T& out) {
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return;
  out = it->get<T>();
}

Json_FieldBossMonsterSpawn Rule(const Json& object) {
  if (!object.is_object()) throw std::runtime_error("a rule is not an object");
  Json_FieldBossMonsterSpawn rule;
  Member(object, "ChapterClearCount", rule.ChapterClearCount);
  Member(object, "ClearCountRate", rule.ClearCountRate);
  Member(object, "AppearChance", rule.AppearChance);
  Member(object, "Count", rule.Count);
  Member(object, "Level", rule.Level);
  Member(object, "MonID", rule.MonID);
  Member(object, "MonRate", rule.MonRate);
  return rule;
}

// A range of [2, 5] gives 2, 3 or 4, while a lone [2] gives the fallback; entries past the second
// are ignored.
int32_t Draw(const std::vector<int32_t>& range, int32_t none) {
  if (range.size() < 2) return none;
  return GameUtils::EngineRandom().Range(range[0], range[1]);
}

}  // namespace

Data_FieldBossMonsterSpawn::Data_FieldBossMonsterSpawn(const Json_FieldBossMonsterSpawn& rule) {
  if (rule.MonID.empty() || rule.MonRate.empty() || rule.MonRate.size() < rule.MonID.size()) {
    GameUtils::Error(base::Format(
        "FieldBoss: a rule with {0} monster keys and {1} weights names no boss; the stage has none",
        rule.MonID.size(), rule.MonRate.size()));
    return;
  }
  AppearChance = rule.AppearChance;
  Count = Draw(rule.Count, 0);
  Level = Draw(rule.Level, 1);
  // Weights past the last key are cut off, so the draw cannot land beyond MonID: with two keys and
  // weights 5, 3, 9, only 5 and 3 take part.
  const std::vector<int32_t> weights(rule.MonRate.begin(),
                                     rule.MonRate.begin() + static_cast<std::ptrdiff_t>(rule.MonID.size()));
  const int32_t index = GameUtils::RandomWeightedList(weights);
  // The chance, count and level are already set by now, so a failed pick has to put the no-boss
  // values back.
  if (index < 0 || static_cast<size_t>(index) >= rule.MonID.size()) {
    AppearChance = 0;
    Count = 0;
    Level = 1;
    return;
  }
  MonID = rule.MonID[static_cast<size_t>(index)];
}

std::optional<std::vector<Json_FieldBossMonsterSpawn_DifficultyType>> Data_TotalFieldBossMonsterSpawn::Parse(
    std::string_view json) {
  // Both limits are tested on the raw text, before the parser builds a tree from it.
  if (json.size() > MaxTextSize || !base::JsonNestingWithin(json, MaxDepth)) {
    GameUtils::Error(
        base::Format("FieldBoss: the rules are too large ({0} characters); no field boss", json.size()));
    return std::nullopt;
  }
  // With exceptions switched off, a syntax error comes back as a discarded value; it is tested
  // inside the try so that it shares one logging path with the errors of shape and type.
  const Json root = Json::parse(json, nullptr, false);
  try {
    if (root.is_discarded() || !root.is_array()) throw std::runtime_error("not a JSON array");
    std::vector<Json_FieldBossMonsterSpawn_DifficultyType> classes;
    for (const Json& item : root) {
      if (!item.is_object()) throw std::runtime_error("a chapter class is not an object");
      Json_FieldBossMonsterSpawn_DifficultyType chapterClass;
      Member(item, "ChapterClass", chapterClass.ChapterClass);
      if (const auto it = item.find("FieldBoss"); it != item.end() && !it->is_null()) {
        if (!it->is_array()) throw std::runtime_error("FieldBoss is not an array");
        for (const Json& rule : *it) chapterClass.FieldBoss.push_back(Rule(rule));
      }
      classes.push_back(std::move(chapterClass));
    }
    if (classes.empty()) throw std::runtime_error("no chapter class");
    return classes;
  } catch (const std::exception& e) {
    GameUtils::Error(base::Format("FieldBoss: the rules do not read ({0}); no field boss", e.what()));
    return std::nullopt;
  }
}

Data_TotalFieldBossMonsterSpawn::Data_TotalFieldBossMonsterSpawn(std::string_view json,
                                                                 GameDefine::StageType stageType,
                                                                 GameDefine::DifficultyType difficultyType,
                                                                 int32_t chapter) {
  if (json.empty() || json == "0") return;
  const auto classes = Parse(json);
  if (!classes) return;
  // Parse gives no empty list, so back() is valid here. The pointer refers into classes, which
  // outlives its use in this constructor.
  const Json_FieldBossMonsterSpawn_DifficultyType* chosen = &classes->back();
  for (const auto& chapterClass : *classes) {
    if (chapterClass.ChapterClass == static_cast<int32_t>(difficultyType)) {
      chosen = &chapterClass;
      break;
    }
  }
  // Stored ahead of the stage type test, so a stage that is not Normal still has its rules through
  // GetSpawnList, only without a roll.
  FieldBossMonsterSpawns = chosen->FieldBoss;
  if (stageType != GameDefine::StageType::Normal) return;
  UserSecureDataManager* user = StageDataLinks::Instance().UserData();
  // Missing user data counts as zero clears, which keeps out rules with the default threshold of
  // 1.
  const int32_t clears = user ? user->GetChapterClearCount(difficultyType, chapter) : 0;
  std::vector<size_t> qualifying;
  std::vector<int32_t> weights;
  for (size_t i = 0; i < FieldBossMonsterSpawns.size(); ++i) {
    // The rule's index is kept beside its weight because pick counts qualifying rules only. With 5
    // clears and thresholds 1, 10, 3, qualifying holds 0 and 2, so a pick of 1 means rule 2.
    if (clears >= FieldBossMonsterSpawns[i].ChapterClearCount) {
      qualifying.push_back(i);
      weights.push_back(FieldBossMonsterSpawns[i].ClearCountRate);
    }
  }
  if (qualifying.empty()) return;
  const int32_t pick = GameUtils::RandomWeightedList(weights);
  if (pick < 0 || static_cast<size_t>(pick) >= qualifying.size()) return;
  currentFieldBossMonsterSpawn =
      Data_FieldBossMonsterSpawn(FieldBossMonsterSpawns[qualifying[static_cast<size_t>(pick)]]);
}

}  // namespace halvane
