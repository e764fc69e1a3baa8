/*
 * Forwards what the out-game rules ask for to the popup manager, the top bar, the session manager,
 * the analytics front or the platform's opener. Each is looked up again at the call and none is
 * kept, so calls made before the hub or the lobby exists find nothing and do nothing or return a
 * default. The notice list and the survey go to the handler functions set from outside, and are
 * recorded while those are empty.
 */
#include "ui/framework/OutGameScreens.h"

#include "engine/GameObject.h"
#include "hub/Core.h"
#include "hub/OutGameProtocol.h"
#include "platform/UrlOpener.h"
#include "services/AppEventManager.h"
#include "services/AppEventManager_Korva.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/MainMenuUITopLink.h"
#include "ui/framework/SessionManager.h"

namespace halvane {

namespace {

// Null without a hub or without its popup manager, so callers test the result before using it.
UIPopUpManagerLink* ScreensPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

}  // namespace

bool OutGameScreens::IsPopupOpen(std::string_view popUpName) {
  UIPopUpManagerLink* popUps = ScreensPopUps();
  return popUps && popUps->CheckIsView(popUpName);
}

void OutGameScreens::BringPopupToFront(std::string_view popUpName) {
  UIPopUpManagerLink* popUps = ScreensPopUps();
  engine::GameObject* popup = popUps ? popUps->GetOpen(popUpName) : nullptr;
  if (!popup) return;
  engine::Transform* parent = popup->transform()->parent();
  // The last place among the siblings: with four children that is index 3.
  if (parent) popup->transform()->SetSiblingIndex(parent->childCount() - 1);
}

void OutGameScreens::ShowGMMessage(const RES_OutGame_MainMenu_Notice& notices) {
  // A handler that is set takes the whole call and nothing is recorded. In the record below, a
  // null noticeList counts as 0 notices.
  if (gmMessageScreen) return gmMessageScreen(notices);
  Record("ShowGMMessage(" + std::to_string(notices.noticeList ? notices.noticeList->size() : 0) + ")");
}
void OutGameScreens::ShowSurvey(const std::vector<RecordPtr<MSP_Survey>>& questions) {
  if (surveyScreen) return surveyScreen(questions);
  Record("ShowSurvey(" + std::to_string(questions.size()) + ")");
}
void OutGameScreens::ShowGetItems(const std::vector<MSP_ItemData>& items) {
  UIPopUpManagerLink* popUps = ScreensPopUps();
  auto* list =
      popUps ? popUps->ShowAndGet<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name, true) : nullptr;
  if (list) list->SetData(items, nullptr);
}
void OutGameScreens::RefreshLobbyCurrencyAndEnergy() {
  // The lobby's top bar shows the stored values again; before the lobby exists nothing shows them.
  if (MainMenuUITopLink* top = MainMenuUITopLink::Instance()) {
    top->UpdateCurrencyView();
    top->UpdateEnergyView();
  }
}
std::string OutGameScreens::GetSessionType() {
  if (SessionManager* session = SessionManager::FromCore()) return session->GetSessionType();
  // Without a session manager the player is reported as a guest.
  return std::string(SessionManager::GuestType);
}
void OutGameScreens::LogEvent_Survey_Result(std::string_view key, bool value) {
  // Our log server's "survey_result", through the analytics front; before the boot has made the
  // front there is nobody to send it to.
  if (AppEventManager* front = AppEventManager::Instance())
    if (AppEventManager_KorvaLink* korva = front->appEventManager_Korva.Get())
      korva->LogEvent_Survey_Result(key, value);
}
void OutGameScreens::OpenURL(std::string_view url) { platform::UrlOpener::Instance().Open(url); }

}  // namespace halvane
