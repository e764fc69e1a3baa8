// Small out-game services of the hub: operator notices, the survey after a clear, feature
// unlocks, the rating prompt and the account-link prompt.
#include <exception>
#include <string_view>

#include "common/GameUtilsLog.h"
#include "core/GameUtilsTime.h"
#include "hub/Core.h"
#include "save/SaveJson.h"
#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

using base::DateTime;

namespace {
constexpr std::string_view kSurveyDoneKey = "IsSurveyRewardAcquired_";
constexpr std::string_view kLevelUpRewardPopup = "UI_PopUp_Levelup_Reward";
constexpr std::string_view kRatingDialogs[] = {"User_Comment_Check", "User_Comment_Report",
                                               "User_Comment_Share", "User_Comment_GiftDiamond"};

// The survey row of the furthest threshold the clear has reached, walking from the last row.
struct SurveyPick {
  bool dataError = false;
  std::optional<int32_t> group;
};

SurveyPick PickSurveyGroup(MSPManager& balance, int32_t chapter, int32_t stage) {
  const auto& rows = balance.Game_Base();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (it->first.find("Survey") == std::string::npos) continue;
    const RecordPtr<MSP_Game_Base>& row = it->second;
    if (!row || !row->Var_2 || row->Var_2->size() < 3) {
      GameUtils::Error("ShowSurveyPopup / " + it->first + " needs [chapter, stage, group] in Var_2");
      return {true, std::nullopt};
    }
    const std::vector<int32_t>& threshold = *row->Var_2;
    if (chapter > threshold[0] || (chapter == threshold[0] && stage >= threshold[1]))
      return {false, threshold[2]};
  }
  return {};
}

std::vector<RecordPtr<MSP_Survey>> SurveyGroup(MSPManager& balance, int32_t group) {
  std::vector<RecordPtr<MSP_Survey>> questions;
  for (const auto& [key, row] : balance.Survey()) {
    if (row && row->Group == group) questions.push_back(row);
  }
  return questions;
}

// Kept out of the coroutines: a literal turned into a temporary text does not mix well with a
// suspension on every compiler.
std::string UserLevelKey() { return "UserLevel"; }

std::string SurveyDoneKey(const MSP_Survey& question) {
  return std::string(kSurveyDoneKey) + question.Key.str();
}

}  // namespace

// ---- operator notices ----

engine::Task<void> Core::CheckGMMessage(std::function<void()> OnFail) {
  engine::Ref<Core> self = this;
  OutGameServerLink* server = outGameServer.Get();
  if (!server) {
    if (OnFail) OnFail();
    co_return;
  }
  // One awaited task per statement, held in a local across the suspension.
  auto pending = server->Notice(REQ_OutGame_MainMenu_Notice{});
  const auto answer = co_await std::move(pending);
  if (!self) co_return;
  if (answer.IsSuccess()) {
    self->GMMessageCheckSuccess(answer.body, OnFail);
  } else if (OnFail) {
    OnFail();
  }
}

void Core::GMMessageCheckSuccess(const RES_OutGame_MainMenu_Notice& answer,
                                 const std::function<void()>& OnFail) {
  // No list, or an empty one, is held by nobody (the next tap asks again) and tells the player
  // there is nothing to read.
  if (!answer.noticeList || answer.noticeList->empty()) {
    if (OnFail) OnFail();
    return;
  }
  gmMessageList = std::make_shared<RES_OutGame_MainMenu_Notice>(answer);
  ShowGMMessage();
}

void Core::ShowGMMessage() {
  if (gmMessageList && outGameScreens) outGameScreens->ShowGMMessage(*gmMessageList);
}

void Core::Set_RecieveRewardData(const OrderedSet<int32_t>& ids) {
  if (gmMessageList) gmMessageList->noticeRewardAcquiredIDSet = ids;
}

