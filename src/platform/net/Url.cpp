/*
 * Splits an absolute web address into a Url and builds addresses, Host headers and query strings
 * back from one. Parse does the normalizing: it lower-cases scheme and host, drops the fragment,
 * fills in a default port and path, and answers nullopt for what it refuses. The other methods
 * compare the fields exactly and rely on that form. The With methods change a copy and leave the
 * original alone. Query text stays percent-encoded inside a Url and is decoded only when
 * QueryValue looks a key up.
 */
#include "platform/net/Url.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// Compares exactly, so the scheme must already be lower case; anything but https and wss gets 80.
uint16_t DefaultPort(std::string_view scheme) { return (scheme == "https" || scheme == "wss") ? 443 : 80; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text. A broken or cut-off escape is kept as it stands: "%41"
    // gives "A", while "%4" and "%zz" come out unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = HexDigit(text[i + 1]);
      const int lo = HexDigit(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    // In query text a plus stands for a space; a real plus arrives as %2B and was decoded above.
    out.push_back(text[i] == '+' ? ' ' : text[i]);
  }
  return out;
}

}  // namespace

std::optional<Url> Url::Parse(std::string_view text) {
  const size_t schemeEnd = text.find("://");
  if (schemeEnd == std::string_view::npos || schemeEnd == 0) return std::nullopt;
  Url url;
  url.scheme = std::string(text.substr(0, schemeEnd));
  std::transform(url.scheme.begin(), url.scheme.end(), url.scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (url.scheme != "http" && url.scheme != "https" && url.scheme != "ws" && url.scheme != "wss")
    return std::nullopt;
  std::string_view rest = text.substr(schemeEnd + 3);
  const size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;

  std::string_view portText;
  // The colons inside the brackets belong to the host, so a port is looked for only after the ']'.
  if (authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    url.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      portText = after.substr(1);
    }
  } else {
    const size_t colon = authority.rfind(':');
    url.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
  }
  if (url.host.empty()) return std::nullopt;
  for (char c : url.host) {
    if (std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '\\') return std::nullopt;
  }
  std::transform(url.host.begin(), url.host.end(), url.host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!portText.empty()) {
    // At most five digits keep std::stoi in range (99999 fits an int); the next test then refuses
    // 0 and everything above 65535.
    if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), ::isdigit)) return std::nullopt;
    const int port = std::stoi(std::string(portText));
    if (port <= 0 || port > 65535) return std::nullopt;
    url.port = static_cast<uint16_t>(port);
  } else {
    url.port = DefaultPort(url.scheme);
  }

  // The fragment has to go first, or a '?' inside it would be taken for the start of the query.
  if (const size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  const size_t q = rest.find('?');
  url.path = std::string(rest.substr(0, q));
  if (url.path.empty()) url.path = "/";
  if (q != std::string_view::npos) url.query = std::string(rest.substr(q + 1));
  for (char c : url.path + url.query) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
    // refused along with the control characters.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;  // no header splitting
  }
  return url;
}

bool Url::HostIsIpAddress() const {
  in6_addr v6;
  in_addr v4;
  return inet_pton(AF_INET, host.c_str(), &v4) == 1 || inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

bool Url::IsLoopback() const {
  if (host == "localhost" || host == "::1") return true;
  in_addr v4;
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return false;
}

std::string Url::HostHeader() const {
  // Puts back the brackets Parse took off; without them the host's own colons would run into the
  // one before the port.
  std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  if (port != DefaultPort(scheme)) h += ":" + std::to_string(port);
  return h;
}

std::string Url::ToString() const {
  std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return scheme + "://" + h + ":" + std::to_string(port) + Target();
}

Url Url::WithScheme(std::string_view newScheme) const {
  Url u = *this;
  // The port is kept, so an http address on 80 stays on 80 as ws. The new scheme is stored as
  // given and must be lower case for Secure and DefaultPort to recognize it.
  u.scheme = std::string(newScheme);
  return u;
}

Url Url::WithQuery(std::string_view key, std::string_view value) const {
  Url u = *this;
  if (!u.query.empty()) u.query += "&";
  // Encoding both sides keeps an '&' or '=' in the value from being read as a separator: "a&b"
  // goes in as "a%26b".
  u.query += PercentEncode(key) + "=" + PercentEncode(value);
  return u;
}

Url Url::WithPathSegment(std::string_view segment) const {
  Url u = *this;
  if (u.path.empty() || u.path.back() != '/') u.path += "/";
  u.path += std::string(segment);
  return u;
}

std::string PercentEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // The high four bits give the first digit and the low four the second, so a space (0x20)
      // becomes %20.
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::optional<std::string> QueryValue(std::string_view query, std::string_view key) {
  while (!query.empty()) {
    const size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const size_t eq = pair.find('=');
    // The key is decoded before it is compared, so an escaped spelling matches too. The first
    // match wins: "a=1&a=2" gives "1" for "a", and a bare "a" gives an empty text rather than
    // nullopt.
    if (PercentDecode(pair.substr(0, eq)) != key) continue;
    return eq == std::string_view::npos ? std::string() : PercentDecode(pair.substr(eq + 1));
  }
  return std::nullopt;
}

}  // namespace platform
