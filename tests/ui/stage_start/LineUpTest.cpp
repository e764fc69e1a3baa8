// The line-up over the content's templates and the real popup manager: the card's hand-over, the
// cost and energy, the team toggles, leader and swaps, the list order and the power colours. The
// engine's clocks move by hand; the game time is read as it is, so charge moments are stored
// relative to it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/GameUtilsTime.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MapToolSchemas.h"
#include "data/balance/StageSchemas.h"
#include "engine/camera/Projection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "platform/Resources.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/MainMenuUITopLink.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UI_Information.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"
#include "window/GameWindow.h"

namespace halvane {
namespace lineuptest {

// Minutes are not carried into hours: 74 * 60 + 59 seconds reads "74:59" and 125 * 60 reads
// "125:00". Both fields are padded to two digits, so zero is "00:00".
TEST(LineUpHelpersTest, CountdownKeepsMinutesPastAnHour) {
  struct Case {
    int64_t seconds;
    const char* shown;
  };
  for (const Case& c : {Case{0, "00:00"}, Case{5, "00:05"}, Case{59 * 60 + 59, "59:59"},
                        Case{74 * 60 + 59, "74:59"}, Case{125 * 60, "125:00"}})
    EXPECT_EQ(c.shown, StageCountdownText(base::TimeSpan(c.seconds * base::TimeSpan::TicksPerSecond)))
        << c.seconds;
}

// The expected colours follow the gap between the teams divided by the hero power, cut off at 1.
// 1000 against 1500 gives 0.5, so green and blue drop to 0.5 and the text turns half red; 1000
// against 3000 would give 2 and stops at full red. A weaker enemy does the same towards green. The
// highlight is wanted when the enemy is the stronger side.
TEST(LineUpHelpersTest, TeamPowerColourAndPowerUpLookFollowTheRatio) {
  struct Case {
    double hero, enemy;
    float r, g, b;
    bool highlighted;
  };
  // The last three rows are the edges: a team with no power facing any enemy is fully red, with no
  // ratio to divide out, while equal powers, including zero against zero, stay white and ask for
  // no power-up.
  for (const Case& c :
       {Case{1000, 1500, 1, 0.5f, 0.5f, true}, Case{1000, 500, 0.5f, 1, 0.5f, false},
        Case{1000, 3000, 1, 0, 0, true}, Case{1000, 0, 0, 1, 0, false}, Case{0, 100, 1, 0, 0, true},
        Case{0, 0, 1, 1, 1, false}, Case{700, 700, 1, 1, 1, false}}) {
    const base::Color colour = TeamPowerColor(c.hero, c.enemy);
    EXPECT_FLOAT_EQ(c.r, colour.r) << c.hero << " vs " << c.enemy;
    EXPECT_FLOAT_EQ(c.g, colour.g) << c.hero << " vs " << c.enemy;
    EXPECT_FLOAT_EQ(c.b, colour.b) << c.hero << " vs " << c.enemy;
    EXPECT_EQ(c.highlighted, TeamNeedsPowerUp(c.hero, c.enemy)) << c.hero << " vs " << c.enemy;
  }
}

// For grades 4, 5 and 6 the sum is 100 + 100 + 1000 / 10 = 300. Grade 1 counts the third term
// whole: 100 + 100 + 1000 = 1200.
TEST(LineUpHelpersTest, BossGradesCountATenthOfTheThirdPowerTerm) {
  EXPECT_FLOAT_EQ(300, PreviewMonsterPower(5, 100, 100, 1000));   // Boss
  EXPECT_FLOAT_EQ(300, PreviewMonsterPower(4, 100, 100, 1000));   // MiddleBoss
  EXPECT_FLOAT_EQ(300, PreviewMonsterPower(6, 100, 100, 1000));   // RaidBoss
  EXPECT_FLOAT_EQ(1200, PreviewMonsterPower(1, 100, 100, 1000));  // Normal
}

TEST(LineUpHelpersTest, LandNamesAndCameraFit) {
  // The name is "Ingame_Land_0" followed by the list's first number plus one, without further
  // padding, so 9 gives "010" and 2 gives "03". Later entries such as the 5 are ignored, and text
  // that does not parse falls back to the land of theme 0.
  EXPECT_EQ("Ingame_Land_010", PreviewLandName("[9]"));
  EXPECT_EQ("Ingame_Land_03", PreviewLandName("[2, 5]"));
  EXPECT_EQ("Ingame_Land_01", PreviewLandName("[0]"));
  EXPECT_EQ("Ingame_Land_01", PreviewLandName("not json"));
  // The argument is the canvas scaler's width-or-height match. At 0.25 the camera is at its larger
  // size; at 1 it closes in to 12.3 and its z moves with it.
  const PreviewCameraFit narrow = FitPreviewCamera(0.25f);
  EXPECT_FLOAT_EQ(15.5f, narrow.size);
  EXPECT_FLOAT_EQ(-7.7f, narrow.z);
  const PreviewCameraFit wide = FitPreviewCamera(1.0f);
  EXPECT_FLOAT_EQ(12.3f, wide.size);
  EXPECT_NEAR(-4.5002f, wide.z, 1e-4);
}

TEST(LineUpHelpersTest, EnemyLayoutPutsTheBossOnPositionThreeAndSkipsEmptyEntries) {
  MSP_MapTool_Mob mob;
  // "0" is how the row marks a place without an enemy, so every id gets it first and the test then
  // fills in just the places it needs.
  for (base::Text* id :
       {&mob.Floor_1_Hero0_ID, &mob.Floor_1_Hero1_ID, &mob.Floor_1_Hero2_ID, &mob.Floor_1_Hero3_ID,
        &mob.Floor_1_Hero4_ID, &mob.Floor_1_Mob0_ID, &mob.Floor_1_Mob1_ID, &mob.Floor_1_Mob2_ID,
        &mob.Floor_1_Mob3_ID, &mob.Floor_1_Mob4_ID, &mob.Floor_1_BossHero_ID, &mob.Floor_1_BossMob_ID})
    *id = base::Text("0");
  mob.Floor_1_Hero0_ID = base::Text("Costume_E");
  // The shown level is one below LvMax: 6 gives 5 here, and likewise 4 gives 3 and 20 gives 19
  // below.
  mob.Floor_1_Hero0_Grade = 3;
  mob.Floor_1_Hero0_LvMax = 6;
  // Hero0 and Mob0 share position 0 and the hero wins, so this monster must not appear in the
  // layout.
  mob.Floor_1_Mob0_ID = base::Text("Mon_Hidden");
  mob.Floor_1_Mob1_ID = base::Text("Mon_A");
  mob.Floor_1_Mob1_LvMax = 4;
  // Mob3 and the boss compete for position 3. The boss takes it while it has an id, and this
  // monster returns once the boss id goes back to "0" at the end of the test.
  mob.Floor_1_Mob3_ID = base::Text("Mon_Slot3");
  mob.Floor_1_BossMob_ID = base::Text("Mon_Boss");
  mob.Floor_1_BossMob_LvMax = 20;
  const auto layout = PreviewEnemyLayout(mob);
  using Kind = PreviewEnemy::Kind;
  EXPECT_EQ(Kind::Hero, layout[0].kind);
  EXPECT_EQ("Costume_E", layout[0].key);
  EXPECT_EQ(3, layout[0].grade);
  EXPECT_EQ(5, layout[0].level);
  EXPECT_EQ(Kind::Monster, layout[1].kind);
  EXPECT_EQ(3, layout[1].level);
  EXPECT_EQ(Kind::None, layout[2].kind);
  EXPECT_EQ("Mon_Boss", layout[3].key);
  EXPECT_EQ(19, layout[3].level);
  EXPECT_EQ(Kind::None, layout[4].kind);
  mob.Floor_1_BossMob_ID = base::Text("0");
  EXPECT_EQ("Mon_Slot3", PreviewEnemyLayout(mob)[3].key);
}

TEST(LineUpHelpersTest, APlateWithoutAColourForItsGradeKeepsItsOwn) {
  // The grade is the index into this list. Entry 1 is a good colour, entry 2 is empty and entry 3
  // is not hexadecimal, so each way of having no usable colour can be tried.
  const std::vector<std::string> codes{"FFFFFF", "00FF00", "", "zz0000"};
  const base::Color grey(0.6f, 0.6f, 0.6f, 1);
  const base::Color green = PreviewPlateColor(codes, 1, grey);
  EXPECT_FLOAT_EQ(0, green.r);
  EXPECT_FLOAT_EQ(1, green.g);
  // Grades 2 and 3 hit the unusable entries, 7 lies past the end and -1 before the start. All four
  // must hand back the colour passed in rather than read outside the list.
  for (int32_t grade : {2, 3, 7, -1}) {
    const base::Color kept = PreviewPlateColor(codes, grade, grey);
    EXPECT_FLOAT_EQ(0.6f, kept.r) << grade;
    EXPECT_FLOAT_EQ(0.6f, kept.g) << grade;
  }
}

// Builds an owned hero. The unique id is "u" plus the index, which is what recorded calls show,
// for example "u2"; the index is what the team list stores. Two heroes may share a key, which
// makes them the same costume.
RecordPtr<MSP_HeroData> Hero(int32_t index, const std::string& key, int32_t grade, int32_t level) {
  auto hero = std::make_shared<MSP_HeroData>();
  hero->Index = index;
  hero->Key = base::Text(key);
  hero->UniqueID = base::Text("u" + std::to_string(index));
  hero->Grade = grade;
  hero->Level = level;
  return hero;
}

// Sets up one stage, the energy rules and a full energy store, with helpers that write the save
// data. The line-up reads heroes, team and energy from there, so a test stores them first and
// calls Open() afterwards.
class LineUpTest : public popuptest::PopUpHubTest {
 protected:
  // The base class must run first, because core and host are used right below it. The balance rows
  // have to be in place before any pop-up opens.
  void SetUp() override {
    PopUpHubTest::SetUp();
    InstallStageStartScreens();
    MSPManager& balance = *core->mspManager;
    // Energy charges up to 60, one point every 300 seconds. The energy tests compute their
    // expected values from these two numbers.
    for (auto [key, value] : {std::pair<const char*, int32_t>{"Game_Base_Energy_ChargeMaxCount", 60},
                              {"Game_Base_Energy_ChargeDelayTime", 300}}) {
      auto row = std::make_shared<MSP_Game_Base>();
      row->Key = base::Text(key);
      row->Var_0 = value;
      balance.SetRow(key, row);
    }
    auto stage = std::make_shared<MSP_NormalStage>();
    stage->Key = base::Text("Chapter1_Stage1");
    // The stage's price, which the line-up shows as "X 5".
    stage->UseTicket = 5;
    SchemaDictionary<MSP_NormalStage> stages;
    stages["Chapter1_Stage1"] = stage;
    balance.Set_NormalStage(stages);
    store = core->userSecureDataManager.Get();
    // Starting at the cap keeps charging out of the tests that are not about energy. Those that
    // are overwrite both values before they open the line-up.
    Energy(60, Ago(10));
    host.Step();  // the managers' first frame, before anything opens
  }
  // The preview is reached through a static instance, so it is destroyed and the instance cleared
  // before the base class takes the rest down. Otherwise the next test would find this one's
  // preview.
  void TearDown() override {
    if (InGamePrepare* preview = InGamePrepare::Instance())
      engine::Engine::Get().DestroyImmediate(preview->gameObject());
    InGamePrepare::SetInstance(nullptr);
    PopUpHubTest::TearDown();
  }
  // Replaces the whole set of owned heroes. They are keyed by index, so of two heroes with the
  // same index the later one stays.
  void Heroes(const std::vector<RecordPtr<MSP_HeroData>>& list) {
    Core::HeroSet heroes;
    for (const auto& hero : list) heroes[hero->Index] = hero;
    core->SetHeroesDataSet(heroes);
  }
  // Writes to the team that is currently selected. The list holds one hero index per slot, with -1
  // for an empty slot.
  void Team(std::vector<int32_t> team) { store->SetCurrentHeroTeam(store->GetSelectedHeroTeam(), team); }
  std::vector<int32_t> StoredTeam() { return store->GetCurrentHeroTeam(); }
  // A moment the given number of seconds before the current game time, in ticks. It is relative
  // because the game time runs on its own while host.Step() moves just the engine's clocks.
  static int64_t Ago(int64_t seconds) {
    return GameUtils::GetGameTime().Ticks() - seconds * base::TimeSpan::TicksPerSecond;
  }
  // Charging works on this pair: the amount and the moment up to which it has been paid out. They
  // are written together so that the remaining time fits the amount.
  void Energy(int32_t energy, int64_t ticks) {
    store->SetData("Item_ETC_Energy", energy);
    store->SetData("LatestEnergyChargingTicks", ticks);
  }
  int32_t StoredEnergy() { return static_cast<int32_t>(store->GetData_Double("Item_ETC_Energy", 0)); }
  int64_t StoredTicks() { return store->GetData_Long("LatestEnergyChargingTicks", 0); }
  // Opens the line-up through the same link the stage card uses, for chapter 1, stage 1, whose
  // rows the fixture holds. The call is asynchronous and not awaited, so one frame must run before
  // the pop-up can be fetched. Tests check the result for null before using it.
  UI_PopUp_StageStartPrepare* Open() {
    StageLineUpLink::Current().SetViewAsync(1, 1, [this] { ++completions; }).Forget();
    host.Step();
    return popUps->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name);
  }
  // Looks at the object's own flag and not at its parents, so a part can count as active inside a
  // hidden parent. An unset reference counts as inactive.
  bool Active(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }

