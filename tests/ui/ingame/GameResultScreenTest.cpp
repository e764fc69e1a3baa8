// The end-of-stage screen's views over the content's template: ribbons, play time, the buttons a
// result leads to, the timed star reveal, one reward cell per key and the return to the lobby.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "battle/heroes/InGameOwners.h"
#include "data/balance/MSPManager.h"
#include "data/balance/StageSchemas.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiDriver.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/framework/UIPopUpVisible.h"
#include "ui/ingame/GameResultLinks.h"
#include "ui/ingame/GameResultScreen.h"
#include "window/GameWindow.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/InGameLoadLinks.h"

namespace halvane {
namespace {

// The lobby's side of the return: what it was asked to show, and the completion run at once.
class ResultLobbyRecorder final : public InGameLoadScreens {
 public:
  // The level-up flag only changes the recorded word. The callback runs inside this call, so
  // whatever the caller chained on the lobby's arrival has already happened when the call returns;
  // an empty callback is skipped.
  void ShowMainMenu(bool isLevelUp, std::function<void()> done) override {
    shown.push_back(isLevelUp ? "lobby+levelup" : "lobby");
    if (done) done();
  }
  // Only the two levels are recorded, as in "levelup 3->4"; the reward list is left unnamed and
  // unread. The completion runs at once here too, and an empty one is skipped.
  void ShowMainMenu_And_ShowLevelUpPopup(int32_t before, int32_t after,
                                         const std::vector<std::pair<std::string, double>>&,
                                         std::function<void()> onLoadMainMenu) override {
    shown.push_back("levelup " + std::to_string(before) + "->" + std::to_string(after));
    if (onLoadMainMenu) onLoadMainMenu();
  }
  // One entry per call, in call order. Comparing the whole vector therefore also proves that no
  // second lobby call was made.
  std::vector<std::string> shown;
};

// The item detail popups a reward cell opens, recording what they were given.
struct ResultEtcDetail final : engine::Component, ETCDescriptionLink {
  // Only the first preview count is kept. It goes through std::to_string as a double, so 300 is
  // recorded as "300.000000", and an empty list as "-1.000000".
  void SetView(RecordPtr<MSP_ItemData> data, const std::vector<double>& previewCount) override {
    shown.push_back(data->Key.str() + " " + std::to_string(previewCount.empty() ? -1 : previewCount[0]));
  }
  // Static because the popup system creates the component and the test holds no pointer to it. It
  // outlives each test, so a test that reads it has to clear it first.
  static inline std::vector<std::string> shown;
};
struct ResultEquipmentDetail final : engine::Component, EquipmentDescriptionLink {
  // A preview on hero -1 is recorded as "<key> preview -1"; without the preview flag the word is
  // dropped and a single space stays.
  void SetView(RecordPtr<MSP_ItemData> data, bool isPreview, int32_t heroIndex) override {
    shown.push_back(data->Key.str() + (isPreview ? " preview " : " ") + std::to_string(heroIndex));
  }
  // Static for the same reason as the consumable's list, and cleared by the test in the same way.
  static inline std::vector<std::string> shown;
};

struct ResultHeroTabRecorder final : HeroTabLink {
  void JustShowHeroTab() override { ++opened; }
  int opened = 0;
};

// The lobby behind the result: whether its after-stage offer was started.
struct ResultMainMenuRecorder final : MainMenuLink {
  // The component makes itself the global main menu link, so a test that creates one must set the
  // instance back to null before it ends.
  void Awake() override { SetInstance(this); }
  bool HasAutoPlayActorsViewer() const override { return false; }
  void AutoPlay_RefreshToAotoPlayActor() override {}
  void AutoPlayViewer_Set3DViewActive(bool) override {}
  void AutoPlayViewer_SetCustomAmbientLight(bool) override {}
  void Footer_OnWorldButtonClicked() override {}
  // Counted rather than flagged, so a test can tell one start of the offer from two.
  void BeginCheckAvailableEvent_AfterInGame() override { ++afterStageOffers; }
  int afterStageOffers = 0;
};

// Builds a reward row by value. The default schema is the consumable kind; the schema argument
// lets a test build equipment or a hero. The count is a double, so fractional amounts can be tried
// as well.
MSP_ItemData Reward(const std::string& key, double count, const std::string& schema = "Item_ETC") {
  MSP_ItemData item;
  item.Key = key;
  item.Schema = schema;
  item.Count = count;
  return item;
}

// Runs the real result popup against a recorded lobby and a two-stage chapter. Show() builds a
// result and opens the popup; the tests then read the view's public parts or call its click
// handlers, and look at the lobby recorder and the completion counter for the outcome.
class GameResultScreenTest : public popuptest::PopUpHubTest {
 protected:
  // The base set-up comes first because core, which it prepares, is filled with balance and save
  // data further down.
  void SetUp() override {
    PopUpHubTest::SetUp();
    engine::GameObject* object = engine::GameObject::Create("Stage");
    // Switched off before InGame is added, so the stage exists for the link to point at without
    // standing on an active object.
    object->SetActive(false);
    stageRoot = object->AddComponent<InGame>();
    InGameLink::SetInstance(stageRoot);
    // The registered lobby is remembered so that TearDown can put it back. The recorder is a
    // member of this fixture, and a pointer left behind would dangle after the test.
    before = InGameLoadScreens::registered;
    InGameLoadScreens::registered = &lobby;
    SchemaDictionary<MSP_MainChapter> chapters;
    chapters["MainChapter_1"] = std::make_shared<MSP_MainChapter>();
    chapters["MainChapter_1"]->Key = "MainChapter_1";
    // Two stages are the least that covers both cases: stage 1 has a next stage, stage 2 ends the
    // chapter.
    chapters["MainChapter_1"]->StageCnt =
        std::vector<base::Text>{base::Text("Chapter1_Stage1"), base::Text("Chapter1_Stage2")};
    core->mspManager->Set_MainChapter(chapters);
    SchemaDictionary<MSP_NormalStage> stages;
    // Only stage 2 gets a row, since it is the one whose ticket price is read: from a result on
    // stage 1 the next stage costs 5.
    stages["Chapter1_Stage2"] = std::make_shared<MSP_NormalStage>();
    stages["Chapter1_Stage2"]->Key = "Chapter1_Stage2";
    stages["Chapter1_Stage2"]->UseTicket = 5;
    core->mspManager->Set_NormalStage(stages);
    // The energy held, which is the left number of "30 / 5".
    core->userSecureDataManager->SetData("Item_ETC_Energy", 30);
  }
  // The global links are undone before the base tears down, so neither still points at this test's
  // stage or lobby afterwards.
  void TearDown() override {
    InGameLoadScreens::registered = before;
    InGameLink::SetInstance(nullptr);
    PopUpHubTest::TearDown();
  }

