// The popup manager over the content's popup root: the view flags' walk, the stage pause and
// its resume, the effect root's hold on it, the popup bases and the back key.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/AppSwitch.h"
#include "core/StartLoaderLink.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIParticle.h"
#include "hub/CoreTemplate.h"
#include "hub/GameSceneManager.h"
#include "hub/HubFakes.h"
#include "support/TestSupport.h"
#include "ui/UiInstall.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/UIEffectManager.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UIPopUpVisible.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/ingame/InGameHud.h"

namespace halvane {
namespace {

// The flag can be changed so that a test can put the hub back into the boot after it has been
// made. The first sequence does nothing, so no boot step runs by itself.
struct BootDone final : StartLoaderLink {
  bool completed = true;
  bool loadCompleted() const override { return completed; }
  void RunFirstSequence() override {}
};

// A popup that counts its own show and hide handlers.
struct CountingPopUp final : UI_PopUp_Request {
  // The template's factory adds the component without arguments, so the name is shared by the type
  // and has to be set before the popup is first shown. The view returned by PopUpName points into
  // this string.
  static inline std::string name;
  std::string_view PopUpName() const override { return name; }
  // This does not call the base handler, so it has to switch the object on itself.
  void ShowCallback() override {
    ++shows;
    gameObject()->SetActive(true);
  }
  // The count comes first and the base handler still runs, so the popup closes as any other
  // request popup does.
  void HideCallback() override {
    ++hides;
    UI_PopUp_Request::HideCallback();
  }
  int shows = 0, hides = 0;
};

// A popup that, switched off, hides other popups and itself by name, as an open offer does when
// it ends itself.
struct HidingOnDisable final : engine::Component {
  // This runs in the middle of whatever switched the object off, so the manager is entered again
  // while it is still busy. The core is checked first because objects can also be disabled when no
  // hub exists.
  void OnDisable() override {
    if (UIPopUpManagerLink* popUps = Core::Instance() ? Core::Instance()->uiPopUpManager.Get() : nullptr)
      for (const char* name : {"UI_Test_B", "UI_Hiding", "UI_Test_D"}) popUps->Hide(name);
  }
};

// The back key asks an open reveal popup for this state. The test sets it directly in place of
// playing a reveal.
struct Reveal final : engine::Component, RandomBoxRevealLink {
  int32_t state = 0;
  int32_t skipState() const override { return state; }
};

class PopUpStackTest : public hubtest::HubTest {
 protected:
  // The component types are registered before the templates that are built from them. Unloading
  // first drops whatever an earlier suite left in the global set.
  static void SetUpTestSuite() {
    // The UI folder holds the templates of every screen library.
    RegisterUiComponentTypes();
    engine::DataTemplates::UnloadAll();
    ASSERT_TRUE(
        engine::DataTemplates::LoadFolder((testsupport::SourceDir() / "content/templates/ui").string()));
  }
  static void TearDownTestSuite() { engine::DataTemplates::UnloadAll(); }

  // The hub is made last: the framework's managers, the back-key table, the start scene and the
  // boot link all have to be in place by then. The names of the test popups matter, since the
  // manager and the back key treat some of them in their own way: UI_Information does not pause,
  // UI_PopUp_Heroes pauses without holding, and UI_AbilityPopup has no back-key row.
  void SetUp() override {
    HubTest::SetUp();
    std::string problem;
    ASSERT_TRUE(LoadBackKeyTable(testsupport::SourceDir() / "content", &problem)) << problem;
    InstallUiFramework();
    for (const char* name : {"UI_Test_A", "UI_Test_B", "UI_Test_C", "UI_Test_D", "UI_Information",
                             "UI_PopUp_Heroes", "UI_AbilityPopup"})
      AddPopUp(name, UIPopUpVisible::None);
    engine::SceneRegistry::Global().Register(std::string(GameSceneManager::StartLoaderScene),
                                             [](engine::Scene&) {});
    host.engine().LoadScene(GameSceneManager::StartLoaderScene);
    host.Step();
    StartLoaderLink::SetInstance(&boot);
    MakeHub();
    // The core hands out the manager through its link type, while the tests need the concrete
    // class. A manager of another type gives null and stops the test here.
    manager = dynamic_cast<UIPopUpManager*>(core->uiPopUpManager.Get());
    ASSERT_NE(nullptr, manager);
    effects = core->uiEffectManager.Get();
    ASSERT_NE(nullptr, effects);
  }
  // The link, templates, manager hooks and time scale are global and outlive the hub. A test that
  // ends with a popup open leaves the scale at 0, which would freeze the next one if it were not
  // put back to 1.
  void TearDown() override {
    StartLoaderLink::SetInstance(nullptr);
    for (const std::string& name : registered) engine::TemplateRegistry::Global().Unregister(name);
    CoreTemplateManagers().uiPopUpManager = nullptr;
    CoreTemplateManagers().uiFramework = nullptr;
    CoreTemplateManagers().gameDataManager = nullptr;
    engine::Time::SetTimeScale(1);
    HubTest::TearDown();
  }

