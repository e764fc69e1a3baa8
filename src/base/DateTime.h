#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// A span of 100 ns ticks, as the game's clock arithmetic counts it.
class TimeSpan {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}

  static constexpr TimeSpan FromTicks(int64_t t) { return TimeSpan(t); }
  // Rounded to the nearest millisecond, as the original does; beyond the tick range the span
  // saturates and NaN gives zero.
  static TimeSpan FromMilliseconds(double ms);
  static TimeSpan FromSeconds(double s);
  static TimeSpan FromMinutes(double m);
  static TimeSpan FromHours(double h);
  static TimeSpan FromDays(double d);

  constexpr int64_t Ticks() const { return ticks_; }
  double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }
  double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
  double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
  double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
  double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
  // The components of the span, truncated toward zero as the original's properties are.
  constexpr int32_t Days() const { return static_cast<int32_t>(ticks_ / TicksPerDay); }
  constexpr int32_t Hours() const { return static_cast<int32_t>((ticks_ / TicksPerHour) % 24); }
  constexpr int32_t Minutes() const { return static_cast<int32_t>((ticks_ / TicksPerMinute) % 60); }
  constexpr int32_t Seconds() const { return static_cast<int32_t>((ticks_ / TicksPerSecond) % 60); }
  constexpr int32_t Milliseconds() const {
    return static_cast<int32_t>((ticks_ / TicksPerMillisecond) % 1000);
  }

  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
  constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
  constexpr auto operator<=>(const TimeSpan&) const = default;

  // The constant ("c") text form, "[-][d.]hh:mm:ss[.fffffff]": days only when not zero, the
  // fraction only when not zero, always seven digits then.
  std::string ToString() const;
  // Reads "[-]d" (whole days) or "[-][d.]hh:mm[:ss[.f...]]" with hours 0-23, minutes and
  // seconds 0-59 and one to seven fraction digits, surrounding blanks allowed. Anything else,
  // or a span beyond the tick range, gives nullopt.
  static std::optional<TimeSpan> Parse(std::string_view text);

 private:
  int64_t ticks_ = 0;
};

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

// A point in time as 100 ns ticks since 0001-01-01 00:00 of the proleptic Gregorian calendar,
// with a kind. Comparisons and differences look at the ticks only, never the kind.
class DateTime {
 public:
  static constexpr int64_t MinTicks = 0;
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999LL;      // 9999-12-31 23:59:59.9999999
  static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000LL;  // 1970-01-01

