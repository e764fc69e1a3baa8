// What a running stage needs to survive a restart of the app: skill gimmick counters, buffs and
// potions with their end times, the normal stage's start record, the accompanying guild member,
// and the state of the ability-card draw.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include "common/AppSwitch.h"
#include "core/GameUtilsTime.h"
#include "data/balance/HeroesDataSet.h"
#include "data/balance/MSPManager.h"
#include "platform/CrashReporter.h"
#include "save/UserDataLog.h"
#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

constexpr std::string_view kExtraGimmick = "ExtraSkillGimmickValueData";
constexpr std::string_view kContinueGimmick = "ContinueExtraSkillGimmickValueData";
constexpr std::string_view kAppliedBuff = "InGameAppliedBuffData";
constexpr std::string_view kAppliedPotion = "InGameAppliedPotionData";
constexpr std::string_view kStartData = "NormalStageStartData";
constexpr std::string_view kMemberName = "AccompanyGuildMemberName";
constexpr std::string_view kMemberSkin = "AccompanyGuildMemberSkin";
constexpr std::string_view kMemberTimes = "DailyAccompanyMemberTimes";
constexpr std::string_view kMemberChargeTimes = "DailyAccompanyMemberChargeTimes";
constexpr std::string_view kMemberLists = "DailyAccompanyMemberLists";
constexpr std::string_view kStartPopUpUpdate = "IsNormalStageStartPopUpUpdate";
constexpr std::string_view kAppearRate = "ShotTypeAppearRate";
constexpr std::string_view kSelectable = "ShotSelectableList";
constexpr std::string_view kBossChoice = "BuffChoiceBossList";
constexpr std::string_view kFinalBossChoice = "BuffChoiceFinalBossList";
constexpr std::string_view kFirstShotSelect = "IsFirstShotSelect";
constexpr std::string_view kShotData = "CurrentShotData_v2";
// Nothing here writes this key. It is read only when the v2 record gives no cards, and
// SetCurrentShotData stores under the v2 key.
constexpr std::string_view kShotDataOld = "CurrentShotData";
// The first three-card choice offers its fixed set only to a player who has not gone beyond
// the first stages.
constexpr int32_t kFirstShotSelectBelowLevel = 4;

std::string MemberStatusKey(int32_t index) { return "AccompanyGuildMemberStatus" + std::to_string(index); }

}  // namespace

// ---- skill gimmicks ------------------------------------------------------------------------------

StageInitData UserSecureDataManager::GetExtraSkillGimmickValueData() {
  // A record that is absent or gives no value reads as an empty one, so callers need no separate
  // case for a new save.
  return ReadJson<StageInitData>(kExtraGimmick).value_or(StageInitData{});
}

int32_t UserSecureDataManager::GetExtraSkillGimmickValue(int32_t index) {
  // Values are set as 64-bit numbers but handed out as 32-bit ones, so only values within the
  // 32-bit range come back unchanged.
  return static_cast<int32_t>(GetExtraSkillGimmickValueData()[index]);
}

// The whole record is read, changed at one index and written back, so the values at the other
// indexes survive.
void UserSecureDataManager::SetExtraSkillGimmickValue(int32_t index, int64_t value) {
  StageInitData record = GetExtraSkillGimmickValueData();
  record.Set(index, value);
  SetJson(kExtraGimmick, record);
}

void UserSecureDataManager::InitSkillGimmickTypeValue() {
  StageInitData record = GetExtraSkillGimmickValueData();
  // An empty record needs no clearing, which spares a write to the save.
  if (record.count.empty()) return;
  record.Clear();
  SetJson(kExtraGimmick, record);
}

StageInitData UserSecureDataManager::GetContinueExtraSkillGimmickValueData() {
  return ReadJson<StageInitData>(kContinueGimmick).value_or(StageInitData{});
}

