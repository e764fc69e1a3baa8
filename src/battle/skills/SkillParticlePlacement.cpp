// Where a hit volume is put when it is armed and how it is turned: the owner's skill size, the
// anchor of the skill's appear type, whether it follows its anchor or stays in the world.
#include <algorithm>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorParts.h"
#include "battle/actors/ActorSearch.h"
#include "battle/skills/SkillDataSet.h"
#include "battle/skills/SkillParticle.h"
#include "battle/skills/SkillVolumeLinks.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/BalanceRows.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"

namespace halvane {

namespace {

using Appear = GameDefine::SkillAppearType;
using Kind = GameDefine::AiActorType;
using base::Vector3;

// Both branches return a world-space point, so callers hand the result to SetPosition. An actor
// without a body collider is represented by its transform position.
Vector3 CenterOf(const AIActor& actor) {
  if (engine::Collider* body = ActorParts::Body(actor)) return body->bounds().center;
  return actor.transform()->position();
}

// A bit test: a hero that carries further type flags still passes. ExactlyMonster compares the
// whole value, so a monster with an additional flag fails there.
bool HeroFlag(const AIActor& a) { return GameDefine::HasFlag(a.actorType, Kind::Hero); }
bool ExactlyMonster(const AIActor& a) { return a.actorType == Kind::Monster; }

// The actor a TargetCenterWorld volume lands on.
AIActor* ChooseTarget(AIActor& owner, const Data_Skill& skill) {
  // Only "1" and "2" choose by health ratio; other values use the owner's current target. With
  // actors at 30/100 and 80/100 hp, "1" picks the one at 0.8 and "2" the one at 0.3.
  if (skill.targetVar == "1" || skill.targetVar == "2") {
    const std::vector<engine::Ref<AIActor>>* list = nullptr;
    if (skill.skillTarget == GameDefine::SkillTargetType::TargetEnemy) list = &owner.GetAllEnemies();
    if (skill.skillTarget == GameDefine::SkillTargetType::TargetAlly) list = &owner.GetAllAllies();
    std::vector<AIActor*> ordered;
    if (list) {
      for (const auto& r : *list) ordered.push_back(r.Get());
    }
    // The list also stays empty when the skill targets neither enemies nor allies, and the owner
    // then stands in as the target.
    if (ordered.empty()) return &owner;
    const bool highest = skill.targetVar == "1";
    // Stable: equal ratios keep the list's order. Gone entries sort last.
    auto ratio = [](const AIActor* a) { return a ? a->hp / a->maxHp : 0.0f; };
    // Gone entries are tested before the ratios because their ratio counts as 0, which would put
    // them first in the ascending order used for "2".
    std::stable_sort(ordered.begin(), ordered.end(), [&](const AIActor* a, const AIActor* b) {
      if (!a || !b) return a != nullptr && b == nullptr;
      return highest ? ratio(a) > ratio(b) : ratio(a) < ratio(b);
    });
    AIActor* chosen = ordered.front();
    // Only the front entry is considered: if it is inactive the owner is used, not the next actor
    // in the order.
    return chosen && chosen->CheckActive() ? chosen : &owner;
  }
  return owner.CheckTarget() ? owner.target : &owner;
}

// The hero row's attack range for the key; the skill's AttackDistance when the row says -1 or
// there is no row.
float RandomRange(const Data_Skill& skill) {
  if (IBalanceRows* rows = CurrentBalanceRows()) {
    const auto& table = rows->Rows<MSP_Hero_Skill>();
    const auto it = table.find(skill.key);
    if (it != table.end() && it->second && it->second->SkillAttackRange_Base != -1) {
      return it->second->SkillAttackRange_Base;
    }
  }
  return skill.AttackDistance;
}

}  // namespace

// DataSkill must be set before this call, otherwise the volume is left untouched. The common steps
// scale it, hang it under the fire position and turn it; the appear type then decides its final
// parent, position and angles.
void SkillParticle::Init_Object(AIActor* armer) {
  if (!armer || !DataSkill) return;
  AIActor& o = *armer;
  engine::Transform* self = transform();
  engine::Transform* fire = o.firePos();
  SkillPlacementLink& stage = SkillVolumeLinks::Placement();
  engine::Transform* effectsRoot = stage.gameEffectsTransform();

  self->SetParent(nullptr);
  // Scaling happens while the volume has no parent, so a pooled volume's previous anchor cannot
  // influence the size: SizeOfSkill 1.5 gives a scale of 1.5 on each axis.
  self->SetLocalScale(Vector3::one() * o.SizeOfSkill);
  if (fire) self->SetParent(fire);
  auto turn = [&] {
    const Vector3 e = o.rotationPos ? o.rotationPos->eulerAngles() : o.transform()->eulerAngles();
    Init_Rotate(e.x, e.y, e.z);
  };
  // Zeroing the local angles discards the turn made before the switch, so these volumes line up
  // with the effects root instead of the owner's facing.
  auto detach = [&] {
    if (stage.HasStage() && effectsRoot) self->SetParent(effectsRoot);
    // A vertical volume keeps its turn over: it lies (0, 0, 180) whatever its appear type.
    if (!IsRotateToVertical) self->SetLocalEulerAngles(Vector3::zero());
  };
  auto detachKeepingTurn = [&] {
    if (effectsRoot) self->SetParent(effectsRoot);
  };
  auto underEffectPos = [&] {
    if (o.effectPos) self->SetParent(o.effectPos.Get());
  };
  // Local angles are relative to the parent, which here is the fire position if there is one.
  // Cases that move the volume under effectPos therefore call turn again.
  turn();

  switch (DataSkill->skillAppearType) {
    case Appear::Center:
      // The volume ends as a child of the owner, so it follows the owner's movement, and the zero
      // local angles replace the earlier turn with the owner's own orientation.
      self->SetPosition(CenterOf(o));
      self->SetParent(o.transform());
      self->SetLocalEulerAngles(Vector3::zero());
      break;
    case Appear::FirePos:
      self->SetLocalPosition(Vector3::zero());
      if (HeroFlag(o) || ExactlyMonster(o)) {
        underEffectPos();
        turn();
      }
      break;
    case Appear::CenterWorld:
      self->SetPosition(CenterOf(o));
      detach();
      break;
    case Appear::FirePosWorld:
      self->SetLocalPosition(Vector3::zero());
      // Monsters are matched by flag here, not by exact value as in FirePos, so monster types with
      // extra flags also start from effectPos.
      if (HeroFlag(o) || GameDefine::HasFlag(o.actorType, Kind::Monster)) {
        underEffectPos();
        // This second zero is relative to effectPos when the owner has one. It has to come before
        // the move to the effects root, where a local zero would mean the root's own origin.
        self->SetLocalPosition(Vector3::zero());
        turn();
      }
      detachKeepingTurn();
      break;
    case Appear::TargetCenterWorld:
      self->SetPosition(CenterOf(*ChooseTarget(o, *DataSkill)));
      detach();
      break;
    case Appear::TargetOverHead: {
      const AIActor& over = o.CheckTarget() ? *o.target : o;
      const Vector3 c = CenterOf(over);
      // Only x and z come from the actor. A centre of (3, 1.2, 5) becomes (3, 10, 5) with the
      // default height of 10 used when no stage link is registered.
      self->SetPosition(Vector3(c.x, stage.Height_OverHeadProjectile(), c.z));
      detach();
      break;
    }
    case Appear::MapRandom:
      detach();
      break;
    case Appear::MapRandomTargetOverHead:
      break;
    case Appear::RandomTargetCenterRange: {
      const float range = RandomRange(*DataSkill);
      Vector3 p = ActorSearch::GetRandomEnemyPos(&o, range);
      // A zero vector is read as no enemy found. The fallback is a random point within half the
      // range of the owner's centre, so a range of 6 reaches at most 3 units away.
      if (p == Vector3::zero())
        p = CenterOf(o) + GameUtils::EngineRandom().InsideUnitSphere() * (range * 0.5f);
      if (effectsRoot) self->SetParent(effectsRoot);
      // The height is fixed at 0.7, dropping the vertical part of the random point. The world
      // position is set after the parent, and the earlier turn is kept because detach is not used.
      self->SetPosition(Vector3(p.x, 0.7f, p.z));
      break;
    }
    case Appear::MapRandomOverHead: {
      const Vector3 p = stage.GetCurrentMapRandomPosition();
      self->SetPosition(Vector3(p.x, stage.Height_OverHeadProjectile(), p.z));
      detach();
      break;
    }
    case Appear::MapRandomTargetCenter: {
      Vector3 p = ActorSearch::GetRandomTargetPos(&o);
      if (p == Vector3::zero()) p = stage.GetRandomPosition_ExceptStageObstacle();
      if (stage.HasStage() && effectsRoot) self->SetParent(effectsRoot);
      self->SetPosition(Vector3(p.x, 0.7f, p.z));
      break;
    }
    case Appear::EffectPosWorld:
      self->SetLocalPosition(Vector3::zero());
      // Heroes start at effectPos and are left in the world. Exact monsters stay attached to
      // effectPos unless Check3D holds, in which case they are released at the fire position.
      // Other actors keep the placement under the fire position.
      if (HeroFlag(o)) {
        underEffectPos();
        if (o.effectPos) self->SetPosition(o.effectPos->position());
        turn();
        detachKeepingTurn();
      } else if (ExactlyMonster(o)) {
        underEffectPos();
        turn();
        if (o.Check3D()) {
          if (fire) self->SetPosition(fire->position());
          detachKeepingTurn();
        }
      }
      break;
    case Appear::MapCenter:
      if (stage.HasStage() && effectsRoot) self->SetParent(effectsRoot);
      // Without a room there is no offset and the position stays as it was; the rotation is still
      // reset, which removes the owner's turn.
      if (const auto offset = stage.CurrentMapFinalOffset()) self->SetPosition(*offset);
      self->SetRotation(base::Quaternion::identity());
      break;
    case Appear::EffectPos:
      self->SetLocalPosition(Vector3::zero());
      if (HeroFlag(o) || ExactlyMonster(o)) {
        underEffectPos();
        if (o.effectPos) self->SetPosition(o.effectPos->position());
        turn();
      }
      break;
  }
  SetLayers();
}

void SkillParticle::Init_Rotate(float x, float y, float z) {
  if (IsRotateToVertical) {
    SetRotateToVertical(x, y, z);
    return;
  }
  // The four fire and effect types take their direction from the parent, so their local angles are
  // zero. Given (0, 90, 0), FirePos ends at (0, 0, 0) while RandomTargetCenterRange keeps (0, 90,
  // 0). A volume without a skill takes the given angles.
  const Appear appear = DataSkill ? DataSkill->skillAppearType : Appear::Center;
  if (appear == Appear::FirePos || appear == Appear::FirePosWorld || appear == Appear::EffectPosWorld ||
      appear == Appear::EffectPos) {
    transform()->SetLocalEulerAngles(Vector3::zero());
  } else {
    transform()->SetLocalEulerAngles(Vector3(x, y, z));
  }
}

// Only z is used: z = 30 turns each holder to (0, 150, 0). The angles are set, not added, so
// relays sharing one holder give the same result.
void SkillParticle::SetRotateToVertical(float /*x*/, float /*y*/, float z) {
  transform()->SetLocalEulerAngles(Vector3(0, 0, 180));
  for (const auto& relay : colliders) {
    if (!relay) continue;
    // A relay sitting right under the volume would undo the volume's own turn: only the
    // holders between them are turned.
    engine::Transform* parent = relay->transform()->parent();
    if (parent && parent != transform()) parent->SetLocalEulerAngles(Vector3(0, 180 - z, 0));
  }
}

}  // namespace halvane
