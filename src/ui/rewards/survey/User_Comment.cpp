/*
 * Leads a player from a star rating to a diamond gift and, for a high rating, on to a store
 * invitation. A low score passes through a complaint form first, and both routes meet at the gift
 * popup, which claims the reward from the server. Each popup hides itself before it shows the
 * next, and the mark handed over through SetScore decides whether the invitation follows. Progress
 * is kept in the save data under UserComment::StateKey. In test mode the rating, gift and
 * invitation popups answer themselves after a delay.
 */
#include "ui/rewards/survey/User_Comment.h"

#include <functional>
#include <optional>
#include <string>

#include "core/StaticSet.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Subscription.h"
#include "engine/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "hub/OutGameProtocol.h"
#include "platform/UrlOpener.h"
#include "save/UserSecureDataManager.h"
#include "services/AppEventManager.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/rewards/survey/UI_PopUp_UpdateReward.h"

namespace halvane {

namespace {

constexpr int32_t StarMarks = 5;
constexpr int32_t ReportMarks = 6;  // 0 to 4 tapped, 5 follows the free text
// A score counts stars from 1 and a mark counts from 0, so score 4 and mark 3 both mean the fourth
// star, and the two limits must move together. A third star (score 3) leads to the complaint form;
// a fourth (score 4, mark 3) leads to the gift and then the invitation.
constexpr int32_t LowestHighScore = 4;
constexpr int32_t ShareFromMark = 3;

UserSecureDataManager* CommentStore() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

void SetState(int32_t state) {
  if (UserSecureDataManager* store = CommentStore()) store->SetData(UserComment::StateKey, state);
}

void HidePopUp(std::string_view name) {
  Core* core = Core::Instance();
  if (core && core->uiPopUpManager) core->uiPopUpManager->Hide(name);
}

// Returns the opened popup's object so that the caller can hand it data, or null without Core or
// its popup manager.
engine::GameObject* ShowPopUp(std::string_view name) {
  Core* core = Core::Instance();
  if (!core || !core->uiPopUpManager) return nullptr;
  core->uiPopUpManager->Show(name);
  return core->uiPopUpManager->GetOpen(name);
}

void CommentTap(engine::GameObject* root, const std::string& path, std::function<void()> action) {
  engine::Transform* node = root ? root->transform()->Find(path) : nullptr;
  if (auto* button = node ? node->gameObject()->GetComponent<engine::Button>() : nullptr)
    button->onClick.Subscribe(std::move(action));
}

// In test mode the prompt answers itself after the delay unless it was closed first: the prompt
// ends the timer when it is disabled.
void AnswerInTestMode(engine::Subscription& answerDue, std::function<void()> answer) {
  // The old timer goes first, even with test mode off, so a prompt enabled twice does not answer
  // twice. Unscaled time lets the delay run on while game time is stopped.
  answerDue.Dispose();
  const RatingTestModeLink* mode = RatingTestModeLink::Instance();
  if (!mode || !mode->TestModeOnOff()) return;
  answerDue = engine::Timer(RatingTestModeLink::AnswerSeconds, std::move(answer), engine::TimeKind::Unscaled);
}

// The marks under "Panel/<folder>/Mark_<n>/On", n from 0.
std::vector<engine::Ref<engine::GameObject>> Marks(engine::GameObject* root, const std::string& folder,
                                                   int32_t count) {
  std::vector<engine::Ref<engine::GameObject>> marks;
  for (int32_t n = 0; n < count; ++n) {
    engine::Transform* on = root->transform()->Find("Panel/" + folder + "/Mark_" + std::to_string(n) + "/On");
    // A missing node still takes a slot as a null reference, so position n in the list stays mark
    // n. Shown skips such a slot and IsOn reads it as off.
    marks.emplace_back(on ? on->gameObject() : nullptr);
  }
  return marks;
}

void Shown(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.Get()) o->SetActive(on);
}
bool IsOn(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }

}  // namespace

// Feeds the displayed amounts only, as ClaimGift sends no amount to the server. A missing manager,
// row or record gives 0.
int32_t UserComment::RewardDiamonds() {
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  if (!balance) return 0;
  const auto& rows = balance->Game_Base();
  const auto it = rows.find("Game_Base_CommentReward");
  return it != rows.end() && it->second ? it->second->Var_0 : 0;
}

// ---- the star rating ----

void User_Comment_Check::Awake() {
  checkBox_On = Marks(gameObject(), "Stars", StarMarks);
  for (int32_t n = 0; n < StarMarks; ++n)
    CommentTap(gameObject(), "Panel/Stars/Mark_" + std::to_string(n), [this, n] { Click_CheckBox(n); });
  CommentTap(gameObject(), "Panel/Btn_OK", [this] { Click_OK(); });
}

