#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "server/AccountStore.h"
#include "server/HubServer.h"

namespace halvane::server {

// The answer codes of the envelope.
enum class ResponseCode : int32_t {
  None = 0,
  Success = 1,
  Fail = 2,
  ConnectionFail = 3,
  DuplicatedRequest = 4
};

// The common header every request body carries: the server identifies the player by it.
struct RequestHeader {
  int32_t userID = 0;
  int32_t serverID = 0;
  std::string instantID;
  std::string realDeviceID;
  std::string socialType;
  std::string socialID;
  std::string platform;
  int32_t appID = 0;
  int32_t appVersion = 0;
  std::string localization;
};

// One request as a protocol handler sees it. The handler runs inside a transaction of the
// store: whatever it changed is undone when it throws.
struct RequestContext {
  std::string connectionId;
  int32_t protocol = 0;
  const nlohmann::json& body;
  RequestHeader header;
  std::optional<int32_t> accountId;  // the account this connection is logged in as
  AccountStore& store;
  int64_t nowTicks = 0;  // UTC ticks
  // A login handler names the account the connection is logged in as from now on.
  std::optional<int32_t> loggedIn;
  // Since when (UTC ticks) the connection has been logged in as accountId; none before a login.
  std::optional<int64_t> connectedSince;
};

// The account's own record of its logged-in hub time on one UTC day: the sessions that ended
// that day, under a key no client key begins with.
inline constexpr const char* ConnectedTimeKey = "#connected";
// The whole seconds the request's account has been logged in on the hub on the UTC day of
// c.nowTicks: its sessions that ended that day and the request's own connection until now. What
// a client says of its play time can be held to it.
int64_t ConnectedSecondsToday(const RequestContext& c);

struct ProtocolAnswer {
  ResponseCode code = ResponseCode::Success;
  std::optional<std::string> json;
  std::optional<std::string> error;

  static ProtocolAnswer Ok(const nlohmann::ordered_json& body) {
    return {ResponseCode::Success, body.dump(), {}};
  }
  static ProtocolAnswer Refuse(std::string error) {
    return {ResponseCode::Fail, std::nullopt, std::move(error)};
  }
};

using ProtocolHandler = std::function<ProtocolAnswer(RequestContext&)>;

// How a protocol's handler uses the store. Writes: under the one writing connection, one request
// at a time. ReadsFirst: for a handler that mostly only reads and does nothing but read and write
// the store (no rolls, no ledgers, nothing sent): it runs on a connection that only reads, beside
// other such requests, and when it would change anything it is undone and run again as Writes.
enum class StoreUse { Writes, ReadsFirst };

// What the boot checks answer from: open or maintenance, and the app versions that may play.
struct ServerSettings {
  static constexpr int32_t Open = 1;
  static constexpr int32_t Maintenance = 2;
  int32_t state = Open;
  std::string comments;
  int32_t latestAppVersion = 0;    // an older app is told an update is recommended
  int32_t requiredAppVersion = 0;  // an older app must update
};

// The "OnServerJSONAsync" handler: reads the envelope and the body's header, checks who asks,
// hands the request to its protocol's handler inside a transaction, and answers with the
// server's clock and processing time. A request id is carried out once: a repeat gets the
// stored answer, and one that arrives while the first is still being handled gets
// DuplicatedRequest. Thread-safe: requests that only read run side by side on reading
// connections to the store's file; changes go through one writing connection in turn.
class GameRequests {
 public:
  explicit GameRequests(HubServer& hub, std::function<int64_t()> utcTicks = {});
  ~GameRequests();

  // Opens (or creates) the store; ":memory:" for one that lasts as long as this object. False,
  // with the reason, when the file cannot be used. Requests are refused until it is open.
  bool Open(const std::string& path, std::string* error = nullptr);
  // Runs fn with the store, serialised with the requests.
  template <class F>
  auto WithStore(F fn) {
    std::unique_lock lock(storeMutex_);
    // Never inside the changes of a group not committed yet.
    groupDone_.wait(lock, [this] { return !group_; });
    if (!store_) throw StoreError("the store is not open");
    return fn(*store_);
  }

  MethodResult Handle(const std::string& connectionId, std::span<const uint8_t> argument);
  // Prepares ahead what the first requests would: the writing connection's statements, and a
  // reading connection opened (its schema read) and prepared too, left for the first request
  // that reads. For a caller with a thread to spare once the store is open; the answers are the
  // same without it.
  void PrepareAhead();

  // One handler per protocol id; a later one replaces the earlier. Protocols that need no login
  // are the boot checks, which log in.
  void SetProtocolHandler(int32_t protocol, ProtocolHandler handler, bool needsLogin = true,
                          StoreUse use = StoreUse::Writes);
  // Whether a handler is registered for the protocol.
  bool HasProtocolHandler(int32_t protocol);
  // How a registered protocol's handler uses the store (Writes until told otherwise).
  void SetStoreUse(int32_t protocol, StoreUse use);
  // Runs before the handler of every request of a logged-in account, in the same transaction
  // (what it stores is undone with a failed request).
  void SetAccountHook(std::function<void(RequestContext&)> hook);
  // Whether every request of the account changes the store whatever it asks (a new account's
  // first start): its requests that may only read skip the attempt on the reading connection,
  // which would only be undone, and run as changes at once. Asked in that attempt's read
  // transaction, before the account hook.
  void SetChangesAhead(std::function<bool(AccountStore&, int32_t accountId)> test);

  // The sign-in issuer's secret: a reconnecting client resumes a social sign-in's account only
  // with a proof it verifies. None: only by the install the account was made for.
  void SetSignInProofSecret(std::optional<std::string> secret);

