#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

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

FileStatus AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ec;
  const auto folder = path.parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec)
      return FileStatus::Fail(FileError::WriteFailed,
                              "can't create " + folder.string() + ": " + ec.message());
  }
  std::filesystem::path temp;
  int fd = CreateTemporary(path, temp);
  // The messages name the target, not the temporary: each write's temporary has its own name,
  // and a caller that reports each kind of failure once must see the same text for the same kind.
  if (fd < 0)
    return FileStatus::Fail(FileError::WriteFailed, Describe("can't create a temporary for", path, errno));

  const size_t half = bytes.size() / 2;
  bool written = WriteAll(fd, bytes.data(), half);
  if (written && !Continue(Stage::TemporaryPartlyWritten, path)) {
    ::close(fd);
    return FileStatus::Fail(FileError::WriteFailed, "write of " + path.string() + " interrupted");
  }
  written = written && WriteAll(fd, bytes.data() + half, bytes.size() - half);
  const int writeErr = errno;
  if (!written || ::fsync(fd) != 0) {
    const int err = written ? errno : writeErr;
    ::close(fd);
    ::unlink(temp.c_str());
    return FileStatus::Fail(FileError::WriteFailed, Describe("can't write the temporary for", path, err));
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return FileStatus::Fail(FileError::WriteFailed, Describe("can't close the temporary for", path, err));
  }
  if (!Continue(Stage::TemporaryWritten, path)) {
    return FileStatus::Fail(FileError::WriteFailed, "write of " + path.string() + " interrupted");
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return FileStatus::Fail(FileError::WriteFailed, Describe("can't replace", path, err));
  }
  SyncFolder(folder);
  return FileStatus::Ok();
}

FileResult<std::string> AtomicFile::Read(const std::filesystem::path& path) {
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
