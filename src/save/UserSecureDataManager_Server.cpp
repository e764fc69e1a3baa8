// Server-first reads: before a screen relies on a value the server may have changed, the store
// asks the server when the caller demands it or the local copy is missing, null or old.
#include "base/NumberFormat.h"
#include "engine/DeviceClock.h"
#include "save/UserDataLog.h"
#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {
// Kept out of the coroutines: their frames and literal texts don't mix well on every compiler.
std::vector<std::string> OneKey(const std::string& key) { return std::vector<std::string>(1, key); }
void LogServerValue(const std::string& key, const base::Text& value) {
  UserDataLog::Log("GetDataAsync() / ServerDataFirst / key = " + key + " / data = " + value.str());
}
void LogNoAnswer() {
  UserDataLog::Warning(
      "GetDataAsync() / ServerDataFirst / no answer from the server, reading the local values");
}
}  // namespace

bool UserSecureDataManager::IsFirstCallGet(std::string_view key) {
  const auto it = bufferData_.find(key);
  if (it == bufferData_.end()) return true;
  // A buffer hit does not refresh the time: a key goes stale this long after its last write
  // or load. An entry exactly that old is still fresh.
  if (it->second.modifyTime + base::TimeSpan::FromSeconds(expireSec) < engine::Clock().UtcNow()) return true;
  bool isFirst = false;
  if (it->second.data.IsNull()) {
    UserDataLog::Log("IsFirstCallGet() / " + std::string(key) +
                     " / 키가 있는데 데이터가 null / isFirst = true 로 반환");
    isFirst = true;
  }
  UserDataLog::Log("IsFirstCallGet() / key = " + std::string(key) + " / data = " + it->second.data.str() +
                   " / " + UserDataText::FormatBool(isFirst));
  return isFirst;
}

engine::Task<UserSecureDataManager::ReadResult> UserSecureDataManager::ReadKeys(
    GetDataFirstType type, std::vector<std::string> keys) {
  bool serverFirst = type == GetDataFirstType::ServerDataFirst;
  for (size_t i = 0; i < keys.size() && !serverFirst; ++i) serverFirst = IsFirstCallGet(keys[i]);

  ReadResult result;
  result.askedServer = serverFirst;
  if (serverFirst) {
    std::optional<std::vector<UserDataEntry>> answer;
    if (server_) {
      try {
        answer = co_await server_->GetData(keys);
      } catch (const std::exception& e) {
        UserDataLog::LogException(e);
      }
    }
    if (answer) {
      for (const UserDataEntry& entry : *answer) SetData(entry.key, entry.userData);
    } else {
      // Without the server's answer the local copy is still the best the player has.
      result.answered = false;
      LogNoAnswer();
    }
  }
  for (const std::string& key : keys) result.values.push_back(GetData(key));
  co_return result;
}

engine::Task<base::Text> UserSecureDataManager::GetDataAsync(GetDataFirstType type, std::string key) {
  ReadResult read = co_await ReadKeys(type, OneKey(key));
  if (read.askedServer && read.answered) LogServerValue(key, read.values[0]);
  co_return read.values[0];
}

engine::Task<std::optional<std::vector<base::Text>>> UserSecureDataManager::GetDataListAsync(
    GetDataFirstType type, std::vector<std::string> keyList) {
  if (keyList.empty()) co_return std::nullopt;
  ReadResult read = co_await ReadKeys(type, std::move(keyList));
  co_return std::move(read.values);
}

namespace {
// The caller's default stands for a value that is not there; a value that is there but does not
// read is a zero, as the synchronous readers of a damaged number give.
template <class T, class Parse>
T ParseOrZero(const base::Text& text, const std::string& key, Parse parse) {
  if (const auto value = parse(text.str())) return *value;
  UserDataLog::Error("UserSecureDataManager / unreadable value of " + key + ", read as 0");
  return T{};
}
}  // namespace

template <class T, class Parse, class Store>
engine::Task<T> UserSecureDataManager::ReadTyped(GetDataFirstType type, std::string key, T defaultValue,
                                                 bool setDefaultIfNull, Parse parse, Store store) {
  ReadResult read = co_await ReadKeys(type, OneKey(key));
  const base::Text& text = read.values[0];
  if (!text.IsNull()) co_return ParseOrZero<T>(text, key, parse);
  // Only a value known to be absent takes the default: never when the server did not answer.
  if (setDefaultIfNull && read.answered) store(*this, key, defaultValue);
  co_return defaultValue;
}

engine::Task<int32_t> UserSecureDataManager::GetData_IntAsync(GetDataFirstType type, std::string key,
                                                              int32_t intDefault, bool setDefaultIfNull) {
  return ReadTyped(type, std::move(key), intDefault, setDefaultIfNull, UserDataText::TryParseInt32,
                   [](UserSecureDataManager& s, const std::string& k, int32_t v) { s.SetData(k, v); });
}

engine::Task<float> UserSecureDataManager::GetData_FloatAsync(GetDataFirstType type, std::string key,
                                                              float floatDefault, bool setDefaultIfNull) {
  return ReadTyped(type, std::move(key), floatDefault, setDefaultIfNull, UserDataText::TryParseFloat,
                   [](UserSecureDataManager& s, const std::string& k, float v) { s.SetData(k, v); });
}

engine::Task<double> UserSecureDataManager::GetData_DoubleAsync(GetDataFirstType type, std::string key,
                                                                double doubleDefault, bool setDefaultIfNull) {
  return ReadTyped(type, std::move(key), doubleDefault, setDefaultIfNull, UserDataText::TryParseDouble,
                   [](UserSecureDataManager& s, const std::string& k, double v) { s.SetData(k, v); });
}

engine::Task<int64_t> UserSecureDataManager::GetData_LongAsync(GetDataFirstType type, std::string key,
                                                               int64_t longDefault, bool setDefaultIfNull) {
  return ReadTyped(type, std::move(key), longDefault, setDefaultIfNull, UserDataText::TryParseInt64,
                   [](UserSecureDataManager& s, const std::string& k, int64_t v) { s.SetData(k, v); });
}

engine::Task<bool> UserSecureDataManager::GetData_BoolAsync(GetDataFirstType type, std::string key,
                                                            bool boolDefault, bool setDefaultIfNull) {
  return ReadTyped(type, std::move(key), boolDefault, setDefaultIfNull, UserDataText::TryParseBool,
                   [](UserSecureDataManager& s, const std::string& k, bool v) {
                     s.SetData(k, base::Text(UserDataText::FormatBool(v)));
                   });
}

engine::Task<OrderedSet<std::string>> UserSecureDataManager::GetTutorialProgressAsync() {
  auto set = co_await GetData_JsonAsync<OrderedSet<std::string>>(GetDataFirstType::LocalDataFirst,
                                                                 std::string(TutorialProgressKey));
  co_return set ? std::move(*set) : OrderedSet<std::string>{};
}

}  // namespace halvane
