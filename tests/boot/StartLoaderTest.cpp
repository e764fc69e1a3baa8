/*
 * Boots the start scene from its first step to its end against scripted server answers and checks
 * where the run stops: completed, restarted or held at a popup. Loading the scene builds a new
 * loader whose services read the fixture's queues and bump its counters, while every step label is
 * collected in order. Tests fill the queues before loading, then either run until the loader
 * leaves its running state or step a fixed number of frames when it is meant to hold. The last two
 * tests skip the boot and call single parts of the loader on a core they create themselves.
 */
#include "boot/StartLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "boot/BootServices.h"
#include "common/AppSwitch.h"
#include "data/balance/MSPManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "hub/Core.h"
#include "hub/CoreTemplate.h"
#include "hub/GameSceneManager.h"
#include "hub/HubStandIns.h"
#include "platform/CrashReporter.h"
#include "platform/DataRoot.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "ui/framework/SequentialProgressBar.h"

namespace halvane {
namespace {

using Code = NetworkDefine::ResponseCode;
using State = StartLoader::RunState;

// With its defaults this is an answer that lets the boot go through, so a test names only the part
// it changes. State 2 is maintenance, update type 1 recommends an update and type 2 forces one.
// For the login, false builds a refused one, while nullopt leaves the part out altogether; the
// loader treats these two differently.
RES_StartLoader_AllInOne Answer(int32_t state = 1, bool isUpdate = false, int32_t updateType = 0,
                                std::optional<bool> login = true) {
  RES_StartLoader_AllInOne answer;
  answer.serverCheck = RES_StartLoader_ServerCheck{state, base::Text("back at six")};
  answer.gameVersionCheck = RES_StartLoader_GameVersionCheck{isUpdate, 200, updateType};
  if (login) {
    RES_StartLoader_Login part;
    part.isSuccess = *login;
    part.UniqueID = 77;
    part.ServerID = 3;
    part.CreateDateTime = 638400000000000000;
    part.SocialID = std::map<std::string, std::string>{{"Google", "g-77"}};
    answer.login = part;
  }
  return answer;
}

// The start scene with a loader whose server is a script: each all-in-one send takes the next
// answer (none: no usable answer), each balance call the next result; the last ones repeat.
class StartLoaderTest : public ::testing::Test {
 protected:
  StartLoaderTest() : dataRoot(temp.path()) {
    platform::DeviceInfo::Instance().Reset();
    platform::DeviceInfo::Instance().SetRegion("US");
    platform::Preferences::Instance().Reload();
    platform::Preferences::Instance().DeleteAll();
    RegisterCoreTemplate();
    RegisterBootTemplates();
    // The scene's builder runs at each load, so a test that boots twice gets a second loader and
    // the fixture's pointers move on to it.
    engine::SceneRegistry::Global().Register(std::string(GameSceneManager::StartLoaderScene),
                                             [this](engine::Scene&) { MakeLoader(); });
  }
  ~StartLoaderTest() override {
    platform::Preferences::Instance().DeleteAll();
    platform::DeviceInfo::Instance().Reset();
  }

