// The monster manager on stepped frames: room starts and the hand-over of the load chain, the
// counts the clear test compares, the HUD's progress, spawns, summons and despawns.
#include "world/monsters/MonsterManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "battle/actors/AIObjectManager.h"
#include "battle/heroes/Player.h"
#include "battle/skills/SkillBuffObject.h"
#include "battle/skills/SkillVolumeLinks.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/pool/ObjectPool.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"
#include "world/monsters/MonsterControllers.h"
#include "world/monsters/MonsterFixture.h"

namespace monstertest {
namespace {

using halvane::MonsterManager;
using halvane::MonsterRoomTile;
using Condition = halvane::GameDefine::StageClearCondition;

// The stage manager, room map, root and HUD as the manager sees them, recording what it is told.
class RecordingRoom final : public halvane::MonsterRoomLink {
 public:
  // The manager finds the room through this static pointer, so one room at a time can be
  // registered.
  RecordingRoom() { registered = this; }
  ~RecordingRoom() override { registered = nullptr; }

  // With these defaults the room is a plain one: not cleared, without waves, outside a transition
  // and with a HUD. A test changes just what it is about.
  halvane::GameDefine::StageType type = StageType::Normal;
  Condition condition = Condition::Normal;
  bool savedCleared = false, hasWave = false, transiting = false, hud = true;
  int32_t line = 1, maxLine = 1;
  std::map<int32_t, std::vector<MonsterRoomTile>> tiles;
  // Most calls land here by name in the order they came, so a test can check the order as well as
  // the number.
  std::vector<std::string> calls;
  std::vector<float> progress;
  // Kept and not run: the test plays the end of the transition by calling them itself.
  std::vector<std::function<void()>> transitionActions;
  // Null until the fixture sets it, and AddActorToList does nothing until then.
  MonsterManager* manager = nullptr;

  // The method hides the type of the same name within this class, so the return type is written
  // out in full.
  halvane::GameDefine::StageType StageType() const override { return type; }
  Condition ClearCondition() const override { return condition; }
  std::string StageText() const override { return "Chapter1-Stage1"; }
  bool IsSavedRoomCleared() const override { return savedCleared; }
  bool CheckHasWave() const override { return hasWave; }
  void InitWave() override { calls.push_back("InitWave"); }
  std::vector<MonsterRoomTile> TilesOfKind(int32_t kind) const override {
    const auto it = tiles.find(kind);
    // A kind the test has not filled gives an empty list, which makes a room without tiles the
    // default.
    return it == tiles.end() ? std::vector<MonsterRoomTile>{} : it->second;
  }
  void TryClear_Stage() override { calls.push_back("TryClear_Stage"); }
  void TryClear_Monster() override { calls.push_back("TryClear_Monster"); }
  bool IsTransiting() const override { return transiting; }
  void AddTransitionCompleteAction(std::function<void()> action) override {
    transitionActions.push_back(std::move(action));
  }
  void SetClearView() override { calls.push_back("SetClearView"); }
  bool HasHud() const override { return hud; }
  int32_t CurrentLine() const override { return line; }
  int32_t CurrentMaxLine() const override { return maxLine; }
  void SetCurrentProgress(float value) override { progress.push_back(value); }
  // This point and the two values below are fixed and differ from each other, so a monster's
  // position shows which of them was used.
  Vector3 BossSpawnPosition() const override { return {5, 3, 5}; }
  Vector3 FinalOffset() const override { return {1, 0, 1}; }
  Vector3 RandomPositionExceptObstacle() const override { return {2, 0, 2}; }
  void AddActorToList(halvane::AIActor& actor) override {
    // Passes the actor back to the manager, so a monster that comes up appears in monsterList as
    // it would through the real room.
    if (manager) manager->AddMonsterToList(actor);
  }
  void AddKillMon(halvane::GameDefine::ElementalType) override { calls.push_back("AddKillMon"); }
  bool cantShowETCEffect = false;
  engine::Transform* effects = nullptr;
  bool CantShowETCEffect() const override { return cantShowETCEffect; }
  engine::Transform* EffectsParent() const override { return effects; }
};

// A spawner tile that promises a number of monsters.
class PromisingSpawner final : public halvane::MonsterTileSpawnerLink {
 public:
  int32_t amount = 2;
  // Spawns nothing and just returns the number. The room's total can therefore be larger than the
  // count of monsters in the list.
  int32_t InitAmount(const MonsterTileParameters&, const Vector3&) override { return amount; }
};

// Adds a hub with its object pool, the manager and a recording room to the monster fixture. The
// monsters of these tests come from the pool, so a despawned one is handed back and its pointer
// can still be read.
class MonsterManagerTest : public MonsterTest {
 protected:
  MonsterManagerTest() {
    engine::GameObject* hub = engine::GameObject::Create(halvane::Core::ObjectName);
    core = hub->AddComponent<halvane::Core>();
    // The pool has to exist first, because the in-game pools are built on it.
    auto* pool = hub->AddComponent<engine::ObjectPool>(std::string(halvane::InGamePools::ResourceFolder));
    core->inGamePools = hub->AddComponent<halvane::InGamePools>(pool);
    manager = engine::GameObject::Create("MonsterManager")->AddComponent<MonsterManager>();
    room.manager = manager;
    // Empty templates under the names the tests spawn: the pool can hand the objects out, and they
    // do nothing of their own.
    engine::TemplateRegistry::Global().Register("InGamePools/Projectile", [](engine::GameObject&) {});
    engine::TemplateRegistry::Global().Register("InGamePools/FX_Mon_Summon_Normal",
                                                [](engine::GameObject&) {});
    // Comes on top of the sheets the base fixture has loaded.
    LoadSheet("Game_Base");
  }
  ~MonsterManagerTest() override {
    engine::TemplateRegistry::Global().Unregister("InGamePools/Projectile");
    engine::TemplateRegistry::Global().Unregister("InGamePools/FX_Mon_Summon_Normal");
  }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) host.Step();
  }
  // Each call runs 0.02 s longer than asked, and this adds up: a wait of 1 s and then 0.5 s has
  // run 1.54 s.
  void Seconds(double seconds) {
    // Frames a little past the wait, so a timer due at its end has fired.
    host.RunFor(seconds + 0.02);
  }
  // A counted monster dies: out of the lists, as the root's removal does.
  void Kill(Monster* monster) {
    monster->isAlive = false;
    manager->RemoveMosterFromList(*monster);
    manager->UpdateStageInfo(*monster, true);
  }
  int Calls(const std::string& name) const {
    return static_cast<int>(std::count(room.calls.begin(), room.calls.end(), name));
  }
  MonsterTileParameters Tile(const std::string& key) {
    MonsterTileParameters parameters;
    parameters[ZF_TilerProperty_Parameter::MobSpawn_ID] = key;
    return parameters;
  }

