/*
 * Spawns HP bars and summon timer bars from the in-game pools, feeds them hit points, cooldowns,
 * ammunition and names, and checks what their widgets show. The host's clock is stepped by hand,
 * so the delay before hiding and the fade after it can be sampled at chosen moments. The fixture
 * registers the bar templates before a test asks the pool for one, and takes them out of the
 * global registry afterwards. Some tests go through the owning actor instead: once its hpSlider
 * points at the bar, the reload manager and the stage's name toggle reach the bar that way.
 */
#include "presentation/HPSlider.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "battle/shots/ReloadManager.h"
#include "engine/ui/Widgets.h"
#include "presentation/GameEffectManager.h"
#include "presentation/PresentationFixture.h"
#include "save/MemoryStorage.h"
#include "save/UserSecureDataManager.h"
#include "support/InGameStandIns.h"
#include "world/monsters/Monster.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/InGameStageWiring.h"

namespace halvane::testing {
namespace {

class HPSliderTest : public PresentationFixture {
 protected:
  HPSliderTest() {
    HPSlider::RegisterTemplates();
    // Sets the effect levels that the hiding tests start from; the test with minor effects hidden
    // lowers one of them afterwards.
    GameEffectManager::RefreshAllCachingLevel(2);
  }
  ~HPSliderTest() override {
    GameEffectManager::ForgetCachingLevels();
    for (const char* name :
         {"HPSlider_Hero", "HPSlider_SubHero", "HPSlider_AllyHero", "HPSlider_EnemyHero", "HPSlider_Monster",
          "HPSlider_MonsterChampion", "TimerSlider_Ally", "TimerSlider_Enemy"})
      engine::TemplateRegistry::Global().Unregister(std::string(InGamePools::ResourceFolder) + name);
  }
  // Takes a bar out of the pool under its template name. The result is null when nothing was
  // spawned or the object has no HPSlider, so a test that is not sure of its template asserts on
  // it first.
  HPSlider* Bar(const char* name) {
    engine::Transform* t = core->inGamePools->Spawn(name);
    return t ? t->GetComponent<HPSlider>() : nullptr;
  }
  // Reads the first image only and needs a non-empty ImageList; the tests that use it assert that
  // beforehand.
  static float Alpha(const HPSlider* bar) { return bar->ImageList.front()->color.a; }
};

TEST_F(HPSliderTest, TheGaugeAndNumberFollowTheHP) {
  HPSlider* bar = Bar("HPSlider_SubHero");
  ASSERT_TRUE(bar);
  // A maximum of 0 shows a full gauge, so no division by zero reaches the slider.
  bar->UpdateGauge(50, 0);
  EXPECT_FLOAT_EQ(1, bar->gaugeSlider->value());
  EXPECT_EQ("50", bar->hpValue->text());
  bar->UpdateGauge(1234.6f, 2000);
  EXPECT_EQ("1,235", bar->hpValue->text());
  // The share comes from the unrounded HP: 1234.6 / 2000 is 0.6173, while the rounded 1235 would
  // give 0.6175 and miss the tolerance. Only the text is rounded and grouped by thousands.
  EXPECT_NEAR(0.6173f, bar->gaugeSlider->value(), 1e-4);
  bar->UpdateGauge_Both(1234.6f, 2000);
  EXPECT_EQ("1,235 / 2,000", bar->hpValue->text());
  EXPECT_TRUE(bar->IsViewHP());
}

// The debug hooks: an empty gauge, and the bar placed anew over a scaled actor and shown.
TEST_F(HPSliderTest, TheDebugHooksEmptyTheGaugeAndPlaceTheBarOverItsActor) {
  HPSlider* bar = Bar("HPSlider_SubHero");
  ASSERT_TRUE(bar);
  bar->Test_UpdateGague();
  EXPECT_FLOAT_EQ(0, bar->gaugeSlider->value());
  EXPECT_EQ("0", bar->hpValue->text());
  bar->Test_ResetPosition();  // no actor: nothing moves
  EXPECT_EQ(base::Vector3(0, 0, 0.35f), bar->offset);

  auto* actor = engine::GameObject::Create("Actor")->AddComponent<AIActor>();
  // The scale of 2 makes the division visible: the bar is a child of the actor, so an offset meant
  // in world units has to be halved in local ones.
  actor->transform()->SetLocalScale(base::Vector3(2, 2, 2));
  bar->transform()->SetParent(actor->transform(), false);
  // Switched off first, so the last check passes only if Test_ResetPosition shows the bar itself.
  bar->SetHPBar(false, false);
  bar->Test_ResetPosition();
  const base::Vector3 head = actor->GetHead();
  EXPECT_EQ(bar->offset_Timer / 2, bar->offsetWithoutHeight);
  EXPECT_EQ(base::Vector3(0, head.y + 0.52f, head.z + 0.9f) / 2, bar->offset);
  EXPECT_EQ(bar->offset, bar->transform()->localPosition());
  EXPECT_TRUE(bar->IsViewHP());
}

// The second update at 5 s restarts the wait, which moves the hiding from 8 s to 13 s. The samples
// fall at 12.9 s (fully opaque), 13.2 s (fading, still counted as visible) and 13.7 s (hidden).
TEST_F(HPSliderTest, AHideableBarHidesEightSecondsAfterItsLastUpdateWithAFade) {
  HPSlider* bar = Bar("HPSlider_SubHero");
  ASSERT_FALSE(bar->ImageList.empty());
  bar->UpdateGauge(10, 20);
  host.RunFor(5);
  bar->UpdateGauge(9, 20);
  host.RunFor(7.9);
  EXPECT_TRUE(bar->IsViewHP());
  EXPECT_FLOAT_EQ(1, Alpha(bar));
  host.RunFor(0.3);
  EXPECT_TRUE(bar->isAlpha);
  EXPECT_LT(Alpha(bar), 1);
  EXPECT_TRUE(bar->IsViewHP());
  host.RunFor(0.5);
  EXPECT_FALSE(bar->IsViewHP());
  // The number is an object of its own and has to be switched off along with the images, then on
  // again by the next hit.
  EXPECT_FALSE(bar->hpValue->gameObject()->activeSelf());
  // A hit shows it again, the number as opaque as the images.
  bar->UpdateGauge(8, 20);
  EXPECT_TRUE(bar->IsViewHP());
  EXPECT_FLOAT_EQ(1, Alpha(bar));
  EXPECT_FLOAT_EQ(1, bar->hpValue->color.a);
  EXPECT_TRUE(bar->hpValue->gameObject()->activeSelf());
}

TEST_F(HPSliderTest, AHitDuringTheFadeRestoresTheBar) {
  HPSlider* bar = Bar("HPSlider_SubHero");
  ASSERT_FALSE(bar->ImageList.empty());
  bar->UpdateGauge(10, 20);
  // A quarter of a second past the wait of 8 s lands inside the fade, which the assertion on
  // isAlpha confirms before the hit arrives.
  host.RunFor(8.25);
  ASSERT_TRUE(bar->isAlpha);
  bar->UpdateGauge(9, 20);
  EXPECT_FALSE(bar->isAlpha);
  EXPECT_FLOAT_EQ(1, Alpha(bar));
  EXPECT_FLOAT_EQ(1, bar->hpValue->color.a);
  host.RunFor(1);  // the killed fade does not hide it
  EXPECT_TRUE(bar->IsViewHP());
}

TEST_F(HPSliderTest, WithMinorEffectsHiddenTheBarSwitchesOffAtOnce) {
  GameEffectManager::RefreshETCEffect(1);
  HPSlider* bar = Bar("HPSlider_Monster");
  bar->UpdateGauge(10, 20);
  // Only 0.05 s past the wait: a bar that faded would still be visible here, so being hidden
  // already proves that the fade was skipped.
  host.RunFor(8.05);
  EXPECT_FALSE(bar->IsViewHP());
  EXPECT_FALSE(bar->isAlpha);
}

// Hiding must not depend on an image finishing its fade: with an empty list there is nothing to
// fade, yet the bar has to be gone by 8.6 s.
TEST_F(HPSliderTest, ABarWithoutImagesStillHidesAtTheEndOfItsFade) {
  HPSlider* bar = Bar("HPSlider_SubHero");
  bar->ImageList.clear();
  bar->UpdateGauge(10, 20);
  host.RunFor(8.6);
  EXPECT_FALSE(bar->IsViewHP());
}

TEST_F(HPSliderTest, OnlyAMiddleBossShowsTheDecoration) {
  for (auto [grade, shown] : {std::pair{GameDefine::MonsterGrade::MiddleBoss, true},
                              std::pair{GameDefine::MonsterGrade::Boss, false},
                              std::pair{GameDefine::MonsterGrade::Normal, false}}) {
    auto* monster = engine::GameObject::Create("Mon")->AddComponent<Monster>();
    monster->monsterGrade = grade;
    HPSlider* bar = Bar("HPSlider_Monster");
    bar->SetGauge_MonsterType(monster);
    EXPECT_EQ(shown, bar->gauge_Deco->gameObject()->activeSelf());
    // Changing to the supporter look must also clear a decoration that the middle boss switched on
    // before.
    bar->SetGauge_Supporter();
    EXPECT_FALSE(bar->gauge_Deco->gameObject()->activeSelf());
  }
}

TEST_F(HPSliderTest, TheCoolDownPollHoldsWhilePausedAndNeverPassesOne) {
  auto* root = engine::GameObject::Create(InGame::ObjectName)->AddComponent<RecordingInGame>();
  HPSlider* bar = Bar("HPSlider_EnemyHero");
  double elapsed = 1;
  // The callback holds elapsed by reference, so each change below is what the next poll reads, as
  // a pair of elapsed and total time: 1 of 4 gives 0.25.
  bar->StartSkillCooltimer([&elapsed] { return std::pair<double, double>{elapsed, 4}; });
  host.Step(0.03);
  EXPECT_FLOAT_EQ(0.25f, bar->skillSlider->value());
  root->IsPauseSkillCoomTime = true;
  elapsed = 2;
  host.Step(0.03);
  // Had the poll run, 2 of 4 would show 0.5; the old value stays while the root's pause flag is
  // set.
  EXPECT_FLOAT_EQ(0.25f, bar->skillSlider->value());
  root->IsPauseSkillCoomTime = false;
  elapsed = 9;
  host.Step(0.03);
  // 9 of 4 is 2.25, held at 1.
  EXPECT_FLOAT_EQ(1, bar->skillSlider->value());
}

TEST_F(HPSliderTest, SummonTimerBarsShowTheTimeLeftOnTheirRingAndNeverHideByThemselves) {
  for (const char* name : {"TimerSlider_Ally", "TimerSlider_Enemy"}) {
    HPSlider* bar = Bar(name);
    ASSERT_TRUE(bar) << name;
    ASSERT_TRUE(bar->gauge_TimerBG) << name;
    EXPECT_EQ(nullptr, bar->ReloadGauge()) << name;
    // The summoned object feeds the elapsed share through the bar's own link, as monsters do.
    HPSliderLink* ring = bar;
    bar->SetHPBar(true, false);
    ring->UpdateGauge_Timer(0.25f);
    // The link takes the share already elapsed and the ring shows the rest: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(0.75f, bar->gauge_TimerBG->fillAmount()) << name;
    bar->UpdateGauge(1, 1);
    // Longer than the 8 s after which a hideable bar would start to go.
    host.RunFor(9);
    EXPECT_TRUE(bar->IsViewHP()) << name;
    EXPECT_TRUE(bar->Obj_Timer->activeSelf()) << name;
  }
  EXPECT_EQ("Icons/Gauge/Ingme_Gauge_Monster_Normal_HP", Bar("TimerSlider_Enemy")->gauge->sprite());
}

TEST_F(HPSliderTest, HeroBarsCarryAnAmmunitionGaugeThatLiftsThemOnlyWhileSwitchedOn) {
  // The ammunition gauge has a template of its own, outside the fixture's list, so this test
  // registers it and removes it at the end.
  ReloadSliderGauge::RegisterTemplate();
  EXPECT_EQ(nullptr, Bar("HPSlider_Monster")->ReloadGauge());
  for (const char* name : {"HPSlider_Hero", "HPSlider_SubHero", "HPSlider_AllyHero", "HPSlider_EnemyHero"}) {
    HPSlider* bar = Bar(name);
    ASSERT_TRUE(bar->ReloadGauge()) << name;
    EXPECT_FALSE(bar->HasShownReloadSlider()) << name;
  }
  // An actor with ammunition whose bar this is.
  HPSlider* bar = Bar("HPSlider_Hero");
  auto* actor = engine::GameObject::Create("Hero")->AddComponent<Monster>();
  auto* reload = actor->gameObject()->AddComponent<ReloadManager>();
  // The reload manager finds its actor on the object it was added to, before any bar is linked.
  EXPECT_EQ(actor, reload->aiActor.Get());
  reload->UpdateView();  // no bar yet: nothing
  actor->hpSlider = bar;
  reload->Init_ReloadSlider();
  ASSERT_EQ(bar->ReloadGauge(), reload->reloadSlider.Get());
  reload->UpdateView();  // switched off: nothing built
  EXPECT_TRUE(bar->ReloadGauge()->sliders.empty());
  reload->SetReloadSliderView(true);
  // The hero places its bar before showing it: the gauge's own flag counts.
  bar->SetHPBar(false, false);
  EXPECT_TRUE(bar->HasShownReloadSlider());
  bar->SetHPBar(true, false);
  reload->AddLoadedShot(2);
  reload->UpdateView();
  // Three sliders stand for three shots: with two loaded, the one at index 1 is full and the one
  // at index 2 empty.
  ASSERT_EQ(3u, bar->ReloadGauge()->sliders.size());
  EXPECT_FLOAT_EQ(100, bar->ReloadGauge()->width());
  EXPECT_FLOAT_EQ(1, bar->ReloadGauge()->sliders[1]->value());
  EXPECT_FLOAT_EQ(0, bar->ReloadGauge()->sliders[2]->value());
  reload->SetReloadSliderView(false);
  EXPECT_FALSE(bar->HasShownReloadSlider());
  engine::TemplateRegistry::Global().Unregister(std::string(InGamePools::ResourceFolder) +
                                                std::string(ReloadSliderGauge::TemplateName));
}

// The legacy name label of hero bars: hidden until the tester's toggle flips it, holding the name
// the hero gave its bar; monster bars have none and ignore the toggle.
TEST_F(HPSliderTest, TheTestersToggleFlipsTheLegacyNameLabelOfHeroBars) {
  for (const char* name : {"HPSlider_Hero", "HPSlider_SubHero", "HPSlider_AllyHero", "HPSlider_EnemyHero"}) {
    HPSlider* bar = Bar(name);
    ASSERT_TRUE(bar->nickname) << name;
    EXPECT_FALSE(bar->nickname->gameObject()->activeSelf()) << name;
  }
  HPSlider* bar = Bar("HPSlider_AllyHero");
  // Setting the name fills the label but leaves it hidden; only the toggle changes its visibility.
  bar->SetNickname("Rowan");
  EXPECT_EQ("Rowan", bar->nickname->text());
  EXPECT_FALSE(bar->nickname->gameObject()->activeSelf());

  // The stage's toggle reaches the bar through the actor that owns it.
  auto* actor = engine::GameObject::Create("Hero")->AddComponent<AIActor>();
  actor->hpSlider = bar;
  InGameActors actors;
  actors.FlipNicknameLabel(*actor);
  EXPECT_TRUE(bar->nickname->gameObject()->activeSelf());
  actors.FlipNicknameLabel(*actor);
  EXPECT_FALSE(bar->nickname->gameObject()->activeSelf());

  HPSlider* monster = Bar("HPSlider_Monster");
  EXPECT_FALSE(monster->nickname);
  // Without a label the call must simply return; there is no state to check afterwards.
  monster->FlipNicknameLabel();
  actor->hpSlider = nullptr;
  actors.FlipNicknameLabel(*actor);  // no bar: nothing
}

}  // namespace
}  // namespace halvane::testing
