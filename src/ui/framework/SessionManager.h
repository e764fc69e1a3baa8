#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "boot/BootServices.h"
#include "engine/Component.h"
#include "net/SessionLink.h"

namespace halvane {

// The player's sign-in session, in its own small save file: the sign-in kind ("Guest",
// "Facebook", "Google", "Apple", "GameCenter"), that network's user id, the proof its issuer
// gave for the id, and the social accounts the server reports as linked to the game account.
// Every set writes the file at once and every get reads it, so the file is the only copy: a
// restart, or another object reading it, always sees what was last stored. Every request header
// reads the kind and the id from here, and the boot login stores the linked accounts here.
class SessionManager : public engine::Component, public SessionLink, public BootSessionLink {
 public:
  static constexpr std::string_view SaveFileName = "GbNeJQdpys.vy";
  static constexpr std::string_view GuestType = "Guest";
  static constexpr std::string_view SessionTypeKey = "SessionType";
  static constexpr std::string_view SessionIDKey = "SessionID";
  static constexpr std::string_view SessionTokenKey = "SessionToken";
  static constexpr std::string_view ConnectedSocialIDKey = "ConnectedSocialID";
  using SocialIDs = std::map<std::string, std::string>;

  // The session the request headers and the boot login use while this manager is awake.
  void Awake() override;
  void OnDestroy() override;

  std::string GetSessionType() override;  // "Guest" when none is stored or the file is unreadable
  void SetSessionType(const std::string& sType) override;
  std::string GetSessionID() override;  // empty when none is stored
  void SetSessionID(const std::string& sID) override;
  std::string GetSessionToken() override;  // empty when none is stored
  SignIn GetSignIn() override;             // the kind and the id from one read of the file
  void SetSessionToken(const std::string& token) override;
  // The linked accounts; an empty dictionary when none is stored or the text is not a JSON
  // object of texts.
  SocialIDs GetConnectedSocialID();
  // Stores the dictionary as JSON; none is stored as "{}". False when the file could not be
  // written (logged).
  bool SetConnectedSocialID(const std::optional<SocialIDs>& connectedSocialID);
  void SetConnectedSocialID(const std::map<std::string, std::string>& ids) override {
    SetConnectedSocialID(std::optional<SocialIDs>(ids));
  }
  // Deletes the stored keys.
  void Reset();

  // The whole sign-in (kind, id and proof) at once, so a caller can put back an earlier one.
  struct Session {
    std::string type;
    std::string id;
    std::string token;
    bool operator==(const Session&) const = default;
  };
  Session GetSession();
  void SetSession(const Session& session);

  std::string savePath = std::string(SaveFileName);

  // The hub's session manager; none before the hub exists.
  static SessionManager* FromCore();

 private:
  std::optional<std::string> Load(std::string_view key);
  void Store(std::string_view key, const std::string& value);
};

}  // namespace halvane
