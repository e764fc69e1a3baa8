// Behaviour skills: a charge dashes the caster, a jump throws it along an arc, a teleport puts
// it somewhere else; each may carry a trigger volume that travels with it and a pattern.
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorMotionLinks.h"
#include "battle/skills/SkillController.h"
#include "battle/skills/SkillParticle.h"
#include "battle/skills/SkillVolumeLinks.h"
#include "battle/stats/CoreStats.h"
#include "battle/stats/SkillActorView.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsGeometry.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/MonsterSchemas.h"
#include "data/balance/SkillSchemas.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/navigation/PathGrid.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"

namespace halvane {

namespace {

using Gimmick = GameDefine::SkillGimmickType;
using Property = GameDefine::SkillProperty;
using Launch = GameDefine::SkillLaunchType;
using base::Vector3;

// The teleporting hero's camera glides: softened follow, back to normal over a second.
constexpr float kTeleportCameraSmoothness = 0.2f;
constexpr float kTeleportCameraSeconds = 1;

// The row's class, not a field, tells hero skills from the others. The cast is made on a pointer,
// so a mismatch gives null and the answer is false instead of an exception.
bool IsHeroSkill(const Data_Skill& skill) { return dynamic_cast<const Data_HeroSkill*>(&skill) != nullptr; }

// The gimmick values a movement reads, all parsed before anything moves.
class Values {
 public:
  // Keeps a reference to the row's own list, so a Values must not outlive the skill.
  // GetBehaviourAction keeps it on the stack and copies single entries into its callbacks.
  explicit Values(const Data_Skill& skill) : values_(skill.skillGimmick_Var) {}
  size_t size() const { return values_.size(); }
  std::optional<int32_t> Int(size_t i) const {
    // A missing entry and one that can't be parsed both come back empty, so a single test at the
    // caller covers short lists and bad text.
    return i < values_.size() ? base::ParseInt32(values_[i]) : std::nullopt;
  }
  std::optional<float> Float(size_t i) const {
    return i < values_.size() ? base::ParseFloat(values_[i]) : std::nullopt;
  }
  // An optional entry: the text "0" when the list is shorter.
  std::string Text(size_t i) const { return i < values_.size() ? values_[i] : std::string("0"); }

 private:
  const std::vector<std::string>& values_;
};

// The caster's reach toward its target: the distance less the normal attack range (held
// squared), plus half a unit, and at least half a unit.
float Reach(const AIActor& actor, const AIActor& target) {
  const float distance = Vector3::Distance(actor.transform()->position(), target.transform()->position());
  // For example, at distance 10 with normalAttackRange 9 the result is 10 - 3 + 0.5 = 7.5. At
  // distance 2 the sum is -0.5, so the floor gives 0.5 and the caster still moves forward.
  return std::max(distance - std::sqrt(actor.normalAttackRange) + 0.5f, 0.5f);
}

// Null when the controller is absent or of another class, so callers test the result before using
// it.
ModelAnimationController* Animation(SkillController& caster) {
  return dynamic_cast<ModelAnimationController*>(caster.AnimationController.Get());
}

void SetIdle(SkillController& caster) {
  if (ModelAnimationController* animation = Animation(caster)) animation->SetIdle_Force();
}

// The stage's view of actors for the skill's own target choice.
class ActorView final : public SkillActorView {
 public:
  explicit ActorView(AIActor* actor) : actor_(actor) {}
  AIActor* actor() const { return actor_; }
  std::vector<SkillActorView*> GetAllEnemies() const override { return Views(actor_->GetAllEnemies()); }
  std::vector<SkillActorView*> GetAllAllies() const override { return Views(actor_->GetAllAllies()); }
  GameDefine::AiActorType actorType() const override { return actor_->actorType; }
  float hp() const override { return actor_->hp; }
  float maxHp() const override { return actor_->maxHp; }
  Vector3 position() const override { return actor_->transform()->position(); }

