#include "ui/framework/GameDataManager.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <vector>

#include "boot/AddressableAssetManager.h"
#include "common/GameUtilsLog.h"
#include "engine/Log.h"
#include "net/InstantDeviceID.h"
#include "net/SignalRManager.h"
#include "platform/AtomicFile.h"
#include "platform/DataRoot.h"
#include "platform/Preferences.h"
#include "platform/SaveFile.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Tag = "GameDataManager / ";
constexpr std::string_view UnreadableSuffix = ".unreadable";
constexpr std::string_view TemporarySuffix = ".tmp";
// The analytics back-ends' record files, inside the analytics folder: the phone services' two and
// the log server's fallback file.
constexpr std::array<std::string_view, 3> AnalyticsFiles = {"analytics-service.jsonl", "attribution.jsonl",
                                                            "log-endpoint.jsonl"};
// The local reminders' scheduled list, kept by the platform services.
constexpr std::string_view RemindersFile = "notifications.json";

void Note(std::string_view text) {
  engine::WriteLog(engine::LogLevel::Info, std::string(Tag) + std::string(text));
}

bool IsWholeNumber(std::string_view name) {
  if (name.starts_with('-')) name.remove_prefix(1);
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The user data store's files: "arbszPsOCg.es", "arbszPsOCg_<number>.es", and the backups it
// makes of them ("backup_" + save file name + "_" + suffix + ".es").
bool IsSaveFile(std::string_view name) {
  constexpr std::string_view stem = "arbszPsOCg";
  if (name == UserSecureDataManager::DefaultSaveFile) return true;
  if (name.starts_with(std::string("backup_") + std::string(stem)) && name.ends_with(".es")) return true;
  const std::string prefix = std::string(stem) + "_";
  if (!name.starts_with(prefix) || !name.ends_with(".es")) return false;
  return IsWholeNumber(name.substr(prefix.size(), name.size() - prefix.size() - 3));
}

// The download cache: the shared timestamp and size files and one data file per cache key, under
// their own names or, with hashed names, under the hash of the name.
bool IsCacheFile(const fs::path& entry, std::string_view name) {
  if (name == SignalRManager::TimestampFileName || name == SignalRManager::SizeFileName) return true;
  if (name.starts_with("_data_") && name.ends_with(".es")) return true;
  if (!IsWholeNumber(name)) return false;
  if (name == std::to_string(SignalRManager::StableHash(SignalRManager::TimestampFileName)) ||
      name == std::to_string(SignalRManager::StableHash(SignalRManager::SizeFileName)))
    return true;
  // A hashed data file has no name to go by: it is one when it reads as the game's key-value file.
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(entry, error))) return false;
  return platform::SaveFile::Open(std::string(name)).ok();
}

bool IsOwnFileName(const fs::path& entry, std::string_view name) {
  if (name == InstantDeviceID::SaveFileName || name == GameDataManager::SessionFileName ||
      name == platform::Preferences::FileName || name == RemindersFile)
    return true;
  return IsSaveFile(name) || IsCacheFile(entry, name);
}

// What the game's files leave beside them: a copy set aside when a file could not be read
// ("<name>.unreadable", "<name>.unreadable.<n>") and a temporary write a crash cut short
// (".<name>.tmp", ".<name>.<unique>.tmp").
bool IsLeftOver(const fs::path& entry, std::string_view name) {
  if (const size_t at = name.rfind(UnreadableSuffix); at != std::string_view::npos && at > 0) {
    const std::string_view rest = name.substr(at + UnreadableSuffix.size());
    if (rest.empty() ||
        (rest.starts_with('.') && IsWholeNumber(rest.substr(1)) && !rest.substr(1).starts_with('-')))
      return IsOwnFileName(entry.parent_path() / std::string(name.substr(0, at)), name.substr(0, at));
  }
  if (name.size() > 1 + TemporarySuffix.size() && name.starts_with('.') && name.ends_with(TemporarySuffix)) {
    std::string_view inner = name.substr(1, name.size() - 1 - TemporarySuffix.size());
    if (IsOwnFileName(entry.parent_path() / std::string(inner), inner)) return true;
    if (const size_t dot = inner.rfind('.'); dot != std::string_view::npos && dot > 0) {
      inner = inner.substr(0, dot);
      return IsOwnFileName(entry.parent_path() / std::string(inner), inner);
    }
  }
  return false;
}

