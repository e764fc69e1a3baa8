/*
 * Receives chat over a NATS connection and sends it through the game server's hub. A new or lost
 * connection is turned into a listener call by the next Service, which then hands over the waiting
 * messages; Disconnect is the exception and reports at once. Publishing runs as a detached task
 * whose outcome reaches only the log.
 */
#include "realtime/ChatServiceClient.h"

#include <optional>

#include "common/GameUtilsLog.h"
#include "platform/Settings.h"
#include "platform/rooms/RoomWire.h"

namespace halvane {

NatsChatServiceClient::NatsChatServiceClient(ChatClientListener& listener, Address address,
                                             ConnectionSource hub)
    : listener_(listener), address_(std::move(address)), hub_(std::move(hub)) {}

NatsChatServiceClient::~NatsChatServiceClient() {
  alive_.reset();
  chat_.Close();
}

std::optional<NatsChatServiceClient::Address> NatsChatServiceClient::FromSettings() {
  const platform::Settings& settings = platform::Settings::Instance();
  Address a;
  a.url = settings.GetOr("chat.url", "");
  if (a.url.empty()) return std::nullopt;
  a.user = settings.GetOr("chat.user", "");
  a.password = settings.GetOr("chat.password", "");
  return a;
}

bool NatsChatServiceClient::Connect(const std::string& appVersion, const std::string& userId) {
  if (!chat_.Connect(address_.url, address_.user, address_.password)) {
    GameUtils::Warning("PhotonChatManager / the chat service refused the connection: " + chat_.error());
    return false;
  }
  GameUtils::Log("PhotonChatManager / connected as " + userId + " (" + appVersion + ")");
  // The listener is not called from here, so the caller can finish its own setup before
  // OnConnected arrives. wasConnected_ marks a connection whose end still has to be reported.
  announceConnected_ = true;
  wasConnected_ = true;
  return true;
}

void NatsChatServiceClient::Service() {
  // Each flag is cleared before its callback, so a listener that reconnects from inside one keeps
  // the flags Connect sets. A connection that drops before the first call here yields OnConnected
  // and then OnDisconnected.
  if (announceConnected_) {
    announceConnected_ = false;
    listener_.OnConnected();
  }
  if (wasConnected_ && !chat_.Connected()) {
    wasConnected_ = false;
    listener_.OnDisconnected();
    return;
  }
  // Consecutive messages of one channel reach the listener as one call.
  std::vector<platform::chat::ChannelMessage> messages = chat_.Take();
  for (size_t i = 0; i < messages.size();) {
    const std::string channel = messages[i].channel;
    std::vector<std::string> senders, bodies;
    // Channels A, A, B, A give three calls with 2, 1 and 1 messages; senders[k] belongs to
    // bodies[k].
    for (; i < messages.size() && messages[i].channel == channel; ++i) {
      senders.push_back(std::move(messages[i].sender));
      bodies.push_back(std::move(messages[i].body));
    }
    listener_.OnGetMessages(channel, senders, bodies);
  }
}

void NatsChatServiceClient::Disconnect() {
  // Clearing both flags first keeps a later Service from reporting the same end again or
  // announcing a closed connection; a second Disconnect stays silent.
  const bool was = wasConnected_;
  wasConnected_ = false;
  announceConnected_ = false;
  chat_.Close();
  if (was) listener_.OnDisconnected();
}

bool NatsChatServiceClient::Subscribe(const std::vector<std::string>& channels, int32_t /*historyLength*/) {
  // The transport keeps no history: a channel shows what is said from now on.
  if (!chat_.Connected()) return false;
  bool all = true;
  // The call stands left of && so that one refused channel does not skip the ones after it.
  for (const std::string& c : channels) all = chat_.Subscribe(c) && all;
  return all;
}

bool NatsChatServiceClient::Unsubscribe(const std::vector<std::string>& channels) {
  if (!chat_.Connected()) return false;
  for (const std::string& c : channels) chat_.Unsubscribe(c);
  return true;
}

bool NatsChatServiceClient::PublishMessage(const std::string& channel, const std::string& message) {
  std::shared_ptr<platform::hub::HubConnection> hub = hub_ ? hub_() : nullptr;
  if (!chat_.Connected() || !hub || hub->State() != platform::hub::ConnectionState::Connected) return false;
  std::vector<platform::hub::RawValue> arguments;
  arguments.push_back(
      platform::rooms::Encode(platform::rooms::Value{{"channel", channel}, {"message", message}}));
  // The lambda captures nothing: its parameters live in the coroutine's frame, while captures
  // would go with the temporary lambda at the end of this statement.
  [](std::shared_ptr<platform::hub::HubConnection> c, std::vector<platform::hub::RawValue> args,
     std::string channel) -> engine::Task<void> {
    try {
      const platform::hub::RawValue raw = co_await c->InvokeRawAsync(PublishMethod, std::move(args));
      const std::optional<platform::rooms::Value> answer = platform::rooms::Decode(raw);
      // An answer without a code reads as -1 and so counts as a failure.
      const bool ok = answer && answer->is_object() && answer->value("code", -1) == 0;
      if (!ok)
        GameUtils::Warning(
            "PhotonChatManager / " + channel + ": the game server did not publish: " +
            (answer && answer->is_object() ? answer->value("message", std::string()) : "no answer"));
    } catch (const std::exception& e) {
      GameUtils::Warning("PhotonChatManager / " + channel + ": " + e.what());
    }
  }(std::move(hub), std::move(arguments), channel)
                                 .Forget();
  // True means the request was started, not that the server published it.
  return true;
}

}  // namespace halvane
