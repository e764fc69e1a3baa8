// The log server's client against a loopback endpoint: the record and its member order, the
// re-sends and their bound, the three "session_start" of a run with the external address, the
// once-per-install funnel with its response-time maxima, and the stage-attempt repeat rule.
#include "services/AppEventManager_Korva.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/DeviceClock.h"
#include "engine/Log.h"
#include "net/InstantDeviceID.h"
#include "save/SaveJson.h"
#include "server/NetTestSupport.h"
#include "services/ServicesFixture.h"
#include "support/LoopbackHttpEndpoint.h"

namespace halvane::servicestest {
namespace {

using Json = nlohmann::ordered_json;
using Endpoint = testsupport::LoopbackHttpEndpoint;
using Flow = AppEventLink::UserFlowBeginningType;

// Both arguments are references held across the suspension, so the caller has to keep them alive
// until the task ends. `result` stays empty until then, which is how a caller can tell that the
// answer has come.
engine::Task<void> AskAddress(AppEventManager_Korva& korva, std::optional<std::string>& result) {
  result = co_await korva.GetIpAddress();
}

// Each test gets its own loopback endpoint, with the hub's client pointed at it and the user id
// set to 4021. Tests send events, call Settle() to let the posts finish, then read the bodies back
// through Records(). They change `status` or the answerer to make posts fail.
class KorvaClientTest : public ServicesTest {
 protected:
  KorvaClientTest() {
    platform::Settings::Instance().Set(AppEventManager_Korva::EndpointSetting, endpoint.Url());
    // The cast gives null when the front holds another kind of manager; the first test asserts on
    // it.
    korva = dynamic_cast<AppEventManager_Korva*>(front->appEventManager_Korva.Get());
    identity = InstantDeviceID::FromCore();
    identity->SetUniqueID(4021);
  }
  // The settings are a process-wide singleton and outlive the fixture, while the endpoint does
  // not. Left in place, its URL would send a later test's records to a server that is gone.
  ~KorvaClientTest() override {
    platform::Settings::Instance().Clear(AppEventManager_Korva::EndpointSetting);
    platform::Settings::Instance().Clear(AppEventManager_Korva::IpEchoSetting);
  }

  // Frames without time until every post has its answer and every started send is out.
  void Settle() {
    // Only posts under way are counted, not re-sends still waiting for their time, so this returns
    // after a failed post too. A failed assert here leaves Settle() but not the calling test.
    ASSERT_TRUE(nettest::PumpUntil(host, [&] { return korva->PostsInFlight() == 0; }));
  }
  std::vector<Json> Records() const {
    std::vector<Json> records;
    for (const auto& request : endpoint.Requests()) records.push_back(Json::parse(request.body));
    return records;
  }
  // Useful where the client may send records of its own beside those under test, since positions
  // in the full list would then shift.
  std::vector<Json> RecordsNamed(std::string_view name) const {
    std::vector<Json> records;
    for (const Json& record : Records())
      if (record["event_name"] == name) records.push_back(record);
    return records;
  }