int32_t UserSecureDataManager::GetContinueExtraSkillGimmickValue(int32_t index) {
  return static_cast<int32_t>(GetContinueExtraSkillGimmickValueData()[index]);
}

void UserSecureDataManager::SetContinueExtraSkillGimmickValue(int32_t index, int64_t value) {
  StageInitData record = GetContinueExtraSkillGimmickValueData();
  record.Set(index, value);
  SetJson(kContinueGimmick, record);
}

// With isReset, each stored count is first started as a timer on the hero, and only then is the
// record cleared, since the timers take their lengths from it. Without isReset the counts are
// dropped and no timer starts.
void UserSecureDataManager::InitContiuneExtraSkillGimmickTypeValue(bool isReset) {
  StageInitData record = GetContinueExtraSkillGimmickValueData();
  if (isReset) {
    // The loop walks a local copy of the record, so a callback that writes to the store cannot
    // disturb it.
    for (const auto& [index, value] : record.count) {
      // The count runs down on the hero; the gimmick is ready again when it ends, provided the
      // store is still there to hear it.
      engine::Ref<UserSecureDataManager> self(this);
      // The index is copied for the lambda to capture by value; a reference into the local record
      // would be dead by the time the timer ends.
      const int32_t skillIndex = index;
      gameLinks_->AddPlayerTimeStat(*this, static_cast<float>(value), [self, skillIndex] {
        if (self) self->SetContinueExtraSkillGimmickValue(skillIndex, 0);
      });
    }
  }
  if (record.count.empty()) return;
  record.Clear();
  SetJson(kContinueGimmick, record);
}

// ---- buffs and potions ---------------------------------------------------------------------------

AppliedBuffData UserSecureDataManager::GetAppliedBuffData() {
  std::optional<AppliedBuffData> record = ReadJson<AppliedBuffData>(kAppliedBuff);
  if (!record) return {};
  // Reading also updates the save: the record is stored again as Reset leaves it, so this getter
  // is not free of side effects. With no record it returns early and writes nothing.
  record->Reset();
  SetJson(kAppliedBuff, *record);
  return std::move(*record);
}

void UserSecureDataManager::AddAppliedBuffIdentity(const std::string& identity, base::DateTime endTime) {
  AppliedBuffData record = GetAppliedBuffData();
  // A buff cast again while it runs lasts until the new end time.
  record.appliedBuffDatas.insert_or_assign(identity, endTime);
  SetJson(kAppliedBuff, record);
}

// Writes a cleared record even when none was stored before.
void UserSecureDataManager::ResetAppliedBuffData() {
  AppliedBuffData record = GetAppliedBuffData();
  record.Clear();
  SetJson(kAppliedBuff, record);
}

// Unlike the buff getter, this runs no Reset on the record, so reading does not itself drop
// potions whose end time has passed. A record that was found is written back as read.
AppliedPotionData UserSecureDataManager::GetAppliedPotionData() {
  std::optional<AppliedPotionData> record = ReadJson<AppliedPotionData>(kAppliedPotion);
  if (!record) return {};
  SetJson(kAppliedPotion, *record);
  return std::move(*record);
}

void UserSecureDataManager::AddAppliedPotionIdentity(const std::string& identity, base::DateTime endTime) {
  AppliedPotionData record = GetAppliedPotionData();
  // The record decides through CheckAddIdentity whether the potion goes through its own
  // AddIdentity. Otherwise the end time is set directly, replacing one already stored for that
  // identity.
  if (record.CheckAddIdentity(identity)) {
    record.AddIdentity(endTime, identity);
  } else {
    record.appliedPotionDatas.insert_or_assign(identity, endTime);
  }
  SetJson(kAppliedPotion, record);
}

