/*
 * Drives the asset manager over simulated frames against a content service whose answers are
 * scripted, then checks the local content service and the shipped JSON content. A manager test
 * fills the script, starts a load or download, steps the host and answers the retry panel until
 * the task ends, then looks at the result, the number of service calls and the loading overlay.
 * The local service tests build small catalogues in a temporary folder. The last tests cross-check
 * the shipped catalogue with the balance, model and resource files. Link instances, templates and
 * resources are process-wide, so the fixture clears the links it sets.
 */
#include "boot/AddressableAssetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/StartLoaderLink.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/pool/ObjectPool.h"
#include "hub/Core.h"
#include "hub/CoreTemplate.h"
#include "hub/HubLinks.h"
#include "hub/HubStandIns.h"
#include "hub/InGamePools.h"
#include "platform/DataRoot.h"
#include "platform/Resources.h"
#include "support/TestSupport.h"

namespace halvane {
namespace {

using LoadingType = AddressableAssetManager::LoadingType;

// A content service that answers from a script: each call takes the next outcome (the last
// one repeats).
class ScriptedService final : public AddressableContentService {
 public:
  // For a sprite load, Ok answers with a sprite, Fail throws, Hang waits until the test completes
  // it, None answers null, and Unknown throws the error for an address the catalogue lacks.
  enum class Outcome { Ok, Fail, Hang, None, Unknown };
  // Must never be empty, because Next reads the front. With {Hang, Ok} the first call hangs and
  // all later ones succeed.
  std::deque<Outcome> script{Outcome::Ok};
  // Sprite loads, template loads and downloads share this count; InitializeAsync and
  // GetDownloadSizeAsync do not touch it.
  int calls = 0;
  std::vector<std::vector<std::string>> downloads;
  // Loads that hang complete only through these.
  std::vector<engine::TaskCompletionSource<std::shared_ptr<const platform::Sprite>>> hanging;
  std::vector<engine::TaskCompletionSource<void>> hangingDownloads;

  // The size check keeps the final outcome in place, which is what makes it repeat for any number
  // of retries.
  Outcome Next() {
    ++calls;
    const Outcome outcome = script.front();
    if (script.size() > 1) script.pop_front();
    return outcome;
  }
  engine::Task<void> InitializeAsync() override { co_return; }
  engine::Task<std::shared_ptr<const platform::Sprite>> LoadSpriteAsync(std::string key) override {
    switch (Next()) {
      case Outcome::Ok:
        co_return std::make_shared<const platform::Sprite>(platform::Sprite{"Sprites/" + key});
      case Outcome::Fail:
        throw std::runtime_error("no route to " + key);
      case Outcome::None:
        co_return nullptr;
      case Outcome::Hang:
        // Each hanging load gets a source of its own, in call order, so a test completes the first
        // one through hanging.front(). An attempt the manager has given up on keeps its place
        // here.
        hanging.emplace_back();
        co_return co_await hanging.back().GetTask();
      case Outcome::Unknown:
        throw UnknownAddressError(key);
    }
    co_return nullptr;
  }
  // Templates know three answers: Ok gives one, Fail throws, and any other outcome gives none.
  engine::Task<std::shared_ptr<const GameObjectTemplate>> LoadTemplateAsync(std::string key) override {
    switch (Next()) {
      case Outcome::Ok:
        co_return std::make_shared<const GameObjectTemplate>(GameObjectTemplate{"Templates/" + key});
      case Outcome::Fail:
        throw std::runtime_error("no route to " + key);
      default:
        co_return nullptr;
    }
  }
  engine::Task<void> DownloadDependenciesAsync(std::vector<std::string> keys) override {
    // Recorded before the outcome is taken, so refused attempts appear here as well.
    downloads.push_back(keys);
    switch (Next()) {
      case Outcome::Fail:
        throw std::runtime_error("download refused");
      case Outcome::Hang:
        hangingDownloads.emplace_back();
        co_await hangingDownloads.back().GetTask();
        co_return;
      default:
        co_return;
    }
  }
  engine::Task<int64_t> GetDownloadSizeAsync(std::vector<std::string>) override { co_return 42; }
};

// Keeps the start and end time of each reported load attempt; the other events are ignored.
struct RecordingEvents final : AppEventLink {
  std::vector<std::pair<int64_t, int64_t>> pings;
  void LogEvent_UserFlow_Beginning(UserFlowBeginningType) override {}
  void LogEvent_HeroLevel() override {}
  void AddMaxAddresablePing(int64_t start, int64_t end) override { pings.emplace_back(start, end); }
};

// Stands for the boot screen's loader. The manager asks whether its object is active, and the test
// switches that through the flag.
struct BootLoader final : StartLoaderLink {
  bool active = true;
  bool loadCompleted() const override { return false; }
  void RunFirstSequence() override {}
  bool IsObjectActive() const override { return active; }
};

class AddressableAssetManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loading marker needs no parts for these tests, so its template builds a bare object for
    // the pool to hand out.
    engine::TemplateRegistry::Global().Register(AddressableAssetManager::LoadingMarkerTemplate,
                                                [](engine::GameObject&) {});
    engine::GameObject* root = engine::GameObject::Create(Core::ObjectName);
    core = root->AddComponent<Core>();
    popUps = root->AddComponent<UIPopUpManagerStandIn>();
    core->uiPopUpManager = popUps;
    engine::GameObject* poolObject = engine::GameObject::Create(std::string(InGamePools::ObjectName), root);
    auto* pool = poolObject->AddComponent<engine::ObjectPool>(std::string(InGamePools::ResourceFolder),
                                                              std::string(InGamePools::ObjectName));
    pools = poolObject->AddComponent<InGamePools>(pool);
    core->inGamePools = pools;
    // The pop-up manager and the pools are assigned before Init, and the manager is added after
    // it, so the manager starts on a core that is already complete.
    core->Init();
    manager = root->AddComponent<AddressableAssetManager>(service);
    AppEventLink::SetInstance(&events);
  }
  void TearDown() override {
    // Both links are global pointers to objects that live no longer than one test. Clearing them
    // keeps the next test from starting with a dangling one.
    AppEventLink::SetInstance(nullptr);
    StartLoaderLink::SetInstance(nullptr);
  }

