#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Protocols.h"
#include "server/GameRequests.h"

namespace halvane::server {

// The account's nickname and game server:
// - Account_NickName 300: reqType 2 (SetNickName) stores "NickName" for the sender's own account
//   (nickNameUserID must name it) when the text passes the client's rule (2 to 15 characters,
//   each a Hangul syllable or letter, an ASCII letter, a digit or '_') and no other account holds
//   it; reqType 1 (GetNickName) reads the named account's nickname (0: the sender's), "User_" and
//   the account number while none is stored. Anything else is Fail.
// - Account_GetServerInfo 303: the account's own server with its nickname and profile icon
//   ("UserIconPath", empty when none).
// - Account_ChangeServer 304: moves the account to targetServerID when it is an open server of
//   a "Game_Base_ServerChange" region (first .. first + count - 1, within the range) and answers
//   serverID; else Fail and the account stays.
void RegisterProfileRequests(GameRequests& requests, std::filesystem::path contentDir);

namespace ProfileProtocol {
inline constexpr int32_t NickName = ProtocolIdOf(Protocol::Account_NickName);
inline constexpr int32_t GetServerInfo = ProtocolIdOf(Protocol::Account_GetServerInfo);
inline constexpr int32_t ChangeServer = ProtocolIdOf(Protocol::Account_ChangeServer);
}  // namespace ProfileProtocol

// The nickname rule the client checks before it sends; the text is UTF-8.
bool IsAllowedNickName(std::string_view text);

// The open servers of each region of "Game_Base_ServerChange" ([first, last] and the open count).
struct ServerRegion {
  int32_t first = 0;
  int32_t last = 0;
  int32_t count = 0;
  bool IsOpen(int32_t server) const {
    return first <= server && server <= last && server <= static_cast<int64_t>(first) + count - 1;
  }
};
// None without the row; a Game_Base payload that does not read throws ContentPayloadError.
std::vector<ServerRegion> ReadServerRegions(const std::filesystem::path& contentDir);

}  // namespace halvane::server
