// Account-wide progression under fixed keys: account stats, characters, city, village and
// ruins counters, the hero's job, level, experience, rebirths, stat levels, limit breaks and
// costume records.
#include <algorithm>
#include <numeric>

#include "common/EnumInfo.h"
#include "core/GameUtilsTime.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/HeroSchemas.h"
#include "save/StoredJson.h"
#include "save/UserDataLog.h"
#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

// The number is appended as plain decimal, so Keyed("StatusLevel_", 2) gives "StatusLevel_2".
// These texts name stored records, so a changed prefix would look for a record that was never
// written under it.
std::string Keyed(std::string_view prefix, int32_t a) { return std::string(prefix) + std::to_string(a); }
// The underscore between the numbers keeps pairs apart: (1, 12) ends in "1_12" and (11, 2) in
// "11_2", while joined directly both would end in "112".
std::string Keyed(std::string_view prefix, int32_t a, int32_t b) {
  return Keyed(prefix, a) + "_" + std::to_string(b);
}

using LevelTimes = base::OrderedMap<int32_t, base::DateTime>;
constexpr std::string_view kLevelUpTime = "LevelUpTime";

// Levels 0 and 1 share the current game time, so that a climb to level 2 finds an entry for the
// level below it to measure from.
LevelTimes FreshLevelTimes() {
  const base::DateTime now = GameUtils::GetGameTime();
  LevelTimes times;
  times.insert_or_assign(0, now);
  times.insert_or_assign(1, now);
  return times;
}

// Null stands both for balance data that is not there yet and for a key the table lacks; callers
// treat the two alike and must test the result before using it.
RecordPtr<MSP_Hero_Base> HeroBaseRow(const char* key) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  const auto& heroBase = rows->Rows<MSP_Hero_Base>();
  const auto it = heroBase.find(key);
  return it == heroBase.end() ? nullptr : it->second;
}

// The first number of Var_0 of a Hero_Base row; none when the row or the number is missing.
std::optional<int32_t> HeroBaseNumber(const char* key) {
  const RecordPtr<MSP_Hero_Base> row = HeroBaseRow(key);
  // The order matters, as each test guards the next: the row, its optional column, the column's
  // first element, and then the text in that element.
  if (!row || !row->Var_0 || row->Var_0->empty() || (*row->Var_0)[0].IsNull()) return std::nullopt;
  return UserDataText::TryParseInt32((*row->Var_0)[0].str());
}

// The status bonus of the rebirths: for every rebirth level L, Base + AddPoint * (L / AddLV).
// None while the balance data lacks the rows (or names a step of zero levels).
std::optional<float> HeroStatusRebirthBonus(const std::vector<int32_t>& rebirthLevels) {
  const auto base = HeroBaseNumber("Hero_Base_Rebirth_BonusStatus_Base");
  const auto addLevel = HeroBaseNumber("Hero_Base_Rebirth_BonusStatus_AddLV");
  const auto addPoint = HeroBaseNumber("Hero_Base_Rebirth_BonusStatus_AddPoint");
  // One missing number makes the whole bonus unknown, so no partial sum gets out. The zero test
  // protects the division in the loop below.
  if (!base || !addLevel || !addPoint || *addLevel == 0) return std::nullopt;
  int64_t sum = 0;
  // With Base 5, AddPoint 2 and AddLV 10, a rebirth at level 25 adds 5 + 2 * 2 = 9 and one at
  // level 9 adds 5 + 2 * 0 = 5, 14 together. The integer division drops the unfinished step, and
  // the product is formed in 64 bits so that two large 32-bit factors do not overflow.
  for (const int32_t level : rebirthLevels)
    sum += *base + static_cast<int64_t>(*addPoint) * (level / *addLevel);
  return static_cast<float>(sum);
}

}  // namespace

// ---- account stats and characters --------------------------------------------------------------

