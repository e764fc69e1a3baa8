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
// The same text appended to out: a writer of a document with Base64 in it (the save files) makes
// no text of its own for each value to copy in and let go.
void Base64EncodeTo(std::string& out, std::span<const uint8_t> bytes);
inline void Base64EncodeTo(std::string& out, std::string_view bytes) {
  Base64EncodeTo(out, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}
inline std::string Base64Encode(std::string_view bytes) {
  return Base64Encode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Decodes as the original does: blanks (space, tab, CR, LF) anywhere are skipped; what is left
// must be whole four-character groups, with at most two '=' and only at the very end. Any other
// character, a short group or misplaced padding gives nullopt.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace base
