// WebSocket frames come off the socket from any peer: any bytes must give frames, a wait for
// more, or a clean failure, never a crash, a read past the input or an allocation the bytes do
// not pay for. A message read must write and read again to the same bytes.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "platform/net/WebSocketFrames.h"

namespace {

using namespace platform::net::wsframe;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "websocket_frame: %s\n", what);
    std::abort();
  }
}

void ReadAs(Role role, const uint8_t* data, size_t size) {
  // The first byte picks a small limit, so the too-big paths are reached too.
  const size_t limit = size == 0 ? 64 : 16u << (data[0] & 15);
  std::vector<uint8_t> bytes(data, data + size);
  FrameReader reader(role, limit);
  size_t at = 0;
  for (int step = 0; step < 100000; ++step) {
    std::span<uint8_t> input(bytes.data() + at, bytes.size() - at);
    const ReadResult r = reader.Next(input);
    Check(r.consumed <= input.size(), "consumed more than it was given");
    if (r.kind == ReadResult::Kind::Failed) return;
    if (r.kind == ReadResult::Kind::NeedMore && r.consumed == 0) {
      Check(r.needed == 0 || r.needed > input.size(), "waits for bytes it has");
      return;
    }
    Check(r.consumed > 0, "a frame of no bytes");
    at += r.consumed;
    if (r.kind != ReadResult::Kind::Message) continue;
    Check(r.payload.size() <= limit, "a message past the limit");
    // The other end's reader takes the same message back.
    const Role writer = role == Role::Server ? Role::Client : Role::Server;
    std::vector<uint8_t> again(MaxHeaderSize);
    const std::array<uint8_t, 4> key{1, 2, 3, 4};
    const size_t head = WriteFrameHeader(again.data(), r.text ? Opcode::Text : Opcode::Binary,
                                         r.payload.size(), writer == Role::Client ? key.data() : nullptr);
    again.resize(head);
    again.insert(again.end(), r.payload.begin(), r.payload.end());
    std::vector<uint8_t> original(r.payload.begin(), r.payload.end());
    if (writer == Role::Client) Mask(std::span<uint8_t>(again.data() + head, original.size()), key);
    FrameReader back(role, limit);
    const ReadResult b = back.Next(again);
    Check(b.kind == ReadResult::Kind::Message && b.text == r.text, "a written message does not read");
    Check(std::equal(original.begin(), original.end(), b.payload.begin(), b.payload.end()),
          "a message does not survive a round trip");
  }
}

}  // namespace

HALVANE_FUZZ_TARGET(websocket_frame) {
  ReadAs(Role::Server, data, size);
  ReadAs(Role::Client, data, size);
  return 0;
}
