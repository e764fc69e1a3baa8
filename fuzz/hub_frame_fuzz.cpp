// Hub frames come off the network from any peer: any bytes must give messages or a clean
// ProtocolError, never a crash or an allocation the bytes do not pay for. What parses must
// write and parse again to the same messages.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "platform/hub/HubProtocol.h"

HALVANE_FUZZ_TARGET(hub_frame) {
  using namespace platform::hub;
  std::vector<HubMessage> messages;
  try {
    messages = ParseMessages(std::span<const uint8_t>(data, size), 64 * 1024);
  } catch (const ProtocolError&) {
    return 0;
  }
  std::vector<uint8_t> again;
  for (const auto& m : messages) {
    (void)ToJson(m);
    const auto bytes = WriteMessage(m);
    again.insert(again.end(), bytes.begin(), bytes.end());
  }
  try {
    if (ParseMessages(again, 1024 * 1024) != messages) {
      std::fprintf(stderr, "hub_frame: messages do not survive a round trip\n");
      std::abort();
    }
  } catch (const ProtocolError& e) {
    std::fprintf(stderr, "hub_frame: written messages do not parse: %s\n", e.what());
    std::abort();
  }
  return 0;
}
