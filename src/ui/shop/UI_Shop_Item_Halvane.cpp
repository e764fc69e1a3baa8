/*
 * Draws one product cell of the shop and answers its clicks. SetView is the centre: it stores the
 * product and a copy of its purchase record, fills the widgets that Bind looked up, then asks
 * CanNotBuyReason whether the cell must be covered. A covered cell may wait for a countdown to end
 * or for an ad to become ready; both waits share the one _disposable slot and lead back into
 * SetView. A price button hands its product to a description popup, while the info button first
 * fetches the random box's row and then shows its rates.
 */
#include "ui/shop/UI_Shop_Item_Halvane.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "base/DateTime.h"
#include "base/NumberFormat.h"
#include "common/BuyType.h"
#include "core/CurrencyUtils.h"
#include "core/GameUtils.h"
#include "core/GameUtilsTime.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "hub/ShopRules.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "platform/Localization.h"
#include "services/AppEventManager.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

// The tables write "0" as well as an empty text for "no value", so both count as unset.
bool IsSet(const base::Text& text) { return !text.str().empty() && text.str() != "0"; }
bool IsAdKind(int32_t useGoodsType) { return useGoodsType == 1 || useGoodsType == 7; }

// Gives null for a missing root or an unknown path, so a prefab variant without some widget yields
// null references in Bind instead of a crash.
engine::Transform* CellNode(engine::GameObject* root, std::string_view path) {
  return root ? root->transform()->Find(path) : nullptr;
}
template <class T>
T* CellChild(engine::GameObject* root, std::string_view path) {
  engine::Transform* node = CellNode(root, path);
  return node ? node->gameObject()->GetComponent<T>() : nullptr;
}
engine::GameObject* CellObject(engine::GameObject* root, std::string_view path) {
  engine::Transform* node = CellNode(root, path);
  return node ? node->gameObject() : nullptr;
}

// Compares with the object's own flag, not with whether its parents are active, so a cell under an
// inactive row still gets the right state for when the row is shown.
void SetActive(engine::GameObject* object, bool on) {
  if (object && object->activeSelf() != on) object->SetActive(on);
}
// The null test has to come before gameObject() is called; callers pass widgets that the prefab
// may not have.
void SetActive(engine::Component* component, bool on) {
  if (component) SetActive(component->gameObject(), on);
}

// Null when the hub or its balance tables are not there, or when the lookup finds no such product;
// callers must test the result.
RecordPtr<MSP_Shop> ShopProductRow(std::string_view key) {
  Core* core = Core::Instance();
  return core && core->mspManager ? shoprules::FindRow(core->mspManager->Shop(), key) : nullptr;
}

// Returns a copy, so a record held by a cell does not follow later changes of Shop_serverData
// until the record is read again.
std::optional<RES_OutGame_Shop_GetItemBuyInfoData> RecordOf(std::string_view key) {
  const auto it = Core::Shop_serverData.find(std::string(key));
  if (it == Core::Shop_serverData.end()) return std::nullopt;
  return it->second;
}

// The three arguments of the countdown texts, in the order days, hours, minutes. Seconds are
// dropped.
std::vector<TextValue> DaysHoursMinutes(base::TimeSpan span) {
  return {TextValue(span.Days()), TextValue(span.Hours()), TextValue(span.Minutes())};
}

bool HasWords(std::string_view key) { return platform::Localization::Instance().HasTranslation(key); }

}  // namespace

// Cuts after the last blank: "Daily 3/3" is split at index 6, so "Daily " keeps its colour and
// "3/3" turns red. A text without a blank turns red as a whole. The blanks inside the colour tags
// are part of the result.
std::string MarkLastWordRed(const std::string& text) {
  const size_t blank = text.find_last_of(' ');
  const size_t start = blank == std::string::npos ? 0 : blank + 1;
  return text.substr(0, start) + "<color=red> " + text.substr(start) + " </color>";
}

// Handles factors above 1: 2 gives "2x" and 2.5 gives "2.5x". The negated comparison also turns
// away a NaN, which would pass a plain "sale <= 1" test.
std::optional<std::string> ShopWorthLabel(float sale) {
  if (!(sale > 1)) return std::nullopt;
  const bool whole = std::floor(sale) == sale;
  return base::ToString(sale, whole ? "N0" : "N1") + "x";
}

