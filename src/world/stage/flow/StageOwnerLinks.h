#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/Nullable.h"
#include "data/balance/MSPBase.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/MSP_PackageData_FloorMapData.h"
#include "engine/Component.h"
#include "engine/Task.h"

// What the stage owner asks of the subsystems built above or beside it: the in-game screens
// (popups, the stage timer, the defeat result, speech bubbles, the toast), the drops, the clear
// follow-up, the room NPCs and the room's waves. Each registers its implementation in its slot;
// an empty slot answers neutrally (no popup opens and its action runs at once, nothing drops,
// no NPC shows, no wave follows).
namespace halvane {

class AIActor;
class StageMap;

// The in-game screens the stage owner opens or tells.
class StageScreensLink {
 public:
  virtual ~StageScreensLink() = default;
  // The HUD's stage timer ("UI_Top_StageInfo").
  virtual void PauseStageTimer(bool pause) = 0;
  // "UI_PopUp_ResurrectionRequest", made hidden and set up with the give-up action: it asks the
  // server for a resurrection, shows itself or runs giveUp (after showing the defeat result).
  virtual void ShowResurrectionRequest(std::function<void()> giveUp, bool flag) = 0;
  // The defeat result (the result type Fail).
  virtual void ShowDefeatResult() = 0;
  // The card popups after a numbered stage; each runs action when the player is done.
  virtual void ShowSelectShot(std::function<void()> action) = 0;
  virtual void ShowSelectShotClearFinalBoss(std::function<void()> action) = 0;
  virtual void ShowAbilityPopup(int32_t abilityCnt, bool canSelect, int32_t blessType, bool onAdButton,
                                std::function<void()> action) = 0;
  // The hero's Retreat bubble for seconds; onEnd runs when it ends. False when no bubble shows
  // (the caller then runs onEnd itself).
  virtual bool AddRetreatBubble(AIActor* hero, float seconds, std::function<void()> onEnd) = 0;
  // The toast "UI_Information" with a text key.
  virtual void ShowInformation(const std::string& textKey, float peak) = 0;
};

// The stage drops of the current room.
class StageDropsLink {
 public:
  virtual ~StageDropsLink() = default;
  // The room's remaining drops fly to the hero.
  virtual void StartGetItems() = 0;
  // The HUD's drop notice of an item counted but never collected (a new stage's reset).
  virtual void GetItem(const MSP_ItemData& /*item*/) {}
};

// Where floor records and room drop lists come from: the game server in the running game.
class StageFloorSourceLink {
 public:
  virtual ~StageFloorSourceLink() = default;
  // The floor record of the key; none when it cannot be delivered.
  virtual engine::Task<RecordPtr<MSP_PackageData_FloorMapData>> GetFloorMapData(std::string floorKey) = 0;
  // The room's drop lists by drop id; empty for no room (empty or "0") or a refused request.
  virtual engine::Task<std::map<std::string, std::vector<MSP_ItemData>>> GetRoomDropLists(
      int32_t chapter, int32_t stage, int32_t floor, base::Text roomKey) = 0;
  // The drops taken on a tile-map floor confirmed by the killed actors' drop ids.
  virtual engine::Task<void> ConfirmFloorDrops(std::vector<std::string> /*ids*/) { co_return; }
};

// What follows a clear: the route choice, doors and the way on (the clear follow-up procedure).
class StageClearFlowLink {
 public:
  virtual ~StageClearFlowLink() = default;
  // Normal and Pub stages: opens the way on and arms the pass to the next room or stage.
  virtual void CheckLoadNextStageMap(int32_t stageType, int32_t stage) = 0;
};

// The room NPCs.
class StageNpcLink {
 public:
  virtual ~StageNpcLink() = default;
  // An NPC of the room (select-shot, clear-boss, final-boss) is shown.
  virtual bool CheckViewAllNPC(StageMap& room) const = 0;
};

// The wave manager on a room's wave tile (tile kind 41000).
class StageWaveManagerLink : public engine::Component {
 public:
  // The number of waves of the room.
  virtual int32_t WaveCount() const = 0;
};

// The monsters' wave start.
class StageWavesLink {
 public:
  virtual ~StageWavesLink() = default;
  // Starts the next wave: raises the stage owner's CurrentWave and spawns that wave.
  virtual void StartSpawn_NextWave() = 0;
};

// The fog tile on the pooled template "StageFog": a fog sprite with a blocking box.
class StageFogTileLink : public engine::Component {
 public:
  // Fades the sprite to value (0 to 1) over duration seconds, then runs onComplete; the box
  // blocks from the start of a fade towards 1 and stops at the start of one towards 0.
  virtual void StartFade(float duration, float value, std::function<void()> onComplete) = 0;
  // The tile's ground size: width along x, depth along z.
  virtual void SetSize(float width, float depth) = 0;
};

struct StageOwnerLinks {
  static inline StageScreensLink* screens = nullptr;
  static inline StageDropsLink* drops = nullptr;
  static inline StageClearFlowLink* clearFlow = nullptr;
  static inline StageNpcLink* npcs = nullptr;
  static inline StageWavesLink* waves = nullptr;
  // Empty: the game server through the hub's client.
  static inline StageFloorSourceLink* floors = nullptr;
};

}  // namespace halvane