  UserSecureDataManager* store = nullptr;
  // Counts how often the callback given to SetViewAsync has run. Leaving with the back key must
  // not run it.
  int completions = 0;
};

// Follows one visit from start to end: the preview comes up and the lobby goes away, the hero is
// tapped out of the team and in again, and the back key undoes the opening.
TEST_F(LineUpTest, TheCardsStartOpensTheLineUpOverThePreviewAndTheBackKeyReturns) {
  const auto starter = Hero(1, "Costume_Start", 1, 1);
  Heroes({starter});
  Team({1, -1, -1, -1, -1});
  auto* lobby = AddRoot<hubtest::MainMenuFake>("MainMenu");
  auto* bar = engine::GameObject::Create("ui_Top")->AddComponent<MainMenuUITopStandIn>();
  MainMenuUITopLink::SetInstance(bar);
  UI_PopUp_StageStartPrepare* lineUp = Open();
  ASSERT_NE(nullptr, lineUp);
  InGamePrepare* preview = InGamePrepare::Instance();
  ASSERT_NE(nullptr, preview);
  EXPECT_TRUE(preview->gameObject()->activeSelf());
  EXPECT_FALSE(lobby->gameObject()->activeSelf());
  EXPECT_EQ("X 5", Shown(lineUp->text_Energy.Get()));
  EXPECT_EQ("60", Shown(lineUp->energy_text.Get()));
  EXPECT_FALSE(Active(lineUp->Obj_EnergyTimer));  // at the cap nothing counts down
  EXPECT_EQ("Lv. 1", Shown(lineUp->text_heroLevel[0].Get()));
  EXPECT_TRUE(Active(lineUp->obj_heroInfo_child[0]));
  EXPECT_TRUE(Active(lineUp->obj_heroLeader[0]));
  // The team view is complete here, which is what lets the next taps through; before that they are
  // ignored.
  EXPECT_TRUE(preview->initialized);

  // Tapping a hero who is in the team takes him out; tapping him again puts him in the first empty
  // slot, here slot 0 once more. The save data and the slot's info change together each time.
  preview->SetHeroUpdate(starter);
  EXPECT_EQ((std::vector<int32_t>{-1, -1, -1, -1, -1}), StoredTeam());
  EXPECT_FALSE(Active(lineUp->obj_heroInfo_child[0]));
  preview->SetHeroUpdate(starter);
  EXPECT_EQ((std::vector<int32_t>{1, -1, -1, -1, -1}), StoredTeam());
  EXPECT_TRUE(Active(lineUp->obj_heroInfo_child[0]));

  ASSERT_NE(nullptr, core->backKeyManager.Get());
  core->backKeyManager->BackKeyProcess();
  host.Step();
  EXPECT_FALSE(popUps->CheckIsView(UI_PopUp_StageStartPrepare::Name));
  EXPECT_FALSE(preview->gameObject()->activeSelf());
  EXPECT_TRUE(lobby->gameObject()->activeSelf());
  // The top bar is asked to refresh its energy once, on the way back, and for nothing else during
  // the whole visit.
  EXPECT_EQ((std::vector<std::string>{"mainMenu.ui_Top.UpdateEnergyView()"}), bar->Calls());
  EXPECT_EQ(0, completions);
  MainMenuUITopLink::SetInstance(nullptr);
}

TEST_F(LineUpTest, TogglesKeepOneHeroPerCostumeAndIgnoreTapsBeforeTheTeamView) {
  const auto a = Hero(1, "Costume_A", 2, 3), twin = Hero(2, "Costume_A", 3, 1),
             b = Hero(3, "Costume_B", 1, 1);
  // Index 9 is stored but no longer owned: an empty slot on screen, kept in the list.
  Heroes({a, twin, b});
  Team({1, 9, -1, -1, -1});
  UI_PopUp_StageStartPrepare* lineUp = Open();
  ASSERT_NE(nullptr, lineUp);
  InGamePrepare* preview = InGamePrepare::Instance();
  EXPECT_FALSE(Active(lineUp->obj_heroInfo_child[1]));
  // The preview works with the stored index and not with what it can draw. Dropping the unknown 9
  // here would lose it from the save at the next toggle.
  EXPECT_EQ(9, preview->heroIndexList[1]);

  // The twin has another index but the same costume key as hero 1, who is already in the team. The
  // tap changes nothing and a notice opens instead.
  preview->SetHeroUpdate(twin);
  EXPECT_EQ((std::vector<int32_t>{1, 9, -1, -1, -1}), StoredTeam());
  EXPECT_TRUE(popUps->CheckIsView(UI_Information::Name));

  // Slot 1 looks empty but still holds index 9, so the first free slot is number 2.
  preview->SetHeroUpdate(b);
  EXPECT_EQ((std::vector<int32_t>{1, 9, 3, -1, -1}), StoredTeam());

  // No frame runs between these two calls, so the redraw is still pending. Without that guard the
  // tap would take hero 1 out of slot 0.
  preview->RefreshHeroView();  // the team changed elsewhere: taps wait for the redraw
  preview->SetHeroUpdate(a);
  EXPECT_EQ((std::vector<int32_t>{1, 9, 3, -1, -1}), StoredTeam());
}

TEST_F(LineUpTest, SwapsKeepTheLeaderOnItsHeroAndAnEmptiedLeaderSlotPassesOn) {
  const auto a = Hero(1, "Costume_A", 2, 3), b = Hero(2, "Costume_B", 1, 7);
  Heroes({a, b});
  Team({1, 2, -1, -1, -1});
  // The leader is stored as a slot number, not as a hero. Slot 1 holds hero 2, so moving that hero
  // has to move the number as well.
  store->SetCurrentTeamLeader(1);
  UI_PopUp_StageStartPrepare* lineUp = Open();
  ASSERT_NE(nullptr, lineUp);
  InGamePrepare* preview = InGamePrepare::Instance();

  EXPECT_FALSE(preview->OnHeroSlotChanged(3, 0));  // an empty slot dragged changes nothing
  // Hero 2 goes from slot 1 to the empty slot 3. The leader number follows from 1 to 3, so the
  // same hero still leads, and his level text moves along.
  ASSERT_TRUE(preview->OnHeroSlotChanged(1, 3));
  EXPECT_EQ((std::vector<int32_t>{1, -1, -1, 2, -1}), StoredTeam());
  EXPECT_EQ(3, store->GetCurrentTeamLeader());
  EXPECT_TRUE(Active(lineUp->obj_heroLeader[3]));
  EXPECT_EQ("Lv. 7", Shown(lineUp->text_heroLevel[3].Get()));
  ASSERT_TRUE(preview->OnHeroSlotChanged(0, 2));  // two other slots leave the leader alone
  EXPECT_EQ(3, store->GetCurrentTeamLeader());

  preview->OnPointerClick(4);  // empty: no leader
  EXPECT_EQ(3, store->GetCurrentTeamLeader());
  // After the two swaps the team is {-1, -1, 1, 2, -1}. A click on slot 2 makes hero 1 the leader;
  // when he leaves below, slot 3 is the first one still filled.
  preview->OnPointerClick(2);
  EXPECT_EQ(2, store->GetCurrentTeamLeader());
  preview->SetHeroUpdate(a);  // the leader's hero leaves: the first filled slot leads
  EXPECT_EQ(3, store->GetCurrentTeamLeader());
  EXPECT_TRUE(Active(lineUp->obj_heroLeader[3]));
  EXPECT_FALSE(Active(lineUp->obj_heroLeader[2]));
}

TEST_F(LineUpTest, ListIsInLevelOrderFirstAndKeepsTheChosenOrderAcrossShowings) {
  std::vector<RecordPtr<MSP_HeroData>> heroes;
  // The keys run backwards, from Costume_K for index 0 to Costume_A for index 10. With equal
  // levels, key order is therefore the reverse of index order, and the two cannot be confused.
  for (int32_t i = 0; i < 11; ++i)
    heroes.push_back(Hero(i, "Costume_" + std::string(1, char('K' - i)), i % 3, 5));
  // Hero 4 has the highest level but the lowest grade, and hero 7 has the highest grade at an
  // ordinary level, so the first entry tells which order is in use.
  heroes[4]->Level = 9;
  heroes[4]->Grade = 0;
  heroes[7]->Grade = 7;
  Heroes(heroes);
  UI_PopUp_StageStartPrepare* lineUp = Open();
  ASSERT_NE(nullptr, lineUp);
  // The list is cut into rows of five: eleven heroes make 5 + 5 + 1, so the third row holds a
  // single hero.
  ASSERT_EQ(3, lineUp->CellDataSet.Count());
  EXPECT_EQ(1, lineUp->CellDataSet.Item(2).Count());
  EXPECT_EQ(heroes[4], lineUp->heroDataList.front());
  // Equal levels by ascending key: Costume_A (index 10) before Costume_B (index 9).
  EXPECT_EQ(heroes[10], lineUp->heroDataList[1]);
  EXPECT_EQ(heroes[9], lineUp->heroDataList[2]);
  EXPECT_TRUE(Active(lineUp->Btn_Sort_Level));
  EXPECT_FALSE(Active(lineUp->Btn_Sort_Grade));

  // Button 1 sorts by grade. The choice must outlive the pop-up: after closing and opening again
  // hero 7 is still first and the grade button is still the one shown.
  lineUp->OnSortButtonClicked(1);
  EXPECT_EQ(heroes[7], lineUp->heroDataList.front());
  lineUp->OnCloseButtonClicked();
  lineUp = Open();
  ASSERT_NE(nullptr, lineUp);
  EXPECT_EQ(heroes[7], lineUp->heroDataList.front());
  EXPECT_TRUE(Active(lineUp->Btn_Sort_Grade));

  // With no heroes at all the scroller is switched off. The line-up picks the new set up when it
  // opens, hence the close and reopen.
  Heroes({});
  lineUp->OnCloseButtonClicked();
  lineUp = Open();
  ASSERT_NE(nullptr, lineUp);
  EXPECT_FALSE(lineUp->scroller->gameObject()->activeSelf());
}

TEST_F(LineUpTest, EnergyClimbsOneASecondAfterMissedIntervalsAndTakesUpPurchases) {
  const int64_t interval = 300 * base::TimeSpan::TicksPerSecond;
  // 910 seconds ago, which is three whole intervals of 300 and 10 seconds into the fourth. Three
  // points are due, and the fourth is far enough away not to fall due while the test runs.
  const int64_t base = Ago(3 * 300 + 10);
  Energy(50, base);
  UI_PopUp_StageStartPrepare* lineUp = Open();
  ASSERT_NE(nullptr, lineUp);
  EXPECT_TRUE(Active(lineUp->Obj_EnergyTimer));
  // The points missed are not paid at once. Each second adds one point and moves the stored moment
  // on by exactly one interval, not to the present, so the 10 seconds already waited are kept.
  for (int32_t step = 1; step <= 3; ++step) {
    host.Step(1.0);
    EXPECT_EQ(50 + step, StoredEnergy());
    EXPECT_EQ(base + step * interval, StoredTicks());
  }
  host.Step(1.0);
  EXPECT_EQ(53, StoredEnergy());  // caught up: the next point is due later
  EXPECT_EQ(std::to_string(53), Shown(lineUp->energy_text.Get()));

  // 83 is above the cap of 60. A bought amount is shown as it is and not cut back, the countdown
  // disappears, and the next second adds nothing.
  Energy(83, StoredTicks());  // thirty bought in the mini shop
  host.Step(1.0);
  EXPECT_EQ("83", Shown(lineUp->energy_text.Get()));
  EXPECT_FALSE(Active(lineUp->Obj_EnergyTimer));
  EXPECT_EQ(83, StoredEnergy());
}

TEST_F(LineUpTest, OneBelowTheCapWithTheMomentDueFillsAndStops) {
  // One interval of 300 seconds has passed, with 100 left over. The variable does not get in the
  // way of base::TimeSpan below, because a name in front of :: is looked up among namespaces and
  // types only.
  const int64_t base = Ago(400);
  Energy(59, base);
  UI_PopUp_StageStartPrepare* lineUp = Open();
  ASSERT_NE(nullptr, lineUp);
  host.Step(1.0);
  EXPECT_EQ(60, StoredEnergy());
  // The moment moves by the one interval paid for. The point reaches the cap, so the countdown
  // goes and the second step must leave the energy at 60.
  EXPECT_EQ(base + 300 * base::TimeSpan::TicksPerSecond, StoredTicks());
  EXPECT_FALSE(Active(lineUp->Obj_EnergyTimer));
  host.Step(1.0);
  EXPECT_EQ(60, StoredEnergy());
}

TEST_F(LineUpTest, OnlyAShortStillTapOutsideATutorialPicksTheLeader) {
  Heroes({Hero(1, "Costume_A", 2, 3), Hero(2, "Costume_B", 1, 1)});
  Team({1, 2, -1, -1, -1});
  store->SetCurrentTeamLeader(0);
  ASSERT_NE(nullptr, Open());
  TutorialCheckStandIn tutorial;
  TutorialCheckLink* before = TutorialCheckLink::Instance();
  TutorialCheckLink::SetInstance(&tutorial);
  auto* area =
      engine::GameObject::Create("Area_1")->AddComponent<UI_PopUp_StageStartPrepare_HeroDragHandler>();
  area->index = 1;
  struct Case {
    float seconds, moved;
    bool tutorial;
    int32_t leader;
  };
  // Each of the first three rows breaks one condition: held for 0.3 seconds, moved by 20 pixels,
  // or tapped while a tutorial shows. Both limits are exclusive, so 0.29 seconds and 19 pixels
  // still count as a tap, and slot 1 becomes the leader.
  for (const Case& c : {Case{0.3f, 0, false, 0}, Case{0.1f, 20, false, 0}, Case{0.1f, 5, true, 0},
                        Case{0.29f, 19, false, 1}}) {
    // Reset for every row, so that a leader set by one case cannot pass for the result of the
    // next.
    store->SetCurrentTeamLeader(0);
    tutorial.showing = c.tutorial;
    area->OnPointerDown(10, {100, 100});
    area->OnPointerUp(10 + c.seconds, {100 + c.moved, 100});
    EXPECT_EQ(c.leader, store->GetCurrentTeamLeader()) << c.seconds << " s, " << c.moved << " px";
  }
  TutorialCheckLink::SetInstance(before);
}

TEST_F(LineUpTest, ADropSwapsOnlyReadySlotsAndMovesAForcedTouchOn) {
  Heroes({Hero(1, "Costume_A", 2, 3), Hero(2, "Costume_B", 1, 1)});
  Team({1, 2, -1, -1, -1});
  UI_PopUp_StageStartPrepare* lineUp = Open();
  ASSERT_NE(nullptr, lineUp);
  TutorialCheckStandIn tutorial;
  TutorialCheckLink* before = TutorialCheckLink::Instance();
  TutorialCheckLink::SetInstance(&tutorial);
  auto* from =
      engine::GameObject::Create("Area_0")->AddComponent<UI_PopUp_StageStartPrepare_HeroDragHandler>();
  auto* to = engine::GameObject::Create("Area_1")->AddComponent<UI_PopUp_StageStartPrepare_HeroDragHandler>();
  from->index = 0;
  to->index = 1;
  // A slot whose model is still loading refuses the swap. The same drop succeeds further down once
  // the flag is cleared.
  lineUp->heroLoading[1] = true;
  from->OnEndDrag(to);
  EXPECT_EQ((std::vector<int32_t>{1, 2, -1, -1, -1}), StoredTeam());
  lineUp->heroLoading[1] = false;
  from->OnEndDrag(nullptr);  // over empty space: back home
  EXPECT_EQ((std::vector<int32_t>{1, 2, -1, -1, -1}), StoredTeam());
  from->OnEndDrag(to);
  EXPECT_EQ((std::vector<int32_t>{2, 1, -1, -1, -1}), StoredTeam());
  EXPECT_TRUE(tutorial.Calls().empty());  // no forced touch shown
  TutorialCheckLink::SetInstance(before);
}

TEST_F(LineUpTest, ThePowerUpButtonOpensTheFirstTeamHeroAndNothingForAnEmptyTeam) {
  Register("PopUpPools/" + std::string(HeroDescriptionLink::PopUpName),
           [](engine::GameObject& root) { root.AddComponent<HeroDescriptionStandIn>(); });
  const auto second = Hero(2, "Costume_B", 1, 1);
  Heroes({Hero(1, "Costume_A", 2, 3), second});
  // Slot 0 is empty and slot 1 holds hero 2, so hero 2 is the one to expect, although hero 1 has
  // the lower index and the higher level and grade.
  Team({-1, 2, 1, -1, -1});
  UI_PopUp_StageStartPrepare* lineUp = Open();
  ASSERT_NE(nullptr, lineUp);
  lineUp->OnPowerUpButtonClicked();  // no hero can gain a level here: the first filled slot
  auto* detail = popUps->Get<HeroDescriptionStandIn>(HeroDescriptionLink::PopUpName);
  ASSERT_NE(nullptr, detail);
  EXPECT_EQ(second, detail->shown);
  EXPECT_EQ((std::vector<std::string>{"UI_PopUp_Heroes_HeroDescription.SetView(u2, false, 0)"}),
            detail->Calls());
  // Hidden again, so that the last check speaks about the second click and not about a pop-up left
  // open by the first.
  popUps->Hide(HeroDescriptionLink::PopUpName);

  Team({-1, -1, -1, -1, -1});
  lineUp->OnCloseButtonClicked();
  lineUp = Open();
  ASSERT_NE(nullptr, lineUp);
  lineUp->OnPowerUpButtonClicked();
  EXPECT_FALSE(popUps->CheckIsView(HeroDescriptionLink::PopUpName));
}

TEST_F(LineUpTest, TheTutorialFindsAHerosCellOnlyInViewAndJumpsToItsRow) {
  std::vector<RecordPtr<MSP_HeroData>> heroes;
  SchemaDictionary<MSP_Costume> costumes;
  for (int32_t i = 0; i < 40; ++i) {
    const std::string key = "Costume_" + std::to_string(100 + i);
    // Levels fall from 50 to 11, so the default level order equals the index order: Costume_100 is
    // in the first row, and Costume_139 (index 39, 39 / 5 = 7) is in the eighth and last.
    heroes.push_back(Hero(i, key, 1, 50 - i));
    auto costume = std::make_shared<MSP_Costume>();
    costume->Key = base::Text(key);
    costumes[key] = costume;
  }
  core->mspManager->Set_Costume(costumes);
  Heroes(heroes);
  UI_PopUp_StageStartPrepare* lineUp = Open();
  ASSERT_NE(nullptr, lineUp);
  // One more frame lets the scroller lay out its visible rows. Cells exist just for rows in view,
  // so a hero further down has none to find.
  host.Step();
  ASSERT_EQ(8, lineUp->CellDataSet.Count());
  EXPECT_NE(nullptr, lineUp->GetInventoryItemUIByItemKey("Costume_100"));  // the first row shows
  EXPECT_EQ(nullptr, lineUp->GetInventoryItemUIByItemKey("Costume_139"));  // the last does not
  lineUp->JumpScrollByItemKey("Costume_999");                              // no such hero: the list stays
  host.Step();
  EXPECT_NE(nullptr, lineUp->GetInventoryItemUIByItemKey("Costume_100"));
  // The jump takes effect with the next frame. After it the last row has cells, and the one found
  // must be bound to that very hero.
  lineUp->JumpScrollByItemKey("Costume_139");
  host.Step();
  Item_Hero* cell = lineUp->GetInventoryItemUIByItemKey("Costume_139");
  ASSERT_NE(nullptr, cell);
  EXPECT_EQ(heroes[39], cell->data());
}

// The preview's scene: the camera fitted to the screen, the land of the floor theme, a model under
// each shown slot and position with its grade plate, the models going with their slot, a drag
// that brings its model home and a swap that moves the holders with their plates.
class LineUpPreviewTest : public LineUpTest {
 protected:
  void SetUp() override {
    LineUpTest::SetUp();
    // Bare models: the preview's own work is where they stand and when they go.
    for (const char* path : {"InGamePools/Player", "InGamePools/OtherPlayer_AI", "InGamePools/Monster"})
      Register(path, [](engine::GameObject&) {});
    MSPManager& balance = *core->mspManager;
    auto colours = std::make_shared<MSP_Game_Base>();
    colours->Key = base::Text("Game_Base_InGamePrepare_Grade_Text_Color");
    // Entry n is the plate colour for grade n, from 0 to 3. Grade 9 has no entry, and ordinary
    // monsters use entry 1, green.
    colours->Var_3 = std::vector<base::Text>{base::Text("FFFFFF"), base::Text("00FF00"), base::Text("0000FF"),
                                             base::Text("FF0000")};
    balance.SetRow("Game_Base_InGamePrepare_Grade_Text_Color", colours);
    auto mob = std::make_shared<MSP_MapTool_Mob>();
    // The key is the stage's key plus "_MapTool_Mob", which is how the preview finds the enemies
    // for chapter 1, stage 1.
    mob->Key = base::Text("Chapter1_Stage1_MapTool_Mob");
    mob->FloorTheme = base::Text("[9]");
    for (base::Text* id :
         {&mob->Floor_1_Hero0_ID, &mob->Floor_1_Hero1_ID, &mob->Floor_1_Hero2_ID, &mob->Floor_1_Hero3_ID,
          &mob->Floor_1_Hero4_ID, &mob->Floor_1_Mob0_ID, &mob->Floor_1_Mob1_ID, &mob->Floor_1_Mob2_ID,
          &mob->Floor_1_Mob3_ID, &mob->Floor_1_Mob4_ID, &mob->Floor_1_BossHero_ID, &mob->Floor_1_BossMob_ID})
      *id = base::Text("0");
    // The expected layout is Mon_A at level 3 on position 0, the hero Costume_E at level 7 on
    // position 2 and the boss at level 19 on position 3, where it displaces Mon_Slot3. Positions 1
    // and 4 stay empty.
    mob->Floor_1_Mob0_ID = base::Text("Mon_A");
    mob->Floor_1_Mob0_LvMax = 4;
    mob->Floor_1_Hero2_ID = base::Text("Costume_E");
    mob->Floor_1_Hero2_Grade = 2;
    mob->Floor_1_Hero2_LvMax = 8;
    mob->Floor_1_Mob3_ID = base::Text("Mon_Slot3");
    mob->Floor_1_BossMob_ID = base::Text("Mon_Boss");
    mob->Floor_1_BossMob_LvMax = 20;
    balance.SetRow("Chapter1_Stage1_MapTool_Mob", mob);
  }
  // Compares red, green and blue and leaves alpha out.
  static void ExpectColour(const base::Color& want, const base::Color& got, const char* what) {
    EXPECT_FLOAT_EQ(want.r, got.r) << what;
    EXPECT_FLOAT_EQ(want.g, got.g) << what;
    EXPECT_FLOAT_EQ(want.b, got.b) << what;
  }
  // The last part of a sprite path. Without a slash the search returns npos, npos + 1 wraps to 0,
  // and the whole text comes back.
  static std::string Leaf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }
};

