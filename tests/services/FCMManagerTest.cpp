// The push messages: the start-up on the local service, the token kept on Android only, the
// hour window of a push gift on the device's clock, and the gift stored from its JSON.
#include "services/FCMManager.h"

#include <regex>
#include <thread>

#include "engine/DeviceClock.h"
#include "engine/Log.h"
#include "save/SaveJson.h"
#include "save/UserSecureDataManager.h"
#include "server/NetTestSupport.h"
#include "services/AppEventManager_Korva.h"
#include "services/ServicesFixture.h"
#include "support/LoopbackHttpEndpoint.h"

namespace halvane::servicestest {
namespace {

using Json = nlohmann::ordered_json;
using Data = std::vector<std::pair<std::string, std::string>>;

// A gift list as the editor aid prints it, with the given mail ids.
std::string Gifts(std::initializer_list<const char*> ids) {
  std::vector<MSP_MailData> mails;
  for (const char* id : ids) {
    MSP_MailData mail;
    mail.GroupKey = "MailBox_0_1";
    mail.UniqueID = id;
    mail.Title = "Mail_Title_Push";
    mail.SenderNickName = "GM";
    mails.push_back(mail);
  }
  return SaveJson::Serialize(mails);
}

class FCMManagerTest : public ServicesTest {
 protected:
  FCMManagerTest() { host.StepFrames(2); }
  ~FCMManagerTest() override { LocalPushService::Instance().Reset(); }

