// The HUD template with its party bar over a memory store and hero set, and the charge gauges.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/actors/AIActor.h"
#include "battle/heroes/Player.h"
#include "data/balance/HeroesDataSet.h"
#include "data/balance/StatusCatalogue.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/Widgets.h"
#include "presentation/StageEffectsInstall.h"
#include "save/MemoryStorage.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "ui/ContentComponentTypes.h"
#include "ui/ingame/ChargeGauge.h"
#include "ui/ingame/InGameHud.h"
#include "ui/ingame/OutGame.h"
#include "ui/ingame/UI_HeroInfoView.h"

namespace halvane {
namespace {

// Gives each test a fresh store, catalogue and hero set, and publishes them through the static
// PlayerSources::registered pointer. The templates are shared by the whole suite.
class PartyBarTest : public ::testing::Test {
 protected:
  // The component types are registered before the folder is loaded, and earlier templates are
  // unloaded first, so the suite works with the ui folder alone.
  static void SetUpTestSuite() {
    RegisterContentComponentTypes();
    engine::DataTemplates::UnloadAll();
    ASSERT_TRUE(
        engine::DataTemplates::LoadFolder((testsupport::SourceDir() / "content/templates/ui").string()));
  }
  static void TearDownTestSuite() { engine::DataTemplates::UnloadAll(); }

  // The sources hold plain addresses of fixture members, so they are valid only as long as the
  // fixture lives. Heroes 1 to 3 get the grades 3 to 5.
  PartyBarTest() {
    store.Awake();
    store.Init();
    sources.rows = &catalogue.Rows();
    sources.store = &store;
    sources.heroes = &heroes.UserData;
    sources.heroSet = &heroes;
    PlayerSources::registered = &sources;
    for (int32_t index : {1, 2, 3}) AddHero(index, "Costume_" + std::to_string(index), index + 2);
  }
  // The body of a destructor runs before the members are destroyed, so the static pointer is
  // cleared while the sources still exist.
  ~PartyBarTest() override { PlayerSources::registered = nullptr; }

  // A hero on the bar needs two entries: the record under its index, and the costume row under the
  // name that the record's Key holds. An entry that is already there is replaced.
  void AddHero(int32_t index, const std::string& costume, int32_t grade) {
    auto row = std::make_shared<MSP_Costume>();
    row->Key = costume;
    // The costume's grade is always 1 and differs from the grades of heroes 1 to 3, so a test can
    // tell which of the two the bar shows.
    row->Grade = 1;
    row->Illust_Ingame_Icon = base::Text("Icons/Hero/Illust_" + costume);
    base::InsertOrReplace(catalogue.Rows().Rows<MSP_Costume>(), costume, row);
    auto hero = std::make_shared<MSP_HeroData>();
    hero->Index = index;
    hero->Key = base::Text(costume);
    hero->Grade = grade;
    heroes.UserData.insert_or_assign(index, hero);
  }
  // The position in the team is the slot, the value is the hero's index, and -1 leaves a place
  // empty. The leader is given as a slot, not as a hero index. The team is stored first because
  // UpdateView fills the bar from it.
  OutGame* MakeHud(std::vector<int32_t> team, int32_t leader = 0) {
    store.SetCurrentHeroTeam(store.GetSelectedHeroTeam(), team);
    store.SetCurrentTeamLeader(leader);
    OutGame* hud = OutGame::MakeOrFind();
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded here and
    // null is returned; the callers assert on it.
    EXPECT_TRUE(hud);
    if (hud) hud->UpdateView();
    return hud;
  }
  AIActor* Actor(float hp, float maxHp) {
    auto* actor = engine::GameObject::Create("Hero")->AddComponent<AIActor>();
    actor->hp = hp;
    actor->maxHp = maxHp;
    return actor;
  }

