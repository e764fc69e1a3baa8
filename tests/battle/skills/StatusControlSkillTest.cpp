/*
 * Checks how SkillController turns status controls into heals and status effects on its targets,
 * and how long the action effect stays up meanwhile. SupportedActor records what it is given and
 * keeps the completion callback, so a test ends a heal by calling onComplete itself. Animated
 * casts wait for events of an AnimationEventManager, fired by hand in one test and by the clip's
 * own timeline in another. The totals of a control are checked directly against a status object,
 * without a cast. The last test covers SelectionBuffSkill, which splits a buff card into skills by
 * target type.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/skills/SelectionBuffSkill.h"
#include "battle/skills/SkillController.h"
#include "battle/skills/VolumeFixture.h"
#include "battle/stats/StatusPresentation.h"
#include "engine/animation/Animator.h"

namespace halvane::testing {
namespace {

using Control = Data_Skill_StatusControl;
using ControlType = GameDefine::SkillStatusControlType;
using Target = GameDefine::SkillTargetType;

// One heal or buff a target was given.
struct Given {
  // "heal" for an amount per second, "ratio" for a share of HP, or "buff:" followed by the status
  // name.
  std::string kind;
  float value = 0;
  float duration = 0;
  // Stored and not run by the actor. Calling it stands for the end of the heal, which is what
  // takes the action effect away.
  std::function<void()> onComplete;
};

// Records heals and buffs without changing any HP or status. The using lines keep other overloads
// of the same names reachable, which the overrides here would otherwise hide.
class SupportedActor : public HitActor {
 public:
  using AIActor::BuffStatus;
  using AIActor::HealHPPerSeconds;
  using AIActor::HealHPRatioPerSeconds;
  std::vector<Given> given;
  void HealHPPerSeconds(AIActor*, const Data_Skill&, float amount, float duration,
                        std::function<void()> done) override {
    given.push_back({"heal", amount, duration, std::move(done)});
  }
  void HealHPRatioPerSeconds(AIActor*, const Data_Skill&, float ratio, float duration,
                             std::function<void()> done) override {
    given.push_back({"ratio", ratio, duration, std::move(done)});
  }
  // Keeps the first value and drops the second. No status object is made, so the caller gets a
  // null pointer.
  StatusPtr BuffStatus(AIActor*, const Data_Skill&, const std::string& name, float v0, float, float duration,
                       std::function<void()> done) override {
    given.push_back({"buff:" + name, v0, duration, std::move(done)});
    return nullptr;
  }
};

class StatusControls : public VolumeFixture {
 protected:
  StatusControls() {
    // The skill-bonus stats of the test skill (index 7).
    for (const char* stat : {"SkillAffectUp_One_7", "SkillLVUp_One_7", "SkillDurationUp_One_7"})
      catalogue.One(stat);
    caster = owner->gameObject()->AddComponent<SkillController>();
    caster->aiActor = owner;
    // Registered with the pool's folder in front, while the tests spawn and count it by the bare
    // name. The template adds no components, so it has no SkillParticle.
    engine::TemplateRegistry::Global().Register(std::string(InGamePools::ResourceFolder) + "FX_Aura",
                                                [](engine::GameObject&) {});
  }
  // Unlike Actor() of the fixture, this adds no collider and no roster entry, so the tests hand
  // the ally to the caster directly as a target.
  SupportedActor* Ally(const std::string& name) {
    auto* object = engine::GameObject::Create(name);
    auto* a = object->AddComponent<SupportedActor>();
    a->actorType = Kind::Hero;
    return a;
  }
  // The level-up values keep their defaults, so a skill without an attack rate gives the amount
  // and duration as written here.
  static Control Heal(float amount, float duration, const char* name = "Status_Type_HP") {
    Control c;
    c.name = name;
    c.type = ControlType::HealPerSec;
    c.var0 = amount;
    c.duration_Base = duration;
    return c;
  }
  std::shared_ptr<Data_HeroSkill> Support(GameDefine::SkillProperty property) {
    auto skill = Skill(Target::HeroSelf, property);
    skill->actionFX = "FX_Aura";
    return skill;
  }
  // Counts the effects that are out of the pool now; a despawned one no longer counts, even though
  // its object is kept for reuse.
  size_t LiveEffects() const {
    auto* pool = core->gameObject()->GetComponent<engine::ObjectPool>();
    return pool->SpawnedCount("FX_Aura");
  }
  SkillController* caster = nullptr;
};

TEST_F(StatusControls, TotalsGrowWithLevelAffectRateAndTheHeroAttackTerm) {
  auto own = std::make_shared<MSP_Status>();
  own->SetValue("Status_Type_SkillAffectUp_One_7", 0.2f);
  own->SetValue("Status_Type_SkillLVUp_One_7", 2);  // final level 1 + 2
  own->SetStatus("Status_Type_ATK_Physical_Melee", 200, 200, 0, 0);
  own->SetRateValues(1, 0, 0);
  Control c;
  c.var0 = 100;
  c.var0_LVUp = 10;
  c.duration_Base = 4;
  c.duration_LVUp = 1;
  auto hero = Skill(Target::HeroSelf);
  // At level 3 the base is 100 + 3 * 10 = 130, and the affect rate of 0.2 makes it 130 * 1.2 =
  // 156.
  EXPECT_FLOAT_EQ(156, c.totalVar0(*own, *hero, nullptr));
  hero->skillATK_Rate_Base = 0.5f;
  ASSERT_FLOAT_EQ(200, GetShowStatus_FinalATK_Avr(*own));
  // A nonzero attack rate adds attack * (1 + rate) = 200 * 1.5 = 300 to the 156. The affect rate
  // does not scale this term.
  EXPECT_FLOAT_EQ(456, c.totalVar0(*own, *hero, nullptr));
  // The same control on a monster skill is at level 1 and has no attack term.
  Data_MonsterSkill monster(*hero);
  // The copy carries the attack rate of 0.5 and the same index, yet just the affect rate counts:
  // 100 + 1 * 10, times 1.2, is 132. The two bonus levels are left out as well.
  EXPECT_FLOAT_EQ(110 * 1.2f, c.totalVar0(*own, monster));
  own->SetValue("Status_Type_SkillDurationUp_One_7", 0.5f);
  // The level counts for the duration too: 4 + 3 * 1 = 7 seconds, times 1.5, is 10.5.
  EXPECT_FLOAT_EQ((4 + 3) * 1.5f, c.totalDuration(*own, *hero, nullptr));
}

TEST_F(StatusControls, BlankControlsAndPassiveSkillsFollowTheirOwnRules) {
  SupportedActor* ally = Ally("Ally");
  auto skill = Support(GameDefine::SkillProperty::Support);
  // The name "0" marks a blank control, which is skipped although its type and amount are filled
  // in.
  caster->UseStatusControlSkill_WithoutAnim(skill, Heal(50, 2, "0"), ally);
  EXPECT_TRUE(ally->given.empty());

  // A passive skill with a control of type None puts the skill's status effect on the target
  // with the target as its source; a heal control does nothing.
  auto& effect = Row<MSP_StatusEffect>("StatusEffect_Guard");
  effect.Group = 3;
  effect.ApplyChance = 1;
  effect.Duration = 5;
  effect.NextLevelDataKey = "0";
  skill->skillType = GameDefine::SkillType::Passive;
  skill->statusEffect_ID = "StatusEffect_Guard";
  Control none;
  // The type stays at its default. The name is set so that the control is not taken for a blank
  // one.
  none.name = "Status_Type_DEF";
  // Runs before the None control, so the empty buff list below shows that a heal on a passive
  // skill brings neither the heal nor the skill's status effect.
  caster->UseStatusControlSkill_WithoutAnim(skill, Heal(50, 2), ally);
  EXPECT_TRUE(ally->given.empty());
  EXPECT_TRUE(ally->currentBuffList.empty());
  caster->UseStatusControlSkill_WithoutAnim(skill, none, ally);
  ASSERT_EQ(1u, ally->currentBuffList.size());
  EXPECT_EQ("StatusEffect_Guard", ally->currentBuffList.begin()->second.data->Key.str());
}

TEST_F(StatusControls, TheActionEffectLastsUntilTheFirstHealOfItsCallEnds) {
  SupportedActor* a = Ally("A");
  SupportedActor* b = Ally("B");
  // One control to one ally: only an AttackSupport skill shows the effect.
  caster->UseStatusControlSkill_WithoutAnim(Support(GameDefine::SkillProperty::Support), Heal(50, 2), a);
  EXPECT_EQ(0u, LiveEffects());
  caster->UseStatusControlSkill_WithoutAnim(Support(GameDefine::SkillProperty::AttackSupport), Heal(50, 2),
                                            a);
  EXPECT_EQ(1u, LiveEffects());
  a->given.back().onComplete();
  EXPECT_EQ(0u, LiveEffects());

  // The list form shows one effect for the whole call, whatever the property; the first heal
  // to end takes it away, and the later ends change nothing.
  a->given.clear();
  caster->UseStatusControlSkill_WithoutAnim(Support(GameDefine::SkillProperty::Support),
                                            SkillController::Controls{Heal(50, 2), Heal(10, 4)},
                                            SkillController::Actors{a, b});
  ASSERT_EQ(2u, a->given.size());
  // Two controls on two allies make four heals, and all four share the single effect of the call.
  ASSERT_EQ(2u, b->given.size());
  EXPECT_EQ(1u, LiveEffects());
  // The second heal of the second ally ends first here: whichever heal of the call ends first
  // takes the effect away, not the one that was started first.
  b->given[1].onComplete();
  EXPECT_EQ(0u, LiveEffects());
  caster->SpawnParticle_ActionHit("FX_Aura");  // a new effect reuses the pooled object
  // This late end belongs to the earlier call, whose effect object now serves the new one. A
  // callback that despawned the object without checking would remove the wrong effect and leave 0.
  a->given[0].onComplete();
  EXPECT_EQ(1u, LiveEffects());
}

TEST_F(StatusControls, AMonsterSupportWithTwoHealsStartsTwoTimersOnItsTarget) {
  SupportedActor* a = Ally("A");
  auto monster = std::make_shared<Data_MonsterSkill>(*Support(GameDefine::SkillProperty::Support));
  monster->skillType = GameDefine::SkillType::Active;
  // Both controls must reach the one target, in list order: first the heal of 50, then the one
  // lasting 3 seconds.
  caster->UseStatusControlSkill_WithoutAnim(monster, SkillController::Controls{Heal(50, 2), Heal(30, 3)}, a);
  ASSERT_EQ(2u, a->given.size());
  EXPECT_FLOAT_EQ(50, a->given[0].value);
  EXPECT_FLOAT_EQ(3, a->given[1].duration);
}

TEST_F(StatusControls, AnAnimatedSupportAppliesAtItsSupportFrameWithTheValuesOfThatMoment) {
  SupportedActor* a = Ally("A");
  // The cast registers with the event manager of the actor it is given as target, so the model
  // hangs under that actor and not under the caster's owner.
  auto* model = engine::GameObject::Create("Model", a->gameObject());
  auto* animator = model->AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::AnimatorController>();
  // The state and the trigger are both named after the skill's triggerIndex, set to 5 below. The
  // clips carry no events, so the test fires them itself.
  controller->states = {{"Idle", {"Idle", 1, true, {}}, 1}, {"Skill_5", {"Skill_5", 1, false, {}}, 1}};
  controller->defaultState = "Idle";
  controller->parameters = {{"Skill_5", engine::AnimatorParameterType::Trigger, 0}};
  controller->transitions = {{"", "Skill_5", {{"Skill_5", engine::AnimatorCondition::Mode::If, 0}}, {}}};
  animator->SetController(controller);
  auto* events = model->AddComponent<AnimationEventManager>();
  auto* contract = model->AddComponent<ModelAnimationController>();
  contract->animator = animator;
  contract->animationEventManager = events;
  contract->aiActor = a;
  // The contract fires its triggers on the actor's shown model, so these links have to be in place
  // before the cast.
  a->modelAnimator = animator;
  a->modelPos = model->transform();
  a->animationController = contract;

  auto skill = Support(GameDefine::SkillProperty::Support);
  skill->triggerIndex = 5;
  caster->UseStatusControlSkill(skill, SkillController::Controls{Heal(50, 2)}, a);
  // The cast itself gives nothing; it leaves a registration that waits for the clip's events.
  EXPECT_TRUE(a->given.empty());
  EXPECT_TRUE(events->HasRegistration());
  // The clip's frames: the effect, then the support.
  events->FX_Action();
  EXPECT_EQ(1u, LiveEffects());
  // The caster's attack rises between the cast and the frame: the frame's value counts.
  skill->skillATK_Rate_Base = 1;
  auto own = std::make_shared<MSP_Status>();
  own->SetStatus("Status_Type_ATK_Physical_Melee", 200, 200, 0, 0);
  // Added to the owner and not to the target, because the attack term comes from the caster's
  // status.
  owner->status().AddStatus(own);
  owner->status().ForceUpdate();
  const float attack = GetShowStatus_FinalATK_Avr(owner->status());
  // With an attack of 0 the expected value would be 50 whether or not the later status was read.
  ASSERT_GT(attack, 0);
  events->AnimEvent_SupportTo();
  ASSERT_EQ(1u, a->given.size());
  // At level 1 with a rate of 1 the attack term is attack * (1 + 1), on top of the base 50.
  EXPECT_FLOAT_EQ(50 + 2 * attack, a->given[0].value);
  a->given[0].onComplete();
  EXPECT_EQ(0u, LiveEffects());
  // A passive skill plays nothing.
  skill->skillType = GameDefine::SkillType::Passive;
  // Drops what the first cast registered; otherwise the check below could not tell whether the
  // passive cast had added anything.
  events->ResetEvent();
  caster->UseStatusControlSkill(skill, SkillController::Controls{Heal(50, 2)}, a);
  EXPECT_FALSE(events->HasRegistration());
}

TEST_F(StatusControls, TheClipsOwnEventsDriveTheSupport) {
  SupportedActor* a = Ally("A");
  auto* model = engine::GameObject::Create("Model", a->gameObject());
  auto* animator = model->AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::AnimatorController>();
  engine::AnimationClip clip{"Skill_5", 1, false, {}};
  // The effect comes 0.1 s into the clip and the support at 0.3 s. The checks at 0.2 s and 0.5 s
  // lie between and after them, with room for the frame in which the clip starts.
  clip.events = {{0.1f, "FX_Action", "", 0, 0}, {0.3f, "AnimEvent_SupportTo", "", 0, 0}};
  controller->states = {{"Idle", {"Idle", 1, true, {}}, 1}, {"Skill_5", clip, 1}};
  controller->defaultState = "Idle";
  controller->parameters = {{"Skill_5", engine::AnimatorParameterType::Trigger, 0}};
  controller->transitions = {{"Idle", "Skill_5", {{"Skill_5", engine::AnimatorCondition::Mode::If, 0}}, {}}};
  animator->SetController(controller);
  auto* events = model->AddComponent<AnimationEventManager>();
  auto* contract = model->AddComponent<ModelAnimationController>();
  contract->animator = animator;
  contract->animationEventManager = events;
  contract->aiActor = a;
  a->modelAnimator = animator;
  a->modelPos = model->transform();
  a->animationController = contract;

  auto skill = Support(GameDefine::SkillProperty::Support);
  skill->triggerIndex = 5;
  caster->UseStatusControlSkill(skill, SkillController::Controls{Heal(50, 2)}, a);
  Seconds(0.2);
  EXPECT_TRUE(a->given.empty());
  EXPECT_EQ(1u, LiveEffects());
  Seconds(0.3);
  ASSERT_EQ(1u, a->given.size());
  a->given[0].onComplete();
  EXPECT_EQ(0u, LiveEffects());
}

TEST_F(StatusControls, ActionEffectsOfNoNameAreNotSpawned) {
  EXPECT_FALSE(caster->SpawnParticle_ActionHit(""));
  EXPECT_FALSE(caster->SpawnParticle_ActionHit("0"));
  // The name is checked before the skill is needed, so a null skill with a blank name gives an
  // empty action.
  EXPECT_FALSE(caster->SpawnParticle_ActionHit(std::shared_ptr<const Data_MonsterSkill>(), "0"));
  // A name the pool has no template for answers the despawn action all the same.
  EXPECT_TRUE(caster->SpawnParticle_ActionHit("FX_Missing"));
  // A hero skill's volume is armed by the caster.
  auto skill = Skill(Target::AllEnemies);
  SkillHitAction hit =
      caster->SpawnParticle_ActionHit(std::shared_ptr<const Data_HeroSkill>(skill), "Volume");
  EXPECT_TRUE(hit);
  // The aura exists in the pool but has no SkillParticle to arm, so the answer is an empty action.
  EXPECT_FALSE(caster->SpawnParticle_ActionHit(std::shared_ptr<const Data_HeroSkill>(skill), "FX_Aura"));
}

TEST(BuffCards, TheAlliesBuffKeepsTheControlsMeantForTheHeroSide) {
  SkillRows rows;
  MSP_Buff_Choice card;
  card.Index = 31;
  card.Duration = 20;
  card.Icon = "Icon_Card";
  card.StatusControl0_Status = base::List<base::Text>{
      std::vector<base::Text>{base::Text("Status_Type_ATK_Rate"), base::Text("Status_Type_DEF_Rate"),
                              base::Text("Status_Type_MoveSpeed_Rate")}};
  // Shorter target and value lists lend their last entries.
  card.StatusControl0_TargetType = base::List<int32_t>{
      {static_cast<int32_t>(Target::AllAllies), static_cast<int32_t>(Target::AllEnemies)}};
  card.StatusControl0_Type = static_cast<int32_t>(ControlType::BuffStatus);
  card.StatusControl0_Var0 = base::List<float>{{0.1f, 0.2f, 0.3f}};
  card.StatusControl0_Var1 = base::List<float>{{5}};
  // Only the first status is aimed at AllAllies, so it alone is kept; the other two belong to the
  // enemies' skill.
  auto skill = SelectionBuffSkill::GetAlliesBuff(nullptr, card);
  ASSERT_EQ(1u, skill->skillStatusControlList.size());
  const Control& c = skill->skillStatusControlList[0];
  EXPECT_EQ("Status_Type_ATK_Rate", c.name);
  EXPECT_FLOAT_EQ(20, c.duration_Base);
  EXPECT_FLOAT_EQ(5, c.var1);
  EXPECT_EQ(31, skill->index);
  EXPECT_EQ("Icon_Card", skill->Icon);
  // The third control took the last target type (AllEnemies).
  auto enemies = SelectionBuffSkill::FromCard(card, Target::AllEnemies);
  // These are the DEF and MoveSpeed rates. Both take the single second value, 5, as the list's
  // last entry.
  ASSERT_EQ(2u, enemies->skillStatusControlList.size());
  EXPECT_FLOAT_EQ(5, enemies->skillStatusControlList[1].var1);
  // A status without its first value is skipped.
  card.StatusControl0_Var0 = base::List<float>{{0.1f}};
  // The first value is not lent the way the second is. With one entry left, the statuses at
  // positions 1 and 2 have none, and position 0 belongs to the allies, so nothing remains for the
  // enemies.
  EXPECT_TRUE(SelectionBuffSkill::FromCard(card, Target::AllEnemies)->skillStatusControlList.empty());
}

}  // namespace
}  // namespace halvane::testing
