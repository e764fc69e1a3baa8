// The HUD top bar's boxes: the play-limit timer, the wave count-down, the floor markers, the
// currency texts and the room-exit arrows.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/GameUtilsTime.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "presentation/StageEffectsInstall.h"
#include "support/TestSupport.h"
#include "ui/ContentComponentTypes.h"
#include "ui/ingame/OutGame.h"
#include "ui/ingame/UI_Top.h"
#include "ui/ingame/UI_Top_StageInfo.h"
#include "ui/rewards/instant/UI_PopUp_Instance_Ads_Reward.h"
#include "world/stage/data/StageDataSet.h"

namespace halvane {
namespace {

// Without a parent the text becomes a root object of its own.
engine::TextMeshText* MakeText(const char* name, engine::GameObject* parent = nullptr) {
  engine::GameObject* o = engine::GameObject::Create(name, parent);
  o->AddComponent<engine::RectTransform>();
  return o->AddComponent<engine::TextMeshText>();
}

// A normal stage with the given play limits in seconds. The clear condition decides which entry of
// the list is used: the first for Normal, the second for Boss.
std::shared_ptr<StageDataSet> Stage(
    std::vector<int32_t> limits,
    GameDefine::StageClearCondition clear = GameDefine::StageClearCondition::Normal) {
  auto stage = std::make_shared<StageDataSet>();
  stage->stageType = GameDefine::StageType::Normal;
  stage->stageClearType = clear;
  stage->playLimitTime = std::make_shared<std::vector<int32_t>>(std::move(limits));
  return stage;
}

// Plain pointers to objects that the engine holds, so they are good only while the test's host
// lives; each test makes its host first.
struct TimerBox {
  UI_Top_StageInfo* info;
  engine::TextMeshText* text;
  engine::Slider* slider;
};

// Builds by hand just the timer's part of the box: the group, its text and its slider. Members
// that aren't set here stay empty, so the tests using it also show that the timer runs without
// them.
TimerBox MakeTimerBox() {
  engine::GameObject* root = engine::GameObject::Create("UI_Top_StageInfo");
  root->AddComponent<engine::RectTransform>();
  auto* info = root->AddComponent<UI_Top_StageInfo>();
  engine::GameObject* group = engine::GameObject::Create("Obj_StageTimer", root);
  group->AddComponent<engine::RectTransform>();
  info->Obj_StageTimer = group;
  info->Text_StageTimer = MakeText("Text_StageTimer", group);
  engine::GameObject* bar = engine::GameObject::Create("Slider_StageTimer", group);
  bar->AddComponent<engine::RectTransform>();
  info->Slider_StageTimer = bar->AddComponent<engine::Slider>();
  return {info, info->Text_StageTimer.Get(), info->Slider_StageTimer.Get()};
}

TEST(UI_Top_StageInfoTest, TheTimerTextTurnsRedAndLargerFromTenSeconds) {
  engine::TestHost host;
  TimerBox box = MakeTimerBox();
  const struct {
    int32_t seconds;
    std::string text;
    float size;
  } cases[] = {
      {600, "10:00", 16},
      {60, "01:00", 16},
      {59, "00:59", 16},
      {11, "00:11", 16},
      {10, "<color=#FF0E0E>00:10</color>", 18},
      {0, "<color=#FF0E0E>00:00</color>", 18},
  };
  for (const auto& c : cases) {
    box.info->SetTimerText(c.seconds);
    // The colour is a tag inside the text, so one comparison covers both the digits and the
    // colour.
    EXPECT_EQ(box.text->text(), c.text) << c.seconds;
    EXPECT_EQ(box.text->fontSize(), c.size) << c.seconds;
  }
}

TEST(UI_Top_StageInfoTest, ASixtySecondLimitCountsDownOnGameTimeAndPausedResumesOnTheSameBar) {
  engine::TestHost host;
  TimerBox box = MakeTimerBox();
  // The clear condition is Normal, so the timer takes 60, the first entry, and the 90 has no part
  // in this test.
  box.info->SetStageInfo(Stage({60, 90}));
  ASSERT_TRUE(box.info->HasStageTimer);
  EXPECT_EQ(box.text->text(), "01:00");
  EXPECT_FLOAT_EQ(box.slider->value(), 1);
  host.RunFor(0.1, 0.05);
  // About 59.9 s are left and the fraction is dropped, so the text falls to 00:59 soon after the
  // start and not a full second later.
  EXPECT_EQ(box.text->text(), "00:59");
  host.RunFor(17.95, 0.05);  // 18.05 s in: 41.95 s left, shown as the whole seconds of the tick
  EXPECT_EQ(box.text->text(), "00:42");
  // Paused at 00:42, nothing runs; the resume starts from the seconds shown, on the 60 s bar.
  box.info->TryPauseTimer(true);
  // Thirty seconds of pause would bring the text down to about 00:12 if the timer went on running.
  host.RunFor(30, 0.05);
  EXPECT_EQ(box.text->text(), "00:42");
  box.info->TryPauseTimer(false);
  // The resume has 42 s left but must keep the maximum of 60. With 42 as the new maximum the bar
  // would jump back to full instead of standing at 42 / 60 = 0.7.
  EXPECT_FLOAT_EQ(box.info->maxSecond, 60);
  EXPECT_NEAR(box.slider->value(), 42.0f / 60.0f, 1e-4);
  // Counted from the resume: 42 less about 33 gives 9, which is under the limit of ten, so the
  // colour and the size change too.
  host.RunFor(33.05, 0.05);
  EXPECT_EQ(box.text->text(), "<color=#FF0E0E>00:09</color>");
  EXPECT_EQ(box.text->fontSize(), 18);
  // The end: 00:00 in the last 0.9 s, and the count-down is over with the tick 0.1 s before 42 s.
  host.RunFor(8.8, 0.05);
  // 33.05 + 8.8 = 41.85 s since the resume, so the text already reads zero while the timer is
  // still alive. The next step brings it to 41.9 s, where it ends.
  EXPECT_EQ(box.text->text(), "<color=#FF0E0E>00:00</color>");
  EXPECT_FALSE(box.info->StageTimer.IsDisposed());
  host.RunFor(0.05, 0.05);
  EXPECT_TRUE(box.info->StageTimer.IsDisposed());
}

TEST(UI_Top_StageInfoTest, TheClearConditionPicksTheLimitAndAShortListStartsNoTimer) {
  engine::TestHost host;
  TimerBox box = MakeTimerBox();
  box.info->SetStageInfo(Stage({60, 90}, GameDefine::StageClearCondition::Boss));
  // Boss takes the second entry: 90 s is 1 minute 30.
  EXPECT_EQ(box.text->text(), "01:30");
  // The list has no second entry for Boss. The timer of the call before must also be gone, since
  // HasStageTimer was left on by it.
  box.info->SetStageInfo(Stage({60}, GameDefine::StageClearCondition::Boss));
  EXPECT_FALSE(box.info->HasStageTimer);
  box.info->TryPauseTimer(false);  // no timer: a resume asks for nothing
  EXPECT_FALSE(box.info->HasStageTimer);
  // With an empty list even Normal, which uses the first entry, has no limit to count.
  box.info->SetStageInfo(Stage({}));
  EXPECT_FALSE(box.info->HasStageTimer);
}

TEST(UI_Top_StageWaveInfoTest, ANewCountDownReplacesTheRunningOneAndTheSecondsHideAtItsEnd) {
  engine::TestHost host;
  engine::GameObject* root = engine::GameObject::Create("UI_Top_StageWaveInfo");
  root->AddComponent<engine::RectTransform>();
  auto* waves = root->AddComponent<UI_Top_StageWaveInfo>();
  waves->Text_WaveSpawnSec = MakeText("Text_WaveSpawnSec", root);
  waves->Text_WaveTooltip = MakeText("Text_WaveTooltip", root);
  // The object is switched on and off as a whole, so the test looks at its active flag and not at
  // the text.
  engine::GameObject* seconds = waves->Text_WaveSpawnSec->gameObject();

  waves->StartCountDown(15);
  EXPECT_TRUE(seconds->activeSelf());
  EXPECT_FALSE(waves->Text_WaveTooltip->gameObject()->activeSelf());
  host.RunFor(5.5, 0.05);
  // A second count-down of 15 at 5.5 s: the first one's end (at 15 s) must not hide it.
  waves->StartCountDown(15);
  host.RunFor(12, 0.05);  // 17.5 s in
  EXPECT_TRUE(seconds->activeSelf());
  host.RunFor(4, 0.05);  // 21.5 s in: past the second one's 15 s
  EXPECT_FALSE(seconds->activeSelf());
  // Besides hiding the text, the end must release the timer itself.
  EXPECT_TRUE(waves->countDownTimer.IsDisposed());
}

TEST(UI_Top_GameInfoTest, AFloorOutsideTheMarkerRowChangesNoMarker) {
  engine::TestHost host;
  engine::GameObject* root = engine::GameObject::Create("UI_Top_GameInfo");
  auto* info = root->AddComponent<UI_Top_GameInfo>();
  std::vector<engine::GameObject*> marks;
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* cell = engine::GameObject::Create("Marker", root);
    auto* marker = cell->AddComponent<Item_TopFloorInfo>();
    marker->Obj_OnOff = engine::GameObject::Create("Obj_OnOff", cell);
    marker->Obj_BattleFloor = engine::GameObject::Create("Obj_BattleFloor", cell);
    // The marks start switched off, so a mark found on later was switched on by SetCurrentFloor.
    marker->Obj_OnOff->SetActive(false);
    marker->Obj_BattleFloor->SetActive(false);
    // The last of the four markers is the goal and not a floor, which leaves floors 1 to 3.
    marker->CheckLast = i == 3;
    marks.push_back(marker->Obj_OnOff.Get());
    info->Obj_FloorOpen.emplace_back(marker);
  }
  // Floors count from 1 and the markers from 0: floor 2 lights markers 0 and 1 and leaves marker 2
  // dark.
  info->SetCurrentFloor(2);
  EXPECT_EQ(info->CurrentFloor, 2);
  EXPECT_TRUE(marks[0]->activeSelf());
  EXPECT_TRUE(marks[1]->activeSelf());
  EXPECT_FALSE(marks[2]->activeSelf());
  // Both sides of the range: 0 and -1 lie below the first floor, 4 would fall on the goal's
  // marker, and 99 is past the row. Each is refused as a whole, so CurrentFloor stays 2 as well.
  for (int32_t floor : {0, -1, 4, 99}) {
    info->SetCurrentFloor(floor);
    EXPECT_EQ(info->CurrentFloor, 2) << floor;
    EXPECT_TRUE(marks[1]->activeSelf()) << floor;
    EXPECT_FALSE(marks[2]->activeSelf()) << floor;
  }
  // Written straight into the field, because SetCurrentFloor would refuse it; this is how the
  // progress call gets a floor with no marker behind it.
  info->CurrentFloor = 9;
  info->SetCurrentProgress(0.5f);  // logs, changes nothing, does not crash
}

TEST(UI_StageMoveIndicatorTest, NoArrowEverShows) {
  engine::TestHost host;
  engine::GameObject* root = engine::GameObject::Create("ui_StageMoveIndicator");
  auto* arrows = root->AddComponent<UI_StageMoveIndicator>();
  std::vector<engine::GameObject*> all;
  // Pointers to the six members, so that one loop can both fill them and collect the arrows.
  for (auto* member : {&arrows->normal_Right, &arrows->middleBoss_Right, &arrows->mainBoss_Right,
                       &arrows->normal_Up, &arrows->middleBoss_Up, &arrows->mainBoss_Up}) {
    engine::GameObject* arrow = engine::GameObject::Create("Arrow", root);
    *member = arrow;
    all.push_back(arrow);
  }
  // The test doesn't switch the arrows off itself; a frame runs first so that the component gets
  // its start before the calls.
  host.Step();
  for (int32_t clear = 0; clear < 8; ++clear)
    for (int32_t direction : {0, 2, 4, 8}) {
      arrows->SetView(static_cast<GameDefine::StageClearCondition>(clear), direction);
      arrows->Hide();
      for (engine::GameObject* arrow : all) EXPECT_FALSE(arrow->activeSelf()) << clear << " " << direction;
    }
}

// ---- duration icons ----

struct DurationBox {
  UI_Top_DurationItems* box;
  std::vector<engine::GameObject*> cells;
};

// Each cell gets an icon with its remaining-time overlay and starts hidden, so a visible cell is
// one that the box has shown. The number of cells is the caller's choice and may be above what the
// box will show.
DurationBox MakeDurationBox(int cells) {
  engine::GameObject* root = engine::GameObject::Create("UI_Top_DurationItems");
  auto* box = root->AddComponent<UI_Top_DurationItems>();
  DurationBox made{box, {}};
  for (int i = 0; i < cells; ++i) {
    engine::GameObject* cell = engine::GameObject::Create("Item_DurationIcon", root);
    auto* icon = cell->AddComponent<Item_DurationIcon>();
    engine::GameObject* overlay = engine::GameObject::Create("Image_RemainTime", cell);
    overlay->AddComponent<engine::RectTransform>();
    icon->Image_RemainTime = overlay->AddComponent<engine::Image>();
    cell->SetActive(false);
    box->iconList.emplace_back(icon);
    made.cells.push_back(cell);
  }
  return made;
}

// The end is a point on the game clock, now plus the given seconds, so a negative value makes a
// buff that is already over. The total is separate because the overlay shows the time left as a
// share of it.
std::shared_ptr<Data_DurationItem> Buff(const std::string& icon, float seconds, float total = 60) {
  auto item = std::make_shared<Data_DurationItem>();
  item->iconKey = icon;
  item->duration = total;
  item->endTime = GameUtils::GetGameTime().AddSeconds(seconds);
  return item;
}

TEST(UI_Top_DurationItemsTest, ThirteenBuffsShowTheFirstTwelveAndTheThirteenthOnceOneGoes) {
  engine::TestHost host;
  // One cell more than there are buffs, so the stop at twelve comes from the box's own limit and
  // not from a lack of cells.
  DurationBox made = MakeDurationBox(14);
  std::vector<std::shared_ptr<Data_DurationItem>> items;
  for (int i = 0; i < 13; ++i) items.push_back(Buff("Buff_" + std::to_string(i), 30));
  made.box->SetView(items);
  ASSERT_EQ(made.box->currentBuffIndex(), 12);
  EXPECT_TRUE(made.box->CheckIsMax());
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(made.box->durationItems[static_cast<size_t>(i)], items[static_cast<size_t>(i)]);
  EXPECT_FALSE(made.cells[12]->activeSelf());
  // Taking out the fourth leaves twelve. The last of them is the buff that had no cell before, and
  // it must now fill the last place.
  items.erase(items.begin() + 3);
  made.box->SetView(items);
  ASSERT_EQ(made.box->currentBuffIndex(), 12);
  EXPECT_EQ(made.box->durationItems.back(), items.back());
  EXPECT_TRUE(made.cells[11]->activeSelf());
}

TEST(UI_Top_DurationItemsTest, ABuffAlreadyEndedShowsNothingAndARunningOneGoesWhenItEnds) {
  engine::TestHost host;
  DurationBox made = MakeDurationBox(12);
  auto ended = Buff("Ended", -1);
  auto running = Buff("Running", 2, 4);
  made.box->SetView({ended, running});
  // The ended buff is skipped and not given a hidden cell, so the running one takes the first
  // place.
  ASSERT_EQ(made.box->currentBuffIndex(), 1);
  EXPECT_EQ(made.box->durationItems[0], running);
  EXPECT_TRUE(made.cells[0]->activeSelf());
  EXPECT_FALSE(made.cells[1]->activeSelf());
  // Half way through its 4 s (2 s left of 4), the overlay shows the half gone.
  host.Step(0.05);
  // After the 0.05 s step 1.95 s of 4 are left, so the share gone is about 0.51; the tolerance of
  // 0.02 covers that step.
  EXPECT_NEAR(made.box->currentIconList[0]->Image_RemainTime->fillAmount(), 0.5f, 0.02f);
  // Now 2.15 s in, past the 2 s the buff had, and no new SetView is needed for it to go.
  host.RunFor(2.1, 0.05);
  EXPECT_EQ(made.box->currentBuffIndex(), 0);
  EXPECT_FALSE(made.cells[0]->activeSelf());
}

TEST(UI_Top_DurationItemsTest, ARestartAfterAPauseKeepsTheTimeLeftAtThePause) {
  engine::TestHost host;
  DurationBox made = MakeDurationBox(12);
  made.box->SetView({Buff("Shield", 20, 30)});
  Item_DurationIcon* cell = made.box->currentIconList[0].Get();
  // The first value of the pair is the time left; it is read before the pause because the end time
  // itself becomes useless during it.
  const float atPause = cell->GetTotalDuration().first;
  // The pause stops game time; the clock the end times are read against runs on.
  host.engine().SetTimeScale(0);
  // The pause is longer than the 20 s left, so the old end time has passed by the time the game
  // goes on.
  host.RunFor(30, 0.5);
  host.engine().SetTimeScale(1);
  // The restart makes a new end time from the present clock and the seconds saved, which gives the
  // buff its full remainder again.
  cell->SetTotalDuration(GameUtils::GetGameTime().AddSeconds(atPause));
  EXPECT_NEAR(cell->GetTotalDuration().first, atPause, 1e-3);
  EXPECT_EQ(made.box->currentBuffIndex(), 1);
  // 19 of the 20 s are used up here, and the next run goes to 20.5 s, so the two checks enclose
  // the end.
  host.RunFor(19, 0.5);
  EXPECT_EQ(made.box->currentBuffIndex(), 1);
  host.RunFor(1.5, 0.5);
  EXPECT_EQ(made.box->currentBuffIndex(), 0);
}

// ---- currencies ----

TEST(UI_Top_CurrencyTest, AnAmountChangingEveryFrameIsWrittenOnceFiveFramesAfterItSettles) {
  engine::TestHost host;
  engine::GameObject* owner = engine::GameObject::Create("UI_Top_Currency");
  double gold = 100;
  std::vector<std::pair<int, double>> written;
  int frame = 0;
  // The first function is read every frame and the second runs once the value has stood still. The
  // subscription is tied to the owner object. The frame variable is captured by reference, so the
  // log holds the frame on which the write came.
  UI_Top_Currency::WatchSettled([&gold] { return gold; },
                                [&](double value) { written.emplace_back(frame, value); })
      .AddTo(owner);
  host.Step();  // the first reading
  // The amount changes before every step, so the wait starts over each time and nothing may be
  // written in these 60 frames.
  for (frame = 1; frame <= 60; ++frame) {
    gold += 7;
    host.Step();
  }
  EXPECT_TRUE(written.empty());
  // Goes on from frame 61, where the loop above stopped, with the amount left alone. Ten quiet
  // frames are enough to catch a second write too.
  for (; frame <= 70; ++frame) host.Step();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].first, 65);  // the last change came on frame 60
  // The final amount, 100 + 420 = 520, and not one of those passed on the way.
  EXPECT_EQ(written[0].second, 100 + 7 * 60);
}

