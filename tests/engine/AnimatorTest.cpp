#include <gtest/gtest.h>

#include <functional>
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

// Of the transitions that hold, the first in the controller's order is taken, whether it leaves
// from the state or from any state; an any-state one never restarts the state it leads to, so a
// trigger only it reads stays set.
TEST_F(AnimatorTest, TheFirstTransitionThatHoldsIsTakenWhateverItLeavesFrom) {
  using M = engine::AnimatorCondition::Mode;
  engine::AnimatorController c;
  c.parameters = {{"p", engine::AnimatorParameterType::Bool, 0},
                  {"q", engine::AnimatorParameterType::Bool, 0},
                  {"t", engine::AnimatorParameterType::Trigger, 0}};
  c.states = {{"A", {"A", 1, true, {}}, 1}, {"B", {"B", 1, true, {}}, 1}, {"C", {"C", 1, true, {}}, 1}};
  c.defaultState = "A";
  c.transitions = {{"", "C", {{"t", M::If, 0}}, std::nullopt},  {"A", "B", {{"p", M::If, 0}}, std::nullopt},
                   {"", "A", {{"q", M::If, 0}}, std::nullopt},  {"A", "C", {{"q", M::If, 0}}, std::nullopt},
                   {"B", "A", {{"p", M::If, 0}}, std::nullopt}, {"C", "B", {}, 0.5f}};
  animator->SetController(std::make_shared<engine::AnimatorController>(c));
  struct Case {
    const char* from;
    bool p, q, t;
    float played;  // normalised time the state starts at
    const char* to;
    bool triggerLeft;
  } cases[] = {
      {"A", true, true, false, 0, "B", false},   {"A", false, true, false, 0, "C", false},
      {"A", true, false, true, 0, "C", false},   {"B", true, true, false, 0, "A", false},
      {"B", true, false, false, 0, "A", false},  {"B", false, false, true, 0, "C", false},
      {"C", false, true, false, 0, "A", false},  {"C", true, false, false, 0, "C", false},
      {"C", false, false, true, 0, "C", true},   {"C", false, false, true, 0.6f, "B", true},
      {"A", false, false, false, 0, "A", false},
  };
  for (const Case& k : cases) {
    animator->Play(k.from, k.played);
    animator->SetBool("p", k.p);
    animator->SetBool("q", k.q);
    animator->ResetTrigger("t");
    if (k.t) animator->SetTrigger("t");
    animator->Advance(0.01f);
    const std::string what = std::string(k.from) + (k.p ? " p" : "") + (k.q ? " q" : "") + (k.t ? " t" : "");
    EXPECT_EQ(k.to, animator->currentStateName()) << what;
    // A trigger still set is taken by the next any-state test from another state.
    animator->Play("A");
    animator->SetBool("p", false);
    animator->SetBool("q", false);
    animator->Advance(0.01f);
    EXPECT_EQ(k.triggerLeft ? "C" : "A", animator->currentStateName()) << what;
  }
}

// An animator standing in a state for many frames still leaves it on the frame after any kind of
// parameter changes to satisfy a transition, and on the frame its exit time comes.
TEST_F(AnimatorTest, AStateStoodInForFramesIsLeftOnceAParameterOrItsTimeSaysSo) {
  using M = engine::AnimatorCondition::Mode;
  using T = engine::AnimatorParameterType;
  engine::AnimatorController c;
  c.parameters = {
      {"speed", T::Float, 0}, {"jump", T::Trigger, 0}, {"grounded", T::Bool, 1}, {"count", T::Int, 0}};
  const auto state = [](const char* name) {
    return engine::AnimatorController::State{name, {name, 1, true, {}}, 1};
  };
  c.states = {state("Idle"), state("Run"), state("Jump"), state("Fall"), state("Rest")};
  c.defaultState = "Idle";
  c.transitions = {{"Idle", "Run", {{"speed", M::Greater, 0.5f}}, std::nullopt},
                   {"Idle", "Jump", {{"jump", M::If, 0}}, std::nullopt},
                   {"Idle", "Fall", {{"grounded", M::IfNot, 0}}, std::nullopt},
                   {"Idle", "Rest", {{"count", M::Equals, 3}}, std::nullopt},
                   {"Idle", "Rest", {}, 4.0f}};
  const auto controller = std::make_shared<engine::AnimatorController>(c);
  struct Case {
    const char* what;
    std::function<void(engine::Animator&)> early;  // after the first frames, not enough to leave
    std::function<void(engine::Animator&)> late;   // after more frames
    const char* after;                             // the state a frame later
  } cases[] = {
      {"float", [](auto& a) { a.SetFloat("speed", 0.3f); }, [](auto& a) { a.SetFloat("speed", 0.8f); },
       "Run"},
      {"trigger", [](auto& a) { a.SetFloat("speed", 0.5f); }, [](auto& a) { a.SetTrigger("jump"); }, "Jump"},
      {"bool", [](auto& a) { a.SetBool("grounded", true); }, [](auto& a) { a.SetBool("grounded", false); },
       "Fall"},
      {"int", [](auto& a) { a.SetInteger("count", 2); }, [](auto& a) { a.SetInteger("count", 3); }, "Rest"},
      {"trigger reset",
       [](auto& a) {
         a.SetTrigger("jump");
         a.ResetTrigger("jump");
       },
       [](auto& a) { a.SetInteger("count", 1); }, "Idle"},
  };
  for (const Case& k : cases) {
    animator->SetController(controller);
    for (int i = 0; i < 5; ++i) animator->Advance(0.1f);
    k.early(*animator);
    for (int i = 0; i < 5; ++i) animator->Advance(0.1f);
    EXPECT_EQ("Idle", animator->currentStateName()) << k.what;
    k.late(*animator);
    animator->Advance(0.1f);
    EXPECT_EQ(k.after, animator->currentStateName()) << k.what;
  }
  // Untouched, it stands until its fourth loop has played.
  animator->SetController(controller);
  int frames = 0;
  while (animator->IsName("Idle") && frames < 100) {
    animator->Advance(0.25f);
    ++frames;
  }
  EXPECT_EQ("Rest", animator->currentStateName());
  EXPECT_EQ(17, frames);
}

}  // namespace
