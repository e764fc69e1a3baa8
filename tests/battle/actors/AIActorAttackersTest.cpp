// The mixed-type hit and the attacker questions answered from the aggro records.
#include <gtest/gtest.h>

#include <vector>

#include "battle/actors/AIActor.h"
#include "data/balance/StatusCatalogue.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "support/ActorStandIns.h"

using halvane::ActorAggroLink;
using halvane::AIActor;
using halvane::GameDefine::HitType;
using halvane::testing::ActorLinksScope;

namespace {

// Adds nothing to the base; a separate type is enough to test the lookup by kind.
struct Raider : AIActor {};

// Each test gets a fresh victim at the origin, so another actor's x is also its signed distance
// from the victim.
class Attackers : public ::testing::Test {
 protected:
  Attackers() {
    catalogue.AddGameStats();
    victim = Make<AIActor>("Victim", 0);
    victim->sight = 25;  // held squared: 5 units
  }
  template <class T>
  T* Make(const char* name, float x) {
    auto* a = engine::GameObject::Create(name)->AddComponent<T>();
    a->transform()->SetPosition(base::Vector3(x, 0, 0));
    return a;
  }
  // Appends, so the order of calls is the order of the records, which settles ties in distance.
  void Record(AIActor* attacker) { links.aggro.victimRecords.push_back({attacker, 10}); }

  // Members are built before the constructor body runs, so the host and the links stand before the
  // first actor is made.
  engine::TestHost host;
  halvane::testing::StatusCatalogue catalogue;
  ActorLinksScope links;
  AIActor* victim = nullptr;
};

TEST_F(Attackers, MixedHitsRollThroughTheMixedForm) {
  AIActor* from = Make<AIActor>("From", 1);
  halvane::HitTypeWeights weights;
  weights[HitType::Melee] = 0.5f;
  weights[HitType::Magic] = 0.5f;
  // The scripted roll decides the outcome: 30 damage brings hp from 100 to 70. The hit text is
  // filed as Range, although Melee was asked for and Magic was rolled.
  links.stage.roll = {HitType::Magic, 30};
  victim->BeHit_Mixed(HitType::Melee, weights, 0, nullptr, from);
  EXPECT_FLOAT_EQ(victim->hp, 70);
  ASSERT_EQ(links.presentation.hitTexts.size(), 1u);
  EXPECT_EQ(links.presentation.hitTexts[0].first, HitType::Range);
  // A victim that is no longer alive ignores the hit, so hp stays at 70.
  victim->isAlive = false;
  victim->BeHit_Mixed(HitType::Melee, weights, 0, nullptr, from);
  EXPECT_FLOAT_EQ(victim->hp, 70);
}

TEST_F(Attackers, OnlyActiveAttackersCount) {
  EXPECT_FALSE(victim->HadAttacker());
  EXPECT_EQ(victim->GetFirstAttacker(), nullptr);
  AIActor* downed = Make<AIActor>("Downed", 1);
  // The downed attacker is put in the list and in the first-attacker slot, so the negative answers
  // come from its state and not from empty records.
  downed->isAlive = false;
  Record(downed);
  links.aggro.firstAttacker = ActorAggroLink::Record{downed, 10};
  EXPECT_FALSE(victim->HadAttacker());
  EXPECT_EQ(victim->GetFirstAttacker(), nullptr);
  AIActor* live = Make<AIActor>("Live", 2);
  Record(live);
  links.aggro.firstAttacker = ActorAggroLink::Record{live, 10};
  EXPECT_TRUE(victim->HadAttacker());
  EXPECT_EQ(victim->GetFirstAttacker(), live);
}

TEST_F(Attackers, NearestWithinSightAsTheAskedKind) {
  AIActor* plain = Make<AIActor>("Plain", 1);
  Raider* farRaider = Make<Raider>("FarRaider", 4);
  Raider* nearRaider = Make<Raider>("NearRaider", 3);
  Raider* tie = Make<Raider>("Tie", -3);
  Raider* outOfSight = Make<Raider>("OutOfSight", 6);
  Raider* gone = Make<Raider>("Gone", 0.5f);
  // Both raiders at distance 3 are listed with nearRaider before tie. Gone, at 0.5, would win if
  // destroyed attackers were not skipped; the step lets the destroy take effect first.
  for (AIActor* a : std::vector<AIActor*>{gone, outOfSight, farRaider, nearRaider, tie}) Record(a);
  engine::Destroy(gone->gameObject());
  host.Step();
  // The nearest raider in sight; the earlier of two at the same distance.
  EXPECT_EQ(victim->GetNearestAttacker<Raider>(), nearRaider);
  EXPECT_EQ(victim->GetNearestAttacker<Raider>(100), nearRaider);
  // The argument is a squared distance like sight: 4 reaches 2 units, short of the nearest raider
  // at 3 (9 squared).
  EXPECT_EQ(victim->GetNearestAttacker<Raider>(4), nullptr);
  // The nearest attacker that is not of the kind gives none.
  Record(plain);
  // The nearest attacker is picked first and its kind checked afterwards, so plain at 1 hides the
  // raiders behind it.
  EXPECT_EQ(victim->GetNearestAttacker<Raider>(), nullptr);
  EXPECT_EQ(victim->GetNearestAttacker<AIActor>(), plain);
  // Hidden and inactive attackers are passed over.
  plain->gameObject()->SetActive(false);
  // With those two out, tie at distance 3 beats farRaider at 4.
  nearRaider->isActive = false;
  EXPECT_EQ(victim->GetNearestAttacker<Raider>(), tie);
}

}  // namespace

namespace {

TEST_F(Attackers, CriticalHitsOfThePlayersHeroesShakeTheCamera) {
  struct Case {
    bool player, supporter;
    HitType rolled;
    int shakes;
  };
  // A shake needs both a critical roll and an attacker that is the player or a supporter.
  for (const Case& c : std::vector<Case>{{true, false, HitType::Critical, 1},
                                         {false, true, HitType::Critical, 1},
                                         {false, false, HitType::Critical, 0},
                                         {true, false, HitType::Range, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.player << c.supporter << static_cast<int>(c.rolled));
    // The rows share one fixture, so the counter restarts each time. The victim is shared too:
    // four hits of 5 leave it well alive.
    links.stage.criticalShakes = 0;
    AIActor* from = Make<AIActor>("From", 1);
    from->IsPlayer = c.player;
    from->IsPlayerSupporter = c.supporter;
    links.stage.roll = {c.rolled, 5};
    victim->BeHit(c.rolled, 0, nullptr, from, 1);
    EXPECT_EQ(links.stage.criticalShakes, c.shakes);
  }
}

}  // namespace