  // Steps frames until the task ends, answering each retry panel with `retry`; gives how often
  // the panel came up.
  template <class TaskT>
  int Drive(TaskT& task, bool retry, int maxFrames = 20000) {
    int panels = 0;
    // The frame limit ends a task that never completes: 20000 frames of 0.05 s are 1000 simulated
    // seconds, after which the expectation below fails instead of the run hanging.
    for (int frame = 0; frame < maxFrames && !task.IsCompleted(); ++frame) {
      // An open panel counts only while it has no answer. Without the flag, a panel that stays up
      // for a frame after its answer would be counted and answered twice.
      if (manager->RetryUI->activeSelf() && !manager->retryFlag_selected) {
        ++panels;
        retry ? manager->Retry_OnClick_Retry() : manager->Retry_OnClick_Cancel();
      }
      host.Step(0.05);
    }
    EXPECT_TRUE(task.IsCompleted());
    return panels;
  }
  // Adds the result of each comparison as 0 or 1. The whole call text has to match.
  int Count(std::string_view call) const {
    int n = 0;
    for (const std::string& c : popUps->Calls()) n += c == call;
    return n;
  }
  // A request key left in either set would keep the overlay up, so the sets are checked along with
  // the type and the object.
  void ExpectOverlayReleased() const {
    EXPECT_EQ(LoadingType::None, manager->currentLoadingType);
    EXPECT_TRUE(manager->fullLoadingRequestSet.empty());
    EXPECT_TRUE(manager->semiLoadingRequestSet.empty());
    EXPECT_FALSE(manager->UI->activeSelf());
  }

  // Declared first, so the engine exists before the other members and goes away after them.
  engine::TestHost host;
  std::shared_ptr<ScriptedService> service = std::make_shared<ScriptedService>();
  RecordingEvents events;
  Core* core = nullptr;
  UIPopUpManagerStandIn* popUps = nullptr;
  InGamePools* pools = nullptr;
  AddressableAssetManager* manager = nullptr;
};

// A load gets one attempt and up to five retries. The panel comes up after failures one to five;
// the sixth failure ends the load with null and asks nothing more.
TEST_F(AddressableAssetManagerTest, LoadFailingEveryAttemptWithRetryShowsThePanelFiveTimesAndReturnsNone) {
  service->script = {ScriptedService::Outcome::Fail};
  // The 10 is the time limit of one attempt in seconds.
  auto task = manager->LoadSpriteAsync("Hero_01", 10, LoadingType::Semi);
  EXPECT_EQ(5, Drive(task, true));
  EXPECT_EQ(nullptr, task.Result());
  EXPECT_EQ(6, service->calls);
  // Each panel paused the stage and resumed it.
  EXPECT_EQ(5, Count("uiPopUpManager.SetPause()"));
  EXPECT_EQ(5, Count("uiPopUpManager.CheckResume()"));
  EXPECT_FALSE(manager->RetryUI->activeSelf());
  ExpectOverlayReleased();
  // The latency of every completed or failed attempt, measured from the first.
  ASSERT_EQ(6u, events.pings.size());
  EXPECT_EQ(events.pings.front().first, events.pings.back().first);
  EXPECT_GT(events.pings.back().second, events.pings.back().first);
}

// Downloads are more patient than sprite loads: 30 attempts, so 29 panels, and then false.
TEST_F(AddressableAssetManagerTest, DownloadFailingEveryAttemptReturnsFalseAfterThirtyTries) {
  service->script = {ScriptedService::Outcome::Fail};
  auto task = manager->DownloadDependenciesAsync({"a", "b"}, 10, LoadingType::Full);
  // The request key is the asset keys joined, each followed by a comma and a space, the last one
  // too. It is already registered when the call returns, since the task runs up to its first wait
  // at once.
  EXPECT_TRUE(manager->fullLoadingRequestSet.contains("a, b, "));
  EXPECT_EQ(29, Drive(task, true));
  EXPECT_FALSE(task.Result());
  EXPECT_EQ(30, service->calls);
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), service->downloads.front());
  ExpectOverlayReleased();
  // Latency is reported for loads but not for downloads.
  EXPECT_TRUE(events.pings.empty());
}

