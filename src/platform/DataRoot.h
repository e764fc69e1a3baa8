#pragma once

#include <filesystem>
#include <string_view>

#include "platform/FileResult.h"

namespace platform {

// The one folder the game writes its files in. Set explicitly (the app's --data-dir, tests),
// else the setting "data_dir", else ./halvane-data under the working directory.
std::filesystem::path DataRoot();
void SetDataRoot(const std::filesystem::path& root);  // an empty path restores the default

// The path of a file named by outside input (the server, balance data, preferences), when the
// name is a plain file name: not empty, no '/' or '\\', no "..", not absolute, no NUL byte.
// Anything else is refused with InvalidName and never touches the disk.
FileResult<std::filesystem::path> ResolveDataFile(std::string_view name);

// Points the data root at a folder for one scope (tests, tools) and drops what the
// preferences and the device information cached from the old root; restores on exit.
class ScopedDataRoot {
 public:
  explicit ScopedDataRoot(const std::filesystem::path& root);
  ~ScopedDataRoot();
  ScopedDataRoot(const ScopedDataRoot&) = delete;
  ScopedDataRoot& operator=(const ScopedDataRoot&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace platform
