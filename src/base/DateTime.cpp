/*
 * Implements span and calendar arithmetic on 100 ns ticks, plus the text forms of both. Calendar
 * work splits ticks into a day number and a time of day. DaysFromCivil and CivilFromDays translate
 * that day number to and from year, month and day, and the field getters, month arithmetic,
 * floors, formatter and parsers all build on them. Sums that could leave the calendar saturate at
 * its ends. Parsers walk the text with a Cursor, collect plain integers, check their ranges and
 * only then assemble ticks, returning nullopt at the first mismatch.
 */
#include "base/DateTime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace base {

namespace {
// The original rounds a double span to the nearest millisecond before it becomes ticks.
TimeSpan FromUnit(double value, int64_t ticksPerUnit) {
  // The value is brought to milliseconds first, so every unit shares the same rounding and limits.
  double ms = value * (static_cast<double>(ticksPerUnit) / TimeSpan::TicksPerMillisecond);
  // Half a millisecond away from zero, followed by the truncating cast below, rounds to nearest:
  // 2.5 ms becomes 3.0 and then 30,000 ticks, and -2.5 ms becomes -30,000.
  ms += ms >= 0 ? 0.5 : -0.5;
  // The original throws past the span's range; a balance value that large (or NaN) must not
  // wrap around, so it saturates (NaN gives zero).
  constexpr double kLimit =
      static_cast<double>(std::numeric_limits<int64_t>::max() / TimeSpan::TicksPerMillisecond);
  // NaN has to go first: it fails both comparisons below and would reach the integer cast, which
  // is undefined for it.
  if (std::isnan(ms)) return TimeSpan();
  if (ms >= kLimit) return TimeSpan(std::numeric_limits<int64_t>::max());
  if (ms <= -kLimit) return TimeSpan(std::numeric_limits<int64_t>::min());
  // Both limits have been ruled out by now, so neither the cast nor the multiplication can
  // overflow.
  return TimeSpan(static_cast<int64_t>(ms) * TimeSpan::TicksPerMillisecond);
}

// Invariant-culture names used by the custom and standard date formats.
const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
// Indexed by month - 1, while the day names are indexed by DayOfWeek with Sunday at 0. The
// three-letter forms are cut from the front of these names.
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// Width is a minimum, never a cut: 7 at width 2 gives "07", 123 at width 2 stays "123". The buffer
// holds the 20 digits of the largest uint64_t.
void AppendPadded(std::string& out, uint64_t value, int width) {
  char buf[24];
  auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  for (int i = static_cast<int>(end - buf); i < width; ++i) out += '0';
  out.append(buf, end);
}

// Division that rounds toward negative infinity, where C++ truncates toward zero: -15 by 10 gives
// -2, not -1.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int64_t ClampTicks(int64_t ticks) {
  return std::clamp<int64_t>(ticks, DateTime::MinTicks, DateTime::MaxTicks);
}

// a + b on the tick line, saturating instead of overflowing (offsets are small, ticks are not).
int64_t AddClamped(int64_t a, int64_t b) {
  int64_t r;
  // An addition can overflow only when both operands have the same sign, so the sign of b alone
  // tells which end was passed.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? DateTime::MaxTicks : DateTime::MinTicks;
  return ClampTicks(r);
}

void AppendOffset(std::string& out, TimeSpan offset, bool withMinutes, int hourWidth) {
  // Whole minutes, truncated toward zero. The sign is printed apart from the magnitude so that
  // hours and minutes both split from a positive number: -330 minutes gives 5 and 30, printed as
  // "-05:30" at hour width 2.
  int64_t minutes = offset.Ticks() / TimeSpan::TicksPerMinute;
  out += minutes < 0 ? '-' : '+';
  uint64_t abs = static_cast<uint64_t>(minutes < 0 ? -minutes : minutes);
  AppendPadded(out, abs / 60, hourWidth);
  if (withMinutes) {
    out += ':';
    AppendPadded(out, abs % 60, 2);
  }
}

// A reader over text that knows only digits and single characters.
struct Cursor {
  // A view, not a copy: the caller's text must outlive the cursor.
  std::string_view text;
  // Index of the next unread character. The methods here advance it only over characters that
  // exist, so it never passes text.size().
  size_t pos = 0;

