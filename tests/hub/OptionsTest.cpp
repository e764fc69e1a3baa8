/*
 * Checks what the hub offers around the game on a hub that is made but not started: auto-play, the
 * music switch, the server's region, interface options, curve points, the common dialog, a tween
 * and the older character helpers. Input goes in as balance rows, as values in the save store or
 * as fakes added to the scene. Results come back as return values, stored values or journal lines.
 * Count-downs and tweens move only while the test runs the host, so their values can be checked at
 * chosen moments.
 */
#include <gtest/gtest.h>

#include "core/GameSoundManager.h"
#include "core/ScriptedRandom.h"
#include "engine/Time.h"
#include "hub/HubFakes.h"
#include "save/UserSecureDataManager.h"

namespace halvane::hubtest {
namespace {

class OptionsTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    MakeHub();
  }
  // Stores a balance row whose Var_0 holds the value. A row set again under the same key replaces
  // the old one, which lets the cases below change the level cap.
  void GameBase(const std::string& key, int32_t value) {
    auto row = std::make_shared<MSP_Game_Base>();
    row->Key = key;
    row->Var_0 = value;
    core->mspManager->SetRow<MSP_Game_Base>(key, row);
  }
  // Time_Base 60 and Time_Up 30 seconds; experience base B, step U, level cap M.
  void AutoPlayRows(int32_t b, int32_t u, int32_t m) {
    GameBase("Game_Base_AutoPlay_Time_Base", 60);
    GameBase("Game_Base_AutoPlay_Time_Up", 30);
    GameBase("Game_Base_AutoPlay_EXP_Base", b);
    GameBase("Game_Base_AutoPlay_EXP_Up", u);
    GameBase("Game_Base_AutoPlay_LvMax", m);
  }
  UserSecureDataManager& store() { return *core->userSecureDataManager; }
};

