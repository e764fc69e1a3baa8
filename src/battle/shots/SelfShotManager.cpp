/*
 * Runs one-off firing patterns borrowed from the in-game pool. A launch takes a pattern, lays out
 * its grid, draws guide lines if the skill asks for them, and hands the grid to the firing. The
 * list of taken patterns is shared state: a pattern enters it before firing and leaves it when the
 * completion callback or a refusal returns it. A caller may also split the launch in two, first
 * taking a laid-out pattern and later firing it.
 */
#include "battle/shots/SelfShotManager.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "battle/actors/AIActor.h"
#include "battle/shots/Projectile.h"
#include "battle/stats/SkillRecords.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"

namespace halvane {

namespace {
InGamePoolsLink* Pools() {
  Core* core = Core::Instance();
  return core ? core->inGamePools.Get() : nullptr;
}
}  // namespace

ShotController* SelfShotManager::TakePattern() {
  InGamePoolsLink* pools = Pools();
  engine::Transform* object = pools ? pools->Spawn(PatternName, true, transform()) : nullptr;
  auto* pattern = object ? object->GetComponent<ShotController>() : nullptr;
  // The pool may yield nothing, or an object without a ShotController; the latter is returned here
  // so that it does not stay taken with nobody holding it.
  if (!pattern) {
    GameUtils::Error("SelfShotManager: no pattern in the pool");
    if (object) pools->Despawn(object);
    return nullptr;
  }
  pattern->Init_OnComplete();
  // With minus infinity the elapsed time in CanFire is infinite and exceeds any finite cool time.
  // Otherwise a pattern last fired one second ago with a cool time of 3 would be refused to its
  // next user.
  pattern->coolTimeCheck = -std::numeric_limits<double>::infinity();
  return pattern;
}

void SelfShotManager::GiveBack(ShotController* pattern) {
  if (!pattern) return;
  auto it = std::find_if(ShotControllers.begin(), ShotControllers.end(),
                         [pattern](const engine::Ref<ShotController>& p) { return p.Get() == pattern; });
  // An unlisted pattern is tolerated. Only the first match is erased, so the list must hold a
  // pattern at most once.
  if (it != ShotControllers.end()) ShotControllers.erase(it);
  InGamePoolsLink* pools = Pools();
  if (pools && pools->IsSpawned(pattern->transform())) pools->Despawn(pattern->transform());
}

void SelfShotManager::FireTaken(ShotController* pattern, const PlacementGrid& grid) {
  ShotControllers.emplace_back(pattern);
  engine::Ref<SelfShotManager> self(this);
  engine::Ref<ShotController> taken(pattern);
  // The callback holds references rather than bare pointers, because a firing spans frames and the
  // manager or the pattern may be gone when it completes.
  const bool started = pattern->TryFire(grid, [self, taken] {
    if (self && taken) self->GiveBack(taken.Get());
  });
  if (!started) {
    GameUtils::Log("SelfShotManager: a refused firing gives its pattern back");
    GiveBack(pattern);
  }
}

void SelfShotManager::Init(AIActor* owner, const base::Vector3& fromPos, const base::Vector3& fromAngle,
                           std::shared_ptr<const Data_Skill> skill, const std::vector<int32_t>& collection,
                           AIActor* target, const std::string& statusEffectID) {
  if (!owner) return;
  std::shared_ptr<const Data_Skill> used = skill;
  // The new projectiles apply the override through a copy; the given record stays as it is.
  if (skill && !statusEffectID.empty() && statusEffectID != "0") {
    std::shared_ptr<Data_Skill> copy = skill->Clone();
    copy->statusEffect_ID = statusEffectID;
    used = std::move(copy);
  }
  ShotController* pattern = TakePattern();
  if (!pattern) return;
  pattern->InitTypes_FromCollection(owner, fromPos, fromAngle, used, collection, target);
  // Lines must be drawn before firing: the firing copies the grid, and the copy needs the erasers
  // that drawing stores in it.
  if (skill && skill->HasGuideLines) pattern->DrawGuidLines();
  FireTaken(pattern, pattern->DataPositionDirections);
}

void SelfShotManager::Init_Only(AIActor* owner, const base::Vector3& fromPos, const base::Vector3& fromAngle,
                                std::shared_ptr<const Data_Skill> skill, const PlacementGrid& grid,
                                AIActor* target) {
  if (!owner) return;
  if (!skill) {
    GameUtils::Error("SelfShotManager Init_Only needs the skill");
    return;
  }
  ShotController* pattern = TakePattern();
  if (!pattern) return;
  pattern->InitTypes_FromCollection(owner, fromPos, fromAngle, skill, skill->ShotCollection, target);
  // Replaces the grid just laid out from the collection, and does so before drawing, so that the
  // lines follow the given placements.
  pattern->ChangePositionDirections(grid);
  if (skill->HasGuideLines) pattern->DrawGuidLines();
  // The stored grid is the given one, with the erasers of any guides just drawn.
  FireTaken(pattern, pattern->DataPositionDirections);
}

void SelfShotManager::Init(AIActor* owner, std::shared_ptr<const Data_Skill> skill, AIActor* target) {
  if (!owner) return;
  ShotController* pattern = TakePattern();
  if (!pattern) return;
  // Read before the move below, which leaves skill empty.
  const bool guided = skill && skill->HasGuideLines;
  pattern->InitTypes(owner, std::move(skill), target);
  if (guided) pattern->DrawGuidLines();
  FireTaken(pattern, pattern->DataPositionDirections);
}

ShotController* SelfShotManager::Init_ShotController(AIActor* owner, std::shared_ptr<const Data_Skill> skill,
                                                     AIActor* target) {
  ShotController* pattern = TakePattern();
  if (!pattern) return nullptr;
  pattern->InitTypes(owner, std::move(skill), target);
  // Nothing fires yet; the pattern stays listed until Fire_ShotController fires it and it is given
  // back.
  ShotControllers.emplace_back(pattern);
  return pattern;
}

void SelfShotManager::Fire_ShotController(SkillShotPattern* pattern, const PlacementGrid& grid) {
  auto* taken = dynamic_cast<ShotController*>(pattern);
  if (!taken) return;
  // Listed already by Init_ShotController; FireTaken lists it once more only when it is not.
  auto it = std::find_if(ShotControllers.begin(), ShotControllers.end(),
                         [taken](const engine::Ref<ShotController>& p) { return p.Get() == taken; });
  // FireTaken appends unconditionally, so the old entry goes first; a second one would outlive
  // GiveBack.
  if (it != ShotControllers.end()) ShotControllers.erase(it);
  FireTaken(taken, grid);
}

void SelfShotManager::DrawFireLine_ShotController(SkillShotPattern* pattern) {
  if (pattern) pattern->DrawGuidLines();
}

void SelfShotManager::RespawnProjectile(Projectile& from, const std::vector<int32_t>& collection,
                                        const base::Vector3& towards, const std::string& statusEffectId) {
  Init(from.owner.Get(), from.transform()->position(), towards, from.DataSkill, collection, nullptr,
       statusEffectId);
}

void SelfShotManager::OnEnable() {
  // The first enabled manager keeps a link; a later one takes only a link that is empty.
  if (!SkillShotLinks::selfShots) SkillShotLinks::selfShots = this;
  if (!ShotLinks::followUp) ShotLinks::followUp = this;
}

void SelfShotManager::OnDisable() {
  // Cleared only if this manager holds it, so disabling a second manager does not cut off the
  // first.
  if (SkillShotLinks::selfShots == this) SkillShotLinks::selfShots = nullptr;
  if (ShotLinks::followUp == this) ShotLinks::followUp = nullptr;
}

}  // namespace halvane
