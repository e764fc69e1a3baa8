#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/animation/Animator.h"

namespace {

constexpr const char* kController = R"({
  "parameters": [{"name": "attack", "type": "Trigger"}, {"name": "speed", "type": "Float"}],
  "default": "Idle",
  "states": [
    {"name": "Idle", "clip": {"length": 1, "loop": true, "events": [{"time": 0.5, "function": "Step"}]}},
    {"name": "Attack", "clip": {"length": 0.4, "loop": false,
                                "events": [{"time": 0.2, "function": "Hit", "int": 3}]}}
  ],
  "transitions": [
    {"from": "", "to": "Attack", "conditions": [{"parameter": "attack", "mode": "If"}]},
    {"from": "Attack", "to": "Idle", "exitTime": 1}
  ]})";

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto controller = engine::AnimatorController::FromJson(kController);
    ASSERT_TRUE(controller.has_value());
    engine::GameObject* model = engine::GameObject::Create("Model");
    animator = model->AddComponent<engine::Animator>();
    animator->SetController(std::make_shared<engine::AnimatorController>(*controller));
    auto* receiver = model->AddComponent<engine::AnimationEventReceiver>();
    receiver->Bind("Step", [this](const engine::AnimationEvent&) { heard.push_back("Step"); });
    receiver->Bind("Hit", [this](const engine::AnimationEvent& e) {
      heard.push_back("Hit " + std::to_string(e.intParameter));
    });
  }
  engine::TestHost host;
  engine::Animator* animator = nullptr;
  std::vector<std::string> heard;
};

TEST_F(AnimatorTest, LoopEventsFireOncePerLoopAndNeverWhileFrozen) {
  struct Case {
    float frame;
    size_t expected;
  } frames[] = {{0.4f, 0}, {0.2f, 1}, {0.5f, 0}, {0.3f, 0}, {0.3f, 1}};
  for (const auto& f : frames) {
    heard.clear();
    animator->Advance(f.frame);
    EXPECT_EQ(f.expected, heard.size()) << f.frame;
  }
  heard.clear();
  animator->Advance(2.0f);  // one frame over two loops
  EXPECT_EQ(2u, heard.size());
  heard.clear();
  animator->speed = 0;
  animator->Advance(5.0f);
  EXPECT_TRUE(heard.empty());
  EXPECT_NEAR(3.7f, animator->normalizedTime(), 1e-5f);

  // Through the engine's real-time clock, a 2 s frame as well.
  animator->speed = 1;
  animator->updateMode = engine::Animator::UpdateMode::UnscaledTime;
  heard.clear();
  host.Step(2.0);
  EXPECT_EQ(2u, heard.size());
}

TEST_F(AnimatorTest, TriggersSwitchStatesAndALeftStateFiresNothingMore) {
  animator->SetTrigger("attack");
  animator->Advance(0.1f);
  EXPECT_EQ("Attack", animator->currentStateName());
  animator->Advance(0.15f);
  EXPECT_EQ(std::vector<std::string>{"Hit 3"}, heard);
  animator->Advance(0.2f);  // past the end: it stays until the exit time is tested
  animator->Advance(0.6f);
  EXPECT_EQ("Idle", animator->currentStateName());
  EXPECT_EQ((std::vector<std::string>{"Hit 3", "Step"}), heard);
  EXPECT_TRUE(animator->IsName("Idle"));

  heard.clear();
  animator->SetTrigger("attack");
  animator->Advance(0.1f);
  animator->Play("Idle", 0.9f);  // left before its event
  animator->Advance(0.05f);
  EXPECT_TRUE(heard.empty());
}

// Swapping clips makes the controller anew: its transitions still join its states and read the
// same parameters, and a condition on a parameter it lacks never holds.
TEST_F(AnimatorTest, TransitionsHoldAfterClipSwapsAndNeverOnAMissingParameter) {
  engine::AnimationClip swing{"Swing", 0.4f, false, {{0.1f, "Hit", "", 0, 7}}};
  ASSERT_EQ(1, animator->ApplyOverrides({{"Attack", swing}}));
  animator->SetTrigger("attack");
  animator->Advance(0.15f);
  EXPECT_EQ("Attack", animator->currentStateName());
  EXPECT_EQ(std::vector<std::string>{"Hit 7"}, heard);
  animator->Advance(0.5f);
  animator->Advance(0.01f);  // past its exit time, and the trigger it used was reset
  EXPECT_EQ("Idle", animator->currentStateName());

  engine::AnimatorController lacking;
  lacking.parameters = {{"go", engine::AnimatorParameterType::Bool, 1}};
  lacking.states = {{"A", {"A", 1, true, {}}, 1}, {"B", {"B", 1, true, {}}, 1}};
  lacking.defaultState = "A";
  lacking.transitions = {{"A", "B", {{"missing", engine::AnimatorCondition::Mode::IfNot, 0}}, std::nullopt},
                         {"Nowhere", "B", {}, std::nullopt}};
  animator->SetController(std::make_shared<engine::AnimatorController>(lacking));
  animator->Advance(0.1f);
  EXPECT_EQ("A", animator->currentStateName());
  lacking.transitions.push_back({"A", "B", {{"go", engine::AnimatorCondition::Mode::If, 0}}, std::nullopt});
  animator->SetController(std::make_shared<engine::AnimatorController>(lacking));
  animator->Advance(0.1f);
  EXPECT_EQ("B", animator->currentStateName());
}

}  // namespace