// Runs a load and a download side by side, once cancelled at the first panel and once after two
// retries. Cancelling gives null for the load and false for the download, with the attempts that
// were left unused.
TEST_F(AddressableAssetManagerTest, CancelEndsALoadOrADownloadAtOnce) {
  for (int failuresBeforeCancel : {0, 2}) {
    SCOPED_TRACE(failuresBeforeCancel);
    // Both rounds use the same service, so the count starts again for each.
    service->calls = 0;
    service->script = {ScriptedService::Outcome::Fail};
    auto load = manager->LoadSpriteAsync("Hero_01", 10, LoadingType::Full);
    auto download = manager->DownloadDependenciesAsync({"a"}, 10, LoadingType::Semi);
    // Both failures wait on the one panel: a single answer serves both.
    for (int i = 0; i < failuresBeforeCancel; ++i) {
      ASSERT_TRUE(
          host.RunUntil([&] { return manager->RetryUI->activeSelf() && !manager->retryFlag_selected; }));
      manager->Retry_OnClick_Retry();
      host.Step(0.05);
    }
    ASSERT_TRUE(
        host.RunUntil([&] { return manager->RetryUI->activeSelf() && !manager->retryFlag_selected; }));
    // One frame after the cancel both tasks must have ended, because both were waiting on the same
    // answer.
    manager->Retry_OnClick_Cancel();
    host.Step(0.05);
    ASSERT_TRUE(load.IsCompleted());
    ASSERT_TRUE(download.IsCompleted());
    EXPECT_EQ(nullptr, load.Result());
    EXPECT_FALSE(download.Result());
    // Two tasks with one attempt each plus one per retry: 2 * (0 + 1) = 2 calls in the first round
    // and 2 * (2 + 1) = 6 in the second.
    EXPECT_EQ(2 * (failuresBeforeCancel + 1), service->calls);
    ExpectOverlayReleased();
  }
}

// An answer of none is not an error, so nobody is asked and the stage is not paused. It still uses
// up attempts: after the sixth the load gives null.
TEST_F(AddressableAssetManagerTest, ALoadAnsweredNoneIsRetriedAtOnceWithoutAPanel) {
  service->script = {ScriptedService::Outcome::None};
  auto task = manager->LoadSpriteAsync("Hero_01", 10, LoadingType::Semi);
  // No waits at all: the six attempts run within the call.
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(nullptr, task.Result());
  EXPECT_EQ(6, service->calls);
  EXPECT_TRUE(popUps->Calls().empty());
  ExpectOverlayReleased();
}

TEST_F(AddressableAssetManagerTest, AHangingLoadTimesOutInRealTimeAndRetries) {
  service->script = {ScriptedService::Outcome::Hang, ScriptedService::Outcome::Ok};
  host.engine().SetTimeScale(0);  // the wait ignores the game's time scale
  auto task = manager->LoadSpriteAsync("Hero_01", 10, LoadingType::Semi);
  // The limit is 10 s. At 9.9 s the panel must still be down, and at 10.1 s it must be up.
  host.RunFor(9.9, 0.05);
  EXPECT_FALSE(manager->RetryUI->activeSelf());
  host.RunFor(0.2, 0.05);
  EXPECT_TRUE(manager->RetryUI->activeSelf());
  manager->Retry_OnClick_Retry();
  host.RunFor(1.1, 0.05);
  ASSERT_TRUE(task.IsCompleted());
  // The first attempt's source is never completed, so this sprite can only come from the second
  // attempt.
  const auto sprite = task.Result();
  ASSERT_NE(nullptr, sprite);
  EXPECT_EQ("Sprites/Hero_01", sprite->path);
  ExpectOverlayReleased();
}

// The type and the overlay object change at once, while the picture for the type waits 0.1 s: it
// is still hidden after 0.05 s and visible after 0.11 s.
TEST_F(AddressableAssetManagerTest, FullDuringSemiShowsFullThenSemiAndVisualsWaitATenthOfASecond) {
  manager->StartLoading(LoadingType::Semi, "semi");
  EXPECT_EQ(LoadingType::Semi, manager->currentLoadingType);
  EXPECT_TRUE(manager->UI->activeSelf());
  host.Step(0.05);
  EXPECT_FALSE(manager->semiLoading->activeSelf());
  host.Step(0.06);
  EXPECT_TRUE(manager->semiLoading->activeSelf());

  // Full outranks Semi while both are registered. The semi picture goes at once, and the full one
  // has to wait out its own delay.
  manager->StartLoading(LoadingType::Full, "full");
  EXPECT_EQ(LoadingType::Full, manager->currentLoadingType);
  EXPECT_FALSE(manager->semiLoading->activeSelf());
  host.Step(0.11);
  EXPECT_TRUE(manager->fullLoading->activeSelf());

  // The semi request was never completed, so the overlay falls back to it instead of closing.
  manager->CompleteLoading(LoadingType::Full, "full");
  EXPECT_EQ(LoadingType::Semi, manager->currentLoadingType);
  host.Step(0.11);
  EXPECT_TRUE(manager->semiLoading->activeSelf());
  EXPECT_FALSE(manager->fullLoading->activeSelf());

  // A request that ends within the delay never shows a visual.
  manager->CompleteLoading(LoadingType::Semi, "semi");
  manager->StartLoading(LoadingType::Full, "quick");
  host.Step(0.05);
  manager->CompleteLoading(LoadingType::Full, "quick");
  // Runs well past the delay, so a show that was still pending would have turned up by now.
  host.RunFor(0.3, 0.05);
  EXPECT_FALSE(manager->fullLoading->activeSelf());
  ExpectOverlayReleased();
}