  halvane::Core* core = nullptr;
  RecordingRoom room;
  MonsterManager* manager = nullptr;
  // Counts the runs of the load chain in tests that do not need its place among the other calls.
  int chainRuns = 0;
};

// MonsterLoadComplete is the rest of the load chain. The manager has to run it once, let go of it,
// and ask for the clear only afterwards.
TEST_F(MonsterManagerTest, AnEmptyNormalRoomHandsTheChainOnThenClears) {
  manager->MonsterLoadComplete = [this] {
    ++chainRuns;
    room.calls.push_back("chain");
  };
  manager->StartSpawn();
  EXPECT_EQ(1, chainRuns);
  EXPECT_EQ((std::vector<std::string>{"chain", "TryClear_Stage"}), room.calls);
  // The callback is used up, which is why the test sets a new one before the next StartSpawn.
  EXPECT_FALSE(manager->MonsterLoadComplete);

  // In a transition the clear waits for its end and for the hero's effect.
  room.calls.clear();
  room.transiting = true;
  engine::GameObject* heroObject = engine::GameObject::Create("Hero");
  auto* hero = heroObject->AddComponent<halvane::Player>();
  // Two waits are stacked here: the clear needs the end of the transition first and then the end
  // of the hero's effect.
  hero->isEffecting = true;
  stage.hero = hero;
  manager->MonsterLoadComplete = [this] { room.calls.push_back("chain"); };
  manager->StartSpawn();
  // The chain does not wait for the transition. The clear does, as one queued action.
  EXPECT_EQ((std::vector<std::string>{"chain"}), room.calls);
  ASSERT_EQ(1u, room.transitionActions.size());
  // Plays the end of the transition. The view is set at once, while the clear moves on to the
  // hero's EffectComplete.
  room.transitionActions[0]();
  EXPECT_EQ((std::vector<std::string>{"chain", "SetClearView"}), room.calls);
  ASSERT_TRUE(hero->EffectComplete);
  hero->EffectComplete();
  EXPECT_EQ((std::vector<std::string>{"chain", "SetClearView", "TryClear_Stage"}), room.calls);
  // The stage would otherwise keep pointing at this test's hero.
  stage.hero = nullptr;
}

TEST_F(MonsterManagerTest, SavedClearedAndWaveRoomsCompleteTheChainWithoutSpawning) {
  room.type = StageType::Dungeon;
  room.savedCleared = true;
  // A tile that would give a monster in an open room, so the empty list below shows that the
  // room's state stopped it.
  room.tiles[MonsterManager::KindMobSpawn].push_back({Tile("Mon_Normal_Fire_0"), manager->transform()});
  // Stands for a count left by an earlier room; the start has to bring it back to 0.
  manager->AllMonsterAmount = 4;
  manager->MonsterLoadComplete = [this] { room.calls.push_back("chain"); };
  manager->StartSpawn();
  EXPECT_EQ((std::vector<std::string>{"chain", "TryClear_Stage"}), room.calls);
  EXPECT_EQ(0, manager->AllMonsterAmount);
  EXPECT_TRUE(manager->monsterList().empty());

  room.calls.clear();
  room.savedCleared = false;
  room.hasWave = true;
  manager->MonsterLoadComplete = [this] { room.calls.push_back("chain"); };
  manager->StartSpawn();
  // The waves are set up before the chain goes on. No clear is asked for, although no monster is
  // there yet.
  EXPECT_EQ((std::vector<std::string>{"InitWave", "chain"}), room.calls);
  EXPECT_EQ(0, manager->AllMonsterAmount);
  EXPECT_TRUE(manager->monsterList().empty());
}

TEST_F(MonsterManagerTest, RoomStartSpawnsPlainTilesAndCountsSpawnerPromises) {
  room.type = StageType::Dungeon;
  engine::GameObject* spawnerTile = engine::GameObject::Create("SpawnerTile");
  // Promises three monsters, which raises the total but puts none in the list.
  spawnerTile->AddComponent<PromisingSpawner>()->amount = 3;
  engine::GameObject* plainTile = engine::GameObject::Create("PlainTile");
  plainTile->transform()->SetPosition({4, 2, 6});
  // A chance tile whose object has no spawner adds neither a monster nor a count.
  engine::GameObject* emptyChance = engine::GameObject::Create("ChanceWithoutSpawner");
  room.tiles[MonsterManager::KindMobSpawn] = {{Tile("Mon_Normal_Fire_0"), plainTile->transform()},
                                              {Tile("Mon_Normal_Fire_0"), spawnerTile->transform()}};
  room.tiles[MonsterManager::KindDB_LV] = {{Tile("Mon_Normal_Fire_0"), plainTile->transform()}};
  room.tiles[MonsterManager::KindChance] = {{Tile("Mon_Normal_Fire_0"), emptyChance->transform()}};
  manager->MonsterLoadComplete = [this] { ++chainRuns; };
  manager->StartSpawn();
  // One plain tile, three promised by the spawner and one DB_LV tile make five. The chance tile
  // adds 0, and just the two plain ones stand in the list.
  EXPECT_EQ(1 + 3 + 1, manager->AllMonsterAmount);
  ASSERT_EQ(2u, manager->monsterList().size());
  const auto* first = manager->monsterList()[0].Get();
  EXPECT_FLOAT_EQ(4, first->transform()->position().x);
  // The tile lies at height 2, but the monster is put on the ground; x is taken from the tile as
  // it is.
  EXPECT_FLOAT_EQ(halvane::MonsterStageLink::DefaultGroundY, first->transform()->position().y);
  EXPECT_EQ(1, chainRuns);
  EXPECT_EQ(0, Calls("TryClear_Stage"));
}

