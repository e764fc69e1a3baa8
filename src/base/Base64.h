#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Standard alphabet with '=' padding, as byte arrays travel in the game's JSON.
std::string Base64Encode(std::span<const uint8_t> bytes);
inline std::string Base64Encode(std::string_view bytes) {
  return Base64Encode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Decodes as the original does: blanks (space, tab, CR, LF) anywhere are skipped; what is left
// must be whole four-character groups, with at most two '=' and only at the very end. Any other
// character, a short group or misplaced padding gives nullopt.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace base