bool Core::OpenNoticeLink(const Admin_Notice& notice) {
  const std::optional<std::string> link = notice.SafeLink();
  if (!link) {
    GameUtils::Error("OpenNoticeLink / notice " + std::to_string(notice.ID) +
                     " has no http or https link to open");
    return false;
  }
  if (!outGameScreens) return false;
  outGameScreens->OpenURL(*link);
  return true;
}

// ---- survey ----

engine::Task<void> Core::ShowSurveyPopup(int32_t chapter, int32_t Stage) {
  engine::Ref<Core> self = this;
  if (!mspManager || !userSecureDataManager) co_return;
  if (mspManager->Survey().empty() && outGameServer) {
    // The questions are downloaded only when a survey may be due; the answer is not needed.
    std::vector<std::string> schemas{std::string("Survey")};
    auto download = outGameServer->GetVCBalanceDataAsync(std::move(schemas));
    (void)co_await std::move(download);
    if (!self || !self->mspManager || !self->userSecureDataManager) co_return;
  }
  const SurveyPick pick = PickSurveyGroup(*self->mspManager, chapter, Stage);
  if (!pick.group) co_return;
  std::vector<RecordPtr<MSP_Survey>> questions = SurveyGroup(*self->mspManager, *pick.group);

  std::vector<std::string> keys;
  for (const auto& question : questions) keys.push_back(SurveyDoneKey(*question));
  if (!keys.empty()) {
    auto refresh = self->userSecureDataManager->GetDataListAsync(
        UserSecureDataManager::GetDataFirstType::ServerDataFirst, keys);
    (void)co_await std::move(refresh);
    if (!self || !self->mspManager || !self->userSecureDataManager) co_return;
  }

  // The questions the player has not answered yet, as the store now holds them.
  std::vector<RecordPtr<MSP_Survey>> open;
  std::vector<std::string> openKeys;
  for (const auto& question : SurveyGroup(*self->mspManager, *pick.group)) {
    const std::string key = SurveyDoneKey(*question);
    const base::Text value = self->userSecureDataManager->GetData(key);
    bool done = false;
    if (!value.IsNull()) {
      const std::optional<bool> parsed = UserDataText::TryParseBool(value.str());
      if (!parsed) {
        GameUtils::Error("ShowSurveyPopup / " + key + " holds \"" + value.str() + "\", not a boolean");
        co_return;
      }
      done = *parsed;
    }
    if (done) continue;
    open.push_back(question);
    openKeys.push_back(key);
  }
  if (open.empty()) co_return;

  Core& hub = *self;
  if (hub.outGameScreens) hub.outGameScreens->LogEvent_Survey_Result("Survey_01_Start", true);
  CommonYesNoDialogLink* dialog = hub.uiPopUpManager ? hub.uiPopUpManager->ShowAndGetCommonYesNo() : nullptr;
  if (dialog) {
    dialog->SetData("UI_PopUp_Survey_Title", "UI_Popup_Survey_Description", true)
        .SetYesCallBack([self, open] {
          if (!self || !self->outGameScreens) return;
          self->outGameScreens->LogEvent_Survey_Result("Survey_01_00", true);
          self->outGameScreens->ShowSurvey(open);
        })
        .SetNoCallBack([self, openKeys] {
          if (!self) return;
          if (self->outGameScreens) self->outGameScreens->LogEvent_Survey_Result("Survey_01_00", false);
          if (!self->outGameServer) return;
          REQ_OutGame_MainMenu_GetSurveyReward request;
          request.type = REQ_OutGame_MainMenu_GetSurveyReward::Type::IgnoreSurvey;
          request.surveyKey = SaveJson::Serialize(openKeys);
          // Sent and left: the answer changes nothing here.
          self->outGameServer->GetSurveyReward(std::move(request)).Forget();
        });
  }
  // A level-up reward shown meanwhile stays above the question.
  if (hub.outGameScreens && hub.outGameScreens->IsPopupOpen(kLevelUpRewardPopup)) {
    hub.outGameScreens->BringPopupToFront(kLevelUpRewardPopup);
  }
}

// ---- feature unlocks ----