// An action belongs to a number of kills. It runs when that number is reached and is then dropped.
TEST_F(MonsterManagerTest, KillCountActionsRunOnceAndASecondForOneCountIsRefused) {
  int ran = 0;
  EXPECT_TRUE(manager->AddKillCountSpawn(2, [&ran] { ++ran; }));
  // The refused action would add 100, so the 1 expected at the end also proves that it never ran.
  EXPECT_FALSE(manager->AddKillCountSpawn(2, [&ran] { ran += 100; }));
  EXPECT_TRUE(log.Contains("kill count 2 already has an action"));
  manager->SpawnMonster_Additional({0, 0, 0}, "Mon_Normal_Fire_0", 1, MonsterAttackType::None);
  manager->SpawnMonster_Additional({1, 0, 0}, "Mon_Normal_Fire_0", 1, MonsterAttackType::None);
  Steps(3);
  // A copy, since Kill takes monsters off the manager's own list while the test still needs the
  // second one.
  const auto monsters = manager->monsterList();
  ASSERT_EQ(2u, monsters.size());
  Kill(static_cast<Monster*>(monsters[0].Get()));
  // One kill of the two needed, so nothing has run yet.
  EXPECT_EQ(0, ran);
  Kill(static_cast<Monster*>(monsters[1].Get()));
  EXPECT_EQ(2, manager->KillMonsterAmount);
  EXPECT_EQ(1, ran);
  EXPECT_TRUE(manager->KillCountSpawn.empty());
  EXPECT_TRUE(manager->CheckAllDead());
}

TEST_F(MonsterManagerTest, BossProgressFollowsItsHPAndZeroCountsGiveTheFloorsShare) {
  room.type = StageType::Dungeon;
  room.condition = Condition::Boss;
  // The last of three lines, so the two before it already make 2/3 of the bar.
  room.line = 3;
  room.maxLine = 3;
  // The sample row is of another grade, so the boss gets a row of its own.
  Variant("Mon_Normal_Fire_0", "Test_Boss", MonsterGrade::Boss);
  Monster* boss = manager->SpawnBoss(MonsterGrade::Boss, "Test_Boss", 1);
  ASSERT_NE(nullptr, boss);
  Steps(3);
  EXPECT_FLOAT_EQ(5, boss->transform()->position().x);
  EXPECT_EQ(MonsterAttackType::AttackFirst, boss->monsterAttackType);
  // Drops what the spawn itself may have reported, so the two values below belong to the two
  // updates.
  room.progress.clear();
  boss->hp = boss->maxHp;
  manager->UpdateStageInfo(*boss, false);
  boss->hp = boss->maxHp / 2;
  manager->UpdateStageInfo(*boss, false);
  // Full HP leaves the bar at the 2/3 of the earlier lines. At half HP half of the last third is
  // added: 2/3 + 1/6 = 5/6.
  ASSERT_EQ(2u, room.progress.size());
  EXPECT_FLOAT_EQ(2.0f / 3, room.progress[0]);
  EXPECT_FLOAT_EQ(2.0f / 3 + 1.0f / 6, room.progress[1]);

  // A tower floor with nothing counted yet, and a death in a room that counted nothing.
  room.progress.clear();
  room.condition = Condition::EndlessTower;
  // Nothing counted would mean dividing zero by zero. The value has to stay a number and equal the
  // share of the earlier lines.
  manager->AllMonsterAmount = 0;
  manager->UpdateStageInfo(*boss, false);
  room.condition = Condition::Normal;
  // This kind of spawn is not counted, so the total is still 0 when the death is reported.
  Monster* other = manager->SpawnMonster(MonsterGrade::Normal, "Mon_Normal_Fire_0", 1);
  Steps(3);
  manager->UpdateStageInfo(*other, true);
  ASSERT_EQ(2u, room.progress.size());
  for (float value : room.progress) {
    EXPECT_FALSE(std::isnan(value));
    EXPECT_FLOAT_EQ(2.0f / 3, value);
  }
}

// Projectiles waiting at the fire position are pool objects of their own. They have to go back
// with the monster, or its next user would come up with them attached.
TEST_F(MonsterManagerTest, DespawningAMonsterReturnsItsPooledProjectiles) {
  Monster* monster = manager->SpawnMonster(MonsterGrade::Normal, "Mon_Normal_Fire_0", 1);
  ASSERT_NE(nullptr, monster);
  Steps(3);
  ASSERT_NE(nullptr, monster->firePos());
  std::vector<engine::Transform*> shots;
  for (int i = 0; i < 3; ++i)
    shots.push_back(core->inGamePools->Spawn("Projectile", true, monster->firePos()));
  manager->DespawnAll();
  for (engine::Transform* shot : shots) EXPECT_FALSE(core->inGamePools->IsSpawned(shot));
  // The monster went back to the pool and was not destroyed, so its fire position can still be
  // looked at.
  EXPECT_EQ(0, monster->firePos()->childCount());
  EXPECT_FALSE(core->inGamePools->IsSpawned(monster->transform()));
  EXPECT_TRUE(manager->monsterList().empty());
}

