#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "common/GameDefine.h"
#include "data/balance/CommonDropData.h"
#include "data/balance/MSPBase.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/MSP_TileDataSet.h"
#include "data/balance/StageSchemas.h"
#include "world/stage/Data_StageDrop.h"

namespace halvane {

// The field-boss rules and the stage's one roll of them (built with the field-boss spawner).
struct Data_TotalFieldBossMonsterSpawn;

// The record of the stage being played: which stage it is, its difficulty and balance row, the
// clear condition, the floor layout (per floor the alternative floor keys), where the party
// stands (floor, line, room), the rooms of the loaded floor, the monster auto-balance rates, the
// drop rules and the time limits. A new record is built for every stage loaded; the stage owner
// holds it and changes it in place as the party moves on.
//
// Building a stage reads the balance store and the user data store through StageDataLinks; a
// stage that cannot be built (no NormalStage row, a layout that is not a list of lists of floor
// keys) gives none with an error line, never an exception.
class StageDataSet {
 public:
  using FloorLayout = std::vector<std::vector<std::string>>;

  RecordPtr<MSP_NormalStage> gdeNormalStageData;  // Normal and Temple stages only
  base::Text stageLevel;                          // "Chapter{0}_Stage{1}", Normal and Temple only
  GameDefine::DungeonType dungeonType = GameDefine::DungeonType::None;
  GameDefine::SquareType SquareType = GameDefine::SquareType::None;
  GameDefine::BattleRoyalType BattleRoyalType = GameDefine::BattleRoyalType::Custom;
  GameDefine::BattleType BattleType = GameDefine::BattleType::None;
  GameDefine::DemoType DemoType = GameDefine::DemoType::None;
  // Per-stage counter (a raid boss adds 1 per skill use) and free per-stage text.
  int32_t stageCustomValue_Int = 0;
  base::Text stageCustomValue_String;
  // The row's layout text; also the stage's map sprite name.
  std::string StageMap;
  // Key of the current room.
  std::string CurrentMapData;
  GameDefine::StageType stageType = GameDefine::StageType::None;
  GameDefine::StageClearCondition stageClearType = GameDefine::StageClearCondition::None;
  std::shared_ptr<Data_StageDrop> dropData;
  // None until the field-boss rules are built with the stage.
  std::shared_ptr<Data_TotalFieldBossMonsterSpawn> fieldBossMonsterSpawnTotalData;
  int32_t chapterLevel = 0;
  int32_t level = 0;
  std::string floorBG;  // background theme of the current floor, as decimal text
  int32_t floorLevel = 0;
  // Element f-1 lists the alternative floor keys of floor f; none without a layout.
  std::optional<FloorLayout> floorMapDatas;
  int32_t lineLevel = 0;
  base::Text RaidBossKey;
  // Monster multipliers, indexed by difficulty.
  std::vector<float> autoBalanceMobLvRate_New;
  std::vector<float> autoBalanceMobATKRate;
  std::vector<float> autoBalanceMobDEFRate;
  std::vector<float> autoBalanceMobHPRate;
  std::vector<float> autoBalanceMobEXPRate;
  // Seconds: element 0 while the clear condition is Normal, element 1 otherwise. The row's own
  // list, never changed here.
  ListRef<int32_t> playLimitTime = std::make_shared<std::vector<int32_t>>();
  GameDefine::DifficultyType difficultyType = GameDefine::DifficultyType::Normal;
  base::OrderedMap<std::string, RecordPtr<MSP_TileDataSet>> MapFloorDatas;
  base::Text CurrentFloorKey;
  float totalEXP = 0;

  // The empty record the stage owner holds before the first stage.
  StageDataSet() = default;

  // ---- building a stage (none when it cannot be built) ----

  // The stage of that type, chapter and number at the user's saved difficulty of the type, at
  // floor 1, line 1. Normal and Temple stages take their NormalStage row "Chapter{0}_Stage{1}":
  // layout, clear condition Normal, drop record, rates and time limits; the other types keep
  // only type, chapter, number, difficulty and position.
  static std::shared_ptr<StageDataSet> Build(GameDefine::StageType stageType, int32_t chapter, int32_t level);
  static std::shared_ptr<StageDataSet> LoadNormalStage(int32_t chapter, int32_t level);
  static std::shared_ptr<StageDataSet> LoadNormalStage(GameDefine::StageType stageType, int32_t chapter,
                                                       int32_t level);
  static std::shared_ptr<StageDataSet> LoadStage(GameDefine::StageType stageType, int32_t chapter,
                                                 int32_t level);

