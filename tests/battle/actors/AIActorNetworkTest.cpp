// The actor's remote calls on a scripted room: who may send what, what every client applies
// on arrival, the placement grid's text and the debug hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorNetworkLinks.h"
#include "battle/stats/SkillRecords.h"
#include "common/AppSwitch.h"
#include "data/balance/SkillSchemas.h"
#include "data/balance/StatusCatalogue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/network/NetworkView.h"
#include "support/ActorStandIns.h"

namespace {

using engine::NetValue;
using halvane::AIActor;
using halvane::PlacementGrid;
using PositionDirection = halvane::Data_PositionDirection;
using halvane::GameDefine::AiActorType;
using halvane::GameDefine::HitType;

// Fills in the key only, which is the one field the recorder below writes down.
halvane::Data_Skill Skill(const std::string& key) {
  halvane::Data_Skill skill;
  skill.key = key;
  return skill;
}

// Counts deaths and marks the actor dead in place of the base class's handling, so a test can tell
// one death from two.
struct NetActor : AIActor {
  int deaths = 0;
  void OnDead(AIActor*) override {
    ++deaths;
    isAlive = false;
  }
};

// Writes each skill call down as text, with the kind, the actor and the key, so a test can compare
// the whole sequence at once. The target and the self-shot's position and direction are kept from
// the latest call only.
struct RecordingSkills : halvane::ActorNetworkSkillLink {
  std::vector<std::string> calls;
  base::Vector3 selfPosition, selfForward;
  AIActor* lastTarget = nullptr;
  void SpawnActionTriggerAttack(AIActor& c, const halvane::Data_Skill& s) override {
    calls.push_back("trigger " + c.name() + " " + s.key);
  }
  void UseSkill_ForceWithoutAnim(AIActor& c, const halvane::Data_Skill& s) override {
    calls.push_back("force " + c.name() + " " + s.key);
  }
  bool FireGrid(AIActor& o, const halvane::Data_Skill& s, const PlacementGrid& g, AIActor* t) override {
    // size() is the number of rows in the grid, not the number of cells.
    calls.push_back("grid " + o.name() + " " + s.key + " " + std::to_string(g.size()));
    lastTarget = t;
    return true;
  }
  void SelfShot(AIActor& o, const base::Vector3& p, const base::Vector3& f, const halvane::Data_Skill& s,
                const PlacementGrid&, AIActor* t) override {
    calls.push_back("self " + o.name() + " " + s.key);
    selfPosition = p;
    selfForward = f;
    lastTarget = t;
  }
};

// Both actors belong to the local client, so what they send comes back to the same objects on a
// later step. The room is bound before any view is added, and the destructor takes back both
// global pointers before the members they refer to are destroyed.
class ActorNetwork : public ::testing::Test {
 protected:
  ActorNetwork() {
    catalogue.AddGameStats();
    engine::NetworkRoom::Bind(&room);
    links.stage.network = true;
    target = Make("Target", 500, room.localActorNumber());
    attacker = Make("Attacker", 200, room.localActorNumber());
    halvane::ActorNetworkLinks::skills = &skills;
  }
  ~ActorNetwork() override {
    halvane::ActorNetworkLinks::skills = nullptr;
    engine::NetworkRoom::Bind(nullptr);
  }
  // An owner number other than the local one makes an actor that belongs to a remote client. Each
  // actor registers its own calls, which is how a call injected on its view id reaches it.
  NetActor* Make(const char* name, float hp, int32_t owner) {
    auto* a = engine::GameObject::Create(name)->AddComponent<NetActor>();
    a->maxHp = a->hp = hp;
    a->photonView = room.AddView(a->gameObject(), owner);
    a->RegisterNetworkCalls();
    return a;
  }
  int32_t Id(const AIActor* a) const { return AIActor::PhotonViewIdOf(a); }
  // Counts over the whole test so far, not since the last check. Calls put in with Inject do not
  // count as sent.
  size_t SentNamed(const std::string& name) const {
    size_t n = 0;
    for (const auto& c : room.sent()) n += c.name == name;
    return n;
  }
  void AddHeroSkill(const std::string& key) {
    auto row = std::make_shared<halvane::MSP_Hero_Skill>();
    row->Key = key;
    catalogue.Rows().Rows<halvane::MSP_Hero_Skill>()[key] = row;
  }
  void AddMonsterSkill(const std::string& key) {
    auto row = std::make_shared<halvane::MSP_Monster_Skill>();
    row->Key = key;
    catalogue.Rows().Rows<halvane::MSP_Monster_Skill>()[key] = row;
  }

