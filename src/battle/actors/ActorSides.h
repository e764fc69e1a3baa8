#pragma once

#include <vector>

#include "common/GameDefine.h"

namespace engine {
class Collider;
class Collider2D;
}  // namespace engine

namespace halvane {

class AIActor;

// Friend or foe by actor kind. Kinds are compared as exact values inside the lists; a flag
// test means every bit of the flag is set. A kind with both the Ally and Enemy flags gets the
// heroes' allies and the Enemy-flag enemies, and an Enemy-flagged kind counts Monster as both
// ally and enemy: callers that ask both questions see both answers.
struct ActorSides {
  using Kind = GameDefine::AiActorType;
  static std::vector<Kind> GetAlliesActorTypeList(Kind kind);
  static std::vector<Kind> GetEnemiesActorTypeList(Kind kind);
  static bool CheckAlliesActorType(Kind from, Kind to);
  static bool CheckEnemiesActorType(Kind from, Kind to);
  static bool CheckUnmonsterActorType(Kind kind);
  static bool CheckHeroActorType(Kind kind);
  static bool CheckSupporterActorType(Kind kind);
  static Kind GetAlliesActorType(Kind kind);

  // ---- side tests against a touched collider ----
  // Whether the actor behind a collider (through the ModelActor on the collider's object and
  // its owning actor) is an ally or an enemy of the asking actor. The touched actor must be
  // active; a missing collider, model or owner answers false. Hero-side askers compare team
  // indexes; in a battle-royal stage the 3D enemy test also counts every other
  // "Player"-tagged actor as an enemy. The 2D enemy test has neither the MapObject nor the
  // battle-royal case and does not consult the Enemy flags.
  static bool CheckAlliesActor(const AIActor* actor, const engine::Collider* collider);
  static bool CheckEnemiesActor(const AIActor* actor, const engine::Collider* collider);
  static bool CheckAlliesActor(const AIActor* actor, const engine::Collider2D* collider);
  static bool CheckEnemiesActor(const AIActor* actor, const engine::Collider2D* collider);
};

}  // namespace halvane
