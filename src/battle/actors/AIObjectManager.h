#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Vector3.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/SummonLinks.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace halvane {

class AIObject;

// The stage's manager of summons: turns one cast of a summon skill into summoned objects or
// monsters around the summoner, keeps the living objects and the per-summoner record of
// summoned monsters, and despawns what it made.
class AIObjectManager : public engine::Component {
 public:
  // What a cast needs of the skill: its SummonSkill row id and where it appears.
  struct SummonCast {
    std::string summonSkill_ID;
    GameDefine::SkillAppearType skillAppearType = GameDefine::SkillAppearType::Center;
  };

  engine::Ref<engine::Transform> aiObjectPos;
  std::vector<engine::Ref<AIObject>> AiObjects;
  // The running stage's manager, which takes the objects the room creates.
  static inline AIObjectManager* registered = nullptr;
  // Summoner -> SummonSkill Index -> living monsters it summoned with that row.
  std::map<const AIActor*, std::map<int32_t, std::vector<engine::Ref<AIActor>>>> SummonedBySkill;

  // Runs the summon; false (logged) when the row is missing or its values are short or
  // malformed. Summons already scheduled by the call still happen.
  bool SummonTarget(AIActor* summoner, const SummonCast& skill);
  base::Vector3 GetSummonPosition(AIActor* summoner, const SummonCast& skill);
  void SummonTarget_AdditionalAfterSec(const base::Vector3& position, AIActor* summoner,
                                       std::shared_ptr<const MSP_SummonSkill> row, float delay,
                                       float damageRatio);

  // The cap of summoned monsters per summoner and row. A granted check holds a place until
  // its monster appears (AddMonsterDictionary) or is dropped (ReleaseMonsterPlace), so checks
  // made together cannot all pass on one living count. A place is held for at most
  // PlaceDeadlineSeconds of game time: a spawn that never reports back cannot hold it for ever.
  static constexpr double PlaceDeadlineSeconds = 5;
  bool CanSpawnMosnter(const AIActor* summoner, const MSP_SummonSkill& row, int32_t mostLiving);
  void AddMonsterDictionary(const AIActor* summoner, const MSP_SummonSkill& row, AIActor* monster);
  // Frees the oldest place held for the summoner and row.
  void ReleaseMonsterPlace(const AIActor* summoner, const MSP_SummonSkill& row);
  // The places held now for the summoner and row (expired ones no longer count).
  int32_t HeldPlaces(const AIActor* summoner, int32_t index);
  void RemoveSummonList(const AIActor* actor);

  void AddObject(AIObject* object);
  void RemoveObjectAtList(const AIObject* object);
  // Sets up an object the room created from its creation data (summoner's view id at 0, skill
  // key at 2, damage ratio at 3); without a summoner, or with a short or mistyped array, the
  // object is destroyed over the network.
  void OnObjectPhotonSpawned(const engine::RpcInfo& info, AIObject& object);
  // The room's destroy of an object: off the list, cleaned up, gone.
  void DestroyObject(AIObject& object);
  void DespawnObject(AIObject* object);
  void DespawnAll();

 private:
  // A place granted and not yet filled: its id and the game time it lapses at.
  struct Place {
    uint64_t id;
    double expires;
  };
  // The places by summoner and row Index, oldest first.
  std::map<const AIActor*, std::map<int32_t, std::vector<Place>>> reserved_;
  uint64_t nextPlace_ = 0;
  int32_t LivingCount(const AIActor* summoner, int32_t index);
  // Grants a place when the cap allows one; its id, or 0 when refused.
  uint64_t GrantMonsterPlace(const AIActor* summoner, const MSP_SummonSkill& row, int32_t mostLiving);
  // Frees one place: the one with the id, or the oldest for id 0.
  void ReleasePlace(const AIActor* summoner, int32_t index, uint64_t id);
  void RecordMonster(const AIActor* summoner, const MSP_SummonSkill& row, AIActor* monster);
  friend struct SummonPlace;
  // In a network stage only the client running the summoner's AI goes on with a summon.
  bool IsNetworkStageOwnerless(AIActor* summoner) const;
};

}  // namespace halvane
