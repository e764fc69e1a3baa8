/*
 * Plays test attacks on a list of hero models from two on-screen buttons. Start hides each model's
 * effects and puts an event manager on the object that holds its animator. A button press then
 * registers a callback with that manager and sets an animator trigger; the effect is shown, placed
 * or thrown inside the callback. Both attacks share the model's one tween, so a callback hides the
 * effects, which also kills a running throw, before it shows its own.
 */
#include <string>

#include "base/Format.h"
#include "battle/skills/AnimationEvent.h"
#include "debug/testscene/InGameTestButtons.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

// Null is accepted, so an effect reference that is not set can be passed straight in.
void SetLayerDeep(engine::GameObject* object, int32_t layer) {
  if (!object) return;
  object->SetLayer(layer);
  engine::Transform* node = object->transform();
  for (int32_t i = 0; i < node->childCount(); ++i) SetLayerDeep(node->GetChild(i)->gameObject(), layer);
}

// Plays an effect object: its particles with their children when it is shown, else it is shown.
void PlayEffect(engine::GameObject* effect) {
  if (!effect) return;
  // Activating an object that is already active would change nothing, so its particles are played
  // again instead. The callbacks below call HideEffects first and so reach the other branch.
  if (effect->activeSelf()) {
    if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) particles->Play(true);
  } else {
    effect->SetActive(true);
  }
}

// The effect placed where the model stands and faces.
void PlaceAtModel(engine::GameObject* effect, const InGameTestModel& model) {
  // Copies the pose once without parenting: the effect does not follow the model afterwards. It
  // also brings back an effect that an earlier throw left at its target.
  if (!effect || !model.Hero) return;
  effect->transform()->SetPosition(model.Hero->transform()->position());
  effect->transform()->SetRotation(model.Hero->transform()->rotation());
}

}  // namespace

void InGameTestModel::HideEffects() {
  // The tween goes first: left running, it would keep moving the effect after it was placed and
  // shown again.
  tweener.Kill(false);
  if (NormalAttack) NormalAttack->SetActive(false);
  if (SkillAttack) SkillAttack->SetActive(false);
}

// An animator on the hero itself wins over those below it; of several below, the first found is
// used. Null without a hero or an animator, so callers check.
engine::Animator* InGameTestModel::ModelAnimator() const {
  if (!Hero) return nullptr;
  if (auto* own = Hero->GetComponent<engine::Animator>()) return own;
  const auto below = Hero->GetComponentsInChildren<engine::Animator>(true);
  return below.empty() ? nullptr : below.front();
}

void InGameTestModel::Throw(engine::GameObject* effect) {
  if (!effect || !Hero) return;
  // A hero at (2, 0, 3) facing (0, 0, 1) gives the target (2, GroundY, 3 + ThrowDistance). Only
  // the target is set here, so the callers place the effect at the model beforehand.
  const base::Vector3 to = Hero->transform()->position() + base::Vector3{0, StageManager::GroundY, 0} +
                           Hero->transform()->forward() * ThrowDistance;
  tweener = engine::Tween::Move(effect->transform(), to, ThrowSeconds);
}

void InGameTestButton_Hero::Start() {
  for (InGameTestModel& model : HeroModels) {
    model.HideEffects();
    // The manager sits beside the animator, which may be on a child of the hero. A model without
    // an animator gets none here.
    if (engine::Animator* animator = model.ModelAnimator())
      model.AnimationEventManager = animator->gameObject()->GetOrAddComponent<AnimationEventManager>();
    SetLayerDeep(model.NormalAttack.Get(), 0);
    SetLayerDeep(model.SkillAttack.Get(), 0);
  }
}

void InGameTestButton_Hero::OnGUI() {
  // Without models (the stage test scene) the panel stays out of the monster panel's places.
  if (HeroModels.empty()) return;
  if (engine::Gui::Button(NormalAttackRect, "기본공격")) PlayNormalAttack();
  if (engine::Gui::Button(SkillAttackRect, "스킬공격")) PlaySkillAttack();
}

void InGameTestButton_Hero::PlayNormalAttack() {
  for (size_t i = 0; i < HeroModels.size(); ++i) {
    InGameTestModel& model = HeroModels[i];
    // The callback can outlive this call, so it holds a Ref and an index, both checked when it
    // runs. A captured reference to the model would dangle if HeroModels were reallocated.
    engine::Ref<InGameTestButton_Hero> self(this);
    if (model.AnimationEventManager)
      model.AnimationEventManager->RegisterEvent(
          AnimationEvent::GetFireEvent(nullptr, AnimationEvent::Type::FireTo, [self, i] {
            if (!self || i >= self->HeroModels.size()) return;
            InGameTestModel& m = self->HeroModels[i];
            m.HideEffects();
            if (m.NormalAttack) {
              PlaceAtModel(m.NormalAttack.Get(), m);
              PlayEffect(m.NormalAttack.Get());
            }
            // Models of another range keep the effect where it was placed.
            if (m.AttackRange == InGameTestModel::TestAttackRange::Range) m.ThrowNormal();
          }));
    // Set after the registration, so the callback is in place before the clip starts.
    if (engine::Animator* animator = model.ModelAnimator()) animator->SetTrigger("Skill_0");
  }
}

// SkillProperty chooses both the kind of event registered and the clip that is triggered.
void InGameTestButton_Hero::PlaySkillAttack() {
  using Property = InGameTestModel::TestSkillProperty;
  for (size_t i = 0; i < HeroModels.size(); ++i) {
    InGameTestModel& model = HeroModels[i];
    engine::Ref<InGameTestButton_Hero> self(this);
    // The skill effect where it stands.
    const auto inPlace = [self, i] {
      if (!self || i >= self->HeroModels.size()) return;
      InGameTestModel& m = self->HeroModels[i];
      m.HideEffects();
      // Unlike Launch, this does not move the effect to the model first: it plays at its own
      // transform.
      PlayEffect(m.SkillAttack.Get());
    };
    if (AnimationEventManager* events = model.AnimationEventManager.Get()) {
      switch (model.SkillProperty) {
        case Property::Attack:
          events->RegisterEvent(
              AnimationEvent::GetAttackEvent(nullptr, AnimationEvent::Type::AttackTo, [inPlace] {
                inPlace();
                // The attack event's callback has to return a hit action; a default one is enough
                // to show the effect.
                return SkillHitAction();
              }));
          break;
        case Property::Launch:
          events->RegisterEvent(
              AnimationEvent::GetFireEvent(nullptr, AnimationEvent::Type::FireTo, [self, i] {
                if (!self || i >= self->HeroModels.size()) return;
                InGameTestModel& m = self->HeroModels[i];
                m.HideEffects();
                PlaceAtModel(m.SkillAttack.Get(), m);
                PlayEffect(m.SkillAttack.Get());
                m.ThrowSkill();
              }));
          break;
        case Property::SupportBuff:
          events->RegisterEvent(AnimationEvent::GetSupportEvent(
              nullptr, AnimationEvent::Type::SupportTo, std::function<SkillHitAction()>(),
              [inPlace](std::function<void()>) { inPlace(); }));
          break;
        case Property::Charge:
          // A charge plays its clip alone.
          break;
      }
    }
    // Runs without an event manager too, and then the clip plays with no effect. A property
    // numbered 2 sets the trigger "Skill_2"; "Skill_0" is the one the normal attack uses.
    if (engine::Animator* animator = model.ModelAnimator())
      animator->SetTrigger(base::Format("Skill_{0}", static_cast<int32_t>(model.SkillProperty)));
  }
}

}  // namespace halvane
