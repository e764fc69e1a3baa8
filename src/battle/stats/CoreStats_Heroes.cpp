// A hero's stats built on the device from its costume row, and the limits and costs of hero
// growth from the Hero_Base and Hero_EXP rows and the amounts the player holds.
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "battle/stats/CoreStats.h"
#include "battle/stats/StatusPresentation.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"
#include "data/balance/HeroCostumeStats.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

// A missing key and an entry that holds a null record both come back as null, so callers need one
// test. Nothing is logged here; each caller decides whether the lack is an error.
template <class T>
RecordPtr<T> Find(IBalanceRows& rows, const std::string& key) {
  const auto& table = rows.Rows<T>();
  const auto it = table.find(key);
  return it == table.end() ? nullptr : it->second;
}

// Value at the position of `grade` in Var_1, from Var_2.
std::optional<int32_t> ByGrade(const MSP_Hero_Base& row, int32_t grade) {
  // Var_1 and Var_2 run in parallel, matched by position. With grades {3, 4, 5} and values {100,
  // 120, 140}, grade 4 sits at position 1 and gives 120.
  const auto& grades = base::Items(row.Var_1);
  const auto& values = base::Items(row.Var_2);
  for (size_t i = 0; i < grades.size(); ++i) {
    if (grades[i] != grade) continue;
    // The first position that matches decides. If Var_2 is too short to reach it, the search stops
    // and ends in the same error as a grade that is not listed.
    if (i < values.size()) return values[i];
    break;
  }
  GameUtils::Error("Hero_Base row " + row.Key.str() + " lists no value for grade " + std::to_string(grade));
  return std::nullopt;
}

// The row of a level prices the step out of it: Hero_EXP_LV7 is what going from 7 to 8 costs. A
// null result means the table has no such level.
RecordPtr<MSP_Hero_EXP> LevelRow(IBalanceRows& rows, int32_t level) {
  return Find<MSP_Hero_EXP>(rows, "Hero_EXP_LV" + std::to_string(level));
}

}  // namespace

// ---- hero status ------------------------------------------------------------------------------

void CoreStats::SetHeroStatus(MSP_Status& status, const std::string& statusKey,
                              const MSP_Status_Type& statusType, float a, float b) {
  // The expansion into lines finishes before the first BuffStatus call, so an exception thrown by
  // it leaves the status as it was.
  std::vector<HeroStatLine> lines;
  AppendHeroStatLines(lines, statusKey, statusType, a, b);
  for (const HeroStatLine& line : lines) status.BuffStatus(line.key, line.value);
}

void CoreStats::AddCostumeStats(MSP_Status& p, const MSP_Costume& costume, int32_t level,
                                int32_t grade) const {
  // Every line is read before the first stat is added, so bad data adds nothing.
  const std::vector<HeroStatLine> lines =
      CostumeStatLines(costume, rows_->Rows<MSP_Status_Type>(), level, grade);
  // The stats gather in a scratch status and reach p in one assignment, so an exception part way
  // leaves p unchanged. That assignment replaces the values p held instead of adding to them,
  // which is why both callers pass a newly made status.
  MSP_Status built;
  for (const HeroStatLine& line : lines) built.BuffStatus(line.key, line.value);
  p.MutableValues() = built.Values();
}

CalculatedStatus CoreStats::GetLocalHeroStatus(const std::string& costumeKey, int32_t level,
                                               int32_t grade) const {
  CalculatedStatus result;
  const RecordPtr<MSP_Costume> costume = Find<MSP_Costume>(*rows_, costumeKey);
  if (!costume) {
    GameUtils::Error("GetLocalHeroStatus / no costume row " + costumeKey);
    return result;
  }
  auto p = std::make_shared<MSP_Status>();
  // Bad costume data surfaces as an exception, and the catch turns it into an error line. Because
  // p joins the result only after this block, a failure returns a status with no part added.
  try {
    AddCostumeStats(*p, *costume, level, grade);
  } catch (const std::exception& e) {
    GameUtils::Error(std::string("GetLocalHeroStatus / ") + e.what());
    return result;
  }
  result.AddStatus(std::move(p));
  result.ForceUpdate();
  return result;
}

