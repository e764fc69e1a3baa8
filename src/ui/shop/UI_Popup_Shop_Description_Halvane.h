#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/balance/Record.h"
#include "data/balance/ShopSchemas.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/Toggle.h"
#include "ui/framework/ItemCells.h"
#include "ui/lobby/LobbyOpeningLinks.h"
#include "ui/shop/UI_Shop_Item_Halvane.h"

namespace halvane {

class Core;

// The look a package product asks for, read from its settings column (a JSON object whose keys
// are the member names). Text that is no JSON object gives the defaults.
struct UI_Shop_ItemPopup_SettingData {
  std::string IconName = "0";
  float IconScale = 1.0f;
  std::string BG = "0";
  std::string BG_Pattern = "0";
  std::string Effect = "0";
  std::string SubDescriptionKey = "0";

  // The settings of the text; the defaults and an error line naming the product when the text is
  // no JSON object (a member of another type keeps its default).
  static UI_Shop_ItemPopup_SettingData Parse(std::string_view text, std::string_view productKey);
};

// The package items of parallel key and amount lists: the key "0" fills an empty place, equal
// keys are summed, in the order they first appear.
std::vector<std::pair<std::string, double>> MergePackageItems(const base::List<base::Text>& keys,
                                                              const base::List<float>& counts);

// The worth ribbon's text: "3x" for a whole multiplier, "2.5x" otherwise.
std::string WorthText(float sale);

// The buy buttons, one per currency, and the buy procedure behind them, which both purchase popups
// share. The procedure checks what it can here (room for a box's results, the video's limits, the
// gold and diamonds held), plays the video of a video product, buys through the game server
// and, for a product whose items arrive by mail, offers to open the mail box.
class UI_Shop_BuyProcedure : public ShopDescriptionPopupLink, public PackagePopupLink {
 public:
  static constexpr std::string_view CrashKey = "Click_BuyButton() Step";
  static constexpr std::string_view FreeButtonName = "Btn_Buy_WithFree";

  void Awake() override;

  // Starts the buy procedure; it runs on its own.
  void Click_BuyButton();
  virtual void Click_CloseButton() = 0;
  virtual void HideSelf() = 0;
  // Hides all five buy buttons.
  void SetInitialView();
  // Shows the buy button and price of the product's currency; none for a currency not sold here.
  void SetBuyButton(const MSP_Shop& data);
  // "Bought: open the mail box?" Its confirm opens the mail box on its first tab.
  void ShowMoveToMailBox();
  // The procedure itself (the button does not wait for it).
  engine::Task<void> BuyProcedure();

  engine::Ref<Core> core;
  RecordPtr<MSP_Shop> _data;
  engine::Ref<UI_Shop_Item_Halvane> _itemView;
  std::function<void()> _onComplete;

  engine::Ref<engine::GameObject> btn_buy_withGold, btn_buy_withDiamond, btn_buy_withAd, btn_buy_withFree,
      btn_buy_withMileagePoint, Img_buy_withoutAd;
  engine::Ref<engine::TextMeshText> text_buy_withGold_cost, text_buy_withDiamond_cost, text_buy_ad_cost,
      text_buy_withMileagePoint;

 protected:
  // Where the procedure closes the popup: not enough gold or diamonds, and after the purchase.
  virtual void CloseForProcedure() = 0;

 private:
  engine::Task<bool> RoomForBox(const MSP_Shop& data);
  engine::Task<void> Purchase(RecordPtr<MSP_Shop> data);
  void AskForCurrency(bool gold);
  void BindButtons();
  bool bound_ = false;
};

// The single-product popup "UI_Popup_Shop_Description_Halvane_Normal": name, description and the
// buy button.
class UI_Popup_Shop_Description_Halvane_Normal final : public UI_Shop_BuyProcedure {
 public:
  static constexpr std::string_view Name = "UI_Popup_Shop_Description_Halvane_Normal";

