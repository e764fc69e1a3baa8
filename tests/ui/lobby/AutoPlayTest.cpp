// Idle hunting in the lobby: the chest's stages, the taps on a failed or empty lookup, the
// diorama's team and monster counts, its serialised fills and pools, and the actors' hits,
// respawns and view edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/GameUtilsTime.h"
#include "data/serialization/Serializer.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Time.h"
#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/Graphic.h"
#include "hub/Core.h"
#include "hub/HubStandIns.h"
#include "hub/InGamePools.h"
#include "hub/ShopLinks.h"
#include "net/ProtocolBodies.h"
#include "presentation/GameEffectManager.h"
#include "presentation/Hit_Text.h"
#include "support/TestSupport.h"
#include "ui/UiInstall.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/ingame/InGameHud.h"
#include "ui/lobby/AutoPlayLinks.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_AutoPlay.h"
#include "ui/lobby/MainMenu_UI_AutoPlayManager.h"
#include "ui/lobby/MainMenu_UI_AutoPlay_Actor.h"
#include "ui/lobby/MainMenu_UI_AutoPlay_ActorsViewr.h"
#include "ui/lobby/MainMenu_UI_AutoPlay_Projectile.h"
#include "world/stage/data/StageDataFixture.h"

namespace halvane {
namespace autoplay_test {

using testing::Row;
using AIType = AIAgentType;
// Clock values here are tick counts with 10,000,000 ticks to a second, so an offset in seconds
// must be multiplied by this before it is added to Ticks().
constexpr int64_t Second = 10'000'000;

class AutoPlayTest : public stagedata::StageDataTest {
 protected:
  AutoPlayTest() {
    engine::GameObject* hub = engine::GameObject::Create(Core::ObjectName);
    core = hub->AddComponent<Core>();
    core->userSecureDataManager = &store;
    core->mspManager = &balance;
    core->uiPopUpManager = popups = hub->AddComponent<UIPopUpManagerStandIn>();
    core->localNotificationManager = hub->AddComponent<LocalNotificationManagerStandIn>();
    core->mainmenu_ui_autoPlayManager = keeper = hub->AddComponent<MainMenu_UI_AutoPlayManager>();
    AutoHuntingRewardPopupStandIn::Instance().ClearCalls();
    AutoHuntingRewardPopupStandIn::Instance().completion = nullptr;
  }
  // The hit effect level is set through a static call and would outlive the test that changed it,
  // so it is put back after each one.
  ~AutoPlayTest() override { GameEffectManager::RefreshHitTextEffect(-1); }

  // Writes one balance row under the key. The columns mean different things per key: the icon row
  // uses var3 for minute thresholds and var5 for the icon list, while the monster count row pairs
  // var1 with var2.
  void AutoReward(const std::string& key, std::vector<float> var1, std::vector<float> var2 = {},
                  std::vector<float> var3 = {}, float var4 = 0, std::string var5 = {}) {
    auto row = Row<MSP_AutoReward>(key);
    row->Var_1 = std::move(var1);
    row->Var_2 = std::move(var2);
    row->Var_3 = std::move(var3);
    row->Var_4 = var4;
    row->Var_5 = base::Text(var5);
    balance.SetRow(key, row);
  }
  // The image starts with the sprite "Chest", which no icon row in these tests names, so a picture
  // left alone can be told from one the panel chose. Init is left to the caller, because it must
  // come after the balance rows are in place.
  MainMenu_UI_AutoPlay* MakePanel() {
    engine::GameObject* object = engine::GameObject::Create("AutoPlay");
    auto* panel = object->AddComponent<MainMenu_UI_AutoPlay>();
    engine::GameObject* image = engine::GameObject::Create("Image_Reward", object);
    panel->img_Reward = image->AddComponent<engine::Image>();
    panel->img_Reward->SetSprite("Chest");
    return panel;
  }
  MainMenu_UI_AutoPlay_ActorsViewr* MakeViewer(int points) {
    engine::GameObject* object = engine::GameObject::Create("ActorsViewr");
    auto* viewer = object->AddComponent<MainMenu_UI_AutoPlay_ActorsViewr>();
    viewer->_prefabTransform = engine::GameObject::Create("Actors", object)->transform();
    for (int i = 0; i < points; ++i) {
      engine::GameObject* point = engine::GameObject::Create("Point_" + std::to_string(i), object);
      // Point i stands at x = -2 - i, so four points lie at -2, -3, -4 and -5 and an actor's x
      // tells which point it was given. The origin is no point, which marks an actor that got
      // none.
      point->transform()->SetPosition(base::Vector3(-2.0f - static_cast<float>(i), 0, 0));
      viewer->_spawn_Range_Piovts.emplace_back(point->transform());
    }
    return viewer;
  }
  // Heroes 0.. with the given costumes; each costume row has the given class.
  void Heroes(const std::vector<std::pair<std::string, int32_t>>& costumes) {
    // The position in the list becomes the hero's index, which the tests later pass as the slot.
    // The costume row is written once per hero, so entries that share a costume must also give the
    // same class.
    Core::HeroSet set;
    for (size_t i = 0; i < costumes.size(); ++i) {
      auto hero = std::make_shared<MSP_HeroData>();
      hero->Index = static_cast<int32_t>(i);
      hero->Key = base::Text(costumes[i].first);
      hero->Status = std::make_shared<MSP_Status>();
      set.emplace(static_cast<int32_t>(i), hero);
      auto costume = Row<MSP_Costume>(costumes[i].first);
      costume->Class = costumes[i].second;
      balance.SetRow(costumes[i].first, costume);
    }
    core->SetHeroesDataSet(std::move(set));
  }
  // Steps the host until the task is done. The limit of 100 turns a task that never finishes into
  // a failed expectation instead of a hang; the task's result is not looked at.
  template <class T>
  void Run(engine::Task<T> task) {
    EXPECT_TRUE(host.RunUntil([&] { return task.IsCompleted(); }, 100));
  }
  // Sets the kind and the remaining hit count by hand, since no model is loaded to do so. A count
  // of 0 is still a living monster that falls to the next counted hit; -1 is a dead one.
  MainMenu_UI_AutoPlay_Actor* Monster(int32_t hp, const base::Vector3& at = {}) {
    MainMenu_UI_AutoPlay_Actor* actor =
        keeper->GetAutoPlayActorInstance(nullptr, AIType::Monster, nullptr, true);
    actor->_teamIdx = AIType::Monster;
    actor->_curHP = hp;
    actor->transform()->SetPosition(at);
    return actor;
  }

