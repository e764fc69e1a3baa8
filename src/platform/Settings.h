#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Settings that must not live in code: secrets (the local-copy password, salt and IV, SDK
// keys), endpoints, test pass phrases. A setting NAME is read, first match wins, from
//   1. the environment variable HALVANE_<NAME> (upper-cased, '.' and '-' as '_'),
//   2. values set in-process (tests),
//   3. the configuration file: $HALVANE_CONFIG, else config/halvane.conf under the working
//      directory, or the file given to LoadFile, with one "name = value" per line and '#'
//      comments.
// Values are never logged by this class.
class Settings {
 public:
  static Settings& Instance();

  std::optional<std::string> Get(std::string_view name) const;
  std::string GetOr(std::string_view name, std::string_view fallback) const;

  void Set(std::string_view name, std::string_view value);  // in-process override
  void Clear(std::string_view name);
  // Reads a configuration file in place of the default one; false when it can't be read.
  bool LoadFile(const std::filesystem::path& path);
  // The configuration file read (the default one or LoadFile's), none when none could be.
  const std::optional<std::filesystem::path>& File() const;
  // The file the default lookup reads, and whether $HALVANE_CONFIG named it.
  static std::filesystem::path DefaultFile();
  static bool DefaultFromEnvironment();
  void Reset();  // forgets in-process values and the loaded file

 private:
  void EnsureLoaded() const;
  mutable bool loaded_ = false;
  mutable std::map<std::string, std::string, std::less<>> file_;
  mutable std::optional<std::filesystem::path> filePath_;
  std::map<std::string, std::string, std::less<>> overrides_;
};

}  // namespace platform
