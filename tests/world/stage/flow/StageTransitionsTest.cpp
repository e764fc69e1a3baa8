// The stage owner's screen transitions: synchronous with the hub's transitions off, waiting for
// the effect's step when on, and the single queued cut-off tween.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/transition/TransitionEffect.h"
#include "world/stage/flow/StageFixture.h"

namespace halvane {
namespace {

using GameDefine::StageType;

class StageTransitionsTest : public stageflow::StageFixture {
 protected:
  StageTransitionsTest() {
    engine::GameObject* camera = engine::GameObject::Create("Camera");
    wipe = camera->AddComponent<engine::WipeEffect>();
    fade = camera->AddComponent<engine::FadeEffect>();
    focus = camera->AddComponent<engine::FocusCutoffEffect>();
    owner->WipeCamera = wipe;
    owner->FadeCamera = fade;
    owner->screenTransition = focus;
    owner->TransitionSec_Up = 0.3f;
  }
  engine::WipeEffect* wipe = nullptr;
  engine::FadeEffect* fade = nullptr;
  engine::FocusCutoffEffect* focus = nullptr;
  std::vector<std::string> ran;
};

TEST_F(StageTransitionsTest, WithTransitionsOffEachRunsItsActionBeforeReturning) {
  core->TransitionOnOff = false;
  owner->CloseTransition_Fade([this] { ran.push_back("close fade"); });
  owner->OpenTransition_Fade([this] { ran.push_back("open fade"); });
  owner->CloseTransitionDelay_UpDown = 0.5f;  // not applied with transitions off
  owner->CloseTransition_UpDown([this] { ran.push_back("close wipe"); });
  owner->CloseTransitionDelay_UpDown = 0;
  owner->OpenTransition_UpDown([this] { ran.push_back("open wipe"); });
  EXPECT_EQ((std::vector<std::string>{"close fade", "open fade", "close wipe", "open wipe"}), ran);
  EXPECT_FALSE(fade->enabled());
  EXPECT_FALSE(wipe->enabled());
  // No effect in the template: the action runs as the close step reaches the wipe.
  owner->WipeCamera.Reset();
  core->TransitionOnOff = true;
  owner->CloseTransition_UpDown([this] { ran.push_back("no wipe"); });
  EXPECT_EQ("no wipe", ran.back());
}

TEST_F(StageTransitionsTest, WithTransitionsOnTheCloseWaitsForTheOutStep) {
  core->TransitionOnOff = true;
  AddHero();  // a Normal stage plays no despawn effect before the wipe
  owner->CloseTransition_UpDown([this] { ran.push_back("closed"); });
  EXPECT_TRUE(wipe->enabled());
  EXPECT_TRUE(ran.empty());
  Step(0.2);
  EXPECT_TRUE(ran.empty());
  Step(0.2);
  EXPECT_EQ(std::vector<std::string>{"closed"}, ran);
  EXPECT_TRUE(wipe->enabled());  // the screen stays covered
  owner->OpenTransition_UpDown([this] { ran.push_back("opened"); });
  Step(0.2);
  EXPECT_EQ("opened", ran.back());
  EXPECT_FALSE(wipe->enabled());
  // A later fade replaces the caller's action of one still running.
  owner->CloseTransition_Fade([this] { ran.push_back("first"); });
  owner->CloseTransition_Fade([this] { ran.push_back("second"); });
  Step(0.3);
  EXPECT_EQ("second", ran.back());
  EXPECT_EQ(0, std::count(ran.begin(), ran.end(), "first"));
}

TEST_F(StageTransitionsTest, TheCloseDelayHoldsTheWipe) {
  core->TransitionOnOff = true;
  owner->CloseTransitionDelay_UpDown = 0.5f;
  owner->CloseTransition_UpDown([this] { ran.push_back("closed"); });
  Step(0.4);
  EXPECT_FALSE(wipe->transitioning());
  Step(0.2);
  EXPECT_TRUE(wipe->transitioning());
  Step(0.4);
  EXPECT_EQ(std::vector<std::string>{"closed"}, ran);
}

TEST_F(StageTransitionsTest, ATileMapCloseWaitsForTheHerosDespawnEffect) {
  core->TransitionOnOff = true;
  SetType(StageType::Dungeon);
  AddHero();
  owner->CloseTransition_UpDown([this] { ran.push_back("closed"); });
  EXPECT_FALSE(wipe->transitioning());
  Step(0.6);
  EXPECT_FALSE(wipe->transitioning());  // the hero still rises out over DespawnSec 0.7
  Step(0.4);
  EXPECT_TRUE(wipe->transitioning());
  EXPECT_TRUE(ran.empty());
  Step(0.4);
  EXPECT_EQ(std::vector<std::string>{"closed"}, ran);
}

TEST_F(StageTransitionsTest, QueuedCutOffsRunOnlyTheLastAfterTheRunningOne) {
  owner->SetCutoff(2.5f, 2.0f, 0.5f, [this] { ran.push_back("running"); });
  owner->SetCutoff(2.0f, 1.8f, 0.2f, [this] { ran.push_back("one"); });
  owner->SetCutoff(2.0f, 1.9f, 0.2f, [this] { ran.push_back("two"); });
  owner->SetCutoff(2.0f, owner->minCutOff + 0.05f, 0.2f, [this] { ran.push_back("three"); });
  Step(0.6);
  EXPECT_EQ(std::vector<std::string>{"running"}, ran);
  EXPECT_TRUE(focus->transitioning);  // 2.0 is not near the closed cut-off
  Step(0.3);
  EXPECT_EQ((std::vector<std::string>{"running", "three"}), ran);
  EXPECT_FALSE(focus->transitioning);  // ended within 0.1 of minCutOff
  owner->SetCutoff(2.0f, owner->minCutOff + 0.2f, 0.1f, nullptr);
  Step(0.2);
  EXPECT_TRUE(focus->transitioning);
}

}  // namespace
}  // namespace halvane
