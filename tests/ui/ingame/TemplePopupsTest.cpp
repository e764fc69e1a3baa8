// The temple's small popups: the tile popup's panels, texts and hold, the potion count, and the
// temple result's views with the record of a tried fight.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/save/UserSecureDataManager.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/ingame/TempleScreens.h"
#include "world/stage/Data_InGameResult.h"
#include "world/stage/flow/StageClearLinks.h"

namespace halvane {
namespace templepopupstest {

using TileData = UI_PopUp_SpecificTile::UI_PopUp_SpecificTileData;

class TemplePopupsTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    clearBefore = StageClearScreensLink::registered;
    InstallTempleScreens();
  }
  void TearDown() override {
    StageClearScreensLink::registered = clearBefore;
    PopUpHubTest::TearDown();
  }
  UI_PopUp_SpecificTile* Tile() {
    return popUps->ShowAndGet<UI_PopUp_SpecificTile>(UI_PopUp_SpecificTile::Name, true);
  }
  static bool On(const engine::GameObject* o) { return o && o->activeSelf(); }
  UserSecureDataManager& Store() { return *core->userSecureDataManager; }

  StageClearScreensLink* clearBefore = nullptr;
};

TEST_F(TemplePopupsTest, TheFlagsShowExactlyTheirPanelsAndTheButtonBarWithEitherButton) {
  struct Case {
    int16_t flags;
    bool icon, top, middle, item, yes, no;
  };
  const Case cases[] = {{27, true, true, false, true, true, false},
                        {51, true, true, false, false, true, true},
                        {52, false, false, true, false, true, true},
                        {53, true, false, true, false, true, true},
                        {0, false, false, false, false, false, false}};
  UI_PopUp_SpecificTile* tile = Tile();
  ASSERT_NE(nullptr, tile);
  for (const Case& c : cases) {
    TileData data;
    data.visibleFlag = c.flags;
    data.titleKey = "Mode_Temple_TileItem_Pub_Title";
    tile->SetView(data, nullptr, nullptr, false);
    EXPECT_EQ(c.icon, On(tile->_panel_top_Icon.Get())) << c.flags;
    EXPECT_EQ(c.top, On(tile->_panel_top_description.Get())) << c.flags;
    EXPECT_EQ(c.middle, On(tile->_panel_middle_description.Get())) << c.flags;
    EXPECT_EQ(c.item, On(tile->_panel_middle_item.Get())) << c.flags;
    EXPECT_EQ(c.yes, On(tile->_obj_bottom_button_yes.Get())) << c.flags;
    EXPECT_EQ(c.no, On(tile->_obj_bottom_button_no.Get())) << c.flags;
    EXPECT_EQ(c.yes || c.no, On(tile->_panel_bottom_buttons.Get())) << c.flags;
    EXPECT_EQ("Pub", Shown(tile->_text_popupTitle.Get()));
  }
}

TEST_F(TemplePopupsTest, ADescriptionTakesItsOneArgumentOrNoneWithoutAList) {
  UI_PopUp_SpecificTile* tile = Tile();
  TileData data;
  data.visibleFlag = 4 | 48;
  data.middleDescriptionKey = "Mode_Temple_TileItem_Tent_Description";
  data.middleDesciprtionList = std::vector<std::string>{"50"};
  tile->SetView(data, nullptr, nullptr, false);
  EXPECT_EQ("Rest in the tent and recover 50% of every hero's HP.",
            Shown(tile->_text_middle_description.Get()));
  data.middleDesciprtionList.reset();
  tile->SetView(data, nullptr, nullptr, false);
  EXPECT_EQ("Rest in the tent and recover {[0]}% of every hero's HP.",
            Shown(tile->_text_middle_description.Get()));
}

