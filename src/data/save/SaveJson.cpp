/*
 * Holds the text-level parts of reading and writing save JSON: quoted strings, ISO date-times,
 * Base64, parsing and member lookup. The writing side appends to a caller's string or returns a
 * new one. The reading side is strict and turns malformed text into a JsonError, so one exception
 * type covers bad dates, bad Base64 and bad JSON. FormatDateTime and ParseDateTime form a pair,
 * and both take the local offset from the engine's device clock, so the text and meaning of a
 * local time depend on the device's current offset.
 */
#include "data/save/SaveJson.h"

#include <cstdio>

#include "engine/DeviceClock.h"

namespace halvane::SaveJson {

namespace {
constexpr char kHex[] = "0123456789abcdef";

// Writes exactly four hex digits, so it only suits codes up to 0xFFFF; higher bits would be
// dropped.
void AppendUnicodeEscape(std::string& out, unsigned code) {
  out += "\\u";
  out += kHex[(code >> 12) & 0xf];
  out += kHex[(code >> 8) & 0xf];
  out += kHex[(code >> 4) & 0xf];
  out += kHex[code & 0xf];
}

// Gives -1 both for a range that runs past the end and for a non-digit, so ParseDateTime can call
// it before it has checked the text's length.
int Digits(std::string_view text, size_t pos, size_t count) {
  if (pos + count > text.size()) return -1;
  int value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Quotes at most the first 64 bytes, which keeps the message short however long the bad value is.
[[noreturn]] void BadDate(std::string_view text) {
  throw JsonError("not an ISO 8601 date-time: \"" + std::string(text.substr(0, 64)) + "\"");
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}  // namespace

// Appends the text as a quoted JSON string. Bytes from 0x80 up are copied unchanged apart from the
// three separators handled below, and UTF-8 is not validated here.
void WriteString(std::string& out, std::string_view text) {
  out += '"';
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          AppendUnicodeEscape(out, c);
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
          // Next line, line and paragraph separators break some JavaScript readers: escaped.
          AppendUnicodeEscape(out, 0x85);
          // The escape stands for both bytes C2 85, so the second is skipped here and the loop's
          // own step passes the first.
          ++i;
        } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
          // In UTF-8, E2 80 A8 is U+2028 and E2 80 A9 is U+2029; all three bytes are consumed
          // together.
          AppendUnicodeEscape(out, static_cast<unsigned char>(text[i + 2]) == 0xA8 ? 0x2028 : 0x2029);
          i += 2;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

std::string FormatDateTime(base::DateTime value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", value.Year(), value.Month(),
                value.Day(), value.Hour(), value.Minute(), value.Second());
  std::string out = buffer;
  // What is left of the ticks below a whole second, written as seven digits with trailing zeros
  // removed: 5000000 becomes ".5000000", then ".5". A zero fraction is left out entirely, which
  // also guarantees that the trimming loop meets a non-zero digit before the point.
  int64_t fraction = value.Ticks() % base::TimeSpan::TicksPerSecond;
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
    // The sign is written apart from the magnitude because an offset of -30 minutes has zero whole
    // hours and would lose it: -30 gives "-00:30" and -210 gives "-03:30". The offset is the
    // clock's current one, not one looked up for the value's own date.
    case base::DateTimeKind::Local: {
      const int64_t minutes = engine::Clock().LocalOffset().Ticks() / base::TimeSpan::TicksPerMinute;
      const int64_t a = minutes < 0 ? -minutes : minutes;
      std::snprintf(buffer, sizeof buffer, "%c%02lld:%02lld", minutes < 0 ? '-' : '+',
                    static_cast<long long>(a / 60), static_cast<long long>(a % 60));
      out += buffer;
      break;
    }
    // No suffix, which ParseDateTime reads back as Unspecified.
    case base::DateTimeKind::Unspecified:
      break;
  }
  return out;
}

// The suffix decides the kind of the result: none is Unspecified, Z is Utc, an offset is Local.
// Text left over after the suffix is an error.
base::DateTime ParseDateTime(std::string_view text) {
  // yyyy-MM-ddTHH:mm:ss[.f{1,7}][Z|+HH:mm|-HH:mm]
  const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  // The order matters: the length test comes first so the separator indexes stay inside the text,
  // and year and month are proved valid before DaysInMonth uses them. A date such as 2023-02-29 is
  // refused.
  if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || year < 1 || month < 1 || month > 12 || day < 1 ||
      day > base::DateTime::DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59) {
    BadDate(text);
  }
  int64_t ticks = base::DateTime(year, month, day, hour, minute, second).Ticks();
  size_t pos = 19;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    int64_t fraction = 0;
    int count = 0;
    // Digits past the seventh are read over but not counted, so a longer fraction is cut off, not
    // rounded.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      if (count < 7) {
        fraction = fraction * 10 + (text[pos] - '0');
        ++count;
      }
      ++pos;
    }
    if (count == 0) BadDate(text);
    // Scales a short fraction up to seven digits: ".5" is read as 5 and becomes 5000000 ticks.
    for (int i = count; i < 7; ++i) fraction *= 10;
    ticks += fraction;
  }
  if (pos == text.size()) return base::DateTime(ticks, base::DateTimeKind::Unspecified);
  if (text[pos] == 'Z' && pos + 1 == text.size()) return base::DateTime(ticks, base::DateTimeKind::Utc);
  // An offset is exactly six characters and must end the text.
  if ((text[pos] == '+' || text[pos] == '-') && pos + 6 == text.size() && text[pos + 3] == ':') {
    const int oh = Digits(text, pos + 1, 2), om = Digits(text, pos + 4, 2);
    if (oh < 0 || oh > 14 || om < 0 || om > 59) BadDate(text);
    // Subtracting the offset gives UTC, and adding the device's offset gives local time:
    // 12:00+09:00 is 03:00 UTC, so 05:00 on a device at +02:00.
    const int64_t offset = (oh * 60 + om) * base::TimeSpan::TicksPerMinute * (text[pos] == '-' ? -1 : 1);
    // A time with an offset is read as this device's local time, as the original reader does.
    const int64_t local = ticks - offset + engine::Clock().LocalOffset().Ticks();
    // The shift can push a time near either end of the calendar out of range, so it is checked
    // before a DateTime is built from it.
    if (local < base::DateTime::MinTicks || local > base::DateTime::MaxTicks) BadDate(text);
    return base::DateTime(local, base::DateTimeKind::Local);
  }
  BadDate(text);
}

