#pragma once

#include <vector>

#include "common/GameDefine.h"

// What the actor lists read of the running stage: its type and its hero and monster lists. The
// stage flow registers its implementation while a stage runs; without one the lists are empty
// and the stage type is the in-game root's (None without a root).
namespace halvane {

class AIActor;

class ActorRosterLink {
 public:
  virtual ~ActorRosterLink() = default;
  virtual GameDefine::StageType StageType() const = 0;
  // The party manager's hero list and the monster manager's monster list, in the order they
  // were added; entries may be inactive or dead, callers filter.
  virtual std::vector<AIActor*> Heroes() const = 0;
  virtual std::vector<AIActor*> Monsters() const = 0;
};

struct ActorRoster {
  static inline ActorRosterLink* link = nullptr;
  // The running stage's type, from the roster or else the in-game root.
  static GameDefine::StageType CurrentStageType();
  static std::vector<AIActor*> Heroes();
  static std::vector<AIActor*> Monsters();
};

}  // namespace halvane
