#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The chat service's transport: one connection to a NATS server. A channel is the subject of its
// name. The game's clients only subscribe (their user may publish nothing); the game server
// publishes, naming the sender it knows in a message header, so no client can post as another.
namespace platform::chat {

// One message as it came off a channel.
struct ChannelMessage {
  std::string channel;
  std::string sender;  // the header the publisher set; empty when it set none
  std::string body;
};

// The header that carries the sender's account number.
inline constexpr const char* SenderHeader = "Halvane-Sender";

// Why an address may not be used, empty when it may: nats:// only to a loopback host (names or
// passwords would cross the network in the clear), tls:// anywhere.
std::string AddressProblem(std::string_view url);

// A channel name that is a usable subject: not empty, at most 256 bytes, letters, digits, '_'
// and '-' only (no wildcards, separators or spaces).
bool UsableChannel(std::string_view name);

class NatsChat {
 public:
  NatsChat();
  ~NatsChat();
  NatsChat(const NatsChat&) = delete;
  NatsChat& operator=(const NatsChat&) = delete;

  // Connects (waiting at most timeoutMs); false with the reason in error() when the address is
  // refused or the server does not take the connection. A connection that drops reconnects on
  // its own a few times.
  bool Connect(const std::string& url, const std::string& user, const std::string& password,
               int32_t timeoutMs = 2000);
  void Close();
  bool Connected() const;
  const std::string& error() const { return error_; }

  // Subscribes to a channel (once; again is a no-op) and waits until the server has it, so what
  // is published after this returns is delivered. False when not connected or refused.
  bool Subscribe(const std::string& channel);
  void Unsubscribe(const std::string& channel);
  bool Subscribed(const std::string& channel) const { return subs_.count(channel) != 0; }

  // Publishes one message with its sender header and waits until the server has taken it.
  bool Publish(const std::string& channel, std::string_view body, std::string_view sender);
  // The server refused a publish of this connection for want of the right (it drops the message
  // and keeps the connection, so Publish cannot tell).
  bool PublishRefused() const;

  // The messages that arrived since the last call, channel by channel in subscription order,
  // each channel's in the order they came; never blocks.
  std::vector<ChannelMessage> Take(size_t limit = 1024);
  // Blocks until a message of the channel is there (it is kept for Take) or timeoutMs passed;
  // false on the time-out. For tools and tests that wait on the service, not for the game.
  bool WaitFor(const std::string& channel, int32_t timeoutMs);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::map<std::string, void*> subs_;
  std::vector<std::string> order_;
  std::vector<ChannelMessage> waited_;
  std::string error_;
};

}  // namespace platform::chat
