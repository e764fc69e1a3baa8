#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "battle/actors/AIObjectManager.h"
#include "battle/heroes/HeroFixture.h"
#include "battle/heroes/PlayerManager.h"
#include "battle/skills/SkillVolumeLinks.h"
#include "engine/DeviceClock.h"
#include "engine/camera/Camera.h"
#include "support/ActorAIStandIn.h"
#include "support/ActorStandIns.h"
#include "world/stage/flow/InGame.h"

namespace halvane::testing {
namespace {

using GameDefine::StageType;

// Matches whole entries, not prefixes, so a spawn is counted by its full text such as "spawn
// FX_Buff". The cast keeps comparisons with int literals free of mixed types.
int Count(const HeroCallLog& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// The room: an entry point per team slot, spawner counts, and a pool over the hero templates.
struct RecordingPartyStage final : PartyStageLink {
  // Null until the fixture sets it, and Note drops entries while it is. Party points it at the
  // shared call log.
  HeroCallLog* log = nullptr;
  // Entry points by team slot. The supporters' expected offsets from the leader are read from the
  // same table.
  std::map<int32_t, base::Vector3> entries{
      {0, {0, 0, 0}}, {1, {2, 0, -1}}, {2, {-2, 0, -1}}, {3, {0, 0, -3}}};
  int32_t enemyHeroes = 2;
  // Transforms handed out and not yet returned; IsSpawned and Despawn rely on this set alone.
  std::set<const engine::Transform*> spawned;

  RecordingPartyStage() { registered = this; }
  ~RecordingPartyStage() override { registered = nullptr; }
  // Copying is ruled out because the destructor clears the registered pointer: a destroyed copy
  // would unregister the stage still in use.
  RecordingPartyStage(const RecordingPartyStage&) = delete;
  RecordingPartyStage& operator=(const RecordingPartyStage&) = delete;
  void Note(const std::string& s) const {
    if (log) log->push_back(s);
  }
  // A slot without an entry gives the origin instead of failing.
  base::Vector3 GetPlayerInitPositon(int32_t slot) const override {
    auto it = entries.find(slot);
    return it == entries.end() ? base::Vector3() : it->second;
  }
  base::Vector3 PlayerInitPositon() const override { return {5, 3, 5}; }
  float GroundY() const override { return 0; }
  void InitAllMonsterCount() override { Note("monster counts"); }
  int32_t PrepareHeroSpawners() override {
    Note("count heroes");
    return enemyHeroes;
  }
  void TryClear_Player(Player*) override { Note("try clear"); }
  // Names starting with FX_ get a bare object and a log entry, so effects need no template. Other
  // names are built from the template under InGamePools/ and are not logged; a missing template
  // gives null, and nothing is recorded as spawned.
  engine::Transform* Spawn(std::string_view name) override {
    if (name.rfind("FX_", 0) == 0) {
      Note("spawn " + std::string(name));
      engine::GameObject* effect = engine::GameObject::Create(std::string(name));
      spawned.insert(effect->transform());
      return effect->transform();
    }
    engine::GameObject* object = engine::Instantiate("InGamePools/" + std::string(name));
    if (!object) return nullptr;
    // A hero's model link is wired here from its Holder child, so a hero template must have that
    // child with a ModelActorLink on it.
    if (auto* hero = object->GetComponent<Player>())
      hero->ModelActor = object->transform()->Find("Holder")->gameObject()->GetComponent<ModelActorLink>();
    spawned.insert(object->transform());
    return object->transform();
  }
  bool IsSpawned(const engine::Transform* t) const override { return spawned.contains(t); }
  // Erasing first makes a repeated or foreign despawn a silent no-op, so one log entry means one
  // real return. The object is deactivated, not destroyed, which lets a test still use its hero
  // pointers afterwards.
  void Despawn(engine::Transform* t) override {
    if (!spawned.erase(t)) return;
    Note("despawn " + std::string(t->gameObject()->name()));
    t->gameObject()->SetActive(false);
  }
  engine::Transform* map = engine::GameObject::Create("Map")->transform();
  engine::Transform* CurrentMapTransform() override { return map; }
  int32_t NextMapDirection() const override { return 8; }
  float match = 1;
  float CanvasMatchWidthOrHeight() const override { return match; }
  int32_t LocalUniqueID() const override { return 1; }
  float CameraShakeDuration() const override { return 1; }
  float CameraShakeForce() const override { return 0.5f; }
  // Null unless a test supplies a root, as the vanish test does for effects and the spectator test
  // for cameras.
  engine::Transform* effects = nullptr;
  engine::Transform* cameras = nullptr;
  std::optional<CameraMaximums> maximums;
  engine::Transform* EffectsParent() override { return effects; }
  engine::Transform* CameraParent() override { return cameras; }
  std::optional<CameraMaximums> CameraMaxSizes() const override { return maximums; }
};

// Slot 0 leads the team {3, -1, 7, 5} and -1 marks slot 1 as empty, so a full spawn gives slots 0,
// 2 and 3. The tests lean on that gap: slot 1 must be skipped when spawning and can be filled
// later.
class Party : public HeroFixture {
 protected:
  Party() {
    AddHero(3, "Costume_7", 1000);
    AddHero(7, "Costume_2_1000", 800);
    store.SetCurrentHeroTeam(store.GetSelectedHeroTeam(), {3, -1, 7, 5});
    store.SetCurrentTeamLeader(0);
    // Stage and hero entries go into one list, which is what makes their relative order testable.
    party.log = &calls;
    manager = engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
    PlayerManager::registered = manager;
    // This index is static and outlives a test, so it is set back for each one.
    InGame::PlayerTeamIndex = 0;
  }
  ~Party() override { PlayerManager::registered = nullptr; }
  // Must be called before heroes are spawned, since it changes the template. Each hero then holds
  // its model load open until the test calls Finish on its setter.
  void DeferModels() {
    PlayerTemplate::AddPart(
        [](engine::GameObject& root) { root.GetComponent<RecordingModelSetter>()->deferred = true; });
  }
  // Returns the AI-driven heroes in list order. A leader that is a plain Player is left out, as is
  // an empty reference, because the cast gives null for both.
  std::vector<OtherPlayer*> AIHeroes() const {
    std::vector<OtherPlayer*> list;
    for (const auto& hero : manager->players)
      if (auto* ai = dynamic_cast<OtherPlayer*>(hero.Get())) list.push_back(ai);
    return list;
  }

  RecordingPartyStage party;
  PlayerManager* manager = nullptr;
};

// In a normal stage the leader is a plain Player and the further filled slots become OtherPlayer
// supporters tied to it. Empty slot 1 is skipped, so slots 2 and 3 remain and the list holds three
// heroes. None of them counts as an enemy.
TEST_F(Party, NormalStageSpawnsTheLeaderAndASupporterPerFurtherFilledSlot) {
  manager->SpawnPlayer();
  Player* leader = manager->controlled();
  ASSERT_NE(leader, nullptr);
  EXPECT_EQ(dynamic_cast<OtherPlayer*>(leader), nullptr);
  EXPECT_EQ(leader->HeroDataIndex, 3);
  // Above its entry point, from where it drops in.
  EXPECT_FLOAT_EQ(leader->transform()->position().y, 30);
  std::vector<int32_t> slots;
  for (OtherPlayer* supporter : AIHeroes()) {
    slots.push_back(supporter->actorIndex);
    EXPECT_EQ(supporter->masterPlayer.Get(), leader);
    EXPECT_EQ(supporter->positionFromPlayer, party.entries[supporter->actorIndex]);
  }
  EXPECT_EQ(slots, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(manager->players.size(), 3u);
  EXPECT_EQ(manager->AllEnemyAmount, 0);
}

// Outside normal stages even the leader's slot is filled by an OtherPlayer, and the first ally
// becomes the controlled hero.
TEST_F(Party, OtherStagesSpawnAlliesThatAppearTogetherOnceAllHaveLoaded) {
  stage.stageType = StageType::Dungeon;
  DeferModels();
  int loadComplete = 0;
  manager->PlayerLoadComplete = [&loadComplete] { ++loadComplete; };
  manager->SpawnPlayer();
  const std::vector<OtherPlayer*> allies = AIHeroes();
  ASSERT_EQ(allies.size(), 3u);
  EXPECT_EQ(manager->controlled(), allies[0]);
  EXPECT_EQ(allies[0]->actorIndex, 0);
  EXPECT_EQ(allies[1]->actorIndex, 2);
  EXPECT_EQ(allies[2]->actorIndex, 3);
  EXPECT_EQ(manager->playerCameraTargetParent.Get(), party.map);
  // The count is checked before each Finish, so it must still be 0 after two of the three models
  // have loaded. The third load releases the three appearances together and fires the load
  // callback once.
  for (size_t i = 0; i < allies.size(); ++i) {
    EXPECT_EQ(Count(calls, "appear"), 0) << i;
    Part<RecordingModelSetter>(allies[i])->Finish();
  }
  EXPECT_EQ(Count(calls, "appear"), 3);
  EXPECT_EQ(loadComplete, 1);
}

// The second call has to overwrite the 2 left by the first, not keep it. Monsters are counted on
// both calls, whether or not the stage is saved as cleared.
TEST_F(Party, EnemyHeroesAreCountedUnlessTheStageIsSavedCleared) {
  manager->SpawnFromMap();
  EXPECT_EQ(manager->SpawnEnemyAmount, 2);
  store.SetStageLoadDataCleared(true);
  manager->SpawnFromMap();
  EXPECT_EQ(manager->SpawnEnemyAmount, 0);
  EXPECT_EQ(Count(calls, "monster counts"), 2);
}

TEST_F(Party, CampCellsGiveTheLeadersFormationOffset) {
  EXPECT_EQ(PlayerManager::GetPlayerRelativePos(), base::Vector3());
  UserSecureDataManager::CampCells cells;
  cells.insert_or_assign(0, std::pair{2, 1});
  store.SetHeroCampPosition(store.GetSelectedHeroTeam(), cells);
  const base::Vector3 at = PlayerManager::GetPlayerRelativePos();
  EXPECT_FLOAT_EQ(at.x, 3.9f);
  EXPECT_FLOAT_EQ(at.y, 0);
  EXPECT_FLOAT_EQ(at.z, -1.3f);
  EXPECT_EQ(manager->GetHeroPosFromMaster(InGame::PlayerLeaderIndex), base::Vector3());
}

// The enemy total must follow the list: a second add changes neither. A dead enemy is counted as
// dead while still listed, and its removal is what makes the manager ask the stage for the clear.
TEST_F(Party, AListedHeroIsNotAddedTwiceAndAnEnemyLeavingAsksForTheClear) {
  Player* enemy = Spawn();
  enemy->teamIndex = 3;
  manager->AddPlayerToList(*enemy);
  manager->AddPlayerToList(*enemy);
  EXPECT_EQ(manager->players.size(), 1u);
  EXPECT_EQ(manager->AllEnemyAmount, 1);
  EXPECT_FALSE(manager->CheckAllDead());
  enemy->isAlive = false;
  EXPECT_EQ(manager->DeadEnemyAmount(), 1);
  manager->RemovePlayerFromList(*enemy);
  EXPECT_TRUE(manager->CheckAllDead());
  EXPECT_EQ(Count(calls, "try clear"), 1);
  // Removing a hero that is no longer listed must leave the total at 0, not take it to -1.
  manager->RemovePlayerFromList(*enemy);
  EXPECT_EQ(manager->AllEnemyAmount, 0);
}

TEST_F(Party, DespawnOthersKeepsTheControlledHeroAndItsCamera) {
  manager->SpawnPlayer();
  Player* leader = manager->controlled();
  // The camera is placed on the leader first, so the test can see that it stays there while the
  // supporters go.
  manager->SetPlayerCamera(leader->transform(), 0);
  calls.clear();
  manager->DespawnOthers(false);
  ASSERT_EQ(manager->players.size(), 1u);
  EXPECT_EQ(manager->players[0].Get(), leader);
  EXPECT_EQ(manager->controlled(), leader);
  EXPECT_NE(manager->playerCameraTargetParent.Get(), manager->transform());
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& s) { return s.rfind("despawn ", 0) == 0; }),
            2);
  // Passing true takes the controlled hero as well. The camera target must then move back under
  // the manager, or it would hang under a hero already returned to the pool.
  manager->DespawnOthers(true);
  EXPECT_TRUE(manager->players.empty());
  EXPECT_EQ(manager->controlled(), nullptr);
  EXPECT_EQ(manager->playerCameraTargetParent.Get(), manager->transform());
}

// A hero leaving the stage takes its summon records and its aggro records along, and hands back
// the damage texts and projectiles hanging under it, so the pooled object's next life starts clean.
struct ParkedText final : engine::Component, ActorTextLink {
  void SetText(const std::string&) override {}
};
// Exists only to be found as a projectile under a hero. It reports itself active, so the hero
// leaves while the shot still counts as in flight.
struct ParkedShot final : SkillProjectileLink {
  AIActor* ProjectileOwner() const override { return nullptr; }
  GameDefine::HitType ProjectileHitType() const override { return {}; }
  bool IsProjectileActive() const override { return true; }
  void ThrowComplete() override {}
  engine::Transform* SpawnHitEffect(const std::string&, engine::Collider*) override { return nullptr; }
  void OnChildTriggerEnter(engine::Collider*) override {}
  void OnChildTriggerExit(engine::Collider*) override {}
};

// The text hangs one level down, under the model, and the shot directly under the hero, so a
// cleanup that looked only at direct children would miss the text. The leader and a supporter are
// both checked, as they are different hero types.
TEST_F(Party, ADespawnedHeroLeavesNoSummonsAggroTextsOrProjectiles) {
  auto& templates = engine::TemplateRegistry::Global();
  templates.Register("InGamePools/ParkedText", [](engine::GameObject& o) { o.AddComponent<ParkedText>(); });
  templates.Register("InGamePools/ParkedShot", [](engine::GameObject& o) { o.AddComponent<ParkedShot>(); });
  auto* summons = engine::GameObject::Create("Summons")->AddComponent<AIObjectManager>();
  AIObjectManager::registered = summons;
  RecordingAggro aggro;
  ActorLinks::aggro = &aggro;
  manager->SpawnPlayer();
  Player* leader = manager->controlled();
  ASSERT_FALSE(AIHeroes().empty());
  std::vector<Player*> heroes{leader, AIHeroes().front()};
  std::vector<engine::Transform*> parked;
  for (Player* hero : heroes) {
    for (int i = 0; i < 2; ++i)
      summons->SummonedBySkill[hero][1].emplace_back(
          engine::GameObject::Create("Summon")->AddComponent<AIActor>());
    engine::Transform* model = hero->transform()->Find("Holder");
    // Spawned through the stage, not created directly, so that IsSpawned can later tell whether
    // they were handed back.
    engine::Transform* text = party.Spawn("ParkedText");
    engine::Transform* shot = party.Spawn("ParkedShot");
    ASSERT_TRUE(model && text && shot);
    text->SetParent(model);
    shot->SetParent(hero->transform());
    parked.insert(parked.end(), {text, shot});
  }
  manager->DespawnOthers(true);
  for (Player* hero : heroes) {
    EXPECT_FALSE(summons->SummonedBySkill.contains(hero));
    // Exactly one removal per hero: a missing one would leave stale aggro, and a second would mean
    // the cleanup ran twice.
    EXPECT_EQ(1, std::count(aggro.removed.begin(), aggro.removed.end(), hero));
  }
  for (engine::Transform* item : parked) EXPECT_FALSE(party.IsSpawned(item)) << item->gameObject()->name();
  // The aggro recorder is a local object, so the global link to it must be cleared before it goes
  // out of scope.
  ActorLinks::aggro = nullptr;
  AIObjectManager::registered = nullptr;
  templates.Unregister("InGamePools/ParkedText");
  templates.Unregister("InGamePools/ParkedShot");
}

// Both hooks act on the controlled hero and must do nothing when there is none. The slow-down is
// checked just after it starts and again at 5.1 s, past its five seconds.
TEST_F(Party, TheDebugHooksReloadTheLeadersModelAndSlowItForFiveSeconds) {
  manager->Test_LoadModelString();  // no controlled hero: nothing
  manager->Test_DebuffPlayer();
  manager->SpawnPlayer();
  Player* leader = manager->controlled();
  ASSERT_NE(nullptr, leader);
  calls.clear();
  manager->ModelString = "Costume_2_1000";
  manager->Test_LoadModelString();
  // Guards the range built from the first two entries below. Those entries show the old models
  // destroyed before the new one is requested.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ((HeroCallLog{"destroy models", "load Costume_2_1000"}),
            HeroCallLog(calls.begin(), calls.begin() + 2));
  manager->Test_DebuffPlayer();
  EXPECT_TRUE(leader->CheckHasDebuffStatus("Status_Type_MoveSpeed_Rate"));
  host.RunFor(5.1);
  EXPECT_FALSE(leader->CheckHasDebuffStatus("Status_Type_MoveSpeed_Rate"));
}

