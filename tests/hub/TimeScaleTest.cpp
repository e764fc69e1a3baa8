/*
 * Runs a table of SetTimeScale calls on the core and checks the engine's time scale after each
 * one. A case gives the calling context, the value asked for, the state of the in-game root with
 * its stage, and the scale expected. The hub is made once and shared, while the root and the
 * starting scale are set up afresh for each case, so the cases do not lean on their order.
 */
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "hub/HubFakes.h"

namespace halvane::hubtest {
namespace {

using GameDefine::StageType;
using GameDefine::TimeScaleType;

// Inactive switches off the root's game object, Disabled only its component. With None there is no
// root, so the case's stage goes unused.
enum class Root { None, Active, Inactive, Disabled };

struct TimeScaleCase {
  TimeScaleType type;
  float value;
  Root root;
  StageType stage;
  float expected;
};

// Differs from 0, 0.5, 1 and StageSpeed, so a case that expects Before proves the call left the
// scale alone.
constexpr float Before = 0.7f;      // the scale before each call
constexpr float StageSpeed = 1.5f;  // the running stage's speed

using TimeScaleTest = HubTest;

TEST_F(TimeScaleTest, EachContextSetsTheScaleByItsRules) {
  // A value of 1 can become the stage's speed: type None needs an active root for that, InGame
  // does not. A refused value leaves 0.7 in place, as does a type number of 4 or -1.
  const TimeScaleCase cases[] = {
      {TimeScaleType::None, 1, Root::None, StageType::Normal, 1},
      {TimeScaleType::None, 1, Root::Active, StageType::Normal, StageSpeed},
      {TimeScaleType::None, 1, Root::Inactive, StageType::Normal, 1},
      {TimeScaleType::None, 0, Root::Active, StageType::Normal, 0},
      {TimeScaleType::None, 0, Root::Active, StageType::BattleRoyal, Before},
      {TimeScaleType::None, 0, Root::Disabled, StageType::BattleRoyal, 0},
      {TimeScaleType::None, 0.5f, Root::Active, StageType::Normal, Before},
      {TimeScaleType::OutGame, 1, Root::Active, StageType::Square, 1},
      {TimeScaleType::OutGame, 0, Root::Active, StageType::Square, 0},
      {TimeScaleType::OutGame, 0.5f, Root::None, StageType::Normal, 0.5f},
      {TimeScaleType::InGame, 1, Root::Inactive, StageType::Normal, StageSpeed},
      {TimeScaleType::InGame, 1, Root::None, StageType::Normal, StageSpeed},
      {TimeScaleType::InGame, 0, Root::Active, StageType::Square, Before},
      {TimeScaleType::InGame, 0, Root::None, StageType::Normal, 0},
      {TimeScaleType::InGame, 0.5f, Root::Active, StageType::Normal, Before},
      {TimeScaleType::InGameDirecting, 1, Root::Active, StageType::BattleRoyal, 1},
      {TimeScaleType::InGameDirecting, 0, Root::Active, StageType::Square, Before},
      {TimeScaleType::InGameDirecting, 0, Root::Active, StageType::Dungeon, 0},
      {TimeScaleType::InGameDirecting, 0.5f, Root::Active, StageType::BattleRoyal, 0.5f},
      {static_cast<TimeScaleType>(4), 1, Root::None, StageType::Normal, Before},
      {static_cast<TimeScaleType>(-1), 0, Root::None, StageType::Normal, Before},
  };
  MakeHub();
  InGameLink::TimeScale = StageSpeed;
  for (const TimeScaleCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << ToInt(c.type) << " value " << c.value << " root "
                                      << static_cast<int>(c.root) << " stage " << EnumToString(c.stage));
    InGameFake* root = nullptr;
    if (c.root != Root::None) {
      root = AddRoot<InGameFake>("InGame");
      root->stageType = c.stage;
      if (c.root == Root::Inactive) root->gameObject()->SetActive(false);
      if (c.root == Root::Disabled) root->SetEnabled(false);
    }
    // Set after the root is in place, so nothing its set-up does to the scale can reach the check.
    engine::Time::SetTimeScale(Before);
    core->SetTimeScale(c.type, c.value);
    EXPECT_FLOAT_EQ(c.expected, engine::Time::timeScale());
    // The next case may expect no root, so this one has to be gone before the loop goes on.
    if (root) engine::DestroyImmediate(root->gameObject());
  }
}

}  // namespace
}  // namespace halvane::hubtest
