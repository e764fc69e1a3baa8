#include "platform/SaveFile.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>

#include "base/Base64.h"
#include "platform/AtomicFile.h"
#include "platform/DataRoot.h"
#include "platform/StorageText.h"

namespace platform {

namespace {
constexpr const char* kFormat = "halvane-kv";
constexpr int kVersion = 1;

FileResult<SaveFile::Entries> Corrupt(const std::string& why) {
  return FileResult<SaveFile::Entries>::Fail(FileError::Unreadable, "corrupt save file: " + why);
}

// The last text each file was read or written with and the entries it decodes to. The direct
// operations open a file again for every key a boot loads or saves (the download cache's files
// a dozen times each), and decoding the whole file each time cost more than comparing its bytes
// with the text the entries came from: an equal text decodes to the same entries, any other is
// decoded afresh.
class DecodedFiles {
 public:
  std::optional<SaveFile::Entries> Find(const std::string& path, std::string_view text) {
    std::lock_guard lock(mutex_);
    const auto it = files_.find(path);
    if (it == files_.end() || it->second.text != text) return std::nullopt;
    return it->second.entries;
  }
  void Keep(const std::string& path, std::string text, const SaveFile::Entries& entries) {
    std::lock_guard lock(mutex_);
    if (const auto it = files_.find(path); it != files_.end()) {
      bytes_ -= it->second.text.size();
      files_.erase(it);
    }
    if (text.size() > kMaxBytes) return;
    // Bounded: past the bound it starts again (the files stay the truth).
    if (bytes_ + text.size() > kMaxBytes) {
      files_.clear();
      bytes_ = 0;
    }
    File& kept = files_[path];
    bytes_ += text.size();
    kept.text = std::move(text);
    kept.entries = entries;
  }

 private:
  struct File {
    std::string text;
    SaveFile::Entries entries;
  };
  static constexpr size_t kMaxBytes = 16 * 1024 * 1024;
  std::mutex mutex_;
  std::unordered_map<std::string, File> files_;
  size_t bytes_ = 0;
};

DecodedFiles& Decoded() {
  static DecodedFiles files;
  return files;
}
}  // namespace

// The same bytes as the JSON document's dump (an object's members in their sorted order, no
// spaces), written straight out: the download cache's files are mostly Base64, which the
// library's writer went through a byte at a time, and a boot writes some fifty of them.
std::string SaveFile::Encode(const Entries& entries) {
  // Room for the whole text up front (Base64 is four characters for three bytes; the rest is
  // the members' names and quotes): grown as it is written, it was copied at each growth.
  size_t room = 64;
  for (const auto& [key, value] : entries) room += 48 + key.size() + (value.data.size() + 2) / 3 * 4;
  std::string out;
  out.reserve(room);
  out = "{\"entries\":[";
  bool firstEntry = true;
  for (const auto& [key, value] : entries) {
    if (!firstEntry) out += ',';
    firstEntry = false;
    out += '{';
    bool firstMember = true;
    const auto member = [&](const char* name) {
      if (!firstMember) out += ',';
      firstMember = false;
      out += '"';
      out += name;
      out += "\":";
    };
    const auto base64 = [&](std::string_view bytes) {
      out += '"';
      base::Base64EncodeTo(out, bytes);
      out += '"';
    };
    // Sorted: bytes, key, key64, null, text, text64.
    if (value.kind == Value::Kind::Bytes) {
      member("bytes");
      base64(value.data);
    }
    if (StorageText::IsValidUtf8(key)) {
      member("key");
      StorageText::AppendJsonString(out, key);
    } else {
      member("key64");
      base64(key);
    }
    if (value.kind == Value::Kind::Null) {
      member("null");
      out += "true";
    } else if (value.kind == Value::Kind::Text) {
      if (StorageText::IsValidUtf8(value.data)) {
        member("text");
        StorageText::AppendJsonString(out, value.data);
      } else {
        member("text64");
        base64(value.data);
      }
    }
    out += '}';
  }
  out += "],\"format\":\"";
  out += kFormat;
  out += "\",\"version\":" + std::to_string(kVersion) + "}";
  return out;
}

FileResult<SaveFile::Entries> SaveFile::Decode(std::string_view bytes) {
  const auto root = nlohmann::json::parse(bytes, nullptr, false);
  if (root.is_discarded()) return Corrupt("not JSON");
  if (!root.is_object()) return Corrupt("not an object");
  const auto format = root.find("format");
  if (format == root.end() || !format->is_string() || format->get_ref<const std::string&>() != kFormat) {
    return Corrupt("unknown format");
  }
  const auto version = root.find("version");
  if (version == root.end() || !version->is_number_integer() || version->get<int64_t>() != kVersion) {
    return Corrupt("unknown version");
  }
  const auto list = root.find("entries");
  if (list == root.end() || !list->is_array()) return Corrupt("no entry list");
  Entries entries;
  for (const auto& entry : *list) {
    if (!entry.is_object()) return Corrupt("entry is not an object");
    auto key = StorageText::Get(entry, "key", "key64");
    if (!key) return Corrupt("entry without a key");
    Value value;
    if (entry.contains("text") || entry.contains("text64")) {
      auto text = StorageText::Get(entry, "text", "text64");
      if (!text) return Corrupt("bad text of " + *key);
      value = {Value::Kind::Text, std::move(*text)};
    } else if (auto b = entry.find("bytes"); b != entry.end()) {
      auto data = b->is_string() ? StorageText::FromBase64(b->get_ref<const std::string&>()) : std::nullopt;
      if (!data) return Corrupt("bad bytes of " + *key);
      value = {Value::Kind::Bytes, std::move(*data)};
    } else if (auto n = entry.find("null"); n != entry.end() && n->is_boolean() && n->get<bool>()) {
      value = {Value::Kind::Null, {}};
    } else {
      return Corrupt("entry without a value: " + *key);
    }
    if (!entries.emplace(std::move(*key), std::move(value)).second) return Corrupt("repeated key");
  }
  return entries;
}

FileResult<SaveFile> SaveFile::Open(std::string_view name) {
  auto path = ResolveDataFile(name);
  if (!path) return path.status();
  auto bytes = AtomicFile::Read(path.value());
  if (!bytes) {
    if (bytes.error() == FileError::NotFound)
      return SaveFile(std::string(name), std::move(path).value(), {}, false);
    return bytes.status();
  }
  const std::string key = path.value().string();
  if (std::optional<Entries> known = Decoded().Find(key, bytes.value()))
    return SaveFile(std::string(name), std::move(path).value(), std::move(*known), true);
  auto entries = Decode(bytes.value());
  if (!entries)
    return FileStatus::Fail(FileError::Unreadable, entries.message() + " (" + std::string(name) + ")");
  Decoded().Keep(key, std::move(bytes).value(), entries.value());
  return SaveFile(std::string(name), std::move(path).value(), std::move(entries).value(), true);
}

bool SaveFile::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

FileResult<base::Text> SaveFile::LoadText(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    return FileResult<base::Text>::Fail(FileError::NotFound, "no key " + std::string(key) + " in " + name_);
  }
  if (it->second.kind == Value::Kind::Null) return base::Text();
  return base::Text(it->second.data);
}

