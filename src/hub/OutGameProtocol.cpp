/*
 * Decides whether a notice's text may be opened as a link, checking notice type, scheme,
 * characters and host in that order, and returns the text unchanged or nothing.
 */
#include "hub/OutGameProtocol.h"

#include <cctype>
#include <string_view>

namespace halvane {

namespace {
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // Only text is lowered, so prefix must be passed in lower case.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}
}  // namespace

std::optional<std::string> Admin_Notice::SafeLink() const {
  if (!HasLink() || Data.IsNull()) return std::nullopt;
  const std::string_view link = Data.str();
  size_t hostStart = 0;
  if (StartsWithIgnoringCase(link, "https://")) {
    hostStart = 8;
  } else if (StartsWithIgnoringCase(link, "http://")) {
    hostStart = 7;
  } else {
    return std::nullopt;
  }
  for (const char c : link) {
    const auto byte = static_cast<unsigned char>(c);
    // White space and control characters would let the text carry more than one address.
    if (byte <= 0x20 || byte == 0x7f || c == '\\') return std::nullopt;
  }
  const size_t hostEnd = link.find_first_of("/?#", hostStart);
  const std::string_view host =
      link.substr(hostStart, hostEnd == std::string_view::npos ? hostEnd : hostEnd - hostStart);
  if (host.empty() || host.front() == '@' || host.front() == ':') return std::nullopt;
  return std::string(link);
}

}  // namespace halvane