  // Members are destroyed in reverse order: the store goes before the storage it refers to, and
  // the host, declared first, outlives them all.
  engine::TestHost host;
  testing::StatusCatalogue catalogue;
  savetest::MemoryStorage storage;
  UserSecureDataManager store{storage};
  HeroesDataSet heroes;
  PlayerSources sources;
};

TEST_F(PartyBarTest, TheTemplateWiresEveryPartOfTheRoot) {
  OutGame* hud = MakeHud({1, -1, -1, -1, -1});
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->gameObject()->name(), "OutGame");
  EXPECT_EQ(OutGame::Instance(), hud);
  EXPECT_TRUE(hud->ui_Top && hud->ui_LeftArea && hud->ui_SkillAndPotion && hud->ui_StageMoveIndicator);
  EXPECT_TRUE(hud->ui_SquareChatting && hud->CanvasScalerHelperPortrait && hud->CanvasScaler);
  EXPECT_TRUE(hud->ui_OutGameEffect && hud->ui_OutGameEffect->_effectPivot);
  ASSERT_TRUE(hud->ui_HeroInfoView && hud->ChargeGaugeManager);
  UI_HeroInfoView& bar = *hud->ui_HeroInfoView;
  ASSERT_EQ(bar.HeroViewItems.size(), 5u);
  for (const auto& item : bar.HeroViewItems) {
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->Img_Hero && item->Img_HeroIllust && item->Img_HeroGrade && item->Img_DeadBG);
    EXPECT_TRUE(item->Text_HeroInfo && item->Slider_HeroHP && item->Slider_HeroSkill && item->Obj_Leader);
    EXPECT_TRUE(item->Obj_HeroBaseView && item->Obj_HeroBigView);
  }
  EXPECT_TRUE(bar.horizontalLayoutGroup && bar.BG);
  ChargeGaugeManager& gauges = *hud->ChargeGaugeManager;
  // The order matters as well as the number: the Type_0 gauge must be item 0 and the Type_1 gauge
  // item 1.
  ASSERT_EQ(gauges._gaugeItems.size(), 2u);
  EXPECT_TRUE(dynamic_cast<UI_ChargeGauge_Type_0*>(gauges._gaugeItems[0].Get()));
  EXPECT_TRUE(dynamic_cast<UI_ChargeGauge_Type_1*>(gauges._gaugeItems[1].Get()));
  // The bottom view hides the charge panel; the skill bar's slot is switched on.
  EXPECT_FALSE(gauges._chargeGuagePanel->activeSelf());
  EXPECT_TRUE(hud->ui_SkillAndPotion->activeSelf());
  hud->OnOffBottomView(false);
  EXPECT_FALSE(hud->ui_SkillAndPotion->activeSelf());
  hud->OnOffBottomView(true);
  EXPECT_TRUE(hud->ui_SkillAndPotion->activeSelf());
  // The host step lets the destruction take effect. Both links must then be empty, or later
  // callers would reach a destroyed HUD.
  engine::Destroy(hud->gameObject());
  host.Step();
  EXPECT_FALSE(OutGameLink::Instance());
  EXPECT_FALSE(UI_HeroInfoViewLink::Instance());
}

// The team fills slots 0, 1 and 3. The leader value 1 means slot 1, which happens to hold hero 2.
TEST_F(PartyBarTest, ATeamWithGapsHidesTheEmptySlotsAndSizesTheOthersByHand) {
  OutGame* hud = MakeHud({1, 2, -1, 3, -1}, 1);
  ASSERT_TRUE(hud);
  UI_HeroInfoView& bar = *hud->ui_HeroInfoView;
  const bool shown[] = {true, true, false, true, false};
  for (int32_t i = 0; i < 5; ++i) {
    Item_HeroInfoView* item = bar.Slot(i);
    EXPECT_EQ(item->gameObject()->activeSelf(), shown[i]) << i;
    // The size is checked for the hidden slots too: all five are set to 140 by 180.
    const base::Vector2 size = item->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta();
    EXPECT_FLOAT_EQ(size.x, 140) << i;
    EXPECT_FLOAT_EQ(size.y, 180) << i;
  }
  EXPECT_EQ(bar.MainHeroItem.Get(), bar.Slot(0));
  // With gaps in the team the layout group must leave the widths alone, or it would overwrite the
  // sizes set by hand.
  EXPECT_FALSE(bar.horizontalLayoutGroup->childControlWidth());
  EXPECT_FALSE(bar.horizontalLayoutGroup->childForceExpandWidth());
  // Portraits of the costumes, grade backgrounds of the heroes' own grades, the leader's mark.
  EXPECT_EQ(bar.Slot(3)->Img_Hero->sprite(), "Icons/Hero/Illust_Costume_3");
  // Hero 3 has grade 3 + 2 = 5 while its costume row says 1, so the suffix 5 proves that the
  // hero's own grade is used.
  EXPECT_EQ(bar.Slot(3)->Img_HeroGrade->sprite(), "Icons/Hero/Img_Hero_InGameGrade_5");
  EXPECT_FALSE(bar.Slot(0)->Obj_Leader->activeSelf());
  EXPECT_TRUE(bar.Slot(1)->Obj_Leader->activeSelf());
  // The reward effect's hero panel is this bar, its target the main slot's portrait.
  EXPECT_EQ(UI_HeroInfoViewLink::Instance(), &bar);
  EXPECT_EQ(UI_HeroInfoViewLink::Instance()->GetCharacterPosRect(), bar.Slot(0)->Img_Hero->transform());
}

