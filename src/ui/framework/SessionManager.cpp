#include "ui/framework/SessionManager.h"

#include <nlohmann/json.hpp>

#include "common/GameUtilsLog.h"
#include "hub/Core.h"
#include "platform/KeyValueStore.h"
#include "platform/SaveFile.h"

namespace halvane {

namespace {
// The session can be had again from the server: a damaged file is set aside, not written into.
constexpr std::string_view SessionFileWhat = "SessionManager / the session file";
}  // namespace

SessionManager* SessionManager::FromCore() {
  Core* core = Core::Instance();
  return core ? core->sessionManager.Get() : nullptr;
}

void SessionManager::Awake() {
  SessionLink::SetInstance(this);
  BootSessionLink::SetInstance(this);
}

void SessionManager::OnDestroy() {
  if (&SessionLink::Instance() == this) SessionLink::SetInstance(nullptr);
  BootSessionLink::ClearInstance(this);
}

// A missing key and an unreadable file read alike: the defaults stand in for both, and the
// unreadable file is set aside, named, so that what is saved next lands.
std::optional<std::string> SessionManager::Load(std::string_view key) {
  const auto file = platform::KeyValueStore::OpenOverUnreadable(savePath, SessionFileWhat);
  if (!file) return std::nullopt;
  const auto loaded = file->LoadText(key);
  if (!loaded.ok() || loaded.value().IsNull()) return std::nullopt;
  return loaded.value().str();
}

void SessionManager::Store(std::string_view key, const std::string& value) {
  // A failed write keeps the earlier value; the session calls carry on without it.
  (void)platform::KeyValueStore::SaveTextsOverUnreadable(savePath, {{std::string(key), base::Text(value)}},
                                                         SessionFileWhat);
}

std::string SessionManager::GetSessionType() { return Load(SessionTypeKey).value_or(std::string(GuestType)); }
void SessionManager::SetSessionType(const std::string& sType) { Store(SessionTypeKey, sType); }
std::string SessionManager::GetSessionID() { return Load(SessionIDKey).value_or(""); }
void SessionManager::SetSessionID(const std::string& sID) { Store(SessionIDKey, sID); }
std::string SessionManager::GetSessionToken() { return Load(SessionTokenKey).value_or(""); }
void SessionManager::SetSessionToken(const std::string& token) { Store(SessionTokenKey, token); }

SessionLink::SignIn SessionManager::GetSignIn() {
  // Every request's header takes both: the file is read once for the two, as the two gets read it.
  const auto file = platform::KeyValueStore::OpenOverUnreadable(savePath, SessionFileWhat);
  const auto text = [&file](std::string_view key) -> std::optional<std::string> {
    if (!file) return std::nullopt;
    const auto loaded = file->LoadText(key);
    if (!loaded.ok() || loaded.value().IsNull()) return std::nullopt;
    return loaded.value().str();
  };
  SignIn signIn;
  signIn.id = text(SessionIDKey).value_or("");
  signIn.type = text(SessionTypeKey).value_or(std::string(GuestType));
  return signIn;
}

SessionManager::SocialIDs SessionManager::GetConnectedSocialID() {
  SocialIDs ids;
  const std::optional<std::string> text = Load(ConnectedSocialIDKey);
  if (!text) return ids;
  const nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
  if (!parsed.is_object()) return {};
  for (const auto& [type, id] : parsed.items()) {
    // One member that is not a text spoils the record: none of it is trusted.
    if (!id.is_string()) return {};
    ids[type] = id.get<std::string>();
  }
  return ids;
}

bool SessionManager::SetConnectedSocialID(const std::optional<SocialIDs>& connectedSocialID) {
  nlohmann::json object = nlohmann::json::object();
  if (connectedSocialID)
    for (const auto& [type, id] : *connectedSocialID) object[type] = id;
  const platform::FileStatus saved = platform::KeyValueStore::SaveTextsOverUnreadable(
      savePath, {{std::string(ConnectedSocialIDKey), base::Text(object.dump())}}, SessionFileWhat);
  if (!saved.ok()) {
    GameUtils::LogException("System.IO.IOException",
                            "SessionManager cannot save ConnectedSocialID: " + saved.message(),
                            "SessionManager", "");
    return false;
  }
  return true;
}

void SessionManager::Reset() {
  for (std::string_view key : {SessionTypeKey, SessionIDKey, SessionTokenKey, ConnectedSocialIDKey}) {
    const platform::FileStatus deleted = platform::KeyValueStore::DeleteKey(savePath, key);
    if (!deleted.ok())
      GameUtils::LogException("System.IO.IOException",
                              "SessionManager cannot delete " + std::string(key) + ": " + deleted.message(),
                              "SessionManager", "");
  }
}

SessionManager::Session SessionManager::GetSession() {
  return Session{GetSessionType(), GetSessionID(), GetSessionToken()};
}

void SessionManager::SetSession(const Session& session) {
  // One write for the three keys: a crash never leaves one account's id under another's kind.
  (void)platform::KeyValueStore::SaveTextsOverUnreadable(
      savePath,
      {{std::string(SessionTypeKey), base::Text(session.type)},
       {std::string(SessionIDKey), base::Text(session.id)},
       {std::string(SessionTokenKey), base::Text(session.token)}},
      SessionFileWhat);
}

}  // namespace halvane