void UserSecureDataManager::SetStatusLevel(int32_t index, int32_t level) {
  SetData(Keyed("StatusLevel_", index), level);
}
int32_t UserSecureDataManager::GetStatusLevel(int32_t index) {
  return ReadStrictInt(Keyed("StatusLevel_", index), 1);
}
// Each of the three levels falls back to 1, so an account with none of them stored gets 3 and not
// 0.
int32_t UserSecureDataManager::GetStatus012Level() {
  return GetStatusLevel(0) + GetStatusLevel(1) + GetStatusLevel(2);
}

void UserSecureDataManager::SetPurchasedCharacterList(const std::vector<std::string>& data) {
  SetJson("PurchasedCharacterList", data);
}
std::vector<std::string> UserSecureDataManager::GetPurchasedCharacterList() {
  // The fallback list names the same "character0" that GetSelectedCharacter falls back to, so the
  // default selection is also a purchased one. Change the two together.
  return GetJson<std::vector<std::string>>("PurchasedCharacterList", {"character0"});
}

void UserSecureDataManager::SetSelectedCharacter(std::string_view charcterKey) {
  SetData("SelectedCharacter", base::Text(std::string(charcterKey)));
}
std::string UserSecureDataManager::GetSelectedCharacter() {
  const base::Text text = GetData("SelectedCharacter");
  // Only a null text, meaning nothing stored, gives the default; a stored text is returned as it
  // stands, without a check that it names a known character.
  return text.IsNull() ? "character0" : text.str();
}

void UserSecureDataManager::SetSelectChatacterIndex(int32_t index) { SetData("SelectChatacterIndex", index); }
int32_t UserSecureDataManager::GetSelectChatacterIndex() { return GetData_Int("SelectChatacterIndex", 0); }

void UserSecureDataManager::SetBundleGamePlay() { SetData("BundleGamePlay", 1); }
// The flag is kept as a number: any value but 0 counts as set, and an absent one as not set.
bool UserSecureDataManager::IsBundleGamePlay() { return GetData_Int("BundleGamePlay", 0) != 0; }

void UserSecureDataManager::SetSelectedCountry(std::string_view key) {
  SetData("SelectedCountry", base::Text(std::string(key)));
}
std::string UserSecureDataManager::GetSelectedCountry() {
  const base::Text text = GetData("SelectedCountry");
  return text.IsNull() ? "photon_kr" : text.str();
}

void UserSecureDataManager::AddBuyCharacterList(int32_t characterKey) {
  std::optional<std::vector<int32_t>> list = ReadStoredJson<std::vector<int32_t>>(*this, "BuyCharacterList");
  // A character already in the list is not added twice, and nothing is written when the stored
  // list cannot be handed over, which leaves the record as it was.
  if (!list || std::find(list->begin(), list->end(), characterKey) != list->end()) return;
  list->push_back(characterKey);
  SetJson("BuyCharacterList", *list);
}
// Reading has a side effect on a new account: characters 0 and 1 are added and stored first. This
// happens only while the key is absent, so a list that already exists is returned without them
// being put in.
std::vector<int32_t> UserSecureDataManager::GetBuyCharacterList() {
  if (GetData("BuyCharacterList").IsNull()) {
    AddBuyCharacterList(0);
    AddBuyCharacterList(1);
  }
  return GetJson<std::vector<int32_t>>("BuyCharacterList");
}
bool UserSecureDataManager::IsBuyCharacter(int32_t weaponKey) {
  // Unlike GetBuyCharacterList, this does not seed the starting characters. Until something has
  // written the list, the answer is false for every key, 0 and 1 included.
  if (GetData("BuyCharacterList").IsNull()) return false;
  const auto list = GetJson<std::vector<int32_t>>("BuyCharacterList");
  return std::find(list.begin(), list.end(), weaponKey) != list.end();
}

void UserSecureDataManager::SetPlayMapSpawnPosition(float key_x, float key_y) {
  SetJson("PlayMap_SpawnPosition", std::vector<float>{key_x, key_y});
}
base::Vector2 UserSecureDataManager::GetPlayMapSpawnPosition() {
  const auto xy = GetJson<std::vector<float>>("PlayMap_SpawnPosition");
  // The position is stored as a list of x and then y. A list with fewer than two numbers, as when
  // nothing was saved, gives a default vector instead of reading past its end.
  return xy.size() >= 2 ? base::Vector2(xy[0], xy[1]) : base::Vector2();
}

