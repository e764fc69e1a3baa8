/*
 * Runs a questionnaire one question at a time. SetData keeps the list and shows the first row; a
 * tapped button goes through Click_Select into the Answer coroutine, which asks the server for the
 * item, logs and scores the answer, then shows the next question or ends the run. The closing
 * dialog outlives the questionnaire and chooses between plain thanks and a store review question,
 * from the points of this run and a saved tick. Code that resumes after a server call checks Core
 * or its own popup again before using it.
 */
#include "ui/rewards/survey/UI_PopUp_Survey.h"
#include "ui/rewards/survey/UI_PopUp_UpdateReward.h"
#include "ui/rewards/survey/User_Comment.h"

#include <functional>
#include <memory>

#include "common/GameUtilsLog.h"
#include "core/GameUtilsSprite.h"
#include "core/GameUtilsTime.h"
#include "core/StaticSet.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "hub/OutGameProtocol.h"
#include "platform/UrlOpener.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/OutGameScreens.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

UIPopUpManagerLink* SurveyPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

// A path or Button that is not found leaves the tap unbound without an error, so a renamed node
// shows up only as a dead button.
void SurveyTap(engine::GameObject* root, std::string_view path, std::function<void()> action) {
  engine::Transform* node = root ? root->transform()->Find(path) : nullptr;
  if (auto* button = node ? node->gameObject()->GetComponent<engine::Button>() : nullptr)
    button->onClick.Subscribe(std::move(action));
}

// For a question the value is true when button 0 was tapped; for Survey_01_06 it is true for yes
// and false for no.
void LogSurvey(std::string_view key, bool value) {
  Core* core = Core::Instance();
  if (core && core->outGameScreens) core->outGameScreens->LogEvent_Survey_Result(key, value);
}

// Sends a 2004 request and leaves it: these answers change nothing on the client.
engine::Task<ProtocolAnswer<RES_OutGame_MainMenu_GetSurveyReward>> SendSurvey(
    REQ_OutGame_MainMenu_GetSurveyReward::Type type, std::string key) {
  Core* core = Core::Instance();
  OutGameServerLink* server = core ? core->outGameServer.Get() : nullptr;
  if (!server) co_return ProtocolAnswer<RES_OutGame_MainMenu_GetSurveyReward>{};
  REQ_OutGame_MainMenu_GetSurveyReward request;
  request.type = type;
  request.surveyKey = std::move(key);
  auto pending = server->GetSurveyReward(std::move(request));
  co_return co_await std::move(pending);
}

// The review question was answered: the server records it, and once it has answered the tick
// is kept here too, whatever the answer.
engine::Task<void> MarkReviewAsked() {
  auto sent = SendSurvey(REQ_OutGame_MainMenu_GetSurveyReward::Type::GoToStore, std::string());
  (void)co_await std::move(sent);
  // Core is looked up only after the await, since it may have gone while the request was out.
  // ShowSurveyEndPopup takes a tick above 0 as asked, so the exact time does not matter there.
  Core* core = Core::Instance();
  if (core && core->userSecureDataManager)
    core->userSecureDataManager->SetData(UI_PopUp_Survey::ReviewTickKey, GameUtils::GetGameTime().Ticks());
}

}  // namespace

void UI_PopUp_Survey::Awake() {
  // Button n reports n, 0 to 4, and Answer compares that number with the row's PointType, so the
  // node names decide which answer scores.
  for (int32_t answer = 0; answer < AnswerButtons; ++answer)
    SurveyTap(gameObject(), "Panel/Answers/Btn_Answer_" + std::to_string(answer),
              [this, answer] { Click_Select(answer); });
}

// Starts a run at the first question with its points back at zero. Null records are dropped here
// because ShowSurvey and Answer dereference entries without a check; a list with nothing left
// closes the popup instead.
UI_PopUp_Survey* UI_PopUp_Survey::SetData(const std::vector<RecordPtr<MSP_Survey>>& questions) {
  SurveyList.clear();
  for (const auto& question : questions)
    if (question) SurveyList.push_back(question);
  if (SurveyList.empty()) {
    Hide();
    return this;
  }
  SurveyIndex = 0;
  SurveyPoint = 0;
  ShowSurvey(*SurveyList.front());
  return this;
}

