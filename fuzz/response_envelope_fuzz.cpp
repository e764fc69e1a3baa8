// The answer envelope comes from the game server: any bytes must give a ResponseRoot or a clean
// decode error, and what reads must write and read again to the same fields.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "net/RequestRoot.h"

HALVANE_FUZZ_TARGET(response_envelope) {
  using namespace platform::hub;
  const RawValue bytes(data, data + size);
  halvane::ResponseRoot root;
  try {
    root = DecodeHubValue<halvane::ResponseRoot>(bytes);
  } catch (const platform::msgpack::DecodeError&) {
    return 0;
  }
  const auto again = DecodeHubValue<halvane::ResponseRoot>(EncodeHubValue(root));
  if (again.rCode != root.rCode || again.JSONProtocol != root.JSONProtocol || again.Error != root.Error ||
      again.RunTime != root.RunTime || again.ServerTime != root.ServerTime) {
    std::fprintf(stderr, "response_envelope: fields do not survive a round trip\n");
    std::abort();
  }
  return 0;
}