  engine::TestHost host;
  halvane::testing::StatusCatalogue catalogue;
  halvane::testing::ActorLinksScope links;
  engine::ScriptedRoom room;
  RecordingSkills skills;
  NetActor* target = nullptr;
  NetActor* attacker = nullptr;
};

// A hit is sent first and applied only when it arrives on the next step. The damage is settled
// before sending: the invincible target sends 0 in place of 50, and the hit still shows its text
// and is recorded for aggro. When health reaches 0 the owner sends one death, and sendingDeadState
// holds back any further one until that has arrived.
TEST_F(ActorNetwork, HitsTravelAsCallsAndTheOwnerSendsOneDeath) {
  target->isInvincible = true;
  target->ReduceHP(HitType::Range, attacker, 50);
  ASSERT_EQ(1u, room.sent().size());
  const auto& hit = room.sent()[0];
  EXPECT_EQ("BeHitRpc", hit.name);
  EXPECT_EQ(Id(target), std::get<int32_t>(hit.args[0]));
  EXPECT_EQ(0.0f, std::get<float>(hit.args[2]));
  EXPECT_EQ(Id(attacker), std::get<int32_t>(hit.args[3]));
  EXPECT_FLOAT_EQ(500, target->hp);  // nothing applied before the call returns
  host.Step();
  EXPECT_EQ("0", links.presentation.hitTexts.back().second->text);
  ASSERT_EQ(1u, links.aggro.records.size());

  // An attacker no client knows changes nothing.
  room.Inject(Id(target), "BeHitRpc",
              {NetValue(Id(target)), NetValue(int32_t{2}), NetValue(30.0f), NetValue(9999)},
              room.localActorNumber());
  host.Step();
  EXPECT_FLOAT_EQ(500, target->hp);
  EXPECT_EQ(1u, links.aggro.records.size());

  target->isInvincible = false;
  // 600 damage against 500 health leaves 0, not -100.
  target->ReduceHP(HitType::Range, attacker, 600);
  host.Step();
  EXPECT_FLOAT_EQ(0, target->hp);
  // The step that applied the hit also sent the death, but the death itself arrives only on a
  // later step.
  EXPECT_TRUE(target->sendingDeadState);
  EXPECT_EQ(1u, SentNamed("DeadRpc"));
  target->ReduceHP(HitType::Range, attacker, 10);  // before the death returns
  // The hit on the dying target is still sent. It is the third after the 50 and the 600, and the
  // injected one does not count.
  EXPECT_EQ(3u, SentNamed("BeHitRpc"));
  // Lets both the pending death and the late hit arrive, and shows that the late hit at zero
  // health brings no second death.
  host.StepFrames(2);
  EXPECT_EQ(1u, SentNamed("DeadRpc"));
  EXPECT_EQ(1, target->deaths);
  EXPECT_FALSE(target->sendingDeadState);
}

// The actor belongs to client 5, so client 7 is a stranger to it. Each row has one thing wrong and
// is stepped on its own, so a failure names its row. Health starts at 100 of 300, which leaves
// room for a wrongly accepted heal to show as well as a wrongly accepted hit.
TEST_F(ActorNetwork, CallsOnlyTheOwnerDecidesAreDroppedFromOthersAndBadHitsAreDropped) {
  NetActor* other = Make("Other", 300, 5);  // owned by client 5
  const int32_t id = Id(other), foe = Id(attacker);
  other->hp = 100;
  halvane::AppSwitch::Scoped logOn(true);
  engine::LogCapture log;
  struct Case {
    const char* what;
    std::string name;
    std::vector<NetValue> args;
    int32_t sender;
  };
  const std::vector<Case> dropped = {
      {"death from a non-owner", "DeadRpc", {NetValue(id), NetValue(foe)}, 7},
      {"heal from a non-owner", "BeHealedRpc", {NetValue(id), NetValue(50.0f)}, 7},
      {"death naming another view", "DeadRpc", {NetValue(foe), NetValue(foe)}, 5},
      {"miss from a non-owner",
       "BeHitRpc",
       {NetValue(id), NetValue(int32_t{0}), NetValue(0.0f), NetValue(foe)},
       7},
      {"negative damage",
       "BeHitRpc",
       {NetValue(id), NetValue(int32_t{2}), NetValue(-5.0f), NetValue(foe)},
       7},
      {"damage not finite",
       "BeHitRpc",
       {NetValue(id), NetValue(int32_t{2}), NetValue(std::numeric_limits<float>::quiet_NaN()), NetValue(foe)},
       7},
      {"no such hit type",
       "BeHitRpc",
       {NetValue(id), NetValue(int32_t{9}), NetValue(5.0f), NetValue(foe)},
       7},
      {"hit naming another view",
       "BeHitRpc",
       {NetValue(foe), NetValue(int32_t{2}), NetValue(5.0f), NetValue(foe)},
       7},
  };
  for (const auto& c : dropped) {
    room.Inject(id, c.name, c.args, c.sender);
    host.Step();
    EXPECT_FLOAT_EQ(100, other->hp) << c.what;
    EXPECT_EQ(0, other->deaths) << c.what;
  }
  // A dropped hit must not leave an aggro record either.
  EXPECT_TRUE(links.aggro.records.empty());
  EXPECT_TRUE(log.Contains("not by its owner"));

  // A hit resolved on any client applies; the owner's heal and death apply.
  room.Inject(id, "BeHitRpc", {NetValue(id), NetValue(int32_t{2}), NetValue(30.0f), NetValue(foe)}, 7);
  room.Inject(id, "BeHealedRpc", {NetValue(id), NetValue(10.0f)}, 5);
  room.Inject(id, "DeadRpc", {NetValue(id), NetValue(foe)}, 5);
  host.Step();
  // 100 - 30 + 10 = 80. The hit from client 7 counts, because an ordinary hit may come from any
  // client.
  EXPECT_FLOAT_EQ(80, other->hp);
  // The death is applied with 80 health left: receivers take the owner's word and do not check the
  // health themselves.
  EXPECT_EQ(1, other->deaths);
}

// The call carries the source, the target and a skill key, and the skill's row leads to the
// effect. What matters is who owns the source: client 5 may put the effect on a target that the
// local client owns.
TEST_F(ActorNetwork, AStatusEffectCallAppliesOnlyFromItsSourcesOwnerAndReachesMonsters) {
  auto effect = std::make_shared<halvane::MSP_StatusEffect>();
  effect->Key = "Slow";
  effect->Group = 3;
  effect->Level = 1;
  // A chance of 1 leaves nothing to luck, so an empty buff list can only mean that the call was
  // dropped.
  effect->ApplyChance = 1;
  effect->Duration = 5;
  catalogue.Rows().Rows<halvane::MSP_StatusEffect>()["Slow"] = effect;
  auto skill = std::make_shared<halvane::MSP_Hero_Skill>();
  skill->Key = "Hero_Slow";
  skill->StatusEffect_ID = "Slow";
  catalogue.Rows().Rows<halvane::MSP_Hero_Skill>()["Hero_Slow"] = skill;
  // Differs from the other actors only in the kind it reports, to show that the effect is not
  // limited to heroes.
  struct NetMonster : NetActor {
    halvane::AIActorKind AgentKind() const override { return halvane::AIActorKind::Monster; }
  };
  auto* monster = engine::GameObject::Create("Monster")->AddComponent<NetMonster>();
  monster->photonView = room.AddView(monster->gameObject(), room.localActorNumber());
  monster->RegisterNetworkCalls();
  NetActor* source = Make("Source", 300, 5);  // owned by client 5
  const NetValue key{std::string("Hero_Slow")};
  halvane::AppSwitch::Scoped logOn(true);
  engine::LogCapture log;

  // A stranger speaking for the source, and the owner naming another view, are both dropped.
  room.Inject(Id(source), "UseAppendBuffRpc", {NetValue(Id(source)), NetValue(Id(target)), key}, 7);
  room.Inject(Id(source), "UseAppendBuffRpc", {NetValue(Id(attacker)), NetValue(Id(target)), key}, 5);
  host.Step();
  EXPECT_TRUE(target->currentBuffList.empty());
  EXPECT_TRUE(log.Contains("UseAppendBuffRpc dropped"));

  room.Inject(Id(source), "UseAppendBuffRpc", {NetValue(Id(source)), NetValue(Id(target)), key}, 5);
  room.Inject(Id(source), "UseAppendBuffRpc", {NetValue(Id(source)), NetValue(Id(monster)), key}, 5);
  host.Step();
  ASSERT_EQ(1u, target->currentBuffList.size());
  // Running buffs are keyed by the effect's Group, 3 here, and not by its key or level.
  EXPECT_EQ(source, target->currentBuffList.at(3).durationItem->caster.Get());
  EXPECT_EQ(1u, monster->currentBuffList.size());
}

// A hero is recognised even with a further flag set, but a monster only when its type is exactly
// Monster. The skill must also come from the matching table, so a hero with a monster's key does
// nothing.
TEST_F(ActorNetwork, SkillCallsServeHeroesByFlagAndMonstersByExactType) {
  AddHeroSkill("Hero_Strike");
  AddMonsterSkill("Mon_Bite");
  target->actorType = AiActorType::Hero | AiActorType::Enemy;
  attacker->actorType = AiActorType::Monster | AiActorType::Enemy;
  NetActor* monster = Make("Monster", 100, room.localActorNumber());
  monster->actorType = AiActorType::Monster;

  target->SendUseSkillForceRpc("Hero_Strike");
  attacker->SendUseSkillForceRpc("Mon_Bite");  // a monster with a further flag: nothing
  monster->SendUseSkillForceRpc("Mon_Bite");
  monster->SendUseSkillRpc(nullptr, Skill("Mon_Bite"), 3);
  target->SendUseSkillRpc(nullptr, Skill("Mon_Bite"), 1);  // a hero with a monster skill
  host.Step();
  EXPECT_EQ((std::vector<std::string>{"force Target Hero_Strike", "force Monster Mon_Bite",
                                      "trigger Monster Mon_Bite"}),
            skills.calls);
  // The calls that had no effect were sent as well, so index 3 is the monster's SendUseSkillRpc,
  // the fourth call. The decision is made on arrival, not on sending. A missing target travels as
  // -1.
  EXPECT_EQ(-1, std::get<int32_t>(room.sent()[3].args[1]));  // no target

  // The self-shooter fires from the sender facing world forward, whatever its rotation.
  skills.calls.clear();
  // A yaw of 90 degrees would make the sender's own forward +x, so the (0, 0, 1) expected below
  // cannot come from its rotation.
  target->transform()->SetPositionAndRotation({2, 0, 3}, base::Quaternion::Euler(0, 90, 0));
  // Two rows holding one and two cells. The recorder's "2" is therefore the row count, since there
  // are three cells.
  PlacementGrid grid{{PositionDirection{}}, {PositionDirection{}, PositionDirection{}}};
  target->target = attacker;
  target->SendUseLaunchSkillRpc(nullptr, Skill("Hero_Strike"), grid, true);
  target->SendUseLaunchSkillRpc(nullptr, Skill("Hero_Strike"), grid, false);
  host.Step();
  EXPECT_EQ((std::vector<std::string>{"self Target Hero_Strike", "grid Target Hero_Strike 2"}), skills.calls);
  EXPECT_EQ(base::Vector3(2, 0, 3), skills.selfPosition);
  EXPECT_EQ(base::Vector3(0, 0, 1), skills.selfForward);
  EXPECT_EQ(attacker, skills.lastTarget);  // the grid falls back to the sender's target

  // A grid text that does not read drops the call.
  skills.calls.clear();
  room.Inject(Id(target), "UseLaunchSkillRpc",
              {NetValue(Id(target)), NetValue(0), NetValue(std::string("Hero_Strike")),
               NetValue(std::string("[[[[[1]]]]]")), NetValue(false)},
              room.localActorNumber());
  host.Step();
  EXPECT_TRUE(skills.calls.empty());
}

// Writing and reading back must keep the grid's exact shape, including the empty row in the
// middle, along with negative and fractional values. Bad text gives no grid at all, never a partly
// filled one.
TEST_F(ActorNetwork, PlacementGridTextRoundTripsAndBadTextReadsAsNone) {
  PositionDirection p;
  p.shotPosition = {1, 2, 3};
  p.shotRotation = {0.5f, 0, -0.25f};
  p.bulletPosition = {4, 5, 6};
  p.bulletDirection = {0, 0, 1};
  p.targetPos = {-1, 0, 7.5f};
  const PlacementGrid grid{{p, p}, {}, {p}};
  EXPECT_EQ(grid, halvane::ReadPlacementGrid(halvane::WritePlacementGrid(grid)));

  // One character over the text limit, so it is too long whatever it holds.
  const std::string big(halvane::kMaxGridText + 1, ' ');
  std::string many = "[[";
  // The <= makes one cell more than the limit. The cells themselves are well formed, so only their
  // number can be wrong.
  for (size_t i = 0; i <= halvane::kMaxGridCells; ++i)
    many += std::string(i ? "," : "") + R"({"shotPosition":[0,0,0],"shotRotation":[0,0,0],)" +
            R"("bulletPosition":[0,0,0],"bulletDirection":[0,0,1],"targetPos":[0,0,0]})";
  many += "]]";
  // Covers text that is not JSON, wrong nesting, missing fields and vectors of the wrong length.
  // 1e39 is a valid JSON number but too large for a float, whose limit is about 3.4e38.
  for (const std::string& bad :
       {std::string("not json"), std::string("{}"), std::string("[[1]]"),
        std::string(R"([[{"shotPosition":[0,0]}]])"), std::string("[[[[[[[]]]]]]]"), big, many,
        std::string(R"([[{"shotPosition":[0,0,1e39],"shotRotation":[0,0,0],"bulletPosition":[0,0,0],)"
                    R"("bulletDirection":[0,0,1],"targetPos":[0,0,0]}]])"),
        std::string(R"([[{"shotPosition":[0,0,0],"shotRotation":[0,0,0,1],"bulletPosition":[0,0,0],)"
                    R"("bulletDirection":[0,0,1],"targetPos":[0,0,0]}]])")})
    EXPECT_FALSE(halvane::ReadPlacementGrid(bad).has_value()) << bad.substr(0, 40);
}

// Letters, digits, underscores and hyphens pass. An empty name, a slash, a space or a dot is
// refused, so a name from another client cannot turn into a path.
TEST_F(ActorNetwork, EffectsFromTheWireSpawnOnlyPlainPoolNames) {
  for (const char* key : {"FX_Hit_01", "Charge-2"}) EXPECT_TRUE(halvane::IsPlainEffectKey(key)) << key;
  for (const char* key : {"", "../Secret", "Effects/FX", "FX Hit", "a.b"})
    EXPECT_FALSE(halvane::IsPlainEffectKey(key)) << key;
}

// An actor type that does not replace the creation hook is refused: its view is gone from the room
// once the hook has run, and the log says so.
TEST_F(ActorNetwork, TheBaseCreationHookRefusesTheObjectInANetworkStage) {
  halvane::AppSwitch::Scoped logOn(true);
  engine::LogCapture log;
  engine::GameObject* made = room.InstantiateFor(5, "", {}, {}, {});
  ASSERT_NE(nullptr, made);  // a plain object has no actor to refuse it
  struct Refusing : NetActor {};
  engine::GameObject* object = engine::GameObject::Create("Plain");
  object->AddComponent<Refusing>();
  auto* view = room.AddView(object, 5);
  const int32_t id = view->viewID();
  // The hook is called by hand, since this object was put together directly and not created
  // through the room.
  object->GetComponent<Refusing>()->OnPhotonInstantiate({5});
  EXPECT_EQ(nullptr, room.Find(id));
  EXPECT_TRUE(log.Contains("network object refused"));
}

// A stat that was never set is left out, so an untouched status gives an empty text. Each line
// holds the name and the value with four decimals, 0.5 as 0.5000.
TEST_F(ActorNetwork, StatusDumpWritesEachStatWithFourDecimals) {
  halvane::MSP_Status status;
  EXPECT_EQ("", AIActor::GetAllStatusString(status));
  status.SetStatus_Type_MoveSpeed_Rate(0.5f);
  EXPECT_EQ("Status_Type_MoveSpeed_Rate, 0.5000\n", AIActor::GetAllStatusString(status));

  // The debug death acts only while the log switch is on.
  halvane::AppSwitch::Scoped logOff(false);
  target->Test_Dead();
  EXPECT_EQ(0, target->deaths);
  halvane::AppSwitch::SetIsLog(true);
  target->Test_Dead();
  EXPECT_EQ(1, target->deaths);
}

}  // namespace