// Covers the range above 0 up to and including 1, which ShopWorthLabel leaves out, so a product
// never gets both labels. Rounding matters: 0.29 as a float is slightly too small and times 100
// gives 28.99..., which a plain cast would turn into 28 instead of 29.
std::optional<std::string> ShopSaleLabel(float sale) {
  if (!(sale > 0 && sale <= 1)) return std::nullopt;
  const auto percent = static_cast<int32_t>(std::nearbyint(static_cast<double>(sale) * 100));
  return std::to_string(percent) + "%";
}

void UI_Shop_Item_Halvane::Awake() { Bind(); }

// A cell made under an inactive row is drawn before it wakes: its widgets are found on first use.
void UI_Shop_Item_Halvane::Bind() {
  // Awake and SetView both come here, in either order. Without this guard the second call would
  // subscribe the buttons again and one click would run its handler twice.
  if (bound_) return;
  bound_ = true;
  engine::GameObject* root = gameObject();
  img_icon = CellChild<engine::Image>(root, "Img_Icon");
  img_BG = CellChild<engine::Image>(root, "Img_BG");
  img_PatternBG = CellChild<engine::Image>(root, "Img_PatternBG");
  text_name = CellChild<engine::TextMeshText>(root, "Text_Name");
  icon_piece = CellObject(root, "Icon_Piece");
  icon_info = CellObject(root, "Btn_Info");
  image_ribbon_leftTop = CellChild<engine::Image>(root, "Ribbon_LeftTop");
  text_ribbon_leftTop = CellChild<engine::TextMeshText>(root, "Ribbon_LeftTop/Text");
  ribbon_package = CellObject(root, "Ribbon_Package");
  Obj_limitedSeaon = CellObject(root, "Obj_LimitedSeason");
  text_ribbon_limitedSeason = CellChild<engine::TextMeshText>(root, "Obj_LimitedSeason/Text");
  image_costIcon = CellChild<engine::Image>(root, "Image_Btn_Buy_Left/Icon_Cost");
  text_cost = CellChild<engine::TextMeshText>(root, "Image_Btn_Buy_Left/Text_Cost");
  image_costIcon_Without = CellObject(root, "Image_Btn_Buy_Left/Icon_Without");
  text_RemainCount = CellChild<engine::TextMeshText>(root, "Image_Btn_Buy_Left/Text_RemainCount");
  image_costIcon_2 = CellChild<engine::Image>(root, "Image_Btn_Buy_Right/Icon_Cost");
  text_cost_2 = CellChild<engine::TextMeshText>(root, "Image_Btn_Buy_Right/Text_Cost");
  image_costIcon_Without_2 = CellObject(root, "Image_Btn_Buy_Right/Icon_Without");
  text_RemainCount_2 = CellChild<engine::TextMeshText>(root, "Image_Btn_Buy_Right/Text_RemainCount");
  panel_Worth = CellObject(root, "Panel_Worth");
  text_Worth = CellChild<engine::TextMeshText>(root, "Panel_Worth/Text");
  panel_Sale = CellObject(root, "Panel_Sale");
  text_Sale = CellChild<engine::TextMeshText>(root, "Panel_Sale/Text");
  text_SaleDescription = CellChild<engine::TextMeshText>(root, "Text_SaleDescription");
  text_SaleDescription_2 = CellChild<engine::TextMeshText>(root, "Text_SaleDescription_2");
  panel_FirstPurchase = CellObject(root, "Panel_FirstPurchase");
  panel_canNotBuy = CellObject(root, "Panel_CanNotBuy");
  text_canNotBuy_0 = CellChild<engine::TextMeshText>(root, "Panel_CanNotBuy/Text");
  // The numbers 0 and 1 are positions in the product's CombineButton list; on a cell without such
  // a pair Click_Button ignores them and takes the cell's own product.
  if (auto* left = CellChild<engine::Button>(root, "Image_Btn_Buy_Left"))
    left->onClick.Subscribe([this] { Click_Button(0); });
  if (auto* right = CellChild<engine::Button>(root, "Image_Btn_Buy_Right"))
    right->onClick.Subscribe([this] { Click_Button(1); });
  if (auto* info = CellChild<engine::Button>(root, "Btn_Info"))
    info->onClick.Subscribe([this] { Click_Button_Info().Forget(); });
}

// The refresh timer and the ad poll share this slot, so starting one has to end the other. The
// slot is then reset to an empty value, ready for the next subscription.
void UI_Shop_Item_Halvane::DisposeTimer() {
  _disposable.Dispose();
  _disposable = {};
}