// Four heroes in five places: side by side at their own width they would run past the bar's right
// edge, so they share its width, each wholly on the bar.
TEST_F(PartyBarTest, FourHeroesOfFivePlacesShareTheBarsWidthRatherThanRunPastItsEdge) {
  // The fixture only creates heroes 1 to 3; without this record the fourth slot would stay hidden.
  AddHero(4, "Costume_4", 3);
  OutGame* hud = MakeHud({1, 2, 3, 4, -1});
  ASSERT_TRUE(hud);
  UI_HeroInfoView& bar = *hud->ui_HeroInfoView;
  // Screen rectangles are the result of a layout pass, so one is run before they are read.
  engine::UiDriver::LayoutAll();
  const engine::Rect edges =
      bar.horizontalLayoutGroup->gameObject()->GetComponent<engine::RectTransform>()->screenRect();
  for (int32_t i = 0; i < 4; ++i) {
    Item_HeroInfoView* item = bar.Slot(i);
    ASSERT_TRUE(item->gameObject()->activeSelf()) << i;
    const engine::Rect slot = item->gameObject()->GetComponent<engine::RectTransform>()->screenRect();
    // Half a unit of tolerance on each side allows for rounding in the layout.
    EXPECT_GE(slot.xMin(), edges.xMin() - 0.5f) << i;
    EXPECT_LE(slot.xMax(), edges.xMax() + 0.5f) << i;
    // Only the width gives way when four heroes share the bar; the height stays at 180.
    EXPECT_FLOAT_EQ(180, item->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta().y) << i;
  }
}

// A team is full when its list has no -1, however short it is: three heroes in a list of three
// count, four in a list of five do not.
TEST_F(PartyBarTest, AFullTeamLetsTheLayoutSizeTheSlots) {
  OutGame* hud = MakeHud({1, 2, 3});
  ASSERT_TRUE(hud);
  EXPECT_TRUE(hud->ui_HeroInfoView->horizontalLayoutGroup->childControlWidth());
  EXPECT_TRUE(hud->ui_HeroInfoView->horizontalLayoutGroup->childForceExpandWidth());
}

TEST_F(PartyBarTest, AHeroWithoutRecordOrCostumeRowLeavesItsSlotHidden) {
  AddHero(4, "Costume_4", 1);
  // The two hidden slots fail for different reasons: hero 9 has no record at all, while hero 4 has
  // a record whose costume row is removed here.
  catalogue.Rows().Rows<MSP_Costume>().erase("Costume_4");
  OutGame* hud = MakeHud({9, 4, 1});
  ASSERT_TRUE(hud);
  UI_HeroInfoView& bar = *hud->ui_HeroInfoView;
  EXPECT_FALSE(bar.Slot(0)->gameObject()->activeSelf());
  EXPECT_FALSE(bar.Slot(1)->gameObject()->activeSelf());
  EXPECT_TRUE(bar.Slot(2)->gameObject()->activeSelf());
  // The main hero is the first slot that is really shown, so two failed slots move it to slot 2.
  EXPECT_EQ(bar.MainHeroItem.Get(), bar.Slot(2));
}

