// The session file, the account popups and the system notices over the content's templates, in
// a hub made from its template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "core/StartLoaderLink.h"
#include "core/StaticSet.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDriver.h"
#include "hub/CoreTemplate.h"
#include "hub/GameSceneManager.h"
#include "hub/HubFakes.h"
#include "net/RequestBase.h"
#include "platform/DeviceInfo.h"
#include "platform/KeyValueStore.h"
#include "platform/Localization.h"
#include "platform/Preferences.h"
#include "platform/UrlOpener.h"
#include "platform/WebView.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "ui/UiInstall.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/SessionManager.h"
#include "ui/framework/SystemNotices.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/ingame/InGameHud.h"

namespace halvane {
namespace {

// Opens popups from the loaded templates, presses their buttons and checks what stays behind:
// stored session values, preferences, opened addresses, quit requests and scene restarts. The
// fixture stands in for the boot loader with an object that reports loading as unfinished and
// counts how often a popup lets the boot go on. It also registers a start scene that counts its
// own loads, which is how a restart shows up. Tests open a popup through the hub's popup manager,
// tap a child by its path, and let the host step a frame before they read the result. Much of the
// state lives in process-wide singletons, so setup, teardown or the test itself must reset it.
struct BootWait final : StartLoaderLink {
  int released = 0;
  bool loadCompleted() const override { return false; }
  void RunFirstSequence() override { ++released; }
};

class AccountAndNoticesTest : public hubtest::HubTest {
 protected:
  static void SetUpTestSuite() {
    // The UI folder holds the templates of every screen library.
    RegisterUiComponentTypes();
    // The template store is process-wide, so anything an earlier suite loaded is dropped before
    // this folder is read.
    engine::DataTemplates::UnloadAll();
    ASSERT_TRUE(
        engine::DataTemplates::LoadFolder((testsupport::SourceDir() / "content/templates/ui").string()));
  }
  static void TearDownTestSuite() { engine::DataTemplates::UnloadAll(); }

