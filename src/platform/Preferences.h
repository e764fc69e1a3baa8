#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/FileResult.h"

namespace engine {
class Engine;
}

namespace platform {

// The small keyed store of flags and names ("DefDataKey", "IsAgreement" ...): int, float and
// string values by key. Changes stay in memory until Save, which writes the one file
// "preferences.json" under the data root crash-safe; the app host saves when the app pauses
// and quits. Reading a value as another type than it was stored gives the default.
//
// A preferences file that exists but can't be read is moved aside (to
// "preferences.json.unreadable") with an error line, so the next Save can't erase the only
// copy; the store then starts empty.
class Preferences {
 public:
  static Preferences& Instance();
  static constexpr const char* FileName = "preferences.json";

  int32_t GetInt(std::string_view key, int32_t fallback = 0);
  float GetFloat(std::string_view key, float fallback = 0.0f);
  std::string GetString(std::string_view key, std::string_view fallback = {});
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  FileStatus Save();
  // Saves whenever the app goes to the background and when it quits, as the phone's
  // preferences store does; the app host calls this once for its engine.
  void SaveWithApplication(engine::Engine& engine);

  // Forgets the values in memory; the next access reads the file again (after the data root
  // changed, or to see what reached the disk).
  void Reload();
  // How the last read of the file went (Ok for an absent file).
  const FileStatus& LoadStatus();

  using Value = std::variant<int32_t, float, std::string>;
  // The file's text for these values: the JSON document Save has always written, byte for byte.
  static std::string Encode(const std::map<std::string, Value, std::less<>>& values);

 private:
  void EnsureLoaded();
  bool loaded_ = false;
  bool dirty_ = false;
  FileStatus loadStatus_;
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace platform