// The pooled pieces a hit leaves on a monster, found wherever they hang under it.
struct ParkedText final : engine::Component, halvane::ActorTextLink {
  void SetText(const std::string&) override {}
};
// Answers each question with a neutral value. It is there to be recognised as a projectile by its
// type, not to fly or hit.
struct ParkedShot final : halvane::SkillProjectileLink {
  halvane::AIActor* ProjectileOwner() const override { return nullptr; }
  halvane::GameDefine::HitType ProjectileHitType() const override { return {}; }
  bool IsProjectileActive() const override { return true; }
  void ThrowComplete() override {}
  engine::Transform* SpawnHitEffect(const std::string&, engine::Collider*) override { return nullptr; }
  void OnChildTriggerEnter(engine::Collider*) override {}
  void OnChildTriggerExit(engine::Collider*) override {}
};

// Unlike the test before, this one despawns a single monster, and its pieces do not hang at the
// fire position.
TEST_F(MonsterManagerTest, DespawningAMonsterReturnsTheTextsAndProjectilesUnderItToThePool) {
  auto& templates = engine::TemplateRegistry::Global();
  templates.Register("InGamePools/ParkedText", [](engine::GameObject& o) { o.AddComponent<ParkedText>(); });
  templates.Register("InGamePools/ParkedShot", [](engine::GameObject& o) { o.AddComponent<ParkedShot>(); });
  Monster* monster = manager->SpawnMonster(MonsterGrade::Normal, "Mon_Normal_Fire_0", 1);
  ASSERT_NE(nullptr, monster);
  Steps(3);
  // The text hangs two levels under the monster and the shot directly under it, so a search of the
  // direct children alone would miss the text.
  engine::Transform* deep = engine::GameObject::Create("Deep", monster->gameObject())->transform();
  engine::Transform* text = core->inGamePools->Spawn("ParkedText", true, deep);
  engine::Transform* shot = core->inGamePools->Spawn("ParkedShot", false, monster->transform());
  ASSERT_TRUE(text && shot);
  manager->DespawnMonster(monster->gameObject());
  EXPECT_FALSE(core->inGamePools->IsSpawned(text));
  EXPECT_FALSE(core->inGamePools->IsSpawned(shot));
  // Being back in the pool is not enough: the piece must also have left the monster's hierarchy.
  EXPECT_EQ(0, deep->childCount());
  EXPECT_FALSE(core->inGamePools->IsSpawned(monster->transform()));
  templates.Unregister("InGamePools/ParkedText");
  templates.Unregister("InGamePools/ParkedShot");
}

// One placed object already has a Monster and the other has none. The first must keep its own, and
// the second must be given one.
TEST_F(MonsterManagerTest, TheDebugHooksListHandPlacedMonstersAndDestroyTheirTexts) {
  manager->monsterPos = engine::GameObject::Create("MonsterPos")->transform();
  engine::GameObject* placed = engine::GameObject::Create("Placed", manager->monsterPos->gameObject());
  auto* own = placed->AddComponent<Monster>();
  engine::GameObject* bare = engine::GameObject::Create("Bare", manager->monsterPos->gameObject());
  engine::GameObject* text = engine::GameObject::Create("Text", bare);
  text->AddComponent<ParkedText>();
  manager->Test_AddMonster();
  ASSERT_EQ(2u, manager->monsterList().size());
  EXPECT_EQ(own, manager->monsterList()[0].Get());
  EXPECT_EQ(bare->GetComponent<Monster>(), manager->monsterList()[1].Get());
  EXPECT_EQ(1u, placed->GetComponents<Monster>().size());  // one it had is kept, not doubled
  // The reference reads null after the object is destroyed, where the plain pointer could no
  // longer be used.
  engine::Ref<engine::GameObject> shown(text);
  manager->Test_HitText();
  // The destruction is done by the time this frame ends.
  Steps(1);
  EXPECT_EQ(nullptr, shown.Get());
  EXPECT_EQ(0, bare->transform()->childCount());
}

// Buff objects are components on the monster itself. The monster lives on in the pool, so they
// would stay with it if the despawn did not remove them.
TEST_F(MonsterManagerTest, DespawningAMonsterTakesItsBuffObjectsDown) {
  Monster* monster = manager->SpawnMonster(MonsterGrade::Normal, "Mon_Normal_Fire_0", 1);
  ASSERT_NE(nullptr, monster);
  Steps(3);
  halvane::SkillController* caster = monster->monsterSkillController.Get();
  ASSERT_NE(nullptr, caster);
  caster->AddSkillBuff(monster->gameObject()->AddComponent<halvane::LoopSkillBuffObject>(),
                       engine::Subscription());
  manager->DespawnAll();
  // The caster's list is empty at once, while the component needs one more frame to go.
  EXPECT_TRUE(caster->RotationBuffObjects.empty());
  Steps(1);
  EXPECT_EQ(nullptr, monster->GetComponent<halvane::LoopSkillBuffObject>());
}

TEST_F(MonsterManagerTest, AnAdditionalSpawnTakesTheWholeLevelAndCountsAndDebugSpawnsDoNot) {
  // The level of 2.9 is cut to 2, not rounded to 3.
  manager->SpawnMonster_Additional({3, 5, 3}, "Mon_Normal_Fire_0", 2.9f, MonsterAttackType::AttackFirst);
  Steps(3);
  ASSERT_EQ(1u, manager->monsterList().size());
  auto* monster = static_cast<Monster*>(manager->monsterList()[0].Get());
  EXPECT_EQ(2, monster->level);
  EXPECT_EQ(MonsterAttackType::AttackFirst, monster->monsterAttackType);
  // The additional spawn has raised the total by one. The debug spawn that follows leaves it
  // there.
  EXPECT_EQ(1, manager->AllMonsterAmount);

  Monster* debug = manager->SpawnMonster(MonsterGrade::Normal, "Mon_Normal_Fire_0", 1);
  Steps(3);
  Kill(debug);
  // Killing an uncounted monster must not add to the kills, or 1 of 1 would open the room while
  // the counted monster is still alive.
  EXPECT_EQ(0, manager->KillMonsterAmount);
  EXPECT_FALSE(manager->CheckAllDead());

  // A counted spawn that cannot come up takes its count back and asks for the clear.
  manager->SpawnMonster_Additional({0, 0, 0}, "No_Such_Monster", 1, MonsterAttackType::None);
  Steps(3);
  EXPECT_EQ(1, manager->AllMonsterAmount);
  EXPECT_EQ(1, Calls("TryClear_Monster"));
}

