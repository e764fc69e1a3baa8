#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Subscription.h"
#include "hub/HubLinks.h"

// Recording stand-ins for the managers of subsystems that are not built yet. The hub's template
// wires them until the real managers take their place; each keeps the calls it got, in order,
// and also writes them into the shared journal when one is set, so that the order across
// managers can be seen.
namespace halvane {

class StandInJournal {
 public:
  // The shared journal (not owned); none by default.
  static void Set(std::vector<std::string>* journal);
  static void Record(std::string_view call);
};

// The common part: the calls this stand-in got, as "field.Method(args)" texts.
class RecordingStandIn {
 public:
  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

 protected:
  explicit RecordingStandIn(std::string field) : field_(std::move(field)) {}
  void Record(std::string_view call);

 private:
  std::string field_;
  std::vector<std::string> calls_;
};

class LocalNotificationManagerStandIn final : public LocalNotificationManagerLink, public RecordingStandIn {
 public:
  LocalNotificationManagerStandIn() : RecordingStandIn("localNotificationManager") {}
  void Init() override { Record("Init()"); }
  void OnPause() override { Record("OnPause()"); }
  void OnFocus() override { Record("OnFocus()"); }
  void SetLocalPush_AutoHunting() override { Record("SetLocalPush_AutoHunting()"); }
};

// Reads the device id, which makes up the install's id on its first start.
class InstantDeviceIDStandIn final : public InstantDeviceIDLink, public RecordingStandIn {
 public:
  InstantDeviceIDStandIn() : RecordingStandIn("instantDeviceID") {}
  void Init() override;
  const std::string& deviceId() const { return deviceId_; }

 private:
  std::string deviceId_;
};

class AppLovinMaxManagerStandIn final : public AppLovinMaxManagerLink, public RecordingStandIn {
 public:
  AppLovinMaxManagerStandIn() : RecordingStandIn("appLovinMaxManager") {}
  void Init() override { Record("Init()"); }
  // No ad is ever ready: a show only records itself and leaves AdNotReady.
  bool IsAvailable_Video() const override { return false; }
  void ShowRewardedAd() override {
    Record("ShowRewardedAd()");
    rewardedAdState = RewardedAdStateType::AdNotReady;
  }
};

class ChattingManagerStandIn final : public ChattingManagerLink, public RecordingStandIn {
 public:
  ChattingManagerStandIn() : RecordingStandIn("chattingManager") {}
  void Init() override { Record("Init()"); }
};

class PhotonChatManagerStandIn final : public PhotonChatManagerLink, public RecordingStandIn {
 public:
  PhotonChatManagerStandIn() : RecordingStandIn("photonChatManager") {}
  void Connect() override;
  void ConnectNoticeChannel() override;
  void DisconnectNoticeChannel() override;
  bool connected() const { return connected_; }
  bool noticeChannel() const { return noticeChannel_; }

 private:
  bool connected_ = false;
  bool noticeChannel_ = false;
};

class ShotSelectManagerStandIn final : public ShotSelectManagerLink, public RecordingStandIn {
 public:
  ShotSelectManagerStandIn() : RecordingStandIn("shotSelectManager") {}
  void ResetAll() override { Record("ResetAll()"); }
  // Records the request and draws nothing: there is no card table to draw from.
  std::vector<std::pair<int32_t, int32_t>> GetRandomCards_OverlappedReach(
      const std::vector<std::pair<int32_t, int32_t>>& exceptAbilities, int32_t cardCount) override {
    Record("GetRandomCards_OverlappedReach(" + std::to_string(exceptAbilities.size()) + ", " +
           std::to_string(cardCount) + ")");
    return {};
  }
  bool SelectCardByIndex(int32_t kind, int32_t index) override {
    Record("SelectCardByIndex(" + std::to_string(kind) + ", " + std::to_string(index) + ")");
    return false;
  }
};

// The forced semi overlay: on until switched off, or 10 s of real time after it was forced on.
class SignalRLoadingUIStandIn final : public SignalRLoadingUILink, public RecordingStandIn {
 public:
  static constexpr double ForceTimeoutSeconds = 10.0;
  SignalRLoadingUIStandIn() : RecordingStandIn("signalRLoadingUI") {}
  void SetForceSemiLoading(bool onOff) override;
  bool forceSemiLoading() const { return forceSemiLoading_; }

