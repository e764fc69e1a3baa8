#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/chat/NatsChat.h"
#include "platform/hub/HubConnection.h"

namespace halvane {

// What the chat connection hears from its client; every call comes from Service(), on the main
// loop.
class ChatClientListener {
 public:
  virtual ~ChatClientListener() = default;
  virtual void OnConnected() = 0;
  virtual void OnDisconnected() = 0;
  // One message per sender, in the order they came.
  virtual void OnGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                             const std::vector<std::string>& messages) = 0;
};

// The chat service as the connection uses it: connect, per-frame service, channels, publish.
class ChatServiceClient {
 public:
  virtual ~ChatServiceClient() = default;
  // Starts connecting; the connected callback follows on a later Service(). False when the
  // service cannot be reached.
  virtual bool Connect(const std::string& appVersion, const std::string& userId) = 0;
  virtual void Service() = 0;
  virtual void Disconnect() = 0;
  // Connected and ready for channel operations.
  virtual bool CanChat() const = 0;
  // True when the request was sent.
  virtual bool Subscribe(const std::vector<std::string>& channels, int32_t historyLength) = 0;
  virtual bool Unsubscribe(const std::vector<std::string>& channels) = 0;
  virtual bool PublishMessage(const std::string& channel, const std::string& message) = 0;
};

// The game's chat client: channels are NATS subjects the client only subscribes to (settings
// "chat.url", "chat.user", "chat.password"); what it publishes goes to the game server's hub
// method "Chat_Publish", which stamps the sender it knows and publishes it. Messages wait in the
// transport until Service() hands them on.
class NatsChatServiceClient final : public ChatServiceClient {
 public:
  struct Address {
    std::string url, user, password;
  };
  using ConnectionSource = std::function<std::shared_ptr<platform::hub::HubConnection>()>;
  static constexpr const char* PublishMethod = "Chat_Publish";

  NatsChatServiceClient(ChatClientListener& listener, Address address, ConnectionSource hub);
  ~NatsChatServiceClient() override;
  // The address from the settings; none without "chat.url".
  static std::optional<Address> FromSettings();

  bool Connect(const std::string& appVersion, const std::string& userId) override;
  void Service() override;
  void Disconnect() override;
  bool CanChat() const override { return chat_.Connected(); }
  bool Subscribe(const std::vector<std::string>& channels, int32_t historyLength) override;
  bool Unsubscribe(const std::vector<std::string>& channels) override;
  bool PublishMessage(const std::string& channel, const std::string& message) override;
  const std::string& error() const { return chat_.error(); }
  platform::chat::NatsChat& transport() { return chat_; }

 private:
  ChatClientListener& listener_;
  Address address_;
  ConnectionSource hub_;
  platform::chat::NatsChat chat_;
  bool announceConnected_ = false;
  bool wasConnected_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace halvane