// The steps build on each other, since a drop or a heal is judged against the value shown before:
// 100, 60, 80, 50, 0 and 0.5.
TEST_F(PartyBarTest, ADropFlashesThePortraitAHealDoesNotAndZeroShowsTheDeadMark) {
  OutGame* hud = MakeHud({1, 2});
  ASSERT_TRUE(hud);
  UI_HeroInfoView& bar = *hud->ui_HeroInfoView;
  Item_HeroInfoView& slot = *bar.Slot(0);
  bar.AddViewHeroes(0, Actor(100, 100));
  EXPECT_EQ(slot.Img_Hero->color, base::Color::white());
  EXPECT_FLOAT_EQ(slot.Slider_HeroHP->value(), 1);

  bar.UpdateHeroHP(0, 60, 100, false);
  EXPECT_FLOAT_EQ(slot.Slider_HeroHP->value(), 0.6f);
  EXPECT_EQ(slot.Img_Hero->color, slot.beHitColor);
  // The flash has to run out first, otherwise the white expected after the heal would say nothing
  // about the heal.
  host.RunFor(0.3);
  EXPECT_EQ(slot.Img_Hero->color, base::Color::white());

  bar.UpdateHeroHP(0, 80, 100, false);
  EXPECT_FLOAT_EQ(slot.Slider_HeroHP->value(), 0.8f);
  EXPECT_EQ(slot.Img_Hero->color, base::Color::white());
  // A drop while loading shows the value without the flash.
  bar.UpdateHeroHP(0, 50, 100, true);
  EXPECT_EQ(slot.Img_Hero->color, base::Color::white());

  bar.UpdateHeroHP(0, 0, 100, false);
  EXPECT_TRUE(slot.Img_DeadBG->gameObject()->activeSelf());
  // Half a point of health is enough to take the mark away again, so the value must not be rounded
  // down to zero before the test for death.
  bar.UpdateHeroHP(0, 0.5f, 100, false);
  EXPECT_FALSE(slot.Img_DeadBG->gameObject()->activeSelf());
  // A slot that is switched off takes no update.
  bar.UpdateHeroHP(2, 0, 100, false);
  // With two heroes slot 2 is hidden. A health of 0 would show the mark on an active slot, so its
  // absence proves that the update was dropped.
  EXPECT_FALSE(bar.Slot(2)->Img_DeadBG->gameObject()->activeSelf());
}

TEST_F(PartyBarTest, TheDamageViewStaysEmptyAndTheHpViewWritesEveryBoundHero) {
  OutGame* hud = MakeHud({1, 2});
  ASSERT_TRUE(hud);
  UI_HeroInfoView& bar = *hud->ui_HeroInfoView;
  ASSERT_EQ(bar.CurrentViewType, UI_HeroInfoView::HeroViewType::DamagePerSec);
  bar.AddViewHeroes(0, Actor(1234, 2000));
  bar.AddViewHeroes(1, Actor(75, 100));
  // A damage value is reported while the damage view is active, and the text must still stay
  // empty.
  bar.UpdateHeroDPS(0, 500);
  EXPECT_EQ(bar.Slot(0)->Text_HeroInfo->text(), "");
  EXPECT_EQ(bar.Slot(1)->Text_HeroInfo->text(), "");
  host.Step();  // the bar takes its button when it starts
  ASSERT_TRUE(bar.viewTypeButton);
  bar.viewTypeButton->onClick.Invoke();
  EXPECT_EQ(bar.CurrentViewType, UI_HeroInfoView::HeroViewType::HP);
  // The view shows the current health without the maximum, with a thousands separator: 1234 of
  // 2000 reads "1,234".
  EXPECT_EQ(bar.Slot(0)->Text_HeroInfo->text(), "1,234");
  EXPECT_EQ(bar.Slot(1)->Text_HeroInfo->text(), "75");
  // The handler called directly does the same as a click: it switches from HP back to
  // DamagePerSec.
  bar.OnHeroViewTypeButtonClicked();
  EXPECT_EQ(bar.CurrentViewType, UI_HeroInfoView::HeroViewType::DamagePerSec);
}

TEST_F(PartyBarTest, TheBackgroundHeightFollowsTheCanvasMatchAFrameAfterTheBarIsShown) {
  EXPECT_FLOAT_EQ(UI_HeroInfoView::BackgroundHeightFor(0.25f), 220);
  EXPECT_FLOAT_EQ(UI_HeroInfoView::BackgroundHeightFor(1), 0);
  OutGame* hud = MakeHud({1});
  ASSERT_TRUE(hud);
  // A match of 1 calls for height 0 by the function checked above, which differs from the 220 of a
  // match of 0.25.
  hud->CanvasScaler->matchWidthOrHeight = 1;
  UI_HeroInfoView& bar = *hud->ui_HeroInfoView;
  // Switching the bar off and on makes it go through being shown again, now with the changed match
  // value.
  bar.gameObject()->SetActive(false);
  bar.gameObject()->SetActive(true);
  host.StepFrames(2);
  EXPECT_FLOAT_EQ(bar.BG->sizeDelta().y, 0);
}

