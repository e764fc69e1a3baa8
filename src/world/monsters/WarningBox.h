#pragma once

#include <string>
#include <vector>

#include "base/Vector3.h"
#include "battle/skills/SkillVolumeLinks.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Collider;
}

// The warning zone of a skill's effect or hit volume. While an enemy of the skill's owner stands
// in it on a stage the player steers through, the enemy is given a forced run-away point at the
// zone's centre, under the skill's key; leaving takes the current point back, and the zone going
// away takes back every point it gave.
namespace halvane {

class AIActor;

// A hit volume arming binds the boxes on its collider relays through the volumes' link.
class WarningBox : public SkillWarningBoxLink {
 public:
  // The skill's owner and key (also the key of the points given).
  engine::Ref<AIActor> aiActor;
  std::string key;
  // Every actor given a point by this zone, once per entry.
  std::vector<engine::Ref<AIActor>> TargetActors;
  // The centre of the zone's collider bounds at the room's ground height.
  base::Vector3 centerPos;

  void Init(AIActor* owner, const std::string& skillKey) override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  void OnDisable() override { RemoveAll(); }
  // Takes the final points back from everyone given one and forgets them.
  void RemoveAll();

  // Debug: bound to the controlled hero under the object's name; the centre recomputed.
  void Test_Init();
  void Test_Update();

 private:
  // The entering or leaving actor when it is an active enemy of the owner on a control stage.
  AIActor* EnemyInZone(engine::Collider* other) const;
  void UpdateCenter();
};

// The scene component of the warning zones; its one operation leaves the position as it is.
class WarningManager : public engine::Component {
 public:
  static base::Vector3 GetAvoidPoint(const base::Vector3& currentPos, const base::Vector3& dangerPos,
                                     float distance, float avoidRadius);
};

}  // namespace halvane