// After slot 2 is lost, the reset must fill that slot and leave slot 3 alone: three heroes in the
// list, not four.
TEST_F(Party, ResetRespawnsOnlyTheLostSupporterAndCountsBeforeTheLeaderLoads) {
  manager->SpawnPlayer();
  OtherPlayer* lost = nullptr;
  for (OtherPlayer* supporter : AIHeroes())
    if (supporter->actorIndex == 2) lost = supporter;
  ASSERT_NE(lost, nullptr);
  manager->DespawnPlayer(lost, true);
  calls.clear();
  // The callback writes into the shared log, so its place can be compared with the stage's "count
  // heroes" entry.
  manager->PlayerLoadComplete = [this] { calls.push_back("load complete"); };
  manager->ResetPlayer();
  std::vector<int32_t> slots;
  for (OtherPlayer* supporter : AIHeroes()) slots.push_back(supporter->actorIndex);
  // A respawned supporter need not return to its old place in the list, so the slots are sorted
  // before comparison.
  std::sort(slots.begin(), slots.end());
  EXPECT_EQ(slots, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(manager->players.size(), 3u);
  const auto counted = std::find(calls.begin(), calls.end(), "count heroes");
  const auto loaded = std::find(calls.begin(), calls.end(), "load complete");
  // Both entries must exist before their positions are compared; an end iterator would make the
  // order check meaningless.
  ASSERT_NE(counted, calls.end());
  ASSERT_NE(loaded, calls.end());
  EXPECT_LT(counted, loaded);
}

// The callback is set only after the spawn, so the single call counted here comes from
// ReadyPlayer. It is used up by that call, and readying the room again must not repeat it.
TEST_F(Party, ReadyingARoomOutsideNormalStagesFiresTheLoadCallbackOnce) {
  stage.stageType = StageType::Dungeon;
  manager->SpawnPlayer();
  int loadComplete = 0;
  manager->PlayerLoadComplete = [&loadComplete] { ++loadComplete; };
  manager->ReadyPlayer(false);
  EXPECT_EQ(loadComplete, 1);
  manager->ReadyPlayer(false);
  EXPECT_EQ(loadComplete, 1);
}

// Slot 2 is present, so its update runs inside the call and nothing is queued. Slot 1 is empty, so
// its update waits, and a second request for the slot replaces the first: -1 is never recorded.
// Spawning hero 7 into slot 1 runs the waiting update and removes it.
TEST_F(Party, SupporterUpdatesRunAtOnceOrWhenTheSlotSpawns) {
  manager->SpawnPlayer();
  Player* leader = manager->controlled();
  std::vector<int32_t> updated;
  manager->SetPlayerSupporterUpdate(leader, 2, [&updated](Player* p) { updated.push_back(p->actorIndex); });
  EXPECT_EQ(updated, (std::vector<int32_t>{2}));
  EXPECT_TRUE(manager->supporterUpdateActions.empty());
  manager->SetPlayerSupporterUpdate(leader, 1, [&updated](Player*) { updated.push_back(-1); });
  manager->SetPlayerSupporterUpdate(leader, 1, [&updated](Player* p) { updated.push_back(p->actorIndex); });
  EXPECT_EQ(manager->supporterUpdateActions.size(), 1u);
  manager->SpawnPlayerSupporter(1, 7);
  EXPECT_EQ(updated, (std::vector<int32_t>{2, 1}));
  EXPECT_TRUE(manager->supporterUpdateActions.empty());
}

// ---- appear and vanish ------------------------------------------------------------------------

class HeroWarp : public Party {
 protected:
  HeroWarp() {
    engine::GameObject* camera = engine::GameObject::Create("PlayerCamera");
    camera->AddComponent<engine::Camera>();
    // The controller shares its object with a Camera, which the camera tests fetch through it to
    // read the orthographic size.
    manager->playerCamera = camera->AddComponent<engine::Camera2DController>();
    // The landing test expects a camera shake, so the player's shake option is switched on here.
    store.SetUIOption_CameraShaking(true);
  }
  float Height(const Player* hero) const { return hero->transform()->localPosition().y; }
  // Advances in steps of 0.01 s. The small tolerance keeps rounding in the sum from adding one
  // step too many, so 0.12 s is twelve steps.
  void Step(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.01) host.Step(0.01);
  }
};