void UI_PopUp_Survey::ShowSurvey(const MSP_Survey& question) {
  if (SurVey_Description) UiText::I2Format(SurVey_Description.Get(), question.Survey_DescriptionText.str());
  // SurveyIndex counts from 0 and the label from 1: index 0 of 4 questions reads ( 1 / 4 ).
  if (Step)
    UiText::SetLocalizeText(Step.Get(), "( " + std::to_string(SurveyIndex + 1) + " / " +
                                            std::to_string(SurveyList.size()) + " )");
  const GameUtils::ItemInfo info = GameUtils::GetItemInfoData("Item_ETC", question.ItemID.str());
  SetItem(info.Icon.empty() ? std::string() : "Icons/" + info.Icon, "UI_Popup_Survey_GetItems",
          question.ItemCount);
}

void UI_PopUp_Survey::SetItem(const std::string& sprite, std::string_view key, int32_t count) {
  if (engine::Image* image = Item_Image.Get()) {
    if (const GameUtils::SpritePtr icon = sprite.empty() ? nullptr : GameUtils::GetIcon(sprite))
      image->SetSprite(icon->path);
    // The object switched on is two levels above the image, so moving Item_Image in the hierarchy
    // changes what appears.
    engine::Transform* row = image->transform()->parent();
    if (row && row->parent()) row->parent()->gameObject()->SetActive(true);
  }
  if (Item_Description) UiText::I2Format(Item_Description.Get(), key, {TextValue(count)});
}

void UI_PopUp_Survey::Click_Select(int32_t PointType) {
  // While one answer is out further taps are dropped, so a question is not sent or scored twice.
  // The range check covers a tap before SetData and one after the last question, when SurveyIndex
  // equals the list size.
  if (answering_ || SurveyIndex < 0 || SurveyIndex >= static_cast<int32_t>(SurveyList.size())) return;
  Answer(SurveyList[static_cast<size_t>(SurveyIndex)], PointType).Forget();
}

// The record pointer is taken by value, so the coroutine keeps its question even if SetData
// refills SurveyList during the await.
engine::Task<void> UI_PopUp_Survey::Answer(RecordPtr<MSP_Survey> question, int32_t answer) {
  engine::Ref<UI_PopUp_Survey> self(this);
  answering_ = true;
  auto sent = SendSurvey(REQ_OutGame_MainMenu_GetSurveyReward::Type::GetReward, question->Key.str());
  const auto reply = co_await std::move(sent);
  // The popup can be destroyed while the server answers, so from here on its members are reached
  // through self.
  if (!self) co_return;
  self->answering_ = false;
  // Both the call and the server's own verdict must succeed before the item is shown. The dialog
  // only displays it; no item count is changed here.
  if (reply.IsSuccess() && reply.body.isSuccess) {
    MSP_ItemData item;
    item.Key = question->ItemID;
    item.Count = question->ItemCount;
    item.Schema = std::string("Item_ETC");
    UIPopUpManagerLink* popUps = SurveyPopUps();
    if (auto* list = popUps
                         ? popUps->ShowAndGet<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name, true)
                         : nullptr)
      list->SetData({item}, nullptr);
  }
  // A refused grant still moves on, and the answer still counts.
  LogSurvey(question->Key.str(), answer == 0);
  // PointType names the expected button: with PointType 0 a tap on button 0 scores and a tap on
  // button 3 does not. Two counts grow: the saved one carries over between runs for each Group,
  // while SurveyPoint covers this run alone.
  if (question->PointType == answer) {
    Core* core = Core::Instance();
    if (core && core->userSecureDataManager) {
      // Group 2 is saved under Suervey_Score2. The spelling is part of the stored key, so changing
      // it would start the counts from 0 again.
      const std::string key = "Suervey_Score" + std::to_string(question->Group);
      core->userSecureDataManager->SetData(key, core->userSecureDataManager->GetData_Int(key, 0) + 1);
    }
    ++self->SurveyPoint;
  }
  ++self->SurveyIndex;
  // With 3 questions, answering the last one moves the index from 2 to 3, which ends the run.
  if (self->SurveyIndex < static_cast<int32_t>(self->SurveyList.size())) {
    self->ShowSurvey(*self->SurveyList[static_cast<size_t>(self->SurveyIndex)]);
  } else {
    // The end dialog copies SurveyPoint ahead of its first await and uses no instance member
    // afterwards, so hiding the questionnaire right after does not disturb it.
    self->ShowSurveyEndPopup().Forget();
    self->Hide();
  }
}

