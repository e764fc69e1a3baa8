// The questionnaire on the content's template over the real popup manager: every answer asks the
// server for its item, expected answers count per group, and the end asks for the store review
// once, only after enough expected answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "hub/RecordingOutGameServer.h"
#include "save/UserSecureDataManager.h"
#include "services/AppEventManager.h"
#include "services/AppEventManager_Korva.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/OutGameScreens.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/rewards/survey/UI_PopUp_Survey.h"
#include "ui/rewards/survey/UI_PopUp_UpdateReward.h"
#include "ui/rewards/survey/User_Comment.h"

namespace halvane {
namespace {

// Plays the questionnaire, the update reward popup and the rating prompts by pressing their
// buttons, and checks what was sent, what was saved and which popup is open afterwards. Run opens
// five questions and has Answer reply to them one by one; Answer queues the server's reply before
// the press, then steps the host so that the reply can be handled. The tests read the sent
// requests from the recording server and the saved values from userSecureDataManager. Both last
// for a whole test, so tests that loop over cases reset the values they compare before each round.
std::string TermOf(engine::TextMeshText* text) {
  platform::Localize* bound = text ? UITextLocalize::Of(text)->textObject.GetLocalize() : nullptr;
  return bound ? bound->Term() : std::string();
}

// The key carries n, so Run's questions are Survey_01_00 to Survey_01_04 and the tests can check
// the order of the requests by key. PointType holds the number of the answer that counts as
// expected: with 1, pressing answer 1 adds to the score and pressing answer 2 does not.
RecordPtr<MSP_Survey> Question(int32_t n, int32_t expected) {
  auto row = std::make_shared<MSP_Survey>();
  row->Key = base::Text("Survey_01_0" + std::to_string(n));
  row->Group = 1;
  row->Survey_DescriptionText = base::Text("Description_Survey_01_00");
  row->PointType = expected;
  row->ItemID = base::Text("Item_ETC_Diamond");
  row->ItemCount = 10;
  return row;
}

// Popups are looked up by name at each use and no pointer to them is kept, because answering
// closes or replaces them.
class SurveyPopupTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    InstallSurveyScreens();
    // The cast gives null if the hub was built with another kind of server. The assertion then
    // ends SetUp, and gtest does not run the test body, which uses server unchecked.
    server = dynamic_cast<RecordingOutGameServer*>(core->outGameServer.Get());
    ASSERT_NE(nullptr, server);
  }
  void TearDown() override {
    // This is a static member, so it outlives the fixture and would carry over into the next test
    // of the process if it were not cleared.
    OutGameScreens::surveyScreen = nullptr;
    PopUpHubTest::TearDown();
  }
  // Null means that the questionnaire is not open. Run relies on this before each question, and
  // the tests use it to see that the survey has ended.
  UI_PopUp_Survey* Survey() {
    engine::GameObject* open = popUps->GetOpen(UI_PopUp_Survey::Name);
    return open ? open->GetComponent<UI_PopUp_Survey>() : nullptr;
  }
  UI_PopUp_Common_YesNo* Dialog() {
    engine::GameObject* open = popUps->GetOpen(UI_PopUp_Common_YesNo::Name);
    return open ? open->GetComponent<UI_PopUp_Common_YesNo>() : nullptr;
  }
  // Presses one answer button of the open question; Survey() is used unchecked here, so the caller
  // must know that it is open. The reply is queued first because the press sends the request. With
  // granted false the server still answers, but with isSuccess false. The steps afterwards give
  // the reply time to arrive and the next question time to appear.
  void Answer(int32_t answer, bool granted = true) {
    RES_OutGame_MainMenu_GetSurveyReward reply;
    reply.isSuccess = granted;
    RecordingOutGameServer::Succeed(server->surveyAnswers, reply);
    engine::Transform* button =
        Survey()->transform()->Find("Panel/Answers/Btn_Answer_" + std::to_string(answer));
    ASSERT_NE(nullptr, button);
    button->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    for (int i = 0; i < 3; ++i) host.Step();
  }
  // Five questions whose expected answer is 1; `expected` of them answered with it.
  void Run(int32_t expected) {
    std::vector<RecordPtr<MSP_Survey>> questions;
    for (int32_t i = 0; i < 5; ++i) questions.push_back(Question(i, 1));
    core->outGameScreens->ShowSurvey(questions);
    ASSERT_NE(nullptr, Survey());
    for (int32_t i = 0; i < 5; ++i) {
      ASSERT_NE(nullptr, Survey()) << "question " << i;
      // The counter shown to the player starts at one: i = 0 must read "( 1 / 5 )".
      EXPECT_EQ("( " + std::to_string(i + 1) + " / 5 )", Survey()->Step->text());
      // The third question is refused its item in every run, yet the score must still match. With
      // expected = 3 the answers are 1, 1, 1, 2, 2; the third is both expected and refused, and
      // the test below still wants a score of 3.
      Answer(i < expected ? 1 : 2, i != 2);
    }
    // Further steps after the last answer let the survey close and the closing dialog open before
    // the caller looks for either.
    for (int i = 0; i < 5; ++i) host.Step();
  }

