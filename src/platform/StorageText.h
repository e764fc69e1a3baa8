#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// How the storage files keep arbitrary bytes in JSON: valid UTF-8 stays readable as a JSON
// string, anything else is Base64 under a second member name, so no stored byte is altered
// or refused by the JSON writer.
class StorageText {
 public:
  static bool IsValidUtf8(std::string_view text);
  static std::string ToBase64(std::string_view bytes);
  static std::optional<std::string> FromBase64(std::string_view text);

  // Puts text under member (or its Base64 under member64) of object.
  static void Put(nlohmann::json& object, const char* member, const char* member64, std::string_view text);
  // Appends text as a JSON string exactly as the library's dump writes it: plain printable ASCII
  // without a quote or a backslash as it is, any other text through the library itself, which
  // treats bytes that are not UTF-8 as `invalid` says (strict: it throws). For the files and
  // records written straight out as the bytes their document's dump would give.
  static void AppendJsonString(
      std::string& out, std::string_view text,
      nlohmann::json::error_handler_t invalid = nlohmann::json::error_handler_t::strict);
  // Reads what Put wrote; nullopt when neither member holds a string (or the Base64 is bad).
  static std::optional<std::string> Get(const nlohmann::json& object, const char* member,
                                        const char* member64);
};

}  // namespace platform
