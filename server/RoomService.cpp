/*
 * Keeps the rooms, their members and the lobby listings in memory, and answers the clients' room
 * operations. Register routes each hub method to Call, which takes the lock, lets Dispatch pick
 * the handler, and sends the queued events once the lock is released. Handlers change state and
 * queue events through PushTo and PushToRoom; lobbies whose listing changed are collected in
 * dirtyLobbies_ and pushed once at the end. Byte counts kept beside the state limit what a room
 * stores, because a joiner receives all of it in one answer.
 */
#include "server/RoomService.h"

#include <algorithm>
#include <chrono>

#include "server/HubServer.h"
#include "server/RoomFilter.h"

namespace halvane::server {

namespace {

using Value = RoomService::Value;
using Code = RoomService::Code;
using platform::rooms::RpcTarget;

// Every operation's answer starts here: a numeric code, plus a message only when there is one.
// Handlers add their own fields to the returned map.
Value Answer(Code code, std::string message = {}) {
  Value v = Value::object();
  v["code"] = static_cast<int32_t>(code);
  if (!message.empty()) v["message"] = std::move(message);
  return v;
}
Value Ok() { return Answer(Code::Ok); }

// Readers of an argument map: the value when it is there with the right type.
std::optional<std::string> Text(const Value& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}
// A floating-point value such as 3.0 is not accepted, and the caller sees it as absent, just like
// a missing key.
std::optional<int64_t> Integer(const Value& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int64_t>();
}
std::optional<bool> Flag(const Value& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}
// The pointer reaches into args and is valid only as long as args is. A key present with a null
// value gives a non-null pointer, so callers still check the kind.
const Value* Field(const Value& args, const char* key) {
  const auto it = args.find(key);
  return it == args.end() ? nullptr : &*it;
}

// A name a person or the game gave: printable, not empty, bounded.
bool GoodName(const std::string& s) {
  if (s.empty() || s.size() > RoomService::MaxNameLength) return false;
  // Without the unsigned cast, bytes of 0x80 and above could compare as negative and UTF-8 names
  // would be refused. Only the control bytes 0x00 to 0x1F are rejected here.
  return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// One property as a join answer carries it: its key and its value, encoded.
size_t PropertyBytes(const std::string& key, const Value& value) {
  // Key and value are encoded separately just to be measured. Additions and removals must use this
  // same measure, or the running count would drift from what the room holds.
  return platform::rooms::Encode(Value(key)).size() + platform::rooms::Encode(value).size();
}

// A member's entry in a join answer without its properties' own bytes: its numbers, its nickname
// and the map's keys.
size_t MemberEntryBytes(const std::string& nickName) { return 64 + nickName.size(); }

// The snapshot's own fields besides the counted state: names, flags, keys and the map around them.
constexpr size_t SnapshotFrameBytes = 64 * 1024;

// The steady clock never steps back, so the time elapsed between two joins cannot come out
// negative when the system time is adjusted.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Yields an id from 1 to INT32_MAX. The range is checked on the 64-bit value before the cast, so a
// larger number is refused and cannot wrap into another view's id.
std::optional<int32_t> ViewId(const Value& args) {
  const auto v = Integer(args, "view");
  if (!v || *v <= 0 || *v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*v);
}

}  // namespace

RoomService::RoomService(Options options) : options_(std::move(options)) {
  // With a seed given, the sequence behind JoinRandom's picks repeats from run to run; otherwise
  // the seed comes from std::random_device.
  random_.seed(options_.seed ? *options_.seed : std::random_device{}());
}

// These names must agree with the branches in Dispatch. A name found only here ends in BadRequest,
// and a branch without a name here gets no hub method.
const std::vector<std::string>& RoomService::Operations() {
  static const std::vector<std::string> names{
      "Hello",        "JoinLobby",          "LeaveLobby", "Create",        "Join",
      "JoinOrCreate", "JoinRandom",         "Leave",      "SetProperties", "SetPlayerProperties",
      "SetFlags",     "SetMaster",          "LoadScene",  "Instantiate",   "Destroy",
      "Rpc",          "RemoveBufferedRpcs", "Stream"};
  return names;
}

// The handlers hold the service by reference, so it must outlive their use by the hub. The
// operation name is captured by copy.
void RoomService::Register(HubServer& hub, RoomService& service) {
  for (const std::string& op : Operations()) {
    hub.SetMethod(platform::rooms::MethodPrefix + op,
                  [&service, op](const std::string& id, const platform::hub::InvocationMessage& call) {
                    Value answer;
                    std::optional<Value> args;
                    // Anything but exactly one argument leaves args empty and is answered with
                    // BadRequest, without reaching the service.
                    if (call.arguments.size() == 1) args = platform::rooms::Decode(call.arguments.front());
                    if (!args || !args->is_object())
                      answer = Answer(Code::BadRequest, "Room_" + op + " takes one map");
                    else
                      answer = service.Call(id, op, *args);
                    // Refusals travel the same way as successes, as an encoded map with a code, so
                    // the client has to read the code to tell them apart.
                    return MethodResult::Value(platform::rooms::Encode(answer));
                  });
  }
}

size_t RoomService::RoomCount() {
  std::lock_guard lock(mutex_);
  return rooms_.size();
}

// Runs one operation under the lock from start to end, so handlers see and change rooms without
// interleaving with other calls. Handlers rely on the lock being held here and do not take it
// themselves.
Value RoomService::Call(const std::string& connectionId, std::string_view operation, const Value& args) {
  std::vector<Outgoing> out;
  Value answer;
  {
    std::lock_guard lock(mutex_);
    try {
      answer = Dispatch(connectionId, operation, args);
    } catch (const std::exception& e) {
      // A value of an unexpected kind deep in an argument: the operation is refused whole.
      answer = Answer(Code::BadRequest, e.what());
    }
    // Done after Dispatch so that an operation which touches a lobby several times sends one list,
    // showing the final state. The lists are queued behind the operation's own events.
    for (const std::string& lobby : dirtyLobbies_) PushRoomList(lobby);
    dirtyLobbies_.clear();
    // The swap empties outbox_ while the lock is still held, so the next call starts with an empty
    // queue and no event is sent twice.
    out.swap(outbox_);
  }
  // Pushes leave after the state is settled and outside the lock, in the order they were made.
  if (options_.push)
    for (Outgoing& o : out) options_.push(o.connection, o.event, o.lossy);
  return answer;
}

// Does for a dropped connection what Leave does for a request, then forgets the client. A
// connection that never made an accepted room call has no entry and nothing to undo.
void RoomService::Disconnected(const std::string& connectionId) {
  std::vector<Outgoing> out;
  {
    std::lock_guard lock(mutex_);
    const auto it = clients_.find(connectionId);
    if (it == clients_.end()) return;
    // Leave works on the client entry, so it has to run before the erase. Its NotInRoom answer for
    // a client outside any room is of no interest here.
    Leave(connectionId, it->second);
    // Erased before the lists are pushed, so the gone connection is no longer among the receivers.
    clients_.erase(it);
    for (const std::string& lobby : dirtyLobbies_) PushRoomList(lobby);
    dirtyLobbies_.clear();
    out.swap(outbox_);
  }
  if (options_.push)
    for (Outgoing& o : out) options_.push(o.connection, o.event, o.lossy);
}

// Checks the login on every call, finds or creates the caller's client entry, and selects the
// handler. Operations up to Leave work without a room; the remaining ones get the caller's Room
// and Member already looked up.
Value RoomService::Dispatch(const std::string& id, std::string_view op, const Value& args) {
  const std::optional<int32_t> account = options_.accountOf ? options_.accountOf(id) : std::nullopt;
  if (!account) return Answer(Code::NotLoggedIn, "log in before using rooms");
  auto [it, fresh] = clients_.try_emplace(id);
  Client& c = it->second;
  // Also true when the connection now belongs to another account. The default nickname, such as
  // "User_7" for account 7, is given only while none is set.
  if (fresh || c.userId != *account) {
    c.userId = *account;
    if (c.nickName.empty()) c.nickName = "User_" + std::to_string(*account);
  }
  // Handled before the nickname step below because the two differ: Hello refuses an unusable
  // nickname, while a join ignores it and keeps the earlier one.
  if (op == "Hello") return Hello(c, args);
  // A join may carry the nickname the player enters the room with.
  if (op == "Create" || op == "Join" || op == "JoinOrCreate" || op == "JoinRandom")
    if (auto nick = Text(args, "nickName"); nick && GoodName(*nick)) c.nickName = *nick;
  if (op == "JoinLobby") return JoinLobby(id, c, args);
  if (op == "LeaveLobby") return LeaveLobby(c);
  if (op == "Create") {
    std::optional<std::string> name = Text(args, "name");
    // An empty name counts as no name, so Create generates one.
    if (name && name->empty()) name.reset();
    return Create(id, c, args, std::move(name));
  }
  if (op == "Join") {
    const auto name = Text(args, "name");
    if (!name) return Answer(Code::BadRequest, "Join needs a room name");
    return Join(id, c, *name);
  }
  if (op == "JoinOrCreate") return JoinOrCreate(id, c, args);
  if (op == "JoinRandom") return JoinRandom(id, c, args);
  if (op == "Leave") return Leave(id, c);

  // The rest act on the caller's room.
  if (!c.room) return Answer(Code::NotInRoom, "not in a room");
  // Relies on c.room naming an existing room. Should it not, at() throws and Call turns that into
  // a BadRequest answer.
  Room& room = rooms_.at(*c.room);
  RoomService::Member* me = nullptr;
  for (auto& m : room.members)
    if (m.connection == id) me = &m;
  if (!me) return Answer(Code::NotInRoom, "not in a room");
  if (op == "SetProperties") return SetProperties(c, room, *me, args);
  if (op == "SetPlayerProperties") return SetPlayerProperties(room, *me, args);
  if (op == "SetFlags") return SetFlags(room, *me, args);
  if (op == "SetMaster") return SetMaster(room, *me, args);
  if (op == "LoadScene") return LoadScene(room, *me, args);
  if (op == "Instantiate") return Instantiate(room, *me, args);
  if (op == "Destroy") return Destroy(room, *me, args);
  if (op == "Rpc") return Rpc(room, *me, args);
  if (op == "RemoveBufferedRpcs") return RemoveBufferedRpcs(room, *me, args);
  if (op == "Stream") return Stream(room, *me, args);
  return Answer(Code::BadRequest, "no room operation " + std::string(op));
}

// ---- connection and lobbies

Value RoomService::Hello(Client& c, const Value& args) {
  if (auto nick = Text(args, "nickName")) {
    if (!nick->empty() && !GoodName(*nick)) return Answer(Code::BadRequest, "unusable nickname");
    if (!nick->empty()) c.nickName = *nick;
  }
  // A long version is cut to MaxNameLength bytes, not refused.
  if (auto version = Text(args, "appVersion")) c.appVersion = version->substr(0, MaxNameLength);
  Value v = Ok();
  v["userId"] = c.userId;
  v["nickName"] = c.nickName;
  return v;
}

// Replaces the client's lobby, so it follows one at a time, and queues the current list at once;
// later lists come from PushRoomList when something changes. The list goes out as an event, and
// Call sends it before returning this answer.
Value RoomService::JoinLobby(const std::string& id, Client& c, const Value& args) {
  const auto lobby = Text(args, "lobby");
  if (!lobby || !GoodName(*lobby)) return Answer(Code::BadRequest, "JoinLobby needs a lobby name");
  c.lobby = *lobby;
  Value list = Value::array();
  for (const auto& [name, room] : rooms_)
    if (room.lobby == *lobby && room.visible) list.push_back(ListingOf(room));
  PushTo(id, Value{{"type", "roomList"}, {"lobby", *lobby}, {"rooms", std::move(list)}});
  Value v = Ok();
  v["lobby"] = *lobby;
  return v;
}

Value RoomService::LeaveLobby(Client& c) {
  c.lobby.reset();
  return Ok();
}

// Exposes only the properties named in lobbyKeys that are currently set; the rest are visible to
// members alone. A listed key without a value is left out, not sent as null.
Value RoomService::ListingOf(const Room& room) const {
  Value props = Value::object();
  for (const std::string& key : room.lobbyKeys)
    if (const auto it = room.props.find(key); it != room.props.end()) props[key] = *it;
  return Value{{"name", room.name},
               {"players", static_cast<int32_t>(room.members.size())},
               {"maxPlayers", room.maxPlayers},
               {"open", room.open},
               {"visible", room.visible},
               {"props", std::move(props)}};
}

// Sends the whole list, not a difference, so a hidden or closed-down room disappears by being
// absent. Clients inside a room are skipped even if they still have this lobby set.
void RoomService::PushRoomList(const std::string& lobby) {
  Value list = Value::array();
  for (const auto& [name, room] : rooms_)
    if (room.lobby == lobby && room.visible) list.push_back(ListingOf(room));
  for (const auto& [id, client] : clients_)
    if (client.lobby == lobby && !client.room)
      PushTo(id, Value{{"type", "roomList"}, {"lobby", lobby}, {"rooms", list}});
}

// ---- rooms

std::string RoomService::NewRoomName() {
  // Players can choose names of the same form, hence the test. With the counter at 2 and a
  // player's "room-3" open, the result is "room-4".
  while (true) {
    std::string name = "room-" + std::to_string(++roomCounter_);
    if (!rooms_.contains(name)) return name;
  }
}

// Builds the room as a local value and places it in rooms_ only after all arguments have passed,
// so a refused argument leaves no half-made room behind.
Value RoomService::Create(const std::string& id, Client& c, const Value& args,
                          std::optional<std::string> name) {
  if (c.room) return Answer(Code::AlreadyInRoom, "already in room " + *c.room);
  if (name && !GoodName(*name)) return Answer(Code::BadRequest, "unusable room name");
  if (name && rooms_.contains(*name)) return Answer(Code::RoomExists, "a room named " + *name + " exists");
  if (rooms_.size() >= options_.maxRooms) return Answer(Code::Limit, "the server holds its maximum of rooms");
  Room room;
  room.name = name ? *name : NewRoomName();
  room.lobby = Text(args, "lobby").value_or("");
  if (!room.lobby.empty() && !GoodName(room.lobby)) return Answer(Code::BadRequest, "unusable lobby name");
  // 0 (or anything past the protocol's byte) means as many as a room can hold.
  const int64_t max = Integer(args, "maxPlayers").value_or(0);
  room.maxPlayers = max <= 0 || max > MaxPlayers ? MaxPlayers : static_cast<int32_t>(max);
  room.open = Flag(args, "open").value_or(true);
  room.visible = Flag(args, "visible").value_or(true);
  if (const Value* props = Field(args, "props")) {
    if (!props->is_object()) return Answer(Code::BadRequest, "props must be a map");
    if (props->size() > options_.maxProperties) return Answer(Code::Limit, "too many properties");
    // The room has no properties yet, so the count starts from zero. Null values add nothing, in
    // step with the loop below that does not store them.
    room.propsBytes = PropsBytesAfter(room.props, 0, *props);
    if (room.propsBytes > options_.maxRoomStateBytes)
      return Answer(Code::Limit, "the room keeps no more bytes of properties for later joiners");
    for (const auto& [key, value] : props->items())
      if (!value.is_null()) room.props[key] = value;
  }
  if (const Value* keys = Field(args, "lobbyKeys")) {
    // The keys need not have a value yet: one set later by SetProperties shows up in the listing
    // from then on.
    if (!keys->is_array() || keys->size() > options_.maxProperties)
      return Answer(Code::BadRequest, "lobbyKeys must be a short list of names");
    for (const Value& k : *keys) {
      if (!k.is_string()) return Answer(Code::BadRequest, "lobbyKeys must be names");
      room.lobbyKeys.push_back(k.get<std::string>());
    }
  }
  // Copied first because emplace moves the room; using room.name as the key in the same call could
  // read a name already moved away.
  const std::string roomName = room.name;
  Room& placed = rooms_.emplace(roomName, std::move(room)).first->second;
  Value v = Enter(id, c, placed);
  v["created"] = true;
  return v;
}

// Objects and buffered calls, room properties, and member entries together. Each handler that
// stores more compares this sum, with its own change applied, to maxRoomStateBytes.
size_t RoomService::KeptBytes(const Room& room) {
  return room.stateBytes + room.propsBytes + room.membersBytes;
}

// Computes the size after an update without applying it, so callers can refuse first. If the
// properties take 50 bytes and one entry of 10 is replaced by one of 14, the result is 54; set to
// null instead, it is 40.
size_t RoomService::PropsBytesAfter(const Value& props, size_t bytesNow, const Value& update) {
  size_t bytes = bytesNow;
  for (const auto& [key, value] : update.items()) {
    if (const auto it = props.find(key); it != props.end()) bytes -= std::min(bytes, PropertyBytes(key, *it));
    if (!value.is_null()) bytes += PropertyBytes(key, value);
  }
  return bytes;
}

// A token bucket counted in bytes, one per client entry. With a rate of 1000 and a ceiling of
// 5000, an allowance of 200 left three seconds ago has grown to 3200: a join of 3000 passes and
// leaves 200, one of 3500 is refused and deducts nothing.
bool RoomService::TakeJoinAllowance(Client& c, size_t bytes) {
  const double now = options_.clock ? options_.clock() : SteadySeconds();
  const auto rate = static_cast<double>(options_.joinBytesPerSecond);
  // A second's worth in reserve, and never less than the largest join, so one join always goes.
  const double most = std::max(rate, static_cast<double>(ClientReadLimit));
  // The first join finds no earlier time and starts with a full bucket.
  c.joinAllowance = c.allowanceAt ? std::min(most, c.joinAllowance + (now - *c.allowanceAt) * rate) : most;
  c.allowanceAt = now;
  if (static_cast<double>(bytes) > c.joinAllowance) return false;
  c.joinAllowance -= static_cast<double>(bytes);
  return true;
}

// Rebuilds the count from the stored entries. Code that erases views or buffered calls must call
// this afterwards, or the room would go on paying for bytes it no longer holds. Properties and
// members have counts of their own.
void RoomService::RecountState(Room& room) {
  room.stateBytes = 0;
  for (const auto& [viewId, view] : room.views) room.stateBytes += view.bytes;
  for (const auto& b : room.buffered) room.stateBytes += b.bytes;
}

// Adds the client to a room its caller has already found suitable: open state, free places and
// actor numbers are not tested here. Both refusals come before the first change to the room.
Value RoomService::Enter(const std::string& id, Client& c, Room& room) {
  // The answer carries the room's whole state, measured by the running counts rather than by
  // encoding it twice: one the client could not read is no join (the byte cap keeps every room
  // within it). Room for the joiner's own entry and the answer's framing is kept.
  const size_t answerBytes = KeptBytes(room) + MemberEntryBytes(c.nickName) + SnapshotFrameBytes;
  if (answerBytes > ClientReadLimit)
    return Answer(Code::Limit, "the room holds more than a join answer can carry");
  // Tested last because it deducts from the allowance; a join refused for its size costs the
  // client nothing.
  if (!TakeJoinAllowance(c, answerBytes))
    return Answer(Code::Limit, "this connection joined rooms too often; try again in a moment");
  RoomService::Member m;
  // Numbers count upward and are not handed out again within a room, so an event or view id of a
  // player who left cannot be taken for a newcomer's. Join and JoinRandom stop at MaxActorNumber.
  m.actor = room.nextActor++;
  m.connection = id;
  m.userId = c.userId;
  m.nickName = c.nickName;
  m.bytes = MemberEntryBytes(m.nickName);
  room.membersBytes += m.bytes;
  room.members.push_back(m);
  // Zero stands for no master, so the first player to enter takes the role.
  if (room.master == 0) room.master = m.actor;
  c.room = room.name;
  PushToRoom(room,
             Value{{"type", "joined"},
                   {"actor", m.actor},
                   {"userId", m.userId},
                   {"nickName", m.nickName},
                   {"props", m.props}},
             m.actor);
  if (!room.lobby.empty()) dirtyLobbies_.insert(room.lobby);
  // The snapshot is made after the joiner was added, so it lists the joiner too. That is why the
  // joined event above leaves this actor out.
  Value v = Ok();
  v["room"] = Snapshot(room, m.actor);
  return v;
}

// Gives a joiner what it needs to catch up. Views and buffered calls are the original events, so
// they can be handled like live ones; buffered calls keep the order they were made in. Stream data
// is not stored and therefore not included.
Value RoomService::Snapshot(const Room& room, int32_t actor) const {
  Value players = Value::array();
  for (const auto& m : room.members)
    players.push_back(
        Value{{"actor", m.actor}, {"userId", m.userId}, {"nickName", m.nickName}, {"props", m.props}});
  Value views = Value::array();
  for (const auto& [viewId, view] : room.views) views.push_back(view.created);
  Value buffered = Value::array();
  for (const auto& b : room.buffered) buffered.push_back(b.event);
  Value keys = Value::array();
  for (const auto& k : room.lobbyKeys) keys.push_back(k);
  return Value{{"name", room.name},
               {"lobby", room.lobby},
               {"maxPlayers", room.maxPlayers},
               {"open", room.open},
               {"visible", room.visible},
               {"props", room.props},
               {"lobbyKeys", std::move(keys)},
               {"actor", actor},
               {"master", room.master},
               {"scene", room.scene},
               {"players", std::move(players)},
               {"views", std::move(views)},
               {"buffered", std::move(buffered)}};
}

Value RoomService::Join(const std::string& id, Client& c, const std::string& name) {
  if (c.room) return Answer(Code::AlreadyInRoom, "already in room " + *c.room);
  const auto it = rooms_.find(name);
  if (it == rooms_.end()) return Answer(Code::RoomNotFound, "no room named " + name);
  Room& room = it->second;
  if (!room.open) return Answer(Code::RoomClosed, "the room " + name + " is closed");
  if (static_cast<int32_t>(room.members.size()) >= room.maxPlayers)
    return Answer(Code::RoomFull, "the room " + name + " is full");
  // Checked before Enter because the next actor number is assigned there without a test.
  if (room.nextActor > MaxActorNumber) return Answer(Code::Limit, "the room has had too many players");
  return Enter(id, c, room);
}

// The lookup and the creation happen under one lock, so two players naming the same new room meet
// in it. If the room exists, the creation arguments are ignored, and a full or closed room is
// refused as in Join.
Value RoomService::JoinOrCreate(const std::string& id, Client& c, const Value& args) {
  const auto name = Text(args, "name");
  if (!name || !GoodName(*name)) return Answer(Code::BadRequest, "JoinOrCreate needs a room name");
  if (rooms_.contains(*name)) return Join(id, c, *name);
  return Create(id, c, args, *name);
}

// Collects the rooms of one lobby that can be entered and fit the filter, then picks one with
// equal chance. Without a lobby argument it looks among the rooms created without one.
Value RoomService::JoinRandom(const std::string& id, Client& c, const Value& args) {
  if (c.room) return Answer(Code::AlreadyInRoom, "already in room " + *c.room);
  const std::string lobby = Text(args, "lobby").value_or("");
  const std::string text = Text(args, "filter").value_or("");
  std::string why;
  const std::optional<RoomFilter> filter = RoomFilter::Parse(text, &why);
  if (!filter) return Answer(Code::InvalidFilter, "the filter does not read: " + why);
  const int64_t expectedMax = Integer(args, "expectedMaxPlayers").value_or(0);

  std::vector<Room*> matches;
  std::set<std::string> known;  // keys some room of the lobby shows
  for (auto& [name, room] : rooms_) {
    if (room.lobby != lobby) continue;
    // Gathered before the open, visible and full tests. A key shown only by a full room is thus
    // still known, and the answer is NoMatchFound, not InvalidFilter.
    known.insert(room.lobbyKeys.begin(), room.lobbyKeys.end());
    if (!room.open || !room.visible) continue;
    if (static_cast<int32_t>(room.members.size()) >= room.maxPlayers) continue;
    // Zero or a negative expectedMaxPlayers means any size; otherwise the room's maximum must be
    // equal, not merely large enough.
    if (expectedMax > 0 && room.maxPlayers != expectedMax) continue;
    if (room.nextActor > MaxActorNumber) continue;
    // A reference of its own: clang 14 cannot capture a structured binding.
    const auto& candidate = room;
    // A property missing from lobbyKeys is treated as absent even when the room has it, so a
    // filter cannot probe hidden values. Values that are not integers count as absent too.
    const bool fits = filter->Matches([&candidate](const std::string& key) -> std::optional<int64_t> {
      if (std::find(candidate.lobbyKeys.begin(), candidate.lobbyKeys.end(), key) == candidate.lobbyKeys.end())
        return std::nullopt;
      const auto it = candidate.props.find(key);
      if (it == candidate.props.end() || !it->is_number_integer()) return std::nullopt;
      return it->get<int64_t>();
    });
    if (fits) matches.push_back(&room);
  }
  // A key no room of the lobby lists is a mistake in the filter, not an empty match.
  if (!known.empty())
    for (const auto& cond : filter->conditions)
      if (!known.contains(cond.key))
        return Answer(Code::InvalidFilter, "no room of the lobby shows the property " + cond.key);
  // Must precede the draw: the bounds are inclusive, and size() - 1 would wrap for an empty list.
  if (matches.empty()) return Answer(Code::NoMatchFound, "no open room fits");
  std::uniform_int_distribution<size_t> pick(0, matches.size() - 1);
  return Enter(id, c, *matches[pick(random_)]);
}

Value RoomService::Leave(const std::string& id, Client& c) {
  if (!c.room) return Answer(Code::NotInRoom, "not in a room");
  const auto it = rooms_.find(*c.room);
  // Cleared only after the lookup that reads it, and before the lists are pushed: PushRoomList
  // skips clients still in a room, and the leaver should get the new list.
  c.room.reset();
  if (it == rooms_.end()) return Ok();
  Room& room = it->second;
  int32_t actor = 0;
  for (const auto& m : room.members)
    if (m.connection == id) actor = m.actor;
  if (actor != 0) RemoveMember(room, actor);
  // Marked before a possible erase, since room refers to the element that erase destroys.
  if (!room.lobby.empty()) dirtyLobbies_.insert(room.lobby);
  // An empty room closes: its name is free again and nothing of it is kept.
  if (room.members.empty()) rooms_.erase(it);
  return Ok();
}

// Takes the player out first, so none of the events below go to it. The others are told about each
// destroyed object, then that the player left, then about a new master if there is one.
void RoomService::RemoveMember(Room& room, int32_t actor) {
  // The bytes are taken off before the erase because the pointer reaches into members.
  if (const Member* gone = FindMember(room, actor))
    room.membersBytes -= std::min(room.membersBytes, gone->bytes);
  room.members.erase(std::remove_if(room.members.begin(), room.members.end(),
                                    [actor](const RoomService::Member& m) { return m.actor == actor; }),
                     room.members.end());
  // The leaver's objects and its calls kept for later joiners go with it.
  for (auto it = room.views.begin(); it != room.views.end();) {
    if (it->second.owner == actor) {
      // The id is copied because the erase invalidates the iterator it comes from.
      const int32_t view = it->first;
      it = room.views.erase(it);
      // Calls other players made on this object go as well; a later joiner would have no object to
      // run them on.
      std::erase_if(room.buffered, [view](const BufferedCall& b) { return b.view == view; });
      PushToRoom(room, Value{{"type", "destroy"}, {"view", view}});
    } else {
      ++it;
    }
  }
  // Catches the leaver's calls on views that stay. The recount follows once, after both kinds of
  // removal.
  std::erase_if(room.buffered, [actor](const BufferedCall& b) { return b.sender == actor; });
  RecountState(room);
  PushToRoom(room, Value{{"type", "left"}, {"actor", actor}});
  if (room.master == actor) {
    // The longest-staying player takes over, so every client agrees on the new master.
    room.master = room.members.empty() ? 0 : room.members.front().actor;
    if (room.master != 0) PushToRoom(room, Value{{"type", "master"}, {"actor", room.master}});
  }
}

// The pointer is good only until members next grows or shrinks. Null means the actor is not in the
// room.
RoomService::Member* RoomService::FindMember(Room& room, int32_t actor) {
  for (auto& m : room.members)
    if (m.actor == actor) return &m;
  return nullptr;
}

// ---- properties and flags

Value RoomService::SetProperties(Client&, Room& room, RoomService::Member& me, const Value& args) {
  const Value* props = Field(args, "props");
  if (!props || !props->is_object() || props->empty()) return Answer(Code::BadRequest, "props must be a map");
  // Makes the update conditional: it goes through only if every expected property still has the
  // given value. Of two players who both expect "turn" to be 1 and set it to 2, the second is
  // refused.
  if (const Value* expected = Field(args, "expected"); expected && !expected->is_null()) {
    if (!expected->is_object()) return Answer(Code::BadRequest, "expected must be a map");
    for (const auto& [key, value] : expected->items()) {
      const auto it = room.props.find(key);
      // An absent property compares as null, so expecting null means that the property must not be
      // set yet.
      const Value current = it == room.props.end() ? Value() : *it;
      if (current != value) {
        Value v = Answer(Code::ExpectedMismatch, "the property " + key + " changed");
        // The current properties go along with the refusal, so the caller can decide anew without
        // another request.
        v["props"] = room.props;
        return v;
      }
    }
  }
  // Only new keys count. Removals in the same update are not credited, so at the maximum a swap of
  // one key for another takes two calls.
  size_t added = 0;
  for (const auto& [key, value] : props->items())
    if (!room.props.contains(key) && !value.is_null()) ++added;
  if (room.props.size() + added > options_.maxProperties) return Answer(Code::Limit, "too many properties");
  const size_t propsBytes = PropsBytesAfter(room.props, room.propsBytes, *props);
  // The old property bytes are replaced by the new ones in the room's total, so an update that
  // shrinks them is not charged twice.
  if (KeptBytes(room) - room.propsBytes + propsBytes > options_.maxRoomStateBytes)
    return Answer(Code::Limit, "the room keeps no more bytes of properties for later joiners");
  room.propsBytes = propsBytes;
  for (const auto& [key, value] : props->items()) {
    if (value.is_null())
      room.props.erase(key);
    else
      room.props[key] = value;
  }
  // Every accepted set is told to everyone, the setter included, also when nothing changed:
  // counters such as the ready count add up the sets, not the changes.
  PushToRoom(room, Value{{"type", "roomProps"}, {"props", *props}, {"sender", me.actor}});
  // The lobby list is sent again only if one of the changed keys is listed there; other properties
  // do not appear in it.
  for (const auto& [key, value] : props->items())
    if (std::find(room.lobbyKeys.begin(), room.lobbyKeys.end(), key) != room.lobbyKeys.end() &&
        !room.lobby.empty())
      dirtyLobbies_.insert(room.lobby);
  return Ok();
}

Value RoomService::SetPlayerProperties(Room& room, RoomService::Member& me, const Value& args) {
  const Value* props = Field(args, "props");
  if (!props || !props->is_object() || props->empty()) return Answer(Code::BadRequest, "props must be a map");
  size_t added = 0;
  for (const auto& [key, value] : props->items())
    if (!me.props.contains(key) && !value.is_null()) ++added;
  if (me.props.size() + added > options_.maxProperties) return Answer(Code::Limit, "too many properties");
  // A member's count includes its fixed entry, which is removed before the properties are measured
  // and then added back. For "User_7" the entry is 64 + 6 = 70; a count of 100 means 30 bytes of
  // properties, and raising those to 45 gives 115.
  const size_t entryBytes = MemberEntryBytes(me.nickName) +
                            PropsBytesAfter(me.props, me.bytes - MemberEntryBytes(me.nickName), *props);
  if (KeptBytes(room) - me.bytes + entryBytes > options_.maxRoomStateBytes)
    return Answer(Code::Limit, "the room keeps no more bytes of player properties for later joiners");
  room.membersBytes = room.membersBytes - me.bytes + entryBytes;
  me.bytes = entryBytes;
  for (const auto& [key, value] : props->items()) {
    if (value.is_null())
      me.props.erase(key);
    else
      me.props[key] = value;
  }
  PushToRoom(room, Value{{"type", "playerProps"}, {"actor", me.actor}, {"props", *props}});
  return Ok();
}

// A flag left out keeps its value, and the event carries both, so receivers need not remember the
// earlier state. Closing or hiding the room does not remove anyone from it.
Value RoomService::SetFlags(Room& room, RoomService::Member& me, const Value& args) {
  if (me.actor != room.master)
    return Answer(Code::NotAllowed, "only the master client opens or hides the room");
  if (auto open = Flag(args, "open")) room.open = *open;
  if (auto visible = Flag(args, "visible")) room.visible = *visible;
  PushToRoom(room, Value{{"type", "flags"}, {"open", room.open}, {"visible", room.visible}});
  // The listing shows both flags, and a hidden room must vanish from it, so a new list is needed
  // either way.
  if (!room.lobby.empty()) dirtyLobbies_.insert(room.lobby);
  return Ok();
}

Value RoomService::SetMaster(Room& room, RoomService::Member& me, const Value& args) {
  if (me.actor != room.master) return Answer(Code::NotAllowed, "only the master client hands over");
  const auto actor = Integer(args, "actor");
  if (!actor || *actor > INT32_MAX || !FindMember(room, static_cast<int32_t>(*actor)))
    return Answer(Code::BadRequest, "no such player in the room");
  room.master = static_cast<int32_t>(*actor);
  // Goes to everyone, the old and the new master included, so all switch on the same event.
  PushToRoom(room, Value{{"type", "master"}, {"actor", room.master}});
  return Ok();
}

Value RoomService::LoadScene(Room& room, RoomService::Member& me, const Value& args) {
  if (me.actor != room.master) return Answer(Code::NotAllowed, "only the master client loads the scene");
  const auto scene = Text(args, "scene");
  if (!scene || !GoodName(*scene)) return Answer(Code::BadRequest, "LoadScene needs a scene name");
  room.scene = *scene;
  // The master loads it itself; the others follow, and later joiners find it in the room.
  PushToRoom(room, Value{{"type", "loadScene"}, {"scene", *scene}}, me.actor);
  return Ok();
}

// ---- network objects, calls and streams

bool RoomService::OwnsOrSpeaksFor(const Room& room, const RoomService::Member& me, int32_t view) const {
  // Ids below ViewBlock lie outside the players' own blocks, so no owner is recorded for them and
  // the master speaks for them. From ViewBlock upward an owner must be stored, and an unknown view
  // belongs to nobody.
  if (view < ViewBlock) return me.actor == room.master;
  const auto it = room.views.find(view);
  return it != room.views.end() && it->second.owner == me.actor;
}

Value RoomService::Instantiate(Room& room, RoomService::Member& me, const Value& args) {
  const auto view = ViewId(args);
  // Each actor owns one block of ids, so clients can choose ids without asking and never collide.
  // If ViewBlock were 1000, actor 2 could use 2000 to 2999.
  if (!view || *view / ViewBlock != me.actor)
    return Answer(Code::BadRequest, "a view id in the sender's own block is needed");
  if (room.views.contains(*view)) return Answer(Code::BadRequest, "the view exists");
  if (room.views.size() >= options_.maxViewsPerRoom)
    return Answer(Code::Limit, "too many objects in the room");
  const auto templ = Text(args, "template");
  if (!templ || templ->size() > 256) return Answer(Code::BadRequest, "Instantiate needs a template");
  Value created{{"type", "instantiate"}, {"view", *view}, {"owner", me.actor}, {"template", *templ}};
  for (const char* key : {"position", "rotation", "data"}) {
    const Value* v = Field(args, key);
    // A missing or wrongly typed field becomes an empty list, so receivers find all three keys in
    // every instantiate event.
    created[key] = v && v->is_array() ? *v : Value::array();
  }
  // Measured on the event itself because the same map is stored for later joiners and pushed to
  // the present ones.
  const size_t bytes = platform::rooms::Encode(created).size();
  if (KeptBytes(room) + bytes > options_.maxRoomStateBytes)
    return Answer(Code::Limit, "the room keeps no more bytes of objects for later joiners");
  room.views[*view] = View{me.actor, created, bytes};
  RecountState(room);
  PushToRoom(room, created, me.actor);
  return Ok();
}

// Finds only objects made through Instantiate. The caller learns the result from the answer; the
// others get the event.
Value RoomService::Destroy(Room& room, RoomService::Member& me, const Value& args) {
  const auto view = ViewId(args);
  if (!view) return Answer(Code::BadRequest, "Destroy needs a view id");
  const auto it = room.views.find(*view);
  if (it == room.views.end()) return Answer(Code::BadRequest, "no such view");
  if (it->second.owner != me.actor && me.actor != room.master)
    return Answer(Code::NotAllowed, "only the owner or the master client destroys an object");
  room.views.erase(it);
  // A call kept for a destroyed object would otherwise be handed to later joiners, who never
  // receive that object.
  std::erase_if(room.buffered, [view](const BufferedCall& b) { return b.view == *view; });
  RecountState(room);
  PushToRoom(room, Value{{"type", "destroy"}, {"view", *view}}, me.actor);
  return Ok();
}

// Delivers a call by name without interpreting it: to one named player, or to a target group,
// keeping it for later joiners when the target is a buffered one.
Value RoomService::Rpc(Room& room, RoomService::Member& me, const Value& args) {
  const auto view = ViewId(args);
  const auto name = Text(args, "name");
  if (!view || !name || !GoodName(*name)) return Answer(Code::BadRequest, "Rpc needs a view and a name");
  const Value* callArgs = Field(args, "args");
  if (callArgs && !callArgs->is_array()) return Answer(Code::BadRequest, "args must be a list");
  const int64_t target = Integer(args, "target").value_or(static_cast<int64_t>(RpcTarget::All));
  // The range is checked before the cast to RpcTarget, which relies on AllBufferedViaServer being
  // the highest value.
  if (target < 0 || target > static_cast<int64_t>(RpcTarget::AllBufferedViaServer))
    return Answer(Code::BadRequest, "unknown target group");
  // The sender is the actor this connection is, whatever the arguments claim.
  Value event{{"type", "rpc"},
              {"view", *view},
              {"name", *name},
              {"args", callArgs ? *callArgs : Value::array()},
              {"sender", me.actor}};
  // A call for one player (a late joiner's catch-up) goes to that player alone and is never
  // kept for later joiners.
  if (const auto to = Integer(args, "to")) {
    RoomService::Member* receiver =
        *to > 0 && *to <= MaxActorNumber ? FindMember(room, static_cast<int32_t>(*to)) : nullptr;
    if (!receiver) return Answer(Code::BadRequest, "no such player in the room");
    // PushToRoom adds the room's name to its events but PushTo does not, so a direct push has to
    // add it itself.
    Value named = event;
    named["room"] = room.name;
    PushTo(receiver->connection, std::move(named));
    return Ok();
  }
  const auto t = static_cast<RpcTarget>(target);
  const bool buffered =
      t == RpcTarget::AllBuffered || t == RpcTarget::OthersBuffered || t == RpcTarget::AllBufferedViaServer;
  // Stored before anything is pushed, so a call refused for lack of space reaches nobody, and the
  // present players and later joiners do not diverge.
  if (buffered) {
    if (room.buffered.size() >= options_.maxBufferedPerRoom)
      return Answer(Code::Limit, "too many buffered calls in the room");
    const size_t bytes = platform::rooms::Encode(event).size();
    if (KeptBytes(room) + bytes > options_.maxRoomStateBytes)
      return Answer(Code::Limit, "the room keeps no more bytes of calls for later joiners");
    room.buffered.push_back({*view, me.actor, event, bytes});
    // Appending needs no recount; adding the measured size keeps the total right.
    room.stateBytes += bytes;
  }
  switch (t) {
    case RpcTarget::Others:
    case RpcTarget::OthersBuffered:
      PushToRoom(room, event, me.actor);
      break;
    case RpcTarget::MasterClient:
      // A master that targets the master receives its own call back.
      if (RoomService::Member* master = FindMember(room, room.master)) {
        Value named = event;
        named["room"] = room.name;
        PushTo(master->connection, std::move(named));
      }
      break;
    // The remaining targets include the sender, which gets its call back as an event like everyone
    // else.
    default:
      PushToRoom(room, event);
      break;
  }
  return Ok();
}

Value RoomService::RemoveBufferedRpcs(Room& room, RoomService::Member& me, const Value& args) {
  const auto view = ViewId(args);
  if (!view) return Answer(Code::BadRequest, "RemoveBufferedRpcs needs a view id");
  // The master is admitted for every view, including one that no longer exists; others need to be
  // the recorded owner.
  if (!OwnsOrSpeaksFor(room, me, *view) && me.actor != room.master)
    return Answer(Code::NotAllowed, "only the owner or the master client removes an object's calls");
  // Drops the calls on this view whoever sent them, not just the caller's own.
  std::erase_if(room.buffered, [view](const BufferedCall& b) { return b.view == *view; });
  RecountState(room);
  return Ok();
}

// Forwards an object's state as opaque bytes. Nothing is kept, so streams do not count towards the
// room's byte limit.
Value RoomService::Stream(Room& room, RoomService::Member& me, const Value& args) {
  const auto view = ViewId(args);
  const Value* data = Field(args, "data");
  if (!view || !data || !data->is_binary()) return Answer(Code::BadRequest, "Stream needs a view and bytes");
  // Only the owner speaks for an object's state; anyone else's message is dropped.
  if (!OwnsOrSpeaksFor(room, me, *view)) return Answer(Code::NotAllowed, "the sender does not own the view");
  // The last argument marks the event as lossy; the flag is passed on to the push callback with
  // it.
  PushToRoom(room, Value{{"type", "stream"}, {"view", *view}, {"sender", me.actor}, {"data", *data}},
             me.actor, true);
  return Ok();
}

// ---- pushes

void RoomService::PushToRoom(const Room& room, const Value& event, int32_t except, bool lossy) {
  // Each event names its room, so a client that has just moved on can tell a late event of
  // the room it left from one of the room it is in.
  Value named = event;
  // Set on a copy, so the events stored in views and buffered calls stay without this field.
  named["room"] = room.name;
  for (const auto& m : room.members)
    if (m.actor != except) PushTo(m.connection, named, lossy);
}

// Only queues: Call and Disconnected hand the events over after unlocking. Code that pushes must
// therefore run inside one of them, with the lock held.
void RoomService::PushTo(const std::string& connection, Value event, bool lossy) {
  outbox_.push_back({connection, std::move(event), lossy});
}

}  // namespace halvane::server
