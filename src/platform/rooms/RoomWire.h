#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::rooms {

// The room service travels on the game server's hub connection beside the request envelope:
// each operation is a hub method "Room_<Operation>" with one MessagePack map as its argument
// and a map as its result, and the server pushes what happens in a room as the invocation
// "Room_Event" with one map. Both ends read and write those maps as ordered JSON values, so the
// keys keep the order they were written in (a property update is seen in the order it was
// set).
using Value = nlohmann::ordered_json;

constexpr const char* EventTarget = "Room_Event";
constexpr const char* MethodPrefix = "Room_";

// Nesting a room message may have: a map of values, where a value may be a short array (a
// vector, the arguments of a call). Anything deeper is refused before it is built.
constexpr int MaxDepth = 8;

// MessagePack bytes to a value: integers, floats, booleans, nil, texts, bins (as binary
// values), arrays and maps with text keys. Nothing on bytes that are not exactly one such
// value, nest deeper than MaxDepth or use other key types.
std::optional<Value> Decode(std::span<const uint8_t> bytes);
// A value to MessagePack bytes: integers in their smallest form, a float as float32 when it
// holds the value exactly (what the game's own numbers are), else float64.
std::vector<uint8_t> Encode(const Value& value);

// Error codes of refused room operations (in a result's "code"; 0 is success).
enum class RoomCode : int32_t {
  Ok = 0,
  NotLoggedIn = 1,        // the connection has not been through the boot check's login
  BadRequest = 2,         // a malformed argument
  NotInRoom = 3,          // the operation needs a room
  AlreadyInRoom = 4,      // leave the current room first
  RoomExists = 5,         // a room of that name exists
  RoomNotFound = 6,       // no room of that name
  RoomFull = 7,           // the room has its maximum of players
  RoomClosed = 8,         // the room is not open
  NoMatchFound = 9,       // no open room fits the random join
  InvalidFilter = 10,     // the random-join filter does not read
  ExpectedMismatch = 11,  // a compare-and-set whose expected values are no longer the room's
  NotAllowed = 12,        // only the master client (or the view's owner) may do this
  Limit = 13,             // too many rooms, views or buffered calls
};

// Target groups of a relayed call. Every call goes through the server, so every receiver sees
// the calls of a room in one order; the buffered kinds are also replayed to later joiners.
enum class RpcTarget : int32_t {
  All = 0,
  Others = 1,
  MasterClient = 2,
  AllBuffered = 3,
  OthersBuffered = 4,
  AllViaServer = 5,
  AllBufferedViaServer = 6,
};

}  // namespace platform::rooms
