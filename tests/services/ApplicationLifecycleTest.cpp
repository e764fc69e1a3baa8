// The app's pause, focus and quit: reminders, play time and the pause popup.
#include <gtest/gtest.h>

#include "ServiceFakes.h"
#include "ServicesFixture.h"
#include "core/GameUtilsTime.h"
#include "core/StaticSet.h"
#include "engine/Scene.h"
#include "hub/ConnectionRewardDataset.h"
#include "hub/GameSceneManager.h"
#include "hub/HubStandIns.h"
#include "save/UserSecureDataManager.h"
#include "services/AppLovinMaxManager.h"
#include "services/ApplicationLifecycletManager.h"

namespace halvane::servicestest {
namespace {

using Lifecycle = ApplicationLifecycletManager;

class ApplicationLifecycleTest : public ServicesTest {
 protected:
  ApplicationLifecycleTest() {
    StaticSet::ClientDateTime = StaticSet::ServerDateTime = base::DateTime(2026, 1, 1);
    lifecycle = core->gameObject()->GetComponent<Lifecycle>();
    // The reminders as a recording stand-in, to count the procedures.
    reminders = core->gameObject()->AddComponent<LocalNotificationManagerStandIn>();
    core->localNotificationManager = reminders;
    // The cast gives null if the core holds some other popup manager, which SetUp checks.
    popups = dynamic_cast<UIPopUpManagerStandIn*>(core->uiPopUpManager.Get());
  }
  void SetUp() override {
    // These checks stand here because a fatal gtest assertion returns from its function and so
    // cannot be used in a constructor.
    ASSERT_NE(nullptr, lifecycle);
    ASSERT_NE(nullptr, popups);
  }
  // Two play-time reward sets, each with its stored record at `seconds`.
  void PlayTimeSets(int64_t seconds) {
    // Sets already in the core are dropped, so PlayTimes returns exactly the two made here.
    core->connectionRewardDatasetList.clear();
    for (const auto& [key, index] : {std::pair<std::string, int32_t>{"Reward_Base_Connection_Reward_01", 0},
                                     std::pair<std::string, int32_t>{"Reward_Base_Connection_Event", 3}}) {
      auto set = std::make_shared<ConnectionRewardDataset>();
      set->EventKey = base::Text(key);
      set->EventPeriodIndex = index;
      core->connectionRewardDatasetList.insert_or_assign(key, set);
      ConnectionRewardData data;
      data.eventKey = base::Text(key);
      data.connectionTime = seconds;
      // A record is found by key and period index together, so it is stored under the same pair
      // that its set carries.
      core->userSecureDataManager->SetConnectionRewardData(key, index, data);
    }
  }
  std::vector<int64_t> PlayTimes() {
    std::vector<int64_t> times;
    for (const auto& [key, set] : core->connectionRewardDatasetList) {
      const auto data = core->userSecureDataManager->GetConnectionRewardData(key, set->EventPeriodIndex);
      // A missing record gives -1, which cannot be mistaken for a record with no time played.
      times.push_back(data ? data->connectionTime : -1);
    }
    return times;
  }
  int Count(std::string_view call) const {
    const auto& calls = reminders->Calls();
    // The recorded call must match the whole text, with its arguments.
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }

