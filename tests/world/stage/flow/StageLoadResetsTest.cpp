// The root's per-load resets: effects given back or hidden, the resume state reset only for
// step and stage loads, projectiles the pool did not make left alone, the completion queue
// emptied by the hub's set-ups.
#include <gtest/gtest.h>

#include "world/stage/flow/StageFixture.h"

namespace halvane {
namespace {

// The root's own resets (the test root records the hub's calls to them).
class StageLoadResetsTest : public stageflow::StageFixture {};

TEST_F(StageLoadResetsTest, ALoadsResetHidesEffectsAndResetsTheResumeStateOnlyWhenAsked) {
  root->hitTexts = engine::GameObject::Create("HitTexts")->transform();
  root->projectileTransform = engine::GameObject::Create("Projectiles")->transform();
  engine::GameObject* text = engine::GameObject::Create("Text");
  text->transform()->SetParent(root->hitTexts.Get());
  engine::GameObject* shot = engine::GameObject::Create("Shot");
  shot->transform()->SetParent(root->projectileTransform.Get());
  store.SetStageLoadDataCleared(true);

  root->InGame::Init_Stage(false);  // a room load keeps the resume state
  EXPECT_TRUE(store.GetStageLoadData().IsStageCleared);
  EXPECT_FALSE(text->activeSelf());
  EXPECT_EQ(nullptr, text->transform()->parent());
  EXPECT_FALSE(shot->activeSelf());
  EXPECT_EQ(0, root->projectileTransform->childCount());

  root->InGame::Init_Stage(true);  // a step or stage load resets it
  EXPECT_FALSE(store.GetStageLoadData().IsStageCleared);

  engine::GameObject* loose = engine::GameObject::Create("Loose");
  loose->transform()->SetParent(root->projectileTransform.Get());
  root->PvPAIDatas.push_back({});
  root->InGame::Init_Items();
  EXPECT_EQ(1, root->projectileTransform->childCount());  // not the pool's: left alone
  EXPECT_TRUE(root->PvPAIDatas.empty());

  int ran = 0;
  root->AddTransitionCompleteAction([&ran] { ++ran; });
  root->InGame::InitTransitionCompleteAction();
  root->RunTransitionCompleteActions();
  EXPECT_EQ(0, ran);
}

}  // namespace
}  // namespace halvane
