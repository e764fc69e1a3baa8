#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>

#include "base/DateTime.h"

using base::DateTime;
using base::TimeSpan;

TEST(DateTime, CivilRoundTripAroundYearOneAndLeapDays) {
  struct Case {
    int y, m, d;
    int64_t days;
  };
  const Case cases[] = {
      {1, 1, 1, 0},          {1, 1, 2, 1},
      {1, 12, 31, 364},      {2, 1, 1, 365},
      {4, 2, 29, 1154},      {1970, 1, 1, 719162},
      {2000, 2, 29, 730178}, {2024, 2, 29, 738944},
      {2100, 3, 1, 766703},  {9999, 12, 31, 3652058},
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
  EXPECT_EQ(1, DateTime(1, 1, 1).DayOfWeek());       // a Monday
  EXPECT_EQ(0, DateTime(2026, 12, 27).DayOfWeek());  // a Sunday
  EXPECT_EQ(6, DateTime(2026, 12, 26).DayOfWeek());  // the Saturday before
  DateTime jan31(2024, 1, 31, 10, 0, 0);
  EXPECT_EQ(DateTime(2024, 2, 29, 10, 0, 0), jan31.AddMonths(1));
  EXPECT_EQ(DateTime(2023, 2, 28, 10, 0, 0), DateTime(2024, 2, 29, 10, 0, 0).AddYears(-1));
}

TEST(DateTime, ArithmeticStaysInTheCalendar) {
  const DateTime now(2026, 4, 1, 12, 0, 0, 0, base::DateTimeKind::Utc);
  const DateTime min = DateTime::MinValue(), max = DateTime::MaxValue();
  const double inf = INFINITY;
  struct Case {
    const char* name;
    DateTime got;
    DateTime want;
  };
  const Case cases[] = {
      {"AddSeconds(inf)", now.AddSeconds(inf), max},
      {"AddSeconds(-inf)", now.AddSeconds(-inf), min},
      {"AddSeconds(NaN)", now.AddSeconds(NAN), now},
      {"AddDays(1e20)", now.AddDays(1e20), max},
      {"AddDays(-1e20)", now.AddDays(-1e20), min},
      {"AddMinutes(2^31) stays inside", now.AddMinutes(2147483648.0),
       now + TimeSpan(2147483648LL * TimeSpan::TicksPerMinute)},
      {"AddHours(1e15)", now.AddHours(1e15), max},
      {"AddDays(4e6), beyond 9999 but in the tick range", now.AddDays(4e6), max},
      {"AddDays(-1e6)", now.AddDays(-1e6), min},
      {"AddTicks(int64 max)", now.AddTicks(INT64_MAX), max},
      {"AddTicks(int64 min)", now.AddTicks(INT64_MIN), min},
      {"max + 1 tick", max.AddTicks(1), max},
      {"min - 1 tick", min - TimeSpan(1), min},
      {"minus the smallest span", now - TimeSpan(INT64_MIN), min},
      {"minus the largest span", now - TimeSpan(INT64_MAX), min},
      {"AddMonths(int max)", now.AddMonths(2147483647), max},
      {"AddMonths(int min)", now.AddMonths(-2147483647 - 1), min},
      {"AddYears(8000)", now.AddYears(8000), max},
      {"AddYears(int max)", now.AddYears(2147483647), max},
      {"AddYears(-2026)", now.AddYears(-2026), min},
      {"AddYears(-2025) is year 1", now.AddYears(-2025), DateTime(1, 4, 1, 12, 0, 0)},
      {"AddMonths into December 9999", DateTime(9999, 11, 30).AddMonths(1), DateTime(9999, 12, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.want.Ticks(), c.got.Ticks());
    EXPECT_GE(c.got.Ticks(), DateTime::MinTicks);
    EXPECT_LE(c.got.Ticks(), DateTime::MaxTicks);
  }
  EXPECT_EQ(base::DateTimeKind::Utc, now.AddDays(1e20).Kind());  // the kind is kept
}

using base::DateTimeKind;

namespace {
constexpr int64_t kTick = 1;
const TimeSpan kSeoul = TimeSpan::FromHours(9);
}  // namespace

TEST(DateTime, UnixTimeAtAndBeforeTheEpoch) {
  struct Case {
    DateTime moment;
    int64_t seconds, milliseconds;
  };
  const Case cases[] = {
      {DateTime(1970, 1, 1), 0, 0},
      {DateTime(1970, 1, 1, 0, 0, 1, 1), 1, 1001},
      {DateTime(1969, 12, 31, 23, 59, 59), -1, -1000},
      // Half a second before the epoch floors to second -1, not 0.
      {DateTime(1969, 12, 31, 23, 59, 59, 500), -1, -500},
      {DateTime(DateTime::UnixEpochTicks - kTick), -1, -1},
      {DateTime(1, 1, 1), -62135596800, -62135596800000},
      {DateTime(2024, 2, 29, 12, 0, 0), 1709208000, 1709208000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moment.ToRoundTripString());
    EXPECT_EQ(c.seconds, c.moment.ToUnixTimeSeconds());
    EXPECT_EQ(c.milliseconds, c.moment.ToUnixTimeMilliseconds());
    const DateTime fromMs = DateTime::FromUnixTimeMilliseconds(c.milliseconds);
    EXPECT_EQ(DateTimeKind::Utc, fromMs.Kind());
    EXPECT_EQ(c.moment.Ticks() - c.moment.Ticks() % TimeSpan::TicksPerMillisecond, fromMs.Ticks());
  }
  EXPECT_EQ(DateTime::UnixEpochTicks, DateTime::FromUnixTimeSeconds(0).Ticks());
  EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59), DateTime::FromUnixTimeSeconds(-1));
  // Counts beyond the calendar clamp instead of wrapping.
  EXPECT_EQ(DateTime::MinValue(), DateTime::FromUnixTimeSeconds(INT64_MIN));
  EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59), DateTime::FromUnixTimeSeconds(INT64_MAX));
  EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999), DateTime::FromUnixTimeMilliseconds(INT64_MAX));
}

