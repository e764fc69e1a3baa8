#include "platform/KeyValueStore.h"

#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/DataRoot.h"

namespace platform {

namespace {
template <class Change>
FileStatus Modify(std::string_view file, Change change) {
  auto open = SaveFile::Open(file);
  if (!open) return open.status();
  // A change that leaves the file as it is (a cache stamp stored again with its value) costs
  // no write.
  const bool existed = open->Existed();
  const SaveFile::Entries before = existed ? open->AllEntries() : SaveFile::Entries();
  if (!change(open.value())) return FileStatus::Ok();
  if (existed && open->AllEntries() == before) return FileStatus::Ok();
  return open->Sync();
}
}  // namespace

FileStatus KeyValueStore::SaveText(std::string_view file, std::string_view key, const base::Text& value) {
  return Modify(file, [&](SaveFile& f) {
    f.SaveText(key, value);
    return true;
  });
}

FileStatus KeyValueStore::SaveBytes(std::string_view file, std::string_view key,
                                    std::span<const uint8_t> bytes) {
  return Modify(file, [&](SaveFile& f) {
    f.SaveBytes(key, bytes);
    return true;
  });
}

FileStatus KeyValueStore::SaveTexts(std::string_view file,
                                    const std::vector<std::pair<std::string, base::Text>>& values) {
  if (values.empty()) return FileStatus::Ok();
  return Modify(file, [&](SaveFile& f) {
    for (const auto& [key, value] : values) f.SaveText(key, value);
    return true;
  });
}

FileResult<base::Text> KeyValueStore::LoadText(std::string_view file, std::string_view key) {
  auto open = SaveFile::Open(file);
  if (!open) return open.status();
  return open->LoadText(key);
}

FileResult<std::vector<uint8_t>> KeyValueStore::LoadBytes(std::string_view file, std::string_view key) {
  auto open = SaveFile::Open(file);
  if (!open) return open.status();
  return open->LoadBytes(key);
}

FileResult<bool> KeyValueStore::KeyExists(std::string_view file, std::string_view key) {
  auto open = SaveFile::Open(file);
  if (!open) return open.status();
  return open->HasKey(key);
}

FileStatus KeyValueStore::DeleteKey(std::string_view file, std::string_view key) {
  auto exists = FileExists(file);
  if (!exists) return exists.status();
  if (!exists.value()) return FileStatus::Ok();
  return Modify(file, [&](SaveFile& f) { return f.DeleteKey(key); });
}

FileStatus KeyValueStore::CopyKey(std::string_view fromFile, std::string_view key, std::string_view toFile,
                                  std::string_view toKey) {
  auto from = SaveFile::Open(fromFile);
  if (!from) return from.status();
  auto it = from->AllEntries().find(key);
  if (it == from->AllEntries().end()) {
    return FileStatus::Fail(FileError::NotFound,
                            "no key " + std::string(key) + " in " + std::string(fromFile));
  }
  const SaveFile::Value value = it->second;
  return Modify(toFile, [&](SaveFile& f) {
    if (value.kind == SaveFile::Value::Kind::Bytes) {
      const auto* data = reinterpret_cast<const uint8_t*>(value.data.data());
      f.SaveBytes(toKey, std::span<const uint8_t>(data, value.data.size()));
    } else {
      f.SaveText(toKey, value.kind == SaveFile::Value::Kind::Null ? base::Text() : base::Text(value.data));
    }
    return true;
  });
}

FileResult<bool> KeyValueStore::FileExists(std::string_view file) {
  auto path = ResolveDataFile(file);
  if (!path) return path.status();
  return AtomicFile::Exists(path.value());
}

FileStatus KeyValueStore::CopyFile(std::string_view fromFile, std::string_view toFile) {
  auto from = ResolveDataFile(fromFile);
  if (!from) return from.status();
  auto to = ResolveDataFile(toFile);
  if (!to) return to.status();
  auto bytes = AtomicFile::Read(from.value());
  if (!bytes) return bytes.status();
  return AtomicFile::WriteSoon(to.value(), bytes.value());
}

FileStatus KeyValueStore::DeleteFile(std::string_view file) {
  auto path = ResolveDataFile(file);
  if (!path) return path.status();
  return AtomicFile::Remove(path.value());
}

}  // namespace platform