TEST_F(LineUpPreviewTest, TheSceneShowsTheLandTheTeamAndTheFirstFloorsEnemiesWithTheirPlates) {
  const auto a = Hero(1, "Costume_A", 3, 4), odd = Hero(2, "Costume_B", 9, 2);
  Heroes({a, odd});
  Team({1, 7, 2, -1, -1});  // 7 is not owned: an empty slot
  UI_PopUp_StageStartPrepare* lineUp = Open();
  ASSERT_NE(nullptr, lineUp);
  InGamePrepare* preview = InGamePrepare::Instance();
  ASSERT_NE(nullptr, preview);
  ASSERT_NE(nullptr, preview->camera.Get());
  ASSERT_EQ(5u, preview->HeroModelPosition.size());
  ASSERT_EQ(5u, preview->MonsterSpawnPosition.size());

  auto* scaler = dynamic_cast<UIPopUpManager*>(popUps)->CanvasScaler.Get();
  // The fit must use the same match value the canvas uses, or the models and the interface over
  // them would drift apart. 0.25 stands in when there is no scaler.
  const PreviewCameraFit fit = FitPreviewCamera(scaler ? scaler->matchWidthOrHeight : 0.25f);
  EXPECT_FLOAT_EQ(fit.size, preview->camera->orthographicSize);
  EXPECT_FLOAT_EQ(fit.z, preview->camera->transform()->localPosition().z);
  EXPECT_EQ("Ingame_Land_010", preview->MapBG->sprite);
  EXPECT_EQ("Ingame_Land_010_Mini", Leaf(preview->MapBG_Mini->sprite));

  const base::Color grey(0.6f, 0.6f, 0.6f, 1);
  EXPECT_EQ(1, preview->HeroModelPosition[0]->childCount());
  // The plate's picture carries the grade but stops at 3, so grade 9 below also shows Hero_view_3.
  // A slot without a shown hero has Hero_view_1.
  EXPECT_EQ("Hero_view_3", Leaf(preview->HeroGradeBG[0]->sprite));
  ExpectColour({1, 0, 0, 1}, preview->HeroGradeBG[0]->color, "grade 3");
  EXPECT_EQ(0, preview->HeroModelPosition[1]->childCount());
  EXPECT_EQ("Hero_view_1", Leaf(preview->HeroGradeBG[1]->sprite));
  // Grade 9 has no colour in the row: the plate keeps the one it had.
  EXPECT_EQ(1, preview->HeroModelPosition[2]->childCount());
  EXPECT_EQ("Hero_view_3", Leaf(preview->HeroGradeBG[2]->sprite));
  ExpectColour(grey, preview->HeroGradeBG[2]->color, "grade 9");

  // Monsters on 0, the boss on 3 instead of its slot's monster, an enemy hero on 2, 1 and 4 empty.
  EXPECT_EQ("Lv. 3", Shown(lineUp->text_monsterLevel[0].Get()));
  EXPECT_EQ("Lv. 7", Shown(lineUp->text_monsterLevel[2].Get()));
  EXPECT_EQ("Lv. 19", Shown(lineUp->text_monsterLevel[3].Get()));
  EXPECT_EQ("Mon_Boss", preview->enemies[3].key);
  // Each occupied position has exactly one model, its plate switched on and its level info
  // visible. Positions 1 and 4 are checked below for the opposite of all three.
  for (int32_t i : {0, 2, 3}) {
    EXPECT_EQ(1, preview->MonsterSpawnPosition[static_cast<size_t>(i)]->childCount()) << i;
    EXPECT_TRUE(preview->MonsterGradeBG[static_cast<size_t>(i)]->gameObject()->activeSelf()) << i;
    EXPECT_TRUE(Active(lineUp->obj_monsterInfo[static_cast<size_t>(i)])) << i;
  }
  ExpectColour({0, 1, 0, 1}, preview->MonsterGradeBG[0]->color, "monster");
  EXPECT_EQ("Hero_view_2", Leaf(preview->MonsterGradeBG[2]->sprite));
  ExpectColour({0, 0, 1, 1}, preview->MonsterGradeBG[2]->color, "enemy hero of grade 2");
  for (int32_t i : {1, 4}) {
    EXPECT_EQ(0, preview->MonsterSpawnPosition[static_cast<size_t>(i)]->childCount()) << i;
    EXPECT_FALSE(preview->MonsterGradeBG[static_cast<size_t>(i)]->gameObject()->activeSelf()) << i;
    EXPECT_FALSE(Active(lineUp->obj_monsterInfo[static_cast<size_t>(i)])) << i;
  }

  // The touch areas stand over their slots' pivots.
  ASSERT_EQ(5u, lineUp->HeroDragHanderList.size());
  for (int32_t i = 0; i < 5; ++i) {
    auto* rect = lineUp->HeroDragHanderList[static_cast<size_t>(i)]
                     ->gameObject()
                     ->GetComponent<engine::RectTransform>();
    ASSERT_NE(nullptr, rect);
    // Compares the horizontal centre of the touch area with the slot's place on screen and allows
    // one pixel of rounding.
    EXPECT_NEAR(preview->GetHeroScreenPosition(i).x, rect->screenRect().x + rect->screenRect().width / 2, 1)
        << i;
  }

  // Out of the team: the model goes and the plate empties; back in: a model again.
  preview->SetHeroUpdate(a);
  // An emptied slot must lose its colour as well as its picture, or the next grade without a
  // colour of its own would inherit the red of grade 3.
  EXPECT_EQ(0, preview->HeroModelPosition[0]->childCount());
  EXPECT_EQ("Hero_view_1", Leaf(preview->HeroGradeBG[0]->sprite));
  ExpectColour(grey, preview->HeroGradeBG[0]->color, "emptied");
  preview->SetHeroUpdate(a);
  EXPECT_EQ(1, preview->HeroModelPosition[0]->childCount());
}

