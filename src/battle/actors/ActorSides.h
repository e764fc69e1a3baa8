#pragma once

#include <vector>

#include "core/GameDefine.h"

namespace halvane {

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
};

}  // namespace halvane