  // Order matters here: the framework is installed before MakeHub, and the popup manager and
  // session are read from the finished hub. A failed ASSERT in SetUp makes gtest skip the test
  // body, so the tests can use popUps and session without a null check.
  void SetUp() override {
    HubTest::SetUp();
    platform::Preferences::Instance().Reload();
    platform::UrlOpener::Instance().Reset();
    InstallUiFramework();
    // The handler keeps the time scale as it is at the moment the scene loads. A test can then
    // tell a scale that was restored before the restart from one restored after it.
    engine::SceneRegistry::Global().Register(std::string(GameSceneManager::StartLoaderScene),
                                             [this](engine::Scene&) {
                                               ++restarts;
                                               scaleAtRestart = engine::Time::timeScale();
                                             });
    host.engine().LoadScene(GameSceneManager::StartLoaderScene);
    host.Step();
    // Loading the start scene above counts as a load too, so the counter goes back to zero and a
    // test sees just the restarts it causes.
    restarts = 0;
    // The event system has to survive scene loads: the logout test restarts the start scene in its
    // first round and taps a button again in its second.
    engine::GameObject* events = engine::GameObject::Create("EventSystem");
    events->AddComponent<engine::EventSystem>();
    engine::DontDestroyOnLoad(events);
    StartLoaderLink::SetInstance(&boot);
    MakeHub();
    // The hub outlives a restart of the start scene, as the boot loader keeps it.
    engine::DontDestroyOnLoad(core->gameObject());
    // The hub holds the manager through a more general type. The cast gives null if something
    // other than the real popup manager was installed, and the check after it stops the test
    // there.
    popUps = dynamic_cast<UIPopUpManager*>(core->uiPopUpManager.Get());
    ASSERT_NE(nullptr, popUps);
    session = SessionManager::FromCore();
    ASSERT_NE(nullptr, session);
  }
  // Undoes the process-wide state before the base teardown. The boot link points at a member of
  // this fixture, so it must be cleared before the fixture is destroyed, and the time scale goes
  // back to 1 because the logout test sets it to 0.
  void TearDown() override {
    StartLoaderLink::SetInstance(nullptr);
    CoreTemplateManagers().uiPopUpManager = nullptr;
    CoreTemplateManagers().uiFramework = nullptr;
    CoreTemplateManagers().gameDataManager = nullptr;
    CoreTemplateManagers().outGameScreens = nullptr;
    platform::UrlOpener::Instance().Reset();
    engine::Time::SetTimeScale(1);
    HubTest::TearDown();
  }
  // Uses EXPECT because gtest's ASSERT macros need a function returning void. A popup that does
  // not open is reported by name and comes back as null, so the caller still has to stop before
  // using it.
  template <class T>
  T* Open(std::string_view name) {
    T* popup = popUps->ShowAndGet<T>(name, true);
    EXPECT_NE(nullptr, popup) << name;
    return popup;
  }
  // Gives false when the popup is not open or the tap does not land. The popup may hang anywhere
  // in the scene, so the full path is built from its own object up to the root, giving something
  // like "Root/Layer/Popup/Panel/Button_OK". The extra host step lets work put off to the next
  // frame finish before the caller checks it.
  bool Tap(std::string_view popup, std::string_view child) {
    engine::GameObject* object = popUps->GetOpen(popup);
    if (!object) return false;
    std::string path = object->name();
    // Each parent's name goes in front of the path so far, and the walk ends at the root, whose
    // parent is null.
    for (const engine::Transform* up = object->transform()->parent(); up; up = up->parent())
      path = up->gameObject()->name() + "/" + path;
    engine::UiDriver finger;
    const bool tapped = finger.Tap(path + "/" + std::string(child));
    host.Step();
    return tapped;
  }
  // The localised text's format parameters, in order.
  static std::vector<std::string> Params(engine::TextMeshText* text) {
    std::vector<std::string> values;
    platform::LocalizationParams* params = UITextLocalize::Of(text)->textObject.GetParams();
    // Parameters are named by position, "0", "1" and so on, and the first missing number ends the
    // list. A text without parameters gives null, which fails the loop condition at once and
    // leaves the list empty.
    for (int i = 0; params; ++i) {
      std::optional<std::string> value = params->GetParameterValue(std::to_string(i));
      if (!value) break;
      values.push_back(*value);
    }
    return values;
  }
  // An unset reference counts as inactive. The check reads the object's own switch, so a child
  // that is on under a hidden parent still counts as active.
  static bool Active(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }

