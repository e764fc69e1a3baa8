#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/Color.h"
#include "common/GameDefine.h"
#include "data/balance/ItemDropType.h"
#include "engine/Task.h"
#include "save/StageCountData.h"

namespace halvane {

class MonsterDataSet;
class StageDataSet;

// The stage-progression rules: how global stage levels map onto chapters, which stage comes
// next, what counts as cleared, which rules apply to a stage type, whether an interrupted stage
// can be resumed, and the running stage's drop counters.
//
// Stage levels are global: chapter 1 holds levels 1 to c1, chapter 2 the next c2, and so on;
// the counts are Var_2 of the row "Game_Base_StagePerChapter". The members that read the stores
// are defined with the running stage data (world_stage_data); without a store they answer as an
// empty store would.
struct StageDataUtils {
  // The highest difficulty in play; the difficulties below it count for the highest stage
  // reached.
  static constexpr GameDefine::DifficultyType CurrentMaxDifficulty = GameDefine::DifficultyType::Penance7;
  // The number of chapters of the content.
  static constexpr int32_t CurrentMaxChapter = 1;

  // ---- chapter arithmetic ----
  // The first level of the chapter holding `stageLevel`; 1 past the last chapter.
  static int32_t GetStageStartLevel(int32_t stageLevel);
  // The last level of the chapter holding `stageLevel`; 50 past the last chapter.
  static int32_t GetStageLastLevel(int32_t stageLevel);
  // The chapter start of the saved Normal stage level at the current Normal difficulty.
  static int32_t GetCurrentStageStartLevel();
  static int32_t GetChapter(int32_t stageLevel) {
    (void)stageLevel;
    return 1;
  }
  // The level's place within its chapter.
  static int32_t GetChapterStage(int32_t stageLevel);
  // The first and last global level of a chapter; past the list, the end of the last chapter
  // (plus 1 for the start).
  static int32_t GetChapterStartStage(int32_t chapter);
  static int32_t GetChapterLastStage(int32_t chapter);
  // The last level of the content's chapters; 50 without chapters.
  static int32_t CurrentMaxStage();
  // How far into the chapter the level reaches, or the whole chapter once it has been cleared at
  // the current Normal difficulty.
  static int32_t GetReachedStage(int32_t stageLevel, int32_t chapter);
  static bool CheckChapterFirstStage(int32_t stageLevel) {
    return stageLevel == GetStageStartLevel(stageLevel);
  }
  static bool CheckChapterLastStage(int32_t stageLevel) {
    return stageLevel == GetStageLastLevel(stageLevel);
  }

  // ---- next stage ----
  // No NormalStage row follows the stage in its chapter.
  static bool CheckLastNormalOfChapter(int32_t chapter, int32_t stage);
  // The next stage, the first of the next chapter, or the same stage after the content's last.
  static std::pair<int32_t, int32_t> GetNextStageOfNormal(int32_t chapter, int32_t stage);
  // The first boss level ("NormalStage_{0}" with a boss clear condition) from the level to its
  // chapter's end; the chapter's last level when there is none.
  static int32_t GetNextBossNormalStage(int32_t stageLevel);
  // The chapter's stage list ("MainChapter_{0}") does not hold the next stage.
  static bool CheckNormalChapterLastStage(int32_t chapter, int32_t stage);
  static int32_t GetNormalChapterLastStage(int32_t chapter);

  // ---- clear checks, from the saved progress ----
  // "Chapter1_Stage0", the start of the game, always counts as cleared.
  static bool CheckStageClear(std::string_view stageKey);
  static bool CheckStagePerfectClear(std::string_view stageKey);
  static bool CheckChapterClear(GameDefine::DifficultyType difficulty, int32_t chapter);
  // Cleared at some difficulty below the highest one.
  static bool CheckChapterClear(int32_t chapter);
  // The highest chapter cleared at the difficulty; 0 for none.
  static int32_t GetMaxClearChapter(GameDefine::DifficultyType difficulty);
  // Cleared at some difficulty up to and including the highest one.
  static bool CheckChapterClear_WithAllDifficulty(int32_t chapter);
  static bool CheckChapterClear_StageReward(GameDefine::DifficultyType difficulty, int32_t chapter);
  // The highest level reached at the difficulty is the first level of a chapter that begins
  // after `stageLevel`.
  static bool CheckChapterClear_Stage(GameDefine::DifficultyType difficulty, int32_t stageLevel);