// The total is raised when a summon is ordered, not when the monster appears. That is what keeps
// the room shut during the delay.
TEST_F(MonsterManagerTest, SummonsKeepTheRoomOpenUntilTheyDieAndARefusedOneLetsItClear) {
  manager->SpawnMonster_Additional({0, 0, 0}, "Mon_Normal_Fire_0", 1, MonsterAttackType::None);
  Steps(3);
  // The condition holds this by reference and may be asked after the call has returned, so the
  // variable has to outlive the pending summons.
  bool allow = true;
  for (int i = 0; i < 3; ++i) {
    manager->SpawnMonster_AdditionalAfterSec_SpawnEffect(
        {1, 0, 1}, "Mon_Normal_Fire_0", 1, 1, 1, MonsterAttackType::None, 1, [&allow] { return allow; });
  }
  // One monster and three summons that are not there yet.
  EXPECT_EQ(4, manager->AllMonsterAmount);
  Kill(static_cast<Monster*>(manager->monsterList()[0].Get()));
  // One of four is dead and the list is empty, yet the room must not count as finished.
  EXPECT_FALSE(manager->CheckAllDead());
  Seconds(1);
  EXPECT_EQ(3u, manager->PendingSpawnCount());  // the effects show; the monsters come 0.5 s later
  Seconds(0.5);
  EXPECT_EQ(0u, manager->PendingSpawnCount());
  // Copied for the loop below, where each Kill changes the manager's list.
  const auto summons = manager->monsterList();
  ASSERT_EQ(3u, summons.size());
  for (const auto& summon : summons) {
    Kill(static_cast<Monster*>(summon.Get()));
    // True for the last summon alone: the second and third deaths of four leave the room open, and
    // the fourth finishes it.
    EXPECT_EQ(summon.Get() == summons.back().Get(), manager->CheckAllDead());
  }

  // One refused: no effect, no monster, its count back and the clear asked for.
  allow = false;
  manager->SpawnMonster_AdditionalAfterSec_SpawnEffect(
      {1, 0, 1}, "Mon_Normal_Fire_0", 1, 1, 1, MonsterAttackType::None, 1, [&allow] { return allow; });
  // Already ordered and so counted, even though it is going to be refused.
  EXPECT_FALSE(manager->CheckAllDead());
  // Earlier steps may have asked for a clear too, so the test compares with the number reached so
  // far.
  const int clearsBefore = Calls("TryClear_Monster");
  Seconds(1);
  Seconds(0.5);
  EXPECT_TRUE(manager->monsterList().empty());
  // The refused summon has given its count back, so the four kills match a total of four again.
  EXPECT_TRUE(manager->CheckAllDead());
  EXPECT_EQ(clearsBefore + 1, Calls("TryClear_Monster"));
}

TEST_F(MonsterManagerTest, NothingOfAnEarlierLoadAppearsAfterDespawnAll) {
  // Two kinds of pending spawn are made: a plain one due after 1 s and one that shows an effect
  // before its monster.
  manager->SpawnMonster_AdditionalAfterSec({0, 0, 0}, "Mon_Normal_Fire_0", 1, MonsterAttackType::None, 1);
  // Makes sure the total is above 0, so the 0 after the despawn shows a reset.
  manager->AddAllMonster(1);
  manager->SpawnMonster_AdditionalAfterSec_SpawnEffect({1, 0, 1}, "Mon_Normal_Fire_0", 1, 1, 1,
                                                       MonsterAttackType::None, 0.2f);
  Seconds(0.2);  // the summon shows its effect and waits to appear
  EXPECT_EQ(2u, manager->PendingSpawnCount());
  manager->DespawnAll();
  EXPECT_EQ(0u, manager->PendingSpawnCount());
  // Both the waiting spawns and their counts are dropped. A count left over would keep the next
  // room from clearing.
  EXPECT_EQ(0, manager->AllMonsterAmount);
  // More than two seconds pass in all, longer than the delay of 1 s and the half second after the
  // effect, so a spawn that had survived would be in the list.
  Seconds(1);
  Seconds(1);
  Steps(3);
  EXPECT_TRUE(manager->monsterList().empty());
}

// ---- monster deaths ---------------------------------------------------------------------------

// Draws the tests choose: counts at the top of their range, chance rolls at 0.5.
class ScriptedEngineRandom final : public halvane::EngineRandomSource {
 public:
  // The base needs a seed, but the whole-number draws below do not use it.
  ScriptedEngineRandom() : EngineRandomSource(1) {}
  // The upper end is left out, so Range(1, 4) gives 3; an empty range gives its lower end. The
  // using line keeps the base's other overloads visible, which this override would hide.
  int32_t Range(int32_t min, int32_t max) override { return max > min ? max - 1 : min; }
  using EngineRandomSource::Range;
};
class HalfRandom final : public halvane::RandomSource {
 public:
  double NextDouble() override { return 0.5; }
};