TEST_F(AddressableAssetManagerTest, NothingRegistersWhileTheBootLoadersObjectIsActive) {
  BootLoader boot;
  StartLoaderLink::SetInstance(&boot);
  manager->StartLoading(LoadingType::Full, "k");
  // Completing a key that was never registered has to be harmless, since the matching start was
  // ignored.
  manager->CompleteLoading(LoadingType::Full, "k");
  EXPECT_TRUE(manager->fullLoadingRequestSet.empty());
  EXPECT_FALSE(manager->UI->activeSelf());
  // The manager asks again on each call, so the same key registers as soon as the loader's object
  // is inactive.
  boot.active = false;
  manager->StartLoading(LoadingType::Full, "k");
  EXPECT_TRUE(manager->fullLoadingRequestSet.contains("k"));
}

TEST_F(AddressableAssetManagerTest, CustomFullLoadingFollowsItsSwitch) {
  // The custom screen is switched directly: it shows without the delay and without a request key.
  manager->SetCustomFullLoading(true);
  EXPECT_TRUE(manager->_custom_fullLoading->activeSelf());
  manager->SetCustomFullLoading(false);
  EXPECT_FALSE(manager->_custom_fullLoading->activeSelf());
}

// Two requests for one image overlap. The checker child on the image records the newest key, so
// when A finally arrives it no longer matches and B's sprite is the one that stays.
TEST_F(AddressableAssetManagerTest, TheLatestSpriteRequestForAnImageWins) {
  engine::GameObject* object = engine::GameObject::Create("Cell");
  auto* image = object->AddComponent<engine::Image>();
  image->color = base::Color(0.5f, 0.5f, 0.5f, 1);
  // A takes the first outcome and hangs; B takes the second and succeeds as soon as its turn
  // comes.
  service->script = {ScriptedService::Outcome::Hang, ScriptedService::Outcome::Ok};
  manager->LoadAndAttachSpriteQueuing(image, "A", 10);
  manager->LoadAndAttachSpriteQueuing(image, "B", 10);
  EXPECT_EQ(1u, manager->spriteQueueSize());  // A is loading, B waits its turn
  EXPECT_TRUE(AddressableAssetManager::IsThreadSafeChecker(image->transform(), "B"));
  EXPECT_FALSE(AddressableAssetManager::IsThreadSafeChecker(image->transform(), "A"));
  // The image is made invisible while its picture loads, so the old sprite does not show in the
  // meantime.
  EXPECT_EQ(base::Color::clear(), image->color);
  service->hanging.front().TrySetResult(
      std::make_shared<const platform::Sprite>(platform::Sprite{"Sprites/A"}));
  host.StepFrames(3);
  EXPECT_EQ("Sprites/B", image->sprite());
  // B remembered the colour A had cleared: the clear-to-white rule ends it white.
  EXPECT_EQ(base::Color::white(), image->color);
  EXPECT_FALSE(manager->addressableLoadingTaskFlag);
  // Both markers went back to the pool; one checker child is left.
  int markers = 0, checkers = 0;
  for (int32_t i = 0; i < image->transform()->childCount(); ++i) {
    const std::string& name = image->transform()->GetChild(i)->gameObject()->name();
    // Names are compared by prefix, so a suffix added to an instance's name does not hide it from
    // the count.
    markers += name.starts_with(AddressableAssetManager::LoadingMarkerName);
    checkers += name.starts_with("ThreadSafeChecker");
  }
  EXPECT_EQ(0, markers);
  EXPECT_EQ(1, checkers);
  EXPECT_FALSE(pools->IsSpawned(std::string_view(AddressableAssetManager::LoadingMarkerName)));
}

// The marker a loading picture carries is the pool's: shown on the picture while it loads, back
// in the pool after, and the same instance carried by the next picture.
TEST_F(AddressableAssetManagerTest, TheLoadingMarkerComesFromThePoolAndGoesBackToIt) {
  engine::GameObject* first = engine::GameObject::Create("First");
  auto* firstImage = first->AddComponent<engine::Image>();
  engine::GameObject* second = engine::GameObject::Create("Second");
  auto* secondImage = second->AddComponent<engine::Image>();
  const std::string_view name = AddressableAssetManager::LoadingMarkerName;
  service->script = {ScriptedService::Outcome::Hang, ScriptedService::Outcome::Hang};

  manager->LoadAndAttachSpriteQueuing(firstImage, "A", 10);
  const std::vector<engine::Transform*> out = pools->GetSpawnedItems(name);
  ASSERT_EQ(1u, out.size());
  engine::Transform* marker = out.front();
  EXPECT_EQ(first->transform(), marker->parent());
  // The marker has to be visible in the scene, so its parents must be active too and not just the
  // marker itself.
  EXPECT_TRUE(marker->gameObject()->activeInHierarchy());

  service->hanging.front().TrySetResult(
      std::make_shared<const platform::Sprite>(platform::Sprite{"Sprites/A"}));
  host.StepFrames(3);
  EXPECT_EQ("Sprites/A", firstImage->sprite());
  EXPECT_TRUE(pools->GetSpawnedItems(name).empty());
  // Going back to the pool means leaving the picture and being switched off; the instance itself
  // lives on.
  EXPECT_NE(first->transform(), marker->parent());
  EXPECT_FALSE(marker->gameObject()->activeSelf());

  manager->LoadAndAttachSpriteQueuing(secondImage, "B", 10);
  // Compares pointers, so the second picture must carry the very instance the first one gave back
  // and not a fresh one.
  ASSERT_EQ(std::vector<engine::Transform*>{marker}, pools->GetSpawnedItems(name));
  EXPECT_EQ(second->transform(), marker->parent());
}