// ---- city, village and ruins -------------------------------------------------------------------

void UserSecureDataManager::SetCityLevel(int32_t index, int32_t level) {
  SetData(Keyed("City_level_", index), level);
}
int32_t UserSecureDataManager::GetCityLevel(int32_t index) {
  // The fallback of -1 tells a city with no stored level from one at level 0.
  return ReadStrictInt(Keyed("City_level_", index), -1);
}
// Starts from the -1 of a city without a level, so adding 1 to such a city stores level 0, and
// adding 1 again stores level 1. The sum stops at the integer limits instead of wrapping.
void UserSecureDataManager::AddCityLevel(int32_t index, int32_t level) {
  SetCityLevel(index, SaturatingAdd(GetCityLevel(index), level));
}
void UserSecureDataManager::SetCityProgressTime(int32_t index, float progress) {
  // The fraction is dropped before storing: a progress of 12.9 is kept as 12 and comes back from
  // GetCityProgressTime as 12.0.
  SetData(Keyed("City_progress_", index), TruncateToInt32(progress));
}
float UserSecureDataManager::GetCityProgressTime(int32_t index) {
  return ReadStrictFloat(Keyed("City_progress_", index), 0);
}
void UserSecureDataManager::SetCityBonusReceived(int32_t index, int32_t level, bool received) {
  // Each level of a city has its own record, so the bonus of city 2 at level 5 is kept under
  // "City_bonus_2_5" and says nothing about the bonus of level 4.
  WriteBool(Keyed("City_bonus_", index, level), received);
}
bool UserSecureDataManager::GetCityBonusReceived(int32_t index, int32_t level) {
  return ReadBool(Keyed("City_bonus_", index, level), false);
}
void UserSecureDataManager::SetCityIsAutoReceive(int32_t index, bool isAuto) {
  WriteBool(Keyed("City_auto_", index), isAuto);
}
bool UserSecureDataManager::GetCityIsAutoReceive(int32_t index) {
  return ReadBool(Keyed("City_auto_", index), false);
}
void UserSecureDataManager::SetVillageVictoryPoint(float point) { SetData("Village_VictoryPoint", point); }
float UserSecureDataManager::GetVillageVictoryPoint() { return ReadStrictFloat("Village_VictoryPoint", 0); }
void UserSecureDataManager::SetUserRuinsLevel(int32_t ruinsIndex, int32_t level) {
  // The key really begins with "Get". Reader and writer share that spelling, and stored levels are
  // found only under it, so it must not be tidied on one side or on both.
  SetData(Keyed("GetUserRuinsLevel_", ruinsIndex), level);
}
int32_t UserSecureDataManager::GetUserRuinsLevel(int32_t ruinsIndex) {
  return ReadStrictInt(Keyed("GetUserRuinsLevel_", ruinsIndex), 0);
}
void UserSecureDataManager::SetUserRuinsNotGetCount(const base::OrderedMap<int32_t, int32_t>& counts) {
  SetJson("UserRuinsNotGetCount", counts);
}
base::OrderedMap<int32_t, int32_t> UserSecureDataManager::GetUserRuinsNotGetCount() {
  return GetJson<base::OrderedMap<int32_t, int32_t>>("UserRuinsNotGetCount");
}
// Asking also sets the flag: the first call on an account gives false and stores true, and the
// calls after it give true. Call it once per decision and keep the answer, since a second call
// cannot repeat the first one.
bool UserSecureDataManager::GetIsOldUserReceivedRuinsCoin() {
  const bool received = ReadBool("OldUserReceivedRuinsCoin", false);
  WriteBool("OldUserReceivedRuinsCoin", true);
  return received;
}