// Follows one 0.4 s appearance by its height: still at 30 after 0.12 s, falling by 0.2 s, on the
// ground by 0.45 s. The completion callbacks wait for the shake after the landing, not for the
// landing itself.
TEST_F(HeroWarp, AnAppearingHeroHoldsThenFallsFasterAndFasterThenSmokeAndShake) {
  Player* hero = Spawn();
  hero->IsPlayer = true;
  int done = 0, effectComplete = 0;
  hero->EffectComplete = [&effectComplete] { ++effectComplete; };
  hero->SpawnPlayerEffect(0.4f, [&done] { ++done; });
  EXPECT_EQ(Count(calls, "spawn FX_Hero_Appear_01"), 1);
  EXPECT_TRUE(hero->isEffecting);
  Step(0.12);
  EXPECT_FLOAT_EQ(Height(hero), 30);
  Step(0.08);  // 0.2 s: a little way down
  const float early = 30 - Height(hero);
  Step(0.1);  // 0.3 s
  // The drop between 0.2 s and 0.3 s alone. It must exceed the whole drop up to 0.2 s, which shows
  // the fall speeding up.
  const float later = 30 - Height(hero) - early;
  EXPECT_GT(early, 0);
  EXPECT_GT(later, early);
  EXPECT_EQ(Count(calls, "shake"), 0);
  Step(0.15);  // landed at about 0.4 s
  EXPECT_NEAR(Height(hero), 0, 1e-3);
  EXPECT_EQ(Count(calls, "spawn FX_Appear_Smoke_01"), 1);
  // The stage's one-second landing shake runs first.
  EXPECT_GT(manager->CameraShakeTime, std::numeric_limits<double>::lowest());
  EXPECT_EQ(done, 0);
  Step(1.05);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(effectComplete, 1);
  EXPECT_FALSE(hero->isEffecting);
  // The hero's callback is cleared once it has run, so a later appearance cannot fire it again.
  EXPECT_FALSE(hero->EffectComplete);
}

