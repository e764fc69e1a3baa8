#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Nullable.h"
#include "engine/Task.h"

// What the user data store needs of the game server: its copy of the player's user data,
// read through one data request (General_GetData). The protocol client implements it.
namespace halvane {

// One user-data entry of the answer: the store key and its text value (which may be null).
struct UserDataEntry {
  std::string key;
  base::Text userData;
  bool operator==(const UserDataEntry&) const = default;
};

class IUserDataServer {
 public:
  virtual ~IUserDataServer() = default;
  // Sends one request carrying a user-data entry per key, in order. A Success answer gives
  // its user-data entries in answer order; any other answer gives no value.
  virtual engine::Task<std::optional<std::vector<UserDataEntry>>> GetData(std::vector<std::string> keys) = 0;
};

}  // namespace halvane
