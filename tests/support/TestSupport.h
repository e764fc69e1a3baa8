#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// "ca 00 00 00 00" or "ca00000000" -> bytes; spaces are ignored so tables can group fields.
std::vector<uint8_t> FromHex(std::string_view hex);
// Bytes -> lowercase hex without separators.
std::string ToHex(const std::vector<uint8_t>& bytes);

// A fresh, empty folder for one test, under the build tree, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The repository root, for tests that read committed fixtures or content.
std::filesystem::path SourceDir();
// The text of a committed file, by its path under the repository root; empty when it does not read.
std::string SourceText(const std::filesystem::path& relative);

// What a `--test-stage` run printed from its first "Stage: " line on, without the engine's log
// lines ("E ", "W ", "I ").
std::vector<std::string> StageLines(const std::string& text);

}  // namespace testsupport
