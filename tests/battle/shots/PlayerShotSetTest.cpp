#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/heroes/HeroFixture.h"
#include "battle/shots/PlayerShotControllerManager.h"
#include "battle/shots/ReloadManager.h"
#include "battle/shots/ShotController.h"
#include "battle/shots/ShotSelectManager.h"
#include "battle/skills/SkillLinks.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/ShotSchemas.h"
#include "data/balance/SkillSchemas.h"
#include "engine/pool/ObjectPool.h"
#include "engine/ui/Widgets.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "hub/InGamePools.h"

namespace halvane::testing {
namespace {

// A controlled hero whose template carries the real shot set, its view and its ammunition.
class HeroShots : public HeroFixture {
 protected:
  HeroShots() : scope(catalogue.Rows()) {
    PlayerTemplate::ClearParts();
    PlayerTemplate::AddPart([this](engine::GameObject& root) {
      root.AddComponent<RecordingSkillCaster>()->log = &calls;
      root.AddComponent<RecordingModelSetter>()->log = &calls;
      root.AddComponent<RecordingPlayerEffect>()->log = &calls;
      root.AddComponent<PathAgentNavigation>();
      root.AddComponent<engine::fsm::StateMachineOwner>()->SetEnabled(false);
      engine::GameObject::Create("Holder", &root)->AddComponent<ModelActorLink>();
    });
    InstallHeroShots();
    engine::GameObject* hub = engine::GameObject::Create(Core::ObjectName);
    core = hub->AddComponent<Core>();
    auto* pool = hub->AddComponent<engine::ObjectPool>(std::string(InGamePools::ResourceFolder));
    core->inGamePools = hub->AddComponent<InGamePools>(pool);
    RegisterShotControllerTemplates();
    NormalAttack({101, 10000, 10000});
    Type(10000, 0, {0}, 1.0f);
    Type(101, 1, {1, 2}, 1.0f);
    Card<MSP_Shot_Flight>("Shot_Flight_", 10000, 0);
    Card<MSP_Shot_Bullet>("Shot_Bullet_", 10000, 0);
  }
  ~HeroShots() override {
    SkillLinks::shots = nullptr;
    engine::TemplateRegistry::Global().Unregister(PlayerShotControllerTemplate);
    engine::TemplateRegistry::Global().Unregister(SelfShotControllerTemplate);
    engine::TemplateRegistry::Global().Unregister(std::string(InGamePools::ResourceFolder) +
                                                  std::string(ReloadSliderGauge::TemplateName));
  }

  void NormalAttack(std::vector<int32_t> collection) {
    auto row = std::make_shared<MSP_Hero_Skill>();
    row->Key = "Hero_Skill_NormalAttack_000";
    row->New_Bullet = collection;
    row->CoolTime = 1;
    row->MovingCoolTime = 0.25f;
    row->AttackDistance = 4;
    base::InsertOrReplace(catalogue.Rows().Rows<MSP_Hero_Skill>(), row->Key.str(), row);
  }
  template <class Row>
  Row& Card(const char* prefix, int32_t index, int32_t group, int32_t duration = -1) {
    auto row = std::make_shared<Row>();
    row->Key = prefix + std::to_string(index);
    row->Index = index;
    row->Group = group;
    row->Duration = duration;
    row->IsBase = index == 10000 ? 1 : 0;
    base::InsertOrReplace(catalogue.Rows().Rows<Row>(), row->Key.str(), row);
    return *row;
  }
  MSP_Shot_Type& Type(int32_t index, int32_t group, std::vector<int32_t> merging, float rate,
                      int32_t duration = -1) {
    MSP_Shot_Type& card = Card<MSP_Shot_Type>("Shot_Type_", index, group, duration);
    card.MergingGroup = merging;
    card.ATK_Rate_ShotType = rate;
    return card;
  }
  RecordPtr<MSP_Shot_Type> TypeRow(int32_t index) {
    return catalogue.Rows().Rows<MSP_Shot_Type>().at("Shot_Type_" + std::to_string(index));
  }

  PlayerShotControllerManager* Ready() {
    hero = Spawn();
    set = Part<PlayerShotControllerManager>(hero);
    set->Init();
    set->InitManager(true);
    return set;
  }
  std::vector<float> Rates() const {
    std::vector<float> out;
    for (const auto& [group, card] : set->CurrentShotTypes) out.push_back(card->ATK_Rate_ShotType);
    return out;
  }
  void Advance(double seconds) { host.RunFor(seconds, 0.1); }

