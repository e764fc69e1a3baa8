/*
 * Builds a monster's data from its balance row and fills its stats. The constructor finds the row,
 * copies its fields and reads the model parts; one of the two SetStatusData forms is called
 * afterwards, either with the level as given or with level and experience first scaled by the
 * stage's difficulty rates. Both forms reach AddFamily, which matches the row's stat names to the
 * catalogue and adds the values to the status record. Because values are added and not assigned, a
 * second fill would stack on the first.
 */
#include "world/stage/data/MonsterDataSet.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/Format.h"
#include "base/NumberFormat.h"
#include "battle/stats/CoreStats.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/MSPManager.h"
#include "data/balance/StatusSchemas.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/StageDataSet.h"

namespace halvane {

namespace {

using Json = nlohmann::json;

void FillError(const std::string& key, std::string_view what) {
  GameUtils::Error(base::Format("MonsterDataSet / SetStatusData() / {0}: {1}", key, what));
}

// The first inner list of a value column ("[[\"10\", \"15\"]]"); none, logged, when the text is
// not a list of lists or the outer list is empty.
std::optional<Json> FirstValueList(const std::string& key, std::string_view column, const std::string& text) {
  const Json doc = Json::parse(text, nullptr, false);
  // The order of the tests matters: front() may be read only once the document is known to be a
  // non-empty array. A flat ["10"] is refused too, since its first element is text and not a list.
  if (doc.is_discarded() || !doc.is_array() || doc.empty() || !doc.front().is_array()) {
    FillError(key, base::Format("{0} is not a non-empty list of value lists", column));
    return std::nullopt;
  }
  return doc.front();
}

// The j-th value of a column as a decimal number: text as the balance sheets write it (a plain
// number is taken too); none when it is missing or does not read.
std::optional<float> ValueAt(const std::optional<Json>& list, size_t j) {
  // A column that failed to parse arrives as none and makes each of its values none, so the caller
  // skips just the entries that needed that column.
  if (!list || j >= list->size()) return std::nullopt;
  const Json& value = (*list)[j];
  if (value.is_string()) return base::ParseFloat(value.get<std::string>());
  if (value.is_number()) return value.get<float>();
  return std::nullopt;
}

// The rate of the difficulty; a difficulty past the list takes its last rate (logged). None,
// logged, for an empty list or a negative difficulty.
std::optional<float> RateAt(const std::string& key, std::string_view name, const std::vector<float>& rates,
                            int32_t difficulty) {
  if (rates.empty() || difficulty < 0) {
    FillError(key, base::Format("no {0} for difficulty {1}", name, difficulty));
    return std::nullopt;
  }
  // With three rates, difficulty 1 takes the second one, while difficulty 5 is logged and takes
  // the third.
  if (static_cast<size_t>(difficulty) < rates.size()) return rates[static_cast<size_t>(difficulty)];
  FillError(key, base::Format("no {0} for difficulty {1} of {2}, the last taken", name, difficulty,
                              static_cast<int32_t>(rates.size())));
  return rates.back();
}

// max(1, trunc(rate x level)), saturating at the largest level.
int32_t ScaledLevel(float rate, int32_t level) {
  // The product is taken in double, which holds it more exactly than float: rate 1.5 at level 7
  // gives 10.5 and so 10, while rate 0.1 at level 5 gives about 0.5, truncated to 0 and then
  // raised to 1.
  const double scaled = std::trunc(static_cast<double>(rate) * level);
  // The negated comparison also catches NaN, which fails every ordered comparison and so ends at
  // level 1.
  if (!(scaled >= 1)) return 1;
  // Casting a double outside the 32-bit range is undefined behaviour, so the cap has to come
  // before the cast.
  if (scaled >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(scaled);
}

// Adds one family (base values or per-level increases) of the row to the status.
void AddFamily(MSP_Status& status, const std::string& key, const base::List<base::Text>& types,
               std::string_view column0, const std::string& text0, std::string_view column1,
               const std::string& text1, float factor) {
  const std::vector<base::Text>& keys = base::Items(types);
  // A row without stat names returns before its value columns are parsed, so their text is not
  // logged as unreadable.
  if (keys.empty()) return;
  const std::optional<Json> values0 = FirstValueList(key, column0, text0);
  const std::optional<Json> values1 = FirstValueList(key, column1, text1);
  IBalanceRows* rows = CurrentBalanceRows();
  for (size_t j = 0; j < keys.size(); ++j) {
    const std::string& type = keys[j].str();
    RecordPtr<MSP_Status_Type> row;
    if (rows) {
      const auto& catalogue = rows->Rows<MSP_Status_Type>();
      if (const auto it = catalogue.find(type); it != catalogue.end()) row = it->second;
    }
    if (!row) continue;  // not a stat of the catalogue: skipped without a line
    const std::vector<int32_t>& useVar = base::Items(row->UseVar);
    // Every part is checked before any is added, so a bad entry adds nothing.
    std::vector<std::pair<std::string, float>> parts;
    bool bad = false;
    // With one UseVar entry the stat goes under its bare name, from the first column. With
    // several, each number picks its column and is appended to the name, so a stat X with UseVar 0
    // and 1 fills X_0 and X_1. An empty UseVar yields no parts, and nothing is added or logged.
    if (useVar.size() == 1) {
      const std::optional<float> v = ValueAt(values0, j);
      if (v) parts.emplace_back(type, *v * factor);
      bad = !v;
    } else {
      for (const int32_t u : useVar) {
        // There are two value columns, so a number other than 0 or 1 has no source and spoils the
        // entry.
        const std::optional<float> v = u == 0   ? ValueAt(values0, j)
                                       : u == 1 ? ValueAt(values1, j)
                                                : std::nullopt;
        if (!v) {
          bad = true;
          break;
        }
        parts.emplace_back(base::Format("{0}_{1}", type, u), *v * factor);
      }
    }
    // The names are resolved to indexes in a pass of their own, so a name the status does not know
    // rejects the entry while the status is still untouched.
    std::vector<std::pair<uint16_t, float>> indexed;
    for (const auto& [partKey, value] : parts) {
      const std::optional<uint16_t> index =
          bad ? std::nullopt : MSP_Status::TryConvertStringKeyToIndex(partKey);
      if (!index) {
        bad = true;
        break;
      }
      indexed.emplace_back(*index, value);
    }
    if (bad) {
      FillError(key, base::Format("entry {0} ({1}) is missing or does not read, skipped",
                                  static_cast<int32_t>(j), type));
      continue;
    }
    // Adding lets the base and per-level families meet in one stat: a base of 100 and an increase
    // of 5 at level 10 give 150.
    for (const auto& [index, value] : indexed) status.MutableValues()[index] += value;
  }
}

// Entries that are not numbers are dropped and later ones move up, so [1, "a", 3] gives 1 and 3.
std::vector<float> Floats(const Json& list) {
  std::vector<float> out;
  if (!list.is_array()) return out;
  for (const Json& v : list)
    if (v.is_number()) out.push_back(v.get<float>());
  return out;
}
// Stricter than Floats: the parser holds 2.0 as a floating-point number, so [1, 2.0, 3] gives 1
// and 3.
std::vector<int32_t> Ints(const Json& list) {
  std::vector<int32_t> out;
  if (!list.is_array()) return out;
  for (const Json& v : list)
    if (v.is_number_integer()) out.push_back(v.get<int32_t>());
  return out;
}

}  // namespace

MonsterDataSet::MonsterDataSet(std::string monsterKey, int32_t monsterLevel)
    : key(std::move(monsterKey)), level(monsterLevel) {
  if (MSPManager* balance = StageDataLinks::Instance().Balance()) {
    auto& rows = balance->Monster();
    if (const auto it = rows.find(key); it != rows.end()) MSP_Monster = it->second;
  }
  // Nothing is thrown for an unknown key: the object keeps its key and level, the other fields
  // stay at their defaults, and both SetStatusData forms return at once.
  if (!MSP_Monster) {
    GameUtils::Error(key + "가 몬스터 스키마에 없습니다!");
    GameUtils::LogException("System.Collections.Generic.KeyNotFoundException",
                            base::Format("The given key '{0}' was not present in the dictionary.", key),
                            "MonsterDataSet..ctor", "");
    return;
  }
  // Inside the class the member MSP_Monster hides the type of the same name, so the type needs its
  // full qualification.
  const ::halvane::MSP_Monster& row = *MSP_Monster;
  prefab = row.Prefab.str();
  assetBundleKey = row.AssetBundleKey.str();
  icon = row.Icon.str();
  MonsterGrade = static_cast<GameDefine::MonsterGrade>(row.Grade);
  size3DForGame = row.Size3DForGame;
  MoveSpeed = row.MoveSpeed;
  // The extra drops are rolled here, once, and the experience is worked out from the level passed
  // in. Scaling the level later does not recompute it; the experience has a rate of its own.
  dropData = Data_MonsterDrop(row, level);
  elemental = static_cast<GameDefine::ElementalType>(row.Elemental);
  skillData = MonsterSkillDataSet(row);
  sight = row.Sight;
  sizeOfSkill = row.SizeFX_Rate;
  ResistPush = row.PushResist;
  ResistShakeHorizontal = row.HorizontalResist;
  ResistShakeVertical = row.VerticalResist;
  gimmickType = static_cast<GameDefine::MonsterGimmickType>(row.MonsterGimmick_Type);
  gimmickValues = row.MonsterGimmick_Var;
  Is3DObject = row.Is3DObject != 0;
  HasDeadAnimation = row.HasDeadAnimation != 0;
  RotateSpeed = row.RotateSpeed;
  ModelPartsList = ReadModelParts(key, row.ModelParts_JSON.str());
}

std::vector<Json_ModelParts> MonsterDataSet::ReadModelParts(const std::string& key, const std::string& json) {
  std::vector<Json_ModelParts> list;
  // Empty text and "0" both stand for no parts and are not logged.
  if (json.empty() || json == "0") return list;
  const Json doc = Json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_array()) {
    GameUtils::Error(base::Format("MonsterDataSet / ModelParts_JSON / {0}: not a JSON list", key));
    return list;
  }
  for (const Json& entry : doc) {
    // A bad entry costs only itself, whereas text that is not a list gives no parts at all.
    if (!entry.is_object()) {
      GameUtils::Error(
          base::Format("MonsterDataSet / ModelParts_JSON / {0}: a rule that is not an object", key));
      continue;
    }
    Json_ModelParts parts;
    // Each member's type is tested before it is read, so a wrong type leaves that member's default
    // instead of throwing.
    if (const auto it = entry.find("IsApplied"); it != entry.end() && it->is_boolean()) parts.IsApplied = *it;
    if (const auto it = entry.find("SetType"); it != entry.end() && it->is_number_integer())
      parts.SetType = it->get<int32_t>();
    if (const auto it = entry.find("Variable"); it != entry.end()) parts.Variable = Floats(*it);
    if (const auto it = entry.find("TargetIndex"); it != entry.end()) parts.TargetIndex = Ints(*it);
    if (const auto it = entry.find("OnOffType"); it != entry.end()) parts.OnOffType = Ints(*it);
    if (const auto it = entry.find("Effects"); it != entry.end() && it->is_array())
      for (const Json& effect : *it)
        if (effect.is_string()) parts.Effects.push_back(effect.get<std::string>());
    list.push_back(std::move(parts));
  }
  return list;
}

// Dereferences the row without a test, so callers must have checked it. The level acts only on the
// increases; the base values enter with a factor of 1.
void MonsterDataSet::FillStatuses(int32_t atLevel) {
  const ::halvane::MSP_Monster& row = *MSP_Monster;
  AddFamily(statusData, key, row.StatusTypes, "Status_Var0", row.Status_Var0.str(), "Status_Var1",
            row.Status_Var1.str(), 1.0f);
  AddFamily(statusData, key, row.StatusTypesInc, "StatusInc_Var0", row.StatusInc_Var0.str(), "StatusInc_Var1",
            row.StatusInc_Var1.str(), static_cast<float>(atLevel));
}

void MonsterDataSet::FillOwner() {
  statusData.statusOwnerType = CoreStats::ConvertMonsterTypeToStatusOwnerType(MonsterGrade);
  statusData.statusElemetalType = elemental;
}

void MonsterDataSet::SetStatusData(int32_t difficultyType, const StageDataSet& stageDataSet) {
  if (!MSP_Monster) return;
  // The level is scaled before the fill because the increases are multiplied by it: level 20 at
  // rate 1.5 fills as level 30. The result is stored back, so a second call would scale it again.
  // Without a rate the level stays as it was.
  if (const std::optional<float> rate =
          RateAt(key, "level rate", stageDataSet.autoBalanceMobLvRate_New, difficultyType))
    level = ScaledLevel(*rate, level);
  FillStatuses(level);
  // Multiplies the experience set by the constructor, so 100 at a rate of 1.25 becomes 125;
  // without a rate it is left alone.
  if (const std::optional<float> rate =
          RateAt(key, "EXP rate", stageDataSet.autoBalanceMobEXPRate, difficultyType))
    dropData.getEXP *= *rate;
  FillOwner();
}

// Uses no difficulty rates, so level and experience stay as the constructor set them.
void MonsterDataSet::SetStatusData() {
  if (!MSP_Monster) return;
  FillStatuses(level);
  FillOwner();
}

}  // namespace halvane