  // A test popup "PopUpPools/{name}" with its view's flags; with a script, the script counts.
  void AddPopUp(const std::string& name, int32_t flags, bool script = false) {
    // The manager looks a popup up under this prefix, so the tests show it by its bare name. The
    // flags are captured by value because the factory runs later, at the first show.
    const std::string path = "PopUpPools/" + name;
    engine::TemplateRegistry::Global().Register(path, [flags, script](engine::GameObject& root) {
      root.AddComponent<UIPopUpVisible>()->ViewOptions = flags;
      if (script) root.AddComponent<CountingPopUp>();
    });
    registered.push_back(path);
  }
  // This asks for more than being open: a popup switched off by a full screen above it is still
  // open, but not on.
  bool On(std::string_view name) const {
    engine::GameObject* popup = manager->GetOpen(name);
    return popup && popup->activeSelf();
  }
  float Scale() const { return engine::Time::timeScale(); }

  BootDone boot;
  UIPopUpManager* manager = nullptr;
  UIEffectManager* effects = nullptr;
  std::vector<std::string> registered;
};

// The stack from the bottom is A (full screen), B, C (full screen), D. D lies above the topmost
// full screen and stays on, as does C itself; A and B lie below it and go off, unless B is
// NeverHide. Once D and C are closed, A is the topmost full screen, so A and B are both on.
TEST_F(PopUpStackTest, AFullScreenPopupSwitchesOffWhatLiesBelowItUnlessNeverHide) {
  for (const bool neverHide : {false, true}) {
    SCOPED_TRACE(neverHide ? "B NeverHide" : "B plain");
    manager->HideAll();
    AddPopUp("UI_Stack_A", UIPopUpVisible::FullScreen);
    // Instances are kept and reused after a hide, so B has a name of its own in each round. Under
    // one name, the second round could get the first round's object with the old flags.
    AddPopUp(neverHide ? "UI_Stack_B2" : "UI_Stack_B",
             neverHide ? UIPopUpVisible::NeverHide : UIPopUpVisible::None);
    AddPopUp("UI_Stack_C", UIPopUpVisible::FullScreen);
    const std::string b = neverHide ? "UI_Stack_B2" : "UI_Stack_B";
    for (const std::string& name :
         {std::string("UI_Stack_A"), b, std::string("UI_Stack_C"), std::string("UI_Test_D")})
      ASSERT_NE(nullptr, manager->ShowObject(name, true));
    EXPECT_FALSE(On("UI_Stack_A"));
    EXPECT_EQ(neverHide, On(b));
    EXPECT_TRUE(On("UI_Stack_C"));
    EXPECT_TRUE(On("UI_Test_D"));
    manager->Hide("UI_Test_D");
    manager->Hide("UI_Stack_C");
    EXPECT_TRUE(On("UI_Stack_A"));
    EXPECT_TRUE(On(b));
  }
}

TEST_F(PopUpStackTest, APopupShownInactiveStaysSoUntilALaterWalk) {
  // A popup whose view has a show event leaves its switching on to the event's handler.
  engine::TemplateRegistry::Global().Register("PopUpPools/UI_Test_A", [](engine::GameObject& root) {
    // The event exists but has no listener, so nothing switches the popup on after the show. This
    // replaces the template SetUp registered under the same path, which TearDown already knows to
    // remove.
    root.AddComponent<UIPopUpVisible>()->ShowCallback = std::make_unique<engine::Event<>>();
  });
  ASSERT_NE(nullptr, manager->ShowObject("UI_Test_A", false));
  EXPECT_FALSE(On("UI_Test_A"));
  EXPECT_NE(nullptr, manager->Get<UIPopUpVisible>("UI_Test_A"));  // open, though inactive
  // Showing it a second time while it is open does not switch it on either.
  ASSERT_NE(nullptr, manager->ShowObject("UI_Test_A", false));
  EXPECT_FALSE(On("UI_Test_A"));
  manager->Hide("UI_Test_Never_Shown");  // no walk: only the resume check
  EXPECT_FALSE(On("UI_Test_A"));
  // The next walk without an exception switches it on, as it lies above every full screen.
  ASSERT_NE(nullptr, manager->ShowObject("UI_Test_B", true));
  EXPECT_TRUE(On("UI_Test_A"));
}

// A show after a hide returns the same object, so the counters carry on over both rounds: two
// shows, but only one hide, since HideAll closes the popup without calling its handler.
TEST_F(PopUpStackTest, HideRaisesTheHideEventAndHideAllDoesNot) {
  CountingPopUp::name = "UI_Counted";
  AddPopUp("UI_Counted", UIPopUpVisible::None, true);
  auto* popup = manager->ShowAndGet<CountingPopUp>("UI_Counted", true);
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ(1, popup->shows);
  manager->Hide("UI_Counted");
  EXPECT_EQ(1, popup->hides);
  EXPECT_EQ(nullptr, manager->Get<CountingPopUp>("UI_Counted"));  // hidden: not open
  ASSERT_EQ(popup, manager->ShowAndGet<CountingPopUp>("UI_Counted", true));
  EXPECT_EQ(2, popup->shows);
  manager->HideAll();
  EXPECT_EQ(1, popup->hides);
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_FALSE(manager->CheckIsView("UI_Counted"));
}

// UI_Hiding sits in the middle and hides one popup below it, itself and one above it. The open
// list therefore changes on both sides of the place HideAll has reached. A and C are named by
// nobody and have to be closed by HideAll itself.
TEST_F(PopUpStackTest, HideAllSurvivesAPopupThatHidesOthersAsItGoes) {
  const std::string path = "PopUpPools/UI_Hiding";
  engine::TemplateRegistry::Global().Register(path, [](engine::GameObject& root) {
    root.AddComponent<UIPopUpVisible>();
    root.AddComponent<HidingOnDisable>();
  });
  registered.push_back(path);
  for (const char* name : {"UI_Test_A", "UI_Test_B", "UI_Hiding", "UI_Test_C", "UI_Test_D"})
    ASSERT_NE(nullptr, manager->ShowObject(name, true)) << name;
  manager->HideAll();
  for (const char* name : {"UI_Test_A", "UI_Test_B", "UI_Hiding", "UI_Test_C", "UI_Test_D"})
    EXPECT_FALSE(manager->CheckIsView(name)) << name;
  EXPECT_FALSE(manager->IsViewPopUps());
}

// The table tells two things apart: whether opening a popup stops the time, and whether the popup
// keeps it stopped once another one closes. UI_PopUp_Heroes does the first only, so closing B over
// it lets the time run although it is still open.
TEST_F(PopUpStackTest, OpeningPausesAndTheLastBlockingCloseResumes) {
  auto* inGame = AddRoot<hubtest::InGameFake>("InGame");
  struct Case {
    const char* name;
    bool pauses, holds;
  };
  for (const Case& c : {Case{"UI_Test_A", true, true}, Case{"UI_Information", false, false},
                        Case{"UI_PopUp_Heroes", true, false}}) {
    SCOPED_TRACE(c.name);
    // Taking the recorded calls empties the list, so the next Take holds only what this show
    // caused.
    Take();
    ASSERT_NE(nullptr, manager->ShowObject(c.name, true));
    EXPECT_EQ(c.pauses ? 0.0f : 1.0f, Scale());
    const std::vector<std::string> paused = Take();
    EXPECT_EQ(c.pauses, std::ranges::count(paused, "inGame.PauseSkillCoolTimer(True, False)") == 1);
    // Something else opens and closes over it: the pause stays only while this one holds it.
    ASSERT_NE(nullptr, manager->ShowObject("UI_Test_B", true));
    // Over UI_Information, B stops the time itself and its closing starts it again. Over
    // UI_Test_A, the resume check still finds a popup that holds the stage, and the scale stays 0.
    manager->Hide("UI_Test_B");
    EXPECT_EQ(c.holds ? 0.0f : 1.0f, Scale());
    manager->Hide(c.name);
    EXPECT_EQ(1.0f, Scale());
  }
  // A resume check with the time running touches no stage.
  Take();
  manager->CheckResume();
  EXPECT_TRUE(Take().empty());
  (void)inGame;
}

TEST_F(PopUpStackTest, NothingPausesDuringTheBoot) {
  // The same popup stops the time in the test above, so the unfinished boot is the only difference
  // here.
  boot.completed = false;
  ASSERT_NE(nullptr, manager->ShowObject("UI_Test_A", true));
  EXPECT_EQ(1.0f, Scale());
}

TEST_F(PopUpStackTest, AShowWithoutATemplateLeavesNoPauseBehind) {
  AppSwitch::Scoped logBuild(true);
  engine::LogCapture log;
  // A show that cannot spawn returns null. The time has to be running afterwards, as there is no
  // popup whose closing would start it again.
  EXPECT_EQ(nullptr, manager->ShowObject("UI_Test_Missing", true));
  EXPECT_TRUE(log.Contains("PopUpPools Spawn Fail : UI_Test_Missing"));
  EXPECT_EQ(1.0f, Scale());
  // With a real blocker open, the failed show does not resume it.
  ASSERT_NE(nullptr, manager->ShowObject("UI_Test_A", true));
  // Leaving no pause behind must not mean resuming blindly: UI_Test_A is still open and holds the
  // stage, so the scale stays 0.
  EXPECT_EQ(nullptr, manager->ShowObject("UI_Test_Missing", true));
  EXPECT_EQ(0.0f, Scale());
}

// The order of steps matters. The popup opens first and stops the time, the effects then come over
// it, and the popup closes under them, so from there on only the effects can be what keeps the
// scale at 0.
TEST_F(PopUpStackTest, EveryEffectGoesBackOnHideAndABufferedOneHoldsThePause) {
  // The first effect holds particle canvases (it goes a frame later), the second does not.
  const std::vector<std::string> names = {"FX_Test_1", "FX_Test_2"};
  engine::TemplateRegistry::Global().Register("PopUpPools/FX_Test_1", [](engine::GameObject& root) {
    engine::GameObject* sparks = engine::GameObject::Create("Sparks", &root);
    sparks->AddComponent<engine::UIParticleCanvas>();
    // The depth component starts disabled so that showing the effect can be seen to enable it, and
    // its return to disable it again.
    sparks->AddComponent<engine::UIParticleDepth>()->SetEnabled(false);
  });
  engine::TemplateRegistry::Global().Register("PopUpPools/FX_Test_2", [](engine::GameObject&) {});
  for (const std::string& name : names) registered.push_back("PopUpPools/" + name);

  ASSERT_NE(nullptr, manager->ShowObject("UI_Test_A", true));
  for (const std::string& name : names) effects->Show(name);
  EXPECT_TRUE(effects->IsViewPopUps);
  // While an effect is up, the popup manager's own object is switched off; it comes back on when
  // the last effect has gone.
  EXPECT_FALSE(manager->gameObject()->activeSelf());
  auto* depth = effects->popUpBufferList["FX_Test_1"]->GetComponentInChildren<engine::UIParticleDepth>(true);
  ASSERT_NE(nullptr, depth);
  EXPECT_TRUE(depth->enabled());
  manager->Hide("UI_Test_A");
  EXPECT_EQ(0.0f, Scale());  // the effects hold the stage

  effects->Hide();
  // One Hide takes both effects. The one without canvases leaves at once, so the buffer goes from
  // two entries to one, and the view flag stays up for the other.
  EXPECT_EQ(1u, effects->popUpBufferList.size());  // the one with canvases waits a frame
  EXPECT_TRUE(effects->IsViewPopUps);
  host.Step();
  EXPECT_TRUE(effects->popUpBufferList.empty());
  EXPECT_FALSE(effects->IsViewPopUps);
  // The component is read after its effect has left the buffer, so the effect's object has to be
  // given back and not destroyed.
  EXPECT_FALSE(depth->enabled());
  EXPECT_TRUE(manager->gameObject()->activeSelf());
  EXPECT_EQ(nullptr, effects->Get<engine::Transform>("FX_Test_1"));
  // The test asks for the resume check itself, and the scale is read only after it.
  manager->CheckResume();
  EXPECT_EQ(1.0f, Scale());
}

TEST_F(PopUpStackTest, SimpleCloseClosesTwiceAndRunsItsActionOnlyFromItsButton) {
  auto* popup = manager->ShowAndGet<UI_PopUp_Simple_Close>(UI_PopUp_Simple_Close::Name, true);
  ASSERT_NE(nullptr, popup);
  ASSERT_NE(nullptr, popup->_text_title.Get());
  ASSERT_NE(nullptr, popup->_text_description.Get());
  EXPECT_EQ(0.0f, Scale());
  int ran = 0;
  popup->SetCloseAction([&ran] { ++ran; });
  // SetView clears the close action, so a caller has to set its action after SetView, not before.
  // Here the order is the wrong way round on purpose, and the close runs nothing.
  popup->SetView("UI_Test_Title", "UI_Test_Description");
  popup->OnClickedButton_CloseAction();
  EXPECT_EQ(0, ran);  // SetView dropped the action

  ASSERT_EQ(popup, manager->ShowAndGet<UI_PopUp_Simple_Close>(UI_PopUp_Simple_Close::Name, true));
  popup->SetCloseAction([&ran] { ++ran; });
  AppSwitch::Scoped logBuild(true);
  engine::LogCapture log;
  engine::GameObject* button = popup->gameObject()->FindChild("Button_Close");
  ASSERT_NE(nullptr, button);
  // The click goes through the button's own event and not straight to the method, so the wiring in
  // the content's template is tested too.
  button->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(1, ran);
  EXPECT_FALSE(manager->CheckIsView(UI_PopUp_Simple_Close::Name));
  EXPECT_EQ(1.0f, Scale());
  // The hide event's default handler hides the same name again: only a resume check.
  size_t hides = 0;
  for (const auto& line : log.Lines())
    if (line.text.find("#UIPopUpManager# Hide () UI_PopUp_Simple_Close") != std::string::npos) ++hides;
  EXPECT_EQ(2u, hides);
}

// The two values differ when absent: without a first value {0} is replaced by nothing, so
// "{0}-{0}" gives "-", while without a second {1} stays in the text. The first is filled in before
// the second, so "{1}{0}" with "{1}" and "Z" becomes "{1}{1}" and then "ZZ".
TEST_F(PopUpStackTest, TextReplaceFillsTheGivenValuesOnly) {
  struct Case {
    const char* text;
    std::optional<std::string_view> first, second;
    const char* expected;
  };
  for (const Case& c : {Case{"a{0}b{1}", "X", std::nullopt, "aXb{1}"}, Case{"a{0}b{1}", "X", "Y", "aXbY"},
                        Case{"{0}-{0}", std::nullopt, std::nullopt, "-"}, Case{"{1}{0}", "{1}", "Z", "ZZ"}})
    EXPECT_EQ(c.expected, UI_PopUp_Notice::SetText_Replace(c.text, c.first, c.second)) << c.text;
}

// ---- the back key ----

TEST(BackKeyTableTest, TheContentsTableHasEveryRuleOnce) {
  std::string problem;
  // This reads the content's real table, so a row added there has to be counted here twice, in the
  // total and under its kind. The seven kinds add up to the total: 313 + 6 + 15 + 2 + 17 + 13 + 3
  // = 369.
  const auto table =
      BackKeyManager::LoadTable(testsupport::SourceDir() / "content/ui/backkey.json", &problem);
  ASSERT_TRUE(table) << problem;
  EXPECT_EQ(369u, table->size());
  std::map<BackKeyManager::Kind, int> counts;
  for (const auto& [name, row] : *table) ++counts[row.kind];
  using Kind = BackKeyManager::Kind;
  EXPECT_EQ(313, counts[Kind::Close]);
  EXPECT_EQ(6, counts[Kind::Never]);
  EXPECT_EQ(15, counts[Kind::HomeClose]);
  EXPECT_EQ(2, counts[Kind::Home]);
  EXPECT_EQ(17, counts[Kind::Own]);
  EXPECT_EQ(13, counts[Kind::OwnClose]);
  EXPECT_EQ(3, counts[Kind::Conditional]);
  // BackKeyTest relies on this name having no row, to show what the key does at such a popup.
  EXPECT_FALSE(table->contains("UI_AbilityPopup"));
  const auto& simple = table->at("UI_PopUp_Simple_Close");
  EXPECT_EQ(Kind::Own, simple.kind);
  EXPECT_EQ("OnCloseButtonClicked", simple.operation);
  EXPECT_TRUE(simple.ifOpen);
  EXPECT_FALSE(table->at("UI_Popup_MiniMap").ifOpen);
}

TEST(BackKeyTableTest, ARepeatedNameOrAnUnknownKindIsRefused) {
  // Each text breaks one rule: a name given twice, an unknown kind, an own action without its
  // operation, a conditional row with an unknown operation, rows that are not a list, and text
  // that ends too early. Each has to yield no table and a reason.
  for (const char* text :
       {R"({"rows": [{"name": "A", "kind": "close"}, {"name": "A", "kind": "never"}]})",
        R"({"rows": [{"name": "A", "kind": "shut"}]})", R"({"rows": [{"name": "A", "kind": "own"}]})",
        R"({"rows": [{"name": "A", "kind": "conditional", "operation": "Guess"}]})", R"({"rows": 3})", "{"}) {
    std::string problem;
    EXPECT_FALSE(BackKeyManager::ParseTable(text, &problem)) << text;
    EXPECT_FALSE(problem.empty()) << text;
  }
}

TEST(BackKeyTableTest, EveryWrittenFormOfARowReadsTheSame) {
  using Kind = BackKeyManager::Kind;
  using Row = BackKeyManager::Row;
  struct Case {
    const char* text;
    std::vector<Row> rows;
  };
  // The fields are name, kind, operation and ifOpen. A row that leaves out the last two reads as
  // an empty operation and true.
  const Row own{"P", Kind::Own, "Op", false};
  // The odd forms fix how lenient the reader is. Of a repeated key the last value counts, so
  // "shut" followed by "home" is accepted as Home, and a first "rows" of 1 gives way to the later
  // list. An operation of 3 or an "if open" of 0 has the wrong type and falls back to the default,
  // unknown keys are passed over, and a leading byte order mark is skipped.
  const std::vector<Case> cases = {
      // The content's own layout, a comment with escapes beside the rows.
      {"{\n  \"$comment\": \"a \\\"b\\\" \\\\ c\",\n  \"rows\": [\n    {\"name\": \"A\", \"kind\": "
       "\"close\"},\n"
       "    {\"name\": \"P\", \"kind\": \"own\", \"operation\": \"Op\", \"if open\": false}\n  ]\n}\n",
       {{"A", Kind::Close, "", true}, own}},
      {R"({"rows":[]})", {}},
      {"\t{\"rows\":[{\"name\":\"\",\"kind\":\"never\",\"if open\":true}]}\r\n",
       {{"", Kind::Never, "", true}}},
      // Keys in another order, escaped or repeated, other values and other keys.
      {R"({"rows": [{"kind": "own", "if open": false, "name": "P", "operation": "Op"}]})", {own}},
      {R"({"rows": [{"name": "P\u0041", "kind": "close"}]})", {{"PA", Kind::Close, "", true}}},
      {R"({"rows": [{"name": "B", "kind": "shut", "kind": "home"}]})", {{"B", Kind::Home, "", true}}},
      {R"({"rows": [{"name": "B", "kind": "close", "operation": 3, "if open": 0, "x": [1]}]})",
       {{"B", Kind::Close, "", true}}},
      {R"({"rows": 1, "n": {"a": null}, "rows": [{"name": "é", "kind": "home_close"}]})",
       {{"é", Kind::HomeClose, "", true}}},
      {"\xEF\xBB\xBF{\"rows\": [{\"name\": \"A\", \"kind\": \"close\"}]}", {{"A", Kind::Close, "", true}}},
  };
  for (const Case& c : cases) {
    std::string problem;
    const auto table = BackKeyManager::ParseTable(c.text, &problem);
    ASSERT_TRUE(table) << c.text << ": " << problem;
    // Comparing the sizes first catches rows the reader adds; the loop below only looks for those
    // expected.
    ASSERT_EQ(c.rows.size(), table->size()) << c.text;
    for (const Row& row : c.rows) {
      ASSERT_TRUE(table->contains(row.name)) << c.text << ": " << row.name;
      const Row& read = table->at(row.name);
      EXPECT_EQ(row.name, read.name) << c.text;
      EXPECT_EQ(row.kind, read.kind) << c.text;
      EXPECT_EQ(row.operation, read.operation) << c.text;
      EXPECT_EQ(row.ifOpen, read.ifOpen) << c.text;
    }
  }
  // A broken row in the usual layout is worded by the general reader.
  for (const auto& [text, reason] : std::vector<std::pair<const char*, const char*>>{
           {R"({"rows": [{"name": "A", "kind": "shut"}]})",
            "the back-key row A has the unknown kind \"shut\""},
           {R"({"rows": [{"name": "A", "kind": "close"}, {"name": "A", "kind": "close"}]})",
            "the back-key table names A twice"},
           {R"({"rows": [{"name": "A", "kind": "close"}] x})",
            "the back-key table is not an object with a list of rows"}}) {
    std::string problem;
    EXPECT_FALSE(BackKeyManager::ParseTable(text, &problem)) << text;
    // The whole sentence is compared here, so a change to the reader's wording has to be made in
    // this list too.
    EXPECT_EQ(reason, problem) << text;
  }
}

// The lobby is there from the start because the key does nothing without a lobby or a stage. The
// tests open popups through the manager and then press the key with BackKeyProcess.
class BackKeyTest : public PopUpStackTest {
 protected:
  void SetUp() override {
    PopUpStackTest::SetUp();
    lobby = AddRoot<hubtest::MainMenuFake>("MainMenu");
    keys = core->backKeyManager.Get();
    ASSERT_NE(nullptr, keys);
    // The rows go straight into the manager's map, so the test popups get a rule without being in
    // the content's table.
    keys->popupFuncs["UI_Test_A"] = {"UI_Test_A", BackKeyManager::Kind::Close, "", true};
    keys->popupFuncs["UI_Test_B"] = {"UI_Test_B", BackKeyManager::Kind::Close, "", true};
    // These are the popups the key opens when nothing is left to close: the first in the lobby,
    // the second in a stage. Registering them after the hub is made is early enough, since a
    // template is looked up at the show.
    for (const char* name : {"UI_PopUp_GameQuit", "UI_Pause"}) AddPopUp(name, UIPopUpVisible::None);
  }
  // The names run from the oldest entry to the newest and include entries whose popup has already
  // closed.
  std::vector<std::string> Stack() const {
    std::vector<std::string> names;
    for (const auto& entry : keys->popupList) names.push_back(entry.popupName);
    return names;
  }

