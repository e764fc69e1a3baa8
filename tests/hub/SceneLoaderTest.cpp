/*
 * Runs the scene manager, the stage start-up and the step-by-step loader on a hosted engine, and
 * checks when the loading view shows and hides and in what order the loading steps happen. Time
 * passes only when a test steps the host, so delays are measured by the sizes of those steps. The
 * fakes write their calls to a shared journal; Take returns what was recorded since the last time
 * and empties it, so each comparison covers just the steps before it.
 */
#include <gtest/gtest.h>

#include "core/StaticSet.h"
#include "engine/Time.h"
#include "hub/GamePlay.h"
#include "hub/GamePlayLoader.h"
#include "hub/GameSceneManager.h"
#include "hub/HubFakes.h"
#include "save/UserSecureDataManager.h"

namespace halvane::hubtest {
namespace {

class ProgressBarFake final : public SequentialProgressBarLink {
 public:
  // Not recorded, so the expected journals below list the progress texts without this call.
  void SetTotalCount(int32_t) override {}
  void SetProgressText(int32_t currentNum, const std::string& whatLoading) override {
    StandInJournal::Record("progressBar.SetProgressText(" + std::to_string(currentNum) + ", " + whatLoading +
                           ")");
  }
  // Three sequence steps and the completion give the texts 1 to 4.
  int32_t maxNum() const override { return 4; }
};

class SceneLoaderTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    // Registers the scene names with empty builders so that they can be loaded by name; 99_Missing
    // is left out on purpose for the failing load.
    for (const char* name : {"05_MainMenu", "04_InGame", "04_OutGame"})
      engine::SceneRegistry::Global().Register(name, [](engine::Scene&) {});
    core = InstantiateAndStartCore();
    scenes = core->gameSceneManager.Get();
    overlay = static_cast<SignalRLoadingUIStandIn*>(core->signalRLoadingUI.Get());
    // Drops the calls recorded while the core started, which would otherwise appear in the first
    // comparison of a test.
    Take();
  }
  void TearDown() override {
    // The registry is global and outlives the fixture, so the names are taken out again.
    for (const char* name : {"05_MainMenu", "04_InGame", "04_OutGame"})
      engine::SceneRegistry::Global().Unregister(name);
    HubTest::TearDown();
  }
  GameSceneManager* scenes = nullptr;
  SignalRLoadingUIStandIn* overlay = nullptr;
};

// The steps fall on both sides of the delay: after 0.05 s the view is still up, after 0.11 s it is
// gone and its timer is disposed.
TEST_F(SceneLoaderTest, HidingWaitsATenthOfARealSecond) {
  scenes->SetLoadingView(true);
  EXPECT_TRUE(overlay->forceSemiLoading());
  engine::Time::SetTimeScale(0);  // real time: a paused game still hides it
  scenes->SetLoadingView(false);
  host.Step(0.05);
  EXPECT_TRUE(overlay->forceSemiLoading());
  host.Step(0.06);
  EXPECT_FALSE(overlay->forceSemiLoading());
  EXPECT_TRUE(scenes->LoadingHideTimer.IsDisposed());
}

// Half a second is five times the delay, so a hide left pending by the first call would have shown
// itself.
TEST_F(SceneLoaderTest, ShowingAgainCancelsAPendingHide) {
  scenes->SetLoadingView(true);
  scenes->SetLoadingView(false);
  host.Step(0.05);
  scenes->SetLoadingView(true);
  host.RunFor(0.5, 0.05);
  EXPECT_TRUE(overlay->forceSemiLoading());
}

// The request is dropped and not merely put off: no later hide follows within half a second.
TEST_F(SceneLoaderTest, HidingIsIgnoredWhileNotAllowed) {
  scenes->SetLoadingView(true);
  scenes->allowLadingViewHide = false;
  scenes->SetLoadingView(false);
  host.RunFor(0.5, 0.05);
  EXPECT_TRUE(overlay->forceSemiLoading());
}

// The load raises the view itself and, once done, asks for the hide itself, so the usual tenth of
// a second counts from the end of the load.
TEST_F(SceneLoaderTest, ALoadKeepsTheViewUntilItIsDone) {
  scenes->LoadScene("05_MainMenu");
  EXPECT_TRUE(scenes->isLoadScene);
  EXPECT_TRUE(overlay->forceSemiLoading());
  scenes->SetLoadingView(false);  // ignored during the load
  // Fine steps keep the end of the load close to the moment it is noticed, so the two steps below
  // still fall on both sides of the delay.
  ASSERT_TRUE(host.RunUntil([&] { return !scenes->isLoadScene; }, 20, 0.01));
  EXPECT_EQ("05_MainMenu", host.engine().ActiveScene()->name());
  EXPECT_TRUE(overlay->forceSemiLoading());
  host.Step(0.05);
  EXPECT_TRUE(overlay->forceSemiLoading());
  host.Step(0.06);
  EXPECT_FALSE(overlay->forceSemiLoading());
}

TEST_F(SceneLoaderTest, AnAdditiveLoadKeepsTheLoadedScenes) {
  const size_t before = host.engine().SceneCount();
  scenes->LoadSceneAdditive("04_InGame");
  ASSERT_TRUE(host.RunUntil([&] { return !scenes->isLoadScene; }, 20));
  EXPECT_EQ(before + 1, host.engine().SceneCount());
  EXPECT_NE(nullptr, host.engine().GetSceneByName("04_InGame"));
}

