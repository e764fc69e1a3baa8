/*
 * Routes the battle scene's room traffic through maps of callbacks, keyed by event, property or
 * call name. Awake puts in the handler that counts ready players and registers the view that named
 * calls arrive on. OnEnable seeds the generator and subscribes to the room, and OnDisable and
 * OnDestroy take the subscriptions back. SetReady only sends the property; the count moves when an
 * update reaches OnRoomPropertiesUpdate, which hands it to Awake's handler. Log lines travel
 * through the same event map, under OnLog.
 */
#include "realtime/PhotonLauncher.h"

#include <cstdio>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "realtime/PhotonManager.h"
#include "realtime/RoomClient.h"

namespace halvane {

namespace {
// One generator for the whole process, not one per launcher: it outlives the scene and stays empty
// until SeedShared fills it.
std::unique_ptr<SeededRandomSource>& Shared() {
  static std::unique_ptr<SeededRandomSource> rand;
  return rand;
}
std::string NickOf(RoomClient* room, int32_t actor) {
  if (!room) return "";
  const RoomPlayer* p = room->Player(actor);
  return p ? p->nickName : "";
}
}  // namespace

const char* ToString(PhotonLauncherEvent e) {
  // With no default label, a compiler that checks switches can point out an event added without a
  // name here.
  switch (e) {
    case PhotonLauncherEvent::OnLog:
      return "OnLog";
    case PhotonLauncherEvent::OnSceneLoadComplete:
      return "OnSceneLoadComplete";
    case PhotonLauncherEvent::OnReady:
      return "OnReady";
    case PhotonLauncherEvent::OnStart:
      return "OnStart";
  }
  return "?";
}

PhotonLauncher::PhotonLauncher() {
  EventCallbacks[PhotonLauncherEvent::OnLog] = [](const std::vector<Value>& p) {
    if (!p.empty() && p[0].is_string()) GameUtils::Log(p[0].get<std::string>());
  };
}

RoomClient* PhotonLauncher::Room() const {
  // Null when the current network room is not a RoomClient, so callers test the result before
  // using it.
  return dynamic_cast<RoomClient*>(&engine::NetworkRoom::Current());
}

void PhotonLauncher::Awake() {
  // The matchmaker's send loop stops before the battle (none runs: its flag only clears).
  PhotonManager::AbortThread();
  RoomPropertiesUpdateCallback[ReadyKey] = [this](const Value& value) {
    // A value that is not an integer adds 0, yet the handler still raises OnReady.
    const int32_t add = value.is_number_integer() ? value.get<int32_t>() : 0;
    ReadyCount += add;
    Log(base::Format("PhotonLauncher / OnRoomPropertiesUpdate() / OnReady / ReadyCount: {0} (+{1})",
                     ReadyCount, add));
    EventCallback(PhotonLauncherEvent::OnReady, {});
    RoomClient* room = Room();
    // Equality, not "at least": with a maximum of 2, two updates of 1 bring the count to 2 and
    // raise OnStart, while a further 1 makes 3 and does not raise it again.
    if (room && ReadyCount == room->maxPlayers()) {
      Log("PhotonLauncher / OnRoomPropertiesUpdate() / All ready!");
      EventCallback(PhotonLauncherEvent::OnStart, {});
    }
  };
  // The relay's calls come in on a view the scene gives every client under the same id.
  engine::NetworkRoom& room = engine::NetworkRoom::Current();
  engine::NetworkView* view = room.AddSceneView(gameObject(), LauncherViewId);
  if (view) {
    view_ = engine::Ref<engine::NetworkView>(view);
    view->RegisterAnyRpc("ReceiveRPC",
                         [this](const std::vector<engine::NetValue>& args, const engine::RpcInfo& info) {
                           // The first argument must be the call's name; anything else is dropped
                           // before std::get, which would throw on another type.
                           if (args.empty() || engine::TypeOf(args[0]) != engine::NetType::Text) return;
                           ReceiveRPC(std::get<std::string>(args[0]),
                                      std::vector<engine::NetValue>(args.begin() + 1, args.end()), info);
                         });
  } else {
    GameUtils::Warning("PhotonLauncher / the launcher's view id is taken in this room");
  }
  EventCallback(PhotonLauncherEvent::OnSceneLoadComplete, {});
}

void PhotonLauncher::OnEnable() {
  std::weak_ptr<bool> alive = alive_;
  // Calls held while a scene loads flow again once it is there.
  sceneToken_ = engine::Engine::Get().sceneLoaded.Subscribe([alive](engine::Scene*, engine::LoadSceneMode) {
    // OnDestroy resets alive_, so a callback that outlasts its subscription stops here and does
    // nothing.
    if (alive.expired()) return;
    if (auto* room = dynamic_cast<RoomClient*>(&engine::NetworkRoom::Current()))
      room->isMessageQueueRunning = true;
  });
  RoomClient* room = Room();
  if (!room || !room->InRoom()) {
    GameUtils::Warning("PhotonLauncher / enabled outside a room: no shared seed");
    return;
  }
  const Value* seed = room->RoomProperty(RandomSeedKey);
  // Each enabling inside a room starts the sequence again from its first number, dropping the
  // draws made so far.
  if (seed && seed->is_number_integer())
    SeedShared(seed->get<int64_t>());
  else
    GameUtils::Warning("PhotonLauncher / the room has no seed \"s\"");
  // Kept so that Unsubscribe can tell whether these tokens belong to the room that is current by
  // then.
  subscribedRoom_ = room;
  roomPropsToken_ = room->OnRoomPropertiesUpdate.Subscribe([this, alive](const Value& changed) {
    if (!alive.expired()) OnRoomPropertiesUpdate(changed);
  });
  playerPropsToken_ =
      room->OnPlayerPropertiesUpdate.Subscribe([this, alive](const RoomPlayer& p, const Value& changed) {
        if (!alive.expired()) OnPlayerPropertiesUpdate(p, changed);
      });
}

// Runs from OnDisable and again from OnDestroy; the pointer cleared at the end makes the second
// run skip the room's events. It is compared with the current room before it is followed, since
// the room it names may be gone.
void PhotonLauncher::Unsubscribe() {
  engine::Engine::Get().sceneLoaded.Unsubscribe(sceneToken_);
  // The room may have been replaced meanwhile; only the one subscribed to is asked.
  if (subscribedRoom_ && subscribedRoom_ == Room()) {
    subscribedRoom_->OnRoomPropertiesUpdate.Unsubscribe(roomPropsToken_);
    subscribedRoom_->OnPlayerPropertiesUpdate.Unsubscribe(playerPropsToken_);
  }
  subscribedRoom_ = nullptr;
}

void PhotonLauncher::OnDisable() { Unsubscribe(); }

void PhotonLauncher::OnDestroy() {
  Unsubscribe();
  alive_.reset();
}

void PhotonLauncher::SetReady(int32_t count) {
  RoomClient* room = Room();
  Log(base::Format("PhotonLauncher / SetReady() / Nickname: {0}, Count: {1} ({2})",
                   room ? room->nickName : std::string(), count, GetTime()));
  if (room) room->SetRoomProperties(Value{{ReadyKey, count}}).Forget();
}

void PhotonLauncher::LeaveRoom() {
  RoomClient* room = Room();
  Log(base::Format("PhotonLauncher / LeaveRoom() / Self: {0} ({1})", room ? room->nickName : std::string(),
                   GetTime()));
  if (room) room->LeaveRoom().Forget();
}

void PhotonLauncher::Disconnect() {
  RoomClient* room = Room();
  Log(base::Format("PhotonLauncher / Disconnect() / Self: {0} ({1})", room ? room->nickName : std::string(),
                   GetTime()));
  if (!room) return;
  // Neither call is waited for: Forget starts them and lets this method return at once.
  room->LeaveRoom().Forget();
  room->LeaveLobby().Forget();
}

void PhotonLauncher::SeedShared(int64_t seed) {
  // A negative seed wraps around to a large unsigned one, the same on every client, so it still
  // gives a shared sequence.
  Shared() = std::make_unique<SeededRandomSource>(static_cast<uint64_t>(seed));
}

int32_t PhotonLauncher::GetNextRandomRange(int32_t min, int32_t max) {
  // Unseeded (no room yet), the draws still come from a fixed generator, never from nothing.
  if (!Shared()) SeedShared(0);
  // Clients stay in step only while they make the same draws in the same order; one extra draw on
  // one client shifts all its later numbers.
  return GameUtils::RandomRange(*Shared(), min, max);
}

void PhotonLauncher::EventCallback(PhotonLauncherEvent e, const std::vector<Value>& parameters) {
  // OnLog is left out because Log itself raises OnLog through this method, and logging it here
  // would recurse without end.
  if (e != PhotonLauncherEvent::OnLog)
    Log(std::string("PhotonLauncher / EventCallback() / event: ") + ToString(e));
  // find, unlike operator[], adds no empty entry, and the second test matters because calling an
  // empty std::function throws.
  const auto it = EventCallbacks.find(e);
  if (it != EventCallbacks.end() && it->second) it->second(parameters);
}

void PhotonLauncher::SendRPC(const std::string& rpc, std::vector<engine::NetValue> parameters,
                             platform::rooms::RpcTarget target) {
  engine::NetworkView* view = view_.Get();
  if (!view) return;
  std::vector<engine::NetValue> args;
  args.reserve(parameters.size() + 1);
  args.emplace_back(rpc);
  for (auto& p : parameters) args.push_back(std::move(p));
  // Only a RoomClient takes the target; with another kind of room the call goes out through the
  // view without it.
  if (RoomClient* room = dynamic_cast<RoomClient*>(view->room()))
    room->SendRpc(view->viewID(), "ReceiveRPC", std::move(args), target);
  else
    view->SendRpc("ReceiveRPC", std::move(args));
}

void PhotonLauncher::ReceiveRPC(const std::string& rpc, const std::vector<engine::NetValue>& parameters,
                                const engine::RpcInfo& info) {
  Log(base::Format("PhotonLauncher / ReceiveRPC / RPC: {0}, Sender: {1} ({2})", rpc,
                   NickOf(Room(), info.sender), GetTime()));
  // A call nobody registered for is logged above and then ignored.
  const auto it = RPCCallBacks.find(rpc);
  if (it != RPCCallBacks.end() && it->second) it->second(parameters, info);
}

void PhotonLauncher::Log(const std::string& text) {
  EventCallback(PhotonLauncherEvent::OnLog, {Value(text)});
}

std::string PhotonLauncher::GetTime() {
  const base::DateTime now = engine::Clock().LocalNow();
  char buffer[32];
  // The last four digits are ten-thousandths of a second: a second has 10,000,000 ticks, so
  // 1,234,567 ticks into one give 1234, and the remainder by 10000 drops the whole seconds.
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%04d", now.Hour(), now.Minute(), now.Second(),
                static_cast<int>((now.Ticks() / 1000) % 10000));
  return buffer;
}

void PhotonLauncher::OnRoomPropertiesUpdate(const Value& changed) {
  // Only the first entry of an update is looked at, as the battle's properties are set one at
  // a time.
  if (!changed.is_object() || changed.empty()) return;
  const auto first = changed.items().begin();
  Log(base::Format("PhotonLauncher / OnRoomPropertiesUpdate() / Property: {0} ({1})", first.key(),
                   GetTime()));
  const auto it = RoomPropertiesUpdateCallback.find(first.key());
  if (it != RoomPropertiesUpdateCallback.end() && it->second) it->second(first.value());
}

void PhotonLauncher::OnPlayerPropertiesUpdate(const RoomPlayer& player, const Value& changed) {
  if (!changed.is_object() || changed.empty()) return;
  const auto first = changed.items().begin();
  Log(base::Format("PhotonLauncher / OnPlayerPropertiesUpdate() / Target: {0}, Property: {1} ({2})",
                   player.nickName, first.key(), GetTime()));
  const auto it = PlayerPropertiesUpdateCallback.find(first.key());
  if (it != PlayerPropertiesUpdateCallback.end() && it->second) it->second(player, first.value());
}

}  // namespace halvane
