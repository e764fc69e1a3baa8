#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Task.h"
#include "engine/network/NetworkView.h"
#include "platform/hub/HubConnection.h"
#include "platform/rooms/RoomWire.h"

namespace halvane {

// One player of the current room as the server listed it.
struct RoomPlayer {
  int32_t actor = 0;
  int32_t userId = 0;
  std::string nickName;
  platform::rooms::Value props = platform::rooms::Value::object();
};

// A room of a lobby's list.
struct RoomListing {
  std::string name;
  int32_t players = 0;
  int32_t maxPlayers = 0;
  bool open = true;
  bool visible = true;
  platform::rooms::Value props = platform::rooms::Value::object();  // the lobby-visible ones
};

// What a room is made with.
struct RoomOptions {
  int32_t maxPlayers = 0;  // 0: as many as a room holds (255)
  bool open = true;
  bool visible = true;
  platform::rooms::Value props = platform::rooms::Value::object();  // in the order given
  std::vector<std::string> lobbyKeys;  // properties the lobby shows and filters on
  std::string lobby;
};

// The server's answer to one room operation.
struct RoomAnswer {
  int32_t code = 0;
  std::string message;
  platform::rooms::Value body;
  bool ok() const { return code == 0; }
};

// The client's network room: the real-time room service of the local game server, reached
// over the game server's hub connection. Operations go out as the hub methods "Room_*"; what
// the server tells (players coming and going, properties, objects, relayed calls, streams)
// arrives as "Room_Event" pushes, which are handed on on the main loop in the order the server
// sent them, once per frame, and only while this client is in the room they belong to.
//
// As an engine::NetworkRoom it is what network views send through while it is bound: its
// calls reach every client through the server, this one included, with the sender the server
// stamped. Outside a room it behaves like the offline room.
class RoomClient final : public engine::NetworkRoom {
 public:
  using Value = platform::rooms::Value;
  using ConnectionSource = std::function<std::shared_ptr<platform::hub::HubConnection>()>;
  // Writes an owned view's state for this tick; none when nothing changed.
  using StreamWriter = std::function<std::optional<std::vector<uint8_t>>()>;
  using StreamReader = std::function<void(int32_t sender, const std::vector<uint8_t>& bytes)>;

  static constexpr int32_t ViewBlock = 100000;  // the server's per-actor block of view ids
  static constexpr int32_t NotConnected = -1;   // an answer's code when no server answered

  explicit RoomClient(ConnectionSource connection);
  // The game server's hub connection, as the game-server client holds it.
  static ConnectionSource GameServerConnection();
  ~RoomClient() override;

  // ---- settings given to the service ----
  std::string nickName = "UserName";
  std::string appVersion = "1";
  int32_t sendRate = 20;           // calls leave as they are made; kept for the caller's pacing
  int32_t serializationRate = 10;  // state-stream ticks per second
  // The master's scene load is followed here (the scene loaded by the engine) when set.
  bool automaticallySyncScene = false;
  // Pushes wait while this is off (a scene on its way in); the launcher switches it on.
  bool isMessageQueueRunning = true;

  // ---- operations; each answer is applied (room state, events) before the task completes ----
  engine::Task<RoomAnswer> Hello();
  engine::Task<RoomAnswer> JoinLobby(std::string lobby);
  engine::Task<RoomAnswer> LeaveLobby();
  engine::Task<RoomAnswer> CreateRoom(std::optional<std::string> name, RoomOptions options);
  engine::Task<RoomAnswer> JoinRoom(std::string name);
  engine::Task<RoomAnswer> JoinOrCreateRoom(std::string name, RoomOptions options);
  engine::Task<RoomAnswer> JoinRandomRoom(std::string lobby, std::string filter, int32_t expectedMaxPlayers);
  // Leaves at once here (the room's views go), then tells the server.
  engine::Task<RoomAnswer> LeaveRoom();
  // With expected values the server applies the set only while the room still has them.
  engine::Task<RoomAnswer> SetRoomProperties(Value props, std::optional<Value> expected = std::nullopt);
  engine::Task<RoomAnswer> SetPlayerProperties(Value props);
  engine::Task<RoomAnswer> SetOpenVisible(std::optional<bool> open, std::optional<bool> visible);
  engine::Task<RoomAnswer> SetMasterClient(int32_t actor);
  // The master's scene load: the others get OnLoadScene.
  engine::Task<RoomAnswer> LoadLevel(std::string scene);
  void RemoveRPCs(int32_t viewId);
  void SendRpc(int32_t viewId, std::string name, std::vector<engine::NetValue> args,
               platform::rooms::RpcTarget target);
  // A call for one player of the room only (never kept for later joiners); nothing outside a
  // room.
  void SendRpcTo(int32_t actor, int32_t viewId, std::string name, std::vector<engine::NetValue> args);

