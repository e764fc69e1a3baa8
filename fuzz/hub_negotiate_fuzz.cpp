// The negotiate answer is JSON from whatever server the address names: any text must give a
// connection, a redirect, the server's error or a reason it is unusable, never a crash. What
// reads must write and read back to the same connection token or redirect.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/hub/HubHandshake.h"

HALVANE_FUZZ_TARGET(hub_negotiate) {
  using namespace platform::hub;
  const auto parsed = ParseNegotiateResponse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed.response) return 0;
  const auto again = ParseNegotiateResponse(WriteNegotiateResponse(*parsed.response));
  const auto& r = *parsed.response;
  if (!again.response || again.response->IsRedirect() != r.IsRedirect() ||
      again.response->error.has_value() != r.error.has_value() ||
      (!r.IsRedirect() && !r.error && again.response->IdForConnect() != r.IdForConnect())) {
    std::fprintf(stderr, "hub_negotiate: the answer does not survive a round trip\n");
    std::abort();
  }
  return 0;
}
