/*
 * Carries chat messages over one NATS connection, with a synchronous subscription per channel that
 * the caller polls, so no message handler is called from here. Connect comes first, and it clears
 * earlier subscriptions. Two containers describe the same channels and must change together: subs_
 * finds a subscription by name, order_ fixes the order Take reads them in. Messages that WaitFor
 * pulls early rest in waited_ until Take collects them.
 */
#include "platform/chat/NatsChat.h"

#include <nats/nats.h>

#include <algorithm>
#include <cctype>

namespace platform::chat {

namespace {

// Adds the library's last error text to the status text unless the two are the same.
std::string StatusText(natsStatus s) {
  const char* last = nats_GetLastError(nullptr);
  std::string text = natsStatus_GetText(s);
  if (last && *last && text != last) text += std::string(": ") + last;
  return text;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

std::string AddressProblem(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return "the chat address has no scheme (nats:// or tls://)";
  const std::string kind = Lower(url.substr(0, scheme));
  std::string_view rest = url.substr(scheme + 3);
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  if (const size_t slash = rest.find('/'); slash != std::string_view::npos) rest = rest.substr(0, slash);
  std::string host;
  // An IPv6 host is bracketed because it contains colons itself; cutting "[::1]:4222" at its first
  // colon would leave just "[".
  if (!rest.empty() && rest.front() == '[') {
    const size_t close = rest.find(']');
    if (close == std::string_view::npos) return "the chat address's host does not read";
    host = std::string(rest.substr(1, close - 1));
  } else {
    host = std::string(rest.substr(0, rest.find(':')));
  }
  if (host.empty()) return "the chat address names no host";
  if (kind == "tls") return "";
  if (kind != "nats") return "the chat address must be nats:// or tls://";
  host = Lower(host);
  const bool loopback = host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
  return loopback ? "" : "nats:// is for a loopback host only; use tls:// for " + host;
}

bool UsableChannel(std::string_view name) {
  if (name.empty() || name.size() > 256) return false;
  // Dots, '*' and '>' have a meaning in NATS subjects, so a name holding one could reach beyond a
  // single channel.
  return std::all_of(name.begin(), name.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

struct NatsChat::Impl {
  natsConnection* connection = nullptr;
};

NatsChat::NatsChat() : impl_(std::make_unique<Impl>()) {}

NatsChat::~NatsChat() { Close(); }

bool NatsChat::Connect(const std::string& url, const std::string& user, const std::string& password,
                       int32_t timeoutMs) {
  // The old connection goes even if the new address is then refused, and its channels must be
  // subscribed again.
  Close();
  error_ = AddressProblem(url);
  if (!error_.empty()) return false;
  natsOptions* options = nullptr;
  natsStatus s = natsOptions_Create(&options);
  if (s == NATS_OK) s = natsOptions_SetURL(options, url.c_str());
  // With an empty user no credentials are set, and the password is ignored.
  if (s == NATS_OK && !user.empty())
    s = natsOptions_SetUserInfo(options, user.c_str(), password.empty() ? nullptr : password.c_str());
  if (s == NATS_OK) s = natsOptions_SetTimeout(options, timeoutMs);
  if (s == NATS_OK) s = natsOptions_SetMaxReconnect(options, 5);
  // Schemes may come in any case, as AddressProblem lowers them too.
  if (s == NATS_OK && Lower(url.substr(0, 3)) == "tls") s = natsOptions_SetSecure(options, true);
  if (s == NATS_OK) s = natsConnection_Connect(&impl_->connection, options);
  // Freed on success and failure alike; the connection works from its own copy of the options.
  if (options) natsOptions_Destroy(options);
  if (s != NATS_OK) {
    error_ = StatusText(s);
    impl_->connection = nullptr;
    return false;
  }
  return true;
}

void NatsChat::Close() {
  // Subscriptions are released before the connection they belong to. Messages still held in
  // waited_ are dropped as well.
  for (auto& [name, sub] : subs_) natsSubscription_Destroy(static_cast<natsSubscription*>(sub));
  subs_.clear();
  order_.clear();
  waited_.clear();
  if (impl_->connection) {
    natsConnection_Close(impl_->connection);
    natsConnection_Destroy(impl_->connection);
    impl_->connection = nullptr;
  }
}

bool NatsChat::Connected() const {
  return impl_->connection && natsConnection_Status(impl_->connection) == NATS_CONN_STATUS_CONNECTED;
}

bool NatsChat::Subscribe(const std::string& channel) {
  // A refusal here leaves error() as it was; it changes only when a library call fails.
  if (!Connected() || !UsableChannel(channel)) return false;
  if (subs_.count(channel)) return true;
  natsSubscription* sub = nullptr;
  natsStatus s = natsConnection_SubscribeSync(&sub, impl_->connection, channel.c_str());
  // The flush is a round trip to the server, bounded at two seconds, so the subscription has been
  // processed there when it succeeds.
  if (s == NATS_OK) s = natsConnection_FlushTimeout(impl_->connection, 2000);
  if (s != NATS_OK) {
    error_ = StatusText(s);
    if (sub) natsSubscription_Destroy(sub);
    return false;
  }
  // Entered only after the flush succeeded, so a failed attempt leaves no entry and can be
  // repeated.
  subs_[channel] = sub;
  order_.push_back(channel);
  return true;
}

void NatsChat::Unsubscribe(const std::string& channel) {
  const auto it = subs_.find(channel);
  if (it == subs_.end()) return;
  auto* sub = static_cast<natsSubscription*>(it->second);
  natsSubscription_Unsubscribe(sub);
  natsSubscription_Destroy(sub);
  subs_.erase(it);
  // Messages kept by WaitFor go too, or Take would still return some for a channel no longer
  // subscribed.
  std::erase_if(waited_, [&](const ChannelMessage& m) { return m.channel == channel; });
  order_.erase(std::remove(order_.begin(), order_.end(), channel), order_.end());
}

bool NatsChat::Publish(const std::string& channel, std::string_view body, std::string_view sender) {
  if (!Connected() || !UsableChannel(channel)) return false;
  natsMsg* msg = nullptr;
  natsStatus s = natsMsg_Create(&msg, channel.c_str(), nullptr, body.data(), static_cast<int>(body.size()));
  // A string_view need not end in a zero byte, which the header call needs.
  const std::string from(sender);
  if (s == NATS_OK && !from.empty()) s = natsMsgHeader_Set(msg, SenderHeader, from.c_str());
  if (s == NATS_OK) s = natsConnection_PublishMsg(impl_->connection, msg);
  if (s == NATS_OK) s = natsConnection_FlushTimeout(impl_->connection, 2000);
  if (msg) natsMsg_Destroy(msg);
  if (s != NATS_OK) {
    error_ = StatusText(s);
    return false;
  }
  return true;
}

// Reads the connection's last error, so the answer is not tied to one particular publish.
bool NatsChat::PublishRefused() const {
  if (!impl_->connection) return false;
  const char* text = nullptr;
  return natsConnection_GetLastError(impl_->connection, &text) == NATS_NOT_PERMITTED;
}

namespace {

// A time-out and any other failure both give nullopt. A timeout of 0 returns at once, which keeps
// Take from blocking.
std::optional<ChannelMessage> Next(const std::string& channel, natsSubscription* sub, int32_t timeoutMs) {
  natsMsg* msg = nullptr;
  if (natsSubscription_NextMsg(&msg, sub, timeoutMs) != NATS_OK || !msg) return std::nullopt;
  ChannelMessage m;
  m.channel = channel;
  const char* value = nullptr;
  if (natsMsgHeader_Get(msg, SenderHeader, &value) == NATS_OK && value) m.sender = value;
  // Copied by length, so zero bytes in the body survive, and before the message that owns the data
  // is destroyed.
  m.body.assign(natsMsg_GetData(msg), static_cast<size_t>(natsMsg_GetDataLength(msg)));
  natsMsg_Destroy(msg);
  return m;
}

}  // namespace

std::vector<ChannelMessage> NatsChat::Take(size_t limit) {
  std::vector<ChannelMessage> out;
  // Kept messages go out first: they were pulled before whatever still waits in their channel's
  // subscription, so each channel keeps its order.
  out.swap(waited_);
  for (const std::string& name : order_) {
    auto* sub = static_cast<natsSubscription*>(subs_[name]);
    // What is not pulled because of the limit stays in its subscription for a later Take.
    while (out.size() < limit) {
      std::optional<ChannelMessage> m = Next(name, sub, 0);
      if (!m) break;
      out.push_back(std::move(*m));
    }
  }
  return out;
}

bool NatsChat::WaitFor(const std::string& channel, int32_t timeoutMs) {
  // A kept message answers at once, so repeated waits succeed on the same one until Take removes
  // it.
  for (const ChannelMessage& m : waited_)
    if (m.channel == channel) return true;
  const auto it = subs_.find(channel);
  if (it == subs_.end()) return false;
  std::optional<ChannelMessage> m = Next(channel, static_cast<natsSubscription*>(it->second), timeoutMs);
  if (!m) return false;
  waited_.push_back(std::move(*m));
  return true;
}

}  // namespace platform::chat
