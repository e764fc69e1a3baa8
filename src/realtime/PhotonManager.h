#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/network/NetworkView.h"
#include "platform/rooms/RoomWire.h"
#include "realtime/RoomClient.h"

namespace halvane {

enum class PhotonConnectType : int32_t { JoinLobby = 0, JoinRoom = 1, JoinRandomRoom = 2 };
// When the game scene starts: once the room is full, at once on joining (the room closes when
// full), or at once with an over-full room reported.
enum class MatchingType : int32_t { WaitForFullRoom = 0, FreeForAll = 1, WaitForFullRoom_AtInGame = 2 };
enum class PhotonMatcherEvent : int32_t {
  OnLog = 0,
  OnConnectedToMaster = 1,
  OnDisconnected = 2,
  OnJoinRandomFailed = 3,
  OnJoinRoomFailed = 4,
  OnCreatedRoom = 5,
  OnJoinedLobby = 6,
  OnJoinedRoom = 7,
  OnLeftRoom = 8,
  OnPlayerEnteredRoom = 9,
  OnPlayerLeftRoom = 10,
};
const char* ToString(PhotonMatcherEvent e);

// The matchmaker of the plaza and battle-royal stages: it connects to the room service of the
// player's game server, joins the lobby of that server, joins a random room of the same server
// made within the last minutes (creating one when none fits), decides when the game starts, and
// relays named calls through its own view (999). Every line it logs begins "PhotonMatcher / ".
//
// A player's game server is 0, 10000, 20000 or 30000 (or 0 to 3 in older saves); the four
// lobbies "L0" to "L3" are one per server. The room properties "C0" (creation minute), "C1"
// (game server), "C2"/"C3" (rating window), "s" (the room's shared seed) and "r" (ready count)
// are 32-bit integers; the first four are lobby-visible, so the random join filters on them.
class PhotonManager : public engine::Component {
 public:
  using Value = platform::rooms::Value;
  using PhotonEventCallback = std::function<void(const std::vector<Value>& parameters)>;
  using DisconnectConditionDelegate = std::function<bool()>;
  using PhotonRoomPropertyUpdateCallback = std::function<void(const Value& value)>;
  using PhotonPlayerPropertyUpdateCallback =
      std::function<void(const RoomPlayer& player, const Value& value)>;
  using RPCDelegate =
      std::function<void(const std::vector<engine::NetValue>& parameters, const engine::RpcInfo& info)>;

  static constexpr const char* ReadyKey = "r";
  static constexpr const char* RandomSeedKey = "s";
  static constexpr int32_t ViewId = 999;
  static constexpr int32_t SeedLimit = 2147483647;  // "s" is drawn from [0, this)

  // ---- settings (a scene may change them before connecting) ----
  PhotonConnectType photonConnectType = PhotonConnectType::JoinRandomRoom;
  std::function<void()> OnGameStart;  // instead of loading GameLevel; cleared after one call
  std::function<void(const std::vector<RoomListing>&)> OnRoomUpdated;
  std::string GameLevel = "06_GamePlay_Battle_0";
  bool IsOfflineMode = false;
  int32_t RoomTimeoutFilter = 3;  // minutes
  std::vector<std::string> LobbyNames{"L0", "L1", "L2", "L3"};
  MatchingType matchingType = MatchingType::WaitForFullRoom;
  bool IsAllowedAI = true;
  bool IsAllowedRoomTimeOut = true;
  bool IsAllowedMatchmakingRating = false;
  bool IsAllowedGameServerCheck = true;
  int32_t MatchmakingRatingScoreAllowRange_Max = 100;
  int32_t MatchmakingRatingScoreAllowRange_Min = -100;
  int32_t MatchmakingRatingScore = 0;
  int32_t MatchmakingRatingScore_Min = 0, MatchmakingRatingScore_Max = 0;
  int32_t SecondsForWait = 10;
  std::string NickName = "UserName";
  std::string GameVersion = "1";
  uint8_t MaxPlayerCount = 30;
  int32_t CurrentAICount = 0;
  int32_t MaxAICount = 5;
  // Extra properties of every room this client creates (lobby-visible too), in their order.
  Value InitRoomProperties;  // null: none
  // Conditions the random join adds to its filter (after the others, joined by " AND "); empty
  // by default. Rooms of different kinds sharing a lobby keep apart by an initial property.
  std::string ExtraRoomFilter;
  std::vector<std::string> Lobbies;  // built on waking, one per lobby name
  DisconnectConditionDelegate DisconnectConditionChecker = [] { return false; };
  std::map<PhotonMatcherEvent, PhotonEventCallback> EventCallbacks;
  std::map<std::string, PhotonRoomPropertyUpdateCallback> RoomPropertiesUpdateCallback;
  std::map<std::string, PhotonPlayerPropertyUpdateCallback> PlayerPropertiesUpdateCallback;
  std::map<std::string, RPCDelegate> RPCCallBacks;
  int32_t ReadyCount = 0;

