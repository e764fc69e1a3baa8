#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/GameUtilsRandom.h"
#include "engine/Component.h"
#include "engine/network/NetworkView.h"
#include "platform/rooms/RoomWire.h"

namespace halvane {

class RoomClient;
struct RoomPlayer;

enum class PhotonLauncherEvent { OnLog = 0, OnSceneLoadComplete = 1, OnReady = 2, OnStart = 3 };
const char* ToString(PhotonLauncherEvent e);

// The battle scene's launcher: counts the players who are ready (the room property "r" adds
// up every set of it), starts the battle once the count reaches the room's maximum, seeds one
// generator from the room's seed "s" so every client of the room draws the same numbers, and
// relays named calls through its own view.
class PhotonLauncher : public engine::Component {
 public:
  using Value = platform::rooms::Value;
  using EventCallback_t = std::function<void(const std::vector<Value>& parameters)>;
  using RoomPropertyCallback = std::function<void(const Value& value)>;
  using PlayerPropertyCallback = std::function<void(const RoomPlayer& player, const Value& value)>;
  using RPCDelegate =
      std::function<void(const std::vector<engine::NetValue>& parameters, const engine::RpcInfo& info)>;

  static constexpr const char* ReadyKey = "r";
  static constexpr const char* RandomSeedKey = "s";
  // The launcher's view is one of the scene's own, the same id on every client.
  static constexpr int32_t LauncherViewId = 998;

  int32_t ReadyCount = 0;
  std::map<std::string, RoomPropertyCallback> RoomPropertiesUpdateCallback;
  std::map<std::string, PlayerPropertyCallback> PlayerPropertiesUpdateCallback;
  std::map<PhotonLauncherEvent, EventCallback_t> EventCallbacks;
  std::map<std::string, RPCDelegate> RPCCallBacks;

  PhotonLauncher();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void SetReady(int32_t count);
  void LeaveRoom();
  // Leaves the room and the lobby: the game server's connection itself stays.
  void Disconnect();
  // The next integer in [min, max) of the room's shared generator.
  static int32_t GetNextRandomRange(int32_t min, int32_t max);
  // Seeds the shared generator (enabling does, from the room's "s").
  static void SeedShared(int64_t seed);
  void EventCallback(PhotonLauncherEvent e, const std::vector<Value>& parameters);
  void SendRPC(const std::string& rpc, std::vector<engine::NetValue> parameters,
               platform::rooms::RpcTarget target);
  void ReceiveRPC(const std::string& rpc, const std::vector<engine::NetValue>& parameters,
                  const engine::RpcInfo& info);
  void Log(const std::string& text);
  static std::string GetTime();

  void OnRoomPropertiesUpdate(const Value& changed);
  void OnPlayerPropertiesUpdate(const RoomPlayer& player, const Value& changed);

  engine::NetworkView* photonView() const { return view_.Get(); }

 private:
  RoomClient* Room() const;
  void Unsubscribe();

  engine::Ref<engine::NetworkView> view_;
  RoomClient* subscribedRoom_ = nullptr;
  uint64_t roomPropsToken_ = 0, playerPropsToken_ = 0, sceneToken_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace halvane