  bool AtEnd() const { return pos >= text.size(); }
  bool Peek(char c) const { return pos < text.size() && text[pos] == c; }
  // Consumes the character only on a match, so callers can test for optional parts one after
  // another.
  bool Take(char c) {
    if (!Peek(c)) return false;
    ++pos;
    return true;
  }
  // Between minDigits and maxDigits decimal digits, greedily.
  bool Digits(int minDigits, int maxDigits, int64_t& value) {
    // Reset first, so a run of no digits with minDigits 0 succeeds with the value 0.
    value = 0;
    int n = 0;
    while (n < maxDigits && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      value = value * 10 + (text[pos] - '0');
      ++pos;
      ++n;
    }
    // Digits already read are not given back on failure; the parsers here give up at that point,
    // so no rewind is needed.
    return n >= minDigits;
  }
  void SkipDigits() {
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
  }
};

}  // namespace

TimeSpan TimeSpan::FromMilliseconds(double ms) { return FromUnit(ms, TicksPerMillisecond); }
TimeSpan TimeSpan::FromSeconds(double s) { return FromUnit(s, TicksPerSecond); }
TimeSpan TimeSpan::FromMinutes(double m) { return FromUnit(m, TicksPerMinute); }
TimeSpan TimeSpan::FromHours(double h) { return FromUnit(h, TicksPerHour); }
TimeSpan TimeSpan::FromDays(double d) { return FromUnit(d, TicksPerDay); }

// Centuries are leap years only when divisible by 400: 1900 is not, 2000 is.
bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  // There is no bounds check: month must be 1 to 12, which the parsers verify before they call.
  return days[month - 1];
}

int64_t DaysFromCivil(int year, int month, int day) {
  // Howard Hinnant's algorithm shifted so that 0001-01-01 is day 0.
  int64_t y = year - (month <= 2 ? 1 : 0);
  // The calendar repeats every 400 years, or 146,097 days. Years here start in March, which puts
  // the leap day at the very end of a year, where it cannot shift any month's start.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (month + 9) % 12;
  // March is month 0 and February 11. The formula gives the days before each month without a
  // table: 0 for March, 31 for April, 61 for May.
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the year counts as 1969: era 4, yoe 369, doy 306, doe 135,080. That makes
  // 719,468 days, and 719,162 after the subtraction below.
  const int64_t daysSince0000_03_01 = era * 146097 + doe;
  return daysSince0000_03_01 - 306;  // 0001-01-01 is 306 days after 0000-03-01
}

// Inverse of DaysFromCivil. Day 0 becomes z = 306, which is doy 306, month index 10 and day 1, so
// January; the year then steps from 0 to 1.
void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  int64_t z = days + 306;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The divisions take out leap days before dividing by 365, otherwise the last day of a leap
  // cycle would count as a further year. Day 1460 gives (1460 - 1) / 365 = 3, where 1460 / 365
  // would give 4.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March-based year that began before them, so one is added
  // back.
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : ticks_(DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
             minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
             millisecond * TimeSpan::TicksPerMillisecond),
      kind_(kind) {}

// Year, Month and Day each run the whole conversion. Code that needs several fields calls
// CivilFromDays once instead, as ToString does.
int DateTime::Year() const {
  int y, m, d;
  CivilFromDays(ticks_ / TimeSpan::TicksPerDay, y, m, d);
  return y;
}

int DateTime::Month() const {
  int y, m, d;
  CivilFromDays(ticks_ / TimeSpan::TicksPerDay, y, m, d);
  return m;
}

int DateTime::Day() const {
  int y, m, d;
  CivilFromDays(ticks_ / TimeSpan::TicksPerDay, y, m, d);
  return d;
}

int DateTime::DayOfYear() const {
  int y, m, d;
  CivilFromDays(ticks_ / TimeSpan::TicksPerDay, y, m, d);
  // The distance from 1 January plus one, so the result runs from 1 to 365, or 366 in a leap year.
  return static_cast<int>(ticks_ / TimeSpan::TicksPerDay - DaysFromCivil(y, 1, 1)) + 1;
}

DateTime DateTime::AddTicks(int64_t t) const { return DateTime(AddClamped(ticks_, t), kind_); }

DateTime DateTime::operator-(TimeSpan span) const {
  // Negating the smallest span would overflow; it moves as far back as any span can.
  const int64_t t = span.Ticks();
  return t == std::numeric_limits<int64_t>::min() ? DateTime(MinTicks, kind_) : AddTicks(-t);
}

