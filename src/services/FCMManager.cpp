/*
 * Receives push messages and stores the gift mails they carry. The manager checks the
 * dependencies, registers its handlers with the local push service, subscribes to its topic and
 * asks for permission, in that order. A message from the setting or from Deliver waits in a list
 * guarded by mutex_ until a Flush posted to the engine's queue passes it to the manager, which
 * logs it and hands its data to CheckPushData. FCMPushDataMaker produces the mail JSON which that
 * method reads.
 */
#include "services/FCMManager.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <exception>
#include <stdexcept>

#include "base/Guid.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsCollections.h"
#include "data/balance/MSP_MailData.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/MainThreadQueue.h"
#include "hub/Core.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "platform/Settings.h"
#include "save/SaveJson.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

// A whole number in decimal, all of the text; anything else throws.
int32_t WholeHour(std::string_view key, const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  // The end test refuses trailing text: "9" and "09" give 9, while "9h", " 9" and a number too
  // large for 32 bits throw.
  if (text.empty() || error != std::errc() || ptr != end)
    throw std::invalid_argument(std::string(key) + " is not a whole number: \"" + text + "\"");
  return value;
}

}  // namespace

// ---- the local push service ----
LocalPushService& LocalPushService::Instance() {
  // Built at the first call and shared by the whole process, so its state outlives any one
  // manager; Reset puts the fields back.
  static LocalPushService service;
  return service;
}

engine::Task<LocalPushService::DependencyStatus> LocalPushService::CheckAndFixDependenciesAsync() {
  co_return nextStatus;
}

engine::Task<PushTaskOutcome> LocalPushService::SubscribeAsync(std::string topic) {
  {
    std::lock_guard lock(mutex_);
    bool known = false;
    // A topic subscribed twice is kept once, and the second call still reports success.
    for (const std::string& t : topics_) known = known || t == topic;
    if (!known) topics_.push_back(std::move(topic));
  }
  co_return PushTaskOutcome{};
}

engine::Task<PushTaskOutcome> LocalPushService::RequestPermissionAsync() {
  permissionRequested_ = true;
  co_return PushTaskOutcome{};
}

std::string LocalPushService::InstallToken() {
  platform::Preferences& preferences = platform::Preferences::Instance();
  std::string token = preferences.GetString(TokenKey);
  // Made once and saved at once, so later runs read the same token back.
  if (token.empty()) {
    token = "local-" + base::Guid::NewGuid().ToString('N');
    preferences.SetString(TokenKey, token);
    preferences.Save();
  }
  return token;
}

std::optional<PushMessage> LocalPushService::MessageFromSettings() {
  const std::optional<std::string> text = platform::Settings::Instance().Get(MessageSetting);
  if (!text || text->empty()) return std::nullopt;
  try {
    const nlohmann::json json = nlohmann::json::parse(*text);
    if (!json.is_object()) throw std::invalid_argument("not a JSON object");
    // A missing or null key reads as an empty text. Any other type throws, which drops the whole
    // message, not just that key.
    const auto textOf = [&json](const char* key) -> std::string {
      const auto it = json.find(key);
      if (it == json.end() || it->is_null()) return {};
      if (!it->is_string()) throw std::invalid_argument(std::string(key) + " is not a text");
      return it->get<std::string>();
    };
    PushMessage message;
    message.from = textOf("from");
    message.link = textOf("link");
    // One of the two keys is enough: {"body": "Hi"} gives a notification with an empty title.
    if (json.contains("title") || json.contains("body"))
      message.notification = PushMessage::Notification{textOf("title"), textOf("body")};
    if (const auto data = json.find("data"); data != json.end() && !data->is_null()) {
      if (!data->is_object()) throw std::invalid_argument("data is not an object");
      // A value that is not a text is kept as its JSON text, so {"StartTime": 9} arrives as "9",
      // and a mail list may be written as a plain array instead of an escaped string.
      for (const auto& [key, value] : data->items())
        message.data.emplace_back(key, value.is_string() ? value.get<std::string>() : value.dump());
    }
    return message;
  } catch (const std::exception& e) {
    GameUtils::Error(std::string("LocalPushService / the setting ") + MessageSetting +
                     " is not a push message, nothing delivered: " + e.what());
    return std::nullopt;
  }
}

void LocalPushService::SetMessageReceived(
    std::function<void(const std::string&, const PushMessage&)> handler) {
  engine::Engine* engine = engine::Engine::Current();
  // The setting's message arrives once the game first listens in this run.
  std::optional<PushMessage> fromSettings;
  if (handler) {
    std::lock_guard lock(mutex_);
    if (!settingsMessageTaken_) {
      // Marked as taken even if the setting is empty or unreadable, so it is read once until
      // Reset. Removing the handler with a null one does not use it up.
      settingsMessageTaken_ = true;
      fromSettings = MessageFromSettings();
    }
  }
  bool flush = false;
  {
    std::lock_guard lock(mutex_);
    if (fromSettings) waiting_.push_back(std::move(*fromSettings));
    onMessage_ = std::move(handler);
    if (engine) queue_ = engine->Dispatcher();
    // Posting needs a handler, a queue and something to deliver. If one is missing, the messages
    // stay in waiting_ for a later call.
    flush = onMessage_ && queue_ && !waiting_.empty();
  }
  if (flush) queue_->Post([] { Instance().Flush(); });
}

