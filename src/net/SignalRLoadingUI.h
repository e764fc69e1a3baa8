#pragma once

#include <set>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Subscription.h"
#include "hub/HubLinks.h"
#include "net/NetworkOverlayLink.h"

namespace halvane {

// The network overlay: shows the player that the client waits for the game server. Every request
// registers under the overlay kind it asked for and leaves when it completes; the overlay shows
// the strongest kind among the registered requests and the forced flags, and hides 0.3 s after
// nothing is left. It also holds the reconnect panel of the reconnect procedure.
//
// The views are child objects; their active states are what the player sees (until the UI
// framework draws them).
class SignalRLoadingUI : public SignalRLoadingUILink, public NetworkOverlayLink {
 public:
  using LoadingType = NetworkDefine::LoadingType;

  static constexpr double HideDelaySeconds = 0.3;
  static constexpr double ForceSemiTimeoutSeconds = 10.0;
  static constexpr double ForceSemiTouchBlockedTimeoutSeconds = 1.5;

  // Builds the overlay's object with its five views under parent, as the hub's template wires it.
  static SignalRLoadingUI* Create(engine::GameObject& parent);

  void Awake() override;

  void StartLoading(LoadingType loadingType, const RequestRoot& reqRoot) override;
  void CompleteLoading(LoadingType loadingType, const RequestRoot& reqRoot) override;
  void SetForceSemiLoading(bool onOff) override;
  void SetForceSemiTouchBlockedLoading(bool onOff);
  void ShowReconnectUI() override;
  void HideReconnectUI();
  void ShowSemi_TouchBlockedLoadingUI_ForNetworkError() override;
  void HideSemi_TouchBlockedLoadingUI_ForNetworkError() override;
  void OnReconnectButtonClicked();
  void OnReconnectCancelButtonClicked() {}
  void StopForceFullLoading();
  void StartForceFullLoadingTimer() {}

  bool NowLoading() const { return CurrentLoadingType != LoadingType::None; }
  bool FullLoading() const { return CurrentLoadingType == LoadingType::Full; }
  size_t RegisteredCount() const;

  engine::Ref<engine::GameObject> UI, fullLoading, semiLoading, semiLoading_touchBlock, reconnectUI;
  LoadingType CurrentLoadingType = LoadingType::None;
  std::set<const RequestRoot*> noneLoadingRequestSet, semiLoadingRequestSet,
      semi_touchBlockedLoadingRequestSet, fullLoadingRequestSet;
  bool forceSemiLoading = false;
  bool forceSemiTouchBlockedLoading = false;

 private:
  std::set<const RequestRoot*>* SetOf(LoadingType type);
  void LogCount(const char* what, LoadingType type, const RequestRoot& reqRoot);
  void UpdateView();
  void Show(LoadingType type);
  void Hide();
  void SetViews(bool root, bool full, bool semi, bool touchBlock);
  static void Pause();
  static void Resume();

  engine::Subscription _disposable_timeout_semiLoading;
  engine::Subscription _disposable_timeout_semiTouchBlockedLoading;
  engine::Subscription hideLoadingUITimer;
  std::optional<engine::Task<void>> reconnect_;
};

// What the error panel asks of the stage flow: whether a stage runs (its root exists and is
// active) and the stage's play pause. The stage flow registers it; without it no stage runs.
class NetworkErrorStageLink {
 public:
  virtual ~NetworkErrorStageLink() = default;
  virtual bool IsStageRunning() const = 0;
  virtual void PauseInGame(bool onOff, std::string_view popupName) = 0;
  static NetworkErrorStageLink* Instance();
  static void SetInstance(NetworkErrorStageLink* link);
};

// A small stand-alone error panel. Shown during a stage it holds the stage's play pause, which
// its close gives back, so the fight does not go on under the message.
class NetworkError : public engine::Component {
 public:
  void Awake() override;
  void Show();
  void Click_Close();

 private:
  bool pausedStage_ = false;
};

}  // namespace halvane
