#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/GameDefine.h"
#include "engine/Cancellation.h"
#include "engine/Task.h"
#include "world/maps/TileScript.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine

namespace halvane {

// The portal on a stage-load tile: where it leads (load type, id, map index). Hidden and idle
// until its room opens; then the controlled hero walking into it asks the stage owner to pass.
class MapLoadObject final : public TileScript {
 public:
  std::string customID;
  int32_t mapIndex = 0;
  GameDefine::StageLoadType stageLoadType = GameDefine::StageLoadType::NextStage;
  engine::Ref<engine::GameObject> Obj_MapItem;
  engine::Ref<engine::GameObject> Obj_Interaction;

  void Init(const ParamDict& parameters) override;
  void OnOffObject(bool OnOff);
  // The collider is the active controlled hero's and a room is current.
  static bool CheckHero(engine::Collider* other);
  void OnTileTriggerEnter(engine::Collider* other) override;
  void OnTileTriggerExit(engine::Collider* other) override;
  // Whether the pass started.
  bool TryLoad();
  // A portal without a map index is a "specific" exit of its room.
  bool HasMapIndex() const;
};

// The door of a stage-load tile: its animator's "Open", and the effect shown a moment after it
// opens.
class DoorObject final : public engine::Component {
 public:
  static constexpr double OpenEffectDelay = 0.25;

  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> openEffect;

  void Init() { OpenCloseDoor(false); }
  void OpenCloseDoor(bool OnOff);
  // The pending effect ends with the door's object.
  void OnDisable() override;

 private:
  engine::Task<void> ShowEffectLater(engine::CancellationToken token);
  engine::CancellationTokenSource pending_;
};

// A passage between rooms: its level and path tags, closed in the path graph.
class PassageObject final : public TileScript {
 public:
  int32_t level = 1;
  void Init(const ParamDict& parameters) override;
};

// The pub's exit: hidden until the room opens, then faded in.
class PubObject final : public TileScript {
 public:
  static constexpr float FadeInSeconds = 1;
  engine::Ref<engine::GameObject> appearObject;
  void Init(const ParamDict& parameters) override;
  void SetAppear(bool OnOff);
};

// A solid block tile: the tile-object base only.
class BlockObject final : public TileScript {};

// The exit tile of a room side: the controlled hero standing in it sets the current room's exit
// flag and direction, and entering or leaving asks the stage owner for the next step.
class TileOutCollider final : public TileScript {
 public:
  ZF_TileMapProperty_Direction stageMapColliderType = ZF_TileMapProperty_Direction::Right;

  void OnTileTriggerEnter(engine::Collider* other) override;
  void OnTileTriggerExit(engine::Collider* other) override;
  void OnPass();
};

}  // namespace halvane
