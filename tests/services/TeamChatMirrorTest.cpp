// The team-chat mirror: its switch, the exact request, and what its log lines may say.
#include "services/AppEventManager_TeamChat.h"

#include "platform/LogSink.h"
#include "services/ServicesFixture.h"

namespace halvane::servicestest {
namespace {

// The two addresses differ only in their last part, which tells the tests which webhook was
// chosen. The log test also searches for this part.
constexpr const char* EventUrl =
    "https://chat.example/connect-api/webhook/12345678/0123456789abcdef0123456789abcdef";
constexpr const char* TestUrl =
    "https://chat.example/connect-api/webhook/12345678/fedcba9876543210fedcba9876543210";

// Fixture that stores both webhook addresses in the process-wide settings before each test. What
// the mirror sends is read from posts.
class TeamChatMirrorTest : public ServicesTest {
 protected:
  TeamChatMirrorTest() {
    platform::Settings::Instance().Set(AppEventManager_TeamChat::EventUrlSetting, EventUrl);
    platform::Settings::Instance().Set(AppEventManager_TeamChat::TestUrlSetting, TestUrl);
  }
  ~TeamChatMirrorTest() override {
    platform::Settings::Instance().Clear(AppEventManager_TeamChat::EventUrlSetting);
    platform::Settings::Instance().Clear(AppEventManager_TeamChat::TestUrlSetting);
    // Set by only one of the tests, but cleared after each, so that its last value cannot carry
    // over into another.
    platform::Settings::Instance().Clear("webhook.enabled");
  }
  AppEventManager_TeamChat& mirror() { return *front->appEventManagerTeamChat; }
};

// Tries both ways in, an event through the front and a direct call to the mirror, under each state
// of the log switch.
TEST_F(TeamChatMirrorTest, WithItsSwitchOffNothingIsPostedWhateverTheLogSwitch) {
  for (const bool isLog : {false, true}) {
    AppSwitch::SetIsLog(isLog);
    front->LogEvent_ClickUI("Shop");
    mirror().SendAppEventToTeamChat("MANUAL", std::nullopt);
  }
  EXPECT_TRUE(posts.empty());
}

TEST_F(TeamChatMirrorTest, TheSwitchIsOnOnlyInALogBuildThatAsksForIt) {
  struct Case {
    bool isLog;
    const char* enabled;
    bool on;
  };
  // The first row shows that the setting alone is not enough without the log switch. With the
  // switch on, both true and 1 count as yes, while false and an empty text count as no.
  const Case cases[] = {{false, "true", false},
                        {true, "true", true},
                        {true, "1", true},
                        {true, "false", false},
                        {true, "", false}};
  for (const Case& c : cases) {
    AppSwitch::SetIsLog(c.isLog);
    platform::Settings::Instance().Set("webhook.enabled", c.enabled);
    // SetDatas works out the static flag from the switch and the setting, so it has to run after
    // both have been set.
    core->staticSet->SetDatas(*core->appSwitch);
    EXPECT_EQ(c.on, StaticSet::IsAppEventLog_TeamChat) << c.isLog << " " << c.enabled;
  }
}

TEST_F(TeamChatMirrorTest, AnEventIsPostedAsTheChannelExpectsIt) {
  StaticSet::IsAppEventLog_TeamChat = true;
  front->LogEvent_TraceLog({});
  // ASSERT, because posts[0] is read next and must exist.
  ASSERT_EQ(1u, posts.size());
  const platform::HttpRequest& request = posts[0];
  EXPECT_EQ("POST", request.method);
  EXPECT_EQ(EventUrl, request.url);
  EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{
                {"Accept", "application/vnd.tosslab.jandi-v2+json"}, {"Content-Type", "application/json"}}),
            request.headers);
  // Compared as raw text, so the order of the keys and the absence of spaces are part of what is
  // checked. An event without parameters still sends its one connectInfo entry, with an empty
  // description.
  EXPECT_EQ(
      "{\"body\":\"앱이벤트 이름 : "
      "TRACE_LOG\",\"connectColor\":\"#FAC11B\",\"connectInfo\":[{\"description\":\"\","
      "\"title\":\"앱이벤트 내용\"}]}",
      request.body);

