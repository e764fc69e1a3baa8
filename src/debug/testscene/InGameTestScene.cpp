#include "debug/testscene/InGameTestScene.h"

#include <string>

#include "core/GameUtilsLog.h"
#include "core/hub/Core.h"
#include "core/hub/HubLinks.h"
#include "debug/panel/DebugPanel.h"
#include "debug/testscene/InGameTestButtons.h"
#include "debug/testscene/StatusTest.h"
#include "debug/testscene/TestSceneTabs.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// Keeps the "Status" tab registered while the inspector lives.
class StatusTestTab final : public engine::Component {
 public:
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
    object.SetName(MonsterTestPanelLink::ObjectName);
    object.AddComponent<InGameTestButton_Monster>();
    object.AddComponent<InGameTestButton_Skill>();
    object.AddComponent<InGameTestButton_Shot>();
    object.AddComponent<InGameTestButton_Stage>();
    object.AddComponent<InGameTestButton_Status>();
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
    engine::GameObject* object = lobby->gameObject();
    MainMenuLink::SetInstance(nullptr);
    engine::Engine::Get().DestroyImmediate(object);
  }
  hub->InitializeBeforeInGame(GameDefine::StageType::Normal);
  InGame* root = InGame::Instance();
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
  root->_IsTest = true;
  // The panels write the hero's and the hit monster's stats here.
  root->Text_TestStatusHero = std::string();
  root->Text_TestStatusTarget = std::string();
  root->InitializePathGraph();
  root->InitializeLocalAvoidance();
  if (!engine::GameObject::Find(MonsterTestPanelLink::ObjectName)) engine::Instantiate(ButtonsTemplate);
  return root;
}

}  // namespace halvane