SystemOpenInfo Core::GetSystemOpenInfo(SystemOpenKey key) {
  const std::string name = EnumToString(key);
  // The player level may have moved on the server; the refresh lands for later questions.
  SetData_SystemOpen0(name).Forget();

  SystemOpenInfo info;
  MSPManager* balance = mspManager.Get();
  if (balance) {
    const auto& rules = balance->SystemOpen();
    if (const auto it = rules.find(name); it != rules.end()) info.data = it->second;
  }
  if (!info.data || info.data->CheckType == 0) {
    info.comingSoon = true;
    return info;
  }
  const MSP_SystemOpen& rule = *info.data;
  UserSecureDataManager* store = userSecureDataManager.Get();
  const int32_t level = store ? store->GetData_Int("UserLevel", 0) : 0;
  const bool levelOpen = level >= rule.HeroLV;

  if (!rule.StageLV || rule.StageLV->size() < 2) {
    GameUtils::Error("GetSystemOpenInfo / " + name + " needs [chapter, stage] in StageLV");
    return info;
  }
  const int32_t needChapter = (*rule.StageLV)[0];
  const int32_t needStage = (*rule.StageLV)[1];
  // The idle-hunting chapter is the chapter the player has reached. A stage of a chapter counts
  // as cleared once the player has moved past that chapter; stage 0 stands for reaching it.
  const int32_t reached = store ? store->GetData_Int("AutoRewardChapter", needChapter) : needChapter;
  const bool stageOpen = reached > needChapter || (reached == needChapter && needStage <= 0);

  switch (rule.CheckType) {
    case 1:
      info.isOpen = stageOpen;
      break;
    case 2:
      info.isOpen = levelOpen;
      break;
    case 3:
      info.isOpen = stageOpen && levelOpen;
      break;
    case 4:
      info.isOpen = stageOpen || levelOpen;
      break;
    default:
      break;
  }
  if (balance && !rule.TutorialKey.IsNull()) {
    const auto& tutorials = balance->Tutorial();
    const auto it = tutorials.find(rule.TutorialKey.str());
    info.tutorialComplete = it != tutorials.end() && it->second && it->second->TutorialScript == "0";
  }
  return info;
}

engine::Task<void> Core::SetData_SystemOpen0(std::string key) {
  SetData_SystemOpen1(std::move(key)).Forget();
  co_return;
}

engine::Task<void> Core::SetData_SystemOpen1(std::string /*key*/) {
  if (!userSecureDataManager) co_return;
  // The level may have risen on the server (a reward, another device): ask it every time, not
  // only when the local copy has gone stale.
  auto refresh = userSecureDataManager->GetDataAsync(UserSecureDataManager::GetDataFirstType::ServerDataFirst,
                                                     UserLevelKey());
  (void)co_await std::move(refresh);
}

// ---- rating and account-link prompts ----

bool Core::IsShowRatePopUp() {
  if (outGameScreens) {
    for (const std::string_view dialog : kRatingDialogs) {
      if (outGameScreens->IsPopupOpen(dialog)) return false;
    }
  }
  return userSecureDataManager && userSecureDataManager->GetData_Int("ShowRatePopUp", 0) == 0;
}

void Core::ShowRatePopUp() {
  if (IsShowRatePopUp() && uiPopUpManager) uiPopUpManager->Show("User_Comment_Check");
}

bool Core::CheckAccountConnect() { return outGameScreens && outGameScreens->GetSessionType() != "Guest"; }

void Core::CheckConnectAccount() {
  UserSecureDataManager* store = userSecureDataManager.Get();
  if (!store) return;
  // The level cap is 0 (and reported) while the balance data lacks it.
  if (store->GetHeroMaxLevel() < RequestConnectAccountLevel) return;
  if (CheckAccountConnect()) return;
  if (!store->CheckRequestConnectAccountDate(1)) return;
  store->SetRequestConnectAccountDate(GameUtils::GetGameTime());
  if (uiPopUpManager) uiPopUpManager->Show("UI_PopUp_RequestConnectAccount");
}

}  // namespace halvane
