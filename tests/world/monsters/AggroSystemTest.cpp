// The aggro records: one per ordered pair, summed damage, the first attacker by the monotonic
// clock, removal on despawn, and the actors' view of the store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorLinks.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "world/monsters/AggroSystem.h"

using halvane::AggroData;
using halvane::AggroSystem;
using halvane::AIActor;

namespace {

// The records sit in a store reached by static calls, so they would outlive a test; the fixture
// clears them before and after. The tests name the four actors by index: 0 Hero, 1 Monster, 2
// Other, 3 Third.
class Aggro : public ::testing::Test {
 protected:
  Aggro() {
    AggroSystem::ClearAggroData();
    for (const char* name : {"Hero", "Monster", "Other", "Third"})
      actors.push_back(engine::GameObject::Create(name)->AddComponent<AIActor>());
    host.Step();
  }
  ~Aggro() override { AggroSystem::ClearAggroData(); }
  AIActor* A(int i) const { return actors[static_cast<size_t>(i)]; }
  // Moves the device clocks on, wall and monotonic.
  void Later(double seconds) { host.clock().AdvanceSeconds(seconds); }

  // As a member, the host exists before the constructor body creates objects in it, and it still
  // runs when the destructor body clears the store.
  engine::TestHost host;
  std::vector<AIActor*> actors;
};

TEST_F(Aggro, RecordsFollowTheirPairs) {
  enum Kind { Add, Remove, Inactive };
  struct Step {
    Kind kind;
    int attacker, victim;
    float damage;
  };
  // The steps run in order, then the store is asked about the victim. The last field is read for
  // the pair 0 on 1, whichever victim the case names.
  struct Case {
    std::string name;
    std::vector<Step> steps;
    int victim;
    int firstAttacker;  // -1: none
    std::vector<int> victimAttackers;
    float heroOnMonster;
  };
  // In the first case 10 + 0 + 5 gives one record of 15. Where attacker 1 goes inactive, its
  // record stays in the list {1, 2, 3} and only the choice of the first attacker moves on to 2. In
  // the despawn case removing actor 1 drops 0 on 1 and also 1 on 0, so 2 on 0 is left and the
  // hero's damage reads 0.
  const Case cases[] = {
      {"hits and a miss sum into one record",
       {{Add, 0, 1, 10}, {Add, 0, 1, 0}, {Add, 0, 1, 5}},
       1,
       0,
       {0},
       15},
      {"a pair is ordered", {{Add, 0, 1, 4}, {Add, 1, 0, 7}}, 0, 1, {1}, 4},
      {"same time: the later record wins", {{Add, 1, 0, 1}, {Add, 2, 0, 1}}, 0, 2, {1, 2}, 0},
      {"a gone first attacker gives way to the next",
       {{Add, 1, 0, 1}, {Add, 2, 0, 1}, {Add, 3, 0, 1}, {Inactive, 1, 0, 0}},
       0,
       2,
       {1, 2, 3},
       0},
      {"no valid record: the victim's first record", {{Add, 1, 0, 1}, {Inactive, 1, 0, 0}}, 0, 1, {1}, 0},
      {"a despawn drops both sides",
       {{Add, 0, 1, 3}, {Add, 1, 0, 2}, {Add, 2, 0, 1}, {Remove, 1, 0, 0}},
       0,
       2,
       {2},
       0},
      {"no attacker records nothing", {{Add, -1, 1, 9}}, 1, -1, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the actors and the store. Without both resets, records and inactive flags of
    // one case would change the first attacker of the next.
    AggroSystem::ClearAggroData();
    for (AIActor* a : actors) a->isActive = true;
    for (const Step& s : c.steps) {
      switch (s.kind) {
        case Add:
          // Distinct times, except where the case wants a tie.
          if (c.name.find("same time") == std::string::npos) Later(1);
          // An attacker of -1 stands for null and must not reach A(), whose cast to size_t would
          // turn it into a huge index.
          AggroSystem::AddAggroData(s.attacker < 0 ? nullptr : A(s.attacker), A(s.victim), s.damage);
          break;
        case Remove:
          AggroSystem::RemoveAggroData(A(s.attacker));
          break;
        case Inactive:
          // This changes the flag alone; the record is left in the store, unlike with Remove.
          A(s.attacker)->isActive = false;
          break;
      }
    }
    const auto first = AggroSystem::GetAggroDataFirstAttacker(A(c.victim));
    if (c.firstAttacker < 0) {
      EXPECT_FALSE(first.has_value());
    } else {
      // The assertion leaves the whole test when it fails, so the empty optional is not read
      // below.
      ASSERT_TRUE(first.has_value());
      EXPECT_EQ(first->attacker.Get(), A(c.firstAttacker));
    }
    std::vector<AIActor*> attackers, expected;
    for (const AggroData& d : AggroSystem::GetAggroDataVictim(A(c.victim)))
      attackers.push_back(d.attacker.Get());
    for (int i : c.victimAttackers) expected.push_back(A(i));
    // The vectors are compared element by element, so the order in which the records were added is
    // checked too.
    EXPECT_EQ(attackers, expected);
    EXPECT_FLOAT_EQ(AggroSystem::GetDamageFromAggroData(A(0), A(1)), c.heroOnMonster);
  }
}

TEST_F(Aggro, TheFirstHitTimeStaysAndANewStageStartsEmpty) {
  AggroSystem::AddAggroData(A(0), A(1), 10);
  // The time is taken out as a plain number, so the second hit cannot change what the test
  // compares with.
  const double first = AggroSystem::GetAggroData(A(0), A(1))->firstTime;
  Later(5);
  AggroSystem::AddAggroData(A(0), A(1), 5);
  EXPECT_EQ(AggroSystem::GetAggroData(A(0), A(1))->firstTime, first);
  EXPECT_EQ(AggroSystem::AggroDatas().size(), 1u);
  EXPECT_TRUE(AggroSystem::CheckAggroData(A(0), A(1)));
  // The same two actors the other way round are another pair, and nothing was recorded for it.
  EXPECT_FALSE(AggroSystem::CheckAggroData(A(1), A(0)));
  EXPECT_EQ(AggroSystem::GetAggroDataAttacker(A(0)).size(), 1u);
  AggroSystem::ClearAggroData();
  EXPECT_TRUE(AggroSystem::AggroDatas().empty());
}

// Attacker 1 hits two seconds before attacker 2. The clock is set back between the records and the
// lookup, and the order must still hold.
TEST_F(Aggro, TheFirstAttackerHoldsWhenTheDeviceClockMovesBack) {
  AggroSystem::AddAggroData(A(1), A(0), 1);
  Later(2);
  AggroSystem::AddAggroData(A(2), A(0), 1);
  // The player sets the phone's clock back an hour: the wall clock goes back, the monotonic
  // clock does not.
  host.clock().SetUtc(host.clock().UtcNow() - base::TimeSpan::FromHours(1));
  Later(1);
  const auto first = AggroSystem::GetAggroDataFirstAttacker(A(0));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->attacker.Get(), A(1));
}

// The actors reach the store through a static link, which is set for this test and taken away at
// its end.
TEST_F(Aggro, ADestroyedActorReadsAsGoneAndTheActorsSeeTheStore) {
  halvane::ActorLinks::aggro = &AggroSystem::Link();
  // The actors record their hits through their link.
  A(0)->AddAttacker(A(1), 6);
  Later(1);
  A(0)->AddAttacker(A(2), 2);
  EXPECT_EQ(A(0)->GetFirstAttacker(), A(1));
  EXPECT_TRUE(A(0)->HadAttacker());
  engine::Destroy(A(1)->gameObject());
  // The frame lets the destruction take effect before the actor is asked again.
  host.Step();
  EXPECT_EQ(A(0)->GetFirstAttacker(), A(2));
  const auto records = halvane::ActorLinks::aggro->GetAggroDataVictim(A(0));
  ASSERT_EQ(records.size(), 2u);
  // The destroyed attacker's record is still counted, but its reference reads null, so the first
  // attacker becomes actor 2, whose damage of 2 is untouched.
  EXPECT_EQ(records[0].attacker.Get(), nullptr);
  EXPECT_FLOAT_EQ(records[1].totalDamage, 2);
  halvane::ActorLinks::aggro = nullptr;
}

}  // namespace