// Puts out what an earlier showing left lit, so OK needs a fresh choice each time the popup is
// enabled.
void User_Comment_Check::OnEnable() {
  Shown(toolTip, false);
  for (const auto& mark : checkBox_On) Shown(mark, false);
  AnswerInTestMode(testModeAnswer, [this] {
    Click_CheckBox(TestModeMark);
    Click_OK();
  });
}

// Works as a radio group: tapping mark 2 lights it and puts out the other four.
void User_Comment_Check::Click_CheckBox(int32_t num) {
  Shown(toolTip, false);
  for (size_t i = 0; i < checkBox_On.size(); ++i) Shown(checkBox_On[i], static_cast<int32_t>(i) == num);
}

void User_Comment_Check::Click_OK() {
  int32_t chosen = -1;
  for (size_t i = 0; i < checkBox_On.size(); ++i)
    if (IsOn(checkBox_On[i])) chosen = static_cast<int32_t>(i);
  // With nothing lit the tooltip appears and the popup stays open, with no score logged.
  if (chosen < 0) {
    Shown(toolTip, true);
    return;
  }
  // Mark 3 gives score 4. The event receives the score, while the gift popup is handed the mark
  // itself.
  const int32_t score = chosen + 1;
  if (AppEventManager* events = AppEventManager::Instance()) events->LogEvent_USER_REVIEW_SCORE(score);
  HidePopUp(Name);
  if (score < LowestHighScore) {
    ShowPopUp(User_Comment_Report::Name);
  } else if (engine::GameObject* gift = ShowPopUp(User_Comment_GiftDiamond::Name)) {
    if (auto* view = gift->GetComponent<User_Comment_GiftDiamond>()) view->SetScore(chosen);
  }
}

// ---- the complaint form ----

void User_Comment_Report::Awake() {
  checks = Marks(gameObject(), "Checks", ReportMarks);
  // Only the first five marks take taps; the sixth is lit or put out when text editing ends.
  for (int32_t n = 0; n < ReportMarks - 1; ++n)
    CommentTap(gameObject(), "Panel/Checks/Mark_" + std::to_string(n), [this, n] { Click_CheckBox(n); });
  CommentTap(gameObject(), "Panel/Btn_OK", [this] { Click_OK(); });
  if (engine::InputField* input = inputText.Get())
    input->onEndEdit.Subscribe([this](const std::string& text) {
      if (checks.size() == ReportMarks) Shown(checks[ReportMarks - 1], !text.empty());
    });
}

void User_Comment_Report::OnEnable() {
  Shown(toolTip, false);
  for (const auto& mark : checks) Shown(mark, false);
  if (diamondText)
    UiText::I2Format(diamondText.Get(), "UI_User_Comment_Diamond",
                     {TextValue(UserComment::RewardDiamonds())});
}

// Unlike the stars, these marks switch independently, so several can be lit, and a second tap puts
// one out.
void User_Comment_Report::Click_CheckBox(int32_t num) {
  Shown(toolTip, false);
  if (num >= 0 && num < static_cast<int32_t>(checks.size())) Shown(checks[num], !IsOn(checks[num]));
}

void User_Comment_Report::Click_OK() {
  bool any = false;
  // The sixth mark counts too, so a written text alone is enough to send the form.
  for (const auto& mark : checks) any = any || IsOn(mark);
  if (!any) {
    Shown(toolTip, true);
    return;
  }
  const auto mark = [this](size_t i) { return i < checks.size() && IsOn(checks[i]); };
  // Without an input field the event gets an optional holding an empty string, not an empty
  // optional.
  const std::optional<std::string> text =
      inputText ? std::optional<std::string>(inputText->text()) : std::string();
  if (AppEventManager* events = AppEventManager::Instance())
    events->LogEvent_USER_REVIEW(mark(0), mark(1), mark(2), mark(3), mark(4), text);
  HidePopUp(Name);
  // Mark 0 is below ShareFromMark, so the complaint route ends at the gift and does not reach the
  // store invitation.
  if (engine::GameObject* gift = ShowPopUp(User_Comment_GiftDiamond::Name))
    if (auto* view = gift->GetComponent<User_Comment_GiftDiamond>()) view->SetScore(0);
}

// ---- the gift ----

void User_Comment_GiftDiamond::Awake() {
  CommentTap(gameObject(), "Panel/Btn_OK", [this] { Click_OK(); });
}