  constexpr DateTime() = default;
  constexpr explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
      : ticks_(ticks), kind_(kind) {}
  // Calendar fields; out-of-range fields clamp nothing: callers pass a valid date.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static constexpr DateTime MinValue() { return DateTime(MinTicks); }
  static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }
  static constexpr DateTime UnixEpoch() { return DateTime(UnixEpochTicks, DateTimeKind::Utc); }

  // Unix time to a Utc moment. Seconds or milliseconds outside 0001-01-01 ... 9999-12-31
  // clamp to the nearest end, as a saved count from a broken peer must not wrap around.
  static DateTime FromUnixTimeSeconds(int64_t seconds);
  static DateTime FromUnixTimeMilliseconds(int64_t milliseconds);
  // The ticks read as UTC (convert a Local moment with ToUniversalTime first). Moments before
  // the epoch floor toward the past: 1969-12-31 23:59:59.5 is second -1, millisecond -500.
  int64_t ToUnixTimeSeconds() const;
  int64_t ToUnixTimeMilliseconds() const;

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr DateTimeKind Kind() const { return kind_; }
  constexpr DateTime WithKind(DateTimeKind kind) const { return DateTime(ticks_, kind); }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerHour) % 24); }
  int Minute() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMinute) % 60); }
  int Second() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerSecond) % 60); }
  int Millisecond() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMillisecond) % 1000); }
  // Sunday 0 ... Saturday 6; 0001-01-01 was a Monday.
  int DayOfWeek() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerDay + 1) % 7); }
  int DayOfYear() const;
  DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

  // Zone conversions take the device's offset from UTC explicitly (the clock service knows it),
  // and clamp at both ends of the tick range.
  //  - ToUniversalTime: Local moves by -offset; Utc stays; Unspecified is read as local time
  //    and moves too, as the original's conversion does.
  //  - ToUniversalTimeKeepingUnspecified: Local moves; Utc and Unspecified keep their ticks and
  //    become Utc. This is the binary writers' rule, which store an Unspecified moment as is.
  //  - ToLocalTime: Utc and Unspecified (read as UTC) move by +offset; Local stays.
  DateTime ToUniversalTime(TimeSpan localOffset) const;
  DateTime ToUniversalTimeKeepingUnspecified(TimeSpan localOffset) const;
  DateTime ToLocalTime(TimeSpan localOffset) const;

  // 00:00 of the same day; of the Sunday that starts the week; of the first of the month.
  // The kind is kept.
  DateTime FloorToDay() const { return Date(); }
  DateTime FloorToWeek() const;
  DateTime FloorToMonth() const;

  // The round-trip ("o") form: "yyyy-MM-ddTHH:mm:ss.fffffff" followed by "Z" for Utc, by the
  // given offset as "+hh:mm" for Local, by nothing for Unspecified.
  std::string ToRoundTripString(TimeSpan localOffset = TimeSpan()) const;
  // Reads the ISO 8601 forms the game's JSON carries: "yyyy-MM-dd", optionally followed by
  // "THH:mm", ":ss" and a fraction of any length (kept to seven digits), then an optional zone:
  // "Z" gives a Utc moment, "+hh:mm"/"+hhmm"/"+hh" a Local moment converted to localOffset, no
  // zone an Unspecified one. Invalid fields or trailing text give nullopt.
  static std::optional<DateTime> ParseIso8601(std::string_view text, TimeSpan localOffset = TimeSpan());

  // The original's custom and standard date formats, invariant culture: yyyy yy y, MMMM MMM MM
  // M, dddd ddd dd d, HH H, hh h (12-hour), mm m, ss s, f... and F... (up to seven), tt t, K,
  // zzz zz z, ':' and '/', quoted literals '...' and "...", \x and %x. A one-letter format is a
  // standard one ("d", "G", "o", "s", "t", "T" ...); empty is "G". localOffset feeds K and z.
  std::string ToString(std::string_view format = {}, TimeSpan localOffset = TimeSpan()) const;
  // Reads text written with a custom format of numeric fields and literals (as "yyMMdd" or
  // "yyyy-MM-dd HH:mm:ss"): "yy" through ExpandTwoDigitYear. The result is Unspecified; a
  // mismatch, a field out of range or trailing text gives nullopt.
  static std::optional<DateTime> ParseExact(std::string_view text, std::string_view format);

  // The one two-digit-year rule of the game, that of the invariant culture's calendar: the
  // hundred years ending with 2029, so 00-29 are 2000-2029 and 30-99 are 1930-1999. Every
  // "yyMMdd" text (sale periods, reward-schedule dates) is read through it, so the same digits
  // name the same day wherever they are parsed.
  static constexpr int TwoDigitYearMax = 2029;
  static int ExpandTwoDigitYear(int yy);

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  // Moments stay in the calendar: a sum past either end gives MinValue or MaxValue (with the
  // kind kept), as a span read from balance data or a peer can be any size. The original throws
  // there; the game has nowhere to catch that, so it saturates instead.
  DateTime operator+(TimeSpan span) const { return AddTicks(span.Ticks()); }
  DateTime operator-(TimeSpan span) const;
  TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
  DateTime AddTicks(int64_t t) const;
  DateTime AddSeconds(double s) const { return *this + TimeSpan::FromSeconds(s); }
  DateTime AddMinutes(double m) const { return *this + TimeSpan::FromMinutes(m); }
  DateTime AddHours(double h) const { return *this + TimeSpan::FromHours(h); }
  DateTime AddDays(double d) const { return *this + TimeSpan::FromDays(d); }
  // Calendar month arithmetic: the day is clamped to the target month's length, and a result
  // before year 1 or after 9999 to MinValue or MaxValue.
  DateTime AddMonths(int months) const { return AddMonthsClamped(months); }
  DateTime AddYears(int years) const { return AddMonthsClamped(static_cast<int64_t>(years) * 12); }

  bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
  std::strong_ordering operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

 private:
  DateTime AddMonthsClamped(int64_t months) const;

  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// Days since 0001-01-01 for a calendar date, and back.
int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(int64_t days, int& year, int& month, int& day);

}  // namespace base