namespace {
// A day counter's count today: 0 when none is stored; a record of an earlier day is restarted
// for today and stored so.
template <class Daily>
int32_t DailyCount(UserSecureDataManager& store, std::string_view key) {
  const std::optional<Daily> record = store.GetDailyRecord<Daily>(key);
  return record ? record->count : 0;
}
template <class Daily>
void AddDailyCount(UserSecureDataManager& store, std::string_view key) {
  const SavedJson<Daily> record = store.ReadDailyRecord<Daily>(key);
  // A damaged record is left as it is. Counting on from 0 would overwrite it and lose whatever it
  // still holds.
  if (record.IsDamaged()) return;
  const int32_t count = record.value ? record.value->count : 0;
  // The new record carries the current game day, which is what later reads compare against to tell
  // today's count from an older one. The first addition of a day stores 1, and the count stops at
  // the integer limit.
  store.SetJson(key, Daily(CurrentGameDayTicks(), SaturatingAdd(count, 1)));
}
}  // namespace

void UserSecureDataManager::SetDailyRuinsInitTimes() {
  // With no record the count already reads as 0, so there is nothing to reset and no record is
  // created.
  if (GetData("DailyRuinsInitTimes").IsNull()) return;
  SetJson("DailyRuinsInitTimes", DailyRuinsInitData(CurrentGameDayTicks(), 0));
}
void UserSecureDataManager::AddDailyRuinsInitTimes() {
  AddDailyCount<DailyRuinsInitData>(*this, "DailyRuinsInitTimes");
}
int32_t UserSecureDataManager::GetDailyRuinsInitTimes() {
  return DailyCount<DailyRuinsInitData>(*this, "DailyRuinsInitTimes");
}
void UserSecureDataManager::AddDailyRuinsInitChargeTimes() {
  AddDailyCount<DailyRuinsInitChargeData>(*this, "DailyRuinsInitChargeTimes");
}
int32_t UserSecureDataManager::GetDailyRuinsInitChargeTimes() {
  return DailyCount<DailyRuinsInitChargeData>(*this, "DailyRuinsInitChargeTimes");
}

// ---- hero job and limit break ------------------------------------------------------------------

void UserSecureDataManager::SetHeroJob(int32_t index) {
  SetData("HeroJob", base::Text(Keyed("Hero_Job_", index)));
}
std::string UserSecureDataManager::GetHeroJob() {
  // The first read stores job 0, so from then on the save holds "Hero_Job_0" and the line below
  // has a text to return.
  if (GetData("HeroJob").IsNull()) SetHeroJob(0);
  return GetData("HeroJob").str();
}

void UserSecureDataManager::SetHeroLimitBreakTotalStatus(float count) {
  SetData("HeroLimitBreakTotalStatus", count);
}
// The total is worked out from the rebirth levels only while nothing is stored. Once it is kept,
// later rebirths do not change it here; whoever changes the bonus must store the new total through
// SetHeroLimitBreakTotalStatus.
float UserSecureDataManager::GetHeroLimitBreakTotalStatus() {
  if (GetData("HeroLimitBreakTotalStatus").IsNull()) {
    // Kept only once the balance data can give the bonus; a value made up without it would
    // stay in the save for good.
    const std::optional<float> bonus = HeroStatusRebirthBonus(GetHeroRebirthLevelList());
    // Nothing is stored on this path, so the next call tries the calculation again.
    if (!bonus) return 0;
    SetHeroLimitBreakTotalStatus(*bonus);
    return *bonus;
  }
  return ReadStrictFloat("HeroLimitBreakTotalStatus", 0);
}

void UserSecureDataManager::AddHeroDailyLimitBreakCount(GameDefine::LimitBreakType type) {
  // The type's text is part of the key, which gives each type its own daily count. If EnumToString
  // returned another text for a type, its count would start again from nothing.
  AddDailyCount<DailyHeroRebirthData>(*this, "HeroDailyLimitBreakCount_" + EnumToString(type));
}
int32_t UserSecureDataManager::GetHeroDailyLimitBreakCount(GameDefine::LimitBreakType type) {
  return DailyCount<DailyHeroRebirthData>(*this, "HeroDailyLimitBreakCount_" + EnumToString(type));
}