void UserSecureDataManager::RemoveAppliedPotionIdentity(const std::string& identity) {
  AppliedPotionData record = GetAppliedPotionData();
  // An identity with no end time in the record leaves the save as it was, and its entry in the
  // seconds map is not touched either.
  if (record.appliedPotionDatas.erase(identity) == 0) return;
  // Its seconds left from a pause would otherwise bring it back at the next resume.
  record.appliedPotionDatas_RemainSec.erase(identity);
  SetJson(kAppliedPotion, record);
}

// The counterpart of ResetToDateTimeAppliedPotionData. Over a pause, potions are kept as seconds
// left, and the other call turns these back into end times, so the two belong together in this
// order.
void UserSecureDataManager::ResetToSecAppliedPotionData() {
  AppliedPotionData record = GetAppliedPotionData();
  record.ResetToSec();
  SetJson(kAppliedPotion, record);
}

void UserSecureDataManager::ResetToDateTimeAppliedPotionData() {
  AppliedPotionData record = GetAppliedPotionData();
  record.ResetToDateTime();
  SetJson(kAppliedPotion, record);
}

void UserSecureDataManager::SetAppliedPotionData(const AppliedPotionData& data) {
  SetJson(kAppliedPotion, data);
}

// ---- normal stage start --------------------------------------------------------------------------

NormalStageStartData UserSecureDataManager::GetCurrentNormalStageStartInfo() {
  if (auto record = ReadJson<NormalStageStartData>(kStartData)) return std::move(*record);
  // The fresh record is initialised but not stored; it reaches the save only when a caller passes
  // it to SetCurrentNormalStageStartInfo or one of the methods below changes it.
  NormalStageStartData fresh;
  fresh.Init();
  return fresh;
}

void UserSecureDataManager::SetCurrentNormalStageStartInfo(const NormalStageStartData& data) {
  SetJson(kStartData, data);
}

void UserSecureDataManager::ResetCurrentNormalStageStartInfo(bool initMember) {
  NormalStageStartData record = GetCurrentNormalStageStartInfo();
  record.CloneInGameData();
  // An ID of -1 stands for no accompanying member. Without initMember, this method does not clear
  // the member, who can then stay for the next start.
  if (initMember) record.guildMemberUniqueID = -1;
  SetCurrentNormalStageStartInfo(record);
}

void UserSecureDataManager::SetCurrentNormalStageStartMemberHPRatio(float ratio) {
  NormalStageStartData record = GetCurrentNormalStageStartInfo();
  // The ratio is held between 0 and 1: 1.3 is stored as 1 and -0.2 as 0. The comparison is written
  // as ratio > 0 because it is false for NaN, which therefore takes the zero branch.
  record.guildMemberHP = ratio > 0 ? std::min(ratio, 1.0f) : 0.0f;  // NaN reads as 0
  SetCurrentNormalStageStartInfo(record);
}

// ID and health ratio come from a single read, so they belong to the same record. Check the ID for
// -1 before using the ratio.
std::pair<int32_t, float> UserSecureDataManager::GetCurrentNormalStageStartMember() {
  const NormalStageStartData record = GetCurrentNormalStageStartInfo();
  return {record.guildMemberUniqueID, record.guildMemberHP};
}

std::vector<std::string> UserSecureDataManager::GetCurrentNormalStageStartBuffList() {
  return GetCurrentNormalStageStartInfo().GetBuffSkills();
}

int32_t UserSecureDataManager::GetCurrentNormalStageStartEXP() {
  return GetCurrentNormalStageStartInfo().GetEXPAdditionalValue();
}

// ---- accompanying guild member -------------------------------------------------------------------

