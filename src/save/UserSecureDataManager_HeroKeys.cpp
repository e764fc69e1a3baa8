// The leader's costume, the skin-trial costume, the skin list's order, the daily skin counters,
// hero skill levels, skill sets and the animation chosen per skill.
#include <algorithm>

#include "data/balance/HeroesDataSet.h"
#include "data/balance/MSPManager.h"
#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

constexpr std::string_view kSelectedCostume = "CurrentSelectedCostumeData";
constexpr std::string_view kSkinSort = "LatestSkinSortType";
constexpr std::string_view kSkinChange = "DailySkinChangeCount";
constexpr std::string_view kSkinChangeInit = "DailySkinChangeInitCount";
constexpr std::string_view kSelectedSkillSet = "SelectedSkillSet";

std::string SkillLevelKey(int32_t index) { return "HeroSkillLevel_" + std::to_string(index); }
std::string SkillSetKey(int32_t index) { return "SkillSetSkillList_" + std::to_string(index); }
std::string AnimationKey(int32_t index) { return "HeroSkillAnimation_" + std::to_string(index); }

}  // namespace

// ---- costumes ------------------------------------------------------------------------------------

std::string UserSecureDataManager::GetCurrentCostumeData() {
  // Fetched first because each failed check below returns it.
  const std::string base = gameLinks_->BaseCostume();
  const int32_t leader = GetCurrentTeamLeader();
  const std::vector<int32_t> team = GetCurrentHeroTeam(GetSelectedHeroTeam());
  // A leader outside the line-up, on an empty slot or on a hero the player does not have wears
  // the base costume.
  if (leader < 0 || static_cast<size_t>(leader) >= team.size()) return base;
  // The leader is a position in the team, not a hero index. With leader 1 and team {12, 7, -1} the
  // hero is 7; with leader 2 the slot holds -1 and the base costume is returned.
  const int32_t heroIndex = team[static_cast<size_t>(leader)];
  if (heroIndex < 0) return base;
  const HeroesDataSet* heroes = gameLinks_->Heroes();
  if (!heroes) return base;
  const auto hero = heroes->data().find(heroIndex);
  // A hero can be missing from the map, be present with a null record, or have a record without a
  // key. The order matters, as each test makes the next dereference valid.
  if (hero == heroes->data().end() || !hero->second || hero->second->Key.IsNullOrEmpty()) return base;
  return hero->second->Key.str();
}

void UserSecureDataManager::SetCurrentCostumeData(std::string_view key) {
  SetData("CurrentCostumeData", base::Text(std::string(key)));
}

// The lookup has two steps: the selected key, then the record it names. With "A" selected,
// "CostumeData_A" is read; if that is absent the result is still "A", and if its text is null in
// JSON the result is empty.
std::string UserSecureDataManager::GetCurrentSelectedCostumeData() {
  const base::Text key = GetData(kSelectedCostume);
  if (key.IsNull()) return "";
  // The costume record reads as a new one when none is stored; only a stored "no record"
  // (JSON null) names no costume.
  const base::Text costume = GetData("CostumeData_" + key.str());
  if (!costume.IsNull() && costume.str() == "null") return "";
  return key.str();
}

void UserSecureDataManager::SetCurrentSelectedCostumeData(std::string_view key) {
  SetData(kSelectedCostume, base::Text(std::string(key)));
}

void UserSecureDataManager::SetLatestSkinSortType(GameDefine::SkinDataSortType type) {
  // The enumerator's number is what gets saved, so renumbering SkinDataSortType would change the
  // meaning of values already on devices.
  SetData(kSkinSort, ToInt(type));
}

GameDefine::SkinDataSortType UserSecureDataManager::GetLatestSkinSortType() {
  return static_cast<GameDefine::SkinDataSortType>(GetData_Int(kSkinSort, 0));
}

// ---- daily skin counters -------------------------------------------------------------------------

DailyInitData UserSecureDataManager::ReadDailyInit(std::string_view key) {
  // A day not counted yet is today's, with nothing counted; it is stored by the first change.
  if (auto record = GetDailyRecord<DailyInitData>(key)) return std::move(*record);
  DailyInitData fresh;
  // Without this stamp the record stored by the first change would carry a default date instead of
  // the current game day.
  fresh.date = CurrentGameDayTicks();
  return fresh;
}

