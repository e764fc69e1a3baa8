/*
 * Drives the downloader, the data loader and the start menu one call at a time and judges them by
 * what they leave behind: popups shown, downloads asked for, session writes, trace lines and
 * releases of the boot wait. The fixture registers recording links by address and puts a scripted
 * content service under each downloader, so a test picks success, failure or a pending download by
 * setting fields. Work that runs in coroutines shows its effect only after the host has stepped
 * some frames. The recorders are not reset between the parts of a test, so most expected counts
 * are running totals.
 */
#include "boot/LegacyEntryObjects.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "boot/BootServices.h"
#include "common/AppSwitch.h"
#include "core/StartLoaderLink.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TestHost.h"
#include "hub/Core.h"
#include "hub/HubStandIns.h"
#include "net/InstantDeviceID.h"
#include "platform/DataRoot.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "platform/RuntimePermissions.h"
#include "support/TestSupport.h"

namespace halvane {
namespace {

// A boot loader whose wait is released by the entry objects.
struct WaitingLoader final : StartLoaderLink {
  // Counts the releases and starts nothing, so a test can tell a second release from the first and
  // also see that none came.
  int releases = 0;
  bool loadCompleted() const override { return false; }
  void RunFirstSequence() override { ++releases; }
};

// The content service as a script: the size to answer (none: the query fails) and whether a
// download fails or waits for the test.
class ScriptedContent final : public AddressableContentService {
 public:
  std::optional<int64_t> size = 0;
  bool failDownload = false;
  bool holdDownload = false;
  std::vector<std::vector<std::string>> downloads;
  // Filled only once a held download has begun. A test must first see an entry in downloads before
  // it dereferences this.
  std::optional<engine::TaskCompletionSource<void>> held;

  engine::Task<void> InitializeAsync() override { co_return; }
  engine::Task<std::shared_ptr<const platform::Sprite>> LoadSpriteAsync(std::string) override {
    co_return nullptr;
  }
  engine::Task<std::shared_ptr<const GameObjectTemplate>> LoadTemplateAsync(std::string) override {
    co_return nullptr;
  }
  engine::Task<void> DownloadDependenciesAsync(std::vector<std::string> keys) override {
    // Recorded before the hold and the failure, so a refused attempt counts as well: a failed
    // download and its retry make two entries.
    downloads.push_back(keys);
    if (holdDownload) {
      // Each held call gets a fresh source, because one that has already been completed would not
      // hold the next download. The coroutine stays at the await below until the test sets the
      // result.
      held.emplace();
      auto waiting = held->GetTask();
      co_await std::move(waiting);
    }
    // Tested after the hold, so a download can be held first and then made to fail by setting the
    // flag before it is let go.
    if (failDownload) throw std::runtime_error("the content server refused");
  }
  engine::Task<int64_t> GetDownloadSizeAsync(std::vector<std::string>) override {
    if (!size) throw std::runtime_error("no catalogue");
    co_return *size;
  }
};

class LegacyEntryTest : public ::testing::Test {
 protected:
  // Device info, preferences and permissions are process-wide singletons, so what an earlier test
  // left in them is cleared here before anything reads it. The data root is already redirected at
  // this point, being a member, so the reload works on the temporary directory.
  LegacyEntryTest() : dataRoot(temp.path()) {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
    platform::Preferences::Instance().DeleteAll();
    platform::RuntimePermissions::Instance().Reset();
    engine::GameObject* root = engine::GameObject::Create(Core::ObjectName);
    core = root->AddComponent<Core>();
    popUps = root->AddComponent<UIPopUpManagerStandIn>();
    core->uiPopUpManager = popUps;
    identity = root->AddComponent<InstantDeviceID>();
    core->instantDeviceID = identity;
    core->Init();
    // The links are raw pointers to members of this fixture. They stay valid only while it lives,
    // which is why the destructor takes them back.
    StartLoaderLink::SetInstance(&loader);
    BootSessionLink::SetInstance(&session);
    BootErrorTraceLink::SetInstance(&trace);
  }
  ~LegacyEntryTest() override {
    // Cleared before the members go away; otherwise the links would point at destroyed recorders
    // when the next test starts.
    StartLoaderLink::SetInstance(nullptr);
    BootSessionLink::SetInstance(nullptr);
    BootErrorTraceLink::SetInstance(nullptr);
    platform::RuntimePermissions::Instance().Reset();
    platform::Preferences::Instance().DeleteAll();
    platform::DeviceInfo::Instance().Reset();
  }