  ScopedBalanceRows scope;
  Core* core = nullptr;
  Player* hero = nullptr;
  PlayerShotControllerManager* set = nullptr;
};

TEST_F(HeroShots, BaseCardsComeFromTheNormalAttackAndOneCopyStandsUnderEveryGroup) {
  Ready();
  ASSERT_TRUE(set->baseShotType);
  EXPECT_EQ(set->baseShotType->Index, 101);
  EXPECT_EQ(set->baseShotFlight->Index, 10000);
  EXPECT_EQ(set->baseShotBullet->Index, 10000);
  ASSERT_EQ(set->CurrentShotTypes.size(), 2u);
  EXPECT_EQ(set->CurrentShotTypes[1], set->CurrentShotTypes[2]);
  EXPECT_NE(set->CurrentShotTypes[1], set->baseShotType);  // a copy, the row is untouched
  EXPECT_EQ(set->ShotATKRates.size(), 1u);
  EXPECT_TRUE(set->ShotATKRates.contains(1));
  EXPECT_EQ(set->CurrentShotType, set->CurrentShotTypes[1]);
  // The hero's timing and range come from the same skill.
  ASSERT_TRUE(hero->Data_NormalAttack);
  EXPECT_FLOAT_EQ(hero->Data_NormalAttack->coolTime, 1);
  EXPECT_FLOAT_EQ(hero->normalAttackRange, 16);
  // The patterns read the set through its view.
  auto* view = Part<PlayerShotSetView>(hero);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->player(), hero);
  EXPECT_EQ(view->NormalAttack()->key, "Hero_Skill_NormalAttack_000");
}

TEST_F(HeroShots, AttackRatesMultiplyOverCardGroupsAndALevelUpReplacesItsGroupsRate) {
  Type(501, 5, {5}, 1.2f);
  Type(601, 6, {6}, 1.5f);
  Type(502, 5, {5}, 1.3f);
  Ready();
  set->SetCurrentShotType(501);
  set->SetCurrentShotType(601);
  for (float rate : Rates()) EXPECT_NEAR(rate, 1.8f, 1e-5);
  set->SetCurrentShotType(502);
  for (float rate : Rates()) EXPECT_NEAR(rate, 1.95f, 1e-5);
  EXPECT_EQ(set->ShotDatas[0], (std::vector<int32_t>{101, 501, 601, 502}));
}

// The card manager choosing for a running stage whose controlled hero is this fixture's.
class OneHeroCardStage final : public ShotCardStage {
 public:
  Player* hero = nullptr;
  OneHeroCardStage() { registered = this; }
  ~OneHeroCardStage() override { registered = nullptr; }
  bool IsRunning() const override { return true; }
  bool IsRootActive() const override { return true; }
  Player* ControlledPlayer() const override { return hero; }
};

TEST_F(HeroShots, AReplacedCardLeavesTheLiveSetSoItsReplacementsEndLeavesOnlyTheBase) {
  Type(501, 5, {5}, 1.2f);
  Type(502, 5, {5}, 1.3f);
  Type(601, 6, {6}, 1.5f);
  core->userSecureDataManager = &store;
  auto* cards = core->gameObject()->AddComponent<ShotSelectManager>();
  OneHeroCardStage stage;
  stage.hero = hero = Spawn();
  set = Part<PlayerShotControllerManager>(hero);
  set->Init();
  set->InitManager(true);

  cards->SelectCard(*TypeRow(501));
  cards->SelectCard(*TypeRow(502));  // the next level of group 5 replaces 501
  EXPECT_EQ(set->ShotDatas[0], (std::vector<int32_t>{101, 502}));
  EXPECT_EQ(cards->shotData().currentShotType, (std::vector<int32_t>{502}));
  for (float rate : Rates()) EXPECT_NEAR(rate, 1.3f, 1e-5);

  // Dropped (as its expiry drops it): nothing of group 5 is left, not even the lower level.
  cards->ResetShotType(0);
  EXPECT_FALSE(set->CurrentShotTypes.contains(5));
  EXPECT_EQ(set->ShotDatas[0], (std::vector<int32_t>{101}));
  EXPECT_EQ(set->ShotATKRates.size(), 1u);
  for (float rate : Rates()) EXPECT_NEAR(rate, 1.0f, 1e-5);

  // A card of another group taken out rebuilds the set without bringing 501 back either.
  cards->SelectCard(*TypeRow(501));
  cards->SelectCard(*TypeRow(601));
  cards->SelectCard(*TypeRow(502));
  cards->ResetShotType(0);  // 601, the first owned
  EXPECT_EQ(set->ShotDatas[0], (std::vector<int32_t>{101, 502}));
  EXPECT_FALSE(set->CurrentShotTypes.contains(6));
  for (float rate : Rates()) EXPECT_NEAR(rate, 1.3f, 1e-5);
}

TEST_F(HeroShots, ARecastTimedCardIsTakenOutOnceFifteenSecondsAfterTheFirstCast) {
  Type(701, 7, {7}, 1.0f, 10);
  Ready();
  auto* shots = SkillLinks::shots;
  ASSERT_NE(shots, nullptr);
  shots->SetCurrentShotData(hero, TypeRow(701));
  shots->StartShotTimer(hero, SkillShotLink::Kind::Type, 10);
  Advance(5);
  shots->SetCurrentShotData(hero, TypeRow(701));
  shots->StartShotTimer(hero, SkillShotLink::Kind::Type, 10);
  Advance(9.5);
  EXPECT_TRUE(set->CurrentShotTypes.contains(7));
  Advance(1);
  EXPECT_FALSE(set->CurrentShotTypes.contains(7));
  EXPECT_EQ(set->ShotDatas[0], (std::vector<int32_t>{101}));
}

TEST_F(HeroShots, TheDebugCardLastsItsTestDurationAndAMissingRowIsRefused) {
  Type(701, 7, {7}, 1.0f);  // an endless card, shortened by the hook
  Ready();
  set->Test_ShotDataType = 0;
  set->Test_ShotDataIndex = 701;
  set->Test_ShotDuration = 3;
  EXPECT_TRUE(set->Test_AddNewShotDatas());
  EXPECT_TRUE(set->CurrentShotTypes.contains(7));
  EXPECT_EQ(TypeRow(701)->Duration, -1);  // the row is untouched
  Advance(3.5);
  EXPECT_FALSE(set->CurrentShotTypes.contains(7));
  set->Test_ShotDataIndex = 999;
  EXPECT_FALSE(set->Test_AddNewShotDatas());
  set->Test_ShotDataType = 3;
  set->Test_ShotDataIndex = 701;
  EXPECT_FALSE(set->Test_AddNewShotDatas());
}

TEST_F(HeroShots, TakingACardOutRebuildsItsKindAndDespawnsOnlyTheGroupsNoLongerCurrent) {
  Type(501, 5, {5}, 1.2f);
  Ready();
  set->SetCurrentShotType(501);
  // Patterns for the groups 1, 2 and 5.
  set->InitTypes(hero, nullptr);
  ASSERT_EQ(set->ShotControllers.size(), 3u);
  engine::Ref<PlayerShotController> kept = set->ShotControllers[1];
  engine::Ref<PlayerShotController> dropped = set->ShotControllers[5];
  set->RemoveShotData(0, 501);
  EXPECT_FALSE(set->CurrentShotTypes.contains(5));
  ASSERT_EQ(set->ShotControllers.size(), 2u);
  EXPECT_EQ(set->ShotControllers[1], kept);
  EXPECT_TRUE(set->ShotControllers.contains(2));
  EXPECT_TRUE(kept->gameObject()->activeSelf());
  ASSERT_TRUE(dropped);
  EXPECT_FALSE(core->inGamePools->IsSpawned(dropped->transform()));
  for (float rate : Rates()) EXPECT_NEAR(rate, 1.0f, 1e-5);
  // The only flight card out: the current flight is a copy of the base again.
  auto& flight = Card<MSP_Shot_Flight>("Shot_Flight_", 201, 2);
  flight.BulletSpeed_Rate = 3;
  set->SetCurrentShotFlight(201);
  set->RemoveShotData(1, 201);
  EXPECT_NE(set->CurrentShotFlight, set->baseShotFlight);
  EXPECT_EQ(set->CurrentShotFlight->Index, 10000);
  EXPECT_FLOAT_EQ(set->CurrentShotFlight->BulletSpeed_Rate, set->baseShotFlight->BulletSpeed_Rate);
}

TEST_F(HeroShots, AFreshBattleRoyalHeroHasAFullLoadAndSpendsOneShotPerAttack) {
  Ready();
  auto* reload = Part<ReloadManager>(hero);
  ASSERT_NE(reload, nullptr);
  EXPECT_TRUE(set->HasReloadManager());
  EXPECT_TRUE(reload->CanFire());
  EXPECT_FLOAT_EQ(reload->LoadedShots, 3);
  reload->MinusLoadedShot(1);
  reload->MinusLoadedShot(1);
  reload->MinusLoadedShot(1);
  EXPECT_FALSE(reload->CanFire());
  EXPECT_FLOAT_EQ(reload->GetRemainTimeLeastOne(), 1);
  Advance(1.2);
  EXPECT_TRUE(reload->CanFire());
  Advance(3);
  EXPECT_TRUE(reload->CheckLoadedShotMax());
}

// The model's clip as a name: standing still.
class IdleModel final : public ModelAnimationControllerLink {
 public:
  void SetParameters_Hit() override {}
  void SetParameters_Move(bool) override {}
  std::string CurrentAnimation() const override { return "Idle"; }
};

// A controlled, standing hero with a monster in reach.
class HeroFire : public HeroShots {
 protected:
  HeroFire() {
    Ready();
    hero->animationController = hero->gameObject()->AddComponent<IdleModel>();
    hero->playerController->IsNavMove = true;
    hero->playerController->autoMove = false;
    stage.controlled = hero;
    monster = Monster({0, 0, 1});
    hero->UpdateEnemies();
  }
  // Physics steps over `seconds`; the number of attacks started meanwhile.
  int Attacks(double seconds) {
    int attacks = 0;
    for (double t = 0; t < seconds - 1e-9; t += engine::Time::fixedDeltaTime()) {
      const double before = set->normalAttackTime;
      Physics();
      if (set->normalAttackTime != before) ++attacks;
    }
    return attacks;
  }
  AIActor* monster = nullptr;
};

TEST_F(HeroFire, TheHeroWaitsItsAttackDelayUnlessItWasSteeredSinceItsLastShot) {
  EXPECT_EQ(Attacks(0.9), 0);  // the delay of 1 s runs from the set-up
  EXPECT_EQ(Attacks(0.2), 1);
  EXPECT_EQ(hero->target, monster);
  EXPECT_EQ(Attacks(0.5), 0);
  // Steered and released: the first-attack delay (0.25 s) since the last shot is enough.
  set->SetIsFirstShot(true);
  EXPECT_EQ(Attacks(0.1), 1);
  EXPECT_FALSE(set->IsFirstShot);
  // Held by the stick, or in a safe room: nothing.
  hero->playerController->IsNavMove = false;
  EXPECT_EQ(Attacks(2), 0);
  hero->playerController->IsNavMove = true;
  stage.pacific = true;
  EXPECT_EQ(Attacks(2), 0);
  stage.pacific = false;
  EXPECT_EQ(Attacks(0.1), 1);
  // The pause record: one entry, the seconds since the last attack.
  const auto record = set->GetNormalAttackCoolTime();
  ASSERT_EQ(record.size(), 1u);
  EXPECT_EQ(record[0].first, 0);
}

TEST_F(HeroFire, AFreshBattleRoyalHeroFiresOnItsFullLoadAndStopsWhenItIsSpent) {
  stage.stageType = GameDefine::StageType::BattleRoyal;
  auto* reload = Part<ReloadManager>(hero);
  reload->reloadingSpeed = 0.01f;  // hardly refills within the test
  EXPECT_EQ(Attacks(1.1), 1);
  EXPECT_EQ(reload->GetCurrentLoadedShot(), 2);
  EXPECT_EQ(Attacks(1.1), 1);
  EXPECT_EQ(Attacks(1.1), 1);
  EXPECT_EQ(reload->GetCurrentLoadedShot(), 0);
  EXPECT_EQ(Attacks(2.2), 0);
}

TEST_F(HeroFire, SwitchingAutoFireOnWaitsForTheStageToRunAgain) {
  set->set_autoFire(false);
  EXPECT_EQ(Attacks(1.2), 0);
  stage.pause = true;
  set->set_autoFire(true);
  EXPECT_FALSE(set->autoFire());
  stage.pause = false;
  set->set_autoFire(true);
  EXPECT_EQ(Attacks(0.1), 1);
}

// A hero bar carrying a real ammunition gauge, switched off as the bar templates make it.
struct GaugeBar {
  RecordingHPSlider* bar = nullptr;
  ReloadSlider* gauge = nullptr;
};
GaugeBar MakeGaugeBar() {
  GaugeBar out;
  out.bar = engine::GameObject::Create("Bar")->AddComponent<RecordingHPSlider>();
  engine::GameObject* object = engine::GameObject::Create("ReloadSlider", out.bar->gameObject());
  out.gauge = object->AddComponent<ReloadSlider>();
  out.gauge->sliderParent =
      engine::GameObject::Create("SliderParent", object)->AddComponent<engine::RectTransform>();
  object->SetActive(false);
  out.bar->reloadGauge = out.gauge;
  return out;
}

std::vector<float> Cells(const ReloadSlider& gauge) {
  std::vector<float> out;
  for (const auto& cell : gauge.sliders) out.push_back(cell->value());
  return out;
}

TEST_F(HeroShots, GaugeCellsComeFromThePoolWithTheWidthOfTheMaximum) {
  auto* pool = static_cast<InGamePools*>(core->inGamePools.Get())->pool();
  ReloadSlider* gauge = MakeGaugeBar().gauge;
  gauge->gameObject()->SetActive(true);
  gauge->SetView(2.5f);
  ASSERT_EQ(gauge->sliders.size(), 3u);
  EXPECT_FLOAT_EQ(gauge->width(), 125);  // 100 + 100 / 2 x 0.5
  EXPECT_EQ(gauge->sliders[0]->transform()->parent(), gauge->sliderParent->transform());
  gauge->ResetView(1.25f);
  EXPECT_EQ(Cells(*gauge), (std::vector<float>{1, 0.25f, 0}));
  gauge->UpdateView(1.75f);  // same whole part: only the partial cell moves
  EXPECT_EQ(Cells(*gauge), (std::vector<float>{1, 0.75f, 0}));
  // Rebuilt for 3: the old cells go back to the pool first, and the next amount fills every new
  // cell even with the whole part shown before.
  gauge->SetView(3);
  EXPECT_FLOAT_EQ(gauge->width(), 100);
  EXPECT_EQ(pool->SpawnedCount(ReloadSliderGauge::TemplateName), 3u);
  gauge->UpdateView(1.4f);
  EXPECT_NEAR(gauge->sliders[1]->value(), 0.4f, 1e-5f);
  EXPECT_FLOAT_EQ(gauge->sliders[2]->value(), 0);
  // Only a full cell shows its full image.
  EXPECT_TRUE(gauge->sliders[0]->FullGauge->gameObject()->activeSelf());
  EXPECT_FALSE(gauge->sliders[1]->FullGauge->gameObject()->activeSelf());
  EXPECT_FALSE(gauge->sliders[2]->FullGauge->gameObject()->activeSelf());
  // Switched off, the next view builds again.
  gauge->gameObject()->SetActive(false);
  EXPECT_FALSE(gauge->Init);
  // A maximum below one shot builds no gauge instead of dividing by zero.
  gauge->SetView(0.5f);
  EXPECT_TRUE(gauge->sliders.empty());
  EXPECT_FLOAT_EQ(gauge->width(), 0);
  EXPECT_EQ(pool->SpawnedCount(ReloadSliderGauge::TemplateName), 0u);
}

TEST_F(HeroShots, ABattleRoyalHeroShowsItsLoadOnItsBarsGaugeAndOtherStagesHideIt) {
  stage.stageType = GameDefine::StageType::BattleRoyal;
  hero = Spawn();
  set = Part<PlayerShotControllerManager>(hero);
  auto* reload = Part<ReloadManager>(hero);
  EXPECT_EQ(reload->aiActor.Get(), hero);  // the template's link
  const GaugeBar bar = MakeGaugeBar();
  hero->hpSlider = bar.bar;
  set->Init();
  EXPECT_EQ(reload->reloadSlider.Get(), bar.gauge);
  EXPECT_TRUE(bar.gauge->gameObject()->activeSelf());
  EXPECT_EQ(Cells(*bar.gauge), (std::vector<float>{1, 1, 1}));
  // A shot empties the last cell; the refill fills it again.
  reload->MinusLoadedShot(1);
  Advance(0.5);
  ASSERT_EQ(bar.gauge->sliders.size(), 3u);
  EXPECT_FLOAT_EQ(bar.gauge->sliders[1]->value(), 1);
  EXPECT_GT(bar.gauge->sliders[2]->value(), 0);
  EXPECT_LT(bar.gauge->sliders[2]->value(), 1);
  EXPECT_NEAR(bar.gauge->sliders[2]->value(), reload->LoadedShots - 2, 1e-5f);
  Advance(1);
  EXPECT_EQ(Cells(*bar.gauge), (std::vector<float>{1, 1, 1}));
  // Where ammunition does not count, the bar goes without its gauge.
  stage.stageType = GameDefine::StageType::Normal;
  set->Init();
  EXPECT_FALSE(bar.gauge->gameObject()->activeSelf());
  // The debug hook takes the bar's gauge again before refilling.
  reload->reloadSlider = nullptr;
  reload->Test_Update();
  EXPECT_EQ(reload->reloadSlider.Get(), bar.gauge);
}

}  // namespace
}  // namespace halvane::testing