void LocalPushService::SetTokenReceived(std::function<void(const std::string&)> handler) {
  if (!handler || !tokenRegistrationOnInitEnabled) return;
  engine::Engine* engine = engine::Engine::Current();
  // Created and saved even when no engine runs; in that case the handler is not called.
  const std::string token = InstallToken();
  if (!engine) return;
  // Like the phone service, the token arrives a little later, not inside the call.
  engine->Post([handler = std::move(handler), token] { handler(token); });
}

// Takes away the listener only. Waiting messages stay, and Deliver goes on collecting for the next
// handler.
void LocalPushService::ClearHandlers() {
  std::lock_guard lock(mutex_);
  onMessage_ = nullptr;
}

void LocalPushService::Deliver(PushMessage message) {
  std::shared_ptr<engine::MainThreadQueue> queue;
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(message));
    // The queue is copied under the lock and used after it, because Flush takes the same mutex.
    // Without a handler nothing is posted, and the message waits for SetMessageReceived.
    if (onMessage_) queue = queue_;
  }
  if (queue) queue->Post([] { Instance().Flush(); });
}

void LocalPushService::Flush() {
  std::vector<PushMessage> messages;
  std::function<void(const std::string&, const PushMessage&)> handler;
  {
    std::lock_guard lock(mutex_);
    // The handler may have been removed since the post. Leaving before the swap keeps the messages
    // waiting instead of losing them.
    if (!onMessage_) return;
    // Takes everything at once: after two quick deliveries the first Flush passes on both messages
    // and the second finds an empty list.
    messages.swap(waiting_);
    handler = onMessage_;
  }
  // Runs without the lock, so a handler may call back into the service, for instance to deliver
  // another message.
  for (const PushMessage& message : messages) handler(message.from, message);
}

// The install token lives in the preferences and survives this. A Flush already posted finds no
// handler and returns.
void LocalPushService::Reset() {
  std::lock_guard lock(mutex_);
  onMessage_ = nullptr;
  queue_.reset();
  waiting_.clear();
  topics_.clear();
  permissionRequested_ = false;
  settingsMessageTaken_ = false;
  tokenRegistrationOnInitEnabled = true;
  nextStatus = DependencyStatus::Available;
}

// ---- the manager ----
void FCMManager::Start() { StartAsync().Forget(); }

engine::Task<void> FCMManager::StartAsync() {
  // The component can be destroyed while a task is awaited, so this is not used after co_await;
  // the reference is asked again each time.
  engine::Ref<FCMManager> self(this);
  const DependencyStatus status = co_await LocalPushService::Instance().CheckAndFixDependenciesAsync();
  FCMManager* manager = self.Get();
  if (!manager) co_return;
  manager->dependencyStatus = status;
  if (status != DependencyStatus::Available) {
    GameUtils::Error("Could not resolve all Firebase dependencies: " + EnumToString(status));
    // Stops before any handler is set or topic subscribed; no retry follows.
    co_return;
  }
  co_await manager->InitializeFirebase();
}

engine::Task<void> FCMManager::InitializeFirebase() {
  engine::Ref<FCMManager> self(this);
  LocalPushService& service = LocalPushService::Instance();
  service.SetMessageReceived([self](const std::string& sender, const PushMessage& message) {
    if (FCMManager* manager = self.Get()) manager->OnMessageReceived(sender, message);
  });
  service.SetTokenReceived([self](const std::string& token) {
    if (FCMManager* manager = self.Get()) manager->OnTokenReceived(token);
  });
  // Set before the first wait, so that OnDestroy during the subscription still removes the
  // handlers.
  subscribed_ = true;
  const std::string subscribeTo = topic;
  // The outcome is only logged: a failed subscription does not stop the start, and neither does a
  // refused permission below.
  LogTaskCompletion(co_await service.SubscribeAsync(subscribeTo), "SubscribeAsync");
  if (!self) co_return;
  GameUtils::Log("Firebase Messaging Initialized");
  LogTaskCompletion(co_await service.RequestPermissionAsync(), "RequestPermissionAsync");
  if (FCMManager* manager = self.Get()) manager->isFirebaseInitialized = true;
}

void FCMManager::OnDestroy() {
  // A manager that stopped at the dependency check registered nothing, and so must not clear a
  // handler set by another.
  if (subscribed_) LocalPushService::Instance().ClearHandlers();
  subscribed_ = false;
}

