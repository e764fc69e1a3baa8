#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "data/balance/Record.h"
#include "data/balance/ShopSchemas.h"
#include "engine/Component.h"
#include "engine/Task.h"
#include "hub/HubStandIns.h"

// What the lobby's footer, side menu and opening greeting ask of the screens built after them:
// the package offers, the event reward, the operator message's daily test, the mail box, the
// hot-time and instant-ad popups, and the lobby's reward and package buttons. A popup implements
// its link on its component (the popup manager opens it by name and the lobby finds the link on
// the opened object); a lobby button is wired on the lobby by its template. Until a screen
// exists the lobby reaches its recording stand-in, which greets nobody.
namespace halvane {

// ---- the package offers "UI_Popup_Shop_Description_Halvane_*" ----
class PackagePopupLink {
 public:
  virtual ~PackagePopupLink() = default;
  // The single-product popup: fills itself for the row (it is shown already).
  virtual void SetView(RecordPtr<MSP_Shop> row) = 0;
  // The package popups: show themselves for the row and answer true, or answer false without
  // showing when their own display test fails.
  virtual engine::Task<bool> SetViewAsync(RecordPtr<MSP_Shop> row) = 0;
};

// Answers false for every popup unless a test scripts a name's answer.
class PackagePopupStandIn final : public PackagePopupLink, public RecordingStandIn {
 public:
  PackagePopupStandIn() : RecordingStandIn("packagePopup") {}
  static PackagePopupStandIn& Instance();
  // The popup name the next calls are for (the lobby sets it before each call).
  std::string popupName;
  std::map<std::string, bool, std::less<>> answers;
  void SetView(RecordPtr<MSP_Shop> row) override;
  engine::Task<bool> SetViewAsync(RecordPtr<MSP_Shop> row) override;
  void Reset() {
    ClearCalls();
    answers.clear();
    popupName.clear();
  }
};

// ---- the event reward "UI_PopUp_EventReward" ----
class EventRewardPopupLink {
 public:
  static constexpr std::string_view PopupName = "UI_PopUp_EventReward";
  virtual ~EventRewardPopupLink() = default;
  // Loads the event rewards; shows itself and answers true when one can be claimed.
  virtual engine::Task<bool> SetView(bool fromMain) = 0;
};

class EventRewardPopupStandIn final : public EventRewardPopupLink, public RecordingStandIn {
 public:
  EventRewardPopupStandIn() : RecordingStandIn("eventRewardPopup") {}
  static EventRewardPopupStandIn& Instance();
  engine::Task<bool> SetView(bool fromMain) override;
  bool answer = false;
};

// ---- the operator message's daily test (UI_PopUp_GMMessage.CheckShow) ----
class GMMessageShowTodayLink {
 public:
  virtual ~GMMessageShowTodayLink() = default;
  // The message list was not dismissed today.
  virtual bool CheckShow() = 0;
  // The registered test, else the stand-in.
  static GMMessageShowTodayLink& Current();
  static inline GMMessageShowTodayLink* registered = nullptr;
};

class GMMessageShowTodayStandIn final : public GMMessageShowTodayLink, public RecordingStandIn {
 public:
  GMMessageShowTodayStandIn() : RecordingStandIn("gmMessage") {}
  static GMMessageShowTodayStandIn& Instance();
  bool CheckShow() override;
  bool answer = false;
};

// ---- the mail box "UI_PopUp_MailBox" ----
class MailBoxPopupLink {
 public:
  static constexpr std::string_view PopupName = "UI_PopUp_MailBox";
  virtual ~MailBoxPopupLink() = default;
  virtual void Init() = 0;
  virtual engine::Task<void> SetView(int32_t tabIndex) = 0;
};

class MailBoxPopupStandIn final : public MailBoxPopupLink, public RecordingStandIn {
 public:
  MailBoxPopupStandIn() : RecordingStandIn("mailBox") {}
  static MailBoxPopupStandIn& Instance();
  void Init() override { Record("Init()"); }
  engine::Task<void> SetView(int32_t tabIndex) override;
};

// ---- the hot-time rewards "UI_PopUp_HotTime_Reward" ----
class HotTimePopupLink {
 public:
  static constexpr std::string_view PopupName = "UI_PopUp_HotTime_Reward";
  virtual ~HotTimePopupLink() = default;
  virtual engine::Task<void> SetViewAsync() = 0;
};

class HotTimePopupStandIn final : public HotTimePopupLink, public RecordingStandIn {
 public:
  HotTimePopupStandIn() : RecordingStandIn("hotTimePopup") {}
  static HotTimePopupStandIn& Instance();
  engine::Task<void> SetViewAsync() override;
};

// ---- the instant-ad reward "UI_PopUp_Instance_Ads_Reward" ----
// After a granted reward the popup stores the reward time and count from the server's answer
// and calls MainMenu::HideInstanceAdsReward(false).
class InstantAdsPopupLink {
 public:
  static constexpr std::string_view PopupName = "UI_PopUp_Instance_Ads_Reward";
  virtual ~InstantAdsPopupLink() = default;
  virtual engine::Task<void> SetView() = 0;
};

class InstantAdsPopupStandIn final : public InstantAdsPopupLink, public RecordingStandIn {
 public:
  InstantAdsPopupStandIn() : RecordingStandIn("instantAdsPopup") {}
  static InstantAdsPopupStandIn& Instance();
  engine::Task<void> SetView() override;
};

// ---- the lobby's buttons of the reward and shop screens ----
// Each is a component the lobby's template wires; an absent one is its stand-in.

class RecommendedPackageButtonLink : public engine::Component {
 public:
  // Shows the button for the first product of its list that can still be bought, else hides it.
  virtual void CheckEnable() = 0;
};

class BattlePassButtonLink : public engine::Component {
 public:
  // Hides the button until the pass is open, else refreshes the pass from the server and shows it.
  virtual engine::Task<void> SetViewAsync() = 0;
};

class BonusRewardButtonLink : public engine::Component {
 public:
  // Shows the lobby's bonus-box button only when its ad can be shown.
  virtual void StartAppear_MainMenu() = 0;
};

class HotTimeButtonLink : public engine::Component {
 public:
  // Recomputes the claimable windows and its highlight, then tells the side menu
  // (MainMenu_UI_Right::CheckGrowthHighlight_HotTimeExpandButton).
  virtual void CheckHighLightAsync() = 0;
  virtual bool IsHighlightShown() const = 0;
};

// One stand-in for every lobby button a later screen builds.
class LobbyButtonsStandIn final : public RecordingStandIn {
 public:
  LobbyButtonsStandIn() : RecordingStandIn("lobbyButtons") {}
  static LobbyButtonsStandIn& Instance();
  void RecommendedPackage_CheckEnable() { Record("RecommendedPackage.CheckEnable()"); }
  void BattlePass_SetViewAsync() { Record("BattlePass.SetViewAsync()"); }
  void BonusReward_StartAppear_MainMenu() { Record("BonusReward.StartAppear_MainMenu()"); }
  void HotTime_CheckHighLightAsync() { Record("HotTime.CheckHighLightAsync()"); }
};

}  // namespace halvane

namespace halvane {
class TutorialCheckLink;
// The tutorial director as the lobby asks it (its decision at the opening, whether one is
// playing, the boot's touch block); its recording stand-in while no director is installed.
TutorialCheckLink& LobbyTutorial();
}  // namespace halvane