CalculatedStatus CoreStats::GetLocalHeroStatus(const MSP_HeroData& heroData, int32_t level,
                                               int32_t grade) const {
  CalculatedStatus result;
  // The grade affects only the costume's stats. The equipped items below bring their own statuses
  // whatever grade is asked for.
  if (grade == -1) grade = heroData.Grade;
  const RecordPtr<MSP_Costume> costume = Find<MSP_Costume>(*rows_, heroData.Key.str());
  if (!costume) {
    GameUtils::Error("GetLocalHeroStatus / no costume row " + heroData.Key.str());
    return result;
  }
  auto p = std::make_shared<MSP_Status>();
  try {
    AddCostumeStats(*p, *costume, level, grade);
  } catch (const std::exception& e) {
    GameUtils::Error(std::string("GetLocalHeroStatus / ") + e.what());
    return result;
  }
  result.AddStatus(std::move(p));
  // Each pair is (inventory tab, slot in that tab). A slot of -1 means nothing is worn there and
  // is passed over without an error.
  const std::pair<int32_t, int32_t> equipped[] = {
      {1, heroData.EquippedItemIndex_Body},  {1, heroData.EquippedItemIndex_Boot},
      {1, heroData.EquippedItemIndex_Glove}, {1, heroData.EquippedItemIndex_Helmet},
      {1, heroData.EquippedItemIndex_Pants}, {0, heroData.EquippedItemIndex_Weapon},
  };
  const auto& tabs = inventory_->EquipmentItemData;
  for (const std::pair<int32_t, int32_t>& at : equipped) {
    const int32_t tab = at.first, slot = at.second;
    if (slot == -1) continue;
    RecordPtr<MSP_ItemData> item;
    // A missing tab, a missing slot and a null record all leave item null, so the one test below
    // covers the three cases.
    if (const auto slots = tabs.find(tab); slots != tabs.end()) {
      if (const auto it = slots->second.find(slot); it != slots->second.end()) item = it->second;
    }
    if (!item) {
      // The hero keeps its other stats; the server's next answer mends the slot.
      GameUtils::Error("GetLocalHeroStatus / hero " + std::to_string(heroData.Index) +
                       " wears an item at tab " + std::to_string(tab) + ", slot " + std::to_string(slot) +
                       " that the inventory lacks");
      continue;
    }
    // An item without a status is legal and adds nothing.
    if (item->Status) result.AddStatus(item->Status);
  }
  // This comes after the last AddStatus, so the costume and all the items found are in place when
  // the update runs.
  result.ForceUpdate();
  return result;
}

// ---- growth limits and costs ------------------------------------------------------------------

RecordPtr<MSP_Hero_Base> CoreStats::HeroBase(const std::string& key) const {
  // Unlike a bare Find, this logs the missing row. Code for which a missing row is an ordinary
  // case calls Find directly.
  RecordPtr<MSP_Hero_Base> row = Find<MSP_Hero_Base>(*rows_, key);
  if (!row) GameUtils::Error("no Hero_Base row " + key);
  return row;
}

std::optional<int32_t> CoreStats::HeroBaseNumber(const std::string& key) const {
  const RecordPtr<MSP_Hero_Base> row = HeroBase(key);
  if (!row) return std::nullopt;
  const auto& texts = base::Items(row->Var_0);
  // Only the first text of Var_0 counts. An empty list and a text that does not parse both give
  // nullopt, which keeps a failure distinct from a stored 0.
  const std::optional<int32_t> value = texts.empty() ? std::nullopt : base::ParseInt32(texts[0].str());
  if (!value) GameUtils::Error("Hero_Base row " + key + " holds no whole number in Var_0");
  return value;
}

std::optional<int32_t> CoreStats::MaxLevelOfGrade(int32_t grade) const {
  const RecordPtr<MSP_Hero_Base> row = HeroBase("Hero_Base_MaxLevel");
  if (!row) return std::nullopt;
  return ByGrade(*row, grade);
}

