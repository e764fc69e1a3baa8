/*
 * Answers what device the game runs on, and records its sleep and quit requests. Most getters
 * follow one path: a value set directly wins, then the setting, then the process locale or a fixed
 * default. Settings and locale are read again on each call; only the device id is cached, after
 * coming from the preferences or being made up and saved there. Currency builds on Region, and the
 * language code and currency sign build on Language and Currency, so an override of the first
 * carries through to the others.
 */
#include "platform/DeviceInfo.h"

#include "engine/camera/Projection.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <random>

#include <openssl/rand.h>

#include "engine/Engine.h"
#include "platform/LogSink.h"
#include "platform/Preferences.h"
#include "platform/Settings.h"

#ifndef HALVANE_APP_VERSION
// Used when the build does not define a version; the setting "app_version" and SetAppVersion both
// take precedence over it.
#define HALVANE_APP_VERSION "0.0.0"
#endif

namespace platform {

namespace {

struct PlatformName {
  RuntimePlatform platform;
  const char* name;
};
// Read in both directions, by platform and by name, so each platform and each name should appear
// once.
constexpr PlatformName kPlatforms[] = {
    {RuntimePlatform::Android, "Android"},         {RuntimePlatform::IPhonePlayer, "IPhonePlayer"},
    {RuntimePlatform::LinuxPlayer, "LinuxPlayer"}, {RuntimePlatform::WindowsPlayer, "WindowsPlayer"},
    {RuntimePlatform::OSXPlayer, "OSXPlayer"},
};

// Indexed by the numeric value of SystemLanguage, so the order must match the enum exactly:
// English is 10 and sits at index 10. A new language needs an entry here at the same position, and
// the array size must grow with it.
constexpr std::array<const char*, 43> kLanguageNames = {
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

// ISO 639-1 codes of the process locale to the device language.
struct LocaleLanguage {
  const char* code;
  SystemLanguage language;
};
// Searched from the top in both directions. Two codes lead to Norwegian, and the first, "nb", is
// the one LanguageCode gives back. Chinese is absent because its script depends on the region;
// both lookups handle "zh" on their own.
constexpr LocaleLanguage kLocaleLanguages[] = {
    {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},     {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},      {"en", SystemLanguage::English},
    {"et", SystemLanguage::Estonian},   {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},     {"el", SystemLanguage::Greek},
    {"he", SystemLanguage::Hebrew},     {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},    {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},     {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian}, {"nb", SystemLanguage::Norwegian},
    {"no", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},    {"sh", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},     {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},    {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese},
};

struct RegionCurrency {
  const char* region;
  const char* currency;
};
// Regions outside this table fall back to USD in Currency. A currency added here also needs a sign
// in CurrencySymbol, or its plain code is shown.
constexpr RegionCurrency kCurrencies[] = {
    {"KR", "KRW"}, {"US", "USD"}, {"JP", "JPY"}, {"CN", "CNY"}, {"TW", "TWD"}, {"HK", "HKD"},
    {"DE", "EUR"}, {"FR", "EUR"}, {"ES", "EUR"}, {"IT", "EUR"}, {"NL", "EUR"}, {"GB", "GBP"},
    {"RU", "RUB"}, {"CA", "CAD"}, {"AU", "AUD"}, {"TH", "THB"}, {"VN", "VND"}, {"ID", "IDR"},
};

// The process locale, as "ll_CC.charset@modifier"; empty for C and POSIX.
std::string Locale() {
  // The first variable that is set and not empty decides. With LC_ALL=C the result is empty even
  // if LANG names a real locale, which leads to English and the region US.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* v = std::getenv(name); v && *v) {
      std::string locale(v);
      if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return {};
      return locale;
    }
  }
  return {};
}

SystemLanguage LanguageFromLocale(const std::string& locale) {
  if (locale.size() < 2) return SystemLanguage::English;
  std::string code;
  // The language is the part before the region, charset or modifier, in lower case: "ko_KR.UTF-8"
  // gives "ko" and so Korean.
  for (char c : locale.substr(0, locale.find_first_of("_.@"))) {
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  if (code == "zh") {
    // The region stays in the searched text but charset and modifier are cut off: "zh_TW.UTF-8" is
    // searched as "zh_TW" and gives traditional Chinese, while "zh_CN" or a bare "zh" gives
    // simplified.
    const auto region = locale.substr(0, locale.find_first_of(".@"));
    const bool traditional = region.find("TW") != std::string::npos ||
                             region.find("HK") != std::string::npos ||
                             region.find("Hant") != std::string::npos;
    return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
  }
  for (const auto& entry : kLocaleLanguages) {
    if (code == entry.code) return entry.language;
  }
  return SystemLanguage::Unknown;
}

std::string RegionFromLocale(const std::string& locale) {
  const auto underscore = locale.find('_');
  if (underscore == std::string::npos) return "US";
  std::string region;
  // Takes the letters right after the underscore and stops at the first other character, so
  // "ko_KR.UTF-8" gives "KR". A result that is not two letters long becomes "US". The casts to
  // unsigned char matter because the character functions are undefined for negative values.
  for (size_t i = underscore + 1; i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i]));
       ++i) {
    region.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(locale[i]))));
  }
  return region.size() == 2 ? region : "US";
}