  Lifecycle* lifecycle = nullptr;
  LocalNotificationManagerStandIn* reminders = nullptr;
  UIPopUpManagerStandIn* popups = nullptr;
};

TEST_F(ApplicationLifecycleTest, RepeatedReportsOfOneStateRunTheProcedureOnce) {
  engine::Engine& engine = host.engine();
  engine.SetApplicationPaused(true);
  EXPECT_EQ(Lifecycle::State::OnPause, lifecycle->CurrentState);
  // Quitting asks for the same procedure as a pause, but the state is already OnPause, so the
  // count stays at 1.
  engine.Quit();
  EXPECT_EQ(1, Count("localNotificationManager.OnPause()"));
  engine.SetApplicationPaused(false);  // a pause report with the flag cleared does nothing
  engine.SetApplicationFocus(false);   // nor does losing the focus
  EXPECT_EQ(Lifecycle::State::OnPause, lifecycle->CurrentState);
  engine.SetApplicationFocus(true);
  engine.SetApplicationFocus(true);
  // The second focus report finds the state already OnFocus and is ignored.
  EXPECT_EQ(1, Count("localNotificationManager.OnFocus()"));
  EXPECT_EQ(Lifecycle::State::OnFocus, lifecycle->CurrentState);
}

TEST_F(ApplicationLifecycleTest, OnlyForegroundSecondsAreAddedToEveryPlayTimeRecord) {
  PlayTimeSets(100);
  host.engine().SetApplicationFocus(true);
  // Ten minutes (and a part of a second, dropped) in front.
  host.clock().AdvanceSeconds(600.7);
  host.engine().SetApplicationPaused(true);
  // 100 stored + 600 whole seconds in front = 700, in both records.
  EXPECT_EQ((std::vector<int64_t>{700, 700}), PlayTimes());
  // The counter is emptied once its seconds are stored. Left at 600, it would be added again at
  // the next pause.
  EXPECT_EQ(0, ApplicationLifecycleClock::totalFocusSec);

  // An hour in the background counts nothing.
  host.clock().AdvanceSeconds(3600);
  host.engine().SetApplicationFocus(true);
  // The pause follows the focus with no time between them, so any growth could only come from the
  // hour before.
  host.engine().SetApplicationPaused(true);
  EXPECT_EQ((std::vector<int64_t>{700, 700}), PlayTimes());

  // The lobby's play-time button brings the record up to date while in front.
  host.engine().SetApplicationFocus(true);
  host.clock().AdvanceSeconds(30);
  Lifecycle::UpdateFocusTime();
  Lifecycle::UpdateConnectionTime();
  // The records reach 700 + 30 = 730 with no pause in between.
  EXPECT_EQ((std::vector<int64_t>{730, 730}), PlayTimes());
}

TEST_F(ApplicationLifecycleTest, PausePlayTimeReachesTheSaveFileAtOnce) {
  PlayTimeSets(0);
  // The records made above are saved first, so that a change still unsaved at the end can only
  // come from what follows.
  ASSERT_TRUE(core->userSecureDataManager->Commit());
  host.engine().SetApplicationFocus(true);
  host.clock().AdvanceSeconds(90);
  host.engine().SetApplicationPaused(true);
  // Nothing waits for a later frame's save.
  EXPECT_FALSE(core->userSecureDataManager->HasUnsavedChanges());
}

TEST_F(ApplicationLifecycleTest, APauseOpensThePausePopupOnlyInAStageWithNothingElseOnTop) {
  // An empty scene is enough to stand under the loader's name; the frame after the load lets it
  // take its place.
  engine::SceneRegistry::Global().Register(std::string(GameSceneManager::StartLoaderScene),
                                           [](engine::Scene&) {});
  host.engine().LoadScene(GameSceneManager::StartLoaderScene);
  host.Step();
  auto* ads = dynamic_cast<AppLovinMaxManagerLink*>(core->appLovinMaxManager.Get());
  ASSERT_NE(nullptr, ads);
  // Each row after the first changes exactly one condition of the "stage" row, so a popup that
  // opens wrongly points to the condition that was missed.
  struct Case {
    const char* what;
    bool stage, loaded, popupOpen, adShowing;
    int pauses;
  } cases[] = {
      {"stage", true, true, false, false, 1},
      {"lobby", false, true, false, false, 0},
      {"stage under a popup", true, true, true, false, 0},
      {"stage under an ad", true, true, false, true, 0},
      {"boot still loading", true, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each row and gone at the end of it, so the loaded state does not carry over.
    FinishedBootLoader loader(c.loaded);
    engine::GameObject* root = nullptr;
    if (c.stage) {
      root = engine::GameObject::Create("InGame");
      root->AddComponent<RunningStageRoot>();
    }
    if (c.popupOpen) popups->open.insert("UI_Option");
    // Set in both cases, because the value from the row before would otherwise remain.
    ads->rewardedAdState = c.adShowing ? AppLovinMaxManagerLink::RewardedAdStateType::Showing
                                       : AppLovinMaxManagerLink::RewardedAdStateType::Loaded;
    popups->ClearCalls();
    // The row before ended in OnPause, and a second pause in a row would be ignored, so the focus
    // has to come first.
    lifecycle->OnFocus();
    lifecycle->OnPause();
    const auto& calls = popups->Calls();
    EXPECT_EQ(c.pauses, std::count(calls.begin(), calls.end(), "uiPopUpManager.Show(UI_Pause)"));
    popups->open.clear();
    // Destroyed at once and not at a later frame, since the next row may need to run without a
    // stage.
    if (root) engine::DestroyImmediate(root);
  }
}

}  // namespace
}  // namespace halvane::servicestest
