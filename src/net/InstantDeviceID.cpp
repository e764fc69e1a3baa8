/*
 * Serves the install id, the device id, the nickname and the account number from memory, and reads
 * the save file when memory has no value. A getter copies what the file gave into bufferData, so
 * later calls need no disk access. The setters change memory first and then write through to the
 * file. Read and write failures are logged, and the first one stays in fileProblem_. Awake has to
 * run before Init, because it clears the memory that Init fills.
 */
#include "net/InstantDeviceID.h"

#include <charconv>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "engine/DeviceClock.h"
#include "hub/Core.h"
#include "platform/DataRoot.h"
#include "platform/DeviceInfo.h"
#include "platform/KeyValueStore.h"

namespace halvane {

namespace {

constexpr std::string_view FileDeviceID = "InstantDeviceID";
constexpr std::string_view FileRealDeviceID = "RealDeviceID";
constexpr std::string_view FileNickName = "NickName";
constexpr std::string_view FileUniqueID = "UniqueID";
constexpr std::string_view BufferDeviceID = "GetDeviceID";
constexpr std::string_view BufferRealDeviceID = "GetRealDeviceID";
constexpr std::string_view BufferNickName = "GetNickName";
constexpr std::string_view BufferUniqueID = "GetUniqueID";

void LogFileFailure(std::string_view what, const platform::FileStatus& status) {
  GameUtils::LogException("System.IO.IOException",
                          std::string("InstantDeviceID ") + std::string(what) + ": " + status.message(),
                          "InstantDeviceID", "");
}

// The whole text has to be one int32: "42" and "-5" parse, while "", "42a", " 42" and "2147483648"
// give nullopt.
std::optional<int32_t> ParseInt(std::string_view text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

InstantDeviceID* InstantDeviceID::FromCore() {
  Core* core = Core::Instance();
  if (!core) return nullptr;
  return dynamic_cast<InstantDeviceID*>(core->instantDeviceID.Get());
}

void InstantDeviceID::Awake() {
  deviceID.clear();
  bufferData.clear();
  AccountIdentityLink::SetInstance(this);
}

// Another instance that has registered itself since then keeps the link.
void InstantDeviceID::OnDestroy() {
  if (AccountIdentityLink::Instance() == this) AccountIdentityLink::SetInstance(nullptr);
}

void InstantDeviceID::Init() {
  if (GetDeviceID().empty()) {
    // Only a file that holds no install id gets a new one; an unreadable file keeps its id.
    std::string stored;
    if (LoadFromFile(FileDeviceID, stored) != Read::Failed) SetDeviceID();
  }
  // Called for its effect: it fills the memory copy and stores the platform's id when the file has
  // none.
  GetRealDeviceID();
}

// Writes to out only when it returns Value. Absent is normal on a first start, so it is neither
// logged nor recorded as a problem.
InstantDeviceID::Read InstantDeviceID::LoadFromFile(std::string_view key, std::string& out) {
  const auto loaded = platform::KeyValueStore::LoadText(savePath, key);
  if (loaded.ok()) {
    out = loaded.value().str();
    return Read::Value;
  }
  if (loaded.error() == platform::FileError::NotFound) return Read::Absent;
  LogFileFailure("cannot read " + std::string(key), loaded.status());
  if (fileProblem_.empty())
    fileProblem_ =
        "the identity file " + FilePath() + " cannot be read (" + loaded.message() + "); it is left as it is";
  return Read::Failed;
}

void InstantDeviceID::SaveToFile(std::string_view key, const std::string& value) {
  // On the disk before the call returns: the next request may make an account for it, and an
  // account the next start does not know is lost to the player.
  const platform::FileStatus saved = platform::KeyValueStore::SaveTextNow(savePath, key, value);
  if (!saved.ok()) {
    LogFileFailure("cannot save " + std::string(key), saved);
    // The first problem is kept, since a later failure may only follow from it; the log has them
    // all.
    if (fileProblem_.empty())
      fileProblem_ = "the identity file " + FilePath() + " was not written (" + saved.message() + ")";
  }
}

// Used in messages only, so the bare savePath will do when the full path cannot be resolved.
std::string InstantDeviceID::FilePath() const {
  const auto path = platform::ResolveDataFile(savePath);
  return path ? path.value().string() : savePath;
}

// The first four characters of the device id, then the current UTC ticks: "a1b2c3d4" at tick 1000
// gives "a1b21000". A device id shorter than four characters is taken whole.
std::string InstantDeviceID::MakeInstallID() {
  const std::string device = platform::DeviceInfo::Instance().DeviceUniqueIdentifier();
  return device.substr(0, 4) + std::to_string(engine::Clock().UtcNow().Ticks());
}

// An empty result means that no id was found or the file could not be read. No id is made here;
// Init tells the two cases apart before it calls SetDeviceID.
std::string InstantDeviceID::GetDeviceID() {
  if (!deviceID.empty()) return deviceID;
  if (auto it = bufferData.find(BufferDeviceID); it != bufferData.end() && !it->second.empty()) {
    deviceID = it->second;
    return deviceID;
  }
  std::string stored;
  if (LoadFromFile(FileDeviceID, stored) == Read::Value && !stored.empty()) {
    deviceID = stored;
    bufferData[std::string(BufferDeviceID)] = stored;
    return deviceID;
  }
  return {};
}

// Replaces any id already held. The new one serves this run even if the save fails.
void InstantDeviceID::SetDeviceID() {
  deviceID = MakeInstallID();
  bufferData[std::string(BufferDeviceID)] = deviceID;
  SaveToFile(FileDeviceID, deviceID);
}

std::string InstantDeviceID::GetRealDeviceID() {
  if (!RealDeviceID.empty()) return RealDeviceID;
  if (auto it = bufferData.find(BufferRealDeviceID); it != bufferData.end() && !it->second.empty()) {
    RealDeviceID = it->second;
    return RealDeviceID;
  }
  std::string stored;
  const Read read = LoadFromFile(FileRealDeviceID, stored);
  if (read == Read::Value && !stored.empty()) {
    RealDeviceID = stored;
    bufferData[std::string(BufferRealDeviceID)] = stored;
    return RealDeviceID;
  }
  RealDeviceID = platform::DeviceInfo::Instance().DeviceUniqueIdentifier();
  bufferData[std::string(BufferRealDeviceID)] = RealDeviceID;
  // An unreadable file is left alone: the platform's id serves from memory this run.
  if (read != Read::Failed) SaveToFile(FileRealDeviceID, RealDeviceID);
  return RealDeviceID;
}

std::string InstantDeviceID::GetNickName() {
  // Unlike the ids, an empty nickname counts as a value and is returned as it is.
  if (auto it = bufferData.find(BufferNickName); it != bufferData.end()) return it->second;
  std::string stored;
  if (LoadFromFile(FileNickName, stored) == Read::Value) {
    bufferData[std::string(BufferNickName)] = stored;
    return stored;
  }
  // The fallback is neither buffered nor saved, so it follows the account number: "User_0" while
  // none is known, "User_42" once SetUniqueID(42) has run.
  return base::Format("User_{0}", GetUniqueID());
}

void InstantDeviceID::SetNickName(const std::string& id) {
  bufferData[std::string(BufferNickName)] = id;
  SaveToFile(FileNickName, id);
}

// Returns 0 when no number is stored, the file cannot be read or the text is not a number.
int32_t InstantDeviceID::GetUniqueID() {
  if (auto it = bufferData.find(BufferUniqueID); it != bufferData.end()) {
    if (const auto value = ParseInt(it->second)) return *value;
    GameUtils::LogException("System.FormatException",
                            "The buffered account number is not a whole number: " + it->second,
                            "InstantDeviceID", "");
    return 0;
  }
  std::string stored;
  if (LoadFromFile(FileUniqueID, stored) == Read::Value) {
    if (const auto value = ParseInt(stored)) {
      bufferData[std::string(BufferUniqueID)] = stored;
      return *value;
    }
    // The bad text is not buffered, so the next call reads the file and logs again.
    GameUtils::LogException("System.FormatException", "The stored account number is not a whole number",
                            "InstantDeviceID", "");
  }
  return 0;
}

void InstantDeviceID::SetUniqueID(int32_t id) {
  GameUtils::Log(base::Format("SetUniqueID() / {0}", id));
  bufferData[std::string(BufferUniqueID)] = std::to_string(id);
  SaveToFile(FileUniqueID, std::to_string(id));
}

}  // namespace halvane
