// The in-game root: static access with and without a root, the stage-type predicates, the actor
// registries and lookups, layers, the path-finding services, music, floor-base decorations, and
// what the hub and the user data store reach through it.
#include "world/stage/flow/InGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorNetworkLinks.h"
#include "battle/shots/ProjectileExplosions.h"
#include "battle/shots/SelfShotManager.h"
#include "battle/shots/ShotSkillServices.h"
#include "battle/skills/SkillController.h"
#include "battle/skills/SkillLinks.h"
#include "battle/skills/SkillShotLinks.h"
#include "common/AppSwitch.h"
#include "core/GameSoundManager.h"
#include "core/StaticSet.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/camera/Camera.h"
#include "engine/tilemap/Tilemap.h"
#include "hub/Core.h"
#include "hub/CoreTemplate.h"
#include "hub/HubStandIns.h"
#include "hub/HubUserDataLinks.h"
#include "platform/AudioToolkit.h"
#include "support/ActorStandIns.h"
#include "support/InGameStandIns.h"
#include "support/MapStandIns.h"
#include "world/maps/StageMap.h"
#include "world/maps/TileProperty_Component.h"
#include "world/monsters/AggroSystem.h"
#include "world/stage/data/StageDataFixture.h"
#include "world/stage/flow/InGameShotStage.h"
#include "world/stage/flow/PathServices.h"

namespace halvane {
namespace {

using GameDefine::BattleRoyalType;
using GameDefine::DungeonType;
using GameDefine::StageClearCondition;
using GameDefine::StageType;
using testing::RecordingActorView;
using Kind = InGameActorView::Kind;

// Shared ground for the tests below: a host, a hub with the parts the root reaches, and a
// recording view that answers for actors. No root is made here, because many tests first check the
// state without one and then call MakeRoot themselves.
class InGameTest : public stagedata::StageDataTest {
 protected:
  // Members are built before this body runs, so the host and the scoped view are already in place
  // when the hub object is created.
  InGameTest() {
    // A hub of its own makes the root's creation leave the boot template alone.
    engine::GameObject* hub = engine::GameObject::Create(Core::ObjectName);
    core = hub->AddComponent<Core>();
    core->appSwitch = hub->AddComponent<AppSwitch>();
    core->staticSet = hub->AddComponent<StaticSet>();
    // The hub reads user data from the fixture's store, so what a test sets on the store is what
    // code going through the hub sees, and the other way round.
    core->userSecureDataManager = &store;
  }
  // These three are process-wide and outlive the fixture, so each is put back for the next test.
  // The journal matters most: the HP bar test points it at a local vector that no longer exists by
  // the time this runs.
  ~InGameTest() override {
    InGame::PlayerTeamIndex = 0;
    StandInJournal::Set(nullptr);
    platform::AudioToolkit::Instance().Reset();
  }

  // A root on an object named "InGame", with the managers the test reads wired.
  testing::RecordingInGame* MakeRoot(StageType type = StageType::Normal) {
    // The name matters: a new root looks up its instance by it, so a root on an object of another
    // name has to be put in the slot by hand. The root counts as running as soon as MakeRoot
    // returns, with no host step in between.
    engine::GameObject* object = engine::GameObject::Create(InGame::ObjectName);
    auto* root = object->AddComponent<testing::RecordingInGame>();
    root->StageType = type;
    root->playerManager = object->AddComponent<testing::RecordingPlayerManager>();
    root->monsterManager = object->AddComponent<testing::RecordingMonsterManager>();
    root->aiObjectManager = object->AddComponent<testing::RecordingAIObjectManager>();
    root->stageManager = object->AddComponent<testing::RecordingStageManager>();
    return root;
  }
  // The cast is unchecked, so this works only on a root from MakeRoot, which wires the recording
  // managers. The same holds for Monsters and Stage.
  static testing::RecordingPlayerManager& Party(InGame* root) {
    return static_cast<testing::RecordingPlayerManager&>(*root->playerManager.Get());
  }
  static testing::RecordingMonsterManager& Monsters(InGame* root) {
    return static_cast<testing::RecordingMonsterManager&>(*root->monsterManager.Get());
  }
  // The running stage record the stage manager holds.
  static StageDataSet& Stage(InGame* root) {
    auto& manager = static_cast<testing::RecordingStageManager&>(*root->stageManager.Get());
    // The record is made on first use. Until a test calls Stage, a root has a stage manager but no
    // stage record, a state that some predicates answer differently.
    if (!manager.stage) manager.stage = std::make_shared<StageDataSet>();
    return *manager.stage;
  }
  // The identity goes into the recording view and not onto the actor: the view tells the root the
  // key, ids and kind. The kind decides later whether the registries treat the actor as a hero, a
  // monster or neither.
  AIActor* Actor(const char* key, Kind kind) {
    AIActor* actor = engine::GameObject::Create(key)->AddComponent<AIActor>();
    view.Of(actor).key = key;
    view.Of(actor).kind = kind;
    return actor;
  }

