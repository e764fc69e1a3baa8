#pragma once

// The lobby's tab bar: the world tab (the lobby itself), the growth tab (the hero list), the shop
// tab, and the estate and community tabs, which only say they are coming. Selecting the world,
// growth or shop tab hides every open popup and opens the tab's own; the back key and the popups
// that close into the lobby return to the world tab through it. A tab's look is two objects: the
// pressable one (name ending in On) while it is not selected, the selected one (Off) while it is.

#include <array>
#include <string_view>

#include "base/Vector2.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"

namespace engine {
class LayoutElement;
class RectTransform;
class TextMeshText;
}  // namespace engine

namespace halvane {

class Core;
class UI_Level_Lock;

class MainMenu_UI_Footer final : public engine::Component {
 public:
  static constexpr std::string_view HeroesPopUp = "UI_PopUp_Heroes";
  static constexpr std::string_view ShopPopUp = "UI_Shop_Halvane";
  static constexpr std::string_view ComingSoonKey = "UI_Common_Comingsoon";
  static constexpr const char* LatestShopTabKey = "LatestSelectedUpShopTabIndex";

  engine::Ref<Core> core;
  engine::Ref<engine::GameObject> worldOn, worldOff, growthOn, growthOff, estateOn, estateOff, shopOn,
      shopOff;
  engine::Ref<engine::GameObject> inventoryFull, inventoryWarning;
  engine::Ref<UI_Level_Lock> btn_Estate_LevelLock, btn_Community_LevelLock, btn_Shop_LevelLock;
  engine::Ref<engine::GameObject> _growthHighlight_growth, _growthHighlight_Estate,
      _growthHighlight_autoHunting_skip;
  engine::Ref<engine::LayoutElement> layout_world, layout_growth, layout_shop, layout_estate;
  engine::Ref<engine::RectTransform> text_world, text_growth, text_estate, text_community, text_shop;
  base::Vector2 text_size_normal{80, 25};
  base::Vector2 text_size_selected{80, 30};
  float btnFlexibleWidth = 1.5f;

  void Awake() override;

  void Init();
  void SetAllButtonOn();
  void SetFooterButtonReset();

  void OnWorldButtonClicked();
  void OnMainButtonClicked() { OnWorldButtonClicked(); }
  void OnWorldButtonClicked_WithoutTutorial();
  void OnGrowthButtonClicked();
  void JustShowHeroTab();
  void OnShopButtonClicked() { OnShopButtonClickedAsync().Forget(); }
  engine::Task<void> OnShopButtonClickedAsync();
  void SetShopTab();
  // The estate tab.
  void OnInventoryButtonClicked();
  // The community tab.
  void OnModeButtonClicked();

  bool IsEnableMainTab() const;
  engine::RectTransform* GetInventoryRect() const;
  void CheckGrowthHighlight() {}
  void SetGrowthHighlight_Main_Growth(bool on);
  void SetGrowthHighlight_Inventory(bool on);
  void SetGrowthHighlight_AutoHunting_Skip(bool on);

 private:
  enum class Tab { World, Growth, Estate, Shop };
  void Select(Tab tab);
  void ShowTab(Tab tab, bool selected);
  static void SetOn(const engine::Ref<engine::GameObject>& object, bool on);
};

// Registers the footer's component type for the lobby's template.
void RegisterMainMenuFooterComponentType();

}  // namespace halvane