// Adds fixed draws and a death effect that reports itself. The template refers to this fixture, so
// the destructor has to unregister it.
class MonsterDeathTest : public MonsterManagerTest {
 protected:
  MonsterDeathTest() {
    engine::TemplateRegistry::Global().Register("InGamePools/Monster_Death_01",
                                                [this](engine::GameObject& root) {
                                                  ++deathEffects;
                                                  // Keeps the latest effect only; the counter tells
                                                  // how many there were.
                                                  deathEffect = &root;
                                                });
    engine::TemplateRegistry::Global().Register("InGamePools/FX_Mon_Split_01", [](engine::GameObject&) {});
  }
  ~MonsterDeathTest() override {
    engine::TemplateRegistry::Global().Unregister("InGamePools/Monster_Death_01");
    engine::TemplateRegistry::Global().Unregister("InGamePools/FX_Mon_Split_01");
  }
  // Copies the plain sample monster and gives it a gimmick under a new key. What the values mean
  // depends on the type: in the tests below 1 spawns a list, 2 spawns by chance, 3 casts a skill
  // and 4 swaps in a fallback model.
  std::string Gimmick(const std::string& key, int32_t type, std::vector<std::string> values) {
    auto row = std::make_shared<MSP_Monster>(*balance.Rows<MSP_Monster>().at("Mon_Normal_Fire_0"));
    row->Key = key;
    row->MonsterGimmick_Type = type;
    std::vector<base::Text> texts(values.begin(), values.end());
    row->MonsterGimmick_Var = texts;
    balance.SetRow(key, row);
    return key;
  }
  // Spawns a counted monster and gives it five frames to come up. It is taken from the end of the
  // list, so this relies on new monsters being added there and on no other spawn coming up in
  // those frames.
  Monster* Up(const std::string& key, float level) {
    const size_t before = manager->monsterList().size();
    manager->SpawnMonster_Additional({0, 0, 0}, key, level, MonsterAttackType::None);
    Steps(5);
    EXPECT_EQ(before + 1, manager->monsterList().size());
    return static_cast<Monster*>(manager->monsterList().back().Get());
  }
  // A killing hit, then the root's removal of the actor (the stage stand-in only records it).
  void Die(Monster* monster) {
    // One point above the full HP, so a single hit is enough whatever the level. No attacker is
    // named.
    monster->ReduceHP(halvane::GameDefine::HitType::Melee, nullptr, monster->maxHp + 1);
    manager->RemoveMosterFromList(*monster);
  }

  ScriptedEngineRandom engineDraws;
  HalfRandom chanceDraws;
  // Holds pointers to the two sources above, so it is declared after them and destroyed before
  // them.
  halvane::GameUtils::ScopedRandom draws{&chanceDraws, &engineDraws};
  int deathEffects = 0;
  engine::GameObject* deathEffect = nullptr;
};

TEST_F(MonsterDeathTest, TheChampionSplitsAndItsRoomClearsOnlyAfterThePiecesDie) {
  Monster* champion = Up("Mon_Champion_Land_1", 4);
  // A copy from before the death, because the monster's own position may change once it is gone.
  const Vector3 at = champion->transform()->position();
  Die(champion);
  // The total is raised by the whole count before any piece appears; the first comes at once.
  EXPECT_EQ(1 + 3, manager->AllMonsterAmount);
  EXPECT_EQ(1, manager->KillMonsterAmount);
  // One of four is dead. Had the pieces been counted as they appeared, the room could have cleared
  // in the gap.
  EXPECT_FALSE(manager->CheckAllDead());
  Steps(3);
  // The champion is off the list, so this is the first piece; the other two follow within the next
  // 0.4 s.
  EXPECT_EQ(1u, manager->monsterList().size());
  Seconds(0.4);
  Steps(3);
  const auto pieces = manager->monsterList();
  ASSERT_EQ(3u, pieces.size());
  for (const auto& piece : pieces) {
    auto* monster = static_cast<Monster*>(piece.Get());
    EXPECT_EQ("Mon_Normal_Land_1", monster->Key);
    // The pieces take the level of the champion, not one of their own.
    EXPECT_EQ(4, monster->level);
    const Vector3 p = monster->transform()->position();
    // Each lies at most 1.5 from the place of death, measured on the ground; the small addition is
    // for rounding.
    EXPECT_LE(std::hypot(p.x - at.x, p.z - at.z), 1.5f + 1e-4f);
  }
  for (const auto& piece : pieces) {
    // Asked before each death, so with one piece left the room is still open.
    EXPECT_FALSE(manager->CheckAllDead());
    Die(static_cast<Monster*>(piece.Get()));
  }
  EXPECT_TRUE(manager->CheckAllDead());
}

TEST_F(MonsterDeathTest, ABrokenSpawnListIsSkippedAndTheDeathGoesOn) {
  // The first list ends after five values, and the second has a word as its sixth, where a number
  // belongs.
  const std::vector<std::vector<std::string>> broken = {
      {"FX_Mon_Split_01", "Mon_Normal_Fire_0", "0.5", "2", "4"},
      {"FX_Mon_Split_01", "Mon_Normal_Fire_0", "0.5", "2", "4", "x", "0.2"},
  };
  for (size_t i = 0; i < broken.size(); ++i) {
    SCOPED_TRACE(i);
    Monster* monster = Up(Gimmick("Broken_" + std::to_string(i), 1, broken[i]), 3);
    const int32_t total = manager->AllMonsterAmount;
    // The stage's record grows over both rounds, so each round compares with its own start.
    const size_t removedBefore = stage.removed.size();
    Die(monster);
    EXPECT_TRUE(log.Contains("death spawn values do not fit"));
    EXPECT_EQ(removedBefore + 1, stage.removed.size());
    // No piece was added to the total. If one had been, the room could never clear, since nothing
    // would appear for it.
    EXPECT_EQ(total, manager->AllMonsterAmount);
    EXPECT_TRUE(manager->CheckAllDead());
    Seconds(0.5);
    EXPECT_TRUE(manager->monsterList().empty());
    // The second round would otherwise find the first one's log line and pass without writing its
    // own.
    log.Clear();
  }
}

