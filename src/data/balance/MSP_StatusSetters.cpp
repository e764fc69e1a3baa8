// The stat container's writes by name and its builders from balance rows.
#include <array>

#include "base/NumberFormat.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/MSP_Status.h"

namespace halvane {

namespace {

// Null covers three cases that callers don't tell apart: no balance rows are current, the key is
// not in the catalogue, or the entry itself holds no record.
RecordPtr<MSP_Status_Type> CatalogueRowOf(std::string_view key) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  auto& catalogue = rows->Rows<MSP_Status_Type>();
  auto it = catalogue.find(std::string(key));
  return it == catalogue.end() ? nullptr : it->second;
}

}  // namespace

// Joins key and number with an underscore, so "Status_Type_Weapon_ATK" with 1 gives
// "Status_Type_Weapon_ATK_1". The index is not range-checked here.
std::string MSP_Status::IndexedKey(std::string_view key, int32_t index) {
  std::string indexed(key);
  indexed.push_back('_');
  indexed.append(std::to_string(index));
  return indexed;
}

// Rolls each of the four values inside its own min/max range, then scales all four by the same
// factor. A gradeBonus of 0.2 turns a roll of 10 into 12, and 0 leaves the rolls as they are. A
// key outside the catalogue writes nothing and uses up no random draws.
void MSP_Status::SetItemStatus(std::string_view key, float var0_min, float var0_max, float var1_min,
                               float var1_max, float var2_min, float var2_max, float var3_min, float var3_max,
                               float gradeBonus) {
  if (!CatalogueRowOf(key)) return;
  const float f = gradeBonus + 1;
  auto& random = GameUtils::EngineRandom();
  // The draws are separate statements because C++ leaves the evaluation order of function
  // arguments open. Inside the SetStatus call, the same random sequence could land on different
  // values.
  const float r0 = random.Range(var0_min, var0_max);
  const float r1 = random.Range(var1_min, var1_max);
  const float r2 = random.Range(var2_min, var2_max);
  const float r3 = random.Range(var3_min, var3_max);
  SetStatus(key, f * r0, f * r1, f * r2, f * r3);
}

// Text form of the roll above. False means only that a text failed to parse. A key outside the
// catalogue, or a stat whose field type is not "float", is skipped and still returns true.
bool MSP_Status::SetItemStatus(std::string_view key, std::string_view var0_min, std::string_view var0_max,
                               std::string_view var1_min, std::string_view var1_max,
                               std::string_view var2_min, std::string_view var2_max,
                               std::string_view var3_min, std::string_view var3_max, float gradeBonus) {
  const RecordPtr<MSP_Status_Type> row = CatalogueRowOf(key);
  if (!row || row->StatusFildType != "float") return true;
  const std::array<std::string_view, 8> texts = {var0_min, var0_max, var1_min, var1_max,
                                                 var2_min, var2_max, var3_min, var3_max};
  // All eight texts are parsed before anything is rolled, so one bad text leaves the stats and the
  // random sequence untouched.
  std::array<float, 8> values{};
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::optional<float> value = base::ParseFloat(texts[i]);
    if (!value) {
      GameUtils::Error("MSP_Status / SetItemStatus / not a number: \"" + std::string(texts[i]) + "\" for " +
                       std::string(key));
      return false;
    }
    values[i] = *value;
  }
  SetItemStatus(key, values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7],
                gradeBonus);
  return true;
}

// Rolls the prefix's Status0 stat with a grade bonus of 0, so the ranges apply unscaled. True
// means the prefix row was found, even if its stat key is not in the catalogue and nothing was
// written.
bool MSP_Status::SetItemPrefixStatus(std::string_view prefixKey) {
  IBalanceRows* rows = CurrentBalanceRows();
  RecordPtr<MSP_Item_Prefix> prefix;
  if (rows) {
    auto& prefixes = rows->Rows<MSP_Item_Prefix>();
    auto it = prefixes.find(std::string(prefixKey));
    if (it != prefixes.end()) prefix = it->second;
  }
  if (!prefix) {
    GameUtils::ReportKeyNotFound(prefixKey);
    return false;
  }
  SetItemStatus(prefix->Status0_Type.str(), prefix->Status0_Var0_Min, prefix->Status0_Var0_Max,
                prefix->Status0_Var1_Min, prefix->Status0_Var1_Max, prefix->Status0_Var2_Min,
                prefix->Status0_Var2_Max, prefix->Status0_Var3_Min, prefix->Status0_Var3_Max, 0);
  return true;
}

