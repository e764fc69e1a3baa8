#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "world/stage/flow/InGameLoadLinks.h"

namespace halvane {

// The stage flow's two return slots, answered by the lobby. The HUD's screens take the other
// slots; whoever installs them forwards these two here.
namespace LobbyReturn {
// Shows the lobby again; done runs once it is shown (at once when there is no lobby).
void ShowMainMenu(bool isLevelUp, std::function<void()> done);
// Shows the lobby, then the level-up list, which runs onLoadMainMenu when it is hidden.
void ShowMainMenu_And_ShowLevelUpPopup(int32_t before, int32_t after,
                                       const std::vector<std::pair<std::string, double>>& rewards,
                                       std::function<void()> onLoadMainMenu);
}  // namespace LobbyReturn

// The stage flow's screens with the lobby's return and neutral answers elsewhere, for as long as
// no HUD registers its own screens.
class LobbyReturnScreens final : public InGameLoadScreens {
 public:
  void ShowMainMenu(bool isLevelUp, std::function<void()> done) override {
    LobbyReturn::ShowMainMenu(isLevelUp, std::move(done));
  }
  void ShowMainMenu_And_ShowLevelUpPopup(int32_t before, int32_t after,
                                         const std::vector<std::pair<std::string, double>>& rewards,
                                         std::function<void()> onLoadMainMenu) override {
    LobbyReturn::ShowMainMenu_And_ShowLevelUpPopup(before, after, rewards, std::move(onLoadMainMenu));
  }
  // Registers the lobby's screens in the stage flow's slot when no one holds it.
  static void Install();
  static void Uninstall();
};

}  // namespace halvane
