/*
 * Answers the five boot protocols from the server settings and the account store, building each
 * reply as JSON. The handlers that touch accounts first classify the social sign-in, refuse an
 * unproven one before the store is searched, and then pass the request through FindPlayer and,
 * where creation is allowed, CreatePlayer. Both give an optional account, and an empty one becomes
 * a reply with isSuccess false instead of a refusal. LoginJson also marks the request as logged
 * in, so building that reply is a state change and not just formatting.
 */
#include "server/BootRequests.h"

#include "server/AccountRequests.h"

namespace halvane::server {

namespace {

using Json = nlohmann::ordered_json;

// A login's social sign-in counts only with its proof: a bare id would hand its account to
// anyone who knows it.
struct LoginRequest {
  // Held by reference, so a LoginRequest must not outlive the handler call that made it.
  RequestContext& c;
  SocialSignIn social;
};

// The linked social account wins over the install's own. A verified sign-in with no linked account
// falls through to the install id.
std::optional<Account> FindPlayer(const LoginRequest& r) {
  RequestContext& c = r.c;
  if (r.social == SocialSignIn::Verified)
    if (auto account = c.store.FindAccountBySocial(c.header.socialType, c.header.socialID)) {
      // The install may carry on as this account after a reconnect.
      if (!c.header.instantID.empty() && account->instantId != c.header.instantID)
        c.store.AddSignedInInstall(account->userId, c.header.instantID);
      return account;
    }
  // An empty install id names no one, so it is not looked up.
  if (c.header.instantID.empty()) return std::nullopt;
  return c.store.FindAccountByInstall(c.header.instantID);
}

// The install's new account, linked to the social sign-in it came with.
std::optional<Account> CreatePlayer(const LoginRequest& r) {
  // Creates without looking for an existing account, so callers run FindPlayer first and come here
  // only when it gave nothing.
  RequestContext& c = r.c;
  if (c.header.instantID.empty()) return std::nullopt;
  Account account =
      c.store.CreateAccount(c.header.instantID, c.header.realDeviceID, c.header.serverID, c.nowTicks);
  if (r.social == SocialSignIn::Verified)
    c.store.LinkSocial(account.userId, c.header.socialType, c.header.socialID);
  return account;
}

constexpr const char* UnprovenSignIn = "the social sign-in's proof does not verify";

Json ServerCheckJson(const ServerSettings& settings) {
  return Json{{"state", settings.state}, {"comments", settings.comments}};
}

// The required version is tested first, so a forced update wins over an optional one. With
// required 10 and latest 12, app 9 gets 2, app 11 gets 1 and app 12 gets 0. The version reported
// is the larger of the two settings, so an app at that version passes both tests.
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

// The failed reply keeps the same keys with zero values, so its shape does not depend on the
// outcome.
Json LoginJson(RequestContext& c, const std::optional<Account>& account) {
  if (!account)
    return Json{{"isSuccess", false},
                {"UniqueID", 0},
                {"ServerID", 0},
                {"CreateDateTime", 0},
                {"SocialID", Json::object()}};
  // Set only when an account was found; a failed login leaves the request's login state as it was.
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

void RegisterBootRequests(GameRequests& requests, std::optional<std::string> proofSecret) {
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
      BootProtocol::Login,
      [proofSecret](RequestContext& c) {
        const LoginRequest r{c, CheckSocialSignIn(c.header, c.body, proofSecret)};
        if (r.social == SocialSignIn::Unproven) return ProtocolAnswer::Refuse(UnprovenSignIn);
        // Login never creates: an unknown player gets an Ok answer whose body says isSuccess
        // false.
        return ProtocolAnswer::Ok(LoginJson(c, FindPlayer(r)));
      },
      NoLogin);
  requests.SetProtocolHandler(
      BootProtocol::CreateAccount,
      [proofSecret](RequestContext& c) {
        const LoginRequest r{c, CheckSocialSignIn(c.header, c.body, proofSecret)};
        if (r.social == SocialSignIn::Unproven) return ProtocolAnswer::Refuse(UnprovenSignIn);
        // Looking first makes a repeated request return the account already there instead of
        // making a second one.
        std::optional<Account> account = FindPlayer(r);
        if (!account) account = CreatePlayer(r);
        Json body{{"isSuccess", account.has_value()},
                  {"UniqueID", account ? account->userId : 0},
                  {"ServerID", account ? account->serverId : 0}};
        return ProtocolAnswer::Ok(body);
      },
      NoLogin);
  requests.SetProtocolHandler(
      BootProtocol::AllInOne,
      [settings, proofSecret](RequestContext& c) {
        const LoginRequest r{c, CheckSocialSignIn(c.header, c.body, proofSecret)};
        if (r.social == SocialSignIn::Unproven) return ProtocolAnswer::Refuse(UnprovenSignIn);
        // Read once, so the server state and the version check in one reply come from the same
        // settings. Neither result holds back the login below.
        const ServerSettings s = settings(c);
        std::optional<Account> account = FindPlayer(r);
        if (!account) account = CreatePlayer(r);
        Json body{{"serverCheck", ServerCheckJson(s)},
                  {"gameVersionCheck", VersionCheckJson(s, c.header.appVersion)},
                  {"login", LoginJson(c, account)}};
        return ProtocolAnswer::Ok(body);
      },
      NoLogin);
}

}  // namespace halvane::server