// Reaching a level costs the base plus the step times the level before it: 10 + 5 * 1 = 15 for
// level 2 and 10 + 5 * 2 = 20 for level 3. A total of 40 therefore leaves 5 at level 3, and 1000
// leaves 965.
TEST_F(OptionsTest, AutoPlayLevelSpendsTheTotalLevelByLevel) {
  struct Case {
    int32_t total, maxLevel;
    // The level, then the experience left over in it.
    std::pair<int32_t, int32_t> expected;
  };
  const Case cases[] = {
      {40, 3, {3, 5}},                            // 15 for level 2, 20 for level 3, 5 left at the cap
      {14, 3, {1, 14}},                           // not enough for level 2
      {15, 3, {2, 0}},                            // exactly enough
      {1000, 3, {3, 965}}, {1000, 1, {1, 1000}},  // a cap below 2 keeps level 1 and the whole total
      {0, 3, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    AutoPlayRows(10, 5, c.maxLevel);
    store().SetData("AutoPlayTotalExp", c.total);
    EXPECT_EQ(c.expected, core->GetAutoPlayLevelAndExp());
  }
  // Text that is no number counts as a total of zero, which gives level 1 with nothing left over.
  store().SetData("AutoPlayTotalExp", "not a number");
  EXPECT_EQ(std::make_pair(1, 0), core->GetAutoPlayLevelAndExp());
}

TEST_F(OptionsTest, StartingAutoPlaySetsItsTimeAndGainsExperienceBelowTheCap) {
  AutoPlayRows(10, 5, 3);
  store().SetData("AutoPlayTotalExp", 15);  // level 2
  core->StartAutoPlay();
  // The time is the base plus the step for each level: 60 + 30 * 2 = 120 at level 2, and 60 + 30 *
  // 3 = 150 at level 3.
  EXPECT_EQ(120.0f, store().GetData_Float("AutoPlayRemainTime", 0));
  EXPECT_EQ(16, store().GetData_Int("AutoPlayTotalExp", 0));
  EXPECT_TRUE(core->NowAutoPlay());

  store().SetData("AutoPlayTotalExp", 40);  // level 3, the cap
  core->StartAutoPlay();
  // The time is set, not added to what was left. Experience stays at 40 because the level is at
  // the cap; below it, a start gave one point, from 15 to 16.
  EXPECT_EQ(150.0f, store().GetData_Float("AutoPlayRemainTime", 0));
  EXPECT_EQ(40, store().GetData_Int("AutoPlayTotalExp", 0));
}

TEST_F(OptionsTest, AutoPlayCountsDownInScaledSecondsAndStops) {
  store().SetData("AutoPlayRemainTime", 2.5f);
  core->InitAutoPlay();
  std::vector<float> seen;
  for (int second = 0; second < 5; ++second) {
    // Quarter seconds are exact in binary, so four frames make a whole second and no rounding
    // shifts a tick into the next round.
    host.RunFor(1.0, 0.25);
    seen.push_back(store().GetData_Float("AutoPlayRemainTime", 0));
  }
  // Each tick takes a whole second off, and the count-down ends once the value is no longer above
  // zero. The last tick goes from 0.5 to -0.5, which stays in the store and is not raised to zero.
  EXPECT_EQ((std::vector<float>{1.5f, 0.5f, -0.5f, -0.5f, -0.5f}), seen);
  EXPECT_TRUE(core->_disposable_autoPlay.IsDisposed());
  EXPECT_FALSE(core->NowAutoPlay());

  // A paused game holds the count-down; a new one replaces the running one.
  store().SetData("AutoPlayRemainTime", 10.0f);
  core->AutoPlay_StartObservable();
  engine::Time::SetTimeScale(0);
  host.RunFor(3.0, 0.25);
  EXPECT_EQ(10.0f, store().GetData_Float("AutoPlayRemainTime", 0));
  engine::Time::SetTimeScale(1);
  // The earlier count-down is still running here. If both ran on, two seconds would take off four
  // and leave 6 in place of 8.
  core->AutoPlay_StartObservable();
  host.RunFor(2.0, 0.25);
  EXPECT_EQ(8.0f, store().GetData_Float("AutoPlayRemainTime", 0));
  // Stopping ends the ticks but keeps the remaining time in the store.
  core->StopAutoPlay();
  host.RunFor(2.0, 0.25);
  EXPECT_EQ(8.0f, store().GetData_Float("AutoPlayRemainTime", 0));
}

TEST_F(OptionsTest, WithNothingStoredThereIsNoCountDown) {
  core->InitAutoPlay();
  EXPECT_TRUE(core->_disposable_autoPlay.IsDisposed());
  EXPECT_FALSE(core->NowAutoPlay());
}

TEST_F(OptionsTest, MusicSwitchPlaysTheMusicOfWhatIsShown) {
  auto& audio = platform::AudioToolkit::Instance();
  // Gives the toolkit the two names the test asks about, so that a false answer from IsPlaying
  // means not played, and not an unknown item.
  ASSERT_TRUE(audio.LoadConfigText(R"({"items":{"OutGameBGM":{"clip":"a","loop":true},
                                             "TitleBGM":{"clip":"b","loop":true}}})"));
  core->SetBackgroundSoundOnOff(true);  // neither lobby nor stage
  EXPECT_FALSE(audio.IsPlaying("OutGameBGM"));

  InGameFake* stage = AddRoot<InGameFake>("InGame");
  core->SetBackgroundSoundOnOff(true);
  // The stage chooses its own music: the hub just passes the request on through the link.
  EXPECT_EQ(std::vector<std::string>{"inGame.SetBGM()"}, Take());

  AddRoot<MainMenuFake>("MainMenu");
  core->SetBackgroundSoundOnOff(true);  // the lobby comes first
  EXPECT_TRUE(audio.IsPlaying("OutGameBGM"));
  // The stage is still there but gets no request, as the lobby was served first.
  EXPECT_TRUE(Take().empty());

  core->SetBackgroundSoundOnOff(false);
  EXPECT_FALSE(audio.IsPlaying("OutGameBGM"));
  EXPECT_FALSE(core->GetBackgroundSoundOnOff());
  // The sound manager asks the hub's switch before it plays.
  core->gameSoundManager->Play_BGM(GameSoundManager::BGM::TitleBGM);
  EXPECT_FALSE(audio.IsPlaying("TitleBGM"));
  (void)stage;
}

