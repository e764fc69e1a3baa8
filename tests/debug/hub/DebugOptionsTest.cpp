// The debug options' cheats and local tests against the local server: what each sends, where,
// with the pass phrase kept out of the address, the outcome logged, and the local changes.
#include <mutex>
#include <vector>

#include "DebugHubFixture.h"
#include "base/Format.h"
#include "data/balance/MSPManager.h"
#include "debug/panel/DebugPanel.h"
#include "engine/DeviceClock.h"
#include "hub/Core.h"
#include "save/Data_StageStar.h"
#include "services/LocalNotificationManager.h"
#include "services/LocalNotificationScheduler.h"

namespace halvane::debughubtest {
namespace {

// A test server that only records what reaches it.
class RecordingTestServer {
 public:
  // The handler is added before the server starts, so no request can slip past unrecorded. Each
  // one is answered with 200, whatever its path.
  RecordingTestServer() {
    hub.AddPlainHttpHandler([this](const server::PlainHttpRequest& request) {
      std::lock_guard lock(mutex);
      // The question mark is put in even when the query is empty.
      seen.push_back(request.path + "?" + request.query);
      return server::PlainHttpAnswer{200, "recorded", "text/plain"};
    });
    EXPECT_TRUE(hub.Start()) << hub.Error();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(hub.Port()); }
  // Gives back a copy, so the caller can look through it while further requests come in.
  std::vector<std::string> Seen() {
    std::lock_guard lock(mutex);
    return seen;
  }

  server::HubServer hub;
  std::mutex mutex;
  std::vector<std::string> seen;
};

// Reminders as a phone's scheduler would take them.
class RecordingScheduler final : public LocalNotificationScheduler {
 public:
  // Holds what the tests compare; the message body and the user data are dropped.
  struct Entry {
    int32_t id;
    int64_t seconds;
    std::string title;
  };
  // Static because the scheduler is handed over to the notification manager and the test keeps no
  // pointer to it. BeforeHub empties the list for each test.
  static std::vector<Entry>& Scheduled() {
    static std::vector<Entry> entries;
    return entries;
  }
  bool Initialize() override { return true; }
  // Notifications count as allowed, so a device setting is never the reason for a missing entry.
  bool AreNotificationsEnabled() const override { return true; }
  void Schedule(int32_t id, int64_t seconds, const std::string& title, const std::string&,
                const NotificationUserData&) override {
    Scheduled().push_back({id, seconds, title});
  }
  void CancelAll() override {}
  void SetBadge(int32_t) override {}
};

// Adds to the hub fixture a freshly registered options tab, a scheduler that records, and a log
// capture. The options object is shared by the whole process, so edited fields are put back after
// each test.
class DebugOptionsTest : public DebugHubTest {
 protected:
  void BeforeHub() override {
    RecordingScheduler::Scheduled().clear();
    CoreTemplateManagers().localNotificationManager =
        [](engine::GameObject& root) -> LocalNotificationManagerLink* {
      return root.AddComponent<LocalNotificationManager>(std::make_unique<RecordingScheduler>());
    };
  }
  void SetUp() override {
    DebugHubTest::SetUp();
    options = &DebugOptions::Current();
    // Taken before a test can edit anything; RestoreFields writes these values back.
    saved = *options;
    // OnStartup registers the tab anew, so the panel is emptied first and Find returns the
    // container made for this test.
    DebugPanel::Instance().Clear();
    DebugOptions::OnStartup();
    tab = DebugPanel::Instance().Find(DebugOptions::TabName);
    ASSERT_NE(nullptr, tab);
  }
  void TearDown() override {
    // A cheat still in flight may need the hub and the server for its answer, so the fixture waits
    // for the count to reach zero before taking either down.
    PumpUntil([&] { return options->CheatsInFlight() == 0; });
    RestoreFields();
    DebugPanel::Instance().Clear();
    DebugHubTest::TearDown();
  }
  // Covers only the fields that the tests here change. A test that edits another one has to add it
  // here and to Saved, or the value carries over into the next test.
  void RestoreFields() {
    options->ClearChapter = saved.ClearChapter;
    options->ClearStage = saved.ClearStage;
    options->EtcItemKey = saved.EtcItemKey;
    options->EtcItemCount = saved.EtcItemCount;
    options->HeroKey = saved.HeroKey;
  }
  // Presses the action's button and waits for its outcome line.
  void Press(const char* action, const std::string& line) {
    DebugPanelDriver driver;
    ASSERT_TRUE(driver.Click(DebugOptions::TabName, action));
    // The log is not cleared here, so a line from an earlier press would satisfy the wait at once.
    // Callers wait for a different line each time or clear the log in between.
    const bool heard = PumpUntil([&] { return log.Contains(line); });
    std::string lines;
    // On a timeout the cheat and panel lines heard so far are collected, so that the failure
    // message shows what came in place of the expected line.
    if (!heard)
      for (const auto& l : log.Lines())
        if (l.text.find("#치트사용#") != std::string::npos || l.text.find("DebugPanel") != std::string::npos)
          lines += l.text + "\n";
    EXPECT_TRUE(heard) << line << "\n" << lines;
  }
  // Adds a chapter row to the hub's own schemas. AddChapter(3, 3) makes MainChapter_3 with the
  // stages Stage_3_1, Stage_3_2 and Stage_3_3.
  void AddChapter(int chapter, int stages) {
    auto row = Row<MSP_MainChapter>("MainChapter_" + std::to_string(chapter));
    std::vector<base::Text> keys;
    for (int s = 1; s <= stages; ++s) keys.push_back(base::Text(base::Format("Stage_{0}_{1}", chapter, s)));
    row->StageCnt = keys;
    core->mspManager->SetRow<MSP_MainChapter>(row->Key.str(), row);
  }