// Standard alphabet with padding and no line breaks; empty input gives empty text. The reserve
// rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
std::string EncodeBase64(const std::vector<uint8_t>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += kBase64[(n >> 6) & 63];
    out += kBase64[n & 63];
  }
  // One byte left over fills two characters and two bytes fill three, with '=' making up the
  // group: 4D becomes "TQ==" and 4D 61 becomes "TWE=".
  if (i + 1 == bytes.size()) {
    const uint32_t n = bytes[i] << 16;
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    const uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += kBase64[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

// Accepts only what the standard alphabet allows: whitespace and the URL-style characters '-' and
// '_' throw. Empty text gives an empty vector.
std::vector<uint8_t> DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) throw JsonError("Base64 text of a length that is not a multiple of 4");
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding counts only in the last group; a '=' in an earlier one reaches value(), gets -1 and
    // throws.
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    // A single '=' must be the fourth character, so "AB=C" is refused.
    if (pad == 1 && text[i + 2] == '=') throw JsonError("malformed Base64 text");
    uint32_t n = 0;
    for (size_t k = 0; k < 4; ++k) {
      const int v = k >= 4 - static_cast<size_t>(pad) ? 0 : value(text[i + k]);
      if (v < 0) throw JsonError("malformed Base64 text");
      n = (n << 6) | static_cast<uint32_t>(v);
    }
    // Each padding character removes one output byte: "TQ==" gathers 0x4D0000 and yields just 4D.
    out.push_back(static_cast<uint8_t>(n >> 16));
    if (pad < 2) out.push_back(static_cast<uint8_t>(n >> 8));
    if (pad < 1) out.push_back(static_cast<uint8_t>(n));
  }
  return out;
}

// Rethrows the library's exception as JsonError, so callers need not know which JSON library is
// behind it.
Json ParseText(std::string_view text) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    throw JsonError(std::string("malformed JSON: ") + e.what());
  }
}

std::string_view KindName(const Json& j) { return j.type_name(); }

// Never returns normally; the message names both kinds, as in "expected string, found number".
void Mismatch(const Json& j, const char* expected) {
  throw JsonError(std::string("expected ") + expected + ", found " + std::string(KindName(j)));
}

// An exact name wins over one that differs in case; failing that, the first key in iteration order
// that matches with ASCII letters folded is taken. The pointer refers into the given object, so it
// must not outlive it; a missing name gives null. The argument has to be a JSON object, since
// array elements have no key().
const Json* FindMember(const Json& object, std::string_view name) {
  const auto exact = object.find(name);
  if (exact != object.end()) return &*exact;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    // Equal lengths are also what keeps name[i] in range below.
    if (key.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < key.size() && same; ++i) same = lower(key[i]) == lower(name[i]);
    if (same) return &*it;
  }
  return nullptr;
}

}  // namespace halvane::SaveJson
