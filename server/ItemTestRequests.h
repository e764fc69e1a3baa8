#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "server/GameRequests.h"
#include "server/HubServer.h"

namespace halvane::server {

// The test server's item endpoint that the debug build's cheats call:
//   GET /Projects/Halvane/ItemTest?type=T&serverid=S&userid=U[&...the type's keys]
// with the test pass phrase in the header "X-Test-Pass". It is served only while the setting
// "test_server.pass_phrase" is set (else every call is 403), and only for an account of that
// server. Types: 11 a hero (herokey, herograde, herolevel), 13 a consumable (itemkey, itemcount),
// 14 an equipment item (itemkey, itemschema), 19 every tutorial started, 20 chapters and stages
// cleared with three stars (chapter, stage), 22 a tutorial to play again (tutorialkey), 100 the
// running battle-pass season cleared, 101 battle-pass experience added (exp). The answer is 200
// with a short text on success, 400 for a request that does not read, 404 for an unknown account.
namespace ItemTest {
inline constexpr const char* Path = "/Projects/Halvane/ItemTest";
inline constexpr const char* PassHeader = "X-Test-Pass";
inline constexpr const char* PassSetting = "test_server.pass_phrase";
}  // namespace ItemTest

// The endpoint's handler over the requests' store (what the registration adds to the hub).
PlainHttpHandler MakeItemTestEndpoint(GameRequests& requests, std::filesystem::path contentDir,
                                      std::function<int64_t()> utcTicks);
void RegisterItemTestEndpoint(HubServer& hub, GameRequests& requests, std::filesystem::path contentDir,
                              std::function<int64_t()> utcTicks);

}  // namespace halvane::server
