/*
 * Stores byte strings in JSON under one of two member names, chosen by whether they are valid
 * UTF-8, and reads them back. Put and Get must be given the same pair of names.
 */
#include "platform/StorageText.h"

#include <cstdint>

#include "base/Base64.h"
#include "base/TextEncoding.h"

namespace platform {

bool StorageText::IsValidUtf8(std::string_view text) { return base::IsValidUtf8(text); }

std::string StorageText::ToBase64(std::string_view bytes) { return base::Base64Encode(bytes); }

std::optional<std::string> StorageText::FromBase64(std::string_view text) {
  auto bytes = base::Base64Decode(text);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// Writes just one of the two members and leaves the other untouched, so object should hold neither
// beforehand: Get looks at member first.
void StorageText::Put(nlohmann::json& object, const char* member, const char* member64,
                      std::string_view text) {
  if (IsValidUtf8(text)) {
    object[member] = std::string(text);
  } else {
    object[member64] = ToBase64(text);
  }
}

void StorageText::AppendJsonString(std::string& out, std::string_view text,
                                   nlohmann::json::error_handler_t invalid) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // One such byte sends the whole text through the library. Nothing has been appended yet, so
    // out is unchanged if dump throws.
    if (u < 0x20 || u >= 0x7F || c == '"' || c == '\\') {
      out += nlohmann::json(std::string(text)).dump(-1, ' ', false, invalid);
      return;
    }
  }
  out += '"';
  out += text;
  out += '"';
}

std::optional<std::string> StorageText::Get(const nlohmann::json& object, const char* member,
                                            const char* member64) {
  if (auto it = object.find(member); it != object.end()) {
    // A member of the wrong type ends the lookup; member64 is not tried.
    if (!it->is_string()) return std::nullopt;
    return it->get<std::string>();
  }
  if (auto it = object.find(member64); it != object.end()) {
    if (!it->is_string()) return std::nullopt;
    return FromBase64(it->get_ref<const std::string&>());
  }
  return std::nullopt;
}

}  // namespace platform