  // The plaza, battle-royal and demo stages, which no flow of the game starts yet.
  static std::shared_ptr<StageDataSet> LoadSquareStage(GameDefine::SquareType squareType, int32_t index);
  static std::shared_ptr<StageDataSet> LoadBattleRoyalStage(GameDefine::BattleType type,
                                                            GameDefine::BattleRoyalType royalType,
                                                            int32_t index);
  // A demo record keeps its skin as the per-stage text and plays the map as its only floor.
  static std::shared_ptr<StageDataSet> LoadDemoStage(GameDefine::DemoType type, std::string_view targetSkin,
                                                     std::string_view targetMap);
  static std::shared_ptr<StageDataSet> LoadStageForce(int32_t level);
  static std::shared_ptr<StageDataSet> LoadNormalStage(int32_t level, GameDefine::DifficultyType difficulty);

  // ---- position and layout ----

  void SetFloor(int32_t floor) { floorLevel = floor; }
  // Both then show the HUD's reward button from line 2 on, except on the game's first stage.
  void SetLineLevel(int32_t line);
  void AddLine(int32_t count);
  // Moves the floor on (a floor past the layout is logged, not refused), saves it for the
  // difficulty and shows it on the HUD.
  void AddFloor(int32_t count);
  // The current room, saved as the difficulty's current room.
  void SetCurrentMap(std::string_view mapKey);
  // One of the current floor's alternative keys, drawn uniformly by the engine's random source;
  // the index drawn is saved for the floor so a restart plays the same one. None, with an error
  // line and nothing saved, when the floor is outside the layout or has no key.
  base::Text GetRandomMapFloorData();
  // False (logged) for a key already held: the first room stays.
  bool AddMapdatas(std::string_view key, RecordPtr<MSP_TileDataSet> room);
  void ClearMapDatas() { MapFloorDatas.clear(); }
  // None, with an error, for a key the loaded floor does not hold.
  RecordPtr<MSP_TileDataSet> GetMapData(std::string_view mapKey) const;
  void UpdateFloorBG(std::string_view bg) { floorBG = std::string(bg); }
  // Floor -> the floor key chosen for it, as the saved resume state records the choices.
  base::OrderedMap<int32_t, std::string> GetCurrentFloorKeys() const;

  // ---- clear condition and rewards ----

  void UpdateStageClearType(GameDefine::StageClearCondition condition);
  bool CheckBossStage() const;
  // The clear condition of the stage's last line (its row's StageType); the current one, with
  // an error line, when the stage has no row.
  GameDefine::StageClearCondition GetFinalClearType() const;
  std::vector<RecordPtr<MSP_ItemData>> GetFirstRewardList() const { return {}; }
  std::vector<RecordPtr<MSP_ItemData>> GetRetryRewardList() const { return {}; }
  std::vector<RecordPtr<MSP_ItemData>> GetFirstRewardList_View() const { return {}; }
  void AddEXP(float exp) { totalEXP += exp; }
  float GetEXP() const { return totalEXP; }
  // The experience of the current room's monsters at their levels, times the difficulty's
  // experience rate, summed and truncated.
  int32_t GetTotalMonsterEXP_ForDungeonMopup() const;

  // "Chapter{0}_Stage{1}".
  static std::string StageKey(int32_t chapter, int32_t level);
  // The floors, drop rules and rates of the Normal stage row `key` for a record built without a
  // row (a battle-royal stage plays on the plaza's floors); false (logged) when the row is
  // missing or its layout does not read.
  bool TakeFloorRow(std::string_view key);

 private:
  void ApplyRewardButtonRule() const;
  // Takes the row's layout, drop rules, rates and time limits; false when the layout text is
  // not a list of lists of floor keys.
  bool TakeRow(const RecordPtr<MSP_NormalStage>& row);
};

// The running stage as the records and rules below the in-game root read it (the root's
// stageData). The stage owner installs the record it holds; the slot is only a weak view, so it
// reads none once the owner lets the record go.
class RunningStageData {
 public:
  static std::shared_ptr<StageDataSet> Get();
  static void Set(const std::shared_ptr<StageDataSet>& stage);
  static void Clear() { Set(nullptr); }
};

}  // namespace halvane
