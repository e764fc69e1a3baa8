/*
 * Decides which folder the game's files live in and turns outside names into paths there. The
 * explicit root, empty when unset, is looked up on each call, so a change takes effect at once.
 */
#include "platform/DataRoot.h"

#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "platform/Settings.h"

namespace platform {

namespace {
std::filesystem::path& Explicit() {
  static std::filesystem::path root;
  return root;
}
}  // namespace

std::filesystem::path DataRoot() {
  if (!Explicit().empty()) return Explicit();
  if (auto dir = Settings::Instance().Get("data_dir"); dir && !dir->empty()) return *dir;
  return "halvane-data";
}

void SetDataRoot(const std::filesystem::path& root) { Explicit() = root; }

FileResult<std::filesystem::path> ResolveDataFile(std::string_view name) {
  auto refuse = [&](const char* why) {
    std::string shown;
    // A NUL byte is shown as '?' so that the message is not cut short where it is used as a C
    // string.
    for (char c : name) shown.push_back(c == '\0' ? '?' : c);
    return FileResult<std::filesystem::path>::Fail(FileError::InvalidName,
                                                   "refused file name \"" + shown + "\": " + why);
  };
  if (name.empty()) return refuse("empty");
  if (name.find('\0') != std::string_view::npos) return refuse("NUL byte");
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    return refuse("path separator");
  }
  // Matches two dots anywhere, so a name such as "a..b" is refused too.
  if (name.find("..") != std::string_view::npos) return refuse("\"..\"");
  if (name == ".") return refuse("not a file");
  const std::filesystem::path plain(name);
  // Joining with an absolute path would discard the data root, so rooted names must be stopped
  // before the return below.
  if (plain.is_absolute() || plain.has_root_path()) return refuse("absolute");
  return DataRoot() / plain;
}

// Saves the explicit root, not the resolved one, so an empty value brings the default back. The
// root changes before the reload, which has to see the new folder.
ScopedDataRoot::ScopedDataRoot(const std::filesystem::path& root) : previous_(Explicit()) {
  SetDataRoot(root);
  Preferences::Instance().Reload();
  DeviceInfo::Instance().Reset();
}

ScopedDataRoot::~ScopedDataRoot() {
  SetDataRoot(previous_);
  Preferences::Instance().Reload();
  DeviceInfo::Instance().Reset();
}

}  // namespace platform
