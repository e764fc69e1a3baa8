#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/Nullable.h"
#include "platform/FileResult.h"
#include "platform/SaveFile.h"

namespace platform {

// The save-file library's direct operations: each one reads the named file, changes it and
// writes it back at once (crash-safe), so nothing waits for a Sync. File names go through the
// data-root guard. A file that can't be read is never taken for an empty one: a save into it
// fails with Unreadable and leaves it untouched.
class KeyValueStore {
 public:
  // Keys in one file.
  static FileStatus SaveText(std::string_view file, std::string_view key, const base::Text& value);
  static FileStatus SaveBytes(std::string_view file, std::string_view key, std::span<const uint8_t> bytes);
  // Several keys of one file in one write.
  static FileStatus SaveTexts(std::string_view file,
                              const std::vector<std::pair<std::string, base::Text>>& values);
  static FileResult<base::Text> LoadText(std::string_view file, std::string_view key);
  static FileResult<std::vector<uint8_t>> LoadBytes(std::string_view file, std::string_view key);
  static FileResult<bool> KeyExists(std::string_view file, std::string_view key);
  static FileStatus DeleteKey(std::string_view file, std::string_view key);  // absent key or file: Ok
  // Copies one key's value from one file into another (which may be the same file under a new key).
  static FileStatus CopyKey(std::string_view fromFile, std::string_view key, std::string_view toFile,
                            std::string_view toKey);

  // Whole files.
  static FileResult<bool> FileExists(std::string_view file);
  static FileStatus CopyFile(std::string_view fromFile, std::string_view toFile);  // NotFound without source
  static FileStatus DeleteFile(std::string_view file);                             // absent file: Ok
};

}  // namespace platform