  void MakeLoader() {
    engine::GameObject* object = engine::GameObject::Create(StartLoader::ObjectName);
    loader = object->AddComponent<StartLoader>();
    engine::GameObject* bar = engine::GameObject::Create("Bar", object);
    progressBar = bar->AddComponent<SequentialProgressBar>();
    progressBar->slider = engine::GameObject::Create("Slider", bar)->AddComponent<engine::Slider>();
    progressBar->perText =
        engine::GameObject::Create("Text_Percent", bar)->AddComponent<engine::TextMeshText>();
    loader->sequentialProgressBar = progressBar;
    loader->semiLoading = engine::GameObject::Create("SemiLoading", object);
    // Labels pile up over all boots of a test. Tests that count them or look at the last one after
    // another boot clear the list first.
    loader->onStep = [this](int32_t, std::string_view label) { labels.emplace_back(label); };
    loader->services.connect = []() -> engine::Task<void> { co_return; };
    loader->services.sendAllInOne =
        [this](std::function<void(Code, std::optional<RES_StartLoader_AllInOne>)> handler)
        -> engine::Task<void> {
      ++sends;
      // Copied, not referenced, because the pop on the next line would destroy the entry. The last
      // entry is never popped, so a queue with one empty entry fails every send, while four empty
      // ones and an answer succeed on the fifth.
      const std::optional<RES_StartLoader_AllInOne> next = allInOne.front();
      if (allInOne.size() > 1) allInOne.pop_front();
      // For an empty entry the handler is never called and the task simply ends. That is how a
      // send without a usable answer looks to the loader.
      if (next) handler(Code::Success, next);
      co_return;
    };
    loader->services.getVCBalanceData = [this](std::vector<std::string> names) -> engine::Task<bool> {
      ++balanceCalls;
      // Checked inside the service, so every test that gets as far as the balance step also
      // verifies the size of the request.
      EXPECT_EQ(29u, names.size());
      const bool next = balance.front();
      if (balance.size() > 1) balance.pop_front();
      co_return next;
    };
    // Only counted. No scene is loaded, so the loader stays in place and its Restarted state can
    // still be read.
    loader->services.reloadStartScene = [this] { ++reloads; };
  }

  // Loading has to come first: the wait looks at the fixture's loader, and one left from an
  // earlier boot would already count as finished.
  void Boot() {
    host.engine().LoadScene(GameSceneManager::StartLoaderScene);
    Run();
  }
  void Run(int frames = 600) {
    // NotStarted is waited through as well, or the wait would end on a fresh loader before its
    // first step. Callers still check the state afterwards, since a boot that holds uses up the
    // frames without reaching an end.
    host.RunUntil(
        [&] { return loader->runState() != State::Running && loader->runState() != State::NotStarted; },
        frames);
  }
  bool Reached(std::string_view label) const {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
  }
  // Counts calls on the current core's popup manager, so shows from before a core was replaced are
  // not included. If the manager is not the recording kind, the result is 0.
  int Shown(std::string_view popup) const {
    auto* popUps = dynamic_cast<UIPopUpManagerStandIn*>(Core::Instance()->uiPopUpManager.Get());
    return popUps ? static_cast<int>(std::count(popUps->Calls().begin(), popUps->Calls().end(),
                                                "uiPopUpManager.Show(" + std::string(popup) + ")"))
                  : 0;
  }