  ServerSettings Settings();
  void SetSettings(const ServerSettings& settings);
  // The account a connection is logged in as.
  std::optional<int32_t> ConnectionAccount(const std::string& connectionId);
  // The connection ended: its account binding and its kick record go now, so neither the maps
  // nor a later connection of the same account meet it again.
  void ConnectionClosed(const std::string& connectionId);
  // Connections that still hold a binding or a kick record (for tests and diagnostics).
  size_t TrackedConnections();

  static constexpr size_t MaxGuidLength = 128;
  static constexpr int MaxBodyDepth = 64;
  static constexpr const char* AnotherDeviceTarget = "LogIn_AnotherDevice";

 private:
  struct Registered {
    ProtocolHandler handler;
    bool needsLogin = true;
    StoreUse use = StoreUse::Writes;
  };
  // A reading connection lent to one request; none for a store in memory, which has only one.
  class Reader;
  // Changes that commit together: each request's part is undone alone when it fails, and none is
  // answered before the group's one commit (one sync for all) made it durable.
  struct Group {
    size_t members = 0;
    bool done = false;
    bool failed = false;  // the commit failed: nothing of the group stayed
  };
  static constexpr size_t MaxGroupMembers = 32;
  std::shared_ptr<Group> JoinGroup();  // storeMutex_ held
  // waitForArrivals: the last member may wait a moment for changes on their way.
  void FinishInGroup(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Group>& group,
                     bool waitForArrivals = true);
  std::unique_ptr<AccountStore> TakeReader();
  void ReturnReader(std::unique_ptr<AccountStore> reader);
  MethodResult Answer(ResponseCode code, std::optional<std::string> json, std::optional<std::string> error,
                      int64_t startedTicks);
  class Arriving;
  // arriving: the request's count among the changes on their way, kept until the ended
  // session's time joins a group. claimedAt: when ClaimEndedSessions took the sessions this
  // login ends (their time until then stored with the login): the login's own time.
  void BindLogin(const std::string& connectionId, int32_t userId, Arriving* arriving = nullptr,
                 std::optional<int64_t> claimedAt = std::nullopt);
  // A connection's logged-in time as one of its account's.
  struct Session {
    int32_t account = 0;
    int64_t since = 0;  // UTC ticks
  };
  // The sessions a login of the connection as userId at nowTicks would end, counted as ended
  // there: their connections' time counts from nowTicks on. The caller stores what they held.
  std::vector<Session> ClaimEndedSessions(const std::string& connectionId, int32_t userId, int64_t nowTicks);
  // Adds the sessions' time until untilTicks to their accounts' connected time of that day, as one
  // part of the open transaction (storeMutex_ held); the time is lost when the store refuses it.
  void StoreSessions(const std::vector<Session>& ended, int64_t untilTicks);
  // Adds the ended sessions to their accounts' connected time of the day they ended.
  void RecordSessions(const std::vector<Session>& ended, int64_t untilTicks, bool waitForArrivals = true,
                      Arriving* arriving = nullptr);
  // connectionsMutex_ held. Adds the account's session from `since` to `until` to `ended`, counted
  // from where the account's time was last counted to (none when that is past `until`).
  void EndSession(std::vector<Session>& ended, int32_t account, int64_t since, int64_t until);
  // connectionsMutex_ held. Where a live session of the account since `since` counts from.
  int64_t CountedSince(int32_t account, int64_t since) const;
  void PruneCountedUntil(int64_t nowTicks);  // connectionsMutex_ held

  std::unique_ptr<AccountStore> store_;
  // The store file's reading connections not lent out now, and where to open more.
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<AccountStore>> idleReaders_;
  std::string readerPath_;  // empty: no reading connections
  HubServer& hub_;
  std::function<int64_t()> utcTicks_;
  std::mutex stateMutex_;  // handlers_, pending_
  // The connection maps below. Taken last and alone (no other lock is taken while it is held), so
  // a change holding the store may bind its login.
  std::mutex connectionsMutex_;
  std::mutex storeMutex_;               // store_ and group_; taken after stateMutex_ when both are held
  std::shared_ptr<Group> group_;        // the transaction of changes not committed yet
  std::condition_variable groupDone_;   // group_ committed (or undone)
  std::atomic<int> changesWaiting_{0};  // changes waiting for storeMutex_ to join a group
  // Changes received and on their way to the store (their body read and checked meanwhile): a
  // group about to commit waits a moment for them rather than leave them a sync of their own.
  std::atomic<int> changesArriving_{0};
  std::map<int32_t, Registered> handlers_;
  std::function<void(RequestContext&)> accountHook_;
  std::function<bool(AccountStore&, int32_t)> changesAhead_;
  std::optional<std::string> proofSecret_;
  std::set<std::string> pending_;
  std::map<std::string, int32_t> connectionAccounts_;
  std::map<int32_t, std::string> accountConnections_;
  std::map<std::string, int64_t> connectionSince_;  // a bound connection's login, UTC ticks
  // Per account, the instant up to which its sessions' time is counted (stored, or being stored).
  std::map<int32_t, int64_t> countedUntil_;
  size_t countedUntilPruneAt_ = 1024;
  // Connections told that their account was opened elsewhere: they never resume it.
  std::set<std::string> kicked_;
};

// The settings as the store holds them; the defaults where it holds none.
ServerSettings LoadServerSettings(AccountStore& store);

// Ticks of 100 ns since 0001-01-01 UTC, from the system clock.
int64_t SystemUtcTicks();

}  // namespace halvane::server