  RecordingOutGameServer* server = nullptr;
};

// The cases sit on both sides of the limit: four expected answers bring the review question, three
// bring only the notice. The last case shows that a full score is not enough once the question has
// been asked.
TEST_F(SurveyPopupTest, FourExpectedAnswersAskForTheReviewThreeThank) {
  struct Case {
    const char* name;
    int32_t expected;
    // The tick saved when the review question was answered. 0 means it never was; 42 is just a
    // value other than 0.
    int64_t askedBefore;
    const char* title;
  } cases[] = {
      {"four of five, never asked", 4, 0, "DescriptionText_Survey_Title"},
      {"three of five", 3, 0, "UI_Common_Notice"},
      {"five of five, asked before", 5, 42, "UI_Common_Notice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The score is saved data and would otherwise carry over from the case before. The key has to
    // keep this spelling, as the popup's count is read back under the same one.
    core->userSecureDataManager->SetData("Suervey_Score1", int32_t{0});
    core->userSecureDataManager->SetData(UI_PopUp_Survey::ReviewTickKey, c.askedBefore);
    server->surveyRequests.clear();
    Run(c.expected);
    EXPECT_EQ(nullptr, Survey());
    // Every question was sent once, in order, as a GetReward of its key.
    ASSERT_EQ(5u, server->surveyRequests.size());
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(REQ_OutGame_MainMenu_GetSurveyReward::Type::GetReward, server->surveyRequests[i].type);
      EXPECT_EQ("Survey_01_0" + std::to_string(i), server->surveyRequests[i].surveyKey);
    }
    EXPECT_EQ(c.expected, core->userSecureDataManager->GetData_Int("Suervey_Score1", 0));
    // The same yes/no popup serves both endings, so only the term of its title tells the review
    // question from the plain notice.
    ASSERT_NE(nullptr, Dialog());
    EXPECT_EQ(c.title, TermOf(Dialog()->Title.Get()));
    // Closed by hand, so that the next case cannot mistake this dialog for its own.
    popUps->Hide(UI_PopUp_Common_YesNo::Name);
  }
}

// Declining counts as an answer too: "No" sends GoToStore and saves a tick, which is what keeps
// the question from coming back.
TEST_F(SurveyPopupTest, AnsweringTheReviewQuestionRecordsItOnTheServerAndHere) {
  core->userSecureDataManager->SetData(UI_PopUp_Survey::ReviewTickKey, int64_t{0});
  Run(5);
  ASSERT_NE(nullptr, Dialog());
  // Drops the five requests of the questions, so that the single one counted below can only come
  // from the dialog.
  server->surveyRequests.clear();
  RecordingOutGameServer::Succeed(server->surveyAnswers, RES_OutGame_MainMenu_GetSurveyReward{});
  Dialog()->Click_No();
  for (int i = 0; i < 3; ++i) host.Step();
  ASSERT_EQ(1u, server->surveyRequests.size());
  EXPECT_EQ(REQ_OutGame_MainMenu_GetSurveyReward::Type::GoToStore, server->surveyRequests[0].type);
  EXPECT_EQ("", server->surveyRequests[0].surveyKey);
  // Only the sign is checked, since the tick depends on when the test runs.
  EXPECT_GT(core->userSecureDataManager->GetData_Long(UI_PopUp_Survey::ReviewTickKey, 0), 0);
}

