/*
 * Answers the projectiles' questions about the stage by looking up InGame::Instance() afresh on
 * each call, so no root pointer is kept and the answers follow the root as it comes and goes.
 * Tuning values come from the root's fields, or from a plain base-class link when there is no
 * root. Room questions do not pass through the root: the bounds test asks StageMap directly, while
 * the random point and centre offset go through MapLinks::stage. The 2D angle and ground layer are
 * static and need no root either.
 */
#include "world/stage/flow/InGameShotStage.h"

#include <cmath>

#include "battle/actors/ActorLinks.h"
#include "battle/heroes/Player.h"
#include "common/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "world/maps/MapLinks.h"
#include "world/maps/StageMap.h"
#include "world/maps/TileProperty_Component.h"
#include "world/stage/flow/EffectSwitchesLink.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {
// Holds the fallback numbers in one place, the base class itself, so ShotStageLink has to stay
// constructible without arguments. The object is built on first use and shared by the getters
// below.
const ShotStageLink& Defaults() {
  static const ShotStageLink defaults;
  return defaults;
}
}  // namespace

InGameShotStage& InGameShotStage::Link() {
  static InGameShotStage link;
  return link;
}

bool InGameShotStage::IsStageRunning() const { return InGame::Instance() != nullptr; }

GameDefine::StageType InGameShotStage::CurrentStageType() const {
  InGame* root = InGame::Instance();
  return root ? root->StageType : GameDefine::StageType::None;
}

engine::Transform* InGameShotStage::ProjectileParent() const {
  InGame* root = InGame::Instance();
  return root ? root->projectileTransform.Get() : nullptr;
}

float InGameShotStage::ProjectileMaxScale() const {
  InGame* root = InGame::Instance();
  return root ? root->ProjectileMaxScale : Defaults().ProjectileMaxScale();
}
float InGameShotStage::Height_ProjectileMaxScale() const {
  InGame* root = InGame::Instance();
  return root ? root->Height_ProjectileMaxScale : Defaults().Height_ProjectileMaxScale();
}
float InGameShotStage::ShadowMinScale() const {
  InGame* root = InGame::Instance();
  return root ? root->ShadowMinScale : Defaults().ShadowMinScale();
}
float InGameShotStage::Height_ShadowMinScale() const {
  InGame* root = InGame::Instance();
  return root ? root->Height_ShadowMinScale : Defaults().Height_ShadowMinScale();
}
float InGameShotStage::GroundY() const {
  InGame* root = InGame::Instance();
  return root ? root->GroundY() : Defaults().GroundY();
}
float InGameShotStage::AngleOf2D() const { return InGame::AngleOf2D; }

int32_t InGameShotStage::GroundLayer() const { return InGameLayerManager::GroundLayer(); }

// The tile property is looked up on the obstacle's parent, not on the obstacle. An obstacle
// without a parent, or under a parent that is no tile, gives nullopt, which keeps "not a tile"
// apart from a tile whose type casts to 0.
std::optional<int32_t> InGameShotStage::TileObjectKind(const engine::GameObject& obstacle) const {
  const engine::GameObject* parent = obstacle.parent();
  const auto* tile = parent ? parent->GetComponent<TileProperty_Component>() : nullptr;
  if (!tile) return std::nullopt;
  return static_cast<int32_t>(tile->Type);
}

// Returns a snapshot of raw pointers; list entries whose handle is empty are skipped, so callers
// need no null check on the elements.
std::vector<AIActor*> InGameShotStage::RoomMonsters() const {
  std::vector<AIActor*> out;
  InGame* root = InGame::Instance();
  if (!root || !root->monsterManager) return out;
  for (const auto& monster : root->monsterManager->monsterList())
    if (AIActor* actor = monster.Get()) out.push_back(actor);
  return out;
}

float InGameShotStage::AccelGravity() const {
  InGame* root = InGame::Instance();
  return root ? root->AccelGravity : Defaults().AccelGravity();
}

bool InGameShotStage::CheckOutOfMap(const base::Vector3& point) const {
  const StageMap* room = StageMap::CurrentMap();
  // Without a room no point counts as outside.
  if (!room) return false;
  // The path grid's base centre is the origin; the room's offset moves it. Half sizes are cut
  // to whole units.
  const float cx = room->FinalOffset.x, cz = room->FinalOffset.z;
  // The border lies one unit beyond the truncated half size and still counts as inside. With a
  // width of 15 and an offset of 0, w is 7, so x = 8 is inside and x = 8.1 is outside. Height is
  // depth along z here, and the point's y is ignored.
  const float w = std::trunc(room->Width() / 2), d = std::trunc(room->Height() / 2);
  return point.x < cx - w - 1 || point.x > cx + w + 1 || point.z < cz - d - 1 || point.z > cz + d + 1;
}

bool InGameShotStage::CantShowShadow() const { return EffectSwitchesLink::ShadowHidden(); }

// The effect manager's option; a stage without one asks the actors' effect switch.
bool InGameShotStage::CantShowSkillEffect() const {
  if (EffectSwitchesLink::registered) return EffectSwitchesLink::SkillEffectHidden();
  return ActorBuffLinks::buff && ActorBuffLinks::buff->CantShowSkillEffect();
}

namespace {
// Goes from the stage link to the map object to its StageMap component; a gap at any step gives
// null, which the callers turn into a zero vector.
const StageMap* CurrentRoom() {
  engine::GameObject* map = MapLinks::stage ? MapLinks::stage->CurrentMap() : nullptr;
  return map ? map->GetComponent<StageMap>() : nullptr;
}
}  // namespace

float InGameShotStage::Height_OverHeadProjectile() const {
  InGame* root = InGame::Instance();
  return root ? root->Height_OverHeadProjectile : Defaults().Height_OverHeadProjectile();
}

base::Vector3 InGameShotStage::GetCurrentMapRandomPosition() const {
  const StageMap* room = CurrentRoom();
  if (!room) return base::Vector3::zero();
  // A uniform point of the room's floor around its centre.
  const float halfWidth = room->Width() / 2, halfHeight = room->Height() / 2;
  const base::Vector3 centre = room->FinalOffset;
  // With a width of 10 and a centre at x = 20, x falls between 15 and 25. The y is set to 0
  // whatever the room's own offset height is, and obstacles are not considered.
  return {centre.x + GameUtils::RandomRange(-halfWidth, halfWidth), 0,
          centre.z + GameUtils::RandomRange(-halfHeight, halfHeight)};
}

base::Vector3 InGameShotStage::CurrentMapFinalOffset() const {
  const StageMap* room = CurrentRoom();
  return room ? room->FinalOffset : base::Vector3::zero();
}

Player* InGameShotStage::ControlledHero() const {
  InGame* root = InGame::Instance();
  PlayerManagerLink* players = root ? root->playerManager.Get() : nullptr;
  // The link holds a more general type, so a controlled actor that is not a Player comes back as
  // null.
  return players ? dynamic_cast<Player*>(players->player().Get()) : nullptr;
}

}  // namespace halvane
