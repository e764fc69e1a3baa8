#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rooms/RoomWire.h"

namespace halvane::server {

class HubServer;

// The real-time rooms of the plaza and battle-royal stages, for connections the boot check
// logged in: lobbies with room-list pushes, create, join, join-or-create and random join,
// properties with compare-and-set, open and visible flags, the master client and its scene
// load, network objects, relayed calls and each object's state stream. Rooms live in memory
// only: they last as long as their players stay connected, so nothing of them goes to the
// account store.
//
// The server is the one place that knows who sent what: every relayed call and stream message
// carries the actor number the server gave the sender's connection, never a number the
// sender wrote, and a stream message for an object the sender does not own is dropped.
//
// Past one machine this is how it would spread: several room processes each own a share of
// the rooms (by a hash of the room name); the listings and room properties live in a shared
// key-value store whose revision-checked update is the compare-and-set here; a room's relay is
// one message subject that its owning process orders; and the game server hands each client a
// signed ticket naming its account, which the room process checks instead of the login.
//
// Thread-safe: the hub runs it on its I/O thread; tests may call it from theirs.
class RoomService {
 public:
  using Value = platform::rooms::Value;
  using Code = platform::rooms::RoomCode;

  struct Options {
    // The account a connection is logged in as; none refuses every operation.
    std::function<std::optional<int32_t>(const std::string& connectionId)> accountOf;
    // Sends one "Room_Event" to a connection; false when it is gone. A lossy event (an object's
    // state stream, which the next message replaces) may be dropped for a client behind on its
    // reading, so a room's fan-out never piles up for members that read nothing.
    std::function<bool(const std::string& connectionId, const Value& event, bool lossy)> push;
    std::optional<uint64_t> seed;  // of the random join's pick; from the device when none
    size_t maxRooms = 10000;
    size_t maxViewsPerRoom = 4096;
    size_t maxBufferedPerRoom = 4096;
    // The bytes a room keeps for later joiners (its buffered calls, its objects' creation, its
    // own and its players' properties): a call, an object or a property set past it is refused,
    // so a join answer always stays within what a client reads.
    size_t maxRoomStateBytes = 8 * 1024 * 1024;
    size_t maxProperties = 64;
    // The room state one connection's joins may take per second (with a second's worth in
    // reserve): each join copies and encodes the whole room on the hub's thread, so a client that
    // joins and leaves in a loop would hold up every other player.
    size_t joinBytesPerSecond = 8 * 1024 * 1024;
    // Monotonic seconds, for the join budget; the steady clock when unset.
    std::function<double()> clock;
  };

  // The largest answer the game client reads; a join whose answer would not fit is refused.
  static constexpr size_t ClientReadLimit = 16 * 1024 * 1024;

  static constexpr int32_t MaxPlayers = 255;
  // Each actor names its objects' view ids in its own block, so two clients never pick the
  // same id: actor n owns n * ViewBlock .. n * ViewBlock + ViewBlock - 1. Ids below one block
  // belong to the room's scene objects, which the master client speaks for.
  static constexpr int32_t ViewBlock = 100000;
  static constexpr int32_t MaxActorNumber = 21000;
  static constexpr size_t MaxNameLength = 128;

  explicit RoomService(Options options);

  // One operation ("Hello", "Create", ...; the hub method without its "Room_") with its
  // argument map: the answer map, with "code" 0 on success, else a code and a "message".
  Value Call(const std::string& connectionId, std::string_view operation, const Value& args);
  // The connection ended: it leaves its room and its lobby.
  void Disconnected(const std::string& connectionId);

  // Serves every operation as the hub method "Room_<operation>" (MessagePack map in, map out)
  // and pushes events through the hub.
  static void Register(HubServer& hub, RoomService& service);
  static const std::vector<std::string>& Operations();

  size_t RoomCount();

