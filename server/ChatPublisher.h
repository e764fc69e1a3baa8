#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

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
  // The game's (subscribing) user, which the server tries once connected: a broker that lets it
  // publish lets any local process post a line as any account, and the server says so in its log.
  std::string gameUser;
  std::string gamePassword;
  // "chat.publisher_user" and "chat.publisher_password" of the settings, with the url given, and
  // the game's "chat.user" and "chat.password".
  static ChatSettings FromSettings(std::string url);
};

// The hub method "Chat_Publish" ({channel, message} in, {code, message} out): a logged-in
// connection's Login and DuplicateLogin on "SystemChannel" and World lines on "WorldChat_*",
// published with the sender the server knows: `userID` is the connection's account, a World
// line also carries the account's nickname and the server's time. Anything else is refused.
// Each account is held to the chat panel's rule on each of the two channel kinds: a third
// message within FloodWindowTicks bars it from sending for FloodBarTicks (TooFast).
class ChatPublisher {
 public:
  using Value = platform::rooms::Value;
  enum class Code : int32_t {
    Ok = 0,
    NotLoggedIn = 1,
    BadRequest = 2,
    Refused = 3,
    ChatOff = 4,
    NotPublished = 5,
    TooFast = 6
  };
  static constexpr const char* Method = "Chat_Publish";
  static constexpr size_t MaxLineCharacters = 201;
  static constexpr size_t FloodLines = 3;
  static constexpr int64_t FloodWindowTicks = 3 * 10'000'000LL;
  static constexpr int64_t FloodBarTicks = 30 * 10'000'000LL;
  // The line the server logs when the broker took a publish from the game's user.
  static constexpr const char* GameUserPublishesWarning =
      "WARNING: the chat broker lets the game's user publish, so any local process can post a chat "
      "line as any account; start nats-server with config/nats-server.conf";

  struct Options {
    ChatSettings chat;
    std::function<std::optional<int32_t>(const std::string& connectionId)> accountOf;
    std::function<std::string(int32_t account)> nickNameOf;
    std::function<int64_t()> utcTicks;
    std::function<void(const std::string& line)> log;  // stderr when unset
  };

  explicit ChatPublisher(Options options);
  static void Register(HubServer& hub, ChatPublisher& publisher);

  Value Call(const std::string& connectionId, const Value& args);
  // The body as it goes out on the channel, or the reason it is refused (the code and text).
  static std::optional<std::string> Stamp(const std::string& channel, const std::string& message,
                                          int32_t account, const std::string& nickName, int64_t ticks,
                                          std::string* why);

 private:
  // An account's recent messages on one kind of channel and when it was last barred.
  struct Flood {
    std::deque<int64_t> sent;
    std::optional<int64_t> barredAt;
  };
  bool EnsureConnected(std::string* why);
  void CheckGameUserMayNotPublish();
  void Log(const std::string& line) const;
  Options options_;
  std::mutex mutex_;
  platform::chat::NatsChat chat_;
  std::map<std::pair<int32_t, bool>, Flood> floods_;  // by account and "on the system channel"
};

}  // namespace halvane::server
