#include "server/BootRequests.h"

namespace halvane::server {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* GuestSession = "Guest";

bool HasSocialSignIn(const RequestHeader& h) {
  return !h.socialType.empty() && h.socialType != GuestSession && !h.socialID.empty();
}

std::optional<Account> FindPlayer(RequestContext& c) {
  if (HasSocialSignIn(c.header))
    if (auto account = c.store.FindAccountBySocial(c.header.socialType, c.header.socialID)) return account;
  if (c.header.instantID.empty()) return std::nullopt;
  return c.store.FindAccountByInstall(c.header.instantID);
}

// The install's new account, linked to the social sign-in it came with.
std::optional<Account> CreatePlayer(RequestContext& c) {
  if (c.header.instantID.empty()) return std::nullopt;
  Account account =
      c.store.CreateAccount(c.header.instantID, c.header.realDeviceID, c.header.serverID, c.nowTicks);
  if (HasSocialSignIn(c.header)) c.store.LinkSocial(account.userId, c.header.socialType, c.header.socialID);
  return account;
}

Json ServerCheckJson(const ServerSettings& settings) {
  return Json{{"state", settings.state}, {"comments", settings.comments}};
}

Json VersionCheckJson(const ServerSettings& settings, int32_t appVersion) {
  int32_t updateType = 0;
  if (appVersion < settings.requiredAppVersion)
    updateType = 2;
  else if (appVersion < settings.latestAppVersion)
    updateType = 1;
  return Json{{"isUpdate", updateType != 0},
              {"appVersion", std::max(settings.latestAppVersion, settings.requiredAppVersion)},
              {"updateType", updateType}};
}

Json LoginJson(RequestContext& c, const std::optional<Account>& account) {
  if (!account)
    return Json{{"isSuccess", false},
                {"UniqueID", 0},
                {"ServerID", 0},
                {"CreateDateTime", 0},
                {"SocialID", Json::object()}};
  c.loggedIn = account->userId;
  Json social = Json::object();
  for (const auto& [type, id] : c.store.SocialLinks(account->userId)) social[type] = id;
  return Json{{"isSuccess", true},
              {"UniqueID", account->userId},
              {"ServerID", account->serverId},
              {"CreateDateTime", account->createdTicks},
              {"SocialID", std::move(social)}};
}

}  // namespace

void RegisterBootRequests(GameRequests& requests) {
  // The settings are read in the handler's own transaction.
  auto settings = [](RequestContext& c) { return LoadServerSettings(c.store); };
  constexpr bool NoLogin = false;
  requests.SetProtocolHandler(
      BootProtocol::ServerCheck,
      [settings](RequestContext& c) { return ProtocolAnswer::Ok(ServerCheckJson(settings(c))); }, NoLogin);
  requests.SetProtocolHandler(
      BootProtocol::GameVersionCheck,
      [settings](RequestContext& c) {
        return ProtocolAnswer::Ok(VersionCheckJson(settings(c), c.header.appVersion));
      },
      NoLogin);
  requests.SetProtocolHandler(
      BootProtocol::Login, [](RequestContext& c) { return ProtocolAnswer::Ok(LoginJson(c, FindPlayer(c))); },
      NoLogin);
  requests.SetProtocolHandler(
      BootProtocol::CreateAccount,
      [](RequestContext& c) {
        std::optional<Account> account = FindPlayer(c);
        if (!account) account = CreatePlayer(c);
        Json body{{"isSuccess", account.has_value()},
                  {"UniqueID", account ? account->userId : 0},
                  {"ServerID", account ? account->serverId : 0}};
        return ProtocolAnswer::Ok(body);
      },
      NoLogin);
  requests.SetProtocolHandler(
      BootProtocol::AllInOne,
      [settings](RequestContext& c) {
        const ServerSettings s = settings(c);
        std::optional<Account> account = FindPlayer(c);
        if (!account) account = CreatePlayer(c);
        Json body{{"serverCheck", ServerCheckJson(s)},
                  {"gameVersionCheck", VersionCheckJson(s, c.header.appVersion)},
                  {"login", LoginJson(c, account)}};
        return ProtocolAnswer::Ok(body);
      },
      NoLogin);
}

}  // namespace halvane::server