DateTime DateTime::AddMonthsClamped(int64_t months) const {
  int y, m, d;
  CivilFromDays(ticks_ / TimeSpan::TicksPerDay, y, m, d);
  // Months are counted from year 1's January; the result must fall in years 1 to 9999.
  constexpr int64_t kLastMonth = 9999LL * 12 + 11;
  const int64_t current = (static_cast<int64_t>(y) * 12 + (m - 1));
  // Oversized counts are replaced by a value just outside the range before anything is added, so
  // the sum cannot overflow.
  const int64_t total = months > kLastMonth ? kLastMonth + 1 : months < -kLastMonth ? -1 : current + months;
  // The index is year * 12 + month - 1, so January of year 1 is 12 and anything lower lies before
  // the calendar.
  if (total < 12) return DateTime(MinTicks, kind_);
  if (total > kLastMonth) return DateTime(MaxTicks, kind_);
  const int ny = static_cast<int>(total / 12);
  const int nm = static_cast<int>(total % 12) + 1;
  // 2024-01-31 plus one month has index 24,289, which is February 2024; day 31 is cut to 29. The
  // time of day is carried over unchanged below.
  const int nd = d < DaysInMonth(ny, nm) ? d : DaysInMonth(ny, nm);
  return DateTime(DaysFromCivil(ny, nm, nd) * TimeSpan::TicksPerDay + ticks_ % TimeSpan::TicksPerDay, kind_);
}

// ---- TimeSpan text ----

std::string TimeSpan::ToString() const {
  std::string out;
  // Negated as unsigned, because the smallest int64_t has no positive counterpart.
  uint64_t t = ticks_ < 0 ? 0 - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
  if (ticks_ < 0) out += '-';
  const uint64_t days = t / TicksPerDay;
  if (days != 0) {
    AppendPadded(out, days, 1);
    out += '.';
  }
  AppendPadded(out, t / TicksPerHour % 24, 2);
  out += ':';
  AppendPadded(out, t / TicksPerMinute % 60, 2);
  out += ':';
  AppendPadded(out, t / TicksPerSecond % 60, 2);
  if (const uint64_t fraction = t % TicksPerSecond; fraction != 0) {
    out += '.';
    // Padding to seven digits keeps the place value: 15,000,000 ticks print as "00:00:01.5000000".
    AppendPadded(out, fraction, 7);
  }
  return out;
}

