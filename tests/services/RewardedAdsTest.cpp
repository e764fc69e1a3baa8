// The rewarded-ad manager over an ad service the test drives, and over the build's own service.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ServiceFakes.h"
#include "ServicesFixture.h"
#include "data/balance/MSPManager.h"
#include "hub/HubStandIns.h"
#include "save/UserSecureDataManager.h"
#include "services/AdsMediation.h"
#include "services/AppLovinMaxManager.h"

namespace halvane::servicestest {
namespace {

using RewardedState = AppLovinMaxManagerLink::RewardedAdStateType;

// The manager under test owns a scripted ad service, and the tests play the service's part by
// firing its callbacks by hand. Init runs in the constructor, but nothing loads until Start
// reports the service as started. From there a test moves the manager through loading, showing,
// reward and closing, and checks its state against the calls the service recorded.
class RewardedAdsTest : public ServicesTest {
 protected:
  RewardedAdsTest() {
    // The settings outlive a single test, so they are written before Init needs them and cleared
    // again in the destructor.
    platform::Settings::Instance().Set("ads.sdk_key", SdkKey);
    platform::Settings::Instance().Set("ads.unit_android", "00112233aabbccdd");
    auto owned = std::make_unique<ScriptedMediation>();
    // The plain pointer is taken before ownership moves into the component; it is usable only as
    // long as the manager keeps the service.
    service = owned.get();
    object = engine::GameObject::Create("Ads");
    ads = object->AddComponent<AppLovinMaxManager>(std::move(owned));
    ads->Init();
    popups = dynamic_cast<UIPopUpManagerStandIn*>(core->uiPopUpManager.Get());
  }
  ~RewardedAdsTest() override {
    platform::Settings::Instance().Clear("ads.sdk_key");
    platform::Settings::Instance().Clear("ads.unit_android");
    // Only one test sets this, but clearing it here also covers a run of that test that stops
    // early.
    platform::Settings::Instance().Clear("ads.stub_fail_loads");
  }
  // The service reports that it started: the manager registers its callbacks and loads.
  void Start() {
    // Initialize stores this callback, and calling an empty std::function would throw. A failed
    // ASSERT leaves only this helper; the calling test continues.
    ASSERT_TRUE(service->initialized);
    service->initialized();
  }
  void Loaded() { service->callbacks.loaded(ads->RewardedAdUnitId); }
  // Loaded fires only the callback, which moves the manager's state; Ready also raises the flag
  // the service answers with. The scripted service drops that flag on a show, so each further ad
  // needs another Ready.
  void Ready() {
    Loaded();
    service->ready = true;
  }
  // Counts over the whole call log, so a test with several cases has to clear the log between
  // them.
  int PauseRequests() const {
    const auto& calls = popups->Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), "uiPopUpManager.Show(UI_Pause)"));
  }

  static constexpr const char* SdkKey =
      "TestKey_0123456789-abcdefghijklmnopqrstuvwxyz-ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789abcd";
  ScriptedMediation* service = nullptr;
  engine::GameObject* object = nullptr;
  AppLovinMaxManager* ads = nullptr;
  UIPopUpManagerStandIn* popups = nullptr;
};

TEST_F(RewardedAdsTest, InitSetsTheKeyAndThePlatformsUnitAndLoadsOnceTheServiceHasStarted) {
  EXPECT_EQ("00112233aabbccdd", ads->RewardedAdUnitId);
  EXPECT_EQ(SdkKey, ads->MaxSdkKey);
  EXPECT_EQ(0, service->loads);
  Start();
  // The order is part of the check: the key is handed over before the service is initialized, and
  // the load comes only after it has started.
  EXPECT_EQ((std::vector<std::string>{"SetSdkKey(" + ads->MaxSdkKey + ")", "Initialize()",
                                      "Load(00112233aabbccdd)"}),
            service->calls);
  EXPECT_EQ(RewardedState::Loading, ads->rewardedAdState);
  // The hub's ad rules ask this manager.
  EXPECT_EQ(ads, RewardedVideoLink::Instance());
  EXPECT_FALSE(core->CheckShowAds_Video_Mediation());
  Ready();
  EXPECT_EQ(RewardedState::Loaded, ads->rewardedAdState);
  EXPECT_TRUE(core->CheckShowAds_Video_Mediation());
}

