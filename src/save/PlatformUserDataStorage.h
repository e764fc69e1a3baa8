#pragma once

#include "save/UserDataStorage.h"

// The user data store on the device: save files under the data root (written crash-safe) and
// the preferences store.
namespace halvane {

class PlatformUserDataStorage final : public UserDataStorage {
 public:
  // Opens the named save file. A file that exists but can't be read is kept aside as
  // "<name>.unreadable" with an error line, and the store starts from an empty image, so
  // neither the game stops nor the next commit erases the only copy.
  std::unique_ptr<UserDataFile> Open(std::string_view name) override;
  bool FileExists(std::string_view name) const override;
  void CopyFile(std::string_view from, std::string_view to) override;
  void DeleteFile(std::string_view name) override;

  base::Text GetPreference(std::string_view key) const override;
  // Written through at once: the save file's name must survive the process with the file.
  void SetPreference(std::string_view key, std::string_view value) override;
};

}  // namespace halvane