// Rebuilds the flag set from scratch. On failure the old flags are already gone and those set
// before the bad key remain.
bool MSP_Status::SetItemReinforceAffected(const std::vector<std::string>& affectedKeys) {
  statusReinforceAffected.clear();
  auto flag = [&](uint16_t index, const std::string& key) {
    // Listing a stat together with one of its own halves fails here: "K" already flags "K_0", so a
    // later "K_0" counts as a duplicate.
    if (statusReinforceAffected.count(index) != 0) {
      GameUtils::Error("MSP_Status / SetItemReinforceAffected / stat flagged twice: " + key);
      return false;
    }
    statusReinforceAffected.emplace(index, true);
    return true;
  };
  for (const std::string& key : affectedKeys) {
    const std::optional<uint16_t> index = TryConvertStringKeyToIndex(key);
    if (!index) {
      GameUtils::Error("MSP_Status / SetItemReinforceAffected / unknown stat key: " + key);
      return false;
    }
    if (!flag(*index, key)) return false;
    // Four suffixes, as many as SetStatus has input values.
    for (int32_t j = 0; j < 4; ++j) {
      const std::string half = IndexedKey(key, j);
      const std::optional<uint16_t> at = TryConvertStringKeyToIndex(half);
      // A suffixed key that doesn't exist is normal and skipped, whereas the plain key must exist.
      if (at && !flag(*at, half)) return false;
    }
  }
  return true;
}

// Adds to the stored values instead of replacing them. UseVar decides the keys: a single entry
// puts var[0] under the plain key, while {0, 1} with var {5, 8} adds 5 to "_0" and 8 to "_1". An
// empty UseVar adds nothing and succeeds.
bool MSP_Status::SetTransformationStatus(std::string_view key, const std::vector<float>& var) {
  const RecordPtr<MSP_Status_Type> row = CatalogueRowOf(key);
  if (!row || !row->UseVar) return true;
  const std::vector<int32_t>& uses = *row->UseVar;
  // Additions are collected first and applied only once every key and value has checked out, so a
  // failure changes no stat.
  std::vector<std::pair<uint16_t, float>> adds;
  if (uses.size() == 1) {
    if (var.empty()) {
      GameUtils::Error("MSP_Status / SetTransformationStatus / no value for " + std::string(key));
      return false;
    }
    const std::optional<uint16_t> index = TryConvertStringKeyToIndex(key);
    if (!index) {
      GameUtils::Error("MSP_Status / SetTransformationStatus / unknown stat key: " + std::string(key));
      return false;
    }
    adds.emplace_back(*index, var[0]);
  } else {
    for (int32_t u : uses) {
      if (u < 0 || static_cast<size_t>(u) >= var.size()) {
        GameUtils::Error("MSP_Status / SetTransformationStatus / no value " + std::to_string(u) + " for " +
                         std::string(key));
        return false;
      }
      const std::string half = IndexedKey(key, u);
      const std::optional<uint16_t> index = TryConvertStringKeyToIndex(half);
      if (!index) {
        GameUtils::Error("MSP_Status / SetTransformationStatus / unknown stat key: " + half);
        return false;
      }
      adds.emplace_back(*index, var[static_cast<size_t>(u)]);
    }
  }
  StatusMap& values = MutableValues();
  // An index that occurs twice is summed, since the second pass finds the entry made by the first.
  for (const auto& [index, value] : adds) {
    auto it = values.find(index);
    if (it == values.end()) {
      values.emplace(index, value);
    } else {
      it.value() += value;
    }
  }
  return true;
}

void MSP_Status::SetHeroStatus_Transformation(std::string_view /*costumeKey*/) { ClearStatusValue(); }

void MSP_Status::SetHeroStatus_Pl() { ClearStatusValue(); }

void MSP_Status::InventorySetItemAdditionalStatus(const MSP_ItemData* /*item*/) {}

std::vector<std::pair<float, float>> MSP_Status::InventoryGetItemAdditionalStatus_Preview(
    const MSP_ItemData* /*item*/, int32_t /*grade*/, std::string_view /*statusKey*/) {
  return {};
}

}  // namespace halvane