  // The free text goes to the other webhook, switch or not.
  StaticSet::IsAppEventLog_TeamChat = false;
  mirror().TestAppEvent("Title", "Line");
  // The size grows to 2 although the flag was just switched off, which shows that TestAppEvent
  // does not depend on it.
  ASSERT_EQ(2u, posts.size());
  EXPECT_EQ(TestUrl, posts[1].url);
  EXPECT_EQ(
      "{\"body\":\"Title\",\"connectColor\":\"#FAC11B\",\"connectInfo\":[{\"description\":\"Line\",\"title\":"
      "\"앱이벤트 내용\"}]}",
      posts[1].body);
}

TEST_F(TeamChatMirrorTest, TheDescriptionHasOneLinePerParameterInOrder) {
  struct Case {
    std::optional<AppEventParameters> parameters;
    std::string description;
  };
  // No parameters and an empty list give the same empty text. A missing value is written as null
  // while an empty one leaves nothing after the colon, and every line ends in a newline, the last
  // one included.
  const Case cases[] = {
      {std::nullopt, ""},
      {AppEventParameters{}, ""},
      {AppEventParameters{{"WHERE", "Shop"}, {"OPEN_COUNT", AppEventText(3)}},
       "WHERE : Shop\nOPEN_COUNT : 3\n"},
      {AppEventParameters{{"KEY", std::nullopt}, {"A", ""}}, "KEY : null\nA : \n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.description, AppEventManager_TeamChat::Description(c.parameters));
}

TEST_F(TeamChatMirrorTest, LogLinesNameTheMirrorAndTheStatusNeverTheAddress) {
  AppSwitch::SetIsLog(true);
  StaticSet::IsAppEventLog_TeamChat = true;
  platform::LogCapture log;
  // Answers at once with an HTTP error in place of the fixture's recording, so the log line is
  // there as soon as the call returns.
  mirror().poster = [](platform::HttpRequest, std::function<void(platform::HttpResponse)> done) {
    done(platform::HttpResponse{500, {}, {}, {}});
  };
  mirror().SendAppEventToTeamChat("EVENT", std::nullopt);
  mirror().poster = [](platform::HttpRequest request, std::function<void(platform::HttpResponse)> done) {
    // Status 0 stands for no answer at all. The error text deliberately contains the full address,
    // so the checks below would catch a mirror that logs the error as it is.
    done(platform::HttpResponse{0, {}, {}, "connect to " + request.url + " failed"});
  };
  mirror().SendAppEventToTeamChat("EVENT", std::nullopt);
  EXPECT_TRUE(log.Contains("event mirror: HTTP 500"));
  EXPECT_TRUE(log.Contains("event mirror: no answer"));
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(std::string::npos, line.text.find("0123456789abcdef")) << line.text;
    EXPECT_EQ(std::string::npos, line.text.find("chat.example")) << line.text;
  }
}

TEST_F(TeamChatMirrorTest, AnAddressThatIsNotHttpsIsNeverPostedTo) {
  StaticSet::IsAppEventLog_TeamChat = true;
  for (const char* address : {"http://chat.example/connect-api/webhook/1/2", "chat.example/hook", ""}) {
    // Covers a plain http address, one without a scheme and an empty one. The call after the loop
    // covers a setting that is absent altogether.
    platform::Settings::Instance().Set(AppEventManager_TeamChat::EventUrlSetting, address);
    mirror().SendAppEventToTeamChat("EVENT", std::nullopt);
  }
  platform::Settings::Instance().Clear(AppEventManager_TeamChat::EventUrlSetting);
  mirror().SendAppEventToTeamChat("EVENT", std::nullopt);
  EXPECT_TRUE(posts.empty());
}

}  // namespace
}  // namespace halvane::servicestest