// The two entries are alike except in "1,0". The roll of 0.5 passes a chance of 1 and fails a
// chance of 0, so one piece comes.
TEST_F(MonsterDeathTest, AChanceSpawnRollsEachEntryAndADoubleKillDiesOnce) {
  Monster* monster = Up(Gimmick("Chance", 2,
                                {"FX_Mon_Split_01", "2", "Mon_Normal_Fire_0,Mon_Normal_Fire_0", "1,1", "1,1",
                                 "2,2", "1,0", "2", "0.5"}),
                        3);
  monster->ReduceHP(halvane::GameDefine::HitType::Melee, nullptr, monster->maxHp + 1);
  // The monster is dead already. A second death would remove it twice and roll the spawns again.
  monster->ReduceHP(halvane::GameDefine::HitType::Melee, nullptr, monster->maxHp + 1);
  manager->RemoveMosterFromList(*monster);
  EXPECT_EQ(1u, stage.removed.size());
  EXPECT_EQ(1 + 1, manager->AllMonsterAmount);
  Steps(5);
  EXPECT_EQ(1u, manager->monsterList().size());
  Seconds(1);
  // Still one after a further second, so no late piece was waiting.
  EXPECT_EQ(1u, manager->monsterList().size());
}

TEST_F(MonsterDeathTest, TheDeathEffectFollowsTheDeathAndTheCorpseReturnsToThePool) {
  auto row = std::make_shared<MSP_Monster>(*balance.Rows<MSP_Monster>().at("Mon_Normal_Fire_0"));
  row->Key = "Animated";
  // With a death animation the effect is not shown at once, which is what the checks after the
  // death look at.
  row->HasDeadAnimation = 1;
  balance.SetRow("Animated", row);
  engine::GameObject* effects = engine::GameObject::Create("GameEffects");
  room.effects = effects->transform();
  Monster* monster = Up("Animated", 1);
  Die(monster);
  EXPECT_EQ(0, deathEffects);
  // The corpse is still in use: it goes back only after its time is over.
  EXPECT_TRUE(core->inGamePools->IsSpawned(monster->transform()));
  Seconds(0.15);
  EXPECT_EQ(1, deathEffects);
  // The effect hangs under the root's effects, where the monster died.
  ASSERT_NE(nullptr, deathEffect);
  EXPECT_EQ(room.effects, deathEffect->transform()->parent());
  Seconds(monster->deadBodyMaintainTime);
  EXPECT_FALSE(core->inGamePools->IsSpawned(monster->transform()));

  // The pooled object comes up alive again and its next death counts.
  Monster* again = Up("Animated", 1);
  EXPECT_TRUE(again->isAlive);
  // This works only if the reuse has reset what the first death left behind; a monster still
  // marked dead would not be counted again.
  Die(again);
  EXPECT_EQ(2, manager->KillMonsterAmount);
}