  void SetView(const RecordPtr<MSP_Shop>& data, UI_Shop_Item_Halvane* itemView,
               std::function<void()> onComplete) override;
  void SetView(RecordPtr<MSP_Shop> row) override { SetView(row, nullptr, {}); }
  // The lobby opens this popup shown and calls SetView; as an offer it shows the product.
  engine::Task<bool> SetViewAsync(RecordPtr<MSP_Shop> row) override;
  void Click_CloseButton() override { HideSelf(); }
  void HideSelf() override;

  engine::Ref<engine::Graphic> img_icon;
  engine::Ref<engine::TextMeshText> text_ItemName, text_description;
  engine::Ref<engine::GameObject> obj_DescriptionContent;

 protected:
  void CloseForProcedure() override { HideSelf(); }
};

// The package popup: picture, background and look of its settings, the worth ribbon, the offer's
// time left, the package's items and one buy button. As the lobby's start-up offer it carries a
// toggle that hides the offer for the rest of the game day.
class UI_Popup_Shop_Description_Halvane_Detail : public UI_Shop_BuyProcedure {
 public:
  // The products the lobby's start-up offer considers, in this order.
  enum class Packages : int32_t {
    Shop_Starter_Package = 0,
    Shop_3xSpeed_Package = 1,
    Shop_Subscription_Dia_28 = 2,
    Shop_Subscription_Dia_28_P = 3,
    Shop_Month_Limited_Package_E = 4,
    Shop_Month_Limited_Package_P = 5,
    Shop_Starter_Package_2 = 6,
    Shop_Time_Limited_Package_1 = 7,
  };
  static constexpr std::string_view ShowTodaySuffix = "_ShowToday";

  void Awake() override;
  void SetView(const RecordPtr<MSP_Shop>& data, UI_Shop_Item_Halvane* itemView,
               std::function<void()> onComplete) override;
  void SetView(RecordPtr<MSP_Shop> row) override { SetView(row, nullptr, {}); }
  engine::Task<bool> SetViewAsync(RecordPtr<MSP_Shop> row) override;
  void Click_CloseButton() override;
  void HideSelf() override;
  // The start-up offer of the product was not dismissed for the current game day.
  bool CheckShow() const;
  virtual void SetItemList(const MSP_Shop& data);

  engine::Ref<engine::Graphic> img_icon, img_BG, img_PatternBG;
  engine::Ref<engine::GameObject> obj_EffectParent, obj_Sale, obj_PackageEndTime, obj_ShowTurnOn;
  engine::Ref<engine::TextMeshText> text_ItemName, text_ItemSubDescription, text_SaleDescription,
      text_PackageEndTime;
  engine::Ref<engine::Toggle> toggle;
  std::vector<engine::Ref<Item_ItemDetail>> itemList;
  std::vector<std::pair<std::string, double>> dataSet;
  UI_Shop_ItemPopup_SettingData _popupSettingData;
  engine::Ref<engine::Transform> spawnedEffect;
  bool fromMain = false;

 protected:
  void CloseForProcedure() override { Click_CloseButton(); }
  // Fills the cells with the entries: one cell each, the rest hidden; no entry leaves them as
  // they are.
  static void FillCells(const std::vector<engine::Ref<Item_ItemDetail>>& cells,
                        const std::vector<std::pair<std::string, double>>& entries, bool countDesc);
  // Steps shared by both set-ups; false when the offer had ended and the popup hid itself.
  bool FillView(bool startUp);
  void OnHidden();
};

// "UI_Popup_Shop_Description_Halvane_Detail_2": the items show their counts; hides only itself.
class UI_Popup_Shop_Description_Halvane_Detail_2 final : public UI_Popup_Shop_Description_Halvane_Detail {
 public:
  void SetItemList(const MSP_Shop& data) override;
  void HideSelf() override;
};

// "UI_Popup_Shop_Description_Halvane_FlatRate": the items with counts and a second list of the
// items paid out each day.
class UI_Popup_Shop_Description_Halvane_FlatRate final : public UI_Popup_Shop_Description_Halvane_Detail {
 public:
  void Awake() override;
  void SetItemList(const MSP_Shop& data) override;
  void HideSelf() override;

  std::vector<engine::Ref<Item_ItemDetail>> item_ItemDetailList;
};

void RegisterShopDescriptionTypes();

}  // namespace halvane
