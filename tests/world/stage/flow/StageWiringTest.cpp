// The running root answers the links the rooms, monsters, heroes and turrets declared for the
// stage with its own parts, and the clear and fail chains reach the stage owner through them.
#include "world/stage/flow/InGameStageWiring.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "battle/actors/AIObject.h"
#include "battle/actors/AIObjectManager.h"
#include "battle/actors/ActorMotionLinks.h"
#include "battle/actors/ActorRosterLink.h"
#include "battle/heroes/HeroLinks.h"
#include "battle/heroes/PlayerController.h"
#include "battle/shots/ShotController.h"
#include "battle/skills/SkillController.h"
#include "battle/skills/SkillParticle.h"
#include "battle/skills/SkillVolumeLinks.h"
#include "battle/stats/SkillRecords.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShotSchemas.h"
#include "data/balance/SkillSchemas.h"
#include "engine/Engine.h"
#include "engine/camera/Camera.h"
#include "world/monsters/MonsterStageLink.h"
#include "world/monsters/MonsterWaves.h"
#include "world/stage/flow/StageFixture.h"

namespace halvane {
namespace {

using Condition = GameDefine::StageProgressCondition;
using stageflow::Kind;

// The constructor binds this index to a template that carries a wave manager, so a room tile entry
// using 42 builds a wave manager as part of the room.
constexpr uint32_t kMonsterWaveTile = 42;

// Adds one tile to the shared stage fixture, so that a room can hold a wave manager of its own.
// The template registry is global, so the constructor's registration and the destructor's removal
// belong together; a new template added here needs both.
class StageWiringTest : public stageflow::StageFixture {
 protected:
  StageWiringTest() {
    // Both components sit on the template's root. The wave test finds the tile through its
    // property kind and then reaches the manager from that tile's transform.
    engine::TemplateRegistry::Global().Register("StageTest/MonsterWave", [](engine::GameObject& root) {
      root.AddComponent<TileProperty_Component>();
      root.AddComponent<MobSpawnWaveManagerObject>();
    });
    // The tile set is copied, extended and then swapped in. Calling SetTile on the existing set
    // would change it for everything else that shares it.
    auto set = std::make_shared<engine::TileSet>(*serializer->deserialize_tileset);
    set->SetTile(kMonsterWaveTile, "StageTest/MonsterWave");
    serializer->deserialize_tileset = set;
  }
  // The registry outlives the test, so the name is taken out again and later tests do not find
  // this template.
  ~StageWiringTest() override { engine::TemplateRegistry::Global().Unregister("StageTest/MonsterWave"); }
};

TEST_F(StageWiringTest, TheRootsOwnPartsHoldTheFreeSlotsAndLeaveAStandInsSlotAlone) {
  // Addresses are compared, not values: a slot has to hold the very member of root->stageWiring.
  // An equal object living elsewhere would not follow the root's state or its end.
  EXPECT_EQ(&root->stageWiring.monsterRoom, MonsterRoomLink::registered);
  EXPECT_EQ(&root->stageWiring.heroBattle, HeroLinks::battle);
  EXPECT_EQ(&root->stageWiring.heroStage, HeroLinks::stage);
  EXPECT_EQ(&root->stageWiring.shots, MapLinks::shots);
  EXPECT_EQ(&root->stageWiring.party, PartyStageLink::registered);
  EXPECT_EQ(&root->stageWiring.actorAI, ActorAILinks::stage);
  // This slot holds the root itself and not one of the parts in stageWiring, so the root has to
  // keep implementing that link.
  EXPECT_EQ(root, MonsterStageLinks::stage);
  // The fixture's recording wave start took its slot before the root ran.
  EXPECT_EQ(&waves, StageOwnerLinks::waves);
}

TEST_F(StageWiringTest, TheLastMonstersCountClearsTheRoomAndAHerosFailFailsIt) {
  Room("Room_A", {{3, 3, stageflow::kPlainTile, Kind::Map_Object_Hero_Out, {}}});
  AddHero();
  Monster* last = AddMonster(GameDefine::MonsterGrade::Normal);
  // The first call comes while the monster is still alive and must change nothing. It shows that
  // the living monsters decide the clear and not the call itself; only the same call after Kill
  // moves the condition to Clear.
  MonsterRoomLink::registered->TryClear_Monster();
  EXPECT_EQ(Condition::Progress, owner->StageProgressCondition);
  Kill(last);
  MonsterRoomLink::registered->TryClear_Monster();
  EXPECT_EQ(Condition::Clear, owner->StageProgressCondition);
  // TryClear_Monster ran twice, but only the second call cleared the room, so the drops are
  // collected once.
  EXPECT_EQ(1, drops.collected);

  // The clear above left the condition at Clear. It is put back to Progress by hand because the
  // fail half starts from a stage in progress: CheckStageProgress is true there and turns false
  // once FailStage has set Fail.
  owner->StageProgressCondition = Condition::Progress;
  SetType(GameDefine::StageType::Pub);
  ASSERT_TRUE(HeroLinks::battle->CheckStageProgress());
  HeroLinks::battle->FailStage();
  EXPECT_EQ(Condition::Fail, owner->StageProgressCondition);
  EXPECT_FALSE(HeroLinks::battle->CheckStageProgress());
}

TEST_F(StageWiringTest, TheRoomsMonsterWaveManagerGivesTheOwnerItsCountAndTheNextWaveStarts) {
  Room("Room_W", {{2, 2, kMonsterWaveTile, Kind::Map_Object_MobSpawnWaveManager, {}}});
  // The room's own wave tile.
  MobSpawnWaveManagerObject* waves3 = nullptr;
  // Each entry pairs the tile's parameters with its transform. The transform can be null, so it is
  // tested before use, and the cast to void keeps the unused half of the binding from raising a
  // warning.
  for (const auto& [parameters, transform] :
       owner->currentMap->GetPropertiesFromType(Kind::Map_Object_MobSpawnWaveManager)) {
    (void)parameters;
    if (transform) waves3 = transform->gameObject()->GetComponentInChildren<MobSpawnWaveManagerObject>(true);
  }
  ASSERT_NE(nullptr, waves3);
  // Three waves are numbered 0 to 2. MaxWave is therefore the last index, 2, while WaveCount is 3,
  // and CheckLastWave turns true at wave 2. Mixing up the two numbers would move the last wave by
  // one.
  waves3->waveList.resize(3);
  root->SetWaveManager(waves3);
  EXPECT_EQ(waves3, root->WaveManager());
  EXPECT_EQ(2, root->MaxWave());
  EXPECT_EQ(3, owner->CurrentWaveManager()->WaveCount());
  EXPECT_FALSE(root->CheckLastWave());
  root->SetCurrentWave(2);
  EXPECT_EQ(2, owner->CurrentWave);
  EXPECT_TRUE(root->CheckLastWave());

  // The root's wave start is the monster manager's: it raises the owner's wave.
  root->SetCurrentWave(0);
  AddMonster(GameDefine::MonsterGrade::Normal);  // keeps the empty waves from running on
  // The wave was set back to 0 just before, so a single start must read 1. A higher number would
  // mean that the empty waves had run on by themselves.
  root->stageWiring.waves.StartSpawn_NextWave();
  EXPECT_EQ(1, owner->CurrentWave);
}

TEST_F(StageWiringTest, SummonsTakeTheirRowsPoolAndMonstersFromTheRunningRoot) {
  auto* manager = root->gameObject()->GetComponent<AIObjectManager>();
  ASSERT_NE(nullptr, manager);
  EXPECT_EQ(&root->stageWiring.summons, SummonLinks::link);
  EXPECT_EQ(manager, AIObjectManager::registered);
  ASSERT_TRUE(manager->aiObjectPos);

  // The cool time of 4 is followed through the whole test: MakeHeroSkill writes it to its out
  // parameter, and the summoned object later carries it as its priorityDelay.
  auto heroSkill = std::make_shared<MSP_Hero_Skill>();
  heroSkill->CoolTime = 4;
  balance.SetRow("Totem_Shot", heroSkill);
  // The row points to the skill by two fields together: SkillKeyActorType says which kind of skill
  // table to look in and SkillKey names the row there. AttackRange 3 comes back as the scale of
  // the object's area collider, and Duration 5 bounds its life.
  auto row = std::make_shared<MSP_SummonSkill>();
  row->Index = 1;
  row->SummonedTargetType = static_cast<int32_t>(GameDefine::SummonedTargetType::Object);
  row->SummonedTargetValue = std::vector<base::Text>{"Totem", "1", "1", "2", "0", "0"};
  row->Duration = 5;
  row->AttackRange = 3;
  row->SkillKeyActorType = static_cast<int32_t>(GameDefine::SkillKeyActorType::Hero_Skill);
  row->SkillKey = base::Text("Totem_Shot");
  balance.SetRow("Summon_Totem", row);

  SummonLink* link = SummonLinks::link;
  EXPECT_EQ(row, link->FindSummonSkill("Summon_Totem"));
  EXPECT_EQ(nullptr, link->FindSummonSkill("Summon_None"));
  float coolTime = 0;
  const auto skill = link->MakeHeroSkill("Totem_Shot", &coolTime);
  // The cast checks the concrete type behind the returned pointer, as a plain null check would
  // also accept another kind of skill.
  ASSERT_NE(nullptr, std::dynamic_pointer_cast<Data_HeroSkill>(skill));
  EXPECT_FLOAT_EQ(4, coolTime);
  // The same key asked for as a monster skill gives null, since the row was stored only as a hero
  // skill. The two lookups must not fall back on each other.
  EXPECT_EQ(nullptr, link->MakeMonsterSkill("Totem_Shot", &coolTime));

  // A cast: the object comes from the pool under the manager's parent, on its summoner's side
  // with the row's skill and cool time, and goes back to the pool when it ends.
  Player* hero = AddHero();
  hero->actorType = GameDefine::AiActorType::Hero;
  // The scatter and the object's AI timers draw from the engine random.
  random.floats.assign(16, 0.0f);
  ASSERT_TRUE(manager->SummonTarget(hero, {"Summon_Totem", GameDefine::SkillAppearType::Center}));
  Step(0.1);
  // The size is asserted before the first element is read, so a summon that made nothing stops the
  // test here and does not index an empty list.
  ASSERT_EQ(1u, manager->AiObjects.size());
  AIObject* object = manager->AiObjects[0].Get();
  ASSERT_NE(nullptr, object);
  EXPECT_TRUE(link->IsSpawned(object));
  EXPECT_EQ(manager->aiObjectPos.Get(), object->transform()->parent());
  EXPECT_EQ(hero, object->owner.Get());
  EXPECT_EQ(GameDefine::AiActorType::Supporter, object->actorType);
  EXPECT_FLOAT_EQ(4, object->priorityDelay);
  ASSERT_TRUE(object->AreaCollider);
  EXPECT_FLOAT_EQ(3, object->AreaCollider->transform()->localScale().x);
  // Its own caster and firing pattern cast its skill.
  EXPECT_NE(nullptr, dynamic_cast<SkillController*>(object->skillController.Get()));
  EXPECT_NE(nullptr, dynamic_cast<ShotController*>(object->shotController.Get()));
  // With the 0.1 seconds already stepped this makes 6.1, past the row's Duration of 5. The pointer
  // can still be passed to IsSpawned afterwards because an ended object returns to the pool.
  Step(6);
  EXPECT_TRUE(manager->AiObjects.empty());
  EXPECT_FALSE(link->IsSpawned(object));

  // A monster summon the room cannot place gives its held place back.
  int dropped = 0, spawned = 0;
  // The callbacks capture the local counters by reference and run during later steps, so the
  // counters have to stay in scope until the last Step that could call them.
  SummonLink::MonsterSpawn spawn;
  spawn.monsterId = "Wolf";
  spawn.canSpawn = [] { return true; };
  spawn.onSpawned = [&spawned](AIActor*) { ++spawned; };
  spawn.onDropped = [&dropped] { ++dropped; };
  const int32_t before = monsters->AllMonsterAmount;
  link->SpawnMonster_AdditionalAfterSec_SpawnEffect(spawn);
  // The monster count rises as soon as the summon is requested, before anything has appeared. When
  // the room then fails to place the monster, onDropped runs and the count falls back to its
  // earlier value.
  EXPECT_EQ(before + 1, monsters->AllMonsterAmount);
  Step(1);
  EXPECT_EQ(1, dropped);
  EXPECT_EQ(0, spawned);
  EXPECT_EQ(before, monsters->AllMonsterAmount);
  // One the condition refuses held nothing: nothing to give back.
  spawn.canSpawn = [] { return false; };
  // The counter already stands at 1 from the summon before. It has to stay there: a refused summon
  // never took a place, so calling onDropped for it would release one too many.
  link->SpawnMonster_AdditionalAfterSec_SpawnEffect(spawn);
  Step(1);
  EXPECT_EQ(1, dropped);

  // The link slots hold addresses of the root and its parts, so they must be emptied when the root
  // goes. A slot left filled would point into a destroyed object.
  engine::Destroy(root->gameObject());
  Step(0.1);
  EXPECT_EQ(nullptr, SummonLinks::link);
  EXPECT_EQ(nullptr, AIObjectManager::registered);
}

// An AI hero's bar as the pool hands it out.
struct PooledBar final : HPSliderLink {
  // The overrides do nothing because the test only asks whether a bar exists and whether the pool
  // counts it as spawned.
  void UpdateGauge(float, float) override {}
  void SetHPBar(bool, bool) override {}
};

// The root's mark manager as the heroes reach it.
struct RetreatMarks final : ActorMarkManagerLink {
  std::vector<std::string> calls;
  void RemoveAllBubble() override {}
  bool AddRetreatBubble(AIActor*, float seconds, std::function<void()> onEnd) override {
    calls.push_back("retreat " + base::ToString(seconds));
    // The end callback runs inside the call itself, so the test can count it without stepping
    // time. An empty callback is skipped, as calling an empty std::function throws.
    if (onEnd) onEnd();
    return true;
  }
  void RemoveBubble(AIActor*) override { calls.push_back("remove"); }
};

TEST_F(StageWiringTest, AIHeroBarsComeFromThePoolAndTheirBubblesFromTheRootsMarkManager) {
  // Templates are registered under the folder plus the name, while SpawnHPSlider takes the bare
  // name. Holding the folder as a std::string lets folder + name join the two in the loops below.
  const std::string folder(InGamePools::ResourceFolder);
  for (const char* name : {"HPSlider_EnemyHero", "HPSlider_AllyHero"})
    engine::TemplateRegistry::Global().Register(
        folder + name, [](engine::GameObject& bar) { bar.AddComponent<PooledBar>(); });
  // This template exists but has no bar component. It separates two causes of a null result: an
  // instance without a bar, and a name that was never registered.
  engine::TemplateRegistry::Global().Register(folder + "HPSlider_NoBar", [](engine::GameObject&) {});
  HeroBattleLink* battle = HeroLinks::battle;
  ASSERT_NE(nullptr, battle);
  // One above the player's own team index stands for a hero of another team.
  HPSliderLink* enemy = battle->GetOtherPlayerHPSlider(InGame::PlayerTeamIndex + 1);
  ASSERT_NE(nullptr, enemy);
  EXPECT_TRUE(pools->IsSpawned(enemy->transform()));
  HPSliderLink* ally = battle->SpawnHPSlider("HPSlider_AllyHero");
  ASSERT_NE(nullptr, ally);
  // Only the enemy's bar goes back. The ally's bar must stay spawned, which shows that the pool
  // releases the given instance and not whichever was handed out last.
  battle->DespawnHPSlider(enemy);
  EXPECT_FALSE(pools->IsSpawned(enemy->transform()));
  EXPECT_TRUE(pools->IsSpawned(ally->transform()));
  // A template without a bar, or none at all: no bar.
  EXPECT_EQ(nullptr, battle->SpawnHPSlider("HPSlider_NoBar"));
  EXPECT_EQ(nullptr, battle->SpawnHPSlider("HPSlider_Missing"));

  Player* hero = AddHero();
  // With no mark manager on the root the request returns false, so the caller can tell that no
  // bubble was shown. Once one is assigned the same request returns true, without the link being
  // set up again.
  root->actorMarkManager = nullptr;
  EXPECT_FALSE(battle->AddRetreatBubble(hero, 1.2f, [] {}));
  auto* marks = root->gameObject()->AddComponent<RetreatMarks>();
  root->actorMarkManager = marks;
  int ended = 0;
  EXPECT_TRUE(battle->AddRetreatBubble(hero, 1.2f, [&ended] { ++ended; }));
  battle->RemoveBubble(hero);
  EXPECT_EQ((std::vector<std::string>{"retreat 1.2", "remove"}), marks->calls);
  EXPECT_EQ(1, ended);
  for (const char* name : {"HPSlider_EnemyHero", "HPSlider_AllyHero", "HPSlider_NoBar"})
    engine::TemplateRegistry::Global().Unregister(folder + name);
}

// ---- the heroes' view of the running root ----

struct RecordingEffectManager final : GameEffectManagerLink {
  std::vector<std::string> spawned;
  engine::Transform* parent = nullptr;
  void StopAllSkillDirecting() override {}
  engine::Transform* SpawnEffect(const std::string& name, engine::Transform* under, const base::Vector3&,
                                 float) override {
    // Records the name and the parent but makes no instance, so a caller has to cope with the null
    // result. The parent field keeps only the latest call's value.
    spawned.push_back(name);
    parent = under;
    return nullptr;
  }
};

// Effects a room, an NPC or a hero leaves behind hang under the root's effects root; the
// spectator camera under its camera root; the camera grows to the root's maximums.
TEST_F(StageWiringTest, TheLinksHandOutTheRootsEffectsAndCameraRootsAndItsCameraMaximums) {
  root->gameEffectsTransform = engine::GameObject::Create("GameEffects", root->gameObject())->transform();
  root->cameraTransform = engine::GameObject::Create("Cameras", root->gameObject())->transform();
  // The two maximums differ, 2.5 and 9, so swapping size and height on the way through the link
  // would fail the checks.
  root->CameraMaxSize = 2.5f;
  root->Height_CameraMaxSize = 9;
  ASSERT_NE(nullptr, MapLinks::stage);
  EXPECT_EQ(root->gameEffectsTransform.Get(), MapLinks::stage->EffectsParent());
  PartyStageLink* party = PartyStageLink::registered;
  ASSERT_NE(nullptr, party);
  EXPECT_EQ(root->gameEffectsTransform.Get(), party->EffectsParent());
  EXPECT_EQ(root->cameraTransform.Get(), party->CameraParent());
  ASSERT_TRUE(party->CameraMaxSizes().has_value());
  EXPECT_EQ(2.5f, party->CameraMaxSizes()->size);
  EXPECT_EQ(9.0f, party->CameraMaxSizes()->height);
}

TEST_F(StageWiringTest, AHerosDeathEffectLandsUnderTheEffectsRootAndLaunchBulletsArePooledAhead) {
  HeroBattleLink* battle = HeroLinks::battle;
  ASSERT_NE(nullptr, battle);
  root->gameEffectsTransform = engine::GameObject::Create("GameEffects", root->gameObject())->transform();
  engine::TemplateRegistry::Global().Register("InGamePools/FX_Hero_Death", [](engine::GameObject&) {});
  // Without an effect manager the pool's instance is placed directly.
  battle->SpawnEffect("FX_Hero_Death", base::Vector3(3, 0, 4), 1);
  // The count is asserted before GetChild(0) and also shows that one effect was placed, not
  // several.
  ASSERT_EQ(1, root->gameEffectsTransform->childCount());
  engine::Transform* effect = root->gameEffectsTransform->GetChild(0);
  EXPECT_TRUE(pools->IsSpawned(effect));
  EXPECT_EQ(base::Vector3(3, 0, 4), effect->position());
  // With one, the manager spawns it under the same root.
  auto* effects = root->gameObject()->AddComponent<RecordingEffectManager>();
  // Assigning the manager is what switches the route: the same SpawnEffect call now goes to it.
  // Its list holds a single name because the first effect was placed before the manager existed.
  root->gameEffectManager = effects;
  battle->SpawnEffect("FX_Hero_Death", base::Vector3(1, 0, 1), 1);
  EXPECT_EQ((std::vector<std::string>{"FX_Hero_Death"}), effects->spawned);
  EXPECT_EQ(root->gameEffectsTransform.Get(), effects->parent);
  engine::TemplateRegistry::Global().Unregister("InGamePools/FX_Hero_Death");

  // A launch skill's bullet (and the bullet it turns into) are made ahead, as many as a volley.
  SetCurrentBalanceRows(&balance);
  auto type = std::make_shared<MSP_Shot_Type>();
  type->Key = "Shot_Type_4";
  type->Shot_Count = 3;
  type->Bullet_Count = 5;
  balance.SetRow<MSP_Shot_Type>("Shot_Type_4", type);
  auto bullet = std::make_shared<MSP_Shot_Bullet>();
  bullet->Key = "Shot_Bullet_6";
  bullet->BulletPrefab = "Bullet_Split";
  // The reaction type is set together with New_Duration, whose last value, 7, leads to the row
  // Shot_Bullet_7. That row's prefab, Bullet_Piece, is the one the bullet turns into.
  bullet->DurationReactionType = 2;
  bullet->New_Duration = std::vector<int32_t>{0, 0, 7};
  balance.SetRow<MSP_Shot_Bullet>("Shot_Bullet_6", bullet);
  auto piece = std::make_shared<MSP_Shot_Bullet>();
  piece->Key = "Shot_Bullet_7";
  piece->BulletPrefab = "Bullet_Piece";
  balance.SetRow<MSP_Shot_Bullet>("Shot_Bullet_7", piece);
  for (const char* name : {"InGamePools/Bullet_Split", "InGamePools/Bullet_Piece"})
    engine::TemplateRegistry::Global().Register(name, [](engine::GameObject&) {});
  Data_HeroSkill skill;
  skill.key = "Hero_Skill_Launch";
  // The numbers complete the row keys: 4 leads to Shot_Type_4 and 6 to Shot_Bullet_6. The amount
  // made ahead is the type's Bullet_Count, 5, and not its Shot_Count of 3 or the product of 15.
  skill.ShotCollection = {4, 0, 6};
  // With false only the skill's own bullet is made ahead. Passing true below adds the follow-up
  // bullet, so Bullet_Piece goes from 0 to 5 while Bullet_Split stays at 5 and does not grow to
  // 10.
  battle->PrePoolLaunchSkill(skill, false);
  EXPECT_EQ(5u, pools->pool()->DespawnedCount("Bullet_Split"));
  EXPECT_EQ(0u, pools->pool()->DespawnedCount("Bullet_Piece"));
  battle->PrePoolLaunchSkill(skill, true);
  EXPECT_EQ(5u, pools->pool()->DespawnedCount("Bullet_Split"));  // already held: none more
  EXPECT_EQ(5u, pools->pool()->DespawnedCount("Bullet_Piece"));
  for (const char* name : {"InGamePools/Bullet_Split", "InGamePools/Bullet_Piece"})
    engine::TemplateRegistry::Global().Unregister(name);
  // The global pointer refers to the fixture's balance, which ends with the test, so it is cleared
  // before it could dangle.
  SetCurrentBalanceRows(nullptr);
}

TEST_F(StageWiringTest, HeroesSeeTheRootsPauseSafeZoneControlledHeroAndTransitions) {
  HeroStageLink* stage = HeroLinks::stage;
  ASSERT_NE(nullptr, stage);
  EXPECT_TRUE(stage->HasStage());
  EXPECT_EQ(nullptr, stage->ControlledPlayer());
  Player* hero = AddHero();
  // This player is created directly and not through AddHero, so the stage does not take it for the
  // controlled one and CheckPlayer must refuse it.
  auto* other = engine::GameObject::Create("Ally")->AddComponent<Player>();
  EXPECT_EQ(hero, stage->ControlledPlayer());
  EXPECT_TRUE(stage->CheckPlayer(hero));
  EXPECT_FALSE(stage->CheckPlayer(other));

  root->StageType = GameDefine::StageType::Pub;
  root->AutoType = GameDefine::AutomaticCombatType::Combat;
  EXPECT_EQ(GameDefine::StageType::Pub, stage->StageType());
  EXPECT_EQ(GameDefine::AutomaticCombatType::Combat, stage->AutoType());

  // A paused stage keeps the stick from steering the hero.
  auto* controller = hero->gameObject()->AddComponent<PlayerController>();
  // Control starts at false so that the pause's effect can be seen: the request for true made
  // while paused must leave it false. After the pause is lifted the same request succeeds.
  controller->SetCanControl(false);
  root->IsPause = true;
  EXPECT_TRUE(stage->IsPause());
  controller->SetCanControl(true);
  EXPECT_FALSE(controller->canControl());
  root->IsPause = false;
  root->IsPauseBattle = true;
  EXPECT_TRUE(stage->IsPauseBattle());
  root->IsPauseBattle = false;
  controller->SetCanControl(true);
  EXPECT_TRUE(controller->canControl());

  // A safe-zone room.
  EXPECT_FALSE(stage->IsPacific());
  // The flag is static and survives the root, so it is set back below. The check between uses
  // EXPECT, which does not leave the test on failure, so the reset is reached either way.
  InGame::isPacific = true;
  EXPECT_TRUE(stage->IsPacific());
  InGame::isPacific = false;

  // An action queued by a hero during a transition runs once, when it completes.
  const std::pair<InGameTransitionType, HeroStageLink::TransitionType> kinds[] = {
      {InGameTransitionType::None, HeroStageLink::TransitionType::None},
      {InGameTransitionType::IsTransiting, HeroStageLink::TransitionType::Normal},
      {InGameTransitionType::UpDown, HeroStageLink::TransitionType::UpDown},
      {InGameTransitionType::Fade, HeroStageLink::TransitionType::Fade}};
  // The heroes' enum names its values differently, with IsTransiting arriving as Normal, so each
  // pair is checked by itself. Every kind except None counts as transiting.
  for (const auto& kind : kinds) {
    root->TransitionType = kind.first;
    EXPECT_EQ(kind.second, stage->CurrentTransitionType());
    EXPECT_EQ(kind.first != InGameTransitionType::None, stage->IsTransiting());
  }
  int ran = 0;
  // The loop ended on Fade, so the root is still in a transition here. That is why the action is
  // held back and ran stays 0.
  stage->AddTransitionCompleteAction([&ran] { ++ran; });
  EXPECT_EQ(0, ran);
  root->TransitionType = InGameTransitionType::None;
  // The actions are run twice on purpose. The first run must empty the queue, otherwise the second
  // would raise ran to 2.
  root->RunTransitionCompleteActions();
  root->RunTransitionCompleteActions();
  EXPECT_EQ(1, ran);

  running->lineLevel = 2;
  running->floorLevel = 3;
  EXPECT_EQ(2, stage->LineLevel());
  EXPECT_EQ(3, stage->FloorLevel());
  root->_TestHeroAttackDelay = 0.5f;
  EXPECT_FLOAT_EQ(0.5f, stage->TestHeroAttackDelay());
  EXPECT_FALSE(stage->IsTestScene());
}

TEST_F(StageWiringTest, HeroesReachTheRoomTheCameraAndTheLoadStepAndNothingStaysAfterTheRoot) {
  HeroStageLink* stage = HeroLinks::stage;
  ASSERT_NE(nullptr, stage);
  EXPECT_FALSE(stage->HasCurrentRoom());
  EXPECT_EQ(base::Vector3(), stage->RoomExitPosition());
  StageMap* room = Room("Room_H", {{2, 2, stageflow::kPlainTile, Kind::Map_Object_Hero_In, {}},
                                   {6, 9, stageflow::kPlainTile, Kind::Map_Object_Pub_Out, {}}});
  ASSERT_TRUE(stage->HasCurrentRoom());
  // RoomExitPosition gives the zero vector when there is no room. The exit is first shown to lie
  // elsewhere, so the comparison after it cannot pass on that fallback value.
  ASSERT_NE(base::Vector3(), room->GetOutPosition());
  EXPECT_EQ(room->GetOutPosition(), stage->RoomExitPosition());
  // An x of 0 gives no layout offsets even though z is 2; with x at 1 and z still 2 there are
  // offsets.
  room->xValue = 0;
  room->zValue = 2;
  EXPECT_FALSE(stage->RoomHasLayoutOffsets());
  room->xValue = 1;
  EXPECT_TRUE(stage->RoomHasLayoutOffsets());
  owner->SpawnSec = 0.6f;
  EXPECT_FLOAT_EQ(0.6f, stage->SpawnSec());

  // The party's load step is handed over once.
  int loaded = 0;
  party->PlayerLoadComplete = [&loaded] { ++loaded; };
  // Taking the step moves it out of the party: the party's own function is empty afterwards and a
  // second take returns an empty one. This keeps the load step from running twice.
  auto step = stage->TakePlayerLoadComplete();
  ASSERT_TRUE(step);
  EXPECT_FALSE(party->PlayerLoadComplete);
  step();
  EXPECT_EQ(1, loaded);
  EXPECT_FALSE(stage->TakePlayerLoadComplete());

  // The camera follows the hero's point, or the room where the stage holds the camera.
  Player* hero = AddHero();
  auto* camera = engine::GameObject::Create("PlayerCamera")->AddComponent<engine::Camera2DController>();
  party->playerCamera = camera;
  // The camera does not follow the hero's transform directly. Its one target is the party's
  // playerCameraTarget, and the hero is recorded as that target's parent, so changing what is
  // followed means changing the parent.
  stage->SetCameraTarget(hero->transform());
  EXPECT_EQ(hero->transform(), party->playerCameraTargetParent.Get());
  ASSERT_EQ(1u, camera->targets().size());
  EXPECT_EQ(party->playerCameraTarget.Get(), camera->targets()[0].transform.Get());
  // With camera control off the room becomes the parent, although the hero's transform is still
  // what the caller passes.
  root->CameraControlField = false;
  stage->SetCameraTarget(hero->transform());
  EXPECT_EQ(room->transform(), party->playerCameraTargetParent.Get());
  // Both values are first moved to 0.2, so that the reset to the party's own settings has
  // something to undo.
  camera->horizontalFollowSmoothness = camera->verticalFollowSmoothness = 0.2f;
  stage->ResetCameraSmoothness();
  EXPECT_FLOAT_EQ(party->Camera_HorizontalFollowSmoothness, camera->horizontalFollowSmoothness);
  EXPECT_FLOAT_EQ(party->Camera_VerticalFollowSmoothness, camera->verticalFollowSmoothness);

  // Arriving through a transition puts the hero on the room's entry.
  stage->SetPlayerPos(hero);
  EXPECT_EQ(room->GetPlayerInitPositon(InGame::PlayerLeaderIndex), hero->transform()->position());

  engine::Destroy(root->gameObject());
  Step(0.1);
  EXPECT_EQ(nullptr, HeroLinks::stage);
  EXPECT_EQ(nullptr, HeroLinks::battle);
  EXPECT_EQ(nullptr, InGameActorView::registered);
  EXPECT_EQ(nullptr, ActorRoster::link);
  EXPECT_EQ(nullptr, SkillLinks::stage);
  EXPECT_EQ(nullptr, ActorMotionLinks::motion);
  EXPECT_EQ(nullptr, PartyStageLink::registered);
  EXPECT_EQ(nullptr, MonsterRoomLink::registered);
}

// ---- the actors' view of the running root ----

TEST_F(StageWiringTest, TheActorListsSeeTheRootsHeroesAndMonstersSoAHeroFindsItsEnemies) {
  ASSERT_EQ(&root->stageWiring.actors, InGameActorView::registered);
  ASSERT_EQ(&root->stageWiring.roster, ActorRoster::link);
  Player* hero = AddHero();
  hero->Key = "Hero_Knight";
  // Created directly and not through AddMonster, so the monster manager does not list it until
  // AddActorToList is called below.
  auto* monster = engine::GameObject::Create("Wolf")->AddComponent<Monster>();
  monster->Key = "Wolf";
  monster->monsterGrade = GameDefine::MonsterGrade::MiddleBoss;
  monster->actorType = GameDefine::AiActorType::Monster;
  auto* summoned = engine::GameObject::Create("Totem")->AddComponent<AIObject>();
  // The element type is spelled out because a Player pointer and a Monster pointer share no type
  // the compiler could deduce. The flags are set by hand, as the two actors do not go through a
  // normal spawn here.
  for (AIActor* actor : std::initializer_list<AIActor*>{hero, monster}) {
    actor->IsInitialized = actor->isAlive = actor->isActive = true;
  }

  const InGameActorView* view = InGameActorView::registered;
  EXPECT_EQ(InGameActorView::Kind::Hero, view->KindOf(*hero));
  EXPECT_EQ(InGameActorView::Kind::Monster, view->KindOf(*monster));
  EXPECT_EQ(InGameActorView::Kind::Other, view->KindOf(*summoned));
  EXPECT_EQ(std::nullopt, view->NetworkViewID(*hero));
  EXPECT_EQ(std::nullopt, view->UniqueID(*monster));

  // A room's monster joins the monster manager's list and every hero's enemies.
  root->AddActorToList(*monster);
  EXPECT_EQ(std::vector<AIActor*>{hero}, ActorRoster::Heroes());
  EXPECT_EQ(std::vector<AIActor*>{monster}, ActorRoster::Monsters());
  ASSERT_EQ(1u, hero->GetAllEnemies().size());
  EXPECT_EQ(monster, hero->GetAllEnemies()[0].Get());
  EXPECT_EQ(monster, InGame::FindActor("Wolf"));
  EXPECT_EQ(hero, InGame::FindActor("Hero_Knight"));
  // One removal has to empty both views. The hero itself is not told, so its enemies must follow
  // the monster list and not a copy of its own.
  root->RemoveActorFromList(*monster);
  EXPECT_TRUE(ActorRoster::Monsters().empty());
  EXPECT_TRUE(hero->GetAllEnemies().empty());

  // The movement tuning is the root's; the box is the current room's.
  const ActorMotionLink& motion = ActorMotionLinks::Get();
  EXPECT_EQ(&root->stageWiring.motion, &motion);
  // The value is changed after the link was fetched and is still seen, so gravity is read from the
  // root on each call.
  root->ActorGravity = 40;
  EXPECT_FLOAT_EQ(40, motion.ActorGravity());
  EXPECT_FLOAT_EQ(InGame::AngleOf2D, motion.AngleOf2D());
  EXPECT_EQ(GameDefine::MonsterGrade::MiddleBoss, motion.GetMonsterGrade(*monster));
  EXPECT_EQ(std::nullopt, motion.GetMonsterGrade(*hero));
  // Without a room there is no box, and the link says so with an empty optional. A box of size
  // zero at the origin would look like a real one.
  EXPECT_EQ(std::nullopt, motion.StageBox());
  StageMap* room = Room("Room_M", {{2, 2, stageflow::kPlainTile, Kind::Map_Object_Hero_In, {}}});
  ASSERT_TRUE(room->BoxCollider);
  ASSERT_TRUE(motion.StageBox().has_value());
  EXPECT_EQ(room->BoxCollider->bounds().center, motion.StageBox()->center);
  EXPECT_FALSE(motion.IsTileObject(*hero->gameObject()));
}

}  // namespace
}  // namespace halvane

