#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/GameDefine.h"
#include "common/MemberEnum.h"
#include "engine/Component.h"
#include "engine/Task.h"
#include "hub/HubLinks.h"
#include "services/AppEventParameters.h"

namespace platform {
class HttpClient;
}

namespace halvane {

// What the analytics front hands to the client of our own log server (the lowercase events:
// "session_start", the first-run funnel, stage attempts, the ping maxima, the push token, the
// ad, reward and survey events).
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
  // The rewarded ad shown (the ad key) and its reward arrived.
  virtual void LogEvent_Ads_Rewarded_Start(std::string_view location) = 0;
  virtual void LogEvent_Ads_Rewarded_Complete(std::string_view location) = 0;
  virtual void LogEvent_Ads_Interstitial_Start() = 0;
  virtual void LogEvent_Ads_Interstitial_Complete() = 0;
  // A step of an event reward, of the play-time reward, of the hot-time reward claimed.
  virtual void LogEvent_EventRewardGet(std::string_view eventKey, int32_t index) = 0;
  virtual void LogEvent_ConnectionRewardGet(std::string_view eventKey, int32_t index) = 0;
  virtual void LogEvent_HotTimeRewardGet(int32_t index, std::string_view itemKey,
                                         std::string_view itemCount) = 0;
  virtual void LogEvent_Survey_Result(std::string_view serveyKey, bool isOK) = 0;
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
  void LogEvent_Ads_Rewarded_Start(std::string_view location) override {
    calls.push_back("Ads_Rewarded_Start(" + std::string(location) + ")");
  }
  void LogEvent_Ads_Rewarded_Complete(std::string_view location) override {
    calls.push_back("Ads_Rewarded_Complete(" + std::string(location) + ")");
  }
  void LogEvent_Ads_Interstitial_Start() override { calls.emplace_back("Ads_Interstitial_Start()"); }
  void LogEvent_Ads_Interstitial_Complete() override { calls.emplace_back("Ads_Interstitial_Complete()"); }
  void LogEvent_EventRewardGet(std::string_view eventKey, int32_t index) override {
    calls.push_back("EventRewardGet(" + std::string(eventKey) + "/" + std::to_string(index) + ")");
  }
  void LogEvent_ConnectionRewardGet(std::string_view eventKey, int32_t index) override {
    calls.push_back("ConnectionRewardGet(" + std::string(eventKey) + "/" + std::to_string(index) + ")");
  }
  void LogEvent_HotTimeRewardGet(int32_t index, std::string_view itemKey,
                                 std::string_view itemCount) override {
    calls.push_back("HotTimeRewardGet(" + std::to_string(index) + "/" + std::string(itemKey) + "/" +
                    std::string(itemCount) + ")");
  }
  void LogEvent_Survey_Result(std::string_view serveyKey, bool isOK) override {
    calls.push_back("Survey_Result(" + std::string(serveyKey) + "/" + (isOK ? "True" : "False") + ")");
  }

  std::vector<std::string> calls;
  int32_t isLogEvent_SessionStart = 3;
  double server_maxTime = 0;
  double addresable_maxTime = 0;
};

// The client of our own log server: one HTTP POST per lowercase event, carrying one JSON record
// (game, account, game server, platform, device, app version, region, the time of the send, the
// event and its text parameters), sent in every build and on every platform.
//
// The address is the setting "log_endpoint.url" plus "/Halvane/LogEvent" (https, or plain http
// to a loopback host). Without the setting, or with one that is not such an address, the
// records are appended to "analytics/log-endpoint.jsonl" in the data folder instead, one per
// line, so a tester reads exactly what the server would have received.
//
// A post that fails (no answer, or a status other than 2xx) is sent again, rebuilt with the
// identity and the time of the re-send, after a wait that grows by a second each time (1 s,
// 2 s, 3 s ... of game time); after MaxResends re-sends the record is dropped with one warning
// line naming the event, so an endpoint that is down for good does not keep a growing pile of
// timers and posts for the rest of the run.
class AppEventManager_Korva final : public AppEventManager_KorvaLink {
 public:
  HALVANE_MEMBER_ENUM(TryType, None = 0, Try = 1, Win = 2, Lose_Dead = 3, Lose_TimeOut = 4, Lose_Quit = 5,
                      Retry_Video = 6, Retry_Diamond = 7)