void UserSecureDataManager::AddHeroLimitBreakLog(GameDefine::LimitBreakType type,
                                                 GameDefine::LimitBreakCostType costType, int32_t useSoulGear,
                                                 int32_t useAnimaSoul, int32_t useDiamond) {
  const std::string prefix = "HeroLimitBreak_" + EnumToString(type) + "_";
  // Adds to a running total. When the stored amount cannot be read for a change, the total stays
  // untouched rather than restarting from the new amount.
  const auto addTo = [&](const std::string& key, int32_t amount) {
    const std::optional<float> stored = ReadAmountForChange<float>(*this, key, UserDataText::TryParseFloat);
    if (stored) SetData(key, *stored + static_cast<float>(amount));
  };
  // Soul gear is counted for every cost type, while the diamond and anima soul totals grow only
  // when that was the cost type chosen. The log entry further down keeps all three amounts as
  // passed in.
  addTo(prefix + "_UseSoulGear", useSoulGear);
  if (costType == GameDefine::LimitBreakCostType::Diamond) {
    addTo(prefix + "_UseDiamond", useDiamond);
  } else if (costType == GameDefine::LimitBreakCostType::AnimaSoul) {
    addTo(prefix + "_UseAnimaSoul", useAnimaSoul);
  }

  std::optional<std::vector<HeroLimitBreakLog>> log =
      ReadStoredJson<std::vector<HeroLimitBreakLog>>(*this, "HeroLimitBreakLog");
  // The totals above are already stored at this point, so a log that cannot be read costs only the
  // entry and not the count.
  if (!log) return;
  // Newest first, the oldest dropped: the log never grows past its limit, whatever it held.
  while (log->size() >= HeroLimitBreakLogLimit) log->pop_back();
  HeroLimitBreakLog entry;
  entry.date = GameUtils::GetGameTime().Ticks();
  entry.type = type;
  entry.costType = costType;
  entry.useSoulGear = useSoulGear;
  entry.useAnimaSoul = useAnimaSoul;
  entry.useDiamond = useDiamond;
  log->insert(log->begin(), entry);
  SetJson("HeroLimitBreakLog", *log);
}

// ---- hero level and experience -----------------------------------------------------------------

std::optional<int32_t> UserSecureDataManager::KnownHeroMaxLevel() {
  // The cap is the first number of Var_1, a different column from the Var_0 texts that
  // HeroBaseNumber parses. None means not known yet, which callers must keep apart from a cap of
  // 0.
  const RecordPtr<MSP_Hero_Base> row = HeroBaseRow("Hero_Base_UserLevel");
  if (!row || !row->Var_1 || row->Var_1->empty()) return std::nullopt;
  return (*row->Var_1)[0];
}

int32_t UserSecureDataManager::GetHeroMaxLevel() {
  // The cap comes from the balance data and not from the save. When it is missing the result is 0
  // and an error is logged, so code that can run before the data arrives uses KnownHeroMaxLevel
  // instead.
  if (const auto cap = KnownHeroMaxLevel()) return *cap;
  UserDataLog::Error(
      "UserSecureDataManager / GetHeroMaxLevel / the balance data has no Hero_Base_UserLevel cap");
  return 0;
}

int32_t UserSecureDataManager::GetHeroLevel() {
  const int32_t level = ReadStrictInt("HeroLevel", 1);
  // Before the balance data arrives there is no cap to apply: the stored level stands.
  const std::optional<int32_t> cap = KnownHeroMaxLevel();
  // Only the returned value is limited. With 120 stored and a cap of 100 this gives 100, while the
  // save keeps 120 and a later, higher cap brings it back.
  return cap ? std::min(level, *cap) : level;
}

void UserSecureDataManager::SetHeroLevel(int32_t level) {
  // Times are recorded only for a new highest level. Climbing again after the level was lowered
  // changes HeroLevel alone, so the first time each level was reached is kept.
  if (GetHeroMaxReachedLevel() < level) {
    SetHeroMaxReachedLevel(level);
    std::optional<LevelTimes> times = GetData(kLevelUpTime).IsNull()
                                          ? std::optional<LevelTimes>(FreshLevelTimes())
                                          : ReadStoredJson<LevelTimes>(*this, kLevelUpTime);
    // If the stored times cannot be read, only the time and its analytics event are skipped; the
    // highest level and the level itself are still stored.
    if (times) {
      const base::DateTime now = GameUtils::GetGameTime();
      times->insert_or_assign(level, now);
      SetLevelReachedTimes(*times);
      const auto previous = times->find(level - 1);
      // The event needs the time of the level directly below. A jump from 5 to 7 finds no entry
      // for 6 and sends nothing, unless that entry was already stored.
      if (previous != times->end()) Analytics().LogEvent_HeroLevelUpTime(level, now - previous->second);
    }
  }
  SetData("HeroLevel", level);
}