// Draws the cost text and the cost icon of one button. combinedIndex is the product's place in a
// combined cell, or -1 for the cell's own product. The result says whether an ad product can be
// had without watching the ad, which decides if the "Icon_Without" objects show.
bool UI_Shop_Item_Halvane::DrawPrice(const MSP_Shop& product, const Button& button, int32_t combinedIndex) {
  std::string icon;
  bool adFree = false;
  const auto count = static_cast<double>(product.UseGoodsCount);
  switch (product.UseGoodsType) {
    case 0:
      UiText::I2Format(button.cost, "UI_Shop_Item_Btn_Buy_WithFree");
      break;
    case 1:
    case 7: {
      // Nobody is ad-free for rewarded videos yet: the store keeps no such purchase.
      UiText::I2Format(button.cost, adFree ? "UI_Shop_Item_Btn_Buy_WithoutAd" : "UI_Common_Button_Show_Ads");
      icon = sprite_icon_ad;
      Core* core = Core::Instance();
      const std::string adKey = product.AD_MovieID.str();
      // An ad key missing from the Game_Base table is only logged; the button is drawn all the
      // same.
      if (!core || !core->mspManager || !shoprules::FindRow(core->mspManager->Game_Base(), adKey))
        GameUtils::Error("광고키를 찾지 못했습니다.");
      break;
    }
    case 3:
    case 6: {
      std::string price = base::ToString(count, "N0");
      // Box products in a combined cell carry their name on a line above the price, picked by key
      // and place: a key with "_HeroBox_" at index 1 uses "Name_Shop_HeroBox_2000_11". If the name
      // has no translation, its key is shown instead. Kind 6 and the cell's own product show the
      // bare number.
      if (product.UseGoodsType == 3 && combinedIndex >= 0) {
        const std::string key = product.Key.str();
        const char* name = nullptr;
        if (key.find("_HeroBox_") != std::string::npos)
          name = combinedIndex == 0 ? "Name_Shop_HeroBox_2000_1" : "Name_Shop_HeroBox_2000_11";
        else if (key.find("_EquipBox_") != std::string::npos)
          name = combinedIndex == 0 ? "Name_Shop_EquipBox_3000_1" : "Name_Shop_EquipBox_3000_11";
        if (name)
          price = platform::Localization::Instance().GetTranslation(name).value_or(name) + "\n" + price;
      }
      UiText::SetLocalizeText(button.cost, price);
      icon = product.UseGoodsType == 3 ? sprite_icon_diamond : sprite_icon_mileagePoint;
      break;
    }
    case 4:
      UiText::SetLocalizeText(button.cost, CurrencyUtils::ToCostString(count));
      icon = sprite_icon_gold;
      break;
    case 5:
      GameUtils::Error("UI_Shop_Item_Halvane / a product that cannot be bought is on sale: " +
                       product.Key.str());
      UiText::SetLocalizeText(button.cost, "Not for sale: " + product.Key.str());
      break;
    default:
      break;
  }
  // Sprite, visibility and colour are decided anew on each draw because SetView may draw the left
  // button twice, first for the cell's own product and then for the first combined one; an ad tint
  // must not survive into the second draw.
  if (engine::Image* image = button.icon) {
    SetActive(image, !icon.empty());
    if (!icon.empty()) image->SetSprite(icon);
    image->color = IsAdKind(product.UseGoodsType) ? color_ad : base::Color::white();
  }
  return IsAdKind(product.UseGoodsType) && adFree;
}

// Shows "bought of allowed" for one product of a combined cell. The label is hidden for buy types
// other than daily, weekly and monthly.
void UI_Shop_Item_Halvane::DrawRemainCount(const MSP_Shop& product, engine::TextMeshText* text) {
  if (!text) return;
  const char* key = nullptr;
  switch (BuyTypeOf(product.BuyType)) {
    case BuyType::Daily:
      key = "UI_Shop_Item_LimitedProduct";
      break;
    case BuyType::Weekly:
      key = "UI_Shop_Item_LimitedProduct_Week";
      break;
    case BuyType::Monthly:
      key = "UI_Shop_Item_LimitedProduct_Month";
      break;
    case BuyType::None:
    case BuyType::Counted:
    case BuyType::Cooldown:
    case BuyType::DailyInPeriod:
    case BuyType::PeriodOnly:
    case BuyType::CountedInPeriod:
      break;
  }
  if (!key) {
    SetActive(text, false);
    return;
  }
  SetActive(text, true);
  // Reads the live records instead of _serverData, since that one belongs to the cell's own
  // product and this is one of its combined products. A product without a record is counted from a
  // default record.
  const int32_t bought = RecordOf(product.Key.str()).value_or(RES_OutGame_Shop_GetItemBuyInfoData{}).buyCount;
  std::string shown = GameUtils::I2Format(key, {TextValue(bought), TextValue(product.BuyCount)});
  // With 3 of 3 bought the last word of the text turns red, with 2 of 3 it does not.
  if (bought >= product.BuyCount) shown = MarkLastWordRed(shown);
  UiText::SetLocalizeText(text, shown);
}

