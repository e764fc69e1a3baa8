#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The platforms the game tells apart, under the engine's names.
enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer, WindowsPlayer, OSXPlayer };
const char* RuntimePlatformName(RuntimePlatform platform);
std::optional<RuntimePlatform> RuntimePlatformFromName(std::string_view name);

// Device languages with the platform's numbers (Korean 23, English 10 ...), which the game
// stores and sends.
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
// "Korean", "ChineseSimplified" ...: the name the game writes under "SystemLanguage".
const char* SystemLanguageName(SystemLanguage language);
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);

// What the phone tells about itself, and the two requests the game makes of it (screen sleep
// and quit), which are recorded so the host and tests can act on them.
//
// Values come from settings when present ("platform", "system_language", "region",
// "currency", "app_version", "screen_width", "screen_height", "screen_dpi"), else from the process
// locale and defaults (Android, 1080 x 1920 at 320 dots per inch); tests set them directly.
class DeviceInfo {
 public:
  static DeviceInfo& Instance();

  static constexpr int32_t NeverSleep = -1;
  static constexpr int32_t SystemSetting = -2;
  static constexpr const char* DeviceIdKey = "DeviceUniqueIdentifier";

  // 32 lowercase hex digits, made up on the first call of an installation and kept in the
  // preferences (saved at once), so it stays the same across runs.
  std::string DeviceUniqueIdentifier();
  RuntimePlatform Platform();
  SystemLanguage Language();
  std::string Region();    // ISO country code, "KR"
  std::string Currency();  // ISO currency code, "KRW"
  // The ISO 639-1 code of Language() ("ko"; "zh" for either Chinese), empty for Unknown.
  std::string LanguageCode();
  // The usual sign of Currency() ("₩", "$"); the code itself for a currency without one here.
  std::string CurrencySymbol();
  std::string AppVersion();
  int32_t ScreenWidth();
  int32_t ScreenHeight();
  int32_t ScreenDpi();

  void SetSleepTimeout(int32_t timeout);
  int32_t SleepTimeout() const { return sleepTimeout_; }
  // Records the request and asks the running engine to quit (its components hear
  // OnApplicationQuit and the run loop ends).
  void Quit();
  bool QuitRequested() const { return quitRequested_; }
  // Every request in order: "SetSleepTimeout(-1)", "Quit()".
  const std::vector<std::string>& Calls() const { return calls_; }

  void SetPlatform(RuntimePlatform platform) { platform_ = platform; }
  void SetLanguage(SystemLanguage language) { language_ = language; }
  void SetRegion(std::string region) { region_ = std::move(region); }
  void SetCurrency(std::string currency) { currency_ = std::move(currency); }
  void SetAppVersion(std::string version) { appVersion_ = std::move(version); }
  void SetScreenSize(int32_t width, int32_t height) { screen_ = {width, height}; }
  void SetScreenDpi(int32_t dpi) { dpi_ = dpi; }
  // The engine's screen takes the device's size and density (the UI's canvases and drag
  // thresholds follow them).
  void ApplyToEngineScreen();
  // Forgets overrides, the cached id and the recorded requests.
  void Reset();

 private:
  std::optional<std::string> deviceId_;
  std::optional<RuntimePlatform> platform_;
  std::optional<SystemLanguage> language_;
  std::optional<std::string> region_;
  std::optional<std::string> currency_;
  std::optional<std::string> appVersion_;
  std::optional<std::pair<int32_t, int32_t>> screen_;
  std::optional<int32_t> dpi_;
  int32_t sleepTimeout_ = SystemSetting;
  bool quitRequested_ = false;
  std::vector<std::string> calls_;
};

}  // namespace platform
