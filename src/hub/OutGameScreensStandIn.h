#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hub/HubStandIns.h"
#include "hub/OutGameScreensLink.h"

namespace halvane {

// Stands in for the reward screens, the lobby and the services the out-game rules call until
// they exist: keeps the calls, shows nothing, reports no popup open and a guest session.
class OutGameScreensStandIn final : public OutGameScreensLink, public RecordingStandIn {
 public:
  OutGameScreensStandIn() : RecordingStandIn("outGameScreens") {}
  bool IsPopupOpen(std::string_view popUpName) override;
  void BringPopupToFront(std::string_view popUpName) override;
  void ShowGMMessage(const RES_OutGame_MainMenu_Notice& notices) override;
  void ShowSurvey(const std::vector<RecordPtr<MSP_Survey>>& questions) override;
  void ShowGetItems(const std::vector<MSP_ItemData>& items) override;
  void RefreshLobbyCurrencyAndEnergy() override;
  std::string GetSessionType() override;
  void LogEvent_Survey_Result(std::string_view key, bool value) override;
  void OpenURL(std::string_view url) override;
};

}  // namespace halvane
