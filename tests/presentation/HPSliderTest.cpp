#include "presentation/HPSlider.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "data/save/MemoryStorage.h"
#include "data/save/UserSecureDataManager.h"
#include "engine/ui/Widgets.h"
#include "presentation/GameEffectManager.h"
#include "presentation/PresentationFixture.h"
#include "support/InGameStandIns.h"
#include "world/monsters/Monster.h"
#include "world/stage/flow/InGame.h"

namespace halvane::testing {
namespace {

class HPSliderTest : public PresentationFixture {
 protected:
  HPSliderTest() {
    HPSlider::RegisterTemplates();
    GameEffectManager::RefreshAllCachingLevel(2);
  }
  ~HPSliderTest() override {
    GameEffectManager::ForgetCachingLevels();
    for (const char* name : {"HPSlider_Hero", "HPSlider_SubHero", "HPSlider_AllyHero", "HPSlider_EnemyHero",
                             "HPSlider_Monster", "HPSlider_MonsterChampion"})
      engine::TemplateRegistry::Global().Unregister(std::string(InGamePools::ResourceFolder) + name);
  }
  HPSlider* Bar(const char* name) {
    engine::Transform* t = core->inGamePools->Spawn(name);
    return t ? t->GetComponent<HPSlider>() : nullptr;
  }
  static float Alpha(const HPSlider* bar) { return bar->ImageList.front()->color.a; }
};

TEST_F(HPSliderTest, TheGaugeAndNumberFollowTheHP) {
  HPSlider* bar = Bar("HPSlider_SubHero");
  ASSERT_TRUE(bar);
  bar->UpdateGauge(50, 0);
  EXPECT_FLOAT_EQ(1, bar->gaugeSlider->value());
  EXPECT_EQ("50", bar->hpValue->text);
  bar->UpdateGauge(1234.6f, 2000);
  EXPECT_EQ("1,235", bar->hpValue->text);
  EXPECT_NEAR(0.6173f, bar->gaugeSlider->value(), 1e-4);
  bar->UpdateGauge_Both(1234.6f, 2000);
  EXPECT_EQ("1,235 / 2,000", bar->hpValue->text);
  EXPECT_TRUE(bar->IsViewHP());
}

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
  host.RunFor(8.05);
  EXPECT_FALSE(bar->IsViewHP());
  EXPECT_FALSE(bar->isAlpha);
}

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
    bar->SetGauge_Supporter();
    EXPECT_FALSE(bar->gauge_Deco->gameObject()->activeSelf());
  }
}

TEST_F(HPSliderTest, TheCoolDownPollHoldsWhilePausedAndNeverPassesOne) {
  auto* root = engine::GameObject::Create(InGame::ObjectName)->AddComponent<RecordingInGame>();
  HPSlider* bar = Bar("HPSlider_EnemyHero");
  double elapsed = 1;
  bar->StartSkillCooltimer([&elapsed] { return std::pair<double, double>{elapsed, 4}; });
  host.Step(0.03);
  EXPECT_FLOAT_EQ(0.25f, bar->skillSlider->value());
  root->IsPauseSkillCoomTime = true;
  elapsed = 2;
  host.Step(0.03);
  EXPECT_FLOAT_EQ(0.25f, bar->skillSlider->value());
  root->IsPauseSkillCoomTime = false;
  elapsed = 9;
  host.Step(0.03);
  EXPECT_FLOAT_EQ(1, bar->skillSlider->value());
}

}  // namespace
}  // namespace halvane::testing