double UserSecureDataManager::GetAccompanyMemberStatus(int32_t index) {
  const base::Text text = GetData(MemberStatusKey(index));
  if (text.IsNull()) return 0;
  if (const auto value = UserDataText::TryParseDouble(text.str())) return *value;
  // Numbers written with group spaces ("1 234.5") read without them.
  std::string compact = text.str();
  // For "1 234.5" this leaves "1234.5", which then parses. The parameter is unsigned because
  // isspace is undefined for negative character values, which bytes outside ASCII can be where
  // char is signed.
  std::erase_if(compact, [](unsigned char c) { return std::isspace(c) != 0; });
  if (const auto value = UserDataText::TryParseDouble(compact)) return *value;
  // The failure is reported only while the log switch is off; either way the caller gets 0 and
  // cannot tell it from a stored zero.
  if (!AppSwitch::IsLog())
    platform::CrashReporter::Instance().Log("GetAccompanyMemberStatus Parse Error" + text.str());
  return 0;
}

void UserSecureDataManager::SetAccompanyMemberStatus(int32_t index, std::string_view data) {
  // The text is stored without checking that it is a number; GetAccompanyMemberStatus deals with
  // that when it reads.
  SetData(MemberStatusKey(index), base::Text(std::string(data)));
}

void UserSecureDataManager::SetAccompanyMemberName(std::string_view data) {
  SetData(kMemberName, base::Text(std::string(data)));
}
std::string UserSecureDataManager::GetAccompanyMemberName() { return GetData(kMemberName).str(); }
void UserSecureDataManager::SetAccompanyMemberSkin(std::string_view data) {
  SetData(kMemberSkin, base::Text(std::string(data)));
}
std::string UserSecureDataManager::GetAccompanyMemberSkin() { return GetData(kMemberSkin).str(); }

int32_t UserSecureDataManager::GetDailyAccompanyMemberTimes() {
  const auto record = GetDailyRecord<DailyAccompanyMemberData>(kMemberTimes);
  return record ? record->count : 0;
}

void UserSecureDataManager::AddDailyAccompanyMemberTimes() {
  const auto record = ReadDailyRecord<DailyAccompanyMemberData>(kMemberTimes);
  // A damaged record is kept instead of being replaced with a count of 1. An absent one counts as
  // 0, so the first addition of a day stores 1.
  if (record.IsDamaged()) return;
  const int32_t count = record.value ? record.value->count : 0;
  SetJson(kMemberTimes, DailyAccompanyMemberData(CurrentGameDayTicks(), count + 1));
}

void UserSecureDataManager::SetDailyAccompanyMemberTimes() {
  // Resets the count only when there is a record to reset; otherwise it already reads as 0 and no
  // record is created.
  if (!GetDailyRecord<DailyAccompanyMemberData>(kMemberTimes)) return;
  SetJson(kMemberTimes, DailyAccompanyMemberData(CurrentGameDayTicks(), 0));
}

int32_t UserSecureDataManager::GetDailyAccompanyMemberChargeTimes() {
  const auto record = GetDailyRecord<DailyAccompanyMemberChargeData>(kMemberChargeTimes);
  return record ? record->count : 0;
}

void UserSecureDataManager::AddDailyAccompanyMemberChargeTimes() {
  const auto record = ReadDailyRecord<DailyAccompanyMemberChargeData>(kMemberChargeTimes);
  if (record.IsDamaged()) return;
  const int32_t count = record.value ? record.value->count : 0;
  SetJson(kMemberChargeTimes, DailyAccompanyMemberChargeData(CurrentGameDayTicks(), count + 1));
}

std::vector<int32_t> UserSecureDataManager::GetDailyAccompanyMemberLists() {
  auto record = GetDailyRecord<DailyAccompanyMemberListsData>(kMemberLists);
  return record ? std::move(record->member) : std::vector<int32_t>{};
}

void UserSecureDataManager::AddDailyAccompanyMemberLists(int32_t memberID) {
  auto record = ReadDailyRecord<DailyAccompanyMemberListsData>(kMemberLists);
  if (record.IsDamaged()) return;
  std::vector<int32_t> members = record.value ? std::move(record.value->member) : std::vector<int32_t>{};
  // Members are added in call order and repeats are kept, so a member added twice on one day is
  // listed twice.
  members.push_back(memberID);
  SetJson(kMemberLists, DailyAccompanyMemberListsData(CurrentGameDayTicks(), std::move(members)));
}