// The hero stays down for about 0.2 s and then climbs to 60 by 0.7 s. At 0.46 s a steady climb
// gives (0.46 - 0.2) / 0.5 * 60 = 31.2, inside the tolerance around 30. The callback has not run
// at 0.72 s but has by 0.93 s.
TEST_F(HeroWarp, AVanishingHeroRisesSteadilyAndCompletesAFifthOfASecondLater) {
  Player* hero = Spawn();
  // A separate root shows that the effect is left behind on the stage instead of rising with the
  // hero.
  party.effects = engine::GameObject::Create("GameEffects")->transform();
  int done = 0;
  hero->DespawnPlayerEffect(0.7f, [&done] { ++done; });
  EXPECT_EQ(Count(calls, "spawn FX_Hero_Disappear_01"), 1);
  // The effect stays under the stage's effects root where the hero left.
  ASSERT_EQ(1, party.effects->childCount());
  EXPECT_EQ("FX_Hero_Disappear_01", party.effects->GetChild(0)->gameObject()->name());
  Step(0.22);
  EXPECT_NEAR(Height(hero), 0, 1e-3);
  Step(0.24);  // half way through the rise
  EXPECT_NEAR(Height(hero), 30, 2.5f);
  Step(0.26);
  EXPECT_NEAR(Height(hero), 60, 1e-3);
  EXPECT_EQ(done, 0);
  Step(0.21);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(hero->isEffecting);
}

