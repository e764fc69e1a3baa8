// The download cache: one timestamp and one size per cache key in two shared files, the payload
// in a data file per key, and the keys the server confirmed in this run.
#include <charconv>

#include "base/TextEncoding.h"
#include "common/GameUtilsLog.h"
#include "net/SignalRManager.h"
#include "platform/DataRoot.h"
#include "platform/KeyValueStore.h"
#include "platform/SaveFile.h"

namespace halvane {

namespace {

constexpr int32_t AnswerNoData = 0;
constexpr int32_t AnswerUpdate = 1;
constexpr int32_t AnswerNoChange = 2;

template <class Int>
Int NumberOf(const std::string& file, const platform::FileResult<base::Text>& text) {
  if (!text) {
    if (text.error() != platform::FileError::NotFound)
      GameUtils::Error("#SignalRManager# cache " + file + ": " + text.message());
    return 0;
  }
  Int value = 0;
  const std::string& s = text.value().str();
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size() ? value : 0;
}

// The cache can be fetched again: a damaged file of it is set aside, not written into.
constexpr std::string_view CacheFileWhat = "SignalRManager / the download cache file";

template <class Int>
Int LoadNumber(const std::string& file, std::string_view key) {
  const auto open = platform::KeyValueStore::OpenOverUnreadable(file, CacheFileWhat);
  if (!open) return NumberOf<Int>(file, open.status());
  return NumberOf<Int>(file, open->LoadText(key));
}

// One of the two shared stamp files, read once for the keys of one request: its keys are looked
// up one after another with nothing run in between, so a read per key saw the same file (for a
// new account, about thirty failed opens of each).
class StampFile {
 public:
  explicit StampFile(std::string file)
      : file_(std::move(file)), open_(platform::KeyValueStore::OpenOverUnreadable(file_, CacheFileWhat)) {}
  template <class Int>
  Int Load(std::string_view key) const {
    if (!open_) return NumberOf<Int>(file_, open_.status());
    return NumberOf<Int>(file_, open_->LoadText(key));
  }

 private:
  std::string file_;
  platform::FileResult<platform::SaveFile> open_;
};

platform::FileStatus SaveTexts(const std::string& file,
                               const std::vector<std::pair<std::string, base::Text>>& values) {
  return platform::KeyValueStore::SaveTextsOverUnreadable(file, values, CacheFileWhat);
}

void Report(const std::string& file, const platform::FileStatus& status) {
  if (!status.ok()) GameUtils::Error("#SignalRManager# cache " + file + ": " + status.message());
}

}  // namespace

int32_t SignalRManager::StableHash(std::string_view text) {
  const std::u16string units = base::Utf8ToUtf16(text).value_or(std::u16string());
  uint32_t a = 5381, b = 5381;
  for (size_t i = 0; i < units.size() && units[i] != 0; ++i) {
    if (i % 2 == 0)
      a = (a * 33u) ^ units[i];
    else
      b = (b * 33u) ^ units[i];
  }
  return static_cast<int32_t>(a + b * 1566083941u);
}

std::string SignalRManager::CacheFileName(std::string_view plainName) const {
  if (!fileNameToHash && platform::ResolveDataFile(plainName).ok()) return std::string(plainName);
  return std::to_string(StableHash(plainName));
}

int64_t SignalRManager::GetES3Timestamp(std::string_view key) {
  return LoadNumber<int64_t>(CacheFileName(TimestampFileName), key);
}

void SignalRManager::SetES3Timestamp(std::string_view key, int64_t timestamp) {
  const std::string file = CacheFileName(TimestampFileName);
  Report(file, SaveTexts(file, {{std::string(key), base::Text(std::to_string(timestamp))}}));
}

int32_t SignalRManager::GetES3Size(std::string_view key) {
  return LoadNumber<int32_t>(CacheFileName(SizeFileName), key);
}

void SignalRManager::SetES3Size(std::string_view key, int32_t size) {
  const std::string file = CacheFileName(SizeFileName);
  Report(file, SaveTexts(file, {{std::string(key), base::Text(std::to_string(size))}}));
}

std::vector<uint8_t> SignalRManager::GetES3Data(std::string_view key) {
  const std::string file = CacheFileName(DataFileName(key));
  auto bytes = platform::KeyValueStore::LoadBytes(file, key);
  if (!bytes) {
    if (bytes.error() != platform::FileError::NotFound) Report(file, bytes.status());
    return {};
  }
  return std::move(bytes).value();
}

void SignalRManager::SetES3Data(std::string_view key, const std::vector<uint8_t>& bytes) {
  const std::string file = CacheFileName(DataFileName(key));
  Report(file, platform::KeyValueStore::SaveBytesOverUnreadable(file, key, bytes, CacheFileWhat));
}

namespace {
// The pair stored for key and, when the stored bytes match it and key was confirmed this run,
// the bytes.
SignalRManager::CacheLookup CompleteLookup(SignalRManager& manager, std::string_view key,
                                           SignalRManager::CacheLookup lookup) {
  if (lookup.timestamp == 0 || lookup.size == 0) return lookup;
  std::vector<uint8_t> data = manager.GetES3Data(key);
  if (data.size() != static_cast<size_t>(lookup.size)) {
    // The stored bytes are not the ones the pair describes: have the server send them anew.
    return SignalRManager::CacheLookup{};
  }
  if (manager.successKeySet_GetPackageData.contains(std::string(key))) lookup.cached = std::move(data);
  return lookup;
}
}  // namespace

SignalRManager::CacheLookup SignalRManager::LookupCache(std::string_view key) {
  CacheLookup lookup;
  lookup.timestamp = GetES3Timestamp(key);
  lookup.size = GetES3Size(key);
  return CompleteLookup(*this, key, std::move(lookup));
}

void SignalRManager::StoreCacheStamps(const CacheStamps& stamps) {
  const std::string timestamps = CacheFileName(TimestampFileName);
  Report(timestamps, SaveTexts(timestamps, stamps.timestamps));
  const std::string sizes = CacheFileName(SizeFileName);
  Report(sizes, SaveTexts(sizes, stamps.sizes));
}

std::optional<std::vector<uint8_t>> SignalRManager::StoreCacheAnswer(
    std::string_view key, int32_t resType, int64_t timestamp, std::optional<std::vector<uint8_t>> bytes,
    CacheStamps* stamps) {
  if (resType == AnswerUpdate) {
    // The answer's bytes are moved through to the caller: a balance answer is a quarter of a
    // megabyte, and each copy of it was fresh memory to fault in.
    std::vector<uint8_t> data = std::move(bytes).value_or(std::vector<uint8_t>());
    SetES3Data(key, data);
    if (stamps) {
      stamps->timestamps.emplace_back(std::string(key), base::Text(std::to_string(timestamp)));
      stamps->sizes.emplace_back(std::string(key), base::Text(std::to_string(data.size())));
    } else {
      SetES3Timestamp(key, timestamp);
      SetES3Size(key, static_cast<int32_t>(data.size()));
    }
    if (data.empty()) return std::nullopt;
    successKeySet_GetPackageData.insert(std::string(key));
    return data;
  }
  if (resType == AnswerNoChange) {
    std::vector<uint8_t> data = GetES3Data(key);
    if (data.empty() || data.size() != static_cast<size_t>(GetES3Size(key))) return std::nullopt;
    successKeySet_GetPackageData.insert(std::string(key));
    return data;
  }
  (void)AnswerNoData;  // and any other answer: nothing changes
  return std::nullopt;
}

}  // namespace halvane

