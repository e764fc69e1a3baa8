#include "server/BalanceRequests.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/Base64.h"
#include "server/ContentRows.h"

namespace halvane::server {

namespace {

using Json = nlohmann::ordered_json;

constexpr int32_t NoData = 0, Update = 1, NoChange = 2;
constexpr size_t MaxSchemaNameLength = 64;

// A schema name is a plain identifier, so a request can never name a file outside the folder.
bool IsSchemaName(const std::string& name) {
  if (name.empty() || name.size() > MaxSchemaNameLength) return false;
  for (const char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// The bytes' digest (FNV-1a, PayloadDigest) kept positive and non-zero (0 means "nothing cached"
// to the client).
int64_t PayloadTimestamp(uint64_t digest) {
  const int64_t value = static_cast<int64_t>(digest & 0x7fffffffffffffffull);
  return value == 0 ? 1 : value;
}

// The answer to a cached (timestamp, size) pair for the file <folder>/<name>.bytes: Update with
// the bytes, NoChange when the pair matches, NoData when there is no such file (or no safe name).
// `packageKind` is the kind of package record the file holds, empty for a schema's payload. A file
// that is there but does not read as one is handed to no client: it throws ContentPayloadError,
// which refuses the request naming it.
struct CacheAnswer {
  int32_t resType = NoData;
  int64_t timestamp = 0;
  std::shared_ptr<const std::string> data;  // the bytes in Base64, for Update only

  static CacheAnswer For(const std::filesystem::path& folder, const std::string& name, int64_t timestamp,
                         int64_t size, std::string_view packageKind) {
    if (!IsSchemaName(name) || folder.empty()) return {};
    const std::filesystem::path file = folder / (name + ".bytes");
    int error = 0;
    const std::vector<uint8_t> bytes = ReadFileBytes(file, &error);
    if (error == ENOENT || error == ENOTDIR) return {};
    if (error != 0)
      throw ContentPayloadError(file, std::string("it cannot be read: ") + std::strerror(error));
    // Empty is damage for a payload the server has a record type for; a file of no known name is
    // handed out as it is, and an empty one as none.
    CheckedPayload checked = packageKind.empty() ? CheckSchemaPayload(file, name, bytes)
                                                 : CheckPackagePayload(file, packageKind, bytes);
    if (bytes.empty()) return {};
    const int64_t stamp = PayloadTimestamp(checked.digest);
    if (stamp == timestamp && size == static_cast<int64_t>(bytes.size())) return {NoChange, stamp, {}};
    if (!checked.base64) checked.base64 = std::make_shared<const std::string>(base::Base64Encode(bytes));
    return {Update, stamp, std::move(checked.base64)};
  }

  Json ToJson() && {
    if (resType != Update) return Json{{"resType", resType}, {"timestamp", timestamp}, {"data", nullptr}};
    return Json{{"resType", resType}, {"timestamp", timestamp}, {"data", *data}};
  }

  // The text ToJson().dump() gives, written straight: the answer's dump otherwise walks every
  // character of the Base64 (a quarter of a megabyte for the boot's balance) looking for ones to
  // escape, and Base64 has none.
  void AppendText(std::string& out) const {
    out += "{\"resType\":";
    out += std::to_string(resType);
    out += ",\"timestamp\":";
    out += std::to_string(timestamp);
    out += ",\"data\":";
    if (resType == Update) {
      out += '"';
      out += *data;
      out += '"';
    } else {
      out += "null";
    }
    out += '}';
  }
};

// {"data":<answer>} as ProtocolAnswer::Ok(Json{{"data", answer.ToJson()}}) writes it.
ProtocolAnswer AnswerOf(const CacheAnswer& answer) {
  std::string text = "{\"data\":";
  text.reserve(text.size() + (answer.data ? answer.data->size() : 0) + 64);
  answer.AppendText(text);
  text += '}';
  return {ResponseCode::Success, std::move(text), {}};
}

// One REQ_GetPackageData {key, timestamp, size}; false when it is not one.
template <class J>
bool ReadPackageAsk(const J& ask, std::string& key, int64_t& timestamp, int64_t& size) {
  if (!ask.is_object()) return false;
  const auto k = ask.find("key");
  if (k == ask.end() || !k->is_string()) return false;
  key = k->template get<std::string>();
  const auto t = ask.find("timestamp");
  const auto s = ask.find("size");
  timestamp = t != ask.end() && t->is_number_integer() ? t->template get<int64_t>() : 0;
  size = s != ask.end() && s->is_number_integer() ? s->template get<int64_t>() : 0;
  return true;
}

}  // namespace

void RegisterBalanceRequests(GameRequests& requests, std::filesystem::path contentDir) {
  requests.SetProtocolHandler(BalanceProtocol::GetVCBalanceData, [contentDir](RequestContext& c) {
    const auto asked = c.body.find("requestSchema");
    if (asked == c.body.end() || !asked->is_object()) return ProtocolAnswer::Refuse("no requestSchema");
    // {"data":{<name>:<answer>,...}} in the request's order of names, as the dump of that object
    // would write it (the names are the request's own keys, so each comes once).
    const std::filesystem::path folder =
        contentDir.empty() ? std::filesystem::path() : contentDir / "balance";
    std::string text = "{\"data\":{";
    bool first = true;
    for (const auto& [name, pair] : asked->items()) {
      int64_t timestamp = 0;
      int64_t size = 0;
      if (pair.is_object()) {
        const auto t = pair.find("Item1");
        const auto s = pair.find("Item2");
        if (t != pair.end() && t->is_number_integer()) timestamp = t->get<int64_t>();
        if (s != pair.end() && s->is_number_integer()) size = s->get<int64_t>();
      }
      const CacheAnswer answer = CacheAnswer::For(folder, name, timestamp, size, {});
      if (!first) text += ',';
      first = false;
      text += Json(name).dump();
      text += ':';
      answer.AppendText(text);
    }
    text += "}}";
    return ProtocolAnswer{ResponseCode::Success, std::move(text), {}};
  });
  // Packages (20000-20003) from <content>/packages/<Kind>/<key>.bytes. Floors, the stage
  // packages and the others answer NoData while the content holds no such file.
  const auto single = [&requests, contentDir](int32_t protocol, const char* kind) {
    const std::filesystem::path folder =
        contentDir.empty() ? std::filesystem::path() : contentDir / "packages" / kind;
    requests.SetProtocolHandler(protocol, [folder, kind](RequestContext& c) {
      const auto ask = c.body.find("data");
      std::string key;
      int64_t timestamp = 0, size = 0;
      if (ask == c.body.end() || !ReadPackageAsk(*ask, key, timestamp, size))
        return ProtocolAnswer::Refuse("no package key");
      return AnswerOf(CacheAnswer::For(folder, key, timestamp, size, kind));
    });
  };
  // Each package is checked as it is first handed out: there are many, each needed by a few
  // requests, so the server's start does not read them all.
  single(BalanceProtocol::GetStageBalanceData, "StageBalanceData");
  single(BalanceProtocol::GetFloorMapData, "FloorMapData");
  single(BalanceProtocol::GetChapterMonsterData, "ChapterMonsterData");
  const std::filesystem::path heroes =
      contentDir.empty() ? std::filesystem::path() : contentDir / "packages" / "IngameHeroData";
  requests.SetProtocolHandler(BalanceProtocol::GetIngameHeroData, [heroes](RequestContext& c) {
    const auto asks = c.body.find("data");
    if (asks == c.body.end() || !asks->is_array()) return ProtocolAnswer::Refuse("no package list");
    Json data = Json::object();
    for (const auto& ask : *asks) {
      std::string key;
      int64_t timestamp = 0, size = 0;
      if (!ReadPackageAsk(ask, key, timestamp, size)) return ProtocolAnswer::Refuse("no package key");
      data[key] = CacheAnswer::For(heroes, key, timestamp, size, "IngameHeroData").ToJson();
    }
    return ProtocolAnswer::Ok(Json{{"data", std::move(data)}});
  });
}

}  // namespace halvane::server
