#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/Nullable.h"

// What the user data store needs of the device: the key-value save-file library (one file held
// in memory, plus per-file copy, exists and delete) and the preferences store.
namespace halvane {

// One save file's memory image. Values are texts that may be null.
class UserDataFile {
 public:
  virtual ~UserDataFile() = default;
  virtual bool KeyExists(std::string_view key) const = 0;
  virtual base::Text Load(std::string_view key) const = 0;
  virtual void Save(std::string_view key, const base::Text& value) = 0;
  virtual void Clear() = 0;
  // Writes the image to disk in one piece: a failure part-way leaves the previous file whole.
  virtual void Sync() = 0;
};

class UserDataStorage {
 public:
  virtual ~UserDataStorage() = default;
  // Opens a file by plain name into memory; an absent file gives an empty image.
  virtual std::unique_ptr<UserDataFile> Open(std::string_view name) = 0;
  virtual bool FileExists(std::string_view name) const = 0;
  virtual void CopyFile(std::string_view from, std::string_view to) = 0;
  virtual void DeleteFile(std::string_view name) = 0;

  // Preferences: null when the key is absent.
  virtual base::Text GetPreference(std::string_view key) const = 0;
  virtual void SetPreference(std::string_view key, std::string_view value) = 0;
};

}  // namespace halvane
