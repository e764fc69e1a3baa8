#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "battle/heroes/InGameOwners.h"
#include "common/GameDefine.h"
#include "engine/Object.h"
#include "hub/HubLinks.h"

namespace engine {
class GameObject;
}

// What the party, skill and shot managers ask of the running in-game root, which the stage flow
// builds on top of them. The root derives from this link beside the hub's InGameLink, so the
// running root answers through the hub's slot; with no root running every caller keeps its
// neutral answer.
namespace halvane {

class AIActor;

class InGameRootLink {
 public:
  virtual ~InGameRootLink() = default;

  // The running root; none between stages (or while the hub's slot holds another kind of root).
  static InGameRootLink* Running() {
    InGameLink* link = InGameLink::Instance();
    if (!link) return nullptr;
    // The cast across the root's bases walks its class's tree, and the heroes' and the HUD's
    // updates ask for the root thousands of times a stage. One object of one class always casts to
    // the same place, so the last answer stands while the slot holds an object of the same class at
    // the same address (one made where another of its class stood casts as that one did).
    thread_local const InGameLink* castFrom = nullptr;
    thread_local const std::type_info* castType = nullptr;
    thread_local InGameRootLink* castTo = nullptr;
    const std::type_info& type = typeid(*link);
    if (link != castFrom || type != *castType) {
      castTo = dynamic_cast<InGameRootLink*>(link);
      castFrom = link;
      castType = &type;
    }
    return castTo;
  }

  // The team and leader of the party the running stage spawns, kept class-wide as the party
  // manager sets them before the root exists.
  static inline int32_t PlayerLeaderIndex = 0;
  static inline int32_t PlayerTeamIndex = 0;

  // The root's object, which the parts below add their components to.
  virtual engine::GameObject* RootObject() const = 0;
  // The manager slots the in-game template wires.
  virtual const engine::Ref<PlayerManagerLink>& PlayerManagerSlot() const = 0;
  virtual const engine::Ref<GameEffectManagerLink>& GameEffectManagerSlot() const = 0;
  virtual engine::Ref<SkillManagerLink>& SkillManagerSlot() = 0;
  // The downward pull of the heroes' ballistic jumps.
  virtual float RootActorGravity() const = 0;
  // The root's actor registries.
  virtual void AddActorToList(AIActor& actor) = 0;
  virtual void RemoveActorFromList(AIActor& actor) = 0;

  // The running stage as the card offers read it: its type, dungeon and raid boss, and from the
  // running stage data (when there is one) its chapter and level.
  struct RootStage {
    GameDefine::StageType type = GameDefine::StageType::None;
    int32_t dungeonType = 0;
    std::string raidBossKey;
    bool hasStageData = false;
    int32_t chapter = 1;
    int32_t level = 1;
  };
  virtual RootStage RunningRootStage() const = 0;

  // What the layers above put on every root as it wakes, in the order they were added, before
  // the root registers its links; a part keeps what the root already has.
  static void AddRootPart(std::function<void(InGameRootLink&)> part) {
    if (part) RootParts().push_back(std::move(part));
  }
  static void ClearRootParts() { RootParts().clear(); }
  void ApplyRootParts() {
    for (const auto& part : RootParts()) part(*this);
  }

 private:
  static std::vector<std::function<void(InGameRootLink&)>>& RootParts() {
    static std::vector<std::function<void(InGameRootLink&)>> parts;
    return parts;
  }
};

}  // namespace halvane
