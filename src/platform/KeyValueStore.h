#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/Nullable.h"
#include "platform/FileResult.h"
#include "platform/SaveFile.h"

namespace platform {

// The save-file library's direct operations: each one reads the named file, changes it and
// writes it back at once (crash-safe), so nothing waits for a Sync. File names go through the
// data-root guard. A file that can't be read is never taken for an empty one: a save into it
// fails with Unreadable and leaves it untouched.
//
// A file whose keys can be had again (a session, the download cache's stamps) may instead be
// written with the OverUnreadable saves: a file that exists but does not read is set aside and
// a new one is started, as the player's save is treated, with a line on the log in every build.
class KeyValueStore {
 public:
  // Keys in one file.
  static FileStatus SaveText(std::string_view file, std::string_view key, const base::Text& value);
  // SaveText that is on the disk when it returns, whether or not writes are held: for a value
  // a peer acts on as soon as it is sent (the install id the server makes an account for).
  static FileStatus SaveTextNow(std::string_view file, std::string_view key, const base::Text& value);
  static FileStatus SaveBytes(std::string_view file, std::string_view key, std::span<const uint8_t> bytes);
  // Several keys of one file in one write.
  static FileStatus SaveTexts(std::string_view file,
                              const std::vector<std::pair<std::string, base::Text>>& values);
  static FileResult<base::Text> LoadText(std::string_view file, std::string_view key);
  static FileResult<std::vector<uint8_t>> LoadBytes(std::string_view file, std::string_view key);
  static FileResult<bool> KeyExists(std::string_view file, std::string_view key);
  static FileStatus DeleteKey(std::string_view file, std::string_view key);  // absent key or file: Ok
  // Copies one key's value from one file into another (which may be the same file under a new key).
  static FileStatus CopyKey(std::string_view fromFile, std::string_view key, std::string_view toFile,
                            std::string_view toKey);

  // Open for such a file: one that does not read is set aside as below and an empty one opened.
  static FileResult<SaveFile> OpenOverUnreadable(std::string_view file, std::string_view what);
  // The saves above into a file that can be started again: an unreadable file is set aside
  // (SetAside, `what` naming it on the log) and the values go into a new one.
  static FileStatus SaveTextsOverUnreadable(std::string_view file,
                                            const std::vector<std::pair<std::string, base::Text>>& values,
                                            std::string_view what);
  static FileStatus SaveBytesOverUnreadable(std::string_view file, std::string_view key,
                                            std::span<const uint8_t> bytes, std::string_view what);

  // Moves a file that exists but does not read out of the way, to "<name>.unreadable", then
  // "<name>.unreadable.2", ".3" ...: every copy is kept, each may be the only trace of a player's
  // data. One error line in every build (not gated by the game's log switch) names `what`, the
  // file's path, `why` it does not read and where it was kept, and that play goes on with an
  // empty one. Returns the name it was kept under.
  static FileResult<std::string> SetAside(std::string_view file, std::string_view what, std::string_view why);

  // Whole files.
  static FileResult<bool> FileExists(std::string_view file);
  static FileStatus CopyFile(std::string_view fromFile, std::string_view toFile);  // NotFound without source
  static FileStatus DeleteFile(std::string_view file);                             // absent file: Ok
};

}  // namespace platform
