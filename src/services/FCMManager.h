#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/MemberEnum.h"
#include "engine/Component.h"
#include "engine/Task.h"

namespace engine {
class MainThreadQueue;
}

namespace halvane {

// One data message of the push service: who sent it, the notification it shows (if any), its
// link and its text-to-text data.
struct PushMessage {
  struct Notification {
    std::string title;
    std::string body;
  };
  std::string from;
  std::optional<Notification> notification;
  std::string link;
  std::vector<std::pair<std::string, std::string>> data;
};

// How one asynchronous call of the push service ended, with its errors when it faulted (the
// service's own carry an error code name).
struct PushTaskOutcome {
  HALVANE_MEMBER_ENUM(State, Running = 0, Completed = 1, Canceled = 2, Faulted = 3)
  struct Error {
    std::optional<std::string> code;  // the service's error code name; none for another error
    std::string message;
  };
  State state = State::Completed;
  std::vector<Error> errors;
};

// The push messaging service as this build has it: there is no phone service on the desktop,
// so it is always available, completes topic subscriptions and the permission request at once,
// issues one token per install ("local-" and 32 hex digits, kept in the preferences under
// TokenKey) and hands the messages given to Deliver to the game on the main thread. Deliver
// may be called from any thread; messages that arrive before the game listens wait for it.
// The setting "push.stub_message" hands it one message of its own, as if the service had just
// received it, each run once the game listens: a JSON object with the optional texts "from",
// "title" and "body" (the notification), "link", and "data" (an object of the data entries; a
// value that is not a text stands for its JSON text, so a gift list can be written as a list).
class LocalPushService {
 public:
  HALVANE_MEMBER_ENUM(DependencyStatus, Available = 0, UnavailableDisabled = 1, UnavailableInvalid = 2,
                      UnavailableMissing = 3, UnavailablePermission = 4, UnavailableUpdating = 5,
                      UnavailableUpdaterequired = 6, UnavailableOther = 7)
  static constexpr const char* TokenKey = "LocalPushToken";
  static constexpr const char* MessageSetting = "push.stub_message";

  static LocalPushService& Instance();

  engine::Task<DependencyStatus> CheckAndFixDependenciesAsync();
  engine::Task<PushTaskOutcome> SubscribeAsync(std::string topic);
  engine::Task<PushTaskOutcome> RequestPermissionAsync();

  // The game's handlers, called on the main thread of the engine running when they are set.
  // Setting the token handler hands it the install's token (made on the first call).
  void SetMessageReceived(std::function<void(const std::string& sender, const PushMessage&)> handler);
  void SetTokenReceived(std::function<void(const std::string& token)> handler);
  void ClearHandlers();

  // A message as the service would receive it.
  void Deliver(PushMessage message);

  // The message the setting describes; none when it is unset, and none with an error logged when
  // it does not read as one.
  static std::optional<PushMessage> MessageFromSettings();

  // The install's token, made and saved on the first call.
  static std::string InstallToken();
  const std::vector<std::string>& Topics() const { return topics_; }
  bool PermissionRequested() const { return permissionRequested_; }
  bool tokenRegistrationOnInitEnabled = true;
  // What the next dependency check reports (tests of an unavailable service).
  DependencyStatus nextStatus = DependencyStatus::Available;

  // Forgets topics, handlers and waiting messages (tests).
  void Reset();

 private:
  void Flush();

  std::mutex mutex_;
  std::shared_ptr<engine::MainThreadQueue> queue_;
  std::function<void(const std::string&, const PushMessage&)> onMessage_;
  std::vector<PushMessage> waiting_;
  std::vector<std::string> topics_;
  bool permissionRequested_ = false;
  bool settingsMessageTaken_ = false;  // the setting's message is handed over once a run
};

// Connects the game to the push service, on the hub's object (Core::fcmManager): at start it
// checks the service, subscribes the device to the one topic, asks for the notification
// permission and keeps the token (Android only; "fcm_info" reports it). A data message with
// "StartTime" and "EndTime" (whole hours of the device's local day) applies its push gift
// ("PushDataJSON", a JSON list of mails) only inside that window, both hours included: each
// mail is kept with the user data store's push gifts.
class FCMManager : public engine::Component {
 public:
  using DependencyStatus = LocalPushService::DependencyStatus;
  HALVANE_MEMBER_ENUM(PushGiftResult, OutsideWindow = 0, Stored = 1, NothingToStore = 2, Unreadable = 3)

  void Start() override;
  void OnDestroy() override;

  void OnMessageReceived(const std::string& sender, const PushMessage& message);
  void OnTokenReceived(const std::string& token);
  // The push data's time window and gift. A "StartTime" or "EndTime" that is not a whole number
  // throws std::invalid_argument (that message alone is dropped by the caller).
  PushGiftResult CheckPushData(const std::vector<std::pair<std::string, std::string>>& data);
  // Logs how one service call ended; true only when it completed.
  static bool LogTaskCompletion(const PushTaskOutcome& task, std::string_view operation);
  void ToggleTokenOnInit();

  DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
  bool isFirebaseInitialized = false;
  std::string topic = "TestTopic";
  std::string fcmToken;

 private:
  engine::Task<void> StartAsync();
  engine::Task<void> InitializeFirebase();
  bool subscribed_ = false;
};

// An editor aid that prints the push data of a gift mail for "PushDataJSON".
class FCMPushDataMaker : public engine::Component {
 public:
  std::string itemKey;
  int32_t count = 0;
  std::string titleKey;
  std::string messageKey;
  int32_t deadlineDay = 0;

  // One mail from "GM" in box "MailBox_0_1" with the title and message keys, sent now; logged
  // and returned as JSON.
  std::string Make();
};

}  // namespace halvane