 private:
  // Wraps each live actor in a new view and hands out raw pointers to it. Two calls give different
  // views for the same actor, so compare actor() and not the view pointers.
  std::vector<SkillActorView*> Views(const std::vector<engine::Ref<AIActor>>& actors) const {
    std::vector<SkillActorView*> out;
    for (const auto& a : actors) {
      // Empty references are dropped, so the result can be shorter than the actor list.
      if (!a) continue;
      others_.push_back(std::make_unique<ActorView>(a.Get()));
      out.push_back(others_.back().get());
    }
    return out;
  }
  AIActor* actor_;
  // Owns the views handed out, which keeps their pointers valid as long as this view lives. It is
  // mutable because the const getters above add to it.
  mutable std::vector<std::unique_ptr<ActorView>> others_;
};

// Returns a copy of the row, so the skill can be held by callbacks independently of the table. No
// balance rows, an unknown key and an empty row all give null.
std::shared_ptr<const Data_Skill> MonsterSkillOf(const std::string& key) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  const auto& table = rows->Rows<MSP_Monster_Skill>();
  const auto it = table.find(key);
  return it == table.end() || !it->second ? nullptr : std::make_shared<Data_MonsterSkill>(*it->second);
}

std::shared_ptr<const Data_Skill> HeroSkillOf(const std::string& key) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  const auto& table = rows->Rows<MSP_Hero_Skill>();
  const auto it = table.find(key);
  return it == table.end() || !it->second ? nullptr : std::make_shared<Data_HeroSkill>(*it->second);
}

// Picks the overload by the row's real class and passes the index on unchanged: a jump's follow-up
// sends -1, a hero dash's follow-up sends the row's own index. A row of neither class does
// nothing.
void ForceAtOnce(SkillController& caster, const std::shared_ptr<const Data_Skill>& skill, int32_t index) {
  if (auto hero = std::dynamic_pointer_cast<const Data_HeroSkill>(skill)) {
    caster.UseSkill_ForceWithoutAnim(hero, index);
  } else if (auto monster = std::dynamic_pointer_cast<const Data_MonsterSkill>(skill)) {
    caster.UseSkill_ForceWithoutAnim(monster, index);
  }
}

SkillHitAction TriggerVolume(SkillController& caster, const std::shared_ptr<const Data_Skill>& skill) {
  if (auto hero = std::dynamic_pointer_cast<const Data_HeroSkill>(skill))
    return caster.SpawnParticle_ActionTriggerAttack(hero, skill->actionFX);
  if (auto monster = std::dynamic_pointer_cast<const Data_MonsterSkill>(skill))
    return caster.SpawnParticle_ActionTriggerAttack(monster, skill->actionFX);
  // An empty action means there is no volume to switch, so it has to be tested before it is
  // called.
  return {};
}

void RunSupport(SkillController& caster, const std::shared_ptr<const Data_Skill>& skill) {
  if (skill->skillProperty != Property::AttackSupport) return;
  if (auto hero = std::dynamic_pointer_cast<const Data_HeroSkill>(skill)) {
    caster.UseSupportSkill_WithoutAnim(hero);
  } else if (auto monster = std::dynamic_pointer_cast<const Data_MonsterSkill>(skill)) {
    caster.UseSupportSkill_WithoutAnim(monster);
  }
}

// The behaviour-tick hand-off: the movement at FX_Behaviour (with the support part when asked),
// the trigger volume at FX_Action, switched by the clip's trigger events.
AnimationEvent BehaviourTick(SkillController& caster, const std::shared_ptr<const Data_Skill>& skill,
                             bool supportPart) {
  engine::Ref<SkillController> self(&caster);
  // The callbacks hold the skill by shared pointer and the caster by reference handle. The handle
  // is tested again when the clip event arrives, since that happens after this function has
  // returned.
  return AnimationEvent::GetBehaviourAttackTickTo(
      skill, AnimationEvent::Type::BehaviourAttackTickTo,
      [self, skill, supportPart] {
        if (!self) return;
        if (supportPart) RunSupport(*self, skill);
        // No completion is passed because here the clip's events switch the volume.
        // UseBehaviourSkill_WithoutAnim has no clip and passes one.
        self->GetBehaviourAction(skill, nullptr);
      },
      [self, skill]() -> SkillHitAction { return self ? TriggerVolume(*self, skill) : SkillHitAction(); });
}

}  // namespace

