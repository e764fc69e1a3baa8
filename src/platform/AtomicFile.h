#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileResult.h"

namespace platform {

// Whole-file reads and crash-safe whole-file writes. A write goes to a temporary file next to
// the target, is flushed to the disk (fsync), and is then renamed over the target, so a crash
// at any moment leaves either the old file or the new one, never a mix. Each write creates its
// own temporary exclusively under a fresh name, so nothing lying at some name in the folder (a
// crash's debris, a folder, another writer's file) can block every later write.
class AtomicFile {
 public:
  // Writes bytes as the new content of path, creating its folder when missing.
  static FileStatus Write(const std::filesystem::path& path, std::string_view bytes);
  // The whole content; NotFound when the file is absent, Unreadable when it can't be read.
  static FileResult<std::string> Read(const std::filesystem::path& path);
  // Removes the file and any temporary a crashed write left; an absent file is fine.
  static FileStatus Remove(const std::filesystem::path& path);

  // The temporaries of writes of path still in its folder: what crashed writes left.
  static std::vector<std::filesystem::path> TemporariesOf(const std::filesystem::path& path);
  // The name a temporary of path had before writes took fresh names. Earlier versions may have
  // left a file there; Remove takes it away with the rest.
  static std::filesystem::path TemporaryFor(const std::filesystem::path& path);

  // Held-back writes. A start of the app saves the same few files many times within a second
  // (the preferences a dozen times, a cache file per balance schema), and each crash-safe write
  // costs two flushes to the disk. While holding is on, WriteSoon keeps the bytes in memory as
  // the file's content (Read and Exists see them) and Flush writes all the held files together:
  // every temporary is written and flushed before any is renamed, the renames go in the order of
  // each file's last write (so a crash can't leave a file newer than one written after it), and
  // each folder is flushed once. With holding off WriteSoon is Write.
  //
  // A held write that fails stays held and is tried again at the next flush point; its error is
  // logged once per distinct message. Remove writes the other held files first, so removals keep
  // their order with the writes.
  static FileStatus WriteSoon(const std::filesystem::path& path, std::string_view bytes);
  // Write for a file that must be on the disk when the call returns (the player's save at its
  // commit points), which with holding on also writes everything held before it, so it overtakes
  // none of them. Its own failure is returned and nothing of it stays held.
  static FileStatus WriteNow(const std::filesystem::path& path, std::string_view bytes);
  // Whether path names a regular file, counting a held write as one.
  static bool Exists(const std::filesystem::path& path);
  // Writes every held file now; the first failure (if any) is returned, the rest only logged.
  static FileStatus Flush();
  // Flushes once no write came for quietSeconds, or once the oldest held write is maxAgeSeconds
  // old: the quiet point of a busy stretch. After a failed flush the next try waits longer (up to
  // a few seconds), so a full disk is not written to on every frame.
  static void FlushIfDue(double quietSeconds, double maxAgeSeconds);
  static size_t HeldCount();
  // The files the end of holding gave up since the last call, which forgets them.
  static std::vector<std::filesystem::path> TakeUnwritten();
  // Turns holding on for its lifetime (the app host's run); its end flushes and turns it off.
  // What still fails then is given up (nothing stays in memory past the run): one error line
  // names those files, and TakeUnwritten gives them to the host, whose run then did not end well.
  class Holding {
   public:
    Holding();
    ~Holding();
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;
  };

  // Where a write stands when the interruption hook is asked.
  enum class Stage {
    TemporaryPartlyWritten,  // half of the bytes are in the temporary
    TemporaryWritten,        // the temporary is complete and flushed, not yet renamed
  };
  // Lets a test stop a write at a stage as a crash would: the hook returns false and the write
  // ends there, leaving the disk as the crash would (the temporary stays, the target is not
  // touched) and reporting WriteFailed. An empty function removes the hook.
  static void SetInterruptionHook(std::function<bool(Stage, const std::filesystem::path&)> hook);
};

}  // namespace platform