TEST_F(MonsterDeathTest, A2DMonsterFadesA3DOneShrinksAndTheCorpseFadesUntilItReturns) {
  auto row = std::make_shared<MSP_Monster>(*balance.Rows<MSP_Monster>().at("Mon_Normal_Fire_0"));
  row->Key = "Plain";
  row->HasDeadAnimation = 0;
  balance.SetRow("Plain", row);
  room.cantShowETCEffect = true;  // no death effect: only the fades are looked at
  for (const bool threeD : {false, true}) {
    SCOPED_TRACE(threeD ? "3D" : "2D");
    Monster* monster = Up("Plain", 1);
    monster->currentDimentionType = threeD ? Monster::DimensionType::Three : Monster::DimensionType::Two;
    engine::Transform* model = monster->ModelActor->transform();
    auto* body =
        engine::GameObject::Create("Body", model->gameObject())->AddComponent<engine::SpriteRenderer>();
    auto* shadow =
        engine::GameObject::Create("Shadow", model->gameObject())->AddComponent<engine::SpriteRenderer>();
    // Run again because the shadow was added after the set-up had looked for one.
    monster->Init_EffectsTransform();
    ASSERT_EQ(shadow, monster->shadowSprites);
    engine::SpriteRenderer* corpse = monster->deadBody->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(nullptr, corpse);
    corpse->color.a = 0;  // an earlier life's fade: a corpse shown again starts opaque
    Die(monster);
    EXPECT_TRUE(monster->deadBody->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(1, corpse->color.a);
    const float keep = monster->deadBodyMaintainTime;
    // After a third of the time the sprites of the 2D monster are gone, those of the 3D one are
    // untouched, and the corpse has lost a third of its opacity.
    Seconds(keep / 3);
    EXPECT_NEAR(threeD ? 1.0f : 0.0f, body->color.a, 1e-3f);
    EXPECT_NEAR(threeD ? 1.0f : 0.0f, shadow->color.a, 1e-3f);
    EXPECT_NEAR(2.0f / 3, corpse->color.a, 0.05f);  // the corpse fades over its whole time
    Seconds(keep / 6);
    // Now at half the time: the 3D model has shrunk to a tenth, while the 2D one keeps its size.
    EXPECT_NEAR(threeD ? 0.1f : 1.0f, model->localScale().x, 1e-3f);
    Seconds(keep / 2);
    EXPECT_NEAR(0, corpse->color.a, 0.05f);
    // The parts 1/3 + 1/6 + 1/2 make the whole time, so the corpse is invisible when it goes back
    // and does not vanish from view abruptly.
    EXPECT_FALSE(core->inGamePools->IsSpawned(monster->transform()));
  }
  EXPECT_EQ(0, deathEffects);
  // The pooled object's next model has no shadow: the destroyed one's is not kept.
  Monster* again = Up("Plain", 1);
  EXPECT_EQ(nullptr, again->shadowSprites);
}

// The records map a summoner and a skill to the actors it summoned. A dead actor has to leave them
// in both roles.
TEST_F(MonsterDeathTest, ADeadMonsterLeavesTheSummonRecordsAndLosesItsAimMark) {
  auto* summons = engine::GameObject::Create("Summons")->AddComponent<halvane::AIObjectManager>();
  halvane::AIObjectManager::registered = summons;
  Monster* summoner = Up("Mon_Normal_Fire_0", 1);
  Monster* summoned = Up("Mon_Normal_Fire_0", 1);
  // The summoned monster stands here as an entry of another's skill and on the next line as a
  // summoner itself.
  summons->SummonedBySkill[summoner][1] = {engine::Ref<halvane::AIActor>(summoned)};
  summons->SummonedBySkill[summoned][2] = {};
  ASSERT_TRUE(summoned->isTargeted);
  // Switched on first, so that finding it off later is the work of the death.
  summoned->isTargeted->gameObject()->SetActive(true);
  Die(summoned);
  EXPECT_TRUE(summons->SummonedBySkill[summoner][1].empty());
  EXPECT_EQ(0u, summons->SummonedBySkill.count(summoned));
  EXPECT_FALSE(summoned->isTargeted->gameObject()->activeSelf());
  // The pointer is static and would otherwise outlast this test's manager.
  halvane::AIObjectManager::registered = nullptr;
}

TEST_F(MonsterDeathTest, ADeathSkillIsCastWithoutAnimationAfterItsDelay) {
  auto skill = std::make_shared<halvane::MSP_Monster_Skill>(
      *balance.Rows<halvane::MSP_Monster_Skill>().at("Mon_Normal_Land_1_NormalAttack_000"));
  // An index of its own, so the mark looked for below cannot come from one of the monster's other
  // skills.
  skill->Index = 77;
  balance.SetRow("Death_Skill", skill);
  Monster* monster = Up(Gimmick("Caster", 3, {"Death_Skill", "0.3"}), 1);
  ASSERT_TRUE(monster->monsterSkillController);
  // A reference to the live marks, so the checks below see what is added after the death.
  const auto& marks = monster->monsterSkillController->SkillCoolTimer;
  Die(monster);
  Seconds(0.2);
  // Some 0.22 s of the 0.3 s delay have passed, so the cast must not have run.
  EXPECT_EQ(0u, marks.count(77));
  // The earlier wait of 0.2 s and this 0.1 s make the delay of 0.3 s. The tolerance of 0.05 s
  // takes in the extra 0.02 s of the first wait and the length of a frame.
  const double due = halvane::SkillController::Now() + 0.1;
  Seconds(0.15);
  // The skill's own cool-down index is marked when the cast runs.
  ASSERT_EQ(1u, marks.count(77));
  EXPECT_NEAR(due, marks.at(77), 0.05);
}

// The ring reports how much of the time has passed. In the second round the time runs out without
// killing.
TEST_F(MonsterDeathTest, TheDespawnCountDownFillsTheTimerRingAndKillsAtItsEnd) {
  for (const bool kills : {true, false}) {
    SCOPED_TRACE(kills);
    Monster* monster = Up("Mon_Normal_Fire_0", 1);
    auto* bar = engine::GameObject::Create("Bar")->AddComponent<RecordingBar>();
    bar->main = true;
    // Given by hand, since the monster has no main bar of its own here.
    monster->hpSlider = bar;
    monster->DeadOnTimerEnd = kills;
    monster->StartDespawnTimer(0.5f);
    EXPECT_TRUE(bar->shown);
    Seconds(0.25);
    // The ring moves each 0.1 s, and a tick is 0.1 / 0.5 = 0.2 of it. After about 0.27 s there
    // have been two.
    ASSERT_EQ(2u, bar->timers.size());
    EXPECT_NEAR(0.2f, bar->timers[0], 1e-4f);
    EXPECT_NEAR(0.4f, bar->timers[1], 1e-4f);
    EXPECT_TRUE(monster->isAlive);
    Seconds(0.3);
    // After about 0.57 s the five ticks are complete. There is no sixth, so the timer has stopped.
    ASSERT_EQ(5u, bar->timers.size());
    EXPECT_FLOAT_EQ(1, bar->timers.back());
    EXPECT_EQ(!kills, monster->isAlive);
    if (kills) {
      // The timer has done the killing, so just the removal from the list is left. The survivor is
      // killed by a hit instead, so neither round leaves a monster behind.
      manager->RemoveMosterFromList(*monster);
    } else {
      Die(monster);
    }
  }
}

// The first deadly hit swaps the model in place of killing. After that it is the number of hits
// that counts: three kill, while two let the own model come back.
TEST_F(MonsterDeathTest, TheFallbackModelTakesHitsAndReturnsTheOwnModelAtFullHP) {
  for (const int hits : {3, 2}) {
    SCOPED_TRACE(hits);
    const std::string key = "Fallback_" + std::to_string(hits);
    Monster* monster = Up(Gimmick(key, 4, {"Monster_Normal_Fire_1", "5", "4"}), 1);
    ASSERT_TRUE(monster->_fallBackModel);
    // Would kill a plain monster; here it starts the fallback, and the monster stays alive.
    monster->ReduceHP(halvane::GameDefine::HitType::Melee, nullptr, monster->maxHp + 1);
    EXPECT_TRUE(monster->_isFallBack);
    EXPECT_TRUE(monster->isAlive);
    EXPECT_EQ(monster->_fallBackModel.Get(), monster->ModelActor.Get());
    for (int i = 0; i < hits; ++i) monster->ReduceHP(halvane::GameDefine::HitType::Melee, nullptr, 1000);
    if (hits == 3) {
      EXPECT_FALSE(monster->isAlive);  // the third hit kills
      manager->RemoveMosterFromList(*monster);
      // A dead monster has no return to wait for.
      continue;
    }
    EXPECT_TRUE(monster->isAlive);
    // Five seconds is the time given in the gimmick's second value; when it is over the monster
    // returns.
    Seconds(5);
    EXPECT_FALSE(monster->_isFallBack);
    EXPECT_FLOAT_EQ(monster->maxHp, monster->hp);
    // The own model is kept in _tempModel during the fallback, so the same one comes back and not
    // a new one.
    EXPECT_EQ(monster->_tempModel.Get(), monster->ModelActor.Get());
  }
}

}  // namespace
}  // namespace monstertest
