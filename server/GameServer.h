#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "server/HubServer.h"

namespace halvane::server {

struct GameServerOptions {
  HubServerOptions hub;
  std::filesystem::path dataDir;     // created when absent
  std::filesystem::path contentDir;  // optional; must exist when given
};

// The local game server: the hub host with the game's request method. Requests are handed to
// the JSON request handler; until the envelope handler is installed the server answers each
// request with its own argument, which is all the wire needs.
class GameServer {
 public:
  explicit GameServer(GameServerOptions options);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Set before Start to replace the stand-in answer.
  void SetJsonRequestHandler(JsonRequestHandler handler);

  bool Start();
  void Stop();
  const std::string& Error() const { return error_.empty() ? hub_.Error() : error_; }
  std::string HubUrl() const { return hub_.HubUrl(); }
  HubServer& Hub() { return hub_; }
  const GameServerOptions& Options() const { return options_; }

 private:
  GameServerOptions options_;
  HubServer hub_;
  JsonRequestHandler handler_;
  std::string error_;
};

}  // namespace halvane::server
