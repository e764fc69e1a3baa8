/*
 * Keeps a process-wide record of requested addresses and passes each one to the host's callback if
 * there is one.
 */
#include "platform/UrlOpener.h"

#include <algorithm>
#include <cctype>

namespace platform {

UrlOpener& UrlOpener::Instance() {
  static UrlOpener opener;
  return opener;
}

void UrlOpener::Open(std::string_view url) {
  opened_.emplace_back(url);
  if (host_) host_(std::string(url));
}

void UrlOpener::Reset() {
  opened_.clear();
  host_ = nullptr;
}

bool UrlOpener::IsWebAddress(std::string_view url) {
  std::string scheme(url.substr(0, std::min<size_t>(url.size(), 8)));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme.starts_with("http://") || scheme.starts_with("https://");
}

}  // namespace platform
