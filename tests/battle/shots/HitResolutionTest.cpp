// One client resolves each hit of a room. Two scripted clients take turns on one world: every
// client meets the same hit volume and the same projectile, and the hit, its damage and its status
// effect must come out once, from the client owning the attacker (the master for monsters).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/shots/ShotFixture.h"
#include "battle/skills/SkillParticle.h"
#include "battle/stats/SkillRecords.h"
#include "data/balance/SkillSchemas.h"
#include "engine/network/NetworkView.h"
#include "support/ActorRosterStandIn.h"
#include "support/ActorStandIns.h"

namespace halvane::testing {
namespace {

using GameDefine::HitType;

// A combatant taking hits through the real damage road; pushes are only counted.
class Fighter : public AIActor {
 public:
  AIActorKind kind = AIActorKind::None;
  int pushes = 0;
  AIActorKind AgentKind() const override { return kind; }
  void BeAppliedPhysicsForce(const SkillForcePowers&, const base::Vector3&) override { ++pushes; }
};

constexpr int32_t kOwnerClient = 1, kOtherClient = 2;

class HitResolution : public ShotFixture {
 protected:
  HitResolution() {
    engine::NetworkRoom::Bind(&room);
    links.stage.network = true;
    links.stage.roll = {HitType::Range, 40};
    roster.stageType = stage.type = GameDefine::StageType::BattleRoyal;
    hero = Make("Hero", AIActorKind::Player, kOwnerClient);
    monster = Make("Monster", AIActorKind::Monster, kOwnerClient);
    monster->actorType = GameDefine::AiActorType::Monster;
    Effect("Burn", 4);
    Effect("Chill", 5);
    skill = Skill("Hero_Skill_Burn", "Burn");
  }
  ~HitResolution() override { engine::NetworkRoom::Bind(nullptr); }

  Fighter* Make(const char* name, AIActorKind kind, int32_t owner) {
    auto* a = engine::GameObject::Create(name)->AddComponent<Fighter>();
    a->kind = kind;
    a->maxHp = a->hp = 500;
    a->IsInitialized = a->isAlive = a->isActive = true;
    a->photonView = room.AddView(a->gameObject(), owner);
    a->RegisterNetworkCalls();
    return a;
  }
  void Effect(const std::string& key, int32_t group) {
    auto row = std::make_shared<MSP_StatusEffect>();
    row->Key = key;
    row->Group = group;
    row->Level = 1;
    row->ApplyChance = 1;
    row->Duration = 30;
    catalogue.Rows().Rows<MSP_StatusEffect>()[key] = row;
  }
  std::shared_ptr<Data_Skill> Skill(const std::string& key, const std::string& effect) {
    auto row = std::make_shared<MSP_Hero_Skill>();
    row->Key = key;
    row->StatusEffect_ID = effect;
    catalogue.Rows().Rows<MSP_Hero_Skill>()[key] = row;
    auto s = std::make_shared<Data_Skill>();
    s->key = key;
    s->statusEffect_ID = effect;
    s->skillProperty = GameDefine::SkillProperty::Attack;
    s->pvp_damage_correction = 1;
    return s;
  }
  std::function<void()> VolumeHit(AIActor* from, AIActor* to, std::shared_ptr<Data_Skill> s) {
    auto* volume = engine::GameObject::Create("Volume")->AddComponent<SkillParticle>();
    volume->owner = from;
    volume->DataSkill = s;
    return [volume, to] { volume->Hit(to); };
  }
  std::function<void()> ProjectileHit(AIActor* from, AIActor* to, std::shared_ptr<Data_Skill> s) {
    RecordingProjectile* p = Recording();
    p->Init(from, s, type, flight, bullet);
    return [p, to] { p->Hit(to); };
  }
  // Each client meets the hit in turn; then the room delivers what was sent.
  void OnEveryClient(const std::function<void()>& hit) {
    for (int32_t client : {kOwnerClient, kOtherClient}) {
      room.SetLocalActorNumber(client);
      links.stage.masterClient = client == kOwnerClient;
      hit();
    }
    room.SetLocalActorNumber(kOwnerClient);
    host.Step();
  }
  size_t Sent(const std::string& name) const {
    size_t n = 0;
    for (const auto& c : room.sent()) n += c.name == name;
    return n;
  }
  int32_t Stack(const AIActor* a, int32_t group) const {
    const auto it = a->currentBuffList.find(group);
    return it == a->currentBuffList.end() ? 0 : it->second.currentStack;
  }

  engine::ScriptedRoom room;
  ActorLinksScope links;
  RosterScope roster;
  Fighter* hero = nullptr;
  Fighter* monster = nullptr;
  std::shared_ptr<Data_Skill> skill;
};

TEST_F(HitResolution, AVolumeHitAndAProjectileHitComeOutOnceWithOneStatusStack) {
  struct Case {
    const char* what;
    bool projectile;
    const char* effect;
    int32_t group;
  };
  const Case cases[] = {{"volume", false, "Burn", 4}, {"projectile", true, "Chill", 5}};
  float hp = monster->hp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t hits = Sent("BeHitRpc"), statuses = Sent("UseAppendBuffRpc");
    auto s = Skill(std::string("Hero_Skill_") + c.effect, c.effect);
    OnEveryClient(c.projectile ? ProjectileHit(hero, monster, s) : VolumeHit(hero, monster, s));
    EXPECT_EQ(1u, Sent("BeHitRpc") - hits);
    EXPECT_EQ(1u, Sent("UseAppendBuffRpc") - statuses);
    hp -= 40;
    EXPECT_FLOAT_EQ(hp, monster->hp);
    EXPECT_EQ(1, Stack(monster, c.group));
    EXPECT_EQ(2, monster->pushes);  // every client shows the push of its own copy
    monster->pushes = 0;
  }
}

TEST_F(HitResolution, AMonstersHitIsTheMasterClientsAndOfflineEveryHitIsResolvedHere) {
  // A monster attacker has no view of its own: the master client resolves its hits.
  Fighter* wolf = Make("Wolf", AIActorKind::Monster, kOwnerClient);
  wolf->photonView = nullptr;
  OnEveryClient(VolumeHit(wolf, hero, skill));
  EXPECT_EQ(1u, Sent("BeHitRpc"));
  // So is a hit whose attacker is gone.
  for (bool master : {true, false}) {
    links.stage.masterClient = master;
    EXPECT_EQ(master, AIActor::ResolvesHitsOf(nullptr));
  }

  // Outside a room nothing is sent: the client that meets the hit applies it, owner or not.
  links.stage.network = false;
  roster.stageType = stage.type = GameDefine::StageType::Normal;
  room.SetLocalActorNumber(kOtherClient);
  links.stage.masterClient = false;
  const size_t sent = room.sent().size();
  VolumeHit(hero, monster, skill)();
  ProjectileHit(hero, monster, skill)();
  EXPECT_EQ(sent, room.sent().size());
  EXPECT_FLOAT_EQ(500 - 80, monster->hp);
  EXPECT_EQ(2, Stack(monster, 4));  // the same effect twice: one record, two stacks
}

}  // namespace
}  // namespace halvane::testing