int32_t IntSetting(const char* name, int32_t fallback) {
  auto text = Settings::Instance().Get(name);
  if (!text) return fallback;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The whole text must be one positive number in range. "1080px" stops before the end, "0" and
  // "-5" are not positive, and an overflowing number sets the error code; all of them give the
  // fallback.
  if (ec != std::errc() || end != text->data() + text->size() || value <= 0) return fallback;
  return value;
}

std::string NewDeviceId() {
  std::array<unsigned char, 16> bytes{};
  // RAND_bytes returns 1 on success; on failure the system's random device fills all 16 bytes
  // instead, so an id is still made.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    std::random_device device;
    for (auto& b : bytes) b = static_cast<unsigned char>(device());
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string id;
  // Each byte becomes two digits, high half first: 0xAF gives "af", and 16 bytes give 32 digits.
  for (unsigned char b : bytes) {
    id.push_back(digits[b >> 4]);
    id.push_back(digits[b & 15]);
  }
  return id;
}

}  // namespace

const char* RuntimePlatformName(RuntimePlatform platform) {
  for (const auto& entry : kPlatforms) {
    if (entry.platform == platform) return entry.name;
  }
  // Reached only for a value outside the table; it matches the default that Platform uses.
  return "Android";
}

std::optional<RuntimePlatform> RuntimePlatformFromName(std::string_view name) {
  for (const auto& entry : kPlatforms) {
    if (name == entry.name) return entry.platform;
  }
  return std::nullopt;
}

const char* SystemLanguageName(SystemLanguage language) {
  // A negative value turns into a huge index here, so the single bounds test below covers both
  // ends.
  const auto index = static_cast<size_t>(language);
  return index < kLanguageNames.size() ? kLanguageNames[index] : "Unknown";
}

// The position in the name table is the enum value. The match is exact and case-sensitive, so
// "korean" finds nothing, and Language then falls back to the locale.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name) {
  for (size_t i = 0; i < kLanguageNames.size(); ++i) {
    if (name == kLanguageNames[i]) return static_cast<SystemLanguage>(i);
  }
  return std::nullopt;
}

DeviceInfo& DeviceInfo::Instance() {
  static DeviceInfo info;
  return info;
}

std::string DeviceInfo::DeviceUniqueIdentifier() {
  if (deviceId_) return *deviceId_;
  auto& prefs = Preferences::Instance();
  std::string id = prefs.GetString(DeviceIdKey);
  if (id.empty()) {
    id = NewDeviceId();
    prefs.SetString(DeviceIdKey, id);
    // A failed save is only logged. The id is still cached and returned, so it stays the same
    // until Reset.
    if (!prefs.Save()) WriteLog(LogLevel::Error, "DeviceInfo: the new device id could not be saved");
  }
  deviceId_ = id;
  return id;
}

RuntimePlatform DeviceInfo::Platform() {
  if (platform_) return *platform_;
  if (auto name = Settings::Instance().Get("platform")) {
    // An unknown name in the setting is ignored and the default applies, as if the setting were
    // absent.
    if (auto p = RuntimePlatformFromName(*name)) return *p;
  }
  return RuntimePlatform::Android;
}

