#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"

namespace halvane {

// The game server's answers the revive offer asks for; the game's client when none is registered.
class ResurrectionServerLink {
 public:
  virtual ~ResurrectionServerLink() = default;
  // (type, video revives used, diamond revives used); type 0 none, 1 by video, 2 for diamonds.
  virtual engine::Task<std::tuple<int32_t, int32_t, int32_t>> GetCurrentResurrectionType() = 0;
  // True only when the server agreed to the revive.
  virtual engine::Task<bool> TryResurrect(bool isAD) = 0;
  static inline ResurrectionServerLink* registered = nullptr;
};

// The revive offer over a fallen party: the game server says which revive is possible now (none,
// one paid by a rewarded video, one paid in diamonds); the offer shows it with the revives left
// and a count-down, then either revives the party and lets the stage go on, or ends the stage as
// lost. The server keeps the authoritative counts; the copies here are for display and resuming.
class UI_PopUp_ResurrectionRequest final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_PopUp_ResurrectionRequest";
  static constexpr const char* AdKey = "Game_Base_AD_Movie_Hero_Resurrection";
  std::string_view PopUpName() const override { return Name; }
  // The component type and its fields, for the popup's template.
  static void RegisterComponentType();

  engine::Ref<engine::TextMeshText> Text_ResurrectNotice;
  engine::Ref<engine::TextMeshText> Text_ResurrectCost;
  engine::Ref<engine::TextMeshText> Text_ResurrectWaitingTime;
  engine::Ref<engine::TextMeshText> Text_ResurrectCount;
  engine::Ref<engine::TextMeshText> Text_OwnedDiamond;
  engine::Subscription resurrectTimer;
  engine::Ref<engine::GameObject> Btn_Yes;
  engine::Ref<engine::GameObject> Btn_Yes_Ad;
  engine::Ref<engine::GameObject> Icon_Yes_WithoutAd;
  engine::Ref<engine::GameObject> Obj_Diamond;
  int32_t resurrectCount = 0;
  int32_t resurrectCount_AD = 0;
  bool IsCompleted = true;
  std::function<void()> OnCloseAction;

  // The balance values at the running stage type's position of each Game_Base row's Var_2; none
  // (logged) for a stage type past a row's end, which then offers no revive.
  static std::optional<int32_t> StageTypeValue(std::string_view rowKey);
  static int32_t GetResurrectionMaxCount();
  static int32_t GetResurrectionMaxCount_AD();
  int32_t waitingTime() const;
  int32_t resurrectCost() const;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Opens the offer; nobody awaits it.
  engine::Task<void> SetView(std::function<void()> onCloseAction, bool flag);
  // Starts SetView and keeps it running with the popup.
  void Open(std::function<void()> onCloseAction, bool flag) {
    setView_ = SetView(std::move(onCloseAction), flag);
  }
  engine::Task<void>& RunningSetView() { return setView_; }
  void SetView_ADResurrect();
  void SetView_DiamondResurrect();
  void StartResurrectTimer();
  void ResetTimer();
  void TimerComplete();
  void SetInitOnDead();

  void OnConfirmButtonClicked() override;
  void OnConfirmButtonClicked_AD();
  void OnCloseButtonClicked() override;
  engine::Task<void> ConfirmDiamond_Async();
  engine::Task<void> ConfirmAd_Async();
  // The running confirm; tests wait for it.
  engine::Task<void>& RunningConfirm() { return confirm_; }

  // The local revive once the server agreed (diamonds or video).
  void TryResurrect();
  void TryResurrect_AD();
  // The video's reward step: the revive after the video paid out.
  void AfterRewardedVideo();

 private:
  void Revive(bool byVideo);
  // Ends the offer without the loss road, for a popup on its way out.
  void DropOffer();
  std::optional<int32_t> StoredDiamonds() const;
  engine::Task<void> setView_;
  engine::Task<void> confirm_;
  bool hooked_ = false;
};

}  // namespace halvane