// ---- casts ---------------------------------------------------------------------------------

void SkillController::UseBehaviourSkill(const std::shared_ptr<const Data_Skill>& skill) {
  ModelAnimationController* animation = Animation(*this);
  // Without a model animation controller nothing is cast here, since every branch below hands its
  // work to the clip.
  if (!skill || !animation) return;
  const Launch launch = skill->skillLaunchType;
  engine::Ref<SkillController> self(this);
  if (IsHeroSkill(*skill)) {
    switch (launch) {
      case Launch::None:
        animation->TriggerSkill(skill, BehaviourTick(*this, skill, true));
        break;
      case Launch::Launch: {
        // Laid out now; there is no movement.
        std::function<void()> fire = BehaviourPattern(skill);
        animation->TriggerSkill(
            skill, AnimationEvent::GetFireEvent(skill, AnimationEvent::Type::FireTo, [self, skill, fire] {
              if (self) RunSupport(*self, skill);
              if (fire) fire();
            }));
        break;
      }
      case Launch::Both: {
        // A receiver keeps one registration: the fire hand-off, registered last, is the one that acts.
        animation->TriggerSkill(skill, BehaviourTick(*this, skill, true));
        std::function<void()> fire = BehaviourPattern(skill);
        animation->TriggerSkill(skill,
                                AnimationEvent::GetFireEvent(skill, AnimationEvent::Type::FireTo, [fire] {
                                  if (fire) fire();
                                }));
        break;
      }
      default:
        break;
    }
    return;
  }
  // Shared by both monster launch branches. It holds the skill by value, so the row is still there
  // when the clip asks for the movement.
  const auto movement = [self, skill] {
    if (self) self->GetBehaviourAction(skill, nullptr);
  };
  switch (launch) {
    case Launch::None:
      animation->TriggerSkill(skill, BehaviourTick(*this, skill, true));
      break;
    case Launch::Launch:
      animation->TriggerSkill(skill,
                              AnimationEvent::GetBehaviourFireEvent(
                                  skill, AnimationEvent::Type::BehaviourFireTo, movement, [self, skill] {
                                    if (!self) return;
                                    RunSupport(*self, skill);
                                    // A monster's pattern is built when the fire event arrives and
                                    // is run at once, whereas the hero branches build theirs at
                                    // cast time and only run it at the event.
                                    if (std::function<void()> fire = self->BehaviourPattern(skill)) fire();
                                  }));
      break;
    case Launch::Both:
      animation->TriggerSkill(skill, BehaviourTick(*this, skill, true));
      animation->TriggerSkill(skill,
                              AnimationEvent::GetBehaviourFireEvent(
                                  skill, AnimationEvent::Type::BehaviourFireTo, movement, [self, skill] {
                                    if (!self) return;
                                    if (std::function<void()> fire = self->BehaviourPattern(skill)) fire();
                                  }));
      break;
    default:
      break;
  }
}

void SkillController::UseBehaviourSkill_WithoutAnim(const std::shared_ptr<const Data_Skill>& skill) {
  if (!skill) return;
  const Launch launch = skill->skillLaunchType;
  // The skill can be captured by reference because these two lambdas run before this function
  // returns. The completion inside copies the trigger instead, as a dash ends later.
  const auto withTrigger = [this, &skill] {
    SkillHitAction trigger = TriggerVolume(*this, skill);
    // The volume is switched with 1 before the movement begins, so it is already on for the dash's
    // first step. The completion switches it with 0.
    if (trigger) trigger(1);
    GetBehaviourAction(skill, [trigger] {
      if (trigger) trigger(0);
    });
  };
  const auto firePattern = [this, &skill] {
    if (std::function<void()> fire = BehaviourPattern(skill)) fire();
  };
  switch (launch) {
    case Launch::None:
      withTrigger();
      break;
    case Launch::Launch:
      // The pattern doesn't wait for the movement to end. A teleport has already put the caster at
      // its destination by the time the pattern is built, while a jump or dash has only been
      // started.
      GetBehaviourAction(skill, nullptr);
      firePattern();
      break;
    case Launch::Both:
      withTrigger();
      if (IsHeroSkill(*skill)) {
        GetBehaviourAction(skill, nullptr);
        firePattern();
      }
      break;
    default:
      break;
  }
}

