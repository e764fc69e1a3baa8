#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The phone's link opener (store pages, terms, web pages): every address asked for is recorded
// in order, and handed to the host's opener when one is set (the window gives web addresses to
// the desktop's browser). Without a host, nothing leaves the process.
class UrlOpener {
 public:
  static UrlOpener& Instance();

  void Open(std::string_view url);
  const std::vector<std::string>& Opened() const { return opened_; }
  // The host's opener; none: only recorded.
  void SetHost(std::function<void(const std::string& url)> host) { host_ = std::move(host); }
  // Forgets the recorded addresses and the host.
  void Reset();

  // An http or https address, the only kind handed to a desktop's browser.
  static bool IsWebAddress(std::string_view url);

 private:
  std::vector<std::string> opened_;
  std::function<void(const std::string&)> host_;
};

}  // namespace platform
