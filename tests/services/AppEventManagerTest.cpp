// The analytics front: which back-end hears an event on which platform and build, the user
// properties that go with it, and the rules of the events with conditions.
#include "services/AppEventManager.h"

#include "engine/DeviceClock.h"
#include "net/InstantDeviceID.h"
#include "save/UserSecureDataManager.h"
#include "services/ServiceFakes.h"
#include "services/ServicesFixture.h"
#include "services/VorlixIOSManager.h"

namespace halvane::servicestest {
namespace {

using platform::RuntimePlatform;
using Json = nlohmann::ordered_json;

// Logs events through the front and reads back what the local analytics file, the attribution file
// and the chat mirror received. The fixture supplies the booted front, the core and the readers:
// Events gives the event lines, Lines gives events and user properties together, and posts holds
// what the mirror sent. Platform, log switch and mirror switch are shared state that decides where
// an event goes, so tests set them before logging. Counts are absolute, so a test that checks
// several rounds clears the files between them.
class AppEventManagerTest : public ServicesTest {};

TEST_F(AppEventManagerTest, TheBootObjectHoldsTheFrontAndItsBackEnds) {
  ASSERT_NE(nullptr, front);
  // The same object must be reachable through each of these links, because callers use different
  // ones.
  EXPECT_EQ(front, AppEventManager::Instance());
  EXPECT_EQ(front, BootAnalyticsLink::Instance());
  EXPECT_EQ(front, AppEventLink::Instance());
  EXPECT_EQ(front, IAnalyticsEvents::Front());
  EXPECT_TRUE(front->appEventManager_Korva && front->appEventManagerFirebase &&
              front->appEventManagerTeamChat && front->appEventManagerSingular &&
              front->appEventManagerFacebook);
  // Gone with its object: nothing reaches a destroyed front.
  engine::Destroy(front->gameObject());
  // One frame runs before the links are read, so that a destruction carried out during the frame
  // has taken effect.
  host.StepFrames(1);
  EXPECT_EQ(nullptr, AppEventManager::Instance());
  EXPECT_EQ(nullptr, AppEventLink::Instance());
  EXPECT_EQ(nullptr, IAnalyticsEvents::Front());
}

// The service hears UPPER_CASE events only on the phones and only with the log switch off; the
// mirror hears them whenever its own switch is on; the user properties are set every time.
TEST_F(AppEventManagerTest, PlatformAndSwitchesDecideWhoHearsAnEvent) {
  struct Case {
    RuntimePlatform platform;
    bool isLog;
    bool mirror;
    bool serviceHears;
  };
  // The third row separates the two switches: on Android with the log switch on, the analytics
  // file gets no event while the mirror still gets one post. The last row does the same for a
  // desktop platform, where the mirror alone hears the event.
  const Case cases[] = {{RuntimePlatform::Android, false, false, true},
                        {RuntimePlatform::IPhonePlayer, false, false, true},
                        {RuntimePlatform::Android, true, true, false},
                        {RuntimePlatform::LinuxPlayer, false, false, false},
                        {RuntimePlatform::WindowsPlayer, false, true, false}};
  // The mirror needs an address to post to. The settings object is shared, so the address is
  // cleared at the end; the loop uses only EXPECT checks, which do not leave the test early and so
  // do not skip that.
  platform::Settings::Instance().Set(
      AppEventManager_TeamChat::EventUrlSetting,
      "https://chat.example/connect-api/webhook/12345678/0123456789abcdef0123456789abcdef");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(platform::RuntimePlatformName(c.platform)) + (c.isLog ? " log" : " release"));
    // Both records are emptied in each round, since the checks below expect exactly 0 or 1.
    ClearFiles();
    posts.clear();
    platform::DeviceInfo::Instance().SetPlatform(c.platform);
    AppSwitch::SetIsLog(c.isLog);
    StaticSet::IsAppEventLog_TeamChat = c.mirror;
    front->LogEvent_ClickUI("Shop");
    EXPECT_EQ(c.serviceHears ? 1u : 0u, Events().size());
    EXPECT_EQ(c.mirror ? 1u : 0u, posts.size());
    // Checked in each round, including those where the service gets no event: the properties do
    // not depend on the switches.
    EXPECT_EQ(CommonProperties, PropertyNames());
  }
  platform::Settings::Instance().Clear(AppEventManager_TeamChat::EventUrlSetting);
}

