#pragma once

// A hub with the real popup root, the tutorial director and the content's UI templates, before
// the boot has handed over (so popups leave the game clock running), with an event system to
// tap through and a test popup holding one button to point at.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "core/StartLoaderLink.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiDriver.h"
#include "hub/CoreTemplate.h"
#include "hub/GameSceneManager.h"
#include "hub/HubFakes.h"
#include "platform/Localization.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "tutorial/TutorialInstall.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/Tutorial_ForceTouch.h"
#include "tutorial/UI_Tutorial_Talk.h"
#include "ui/UiInstall.h"
#include "ui/framework/ClickTutorialTouchAddOn.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UIPopUpVisible.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/ingame/InGameHud.h"

namespace halvane::tutorialtest {

using Type = TutorialManager::TutorialType;
using Action = TutorialManager::ActionType;
// The script numbers of the actions the suites write most.
inline constexpr int Say = static_cast<int>(Action::Say);
inline constexpr int Touch = static_cast<int>(Action::TouchStandby);
inline constexpr int Click = static_cast<int>(Action::ClickToInducement);

struct BootRunning final : StartLoaderLink {
  bool loadCompleted() const override { return false; }
  void RunFirstSequence() override {}
};

// The node's path of names from its scene root, as the UI driver finds it.
inline std::string PathOf(const engine::GameObject* node) {
  std::string path = node->name();
  for (const engine::Transform* up = node->transform()->parent(); up; up = up->parent())
    path = up->gameObject()->name() + "/" + path;
  return path;
}

inline constexpr const char* TargetPopUp = "UI_Test_Target";

class TutorialTest : public hubtest::HubTest {
 protected:
  static void SetUpTestSuite() {
    // The UI folder holds the templates of every screen library.
    RegisterUiComponentTypes();
    RegisterTutorialComponentTypes();
    engine::DataTemplates::UnloadAll();
    ASSERT_TRUE(
        engine::DataTemplates::LoadFolder((testsupport::SourceDir() / "content/templates/ui").string()));
    std::string error;
    ASSERT_TRUE(platform::Localization::Instance().LoadDirectory(
        testsupport::SourceDir() / "content/localization", &error))
        << error;
  }
  static void TearDownTestSuite() { engine::DataTemplates::UnloadAll(); }

  void SetUp() override {
    HubTest::SetUp();
    std::string problem;
    ASSERT_TRUE(LoadBackKeyTable(testsupport::SourceDir() / "content", &problem)) << problem;
    InstallUiFramework();
    InstallTutorial();
    TutorialManager::Hooks().Clear();
    savedGate = Tutorial_ForceTouch::ProtocolGate();
    // A popup with one button low on the screen, for steps to point at.
    engine::TemplateRegistry::Global().Register(
        std::string("PopUpPools/") + TargetPopUp, [](engine::GameObject& root) {
          auto* rect = root.AddComponent<engine::RectTransform>();
          rect->SetAnchorMin({0, 0});
          rect->SetAnchorMax({1, 1});
          rect->SetSizeDelta({0, 0});
          root.AddComponent<UIPopUpVisible>();
          engine::GameObject* button = engine::GameObject::Create("Button_Go", &root);
          auto* place = button->AddComponent<engine::RectTransform>();
          place->SetAnchoredPosition({0, -300});
          place->SetSizeDelta({200, 80});
          button->AddComponent<engine::Image>()->SetSprite("UI/Btn_Go");
          button->AddComponent<engine::Button>();
        });
    engine::SceneRegistry::Global().Register(std::string(GameSceneManager::StartLoaderScene),
                                             [](engine::Scene&) {});
    host.engine().LoadScene(GameSceneManager::StartLoaderScene);
    host.Step();
    engine::Instantiate(UiFrameworkTemplates::EventSystem);
    StartLoaderLink::SetInstance(&boot);
    MakeHub();
    director = core->tutorialManager.Get();
    ASSERT_NE(nullptr, director);
    popups = dynamic_cast<UIPopUpManager*>(core->uiPopUpManager.Get());
    ASSERT_NE(nullptr, popups);
  }
  void TearDown() override {
    Tutorial_ForceTouch::ProtocolGate() = savedGate;
    TutorialManager::Hooks().Clear();
    UninstallTutorial();
    StartLoaderLink::SetInstance(nullptr);
    engine::TemplateRegistry::Global().Unregister(std::string("PopUpPools/") + TargetPopUp);
    CoreTemplateManagers().uiPopUpManager = nullptr;
    CoreTemplateManagers().uiFramework = nullptr;
    CoreTemplateManagers().gameDataManager = nullptr;
    CoreTemplateManagers().outGameScreens = nullptr;
    engine::Time::SetTimeScale(1);
    HubTest::TearDown();
  }