namespace halvane {
namespace {

class StagePlacementTest : public stageflow::StageFixture {};

// Volumes and teleports that land on a random room point take it from the current room, not the
// origin; a room offset far from the origin shows which one they read.
TEST_F(StagePlacementTest, RoomPointsOfVolumesAndTeleportsLandInsideTheCurrentRoom) {
  SkillPlacementLink& placement = SkillVolumeLinks::Placement();
  EXPECT_FALSE(placement.CurrentMapFinalOffset().has_value());  // no room yet
  StageMap* room = Room("Placement", {}, 19, 29);
  room->FinalOffset = base::Vector3(200, 0, -120);
  ASSERT_TRUE(placement.CurrentMapFinalOffset().has_value());
  EXPECT_EQ(room->FinalOffset, *placement.CurrentMapFinalOffset());
  // FinalOffset is the room's centre, so a point may lie up to half the width or height to either
  // side of it. Height is measured along z, and y is not checked.
  const float halfWidth = room->Width() / 2, halfHeight = room->Height() / 2;
  const auto expectInRoom = [&](const base::Vector3& p) {
    EXPECT_GE(p.x, room->FinalOffset.x - halfWidth);
    EXPECT_LE(p.x, room->FinalOffset.x + halfWidth);
    EXPECT_GE(p.z, room->FinalOffset.z - halfHeight);
    EXPECT_LE(p.z, room->FinalOffset.z + halfHeight);
  };

  Monster* owner = AddMonster(GameDefine::MonsterGrade::Normal);
  auto skill = std::make_shared<Data_Skill>();
  skill->skillAppearType = GameDefine::SkillAppearType::MapRandomOverHead;
  // A single draw could land in the room by luck, so fifty seeds are tried. Each seed is fixed, so
  // a failing one repeats in the same way on the next run.
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    // The source is declared before the ScopedRandom that points to it. Locals are destroyed in
    // reverse order, so the scope ends while its source still exists.
    EngineRandomSource seeded(seed);
    GameUtils::ScopedRandom draws(nullptr, &seeded);
    auto* volume = engine::GameObject::Create("Volume")->AddComponent<SkillParticle>();
    // The skill data goes in before Init_Object, because that call places the volume and needs the
    // appear type to choose a random room point.
    volume->DataSkill = skill;
    volume->Init_Object(owner);
    expectInRoom(volume->transform()->position());
    engine::Destroy(volume->gameObject());
  }

  // A teleport to a random room point (target type 3).
  auto* caster = owner->gameObject()->AddComponent<SkillController>();
  caster->aiActor = owner;
  // The caster stands at the origin, outside the offset room. A teleport that kept its position or
  // drew around the origin would therefore fail the check.
  owner->transform()->SetPosition(base::Vector3::zero());
  EngineRandomSource seeded(7);
  GameUtils::ScopedRandom draws(nullptr, &seeded);
  const base::Vector3 destination = caster->GetTeleportPos(Data_Skill{}, 3, nullptr, 0, 0);
  expectInRoom(destination);
}

}  // namespace
}  // namespace halvane
