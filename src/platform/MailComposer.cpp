/*
 * Keeps every mail asked for in order, recording it before the host sees its mailto address; Reset
 * drops the record and the host, so later mails are only recorded until SetHost is called again.
 */
#include "platform/MailComposer.h"

#include "platform/net/Url.h"

namespace platform {

MailComposer& MailComposer::Instance() {
  static MailComposer composer;
  return composer;
}

void MailComposer::Compose(Mail mail) {
  composed_.push_back(std::move(mail));
  if (host_) host_(MailtoAddress(composed_.back()));
}

void MailComposer::Reset() {
  composed_.clear();
  host_ = nullptr;
}

std::string MailComposer::MailtoAddress(const Mail& mail) {
  std::string address = "mailto:" + PercentEncode(mail.address) + "?subject=" + PercentEncode(mail.subject);
  if (!mail.body.empty()) address += "&body=" + PercentEncode(mail.body);
  return address;
}

}  // namespace platform
