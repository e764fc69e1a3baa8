/*
 * Carries out the player's decision to leave a stage. Closing hides the prompt; confirming hides
 * it together with the pause screen, starts the item pick-up and then splits on the stage type. An
 * ordinary stage is handed to the result manager as a quit, while a demo stage has its monsters
 * killed. Both roads pause the stage timer and put the camera back to normal.
 */
#include "ui/ingame/UI_Popup_ReturnToMainMenu.h"

#include <memory>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/heroes/PlayerManager.h"
#include "engine/GameObject.h"
#include "engine/templates/ComponentTypes.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/UIPopUpVisible.h"
#include "ui/ingame/OutGame.h"
#include "ui/ingame/UI_Top_StageInfo.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"
#include "world/stage/flow/StageResultData.h"

namespace halvane {

namespace {

void QuitPauseTimer() {
  if (OutGame* hud = OutGame::Instance())
    if (UI_Top_StageInfo* info = hud->StageInfo()) info->TryPauseTimer(true);
}

void QuitCameraNormal() {
  InGame* root = InGame::Instance();
  if (auto* party = root ? dynamic_cast<PlayerManager*>(root->playerManager.Get()) : nullptr)
    party->SetCameraMode(PlayerManager::CameraMode::Normal);
}

}  // namespace

void UI_Popup_ReturnToMainMenu::RegisterComponentType() {
  engine::ComponentTypes::Global().Register<UI_Popup_ReturnToMainMenu>("UI_Popup_ReturnToMainMenu");
}

void UI_Popup_ReturnToMainMenu::Awake() {
  // Refreshed on each Awake, ahead of the guard that keeps the hooks and buttons from being wired
  // twice.
  core = Core::Instance();
  if (hooked_) return;
  hooked_ = true;
  // The prompt's own show and hide hooks do nothing: they replace whatever the template left.
  if (auto* view = gameObject()->GetComponent<UIPopUpVisible>()) {
    view->ShowCallback = std::make_unique<engine::Event<>>();
    view->HideCallback = std::make_unique<engine::Event<>>();
  }
  WireButton(gameObject(), "Panel/Button_Ok", [this] { ClickButton_Ok(); });
  WireButton(gameObject(), "Panel/Button_Close", [this] { ClickButton_Close(); });
}

void UI_Popup_ReturnToMainMenu::ClickButton_Close() {
  if (Core* hub = Core::Instance())
    if (hub->uiPopUpManager) hub->uiPopUpManager->Hide(Name);
}

void UI_Popup_ReturnToMainMenu::ClickButton_Ok() {
  Core* hub = Core::Instance();
  if (hub && hub->uiPopUpManager) {
    hub->uiPopUpManager->Hide("UI_Pause");
    hub->uiPopUpManager->Hide(Name);
  }
  // Runs ahead of the split, so ordinary and demo stages both start collecting items.
  if (StageManager* owner = StageManager::Current()) owner->StartGetItems();
  const std::shared_ptr<StageDataSet> stage = InGame::stageData();
  // Missing stage data counts as an ordinary stage and takes the quit road, so the code below can
  // read stage without a null test.
  if (!stage || stage->stageType != GameDefine::StageType::DemoPlay) {
    QuitPauseTimer();
    if (GameResultManagerLink* results = InGame::GameResultManager())
      results->SetViewLosePopUp(static_cast<int32_t>(StageResultType::Quit), true);
    QuitCameraNormal();
    return;
  }
  // There is no return here: a SkinCheck stage asks for the main menu and then still runs the
  // clean-up below, while other demo types run the clean-up alone.
  if (stage->DemoType == GameDefine::DemoType::SkinCheck ||
      stage->DemoType == GameDefine::DemoType::RecommendSkin)
    if (InGame* root = InGame::Instance()) root->LoadMainMenu([] {});
  KillAllEnemy();
  QuitPauseTimer();
  QuitCameraNormal();
  if (hub && hub->userSecureDataManager) hub->userSecureDataManager->SetCurrentSelectedCostumeData("");
}

void UI_Popup_ReturnToMainMenu::KillAllEnemy() {
  InGame* root = InGame::Instance();
  if (!root || !root->monsterManager) return;
  // A copy: each death takes the monster off the manager's list.
  std::vector<engine::Ref<AIActor>> monsters = root->monsterManager->monsterList();
  // Null when no hero is controlled; the deaths are still issued, with no killer.
  AIActor* killer = InGame::player();
  for (const engine::Ref<AIActor>& monster : monsters)
    if (AIActor* actor = monster.Get()) actor->OnDead(killer);
  monsters.clear();
}

}  // namespace halvane
