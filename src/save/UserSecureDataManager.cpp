/*
 * Sits between callers with bare keys and text values and a save file holding the same values
 * under prefixed keys. Awake picks the file name and Init opens the file, so Awake must run first;
 * writes made before Init wait in the buffer and are replayed into the file. Every typed write
 * becomes text and ends in one SetData, and every typed read starts from GetData. Writes set a
 * dirty flag, which Update, the pause, quit and destroy hooks and the destructor turn into a
 * Commit. Resetting or restoring a backup replaces the file under the buffer, so both also empty
 * the buffer.
 */
#include "save/UserSecureDataManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/DeviceClock.h"
#include "platform/CrashReporter.h"
#include "platform/DataRoot.h"
#include "save/PlatformUserDataStorage.h"
#include "save/UserDataLog.h"
#include "save/UserDataText.h"

namespace halvane {

namespace {

// The prefix belongs to the file alone: "Gold" is "USD_Gold" there, while bufferData_ and
// pendingKeys_ hold the bare "Gold". Mixing the two forms makes a lookup miss.
std::string FileKey(std::string_view key) { return "USD_" + std::string(key); }

// The length the original measures a text in: UTF-16 code units.
size_t Utf16Length(std::string_view text) {
  size_t units = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    // A lead byte of 0xF0 or above starts a four-byte UTF-8 sequence, which UTF-16 stores as a
    // surrogate pair. A Korean syllable (three bytes) therefore counts 1, an emoji of four bytes
    // counts 2.
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

// A file name with no folder part that stays inside the data folder.
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  // The explicit length of 4 takes in the NUL at the end of the set; built from the bare literal,
  // the view would stop before it and names with an embedded NUL would pass.
  return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

// A format without "{0}" comes back unchanged, and a second "{0}" would stay as it is.
std::string ReplaceFirst(std::string_view format, std::string_view value) {
  std::string out(format);
  const size_t at = out.find("{0}");
  if (at != std::string::npos) out.replace(at, 3, value);
  return out;
}

}  // namespace

// Members initialise in declaration order, so ownStorage_ must stay declared before storage_,
// which binds to the object it owns. Only the address of defaultEnvironment_ is taken here, as
// that member is constructed later.
UserSecureDataManager::UserSecureDataManager()
    : ownStorage_(std::make_unique<PlatformUserDataStorage>()),
      storage_(*ownStorage_),
      environment_(&defaultEnvironment_) {}

// The storage is borrowed and ownStorage_ stays null, so the caller must keep it alive as long as
// this object uses it.
UserSecureDataManager::UserSecureDataManager(UserDataStorage& storage, UserDataEnvironment* environment)
    : storage_(storage), environment_(environment ? environment : &defaultEnvironment_) {}

UserSecureDataManager::~UserSecureDataManager() {
  // The process is shutting down or the hub is torn down: nothing written may be lost.
  if (dirty_ && file_) Commit();
}

void UserSecureDataManager::ReportCorrupt(std::string_view key, const std::exception& e) {
  UserDataLog::Error("UserSecureDataManager / unreadable value of " + std::string(key) +
                     ", using the default / " + e.what());
}

// ---- life cycle --------------------------------------------------------------------------------

void UserSecureDataManager::Awake() {
  // Lets one Init through: Init clears the flag, so a second Init, or one without Awake, does
  // nothing.
  isAwake_ = true;
  const base::Text name = storage_.GetPreference(SaveFileKey);
  if (name.IsNull()) {
    savePath_ = std::string(DefaultSaveFile);
  } else if (!IsPlainFileName(name.str())) {
    UserDataLog::Error(
        "UserSecureDataManager / the save file name in the preferences is not a plain file name; "
        "using the default file");
    savePath_ = std::string(DefaultSaveFile);
  } else {
    savePath_ = name.str();
  }
  // Must come after savePath_ is set, because the deletion check spares the file in use by
  // comparing names with it.
  CheckDeleteDataKey();
}

void UserSecureDataManager::OpenSaveFile() {
  try {
    file_ = storage_.Open(savePath_);
  } catch (const std::exception& e) {
    UserDataLog::LogException(e);
    // When Open throws, the assignment has not happened and file_ may still hold an earlier image,
    // as on a reload from LoadBackup. Dropping it makes IsAvailable report the failure.
    file_.reset();
  }
}

void UserSecureDataManager::Init() {
  if (!isAwake_) return;
  isAwake_ = false;
  OpenSaveFile();

  // Values written before the file was open are kept and go into its image now.
  TextKeyMap<BufferData> early;
  // The values are copied out before the buffer is cleared. A key written several times is pending
  // once and carries its latest value.
  for (const std::string& key : pendingKeys_) {
    const auto it = bufferData_.find(key);
    if (it != bufferData_.end()) early.insert_or_assign(key, it->second);
  }
  pendingKeys_.clear();
  bufferData_.clear();
  if (!file_) return;
  for (const auto& [key, entry] : early) {
    // Each key has its own try, so one failing Save does not stop the rest. An entry returns to
    // the buffer only after its Save succeeded, with its original modifyTime.
    try {
      file_->Save(FileKey(key), entry.data);
      bufferData_.insert_or_assign(key, entry);
    } catch (const std::exception& e) {
      UserDataLog::LogException(e);
    }
  }
  if (!early.empty()) MarkDirty();
}

void UserSecureDataManager::MarkDirty() {
  const double now = engine::Clock().MonotonicSeconds();
  // Set only on the change from clean to dirty, so it keeps the age of the oldest unsaved write.
  // With a write every 2 seconds from second 0, the 3-second quiet delay never passes, but at
  // second 10 Update commits on this age.
  if (!dirty_) firstUnsavedWriteSeconds_ = now;
  dirty_ = true;
  lastWriteSeconds_ = now;
}

bool UserSecureDataManager::Commit() {
  UserDataLog::Log("UserSecureDataManager / Commit ()");
  // Without a file the dirty flag is left alone. The flag is not tested here either, so a pause or
  // quit syncs even when nothing has changed.
  if (!file_) return false;
  try {
    file_->Sync();
    dirty_ = false;
    commitRetryDelaySeconds_ = 0;
    nextCommitAttemptSeconds_ = 0;
    lastCommitFailure_.clear();
    return true;
  } catch (const std::exception& e) {
    // The file on disk is still the previous one; the next commit point tries again, the
    // per-frame one after a delay that grows while the failures last: a full disk must not be
    // written to, and logged, sixty times a second.
    commitRetryDelaySeconds_ = commitRetryDelaySeconds_ <= 0
                                   ? CommitRetryFirstSeconds
                                   : std::min(commitRetryDelaySeconds_ * 2, CommitRetryLimitSeconds);
    // Successive failures wait 1, 2, 4, 8, 16 and then 30 seconds, since 32 is cut to the limit.
    // Update is what checks this time; a direct Commit call goes ahead regardless.
    nextCommitAttemptSeconds_ = engine::Clock().MonotonicSeconds() + commitRetryDelaySeconds_;
    if (lastCommitFailure_ != e.what()) {
      lastCommitFailure_ = e.what();
      // In every build: what the player did since the last commit is not on the disk yet.
      UserDataLog::EngineError("UserSecureDataManager / the save file " +
                               (platform::DataRoot() / savePath_).string() +
                               " was not written (tried again later) / " + e.what());
    }
    return false;
  }
}

void UserSecureDataManager::OnApplicationPause(bool paused) {
  if (paused) Commit();
}

void UserSecureDataManager::OnApplicationQuit() { Commit(); }

void UserSecureDataManager::OnDestroy() {
  // A successful commit here clears dirty_, so the destructor does not sync a second time.
  if (dirty_ && file_) Commit();
}

void UserSecureDataManager::Update() {
  if (!dirty_ || !file_) return;
  const double now = engine::Clock().MonotonicSeconds();
  if (now < nextCommitAttemptSeconds_) return;
  // A quiet moment after the last write, or writes so steady that none comes: the oldest unsaved
  // write must not wait for ever.
  if (now - lastWriteSeconds_ >= CommitDelaySeconds ||
      now - firstUnsavedWriteSeconds_ >= CommitMaxAgeSeconds) {
    Commit();
  }
}

// ---- values ------------------------------------------------------------------------------------

void UserSecureDataManager::SetData(std::string_view key, const base::Text& data) {
  const base::DateTime now = engine::Clock().UtcNow();
  auto it = bufferData_.find(key);
  if (it == bufferData_.end() && file_) {
    // GetData may insert into the map, which can invalidate the iterator, hence the second find. A
    // key the file lacks is not buffered and takes the insert branch below.
    GetData(key);  // buffers the value the file already holds
    it = bufferData_.find(key);
  }
  if (it != bufferData_.end()) {
    // The ordered map's iterators give const access through it->second; value() is the way to
    // change an entry in place, which also keeps its position in the order.
    it.value().data = data;
    it.value().modifyTime = now;
  } else {
    bufferData_.insert_or_assign(std::string(key), BufferData{data, now});
  }

  try {
    if (!data.IsNull()) {
      const size_t length = Utf16Length(data.str());
      // Exactly 5000 units pass quietly and 5001 log an error. The value is stored either way.
      if (length > LargeValueLength) {
        UserDataLog::Error("유저데이터 아이템 크기가 너무 큼! 반드시 수정필요! " + std::string(key) + " = " +
                           std::to_string(length));
      }
    }
    if (file_) {
      // The buffer already holds the new value, so if Save throws, the error is logged and later
      // reads in this run still return what was written.
      file_->Save(FileKey(key), data);
    } else {
      pendingKeys_.insert(std::string(key));
    }
  } catch (const std::exception& e) {
    UserDataLog::LogException(e);
  }
  MarkDirty();
}

void UserSecureDataManager::SetData(std::string_view key, int32_t data) {
  SetData(key, base::Text(std::to_string(data)));
}
void UserSecureDataManager::SetData(std::string_view key, int64_t data) {
  SetData(key, base::Text(std::to_string(data)));
}
// Seven digits do not hold every float: 16777216 is stored as "1.677722E+07" and reads back as
// 16777220.
void UserSecureDataManager::SetData(std::string_view key, float data) {
  SetData(key, base::Text(UserDataText::FormatFloat(data)));
}
void UserSecureDataManager::SetData(std::string_view key, double data) {
  SetData(key, base::Text(UserDataText::FormatDouble(data)));
}

// A null result can mean a stored null, an absent key or a failed read, and callers cannot tell
// these apart. The buffer is asked first, so values written before Init can be read back.
base::Text UserSecureDataManager::GetData(std::string_view key) {
  const auto it = bufferData_.find(key);
  if (it != bufferData_.end()) return it->second.data;
  try {
    // Caught below like a read error: reading an unwritten key before the file is open logs, sets
    // the crash reporter key and returns null.
    if (!file_) throw std::logic_error("the save file is not open yet");
    const std::string fileKey = FileKey(key);
    // The absence is not buffered, so the next read of the key asks the file again.
    if (!file_->KeyExists(fileKey)) return base::Text();
    base::Text text = file_->Load(fileKey);
    // For a loaded value modifyTime is the moment of loading, not of the original write.
    bufferData_.insert_or_assign(std::string(key), BufferData{text, engine::Clock().UtcNow()});
    return text;
  } catch (const std::exception& e) {
    platform::CrashReporter::Instance().SetCustomKey("UserSecureDataManager GetData " + std::string(key),
                                                     "0");
    UserDataLog::LogException(e);
    return base::Text();
  }
}

int32_t UserSecureDataManager::GetData_Int(std::string_view key, int32_t defaultValue) {
  const base::Text text = GetData(key);
  if (text.IsNull()) return defaultValue;
  // Text such as "12a" gives the default without a log line; ReadStrictInt is the form that logs.
  return UserDataText::TryParseInt32(text.str()).value_or(defaultValue);
}

namespace {
// Shared by the logging reads. Null means nothing is stored and gives the default quietly; text
// the parser refuses, such as "1.5" read as an integer, gives the default with an error line. The
// stored text is left untouched in both cases.
template <class T, class Parse>
T StrictOrDefault(const base::Text& text, std::string_view key, T defaultValue, Parse parse) {
  if (text.IsNull()) return defaultValue;
  if (const auto value = parse(text.str())) return *value;
  UserDataLog::Error("UserSecureDataManager / unreadable value of " + std::string(key) +
                     ", using the default");
  return defaultValue;
}
}  // namespace

int64_t UserSecureDataManager::GetData_Long(std::string_view key, int64_t defaultValue) {
  return StrictOrDefault(GetData(key), key, defaultValue, UserDataText::TryParseInt64);
}
float UserSecureDataManager::GetData_Float(std::string_view key, float defaultValue) {
  return StrictOrDefault(GetData(key), key, defaultValue, UserDataText::TryParseFloat);
}
double UserSecureDataManager::GetData_Double(std::string_view key, double defaultValue) {
  return StrictOrDefault(GetData(key), key, defaultValue, UserDataText::TryParseDouble);
}

bool UserSecureDataManager::ReadBool(std::string_view key, bool defaultValue) {
  return StrictOrDefault(GetData(key), key, defaultValue, UserDataText::TryParseBool);
}
int32_t UserSecureDataManager::ReadStrictInt(std::string_view key, int32_t defaultValue) {
  return StrictOrDefault(GetData(key), key, defaultValue, UserDataText::TryParseInt32);
}
float UserSecureDataManager::ReadStrictFloat(std::string_view key, float defaultValue) {
  return StrictOrDefault(GetData(key), key, defaultValue, UserDataText::TryParseFloat);
}

// ---- the save file -----------------------------------------------------------------------------

std::vector<std::string> UserSecureDataManager::ReadDeleteQueue() {
  const base::Text text = storage_.GetPreference(DeleteQueueKey);
  if (text.IsNull()) return {};
  try {
    // A JSON text that yields no value counts as an empty queue, just like an absent preference or
    // unreadable text.
    return SaveJson::Deserialize<std::vector<std::string>>(text.str()).value_or(std::vector<std::string>{});
  } catch (const std::exception& e) {
    ReportCorrupt(DeleteQueueKey, e);
    return {};
  }
}

bool UserSecureDataManager::IsDeletableSaveFile(std::string_view name) const {
  // Only the store's own file names: "arbszPsOCg.es" or "arbszPsOCg_<number>.es".
  if (!IsPlainFileName(name) || name == savePath_) return false;
  if (name == DefaultSaveFile) return true;
  constexpr std::string_view prefix = "arbszPsOCg_", suffix = ".es";
  // The length test keeps prefix and suffix from overlapping and the subtraction below from
  // wrapping round. "arbszPsOCg_.es" has exactly 11 + 3 characters and is refused.
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) {
    return false;
  }
  std::string_view number = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  // ResetAllData names files after a signed number, so "arbszPsOCg_-1204.es" has to match. A lone
  // minus leaves an empty number and is refused.
  if (number.starts_with('-')) number.remove_prefix(1);
  return !number.empty() &&
         std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void UserSecureDataManager::CheckDeleteDataKey() {
  std::vector<std::string> queue = ReadDeleteQueue();
  // Five queued names are left waiting; the sixth makes the next Awake work through the whole
  // list.
  if (queue.size() <= DeleteQueueLimit) return;
  for (const std::string& name : queue) {
    if (!IsDeletableSaveFile(name)) {
      UserDataLog::Error("UserSecureDataManager / CheckDeleteDataKey / not a deletable save file, skipped: " +
                         name);
      continue;
    }
    try {
      storage_.DeleteFile(name);
    } catch (const std::exception& e) {
      UserDataLog::LogException(e);
    }
  }
  // The list is emptied even when names were skipped or a deletion threw, so those names are not
  // tried again.
  storage_.SetPreference(DeleteQueueKey, "[]");
}

bool UserSecureDataManager::ResetAllData() {
  const std::string oldPath = savePath_;
  const auto ticks = static_cast<uint64_t>(engine::Clock().UtcNow().Ticks());
  // Folds the 64-bit tick count into 32 bits by XOR of its halves: ticks 0x08DC000000000005 give
  // 0x08DC0005, so the file is "arbszPsOCg_148635653.es". The result is negative when the top bit
  // is set.
  const auto hash = static_cast<int32_t>(static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32));
  const std::string newPath = ReplaceFirst(ResetSaveFileFormat, std::to_string(hash));
  // The new file is opened before anything is let go: when it can't be, the run goes on with the
  // old file and its data rather than with no file, where every later write would be lost.
  std::unique_ptr<UserDataFile> fresh;
  try {
    fresh = storage_.Open(newPath);
  } catch (const std::exception& e) {
    UserDataLog::LogException(e);
  }
  if (!fresh) {
    UserDataLog::Error("UserSecureDataManager / ResetAllData / the new save file " + newPath +
                       " can't be opened; the data stays in " + oldPath);
    return false;
  }
  file_ = std::move(fresh);
  savePath_ = newPath;
  // Buffered values belong to the old file; left in place they would be returned by GetData as if
  // the new file held them.
  bufferData_.clear();
  pendingKeys_.clear();
  // Awake reads this preference, so without it the next run would open the old file again.
  storage_.SetPreference(SaveFileKey, savePath_);

