// What a running stage keeps so that it can be resumed after a restart and its result built:
// hero HP, passed rooms, the resume record, the last failure, per-stage counters, resurrections,
// the running and best results, two in-stage switches and the temple board attempt.
#include <cmath>

#include "save/UserDataLog.h"
#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

// These are saved keys, so a changed text loses sight of what was stored under the old one.
constexpr std::string_view kFloorPass = "StageFloorPass";
constexpr std::string_view kLoadCheck = "StageLoadCheck";
constexpr std::string_view kFailCheck = "StageFailCheck";
constexpr std::string_view kRepeatCount = "StageRepeatCount";
constexpr std::string_view kResurrection = "StageResurrectionCount";
constexpr std::string_view kResurrectionAd = "StageResurrectionCount_AD";
constexpr std::string_view kResult = "InGameResultData";
constexpr std::string_view kTemple = "TempleTempData";
// An HP this close to zero is a hero that has fallen; float noise must not keep it standing.
constexpr float kFallenHP = 0.1f;

// One key for each actor: index 3 gives "StageHeroCurrentHP_3".
std::string HeroHPKey(int32_t actorIndex) { return "StageHeroCurrentHP_" + std::to_string(actorIndex); }

// The slot is named by four fields of the result itself: stage type 1, chapter 2, stage level 15
// and difficulty 0 give "InGameBestResultData_1_2_15_0". Results that differ only in other fields
// share a slot.
std::string BestResultKey(const Data_InGameResult& result) {
  return "InGameBestResultData_" + std::to_string(ToInt(result.stageType)) + "_" +
         std::to_string(result.chapter) + "_" + std::to_string(result.stageLevel) + "_" +
         std::to_string(ToInt(result.difficultyType));
}

// A record read for a change: the stored one, or a new one that is stored at once. A damaged
// record is not overwritten here; the next change of the family replaces it.
template <class Record>
Record ReadOrCreate(UserSecureDataManager& store, std::string_view key) {
  SavedJson<Record> stored = ReadSavedJson<Record>(store, key);
  if (stored.value) return std::move(*stored.value);
  if (stored.IsDamaged()) return Record{};
  Record fresh;
  // Because of this write, the getters built on ReadOrCreate() can change the store the first time
  // they are called.
  store.SetJson(key, fresh);
  return fresh;
}

}  // namespace

// ---- hero HP -------------------------------------------------------------------------------------

float UserSecureDataManager::GetStageHeroCurrentHP(int32_t actorIndex) {
  // A hero with no saved HP gets StageHeroDefaultHP, so a caller has to treat that value as
  // "nothing saved" and not as a real HP.
  const float hp = ReadStrictFloat(HeroHPKey(actorIndex), StageHeroDefaultHP);
  // The sign is ignored and the limit itself is not included: 0.05 and -0.05 become 0, while 0.1
  // and -5 are returned unchanged.
  return std::fabs(hp) < kFallenHP ? 0.0f : hp;
}

void UserSecureDataManager::SetStageHeroCurrentHP(float hp, int32_t actorIndex) {
  // The HP is stored as given; rounding a tiny rest down to zero happens only in
  // GetStageHeroCurrentHP().
  SetData(HeroHPKey(actorIndex), hp);
}

// ---- passed rooms --------------------------------------------------------------------------------

StageFloorPass UserSecureDataManager::GetStageFloorPass() {
  return ReadOrCreate<StageFloorPass>(*this, kFloorPass);
}

void UserSecureDataManager::SetStageFloorPass(const StageFloorPass& record) { SetJson(kFloorPass, record); }

void UserSecureDataManager::AddStageFloorPass(int32_t floor, int32_t line, int32_t roomIndex) {
  // The getter returns a copy, so a change reaches the store only when the whole record is written
  // back. The other changing methods for stage records follow the same three steps: read, change,
  // store.
  StageFloorPass record = GetStageFloorPass();
  record.AddFloorPass(floor, line, roomIndex);
  SetStageFloorPass(record);
}

void UserSecureDataManager::ClearStageFloorPass() {
  StageFloorPass record = GetStageFloorPass();
  // The key stays and holds a cleared record, so the next read finds a record and has no need to
  // create one.
  record.Clear();
  SetStageFloorPass(record);
}

// ---- the resume record ---------------------------------------------------------------------------

StageLoadData UserSecureDataManager::GetStageLoadData() {
  return ReadOrCreate<StageLoadData>(*this, kLoadCheck);
}

void UserSecureDataManager::InitStageLoadData() {
  StageLoadData record = GetStageLoadData();
  record.InitStageLoadData();
  SetJson(kLoadCheck, record);
}