  // Counts calls whose whole text matches, so a popup name that merely begins the same is not
  // counted. The total covers the test so far: a popup shown once earlier still gives 1 after a
  // step that shows nothing.
  int Shown(std::string_view popup) const {
    int n = 0;
    for (const std::string& call : popUps->Calls())
      n += call == "uiPopUpManager.Show(" + std::string(popup) + ")";
    return n;
  }

  // A downloader on its object, woken (and so deactivated), over the scripted service.
  StartDownloadManager* MakeDownloader() {
    engine::GameObject* object = engine::GameObject::Create("StartDownloadManager");
    StartDownloadManager* manager = object->AddComponent<StartDownloadManager>();
    // Must be set before Initialize, which starts the size query on this service. The fixture
    // keeps ownership.
    manager->service = &content;
    return manager;
  }
  // Reads the value filled into the localized size text under the name "0". A text without
  // parameters and a missing value both read as empty.
  static std::string SizeText(StartDownloadManager& manager) {
    platform::LocalizationParams* params = manager.Text_DownloadSize.GetParams();
    return params ? params->GetParameterValue("0").value_or("") : "";
  }

  // Members are built in this order and destroyed in reverse. The directory has to exist before
  // the data root takes its path, and the data root has to be given back before the directory is
  // removed.
  testsupport::TempDir temp;
  platform::ScopedDataRoot dataRoot;
  engine::TestHost host;
  Core* core = nullptr;
  UIPopUpManagerStandIn* popUps = nullptr;
  InstantDeviceID* identity = nullptr;
  WaitingLoader loader;
  RecordingSession session;
  RecordingErrorTrace trace;
  ScriptedContent content;
};

// The rows sit on both sides of each limit: 1023 stays in bytes while 1024 becomes 1 KB, and
// 1048575 is still KB, at just under 1024, while 1048576 becomes 1 MB. The last row, 3 times
// 1073741824, shows that the value is divided and not just relabelled.
TEST(LegacyEntrySizes, SizesShowInTheUnitOfTheirRange) {
  struct Case {
    int64_t bytes;
    const char* unit;
    double shown;
  };
  const Case cases[] = {{1, "bytes", 1},       {1023, "bytes", 1023},
                        {1024, "KB", 1},       {1048575, "KB", 1048575 / 1024.0},
                        {1048576, "MB", 1},    {1073741823, "MB", 1073741823 / 1048576.0},
                        {1073741824, "GB", 1}, {3221225472, "GB", 3}};
  for (const Case& c : cases) {
    const auto [size, unit] = StartDownloadManager::SizeForDisplay(c.bytes);
    EXPECT_EQ(c.unit, unit) << c.bytes;
    EXPECT_DOUBLE_EQ(c.shown, size) << c.bytes;
  }
}

// The three blocks share one loader, so the release count carries over: 1 after the first block,
// still 1 after the second because the boot is held, and 2 once the download of the third has
// ended.
TEST_F(LegacyEntryTest, TheDownloaderReleasesAtOnceForNothingShowsOneByteAndDownloadsTwo) {
  {  // nothing to fetch: released at once, nothing shown or fetched
    content.size = 0;
    StartDownloadManager* manager = MakeDownloader();
    EXPECT_FALSE(manager->gameObject()->activeSelf());
    manager->Initialize();
    // The size query is a coroutine, so its outcome is read only after a few frames.
    host.StepFrames(3);
    EXPECT_EQ(1, loader.releases);
    EXPECT_FALSE(manager->gameObject()->activeSelf());
    EXPECT_TRUE(content.downloads.empty());
    EXPECT_EQ(std::vector<std::string>{"BalanceData"}, manager->keyList);
    engine::Destroy(manager->gameObject());
  }
  {  // one byte: the size panel with "1.00 bytes", no download, the wait held
    content.size = 1;
    StartDownloadManager* manager = MakeDownloader();
    manager->Initialize();
    host.StepFrames(3);
    EXPECT_TRUE(manager->gameObject()->activeSelf());
    EXPECT_EQ("1.00 bytes", SizeText(*manager));
    EXPECT_TRUE(content.downloads.empty());
    EXPECT_EQ(1, loader.releases);
    engine::Destroy(manager->gameObject());
  }
  {  // two bytes and more: the download starts at once; its end hides the object and releases
    // 3145728 bytes divided by 1048576 gives the "3.00 MB" expected below. The hold keeps the
    // download pending, so the panel and the starting percentage can be checked before it ends.
    content.size = 3 * 1048576;
    content.holdDownload = true;
    StartDownloadManager* manager = MakeDownloader();
    manager->Initialize();
    host.StepFrames(3);
    // An ASSERT, because the lines below index the list and dereference the held source, which
    // exists only if a download was asked for.
    ASSERT_EQ(1u, content.downloads.size());
    EXPECT_EQ(std::vector<std::string>{"BalanceData"}, content.downloads[0]);
    EXPECT_TRUE(manager->Panel_Downloading->activeSelf());
    EXPECT_EQ("3.00 MB", SizeText(*manager));
    EXPECT_EQ("0.0 %", manager->Text_ProgressText.text);
    EXPECT_EQ(1, loader.releases);
    // Completes the awaited task. The frames after it let the manager resume, fill the bar, hide
    // its object and release the boot.
    content.held->TrySetResult();
    host.StepFrames(3);
    EXPECT_EQ(2, loader.releases);
    EXPECT_FALSE(manager->gameObject()->activeSelf());
    EXPECT_EQ("100.0 %", manager->Text_ProgressText.text);
    EXPECT_FLOAT_EQ(1.f, manager->Slider->value());
    EXPECT_EQ(nullptr, manager->_handle);
  }
}

// Covers two ways to fail, then the way out. A failed query leaves the object hidden and never
// asks for a download, a failed download shows the failure panel, and neither releases the boot.
// Only the retry that succeeds does.
TEST_F(LegacyEntryTest, AFailedQueryOrDownloadKeepsTheBootWaitingAndRetryFetchesAgain) {
  AppSwitch::Scoped logBuild(true);
  engine::LogCapture log;
  // With no size set the query throws, and the manager keeps -1 as its size, which cannot be
  // confused with the 0 that means nothing to fetch.
  content.size.reset();
  StartDownloadManager* failedQuery = MakeDownloader();
  failedQuery->Initialize();
  host.StepFrames(3);
  EXPECT_EQ(-1, failedQuery->downloadSize);
  EXPECT_TRUE(log.Contains(
      "StartDownloadManager.GetDownloadSize() / Error / key: BalanceData,  / Msg: no catalogue"));
  EXPECT_FALSE(failedQuery->gameObject()->activeSelf());
  EXPECT_TRUE(content.downloads.empty());
  EXPECT_EQ(0, loader.releases);

  content.size = 4096;
  // 4096 bytes is above the single byte that only shows its size, so the download starts without a
  // click and then fails.
  content.failDownload = true;
  StartDownloadManager* manager = MakeDownloader();
  manager->Initialize();
  host.StepFrames(3);
  EXPECT_TRUE(manager->Panel_FailDownload->activeSelf());
  EXPECT_TRUE(log.Contains(
      "StartDownloadManager / DownLoad() / Error / key: BalanceData,  / Msg: the content server refused"));
  EXPECT_EQ(0, loader.releases);

  // The service has to be mended before the click, since the retry asks it again.
  content.failDownload = false;
  manager->ClickButton_Retry();
  host.StepFrames(3);
  // One entry from the refused attempt and one from the retry. The manager whose query failed
  // added none.
  EXPECT_EQ(2u, content.downloads.size());
  EXPECT_FALSE(manager->Panel_FailDownload->activeSelf());
  EXPECT_EQ(1, loader.releases);

  manager->ClickButton_Quit();
  EXPECT_TRUE(platform::DeviceInfo::Instance().QuitRequested());
}

// Both passes set the same switch on the core and differ only in the build flag. In a log build
// the failure comes before the service is asked, so no entry is added; in a release build the
// switch is ignored and exactly one is.
TEST_F(LegacyEntryTest, TheForcedFailSwitchFailsTheDownloadOnlyInALogBuild) {
  content.size = 10;
  core->Test_ForceFail_StartDownload = true;
  for (const bool isLog : {true, false}) {
    AppSwitch::Scoped scoped(isLog);
    // The list grows over both passes, so each one compares with its own starting size.
    const size_t before = content.downloads.size();
    StartDownloadManager* manager = MakeDownloader();
    manager->Initialize();
    host.StepFrames(3);
    EXPECT_EQ(isLog, manager->Panel_FailDownload->activeSelf()) << isLog;
    EXPECT_EQ(isLog ? before : before + 1, content.downloads.size()) << isLog;
    engine::Destroy(manager->gameObject());
    host.StepFrames(1);
  }
}

// Walks through three cases in order. A start count of 1 writes an empty id with the type "Guest"
// and releases, a count of 2 shows the sign-in popup and holds, and a known unique id releases
// without a popup or a session write.
TEST_F(LegacyEntryTest, CheckLoginLetsAFirstStartInAsAGuestAndAsksLaterStartsToSignIn) {
  engine::GameObject::Create(DataLoader::ObjectName)->AddComponent<DataLoader>();
  DataLoader* dataLoader = DataLoader::Instance();
  ASSERT_NE(nullptr, dataLoader);

  platform::Preferences::Instance().SetInt("GameStartUpCount", 1);
  dataLoader->CheckLogin();
  EXPECT_EQ(1, loader.releases);
  EXPECT_EQ(std::optional<std::string>(""), session.sessionID);
  EXPECT_EQ(std::optional<std::string>("Guest"), session.sessionType);

  // Assigned in place, not replaced by a new object, so the session link set in the constructor
  // still points here while its write count starts again.
  session = RecordingSession();
  platform::Preferences::Instance().SetInt("GameStartUpCount", 2);
  dataLoader->CheckLogin();
  EXPECT_EQ(1, Shown("UI_SocialLogin"));
  EXPECT_EQ(1, loader.releases);
  EXPECT_EQ(0, session.writes);

  // An id is what makes IsLogin true. The start count is still 2, so the release that follows
  // comes from the login alone.
  identity->SetUniqueID(4071);
  EXPECT_TRUE(DataLoader::IsLogin());
  dataLoader->CheckLogin();
  EXPECT_EQ(2, loader.releases);
  EXPECT_EQ(1, Shown("UI_SocialLogin"));
  EXPECT_EQ(0, session.writes);
}

TEST_F(LegacyEntryTest, TheStoragePermissionIsAskedAgainUntilGranted) {
  DataLoader* dataLoader = engine::GameObject::Create(DataLoader::ObjectName)->AddComponent<DataLoader>();
  // Off Android the check releases at once and shows no popup.
  platform::DeviceInfo::Instance().SetPlatform(platform::RuntimePlatform::LinuxPlayer);
  dataLoader->CheckPermission();
  EXPECT_EQ(1, loader.releases);

  platform::DeviceInfo::Instance().SetPlatform(platform::RuntimePlatform::Android);
  dataLoader->CheckPermission();
  EXPECT_EQ(1, Shown(DataLoader::PermissionPopup));
  EXPECT_EQ(1, loader.releases);

  // The request is made but not granted, so the popup comes back, for a total of 2, and the boot
  // stays held.
  platform::RuntimePermissions::Instance().answerRequests = false;
  dataLoader->OnPermissionPopupConfirm();
  EXPECT_EQ(2, Shown(DataLoader::PermissionPopup));
  EXPECT_EQ(1, loader.releases);

  platform::RuntimePermissions::Instance().answerRequests = true;
  dataLoader->OnPermissionPopupConfirm();
  EXPECT_EQ(2, loader.releases);
  EXPECT_EQ(2, Shown(DataLoader::PermissionPopup));
  EXPECT_TRUE(DataLoader::IsPermissionGranted_WRITE_EXTERNAL_STORAGE());
  // The total fits one request for each of the two confirms; the checks that only showed the popup
  // added none.
  EXPECT_EQ(2u, platform::RuntimePermissions::Instance().Requests().size());
}

// The terms hold the boot only when the region asks for consent and the stored flag is not set.
// Each call changes one of the two, so a release can be traced to the flag (KR with 1) or to the
// region (US with 0).
TEST_F(LegacyEntryTest, TermsShowInAConsentRegionUntilAcceptedAndTheLogoFollowsTheLanguage) {
  DataLoader* dataLoader = engine::GameObject::Create(DataLoader::ObjectName)->AddComponent<DataLoader>();
  platform::DeviceInfo::Instance().SetRegion("KR");
  dataLoader->ShowGameTermsAndConditions();
  EXPECT_EQ(1, Shown("UI_Agreement"));
  EXPECT_EQ(0, loader.releases);
  platform::Preferences::Instance().SetInt("IsAgreement", 1);
  dataLoader->ShowGameTermsAndConditions();
  EXPECT_EQ(1, loader.releases);
  platform::DeviceInfo::Instance().SetRegion("US");
  platform::Preferences::Instance().SetInt("IsAgreement", 0);
  dataLoader->ShowGameTermsAndConditions();
  EXPECT_EQ(2, loader.releases);
  EXPECT_EQ(1, Shown("UI_Agreement"));

  dataLoader->gameTitleLogo_Korean = engine::GameObject::Create("Logo_Korean");
  dataLoader->gameTitleLogo_English = engine::GameObject::Create("Logo_English");
  // Korean gets its own logo. Japanese takes the role of a language without one and falls to the
  // English logo; exactly one of the two objects is active each time.
  for (const auto language : {platform::SystemLanguage::Korean, platform::SystemLanguage::Japanese}) {
    platform::DeviceInfo::Instance().SetLanguage(language);
    dataLoader->Init();
    const bool korean = language == platform::SystemLanguage::Korean;
    EXPECT_EQ(korean, dataLoader->gameTitleLogo_Korean->activeSelf());
    EXPECT_EQ(!korean, dataLoader->gameTitleLogo_English->activeSelf());
  }
}

TEST_F(LegacyEntryTest, InstancesAreFoundByNameAndForgottenWhenDestroyed) {
  AppSwitch::Scoped logBuild(true);
  engine::LogCapture log;
  engine::GameObject* bare = engine::GameObject::Create(DataLoader::ObjectName);
  // An object of the right name is not enough: without the component the lookup gives null and
  // logs it. Once the component is added, the same object is found.
  EXPECT_EQ(nullptr, DataLoader::Instance());
  EXPECT_TRUE(log.Contains("DataLoader Instance Null"));
  DataLoader* dataLoader = bare->AddComponent<DataLoader>();
  EXPECT_EQ(dataLoader, DataLoader::Instance());
  engine::Destroy(bare);
  host.StepFrames(1);
  // The earlier lookup must not leave a dangling pointer behind: after the object is destroyed the
  // instance reads as null again.
  EXPECT_EQ(nullptr, DataLoader::Instance());

  StartMenu* menu = engine::GameObject::Create("StartMenu")->AddComponent<StartMenu>();
  host.StepFrames(1);
  EXPECT_EQ(menu, StartMenu::Instance());
  // A success leaves no trace line. The failure after it adds a single one that ends with the name
  // of the response code.
  menu->Protocol_VersionCheck_Complete(NetworkDefine::ResponseCode::Success, "");
  EXPECT_TRUE(trace.lines.empty());
  menu->Protocol_VersionCheck_Complete(NetworkDefine::ResponseCode::Fail, "");
  EXPECT_EQ(std::vector<std::string>{"DataLoader: Protocol_VersionCheck_Complete () / Fail"}, trace.lines);
  engine::Destroy(menu->gameObject());
  host.StepFrames(1);
  EXPECT_EQ(nullptr, StartMenu::Instance());
}

}  // namespace
}  // namespace halvane
