/*
 * Takes the player from connecting to a started game. Connect prepares the RoomClient and greets
 * the service; OnConnectedToMaster then joins a lobby or a random room, and a failed random join
 * creates a room instead. The room's events come back through the handlers set in Subscribe, which
 * do the matcher's own work and then call whatever is registered in the callback maps. Init
 * empties those maps and runs on every disconnection, so callbacks have to be registered again
 * afterwards. Player properties are likewise cleared by Connect and have to be set after it.
 */
#include "realtime/PhotonManager.h"

#include <cstdio>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsTime.h"
#include "core/StaticSet.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "hub/Core.h"
#include "realtime/PhotonPools.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

using platform::rooms::RpcTarget;
using Value = PhotonManager::Value;

bool PhotonManager::threadRun = true;

namespace {

// Apart from the launcher's generator: both can start from the room's seed, but draws made here do
// not move the other one on.
std::unique_ptr<SeededRandomSource>& MatcherRandom() {
  static std::unique_ptr<SeededRandomSource> rand;
  return rand;
}

// A string is given as it stands, since dump would put quotes around it; other values are written
// as JSON.
std::string Text(const Value& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// The five properties every room made here carries; an initial property may not replace one.
bool IsOwnRoomKey(const std::string& key) {
  return key == "C0" || key == "C1" || key == "C2" || key == "C3" || key == PhotonManager::RandomSeedKey;
}

}  // namespace

const char* ToString(PhotonMatcherEvent e) {
  switch (e) {
    case PhotonMatcherEvent::OnLog:
      return "OnLog";
    case PhotonMatcherEvent::OnConnectedToMaster:
      return "OnConnectedToMaster";
    case PhotonMatcherEvent::OnDisconnected:
      return "OnDisconnected";
    case PhotonMatcherEvent::OnJoinRandomFailed:
      return "OnJoinRandomFailed";
    case PhotonMatcherEvent::OnJoinRoomFailed:
      return "OnJoinRoomFailed";
    case PhotonMatcherEvent::OnCreatedRoom:
      return "OnCreatedRoom";
    case PhotonMatcherEvent::OnJoinedLobby:
      return "OnJoinedLobby";
    case PhotonMatcherEvent::OnJoinedRoom:
      return "OnJoinedRoom";
    case PhotonMatcherEvent::OnLeftRoom:
      return "OnLeftRoom";
    case PhotonMatcherEvent::OnPlayerEnteredRoom:
      return "OnPlayerEnteredRoom";
    case PhotonMatcherEvent::OnPlayerLeftRoom:
      return "OnPlayerLeftRoom";
  }
  return "?";
}

PhotonManager::PhotonManager() { InitEventCallbacks(); }

// Members, room_ among them, are destroyed after this body, so an event raised while the room goes
// down finds the guard expired.
PhotonManager::~PhotonManager() { alive_.reset(); }

void PhotonManager::Awake() {
  // LobbyIndex gives positions in this list, so the order of LobbyNames decides who meets whom.
  // Clearing first keeps a second Awake from doubling it.
  Lobbies.clear();
  for (const std::string& name : LobbyNames) Lobbies.push_back(name);
}

void PhotonManager::OnDestroy() {
  Log("PhotonMatcher / OnDestroy()");
  AbortThread();
  // Reset before leaving, so that the events the leave sets off no longer reach this object.
  alive_.reset();
  // The server forgets a player who leaves; one who is destroyed inside a room leaves first.
  if (room_ && room_->InRoom()) room_->LeaveRoom().Forget();
}

// ---- the room client

RoomClient& PhotonManager::Room() {
  // The client is made on first use and kept, so a second Connect reuses it and the handlers are
  // subscribed once. Subscribing comes before the reference is handed out: no operation can be
  // started whose answer would find no handler.
  if (!room_) {
    room_ = std::make_unique<RoomClient>(connectionSource ? connectionSource
                                                          : RoomClient::GameServerConnection());
    Subscribe(*room_);
    AddView();
  }
  return *room_;
}

void PhotonManager::AddView() {
  // The relay's view is the scene's own, the same id on every client.
  engine::NetworkView* view = room_->AddSceneView(gameObject(), ViewId);
  // Without the view the manager still works, but view_ stays empty and SendRPC logs a failure
  // instead of sending.
  if (!view) {
    GameUtils::Warning("PhotonMatcher / the view id 999 is taken");
    return;
  }
  view_ = engine::Ref<engine::NetworkView>(view);
  view->RegisterAnyRpc("ReceiveRPC",
                       [this](const std::vector<engine::NetValue>& args, const engine::RpcInfo& info) {
                         // A call that does not begin with a text name cannot be matched to a
                         // handler and is dropped.
                         if (args.empty() || engine::TypeOf(args[0]) != engine::NetType::Text) return;
                         ReceiveRPC(std::get<std::string>(args[0]),
                                    std::vector<engine::NetValue>(args.begin() + 1, args.end()), info);
                       });
}

void PhotonManager::Subscribe(RoomClient& room) {
  std::weak_ptr<bool> alive = alive_;
  // Every handler below captures this, and asks the guard before touching it; a new handler has to
  // do the same.
  auto guard = [alive] { return !alive.expired(); };
  room.OnCreatedRoom.Subscribe([this, guard](const RoomAnswer&) {
    if (!guard()) return;
    Log("PhotonMatcher / OnCreatedRoom()");
    EventCallback(PhotonMatcherEvent::OnCreatedRoom);
  });
  room.OnCreateRoomFailed.Subscribe([this, guard](int32_t code, const std::string& message) {
    if (guard()) Log(base::Format("PhotonMatcher / OnCreateRoomFailed() / {0}: {1}", code, message));
  });
  room.OnJoinedRoom.Subscribe([this, guard] {
    if (guard()) HandleJoinedRoom();
  });
  room.OnJoinRandomFailed.Subscribe([this, guard](int32_t code, const std::string& message) {
    if (!guard()) return;
    Log(base::Format("PhotonMatcher / OnJoinRandomFailed() / {0}: {1}", code, message));
    // No room fits (or the join failed otherwise): a new one that later joiners find.
    CreateRandomRoom();
    // The replacement room is already being requested when this is raised, so a handler should not
    // create one too.
    EventCallback(PhotonMatcherEvent::OnJoinRandomFailed,
                  {Value(static_cast<int16_t>(code)), Value(message)});
  });
  room.OnJoinRoomFailed.Subscribe([this, guard](int32_t code, const std::string& message) {
    if (!guard()) return;
    Log(base::Format("PhotonMatcher / OnJoinRoomFailed() / {0}: {1}", code, message));
    EventCallback(PhotonMatcherEvent::OnJoinRoomFailed, {Value(static_cast<int16_t>(code)), Value(message)});
  });
  room.OnLeftRoom.Subscribe([this, guard] {
    if (!guard()) return;
    Log("PhotonMatcher / OnLeftRoom()");
    EventCallback(PhotonMatcherEvent::OnLeftRoom);
  });
  room.OnJoinedLobby.Subscribe([this, guard](const std::string& lobby) {
    if (!guard()) return;
    Log(base::Format("PhotonMatcher / OnJoinedLobby() / Lobby: {0}, NickName: {1}, UserId: {2}", lobby,
                     room_->nickName, room_->localActorNumber()));
    EventCallback(PhotonMatcherEvent::OnJoinedLobby);
  });
  room.OnRoomListUpdate.Subscribe([this, guard](const std::vector<RoomListing>& rooms) {
    if (guard()) HandleRoomList(rooms);
  });
  room.OnPlayerEnteredRoom.Subscribe([this, guard](const RoomPlayer& p) {
    if (guard()) HandlePlayerEntered(p);
  });
  room.OnPlayerLeftRoom.Subscribe([this, guard](const RoomPlayer& p) {
    if (!guard()) return;
    Log(base::Format("PhotonMatcher / OnPlayerLeftRoom() / {0} ({1})", p.nickName, p.actor));
    EventCallback(PhotonMatcherEvent::OnPlayerLeftRoom, {PlayerValue(p)});
  });
  room.OnMasterClientSwitched.Subscribe([this, guard](int32_t actor) {
    if (guard()) Log(base::Format("PhotonMatcher / OnMasterClientSwitched() / {0}", actor));
  });
  room.OnRoomPropertiesUpdate.Subscribe([this, guard](const Value& changed) {
    if (guard()) HandleRoomProperties(changed);
  });
  room.OnPlayerPropertiesUpdate.Subscribe([this, guard](const RoomPlayer& p, const Value& changed) {
    if (guard()) HandlePlayerProperties(p, changed);
  });
  room.OnDisconnected.Subscribe([this, guard](const std::string& cause) {
    // Ignored unless the greeting has succeeded. HandleDisconnected clears the flag, so one loss
    // is not handled twice.
    if (guard() && connected_) HandleDisconnected(cause);
  });
}

// ---- operations

void PhotonManager::Init() {
  // Leaves the matcher with no callbacks but the default log handler, and with no AI players
  // counted.
  InitRPCCallBacks();
  InitRoomPropertiesUpdateCallback();
  InitPlayerPropertiesUpdateCallback();
  InitEventCallbacks();
  CurrentAICount = 0;
  OnGameStart = nullptr;
  OnRoomUpdated = nullptr;
}

void PhotonManager::Connect() {
  Log("PhotonMatcher / Connect()");
  // Clears what an earlier session set. Properties meant for the next room have to be set after
  // this call.
  ResetPlayerProperties();
  const int32_t server = GameServer();
  // Tests for a missing index, not for index 0: server 0 has lobby 0 and goes on, while server 4
  // has none and stops here if the server check is on.
  if (!LobbyIndex()) {
    // Only "L0" to "L3" exist: a server without a lobby would join a lobby past the list.
    GameUtils::Error(
        base::Format("PhotonMatcher / Connect() / game server {0} has no lobby: not connecting", server));
    return;
  }
  RoomClient& room = Room();
  // Every object the room creates for this client comes from the in-game pools.
  room.SetPool(std::make_shared<PhotonPools>());
  room.appVersion = GameVersion;
  room.nickName = NickName;
  room.automaticallySyncScene = true;
  room.sendRate = 20;
  room.serializationRate = 10;
  keepAliveInBackground = 5;
  // Offline, the client is set up but never greets the service, so OnConnectedToMaster does not
  // run. offline_ is remembered so that Disconnect still resets the state.
  if (IsOfflineMode) {
    offline_ = true;
    Log("PhotonMatcher / Connect() / offline mode");
    return;
  }
  offline_ = false;
  fixedRegion = RegionOf(server);
  Log(base::Format("PhotonMatcher / Connect() / region: {0}, game server: {1}", fixedRegion, server));
  std::weak_ptr<bool> alive = alive_;
  // The pointer and the weak reference are passed as arguments, not captured: a coroutine keeps
  // its parameters in its own frame, while the captures would vanish with this temporary lambda at
  // the first suspension.
  [](PhotonManager* self, std::weak_ptr<bool> alive) -> engine::Task<void> {
    const RoomAnswer answer = co_await self->Room().Hello();
    // The manager may have been destroyed during the wait, so self must not be touched before this
    // test.
    if (alive.expired()) co_return;
    if (!answer.ok()) {
      // A refused greeting ends like a lost connection, with the same reset and the same event,
      // and with a stock text when the answer has no message.
      self->HandleDisconnected(answer.message.empty() ? "the room service refused the connection"
                                                      : answer.message);
      co_return;
    }
    // Set before the next call, because that one may disconnect at once, and Disconnect acts on
    // this flag.
    self->connected_ = true;
    self->OnConnectedToMaster();
  }(this, alive)
                                                            .Forget();
}

void PhotonManager::OnConnectedToMaster() {
  Log("PhotonMatcher / OnConnectedToMaster()");
  // Asked before any join starts. When it says yes, OnConnectedToMaster is not raised to the
  // registered handler either.
  if (DisconnectConditionChecker && DisconnectConditionChecker()) {
    Log("PhotonMatcher / Call Disconnect()");
    Disconnect();
    return;
  }
  switch (photonConnectType) {
    case PhotonConnectType::JoinLobby:
      JoinLobby();
      break;
    case PhotonConnectType::JoinRandomRoom:
      JoinRandomRoom();
      break;
    case PhotonConnectType::JoinRoom:
      // Nothing is joined here, as this type needs a room name: the caller passes it to JoinRoom,
      // for instance from the event raised below.
      break;
  }
  EventCallback(PhotonMatcherEvent::OnConnectedToMaster);
}

void PhotonManager::Disconnect() {
  Log("PhotonMatcher / Disconnect() / " + NickName);
  Init();
  if (!room_) return;
  // The service rides on the game server's connection, which stays: leaving its room and lobby
  // is this client's whole disconnection.
  if (room_->InRoom()) room_->LeaveRoom().Forget();
  room_->LeaveLobby().Forget();
  // With neither flag set there was no session, or it has ended already, and nothing more is
  // reported.
  if (connected_ || offline_) HandleDisconnected("DisconnectByClientLogic");
}

void PhotonManager::HandleDisconnected(const std::string& cause) {
  Log("PhotonMatcher / OnDisconnected() / " + cause);
  connected_ = false;
  offline_ = false;
  // The disconnection is told to the handler registered before it: the reset below leaves only
  // the log handler, so raising the event after it alone would reach no one.
  const auto registered = EventCallbacks.find(PhotonMatcherEvent::OnDisconnected);
  // A copy, because Init clears the map and would destroy the stored function with it.
  const PhotonEventCallback told = registered != EventCallbacks.end() ? registered->second : nullptr;
  Init();
  ResetPlayerProperties();
  // Called last, when flags, callbacks and properties are already reset, so the handler can
  // register anew and call Connect without its work being wiped.
  if (told) told({Value(cause)});
}

RoomOptions PhotonManager::MakeRoomOptions(bool logInitial) {
  RoomOptions options;
  options.maxPlayers = MaxPlayerCount;
  // These are the properties RandomRoomFilter compares. The seed is left out, as no search of this
  // class uses it.
  options.lobbyKeys = {"C0", "C1", "C2", "C3"};
  const int32_t server = GameServer();
  const int32_t minute = ServerTimeMin();
  // The offsets are added to the score, so the lower one has to be negative to open the range
  // downwards. A score of 1000 with offsets of -100 and 100 gives C2 = 900 and C3 = 1100.
  const int32_t low = MatchmakingRatingScore + MatchmakingRatingScoreAllowRange_Min;
  const int32_t high = MatchmakingRatingScore + MatchmakingRatingScoreAllowRange_Max;
  // A seed of its own for the room, from the game's generator, never from the room's.
  const int32_t seed = GameUtils::RandomRange(0, SeedLimit);
  options.props = Value::object();
  options.props["C0"] = minute;
  options.props["C1"] = server;
  options.props["C2"] = low;
  options.props["C3"] = high;
  options.props[RandomSeedKey] = seed;
  std::string line = base::Format("PhotonMatcher / CreateRoom() / C0: {0}, C1: {1}, C2: {2}, C3: {3}, s: {4}",
                                  minute, server, low, high, seed);
  if (InitRoomProperties.is_object()) {
    for (const auto& [key, value] : InitRoomProperties.items()) {
      if (IsOwnRoomKey(key)) {
        GameUtils::Warning("PhotonMatcher / CreateRoom() / the initial property " + key +
                           " would replace the room's own: skipped");
        continue;
      }
      options.props[key] = value;
      // Listed for the lobby as well, so that ExtraRoomFilter can name it.
      options.lobbyKeys.push_back(key);
      if (logInitial) line += base::Format(", {0}: {1}", key, Text(value));
    }
  }
  Log(line);
  // Without a lobby the field is not filled, and the methods that create rooms take an empty one
  // as the sign to stop.
  if (const std::string* lobby = LobbyName()) options.lobby = *lobby;
  return options;
}

const std::string* PhotonManager::LobbyName() {
  const std::optional<int32_t> index = LobbyIndex();
  // The size test also covers a list that is shorter than the index or not yet filled by Awake.
  // The pointer returned below leads into Lobbies and holds until that list changes.
  if (!index || *index < 0 || static_cast<size_t>(*index) >= Lobbies.size()) {
    GameUtils::Error(base::Format("PhotonMatcher / no lobby for game server {0}", GameServer()));
    return nullptr;
  }
  return &Lobbies[static_cast<size_t>(*index)];
}

void PhotonManager::CreateRandomRoom() {
  RoomOptions options = MakeRoomOptions(true);
  if (options.lobby.empty()) return;
  Room().CreateRoom(std::nullopt, std::move(options)).Forget();
}

void PhotonManager::CreateRoom(const std::string& name) {
  RoomOptions options = MakeRoomOptions(false);
  if (options.lobby.empty()) return;
  Room().CreateRoom(name, std::move(options)).Forget();
}

void PhotonManager::JoinLobby() {
  if (const std::string* lobby = LobbyName()) Room().JoinLobby(*lobby).Forget();
}

std::string PhotonManager::RandomRoomFilter() const {
  std::vector<std::string> conditions;
  // Compares the room's creation minute with the present one: at minute 100 with a timeout of 5
  // the condition is C0 > 95, so a room from minute 96 passes and one from 95 does not.
  if (IsAllowedRoomTimeOut)
    conditions.push_back(base::Format("C0 > {0}", ServerTimeMin() - RoomTimeoutFilter));
  if (IsAllowedGameServerCheck) conditions.push_back(base::Format("C1 = {0}", GameServer()));
  if (IsAllowedMatchmakingRating) {
    // The searcher's own score must lie strictly inside the room's range: for C2 = 900 and C3 =
    // 1100, a score of 1050 fits and 1100 does not. The searcher's allowed range plays no part,
    // only that of the room's creator.
    conditions.push_back(base::Format("C2 < {0}", MatchmakingRatingScore));
    conditions.push_back(base::Format("C3 > {0}", MatchmakingRatingScore));
  }
  // Added as it is written. AND binds tighter than OR in SQL, so a filter with an OR needs its own
  // brackets to stay subject to the other conditions.
  if (!ExtraRoomFilter.empty()) conditions.push_back(ExtraRoomFilter);
  std::string filter;
  // The separator goes in only once there is text before it, so one condition stands alone and
  // none gives an empty filter.
  for (const std::string& c : conditions) filter += (filter.empty() ? "" : " AND ") + c;
  return filter;
}

void PhotonManager::JoinRandomRoom() {
  const std::string filter = RandomRoomFilter();
  Log("PhotonMatcher / JoinRandomRoom() / sqlLobbyFilter: " + filter);
  const std::string* lobby = LobbyName();
  if (!lobby) return;
  // The answer arrives as an event: OnJoinedRoom, or OnJoinRandomFailed, whose handler goes on to
  // CreateRandomRoom.
  Room().JoinRandomRoom(*lobby, filter, MaxPlayerCount).Forget();
}

void PhotonManager::JoinRoom(const std::string& name) { Room().JoinRoom(name).Forget(); }

void PhotonManager::JoinOrCreateRoom(const std::string& name) {
  RoomOptions options = MakeRoomOptions(false);
  if (options.lobby.empty()) return;
  Room().JoinOrCreateRoom(name, std::move(options)).Forget();
}

void PhotonManager::LeaveRoom() {
  Log("PhotonMatcher / LeaveRoom()");
  if (room_ && room_->InRoom()) room_->LeaveRoom().Forget();
}

void PhotonManager::SetReady(int32_t count) {
  Log(base::Format("PhotonMatcher / SetReady() / Count: {0}", count));
  if (!InRoom()) {
    Log("PhotonMatcher / SetReady() Fail CurrentRoom is null");
    return;
  }
  room_->SetRoomProperties(Value{{ReadyKey, count}}).Forget();
}

void PhotonManager::StartGameScene() {
  Log("PhotonMatcher / StartGameScene() / GameLevel: " + GameLevel);
  if (matchingType == MatchingType::WaitForFullRoom) {
    if (!IsMasterClient()) return;  // the master's start brings this client along
    // Closed and hidden before the level loads, so that nobody joins a match that has been
    // started.
    room_->SetOpenVisible(false, false).Forget();
  }
  if (OnGameStart) {
    // Moved out and cleared before the call, so it runs once and may set a new OnGameStart without
    // destroying itself. The explicit null is needed because a moved-from std::function is left in
    // an unspecified state. When there is one, it takes the place of loading the level.
    std::function<void()> start = std::move(OnGameStart);
    OnGameStart = nullptr;
    start();
    return;
  }
  if (room_) room_->LoadLevel(GameLevel).Forget();
}

void PhotonManager::CheckFullRoom(const std::function<void()>& onFail) {
  const int32_t players = CurrentPlayerCount();
  const int32_t max = room_ ? room_->maxPlayers() : 0;
  Log(base::Format("PhotonMatcher / CheckFullRoom() Player: {0}, AI: {1} => Max: {2}", players,
                   CurrentAICount, max));
  // AI players fill places like people. With a maximum of 4, three players and one AI make 4: the
  // room is full and onFail stays silent. Four players and one AI make 5, and both calls happen.
  if (players + CurrentAICount >= max) NoticeFullRoom();
  if (onFail && players + CurrentAICount > max) onFail();
}

void PhotonManager::SendRPC(const std::string& rpc, std::vector<engine::NetValue> parameters,
                            RpcTarget rpcTarget) {
  if (!room_ || !view_) {
    Log("PhotonMatcher / SendRPC() Fail no room / " + rpc);
    return;
  }
  std::vector<engine::NetValue> args;
  args.reserve(parameters.size() + 1);
  // The name leads the arguments, since every call travels under the one name ReceiveRPC; the
  // handler set in AddView takes it off again.
  args.emplace_back(rpc);
  for (auto& p : parameters) args.push_back(std::move(p));
  room_->SendRpc(ViewId, "ReceiveRPC", std::move(args), rpcTarget);
}

void PhotonManager::ReceiveRPC(const std::string& rpc, const std::vector<engine::NetValue>& parameters,
                               const engine::RpcInfo& info) {
  // The sender may no longer be in the room; the call is then logged without a name and still
  // delivered.
  const RoomPlayer* sender = room_ ? room_->Player(info.sender) : nullptr;
  Log(base::Format("PhotonMatcher / ReceiveRPC / RPC: {0}, Sender: {1} ({2})", rpc,
                   sender ? sender->nickName : std::string(), GetTime()));
  const auto it = RPCCallBacks.find(rpc);
  if (it != RPCCallBacks.end() && it->second) it->second(parameters, info);
}

// ---- the player's server and clock

int32_t PhotonManager::GameServer() const {
  if (gameServerSource) return gameServerSource();
  Core* core = Core::Instance();
  // Before the core or its user data exists the answer is 0, which means lobby 0 and region "kr".
  return core && core->userSecureDataManager ? core->userSecureDataManager->GetGameServer() : 0;
}

int32_t PhotonManager::ServerTimeMin() const {
  return serverTimeMinSource ? serverTimeMinSource() : GameUtils::GetServerTimeMin();
}

std::optional<int32_t> PhotonManager::LobbyIndexOf(int32_t gameServer) {
  // Short ids are their own index, and the three long ones share lobbies 1 to 3 with them: server
  // 20000 meets server 2 in lobby 2. Any other id, negative ones included, has no lobby.
  if (gameServer >= 0 && gameServer <= 3) return gameServer;
  switch (gameServer) {
    case 10000:
      return 1;
    case 20000:
      return 2;
    case 30000:
      return 3;
    default:
      return std::nullopt;
  }
}

std::optional<int32_t> PhotonManager::LobbyIndex() const {
  // With the server check off everyone shares the first lobby, in keeping with RandomRoomFilter,
  // which then leaves out its C1 condition.
  if (!IsAllowedGameServerCheck) return 0;
  return LobbyIndexOf(GameServer());
}

std::string PhotonManager::RegionOf(int32_t gameServer) {
  const uint32_t id = static_cast<uint32_t>(gameServer);
  // The long ids 10000, 20000 and 30000 fall under "eu", even though 20000 and 30000 share lobbies
  // with servers 2 and 3, which get "kr".
  return id == 0 || id == 2 || id == 3 ? "kr" : "eu";
}

uint8_t PhotonManager::CurrentPlayerCount() const {
  // Counts people only, and is 0 outside a room; callers add CurrentAICount themselves.
  return room_ && room_->InRoom() ? static_cast<uint8_t>(room_->players().size()) : 0;
}

// ---- callbacks

void PhotonManager::AddEventCallback(PhotonMatcherEvent e, PhotonEventCallback callback) {
  Log(std::string("PhotonMatcher / AddEventCallback() / ") + ToString(e));
  // One handler per event: a second registration replaces the first. Registering for OnLog
  // therefore takes over all of the matcher's log lines from the default handler. The property and
  // RPC maps below replace in the same way.
  EventCallbacks[e] = std::move(callback);
}

void PhotonManager::AddRoomPropertiesUpdateCallback(const std::string& key,
                                                    PhotonRoomPropertyUpdateCallback callback) {
  Log("PhotonMatcher / AddRoomPropertiesUpdateCallback() / " + key);
  RoomPropertiesUpdateCallback[key] = std::move(callback);
}

void PhotonManager::AddPlayerPropertiesUpdateCallback(const std::string& key,
                                                      PhotonPlayerPropertyUpdateCallback callback) {
  Log("PhotonMatcher / AddPlayerPropertiesUpdateCallback() / " + key);
  PlayerPropertiesUpdateCallback[key] = std::move(callback);
}

void PhotonManager::AddRPCCallBacks(const std::string& key, RPCDelegate rpc) {
  RPCCallBacks[key] = std::move(rpc);
}

void PhotonManager::InitEventCallbacks() {
  // The log handler goes straight back in after the clear, because Log has no other way out than
  // this map.
  EventCallbacks.clear();
  EventCallbacks[PhotonMatcherEvent::OnLog] = [](const std::vector<Value>& p) {
    if (!p.empty() && p[0].is_string()) GameUtils::Log(p[0].get<std::string>());
  };
}
void PhotonManager::InitRPCCallBacks() { RPCCallBacks.clear(); }
void PhotonManager::InitRoomPropertiesUpdateCallback() { RoomPropertiesUpdateCallback.clear(); }
void PhotonManager::InitPlayerPropertiesUpdateCallback() { PlayerPropertiesUpdateCallback.clear(); }

void PhotonManager::EventCallback(PhotonMatcherEvent e, const std::vector<Value>& parameters) {
  const auto it = EventCallbacks.find(e);
  if (it == EventCallbacks.end() || !it->second) return;
  // A handler may register another under its own key: it runs from a copy.
  const PhotonEventCallback callback = it->second;
  callback(parameters);
}

void PhotonManager::Log(const std::string& text) { EventCallback(PhotonMatcherEvent::OnLog, {Value(text)}); }

// ---- service callbacks

void PhotonManager::HandleRoomList(const std::vector<RoomListing>& rooms) {
  std::string line = "PhotonMatcher / OnRoomListUpdate()";
  for (const RoomListing& r : rooms)
    line += base::Format("\n{0} player:{1}/{2} open:{3} visible:{4}", r.name, r.players, r.maxPlayers,
                         r.open ? "True" : "False", r.visible ? "True" : "False");
  Log(line);
  if (OnRoomUpdated) OnRoomUpdated(rooms);
}

void PhotonManager::HandleJoinedRoom() {
  // The order matters from here on: the generator is seeded before the game can start or a handler
  // can run, so that their first draws already come from the room's sequence.
  Log("PhotonMatcher / OnJoinedRoom() / " + room_->roomName());
  std::string list = "PhotonMatcher / playerList: ";
  for (const RoomPlayer& p : room_->players()) list += base::Format("{0} ({1}), ", p.nickName, p.userId);
  list += base::Format("local: {0} ({1})", room_->nickName, room_->localActorNumber());
  Log(list);
  // Every client of the room draws the same numbers: the generator starts from the room's seed.
  if (const Value* seed = room_->RoomProperty(RandomSeedKey); seed && seed->is_number_integer()) {
    SeedRandom(seed->get<int64_t>());
  } else {
    GameUtils::Warning("PhotonMatcher / OnJoinedRoom() / the room has no seed \"s\"");
  }
  // Properties set before the join go with the player into the room.
  if (!localProps_.empty()) room_->SetPlayerProperties(localProps_).Forget();
  // These two types enter the game without waiting for others. WaitForFullRoom does nothing here;
  // its start comes from HandlePlayerEntered.
  if (matchingType == MatchingType::FreeForAll || matchingType == MatchingType::WaitForFullRoom_AtInGame)
    StartGameScene();
  if (matchingType == MatchingType::WaitForFullRoom_AtInGame) {
    // Too many players are only logged: the client stays in the room and the game goes on.
    CheckFullRoom([this] {
      GameUtils::Error(base::Format("PhotonMatcher / OnJoinedRoom() / 현재 플레이어가 더 많음 {0} > {1}",
                                    CurrentPlayerCount(), room_ ? room_->maxPlayers() : 0));
    });
  }
  EventCallback(PhotonMatcherEvent::OnJoinedRoom);
}

void PhotonManager::HandlePlayerEntered(const RoomPlayer& player) {
  Log(base::Format("PhotonMatcher / OnPlayerEnteredRoom() / {0} ({1})", player.nickName, player.actor));
  for (const RoomPlayer& p : room_->players())
    Log(base::Format("###### key: {0}, actorID: {1}, NickName: {2}, isMaster: {3}", p.userId, p.actor,
                     p.nickName, p.actor == room_->masterActor() ? "True" : "False"));
  // Measured against this client's own MaxPlayerCount, where CheckFullRoom uses the room's
  // maximum. With 4 places and one AI, the third person makes 3 + 1 = 4 and fills the room.
  if (CurrentPlayerCount() + CurrentAICount >= MaxPlayerCount) {
    if (matchingType == MatchingType::WaitForFullRoom) {
      // Every client gets here, but StartGameScene returns at once on all except the master.
      StartGameScene();
    } else if (matchingType == MatchingType::FreeForAll && IsMasterClient()) {
      // In this type the players are in the game already, so a full room is only closed to
      // newcomers, and by the master alone.
      room_->SetOpenVisible(false, false).Forget();
    }
  }
  EventCallback(PhotonMatcherEvent::OnPlayerEnteredRoom, {PlayerValue(player)});
}

void PhotonManager::HandleRoomProperties(const Value& changed) {
  if (!changed.is_object()) return;
  // Every entry of the update is handled, where the launcher looks at just the first.
  for (const auto& [key, value] : changed.items()) {
    Log(base::Format("PhotonMatcher / OnRoomPropertiesUpdate() / Property: {0} ({1})", key, Text(value)));
    const auto it = RoomPropertiesUpdateCallback.find(key);
    if (it == RoomPropertiesUpdateCallback.end() || !it->second) continue;
    // A copy, since the callback may replace or clear the registered ones, by disconnecting for
    // instance. The map is searched afresh for each key for the same reason.
    const PhotonRoomPropertyUpdateCallback callback = it->second;
    callback(value);
  }
}

void PhotonManager::HandlePlayerProperties(const RoomPlayer& player, const Value& changed) {
  if (!changed.is_object()) return;
  for (const auto& [key, value] : changed.items()) {
    Log(base::Format("PhotonMatcher / OnPlayerPropertiesUpdate() / Target: {0}, Property: {1} ({2})",
                     player.nickName, key, Text(value)));
    const auto it = PlayerPropertiesUpdateCallback.find(key);
    if (it == PlayerPropertiesUpdateCallback.end() || !it->second) continue;
    const PhotonPlayerPropertyUpdateCallback callback = it->second;
    callback(player, value);
  }
}

// ---- properties

void PhotonManager::SetRoomProperties(const std::string& key, const Value& value) {
  if (!InRoom()) {
    Log("PhotonMatcher / SetRoomProperties() Fail CurrentRoom is null");
    return;
  }
  Value set = Value::object();
  set[key] = value;
  // If two clients both saw 3 and one's write of 4 lands first, the other's write of 5 still
  // expects 3 and is not applied. A key the room lacks is sent without an expectation.
  if (const Value* current = room_->RoomProperty(key)) {
    // Applied only while the room still holds the value this client saw.
    Value expected = Value::object();
    expected[key] = *current;
    room_->SetRoomProperties(std::move(set), std::move(expected)).Forget();
  } else {
    room_->SetRoomProperties(std::move(set)).Forget();
  }
  // Says that the change was sent, not that it was accepted: the result is not awaited.
  Log(base::Format("PhotonMatcher / SetRoomProperties() / Property: {0} ({1})", key, Text(value)));
}

bool PhotonManager::CheckRoomProperty(const std::string& key, const Value& value) const {
  const Value* current = room_ ? room_->RoomProperty(key) : nullptr;
  // A missing key never matches, not even against a null value.
  return current && *current == value;
}

std::optional<Value> PhotonManager::GetRoomProperty(const std::string& key) const {
  const Value* current = room_ ? room_->RoomProperty(key) : nullptr;
  // Returns a copy, so the caller's value does not change with the room.
  return current ? std::optional<Value>(*current) : std::nullopt;
}

void PhotonManager::SetPlayerProperties(const std::string& key, const Value& value) {
  // Kept here even outside a room; HandleJoinedRoom sends the whole set on entering. Inside one,
  // only the changed key is sent.
  localProps_[key] = value;
  if (InRoom()) room_->SetPlayerProperties(Value{{key, value}}).Forget();
}

std::vector<Value> PhotonManager::GetPlayerProperties(const std::string& key) const {
  std::vector<Value> out;
  if (!InRoom()) return out;
  for (const RoomPlayer& p : room_->players()) {
    const auto it = p.props.find(key);
    // A player without the key gives a null instead of being left out, so the result lines up with
    // the room's player list.
    out.push_back(it == p.props.end() ? Value() : *it);
  }
  return out;
}

std::optional<Value> PhotonManager::GetPlayerProperty(const std::string& key) const {
  // Reads this client's own set, so a value is visible as soon as it is set, without waiting for
  // the room.
  const auto it = localProps_.find(key);
  return it == localProps_.end() ? std::nullopt : std::optional<Value>(*it);
}

bool PhotonManager::CheckPlayerProperties(const std::string& key, const Value& value) const {
  // Outside a room there is nobody to contradict the value, so the answer is true; callers who
  // need a room have to ask separately. Inside one, a single player without the key makes it
  // false.
  if (!InRoom()) return true;
  for (const RoomPlayer& p : room_->players()) {
    const auto it = p.props.find(key);
    if (it == p.props.end() || *it != value) return false;
  }
  return true;
}

// Clears the local set only; nothing is sent, so what the room holds for this player is untouched.
void PhotonManager::ResetPlayerProperties() { localProps_ = Value::object(); }

Value PhotonManager::PlayerValue(const RoomPlayer& player) {
  // Event handlers take plain values, so the player is handed over as an object with these three
  // fields.
  return Value{{"actor", player.actor}, {"userId", player.userId}, {"nickName", player.nickName}};
}

// ---- time and the shared generator

std::string PhotonManager::GetTime() {
  const base::DateTime now = engine::Clock().LocalNow();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%04d", now.Hour(), now.Minute(), now.Second(),
                static_cast<int>((now.Ticks() / 1000) % 10000));
  return buffer;
}

int32_t PhotonManager::GetCurrentMin() {
  constexpr int64_t TicksPerMinute = 600000000;
  const int64_t ticks = StaticSet::ServerDateTime.Ticks();
  // Rounds up to the next whole minute: 600,000,000 ticks give 1, and one tick more gives 2.
  return static_cast<int32_t>((ticks + TicksPerMinute - 1) / TicksPerMinute);
}

void PhotonManager::SeedRandom(int64_t seed) {
  // Replaces the generator, so every join starts its sequence from the beginning.
  MatcherRandom() = std::make_unique<SeededRandomSource>(static_cast<uint64_t>(seed));
}

int32_t PhotonManager::GetNextRandomRange(int32_t min, int32_t max) {
  // Before any room, the draws still come from a fixed generator, never from nothing.
  if (!MatcherRandom()) SeedRandom(0);
  // Static, like the generator behind it: all managers in the process draw from one sequence.
  return GameUtils::RandomRange(*MatcherRandom(), min, max);
}

void PhotonManager::AbortThread() {
  threadRun = false;
  GameUtils::Log("PhotonMatcher / AbortThread() / no send thread runs: every call leaves from the main loop");
}

}  // namespace halvane
