#include "app/DataFolderCare.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <unistd.h>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "hub/Core.h"
#include "platform/AtomicFile.h"
#include "platform/DataRoot.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/GameDataManager.h"

namespace halvane::app {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view ScratchStem = "halvane-auto-test-";
constexpr int UnwrittenFilesExit = 1;

// Whether `dir` is where a file system is mounted: its parent is on another device, or is itself.
bool IsFileSystemRoot(const fs::path& dir) {
  std::error_code error;
  const fs::path canonical = fs::canonical(dir, error);
  if (error) return false;
  if (canonical == canonical.root_path()) return true;
  struct stat self {
  }, parent{};
  if (::stat(canonical.c_str(), &self) != 0 || ::stat(canonical.parent_path().c_str(), &parent) != 0)
    return false;
  return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

// The entries the game makes beside its own files: the embedded server's store, the reports, and
// the start's own write check (left by a start killed while it ran).
bool IsGameEntry(const fs::path& entry) {
  const std::string name = entry.filename().string();
  return name == "server" || name == "report" || name == ".halvane-write-check";
}

// The process id a scratch copy's name carries ("halvane-auto-test-<pid>-<n>"), or 0.
pid_t ScratchOwner(std::string_view name) {
  if (!name.starts_with(ScratchStem)) return 0;
  name.remove_prefix(ScratchStem.size());
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos) return 0;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
  return error == std::errc() && end == name.data() + dash && pid > 0 ? pid : 0;
}

bool ProcessGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string DataFolderRefusal(const fs::path& dir) {
  std::error_code error;
  if (!fs::is_directory(dir, error)) return {};  // made by the start's own check, or refused there
  if (IsFileSystemRoot(dir)) return "is the root of a file system";
  bool entries = false;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    entries = true;
    if (IsGameEntry(it->path()) || GameDataManager::Classify(it->path()) != GameDataManager::FileKind::Other)
      return {};
  }
  return entries ? "holds files the game did not make" : std::string();
}

std::string ScratchCopyPrefix() { return std::string(ScratchStem) + std::to_string(::getpid()) + "-"; }

void SweepDebris(const fs::path& dir, std::FILE* out) {
  size_t temporaries = 0, copies = 0;
  std::error_code error;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Only a temporary of one of the game's own files: ".<name>.<unique>.tmp" (or ".<name>.tmp").
    if (!name.starts_with('.') || !name.ends_with(".tmp")) continue;
    if (GameDataManager::Classify(it->path()) != GameDataManager::FileKind::GameData) continue;
    std::error_code removed;
    if (fs::remove(it->path(), removed)) ++temporaries;
  }
  const fs::path temp = fs::temp_directory_path(error);
  // The system's temporary folder holds every program's files (hundreds on a busy machine): its
  // names are read as they are, a path made only for a scratch copy, since a path for every entry
  // was most of a start's sweep.
  if (DIR* listing = error ? nullptr : ::opendir(temp.c_str())) {
    while (const dirent* entry = ::readdir(listing)) {
      const pid_t owner = ScratchOwner(entry->d_name);
      if (owner == 0 || owner == ::getpid() || !ProcessGone(owner)) continue;
      std::error_code removed;
      if (fs::remove_all(temp / entry->d_name, removed) > 0 && !removed) ++copies;
    }
    ::closedir(listing);
  }
  if (temporaries == 0 && copies == 0) return;
  std::fprintf(out,
               "Swept: %zu temporaries of killed writes in %s, %zu scratch copies of dead auto tests in %s\n",
               temporaries, dir.string().c_str(), copies, temp.string().c_str());
}

std::string BootFileProblem() {
  Core* core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  if (!store || store->LastCommitFailure().empty()) return {};
  return "the save file " + (platform::DataRoot() / store->SavePath()).string() +
         " cannot be written: " + store->LastCommitFailure();
}

int ExitWithUnwrittenFiles(int code) {
  // The end of holding named them already, on the log every build writes.
  if (platform::AtomicFile::TakeUnwritten().empty()) return code;
  return code == 0 ? UnwrittenFilesExit : code;
}

}  // namespace halvane::app