  BootWait boot;
  // Both pointers are borrowed from the hub and are valid just as long as it lives.
  UIPopUpManager* popUps = nullptr;
  SessionManager* session = nullptr;
  int restarts = 0;
  // Starts at -1, so a test that expects 1 cannot pass unless the scene handler has run.
  float scaleAtRestart = -1;
};

TEST_F(AccountAndNoticesTest, TheSessionFileReadsItsDefaultsAndEveryRequestCarriesIt) {
  // A fresh install: a guest without id or links, the keys still absent.
  EXPECT_EQ("Guest", session->GetSessionType());
  EXPECT_EQ("", session->GetSessionID());
  EXPECT_TRUE(session->GetConnectedSocialID().empty());
  // The account counts as connected by its links: false here with none stored, true further down
  // once Google is linked.
  EXPECT_FALSE(core->CheckAccountConnect());
  // Unreadable links read as none; none is stored as "{}".
  for (const char* bad : {"{not json", "[\"Google\"]", "{\"Google\":12}", "\"Google\""}) {
    // The text is written straight into the session's file, because SetConnectedSocialID would
    // write well-formed links. The four values are broken JSON, an array, an object whose value is
    // a number, and a bare string.
    ASSERT_TRUE(platform::KeyValueStore::SaveText(SessionManager::SaveFileName, "ConnectedSocialID",
                                                  base::Text(std::string(bad)))
                    .ok());
    EXPECT_TRUE(session->GetConnectedSocialID().empty()) << bad;
  }
  // The bare string from the loop's last round is still stored here, so reading "{}" afterwards
  // shows that setting no links overwrites the old text instead of leaving it.
  EXPECT_TRUE(session->SetConnectedSocialID(std::nullopt));
  EXPECT_EQ(
      "{}",
      platform::KeyValueStore::LoadText(SessionManager::SaveFileName, "ConnectedSocialID").value().str());
  // Each set is on disk at once: a second reader of the file sees it.
  session->SetSessionType("Google");
  session->SetSessionID("1234");
  session->SetConnectedSocialID(SessionManager::SocialIDs{{"Google", "1234"}});
  // A second manager made outside the hub shares no memory with the first, so it can know these
  // values just from the file.
  SessionManager other;
  EXPECT_EQ("Google", other.GetSessionType());
  EXPECT_EQ((SessionManager::SocialIDs{{"Google", "1234"}}), other.GetConnectedSocialID());
  RequestHeader header;
  // FillHeader is handed nothing but the header to fill, so it has to find the stored session by
  // itself.
  RequestBase::FillHeader(header);
  EXPECT_EQ("Google", header.socialType);
  EXPECT_EQ("1234", header.socialID);
  EXPECT_TRUE(core->CheckAccountConnect());
  session->Reset();
  EXPECT_EQ("Guest", session->GetSessionType());
  EXPECT_TRUE(session->GetConnectedSocialID().empty());
}

TEST_F(AccountAndNoticesTest, TheRequestHeaderReadsTheKindAndIdAsTheGetsDo) {
  // The header reads both from one read of the file; it must see what the two gets see, key by
  // key, whichever of the keys are stored.
  struct Case {
    const char* type;  // nullptr: the key is deleted
    const char* id;
  };
  // The cases cover no key, each key alone, both keys, and both keys stored as empty text. The
  // last one matters because a stored empty kind must stay "", while an absent one reads as
  // "Guest".
  for (const Case& c : {Case{nullptr, nullptr}, Case{"Google", nullptr}, Case{nullptr, "77"},
                        Case{"Apple", "1234"}, Case{"", ""}}) {
    SCOPED_TRACE(std::string(c.type ? c.type : "(none)") + " / " + (c.id ? c.id : "(none)"));
    // Without the reset, a key left by the previous case would still be stored when this case
    // expects it to be absent.
    session->Reset();
    if (c.type) session->SetSessionType(c.type);
    if (c.id) session->SetSessionID(c.id);
    RequestHeader header;
    RequestBase::FillHeader(header);
    // The header is compared with the getters first and then with the literal values. The second
    // pair catches an error that both readers share.
    EXPECT_EQ(session->GetSessionType(), header.socialType);
    EXPECT_EQ(session->GetSessionID(), header.socialID);
    EXPECT_EQ(c.type ? c.type : "Guest", header.socialType);
    EXPECT_EQ(c.id ? c.id : "", header.socialID);
  }
}

TEST_F(AccountAndNoticesTest, TheLinkFormShowsTheKindsOfItsPlatformByState) {
  session->SetConnectedSocialID(SessionManager::SocialIDs{{"Google", "1"}, {"Apple", "2"}});
  struct Case {
    platform::RuntimePlatform platform;
    // Facebook, Google, Apple, Game Center: 'E' enabled, 'D' disabled, '-' both hidden.
    const char* shown;
  };
  // Google and Apple are linked, and a linked kind shows its disabled object. Android's "ED--"
  // therefore reads: Facebook free to link, Google already linked, Apple and Game Center not
  // offered. On the iPhone it is Google that is not offered, and Windows shows all four.
  for (const Case& c : {Case{platform::RuntimePlatform::Android, "ED--"},
                        Case{platform::RuntimePlatform::IPhonePlayer, "E-DE"},
                        Case{platform::RuntimePlatform::WindowsPlayer, "EDDE"}}) {
    SCOPED_TRACE(c.shown);
    platform::DeviceInfo::Instance().SetPlatform(c.platform);
    auto* form = Open<UI_PopUp_GameOption_Login>(UI_PopUp_GameOption_Login::ConnectName);
    ASSERT_TRUE(form);
    // Every object starts shown, so a hidden one was switched off by the view.
    for (auto* o :
         {&form->FaceBook_Enabled, &form->FaceBook_Disabled, &form->Google_Enabled, &form->Google_Disabled,
          &form->Apple_Enabled, &form->Apple_Disabled, &form->GameCenter_Enabled, &form->GameCenter_Disabled})
      (*o)->SetActive(true);
    form->SetView();
    const std::pair<engine::Ref<engine::GameObject>, engine::Ref<engine::GameObject>> kinds[] = {
        {form->FaceBook_Enabled, form->FaceBook_Disabled},
        {form->Google_Enabled, form->Google_Disabled},
        {form->Apple_Enabled, form->Apple_Disabled},
        {form->GameCenter_Enabled, form->GameCenter_Disabled}};
    // Each kind's pair of objects becomes one letter, so a whole form compares as a short string.
    // Both objects on at once gives '?', which no expected string contains, so that state fails.
    std::string shown;
    for (const auto& [enabled, disabled] : kinds)
      shown += Active(enabled) && !Active(disabled)   ? 'E'
               : !Active(enabled) && Active(disabled) ? 'D'
               : !Active(enabled)                     ? '-'
                                                      : '?';
    EXPECT_EQ(c.shown, shown);
    form->Hide();
    EXPECT_FALSE(popUps->CheckIsView(UI_PopUp_GameOption_Login::ConnectName));
  }
  // Adding a link stores it beside the others and shows it.
  platform::DeviceInfo::Instance().SetPlatform(platform::RuntimePlatform::Android);
  auto* form = Open<UI_PopUp_GameOption_Login>(UI_PopUp_GameOption_Login::SwitchName);
  // The form has the same class under both popup names. UpdateView adds Facebook to the two stored
  // links, giving three, and redraws, so Facebook moves from its enabled object to its disabled
  // one.
  form->UpdateView("Facebook", "f-1");
  EXPECT_EQ((SessionManager::SocialIDs{{"Apple", "2"}, {"Facebook", "f-1"}, {"Google", "1"}}),
            session->GetConnectedSocialID());
  EXPECT_TRUE(Active(form->FaceBook_Disabled));
  EXPECT_FALSE(Active(form->FaceBook_Enabled));
}

// The request carries the new session, so it is stored first; an answer that does not take it
// (here: none, the server out of reach) puts back the session the player had.
TEST_F(AccountAndNoticesTest, ALinkOrSwitchThatIsNotAnsweredPutsBackTheEarlierSession) {
  // Kind, id and token are all set and all differ from the Google values used below, so a session
  // put back only in part would not compare equal.
  const SessionManager::Session before{"Facebook", "f-1", "proof-f"};
  for (const std::string_view name :
       {UI_PopUp_GameOption_Login::ConnectName, UI_PopUp_GameOption_Login::SwitchName}) {
    SCOPED_TRACE(name);
    session->SetSession(before);
    auto* form = Open<UI_PopUp_GameOption_Login>(name);
    // The popup's name decides the entry point: linking goes through RegistSocialLogin, switching
    // through SwitchSocialLogin. Both must end with the same stored session.
    if (name == UI_PopUp_GameOption_Login::ConnectName)
      form->RegistSocialLogin("Google", "1234", "proof-g");
    else
      form->SwitchSocialLogin("Google", "1234", "proof-g");
    // The request fails over the following frames, not inside the call, so the host steps twice
    // before the session is read.
    host.StepFrames(2);
    EXPECT_EQ(before, session->GetSession());
    EXPECT_EQ(0, restarts);
    // Apple and Game Center sign-ins never answer: nothing changes.
    form->RegistApple();
    // These calls are made on the same open form after the failed request, so the stored session
    // must still be the earlier one.
    form->LoginGameCenter();
    EXPECT_EQ(before, session->GetSession());
    form->Hide();
  }
}

TEST_F(AccountAndNoticesTest, TheGuestPopupLogsInByItselfOnlyOnTheFirstStart) {
  // Zero and two sit on either side of the one count that logs in by itself. The stored Google
  // session shows which path ran: the login replaces it with a guest that has no id or token,
  // otherwise it stays whole.
  for (const int32_t count : {0, 1, 2}) {
    SCOPED_TRACE(count);
    session->SetSession({"Google", "1234", "proof"});
    platform::Preferences::Instance().SetInt("GameStartUpCount", count);
    boot.released = 0;
    auto* popup = Open<UI_PopUp_GuestLogin>(UI_PopUp_GuestLogin::Name);
    popup->Show();
    EXPECT_EQ(count == 1 ? "Guest" : "Google", session->GetSessionType());
    EXPECT_EQ(count == 1 ? "" : "1234", session->GetSessionID());
    EXPECT_EQ(count == 1 ? "" : "proof", session->GetSessionToken());
    // A guest login lets the boot go on exactly once and closes the popup. Without the login the
    // popup stays open and waits for its button.
    EXPECT_EQ(count == 1 ? 1 : 0, boot.released);
    EXPECT_EQ(count != 1, popUps->CheckIsView(UI_PopUp_GuestLogin::Name));
    // Its button logs in whatever the count.
    if (count != 1) {
      EXPECT_TRUE(Tap(UI_PopUp_GuestLogin::Name, "Panel/Button_OK"));
      EXPECT_EQ("Guest", session->GetSessionType());
      EXPECT_EQ(1, boot.released);
    }
  }
}

TEST_F(AccountAndNoticesTest, TheBadgeShowsTheSessionsKindAndNoneForApple) {
  // The badge is a plain template and not a popup, so it is instantiated directly. It does not
  // follow the session by itself here: SetType is called after each change of the stored kind.
  engine::GameObject* badge = engine::Instantiate("UI/Common/Button_AccountChange");
  ASSERT_TRUE(badge);
  auto* change = badge->GetComponent<Button_AccountChange>();
  for (const auto& [type, icon] :
       std::vector<std::pair<std::string, std::string>>{{"Guest", "Icon_Guest"},
                                                        {"Facebook", "Icon_Facebook"},
                                                        {"Google", "Icon_Google"},
                                                        {"GameCenter", "Icon_GameCenter"},
                                                        {"Apple", ""},
                                                        {"Other", ""}}) {
    SCOPED_TRACE(type);
    session->SetSessionType(type);
    change->SetType();
    // The names of all active icons are joined, so two icons shown together give a longer string
    // and fail, just as a missing one does. Apple and an unknown kind expect the empty string.
    std::string shown;
    for (const char* name : {"Icon_Facebook", "Icon_Google", "Icon_GameCenter", "Icon_Guest"})
      if (badge->transform()->Find(name)->gameObject()->activeSelf()) shown += name;
    EXPECT_EQ(icon, shown);
  }
}

TEST_F(AccountAndNoticesTest, LogoutInAStageFreesTheCoolDownsAndTheTimeBeforeTheRestart) {
  session->SetSession({"Google", "1234", "proof"});
  for (const bool disconnect : {false, true}) {
    SCOPED_TRACE(disconnect ? "disconnect" : "logout");
    // A stage with its hero (each restart takes the scene's objects with it).
    AddRoot<hubtest::InGameFake>("InGame");
    const std::string_view name =
        disconnect ? UI_PopUp_InfoDisconnectAccount::Name : UI_PopUp_GameOption_Logout::Name;
    // The flag is blanked first, so "true" after a logout was written in this round, and the
    // disconnect round shows that its popup leaves the flag blank.
    core->userSecureDataManager->SetData("ServerData_IsLogOut", base::Text());
    ASSERT_TRUE(popUps->ShowObject(name, true));
    // A stage may be stopped when the player logs out. The scale must be back at 1 by the time the
    // start scene loads, or that scene would begin with its time frozen.
    engine::Time::SetTimeScale(0);
    // Throws away the calls recorded while the stage and popup were set up, so the list taken
    // later holds just what the tap caused.
    Take();
    restarts = 0;
    EXPECT_TRUE(Tap(name, "Panel/Button_OK"));
    host.StepFrames(3);
    const std::vector<std::string> calls = Take();
    EXPECT_EQ(1, std::ranges::count(calls, "inGame.PauseSkillCoolTimer(False, False)"));
    EXPECT_EQ(1, restarts);
    EXPECT_EQ(1.0f, scaleAtRestart);
    EXPECT_EQ(1, platform::Preferences::Instance().GetInt("IsShowLoginMenu"));
    EXPECT_EQ(disconnect ? "" : "true", core->userSecureDataManager->GetData("ServerData_IsLogOut").str());
    EXPECT_FALSE(popUps->CheckIsView(name));
    // The session stays for the next login.
    EXPECT_EQ("Google", session->GetSessionType());
  }
}

TEST_F(AccountAndNoticesTest, TheTermsStartOnlyWithBothBoxesAndAcceptAllStoresTheConsent) {
  auto* terms = Open<UI_Agreement>(UI_Agreement::Name);
  ASSERT_TRUE(terms);
  EXPECT_FALSE(terms->IsAgreeUserAgreement || terms->IsAgreePrivacyStatement);
  EXPECT_FALSE(Active(terms->btn_Start));
  EXPECT_TRUE(Active(terms->btn_Start_Dis));
  // One box: start does nothing.
  EXPECT_TRUE(Tap(UI_Agreement::Name, "Panel/UserAgreement/CheckBox"));
  EXPECT_TRUE(Active(terms->UserAgreement_CheckBox_Yes));
  // The click method is called directly because the start button is inactive at this point and so
  // cannot be tapped. This checks the method's own guard as well as the button's state.
  terms->Click_Start();
  EXPECT_EQ(0, boot.released);
  EXPECT_EQ(0, platform::Preferences::Instance().GetInt("IsAgreement"));
  // The second box opens start; ticking it again unticks it and closes start again.
  EXPECT_TRUE(Tap(UI_Agreement::Name, "Panel/PrivacyStatement/CheckBox"));
  EXPECT_TRUE(Active(terms->btn_Start));
  EXPECT_TRUE(Tap(UI_Agreement::Name, "Panel/PrivacyStatement/CheckBox"));
  EXPECT_FALSE(Active(terms->PrivacyStatement_CheckBox_Yes));
  EXPECT_FALSE(Active(terms->btn_Start));
  EXPECT_TRUE(Active(terms->btn_Start_Dis));
  // The links open in the platform's opener.
  core->staticSet->link_tos_kr = "https://example.test/tos";
  core->staticSet->link_pp_kr = "https://example.test/pp";
  // Both addresses were set after the popup opened, so they must be read at the moment of the tap
  // and not when the terms are shown.
  EXPECT_TRUE(Tap(UI_Agreement::Name, "Panel/UserAgreement/Button_ViewAll"));
  EXPECT_TRUE(Tap(UI_Agreement::Name, "Panel/PrivacyStatement/Button_ViewAll"));
  EXPECT_EQ((std::vector<std::string>{"https://example.test/tos", "https://example.test/pp"}),
            platform::UrlOpener::Instance().Opened());
  // Accept-all with one box unticked stores the consent and lets the boot go on.
  EXPECT_TRUE(Tap(UI_Agreement::Name, "Panel/Button_AllStart"));
  EXPECT_EQ(1, platform::Preferences::Instance().GetInt("IsAgreement"));
  EXPECT_EQ(1, boot.released);
  EXPECT_FALSE(popUps->CheckIsView(UI_Agreement::Name));
}

TEST_F(AccountAndNoticesTest, TheDownloadSizeAndProgressRead) {
  // The texts take their parameters only under a key with a translation.
  platform::Localization::Instance().Reset();
  ASSERT_TRUE(
      platform::Localization::Instance().LoadFile(testsupport::SourceDir() / "content/localization/ui.json"));
  platform::Localization::Instance().SetCurrentLanguage("English");
  // Sizes are bytes divided by 1048576, rounded to two decimals, with trailing zeros dropped:
  // 1572864 gives 1.5. 1053818 is just under 1.005 and so reads "1", while 5767168 + 10486 is just
  // over 5.51 and reads "5.51".
  for (const auto& [bytes, text] : std::vector<std::pair<uint64_t, std::string>>{
           {1572864, "1.5"}, {0, "0"}, {1048576, "1"}, {1053818, "1"}, {5767168 + 10486, "5.51"}}) {
    EXPECT_EQ(text, UI_PopUp_DownloadSize::MegabytesText(bytes)) << bytes;
  }
  auto* size = Open<UI_PopUp_DownloadSize>(UI_PopUp_DownloadSize::Name);
  size->SetSizeText(1572864);
  EXPECT_EQ((std::vector<std::string>{"1.5"}), Params(size->textMB.Get()));
  EXPECT_TRUE(Tap(UI_PopUp_DownloadSize::Name, "Panel/Button_OK"));
  EXPECT_EQ(1, boot.released);
  EXPECT_FALSE(popUps->CheckIsView(UI_PopUp_DownloadSize::Name));

  auto* progress = Open<UI_PopUp_AddressableAssetDownloading>(UI_PopUp_AddressableAssetDownloading::Name);
  progress->SetResourceCount(4);
  // With four files each one is worth 0.25 of the bar. Index 1 at half way gives 1 * 0.25 + 0.5 *
  // 0.25 = 0.375. The text counts from one, so it shows file 2 of 4, and its percentage is that of
  // the current file and not of the whole.
  progress->SetProgress(1, 0.5f);
  host.Step();
  EXPECT_FLOAT_EQ(0.375f, progress->slider->value());
  const std::string percent = base::ToString(0.5f, "P1");
  EXPECT_EQ("50.0 %", percent);
  EXPECT_EQ((std::vector<std::string>{"2", "4", percent}), Params(progress->progressText.Get()));
  // No files counts as one: the share stays finite.
  progress->SetResourceCount(0);
  EXPECT_EQ(1, progress->resourceCount);
  EXPECT_FLOAT_EQ(1.0f, progress->valPerIndex);
  // The single assumed file spans the whole bar, so its own share of 0.25 is also the bar's value.
  progress->SetProgress(0, 0.25f);
  EXPECT_FLOAT_EQ(0.25f, progress->slider->value());
  platform::Localization::Instance().Reset();
}

TEST_F(AccountAndNoticesTest, TheNoticesThatEndTheAppQuitAndTheRecommendedUpdateGoesOn) {
  core->staticSet->OpenURLStore = "https://example.test/store";
  struct Case {
    std::string_view popup;
    const char* button;
    bool quits;
    int released;
  };
  // Each row is a popup, the button to press, and the outcome. Six of them ask the app to quit and
  // leave the boot waiting; closing the recommended update instead lets the boot go on once.
  for (const Case& c : {Case{UI_PopUp_ServerState::Name, "Panel/Button_OK", true, 0},
                        Case{UI_PopUp_BanUser::Name, "Panel/Button_OK", true, 0},
                        Case{UI_PopUp_DuplicateLogin::Name, "Panel/Button_OK", true, 0},
                        Case{UI_VersionCheck::ForceName, "Panel/Button_Exit", true, 0},
                        Case{UI_PopUp_DownloadSize::Name, "Panel/Button_Cancel", true, 0},
                        Case{UI_PopUp_GameQuit::Name, "Panel/Button_OK", true, 0},
                        Case{UI_VersionCheck::RecommendName, "Panel/Button_Close", false, 1}}) {
    SCOPED_TRACE(c.popup);
    // A quit request stays set on the process-wide device info, so it is cleared here. Otherwise
    // the last row, which must not quit, would see the request of the row before.
    platform::DeviceInfo::Instance().Reset();
    boot.released = 0;
    ASSERT_TRUE(popUps->ShowObject(c.popup, true));
    EXPECT_TRUE(Tap(c.popup, c.button));
    EXPECT_EQ(c.quits, platform::DeviceInfo::Instance().QuitRequested());
    EXPECT_EQ(c.released, boot.released);
    // Not each of these buttons has to close its popup, so whatever is still open is hidden before
    // the next row.
    popUps->HideAll();
  }
  // The maintenance text is the operator's; the update prompts' store button opens the store.
  auto* state = Open<UI_PopUp_ServerState>(UI_PopUp_ServerState::Name);
  state->SetComments("x");
  // The text is read after a step, so the operator's words must also survive the frame update of
  // the text object.
  host.Step();
  EXPECT_EQ("x", state->textComments->text());
  ASSERT_TRUE(popUps->ShowObject(UI_VersionCheck::ForceName, true));
  EXPECT_TRUE(Tap(UI_VersionCheck::ForceName, "Panel/Button_Store"));
  // The whole list is compared, so this also shows that no button pressed in the table above
  // opened the store.
  EXPECT_EQ(std::vector<std::string>{"https://example.test/store"}, platform::UrlOpener::Instance().Opened());
}

TEST_F(AccountAndNoticesTest, TheWebNoticeClosesOrRemembersTheNoViewDayOnThePagesWord) {
  // The clock stands still, so the stored end of the no-view day can be compared to the exact
  // tick.
  engine::ManualClock clock(base::DateTime(2026, 12, 28, 6, 0, 0, 0, base::DateTimeKind::Utc));
  engine::ScopedClock scoped(clock);
  platform::DeviceInfo::Instance().SetScreenSize(1080, 1920);
  for (const char* word : {"other", "close", "noview"}) {
    SCOPED_TRACE(word);
    // Clears the key that an earlier round may have stored, so each word is judged by what it
    // writes itself.
    platform::Preferences::Instance().DeleteKey(UI_PopUp_MainNotice::NoViewKey);
    auto* notice = Open<UI_PopUp_MainNotice>(UI_PopUp_MainNotice::Name);
    notice->SetWebView("https://example.test/notice");
    const std::shared_ptr<platform::WebView> view = platform::WebView::LastCreated();
    ASSERT_TRUE(view);
    // The calls are checked in order: the view gets its frame, here the full 1080 by 1920 screen
    // set above, then the page, and is shown last.
    EXPECT_EQ((std::vector<std::string>{"SetFrame(0,0,1080,1920)", "Load(https://example.test/notice)",
                                        "Show(fade=false,edge=None,0.4)"}),
              view->Calls());
    // Plays the page's message to the popup. "close" and "noview" both destroy the view and hide
    // the popup, and an unknown word does neither.
    view->SendMessage(word);
    const bool known = std::string_view(word) != "other";
    EXPECT_EQ(known, view->destroyed());
    EXPECT_EQ(!known, popUps->CheckIsView(UI_PopUp_MainNotice::Name));
    // The added number is one day in ticks of 100 nanoseconds: 86,400 seconds times 10,000,000.
    // The end of the day is stored as decimal text, and the other two words leave the key empty.
    EXPECT_EQ(std::string_view(word) == "noview" ? std::to_string(clock.UtcNow().Ticks() + 864'000'000'000)
                                                 : std::string(),
              platform::Preferences::Instance().GetString(UI_PopUp_MainNotice::NoViewKey));
    if (!known) {
      // The view closing itself: the popup forgets it.
      EXPECT_TRUE(view->AskToClose());
      EXPECT_FALSE(notice->webView);
      // When the view closes itself the popup just drops its reference and stays open, so the test
      // has to hide it before the next round.
      popUps->Hide(UI_PopUp_MainNotice::Name);
    }
  }
}

}  // namespace
}  // namespace halvane
