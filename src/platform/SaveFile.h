#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Nullable.h"
#include "platform/FileResult.h"

namespace platform {

// One key-value save file held in memory: the user data store's file, the identity file, the
// download cache. Open reads the named file under the data root into an image; the loads and
// saves touch only the image; Sync writes the whole image at once, crash-safe. A value is a
// text (which may be null) or bytes.
//
// On disk the file is one JSON object:
//   {"format":"halvane-kv","version":1,"entries":[{"key":"K","text":"V"}, ...]}
// where an entry holds "text", "null":true or "bytes" (Base64); a key or text that is not
// valid UTF-8 is kept in Base64 under "key64" / "text64".
class SaveFile {
 public:
  struct Value {
    enum class Kind : uint8_t { Text, Null, Bytes };
    Kind kind = Kind::Null;
    std::string data;
    bool operator==(const Value&) const = default;
  };
  using Entries = std::map<std::string, Value, std::less<>>;

  SaveFile() = default;  // no file behind it: Sync fails

  // Reads the named file; an absent file gives an empty image. A refused name is
  // InvalidName; a file that exists but can't be read or decoded is Unreadable.
  static FileResult<SaveFile> Open(std::string_view name);

  const std::string& Name() const { return name_; }
  const std::filesystem::path& Path() const { return path_; }

  bool HasKey(std::string_view key) const;
  // NotFound when the key is absent. A bytes value reads as the text of its bytes.
  FileResult<base::Text> LoadText(std::string_view key) const;
  // NotFound when absent; a text value gives its bytes, a null one no bytes.
  FileResult<std::vector<uint8_t>> LoadBytes(std::string_view key) const;
  void SaveText(std::string_view key, const base::Text& value);
  void SaveBytes(std::string_view key, std::span<const uint8_t> bytes);
  bool DeleteKey(std::string_view key);  // whether the key was there
  std::vector<std::string> Keys() const;
  size_t Count() const { return entries_.size(); }
  const Entries& AllEntries() const { return entries_; }
  // Whether Open found the file (on the disk or among the held writes).
  bool Existed() const { return existed_; }
  void Clear() { entries_.clear(); }

  // Writes the image to the file: afterwards the disk holds exactly the image (while the program
  // holds writes, once they are flushed).
  FileStatus Sync() const;
  // Sync that is on the disk when it returns, whether or not writes are held.
  FileStatus SyncNow() const;

  // The file format, for the direct operations and for tests.
  static std::string Encode(const Entries& entries);
  static FileResult<Entries> Decode(std::string_view bytes);

 private:
  SaveFile(std::string name, std::filesystem::path path, Entries entries, bool existed)
      : name_(std::move(name)), path_(std::move(path)), entries_(std::move(entries)), existed_(existed) {}
  std::string name_;
  std::filesystem::path path_;
  Entries entries_;
  bool existed_ = false;
};

}  // namespace platform
