/*
 * Turns an event or a free text into a webhook body and posts it. Both entry points build their
 * JSON with Body and meet in Post, which looks up the address, refuses anything but https and
 * hands the request to poster. Callers get no result: a refusal or a failed exchange shows in the
 * log only.
 */
#include "services/AppEventManager_TeamChat.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "common/GameUtilsLog.h"
#include "core/StaticSet.h"
#include "platform/Settings.h"
#include "platform/net/Url.h"

namespace halvane {

namespace {
constexpr const char* EventTitlePrefix = "앱이벤트 이름 : ";
constexpr const char* InfoTitle = "앱이벤트 내용";
constexpr const char* ConnectColor = "#FAC11B";
}  // namespace

std::string AppEventManager_TeamChat::Description(const std::optional<AppEventParameters>& parameters) {
  std::string text;
  // No map and an empty map give the same empty text, so the body then carries an empty
  // description.
  if (!parameters) return text;
  for (const auto& [key, value] : *parameters)
    text += key + " : " + (value ? *value : std::string("null")) + "\n";
  return text;
}

std::string AppEventManager_TeamChat::Body(std::string_view body, std::string_view description) {
  nlohmann::ordered_json info = nlohmann::ordered_json::object();
  info["description"] = std::string(description);
  info["title"] = InfoTitle;
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["body"] = std::string(body);
  json["connectColor"] = ConnectColor;
  json["connectInfo"] = nlohmann::ordered_json::array({std::move(info)});
  // Compact, with the Korean texts kept as UTF-8 instead of escapes. With replace, a broken byte
  // in an event name becomes U+FFFD; the default handler would throw into the code that sent the
  // event.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AppEventManager_TeamChat::SendAppEventToTeamChat(std::string_view eventName,
                                                      const std::optional<AppEventParameters>& dicParam) {
  // Tested first, so with the switch off no text is built.
  if (!StaticSet::IsAppEventLog_TeamChat) return;
  Post(EventUrlSetting, "event mirror",
       Body(std::string(EventTitlePrefix) + std::string(eventName), Description(dicParam)));
}

void AppEventManager_TeamChat::TestAppEvent(std::string_view title, std::string_view content) {
  Post(TestUrlSetting, "test mirror", Body(title, content));
}

void AppEventManager_TeamChat::Post(std::string_view setting, std::string_view mirrorName, std::string body) {
  const std::string name = "AppEventManager_TeamChat / " + std::string(mirrorName);
  const std::optional<std::string> address = platform::Settings::Instance().Get(setting);
  const std::optional<platform::Url> url = address ? platform::Url::Parse(*address) : std::nullopt;
  // The token travels in the address: only https may carry it.
  if (!url || url->scheme != "https") {
    GameUtils::Log(name + ": no https webhook address is set (" + std::string(setting) + "), nothing posted");
    return;
  }
  platform::HttpRequest request;
  request.method = "POST";
  request.url = *address;
  request.headers = {{"Accept", "application/vnd.tosslab.jandi-v2+json"},
                     {"Content-Type", "application/json"}};
  request.body = std::move(body);
  // Filled on the first accepted post and then kept; a poster set beforehand means no HTTP client
  // is created here. The closure shares the client and does not refer to this component.
  if (!poster) {
    if (!client_) client_ = std::make_shared<platform::HttpClient>();
    std::shared_ptr<platform::HttpClient> client = client_;
    poster = [client](platform::HttpRequest r, std::function<void(platform::HttpResponse)> done) {
      client->Send(std::move(r), std::move(done));
    };
  }
  // The outcome changes nothing: the event is lost for the channel only. The error text of a
  // failed exchange can hold the host, so only the status is logged.
  poster(std::move(request), [name](platform::HttpResponse response) {
    // Only a copy of the name is captured, so an answer that comes after the component is gone
    // touches none of its members.
    if (response.status == 0)
      GameUtils::Log(name + ": no answer");
    else
      GameUtils::Log(name + ": HTTP " + std::to_string(response.status));
  });
}

}  // namespace halvane
