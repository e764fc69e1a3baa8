#include "core/StaticSet.h"

#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "engine/DeviceClock.h"
#include "platform/Settings.h"

namespace halvane {

base::DateTime StaticSet::ClientDateTime;
base::DateTime StaticSet::ServerDateTime;
bool StaticSet::IsAppEventLog_TeamChat = false;

namespace {
std::string Setting(std::string_view name) { return platform::Settings::Instance().GetOr(name, ""); }
}  // namespace

StaticSet::StaticSet()
    : AppName(Setting("app.name")),
      OpenURLStore(Setting("app.store_url")),
      link_tos(Setting("link.tos")),
      link_tos_kr(Setting("link.tos_kr")),
      link_pp(Setting("link.pp")),
      link_pp_kr(Setting("link.pp_kr")),
      link_translationSuggestions(Setting("link.translation_suggestions")) {}

void StaticSet::SetDatas(const AppSwitch& appSwitch) {
  GameUtils::Log("StaticSet / SetDatas ()");
  const base::DateTime now = engine::Clock().UtcNow();
  ClientDateTime = now;
  ServerDateTime = now;
  // The team-chat mirror of analytics events: never in a release build; a log build posts
  // only when the setting "webhook.enabled" says so ("true" or "1").
  const std::string mirror = Setting("webhook.enabled");
  IsAppEventLog_TeamChat = AppSwitch::IsLog() && (mirror == "true" || mirror == "1");

  std::string store;
  switch (static_cast<AppSwitch::AppIDType>(appSwitch.AppID)) {
    case AppSwitch::AppIDType::Game_Halvane_Android:
      store = Setting("store.android");
      break;
    case AppSwitch::AppIDType::Game_Halvane_iOS:
      store = Setting("store.ios");
      break;
    default:
      return;  // an unknown store identity keeps the constructor's identity fields
  }
  PhotonServerVersion = 1;
  PhotonChatNoticeChannelVersion = 80;
  PhotonChatWorldChannelVersion = 80;
  AppID = appSwitch.AppID;
  AppName = Setting("app.name");
  OpenURLStore = std::move(store);
}

}  // namespace halvane