TEST_F(AppEventManagerTest, EventsCarryTheirParametersInOrderAsTexts) {
  // Numbers, enum values and flags all arrive as texts: 3 becomes "3", -12.5 keeps its fraction,
  // true becomes "True", and the missing last answer of the review becomes an empty text and not a
  // missing parameter.
  front->LogEvent_BuyItem("Item_Box", 3, AppEventManager::UseGoodsType::Diamond, "300",
                          AppEventManager::ItemBuyWhereType::MiniShop);
  front->LogEvent_UseItem("Item_ETC_Gold", -12.5, "");
  front->LogEvent_USER_REVIEW(true, false, false, true, false, std::nullopt);
  const auto events = Events();
  ASSERT_EQ(3u, events.size());
  // Json is ordered_json, whose objects compare member by member in order, so two swapped
  // parameters would fail here as well as a wrong value.
  EXPECT_EQ(Json::parse(R"({"event":"BUY_ITEM","parameters":{"BuyItemKey":"Item_Box","BuyAmount":"3",
                           "BuyCostType":"Diamond","BuyCostCount":"300","ItemBuyWhereType":"MiniShop"}})"),
            events[0]);
  EXPECT_EQ(Json::parse(R"({"event":"USE_ITEM","parameters":{"UseItemKey":"Item_ETC_Gold","UseCount":"-12.5",
                           "Where":""}})"),
            events[1]);
  EXPECT_EQ(Json::parse(R"({"event":"USER_REVIEW","parameters":{"REPORT_0":"True","REPORT_1":"False",
                           "REPORT_2":"False","REPORT_3":"True","REPORT_4":"False","REPORT_5":""}})"),
            events[2]);
}

TEST_F(AppEventManagerTest, UserPropertiesTellWhoPlaysAndSinceWhenInWholeSeconds) {
  UserSecureDataManager& store = *core->userSecureDataManager;
  store.SetHeroLevel(7);
  store.SetHeroRebirthTimes(2);
  // Joined 90.7 s ago: the count is cut to 90, not rounded to 91.
  const base::DateTime now = engine::Clock().UtcNow();
  // A tick is 100 nanoseconds, so 907,000,000 ticks are 90.7 seconds.
  store.SetCreateDate((now - base::TimeSpan(907'000'000)).Ticks());
  InstantDeviceID* identity = InstantDeviceID::FromCore();
  ASSERT_NE(nullptr, identity);
  identity->SetUniqueID(4321);
  identity->SetNickName("Ari");
  // The front holds this value itself, and it is sent with the next event. The matching message is
  // left unset and is expected as an empty text.
  front->af_status = "Organic";
  // Which event is logged does not matter here; it is logged to make the front send the properties
  // prepared above.
  front->LogEvent_Transcendence();
  // The names are compared as a whole list first. The table below then checks values, so a
  // property it does not mention is covered by name only.
  EXPECT_EQ(CommonProperties, PropertyNames());
  const std::pair<const char*, const char*> expected[] = {
      {"af_status", "Organic"},    {"af_message", ""},  {"LANGUAGE", "Korean"},
      {"APP_VERSION_CODE", "181"}, {"USER_ID", "4321"}, {"NICKNAME", "Ari"},
      {"PLATFORM", "Android"},     {"HERO_LEVEL", "7"}, {"HERO_REBIRTH_TIMES", "2"},
      {"SECOND_AFTER_JOIN", "90"}};
  for (const auto& [name, value] : expected) EXPECT_EQ(value, Property(name)) << name;
}

