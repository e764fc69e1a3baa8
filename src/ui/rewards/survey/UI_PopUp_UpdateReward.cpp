/*
 * Shows the update reward's amount and brings the stored diamond total up to date. Enabling the
 * popup runs SetView, which prints the amount from the balance table at once and leaves
 * RefreshDiamonds to fetch the total from the server in the background.
 */
#include "ui/rewards/survey/UI_PopUp_UpdateReward.h"

#include <string>

#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

int32_t UI_PopUp_UpdateReward::RewardDiamonds() {
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  if (!balance) return 0;
  const auto& rows = balance->Game_Base();
  const auto it = rows.find("Game_Base_UpdateReward");
  return it != rows.end() && it->second ? it->second->Var_0 : 0;
}

void UI_PopUp_UpdateReward::Awake() {
  engine::Transform* ok = gameObject()->transform()->Find("Panel/Btn_OK");
  if (auto* button = ok ? ok->gameObject()->GetComponent<engine::Button>() : nullptr)
    button->onClick.Subscribe([this] { Click_OK(); });
}

void UI_PopUp_UpdateReward::SetView() {
  const int32_t diamonds = RewardDiamonds();
  if (countText) UiText::I2Format(countText.Get(), CountKey, {TextValue(diamonds)});
  RefreshDiamonds().Forget();
}

// Uses no popup member, so it can finish after the popup has closed, and the gift popup can await
// it too.
engine::Task<void> UI_PopUp_UpdateReward::RefreshDiamonds() {
  Core* core = Core::Instance();
  if (!core || !core->userSecureDataManager) co_return;
  // The server granted the diamonds; the stored amount follows its answer.
  auto refresh = core->userSecureDataManager->GetDataAsync(
      UserSecureDataManager::GetDataFirstType::ServerDataFirst, std::string("Item_ETC_Diamond"));
  (void)co_await std::move(refresh);
  // The lobby is told to refresh whatever the call returned. Core is looked up again because it
  // may have gone during the await.
  core = Core::Instance();
  if (core && core->outGameScreens) core->outGameScreens->RefreshLobbyCurrencyAndEnergy();
}

void UI_PopUp_UpdateReward::Click_OK() {
  Core* core = Core::Instance();
  if (core && core->uiPopUpManager) core->uiPopUpManager->Hide(Name);
}

}  // namespace halvane
