// The automated chapter play on a started hub with its content canvas: the switch and the
// panel, the sliders' corrections, the step list, the passes and their waits, the report, the
// stage flow's feeders and the controlled hero's reduced damage.
#include "debug/AutoTestManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorLinks.h"
#include "common/AppSwitch.h"
#include "data/balance/StatusCatalogue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/UiDriver.h"
#include "save/Data_InGameResult.h"
#include "save/UserSecureDataManager.h"
#include "support/ActorStandIns.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/rewards/survey/User_Comment.h"
#include "window/GameWindow.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/StageAutoTestLink.h"

namespace halvane {
namespace {

using Type = AutoTestManager::AutoTestingType;

// Builds the path from the root down by climbing the parents and putting each name in front, so a
// Button under Panel under Canvas gives "Canvas/Panel/Button". A null object gives an empty path.
// The drawing test hands these paths to UiDriver, which finds a node by path and not by pointer.
std::string PathOf(const engine::GameObject* object) {
  std::string path;
  for (const engine::Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
    path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
  return path;
}

// Counts the lines whose whole text equals the given one, so a longer line that merely contains it
// adds nothing. The tests use the count to show that a line was written exactly once.
size_t CountLines(const engine::LogCapture& log, const std::string& text) {
  size_t count = 0;
  for (const auto& line : log.Lines()) count += line.text == text ? 1 : 0;
  return count;
}

// Runs the manager on the pop-up hub. A fresh set-up for each test means toggles, counts and
// reports do not carry over from one test to the next, though they do between the rounds of a loop
// inside one test.
class AutoTestManagerTest : public popuptest::PopUpHubTest {
 protected:
  // The manager is looked up only after the base set-up has run. If it is null, the assertion
  // leaves SetUp before anything is written through the pointer, and the test body is skipped.
  void SetUp() override {
    InstallAutoTest();
    PopUpHubTest::SetUp();
    manager = core->autoTestManager.Get();
    ASSERT_NE(nullptr, manager);
    // Reports go under the test's temporary folder, where the report test reads both files back.
    manager->reportFolder = temp.path() / "reports";
    manager->reportOut = nullptr;
  }
  void TearDown() override {
    UninstallAutoTest();
    PopUpHubTest::TearDown();
  }
  // A tap on a shown button.
  static bool Tap(engine::GameObject* object) {
    // Calls the button's handlers directly, without a pointer event or a raycast, so a picture
    // lying over the button does not block it. A null object, one without a Button and one hidden
    // by itself or a parent give false, so ASSERT_TRUE(Tap(...)) also proves that the button was
    // showing.
    auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
    if (!button || !object->activeInHierarchy()) return false;
    button->onClick.Invoke();
    return true;
  }
  // An unset reference reads as off, the same as a hidden node.
  static bool On(const engine::Ref<engine::GameObject>& object) {
    return object && object->activeInHierarchy();
  }

  // Log lines are written in log builds only; the switch's button is a log build's too.
  AppSwitch::Scoped logBuild{true};
  // Borrowed from core, not owned by the fixture.
  AutoTestManager* manager = nullptr;
};

TEST_F(AutoTestManagerTest, TheSwitchShowsThePanelWithTheSavedChapterAndStartAndStopSwapTheOptions) {
  ASSERT_TRUE(manager->Obj_OnOffButton && manager->Obj_Canvas && manager->Slider_RepeatCount &&
              manager->Text_ProgressDescription)
      << "the canvas template's nodes";
  EXPECT_TRUE(On(manager->Obj_OnOffButton));
  EXPECT_FALSE(On(manager->Obj_Canvas));
  // The save is written before the switch is tapped, because the panel takes its chapter from the
  // save when it opens; the checks on autoChapter and its label below rest on this.
  core->userSecureDataManager->SetStageDifficulty(GameDefine::StageType::Normal,
                                                  GameDefine::DifficultyType::Normal);
  core->userSecureDataManager->SetChapterLevel(GameDefine::DifficultyType::Normal, 1);
  ASSERT_TRUE(Tap(manager->Obj_OnOffButton.Get()));
  EXPECT_TRUE(manager->TestModeOnOff);
  EXPECT_TRUE(On(manager->Obj_Canvas));
  EXPECT_TRUE(On(manager->Obj_InGameTestUI));
  // The two options are named after the state they belong to, not the button they hold:
  // Obj_StopOption shows while nothing runs and holds Button_Start, Obj_StartOption shows during a
  // run and holds Button_Stop.
  EXPECT_TRUE(On(manager->Obj_StopOption));
  EXPECT_FALSE(On(manager->Obj_StartOption));
  EXPECT_EQ(1, manager->autoChapter);
  EXPECT_EQ("1", manager->Text_InGameChapter->text());
  EXPECT_EQ("0.2", manager->Text_DamageReduced->text());
  // The toggles flip their faces; the step list follows at the next Init.
  ASSERT_TRUE(Tap(manager->Obj_AutoEquipOn->transform()->parent()->gameObject()));
  EXPECT_FALSE(manager->autoEquip);
  EXPECT_TRUE(On(manager->Obj_AutoEquipOff));
  EXPECT_FALSE(On(manager->Obj_AutoEquipOn));

  // A run of kind None has no steps: its first pass ends at once and the run waits for the next.
  manager->SelectedAutoTest = Type::None;
  manager->Slider_RepeatCount->SetValue(3);
  ASSERT_TRUE(Tap(manager->Obj_StopOption->transform()->Find("Button_Start")->gameObject()));
  EXPECT_EQ(1, manager->CurrentTestCount);
  // The text says that pass 1 of 3 is being prepared: the first number is CurrentTestCount, the
  // second the slider's repeat count.
  EXPECT_NE(std::string::npos, manager->Text_ProgressDescription->text().find("1번째/3 테스트 준비"));
  manager->CurrentAutoTest = Type::InGame;  // as a running InGame run shows it
  manager->UpdateView();
  EXPECT_TRUE(On(manager->Obj_StartOption));
  EXPECT_FALSE(On(manager->Obj_InGameTestUI));
  ASSERT_TRUE(Tap(manager->Obj_StartOption->transform()->Find("Button_Stop")->gameObject()));
  // Stopping ends the progress state and brings the settings panel back, undoing the swap checked
  // just above.
  EXPECT_FALSE(manager->CheckAutoTestProgress());
  EXPECT_TRUE(On(manager->Obj_InGameTestUI));
  // Off hides the panel.
  ASSERT_TRUE(Tap(manager->Obj_OnOffButton.Get()));
  EXPECT_FALSE(manager->TestModeOnOff);
  EXPECT_FALSE(On(manager->Obj_Canvas));
}

TEST_F(AutoTestManagerTest, SlidersBelowTheirFloorReadTheFloorAndTheDamageCutIsWholeAfterChapterOne) {
  manager->OnOnOffButtonClicked();
  engine::Slider* repeat = manager->Slider_RepeatCount.Get();
  engine::Slider* chapter = manager->Slider_InGameChapter.Get();
  engine::Slider* difficulty = manager->Slider_InGameDifficulty.Get();
  ASSERT_TRUE(repeat && chapter && difficulty && manager->Slider_DamageReduced);
  // A template may give a slider a wider range than the rule allows.
  for (engine::Slider* slider : {repeat, chapter, difficulty}) slider->minValue = -5;
  // The value is read through a function so that it is fetched after the slider has moved; a plain
  // number in the table would hold what the manager had when the table was built.
  struct Case {
    const char* name;
    engine::Slider* slider;
    float value;
    std::function<int32_t()> read;
    int32_t expected;
  } cases[] = {
      {"repeat 0", repeat, 0, [&] { return manager->TotalRepeatCount; }, 1},
      {"repeat 3.4", repeat, 3.4f, [&] { return manager->TotalRepeatCount; }, 3},
      {"chapter -2", chapter, -2, [&] { return manager->autoChapter; }, 1},
      {"difficulty -1", difficulty, -1, [&] { return static_cast<int32_t>(manager->autoDifficulty); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.slider->SetValue(c.value);
    EXPECT_EQ(c.expected, c.read());
    // The correction must reach the slider as well as the manager's field: 3.4 reads 3 in both,
    // and a repeat of 0 reads 1 in both. Otherwise the handle would show a value the run does not
    // use.
    EXPECT_FLOAT_EQ(static_cast<float>(c.expected), c.slider->value());
  }
  // The labels carry the corrected values of the last moves: chapter went to -2 and reads 1,
  // repeat went to 0 and then 3.4 and reads 3.
  EXPECT_EQ("1", manager->Text_InGameChapter->text());
  EXPECT_EQ("3", manager->Text_RepeatCount->text());

  // The same move to 0.5 stays 0.5 in chapter 1 but becomes 1.0 in chapter 2. The label keeps one
  // decimal even for whole values, hence "1.0" and "0.0".
  struct DamageCase {
    int32_t chapter;
    float moved, reduced;
    const char* label;
  } damage[] = {{1, 0.5f, 0.5f, "0.5"}, {2, 0.5f, 1.0f, "1.0"}, {1, 0.0f, 0.0f, "0.0"}};
  for (const DamageCase& c : damage) {
    SCOPED_TRACE(c.chapter);
    // Set directly rather than through the chapter slider, so the damage slider's own handler is
    // the one that has to look at the chapter.
    manager->autoChapter = c.chapter;
    // Moved away first, so the move to the value is a change the slider reports.
    manager->Slider_DamageReduced->SetValueWithoutNotify(c.moved + 0.25f);
    manager->Slider_DamageReduced->SetValue(c.moved);
    EXPECT_FLOAT_EQ(c.reduced, manager->damageReduced);
    EXPECT_EQ(c.label, manager->Text_DamageReduced->text());
  }
}

TEST_F(AutoTestManagerTest, ThePassesStepsFollowTheTogglesInOrder) {
  // The chapter play comes first and stays even with both toggles off; equipping, when on, comes
  // before extracting. The descriptions read chapter play, auto equip and auto dismantle/sell.
  struct Case {
    bool equip, extract;
    std::vector<std::string> keys, descriptions;
  } cases[] = {
      {true, true, {"ChapterPlay", "AutoEquip", "Extract"}, {"챕터 플레이", "자동장착", "자동분해/판매"}},
      {false, true, {"ChapterPlay", "Extract"}, {"챕터 플레이", "자동분해/판매"}},
      {false, false, {"ChapterPlay"}, {"챕터 플레이"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.size());
    // The toggles are written before Init, which the step list follows, and the kind is set after
    // it, right before SetActionTestList picks the steps by kind.
    manager->autoEquip = c.equip;
    manager->autoExtract = c.extract;
    manager->Init();
    manager->CurrentAutoTest = Type::InGame;
    manager->SetActionTestList();
    std::vector<std::string> keys, descriptions;
    for (const auto& step : manager->CurrentTestList) {
      keys.push_back(step.key);
      descriptions.push_back(step.description);
      EXPECT_TRUE(step.action);
    }
    EXPECT_EQ(c.keys, keys);
    EXPECT_EQ(c.descriptions, descriptions);
  }
  // A kind other than InGame has none; an unknown step is an empty entry.
  manager->CurrentAutoTest = Type::None;
  manager->SetActionTestList();
  EXPECT_TRUE(manager->CurrentTestList.empty());
  const AutoTestManager::AutoAction unknown =
      manager->GetInGameTestAction(static_cast<AutoTestManager::InGameTestList>(7));
  EXPECT_TRUE(unknown.key.empty() && unknown.description.empty() && !unknown.action);
}

TEST_F(AutoTestManagerTest, ARunWithoutStepsCountsEmptyPassesEveryTwoSecondsThenEndsAndStops) {
  manager->OnOnOffButtonClicked();
  manager->SelectedAutoTest = Type::None;
  manager->Slider_RepeatCount->SetValue(3);
  // The capture opens before the start, so the counts below cover the whole run.
  engine::LogCapture log;
  manager->StartAutoTest();
  EXPECT_EQ(1, manager->CurrentTestCount);
  // Pass 1 begins at the start, pass 2 two seconds later and pass 3 two seconds after that. The
  // checks at 1.9, 2.1 and 4.2 seconds sit just before or after those moments; the count goes from
  // 2 to 0 because the third pass begins and ends within the last stretch.
  Run(1.9);
  EXPECT_EQ(1, manager->CurrentTestCount);
  Run(0.2);
  EXPECT_EQ(2, manager->CurrentTestCount);
  Run(2.1);
  // The third pass ended the run: Init cleared the count.
  EXPECT_EQ(0, manager->CurrentTestCount);
  // The two lines report the end and then the stop of the run after 3 passes. A run without steps
  // makes no record, so there is neither a result line nor a report.
  EXPECT_EQ(1u, CountLines(log, "오토테스트 / 끝 3번 3 테스트"));
  EXPECT_EQ(1u, CountLines(log, "오토테스트 / 중지 3번 테스트"));
  EXPECT_FALSE(log.Contains("오토테스트 / 결과"));
  EXPECT_TRUE(manager->Reports().empty());
  // Five more seconds would cover two further waits; the stop line still stands alone, so no wait
  // outlived the run.
  Run(5);
  EXPECT_EQ(1u, CountLines(log, "오토테스트 / 중지 3번 테스트"));
}

TEST_F(AutoTestManagerTest, StopOrTheSwitchGoingOffDuringTheWaitStartsNoFurtherPass) {
  // The two ways out leave different counts: the stop button clears it to 0, while the switch
  // leaves it at the pass it interrupted, 1.
  struct Case {
    const char* name;
    bool bySwitch;
    int32_t countAfter;
  } cases[] = {{"stop", false, 0}, {"switch off", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler toggles, so it is called only when the mode is off. The first round turns it on,
    // and the stop button leaves it on for the second.
    if (!manager->TestModeOnOff) manager->OnOnOffButtonClicked();
    manager->SelectedAutoTest = Type::None;
    manager->Slider_RepeatCount->SetValue(3);
    manager->StartAutoTest();
    // One second is inside the two-second wait after the empty first pass, so the stop lands while
    // the next pass is pending.
    Run(1);
    engine::LogCapture log;
    if (c.bySwitch)
      manager->OnOnOffButtonClicked();
    else
      manager->OnStopButtonClicked();
    // Counted after the stop, since stopping may itself write lines. The six seconds that follow
    // are longer than the rest of the run would have taken, so a wait still alive would show up as
    // a new line or a higher count.
    const size_t lines = log.Lines().size();
    Run(6);
    EXPECT_EQ(c.countAfter, manager->CurrentTestCount);
    EXPECT_EQ(lines, log.Lines().size()) << "no line after the stop";
    EXPECT_FALSE(log.Contains("오토테스트 / 끝"));
  }
}

TEST_F(AutoTestManagerTest, TheReportCarriesThePassTheFedResultAndUnlabelledStatusPastTheThird) {
  manager->OnOnOffButtonClicked();
  // The state of a running pass is set by hand, with no StartAutoTest, so the record holds exactly
  // the values given here.
  manager->CurrentAutoTest = Type::InGame;
  manager->TotalRepeatCount = 1;
  AutoTestManager::AutoTestLog_InGame record;
  record.level = 4;
  record.chapter = 1;
  record.stage = 3;
  record.StartTime = base::DateTime(2026, 3, 9, 10, 0, 0);
  // In the text report the first three values are labelled attack, defence and health. The fourth
  // has no label and must still be printed, with its name left blank.
  record.finalStatus = std::vector<int32_t>{120, 35, 900, 7};
  manager->SetTestLogData(record);
  // The stage flow's feeders, through the link it reads.
  StageAutoTestLink* flow = StageAutoTestLink::Instance();
  ASSERT_NE(nullptr, flow);
  EXPECT_TRUE(flow->CheckInGameAutoProgress());
  auto result = std::make_shared<Data_InGameResult>();
  result->AddObtainedEquipments(2, 1);
  result->totalItemTemp["Item_ETC_Gold"] = 40;
  const base::DateTime start(2026, 3, 9, 10, 0, 0);
  result->AddPlayedTime(1, 1, start, start + base::TimeSpan::FromSeconds(75), 1);
  flow->SetTestLogData_GameResult(true);
  flow->SetTestLogData_GameResultData(result);
  // The record holds the running result's own dictionary.
  result->AddObtainedEquipments(3, 2);
  // Grade 3 was added after the result had been fed, yet the record counts two grades; a copy
  // taken at feeding time would hold one.
  EXPECT_EQ(2u, manager->InGameLog()->obtainedEquips->size());
  engine::LogCapture log;
  manager->EndAutoTest();
  ASSERT_EQ(1u, manager->Reports().size());
  // The text gives the start as a date only and 75 seconds as 01:15. It lists equipment by grade
  // but not the 40 gold, which appears in the JSON alone. Grade names come from I2Format, so the
  // expectation follows the language in use.
  const std::string expected = std::string("오토테스트 / 결과  1번째\n") +
                               "시작시간 : 2026/03/09\n"
                               "레벨 : 4\n"
                               "챕터 : 1\n"
                               "승/패 : Win\n"
                               "플레이시간 : 01:15\n"
                               "획득장비수량 : \n"
                               "    " +
                               GameUtils::I2Format("Name_Grade2") +
                               " : 1\n"
                               "    " +
                               GameUtils::I2Format("Name_Grade3") +
                               " : 2\n"
                               "종료시 스테이터스 : \n"
                               "    공격력 : 120\n"
                               "    방어력 : 35\n"
                               "    체력 : 900\n"
                               "     : 7\n"
                               "변경된 스테이터스 : \n";
  EXPECT_EQ(expected, manager->Reports()[0].text);
  EXPECT_TRUE(log.Contains("오토테스트 / 결과  1번째"));
  // The files carry the same pass.
  std::ifstream text(manager->reportFolder / AutoTestManager::ReportTextFile);
  std::stringstream read;
  read << text.rdbuf();
  // The file names the pass's stage above its report.
  EXPECT_EQ("== pass 1: Chapter1_Stage3 ==\n" + expected + "\n", read.str());
  std::ifstream jsonFile(manager->reportFolder / AutoTestManager::ReportJsonFile);
  // Parsing with exceptions off turns bad or absent JSON into a discarded value, which fails the
  // is_object check instead of throwing out of the test.
  const nlohmann::json json = nlohmann::json::parse(jsonFile, nullptr, false);
  ASSERT_TRUE(json.is_object());
  ASSERT_EQ(1u, json["passes"].size());
  EXPECT_EQ("Win", json["passes"][0]["stageResult"]);
  // Grades are numbers in the result but string keys in the JSON, "2" for grade 2.
  EXPECT_EQ(1, json["passes"][0]["obtainedEquips"]["2"]);
  EXPECT_EQ("Chapter1_Stage3", json["passes"][0]["stageKey"]);
  EXPECT_EQ(2, json["passes"][0]["rewards"]["equipment"]["3"]);
  EXPECT_EQ(40, json["passes"][0]["rewards"]["items"]["Item_ETC_Gold"]);
  EXPECT_EQ((std::vector<int32_t>{120, 35, 900, 7}),
            json["passes"][0]["finalStatus"].get<std::vector<int32_t>>());
  // Status changes that were never recorded are written as null, while the text report keeps their
  // heading with nothing under it.
  EXPECT_TRUE(json["passes"][0]["changedStatus"].is_null());
  // Without a record the feeders do nothing and no report is written.
  manager->AutoTestLogs.clear();
  manager->CurrentAutoTest = Type::InGame;
  flow->SetTestLogData_GameResult(false);
  manager->EndAutoTest();
  // The one report left is from the pass above. The size is unsigned, so an empty list would wrap
  // to a huge number and fail too.
  EXPECT_EQ(0u, manager->Reports().size() - 1);
}

// A pass the caller gives up on goes into the report under its own stage: without a result fed it
// is a Try with no time or rewards (not the pass before's Win); with one fed, that result stays.
TEST_F(AutoTestManagerTest, APassGivenUpOnIsReportedUnderItsStageOnce) {
  for (const bool fed : {false, true}) {
    SCOPED_TRACE(fed ? "result fed" : "no result");
    if (!manager->TestModeOnOff) manager->OnOnOffButtonClicked();
    // With both toggles off the chapter play is the only step, so the pass is over once the flow
    // continues the test.
    manager->autoEquip = false;
    manager->autoExtract = false;
    manager->Slider_RepeatCount->SetValue(3);
    manager->stagesFromPlace = 2;
    manager->StartAutoTest();
    StageAutoTestLink* flow = StageAutoTestLink::Instance();
    ASSERT_NE(nullptr, flow);
    // The first pass is a Win with 30 seconds and 40 gold, so anything carried over into the
    // second pass's record would be visible.
    auto result = std::make_shared<Data_InGameResult>();
    result->totalItemTemp["Item_ETC_Gold"] = 40;
    const base::DateTime start(2026, 3, 9, 10, 0, 0);
    result->AddPlayedTime(1, 1, start, start + base::TimeSpan::FromSeconds(30), 1);
    flow->SetTestLogData_GameResult(true);
    flow->SetTestLogData_GameResultData(result);
    flow->TryContinueAutoTest();
    // This holds in the second round as well, although the first one ended with two reports: a new
    // run does not keep the reports of the last.
    ASSERT_EQ(1u, manager->Reports().size());
    // Between passes there is nothing to give up on.
    manager->ReportUnfinishedPass();
    ASSERT_EQ(1u, manager->Reports().size());
    // Just past the two-second wait, so the second pass is under way with its own record.
    Run(2.1);
    // The stage the second pass plays, as its chapter play set it.
    ASSERT_NE(nullptr, manager->InGameLog());
    const int32_t playing = manager->InGameLog()->stage;
    // Lose differs from the first pass's Win, so a kept result can be told apart from a leftover
    // one.
    if (fed) flow->SetTestLogData_GameResult(false);
    manager->ReportUnfinishedPass();
    // The second call must add nothing: the pass is already reported, and the count stays at 2.
    manager->ReportUnfinishedPass();
    ASSERT_EQ(2u, manager->Reports().size());
    const AutoTestManager::PassReport& report = manager->Reports()[1];
    EXPECT_EQ(2, report.pass);
    EXPECT_EQ(playing, report.record.stage);
    EXPECT_EQ(fed ? AutoTestManager::TryType::Lose : AutoTestManager::TryType::Try,
              report.record.stageResult);
    if (!fed) {
      EXPECT_EQ(0, report.record.playedTime);
      EXPECT_TRUE(report.record.obtainedItems.empty());
    }
    const nlohmann::json json = nlohmann::json::parse(manager->ReportJson(), nullptr, false);
    ASSERT_EQ(2u, json["passes"].size());
    EXPECT_EQ(StageDataSet::StageKey(1, playing), json["passes"][1]["stageKey"]);
    EXPECT_EQ(fed ? "Lose" : "Try", json["passes"][1]["stageResult"]);
    // Ends the run so that the next round starts from a stopped manager.
    manager->OnStopButtonClicked();
  }
}

TEST_F(AutoTestManagerTest, InTestModeTheControlledHeroIsSparedTheCutOfEachHit) {
  testing::StatusCatalogue catalogue;
  catalogue.AddGameStats();
  testing::ActorLinksScope links;
  // The manager's switch is the actors' test-mode link.
  ASSERT_NE(nullptr, ActorLinks::autoTest);
  auto* hero = engine::GameObject::Create("Hero")->AddComponent<AIActor>();
  auto* other = engine::GameObject::Create("Other")->AddComponent<AIActor>();
  for (AIActor* actor : {hero, other}) actor->maxHp = actor->hp = 500;
  // This makes hero the controlled actor; other stays an ordinary one and takes hits in full even
  // in test mode.
  links.stage.player = hero;
  // With the default cut of 0.2, a hit of 100 costs the controlled hero 100 x (1 - 0.2) = 80,
  // leaving 420 of 500. Without the test mode, or for another actor, all 100 are lost and 400
  // remain.
  struct Case {
    const char* name;
    bool testMode;
    AIActor* target;
    float hpAfter;
  } cases[] = {{"hero, test mode", true, hero, 420},
               {"other, test mode", true, other, 400},
               {"hero, no test mode", false, hero, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager->TestModeOnOff = c.testMode;
    // The hero is hit in two of the cases, so its health is restored before each hit.
    c.target->hp = 500;
    c.target->BeHit(GameDefine::HitType::Range, 100);
    EXPECT_FLOAT_EQ(c.hpAfter, c.target->hp);
    // The damage number shows the whole hit.
    EXPECT_EQ("100", links.presentation.hitTexts.back().second->text);
  }
}

TEST_F(AutoTestManagerTest, ThePanelIsDrawnInsideTheCanvas) {
  // Must come before the window opens, as SDL picks its video driver then. The final 0 keeps a
  // driver already set in the environment, so the test can also be watched on a real display.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  manager->OnOnOffButtonClicked();
  // Each turn handles input, advances the engine and then draws, so the last frame shows the state
  // after the last step.
  for (int i = 0; i < 10; ++i) {
    window->PumpEvents(host.engine());
    host.Step(0.01);
    window->DrawFrame();
  }
  const std::filesystem::path file = temp.path() / "auto-test-panel.png";
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
  // Copies the picture out of the temporary folder only when the variable names a target,
  // replacing a file already there.
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  for (const engine::GameObject* node :
       {manager->Obj_Canvas.Get(), manager->Slider_DamageReduced->gameObject(),
        manager->Obj_OnOffButton.Get()}) {
    // The rectangle is absent when the path finds no usable node, so it is asserted before being
    // read. Only the left and right edges are compared with the window, whose width is taken in
    // pixels.
    const auto rect = engine::UiDriver::ScreenRect(PathOf(node));
    ASSERT_TRUE(rect) << node->name();
    EXPECT_TRUE(engine::UiDriver::IsShown(PathOf(node))) << node->name();
    EXPECT_GE(rect->x, 0) << node->name();
    EXPECT_LE(rect->x + rect->width, static_cast<float>(window->pixelWidth())) << node->name();
  }
}

}  // namespace
}  // namespace halvane
