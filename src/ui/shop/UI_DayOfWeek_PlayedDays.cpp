/*
 * Remembers on which weekdays of the running game week the strip was enabled, and draws them.
 * OnEnable passes the user's store to RecordToday, which has ReadWeek parse the saved text, adds
 * today when it is not there yet, saves the result and returns the days for the strip. The tick
 * count before the bar ties a record to its week, so old days drop out without a separate clean-up
 * step.
 */
#include "ui/shop/UI_DayOfWeek_PlayedDays.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/GameUtilsTime.h"
#include "engine/GameObject.h"
#include "engine/templates/ComponentTypes.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "ui/shop/UI_Button_Package.h"

namespace halvane {

namespace {

// A whole number that is all of the text, else none.
template <class T>
std::optional<T> Whole(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::vector<int32_t> UI_DayOfWeek_PlayedDays::ReadWeek(std::string_view record, int64_t weekTicks) {
  const size_t bar = record.find('|');
  // An optional without a value is unequal to weekTicks, so an unreadable number before the bar is
  // turned down by the same test as another week.
  if (bar == std::string_view::npos || Whole<int64_t>(record.substr(0, bar)) != weekTicks) return {};
  std::vector<int32_t> days;
  std::string_view rest = record.substr(bar + 1);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    // The last piece has no comma, and substr(0, npos) then takes all that is left.
    const std::optional<int32_t> day = Whole<int32_t>(rest.substr(0, comma));
    if (!day || *day < 0 || *day > 6) return {};
    if (std::find(days.begin(), days.end(), *day) == days.end()) days.push_back(*day);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  std::sort(days.begin(), days.end());
  return days;
}

std::vector<int32_t> UI_DayOfWeek_PlayedDays::RecordToday(UserSecureDataManager& store) {
  const int64_t week = GameUtils::GetFlooredGameTime_Week().Ticks();
  const int32_t today = GameUtils::GetGameTime().DayOfWeek();
  std::vector<int32_t> days = ReadWeek(store.GetData(StoreKey).str(), week);
  // A day already counted returns before the write, so showing the lobby again that day leaves the
  // store untouched.
  if (std::find(days.begin(), days.end(), today) != days.end()) return days;
  days.push_back(today);
  std::sort(days.begin(), days.end());
  std::string record = std::to_string(week) + "|";
  for (size_t i = 0; i < days.size(); ++i) record += (i ? "," : "") + std::to_string(days[i]);
  store.SetData(StoreKey, base::Text(record));
  return days;
}

void UI_DayOfWeek_PlayedDays::OnEnable() {
  Core* core = Core::Instance();
  auto* strip = gameObject()->GetComponent<UI_DayOfWeek>();
  if (!core || !core->userSecureDataManager || !strip) return;
  strip->SetView(RecordToday(*core->userSecureDataManager));
}

void RegisterPlayedDaysType() {
  engine::ComponentTypes::Global().Register<UI_DayOfWeek_PlayedDays>("UI_DayOfWeek_PlayedDays");
}

}  // namespace halvane
