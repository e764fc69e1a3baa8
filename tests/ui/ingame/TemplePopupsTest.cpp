// The temple's small popups: the tile popup's panels, texts and hold, the potion count, and the
// temple result's views with the record of a tried fight.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/balance/HeroSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/StageSchemas.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "save/Data_InGameResult.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/framework/UIPopUpVisible.h"
#include "ui/ingame/GameResultLinks.h"
#include "ui/ingame/TempleScreens.h"
#include "world/stage/flow/StageClearLinks.h"

namespace halvane {
namespace templepopupstest {

using TileData = UI_PopUp_SpecificTile::UI_PopUp_SpecificTileData;

// Shared ground for the temple popup tests: the popup hub fixture with the temple's screens
// installed on top. A test opens a popup through popUps, calls the view's handlers directly in
// place of a press, then reads back active flags, shown texts or the save store. The tests fill
// the store, the tables and the view's data themselves, so no real fight has to be played.
class TemplePopupsTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    // The link is a static that outlives the test, so its value is read before
    // InstallTempleScreens runs; TearDown puts it back so that later suites find what was there
    // before.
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
  // Reads the object's own flag, not whether its parents are active. A null object counts as off,
  // so an unwired panel fails only in the rows that expect it on.
  static bool On(const engine::GameObject* o) { return o && o->activeSelf(); }
  // Puts a minimal popup of type T under the pool path that the hub looks up for this name. The
  // builder captures nothing, so the name's storage need not outlive the call.
  template <class T>
  void RegisterStandIn(std::string_view name) {
    Register("PopUpPools/" + std::string(name), [](engine::GameObject& root) {
      root.AddComponent<engine::RectTransform>();
      root.AddComponent<UIPopUpVisible>();
      root.AddComponent<T>();
    });
  }
  // The hub's own store, returned by reference: what a test writes here is what the views read,
  // and the other way round.
  UserSecureDataManager& Store() { return *core->userSecureDataManager; }

  StageClearScreensLink* clearBefore = nullptr;
};

TEST_F(TemplePopupsTest, TheFlagsShowExactlyTheirPanelsAndTheButtonBarWithEitherButton) {
  struct Case {
    int16_t flags;
    bool icon, top, middle, item, yes, no;
  };
  // The flags are a bit set: 1 icon, 2 top text, 4 middle text, 8 item, 16 yes, 32 no. So 27 = 16
  // + 8 + 2 + 1 shows the icon, the top text, the item and the yes button, while 53 = 32 + 16 + 4
  // + 1 swaps the top text for the middle one and has both buttons.
  const Case cases[] = {{27, true, true, false, true, true, false},
                        {51, true, true, false, false, true, true},
                        {52, false, false, true, false, true, true},
                        {53, true, false, true, false, true, true},
                        {0, false, false, false, false, false, false}};
  // One popup serves all the rows, so SetView must also switch off what the row before switched
  // on; the last row, 0, has to clear both buttons and the middle panel left by 53.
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
    // The bar has no bit of its own. Row 27 has the yes button alone and still needs the bar, and
    // row 0 has neither button and must lose it.
    EXPECT_EQ(c.yes || c.no, On(tile->_panel_bottom_buttons.Get())) << c.flags;
    // The title depends on its key and not on the flags: it is set even in the row that shows no
    // panel.
    EXPECT_EQ("Pub", Shown(tile->_text_popupTitle.Get()));
  }
}

TEST_F(TemplePopupsTest, ADescriptionTakesItsOneArgumentOrNoneWithoutAList) {
  UI_PopUp_SpecificTile* tile = Tile();
  TileData data;
  // 4 is the middle text and 48 = 16 + 32 is both buttons.
  data.visibleFlag = 4 | 48;
  data.middleDescriptionKey = "Mode_Temple_TileItem_Tent_Description";
  // The single entry goes into the text's {[0]} place, giving 50%.
  data.middleDesciprtionList = std::vector<std::string>{"50"};
  tile->SetView(data, nullptr, nullptr, false);
  EXPECT_EQ("Rest in the tent and recover 50% of every hero's HP.",
            Shown(tile->_text_middle_description.Get()));
  // An absent list is a different case from a filled one: the text is shown unformatted, with its
  // {[0]} still in it. The popup is the same one, so this also proves that the earlier 50 isn't
  // kept.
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
  // The last argument sets the hold, which keeps the popup open after either button and after the
  // close button.
  tile->SetView(
      data, [&] { ++yes; }, [&] { ++no; }, true);
  // Appending keeps the action given to SetView, so one press adds 1 and then 10, the 11 checked
  // below.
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
  // An exact "0" is expected, so a label left blank for a missing stack would fail as well.
  EXPECT_EQ("0", Shown(potion->_text_PotionRemainCount.Get()));
  potion->OnClicked_No();
  EXPECT_FALSE(Open(UI_Popup_ModeBase_Potion::Name));
}

