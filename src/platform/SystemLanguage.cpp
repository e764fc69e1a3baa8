/*
 * Works out the device's language and converts between language numbers and names. The sources are
 * tried in order: a pretended language, the setting, then the locale variables. Both tables are
 * indexed by the enum's number, so their order must follow SystemLanguage exactly.
 */
#include "platform/SystemLanguage.h"

#include <array>
#include <cstdlib>
#include <string>

#include "platform/Settings.h"

namespace platform {

namespace {
constexpr std::array<std::string_view, 43> kNames = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown",
};

// ISO 639-1 codes of the locale names, in the numbering's order.
constexpr std::array<std::string_view, 42> kCodes = {
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi",
    "fr", "de", "el", "he", "hu", "is", "id", "it", "ja", "ko", "lv", "lt", "nb", "pl",
    "pt", "ro", "ru", "sh", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi", "",   "",
};

std::optional<SystemLanguage>& Pretended() {
  static std::optional<SystemLanguage> language;
  return language;
}

// Cuts the locale at its first separator and looks the code up, case-sensitively: "ko_KR.UTF-8"
// gives "ko", found at index 23, which is Korean.
SystemLanguage FromLocale(std::string_view locale) {
  const std::string_view code = locale.substr(0, locale.find_first_of("_.@-"));
  if (code == "zh") {
    // Chinese needs the rest of the locale: "zh_HK" and "zh-Hant" are traditional, while "zh_CN"
    // and a bare "zh" are simplified.
    const bool traditional = locale.find("TW") != std::string_view::npos ||
                             locale.find("HK") != std::string_view::npos ||
                             locale.find("Hant") != std::string_view::npos;
    return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
  }
  // The table holds just "nb" for Norwegian, so the other two codes are matched here.
  if (code == "no" || code == "nn") return SystemLanguage::Norwegian;
  for (size_t i = 0; i < kCodes.size(); ++i)
    if (!kCodes[i].empty() && kCodes[i] == code) return static_cast<SystemLanguage>(i);
  return SystemLanguage::Unknown;
}
}  // namespace

std::string_view SystemLanguageName(SystemLanguage language) {
  const auto n = static_cast<int32_t>(language);
  // An enum value cast from a stored number may lie outside the table: 22 gives "Japanese", 43
  // gives "Unknown".
  return n >= 0 && n < static_cast<int32_t>(kNames.size()) ? kNames[static_cast<size_t>(n)] : "Unknown";
}

// The match is exact and case-sensitive. "Unknown" is itself a listed name, so it yields
// SystemLanguage::Unknown rather than nullopt.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<SystemLanguage>(i);
  return std::nullopt;
}

SystemLanguage DeviceSystemLanguage() {
  if (Pretended()) return *Pretended();
  if (auto setting = Settings::Instance().Get("device.language")) {
    // A setting that names no listed language is passed over and the locale decides.
    if (auto language = SystemLanguageFromName(*setting)) return *language;
  }
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // Unset, empty, "C" and "POSIX" values say nothing about a language. The first other value
    // settles the answer, even when FromLocale makes Unknown of it.
    if (value && *value && std::string_view(value) != "C" && std::string_view(value) != "POSIX")
      return FromLocale(value);
  }
  return SystemLanguage::Unknown;
}

void SetDeviceSystemLanguage(std::optional<SystemLanguage> language) { Pretended() = language; }

}  // namespace platform
