/*
 * Gives a stage run access to the lobby through plain engine::Component references, so its callers
 * need not know MainMenu. A caller takes the lobby from Lobby() and hands it back to the other
 * lobby calls, which cast it to MainMenu and read or set its members. The link keeps no state of
 * its own. Popups are reached through Core, without the lobby.
 */
#include "ui/lobby/MainMenuStageRun.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "hub/Core.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Chapter.h"
#include "ui/lobby/MainMenu_UI_Top.h"

namespace halvane {

namespace {
// The run asks only of the lobby it was given.
const MainMenu& Of(const engine::Component& lobby) { return dynamic_cast<const MainMenu&>(lobby); }
// Casting to a reference throws std::bad_cast when the component is no MainMenu; there is no null
// result to test for.
MainMenu& Of(engine::Component& lobby) { return dynamic_cast<MainMenu&>(lobby); }
}  // namespace

MainMenuStageRun& MainMenuStageRun::Link() {
  static MainMenuStageRun link;
  return link;
}

engine::Component* MainMenuStageRun::Lobby() const { return MainMenu::Instance(); }

bool MainMenuStageRun::IsOpeningDone(const engine::Component& lobby) const {
  return Of(lobby).IsOpeningDone();
}

bool MainMenuStageRun::IsRoadRunning(const engine::Component& lobby) const {
  return Of(lobby).IsRoadRunning();
}

bool MainMenuStageRun::isInitialized(const engine::Component& lobby) const {
  return Of(lobby).isInitialized();
}

void MainMenuStageRun::SetAfterFirstDownloads(engine::Component& lobby, std::function<void()> action) {
  Of(lobby).afterFirstDownloads = std::move(action);
}

void MainMenuStageRun::SetFirstEntryStageType(engine::Component& lobby, GameDefine::StageType type) {
  Of(lobby).firstEntryStageType = type;
}

void MainMenuStageRun::OnStageStartAccepted(engine::Component& lobby, int32_t chapter, int32_t stage,
                                            bool init) {
  Of(lobby).OnStageStartAccepted(chapter, stage, init);
}

engine::Transform* MainMenuStageRun::StartButton(const engine::Component& lobby) const {
  const MainMenu& menu = Of(lobby);
  return menu.safeArea ? menu.safeArea->Find("Button_Start") : nullptr;
}

// The first node with an active effect wins, in the order of chapterItems and then StageList. An
// empty string means no carousel or no marked stage.
std::string MainMenuStageRun::MarkedStage(const engine::Component& lobby) const {
  const MainMenu_UI_Chapter* carousel = Of(lobby).ui_Chapter.Get();
  if (!carousel) return {};
  for (const auto& [chapter, page] : carousel->chapterItems) {
    if (!page) continue;
    for (const auto& node : page->StageList)
      if (node && node->Effect && node->Effect->activeSelf()) return node->gameObject()->name();
  }
  return {};
}

// Without a gold label the result is nullopt, which a caller can tell from a label whose text is
// empty.
std::optional<std::string> MainMenuStageRun::GoldShown(const engine::Component& lobby) const {
  const MainMenu_UI_Top* top = Of(lobby).ui_Top.Get();
  if (!top || !top->Text_Gold) return std::nullopt;
  return top->Text_Gold->text();
}

void MainMenuStageRun::ForEachShownPopUp(const std::function<void(const engine::GameObject&)>& visit) const {
  Core* core = Core::Instance();
  // popUpBufferList is read from the concrete manager, so the hub's link is cast down; another
  // implementation gives null and nothing is visited.
  const auto* manager = core ? dynamic_cast<const UIPopUpManager*>(core->uiPopUpManager.Get()) : nullptr;
  if (!manager) return;
  // The visitor runs inside this loop over the manager's own list, so it must not add or remove
  // entries there.
  for (const auto& [name, object] : manager->popUpBufferList) {
    const engine::GameObject* shown = object.Get();
    if (!shown || !shown->activeInHierarchy()) continue;
    visit(*shown);
  }
}

}  // namespace halvane
