/*
 * Builds stage records from balance rows, moves the party through them and works out clear
 * conditions and experience. Most builders start from Bare, which fixes position and saved
 * difficulty, and those that need a row then pass it to TakeRow. During play AddFloor advances
 * floorLevel, GetRandomMapFloorData draws a key for that floor and saves its index, and
 * GetCurrentFloorKeys turns saved indexes back into keys. Stores are fetched through
 * StageDataLinks at each use, and code here checks for a missing one before using it.
 */
#include "world/stage/data/StageDataSet.h"

#include <nlohmann/json.hpp>

#include "base/Format.h"
#include "common/EnumInfo.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/MSPManager.h"
#include "save/UserSecureDataManager.h"
#include "world/stage/data/Data_FieldBossMonsterSpawn.h"
#include "world/stage/data/Data_MonsterDrop.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/UI_TopLink.h"

namespace halvane {

using GameDefine::DifficultyType;
using GameDefine::StageClearCondition;
using GameDefine::StageType;

namespace {

// The slot is created on first use, so Get and Set also work while statics of other files are
// still being initialised.
std::weak_ptr<StageDataSet>& RunningSlot() {
  static std::weak_ptr<StageDataSet> slot;
  return slot;
}

UserSecureDataManager* UserData() { return StageDataLinks::Instance().UserData(); }

// Null stands for a missing balance store as well as a missing row; callers treat both alike.
RecordPtr<MSP_NormalStage> FindNormalStage(std::string_view key) {
  MSPManager* balance = StageDataLinks::Instance().Balance();
  if (!balance) return nullptr;
  auto& rows = balance->NormalStage();
  const auto it = rows.find(std::string(key));
  return it == rows.end() ? nullptr : it->second;
}

std::vector<float> CopyOf(const base::List<float>& list) { return base::Items(list); }

// The layout text: a JSON list with one list of floor keys per floor. Empty text and null mean
// no layout; anything else that is not a list of lists of texts is refused.
bool ParseLayout(const std::string& text, std::optional<StageDataSet::FloorLayout>& out) {
  // Cleared first, so refused text leaves no layout rather than the previous one.
  out.reset();
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  // Blank text fails to parse too, so this test separates "no layout" (true) from broken text
  // (false).
  if (doc.is_discarded()) return text.find_first_not_of(" \t\r\n") == std::string::npos;
  if (doc.is_null()) return true;
  if (!doc.is_array()) return false;
  // Filled aside and moved out only after each entry has passed, so a half-read layout never
  // reaches the record. [["A","B"],["C"]] gives two floors, the first with two alternatives. [[]]
  // is accepted as one floor without keys, which GetRandomMapFloorData later refuses.
  StageDataSet::FloorLayout layout;
  for (const nlohmann::json& floor : doc) {
    if (!floor.is_array()) return false;
    std::vector<std::string>& keys = layout.emplace_back();
    for (const nlohmann::json& key : floor) {
      if (!key.is_string()) return false;
      keys.push_back(key.get<std::string>());
    }
  }
  out = std::move(layout);
  return true;
}

DifficultyType SavedDifficulty(StageType type) {
  UserSecureDataManager* keys = UserData();
  return keys ? keys->GetStageDifficulty(type) : DifficultyType::Normal;
}

// No layout counts as zero floors, so range checks against this number also guard the access to
// the optional.
int32_t FloorCount(const std::optional<StageDataSet::FloorLayout>& layout) {
  return layout ? static_cast<int32_t>(layout->size()) : 0;
}

// One stage built at position 1/1 with the saved difficulty and nothing else.
std::shared_ptr<StageDataSet> Bare(StageType type, int32_t chapter, int32_t level) {
  auto stage = std::make_shared<StageDataSet>();
  stage->stageType = type;
  stage->chapterLevel = chapter;
  stage->level = level;
  stage->lineLevel = 1;
  stage->floorLevel = 1;
  // Must be set before TakeRow runs, because the drop record and the field-boss roll are both
  // built for this difficulty.
  stage->difficultyType = SavedDifficulty(type);
  return stage;
}

}  // namespace

// ---- building ----

std::string StageDataSet::StageKey(int32_t chapter, int32_t level) {
  return base::Format("Chapter{0}_Stage{1}", chapter, level);
}

// The row must not be null. When this returns false, gdeNormalStageData and StageMap are already
// replaced and floorMapDatas is empty, while the rates and drop rules keep their earlier values.
// Build and LoadSquareStage discard such a record; TakeFloorRow leaves it in its caller's hands.
bool StageDataSet::TakeRow(const RecordPtr<MSP_NormalStage>& row) {
  gdeNormalStageData = row;
  StageMap = row->MapData.str();
  if (!ParseLayout(StageMap, floorMapDatas)) {
    GameUtils::Error(base::Format(
        "StageDataSet / TakeRow() / {0}: MapData is not a list of floor key lists: {1}", row->Key, StageMap));
    return false;
  }
  // A stage starts at Normal whatever the row's StageType says; GetFinalClearType reads that
  // value, and UpdateStageClearType is what changes the current condition.
  stageClearType = StageClearCondition::Normal;
  dropData = std::make_shared<Data_StageDrop>(row, difficultyType);
  // The rates are copied into vectors of this record, so changing them does not touch the balance
  // row.
  autoBalanceMobLvRate_New = CopyOf(row->AutoBalance_MobLv_Rate_New);
  autoBalanceMobATKRate = CopyOf(row->AutoBalance_MobATK_Rate);
  autoBalanceMobDEFRate = CopyOf(row->AutoBalance_MobDEF_Rate);
  autoBalanceMobHPRate = CopyOf(row->AutoBalance_MobHP_Rate);
  autoBalanceMobEXPRate = CopyOf(row->AutoBalance_MobEXP_Rate);
  // The stage's one field-boss roll, which every chance tile of its rooms uses.
  fieldBossMonsterSpawnTotalData = std::make_shared<Data_TotalFieldBossMonsterSpawn>(
      row->FieldBoss.str(), stageType, difficultyType, row->ChapterID);
  playLimitTime = ShareList(row, row->PlayLimitTime);
  return true;
}

// Works on the record's existing type and difficulty and resets the clear condition to Normal. It
// does not set stageLevel, so on a record without one GetFinalClearType still falls back to the
// current condition.
bool StageDataSet::TakeFloorRow(std::string_view key) {
  RecordPtr<MSP_NormalStage> row = FindNormalStage(key);
  if (!row) {
    GameUtils::ReportKeyNotFound(std::string(key));
    return false;
  }
  return TakeRow(row);
}

std::shared_ptr<StageDataSet> StageDataSet::Build(StageType stageType, int32_t chapter, int32_t level) {
  std::shared_ptr<StageDataSet> stage = Bare(stageType, chapter, level);
  if (stageType == StageType::Normal || stageType == StageType::Temple) {
    // Chapter 2, level 5 gives "Chapter2_Stage5". The key stays on the record because
    // GetFinalClearType uses it to find the row again.
    stage->stageLevel = StageKey(chapter, level);
    RecordPtr<MSP_NormalStage> row = FindNormalStage(stage->stageLevel.str());
    if (!row) {
      GameUtils::ReportKeyNotFound(stage->stageLevel.str());
      return nullptr;
    }
    if (!stage->TakeRow(row)) return nullptr;
  }
  stage->stageCustomValue_Int = 0;
  stage->stageCustomValue_String = std::nullopt;
  return stage;
}

std::shared_ptr<StageDataSet> StageDataSet::LoadNormalStage(int32_t chapter, int32_t level) {
  return LoadNormalStage(StageType::Normal, chapter, level);
}

// Any stage type is accepted; one other than Normal or Temple comes back without a row, layout or
// rates.
std::shared_ptr<StageDataSet> StageDataSet::LoadNormalStage(StageType stageType, int32_t chapter,
                                                            int32_t level) {
  GameUtils::Log(base::Format("InGame StageDataSet LoadZF_NormalStage {0}-{1}", chapter, level));
  return Build(stageType, chapter, level);
}

std::shared_ptr<StageDataSet> StageDataSet::LoadStage(StageType stageType, int32_t chapter, int32_t level) {
  GameUtils::Log(base::Format("InGame StageDataSet LoadStage {0} {1}", EnumToString(stageType), level));
  return Build(stageType, chapter, level);
}

std::shared_ptr<StageDataSet> StageDataSet::LoadSquareStage(GameDefine::SquareType squareType,
                                                            int32_t index) {
  GameUtils::Log(
      base::Format("InGame StageDataSet LoadSquareStage {0} {1}", EnumToString(squareType), index));
  // The index is stored as the level. While the chapter stays 0, ApplyRewardButtonRule does not
  // show the reward button.
  std::shared_ptr<StageDataSet> stage = Bare(StageType::Square, 0, index);
  stage->SquareType = squareType;
  // One fixed row supplies the floors for each square type and index. Its key is not put into
  // stageLevel.
  RecordPtr<MSP_NormalStage> row = FindNormalStage("NormalStage_1");
  if (!row) {
    GameUtils::ReportKeyNotFound("NormalStage_1");
    return nullptr;
  }
  if (!stage->TakeRow(row)) return nullptr;
  return stage;
}

std::shared_ptr<StageDataSet> StageDataSet::LoadBattleRoyalStage(GameDefine::BattleType type,
                                                                 GameDefine::BattleRoyalType royalType,
                                                                 int32_t index) {
  GameUtils::Log(base::Format("InGame StageDataSet LoadBattleRoyalStage {0} {1}", EnumToString(type), index));
  // The record has no floors or rates at this point; TakeFloorRow can add them later, using the
  // difficulty saved for this stage type.
  std::shared_ptr<StageDataSet> stage = Bare(StageType::BattleRoyal, 0, index);
  stage->BattleType = type;
  stage->BattleRoyalType = royalType;
  return stage;
}

std::shared_ptr<StageDataSet> StageDataSet::LoadDemoStage(GameDefine::DemoType type,
                                                          std::string_view targetSkin,
                                                          std::string_view targetMap) {
  GameUtils::Log(base::Format("InGame StageDataSet LoadDemoStage {0} {1}", EnumToString(type), targetMap));
  std::shared_ptr<StageDataSet> stage = Bare(StageType::DemoPlay, 0, 0);
  stage->DemoType = type;
  // The skin the demo shows rides on the record as its per-stage text.
  if (!targetSkin.empty()) stage->stageCustomValue_String = base::Text(std::string(targetSkin));
  // A demo is one floor: the floor record the map names.
  if (!targetMap.empty()) stage->floorMapDatas = FloorLayout{{std::string(targetMap)}};
  return stage;
}

std::shared_ptr<StageDataSet> StageDataSet::LoadStageForce(int32_t level) {
  (void)level;
  return std::make_shared<StageDataSet>();
}

std::shared_ptr<StageDataSet> StageDataSet::LoadNormalStage(int32_t level, DifficultyType difficulty) {
  GameUtils::Log(
      base::Format("InGame StageDataSet LoadZF_NormalStage {0}-{1}", level, EnumToString(difficulty)));
  return nullptr;
}

// ---- position and layout ----

void StageDataSet::ApplyRewardButtonRule() const {
  if (lineLevel < 2) return;
  // The running stage's number decides; a record that is not running yet answers for itself.
  const std::shared_ptr<StageDataSet> running = RunningStageData::Get();
  const int32_t stageNumber = running ? running->level : level;
  // Chapter 1 stage 1 stays without the button, while chapter 1 stage 2 and chapter 2 stage 1 get
  // it. The chapter comes from this record even when the stage number comes from the running one.
  // The rule only shows the button and does not hide it again.
  if (chapterLevel > 1 || (chapterLevel == 1 && stageNumber > 1)) {
    if (UI_TopLink* bar = UI_TopLink::Instance()) bar->AppearRewardButton();
  }
}

void StageDataSet::SetLineLevel(int32_t line) {
  lineLevel = line;
  ApplyRewardButtonRule();
}

void StageDataSet::AddLine(int32_t count) {
  lineLevel += count;
  ApplyRewardButtonRule();
}

void StageDataSet::AddFloor(int32_t count) {
  floorLevel += count;
  const int32_t floors = FloorCount(floorMapDatas);
  // With three floors, AddFloor(1) from floor 3 logs the error but still saves and shows floor 4;
  // GetRandomMapFloorData then returns none for it. A stage without a layout logs on reaching any
  // floor from 1 up.
  if (floors < floorLevel) {
    GameUtils::Error(
        base::Format("{0}챕터 {1}스테이지 {2} 맵에서 층 수가 {3}까지인데 그 이상 층{4}으로 접근 시도",
                     chapterLevel, level, CurrentMapData, floors, floorLevel));
  }
  if (UserSecureDataManager* keys = UserData()) keys->SetStageLevelFloor(difficultyType, floorLevel);
  if (UI_TopLink* bar = UI_TopLink::Instance()) {
    bar->UpdateFloor(floorLevel);
    bar->GameInfo_SetCurrentFloor(floorLevel);
  }
}

// The key also selects the monster list that GetTotalMonsterEXP_ForDungeonMopup sums, so set the
// room before asking for that total.
void StageDataSet::SetCurrentMap(std::string_view mapKey) {
  CurrentMapData = std::string(mapKey);
  if (UserSecureDataManager* keys = UserData()) keys->SetStageLevelRoom(difficultyType, mapKey);
}

base::Text StageDataSet::GetRandomMapFloorData() {
  const int32_t floors = FloorCount(floorMapDatas);
  // Floors count from 1 and the list from 0, so floor 2 reads element 1. The range tests must
  // stand before the element access, since they also rule out a missing layout.
  if (floorLevel < 1 || floorLevel > floors ||
      (*floorMapDatas)[static_cast<size_t>(floorLevel - 1)].empty()) {
    GameUtils::Error(
        base::Format("StageDataSet / GetRandomMapFloorData() / {0}: no floor key for floor {1} of {2}",
                     stageLevel, floorLevel, floors));
    return std::nullopt;
  }
  const std::vector<std::string>& keys = (*floorMapDatas)[static_cast<size_t>(floorLevel - 1)];
  int32_t index = GameUtils::EngineRandom().Range(0, static_cast<int32_t>(keys.size()));
  // A source that answers outside the range must not pick outside the list.
  if (index < 0 || static_cast<size_t>(index) >= keys.size()) index = 0;
  // Saved after the correction above, so the stored index matches the key returned. Only the index
  // is stored, so it means the same key only against the same layout.
  if (UserSecureDataManager* saved = UserData()) saved->SetStageLoadDataFloorIndex(floorLevel, index);
  return keys[static_cast<size_t>(index)];
}

// Rooms are held by key alone, with no floor number. Without ClearMapDatas between floors, a key
// used again on the next floor is refused and GetMapData keeps answering with the old room.
bool StageDataSet::AddMapdatas(std::string_view key, RecordPtr<MSP_TileDataSet> room) {
  const auto [it, added] = MapFloorDatas.try_emplace(std::string(key), std::move(room));
  (void)it;
  if (!added)
    GameUtils::Error(
        base::Format("StageDataSet / AddMapdatas() / {0}: the floor already holds this room", key));
  return added;
}

RecordPtr<MSP_TileDataSet> StageDataSet::GetMapData(std::string_view mapKey) const {
  const auto it = MapFloorDatas.find(std::string(mapKey));
  if (it != MapFloorDatas.end()) return it->second;
  // A miss is reported twice, as an error line and as an exception record, and then returns null,
  // so callers must test the result.
  GameUtils::Error(std::string(mapKey) + "가 MapFloorDatas에 없음!!");
  GameUtils::LogException("System.Collections.Generic.KeyNotFoundException",
                          base::Format("The given key '{0}' was not present in the dictionary.", mapKey),
                          "StageDataSet.GetMapData", "");
  return nullptr;
}

base::OrderedMap<int32_t, std::string> StageDataSet::GetCurrentFloorKeys() const {
  base::OrderedMap<int32_t, std::string> keys;
  UserSecureDataManager* saved = UserData();
  if (!saved || !floorMapDatas) return keys;
  for (const auto& [floor, index] : saved->GetStageLoadDataFloorIndex()) {
    // Saved choices are checked against this record's layout, and those that do not fit are left
    // out silently. If floor 1 has index 0 saved and floor 2 has index 3 but only two keys, the
    // result holds floor 1 alone.
    if (floor < 1 || floor > FloorCount(floorMapDatas)) continue;
    const std::vector<std::string>& alternatives = (*floorMapDatas)[static_cast<size_t>(floor - 1)];
    if (index < 0 || static_cast<size_t>(index) >= alternatives.size()) continue;
    keys.insert_or_assign(floor, alternatives[static_cast<size_t>(index)]);
  }
  return keys;
}

// ---- clear condition and rewards ----

void StageDataSet::UpdateStageClearType(StageClearCondition condition) {
  // Logged before the assignment because the message shows the old condition beside the new one.
  GameUtils::Log(base::Format("스테이지 클리어조건 변경 {0} -> {1}", EnumToString(stageClearType),
                              EnumToString(condition)));
  stageClearType = condition;
}

// Tests the current condition, not the final one, so a stage that ends with a boss answers false
// until UpdateStageClearType switches it.
bool StageDataSet::CheckBossStage() const {
  return stageClearType == StageClearCondition::MiddleBoss || stageClearType == StageClearCondition::Boss ||
         stageClearType == StageClearCondition::RaidBoss;
}

StageClearCondition StageDataSet::GetFinalClearType() const {
  // Looks the row up by stageLevel rather than through gdeNormalStageData, so a square stage,
  // which has a row but no stageLevel, takes the fallback.
  RecordPtr<MSP_NormalStage> row = stageLevel ? FindNormalStage(stageLevel.str()) : nullptr;
  if (!row) {
    GameUtils::Error("NormalStage가 없음!");
    return stageClearType;
  }
  return static_cast<StageClearCondition>(row->StageType);
}

int32_t StageDataSet::GetTotalMonsterEXP_ForDungeonMopup() const {
  StageDataLinks& links = StageDataLinks::Instance();
  RecordPtr<MSP_TileMonsterDataSet> monsters = links.MonsterList(CurrentMapData);
  MSPManager* balance = links.Balance();
  // A room without a monster list yields 0 with no error line here, unlike a missing rate below.
  if (!monsters || !balance) return 0;
  const auto index = static_cast<size_t>(difficultyType);
  // None is excluded before the number is used as an index. Stages built without a row have empty
  // rate lists, so they end here with an error and 0.
  const bool hasRate = difficultyType != DifficultyType::None && index < autoBalanceMobEXPRate.size();
  if (!hasRate) {
    GameUtils::Error(
        base::Format("StageDataSet / GetTotalMonsterEXP_ForDungeonMopup() / {0}: no EXP rate for {1}",
                     stageLevel, EnumToString(difficultyType)));
    return 0;
  }
  const float rate = autoBalanceMobEXPRate[index];
  float total = 0;
  auto& rows = balance->Monster();
  for (const RecordPtr<MSP_TileMonster>& monster : base::Items(monsters->TileMonsterData)) {
    // An empty entry or an unknown monster is skipped and the others still count, so the total can
    // be partial.
    if (!monster) continue;
    const auto it = rows.find(monster->ID.str());
    if (it == rows.end() || !it->second) {
      GameUtils::ReportKeyNotFound(monster->ID.str());
      continue;
    }
    // Fractions are kept until the end: two monsters worth 10 each at rate 1.25 add 12.5 twice and
    // give 25, where truncating each would give 24.
    total += Data_MonsterDrop(*it->second, monster->Level).getEXP * rate;
  }
  return static_cast<int32_t>(total);
}

// ---- the running stage ----

std::shared_ptr<StageDataSet> RunningStageData::Get() { return RunningSlot().lock(); }

// The caller must keep its own shared pointer. Once the last one is gone Get returns null, and
// ApplyRewardButtonRule uses the record's own level instead.
void RunningStageData::Set(const std::shared_ptr<StageDataSet>& stage) { RunningSlot() = stage; }

}  // namespace halvane