engine::Task<void> UI_PopUp_Survey::ShowSurveyEndPopup() {
  const int32_t points = SurveyPoint;
  Core* core = Core::Instance();
  if (!core || !core->userSecureDataManager) co_return;
  auto refresh = core->userSecureDataManager->GetDataAsync(
      UserSecureDataManager::GetDataFirstType::ServerDataFirst, std::string(ReviewTickKey));
  (void)co_await std::move(refresh);
  core = Core::Instance();
  if (!core || !core->userSecureDataManager || !core->uiPopUpManager) co_return;
  // The refresh result above is ignored and the stored tick is read either way; 0 stands for a
  // question not asked yet.
  const int64_t asked = core->userSecureDataManager->GetData_Long(ReviewTickKey, 0);
  CommonYesNoDialogLink* dialog = core->uiPopUpManager->ShowAndGetCommonYesNo();
  if (!dialog) co_return;
  // ThankYouPoints is 3, so 3 points still get plain thanks and 4 get the review question,
  // provided no tick is saved.
  if (asked > 0 || points <= ThankYouPoints) {
    dialog->SetData("UI_Common_Notice", "UI_Popup_ThankyouFor_Survey", false)
        .SetButtonMode(UI_PopUp_Common_YesNo::Confirm_Close);
    co_return;
  }
  dialog->SetData("DescriptionText_Survey_Title", "UI_Popup_Survey_Go_Review", true)
      .SetButtonMode(UI_PopUp_Common_YesNo::Yes_No)
      .SetYesCallBack([] {
        // Yes and No both record the question as asked, so neither answer brings it up again. The
        // store opens without waiting for that record.
        MarkReviewAsked().Forget();
        Core* hub = Core::Instance();
        if (hub && hub->staticSet && !hub->staticSet->OpenURLStore.empty())
          platform::UrlOpener::Instance().Open(hub->staticSet->OpenURLStore);
        LogSurvey("Survey_01_06", true);
      })
      .SetNoCallBack([] {
        MarkReviewAsked().Forget();
        LogSurvey("Survey_01_06", false);
      });
}

void UI_PopUp_Survey::Hide() {
  if (UIPopUpManagerLink* popUps = SurveyPopUps()) popUps->Hide(Name);
}

// One call here also registers UI_PopUp_UpdateReward and the user comment popups, so neither needs
// a call of its own.
void RegisterSurveyComponentTypes() {
  using S = UI_PopUp_Survey;
  engine::ComponentTypes::Global()
      .Register<S>("UI_PopUp_Survey")
      .ComponentRef("Title", &S::Title)
      .ComponentRef("SurVey_Description", &S::SurVey_Description)
      .ComponentRef("Step", &S::Step)
      .ComponentRef("Item_Description", &S::Item_Description)
      .ComponentRef("Item_Image", &S::Item_Image);
  engine::ComponentTypes::Global()
      .Register<UI_PopUp_UpdateReward>("UI_PopUp_UpdateReward")
      .ComponentRef("countText", &UI_PopUp_UpdateReward::countText);
  RegisterUserCommentComponentTypes();
}

// The popup is shown before it gets its questions, since ShowAndGet supplies the instance to fill.
// An empty list therefore opens it and SetData closes it again.
void InstallSurveyScreens() {
  OutGameScreens::surveyScreen = [](const std::vector<RecordPtr<MSP_Survey>>& questions) {
    UIPopUpManagerLink* popUps = SurveyPopUps();
    if (auto* survey = popUps ? popUps->ShowAndGet<UI_PopUp_Survey>(UI_PopUp_Survey::Name, true) : nullptr)
      survey->SetData(questions);
  };
}

}  // namespace halvane