// The loading flag must fall for a scene that cannot be found too, or waiting callers would not go
// on and the view would stay up.
TEST_F(SceneLoaderTest, AMissingSceneEndsTheLoadWithoutLeavingTheViewUp) {
  scenes->LoadScene("99_Missing");
  ASSERT_TRUE(host.RunUntil([&] { return !scenes->isLoadScene; }, 20));
  host.RunFor(0.2, 0.05);
  EXPECT_FALSE(overlay->forceSemiLoading());
}

TEST_F(SceneLoaderTest, GamePlayLoadsTheStageScenesThenConnectsTheChat) {
  engine::GameObject* object = engine::GameObject::Create("GamePlay");
  engine::GameObject* ui = engine::GameObject::Create("Ui", object);
  // Starts inactive so that the check after the first frame shows that GamePlay turned it on.
  ui->SetActive(false);
  GamePlay* gamePlay = object->AddComponent<GamePlay>();
  gamePlay->ui = ui;
  EXPECT_EQ(gamePlay, GamePlay::Instance());
  // Raised before the first frame, so that the last check shows the view being taken down by the
  // start-up.
  scenes->SetLoadingView(true);
  host.Step();
  EXPECT_TRUE(ui->activeSelf());
  auto& chat = static_cast<PhotonChatManagerStandIn&>(*core->photonChatManager.Get());
  // The chat is the last stage to wait for: once it is connected, both stage scenes must already
  // be there.
  ASSERT_TRUE(host.RunUntil([&] { return chat.connected(); }, 30));
  EXPECT_NE(nullptr, host.engine().GetSceneByName("04_InGame"));
  EXPECT_NE(nullptr, host.engine().GetSceneByName("04_OutGame"));
  EXPECT_FALSE(ui->activeSelf());
  host.RunFor(0.2, 0.05);
  EXPECT_FALSE(overlay->forceSemiLoading());
}

TEST_F(SceneLoaderTest, GamePlayLoaderRunsOneStepAFrameThenCompletes) {
  AddRoot<InGameFake>("InGame");
  engine::GameObject* object = engine::GameObject::Create("GamePlayLoader");
  engine::GameObject* canvas = engine::GameObject::Create("Canvas", object);
  auto* bar = engine::GameObject::Create("Bar", canvas)->AddComponent<ProgressBarFake>();
  auto* loader = object->AddComponent<GamePlayLoader>();
  loader->canvas = canvas;
  loader->sequentialProgressBar = bar;
  bool paused = false;
  // Each step holds an action, a label and a flag. With the flag true the loader goes on by
  // itself; with false, as for B, it waits for RunFirstSequence. The list has to be filled before
  // the first frame, when Start reads it.
  loader->sequenceList = {{[] { StandInJournal::Record("step A"); }, "A", true},
                          {[] { StandInJournal::Record("step B"); }, "B", false},
                          {[] { StandInJournal::Record("step C"); }, "C", true}};
  EXPECT_EQ(loader, GamePlayLoader::Instance());
  host.Step();  // Start
  EXPECT_EQ(std::vector<std::string>{"progressBar.SetProgressText(1, A)"}, Take());
  host.Step();
  EXPECT_EQ((std::vector<std::string>{"step A", "progressBar.SetProgressText(2, B)"}), Take());
  host.Step();
  EXPECT_EQ(std::vector<std::string>{"step B"}, Take());
  host.StepFrames(3);  // B does not go on by itself
  EXPECT_TRUE(Take().empty());
  loader->RunFirstSequence();
  host.Step();
  // Once resumed, C and the whole completion are recorded by the end of one frame. The last
  // progress text comes after the load is reported complete and has an empty label.
  EXPECT_EQ((std::vector<std::string>{"progressBar.SetProgressText(3, C)", "step C", "inGame.CheckDPadView()",
                                      "photonChatManager.Connect()", "inGame.DoInGameLoadComplete()",
                                      "progressBar.SetProgressText(4, )"}),
            Take());
  EXPECT_TRUE(loader->loadCompleted);
  EXPECT_TRUE(canvas->activeSelf());  // the full bar shows for one frame
  host.Step();
  EXPECT_FALSE(canvas->activeSelf());
  EXPECT_FALSE(bar->gameObject()->activeSelf());
  (void)paused;
}

TEST_F(SceneLoaderTest, UpdateRewardShowsOnceAfterAnUpdate) {
  UserSecureDataManager& store = *core->userSecureDataManager;
  GamePlayLoader loader;
  loader.CheckUpdateReward();  // a fresh install stores its code and shows nothing
  EXPECT_EQ(std::to_string(StaticSet::AppVersionCode), store.GetData("UpdateVersionCode").str());
  // A stored code below the current one means an update. The first check shows the pop-up and
  // brings the stored code up to date, so the second finds nothing new and the journal holds one
  // entry for both.
  store.SetData("UpdateVersionCode", StaticSet::AppVersionCode - 10);
  loader.CheckUpdateReward();
  loader.CheckUpdateReward();
  EXPECT_EQ(std::vector<std::string>{"uiPopUpManager.Show(UI_PopUp_UpdateReward)"}, Take());
}

}  // namespace
}  // namespace halvane::hubtest