  std::vector<std::string> queue = ReadDeleteQueue();
  if (std::find(queue.begin(), queue.end(), oldPath) == queue.end()) {
    queue.push_back(oldPath);
    storage_.SetPreference(DeleteQueueKey, SaveJson::Serialize(queue));
  }
  // Nothing has been written to the new file yet; the mark makes Update sync it anyway.
  MarkDirty();
  return true;
}

void UserSecureDataManager::MakeBackup(std::string_view suffix) {
  // savePath_ keeps its own extension, so suffix "daily" gives "backup_arbszPsOCg.es_daily.es". No
  // commit happens first, so pending writes are not flushed before the copy.
  const std::string name = backupPrefix + savePath_ + "_" + std::string(suffix) + ".es";
  UserDataLog::EngineLog("Try MakeBackup() / path: " + name + ")");
  const double start = engine::Clock().MonotonicSeconds();
  if (!IsPlainFileName(name)) {
    UserDataLog::EngineError("Can't make backup / path: " + name + ")");
    return;
  }
  try {
    storage_.CopyFile(savePath_, name);
  } catch (const std::exception& e) {
    UserDataLog::LogException(e);
    return;
  }
  const auto elapsed = static_cast<int64_t>((engine::Clock().MonotonicSeconds() - start) * 1000);
  UserDataLog::EngineLog("MakeBackup timeElapsed: " + std::to_string(elapsed) + "ms, path: " + name + ")");
}

bool UserSecureDataManager::LoadBackup(std::string_view suffix) {
  // Must be built exactly as in MakeBackup. The current save file name is part of it, so after
  // ResetAllData a backup of the earlier file is no longer found by its suffix.
  const std::string name = backupPrefix + savePath_ + "_" + std::string(suffix) + ".es";
  UserDataLog::EngineLog("Try LoadBackup() / path: " + name + ")");
  const double start = engine::Clock().MonotonicSeconds();
  if (!IsPlainFileName(name) || !storage_.FileExists(name)) {
    UserDataLog::EngineError("Can't load userdata / path: " + name + ")");
    return false;
  }
  // Copy first: if the copy fails the open image is still the player's data.
  try {
    storage_.CopyFile(name, savePath_);
  } catch (const std::exception& e) {
    UserDataLog::LogException(e);
    return false;
  }
  if (file_) file_->Clear();
  OpenSaveFile();
  bufferData_.clear();
  pendingKeys_.clear();
  // The unsaved writes belonged to the data just replaced, so there is nothing left for Update to
  // commit.
  dirty_ = false;
  const auto elapsed = static_cast<int64_t>((engine::Clock().MonotonicSeconds() - start) * 1000);
  UserDataLog::EngineLog("LoadBackup timeElapsed: " + std::to_string(elapsed) + "ms, path: " + name + ")");
  return true;
}

}  // namespace halvane