  // Declared first among these members, so it is built before them and torn down after them.
  engine::TestHost host;
  Core* core = nullptr;
  RecordingActorView view;
  // Takes the address of the view, so it must stay declared after it: the view then exists before
  // it is installed and is still alive when this is undone.
  testing::ScopedActorView scopedView{&view};
};

TEST_F(InGameTest, WithoutARootEveryAccessorAndPredicateIsNeutral) {
  AIActor* hero = Actor("Hero", Kind::Hero);
  EXPECT_EQ(nullptr, InGame::Instance());
  EXPECT_EQ(nullptr, InGame::player());
  EXPECT_FALSE(InGame::CheckCurrentPlayer(hero));
  EXPECT_FALSE(InGame::CheckPlayer(hero));
  EXPECT_FALSE(InGame::CheckPlayer(nullptr));
  EXPECT_EQ(nullptr, InGame::stageData());
  // With no root there is nowhere to keep the record, so it is dropped without failing, and the
  // getter still answers null.
  InGame::SetStageData(std::make_shared<StageDataSet>());
  EXPECT_EQ(nullptr, InGame::stageData());
  EXPECT_EQ(nullptr, InGame::GameResultManager());
  InGame::SetGameResultManager(nullptr);
  EXPECT_EQ(nullptr, InGame::FindActor("Hero"));
  // No root is not the same as a normal stage: CheckCanUseSkill is true on a Normal stage in the
  // predicate table below, yet it must be false here.
  for (bool answer :
       {InGame::CheckNeedPhoton(), InGame::CheckPvPMode(), InGame::CheckBattleRoyalSafeZone(),
        InGame::CheckSafeZone(), InGame::CheckCustomBattle(), InGame::CheckCanUseSkill(),
        InGame::CheckCanUseSpecialSkill(), InGame::CheckCanUsePotion(), InGame::CheckGuildViewOnHP()})
    EXPECT_FALSE(answer);
  InGame::SetBGMStatic();  // no stage: nothing chosen, nothing crashes
  // The range conversion needs no root: 5 gives 25 with none running.
  EXPECT_FLOAT_EQ(25.0f, InGame::GetInGameRange(5.0f));
  // The root's speed is the one the hub restores: a single variable.
  EXPECT_EQ(&InGameLink::TimeScale, &InGame::TimeScale);
}

TEST_F(InGameTest, CreationTakesTheObjectOfItsOwnNameAndMakesAHubWhenNoneExists) {
  InGame* root = MakeRoot();
  EXPECT_EQ(root, InGame::Instance());
  EXPECT_EQ(root, InGameLink::Instance());
  // These tests step the host after each Destroy, before they look at what the object left behind,
  // so that the removal has been carried out.
  engine::Destroy(root->gameObject());
  host.Step();
  EXPECT_EQ(nullptr, InGame::Instance());

  // Without a hub the root brings one from the boot template.
  engine::Destroy(core->gameObject());
  host.Step();
  int built = 0;
  // The builder adds nothing and only counts, so the object found by name below comes from the
  // template being created under the hub's name, exactly once.
  engine::TemplateRegistry::Global().Register(std::string(CoreTemplatePath),
                                              [&](engine::GameObject&) { ++built; });
  root = MakeRoot();
  EXPECT_EQ(1, built);
  ASSERT_NE(nullptr, engine::GameObject::Find(Core::ObjectName));
  // The registry is global and the builder holds a reference to the local counter, so it must not
  // stay registered after the test ends.
  engine::TemplateRegistry::Global().Unregister(CoreTemplatePath);
}

// The heroes' layer reaches the running root through its own link, a cast across the root's bases
// kept while the slot holds the same object: it follows the slot from root to root, to a root of
// another class, and to none.
TEST_F(InGameTest, TheRootLinkFollowsTheRunningRootFromRootToRootAndToNone) {
  EXPECT_EQ(nullptr, InGameRootLink::Running());
  InGame* first = MakeRoot();
  EXPECT_EQ(static_cast<InGameRootLink*>(first), InGameRootLink::Running());
  InGame* second = MakeRoot();
  // The slot is set by hand because the test is about the link following the slot, not about which
  // root creation picks. Going first, second, first shows that a kept cast is renewed on each
  // change.
  InGameLink::SetInstance(second);
  EXPECT_EQ(static_cast<InGameRootLink*>(second), InGameRootLink::Running());
  InGameLink::SetInstance(first);
  EXPECT_EQ(static_cast<InGameRootLink*>(first), InGameRootLink::Running());
  engine::GameObject* plain = engine::GameObject::Create("PlainRoot");
  auto* other = plain->AddComponent<InGame>();
  // This root sits on an object with another name and is a plain InGame, not the recording class,
  // so the cast has to be worked out again for a different object type.
  InGameLink::SetInstance(other);
  EXPECT_EQ(static_cast<InGameRootLink*>(other), InGameRootLink::Running());
  InGameLink::SetInstance(nullptr);
  EXPECT_EQ(nullptr, InGameRootLink::Running());
  // The first root goes back into the slot before it is destroyed, so the null that follows comes
  // from its own teardown and not from the explicit clearing above.
  InGameLink::SetInstance(first);
  engine::Destroy(first->gameObject());
  host.Step();
  EXPECT_EQ(nullptr, InGameRootLink::Running());
}

// ---- the monsters' view of the stage and the aggro records ----
TEST_F(InGameTest, TheRunningRootAnswersTheMonstersAndKeepsTheAggroRecords) {
  // The links are global slots. If an earlier root had left one filled, the checks for the state
  // without a root would mean nothing, so the test stops here.
  ASSERT_EQ(nullptr, MonsterStageLinks::stage);
  EXPECT_EQ(StageType::None, MonsterStageLinks::RunningStageType());
  // The ground height is 0.01 with and without a root, so only the stage type tells the two states
  // apart here.
  EXPECT_FLOAT_EQ(0.01f, MonsterStageLinks::GroundY());
  InGame* root = MakeRoot(StageType::Dungeon);
  EXPECT_EQ(root, MonsterStageLinks::stage);
  EXPECT_EQ(StageType::Dungeon, MonsterStageLinks::RunningStageType());
  EXPECT_FLOAT_EQ(0.01f, MonsterStageLinks::GroundY());
  EXPECT_EQ(&AggroSystem::Link(), ActorLinks::aggro);
  // The records sit behind static calls and could carry over between tests. They are cleared
  // before use, and again below while the actors and the root still exist.
  AggroSystem::ClearAggroData();
  AIActor* hero = Actor("Hero", Kind::Hero);
  AIActor* monster = Actor("Monster", Kind::Monster);
  // The actor goes through the registered aggro link, so reading the hero back as first attacker
  // shows that the link and its records work together.
  monster->AddAttacker(hero, 3);
  EXPECT_EQ(hero, monster->GetFirstAttacker());
  AggroSystem::ClearAggroData();
  engine::Destroy(root->gameObject());
  host.Step();
  EXPECT_EQ(nullptr, MonsterStageLinks::stage);
  EXPECT_EQ(nullptr, ActorLinks::aggro);
}

// A caster whose use calls are recorded.
class SendingActor : public AIActor {
 public:
  std::vector<std::string> sent;
  // Records the call in place of sending it, as key, whether there was a target, and index: skill
  // "Tick" with a target and index 4 becomes "Tick target 4".
  void SendUseSkillRpc(AIActor* to, const Data_Skill& skill, int32_t index) override {
    sent.push_back(skill.key + (to ? " target " : " none ") + std::to_string(index));
  }
};

// The battle-royal stage is what makes this network play: CheckNeedPhoton is true for it. The foe
// is set as the actor's target up front, so a call without a target is the code's choice and not a
// lack of one.
TEST_F(InGameTest, InNetworkPlayAHerosVolumesAtOnceReachEveryClientByTheUseCall) {
  MakeRoot(StageType::BattleRoyal);
  engine::GameObject* body = engine::GameObject::Create("Caster");
  auto* actor = body->AddComponent<SendingActor>();
  actor->target = Actor("Foe", Kind::Monster);
  auto* caster = body->AddComponent<SkillController>();
  caster->aiActor = actor;
  caster->actorType = GameDefine::AiActorType::Hero;
  // Builds a fresh skill for each cast. Ticking adds the WithTick gimmick, guided gives it a guide
  // line, and the two flags together cover the four cases the test tells apart.
  auto Cast = [&](const char* key, bool ticking, bool guided) {
    auto skill = std::make_shared<Data_HeroSkill>();
    skill->key = key;
    skill->index = 4;
    skill->skillLaunchType = GameDefine::SkillLaunchType::None;
    skill->HasGuideLines = guided;
    if (ticking) {
      skill->skillGimmick_Type = GameDefine::SkillGimmickType::WithTick;
      skill->skillGimmick_Var = {"1"};
    }
    // The index passed is -1, yet the recorded calls end in 4, so the index sent to the clients is
    // the skill's own.
    caster->UseSkill_ForceWithoutAnim(std::shared_ptr<const Data_HeroSkill>(skill), -1);
  };
  // At once: a ticking volume goes to every client with the target; any other stays local.
  Cast("Tick", true, false);
  Cast("Plain", false, false);
  EXPECT_EQ(std::vector<std::string>{"Tick target 4"}, actor->sent);
  // After the guide line every volume is the call, the target only for a ticking one.
  actor->sent.clear();
  Cast("TickLine", true, true);
  Cast("PlainLine", false, true);
  // A guide line delays the use call, so nothing may be sent at once. Running the host for 1.1
  // outlasts the delay, and both calls then arrive in the order they were cast.
  EXPECT_TRUE(actor->sent.empty());
  host.RunFor(1.1);
  EXPECT_EQ((std::vector<std::string>{"TickLine target 4", "PlainLine none 4"}), actor->sent);
}

TEST_F(InGameTest, TheRunningRootAnswersTheProjectiles) {
  ASSERT_EQ(nullptr, ShotLinks::stage);
  EXPECT_FALSE(ShotLinks::Stage().IsStageRunning());
  // The stage values are set on the root after it has registered itself, and the link must still
  // return them, so it has to read the root at each call and not keep copies from registration.
  InGame* root = MakeRoot(StageType::BattleRoyal);
  root->projectileTransform = engine::GameObject::Create("Projectiles")->transform();
  root->ProjectileMaxScale = 2;
  root->Height_ShadowMinScale = 20;
  ASSERT_EQ(&InGameShotStage::Link(), ShotLinks::stage);
  const ShotStageLink& stage = ShotLinks::Stage();
  EXPECT_TRUE(stage.IsStageRunning());
  EXPECT_EQ(StageType::BattleRoyal, stage.CurrentStageType());
  EXPECT_EQ(root->projectileTransform.Get(), stage.ProjectileParent());
  EXPECT_FLOAT_EQ(2, stage.ProjectileMaxScale());
  // The test sets neither 13 here nor 0.4 below, so both are the root's own defaults. The 2 and
  // the 20 are the values given to the root above.
  EXPECT_FLOAT_EQ(13, stage.Height_ProjectileMaxScale());
  EXPECT_FLOAT_EQ(0.4f, stage.ShadowMinScale());
  EXPECT_FLOAT_EQ(20, stage.Height_ShadowMinScale());
  EXPECT_FLOAT_EQ(0.01f, stage.GroundY());
  EXPECT_FLOAT_EQ(60, stage.AngleOf2D());
  EXPECT_EQ(InGameLayerManager::GroundLayer(), stage.GroundLayer());
  engine::GameObject* tile = engine::GameObject::Create("Tile");
  tile->AddComponent<TileProperty_Component>()->Type = static_cast<ZF_TileProperty_Type>(3);
  // The search starts at the parent: the wall under the tile answers 3, while the tile itself,
  // which carries the property but has no parent with one, answers nothing.
  EXPECT_EQ(3, stage.TileObjectKind(*engine::GameObject::Create("Wall", tile)));
  EXPECT_FALSE(stage.TileObjectKind(*tile).has_value());
  AIActor* monster = Actor("Monster", Kind::Monster);
  Monsters(root).monsters.push_back(monster);
  ASSERT_EQ(1u, stage.RoomMonsters().size());
  EXPECT_EQ(monster, stage.RoomMonsters()[0]);
  // The firing patterns' stage, and the shot services the root hands out while it runs.
  root->Height_OverHeadProjectile = 14;
  EXPECT_FLOAT_EQ(14, stage.Height_OverHeadProjectile());
  EXPECT_EQ(base::Vector3::zero(), stage.CurrentMapFinalOffset());  // no room
  // This must be checked first: with no manager both casts below would give null, and the
  // comparisons could pass against empty slots.
  ASSERT_NE(nullptr, root->selfShotManager.Get());
  // One manager fills two slots under two different base classes. The addresses of those bases can
  // differ, so the pointer has to be cast to each base before it is compared.
  EXPECT_EQ(dynamic_cast<SkillSelfShotLink*>(root->selfShotManager.Get()), SkillShotLinks::selfShots);
  EXPECT_EQ(dynamic_cast<ShotFollowUpLink*>(root->selfShotManager.Get()), ShotLinks::followUp);
  EXPECT_EQ(&ShotSkillServices::Link(), SkillLinks::guideLines);
  EXPECT_EQ(&ShotSkillServices::Link(), ActorNetworkLinks::skills);
  EXPECT_EQ(&ProjectileExplosions::Link(), ShotLinks::explosion);
  // 7 is the default, and the next lines show that a later change on the root is seen through the
  // link at once.
  EXPECT_FLOAT_EQ(7, stage.AccelGravity());
  root->AccelGravity = 9;
  EXPECT_FLOAT_EQ(9, stage.AccelGravity());

  // The out-of-room test: a room 10.6 wide and 8 deep at (20, 0, 30) has half sizes 5 and 4,
  // and a unit of slack around them. No room: nothing is out.
  testing::RecordingMapStage maps;
  testing::ScopedMapLink<MapStageLink> scopedMaps(MapLinks::stage, &maps);
  EXPECT_FALSE(stage.CheckOutOfMap({1000, 0, 1000}));
  engine::GameObject* roomObject = engine::GameObject::Create("Room");
  auto* room = roomObject->AddComponent<StageMap>();
  auto* tiles = engine::GameObject::Create("Tiles", roomObject)->AddComponent<engine::Tilemap>();
  tiles->SetCellSize(1.06f, 1);
  // The bounds count their last cell, so x runs 0 to 9 and z 0 to 7: 10 cells of 1.06 make 10.6
  // and 8 cells of 1 make 8. Half of 10.6 is 5.3, and the fraction is dropped to give 5.
  tiles->SetBounds(0, 0, 9, 7);
  room->TileMap = tiles;
  room->FinalOffset = {20, 0, 30};
  maps.currentMap = roomObject;
  // With the slack, x is inside from 20 - 5 - 1 = 14 to 26, and z from 30 - 4 - 1 = 25 to 35. The
  // point at 26.1 is out only because the half width is 5 and not 5.3, which would allow 26.3. The
  // first point has y = 50 and is still in: height does not count.
  struct Case {
    base::Vector3 point;
    bool out;
  } cases[] = {{{25.9f, 50, 30}, false}, {{26.1f, 0, 30}, true}, {{13.9f, 0, 30}, true},
               {{20, 0, 34.9f}, false},  {{20, 0, 35.1f}, true}, {{20, 0, 24.9f}, true}};
  for (const Case& c : cases) EXPECT_EQ(c.out, stage.CheckOutOfMap(c.point)) << c.point.x << " " << c.point.z;

  // Each slot checked below must be empty again, so that shots and skills never reach a stage or
  // shot manager that has ended.
  engine::Destroy(root->gameObject());
  host.Step();
  EXPECT_EQ(nullptr, ShotLinks::stage);
  EXPECT_EQ(nullptr, ShotLinks::explosion);
  EXPECT_EQ(nullptr, SkillShotLinks::selfShots);
  EXPECT_EQ(nullptr, ShotLinks::followUp);
  EXPECT_EQ(nullptr, SkillLinks::guideLines);
  EXPECT_EQ(nullptr, ActorNetworkLinks::skills);
}

TEST_F(InGameTest, AnObjectOfTheSameNameWithoutTheComponentLeavesNoInstance) {
  // This bare object comes first, and the lookup by name settles on it although a proper root is
  // added later under the same name. Without the component there it gives no instance and only
  // logs.
  engine::GameObject::Create(InGame::ObjectName);
  log.Clear();
  MakeRoot();
  EXPECT_EQ(nullptr, InGame::Instance());
  EXPECT_TRUE(log.Contains("GamePlay Instance Null"));
}

// One row per stage. The safe column answers for both safe-zone predicates, and the special column
// for special skills and potions alike, so those pairs must agree in every row.
TEST_F(InGameTest, StageTypePredicates) {
  struct Case {
    StageType type;
    int32_t level;
    BattleRoyalType royal;
    // The stage record has a type of its own, apart from the root's. Both are set in each row, and
    // they agree throughout this table.
    StageType dataType;
    bool photon, pvp, safe, custom, skill, special, guild;
  };
  // The last row shows that the level decides: at level 3 a battle royal of type Custom is neither
  // a safe zone nor a custom battle, while at level 0 the same type is both.
  const Case cases[] = {
      {StageType::Normal, 0, BattleRoyalType::Custom, StageType::Normal, false, false, false, false, true,
       true, false},
      {StageType::Square, 0, BattleRoyalType::Custom, StageType::Square, true, false, false, false, false,
       false, true},
      {StageType::BattleRoyal, 0, BattleRoyalType::Custom, StageType::BattleRoyal, true, true, true, true,
       false, true, false},
      // A safe zone that is not a custom battle: the battle-royal type is not Custom.
      {StageType::BattleRoyal, 0, BattleRoyalType::Fire, StageType::BattleRoyal, true, true, true, false,
       false, true, false},
      {StageType::BattleRoyal, 3, BattleRoyalType::Custom, StageType::BattleRoyal, true, true, false, false,
       false, true, false},
  };
  InGame* root = MakeRoot();
  for (const Case& c : cases) {
    root->StageType = c.type;
    Stage(root).level = c.level;
    Stage(root).BattleRoyalType = c.royal;
    Stage(root).stageType = c.dataType;
    // Packs the row into one number so that a failure names it: the stage type times 100, plus the
    // level times 10, plus the battle-royal type. The two Custom battle-royal rows differ by 30.
    SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.level * 10 + static_cast<int>(c.royal));
    EXPECT_EQ(c.photon, InGame::CheckNeedPhoton());
    EXPECT_EQ(c.pvp, InGame::CheckPvPMode());
    EXPECT_EQ(c.safe, InGame::CheckSafeZone());
    EXPECT_EQ(c.safe, InGame::CheckBattleRoyalSafeZone());
    EXPECT_EQ(c.custom, InGame::CheckCustomBattle());
    EXPECT_EQ(c.skill, InGame::CheckCanUseSkill());
    EXPECT_EQ(c.special, InGame::CheckCanUseSpecialSkill());
    EXPECT_EQ(c.special, InGame::CheckCanUsePotion());
    EXPECT_EQ(c.guild, InGame::CheckGuildViewOnHP());
  }
  // The level-based predicates need the running stage record.
  static_cast<testing::RecordingStageManager&>(*root->stageManager.Get()).stage.reset();
  root->StageType = StageType::BattleRoyal;
  // PvP depends on the root's stage type alone, so it stays true with the record gone, while the
  // two predicates that read the level fall back to false.
  EXPECT_TRUE(InGame::CheckPvPMode());
  EXPECT_FALSE(InGame::CheckSafeZone());
  EXPECT_FALSE(InGame::CheckCustomBattle());
}

TEST_F(InGameTest, LookupsSearchHeroesFirstAndSkipActorsThatHaveGone) {
  InGame* root = MakeRoot();
  // Shares its key with the second hero and the monster and stands first in the list, so each
  // lookup by key finds it until it is destroyed.
  AIActor* gone = Actor("Twin", Kind::Hero);
  AIActor* hero = Actor("Twin", Kind::Hero);
  AIActor* monster = Actor("Twin", Kind::Monster);
  AIActor* summon = Actor("Totem", Kind::Other);
  view.Of(gone).viewId = 7;
  view.Of(hero).viewId = 8;
  view.Of(hero).uniqueId = 1001;
  // The same view id as the first hero on purpose: once that hero is gone, the same query has to
  // move on to the next registry and find the summon.
  view.Of(summon).viewId = 7;
  Party(root).heroes = {gone, hero};
  Party(root).hero = hero;
  Monsters(root).monsters = {monster};
  static_cast<testing::RecordingAIObjectManager&>(*root->aiObjectManager.Get()).objects = {summon};

  EXPECT_EQ(gone, InGame::FindActor("Twin"));
  EXPECT_EQ(gone, root->FindActor_ByPhotonViewID(7));
  engine::Destroy(gone->gameObject());
  // The party list is not edited, so it still has the entry of the destroyed hero. The lookups
  // have to notice that the actor is gone and pass over it.
  host.Step();
  EXPECT_EQ(hero, InGame::FindActor("Twin"));  // a hero before a monster of the same key
  EXPECT_EQ(summon, root->FindActor_ByPhotonViewID(7));
  // Player lookups search the heroes only, so id 7 gives nothing here although the general lookup
  // has just found the summon with it.
  EXPECT_EQ(nullptr, root->FindPlayer_ByPhotonViewID(7));
  EXPECT_EQ(hero, root->FindPlayer_ByPhotonViewID(8));
  EXPECT_EQ(hero, root->FindPlayer_ByUniqueID(1001));
  EXPECT_EQ(nullptr, root->FindPlayer_ByUniqueID(1002));
  EXPECT_EQ(nullptr, InGame::FindActor("Nobody"));
  EXPECT_EQ(hero, InGame::player());
  EXPECT_TRUE(InGame::CheckPlayer(hero));
  EXPECT_FALSE(InGame::CheckPlayer(monster));
  EXPECT_TRUE(InGame::CheckCurrentPlayer(hero));

  engine::Destroy(hero->gameObject());
  host.Step();
  // The party still names this hero as the controlled one. The accessor must answer null for a
  // destroyed actor and not hand out a dead pointer.
  EXPECT_EQ(nullptr, InGame::player());
  EXPECT_FALSE(root->HasPlayer());
}

// Hit volumes place themselves in the running stage through the root: its effects and hit-effect
// roots and its over-head height, registered while the root runs.
TEST_F(InGameTest, TheSkillsPlacementIsAnsweredByTheRunningRoot) {
  ASSERT_EQ(nullptr, SkillVolumeLinks::placement);
  InGame* root = MakeRoot();
  // The slot points at a member of the root, so it must be emptied when the root is destroyed or
  // it would dangle.
  ASSERT_EQ(&root->skillPlacement, SkillVolumeLinks::placement);
  root->gameEffectsTransform = engine::GameObject::Create("GameEffects", root->gameObject())->transform();
  root->hitFX = engine::GameObject::Create("HitFX", root->gameObject())->transform();
  root->Height_OverHeadProjectile = 14;
  SkillPlacementLink& placement = *SkillVolumeLinks::placement;
  EXPECT_TRUE(placement.HasStage());
  EXPECT_EQ(root->gameEffectsTransform.Get(), placement.gameEffectsTransform());
  EXPECT_EQ(root->hitFX.Get(), placement.hitEffectsTransform());
  EXPECT_FLOAT_EQ(14, placement.Height_OverHeadProjectile());
  engine::Destroy(root->gameObject());
  host.Step();
  EXPECT_EQ(nullptr, SkillVolumeLinks::placement);
}

// The actors reach the running root through their stage link: the root registers its adapter
// while it runs (never over a slot already taken), answers the stage queries from its own state,
// and rolls damage from its own cache unless a combat part is registered.
TEST_F(InGameTest, TheActorsStageLinkIsAnsweredByTheRunningRoot) {
  ASSERT_EQ(nullptr, ActorLinks::stage);
  InGame* root = MakeRoot(StageType::BattleRoyal);
  ASSERT_EQ(&root->actorStage, ActorLinks::stage);
  ActorStageLink& stage = *ActorLinks::stage;
  AIActor* hero = Actor("Hero", Kind::Hero);
  AIActor* monster = Actor("Mob", Kind::Monster);
  Party(root).heroes = {hero};
  Party(root).hero = hero;
  EXPECT_TRUE(stage.CheckPlayer(hero));
  EXPECT_FALSE(stage.CheckPlayer(monster));
  EXPECT_EQ(InGame::CheckNeedPhoton(), stage.CheckNeedPhoton());
  EXPECT_EQ(InGame::CheckSafeZone(), stage.CheckSafeZone());
  EXPECT_FALSE(stage.CheckPause());
  // Pause is read from the root at each call: the same query turns true as soon as the flag is
  // set.
  root->IsPause = true;
  EXPECT_TRUE(stage.CheckPause());
  engine::GameObject* child = engine::GameObject::Create("Child", hero->gameObject());
  stage.SetLayerRecursively(hero->transform(), 12);
  EXPECT_EQ(12, hero->gameObject()->layer());
  EXPECT_EQ(12, child->layer());
  log.Clear();
  stage.InGameLog("line");
  EXPECT_TRUE(log.Contains("line"));

  // The root's own damage cache rolls (a bare actor has no skill and no key); a registered
  // combat part decides instead. Without the balance's stat tables no record can be worked out:
  // the hit is a logged miss, not a failure of the frame.
  log.Clear();
  EXPECT_EQ(RolledDamage(GameDefine::HitType::Miss, 0.0f),
            stage.GetDamage(GameDefine::HitType::Melee, 0, monster, hero, 1));
  EXPECT_TRUE(log.Contains("stat index tables"));
  EXPECT_EQ("", stage.GetInteractionKey(hero));
  EXPECT_TRUE(stage.IsMasterClient());
  testing::RecordingStage cache;
  cache.roll = {GameDefine::HitType::Critical, 42};
  cache.test = true;
  // From here on the combat part answers. It is a local of this test, which is fine because the
  // root that points to it is destroyed below, before it goes out of scope.
  root->actorStage.combat = &cache;
  // The hit types asked for are Magic, yet the answer is the prepared Critical 42, so the part's
  // roll is returned as it is. The root's own cache has no say.
  EXPECT_EQ(cache.roll, stage.GetSkillDamage(GameDefine::HitType::Magic, 1, monster, hero, 1));
  EXPECT_EQ(cache.roll, stage.GetMixedDamage(GameDefine::HitType::Magic, {}, 1, monster, hero));
  EXPECT_EQ("key1", stage.GetInteractionKey(hero));
  EXPECT_TRUE(stage.IsTest());
  stage.ShakePlayerCamera_Critical();
  EXPECT_EQ(1, cache.criticalShakes);

  engine::Destroy(root->gameObject());
  host.Step();
  EXPECT_EQ(nullptr, ActorLinks::stage);

  // A slot already taken is left alone, and stays when the root goes.
  ActorLinks::stage = &cache;
  root = MakeRoot();
  EXPECT_EQ(&cache, ActorLinks::stage);
  engine::Destroy(root->gameObject());
  host.Step();
  EXPECT_EQ(&cache, ActorLinks::stage);
  // No root clears a slot it did not fill, so the test does it. Otherwise the global link would
  // point at a local that is about to end.
  ActorLinks::stage = nullptr;
}

// The room maps reach the running root through their root link.
TEST_F(InGameTest, TheRoomMapsRootLinkIsAnsweredByTheRunningRoot) {
  ASSERT_EQ(nullptr, MapLinks::root);
  testing::RecordingInGame* root = MakeRoot();
  ASSERT_EQ(&root->mapRoot, MapLinks::root);
  MapRootLink& link = *MapLinks::root;
  AIActor* hero = Actor("Hero", Kind::Hero);
  Party(root).heroes = {hero};
  Party(root).hero = hero;
  EXPECT_TRUE(link.CheckPlayer(hero));
  EXPECT_FALSE(link.CheckPlayer(nullptr));
  link.PauseInGameBattle(true);
  // The pause requested through the map link arrives at the root itself, where the recording
  // subclass notes it with its argument.
  EXPECT_EQ(std::vector<std::string>{"PauseInGameBattle(true)"}, root->calls);
  root->LineDistance = 20;
  EXPECT_FLOAT_EQ(20, link.LineDistance());
  EXPECT_EQ(InGame::BaseObstacleTag, link.BaseObstacleTag());
  engine::GameObject* tile = engine::GameObject::Create("Tile");
  engine::GameObject::Create("Child", tile);
  // This form takes only the object: the link chooses the object layer, and the child must end up
  // on it.
  link.SetLayerRecursively(tile);
  EXPECT_EQ(InGameLayerManager::ObjectLayer(), tile->GetChild(0)->layer());
  engine::Destroy(root->gameObject());
  host.Step();
  EXPECT_EQ(nullptr, MapLinks::root);
}

TEST_F(InGameTest, RegistriesByKindThenEveryListRecomputesAlliesAndEnemies) {
  InGame* root = MakeRoot();
  AIActor* hero = Actor("Hero", Kind::Hero);
  AIActor* monster = Actor("Mon", Kind::Monster);
  AIActor* summon = Actor("Totem", Kind::Other);
  // The monster is listed before anything is added, so adding the hero already recomputes both
  // actors. That is why the expected update is the same for both additions.
  Monsters(root).monsters = {monster};

  root->AddActorToList(*hero);
  root->AddActorToList(*monster);
  root->AddActorToList(*summon);  // neither a hero nor a monster: no list, no update
  EXPECT_EQ((std::vector<std::string>{"AddPlayerToList"}), Party(root).calls);
  EXPECT_EQ((std::vector<std::string>{"AddMonsterToList"}), Monsters(root).calls);
  const std::vector<std::string> update = {"allies Hero", "enemies Hero", "allies Mon", "enemies Mon"};
  // Two additions that count give two full passes, heroes before monsters and allies before
  // enemies. The summon adds no third pass.
  std::vector<std::string> twice = update;
  twice.insert(twice.end(), update.begin(), update.end());
  EXPECT_EQ(twice, view.calls);

  view.calls.clear();
  root->UpdateAllPlayerEnemyList();
  // This narrower call refreshes only the heroes' enemies: no ally lists, and nothing for the
  // monster.
  EXPECT_EQ((std::vector<std::string>{"enemies Hero"}), view.calls);

  view.calls.clear();
  root->RemoveActorFromList(*hero);
  root->RemoveActorFromList(*monster);
  EXPECT_EQ("RemovePlayerFromList", Party(root).calls.back());
  EXPECT_EQ("RemoveMosterFromList", Monsters(root).calls.back());
  // The hero is missing from both passes, so an actor leaves its list before the others are
  // recomputed.
  EXPECT_EQ((std::vector<std::string>{"allies Mon", "enemies Mon", "allies Mon", "enemies Mon"}), view.calls);

  view.calls.clear();
  root->UpdateActorFlight(*hero, true);
  root->UpdateActorFlight(*hero, false);
  // The hero was removed from the list above and is put back, because the label flip walks the
  // party's heroes.
  Party(root).heroes = {hero};
  root->FlipHeroNicknameLabels();
  EXPECT_EQ((std::vector<std::string>{"tag Hero 1 on", "tag Hero 1 off", "flip Hero"}), view.calls);
}

TEST_F(InGameTest, HpBarsComeFromThePoolByStageAndTeam) {
  std::vector<std::string> journal;
  StandInJournal::Set(&journal);
  core->inGamePools = core->gameObject()->AddComponent<InGamePoolsStandIn>();
  InGame* root = MakeRoot(StageType::Normal);
  // The player's team is 1, so in a normal stage another player of team 1 gets the ally bar and
  // one of team 2 the enemy bar. In a dungeon the team plays no part, and the player's own bar is
  // the smaller one as well.
  InGame::PlayerTeamIndex = 1;
  EXPECT_EQ(nullptr, root->GetPlayerHPSlider());  // the stand-in spawns nothing; none passes on
  root->GetOtherPlayerHPSlider(1);
  root->GetOtherPlayerHPSlider(2);
  root->StageType = StageType::Dungeon;
  root->GetPlayerHPSlider();
  root->GetOtherPlayerHPSlider(1);
  EXPECT_EQ((std::vector<std::string>{
                "inGamePools.Spawn(HPSlider_Hero, true)", "inGamePools.Spawn(HPSlider_AllyHero, true)",
                "inGamePools.Spawn(HPSlider_EnemyHero, true)", "inGamePools.Spawn(HPSlider_SubHero, true)",
                "inGamePools.Spawn(HPSlider_SubHero, true)"}),
            journal);
}

TEST_F(InGameTest, LayersByNameAndTheObjectLayerPrecheck) {
  EXPECT_EQ(9, InGameLayerManager::ObjectLayer());
  EXPECT_EQ(10, InGameLayerManager::ModelLayer());
  EXPECT_EQ(8, InGameLayerManager::ObstaclesLayer());
  EXPECT_EQ(11, InGameLayerManager::TileObjectLayer());
  EXPECT_EQ(12, InGameLayerManager::GroundLayer());
  EXPECT_EQ(1, InGameLayerManager::TransparentLayer());
  // Only the object and ground layers are in this list, in that order. The model, tile-object and
  // transparent layers are left out along with the obstacles.
  EXPECT_EQ((std::vector<int32_t>{9, 12}), InGameLayerManager::GetLayersWithoutObstacle());

  engine::GameObject* parent = engine::GameObject::Create("Effect");
  engine::GameObject* child = engine::GameObject::Create("Spark", parent);
  engine::GameObject* grandChild = engine::GameObject::Create("Glow", child);
  parent->SetLayer(InGameLayerManager::ObjectLayer());
  InGame::SetLayerRecursively(parent, true);  // already on the layer: children untouched
  EXPECT_EQ(0, child->layer());
  // Without the precheck the whole tree is walked even though the parent is already on the layer,
  // which brings the grandchild from 0 to 9.
  InGame::SetLayerRecursively(parent, false);
  EXPECT_EQ(9, grandChild->layer());
  InGame::SetModelLayerRecursively(parent);
  EXPECT_EQ(10, grandChild->layer());
  // Started at the child, so the parent keeps layer 10 while everything from the child down moves
  // to 8.
  InGame::SetObstacleLayerRecursively(child);
  EXPECT_EQ((std::vector<int32_t>{10, 8, 8}),
            (std::vector<int32_t>{parent->layer(), child->layer(), grandChild->layer()}));
  InGame::SetLayerTransparentRecursively(parent);
  EXPECT_EQ(1, grandChild->layer());
  InGame::SetLayerRecursively(nullptr, true);
}

TEST_F(InGameTest, PathServicesAreMadeOnceUnderTheScriptObject) {
  // The services are built from templates, so these have to be registered before the two calls
  // that make them. The registry is global, hence the removal at the end.
  InGame::RegisterServiceTemplates();
  InGame* root = MakeRoot();
  root->scriptsGO = engine::GameObject::Create("Scripts", root->gameObject());
  root->InitializePathGraph();
  // Each call is made twice, and only two children may exist afterwards: the second call must find
  // the service already there.
  root->InitializePathGraph();
  root->InitializeLocalAvoidance();
  root->InitializeLocalAvoidance();
  ASSERT_EQ(2u, root->scriptsGO->childCount());
  EXPECT_EQ("PathGraph", root->scriptsGO->GetChild(0)->name());
  EXPECT_NE(nullptr, root->scriptsGO->GetChild(0)->GetComponent<PathGraphService>());
  EXPECT_EQ("RVOSimulator", root->scriptsGO->GetChild(1)->name());
  EXPECT_NE(nullptr, root->scriptsGO->GetChild(1)->GetComponent<LocalAvoidanceService>());
  engine::TemplateRegistry::Global().Unregister(InGame::PathGraphTemplate);
  engine::TemplateRegistry::Global().Unregister(InGame::LocalAvoidanceTemplate);
}

// Adds a sound manager to the hub and a music configuration to the audio toolkit, so the tests can
// ask which track is playing. The toolkit is shared, and the base fixture resets it afterwards.
class InGameMusicTest : public InGameTest {
 protected:
  InGameMusicTest() {
    core->gameSoundManager = core->gameObject()->AddComponent<GameSoundManager>();
    std::string config = R"({"items":{)";
    // Builds the JSON entry by entry. The comma is left out when the text so far ends in an
    // opening brace, which is true only before the first id, as each entry ends in a closing
    // brace.
    for (const char* id :
         {"TitleBGM", "OutGameBGM", "NomalBattleBGM", "BossBattleBGM", "NomalBattleBGM_Chapter1"})
      config += std::string(config.back() == '{' ? "" : ",") + "\"" + id + R"(":{"clip":"c","loop":true})";
    config += "}}";
    // EXPECT and not ASSERT: the fatal form returns from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(platform::AudioToolkit::Instance().LoadConfigText(config));
  }
  static bool Playing(const char* id) { return platform::AudioToolkit::Instance().IsPlaying(id); }
};

