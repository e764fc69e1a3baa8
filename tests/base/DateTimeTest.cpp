#include <gtest/gtest.h>

#include "base/DateTime.h"

using base::DateTime;
using base::TimeSpan;

TEST(DateTime, CivilRoundTripAroundYearOneAndLeapDays) {
  struct Case {
    int y, m, d;
    int64_t days;
  };
  const Case cases[] = {
      {1, 1, 1, 0},        {1, 1, 2, 1},          {1, 12, 31, 364},       {2, 1, 1, 365},
      {4, 2, 29, 1154},    {1970, 1, 1, 719162},  {2000, 2, 29, 730178},  {2024, 2, 29, 738944},
      {2100, 3, 1, 766703}, {9999, 12, 31, 3652058},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y * 10000 + c.m * 100 + c.d);
    EXPECT_EQ(c.days, base::DaysFromCivil(c.y, c.m, c.d));
    DateTime t(c.y, c.m, c.d);
    EXPECT_EQ(c.y, t.Year());
    EXPECT_EQ(c.m, t.Month());
    EXPECT_EQ(c.d, t.Day());
  }
  EXPECT_EQ(DateTime::UnixEpochTicks, DateTime(1970, 1, 1).Ticks());
  EXPECT_EQ(DateTime::MaxTicks, DateTime(9999, 12, 31).Ticks() + TimeSpan::TicksPerDay - 1);
}

TEST(DateTime, DayOfWeekAndMonthArithmetic) {
  EXPECT_EQ(1, DateTime(1, 1, 1).DayOfWeek());          // a Monday
  EXPECT_EQ(0, DateTime(2026, 12, 27).DayOfWeek());     // a Sunday
  EXPECT_EQ(6, DateTime(2026, 12, 26).DayOfWeek());     // the Saturday before
  DateTime jan31(2024, 1, 31, 10, 0, 0);
  EXPECT_EQ(DateTime(2024, 2, 29, 10, 0, 0), jan31.AddMonths(1));
  EXPECT_EQ(DateTime(2023, 2, 28, 10, 0, 0), DateTime(2024, 2, 29, 10, 0, 0).AddYears(-1));
}