void UserSecureDataManager::SetNormalStageStartPopUpUpdate(bool isUpdate) {
  SetData(kStartPopUpUpdate, base::Text(UserDataText::FormatBool(isUpdate)));
}
// Until a value is stored this reads as true, so a new save starts with the update pending.
bool UserSecureDataManager::GetNormalStageStartPopUpUpdate() { return ReadBool(kStartPopUpUpdate, true); }

// ---- ability-card draw ---------------------------------------------------------------------------

base::List<int32_t> UserSecureDataManager::GetShotTypeAppearRate() {
  // The returned list can itself be absent, which is different from a stored list without entries;
  // check for that before going through it.
  return ReadJson<std::vector<int32_t>>(kAppearRate);
}

void UserSecureDataManager::SetShotTypeAppearRate(const std::vector<int32_t>& data) {
  SetJson(kAppearRate, data);
}

UserSecureDataManager::ShotSelectableList UserSecureDataManager::GetShotSelectableList() {
  return ReadJson<ShotSelectableList>(kSelectable).value_or(ShotSelectableList{});
}

void UserSecureDataManager::SetShotSelectableList(const base::List<int32_t>& data1,
                                                  const base::List<int32_t>& data2) {
  // The first list decides: without it no pair is written, and data2 is dropped even if it was
  // given.
  if (!data1) {
    SetData(kSelectable, base::Text(""));
    return;
  }
  SetJson(kSelectable, ShotSelectableList{data1, data2});
}

void UserSecureDataManager::SetBuffChoiceBossList(int32_t data1, int32_t data2) {
  SetJson(kBossChoice, std::pair{data1, data2});
}

std::pair<int32_t, int32_t> UserSecureDataManager::GetBuffChoiceBossList() {
  // The pair -1, -1 stands for no stored choice, as -1 does for the final boss below.
  return ReadJson<std::pair<int32_t, int32_t>>(kBossChoice).value_or(std::pair{-1, -1});
}

void UserSecureDataManager::SetBuffChoiceFinalBossList(int32_t data) { SetData(kFinalBossChoice, data); }
int32_t UserSecureDataManager::GetBuffChoiceFinalBossList() { return ReadStrictInt(kFinalBossChoice, -1); }

bool UserSecureDataManager::GetIsFirstShotSelect() {
  // While nothing is stored the highest stage reached decides: 3 gives true and 4 gives false. A
  // stored value takes precedence over the stage.
  const bool isFirst = GetData(kFirstShotSelect).IsNull()
                           ? GetStageMaxReachedLevel() < kFirstShotSelectBelowLevel
                           : ReadBool(kFirstShotSelect, false);
  // Reading uses the offer up: false is stored whatever the answer was, so a second call gives
  // false. Call it once per choice and keep the result.
  SetData(kFirstShotSelect, base::Text(UserDataText::FormatBool(false)));
  return isFirst;
}

void UserSecureDataManager::SetCurrentShotData(const CurrentShotData& data) { SetJson(kShotData, data); }

