#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::hub {

// Handshake and negotiate records: JSON, the handshake ones ended by the record separator
// 0x1E. They precede the binary messages of a connection.

constexpr uint8_t RecordSeparator = 0x1e;
// A handshake longer than this is refused before it ends (nothing legitimate comes close).
constexpr size_t MaxHandshakeSize = 4096;

struct HandshakeRequest {
  std::string protocol;
  int version = 0;
};

// `{"protocol":"messagepack","version":1}` followed by 0x1E.
std::string WriteHandshakeRequest(std::string_view protocol = "messagepack", int version = 1);
// `{}` or `{"error":"..."}` followed by 0x1E.
std::string WriteHandshakeResponse(const std::optional<std::string>& error = std::nullopt);

// Finds the end of a handshake record in what arrived so far: the index of its 0x1E, or
// nullopt while it has not come.
std::optional<size_t> FindRecordEnd(std::span<const uint8_t> bytes);

// What a handshake record says; `error` holds why it is refused when it is not a JSON object
// with a text "protocol" and an integer "version".
struct HandshakeRequestResult {
  std::optional<HandshakeRequest> request;
  std::string error;
};
HandshakeRequestResult ParseHandshakeRequest(std::string_view json);

// The server's answer: ok, or the error it gave or why the record is malformed.
struct HandshakeResponseResult {
  bool ok = false;
  std::string error;
};
HandshakeResponseResult ParseHandshakeResponse(std::string_view json);

// One transport a server offers and the formats it carries.
struct AvailableTransport {
  std::string transport;
  std::vector<std::string> transferFormats;
};

// The answer to POST {hub}/negotiate?negotiateVersion=1: either a connection (its token, or
// its id for a version 0 server), a redirect (url and access token), or the server's error.
struct NegotiateResponse {
  std::string connectionId;
  std::string connectionToken;
  int negotiateVersion = 0;
  std::vector<AvailableTransport> availableTransports;
  std::optional<std::string> url;
  std::optional<std::string> accessToken;
  std::optional<std::string> error;

  bool IsRedirect() const { return url.has_value(); }
  // The token that goes into the WebSocket's `id` query key.
  const std::string& IdForConnect() const { return negotiateVersion >= 1 ? connectionToken : connectionId; }
  bool OffersBinaryWebSockets() const;
};

struct NegotiateParse {
  std::optional<NegotiateResponse> response;
  std::string error;  // why the answer is unusable
};
NegotiateParse ParseNegotiateResponse(std::string_view json);
std::string WriteNegotiateResponse(const NegotiateResponse& response);

}  // namespace platform::hub
