/*
 * Takes chat lines from hub connections, replaces the sender's claims with what the server knows,
 * and publishes them over one shared NATS connection. Register decodes the hub call and hands it
 * to Call, which checks the login, the arguments and whether chat is on before Stamp validates and
 * rewrites the body. Only then does Call take the mutex, which guards both the connection and the
 * flood table, so publishing runs one line at a time. A line that fails at some step comes back as
 * a code with a reason and does not count toward the flood limit.
 */
#include "server/ChatPublisher.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <regex>

#include "base/JsonNesting.h"
#include "platform/Settings.h"
#include "server/HubServer.h"

namespace halvane::server {

namespace {

using Json = nlohmann::ordered_json;

// Gives a null value for text that is too deep, malformed or not an object, so callers need only
// test is_object. Nesting is checked before the parser sees the text, and the false argument makes
// parse errors a discarded value instead of an exception.
Json Object(const std::string& text) {
  if (!base::JsonNestingWithin(text, 8)) return Json();
  Json j = Json::parse(text, nullptr, false);
  return j.is_object() ? j : Json();
}

// Counts code points by skipping UTF-8 continuation bytes, whose top two bits are 10. For "é",
// bytes C3 A9, C3 counts and A9 does not, giving 1.
int32_t Characters(const std::string& utf8) {
  int32_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// An empty string is blank too, as the search finds nothing. Only ASCII white space is considered.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

ChatPublisher::Value Answer(ChatPublisher::Code code, std::string message = {}) {
  ChatPublisher::Value v{{"code", static_cast<int32_t>(code)}};
  if (!message.empty()) v["message"] = std::move(message);
  return v;
}

constexpr int32_t Login = 1, DuplicateLogin = 2;  // the system channel's kinds
constexpr int32_t World = 2;                      // the chatting channel's kind
constexpr int32_t Str = 0;                        // a typed line
// The size past which quiet entries are swept, not a hard cap: senders still barred or inside the
// window stay in the table.
constexpr size_t MaxTrackedSenders = 4096;

}  // namespace

ChatSettings ChatSettings::FromSettings(std::string url) {
  const platform::Settings& s = platform::Settings::Instance();
  ChatSettings c;
  c.url = std::move(url);
  c.user = s.GetOr("chat.publisher_user", "");
  c.password = s.GetOr("chat.publisher_password", "");
  c.gameUser = s.GetOr("chat.user", "");
  c.gamePassword = s.GetOr("chat.password", "");
  return c;
}

ChatPublisher::ChatPublisher(Options options) : options_(std::move(options)) {}

void ChatPublisher::Register(HubServer& hub, ChatPublisher& publisher) {
  // The handler keeps a reference, so the publisher must live as long as the hub can call this
  // method.
  hub.SetMethod(Method, [&publisher](const std::string& id, const platform::hub::InvocationMessage& call) {
    Value answer;
    std::optional<Value> args;
    if (call.arguments.size() == 1) args = platform::rooms::Decode(call.arguments.front());
    if (!args || !args->is_object())
      answer = Answer(Code::BadRequest, "Chat_Publish takes one map");
    else
      answer = publisher.Call(id, *args);
    return MethodResult::Value(platform::rooms::Encode(answer));
  });
}

std::optional<std::string> ChatPublisher::Stamp(const std::string& channel, const std::string& message,
                                                int32_t account, const std::string& nickName, int64_t ticks,
                                                std::string* why) {
  // The message is JSON whose "json" member is itself JSON text, so it is parsed in two steps and
  // written back in two. Each refusal fills *why, which must therefore not be null.
  Json body = Object(message);
  if (!body.is_object() || !body.contains("type") || !body["type"].is_number_integer() ||
      !body.contains("json") || !body["json"].is_string()) {
    *why = "the message is not a channel body";
    return std::nullopt;
  }
  const int64_t type = body["type"].get<int64_t>();
  Json inner = Object(body["json"].get<std::string>());
  if (!inner.is_object()) {
    *why = "the inner body does not read";
    return std::nullopt;
  }
  // regex_match needs the whole name to fit: "WorldChat_1_2" passes and "WorldChat_1_2x" does not.
  // Built once, on first use.
  static const std::regex world("WorldChat_[0-9]{1,9}_[0-9]{1,9}");
  if (channel == "SystemChannel") {
    if (type != Login && type != DuplicateLogin) {
      *why = "only logins go on the system channel";
      return std::nullopt;
    }
    // The inner body is replaced outright, so nothing the client put in it is sent on.
    inner = Json{{"userID", account}};
  } else if (std::regex_match(channel, world)) {
    if (type != World) {
      *why = "only world lines go on a world channel";
      return std::nullopt;
    }
    // A missing or non-integer msgType counts as a typed line; the kind is written back explicitly
    // below.
    const int64_t kind = inner.contains("msgType") && inner["msgType"].is_number_integer()
                             ? inner["msgType"].get<int64_t>()
                             : Str;
    const auto line = inner.find("message");
    if (kind != Str || line == inner.end() || !line->is_string()) {
      *why = "only typed lines may be sent";
      return std::nullopt;
    }
    const std::string text = line->get<std::string>();
    if (Blank(text) || Characters(text) > static_cast<int32_t>(MaxLineCharacters)) {
      *why = "a line holds 1 to 201 characters";
      return std::nullopt;
    }
    // Assigned after validation, overwriting any sender, name or time the client supplied.
    inner["userID"] = account;
    inner["msgType"] = Str;
    inner["name"] = nickName;
    inner["GameTimeTicks"] = ticks;
    // Nothing a player has no say in rides along: no picture, no guild.
    inner["messageImage"] = nullptr;
    inner["userGuildName"] = nullptr;
  } else {
    *why = "no one publishes on " + channel.substr(0, 64);
    return std::nullopt;
  }
  body["json"] = inner.dump();
  return body.dump();
}

void ChatPublisher::Log(const std::string& line) const {
  if (options_.log)
    options_.log(line);
  else
    std::cerr << "halvane-server: " << line << std::endl;
}

// Connects on first need and again after a loss; a failed attempt is simply retried by the next
// line. Call holds the mutex here, and the rights check runs once per new connection, not per
// line.
bool ChatPublisher::EnsureConnected(std::string* why) {
  if (chat_.Connected()) return true;
  if (!chat_.Connect(options_.chat.url, options_.chat.user, options_.chat.password)) {
    *why = "the chat service is not reachable: " + chat_.error();
    return false;
  }
  CheckGameUserMayNotPublish();
  return true;
}

// Publishes one probe with the game's user on a subject of its own that the server's connection
// listens on: a broker that refuses it says so at once, one that takes it delivers it.
void ChatPublisher::CheckGameUserMayNotPublish() {
  static constexpr int32_t DeliveryBoundMs = 1000;
  platform::chat::NatsChat game;
  // Credentials the broker refuses publish nothing either.
  if (!game.Connect(options_.chat.url, options_.chat.gameUser, options_.chat.gamePassword)) return;
  // The object's address and the time keep the subject apart from those of other publishers and
  // earlier checks.
  const std::string probe = "HalvaneChatRightsProbe_" + std::to_string(reinterpret_cast<uintptr_t>(this)) +
                            "_" + std::to_string(options_.utcTicks ? options_.utcTicks() : 0);
  // Must come before the publish, since core NATS delivers only to subscriptions that already
  // exist.
  if (!chat_.Subscribe(probe)) return;
  const bool sent = game.Publish(probe, "probe", "");
  // Evaluated left to right, so a failed or refused publish skips the wait for delivery.
  const bool accepted = sent && !game.PublishRefused() && chat_.WaitFor(probe, DeliveryBoundMs);
  chat_.Unsubscribe(probe);
  if (accepted) Log(GameUserPublishesWarning);
}

ChatPublisher::Value ChatPublisher::Call(const std::string& connectionId, const Value& args) {
  const std::optional<int32_t> account = options_.accountOf ? options_.accountOf(connectionId) : std::nullopt;
  if (!account) return Answer(Code::NotLoggedIn, "log in before chatting");
  const auto channel = args.find("channel");
  const auto message = args.find("message");
  if (channel == args.end() || !channel->is_string() || message == args.end() || !message->is_string())
    return Answer(Code::BadRequest, "Chat_Publish takes a channel and a message");
  if (options_.chat.url.empty()) return Answer(Code::ChatOff, "chat is off on this server");
  const std::string nick = options_.nickNameOf ? options_.nickNameOf(*account) : std::string();
  const int64_t ticks = options_.utcTicks ? options_.utcTicks() : 0;
  std::string why;
  const std::optional<std::string> body =
      Stamp(channel->get<std::string>(), message->get<std::string>(), *account,
            nick.empty() ? "User_" + std::to_string(*account) : nick, ticks, &why);
  if (!body) return Answer(Code::Refused, why);
  std::lock_guard lock(mutex_);
  // The chat panel's rule, held here too: three messages within 3 s bar the next ones for 30 s.
  Flood& flood = floods_[{*account, channel->get<std::string>() == "SystemChannel"}];
  // The bar includes its last tick: barred at T, a line at T + 300,000,000 is still refused and
  // one tick later is let through. A clock that has gone back before barredAt does not hold the
  // bar.
  if (flood.barredAt && ticks >= *flood.barredAt && ticks - *flood.barredAt <= FloodBarTicks)
    return Answer(Code::TooFast, "three lines within 3 s: sending waits 30 s");
  while (!flood.sent.empty() && ticks - flood.sent.front() >= FloodWindowTicks) flood.sent.pop_front();
  if (!EnsureConnected(&why)) return Answer(Code::NotPublished, why);
  if (!chat_.Publish(channel->get<std::string>(), *body, std::to_string(*account)))
    return Answer(Code::NotPublished, "the chat service did not take the line: " + chat_.error());
  // Counted only once published. Lines at 0, 1 and 2 s all go out, and the third sets the bar.
  // With lines at 0, 1 and 3 s the first is exactly 3 s old, has been dropped, and no bar follows.
  flood.sent.push_back(ticks);
  if (flood.sent.size() >= FloodLines) {
    flood.barredAt = ticks;
    // Emptied so that counting starts afresh when the bar ends.
    flood.sent.clear();
  }
  // Accounts long quiet are forgotten, so the table holds only recent senders.
  if (floods_.size() > MaxTrackedSenders)
    std::erase_if(floods_, [ticks](const auto& entry) {
      const Flood& f = entry.second;
      // Erasing a barred entry would lift its bar early.
      if (f.barredAt && ticks - *f.barredAt <= FloodBarTicks) return false;
      // The newest line decides. The entry just used always survives the sweep, being either
      // barred or holding a line sent at this tick.
      return f.sent.empty() || ticks - f.sent.back() >= FloodWindowTicks;
    });
  return Answer(Code::Ok);
}

}  // namespace halvane::server