int32_t CoreStats::GetHeroMaxGrade(const std::string& key) const {
  const RecordPtr<MSP_Costume> costume = Find<MSP_Costume>(*rows_, key);
  if (!costume) {
    GameUtils::Error("GetHeroMaxGrade / no costume row " + key);
    return 0;
  }
  const RecordPtr<MSP_Hero_Base> row = HeroBase("Hero_Base_MaxUpgrade");
  // The row is searched by the costume's starting grade, and a value of 0 there means the costume
  // cannot rise above it. A grade 5 costume gives 5 for a value of 0 and 7 for a value of 7.
  const std::optional<int32_t> top = row ? ByGrade(*row, costume->Grade) : std::nullopt;
  if (!top) return 0;
  return *top == 0 ? costume->Grade : *top;
}

int32_t CoreStats::GetHeroMaxLevel(const std::string& key) const {
  // The costume is tested before GetHeroMaxGrade is asked, since its answer of 0 for an unknown
  // costume would otherwise be looked up as if it were a grade.
  if (!Find<MSP_Costume>(*rows_, key)) {
    GameUtils::Error("GetHeroMaxLevel / no costume row " + key);
    return 0;
  }
  return MaxLevelOfGrade(GetHeroMaxGrade(key)).value_or(0);
}

int32_t CoreStats::GetHeroMaxLevel() const {
  // Read through Find, so a missing row gives 0 without an error line. The cap is the first number
  // of Var_1.
  const RecordPtr<MSP_Hero_Base> row = Find<MSP_Hero_Base>(*rows_, "Hero_Base_UserLevel");
  if (!row || base::Items(row->Var_1).empty()) return 0;
  return (*row->Var_1)[0];
}

CoreStats::LevelUpCost CoreStats::GetHeroLevelUpCost(int32_t currentLevel, int32_t levelUpCount) const {
  LevelUpCost cost;
  // Level 10 with a count of 3 adds the rows of levels 10, 11 and 12. A count of 0 or less reads
  // no row and costs nothing.
  for (int32_t i = 0; i < levelUpCount; ++i) {
    const RecordPtr<MSP_Hero_EXP> row = LevelRow(*rows_, currentLevel + i);
    if (!row) {
      GameUtils::Error("GetHeroLevelUpCost / no row Hero_EXP_LV" + std::to_string(currentLevel + i));
      // A gap in the table drops the sums gathered so far, so the caller gets all zeros and not
      // the price of part of the range.
      return {};
    }
    cost.gold += row->Gold_Cnt;
    cost.material0 += static_cast<float>(row->Hero_Exp_0_Cnt);
    cost.material1 += static_cast<float>(row->Hero_Exp_1_Cnt);
  }
  return cost;
}

int32_t CoreStats::GetHeroAvailableLevel(const MSP_HeroData& _data, int32_t /*index*/) const {
  // This silent test comes first so that a missing row gives 0 without the error line
  // MaxLevelOfGrade would write. A grade the row does not list is still logged.
  if (!Find<MSP_Hero_Base>(*rows_, "Hero_Base_MaxLevel")) return 0;
  const std::optional<int32_t> cap = MaxLevelOfGrade(_data.Grade);
  if (!cap) return 0;
  const float gold = userData_->GetData_Float("Item_ETC_Gold", 0);
  const float held0 = userData_->GetData_Float("Item_ETC_Hero_Exp_0", 0);
  const float held1 = userData_->GetData_Float("Item_ETC_Hero_Exp_1", 0);
  float sum0 = 0, sumGold = 0, sum1 = 0;
  int32_t n = 0;
  // The sums are running totals from the hero's level, and n grows only after all three amounts
  // cover them. With 250 gold, ample materials and steps of 100, 120 and 80, the gold totals are
  // 100, 220 and 300, so n ends at 2. The strict comparison lets the last counted step reach the
  // cap but not pass it.
  while (_data.Level + n < *cap) {
    const RecordPtr<MSP_Hero_EXP> row = LevelRow(*rows_, _data.Level + n);
    if (!row) break;
    sum0 += static_cast<float>(row->Hero_Exp_0_Cnt);
    if (held0 < sum0) break;
    sumGold += row->Gold_Cnt;
    if (gold < sumGold) break;
    sum1 += static_cast<float>(row->Hero_Exp_1_Cnt);
    if (held1 < sum1) break;
    // The step that ends a walk at 300 still counts: one walk counts at most 301 levels.
    if (n++ >= MaxAffordableLevels - 1) break;
  }
  return n;
}