// ---- movement ------------------------------------------------------------------------------

void SkillController::GetBehaviourAction(const std::shared_ptr<const Data_Skill>& skill,
                                         std::function<void()> onComplete) {
  AIActor* actor = aiActor.Get();
  if (!skill || !actor) return;
  const bool hero = IsHeroSkill(*skill);
  if (hero)
    GameUtils::Log("SkillController GetBehaviourAction " + actor->gameObject()->name() + " " + skill->key);
  // Each branch parses what it needs and gives up before changing the actor if an entry is bad, so
  // a broken row never leaves a half-done movement.
  const Values v(*skill);
  engine::Ref<SkillController> self(this);
  engine::Ref<AIActor> held(actor);

  switch (skill->skillGimmick_Type) {
    case Gimmick::Teleport: {
      const auto targetType = v.Int(0);
      const auto offsetMode = v.Int(1);
      const auto offsetDistance = v.Float(2);
      if (!targetType || !offsetMode || !offsetDistance) {
        GameUtils::Error("SkillController: the teleport of " + skill->key + " lacks its values");
        return;
      }
      // The mode goes in as posDistance and the length as posType. The types differ, int and
      // float, and the order here must follow the signature.
      const Vector3 destination =
          GetTeleportPos(*skill, *targetType, actor->target, *offsetMode, *offsetDistance);
      if (hero && actor->IsPlayer && SkillLinks::behaviour)
        SkillLinks::behaviour->SetPlayerCameraSmoothness(kTeleportCameraSmoothness, kTeleportCameraSmoothness,
                                                         kTeleportCameraSeconds);
      actor->transform()->SetPosition(destination);
      actor->UpdateAvoid();
      return;
    }
    case Gimmick::Jump: {
      const auto directionType = v.Int(0);
      const auto accuracy = v.Float(1);
      const auto angle = v.Float(2);
      const auto gravity = v.Float(3);
      // Zero means no follow-up. The kind and its key are read only as a pair, so a list of four
      // or five entries is a plain jump, but with six or more a kind that can't be parsed cancels
      // the jump.
      std::optional<int32_t> followKind = 0;
      std::string followKey;
      if (v.size() >= 6) {
        followKind = v.Int(4);
        followKey = v.Text(5);
      }
      if (!directionType || !accuracy || !angle || !gravity || !followKind) {
        GameUtils::Error("SkillController: the jump of " + skill->key + " lacks its values");
        return;
      }
      // Only a hero skill looks for a new target here. If there is still none, or a monster has
      // none, the jump is dropped before the actor turns or moves.
      if (hero && !actor->CheckTarget() && SkillLinks::behaviour)
        actor->target = SkillLinks::behaviour->GetPriorityRushTarget(actor);
      if (!actor->CheckTarget()) return;
      const Vector3 direction = GetBehaviourDirection(*directionType, *accuracy);
      const Vector3 from = actor->transform()->position();
      // The direction sets only the heading; the length comes from the distance to the target.
      // With the target 10 away and normalAttackRange 9, the caster lands 7.5 along the direction,
      // even when that direction was random.
      const Vector3 landing = from + direction * Reach(*actor, *actor->target);
      actor->Rotate(from + direction.normalized(), true, nullptr);
      const int32_t kind = *followKind;
      actor->TryJumpToPoint_Angle(
          landing, *angle, *gravity, nullptr, [self, held, skill, hero, kind, followKey, landing] {
            if (!self || !held) return;
            SetIdle(*self);
            if (kind == 2) {
              // The follow-up is looked up in the table of the same class as the jump itself. An
              // unknown key gives null and nothing is cast.
              if (auto next = hero ? HeroSkillOf(followKey) : MonsterSkillOf(followKey))
                ForceAtOnce(*self, next, -1);
            } else if (kind == 1) {
              InGamePoolsLink* pools = Core::Instance() ? Core::Instance()->inGamePools.Get() : nullptr;
              engine::Transform* object = pools ? pools->Spawn(followKey) : nullptr;
              auto* volume = object ? object->GetComponent<SkillParticleHit>() : nullptr;
              if (!volume) {
                GameUtils::Log("SkillController: the landing volume " + followKey + " of " + skill->key +
                               " is not a pooled hit volume");
                // The object was already taken from the pool, so it must be given back when it
                // carries no hit volume.
                if (object) pools->Despawn(object);
                return;
              }
              // Uses the landing point worked out at take-off, not the actor's position at this
              // moment.
              volume->InitWithoutAnimation(held.Get(), skill, landing, GameDefine::SkillHitTiming::Always,
                                           skill->statusEffect_ID);
            }
          });
      return;
    }
    case Gimmick::Charge:
      break;
    default:
      return;
  }

  // Charge.
  const auto directionType = v.Int(0);
  const auto accuracy = v.Float(1);
  const auto distanceEntry = v.Float(2);
  const auto speed = v.Float(3);
  const auto ignoreCollisions = v.Int(5);
  const auto rotateDirection = v.Int(6);
  if (!directionType || !accuracy || !distanceEntry || !speed || !ignoreCollisions || !rotateDirection) {
    GameUtils::Error("SkillController: the charge of " + skill->key + " lacks its values");
    return;
  }
  // Entry 7 means different things: for a hero it is the skill after the dash, for a monster the
  // one before it, with the one after in entry 8.
  const std::string before = hero ? std::string() : v.Text(7);
  const std::string after = hero ? v.Text(7) : v.Text(8);
  float distance = *distanceEntry;
  if (hero) {
    if (!actor->CheckTarget() && SkillLinks::behaviour)
      actor->target = SkillLinks::behaviour->GetPriorityRushTarget(actor);
    // A hero without a target goes back to idle and doesn't dash. A monster carries on, and
    // GetBehaviourDirection then falls back to a forward direction.
    if (!actor->CheckTarget()) {
      SetIdle(*this);
      return;
    }
  }
  const Vector3 direction = GetBehaviourDirection(*directionType, *accuracy);
  // Replaces the row's distance for heroes, though that entry must still parse above. It has to
  // follow the target search, as Reach reads the target's position.
  if (hero) distance = Reach(*actor, *actor->target);
  // Written as a negation so that a NaN speed is refused too. It stands before the permissions are
  // taken away, so this exit has nothing to restore.
  if (!(*speed > 0)) {
    // No finite duration: nothing moves and the actor keeps its permissions and avoidance.
    GameUtils::Error("SkillController: the charge of " + skill->key + " has no positive speed");
    SetIdle(*this);
    if (onComplete) onComplete();
    return;
  }
  // For example, a distance of 7.5 at speed 15 gives a dash of 0.5 seconds.
  const float duration = distance / *speed;
  if (*ignoreCollisions != 0) actor->SetAvoidRadius(0);
  // From here on the actor can neither move nor attack until endOfDash gives both back. A new exit
  // added below this point must restore them, or the actor stays locked.
  actor->SetCanMove(false);
  actor->SetCanAttack(false);

  const auto endOfDash = [self, held, hero, after, onComplete] {
    if (!self || !held) return;
    if (hero) {
      held->SetCanMove(true);
      held->SetCanAttack(true);
      SetIdle(*self);
      held->UpdateAvoid();
      // The key is looked up among the monster skills even though the dash is a hero's. The
      // default "0" starts nothing unless a row has that key.
      if (auto next = MonsterSkillOf(after)) {
        if (next->skillLaunchType == Launch::Launch) {
          GameUtils::Log("SkillController: the launched follow-up " + after +
                         " of a hero's dash is not used");
        } else if (next->skillLaunchType == Launch::None || next->skillLaunchType == Launch::Both) {
          ForceAtOnce(*self, next, next->index);
        }
      }
    } else {
      SetIdle(*self);
      held->SetCanMove(true);
      held->SetCanAttack(true);
      held->UpdateAvoid();
      // Comes last, so the follow-up starts with movement and attack already given back and the
      // idle call can't cut into it.
      self->UseSkill(after);
    }
    // Runs after any follow-up has been started, for heroes and monsters alike. For a cast without
    // animation this is where the trigger volume is switched with 0.
    if (onComplete) onComplete();
  };
  // Takes the heading as a parameter because a monster that can't turn dashes along another one.
  // Distance and duration were fixed above and stay the same.
  const auto dash = [held, distance, duration, endOfDash](const Vector3& along) {
    if (held) held->TryActionCharge(distance, along, duration, endOfDash);
  };

  if (hero) {
    if (actor->Check2D()) {
      // In 2D SetRotateDirection never runs its completion, so null is passed and the dash is
      // called directly on the next line.
      SetRotateDirection(*rotateDirection, direction, nullptr);
      dash(direction);
    } else {
      GameUtils::Log("SkillController: a 3D charge turns first " + skill->key);
      SetRotateDirection(*rotateDirection, direction, [dash, direction] { dash(direction); });
    }
    return;
  }
  if (actor->Check2D()) {
    // In 2D the opening skill is used before the turn; in 3D it is used after it, inside the
    // lambda below.
    UseSkill(before);
    SetRotateDirection(*rotateDirection, direction, nullptr);
    dash(direction);
    return;
  }
  // Read once and copied into the lambda, so the choice to turn and the choice of heading can't
  // disagree.
  const bool canRotate = actor->CanRotate();
  const auto then = [self, held, before, canRotate, direction, dash] {
    if (!self || !held) return;
    self->UseSkill(before);
    engine::Transform* turn = held->rotationPos ? held->rotationPos.Get() : held->transform();
    // A monster that can't turn dashes where it already faces, and the direction worked out above
    // is ignored. Its facing comes from rotationPos when set, otherwise from its own transform.
    dash(canRotate ? direction : turn->forward());
  };
  if (canRotate) {
    SetRotateDirection(*rotateDirection, direction, then);
  } else {
    then();
  }
}

