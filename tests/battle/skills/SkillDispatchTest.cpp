/*
 * Casts skills through a SkillController whose handlers are replaced by recorders, and checks
 * where each cast ends up. A cast either reaches a handler at once or registers an animation event
 * whose effect follows later at a frame of the clip. Further tests cover forced use, the
 * conditions TrySkill sets before casting, and the HUD calls that accompany a hero's active skill.
 * The summon, stage and HUD links are static pointers to objects owned by a fixture or test, so
 * each must be cleared or restored before its object goes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/skills/SkillController.h"
#include "battle/skills/VolumeFixture.h"
#include "engine/animation/Animator.h"
#include "support/SkillStandIns.h"

namespace halvane::testing {
namespace {

using Gimmick = GameDefine::SkillGimmickType;
using Property = GameDefine::SkillProperty;
using Target = GameDefine::SkillTargetType;

// A caster that records where the later Parts' kinds were routed.
class RoutingCaster : public SkillController {
 public:
  std::vector<std::string> routed;
  void UseAttackSkill(const std::shared_ptr<const Data_Skill>&) override { routed.push_back("attack"); }
  void UseBehaviourSkill(const std::shared_ptr<const Data_Skill>&) override { routed.push_back("behaviour"); }
  void UseSkillBuff(const std::shared_ptr<const Data_Skill>&) override { routed.push_back("buff"); }
  void AddReinforcedSkill(const std::shared_ptr<const Data_Skill>&) override {
    routed.push_back("reinforced");
  }
  void GetShotAblity(const std::shared_ptr<const Data_Skill>&) override { routed.push_back("shot"); }
};

// Takes the place of real summoning and keeps the key of each summoned skill, so a test can tell
// when the summon happened.
struct RecordingSummons : SkillSummonLink {
  std::vector<std::string> summoned;
  void SummonTarget(AIActor*, const Data_Skill& skill) override { summoned.push_back(skill.key); }
};

class Dispatch : public VolumeFixture {
 protected:
  // Wires by hand what a cast touches: the caster, a model with an animator, and the event
  // manager. Caster and owner must share the same contract object, since it leads to the animator
  // and events that the tests inspect.
  Dispatch() {
    SkillLinks::summon = &summons;
    caster = owner->gameObject()->AddComponent<RoutingCaster>();
    caster->aiActor = owner;
    caster->actorType = Kind::Hero;
    auto* model = engine::GameObject::Create("Model", owner->gameObject());
    animator = model->AddComponent<engine::Animator>();
    auto controller = std::make_shared<engine::AnimatorController>();
    // Two states are enough for the clip check: Idle, from which a skill may start, and another
    // skill's clip, which blocks it.
    controller->states = {{"Idle", {"Idle", 1, true, {}}, 1}, {"Skill_9", {"Skill_9", 1, true, {}}, 1}};
    controller->defaultState = "Idle";
    animator->SetController(controller);
    events = model->AddComponent<AnimationEventManager>();
    auto* contract = model->AddComponent<ModelAnimationController>();
    contract->animator = animator;
    contract->animationEventManager = events;
    contract->aiActor = owner;
    owner->modelAnimator = animator;
    owner->modelPos = model->transform();
    caster->AnimationController = contract;
    owner->animationController = contract;
  }
  // The body runs before the members are destroyed, so the link is already null when summons goes
  // away.
  ~Dispatch() override { SkillLinks::summon = nullptr; }

  // Index 3 is the value the cool-down and HUD tests compare against.
  std::shared_ptr<Data_HeroSkill> Of(Property property, Gimmick gimmick) {
    auto skill = Skill(Target::HeroSelf, property);
    skill->skillGimmick_Type = gimmick;
    skill->index = 3;
    skill->triggerIndex = 2;
    return skill;
  }
  // Reduces one cast to a word. Handlers are looked at first, so "animated" means that an event
  // was registered and no recorder was called during the cast.
  std::string Route(Property property, Gimmick gimmick) {
    caster->routed.clear();
    summons.summoned.clear();
    // A registration left by the previous row would otherwise make a cast that does nothing look
    // animated.
    events->ResetEvent();
    caster->UseSkill(Of(property, gimmick));
    if (!caster->routed.empty()) return caster->routed.front();
    if (events->HasRegistration())
      return "animated " + std::to_string(static_cast<int>(events->RegisteredType()));
    return "nothing";
  }

  RecordingSummons summons;
  RoutingCaster* caster = nullptr;
  engine::Animator* animator = nullptr;
  AnimationEventManager* events = nullptr;
};

TEST_F(Dispatch, SkillsAreRoutedByGimmickThenProperty) {
  struct Row {
    Property property;
    Gimmick gimmick;
    const char* route;
  } rows[] = {
      {Property::Attack, Gimmick::None, "attack"},
      {Property::NormalAttack, Gimmick::WithTick, "attack"},
      {Property::AttackSupport, Gimmick::Charge, "behaviour"},
      {Property::SkillBuff, Gimmick::Jump, "buff"},
      // A support skill with a movement gimmick is still a support skill (its animation event).
      {Property::Support, Gimmick::Teleport, "animated 2"},
      {Property::Summon, Gimmick::None, "animated 0"},
      {Property::ShotAbility, Gimmick::None, "animated 2"},
      {Property::ShotAbility, Gimmick::Jump, "nothing"},
      {Property::Support, Gimmick::BaseAttackSkill, "reinforced"},
      {Property::Attack, Gimmick::Resurrection, "nothing"},
      {Property::Pattern, Gimmick::None, "nothing"},
  };
  // The rows show that property alone does not decide: an attack reaches its handler without a
  // gimmick but goes nowhere with Resurrection, and a support skill turns into "reinforced" with
  // BaseAttackSkill. A shot ability expects "animated 2" and not "shot", because its handler is
  // not called during the cast itself.
  for (const Row& r : rows) {
    EXPECT_EQ(r.route, Route(r.property, r.gimmick))
        << "property " << static_cast<int>(r.property) << " gimmick " << static_cast<int>(r.gimmick);
  }
}

TEST_F(Dispatch, AForcedUseMarksTheGivenIndexAndSkipsShotAbilities) {
  // The skill's own index is 3 and the argument is 5. Only 5 may get an entry, and the use itself
  // creates it, as nothing was registered before.
  caster->UseSkill_Force(std::shared_ptr<const Data_HeroSkill>(Of(Property::Attack, Gimmick::None)), 5);
  EXPECT_TRUE(caster->SkillCoolTimer.find(5) != caster->SkillCoolTimer.end());
  EXPECT_TRUE(caster->SkillCoolTimer.find(3) == caster->SkillCoolTimer.end());
  // Clears the first cast's traces, so that the check below speaks only for the shot ability,
  // which a plain UseSkill would have registered as an event.
  events->ResetEvent();
  caster->UseSkill_Force(std::shared_ptr<const Data_HeroSkill>(Of(Property::ShotAbility, Gimmick::None)), 5);
  EXPECT_FALSE(events->HasRegistration());
}

TEST_F(Dispatch, TrySkillNeedsARegisteredReadySkillWhoseClipMayStart) {
  auto skill = Of(Property::Attack, Gimmick::None);
  skill->coolTime = 10;
  EXPECT_FALSE(caster->TrySkill(std::shared_ptr<const Data_HeroSkill>(skill)));  // not registered
  caster->AddSkillCoolTimer(*skill, SkillController::NeverUsed);
  // Another skill's clip plays: refused, the cool-down untouched.
  animator->Play("Skill_9");
  // The entry is ready now, so the refusal comes from the playing clip. A refused try must not
  // mark the skill, or the player would lose a cool-down without a cast.
  EXPECT_FALSE(caster->TrySkill(std::shared_ptr<const Data_HeroSkill>(skill)));
  EXPECT_TRUE(caster->CanFire(*skill));
  animator->Play("Idle");
  EXPECT_TRUE(caster->TrySkill(std::shared_ptr<const Data_HeroSkill>(skill)));
  // A single "attack" also proves that the two refused tries never reached the handler.
  EXPECT_EQ(std::vector<std::string>{"attack"}, caster->routed);
  EXPECT_FALSE(caster->CanFire(*skill));
}

// The tester's switch leaves a used skill ready at once.
TEST_F(Dispatch, TheAutoResetSwitchLeavesAUsedSkillReady) {
  auto skill = Of(Property::Attack, Gimmick::None);
  skill->coolTime = 10;
  caster->AddSkillCoolTimer(*skill, SkillController::NeverUsed);
  RecordingSkillStage stage;
  stage.autoReset = true;
  // The stage is a local object, so the earlier link has to be put back before the test ends. The
  // checks in between are EXPECT, which carry on after a failure, so the restoring line is still
  // reached.
  SkillStageLink* before = std::exchange(SkillLinks::stage, &stage);
  animator->Play("Idle");
  EXPECT_TRUE(caster->TrySkill(std::shared_ptr<const Data_HeroSkill>(skill)));
  EXPECT_TRUE(caster->CanFire(*skill));
  // The entry stays registered but holds NeverUsed again, which is why the skill is ready without
  // the clock moving.
  EXPECT_EQ(SkillController::NeverUsed, caster->SkillCoolTimer.at(skill->index));
  SkillLinks::stage = before;
}

TEST_F(Dispatch, ASummonHappensAtTheClipsEffectFrame) {
  auto skill = Of(Property::Summon, Gimmick::None);
  skill->key = "Mon_Call";
  caster->UseSkill(std::shared_ptr<const Data_HeroSkill>(skill));
  EXPECT_TRUE(summons.summoned.empty());
  // Plays the part of the clip reaching its effect frame. Until then the cast has only registered
  // the event, and the summon list is empty.
  events->FX_Action();
  EXPECT_EQ(std::vector<std::string>{"Mon_Call"}, summons.summoned);
}

// Logs the HUD calls in the order they arrive, so a test can compare the whole sequence. An unset
// active index means that no skill is the active one.
struct RecordingHud : SkillHudLink {
  std::optional<int32_t> active;
  bool hasIcon = true;
  std::vector<std::string> shown;
  std::function<std::pair<double, double>()> hpBarCoolTime;
  std::optional<int32_t> ActiveSkillIndex(const AIActor*) const override { return active; }
  bool StartSpecialSkillIcon(int32_t actorIndex, const Data_HeroSkill&) override {
    if (hasIcon) shown.push_back("icon " + std::to_string(actorIndex));
    // The result tells the caller whether an icon exists at that place; when it is false, the
    // close-up and the count are expected to stay away too.
    return hasIcon;
  }
  void StartSkillDirecting(AIActor*, const Data_HeroSkill& skill) override {
    shown.push_back("close-up " + skill.key);
  }
  void CountHeroSkill(const std::string& key) override { shown.push_back("count " + key); }
  bool StartHpBarSkillCoolTime(AIActor*, std::function<std::pair<double, double>()> coolTime) override {
    shown.push_back("hp bar");
    // Keeps the callable so that the test can query the cool-down itself, as a bar would while it
    // is on display.
    hpBarCoolTime = std::move(coolTime);
    return true;
  }
};

class ActiveSkillHud : public Dispatch {
 protected:
  // The Dispatch constructor has already run, so the caster is complete before the HUD link is
  // set.
  ActiveSkillHud() { SkillLinks::hud = &hud; }
  ~ActiveSkillHud() override { SkillLinks::hud = nullptr; }
  std::vector<std::string> Use(std::shared_ptr<Data_HeroSkill> skill) {
    // Each call returns only what its own cast showed, which lets a test use the same skill
    // repeatedly.
    hud.shown.clear();
    caster->UseSkill(std::shared_ptr<const Data_HeroSkill>(skill));
    return hud.shown;
  }
  RecordingHud hud;
};

TEST_F(ActiveSkillHud, TheControlledHerosActiveSkillShowsOnTheHudAndCountsEachUse) {
  auto skill = Of(Property::Attack, Gimmick::None);
  skill->key = "Hero_Skill_Slash";
  owner->IsPlayer = true;
  owner->actorIndex = 2;
  // Matches the index that Of() gives the skill. The 2 in "icon 2" is the owner's actorIndex, not
  // a skill number.
  hud.active = 3;
  const std::vector<std::string> shown{"icon 2", "close-up Hero_Skill_Slash", "count Hero_Skill_Slash"};
  EXPECT_EQ(shown, Use(skill));
  EXPECT_EQ(shown, Use(skill));
  // Another skill than the active one, or a HUD without an icon at the hero's place: nothing.
  hud.active = 4;
  EXPECT_TRUE(Use(skill).empty());
  hud.active = 3;
  // The index matches again here, so the missing icon alone silences the HUD.
  hud.hasIcon = false;
  EXPECT_TRUE(Use(skill).empty());
  EXPECT_EQ(4u, caster->routed.size());  // the skill is cast all the same
}

TEST_F(ActiveSkillHud, AnotherHeroShowsItsCoolDownOnItsHpBar) {
  auto skill = Of(Property::Attack, Gimmick::None);
  skill->coolTime = 10;
  hud.active = 3;
  // The owner is not marked as the player here, so the same active skill leads to the bar instead
  // of icon, close-up and count.
  EXPECT_EQ(std::vector<std::string>{"hp bar"}, Use(skill));
  ASSERT_TRUE(hud.hpBarCoolTime);
  const auto [elapsed, total] = hud.hpBarCoolTime();
  EXPECT_LT(elapsed, 1.0);
  EXPECT_GT(total, 0.0);
  // A supporter of the player counts as the player's side.
  owner->IsPlayerSupporter = true;
  // The flag alone moves the hero to the player's side: the three entries are icon, close-up and
  // count, with no bar.
  EXPECT_EQ(3u, Use(skill).size());
}

}  // namespace
}  // namespace halvane::testing