// Removes a file or a link (never what a link points at); throws on failure.
void RemoveOne(const fs::path& path) {
  std::error_code error;
  if (!fs::remove(path, error) && error) throw fs::filesystem_error("cannot delete", path, error);
}

// The analytics folder: the game's record files go, the folder too when nothing else is in it.
void RemoveAnalytics(const fs::path& folder) {
  for (std::string_view file : AnalyticsFiles) {
    const fs::path path = folder / std::string(file);
    std::error_code error;
    if (fs::symlink_status(path, error).type() != fs::file_type::not_found) RemoveOne(path);
  }
  std::error_code error;
  if (fs::is_empty(folder, error) && !error) {
    RemoveOne(folder);
  } else {
    Note("kept " + folder.filename().string() + " (holds files that are not the game's)");
  }
}

}  // namespace

GameDataManager::FileKind GameDataManager::Classify(const fs::path& entry) {
  const std::string name = entry.filename().string();
  std::error_code error;
  const fs::file_status status = fs::symlink_status(entry, error);
  if (error) return FileKind::Other;
  if (fs::is_directory(status)) {
    if (name == AddressableAssetManager::DownloadFolderName) return FileKind::DownloadedContent;
    if (name == AnalyticsFolder) return FileKind::GameData;
    return FileKind::Other;
  }
  if (IsOwnFileName(entry, name) || IsLeftOver(entry, name)) return FileKind::GameData;
  return FileKind::Other;
}

void GameDataManager::Wipe(bool data, bool downloads, bool preferences) {
  try {
    // Writes still held in memory land first, so none of them brings back a file wiped here.
    (void)platform::AtomicFile::Flush();
    const fs::path root = platform::DataRoot();
    std::vector<fs::path> entries;
    std::error_code missing;
    if (fs::is_directory(root, missing)) {
      for (const fs::directory_entry& entry : fs::directory_iterator(root)) entries.push_back(entry.path());
    }
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
      const std::string name = entry.filename().string();
      switch (Classify(entry)) {
        case FileKind::GameData:
          if (!data) break;
          if (name == AnalyticsFolder && fs::is_directory(fs::symlink_status(entry))) {
            RemoveAnalytics(entry);
          } else {
            RemoveOne(entry);
          }
          break;
        case FileKind::DownloadedContent:
          if (downloads) fs::remove_all(entry);
          break;
        case FileKind::Other:
          if (data) Note("kept " + name + " (not the game's)");
          break;
      }
    }
    if (preferences) {
      // Every key goes, and the file with them; the store then reads the absent file afresh, so
      // nothing is left to write back when the app saves on its way out.
      platform::Preferences& store = platform::Preferences::Instance();
      store.DeleteAll();
      const fs::path file = root / platform::Preferences::FileName;
      if (fs::symlink_status(file, missing).type() != fs::file_type::not_found) RemoveOne(file);
      store.Reload();
    }
  } catch (const std::exception& e) {
    // Named in every build: the player asked for the wipe and it did not finish.
    engine::WriteLog(engine::LogLevel::Error, std::string(Tag) + "stopped: " + e.what());
    GameUtils::LogException(e);
  }
}

void GameDataManager::ResetAll() {
  Note("ResetAll in " + platform::DataRoot().string());
  Wipe(true, true, true);
}

void GameDataManager::RemoveAllDatas() {
  Note("RemoveAllDatas in " + platform::DataRoot().string());
  Wipe(true, false, true);
}

void GameDataManager::RemoveAllAddressableAssets() {
  Note("RemoveAllAddressableAssets in " + platform::DataRoot().string());
  Wipe(false, true, false);
}

}  // namespace halvane