TEST_F(LineUpPreviewTest, PlatesShowTheirHerosOrEnemysElementAndASwapCarriesIt) {
  for (int element = 1; element <= 4; ++element)
    platform::Resources::Instance().Add(platform::ResourceKind::Sprite,
                                        "Icons/Items/Icon_Hero_Element_" + std::to_string(element));
  MSPManager& balance = *core->mspManager;
  // Every shown figure gets a different element, so an icon that came from the wrong slot or the
  // wrong table shows up as a wrong number.
  for (auto [key, element] :
       {std::pair<const char*, int32_t>{"Costume_A", 2}, {"Costume_B", 3}, {"Costume_E", 4}}) {
    auto costume = std::make_shared<MSP_Costume>();
    costume->Key = base::Text(key);
    costume->Elemental = element;
    balance.SetRow(key, costume);
  }
  auto monster = std::make_shared<MSP_Monster>();
  monster->Key = base::Text("Mon_A");
  monster->Elemental = 1;
  balance.SetRow("Mon_A", monster);  // the boss and slot 3's monster have no row
  Heroes({Hero(1, "Costume_A", 3, 4), Hero(2, "Costume_B", 1, 1)});
  Team({1, -1, 2, -1, -1});
  UI_PopUp_StageStartPrepare* lineUp = Open();
  ASSERT_NE(nullptr, lineUp);
  ASSERT_EQ(5u, lineUp->img_heroPropertyIcon.size());
  ASSERT_EQ(5u, lineUp->img_monsterPropertyIcon.size());
  const auto hero = [&](int i) { return lineUp->img_heroPropertyIcon[static_cast<size_t>(i)]->sprite(); };
  const auto enemy = [&](int i) { return lineUp->img_monsterPropertyIcon[static_cast<size_t>(i)]->sprite(); };
  EXPECT_EQ("Icons/Items/Icon_Hero_Element_2", hero(0));
  EXPECT_EQ("Icons/Items/Icon_Hero_Element_3", hero(2));
  EXPECT_EQ("Icons/Items/Icon_Hero_Element_1", enemy(0));
  EXPECT_EQ("Icons/Items/Icon_Hero_Element_4", enemy(2));
  EXPECT_EQ("", enemy(3));  // a key without a row leaves the icon as it was

  // Hero 1 with element 2 moves to slot 2 and hero 2 with element 3 to slot 0, so the two icons
  // must change places.
  ASSERT_TRUE(lineUp->OnHeroSlotChanged(0, 2));
  EXPECT_EQ("Icons/Items/Icon_Hero_Element_3", hero(0));
  EXPECT_EQ("Icons/Items/Icon_Hero_Element_2", hero(2));
}

