// Every model the sample balance rows name: it loads from the content, carries the anchors the
// actors look up and a controller whose skill clips call the event frames the casts rely on.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/actors/AIActor.h"
#include "battle/skills/AnimationEvent.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/templates/DataTemplates.h"
#include "presentation/ModelActor.h"
#include "presentation/PresentationInstall.h"
#include "support/TestSupport.h"

namespace halvane::testing {
namespace {

// Parsing throws when the sheet is missing or malformed, so a lost file fails the test instead of
// giving an empty list.
nlohmann::json Sheet(const char* name) {
  std::ifstream in(testsupport::SourceDir() / "content/balance" / name);
  return nlohmann::json::parse(in);
}

// The model addresses of the sample rows: monsters by prefab, costumes by address, the ghost.
std::vector<std::string> SampleModels() {
  // A set, so a prefab or address shared by several rows is tested once, and the order is stable
  // between runs.
  std::set<std::string> paths;
  const nlohmann::json monsters = Sheet("Monster.json");
  // Monster rows hold a bare prefab name: Monster_Normal_Land_1 becomes
  // Character/Monster/Monster_Normal_Land_1. Costume rows below hold lists of full addresses,
  // which are used unchanged.
  for (const auto& row : monsters) paths.insert("Character/Monster/" + row["Prefab"].get<std::string>());
  const nlohmann::json costumes = Sheet("Costume.json");
  for (const auto& row : costumes) {
    for (const auto& address : row["AssetNameKey"]) paths.insert(address.get<std::string>());
  }
  paths.insert("Character/01_Heroes/Hero_Ghost_01");
  return {paths.begin(), paths.end()};
}

class ModelContentTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the tests share the loaded templates, while
  // each test gets its own host.
  static void SetUpTestSuite() { ASSERT_TRUE(LoadModelTemplates(testsupport::SourceDir() / "content")); }
  engine::TestHost host;
};

TEST_F(ModelContentTest, EverySampleModelHasItsAnchorsAndTheSkillEventFrames) {
  const std::vector<std::string> models = SampleModels();
  // Keeps the loop below from passing on an empty or badly shortened list.
  EXPECT_GE(models.size(), 15u);
  for (const std::string& path : models) {
    // Adds the model's path to failure messages from this pass. A failed ASSERT still ends the
    // whole test, leaving later models unchecked.
    SCOPED_TRACE(path);
    engine::GameObject* instance = engine::Instantiate(path);
    ASSERT_NE(instance, nullptr);
    auto* model = instance->GetComponent<ModelActor>();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->firePos);
    EXPECT_TRUE(model->targetedPos);
    EXPECT_TRUE(model->shadowPos);
    EXPECT_TRUE(model->collider);
    EXPECT_TRUE(model->heightCollider);
    ASSERT_TRUE(model->animator);
    // The event receiver has to be on the animator's own object, which need not be the model's
    // root.
    EXPECT_NE(model->animator->gameObject()->GetComponent<AnimationEventManager>(), nullptr);
    const engine::AnimatorController* controller = model->animator->controller();
    ASSERT_NE(controller, nullptr);
    for (const char* parameter : {"Move", "Die", "Dash", "Attack", "ClawAttack", "Hit", "TriggerIdle_Force"})
      EXPECT_TRUE(model->animator->HasParameter(parameter)) << parameter;
    // A skill's trigger index leads to its state by name: 100 needs a state called Skill_100.
    for (int trigger : {0, 100, 103, 200, 203}) {
      const auto* state = controller->FindState("Skill_" + std::to_string(trigger));
      ASSERT_NE(state, nullptr) << trigger;
      std::set<std::string> calls;
      // Collected into a set, so only the presence of a call is checked, not its order, frame or
      // number of repeats.
      for (const auto& e : state->clip.events) calls.insert(e.functionName);
      for (const char* call : {"FX_Warning", "FX_Start", "SFX_Start", "FX_Action", "AnimEvent_AttackTo",
                               "AnimEvent_FireTo", "EndEvent"})
        EXPECT_TRUE(calls.count(call)) << call;
    }
    engine::Destroy(instance);
  }
}

// Plays one attack from trigger to hit. The model is bound first, then the actor is given its
// animator and transform, and the animation contract is initialised last with that same animator.
TEST_F(ModelContentTest, AnAttackStartedOnASampleModelLandsAtItsClipFrame) {
  auto* actor = engine::GameObject::Create("Monster")->AddComponent<AIActor>();
  engine::GameObject* instance =
      engine::Instantiate("Character/Monster/Monster_Normal_Land_1", actor->transform());
  auto* model = instance->GetComponent<ModelActor>();
  model->Init(actor);
  actor->modelAnimator = model->animator;
  actor->modelPos = instance->transform();
  auto* contract = actor->gameObject()->AddComponent<ModelAnimationController>();
  contract->Init(model->animator.Get(), actor);
  ASSERT_TRUE(actor->animationEventManager);

  auto skill = std::make_shared<Data_Skill>();
  skill->skillProperty = GameDefine::SkillProperty::Attack;
  skill->triggerIndex = 100;
  std::vector<int32_t> hits;
  contract->TriggerSkill(skill,
                         AnimationEvent::GetAttackEvent(skill, AnimationEvent::Type::AttackTo, [&hits] {
                           // The number passed to the hit action is recorded, so the test sees
                           // both how often it ran and with what value.
                           return SkillHitAction([&hits](int32_t n) { hits.push_back(n); });
                         }));
  host.StepFrames(60);
  // Within 60 frames, one second, the hit action must run exactly once, with 1. The animator must
  // also have left the skill state for Idle by then.
  EXPECT_EQ(hits, std::vector<int32_t>{1});
  EXPECT_TRUE(model->animator->IsName("Idle"));
}

}  // namespace
}  // namespace halvane::testing
