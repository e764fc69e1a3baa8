#pragma once

#include <cstdint>
#include <string>

namespace halvane {

// Whose account this device plays: the account number the game server gave at login (0 before)
// and the player's nickname. The device identity store registers itself here when it wakes;
// the combat heroes read it for the controlled hero.
class AccountIdentityLink {
 public:
  virtual ~AccountIdentityLink() = default;
  virtual int32_t GetUniqueID() = 0;
  virtual std::string GetNickName() = 0;

  static AccountIdentityLink* Instance();                  // none while no identity store runs
  static void SetInstance(AccountIdentityLink* identity);  // not owned; nullptr when it goes
};

}  // namespace halvane
