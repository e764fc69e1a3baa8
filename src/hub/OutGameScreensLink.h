#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/balance/MSP_ItemData.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/Record.h"
#include "engine/Component.h"

namespace halvane {

class RES_OutGame_MainMenu_Notice;

// What the hub's out-game rules ask of the screens and services above it: the popups that take
// data, the lobby's top bar, the sign-in session, the analytics front and the platform's link
// opener. The UI framework implements it (wired by the hub's template); popups shown by name
// alone go through the popup manager.
class OutGameScreensLink : public engine::Component {
 public:
  // Whether the popup of that name is open.
  virtual bool IsPopupOpen(std::string_view popUpName) = 0;
  // Makes an open popup the last child of the popup root, so it is drawn above the others.
  virtual void BringPopupToFront(std::string_view popUpName) = 0;
  // Shows "UI_PopUp_GMMessage" with the notice list.
  virtual void ShowGMMessage(const RES_OutGame_MainMenu_Notice& notices) = 0;
  // Shows "UI_PopUp_Survey" with the questions still to answer.
  virtual void ShowSurvey(const std::vector<RecordPtr<MSP_Survey>>& questions) = 0;
  // Shows "UI_PopUp_Common_GetItems" with the won items, with no action when it closes.
  virtual void ShowGetItems(const std::vector<MSP_ItemData>& items) = 0;
  // Refreshes the lobby top bar's currency and energy views when the lobby exists.
  virtual void RefreshLobbyCurrencyAndEnergy() = 0;
  // The account's stored login type; "Guest" when none is stored.
  virtual std::string GetSessionType() = 0;
  // The analytics event "survey_result" with "Key" and "Value".
  virtual void LogEvent_Survey_Result(std::string_view key, bool value) = 0;
  // Opens the address with the platform's link opener.
  virtual void OpenURL(std::string_view url) = 0;
};

}  // namespace halvane
