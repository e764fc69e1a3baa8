// The reward fly-to-counter effect on the content's popup root: burst sizes, the timing of a
// burst's hop and flight on real time, the counters it reaches and its clearing.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PopUpHubFixture.h"
#include "common/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ui/framework/HeroInfoViewLink.h"
#include "ui/framework/MainMenuUITopLink.h"
#include "ui/framework/UI_PopUp_GetItemEffect.h"

namespace halvane {
namespace {

class GetItemEffectTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    for (std::string_view name : {UI_PopUp_GetItemEffect::GoldItem, UI_PopUp_GetItemEffect::EXPItem})
      Register("InGamePools/" + std::string(name), [](engine::GameObject&) {});
    effect = popUps->GetComponent<UI_PopUp_GetItemEffect>();
    ASSERT_NE(nullptr, effect);
    top.profile = engine::GameObject::Create("Profile")->transform();
    top.profile->SetPosition({200, 900, 0});
    top.gold = engine::GameObject::Create("Obj_Gold_Pos")->transform();
    top.gold->SetPosition({400, 900, 0});
    MainMenuUITopLink::SetInstance(&top);
  }
  void TearDown() override {
    MainMenuUITopLink::SetInstance(nullptr);
    UI_PopUp_GetItemEffect::ShadowSwitch = nullptr;
    PopUpHubTest::TearDown();
  }
  // The items on screen whose name holds the text.
  int Items(std::string_view kind) const {
    int n = 0;
    for (const auto& item : effect->effectPrefabs)
      if (item && item->activeInHierarchy() && item->name().find(kind) != std::string::npos) ++n;
    return n;
  }
  int Calls(const std::string& call) const {
    int n = 0;
    for (const std::string& c : top.Calls()) n += c == "mainMenu.ui_Top." + call;
    return n;
  }

  UI_PopUp_GetItemEffect* effect = nullptr;
  MainMenuUITopStandIn top;
};

TEST_F(GetItemEffectTest, EachBurstDrawsItsOwnCountBelowTheMaximum) {
  std::set<int> gold, exp;
  for (int round = 0; round < 40; ++round) {
    effect->Init({300, 500, 0}, 3, 6);
    Run(0.3);  // every item started, none can fly without a screen
    gold.insert(Items("Gold"));
    exp.insert(Items("EXP"));
  }
  EXPECT_EQ((std::set<int>{3, 4, 5}), gold);
  EXPECT_EQ((std::set<int>{3, 4, 5}), exp);
  effect->Init({300, 500, 0}, 0, 0);
  Run(0.3);
  EXPECT_TRUE(effect->effectPrefabs.empty());
}

TEST_F(GetItemEffectTest, ABurstOfFiveStartsLandsAndArrivesOnRealTimeAtTheLobbysCounters) {
  auto* lobby = AddRoot<hubtest::MainMenuFake>("MainMenu");
  ASSERT_EQ(lobby, MainMenuLink::Instance());
  std::vector<bool> shadows;
  UI_PopUp_GetItemEffect::ShadowSwitch = [&](engine::GameObject&, bool on) { shadows.push_back(on); };
  engine::Time::SetTimeScale(0);
  effect->Init({300, 500, 0}, 5, 6);
  Run(0.18);
  EXPECT_EQ(4, Items("Gold"));  // one every 0.05 s
  Run(0.04);
  EXPECT_EQ(5, Items("Gold"));
  EXPECT_EQ(5, Items("EXP"));
  for (const auto& item : effect->effectPrefabs)
    EXPECT_EQ(popUps->safeArea.Get(), item->transform()->parent());  // under the popups' safe area
  Run(0.36);                                                         // 0.58 s: the last ones still hop
  EXPECT_EQ(10, static_cast<int>(effect->effectPrefabs.size()));
  EXPECT_EQ(0, Calls("Play_GetGoldEffect()"));
  Run(0.67);  // 1.25 s: four of each have arrived
  EXPECT_EQ(4, Calls("Play_GetGoldEffect()"));
  EXPECT_EQ(4, Calls("Play_GetEXPEffect()"));
  Run(0.08);  // 1.33 s: the last lands on its counter 0.7 s after landing at 0.6 s
  EXPECT_EQ(5, Calls("Play_GetGoldEffect()"));
  EXPECT_EQ(5, Calls("Play_GetEXPEffect()"));
  EXPECT_TRUE(effect->effectPrefabs.empty());
  // Each item's shadow is off while it hops and on once it lands.
  EXPECT_EQ(20u, shadows.size());
  EXPECT_EQ(10, std::count(shadows.begin(), shadows.end(), true));
}

TEST_F(GetItemEffectTest, ASecondInitClearsFlyingItemsWithoutTheirPickUps) {
  AddRoot<hubtest::MainMenuFake>("MainMenu");
  effect->Init({300, 500, 0}, 4, 5);
  Run(0.5);  // the first ones fly
  std::vector<engine::Ref<engine::GameObject>> flying = effect->effectPrefabs;
  ASSERT_EQ(8u, flying.size());
  effect->Init({300, 500, 0}, 0, 1);
  EXPECT_TRUE(effect->effectPrefabs.empty());
  for (const auto& item : flying) EXPECT_FALSE(item && item->activeInHierarchy());
  Run(1.5);
  EXPECT_TRUE(top.Calls().empty());
}

TEST_F(GetItemEffectTest, InTheStageItemsFlyToTheHeroPanelAndWithNoScreenTheyStay) {
  UI_HeroInfoViewStandIn panel;
  panel.portrait = engine::GameObject::Create("Portrait")->transform();
  auto* hud = AddRoot<hubtest::OutGameFake>("OutGame");
  effect->Init({300, 500, 0}, 2, 3);
  Run(1.5);
  EXPECT_TRUE(effect->effectPrefabs.empty());
  EXPECT_EQ(4, panel.asked);
  EXPECT_TRUE(top.Calls().empty());

  hud->gameObject()->SetActive(false);
  effect->Init({300, 500, 0}, 2, 3);
  Run(1.5);
  EXPECT_EQ(4, static_cast<int>(effect->effectPrefabs.size()));
}

TEST_F(GetItemEffectTest, KeptThroughAShortDisableAndClearedAfterTwoSecondsOfGameTime) {
  effect->InitWithoutOndisable({300, 500, 0}, 2, 3);
  Run(0.5);
  ASSERT_EQ(4u, effect->effectPrefabs.size());
  effect->gameObject()->SetActive(false);
  Run(1.5);
  effect->gameObject()->SetActive(true);
  Run(1);
  EXPECT_EQ(4u, effect->effectPrefabs.size());

  effect->gameObject()->SetActive(false);
  engine::Time::SetTimeScale(0);
  Run(3);  // game time stands still
  EXPECT_EQ(4u, effect->effectPrefabs.size());
  engine::Time::SetTimeScale(1);
  Run(2.1);
  EXPECT_TRUE(effect->effectPrefabs.empty());

  effect->gameObject()->SetActive(true);
  effect->Init({300, 500, 0}, 2, 3);
  Run(0.5);
  effect->gameObject()->SetActive(false);
  EXPECT_TRUE(effect->effectPrefabs.empty());
}

}  // namespace
}  // namespace halvane