DailyInitData UserSecureDataManager::GetDailySkinChangeCountData() { return ReadDailyInit(kSkinChange); }
int32_t UserSecureDataManager::GetDailySkinChangeCount() {
  // Slot 0 of the record holds the count. ReadDailyInit returns a record in every case, so no
  // empty result has to be handled here.
  return static_cast<int32_t>(ReadDailyInit(kSkinChange)[0]);
}
void UserSecureDataManager::PlusDailySkinChangeCount() {
  // ReadDailyInit falls back to a fresh record and cannot report damage to its caller, so damage
  // is checked separately and first. A damaged record is left as stored and the change is not
  // counted.
  if (ReadDailyRecord<DailyInitData>(kSkinChange).IsDamaged()) return;
  DailyInitData record = ReadDailyInit(kSkinChange);
  record.Set(0, record[0] + 1);
  SetJson(kSkinChange, record);
}
void UserSecureDataManager::InitDailySkinChangeCount() {
  DailyInitData record = ReadDailyInit(kSkinChange);
  // A reset has no damage check, unlike the increment: whatever was stored is replaced by the
  // cleared record.
  record.Clear();
  SetJson(kSkinChange, record);
}

DailyInitData UserSecureDataManager::GetDailySkinChangeInitCountData() {
  return ReadDailyInit(kSkinChangeInit);
}
int32_t UserSecureDataManager::GetDailySkinChangeInitCount() {
  return static_cast<int32_t>(ReadDailyInit(kSkinChangeInit)[0]);
}
// Follows the same steps as PlusDailySkinChangeCount but under its own key, so the two counters
// rise and reset independently.
void UserSecureDataManager::PlusDailySkinChangeInitCount() {
  if (ReadDailyRecord<DailyInitData>(kSkinChangeInit).IsDamaged()) return;
  DailyInitData record = ReadDailyInit(kSkinChangeInit);
  record.Set(0, record[0] + 1);
  SetJson(kSkinChangeInit, record);
}
void UserSecureDataManager::InitDailySkinChangeInitCount() {
  DailyInitData record = ReadDailyInit(kSkinChangeInit);
  record.Clear();
  SetJson(kSkinChangeInit, record);
}

// ---- skill levels --------------------------------------------------------------------------------

int32_t UserSecureDataManager::GetHeroSkillLevel(int32_t index) {
  // Levels start at 1, so a skill never written reads the same as one that was reset.
  return ReadStrictInt(SkillLevelKey(index), 1);
}
void UserSecureDataManager::SetHeroSkillLevel(int32_t index, int32_t level) {
  SetData(SkillLevelKey(index), level);
}
void UserSecureDataManager::AddHeroSkillLevel(int32_t index, int32_t count) {
  // Counts from the default level when nothing is stored: adding 1 to an untouched skill stores 2.
  SetHeroSkillLevel(index, GetHeroSkillLevel(index) + count);
}

void UserSecureDataManager::ResetAllHeroSkillLevel() {
  MSPManager* balance = gameLinks_->Balance();
  // The balance table is the only list of skills to walk, so without it no level is changed.
  if (!balance) return;
  for (const auto& [key, row] : balance->Hero_Skill()) {
    if (!row) continue;
    const auto property = static_cast<GameDefine::SkillProperty>(row->SkillProperty);
    // Skills with another property keep their level.
    if (property == GameDefine::SkillProperty::Attack || property == GameDefine::SkillProperty::Support) {
      // The storage key is built from the row's own Index, not from the key of the map.
      SetHeroSkillLevel(row->Index, 1);
    }
  }
}

// ---- skill sets ----------------------------------------------------------------------------------

void UserSecureDataManager::SetSkillSetCount(int32_t count) { SetData("HeroSkillSetCount", count); }
void UserSecureDataManager::SetSelectedSkillSetIndex(int32_t index) { SetData(kSelectedSkillSet, index); }
int32_t UserSecureDataManager::GetSelectedSkillSetIndex() { return GetData_Int(kSelectedSkillSet, 0); }