TEST_F(AppEventManagerTest, ConditionalEventsFollowTheirRules) {
  // Items below grade 4 are not reported.
  front->LogEvent_GetItem(AppEventManager::HowGetType::Drop, 3, 10);
  EXPECT_TRUE(Events().empty());
  // Grade 4 itself is reported, so the limit is inclusive.
  front->LogEvent_GetItem(AppEventManager::HowGetType::Drop, 4, 10);
  ASSERT_EQ(1u, Events().size());
  EXPECT_EQ(Json::parse(R"({"HowGetType":"Drop","GRADE":"4","REQ_LEVEL":"10"})"), Events()[0]["parameters"]);

  // The count of the cost not paid is 0, whatever the caller passed.
  ClearFiles();
  // Both calls pass 1 soul gear, 5 anima soul and 50 diamonds; only the cost type differs. Paying
  // with diamonds gives 0 and 50 for the last two, and paying with anima soul gives 5 and 0.
  front->LogEvent_LimitBreak(GameDefine::LimitBreakType::Skill, GameDefine::LimitBreakCostType::Diamond, 1, 5,
                             50);
  front->LogEvent_LimitBreak(GameDefine::LimitBreakType::Status, GameDefine::LimitBreakCostType::AnimaSoul, 1,
                             5, 50);
  const auto events = Events();
  ASSERT_EQ(2u, events.size());
  EXPECT_EQ(Json::parse(R"({"Type":"Skill","CostType":"Diamond","UseSoulGear":"1","UseAnimaSoul":"0",
                           "UseDiamond":"50"})"),
            events[0]["parameters"]);
  // The mirror image of the first event: now the anima soul count is kept and the diamond count is
  // zeroed.
  EXPECT_EQ("5", events[1]["parameters"]["UseAnimaSoul"]);
  EXPECT_EQ("0", events[1]["parameters"]["UseDiamond"]);
}

TEST_F(AppEventManagerTest, CurrencyGainsAreReportedOutsideAStageOnly) {
  UserSecureDataManager& store = *core->userSecureDataManager;
  engine::GameObject* stage = engine::GameObject::Create("InGame");
  // An active object with this component is what makes a stage count as running.
  stage->AddComponent<RunningStageRoot>();
  // No event is logged by the test itself: the change of currency in the store has to reach the
  // front on its own.
  store.AddCurrency("Item_ETC_Diamond", 100);
  EXPECT_TRUE(Events().empty());
  // Spending is reported inside a stage too.
  store.AddCurrency("Item_ETC_Diamond", -30);
  ASSERT_EQ(1u, Events().size());
  EXPECT_EQ("USE_ITEM", Events()[0]["event"]);

  // A root that is there but switched off is no running stage.
  ClearFiles();
  // The object still exists, so this shows that the test for a stage looks at whether the root is
  // active and not only at whether one is found.
  stage->SetActive(false);
  store.AddCurrency("Item_ETC_Diamond", 100);
  ASSERT_EQ(1u, Events().size());
  EXPECT_EQ(Json::parse(R"({"event":"GET_ITEM","parameters":{"GetItemKey":"Item_ETC_Diamond","GetCount":"100",
                           "Where":""}})"),
            Events()[0]);
  // The eleven properties come first, then the event.
  std::vector<std::string> kinds;
  // Each line is reduced to one word, the property's name or "event", so that the whole order can
  // be compared at once. The files were emptied before the last gain, so the lines belong to that
  // single event.
  for (const auto& line : Lines())
    kinds.push_back(line.contains("event") ? "event" : line["user_property"].get<std::string>());
  std::vector<std::string> expected = CommonProperties;
  expected.push_back("event");
  EXPECT_EQ(expected, kinds);
}

TEST_F(AppEventManagerTest, TheIOSDeviceIdIsSentOncePerInstallFromAnIPhoneOnly) {
  core->vorlixIOSManager->uuid = "A1B2-C3D4";
  front->LogEvent_iOS_DeviceID();
  EXPECT_TRUE(Events().empty());
  // The mark must stay at 0 when nothing was sent. Were it set on another platform, the call from
  // the iPhone below would be skipped.
  EXPECT_EQ(0, platform::Preferences::Instance().GetInt("LogEvent_iOS_DeviceID", 0));

  platform::DeviceInfo::Instance().SetPlatform(RuntimePlatform::IPhonePlayer);
  front->LogEvent_iOS_DeviceID();
  // The second call finds the mark left by the first, so there is still one event.
  front->LogEvent_iOS_DeviceID();
  ASSERT_EQ(1u, Events().size());
  EXPECT_EQ("iOS_DeviceID", Events()[0]["event"]);
  // The event carries two ids from different sources: the device's own identifier and the uuid
  // held by the iOS manager.
  EXPECT_EQ(platform::DeviceInfo::Instance().DeviceUniqueIdentifier(),
            Events()[0]["parameters"]["UniqueIdentifier"]);
  EXPECT_EQ("A1B2-C3D4", Events()[0]["parameters"]["iOSDeviceID"]);
  // Marked on the disk: a later run of the same install sends nothing.
  platform::Preferences::Instance().Reload();
  // Reload makes the check read the saved value and not the one in memory.
  EXPECT_EQ(1, platform::Preferences::Instance().GetInt("LogEvent_iOS_DeviceID", 0));
}

