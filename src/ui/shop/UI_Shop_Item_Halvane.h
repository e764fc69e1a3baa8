#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color.h"
#include "core/GameUtilsText.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/MSPBase.h"
#include "data/balance/ShopSchemas.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "hub/RES_OutGame_Shop_GetItemBuyInfoData.h"

namespace halvane {

class UI_Shop_Item_Halvane;

// A purchase popup as a product cell opens it: shown by the name the product gives, then set to
// the product. The buy procedure's popups implement it.
class ShopDescriptionPopupLink : public engine::Component {
 public:
  virtual void SetView(const RecordPtr<MSP_Shop>& product, UI_Shop_Item_Halvane* cell,
                       std::function<void()> onComplete) = 0;
};

// The draw-rate popup "UI_PopUp_GachaPercent" as a box product's info button fills it: what the
// box can give and at what chance. The draw-rate screens implement it.
class GachaPercentPopupLink : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_GachaPercent";
  virtual engine::Task<void> SetData(RecordPtr<MSP_RandomBox> box) = 0;
};

// A box's RandomBox row: the one held, else fetched from the game server and kept; none when the
// server has none either.
engine::Task<RecordPtr<MSP_RandomBox>> FetchRandomBoxRow(std::string id);

// Why a product cannot be bought now, as the cell's panel says it.
struct ShopCanNotBuyReason {
  std::string key;
  std::vector<TextValue> args;
  // A reason with a time in it refreshes the cell when that time is over.
  bool timed() const { return !args.empty(); }
};

// One product cell of the shop window and the mini shop: price on one or two buy buttons,
// labels, limits, time left and the reason it cannot be bought now. A cell waiting for a limit
// to end or for a video to load draws itself again once, when that happens.
class UI_Shop_Item_Halvane final : public engine::Component {
 public:
  static constexpr double AdPollSeconds = 1.1;

  void Awake() override;
  void OnDisable() override { DisposeTimer(); }
  void OnDestroy() override { DisposeTimer(); }

  void SetView(const RecordPtr<MSP_Shop>& product);
  void Click_Button(int32_t index);
  void Click_Button_Tutorial005() { Click_Button(0); }
  engine::Task<void> Click_Button_Info();

  // The reason the product cannot be bought now, from its record and the shop rules; none when
  // it can be. Starts the ad poll when a video is all it waits for.
  std::optional<ShopCanNotBuyReason> CanNotBuyReason(bool& waitForAd) const;

  RecordPtr<MSP_Shop> _data;
  std::optional<RES_OutGame_Shop_GetItemBuyInfoData> _serverData;
  std::function<void()> _onComplete;

  engine::Ref<engine::Image> img_icon, img_BG, img_PatternBG, image_ribbon_leftTop;
  engine::Ref<engine::Image> image_costIcon, image_costIcon_2;
  engine::Ref<engine::TextMeshText> text_name, text_ribbon_leftTop, text_ribbon_limitedSeason;
  engine::Ref<engine::TextMeshText> text_cost, text_RemainCount, text_cost_2, text_RemainCount_2;
  engine::Ref<engine::TextMeshText> text_Worth, text_Sale, text_SaleDescription, text_SaleDescription_2;
  engine::Ref<engine::TextMeshText> text_canNotBuy_0;
  engine::Ref<engine::GameObject> icon_piece, icon_info, ribbon_package, Obj_limitedSeaon;
  engine::Ref<engine::GameObject> image_costIcon_Without, image_costIcon_Without_2;
  engine::Ref<engine::GameObject> panel_canNotBuy, panel_Worth, panel_Sale, panel_FirstPurchase;
  std::string sprite_icon_gold = "Icon_Gold", sprite_icon_diamond = "Icon_Diamond",
              sprite_icon_ad = "Icon_Ad", sprite_icon_mileagePoint = "Icon_MileagePoint";
  std::string sprite_ribbon_red = "Ribbon_Red", sprite_ribbon_green = "Ribbon_Green";
  base::Color color_ad{1.0f, 0.85f, 0.3f, 1.0f};

 private:
  struct Button {
    engine::Image* icon = nullptr;
    engine::TextMeshText* cost = nullptr;
    engine::TextMeshText* remain = nullptr;
  };
  // Draws one buy button for a product; true when its price is an ad the player needs not watch.
  bool DrawPrice(const MSP_Shop& product, const Button& button, int32_t combinedIndex);
  void DrawRemainCount(const MSP_Shop& product, engine::TextMeshText* text);
  void ShowPanel(const ShopCanNotBuyReason& reason);
  void HidePanel();
  void StartRefreshTimer();
  void StartAdPoll();
  engine::Task<void> RefreshFromServer();
  void DisposeTimer();
  void Bind();

  engine::Subscription _disposable;
  bool bound_ = false;
};

// The remaining-purchases text's last word marked red once the count is used up.
std::string MarkLastWordRed(const std::string& text);
// The worth label of a sale factor above 1 ("1.5x", "2x") and the sale label of one up to 1
// ("30%"); none for the other kind.
std::optional<std::string> ShopWorthLabel(float sale);
std::optional<std::string> ShopSaleLabel(float sale);

}  // namespace halvane