  static constexpr const char* EndpointSetting = "log_endpoint.url";
  static constexpr const char* EndpointPath = "/Halvane/LogEvent";
  static constexpr const char* IpEchoSetting = "ip_echo.url";
  static constexpr const char* FileName = "analytics/log-endpoint.jsonl";
  static constexpr const char* GameId = "Halvane";
  static constexpr const char* IpAddressKey = "IpAddress";
  static constexpr const char* UserFlowKeyPrefix = "UserFlow_Beginning_";
  static constexpr int32_t MaxResends = 10;

  AppEventManager_Korva();
  ~AppEventManager_Korva() override;

  void Awake() override;

  // ---- the operations ----
  void Init() override;
  // Posts one record; resendTimeSec is 0 for a first send and the number of the re-send after.
  void LogEvent(std::string_view eventName, const std::optional<AppEventParameters>& parameters,
                int32_t resendTimeSec);
  void LogEvent_SessionStart() override;
  void LogEvent_UserFlow_Beginning(UserFlowBeginningType step) override;
  void LogEvent_StageTryInfo(GameDefine::StageType type, GameDefine::DifficultyType difficulty,
                             int32_t chapter, int32_t stage, int32_t floor, int32_t tryType) override;
  void LogEvent_Ads_Rewarded_Start(std::string_view location) override;
  void LogEvent_Ads_Rewarded_Complete(std::string_view location) override;
  void LogEvent_Ads_Interstitial_Start() override;
  void LogEvent_Ads_Interstitial_Complete() override;
  void LogEvent_EventRewardGet(std::string_view eventKey, int32_t index) override;
  void LogEvent_ConnectionRewardGet(std::string_view eventKey, int32_t index) override;
  void LogEvent_HotTimeRewardGet(int32_t index, std::string_view itemKey,
                                 std::string_view itemCount) override;
  void LogEvent_Survey_Result(std::string_view serveyKey, bool isOK) override;
  void LogEvent_FCMInfo() override;

  // ---- the response-time maxima between two funnel steps (milliseconds) ----
  void AddMaxServerPing(int64_t startTicks, int64_t endTicks) override;
  int32_t GetMaxServerPing();
  void ResetMaxServerPing() { server_maxTime = 0; }
  void AddMaxAddresablePing(int64_t startTicks, int64_t endTicks) override;
  int32_t GetMaxAddresablePing();
  void ResetMaxAddresablePing() { addresable_maxTime = 0; }

  // The device's external address: the one kept under "IpAddress", else the IP echo's answer
  // (kept when it names an IPv4 or IPv6 address); "None" when there is none.
  engine::Task<std::string> GetIpAddress();
  // The address in an echo page ("Current IP Address: 1.2.3.4</body>"): what follows the first
  // ':' up to the first '<', without the spaces around it, when it is an IPv4 or IPv6 address.
  static std::optional<std::string> AddressInEchoText(std::string_view text);

  // A debug aid: 50 "user_flow_beginning" records past the once-per-install rule.
  void Test();

  // The record of one send as its one-line JSON text, its members in the server's order; the
  // identity is read now.
  std::string Record(std::string_view eventName, const std::optional<AppEventParameters>& parameters);

  // Where the records go: the endpoint's address, none when they go to the file. Read from
  // the setting at every send.
  const std::optional<std::string>& LogGameEndPointURL() const { return endpoint_; }
  // Posts whose answer has not come yet, and records waiting for their re-send.
  int32_t PostsInFlight() const { return postsInFlight_; }
  int32_t ResendsWaiting() const { return resendsWaiting_; }

  std::string region;
  std::string app_version_code;
  double server_maxTime = 0;
  double addresable_maxTime = 0;
  int32_t isLogEvent_SessionStart = 3;
  int32_t LogEvent_StageTryInfo_ChapterNum = -1;
  int32_t LogEvent_StageTryInfo_StageNum = -1;
  TryType LogEvent_StageTryInfo_TryType = TryType::None;

 private:
  void ReadEndpoint();
  void OnPosted(std::string eventName, std::optional<AppEventParameters> parameters, int32_t resendTimeSec,
                const std::string& body, int status, const std::string& error);
  void NetworkFailException(std::string eventName, std::optional<AppEventParameters> parameters,
                            int32_t resendTimeSec);
  friend engine::Task<void> ResendLater(engine::Ref<AppEventManager_Korva> client, double seconds,
                                        std::string eventName, std::optional<AppEventParameters> parameters,
                                        int32_t resendTimeSec);
  engine::Task<void> SessionStartAsync(AppEventParameters parameters);

  std::optional<std::string> endpoint_;
  bool endpointRead_ = false;
  int32_t postsInFlight_ = 0;
  int32_t resendsWaiting_ = 0;
  std::shared_ptr<platform::HttpClient> client_;
};

}  // namespace halvane
