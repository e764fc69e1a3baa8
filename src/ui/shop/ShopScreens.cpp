/*
 * Connects the hub's shop rules and the free hero box tutorial to the shop's popups, and registers
 * the component types that UI templates refer to by name. The two adapter classes keep no state:
 * each call finds its popup again through the running hub's popup manager, so a popup closed in
 * between is noticed. When the hub, the popup or the expected component is absent, a call gives
 * null or does nothing. InstallShopScreens puts both adapters in place.
 */
#include "ui/shop/ShopScreens.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/templates/ComponentTypes.h"
#include "hub/Core.h"
#include "hub/ShopLinks.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/lobby/MainMenu.h"
#include "ui/shop/Item_Pub_Ads.h"
#include "ui/shop/TutorialShopLink.h"
#include "ui/shop/UI_Button_Package.h"
#include "ui/shop/UI_DayOfWeek_PlayedDays.h"
#include "ui/shop/UI_PopUp_GachaPercent.h"
#include "ui/shop/UI_Popup_MiniShop_Halvane.h"
#include "ui/shop/UI_Popup_Shop_Description_Halvane.h"
#include "ui/shop/UI_Shop_Halvane.h"
#include "ui/shop/UI_Shop_Item_Halvane.h"
#include "ui/shop/help/HelpPopups.h"