// Each answer is a "survey_result" of our log server, sent through the analytics front.
TEST_F(SurveyPopupTest, EveryAnswerIsSentToTheLogServer) {
  ASSERT_NE(nullptr, dynamic_cast<OutGameScreens*>(core->outGameScreens.Get()));
  engine::GameObject* front = engine::GameObject::Create("AppEventManager");
  auto* korva = front->AddComponent<RecordingKorvaClient>();
  front->AddComponent<AppEventManager>();
  // If another front were the instance, the events would go past this recording client and its
  // list would stay empty.
  ASSERT_EQ(front->GetComponent<AppEventManager>(), AppEventManager::Instance());
  // A tick other than 0 keeps the review question away, so the run ends with the plain notice.
  core->userSecureDataManager->SetData(UI_PopUp_Survey::ReviewTickKey, int64_t{42});
  Run(5);
  // Other events may follow the answers, so there may be more than five calls. Only the first five
  // are compared, and each only by its beginning: find must return 0 for the name and key up to
  // the slash.
  ASSERT_LE(5u, korva->calls.size());
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(0u, korva->calls[i].find("Survey_Result(Survey_01_0" + std::to_string(i) + "/"))
        << korva->calls[i];
  engine::Destroy(front);
  host.Step();
}

// An empty list has no first question to draw, so the popup must already be closed when ShowSurvey
// returns; the host is not stepped in between.
TEST_F(SurveyPopupTest, NoQuestionsHideThePopup) {
  core->outGameScreens->ShowSurvey({});
  EXPECT_EQ(nullptr, Survey());
}

// The row sets the amount to show, 100, while the player holds 30. If the popup added the reward
// itself, the saved amount would be 130 instead of 30.
TEST_F(SurveyPopupTest, TheUpdateRewardShowsTheServersGrantWithoutAddingItHere) {
  auto row = std::make_shared<MSP_Game_Base>();
  row->Key = base::Text("Game_Base_UpdateReward");
  row->Var_0 = 100;
  core->mspManager->SetRow(row->Key.str(), row);
  core->userSecureDataManager->SetData("Item_ETC_Diamond", int32_t{30});
  core->uiPopUpManager->Show(UI_PopUp_UpdateReward::Name);
  engine::GameObject* open = popUps->GetOpen(UI_PopUp_UpdateReward::Name);
  ASSERT_NE(nullptr, open);
  auto* popup = open->GetComponent<UI_PopUp_UpdateReward>();
  ASSERT_NE(nullptr, popup);
  host.Step();
  EXPECT_EQ(UI_PopUp_UpdateReward::CountKey, TermOf(popup->countText.Get()));
  EXPECT_NE(std::string::npos, popup->countText->text().find("100"));
  // The grant is the server's: the local amount is only what the server answers.
  EXPECT_EQ(30, core->userSecureDataManager->GetData_Int("Item_ETC_Diamond", 0));
  popup->Click_OK();
  EXPECT_FALSE(Open(UI_PopUp_UpdateReward::Name));
}