TEST_F(AddressableAssetManagerTest, AnImageShowingTheKeyQueuesNothing) {
  engine::GameObject* object = engine::GameObject::Create("Cell");
  auto* image = object->AddComponent<engine::Image>();
  // The sprite's path need not equal the key: "Icons/Hero/Hero_01" counts as showing "Hero_01".
  // The load is skipped, but a clear image is still turned white so that it can be seen.
  image->SetSprite("Icons/Hero/Hero_01");
  image->color = base::Color::clear();
  manager->LoadAndAttachSpriteQueuing(image, "Hero_01", 10);
  EXPECT_EQ(0, service->calls);
  EXPECT_EQ(0, image->transform()->childCount());
  EXPECT_EQ(base::Color::white(), image->color);
}

TEST_F(AddressableAssetManagerTest, AFailedSpriteLoadRestoresTheColourAndKeepsTheSprite) {
  engine::GameObject* object = engine::GameObject::Create("Bg");
  auto* renderer = object->AddComponent<engine::SpriteRenderer>();
  renderer->sprite = "Sprites/Old";
  renderer->color = base::Color(1, 0, 0, 0.5f);
  // Starts disabled so that the later check proves something: the renderer ends enabled even
  // though the load failed.
  renderer->SetEnabled(false);
  service->script = {ScriptedService::Outcome::Fail};
  manager->LoadAndAttachSpriteQueuing(renderer, "New", 10);
  ASSERT_TRUE(host.RunUntil([&] { return manager->RetryUI->activeSelf(); }));
  manager->Retry_OnClick_Cancel();
  host.StepFrames(2);
  EXPECT_EQ("Sprites/Old", renderer->sprite);
  EXPECT_EQ(base::Color(1, 0, 0, 0.5f), renderer->color);
  EXPECT_TRUE(renderer->enabled());
  EXPECT_EQ(LoadingType::None, manager->currentLoadingType);
  // Queued sprite loads register in a set of their own and bring up no overlay, so that set is
  // checked here.
  EXPECT_TRUE(manager->noneLoadingRequestSet.empty());
}

// An address the catalogue lacks fails once, without the retry panel, and the queued load behind
// it (another image's) still attaches its sprite.
TEST_F(AddressableAssetManagerTest, AnUnknownAddressFailsAtOnceWithoutAPanelAndTheQueueGoesOn) {
  auto* banner = engine::GameObject::Create("Banner")->AddComponent<engine::Image>();
  auto* portrait = engine::GameObject::Create("Portrait")->AddComponent<engine::Image>();
  // The first outcome goes to the banner and the second to the portrait.
  service->script = {ScriptedService::Outcome::Unknown, ScriptedService::Outcome::Ok};
  manager->LoadAndAttachSpriteQueuing(banner, "Event/Missing", 10);
  manager->LoadAndAttachSpriteQueuing(portrait, "Icons/Hero", 10);
  // The flag stays set while the queue is being worked through and drops once nothing is left.
  ASSERT_TRUE(host.RunUntil([&] { return !manager->addressableLoadingTaskFlag; }, 200));
  EXPECT_FALSE(manager->RetryUI->activeSelf());
  // One call for each image: the unknown address was not tried again.
  EXPECT_EQ(2, service->calls);
  EXPECT_EQ("Sprites/Icons/Hero", portrait->sprite());
  EXPECT_EQ(base::Color::white(), portrait->color);
  EXPECT_EQ(LoadingType::None, manager->currentLoadingType);
}

TEST_F(AddressableAssetManagerTest, TemplatesLoadOneAtATimeInOrder) {
  std::vector<std::string> got;
  // Dereferences the template, so an attempt answered none must not reach this callback.
  const auto record = [&](std::shared_ptr<const GameObjectTemplate> t) { got.push_back(t->path); };
  // The first call serves M1. The second answers M2 with none, and the third gives M2 its
  // template.
  service->script = {ScriptedService::Outcome::Ok, ScriptedService::Outcome::None,
                     ScriptedService::Outcome::Ok};
  manager->LoadGameObjectQueuing("M1", record, LoadingType::Semi, 10);
  manager->LoadGameObjectQueuing("M2", record, LoadingType::Semi, 10);
  host.StepFrames(3);
  // M1 loads; M2 answers none five times and then loads on its sixth attempt.
  EXPECT_EQ((std::vector<std::string>{"Templates/M1", "Templates/M2"}), got);
  EXPECT_FALSE(manager->addressableLoadingTaskFlag_GameObject);
}

// ---- the local content service ----

class LocalContentTest : public ::testing::Test {
 protected:
  // Creates missing parent folders first. The stream is a temporary that closes at the end of its
  // statement, so the file is complete before the service reads it, and binary mode keeps the byte
  // counts exact.
  void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  engine::TestHost host;
  testsupport::TempDir temp;
};

