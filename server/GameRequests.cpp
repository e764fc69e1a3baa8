#include "server/GameRequests.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>

#include "base/JsonNesting.h"
#include "common/Protocols.h"
#include "platform/LogSink.h"
#include "platform/msgpack/MsgPackError.h"
#include "server/AccountRequests.h"
#include "server/ContentRows.h"
#include "server/Envelope.h"
#include "server/RefusedProtocols.h"
#include "server/RequestLimits.h"

namespace halvane::server {

namespace {
// A store that fails, or a content payload that does not read, answers its requests with a
// refusal; the cause goes on the server's log, once per distinct message, so a failing file is
// named without a line per request.
void ReportStoreFailure(const std::exception& e) {
  static std::mutex mutex;
  static std::set<std::string> said;
  std::lock_guard lock(mutex);
  if (said.insert(e.what()).second) platform::WriteLog(platform::LogLevel::Error, std::string("GameServer: ") + e.what());
}
}  // namespace

namespace {

constexpr int64_t TicksAtUnixEpoch = 621355968000000000;

int64_t SteadyTicks() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
             .count() /
         100;
}

struct RetryLater {};
// Thrown where a request that may only read is known to change the store before it runs.
struct ChangesAhead {};

class HeaderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int32_t IntMember(const nlohmann::json& body, const char* name) {
  const auto it = body.find(name);
  if (it == body.end() || it->is_null()) return 0;
  if (it->is_number_integer()) {
    const int64_t value = it->get<int64_t>();
    if (value >= INT32_MIN && value <= INT32_MAX) return static_cast<int32_t>(value);
  }
  throw HeaderError(std::string("header member ") + name + " is not a 32-bit whole number");
}

std::string TextMember(const nlohmann::json& body, const char* name) {
  const auto it = body.find(name);
  if (it == body.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  throw HeaderError(std::string("header member ") + name + " is not a text");
}

RequestHeader ReadHeader(const nlohmann::json& body) {
  RequestHeader h;
  h.userID = IntMember(body, "userID");
  h.serverID = IntMember(body, "serverID");
  h.instantID = TextMember(body, "instantID");
  h.realDeviceID = TextMember(body, "realDeviceID");
  h.socialType = TextMember(body, "socialType");
  h.socialID = TextMember(body, "socialID");
  h.platform = TextMember(body, "platform");
  h.appID = IntMember(body, "appID");
  h.appVersion = IntMember(body, "appVersion");
  h.localization = TextMember(body, "localization");
  return h;
}

}  // namespace

ServerSettings LoadServerSettings(AccountStore& store) {
  ServerSettings settings;
  auto number = [&](const char* key, int32_t fallback) {
    const auto text = store.Setting(key);
    if (!text) return fallback;
    try {
      return static_cast<int32_t>(std::stol(*text));
    } catch (const std::exception&) {
      return fallback;
    }
  };
  settings.state = number("server_state", ServerSettings::Open);
  settings.comments = store.Setting("server_comments").value_or("");
  settings.latestAppVersion = number("app_version_latest", 0);
  settings.requiredAppVersion = number("app_version_required", 0);
  return settings;
}

int64_t SystemUtcTicks() {
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return TicksAtUnixEpoch + since.count() / 100;
}

GameRequests::GameRequests(HubServer& hub, std::function<int64_t()> utcTicks)
    : hub_(hub), utcTicks_(utcTicks ? std::move(utcTicks) : SystemUtcTicks) {}

GameRequests::~GameRequests() = default;

bool GameRequests::Open(const std::string& path, std::string* error) {
  std::lock_guard lock(storeMutex_);
  std::lock_guard readers(readersMutex_);
  idleReaders_.clear();
  readerPath_.clear();
  try {
    store_ = std::make_unique<AccountStore>(path);
    // A file in write-ahead mode has readers beside its writer; a store in memory is one connection.
    if (!path.empty() && path != ":memory:") readerPath_ = path;
    return true;
  } catch (const StoreError& e) {
    store_.reset();
    if (error) *error = e.what();
    return false;
  }
}

void GameRequests::PrepareAhead() {
  {
    std::lock_guard lock(storeMutex_);
    if (!store_) return;
    store_->PrepareAll();
  }
  {
    std::lock_guard lock(readersMutex_);
    if (!idleReaders_.empty()) return;  // a request opened one already
  }
  std::unique_ptr<AccountStore> reader = TakeReader();
  if (!reader) return;
  reader->PrepareAll();
  ReturnReader(std::move(reader));
}

std::unique_ptr<AccountStore> GameRequests::TakeReader() {
  std::string path;
  {
    std::lock_guard lock(readersMutex_);
    if (!idleReaders_.empty()) {
      std::unique_ptr<AccountStore> reader = std::move(idleReaders_.back());
      idleReaders_.pop_back();
      return reader;
    }
    path = readerPath_;
  }
  if (path.empty()) return nullptr;
  try {
    return std::make_unique<AccountStore>(path, AccountStore::Access::Reads);
  } catch (const StoreError&) {
    return nullptr;  // the request reads through the writing connection instead
  }
}

void GameRequests::ReturnReader(std::unique_ptr<AccountStore> reader) {
  // As many stay open as requests ran at once, up to a bound; the others close.
  constexpr size_t MaxIdleReaders = 32;
  std::lock_guard lock(readersMutex_);
  if (idleReaders_.size() < MaxIdleReaders) idleReaders_.push_back(std::move(reader));
}

std::shared_ptr<GameRequests::Group> GameRequests::JoinGroup() {
  if (!group_) {
    store_->Begin();
    group_ = std::make_shared<Group>();
  }
  ++group_->members;
  return group_;
}

// A change from its arrival until it waits for the store (or turns out to be none): counted in
// changesArriving_.
class GameRequests::Arriving {
 public:
  explicit Arriving(GameRequests& owner) : owner_(owner) {}
  ~Arriving() { Leave(); }
  Arriving(const Arriving&) = delete;
  Arriving& operator=(const Arriving&) = delete;
  void Enter() {
    if (on_) return;
    on_ = true;
    owner_.changesArriving_.fetch_add(1);
  }
  void Leave() {
    if (!on_) return;
    on_ = false;
    owner_.changesArriving_.fetch_sub(1);
    // A group waiting for arrivals looks again. Told without the store's lock, which a commit may
    // hold for a whole sync: a wake-up lost to that race only costs the wait's bound.
    owner_.groupDone_.notify_all();
  }