TEST_F(TemplePopupsTest, TheResultShowsItsRibbonsAndPanelsAndRecordsTheTriedFight) {
  struct Case {
    StageResultType type;
    bool win, lose, timeOut, reward, loseButtons, red, cleared;
  };
  // A win shows the reward and play-time panels; both kinds of loss show the lose buttons and the
  // reward text instead. The time-out differs from the plain loss in its ribbon and in its red
  // play time.
  const Case cases[] = {
      {StageResultType::Win, true, false, false, true, false, false, true},
      {StageResultType::Fail, false, true, false, false, true, false, false},
      {StageResultType::Fail_TimeOut, false, false, true, false, true, true, false},
  };
  for (const Case& c : cases) {
    // Stored afresh in each round as a try that isn't cleared yet. Without this the win in the
    // first round would leave its cleared mark behind, and the two losses would start from it.
    Store().SetTempleTempData(true, false, 1, 7);
    // The popup is asked for by its link type, as a caller outside the temple would do it, and
    // then cast to the view to reach its parts.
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
    // The comparison stops at the opening colour tag, so the test doesn't depend on how the time
    // itself is written.
    EXPECT_EQ(c.red, Shown(view->_text_playTime.Get()).starts_with("<color=red>")) << type;
    // The second value is the cleared mark and the one that follows the result; the stored try, 1
    // and 7 must come through SetView unchanged.
    EXPECT_EQ(TempleTempData(true, c.cleared, 1, 7), Store().GetTempleTempData()) << type;
    popUps->Hide(UI_PopUp_Mode_Temple_GameResult::Name);
  }
  // Without a stored try the record stays as it is.
  Store().InitTempData();
  // A win is used for this check because it is the result that would change the record if it were
  // written without a stored try. The data also has no in-game result here, so SetView has to cope
  // with that being null.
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

namespace halvane {
namespace templepopupstest {

// Adds two stages to the table and opens the stage card on top of the temple fixture. Tests call
// Show with a stage key and read the reward cells back with Rewards, which gives keys and
// first-clear marks in panel order.
class TempleStageCardTest : public TemplePopupsTest {
 protected:
  void SetUp() override {
    TemplePopupsTest::SetUp();
    SchemaDictionary<MSP_NormalStage> stages;
    // Builds one stage row. The first-clear ids, types and counts are parallel lists, so the loop
    // adds one type and one count per id. The repeat counts are texts, here the range [1,3]. Both
    // sizes are read before their vectors are moved into the row; moving first would leave the
    // sizes unreliable and the lists out of step.
    const auto add = [&stages](const std::string& key, std::vector<base::Text> first,
                               std::vector<base::Text> repeat) {
      auto row = std::make_shared<MSP_NormalStage>();
      row->Key = base::Text(key);
      row->ClearReward_ItemID_Type = std::vector<base::Text>{};
      row->ClearReward_ItemCount = std::vector<int32_t>{};
      for (size_t i = 0; i < first.size(); ++i) {
        row->ClearReward_ItemID_Type->push_back(base::Text("Item_ETC"));
        row->ClearReward_ItemCount->push_back(5);
      }
      row->ClearReward_ItemID = std::move(first);
      row->RetryClearReward_Count = std::vector<base::Text>(repeat.size(), base::Text("[1,3]"));
      row->RetryClearReward_ItemID = std::move(repeat);
      stages[key] = row;
    };
    add("Chapter1_Stage8", {base::Text("Item_ETC_Gold"), base::Text("Item_ETC_Diamond")},
        {base::Text("Item_ETC_Energy")});
    // A stage without first-clear rewards, so that repeat rewards can be checked with nothing in
    // front of them.
    add("Chapter1_Stage9", {}, {base::Text("Item_ETC_Gold"), base::Text("Item_ETC_Energy")});
    core->mspManager->Set_NormalStage(stages);
    card = popUps->ShowAndGet<UI_PopUp_Mode_Temple_StageStart>(UI_PopUp_Mode_Temple_StageStart::Name, true);
    ASSERT_NE(nullptr, card);
  }
  // The reward cells in order: (key, first-clear mark).
  std::vector<std::pair<std::string, bool>> Rewards() const {
    std::vector<std::pair<std::string, bool>> out;
    engine::Transform* panel = card->_panel_rewardItem->transform();
    for (int32_t i = 0; i < panel->childCount(); ++i) {
      engine::GameObject* cell = panel->GetChild(i)->gameObject();
      // Cells that are switched off can stay under the panel, so childCount alone may be more than
      // what the player sees.
      if (!cell->activeSelf()) continue;
      auto* item = cell->GetComponent<Item_Item>();
      const bool first = item && item->firstrewardObj && item->firstrewardObj->activeSelf();
      // A cell without an Item_Item or without item data is reported as "?" instead of being
      // dropped, which keeps its place in the order visible. A hero preview reads this way.
      out.emplace_back(item && item->data() ? item->data()->Key.str() : "?", first);
    }
    return out;
  }
  void Show(const std::string& key, bool start, std::function<void()> onYes = nullptr) {
    // The card fills itself in a task. The task is held in the fixture so that it outlives this
    // call, and the short run gives it the frames to finish before the caller looks at the cells.
    shown = card->SetView_Async(key, start, std::move(onYes));
    Run(0.05);
  }

  UI_PopUp_Mode_Temple_StageStart* card = nullptr;
  engine::Task<void> shown;
};

TEST_F(TempleStageCardTest, FirstClearRewardsComeBeforeTheRepeatOnesUntilTheyWereReceived) {
  Show("Chapter1_Stage8", true);
  using Cells = std::vector<std::pair<std::string, bool>>;
  EXPECT_EQ((Cells{{"Item_ETC_Gold", true}, {"Item_ETC_Diamond", true}, {"Item_ETC_Energy", false}}),
            Rewards());
  // The same stage again keeps its cells; another clears them first.
  const engine::Transform* firstCell = card->_panel_rewardItem->transform()->GetChild(0);
  Show("Chapter1_Stage8", false);
  EXPECT_EQ(3u, Rewards().size());
  EXPECT_EQ(firstCell, card->_panel_rewardItem->transform()->GetChild(0));
  EXPECT_FALSE(card->_panel_startButton->activeSelf());
  Show("Chapter1_Stage9", true);
  EXPECT_EQ((Cells{{"Item_ETC_Gold", false}, {"Item_ETC_Energy", false}}), Rewards());
  // Received first-clear rewards leave only the repeat ones.
  Store().SetData("IsStageFirstClearRewardAcquiredChapter1_Stage8", "True");
  Show("Chapter1_Stage8", true);
  EXPECT_EQ((Cells{{"Item_ETC_Energy", false}}), Rewards());
}

TEST_F(TempleStageCardTest, TheStartRunsItsActionOnceAndWithoutALobbyBothPopupsStay) {
  int started = 0;
  Show("Chapter1_Stage8", true, [&] { ++started; });
  card->OnClicked_StartStage();
  // The first press uses the action up, so a double press can't start the stage twice.
  card->OnClicked_StartStage();
  EXPECT_EQ(1, started);
  EXPECT_TRUE(Open(UI_PopUp_Mode_Temple_StageStart::Name));
  // Closing drops the action.
  Show("Chapter1_Stage8", true, [&] { ++started; });
  card->OnCloseButtonClicked();
  EXPECT_FALSE(Open(UI_PopUp_Mode_Temple_StageStart::Name));
  card->OnClicked_StartStage();
  EXPECT_EQ(1, started);
}

// A first-clear costume shows as a hero preview before the equipment and the consumables; each
// consumable's tap opens its detail with the counts it may give, equipment opens nothing.
TEST_F(TempleStageCardTest, RewardTapsOpenTheirDetailsAndACostumeShowsAsAHeroPreview) {
  RecordingTempleHeroScreens screens;
  // The link holds a plain pointer to this test's local recorder, so it is cleared at the end
  // before the recorder goes out of scope.
  TempleHeroScreensLink::registered = &screens;
  RegisterStandIn<ETCDescriptionStandIn>(ETCDescriptionLink::PopUpName);
  RegisterStandIn<HeroDescriptionStandIn>(HeroDescriptionLink::PopUpName);
  // The shared hero cell, as the hero screens provide it.
  Register("PopUpPools/Item_Hero",
           [](engine::GameObject& root) { root.AddComponent<engine::RectTransform>(); });
  SchemaDictionary<MSP_Costume> costumes;
  auto costume = std::make_shared<MSP_Costume>();
  costume->Key = base::Text("Costume_1_1001");
  costume->Grade = 3;
  costumes["Costume_1_1001"] = costume;
  core->mspManager->Set_Costume(costumes);
  // A copy of the fixture's row, so the repeat reward stays Energy and the row already in the
  // table isn't changed through the shared pointer.
  auto row = std::make_shared<MSP_NormalStage>(*core->mspManager->NormalStage().at("Chapter1_Stage8"));
  // The order is the reverse of what the card should show: gold, weapon and costume here must come
  // out as costume, weapon and gold, with the repeat Energy last. A card that kept the table's
  // order would fail.
  row->ClearReward_ItemID = std::vector<base::Text>{
      base::Text("Item_ETC_Gold"), base::Text("Item_Weapon_Pistol_1"), base::Text("Costume_1_1001")};
  row->ClearReward_ItemID_Type = std::vector<base::Text>{
      base::Text("Item_ETC"), base::Text("Item_Weapon_Pistol"), base::Text("Costume")};
  row->ClearReward_ItemCount = std::vector<int32_t>{250, 1, 1};
  row->RetryClearReward_Count = std::vector<base::Text>{base::Text("[1,3]")};
  SchemaDictionary<MSP_NormalStage> stages;
  stages["Chapter1_Stage8"] = row;
  core->mspManager->Set_NormalStage(stages);

  Show("Chapter1_Stage8", true);
  engine::Transform* panel = card->_panel_rewardItem->transform();
  // Three first-clear rewards and one repeat reward.
  ASSERT_EQ(4, panel->childCount());
  EXPECT_EQ(nullptr, panel->GetChild(0)->GetComponent<Item_Item>());
  EXPECT_FLOAT_EQ(0.85f, panel->GetChild(0)->localScale().x);
  // The recorder also logs other calls, such as the team being shown, so the hero preview calls
  // are picked out. The id has a dummy_ prefix before the costume's key, and the 3 matches the
  // grade set above.
  std::vector<std::string> heroCells;
  for (const std::string& call : screens.calls)
    if (call.starts_with("ShowRewardHero")) heroCells.push_back(call);
  EXPECT_EQ((std::vector<std::string>{"ShowRewardHero dummy_Costume_1_1001 3 1"}), heroCells);
  using Cells = std::vector<std::pair<std::string, bool>>;
  EXPECT_EQ(
      (Cells{
          {"?", false}, {"Item_Weapon_Pistol_1", true}, {"Item_ETC_Gold", true}, {"Item_ETC_Energy", false}}),
      Rewards());

  // Calls the cell's handler directly. The index is the panel position: 1 the pistol, 2 the gold,
  // 3 the energy; 0 is the hero preview, which has no Item_Item to tap.
  const auto tap = [&](int32_t i) { panel->GetChild(i)->GetComponent<Item_Item>()->OnButtonClicked(); };
  tap(1);  // equipment
  EXPECT_EQ(nullptr, popUps->GetOpen(EquipmentDescriptionLink::PopUpName));
  tap(2);
  tap(3);
  auto* consumable = popUps->Get<ETCDescriptionStandIn>(ETCDescriptionLink::PopUpName);
  ASSERT_NE(nullptr, consumable);
  // The first-clear count is a single number and arrives as [250]; the repeat reward passes its
  // range [1,3] through. Both taps reach the same popup, so its log holds them in order.
  EXPECT_EQ(
      (std::vector<std::string>{"UI_PopUp_Inventory_ItemDescription_ETC.SetView(Item_ETC_Gold, [250])",
                                "UI_PopUp_Inventory_ItemDescription_ETC.SetView(Item_ETC_Energy, [1,3])"}),
      consumable->Calls());

  ASSERT_TRUE(screens.lastRewardClick);
  // The recorder kept the action it was handed with the preview; running it stands for a tap on
  // the hero.
  screens.lastRewardClick();
  Run(0.05);
  auto* hero = popUps->Get<HeroDescriptionStandIn>(HeroDescriptionLink::PopUpName);
  ASSERT_NE(nullptr, hero);
  EXPECT_EQ(
      (std::vector<std::string>{"UI_PopUp_Heroes_HeroDescription.SetView(dummy_Costume_1_1001, true, 0)"}),
      hero->Calls());
  ASSERT_NE(nullptr, hero->shown);
  // The detail gets the costume itself, under its real key, although the hero it is shown on has
  // the dummy_ id.
  EXPECT_EQ("Costume_1_1001", hero->shown->Key.str());
  TempleHeroScreensLink::registered = nullptr;
}

}  // namespace templepopupstest
}  // namespace halvane

namespace halvane {
namespace templepopupstest {

// Gives the player heroes 1 to 5 and records what the card asks of the hero screens. The recorder
// is a member, so it outlives the test body, and TearDown takes it out of the link before the hub
// goes down.
class TempleTeamTest : public TemplePopupsTest {
 protected:
  void SetUp() override {
    TemplePopupsTest::SetUp();
    TempleHeroScreensLink::registered = &screens;
    Core::HeroSet heroes;
    for (int32_t i = 1; i <= 5; ++i) {
      auto hero = std::make_shared<MSP_HeroData>();
      hero->Index = i;
      hero->Status = std::make_shared<MSP_Status>();
      heroes[i] = hero;
    }
    core->SetHeroesDataSet(heroes);
    card = popUps->ShowAndGet<UI_PopUp_Mode_Temple_StageStart>(UI_PopUp_Mode_Temple_StageStart::Name, true);
    ASSERT_NE(nullptr, card);
  }
  void TearDown() override {
    TempleHeroScreensLink::registered = nullptr;
    TemplePopupsTest::TearDown();
  }
  // Writes the team into the slot that is selected at the moment, since that is the one the card
  // reads, and then shows the card. A place holding -1 is empty.
  void ShowTeam(std::vector<int32_t> team) {
    Store().SetCurrentHeroTeam(Store().GetSelectedHeroTeam(), team);
    shown = card->SetView_Async("Chapter1_Stage8", true, nullptr);
    Run(0.05);
  }
  bool FullSetFlag() { return Store().GetData("FirstHeroFullSetData").str() == "True"; }

  RecordingTempleHeroScreens screens;
  UI_PopUp_Mode_Temple_StageStart* card = nullptr;
  engine::Task<void> shown;
};

TEST_F(TempleTeamTest, EmptySlotsShowEmptyCellsAndAFullTeamSetsTheFlagOnce) {
  // A slot of a hero the player no longer has counts as empty too.
  ShowTeam({1, -1, 3, 9, -1});
  ASSERT_FALSE(screens.calls.empty());
  EXPECT_EQ("ShowTeam 1 - 3 - -", screens.calls.back());
  EXPECT_FALSE(FullSetFlag());
  ShowTeam({1, 2, 3, 4, 5});
  EXPECT_EQ("ShowTeam 1 2 3 4 5", screens.calls.back());
  EXPECT_TRUE(FullSetFlag());
  // The camp editor gets the present heroes only; the team editor's completion shows the team again.
  ShowTeam({2, -1, -1, -1, -1});
  card->OnClicked_Camp();
  // The team's one hero is number 2, so the 1 is the number of heroes passed and not a hero's
  // index.
  EXPECT_EQ("OpenCamp 1", screens.calls.back());
  card->OnClciked_Team();
  EXPECT_EQ("OpenTeam", screens.calls.back());
  // The team changes in the store while the editor is open; the completion carries no team, so the
  // card must read the store again.
  Store().SetCurrentHeroTeam(Store().GetSelectedHeroTeam(), {4, 5, -1, -1, -1});
  screens.lastOnDone();
  Run(0.05);
  EXPECT_EQ("ShowTeam 4 5 - - -", screens.calls.back());
}

// A lost temple fight's level-up, equipment and advance buttons lead to the team leader's detail
// on the matching tab, over the hero tab and list, as the stage result's upgrade choice does.
TEST_F(TempleTeamTest, TheResultsUpgradeButtonsOpenTheLeadersDetailOnItsTab) {
  struct TabRecorder final : HeroTabLink {
    void JustShowHeroTab() override { ++opened; }
    int opened = 0;
  } tab;
  HeroTabLink::registered = &tab;
  RegisterStandIn<HeroDescriptionStandIn>(HeroDescriptionLink::PopUpName);
  Register("PopUpPools/" + std::string(HeroListPopUpName),
           [](engine::GameObject& root) { root.AddComponent<UIPopUpVisible>(); });
  // The leader stands in the team's second place.
  Store().SetCurrentHeroTeam(Store().GetSelectedHeroTeam(), {3, 4, -1, -1, -1});
  // The leader is a place counted from 0, so 1 means hero 4. Neither the first place, hero 3, nor
  // a hero with index 1 would pass the check below.
  Store().SetCurrentTeamLeader(1);
  const struct {
    const char* button;
    int32_t tab;
  } cases[] = {{"Button_HeroLevelUp", 0}, {"Button_Equipment", 2}, {"Button_HeroAdvance", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    auto* result = popUps->ShowAndGet<TempleResultScreenLink>(UI_PopUp_Mode_Temple_GameResult::Name, true);
    auto* view = dynamic_cast<UI_PopUp_Mode_Temple_GameResult*>(result);
    ASSERT_NE(nullptr, view);
    auto data = std::make_shared<StageResultData>();
    data->resultType = StageResultType::Fail;
    data->ingameResult = std::make_shared<Data_InGameResult>();
    view->SetView(data, nullptr);
    // Found by its path under the view and pressed through onClick, so the template's names and
    // wiring are tested along with the handler.
    engine::Transform* t = view->transform()->Find(std::string("Panel/Panel_LoseButtons/") + c.button);
    auto* button = t ? t->GetComponent<engine::Button>() : nullptr;
    // Checked through the parents too: the button's own flag could be on while the lose panel is
    // hidden.
    ASSERT_TRUE(button && button->gameObject()->activeInHierarchy());
    tab.opened = 0;
    button->onClick.Invoke();
    Run(0.05);
    EXPECT_FALSE(Open(UI_PopUp_Mode_Temple_GameResult::Name));
    EXPECT_EQ(1, tab.opened);
    EXPECT_TRUE(Open(HeroListPopUpName));
    auto* detail = popUps->Get<HeroDescriptionStandIn>(HeroDescriptionLink::PopUpName);
    ASSERT_NE(nullptr, detail);
    ASSERT_TRUE(Open(HeroDescriptionLink::PopUpName));
    // The first argument is empty and the second false because this is an owned hero and not a
    // costume preview; the last is the tab from the table.
    EXPECT_EQ((std::vector<std::string>{"UI_PopUp_Heroes_HeroDescription.SetView(, false, " +
                                        std::to_string(c.tab) + ")"}),
              detail->Calls());
    ASSERT_NE(nullptr, detail->shown);
    EXPECT_EQ(4, detail->shown->Index);
    detail->ClearCalls();
    popUps->HideAll();
  }
  HeroTabLink::registered = nullptr;
}

TEST_F(TempleTeamTest, AnActorCellShowsItsHeroAndBarsAndIgnoresAMissingRecord) {
  engine::GameObject* made = engine::Instantiate("PopUpPools/ModeItem_ActorInfo", nullptr);
  auto* cell = made ? made->GetComponent<ModeItem_ActorInfo>() : nullptr;
  ASSERT_NE(nullptr, cell);
  auto hero =
      std::make_shared<ModeItem_ActorInfo::ModeItem_HeroInfoData>(core->HeroesDataSet()[2], 500.f, 125.f);
  hero->maxMana = 10;
  hero->mana = 4;
  cell->SetView(hero);
  EXPECT_EQ("ShowHero 2", screens.calls.back());
  EXPECT_FLOAT_EQ(500, cell->_hpslider->maxValue);
  EXPECT_FLOAT_EQ(125, cell->_hpslider->value());
  EXPECT_FLOAT_EQ(4, cell->_skillSlider->value());
  cell->SetView(nullptr);
  // A null record leaves the cell as it was instead of clearing it.
  EXPECT_EQ(hero, cell->actorInfoData());
  // A monster's record fills the bars without a hero.
  const size_t calls = screens.calls.size();
  // This record's first argument is null, so the unchanged call count shows that no hero was drawn
  // while the bar still got its 80.
  cell->SetView(std::make_shared<ModeItem_ActorInfo::ModeItem_MonsterInfoData>(nullptr, 80.f, 80.f));
  EXPECT_EQ(calls, screens.calls.size());
  EXPECT_FLOAT_EQ(80, cell->_hpslider->value());
}

}  // namespace templepopupstest
}  // namespace halvane