// Follows two assets from the content folder into the data folder. The download size counts only
// files that are not there yet: 4 + 5 = 9 bytes at first, 5 once the hero pack is copied, and 0
// after the boss pack has come too.
TEST_F(LocalContentTest, DownloadsCopyWhatTheKeysNeedAndLoadsFindTheResource) {
  Write(temp.path() / "content/catalog.json", R"({
    "assets": { "Hero": { "kind": "sprite", "path": "Test/Hero", "files": ["packs/hero.pack"] },
                "Boss": { "kind": "template", "path": "Test/NoSuchTemplate", "files": ["packs/boss.pack"] } },
    "labels": { "All": ["Hero", "Boss"] } })");
  Write(temp.path() / "content/packs/hero.pack", "hero");
  Write(temp.path() / "content/packs/boss.pack", "boss!");
  LocalAddressableContentService local(temp.path() / "content/catalog.json", temp.path() / "data");
  auto init = local.InitializeAsync();
  init.Result();
  EXPECT_EQ(9, local.GetDownloadSizeAsync({"All"}).Result());
  local.DownloadDependenciesAsync({"Hero"}).Result();
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "data/packs/hero.pack"));
  EXPECT_EQ(5, local.GetDownloadSizeAsync({"All"}).Result());
  // The resource has to be registered as well: a catalogue entry alone does not make a sprite
  // loadable.
  platform::Resources::Instance().Add(platform::ResourceKind::Sprite, "Test/Hero");
  const auto sprite = local.LoadSpriteAsync("Hero").Result();
  ASSERT_NE(nullptr, sprite);
  EXPECT_EQ("Test/Hero", sprite->path);
  // A template the engine does not have is none; its files still came.
  EXPECT_EQ(nullptr, local.LoadTemplateAsync("Boss").Result());
  EXPECT_EQ(0, local.GetDownloadSizeAsync({"All"}).Result());
  // An unknown key and a key of the wrong kind both throw, unlike a known template that the engine
  // lacks, which gives null.
  EXPECT_THROW(local.DownloadDependenciesAsync({"Nobody"}).Result(), std::runtime_error);
  EXPECT_THROW(local.LoadTemplateAsync("Hero").Result(), std::runtime_error);
}

// Covers text that is not JSON, file paths that leave the content folder or are absolute, an
// unknown kind, a missing path, and a label naming an asset that does not exist. File paths must
// be relative because the same path names the copy in the data folder.
TEST_F(LocalContentTest, BadCataloguesAreRefused) {
  const char* cases[] = {
      "not json",
      R"({"assets": {"X": {"kind": "sprite", "path": "P", "files": ["../outside"]}}})",
      R"({"assets": {"X": {"kind": "sprite", "path": "P", "files": ["/etc/passwd"]}}})",
      R"({"assets": {"X": {"kind": "sound", "path": "P"}}})",
      R"({"assets": {"X": {"kind": "sprite"}}})",
      R"({"labels": {"L": ["Missing"]}})",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Write(temp.path() / "catalog.json", text);
    LocalAddressableContentService local(temp.path() / "catalog.json", temp.path() / "data");
    EXPECT_THROW(local.InitializeAsync().Result(), std::runtime_error);
    // A refused catalogue leaves the service without content, so loads after the failed
    // initialization throw too.
    EXPECT_THROW(local.LoadSpriteAsync("X").Result(), std::runtime_error);
  }
  LocalAddressableContentService missing(temp.path() / "none.json", temp.path() / "data");
  EXPECT_THROW(missing.InitializeAsync().Result(), std::runtime_error);
}

// The hero pictures the sample costume rows name by address (the cell icon, the detail's
// illustration, the party bar's portrait) are all in the shipped catalogue: a queued load of an
// address the catalogue lacks waits out its time and holds back every load queued after it.
TEST(AddressableAssetManagerInstall, EveryHeroPictureTheCostumeRowsNameIsCatalogued) {
  const std::filesystem::path content = testsupport::SourceDir() / "content";
  std::ifstream catalogueFile(content / "addressables/catalog.json");
  // Parsing with exceptions off gives a discarded value for a missing or broken file, which the
  // is_object check then reports.
  const nlohmann::json catalogue = nlohmann::json::parse(catalogueFile, nullptr, false);
  ASSERT_TRUE(catalogue.is_object());
  std::ifstream costumesFile(content / "balance/Costume.json");
  const nlohmann::json costumes = nlohmann::json::parse(costumesFile, nullptr, false);
  ASSERT_TRUE(costumes.is_object());
  int named = 0;
  for (const auto& [key, row] : costumes.items())
    for (const char* column : {"Icon", "Illust_Icon", "Illust_Ingame_Icon"}) {
      const std::string address = row.value(column, std::string());
      // A costume may leave a picture column empty or out; only addresses that are given have to
      // be catalogued.
      if (address.empty()) continue;
      ++named;
      EXPECT_TRUE(catalogue["assets"].contains(address)) << key << " " << column << " " << address;
    }
  // Without a lower bound the test would also pass if the columns were renamed and no address was
  // found.
  EXPECT_GE(named, 12);
}