TEST_F(InGameMusicTest, BattleMusicByStageAndClearCondition) {
  InGame* root = MakeRoot();
  StageDataSet& stage = Stage(root);
  core->gameSoundManager->Play_BGM(GameSoundManager::BGM::OutGameBGM);

  // A pub plays the normal battle music even on a boss condition.
  stage.stageType = StageType::Pub;
  stage.stageClearType = StageClearCondition::Boss;
  InGame::SetBGMStatic();
  EXPECT_TRUE(Playing("NomalBattleBGM"));

  stage.stageType = StageType::Normal;
  // The clear condition is still Boss and only the stage type has changed, so the pub's exception
  // is what held the boss music back before.
  root->SetBGM();
  EXPECT_TRUE(Playing("BossBattleBGM"));

  // A boss already beaten keeps what plays; so does the endless tower.
  store.SetStageLoadDataCleared(true);
  // Normal battle music is started first. A raid boss that counted as unbeaten would replace it,
  // so hearing it still shows that the choice was left alone.
  InGame::SetNormalBattleBGM();
  stage.stageClearType = StageClearCondition::RaidBoss;
  InGame::SetBGMStatic();
  EXPECT_TRUE(Playing("NomalBattleBGM"));
  stage.stageClearType = StageClearCondition::EndlessTower;
  // The title track is one that no battle stage would choose, so its still playing proves that
  // nothing was picked. With normal battle music here, the two outcomes would look the same.
  core->gameSoundManager->Play_BGM(GameSoundManager::BGM::TitleBGM);
  InGame::SetBGMStatic();
  EXPECT_TRUE(Playing("TitleBGM"));
  stage.stageClearType = StageClearCondition::BattleRoyal;
  InGame::SetBGMStatic();
  EXPECT_TRUE(Playing("NomalBattleBGM"));
  // Choosing a track also ends the one before it, so two never play together.
  EXPECT_FALSE(Playing("TitleBGM"));
}