  std::vector<std::string> StoredGiftIds() const {
    std::vector<std::string> ids;
    for (const MSP_MailData& mail : core->userSecureDataManager->GetPushGiftData())
      ids.push_back(mail.UniqueID);
    return ids;
  }
  // The device's local time of day, the UTC clock left where it is on the day.
  void SetLocalTime(int hour, int minute) {
    host.clock().SetUtc(base::DateTime(2026, 3, 2, 0, 0, 0, 0, base::DateTimeKind::Utc));
    host.clock().SetOffset(base::TimeSpan::FromHours(hour) + base::TimeSpan::FromMinutes(minute));
  }
};

TEST_F(FCMManagerTest, TheHubsManagerSubscribesAsksAndKeepsTheInstallsToken) {
  FCMManager* push = core->fcmManager.Get();
  ASSERT_NE(nullptr, push);
  EXPECT_EQ(FCMManager::DependencyStatus::Available, push->dependencyStatus);
  EXPECT_TRUE(push->isFirebaseInitialized);
  EXPECT_EQ(std::vector<std::string>{"TestTopic"}, LocalPushService::Instance().Topics());
  EXPECT_TRUE(LocalPushService::Instance().PermissionRequested());
  EXPECT_TRUE(std::regex_match(push->fcmToken, std::regex("local-[0-9a-f]{32}"))) << push->fcmToken;
  // One per install: the preferences keep it on disk for the next run.
  platform::Preferences::Instance().Reload();
  EXPECT_EQ(push->fcmToken, platform::Preferences::Instance().GetString(LocalPushService::TokenKey));
}

// "fcm_info" reports the token the manager holds: Android keeps it, iPhone does not.
TEST_F(FCMManagerTest, OnlyAndroidKeepsTheTokenForTheLogServer) {
  testsupport::LoopbackHttpEndpoint endpoint;
  platform::Settings::Instance().Set(AppEventManager_Korva::EndpointSetting, endpoint.Url());
  auto* korva = dynamic_cast<AppEventManager_Korva*>(front->appEventManager_Korva.Get());
  ASSERT_NE(nullptr, korva);
  host.clock().SetOffset(base::TimeSpan::FromHours(9));
  for (const auto platformName :
       {platform::RuntimePlatform::Android, platform::RuntimePlatform::IPhonePlayer}) {
    SCOPED_TRACE(platform::RuntimePlatformName(platformName));
    platform::DeviceInfo::Instance().SetPlatform(platformName);
    engine::GameObject* object = engine::GameObject::Create("Push");
    core->fcmManager = object->AddComponent<FCMManager>();
    host.StepFrames(2);
    korva->LogEvent_FCMInfo();
    ASSERT_TRUE(nettest::PumpUntil(host, [&] { return korva->PostsInFlight() == 0; }));
    const Json record = Json::parse(endpoint.Requests().back().body);
    EXPECT_EQ("fcm_info", record["event_name"]);
    const std::string expected =
        platformName == platform::RuntimePlatform::Android ? LocalPushService::InstallToken() : "";
    EXPECT_EQ(Json({{"fcmToken", expected}, {"time_zone_offset_seconds", "32400"}}), record["event_params"]);
    engine::Destroy(object);
    host.StepFrames(1);
  }
  platform::Settings::Instance().Clear(AppEventManager_Korva::EndpointSetting);
}

// The window is whole hours of the device's local clock, both ends included; a missing start
// opens it from midnight, a missing end closes it for good.
TEST_F(FCMManagerTest, APushGiftAppliesOnlyInsideItsHours) {
  struct Case {
    std::optional<const char*> start, end;
    int hour, minute;
    bool applies;
  };
  const Case cases[] = {
      {"9", "18", 9, 0, true},
      {"9", "18", 18, 59, true},
      {"9", "18", 19, 0, false},
      {"9", "18", 8, 59, false},
      {"9", std::nullopt, 12, 0, false},
      {"9", std::nullopt, 23, 59, false},
      {std::nullopt, "10", 0, 0, true},
      {std::nullopt, "10", 10, 59, true},
      {std::nullopt, "10", 11, 0, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string id = "Push_" + std::to_string(++n);
    SCOPED_TRACE(id + " at " + std::to_string(c.hour) + ":" + std::to_string(c.minute));
    SetLocalTime(c.hour, c.minute);
    Data data;
    if (c.start) data.emplace_back("StartTime", *c.start);
    if (c.end) data.emplace_back("EndTime", *c.end);
    data.emplace_back("PushDataJSON", Gifts({id.c_str()}));
    const auto before = StoredGiftIds();
    const auto result = core->fcmManager->CheckPushData(data);
    const auto after = StoredGiftIds();
    EXPECT_EQ(c.applies ? FCMManager::PushGiftResult::Stored : FCMManager::PushGiftResult::OutsideWindow,
              result);
    EXPECT_EQ(before.size() + (c.applies ? 1 : 0), after.size());
    if (c.applies) {
      EXPECT_EQ(id, after.back());
    }
  }
}

// Messages handed to the service on another thread reach the game on the main thread; a bad
// hour fails that message alone, and a gift list that does not read stores nothing.
TEST_F(FCMManagerTest, DeliveredMessagesApplyOnTheMainThreadEachOnItsOwn) {
  SetLocalTime(12, 0);
  core->userSecureDataManager->SetPushGiftData(std::vector<MSP_MailData>{});
  AppSwitch::SetIsLog(true);
  engine::LogCapture log;
  const auto message = [](Data data) {
    PushMessage m;
    m.from = "/topics/TestTopic";
    m.notification = PushMessage::Notification{"Gift", "A gift for you"};
    m.data = std::move(data);
    return m;
  };
  std::thread sender([&] {
    LocalPushService& service = LocalPushService::Instance();
    service.Deliver(
        message({{"StartTime", "nine"}, {"EndTime", "18"}, {"PushDataJSON", Gifts({"Push_Bad"})}}));
    service.Deliver(message({{"StartTime", "0"}, {"EndTime", "23"}, {"PushDataJSON", "[{\"GroupKey\":"}}));
    service.Deliver(
        message({{"StartTime", "0"}, {"EndTime", "23"}, {"PushDataJSON", Gifts({"Push_A", "Push_B"})}}));
    service.Deliver(message({{"StartTime", "0"}, {"EndTime", "23"}, {"PushDataJSON", Gifts({"Push_A"})}}));
  });
  sender.join();
  EXPECT_TRUE(StoredGiftIds().empty()) << "applied off the main loop";
  host.StepFrames(1);
  EXPECT_EQ((std::vector<std::string>{"Push_A", "Push_B"}), StoredGiftIds());
  EXPECT_TRUE(log.Contains("StartTime is not a whole number"));
  EXPECT_TRUE(log.Contains("unreadable PushDataJSON"));
}

TEST_F(FCMManagerTest, WithTheServiceUnavailablePushStaysOffForTheRun) {
  LocalPushService::Instance().Reset();
  LocalPushService::Instance().nextStatus = FCMManager::DependencyStatus::UnavailableMissing;
  AppSwitch::SetIsLog(true);
  engine::LogCapture log;
  engine::GameObject* object = engine::GameObject::Create("Push");
  FCMManager* push = object->AddComponent<FCMManager>();
  host.StepFrames(2);
  EXPECT_EQ(FCMManager::DependencyStatus::UnavailableMissing, push->dependencyStatus);
  EXPECT_FALSE(push->isFirebaseInitialized);
  EXPECT_TRUE(LocalPushService::Instance().Topics().empty());
  EXPECT_TRUE(push->fcmToken.empty());
  EXPECT_TRUE(log.Contains("UnavailableMissing"));
}

// The editor aid's output is the push data a gift carries: fed back, it stores that mail.
TEST_F(FCMManagerTest, TheMadePushDataIsAGiftTheGameStores) {
  SetLocalTime(10, 0);
  FCMPushDataMaker maker;
  maker.titleKey = "Mail_Title_Event";
  maker.messageKey = "Mail_Message_Event";
  const Json made = Json::parse(maker.Make());
  ASSERT_TRUE(made.is_array());
  ASSERT_EQ(1u, made.size());
  EXPECT_EQ("MailBox_0_1", made[0]["GroupKey"]);
  EXPECT_EQ("GM", made[0]["SenderNickName"]);
  EXPECT_EQ(0, made[0]["SenderID"]);
  EXPECT_EQ("Mail_Title_Event", made[0]["Title"]);
  EXPECT_EQ("Mail_Message_Event", made[0]["Message"]);
  EXPECT_EQ(engine::Clock().UtcNow().Ticks(), made[0]["SendDateTicks"].get<int64_t>());
  EXPECT_TRUE(std::regex_match(made[0]["UniqueID"].get<std::string>(), std::regex("[0-9a-f]{32}")));

  EXPECT_EQ(FCMManager::PushGiftResult::Stored,
            core->fcmManager->CheckPushData({{"EndTime", "10"}, {"PushDataJSON", made.dump()}}));
  const auto gifts = core->userSecureDataManager->GetPushGiftData();
  ASSERT_FALSE(gifts.empty());
  EXPECT_EQ(made[0]["UniqueID"].get<std::string>(), gifts.back().UniqueID.str());
  EXPECT_EQ("Mail_Title_Event", gifts.back().Title.str());
}

}  // namespace
}  // namespace halvane::servicestest
