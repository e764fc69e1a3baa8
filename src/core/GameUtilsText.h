#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/Color.h"
#include "base/Nullable.h"
#include "base/NumberFormat.h"
#include "common/EnumInfo.h"
#include "platform/Localization.h"

namespace halvane {

class LocalizationDataManager;

// The text form of one argument of a localised text: numbers as the original prints them
// ("1.5", "1E+10"), "True"/"False", enumeration member names, texts as they are; a null text
// has no form (it adds nothing).
class TextValue {
 public:
  template <base::FormattableNumber T>
  TextValue(T value) : text_(base::ToString(value)) {}
  TextValue(bool value) : text_(value ? "True" : "False") {}
  TextValue(const char* value) {
    if (value) text_ = std::string(value);
  }
  TextValue(std::string_view value) : text_(std::string(value)) {}
  TextValue(const std::string& value) : text_(value) {}
  TextValue(const base::Text& value) {
    if (!value.IsNull()) text_ = value.str();
  }
  template <ReflectedEnum E>
  TextValue(E value) : text_(EnumToString(value)) {}

  bool IsNull() const { return !text_.has_value(); }
  const std::string& str() const {
    static const std::string empty;
    return text_ ? *text_ : empty;
  }

 private:
  std::optional<std::string> text_;
};

using TextArgs = std::span<const TextValue>;

namespace GameUtils {

// The language's font comes from here; the hub binds its manager at start.
void SetLocalizationDataManager(const LocalizationDataManager* manager);

// What a text shows for a key without a translation: I2 key: "Key" is null
std::string MissingKeyText(std::string_view key);
// Whether the key has a translation in the current language.
bool CheckI2Key(std::string_view key);

// The translation with {[0]}, {[1]} ... replaced by the arguments; the missing-key text when
// the key has none.
std::string I2Format(std::string_view key, TextArgs args = {});
inline std::string I2Format(std::string_view key, std::initializer_list<TextValue> args) {
  return I2Format(key, TextArgs(args.begin(), args.size()));
}
// Binds the text object to the key (and "GameFont" for its font), so the service renders it
// again after a language change; with a missing key it shows the missing-key text, unbound.
void I2Format(platform::TextObject* text, std::string_view key, TextArgs args = {});
inline void I2Format(platform::TextObject* text, std::string_view key,
                     std::initializer_list<TextValue> args) {
  I2Format(text, key, TextArgs(args.begin(), args.size()));
}
// Sets the object's parameters "0", "1", ... and renders once, with the last one.
void I2SetLocalizeParam(platform::TextObject* text, TextArgs args);
inline void I2SetLocalizeParam(platform::TextObject* text, std::initializer_list<TextValue> args) {
  I2SetLocalizeParam(text, TextArgs(args.begin(), args.size()));
}
// The text forms of all values joined without separator.
std::string StringConcat(TextArgs args);
inline std::string StringConcat(std::initializer_list<TextValue> args) {
  return StringConcat(TextArgs(args.begin(), args.size()));
}

void SetLocalizeFont(platform::TextObject* text);
void SetLocalizeText(platform::TextObject* text, std::string_view str);

// Localised durations of a number of minutes: "1d 1h" style texts from the DurationInfo_ keys
// (the Simple form from the DurationSimpleInfo_ keys), or only the largest unit.
std::string GetDurationLocalization_Min(float minutes);
std::string GetSimpleDurationLocalization_Min(float minutes);
std::string GetMaxDurationLocalization_Min(float minutes);

// "hh:mm:ss" from one hour on, else "mm:ss"; days are never shown.
std::string GetTimeString(int64_t ticks);
std::string GetTimeStringFromSecond(int32_t sec);

// The UTF-8 bytes of the text, each taken as the character with that code (0-255).
std::string Utf16ToUtf8(std::string_view text);
// The UTF-8 bytes read in the device's default encoding, which is UTF-8 here.
std::string Utf16ToUtf8Ansi(std::string_view text);
// Repairs Korean text read with the wrong code page: the characters as ISO-8859-1 bytes
// (others become '?'), read as EUC-KR.
std::string GetKoreanEncodedString(std::string_view item);
// The text through every encoding the platform offers, each read back as EUC-KR, logged and
// joined.
std::string GetKoreanEncodedUTF8(std::string_view str);

// `totLen` characters of a-z and 0-9 from the shared generator.
std::string GetRandomString(int32_t totLen);
// True for null, "" and "0".
bool CheckStringEmpty(const base::Text& str);

// Six upper-case hex digits of a colour whose channels are on the 0-255 scale.
std::string GetHtmlStringFromColor(const base::Color& color);
// An HTML colour text as channels 0 to 1; transparent black when it does not parse.
base::Color GetColorFromHtmlString(std::string_view color);
std::string GetTextColorTag(const base::Color& color);
std::string GetTextColorTag(std::string_view hex);

}  // namespace GameUtils
}  // namespace halvane
