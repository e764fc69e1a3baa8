/*
 * Reads and edits named save files, one complete operation per call, with no state kept here
 * between calls. Writes of keys go through Modify, which opens the file, runs a caller's change on
 * it and syncs only if something differs. Reads open the file and ask it directly, while
 * whole-file operations resolve the name and work on raw bytes. The OverUnreadable variants add
 * one recovery step: when the open reports Unreadable, SetAside moves the file away and the
 * operation runs a second time.
 */
#include "platform/KeyValueStore.h"

#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/DataRoot.h"
#include "platform/LogSink.h"

namespace platform {

namespace {
// Soon ends in SaveFile::Sync, whose write may be held back for a while; Now ends in SyncNow,
// which returns with the data on the disk.
enum class Durability { Soon, Now };

// The change gets the open file and returns whether to go on: false ends with Ok and no write. A
// failed open returns before the change runs, so an unreadable file is left untouched.
template <class Change>
FileStatus Modify(std::string_view file, Change change, Durability durability = Durability::Soon) {
  auto open = SaveFile::Open(file);
  if (!open) return open.status();
  // A change that leaves the file as it is (a cache stamp stored again with its value) costs
  // no write.
  const bool existed = open->Existed();
  // A copy, since the change edits the entries in place and a reference would compare them with
  // themselves. A file that did not exist skips the comparison, so it is written even if the
  // change left it without entries.
  const SaveFile::Entries before = existed ? open->AllEntries() : SaveFile::Entries();
  if (!change(open.value())) return FileStatus::Ok();
  if (existed && open->AllEntries() == before) return FileStatus::Ok();
  return durability == Durability::Now ? open->SyncNow() : open->Sync();
}

// Modify, setting an unreadable file aside first.
template <class Change>
FileStatus ModifyOverUnreadable(std::string_view file, std::string_view what, Change change) {
  FileStatus status = Modify(file, change);
  // Other failures, such as a failed write, return here: only a file that does not read may be
  // moved away.
  if (status.error() != FileError::Unreadable) return status;
  auto aside = KeyValueStore::SetAside(file, what, status.message());
  if (!aside) return aside.status();
  // The same change serves both tries, so it must only read its captured values, not move them
  // out.
  return Modify(file, change);
}

// A name for an unreadable file set aside that no earlier copy holds.
FileResult<std::string> AsideName(std::string_view name) {
  const std::string first = std::string(name) + ".unreadable";
  constexpr int kMostCopies = 1000;
  // For "session" the names tried are session.unreadable, session.unreadable.2 and so on up to
  // session.unreadable.1000. A failed existence check ends the search, since taking that name as
  // free could overwrite an earlier copy.
  for (int n = 1; n <= kMostCopies; ++n) {
    std::string aside = n == 1 ? first : first + "." + std::to_string(n);
    auto exists = KeyValueStore::FileExists(aside);
    if (!exists) return exists.status();
    if (!exists.value()) return aside;
  }
  return FileStatus::Fail(FileError::WriteFailed, "no free name to set " + std::string(name) + " aside");
}
}  // namespace

FileStatus KeyValueStore::SaveText(std::string_view file, std::string_view key, const base::Text& value) {
  return Modify(file, [&](SaveFile& f) {
    f.SaveText(key, value);
    return true;
  });
}

FileStatus KeyValueStore::SaveTextNow(std::string_view file, std::string_view key, const base::Text& value) {
  return Modify(
      file,
      [&](SaveFile& f) {
        f.SaveText(key, value);
        return true;
      },
      Durability::Now);
}

FileResult<SaveFile> KeyValueStore::OpenOverUnreadable(std::string_view file, std::string_view what) {
  auto open = SaveFile::Open(file);
  // A good open and every failure but Unreadable go straight back to the caller.
  if (open || open.error() != FileError::Unreadable) return open;
  auto aside = SetAside(file, what, open.message());
  if (!aside) return aside.status();
  return SaveFile::Open(file);
}

FileStatus KeyValueStore::SaveTextsOverUnreadable(
    std::string_view file, const std::vector<std::pair<std::string, base::Text>>& values,
    std::string_view what) {
  // Returns before Modify, which would otherwise create a missing file just to hold nothing.
  if (values.empty()) return FileStatus::Ok();
  return ModifyOverUnreadable(file, what, [&](SaveFile& f) {
    for (const auto& [key, value] : values) f.SaveText(key, value);
    return true;
  });
}

FileStatus KeyValueStore::SaveBytesOverUnreadable(std::string_view file, std::string_view key,
                                                  std::span<const uint8_t> bytes, std::string_view what) {
  return ModifyOverUnreadable(file, what, [&](SaveFile& f) {
    f.SaveBytes(key, bytes);
    return true;
  });
}

FileResult<std::string> KeyValueStore::SetAside(std::string_view file, std::string_view what,
                                                std::string_view why) {
  auto path = ResolveDataFile(file);
  if (!path) return path.status();
  auto aside = AsideName(file);
  if (!aside) return aside.status();
  const std::filesystem::path asidePath = path.value().parent_path() / aside.value();
  // Copied, then removed: the copy is on the disk before the original goes, or the original stays.
  auto bytes = AtomicFile::Read(path.value());
  // A failed read becomes the status itself, so nothing is written and the removal below is
  // skipped. If only the removal fails, the copy stays beside the original and the call still
  // reports failure.
  FileStatus moved = bytes ? AtomicFile::WriteNow(asidePath, bytes.value()) : bytes.status();
  if (moved) moved = AtomicFile::Remove(path.value());
  // Logged before the return below, so a failed move leaves its line too.
  WriteLog(LogLevel::Error,
           std::string(what) + " " + path.value().string() + " can't be read (" + std::string(why) + "); " +
               (moved ? "it is kept as " + asidePath.string() + " and play goes on with an empty one"
                      : "it could not be set aside (" + moved.message() + ")"));
  if (!moved) return moved;
  return aside;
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
  // One Modify for the whole list, so the file is read and written once, not once per key.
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

// Two answers in one: the result's own test says whether the file could be opened, its value
// whether the key is there. An unreadable file is thus a failure, not a "no".
FileResult<bool> KeyValueStore::KeyExists(std::string_view file, std::string_view key) {
  auto open = SaveFile::Open(file);
  if (!open) return open.status();
  return open->HasKey(key);
}

FileStatus KeyValueStore::DeleteKey(std::string_view file, std::string_view key) {
  auto exists = FileExists(file);
  if (!exists) return exists.status();
  if (!exists.value()) return FileStatus::Ok();
  // The bool from DeleteKey decides whether Modify goes on, so a false from it costs no write.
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
  // Held apart from the source, because Modify opens the target afresh, even when both names are
  // the same file. The target's other keys therefore stay.
  const SaveFile::Value value = it->second;
  return Modify(toFile, [&](SaveFile& f) {
    // The kind is kept: bytes are stored as bytes, and a null goes in as a default base::Text, not
    // as one built from empty data.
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

// Copies raw bytes without parsing them, so a file that does not read as a save can be copied too.
// Both names are resolved before anything is read.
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
  // No existence check is needed: Remove itself answers Ok for an absent file.
  return AtomicFile::Remove(path.value());
}

}  // namespace platform