 private:
  struct Member {
    int32_t actor = 0;
    std::string connection;
    int32_t userId = 0;
    std::string nickName;
    Value props = Value::object();
    size_t bytes = 0;  // of its entry in a join answer, its properties included
  };
  struct View {
    int32_t owner = 0;
    Value created;     // the "instantiate" event as later joiners get it
    size_t bytes = 0;  // of `created`, encoded
  };
  struct BufferedCall {
    int32_t view = 0;
    int32_t sender = 0;
    Value event;
    size_t bytes = 0;  // of `event`, encoded
  };
  struct Room {
    std::string name;
    std::string lobby;
    int32_t maxPlayers = MaxPlayers;
    bool open = true;
    bool visible = true;
    Value props = Value::object();
    std::vector<std::string> lobbyKeys;
    std::vector<Member> members;  // in joining order
    int32_t nextActor = 1;
    int32_t master = 0;
    std::string scene;
    std::map<int32_t, View> views;
    std::vector<BufferedCall> buffered;
    size_t stateBytes = 0;  // of the views' creation and the buffered calls
    size_t propsBytes = 0;  // of the room's properties, each key with its value
    size_t membersBytes = 0;  // of the members' entries
  };
  struct Client {
    int32_t userId = 0;
    std::string nickName;
    std::string appVersion;
    std::optional<std::string> lobby;
    std::optional<std::string> room;
    double joinAllowance = 0;           // bytes of room state its joins may still take
    std::optional<double> allowanceAt;  // when joinAllowance was last topped up
  };
  struct Outgoing {
    std::string connection;
    Value event;
    bool lossy = false;
  };

  Value Dispatch(const std::string& connectionId, std::string_view operation, const Value& args);
  Value Hello(Client& c, const Value& args);
  Value JoinLobby(const std::string& id, Client& c, const Value& args);
  Value LeaveLobby(Client& c);
  Value Create(const std::string& id, Client& c, const Value& args, std::optional<std::string> name);
  Value Join(const std::string& id, Client& c, const std::string& name);
  Value JoinOrCreate(const std::string& id, Client& c, const Value& args);
  Value JoinRandom(const std::string& id, Client& c, const Value& args);
  Value Leave(const std::string& id, Client& c);
  Value SetProperties(Client& c, Room& room, Member& me, const Value& args);
  Value SetPlayerProperties(Room& room, Member& me, const Value& args);
  Value SetFlags(Room& room, Member& me, const Value& args);
  Value SetMaster(Room& room, Member& me, const Value& args);
  Value LoadScene(Room& room, Member& me, const Value& args);
  Value Instantiate(Room& room, Member& me, const Value& args);
  Value Destroy(Room& room, Member& me, const Value& args);
  Value Rpc(Room& room, Member& me, const Value& args);
  Value RemoveBufferedRpcs(Room& room, Member& me, const Value& args);
  Value Stream(Room& room, Member& me, const Value& args);

  Value Enter(const std::string& id, Client& c, Room& room);
  void RemoveMember(Room& room, int32_t actor);
  Value Snapshot(const Room& room, int32_t actor) const;
  static void RecountState(Room& room);
  // What a join answer carries of the room, as the running counts have it: the bytes the room
  // keeps, held to maxRoomStateBytes.
  static size_t KeptBytes(const Room& room);
  // The bytes of `props` (bytesNow before) once `update` is applied to it.
  static size_t PropsBytesAfter(const Value& props, size_t bytesNow, const Value& update);
  bool TakeJoinAllowance(Client& c, size_t bytes);
  Value ListingOf(const Room& room) const;
  void PushRoomList(const std::string& lobby);
  void PushToRoom(const Room& room, const Value& event, int32_t except = 0, bool lossy = false);
  void PushTo(const std::string& connection, Value event, bool lossy = false);
  Member* FindMember(Room& room, int32_t actor);
  bool OwnsOrSpeaksFor(const Room& room, const Member& me, int32_t view) const;
  std::string NewRoomName();

  Options options_;
  std::mutex mutex_;
  std::map<std::string, Client> clients_;
  std::map<std::string, Room> rooms_;
  std::mt19937_64 random_;
  uint64_t roomCounter_ = 0;
  std::vector<Outgoing> outbox_;  // pushes of the operation under way, sent once it is done
  std::set<std::string> dirtyLobbies_;
};

}  // namespace halvane::server
