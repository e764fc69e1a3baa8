#include "base/DateTime.h"

#include <cmath>

namespace base {

namespace {
// The original rounds a double span to the nearest millisecond before it becomes ticks.
TimeSpan FromUnit(double value, int64_t ticksPerUnit) {
  double ms = value * (static_cast<double>(ticksPerUnit) / TimeSpan::TicksPerMillisecond);
  ms += ms >= 0 ? 0.5 : -0.5;
  return TimeSpan(static_cast<int64_t>(ms) * TimeSpan::TicksPerMillisecond);
}
}  // namespace

TimeSpan TimeSpan::FromMilliseconds(double ms) { return FromUnit(ms, TicksPerMillisecond); }
TimeSpan TimeSpan::FromSeconds(double s) { return FromUnit(s, TicksPerSecond); }
TimeSpan TimeSpan::FromMinutes(double m) { return FromUnit(m, TicksPerMinute); }
TimeSpan TimeSpan::FromHours(double h) { return FromUnit(h, TicksPerHour); }
TimeSpan TimeSpan::FromDays(double d) { return FromUnit(d, TicksPerDay); }

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  return days[month - 1];
}

int64_t DaysFromCivil(int year, int month, int day) {
  // Howard Hinnant's algorithm shifted so that 0001-01-01 is day 0.
  int64_t y = year - (month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (month + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t daysSince0000_03_01 = era * 146097 + doe;
  return daysSince0000_03_01 - 306;  // 0001-01-01 is 306 days after 0000-03-01
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  int64_t z = days + 306;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : ticks_(DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
             minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
             millisecond * TimeSpan::TicksPerMillisecond),
      kind_(kind) {}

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
  return static_cast<int>(ticks_ / TimeSpan::TicksPerDay - DaysFromCivil(y, 1, 1)) + 1;
}

DateTime DateTime::AddMonths(int months) const {
  int y, m, d;
  CivilFromDays(ticks_ / TimeSpan::TicksPerDay, y, m, d);
  int total = (y * 12 + (m - 1)) + months;
  int ny = total / 12;
  int nm = total % 12 + 1;
  int nd = d < DaysInMonth(ny, nm) ? d : DaysInMonth(ny, nm);
  return DateTime(DaysFromCivil(ny, nm, nd) * TimeSpan::TicksPerDay + ticks_ % TimeSpan::TicksPerDay,
                  kind_);
}

}  // namespace base