base::OrderedMap<int32_t, int32_t> UserSecureDataManager::GetStageLoadDataFloorIndex() {
  // The map is a copy; changes to it are not saved. SetStageLoadDataFloorIndex() is the way to
  // change an entry.
  return GetStageLoadData().floorDataIndex;
}

void UserSecureDataManager::SetStageLoadDataFloorIndex(int32_t floor, int32_t index) {
  StageLoadData record = GetStageLoadData();
  record.SetCurrentFloorIndex(floor, index);
  SetJson(kLoadCheck, record);
}

void UserSecureDataManager::SetStageLoadDataCleared(bool flag) {
  StageLoadData record = GetStageLoadData();
  record.SetCleared(flag);
  SetJson(kLoadCheck, record);
}

// The three overloads differ in what describes the next stage and in the cleared flag: this one,
// with only a stage level, marks the record as cleared, while those with a dungeon type or a raid
// boss key mark it as not cleared.
void UserSecureDataManager::SetETCStageLoadData(bool inPub, StageType nextStageType, int32_t stageLevel) {
  StageLoadData record = GetStageLoadData();
  record.SetCleared(true);
  record.SetPub(inPub);
  record.InitStageDatas(nextStageType, stageLevel);
  SetJson(kLoadCheck, record);
}

void UserSecureDataManager::SetETCStageLoadData(bool inPub, StageType nextStageType,
                                                GameDefine::DungeonType dungeonType, int32_t stageLevel) {
  StageLoadData record = GetStageLoadData();
  record.SetCleared(false);
  record.SetPub(inPub);
  // The dungeon type goes into the record with the level, so picking this overload also decides
  // how the next stage is described.
  record.InitStageDatas(nextStageType, dungeonType, stageLevel);
  SetJson(kLoadCheck, record);
}

void UserSecureDataManager::SetETCStageLoadData(bool inPub, StageType nextStageType,
                                                const base::Text& raidBossKey, int32_t stageLevel) {
  StageLoadData record = GetStageLoadData();
  // Not cleared, as for a dungeon: the raid boss stage is still to be played when this is stored.
  record.SetCleared(false);
  record.SetPub(inPub);
  record.InitStageDatas(nextStageType, raidBossKey, stageLevel);
  SetJson(kLoadCheck, record);
}

void UserSecureDataManager::SetNPCEncounterData(ZF_TileProperty_Type type, bool met) {
  StageLoadData record = GetStageLoadData();
  const std::optional<StageLoadData::RunningStage> running = gameLinks_->RunningStage();
  // With no stage running the record gets a null pointer. Otherwise it points to a local copy that
  // ends with this call, so it must not be kept.
  record.AddNPCEncounter(type, met, running ? &*running : nullptr);
  SetJson(kLoadCheck, record);
}

void UserSecureDataManager::SetStageMopupCheckData(std::pair<int32_t, int32_t> stages, bool flag) {
  StageLoadData record = GetStageLoadData();
  record.AddStageMopupCheck(stages, flag);
  SetJson(kLoadCheck, record);
}

void UserSecureDataManager::InitNPCEncounterData() {
  StageLoadData record = GetStageLoadData();
  record.InitNPCEncounter();
  SetJson(kLoadCheck, record);
}

// ---- the last failure ----------------------------------------------------------------------------

void UserSecureDataManager::SetStageFailCheck(bool failed, int32_t level) {
  // Flag and level are stored together in this order, which both readers below rely on. Passing
  // false replaces an earlier failure.
  SetJson(kFailCheck, std::pair{failed, level});
}

bool UserSecureDataManager::GetStageFailCheck() {
  const auto check = ReadJson<std::pair<bool, int32_t>>(kFailCheck);
  // With no pair to read, the answer is that nothing failed.
  return check && check->first;
}

int32_t UserSecureDataManager::GetStageFailCheck_Stage() {
  const auto check = ReadJson<std::pair<bool, int32_t>>(kFailCheck);
  // The level counts only together with a failure: {true, 12} gives 12, while {false, 12} or no
  // pair gives 1.
  return check && check->first ? check->second : 1;
}

// ---- per-stage counters --------------------------------------------------------------------------

StageCountData UserSecureDataManager::GetStageRepeatData() {
  return ReadOrCreate<StageCountData>(*this, kRepeatCount);
}

int32_t UserSecureDataManager::GetStageRepeatCount(StageType stageType, int32_t level,
                                                   ItemDropType dropType) {
  // The question goes through GetStageRepeatData(), so the first one can store a new record.
  return GetStageRepeatData().GetCount(stageType, level, dropType);
}