// Can be called again on the same cell, for a new product or to redraw the present one. The old
// timer goes first so that it cannot fire for the new product. _onComplete is cleared too, so a
// caller that wants one must set it after this call. With a null product the widgets keep their
// last look, but clicks do nothing because _data is null.
void UI_Shop_Item_Halvane::SetView(const RecordPtr<MSP_Shop>& product) {
  Bind();
  DisposeTimer();
  _data = product;
  _onComplete = nullptr;
  if (!product) return;
  const MSP_Shop& row = *product;
  _serverData = RecordOf(row.Key.str());

  // Icon, name and backgrounds.
  if (engine::Image* icon = img_icon.Get()) {
    icon->SetSprite(row.ItemIcon.str() == "0" ? std::string() : row.ItemIcon.str());
    if (auto* rect = icon->gameObject()->GetComponent<engine::RectTransform>()) {
      if (row.ItemIconPosition && row.ItemIconPosition->size() >= 2)
        rect->SetAnchoredPosition({(*row.ItemIconPosition)[0], (*row.ItemIconPosition)[1]});
      rect->gameObject()->transform()->SetLocalScale(
          {row.ItemIconScale, row.ItemIconScale, row.ItemIconScale});
    }
  }
  UiText::I2Format(text_name.Get(), row.NameText_Key.str());
  SetActive(icon_piece.Get(), row.Get_Item_Piece == 1);
  if (engine::Image* bg = img_BG.Get()) {
    // A product without a background makes the image fully transparent and leaves its object
    // active, so the other branch has to set the colour back to white before it shows a sprite.
    if (IsSet(row.PrefabBG)) {
      bg->color = base::Color::white();
      bg->SetSprite("BG_Shop/" + row.PrefabBG.str());
    } else {
      bg->color = {1, 1, 1, 0};
    }
  }
  if (engine::Image* pattern = img_PatternBG.Get()) {
    SetActive(pattern, IsSet(row.PrefabBG_Pattern));
    if (IsSet(row.PrefabBG_Pattern)) pattern->SetSprite("BG_Shop/" + row.PrefabBG_Pattern.str());
  }

  // Sale and worth labels.
  const float sale = row.InApp_Sale;
  const auto worth = ShopWorthLabel(sale);
  const auto saleLabel = ShopSaleLabel(sale);
  SetActive(panel_Worth.Get(), worth.has_value());
  if (worth) UiText::SetLocalizeText(text_Worth.Get(), *worth);
  SetActive(panel_Sale.Get(), saleLabel.has_value());
  if (saleLabel) UiText::SetLocalizeText(text_Sale.Get(), *saleLabel);
  // The description needs a sale label, a key and an existing translation; a key without
  // translation hides both texts rather than showing the raw key.
  const bool describe =
      saleLabel && IsSet(row.InApp_SaleDescription) && HasWords(row.InApp_SaleDescription.str());
  for (engine::TextMeshText* text : {text_SaleDescription.Get(), text_SaleDescription_2.Get()}) {
    SetActive(text, describe);
    if (describe) UiText::I2Format(text, row.InApp_SaleDescription.str());
  }

  SetActive(ribbon_package.Get(), row.PackageType == 1);
  SetActive(panel_FirstPurchase.Get(), row.MiniShopSticker == 3);

  // Prices: the product's own, then for a combined cell those of its two products.
  bool noAdNeeded = DrawPrice(row, {image_costIcon.Get(), text_cost.Get(), text_RemainCount.Get()}, -1);
  // The first combined product is drawn over what the cell's own product put on the left button;
  // the second fills the right one. If a product is not found, its button is skipped and keeps
  // what it showed.
  if (row.CombineButton && row.CombineButton->size() >= 2) {
    const std::array<Button, 2> buttons{
        Button{image_costIcon.Get(), text_cost.Get(), text_RemainCount.Get()},
        Button{image_costIcon_2.Get(), text_cost_2.Get(), text_RemainCount_2.Get()}};
    for (int32_t i = 0; i < 2; ++i) {
      const auto combined = ShopProductRow((*row.CombineButton)[static_cast<size_t>(i)].str());
      if (!combined) continue;
      const Button& button = buttons[static_cast<size_t>(i)];
      if (!button.cost && !button.icon) continue;
      // DrawPrice stands first in the "or" on purpose: with noAdNeeded in front, a true value
      // would short-circuit and leave the second button undrawn.
      noAdNeeded = DrawPrice(*combined, button, i) || noAdNeeded;
      DrawRemainCount(*combined, button.remain);
    }
  }
  SetActive(image_costIcon_Without.Get(), noAdNeeded);
  SetActive(image_costIcon_Without_2.Get(), noAdNeeded);

  // Corner ribbon and time label.
  const int32_t bought = _serverData ? _serverData->buyCount : 0;
  const std::vector<TextValue> counts{TextValue(bought), TextValue(row.BuyCount)};
  std::string ribbonKey, ribbonSprite;
  std::vector<TextValue> ribbonArgs = counts;
  // The ribbon follows the period after which the purchase count starts anew, with bought and
  // allowed counts as its arguments. A type that never resets has no ribbon from here.
  switch (ResetPeriodOf(BuyTypeOf(row.BuyType))) {
    case BuyResetPeriod::Day:
      ribbonKey = "UI_Shop_Item_LimitedProduct";
      break;
    case BuyResetPeriod::Week:
      ribbonKey = "UI_Shop_Item_LimitedProduct_Week";
      break;
    case BuyResetPeriod::Month:
      ribbonKey = "UI_Shop_Item_LimitedProduct_Month";
      break;
    case BuyResetPeriod::Never:
      break;
  }
  if (!ribbonKey.empty()) ribbonSprite = sprite_ribbon_red;
  // A flat-rate product replaces any limit ribbon chosen above, with text, sprite and arguments
  // changed together; the argument is then its number of days instead of the counts.
  if (row.FlatRate == 1) {
    ribbonKey = "UI_Shop_Item_FixedCharge";
    ribbonSprite = sprite_ribbon_green;
    ribbonArgs = {TextValue(row.FlatRate_DayCount)};
  }
  if (engine::Image* ribbon = image_ribbon_leftTop.Get()) {
    SetActive(ribbon, !ribbonKey.empty());
    if (!ribbonKey.empty()) ribbon->SetSprite(ribbonSprite);
  }
  if (!ribbonKey.empty()) UiText::I2Format(text_ribbon_leftTop.Get(), ribbonKey, TextArgs(ribbonArgs));
  const base::DateTime now = GameUtils::GetGameTime();
  std::optional<std::string> timeLabel;
  if (HasSalePeriod(BuyTypeOf(row.BuyType))) {
    if (const auto period = shoprules::LimitedPeriodOf(row.Key.str(), row.BuyType6_LimitedPeriod))
      timeLabel =
          GameUtils::GetMaxDurationLocalization_Min(static_cast<float>((period->end - now).TotalMinutes()));
  }

  // A timed offer counts down, and once over the product is gone.
  std::optional<ShopCanNotBuyReason> pending;
  // Ticks below 1 mean that the record sets no expiry. A running expiry replaces the sale period's
  // label set above; a past one leaves that label alone and is kept as a reason that is weighed
  // below.
  if (_serverData && _serverData->expireTimeTicks >= 1) {
    const base::DateTime expiry(_serverData->expireTimeTicks);
    if (now < expiry)
      timeLabel = GameUtils::GetDurationLocalization_Min(static_cast<float>((expiry - now).TotalMinutes()));
    else
      pending = ShopCanNotBuyReason{"UI_Shop_Item_CanNotBuy_SoldOut", {}};
  }
  SetActive(Obj_limitedSeaon.Get(), timeLabel.has_value());
  if (timeLabel) UiText::SetLocalizeText(text_ribbon_limitedSeason.Get(), *timeLabel);

  // Why it cannot be bought now.
  bool waitForAd = false;
  // The order sets the priority: CanNotBuyReason's answer wins, the expired offer comes next if no
  // ad is awaited, and the ad-loading text is used when an ad is awaited and nothing else was
  // given.
  std::optional<ShopCanNotBuyReason> reason = CanNotBuyReason(waitForAd);
  if (!reason && !waitForAd) reason = pending;
  if (waitForAd && !reason) reason = ShopCanNotBuyReason{"UI_Shop_Item_CanNotBuy_Ad_Mediation", {}};
  if (reason) {
    ShowPanel(*reason);
    // waitForAd can still be true next to another reason: a counted product that is used up while
    // its ad is not ready returns sold out and keeps the flag. Comparing the key keeps such a cell
    // from polling for an ad that would not help.
    if (waitForAd && reason->key == "UI_Shop_Item_CanNotBuy_Ad_Mediation") StartAdPoll();
  } else {
    HidePanel();
  }
  SetActive(icon_info.Get(), IsSet(row.Specific_Popup));
}