std::optional<TimeSpan> TimeSpan::Parse(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  Cursor c{text};
  const bool negative = c.Take('-');
  int64_t first = 0;
  // What this number means depends on what follows. "6" is six days, "6:30" is six hours and a
  // half, and "1.06:30" is one day plus that time.
  if (!c.Digits(1, 8, first)) return std::nullopt;
  int64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
  if (c.AtEnd()) {
    days = first;
  } else {
    if (c.Take('.')) {
      days = first;
      if (!c.Digits(1, 2, hours)) return std::nullopt;
    } else {
      hours = first;
    }
    if (!c.Take(':') || !c.Digits(1, 2, minutes)) return std::nullopt;
    if (c.Take(':')) {
      if (!c.Digits(1, 2, seconds)) return std::nullopt;
      if (c.Take('.')) {
        const size_t start = c.pos;
        if (!c.Digits(1, 7, fraction)) return std::nullopt;
        // Scales a short fraction up to ticks: ".5" reads as 5 and is multiplied by ten six times,
        // giving 5,000,000.
        for (size_t n = c.pos - start; n < 7; ++n) fraction *= 10;
      }
    }
    // Hours may have come from the eight-digit first number, so the range check here is what
    // rejects "24:00" or "100:00".
    if (!c.AtEnd() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  }
  // TimeSpan's range is about 10,675,199 days either way.
  if (days > std::numeric_limits<int64_t>::max() / TicksPerDay - 1) return std::nullopt;
  // The day limit above leaves more than a day of headroom, so neither this sum nor its negation
  // can overflow.
  const int64_t ticks = days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute +
                        seconds * TicksPerSecond + fraction;
  return TimeSpan(negative ? -ticks : ticks);
}

// ---- Unix time, zones, floors ----

namespace {
constexpr int64_t kUnixEpochSeconds = DateTime::UnixEpochTicks / TimeSpan::TicksPerSecond;
constexpr int64_t kMinUnixSeconds = -kUnixEpochSeconds;
// The last whole second of 9999, 253,402,300,799. The division drops the final partial second.
constexpr int64_t kMaxUnixSeconds = DateTime::MaxTicks / TimeSpan::TicksPerSecond - kUnixEpochSeconds;
constexpr int64_t kMinUnixMilliseconds = kMinUnixSeconds * 1000;
constexpr int64_t kMaxUnixMilliseconds = DateTime::MaxTicks / TimeSpan::TicksPerMillisecond -
                                         DateTime::UnixEpochTicks / TimeSpan::TicksPerMillisecond;
}  // namespace

DateTime DateTime::FromUnixTimeSeconds(int64_t seconds) {
  // Clamping comes before the multiplication, which could overflow for an arbitrary count.
  seconds = std::clamp(seconds, kMinUnixSeconds, kMaxUnixSeconds);
  return DateTime(UnixEpochTicks + seconds * TimeSpan::TicksPerSecond, DateTimeKind::Utc);
}

DateTime DateTime::FromUnixTimeMilliseconds(int64_t milliseconds) {
  milliseconds = std::clamp(milliseconds, kMinUnixMilliseconds, kMaxUnixMilliseconds);
  return DateTime(UnixEpochTicks + milliseconds * TimeSpan::TicksPerMillisecond, DateTimeKind::Utc);
}

int64_t DateTime::ToUnixTimeSeconds() const {
  // Flooring on the year-1 scale before subtracting the epoch is what makes earlier moments round
  // into the past. Half a second before 1970 floors to 62,135,596,799, which is -1; subtracting
  // first and truncating would give 0.
  return FloorDiv(ticks_, TimeSpan::TicksPerSecond) - kUnixEpochSeconds;
}

int64_t DateTime::ToUnixTimeMilliseconds() const {
  return FloorDiv(ticks_, TimeSpan::TicksPerMillisecond) - UnixEpochTicks / TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::ToUniversalTime(TimeSpan localOffset) const {
  if (kind_ == DateTimeKind::Utc) return *this;
  // A local clock is ahead of UTC by its offset, so 09:00 at +09:00 becomes 00:00.
  return DateTime(AddClamped(ticks_, -localOffset.Ticks()), DateTimeKind::Utc);
}

DateTime DateTime::ToUniversalTimeKeepingUnspecified(TimeSpan localOffset) const {
  if (kind_ != DateTimeKind::Local) return WithKind(DateTimeKind::Utc);
  return DateTime(AddClamped(ticks_, -localOffset.Ticks()), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime(TimeSpan localOffset) const {
  if (kind_ == DateTimeKind::Local) return *this;
  return DateTime(AddClamped(ticks_, localOffset.Ticks()), DateTimeKind::Local);
}

DateTime DateTime::FloorToWeek() const {
  // DayOfWeek is 0 on Sunday, so subtracting it lands on the Sunday at or before this day.
  const int64_t day = ticks_ / TimeSpan::TicksPerDay - DayOfWeek();
  // The week of 0001-01-01 (a Monday) started before the calendar does.
  return DateTime(day < 0 ? 0 : day * TimeSpan::TicksPerDay, kind_);
}

DateTime DateTime::FloorToMonth() const {
  int y, m, d;
  CivilFromDays(ticks_ / TimeSpan::TicksPerDay, y, m, d);
  return DateTime(DaysFromCivil(y, m, 1) * TimeSpan::TicksPerDay, kind_);
}

// ---- Text forms ----

namespace {

// The views refer to string literals and stay valid after the call. An empty result means the
// letter is no standard format, and the caller then treats it as a custom one. Quotes matter in
// 'GMT', whose M would otherwise print the month.
std::string_view StandardPattern(char c) {
  switch (c) {
    case 'd':
      return "MM/dd/yyyy";
    case 'D':
      return "dddd, dd MMMM yyyy";
    case 'f':
      return "dddd, dd MMMM yyyy HH:mm";
    case 'F':
      return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g':
      return "MM/dd/yyyy HH:mm";
    case 'G':
      return "MM/dd/yyyy HH:mm:ss";
    case 'm':
    case 'M':
      return "MMMM dd";
    case 'o':
    case 'O':
      return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'r':
    case 'R':
      return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's':
      return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't':
      return "HH:mm";
    case 'T':
      return "HH:mm:ss";
    case 'u':
      return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'y':
    case 'Y':
      return "yyyy MMMM";
    default:
      return {};
  }
}

// Counts how often the character at i repeats, "yyyy" giving 4; i must be inside f.
size_t RunLength(std::string_view f, size_t i) {
  size_t n = 1;
  while (i + n < f.size() && f[i + n] == f[i]) ++n;
  return n;
}

// Appends a quoted literal starting at the quote at f[i]; returns the index past its end.
size_t AppendQuoted(std::string& out, std::string_view f, size_t i) {
  const char quote = f[i++];
  while (i < f.size() && f[i] != quote) {
    if (f[i] == '\\' && i + 1 < f.size()) ++i;
    // After a backslash this copies the escaped character, even a quote. Without a closing quote
    // the literal runs to the end of the format.
    out += f[i++];
  }
  return i < f.size() ? i + 1 : i;
}

}  // namespace

std::string DateTime::ToRoundTripString(TimeSpan localOffset) const { return ToString("o", localOffset); }

std::string DateTime::ToString(std::string_view format, TimeSpan localOffset) const {
  if (format.empty()) format = "G";
  DateTime t = *this;
  // Only a lone letter is looked up as a standard format; "%d" has two characters and so reaches
  // the custom day field.
  if (format.size() == 1) {
    if (const auto pattern = StandardPattern(format[0]); !pattern.empty()) {
      // These two name UTC in their text, so a local moment is converted first.
      if (format[0] == 'r' || format[0] == 'R' || format[0] == 'u') t = ToUniversalTime(localOffset);
      format = pattern;
    }
  }
  int y, mo, d;
  // From here on fields come from t rather than this object, because t may have been converted to
  // UTC.
  CivilFromDays(t.ticks_ / TimeSpan::TicksPerDay, y, mo, d);
  const int hour = t.Hour();
  const int64_t fraction = t.ticks_ % TimeSpan::TicksPerSecond;
  const TimeSpan zoneOffset = t.kind_ == DateTimeKind::Utc ? TimeSpan() : localOffset;

  std::string out;
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    const size_t n = RunLength(format, i);
    const int width = n >= 2 ? 2 : 1;
    switch (c) {
      case 'y':
        // One or two letters print the year within its century: 2005 gives "5" for "y" and "05"
        // for "yy". Longer runs print the full year padded to the run's length.
        if (n <= 2)
          AppendPadded(out, static_cast<uint64_t>(y % 100), static_cast<int>(n));
        else
          AppendPadded(out, static_cast<uint64_t>(y), static_cast<int>(n));
        break;
      case 'M':
        if (n <= 2)
          AppendPadded(out, static_cast<uint64_t>(mo), width);
        else
          out += n == 3 ? std::string_view(kMonthNames[mo - 1]).substr(0, 3) : kMonthNames[mo - 1];
        break;
      case 'd':
        if (n <= 2)
          AppendPadded(out, static_cast<uint64_t>(d), width);
        else
          out += n == 3 ? std::string_view(kDayNames[t.DayOfWeek()]).substr(0, 3) : kDayNames[t.DayOfWeek()];
        break;
      case 'H':
        AppendPadded(out, static_cast<uint64_t>(hour), width);
        break;
      case 'h':
        // Midnight and noon both print as 12, and 13 prints as 1.
        AppendPadded(out, static_cast<uint64_t>(hour % 12 == 0 ? 12 : hour % 12), width);
        break;
      case 'm':
        AppendPadded(out, static_cast<uint64_t>(t.Minute()), width);
        break;
      case 's':
        AppendPadded(out, static_cast<uint64_t>(t.Second()), width);
        break;
      case 'f':
      case 'F': {
        const int digits = static_cast<int>(std::min<size_t>(n, 7));
        int64_t value = fraction;
        // Drops surplus digits without rounding: 1,234,567 ticks under "fff" give 123. Runs longer
        // than seven still print seven digits.
        for (int k = digits; k < 7; ++k) value /= 10;
        std::string text;
        AppendPadded(text, static_cast<uint64_t>(value), digits);
        if (c == 'F') {
          while (!text.empty() && text.back() == '0') text.pop_back();
          // A vanished fraction takes its separator with it ("ss.FFF" of a whole second).
          if (text.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += text;
        break;
      }
      case 't':
        out += n == 1 ? (hour < 12 ? "A" : "P") : (hour < 12 ? "AM" : "PM");
        break;
      case 'K':
        // An Unspecified moment matches neither test and prints no zone.
        for (size_t k = 0; k < n; ++k) {
          if (t.kind_ == DateTimeKind::Utc) out += 'Z';
          if (t.kind_ == DateTimeKind::Local) AppendOffset(out, localOffset, true, 2);
        }
        break;
      case 'z':
        AppendOffset(out, zoneOffset, n >= 3, n >= 2 ? 2 : 1);
        break;
      case 'g':
        out += "A.D.";
        break;
      case '\'':
      case '"':
        i = AppendQuoted(out, format, i);
        // The index already stands past the literal, so the step by n at the loop's end must be
        // skipped.
        continue;
      case '\\':
        if (i + 1 < format.size()) {
          out += format[i + 1];
          i += 2;
        } else {
          out += c;
          ++i;
        }
        continue;
      case '%':
        ++i;
        continue;  // marks a lone specifier ("%d"); it prints nothing
      default:
        out.append(n, c);
        break;
    }
    i += n;
  }
  return out;
}

std::optional<DateTime> DateTime::ParseIso8601(std::string_view text, TimeSpan localOffset) {
  Cursor c{text};
  int64_t year, month, day, hour = 0, minute = 0, second = 0, fraction = 0;
  if (!c.Digits(4, 4, year) || !c.Take('-') || !c.Digits(2, 2, month) || !c.Take('-') || !c.Digits(2, 2, day))
    return std::nullopt;
  DateTimeKind kind = DateTimeKind::Unspecified;
  int64_t offsetTicks = 0;
  if (c.Take('T')) {
    if (!c.Digits(2, 2, hour) || !c.Take(':') || !c.Digits(2, 2, minute)) return std::nullopt;
    if (c.Take(':')) {
      if (!c.Digits(2, 2, second)) return std::nullopt;
      if (c.Take('.')) {
        const size_t start = c.pos;
        if (!c.Digits(1, 7, fraction)) return std::nullopt;
        for (size_t n = c.pos - start; n < 7; ++n) fraction *= 10;
        // Further digits are discarded rather than rounded, but have to be consumed or the
        // end-of-text check would fail.
        c.SkipDigits();  // beyond a tick
      }
    }
    if (c.Take('Z')) {
      kind = DateTimeKind::Utc;
    } else if (c.Peek('+') || c.Peek('-')) {
      const bool negative = c.Peek('-');
      ++c.pos;
      int64_t oh, om = 0;
      if (!c.Digits(2, 2, oh)) return std::nullopt;
      if (c.Take(':')) {
        if (!c.Digits(2, 2, om)) return std::nullopt;
      } else if (!c.AtEnd() && !c.Digits(2, 2, om)) {
        return std::nullopt;
      }
      if (oh > 14 || om > 59) return std::nullopt;
      // "+09:00" is 540 minutes, or 324,000,000,000 ticks.
      offsetTicks = (oh * 60 + om) * TimeSpan::TicksPerMinute * (negative ? -1 : 1);
      kind = DateTimeKind::Local;
    }
  }
  // The month is tested before DaysInMonth indexes its table with it, so the order of these tests
  // matters. Four digits already keep the year at 9999 or below.
  if (!c.AtEnd() || year < 1 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(static_cast<int>(year), static_cast<int>(month)) || hour > 23 || minute > 59 ||
      second > 59)
    return std::nullopt;
  int64_t ticks = DaysFromCivil(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)) *
                      TimeSpan::TicksPerDay +
                  hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
                  second * TimeSpan::TicksPerSecond + fraction;
  if (kind == DateTimeKind::Local) {
    // The text's own offset says where UTC is; the moment is then shown on this device's clock.
    // Both the UTC moment and its local reading must lie on the calendar.
    ticks -= offsetTicks;
    if (ticks < MinTicks || ticks > MaxTicks) return std::nullopt;
    ticks += localOffset.Ticks();
    if (ticks < MinTicks || ticks > MaxTicks) return std::nullopt;
  }
  return DateTime(ticks, kind);
}

int DateTime::ExpandTwoDigitYear(int yy) { return yy + (yy <= TwoDigitYearMax % 100 ? 2000 : 1900); }

std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view format) {
  Cursor c{text};
  // Fields missing from the format keep these defaults, so "HH:mm" alone yields a time on
  // 0001-01-01.
  int64_t year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, fraction = 0;
  int pm = -1;  // -1: no designator, 0: AM, 1: PM
  bool twelveHour = false;
  for (size_t i = 0; i < format.size();) {
    const char f = format[i];
    const size_t n = RunLength(format, i);
    const int exact = static_cast<int>(n);
    switch (f) {
      case 'y':
        if (n <= 2) {
          if (!c.Digits(n == 1 ? 1 : 2, 2, year)) return std::nullopt;
          year = ExpandTwoDigitYear(static_cast<int>(year));
        } else if (!c.Digits(exact, exact, year)) {
          return std::nullopt;
        }
        break;
      case 'M':
      case 'd':
      case 'H':
      case 'h':
      case 'm':
      case 's': {
        if (n > 2) return std::nullopt;  // names are not read
        // Both H and h write to the same hour; twelveHour remembers that the 12-hour rules must be
        // applied after the loop.
        int64_t& field = f == 'M' ? month : f == 'd' ? day : f == 'm' ? minute : f == 's' ? second : hour;
        // A single letter takes one or two digits, greedily, while a doubled letter needs exactly
        // two.
        if (!c.Digits(exact, 2, field)) return std::nullopt;
        if (f == 'h') twelveHour = true;
        break;
      }
      case 'f':
      case 'F': {
        if (n > 7) return std::nullopt;
        const size_t start = c.pos;
        // With f every digit of the run is required; with F there may be fewer, even none. The
        // loop below scales what was read to ticks.
        if (!c.Digits(f == 'f' ? exact : 0, exact, fraction)) return std::nullopt;
        for (size_t k = c.pos - start; k < 7; ++k) fraction *= 10;
        break;
      }
      case 't': {
        const std::string_view rest = text.substr(c.pos);
        // Lower-case ASCII letters lie 32 above upper case, so "am" and "PM" are both accepted.
        auto starts = [&](char up) { return !rest.empty() && (rest[0] == up || rest[0] == up + 32); };
        if (!starts('A') && !starts('P')) return std::nullopt;
        pm = starts('P') ? 1 : 0;
        ++c.pos;
        if (n >= 2 && !(c.Take('M') || c.Take('m'))) return std::nullopt;
        break;
      }
      case '\'':
      case '"': {
        std::string literal;
        const size_t next = AppendQuoted(literal, format, i);
        // The cursor never stands past the end of the text, so substr cannot throw here; a text
        // that is too short compares unequal.
        if (text.substr(c.pos, literal.size()) != literal) return std::nullopt;
        c.pos += literal.size();
        i = next;
        continue;
      }
      case '\\':
        if (i + 1 < format.size()) {
          if (!c.Take(format[i + 1])) return std::nullopt;
          i += 2;
          continue;
        }
        [[fallthrough]];
      default:
        if (f == '%') {
          ++i;
          continue;
        }
        // Letters with no case above, such as K, z and g, are matched as plain characters, once
        // per repetition.
        for (size_t k = 0; k < n; ++k)
          if (!c.Take(f)) return std::nullopt;
        break;
    }
    i += n;
  }
  // Waits until the loop is done because the designator may come before or after the hour. Turning
  // 12 into 0 first makes 12 AM hour 0 and 12 PM hour 12.
  if (twelveHour) {
    if (hour < 1 || hour > 12) return std::nullopt;
    hour %= 12;
  }
  if (pm == 1) {
    // Reached with an hour from an H field too, where 13 with PM is a contradiction and is
    // refused.
    if (hour >= 12) return std::nullopt;
    hour += 12;
  }
  // Unlike the ISO reader this needs an upper year limit, since a longer run of y can read more
  // than four digits.
  if (!c.AtEnd() || year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(static_cast<int>(year), static_cast<int>(month)) || hour > 23 || minute > 59 ||
      second > 59)
    return std::nullopt;
  return DateTime(DaysFromCivil(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)) *
                          TimeSpan::TicksPerDay +
                      hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
                      second * TimeSpan::TicksPerSecond + fraction,
                  DateTimeKind::Unspecified);
}

}  // namespace base
