#pragma once

#include "battle/heroes/OtherPlayerDataLink.h"

namespace halvane {

// The game-server client's requests for another user's hero data: each sends
// General_GetOtherPlayerData through the hub's server connection and answers once, on the main
// thread, with the user's record (stats worked out from the local balance rows for the hero's
// key, grade and level), or with none when the server refuses or there is no connection. A
// request that the connection gives up on (a restart) never answers.
class OtherPlayerDataRequests final : public OtherPlayerDataLink {
 public:
  void Request_GetOtherPlayerData(int32_t uniqueId, Answer then) override;
  void Request_GetOtherPlayerData_Sync(int32_t uniqueId, Answer then) override;
  void Request_GetOtherPlayerData_Sync(int32_t uniqueId, int32_t serverId, Answer then) override;

  // Registers one for the program's life.
  static void Install();
};

}  // namespace halvane
