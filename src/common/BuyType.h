#pragma once

#include <cstdint>

namespace halvane {

// A shop product's purchase limit (the Shop row's `BuyType` column, kept there as its integer).
// The shop screens, the hub's purchase test and the local server all read a row's limit through
// these rules, so the client never offers what the server refuses. Every switch over it names
// each kind and has no default: a new kind is a compile error at each place that must decide.
enum class BuyType : int32_t {
  None = 0,             // no limit
  Counted = 1,          // BuyCount purchases in all
  Cooldown = 2,         // a wait of BuyType2_WaitingTime minutes after each purchase
  Daily = 3,            // BuyCount a day; the day starts at 00:00
  Weekly = 4,           // BuyCount a week; the week starts on Sunday 00:00
  Monthly = 5,          // BuyCount a month; the month starts on the first at 00:00
  DailyInPeriod = 6,    // BuyCount a day, only inside the sale period
  PeriodOnly = 7,       // no count, only inside the sale period
  CountedInPeriod = 8,  // BuyCount in all, only inside the sale period
};

// The kind a row's value names; a value no kind has limits nothing, as None does.
constexpr BuyType BuyTypeOf(int32_t value) {
  return value >= 0 && value <= static_cast<int32_t>(BuyType::CountedInPeriod) ? static_cast<BuyType>(value)
                                                                               : BuyType::None;
}
// The integer the row holds.
constexpr int32_t BuyTypeValue(BuyType type) { return static_cast<int32_t>(type); }

// Whether a purchase needs one of BuyCount left (in its reset period, when the kind has one).
constexpr bool IsCountedBuyType(BuyType type) {
  switch (type) {
    case BuyType::Counted:
    case BuyType::Daily:
    case BuyType::Weekly:
    case BuyType::Monthly:
    case BuyType::DailyInPeriod:
    case BuyType::CountedInPeriod:
      return true;
    case BuyType::None:
    case BuyType::Cooldown:
    case BuyType::PeriodOnly:
      return false;
  }
  return false;
}
constexpr bool IsCountedBuyType(int32_t value) { return IsCountedBuyType(BuyTypeOf(value)); }

// Whether the shop shows purchases left (BuyCount less the bought count): the counted kinds and
// the cooldown, whose count is shown though only its wait limits it.
constexpr bool ShowsPurchasesLeft(BuyType type) {
  return IsCountedBuyType(type) || type == BuyType::Cooldown;
}

// Whether a purchase must fall inside the row's sale period (BuyType6_LimitedPeriod).
constexpr bool HasSalePeriod(BuyType type) {
  switch (type) {
    case BuyType::DailyInPeriod:
    case BuyType::PeriodOnly:
    case BuyType::CountedInPeriod:
      return true;
    case BuyType::None:
    case BuyType::Counted:
    case BuyType::Cooldown:
    case BuyType::Daily:
    case BuyType::Weekly:
    case BuyType::Monthly:
      return false;
  }
  return false;
}

// Whether the shop lists the row only inside its sale period; the counted-in-period kind is held
// to its period by the purchase test alone.
constexpr bool IsListedOnlyInSalePeriod(BuyType type) {
  return type == BuyType::DailyInPeriod || type == BuyType::PeriodOnly;
}

// The period a counted limit starts afresh in.
enum class BuyResetPeriod { Never, Day, Week, Month };
constexpr BuyResetPeriod ResetPeriodOf(BuyType type) {
  switch (type) {
    case BuyType::Daily:
    case BuyType::DailyInPeriod:
      return BuyResetPeriod::Day;
    case BuyType::Weekly:
      return BuyResetPeriod::Week;
    case BuyType::Monthly:
      return BuyResetPeriod::Month;
    case BuyType::None:
    case BuyType::Counted:
    case BuyType::Cooldown:
    case BuyType::PeriodOnly:
    case BuyType::CountedInPeriod:
      return BuyResetPeriod::Never;
  }
  return BuyResetPeriod::Never;
}

}  // namespace halvane
