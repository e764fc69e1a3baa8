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
    std::string_view key, int32_t resType, int64_t timestamp,
    const std::optional<std::vector<uint8_t>>& bytes, CacheStamps* stamps) {
  if (resType == AnswerUpdate) {
    const std::vector<uint8_t> data = bytes.value_or(std::vector<uint8_t>());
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

#include <limits>
#include <string_view>

#include "base/Base64.h"
#include "data/balance/MSPManager.h"
#include "hub/Core.h"
#include "net/ProtocolBodies.h"

namespace halvane {

namespace {

// A scan over the text of the one form ReadDumpedBalanceAnswer reads; every Take fails (false)
// at the first character out of that form.
class DumpedText {
 public:
  explicit DumpedText(std::string_view text) : text_(text) {}
  bool AtEnd() const { return at_ == text_.size(); }
  bool Take(std::string_view literal) {
    if (text_.substr(at_, literal.size()) != literal) return false;
    at_ += literal.size();
    return true;
  }
  bool TakeIf(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // A quoted text of the given characters only (so nothing escaped), its quotes taken.
  template <class Allowed>
  bool Quoted(Allowed allowed, std::string_view& out) {
    if (!TakeIf('"')) return false;
    const size_t start = at_;
    while (at_ < text_.size() && allowed(text_[at_])) ++at_;
    out = text_.substr(start, at_ - start);
    return TakeIf('"');
  }
  // A quoted text up to the next quote, its quotes taken; what it holds is the caller's to check.
  bool QuotedAny(std::string_view& out) {
    if (!TakeIf('"')) return false;
    const size_t end = text_.find('"', at_);
    if (end == std::string_view::npos) return false;
    out = text_.substr(at_, end - at_);
    at_ = end + 1;
    return true;
  }
  // An integer as a dump writes one (no plus, no leading zero, no "-0"), within [min, max].
  bool Integer(int64_t min, int64_t max, int64_t& out) {
    const size_t start = at_;
    const bool negative = TakeIf('-');
    const size_t digits = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    if (at_ == digits || (text_[digits] == '0' && (at_ - digits > 1 || negative))) return false;
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, out);
    return error == std::errc() && end == text_.data() + at_ && out >= min && out <= max;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::optional<RES_General_GetVCBalanceData> ReadDumpedBalanceAnswer(std::string_view text) {
  DumpedText scan(text);
  base::OrderedMap<std::string, RES_General_GetVCBalanceDataSchema> schemas;
  if (!scan.Take(R"({"data":{)")) return std::nullopt;
  if (!scan.TakeIf('}')) {
    do {
      std::string_view name;
      if (!scan.Quoted(IsNameCharacter, name) || name.empty() || !scan.TakeIf(':')) return std::nullopt;
      RES_General_GetVCBalanceDataSchema schema;
      int64_t resType = 0;
      if (!scan.Take(R"({"resType":)") ||
          !scan.Integer(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), resType) ||
          !scan.Take(R"(,"timestamp":)") ||
          !scan.Integer(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                        schema.timestamp) ||
          !scan.Take(R"(,"data":)"))
        return std::nullopt;
      schema.resType = static_cast<int32_t>(resType);
      if (!scan.Take("null")) {
        // Base64 of the alphabet and its padding only. The decoder refuses every other character
        // but skips blanks, so a text with blanks is told by its length: whole groups of four with
        // p closing '=' decode to three bytes a group less p only when no character was skipped
        // (skipped blanks come four at a time and take at least three bytes off). An escape's
        // backslash is refused, so a quote escaped inside ends nothing early.
        std::string_view base64;
        if (!scan.QuotedAny(base64)) return std::nullopt;
        auto bytes = base::Base64Decode(base64);
        if (!bytes) return std::nullopt;  // the general reader says what is wrong with it
        const size_t padding = base64.ends_with("==") ? 2 : base64.ends_with('=') ? 1 : 0;
        if (base64.size() % 4 != 0 || bytes->size() != base64.size() / 4 * 3 - padding) return std::nullopt;
        schema.data = std::move(*bytes);
      }
      if (!scan.TakeIf('}')) return std::nullopt;
      // A name twice is read by the general reader's rules for it.
      if (!schemas.try_emplace(std::string(name), std::move(schema)).second) return std::nullopt;
    } while (scan.TakeIf(','));
    if (!scan.TakeIf('}')) return std::nullopt;
  }
  if (!scan.TakeIf('}') || !scan.AtEnd()) return std::nullopt;
  RES_General_GetVCBalanceData answer;
  answer.data = std::move(schemas);
  return answer;
}

std::optional<RES_General_GetVCBalanceData> AnswerBodyReader<RES_General_GetVCBalanceData>::Read(
    std::string_view text) {
  if (auto answer = ReadDumpedBalanceAnswer(text)) return answer;
  return SaveJson::Deserialize<RES_General_GetVCBalanceData>(text);
}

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
              for (const auto& [name, item] : *body->data) {
                const std::string key = std::string(BalanceCachePrefix) + name;
                if (auto bytes = StoreCacheAnswer(key, item.resType, item.timestamp, item.data, &stamps))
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
