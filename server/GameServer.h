#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/ChatPublisher.h"
#include "server/GameRequests.h"
#include "server/HubServer.h"
#include "server/RoomService.h"
#include "server/SignInProofIssuer.h"

namespace halvane::server {

class AdLedger;
class AutoRewardHunt;

struct GameServerOptions {
  HubServerOptions hub;
  std::filesystem::path dataDir;               // created when absent; empty: the accounts live in memory only
  std::filesystem::path contentDir;            // optional; must exist when given
  std::function<int64_t()> utcTicks;           // the server's clock (UTC ticks); the system clock by default
  std::optional<uint64_t> dropSeed;            // seed of the drop rolls; from the device when none
  std::optional<SignInIssuerSettings> signIn;  // the sign-in issuer's; none: from the settings
  std::optional<uint64_t> roomSeed;            // seed of the random join's pick; from the device when none
  ChatSettings chat;                           // where "Chat_Publish" publishes; no url: chat is off
  // What SchemaPayloadProblem(contentDir) said when the caller had just asked it (beside its own
  // start-up): the start stops on that problem, or goes on without reading every payload again.
  // Each payload is checked again as a request reads it, so one changed since is never served
  // unchecked. None: the start checks them itself.
  std::optional<std::string> payloadsChecked;
};

// The local game server: the hub host with the game's request method. Every request goes
// through the envelope handler (GameRequests), which keeps accounts and applied requests in
// SQLite under the data folder and answers the boot checks. The real-time rooms are served
// beside it ("Room_*") for the connections the boot check logged in.
class GameServer {
 public:
  static constexpr const char* DatabaseFileName = "halvane-server.sqlite3";

  explicit GameServer(GameServerOptions options);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Set before Start to answer requests some other way than the envelope handler.
  void SetJsonRequestHandler(JsonRequestHandler handler);

  // What can stop the start checked (the content folder, the schema payloads, the data folder)
  // and the hub's address bound, without serving yet: HubUrl() is known from here on. Start, which
  // may then run on another thread, opens the store and serves; a client that connected meanwhile
  // waits for it. Start listens itself when Listen was not called. False with the reason in
  // Error().
  bool Listen();
  bool Start();
  // Reads ahead, while serving, what a new account's first requests read of the content (and
  // prepares the store's statements they run), so they find it done: for a caller with a thread
  // to spare beside its client's start. The answers are the same without it.
  void PrepareAhead();
  void Stop();
  const std::string& Error() const { return error_.empty() ? hub_.Error() : error_; }
  std::string HubUrl() const { return hub_.HubUrl(); }
  HubServer& Hub() { return hub_; }
  GameRequests& Requests() { return *requests_; }
  RoomService& Rooms() { return *rooms_; }
  // The rewarded-ad view ledger the ad-paid handlers count on.
  AdLedger& Ads() { return *ads_; }
  // The idle hunts: the lookup answers from them, and a claim restarts one.
  AutoRewardHunt& AutoRewards() { return *autoRewards_; }
  ChatPublisher& Chat() { return *chat_; }
  const GameServerOptions& Options() const { return options_; }

 private:
  GameServerOptions options_;
  HubServer hub_;
  std::unique_ptr<GameRequests> requests_;
  std::unique_ptr<RoomService> rooms_;
  std::shared_ptr<AdLedger> ads_;
  std::shared_ptr<AutoRewardHunt> autoRewards_;
  std::unique_ptr<ChatPublisher> chat_;
  JsonRequestHandler handler_;
  std::string database_;  // the store's file (or ":memory:"), once Listen found the data folder usable
  bool listening_ = false;
  std::string error_;
};

}  // namespace halvane::server
