#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/hub/HubProtocol.h"

namespace halvane::server {

// The request envelope as any client of the hub sends it: a MessagePack map keyed by field name,
// in any order, with names the server does not know stepped over. Absent and nil texts are none.
struct RequestEnvelope {
  std::optional<int32_t> protocolType;
  std::optional<std::string> json;
  std::optional<std::string> guid;
  std::optional<std::string> debuggingText;
};

// The answer envelope; every answer carries the server's clock and its processing time.
struct ResponseEnvelope {
  int32_t rCode = 0;
  std::optional<std::string> json;
  std::optional<std::string> error;
  int64_t runTime = 0;     // ticks of 100 ns
  int64_t serverTime = 0;  // UTC ticks since 0001-01-01
};

// The decoders throw platform::msgpack::DecodeError when the bytes are not one envelope map.
RequestEnvelope DecodeRequestEnvelope(std::span<const uint8_t> bytes);
platform::hub::RawValue EncodeResponseEnvelope(const ResponseEnvelope& envelope);
// The client's side, for tools and tests that speak to the server.
platform::hub::RawValue EncodeRequestEnvelope(const RequestEnvelope& envelope);
ResponseEnvelope DecodeResponseEnvelope(std::span<const uint8_t> bytes);

}  // namespace halvane::server
