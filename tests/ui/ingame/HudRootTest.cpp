// The HUD root's sizes, its effect layer, the follow widgets and the old panel's name cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/UiTestSupport.h"
#include "engine/camera/Projection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/ingame/OutGame.h"
#include "ui/ingame/UIFollowTarget.h"
#include "ui/ingame/UI_InGame.h"

namespace halvane {
namespace {

// Both screens have the reference shape of 576 by 1024, so width and height give the same ratio,
// 1152 / 576 = 2048 / 1024 = 2, and the blend cannot change it.
TEST(OutGameTest, TheCanvasSizeRatioIsTheScreenAgainstTheReferenceForAnyMatch) {
  for (float match : {0.25f, 0.5f, 0.8f, 1.0f}) {
    EXPECT_FLOAT_EQ(OutGame::CanvasSizeRatioFor(576, 1024, match), 1) << match;
    EXPECT_FLOAT_EQ(OutGame::CanvasSizeRatioFor(1152, 2048, match), 2) << match;
  }
  // Off the reference shape the match blends the two: width only at 1, height only at 0.
  EXPECT_FLOAT_EQ(OutGame::CanvasSizeRatioFor(1152, 1024, 1), 2);
  // The height matches the reference exactly, 1024 / 1024 = 1, so the doubled width must not count
  // at match 0.
  EXPECT_FLOAT_EQ(OutGame::CanvasSizeRatioFor(1152, 1024, 0), 1);
}

TEST(OutGameTest, ClearTakesBackShownEffectsAndOnlyForgetsOnesAnotherOwnerTookBack) {
  engine::TestHost host;
  auto* layer = engine::GameObject::Create("UI_OutGameEffect")->AddComponent<UI_OutGameEffect>();
  // A child of the layer, so it still belongs to the layer when Clear runs.
  engine::GameObject* shown = engine::GameObject::Create("Shown", layer->gameObject());
  engine::GameObject* holder = engine::GameObject::Create("OtherOwner");
  engine::GameObject* taken = engine::GameObject::Create("Taken", holder);
  taken->SetActive(false);
  engine::GameObject* gone = engine::GameObject::Create("Gone");
  // Four kinds of entry: one still under the layer, one moved to another parent, one about to be
  // destroyed and one null. Clear has to get through all four and end with an empty list.
  layer->_effects = {shown->transform(), taken->transform(), gone->transform(), nullptr};
  // Destroyed only after it was listed, and followed by a step so that the destruction has taken
  // effect. The list then holds a reference to an object that is gone.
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
  // An effect that could not be made must not leave an entry behind, not even a null one.
  EXPECT_TRUE(layer->_effects.empty());
}

// The world insets are the rows the shown bars and the top bar's shown buttons take as they stand
// after each change: kept while nothing of the HUD's tree changed, worked out again once something
// did, and always worked out again from a bar outside the HUD's tree, which its counts do not see.
TEST(OutGameTest, TheInsetsFollowEachChangeOfTheBarsAndTheButtonsAndStandThroughTheRoom) {
  engine::TestHost host;
  // The size is fixed first because the top inset is measured down from the screen's height.
  engine::Screen::SetSize(600, 1000);
  using uitest::MakeCanvas;
  using uitest::MakeRect;
  engine::GameObject* root = MakeCanvas("OutGame");
  auto* hud = root->AddComponent<OutGame>();
  engine::RectTransform* bar = MakeRect(root, "SkillAndPotion", {0, 0}, {600, 100});
  engine::GameObject* top = MakeRect(root, "Top", {0, 700}, {600, 300})->gameObject();
  engine::RectTransform* pause = MakeRect(top, "Pause", {10, 900}, {60, 60});
  pause->gameObject()->AddComponent<engine::Button>();
  // This bar sits under a canvas of its own, so changes to it do not pass through the HUD root's
  // tree.
  engine::RectTransform* otherBar = MakeRect(MakeCanvas("Elsewhere"), "OtherBar", {0, 0}, {600, 150});
  // Stands outside every canvas, so moving it must leave the insets as they were.
  engine::GameObject* shot = engine::GameObject::Create("Shot");
  hud->ui_SkillAndPotion = bar->gameObject();
  hud->ui_Top = top;

  // Works the insets out afresh from the current rectangles, as a yardstick for what the HUD
  // answers. A hidden bar or button adds nothing, so that side stays at its default.
  const auto expected = [&] {
    engine::ScreenInsets insets;
    if (engine::GameObject* shown = hud->ui_SkillAndPotion.Get(); shown && shown->activeInHierarchy())
      insets.bottom = shown->GetComponent<engine::RectTransform>()->screenRect().yMax();
    // Inactive buttons are fetched too and then filtered by their state in the hierarchy. The
    // lowest shown button decides: on a screen 1000 high, one whose rectangle starts at y 900
    // takes 100 rows, and one at 800 raises that to 200.
    for (const engine::Selectable* button : top->GetComponentsInChildren<engine::Selectable>(true))
      if (button->gameObject()->activeInHierarchy())
        insets.top = std::max(insets.top, engine::Screen::height() -
                                              button->GetComponent<engine::RectTransform>()->screenRect().y);
    return insets;
  };
  // Declared outside the table because one step creates the button and the next switches it off.
  engine::RectTransform* second = nullptr;
  // The steps build on each other and must stay in this order. Each changes one thing, such as a
  // size, a switch, a position, a scale, the screen or the slot itself, so a failure names the
  // kind of change that was missed.
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"nothing", [] {}},
      {"a shot moved in the room",
       [&] {
         shot->transform()->SetPosition({1, 2, 3});
       }},
      {"the bar grown",
       [&] {
         bar->SetSizeDelta({600, 140});
       }},
      {"the bar switched off", [&] { bar->gameObject()->SetActive(false); }},
      {"the bar switched on", [&] { bar->gameObject()->SetActive(true); }},
      {"the button moved down",
       [&] {
         pause->SetAnchoredPosition({10, 850});
       }},
      {"a second button, lower",
       [&] {
         second = MakeRect(top, "Menu", {100, 800}, {60, 60});
         second->gameObject()->AddComponent<engine::Button>();
       }},
      {"the second button switched off", [&] { second->gameObject()->SetActive(false); }},
      {"the top bar scaled",
       [&] {
         top->transform()->SetLocalScale({1, 0.5f, 1});
       }},
      {"the screen's size", [] { engine::Screen::SetSize(600, 1200); }},
      {"the bar in the slot another canvas's", [&] { hud->ui_SkillAndPotion = otherBar->gameObject(); }},
      {"that bar grown",
       [&] {
         otherBar->SetSizeDelta({600, 180});
       }},
      {"that bar switched off", [&] { otherBar->gameObject()->SetActive(false); }},
      {"the top bar switched off", [&] { top->SetActive(false); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    // Taken after the change and before the HUD is asked, so the expected value does not depend on
    // anything the HUD works out.
    const engine::ScreenInsets want = expected();
    // Asked twice because the two answers can come about differently: the first may have to be
    // worked out again after the change, the second may be the one kept from the first. Both have
    // to agree with the yardstick.
    for (int asked = 0; asked < 2; ++asked) {
      const engine::ScreenInsets got = hud->HudInsets();
      EXPECT_FLOAT_EQ(got.bottom, want.bottom) << "asked " << asked + 1;
      EXPECT_FLOAT_EQ(got.top, want.top) << "asked " << asked + 1;
    }
  }
}

TEST(UI_InGameTest, SubstringKeepsNineCharactersAndCutsTenToEightAndDots) {
  // The limit is nine characters. Ten are cut to the first eight plus three dots, so the cut text
  // has eleven and is longer than its input; the dots mark the cut and do not save room.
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
  // In UTF-8 a Hangul letter takes three bytes, so nine of them are 27 bytes. A count of bytes
  // would cut a name that has to stay whole.
  for (const auto& c : cases) EXPECT_EQ(UI_InGame::Substring(c.in), c.out) << c.in;
}

TEST(UIFollowTargetTest, OnceSetPlacesTheElementOneTimeAndThenStays) {
  engine::TestHost host;
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  auto* canvasRect = canvas->AddComponent<engine::RectTransform>();
  // With the pivot in the corner, the expected local position is the actor's position plus the
  // offset, with no shift by half the canvas.
  canvasRect->SetPivot({0, 0});
  engine::GameObject* element = engine::GameObject::Create("Bar", canvas);
  element->AddComponent<engine::RectTransform>();
  auto* follow = element->AddComponent<UIFollowTarget>();
  engine::GameObject* actor = engine::GameObject::Create("Actor");
  actor->transform()->SetPosition({100, 200, 0});
  follow->target = actor->transform();
  follow->uiCanvas = canvasRect;
  // Has to be set before the first step, since that step does the one placement.
  follow->once = true;

  host.Step();
  const base::Vector3 placed = element->transform()->localPosition();
  EXPECT_FLOAT_EQ(placed.x, 100);
  EXPECT_FLOAT_EQ(placed.y, 265);  // the default offset (0, 65) above the target
  // After the placement the component has cleared both flags and let go of its target, so nothing
  // is left for it to follow.
  EXPECT_FALSE(follow->once);
  EXPECT_FALSE(follow->update);
  EXPECT_FALSE(follow->target);

  // The actor moves far on both axes, so any later update in the three frames would show in the
  // position.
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
  // A zero offset replaces the default, so the element's x can be compared with the actor's
  // directly.
  follow->offset = {0, 0};
  // The second position is the one that matters: a single placement would pass at 10 and fail at
  // 60.
  for (float x : {10.0f, 60.0f}) {
    actor->transform()->SetPosition({x, 5, 0});
    host.Step();
    EXPECT_FLOAT_EQ(element->transform()->localPosition().x, x);
  }
}

}  // namespace
}  // namespace halvane
