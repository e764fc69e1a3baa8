#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/chat/NatsChat.h"
#include "platform/rooms/RoomWire.h"

namespace halvane::server {

class HubServer;

// Where the server publishes chat: the NATS address and its publishing user. The clients'
// user may only subscribe, so every line on a channel went through here.
struct ChatSettings {
  std::string url;  // empty: chat is off
  std::string user;
  std::string password;
  // "chat.publisher_user" and "chat.publisher_password" of the settings, with the url given.
  static ChatSettings FromSettings(std::string url);
};

// The hub method "Chat_Publish" ({channel, message} in, {code, message} out): a logged-in
// connection's Login and DuplicateLogin on "SystemChannel" and World lines on "WorldChat_*",
// published with the sender the server knows: `userID` is the connection's account, a World
// line also carries the account's nickname and the server's time. Anything else is refused.
class ChatPublisher {
 public:
  using Value = platform::rooms::Value;
  enum class Code : int32_t {
    Ok = 0,
    NotLoggedIn = 1,
    BadRequest = 2,
    Refused = 3,
    ChatOff = 4,
    NotPublished = 5
  };
  static constexpr const char* Method = "Chat_Publish";
  static constexpr size_t MaxLineCharacters = 201;

  struct Options {
    ChatSettings chat;
    std::function<std::optional<int32_t>(const std::string& connectionId)> accountOf;
    std::function<std::string(int32_t account)> nickNameOf;
    std::function<int64_t()> utcTicks;
  };

  explicit ChatPublisher(Options options);
  static void Register(HubServer& hub, ChatPublisher& publisher);

  Value Call(const std::string& connectionId, const Value& args);
  // The body as it goes out on the channel, or the reason it is refused (the code and text).
  static std::optional<std::string> Stamp(const std::string& channel, const std::string& message,
                                          int32_t account, const std::string& nickName, int64_t ticks,
                                          std::string* why);

 private:
  bool EnsureConnected(std::string* why);
  Options options_;
  std::mutex mutex_;
  platform::chat::NatsChat chat_;
};

}  // namespace halvane::server