  // What the service was last given (connect sets them).
  std::string fixedRegion;
  float keepAliveInBackground = 0;

  // Where the room service is reached and the player's game server and clock come from; unset:
  // the game server's hub connection, the user data store and the game clock.
  RoomClient::ConnectionSource connectionSource;
  std::function<int32_t()> gameServerSource;
  std::function<int32_t()> serverTimeMinSource;

  PhotonManager();
  ~PhotonManager() override;
  void Awake() override;
  void OnDestroy() override;

  // ---- operations, in slot order ----
  virtual void Init();
  virtual void Connect();
  virtual void Disconnect();
  virtual void CreateRandomRoom();
  virtual void CreateRoom(const std::string& name);
  virtual void JoinLobby();
  virtual void JoinRandomRoom();
  virtual void JoinRoom(const std::string& name);
  virtual void JoinOrCreateRoom(const std::string& name);
  virtual void LeaveRoom();
  virtual void SetReady(int32_t count);
  virtual void NoticeFullRoom() {}
  virtual void StartGameScene();
  virtual void CheckFullRoom(const std::function<void()>& onFail);
  virtual void SendRPC(const std::string& rpc, std::vector<engine::NetValue> parameters,
                       platform::rooms::RpcTarget rpcTarget);
  virtual void ReceiveRPC(const std::string& rpc, const std::vector<engine::NetValue>& parameters,
                          const engine::RpcInfo& info);

  // The lobby of the player's game server: 0 to 3 as stored, 10000, 20000 and 30000 as 1, 2
  // and 3; none for any other server (no lobby of it exists). 0 without the server check.
  std::optional<int32_t> LobbyIndex() const;
  static std::optional<int32_t> LobbyIndexOf(int32_t gameServer);
  // The region the service is fixed to for a game server.
  static std::string RegionOf(int32_t gameServer);
  int32_t GameServer() const;
  int32_t ServerTimeMin() const;
  uint8_t CurrentPlayerCount() const;
  // The random join's filter as the settings make it now.
  std::string RandomRoomFilter() const;

  void AddEventCallback(PhotonMatcherEvent e, PhotonEventCallback callback);
  void AddRoomPropertiesUpdateCallback(const std::string& key, PhotonRoomPropertyUpdateCallback callback);
  void AddPlayerPropertiesUpdateCallback(const std::string& key, PhotonPlayerPropertyUpdateCallback callback);
  void AddRPCCallBacks(const std::string& key, RPCDelegate rpc);
  void InitEventCallbacks();
  void InitRPCCallBacks();
  void InitRoomPropertiesUpdateCallback();
  void InitPlayerPropertiesUpdateCallback();
  void EventCallback(PhotonMatcherEvent e, const std::vector<Value>& parameters = {});
  void Log(const std::string& text);

  void SetRoomProperties(const std::string& key, const Value& value);
  bool CheckRoomProperty(const std::string& key, const Value& value) const;
  std::optional<Value> GetRoomProperty(const std::string& key) const;
  void SetPlayerProperties(const std::string& key, const Value& value);
  std::vector<Value> GetPlayerProperties(const std::string& key) const;  // null where a player lacks it
  std::optional<Value> GetPlayerProperty(const std::string& key) const;
  bool CheckPlayerProperties(const std::string& key, const Value& value) const;
  void ResetPlayerProperties();
  static std::string GetTime();
  static int32_t GetCurrentMin();

  // The next integer in [min, max) of the generator every client of a room seeds alike (from the
  // room's "s" on joining).
  static int32_t GetNextRandomRange(int32_t min, int32_t max);
  static void SeedRandom(int64_t seed);
  // No send thread is ever started here (every call leaves from the main loop as it is made):
  // this only clears the loop's flag, so a launcher waking does not wait on anything.
  static void AbortThread();
  static bool threadRun;

  // ---- state ----
  bool IsConnected() const { return connected_; }
  bool IsOffline() const { return offline_; }
  bool InRoom() const { return room_ && room_->InRoom(); }
  bool IsMasterClient() const { return room_ && room_->IsMasterClient(); }
  RoomClient* room() const { return room_.get(); }
  // The room client, made on first use over connectionSource.
  RoomClient& Room();
  engine::NetworkView* photonView() const { return view_.Get(); }
  static Value PlayerValue(const RoomPlayer& player);

 private:
  RoomOptions MakeRoomOptions(bool logInitial);
  void Subscribe(RoomClient& room);
  void OnConnectedToMaster();
  void HandleDisconnected(const std::string& cause);
  void HandleJoinedRoom();
  void HandlePlayerEntered(const RoomPlayer& player);
  void HandleRoomProperties(const Value& changed);
  void HandlePlayerProperties(const RoomPlayer& player, const Value& changed);
  void HandleRoomList(const std::vector<RoomListing>& rooms);
  void AddView();
  const std::string* LobbyName();

  std::unique_ptr<RoomClient> room_;
  engine::Ref<engine::NetworkView> view_;
  Value localProps_ = Value::object();
  bool connected_ = false, offline_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace halvane