// The region is the position of the range that holds the stored server, with both ends included:
// 999 is in range 0 and 1000 in range 1. No match gives -1. Range 0 counts as Korean and whatever
// is left as global, even -1; range 3 is also the Chinese one.
TEST_F(OptionsTest, RegionOfTheStoredServer) {
  auto row = std::make_shared<MSP_Game_Base>();
  // A range that is no JSON, or holds a number no 32-bit whole number is, holds no server and
  // keeps the later ranges' indexes.
  row->Var_3 = std::vector<base::Text>{"[1,999]",     "[1000,1999]",   "not json",   "[3000,3999]",
                                       "[1e20,5000]", "[5000.5,6000]", "[6000,7000]"};
  core->mspManager->SetRow<MSP_Game_Base>("Game_Base_ServerChange", row);
  struct Case {
    int32_t server, region;
    bool korean, global;
  };
  // 3500 gives 3 although the entry before it is unreadable, so bad entries keep their place. 5000
  // and 5500 fall to -1 because a range with one bad end is dropped whole.
  const Case cases[] = {{1, 0, true, false},     {999, 0, true, false},   {1000, 1, false, true},
                        {3500, 3, false, true},  {2500, -1, false, true}, {0, -1, false, true},
                        {5000, -1, false, true}, {5500, -1, false, true}, {6500, 6, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    store().SetGameServer(c.server);
    EXPECT_EQ(c.region, core->CurrentServerIndex());
    EXPECT_EQ(c.korean, core->IsKoreanServer());
    EXPECT_EQ(c.global, core->IsGlobalServer());
    EXPECT_EQ(c.region == 3, core->IsChineseServer());
  }
}

TEST_F(OptionsTest, UIOptionsReachTheHudAndTheCamera) {
  InGameFake* stage = AddRoot<InGameFake>("InGame");
  AddRoot<OutGameFake>("OutGame");
  store().SetUIOption_PotionAlignLeft(true);
  store().SetPlayerCameraDistance(20.0f);
  core->SetUIOptions();
  // The potion side goes to the HUD first, then the distance to the camera; the comparison fixes
  // that order.
  EXPECT_EQ(
      (std::vector<std::string>{"outGame.SetPotionAlignLeft(True)", "inGame.SetPlayerCameraDistance(20)"}),
      Take());
  // While spectating, the stored distance is not passed to the camera.
  stage->spectate = true;
  core->SetUIOption_SetPlayerCameraDistance();
  EXPECT_TRUE(Take().empty());
}

TEST_F(OptionsTest, CurveControlPoints) {
  const base::Vector2 f(0, 0), t(3, 6);
  // In two dimensions the first point keeps the start's x and goes a third of the way in y; the
  // second goes two thirds in x and reaches the end's y.
  EXPECT_EQ(Core::Points2({0, 2}, {2, 6}), Core::GetCurvePoint(f, t));
  // Here x runs through the thirds in order, while y takes two thirds first and one third after,
  // which bends the curve.
  EXPECT_EQ(Core::Points2({1, 4}, {2, 2}), Core::GetBezierCurvePoint(f, t));
  const base::Vector3 f3(0, 0, 0), t3(3, 6, 9);
  const Core::Points3 p3 = Core::GetCurvePoint(f3, t3);
  EXPECT_EQ(base::Vector3(1, 4, 3), p3.first);
  EXPECT_EQ(base::Vector3(2, 2, 6), p3.second);
  EXPECT_EQ(p3, Core::GetBezierCurvePoint(f3, t3));
  // The three-dimensional variant gives the same fixed points as the other two, with no random
  // numbers scripted yet.
  EXPECT_EQ(p3, Core::GetRandomCurvePoint(f3, t3));

  testing::ScriptedEngineRandom random;
  GameUtils::ScopedRandom scoped(nullptr, &random);
  random.ints = {1, 1};  // a = 1, then b = 1
  EXPECT_EQ(Core::Points2({3, 0}, {0, 6}), Core::GetRandomCurvePoint(f, t));
  // With b = 1 and the start at the origin, the points are (3 / a, 6 - 6 / a) and (3 - 3 / a, 6 /
  // a). For a = 4 that is (0.75, 4.5) and (2.25, 1.5). One call uses up both numbers, so the list
  // is filled again.
  random.ints = {4, 1};  // a = 4, b = 1
  EXPECT_EQ(Core::Points2({0.75f, 4.5f}, {2.25f, 1.5f}), Core::GetRandomCurvePoint(f, t));

  float height = 2, angle = 45;
  // At 45 degrees the shift sideways equals the height: x goes from 1 to 3, y from 0 to 2, and z
  // stays. The tolerance on x allows for float rounding.
  const base::Vector3 over = Core::GetTargetOverHeadToAngleMovePosition({1, 0, 5}, height, angle);
  EXPECT_NEAR(3.0f, over.x, 1e-5f);
  EXPECT_EQ(2.0f, over.y);
  EXPECT_EQ(5.0f, over.z);
  // Returns the smaller of the two, so a value above the limit is cut to it.
  EXPECT_EQ(2.0f, Core::GetToMax(2, 3));
  EXPECT_EQ(3.0f, Core::GetToMax(4, 3));
}

TEST_F(OptionsTest, CommonYesNoIsFilledFromTheTemplateFields) {
  core->TitleKey = "UI_Title";
  core->MainDescriptionKey = "UI_Desc";
  core->isYesNo = true;
  core->CommonButtonMode = 2;
  core->ShowCommonYesNo();
  auto& popups = static_cast<UIPopUpManagerStandIn&>(*core->uiPopUpManager.Get());
  const CommonYesNoDialogStandIn& dialog = popups.commonYesNo();
  EXPECT_EQ(2, dialog.buttonMode);
  EXPECT_EQ("UI_Title", dialog.title);
  EXPECT_EQ("UI_Desc", dialog.description);
  EXPECT_TRUE(dialog.yesNo);
  EXPECT_EQ(1u, dialog.yesActions.size());
  EXPECT_EQ(1u, dialog.noActions.size());
  EXPECT_TRUE(dialog.itemSprite.empty());
  core->ItemSprite = "Icons/Item/Gold";
  core->Item_DesciptionKey = "Item_Desc";
  core->ShowCommonYesNo();
  EXPECT_EQ("Icons/Item/Gold", dialog.itemSprite);
  EXPECT_EQ("Item_Desc", dialog.itemDescription);
}

TEST_F(OptionsTest, HideUIToMovesOverOneSecondThenCallsBack) {
  engine::GameObject* panel = engine::GameObject::Create("Panel");
  panel->transform()->SetLocalPosition({0, 0, 0});
  int completed = 0;
  engine::Subscription tween = core->HideUITo(panel->transform(), {0, -100, 0}, [&] { ++completed; });
  host.RunFor(0.5, 0.05);
  const float halfway = panel->transform()->localPosition().y;
  EXPECT_LT(halfway, -50.0f);  // eased out: more than half the way at half the time
  EXPECT_GT(halfway, -100.0f);
  EXPECT_EQ(0, completed);
  // Runs to 1.1 seconds in all. Steps of 0.05 are not exact in binary, so stopping right at one
  // second could miss the end.
  host.RunFor(0.6, 0.05);
  EXPECT_FLOAT_EQ(-100.0f, panel->transform()->localPosition().y);
  EXPECT_EQ(1, completed);
  EXPECT_TRUE(tween.IsDisposed());
  // More time after the end must not call back again.
  host.RunFor(0.5, 0.05);
  EXPECT_EQ(1, completed);
}

TEST_F(OptionsTest, LegacyCharacterHelpers) {
  // Nothing is stored yet, so character0 counts as both owned and selected.
  EXPECT_TRUE(core->IsPossessCharacter("character0"));
  EXPECT_TRUE(core->IsSelectedCharacter("character0"));
  core->SelectCharacter("character3");
  EXPECT_TRUE(core->IsSelectedCharacter("character3"));
  // The index comes from the number in the name. The -1 default would show a value that was not
  // stored.
  EXPECT_EQ(3, store().GetData_Int("SelectChatacterIndex", -1));
  core->SelectCharacter("hero");  // no number: the index stays
  EXPECT_EQ(3, store().GetData_Int("SelectChatacterIndex", -1));
  store().SetData("Item_ETC_Gold", 100.0);
  // A price equal to the gold held can be paid. The half coin below is not rounded away, so 100.5
  // is too much for 100.
  EXPECT_TRUE(core->CheckBuyItCoin(100));
  EXPECT_FALSE(core->CheckBuyItCoin(100.5f));
}

}  // namespace
}  // namespace halvane::hubtest