bool UserSecureDataManager::CheckSkillSetSkillList(int32_t skillSetIndex, int32_t skillIndex) {
  const auto slots = ReadJson<std::vector<int32_t>>(SkillSetKey(skillSetIndex));
  // A set with no readable list contains nothing. Cleared slots hold -1, so asking for -1 tells
  // whether the set has one.
  return slots && std::find(slots->begin(), slots->end(), skillIndex) != slots->end();
}

// Clears the first slot that holds the skill instead of erasing it, so the other skills keep their
// positions: removing 9 from {4, 9, 2} gives {4, -1, 2}. Nothing is written when the skill is not
// in the set.
void UserSecureDataManager::RemoveSkillSetSkillList(int32_t skillSetIndex, int32_t skillIndex) {
  auto slots = ReadJson<std::vector<int32_t>>(SkillSetKey(skillSetIndex));
  if (!slots) return;
  const auto slot = std::find(slots->begin(), slots->end(), skillIndex);
  if (slot == slots->end()) return;
  *slot = -1;
  SetJson(SkillSetKey(skillSetIndex), *slots);
}

void UserSecureDataManager::ChangeSkillSetSkillList(int32_t skillSetIndex, int32_t beforeSkillIndex,
                                                    int32_t afterSkillIndex) {
  auto slots = ReadJson<std::vector<int32_t>>(SkillSetKey(skillSetIndex));
  if (!slots) return;
  // Both directions are handled in one pass, which makes this a swap: exchanging 4 and 9 in {4, 9,
  // 2} gives {9, 4, 2}. Two passes would first make {9, 9, 2} and then {4, 4, 2}. If the second
  // skill is not in the set, the first is simply replaced. The loop does not stop at the first
  // match, unlike the removal above.
  for (int32_t& slot : *slots) {
    if (slot == beforeSkillIndex) {
      slot = afterSkillIndex;
    } else if (slot == afterSkillIndex) {
      slot = beforeSkillIndex;
    }
  }
  SetJson(SkillSetKey(skillSetIndex), *slots);
}

void UserSecureDataManager::ReplaceSkillSetSkillList(int32_t skillSetIndex, int32_t fromSkillIndex,
                                                     int32_t toSkillIndex) {
  // Replacing is the same exchange, so a skill already in the set trades places with the old one
  // instead of appearing twice.
  ChangeSkillSetSkillList(skillSetIndex, fromSkillIndex, toSkillIndex);
}

// The overloads without a set index look up the selected set on each call, so their target moves
// with SetSelectedSkillSetIndex.
bool UserSecureDataManager::CheckSkillSetSkillList(int32_t skillIndex) {
  return CheckSkillSetSkillList(GetSelectedSkillSetIndex(), skillIndex);
}
void UserSecureDataManager::RemoveSkillSetSkillList(int32_t skillIndex) {
  RemoveSkillSetSkillList(GetSelectedSkillSetIndex(), skillIndex);
}
void UserSecureDataManager::ChangeSkillSetSkillList(int32_t beforeSkillIndex, int32_t afterSkillIndex) {
  ChangeSkillSetSkillList(GetSelectedSkillSetIndex(), beforeSkillIndex, afterSkillIndex);
}
void UserSecureDataManager::ReplaceSkillSetSkillList(int32_t fromSkillIndex, int32_t toSkillIndex) {
  ReplaceSkillSetSkillList(GetSelectedSkillSetIndex(), fromSkillIndex, toSkillIndex);
}

// ---- skill animations ----------------------------------------------------------------------------

std::string UserSecureDataManager::GetHeroSkillAnimation(int32_t index) {
  const std::string key = AnimationKey(index);
  const base::Text stored = GetData(key);
  if (!stored.IsNull()) return stored.str();
  // The first read stores the default name, for example "Skill_12" for index 12, so the key exists
  // afterwards even though no animation was chosen.
  SetData(key, base::Text("Skill_" + std::to_string(index)));
  return GetData(key).str();
}

void UserSecureDataManager::SetHeroSkillAnimation(int32_t index, std::string_view animationName) {
  SetData(AnimationKey(index), base::Text(std::string(animationName)));
}

}  // namespace halvane