SystemLanguage DeviceInfo::Language() {
  if (language_) return *language_;
  if (auto name = Settings::Instance().Get("system_language")) {
    if (auto l = SystemLanguageFromName(*name)) return *l;
  }
  return LanguageFromLocale(Locale());
}

std::string DeviceInfo::Region() {
  if (region_) return *region_;
  if (auto region = Settings::Instance().Get("region"); region && !region->empty()) return *region;
  return RegionFromLocale(Locale());
}

std::string DeviceInfo::Currency() {
  if (currency_) return *currency_;
  if (auto currency = Settings::Instance().Get("currency"); currency && !currency->empty()) return *currency;
  // Goes through Region, so a region set directly or by setting also changes the currency: "KR"
  // gives "KRW". The comparison is case-sensitive, and a region "kr" would end at USD.
  const auto region = Region();
  for (const auto& entry : kCurrencies) {
    if (region == entry.region) return entry.currency;
  }
  return "USD";
}

std::string DeviceInfo::LanguageCode() {
  const SystemLanguage language = Language();
  // All three Chinese values share one code and have no row in the locale table, so without this
  // test they would return an empty string.
  if (language == SystemLanguage::Chinese || language == SystemLanguage::ChineseSimplified ||
      language == SystemLanguage::ChineseTraditional)
    return "zh";
  for (const auto& entry : kLocaleLanguages) {
    if (entry.language == language) return entry.code;
  }
  return {};
}

std::string DeviceInfo::CurrencySymbol() {
  struct Sign {
    const char* currency;
    const char* symbol;
  };
  static constexpr Sign kSigns[] = {
      {"KRW", "\u20a9"}, {"USD", "$"},      {"JPY", "\u00a5"}, {"CNY", "\u00a5"}, {"TWD", "NT$"},
      {"HKD", "HK$"},    {"EUR", "\u20ac"}, {"GBP", "\u00a3"}, {"RUB", "\u20bd"}, {"CAD", "CA$"},
      {"AUD", "A$"},     {"THB", "\u0e3f"}, {"VND", "\u20ab"}, {"IDR", "Rp"},
  };
  const std::string currency = Currency();
  for (const Sign& sign : kSigns) {
    if (currency == sign.currency) return sign.symbol;
  }
  return currency;
}

std::string DeviceInfo::AppVersion() {
  if (appVersion_) return *appVersion_;
  return Settings::Instance().GetOr("app_version", HALVANE_APP_VERSION);
}

int32_t DeviceInfo::ScreenWidth() { return screen_ ? screen_->first : IntSetting("screen_width", 1080); }
int32_t DeviceInfo::ScreenHeight() { return screen_ ? screen_->second : IntSetting("screen_height", 1920); }
int32_t DeviceInfo::ScreenDpi() { return dpi_ ? *dpi_ : IntSetting("screen_dpi", 320); }

// Copies the current values once. A later change of size or density does not get to the engine's
// screen until this is called again.
void DeviceInfo::ApplyToEngineScreen() {
  engine::Screen::SetSize(static_cast<float>(ScreenWidth()), static_cast<float>(ScreenHeight()));
  engine::Screen::SetDpi(static_cast<float>(ScreenDpi()));
}

void DeviceInfo::SetSleepTimeout(int32_t timeout) {
  sleepTimeout_ = timeout;
  calls_.push_back("SetSleepTimeout(" + std::to_string(timeout) + ")");
}

void DeviceInfo::Quit() {
  // Flag and record are set before the engine is told, so code that runs during its quit already
  // sees the request. With no running engine, the request is only recorded.
  quitRequested_ = true;
  calls_.push_back("Quit()");
  // The running engine tells its components and its host loop stops.
  if (engine::Engine* running = engine::Engine::Current()) running->Quit();
}

// Assigning a fresh object also covers fields added later, as long as they have default
// initializers. The sleep timeout returns to SystemSetting, and the next id request reads the
// preferences again.
void DeviceInfo::Reset() { *this = DeviceInfo(); }

}  // namespace platform
