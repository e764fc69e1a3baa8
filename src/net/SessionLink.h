#pragma once

#include <string>

namespace halvane {

// What the request header reads of the session store: the sign-in kind and its id. The session
// store implements it once it exists; until then the header reads a guest without an id.
class SessionLink {
 public:
  virtual ~SessionLink() = default;
  virtual std::string GetSessionType() = 0;  // "Guest" when none is stored
  virtual std::string GetSessionID() = 0;    // empty when none is stored
  // The sign-in's proof of the id, which the boot login and the account requests carry; empty
  // for a guest.
  virtual std::string GetSessionToken() { return {}; }
  // The kind and the id together, as every request's header takes them; a store that keeps them
  // in one file answers both from one read of it.
  struct SignIn {
    std::string type;
    std::string id;
  };
  virtual SignIn GetSignIn() {
    SignIn signIn;
    signIn.id = GetSessionID();
    signIn.type = GetSessionType();
    return signIn;
  }

  // The store in use (not owned); the guest stand-in while none is set.
  static SessionLink& Instance();
  static void SetInstance(SessionLink* session);
};

// A guest that never signed in.
class GuestSessionStandIn final : public SessionLink {
 public:
  std::string GetSessionType() override { return sessionType; }
  std::string GetSessionID() override { return sessionID; }
  std::string GetSessionToken() override { return sessionToken; }
  std::string sessionType = "Guest";
  std::string sessionID;
  std::string sessionToken;
};

}  // namespace halvane
