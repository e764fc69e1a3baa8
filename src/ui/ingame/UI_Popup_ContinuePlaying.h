#pragma once

#include <string_view>

#include "boot/ContinuePlayingPopup.h"
#include "engine/Component.h"
#include "engine/Task.h"

namespace halvane {

// What the continue prompt reaches in the running game: the hub's network overlay, the boot
// loader, the popup manager and toast, the user data store and the lobby's start road.
class HubContinuePlayingLinks final : public ContinuePlayingLinks {
 public:
  bool NetworkOverlayLoading() const override;
  bool BootLoadCompleted() const override;
  void ShowToast(std::string_view key, float seconds) override;
  void HideAllPopups() override;
  void HidePopup(std::string_view name) override;
  void SetGameInit(bool isInit) override;
  void StartStage(bool fromTutorial, int chapter, int stage) override;
  void InitializeToMainMenu() override;

 private:
  engine::Task<void> start_;
};

// "UI_Popup_ContinuePlaying", shown at app start over an interrupted normal-stage run: resume it
// or abandon it. Both buttons wait until nothing is loading (a toast says so).
class UI_Popup_ContinuePlaying final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_Popup_ContinuePlaying";
  static void RegisterComponentType();

  void Awake() override;
  bool ClickButton_Close() { return popup_.ClickButton_Close(); }
  bool ClickButton_Ok() { return popup_.ClickButton_Ok(); }

 private:
  HubContinuePlayingLinks links_;
  ContinuePlayingPopup popup_{links_};
  bool hooked_ = false;
};

}  // namespace halvane
