#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace halvane::server {

// What one request may cost the server. Every request handler runs on the hub's one thread, so a
// request that is too large to answer cheaply holds up every other player: such requests are
// refused before any handler sees them, with the envelope's Fail code and one of these texts, and
// nothing of them is stored.
namespace RequestLimits {

// Entries of any one list or map in a request body. The longest list a client sends is a stage
// report's monster keys (a few hundred kills), far below this.
inline constexpr size_t MaxListEntries = 4096;
// The answer's JSON text: the client's hub reads no message larger than 16 MiB, and the
// envelope around the body needs a little room.
inline constexpr size_t MaxAnswerBytes = 16 * 1024 * 1024 - 64 * 1024;
// How long and how many of an account's applied requests are kept to answer a repeat with the
// stored answer. A client repeats a request it got no answer to for at most 30 attempts (up to a
// minute each, with the reconnect panel between), and never after a restart; a day of them, and
// a few hundred per account, covers that with room to spare.
inline constexpr int64_t AppliedRetentionTicks = 24LL * 3600 * 10'000'000;
inline constexpr int64_t MaxAppliedPerAccount = 256;

inline const std::string ListTooLong =
    "a list in the request holds more than " + std::to_string(MaxListEntries) + " entries";
inline const std::string AnswerTooLarge = "the answer would be larger than the server sends";

// The refusal text when some list or map of the body is longer than MaxListEntries. The body's
// nesting is already bounded when this runs.
inline std::optional<std::string> CheckLists(const nlohmann::json& body) {
  if (!body.is_array() && !body.is_object()) return std::nullopt;
  if (body.size() > MaxListEntries) return ListTooLong;
  for (const auto& item : body)
    if (auto refused = CheckLists(item)) return refused;
  return std::nullopt;
}

}  // namespace RequestLimits

}  // namespace halvane::server