// ---- the HUD template's top bar ----

class TopBarTemplateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The component types must be known before the folder is loaded, because the templates are
    // built from them. Templates left by another suite are dropped first, so these tests see this
    // folder's alone.
    RegisterContentComponentTypes();
    engine::DataTemplates::UnloadAll();
    ASSERT_TRUE(
        engine::DataTemplates::LoadFolder((testsupport::SourceDir() / "content/templates/ui").string()));
  }
  static void TearDownTestSuite() { engine::DataTemplates::UnloadAll(); }
  engine::TestHost host;
};

TEST_F(TopBarTemplateTest, TheHudsBarIsWiredToItsBoxesAndIsTheStagesTopBarWhileItLives) {
  OutGame* hud = OutGame::MakeOrFind();
  ASSERT_TRUE(hud);
  UI_Top* top = hud->Top();
  ASSERT_TRUE(top);
  EXPECT_EQ(UI_TopLink::Instance(), top);
  ASSERT_TRUE(top->uI_Top_Currency && top->uI_Top_Profile && top->uI_Top_DurationItems &&
              top->uI_Top_StageInfo && top->uI_Top_WaveInfo && top->uI_Top_GameInfo &&
              top->ui_BonusRewardButton);
  // At least as many duration cells as buffs are shown, each with its overlay.
  const auto& cells = top->uI_Top_DurationItems->iconList;
  // With fewer cells than maxBuffCount the box could run out of places before its own limit stops
  // it.
  ASSERT_GE(static_cast<int32_t>(cells.size()), top->uI_Top_DurationItems->maxBuffCount);
  for (const auto& cell : cells) {
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->Image_RemainTime && cell->BG_Buff && cell->BG_Debuff && cell->Image_Icon);
  }
  // One marker per floor and the goal last.
  const auto& markers = top->uI_Top_GameInfo->Obj_FloorOpen;
  ASSERT_GE(markers.size(), 2u);
  for (size_t i = 0; i < markers.size(); ++i) {
    ASSERT_TRUE(markers[i]) << i;
    // The goal mark must be on the last marker and on no other: with one too early, a floor would
    // be taken for the goal.
    EXPECT_EQ(markers[i]->CheckLast, i + 1 == markers.size()) << i;
    EXPECT_TRUE(markers[i]->Obj_OnOff && markers[i]->Obj_BattleFloor) << i;
  }
  EXPECT_FALSE(markers.back()->Sprite_DoorOn.empty());
  UI_Top_StageInfo* info = top->uI_Top_StageInfo.Get();
  EXPECT_TRUE(info->Obj_StageTimer && info->Text_StageTimer && info->Slider_StageTimer &&
              info->Animator_StageTimer);
  EXPECT_TRUE(top->uI_Top_WaveInfo->Text_WaveCount && top->uI_Top_WaveInfo->Text_WaveSpawnSec &&
              top->uI_Top_WaveInfo->Text_WaveTooltip);
  EXPECT_TRUE(hud->StageMoveIndicator());
  EXPECT_TRUE(hud->StageInfo());
  for (const char* button : {"Button_Pause", "Button_Option", "Button_Menu"})
    EXPECT_TRUE(top->transform()->Find(button)) << button;
  for (const char* button : {"Button_Gold", "Button_Diamond", "Button_Heart"})
    EXPECT_TRUE(top->uI_Top_Currency->transform()->Find(button)) << button;

  // The bonus button is the rewards screens' own, offered once a floor.
  auto* bonus = dynamic_cast<UI_BonusRewardButton*>(top->ui_BonusRewardButton.Get());
  ASSERT_TRUE(bonus);
  top->AppearRewardButton();
  // Asked for twice on the same floor, the button is noted once, so the player can't be offered it
  // again there.
  top->AppearRewardButton();
  EXPECT_EQ(top->bonusRewardButton.size(), 1u);
  // With no running stage, the bar's start hides the button and forgets the floors.
  top->Init();
  EXPECT_FALSE(bonus->gameObject()->activeSelf());
  EXPECT_TRUE(top->bonusRewardButton.empty());

  engine::Destroy(hud->gameObject());
  // Destroy takes effect with the next step, so the link is checked after it; it must not go on
  // pointing at a dead bar.
  host.Step();
  EXPECT_EQ(UI_TopLink::Instance(), nullptr);
}