TEST(DateTime, ZoneConversionsByKind) {
  const DateTime wall(2024, 3, 1, 8, 0, 0);
  const DateTime shifted(2024, 2, 29, 23, 0, 0);  // wall - 9 h
  const DateTime later(2024, 3, 1, 17, 0, 0);     // wall + 9 h
  struct Case {
    DateTimeKind kind;
    DateTime toUtc, toUtcKeeping, toLocal;
  };
  const Case cases[] = {
      {DateTimeKind::Local, shifted, shifted, wall},
      {DateTimeKind::Utc, wall, wall, later},
      {DateTimeKind::Unspecified, shifted, wall, later},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const DateTime t = wall.WithKind(c.kind);
    EXPECT_EQ(c.toUtc, t.ToUniversalTime(kSeoul));
    EXPECT_EQ(DateTimeKind::Utc, t.ToUniversalTime(kSeoul).Kind());
    EXPECT_EQ(c.toUtcKeeping, t.ToUniversalTimeKeepingUnspecified(kSeoul));
    EXPECT_EQ(DateTimeKind::Utc, t.ToUniversalTimeKeepingUnspecified(kSeoul).Kind());
    EXPECT_EQ(c.toLocal, t.ToLocalTime(kSeoul));
    EXPECT_EQ(DateTimeKind::Local, t.ToLocalTime(kSeoul).Kind());
  }
  // Conversions at the ends of the calendar clamp.
  EXPECT_EQ(0, DateTime(0, DateTimeKind::Local).ToUniversalTime(kSeoul).Ticks());
  EXPECT_EQ(DateTime::MaxTicks, DateTime(DateTime::MaxTicks, DateTimeKind::Utc).ToLocalTime(kSeoul).Ticks());
}

