#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "common/GameDefine.h"
#include "save/ZF_TileProperty_Type.h"

namespace halvane {

// The resume record of the stage run in progress: whether the current room is cleared, whether
// the hero is in the pub, which NPCs were met, which sweeps of skipped stages were settled and
// which alternative floor was chosen per floor. It is saved after every change, so a run
// interrupted by closing the app can be continued at the next start.
struct StageLoadData {
  // What the running stage tells the record when an NPC is met.
  struct RunningStage {
    GameDefine::StageType stageType = GameDefine::StageType::None;
    int32_t level = 0;
    GameDefine::DungeonType dungeonType = GameDefine::DungeonType::None;
    base::Text RaidBossKey;
  };

  bool IsStageCleared = false;
  bool IsPub = false;
  base::OrderedMap<ZF_TileProperty_Type, bool> npcEncounter;
  GameDefine::StageType loadStageType = GameDefine::StageType::Normal;
  GameDefine::DungeonType loadDungeonType = GameDefine::DungeonType::Fire;
  base::Text RaidBossKey;
  int32_t loadStageLevel = 1;
  // Keyed by the stage range's text, "(3, 10)".
  base::OrderedMap<std::string, bool> mopupCheck;
  // Floor number -> index of the alternative floor key chosen for it.
  base::OrderedMap<int32_t, int32_t> floorDataIndex;

  // A new run: nothing cleared, met or chosen; the recorded stage stays.
  void InitStageLoadData();
  void InitNPCEncounter() { npcEncounter.clear(); }
  void InitMopupCheck() { mopupCheck.clear(); }
  void SetCleared(bool OnOff) { IsStageCleared = OnOff; }
  void SetPub(bool OnOff) { IsPub = OnOff; }
  void SetCurrentFloorIndex(int32_t floor, int32_t index) { floorDataIndex.insert_or_assign(floor, index); }
  // Records the NPC kind as met (or not), and first the running stage it was met in: its type
  // and level, for dungeons and the endless tower its dungeon type, for raids its boss. Without
  // a running stage only the encounter is recorded.
  void AddNPCEncounter(ZF_TileProperty_Type type, bool OnOff, const RunningStage* running);
  void AddStageMopupCheck(std::pair<int32_t, int32_t> stages, bool OnOff);
  bool CheckStageMopup(int32_t start, int32_t last) const;
  // The stage to go on with (after the pub); each form forgets the NPCs met.
  void InitStageDatas(GameDefine::StageType nextLoadStageType, GameDefine::DungeonType nextLoadDungeonType,
                      int32_t nextLoadStageLevel);
  void InitStageDatas(GameDefine::StageType nextLoadStageType, const base::Text& raidBossKey,
                      int32_t nextLoadStageLevel);
  void InitStageDatas(GameDefine::StageType nextLoadStageType, int32_t nextLoadStageLevel);

  // The key of a stage range in `mopupCheck`.
  static std::string MopupKey(int32_t start, int32_t last);

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("IsStageCleared", s.IsStageCleared);
    v("IsPub", s.IsPub);
    v("npcEncounter", s.npcEncounter);
    v("loadStageType", s.loadStageType);
    v("loadDungeonType", s.loadDungeonType);
    v("RaidBossKey", s.RaidBossKey);
    v("loadStageLevel", s.loadStageLevel);
    v("mopupCheck", s.mopupCheck);
    v("floorDataIndex", s.floorDataIndex);
  }
  bool operator==(const StageLoadData&) const = default;
};

}  // namespace halvane
