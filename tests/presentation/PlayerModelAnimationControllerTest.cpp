/*
 * Checks how PlayerModelAnimationController passes requests to an Animator and when it holds them
 * back. Build makes a small actor with a model point, a model and an animator, and gives the
 * animator a controller made in code. The tests then call the contract and read the result from
 * the animator's state, from the event manager's registrations or from the log of a
 * RecordingStage. A trigger only changes the state once the host has stepped, while Play shows at
 * once.
 */
#include "presentation/PlayerModelAnimationController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "support/ActorStandIns.h"

namespace halvane::testing {
namespace {

// Makes the smallest controller the tests need. Skill_2 is the one state with a trigger and a
// transition; the other states are reached through Play or as the default. TriggerIdle_Force
// exists as a parameter but has no transition, so firing it does not change the state.
std::shared_ptr<const engine::AnimatorController> Controller(bool withMoveAndHit) {
  auto c = std::make_shared<engine::AnimatorController>();
  using T = engine::AnimatorParameterType;
  if (withMoveAndHit) {
    c->parameters.push_back({"Move", T::Bool, 0});
    c->parameters.push_back({"Hit", T::Trigger, 0});
  }
  c->parameters.push_back({"TriggerIdle_Force", T::Trigger, 0});
  c->parameters.push_back({"Skill_2", T::Trigger, 0});
  c->transitions = {{"", "Skill_2", {{"Skill_2", engine::AnimatorCondition::Mode::If, 0}}, {}}};
  for (const char* state : {"Idle", "Walk", "Skill_0", "Skill_2", "Skill_3", "Idle_BackView"}) {
    engine::AnimatorController::State s;
    s.name = state;
    s.clip.name = state;
    // The clip shares its state's name, because clip replacement looks a skill slot up by clip
    // name, such as "Skill_2".
    s.clip.loop = true;
    c->states.push_back(s);
  }
  c->defaultState = "Idle";
  return c;
}

class AnimatorContractTest : public ::testing::Test {
 protected:
  // May be called several times in one test: each call makes a new actor and points the members at
  // it, so pointers taken before the call refer to the earlier one. The model point and model
  // animator are set before Init runs.
  void Build(bool withMoveAndHit) {
    actor = engine::GameObject::Create("Hero")->AddComponent<AIActor>();
    actor->modelPos = engine::GameObject::Create("ModelPos", actor->gameObject())->transform();
    auto* model = engine::GameObject::Create("Model", actor->modelPos->gameObject());
    animator = engine::GameObject::Create("Animation_Object", model)->AddComponent<engine::Animator>();
    animator->SetController(Controller(withMoveAndHit));
    actor->modelAnimator = animator;
    contract = actor->gameObject()->AddComponent<PlayerModelAnimationController>();
    contract->Init(animator, actor);
  }
  engine::TestHost host;
  AIActor* actor = nullptr;
  engine::Animator* animator = nullptr;
  PlayerModelAnimationController* contract = nullptr;
};

TEST_F(AnimatorContractTest, MoveAndHitNeedTheirParametersDieIsPassedAnyway) {
  Build(false);
  contract->SetParameters_Move(true);
  EXPECT_FALSE(animator->HasParameter("Move"));
  contract->SetParameters_Hit();
  // No parameter for dying exists in either controller, so this call only has to get through
  // without harm.
  contract->SetParameters_Die(true);  // reaches the animator without a name test
  Build(true);
  // The names stand in the order in which the controller declares them.
  EXPECT_EQ(contract->validParameters,
            (std::vector<std::string>{"Move", "Hit", "TriggerIdle_Force", "Skill_2"}));
  contract->SetParameters_Move(true);
  EXPECT_TRUE(animator->GetBool("Move"));
}

// The two checks differ. Skill 3 may start over its own state and over Skill_0, but not over
// Skill_2 or the back view idle. A normal attack is refused in Skill_2 and Skill_3 and allowed in
// the back view idle.
TEST_F(AnimatorContractTest, StatesThatAllowASkillAndANormalAttack) {
  Build(true);
  struct Case {
    const char* state;
    bool canPlay3, normalAttack;
  } cases[] = {{"Skill_3", true, false},       {"Skill_0", true, true}, {"Skill_2", false, false},
               {"Idle_BackView", false, true}, {"Idle", true, true},    {"Walk", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    animator->Play(c.state);
    EXPECT_EQ(contract->CanPlayingAnimation(3), c.canPlay3);
    EXPECT_EQ(contract->CheckNormalAttack(), c.normalAttack);
    EXPECT_TRUE(contract->CheckCurrentAnimation(c.state));
  }
}

TEST_F(AnimatorContractTest, SettersDoNothingWhileTheModelIsInactive) {
  Build(true);
  animator->gameObject()->SetActive(false);
  contract->SetParameters_Move(true);
  // Shown again before reading, so a value that had been stored while the model was hidden would
  // be seen.
  animator->gameObject()->SetActive(true);
  EXPECT_FALSE(animator->GetBool("Move"));
  // Here the animator's own object stays switched on and only its parent is hidden, so a check of
  // the object's own flag would not be enough.
  actor->modelPos->gameObject()->SetActive(false);
  contract->SetParameters_Move(true);
  actor->modelPos->gameObject()->SetActive(true);
  EXPECT_FALSE(animator->GetBool("Move"));
}

TEST_F(AnimatorContractTest, ASkillTriggerNeedsTheActorsShownModelAndLogsItsLine) {
  RecordingStage stage;
  // The stage pointer is static and refers to a local, so it has to be set back to null before the
  // test ends.
  ActorLinks::stage = &stage;
  struct Case {
    const char* what;
    int32_t index;
    std::function<void()> change;
    bool fires;
  };
  const Case cases[] = {
      {"shown model", 2, [] {}, true},
      {"index -1", -1, [] {}, false},
      {"hidden model", 2, [this] { animator->gameObject()->SetActive(false); }, false},
      {"hidden model point", 2, [this] { actor->modelPos->gameObject()->SetActive(false); }, false},
      {"no model animator", 2, [this] { actor->modelAnimator = nullptr; }, false},
      {"no model point", 2, [this] { actor->modelPos = nullptr; }, false},
      {"no actor", 2, [this] { contract->aiActor = nullptr; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(true);
    stage.log.clear();
    // Runs after Build, which would otherwise overwrite the change with fresh pointers. The
    // lambdas read the members when called, so they act on the actor just built.
    c.change();
    contract->TriggerSkill(c.index);
    // Shown again before the frame: a trigger set while hidden would play now.
    animator->gameObject()->SetActive(true);
    // One case has removed the model point, so there may be nothing to show again.
    if (actor->modelPos) actor->modelPos->gameObject()->SetActive(true);
    host.Step();
    EXPECT_EQ(animator->IsName("Skill_2"), c.fires);
    EXPECT_EQ(stage.log,
              c.fires ? std::vector<std::string>{"Hero TriggerSkill 2"} : std::vector<std::string>{});
  }
  // A skill whose clip cannot start registers no record, so no caster waits for its end.
  Build(true);
  actor->modelPos->gameObject()->SetActive(false);
  auto skill = std::make_shared<Data_Skill>();
  skill->skillProperty = GameDefine::SkillProperty::Attack;
  skill->triggerIndex = 2;
  // Starts from an empty manager, so a registration found afterwards can only come from
  // TriggerSkill.
  contract->animationEventManager->ResetEvent();
  contract->TriggerSkill(skill, AnimationEvent::GetFireEvent(skill, AnimationEvent::Type::FireTo, [] {}));
  EXPECT_FALSE(contract->animationEventManager->HasRegistration());
  ActorLinks::stage = nullptr;
}

// The normal attack goes through the model's trigger 0 like any skill, and its record is
// registered after the trigger, with or without a skill (a reinforced base attack has none).
TEST_F(AnimatorContractTest, TheNormalAttackFiresTriggerZeroThenRegistersItsRecord) {
  RecordingStage stage;
  ActorLinks::stage = &stage;
  for (const bool withSkill : {true, false}) {
    SCOPED_TRACE(withSkill);
    Build(true);
    // Controller returns a shared pointer to const, so a copy is made to add the trigger and
    // transition for Skill_0, which the common controller lacks.
    auto controller = std::make_shared<engine::AnimatorController>(*Controller(true));
    controller->parameters.push_back({"Skill_0", engine::AnimatorParameterType::Trigger, 0});
    controller->transitions.push_back(
        {"", "Skill_0", {{"Skill_0", engine::AnimatorCondition::Mode::If, 0}}, {}});
    animator->SetController(controller);
    stage.log.clear();
    auto skill = std::make_shared<Data_Skill>();
    skill->skillProperty = GameDefine::SkillProperty::NormalAttack;
    // Only the skill argument becomes null in the second pass; the record is built from the same
    // skill both times.
    contract->TriggerNormalAttack(withSkill ? skill : nullptr,
                                  AnimationEvent::GetFireEvent(skill, AnimationEvent::Type::FireTo, [] {}));
    EXPECT_TRUE(contract->animationEventManager->HasRegistration());
    host.Step();
    EXPECT_TRUE(animator->IsName("Skill_0"));
    // The trigger first, then the record's registration.
    ASSERT_EQ(2u, stage.log.size());
    EXPECT_EQ("Hero TriggerSkill 0", stage.log[0]);
    EXPECT_NE(std::string::npos, stage.log[1].find("SetSkillEvent"));
  }
  ActorLinks::stage = nullptr;
}

TEST_F(AnimatorContractTest, IdleForceInIdleFiresNothingButEndsTheAnimationFlags) {
  Build(true);
  auto skill = std::make_shared<Data_Skill>();
  skill->skillProperty = GameDefine::SkillProperty::Attack;
  actor->animationEventManager->ResetEvent();
  contract->animationEventManager->RegisterEvent(
      AnimationEvent::GetFireEvent(skill, AnimationEvent::Type::FireTo, [] {}));
  // Makes sure the flag is really up first; otherwise the checks after SetIdle_Force would pass
  // without it doing anything.
  ASSERT_TRUE(contract->animationEventManager->IsSkillAnimating());
  contract->SetIdle_Force();
  EXPECT_FALSE(contract->animationEventManager->IsSkillAnimating());
  EXPECT_FALSE(contract->animationEventManager->IsAnimating());
  // The actions stay registered until the next registration.
  EXPECT_TRUE(contract->animationEventManager->HasRegistration());
  host.Step();
  EXPECT_TRUE(animator->IsName("Idle"));
}

// The switch is a plain state and not a count: after two calls with true, a single false brings
// back normal time.
TEST_F(AnimatorContractTest, UnscaledTimeTwiceThenBackLeavesNormalTime) {
  Build(true);
  contract->SetAnimatorUnscaled(true);
  contract->SetAnimatorUnscaled(true);
  EXPECT_EQ(animator->updateMode, engine::Animator::UpdateMode::UnscaledTime);
  contract->SetAnimatorUnscaled(false);
  EXPECT_EQ(animator->updateMode, engine::Animator::UpdateMode::Normal);
  EXPECT_FALSE(contract->IsAnimatorUnscaled);
}

TEST_F(AnimatorContractTest, ASkillSlotsClipIsReplacedByItsBaseClipName) {
  Build(true);
  // Creates the clipOverrides that SetMotion writes to, so it has to come first. SetMotion turns
  // its index into a clip name: 2 addresses "Skill_2", and Get returns null for a clip that has no
  // replacement.
  contract->SetAnimtorController();
  ASSERT_NE(contract->clipOverrides, nullptr);
  engine::AnimationClip slash;
  slash.name = "Skill_Slash";
  contract->SetMotion(7, slash);  // no clip "Skill_7": nothing changes
  EXPECT_EQ(contract->clipOverrides->Get("Skill_2"), nullptr);
  contract->SetMotion(2, slash);
  ASSERT_NE(contract->clipOverrides->Get("Skill_2"), nullptr);
  EXPECT_EQ(contract->clipOverrides->Get("Skill_2")->name, "Skill_Slash");
  EXPECT_TRUE(PlayerModelAnimationController::CheckAnimationClips({slash}, "Skill_Slash"));
}

}  // namespace
}  // namespace halvane::testing