TEST_F(TemplePopupsTest, WithTheHoldTheButtonsRunTheirActionsAndThePopupStays) {
  UI_PopUp_SpecificTile* tile = Tile();
  int yes = 0, no = 0;
  TileData data;
  data.visibleFlag = 48;
  tile->SetView(
      data, [&] { ++yes; }, [&] { ++no; }, true);
  tile->AppendYesCallback([&] { yes += 10; });
  tile->OnClickedButton_Yes();
  tile->OnClickedButton_No();
  tile->OnCloseButtonClicked();
  EXPECT_EQ(11, yes);
  EXPECT_EQ(1, no);
  EXPECT_TRUE(Open(UI_PopUp_SpecificTile::Name));
  // An action that releases the hold lets the same press close the popup, once.
  tile->SetNoCallBack([&] {
    ++no;
    tile->SetHideBlock(false);
  });
  tile->OnClickedButton_No();
  EXPECT_EQ(2, no);
  EXPECT_FALSE(Open(UI_PopUp_SpecificTile::Name));
  // Hidden, it forgets both actions.
  EXPECT_FALSE(tile->_onYesCallback);
  EXPECT_FALSE(tile->_onNoCallback);
}

TEST_F(TemplePopupsTest, ThePotionCountIsZeroWhenNothingIsHeld) {
  auto* potion = popUps->ShowAndGet<UI_Popup_ModeBase_Potion>(UI_Popup_ModeBase_Potion::Name, true);
  ASSERT_NE(nullptr, potion);
  potion->SetView();
  Run(0.1);
  EXPECT_EQ("0", Shown(potion->_text_PotionRemainCount.Get()));
  potion->OnClicked_No();
  EXPECT_FALSE(Open(UI_Popup_ModeBase_Potion::Name));
}

TEST_F(TemplePopupsTest, TheResultShowsItsRibbonsAndPanelsAndRecordsTheTriedFight) {
  struct Case {
    StageResultType type;
    bool win, lose, timeOut, reward, loseButtons, red, cleared;
  };
  const Case cases[] = {
      {StageResultType::Win, true, false, false, true, false, false, true},
      {StageResultType::Fail, false, true, false, false, true, false, false},
      {StageResultType::Fail_TimeOut, false, false, true, false, true, true, false},
  };
  for (const Case& c : cases) {
    Store().SetTempleTempData(true, false, 1, 7);
    auto* result = popUps->ShowAndGet<TempleResultScreenLink>(UI_PopUp_Mode_Temple_GameResult::Name, true);
    auto* view = dynamic_cast<UI_PopUp_Mode_Temple_GameResult*>(result);
    ASSERT_NE(nullptr, view);
    auto data = std::make_shared<StageResultData>();
    data->resultType = c.type;
    data->ingameResult = std::make_shared<Data_InGameResult>();
    view->SetView(data, nullptr);
    const std::string type = EnumToString(c.type);
    EXPECT_EQ(c.win, On(view->_obj_winRibbon.Get())) << type;
    EXPECT_EQ(c.lose, On(view->_obj_loseRibbon.Get())) << type;
    EXPECT_EQ(c.timeOut, On(view->_obj_loseTimeOutRibbon.Get())) << type;
    EXPECT_EQ(c.reward, On(view->_panel_Reward.Get())) << type;
    EXPECT_EQ(c.reward, On(view->_panel_playTime.Get())) << type;
    EXPECT_EQ(c.loseButtons, On(view->_panel_LoseButtons.Get())) << type;
    EXPECT_EQ(c.loseButtons, On(view->_obj_rewardText.Get())) << type;
    EXPECT_EQ(c.red, Shown(view->_text_playTime.Get()).starts_with("<color=red>")) << type;
    EXPECT_EQ(TempleTempData(true, c.cleared, 1, 7), Store().GetTempleTempData()) << type;
    popUps->Hide(UI_PopUp_Mode_Temple_GameResult::Name);
  }
  // Without a stored try the record stays as it is.
  Store().InitTempData();
  const auto before = Store().GetTempleTempData();
  auto* view = dynamic_cast<UI_PopUp_Mode_Temple_GameResult*>(
      popUps->ShowAndGet<TempleResultScreenLink>(UI_PopUp_Mode_Temple_GameResult::Name, true));
  auto data = std::make_shared<StageResultData>();
  data->resultType = StageResultType::Win;
  view->SetView(data, nullptr);
  EXPECT_EQ(before, Store().GetTempleTempData());
}

}  // namespace templepopupstest
}  // namespace halvane