void UserSecureDataManager::SetHeroMaxReachedLevel(int32_t level) { SetData("HeroMaxReachedLevel", level); }
int32_t UserSecureDataManager::GetHeroMaxReachedLevel() { return ReadStrictInt("HeroMaxReachedLevel", 1); }

void UserSecureDataManager::SetLevelReachedTimes(const base::OrderedMap<int32_t, base::DateTime>& data) {
  SetJson(kLevelUpTime, data);
}
base::OrderedMap<int32_t, base::DateTime> UserSecureDataManager::GetLevelReachedTimes() {
  return GetJson<LevelTimes>(kLevelUpTime, FreshLevelTimes());
}

void UserSecureDataManager::SetHeroCurrentEXP(float exp) { SetData("HeroCurrentEXP", exp); }
float UserSecureDataManager::GetHeroCurrentEXP() { return ReadStrictFloat("HeroCurrentEXP", 0); }
void UserSecureDataManager::AddHeroCurrentEXP(float exp) {
  const int32_t level = GetHeroLevel();
  const std::optional<int32_t> cap = KnownHeroMaxLevel();
  if (cap && level >= *cap) return;  // at the cap experience no longer counts
  // Experience is only added up here; no level is gained from it. Storing the level that was just
  // read puts the fallback level of a new hero into the save, and also brings the highest reached
  // level up to it if that was behind.
  SetHeroLevel(level);
  SetHeroCurrentEXP(GetHeroCurrentEXP() + exp);
}

void UserSecureDataManager::SetHeroMaxLevel(int32_t level) { SetData("HeroMaxLevel", level); }

// ---- rebirth, transcendence, stat and special-ability levels ----------------------------------

void UserSecureDataManager::SetHeroRebirthTimes(int32_t level) { SetData("HeroRebirthTimes", level); }
int32_t UserSecureDataManager::GetHeroRebirthTimes() { return ReadStrictInt("HeroRebirthTimes", 0); }
void UserSecureDataManager::AddHeroRebirthTimes() {
  const int32_t count = GetHeroRebirthTimes();
  AddDailyHeroRebirthTimes();
  SetHeroRebirthTimes(SaturatingAdd(count, 1));
}
void UserSecureDataManager::AddDailyHeroRebirthTimes() {
  AddDailyCount<DailyHeroRebirthData>(*this, "DailyHeroRebirthTimes");
}
int32_t UserSecureDataManager::GetDailyHeroRebirthTimes() {
  return DailyCount<DailyHeroRebirthData>(*this, "DailyHeroRebirthTimes");
}

void UserSecureDataManager::SetHeroRebirthLevelList(const std::vector<int32_t>& list) {
  SetJson("HeroRebirthLevelList", list);
}
std::vector<int32_t> UserSecureDataManager::GetHeroRebirthLevelList() {
  if (GetData("HeroRebirthLevelList").IsNull()) {
    // Saves from before the list: every rebirth counted at level 100.
    const std::vector<int32_t> list(static_cast<size_t>(std::max(0, GetHeroRebirthTimes())), 100);
    SetHeroRebirthLevelList(list);
    return list;
  }
  return GetJson<std::vector<int32_t>>("HeroRebirthLevelList");
}
// Records the level the hero has at this moment, so call it before the level is set back for the
// rebirth. On a save without a list, the list is first filled from the rebirth count, so that
// count must not include this rebirth yet.
void UserSecureDataManager::AddHeroRebirthLevelList() {
  std::vector<int32_t> list = GetHeroRebirthLevelList();
  list.push_back(GetHeroLevel());
  SetHeroRebirthLevelList(list);
}
int32_t UserSecureDataManager::GetHeroTotalRebirthLevel() {
  const std::vector<int32_t> list = GetHeroRebirthLevelList();
  // The current level is the starting value of the sum: rebirths at 100 and 120 with the hero now
  // at level 30 give 250. Each step stops at the integer limits.
  return std::accumulate(list.begin(), list.end(), GetHeroLevel(), SaturatingAdd);
}

