/*
 * Checks three small presentation helpers: a sequence that shows its pieces one by one, a
 * component that gives its object back to the pool, and the depth values handed out per kind of
 * object. The first is driven by stepping the host in sixtieths of a second, the second by a clip
 * event. The depth bands are static state, so their test calls Init before drawing from them.
 */
#include "presentation/PresentationComponents.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/animation/Animator.h"
#include "presentation/PresentationFixture.h"

namespace halvane::testing {
namespace {

using PresentationComponentsTest = PresentationFixture;

TEST_F(PresentationComponentsTest, DelayedPiecesShowOneAfterAnotherOnScaledTime) {
  auto* root = engine::GameObject::Create("Sequence");
  // Kept inactive while it is filled, so that the sequence starts with its delay and pieces in
  // place when the root is switched on.
  root->SetActive(false);
  auto* sequence = root->AddComponent<Delay_Animation_01>();
  sequence->deleyTime = 0.5f;
  for (int i = 0; i < 3; ++i) sequence->effect.emplace_back(engine::GameObject::Create("Piece", root));
  auto shown = [&] {
    int count = 0;
    for (const auto& piece : sequence->effect) count += piece->activeSelf() ? 1 : 0;
    return count;
  };
  root->SetActive(true);
  EXPECT_EQ(shown(), 1);
  // The steps stop just before and just after each multiple of 0.5 s: 27 frames, then 33, 57 and
  // 63 in total.
  host.StepFrames(27, 1.0 / 60);  // 0.45 s
  EXPECT_EQ(shown(), 1);
  host.StepFrames(6, 1.0 / 60);  // 0.55 s
  EXPECT_EQ(shown(), 2);
  host.StepFrames(24, 1.0 / 60);  // 0.95 s
  EXPECT_EQ(shown(), 2);
  host.StepFrames(6, 1.0 / 60);  // 1.05 s
  EXPECT_EQ(shown(), 3);
  // Enabled again: the sequence starts over.
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_EQ(shown(), 1);
}

TEST_F(PresentationComponentsTest, DespawnSelfReturnsPooledObjectsAndOnlyHidesOthers) {
  engine::TemplateRegistry::Global().Register(
      std::string(InGamePools::ResourceFolder) + "FX_Clip",
      [](engine::GameObject& o) { o.AddComponent<DespawnAnimation>(); });
  engine::Transform* pooled = core->inGamePools->Spawn("FX_Clip");
  ASSERT_NE(pooled, nullptr);
  // The clip's event frame calls it by name.
  engine::AnimationEvent frame;
  frame.functionName = "DespawnSelf";
  pooled->gameObject()->GetComponent<engine::AnimationEventReceiver>()->OnAnimationEvent(frame);
  EXPECT_FALSE(core->inGamePools->IsSpawned(pooled));
  EXPECT_EQ(pool->DespawnedCount("FX_Clip"), 1u);

  auto* loose = engine::GameObject::Create("Loose");
  loose->AddComponent<DespawnAnimation>()->DespawnSelf();
  EXPECT_FALSE(loose->activeSelf());
  // An object that did not come from the pool is not moved under it either.
  EXPECT_EQ(loose->parent(), nullptr);
  engine::TemplateRegistry::Global().Unregister(std::string(InGamePools::ResourceFolder) + "FX_Clip");
}

TEST_F(PresentationComponentsTest, DepthsComeFromTheirBandsUntilTheBandIsUsedUp) {
  ZOrderManager::Init();
  std::set<int32_t> seen;
  // The band from -34 to -11 holds 24 values, so 24 draws without a repeat use it up.
  for (int i = 0; i < 24; ++i) {
    const int32_t z = ZOrderManager::GetZ_Monster();
    EXPECT_GE(z, -34);
    EXPECT_LT(z, -10);
    seen.insert(z);
  }
  EXPECT_EQ(seen.size(), 24u);  // every value once
  ZOrderManager::GetZ_Monster();
  EXPECT_EQ(ZOrderManager::GetZ_Monster(), -10);  // the 26th
  EXPECT_EQ(ZOrderManager::GetZ_Player(), -60);
  for (int i = 0; i < 5; ++i) ZOrderManager::GetZ_DropItem();
  EXPECT_EQ(ZOrderManager::GetZ_DropItem(), -4);
  for (int i = 0; i < 15; ++i) {
    const int32_t z = ZOrderManager::GetZ_Supporter();
    EXPECT_GE(z, -54);
  }
  EXPECT_EQ(ZOrderManager::GetZ_Supporter(), -40);
  ZOrderManager::Init();
  EXPECT_TRUE(ZOrderManager::orderZ_Monster.empty());
  EXPECT_EQ(ZOrderManager::GetZ_HitText(), -65);
  EXPECT_EQ(ZOrderManager::GetZ_SpeechBubble(), -100);
}

}  // namespace
}  // namespace halvane::testing