TEST_F(HeroWarp, EnemyAndAlliedAIHeroesUseTheirOwnAppearEffect) {
  OtherPlayer* enemy = SpawnAI();
  // The two heroes are set up alike except for this type, so it alone decides which appear effect
  // is spawned.
  enemy->actorType = static_cast<GameDefine::AiActorType>(66);
  enemy->SpawnPlayerEffect_AI(0.4f, nullptr);
  OtherPlayer* ally = SpawnAI();
  ally->SpawnPlayerEffect_AI(0.4f, nullptr);
  EXPECT_EQ(Count(calls, "spawn FX_EnemyHero_Appear_01"), 1);
  EXPECT_EQ(Count(calls, "spawn FX_Hero_Appear_02"), 1);
  Step(0.45);
  EXPECT_EQ(Count(calls, "spawn FX_Appear_Smoke_01"), 2);
  // The lowest double is the value before any shake, so equality means that neither AI landing
  // shook the camera.
  EXPECT_EQ(manager->CameraShakeTime, std::numeric_limits<double>::lowest());
}

// The landing shockwave hook runs on each appear effect as its hero touches down.
TEST_F(HeroWarp, EveryLandingRunsTheAppearEffectsShockwaveOnce) {
  // Static so that the hook can reach it without a capture. It therefore survives the test and is
  // cleared before use.
  static std::vector<std::string> landed;
  landed.clear();
  HeroEffectHooks::appearLanded = [](engine::Transform& appear) {
    landed.push_back(appear.gameObject()->name());
  };
  Player* hero = Spawn();
  hero->IsPlayer = true;
  hero->SpawnPlayerEffect(0.4f, nullptr);
  OtherPlayer* ally = SpawnAI();
  ally->SpawnPlayerEffect_AI(0.4f, nullptr);
  Step(0.3);
  EXPECT_TRUE(landed.empty());
  Step(0.15);
  // The hook is global and is taken down before the result is checked, so later landings do not
  // reach it.
  HeroEffectHooks::appearLanded = nullptr;
  EXPECT_EQ((std::vector<std::string>{"FX_Hero_Appear_01", "FX_Hero_Appear_02"}), landed);
}