const MSP_HeroData* CoreStats::Hero(int32_t index) const {
  const auto it = heroes_->UserData.find(index);
  if (it == heroes_->UserData.end() || !it->second) {
    GameUtils::Error("no hero " + std::to_string(index) + " in the hero set");
    return nullptr;
  }
  // The hero set keeps ownership. The pointer is meant for use within the call, not for keeping.
  return it->second.get();
}

int32_t CoreStats::GetHeroAvailableLevel(int32_t index) const {
  const MSP_HeroData* hero = Hero(index);
  return hero ? GetHeroAvailableLevel(*hero, index) : 0;
}

int32_t CoreStats::GetSkillMaxUpgradeCount_ByCost(int32_t skillIndex, int32_t startCount,
                                                  int32_t endCount) const {
  const int32_t level = userData_->GetHeroSkillLevel(skillIndex);
  const double gold = userData_->GetGold();
  // The skill level is read once, so every count tried is priced from the same starting level.
  const auto cost = [&](int32_t count) { return GetHeroSkillUpgradeCost(skillIndex, level, count); };
  // Halving relies on the cost not falling as the count grows. A moved startCount is affordable
  // and a moved endCount is not. At a flat 10 gold per level with 255 gold, [1, 1000] narrows to
  // [24, 32], where the walk below finds 25 affordable and 26 not, and returns 25.
  while (endCount - startCount > 9) {
    const int32_t mid = (startCount + endCount) / 2;
    if (gold < cost(mid)) {
      endCount = mid;
    } else {
      startCount = mid;
    }
  }
  for (int32_t c = startCount; c <= endCount; ++c) {
    // When even startCount costs more than the gold held, startCount itself comes back, so that
    // result alone does not show that the gold suffices.
    if (gold < cost(c)) return c > startCount ? c - 1 : startCount;
  }
  return endCount;
}

// ---- the older growth family ------------------------------------------------------------------

float CoreStats::GetHeroStatusRebirthBonus() const {
  // All three rows are read before any is tested, so each one that is missing or unreadable gets
  // its own error line.
  const std::optional<int32_t> base = HeroBaseNumber("Hero_Base_Rebirth_BonusStatus_Base");
  const std::optional<int32_t> addLevel = HeroBaseNumber("Hero_Base_Rebirth_BonusStatus_AddLV");
  const std::optional<int32_t> addPoint = HeroBaseNumber("Hero_Base_Rebirth_BonusStatus_AddPoint");
  if (!base || !addLevel || !addPoint) return 0;
  // The step is a divisor below, so 0 has to be turned away first.
  if (*addLevel == 0) {
    GameUtils::Error("GetHeroStatusRebirthBonus / Hero_Base_Rebirth_BonusStatus_AddLV is 0");
    return 0;
  }
  float sum = 0;
  // Each rebirth in the list adds the base plus the points for every full step of its level. With
  // base 5, step 10 and 2 points, level 37 adds 5 + 2 x 3 = 11. An empty list gives 0.
  for (const int32_t level : userData_->GetHeroRebirthLevelList()) {
    sum +=
        static_cast<float>(*base) +
        static_cast<float>(*addPoint) * std::floor(static_cast<float>(level) / static_cast<float>(*addLevel));
  }
  return sum;
}

int32_t CoreStats::GetHeroMaxAnimaLevel() const {
  return HeroBaseNumber("Hero_Base_HeroAnimaLv_ReallyMax").value_or(0);
}

