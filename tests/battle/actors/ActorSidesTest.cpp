// Friend or foe by actor kind, as exact-value lists and flag tests.
#include "battle/actors/ActorSides.h"

#include <gtest/gtest.h>

#include <vector>

using halvane::ActorSides;
using Kind = halvane::GameDefine::AiActorType;

namespace {

// The tables use raw numbers because many kinds are sums of flags, such as 66 = 64 + 2.
Kind K(int v) { return static_cast<Kind>(v); }

// Order is kept, so the list tests also pin the order of the kinds, and a failure prints numbers.
std::vector<int> Ints(const std::vector<Kind>& kinds) {
  std::vector<int> out;
  for (Kind k : kinds) out.push_back(static_cast<int>(k));
  return out;
}

// Sides are not mirror images. Kind 8 lists 34 as an enemy, yet 34 lists only 1; kind 66 has 8 in
// both lists. Kind 96 takes its allies from the player's side but its enemies from the same list
// as 66. Kinds 1 and 16 get just {1} for both.
TEST(ActorSides, ListsByKind) {
  struct Case {
    int kind;
    std::vector<int> allies, enemies;
  };
  for (const Case& c : std::vector<Case>{{2, {2, 4, 34, 36}, {8, 66, 68}},
                                         {4, {2, 4, 34, 36}, {8, 66, 68}},
                                         {34, {2, 4, 34, 36}, {1}},
                                         {8, {8, 66, 68}, {2, 4, 34, 36}},
                                         {66, {64, 66, 68, 8}, {2, 4, 8, 34, 36}},
                                         {96, {2, 4, 34, 36}, {2, 4, 8, 34, 36}},
                                         {1, {1}, {1}},
                                         {16, {1}, {1}}}) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(Ints(ActorSides::GetAlliesActorTypeList(K(c.kind))), c.allies);
    EXPECT_EQ(Ints(ActorSides::GetEnemiesActorTypeList(K(c.kind))), c.enemies);
  }
}

// Ally and enemy are separate answers: 66 towards 8 is both, and 34 towards 8 is neither, so one
// cannot be derived by negating the other.
TEST(ActorSides, MembershipAndFlagTests) {
  struct Case {
    int from, to;
    bool ally, enemy;
  };
  for (const Case& c : std::vector<Case>{{66, 8, true, true},
                                         {34, 8, false, false},
                                         {2, 66, false, true},
                                         {8, 2, false, true},
                                         {4, 2, true, false},
                                         {2, 34, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.from << " " << c.to);
    EXPECT_EQ(ActorSides::CheckAlliesActorType(K(c.from), K(c.to)), c.ally);
    EXPECT_EQ(ActorSides::CheckEnemiesActorType(K(c.from), K(c.to)), c.enemy);
  }
  struct Combined {
    int kind, combined;
    bool unmonster;
  };
  // The combined value is a sum of flags: 39 = 32 + 4 + 2 + 1 and 70 = 64 + 4 + 2. The input's own
  // flags need not survive: 102 loses its 32, and 2 alone gives 1. Kind 16 is not a monster kind,
  // yet the last test is false for it too.
  for (const Combined& c : std::vector<Combined>{{38, 39, true}, {102, 70, true}, {72, 8, false}, {8, 8, false}, {66, 70, true},
                                                 {2, 1, true}, {16, 1, false}}) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(static_cast<int>(ActorSides::GetAlliesActorType(K(c.kind))), c.combined);
    EXPECT_EQ(ActorSides::CheckUnmonsterActorType(K(c.kind)), c.unmonster);
  }
}

}  // namespace
