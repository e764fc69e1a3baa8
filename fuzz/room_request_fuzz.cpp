// The argument of a "Room_*" method comes from any logged-in client: whatever its bytes and
// whichever operation it is given to, the room service answers with a code and never crashes.
// The first byte picks the operation, so one input can walk create, join and relay in turn.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "platform/rooms/RoomWire.h"
#include "server/RoomService.h"

HALVANE_FUZZ_TARGET(room_request) {
  using namespace halvane::server;
  static RoomService* service = [] {
    RoomService::Options o;
    o.accountOf = [](const std::string& id) -> std::optional<int32_t> { return id == "a" ? 1 : 2; };
    o.push = [](const std::string&, const RoomService::Value&, bool) { return true; };
    o.seed = 1;
    return new RoomService(std::move(o));
  }();
  if (size == 0) return 0;
  const auto& ops = RoomService::Operations();
  const std::string& op = ops[data[0] % ops.size()];
  const char* who = (data[0] & 0x80) ? "a" : "b";
  const std::optional<RoomService::Value> args =
      platform::rooms::Decode(std::span<const uint8_t>(data + 1, size - 1));
  const RoomService::Value answer =
      service->Call(who, op, args && args->is_object() ? *args : RoomService::Value::object());
  if (!answer.is_object() || !answer.contains("code") || !answer["code"].is_number_integer()) {
    std::fprintf(stderr, "room_request: an answer without a code\n");
    std::abort();
  }
  return 0;
}