  // ---- the current room ----
  bool InRoom() const { return inRoom_; }
  const std::string& roomName() const { return roomName_; }
  int32_t maxPlayers() const { return maxPlayers_; }
  bool isOpen() const { return open_; }
  bool isVisible() const { return visible_; }
  int32_t masterActor() const { return master_; }
  bool IsMasterClient() const { return inRoom_ && master_ == localActorNumber(); }
  const Value& roomProperties() const { return roomProps_; }
  const Value* RoomProperty(const std::string& key) const;
  const std::vector<RoomPlayer>& players() const { return players_; }
  const RoomPlayer* Player(int32_t actor) const;
  const std::string& scene() const { return scene_; }

  // ---- the state stream ----
  void SetStreamWriter(int32_t viewId, StreamWriter writer);
  void SetStreamReader(int32_t viewId, StreamReader reader);
  // Runs one serialization tick now: every owned view with a writer may send.
  void SerializeNow();

  // ---- engine::NetworkRoom ----
  engine::GameObject* Instantiate(std::string_view templatePath, const base::Vector3& position,
                                  const base::Quaternion& rotation,
                                  std::vector<engine::NetValue> data = {}) override;
  void Destroy(engine::NetworkView* view) override;
  void Send(engine::NetworkView& from, std::string name, std::vector<engine::NetValue> args) override;

  // Hands out the pushes that arrived (the engine runs it once a frame).
  void DeliverPushes();

  // ---- what happens, on the main loop ----
  engine::Event<const RoomAnswer&> OnCreatedRoom;
  engine::Event<> OnJoinedRoom;
  engine::Event<int32_t, const std::string&> OnCreateRoomFailed;
  engine::Event<int32_t, const std::string&> OnJoinRoomFailed;
  engine::Event<int32_t, const std::string&> OnJoinRandomFailed;
  engine::Event<> OnLeftRoom;
  engine::Event<const std::string&> OnJoinedLobby;
  engine::Event<const std::vector<RoomListing>&> OnRoomListUpdate;
  engine::Event<const RoomPlayer&> OnPlayerEnteredRoom;
  engine::Event<const RoomPlayer&> OnPlayerLeftRoom;
  engine::Event<int32_t> OnMasterClientSwitched;
  engine::Event<const Value&> OnRoomPropertiesUpdate;  // the set as it was made, in its order
  engine::Event<const RoomPlayer&, const Value&> OnPlayerPropertiesUpdate;
  engine::Event<const std::string&> OnLoadScene;
  engine::Event<const std::string&> OnDisconnected;

  // Encoding of call arguments and creation data: integers, floats, booleans, texts, and a
  // vector as an array of three floats. Decoding refuses anything else (none).
  static Value EncodeArgs(const std::vector<engine::NetValue>& args);
  static std::optional<std::vector<engine::NetValue>> DecodeArgs(const Value& array);

 protected:
  int32_t NextViewId() override;

 private:
  engine::Task<RoomAnswer> Invoke(std::string operation, Value args);
  void Fire(std::string operation, Value args);
  std::shared_ptr<platform::hub::HubConnection> Connection();
  void OnHubMessage(const platform::hub::HubMessage& message);
  bool ApplyRoom(const RoomAnswer& answer);
  void ResetRoom();
  void Handle(const Value& event);
  void Tick();
  static RoomPlayer PlayerOf(const Value& v);
  static void Merge(Value& into, const Value& set);

  ConnectionSource source_;
  std::weak_ptr<platform::hub::HubConnection> subscribed_;
  uint64_t messageToken_ = 0, closedToken_ = 0;
  std::shared_ptr<bool> alive_;
  std::deque<Value> pushes_;
  bool inRoom_ = false;
  bool joining_ = false;
  std::string roomName_;
  int32_t maxPlayers_ = 0;
  bool open_ = true, visible_ = true;
  int32_t master_ = 0;
  Value roomProps_ = Value::object();
  std::vector<RoomPlayer> players_;
  std::string scene_;
  int32_t nextOwnView_ = 0;
  std::map<int32_t, StreamWriter> writers_;
  std::map<int32_t, StreamReader> readers_;
  double sinceTick_ = 0;
};

}  // namespace halvane
