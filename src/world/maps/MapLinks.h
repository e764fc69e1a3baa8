#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Vector3.h"
#include "engine/Task.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Tilemap;
class Transform;
}  // namespace engine

// What the room maps and tile objects ask of the subsystems built above them: the stage owner,
// the in-game root, the presentation, the in-game screens of the map NPCs and the monsters. Each
// registers its implementation in the slot; an empty slot answers the neutral value (no stage:
// nothing passes on, scale 1, the room's own origin; no presentation: nothing fades or spawns; no
// screens: no choice opens; no monsters: no waves; no shots: a turret's volley is not fired).
namespace halvane {

class AIActor;
class TileMapSerializer;

// The stage owner of the running stage.
class MapStageLink {
 public:
  virtual ~MapStageLink() = default;
  // Whether the heroes move on from the current room (exit tiles, NPCs, the clear flow).
  virtual bool TryNextStep() = 0;
  // Sets the next room's index and tries the pass for the stage, jump and fade load types; `id`
  // is the portal's target (a stage id, or the next room's name for a jump).
  virtual bool TryPassNext(int32_t stageLoadType, const std::string& id, int32_t mapIndex) = 0;
  virtual float StageMapScale() const = 0;
  // The room map of the room the heroes are in (its object), or none.
  virtual engine::GameObject* CurrentMap() const = 0;
  // A random placeable position of the current room on its grid every `offset` cells.
  virtual base::Vector3 GetCurrentMapRandomPosition_ExceptObstacles(int32_t offset) = 0;
  // A random point of the current room clear of its obstacles.
  virtual base::Vector3 GetRandomPosition_ExceptStageObstacle() = 0;
  // The drops of the room about to be entered are prepared (monster drop ids to items).
  virtual void PrepareNextMapDrop(const std::string& roomKey) = 0;

  // ---- room placement (neutral without a stage owner that answers them) ----
  // The room map the heroes came from (its object); the current one after a load's first room.
  virtual engine::GameObject* PreviousMap() const { return nullptr; }
  // The serializer that applies room records to the room maps' tile maps.
  virtual TileMapSerializer* GetTileMapSerializer() const { return nullptr; }
  // The parent of the stage's loaded obstacles.
  virtual engine::Transform* ObstacleParent() const { return nullptr; }
  // A random point of the stage box that keeps clear of the heroes, at height 0.
  virtual base::Vector3 GetRandomPosition_ExceptAIActor() { return {}; }

  // ---- the drops of the room behind an opened exit ----
  // Asks the game server for the monster drops of a room of the running floor. The answer is an
  // action that makes them the current room's drops, so the caller can drop an answer that came
  // too late; an empty action when nothing was asked or the call failed (the room then has no drops).
  virtual engine::Task<std::function<void()>> RequestMapDrop(int32_t /*chapter*/, std::string /*stageLevel*/,
                                                             int32_t /*floor*/, std::string /*roomKey*/) {
    co_return std::function<void()>{};
  }
  // The room behind the exit has no drops.
  virtual void ClearMapDrop() {}
  // The parent of the running stage's effects (the map NPCs' appearance effects); none: they
  // stay where they were spawned.
  virtual engine::Transform* EffectsParent() const { return nullptr; }
};

// The in-game root (answered by InGame).
class MapRootLink {
 public:
  virtual ~MapRootLink() = default;
  virtual bool CheckPlayer(const AIActor* actor) const = 0;
  // Moves an object and its children to the in-game object layer.
  virtual void SetLayerRecursively(engine::GameObject* object) = 0;
  // Stops or resumes the fighting while a map NPC's choice is shown.
  virtual void PauseInGameBattle(bool pause) = 0;
  virtual void InGameLog(const std::string& text) = 0;
  virtual float LineDistance() const = 0;
  // The path-graph tag tile obstacles mark their nodes with (the graph has tags 0 to 31).
  virtual int32_t BaseObstacleTag() const = 0;
  // Moves an object and its children to the obstacle layer.
  virtual void SetObstacleLayerRecursively(engine::GameObject* /*object*/) {}
};

// The actor presentation.
class MapPresentationLink {
 public:
  enum class FootPrintType : int32_t { Base = 0, Swamp = 1 };