TEST_F(RewardedAdsTest, FailedLoadsWaitADoublingDelayCappedAt64SecondsAndALoadResetsIt) {
  Start();
  // One failure and its wait: no reload 0.05 s before the expected delay, exactly one when it is
  // reached. Comparing with the earlier count lets the helper run repeatedly.
  const auto failThenWait = [&](double expected) {
    const int before = service->loads;
    service->callbacks.loadFailed(ads->RewardedAdUnitId, 204);
    EXPECT_EQ(RewardedState::LoadFail, ads->rewardedAdState);
    host.Step(expected - 0.05);
    EXPECT_EQ(before, service->loads) << "too early after " << expected << " s";
    host.Step(0.05);
    EXPECT_EQ(before + 1, service->loads) << "not reloaded after " << expected << " s";
    EXPECT_EQ(RewardedState::Loading, ads->rewardedAdState);
  };
  // The delay is two to the power of the attempt, with the exponent held at 6: the first failure
  // waits 2 s, the sixth 64 s, and the seventh and eighth still 64 s.
  for (const double delay : {2.0, 4.0, 8.0, 16.0, 32.0, 64.0, 64.0, 64.0}) failThenWait(delay);
  // The counter itself is not capped; only the delay is.
  EXPECT_EQ(8, ads->rewardedRetryAttempt);
  Loaded();
  EXPECT_EQ(0, ads->rewardedRetryAttempt);
  failThenWait(2.0);
}

