// Heroes the room creates and the heroes' remote calls, on a scripted room with the other
// user's data answered by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <map>
#include <set>

#include "battle/heroes/HeroFixture.h"
#include "battle/heroes/OtherPlayerDataLink.h"
#include "battle/heroes/PlayerManager.h"
#include "common/AppSwitch.h"
#include "engine/Log.h"
#include "engine/network/NetworkView.h"
#include "support/ActorStandIns.h"

namespace halvane::testing {
namespace {

using engine::NetValue;

// Stands in for the service that supplies other users' data. It registers itself on construction
// and only stores each request with its callback, so a test can look at a hero between the request
// and the reply, then release the replies with AnswerAll.
struct AnsweringData final : OtherPlayerDataLink {
  struct Ask {
    int32_t user, server;
    Answer then;
  };
  std::vector<Ask> asks;
  AnsweringData() { registered = this; }
  ~AnsweringData() override { registered = nullptr; }
  // Copying is off because registered holds this object's address; a copy's destructor would clear
  // the link while the original was still in use.
  AnsweringData(const AnsweringData&) = delete;
  AnsweringData& operator=(const AnsweringData&) = delete;
  // Overloads without a server record -1, so a test can tell a request that named server 0 from
  // one that named no server.
  void Request_GetOtherPlayerData(int32_t u, Answer t) override { asks.push_back({u, -1, std::move(t)}); }
  void Request_GetOtherPlayerData_Sync(int32_t u, Answer t) override {
    asks.push_back({u, -1, std::move(t)});
  }
  void Request_GetOtherPlayerData_Sync(int32_t u, int32_t s, Answer t) override {
    asks.push_back({u, s, std::move(t)});
  }
  void AnswerAll(const std::string& costume = "Costume_7") {
    for (auto& a : asks) {
      // Each request gets its own record. Heroes keep the record as OtherPlayerData and may end up
      // with a different HeroKey from the one answered, so a shared object would let one hero's
      // costume show up in another's.
      auto data = std::make_shared<OtherPlayerData>();
      data->UniqueID = a.user;
      data->HeroKey = costume;
      data->Nickname = "Fetched";
      a.then(data);
    }
    asks.clear();
  }
};

// The least party stage the heroes need in order to run: most members return neutral values or do
// nothing. Spawn is the exception, since the manager's local spawns need a real object from it.
struct NoPartyStage final : PartyStageLink {
  NoPartyStage() { registered = this; }
  ~NoPartyStage() override { registered = nullptr; }
  NoPartyStage(const NoPartyStage&) = delete;
  NoPartyStage& operator=(const NoPartyStage&) = delete;
  base::Vector3 GetPlayerInitPositon(int32_t) const override { return {}; }
  base::Vector3 PlayerInitPositon() const override { return {}; }
  float GroundY() const override { return 0; }
  void InitAllMonsterCount() override {}
  int32_t PrepareHeroSpawners() override { return 0; }
  void TryClear_Player(Player*) override {}
  // The AI heroes' pools, for the local spawns of another user's hero.
  engine::Transform* Spawn(std::string_view pool) override {
    // The pool name is mapped to an object under InGamePools/. A name with no such object gives
    // null, which is handed on to the caller.
    engine::GameObject* object = engine::Instantiate("InGamePools/" + std::string(pool));
    if (!object) return nullptr;
    auto* hero = object->GetComponent<OtherPlayer>();
    // Only AI heroes get their ModelActor wired here; an object without an OtherPlayer component
    // is returned as it is.
    if (hero)
      hero->ModelActor = object->transform()->Find("Holder")->gameObject()->GetComponent<ModelActorLink>();
    return object->transform();
  }
  bool IsSpawned(const engine::Transform*) const override { return false; }
  void Despawn(engine::Transform*) override {}
  engine::Transform* CurrentMapTransform() override { return nullptr; }
  int32_t NextMapDirection() const override { return 8; }
  float CanvasMatchWidthOrHeight() const override { return 1; }
  // This is the local user's ID that a controlled hero's fifth array element is compared with: 77
  // marks a match in the supporter test and 78 a mismatch.
  int32_t LocalUniqueID() const override { return 77; }
  float CameraShakeDuration() const override { return 1; }
  float CameraShakeForce() const override { return 0.5f; }
};

// Puts the hero fixture into a networked stage with a scripted room and a registered
// PlayerManager. Tests create heroes through Create, as the room would for a given owner, and then
// release the fetched data through data.
class HeroNetwork : public HeroFixture {
 protected:
  HeroNetwork() {
    actorLinks.stage.network = true;
    engine::NetworkRoom::Bind(&room);
    manager = engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
    PlayerManager::registered = manager;
  }
  ~HeroNetwork() override {
    // Both global links are cleared in the destructor body, before the members are destroyed, so
    // nothing can reach the manager or the room through them while the fixture is taken down.
    PlayerManager::registered = nullptr;
    engine::NetworkRoom::Bind(nullptr);
  }
  template <class T = Player>
  T* Create(int32_t owner, std::string_view path, std::vector<NetValue> data) {
    // The creation array is handled inside this call. By the time it returns, the hero has been
    // registered, is waiting for its data, or was refused, which shows as null.
    engine::GameObject* object = room.InstantiateFor(owner, path, {}, {}, std::move(data));
    if (!object) return nullptr;
    T* hero = object->GetComponent<T>();
    // The model link is wired by hand after creation. For another user's hero this still comes
    // before its set-up, which waits for AnswerAll.
    hero->ModelActor = object->transform()->Find("Holder")->gameObject()->GetComponent<ModelActorLink>();
    return hero;
  }
  bool Listed(const Player* hero) const {
    for (const auto& h : manager->players)
      if (h.Get() == hero) return true;
    return false;
  }
  int32_t Id(const AIActor* a) const { return AIActor::PhotonViewIdOf(a); }