// Registering an effect under its hero is what lets the manager find it by name and return it with
// the hero. The one "despawn" entry shows that it went back to the pool, not merely out of the
// dictionary.
TEST_F(HeroWarp, RegisteredEffectsGoBackWithTheirHero) {
  Player* hero = Spawn();
  EXPECT_FALSE(manager->CheckPlayerEffectSpawned(hero, "FX_Buff"));
  engine::Transform* effect = manager->SpawnPlayerEffect(hero, "FX_Buff");
  ASSERT_NE(effect, nullptr);
  manager->AddtoPlayerEffectDic(hero, effect);
  EXPECT_EQ(manager->PlayerEffectDic.at(hero).size(), 1u);
  EXPECT_TRUE(manager->CheckPlayerEffectSpawned(hero, "FX_Buff"));
  manager->DespawnPlayerEffect(hero);
  EXPECT_FALSE(manager->CheckPlayerEffectSpawned(hero, "FX_Buff"));
  EXPECT_EQ(Count(calls, "despawn FX_Buff"), 1);
}

// ---- the player camera -------------------------------------------------------------------------

using PlayerCameraTest = HeroWarp;

TEST_F(PlayerCameraTest, TheSpectatorCameraTakesEveryIndicatorAway) {
  // This local hides the fixture's own stage for the rest of the test; the indicators belong to
  // the actor scope.
  ActorAIScope stage;
  Player* hero = Spawn();
  stage.AddIndicatorTarget(hero->transform());
  manager->SetCameraMode(PlayerManager::CameraMode::Normal);
  EXPECT_EQ(1u, stage.indicators.size());
  manager->SetCameraMode(PlayerManager::CameraMode::Spectate);
  EXPECT_TRUE(stage.indicators.empty());
}

