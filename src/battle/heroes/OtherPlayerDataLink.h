#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "battle/heroes/OtherPlayerData.h"

namespace halvane {

// The game-server client's requests for another user's hero data. Each answers once, on the main
// thread, with the user's data (none when the server has none); a request may never answer.
class OtherPlayerDataLink {
 public:
  using Answer = std::function<void(std::shared_ptr<OtherPlayerData>)>;
  virtual ~OtherPlayerDataLink() = default;
  virtual void Request_GetOtherPlayerData(int32_t uniqueId, Answer then) = 0;
  virtual void Request_GetOtherPlayerData_Sync(int32_t uniqueId, Answer then) = 0;
  virtual void Request_GetOtherPlayerData_Sync(int32_t uniqueId, int32_t serverId, Answer then) = 0;

  static inline OtherPlayerDataLink* registered = nullptr;
};

}  // namespace halvane
