/*
 * Turns a costume row into hero stat lines in three passes over its per-grade JSON columns: base
 * values, per-level growth and growth per ten levels. GradeEntry picks the grade's list out of a
 * column, At reads one number from it, and the collect lambda pairs the numbers with the row's
 * stat names by position. The helpers log a problem and return none, which CostumeStatLines turns
 * into an exception. Additions are gathered first and expanded by AppendHeroStatLines only after
 * all passes have succeeded.
 */
#include "data/balance/HeroCostumeStats.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "base/NumberFormat.h"
#include "common/GameUtilsLog.h"

namespace halvane {

namespace {

// The grade's entry of a per-grade JSON column: a list of lists of numbers written as text.
// None, with an error line, when the column does not parse or has no entry for the grade.
using GradeValues = std::vector<nlohmann::json>;
// For the column [[1,2],[3,4]], grade 1 gives [3,4], while grade 2 or -1 logs an error and gives
// none.
std::optional<GradeValues> GradeEntry(const base::Text& column, int32_t grade, std::string_view what) {
  try {
    const nlohmann::json table = nlohmann::json::parse(column.str());
    // The range tests must precede the indexing, since nlohmann's const operator[] does not check
    // bounds.
    if (!table.is_array() || grade < 0 || static_cast<size_t>(grade) >= table.size() ||
        !table[static_cast<size_t>(grade)].is_array()) {
      GameUtils::Error("GetLocalHeroStatus / " + std::string(what) + " has no entry for grade " +
                       std::to_string(grade));
      return std::nullopt;
    }
    return table[static_cast<size_t>(grade)].get<GradeValues>();
  } catch (const std::exception& e) {
    GameUtils::Error("GetLocalHeroStatus / " + std::string(what) + " is not JSON: " + e.what());
    return std::nullopt;
  }
}

// The number at position i of a parallel list, read only for the stats the catalogue knows (text
// or a plain JSON number); none, with an error line, when the list is short or it is no number.
std::optional<float> At(const GradeValues& values, size_t i, std::string_view what) {
  // Only a short list is an error; surplus values behind the last stat are never looked at.
  if (i >= values.size()) {
    GameUtils::Error("GetLocalHeroStatus / " + std::string(what) + " is shorter than its stat list");
    return std::nullopt;
  }
  const nlohmann::json& value = values[i];
  std::optional<float> number;
  // Text such as "1.5" and a bare 1.5 are both accepted; null, booleans and nested values leave
  // number empty and are logged below.
  if (value.is_string()) {
    number = base::ParseFloat(value.get<std::string>());
  } else if (value.is_number()) {
    number = value.get<float>();
  }
  if (!number) {
    GameUtils::Error("GetLocalHeroStatus / " + std::string(what) +
                     " holds a value that is no number: " + value.dump());
  }
  return number;
}

}  // namespace

void AppendHeroStatLines(std::vector<HeroStatLine>& lines, const std::string& statusKey,
                         const MSP_Status_Type& statusType, float a, float b) {
  const auto& useVar = base::Items(statusType.UseVar);
  // A single position gives the bare key and a, whichever position it names. For key S and values
  // (2, 3), positions {0, 1} give S_0 = 2 and S_1 = 3, and an empty list gives no line.
  if (useVar.size() == 1) {
    lines.push_back({statusKey, a});
    return;
  }
  for (const int32_t n : useVar) {
    if (n != 0 && n != 1) {
      GameUtils::Error("SetHeroStatus / " + statusKey +
                       " uses a value position a hero stat does not have: " + std::to_string(n));
      continue;
    }
    lines.push_back({statusKey + "_" + std::to_string(n), n == 0 ? a : b});
  }
}

std::vector<HeroStatLine> CostumeStatLines(const MSP_Costume& costume,
                                           const SchemaDictionary<MSP_Status_Type>& statusTypes,
                                           int32_t level, int32_t grade) {
  struct Add {
    std::string key;
    RecordPtr<MSP_Status_Type> type;
    float a, b;
  };
  std::vector<Add> adds;
  auto collect = [&](const base::List<base::Text>& keys, const GradeValues& var0, const GradeValues& var1,
                     auto&& scale, std::string_view what) {
    const auto& list = base::Items(keys);
    for (size_t i = 0; i < list.size(); ++i) {
      const auto type = statusTypes.find(list[i].str());
      // Skipped before its values are read, so a bad value beside an unknown stat does no harm.
      // The index still advances, which keeps later stats aligned with their values.
      if (type == statusTypes.end() || !type->second) continue;
      const std::optional<float> a = At(var0, i, what);
      const std::optional<float> b = At(var1, i, what);
      if (!a || !b) return false;
      const std::optional<std::pair<float, float>> scaled = scale(i, *a, *b);
      if (!scaled) return false;
      adds.push_back({list[i].str(), type->second, scaled->first, scaled->second});
    }
    return true;
  };

  // Both columns are read before the test, so each one that fails gets its error line.
  const auto base0 = GradeEntry(costume.Status_Var0, grade, "Status_Var0");
  const auto base1 = GradeEntry(costume.Status_Var1, grade, "Status_Var1");
  if (!base0 || !base1)
    throw std::invalid_argument("the base stats of " + costume.Key.str() + " do not read");
  const auto plain = [](size_t, float a, float b) { return std::optional<std::pair<float, float>>({a, b}); };
  if (!collect(costume.StatusTypes, *base0, *base1, plain, "Status_Var")) {
    throw std::invalid_argument("the base stats of " + costume.Key.str() + " do not read");
  }

  // Whole tens of levels past the first: levels 1 to 10 give 0, 11 gives 1.
  const auto t = static_cast<float>((level - 1) / 10);
  const auto inc0 = GradeEntry(costume.StatusInc_Var0, grade, "StatusInc_Var0");
  const auto inc1 = GradeEntry(costume.StatusInc_Var1, grade, "StatusInc_Var1");
  const auto rate = GradeEntry(costume.StatusTypes10_BonusRate, grade, "StatusTypes10_BonusRate");
  if (!inc0 || !inc1 || !rate) throw std::invalid_argument("the per-level stats of " + costume.Key.str());
  const auto perLevel = [&](size_t i, float a, float b) -> std::optional<std::pair<float, float>> {
    const std::optional<float> m = At(*rate, i, "StatusTypes10_BonusRate");
    if (!m) return std::nullopt;
    // The rate is taken by position in StatusTypesInc, the list this pass walks. At level 25, t is
    // 2; with a rate of 0.1 the bonus is 1.2, and a value of 2 becomes 2 * 25 * 1.2 = 60.
    const float bonus = *m * t + 1;
    return std::pair<float, float>{(a * static_cast<float>(level)) * bonus,
                                   (b * static_cast<float>(level)) * bonus};
  };
  if (!collect(costume.StatusTypesInc, *inc0, *inc1, perLevel, "StatusInc_Var")) {
    throw std::invalid_argument("the per-level stats of " + costume.Key.str());
  }

  const auto ten0 = GradeEntry(costume.StatusTypes10_Var0, grade, "StatusTypes10_Var0");
  const auto ten1 = GradeEntry(costume.StatusTypes10_Var1, grade, "StatusTypes10_Var1");
  if (!ten0 || !ten1) throw std::invalid_argument("the tenth-level stats of " + costume.Key.str());
  const auto tenth = [&](size_t, float a, float b) {
    // At levels 1 to 10, t is 0, so these stats still produce lines, with value 0.
    return std::optional<std::pair<float, float>>({a * t, b * t});
  };
  if (!collect(costume.StatusTypes10, *ten0, *ten1, tenth, "StatusTypes10_Var")) {
    throw std::invalid_argument("the tenth-level stats of " + costume.Key.str());
  }

  std::vector<HeroStatLine> lines;
  // Keeps the order of the passes. A stat named in several passes gets a separate line from each,
  // as nothing here sums them.
  for (const Add& add : adds) AppendHeroStatLines(lines, add.key, *add.type, add.a, add.b);
  return lines;
}

}  // namespace halvane
