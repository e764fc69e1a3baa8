/*
 * Holds the non-template half of the JSON form: the header's Write and Read templates call down to
 * these functions for strings, date-times, Base64 and member lookup. Text enters through
 * ParseText, which gives the value tree that Read then walks. Bad input raises JsonError, with the
 * JSON library's own exceptions converted to it. Both date-time directions take the zone offset
 * from the device clock.
 */
#include "save/SaveJson.h"

#include <cstdio>

#include "base/Base64.h"
#include "base/JsonNesting.h"
#include "engine/DeviceClock.h"

namespace halvane::SaveJson {

namespace {
constexpr char kHex[] = "0123456789abcdef";

void AppendUnicodeEscape(std::string& out, unsigned code) {
  out += "\\u";
  out += kHex[(code >> 12) & 0xf];
  out += kHex[(code >> 8) & 0xf];
  out += kHex[(code >> 4) & 0xf];
  out += kHex[code & 0xf];
}

}  // namespace

void WriteString(std::string& out, std::string_view text) {
  out += '"';
  // The bytes written as they are go out a run at a time: most texts have nothing to escape, and
  // a boot writes some thirteen thousand of them a character at a time.
  size_t plainFrom = 0;
  // Flushes the pending plain run, writes the escape, then restarts the run after the replaced
  // bytes. For a"b the quote at 1 flushes a, writes \" and sets plainFrom to 2, leaving b for the
  // final append.
  const auto escaped = [&](size_t at, size_t length, auto&& write) {
    out.append(text.data() + plainFrom, at - plainFrom);
    write();
    plainFrom = at + length;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, because where char is signed, UTF-8 bytes from 0x80 up would be negative and pass
    // for control characters below.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const char* escape = c == '"'    ? "\\\""
                         : c == '\\' ? "\\\\"
                         : c == '\b' ? "\\b"
                         : c == '\f' ? "\\f"
                         : c == '\n' ? "\\n"
                         : c == '\r' ? "\\r"
                         : c == '\t' ? "\\t"
                                     : nullptr;
    if (escape) {
      escaped(i, 1, [&] { out += escape; });
    } else if (c < 0x20) {
      escaped(i, 1, [&] { AppendUnicodeEscape(out, c); });
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
      // Next line, line and paragraph separators break some JavaScript readers: escaped.
      escaped(i, 2, [&] { AppendUnicodeEscape(out, 0x85); });
      // Steps over the second byte of the pair; the loop's own increment covers the first.
      ++i;
    } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      // The UTF-8 bytes E2 80 A8 are U+2028 and E2 80 A9 are U+2029. A sequence cut off by the end
      // of the text fails the length test and is copied as it stands.
      escaped(i, 3, [&] {
        AppendUnicodeEscape(out, static_cast<unsigned char>(text[i + 2]) == 0xA8 ? 0x2028 : 0x2029);
      });
      i += 2;
    }
  }
  // Writes the tail, which is the whole text when nothing needed escaping.
  out.append(text.data() + plainFrom, text.size() - plainFrom);
  out += '"';
}

std::string FormatDateTime(base::DateTime value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", value.Year(), value.Month(),
                value.Day(), value.Hour(), value.Minute(), value.Second());
  std::string out = buffer;
  int64_t fraction = value.Ticks() % base::TimeSpan::TicksPerSecond;
  // A remainder of 2500000 ticks prints as .2500000 and is trimmed to .25. The non-zero test also
  // guarantees that trimming stops at a digit before it reaches the point.
  if (fraction != 0) {
    std::snprintf(buffer, sizeof buffer, ".%07lld", static_cast<long long>(fraction));
    std::string digits = buffer;
    while (digits.back() == '0') digits.pop_back();
    out += digits;
  }
  switch (value.Kind()) {
    case base::DateTimeKind::Utc:
      out += 'Z';
      break;
    case base::DateTimeKind::Local: {
      const int64_t minutes = engine::Clock().LocalOffset().Ticks() / base::TimeSpan::TicksPerMinute;
      // The sign is written apart from the magnitude: -570 minutes gives -09:30, and -30 gives
      // -00:30, where the hour alone could not carry the minus.
      const int64_t a = minutes < 0 ? -minutes : minutes;
      std::snprintf(buffer, sizeof buffer, "%c%02lld:%02lld", minutes < 0 ? '-' : '+',
                    static_cast<long long>(a / 60), static_cast<long long>(a % 60));
      out += buffer;
      break;
    }
    case base::DateTimeKind::Unspecified:
      break;
  }
  return out;
}

base::DateTime ParseDateTime(std::string_view text) {
  // A time with an offset is read as this device's local time, as the original reader does.
  const auto value = base::DateTime::ParseIso8601(text, engine::Clock().LocalOffset());
  // Quotes at most 64 bytes of the bad text to keep the message short.
  if (!value) throw JsonError("not an ISO 8601 date-time: \"" + std::string(text.substr(0, 64)) + "\"");
  return *value;
}

std::string EncodeBase64(const std::vector<uint8_t>& bytes) { return base::Base64Encode(bytes); }

std::vector<uint8_t> DecodeBase64(std::string_view text) {
  auto bytes = base::Base64Decode(text);
  if (!bytes) throw JsonError("malformed Base64 text");
  return std::move(*bytes);
}

Json ParseText(std::string_view text) {
  // Nesting has a ceiling: records are shallow, and writing, copying and reading a value
  // recurse once per level.
  if (!base::JsonNestingWithin(text, kMaxDepth))
    throw JsonError("JSON nested deeper than " + std::to_string(kMaxDepth) + " levels");
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    // Callers then need to catch only JsonError for malformed text.
    throw JsonError(std::string("malformed JSON: ") + e.what());
  }
}

std::string_view KindName(const Json& j) { return j.type_name(); }

// Must not return: ReadInteger and ReadDouble end with this call and have no value to give after
// it.
void Mismatch(const Json& j, const char* expected) {
  throw JsonError(std::string("expected ") + expected + ", found " + std::string(KindName(j)));
}

// Expects an object, which the readers check first. The result points into that object, so it
// lasts only as long as the object stays alive and unchanged; null means no match, and the readers
// then leave the member as it was.
const Json* FindMember(const Json& object, std::string_view name) {
  const auto exact = object.find(name);
  if (exact != object.end()) return &*exact;
  // Folds ASCII letters only; other bytes must match exactly. If several keys differ only in case,
  // the first one stored wins.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    // Equal lengths also keep name[i] within bounds in the comparison below.
    if (key.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < key.size() && same; ++i) same = lower(key[i]) == lower(name[i]);
    if (same) return &*it;
  }
  return nullptr;
}

}  // namespace halvane::SaveJson
