#pragma once

#include <string>

namespace platform {

// Whom a TLS client trusts. The peer's certificate must chain to a trusted authority and name
// the host the address gives; there is no switch that turns either check off.
struct TlsOptions {
  bool useSystemTrust = true;     // the machine's certificate authorities
  std::string extraAuthorityPem;  // one more authority (a local server's own certificate)
};

}  // namespace platform
