// The store-reading rules of StageDataUtils (declared in world/stage/StageDataUtils.h).
#include "save/StageDataUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "base/Format.h"
#include "battle/stats/CoreStats.h"
#include "common/EnumInfo.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/ColumnTable.h"
#include "data/balance/GameBaseKey.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MapToolSchemas.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"
#include "world/stage/data/MonsterDataSet.h"
#include "world/stage/data/MonsterDataUtils.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/StageDataSet.h"

namespace halvane {

using GameDefine::DifficultyType;
using GameDefine::StageClearCondition;
using GameDefine::StageType;

namespace {

// Null while no store is linked; the rules below check for that and fall back to a default of
// their own.
UserSecureDataManager* UserData() { return StageDataLinks::Instance().UserData(); }

// The stage counts per chapter. A missing row reads as no chapters; where the rules take the row
// without looking first (`required`), its absence is reported as a missing key.
std::vector<int32_t> Counts(bool required) {
  MSPManager* balance = StageDataLinks::Instance().Balance();
  if (balance) {
    auto& rows = balance->Game_Base();
    const auto it = rows.find(std::string(GameBaseKey::StagePerChapter));
    if (it != rows.end() && it->second) return base::Items(it->second->Var_2);
  }
  // A missing balance manager ends up here as well as a missing row, so both are reported when the
  // row is required.
  if (required) GameUtils::ReportKeyNotFound(GameBaseKey::StagePerChapter);
  return {};
}

// The sum of the first `chapters` counts (all of them past the list).
int32_t SumOf(const std::vector<int32_t>& counts, int32_t chapters) {
  // A negative number asks for the whole list, which callers use for a chapter outside it. With
  // counts 10, 20, 30: two chapters give 30, zero gives 0, and -1 or 4 give 60.
  const auto end = chapters < 0 || static_cast<size_t>(chapters) > counts.size() ? counts.end()
                                                                                 : counts.begin() + chapters;
  return std::accumulate(counts.begin(), end, 0);
}

// Whether the chapter index (1-based) lies in the list.
bool InList(const std::vector<int32_t>& counts, int32_t chapter) {
  // The lower bound matters on its own: chapter 0 would pass the size test and then index the list
  // at -1.
  return chapter >= 1 && static_cast<size_t>(chapter) <= counts.size();
}

// No balance, no such key and an empty row all read as null, so callers can use this as a plain
// test for whether a stage exists.
RecordPtr<MSP_NormalStage> NormalStageRow(const std::string& key) {
  MSPManager* balance = StageDataLinks::Instance().Balance();
  if (!balance) return nullptr;
  auto& rows = balance->NormalStage();
  const auto it = rows.find(key);
  return it == rows.end() ? nullptr : it->second;
}

// The stage list of the chapter row; none (reported) when the row is missing.
const std::vector<base::Text>* ChapterStages(int32_t chapter) {
  // The caller gets the address of a list it does not own, so it should be used at once and not
  // kept.
  MSPManager* balance = StageDataLinks::Instance().Balance();
  const std::string key = base::Format("MainChapter_{0}", chapter);
  if (balance) {
    auto& rows = balance->MainChapter();
    const auto it = rows.find(key);
    if (it != rows.end() && it->second) return &base::Items(it->second->StageCnt);
  }
  GameUtils::ReportKeyNotFound(key);
  return nullptr;
}

// GetMonsterGradeFromClearCondition lists the same three conditions; a new kind of boss has to be
// added in both places.
bool IsBoss(int32_t clearCondition) {
  const auto condition = static_cast<StageClearCondition>(clearCondition);
  return condition == StageClearCondition::MiddleBoss || condition == StageClearCondition::Boss ||
         condition == StageClearCondition::RaidBoss;
}

// The shared pointer is held through the test, so the stage data cannot go away between the null
// check and the read. No running stage matches nothing.
bool RunningIs(std::initializer_list<StageType> types) {
  const std::shared_ptr<StageDataSet> running = RunningStageData::Get();
  return running && std::find(types.begin(), types.end(), running->stageType) != types.end();
}

}  // namespace

// ---- chapter arithmetic ----

int32_t StageDataUtils::GetStageStartLevel(int32_t stageLevel) {
  // Walks the chapters until one reaches the level. With counts 10, 20, 30, level 15 is past 10
  // but within 30, so the start is 11; level 10 still belongs to the first chapter and gives 1.
  int32_t sum = 0;
  for (int32_t count : Counts(false)) {
    if (sum + count >= stageLevel) return sum + 1;
    sum += count;
  }
  // An empty list or a level past the last chapter falls back to the first stage.
  return 1;
}

// The counterpart of GetStageStartLevel: with counts 10, 20, 30, level 15 gives 30. Here the
// counts are required, so a missing row is reported.
int32_t StageDataUtils::GetStageLastLevel(int32_t stageLevel) {
  int32_t sum = 0;
  for (int32_t count : Counts(true)) {
    sum += count;
    if (sum >= stageLevel) return sum;
  }
  // A fixed answer for an empty list or a level past the last chapter.
  return 50;
}

int32_t StageDataUtils::GetCurrentStageStartLevel() {
  UserSecureDataManager* keys = UserData();
  // Level 1 yields a start of 1 whatever the counts are.
  if (!keys) return GetStageStartLevel(1);
  return GetStageStartLevel(keys->GetStageLevel(keys->GetStageDifficulty(StageType::Normal)));
}

// Turns a level that runs on across chapters into the stage number within its chapter. With counts
// 10, 20, 30, level 15 leaves 5 and level 10 stays 10. Without counts the level comes back
// unchanged.
int32_t StageDataUtils::GetChapterStage(int32_t stageLevel) {
  int32_t rest = stageLevel;
  for (int32_t count : Counts(false)) {
    if (count >= rest) break;
    rest -= count;
  }
  return rest;
}

int32_t StageDataUtils::GetChapterStartStage(int32_t chapter) {
  const std::vector<int32_t> counts = Counts(false);
  // Sums the chapters before this one: with counts 10, 20, 30, chapter 2 starts at 10 + 1 = 11. A
  // chapter outside the list gets one past the total, here 61.
  return SumOf(counts, InList(counts, chapter) ? chapter - 1 : -1) + 1;
}

int32_t StageDataUtils::GetChapterLastStage(int32_t chapter) {
  const std::vector<int32_t> counts = Counts(true);
  // With counts 10, 20, 30, chapter 2 ends at 30. A chapter outside the list gets the total, 60,
  // which is one below its start, so a loop from start to last does not run.
  return SumOf(counts, InList(counts, chapter) ? chapter : -1);
}

int32_t StageDataUtils::CurrentMaxStage() {
  if (CurrentMaxChapter < 1) return 50;
  // A maximum chapter beyond the list simply sums the whole list; a missing row is reported and
  // gives 0.
  return SumOf(Counts(true), CurrentMaxChapter);
}

// How many stages of the chapter have been reached. A recorded clear in the currently chosen
// difficulty gives the full count, whatever stageLevel says.
int32_t StageDataUtils::GetReachedStage(int32_t stageLevel, int32_t chapter) {
  const std::vector<int32_t> counts = Counts(true);
  const int32_t count = InList(counts, chapter) ? counts[static_cast<size_t>(chapter - 1)] : 0;
  UserSecureDataManager* keys = UserData();
  if (keys && keys->GetChapterClearCount(keys->GetStageDifficulty(StageType::Normal), chapter) > 0)
    return count;
  // The lower bound keeps chapter 0 from turning into -1, which SumOf would take as the whole
  // list.
  const int32_t before = SumOf(counts, std::max(chapter - 1, 0));
  // With counts 10, 20, 30 and level 15, chapter 1 gives 10, chapter 2 gives 5 and chapter 3 gives
  // 0. An unknown chapter has a count of 0 and so gives 0.
  return std::clamp(stageLevel - before, 0, count);
}

// ---- next stage ----

bool StageDataUtils::CheckLastNormalOfChapter(int32_t chapter, int32_t stage) {
  // The stage table decides, not the chapter counts: a stage is the last when no row exists for
  // the next one. Without a balance manager each stage counts as last.
  return !NormalStageRow(StageDataSet::StageKey(chapter, stage + 1));
}

// Moves on within the chapter, then to stage 1 of the next chapter. At the end of the last open
// chapter the same pair comes back, which is how a caller can tell that there is no next stage.
std::pair<int32_t, int32_t> StageDataUtils::GetNextStageOfNormal(int32_t chapter, int32_t stage) {
  if (!CheckLastNormalOfChapter(chapter, stage)) return {chapter, stage + 1};
  if (chapter < CurrentMaxChapter) return {chapter + 1, 1};
  return {chapter, stage};
}

// The search includes stageLevel itself, so a boss stage is its own next boss. Levels without a
// row are skipped, and a chapter with no boss ahead gives its last level.
int32_t StageDataUtils::GetNextBossNormalStage(int32_t stageLevel) {
  const int32_t last = GetStageLastLevel(stageLevel);
  for (int32_t level = stageLevel; level <= last; ++level) {
    const RecordPtr<MSP_NormalStage> row = NormalStageRow(base::Format("NormalStage_{0}", level));
    // The row's StageType column is read as a clear condition, not as a StageType value.
    if (row && IsBoss(row->StageType)) return level;
  }
  return last;
}

// Asks the chapter row's stage list, where CheckLastNormalOfChapter asks the stage table. A
// missing chapter row is reported and counts as being at the end.
bool StageDataUtils::CheckNormalChapterLastStage(int32_t chapter, int32_t stage) {
  const std::vector<base::Text>* stages = ChapterStages(chapter);
  if (!stages) return true;
  const std::string next = StageDataSet::StageKey(chapter, stage + 1);
  return std::none_of(stages->begin(), stages->end(),
                      [&](const base::Text& key) { return key.str() == next; });
}

int32_t StageDataUtils::GetNormalChapterLastStage(int32_t chapter) {
  const std::vector<base::Text>* stages = ChapterStages(chapter);
  // The length of the list serves as the number of the last stage; a missing row gives 0.
  return stages ? static_cast<int32_t>(stages->size()) : 0;
}

// ---- clear checks ----

bool StageDataUtils::CheckStageClear(std::string_view stageKey) {
  // This key passes without a look at the store, even when none is linked. Other keys need their
  // star.
  if (stageKey == "Chapter1_Stage0") return true;
  return CheckStagePerfectClear(stageKey);
}

bool StageDataUtils::CheckStagePerfectClear(std::string_view stageKey) {
  UserSecureDataManager* keys = UserData();
  // Only star_A decides; the other fields of the star record play no part.
  return keys && keys->GetStageStarData(stageKey).star_A;
}

bool StageDataUtils::CheckChapterClear(DifficultyType difficulty, int32_t chapter) {
  UserSecureDataManager* keys = UserData();
  return keys && keys->GetChapterClearCount(difficulty, chapter) > 0;
}

// One difficulty with a recorded clear is enough. The loop ends before CurrentMaxDifficulty, so
// that value itself is not asked.
bool StageDataUtils::CheckChapterClear(int32_t chapter) {
  for (int32_t d = 0; d < static_cast<int32_t>(CurrentMaxDifficulty); ++d)
    if (CheckChapterClear(static_cast<DifficultyType>(d), chapter)) return true;
  return false;
}

// Searches downwards, so the first hit is the highest cleared chapter; lower ones need not be
// cleared. Clears above CurrentMaxChapter are ignored, and 0 means none.
int32_t StageDataUtils::GetMaxClearChapter(DifficultyType difficulty) {
  for (int32_t chapter = CurrentMaxChapter; chapter >= 1; --chapter)
    if (CheckChapterClear(difficulty, chapter)) return chapter;
  return 0;
}

// Despite the name, one difficulty is enough, and a later chapter counts too: a clear of chapter 5
// answers true for chapter 3. CurrentMaxDifficulty itself is included.
bool StageDataUtils::CheckChapterClear_WithAllDifficulty(int32_t chapter) {
  for (int32_t d = 0; d <= static_cast<int32_t>(CurrentMaxDifficulty); ++d)
    if (GetMaxClearChapter(static_cast<DifficultyType>(d)) >= chapter) return true;
  return false;
}

bool StageDataUtils::CheckChapterClear_StageReward(DifficultyType difficulty, int32_t chapter) {
  UserSecureDataManager* keys = UserData();
  // This reads a different store entry from the clear count used by CheckChapterClear, so the two
  // need not agree.
  return keys && keys->GetNormalChapterClear(difficulty, chapter);
}

bool StageDataUtils::CheckChapterClear_Stage(DifficultyType difficulty, int32_t stageLevel) {
  UserSecureDataManager* keys = UserData();
  if (!keys) return false;
  const int32_t reached = keys->GetStageMaxReachedLevel(difficulty);
  const std::vector<int32_t> counts = Counts(false);
  int32_t sum = 0;
  // The chapter starts: 0, c1, c1 + c2, ... up to the sum before the last chapter.
  for (int32_t count : counts) {
    // Looks for a chapter start at or after stageLevel with the reached level exactly one past it.
    // With counts 10, 20, 30 and stageLevel 10, reached 11 or 31 answers true, while 12 answers
    // false.
    if (sum >= stageLevel && reached == sum + 1) return true;
    sum += count;
  }
  return false;
}

// ---- rules by stage type ----

bool StageDataUtils::CheckCameraControlStage(StageType stageType) {
  (void)stageType;
  // The in-game root alone decides, the same way for each stage type; without a root the answer is
  // no.
  InGameLink* root = InGameLink::Instance();
  return root && root->CameraControl();
}

GameDefine::MonsterGrade StageDataUtils::GetMonsterGradeFromClearCondition(StageClearCondition condition) {
  using GameDefine::MonsterGrade;
  switch (condition) {
    case StageClearCondition::MiddleBoss:
      return MonsterGrade::MiddleBoss;
    case StageClearCondition::Boss:
      return MonsterGrade::Boss;
    case StageClearCondition::RaidBoss:
      return MonsterGrade::RaidBoss;
    default:
      // Conditions that name no boss have no grade.
      return MonsterGrade::None;
  }
}

bool StageDataUtils::CheckNormalStageSkip() {
  UserSecureDataManager* keys = UserData();
  // The running stage is checked first, so the store is asked only during a matching stage. Pub
  // stages count here, but not for the ability and buff checks below.
  return keys && RunningIs({StageType::Normal, StageType::Pub}) && keys->CheckCurrentNormalStageStartSkip();
}

bool StageDataUtils::CheckNormalStageAbility() {
  UserSecureDataManager* keys = UserData();
  return keys && RunningIs({StageType::Normal}) && keys->CheckCurrentNormalStageStartAbility();
}

// The running stage is checked once, before the wait, and not again when the store's answer
// arrives.
engine::Task<bool> StageDataUtils::CheckNormalStageAbilityAsync() {
  UserSecureDataManager* keys = UserData();
  if (!keys || !RunningIs({StageType::Normal})) co_return false;
  co_return co_await keys->CheckCurrentNormalStageStartAbilityAsync();
}

bool StageDataUtils::CheckNormalStageBuff() {
  UserSecureDataManager* keys = UserData();
  return keys && RunningIs({StageType::Normal}) && !keys->GetCurrentNormalStageStartBuffList().empty();
}

// ---- presentation ----

base::Color StageDataUtils::GetDifficultyColor(DifficultyType difficulty) {
  // Green and blue fall as the difficulty rises, so the tint moves from white towards red. Values
  // outside the four named ones get pure red.
  switch (difficulty) {
    case DifficultyType::Normal:
      return {1, 1, 1, 1};
    case DifficultyType::Hard:
      return {1, 0.75f, 0.5f, 1};
    case DifficultyType::Expert:
      return {1, 0.5f, 0.3f, 1};
    case DifficultyType::Master:
      return {1, 0.25f, 0.2f, 1};
    default:
      return {1, 0, 0, 1};
  }
}

base::Color StageDataUtils::GetDifficultyBGColor(DifficultyType difficulty) {
  switch (difficulty) {
    case DifficultyType::Normal:
      return {0.023f, 1, 0.9f, 1};
    case DifficultyType::Hard:
      return {0.24f, 1, 0.5f, 1};
    case DifficultyType::Expert:
      return {1, 1, 1, 1};
    case DifficultyType::Master:
      return {1, 0.93f, 0.023f, 1};
    default:
      return {1, 0.023f, 0.317f, 1};
  }
}

// The server number is part of the name, so the same stage on two servers gets two rooms. Without
// a store the server reads as 0.
std::string StageDataUtils::GetRoomName(StageType stageType, int32_t level) {
  UserSecureDataManager* keys = UserData();
  return base::Format("{0}_{1}_{2}", EnumToString(stageType), keys ? keys->GetGameServer() : 0, level);
}

// ---- drop counters ----

int32_t StageDataUtils::GetStageDropCount(const StageDataSet& stage, ItemDropType type) {
  // These drop counter methods hold no state; each passes its call on to the object behind
  // GetStageDropData.
  return GetStageDropData().GetCount(stage, type);
}
void StageDataUtils::AddStageDropCount(const StageDataSet& stage, ItemDropType type) {
  GetStageDropData().AddCount(stage, type);
}
void StageDataUtils::SetStageDropCount(const StageDataSet& stage, ItemDropType type, int32_t count) {
  GetStageDropData().SetCount(stage, type, count);
}
void StageDataUtils::RemoveStageDropCount(const StageDataSet& stage, ItemDropType type) {
  GetStageDropData().RemoveCount(stage, type);
}
void StageDataUtils::RemoveAllStageDropCount(const StageDataSet& stage) {
  GetStageDropData().RemoveAllCount(stage);
}

// ---- resuming ----

bool StageDataUtils::CheckGameProgress() {
  // One sign of progress is enough. A floor other than 1 or a saved room settles it; the tests
  // after them tell a first floor already played from one not yet begun.
  UserSecureDataManager* keys = UserData();
  if (!keys) return false;
  const DifficultyType d = keys->GetStageDifficulty(StageType::Normal);
  if (keys->GetStageLevelFloor(d) != 1) {
    GameUtils::Log("스테이지 진행중! 1층이 아님");
    return true;
  }
  if (!keys->GetStageLevelRoom(d).IsNullOrEmpty()) {
    GameUtils::Log("스테이지 진행중! 저장된 방이 있음");
    return true;
  }
  const StageLoadData record = keys->GetStageLoadData();
  // A load record of another stage type says nothing about the normal run, so its fields are not
  // looked at.
  if (record.loadStageType != StageType::Normal) return false;
  // An entry alone is not enough: its value must be true.
  const bool metAnNpc = std::any_of(record.npcEncounter.begin(), record.npcEncounter.end(),
                                    [](const auto& entry) { return entry.second; });
  if (metAnNpc) {
    GameUtils::Log("스테이지 진행중! 첫스테이지인데 선불 능력 받았음");
    return true;
  }
  if (record.IsStageCleared) {
    GameUtils::Log("스테이지 진행중! 첫스테이지인데 클리어했음");
    return true;
  }
  // The saved health is a float, so anything within 0.1 of zero counts as zero. Only the hero at
  // index 0 is looked at.
  if (std::abs(keys->GetStageHeroCurrentHP(0)) < 0.1f) {
    GameUtils::Log("스테이지 진행중! 체력이 0임");
    return true;
  }
  return false;
}

// ---- balance test routines ----

std::shared_ptr<MonsterDataSet> StageDataUtils::GetStageNormalMonster(int32_t chapter,
                                                                      DifficultyType difficulty) {
  // Finds the first monster with a ranged attack, going by stage, then floor, then slot, and
  // builds it at a random level from its slot's bounds.
  MSPManager* balance = StageDataLinks::Instance().Balance();
  if (!balance) return nullptr;
  static constexpr const char* Slots[] = {"Mob0", "Mob1", "Mob2", "Mob3", "Mob4", "Mob5", "BossMob"};
  for (int32_t s = GetChapterStartStage(chapter); s <= GetChapterLastStage(chapter); ++s) {
    const std::shared_ptr<StageDataSet> stage = StageDataSet::LoadNormalStage(chapter, s);
    if (!stage) continue;
    // The placement row belongs to the stage, not to a room: a freshly built stage has no room.
    auto& placements = balance->MapTool_Mob();
    const auto row = placements.find(stage->stageLevel.str() + "_MapTool_Mob");
    if (row == placements.end() || !row->second) continue;
    for (int32_t floor = 1; floor <= 3; ++floor) {
      for (const char* slot : Slots) {
        // Floor 2 and slot Mob3 make the prefix "Floor_2_Mob3_", to which ID, LvMin and LvMax are
        // added.
        const std::string column = base::Format("Floor_{0}_{1}_", floor, slot);
        const base::Text* id = ColumnPtr<base::Text>(*row->second, column + "ID");
        // A missing column, an empty text, "0" and an id unknown to the monster table all mean
        // that the slot is not used.
        if (!id || id->IsNullOrEmpty() || id->str() == "0" || !balance->Monster().contains(id->str()))
          continue;
        const int32_t* lvMin = ColumnPtr<int32_t>(*row->second, column + "LvMin");
        const int32_t* lvMax = ColumnPtr<int32_t>(*row->second, column + "LvMax");
        // The level is drawn before the range test, so rejected slots use up a random number too;
        // moving the draw would change the results of a seeded run.
        const int32_t level = GameUtils::RandomRange(lvMin ? *lvMin : 0, lvMax ? *lvMax : 0);
        const auto range = MonsterDataUtils::GetMonsterRange(id->str());
        if (range != MonsterDataUtils::MonsterAttackRange::SemiRange &&
            range != MonsterDataUtils::MonsterAttackRange::Range)
          continue;
        auto monster = std::make_shared<MonsterDataSet>(id->str(), level);
        monster->SetStatusData(static_cast<int32_t>(difficulty), *stage);
        return monster;
      }
    }
  }
  return nullptr;
}

// Averages how many hits of 100 damage the chapter's ranged monster takes. A result of 0 can mean
// that there was no monster or no stat table to estimate from.
float StageDataUtils::GetMonsterDeadCount(int32_t chapter, DifficultyType difficulty) {
  const std::shared_ptr<MonsterDataSet> monster = GetStageNormalMonster(chapter, difficulty);
  if (!monster) {
    GameUtils::Error(
        base::Format("StageDataUtils / GetMonsterDeadCount() / chapter {0}, {1}: no ranged monster", chapter,
                     EnumToString(difficulty)));
    return 0;
  }
  monster->statusData.statusOwnerType = CoreStats::ConvertMonsterTypeToStatusOwnerType(monster->MonsterGrade);
  constexpr int32_t Trials = 100;
  int64_t total = 0;
  // The monster is chosen once; the trials repeat only the calculation of its health.
  for (int32_t trial = 0; trial < Trials; ++trial) {
    float hp = 0;
    try {
      hp = CoreStats::GetFinalHP(monster->statusData, nullptr, 0);
    } catch (const StatusKeyNotFound& e) {
      GameUtils::LogException(e);  // no stat tables yet: nothing to estimate
      return 0;
    }
    int32_t hits = 0;
    // Health of exactly 0 still takes another hit: 250 and 200 both need three. The cap ends the
    // count at 100 hits for very large health.
    while (hp >= 0 && hits < 100) {
      hp -= 100;
      ++hits;
    }
    total += hits;
  }
  // The cast comes before the division to keep the fraction: 250 hits over 100 trials give 2.5.
  return static_cast<float>(total) / Trials;
}

}  // namespace halvane
