#include "services/AppEventManager_Korva.h"

#include "platform/Preferences.h"

namespace halvane {

namespace {
double Milliseconds(int64_t startTicks, int64_t endTicks) {
  return static_cast<double>((endTicks - startTicks) / 10000);
}
}  // namespace

void RecordingKorvaClient::Init() {
  calls.emplace_back("Init()");
  LogEvent_SessionStart();
  LogEvent_UserFlow_Beginning(UserFlowBeginningType::App_Start);
}

void RecordingKorvaClient::LogEvent_SessionStart() {
  if (isLogEvent_SessionStart <= 0) return;
  --isLogEvent_SessionStart;
  calls.emplace_back("LogEvent_SessionStart()");
}

void RecordingKorvaClient::LogEvent_UserFlow_Beginning(UserFlowBeginningType step) {
  const std::string number = std::to_string(static_cast<int32_t>(step));
  const std::string key = "UserFlow_Beginning_" + number;
  platform::Preferences& preferences = platform::Preferences::Instance();
  if (!preferences.GetString(key).empty()) return;
  // Marked and saved before the send, so a crash in between never sends a step twice.
  preferences.SetString(key, "1");
  preferences.Save();
  calls.push_back("UserFlow(" + number + ")");
  server_maxTime = 0;
  addresable_maxTime = 0;
}

void RecordingKorvaClient::LogEvent_StageTryInfo(GameDefine::StageType, GameDefine::DifficultyType,
                                                 int32_t chapter, int32_t stage, int32_t, int32_t tryType) {
  calls.push_back("StageTryInfo(" + std::to_string(chapter) + "/" + std::to_string(stage) + "/" +
                  std::to_string(tryType) + ")");
}

void RecordingKorvaClient::AddMaxServerPing(int64_t startTicks, int64_t endTicks) {
  const double time = Milliseconds(startTicks, endTicks);
  if (time > server_maxTime) server_maxTime = time;
}

void RecordingKorvaClient::AddMaxAddresablePing(int64_t startTicks, int64_t endTicks) {
  const double time = Milliseconds(startTicks, endTicks);
  if (time > addresable_maxTime) addresable_maxTime = time;
}

}  // namespace halvane
