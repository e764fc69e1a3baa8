/*
 * Follows the hub from its template through its start to its end: the order of the start steps,
 * the language it settles on, its wiring, scene loads, and its replacement by a second hub. Tests
 * that must prepare or watch the start call MakeHub and then ManagedStart_0; the others take a
 * finished hub from InstantiateAndStartCore. Destruction, scene changes and resource loads finish
 * in later frames, so their results are checked after the host has stepped. The last tests cover
 * the content load and the frame services.
 */
#include <gtest/gtest.h>

#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "core/LocalizationDataManager.h"
#include "core/StaticSet.h"
#include "data/balance/BalanceRows.h"
#include "hub/GameSceneManager.h"
#include "hub/HubContent.h"
#include "hub/HubFakes.h"
#include "platform/Localization.h"
#include "platform/Resources.h"
#include "save/UserSecureDataManager.h"

namespace halvane::hubtest {
namespace {

using StartTest = HubTest;

// Checks the state at each step as well as the order. The hook adds marks for what already holds
// when a step is announced, so a manager moved ahead of the save store would lose its +save and
// fail the comparison.
TEST_F(StartTest, ManagersStartInTheirOrderAndTheStartCompletes) {
  // The content configures TitleBGM, which the +music mark watches.
  ASSERT_TRUE(HubContent::Load(testsupport::SourceDir() / "content"));
  MakeHub();
  // Stored while the store is not yet available; the value has to survive the store's own Init
  // during the start.
  core->userSecureDataManager->SetData("UserLanguage", 23);  // a saved language: Korean
  UserSecureDataManager& store = *core->userSecureDataManager;
  core->onManagedStartStep = [&](std::string_view step) {
    std::string line = "step:" + std::string(step);
    if (store.IsAvailable()) line += " +save";
    if (platform::AudioToolkit::Instance().IsPlaying("TitleBGM")) line += " +music";
    if (core->managedStartCompleted) line += " +completed";
    journal.push_back(line);
  };

  core->ManagedStart_0();

  // A mark first shows on the step after the one that caused it: userSecureDataManager.Init has no
  // +save itself, but instantDeviceID.Init does. In the same way Play_BGM brings +music to
  // FilterLanguage. The completed flag is already set when the last step is announced.
  const std::vector<std::string> expected = {
      "step:Screen.sleepTimeout",
      "step:localNotificationManager.Init",
      "localNotificationManager.Init()",
      "step:SaveFileLibrary.Init",
      "step:staticSet.SetDatas",
      "step:userSecureDataManager.Init",
      "step:instantDeviceID.Init +save",
      "instantDeviceID.Init()",
      "step:appLovinMaxManager.Init +save",
      "appLovinMaxManager.Init()",
      "step:chattingManager.Init +save",
      "chattingManager.Init()",
      "step:MSPManager.Initialize +save",
      "step:gameSoundManager.Play_BGM +save",
      "step:localizationDataManager.FilterLanguage +save +music",
      "step:textMeshFontAssetManager.Initialize +save +music",
      "step:ApplicationLifecycletManager.onFocusTime +save +music +completed",
  };
  EXPECT_EQ(expected, Take());
  EXPECT_TRUE(core->managedStartCompleted);
  EXPECT_TRUE(MSPManager::IsSerializerRegistered());
  EXPECT_EQ(platform::DeviceInfo::NeverSleep, platform::DeviceInfo::Instance().SleepTimeout());
  EXPECT_EQ(GameUtils::GetGameTime(), ApplicationLifecycleClock::onFocusTime);
  // Equal times mean no server offset, as no login has taken place.
  EXPECT_EQ(StaticSet::ServerDateTime, StaticSet::ClientDateTime);
  // The saved language reached the language manager, its fonts and the text service.
  EXPECT_EQ(platform::SystemLanguage::Korean, core->localizationDataManager->language);
  EXPECT_EQ("font_kr", core->localizationDataManager->fontKey);
  EXPECT_EQ("Korean", platform::Localization::Instance().CurrentLanguage());
}

// The data folder is fresh, so no UserLanguage is stored and the start has nothing to put in place
// of the device's language.
TEST_F(StartTest, WithoutASavedLanguageTheDeviceLanguageStays) {
  platform::DeviceInfo::Instance().SetLanguage(platform::SystemLanguage::Japanese);
  MakeHub();
  core->ManagedStart_0();
  EXPECT_EQ(platform::SystemLanguage::Japanese, core->localizationDataManager->language);
  EXPECT_TRUE(core->managedStartCompleted);
}

TEST_F(StartTest, TheTemplateWiresEveryManagerTheHubCalls) {
  platform::DeviceInfo::Instance().SetLanguage(platform::SystemLanguage::English);
  ASSERT_TRUE(HubContent::Load(testsupport::SourceDir() / "content"));
  ASSERT_TRUE(engine::TemplateRegistry::Global().Contains(CoreTemplatePath));
  Core* hub = InstantiateAndStartCore();
  ASSERT_NE(nullptr, hub);
  EXPECT_EQ(hub, Core::Instance());
  EXPECT_EQ("Core", hub->gameObject()->name());
  EXPECT_TRUE(hub->managedStartCompleted);
  // A manager added to the hub has to be added here by hand, or its wiring goes unchecked.
  EXPECT_TRUE(hub->appSwitch && hub->staticSet && hub->userSecureDataManager && hub->mspManager &&
              hub->gameSoundManager && hub->localizationDataManager && hub->textMeshFontAssetManager &&
              hub->gameSceneManager && hub->localNotificationManager && hub->instantDeviceID &&
              hub->appLovinMaxManager && hub->chattingManager && hub->photonChatManager &&
              hub->shotSelectManager && hub->signalRLoadingUI && hub->signalRManager && hub->inGamePools &&
              hub->uiPopUpManager);
  // Every manager lives on the hub's own object.
  EXPECT_EQ(hub->gameObject(), hub->mspManager->gameObject());
  EXPECT_EQ(hub->gameObject(), hub->userSecureDataManager->gameObject());

  // A second start replaces the hub: the old object goes, the new one is bound at once.
  Core* second = InstantiateAndStartCore();
  ASSERT_NE(nullptr, second);
  EXPECT_NE(hub, second);
  EXPECT_EQ(second, Core::Instance());
  // The old hub ends in this step, and its end must not clear the instance that already belongs to
  // the second. The crash key checked below proves that the end really ran; from here on `hub` may
  // be compared but not dereferenced.
  host.Step();
  EXPECT_EQ(second, Core::Instance());
  EXPECT_EQ("True", platform::CrashReporter::Instance().CustomKeys().at("Core Destroyed"));
  // The text helpers still take their fonts from the living hub's language.
  platform::TextObject text;
  GameUtils::SetLocalizeFont(&text);
  ASSERT_NE(nullptr, text.font);
  EXPECT_EQ("font_en", text.font->Name());
}

TEST_F(StartTest, TheHubSurvivesSceneLoads) {
  // An empty scene is enough to load. The registry is shared by the process, so the name is
  // removed again at the end.
  engine::SceneRegistry::Global().Register("05_MainMenu", [](engine::Scene&) {});
  Core* hub = InstantiateAndStartCore();
  ASSERT_NE(nullptr, hub);
  hub->gameSceneManager->LoadScene("05_MainMenu");
  host.StepFrames(3);
  EXPECT_EQ("05_MainMenu", host.engine().ActiveScene()->name());
  EXPECT_EQ(hub, Core::Instance());
  engine::SceneRegistry::Global().Unregister("05_MainMenu");
}

TEST_F(StartTest, ARestartedHubKeepsItsBalanceStoreForReadersWithoutAHub) {
  Core* first = InstantiateAndStartCore();
  ASSERT_NE(nullptr, first);
  // CurrentBalanceRows returns the interface, so the manager is cast to that same interface before
  // the pointers are compared.
  EXPECT_EQ(static_cast<IBalanceRows*>(first->mspManager.Get()), CurrentBalanceRows());
  // The start scene again: the new hub starts while the old one still waits for its end.
  Core* second = InstantiateAndStartCore();
  ASSERT_NE(nullptr, second);
  // Lets the first hub end. Had its end removed the installed store without checking whose it was,
  // the comparison below would find null.
  host.StepFrames(2);
  IBalanceRows* const store = second->mspManager.Get();
  ASSERT_NE(nullptr, store);
  EXPECT_EQ(store, CurrentBalanceRows());
  // The hub that installed the store takes it back when it goes.
  engine::Destroy(second->gameObject());
  // Destroy takes effect in the step, so the store is checked after it.
  host.Step();
  EXPECT_EQ(nullptr, CurrentBalanceRows());
}

TEST_F(StartTest, ContentLoadsAndReportsWhatIsMissing) {
  std::vector<std::string> errors;
  EXPECT_FALSE(HubContent::Load(temp.path(), &errors));
  // An empty folder gives four errors, so the load goes on after the first failure and reports the
  // rest too.
  EXPECT_EQ(4u, errors.size());
  errors.clear();
  // The message is evaluated only if the load fails, so front() is not reached on an empty list
  // after a success.
  EXPECT_TRUE(HubContent::Load(testsupport::SourceDir() / "content", &errors)) << errors.front();
  EXPECT_TRUE(platform::AudioToolkit::Instance().IsItemConfigured("TitleBGM"));
}

TEST_F(StartTest, ResourceLoadsCompleteOnTheNextFrame) {
  platform::Resources::Instance().Reset();
  platform::Resources::Instance().Add(platform::ResourceKind::Sprite, "Icons/Test");
  // Ties the resource service to this engine's frames; the step below is what completes the
  // request.
  HubContent::InstallFrameServices(host.engine());
  auto request = platform::Resources::Instance().LoadSpriteAsync("Icons/Test");
  EXPECT_FALSE(request->isDone);
  host.Step();
  EXPECT_TRUE(request->isDone);
  ASSERT_NE(nullptr, request->asset);
  platform::Resources::Instance().Reset();
}

}  // namespace
}  // namespace halvane::hubtest
