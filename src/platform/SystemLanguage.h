#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The device languages in the engine's numbering. Saved options and the hub's language values
// store these numbers, so they never change.
enum class SystemLanguage : int32_t {
  Afrikaans = 0,
  Arabic = 1,
  Basque = 2,
  Belarusian = 3,
  Bulgarian = 4,
  Catalan = 5,
  Chinese = 6,
  Czech = 7,
  Danish = 8,
  Dutch = 9,
  English = 10,
  Estonian = 11,
  Faroese = 12,
  Finnish = 13,
  French = 14,
  German = 15,
  Greek = 16,
  Hebrew = 17,
  Hungarian = 18,
  Icelandic = 19,
  Indonesian = 20,
  Italian = 21,
  Japanese = 22,
  Korean = 23,
  Latvian = 24,
  Lithuanian = 25,
  Norwegian = 26,
  Polish = 27,
  Portuguese = 28,
  Romanian = 29,
  Russian = 30,
  SerboCroatian = 31,
  Slovak = 32,
  Slovenian = 33,
  Spanish = 34,
  Swedish = 35,
  Thai = 36,
  Turkish = 37,
  Ukrainian = 38,
  Vietnamese = 39,
  ChineseSimplified = 40,
  ChineseTraditional = 41,
  Unknown = 42,
};

// The engine's name of a language ("Korean"); "Unknown" for a number outside the list.
std::string_view SystemLanguageName(SystemLanguage language);
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);

// The device's language: the setting "device.language" (a name such as "Korean") when given,
// else the process locale (LC_ALL, LC_MESSAGES, LANG: "ko_KR.UTF-8" is Korean, "zh_TW"
// ChineseTraditional), else Unknown.
SystemLanguage DeviceSystemLanguage();
// Tests and the debug tooling pretend a device language; none puts the real one back.
void SetDeviceSystemLanguage(std::optional<SystemLanguage> language);

}  // namespace platform