TEST_F(PartyBarTest, TheHeroesHudLinkReachesTheRunningBarAndNothingWithoutOne) {
  // The link exists without a HUD, and calls made then must pass without effect or crash, so
  // heroes need not ask HasHud first.
  HeroHud& link = HeroHud::Link();
  EXPECT_FALSE(link.HasHud());
  link.UpdateHeroHP(0, 10, 100);  // no HUD: nothing to reach
  link.DPadOnPressed(true);
  OutGame* hud = MakeHud({1, 2});
  ASSERT_TRUE(hud);
  EXPECT_TRUE(link.HasHud());
  UI_HeroInfoView& bar = *hud->ui_HeroInfoView;
  auto* hero = engine::GameObject::Create("Hero")->AddComponent<Player>();
  hero->actorIndex = 1;
  hero->hp = 30;
  hero->maxHp = 60;
  link.AddViewHeroes(1, hero);
  EXPECT_EQ(bar.Slot(1)->owner.Get(), hero);
  EXPECT_FLOAT_EQ(bar.Slot(1)->Slider_HeroHP->value(), 0.5f);
  EXPECT_EQ(bar.Slot(1)->Img_Hero->color, base::Color::white());  // shown on load, no flash
  // The health falls from 30 to 15 of 60, so the slider goes to 0.25 and the portrait flashes,
  // unlike at the binding above.
  link.UpdateHeroHP(1, 15, 60);
  EXPECT_FLOAT_EQ(bar.Slot(1)->Slider_HeroHP->value(), 0.25f);
  EXPECT_EQ(bar.Slot(1)->Img_Hero->color, bar.Slot(1)->beHitColor);
  // The load chain's hero refresh writes the bound heroes in the HP view.
  bar.CurrentViewType = UI_HeroInfoView::HeroViewType::HP;
  InGameScreens::Link().RefreshHeroInfo();
  // The text reads the bound hero's own hp, which is still 30. The update to 15 above only reached
  // the slot, not the actor.
  EXPECT_EQ(bar.Slot(1)->Text_HeroInfo->text(), "30");
}

TEST(InGameScreensTest, TheScreensStillToComeAnswerAsTheEmptySlotsDid) {
  engine::TestHost host;
  int runs = 0;
  const auto count = [&] { ++runs; };
  InGameStageScreens& stage = InGameStageScreens::Link();
  // These four calls must run their callback before they return, because a caller waiting for it
  // would otherwise never go on. That brings the count to 4.
  stage.ShowSelectShot(count);
  stage.ShowSelectShotClearFinalBoss(count);
  stage.ShowAbilityPopup(2, true, 16, false, count);
  stage.ShowResurrectionRequest(count, true);  // declined at once
  EXPECT_EQ(runs, 4);
  // From here on the answer is false and the callback is left alone, so the count stays at 4; the
  // caller learns from the result that nothing was opened.
  EXPECT_FALSE(stage.AddRetreatBubble(nullptr, 1, count));
  EXPECT_EQ(runs, 4);
  InGameMapScreens& map = InGameMapScreens::Link();
  EXPECT_FALSE(map.InitAbility(3, 1, 15, false, count));
  EXPECT_FALSE(map.OpenCardBoard(MapScreensLink::CardBoard::BinGo, 2, count));
  EXPECT_FALSE(map.OpenPubRoulette(count));
  EXPECT_FALSE(map.CheckIsView("UI_AbilityPopup"));
  EXPECT_EQ(runs, 4);
}

TEST_F(PartyBarTest, TheSegmentedGaugeFillsItsSegmentsInTurnAndMarksTheLastFull) {
  OutGame* hud = MakeHud({1});
  ASSERT_TRUE(hud);
  ChargeGaugeManager& gauges = *hud->ChargeGaugeManager;
  // The second argument is the number of segments, three here.
  auto* gauge = dynamic_cast<UI_ChargeGauge_Type_0*>(
      gauges.SelectGauge(ChargeGaugeManager::ChargeGauge_UIType::Type_0, 3));
  ASSERT_TRUE(gauge);
  EXPECT_TRUE(gauges._chargeGuagePanel->activeSelf());
  // A segment is full at 1, so 0.6 does not complete it; the second 0.6 makes 1.2, which is
  // clamped to 1 and counts the segment.
  gauges.AddGaugeEvent(0.6f);
  EXPECT_EQ(gauge->_curCount, 0);
  gauges.AddGaugeEvent(0.6f);  // clamped full: the next segment fills now
  EXPECT_EQ(gauge->_curCount, 1);
  EXPECT_TRUE(gauge->_items[0]->_gaugeEffect->activeSelf());
  gauges.AddGaugeEvent(1);
  EXPECT_EQ(gauge->_curCount, 2);
  // Only the segment completed last carries the effect, so finishing the second one switches it
  // off on the first.
  EXPECT_FALSE(gauge->_items[0]->_gaugeEffect->activeSelf());
  EXPECT_TRUE(gauge->_items[1]->_gaugeEffect->activeSelf());
  gauges.AddGaugeEvent(1);
  gauges.AddGaugeEvent(1);  // past the last segment: nothing
  EXPECT_EQ(gauge->_curCount, 3);
  EXPECT_FLOAT_EQ(gauge->_items[2]->_slider->value(), 1);
  // Clear has to reset the gauge as well as hide the panel, or the next selection would start with
  // old segments filled.
  gauges.Clear();
  EXPECT_FALSE(gauges._chargeGuagePanel->activeSelf());
  EXPECT_FALSE(gauges._currentChargeGauge);
  EXPECT_EQ(gauge->_curCount, 0);
  EXPECT_FLOAT_EQ(gauge->_items[2]->_slider->value(), 0);
}