  hubtest::MainMenuFake* lobby = nullptr;
  BackKeyManager* keys = nullptr;
};

TEST_F(BackKeyTest, APressDropsStaleEntriesAndClosesTheLivePopupBelow) {
  manager->ShowObject("UI_Test_A", true);
  manager->ShowObject("UI_Test_B", true);
  manager->Hide("UI_Test_B");  // closed by its own button: its entry stays
  EXPECT_EQ((std::vector<std::string>{"UI_Test_A", "UI_Test_B"}), Stack());
  // One press does both steps: B is on top but no longer open, so its entry is dropped and the key
  // goes on to A, which it closes.
  keys->BackKeyProcess();
  EXPECT_FALSE(manager->CheckIsView("UI_Test_A"));
  EXPECT_TRUE(Stack().empty());
  EXPECT_EQ(1.0f, Scale());
  // Nothing left: in the lobby the key asks to quit.
  keys->BackKeyProcess();
  EXPECT_TRUE(manager->CheckIsView("UI_PopUp_GameQuit"));
}

TEST_F(BackKeyTest, APopupWithoutARowStopsTheKeyAndIgnoreBackKeyPassesItBy) {
  manager->ShowObject("UI_Test_A", true);
  manager->ShowObject("UI_AbilityPopup", true);
  // The key stops at the popup without a row. It closes neither that one nor UI_Test_A below it.
  keys->BackKeyProcess();
  EXPECT_TRUE(manager->CheckIsView("UI_AbilityPopup"));
  EXPECT_TRUE(manager->CheckIsView("UI_Test_A"));
  manager->Hide("UI_AbilityPopup");

  AddPopUp("UI_Test_Ignored", UIPopUpVisible::IgnoreBackKey);
  manager->ShowObject("UI_Test_Ignored", true);
  // A popup with IgnoreBackKey gets no entry at all, while the closed UI_AbilityPopup still has
  // one.
  EXPECT_EQ((std::vector<std::string>{"UI_Test_A", "UI_AbilityPopup"}), Stack());
  keys->BackKeyProcess();  // the stale entry goes, then A closes
  EXPECT_FALSE(manager->CheckIsView("UI_Test_A"));
  EXPECT_TRUE(manager->CheckIsView("UI_Test_Ignored"));
}

TEST_F(BackKeyTest, TheRevealPopupClosesOnlyOnceItAllowsTheKey) {
  engine::TemplateRegistry::Global().Register("PopUpPools/UI_Popup_RandomBox_Costume",
                                              [](engine::GameObject& root) {
                                                root.AddComponent<UIPopUpVisible>();
                                                root.AddComponent<Reveal>();
                                              });
  registered.push_back("PopUpPools/UI_Popup_RandomBox_Costume");
  auto* reveal = manager->ShowAndGet<Reveal>("UI_Popup_RandomBox_Costume", true);
  ASSERT_NE(nullptr, reveal);
  // The popup refuses the key in each of these states. Its entry has to survive every refused
  // press, or the allowed press after the loop would no longer find it.
  for (const int32_t state : {0, 16, 31}) {
    reveal->state = state;
    keys->BackKeyProcess();
    EXPECT_TRUE(manager->CheckIsView("UI_Popup_RandomBox_Costume")) << state;
  }
  reveal->state = RandomBoxRevealLink::CanBackKey;
  keys->BackKeyProcess();
  EXPECT_FALSE(manager->CheckIsView("UI_Popup_RandomBox_Costume"));
}

TEST_F(BackKeyTest, SimpleCloseClosesThroughItsCloseWithoutItsAction) {
  auto* popup = manager->ShowAndGet<UI_PopUp_Simple_Close>(UI_PopUp_Simple_Close::Name, true);
  ASSERT_NE(nullptr, popup);
  int ran = 0;
  popup->SetCloseAction([&ran] { ++ran; });
  // The key closes the popup through its own close operation, and not through the button path that
  // runs the action.
  keys->BackKeyProcess();
  EXPECT_FALSE(manager->CheckIsView(UI_PopUp_Simple_Close::Name));
  EXPECT_EQ(0, ran);
  EXPECT_EQ(1.0f, Scale());
  // The own-action row answered false: the entry stays for the next press to drop.
  EXPECT_EQ((std::vector<std::string>{std::string(UI_PopUp_Simple_Close::Name)}), Stack());
}

TEST_F(BackKeyTest, AnUnregisteredOperationCountsAsFalse) {
  // The row asks for an operation nobody has registered. The close depends on its answer, so a
  // missing one leaves the popup open and does not close it by default.
  keys->popupFuncs["UI_Test_A"] = {"UI_Test_A", BackKeyManager::Kind::OwnClose, "NoSuchOperation", false};
  manager->ShowObject("UI_Test_A", true);
  keys->BackKeyProcess();
  EXPECT_TRUE(manager->CheckIsView("UI_Test_A"));
}

TEST_F(BackKeyTest, TheKeyDoesNothingWithoutTheLobbyOrUnderAnEffect) {
  manager->ShowObject("UI_Test_A", true);
  // The flag is set by hand, without showing an effect, so that nothing but the flag can be what
  // stops the key.
  effects->IsViewPopUps = true;
  keys->BackKeyProcess();
  EXPECT_TRUE(manager->CheckIsView("UI_Test_A"));
  effects->IsViewPopUps = false;
  // The destruction takes effect with the next step. No stage exists either, so the key has no
  // screen to act for, and the lobby pointer must not be used from here on.
  engine::Destroy(lobby->gameObject());
  host.Step();
  keys->BackKeyProcess();
  EXPECT_TRUE(manager->CheckIsView("UI_Test_A"));
}

TEST_F(BackKeyTest, WithNothingOpenARunningStageOpensThePause) {
  // A lobby that is switched off does not count as the current screen, so with the stage present
  // the key opens the pause and does not ask to quit.
  lobby->gameObject()->SetActive(false);
  AddRoot<hubtest::InGameFake>("InGame");
  keys->BackKeyProcess();
  EXPECT_TRUE(manager->CheckIsView("UI_Pause"));
  EXPECT_EQ(0.0f, Scale());
  keys->BackKeyProcess();  // the pause's plain row closes it again
  EXPECT_FALSE(manager->CheckIsView("UI_Pause"));
  EXPECT_EQ(1.0f, Scale());
}

}  // namespace
}  // namespace halvane
