#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/StartLoaderLink.h"
#include "core/TimeLogger.h"
#include "engine/Component.h"
#include "engine/Task.h"
#include "hub/HubLinks.h"
#include "net/NetworkDefine.h"
#include "net/ProtocolBodies.h"

namespace engine {
class GameObject;
}

namespace halvane {

class Core;
class UserSecureDataManager;

// The maintenance notice as the boot fills it: the operator's text.
class ServerStateNoticeLink {
 public:
  virtual ~ServerStateNoticeLink() = default;
  virtual void SetComments(const std::string& comments) = 0;
};

// The boot loader of the start scene "00_StartLoader", on its object "StartLoader": runs the
// boot steps one after another from nothing to the lobby (see Run in the source for the list),
// counting them on its bar and timing them in the log. Two steps wait for the player or the
// server on one wait flag that popups and answer handlers release (RunFirstSequence).
class StartLoader final : public engine::Component, public StartLoaderLink {
 public:
  using ResponseCode = NetworkDefine::ResponseCode;
  static constexpr const char* ObjectName = "StartLoader";
  static constexpr std::string_view ResourceFolder = "StartLoader/";
  static constexpr std::string_view FrameRateCounterName = "FPSCounter";
  static constexpr int32_t MaxAllInOneTries = 5;
  static constexpr int32_t MaxBalanceCalls = 5;
  // The regions whose players must accept the terms before playing (compared exactly).
  static const std::vector<std::string_view>& ConsentRegions();
  // What the log build's boot step "DebugOptions / Start" starts: the debug panel, which the
  // debug tooling installs here. Unset, the step only logs.
  static std::function<void()>& DebugOptionsStartup();

  // What the run calls outside the loader; each defaults to the hub's own service and can be
  // replaced (tests script the server this way).
  struct Services {
    std::function<engine::Task<void>()> connect;
    // Sends one all-in-one check; the handler hears the answer before the task ends.
    std::function<engine::Task<void>(
        std::function<void(ResponseCode, std::optional<RES_StartLoader_AllInOne>)>)>
        sendAllInOne;
    std::function<engine::Task<bool>(std::vector<std::string>)> getVCBalanceData;
    std::function<void()> reloadStartScene;
  };
  Services services;

  // Where the run is.
  enum class RunState { NotStarted, Running, Completed, Restarted, Failed };

  // The loader of the object named "StartLoader"; null when there is none (or it has no loader,
  // which is logged).
  static StartLoader* Instance();
  static void ClearInstanceCache();
  // A root object of that name, inactive ones and those kept across scene loads included.
  static engine::GameObject* FindServiceObject(std::string_view name);

  StartLoader();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ---- StartLoaderLink ----
  bool loadCompleted() const override { return loadCompleted_; }
  // Releases the wait; the popup it waited on (if any) has answered, so it no longer holds the boot.
  void RunFirstSequence() override;
  bool IsObjectActive() const override;

  // ---- the step machinery ----
  engine::Task<void> Step(std::string label, engine::Task<void> operation);
  engine::Task<void> SyncStep(std::string label, std::function<void()> action);
  void StepProgressLog(std::string_view label);
  engine::Task<engine::GameObject*> LoadResourceAsync(std::string name);
  engine::Task<engine::GameObject*> LoadResourceReusableAsync(std::string name);

  // ---- terms, the all-in-one check, the device id ----
  static bool IsShowGameTermsAndConditions(std::string_view region);
  bool IsShowGameTermsAndConditions() const;
  engine::Task<void> ShowGameTermsAndConditions();
  // The terms popup's two start buttons.
  void OnAgreementStart();
  engine::Task<void> CheckAllInOneAsync();
  void OnAllInOneAnswer(ResponseCode code, const std::optional<RES_StartLoader_AllInOne>& body);
  bool ServerCheck(const std::optional<RES_StartLoader_ServerCheck>& serverCheck);
  bool GameVersionCheck(const std::optional<RES_StartLoader_GameVersionCheck>& gameVersionCheck);
  bool LoginOrCreateAccountCheck(const RES_StartLoader_Login& login);
  // The recommended-update popup's close button.
  void OnRecommendedUpdateClose();
  // The error popup's retry button (a failed login, an unknown server state or update type).
  void OnCheckErrorRetry();
  static std::string GetRealDeviceID();

  // ---- downloads and hand-over ----
  static std::vector<std::string> BootUserDataKeys(Core& core);
  static std::vector<std::string> BootShopList(Core& core);
  // Writes the defaults of the keys still absent; the nickname names the account number.
  static void ApplyUserDataDefaults(UserSecureDataManager& store, int32_t uniqueID);
  engine::Task<void> GetVCBalanceDataAsync();
  engine::Task<void> GetUserBalanceDataAsync();
  engine::Task<void> StartLoadingAsync_0();
  void CheckContinuePlaying();
  engine::Task<void> InitializeAsync_Chapter();
  engine::Task<void> InitializeAsync_AutoPlayTutorial();
  engine::Task<void> InitializeAsync();

  // ---- scene wiring ----
  // The stepped bar of the start scene (SequentialProgressBar, from its template).
  engine::Ref<SequentialProgressBarLink> sequentialProgressBar;
  engine::GameObject* semiLoading = nullptr;
  TimeLogger logger;
  int32_t totalSteps = 0;
  int32_t currentStep = 0;
  bool waitAsyncTask = false;

  // ---- what a headless driver and the tests read ----
  RunState runState() const { return runState_; }
  const std::string& currentLabel() const { return currentLabel_; }
  // Why the run ended or holds (the failing step's label and the reason); empty otherwise.
  const std::string& problem() const { return problem_; }
  // The popup this loader shows and waits on ("UI_Agreement" ...); empty when none.
  const std::string& shownPopup() const { return shownPopup_; }
  std::function<void(int32_t step, std::string_view label)> onStep;

 private:
  engine::Task<void> Run(std::shared_ptr<bool> alive);
  engine::Task<void> WaitForRelease();
  void ShowPopup(std::string name);
  void HidePopup(std::string_view name);
  static void Funnel(AppEventLink::UserFlowBeginningType type);
  void RequestRestart(std::string reason);
  void Hold(std::string reason);
  Core* HubCore() const;

  bool loadCompleted_ = false;
  bool answered_ = false;
  bool retryCheck_ = false;
  bool restartRequested_ = false;
  RunState runState_ = RunState::NotStarted;
  std::string currentLabel_;
  std::string problem_;
  std::string shownPopup_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  engine::Task<void> run_;
};

}  // namespace halvane