TEST_F(PartyBarTest, TheChargeGaugeChargesDrainsThenWaitsOutItsCoolDownInRealTime) {
  OutGame* hud = MakeHud({1});
  ASSERT_TRUE(hud);
  ChargeGaugeManager& gauges = *hud->ChargeGaugeManager;
  auto* gauge = dynamic_cast<UI_ChargeGauge_Type_1*>(
      gauges.SelectGauge(ChargeGaugeManager::ChargeGauge_UIType::Type_1, 10));
  ASSERT_TRUE(gauge);
  // The first value is the time the full gauge takes to drain, 2 s, the second the wait after it,
  // 3 s.
  gauge->SetReduceDuration(2, 3);
  EXPECT_EQ(gauge->state(), UI_ChargeGauge_Type_1::Init);
  gauge->AddGauge(4);  // a level, not an increment
  gauge->AddGauge(4);
  gauge->Step(0.05f);
  EXPECT_TRUE(gauge->_increaseEffect->activeSelf());
  // The slider moves towards its level over several steps. These 40 steps of 0.05 s give it 2 s,
  // and it must settle at 4, not at 8, after the two calls.
  for (int i = 0; i < 40; ++i) gauge->Step(0.05f);
  EXPECT_NEAR(gauge->_slider->value(), 4, 0.01f);
  EXPECT_EQ(gauge->state(), UI_ChargeGauge_Type_1::Init);
  EXPECT_FALSE(gauge->_increaseEffect->activeSelf());  // gone 0.3 s after the charge stopped

  gauge->AddGauge(12);
  // A level of 12 is above the maximum of 10 and so fills the gauge. The limit of 100 steps, or 5
  // s, turns a gauge that never fills into a failed assertion instead of an endless loop.
  for (int i = 0; i < 100 && gauge->state() == UI_ChargeGauge_Type_1::Init; ++i) gauge->Step(0.05f);
  ASSERT_EQ(gauge->state(), UI_ChargeGauge_Type_1::IsCoolTime);
  EXPECT_TRUE(gauge->_completeEffect->activeSelf());
  // While draining, the slider shows the remaining seconds, so its maximum changes from 10 to 2
  // and it starts full.
  EXPECT_FLOAT_EQ(gauge->_slider->maxValue, 2);
  EXPECT_FLOAT_EQ(gauge->_slider->value(), 2);

  // Three steps of one second are more than the 2 s drain. The slider's maximum then returns to 10
  // for the next charge.
  for (int i = 0; i < 3; ++i) gauge->Step(1);
  ASSERT_EQ(gauge->state(), UI_ChargeGauge_Type_1::IsWaitTime);
  EXPECT_FLOAT_EQ(gauge->_slider->maxValue, 10);
  EXPECT_TRUE(gauge->_maskObject->activeSelf());
  gauge->Step(1);  // waiting does nothing by itself
  EXPECT_EQ(gauge->state(), UI_ChargeGauge_Type_1::IsWaitTime);
  // The wait is measured by the host's clock and not by Step: after 2.9 s it still holds, and at
  // 3.1 s the gauge is back in Init with its mask off.
  host.RunFor(2.9);
  EXPECT_EQ(gauge->state(), UI_ChargeGauge_Type_1::IsWaitTime);
  host.RunFor(0.2);
  EXPECT_EQ(gauge->state(), UI_ChargeGauge_Type_1::Init);
  EXPECT_FALSE(gauge->_maskObject->activeSelf());
}

}  // namespace
}  // namespace halvane
