#include "server/GameServer.h"

#include <system_error>

namespace halvane::server {

GameServer::GameServer(GameServerOptions options) : options_(std::move(options)), hub_(options_.hub) {
  handler_ = [](const std::string&, std::span<const uint8_t> argument) {
    return MethodResult::Value(platform::hub::RawValue(argument.begin(), argument.end()));
  };
}

GameServer::~GameServer() { Stop(); }

void GameServer::SetJsonRequestHandler(JsonRequestHandler handler) { handler_ = std::move(handler); }

bool GameServer::Start() {
  error_.clear();
  if (!options_.contentDir.empty() && !std::filesystem::is_directory(options_.contentDir)) {
    error_ = "no content folder at " + options_.contentDir.string();
    return false;
  }
  std::error_code ec;
  if (!options_.dataDir.empty()) {
    std::filesystem::create_directories(options_.dataDir, ec);
    if (ec || !std::filesystem::is_directory(options_.dataDir)) {
      error_ = "cannot use the data folder " + options_.dataDir.string() + ": " + ec.message();
      return false;
    }
  }
  hub_.SetJsonRequestHandler(handler_);
  return hub_.Start();
}

void GameServer::Stop() { hub_.Stop(); }

}  // namespace halvane::server
