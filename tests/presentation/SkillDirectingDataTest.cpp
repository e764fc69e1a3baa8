/*
 * Checks on a manual clock that disposing the record's timer freezes the time left, however long
 * the pause lasts.
 */
#include "presentation/SkillDirectingData.h"

#include <gtest/gtest.h>

#include "core/GameUtilsTime.h"
#include "engine/DeviceClock.h"
#include "engine/TestHost.h"

namespace halvane::testing {
namespace {

TEST(SkillDirectingDataTest, APausedCloseUpKeepsTheWholeTimeLeft) {
  engine::TestHost host;
  engine::ManualClock clock;
  engine::ScopedClock scope(clock);
  struct Case {
    double left, resumed;
  } cases[] = {{75, 75}, {0.6, 0.6}, {0.4, 0.4}, {-2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    SkillDirectingData record;
    record.SetTimer(engine::Timer(100, [] {}));
    record.SetEndTime(GameUtils::GetGameTime().AddSeconds(c.left));
    record.Dispose();
    EXPECT_TRUE(record.timer.IsDisposed());
    // leftSec holds whole seconds only, so 0.6 is stored as 0, yet GetRemainTime still returns
    // 0.6. An end time already passed counts as 0, not -2.
    EXPECT_EQ(record.leftSec, static_cast<int64_t>(c.resumed));
    clock.Advance(base::TimeSpan::FromSeconds(30));  // paused for a while
    EXPECT_NEAR(record.GetRemainTime(), c.resumed, 1e-4);
    if (c.resumed > 0) {
      // GetRemainTime has moved the end time past the 30 s pause, so it must be called before this
      // check.
      EXPECT_NEAR((record.endTime - GameUtils::GetGameTime()).TotalSeconds(), c.resumed, 1e-4);
    }
  }
}

}  // namespace
}  // namespace halvane::testing
