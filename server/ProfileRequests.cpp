/*
 * Answers the three profile requests: nickname, server info and server change.
 * RegisterProfileRequests binds a handler to each protocol id, and each handler takes its account
 * from the request context, checks the body, then reads or writes the account store. Nicknames
 * pass through a UTF-8 decoder and a character test before they are stored. Server changes are
 * checked against regions parsed from the content directory, which the change handler keeps in a
 * shared, mutex-guarded cache.
 */
#include "server/ProfileRequests.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>

#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManagerSchemas.h"
#include "server/ContentRows.h"

namespace halvane::server {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* NickNameKey = "NickName";
constexpr const char* IconKey = "UserIconPath";
constexpr size_t MinNickName = 2, MaxNickName = 15;
constexpr int32_t GetNickName = 1, SetNickName = 2;

// The next code point of UTF-8 text; none for a malformed sequence.
std::optional<char32_t> NextCodePoint(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  // A stray continuation byte such as 0x80 matches no pattern and gets length 0, which is refused
  // below.
  size_t length = lead < 0x80           ? 1
                  : (lead >> 5) == 0x6  ? 2
                  : (lead >> 4) == 0xe  ? 3
                  : (lead >> 3) == 0x1e ? 4
                                        : 0;
  if (length == 0 || at + length > text.size()) return std::nullopt;
  // The mask keeps the lead's payload bits: 0x1f, 0x0f or 0x07 for lengths 2, 3 and 4. Bytes EA B0
  // 80 give 0xA, then 0x2B0, then 0xAC00, the first Hangul syllable allowed.
  char32_t value = length == 1 ? lead : lead & (0x3f >> (length - 1));
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte(at + i) & 0x3f);
  }
  at += length;
  return value;
}

bool IsAllowedCharacter(char32_t c) {
  return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3131 && c <= 0x318E) || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A missing member, a text and a fraction such as 1.0 all give none, so callers treat a wrong type
// like an absent one.
std::optional<int64_t> IntegerMember(const nlohmann::json& body, const char* name) {
  const auto it = body.find(name);
  if (it == body.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int64_t>();
}

std::string NickNameOf(AccountStore& store, int32_t account) {
  return store.PlayerData(account, NickNameKey).value_or("User_" + std::to_string(account));
}

ProtocolAnswer NickName(RequestContext& c) {
  const int32_t self = c.accountId.value_or(c.header.userID);
  const std::optional<int64_t> type = IntegerMember(c.body, "reqType");
  const int64_t named = IntegerMember(c.body, "nickNameUserID").value_or(0);
  // An empty optional equals no number, so a request without reqType falls through to the refusal
  // below.
  if (type == GetNickName) {
    const int64_t account = named == 0 ? self : named;
    // The range is tested before the cast, so an id beyond 32 bits cannot wrap round to another
    // account's number.
    if (account <= 0 || account > INT32_MAX || !c.store.FindAccount(static_cast<int32_t>(account)))
      return ProtocolAnswer::Refuse("no such user");
    return ProtocolAnswer::Ok(Json{{"nickNameUserID", account},
                                   {"nickNameText", NickNameOf(c.store, static_cast<int32_t>(account))}});
  }
  if (type != SetNickName) return ProtocolAnswer::Refuse("unknown nickname request");
  // Here 0 does not stand for the sender as it does when reading: with self 7, a body that leaves
  // out nickNameUserID is refused.
  if (named != self) return ProtocolAnswer::Refuse("a nickname is set for one's own account only");
  const auto text = c.body.find("nickNameText");
  // The is_string test must precede get, which throws on any other JSON type.
  if (text == c.body.end() || !text->is_string() || !IsAllowedNickName(text->get<std::string>()))
    return ProtocolAnswer::Refuse("the nickname breaks the rule");
  const std::string nickName = text->get<std::string>();
  if (c.store.OtherAccountHoldsPlayerData(self, NickNameKey, nickName))
    return ProtocolAnswer::Refuse("the nickname is taken");
  c.store.SetPlayerData(self, NickNameKey, nickName);
  return ProtocolAnswer::Ok(Json{{"nickNameUserID", self}, {"nickNameText", nickName}});
}

ProtocolAnswer ServerInfo(RequestContext& c) {
  const int32_t self = c.accountId.value_or(c.header.userID);
  const std::optional<Account> account = c.store.FindAccount(self);
  if (!account) return ProtocolAnswer::Refuse("no such user");
  Json info = Json::object();
  info[std::to_string(account->serverId)] =
      Json{{"Item1", NickNameOf(c.store, self)}, {"Item2", c.store.PlayerData(self, IconKey).value_or("")}};
  return ProtocolAnswer::Ok(Json{{"ServerInfo", std::move(info)}});
}

// The regions are read once, on the first change.
class Regions {
 public:
  explicit Regions(std::filesystem::path dir) : dir_(std::move(dir)) {}
  std::vector<ServerRegion> Get() {
    // The lock covers the test, the read and the copy returned, so callers walk their own list
    // without holding it. If the read throws, regions_ stays empty and the next call tries again.
    std::lock_guard lock(mutex_);
    if (!regions_) regions_ = ReadServerRegions(dir_);
    return *regions_;
  }

 private:
  std::filesystem::path dir_;
  std::mutex mutex_;
  std::optional<std::vector<ServerRegion>> regions_;
};

ProtocolAnswer ChangeServer(RequestContext& c, Regions& regions) {
  const int32_t self = c.accountId.value_or(c.header.userID);
  const std::optional<int64_t> target = IntegerMember(c.body, "targetServerID");
  if (!target || *target < INT32_MIN || *target > INT32_MAX) return ProtocolAnswer::Refuse("no server named");
  const auto server = static_cast<int32_t>(*target);
  bool open = false;
  for (const ServerRegion& region : regions.Get()) open = open || region.IsOpen(server);
  if (!open) return ProtocolAnswer::Refuse("the server is not open");
  if (!c.store.FindAccount(self)) return ProtocolAnswer::Refuse("no such user");
  c.store.SetAccountServer(self, server);
  return ProtocolAnswer::Ok(Json{{"serverID", server}});
}

}  // namespace