bool FCMManager::LogTaskCompletion(const PushTaskOutcome& task, std::string_view operation) {
  const std::string name(operation);
  switch (task.state) {
    case PushTaskOutcome::State::Canceled:
      GameUtils::Log(name + " canceled.");
      return false;
    case PushTaskOutcome::State::Faulted:
      GameUtils::Log(name + " encounted an error.");
      for (const PushTaskOutcome::Error& error : task.errors)
        GameUtils::Log(error.code ? "Error." + *error.code + ": " + error.message : error.message);
      return false;
    case PushTaskOutcome::State::Completed:
      GameUtils::Log(name + " completed");
      return true;
    default:
      return false;
  }
}

void FCMManager::ToggleTokenOnInit() {
  LocalPushService& service = LocalPushService::Instance();
  // Read when a token handler is registered, so switching it later neither recalls a token already
  // posted nor requests a new one.
  service.tokenRegistrationOnInitEnabled = !service.tokenRegistrationOnInitEnabled;
  GameUtils::Log(std::string("Set TokenRegistrationOnInitEnabled to ") +
                 (service.tokenRegistrationOnInitEnabled ? "True" : "False"));
}

void FCMManager::OnTokenReceived(const std::string& token) {
  // Only the Android build reports its token to the log server; the token itself is never logged.
  if (platform::DeviceInfo::Instance().Platform() == platform::RuntimePlatform::Android) fcmToken = token;
  GameUtils::Log("Received Registration Token");
}

void FCMManager::OnMessageReceived(const std::string& sender, const PushMessage& message) {
  GameUtils::Log("Received a new message");
  if (message.notification) {
    GameUtils::Log("title: " + message.notification->title);
    GameUtils::Log("body: " + message.notification->body);
  }
  if (!sender.empty()) GameUtils::Log("from: " + sender);
  if (!message.link.empty()) GameUtils::Log("link: " + message.link);
  if (message.data.empty()) return;
  // An hour that is not a number throws out of CheckPushData. Caught here, it costs this message
  // only, and Flush goes on with the next one.
  try {
    CheckPushData(message.data);
  } catch (const std::exception& e) {
    GameUtils::Error(std::string("FCMManager / the push data was not applied: ") + e.what());
  }
}

FCMManager::PushGiftResult FCMManager::CheckPushData(
    const std::vector<std::pair<std::string, std::string>>& data) {
  // The hours start at -1, below any real hour. A missing StartTime therefore leaves the window
  // open from midnight, while a missing EndTime closes it altogether, since even hour 0 is greater
  // than -1.
  int32_t start = -1, end = -1;
  const std::string* gifts = nullptr;
  // Keys may come in any order, unknown ones are skipped, and of a repeated key the last one
  // counts.
  for (const auto& [key, value] : data) {
    if (key == "StartTime")
      start = WholeHour(key, value);
    else if (key == "EndTime")
      end = WholeHour(key, value);
    else if (key == "PushDataJSON")
      gifts = &value;
  }
  // The device's own clock: the window is the player's local day, whatever the server says.
  const int32_t hour = engine::Clock().LocalNow().Hour();
  // Both ends are included and minutes are ignored: 9 to 18 accepts 9:00 through 18:59.
  if (hour < start || hour > end) return PushGiftResult::OutsideWindow;
  if (!gifts) return PushGiftResult::NothingToStore;
  Core* core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  if (!store) {
    GameUtils::Error("FCMManager / no user data store for the push gift");
    return PushGiftResult::NothingToStore;
  }
  std::vector<MSP_MailData> mails;
  try {
    // The whole list is read before the first mail is stored, so a text that breaks off halfway
    // stores none. A JSON null counts as an empty list.
    mails = SaveJson::Deserialize<std::vector<MSP_MailData>>(*gifts).value_or(std::vector<MSP_MailData>{});
  } catch (const std::exception& e) {
    GameUtils::Error(std::string("FCMManager / unreadable PushDataJSON, nothing stored: ") + e.what());
    return PushGiftResult::Unreadable;
  }
  if (mails.empty()) return PushGiftResult::NothingToStore;
  for (const MSP_MailData& mail : mails) store->SetPushGiftData(mail);
  return PushGiftResult::Stored;
}

// ---- the editor aid ----
std::string FCMPushDataMaker::Make() {
  // The result is meant as the value of PushDataJSON. The message around it still needs its hours,
  // at least EndTime, before CheckPushData will store the mail.
  MSP_MailData mail;
  mail.GroupKey = base::Text(std::string("MailBox_0_1"));
  mail.UniqueID = base::Text(GameUtils::GenerateUniqueID());
  mail.SenderNickName = base::Text(std::string("GM"));
  mail.SenderID = 0;
  mail.Title = base::Text(titleKey);
  mail.Message = base::Text(messageKey);
  mail.SendDateTicks = engine::Clock().UtcNow().Ticks();
  // Wrapped in a list even for one mail, because the receiver reads a list.
  const std::string json = SaveJson::Serialize(std::vector<MSP_MailData>{mail});
  GameUtils::Log(json);
  return json;
}

}  // namespace halvane