// Finds the reason the panel shows, or nothing. waitForAd is a second result: the ad has views
// left but cannot be shown yet, and SetView turns that into a text and a poll. It changes nothing
// in the cell.
std::optional<ShopCanNotBuyReason> UI_Shop_Item_Halvane::CanNotBuyReason(bool& waitForAd) const {
  waitForAd = false;
  Core* core = Core::Instance();
  if (!_data || !core) return std::nullopt;
  const MSP_Shop& row = *_data;
  const base::DateTime now = GameUtils::GetGameTime();
  if (row.FlatRate == 1) {
    if (_serverData) {
      // With 30 days bought 12 days and 6 hours ago, 17 days and 18 hours are left and the panel
      // counts them. Flat-rate products return in this branch, so neither ad nor count limits are
      // looked at for them.
      const base::TimeSpan left = base::DateTime(_serverData->latestBuyDateTicks) +
                                  base::TimeSpan::FromDays(row.FlatRate_DayCount) - now;
      if (left.Ticks() > 0)
        return ShopCanNotBuyReason{"UI_Shop_Item_CanNotBuy_AlreadyBought", DaysHoursMinutes(left)};
    }
    return std::nullopt;
  }
  std::optional<ShopCanNotBuyReason> pending;
  if (IsAdKind(row.UseGoodsType)) {
    const std::string adKey = row.AD_MovieID.str();
    // Despite their names, the two "Exhausted" checks are read here as "views are left": a false
    // result is what gives the exhausted reason. The whole allowance is tested before the current
    // period's, so that a time to wait is not shown when waiting would not help.
    if (!core->CheckShowAds_Video_Exhausted_AllTicks(adKey)) {
      pending = ShopCanNotBuyReason{"UI_Shop_Item_CanNotBuy_Ad_Exhausted_AllTicks", {}};
    } else if (!core->CheckShowAds_Video_Exhausted_CurrentTick(adKey)) {
      pending = ShopCanNotBuyReason{
          "UI_Shop_Item_CanNotBuy_Ad_Exhausted_CurrentTick",
          std::vector<TextValue>{TextValue(core->GetAdsViewNextTickRemainTime_Min(adKey))}};
    } else if (!core->CheckShowAds_Video(adKey)) {
      waitForAd = true;
    }
  }
  const int32_t remaining = core->GetShopRemainingPurchaseCount(row);
  // Being sold out outranks an ad reason. The ad reason comes back only while purchases remain.
  const auto soldOut = [&]() -> std::optional<ShopCanNotBuyReason> {
    if (remaining < 1) return ShopCanNotBuyReason{"UI_Shop_Item_CanNotBuy_SoldOut", {}};
    return pending;
  };
  switch (BuyTypeOf(row.BuyType)) {
    case BuyType::Cooldown: {
      const base::TimeSpan wait = core->GetShopRemainingPurchaseTime(row);
      // The wait is tested before the count, so a product that is both cooling down and used up
      // shows the countdown first. The ad flag is cleared because an ad would not end the wait.
      if (wait.Ticks() >= 1) {
        waitForAd = false;
        return ShopCanNotBuyReason{"UI_Shop_Item_CanNotBuy_Cooldown", DaysHoursMinutes(wait)};
      }
      return soldOut();
    }
    case BuyType::Counted:
    case BuyType::CountedInPeriod:
      return soldOut();
    case BuyType::Daily:
    case BuyType::Weekly:
    case BuyType::Monthly:
    case BuyType::DailyInPeriod:
      // A used-up count in a repeating period shows the time until the next purchase instead of
      // "sold out".
      if (remaining < 1) {
        waitForAd = false;
        return ShopCanNotBuyReason{"UI_Shop_Item_CanNotBuy_Cooldown",
                                   DaysHoursMinutes(core->GetShopRemainingPurchaseTime(row))};
      }
      return pending;
    // These types have no purchase count to check here, so an ad reason is the only one they can
    // get.
    case BuyType::None:
    case BuyType::PeriodOnly:
      return pending;
  }
  return pending;
}