int32_t CoreStats::GetNeedHeroLevelForTranscend() const {
  const std::optional<int32_t> base = HeroBaseNumber("Hero_Base_HeroLv_DefaultMax");
  const std::optional<int32_t> step = HeroBaseNumber("Hero_Base_Transcend_TranscendLV_HeroLv_Max");
  if (!base || !step) return 0;
  // With a base of 100 and a step of 20, three transcends need hero level 160.
  return *base + *step * userData_->GetHeroTranscendTimes();
}

int32_t CoreStats::GetHeroMaxStatusPoint() const {
  const std::optional<int32_t> base = HeroBaseNumber("Hero_Base_LimitBreak_Base_DefaultStatusPoint");
  const std::optional<int32_t> step = HeroBaseNumber("Hero_Base_HeroLv_StatusLVPoint");
  if (!base || !step) return 0;
  return *base + userData_->GetHeroLevel() * *step;
}

int32_t CoreStats::GetHeroMaxStatusLevel() const {
  const std::optional<int32_t> base = HeroBaseNumber("Hero_Base_LimitBreak_Base_DefaultStatusMaxLevel");
  const std::optional<int32_t> step = HeroBaseNumber("Hero_Base_HeroLv_StatusLVMax");
  if (!base || !step) return 0;
  return *base + userData_->GetHeroLevel() * *step;
}

int32_t CoreStats::GetHeroUseStatusPoint() const {
  int32_t used = 0;
  for (const EnumInfo::Member& member : EnumInfoOf(GameDefine::HeroStatus{}).Members()) {
    // Status levels start at 1, and that first level uses no point: levels 1, 4 and 6 use 0 + 3 +
    // 5 = 8.
    used += userData_->GetHeroStatusLevel(static_cast<GameDefine::HeroStatus>(member.value)) - 1;
  }
  return used;
}

std::vector<CoreStats::StatusLine> CoreStats::GetHeroStatusView(const MSP_Status& status) const {
  std::vector<StatusLine> view;
  const RecordPtr<MSP_Hero_Base> row = HeroBase(userData_->GetHeroJob() + "_StatusList");
  if (!row) return view;
  // The row's list sets both which stats are shown and their order.
  for (const base::Text& key : base::Items(row->Var_0)) {
    const float value = GetFinalStatus_ForUI(status, key.str());
    if (value != 0) view.emplace_back(key.str(), value);
  }
  return view;
}

std::vector<CoreStats::StatusLine> CoreStats::GetHeroStatusView() const {
  return GetHeroStatusView(GetLocalHeroStatus(std::string(), 1, 1));
}

std::vector<std::string> CoreStats::GetHeroStatusLocalizedText(
    const std::vector<StatusLine>& _beforeStatus) const {
  std::vector<std::string> lines;
  for (const StatusLine& line : GetHeroStatusView()) {
    const std::string& key = line.first;
    const float value = line.second;
    const auto before = std::find_if(_beforeStatus.begin(), _beforeStatus.end(),
                                     [&key](const StatusLine& old) { return old.first == key; });
    float shown = value;
    if (before != _beforeStatus.end()) {
      // A stat that shrank, stayed level or grew by less than 0.1 gets no line; the negated form
      // also drops a value that is not a number. For a known stat the line shows the growth, so 10
      // rising to 12.5 shows 2.5, while a new stat shows its whole value.
      if (!(value >= before->second + 0.1f)) continue;
      shown = value - before->second;
    }
    lines.push_back(GameUtils::I2Format("UI_" + key, {base::ToString(shown, "N1")}));
  }
  return lines;
}

void CoreStats::UpgradeHeroStatus(GameDefine::HeroStatus heroStatus, int32_t levelUpCount) {
  // The older status growth costs nothing.
  userData_->AddHeroStatusLevel(heroStatus, levelUpCount);
}

void CoreStats::UpgradeHeroStatusSpecial(GameDefine::HeroSpecialAbility ability, int32_t levelUpCount) {
  userData_->AddHeroSpecialAbilityLevel(ability, levelUpCount);
}

// The argument is ignored, so every status gets the same total.
float CoreStats::GetHeroStatusPower(GameDefine::HeroStatus /*heroStatus*/) const {
  return userData_->GetHeroLimitBreakTotalStatus();
}

}  // namespace halvane