TEST_F(InGameTest, FloorBaseDecorations) {
  InGame* root = MakeRoot();
  std::vector<engine::GameObject*> decorations;
  for (const char* name : {"Base_0", "Base_1", "Base_2"}) {
    decorations.push_back(engine::GameObject::Create(name));
    root->Obj_FloorBaseEffect.emplace_back(decorations.back());
  }
  // Calls into every object in the list, so a decoration destroyed by the test has to be taken out
  // of the list before this runs again.
  auto shown = [&] {
    std::vector<bool> on;
    for (engine::GameObject* d : decorations) on.push_back(d->activeSelf());
    return on;
  };
  root->ShowFloorBaseEffect(1);
  EXPECT_EQ((std::vector<bool>{false, true, false}), shown());
  root->ShowFloorBaseEffect(7);  // out of range: the first stands in, 7 is kept
  EXPECT_EQ(7, root->currentFloorBaseEffect);
  EXPECT_EQ((std::vector<bool>{true, false, false}), shown());
  root->HideAndShowFloorBaseEffect(false);
  EXPECT_EQ((std::vector<bool>{false, false, false}), shown());
  // Showing again starts from the kept choice 7, which is still out of range, so the first
  // decoration stands in once more.
  root->HideAndShowFloorBaseEffect(true);
  EXPECT_EQ((std::vector<bool>{true, false, false}), shown());

  root->ShowFloorBaseEffect(2);
  root->HideAndShowFloorBaseEffect(false);
  root->HideAndShowFloorBaseEffect(true);
  EXPECT_EQ((std::vector<bool>{false, false, true}), shown());

  // A missing entry at the chosen place: the first stands in.
  engine::Destroy(decorations[2]);
  host.Step();
  decorations.pop_back();
  root->ShowFloorBaseEffect(2);
  EXPECT_EQ((std::vector<bool>{true, false}), shown());
  root->HideAndShowFloorBaseEffect(false);
  root->HideAndShowFloorBaseEffect(true);
  EXPECT_EQ((std::vector<bool>{true, false}), shown());

  // No decorations at all: nothing is shown and the choice is still kept.
  root->Obj_FloorBaseEffect.clear();
  root->ShowFloorBaseEffect(0);
  root->HideAndShowFloorBaseEffect(true);
  root->HideAndShowFloorBaseEffect(false);
  // The choice was 2 before, so the 0 shows that it was stored even with an empty list.
  EXPECT_EQ(0, root->currentFloorBaseEffect);
}