int32_t UserSecureDataManager::GetHeroTranscendTimes() { return ReadStrictInt("HeroTranscendTimes", 0); }
void UserSecureDataManager::AddHeroTranscendTimes() {
  SetData("HeroTranscendTimes", SaturatingAdd(GetHeroTranscendTimes(), 1));
}

void UserSecureDataManager::SetHeroStatusLevel(GameDefine::HeroStatus heroStatus, int32_t level) {
  // The key holds the enum's number and not its name, so renumbering HeroStatus would hand the
  // stored levels to other stats. The special-ability levels below are keyed the same way.
  SetData(Keyed("HeroStatusLevel_", ToInt(heroStatus)), level);
}
int32_t UserSecureDataManager::GetHeroStatusLevel(GameDefine::HeroStatus heroStatus) {
  return ReadStrictInt(Keyed("HeroStatusLevel_", ToInt(heroStatus)), 1);
}
void UserSecureDataManager::AddHeroStatusLevel(GameDefine::HeroStatus heroStatus, int32_t count) {
  SetHeroStatusLevel(heroStatus, SaturatingAdd(GetHeroStatusLevel(heroStatus), count));
}

void UserSecureDataManager::SetHeroSpecialAbilityLevel(GameDefine::HeroSpecialAbility heroSpecialAbility,
                                                       int32_t level) {
  SetData(Keyed("HeroSpecialAbilityLevel_", ToInt(heroSpecialAbility)), level);
}
int32_t UserSecureDataManager::GetHeroSpecialAbilityLevel(GameDefine::HeroSpecialAbility heroSpecialAbility) {
  return ReadStrictInt(Keyed("HeroSpecialAbilityLevel_", ToInt(heroSpecialAbility)), 1);
}
void UserSecureDataManager::AddHeroSpecialAbilityLevel(GameDefine::HeroSpecialAbility heroSpecialAbility,
                                                       int32_t count) {
  SetHeroSpecialAbilityLevel(heroSpecialAbility,
                             SaturatingAdd(GetHeroSpecialAbilityLevel(heroSpecialAbility), count));
}

// ---- costumes ----------------------------------------------------------------------------------

bool UserSecureDataManager::IsNewCostume(std::string_view costumeKey) {
  const base::Text text = GetData("HeroAcquisitionCount_" + std::string(costumeKey));
  const std::optional<int32_t> count = text.IsNull() ? std::nullopt : UserDataText::TryParseInt32(text.str());
  // A costume counts as new when its count is absent, unreadable, zero or negative; only a
  // positive count makes it known.
  return !(count && *count > 0);
}

void UserSecureDataManager::SetCostumeData(const CharacterSkinData& data) {
  // The record's own Key decides where it is stored, so a record with a wrong Key would overwrite
  // another costume.
  SetJson("CostumeData_" + data.Key, data);
}
CharacterSkinData UserSecureDataManager::GetCostumeData(std::string_view key) {
  CharacterSkinData fresh;
  // The key is filled in even for a costume never stored, so that the result can be changed and
  // passed straight to SetCostumeData.
  fresh.Key = std::string(key);
  return GetJson<CharacterSkinData>("CostumeData_" + std::string(key), fresh);
}
void UserSecureDataManager::AddCostumeCount(std::string_view key, int32_t count) {
  SavedJson<CharacterSkinData> stored =
      ReadSavedJson<CharacterSkinData>(*this, "CostumeData_" + std::string(key));
  // Stops before the fallback record is used, because storing a fresh costume over a damaged one
  // would erase what is left of it.
  if (stored.IsDamaged()) return;
  CharacterSkinData data = stored.value ? std::move(*stored.value) : GetCostumeData(key);
  data.AddCount(count);
  SetCostumeData(data);
}

}  // namespace halvane
