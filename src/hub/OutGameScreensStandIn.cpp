/*
 * Turns each call into one line of text for Record, with names quoted and lists reduced to their
 * size. The two methods that must answer give fixed values, so earlier calls never change a reply:
 * IsPopupOpen stays false even after ShowSurvey.
 */
#include "hub/OutGameScreensStandIn.h"

#include "hub/OutGameProtocol.h"

namespace halvane {

namespace {
// The view is copied into a string first because a literal and a string_view cannot be joined with
// +.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }
}  // namespace

bool OutGameScreensStandIn::IsPopupOpen(std::string_view popUpName) {
  Record("IsPopupOpen(" + Quoted(popUpName) + ")");
  return false;
}
void OutGameScreensStandIn::BringPopupToFront(std::string_view popUpName) {
  Record("BringPopupToFront(" + Quoted(popUpName) + ")");
}
void OutGameScreensStandIn::ShowGMMessage(const RES_OutGame_MainMenu_Notice& notices) {
  // noticeList can be null, which is recorded as 0, the same as an empty list.
  Record("ShowGMMessage(" + std::to_string(notices.noticeList ? notices.noticeList->size() : 0) + ")");
}
void OutGameScreensStandIn::ShowSurvey(const std::vector<RecordPtr<MSP_Survey>>& questions) {
  Record("ShowSurvey(" + std::to_string(questions.size()) + ")");
}
void OutGameScreensStandIn::ShowGetItems(const std::vector<MSP_ItemData>& items) {
  Record("ShowGetItems(" + std::to_string(items.size()) + ")");
}
void OutGameScreensStandIn::RefreshLobbyCurrencyAndEnergy() { Record("RefreshLobbyCurrencyAndEnergy()"); }
std::string OutGameScreensStandIn::GetSessionType() {
  Record("GetSessionType()");
  return "Guest";
}
void OutGameScreensStandIn::LogEvent_Survey_Result(std::string_view key, bool value) {
  // A false value for key "q1" is recorded as LogEvent_Survey_Result("q1", False).
  Record("LogEvent_Survey_Result(" + Quoted(key) + ", " + (value ? "True" : "False") + ")");
}
void OutGameScreensStandIn::OpenURL(std::string_view url) { Record("OpenURL(" + Quoted(url) + ")"); }

}  // namespace halvane