// Follows a chain of keys: the hero's Key finds the costume row, its NormalAttack finds the skill
// row, and that row's New_Bullet is the result. An unknown hero gives none, while a break further
// along the chain throws, so callers must be ready for both.
std::optional<std::vector<int32_t>> UserSecureDataManager::NormalAttackBullets(int32_t heroIndex) {
  const HeroesDataSet* heroes = gameLinks_->Heroes();
  MSPManager* balance = gameLinks_->Balance();
  if (!heroes) return std::nullopt;
  const auto hero = heroes->data().find(heroIndex);
  if (hero == heroes->data().end() || !hero->second) return std::nullopt;
  // Tested only after the hero was found, so an unknown hero gives none even when the balance data
  // is missing too.
  if (!balance) throw std::out_of_range("no balance data for the hero's costume");
  const std::string costumeKey = hero->second->Key.str();
  const auto& costumes = balance->Costume();
  const auto costume = costumes.find(costumeKey);
  if (costume == costumes.end() || !costume->second) {
    throw std::out_of_range("The given key '" + costumeKey + "' was not present in the dictionary.");
  }
  const std::string skillKey = costume->second->NormalAttack.str();
  const auto& skills = balance->Hero_Skill();
  const auto skill = skills.find(skillKey);
  if (skill == skills.end() || !skill->second) {
    throw std::out_of_range("The given key '" + skillKey + "' was not present in the dictionary.");
  }
  // A skill without bullets gives an empty list, which is distinct from the none returned for an
  // unknown hero.
  return skill->second->New_Bullet.value_or(std::vector<int32_t>{});
}

CurrentShotData UserSecureDataManager::GetCurrentShotData() {
  // The hero's cards are read over and over while a stage is set up and torn down (each card
  // lookup reads them), and the stored text rarely changes between the reads. What a text reads
  // as depends on the text alone, so the last text read and its record are kept and the JSON is
  // parsed again only when the text differs.
  struct LastRead {
    std::string text;
    CurrentShotData data;
  };
  // The kept record is shared by all stores used on the same thread. That works because it is
  // matched by the stored text and not by the store, and being per thread it needs no lock.
  thread_local std::optional<LastRead> last;
  const base::Text stored = GetData(kShotData);
  // The caller gets a copy, so changing it does not alter the kept record. An empty or null text
  // is never matched and takes the full path below.
  if (last && !stored.IsNullOrEmpty() && stored.str() == last->text) return last->data;
  SavedJson<CurrentShotData> current = ReadSavedJson<CurrentShotData>(*this, kShotData);
  if (current.value) {
    // The copy for later reads must be made before the return below moves the value out.
    last = LastRead{stored.str(), *current.value};
    return std::move(*current.value);
  }
  // The older record is migrated only when the current one was never written: a damaged current
  // record is newer than any older one, whose cards must not come back.
  const std::optional<CurrentShotData_Old> old =
      current.IsDamaged() ? std::nullopt : GetCurrentShotData_Old();
  CurrentShotData data;
  if (!old) {
    try {
      // Cards built here are not stored, so they are worked out again on each call until
      // SetCurrentShotData saves a record. The leader's bullets are looked up through the
      // callback, whose exceptions end in the handler below.
      data.Init(GetCurrentHeroTeam(), GetCurrentTeamLeader(),
                [this](int32_t heroIndex) { return NormalAttackBullets(heroIndex); });
    } catch (const std::exception& e) {
      // Balance data without the leader's normal attack: the run starts without cards.
      UserDataLog::LogException(e);
      // Init may have filled some fields before it threw; starting from an empty record keeps
      // half-built cards from getting out.
      data = CurrentShotData{};
    }
    return data;
  }
  // The older record holds one shot type, flight and bullet where the current one holds lists, so
  // a type of 3 becomes the list {3}, with its remaining time in a list alongside. The buff choice
  // is a single value in both and is copied directly. The converted record is returned without
  // being stored.
  data.currentShotType = {old->currentShotType};
  data.currentShotFlight = {old->currentShotFlight};
  data.currentShotBullet = {old->currentShotBullet};
  data.currentBuffChoice = old->currentBuffChoice;
  data.shotTypeRemainTime = {old->shotTypeRemainTime};
  data.shotFlightRemainTime = {old->shotFlightRemainTime};
  data.shotBulletRemainTime = {old->shotBulletRemainTime};
  data.buffChoiceRemainTime = old->buffChoiceRemainTime;
  return data;
}

std::optional<CurrentShotData_Old> UserSecureDataManager::GetCurrentShotData_Old() {
  return ReadJson<CurrentShotData_Old>(kShotDataOld);
}

}  // namespace halvane