TEST_F(SurveyPopupTest, TheRatingChainRunsOnceAlongItsStars) {
  auto row = std::make_shared<MSP_Game_Base>();
  row->Key = base::Text("Game_Base_CommentReward");
  row->Var_0 = 50;
  core->mspManager->SetRow(row->Key.str(), row);
  // Finds the popup and the node anew for each press, because the chain swaps popups between
  // presses. A failed assertion leaves only this lambda, not the test.
  const auto tap = [this](std::string_view popup, const std::string& path) {
    engine::GameObject* open = popUps->GetOpen(popup);
    ASSERT_NE(nullptr, open) << popup;
    engine::Transform* node = open->transform()->Find(path);
    ASSERT_NE(nullptr, node) << path;
    node->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
  };
  struct Case {
    const char* name;
    // Counted from zero, so 2 is the third star, which leads to the complaint form, while 3 and 4
    // skip it.
    int32_t star;  // the mark tapped, 0 to 4
    bool report, share;
    const char* shareButton;
    // The value saved when the chain has ended: 5 after the complaint path or "No", 6 after
    // "later". Either one stops the chain from being offered again.
    int32_t state;
  } cases[] = {
      {"three stars: complaint, gift, done", 2, true, false, "", 5},
      {"five stars: gift, store invitation, no", 4, false, true, "Panel/Btn_No", 5},
      {"four stars: later ends it too", 3, false, true, "Panel/Btn_Next", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before has left an end state here, and with it ShowRatePopUp would open nothing.
    core->userSecureDataManager->SetData(UserComment::StateKey, int32_t{0});
    core->userSecureDataManager->SetData("Item_ETC_Diamond", int32_t{10});
    core->ShowRatePopUp();
    ASSERT_TRUE(Open(User_Comment_Check::Name));
    // OK without a star shows the hint and keeps the popup.
    tap(User_Comment_Check::Name, "Panel/Btn_OK");
    EXPECT_TRUE(Open(User_Comment_Check::Name));
    tap(User_Comment_Check::Name, "Panel/Stars/Mark_" + std::to_string(c.star));
    tap(User_Comment_Check::Name, "Panel/Btn_OK");
    EXPECT_FALSE(Open(User_Comment_Check::Name));
    EXPECT_EQ(c.report, Open(User_Comment_Report::Name));
    if (c.report) {
      // OK with no reason ticked must leave the form open; it closes only after a mark is set.
      tap(User_Comment_Report::Name, "Panel/Btn_OK");
      EXPECT_TRUE(Open(User_Comment_Report::Name));
      tap(User_Comment_Report::Name, "Panel/Checks/Mark_1");
      tap(User_Comment_Report::Name, "Panel/Btn_OK");
      EXPECT_FALSE(Open(User_Comment_Report::Name));
    }
    // Both paths meet here: the gift follows the complaint form as well as a high rating.
    ASSERT_TRUE(Open(User_Comment_GiftDiamond::Name));
    // The gift is asked of the server, which grants it once per account; nothing is added here.
    ASSERT_FALSE(server->surveyRequests.empty());
    // The list is not cleared between the cases, so the newest entry is the one this case has
    // sent.
    EXPECT_EQ(REQ_OutGame_MainMenu_GetSurveyReward::Type::CommentReward, server->surveyRequests.back().type);
    // Adding the gift on this side would make it 60.
    EXPECT_EQ(10, core->userSecureDataManager->GetData_Int("Item_ETC_Diamond", 0));
    tap(User_Comment_GiftDiamond::Name, "Panel/Btn_OK");
    EXPECT_EQ(c.share, Open(User_Comment_Share::Name));
    if (c.share) tap(User_Comment_Share::Name, c.shareButton);
    EXPECT_FALSE(Open(User_Comment_Share::Name));
    EXPECT_EQ(c.state, core->userSecureDataManager->GetData_Int(UserComment::StateKey, 0));
    // Once done, the chain is never offered again.
    core->ShowRatePopUp();
    EXPECT_FALSE(Open(User_Comment_Check::Name));
  }
}

TEST_F(SurveyPopupTest, TheRatingGiftShowsWhatTheServerGranted) {
  auto row = std::make_shared<MSP_Game_Base>();
  row->Key = base::Text("Game_Base_CommentReward");
  row->Var_0 = 50;
  core->mspManager->SetRow(row->Key.str(), row);
  for (const bool granted : {true, false}) {
    SCOPED_TRACE(granted ? "granted" : "had it already");
    RES_OutGame_MainMenu_GetSurveyReward reply;
    reply.isSuccess = granted;
    // Queued before Show, because the popup asks for the gift by itself, without any press.
    RecordingOutGameServer::Succeed(server->surveyAnswers, reply);
    server->surveyRequests.clear();
    popUps->Show(User_Comment_GiftDiamond::Name);
    engine::GameObject* open = popUps->GetOpen(User_Comment_GiftDiamond::Name);
    ASSERT_NE(nullptr, open);
    for (int i = 0; i < 3; ++i) host.Step();
    ASSERT_EQ(1u, server->surveyRequests.size());
    EXPECT_EQ(REQ_OutGame_MainMenu_GetSurveyReward::Type::CommentReward, server->surveyRequests[0].type);
    auto* gift = open->GetComponent<User_Comment_GiftDiamond>();
    ASSERT_NE(nullptr, gift->diamondText2.Get());
    // The amount follows the reply and not the row alone: the row says 50 in both rounds, but a
    // refused gift must show 0.
    EXPECT_EQ(granted ? "x 50" : "x 0", gift->diamondText2->text());
    popUps->Hide(User_Comment_GiftDiamond::Name);
  }
}

// The QA test mode's switch, as the prompts read it.
struct TestModeSwitch final : RatingTestModeLink {
  bool on = true;
  bool TestModeOnOff() const override { return on; }
};

TEST_F(SurveyPopupTest, InTestModeThePromptsAnswerThemselvesAfterTwoSeconds) {
  auto row = std::make_shared<MSP_Game_Base>();
  row->Key = base::Text("Game_Base_CommentReward");
  row->Var_0 = 50;
  core->mspManager->SetRow(row->Key.str(), row);
  TestModeSwitch testMode;
  // Real time, as the prompts count it (the fixture's Run answers the survey).
  const auto wait = [this](double seconds) { popuptest::PopUpHubTest::Run(seconds); };
  // The link keeps a pointer to a local object, so it has to be set back to null before this test
  // returns.
  RatingTestModeLink::SetInstance(&testMode);
  core->userSecureDataManager->SetData(UserComment::StateKey, int32_t{0});
  core->ShowRatePopUp();
  ASSERT_TRUE(Open(User_Comment_Check::Name));
  // 1.9 seconds and then 0.2 more put the checks on both sides of the two second mark.
  wait(1.9);
  EXPECT_TRUE(Open(User_Comment_Check::Name));
  // The third star is ticked and confirmed: a rating below four asks for the complaint form,
  // which waits for the tester.
  wait(0.2);
  EXPECT_FALSE(Open(User_Comment_Check::Name));
  EXPECT_TRUE(Open(User_Comment_Report::Name));
  wait(3);
  EXPECT_TRUE(Open(User_Comment_Report::Name));
  popUps->Hide(User_Comment_Report::Name);

  // The gift confirms; after a high score the store invitation declines, which ends the chain.
  popUps->Show(User_Comment_GiftDiamond::Name);
  engine::GameObject* gift = popUps->GetOpen(User_Comment_GiftDiamond::Name);
  ASSERT_NE(nullptr, gift);
  // The gift is opened directly here, without a rating before it, so the score has to be set by
  // hand. It decides whether the store invitation follows.
  gift->GetComponent<User_Comment_GiftDiamond>()->SetScore(4);
  wait(2.1);
  EXPECT_FALSE(Open(User_Comment_GiftDiamond::Name));
  EXPECT_TRUE(Open(User_Comment_Share::Name));
  wait(2.1);
  EXPECT_FALSE(Open(User_Comment_Share::Name));
  EXPECT_EQ(UserComment::Done, core->userSecureDataManager->GetData_Int(UserComment::StateKey, 0));

  // A prompt closed before its time is not answered; with the mode off nothing answers.
  testMode.on = false;
  // The chain has just been completed, and without this reset the prompt would not open at all.
  core->userSecureDataManager->SetData(UserComment::StateKey, int32_t{0});
  core->ShowRatePopUp();
  wait(3);
  EXPECT_TRUE(Open(User_Comment_Check::Name));
  popUps->Hide(User_Comment_Check::Name);
  testMode.on = true;
  popUps->Show(User_Comment_Check::Name);
  // Closed after one second, then watched for two more. That passes the moment at which the prompt
  // would have answered, so a countdown still running would open one of the two popups checked
  // below.
  wait(1);
  popUps->Hide(User_Comment_Check::Name);
  wait(2);
  EXPECT_FALSE(Open(User_Comment_Report::Name));
  EXPECT_FALSE(Open(User_Comment_GiftDiamond::Name));
  RatingTestModeLink::SetInstance(nullptr);
}

}  // namespace
}  // namespace halvane
