// The HUD top bar over a started hub: its buttons open their popups by name, and the wave box's
// seconds read in the content's texts.
#include <gtest/gtest.h>

#include <string>

#include "PopUpHubFixture.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextMeshText.h"
#include "ui/ingame/OutGame.h"
#include "ui/ingame/UI_Top.h"
#include "ui/ingame/UI_Top_StageInfo.h"

namespace halvane {
namespace {

// Runs the real HUD against popups that are bare registered templates, so the tests can tell which
// name a button opens but nothing about the popup's content.
class TopBarPopUpsTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    for (const char* name : {"UI_Pause", "UI_GameOption", "UI_Popup_Menu"})
      Register(std::string("PopUpPools/") + name, [](engine::GameObject&) {});
    hud = OutGame::MakeOrFind();
    ASSERT_TRUE(hud);
    hud->gameObject()->SetActive(true);
    top = hud->Top();
    ASSERT_TRUE(top);
    host.Step();
  }
  void TearDown() override {
    // The HUD goes before the hub, and the step lets the destruction finish while the hub still
    // exists. The null check covers a SetUp that stopped before the HUD was found.
    if (hud) engine::Destroy(hud->gameObject());
    host.Step();
    PopUpHubTest::TearDown();
  }

  OutGame* hud = nullptr;
  UI_Top* top = nullptr;
};

TEST_F(TopBarPopUpsTest, PauseOptionAndMenuOpenTheirPopupsByNameOutsideABattleRoyal) {
  const struct {
    const char* button;
    const char* popup;
  } cases[] = {
      {"Button_Pause", "UI_Pause"}, {"Button_Option", "UI_GameOption"}, {"Button_Menu", "UI_Popup_Menu"}};
  for (const auto& c : cases) {
    EXPECT_FALSE(Open(c.popup)) << c.popup;
    engine::Transform* node = top->transform()->Find(c.button);
    ASSERT_TRUE(node) << c.button;
    // The node is switched on by hand, so the press does not depend on whether the HUD shows this
    // button at the moment.
    node->gameObject()->SetActive(true);
    auto* button = node->GetComponent<engine::Button>();
    ASSERT_TRUE(button) << c.button;
    button->Press();
    host.Step();
    EXPECT_TRUE(Open(c.popup)) << c.popup;
    // Popups of earlier cases are left open, so a case looks at its own name and at
    // UI_Information, which must stay shut.
    EXPECT_FALSE(Open("UI_Information")) << c.popup;
  }
}

TEST_F(TopBarPopUpsTest, AWaveCountDownOfFifteenShowsFifteenToZeroThenHides) {
  UI_Top_StageWaveInfo* waves = top->uI_Top_WaveInfo.Get();
  ASSERT_TRUE(waves);
  waves->gameObject()->SetActive(true);
  waves->StartCountDown(15);
  engine::TextMeshText* seconds = waves->Text_WaveSpawnSec.Get();
  ASSERT_TRUE(seconds);
  // The text is read before time runs, so 15 must appear at once on StartCountDown. Each pass then
  // runs one second in steps of 0.02, and the fifteenth pass, entered at 1, ends on 0.
  for (int left = 15; left >= 1; --left) {
    EXPECT_EQ(Shown(seconds), "Next wave in " + std::to_string(left) + " s") << left;
    EXPECT_TRUE(seconds->gameObject()->activeSelf()) << left;
    host.RunFor(1, 0.02);
  }
  // The 0 is the count-down's last value; with it the count-down ends and the seconds hide.
  EXPECT_EQ(Shown(seconds), "Next wave in 0 s");
  // Hiding leaves the text in place, so the final 0 can still be read from the hidden object.
  EXPECT_FALSE(seconds->gameObject()->activeSelf());
}

}  // namespace
}  // namespace halvane