TEST(DateTime, DayWeekAndMonthFloors) {
  struct Case {
    DateTime moment, day, week, month;
  };
  const Case cases[] = {
      // A Sunday is its own week start.
      {DateTime(2026, 12, 27, 15, 30, 0), DateTime(2026, 12, 27), DateTime(2026, 12, 27),
       DateTime(2026, 12, 1)},
      // The last tick of the Saturday before belongs to the previous week.
      {DateTime(2026, 12, 27).AddTicks(-kTick), DateTime(2026, 12, 26), DateTime(2026, 12, 20),
       DateTime(2026, 12, 1)},
      // The last tick of a leap February, and the first of March.
      {DateTime(2024, 3, 1).AddTicks(-kTick), DateTime(2024, 2, 29), DateTime(2024, 2, 25),
       DateTime(2024, 2, 1)},
      {DateTime(2024, 3, 1), DateTime(2024, 3, 1), DateTime(2024, 2, 25), DateTime(2024, 3, 1)},
      // The week of 0001-01-01 (a Monday) starts where the calendar does.
      {DateTime(1, 1, 3, 5, 0, 0), DateTime(1, 1, 3), DateTime(1, 1, 1), DateTime(1, 1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moment.ToRoundTripString());
    EXPECT_EQ(c.day, c.moment.FloorToDay());
    EXPECT_EQ(c.week, c.moment.FloorToWeek());
    EXPECT_EQ(c.month, c.moment.FloorToMonth());
  }
  EXPECT_EQ(DateTimeKind::Utc, DateTime(2024, 2, 29, 1, 0, 0, 0, DateTimeKind::Utc).FloorToMonth().Kind());
}

TEST(DateTime, RoundTripTextOfEveryKind) {
  const DateTime wall = DateTime(2024, 2, 29, 13, 5, 9).AddTicks(1234567);
  struct Case {
    DateTimeKind kind;
    const char* text;
  };
  const Case cases[] = {
      {DateTimeKind::Utc, "2024-02-29T13:05:09.1234567Z"},
      {DateTimeKind::Local, "2024-02-29T13:05:09.1234567+09:00"},
      {DateTimeKind::Unspecified, "2024-02-29T13:05:09.1234567"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const DateTime t = wall.WithKind(c.kind);
    EXPECT_EQ(c.text, t.ToRoundTripString(kSeoul));
    const auto back = DateTime::ParseIso8601(c.text, kSeoul);
    ASSERT_TRUE(back);
    EXPECT_EQ(t, *back);
    EXPECT_EQ(c.kind, back->Kind());
  }
  EXPECT_EQ("0001-01-01T00:00:00.0000000-03:30",
            DateTime(0, DateTimeKind::Local).ToRoundTripString(-TimeSpan::FromMinutes(210)));
}

TEST(DateTime, ParsesShorterIsoFormsAndRejectsBadOnes) {
  struct Case {
    const char* text;
    std::optional<DateTime> expected;
  };
  const auto utc = [](DateTime t) { return t.WithKind(DateTimeKind::Utc); };
  const auto local = [](DateTime t) { return t.WithKind(DateTimeKind::Local); };
  const Case cases[] = {
      {"2024-02-29T13:05:09", DateTime(2024, 2, 29, 13, 5, 9)},
      {"2024-02-29T13:05", DateTime(2024, 2, 29, 13, 5, 0)},
      {"2024-02-29", DateTime(2024, 2, 29)},
      {"2024-02-29T13:05:09.5Z", utc(DateTime(2024, 2, 29, 13, 5, 9, 500))},
      {"2024-02-29T13:05:09.123456789Z", utc(DateTime(2024, 2, 29, 13, 5, 9).AddTicks(1234567))},
      // Another zone's offset lands on this device's clock (+09:00).
      {"2024-02-29T13:05:09+00:00", local(DateTime(2024, 2, 29, 22, 5, 9))},
      {"2024-02-29T13:05:09-0100", local(DateTime(2024, 2, 29, 23, 5, 9))},
      {"2024-02-29T13:05:09+09", local(DateTime(2024, 2, 29, 13, 5, 9))},
      {"2023-02-29T00:00:00", std::nullopt},
      {"2024-13-01T00:00:00", std::nullopt},
      {"2024-02-29T24:00:00", std::nullopt},
      {"2024-02-29T13:05:09.", std::nullopt},
      {"2024-02-29T13:05:09Zjunk", std::nullopt},
      {"2024-02-29 13:05:09", std::nullopt},
      {"0000-01-01T00:00:00", std::nullopt},
      {"0001-01-01T00:00:00+01:00", std::nullopt},  // before the calendar once moved
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = DateTime::ParseIso8601(c.text, kSeoul);
    ASSERT_EQ(c.expected.has_value(), parsed.has_value());
    if (!c.expected) continue;
    EXPECT_EQ(*c.expected, *parsed);
    EXPECT_EQ(c.expected->Kind(), parsed->Kind());
  }
}

TEST(DateTime, CustomAndStandardFormats) {
  const DateTime t = DateTime(2024, 2, 9, 15, 4, 5, 60).AddTicks(7000);  // a Friday
  struct Case {
    const char* format;
    const char* text;
  };
  const Case cases[] = {
      {"yyMMdd", "240209"},
      {"yyyy-MM-dd", "2024-02-09"},
      {"yyyy-MM-dd HH:mm:ss", "2024-02-09 15:04:05"},
      {"yyyy/MM/dd", "2024/02/09"},
      {"yy-MM-dd", "24-02-09"},
      {"MM/dd", "02/09"},
      {"HH:mm", "15:04"},
      {"HH:mm:ss", "15:04:05"},
      {"HH:mm:ss.ffff", "15:04:05.0607"},
      {"yyyyMMddHHmmss", "20240209150405"},
      {"hh:mm tt", "03:04 PM"},
      {"h:m:s t", "3:4:5 P"},
      {"M/d/y", "2/9/24"},
      {"ss.fff", "05.060"},
      {"ss.FFF", "05.06"},
      {"ddd, dd MMM", "Fri, 09 Feb"},
      {"dddd MMMM", "Friday February"},
      {"'Day' d \\H %H", "Day 9 H 15"},
      {"\"yyyy\"yyyy", "yyyy2024"},
      {"zzz K", "+09:00 "},
      {"", "02/09/2024 15:04:05"},
      {"d", "02/09/2024"},
      {"s", "2024-02-09T15:04:05"},
      {"t", "15:04"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(c.text, t.ToString(c.format, kSeoul));
  }
  // A whole second drops the fraction and its separator; midnight is 12 AM.
  EXPECT_EQ("00:00:00 12 AM", DateTime(2024, 1, 1).ToString("HH:mm:ss.FFF hh tt"));
  EXPECT_EQ("0001-01-01 Z", DateTime(0, DateTimeKind::Utc).ToString("yyyy-MM-dd K"));
}

TEST(DateTime, ParseExactReadsNumericFormats) {
  struct Case {
    const char* text;
    const char* format;
    std::optional<DateTime> expected;
  };
  const Case cases[] = {
      {"240229", "yyMMdd", DateTime(2024, 2, 29)},
      {"000101", "yyMMdd", DateTime(2000, 1, 1)},
      {"291231", "yyMMdd", DateTime(2029, 12, 31)},
      {"300101", "yyMMdd", DateTime(1930, 1, 1)},
      {"491231", "yyMMdd", DateTime(1949, 12, 31)},
      {"991231", "yyMMdd", DateTime(1999, 12, 31)},
      {"230229", "yyMMdd", std::nullopt},
      {"24022", "yyMMdd", std::nullopt},
      {"2402290", "yyMMdd", std::nullopt},
      {"24o229", "yyMMdd", std::nullopt},
      {"2024-02-09 15:04:05", "yyyy-MM-dd HH:mm:ss", DateTime(2024, 2, 9, 15, 4, 5)},
      {"2024-02-09 24:00:00", "yyyy-MM-dd HH:mm:ss", std::nullopt},
      {"2/9/2024 3:04 PM", "M/d/yyyy h:mm tt", DateTime(2024, 2, 9, 15, 4, 0)},
      {"12:30 AM", "hh:mm tt", DateTime(1, 1, 1, 0, 30, 0)},
      {"15:04:05.06", "HH:mm:ss.FFF", DateTime(1, 1, 1, 15, 4, 5, 60)},
      {"at 2024", "'at' yyyy", DateTime(2024, 1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.format);
    const auto parsed = DateTime::ParseExact(c.text, c.format);
    ASSERT_EQ(c.expected.has_value(), parsed.has_value());
    if (c.expected) {
      EXPECT_EQ(*c.expected, *parsed);
    }
  }
}

TEST(TimeSpan, ConstantTextFormAndParse) {
  struct Case {
    int64_t ticks;
    const char* text;
  };
  const Case cases[] = {
      {0, "00:00:00"},
      {TimeSpan::TicksPerSecond * 3725, "01:02:05"},
      {TimeSpan::TicksPerDay + TimeSpan::TicksPerHour * 2 + 5, "1.02:00:00.0000005"},
      {-(TimeSpan::TicksPerDay * 3 + TimeSpan::TicksPerMillisecond * 500), "-3.00:00:00.5000000"},
      {TimeSpan::TicksPerHour * 23 + TimeSpan::TicksPerMinute * 59 + TimeSpan::TicksPerSecond * 59,
       "23:59:59"},
      {INT64_MAX, "10675199.02:48:05.4775807"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text, TimeSpan(c.ticks).ToString());
    if (c.ticks != INT64_MAX) {
      EXPECT_EQ(TimeSpan(c.ticks), TimeSpan::Parse(c.text));
    }
  }
  struct ParseCase {
    const char* text;
    std::optional<TimeSpan> expected;
  };
  const ParseCase parses[] = {
      {" 7 ", TimeSpan::FromDays(7)},
      {"1:2", TimeSpan::FromMinutes(62)},
      {"-0:00:01.25", -TimeSpan::FromMilliseconds(1250)},
      {"24:00:00", std::nullopt},
      {"00:60:00", std::nullopt},
      {"00:00:00.12345678", std::nullopt},
      {"1.", std::nullopt},
      {"", std::nullopt},
      {"99999999.00:00:00", std::nullopt},
      {"1:2:3x", std::nullopt},
  };
  for (const auto& c : parses) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, TimeSpan::Parse(c.text));
  }
}

TEST(TimeSpan, FromUnitsRoundToMillisecondsAndSaturate) {
  EXPECT_EQ(TimeSpan::TicksPerMillisecond * 2, TimeSpan::FromSeconds(0.0015).Ticks());
  EXPECT_EQ(-TimeSpan::TicksPerMillisecond * 2, TimeSpan::FromSeconds(-0.0015).Ticks());
  EXPECT_EQ(TimeSpan::TicksPerDay * 3 / 2, TimeSpan::FromDays(1.5).Ticks());
  EXPECT_EQ(INT64_MAX, TimeSpan::FromDays(1e30).Ticks());
  EXPECT_EQ(INT64_MIN, TimeSpan::FromHours(-1e30).Ticks());
  EXPECT_EQ(0, TimeSpan::FromSeconds(std::nan("")).Ticks());
}
