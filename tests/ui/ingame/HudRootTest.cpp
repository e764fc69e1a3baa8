// The HUD root's sizes, its effect layer, the follow widgets and the old panel's name cut.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "ui/ingame/OutGame.h"
#include "ui/ingame/UIFollowTarget.h"
#include "ui/ingame/UI_InGame.h"

namespace halvane {
namespace {

TEST(OutGameTest, TheCanvasSizeRatioIsTheScreenAgainstTheReferenceForAnyMatch) {
  for (float match : {0.25f, 0.5f, 0.8f, 1.0f}) {
    EXPECT_FLOAT_EQ(OutGame::CanvasSizeRatioFor(576, 1024, match), 1) << match;
    EXPECT_FLOAT_EQ(OutGame::CanvasSizeRatioFor(1152, 2048, match), 2) << match;
  }
  // Off the reference shape the match blends the two: width only at 1, height only at 0.
  EXPECT_FLOAT_EQ(OutGame::CanvasSizeRatioFor(1152, 1024, 1), 2);
  EXPECT_FLOAT_EQ(OutGame::CanvasSizeRatioFor(1152, 1024, 0), 1);
}

TEST(OutGameTest, ClearTakesBackShownEffectsAndOnlyForgetsOnesAnotherOwnerTookBack) {
  engine::TestHost host;
  auto* layer = engine::GameObject::Create("UI_OutGameEffect")->AddComponent<UI_OutGameEffect>();
  engine::GameObject* shown = engine::GameObject::Create("Shown", layer->gameObject());
  engine::GameObject* holder = engine::GameObject::Create("OtherOwner");
  engine::GameObject* taken = engine::GameObject::Create("Taken", holder);
  taken->SetActive(false);
  engine::GameObject* gone = engine::GameObject::Create("Gone");
  layer->_effects = {shown->transform(), taken->transform(), gone->transform(), nullptr};
  engine::Destroy(gone);
  host.Step();

  layer->Clear();
  EXPECT_TRUE(layer->_effects.empty());
  // Without a pool the shown effect is hidden where it is.
  EXPECT_FALSE(shown->activeSelf());
  EXPECT_EQ(shown->transform()->parent(), layer->transform());
  // The one another owner took back keeps its state and its place.
  EXPECT_FALSE(taken->activeSelf());
  EXPECT_EQ(taken->transform()->parent(), holder->transform());
}

TEST(OutGameTest, SpawnEffectWithoutAHubDoesNothing) {
  engine::TestHost host;
  auto* layer = engine::GameObject::Create("UI_OutGameEffect")->AddComponent<UI_OutGameEffect>();
  layer->SpawnEffect("FX_UI_Screen");
  EXPECT_TRUE(layer->_effects.empty());
}

TEST(UI_InGameTest, SubstringKeepsNineCharactersAndCutsTenToEightAndDots) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"abcdefghi", "abcdefghi"},
      {"abcdefghij", "abcdefgh..."},
      {"abcdefghijklmn", "abcdefgh..."},
      // Characters, not bytes: nine Hangul letters stay, ten are cut between letters.
      {"가나다라마바사아자", "가나다라마바사아자"},
      {"가나다라마바사아자차", "가나다라마바사아..."},
  };
  for (const auto& c : cases) EXPECT_EQ(UI_InGame::Substring(c.in), c.out) << c.in;
}

TEST(UIFollowTargetTest, OnceSetPlacesTheElementOneTimeAndThenStays) {
  engine::TestHost host;
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  auto* canvasRect = canvas->AddComponent<engine::RectTransform>();
  canvasRect->SetPivot({0, 0});
  engine::GameObject* element = engine::GameObject::Create("Bar", canvas);
  element->AddComponent<engine::RectTransform>();
  auto* follow = element->AddComponent<UIFollowTarget>();
  engine::GameObject* actor = engine::GameObject::Create("Actor");
  actor->transform()->SetPosition({100, 200, 0});
  follow->target = actor->transform();
  follow->uiCanvas = canvasRect;
  follow->once = true;

  host.Step();
  const base::Vector3 placed = element->transform()->localPosition();
  EXPECT_FLOAT_EQ(placed.x, 100);
  EXPECT_FLOAT_EQ(placed.y, 265);  // the default offset (0, 65) above the target
  EXPECT_FALSE(follow->once);
  EXPECT_FALSE(follow->update);
  EXPECT_FALSE(follow->target);

  actor->transform()->SetPosition({400, 50, 0});
  host.StepFrames(3);
  EXPECT_FLOAT_EQ(element->transform()->localPosition().x, 100);
  EXPECT_FLOAT_EQ(element->transform()->localPosition().y, 265);
}

TEST(UIFollowTargetTest, WithoutOnceItFollowsEveryFrame) {
  engine::TestHost host;
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  auto* canvasRect = canvas->AddComponent<engine::RectTransform>();
  canvasRect->SetPivot({0, 0});
  engine::GameObject* element = engine::GameObject::Create("Bar", canvas);
  element->AddComponent<engine::RectTransform>();
  auto* follow = element->AddComponent<UIFollowTarget>();
  engine::GameObject* actor = engine::GameObject::Create("Actor");
  follow->target = actor->transform();
  follow->uiCanvas = canvasRect;
  follow->offset = {0, 0};
  for (float x : {10.0f, 60.0f}) {
    actor->transform()->SetPosition({x, 5, 0});
    host.Step();
    EXPECT_FLOAT_EQ(element->transform()->localPosition().x, x);
  }
}

}  // namespace
}  // namespace halvane