namespace halvane {

namespace {

// Null while there is no Core or it has no popup manager; the callers in this namespace test for
// that.
UIPopUpManagerLink* PopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

// Looks at a popup that is already open and does not open one. Null also covers an open popup that
// lacks a T.
template <class T>
T* OpenPopUp(std::string_view name) {
  UIPopUpManagerLink* popUps = PopUps();
  engine::GameObject* open = popUps ? popUps->GetOpen(name) : nullptr;
  return open ? open->GetComponent<T>() : nullptr;
}

// The shop rules' screens, through the popup manager of the running hub.
class PopUpShopScreens final : public ShopScreensLink {
 public:
  void HidePopUp(std::string_view popUpName) override {
    if (UIPopUpManagerLink* popUps = PopUps()) popUps->Hide(popUpName);
  }
  ShopPageLink* ShowAndGetShopPage(std::string_view popUpName) override {
    UIPopUpManagerLink* popUps = PopUps();
    return popUps ? popUps->ShowAndGet<ShopPageLink>(popUpName, true) : nullptr;
  }
  ShopPageLink* GetOpenShopPage(std::string_view popUpName) override {
    return OpenPopUp<ShopPageLink>(popUpName);
  }
  RandomBoxPopupLink* ShowAndGetRevealPopUp(std::string_view popUpName) override {
    UIPopUpManagerLink* popUps = PopUps();
    return popUps ? popUps->ShowAndGet<RandomBoxPopupLink>(popUpName, true) : nullptr;
  }
  // Outside the lobby there is no offer to re-check.
  void RecommendedPackage_CheckEnable() override {
    if (MainMenu* lobby = MainMenu::Instance()) lobby->RecommendedPackage_CheckEnable();
  }
  void UpdateOpenShopGroup(int32_t groupType) override {
    // The mini shop is a kind of UI_Shop_Halvane, so the lookup by type could accept it. The cast
    // keeps the group update to the full shop window.
    if (auto* shop = OpenPopUp<UI_Shop_Halvane>(UI_Shop_Halvane::Name);
        shop && !dynamic_cast<UI_Popup_MiniShop_Halvane*>(shop))
      shop->UpdateGroupAsync(groupType);
  }
  // Acts on a mini shop that is already open, whereas ShowMiniShopEnergyPage below opens one if
  // need be.
  void ReopenOpenMiniShop(int32_t shopType) override {
    if (auto* shop = OpenPopUp<UI_Popup_MiniShop_Halvane>(UI_Popup_MiniShop_Halvane::Name))
      shop->OpenMiniShop(shopType);
  }
  void ShowMiniShopEnergyPage() override {
    UIPopUpManagerLink* popUps = PopUps();
    if (auto* shop =
            popUps ? popUps->ShowAndGet<UI_Popup_MiniShop_Halvane>(UI_Popup_MiniShop_Halvane::Name, true)
                   : nullptr)
      shop->SetView_HeartShop(true);
  }
};

// The free hero box tutorial's way into the shop window and its purchase popup.
class ShopWindowForTutorial final : public TutorialShopLink {
 public:
  // The jump comes before the lookup so that the cell is judged after the window has moved to its
  // group. A cell that exists but is inactive, itself or through a parent, counts as not shown and
  // gives null.
  engine::GameObject* ShowProductCell(std::string_view shopKey, int32_t groupType) override {
    auto* shop = OpenPopUp<UI_Shop_Halvane>(UI_Shop_Halvane::Name);
    if (!shop || dynamic_cast<UI_Popup_MiniShop_Halvane*>(shop)) return nullptr;
    shop->JumpToGroup(groupType);
    UI_Shop_Item_Halvane* cell = shop->GetInventoryItemUIByItemKey(shopKey);
    return cell && cell->gameObject()->activeInHierarchy() ? cell->gameObject() : nullptr;
  }
  void ClickProductCell(engine::GameObject* cell) override {
    if (auto* product = cell ? cell->GetComponent<UI_Shop_Item_Halvane>() : nullptr)
      product->Click_Button_Tutorial005();
  }
  void ClickBuyButton(engine::GameObject* purchasePopup) override {
    // Other purchase popup types without this component are ignored, so the tutorial can buy
    // through the single-product popup alone.
    if (auto* popup =
            purchasePopup ? purchasePopup->GetComponent<UI_Popup_Shop_Description_Halvane_Normal>() : nullptr)
      popup->Click_BuyButton();
  }
};

}  // namespace

void RegisterShopComponentTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  // Each string has to match the name the templates use for the type; renaming a class here does
  // not rename it there.
  types.Register<UI_Shop_Halvane>("UI_Shop_Halvane");
  types.Register<UI_Shop_TabButton_Halvane>("UI_Shop_TabButton_Halvane");
  types.Register<UI_Shop_ItemGroup_Halvane>("UI_Shop_ItemGroup_Halvane");
  types.Register<UI_Shop_ItemRow_Halvane>("UI_Shop_ItemRow_Halvane");
  types.Register<UI_Shop_Item_Halvane>("UI_Shop_Item_Halvane");
  types.Register<UI_Popup_MiniShop_Halvane>("UI_Popup_MiniShop_Halvane");
  types.Register<UI_Popup_MiniShop_HalvanePages>("UI_Popup_MiniShop_HalvanePages");
  types.Register<UI_Popup_Generic_BuyDailyConut>("UI_Popup_Generic_BuyDailyConut");
  // The back key declines the daily-allowance offer through its own hide.
  BackKeyManager::RegisterOperation(
      std::string(UI_Popup_Generic_BuyDailyConut::Name), "Hide", [](engine::GameObject& popup) {
        auto* offer = popup.GetComponent<UI_Popup_Generic_BuyDailyConut>();
        // A popup under this name without its script raises an error instead of letting the back
        // key do nothing unnoticed.
        if (!offer) throw std::runtime_error("UI_Popup_Generic_BuyDailyConut has no script");
        offer->Hide();
      });
  RegisterGachaPercentTypes();
  RegisterShopDescriptionTypes();
  RegisterHelpComponentTypes();
  RegisterPackageButtonTypes();
  RegisterPlayedDaysType();
}

// The adapters are function-local statics: they are built on the first call and last until the
// program ends, so the pointers handed to the links stay valid. A second call hands over the same
// two objects.
void InstallShopScreens() {
  static PopUpShopScreens screens;
  ShopScreensLink::SetInstance(&screens);
  static ShopWindowForTutorial tutorial;
  TutorialShopLink::SetInstance(&tutorial);
  InstallPubPrizeCells();
}

}  // namespace halvane
