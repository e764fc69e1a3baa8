/*
 * Backs the user data store with the device's save files and its preferences. Open hands out an
 * adapter around one platform file, and Check turns a failed status from syncing, copying or
 * deleting into a thrown StorageError. Preferences take a separate path in which a failed save is
 * logged instead of thrown.
 */
#include "save/PlatformUserDataStorage.h"

#include <stdexcept>
#include <string>

#include "platform/KeyValueStore.h"
#include "platform/Preferences.h"
#include "platform/SaveFile.h"
#include "save/UserDataLog.h"

namespace halvane {

namespace {

class StorageError : public std::runtime_error {
 public:
  explicit StorageError(const platform::FileStatus& status)
      : std::runtime_error(std::string(platform::FileErrorName(status.error())) + ": " + status.message()) {}
};

void Check(const platform::FileStatus& status) {
  if (!status.ok()) throw StorageError(status);
}

class PlatformUserDataFile final : public UserDataFile {
 public:
  explicit PlatformUserDataFile(platform::SaveFile file) : file_(std::move(file)) {}
  bool KeyExists(std::string_view key) const override { return file_.HasKey(key); }
  // A failed load throws instead of giving back an empty text, so an error can't pass for a stored
  // value.
  base::Text Load(std::string_view key) const override {
    auto text = file_.LoadText(key);
    if (!text) throw StorageError(text.status());
    return text.value();
  }
  void Save(std::string_view key, const base::Text& value) override { file_.SaveText(key, value); }
  void Clear() override { file_.Clear(); }
  // The save's commit points are already spaced by the store; each is durable when it returns.
  void Sync() override { Check(file_.SyncNow()); }

 private:
  platform::SaveFile file_;
};

}  // namespace

std::unique_ptr<UserDataFile> PlatformUserDataStorage::Open(std::string_view name) {
  auto file = platform::SaveFile::Open(name);
  // Only an unreadable file is moved out of the way and replaced; any other open error leaves it
  // in place and throws below.
  if (!file && file.error() == platform::FileError::Unreadable) {
    // Named in every build: the player's progress kept only on this device starts again.
    auto aside =
        platform::KeyValueStore::SetAside(name, "UserSecureDataManager / the save file", file.message());
    // Without this stop the second open would run with the unreadable file not set aside.
    if (!aside) throw StorageError(aside.status());
    file = platform::SaveFile::Open(name);
  }
  if (!file) throw StorageError(file.status());
  return std::make_unique<PlatformUserDataFile>(std::move(file).value());
}

bool PlatformUserDataStorage::FileExists(std::string_view name) const {
  // A check that fails counts as "no such file".
  return platform::KeyValueStore::FileExists(name).ValueOr(false);
}

void PlatformUserDataStorage::CopyFile(std::string_view from, std::string_view to) {
  Check(platform::KeyValueStore::CopyFile(from, to));
}

void PlatformUserDataStorage::DeleteFile(std::string_view name) {
  Check(platform::KeyValueStore::DeleteFile(name));
}

base::Text PlatformUserDataStorage::GetPreference(std::string_view key) const {
  auto& prefs = platform::Preferences::Instance();
  // An absent key gives a default Text, the value SaveJson also reads from a JSON null.
  if (!prefs.HasKey(key)) return base::Text();
  return base::Text(prefs.GetString(key));
}

void PlatformUserDataStorage::SetPreference(std::string_view key, std::string_view value) {
  auto& prefs = platform::Preferences::Instance();
  prefs.SetString(key, value);
  const platform::FileStatus saved = prefs.Save();
  // The caller isn't told of the failure and carries on.
  if (!saved.ok()) UserDataLog::Error("UserSecureDataManager / preferences not saved / " + saved.message());
}

}  // namespace halvane