  // The row of the type with this script.
  void SetScript(Type type, const std::string& script) {
    auto row = std::make_shared<MSP_Tutorial>();
    row->TutorialScript = base::Text(script);
    core->mspManager->Tutorial()[EnumToString(type)] = row;
  }
  // Loads the type's script and plays its first action.
  void Start(Type type, const std::string& script) {
    SetScript(type, script);
    ASSERT_TRUE(director->LoadTutorialAction(type));
    director->NextTutorialAction();
  }
  UI_Tutorial_Talk* Talk() const { return popups->Get<UI_Tutorial_Talk>(TutorialManager::TalkPopUp); }
  Tutorial_ForceTouch* Overlay() const {
    return popups->Get<Tutorial_ForceTouch>(TutorialManager::ForceTouchPopUp);
  }
  bool OverlayOpen() const { return popups->CheckIsView(TutorialManager::ForceTouchPopUp); }
  // The test popup's button, tagged with the step key and carrying a touch add-on.
  ClickTutorialTouchAddOn* TagTarget(const std::string& stepKey) {
    engine::GameObject* popup = popups->ShowObject(TargetPopUp, true);
    EXPECT_NE(nullptr, popup);
    engine::GameObject* button = popup->FindChild("Button_Go");
    button->SetTag(stepKey);
    auto* addOn = button->GetOrAddComponent<ClickTutorialTouchAddOn>();
    addOn->onClick.Clear();
    return addOn;
  }
  // A step handler for the key: tags the target, shows the overlay and fits it.
  void PointAtTargetOn(const std::string& stepKey, std::function<void()> onTap = {}) {
    TutorialManager::Hooks().SetStepHandler(
        Type::Tutorial_007, [this, stepKey, onTap](TutorialManager&, const TutorialActionData& a) {
          if (*a.Arg(0) != stepKey) return;
          ClickTutorialTouchAddOn* addOn = TagTarget(stepKey);
          if (onTap) addOn->onClick.Subscribe(onTap);
          popups->Show(TutorialManager::ForceTouchPopUp);
          if (!Overlay()->FindTutorialObj_Tag(stepKey, false)) Overlay()->ClickTutorialTouch();
        });
  }
  std::string TargetPath() const { return PathOf(popups->GetOpen(TargetPopUp)) + "/Button_Go"; }

  // The director's lines are written in log builds.
  AppSwitch::Scoped logs{true};
  BootRunning boot;
  TutorialManager* director = nullptr;
  UIPopUpManager* popups = nullptr;
  std::function<bool(int32_t)> savedGate;
  engine::UiDriver finger;
};

// A script of the given actions: each {type, {args...}}.
inline std::string Script(const std::vector<std::pair<int, std::vector<std::string>>>& actions) {
  std::string out = "[";
  for (size_t i = 0; i < actions.size(); ++i) {
    if (i) out += ",";
    out += "{\"ActionType\":" + std::to_string(actions[i].first) + ",\"ActionData\":[";
    for (size_t j = 0; j < actions[i].second.size(); ++j) {
      if (j) out += ",";
      out += "\"" + actions[i].second[j] + "\"";
    }
    out += "]}";
  }
  return out + "]";
}

}  // namespace halvane::tutorialtest