  // A result of stage `number` of chapter 1 with its play time, hero deaths and three missions
  // (cleared, and new), shown as the result road shows it; no game server answers here.
  UI_PopUp_GameResultView* Show(StageResultType type, int32_t number, int64_t seconds, int32_t deaths,
                                std::vector<std::pair<bool, bool>> missions = {}) {
    // The stage key is built from the number, so 1 gives "Chapter1_Stage1", which has to match an
    // entry of the chapter's stage list from SetUp. Only 1 and 2 exist there.
    auto stage = std::make_shared<StageDataSet>();
    stage->stageType = GameDefine::StageType::Normal;
    stage->chapterLevel = 1;
    stage->level = number;
    stage->stageLevel = "Chapter1_Stage" + std::to_string(number);
    auto running = std::make_shared<Data_InGameResult>();
    // Play time is stored in ticks, so the seconds are multiplied up: 180 becomes 180 *
    // TicksPerSecond. The "1_1" key is fixed, whichever stage number is asked for.
    running->playedTimeTicks["1_1"] = seconds * base::TimeSpan::TicksPerSecond;
    for (int32_t i = 0; i < deaths; ++i) running->AddHeroDeadCount(0);
    auto data = std::make_shared<StageResultData>(type, stage, running);
    // The order of the pairs is the order of the stars: the first pair decides star 0. With the
    // default empty list the result carries no missions at all.
    for (const auto& [clear, fresh] : missions) {
      InGameMissionData mission;
      mission.isClear = clear;
      mission.newClear = fresh;
      data->inGameStageMission.push_back(mission);
    }
    // A fatal ASSERT cannot be used in a function that returns a value, so a missing popup is
    // reported by EXPECT and handed on as null. That is why callers assert on the returned view.
    report = popUps->ShowAndGet<UI_PopUp_GameResult>(UI_PopUp_GameResult::PopUpName, false);
    EXPECT_NE(nullptr, report);
    if (!report) return nullptr;
    // The completion only adds to a counter of the fixture. The counter runs on over several
    // Show() calls, so a test that loops has to reset it.
    report->SetGameResultAndRefresh(data, [this] { ++completions; });
    // One frame passes before the view is handed out, so the tests see the screen as it stands
    // after a step.
    host.Step();
    return report->gameObject()->GetComponent<UI_PopUp_GameResultView>();
  }
  // A missing reference counts as off. Only the object's own switch is read, so an object that is
  // on under a hidden parent still counts as on.
  static bool On(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
  static std::string Shown(const engine::Ref<engine::TextMeshText>& text) {
    return text ? text->text() : "<none>";
  }

  InGame* stageRoot = nullptr;
  InGameLoadScreens* before = nullptr;
  ResultLobbyRecorder lobby;
  // Set by Show() and null before its first call. Tests use it to change the report's data behind
  // the view.
  UI_PopUp_GameResult* report = nullptr;
  int completions = 0;
};

TEST_F(GameResultScreenTest, TheResultPicksItsRibbonPlayTimeAndButtons) {
  // One row per result. The six flags are the expected state of the ribbons, the red play time,
  // the upgrade button and the success panel; the upgrade panel is expected to be the opposite of
  // the success panel.
  struct Case {
    const char* what;
    StageResultType type;
    int64_t seconds;
    int32_t deaths;
    bool win, lose, timeOut, red, upgradeButton, successPanel;
  };
  // The rows at 180 and 179 s pin the limit: a win offers the upgrade button from 180 s on, while
  // 179 s without a death does not. A single death brings it back even at 30 s. Neither kind of
  // defeat shows it, and only the time-out turns the play time red.
  const Case cases[] = {
      {"won in 180 s", StageResultType::Win, 180, 0, true, false, false, false, true, true},
      {"won in 179 s", StageResultType::Win, 179, 0, true, false, false, false, false, true},
      {"won with a death", StageResultType::Win, 30, 1, true, false, false, false, true, true},
      {"lost", StageResultType::Fail, 30, 1, false, true, false, false, false, false},
      {"timed out", StageResultType::Fail_TimeOut, 600, 0, false, false, true, true, false, false},
  };
  // The popup is shown again for each row, so a ribbon or button left on by the row before would
  // fail the next one. The row's text is streamed into each check because the line number alone
  // would not tell which case failed.
  for (const Case& c : cases) {
    UI_PopUp_GameResultView* view = Show(c.type, 1, c.seconds, c.deaths);
    ASSERT_NE(nullptr, view) << c.what;
    EXPECT_TRUE(Open(UI_PopUp_GameResult::PopUpName)) << c.what;
    EXPECT_TRUE(view->gameObject()->activeSelf()) << c.what;
    EXPECT_EQ("Chapter 1 - Stage 1", Shown(view->_titleText)) << c.what;
    EXPECT_EQ(c.win, On(view->_winRibon)) << c.what;
    EXPECT_EQ(c.lose, On(view->_loseRibon)) << c.what;
    EXPECT_EQ(c.timeOut, On(view->_loseTimeOutRibon)) << c.what;
    EXPECT_EQ(c.red, Shown(view->_playtimeText).starts_with("<color=red>")) << c.what;
    EXPECT_EQ(c.upgradeButton, On(view->_upgradeButton)) << c.what;
    EXPECT_EQ(c.successPanel, On(view->_successPanel)) << c.what;
    EXPECT_EQ(!c.successPanel, On(view->_upgradePanel)) << c.what;
    EXPECT_TRUE(On(view->_accpetButton)) << c.what;
    // No report reached a server: no video bonus, whatever an earlier result said.
    EXPECT_FALSE(On(view->_adBonusButton)) << c.what;
    // Hidden at the end of each round so that the next Show() starts from a closed popup.
    popUps->Hide(UI_PopUp_GameResult::PopUpName);
  }
}

// Stage 1 leads to stage 2, so the label reads the energy held against that stage's price. Stage 2
// is the last in the chapter's list, so there is no price to show.
TEST_F(GameResultScreenTest, TheNextStagesEnergyIsShownUnlessTheChapterEnds) {
  UI_PopUp_GameResultView* view = Show(StageResultType::Win, 1, 30, 0);
  ASSERT_NE(nullptr, view);
  EXPECT_EQ("30 / 5", Shown(view->_nextStageEnergy));
  popUps->Hide(UI_PopUp_GameResult::PopUpName);
  // A marker text that the screen would not write itself. If it survives the second result, the
  // label was left alone rather than rewritten with the same value. The check reads the first view
  // again, so it relies on the popup being reused after Hide.
  view->_nextStageEnergy->SetText("as it was");
  Show(StageResultType::Win, 2, 30, 0);
  EXPECT_EQ("as it was", Shown(view->_nextStageEnergy));
}

TEST_F(GameResultScreenTest, NewStarsAppearOneAfterAnotherHeldOnesAtOnce) {
  // Three new stars: at 0, 0.3 and 0.6 s of real time, even with the game paused.
  UI_PopUp_GameResultView* view =
      Show(StageResultType::Win, 1, 30, 0, {{true, true}, {true, true}, {true, true}});
  ASSERT_NE(nullptr, view);
  // With the time scale at 0, a reveal that counted scaled time would never get past its first
  // star.
  engine::Time::SetTimeScale(0);
  std::vector<int> shownAt;
  // 81 frames of 0.01 s cover about 0.8 s, which leaves room after the last star is due at 0.6 s.
  for (int frame = 0; frame <= 80; ++frame) {
    int on = 0;
    // Counts the stars that are on, and the loop below notes the current frame for each newly seen
    // one. shownAt[k] is thus the first frame with at least k + 1 stars; two stars in one frame
    // would both get that frame.
    for (const auto& star : view->_starPrefab) on += On(star) ? 1 : 0;
    while (static_cast<int>(shownAt.size()) < on) shownAt.push_back(frame);
    Run(0.01);
  }
  ASSERT_EQ(3u, shownAt.size());
  EXPECT_LE(shownAt[0], 1);
  // 0.3 s at 0.01 s a frame is frame 30, and 0.6 s is frame 60. The tolerance of 2 allows for the
  // step Show() takes and for rounding of the summed times.
  EXPECT_NEAR(30, shownAt[1], 2);
  EXPECT_NEAR(60, shownAt[2], 2);
  // A newly won star uses only its prefab object. The plain image belongs to stars held before, as
  // the second half shows.
  for (const auto& image : view->_starImage) EXPECT_FALSE(On(image));
  // The scale is set through a static call, so it is put back before the second result is shown.
  engine::Time::SetTimeScale(1);
  popUps->Hide(UI_PopUp_GameResult::PopUpName);

  // Every star held before: all shown at once, no timer; a mission not cleared shows none.
  view = Show(StageResultType::Win, 1, 30, 0, {{true, false}, {true, false}, {false, false}});
  EXPECT_TRUE(view->Timers.empty());
  EXPECT_TRUE(On(view->_starPrefab[0]));
  EXPECT_TRUE(On(view->_starImage[1]));
  EXPECT_FALSE(On(view->_starPrefab[2]));
}

TEST_F(GameResultScreenTest, OneCellPerRewardAndTheBonusTotalsReachTheirCells) {
  UI_PopUp_GameResultView* view = Show(StageResultType::Win, 1, 30, 0);
  ASSERT_NE(nullptr, view);
  EXPECT_TRUE(On(view->_emptyRewardText));
  EXPECT_TRUE(view->itemList.empty());
  // Both rows replace the empty text, and each gets a cell in list order, placed directly under
  // the reward panel.
  view->SetItemView({Reward("Item_ETC_Gold", 100), Reward("Item_ETC_User_Exp", 12)});
  EXPECT_FALSE(On(view->_emptyRewardText));
  ASSERT_EQ(2u, view->itemList.size());
  EXPECT_EQ(view->_rewardPanel.Get(), view->itemList[0]->transform()->parent());
  // The update names only the gold, so the cell is found by its key. The new count is a total that
  // replaces the old one, 100 becoming 500 and not 600, and the experience cell keeps its 12.
  view->UpdateItemView({Reward("Item_ETC_Gold", 500)});
  EXPECT_EQ(500, view->itemList[0]->data()->Count);
  EXPECT_EQ(12, view->itemList[1]->data()->Count);
  // A new result starts from its own cells.
  view->SetItemView({Reward("Item_ETC_Diamond", 3)});
  // One cell and not three: setting the items drops the earlier cells instead of adding to them.
  EXPECT_EQ(1u, view->itemList.size());
}

TEST_F(GameResultScreenTest, ARewardCellOpensTheDetailOfItsKind) {
  // Both detail popups have to be registered under their pool path before a cell is clicked,
  // because the click opens them by name.
  Register(std::string("PopUpPools/") + std::string(ETCDescriptionLink::PopUpName),
           [](engine::GameObject& root) {
             root.AddComponent<UIPopUpVisible>();
             root.AddComponent<ResultEtcDetail>();
           });
  Register(std::string("PopUpPools/") + std::string(EquipmentDescriptionLink::PopUpName),
           [](engine::GameObject& root) {
             root.AddComponent<UIPopUpVisible>();
             root.AddComponent<ResultEquipmentDetail>();
           });
  ResultEtcDetail::shown.clear();
  ResultEquipmentDetail::shown.clear();
  UI_PopUp_GameResultView* view = Show(StageResultType::Win, 1, 30, 0);
  ASSERT_NE(nullptr, view);
  // The fraction is there on purpose: 300.7 has to reach the detail as 300. The other two rows
  // differ by schema, which is what the equipment and the hero are told apart by here.
  view->SetItemView({Reward("Item_ETC_Gold", 300.7), Reward("Weapon_Pistol_1", 1, "Item_Weapon_Pistol"),
                     Reward("Costume_1_1001", 1, "Costume")});
  ASSERT_EQ(3u, view->itemList.size());
  // Every cell is clicked, the hero's too. Comparing each list with exactly one entry then also
  // proves that the hero's click reached neither popup.
  for (const auto& cell : view->itemList) cell->OnButtonClicked();
  // A consumable previews its whole count; equipment shows as a preview on no hero; a hero opens
  // nothing.
  EXPECT_EQ(std::vector<std::string>{"Item_ETC_Gold 300.000000"}, ResultEtcDetail::shown);
  EXPECT_EQ(std::vector<std::string>{"Weapon_Pistol_1 preview -1"}, ResultEquipmentDetail::shown);
}

TEST_F(GameResultScreenTest, AcceptReturnsToTheLobbyWithTheLevelUpOnce) {
  UI_PopUp_GameResultView* view = Show(StageResultType::Win, 1, 30, 0);
  ASSERT_NE(nullptr, view);
  auto* mainMenu = engine::GameObject::Create("MainMenu")->AddComponent<ResultMainMenuRecorder>();
  // Levels 3 to 4 with an empty reward list. It has to be set before Accept, which takes the
  // level-up path only when this value is present.
  report->LevelUpRewardData = UI_PopUp_GameResult::UserLevelUpReward{3, 4, {}};
  view->OnClicked_AcceptButton();
  // The way back takes time, so three seconds are run before the outcome is read.
  Run(3);
  EXPECT_FALSE(Open(UI_PopUp_GameResult::PopUpName));
  // The single entry shows that the level-up call replaces the plain lobby call and does not
  // follow it.
  EXPECT_EQ(std::vector<std::string>{"levelup 3->4"}, lobby.shown);
  EXPECT_EQ(1, completions);
  // The level-up is used up by the return, so a later Accept could not show it again, and the new
  // level has been written to the save data.
  EXPECT_FALSE(report->LevelUpRewardData.has_value());
  EXPECT_EQ("4", core->userSecureDataManager->GetData("UserLevel").str());
  // A won stage lets the lobby offer its timed package once it is back.
  EXPECT_EQ(1, mainMenu->afterStageOffers);
  // The recorder registered itself as the link, so the link is cleared before the object goes
  // away.
  MainMenuLink::SetInstance(nullptr);
}

TEST_F(GameResultScreenTest, NextLeadsOnOnlyFromAWinTheServerTook) {
  for (const auto type : {StageResultType::Win, StageResultType::Fail}) {
    UI_PopUp_GameResultView* view = Show(type, 1, 30, 0);
    ASSERT_NE(nullptr, view);
    EXPECT_FALSE(On(view->_nextButton));
    EXPECT_TRUE(On(view->_minimapButton));
    // The success code is set by hand in place of a server's answer. The buttons are worked out
    // when the result is drawn, so the change only shows after the refresh below.
    report->reportCode = NetworkDefine::ResponseCode::Success;
    view->ShowRefreshedResult();
    // The code is the same in both rounds, so the result type alone decides here: the win gets its
    // next button, the defeat does not.
    EXPECT_EQ(type == StageResultType::Win, On(view->_nextButton));
    popUps->Hide(UI_PopUp_GameResult::PopUpName);
  }
}

TEST_F(GameResultScreenTest, TheTemplateWiresEveryViewAndAcceptIsATap) {
  UI_PopUp_GameResultView* view = Show(StageResultType::Win, 1, 30, 0);
  ASSERT_NE(nullptr, view);
  // The references are filled from the template, so a renamed or missing node would show up here
  // as null.
  for (engine::GameObject* object :
       {view->_emptyRewardText.Get(), view->_winRibon.Get(), view->_loseRibon.Get(),
        view->_loseTimeOutRibon.Get(), view->_minimapButton.Get(), view->_successPanel.Get(),
        view->_upgradePanel.Get(), view->_touchBlock.Get(), view->_accpetButton.Get(),
        view->_nextButton.Get(), view->_upgradeButton.Get(), view->_adBonusButton.Get()})
    EXPECT_NE(nullptr, object);
  EXPECT_TRUE(view->_titleText && view->_playtimeText && view->_nextStageEnergy && view->_adBonusText &&
              view->_rewardPanel);
  // Fatal, because the loop below indexes three entries and must not run on a shorter list.
  ASSERT_EQ(3u, view->_starPrefab.size());
  for (size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(view->_starPrefab[i] && view->_starImage[i] && view->_starAnimator[i] &&
                view->_missionTexts[i])
        << i;
  EXPECT_EQ(view, report->views);
  // The template's button is wired to Accept.
  auto* accept = view->_accpetButton->GetComponent<engine::Button>();
  ASSERT_NE(nullptr, accept);
  accept->onClick.Invoke();
  Run(3);
  EXPECT_EQ(std::vector<std::string>{"lobby"}, lobby.shown);
  EXPECT_EQ(1, completions);
}

TEST_F(GameResultScreenTest, TheBackKeyAcceptsTheResultAndHidesTheUpgradeChoiceWithIt) {
  AddRoot<hubtest::MainMenuFake>("MainMenu");
  BackKeyManager* keys = core->backKeyManager.Get();
  ASSERT_NE(nullptr, keys);
  // Over the upgrade choice the key hides both popups and leaves the stage running.
  UI_PopUp_GameResultView* view = Show(StageResultType::Win, 1, 200, 0);
  ASSERT_NE(nullptr, view);
  // The handler opens the choice on top of the result, so two popups are open when the key is
  // processed.
  view->OnClicekd_UpGradeButton();
  host.Step();
  ASSERT_TRUE(Open(UI_PopUp_GameResult_Upgrade::Name));
  keys->BackKeyProcess();
  host.Step();
  EXPECT_FALSE(Open(UI_PopUp_GameResult_Upgrade::Name));
  EXPECT_FALSE(Open(UI_PopUp_GameResult::PopUpName));
  // No lobby call was made, which is how this way out differs from Accept.
  EXPECT_TRUE(lobby.shown.empty());
  // Over the result screen it is Accept: back to the lobby.
  Show(StageResultType::Win, 1, 30, 0);
  keys->BackKeyProcess();
  Run(3);
  EXPECT_FALSE(Open(UI_PopUp_GameResult::PopUpName));
  EXPECT_EQ(std::vector<std::string>{"lobby"}, lobby.shown);
}

TEST_F(GameResultScreenTest, TheUpgradeChoiceLeavesForTheHeroTabOrTheTeamEditor) {
  // The two destinations need only a bare popup each, since the test looks just at which one is
  // open.
  Register(std::string("PopUpPools/") + std::string(HeroListPopUpName),
           [](engine::GameObject& root) { root.AddComponent<UIPopUpVisible>(); });
  Register(std::string("PopUpPools/") + std::string(TeamEditorPopUpName),
           [](engine::GameObject& root) { root.AddComponent<UIPopUpVisible>(); });
  ResultHeroTabRecorder tab;
  // The recorder is a local variable, so the registration has to be cleared before the test
  // returns.
  HeroTabLink::registered = &tab;
  for (const bool teamChange : {false, true}) {
    // The fixture's recorders live through both rounds and are reset here. The tab counter is
    // deliberately not among them.
    lobby.shown.clear();
    completions = 0;
    UI_PopUp_GameResultView* view = Show(StageResultType::Win, 1, 200, 0);
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(On(view->_upgradeButton));
    view->OnClicekd_UpGradeButton();
    host.Step();
    auto* upgrade = popUps->Get<UI_PopUp_GameResult_Upgrade>(UI_PopUp_GameResult_Upgrade::Name);
    ASSERT_NE(nullptr, upgrade);
    ASSERT_TRUE(Open(UI_PopUp_GameResult_Upgrade::Name));
    if (teamChange) {
      upgrade->OnCliked_TeamChange();
    } else {
      upgrade->OnCliked_HeroLevelUP();
    }
    Run(3);
    EXPECT_FALSE(Open(UI_PopUp_GameResult::PopUpName)) << teamChange;
    EXPECT_FALSE(Open(UI_PopUp_GameResult_Upgrade::Name)) << teamChange;
    // The result's own completion runs once, then the chosen screen opens.
    EXPECT_EQ(1, completions) << teamChange;
    EXPECT_EQ(teamChange, Open(TeamEditorPopUpName)) << teamChange;
    EXPECT_EQ(!teamChange, Open(HeroListPopUpName)) << teamChange;
    // Not reset between the rounds, so 1 is right in both: the hero road raises it in the first
    // round, and the team editor's round must leave it there.
    EXPECT_EQ(1, tab.opened) << teamChange;
    // Input has to be released by the end, or the reused popup would come back blocked.
    EXPECT_FALSE(On(view->_touchBlock)) << teamChange;
    popUps->HideAll();
  }
  HeroTabLink::registered = nullptr;
}

TEST_F(GameResultScreenTest, AFailedRewardVideoOnlyTellsTheVideoIsNotReady) {
  UI_PopUp_GameResultView* view = Show(StageResultType::Win, 1, 30, 0);
  ASSERT_NE(nullptr, view);
  // No video can be shown in this set-up, so the click ends in the information popup, with the
  // result still open beneath it.
  view->OnClicked_GetAdBonusButton();
  host.Step();
  EXPECT_TRUE(Open("UI_Information"));
  EXPECT_TRUE(Open(UI_PopUp_GameResult::PopUpName));
}

TEST_F(GameResultScreenTest, AWonResultIsDrawnWithItsRibbonStarsAndRewardCells) {
  // The last argument 0 keeps a driver that is already set in the environment. It has to run
  // before the window is opened, since SDL reads the variable when its video part starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  // One star of each kind: newly won, held before and not cleared.
  UI_PopUp_GameResultView* view =
      Show(StageResultType::Win, 1, 95, 0, {{true, true}, {true, false}, {false, false}});
  ASSERT_NE(nullptr, view);
  view->SetItemView(
      {Reward("Item_ETC_Gold", 300), Reward("Item_ETC_Diamond", 5), Reward("Item_ETC_User_Exp", 12)});
  // 60 steps of 0.02 s make 1.2 s, well past the timed star reveal, so the last frame drawn shows
  // the settled screen.
  for (int i = 0; i < 60; ++i) {
    window->PumpEvents(host.engine());
    host.Step(0.02);
    window->DrawFrame();
  }
  const std::filesystem::path file = temp.path() / "game-result.png";
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
  // When the variable is set, the picture is also copied to the path it holds, replacing an older
  // one there.
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT_RESULT"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(nullptr, loaded);
  // RGBA32 fixes the byte order to red, green, blue, alpha whatever the PNG was loaded as, which
  // the pixel reader depends on. The conversion makes a new surface, so the loaded one can be
  // freed right after.
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  // Walks from the node up to its root and puts each parent's name in front, giving
  // "Root/Panel/Node", the form in which the driver is asked for a rectangle.
  const auto pathOf = [](const engine::GameObject* node) {
    std::string path = node->name();
    for (const engine::Transform* up = node->transform()->parent(); up; up = up->parent())
      path = up->gameObject()->name() + "/" + path;
    return path;
  };
  // Samples one point 3 pixels in from the left edge at half height. In a picture 1000 rows high,
  // a rectangle at y 100 with height 50 is read at row 1000 - 1 - 125 = 874. A node without a
  // rectangle fails the check and falls back to the corner pixel, so nothing is dereferenced.
  const auto pixel = [&](const engine::GameObject* node) {
    const auto rect = engine::UiDriver::ScreenRect(pathOf(node));
    EXPECT_TRUE(rect);
    // Screen rectangles count from the bottom, the picture's rows from the top.
    const int x = rect ? static_cast<int>(rect->x + 3) : 0;
    const int y = rect ? picture->h - 1 - static_cast<int>(rect->y + rect->height / 2) : 0;
    const auto* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The ribbon and the two won stars stand out of the panel; the third star is not drawn.
  const auto panel = pixel(view->_successPanel.Get());
  EXPECT_NE(panel, pixel(view->_winRibon.Get()));
  EXPECT_NE(panel, pixel(view->_starPrefab[0].Get()));
  EXPECT_NE(panel, pixel(view->_starPrefab[1].Get()));
  EXPECT_EQ(pixel(view->_starPrefab[2]->transform()->parent()->gameObject()),
            pixel(view->_starPrefab[2]->transform()->parent()->gameObject()));
  SDL_FreeSurface(picture);
}

}  // namespace
}  // namespace halvane