// The higher the hero stands, the more the camera shows, up to the stage's largest size.
TEST_F(PlayerCameraTest,
       TheHeightScaleGrowsTowardTheStagesLargestSizeAndTheSpectatorHangsUnderTheCameraRoot) {
  // The size grows in proportion to height up to 13, where it reaches 10 * 1.68 = 16.8. At 6.5,
  // half way, it is 10 + 0.5 * 6.8 = 13.4. At 26 it is still 16.8, which shows that the growth is
  // capped.
  manager->SpawnPlayer();
  Player* hero = manager->controlled();
  ASSERT_NE(nullptr, hero);
  store.SetPlayerCameraDistance(10);
  party.maximums = PartyStageLink::CameraMaximums{1.68f, 13};
  auto* camera = manager->playerCamera->GetComponent<engine::Camera>();
  struct Case {
    float heroY, size;
  } cases[] = {{0, 10}, {6.5f, 13.4f}, {26, 16.8f}};
  for (const Case& c : cases) {
    hero->transform()->SetPosition(base::Vector3(0, c.heroY, 0));
    manager->SetHeightCameraScale(10);
    Step(0.05);
    EXPECT_NEAR(c.heroY + manager->CameraY, manager->playerCamera->transform()->position().y, 1e-4)
        << c.heroY;
    EXPECT_NEAR(c.size, camera->orthographicSize, 1e-3) << c.heroY;
  }

  party.cameras = engine::GameObject::Create("Cameras")->transform();
  // The spectator template carries both a camera and its controller, as the normal camera object
  // does.
  engine::TemplateRegistry::Global().Register("InGamePools/SpectateCamera", [](engine::GameObject& o) {
    o.AddComponent<engine::Camera>();
    o.AddComponent<engine::Camera2DController>();
  });
  manager->SetCameraMode(PlayerManager::CameraMode::Spectate);
  ASSERT_NE(nullptr, manager->spectateCamera.Get());
  EXPECT_EQ(party.cameras, manager->spectateCamera->transform()->parent());
  // Going back to normal mode must also drop the spectator reference, so no camera from the
  // earlier mode remains in use.
  manager->SetCameraMode(PlayerManager::CameraMode::Normal);
  EXPECT_EQ(nullptr, manager->spectateCamera.Get());
  engine::TemplateRegistry::Global().Unregister("InGamePools/SpectateCamera");
}

// The same requested value can give different sizes. A raid shows slightly less than asked (13
// gives 12.75), a dungeon exactly what was asked, and a normal stage widens as the canvas match
// falls: 12.3 at match 1 and 15.5 at 0.25.
TEST_F(PlayerCameraTest, DistanceFollowsTheStageTypeAndTheCanvasMatch) {
  struct Case {
    StageType type;
    float match, value, size;
  } cases[] = {{StageType::Raid, 1, 17.5f, 17},
               {StageType::Raid, 1, 13, 12.75f},
               {StageType::Normal, 1, 10, 12.3f},
               {StageType::Normal, 0.25f, 10, 15.5f},
               {StageType::Dungeon, 1, 13, 13}};
  auto* camera = manager->playerCamera->GetComponent<engine::Camera>();
  for (const Case& c : cases) {
    stage.stageType = c.type;
    party.match = c.match;
    manager->SetPlayerCameraDistance(c.value);
    // The size is read only after 0.6 s, so that the change has time to settle.
    Step(0.6);
    EXPECT_NEAR(camera->orthographicSize, c.size, 1e-3) << static_cast<int>(c.type) << " " << c.value;
  }
}

TEST_F(PlayerCameraTest, TwoCriticalHitsASecondApartShakeOnceOnTheMonotonicClock) {
  // The clock is declared before the scope that installs it, so the scope ends first and never
  // refers to a destroyed clock.
  engine::ManualClock clock;
  engine::ScopedClock scope(clock);
  clock.AdvanceSeconds(100);
  manager->ShakePlayerCamera_Critical();
  const double first = manager->CameraShakeTime;
  EXPECT_DOUBLE_EQ(first, 100);
  // The wall clock is set back an hour: the cool-down is not held by it.
  clock.SetUtc(clock.UtcNow() - base::TimeSpan::FromHours(1));
  clock.AdvanceSeconds(1);
  manager->ShakePlayerCamera_Critical();
  EXPECT_DOUBLE_EQ(manager->CameraShakeTime, first);
  // Now 2.5 s after the first shake, at 102.5, the cool-down is over and the shake time moves on.
  // At 101 it had to stay at 100.
  clock.AdvanceSeconds(1.5);
  manager->ShakePlayerCamera_Critical();
  EXPECT_DOUBLE_EQ(manager->CameraShakeTime, 102.5);
}