  testsupport::TempDir temp;
  platform::ScopedDataRoot dataRoot;
  AppSwitch::Scoped switches{false};
  engine::TestHost host;
  StartLoader* loader = nullptr;
  SequentialProgressBar* progressBar = nullptr;
  std::vector<std::string> labels;
  // One good answer that repeats, so a test that leaves the queues alone boots to the end.
  std::deque<std::optional<RES_StartLoader_AllInOne>> allInOne{Answer()};
  std::deque<bool> balance{true};
  int sends = 0, balanceCalls = 0, reloads = 0;
};

TEST_F(StartLoaderTest, StepCountsBarMaximaAndTimingLinesPerBuild) {
  struct Case {
    bool log;
    size_t steps;
    int32_t max;
  };
  // A log build has two steps more, 23 against 21. In both builds the bar's maximum is one less
  // than the number of steps, 22 and 20.
  for (const Case c : {Case{true, 23, 22}, Case{false, 21, 20}}) {
    SCOPED_TRACE(c.log ? "log build" : "release build");
    AppSwitch::SetIsLog(c.log);
    labels.clear();
    Boot();
    ASSERT_EQ(State::Completed, loader->runState()) << loader->problem();
    EXPECT_EQ(c.steps, labels.size());
    EXPECT_EQ(c.max, loader->totalSteps);
    EXPECT_EQ(c.max, loader->sequentialProgressBar->maxNum());
    // The last step counts one past the maximum; the bar stays full.
    EXPECT_FLOAT_EQ(1.0f, progressBar->slider->value());
    // 23 steps ran, yet the text stops at 22/22 because the count is held at the maximum. The
    // release build shows the percentage alone.
    EXPECT_EQ(c.log ? "22/22 (100.00%)" : "100.00%", progressBar->perText->text());
    // Finished steps are timed from 0 in a log build, not at all in a release build.
    EXPECT_EQ(c.log ? static_cast<int32_t>(c.steps) : 0, loader->logger.checkCount());
    // The same step sits at index 13 in a log build and 11 in a release build. That shift of two
    // is the whole difference in step count, so the extra steps come before it.
    EXPECT_EQ(" StartLoader / CheckAllInOneAsync", labels[c.log ? 13 : 11]);
    EXPECT_TRUE(loader->loadCompleted());
    EXPECT_FALSE(loader->IsObjectActive());
    EXPECT_TRUE(StartLoader::FindServiceObject(EmptyMainMenu::ObjectName)->activeSelf());
  }
}

TEST_F(StartLoaderTest, ASecondRunReplacesCoreAndEventSystemAndKeepsTheAnalyticsAndTheLobby) {
  // Objects are told apart by instance id: a replaced object's memory may well hold its
  // successor, so addresses prove nothing.
  const auto id = [](std::string_view name) {
    // An absent object gives 0, so the comparisons below go together with checks against 0.
    engine::GameObject* object = StartLoader::FindServiceObject(name);
    return object ? object->GetInstanceID() : 0;
  };
  Boot();
  ASSERT_EQ(State::Completed, loader->runState());
  const int32_t core = id(Core::ObjectName);
  const int32_t events = id("EventSystem");
  const int32_t analytics = id(BootAnalyticsLink::ObjectName);
  const int32_t lobby = id(EmptyMainMenu::ObjectName);
  // Without this, an analytics or lobby object missing from both boots would compare equal, 0 with
  // 0, and pass as kept.
  for (int32_t first : {core, events, analytics, lobby}) EXPECT_NE(0, first);
  Boot();
  ASSERT_EQ(State::Completed, loader->runState());
  EXPECT_NE(0, id(Core::ObjectName));
  EXPECT_NE(core, id(Core::ObjectName));
  EXPECT_NE(0, id("EventSystem"));
  EXPECT_NE(events, id("EventSystem"));
  EXPECT_TRUE(StartLoader::FindServiceObject("EventSystem")->GetComponent<engine::EventSystem>());
  EXPECT_EQ(analytics, id(BootAnalyticsLink::ObjectName));
  EXPECT_EQ(lobby, id(EmptyMainMenu::ObjectName));
}

TEST_F(StartLoaderTest, FunnelEventsGoBetweenTheStepsOncePerInstall) {
  Boot();
  ASSERT_EQ(State::Completed, loader->runState());
  const std::vector<std::string>& calls = RecordingAppEventManager::Instance()->calls;
  // Only the funnel events are picked out, in call order; other analytics calls may lie between
  // them.
  std::vector<std::string> funnel;
  for (const std::string& call : calls)
    if (call.rfind("UserFlow(", 0) == 0) funnel.push_back(call);
  // The numbers are not consecutive: 6 and 14 to 20 do not occur in this boot. As the lists are
  // compared whole, an extra, missing or swapped event fails.
  const std::vector<std::string> expected = {"UserFlow(1)",  "UserFlow(2)",  "UserFlow(3)",  "UserFlow(4)",
                                             "UserFlow(5)",  "UserFlow(7)",  "UserFlow(8)",  "UserFlow(9)",
                                             "UserFlow(10)", "UserFlow(11)", "UserFlow(12)", "UserFlow(13)",
                                             "UserFlow(21)", "UserFlow(22)"};
  EXPECT_EQ(expected, funnel);
  // Checked on the full list, so this event follows the last funnel event and everything else.
  EXPECT_EQ("LogEvent_FCMInfo()", calls.back());
}

TEST_F(StartLoaderTest, TermsShowOnlyInConsentRegionsUntilAccepted) {
  // The lower-case "kr" is refused where "KR" is accepted below, so the match depends on case. An
  // empty region asks for no consent.
  for (const char* region : {"kr", "GB", "US", ""})
    EXPECT_FALSE(StartLoader::IsShowGameTermsAndConditions(region));
  EXPECT_TRUE(StartLoader::IsShowGameTermsAndConditions("KR"));
  EXPECT_TRUE(StartLoader::IsShowGameTermsAndConditions("MT"));
  EXPECT_EQ(28u, StartLoader::ConsentRegions().size());

  platform::DeviceInfo::Instance().SetRegion("KR");
  host.engine().LoadScene(GameSceneManager::StartLoaderScene);
  host.RunUntil([&] { return !loader->shownPopup().empty(); }, 200);
  EXPECT_EQ("UI_Agreement", loader->shownPopup());
  // Steps on with the popup open to show that the boot really waits: the label stays at the terms
  // step and nothing has been sent.
  host.StepFrames(30);
  EXPECT_EQ("StartLoader / ShowGameTermsAndConditions", loader->currentLabel());
  EXPECT_EQ(0, sends);
  // Accepting stores the flag that is checked below and lets the waiting step go on.
  loader->OnAgreementStart();
  Run();
  ASSERT_EQ(State::Completed, loader->runState());
  EXPECT_EQ(1, platform::Preferences::Instance().GetInt("IsAgreement"));
  // Accepted once: never again, also after a restart.
  EXPECT_FALSE(StartLoader::IsShowGameTermsAndConditions("KR"));
  // Nobody accepts during this boot. If the terms came up again it would hold there and never
  // reach Completed.
  Boot();
  EXPECT_EQ(State::Completed, loader->runState());
}

TEST_F(StartLoaderTest, AllInOneTriesFiveTimesThenRestartsAndNoLaterStepRuns) {
  // Four empty answers and a good one: the fifth try is the last allowed and still succeeds, so no
  // reload is asked for.
  allInOne = {std::nullopt, std::nullopt, std::nullopt, std::nullopt, Answer()};
  Boot();
  EXPECT_EQ(State::Completed, loader->runState());
  EXPECT_EQ(5, sends);
  EXPECT_EQ(0, reloads);

  // A single empty entry repeats without end, so the five sends counted below come from the
  // loader's own limit and not from the queue.
  allInOne = {std::nullopt};
  sends = 0;
  labels.clear();
  Boot();
  EXPECT_EQ(State::Restarted, loader->runState());
  EXPECT_EQ(5, sends);
  EXPECT_EQ(1, reloads);
  // The failed step is the last label, so nothing was started after the restart was requested.
  EXPECT_EQ(" StartLoader / CheckAllInOneAsync", labels.back());
  EXPECT_FALSE(Reached("Core / AddressableAssetManager.InitializeAsync"));
}

TEST_F(StartLoaderTest, MaintenanceStoresTheIdentityShowsItsPopupAndHolds) {
  allInOne = {Answer(2)};
  host.engine().LoadScene(GameSceneManager::StartLoaderScene);
  // A fixed number of frames, because a held boot stays Running and a wait for its end would not
  // be met.
  host.StepFrames(120);
  EXPECT_EQ(State::Running, loader->runState());
  // Maintenance is a usable answer, so it is not retried as an empty one would be.
  EXPECT_EQ(1, sends);
  EXPECT_EQ("UI_PopUp_ServerState", loader->shownPopup());
  EXPECT_EQ(1, Shown("UI_PopUp_ServerState"));
  EXPECT_NE(std::string::npos, loader->problem().find("back at six"));
  // The login part of the answer is stored although the boot holds: server 3, user id 77 and the
  // creation time, which is kept as text.
  EXPECT_EQ(3, Core::Instance()->userSecureDataManager->GetGameServer());
  EXPECT_EQ("638400000000000000", Core::Instance()->userSecureDataManager->GetData("UserCreateDate").str());
  EXPECT_EQ("77", platform::CrashReporter::Instance().UserId());
  auto* session = dynamic_cast<RecordingSession*>(BootSessionLink::Instance());
  ASSERT_NE(nullptr, session);
  EXPECT_EQ("g-77", session->connectedSocialID["Google"]);
}

TEST_F(StartLoaderTest, UpdateKindsRecommendedGoesOnWhenClosedForcedNever) {
  allInOne = {Answer(1, true, 2)};
  host.engine().LoadScene(GameSceneManager::StartLoaderScene);
  host.StepFrames(120);
  EXPECT_EQ("UI_VersionCheck_Force", loader->shownPopup());
  EXPECT_EQ(State::Running, loader->runState());
  loader->OnRecommendedUpdateClose();  // not a button of the forced popup: the flag is set again
  EXPECT_EQ(" StartLoader / CheckAllInOneAsync", loader->currentLabel());

  // The first loader is still held at the forced popup. Loading the scene again builds a new one,
  // and the checks below look at that one.
  allInOne = {Answer(1, true, 1)};
  host.engine().LoadScene(GameSceneManager::StartLoaderScene);
  host.StepFrames(120);
  EXPECT_EQ("UI_VersionCheck_Recommend", loader->shownPopup());
  EXPECT_EQ(State::Running, loader->runState());
  // The step waits for this call; afterwards the boot runs on to the end without asking the server
  // again.
  loader->OnRecommendedUpdateClose();
  Run();
  EXPECT_EQ(State::Completed, loader->runState());
}

TEST_F(StartLoaderTest, UnknownAnswersShowAnErrorWhoseRetryAsksAgain) {
  struct Case {
    const char* name;
    RES_StartLoader_AllInOne answer;
  };
  for (const Case& c : {Case{"refused login", Answer(1, false, 0, false)}, Case{"unknown state", Answer(7)},
                        Case{"unknown update", Answer(1, true, 9)}}) {
    SCOPED_TRACE(c.name);
    // The bad answer is used up by the first send, so the retry meets the good one. That makes two
    // sends in all.
    allInOne = {c.answer, Answer()};
    sends = 0;
    host.engine().LoadScene(GameSceneManager::StartLoaderScene);
    host.StepFrames(120);
    // All three cases end in the same popup, and the boot waits there with a single send: these
    // errors are not retried without a click.
    EXPECT_EQ("UI_PopUp_Common_YesNo", loader->shownPopup());
    EXPECT_EQ(1, sends);
    EXPECT_FALSE(loader->problem().empty());
    loader->OnCheckErrorRetry();
    Run();
    EXPECT_EQ(State::Completed, loader->runState());
    EXPECT_EQ(2, sends);
  }
}

// A missing login part is not a refused one: no error popup stops the boot, and the creation date
// stays null because nothing was written.
TEST_F(StartLoaderTest, AnAnswerWithoutLoginGoesOnAndStoresNoIdentity) {
  allInOne = {Answer(1, false, 0, std::nullopt)};
  Boot();
  EXPECT_EQ(State::Completed, loader->runState());
  EXPECT_TRUE(Core::Instance()->userSecureDataManager->GetData("UserCreateDate").IsNull());
}

TEST_F(StartLoaderTest, BalanceFourFailuresThenSuccessGoOnFiveRestart) {
  // As with the all-in-one send, the fifth try still counts. Four failures and a success make the
  // five calls expected below.
  balance = {false, false, false, false, true};
  Boot();
  EXPECT_EQ(State::Completed, loader->runState());
  EXPECT_EQ(5, balanceCalls);

  balance = {false};
  balanceCalls = 0;
  labels.clear();
  Boot();
  EXPECT_EQ(State::Restarted, loader->runState());
  EXPECT_EQ(5, balanceCalls);
  // Still 1 after two boots, so the first one, which succeeded on its last try, asked for no
  // reload.
  EXPECT_EQ(1, reloads);
  EXPECT_FALSE(Reached(" StartLoader / GetUserBalanceDataAsync"));
}

TEST_F(StartLoaderTest, AFreshAccountGetsTheDefaultsAndStoredValuesStay) {
  engine::InstantiateOptions options;
  options.name = Core::ObjectName;
  // The core comes straight from its template, with no loader and no boot, so the store holds only
  // what this test puts in.
  engine::GameObject* object = engine::Instantiate(CoreTemplatePath, options);
  ASSERT_NE(nullptr, object);
  object->GetComponent<Core>()->Init();
  UserSecureDataManager& store = *Core::Instance()->userSecureDataManager;
  // An empty text is a stored value and not a missing one. The default must leave it alone, and
  // the checks below tell it apart from null.
  store.SetData("MaxClearedStage", base::Text(""));
  store.SetData("UserLevel", base::Text("12"));
  // The number goes into the default nickname, here "User_41".
  StartLoader::ApplyUserDataDefaults(store, 41);
  EXPECT_EQ("", store.GetData("MaxClearedStage").str());
  EXPECT_FALSE(store.GetData("MaxClearedStage").IsNull());
  EXPECT_EQ("12", store.GetData("UserLevel").str());
  const std::pair<const char*, const char*> expected[] = {
      {"AutoRewardChapter", "1"}, {"MaxClearedChapter", "1"}, {"Item_ETC_Gold", "0"},
      {"Item_ETC_Diamond", "0"},  {"Nickname", "User_41"},    {"UserProfileIcon", "null"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(value, store.GetData(key).str()) << key;
  // This key gets no default, so it still reads as null once the defaults have been applied.
  EXPECT_TRUE(store.GetData("SelectedHeroTeam").IsNull());
  // The keys asked for: heroes, the starter package, the shop list, then the fixed ones.
  const std::vector<std::string> keys = StartLoader::BootUserDataKeys(*Core::Instance());
  EXPECT_EQ("ConnectionReward_lastReceivedDate", keys.back());
  EXPECT_NE(keys.end(), std::find(keys.begin(), keys.end(), "ShopItemBuyInfo_Shop_Starter_Package"));
}

}  // namespace
}  // namespace halvane

namespace halvane {
namespace {

// Three shops cover the three outcomes: Shop_A has a record that decodes, Shop_B one that does
// not, and Shop_C none at all. The names come from the table row set below, and each record is
// looked up under "ShopItemBuyInfo_" followed by the name.
TEST_F(StartLoaderTest, SavedBuyRecordsOfTheBootShopListEnterTheShopTable) {
  engine::InstantiateOptions options;
  options.name = Core::ObjectName;
  engine::GameObject* object = engine::Instantiate(CoreTemplatePath, options);
  ASSERT_NE(nullptr, object);
  Core* core = object->GetComponent<Core>();
  core->Init();
  auto row = std::make_shared<MSP_Game_Base>();
  row->Var_3 = std::vector<base::Text>{base::Text("Shop_A"), base::Text("Shop_B"), base::Text("Shop_C")};
  core->mspManager->SetRow<MSP_Game_Base>("Game_Base_Shop_CheckOpenDuration", row);
  UserSecureDataManager& store = *core->userSecureDataManager;
  store.SetData(
      "ShopItemBuyInfo_Shop_A",
      base::Text(R"({"buyCount":2,"latestResetDateTicks":5,"latestBuyDateTicks":6,"expireTimeTicks":7})"));
  store.SetData("ShopItemBuyInfo_Shop_B", base::Text("not json"));
  // The table is static and outlives this test, so it is emptied here and again at the end to keep
  // entries from crossing between tests.
  Core::Shop_serverData.clear();
  // Present before the step runs. Its count of 9 must survive, which shows that an absent record
  // does not reset the entry.
  Core::Shop_serverData.insert_or_assign("Shop_C", RES_OutGame_Shop_GetItemBuyInfoData{9, 0, 0, 0});

  // A loader that is not started: only its download step runs.
  engine::GameObject* holder = engine::GameObject::Create("Holder");
  // Switched off before the component is added, so adding it does not set off a boot.
  holder->SetActive(false);
  StartLoader* standalone = holder->AddComponent<StartLoader>();
  auto task = standalone->GetUserBalanceDataAsync();
  host.RunUntil([&] { return task.IsCompleted(); }, 100);
  ASSERT_TRUE(task.IsCompleted());
  // Fetches the outcome, so a failure inside the step surfaces here and not as a puzzling table
  // below.
  task.Result();
  ASSERT_TRUE(Core::Shop_serverData.contains("Shop_A"));
  EXPECT_EQ(2, Core::Shop_serverData.at("Shop_A").buyCount);
  EXPECT_EQ(7, Core::Shop_serverData.at("Shop_A").expireTimeTicks);
  // An undecodable record and an absent one leave the table as it was for their keys.
  EXPECT_FALSE(Core::Shop_serverData.contains("Shop_B"));
  EXPECT_EQ(9, Core::Shop_serverData.at("Shop_C").buyCount);
  Core::Shop_serverData.clear();
}

}  // namespace
}  // namespace halvane
