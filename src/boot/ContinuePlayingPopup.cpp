#include "boot/ContinuePlayingPopup.h"

#include <cstdio>

namespace halvane {

bool ContinuePlayingPopup::Refused() {
  if (!links_.NetworkOverlayLoading() && links_.BootLoadCompleted()) return false;
  links_.ShowToast(RefusalToast, RefusalSeconds);
  return true;
}

bool ContinuePlayingPopup::ClickButton_Ok() {
  if (Refused()) return false;
  links_.HideAllPopups();
  links_.SetGameInit(false);
  links_.StartStage(false, 1, 1);
  return true;
}

bool ContinuePlayingPopup::ClickButton_Close() {
  if (Refused()) return false;
  links_.HidePopup(PopupName);
  links_.InitializeToMainMenu();
  return true;
}

void ContinuePlayingLinksStandIn::ShowToast(std::string_view key, float seconds) {
  char text[32];
  // One decimal keeps the recorded text exact: 0.8f is not precisely 0.8 as a float, yet it is
  // written as "0.8".
  std::snprintf(text, sizeof text, "%.1f", seconds);
  calls.push_back("ShowToast(" + std::string(key) + ", " + text + ")");
}

void ContinuePlayingLinksStandIn::StartStage(bool fromTutorial, int chapter, int stage) {
  calls.push_back("StartStage(" + std::string(fromTutorial ? "true" : "false") + ", " +
                  std::to_string(chapter) + ", " + std::to_string(stage) + ")");
}

}  // namespace halvane
