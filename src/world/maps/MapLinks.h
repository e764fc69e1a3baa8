#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Vector3.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Tilemap;
}  // namespace engine

// What the room maps and tile objects ask of the subsystems built above them: the stage owner,
// the in-game root, the presentation and the monsters. Each registers its implementation in the
// slot; an empty slot answers the neutral value (no stage: nothing passes on, scale 1, no
// sprite fading, no waves).
namespace halvane {

class AIActor;

class MapStageLink {
 public:
  virtual ~MapStageLink() = default;
  // Whether the heroes move on from the current room (exit tiles, NPCs, the clear flow).
  virtual bool TryNextStep() = 0;
  virtual bool TryPassNext(int32_t stageLoadType, int32_t id, int32_t mapIndex) = 0;
  virtual float StageMapScale() const = 0;
  // A random placeable position of the current room on its grid every `offset` cells.
  virtual base::Vector3 GetCurrentMapRandomPosition_ExceptObstacles(int32_t offset) = 0;
};

class MapRootLink {
 public:
  virtual ~MapRootLink() = default;
  virtual bool CheckPlayer(const AIActor* actor) const = 0;
  virtual int32_t TileObjectLayer() const = 0;
  virtual void PauseInGameBattle(bool pause) = 0;
  virtual void InGameLog(const std::string& text) = 0;
  virtual float LineDistance() const = 0;
  // The path-graph tag tile obstacles mark their nodes with (the graph has tags 0 to 31).
  virtual int32_t BaseObstacleTag() const = 0;
};

class MapPresentationLink {
 public:
  virtual ~MapPresentationLink() = default;
  // Map sprites fade with the graphics settings.
  virtual void AddMapSprite(engine::SpriteRenderer* sprite) = 0;
  virtual bool CantShowETCEffect() const = 0;
};

class MapMonstersLink {
 public:
  virtual ~MapMonstersLink() = default;
  // The wave manager on a tile object takes its wave set-up from the tile's JSON text.
  virtual void ApplyWaveManager(engine::GameObject* tileObject, engine::Tilemap* tilemap,
                                const std::string& json) = 0;
};

struct MapLinks {
  static inline MapStageLink* stage = nullptr;
  static inline MapRootLink* root = nullptr;
  static inline MapPresentationLink* presentation = nullptr;
  static inline MapMonstersLink* monsters = nullptr;
};

}  // namespace halvane
