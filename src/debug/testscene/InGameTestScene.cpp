/*
 * Brings the in-game stage up in test mode and sets the objects with the test panels beside it.
 * RegisterTemplates stores a recipe for each of those objects under a template name, and Start
 * instantiates them by the same names, so the recipes have to be registered before Start runs.
 * Each recipe also adds a component that registers a debug panel tab in its Start and takes it
 * away by name in its OnDestroy, which ties the tab's life to its object.
 */
#include "debug/testscene/InGameTestScene.h"

#include <string>

#include "common/GameUtilsLog.h"
#include "debug/panel/DebugPanel.h"
#include "debug/testscene/InGameTestButtons.h"
#include "debug/testscene/StatusTest.h"
#include "debug/testscene/TestSceneTabs.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "ui/lobby/MainMenu.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// Keeps the "Status" tab registered while the inspector lives.
class StatusTestTab final : public engine::Component {
 public:
  // Looks for the inspector on its own object; without one no tab is registered.
  void Start() override {
    if (auto* inspector = gameObject()->GetComponent<StatusTest>())
      DebugPanel::Instance().Register(MakeStatusTab(*inspector));
  }
  void OnDestroy() override { DebugPanel::Instance().Unregister(StatusTabName); }
};

}  // namespace

void InGameTestButtonsTab::Start() { DebugPanel::Instance().Register(MakeTestSceneTab(*gameObject())); }

void InGameTestButtonsTab::OnDestroy() { DebugPanel::Instance().Unregister(TestSceneTabName); }

void InGameTestScene::RegisterTemplates() {
  engine::TemplateRegistry::Global().Register(std::string(ButtonsTemplate), [](engine::GameObject& object) {
    // Start searches for this name before it makes the panels, so the name set here is what keeps
    // a second set from being added.
    object.SetName(MonsterTestPanelLink::ObjectName);
    object.AddComponent<InGameTestButton_Monster>();
    object.AddComponent<InGameTestButton_Skill>();
    object.AddComponent<InGameTestButton_Shot>();
    object.AddComponent<InGameTestButton_Stage>();
    object.AddComponent<InGameTestButton_Status>();
    object.AddComponent<InGameTestButton_Hero>();
    object.AddComponent<InGameTestButton_Obstacles>();
    object.AddComponent<InGameTestButtonsTab>();
  });
  engine::TemplateRegistry::Global().Register(std::string(StatusTestTemplate),
                                              [](engine::GameObject& object) {
                                                object.AddComponent<StatusTest>();
                                                object.AddComponent<StatusTestTab>();
                                              });
}

InGame* InGameTestScene::Start() {
  Core* hub = Core::Instance();
  if (!hub) {
    GameUtils::Log("InGameTestScene / Start() / no hub");
    return nullptr;
  }
  // The test scene has no lobby: the root's test flag counts only without one.
  if (MainMenuLink* lobby = MainMenuLink::Instance()) {
    // The object is fetched before the instance is cleared, so Instance() no longer hands out the
    // lobby while it is being torn down.
    engine::GameObject* object = lobby->gameObject();
    MainMenuLink::SetInstance(nullptr);
    engine::Engine::Get().DestroyImmediate(object);
  }
  // What the lobby's greetings left open does not cover the scene.
  if (hub->uiPopUpManager) hub->uiPopUpManager->HideAll();
  hub->InitializeBeforeInGame(GameDefine::StageType::Normal);
  InGame* root = InGame::Instance();
  // A root that already runs is reused. A missing template and a template without an InGame
  // component both leave root null and end in the log line below.
  if (!root) {
    engine::InstantiateOptions options;
    options.name = InGame::ObjectName;
    engine::GameObject* made = engine::Instantiate(InGame::TemplatePath, options);
    root = made ? made->GetComponent<InGame>() : nullptr;
  }
  if (!root) {
    GameUtils::Log("InGameTestScene / Start() / no in-game root template " +
                   std::string(InGame::TemplatePath));
    return nullptr;
  }
  // A component's Start comes just before its first frame callback, so a root made above has the
  // flag and the empty texts before its own Start runs.
  root->_IsTest = true;
  // The panels write the hero's and the hit monster's stats here.
  root->Text_TestStatusHero = std::string();
  root->Text_TestStatusTarget = std::string();
  // The stage's HUD, as the lobby's road makes it.
  if (!OutGameLink::Instance()) {
    engine::InstantiateOptions hud;
    hud.name = MainMenu::OutGameObjectName;
    if (!engine::Instantiate(MainMenu::OutGameTemplate, hud))
      GameUtils::Log("InGameTestScene / Start() / no HUD template: the scene runs without its HUD");
  }
  root->InitializePathGraph();
  root->InitializeLocalAvoidance();
  if (!engine::GameObject::Find(MonsterTestPanelLink::ObjectName)) engine::Instantiate(ButtonsTemplate);
  // The status inspector beside them, for checking the formulas of what the scene shows.
  if (!engine::GameObject::Find("StatusTest")) engine::Instantiate(StatusTestTemplate);
  return root;
}

}  // namespace halvane