  // Declared before the endpoint, and so destroyed after it, because the answerer reads it through
  // `this`. It is atomic so that the answerer may run on another thread while a test changes it.
  std::atomic<int> status{200};
  Endpoint endpoint{[this](const Endpoint::Request&, size_t) { return Endpoint::Answer{status.load(), ""}; }};
  AppEventManager_Korva* korva = nullptr;
  InstantDeviceID* identity = nullptr;
};

// One POST per event: the record's members in the server's order, the JSON as the raw body
// under the form type the server expects, the identity and the time as they are at the send.
TEST_F(KorvaClientTest, ARecordCarriesTheIdentityAndTimeOfItsSend) {
  ASSERT_NE(nullptr, korva);
  korva->Init();
  Settle();
  EXPECT_EQ(endpoint.Url() + "/Halvane/LogEvent", korva->LogGameEndPointURL().value_or(""));
  // Init() may send records of its own, so the test counts from here and finds its three at
  // before, before + 1 and before + 2.
  const size_t before = endpoint.Count();
  korva->LogEvent_Survey_Result("Survey_01_00", true);
  Settle();
  // Identity and clock change only after the survey's post is answered. The survey must therefore
  // show 4021, and the two later records 77 with the new time.
  identity->SetUniqueID(77);
  host.Step(2.5);
  korva->LogEvent_Ads_Interstitial_Start();
  korva->LogEvent_Ads_Interstitial_Complete();
  Settle();

  const auto requests = endpoint.Requests();
  ASSERT_EQ(before + 3, requests.size());
  const Endpoint::Request& survey = requests[before];
  EXPECT_EQ("POST", survey.method);
  EXPECT_EQ("/Halvane/LogEvent", survey.target);
  EXPECT_EQ("application/x-www-form-urlencoded", survey.Header("Content-Type"));
  const Json record = Json::parse(survey.body);
  // The ordered JSON type keeps members as they stand in the body; the library's default type
  // would sort them by name and hide a wrong order.
  std::vector<std::string> members;
  for (const auto& [key, value] : record.items()) members.push_back(key);
  EXPECT_EQ(
      (std::vector<std::string>{"game_id", "user_id", "server_id", "platform", "unique_id",
                                "app_version_code", "region", "event_date", "event_name", "event_params"}),
      members);
  EXPECT_EQ("Halvane", record["game_id"]);
  EXPECT_EQ("4021", record["user_id"]);
  EXPECT_EQ(std::to_string(core->userSecureDataManager->GetGameServer()), record["server_id"]);
  EXPECT_EQ("Android", record["platform"]);
  EXPECT_EQ(identity->GetRealDeviceID(), record["unique_id"]);
  EXPECT_EQ(std::to_string(StaticSet::AppVersionCode), record["app_version_code"]);
  EXPECT_EQ(platform::DeviceInfo::Instance().Region(), record["region"]);
  EXPECT_EQ("survey_result", record["event_name"]);
  // Parameter values travel as text, so the bool arrives as "True" and not as a JSON true.
  EXPECT_EQ(Json::parse(R"({"Key":"Survey_01_00","Value":"True"})"), record["event_params"]);

  // The two interstitial events have no parameters: null, not an empty object.
  for (size_t i = before + 1; i < requests.size(); ++i) {
    const Json later = Json::parse(requests[i].body);
    EXPECT_TRUE(later["event_params"].is_null()) << later.dump();
    EXPECT_EQ("77", later["user_id"]);
    // Settle() advances no game time, so the clock still reads what it did at the send and an
    // exact match is possible.
    EXPECT_EQ(SaveJson::FormatDateTime(engine::Clock().UtcNow()), later["event_date"]);
    EXPECT_TRUE(later["event_date"].get<std::string>().ends_with("Z"));
  }
  EXPECT_EQ("ads_interstitial_start", Json::parse(requests[before + 1].body)["event_name"]);
  EXPECT_EQ("ads_interstitial_complete", Json::parse(requests[before + 2].body)["event_name"]);
}

// A failed post comes back after 1 s, then 2 s more ... rebuilt each time; after the tenth
// re-send the record is dropped with one line naming the event.
TEST_F(KorvaClientTest, FailedPostsComeBackWithAGrowingWaitUntilTheTenthResend) {
  status = 500;
  engine::LogCapture log;
  korva->LogEvent_Survey_Result("Survey_01_06", false);
  Settle();
  ASSERT_EQ(1u, endpoint.Count());
  // Each wait counts from the failure before it. For wait = 3 the count is still 3 after 2.9 s and
  // becomes 4 at 3.0 s. All ten waits together take 1 + 2 + ... + 10 = 55 s.
  for (int wait = 1; wait <= AppEventManager_Korva::MaxResends; ++wait) {
    SCOPED_TRACE("re-send " + std::to_string(wait));
    // Stopping 0.1 s short proves the lower bound; the remaining 0.1 s below proves the upper one.
    host.RunFor(wait - 0.1, 0.05);
    Settle();
    EXPECT_EQ(static_cast<size_t>(wait), endpoint.Count()) << "too early";
    host.RunFor(0.1, 0.05);
    Settle();
    EXPECT_EQ(static_cast<size_t>(wait + 1), endpoint.Count());
  }
  EXPECT_EQ(0, korva->ResendsWaiting());
  // An eleventh re-send would be due after 11 s, so 30 s is long enough to expose one.
  host.RunFor(30, 0.25);
  Settle();
  // The first post plus ten re-sends.
  EXPECT_EQ(11u, endpoint.Count());
  size_t dropLines = 0;
  for (const auto& line : log.Lines())
    dropLines += line.text.find("survey_result dropped after 10 re-sends") != std::string::npos;
  EXPECT_EQ(1u, dropLines);

  const auto records = Records();
  const auto first = base::DateTime::ParseIso8601(records[0]["event_date"].get<std::string>());
  const auto third = base::DateTime::ParseIso8601(records[2]["event_date"].get<std::string>());
  ASSERT_TRUE(first && third);
  // The third post follows the first by 1 + 2 = 3 s, so its date must have been taken anew at the
  // re-send. The small margin absorbs rounding in the seconds.
  EXPECT_GE((*third - *first).TotalSeconds(), 3.0 - 1e-6);
  // Only the send-time members are renewed; the parameters stay those of the original call.
  for (const Json& record : records) EXPECT_EQ(records[0]["event_params"], record["event_params"]);
}

TEST_F(KorvaClientTest, AnAcceptedResendEndsTheResends) {
  // The first post fails and later ones get 204, which shows that success is not limited to 200.
  endpoint.SetAnswerer([](const Endpoint::Request&, size_t index) {
    return Endpoint::Answer{index == 0 ? 500 : 204, ""};
  });
  korva->LogEvent_EventRewardGet("Event_Spring", 2);
  Settle();
  host.RunFor(1, 0.05);
  Settle();
  // Had the accepted re-send been taken for a failure, the next would come after 2 s, well within
  // these 20.
  host.RunFor(20, 0.25);
  Settle();
  const auto records = Records();
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ(Json::parse(R"({"event_key":"Event_Spring","reward_index":"2"})"), records[1]["event_params"]);
}

// Without an endpoint (or with one the game may not post to) the records go to a file.
TEST_F(KorvaClientTest, WithoutAnEndpointTheRecordsGoToTheDataFolder) {
  for (const char* setting : {"", "http://example.com/logs"}) {
    SCOPED_TRACE(setting);
    const auto file = platform::DataRoot() / AppEventManager_Korva::FileName;
    // Records are appended, so without the removal the second round would find four lines and not
    // two.
    std::filesystem::remove(file);
    platform::Settings::Instance().Set(AppEventManager_Korva::EndpointSetting, setting);
    korva->LogEvent_HotTimeRewardGet(1, "Item_ETC_Gold", "500");
    korva->LogEvent_ConnectionRewardGet("Connect_01", 3);
    // The file is read straight after the calls with no frame stepped, so the client has to write
    // it before LogEvent returns.
    const auto lines = ReadLines(file);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("hottime_reward_get", lines[0]["event_name"]);
    EXPECT_EQ(Json::parse(R"({"reward_index":"1","item_key":"Item_ETC_Gold","item_count":"500"})"),
              lines[0]["event_params"]);
    EXPECT_EQ("4021", lines[1]["user_id"]);
  }
  EXPECT_EQ(0u, endpoint.Count());
}

// A record kept in the file is one whole line, written out as its post's body is: a nickname cut
// inside its last character comes out with the replacement character, never a broken line.
TEST_F(KorvaClientTest, AFileRecordIsOneLineOfTheRecordAsPosted) {
  const auto file = platform::DataRoot() / AppEventManager_Korva::FileName;
  std::filesystem::remove(file);
  platform::Settings::Instance().Set(AppEventManager_Korva::EndpointSetting, "");
  const std::string cut = std::string("User_\xED\x95\x98").substr(0, 7);  // two of three bytes
  // A parameter without a value is written as an empty string, while a call with no parameters at
  // all gives null; both are checked below.
  korva->LogEvent("nickname_set", AppEventParameters{{"nickname", cut}, {"count", std::nullopt}}, 0);
  korva->LogEvent("no_parameters", std::nullopt, 0);
  // Binary mode keeps the bytes as written, with no newline translation on any platform.
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ('\n', text.back());
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(2u, lines.size());
  // Parsing and dumping gives back the same text only if the line is already in the compact form
  // that dump() produces.
  for (const std::string& line : lines) EXPECT_EQ(Json::parse(line).dump(), line);
  const Json first = Json::parse(lines[0]);
  EXPECT_EQ("nickname_set", first["event_name"]);
  // The two leftover bytes of the cut character become a single U+FFFD, which is EF BF BD in
  // UTF-8.
  EXPECT_EQ("User_\xEF\xBF\xBD", first["event_params"]["nickname"]);
  EXPECT_EQ("", first["event_params"]["count"]);
  EXPECT_EQ(nullptr, Json::parse(lines[1])["event_params"]);
  EXPECT_EQ(0u, endpoint.Count());
}

// The debug aid's fifty steps pass the once-per-install rule and leave no mark.
TEST_F(KorvaClientTest, TheDebugAidSendsFiftyStepsEveryTime) {
  platform::Settings::Instance().Set(AppEventManager_Korva::EndpointSetting, "");
  korva->Test();
  korva->Test();
  const auto lines = ReadLines(platform::DataRoot() / AppEventManager_Korva::FileName);
  // Two calls of fifty steps each, so index 99 is step 50 of the second call. A once-per-install
  // rule would have stopped at fifty.
  ASSERT_EQ(100u, lines.size());
  EXPECT_EQ(Json::parse(R"({"Type":"Type_1","Type_Num":"1"})"), lines[0]["event_params"]);
  EXPECT_EQ(Json::parse(R"({"Type":"Type_50","Type_Num":"50"})"), lines[99]["event_params"]);
  // This is the key under which a real funnel step numbered 1 would leave its mark.
  EXPECT_FALSE(platform::Preferences::Instance().HasKey("UserFlow_Beginning_1"));
}

// Three per run, each with the device's locale texts, the nickname and the external address.
TEST_F(KorvaClientTest, SessionStartGoesThreeTimesARun) {
  identity->SetNickName("Halla");
  platform::DeviceInfo::Instance().SetRegion("KR");
  // One call more than the limit, so the fourth has to be the one that sends nothing.
  for (int i = 0; i < 4; ++i) korva->LogEvent_SessionStart();
  Settle();
  const auto records = RecordsNamed("session_start");
  ASSERT_EQ(3u, records.size());
  // The language and currency texts follow from the region "KR" set above. No echo page is set in
  // this test, so the address falls back to "None".
  EXPECT_EQ(Json::parse(R"({"language_id":"ko","language":"Korean","currency_code":"KRW",
                           "currency_symbol":"\u20a9","nickname":"Halla","ip_address":"None"})"),
            records[0]["event_params"]);
}

TEST(KorvaEchoText, OnlyAnAddressAfterTheColonIsTaken) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"<html><body>Current IP Address: 203.0.113.7</body></html>", "203.0.113.7"},
      {"Current IP Address: 2001:db8::1</body>", "2001:db8::1"},
      {"IP:198.51.100.20\n", "198.51.100.20"},
      {"203.0.113.7", std::nullopt},
      {"Current IP Address: unknown</body>", std::nullopt},
      {"Address: 203.0.113.7; rm -rf /", std::nullopt},
      {"Address: 203.0.113.777", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, address] : cases)
    EXPECT_EQ(address, AppEventManager_Korva::AddressInEchoText(text)) << text;
}