// A timed reason also starts the refresh timer, so the cell asks the server again by itself when
// the wait is over. This replaces any other wait in the slot.
void UI_Shop_Item_Halvane::ShowPanel(const ShopCanNotBuyReason& reason) {
  SetActive(panel_canNotBuy.Get(), true);
  UiText::I2Format(text_canNotBuy_0.Get(), reason.key, TextArgs(reason.args));
  if (reason.timed()) StartRefreshTimer();
}

void UI_Shop_Item_Halvane::HidePanel() {
  if (gameObject()) SetActive(panel_canNotBuy.Get(), false);
}

void UI_Shop_Item_Halvane::StartRefreshTimer() {
  DisposeTimer();
  Core* core = Core::Instance();
  if (!core || !_data) return;
  // The product's own remaining time, not the minutes shown: an ad period's wait ends with it.
  const double seconds = std::max(0.0, core->GetShopRemainingPurchaseTime(*_data).TotalSeconds());
  engine::Ref<UI_Shop_Item_Halvane> self(this);
  _disposable = engine::Timer(
      seconds,
      [self] {
        if (self) self->RefreshFromServer().Forget();
      },
      engine::TimeKind::Unscaled);
  _disposable.AddTo(this);
}

// Asks the server for the product's purchase count and then redraws the cell. A failed request is
// logged and the redraw still happens, from the records at hand.
engine::Task<void> UI_Shop_Item_Halvane::RefreshFromServer() {
  engine::Ref<UI_Shop_Item_Halvane> self(this);
  const RecordPtr<MSP_Shop> product = _data;
  if (!product) co_return;
  Core* core = Core::Instance();
  if (auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr) {
    try {
      std::vector<std::string> keys;
      keys.push_back(product->Key.str());
      (void)co_await client->GetShopItemCountData(std::move(keys));
    } catch (const std::exception& e) {
      GameUtils::LogException(e);
    }
  }
  // The cell may be gone after the wait. If it lives, it redraws its present _data, not the
  // product that was asked for, because another product may have been set meanwhile.
  if (!self) co_return;
  SetView(_data);
  // SetView may just have started a new wait. It is dropped here, or a countdown that still stands
  // at zero would lead to one server request after another.
  DisposeTimer();
}

