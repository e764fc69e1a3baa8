#pragma once

#include "engine/Component.h"

// The test panels of the stand-alone test scene (their own tooling builds them on the scene object
// "InGameTestButtons"), as far as the in-game root's test hooks call them.
namespace halvane {

// The monster panel: kills, a test boss and the monsters' AI switch.
class MonsterTestPanelLink : public engine::Component {
 public:
  static constexpr const char* ObjectName = "InGameTestButtons";
  // Every monster of the room dies, the controlled hero as the killer.
  virtual void KillAll() = 0;
  // The panel's test boss spawns (its AI started).
  virtual void SpawnBossMonster() = 0;
  // Every monster's AI agent off and its timers reset.
  virtual void AIOff() = 0;
};

}  // namespace halvane