bool IsAllowedNickName(std::string_view text) {
  size_t count = 0;
  // NextCodePoint advances at, so the loop has no step of its own. Code points are counted, not
  // bytes: two Hangul syllables take six bytes but count as 2.
  for (size_t at = 0; at < text.size();) {
    const std::optional<char32_t> c = NextCodePoint(text, at);
    if (!c || !IsAllowedCharacter(*c)) return false;
    if (++count > MaxNickName) return false;
  }
  return count >= MinNickName;
}

std::vector<ServerRegion> ReadServerRegions(const std::filesystem::path& contentDir) {
  std::vector<ServerRegion> regions;
  const SchemaDictionary<MSP_Game_Base> rows = ReadContentRows<MSP_Game_Base>(contentDir);
  const auto row = rows.find("Game_Base_ServerChange");
  if (row == rows.end() || !row->second || !row->second->Var_3) return regions;
  const auto& ranges = *row->second->Var_3;
  const auto* counts = row->second->Var_4 ? &*row->second->Var_4 : nullptr;
  for (size_t i = 0; i < ranges.size(); ++i) {
    ServerRegion region;
    // Each range is a JSON text such as "[101,110]". One that fails to parse or lacks two integers
    // is skipped alone, and the others still load.
    try {
      const Json pair = Json::parse(ranges[i].str());
      if (!pair.is_array() || pair.size() < 2 || !pair[0].is_number_integer() || !pair[1].is_number_integer())
        continue;
      region.first = pair[0].get<int32_t>();
      region.last = pair[1].get<int32_t>();
    } catch (const std::exception&) {
      continue;  // a malformed range opens nothing
    }
    // Counts pair with ranges by index. A missing count, one below 1, NaN or one too large becomes
    // 0, which keeps the region but opens no server; the bounds also keep the float cast defined.
    // With range 101 to 110 and count 3, servers 101 to 103 are open.
    const float count = counts && i < counts->size() ? (*counts)[i] : 0.0f;
    region.count = count >= 1 && count < 1e9f ? static_cast<int32_t>(count) : 0;
    regions.push_back(region);
  }
  return regions;
}

void RegisterProfileRequests(GameRequests& requests, std::filesystem::path contentDir) {
  auto regions = std::make_shared<Regions>(std::move(contentDir));
  requests.SetProtocolHandler(ProfileProtocol::NickName, NickName);
  requests.SetProtocolHandler(ProfileProtocol::GetServerInfo, ServerInfo);
  // The lambda's shared_ptr keeps the cache alive after this function returns.
  requests.SetProtocolHandler(ProfileProtocol::ChangeServer,
                              [regions](RequestContext& c) { return ChangeServer(c, *regions); });
}

}  // namespace halvane::server
