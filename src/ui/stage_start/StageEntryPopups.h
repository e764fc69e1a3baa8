#pragma once

#include <functional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/TextMeshText.h"
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"

namespace halvane {

// The team is much weaker than the stage's enemies: start anyway, go back, or raise a hero.
class UI_PopUp_StageStartPrepare_PowerWarning final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_StageStartPrepare_PowerWarning";
  void SetView(UI_PopUp_StageStartPrepare* parent, float heroPower, float enemyPower,
               std::function<void()> onStartCallback, std::function<void()> onHideCallback);
  void OnStartButtonClicked();
  void OnCloseButtonClicked();
  void OnLevelUpButtonClicked();

  engine::Ref<engine::TextMeshText> text_heroPower, text_enemyPower;

 private:
  engine::Ref<UI_PopUp_StageStartPrepare> _parent;
  std::function<void()> _onStartCallback, _onHideCallback;
};

// The stage could drop more equipment than the inventory has room for; the sell button leads to
// the bulk sell, which opens over this warning.
class UI_PopUp_StageStart_InventoryWarning final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_StageStart_InventoryWarning";
  static constexpr std::string_view SellPopUpName = "UI_Popup_Inventory_Sell";
  void OnSellButtonClicked();
  void OnCloseButtonClicked();
};

// The team editor's note that the main hero's slot cannot be left empty.
class UI_PopUp_StageStart_MainHeroWarning final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_StageStart_MainHeroWarning";
  void OnCloseButtonClicked();
};

// The offer of the double-speed window for one rewarded video.
class UI_PopUp_StageStart_GetX2Speed final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_StageStart_GetX2Speed";
  static constexpr std::string_view NoAdToast = "UI_Shop_Item_CanNotBuy_Ad_Mediation";
  void OnEnable() override;
  void OnButtonClicked_Close();
  void OnButtonClicked_Confirm();
  // The video granted its reward: the window opens now.
  static void Reward();

  engine::Ref<engine::TextMeshText> text;

 private:
  engine::Task<void> ConfirmAsync();
  bool _parameterSet = false;
};

}  // namespace halvane
