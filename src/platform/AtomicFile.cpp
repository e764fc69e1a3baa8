#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/LogSink.h"

namespace platform {

namespace {

std::function<bool(AtomicFile::Stage, const std::filesystem::path&)>& Hook() {
  static std::function<bool(AtomicFile::Stage, const std::filesystem::path&)> hook;
  return hook;
}

bool Continue(AtomicFile::Stage stage, const std::filesystem::path& path) {
  return !Hook() || Hook()(stage, path);
}

std::string Describe(const char* what, const std::filesystem::path& path, int err) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The rename itself must reach the disk too, or a power cut could bring the old name back.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Whether the open file lives in memory (tmpfs, ramfs): there is no disk behind it, and a flush
// of it, or of its folder (the same file system), does nothing, so it is not asked for.
bool InMemory(int fd) {
  struct statfs where {};
  return ::fstatfs(fd, &where) == 0 && (where.f_type == TMPFS_MAGIC || where.f_type == RAMFS_MAGIC);
}

}  // namespace

std::filesystem::path AtomicFile::TemporaryFor(const std::filesystem::path& path) {
  return path.parent_path() / ("." + path.filename().string() + ".tmp");
}

namespace {

// ".<name>.<unique>.tmp" next to the target.
std::string TemporaryPrefix(const std::filesystem::path& path) {
  return "." + path.filename().string() + ".";
}
constexpr std::string_view kTemporarySuffix = ".tmp";

// A fresh temporary next to path, created exclusively; -1 with errno set when none can be.
int CreateTemporary(const std::filesystem::path& path, std::filesystem::path& temp) {
  static uint64_t counter = 0;
  static const uint64_t salt = static_cast<uint64_t>(std::random_device{}()) << 32 ^ std::random_device{}();
  for (int attempt = 0; attempt < 16; ++attempt) {
    char unique[48];
    std::snprintf(unique, sizeof unique, "%x-%llx-%llx", static_cast<unsigned>(::getpid()),
                  static_cast<unsigned long long>(salt), static_cast<unsigned long long>(++counter));
    temp = path.parent_path() / (TemporaryPrefix(path) + unique + std::string(kTemporarySuffix));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::vector<std::filesystem::path> AtomicFile::TemporariesOf(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> found;
  const std::string prefix = TemporaryPrefix(path);
  std::error_code ec;
  const auto folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() > prefix.size() + kTemporarySuffix.size() && name.starts_with(prefix) &&
        name.ends_with(kTemporarySuffix)) {
      found.push_back(it->path());
    }
  }
  return found;
}

void AtomicFile::SetInterruptionHook(std::function<bool(Stage, const std::filesystem::path&)> hook) {
  Hook() = std::move(hook);
}

namespace {

// A temporary written in full, flushed or not yet, and not yet renamed over its target.
struct Prepared {
  std::filesystem::path temp;
  int fd = -1;
  bool inMemory = false;  // its file system has no disk to flush to
};

// Creates the folder and a temporary holding bytes; the file is left open for its flush.
FileStatus Prepare(const std::filesystem::path& path, std::string_view bytes, Prepared& out) {
  // The folder almost always exists already: the temporary is tried first, and only when it
  // can't be made is the folder made (or its failure reported) and the temporary tried again,
  // which saves the folder's stat on every write.
  int fd = CreateTemporary(path, out.temp);
  const auto folder = path.parent_path();
  if (fd < 0 && !folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
      return FileStatus::Fail(FileError::WriteFailed,
                              "can't create " + folder.string() + ": " + ec.message());
    fd = CreateTemporary(path, out.temp);
  }
  // The messages name the target, not the temporary: each write's temporary has its own name,
  // and a caller that reports each kind of failure once must see the same text for the same kind.
  if (fd < 0)
    return FileStatus::Fail(FileError::WriteFailed, Describe("can't create a temporary for", path, errno));

  // In two halves only for a test that stops the write between them; otherwise in one.
  const size_t half = Hook() ? bytes.size() / 2 : bytes.size();
  bool written = WriteAll(fd, bytes.data(), half);
  if (written && !Continue(AtomicFile::Stage::TemporaryPartlyWritten, path)) {
    ::close(fd);
    return FileStatus::Fail(FileError::WriteFailed, "write of " + path.string() + " interrupted");
  }
  written = written && (half == bytes.size() || WriteAll(fd, bytes.data() + half, bytes.size() - half));
  if (!written) {
    const int err = errno;
    ::close(fd);
    ::unlink(out.temp.c_str());
    return FileStatus::Fail(FileError::WriteFailed, Describe("can't write the temporary for", path, err));
  }
  out.fd = fd;
  return FileStatus::Ok();
}

// A prepared temporary's flush to the disk and its close: 0, or the errno of the step that
// failed and which one it was.
struct Flushed {
  int err = 0;
  bool closing = false;
};
// A data sync (fdatasync) writes the bytes and what reading them back needs (the size, the
// blocks), leaving out only the timestamps: the file's name comes from the rename and its folder's
// sync, so it is all a temporary needs. A lone write keeps the full sync it has always had.
enum class Sync { Full, Data };
Flushed FlushAndClose(Prepared& prepared, Sync sync = Sync::Full) {
  const int fd = std::exchange(prepared.fd, -1);
  if (!prepared.inMemory && (sync == Sync::Data ? ::fdatasync(fd) : ::fsync(fd)) != 0) {
    const int err = errno;
    ::close(fd);
    return {err, false};
  }
  if (::close(fd) != 0) return {errno, true};
  return {};
}

// What a flush came to; on failure the temporary is gone and nothing else changed.
FileStatus Settled(const std::filesystem::path& path, const Prepared& prepared, const Flushed& flushed) {
  if (flushed.err != 0) {
    ::unlink(prepared.temp.c_str());
    return FileStatus::Fail(
        FileError::WriteFailed,
        Describe(flushed.closing ? "can't close the temporary for" : "can't write the temporary for", path,
                 flushed.err));
  }
  if (!Continue(AtomicFile::Stage::TemporaryWritten, path)) {
    return FileStatus::Fail(FileError::WriteFailed, "write of " + path.string() + " interrupted");
  }
  return FileStatus::Ok();
}

// Flushes and closes a prepared temporary; on failure it is gone and nothing else changed.
FileStatus Settle(const std::filesystem::path& path, Prepared& prepared) {
  const Flushed flushed = FlushAndClose(prepared);
  return Settled(path, prepared, flushed);
}

// The flushes of a batch's temporaries. Every temporary's write-back is started first, all of
// them at once (sync_file_range only queues the bytes for the disk and waits for nothing), so the
// disk takes the whole batch as one stream; the data syncs that follow, side by side, then mostly
// wait on bytes already on their way, and the first of them to commit the file system's journal
// commits the others' sizes and blocks with it (one journal commit, one disk-cache flush for the
// batch where a sync each costs one each). Every temporary is still on the disk before any rename,
// as a sync on its own would leave it: the queueing promises nothing, the syncs do. One sync of
// the whole file system (syncfs) would be a single call, but it waits for every other program's
// unwritten files on that disk as well (seconds on a busy machine), so it is not used.
std::vector<Flushed> FlushAllAndClose(std::vector<Prepared>& prepared,
                                      const std::vector<FileStatus>& status) {
  std::vector<Flushed> flushed(prepared.size());
  std::vector<size_t> pending;
  for (size_t i = 0; i < prepared.size(); ++i)
    if (status[i]) pending.push_back(i);
  std::atomic<size_t> next{0};
  const auto flusher = [&] {
    for (size_t k = next++; k < pending.size(); k = next++)
      flushed[pending[k]] = FlushAndClose(prepared[pending[k]], Sync::Data);
  };
  // A file system in memory has nothing to flush: its files skip the flush, and helpers there
  // would only cost their start. Asked once a folder (a batch's files mostly share one).
  std::vector<std::pair<std::filesystem::path, bool>> folders;
  bool onDisk = false;
  for (const size_t i : pending) {
    const std::filesystem::path folder = prepared[i].temp.parent_path();
    auto known = std::find_if(folders.begin(), folders.end(), [&](const auto& f) { return f.first == folder; });
    if (known == folders.end()) known = folders.insert(folders.end(), {folder, InMemory(prepared[i].fd)});
    prepared[i].inMemory = known->second;
    onDisk = onDisk || !known->second;
  }
  // A failure here only leaves the write-back to the sync, which reports what failed.
  for (const size_t i : pending)
    if (!prepared[i].inMemory) (void)::sync_file_range(prepared[i].fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  constexpr size_t kMostFlushers = 8;
  std::vector<std::thread> threads;
  for (size_t t = 1; onDisk && t < std::min(pending.size(), kMostFlushers); ++t) {
    try {
      threads.emplace_back(flusher);
    } catch (const std::system_error&) {
      break;  // no thread to spare: this one flushes the rest
    }
  }
  flusher();
  for (std::thread& thread : threads) thread.join();
  return flushed;
}

FileStatus Replace(const std::filesystem::path& path, const Prepared& prepared) {
  if (::rename(prepared.temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(prepared.temp.c_str());
    return FileStatus::Fail(FileError::WriteFailed, Describe("can't replace", path, err));
  }
  return FileStatus::Ok();
}

// The held writes: the newest bytes per file, in the order of each file's last write.
struct Held {
  std::mutex mutex;
  int holders = 0;
  std::vector<std::pair<std::filesystem::path, std::string>> files;
  using Clock = std::chrono::steady_clock;
  Clock::time_point firstWrite{};
  Clock::time_point lastWrite{};
  Clock::time_point nextTry{};
  std::chrono::milliseconds retryDelay{0};
  std::set<std::string> reported;  // failures already logged
  std::vector<std::filesystem::path> unwritten;  // given up when holding ended

  auto Find(const std::filesystem::path& path) {
    // Equal paths end in the same last part (the text after the last separator, empty after a
    // trailing one), so only a file whose name matches is compared whole: the paths' comparison
    // goes part by part through the data folder they all share.
    const auto lastPart = [](const std::filesystem::path& p) {
      const std::string_view text = p.native();
      const size_t slash = text.rfind('/');
      return slash == std::string_view::npos ? text : text.substr(slash + 1);
    };
    const std::string_view name = lastPart(path);
    return std::find_if(files.begin(), files.end(),
                        [&](const auto& held) { return lastPart(held.first) == name && held.first == path; });
  }
};

Held& HeldWrites() {
  static Held held;
  return held;
}

// Writes the held files (the caller holds the lock). What fails goes back to be held again,
// ahead of anything written meanwhile.
FileStatus FlushLocked(Held& held) {
  if (held.files.empty()) return FileStatus::Ok();
  std::vector<std::pair<std::filesystem::path, std::string>> files = std::move(held.files);
  held.files.clear();
  std::vector<Prepared> prepared(files.size());
  std::vector<FileStatus> status(files.size());
  // All the temporaries first, then their flushes: the disk takes them as one batch.
  for (size_t i = 0; i < files.size(); ++i) status[i] = Prepare(files[i].first, files[i].second, prepared[i]);
  const std::vector<Flushed> flushed = FlushAllAndClose(prepared, status);
  for (size_t i = 0; i < files.size(); ++i)
    if (status[i]) status[i] = Settled(files[i].first, prepared[i], flushed[i]);
  std::vector<std::filesystem::path> folders;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!status[i]) continue;
    status[i] = Replace(files[i].first, prepared[i]);
    if (status[i] && !prepared[i].inMemory &&
        std::find(folders.begin(), folders.end(), files[i].first.parent_path()) == folders.end())
      folders.push_back(files[i].first.parent_path());
  }
  for (const auto& folder : folders) SyncFolder(folder);

  FileStatus first = FileStatus::Ok();
  std::vector<std::pair<std::filesystem::path, std::string>> failed;
  for (size_t i = 0; i < files.size(); ++i) {
    if (status[i]) continue;
    if (first) first = status[i];
    if (held.reported.insert(status[i].message()).second)
      WriteLog(LogLevel::Error,
               "AtomicFile: " + status[i].message() + " (kept in memory, tried again later)");
    failed.push_back(std::move(files[i]));
  }
  for (auto& newer : held.files) {
    auto it =
        std::find_if(failed.begin(), failed.end(), [&](const auto& f) { return f.first == newer.first; });
    if (it != failed.end()) failed.erase(it);
    failed.push_back(std::move(newer));
  }
  held.files = std::move(failed);
  const auto now = Held::Clock::now();
  if (first) {
    held.retryDelay = std::chrono::milliseconds(0);
    held.nextTry = {};
    held.reported.clear();
  } else {
    held.retryDelay =
        std::clamp(held.retryDelay * 2, std::chrono::milliseconds(250), std::chrono::milliseconds(8000));
    held.nextTry = now + held.retryDelay;
    held.firstWrite = now;
  }
  return first;
}

}  // namespace

FileStatus AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes) {
  Prepared prepared;
  if (FileStatus status = Prepare(path, bytes, prepared); !status) return status;
  prepared.inMemory = InMemory(prepared.fd);
  if (FileStatus status = Settle(path, prepared); !status) return status;
  if (FileStatus status = Replace(path, prepared); !status) return status;
  if (!prepared.inMemory) SyncFolder(path.parent_path());
  return FileStatus::Ok();
}

FileStatus AtomicFile::WriteSoon(const std::filesystem::path& path, std::string_view bytes) {
  Held& held = HeldWrites();
  {
    std::lock_guard lock(held.mutex);
    if (held.holders > 0) {
      const auto now = Held::Clock::now();
      if (held.files.empty()) held.firstWrite = now;
      held.lastWrite = now;
      if (auto it = held.Find(path); it != held.files.end()) held.files.erase(it);
      held.files.emplace_back(path, std::string(bytes));
      return FileStatus::Ok();
    }
  }
  return Write(path, bytes);
}

FileStatus AtomicFile::WriteNow(const std::filesystem::path& path, std::string_view bytes) {
  Held& held = HeldWrites();
  std::lock_guard lock(held.mutex);
  if (held.holders > 0) {
    // The file's own held bytes are superseded; the others go first.
    if (auto it = held.Find(path); it != held.files.end()) held.files.erase(it);
    FlushLocked(held);
  }
  return Write(path, bytes);
}

bool AtomicFile::Exists(const std::filesystem::path& path) {
  {
    Held& held = HeldWrites();
    std::lock_guard lock(held.mutex);
    if (held.Find(path) != held.files.end()) return true;
  }
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

FileStatus AtomicFile::Flush() {
  Held& held = HeldWrites();
  std::lock_guard lock(held.mutex);
  return FlushLocked(held);
}

void AtomicFile::FlushIfDue(double quietSeconds, double maxAgeSeconds) {
  Held& held = HeldWrites();
  std::lock_guard lock(held.mutex);
  if (held.files.empty()) return;
  const auto now = Held::Clock::now();
  if (now < held.nextTry) return;
  const auto since = [&](Held::Clock::time_point t) {
    return std::chrono::duration<double>(now - t).count();
  };
  if (since(held.lastWrite) >= quietSeconds || since(held.firstWrite) >= maxAgeSeconds) FlushLocked(held);
}

size_t AtomicFile::HeldCount() {
  Held& held = HeldWrites();
  std::lock_guard lock(held.mutex);
  return held.files.size();
}

std::vector<std::filesystem::path> AtomicFile::TakeUnwritten() {
  Held& held = HeldWrites();
  std::lock_guard lock(held.mutex);
  return std::exchange(held.unwritten, {});
}

AtomicFile::Holding::Holding() {
  Held& held = HeldWrites();
  std::lock_guard lock(held.mutex);
  ++held.holders;
}

AtomicFile::Holding::~Holding() {
  Held& held = HeldWrites();
  std::lock_guard lock(held.mutex);
  if (--held.holders > 0) return;
  FlushLocked(held);
  // Nothing may stay in memory once holding ends: what still fails is given up, as a failed
  // write is without holding, and said so, since its failure was reported as one to retry.
  if (!held.files.empty()) {
    std::string names;
    for (const auto& [path, bytes] : held.files) {
      names += (names.empty() ? "" : ", ") + path.string();
      held.unwritten.push_back(path);
    }
    WriteLog(LogLevel::Error, "AtomicFile: not written when the run ended: " + names);
  }
  held.files.clear();
  held.nextTry = {};
  held.retryDelay = std::chrono::milliseconds(0);
}

FileResult<std::string> AtomicFile::Read(const std::filesystem::path& path) {
  {
    Held& held = HeldWrites();
    std::lock_guard lock(held.mutex);
    if (auto it = held.Find(path); it != held.files.end()) return it->second;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT)
      return FileResult<std::string>::Fail(FileError::NotFound, path.string() + " does not exist");
    return FileResult<std::string>::Fail(FileError::Unreadable, Describe("can't open", path, err));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return FileResult<std::string>::Fail(FileError::Unreadable, path.string() + " is not a regular file");
  }
  std::string out;
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return FileResult<std::string>::Fail(FileError::Unreadable, Describe("can't read", path, err));
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

FileStatus AtomicFile::Remove(const std::filesystem::path& path) {
  {
    // The file's own held bytes are moot; the others reach the disk before it goes.
    Held& held = HeldWrites();
    std::lock_guard lock(held.mutex);
    if (auto it = held.Find(path); it != held.files.end()) held.files.erase(it);
    FlushLocked(held);
  }
  std::error_code ec;
  std::filesystem::remove(TemporaryFor(path), ec);
  for (const auto& temp : TemporariesOf(path)) std::filesystem::remove(temp, ec);
  ec.clear();
  if (!std::filesystem::remove(path, ec) && ec) {
    return FileStatus::Fail(FileError::WriteFailed, "can't delete " + path.string() + ": " + ec.message());
  }
  SyncFolder(path.parent_path());
  return FileStatus::Ok();
}

}  // namespace platform
