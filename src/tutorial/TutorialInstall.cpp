#include "tutorial/TutorialInstall.h"

#include <string>

#include "core/hub/Core.h"
#include "core/hub/CoreTemplate.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/templates/ComponentTypes.h"
#include "tutorial/ClickTutorialTouchAddOn.h"
#include "tutorial/TutorialFloor.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/Tutorial_ForceTouch.h"
#include "tutorial/UI_Tutorial_Talk.h"
#include "ui/framework/ItemDialogLinks.h"

namespace halvane {

namespace {
constexpr std::string_view ScriptPart = "tutorial";
}

void RegisterTutorialComponentTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  types.Register<ClickTutorialTouchAddOn>("ClickTutorialTouchAddOn")
      .Text("clickTag", &ClickTutorialTouchAddOn::clickTag);
  types.Register<TutorialFloor>("TutorialFloor")
      .Reference("Obj_Kor", &TutorialFloor::Obj_Kor)
      .Reference("Obj_Eng", &TutorialFloor::Obj_Eng);
}

namespace {
// The shared dialogs' way to the hub's director.
class TutorialDirectorLink final : public TutorialCheckLink {
 public:
  // The due-tutorial check is the lobby tutorials' own, still to come: nothing is checked.
  void CheckAndPlayTutorialAsync(bool /*isLevelUp*/) override {}
  void OnComplte_ForceAction_Tutorial_007() override {
    if (TutorialManager* director = TutorialManager::Instance())
      director->OnComplte_ForceAction_Tutorial_007();
  }
  bool IsShowTutorial() const override {
    TutorialManager* director = TutorialManager::Instance();
    return director && director->IsShowTutorial();
  }
  void NextTutorialAction_NoReturn() override {
    if (TutorialManager* director = TutorialManager::Instance()) director->NextTutorialAction_NoReturn();
  }
  bool TutorialStartLoaderTouchBlockFlag() const override {
    TutorialManager* director = TutorialManager::Instance();
    return director && director->tutorialStartLoaderTouchBlockFlag;
  }
  void ClearTutorialStartLoaderTouchBlockFlag() override {
    if (TutorialManager* director = TutorialManager::Instance())
      director->tutorialStartLoaderTouchBlockFlag = false;
  }
};
TutorialDirectorLink& DirectorLink() {
  static TutorialDirectorLink link;
  return link;
}
}  // namespace

void InstallTutorial() {
  TutorialCheckLink::SetInstance(&DirectorLink());
  CoreTemplateManagers().tutorialManager = [](engine::GameObject& root, Core& core) {
    core.tutorialManager = root.AddComponent<TutorialManager>();
  };
  // The layouts are the content's; their scripts wire themselves to the layouts' nodes.
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Global();
  templates.Extend(std::string(TutorialTemplates::Talk), std::string(ScriptPart),
                   [](engine::GameObject& root) { root.AddComponent<UI_Tutorial_Talk>(); });
  templates.Extend(std::string(TutorialTemplates::ForceTouch), std::string(ScriptPart),
                   [](engine::GameObject& root) { root.AddComponent<Tutorial_ForceTouch>(); });
}

void UninstallTutorial() {
  if (TutorialCheckLink::Instance() == &DirectorLink()) TutorialCheckLink::SetInstance(nullptr);
  CoreTemplateManagers().tutorialManager = nullptr;
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Global();
  templates.RemoveExtension(TutorialTemplates::Talk, ScriptPart);
  templates.RemoveExtension(TutorialTemplates::ForceTouch, ScriptPart);
}

}  // namespace halvane
