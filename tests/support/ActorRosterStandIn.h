#pragma once

// A stage roster for the actor lists and side tests: a stage type and hero and monster lists
// the test fills, registered for the life of the scope.
#include <vector>

#include "battle/actors/ActorRosterLink.h"

namespace halvane::testing {

struct RosterScope : ActorRosterLink {
  GameDefine::StageType stageType = GameDefine::StageType::Normal;
  std::vector<AIActor*> heroes, monsters;

  RosterScope() { ActorRoster::link = this; }
  ~RosterScope() override { ActorRoster::link = nullptr; }
  RosterScope(const RosterScope&) = delete;
  RosterScope& operator=(const RosterScope&) = delete;

  GameDefine::StageType StageType() const override { return stageType; }
  std::vector<AIActor*> Heroes() const override { return heroes; }
  std::vector<AIActor*> Monsters() const override { return monsters; }
};

}  // namespace halvane::testing
