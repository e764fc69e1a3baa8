#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace halvane {

class UserSecureDataManager;

// The lobby's day strip as a record of attendance: each time the lobby shows (its start, the
// return from a stage), today counts as a day of this game week the player came, and the strip on
// the same object marks the days counted so far (today's label white). The days are kept under
// "PlayedDaysOfWeek" as "<ticks of the week's Sunday 00:00>|<day numbers, 0 = Sunday>", and a
// record of an earlier week starts afresh. They only draw the strip; no reward reads them.
class UI_DayOfWeek_PlayedDays final : public engine::Component {
 public:
  static constexpr std::string_view StoreKey = "PlayedDaysOfWeek";

  void OnEnable() override;

  // Counts today into the stored week and answers the week's days in order. A record that does not
  // read (another week, a damaged text) counts as none.
  static std::vector<int32_t> RecordToday(UserSecureDataManager& store);
  // The record's days when it is of the week starting at weekTicks, else none.
  static std::vector<int32_t> ReadWeek(std::string_view record, int64_t weekTicks);
};

void RegisterPlayedDaysType();

}  // namespace halvane
