/*
 * Splits an enum's member list into name and number pairs, which lookups scan in declared order.
 * Names are views into the caller's text, so it must outlive the object, as the macros' string
 * literals do.
 */
#include "common/EnumInfo.h"

#include <cctype>
#include <charconv>

namespace halvane {

namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}
}  // namespace

EnumInfo::EnumInfo(std::string_view typeName, std::string_view body) : typeName_(typeName) {
  while (!body.empty()) {
    const size_t comma = body.find(',');
    std::string_view item = Trim(body.substr(0, comma));
    // The npos test ends the loop: npos + 1 wraps to 0 and would restart the list.
    body = comma == std::string_view::npos ? std::string_view{} : body.substr(comma + 1);
    const size_t eq = item.find('=');
    if (item.empty() || eq == std::string_view::npos) continue;
    std::string_view number = Trim(item.substr(eq + 1));
    int32_t value = 0;
    // Reads a leading minus, so "-1" gives -1; text that is no number leaves 0.
    std::from_chars(number.data(), number.data() + number.size(), value);
    members_.push_back({Trim(item.substr(0, eq)), value});
  }
}

std::string_view EnumInfo::NameOf(int32_t value) const {
  for (const auto& m : members_) {
    if (m.value == value) return m.name;
  }
  return {};
}

std::optional<int32_t> EnumInfo::ValueOf(std::string_view name) const {
  for (const auto& m : members_) {
    if (m.name == name) return m.value;
  }
  return std::nullopt;
}

}  // namespace halvane