// Type 2 gives a random heading and type 1 aims at the target. Any other type leaves the vector at
// its default, and the callers use that result without a check.
Vector3 SkillController::GetBehaviourDirection(int32_t directionType, float accuracy) {
  AIActor* actor = aiActor.Get();
  if (!actor) return Vector3();
  const Vector3 position = actor->transform()->position();
  Vector3 direction;
  if (directionType == 2) {
    direction = (GameUtils::RandomCircle(position, 1) - position).normalized();
  } else if (directionType == 1) {
    // Falls back in order: the target, then the forward of the fire position, then the actor's own
    // forward.
    if (actor->CheckTarget()) {
      direction = (actor->target->transform()->position() - position).normalized();
    } else if (engine::Transform* fire = actor->firePos()) {
      direction = fire->forward().normalized();
    } else {
      direction = actor->transform()->forward().normalized();
    }
  }
  // Zero or less keeps the exact heading, and a larger value widens the spread. For example, 1
  // gives about 0.017 degrees to either side and 57.3 about 0.785.
  if (accuracy > 0) {
    // The spread is atan2 in radians taken as degrees: under 1.5708 degrees however large.
    const float spread = std::atan2(accuracy, GameUtils::kRad2Deg);
    direction =
        GameUtils::GetAppliedDirection(GameUtils::RandomRange(-spread, spread), direction, Vector3::up());
  }
  return direction;
}

