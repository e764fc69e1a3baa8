// The argument of "OnServerJSONAsync" comes from any client of the hub: any bytes must give one
// answer envelope (refused or served), never a crash, an exception or a half-applied request.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "server/BootRequests.h"
#include "server/Envelope.h"
#include "server/GameRequests.h"

HALVANE_FUZZ_TARGET(game_request) {
  using namespace halvane::server;
  static HubServer hub;  // never started: a login's notice to another connection goes nowhere
  static GameRequests* requests = [] {
    auto* r = new GameRequests(hub, [] { return int64_t{639000000000000000}; });
    if (!r->Open(":memory:")) std::abort();
    RegisterBootRequests(*r);
    return r;
  }();
  const MethodResult result = requests->Handle("fuzz", std::span<const uint8_t>(data, size));
  if (!result.value || result.error) {
    std::fprintf(stderr, "game_request: no answer envelope\n");
    std::abort();
  }
  const ResponseEnvelope answer = DecodeResponseEnvelope(*result.value);
  if (answer.rCode < 1 || answer.rCode > 4 || (answer.rCode != 1 && answer.json)) {
    std::fprintf(stderr, "game_request: answer code %d with a body\n", answer.rCode);
    std::abort();
  }
  return 0;
}