void User_Comment_GiftDiamond::OnEnable() {
  // The table's amount goes up before the claim starts, because a refusal replaces it with 0; in
  // the reverse order a quick refusal could be overwritten.
  ShowDiamonds(UserComment::RewardDiamonds());
  claim_ = ClaimGift();
  // Done is stored as soon as the gift opens, without waiting for the server or the OK button.
  SetState(UserComment::Done);
  AnswerInTestMode(testModeAnswer, [this] { Click_OK(); });
}

void User_Comment_GiftDiamond::ShowDiamonds(int32_t diamonds) {
  if (diamondText) UiText::I2Format(diamondText.Get(), "UI_User_Comment_Diamond", {TextValue(diamonds)});
  if (diamondText2) UiText::SetLocalizeText(diamondText2.Get(), "x " + std::to_string(diamonds));
}

// The answer may arrive after the popup is gone, so self is checked before a refusal changes the
// text. A grant refreshes the diamonds either way, through a static function.
engine::Task<void> User_Comment_GiftDiamond::ClaimGift() {
  engine::Ref<User_Comment_GiftDiamond> self(this);
  Core* core = Core::Instance();
  OutGameServerLink* server = core ? core->outGameServer.Get() : nullptr;
  if (!server) co_return;
  REQ_OutGame_MainMenu_GetSurveyReward request;
  request.type = REQ_OutGame_MainMenu_GetSurveyReward::Type::CommentReward;
  auto sending = server->GetSurveyReward(std::move(request));
  const ProtocolAnswer<RES_OutGame_MainMenu_GetSurveyReward> answer = co_await std::move(sending);
  const bool granted = answer.IsSuccess() && answer.body.isSuccess;
  // An account that had its gift already (another device, a reset save file) is told it got none.
  if (!granted && self) self->ShowDiamonds(0);
  if (!granted) co_return;
  co_await UI_PopUp_UpdateReward::RefreshDiamonds();
}

void User_Comment_GiftDiamond::Click_OK() {
  HidePopUp(Name);
  // A userScore of 2 ends the flow here, and 3 opens the invitation.
  if (userScore < ShareFromMark)
    SetState(UserComment::Done);
  else
    ShowPopUp(User_Comment_Share::Name);
  // Cleared after use, so the mark of one rating cannot choose the route of a later one.
  userScore = 0;
}

// ---- the store invitation ----

void User_Comment_Share::Awake() {
  CommentTap(gameObject(), "Panel/Btn_Yes", [this] { Click_Yes(); });
  CommentTap(gameObject(), "Panel/Btn_No", [this] { Click_No(); });
  CommentTap(gameObject(), "Panel/Btn_Next", [this] { Click_Next(); });
}

void User_Comment_Share::OnEnable() {
  // Test mode takes the No route, so it does not open the store page.
  AnswerInTestMode(testModeAnswer, [this] { Click_No(); });
}

// Done is stored even when no store address is configured and nothing opens.
void User_Comment_Share::Click_Yes() {
  HidePopUp(Name);
  Core* core = Core::Instance();
  if (core && core->staticSet && !core->staticSet->OpenURLStore.empty())
    platform::UrlOpener::Instance().Open(core->staticSet->OpenURLStore);
  SetState(UserComment::Done);
}

void User_Comment_Share::Click_No() {
  HidePopUp(Name);
  SetState(UserComment::Done);
}

void User_Comment_Share::Click_Next() {
  HidePopUp(Name);
  if (UserSecureDataManager* store = CommentStore())
    store->SetData(UserComment::StateKey, store->GetData_Int(UserComment::StateKey, 0) + 1);
}

// User_Comment_Share registers no references because it finds its buttons by path in Awake. The
// star and complaint marks are likewise looked up by path, through Marks.
void RegisterUserCommentComponentTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  types.Register<User_Comment_Check>("User_Comment_Check").Reference("toolTip", &User_Comment_Check::toolTip);
  types.Register<User_Comment_Report>("User_Comment_Report")
      .Reference("toolTip", &User_Comment_Report::toolTip)
      .ComponentRef("inputText", &User_Comment_Report::inputText)
      .ComponentRef("diamondText", &User_Comment_Report::diamondText);
  types.Register<User_Comment_GiftDiamond>("User_Comment_GiftDiamond")
      .ComponentRef("diamondText", &User_Comment_GiftDiamond::diamondText)
      .ComponentRef("diamondText2", &User_Comment_GiftDiamond::diamondText2);
  types.Register<User_Comment_Share>("User_Comment_Share");
}

}  // namespace halvane
