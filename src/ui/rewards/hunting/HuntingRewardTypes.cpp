/*
 * Registers four popup component types with the global type registry, binding each field name a
 * template uses to the C++ member it fills, and then gives two of the popups a back-key operation.
 * The two halves are linked only through the popups: the registry fills the members of a script,
 * and the back-key handlers later look that script up on the opened popup object and call its
 * close method.
 */
#include <stdexcept>
#include <string>
#include "engine/templates/ComponentTypes.h"

#include "engine/GameObject.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/rewards/hunting/HuntingRewards.h"
#include "ui/rewards/hunting/UI_PopUp_Chapter_StarReward.h"
#include "ui/rewards/hunting/UI_PopUp_Hunting_Autometic_Skip.h"
#include "ui/rewards/hunting/UI_Popup_Hunting_Autometic_Reward.h"

namespace halvane {

// The strings are lookup names, not labels. Renaming a member is harmless as long as its string
// stays, while changing a string cuts the tie to the templates that use it.
void RegisterHuntingRewardComponentTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  using Claim = UI_Popup_Hunting_Autometic_Reward;
  types.Register<Claim>("UI_Popup_Hunting_Autometic_Reward")
      .ComponentRef("text_costGold", &Claim::text_costGold)
      .ComponentRef("image_costGold", &Claim::image_costGold)
      .ComponentRef("text_exp0", &Claim::text_exp0)
      .ComponentRef("image_exp0", &Claim::image_exp0)
      .ComponentRef("text_time", &Claim::text_time)
      .Reference("obj_emptyPanel", &Claim::obj_emptyPanel)
      .ComponentRef("ScrollView", &Claim::ScrollView)
      .Text("RowCellView", &Claim::RowCellView);
  using Skip = UI_PopUp_Hunting_Autometic_Skip;
  types.Register<Skip>("UI_PopUp_Hunting_Autometic_Skip")
      .Reference("_canBuy", &Skip::_canBuy)
      .Reference("_cantBuy", &Skip::_cantBuy)
      .Reference("_panel_Guard", &Skip::_panel_Guard)
      .Reference("_panel_RemainCount", &Skip::_panel_RemainCount)
      .ComponentRef("_text_description", &Skip::_text_description)
      .ComponentRef("_text_initializeTime", &Skip::_text_initializeTime)
      .ComponentRef("_text_dailyRemainCount", &Skip::_text_dailyRemainCount);
  using Warning = UI_Popup_Hunting_Autometic_Skip_Warning;
  types.Register<Warning>("UI_Popup_Hunting_Autometic_Skip_Warning")
      .Reference("_diamondInfo", &Warning::_diamondInfo)
      .Reference("_button_AD", &Warning::_button_AD)
      .Reference("_button_WithOutAD", &Warning::_button_WithOutAD)
      .ComponentRef("_text_Button_AD", &Warning::_text_Button_AD)
      .ComponentRef("_text_remainDiamond", &Warning::_text_remainDiamond)
      .ComponentRef("_text_description", &Warning::_text_description);

  using Chest = UI_PopUp_Chapter_StarReward;
  // ItemPrefab is bound as text because the popup passes it by name to the scroller when it asks
  // for a row.
  types.Register<Chest>("UI_PopUp_Chapter_StarReward")
      .ComponentRef("_enhancedScroller", &Chest::_enhancedScroller)
      .Text("ItemPrefab", &Chest::ItemPrefab);

  // The back key runs each quick-loot popup's own close.
  BackKeyManager::RegisterOperation(
      std::string(Skip::Name), "OnCloseButtonClicked", [](engine::GameObject& popup) {
        // The handler captures nothing and finds the script on the popup it is handed, so one
        // registration serves every opening.
        auto* script = popup.GetComponent<Skip>();
        // A popup without its script throws here rather than leaving the back key silently without
        // effect.
        if (!script) throw std::runtime_error("UI_Popup_Hunting_Autometic_Skip has no script");
        script->OnCloseButtonClicked();
      });
  BackKeyManager::RegisterOperation(
      std::string(Warning::Name), "OnCloseButtonClicked", [](engine::GameObject& popup) {
        auto* script = popup.GetComponent<Warning>();
        if (!script) throw std::runtime_error("UI_Popup_Hunting_Autometic_Skip_Warning has no script");
        script->OnCloseButtonClicked();
      });
}

}  // namespace halvane