// Looks at the rewarded ad's state every AdPollSeconds and redraws the cell once its ad can be
// shown. The poll ends with that redraw or when the cell is disabled.
void UI_Shop_Item_Halvane::StartAdPoll() {
  DisposeTimer();
  engine::Ref<UI_Shop_Item_Halvane> self(this);
  // The last state is shared between ticks and starts empty, so the first tick always goes on to
  // the ad check. After that only a change does: for the states 2, 2, 3 the check runs on the
  // first and third tick. -1 stands for no ads manager.
  auto last = std::make_shared<std::optional<int32_t>>();
  _disposable = engine::Interval(
      AdPollSeconds,
      [self, last](int64_t) {
        Core* core = Core::Instance();
        if (!self || !core || !self->_data) return;
        AppLovinMaxManagerLink* ads = core->appLovinMaxManager.Get();
        const int32_t state = ads ? static_cast<int32_t>(ads->GetRewardedAdState()) : -1;
        if (last->has_value() && **last == state) return;
        *last = state;
        if (core->CheckShowAds_Video(self->_data->AD_MovieID.str())) {
          self->SetView(self->_data);
          self->DisposeTimer();
        }
      },
      engine::TimeKind::Unscaled);
  _disposable.AddTo(this, engine::EndOn::Disable);
}

// Resolves the button to a product, logs the click, then opens the product's description popup. An
// index outside the CombineButton list falls back to the cell's own product; a combined product
// that is not found ends the click.
void UI_Shop_Item_Halvane::Click_Button(int32_t index) {
  RecordPtr<MSP_Shop> product = _data;
  if (!product) return;
  if (product->CombineButton && product->CombineButton->size() >= 2 && index >= 0 &&
      static_cast<size_t>(index) < product->CombineButton->size())
    product = ShopProductRow((*product->CombineButton)[static_cast<size_t>(index)].str());
  if (!product) return;
  if (AppEventManager* events = AppEventManager::Instance())
    events->LogEvent_ClickUI("UI_Shop_Item_" + product->Key.str());
  const std::string popup = product->PopupPrefabName.str();
  static constexpr std::string_view Popups[] = {
      "UI_Popup_Shop_Description_Halvane_Normal", "UI_Popup_Shop_Description_Halvane_Detail",
      "UI_Popup_Shop_Description_Halvane_Detail_2", "UI_Popup_Shop_Description_Halvane_Limited_1",
      "UI_Popup_Shop_Description_Halvane_FlatRate"};
  bool known = false;
  for (std::string_view name : Popups) known = known || name == popup;
  // The click is logged before this test, so a product whose popup name is not in the list still
  // leaves an event but opens nothing.
  if (!known) return;
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  if (!popUps) return;
  if (auto* view = popUps->ShowAndGet<ShopDescriptionPopupLink>(popup, true))
    view->SetView(product, this, _onComplete);
}