TEST_F(RewardedAdsTest, ShowingPausesARunningStageRightAfterTheAdStartsAndNothingInTheLobby) {
  Start();
  struct Case {
    const char* where;
    bool stage;
    int pauses;
  } cases[] = {{"lobby", false, 0}, {"running stage", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // Both logs start empty for each case, so the single show and the pause count belong to this
    // case alone.
    popups->ClearCalls();
    service->calls.clear();
    engine::GameObject* root = nullptr;
    if (c.stage) {
      root = engine::GameObject::Create("InGame");
      root->AddComponent<RunningStageRoot>();
    }
    Ready();
    ads->ShowRewardedAd();
    EXPECT_EQ(RewardedState::Showing, ads->rewardedAdState);
    EXPECT_EQ(std::vector<std::string>{"Show(00112233aabbccdd)"}, service->calls);
    EXPECT_EQ(c.pauses, PauseRequests());
    // Removed at once and not at the end of the frame, so the active stage doesn't linger after
    // its case.
    if (root) engine::DestroyImmediate(root);
  }
}

TEST_F(RewardedAdsTest, AShowWithNothingLoadedLeavesAdNotReadyAndRunsNoStep) {
  Start();
  int runs = 0;
  ads->SetActionAfterAds([&] { ++runs; });
  ads->ShowRewardedAd();
  EXPECT_EQ(RewardedState::AdNotReady, ads->rewardedAdState);
  // Still the one load from Start: asking too early neither requests another nor reaches the
  // service's show.
  EXPECT_EQ(1, service->loads);
  EXPECT_EQ(0, std::count(service->calls.begin(), service->calls.end(), "Show(00112233aabbccdd)"));
  EXPECT_EQ(0, runs);
  // The next load callback ends it.
  Ready();
  EXPECT_EQ(RewardedState::Loaded, ads->rewardedAdState);
}

TEST_F(RewardedAdsTest, TheRewardStepRunsOncePerShownAdAndASecondGrantRunsNothing) {
  Start();
  std::vector<std::string> steps;
  Ready();
  ads->SetActionAfterAds([&] { steps.push_back("revive"); });
  ads->ShowRewardedAd();
  const AdMediationService::Reward reward{"reward", 1};
  // The first grant runs the step and empties AfterAdsAction, so the second finds nothing left to
  // run.
  service->callbacks.rewardReceived(ads->RewardedAdUnitId, reward);
  // A duplicate grant of the same ad must not ask the server for the reward again.
  service->callbacks.rewardReceived(ads->RewardedAdUnitId, reward);
  EXPECT_EQ(std::vector<std::string>{"revive"}, steps);
  EXPECT_FALSE(ads->AfterAdsAction);

  // Closing reloads at once; the next button's step is its own.
  service->callbacks.hidden(ads->RewardedAdUnitId);
  EXPECT_EQ(RewardedState::Loading, ads->rewardedAdState);
  // One load from Start and one from closing the ad, with no time stepped in between.
  EXPECT_EQ(2, service->loads);
  Ready();
  ads->SetActionAfterAds([&] { steps.push_back("double speed"); });
  ads->ShowRewardedAd();
  service->callbacks.rewardReceived(ads->RewardedAdUnitId, reward);
  EXPECT_EQ((std::vector<std::string>{"revive", "double speed"}), steps);
}

// Unlike a failed load, which waits at least 2 s, a failed display requests the next ad within the
// callback: the second load is there before any time passes.
TEST_F(RewardedAdsTest, AFailedDisplayReloadsAtOnce) {
  Start();
  Ready();
  ads->ShowRewardedAd();
  service->callbacks.displayFailed(ads->RewardedAdUnitId, -23);
  EXPECT_EQ(RewardedState::Loading, ads->rewardedAdState);
  EXPECT_EQ(2, service->loads);
}

// The hub's own manager over the build's mediation service, on real (hand-moved) time.
TEST_F(RewardedAdsTest, TheBuildsServiceLoadsInHalfASecondAndGrantsTheRewardAfterOneSecond) {
  auto* hub = dynamic_cast<AppLovinMaxManager*>(core->appLovinMaxManager.Get());
  ASSERT_NE(nullptr, hub);
  // The fixture's own manager took the hub's slot; the hub's answers again.
  RewardedVideoLink::SetInstance(hub);
  host.Step(LocalAdMediationService::LoadSeconds);
  ASSERT_EQ(RewardedState::Loaded, hub->rewardedAdState);
  EXPECT_TRUE(core->CheckShowAds_Video_Mediation());
  int runs = 0;
  hub->SetActionAfterAds([&] { ++runs; });
  hub->ShowRewardedAd();
  EXPECT_EQ(RewardedState::Showing, hub->rewardedAdState);
  EXPECT_FALSE(hub->IsAvailable_Video());
  // Stops just short of the full watch time to show that the reward is not given early.
  host.Step(LocalAdMediationService::WatchSeconds - 0.05);
  EXPECT_EQ(0, runs);
  host.Step(0.05);
  EXPECT_EQ(1, runs);
  // The same step that grants the reward also closes the ad, so the manager is already loading the
  // next one.
  EXPECT_EQ(RewardedState::Loading, hub->rewardedAdState);
  host.Step(LocalAdMediationService::LoadSeconds);
  EXPECT_EQ(RewardedState::Loaded, hub->rewardedAdState);
  // The new load must not run the used step again.
  EXPECT_EQ(1, runs);
}

TEST_F(RewardedAdsTest, TheBuildsServiceFailsAsManyLoadsAsTheSettingSays) {
  platform::Settings::Instance().Set("ads.stub_fail_loads", "2");
  auto local = std::make_unique<LocalAdMediationService>();
  // Hides the fixture's member of the same name, so the checks below question the build's service
  // and not the scripted one.
  LocalAdMediationService* service = local.get();
  auto* manager = engine::GameObject::Create("LocalAds")->AddComponent<AppLovinMaxManager>(std::move(local));
  manager->Init();
  EXPECT_EQ(SdkKey, service->sdkKey());
  // No Start is needed here: this service reports its start by itself, and the first load is
  // requested by the time Init returns.
  EXPECT_EQ(1, service->loadRequests());
  // The timeline from here: the first load fails at 0.5 s, the retry after 2 s fails at 3.0 s, and
  // the retry after a further 4 s begins at 7.0 s and succeeds at 7.5 s. That makes three
  // requests, with both failures used up.
  host.Step(0.5);
  EXPECT_EQ(RewardedState::LoadFail, manager->rewardedAdState);
  host.Step(2.0);  // the first retry, failing again
  host.Step(0.5);
  EXPECT_EQ(2, manager->rewardedRetryAttempt);
  host.Step(4.0);  // the second retry succeeds
  host.Step(0.5);
  EXPECT_EQ(RewardedState::Loaded, manager->rewardedAdState);
  EXPECT_EQ(3, service->loadRequests());
  EXPECT_EQ(0, service->failuresLeft());
}

// The older front offers nothing; a completion it hears counts the view and runs the stored
// step once, on the next frame.
TEST_F(RewardedAdsTest, TheOlderFrontCountsACompletedViewAndRunsItsStepOnce) {
  auto row = std::make_shared<MSP_Game_Base>();
  row->Var_2 = std::vector<int32_t>{3, 2, 30};
  // The row gives this ad key its limits; without one, a completed view is neither counted nor
  // rewarded, as the last part shows.
  core->mspManager->SetRow<MSP_Game_Base>("Game_Base_AD_Movie_Test", row);
  auto* front = engine::GameObject::Create("AdsMediation")->AddComponent<AdsMediation>();
  EXPECT_FALSE(front->IsAvailable_Video());
  int runs = 0, fails = 0;
  // No ready video behind it: the replace path is refused and says so.
  front->ShowRewardedVideo_ExceptReplaceInterstitial([&] { ++runs; }, [&] { ++fails; },
                                                     "Game_Base_AD_Movie_Test");
  EXPECT_EQ(1, fails);
  // This only stores the step: it runs after the completion has been heard and a frame has passed.
  front->ShowRewardedVideo([&] { ++runs; }, "Game_Base_AD_Movie_Test");
  front->OnCompleteRewardedVideo();
  EXPECT_EQ(0, runs);
  host.Step();
  EXPECT_EQ(1, runs);
  EXPECT_EQ(1, core->userSecureDataManager->GetDailyAdsInfo("Game_Base_AD_Movie_Test").showedCount);
  // A second completion without a new show finds the step already used, so the run count stays at
  // 1.
  front->OnCompleteRewardedVideo();
  host.Step();
  EXPECT_EQ(1, runs);

  // An ad key without limits counts nothing and runs nothing.
  front->ShowRewardedVideo([&] { ++runs; }, "Game_Base_AD_Movie_Missing");
  front->OnCompleteRewardedVideo();
  host.Step();
  EXPECT_EQ(1, runs);
}

}  // namespace
}  // namespace halvane::servicestest