// The echo is asked until it names an address; that one is kept and reused.
TEST_F(KorvaClientTest, TheExternalAddressIsKeptOnlyWhenTheEchoNamesOne) {
  // The missing colon makes this page unreadable although it holds an address and comes with
  // status 200.
  std::string page = "Current IP Address 203.0.113.7";
  int echoStatus = 200;
  // Guards page and echoStatus, which the answerer reads while the test changes them between asks.
  std::mutex mutex;
  Endpoint echo([&](const Endpoint::Request&, size_t) {
    std::lock_guard lock(mutex);
    return Endpoint::Answer{echoStatus, page};
  });
  platform::Settings::Instance().Set(AppEventManager_Korva::IpEchoSetting, echo.Url() + "/ip");
  const auto ask = [&] {
    std::optional<std::string> result;
    // The task is started and not awaited. The wait on the next line keeps `result` alive until
    // the task has written to it.
    AskAddress(*korva, result).Forget();
    EXPECT_TRUE(nettest::PumpUntil(host, [&] { return result.has_value(); }));
    return result.value_or("");
  };
  EXPECT_EQ("None", ask());
  EXPECT_FALSE(platform::Preferences::Instance().HasKey("IpAddress"));
  {
    std::lock_guard lock(mutex);
    echoStatus = 503;
    page = "Current IP Address: 203.0.113.7";
  }
  // The page is now well formed, but the 503 alone must make the client ignore it and keep
  // nothing.
  EXPECT_EQ("None", ask());
  EXPECT_FALSE(platform::Preferences::Instance().HasKey("IpAddress"));
  {
    std::lock_guard lock(mutex);
    echoStatus = 200;
  }
  EXPECT_EQ("203.0.113.7", ask());
  platform::Preferences::Instance().Reload();
  EXPECT_EQ("203.0.113.7", platform::Preferences::Instance().GetString("IpAddress"));
  EXPECT_EQ("203.0.113.7", ask());
  // Four asks but three requests: the two failures and the first success reached the echo, and the
  // fourth ask was answered from the kept address.
  EXPECT_EQ(3u, echo.Count());

  korva->LogEvent_SessionStart();
  Settle();
  EXPECT_EQ("203.0.113.7", RecordsNamed("session_start").at(0)["event_params"]["ip_address"]);
  EXPECT_EQ(3u, echo.Count());
}