  // ---- rules by stage type ----
  // The in-game root's camera-control switch; false without a root.
  static bool CheckCameraControlStage(GameDefine::StageType stageType);
  static bool CheckDropTenMinuteMaxCount(GameDefine::StageType stageType) {
    return stageType == GameDefine::StageType::EndlessTower || stageType == GameDefine::StageType::Normal;
  }
  static GameDefine::MonsterGrade GetMonsterGradeFromClearCondition(
      GameDefine::StageClearCondition condition);
  // The Normal stage is the only one the player steers through directly; every other type
  // loads a tile map and fails when the player's hero dies. No stage is entered from outside.
  static constexpr bool CheckControlStage(GameDefine::StageType stageType) {
    return stageType == GameDefine::StageType::Normal;
  }
  static constexpr bool CheckLoadTileMap(GameDefine::StageType stageType) {
    return stageType != GameDefine::StageType::Normal;
  }
  static constexpr bool CheckPlayerDeadFailStage(GameDefine::StageType stageType) {
    return stageType != GameDefine::StageType::Normal;
  }
  static constexpr bool CheckRunFromOutside(GameDefine::StageType /*stageType*/) { return false; }
  // The running Normal (or Pub) stage was started skipping; the running Normal stage starts
  // with an ability card or buffs.
  static bool CheckNormalStageSkip();
  static bool CheckNormalStageAbility();
  static engine::Task<bool> CheckNormalStageAbilityAsync();
  static bool CheckNormalStageBuff();

  // ---- presentation ----
  static base::Color GetDifficultyColor(GameDefine::DifficultyType difficulty);
  static base::Color GetDifficultyBGColor(GameDefine::DifficultyType difficulty);
  // "<stage type name>_<game server>_<level>".
  static std::string GetRoomName(GameDefine::StageType stageType, int32_t level);

  // ---- the running stage's drop counters ----
  static inline ::halvane::StageCountData StageCountData;
  static ::halvane::StageCountData& GetStageDropData() { return StageDataUtils::StageCountData; }
  static int32_t GetStageDropCount(const StageDataSet& stage, ItemDropType type);
  static void AddStageDropCount(const StageDataSet& stage, ItemDropType type);
  static void SetStageDropCount(const StageDataSet& stage, ItemDropType type, int32_t count);
  static void RemoveStageDropCount(const StageDataSet& stage, ItemDropType type);
  static void RemoveAllStageDropCount(const StageDataSet& stage);

  // ---- resuming ----
  // Whether an interrupted Normal stage can be resumed: the saved floor is not 1, a room is
  // saved, or the resume record of a Normal stage shows an NPC met, the room cleared or the
  // first hero without HP. Each reason is logged.
  static bool CheckGameProgress();

  // ---- balance test routines (the hub's monster-death simulation) ----
  // The first semi-ranged or ranged monster placed in the chapter's stages (each stage's
  // "{stage key}_MapTool_Mob" row, floors 1 to 3, slots Mob0 to Mob5 then BossMob), at a level
  // drawn from its slot and filled for the difficulty and that stage; none when there is none.
  static std::shared_ptr<MonsterDataSet> GetStageNormalMonster(int32_t chapter,
                                                               GameDefine::DifficultyType difficulty);
  // The average number of 100-point hits that kill that monster; 0, logged, without one.
  static float GetMonsterDeadCount(int32_t chapter, GameDefine::DifficultyType difficulty);
};

// The stage manager's refresh flags: when set, its cached current chapter (or stage) of the
// normal stages is read again from the saved progress on the next use, and the flag is cleared.
struct StageManagerFlags {
  static inline bool NeedUpdateChapter = false;
  static inline bool NeedUpdateStage = false;
};

}  // namespace halvane
