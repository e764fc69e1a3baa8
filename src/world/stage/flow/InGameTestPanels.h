#pragma once

#include <string>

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

// The status panel, as far as the root's hero line reads it: the heading of the hero's stat text.
// The panel registers itself while it lives.
class StatusTestPanelLink {
 public:
  virtual ~StatusTestPanelLink() = default;
  virtual std::string HeroStatusText() const = 0;
  static inline StatusTestPanelLink* registered = nullptr;
};

}  // namespace halvane
