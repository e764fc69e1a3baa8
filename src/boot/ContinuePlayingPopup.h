#pragma once

// The continue-playing popup the boot shows over an interrupted stage run. Its two buttons answer
// only once nothing is loading: while a network overlay loads or the boot has not finished
// (StartLoader's loadCompleted false), either button shows the toast
// "UI_Tooltip_CanNotReturnToMainMenu" for 0.8 s and does nothing else. Afterwards Ok hides every
// popup, clears the game-initialised flag and resumes the run through the lobby's start
// operation (not from the tutorial, chapter 1, stage 1 as the lobby is asked); Close hides this
// popup and puts the client back into the lobby state.

#include <string>
#include <string_view>
#include <vector>

namespace halvane {

// What the popup reaches of the rest of the client.
class ContinuePlayingLinks {
 public:
  virtual ~ContinuePlayingLinks() = default;
  virtual bool NetworkOverlayLoading() const = 0;
  virtual bool BootLoadCompleted() const = 0;
  virtual void ShowToast(std::string_view key, float seconds) = 0;
  virtual void HideAllPopups() = 0;
  virtual void HidePopup(std::string_view name) = 0;
  virtual void SetGameInit(bool isInit) = 0;
  virtual void StartStage(bool fromTutorial, int chapter, int stage) = 0;  // the lobby's start button
  virtual void InitializeToMainMenu() = 0;
};

class ContinuePlayingPopup {
 public:
  static constexpr const char* PopupName = "UI_Popup_ContinuePlaying";
  static constexpr const char* RefusalToast = "UI_Tooltip_CanNotReturnToMainMenu";
  static constexpr float RefusalSeconds = 0.8f;

  explicit ContinuePlayingPopup(ContinuePlayingLinks& links) : links_(links) {}
  // False when refused (the toast shown, nothing else done).
  bool ClickButton_Ok();
  bool ClickButton_Close();

 private:
  bool Refused();
  ContinuePlayingLinks& links_;
};

// Records every call, for tests; loading and the boot's state as set.
class ContinuePlayingLinksStandIn final : public ContinuePlayingLinks {
 public:
  bool NetworkOverlayLoading() const override { return networkLoading; }
  bool BootLoadCompleted() const override { return loadCompleted; }
  void ShowToast(std::string_view key, float seconds) override;
  void HideAllPopups() override { calls.emplace_back("HideAllPopups"); }
  void HidePopup(std::string_view name) override {
    calls.emplace_back("HidePopup(" + std::string(name) + ")");
  }
  void SetGameInit(bool isInit) override {
    calls.emplace_back(isInit ? "SetGameInit(true)" : "SetGameInit(false)");
  }
  void StartStage(bool fromTutorial, int chapter, int stage) override;
  void InitializeToMainMenu() override { calls.emplace_back("InitializeToMainMenu"); }

  bool networkLoading = false;
  bool loadCompleted = false;
  std::vector<std::string> calls;
};

}  // namespace halvane
