#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/StartLoaderLink.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/TextMeshText.h"
#include "hub/CoreTemplate.h"
#include "hub/GameSceneManager.h"
#include "hub/HubFakes.h"
#include "platform/Localization.h"
#include "support/TestSupport.h"
#include "ui/UiInstall.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/ingame/InGameHud.h"

namespace halvane::popuptest {

// A started hub over the content's popup root and UI templates, after the boot, with the
// content's texts in English; the engine's clocks move only by hand.
class PopUpHubTest : public hubtest::HubTest {
 protected:
  struct BootDone final : StartLoaderLink {
    bool loadCompleted() const override { return true; }
    void RunFirstSequence() override {}
  };

  static void SetUpTestSuite() {
    // The UI folder holds the templates of every screen library.
    RegisterUiComponentTypes();
    engine::DataTemplates::UnloadAll();
    ASSERT_TRUE(
        engine::DataTemplates::LoadFolder((testsupport::SourceDir() / "content/templates/ui").string()));
  }
  static void TearDownTestSuite() { engine::DataTemplates::UnloadAll(); }

  void SetUp() override {
    HubTest::SetUp();
    platform::Localization& texts = platform::Localization::Instance();
    texts.Reset();
    std::string error;
    ASSERT_TRUE(texts.LoadDirectory(testsupport::SourceDir() / "content" / "localization", &error)) << error;
    ASSERT_TRUE(texts.SetCurrentLanguage("English"));
    ASSERT_TRUE(LoadBackKeyTable(testsupport::SourceDir() / "content", &error)) << error;
    InstallUiFramework();
    engine::SceneRegistry::Global().Register(std::string(GameSceneManager::StartLoaderScene),
                                             [](engine::Scene&) {});
    host.engine().LoadScene(GameSceneManager::StartLoaderScene);
    host.Step();
    StartLoaderLink::SetInstance(&boot);
    MakeHub();
    popUps = dynamic_cast<UIPopUpManager*>(core->uiPopUpManager.Get());
    ASSERT_NE(nullptr, popUps);
  }
  void TearDown() override {
    StartLoaderLink::SetInstance(nullptr);
    for (const std::string& path : registered) engine::TemplateRegistry::Global().Unregister(path);
    CoreTemplateManagers().uiPopUpManager = nullptr;
    CoreTemplateManagers().uiFramework = nullptr;
    CoreTemplateManagers().gameDataManager = nullptr;
    CoreTemplateManagers().outGameScreens = nullptr;
    engine::Time::SetTimeScale(1);
    platform::Localization::Instance().Reset();
    HubTest::TearDown();
  }

  // A code template registered for this test only.
  void Register(const std::string& path, engine::TemplateFactory factory) {
    engine::TemplateRegistry::Global().Register(path, std::move(factory));
    registered.push_back(path);
  }
  bool Open(std::string_view name) const { return popUps->CheckIsView(name); }
  // Real time on, in frames of 1/100 s (a paused game's toasts and flashes run on it).
  void Run(double seconds) { host.RunFor(seconds, 0.01); }
  static std::string Shown(const engine::TextMeshText* text) { return text ? text->text() : "<no text>"; }

  BootDone boot;
  UIPopUpManager* popUps = nullptr;
  std::vector<std::string> registered;
};

}  // namespace halvane::popuptest