// A catalogued sprite loads only when the resources' manifest knows its path: one it lacks loads as
// nothing six times over and its picture stays blank (the hero detail's illustration was).
TEST(AddressableAssetManagerInstall, EverySpriteOfTheCatalogueIsOneTheResourcesKnow) {
  const std::filesystem::path content = testsupport::SourceDir() / "content";
  std::ifstream catalogueFile(content / "addressables/catalog.json");
  const nlohmann::json catalogue = nlohmann::json::parse(catalogueFile, nullptr, false);
  std::ifstream manifestFile(content / "resources/manifest.json");
  const nlohmann::json manifest = nlohmann::json::parse(manifestFile, nullptr, false);
  ASSERT_TRUE(catalogue.is_object() && manifest.is_object());
  // A manifest without a sprite list gives an empty set, so each catalogued sprite would then be
  // reported.
  const std::set<std::string> known = manifest.value("sprites", std::set<std::string>());
  int sprites = 0;
  for (const auto& [address, asset] : catalogue["assets"].items()) {
    if (asset.value("kind", std::string()) != "sprite") continue;
    ++sprites;
    const std::string path = asset.value("path", std::string());
    EXPECT_TRUE(known.contains(path)) << address << " at " << path;
  }
  EXPECT_GE(sprites, 10);
}

TEST(AddressableAssetManagerInstall, TheHubsTemplateCarriesTheManagerOverTheShippedCatalogue) {
  engine::TestHost host;
  testsupport::TempDir temp;
  // Points the data root at the temporary folder for the length of the test.
  platform::ScopedDataRoot dataRoot(temp.path());
  // Install comes before the template is registered and instantiated, so the core made below finds
  // the manager set up over the shipped catalogue.
  AddressableAssetManager::Install(AddressableAssetManager::CatalogueIn(testsupport::SourceDir() / "content"),
                                   temp.path() / "Addressables");
  RegisterCoreTemplate();
  engine::InstantiateOptions options;
  options.name = Core::ObjectName;
  engine::GameObject* object = engine::Instantiate(CoreTemplatePath, options);
  ASSERT_NE(nullptr, object);
  Core* core = object->GetComponent<Core>();
  ASSERT_NE(nullptr, core->addressableAssetManager.Get());
  core->addressableAssetManager->InitializeAsync().Result();
  auto download = core->addressableAssetManager->DownloadDependenciesAsync({"Hero"}, 10, LoadingType::Full);
  // The local service finishes without a frame being stepped, so the task is complete when the
  // call returns.
  ASSERT_TRUE(download.IsCompleted());
  EXPECT_TRUE(download.Result());
  EXPECT_EQ(0, core->addressableAssetManager->GetDownloadSizeAsync({"Hero"}).Result());
  // This slot outlasts the temporary folder, so it is set back to null before the folder goes.
  CoreTemplateAddressableAssetManager() = nullptr;
}

// What a played stage asks of the shipped catalogue: each chapter's monster preload label
// ("Mon_Chapter" + chapter) names the model of every monster its rooms spawn, and every room
// theme of a stage has its land sprite ("Ingame_Land_0" + theme + 1).
nlohmann::json ReadContent(const std::string& file) {
  std::ifstream in(testsupport::SourceDir() / "content" / file);
  return nlohmann::json::parse(in, nullptr, false);
}

// Every stage entry downloads the team's heroes by their keys: a hero the balance can hand out
// (a box, a reward, the line-up tutorial's grant) that the catalogue lacks fails that download,
// and the entry waits on its retry for good.
TEST(ShippedCatalogue, EveryHeroOfTheBalanceHasItsDownload) {
  const nlohmann::json catalogue = ReadContent("addressables/catalog.json");
  const nlohmann::json costumes = ReadContent("balance/Costume.json");
  ASSERT_TRUE(catalogue.is_object() && costumes.is_object());
  ASSERT_FALSE(costumes.empty());
  for (const auto& [key, row] : costumes.items()) {
    SCOPED_TRACE(key);
    // Has to stop the test, because the lines below index a const object, and that requires the
    // key to exist.
    ASSERT_TRUE(catalogue["assets"].contains(key));
    EXPECT_EQ("template", catalogue["assets"][key]["kind"]);
    EXPECT_EQ("Character/Hero/" + key, catalogue["assets"][key]["path"]);
  }
  // The download of a team holding the tutorial's hero goes through.
  engine::TestHost host;
  testsupport::TempDir temp;
  LocalAddressableContentService local(
      AddressableAssetManager::CatalogueIn(testsupport::SourceDir() / "content"),
      temp.path() / "Addressables");
  local.InitializeAsync().Result();
  EXPECT_NO_THROW(local.DownloadDependenciesAsync({"Costume_1_1001", "Costume_2_1020"}).Result());
}