  virtual ~MapPresentationLink() = default;
  // Map sprites fade with the graphics settings.
  virtual void AddMapSprite(engine::SpriteRenderer* sprite) = 0;
  virtual bool CantShowETCEffect() const = 0;
  // An effect from the pool under `parent` at `position`, scaled; none for "" or "0".
  virtual engine::Transform* SpawnHitEffect(const std::string& effectName, engine::Transform* parent,
                                            const base::Vector3& position, float scale) = 0;
};

// The footprint trails of the heroes: swamp floors switch the trail of the hero on them.
class MapFootPrintLink {
 public:
  virtual ~MapFootPrintLink() = default;
  virtual void SetFootPrint(AIActor* actor, MapPresentationLink::FootPrintType type) = 0;
};

// The in-game screens the map NPCs open: the ability-card choice and the card boards, the pub
// roulette. Each runs `onComplete` when the player is done; false when it cannot open.
class MapScreensLink {
 public:
  enum class CardBoard : int32_t { Twice, BinGo, Tripple, ClearFinalBoss };

  virtual ~MapScreensLink() = default;
  virtual bool InitAbility(int32_t abilityCnt, int32_t canSelect, int32_t blessType, bool onAdButton,
                           std::function<void()> onComplete) = 0;
  virtual bool OpenCardBoard(CardBoard board, int32_t count, std::function<void()> onComplete) = 0;
  virtual bool OpenPubRoulette(std::function<void()> onComplete) = 0;
  virtual bool CheckIsView(const std::string& popUpName) const = 0;
  // Appends `action` to the completion of the open screen `popUpName` (for "UI_AbilityPopup"
  // its onComplete); false when that screen is not open.
  virtual bool AppendOnComplete(const std::string& /*popUpName*/, std::function<void()> /*action*/) {
    return false;
  }
};

// The monsters: the wave manager of a room and its spawners.
class MapMonstersLink {
 public:
  virtual ~MapMonstersLink() = default;
  // The wave manager on a tile object takes its wave set-up from the tile's JSON text.
  virtual void ApplyWaveManager(engine::GameObject* tileObject, engine::Tilemap* tilemap,
                                const std::string& json) = 0;
  // The JSON text of its current wave set-up; none without a wave manager on the object.
  virtual std::optional<std::string> BuildWaveManagerData(engine::GameObject* tileObject) = 0;
  // Arms the wave manager when the room's monsters start.
  virtual void InitWave(engine::GameObject* tileObject) = 0;
  // The spawner tiles of a nested room are handed to its room map.
  virtual void SetSpawnerList(engine::GameObject* roomMap,
                              const std::vector<engine::GameObject*>& spawners) = 0;
  // Whether a tile object carries a monster spawner (chance spawners included).
  virtual bool HasMonsterSpawner(engine::GameObject* /*tileObject*/) const { return false; }
  // The spawner on a tile object spawns what it owes now, with the monsters' AI on.
  virtual void TrySpawnMonster(engine::GameObject* /*tileObject*/) {}
};

// The shots of map objects: a turret's projectile volley goes through the in-game self-shot
// manager of the shots subsystem.
class MapShotsLink {
 public:
  virtual ~MapShotsLink() = default;
  // One volley of the pattern that the three ability-card indexes of `shotSet` make, owned by
  // `owner` (the turret's summoned-object actor), from `origin` along `direction`; no skill, no
  // target, no status effect.
  virtual void FireSelfShot(AIActor* owner, const base::Vector3& origin, const base::Vector3& direction,
                            const std::vector<int32_t>& shotSet) = 0;
};

struct MapLinks {
  static inline MapStageLink* stage = nullptr;
  static inline MapRootLink* root = nullptr;
  static inline MapPresentationLink* presentation = nullptr;
  static inline MapFootPrintLink* footPrints = nullptr;
  static inline MapScreensLink* screens = nullptr;
  static inline MapMonstersLink* monsters = nullptr;
  static inline MapShotsLink* shots = nullptr;
};

}  // namespace halvane
