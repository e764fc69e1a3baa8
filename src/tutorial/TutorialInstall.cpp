/*
 * Wires the tutorial into the boot, the hub and the shared dialogs. Two link objects, each a
 * single static instance, stand between those callers and the director; they look the director up
 * on every call that needs it, so they can be installed before a hub exists, and such a call
 * answers false or does nothing while there is none. Installation comes in two stages: component
 * types in one call, then links, hooks, the hub's factory entry and the popup scripts in another.
 * Uninstalling takes back the links, the factory entry and the scripts.
 */
#include "tutorial/TutorialInstall.h"

#include <string>

#include "boot/BootServices.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/templates/ComponentTypes.h"
#include "hub/Core.h"
#include "hub/CoreTemplate.h"
#include "tutorial/TutorialFloor.h"
#include "tutorial/TutorialHooks.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialStageRun.h"
#include "tutorial/Tutorial_ForceTouch.h"
#include "tutorial/UI_Tutorial_Talk.h"
#include "ui/framework/ClickTutorialTouchAddOn.h"
#include "ui/framework/ItemDialogLinks.h"

namespace halvane {

namespace {
// Names the extension on both popup templates; removal looks it up by the same name, so adding and
// removing must share this constant.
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
  void CheckAndPlayTutorialAsync(bool isLevelUp) override {
    if (TutorialManager* director = TutorialManager::Instance())
      director->CheckAndPlayTutorialAsync(isLevelUp).Forget();
  }
  engine::Task<void> InitAsync(bool playTutorial) override {
    TutorialManager* director = TutorialManager::Instance();
    // Without a director the task completes at once, so a caller awaiting it goes on.
    if (!director) co_return;
    auto building = director->InitAsync(playTutorial);
    co_await std::move(building);
  }
  void OnComplte_ForceAction_Tutorial_007() override {
    if (TutorialManager* director = TutorialManager::Instance())
      director->OnComplte_ForceAction_Tutorial_007();
  }
  bool IsShowTutorial() const override {
    TutorialManager* director = TutorialManager::Instance();
    return director && director->IsShowTutorial();
  }
  bool IsTutorialBusy() const override {
    TutorialManager* director = TutorialManager::Instance();
    if (!director) return false;
    // A running check counts as busy before any tutorial is current, which covers the time between
    // asking for a tutorial and its start.
    if (director->isCheckRunning || director->currentPlayTutorialType != TutorialManager::TutorialType::None)
      return true;
    Core* core = Core::Instance();
    UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
    // The talk box can still be on view after the script's end has set the current type back to
    // None, so it is asked for separately.
    return popUps && popUps->CheckIsView(TutorialManager::TalkPopUp);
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
  void Check_Tutorial005_AfterGatcha() override {
    if (Core* core = Core::Instance())
      if (TutorialManager* director = core->tutorialManager.Get()) director->Check_Tutorial005_AfterGatcha();
  }
};
// The instance is built on first use and keeps its address, which installing and uninstalling
// compare against to tell whether this link is the one in place.
TutorialDirectorLink& DirectorLink() {
  static TutorialDirectorLink link;
  return link;
}

// The boot's progress questions: the resume check stays the stage flow's, the start-up touch
// block is the director's.
class TutorialBootProgress final : public BootProgressLink {
 public:
  // False when no earlier link was taken over. The comparison with this stops the call from
  // recursing into itself without end.
  bool CheckGameProgress() override { return resume && resume != this && resume->CheckGameProgress(); }
  void StartLoader_CheckTouchBlock() override {
    if (TutorialManager* director = TutorialManager::Instance()) director->StartLoader_CheckTouchBlock();
  }
  BootProgressLink* resume = nullptr;
};
TutorialBootProgress& BootProgress() {
  static TutorialBootProgress progress;
  return progress;
}
}  // namespace

std::string InstallTutorialLayer(const LayerInstall& install) {
  // This stage returns before any link or hook is touched; every other stage value takes the full
  // install below.
  if (install.stage == InstallStage::ComponentTypes) {
    // The touch add-on and floor decal, which content templates may carry.
    RegisterTutorialComponentTypes();
    return {};
  }
  // The director on the hub, with its talk box and forced-touch overlay.
  InstallTutorial();
  InstallTutorialStageRun();
  TutorialManager::offerLobbyTutorials = install.lobbyTutorials;
  return {};
}

void InstallTutorial() {
  TutorialCheckLink::SetInstance(&DirectorLink());
  // A second install finds this link already in place and skips the block; otherwise it would
  // store itself as its own resume and lose the earlier link.
  if (BootProgressLink* current = BootProgressLink::Instance(); current != &BootProgress()) {
    BootProgress().resume = current;
    BootProgressLink::SetInstance(&BootProgress());
  }
  RegisterFirstStepsHooks();
  RegisterHeroStepsHooks();
  RegisterStageStepsHooks();
  // Runs with the hub's root object and fills the field that TutorialManager::Instance() reads, so
  // from then on the links above reach a director.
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
  // Clears the link only while it is still this one, so a link someone else set later stays.
  if (TutorialCheckLink::Instance() == &DirectorLink()) TutorialCheckLink::SetInstance(nullptr);
  if (BootProgressLink::Instance() == &BootProgress()) {
    // Puts the earlier link back before forgetting it; the other way round, the boot would be left
    // with null.
    BootProgressLink::SetInstance(BootProgress().resume);
    BootProgress().resume = nullptr;
  }
  CoreTemplateManagers().tutorialManager = nullptr;
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Global();
  templates.RemoveExtension(TutorialTemplates::Talk, ScriptPart);
  templates.RemoveExtension(TutorialTemplates::ForceTouch, ScriptPart);
}

}  // namespace halvane