FileResult<std::vector<uint8_t>> SaveFile::LoadBytes(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    return FileResult<std::vector<uint8_t>>::Fail(FileError::NotFound,
                                                  "no key " + std::string(key) + " in " + name_);
  }
  // Through pointers of the one byte type: a copy of the block, not a conversion byte by byte.
  const auto* data = reinterpret_cast<const uint8_t*>(it->second.data.data());
  return std::vector<uint8_t>(data, data + it->second.data.size());
}

void SaveFile::SaveText(std::string_view key, const base::Text& value) {
  Value v = value.IsNull() ? Value{Value::Kind::Null, {}} : Value{Value::Kind::Text, value.str()};
  entries_.insert_or_assign(std::string(key), std::move(v));
}

void SaveFile::SaveBytes(std::string_view key, std::span<const uint8_t> bytes) {
  // Taken as characters: a copy of the block, not a conversion byte by byte (a download cache's
  // file holds a whole balance payload).
  entries_.insert_or_assign(
      std::string(key),
      Value{Value::Kind::Bytes, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())});
}

bool SaveFile::DeleteKey(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

std::vector<std::string> SaveFile::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& [key, value] : entries_) keys.push_back(key);
  return keys;
}

FileStatus SaveFile::Sync() const {
  if (path_.empty()) return FileStatus::Fail(FileError::WriteFailed, "no file is open");
  std::string text = Encode(entries_);
  const FileStatus status = AtomicFile::WriteSoon(path_, text);
  // The text itself is kept (the balance copies write a third of a megabyte of it at the start).
  Decoded().Keep(path_.string(), std::move(text), entries_);
  return status;
}

FileStatus SaveFile::SyncNow() const {
  if (path_.empty()) return FileStatus::Fail(FileError::WriteFailed, "no file is open");
  std::string text = Encode(entries_);
  const FileStatus status = AtomicFile::WriteNow(path_, text);
  Decoded().Keep(path_.string(), std::move(text), entries_);
  return status;
}

}  // namespace platform
