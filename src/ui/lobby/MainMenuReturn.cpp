#include "ui/lobby/MainMenuReturn.h"

#include <exception>

#include "common/GameUtilsLog.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "ui/lobby/MainMenu.h"

namespace halvane {

namespace {

// Waits for the lobby's refresh, then runs done: a refresh that fails is logged and the return
// still completes, so the stage's own completion is never lost.
engine::Task<void> AfterShown(engine::Task<void> showing, std::function<void()> done) {
  try {
    co_await std::move(showing);
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
  if (done) done();
}

}  // namespace

void LobbyReturn::ShowMainMenu(bool isLevelUp, std::function<void()> done) {
  MainMenu* lobby = MainMenu::Instance();
  if (!lobby) {
    if (done) done();
    return;
  }
  AfterShown(lobby->ShowMainMenu(isLevelUp), std::move(done)).Forget();
}

void LobbyReturn::ShowMainMenu_And_ShowLevelUpPopup(
    int32_t before, int32_t after, const std::vector<std::pair<std::string, double>>& rewards,
    std::function<void()> onLoadMainMenu) {
  MainMenu* lobby = MainMenu::Instance();
  if (!lobby) {
    if (onLoadMainMenu) onLoadMainMenu();
    return;
  }
  lobby->ShowMainMenu_And_ShowLevelUpPopup(before, after, rewards, std::move(onLoadMainMenu)).Forget();
}

namespace {
LobbyReturnScreens& Screens() {
  static LobbyReturnScreens screens;
  return screens;
}
}  // namespace

void LobbyReturnScreens::Install() {
  if (!InGameLoadScreens::registered) InGameLoadScreens::registered = &Screens();
}

void LobbyReturnScreens::Uninstall() {
  if (InGameLoadScreens::registered == &Screens()) InGameLoadScreens::registered = nullptr;
}

}  // namespace halvane