  ActorLinksScope actorLinks;
  NoPartyStage partyStage;
  AnsweringData data;
  engine::ScriptedRoom room;
  PlayerManager* manager = nullptr;
};

// The supporter's array holds user, server, team, costume and tuning text. The first half has a
// controlled hero whose fifth element is 77, the local ID, so the supporter is set up with it as
// master; the second half changes only that mark to 78.
TEST_F(HeroNetwork, ASupporterIsSetUpOnlyForTheControlledHeroThatCarriesTheLocalID) {
  const int32_t local = room.localActorNumber();
  Player* mine = Create(local, PlayerTemplate::Path,
                        {NetValue(1), NetValue(0), NetValue(std::string()), NetValue(0), NetValue(77)});
  ASSERT_NE(nullptr, mine);
  EXPECT_EQ(mine, manager->player_.Get());
  EXPECT_TRUE(Listed(mine));

  auto* supporter =
      Create<OtherPlayer>(5, std::string(OtherPlayerTemplate::SupportPath),
                          {NetValue(9), NetValue(3), NetValue(-1), NetValue(std::string("Costume_7")),
                           NetValue(std::string(R"({"KitingChance":0.25})"))});
  ASSERT_NE(nullptr, supporter);
  ASSERT_EQ(1u, data.asks.size());
  EXPECT_EQ(9, data.asks[0].user);
  EXPECT_EQ(3, data.asks[0].server);
  // The reply names an unknown costume on purpose: the Costume_7 found afterwards can then only
  // have come from the creation array.
  data.AnswerAll("NoSuchCostume");
  EXPECT_EQ(mine, supporter->masterPlayer.Get());
  EXPECT_EQ("Costume_7", supporter->OtherPlayerData->HeroKey);  // the array's known costume
  EXPECT_FLOAT_EQ(0.25f, supporter->KitingChance);
  EXPECT_TRUE(Listed(supporter));

  // Another controlled hero's mark: registered, never set up.
  mine->photonView->room()->Destroy(mine->photonView);
  host.Step();
  Player* other = Create(local, PlayerTemplate::Path,
                         {NetValue(1), NetValue(0), NetValue(std::string()), NetValue(0), NetValue(78)});
  ASSERT_NE(nullptr, other);
  auto* stray =
      Create<OtherPlayer>(5, std::string(OtherPlayerTemplate::SupportPath),
                          {NetValue(9), NetValue(3), NetValue(-1), NetValue(std::string("Costume_7"))});
  ASSERT_NE(nullptr, stray);
  // No data was requested for the stray supporter, so its set-up never began, although it is still
  // listed with the manager.
  EXPECT_TRUE(data.asks.empty());
  EXPECT_TRUE(Listed(stray));
  EXPECT_EQ(nullptr, stray->masterPlayer.Get());
}

TEST_F(HeroNetwork, AnotherUsersHeroFromOneElementTakesTeamZeroAndServerZero) {
  Player* hero = Create(5, PlayerTemplate::Path, {NetValue(42)});
  ASSERT_NE(nullptr, hero);
  ASSERT_EQ(1u, data.asks.size());
  EXPECT_EQ(42, data.asks[0].user);
  // Server 0 rather than -1 shows that the request went through the overload with a server, the
  // missing array elements having been filled in with zero.
  EXPECT_EQ(0, data.asks[0].server);
  EXPECT_FALSE(Listed(hero));  // registered only once its data is there
  data.AnswerAll();
  EXPECT_TRUE(Listed(hero));
  EXPECT_EQ(0, hero->teamIndex);
  EXPECT_FALSE(hero->IsPlayer);
  EXPECT_EQ("Costume_7", hero->CostumeKey());
}

TEST_F(HeroNetwork, AnotherUsersHeroIsAnEnemyOnlyAgainstALocalHeroOfAnotherTeam) {
  using GameDefine::AiActorType;
  Player* local = Spawn();
  local->teamIndex = 0;
  stage.controlled = local;
  struct Case {
    int32_t team;
    AiActorType type;
  };
  // The local hero is on team 0, so a remote hero of team 0 stays a plain Hero and one of team 1
  // also gets the Enemy flag.
  for (const Case& c : {Case{0, AiActorType::Hero}, Case{1, AiActorType::Hero | AiActorType::Enemy}}) {
    Player* hero = Create(5, PlayerTemplate::Path, {NetValue(42), NetValue(c.team)});
    ASSERT_NE(nullptr, hero);
    data.AnswerAll();
    EXPECT_EQ(c.type, hero->actorType) << c.team;
    EXPECT_EQ(c.team, hero->teamIndex);
  }
  // Without a controlled hero there is no team to compare with, so even team 3 gives a plain Hero.
  stage.controlled = nullptr;
  Player* alone = Create(5, PlayerTemplate::Path, {NetValue(42), NetValue(3)});
  data.AnswerAll();
  EXPECT_EQ(AiActorType::Hero, alone->actorType);
}

TEST_F(HeroNetwork, AnotherUsersHeroTakesItsSidesBarWithItsNameAndShowsItOnceItHasAppeared) {
  Player* local = Spawn();
  local->teamIndex = 0;
  stage.controlled = local;
  stage.stageType = GameDefine::StageType::Square;
  struct Case {
    int32_t team;
    std::string bar, gauge;
  };
  for (const Case& c :
       {Case{0, "bar HPSlider_AllyHero", "ally"}, Case{1, "bar HPSlider_EnemyHero", "enemy"}}) {
    auto* bar = engine::GameObject::Create("Bar")->AddComponent<RecordingHPSlider>();
    // The bar must be queued before the hero is created and its data answered, because set-up
    // takes it from battle.bars. The log is cleared in each round so that exactly one bar request
    // is counted.
    battle.bars.push_back(bar);
    calls.clear();
    Player* hero = Create(5, PlayerTemplate::Path, {NetValue(42), NetValue(c.team)});
    ASSERT_NE(nullptr, hero);
    data.AnswerAll();
    EXPECT_EQ(1, static_cast<int>(std::count(calls.begin(), calls.end(), c.bar))) << c.team;
    ASSERT_EQ(bar, hero->hpSlider.Get());
    EXPECT_EQ(hero->transform(), bar->transform()->parent());
    EXPECT_EQ("Fetched", bar->nickname);
    EXPECT_EQ(c.gauge, bar->gauge);
    EXPECT_FALSE(bar->followsTarget);
    // The hero's scale is taken out of the bar's.
    EXPECT_NEAR(HPSliderLink::scale_Hero.x / hero->transform()->localScale().x,
                bar->transform()->localScale().x, 1e-5);
    // A 3D hero in a stage that loads a tile map is seen from behind.
    EXPECT_NEAR(-1, hero->rotationPos->forward().z, 1e-3);
    // The bar already belongs to the hero but stays hidden until the appear is over; the 120
    // frames below let it finish.
    EXPECT_FALSE(bar->shown);
    host.StepFrames(120);  // the appear's descent
    EXPECT_TRUE(bar->shown);
  }
}

TEST_F(HeroNetwork, TheEnemyFormsWithAServerTakeOnlyAKnownSkinAndANonEmptyName) {
  // These spawns are made locally through the manager, so the stage is switched out of network
  // mode and the objects come from NoPartyStage::Spawn.
  actorLinks.stage.network = false;
  struct Case {
    std::string skin, nickname, costume, shownName;
    bool withName;
  };
  const std::vector<Case> cases = {
      {"Costume_2_1000", "", "Costume_2_1000", "Fetched", false},
      {"NoSuchCostume", "", "NoSuchCostume", "Fetched", false},  // no fallback in these forms
      {"Costume_2_1000", "Rival", "Costume_2_1000", "Rival", true},
      {"Costume_2_1000", "", "Costume_2_1000", "Fetched", true},
  };
  for (const Case& c : cases) {
    // Emptied in each round because the loop expects exactly one listed hero and reads it from the
    // back of the list.
    manager->players.clear();
    if (c.withName)
      manager->SpawnOtherPlayerEnemy(42, 3, c.nickname, c.skin, std::nullopt);
    else
      manager->SpawnOtherPlayerEnemy(42, 3, c.skin, std::nullopt);
    ASSERT_EQ(1u, data.asks.size());
    EXPECT_EQ(42, data.asks[0].user);
    ASSERT_EQ(1u, manager->players.size());
    auto* hero = dynamic_cast<OtherPlayer*>(manager->players.back().Get());
    ASSERT_NE(nullptr, hero);
    // The fetched key differs from the skin in three cases, which shows that the skin wins there.
    // In the second case both are NoSuchCostume, which shows that an unknown key is left standing
    // instead of being replaced.
    data.AnswerAll("NoSuchCostume");
    EXPECT_EQ(c.costume, hero->OtherPlayerData->HeroKey) << c.skin;
    EXPECT_EQ(c.shownName, hero->OtherPlayerData->Nickname);
    EXPECT_EQ(1, hero->teamIndex);
    // No tuning was passed to either form, so the hero runs on the level 2 values.
    EXPECT_FLOAT_EQ(OtherPlayerAIData(2).KitingChance, hero->KitingChance);
  }
}

// Each case spoils one element of an otherwise valid array. The order is user, server, team,
// costume, tuning text; an AI hero needs the first three, and costume and tuning may be left out
// but not mistyped.
TEST_F(HeroNetwork, ShortOrMistypedCreationArraysRefuseTheHero) {
  AppSwitch::Scoped logOn(true);
  engine::LogCapture log;
  const std::string support(OtherPlayerTemplate::SupportPath), ai(OtherPlayerTemplate::Path);
  const std::vector<std::pair<std::string, std::vector<NetValue>>> cases = {
      {ai, {NetValue(9), NetValue(0)}},                                    // no team
      {ai, {NetValue(9), NetValue(0), NetValue(std::string("-1"))}},       // team as text
      {support, {NetValue(std::string("9")), NetValue(0), NetValue(-1)}},  // user as text
      {ai, {NetValue(9), NetValue(0), NetValue(4), NetValue(5)}},          // costume as a number
      {ai, {NetValue(9), NetValue(0), NetValue(4), NetValue(std::string()), NetValue(1.0f)}},  // tuning
      {std::string(PlayerTemplate::Path), {NetValue(std::string("x"))}},  // another user's hero
  };
  for (const auto& [path, array] : cases) {
    EXPECT_EQ(nullptr, (Create<Player>(5, path, array))) << path << " " << array.size();
  }
  // A refusal leaves nothing behind: no hero is listed and no data is requested, so the array is
  // checked before either step.
  EXPECT_TRUE(manager->players.empty());
  EXPECT_TRUE(data.asks.empty());
  EXPECT_TRUE(log.Contains("refused"));
}

TEST_F(HeroNetwork, RemoteFireResurrectionAndEffectReplays) {
  auto* ai = Create<OtherPlayer>(5, std::string(OtherPlayerTemplate::Path),
                                 {NetValue(9), NetValue(0), NetValue(4), NetValue(std::string("Costume_7"))});
  ASSERT_NE(nullptr, ai);
  data.AnswerAll();
  AIActor* kept = Monster({1, 0, 1});
  // The hero gets a target of its own first, so that the remote shot below, which names none, has
  // something it could wrongly overwrite.
  ai->target = kept;
  // A shot without a target on this copy keeps its own target.
  room.Inject(
      Id(ai), "FireRpc",
      {NetValue(Id(ai)), NetValue(0), NetValue(base::Vector3(1, 0, 0)), NetValue(base::Vector3(0, 0, 2))}, 5);
  host.Step();
  EXPECT_EQ(kept, ai->target);
  // The shot itself goes out without a target, as the caller sent it, even though the hero still
  // holds its own.
  EXPECT_EQ(nullptr, Part<RecordingShotManager>(ai)->fireTarget);
  EXPECT_EQ(1, static_cast<int>(std::count(calls.begin(), calls.end(), "fire")));

  // Resurrections count once per call, and only the owner's.
  room.Inject(Id(ai), "ResurrectionRpc",
              {NetValue(Id(ai)), NetValue(std::string("Skill_R")), NetValue(0.5f), NetValue(1.0f)}, 5);
  // The same call again, now sent by user 6. The hero belongs to user 5, so only the first call
  // may count.
  room.Inject(Id(ai), "ResurrectionRpc",
              {NetValue(Id(ai)), NetValue(std::string("Skill_R")), NetValue(0.5f), NetValue(1.0f)}, 6);
  host.Step();
  EXPECT_EQ(1, ai->resurrectionCount);
}

TEST_F(HeroNetwork, AnAIHeroLeavingTheRoomWaitsAWholeTwoToSixSeconds) {
  auto* ai = Create<OtherPlayer>(room.localActorNumber(), std::string(OtherPlayerTemplate::Path),
                                 {NetValue(9), NetValue(0), NetValue(4), NetValue(std::string("Costume_7"))});
  ASSERT_NE(nullptr, ai);
  data.AnswerAll();
  // The view ID is read while the hero still exists, because the last check looks it up after the
  // hero has gone.
  const int32_t id = Id(ai);
  int started = 0;
  ai->TryDespawnPlayer_Photon([&] { ++started; });
  // The two waits bracket the random delay: 1.95 s is just short of the 2 s minimum, and 1.95 +
  // 4.1 = 6.05 s is just past the 6 s maximum. The result therefore holds for whatever delay is
  // drawn.
  host.RunFor(1.95);
  EXPECT_EQ(0, started);
  host.RunFor(4.1);
  EXPECT_EQ(1, started);
  host.RunFor(3);
  EXPECT_EQ(nullptr, room.Find(id));
}

TEST(PlayerSpawnData, RoundTripsAndRefusesAMistypedArray) {
  PlayerManager::PlayerSpawnData d{GameDefine::PlayerType::AI, {1, 2, 3}, 42, "Nick", "Costume_7", 3, 4};
  EXPECT_EQ(d, PlayerManager::PlayerSpawnData::Deserialize(d.Serialize()));
  auto array = d.Serialize();
  // Element 2 is the user number 42. The same digits as text are refused, so Deserialize checks
  // the type and does not convert.
  array[2] = std::string("42");
  EXPECT_FALSE(PlayerManager::PlayerSpawnData::Deserialize(array).has_value());
  array.pop_back();
  EXPECT_FALSE(PlayerManager::PlayerSpawnData::Deserialize(array).has_value());
}

}  // namespace
}  // namespace halvane::testing