TEST_F(InGameTest, PvPOpponentKeysAndTheirUserIds) {
  struct Case {
    const char* key;
    std::optional<std::pair<int32_t, int32_t>> ids;
  };
  // The first two parts must be whole numbers, signs allowed, so "-2_+5" gives -2 and 5. Further
  // parts are ignored, as in "3_17_extra". A missing second part, letters or a fraction make the
  // key invalid.
  const Case cases[] = {{"3_17", std::pair{3, 17}},  {"3_17_extra", std::pair{3, 17}},
                        {"-2_+5", std::pair{-2, 5}}, {"317", std::nullopt},
                        {"a_17", std::nullopt},      {"3_", std::nullopt},
                        {"3_1.5", std::nullopt},     {"", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    log.Clear();
    const std::optional<PvPAIPlayerData> data = PvPAIPlayerData::FromKey(c.key);
    ASSERT_EQ(c.ids.has_value(), data.has_value());
    // A message is logged exactly when the key is refused. The log is cleared for each row, or one
    // bad key would spoil the good ones after it.
    EXPECT_EQ(!c.ids.has_value(), log.Contains("PvPAIPlayerData"));
    if (data) {
      EXPECT_EQ(c.ids->first, data->serverID);
      EXPECT_EQ(c.ids->second, data->userID);
    }
  }
  InGame* root = MakeRoot();
  for (const char* key : {"1_30", "bad", "2_10"})
    if (auto data = PvPAIPlayerData::FromKey(key)) root->PvPAIDatas.push_back(*data);
  // The user ids keep the order in which the data was added and are not sorted: 30 from "1_30",
  // then 10 from "2_10". The bad key adds nothing.
  EXPECT_EQ((std::vector<int32_t>{30, 10}), root->GetUserIDList());
}

TEST_F(InGameTest, TheDPadCameraAndPauseForwards) {
  InGame* root = MakeRoot();
  auto* dPad = root->gameObject()->AddComponent<testing::RecordingDPad>();
  dPad->control = engine::GameObject::Create("Control");
  root->dPadManager = dPad;
  EXPECT_EQ(dPad->control, root->UIControl());
  EXPECT_EQ(nullptr, root->UIControl_Canvas());
  root->SetUIControl_CanvasOnOff(false);
  root->CheckDPadView();
  root->ResetJoyStick();
  Party(root).spectate = true;  // a spectator holds no joystick
  root->ResetJoyStick();
  // The joystick was reset twice but appears once, since the second call came while spectating.
  EXPECT_EQ((std::vector<std::string>{"SetUIControl_CanvasOnOff(false)", "CheckDPadView", "ResetJoyStick"}),
            dPad->calls);
  EXPECT_TRUE(root->IsSpectateCamera());

  engine::GameObject* cameraObject = engine::GameObject::Create("PlayerCamera");
  root->playerCamera = cameraObject->AddComponent<engine::Camera>();
  auto* follow = cameraObject->AddComponent<engine::Camera2DController>();
  // Switches off only the follow component and leaves the camera object active. The next call is
  // the one that deactivates the whole object.
  root->SetCamera2DControllerEnabled(false);
  EXPECT_FALSE(follow->enabled());
  root->SetPlayerCameraActive(false);
  EXPECT_FALSE(cameraObject->activeSelf());

  log.Clear();
  root->OnPause();
  // Called a second time on purpose: the game must finish once, so the message is counted, not
  // just looked for.
  root->OnPause();
  EXPECT_TRUE(root->GameFinished);
  int finished = 0;
  for (const auto& line : log.Lines()) finished += line.text == "Game Finished by OnPause()";
  EXPECT_EQ(1, finished);

  InGame::IsLogInGame = false;
  InGame::InGameLog("quiet line");
  // The switch is static and outlives the test. It is left on, as the stage-link test reads a line
  // back that was logged through the same path.
  InGame::IsLogInGame = true;
  InGame::InGameLog("loud line");
  EXPECT_FALSE(log.Contains("quiet line"));
  EXPECT_TRUE(log.Contains("loud line"));
  root->TimeCheck("no logger: nothing");
}

TEST_F(InGameTest, TheHubsReturnToTheLobbyReachesTheOwnersThroughTheRoot) {
  InGame* root = MakeRoot(StageType::Normal);
  AIActor* hero = Actor("Hero", Kind::Hero);
  Party(root).hero = hero;
  auto* skills = root->gameObject()->AddComponent<testing::RecordingSkillManager>();
  auto* marks = root->gameObject()->AddComponent<testing::RecordingMarks>();
  auto* effects = root->gameObject()->AddComponent<testing::RecordingEffects>();
  root->skillManager = skills;
  root->actorMarkManager = marks;
  root->gameEffectManager = effects;
  AIActor* monster = Actor("Mob", Kind::Monster);
  // The value is null because only the entry's presence matters: the return to the lobby has to
  // empty the whole cache, change marks included.
  root->interactionCache.StatusInteractionDatas.insert_or_assign("Hero&Mob", nullptr);
  root->AddInteractionUpdate(hero);
  root->AddInteractionUpdate(monster);
  Stage(root).stageLevel = "Chapter1_Stage3";
  // The count is stored under the same level name as the running stage, so it falls to 0 only if
  // the reset takes the name from that record.
  store.SetStageResurrectionCount("Chapter1_Stage3", 2);

  core->InitializeToMainMenu();
  // The order is part of the check: the skill controller is reset and the buffs and effects
  // cleared before the others are despawned.
  EXPECT_EQ(
      (std::vector<std::string>{"Player_SkillControllerInit(true)", "Player_BuffAllExpired",
                                "Player_RemoveAllBuff", "Player_DespawnAllEffects", "DespawnOthers(false)"}),
      Party(root).calls);
  EXPECT_TRUE(root->interactionCache.StatusInteractionDatas.empty());
  EXPECT_TRUE(root->interactionCache.InteractionDataUpdateDic.empty());
  EXPECT_EQ((std::vector<std::string>{"Reset_AppliedPotion"}), skills->calls);
  EXPECT_EQ(1, marks->removed);
  EXPECT_EQ(1, effects->stopped);
  EXPECT_EQ(0, store.GetStageResurrectionCount("Chapter1_Stage3"));
  const auto& calls = static_cast<testing::RecordingInGame*>(root)->calls;
  // Only the two ends are fixed: cool-down timers are paused before anything else, and the floor
  // data goes last. Root calls in between may change.
  EXPECT_EQ("PauseSkillCoolTimer(true, true)", calls.front());
  EXPECT_EQ("StageManager_ClearFloorDatas", calls.back());
}

// A stage load keeps the controlled hero's change mark only (its pairs stay stale until
// recomputed); with no controlled hero the marks are left alone.
TEST_F(InGameTest, AStageLoadKeepsOnlyTheControlledHerosChangeMark) {
  InGame* root = MakeRoot(StageType::Normal);
  AIActor* hero = Actor("Hero", Kind::Hero);
  AIActor* monster = Actor("Mob", Kind::Monster);
  root->AddInteractionUpdate(hero);
  root->AddInteractionUpdate(monster);
  auto& marks = root->interactionCache.InteractionDataUpdateDic;
  // Copied before the clearing, because the marks are a reference to the live table. The hero's
  // entry must survive with this same value, not be replaced by a new mark.
  const uint64_t heroMark = marks.at(StatusInteractionCache::ActorKey(hero));

  root->ClearInteractionUpdate_ExceptCurrentPlayer();
  EXPECT_EQ(2u, marks.size());

  Party(root).hero = hero;
  root->ClearInteractionUpdate_ExceptCurrentPlayer();
  ASSERT_EQ(1u, marks.size());
  EXPECT_EQ(StatusInteractionCache::ActorKey(hero), marks.begin()->first);
  EXPECT_EQ(heroMark, marks.begin()->second);
}

TEST_F(InGameTest, AnNpcMetDuringARaidRecordsTheRaidBossThroughTheStore) {
  HubUserDataGameLinks hubLinks;
  store.SetGameLinks(&hubLinks);
  InGame* root = MakeRoot(StageType::Raid);
  StageDataSet& stage = Stage(root);
  stage.level = 6;
  stage.RaidBossKey = "Boss_5";
  stage.dungeonType = DungeonType::Water;

  // The store gathers the running stage through the hub's links, so one encounter call has to
  // bring the stage type, level and boss key along with it.
  store.SetNPCEncounterData(ZF_TileProperty_Type::Map_Object_NPC_SelectShot, true);
  const StageLoadData load = store.GetStageLoadData();
  EXPECT_EQ(StageType::Raid, load.loadStageType);
  EXPECT_EQ(6, load.loadStageLevel);
  EXPECT_EQ(base::Text("Boss_5"), load.RaidBossKey);
  // The running stage says Water, but the stored type stays Fire: for a raid this field is not
  // taken from the stage.
  EXPECT_EQ(DungeonType::Fire, load.loadDungeonType);  // a raid keeps the last dungeon type
  EXPECT_TRUE(load.npcEncounter.at(ZF_TileProperty_Type::Map_Object_NPC_SelectShot));

  // Without a running stage record only the encounter is kept.
  static_cast<testing::RecordingStageManager&>(*root->stageManager.Get()).stage.reset();
  root->StageType = StageType::Dungeon;
  store.SetNPCEncounterData(ZF_TileProperty_Type::Map_Object_NPC_ClearBoss, false);
  // The root now says Dungeon, yet the saved type is still Raid: with no stage record, the earlier
  // load data must not be overwritten.
  EXPECT_EQ(StageType::Raid, store.GetStageLoadData().loadStageType);
  // Puts the fixture's links back before the local ones go out of scope, so that the store is not
  // left with a dangling pointer.
  store.SetGameLinks(&storeLinks);
}

}  // namespace
}  // namespace halvane