#include "base/OrderedMap.h"
#include "data/balance/MSPManager.h"
#include "hub/Core.h"
#include "net/ProtocolBodies.h"

namespace halvane {

engine::Task<bool> SignalRManager::GetVCBalanceDataAsync(std::vector<std::string> requestSchema) {
  base::OrderedMap<std::string, std::vector<uint8_t>> result;
  auto request = RequestBase::GetRequest<REQ_General_GetVCBalanceData>();
  const StampFile timestamps(CacheFileName(TimestampFileName));
  const StampFile sizes(CacheFileName(SizeFileName));
  for (const std::string& name : requestSchema) {
    const std::string key = std::string(BalanceCachePrefix) + name;
    CacheLookup lookup;
    lookup.timestamp = timestamps.Load<int64_t>(key);
    lookup.size = sizes.Load<int32_t>(key);
    lookup = CompleteLookup(*this, key, std::move(lookup));
    if (lookup.cached)
      result.insert_or_assign(name, std::move(*lookup.cached));
    else
      request.requestSchema[name] = {lookup.timestamp, lookup.size};
  }
  // Everything served from this run's cache counts as served.
  bool isSuccess = request.requestSchema.empty();
  if (!isSuccess) {
    if (const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request)) {
      co_await CallProtocolAsync<RES_General_GetVCBalanceData>(
          *root,
          [&](ResponseCode code, std::optional<RES_General_GetVCBalanceData> body) {
            if (code != ResponseCode::Success || !body || !body->data) return;
            try {
              CacheStamps stamps;
              for (auto it = body->data->begin(); it != body->data->end(); ++it) {
                const std::string& name = it->first;
                RES_General_GetVCBalanceDataSchema& item = it.value();
                const std::string key = std::string(BalanceCachePrefix) + name;
                if (auto bytes =
                        StoreCacheAnswer(key, item.resType, item.timestamp, std::move(item.data), &stamps))
                  result.insert_or_assign(name, std::move(*bytes));
              }
              StoreCacheStamps(stamps);
              isSuccess = true;
            } catch (const std::exception& e) {
              GameUtils::LogException(e);
            }
          },
          LoadingType::Semi);
    }
  }
  Core* core = Core::Instance();
  if (core && core->mspManager)
    for (const auto& [name, bytes] : result) core->mspManager->SetData(name, bytes);
  co_return isSuccess;
}

}  // namespace halvane
