/*
 * Keeps this client's copy of a room on the game server and exchanges requests and events with it
 * over the hub connection. Requests go out through Invoke, whose answer the caller awaits, or
 * through Fire, which only logs a refusal. Events come in through OnHubMessage, wait in pushes_
 * and are applied by Handle, mostly from the engine's update tick. ApplyRoom fills the room state
 * from a join's answer and ResetRoom clears it; joining_ and isMessageQueueRunning hold the queue
 * back in between. Callbacks and coroutines keep a weak copy of alive_ and check it before they
 * touch the client again.
 */
#include "realtime/RoomClient.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/GameUtilsLog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "hub/Core.h"
#include "net/SignalRManager.h"

namespace halvane {

using platform::hub::HubConnection;
using platform::rooms::RpcTarget;
using Value = RoomClient::Value;

namespace {

// A missing key and a value of another type both read as empty text, so a caller can't tell them
// apart from text that is really empty.
std::string TextOf(const Value& v, const char* key) {
  const auto it = v.find(key);
  return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// A number that doesn't fit 32 bits gives the fallback instead of being cut down: 3000000000 with
// the default fallback reads as 0. A floating value such as 3.0 gives the fallback too.
int32_t IntOf(const Value& v, const char* key, int32_t fallback = 0) {
  const auto it = v.find(key);
  if (it == v.end() || !it->is_number_integer()) return fallback;
  const int64_t n = it->get<int64_t>();
  return n < INT32_MIN || n > INT32_MAX ? fallback : static_cast<int32_t>(n);
}
bool BoolOf(const Value& v, const char* key, bool fallback) {
  const auto it = v.find(key);
  return it != v.end() && it->is_boolean() ? it->get<bool>() : fallback;
}
// Integers are accepted as well, so a coordinate sent as 1 instead of 1.0 still reads.
std::optional<float> FloatOf(const Value& v) {
  if (!v.is_number()) return std::nullopt;
  return static_cast<float>(v.get<double>());
}
// Anything but an array of three leaves the default vector. Inside such an array, an element that
// is no number becomes 0 and the other two are kept.
base::Vector3 VectorOf(const Value& v) {
  base::Vector3 out;
  if (v.is_array() && v.size() == 3) {
    out.x = FloatOf(v[0]).value_or(0);
    out.y = FloatOf(v[1]).value_or(0);
    out.z = FloatOf(v[2]).value_or(0);
  }
  return out;
}
// The order is x, y, z, w, the same as Instantiate sends. Any other shape gives the identity
// rotation.
base::Quaternion RotationOf(const Value& v) {
  base::Quaternion q = base::Quaternion::identity();
  if (v.is_array() && v.size() == 4)
    q = {FloatOf(v[0]).value_or(0), FloatOf(v[1]).value_or(0), FloatOf(v[2]).value_or(0),
         FloatOf(v[3]).value_or(1)};
  return q;
}

}  // namespace

RoomClient::RoomClient(ConnectionSource connection)
    : source_(std::move(connection)), alive_(std::make_shared<bool>(true)) {
  // The ticker may still be called after this client is gone, so it asks the weak token first and
  // returns false without touching the object.
  std::weak_ptr<bool> alive = alive_;
  engine::Engine::Get().AddTicker(engine::Engine::Phase::Update, [this, alive] {
    if (alive.expired()) return false;
    Tick();
    return true;
  });
}

RoomClient::~RoomClient() {
  // Dropping the only strong reference comes first: from here on the ticker, the subscriptions and
  // suspended operations see an expired token.
  alive_.reset();
  if (auto c = subscribed_.lock()) {
    c->OnMessage.Unsubscribe(messageToken_);
    c->OnClosed.Unsubscribe(closedToken_);
  }
  // Only a client in a room has bound itself as the network room, so one outside a room leaves the
  // current binding alone.
  if (inRoom_) NetworkRoom::Bind(nullptr);
}

RoomClient::ConnectionSource RoomClient::GameServerConnection() {
  // The lookup runs on each call instead of capturing a connection, so Connection notices when the
  // manager holds a different one.
  return []() -> std::shared_ptr<HubConnection> {
    Core* core = Core::Instance();
    if (!core) return nullptr;
    // A manager of another type, or none at all, makes the cast null, and Connection then reports
    // that there is no connection.
    auto* client = dynamic_cast<SignalRManager*>(core->signalRManager.Get());
    // The connection the boot logged in on: GetConnection makes a new, unconnected one that
    // the server knows no account of.
    return client ? client->hubConnection : nullptr;
  };
}

// Subscribes on first use and moves the subscriptions when the source hands out another
// connection. The client keeps only a weak reference to it, so it doesn't prolong the connection's
// life.
std::shared_ptr<HubConnection> RoomClient::Connection() {
  std::shared_ptr<HubConnection> c = source_ ? source_() : nullptr;
  if (!c) return nullptr;
  if (subscribed_.lock() != c) {
    // The tokens belong to the old connection and are overwritten below, so they must be given
    // back first; otherwise its events would still reach this client.
    if (auto old = subscribed_.lock()) {
      old->OnMessage.Unsubscribe(messageToken_);
      old->OnClosed.Unsubscribe(closedToken_);
    }
    subscribed_ = c;
    std::weak_ptr<bool> alive = alive_;
    messageToken_ = c->OnMessage.Subscribe([this, alive](HubConnection&, const platform::hub::HubMessage& m) {
      if (!alive.expired()) OnHubMessage(m);
    });
    closedToken_ = c->OnClosed.Subscribe([this, alive](HubConnection&) {
      if (alive.expired()) return;
      // The server forgets a connection's rooms when it ends, so this client is out too.
      const bool was = inRoom_;
      // The state is cleared before the events go out, so their handlers find the client already
      // out of the room. OnLeftRoom needs the flag saved above; OnDisconnected is raised even if
      // there was no room.
      ResetRoom();
      if (was) OnLeftRoom.Invoke();
      OnDisconnected.Invoke("the game server connection closed");
    });
  }
  return c;
}

// Only decodes and queues; nothing in the room changes here. Calls for another target or with an
// argument count other than one are passed over silently, while a payload that can't be decoded is
// logged.
void RoomClient::OnHubMessage(const platform::hub::HubMessage& message) {
  const auto* call = std::get_if<platform::hub::InvocationMessage>(&message);
  if (!call || call->target != platform::rooms::EventTarget) return;
  if (call->arguments.size() != 1) return;
  std::optional<Value> event = platform::rooms::Decode(call->arguments.front());
  if (!event || !event->is_object()) {
    GameUtils::Warning("RoomClient / an unreadable room event was dropped");
    return;
  }
  pushes_.push_back(std::move(*event));
}

// Turns a missing connection, a standard exception and an unreadable answer alike into a
// RoomAnswer with the code NotConnected, so callers check ok() and need no try block. After the
// await it uses only locals, so it can finish even when the client has been destroyed meanwhile.
engine::Task<RoomAnswer> RoomClient::Invoke(std::string operation, Value args) {
  std::shared_ptr<HubConnection> c = Connection();
  if (!c || c->State() != platform::hub::ConnectionState::Connected) {
    RoomAnswer refused;
    refused.code = NotConnected;
    refused.message = "not connected to the game server";
    co_return refused;
  }
  std::weak_ptr<bool> alive = alive_;
  RoomAnswer answer;
  // Set ahead so that the failure paths below need to add only a message.
  answer.code = NotConnected;
  try {
    std::string method = std::string(platform::rooms::MethodPrefix) + operation;
    std::vector<platform::hub::RawValue> arguments;
    arguments.push_back(platform::rooms::Encode(args));
    const platform::hub::RawValue raw = co_await c->InvokeRawAsync(std::move(method), std::move(arguments));
    std::optional<Value> body = platform::rooms::Decode(raw);
    if (!body || !body->is_object()) {
      answer.message = "an unreadable answer to Room_" + operation;
    } else {
      // Code and message are read before the body is moved out of the optional. A body without an
      // integer code counts as NotConnected.
      answer.code = IntOf(*body, "code", NotConnected);
      answer.message = TextOf(*body, "message");
      answer.body = std::move(*body);
    }
  } catch (const std::exception& e) {
    answer.message = e.what();
  }
  (void)alive;
  co_return answer;
}

// For operations nobody waits on. The caller gets no result, and a refusal shows up only as a
// warning in the log.
void RoomClient::Fire(std::string operation, Value args) {
  std::weak_ptr<bool> alive = alive_;
  // Everything is passed as a parameter because parameters are copied into the coroutine's frame.
  // Captures would live in the lambda object, a temporary that is gone once the coroutine first
  // suspends.
  [](RoomClient* self, std::weak_ptr<bool> alive, std::string op, Value a) -> engine::Task<void> {
    const RoomAnswer answer = co_await self->Invoke(op, std::move(a));
    if (alive.expired()) co_return;
    if (!answer.ok()) GameUtils::Warning("RoomClient / Room_" + op + " refused: " + answer.message);
  }(this, alive, std::move(operation), std::move(args))
                                                                                  .Forget();
}

// ---- operations

engine::Task<RoomAnswer> RoomClient::Hello() {
  std::weak_ptr<bool> alive = alive_;
  Value args{{"nickName", nickName}, {"appVersion", appVersion}};
  RoomAnswer a = co_await Invoke("Hello", std::move(args));
  // The name in the server's answer replaces the one asked for, and later create and join requests
  // send that one.
  if (!alive.expired() && a.ok()) nickName = TextOf(a.body, "nickName");
  co_return a;
}

engine::Task<RoomAnswer> RoomClient::JoinLobby(std::string lobby) {
  std::weak_ptr<bool> alive = alive_;
  Value args{{"lobby", lobby}};
  RoomAnswer a = co_await Invoke("JoinLobby", std::move(args));
  // The event is raised only on success; a refusal is visible just in the returned answer.
  if (!alive.expired() && a.ok()) OnJoinedLobby.Invoke(lobby);
  co_return a;
}

engine::Task<RoomAnswer> RoomClient::LeaveLobby() { return Invoke("LeaveLobby", Value::object()); }

namespace {
// Shared by CreateRoom and JoinOrCreateRoom so both send the same options. The room name is left
// out because CreateRoom may have none.
Value CreateArgs(const RoomOptions& o, const std::string& nickName) {
  // Starts as an array so that an empty key list is sent as an empty array and not as null.
  Value keys = Value::array();
  for (const auto& k : o.lobbyKeys) keys.push_back(k);
  return Value{{"lobby", o.lobby},     {"maxPlayers", o.maxPlayers}, {"open", o.open},
               {"visible", o.visible}, {"props", o.props},           {"lobbyKeys", std::move(keys)},
               {"nickName", nickName}};
}
}  // namespace

engine::Task<RoomAnswer> RoomClient::CreateRoom(std::optional<std::string> name, RoomOptions options) {
  Value args = CreateArgs(options, nickName);
  // Without a name the field is left out altogether.
  if (name) args["name"] = *name;
  std::weak_ptr<bool> alive = alive_;
  // Set before the request goes out: the room's first events can arrive ahead of the answer, and
  // Handle would drop them while inRoom_ is still false. DeliverPushes leaves them queued until
  // the flag is cleared.
  joining_ = true;
  RoomAnswer a = co_await Invoke("Create", std::move(args));
  if (alive.expired()) co_return a;
  joining_ = false;
  // The room is filled in before any event is raised, so handlers can read its players and
  // properties. An ok answer without a room object counts as a failure too.
  if (!ApplyRoom(a)) {
    OnCreateRoomFailed.Invoke(a.code, a.message);
  } else {
    OnCreatedRoom.Invoke(a);
    OnJoinedRoom.Invoke();
  }
  co_return a;
}

engine::Task<RoomAnswer> RoomClient::JoinRoom(std::string name) {
  std::weak_ptr<bool> alive = alive_;
  // Holds the queue as in CreateRoom. A refused join leaves the room the client is in untouched,
  // because ApplyRoom resets only after its checks.
  joining_ = true;
  Value args{{"name", name}, {"nickName", nickName}};
  RoomAnswer a = co_await Invoke("Join", std::move(args));
  if (alive.expired()) co_return a;
  joining_ = false;
  if (!ApplyRoom(a))
    OnJoinRoomFailed.Invoke(a.code, a.message);
  else
    OnJoinedRoom.Invoke();
  co_return a;
}

engine::Task<RoomAnswer> RoomClient::JoinOrCreateRoom(std::string name, RoomOptions options) {
  Value args = CreateArgs(options, nickName);
  args["name"] = name;
  std::weak_ptr<bool> alive = alive_;
  joining_ = true;
  RoomAnswer a = co_await Invoke("JoinOrCreate", std::move(args));
  if (alive.expired()) co_return a;
  joining_ = false;
  if (!ApplyRoom(a)) {
    // A failure is reported as a failed join, even if the server was trying to create the room.
    OnJoinRoomFailed.Invoke(a.code, a.message);
  } else {
    // OnCreatedRoom comes before OnJoinedRoom, as in CreateRoom. An answer without the flag is
    // taken as a join of an existing room.
    if (BoolOf(a.body, "created", false)) OnCreatedRoom.Invoke(a);
    OnJoinedRoom.Invoke();
  }
  co_return a;
}

engine::Task<RoomAnswer> RoomClient::JoinRandomRoom(std::string lobby, std::string filter,
                                                    int32_t expectedMaxPlayers) {
  std::weak_ptr<bool> alive = alive_;
  joining_ = true;
  Value args{{"lobby", lobby},
             {"filter", filter},
             {"expectedMaxPlayers", expectedMaxPlayers},
             {"nickName", nickName}};
  RoomAnswer a = co_await Invoke("JoinRandom", std::move(args));
  if (alive.expired()) co_return a;
  joining_ = false;
  // Has its own failure event, so a listener can tell that no room matched or was granted from a
  // failed join by name.
  if (!ApplyRoom(a))
    OnJoinRandomFailed.Invoke(a.code, a.message);
  else
    OnJoinedRoom.Invoke();
  co_return a;
}

engine::Task<RoomAnswer> RoomClient::LeaveRoom() {
  const bool was = inRoom_;
  // The room is dropped locally at once, without waiting for the server. OnLeftRoom follows after
  // the answer, whether the server agreed or not, and only if there was a room to leave.
  ResetRoom();
  std::weak_ptr<bool> alive = alive_;
  Value args = Value::object();
  RoomAnswer a = co_await Invoke("Leave", std::move(args));
  if (!alive.expired() && was) OnLeftRoom.Invoke();
  co_return a;
}

engine::Task<RoomAnswer> RoomClient::SetRoomProperties(Value props, std::optional<Value> expected) {
  // roomProps_ isn't changed here; it changes when a roomProps event reaches Handle. Code that
  // reads a property right after this call still sees the old value.
  Value args{{"props", std::move(props)}};
  // The field is sent only when the caller gives expected values; an empty object is still sent as
  // such.
  if (expected) args["expected"] = std::move(*expected);
  return Invoke("SetProperties", std::move(args));
}

engine::Task<RoomAnswer> RoomClient::SetPlayerProperties(Value props) {
  return Invoke("SetPlayerProperties", Value{{"props", std::move(props)}});
}

engine::Task<RoomAnswer> RoomClient::SetOpenVisible(std::optional<bool> open, std::optional<bool> visible) {
  // A flag that isn't given is left out of the request, which keeps "don't change" distinct from
  // false.
  Value args = Value::object();
  if (open) args["open"] = *open;
  if (visible) args["visible"] = *visible;
  return Invoke("SetFlags", std::move(args));
}

engine::Task<RoomAnswer> RoomClient::SetMasterClient(int32_t actor) {
  return Invoke("SetMaster", Value{{"actor", actor}});
}

engine::Task<RoomAnswer> RoomClient::LoadLevel(std::string scene) {
  scene_ = scene;
  // The master goes first; the others follow when they hear of it.
  if (automaticallySyncScene && !scene.empty()) engine::Engine::Get().LoadScene(scene);
  return Invoke("LoadScene", Value{{"scene", std::move(scene)}});
}

void RoomClient::RemoveRPCs(int32_t viewId) {
  // Outside a room there is no server-side buffer to clear, so nothing is sent.
  if (inRoom_) Fire("RemoveBufferedRpcs", Value{{"view", viewId}});
}

void RoomClient::SendRpc(int32_t viewId, std::string name, std::vector<engine::NetValue> args,
                         RpcTarget target) {
  if (!inRoom_) {
    // Alone, a call reaches this client's own view as the offline room delivers it.
    if (engine::NetworkView* view = Find(viewId)) NetworkRoom::Send(*view, std::move(name), std::move(args));
    return;
  }
  // The target goes out as the enum's number, so the order of RpcTarget's values is part of the
  // wire format.
  Fire("Rpc", Value{{"view", viewId},
                    {"name", std::move(name)},
                    {"args", EncodeArgs(args)},
                    {"target", static_cast<int32_t>(target)}});
}

void RoomClient::SendRpcTo(int32_t actor, int32_t viewId, std::string name,
                           std::vector<engine::NetValue> args) {
  // Outside a room there is no other actor to address, so the call is dropped and not delivered
  // locally as SendRpc does. In the request, "to" takes the place of "target".
  if (!inRoom_) return;
  Fire("Rpc", Value{{"view", viewId}, {"name", std::move(name)}, {"args", EncodeArgs(args)}, {"to", actor}});
}

// ---- room state

const Value* RoomClient::RoomProperty(const std::string& key) const {
  // The pointer leads into roomProps_ and must not be kept: a later property update or a change of
  // room can invalidate it.
  const auto it = roomProps_.find(key);
  return it == roomProps_.end() ? nullptr : &*it;
}

// The pointer leads into the players_ vector and holds only until a player joins or leaves or the
// room is reset. Null means no such actor.
const RoomPlayer* RoomClient::Player(int32_t actor) const {
  for (const auto& p : players_)
    if (p.actor == actor) return &p;
  return nullptr;
}

// Reads an entry of the room's player list and also a "joined" event, which carries the same
// fields beside its type.
RoomPlayer RoomClient::PlayerOf(const Value& v) {
  RoomPlayer p;
  p.actor = IntOf(v, "actor");
  p.userId = IntOf(v, "userId");
  p.nickName = TextOf(v, "nickName");
  if (const auto it = v.find("props"); it != v.end() && it->is_object()) p.props = *it;
  return p;
}

// Null means delete and keys not named stay: merging {a: null, c: 3} into {a: 1, b: 2} leaves {b:
// 2, c: 3}.
void RoomClient::Merge(Value& into, const Value& set) {
  if (!set.is_object()) return;
  for (const auto& [key, value] : set.items()) {
    if (value.is_null())
      into.erase(key);
    else
      into[key] = value;
  }
}

bool RoomClient::ApplyRoom(const RoomAnswer& answer) {
  if (!answer.ok()) return false;
  const auto it = answer.body.find("room");
  if (it == answer.body.end() || !it->is_object()) return false;
  const Value& room = *it;
  // Comes after the checks, so a bad answer can't cost the client its current room. It also clears
  // the stream writers and readers, so those must be registered after the join, for instance from
  // OnJoinedRoom.
  ResetRoom();
  inRoom_ = true;
  roomName_ = TextOf(room, "name");
  maxPlayers_ = IntOf(room, "maxPlayers");
  open_ = BoolOf(room, "open", true);
  visible_ = BoolOf(room, "visible", true);
  master_ = IntOf(room, "master");
  scene_ = TextOf(room, "scene");
  if (const auto p = room.find("props"); p != room.end() && p->is_object()) roomProps_ = *p;
  // NextViewId builds its ids from this number, so the counter below starts again for the new
  // room.
  SetLocalActorNumber(IntOf(room, "actor"));
  nextOwnView_ = 0;
  if (const auto p = room.find("players"); p != room.end() && p->is_array())
    for (const Value& v : *p) players_.push_back(PlayerOf(v));
  NetworkRoom::Bind(this);
  // What the room already holds, in the order it came to be: its objects, then the calls kept
  // for later joiners. While the queue waits (a stage still loading) they wait at its front, so
  // the objects are made once the stage can take them.
  std::vector<Value> held;
  if (const auto v = room.find("views"); v != room.end() && v->is_array())
    for (const Value& e : *v) held.push_back(e);
  if (const auto b = room.find("buffered"); b != room.end() && b->is_array())
    for (const Value& e : *b) held.push_back(e);
  // With the queue running, the held entries are handled right here, ahead of events that arrived
  // during the join. Otherwise they go in front of those: held A and B with C already queued
  // become A, B, C.
  if (isMessageQueueRunning) {
    for (const Value& e : held) Handle(e);
  } else {
    pushes_.insert(pushes_.begin(), held.begin(), held.end());
  }
  return true;
}

// Leaves maxPlayers_, open_ and visible_ at their last values until the next ApplyRoom, so they
// mean something only while inRoom_ is true.
void RoomClient::ResetRoom() {
  if (inRoom_) NetworkRoom::Bind(nullptr);
  inRoom_ = false;
  // Events still queued stay: each names its room, so those of the room left are dropped when
  // handed out, and those of a room being joined wait for it.
  // The objects of a room go with it; the scene's own views stay with the scene.
  for (int32_t id : ViewIds())
    if (engine::NetworkView* view = Find(id); view && id >= ViewBlock) RemoveView(view);
  // This includes writers and readers of scene views, though the views themselves stay.
  writers_.clear();
  readers_.clear();
  players_.clear();
  roomProps_ = Value::object();
  roomName_.clear();
  master_ = 0;
  scene_.clear();
}

// ---- pushes

void RoomClient::Tick() {
  // Runs before the stream is sent, so ownership and removals received since the last tick are
  // already applied.
  DeliverPushes();
  if (!inRoom_ || serializationRate <= 0) return;
  // Unscaled time keeps the send rate steady when the game is slowed or paused.
  sinceTick_ += engine::Engine::Get().unscaledDeltaTime();
  const double period = 1.0 / serializationRate;
  if (sinceTick_ >= period) {
    // Keeps the remainder but doesn't catch up: at a rate of 10 the period is 0.1, and a frame
    // that brings the sum to 0.25 sends once and carries 0.05 over.
    sinceTick_ = std::fmod(sinceTick_, period);
    SerializeNow();
  }
}

// The conditions are checked again for each event, because a handler may stop the queue or start
// another join; the remaining events then wait.
void RoomClient::DeliverPushes() {
  // While a join is under way the room's first events wait for the room they belong to.
  while (!pushes_.empty() && !joining_ && isMessageQueueRunning) {
    // Taken off the queue before it is handled, so an event whose handler throws is logged and not
    // tried again, and the ones behind it still run.
    Value event = std::move(pushes_.front());
    pushes_.pop_front();
    try {
      Handle(event);
    } catch (const std::exception& e) {
      GameUtils::LogException(e);
    }
  }
}

void RoomClient::Handle(const Value& event) {
  const std::string type = TextOf(event, "type");
  // The room list is the one event served outside a room, since it is what a client in the lobby
  // picks from.
  if (type == "roomList") {
    std::vector<RoomListing> list;
    if (const auto it = event.find("rooms"); it != event.end() && it->is_array()) {
      for (const Value& r : *it) {
        RoomListing l;
        l.name = TextOf(r, "name");
        l.players = IntOf(r, "players");
        l.maxPlayers = IntOf(r, "maxPlayers");
        l.open = BoolOf(r, "open", true);
        l.visible = BoolOf(r, "visible", true);
        if (const auto p = r.find("props"); p != r.end() && p->is_object()) l.props = *p;
        list.push_back(std::move(l));
      }
    }
    OnRoomListUpdate.Invoke(list);
    return;
  }
  if (!inRoom_) return;
  // A late event of a room this client has left is not for the room it is in now.
  if (const auto it = event.find("room"); it != event.end() && it->is_string() && *it != roomName_) return;
  if (type == "joined") {
    RoomPlayer p = PlayerOf(event);
    players_.push_back(p);
    OnPlayerEnteredRoom.Invoke(p);
  } else if (type == "left") {
    const int32_t actor = IntOf(event, "actor");
    const auto it = std::find_if(players_.begin(), players_.end(),
                                 [actor](const RoomPlayer& p) { return p.actor == actor; });
    if (it == players_.end()) return;
    // Copied before the erase, which destroys the entry. Listeners then get the player's data
    // while the list no longer holds it.
    const RoomPlayer p = *it;
    players_.erase(it);
    OnPlayerLeftRoom.Invoke(p);
  } else if (type == "master") {
    master_ = IntOf(event, "actor");
    OnMasterClientSwitched.Invoke(master_);
  } else if (type == "roomProps") {
    const auto it = event.find("props");
    if (it == event.end() || !it->is_object()) return;
    // Merged first, so listeners read the new state. They are handed just the change, in which a
    // null marks a removed key.
    Merge(roomProps_, *it);
    OnRoomPropertiesUpdate.Invoke(*it);
  } else if (type == "playerProps") {
    const int32_t actor = IntOf(event, "actor");
    const auto it = event.find("props");
    if (it == event.end() || !it->is_object()) return;
    for (auto& p : players_) {
      if (p.actor != actor) continue;
      Merge(p.props, *it);
      OnPlayerPropertiesUpdate.Invoke(p, *it);
    }
  } else if (type == "flags") {
    // A flag missing from the event keeps its current value, unlike in ApplyRoom, where it
    // defaults to true.
    open_ = BoolOf(event, "open", open_);
    visible_ = BoolOf(event, "visible", visible_);
  } else if (type == "loadScene") {
    scene_ = TextOf(event, "scene");
    // Raised before the load starts, so a listener can prepare first, such as by pausing the
    // message queue.
    OnLoadScene.Invoke(scene_);
    if (automaticallySyncScene && !scene_.empty()) engine::Engine::Get().LoadScene(scene_);
  } else if (type == "instantiate") {
    const int32_t view = IntOf(event, "view");
    const int32_t owner = IntOf(event, "owner");
    // Stays unset if the field is absent or can't be decoded, and either drops the object. An
    // object without creation data must therefore send an empty array.
    std::optional<std::vector<engine::NetValue>> data;
    if (const auto d = event.find("data"); d != event.end()) data = DecodeArgs(*d);
    if (view <= 0 || !data) {
      GameUtils::Warning("RoomClient / an unreadable network object was dropped");
      return;
    }
    // Stands in for a missing position or rotation; the helpers turn it into the default vector
    // and the identity.
    const Value none = Value::array();
    const auto pos = event.find("position");
    const auto rot = event.find("rotation");
    InstantiateWithView(owner, view, TextOf(event, "template"), VectorOf(pos != event.end() ? *pos : none),
                        RotationOf(rot != event.end() ? *rot : none), std::move(*data));
  } else if (type == "destroy") {
    // Goes through RemoveView and not this class's Destroy, which would send a Destroy request
    // back to the server. An unknown view is ignored.
    if (engine::NetworkView* view = Find(IntOf(event, "view"))) RemoveView(view);
  } else if (type == "rpc") {
    const int32_t viewId = IntOf(event, "view");
    const std::string name = TextOf(event, "name");
    std::optional<std::vector<engine::NetValue>> args;
    if (const auto a = event.find("args"); a != event.end()) args = DecodeArgs(*a);
    engine::NetworkView* view = Find(viewId);
    if (!view || !args) {
      GameUtils::Warning("RoomClient / call '" + name + "' dropped: no view " + std::to_string(viewId) +
                         " or unreadable arguments");
      return;
    }
    // The sender is the server's stamp, never anything the call's arguments say.
    view->Deliver(name, *args, engine::RpcInfo{IntOf(event, "sender")});
  } else if (type == "stream") {
    const int32_t viewId = IntOf(event, "view");
    const auto data = event.find("data");
    if (data == event.end() || !data->is_binary()) return;
    engine::NetworkView* view = Find(viewId);
    // The owner's own state is the source of the stream, so data for a view of this client must
    // not overwrite it. Unlike calls, stream data that can't be used is dropped without a warning.
    if (!view || view->IsMine()) return;
    const auto reader = readers_.find(viewId);
    if (reader != readers_.end() && reader->second)
      reader->second(IntOf(event, "sender"), static_cast<const std::vector<uint8_t>&>(data->get_binary()));
  }
}

// ---- stream

void RoomClient::SetStreamWriter(int32_t viewId, StreamWriter writer) {
  // Replaces an earlier writer of the same view. It stays until the view is destroyed or found
  // missing, or the room is reset.
  writers_[viewId] = std::move(writer);
}
void RoomClient::SetStreamReader(int32_t viewId, StreamReader reader) {
  readers_[viewId] = std::move(reader);
}

// Sends the stream of each view this client owns, and clears out writers whose view no longer
// exists.
void RoomClient::SerializeNow() {
  if (!inRoom_) return;
  for (auto it = writers_.begin(); it != writers_.end();) {
    engine::NetworkView* view = Find(it->first);
    if (!view) {
      it = writers_.erase(it);
      continue;
    }
    // A writer for a view owned by someone else is kept but not called, so sending starts if
    // ownership comes to this client. A writer that returns nothing skips this round.
    if (view->IsMine() && it->second) {
      if (std::optional<std::vector<uint8_t>> bytes = it->second())
        Fire("Stream", Value{{"view", it->first}, {"data", Value::binary(std::move(*bytes))}});
    }
    ++it;
  }
}

// ---- engine::NetworkRoom

int32_t RoomClient::NextViewId() {
  // The counter wraps within the block and the block's first number is skipped. Were the block
  // 1000, actor 3 would get 3001 to 3999 and then 3001 again.
  if (!inRoom_) return NetworkRoom::NextViewId();
  // Views of this client live in its own block, so no other client can pick the same id.
  return localActorNumber() * ViewBlock + 1 + (nextOwnView_++ % (ViewBlock - 1));
}

engine::GameObject* RoomClient::Instantiate(std::string_view templatePath, const base::Vector3& position,
                                            const base::Quaternion& rotation,
                                            std::vector<engine::NetValue> data) {
  // Encoded first because the data is moved into the local object on the next line.
  const Value encoded = EncodeArgs(data);
  engine::GameObject* object = NetworkRoom::Instantiate(templatePath, position, rotation, std::move(data));
  if (!object || !inRoom_) return object;
  // The object exists here at once; the server is told afterwards, since the view id is known only
  // once the object is made. Outside a room it stays local.
  engine::NetworkView* view = object->GetComponent<engine::NetworkView>();
  Fire("Instantiate", Value{{"view", view->viewID()},
                            {"template", std::string(templatePath)},
                            {"position", {position.x, position.y, position.z}},
                            {"rotation", {rotation.x, rotation.y, rotation.z, rotation.w}},
                            {"data", encoded}});
  return object;
}

void RoomClient::Destroy(engine::NetworkView* view) {
  // A view that belongs to another room is left alone.
  if (!view || view->room() != this) return;
  // The request and the two erasures read the view's id, so they come before the base class
  // destroys the view.
  if (inRoom_) Fire("Destroy", Value{{"view", view->viewID()}});
  writers_.erase(view->viewID());
  readers_.erase(view->viewID());
  NetworkRoom::Destroy(view);
}

void RoomClient::Send(engine::NetworkView& from, std::string name, std::vector<engine::NetValue> args) {
  // Offline the call goes straight to the base room. In a room it travels through the server, so
  // its effect can't be relied on when Send returns.
  if (!inRoom_) {
    NetworkRoom::Send(from, std::move(name), std::move(args));
    return;
  }
  // Every client, this one included, gets the call back from the server in the server's order.
  SendRpc(from.viewID(), std::move(name), std::move(args), RpcTarget::AllViaServer);
}

// ---- argument encoding

Value RoomClient::EncodeArgs(const std::vector<engine::NetValue>& args) {
  Value out = Value::array();
  for (const auto& a : args) {
    std::visit(
        [&out](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // A vector becomes an array of three numbers, the shape DecodeArgs recognises. A float
          // is stored as a floating number, so 2.0f doesn't turn into the integer 2 and come back
          // as another type.
          if constexpr (std::is_same_v<T, base::Vector3>)
            out.push_back(Value{v.x, v.y, v.z});
          else if constexpr (std::is_same_v<T, float>)
            out.push_back(static_cast<double>(v));
          else
            out.push_back(v);
        },
        a);
  }
  return out;
}

// One unreadable entry rejects the whole list, because arguments are matched by position and
// skipping one would shift the rest. An empty array is valid and gives an empty list.
std::optional<std::vector<engine::NetValue>> RoomClient::DecodeArgs(const Value& array) {
  if (!array.is_array()) return std::nullopt;
  std::vector<engine::NetValue> out;
  for (const Value& v : array) {
    // The kind of the value picks the type: 5 becomes an int32_t and 5.0 a float. A handler that
    // expects a float depends on the sender having encoded one.
    if (v.is_boolean()) {
      out.emplace_back(v.get<bool>());
    } else if (v.is_number_integer()) {
      const int64_t n = v.get<int64_t>();
      // Refused and not clamped: 3000000000 makes the whole list unreadable instead of passing a
      // wrong number on.
      if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
      out.emplace_back(static_cast<int32_t>(n));
    } else if (v.is_number_float()) {
      out.emplace_back(static_cast<float>(v.get<double>()));
    } else if (v.is_string()) {
      out.emplace_back(v.get<std::string>());
    } else if (v.is_array() && v.size() == 3 &&
               std::all_of(v.begin(), v.end(), [](const Value& e) { return e.is_number(); })) {
      out.emplace_back(base::Vector3{static_cast<float>(v[0].get<double>()),
                                     static_cast<float>(v[1].get<double>()),
                                     static_cast<float>(v[2].get<double>())});
    } else {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace halvane