  DebugOptions* options = nullptr;
  struct Saved {
    int32_t ClearChapter = 1, ClearStage = 1, EtcItemCount = 1;
    std::string EtcItemKey, HeroKey;
    // Copies field by field from the live options, which lets SetUp write a plain assignment.
    Saved& operator=(const DebugOptions& o) {
      ClearChapter = o.ClearChapter;
      ClearStage = o.ClearStage;
      EtcItemCount = o.EtcItemCount;
      EtcItemKey = o.EtcItemKey;
      HeroKey = o.HeroKey;
      return *this;
    }
  } saved;
  // Belongs to the panel and is no longer valid once the panel is cleared.
  DebugPanelContainer* tab = nullptr;
  engine::LogCapture log;
};

TEST_F(DebugOptionsTest, TheFieldsAreTheCheatCategoryInSortOrderWithTheirDefaults) {
  const auto groups = tab->Groups();
  ASSERT_FALSE(groups.empty());
  EXPECT_EQ(DebugOptions::Category, groups[0].category);
  std::vector<std::string> names;
  // Groups hold indexes into the container's fields, in display order, so each name is looked up
  // through them.
  for (size_t i : groups[0].fields)
    names.push_back(tab->fields()[i].name + "=" + tab->FieldText(tab->fields()[i].name).value_or("?"));
  EXPECT_EQ(
      (std::vector<std::string>{"ClearChapter=1", "ClearStage=1", "TutorialKey=Tutorial_001",
                                "BattlePassExp=100", "EtcItemKey=Item_ETC_Gold", "EtcItemCount=1",
                                "EquipItemKey=Item_Weapon_Pistol_Bow_1", "EquipItemSchema=Item_Weapon_Pistol",
                                "HeroKey=Costume_1_1010", "HeroGrade=1", "HeroLevel=1"}),
      names);
  // The actions carry no category: they are the default group's.
  EXPECT_EQ("", groups.back().category);
  // The number of buttons is part of the check: an action added or removed changes it.
  EXPECT_EQ(19u, groups.back().actions.size());
}

TEST_F(DebugOptionsTest, AGrantReachesTheServersAccountAndItsOutcomeIsLoggedWithoutThePassPhrase) {
  AppSwitch::SetUseServer(AppSwitch::UseServerType::Local);
  ASSERT_TRUE(tab->SetFieldText("EtcItemKey", "Item_ETC_Gold"));
  ASSERT_TRUE(tab->SetFieldText("EtcItemCount", "500"));
  // The account may not hold the item yet; the empty text then counts as 0 in the sums below.
  const std::string before = ServerData("Item_ETC_Gold");
  Press("GetEtcItem", "#치트사용# ETC 아이템 획득 / HTTP 200");
  EXPECT_EQ(std::to_string(std::stoi(before.empty() ? "0" : before) + 500), ServerData("Item_ETC_Gold"));
  const std::string sent = base::Format(
      "/Projects/Halvane/ItemTest?type=13&serverid={0}&userid={1}"
      "&itemkey=Item_ETC_Gold&itemcount=500",
      core->userSecureDataManager->GetGameServer(), user);
  EXPECT_TRUE(log.Contains(sent));
  // Goes through each captured line, not just the one for this request.
  for (const auto& line : log.Lines()) EXPECT_EQ(std::string::npos, line.text.find(PassPhrase)) << line.text;

  // A refusal is reported as such, and changes nothing.
  ASSERT_TRUE(tab->SetFieldText("EtcItemKey", "Item_ETC_Nothing"));
  Press("GetEtcItem", "#치트사용# ETC 아이템 획득 / HTTP 400");
  // The same sum as before: the refused grant has not moved the balance.
  EXPECT_EQ(std::to_string(std::stoi(before.empty() ? "0" : before) + 500), ServerData("Item_ETC_Gold"));
  // Without a pass phrase (the server reads the same setting here: it is closed then) the
  // refusal is what is logged.
  platform::Settings::Instance().Clear(DebugOptions::PassPhraseSetting);
  Press("GetEtcItem", "#치트사용# ETC 아이템 획득 / HTTP 403");
}

TEST_F(DebugOptionsTest, TheAlphaBuildAsksTheAlphaServerTheOthersTheDevelopmentOneAndTheLiveBuildNone) {
  RecordingTestServer dev, alpha;
  platform::Settings::Instance().Set(DebugOptions::DevUrlSetting, dev.Url());
  // The slash at the end is deliberate. The path recorded below still begins with a single one, so
  // the two parts must be joined without doubling it.
  platform::Settings::Instance().Set(DebugOptions::AlphaUrlSetting, alpha.Url() + "/");
  struct Case {
    AppSwitch::UseServerType environment;
    size_t dev, alpha;
  };
  // The counts are running totals, since neither server is emptied between cases. Test raises the
  // first from 1 to 2, Alpha raises the second to 1, and Real leaves both as they were.
  const Case cases[] = {{AppSwitch::UseServerType::Local, 1, 0},
                        {AppSwitch::UseServerType::Test, 2, 0},
                        {AppSwitch::UseServerType::Alpha, 2, 1},
                        {AppSwitch::UseServerType::Real, 2, 1}};
  for (const Case& c : cases) {
    AppSwitch::SetUseServer(c.environment);
    // Each case waits for the same beginning of a line, so the previous outcome has to go first.
    log.Clear();
    options->GetHero();
    // The text stops before the result, so the wait ends both for an HTTP status and for a request
    // that was not sent.
    EXPECT_TRUE(PumpUntil([&] { return log.Contains("#치트사용# 영웅 획득 / "); }));
    EXPECT_EQ(c.dev, dev.Seen().size()) << static_cast<int>(c.environment);
    EXPECT_EQ(c.alpha, alpha.Seen().size()) << static_cast<int>(c.environment);
  }
  // The log was last cleared for the Real case, so this line is that case's outcome.
  EXPECT_TRUE(log.Contains("#치트사용# 영웅 획득 / not sent: live server build"));
  ASSERT_EQ(1u, alpha.Seen().size());
  EXPECT_EQ(base::Format("/Projects/Halvane/ItemTest?type=11&serverid={0}&userid={1}"
                         "&herokey=Costume_1_1010&herograde=1&herolevel=1",
                         core->userSecureDataManager->GetGameServer(), user),
            alpha.Seen()[0]);
  // Texts are sent URL-encoded.
  AppSwitch::SetUseServer(AppSwitch::UseServerType::Local);
  // The space, the ampersand and the equals sign would each break the query. Sent as %20, %26 and
  // %3D they stay inside herokey and start no parameter x.
  options->HeroKey = "Costume 1&x=2";
  log.Clear();
  options->GetHero();
  EXPECT_TRUE(PumpUntil([&] { return log.Contains("#치트사용# 영웅 획득 / "); }));
  ASSERT_EQ(3u, dev.Seen().size());
  EXPECT_NE(std::string::npos, dev.Seen()[2].find("&herokey=Costume%201%26x%3D2&")) << dev.Seen()[2];
}

TEST_F(DebugOptionsTest, ClearingProgressWritesStarsAndTheClearedStageLocallyEvenInTheLiveBuild) {
  AppSwitch::SetUseServer(AppSwitch::UseServerType::Real);
  for (int c = 1; c <= 3; ++c) AddChapter(c, 3);
  UserSecureDataManager& store = *core->userSecureDataManager;
  struct Case {
    int chapter, stage;
    std::vector<std::string> starred, plain;
  };
  // Chapters before the chosen one are starred whole, the chosen one up to its stage. With (3, 2)
  // that is all of 1 and 2, then Stage_3_1 and Stage_3_2 but not Stage_3_3. Chapter 0 stars
  // nothing, even with stage 5, and (2, 0) stars chapter 1 alone.
  const Case cases[] = {
      {3, 2, {"Stage_1_1", "Stage_1_3", "Stage_2_2", "Stage_3_1", "Stage_3_2"}, {"Stage_3_3"}},
      {0, 5, {}, {"Stage_1_1", "Stage_3_1"}},
      {2, 0, {"Stage_1_1", "Stage_1_3"}, {"Stage_2_1"}},
  };
  for (const Case& c : cases) {
    // A fresh save file each time: what one case writes is not the next one's.
    ASSERT_TRUE(store.ResetAllData());
    options->ClearChapter = c.chapter;
    options->ClearStage = c.stage;
    options->ClearChapterStage();
    // The default of -1 tells a stored 0 from a value that was never written.
    EXPECT_EQ(c.chapter, store.GetData_Int("MaxClearedChapter", -1));
    EXPECT_EQ(c.stage, store.GetData_Int("MaxClearedStage", -1));
    for (const std::string& key : c.starred)
      EXPECT_EQ(Data_StageStar(true, true, true), store.GetStageStarData(key)) << c.chapter << " " << key;
    for (const std::string& key : c.plain)
      EXPECT_EQ(Data_StageStar(), store.GetStageStarData(key)) << c.chapter << " " << key;
  }
  // This line comes from the first case; the log is kept through all three.
  EXPECT_TRUE(log.Contains("#치트사용# Stage_3_2 클리어"));
  EXPECT_TRUE(PumpUntil(
      [&] { return log.Contains("#치트사용# 챕터 스테이지 클리어 / not sent: live server build"); }));
}

TEST_F(DebugOptionsTest, SkippingTutorialsStartsEveryTutorialOnBothSides) {
  AppSwitch::SetUseServer(AppSwitch::UseServerType::Local);
  // The hub gets the same three keys that the fixture wrote into the server's content, so both
  // sides know the same tutorials.
  for (const char* key : {"Tutorial_001", "Tutorial_006", "Tutorial_001_v2"})
    core->mspManager->SetRow<MSP_Tutorial>(key, Row<MSP_Tutorial>(key));
  options->SkipAllTutorials();
  // Read without stepping the host: the local progress must be written before the call returns,
  // while the server's part is waited for further down.
  const auto started = core->userSecureDataManager->GetTutorialProgress();
  EXPECT_EQ(3u, started.size());
  EXPECT_TRUE(started.contains("Tutorial_006"));
  EXPECT_TRUE(log.Contains("#치트사용# 모든 튜토리얼 스킵"));
  EXPECT_TRUE(PumpUntil([&] { return log.Contains("(서버) / HTTP 200"); }));
  EXPECT_EQ(R"(["Tutorial_001","Tutorial_006","Tutorial_001_v2"])", ServerData("TutorialProgress"));
}

TEST_F(DebugOptionsTest, ATestReminderIsDueInFiveSecondsEvenAtNightAndIsNotStored) {
  engine::ManualClock clock(base::DateTime(2026, 12, 28, 23, 40, 0, 0, base::DateTimeKind::Utc));
  // Puts the manual clock in place of the real one until the test's scope ends.
  engine::ScopedClock using_(clock);
  const size_t storedBefore = core->userSecureDataManager->GetLocalNotificationList().size();
  options->LocalPush_HotTimeEvening_In5s();
  options->LocalPush_OfflineReward_In5s();
  const auto& scheduled = RecordingScheduler::Scheduled();
  ASSERT_EQ(2u, scheduled.size());
  EXPECT_EQ(2013, scheduled[0].id);
  EXPECT_EQ(1001, scheduled[1].id);
  // A delay of 4 is accepted as well as 5, so the check does not hang on how a part of a second is
  // rounded.
  for (const auto& entry : scheduled) EXPECT_TRUE(entry.seconds == 5 || entry.seconds == 4) << entry.seconds;
  // Comparing with the earlier length leaves room for reminders that were stored before the test
  // began.
  EXPECT_EQ(storedBefore, core->userSecureDataManager->GetLocalNotificationList().size());
}

}  // namespace
}  // namespace halvane::debughubtest
