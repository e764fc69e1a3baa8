#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "platform/net/HttpClient.h"
#include "services/AppEventParameters.h"

namespace halvane {

// Mirrors analytics events into the developers' team-chat channel through its incoming
// webhook, so a test build's events can be watched live. It posts only while
// StaticSet::IsAppEventLog_TeamChat is on (never in a release build). The two webhook
// addresses carry the channel's token, so they are settings ("webhook.event_url",
// "webhook.test_url", https only) and are never written to a log: a log line names the mirror
// and the answer's HTTP status only.
class AppEventManager_TeamChat : public engine::Component {
 public:
  static constexpr const char* EventUrlSetting = "webhook.event_url";
  static constexpr const char* TestUrlSetting = "webhook.test_url";

  // Every event of the analytics front, before its log switch is read; none: no parameters.
  void SendAppEventToTeamChat(std::string_view eventName, const std::optional<AppEventParameters>& dicParam);
  // A free text to the test webhook, whatever the switch.
  void TestAppEvent(std::string_view title, std::string_view content);

  // The webhook body: {"body", "connectColor", "connectInfo": [{"description", "title"}]}.
  static std::string Body(std::string_view body, std::string_view description);
  // One "key : value" line per parameter, each ended by a line break; an absent value reads
  // "null"; empty for none.
  static std::string Description(const std::optional<AppEventParameters>& parameters);

  // How a request leaves; the game's HTTP client unless a test puts its own.
  using Poster = std::function<void(platform::HttpRequest, std::function<void(platform::HttpResponse)>)>;
  Poster poster;

 private:
  void Post(std::string_view setting, std::string_view mirrorName, std::string body);
  std::shared_ptr<platform::HttpClient> client_;
};

}  // namespace halvane
