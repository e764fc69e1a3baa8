#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/GameDefine.h"
#include "core/hub/HubLinks.h"
#include "engine/Component.h"

namespace halvane {

// What the analytics front hands to the client of our own log server (the lowercase events:
// "session_start", the first-run funnel, stage attempts, the ping maxima, the push token).
class AppEventManager_KorvaLink : public engine::Component {
 public:
  using UserFlowBeginningType = AppEventLink::UserFlowBeginningType;
  // Region and app version code, "session_start", the App_Start funnel step.
  virtual void Init() = 0;
  // At most three per run.
  virtual void LogEvent_SessionStart() = 0;
  // Each step at most once per install.
  virtual void LogEvent_UserFlow_Beginning(UserFlowBeginningType step) = 0;
  virtual void LogEvent_StageTryInfo(GameDefine::StageType type, GameDefine::DifficultyType difficulty,
                                     int32_t chapter, int32_t stage, int32_t floor, int32_t tryType) = 0;
  virtual void AddMaxServerPing(int64_t startTicks, int64_t endTicks) = 0;
  virtual void AddMaxAddresablePing(int64_t startTicks, int64_t endTicks) = 0;
  virtual void LogEvent_FCMInfo() = 0;
};

// Until the log server's client exists, its calls are recorded in order ("Init()",
// "LogEvent_SessionStart()", "UserFlow(2)", "StageTryInfo(1/3/1)") with the once-per-install
// rule of the funnel (preferences "UserFlow_Beginning_<n>") and the three-per-run budget of
// "session_start", so what the boot sends is the same as it will be.
class RecordingKorvaClient final : public AppEventManager_KorvaLink {
 public:
  void Init() override;
  void LogEvent_SessionStart() override;
  void LogEvent_UserFlow_Beginning(UserFlowBeginningType step) override;
  void LogEvent_StageTryInfo(GameDefine::StageType type, GameDefine::DifficultyType difficulty,
                             int32_t chapter, int32_t stage, int32_t floor, int32_t tryType) override;
  void AddMaxServerPing(int64_t startTicks, int64_t endTicks) override;
  void AddMaxAddresablePing(int64_t startTicks, int64_t endTicks) override;
  void LogEvent_FCMInfo() override { calls.emplace_back("LogEvent_FCMInfo()"); }

  std::vector<std::string> calls;
  int32_t isLogEvent_SessionStart = 3;
  double server_maxTime = 0;
  double addresable_maxTime = 0;
};

}  // namespace halvane
