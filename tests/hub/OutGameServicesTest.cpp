/*
 * Checks the hub's main menu services by scripting server answers and reading back what the fake
 * screens, popups and server recorded. The cases cover notices and their links, survey offers,
 * feature unlock rules, and the rating and account link prompts. Most tests run a table of cases
 * against one hub, so state carries over from case to case unless the loop clears it. Answers and
 * stored values have to be in place before the hub is called, because its tasks finish within the
 * call.
 */
#include "hub/OutGameFixture.h"
#include "platform/LogSink.h"

namespace outgametest {
namespace {

using base::TimeSpan;

// Without data the Data field stays unset, which is not the same as an empty text. The link test
// uses this for a notice that has no link.
Admin_Notice Notice(int32_t id, int32_t type = 1, std::optional<std::string> data = std::nullopt) {
  Admin_Notice notice;
  notice.ID = id;
  notice.NoticeType = type;
  if (data) notice.Data = base::Text(*data);
  return notice;
}

using Notices = OutGameTest;

TEST_F(Notices, OnlyANonEmptyListIsHeldAndShown) {
  const struct {
    const char* name;
    bool success;
    std::optional<std::vector<Admin_Notice>> list;
    int failures;
    bool held;
  } cases[] = {
      {"no Success answer", false, std::vector<Admin_Notice>{Notice(1)}, 1, false},
      {"an answer without a list", true, std::nullopt, 1, false},
      {"an empty list: the no-notice toast", true, std::vector<Admin_Notice>{}, 1, false},
      {"two notices", true, std::vector<Admin_Notice>{Notice(1), Notice(2)}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the list held from the previous case; together with the cleared views this makes the
    // checks below speak of the current case alone.
    core->ClearGMMessage();
    screens->noticeViews.clear();
    RES_OutGame_MainMenu_Notice answer;
    answer.noticeList = c.list;
    if (c.success) {
      // The answer is queued before the call, since the task takes it at once and Finish insists
      // that it has completed.
      RecordingOutGameServer::Succeed(server->noticeAnswers, answer);
    } else {
      RecordingOutGameServer::Fail(server->noticeAnswers);
    }
    int failures = 0;
    Finish(core->CheckGMMessage([&failures] { ++failures; }));
    EXPECT_EQ(c.failures, failures);
    // The update flag is the reverse of holding a list: it stays true after a failed or empty
    // answer, so a later check would ask the server again.
    EXPECT_EQ(!c.held, core->IsGMMessageListUpdate());
    EXPECT_EQ(c.held ? 1u : 0u, screens->noticeViews.size());
  }
  EXPECT_EQ(REQ_OutGame_MainMenu_Notice::ReqType::GetList, server->noticeRequests.back().reqType);
  EXPECT_EQ(0, server->noticeRequests.back().getRewardNoticeID);

  // Later taps show the held list; a claim marks its notice as taken there.
  core->Set_RecieveRewardData(OrderedSet<int32_t>{2});
  // The last case left notices 1 and 2 held. This call adds a second view from that list, and the
  // request count stays at 4, one for each case of the table.
  core->ShowGMMessage();
  ASSERT_EQ(2u, screens->noticeViews.size());
  EXPECT_TRUE(screens->noticeViews[1].noticeRewardAcquiredIDSet.contains(2));
  EXPECT_EQ(4u, server->noticeRequests.size());
}

TEST_F(Notices, OnlyHttpAndHttpsLinksOfLinkNoticesAreOpened) {
  platform::LogCapture capture;
  const struct {
    int32_t type;
    const char* data;
    bool opens;
  } cases[] = {
      {4, "https://example.com/event?id=3", true},
      {5, "http://example.com", true},
      {4, "HTTPS://Example.com/Path", true},
      {4, "javascript:alert(1)", false},
      {4, "file:///data/data/save.es", false},
      {4, "intent://scan#Intent;scheme=zxing;end", false},
      {4, "https://", false},
      {4, "https:///path", false},
      {4, "https://example.com/a b", false},
      {4, "https://example.com\nhttps://other.example", false},
      {4, "https:\\\\example.com", false},
      {4, " https://example.com", false},
      {3, "https://example.com", false},  // a shop notice's Data is a shop key
      {1, "https://example.com", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    screens->openedLinks.clear();
    EXPECT_EQ(c.opens, core->OpenNoticeLink(Notice(7, c.type, c.data)));
    // The return value and the opened links are checked separately, so a call that reports false
    // but opens the link anyway would fail.
    EXPECT_EQ(c.opens ? 1u : 0u, screens->openedLinks.size());
  }
  EXPECT_FALSE(core->OpenNoticeLink(Notice(8, 4)));  // no link at all
}

// Two surveys: group 1 after chapter 1 stage 5, group 2 after chapter 2 stage 3.
class Survey : public OutGameTest {
 protected:
  void SetUp() override {
    // Has to run first: the rows and the server hook below need the balance data and server it
    // creates.
    OutGameTest::SetUp();
    // The three numbers are chapter, stage and survey group, so {1, 5, 1} offers group 1 from
    // chapter 1 stage 5 on.
    GameBase("Game_Base_Survey_01", {1, 5, 1});
    GameBase("Game_Base_Other", {9, 9, 9});
    GameBase("Game_Base_Survey_02", {2, 3, 2});
    // The questions enter the balance data only when the hub asks for them. This lets a test count
    // the downloads, and a hub that never asked would find no questions to offer.
    server->onBalanceRequest = [this](const std::vector<std::string>&) {
      Question("Survey_01_00", 1);
      Question("Survey_01_01", 1);
      Question("Survey_02_00", 2);
      return true;
    };
  }
  void GameBase(const std::string& key, std::vector<int32_t> values) {
    auto row = std::make_shared<MSP_Game_Base>();
    row->Key = key;
    row->Var_2 = std::move(values);
    balance->SetRow<MSP_Game_Base>(key, row);
  }
  void Question(const std::string& key, int32_t group) {
    auto row = std::make_shared<MSP_Survey>();
    row->Key = key;
    row->Group = group;
    balance->SetRow<MSP_Survey>(key, row);
  }
  std::vector<std::string> Keys(const std::vector<RecordPtr<MSP_Survey>>& rows) {
    std::vector<std::string> keys;
    for (const auto& row : rows) keys.push_back(row->Key.str());
    return keys;
  }
};

// The chapter is compared before the stage: at 2-1 the threshold 1-5 counts as passed although
// stage 1 is below 5. Reaching a threshold exactly is enough, as 1-5 and 2-3 show. At 1-4 no group
// is due, so the server isn't asked at all.
TEST_F(Survey, TheFurthestReachedThresholdPicksTheGroup) {
  const struct {
    int32_t chapter, stage;
    std::vector<std::string> asked;
  } cases[] = {
      {1, 4, {}},
      {1, 5, {"IsSurveyRewardAcquired_Survey_01_00", "IsSurveyRewardAcquired_Survey_01_01"}},
      {2, 1, {"IsSurveyRewardAcquired_Survey_01_00", "IsSurveyRewardAcquired_Survey_01_01"}},
      {2, 3, {"IsSurveyRewardAcquired_Survey_02_00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.chapter) + "-" + std::to_string(c.stage));
    userDataServer.requests.clear();
    Finish(core->ShowSurveyPopup(c.chapter, c.stage));
    if (c.asked.empty()) {
      EXPECT_TRUE(userDataServer.requests.empty());
    } else {
      ASSERT_EQ(1u, userDataServer.requests.size());
      // Compares the whole request: the questions of the chosen group alone, in order, each under
      // its user data key, which is the question key behind a fixed prefix.
      EXPECT_EQ(c.asked, userDataServer.requests[0]);
    }
  }
  // The questions were downloaded once, before the first pick needed them.
  EXPECT_EQ(1u, server->balanceRequests.size());
  EXPECT_EQ(std::vector<std::string>{"Survey"}, server->balanceRequests[0]);
}

TEST_F(Survey, OnlyUnansweredQuestionsAreOfferedAndYesShowsThem) {
  // The flags are read without regard to letter case: "True" marks question 00 as answered and
  // "false" leaves 01 open. At 2-1 the group is 1, so 01 is the one question left to offer.
  userDataServer.values = {{"IsSurveyRewardAcquired_Survey_01_00", "True"},
                           {"IsSurveyRewardAcquired_Survey_01_01", "false"}};
  screens->open.insert("UI_PopUp_Levelup_Reward");
  Finish(core->ShowSurveyPopup(2, 1));
  ASSERT_EQ(std::vector<std::string>{"UI_PopUp_Common_YesNo"}, popups->shown);
  EXPECT_EQ("UI_PopUp_Survey_Title", popups->title);
  EXPECT_EQ("UI_Popup_Survey_Description", popups->description);
  EXPECT_EQ(std::vector<std::string>{"UI_PopUp_Levelup_Reward"}, screens->broughtToFront);
  // Presses the button through the stored callback. The questions appear only after this, not when
  // the dialog opens.
  popups->yes();
  ASSERT_EQ(1u, screens->surveys.size());
  EXPECT_EQ(std::vector<std::string>{"Survey_01_01"}, Keys(screens->surveys[0]));
  using Event = std::pair<std::string, bool>;
  // The second event is named Survey_01_00 even though question 00 was already answered and 01 is
  // the one shown. The event key therefore doesn't tell which questions were offered.
  EXPECT_EQ((std::vector<Event>{{"Survey_01_Start", true}, {"Survey_01_00", true}}), screens->events);
}

TEST_F(Survey, NoTellsTheServerWhichQuestionsWereDeclined) {
  // The fake server holds no keys, so its answer has no entries. A missing flag counts as
  // unanswered, and both questions of group 1 are offered.
  Finish(core->ShowSurveyPopup(2, 1));  // nothing answered on the server
  popups->no();
  ASSERT_EQ(1u, server->surveyRequests.size());
  EXPECT_EQ(REQ_OutGame_MainMenu_GetSurveyReward::Type::IgnoreSurvey, server->surveyRequests[0].type);
  // The declined questions travel as one text, a JSON array of the user data keys with their
  // prefix, not of the bare question keys.
  EXPECT_EQ(R"(["IsSurveyRewardAcquired_Survey_01_00","IsSurveyRewardAcquired_Survey_01_01"])",
            server->surveyRequests[0].surveyKey);
  // Declining logs the same event key as accepting does, with false as its value.
  EXPECT_EQ((std::pair<std::string, bool>{"Survey_01_00", false}), screens->events.back());
  EXPECT_TRUE(screens->surveys.empty());
}

TEST_F(Survey, NothingIsOfferedWhenAllAreAnsweredOrTheDataIsBroken) {
  platform::LogCapture capture;
  // Position 3-1 lies past 2-3, so group 2 is due. Its one question is answered, which leaves
  // nothing to offer.
  userDataServer.values = {{"IsSurveyRewardAcquired_Survey_02_00", "True"}};
  Finish(core->ShowSurveyPopup(3, 1));
  // "maybe" is neither true nor false. It must not be taken for an unanswered question, or the
  // dialog would appear.
  userDataServer.values = {{"IsSurveyRewardAcquired_Survey_02_00", "maybe"}};
  Finish(core->ShowSurveyPopup(3, 1));
  // Position 5-1 is past this row's 4-1, so the short row is in reach of the pick. Its missing
  // third number must lead to no offer, and not to a read past the end of the list.
  GameBase("Game_Base_Survey_03", {4, 1});  // no group
  Finish(core->ShowSurveyPopup(5, 1));
  // Checked once for the three calls above, since nothing clears the recorded popups between them.
  EXPECT_TRUE(popups->shown.empty());
  EXPECT_TRUE(screens->events.empty());
}

using Unlocks = OutGameTest;

TEST_F(Unlocks, TruthTableOfTheCheckTypes) {
  // The rule of each check type: open after chapter 2 stage 3 and from user level 10.
  for (int32_t type = 1; type <= 4; ++type) {
    auto rule = std::make_shared<MSP_SystemOpen>();
    rule->CheckType = type;
    rule->StageLV = std::vector<int32_t>{2, 3};
    rule->HeroLV = 10;
    // The type number doubles as the key, so four different unlock keys carry the same thresholds
    // and differ in their check type alone. That lets one stored position be tested against all
    // four.
    balance->SetRow<MSP_SystemOpen>(EnumToString(static_cast<SystemOpenKey>(type)), rule);
  }
  // The column for a type is at index type - 1. Chapter 3 with level 9 meets the stage condition
  // but not the level, so types 1 and 4 open while 2 and 3 stay shut.
  const struct {
    int32_t chapter, level;
    bool expected[4];  // stage only, level only, both, either
  } cases[] = {
      {3, 10, {true, true, true, true}},
      {3, 9, {true, false, false, true}},
      {2, 10, {false, true, false, true}},  // in chapter 2: its stage 3 is not known to be cleared
      {2, 9, {false, false, false, false}},
  };
  for (const auto& c : cases) {
    store->SetData("AutoRewardChapter", c.chapter);
    // The fake server holds no UserLevel here, so the refresh made by each question leaves this
    // stored level in force.
    store->SetData("UserLevel", c.level);
    for (int32_t type = 1; type <= 4; ++type) {
      SCOPED_TRACE("chapter " + std::to_string(c.chapter) + ", level " + std::to_string(c.level) + ", type " +
                   std::to_string(type));
      const SystemOpenInfo info = core->GetSystemOpenInfo(static_cast<SystemOpenKey>(type));
      EXPECT_EQ(c.expected[type - 1], info.isOpen);
      EXPECT_FALSE(info.comingSoon);
      EXPECT_EQ(type, info.data->CheckType);
    }
  }
}

TEST_F(Unlocks, StageConditionRowsWithoutARuleAndTutorials) {
  platform::LogCapture capture;
  const auto rule = [this](SystemOpenKey key, int32_t type, std::vector<int32_t> stage,
                           const char* tutorial) {
    auto row = std::make_shared<MSP_SystemOpen>();
    row->CheckType = type;
    row->StageLV = std::move(stage);
    if (tutorial) row->TutorialKey = base::Text(tutorial);
    balance->SetRow<MSP_SystemOpen>(EnumToString(key), row);
  };
  rule(SystemOpenKey::SystemOpen_Shop, 1, {2, 0}, "Tutorial_Done");  // reaching chapter 2
  rule(SystemOpenKey::SystemOpen_Upgrade, 1, {2, 3}, "Tutorial_Running");
  rule(SystemOpenKey::SystemOpen_Nickname, 0, {1, 1}, nullptr);
  rule(SystemOpenKey::SystemOpen_Levelup, 1, {2}, nullptr);
  // The pair deduces const char* for both texts, so the two entries have one type despite their
  // different lengths, as the braced list requires. The script "0" stands for a finished tutorial
  // and "[1]" for one still running.
  for (const auto& [key, script] : {std::pair{"Tutorial_Done", "0"}, std::pair{"Tutorial_Running", "[1]"}}) {
    auto row = std::make_shared<MSP_Tutorial>();
    row->TutorialScript = base::Text(script);
    balance->SetRow<MSP_Tutorial>(key, row);
  }
  // Nothing stored: the player counts as in the rule's own chapter.
  EXPECT_TRUE(core->GetSystemOpenInfo(SystemOpenKey::SystemOpen_Shop).isOpen);
  // Counted as being in chapter 2, the player meets {2, 0} but not {2, 3}, because nothing shows
  // that stage 3 is cleared.
  EXPECT_FALSE(core->GetSystemOpenInfo(SystemOpenKey::SystemOpen_Upgrade).isOpen);
  store->SetData("AutoRewardChapter", 1);
  EXPECT_FALSE(core->GetSystemOpenInfo(SystemOpenKey::SystemOpen_Shop).isOpen);

  // The tutorial flag doesn't depend on the lock: the shop has just been closed by chapter 1, and
  // its tutorial still counts as complete.
  EXPECT_TRUE(core->GetSystemOpenInfo(SystemOpenKey::SystemOpen_Shop).tutorialComplete);
  EXPECT_FALSE(core->GetSystemOpenInfo(SystemOpenKey::SystemOpen_Upgrade).tutorialComplete);
  for (const SystemOpenKey key : {SystemOpenKey::SystemOpen_Nickname, SystemOpenKey::SystemOpen_BattlePass}) {
    const SystemOpenInfo info = core->GetSystemOpenInfo(key);  // check type 0, and no row
    EXPECT_TRUE(info.comingSoon);
    EXPECT_FALSE(info.isOpen);
  }
  // One number is no complete stage condition, so the entry stays shut. Its check type is set,
  // however, so it is not announced as coming soon.
  const SystemOpenInfo broken = core->GetSystemOpenInfo(SystemOpenKey::SystemOpen_Levelup);
  EXPECT_FALSE(broken.isOpen);
  EXPECT_FALSE(broken.comingSoon);
}

TEST_F(Unlocks, TheUserLevelIsRefreshedFromTheServerForLaterQuestions) {
  // A level written a moment ago is fresh, and the server is still asked first.
  store->SetData("UserLevel", 3);
  userDataServer.values = {{"UserLevel", "12"}};
  (void)core->GetSystemOpenInfo(SystemOpenKey::SystemOpen_Shop);
  // This key has no rule row in this test, and the level is requested all the same: the refresh
  // doesn't depend on the rule that is asked about.
  ASSERT_EQ(1u, userDataServer.requests.size());
  EXPECT_EQ(std::vector<std::string>{"UserLevel"}, userDataServer.requests[0]);
  EXPECT_EQ("12", store->GetData("UserLevel").str());
  userDataServer.values = {{"UserLevel", "13"}};
  (void)core->GetSystemOpenInfo(SystemOpenKey::SystemOpen_Shop);
  // The second question sends a second request although the level was fetched a moment before, so
  // an answer is not reused for a time.
  EXPECT_EQ(2u, userDataServer.requests.size());
  EXPECT_EQ("13", store->GetData("UserLevel").str());
}

using Prompts = OutGameTest;

TEST_F(Prompts, RatingPromptUntilTheDialogsAreDone) {
  const struct {
    std::optional<int32_t> stored;
    const char* openDialog;
    bool shows;
  } cases[] = {
      {std::nullopt, nullptr, true},
      {0, nullptr, true},
      {1, nullptr, false},  // postponed once
      {5, nullptr, false},  // done
      {0, "User_Comment_Share", false},
      {0, "User_Comment_GiftDiamond", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.openDialog ? c.openDialog : std::to_string(c.stored.value_or(-1)));
    // The first case needs a store without this key. Later cases write it and nothing removes it,
    // so that case has to stay first in the table.
    if (c.stored) store->SetData("ShowRatePopUp", *c.stored);
    screens->open.clear();
    if (c.openDialog) screens->open.insert(c.openDialog);
    popups->shown.clear();
    core->ShowRatePopUp();
    // The query and the popup have to agree, so both are compared with the same expectation.
    EXPECT_EQ(c.shows, core->IsShowRatePopUp());
    EXPECT_EQ(c.shows ? std::vector<std::string>{"User_Comment_Check"} : std::vector<std::string>{},
              popups->shown);
  }
}

TEST_F(Prompts, AccountLinkPromptOncePerGameDayForGuestsPastTheLevel) {
  platform::LogCapture capture;
  core->CheckConnectAccount();  // no level cap in the balance data: nothing
  auto cap = std::make_shared<MSP_Hero_Base>();
  cap->Var_1 = std::vector<int32_t>{19};
  balance->SetRow<MSP_Hero_Base>("Hero_Base_UserLevel", cap);
  core->CheckConnectAccount();  // the cap is below the asking level
  EXPECT_TRUE(popups->shown.empty());

  // The balance data shares this row object, so the change takes effect without another SetRow. A
  // cap of 20 is enough to ask, 19 was not.
  cap->Var_1 = std::vector<int32_t>{20};
  const DateTime day(2024, 3, 6, 12);
  const struct {
    DateTime now;
    const char* session;
    size_t shown;
  } steps[] = {
      {day, "Guest", 1},
      {day + TimeSpan::FromHours(11), "Guest", 1},  // same game day
      {DateTime(2024, 3, 7), "Guest", 2},
      {DateTime(2024, 3, 9), "Google", 2},  // a linked account is never asked
  };
  for (const auto& step : steps) {
    SetNow(step.now);
    screens->session = step.session;
    core->CheckConnectAccount();
    EXPECT_EQ(step.shown, popups->shown.size());
  }
  EXPECT_EQ("UI_PopUp_RequestConnectAccount", popups->shown.back());
  // The step on 9 March showed no prompt and must not move the stored date, which stays at the
  // last day the guest was asked.
  EXPECT_EQ(DateTime(2024, 3, 7), store->GetRequestConnectAccountDate());
}

}  // namespace
}  // namespace outgametest
