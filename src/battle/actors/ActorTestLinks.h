#pragma once

#include <string>
#include <vector>

namespace halvane {

class AIActor;

// What the actors' debug hooks ask of the actor's skill caster, which lives above the actors.
// Registered with the heroes; with none the hooks write an error line and do nothing. Every
// call acts on the actor's own caster; an actor without one is logged and left alone.
class ActorTestSkillLink {
 public:
  virtual ~ActorTestSkillLink() = default;
  // A charge pushed by the physics force, one tweened over distance and duration, and one kept
  // on the path grid.
  virtual void Test_UseBehaviourSkill(AIActor& actor) = 0;
  virtual void Test_UseBehaviourSkill_Dotween(AIActor& actor, float distance, float duration) = 0;
  virtual void Test_UseBehaviourSkill_Astar(AIActor& actor, float distance, float duration) = 0;
  // An empty hero skill of the teleport gimmick with these values, through the behaviour action.
  virtual void Test_Teleport(AIActor& actor, const std::vector<std::string>& values) = 0;
  // The Monster_Skill row `key` cast at once: at the target's centre under index 100, or
  // launched over its head under index 200 (which rewrites its shot rows in memory first).
  virtual void Test_UseSkillTarget(AIActor& actor, const std::string& key, bool overHead) = 0;

  static inline ActorTestSkillLink* registered = nullptr;
};

}  // namespace halvane