void UserSecureDataManager::AddStageRepeatCount(StageType stageType, int32_t level, ItemDropType dropType) {
  StageCountData record = GetStageRepeatData();
  record.AddCount(stageType, level, dropType);
  SetJson(kRepeatCount, record);
}

void UserSecureDataManager::RemoveStageRepeatCount(StageType stageType, int32_t level,
                                                   ItemDropType dropType) {
  StageCountData record = GetStageRepeatData();
  record.RemoveCount(stageType, level, dropType);
  SetJson(kRepeatCount, record);
}

// ---- resurrections -------------------------------------------------------------------------------

int32_t UserSecureDataManager::ReadStageResurrection(std::string_view key, std::string_view stageKey) {
  const auto stored = ReadJson<std::pair<std::string, int32_t>>(key);
  // Each key holds the count of one stage only. With {"1_5", 2} stored, "1_5" gives 2 and "1_6"
  // gives 0, so a count never carries over to a different stage.
  return stored && stored->first == stageKey ? stored->second : 0;
}

int32_t UserSecureDataManager::GetStageResurrectionCount(std::string_view stageKey) {
  return ReadStageResurrection(kResurrection, stageKey);
}
void UserSecureDataManager::SetStageResurrectionCount(std::string_view stageKey, int32_t count) {
  // Replaces the whole pair, so the count of the previous stage is gone. The number is a total,
  // not an amount to add.
  SetJson(kResurrection, std::pair{std::string(stageKey), count});
}
int32_t UserSecureDataManager::GetStageResurrectionCount_AD(std::string_view stageKey) {
  return ReadStageResurrection(kResurrectionAd, stageKey);
}
void UserSecureDataManager::SetStageResurrectionCount_AD(std::string_view stageKey, int32_t count) {
  // Kept under its own key, so this count and the one above do not change each other.
  SetJson(kResurrectionAd, std::pair{std::string(stageKey), count});
}

// ---- results -------------------------------------------------------------------------------------

Data_InGameResult UserSecureDataManager::GetGameResultData() {
  return ReadOrCreate<Data_InGameResult>(*this, kResult);
}

void UserSecureDataManager::InitGameResultData() {
  Data_InGameResult record = GetGameResultData();
  record.Init_Data();
  SetGameResultData(record);
}

void UserSecureDataManager::SetGameResultData(const Data_InGameResult& result) { SetJson(kResult, result); }

Data_InGameResult UserSecureDataManager::GetGameBestResultData(const Data_InGameResult& result) {
  const std::string key = BestResultKey(result);
  SavedJson<Data_InGameResult> stored = ReadSavedJson<Data_InGameResult>(*this, key);
  // A stored result is returned without comparing it with the given one. A caller that wants to
  // keep the better of the two has to compare them itself.
  if (stored.value) return std::move(*stored.value);
  // A damaged best result stays as it is: this is a read.
  if (stored.IsAbsent()) SetJson(key, result);
  return result;
}

// ---- in-stage switches ---------------------------------------------------------------------------

void UserSecureDataManager::SetInGameAutoPlay(bool flag) {
  // The switch is stored as text, in the form FormatBool() gives, and read back through
  // ReadBool().
  SetData("InGameAutoPlay", base::Text(UserDataText::FormatBool(flag)));
}
bool UserSecureDataManager::GetInGameAutoPlay() { return ReadBool("InGameAutoPlay", false); }

void UserSecureDataManager::SetInGameTutorial(std::string_view key, int32_t value) {
  SetData("InGameTutorial_" + std::string(key), value);
}
int32_t UserSecureDataManager::GetInGameTutorial(std::string_view key) {
  // A tutorial never saved reads as 0, the same as one saved with 0.
  return ReadStrictInt("InGameTutorial_" + std::string(key), 0);
}

// ---- the temple board ----------------------------------------------------------------------------

void UserSecureDataManager::InitTempData() { SetJson(kTemple, TempleTempData(false, false, 0, 0)); }

// Replaces the whole attempt, so a caller that changes one of the four values has to pass the
// other three as well.
void UserSecureDataManager::SetTempleTempData(bool tried, bool cleared, int16_t column, int16_t row) {
  SetJson(kTemple, TempleTempData(tried, cleared, column, row));
}

std::optional<TempleTempData> UserSecureDataManager::GetTempleTempData() {
  // Unlike the records read through ReadOrCreate(), a missing attempt is not created here. An
  // empty optional therefore differs from the attempt InitTempData() stores, which is there with
  // both flags false and position 0, 0.
  return ReadJson<TempleTempData>(kTemple);
}

}  // namespace halvane
