#include "server/BalanceRequests.h"

#include <cctype>
#include <fstream>
#include <iterator>

#include "base/Base64.h"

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

// FNV-1a over the bytes, kept positive and non-zero (0 means "nothing cached" to the client).
int64_t PayloadTimestamp(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  const int64_t value = static_cast<int64_t>(hash & 0x7fffffffffffffffull);
  return value == 0 ? 1 : value;
}

}  // namespace

void RegisterBalanceRequests(GameRequests& requests, std::filesystem::path contentDir) {
  requests.SetProtocolHandler(BalanceProtocol::GetVCBalanceData, [contentDir](RequestContext& c) {
    const auto asked = c.body.find("requestSchema");
    if (asked == c.body.end() || !asked->is_object()) return ProtocolAnswer::Refuse("no requestSchema");
    Json data = Json::object();
    for (const auto& [name, pair] : asked->items()) {
      int64_t timestamp = 0;
      int64_t size = 0;
      if (pair.is_object()) {
        const auto t = pair.find("Item1");
        const auto s = pair.find("Item2");
        if (t != pair.end() && t->is_number_integer()) timestamp = t->get<int64_t>();
        if (s != pair.end() && s->is_number_integer()) size = s->get<int64_t>();
      }
      std::vector<uint8_t> bytes;
      bool found = false;
      if (IsSchemaName(name) && !contentDir.empty()) {
        std::ifstream in(contentDir / "balance" / (name + ".bytes"), std::ios::binary);
        if (in) {
          bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
          found = !bytes.empty();
        }
      }
      if (!found) {
        data[name] = Json{{"resType", NoData}, {"timestamp", 0}, {"data", nullptr}};
        continue;
      }
      const int64_t stamp = PayloadTimestamp(bytes);
      if (stamp == timestamp && size == static_cast<int64_t>(bytes.size())) {
        data[name] = Json{{"resType", NoChange}, {"timestamp", stamp}, {"data", nullptr}};
      } else {
        data[name] = Json{{"resType", Update}, {"timestamp", stamp}, {"data", base::Base64Encode(bytes)}};
      }
    }
    return ProtocolAnswer::Ok(Json{{"data", std::move(data)}});
  });
}

}  // namespace halvane::server
