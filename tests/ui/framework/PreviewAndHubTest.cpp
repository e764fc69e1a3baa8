/*
 * Plays a preview stand and builds a hub from its template, both on a stepped TestHost. The first
 * test notes pointer presses, steps the host so the stand's button can see them, then runs game
 * time to learn when the two clips play and the effect is enabled again. The second instantiates
 * the hub template after both registrations and follows the link from Core to the data manager on
 * the same object.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/animation/Animation.h"
#include "engine/camera/Projection.h"
#include "engine/ui/Gui.h"
#include "hub/Core.h"
#include "hub/CoreTemplate.h"
#include "ui/framework/Button_EffectPlay3.h"
#include "ui/framework/GameDataManager.h"
#include "ui/framework/UiFrameworkInstall.h"

namespace halvane {
namespace {

// Counts how often the effect was started over.
class Restarts final : public engine::Component {
 public:
  int enables = 0;
  void OnEnable() override { ++enables; }
};

TEST(Button_EffectPlay3Test, PlayRunsTheAttackerThenTheTargetAndTheEffectAThirdOfASecondLater) {
  engine::TestHost host;
  auto* stand = engine::GameObject::Create("PreviewStand")->AddComponent<Button_EffectPlay3>();
  engine::GameObject* player = engine::GameObject::Create("Player");
  engine::GameObject* enemy = engine::GameObject::Create("Enemy");
  engine::GameObject* effect = engine::GameObject::Create("Effect");
  player->AddComponent<engine::Animation>()->clip = "Attack01";
  enemy->AddComponent<engine::Animation>()->clip = "Hit";
  auto* restarts = effect->AddComponent<Restarts>();
  stand->Player = player;
  stand->Enemy = enemy;
  stand->Effect = effect;
  host.Step();
  // The button is drawn every frame where the stand says.
  const auto drawn = engine::Gui::LastFrame();
  ASSERT_EQ(1u, drawn.size());
  EXPECT_EQ(" Play", drawn[0].text);
  EXPECT_EQ(engine::Rect(20, 40, 80, 20), drawn[0].rect);
  // A click at a point from the top-left corner, as the debug controls count them.
  const auto click = [](float x, float y) {
    // Pointer positions count y from the bottom of the screen, so the top-left point is flipped.
    // The button spans x 20 to 100 and y 40 to 60: (110, 50) lies right of it, (60, 50) is its
    // centre.
    const base::Vector2 at{x, engine::Screen::height() - y};
    engine::Gui::NotePointer(0, at, true);
    engine::Gui::NotePointer(0, at, false);
  };

  // A click beside the button does nothing; one on it plays.
  click(110, 50);
  host.Step();
  EXPECT_EQ(0, player->GetComponent<engine::Animation>()->playCount());
  click(60, 50);
  host.Step();
  EXPECT_EQ(1, player->GetComponent<engine::Animation>()->playCount());
  EXPECT_EQ("Attack01", player->GetComponent<engine::Animation>()->playingClip());
  EXPECT_EQ(0, enemy->GetComponent<engine::Animation>()->playCount());
  host.RunFor(0.2);
  EXPECT_EQ(0, enemy->GetComponent<engine::Animation>()->playCount());
  host.RunFor(0.15);
  EXPECT_EQ(1, enemy->GetComponent<engine::Animation>()->playCount());
  // One enable came before the click and one from the replay, which falls between the checks at
  // 0.2 s and 0.35 s.
  EXPECT_EQ(2, restarts->enables);
  EXPECT_TRUE(effect->activeSelf());

  // The delay is game time: paused, the target waits.
  stand->Enemy = nullptr;
  // With neither figure set, Play must still restart the effect, so the enable count alone shows
  // when the delay ends.
  stand->Player = nullptr;
  host.engine().SetTimeScale(0);
  stand->Play();
  host.RunFor(1);
  EXPECT_EQ(2, restarts->enables);
  host.engine().SetTimeScale(1);
  host.RunFor(0.35);
  EXPECT_EQ(3, restarts->enables);
}

TEST(GameDataManagerHubTest, TheHubsTemplateCarriesTheDataReset) {
  engine::TestHost host;
  InstallUiFramework();
  RegisterCoreTemplate();
  engine::GameObject* object = engine::Instantiate(CoreTemplatePath);
  ASSERT_TRUE(object);
  Core* core = object->GetComponent<Core>();
  ASSERT_TRUE(core);
  EXPECT_TRUE(core->gameDataManager);
  EXPECT_EQ(core->gameDataManager.Get(), object->GetComponent<GameDataManager>());
  // The manager table outlives the test's host, so the entry is cleared by hand.
  CoreTemplateManagers().gameDataManager = nullptr;
}

}  // namespace
}  // namespace halvane
