/*
 * Turns a status into the text lines, improvement lines, power numbers and single figures that
 * screens show. Text and power work on value lists: Lists walks the stored indexes and groups
 * their values by catalogue row, and the row's own fields then say which positions to print,
 * compare or weigh. Item figures skip the lists and read named getters with the reinforce bonus.
 * Hero figures combine stored and plain reads in formulas of their own, apart from those taken
 * from CoreStats. No result is cached, so a changed status shows on the next call.
 */
#include "battle/stats/StatusPresentation.h"

#include <algorithm>
#include <cmath>

#include "base/Mathf.h"
#include "base/NumberFormat.h"
#include "battle/stats/CoreStats.h"
#include "battle/stats/StatusFuncList.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"

namespace halvane {

namespace {

// Matches by record address, not by key, so two lists pair up on a row just where both hold the
// same record object. The returned pointer goes stale once the outer list grows or loses an entry.
StatusValueList* Find(StatusValueLists& lists, const MSP_Status_Type* row) {
  for (auto& entry : lists) {
    if (entry.first.get() == row) return &entry;
  }
  return nullptr;
}

const StatusValueList* Find(const StatusValueLists& lists, const MSP_Status_Type* row) {
  for (const auto& entry : lists) {
    if (entry.first.get() == row) return &entry;
  }
  return nullptr;
}

// The ratio is applied before rounding: 0.25 with ratio 100 and one digit is formatted with "F1"
// as 25.0.
std::string Shown(const MSP_Status_Type& row, float value) {
  const float scaled = value * static_cast<float>(row.UIMultiplicationRatio);
  return base::ToString(scaled, "F" + std::to_string(row.RoundingDigit));
}

const std::vector<int32_t>& UsesOf(const MSP_Status_Type& row) { return base::Items(row.UseVar); }

// Positions come from row data, so they are checked here before indexing; a negative one counts as
// missing.
bool Holds(const std::vector<float>& values, int32_t position) {
  return position >= 0 && static_cast<size_t>(position) < values.size();
}

// The mean of the values at the UseVar positions, or none when the list lacks one.
std::optional<float> MeanOfUses(const MSP_Status_Type& row, const std::vector<float>& values) {
  const auto& uses = UsesOf(row);
  // Returning early for an empty UseVar also keeps the division below from dividing by zero.
  if (uses.empty()) return std::nullopt;
  float sum = 0;
  // A position named twice counts twice: values [10, 40] with UseVar [0, 0, 1] give 60 / 3 = 20.
  for (int32_t u : uses) {
    if (!Holds(values, u)) return std::nullopt;
    sum += values[static_cast<size_t>(u)];
  }
  return sum / static_cast<float>(uses.size());
}

// The value an improvement line compares: the mean (-1) or the k-th value.
std::optional<float> Compared(const MSP_Status_Type& row, const std::vector<float>& values) {
  if (row.CheckImprovedVar == -1) return MeanOfUses(row, values);
  // A negative code other than -1 fails this check and yields no value. The caller skips -2 before
  // it gets here.
  if (!Holds(values, row.CheckImprovedVar)) return std::nullopt;
  return values[static_cast<size_t>(row.CheckImprovedVar)];
}

void MissingValueLine(const MSP_Status_Type& row) {
  GameUtils::Error("MSP_Status / a stat row has fewer values than its UseVar names: " + row.Key.str());
}

float Plain(const MSP_Status& s, const char* key, float defVar = 0) { return s.PlainRead(key, defVar); }

// Takes the key without its half suffix and adds "_0" and "_1" itself, so passing a key that
// already ends in a half would look up the wrong name.
float Average(const MSP_Status& s, const std::string& key) {
  return (s.StoredValue(key + "_0") + s.StoredValue(key + "_1")) * 0.5f;
}

// Table reads with no other side and default 0.
float R(StatusGetter getter, const MSP_Status& s) { return getter(s, nullptr, 0); }

// Side 0 sums the low halves and side 1 the high halves, each scaled by its own rate. With
// Weapon_ATK_0 at 100 and rate 0.1, and Weapon_MinATK at 20 and rate 0.5, side 0 starts as 110 +
// 30 = 140. The integer second argument selects the keyed overloads, which reinforce a half by the
// bare key's flag.
float ItemATK(const MSP_Status& s, int32_t side) {
  float sum = GetStatus_Type_Weapon_ATK_Reinforced(s, side, 0) *
              (1 + R(GetStatus_Type_Weapon_ATK_Rate_Reinforced, s));
  sum += 0;
  // The one-value weapon bonuses belong to one side each, so the minimum never raises the high
  // figure nor the maximum the low one.
  if (side == 0) {
    sum += R(GetStatus_Type_Weapon_MinATK_Reinforced, s) *
           (1 + R(GetStatus_Type_Weapon_MinATK_Rate_Reinforced, s));
  } else {
    sum += R(GetStatus_Type_Weapon_MaxATK_Reinforced, s) *
           (1 + R(GetStatus_Type_Weapon_MaxATK_Rate_Reinforced, s));
  }
  sum += GetStatus_Type_ATK_Physical_Melee_Reinforced(s, side, 0) *
         (1 + R(GetStatus_Type_ATK_Physical_Melee_Rate_Reinforced, s));
  sum += GetStatus_Type_ATK_Physical_Range_Reinforced(s, side, 0) *
         (1 + R(GetStatus_Type_ATK_Physical_Range_Rate_Reinforced, s));
  sum +=
      GetStatus_Type_ATK_Magic_Reinforced(s, side, 0) * (1 + R(GetStatus_Type_ATK_Magic_Rate_Reinforced, s));
#define HALVANE_ITEM_ELEMENT_(E)                                     \
  sum += GetStatus_Type_ATK_Elemental_##E##_Reinforced(s, side, 0) * \
         (1 + R(GetStatus_Type_ATK_Elemental_##E##_Rate_Reinforced, s));
  // All is treated here as one more element with its own rate. It does not scale the others,
  // unlike in ElementUI.
  HALVANE_ITEM_ELEMENT_(Fire)
  HALVANE_ITEM_ELEMENT_(Water)
  HALVANE_ITEM_ELEMENT_(Land)
  HALVANE_ITEM_ELEMENT_(Wind)
  HALVANE_ITEM_ELEMENT_(Light)
  HALVANE_ITEM_ELEMENT_(Dark)
  HALVANE_ITEM_ELEMENT_(Spirit)
  HALVANE_ITEM_ELEMENT_(All)
#undef HALVANE_ITEM_ELEMENT_
  sum = GetStatus_Type_ATK_IgnoreDEF_Reinforced(s, side, 0) + sum;
  sum += GetStatus_Type_ATK_Critical_Reinforced(s, side, 0) *
         (1 + R(GetStatus_Type_ATK_Critical_Rate_Reinforced, s));
  return sum;
}

// The screen's attack of a kind before the normal and skill layers; W at 0.7.
float KindATK(const MSP_Status& s, const char* pair, const char* rate) {
  // With a weapon average of 50, a kind average of 15 and a rate of 0.2, the result is (35 + 15) x
  // 1.2 = 60.
  const float w = GetAverageStatus_WeaponATK(s);
  return (w * 0.7f + Average(s, pair)) * (Plain(s, rate) + 1 + 0) + 0;
}

// The flat bonus is added after the rate and is not scaled by it. A value of 100 with bonus 5 and
// no bonus rate gives 5 + 110 = 115.
float NormalUI(const MSP_Status& s, float value) {
  return Plain(s, "Status_Type_NormalAttack_Bonus") +
         value * (Plain(s, "Status_Type_NormalAttack_Bonus_Rate") + 1.1f);
}

// Two layers: the skill's own flat attack and rate apply first, then the bonus rate scales that
// whole result, and the flat bonus comes last. Value 100, skillATK 10, skillATK_Rate 0.5, bonus
// rate 0.25 and bonus 5 give 5 + (10 + 150) x 1.25 = 205.
float SkillUI(const MSP_Status& s, float value) {
  return Plain(s, "Status_Type_SkillAttack_Bonus") +
         (s.skillATK + value * (s.skillATK_Rate + 1)) * (Plain(s, "Status_Type_SkillAttack_Bonus_Rate") + 1);
}

// The All average is added unscaled, while the All rate joins the element's own rate. An All
// average of 10, a Fire average of 20 and rates of 0.2 and 0.3 give 10 + 20 x 1.5 = 40.
float ElementUI(const MSP_Status& s, const char* element) {
  const std::string e = element;
  return Average(s, "Status_Type_ATK_Elemental_All") +
         Average(s, "Status_Type_ATK_Elemental_" + e) *
             (s.PlainRead("Status_Type_ATK_Elemental_" + e + "_Rate", 0) + 1 +
              Plain(s, "Status_Type_ATK_Elemental_All_Rate"));
}

// Shared walk behind both public list functions. With dropUnknown false the stored value is kept
// and neither the getter table nor read is used; with it true each value comes from read applied
// to the index's getter.
template <class Read>
StatusValueLists Lists(const MSP_Status& status, Read&& read, bool dropUnknown) {
  StatusValueLists lists;
  for (const auto& [index, value] : status.Values()) {
    const RecordPtr<MSP_Status_Type> row = MSP_Status::GetGDEByIndex(index);
    // Derived-stat indexes have no catalogue row and are left out here, before any getter lookup.
    if (!row) continue;
    StatusValueList* entry = Find(lists, row.get());
    if (!entry) {
      lists.emplace_back(row, std::vector<float>{});
      // Taken after the append because growing the vector may move its entries.
      entry = &lists.back();
    }
    if (!dropUnknown) {
      entry->second.push_back(value);
      continue;
    }
    if (StatusGetter getter = StatusFuncList::Get(index)) {
      entry->second.push_back(read(getter, status));
      continue;
    }
    const std::string& key = MSP_Status::ConvertIndexToStringKey(index);
    if (AppSwitch::IsLog()) {
      GameUtils::Error("Key Not Found, Status Key : " + key);
      // Removes the whole row, including values already read from its earlier indexes. The entry
      // pointer is turned into a position first and must not be used after the erase.
      lists.erase(lists.begin() + (entry - lists.data()));
    } else {
      GameUtils::Error("[TODO Send To Web]Key Not Found, Status Key : " + key);
    }
  }
  return lists;
}

}  // namespace

StatusValueLists GetAllAvailableStatusDictionary(const MSP_Status& status) {
  return Lists(
      status, [](StatusGetter getter, const MSP_Status& s) { return getter(s, nullptr, 0); }, true);
}

// The lambda only fills the template parameter: with dropUnknown false it is never called, so its
// 0 never reaches a list.
StatusValueLists GetAllStatus_WithoutReinforce(const MSP_Status& status) {
  return Lists(
      status, [](StatusGetter, const MSP_Status&) { return 0.0f; }, false);
}

// Takes its list by value, so a caller's lists, such as afterStat in the comparison, keep their
// own order.
StatusValueLists InDisplayOrder(StatusValueLists lists) {
  std::stable_sort(lists.begin(), lists.end(),
                   [](const auto& a, const auto& b) { return a.first->Index_UI < b.first->Index_UI; });
  return lists;
}

std::vector<std::string> GetAllLocalizedStatus(const MSP_Status& status) {
  std::vector<std::string> lines;
  for (const auto& [row, values] : InDisplayOrder(GetAllAvailableStatusDictionary(status))) {
    std::vector<TextValue> args;
    bool complete = true;
    // An empty UseVar leaves the row complete, and its text is formatted with no arguments.
    // GetAllLocalizedStatus_withKey instead logs such a row and skips it.
    for (int32_t u : UsesOf(*row)) {
      if (!Holds(values, u)) {
        complete = false;
        break;
      }
      args.emplace_back(Shown(*row, values[static_cast<size_t>(u)]));
    }
    if (!complete) {
      MissingValueLine(*row);
      continue;
    }
    lines.push_back(GameUtils::I2Format(row->SimpleText_Key.str(), TextArgs(args)));
  }
  return lines;
}

std::vector<std::pair<std::string, std::string>> GetAllLocalizedStatus_withKey(const MSP_Status& status) {
  std::vector<std::pair<std::string, std::string>> lines;
  for (const auto& [row, values] : InDisplayOrder(GetAllAvailableStatusDictionary(status))) {
    const auto& uses = UsesOf(*row);
    if (uses.empty() || !Holds(values, uses.front())) {
      MissingValueLine(*row);
      continue;
    }
    const TextValue arg(Shown(*row, values[static_cast<size_t>(uses.front())]));
    lines.emplace_back(GameUtils::I2Format(row->SimpleText_Key.str(), TextArgs(&arg, 1)), row->Key.str());
  }
  return lines;
}

std::vector<std::string> GetAllLocalizedStatus_Compare(const StatusValueLists& beforeStatus,
                                                       const StatusValueLists& afterStat) {
  std::vector<std::string> lines;
  // Walks the new lists, so a row found only in beforeStatus gives no line.
  for (const auto& [row, after] : InDisplayOrder(afterStat)) {
    if (row->CheckImprovedVar == -2) continue;
    const std::optional<float> a = Compared(*row, after);
    if (!a) {
      MissingValueLine(*row);
      continue;
    }
    float shown = *a;
    if (const StatusValueList* before = Find(beforeStatus, row.get())) {
      const std::optional<float> b = Compared(*row, before->second);
      if (!b) {
        MissingValueLine(*row);
        continue;
      }
      // The threshold is in unscaled units, before UIMultiplicationRatio. With one rounding digit
      // it is about 0.1: a change from 10 to 10.05 gives no line, and one from 10 to 10.5 shows a
      // rise of 0.5.
      const float threshold = std::pow(0.1f, static_cast<float>(row->RoundingDigit));
      // Falls and unchanged values end here too, and so does a NaN, since its comparison is false.
      if (!(*a >= *b + threshold)) continue;
      shown = *a - *b;
    }
    const TextValue arg(Shown(*row, shown));
    lines.push_back(GameUtils::I2Format(row->CheckImprovedText_Key.str(), TextArgs(&arg, 1)));
  }
  return lines;
}

float GetHeroPower(const MSP_Status& status, int32_t powerType) {
  float power = 0;
  for (const auto& [row, values] : GetAllAvailableStatusDictionary(status)) {
    const auto& types = base::Items(row->PowerType);
    // The position found here also selects the weight, so PowerType and PowerTransform must stay
    // in step. With types [1, 3], weights [0.5, 2] and values [10, 20], kind 3 adds 15 x 2 = 30.
    // If a kind is listed twice, its first position counts.
    const auto at = std::find(types.begin(), types.end(), powerType);
    if (at == types.end() || values.empty()) continue;
    const auto position = static_cast<size_t>(at - types.begin());
    const auto& weights = base::Items(row->PowerTransform);
    if (position >= weights.size()) {
      GameUtils::Error("MSP_Status / PowerTransform has no weight for a PowerType entry: " + row->Key.str());
      continue;
    }
    float sum = 0;
    for (float v : values) sum += v;
    power += sum / static_cast<float>(values.size()) * weights[position];
  }
  return power;
}

// The item is not read, so an item's power is the same sum as a hero's over the given status.
float GetItemPower_Reinforced(const MSP_Status& status, int32_t powerType, const MSP_ItemData* /*item*/) {
  return GetHeroPower(status, powerType);
}
float GetItemPower_ATK_Reinforced(const MSP_Status& status, const MSP_ItemData* item) {
  return GetItemPower_Reinforced(status, 1, item);
}
float GetItemPower_DEF_Reinforced(const MSP_Status& status, const MSP_ItemData* item) {
  return GetItemPower_Reinforced(status, 2, item);
}
float GetItemPower_HP_Reinforced(const MSP_Status& status, const MSP_ItemData* item) {
  return GetItemPower_Reinforced(status, 3, item);
}

float GetItemATKMin_Reinforced(const MSP_Status& status) { return ItemATK(status, 0); }
float GetItemATKMax_Reinforced(const MSP_Status& status) { return ItemATK(status, 1); }

// HP 100, melee 20 at rate 0.5, range 10 and magic 5 without rates give 100 + 30 + 10 + 5 = 145.
float GetItemDEF_Reinforced(const MSP_Status& s) {
  const float hp = R(GetStatus_Type_HP_Reinforced, s);
  return hp +
         (R(GetStatus_Type_DEF_Physical_Melee_Reinforced, s) *
              (1 + R(GetStatus_Type_DEF_Physical_Melee_Rate_Reinforced, s)) +
          0 +
          R(GetStatus_Type_DEF_Physical_Range_Reinforced, s) *
              (1 + R(GetStatus_Type_DEF_Physical_Range_Rate_Reinforced, s)) +
          R(GetStatus_Type_DEF_Magic_Reinforced, s) * (1 + R(GetStatus_Type_DEF_Magic_Rate_Reinforced, s)));
}

float GetItemHP_Reinforced(const MSP_Status& s) { return R(GetStatus_Type_HP_Reinforced, s) + 0; }

// A higher rate gives a lower figure: 0.2 yields 0.8, and a rate above 1 goes negative, as there
// is no clamp.
float GetItemAttackSpeedRate_Reinforced(const MSP_Status& s) {
  return 1 - R(GetStatus_Type_AttackSpeed_Rate_Reinforced, s);
}

// The name is both the function suffix and the key text, so an entry in the list must be spelled
// exactly like its stat key without the half suffix.
#define HALVANE_STATUS_AVERAGE_DEF_(name) \
  float GetAverageStatus_##name(const MSP_Status& status) { return Average(status, "Status_Type_" #name); }
HALVANE_STATUS_AVERAGES(HALVANE_STATUS_AVERAGE_DEF_)
#undef HALVANE_STATUS_AVERAGE_DEF_

float GetAverageStatus_WeaponATK(const MSP_Status& s) {
  // Half of four values is the mean of the low and high totals: (10 + 20) and (30 + 40) give 100 x
  // 0.5 = 50.
  return (s.StoredValue("Status_Type_Weapon_MinATK") + s.StoredValue("Status_Type_Weapon_ATK_0") +
          s.StoredValue("Status_Type_Weapon_MaxATK") + s.StoredValue("Status_Type_Weapon_ATK_1")) *
         0.5f;
}

// ---- screen values ----

float GetUIStatus_FinalHP(const MSP_Status& s) { return CoreStats::GetFinalHP(s, nullptr, 0); }
// The general physical defence is added before the melee rate, so it is scaled as well: (10 + 20)
// x 1.5 = 45.
float GetUIStatus_FinalPhysicalMeleeDEF(const MSP_Status& s) {
  return (Plain(s, "Status_Type_DEF_Physical") + Plain(s, "Status_Type_DEF_Physical_Melee")) *
         (Plain(s, "Status_Type_DEF_Physical_Melee_Rate") + 1);
}
float GetUIStatus_FinalPhysicalRangeDEF(const MSP_Status& s) {
  return (Plain(s, "Status_Type_DEF_Physical") + Plain(s, "Status_Type_DEF_Physical_Range")) *
         (Plain(s, "Status_Type_DEF_Physical_Range_Rate") + 1);
}
float GetUIStatus_FinalMagicDEF(const MSP_Status& s) {
  return Plain(s, "Status_Type_DEF_Magic") * (Plain(s, "Status_Type_DEF_Magic_Rate") + 1);
}
float GetUIStatus_FinalEvade(const MSP_Status& s) { return Plain(s, "Status_Type_Evade"); }
float GetUIStatus_FinalPhysicalMeleeATK(const MSP_Status& s) {
  return KindATK(s, "Status_Type_ATK_Physical_Melee", "Status_Type_ATK_Physical_Melee_Rate");
}
float GetUIStatus_FinalPhysicalRangeATK(const MSP_Status& s) {
  return KindATK(s, "Status_Type_ATK_Physical_Range", "Status_Type_ATK_Physical_Range_Rate");
}
float GetUIStatus_FinalMagicATK(const MSP_Status& s) {
  return KindATK(s, "Status_Type_ATK_Magic", "Status_Type_ATK_Magic_Rate");
}
float GetUIStatus_FinalNormalMeleeATK(const MSP_Status& s) {
  return NormalUI(s, GetUIStatus_FinalPhysicalMeleeATK(s));
}
float GetUIStatus_FinalNormalRangeATK(const MSP_Status& s) {
  return NormalUI(s, GetUIStatus_FinalPhysicalRangeATK(s));
}
float GetUIStatus_FinalNormalMagicATK(const MSP_Status& s) {
  return NormalUI(s, GetUIStatus_FinalMagicATK(s));
}
float GetUIStatus_FinalSkillMeleeATK(const MSP_Status& s) {
  return SkillUI(s, GetUIStatus_FinalPhysicalMeleeATK(s));
}
float GetUIStatus_FinalSkillRangeATK(const MSP_Status& s) {
  return SkillUI(s, GetUIStatus_FinalPhysicalRangeATK(s));
}
float GetUIStatus_FinalSkillMagicATK(const MSP_Status& s) { return SkillUI(s, GetUIStatus_FinalMagicATK(s)); }
float GetUIStatus_FinalFireATK(const MSP_Status& s) { return ElementUI(s, "Fire"); }
float GetUIStatus_FinalWaterATK(const MSP_Status& s) { return ElementUI(s, "Water"); }
float GetUIStatus_FinalLandATK(const MSP_Status& s) { return ElementUI(s, "Land"); }
float GetUIStatus_FinalWindATK(const MSP_Status& s) { return ElementUI(s, "Wind"); }
float GetUIStatus_FinalLightATK(const MSP_Status& s) { return ElementUI(s, "Light"); }
float GetUIStatus_FinalDarkATK(const MSP_Status& s) { return ElementUI(s, "Dark"); }
float GetUIStatus_FinalSpiritATK(const MSP_Status& s) { return ElementUI(s, "Spirit"); }
// Passes a default of 1, where the other plain reads here pass 0.
float GetUIStatus_FinalHit(const MSP_Status& s) { return Plain(s, "Status_Type_Hit", 1); }
float GetUIStatus_FinalCriticalChance(const MSP_Status& s) { return Plain(s, "Status_Type_CriticalChance"); }
float GetUIStatus_FinalCriticalATK(const MSP_Status& s) {
  return GetAverageStatus_ATK_Critical(s) * (Plain(s, "Status_Type_ATK_Critical_Rate") + 1);
}
float GetUIStatus_FinalATKIgnoreDEF(const MSP_Status& s) { return GetAverageStatus_ATK_IgnoreDEF(s); }
float GetUIStatus_Final_ATK_Base(const MSP_Status& s) { return GetShowStatus_FinalATK_Avr(s); }
float GetUIStatus_Final_DEF_Base(const MSP_Status& s) { return GetShowStatus_FinalDEF(s); }

// Builds on the normal-attack figures; the skill figures are not part of this total.
float GetUIStatus_FinalATK(const MSP_Status& s) {
  float sum = GetUIStatus_FinalNormalMeleeATK(s) + GetUIStatus_FinalNormalRangeATK(s) +
              GetUIStatus_FinalNormalMagicATK(s) + GetAverageStatus_ATK_IgnoreDEF(s);
  for (const char* e : {"Fire", "Water", "Land", "Wind", "Light", "Dark", "Spirit"}) sum += ElementUI(s, e);
  return sum + GetUIStatus_FinalCriticalATK(s);
}

float GetUIStatus_FinalDEF(const MSP_Status& s) {
  return GetUIStatus_FinalPhysicalMeleeDEF(s) + GetUIStatus_FinalPhysicalRangeDEF(s) +
         GetUIStatus_FinalMagicDEF(s);
}

// The list expands to one comparison per name. A new entry gets its declaration and its case from
// the list, but its GetUIStatus_ function must be written by hand. FinalATK and FinalDEF are not
// entries, so those names return 0.
float GetFinalStatus_ForUI(const MSP_Status& status, std::string_view key) {
#define HALVANE_STATUS_UI_CASE_(name) \
  if (key == #name) return GetUIStatus_##name(status);
  HALVANE_STATUS_UI_VALUES(HALVANE_STATUS_UI_CASE_)
#undef HALVANE_STATUS_UI_CASE_
  return 0;
}

float GetShowStatus_FinalATK(const MSP_Status& status, float meleeRate, float rangeRate, float magicRate,
                             bool isMin) {
  // Each kind is rounded up before it is added: 10.2 and 5.1 give 11 + 6 = 17, not 16. A kind with
  // a rate of 0 or less is not computed at all.
  int32_t sum = 0;
  if (meleeRate > 0) {
    sum += base::CeilToInt(CoreStats::GetFinalNormalMeleeATK_MinMax(status, nullptr, isMin, 0) * meleeRate);
  }
  if (rangeRate > 0) {
    sum += base::CeilToInt(CoreStats::GetFinalNormalRangeATK_MinMax(status, nullptr, isMin, 0) * rangeRate);
  }
  if (magicRate > 0) {
    sum += base::CeilToInt(CoreStats::GetFinalNormalMagicATK_MinMax(status, nullptr, isMin, 0) * magicRate);
  }
  return static_cast<float>(sum);
}

// Each side is already a whole number, so the mean can end in .5: 10 and 13 give 11.5.
float GetShowStatus_FinalATK_Avr(const MSP_Status& s) {
  return (GetShowStatus_FinalATK(s, s.meleeATK_Rate, s.rangeATK_Rate, s.magicATK_Rate, true) +
          GetShowStatus_FinalATK(s, s.meleeATK_Rate, s.rangeATK_Rate, s.magicATK_Rate, false)) *
         0.5f;
}

float GetShowStatus_FinalDEF(const MSP_Status& s) {
  const int32_t sum = base::CeilToInt(CoreStats::GetFinalPhysicalMeleeDEF(s, nullptr, 0)) +
                      base::CeilToInt(CoreStats::GetFinalPhysicalRangeDEF(s, nullptr, 0)) +
                      base::CeilToInt(CoreStats::GetFinalMagicDEF(s, nullptr, 0));
  // Dividing by 3.0 keeps the fraction that integer division would cut: 10 + 10 + 11 gives about
  // 10.33.
  return static_cast<float>(sum / 3.0);
}

}  // namespace halvane