TEST_F(TopBarTemplateTest, TheBigMonstersHaveTheirOwnMainBarsByGradeHiddenUntilAMonsterTakesOne) {
  OutGame* hud = OutGame::MakeOrFind();
  ASSERT_TRUE(hud);
  UI_Top_GameInfo* info = hud->Top()->uI_Top_GameInfo.Get();
  ASSERT_TRUE(info);
  using Grade = GameDefine::MonsterGrade;
  // Boss and RaidBoss share a bar, and so do Champion and Normal. That makes four bars for six
  // grades, which the set's size checks below.
  const struct {
    Grade grade;
    HPSliderLink* bar;
  } cases[] = {
      {Grade::Rare, info->MainRareMob_HPSlider.Get()},
      {Grade::MiddleBoss, info->MainMiddleBoss_HPSlider.Get()},
      {Grade::Boss, info->MainBoss_HPSlider.Get()},
      {Grade::RaidBoss, info->MainBoss_HPSlider.Get()},
      {Grade::Champion, info->Main_HPSlider.Get()},
      {Grade::Normal, info->Main_HPSlider.Get()},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.bar) << static_cast<int>(c.grade);
    // Found by grade and compared with the member itself, so two bars swapped in the template's
    // wiring or in the choice by grade don't pass unnoticed here.
    EXPECT_EQ(info->GetHPSlider(c.grade), c.bar) << static_cast<int>(c.grade);
    EXPECT_TRUE(c.bar->IsMain()) << static_cast<int>(c.grade);
  }
  // Four bars apart, each wired to its gauge; with no stage running the bar's start hides them.
  std::set<HPSliderLink*> bars;
  for (const auto& c : cases) bars.insert(c.bar);
  EXPECT_EQ(bars.size(), 4u);
  info->Init();
  for (HPSliderLink* bar : bars) EXPECT_FALSE(bar->gameObject()->activeSelf());

  auto* boss = dynamic_cast<UI_Top_MonsterHPSlider*>(info->MainBoss_HPSlider.Get());
  ASSERT_TRUE(boss && boss->gaugeSlider && boss->hpBar && boss->hpValue && boss->Img_Elemental);
  UI_Top_GameInfo::SetMainSliderOnOff(boss, true);
  // Both the slider's object and the bar inside it must be on; the second has a flag of its own,
  // which the long run below checks again.
  EXPECT_TRUE(boss->gameObject()->activeSelf());
  EXPECT_TRUE(boss->hpBar->activeSelf());
  boss->UpdateGauge(250, 1000);
  // The gauge is a share of the maximum, 250 / 1000, while the text keeps the amounts and groups
  // the thousands.
  EXPECT_FLOAT_EQ(boss->gaugeSlider->value(), 0.25f);
  EXPECT_EQ(boss->hpValue->text(), "250 / 1,000");
  boss->UpdateGauge(-5, 0);  // an overkill on a bar without a maximum reads empty, not negative
  EXPECT_FLOAT_EQ(boss->gaugeSlider->value(), 0);
  // Filled again first, so the long run starts from a living monster's bar and not from the empty
  // one.
  boss->UpdateGauge(250, 1000);
  // A main bar stays up however long the fight: it never hides by itself.
  host.RunFor(20, 0.1);
  EXPECT_TRUE(boss->hpBar->activeSelf());
  UI_Top_GameInfo::SetMainSliderOnOff(boss, false);
  EXPECT_FALSE(boss->gameObject()->activeSelf());
  engine::Destroy(hud->gameObject());
  host.Step();
}

}  // namespace
}  // namespace halvane