TEST_F(LineUpPreviewTest, ADraggedModelComesHomeAndASwapMovesTheHoldersWithTheirPlates) {
  const auto first = Hero(1, "Costume_A", 3, 4), second = Hero(2, "Costume_B", 1, 1);
  Heroes({first, second});
  Team({1, -1, -1, -1, -1});
  UI_PopUp_StageStartPrepare* lineUp = Open();
  ASSERT_NE(nullptr, lineUp);
  InGamePrepare* preview = InGamePrepare::Instance();
  ASSERT_NE(nullptr, preview);
  // Kept as a plain pointer to recognise the same holder after the swap: the holders change
  // places, and the models stay under them.
  engine::Transform* holder = preview->HeroModelPosition[0].Get();
  const base::Vector3 home = preview->HeroDefaultPosition[0]->position();

  // During a drag the holder leaves its slot and the slot's info is hidden. Ending the drag must
  // bring back both, whatever point the model was dragged to.
  lineUp->OnHeroDrag(0, {10, 10, 0});
  EXPECT_GT((holder->position() - home).magnitude(), 1);
  EXPECT_FALSE(Active(lineUp->obj_heroInfo_parent[0]));
  lineUp->OnHeroEndDrag(0);
  EXPECT_LT((holder->position() - home).magnitude(), 1e-4);
  EXPECT_TRUE(Active(lineUp->obj_heroInfo_parent[0]));

  // Dropped on the empty slot 2: the holder stands there and the empty one where it was.
  engine::Transform* emptyHolder = preview->HeroModelPosition[2].Get();
  ASSERT_TRUE(lineUp->OnHeroSlotChanged(0, 2));
  EXPECT_EQ((std::vector<int32_t>{-1, -1, 1, -1, -1}), StoredTeam());
  EXPECT_EQ(holder, preview->HeroModelPosition[2].Get());
  EXPECT_EQ(emptyHolder, preview->HeroModelPosition[0].Get());
  // The moved holder hangs under the new slot's default position. A later drag that ends without a
  // swap then returns it there and not to slot 0.
  EXPECT_EQ(preview->HeroDefaultPosition[2].Get(), holder->parent());
  EXPECT_LT((holder->position() - preview->HeroDefaultPosition[2]->position()).magnitude(), 1e-4);
  EXPECT_EQ(1, holder->childCount());
  EXPECT_EQ("Hero_view_3", Leaf(preview->HeroGradeBG[2]->sprite));
  EXPECT_EQ("Hero_view_1", Leaf(preview->HeroGradeBG[0]->sprite));
  // An empty slot dragged stays where it is.
  EXPECT_FALSE(lineUp->OnHeroSlotChanged(0, 2));
  EXPECT_EQ(holder, preview->HeroModelPosition[2].Get());

  // Slots whose models still load take no toggles: neither the first empty one nor the hero's own.
  lineUp->heroLoading[0] = true;
  // Slot 0 is the first empty one but is marked as loading. The hero is turned away and not passed
  // on to slot 1.
  preview->SetHeroUpdate(second);
  lineUp->heroLoading[2] = true;
  // Hero 1 stands in slot 2, which is now loading too, so he cannot be taken out either. With the
  // flags cleared the earlier tap works and fills slot 0.
  preview->SetHeroUpdate(first);
  EXPECT_EQ((std::vector<int32_t>{-1, -1, 1, -1, -1}), StoredTeam());
  lineUp->heroLoading = {};
  preview->SetHeroUpdate(second);
  EXPECT_EQ((std::vector<int32_t>{2, -1, 1, -1, -1}), StoredTeam());
}

