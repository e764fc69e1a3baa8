// Handshake records are the first thing a peer sends: any bytes must give a request, an
// answer or a refusal with its reason, never a crash.
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/hub/HubHandshake.h"

HALVANE_FUZZ_TARGET(hub_handshake) {
  using namespace platform::hub;
  const std::span<const uint8_t> bytes(data, size);
  const auto end = FindRecordEnd(bytes);
  const std::string_view record(reinterpret_cast<const char*>(data), end ? *end : size);
  (void)ParseHandshakeRequest(record);
  (void)ParseHandshakeResponse(record);
  return 0;
}
