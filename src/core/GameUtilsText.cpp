/*
 * Builds the texts the game shows: translated strings with arguments, durations, clock times,
 * re-encoded Korean text and colour tags. Translations come from the platform's localisation
 * service, either as a plain string or by binding a text object to a key, after which its numbered
 * parameters are set. Durations are split into days, hours and minutes, and each part is then
 * formatted through its own translation key. The encoding helpers turn text into raw bytes and
 * read those bytes back under another code page. The only state held here is the pointer to the
 * manager that supplies the current font.
 */
#include "core/GameUtilsText.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "base/DateTime.h"
#include "base/Mathf.h"
#include "base/TextEncoding.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/LocalizationDataManager.h"

namespace halvane::GameUtils {

namespace {
// Holds a borrowed pointer that is null until SetLocalizationDataManager runs; SetLocalizeFont
// then leaves fonts as they are.
const LocalizationDataManager*& DataManager() {
  static const LocalizationDataManager* manager = nullptr;
  return manager;
}

// (int) of a float as the original's cast, saturating where the value has no int.
int32_t TruncToInt(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

std::string Part(std::string_view key, int32_t value) { return I2Format(key, {TextValue(value)}); }

struct DurationKeys {
  std::string_view days, hours, minutes;
};
constexpr DurationKeys kFull{"DurationInfo_Days", "DurationInfo_Hours", "DurationInfo_Minutes"};
constexpr DurationKeys kSimple{"DurationSimpleInfo_Days", "DurationSimpleInfo_Hours",
                               "DurationSimpleInfo_Minutes"};

struct DurationParts {
  int32_t d, h, n;
};
// Days are not wrapped, while hours wrap at 24 and minutes at 60: 1590 minutes give 1 day, 2 hours
// and 30 minutes.
DurationParts Split(float m) {
  return {TruncToInt(m / 1440), TruncToInt(std::fmod(m / 60, 24.0f)), TruncToInt(std::fmod(m, 60.0f))};
}

// Leaves out parts that are zero once the duration reaches an hour, so 1500 minutes give days and
// hours only. Below an hour the minutes are returned even when they are 0, which keeps a zero
// duration from becoming an empty text.
std::string Duration(float m, const DurationKeys& keys) {
  const DurationParts p = Split(m);
  if (m < 60) return Part(keys.minutes, p.n);
  std::string out;
  const auto add = [&out](std::string part) {
    if (!out.empty()) out.push_back(' ');
    out += part;
  };
  if (m >= 1440) add(Part(keys.days, p.d));
  if (p.h > 0) add(Part(keys.hours, p.h));
  if (p.n >= 1) add(Part(keys.minutes, p.n));
  return out;
}

std::string TwoDigits(int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

std::string SpanText(base::TimeSpan span) {
  // The components print without sign, as a custom span format does.
  const int64_t ticks = span.Ticks();
  // The negation is done on the unsigned value because the smallest int64 has no positive
  // counterpart.
  const uint64_t magnitude = ticks < 0 ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
  // Divides down to whole units, then wraps into the next larger one. For 90061 seconds the hour,
  // minute and second parts are each 1, giving "01:01:01" with the day dropped.
  const auto per = [magnitude](int64_t unit, int64_t wrap) {
    return static_cast<int64_t>((magnitude / static_cast<uint64_t>(unit)) % static_cast<uint64_t>(wrap));
  };
  const std::string mmss = TwoDigits(per(base::TimeSpan::TicksPerMinute, 60)) + ":" +
                           TwoDigits(per(base::TimeSpan::TicksPerSecond, 60));
  if (span.TotalHours() >= 1) return TwoDigits(per(base::TimeSpan::TicksPerHour, 24)) + ":" + mmss;
  return mmss;
}

// Code points of a UTF-8 text (U+FFFD for bytes that start nothing valid).
std::u32string CodePoints(std::string_view text) { return platform::DecodeUtf8(text); }

// Each byte becomes the code point of the same number, so bytes from 0x80 up take two bytes in the
// result: 0xC3 becomes 0xC3 0x83.
std::string Latin1ToUtf8(std::string_view bytes) {
  std::u32string chars;
  for (unsigned char b : bytes) chars.push_back(b);
  return platform::EncodeUtf8(chars);
}

// Reads EUC-KR as the original's decoder does: a pair that is not valid becomes U+FFFD.
std::string DecodeEucKrLenient(std::string_view bytes) {
  // Tries the whole text first; the piecewise loop below runs only when some part of it does not
  // convert.
  if (auto whole = base::EucKrToUtf8(bytes)) return *whole;
  std::string out;
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    if (i + 1 < bytes.size()) {
      if (auto pair = base::EucKrToUtf8(bytes.substr(i, 2))) {
        out += *pair;
        i += 2;
        continue;
      }
    }
    // Only one byte is skipped after a failure, so the next byte can still be read as ASCII or
    // start a valid pair.
    out += "\xEF\xBF\xBD";
    ++i;
  }
  return out;
}

// The characters as single bytes where their code fits `limit`, '?' otherwise.
std::string SingleBytes(std::string_view text, char32_t limit) {
  std::string out;
  for (char32_t c : CodePoints(text)) out.push_back(c <= limit ? static_cast<char>(c) : '?');
  return out;
}

std::string Utf16LeBytes(std::string_view text) {
  std::string out;
  // The text is sanitised first so that malformed UTF-8 does not make the conversion fail and lose
  // everything.
  const auto units = base::Utf8ToUtf16(base::SanitizeUtf8(text));
  if (!units) return out;
  for (char16_t u : *units) {
    // The low byte goes first and no byte order mark is written: "A" becomes 0x41 0x00.
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

std::string EucKrBytes(std::string_view text) {
  std::string out;
  // Converts one character at a time, so a character that EUC-KR lacks costs a single '?' and not
  // the whole text.
  for (char32_t c : CodePoints(text)) {
    const std::string one = platform::EncodeUtf8(std::u32string(1, c));
    if (auto bytes = base::Utf8ToEucKr(one)) {
      out += *bytes;
    } else {
      out.push_back('?');
    }
  }
  return out;
}
}  // namespace

void SetLocalizationDataManager(const LocalizationDataManager* manager) { DataManager() = manager; }

std::string MissingKeyText(std::string_view key) { return "I2 key: \"" + std::string(key) + "\" is null"; }

bool CheckI2Key(std::string_view key) { return platform::Localization::Instance().HasTranslation(key); }

std::string I2Format(std::string_view key, TextArgs args) {
  std::string text = platform::Localization::Instance().GetTranslation(key).value_or(MissingKeyText(key));
  // Arguments are put in one after another, each at every place its placeholder occurs. With the
  // text "{[0]}/{[1]}" and arguments 3 and 10 the result is "3/10". A placeholder without an
  // argument stays visible.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string placeholder = "{[" + std::to_string(i) + "]}";
    const std::string& value = args[i].str();
    // The search resumes behind the inserted value, so an argument that contains its own
    // placeholder cannot loop forever.
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
      text.replace(at, placeholder.size(), value);
  }
  return text;
}

void I2Format(platform::TextObject* text, std::string_view key, TextArgs args) {
  if (!text) {
    Error("GameUtils / I2Format() / text object is null / key: " + std::string(key));
    return;
  }
  if (!CheckI2Key(key)) {
    // An earlier binding would otherwise put its old key back on the next language change.
    if (platform::Localize* old = text->GetLocalize()) {
      old->SetTerm("");
      old->SetDecoration("", "");
    }
    text->text = MissingKeyText(key);
    return;
  }
  // A decoration belonged to the earlier binding of this text.
  platform::Localize& localize = text->GetOrAddLocalize();
  if (localize.HasDecoration()) {
    localize.SetTerm("");
    localize.SetDecoration("", "");
  }
  localize.SetTerms(std::string(key), "GameFont");
  if (!args.empty()) I2SetLocalizeParam(text, args);
}

// Parameter names are the argument positions written as text, matching the numbers in the {[0]}
// placeholders. The flag is true only for the last argument, so the text is rendered after all
// values are in place. With no arguments nothing is rendered.
void I2SetLocalizeParam(platform::TextObject* text, TextArgs args) {
  if (!text) {
    Error("GameUtils / I2SetLocalizeParam() / text object is null");
    return;
  }
  platform::LocalizationParams& params = text->GetOrAddParams();
  for (size_t i = 0; i < args.size(); ++i)
    params.SetParameterValue(std::to_string(i), args[i].str(), i + 1 == args.size());
}

std::string StringConcat(TextArgs args) {
  std::string out;
  for (const TextValue& v : args) out += v.str();
  return out;
}

void SetLocalizeFont(platform::TextObject* text) {
  if (!text) return;
  if (const LocalizationDataManager* manager = DataManager()) {
    if (const platform::FontAsset* font = manager->GetCurrentFont()) text->font = font;
  }
}

// Writes the text directly and does not touch a key binding the object may have.
void SetLocalizeText(platform::TextObject* text, std::string_view str) {
  if (!text) return;
  text->text = std::string(str);
  SetLocalizeFont(text);
}

std::string GetDurationLocalization_Min(float minutes) { return Duration(minutes, kFull); }

std::string GetSimpleDurationLocalization_Min(float minutes) { return Duration(minutes, kSimple); }

// Picks the largest unit and drops the rest: 150 minutes show as 2 hours and 1500 as 1 day.
std::string GetMaxDurationLocalization_Min(float minutes) {
  const DurationParts p = Split(minutes);
  if (minutes >= 1440) return Part(kFull.days, p.d);
  if (minutes >= 60) return Part(kFull.hours, p.h);
  return Part(kFull.minutes, p.n);
}

std::string GetTimeString(int64_t ticks) { return SpanText(base::TimeSpan::FromTicks(ticks)); }

std::string GetTimeStringFromSecond(int32_t sec) {
  // Widened to 64 bits before multiplying, since the tick count of even a few minutes exceeds 32
  // bits.
  return SpanText(base::TimeSpan::FromTicks(static_cast<int64_t>(sec) * base::TimeSpan::TicksPerSecond));
}

std::string Utf16ToUtf8(std::string_view text) { return Latin1ToUtf8(base::SanitizeUtf8(text)); }

std::string Utf16ToUtf8Ansi(std::string_view text) { return base::SanitizeUtf8(text); }

// Works because ISO-8859-1 maps codes 0 to 255 straight to bytes, which brings back the original
// EUC-KR bytes of misread text.
std::string GetKoreanEncodedString(std::string_view item) {
  return DecodeEucKrLenient(SingleBytes(item, 0xFF));
}

std::string GetKoreanEncodedUTF8(std::string_view str) {
  struct Encoding {
    std::string_view name;
    std::string (*encode)(std::string_view);
  };
  static constexpr Encoding kEncodings[] = {
      {"utf-16", [](std::string_view t) { return Utf16LeBytes(t); }},
      {"utf-8", [](std::string_view t) { return base::SanitizeUtf8(t); }},
      {"iso-8859-1", [](std::string_view t) { return SingleBytes(t, 0xFF); }},
      {"euc-kr", [](std::string_view t) { return EucKrBytes(t); }},
  };
  std::string out;
  // The table order fixes the order of both the log lines and the joined result.
  for (const Encoding& e : kEncodings) {
    const std::string result = DecodeEucKrLenient(e.encode(str));
    Log(std::string(e.name) + "(" + std::string(e.name) + ") : " + result);
    out += result;
  }
  return out;
}

std::string GetRandomString(int32_t totLen) {
  static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  for (int32_t i = 0; i < totLen; ++i)
    out.push_back(kAlphabet[static_cast<size_t>(RandomRange(0, static_cast<int32_t>(kAlphabet.size())))]);
  return out;
}

bool CheckStringEmpty(const base::Text& str) { return str.IsNull() || str.empty() || str == "0"; }

// Channels are rounded as they are, without scaling: 255 gives "FF" but 1 gives "01". A colour
// from GetColorFromHtmlString, whose channels run from 0 to 1, has to be scaled up first.
std::string GetHtmlStringFromColor(const base::Color& color) {
  return base::ToString(base::RoundToInt(color.r), "X2") + base::ToString(base::RoundToInt(color.g), "X2") +
         base::ToString(base::RoundToInt(color.b), "X2");
}

base::Color GetColorFromHtmlString(std::string_view color) {
  return base::Color::ParseHtmlString(color).value_or(base::Color::clear());
}

std::string GetTextColorTag(const base::Color& color) {
  return "<color=#" + GetHtmlStringFromColor(color) + ">";
}

// The digits are inserted unchecked and must come without a leading '#', which is added here.
std::string GetTextColorTag(std::string_view hex) { return "<color=#" + std::string(hex) + ">"; }

}  // namespace halvane::GameUtils