// The window draws the preview through its camera behind the line-up: each team slot's plate
// shows where the camera puts it, apart from the land between two slots.
TEST_F(LineUpPreviewTest, TheWindowDrawsThePreviewsPlatesBehindTheLineUp) {
  // The last argument, 0, keeps a driver already chosen in the environment. This has to happen
  // before the window opens, since SDL reads the variable when its video starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  // This suite's content has no pictures; plates without one are drawn only as named quads.
  window->drawer().SetShowSpriteNames(true);
  Heroes({Hero(1, "Costume_A", 3, 4)});
  Team({1, -1, -1, -1, -1});
  ASSERT_NE(nullptr, Open());
  InGamePrepare* preview = InGamePrepare::Instance();
  ASSERT_NE(nullptr, preview);
  // Several whole rounds of events, engine step and drawing, so that the opened line-up is laid
  // out and on the canvas before the picture is taken.
  for (int i = 0; i < 5; ++i) {
    window->PumpEvents(host.engine());
    host.Step(0.01);
    window->DrawFrame();
  }
  testsupport::TempDir temp;
  const std::filesystem::path file = temp.path() / "line-up.png";
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(nullptr, loaded);
  // In RGBA32 each pixel is four bytes in the order red, green, blue, alpha on any byte order,
  // which is what the lookup below relies on.
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  // Finds the picture's colour at a world point. The screen position is scaled to the picture's
  // size and turned upside down, because screen y grows upwards while picture rows count from the
  // top: screen y 0 is row h - 1. A point outside fails the test, and the clamp keeps the read
  // within the pixels even then.
  auto pixel = [&](const base::Vector3& world) {
    const base::Vector3 at = engine::WorldToScreenPoint(*preview->camera, world);
    const int px = static_cast<int>(at.x * static_cast<float>(picture->w) / engine::Screen::width());
    const int py =
        picture->h - 1 - static_cast<int>(at.y * static_cast<float>(picture->h) / engine::Screen::height());
    EXPECT_TRUE(px >= 0 && px < picture->w && py >= 0 && py < picture->h) << px << ", " << py;
    const auto* p = static_cast<const uint8_t*>(picture->pixels) +
                    std::clamp(py, 0, picture->h - 1) * picture->pitch +
                    std::clamp(px, 0, picture->w - 1) * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // Five slots have four gaps between them, so the last slot is left out: it has no neighbour on
  // its right.
  for (int32_t i = 0; i < 4; ++i) {
    const base::Vector3 plate = preview->HeroGradeBG[static_cast<size_t>(i)]->transform()->position();
    // A plate is 2.6 units wide and reaches 1.3 from its centre, so 1.5 units to the side lands
    // just beyond its edge.
    const base::Vector3 between = plate + base::Vector3(1.5f, 0, 0);
    EXPECT_NE(pixel(plate), pixel(between)) << "slot " << i;
  }
  SDL_FreeSurface(picture);
}

// Each level plate of the line-up (the element mark and "Lv.") stands below its figure's grade
// plate in the preview, not on it, and the mark stands beside the level, not on its letters.
TEST_F(LineUpPreviewTest, TheLevelPlatesStandBelowTheFiguresAndTheirMarksBesideTheLevel) {
  Heroes({Hero(1, "Costume_A", 3, 4), Hero(2, "Costume_B", 1, 20)});
  Team({1, 2, -1, -1, -1});
  UI_PopUp_StageStartPrepare* lineUp = Open();
  ASSERT_NE(nullptr, lineUp);
  InGamePrepare* preview = InGamePrepare::Instance();
  ASSERT_NE(nullptr, preview);
  ASSERT_NE(nullptr, preview->camera.Get());
  ASSERT_EQ(5u, preview->HeroGradeBG.size());
  ASSERT_EQ(5u, preview->MonsterGradeBG.size());
  // The rectangles read below come from the layout, so it must be brought up to date first.
  engine::UiDriver::LayoutAll();
  const std::string panel = "Core/UIPopUpManager/SafeArea/UI_PopUp_StageStartPrepare/Panel/";
  struct Row {
    const char* what;
    const char* node;
    const std::vector<engine::Ref<engine::SpriteRenderer>>* plates;
  };
  for (const Row& row : {Row{"team slot", "Slots/Slot_", &preview->HeroGradeBG},
                         Row{"enemy", "Enemies/Enemy_", &preview->MonsterGradeBG}}) {
    for (size_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(std::string(row.what) + " " + std::to_string(i));
      const engine::SpriteRenderer* plate = (*row.plates)[i].Get();
      ASSERT_NE(nullptr, plate);
      // The grade plate's lowest edge on screen (2.6 by 0.9 units, as the preview lays it).
      const base::Vector3 centre = plate->transform()->position();
      // Half the plate's height of 0.9 is 0.45. Screen y grows upwards, so standing below the
      // plate means that the level plate's top, yMax, is not above this value.
      const float plateBottom =
          engine::WorldToScreenPoint(*preview->camera, centre - base::Vector3(0, 0.45f, 0)).y;
      const std::string info = panel + row.node + std::to_string(i) + "/Info";
      const auto levelPlate = engine::UiDriver::ScreenRect(info);
      ASSERT_TRUE(levelPlate);
      EXPECT_LE(levelPlate->yMax(), plateBottom) << "the level plate overlaps the figure's plate";
      // The level as drawn, centred in its box, and the mark at its left.
      engine::GameObject* levelNode = engine::UiDriver::Find(info + "/Text_Level");
      auto* level = levelNode ? levelNode->GetComponent<engine::TextMeshText>() : nullptr;
      const auto levelBox = engine::UiDriver::ScreenRect(info + "/Text_Level");
      const auto mark = engine::UiDriver::ScreenRect(info + "/Icon_Element");
      ASSERT_TRUE(level && levelBox && mark);
      // Puts a two-digit level in every slot, including the empty ones, so each mark is tested
      // against the same wide text whatever figure stands there.
      level->SetText("Lv. 20");
      // Centred text starts half the spare width into its box: a box 100 wide with text 60 wide
      // starts drawing 20 from the left. The mark must end at or before that point, even though it
      // may reach into the box itself.
      const float drawnLeft = levelBox->x + (levelBox->width - level->preferredWidth()) / 2;
      EXPECT_LE(mark->xMax(), drawnLeft) << "the element mark covers the level's first letters";
    }
  }
}

}  // namespace lineuptest
}  // namespace halvane