// Each step once per install, marked on disk before the send; each carries the slowest answers
// since the step before it.
TEST_F(KorvaClientTest, AFunnelStepGoesOncePerInstallWithTheSlowestAnswersSinceTheLast) {
  // The arguments are a start and an end in ticks of 100 ns, 10,000 to the millisecond: 1,230,000
  // gives 123 ms. The addressable call below starts at 100,000, so it counts 800,000 ticks, or 80
  // ms.
  korva->AddMaxServerPing(0, 1'230'000);  // 123 ms
  korva->AddMaxServerPing(0, 500'000);    // 50 ms, not the maximum
  korva->AddMaxAddresablePing(100'000, 900'000);
  korva->LogEvent_UserFlow_Beginning(Flow::Tutorial_5_Step_3);
  // The repeat in the same run must send nothing, which the count of two records below confirms.
  korva->LogEvent_UserFlow_Beginning(Flow::Tutorial_5_Step_3);
  // The step sent above has cleared both maxima, so this 7 ms is reported even though 123 ms was
  // seen earlier, and the addressable value is back to 0.
  korva->AddMaxServerPing(0, 70'000);
  korva->LogEvent_UserFlow_Beginning(Flow::Stage_1_2_Prepare);
  Settle();
  auto records = RecordsNamed("user_flow_beginning");
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ(Json::parse(
                R"({"type":"Tutorial_5_Step_3","type_num":"83","server_ping":"123","addresable_ping":"80"})"),
            records[0]["event_params"]);
  EXPECT_EQ(
      Json::parse(R"({"type":"Stage_1_2_Prepare","type_num":"34","server_ping":"7","addresable_ping":"0"})"),
      records[1]["event_params"]);

  // The next run reads the marks from disk and sends neither again.
  platform::Preferences::Instance().Reload();
  EXPECT_EQ("1", platform::Preferences::Instance().GetString("UserFlow_Beginning_83"));
  // A fresh component has no memory of what the first one sent, so only the reloaded preferences
  // can hold the two known steps back. GamePlay_Start has no mark yet and goes out.
  engine::GameObject* other = engine::GameObject::Create("NextRun");
  AppEventManager_Korva* next = other->AddComponent<AppEventManager_Korva>();
  next->LogEvent_UserFlow_Beginning(Flow::Tutorial_5_Step_3);
  next->LogEvent_UserFlow_Beginning(Flow::Stage_1_2_Prepare);
  next->LogEvent_UserFlow_Beginning(Flow::GamePlay_Start);
  // Settle() watches the fixture's client only, so the posts of this second one need their own
  // wait.
  ASSERT_TRUE(nettest::PumpUntil(host, [&] { return next->PostsInFlight() == 0; }));
  records = RecordsNamed("user_flow_beginning");
  ASSERT_EQ(3u, records.size());
  EXPECT_EQ("GamePlay_Start", records[2]["event_params"]["type"]);
}

// A stage attempt is sent unless chapter, stage and outcome all repeat the last one sent.
TEST_F(KorvaClientTest, AStageAttemptRepeatingTheLastOneSendsNothing) {
  using T = AppEventManager_Korva::TryType;
  struct Call {
    int32_t chapter, stage, floor;
    T tryType;
    bool sent;
  };
  // A change of floor alone does not count: 1-3 Try on floor 2 is held back after floor 1. The
  // comparison is with the last attempt sent, not with all earlier ones, so 1-3 Win goes again
  // once 1-4 Win has come between.
  const Call calls[] = {{1, 3, 1, T::Try, true},         {1, 3, 2, T::Try, false},
                        {1, 3, 2, T::Win, true},         {1, 3, 5, T::Win, false},
                        {1, 4, 1, T::Win, true},         {1, 3, 1, T::Win, true},
                        {1, 3, 1, T::Retry_Video, true}, {2, 3, 1, T::Retry_Video, true}};
  size_t expected = 0;
  for (const Call& call : calls) {
    korva->LogEvent_StageTryInfo(GameDefine::StageType::Normal, GameDefine::DifficultyType::Hard,
                                 call.chapter, call.stage, call.floor, static_cast<int32_t>(call.tryType));
    if (call.sent) ++expected;
  }
  Settle();
  const auto records = RecordsNamed("stage_try_info");
  // The calls held back show up only in this count, as the checks below look at just the first and
  // last records.
  ASSERT_EQ(expected, records.size());
  EXPECT_EQ(
      Json::parse(R"({"stage_type":"Normal","difficulty_type":"Hard","chapter":"1","stage":"3","floor":"1",
                           "try_type":"Try"})"),
      records[0]["event_params"]);
  EXPECT_EQ("Retry_Video", records.back()["event_params"]["try_type"]);
}

TEST_F(KorvaClientTest, TheRewardedAdCompletionReportsTheProgress) {
  // Only the chapter is set, so the other progress values in the completion record are those of a
  // new save: zeros and user level 1.
  core->userSecureDataManager->SetData("MaxClearedChapter", base::Text(std::string("2")));
  korva->LogEvent_Ads_Rewarded_Start("Ads_Shop_Gold");
  korva->LogEvent_Ads_Rewarded_Complete("Ads_Shop_Gold");
  Settle();
  const auto records = Records();
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ(Json::parse(R"({"location":"Ads_Shop_Gold"})"), records[0]["event_params"]);
  // The days since joining are asked from the hub at run time, so the expected text does not
  // depend on a fixed date.
  EXPECT_EQ(
      Json::parse(R"({"location":"Ads_Shop_Gold","max_reached_difficulty_type":"0","max_reached_chapter":"2",
                           "max_reached_stage":"0","max_reached_user_level":"1","day_after_created":")" +
                  std::to_string(core->GetDayAfterJoined()) + R"("})"),
      records[1]["event_params"]);
}

}  // namespace
}  // namespace halvane::servicestest