 private:
  GameRequests& owner_;
  bool on_ = false;
};

// The last change of a group commits it: one that another change is waiting to follow leaves the
// transaction open for it (while the group is small) and waits for that commit instead. Changes
// still on their way (sent at the same moment, their bodies being read) are waited for a moment:
// one sync for all of them costs less than a sync each.
void GameRequests::FinishInGroup(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Group>& group,
                                 bool waitForArrivals) {
  // A store in memory syncs nothing: each change commits alone.
  if (!readerPath_.empty()) {
    constexpr auto MostArrivalWait = std::chrono::milliseconds(1);
    const auto until = std::chrono::steady_clock::now() + MostArrivalWait;
    const size_t members = group->members;
    while (!group->done && group->members < MaxGroupMembers) {
      // A change that joined after this one (or is about to) commits the group, or waits in turn.
      if (group->members != members || changesWaiting_.load() > 0) {
        groupDone_.wait(lock, [&group] { return group->done; });
        return;
      }
      if (!waitForArrivals || changesArriving_.load() == 0) break;
      if (!groupDone_.wait_until(lock, until, [&] {
            return group->done || group->members != members || changesWaiting_.load() > 0 ||
                   changesArriving_.load() == 0;
          }))
        break;
    }
    if (group->done) return;
  }
  try {
    store_->Commit();
  } catch (const std::exception& e) {
    ReportStoreFailure(e);
    store_->Rollback();
    group->failed = true;
  } catch (...) {
    store_->Rollback();
    group->failed = true;
  }
  group->done = true;
  group_.reset();
  groupDone_.notify_all();
}

// A reading connection for the length of one request, given back after it.
class GameRequests::Reader {
 public:
  explicit Reader(GameRequests& owner) : owner_(owner), store_(owner.TakeReader()) {}
  ~Reader() {
    if (store_) owner_.ReturnReader(std::move(store_));
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  AccountStore* get() const { return store_.get(); }

 private:
  GameRequests& owner_;
  std::unique_ptr<AccountStore> store_;
};

void GameRequests::SetProtocolHandler(int32_t protocol, ProtocolHandler handler, bool needsLogin,
                                      StoreUse use) {
  std::lock_guard lock(stateMutex_);
  handlers_[protocol] = Registered{std::move(handler), needsLogin, use};
}

bool GameRequests::HasProtocolHandler(int32_t protocol) {
  std::lock_guard lock(stateMutex_);
  return handlers_.contains(protocol);
}

void GameRequests::SetStoreUse(int32_t protocol, StoreUse use) {
  std::lock_guard lock(stateMutex_);
  if (const auto it = handlers_.find(protocol); it != handlers_.end()) it->second.use = use;
}

void GameRequests::SetAccountHook(std::function<void(RequestContext&)> hook) {
  std::lock_guard lock(stateMutex_);
  accountHook_ = std::move(hook);
}

void GameRequests::SetChangesAhead(std::function<bool(AccountStore&, int32_t)> test) {
  std::lock_guard lock(stateMutex_);
  changesAhead_ = std::move(test);
}

void GameRequests::SetSignInProofSecret(std::optional<std::string> secret) {
  std::lock_guard lock(stateMutex_);
  proofSecret_ = std::move(secret);
}

ServerSettings GameRequests::Settings() {
  return WithStore([](AccountStore& store) { return LoadServerSettings(store); });
}

void GameRequests::SetSettings(const ServerSettings& settings) {
  WithStore([&](AccountStore& store) {
    store.Begin();
    try {
      store.SetSetting("server_state", std::to_string(settings.state));
      store.SetSetting("server_comments", settings.comments);
      store.SetSetting("app_version_latest", std::to_string(settings.latestAppVersion));
      store.SetSetting("app_version_required", std::to_string(settings.requiredAppVersion));
      store.Commit();
    } catch (...) {
      store.Rollback();
      throw;
    }
  });
}

std::optional<int32_t> GameRequests::ConnectionAccount(const std::string& connectionId) {
  std::lock_guard lock(connectionsMutex_);
  const auto it = connectionAccounts_.find(connectionId);
  if (it == connectionAccounts_.end()) return std::nullopt;
  return it->second;
}

void GameRequests::ConnectionClosed(const std::string& connectionId) {
  std::vector<Session> ended;
  const int64_t now = utcTicks_();
  {
    std::lock_guard lock(connectionsMutex_);
    if (const auto it = connectionAccounts_.find(connectionId); it != connectionAccounts_.end()) {
      if (const auto since = connectionSince_.find(connectionId); since != connectionSince_.end())
        EndSession(ended, it->second, since->second, now);
      if (const auto back = accountConnections_.find(it->second);
          back != accountConnections_.end() && back->second == connectionId)
        accountConnections_.erase(back);
      connectionAccounts_.erase(it);
    }
    connectionSince_.erase(connectionId);
    kicked_.erase(connectionId);
    PruneCountedUntil(now);
  }
  // On the hub's thread, which every connection's messages pass: it waits for no arrivals.
  RecordSessions(ended, now, false);
}

// Every account's stored time is one run of instants without overlaps: a session counts from where
// the account's time was last counted to, never from before it. Logins that overlap (one
// connection's login ending a session that another's login ends too, or binding after it) would
// otherwise store the same minutes once for each.
void GameRequests::EndSession(std::vector<Session>& ended, int32_t account, int64_t since, int64_t until) {
  int64_t& counted = countedUntil_[account];
  const int64_t from = std::max(since, counted);
  if (until <= from) return;
  counted = until;
  ended.push_back({account, from});
}

int64_t GameRequests::CountedSince(int32_t account, int64_t since) const {
  const auto it = countedUntil_.find(account);
  return it == countedUntil_.end() ? since : std::max(since, it->second);
}

void GameRequests::PruneCountedUntil(int64_t nowTicks) {
  // A mark before today's start changes no count (only the part of a session on the day it ends
  // is stored), so the marks of accounts that played on other days go once they pile up.
  if (countedUntil_.size() < countedUntilPruneAt_) return;
  const int64_t day = nowTicks - nowTicks % (86'400LL * 10'000'000);
  std::erase_if(countedUntil_, [day](const auto& mark) { return mark.second < day; });
  countedUntilPruneAt_ = std::max<size_t>(1024, 2 * countedUntil_.size());
}

namespace {

constexpr int64_t TicksPerSecond = 10'000'000;
constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;

int64_t DayOf(int64_t ticks) { return ticks - ticks % TicksPerDay; }

// The account's connected ticks of `day` as stored (0 for a record of another day).
int64_t StoredConnectedTicks(AccountStore& store, int32_t account, int64_t day) {
  const nlohmann::json record =
      nlohmann::json::parse(store.PlayerData(account, ConnectedTimeKey).value_or(""), nullptr, false);
  if (!record.is_object()) return 0;
  const auto dayField = record.find("day");
  const auto ticksField = record.find("ticks");
  if (dayField == record.end() || !dayField->is_number_integer() || dayField->get<int64_t>() != day ||
      ticksField == record.end() || !ticksField->is_number_integer())
    return 0;
  return std::clamp<int64_t>(ticksField->get<int64_t>(), 0, TicksPerDay);
}

}  // namespace

// Recorded as a change among the requests' changes, in their group: the ended session's time
// shares their commit (and its sync) instead of paying one of its own.
void GameRequests::RecordSessions(const std::vector<Session>& ended, int64_t untilTicks, bool waitForArrivals,
                                  Arriving* arriving) {
  // A session whose time is already stored (claimed with the login that ends it) adds nothing.
  if (std::none_of(ended.begin(), ended.end(),
                   [&](const Session& s) { return untilTicks - std::max(s.since, DayOf(untilTicks)) > 0; })) {
    if (arriving) arriving->Leave();
    return;
  }
  std::exception_ptr failure;
  try {
    changesWaiting_.fetch_add(1);
    if (arriving) arriving->Leave();
    std::unique_lock lock(storeMutex_);
    changesWaiting_.fetch_sub(1);
    if (!store_) return;
    const std::shared_ptr<Group> group = JoinGroup();
    try {
      StoreSessions(ended, untilTicks);
    } catch (...) {
      failure = std::current_exception();
    }
    FinishInGroup(lock, group, waitForArrivals);
  } catch (const StoreError&) {
    // The store is closed or failing: the session's time is lost, which only costs its player
    // play time counted, never grants any.
  }
  if (failure) std::rethrow_exception(failure);
}

void GameRequests::StoreSessions(const std::vector<Session>& ended, int64_t untilTicks) {
  const int64_t day = DayOf(untilTicks);
  try {
    store_->BeginPart();
    for (const Session& session : ended) {
      // Only the part on the day it ended counts: earlier days' play time is past.
      const int64_t ticks = untilTicks - std::max(session.since, day);
      if (ticks <= 0) continue;
      const int64_t total =
          std::min(TicksPerDay, StoredConnectedTicks(*store_, session.account, day) + ticks);
      store_->SetPlayerData(session.account, ConnectedTimeKey,
                            nlohmann::json{{"day", day}, {"ticks", total}}.dump());
    }
    store_->EndPart();
  } catch (const StoreError&) {
    store_->RollbackPart();
  } catch (...) {
    store_->RollbackPart();
    throw;
  }
}

std::vector<GameRequests::Session> GameRequests::ClaimEndedSessions(const std::string& connectionId,
                                                                    int32_t userId, int64_t nowTicks) {
  // The same sessions BindLogin ends; their connections' time from here on is counted anew.
  std::vector<Session> ended;
  std::lock_guard lock(connectionsMutex_);
  if (const auto it = connectionAccounts_.find(connectionId);
      it != connectionAccounts_.end() && it->second != userId) {
    if (const auto since = connectionSince_.find(connectionId); since != connectionSince_.end()) {
      EndSession(ended, it->second, since->second, nowTicks);
      since->second = nowTicks;
    }
  }
  if (const auto it = accountConnections_.find(userId);
      it != accountConnections_.end() && it->second != connectionId) {
    if (const auto since = connectionSince_.find(it->second); since != connectionSince_.end()) {
      EndSession(ended, userId, since->second, nowTicks);
      since->second = nowTicks;
    }
  }
  return ended;
}

int64_t ConnectedSecondsToday(const RequestContext& c) {
  if (!c.accountId) return 0;
  const int64_t day = DayOf(c.nowTicks);
  int64_t ticks = StoredConnectedTicks(c.store, *c.accountId, day);
  if (c.connectedSince) ticks += std::max<int64_t>(0, c.nowTicks - std::max(*c.connectedSince, day));
  return std::min(ticks, c.nowTicks - day) / TicksPerSecond;
}

size_t GameRequests::TrackedConnections() {
  std::lock_guard lock(connectionsMutex_);
  std::set<std::string> ids(kicked_);
  for (const auto& [id, account] : connectionAccounts_) ids.insert(id);
  for (const auto& [account, id] : accountConnections_) ids.insert(id);
  return ids.size();
}

MethodResult GameRequests::Answer(ResponseCode code, std::optional<std::string> json,
                                  std::optional<std::string> error, int64_t startedTicks) {
  ResponseEnvelope envelope;
  envelope.rCode = static_cast<int32_t>(code);
  envelope.json = std::move(json);
  envelope.error = std::move(error);
  envelope.serverTime = utcTicks_();
  envelope.runTime = SteadyTicks() - startedTicks;
  return MethodResult::Value(EncodeResponseEnvelope(envelope));
}

// The connection is the account's one connection from now on; an older one of the same account
// is told that the account was opened elsewhere.
void GameRequests::BindLogin(const std::string& connectionId, int32_t userId, Arriving* arriving,
                             std::optional<int64_t> claimedAt) {
  std::optional<std::string> older;
  std::vector<Session> ended;
  const int64_t now = claimedAt ? *claimedAt : utcTicks_();
  {
    std::lock_guard lock(connectionsMutex_);
    bool continues = false;  // the connection logs in again as the account it already is
    if (const auto it = connectionAccounts_.find(connectionId); it != connectionAccounts_.end()) {
      continues = it->second == userId;
      if (!continues) {
        if (const auto since = connectionSince_.find(connectionId); since != connectionSince_.end())
          EndSession(ended, it->second, since->second, now);
        connectionSince_.erase(connectionId);
      }
      accountConnections_.erase(it->second);
    }
    if (const auto it = accountConnections_.find(userId);
        it != accountConnections_.end() && it->second != connectionId) {
      older = it->second;
      if (const auto since = connectionSince_.find(*older); since != connectionSince_.end())
        EndSession(ended, userId, since->second, now);
      connectionSince_.erase(*older);
      connectionAccounts_.erase(it->second);
      kicked_.insert(it->second);
    }
    connectionAccounts_[connectionId] = userId;
    accountConnections_[userId] = connectionId;
    if (!continues) connectionSince_[connectionId] = now;
  }
  RecordSessions(ended, now, true, arriving);
  // Sent without holding a lock: the hub's thread may be waiting for one.
  if (older) hub_.SendInvocation(*older, AnotherDeviceTarget, {});
}

MethodResult GameRequests::Handle(const std::string& connectionId, std::span<const uint8_t> argument) {
  const int64_t started = SteadyTicks();
  auto refuse = [&](std::string error) {
    return Answer(ResponseCode::Fail, std::nullopt, std::move(error), started);
  };

  RequestEnvelope envelope;
  try {
    envelope = DecodeRequestEnvelope(argument);
  } catch (const platform::msgpack::DecodeError&) {
    return refuse("the request is not an envelope");
  }
  if (!envelope.protocolType) return refuse("the envelope has no protocol");
  if (!envelope.guid || envelope.guid->empty()) return refuse("the envelope has no request id");
  if (envelope.guid->size() > MaxGuidLength) return refuse("the request id is too long");
  if (!envelope.json) return refuse("the envelope has no request body");
  const int32_t protocol = *envelope.protocolType;
  const std::string& guid = *envelope.guid;
  Arriving arriving(*this);
  if (!readerPath_.empty()) {
    std::lock_guard lock(stateMutex_);
    if (const auto it = handlers_.find(protocol); it != handlers_.end() && it->second.use == StoreUse::Writes)
      arriving.Enter();
  }

  nlohmann::json body;
  RequestHeader header;
  try {
    if (!base::JsonNestingWithin(*envelope.json, MaxBodyDepth))
      return refuse("the request body nests too deeply");
    body = nlohmann::json::parse(*envelope.json);
    if (!body.is_object()) return refuse("the request body is not a JSON object");
    header = ReadHeader(body);
    if (auto tooLong = RequestLimits::CheckLists(body)) return refuse(std::move(*tooLong));
  } catch (const nlohmann::json::exception&) {
    return refuse("the request body is not JSON");
  } catch (const HeaderError& e) {
    return refuse(e.what());
  }

  // The look-ups below read through a connection of their own when the store has readers, so a
  // request waits for no change of another to end before it is checked.
  Reader reader(*this);
  Registered registered;
  std::function<void(RequestContext&)> accountHook;
  std::function<bool(AccountStore&, int32_t)> changesAhead;
  std::optional<int32_t> account;
  std::optional<int64_t> connectedSince;
  std::optional<int32_t> resumed;
  std::optional<AppliedRequest> applied;
  {
    std::lock_guard lock(stateMutex_);
    const auto handler = handlers_.find(protocol);
    if (handler == handlers_.end()) {
      if (const RefusedProtocol* refused = FindRefusedProtocol(protocol))
        return refuse(std::string(ProtocolName(protocol)) +
                      " is not served: " + std::string(refused->reason));
      return refuse("unknown protocol " + std::to_string(protocol));
    }
    registered = handler->second;
    accountHook = accountHook_;
    changesAhead = changesAhead_;
    bool kicked = false;
    {
      std::lock_guard connections(connectionsMutex_);
      if (const auto it = connectionAccounts_.find(connectionId); it != connectionAccounts_.end()) {
        account = it->second;
        if (const auto since = connectionSince_.find(connectionId); since != connectionSince_.end())
          connectedSince = CountedSince(it->second, since->second);
      }
      kicked = kicked_.contains(connectionId);
    }
    if (registered.needsLogin && !account && !kicked) {
      // A client that reconnected carries on without logging in again: its header names the
      // account and the install (or social sign-in) it belongs to.
      try {
        std::unique_lock storeLock(storeMutex_, std::defer_lock);
        if (!reader.get()) {
          storeLock.lock();
          groupDone_.wait(storeLock, [this] { return !group_; });
        }
        AccountStore* store = reader.get() ? reader.get() : store_.get();
        if (store && header.userID != 0) {
          const std::optional<Account> named = store->FindAccount(header.userID);
          std::optional<Account> social;
          // A bare social id proves nothing: only a verified proof lets it stand for the account.
          if (CheckSocialSignIn(header, body, proofSecret_) == SocialSignIn::Verified)
            social = store->FindAccountBySocial(header.socialType, header.socialID);
          if (named && (named->instantId == header.instantID || (social && social->userId == named->userId) ||
                        store->IsSignedInInstall(named->userId, header.instantID)))
            resumed = named->userId;
        }
      } catch (const StoreError& e) {
        ReportStoreFailure(e);
        return refuse("the request could not be carried out");
      }
      if (resumed) account = resumed;
    }
    if (registered.needsLogin) {
      if (!account) return refuse("not logged in");
      if (header.userID != *account) return refuse("the request names another account");
    }
    if (pending_.contains(guid))
      return Answer(ResponseCode::DuplicatedRequest, std::nullopt, std::nullopt, started);
    // The id is this request's from here on: a repeat arriving meanwhile is told it is busy.
    pending_.insert(guid);
  }
  // The stored answer is looked up outside the lock, so other connections' requests are not held
  // up by this one's query. A change's answer is committed before its id leaves pending_: a
  // reader that took the id after that sees it.
  const auto release = [&] {
    std::lock_guard lock(stateMutex_);
    pending_.erase(guid);
  };
  // A request that may only read looks its id up in the read transaction it then runs in: one
  // committed state, and one round of the file's locks, for both. Not a resumed connection's: the
  // sessions its login ends are stored first, and the request reads them.
  const bool readsFirst = registered.use == StoreUse::ReadsFirst && reader.get();
  const bool readBegun = readsFirst && !resumed;
  try {
    if (reader.get()) {
      if (readBegun) reader.get()->Begin();
      applied = reader.get()->FindApplied(guid);
    } else {
      std::unique_lock storeLock(storeMutex_);
      groupDone_.wait(storeLock, [this] { return !group_; });
      if (!store_) {
        storeLock.unlock();
        release();
        return refuse("the server has no account store");
      }
      applied = store_->FindApplied(guid);
    }
  } catch (const StoreError& e) {
    ReportStoreFailure(e);
    if (readBegun) reader.get()->Rollback();
    release();
    return refuse("the request could not be carried out");
  }
  if (applied) {
    if (readBegun) reader.get()->Rollback();
    release();
  }

  if (resumed) BindLogin(connectionId, *resumed);
  if (applied) {
    // The same request again: its answer, without a second effect. An id is only ever the
    // request of the install and account that sent it first.
    if (applied->instantId != header.instantID || applied->userId != header.userID ||
        applied->protocol != protocol)
      return refuse("the request id was used by another request");
    if (applied->loginUserId != 0) BindLogin(connectionId, applied->loginUserId);
    return Answer(static_cast<ResponseCode>(applied->rCode), applied->json, applied->error, started);
  }

  const int64_t nowTicks = utcTicks_();
  ProtocolAnswer answer;
  bool carriedOut = false;
  bool retryLater = false;
  bool tooLarge = false;
  std::optional<int32_t> loggedIn;
  std::optional<int64_t> loginClaimedAt;  // when the ended sessions were stored with the change
  std::optional<std::string> contentRefusal;  // a content payload the request needs does not read
  // A request that may only read runs on the reading connection, in one read transaction (one
  // committed state throughout, as if it ran alone). Where it would change anything it is undone
  // and runs again below, on the writing connection, as every other request does.
  bool reads = readsFirst;
  if (reads) {
    AccountStore& store = *reader.get();
    RequestContext context{connectionId, protocol, body,         header,        account,
                           store,        nowTicks, std::nullopt, connectedSince};
    bool changes = false;  // known to change the store before it ran: sent on unrun
    try {
      if (!readBegun) store.Begin();
      if (changesAhead && context.accountId && changesAhead(store, *context.accountId)) throw ChangesAhead();
      if (accountHook && context.accountId) accountHook(context);
      answer = registered.handler(context);
      if (store.RefusedAsReadOnly()) throw StoreError("the request changes the store");
      if (answer.code == ResponseCode::DuplicatedRequest) throw RetryLater();
      store.Commit();
      if ((answer.json && answer.json->size() > RequestLimits::MaxAnswerBytes) ||
          (answer.error && answer.error->size() > RequestLimits::MaxAnswerBytes)) {
        tooLarge = true;
      } else {
        carriedOut = true;
        loggedIn = context.loggedIn;
      }
    } catch (const RetryLater&) {
      store.Rollback();
      retryLater = true;
    } catch (const ChangesAhead&) {
      store.Rollback();
      changes = true;
    } catch (const StoreError& e) {
      // A change refused by the reading connection is no failure: it runs again on the writing one.
      if (!store.RefusedAsReadOnly()) ReportStoreFailure(e);
      store.Rollback();
    } catch (const ContentPayloadError& e) {
      ReportStoreFailure(e);
      store.Rollback();
      contentRefusal = e.what();
    } catch (...) {
      // Nothing of a failed request stays; the client may send it again.
      store.Rollback();
    }
    // Only a change sends it on to the writing connection.
    reads = !changes && !store.RefusedAsReadOnly();
    if (!reads) answer = ProtocolAnswer();
  }
  if (!reads) {
    RequestContext context{connectionId, protocol, body,         header,        account,
                           *store_,      nowTicks, std::nullopt, connectedSince};
    changesWaiting_.fetch_add(1);
    arriving.Leave();
    std::unique_lock storeLock(storeMutex_);
    changesWaiting_.fetch_sub(1);
    std::shared_ptr<Group> group;
    try {
      group = JoinGroup();
    } catch (...) {
      // No transaction: the request is not carried out.
    }
    if (group) {
      try {
        store_->BeginPart();
        if (accountHook && context.accountId) accountHook(context);
        // What the account hook changes (the app version an account's first request records) is
        // the account's, not the request's: a repeat finds it done and changes nothing, as a
        // request that changed nothing is carried out again. So only the handler's own changes
        // keep its answer, which for the boot's first request is the whole balance download.
        const int64_t changesBefore = store_->TotalChanges();
        answer = registered.handler(context);
        // "Busy, ask again" is no answer to keep: the repeat must reach the handler.
        if (answer.code == ResponseCode::DuplicatedRequest) throw RetryLater();
        if ((answer.json && answer.json->size() > RequestLimits::MaxAnswerBytes) ||
            (answer.error && answer.error->size() > RequestLimits::MaxAnswerBytes)) {
          store_->RollbackPart();
          tooLarge = true;
        } else {
          // A request that changed nothing is simply carried out again when repeated: only the
          // answers of changes are kept, and only for as long as a client may repeat them.
          if (store_->TotalChanges() != changesBefore) {
            AppliedRequest record;
            record.instantId = header.instantID;
            record.userId = header.userID;
            record.protocol = protocol;
            record.rCode = static_cast<int32_t>(answer.code);
            record.json = answer.json;
            record.error = answer.error;
            record.loginUserId = context.loggedIn.value_or(0);
            store_->StoreApplied(guid, record, context.nowTicks);
            store_->PruneApplied(header.userID, header.instantID,
                                 context.nowTicks - RequestLimits::AppliedRetentionTicks,
                                 RequestLimits::MaxAppliedPerAccount);
          }
          store_->EndPart();
          carriedOut = true;
          loggedIn = context.loggedIn;
          if (loggedIn) {
            // The sessions the login ends are stored in its own group, so their time shares its
            // commit (and its sync) rather than wait for a group after it.
            const int64_t now = utcTicks_();
            StoreSessions(ClaimEndedSessions(connectionId, *loggedIn, now), now);
            loginClaimedAt = now;
          }
        }
      } catch (const RetryLater&) {
        store_->RollbackPart();
        retryLater = true;
      } catch (const StoreError& e) {
        ReportStoreFailure(e);
        store_->RollbackPart();
      } catch (const ContentPayloadError& e) {
        ReportStoreFailure(e);
        store_->RollbackPart();
        contentRefusal = e.what();
      } catch (...) {
        // Nothing of a failed request stays; the client may send it again.
        store_->RollbackPart();
      }
      // Answered once durable: a group whose commit failed kept nothing of any member.
      FinishInGroup(storeLock, group);
      if (group->failed) carriedOut = false;
    }
  }
  {
    std::lock_guard lock(stateMutex_);
    pending_.erase(guid);
  }
  if (retryLater) return Answer(ResponseCode::DuplicatedRequest, std::nullopt, std::nullopt, started);
  if (tooLarge) return refuse(RequestLimits::AnswerTooLarge);
  // The payload is named to the client: its Fail says which file of the content does not read.
  if (contentRefusal && !carriedOut) return refuse(std::move(*contentRefusal));
  if (!carriedOut) return refuse("the request could not be carried out");
  if (loggedIn) {
    // The sessions the login ended were stored with it; one that began or changed since (another
    // connection's login meanwhile) has its time stored now: a change like the others, on its way
    // to their next group.
    arriving.Enter();
    BindLogin(connectionId, *loggedIn, &arriving, loginClaimedAt);
  }
  return Answer(answer.code, std::move(answer.json), std::move(answer.error), started);
}

}  // namespace halvane::server