// Replacing a running follow must not lose its callback, or whoever waits on it would wait for
// good. The second follow starts at 0.3 s and ends by 0.85 s, when the smoothness is back at 0.01.
TEST_F(PlayerCameraTest, ASecondSoftFollowRunsTheFirstCallbackAtOnce) {
  std::vector<int> done;
  manager->SetPlayerCameraSmoothness(0.2f, 0.2f, 1, [&done] { done.push_back(1); });
  EXPECT_FLOAT_EQ(manager->playerCamera->horizontalFollowSmoothness, 0.2f);
  Step(0.3);
  manager->SetPlayerCameraSmoothness(0.3f, 0.3f, 0.5f, [&done] { done.push_back(2); });
  EXPECT_EQ(done, (std::vector<int>{1}));
  Step(0.55);
  EXPECT_EQ(done, (std::vector<int>{1, 2}));
  EXPECT_FLOAT_EQ(manager->playerCamera->horizontalFollowSmoothness, 0.01f);
  // Runs past the time at which the first follow would have ended by itself, to show that its
  // callback does not fire a second time.
  Step(1);
  EXPECT_EQ(done, (std::vector<int>{1, 2}));
}

// The argument is a set of direction bits, and in a normal stage 8 and 16 together cancel to zero.
// In a dungeon the same bits give -0.5 and -4.5, which lie 2 either side of -2.5, so the whole
// offset sits lower there.
TEST_F(PlayerCameraTest, TheFollowOffsetLeadsTowardTheWayOn) {
  stage.stageType = StageType::Normal;
  EXPECT_EQ(manager->SetPlayerCameraOffset(8), base::Vector2(0, 2));
  EXPECT_EQ(manager->SetPlayerCameraOffset(8 | 16), base::Vector2(0, 0));
  stage.stageType = StageType::Dungeon;
  EXPECT_EQ(manager->SetPlayerCameraOffset(8), base::Vector2(0, -0.5f));
  EXPECT_EQ(manager->SetPlayerCameraOffset(16), base::Vector2(0, -4.5f));
}

// ---- party moves -------------------------------------------------------------------------------

TEST_F(Party, ATeleportPlacesThePartyInOneFrameAndFreesItAfterTheCameraCatchesUp) {
  manager->SpawnPlayer();
  Player* leader = manager->controlled();
  const std::vector<OtherPlayer*> supporters = AIHeroes();
  ASSERT_EQ(supporters.size(), 2u);
  std::vector<std::string> order;
  // Starts as true so that the check fails if the callback never runs.
  bool couldMoveAtCallback = true;
  manager->TryTeleportPlayerHeroes({10, 0, 10}, [&] {
    order.push_back("caller");
    couldMoveAtCallback = leader->canMove || supporters[0]->canMove || supporters[1]->canMove;
  });
  // Checked before any step, so the placement has to happen inside the call. A supporter lands at
  // the target plus its own offset: slot 2, at (-2, 0, -1), comes to (8, 0, 9).
  EXPECT_EQ(leader->transform()->position(), base::Vector3(10, 0, 10));
  for (OtherPlayer* s : supporters) {
    EXPECT_EQ(s->transform()->position(), base::Vector3(10, 0, 10) + s->positionFromPlayer);
    EXPECT_FALSE(s->canMove);
  }
  EXPECT_FALSE(leader->canMove);
  EXPECT_EQ(Count(calls, "spawn FX_Stage_Teleport"), 3);
  for (int i = 0; i < 8; ++i) host.Step(0.05);  // 0.4 s
  EXPECT_TRUE(order.empty());
  EXPECT_FALSE(leader->canMove);
  for (int i = 0; i < 3; ++i) host.Step(0.05);  // past 0.5 s
  EXPECT_EQ(order, (std::vector<std::string>{"caller"}));
  // The caller is told while the heroes are still held; they are released only after its callback
  // returns.
  EXPECT_FALSE(couldMoveAtCallback);
  EXPECT_TRUE(leader->canMove);
  for (OtherPlayer* s : supporters) EXPECT_TRUE(s->canMove);
}

// With nobody to move there is no wait, but the callback must still run, or a caller that
// continues from it would be stuck.
TEST_F(Party, ATeleportWithoutAControlledHeroCompletesAtOnce) {
  int done = 0;
  manager->TryTeleportPlayerHeroes({1, 0, 1}, [&done] { ++done; });
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace halvane::testing