// Gives the box's row from the store, asking the server first if it is not held. The result is
// null when the hub is gone or the row still cannot be found. The id is taken by value because the
// coroutine needs it after the caller's argument may have ended.
engine::Task<RecordPtr<MSP_RandomBox>> FetchRandomBoxRow(std::string id) {
  Core* core = Core::Instance();
  if (!core || !core->mspManager) co_return nullptr;
  if (const auto held = shoprules::FindRow(core->mspManager->RandomBox(), id)) co_return held;
  if (auto* client = dynamic_cast<SignalRManager*>(core->signalRManager.Get())) {
    std::vector<REQ_General_GetData_Control> requests;
    requests.emplace_back(false, base::Text("RandomBox"), base::Text(id));
    // The box's row is kept in the store, so a second ask sends nothing; an answer without the
    // row (or a failed request) leaves the store as it was.
    const auto keep = [id](const RES_General_GetData& answer) {
      // The hub is looked up again because the answer arrives later, when the pointers held at the
      // time of the request may no longer be good.
      Core* hub = Core::Instance();
      MSPManager* balance = hub ? hub->mspManager.Get() : nullptr;
      if (!balance) return;
      // Takes the first entry that is balance data of this very box and has content; others in the
      // answer are passed over. A row that does not decode is logged and ends the search.
      for (const REQ_General_GetData_Control& entry : answer.data)
        if (!entry.isUserData && entry.schema.str() == "RandomBox" && entry.key.str() == id &&
            entry.balanceData && !entry.balanceData->empty()) {
          if (!balance->SetRowFromBytes("RandomBox", id, *entry.balanceData))
            GameUtils::Error("FetchRandomBoxRow / a RandomBox row that does not decode: " + id);
          return;
        }
    };
    try {
      auto reading = client->GetDataAsync(requests, keep);
      (void)co_await std::move(reading);
    } catch (const std::exception& e) {
      GameUtils::LogException(e);
    }
  }
  // The hub is read again after the wait, and the row is looked up by id instead of being passed
  // out of the callback, so a failed request simply ends in a lookup that finds nothing.
  core = Core::Instance();
  if (!core || !core->mspManager) co_return nullptr;
  co_return shoprules::FindRow(core->mspManager->RandomBox(), id);
}

// Follows the keys from the shop product to its Item_ETC row, from there to the RandomBox_ID, and
// shows that box's rates. A missing link on the way ends the click without a popup.
engine::Task<void> UI_Shop_Item_Halvane::Click_Button_Info() {
  engine::Ref<UI_Shop_Item_Halvane> self(this);
  RecordPtr<MSP_Shop> box = _data;
  if (!box) co_return;
  // A combined cell may have no box of its own; the first of its products then stands for both.
  if (!IsSet(box->Get_ETC_Item_Box_Key) && box->CombineButton && !box->CombineButton->empty())
    box = ShopProductRow(box->CombineButton->front().str());
  Core* core = Core::Instance();
  if (!box || !core || !core->mspManager) co_return;
  const auto item = shoprules::FindRow(core->mspManager->Item_ETC(), box->Get_ETC_Item_Box_Key.str());
  if (!item) co_return;
  const std::string id = item->RandomBox_ID.str();
  engine::Task<RecordPtr<MSP_RandomBox>> fetching = FetchRandomBoxRow(id);
  const RecordPtr<MSP_RandomBox> row = co_await std::move(fetching);
  core = Core::Instance();
  // The fetch can take a while, so the popup is not opened if the cell was destroyed in the
  // meantime or no row came back.
  if (!self || !core || !row) co_return;
  UIPopUpManagerLink* popUps = core->uiPopUpManager.Get();
  auto* rates =
      popUps ? popUps->ShowAndGet<GachaPercentPopupLink>(GachaPercentPopupLink::Name, true) : nullptr;
  if (!rates) co_return;
  co_await rates->SetData(row);
}

}  // namespace halvane