 private:
  bool forceSemiLoading_ = false;
  engine::Subscription timeout_;
};

// Records every call; hands out nothing and caches nothing.
class InGamePoolsStandIn final : public InGamePoolsLink, public RecordingStandIn {
 public:
  InGamePoolsStandIn() : RecordingStandIn("inGamePools") {}
  using InGamePoolsLink::IsSpawned;
  using InGamePoolsLink::OutGameSpawn;
  using InGamePoolsLink::Spawn;
  engine::Transform* Spawn(std::string_view name, bool active, engine::Transform*) override {
    Record("Spawn(" + std::string(name) + (active ? ", true)" : ", false)"));
    return nullptr;
  }
  engine::Transform* OutGameSpawn(std::string_view name, bool isView, engine::Transform*) override {
    Record("OutGameSpawn(" + std::string(name) + (isView ? ", true)" : ", false)"));
    return nullptr;
  }
  bool IsSpawned(const engine::Transform*) const override { return false; }
  void Despawn(engine::Transform*) override { Record("Despawn()"); }
  void DespawnAll(std::string_view name) override { Record("DespawnAll(" + std::string(name) + ")"); }
  void PoolingAndAddToDespawnPool(std::string_view name, int32_t count, engine::Transform*) override {
    Record("PoolingAndAddToDespawnPool(" + std::string(name) + ", " + std::to_string(count) + ")");
  }
  void TryAddModelActorCaching(engine::Component*) override {}
  bool isAIActorCaching(int32_t) const override { return false; }
  engine::Component* TryGetCachingAiActor(int32_t) const override { return nullptr; }
  void TryAddProjectileCaching(engine::Component*) override {}
  bool isProjectileCaching(int32_t) const override { return false; }
  engine::Component* TryGetCachingProjectile(int32_t) const override { return nullptr; }
  void ClearCaching() override { Record("ClearCaching()"); }
};

// The common yes/no dialog, keeping what it was filled with.
class CommonYesNoDialogStandIn final : public CommonYesNoDialogLink {
 public:
  using CommonYesNoDialogLink::SetData;
  CommonYesNoDialogLink& SetButtonMode(int32_t mode) override;
  CommonYesNoDialogLink& SetData(const std::string& title, const std::string& description,
                                 bool yesNo) override;
  CommonYesNoDialogLink& SetYesCallBack(std::function<void()> action) override;
  CommonYesNoDialogLink& SetNoCallBack(std::function<void()> action) override;
  CommonYesNoDialogLink& SetItem(const std::string& sprite, const std::string& description) override;

  int32_t buttonMode = 0;
  std::string title, description, itemSprite, itemDescription;
  bool yesNo = false;
  std::vector<std::function<void()>> yesActions, noActions;
};

class UIPopUpManagerStandIn final : public UIPopUpManagerLink, public RecordingStandIn {
 public:
  UIPopUpManagerStandIn() : RecordingStandIn("uiPopUpManager") {}
  bool Show(std::string_view popUpName) override;
  CommonYesNoDialogLink* ShowAndGetCommonYesNo() override;
  void SetPause(std::string_view origin) override { Record("SetPause(" + std::string(origin) + ")"); }
  void CheckResume() override { Record("CheckResume()"); }
  void Hide(std::string_view popUpName) override;
  void HideAll() override {
    Record("HideAll()");
    open.clear();
  }
  engine::GameObject* GetOpen(std::string_view popUpName) const override {
    const auto it = popups.find(popUpName);
    return open.contains(popUpName) && it != popups.end() ? it->second.Get() : nullptr;
  }
  // Gives the object a test placed under the name; the name is open until hidden.
  engine::GameObject* ShowObject(std::string_view popUpName, bool isView) override;
  bool CheckIsView(std::string_view popUpName) override;
  bool IsViewPopUps() const override { return !open.empty(); }
  CommonYesNoDialogStandIn& commonYesNo() { return commonYesNo_; }
  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> popups;
  std::set<std::string, std::less<>> open;

 private:
  CommonYesNoDialogStandIn commonYesNo_;
};

// Without a game server there is no answer: the enter test changes nothing.
class SignalRManagerStandIn final : public SignalRManagerLink, public RecordingStandIn {
 public:
  SignalRManagerStandIn() : RecordingStandIn("signalRManager") {}
  engine::Task<EnterStageAnswer> EnterStage(int32_t chapter, int32_t stage) override;
  EnterStageAnswer answer;  // what the next request gets back
};

}  // namespace halvane
