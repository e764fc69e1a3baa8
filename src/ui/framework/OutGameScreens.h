#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hub/HubStandIns.h"
#include "hub/OutGameScreensLink.h"

namespace halvane {

// What the hub's out-game rules ask of the screens: the popup questions and the reward list go to
// the popup manager; the session is the session manager's and links go to the platform's opener;
// the lobby's top bar refreshes from the stored values; the survey's events go to the analytics
// front. The notice list and the survey popups are handed over by the screens that build them.
class OutGameScreens final : public OutGameScreensLink, public RecordingStandIn {
 public:
  OutGameScreens() : RecordingStandIn("outGameScreens") {}

  bool IsPopupOpen(std::string_view popUpName) override;
  void BringPopupToFront(std::string_view popUpName) override;
  void ShowGMMessage(const RES_OutGame_MainMenu_Notice& notices) override;
  void ShowSurvey(const std::vector<RecordPtr<MSP_Survey>>& questions) override;
  void ShowGetItems(const std::vector<MSP_ItemData>& items) override;
  void RefreshLobbyCurrencyAndEnergy() override;
  std::string GetSessionType() override;
  void LogEvent_Survey_Result(std::string_view key, bool value) override;
  void OpenURL(std::string_view url) override;

  // The notice list and the survey popups, set by the screens that build them; until then the
  // calls stay recorded.
  static inline std::function<void(const RES_OutGame_MainMenu_Notice&)> gmMessageScreen;
  static inline std::function<void(const std::vector<RecordPtr<MSP_Survey>>&)> surveyScreen;
};

}  // namespace halvane
