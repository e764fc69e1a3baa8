#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The phone's e-mail composer: every mail asked for is recorded in order and, when the host has
// an opener, handed to it as a "mailto:" address with the subject and body percent-encoded (the
// window gives it to the desktop's mail program). Without a host, nothing leaves the process.
class MailComposer {
 public:
  struct Mail {
    std::string title;  // the composer's own title ("Help")
    std::string address;
    std::string subject;
    std::string body;
  };
  static MailComposer& Instance();

  void Compose(Mail mail);
  const std::vector<Mail>& Composed() const { return composed_; }
  void SetHost(std::function<void(const std::string& mailto)> host) { host_ = std::move(host); }
  void Reset();

  // "mailto:" + the address + "?subject=..." (+ "&body=..." when there is one); none of the
  // mail's texts can add a header or a second recipient.
  static std::string MailtoAddress(const Mail& mail);

 private:
  std::vector<Mail> composed_;
  std::function<void(const std::string&)> host_;
};

}  // namespace platform
