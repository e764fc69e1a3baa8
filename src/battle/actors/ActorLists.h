#pragma once

#include <vector>

#include "common/GameDefine.h"

namespace halvane {

class AIActor;

// The live actors of the running stage by kind and by side: the heroes of the party
// manager's list and the monsters of the monster manager's list (summoned objects are in
// neither). Every result is a new list, read at the moment of the call.
struct ActorLists {
  using Kind = GameDefine::AiActorType;

  // Every hero, then every monster, unfiltered.
  static std::vector<AIActor*> GetAllActor();
  // A kind with the Hero flag: the heroes of exactly that kind; exactly Monster: every
  // monster; anything else (Supporter included): none.
  static std::vector<AIActor*> GetAllActor(Kind kind);
  static std::vector<AIActor*> GetAllActor(const AIActor* /*unused*/, Kind kind) { return GetAllActor(kind); }
  // The previous form for each kind, concatenated in list order.
  static std::vector<AIActor*> GetAllActor(const std::vector<Kind>& kinds);
  // The targets of a skill target type: the actor itself (HeroSelf), its cached allies
  // (AllAllies), its current target (TargetEnemy; none without one), its cached enemies
  // (AllEnemies); none for every other type.
  static std::vector<AIActor*> GetAllActor(AIActor* actor, GameDefine::SkillTargetType type);

  // The active actors of the kinds the kind counts as enemies.
  static std::vector<AIActor*> GetAllEnemiesOfActor(Kind kind);
  // The actors of the kinds the kind counts as allies, unfiltered.
  static std::vector<AIActor*> GetAllAlliesOfActor(Kind kind);
  // A monster's enemies are the active heroes; anyone else's the active heroes of other
  // teams, then (unless the actor is on the enemy side) the active monsters.
  static std::vector<AIActor*> GetAllEnemiesOfActor(const AIActor* actor);
  // A monster's allies are every monster and every enemy hero; anyone else's the active heroes
  // of its own team, itself included.
  static std::vector<AIActor*> GetAllAlliesOfActor(const AIActor* actor);
};

}  // namespace halvane