// Follows each spawned monster through four files: the map row names its id, the monster row its
// prefab, the chapter's label must list that prefab, and the prefab's catalogue path must be a
// known model template.
TEST(ShippedCatalogue, EveryChapterPreloadsItsMonstersAndEveryRoomThemeHasItsLand) {
  const nlohmann::json catalogue = ReadContent("addressables/catalog.json");
  const nlohmann::json tools = ReadContent("balance/MapTool_Mob.json");
  const nlohmann::json monsters = ReadContent("balance/Monster.json");
  const nlohmann::json models = ReadContent("models/models.json");
  ASSERT_TRUE(catalogue.is_object() && tools.is_object() && monsters.is_object() && models.is_object());
  const nlohmann::json& assets = catalogue["assets"];
  const nlohmann::json& labels = catalogue["labels"];
  std::set<std::string> lands;
  int checked = 0;
  for (const auto& [key, row] : tools.items()) {
    SCOPED_TRACE(key);
    // Cuts out what stands between "Chapter" (7 characters) and the first underscore:
    // "Chapter12_3" gives "12" and the label "Mon_Chapter12".
    const std::string chapter = key.substr(std::string("Chapter").size(), key.find('_') - 7);
    const std::string label = "Mon_Chapter" + chapter;
    // A chapter whose rooms spawn no monster (the plaza's) has nothing to preload.
    for (const auto& [column, value] : row.items()) {
      // The length is tested first, because subtracting 3 from a shorter size would wrap around
      // and make substr throw.
      if (column.size() < 3 || column.substr(column.size() - 3) != "_ID" || !value.is_string()) continue;
      const std::string id = value.get<std::string>();
      if (id.rfind("Mon_", 0) != 0) continue;
      ASSERT_TRUE(labels.contains(label)) << label;
      const auto& members = labels[label];
      ASSERT_TRUE(monsters.contains(id)) << id;
      const std::string prefab = monsters[id]["Prefab"].get<std::string>();
      EXPECT_NE(std::find(members.begin(), members.end(), prefab), members.end()) << prefab;
      ASSERT_TRUE(assets.contains(prefab)) << prefab;
      EXPECT_EQ("template", assets[prefab]["kind"]);
      const std::string path = assets[prefab]["path"].get<std::string>();
      EXPECT_EQ("Character/Monster/" + prefab, path);
      EXPECT_TRUE(models["templates"].contains(path)) << path;
      ++checked;
    }
    std::string theme = row.value("FloorTheme", std::string("[0]"));
    // Strips the brackets, so "[2]" becomes "2" and the land is "Ingame_Land_03". A row without a
    // theme counts as "[0]".
    theme = theme.substr(1, theme.size() - 2);
    lands.insert("Ingame_Land_0" + std::to_string(std::stoi(theme) + 1));
  }
  EXPECT_GT(checked, 0);
  ASSERT_FALSE(lands.empty());

  // The shipped service downloads the label and loads each land from the shipped resources.
  engine::TestHost host;
  testsupport::TempDir temp;
  platform::Resources& resources = platform::Resources::Instance();
  // The sprites are looked up in the global resources, so the shipped manifest has to be loaded
  // before any land can be found.
  ASSERT_TRUE(resources.LoadManifestFile(testsupport::SourceDir() / "content/resources/manifest.json"));
  LocalAddressableContentService local(
      AddressableAssetManager::CatalogueIn(testsupport::SourceDir() / "content"), temp.path() / "data");
  local.InitializeAsync().Result();
  local.DownloadDependenciesAsync({"Mon_Chapter1"}).Result();
  EXPECT_EQ(0, local.GetDownloadSizeAsync({"Mon_Chapter1"}).Result());
  for (const std::string& land : lands) {
    SCOPED_TRACE(land);
    EXPECT_NE(nullptr, local.LoadSpriteAsync(land).Result());
  }
}

// The icons the game loads by a balance row's key through the queued sprite loader: a key the
// catalogue lacks is a failed load, whose retry panel pauses a running stage (a hero's costume
// icon shows over the hero at each active-skill cast) until someone answers it.
TEST(ShippedCatalogue, EveryCostumeAndProfileIconLoadsFromTheShippedContent) {
  engine::TestHost host;
  testsupport::TempDir temp;
  platform::Resources& resources = platform::Resources::Instance();
  ASSERT_TRUE(resources.LoadManifestFile(testsupport::SourceDir() / "content/resources/manifest.json"));
  LocalAddressableContentService local(
      AddressableAssetManager::CatalogueIn(testsupport::SourceDir() / "content"), temp.path() / "data");
  local.InitializeAsync().Result();
  int checked = 0;
  for (const char* file : {"balance/Costume.json", "balance/UserProfile.json"}) {
    const nlohmann::json rows = ReadContent(file);
    ASSERT_TRUE(rows.is_object()) << file;
    for (const auto& [key, row] : rows.items()) {
      const std::string icon = row.value("Icon", std::string());
      SCOPED_TRACE(std::string(file) + " " + key + " " + icon);
      ASSERT_FALSE(icon.empty());
      std::shared_ptr<const platform::Sprite> sprite;
      // If the load throws, sprite stays null and the loop goes on, so one run reports all the
      // icons that fail to load.
      EXPECT_NO_THROW(sprite = local.LoadSpriteAsync(icon).Result());
      EXPECT_NE(nullptr, sprite);
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

// The lobby's idle fight loads each hero of the team by its costume's first asset name: one the
// catalogue lacks is a failed load whose retry panel pauses the lobby until someone answers it.
TEST(ShippedCatalogue, EveryCostumesModelsAreTemplatesOfTheShippedModels) {
  const nlohmann::json catalogue = ReadContent("addressables/catalog.json");
  const nlohmann::json costumes = ReadContent("balance/Costume.json");
  const nlohmann::json models = ReadContent("models/models.json");
  ASSERT_TRUE(catalogue.is_object() && costumes.is_object() && models.is_object());
  const nlohmann::json& assets = catalogue["assets"];
  int checked = 0;
  for (const auto& [key, row] : costumes.items()) {
    // Checks every name in the list, not just the first. A costume without the column adds
    // nothing, and the count at the end makes sure some were checked.
    for (const auto& name : row.value("AssetNameKey", nlohmann::json::array())) {
      const std::string asset = name.get<std::string>();
      SCOPED_TRACE(key + " " + asset);
      ASSERT_TRUE(assets.contains(asset));
      EXPECT_EQ("template", assets[asset]["kind"]);
      EXPECT_TRUE(models["templates"].contains(assets[asset]["path"].get<std::string>()));
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace halvane