// Mode 1 turns toward dir, mode 2 toward the target or toward dir when there is none, and any
// other mode doesn't turn. The completion runs only outside 2D, so 2D callers must go on by
// themselves.
void SkillController::SetRotateDirection(int32_t rotateDirection, const Vector3& dir,
                                         std::function<void()> onComplete) {
  AIActor* actor = aiActor.Get();
  if (!actor) return;
  const Vector3 position = actor->transform()->position();
  if (actor->Check2D()) {
    if (rotateDirection == 1) {
      actor->Rotate(position + dir, true, nullptr);
    } else if (rotateDirection == 2) {
      actor->Rotate(actor->CheckTarget() ? actor->target->transform()->position() : position + dir, true,
                    nullptr);
    }
    return;
  }
  if (rotateDirection == 1) {
    actor->Rotate(position + dir.normalized(), false, nullptr);
  } else if (rotateDirection == 2) {
    actor->Rotate(actor->CheckTarget() ? actor->target->transform()->position() : position + dir.normalized(),
                  false, nullptr);
  }
  // Called in the same pass, right after the turn was requested and also when no turn was made, so
  // a dash given here starts without waiting for the rotation to end.
  if (onComplete) onComplete();
}

// First picks a base point by targetType, then shifts it along the line to the caster: posDistance
// chooses the side and posType is the length. An unlisted targetType keeps the caster's own
// position.
Vector3 SkillController::GetTeleportPos(const Data_Skill& skill, int32_t targetType, AIActor* target,
                                        int32_t posDistance, float posType) {
  AIActor* actor = aiActor.Get();
  if (!actor) return Vector3();
  // A local copy; flattening its height further down doesn't move the actor.
  Vector3 casterPosition = actor->transform()->position();
  Vector3 destination = casterPosition;
  const auto roomPoint = [] { return SkillVolumeLinks::Placement().GetCurrentMapRandomPosition(); };
  if (targetType == 1 || targetType == 2) {
    AIActor* picked = nullptr;
    if (targetType == 1) {
      const ActorView view(actor);
      // The cast back relies on the view and every view it hands out being an ActorView. The actor
      // must be read before this block ends, because the view owns the others.
      auto* chosen = static_cast<ActorView*>(CoreStats::GetSkillTarget(view, skill));
      picked = chosen ? chosen->actor() : target;
    } else {
      // Compared with squared distances, so no root is needed: an AttackDistance of 5 admits
      // enemies up to a squared distance of 25, the edge included.
      const float reach = skill.AttackDistance * skill.AttackDistance;
      std::vector<AIActor*> near;
      for (const auto& enemy : actor->GetAllEnemies()) {
        if (enemy && (enemy->transform()->position() - casterPosition).sqrMagnitude() <= reach)
          near.push_back(enemy.Get());
      }
      // With nobody in reach the current target is used, however far away it is. The random index
      // must stay below the list's size, so this relies on RandomRange leaving out its upper
      // bound.
      picked = near.empty()
                   ? target
                   : near[static_cast<size_t>(GameUtils::RandomRange(0, static_cast<int32_t>(near.size())))];
    }
    // With neither a pick nor a current target, the teleport goes to a random point of the map.
    destination = picked ? picked->transform()->position() : roomPoint();
  } else if (targetType == 3) {
    destination = roomPoint();
  } else if (targetType == 4) {
    destination = GameUtils::RandomCircle(casterPosition, skill.AttackDistance);
    if (const engine::PathGrid* grid = engine::PathGrid::Active()) {
      const engine::NearestNode node = grid->GetNearest(destination);
      // Moves the random point onto the nearest grid node. Without an active grid or a node found,
      // the raw point on the circle stays.
      if (node.found) destination = node.position;
    }
  }
  const float ground = ActorMotionLinks::Get().GroundY();
  // Both points get the same height before the shift, so its direction is level and the result
  // stays on the ground.
  destination.y = ground;
  casterPosition.y = ground;
  // With the caster at x = 0, the base point at x = 10 and posType 2, mode 2 gives x = 12, past
  // the point, and mode 1 gives x = 8, on the caster's side. Zero or a negative length leaves the
  // point as it is.
  if (posType > 0) {
    if (posDistance == 2) {
      destination = destination + (destination - casterPosition).normalized() * posType;
    } else if (posDistance == 1) {
      destination = destination + (casterPosition - destination).normalized() * posType;
    }
  }
  return destination;
}

}  // namespace halvane
