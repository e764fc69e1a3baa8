#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An absolute http, https, ws or wss address: scheme, host, port and target (path and query).
// User names and passwords in the authority are refused: no endpoint of the game carries one,
// and such an address is a classic way to disguise where a request really goes.
struct Url {
  std::string scheme;  // lower case
  std::string host;    // without the brackets of an IPv6 literal
  uint16_t port = 0;
  std::string path = "/";
  std::string query;  // without the '?'

  static std::optional<Url> Parse(std::string_view text);

  bool Secure() const { return scheme == "https" || scheme == "wss"; }
  bool IsWebSocket() const { return scheme == "ws" || scheme == "wss"; }
  // 127.0.0.0/8, ::1 and "localhost": the only hosts plain-text connections may go to.
  bool IsLoopback() const;
  bool HostIsIpAddress() const;
  std::string Target() const { return query.empty() ? path : path + "?" + query; }
  // host:port as the Host header gives it (the port only when not the scheme's default).
  std::string HostHeader() const;
  std::string ToString() const;
  // The same address with another scheme (http <-> ws, https <-> wss) or an added query key.
  Url WithScheme(std::string_view newScheme) const;
  Url WithQuery(std::string_view key, std::string_view value) const;
  // The path with one segment appended ("/hub" + "negotiate" -> "/hub/negotiate").
  Url WithPathSegment(std::string_view segment) const;
};

// Percent-encodes everything but the unreserved characters, for query values.
std::string PercentEncode(std::string_view text);
// The value of a query key, percent-decoded; nullopt when absent.
std::optional<std::string> QueryValue(std::string_view query, std::string_view key);

}  // namespace platform
