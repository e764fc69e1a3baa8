#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Task.h"
#include "hub/HubLinks.h"

namespace halvane {

// The service objects the boot loader makes from its resource folder and what it asks of them.
// The analytics front, the lobby and the session store are built by their own subsystems; until
// they are, the templates registered here give small recording objects of the same names, so a
// boot runs end to end and tests can read what it did.

// ---- "AppEventManager": the analytics front and its back-ends ----
class BootAnalyticsLink : public engine::Component, public AppEventLink {
 public:
  static constexpr const char* ObjectName = "AppEventManager";
  // The front on the active object of that name; none before the boot made it.
  static BootAnalyticsLink* Instance();

  virtual void StartAttribution() = 0;
  // The log endpoint: region, app version code, "session_start" and the App_Start funnel event.
  virtual void StartKorva() = 0;
  // The analytics service: user id, language property, login event.
  virtual void StartAnalyticsService() = 0;
  // At most three per run.
  virtual void LogEvent_SessionStart() = 0;
  virtual void LogEvent_FCMInfo() = 0;
};

// A recording front for the boot's own tests: every call is kept in order ("StartKorva()",
// "UserFlow(2)"); the funnel events are kept once per install (preferences
// "UserFlow_Beginning_<n>", as the log client keeps them). The game's program registers the real front in its
// place.
class RecordingAppEventManager final : public BootAnalyticsLink {
 public:
  static RecordingAppEventManager* Instance();

  void Awake() override;
  void OnDestroy() override;

  void StartAttribution() override { calls.emplace_back("StartAttribution()"); }
  void StartKorva() override;
  void StartAnalyticsService() override { calls.emplace_back("StartAnalyticsService()"); }
  void LogEvent_SessionStart() override;
  void LogEvent_FCMInfo() override { calls.emplace_back("LogEvent_FCMInfo()"); }
  void LogEvent_UserFlow_Beginning(UserFlowBeginningType step) override;
  void LogEvent_HeroLevel() override { calls.emplace_back("LogEvent_HeroLevel()"); }

  std::vector<std::string> calls;
  int32_t sessionStartsSent = 0;
};

// ---- "MainMenu": the lobby's start-up calls the boot makes ----
class MainMenuBootLink : public engine::Component {
 public:
  virtual engine::Task<void> InitializeAsync() = 0;
  virtual engine::Task<void> DelayedUpdateViewAsync_Chapter() = 0;
  virtual engine::Task<void> DelayedUpdateViewAsync_AutoPlayTutorial() = 0;
  virtual engine::Task<void> DelayedUpdateViewAsync() = 0;
};

// The lobby until its screens exist: no views, the calls recorded; InitializeAsync sends the
// MainMenu_Start funnel event and deactivates the lobby object as the real one does.
class EmptyMainMenu final : public MainMenuBootLink {
 public:
  static constexpr const char* ObjectName = "MainMenu";
  engine::Task<void> InitializeAsync() override;
  engine::Task<void> DelayedUpdateViewAsync_Chapter() override;
  engine::Task<void> DelayedUpdateViewAsync_AutoPlayTutorial() override;
  engine::Task<void> DelayedUpdateViewAsync() override;
  std::vector<std::string> calls;
};

// ---- the session store's linked social accounts ----
class BootSessionLink {
 public:
  virtual ~BootSessionLink() = default;
  virtual void SetConnectedSocialID(const std::map<std::string, std::string>& ids) = 0;
  // The sign-in kind ("Guest", "Google" ...) and its id, as the entry loader stores a guest.
  virtual void SetSessionID(const std::string& id) = 0;
  virtual void SetSessionType(const std::string& type) = 0;
  // The sign-in's proof of the id (empty for a guest).
  virtual void SetSessionToken(const std::string& token) { (void)token; }
  // The registered session; with none, the recording stand-in where stand-ins are allowed (the
  // suites), else base::MissingLink.
  static BootSessionLink* Instance();
  static void SetInstance(BootSessionLink* link);
  // Clears the registered session when it is `link`.
  static void ClearInstance(const BootSessionLink* link);
};

class RecordingSession final : public BootSessionLink {
 public:
  void SetConnectedSocialID(const std::map<std::string, std::string>& ids) override {
    connectedSocialID = ids;
    ++writes;
  }
  void SetSessionID(const std::string& id) override {
    sessionID = id;
    ++writes;
  }
  void SetSessionType(const std::string& type) override {
    sessionType = type;
    ++writes;
  }
  std::map<std::string, std::string> connectedSocialID;
  std::optional<std::string> sessionID;
  std::optional<std::string> sessionType;
  int writes = 0;
};

// ---- the error trace service (detailed error lines sent to the log endpoint) ----
class BootErrorTraceLink {
 public:
  virtual ~BootErrorTraceLink() = default;
  virtual void DetailLog(const std::string& title, const std::string& text) = 0;
  // The registered reporter; with none, the recording stand-in where stand-ins are allowed (the
  // suites), else base::MissingLink.
  static BootErrorTraceLink* Instance();
  static void SetInstance(BootErrorTraceLink* link);
  // Clears the registered reporter when it is `link`.
  static void ClearInstance(const BootErrorTraceLink* link);
};

class RecordingErrorTrace final : public BootErrorTraceLink {
 public:
  void DetailLog(const std::string& title, const std::string& text) override {
    lines.push_back(title + ": " + text);
  }
  std::vector<std::string> lines;
};

// ---- the stage flow's resume check and the tutorial's touch block ----
class BootProgressLink {
 public:
  virtual ~BootProgressLink() = default;
  // A Normal stage run was interrupted and can be resumed.
  virtual bool CheckGameProgress() { return false; }
  // Sets the tutorial director's start-up touch block when a lobby tutorial is due.
  virtual void StartLoader_CheckTouchBlock() {}
  static BootProgressLink* Instance();  // the stand-in (nothing to resume, no tutorial) when none set
  static void SetInstance(BootProgressLink* link);
};

// Registers "StartLoader/EventSystem", "StartLoader/AppEventManager", "StartLoader/MainMenu" and
// "StartLoader/FPSCounter" with the engine's templates, each only when no template of that path
// is registered yet (a subsystem that builds the real object registers its own).
void RegisterBootTemplates();

}  // namespace halvane
