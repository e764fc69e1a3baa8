/*
 * Maintains the resume record: which stage to go on with, which NPCs were met and which sweeps
 * were settled. The InitStageDatas forms replace the stage and forget the encounters, but leave
 * the flags, sweeps and floor choices alone, while InitStageLoadData resets those and keeps the
 * stage.
 */
#include "save/StageLoadData.h"

namespace halvane {

using GameDefine::StageType;

void StageLoadData::InitStageLoadData() {
  IsStageCleared = false;
  IsPub = false;
  npcEncounter.clear();
  mopupCheck.clear();
  floorDataIndex.clear();
}

void StageLoadData::AddNPCEncounter(ZF_TileProperty_Type type, bool OnOff, const RunningStage* running) {
  if (running) {
    loadStageType = running->stageType;
    loadStageLevel = running->level;
    // Other stage types leave the dungeon type and boss key from an earlier stage in place, so
    // read those two only together with loadStageType.
    if (running->stageType == StageType::Dungeon || running->stageType == StageType::EndlessTower) {
      loadDungeonType = running->dungeonType;
    } else if (running->stageType == StageType::Raid) {
      RaidBossKey = running->RaidBossKey;
    }
  }
  npcEncounter.insert_or_assign(type, OnOff);
}

std::string StageLoadData::MopupKey(int32_t start, int32_t last) {
  // Adding and checking must build identical text, space included: 3 and 10 give "(3, 10)".
  return "(" + std::to_string(start) + ", " + std::to_string(last) + ")";
}

void StageLoadData::AddStageMopupCheck(std::pair<int32_t, int32_t> stages, bool OnOff) {
  mopupCheck.insert_or_assign(MopupKey(stages.first, stages.second), OnOff);
}

bool StageLoadData::CheckStageMopup(int32_t start, int32_t last) const {
  const auto it = mopupCheck.find(MopupKey(start, last));
  // A range never recorded reads the same as one recorded with false.
  return it != mopupCheck.end() && it->second;
}

void StageLoadData::InitStageDatas(StageType nextLoadStageType, GameDefine::DungeonType nextLoadDungeonType,
                                   int32_t nextLoadStageLevel) {
  loadStageType = nextLoadStageType;
  loadDungeonType = nextLoadDungeonType;
  loadStageLevel = nextLoadStageLevel;
  npcEncounter.clear();
}

void StageLoadData::InitStageDatas(StageType nextLoadStageType, const base::Text& raidBossKey,
                                   int32_t nextLoadStageLevel) {
  loadStageType = nextLoadStageType;
  RaidBossKey = raidBossKey;
  loadStageLevel = nextLoadStageLevel;
  npcEncounter.clear();
}

// The dungeon type and boss key keep their previous values here.
void StageLoadData::InitStageDatas(StageType nextLoadStageType, int32_t nextLoadStageLevel) {
  // Like the other forms, the stage to go on with is recorded: a resume after the pub needs it.
  loadStageType = nextLoadStageType;
  loadStageLevel = nextLoadStageLevel;
  npcEncounter.clear();
}

}  // namespace halvane