  // Members are built before the constructor's body runs, so the host already exists when the hub
  // object and its components are created.
  engine::TestHost host;
  Core* core = nullptr;
  UIPopUpManagerStandIn* popups = nullptr;
  MainMenu_UI_AutoPlayManager* keeper = nullptr;
};

// ---- the chest ----

TEST(AutoPlayChest, TheStageFollowsTheWholeMinutesAgainstTheThresholds) {
  // The thresholds are minutes and the times are seconds. 299 seconds are 4 whole minutes, which
  // passes 1 but not 5 and gives stage 1; 300 seconds are 5 and give stage 2. A negative time
  // passes neither threshold and stays at stage 0.
  const std::vector<float> thresholds = {1, 5};
  struct Case {
    int64_t seconds;
    int32_t stage;
  } cases[] = {{59, 0}, {60, 1}, {299, 1}, {300, 2}, {86400, 2}, {-30, 0}, {-3600, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(c.stage, MainMenu_UI_AutoPlay::StageOf(c.seconds, thresholds));
  }
  // Ten minutes would pass a threshold of 1, yet the answer is no stage: with fewer than two
  // thresholds the row is treated as unusable, which callers must tell apart from stage 0.
  EXPECT_FALSE(MainMenu_UI_AutoPlay::StageOf(600, {1}).has_value());
  EXPECT_FALSE(MainMenu_UI_AutoPlay::StageOf(600, {}).has_value());
}

TEST_F(AutoPlayTest, TheTickerStagesTheChestFromTheHuntsStartAndAStartAheadOfTheClockIsStageZero) {
  // Two thresholds need three icons, one per stage. Only the first entry of each inner list is
  // used, so the "x" beside the second icon changes nothing, and the panel puts "Icons/" before
  // the name.
  AutoReward("AutoReward_IconChange", {}, {}, {1, 5}, 0, R"([["A/Chest0"],["A/Chest1","x"],["A/Chest2"]])");
  MainMenu_UI_AutoPlay* panel = MakePanel();
  panel->Init();
  const int64_t now = GameUtils::GetGameTime().Ticks();
  struct Case {
    int64_t startOffset;
    const char* sprite;
  } cases[] = {{-59 * Second, "Icons/A/Chest0"},
               {-60 * Second, "Icons/A/Chest1"},
               {-300 * Second, "Icons/A/Chest2"},
               {3600 * Second, "Icons/A/Chest0"}};
  // One panel runs through all the cases, so the last one also shows that the chest can go back
  // from the third picture to the first when the start moves ahead of the clock.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    panel->_startTicks = now + c.startOffset;
    panel->UpdateRewardView();
    EXPECT_EQ(c.sprite, panel->img_Reward->sprite());
  }
}

TEST_F(AutoPlayTest, AMissingOrShortIconRowKeepsTheChestsPicture) {
  for (const char* icons : {"", R"([["A/Chest0"],["A/Chest1"]])"}) {
    SCOPED_TRACE(icons);
    // Starts each pass from an empty table, so that neither pass can find a row left by another.
    balance.Set_AutoReward(SchemaDictionary<MSP_AutoReward>{});
    if (*icons) AutoReward("AutoReward_IconChange", {}, {}, {1, 5}, 0, icons);
    MainMenu_UI_AutoPlay* panel = MakePanel();
    panel->Init();
    // 600 seconds are 10 minutes, which is stage 2 against the thresholds 1 and 5. The two-icon
    // row has pictures for stages 0 and 1 only, so the panel must refuse the row rather than read
    // past the list.
    panel->_startTicks = GameUtils::GetGameTime().Ticks() - 600 * Second;
    panel->UpdateRewardView();
    EXPECT_EQ("Chest", panel->img_Reward->sprite());
    EXPECT_FALSE(panel->shownStage().has_value());
  }
}

// ---- the lookup and the taps ----

RES_OutGame_AutoReward_Lookup_Data Lookup(double gold, double exp0, std::vector<RecordBytes> equipment = {}) {
  // Only the named amounts and the equipment are filled in; the remaining reward fields keep their
  // defaults, which is why the claim's other amounts are expected as 0.
  RES_OutGame_AutoReward_Lookup_Data data;
  data.reward_Item_ETC_Gold = gold;
  data.reward_Item_ETC_Hero_Exp_0 = exp0;
  data.reward_Equipments = std::move(equipment);
  return data;
}

// Equipment travels as encoded records, so the item is serialised here and the panel has to decode
// it before its key can be read.
RecordBytes Item(const char* key) {
  MSP_ItemData item;
  item.Key = base::Text(key);
  item.Schema = base::Text("Item_Weapon_Pistol");
  item.Count = 1;
  return serialization::Encode(item);
}

TEST_F(AutoPlayTest, NullEquipmentEntriesAreSkipped) {
  MainMenu_UI_AutoPlay* panel = MakePanel();
  // Four entries with two nulls must leave two items in their old order: Gun_B moves from index 3
  // to index 1, with no blank item kept in place of a null.
  panel->ApplyLookup(Lookup(5, 0, {std::nullopt, Item("Gun_A"), std::nullopt, Item("Gun_B")}));
  ASSERT_EQ(2u, panel->reward_Item.size());
  EXPECT_EQ("Gun_B", panel->reward_Item[1].Key.str());
  // A later answer without equipment empties the list.
  panel->ApplyLookup(Lookup(5, 0));
  EXPECT_TRUE(panel->reward_Item.empty());
}

TEST_F(AutoPlayTest, AFailedLookupKeepsTheOlderAmountsAndEquipmentAloneShowsTheWarning) {
  // No game-server client here: every lookup fails, so the taps decide on what the panel holds.
  MainMenu_UI_AutoPlay* panel = MakePanel();
  auto& claim = AutoHuntingRewardPopupStandIn::Instance();

  // Gives the panel amounts as if an earlier lookup had succeeded. The tap's own lookup then fails
  // and must not reset them, so the claim opens with 450 and 180.
  panel->ApplyLookup(Lookup(450, 180));
  Run(panel->ClickAutoPlayArea());
  ASSERT_EQ(1u, claim.Calls().size());
  EXPECT_EQ("autoHuntingReward.SetView(0, 450, 180, 0, 0)", claim.Calls()[0]);
  EXPECT_EQ(450, panel->reward_Gold);

  // This answer replaces the amounts with zeros and leaves one item. Equipment does not count as
  // something to claim, so the tap opens the yes/no warning and the claim's call count stays at 1.
  panel->ApplyLookup(Lookup(0, 0, {Item("Gun_A")}));
  Run(panel->ClickAutoPlayArea());
  EXPECT_EQ(1u, claim.Calls().size());
  EXPECT_EQ(std::string(MainMenu_UI_AutoPlay::WarningTitle), popups->commonYesNo().title);
  EXPECT_TRUE(popups->commonYesNo().yesNo);

  // Both taps rescheduled the reminder; the tutorial's tap shows the claim even when empty.
  auto* reminders = static_cast<LocalNotificationManagerStandIn*>(core->localNotificationManager.Get());
  EXPECT_EQ(2, std::count(reminders->Calls().begin(), reminders->Calls().end(),
                          "localNotificationManager.SetLocalPush_AutoHunting()"));
  // The tutorial's tap goes to the claim without the amount check. Its last argument is 1 where
  // the normal tap passes 0, and the reminder count stays at 2 because this tap does not
  // reschedule it.
  Run(panel->ClickAutoPlayArea_Tutorial());
  ASSERT_EQ(2u, claim.Calls().size());
  EXPECT_EQ("autoHuntingReward.SetView(0, 0, 0, 0, 1)", claim.Calls()[1]);
  EXPECT_EQ(2, std::count(reminders->Calls().begin(), reminders->Calls().end(),
                          "localNotificationManager.SetLocalPush_AutoHunting()"));
}

// Takes the place of the shop link for as long as it lives and notes each forced overlay switch in
// order. The constructor installs it and the destructor clears the link, so it belongs in a test's
// local scope and two must not overlap.
class OverlayRecorder final : public ShopProtocolLink {
 public:
  OverlayRecorder() { SetInstance(this); }
  ~OverlayRecorder() override { SetInstance(nullptr); }
  void SetForceSemiTouchBlockedLoading(bool onOff) override { forced.push_back(onOff); }
  // The two dataset calls finish without doing anything, so code that awaits them carries on with
  // no server.
  engine::Task<void> Protocol_OutGame_InitHeroDataset() override { co_return; }
  engine::Task<void> Protocol_OutGame_InitItemDataSet() override { co_return; }
  std::vector<bool> forced;
};

TEST_F(AutoPlayTest, AGrantedClaimPulsesTheChestAndQuickLootHoldsTheOverlayUntilThePopupsCheck) {
  MainMenu_UI_AutoPlay* panel = MakePanel();
  panel->_rewardImageRoot = panel->img_Reward->transform();
  engine::GameObject* press = engine::GameObject::Create("Effect_Press", panel->gameObject());
  // The press effect starts switched off, so finding it active after the claim shows that the
  // completion turned it on.
  press->SetActive(false);
  panel->_effect_press_particle = press;
  panel->ApplyLookup(Lookup(15, 6));
  Run(panel->ClickAutoPlayArea());
  // Plays the popup's part after a granted claim: the reaction runs from the completion the panel
  // left with the popup when the tap opened it, so the tap has to come first.
  ASSERT_TRUE(AutoHuntingRewardPopupStandIn::Instance().Complete());
  EXPECT_TRUE(press->activeSelf());
  EXPECT_TRUE(panel->_scaleTween.IsActive());
  // 1.5 seconds outlast the pulse. The scale must end at exactly 1, since any remainder would
  // leave the chest at the wrong size after a claim.
  host.RunFor(1.5);
  EXPECT_FALSE(panel->_scaleTween.IsActive());
  EXPECT_EQ(base::Vector3(1, 1, 1), panel->_rewardImageRoot->localScale());

  // Installed only now, so the recorded switches belong to the quick loot button alone.
  OverlayRecorder overlay;
  auto& skip = AutoHuntingSkipPopupStandIn::Instance();
  skip.ClearCalls();
  panel->ClickAutoPlaySkipButton();
  EXPECT_EQ((std::vector<std::string>{"autoHuntingSkip.SetView()"}), skip.Calls());
  // After the button the overlay has been switched on and not yet off. The matching switch-off
  // comes from the popup's completion, so a popup that never completes would leave the overlay up.
  EXPECT_EQ((std::vector<bool>{true}), overlay.forced);
  ASSERT_TRUE(skip.Complete());
  EXPECT_EQ((std::vector<bool>{true, false}), overlay.forced);
}

// ---- the diorama ----

TEST_F(AutoPlayTest, TheMonsterCountFollowsTheTeamSizeTable) {
  // Pairs team sizes with monster counts: a team of 1 meets 2 monsters and a team of 3 meets 4.
  // The match is exact, so sizes 0, 2, 4 and 5 are not in the table and fall back to 1.
  AutoReward("AutoReward_Monster_Cnt", {1, 3}, {2, 4});
  // The first value is the maximum hit count and the second the minimum. Both are rounded up to
  // whole hits: 6.2 gives 7 and 2.5 gives 3.
  AutoReward("AutoReward_Monster_HpCnt", {6.2f, 2.5f});
  MainMenu_UI_AutoPlay_ActorsViewr* viewer = MakeViewer(4);
  viewer->Init();
  const int32_t expected[] = {1, 2, 1, 4, 1, 1};  // team sizes 0 to 5
  for (int32_t heroes = 0; heroes <= 5; ++heroes)
    EXPECT_EQ(expected[heroes], viewer->MonsterCountFor(heroes));
  EXPECT_EQ(7, viewer->_maxHPCnt);
  EXPECT_EQ(3, viewer->_minHPCnt);
}

// All three cases lie on straight lines: the scale is 0.9 + 0.4 × match and the pivot 3.6667 +
// 1.3333 × match. A match of 0.25 therefore gives 1.0 and 4, the scene's unscaled size.
TEST(AutoPlayDiorama, TheSceneFitsTheCanvasMatchValue) {
  struct Case {
    float match, scale, pivot;
  } cases[] = {{0, 0.9f, 3.6667f}, {0.25f, 1.0f, 4}, {1, 1.3f, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.match);
    const auto fit = MainMenu_UI_AutoPlay_ActorsViewr::FitFor(c.match);
    EXPECT_NEAR(c.scale, fit.scale, 1e-4);
    EXPECT_NEAR(c.pivot, fit.pivotHeight, 1e-4);
  }
}

TEST_F(AutoPlayTest, OneCostumeIsShownOnceAndAHeroBeyondTheStandingPointsKeepsItsPlace) {
  Heroes({{"Costume_A", 3},
          {"Costume_A", 3},
          {"Costume_B", 1},
          {"Costume_C", 2},
          {"Costume_D", 5},
          {"Costume_E", 4}});
  MainMenu_UI_AutoPlay_ActorsViewr* viewer = MakeViewer(4);
  // Standing points go by rank in class order, not by hero index: rank n stands at x = -1 - n, so
  // class 3, ranked third, gets -4. Hero 1 repeats hero 0's costume and gets no entry, which
  // leaves five entries for six heroes.
  Run(viewer->LoadCheckToHeroPrefabAsync({0, 1, 2, 3, 4, 5}, {}));
  EXPECT_EQ(5u, keeper->CountActors(AIType::Player));  // Costume_A once
  EXPECT_EQ(5u, viewer->_teamObj.size());
  // Class order B(1) C(2) A(3) E(4) D(5): D has no standing point and stays at the origin.
  auto at = [&](int32_t slot) { return viewer->_teamObj.at(slot).AuotoPlayActor->transform()->position(); };
  EXPECT_EQ(base::Vector3(-4, 0, 0), at(0));  // A, third
  EXPECT_EQ(base::Vector3(-2, 0, 0), at(2));  // B, first
  EXPECT_EQ(base::Vector3(-3, 0, 0), at(3));  // C, second
  EXPECT_EQ(base::Vector3(0, 0, 0), at(4));   // D, beyond the points
  EXPECT_EQ(base::Vector3(-5, 0, 0), at(5));  // E, fourth
}

TEST_F(AutoPlayTest, TwoFillsInQuickSuccessionLeaveOneActorPerHeroAndTheSameChapterRestartsTheMonsters) {
  Heroes({{"Costume_A", 1}, {"Costume_B", 2}});
  // The entries of -1 are empty places in the team, so the fill has two heroes to load.
  store.SetCurrentHeroTeam(0, {0, 1, -1, -1, -1});
  MainMenu_UI_AutoPlay_ActorsViewr* viewer = MakeViewer(4);
  viewer->_chapter = 1;
  // A dead monster away from the origin: a restart has to change both its count and its position,
  // so a monster that was merely kept would be noticed.
  MainMenu_UI_AutoPlay_Actor* monster = Monster(-1, base::Vector3(9, 0, 0));
  // The count is drawn from the minimum up to but not including the maximum, so 2 and 3 leave 2 as
  // the only result and the check below is exact.
  monster->_minHP = 2;
  monster->_maxHP = 3;
  keeper->GetAutoPlayProjectileInstance("7", nullptr);
  ASSERT_EQ(1u, keeper->CountProjectiles());

  // The second call arrives while the first fill is still waiting on its loads. If both ran, each
  // would add its own actors and the keeper would hold four instead of two.
  auto first = viewer->SetViewAsync(1);
  auto second = viewer->SetViewAsync(1);
  EXPECT_TRUE(second.IsCompleted());  // taken over by the running fill
  // Waits for the viewer to stop filling as well as for the first task, because the second request
  // was handed to the running fill and its own task says nothing about when that work is done.
  EXPECT_TRUE(host.RunUntil([&] { return first.IsCompleted() && !viewer->IsFilling(); }, 200));
  EXPECT_EQ(2u, keeper->CountActors(AIType::Player));
  EXPECT_EQ(2u, viewer->_teamObj.size());
  // The same chapter: the bullets went, the monster stayed and restarted with a fresh hit count.
  EXPECT_EQ(0u, keeper->CountProjectiles());
  EXPECT_EQ(1u, keeper->CountActors(AIType::Monster));
  EXPECT_EQ(2, monster->_curHP);
  EXPECT_EQ(base::Vector3(0, 0, 0), monster->transform()->position());
}

TEST_F(AutoPlayTest, WhatLeavesThePoolsIsDestroyedAndADroppedHeroLeavesTheTeam) {
  Heroes({{"Costume_A", 1}, {"Costume_B", 2}});
  MainMenu_UI_AutoPlay_ActorsViewr* viewer = MakeViewer(4);
  Run(viewer->LoadCheckToHeroPrefabAsync({0, 1}, {}));
  ASSERT_EQ(2u, viewer->_teamObj.size());
  // Held as an engine reference because it turns false once the object is destroyed; a plain
  // pointer would dangle and could not be tested after the fill.
  engine::Ref<MainMenu_UI_AutoPlay_Actor> dropped = viewer->_teamObj.at(1).AuotoPlayActor;
  // Without a loaded model the actor has no kind yet: give it the hero's, as its model would.
  dropped->_teamIdx = AIType::Player;
  Run(viewer->LoadCheckToHeroPrefabAsync({0}, {}));
  // One step lets the destruction take effect before the reference is checked. The bullet further
  // down needs the same.
  host.Step();
  EXPECT_FALSE(dropped);
  EXPECT_EQ(1u, viewer->_teamObj.size());
  EXPECT_EQ(1u, keeper->CountActors(AIType::Player));

  engine::Ref<MainMenu_UI_AutoPlay_Projectile> bullet = keeper->GetAutoPlayProjectileInstance("3", nullptr);
  keeper->ClearProjectilePools();
  host.Step();
  EXPECT_FALSE(bullet);
}

TEST_F(AutoPlayTest, TheNearestLivingEnemyIsFoundTheEarlierOnATie) {
  MainMenu_UI_AutoPlay_Actor* far = Monster(3, base::Vector3(5, 0, 0));
  MainMenu_UI_AutoPlay_Actor* tieFirst = Monster(3, base::Vector3(2, 0, 0));
  Monster(3, base::Vector3(-2, 0, 0));
  // The dead monster is the nearest to the origin, at distance 1, so a search that forgot to check
  // for life would return it.
  MainMenu_UI_AutoPlay_Actor* dead = Monster(-1, base::Vector3(1, 0, 0));
  // The kind passed in is the searcher's, so Player looks among the monsters. Two living ones are
  // 2 away, and the one created first wins.
  EXPECT_EQ(tieFirst, keeper->FindPrioirtyEnemy(base::Vector3(0, 0, 0), AIType::Player));
  // From x = 6 the one at 5 is 1 away and the next living one 4 away, so the result depends on the
  // given position and not on the order of creation.
  EXPECT_EQ(far, keeper->FindPrioirtyEnemy(base::Vector3(6, 0, 0), AIType::Player));
  (void)dead;
  EXPECT_EQ(nullptr, keeper->FindPrioirtyEnemy(base::Vector3(0, 0, 0), AIType::Monster));    // no heroes
  EXPECT_EQ(nullptr, keeper->FindPrioirtyEnemy(base::Vector3(0, 0, 0), AIType::Supporter));  // no side
}

// ---- the actors ----

TEST_F(AutoPlayTest, AMonsterDiesOnTheHitAfterItsCountIsUsedAndUncountedHitsNeverKill) {
  GameEffectManager::RefreshHitTextEffect(2);  // hit effects shown
  struct Case {
    int32_t hp, hitsToDie;
  } cases[] = {{0, 1}, {4, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    MainMenu_UI_AutoPlay_Actor* monster = Monster(c.hp);
    EXPECT_TRUE(monster->IsAlive());
    for (int32_t hit = 1; hit < c.hitsToDie; ++hit) monster->HitDamage(100, true);
    EXPECT_TRUE(monster->IsAlive());
    // The uncounted hit comes when the count is already 0, where a counted one would kill, so
    // survival here proves that it takes nothing off.
    monster->HitDamage(100, false);  // not counted
    EXPECT_TRUE(monster->IsAlive());
    monster->HitDamage(100, true);
    EXPECT_FALSE(monster->IsAlive());
  }
  GameEffectManager::RefreshHitTextEffect(1);  // hit effects off: nothing counts
  MainMenu_UI_AutoPlay_Actor* monster = Monster(0);
  for (int hit = 0; hit < 10; ++hit) monster->HitDamage(100, true);
  EXPECT_TRUE(monster->IsAlive());
}

// The diorama's actors stand still: hits in quick succession show their numbers one above
// another instead of all at one spot, and once those are gone the next starts low again.
TEST_F(AutoPlayTest, QuickHitsOnAStandingMonsterShowTheirNumbersApart) {
  // The effects and the numbers are two separate settings, and this test turns on both.
  GameEffectManager::RefreshHitTextEffect(2);
  GameEffectManager::RefreshHitText(2);
  engine::GameObject* hub = core->gameObject();
  // The numbers are drawn from the in-game pools through Core, so the pool, the link and the
  // number's templates must all be in place before the first hit.
  auto* pool = hub->AddComponent<engine::ObjectPool>(std::string(InGamePools::ResourceFolder), "InGamePools");
  core->inGamePools = hub->AddComponent<InGamePools>(pool);
  Hit_Text::RegisterTemplates();
  MainMenu_UI_AutoPlay_Actor* monster = Monster(10);
  monster->_modelItem = engine::GameObject::Create("Model", monster->gameObject());
  const auto shownNumbers = [&] {
    std::vector<float> heights;
    // Finished numbers stay in the pool as inactive objects, so only active ones count. The
    // heights are sorted because the search promises no order by height.
    for (Hit_Text* text : engine::FindObjectsOfType<Hit_Text>())
      if (text->gameObject()->activeInHierarchy()) heights.push_back(text->transform()->position().y);
    std::sort(heights.begin(), heights.end());
    return heights;
  };
  for (int hit = 0; hit < 3; ++hit) monster->HitDamage(1, true);
  const std::vector<float> apart = shownNumbers();
  ASSERT_EQ(3u, apart.size());
  for (size_t i = 1; i < apart.size(); ++i) EXPECT_GE(apart[i] - apart[i - 1], 30) << i;
  // Runs just past the length of the number's clip, so all three are gone and the next hit finds
  // the lowest place free.
  host.RunFor(Hit_Text::ClipSeconds + 0.1);
  ASSERT_TRUE(shownNumbers().empty());
  monster->HitDamage(1, true);
  const std::vector<float> again = shownNumbers();
  ASSERT_EQ(1u, again.size());
  EXPECT_FLOAT_EQ(apart.front(), again.front());
  core->inGamePools = nullptr;
}

TEST_F(AutoPlayTest, ABulletVanishesOnAMonsterAndKillsItOnlyWhileHitEffectsShow) {
  auto bullet = Row<MSP_Shot_Bullet>("Shot_Bullet_7");
  bullet->Index = 7;
  bullet->BulletSpeed = 10;
  MainMenu_UI_AutoPlay_Actor* hero = keeper->GetAutoPlayActorInstance(nullptr, AIType::Player, nullptr, true);
  hero->_teamIdx = AIType::Player;
  // The same shot is played at both levels. The bullet disappears on contact either way; only at
  // level 2 does its hit count and kill the monster.
  for (int32_t level : {1, 2}) {  // hit effects off, then shown
    SCOPED_TRACE(level);
    GameEffectManager::RefreshHitTextEffect(level);
    MainMenu_UI_AutoPlay_Actor* monster = Monster(0);
    // The collider sits on a child of the monster, as it would on a model's body, so the bullet
    // must look up from the collider to find the actor it struck.
    engine::GameObject* body = engine::GameObject::Create("Body", monster->gameObject());
    auto* collider = body->AddComponent<engine::SphereCollider>();
    MainMenu_UI_AutoPlay_Projectile* shot = keeper->GetAutoPlayProjectileInstance("7", nullptr);
    // Init gives the bullet its shooter and its row, which Throw and the later contacts rely on,
    // so it must come first.
    shot->Init(hero, bullet);
    shot->Throw(base::Vector3(0, 0, 0), base::Vector3(5, 0, 0));
    ASSERT_TRUE(shot->gameObject()->activeSelf());
    // Its own shooter is no target.
    shot->OnTriggerEnter(hero->gameObject()->AddComponent<engine::SphereCollider>());
    EXPECT_TRUE(shot->gameObject()->activeSelf());
    shot->OnTriggerEnter(collider);
    EXPECT_FALSE(shot->gameObject()->activeSelf());
    EXPECT_EQ(level == 1, monster->IsAlive());
  }
}

TEST_F(AutoPlayTest, ALoadedMonsterDiesWaitsOnGameTimeAndComesBackWithAFreshCount) {
  // The row's prefab name "Slime" is completed to this path by the actor. The model has nothing
  // but an animator, which is enough for the actor to count as loaded.
  engine::TemplateRegistry::Global().Register(
      "Character/Monster/Slime", [](engine::GameObject& root) { root.AddComponent<engine::Animator>(); });
  GameEffectManager::RefreshHitTextEffect(2);
  MainMenu_UI_AutoPlay_ActorsViewr* viewer = MakeViewer(0);
  auto row = Row<MSP_Monster>("Monster_Slime");
  row->Prefab = base::Text("Slime");
  MainMenu_UI_AutoPlay_Actor* monster =
      keeper->GetAutoPlayActorInstance(nullptr, AIType::Monster, nullptr, true);
  monster->Init(viewer->transform(), *row, nullptr, AIType::Monster, base::Vector3(3, 0, 0),
                base::Vector3(-1, 0, 0), 2, 4, 1);
  // The registry is global, so the template is removed as soon as Init has built the model from it
  // and cannot reach other tests.
  engine::TemplateRegistry::Global().Unregister("Character/Monster/Slime");
  ASSERT_EQ(AIType::Monster, monster->teamIdx());
  ASSERT_TRUE(monster->ModelAnimator());
  // The animation runs on unscaled time while the wait after death runs on game time, so a time
  // scale of 0 holds the respawn but not the animator.
  EXPECT_EQ(engine::Animator::UpdateMode::UnscaledTime, monster->ModelAnimator()->updateMode);
  EXPECT_EQ(base::Vector3(3, 0, 0), monster->transform()->position());

  // The first life starts at the maximum of 4, so the fifth counted hit is the deadly one.
  for (int hit = 0; hit < 5; ++hit) monster->HitDamage(1, true);
  EXPECT_FALSE(monster->IsAlive());
  // Time stands still at time scale 0: the body stays.
  engine::Time::SetTimeScale(0);
  host.RunFor(10);
  EXPECT_TRUE(monster->gameObject()->activeSelf());
  // Restored both to let the wait go on and because the time scale is a global setting. The 10
  // seconds spent at scale 0 must not shorten the waits that follow.
  engine::Time::SetTimeScale(1);
  host.RunFor(2.1);
  EXPECT_FALSE(monster->gameObject()->activeSelf());
  host.RunFor(4.1);
  EXPECT_TRUE(monster->gameObject()->activeSelf());
  EXPECT_TRUE(monster->IsAlive());
  // The new count is 2 or 3. Since the first life began at 4, a value below that also shows that
  // the count was drawn again and not just restored.
  EXPECT_GE(monster->_curHP, 2);
  EXPECT_LT(monster->_curHP, 4);
}

// Any fraction goes up, so a small hit of 0.2 shows 1 and not 0. NaN has no whole number to round
// to and shows 0.
TEST(AutoPlayActor, TheShownNumberIsTheDamageRoundedUp) {
  struct Case {
    float damage;
    int64_t shown;
  } cases[] = {{100.5f, 101}, {100, 100}, {0.2f, 1}, {0, 0}, {std::nanf(""), 0}};
  for (const Case& c : cases)
    EXPECT_EQ(c.shown, MainMenu_UI_AutoPlay_Actor::ShownDamage(c.damage)) << c.damage;
}

TEST_F(AutoPlayTest, ARespawnDrawsBelowTheMaximumAndTheFirstLifeStartsAtIt) {
  MainMenu_UI_AutoPlay_ActorsViewr* viewer = MakeViewer(0);
  auto row = Row<MSP_Monster>("Monster_Slime");
  row->Prefab = base::Text("Slime");
  MainMenu_UI_AutoPlay_Actor* monster =
      keeper->GetAutoPlayActorInstance(nullptr, AIType::Monster, nullptr, true);
  monster->Init(viewer->transform(), *row, nullptr, AIType::Monster, base::Vector3(3, 0, 0),
                base::Vector3(-1, 0, 0), 4, 7, 0.8f);
  // No template is registered for this row, so the actor has no model, yet Init still gives it the
  // full count of 7.
  EXPECT_EQ(7, monster->_curHP);
  // Refreshing a living actor leaves its count alone, which is why the loop below sets -1 before
  // each refresh.
  monster->Refresh();
  EXPECT_EQ(7, monster->_curHP);
  std::set<int32_t> seen;
  // With three possible values, 300 draws make it practically certain that each turns up, so the
  // exact set can be compared: 4, 5 and 6, and not the maximum of 7.
  for (int life = 0; life < 300; ++life) {
    monster->_curHP = -1;
    monster->Refresh();
    seen.insert(monster->_curHP);
  }
  EXPECT_EQ((std::set<int32_t>{4, 5, 6}), seen);
}

TEST(AutoPlayActor, OnlyWhatLiesLeftOfTheViewsRightEdgeIsShotAt) {
  engine::TestHost host;
  engine::GameObject* eye = engine::GameObject::Create("Camera");
  auto* camera = eye->AddComponent<engine::Camera>();
  // A half height of 5 at aspect 1 gives a half width of 5, which puts the view's right edge at x
  // = 5. The points at 4.9 and 5.1 lie on either side of it, and -20 passes although it is out of
  // view, because the left edge is not checked.
  camera->orthographic = true;
  camera->orthographicSize = 5;
  camera->aspect = 1;
  eye->transform()->SetPosition(base::Vector3(0, 0, -10));
  EXPECT_TRUE(MainMenu_UI_AutoPlay_Actor::IsLeftOfViewRightEdge(*camera, base::Vector3(4.9f, 0, 0)));
  EXPECT_FALSE(MainMenu_UI_AutoPlay_Actor::IsLeftOfViewRightEdge(*camera, base::Vector3(5.1f, 0, 0)));
  EXPECT_TRUE(MainMenu_UI_AutoPlay_Actor::IsLeftOfViewRightEdge(*camera, base::Vector3(-20, 0, 0)));
}

// The lobby's own template carries the panel and the diorama the code wires.
class AutoPlayTemplateTest : public AutoPlayTest {
 protected:
  // Runs once for the whole suite, since loading the folder is shared work. The component types
  // are registered first because the templates refer to them.
  static void SetUpTestSuite() {
    // The UI folder holds the templates of every screen library.
    RegisterUiComponentTypes();
    engine::DataTemplates::UnloadAll();
    ASSERT_TRUE(
        engine::DataTemplates::LoadFolder((testsupport::SourceDir() / "content/templates/ui").string()));
  }
  static void TearDownTestSuite() { engine::DataTemplates::UnloadAll(); }
  // The base fixture's constructor has already built the hub and Core by the time the lobby is
  // installed, and the destructor uninstalls it before the base is torn down.
  AutoPlayTemplateTest() { InstallLobby(); }
  ~AutoPlayTemplateTest() override { UninstallLobby(); }
};

TEST_F(AutoPlayTemplateTest, TheLobbyWiresThePanelTheDioramaAndItsRendererStandIn) {
  engine::GameObject* object = engine::Instantiate(MainMenu::TemplatePath);
  ASSERT_TRUE(object);
  MainMenu* lobby = object->GetComponent<MainMenu>();
  ASSERT_TRUE(lobby && lobby->ui_AutoPlay);
  MainMenu_UI_AutoPlay* panel = lobby->ui_AutoPlay.Get();
  EXPECT_TRUE(panel->img_Reward);
  EXPECT_TRUE(panel->_rewardImageRoot);
  EXPECT_EQ(3u, panel->_effectParticles.size());
  EXPECT_TRUE(panel->_effect_press_particle);
  ASSERT_TRUE(lobby->HasAutoPlayActorsViewer());
  MainMenu_UI_AutoPlay_ActorsViewr* viewer = panel->autoPlayActorsViewr();
  EXPECT_TRUE(viewer->_prefabTransform);
  EXPECT_TRUE(viewer->_monsterSpawnPivot);
  // Four standing points, the same number the hand-built viewers use in the fill tests above, so
  // the case of a fifth costume without a point applies to the real lobby too.
  EXPECT_EQ(4u, viewer->_spawn_Range_Piovts.size());
  auto* setter = dynamic_cast<UIObject3DSetterStandIn*>(viewer->_object3DSetter.Get());
  ASSERT_TRUE(setter);
  EXPECT_TRUE(setter->Container());
  EXPECT_TRUE(setter->Camera());
  // Set-up hands the scene to the renderer, which takes it under its container.
  viewer->Init();
  EXPECT_TRUE(setter->HasScene());
  // The scene is moved under the renderer's container, so hiding the container hides the whole
  // diorama and the scene needs no switch of its own.
  EXPECT_EQ(setter->Container(), viewer->_specificObject3D->transform()->parent());
  // The road into a stage hides the diorama; the hub's return shows it again.
  lobby->AutoPlayViewer_Set3DViewActive(false);
  EXPECT_FALSE(setter->Container()->gameObject()->activeSelf());
  lobby->AutoPlayViewer_Set3DViewActive(true);
  EXPECT_TRUE(setter->Container()->gameObject()->activeSelf());
}

}  // namespace autoplay_test
}  // namespace halvane
