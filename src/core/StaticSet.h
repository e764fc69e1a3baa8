#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/DateTime.h"
#include "engine/Component.h"

namespace halvane {

class AppSwitch;

// App identity and static settings of the game, and the client/server clock pair behind game
// time; a component on the hub's object. Display name, store pages and legal links are settings
// (platform::Settings), not code.
class StaticSet : public engine::Component {
 public:
  // The version of this build: the values every reader sees once the app has started.
  static constexpr std::string_view AppVersion = "0.1.8";
  static constexpr int32_t AppVersionCode = 181;

  StaticSet();

  // Called once by the hub's start: stamps the clock pair with the UTC now and, for a known
  // store identity, fills the identity fields.
  void SetDatas(const AppSwitch& appSwitch);

  int32_t AppID = 1;
  int32_t PhotonServerVersion = 1;
  int32_t PhotonChatWorldChannelVersion = 1;
  int32_t PhotonChatNoticeChannelVersion = 1;
  std::string AppName;
  std::string OpenURLStore;
  std::string link_tos;
  std::string link_tos_kr;
  std::string link_pp;
  std::string link_pp_kr;
  std::string link_translationSuggestions;

  // The server's clock at the last response and the device's UTC time when it arrived; game time
  // is UTC now plus their difference. Equal until the first response.
  static base::DateTime ClientDateTime;
  static base::DateTime ServerDateTime;

  // Whether the chat-webhook event sender sends at all: off in release builds; set by SetDatas
  // from the setting "webhook.enabled" in log builds.
  static bool IsAppEventLog_TeamChat;
};

}  // namespace halvane