TEST_F(AppEventManagerTest, TheServicesStartWithTheDeviceIdAndTheLoginEventGoesPastTheLogSwitch) {
  struct Case {
    RuntimePlatform platform;
    bool isLog;
    bool loginSent;
    bool attributionId;
  };
  // Android runs with the log switch on and still expects the login event, unlike the ordinary
  // events. Linux expects neither a login nor an attribution id, even with the switch off.
  const Case cases[] = {{RuntimePlatform::Android, true, true, true},
                        {RuntimePlatform::IPhonePlayer, false, true, true},
                        {RuntimePlatform::LinuxPlayer, false, false, false}};
  core->vorlixIOSManager->uuid = "IOS-UUID";
  const std::string device = InstantDeviceID::FromCore()->GetRealDeviceID();
  // With an empty id the comparisons below could match without showing that an id was passed on.
  ASSERT_FALSE(device.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::RuntimePlatformName(c.platform));
    ClearFiles();
    platform::DeviceInfo::Instance().SetPlatform(c.platform);
    AppSwitch::SetIsLog(c.isLog);
    // An iPhone identifies itself by the iOS manager's uuid, the other platforms by the real
    // device id.
    const std::string id = c.platform == RuntimePlatform::IPhonePlayer ? "IOS-UUID" : device;
    front->StartAttribution();
    front->StartAnalyticsService();
    // The user id and the language are expected on each platform; the login event, where there is
    // one, has to come after them.
    std::vector<Json> expected = {Json{{"user_id", id}},
                                  Json{{"user_property", "SystemLanguage"}, {"value", "Korean"}}};
    if (c.loginSent) expected.push_back(Json{{"event", "login"}});
    EXPECT_EQ(expected, Lines());
    std::vector<Json> attribution;
    // The custom id has to be set before the service is initialised, so it comes first in the
    // expected lines. Linux initialises without it.
    if (c.attributionId) attribution.push_back(Json{{"custom_user_id", id}});
    attribution.push_back(Json{{"initialised", true}});
    EXPECT_EQ(attribution, ReadLines(LocalAttributionService::File()));
  }
}

TEST_F(AppEventManagerTest, DirectEventsCarryNoUserProperties) {
  InstantDeviceID::FromCore()->SetUniqueID(55);
  front->LogEvent_BIEngine_Session();
  front->LogEvent_AppsFlyerConversionData(R"({"af_status":"Non-organic","af_message":"ok"})");
  front->LogEvent_AppsFlyerConversionData("not json");
  const auto lines = Lines();
  // One line for the session and three for the readable conversion data: two properties and the
  // event. The text that is not JSON adds none.
  ASSERT_EQ(4u, lines.size());
  EXPECT_EQ(Json::parse(R"({"event":"BIEngine_Session","parameters":{"User_ID":"55","Device_ID":")" +
                        InstantDeviceID::FromCore()->GetRealDeviceID() + R"("}})"),
            lines[0]);
  EXPECT_EQ(Json::parse(R"({"user_property":"af_status","value":"Non-organic"})"), lines[1]);
  EXPECT_EQ(Json::parse(R"({"user_property":"af_message","value":"ok"})"), lines[2]);
  // A field that the conversion data lacks, here is_first_launch, is still sent, as an empty text.
  EXPECT_EQ(Json::parse(R"({"event":"AppsFlyerConversionData","parameters":{"af_status":"Non-organic",
                           "af_message":"ok","is_first_launch":""}})"),
            lines[3]);
  // The front keeps the status for the properties of later events, and the unreadable text that
  // followed has not wiped it.
  EXPECT_EQ("Non-organic", front->af_status);
}

TEST_F(AppEventManagerTest, AnAnalyticsFileThatCannotBeWrittenLosesTheEventOnly) {
  // A folder where the file should be: every write fails, nothing throws.
  std::filesystem::create_directories(LocalAnalyticsService::File());
  // Three ways to the file are tried: an event with user properties, a direct event, and the start
  // of the service. An exception from one of them would fail the test by itself.
  front->LogEvent_ClickUI("Shop");
  front->LogEvent_BIEngine_Session();
  front->StartAnalyticsService();
  EXPECT_TRUE(std::filesystem::is_directory(LocalAnalyticsService::File()));
}

}  // namespace
}  // namespace halvane::servicestest
