// The shop's purchase rules (whether a product can be bought now, what is left of its limit,
// when the next purchase opens, whether the player can pay) and the small follow-ups of a
// purchase: local grants and delivery mails, free items, the advertising popups' once-a-day
// rule, the box reveal and opening the shop page.
#include <stdexcept>

#include "base/Mathf.h"
#include "common/BuyType.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsCollections.h"
#include "core/GameUtilsTime.h"
#include "data/serialization/Serializer.h"
#include "hub/Core.h"
#include "hub/ShopRules.h"
#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

using base::DateTime;
using base::TimeSpan;
using shoprules::FindRow;

namespace {

// A replacement chain deeper than this is broken off as not purchasable.
constexpr int32_t kMaxChangeChain = 100;

// The UseGoodsType values these rules single out. A product with any other value passes all three
// currency tests below.
constexpr int32_t kGoodsAd = 1;
constexpr int32_t kGoodsDiamond = 3;
constexpr int32_t kGoodsGold = 4;
constexpr int32_t kGoodsNever = 5;
constexpr int32_t kGoodsMileage = 6;

}  // namespace

// ---- purchase test, limits and times ----------------------------------------------------------

bool Core::IsShopCanPurchaseItem(const MSP_Shop& data, int32_t loopCount) {
  // Rows that replace each other in a ring would recurse without end; the depth passed down by
  // each step stops that.
  if (loopCount > kMaxChangeChain) return false;
  if (data.ShopItem_ChangeType == 2) {
    // A replacement is for sale exactly while the product it replaces is not.
    const auto linked = mspManager ? FindRow(mspManager->Shop(), data.ShopItem_ChangeItem.str()) : nullptr;
    if (!linked) {
      GameUtils::Error("Core / IsShopCanPurchaseItem() / " + data.Key.str() +
                       " replaces the missing shop row " + data.ShopItem_ChangeItem.str());
      // Returned directly and not inverted: a replacement whose original cannot be found is itself
      // not for sale.
      return false;
    }
    // If the original has used up its limit its answer is false, and the replacement becomes
    // purchasable.
    return !IsShopCanPurchaseItem(*linked, loopCount + 1);
  }
  // A flat-rate product is settled here, so advertising, limit, cooldown and sale period never
  // hold it back.
  if (data.FlatRate == 1) return true;
  if (data.UseGoodsType == kGoodsNever) return false;
  if (data.UseGoodsType == kGoodsAd) {
    // Any of the three advertising checks can refuse, but passing them does not settle the matter:
    // the count, cooldown and period rules below still apply.
    const std::string_view slot = data.AD_MovieID.str();
    if (!CheckShowAds_Video_Exhausted_AllTicks(slot) || !CheckShowAds_Video_Mediation() ||
        !CheckShowAds_Video_Exhausted_CurrentTick(slot)) {
      return false;
    }
  }
  const BuyType buyType = BuyTypeOf(data.BuyType);
  if (IsCountedBuyType(buyType) && GetShopRemainingPurchaseCount(data) < 1) return false;
  // The remaining time is the end of the wait minus now, so it is negative once the wait is over
  // and the product passes.
  if (buyType == BuyType::Cooldown && GetShopRemainingPurchaseTime(data) >= TimeSpan(1)) return false;
  if (HasSalePeriod(buyType)) {
    const auto period = shoprules::LimitedPeriodOf(data.Key.str(), data.BuyType6_LimitedPeriod);
    // An unreadable period closes the product. Both ends count as on sale, the same as in
    // GetShopData, so listing and buying agree at the limits.
    if (!period || period->start > GameUtils::GetGameTime()) return false;
    return period->end >= GameUtils::GetGameTime();
  }
  return true;
}

int32_t Core::GetShopRemainingPurchaseCount(const MSP_Shop& data) {
  // Subtracts the server's count from the limit: a BuyCount of 3 with 1 bought leaves 2. No date
  // is looked at, so a new day or week shows only once the record itself changes.
  if (ShowsPurchasesLeft(BuyTypeOf(data.BuyType))) {
    return data.BuyCount - shoprules::BuyRecordOf(data.Key.str()).buyCount;
  }
  // This 0 stands for a type that shows no count, not for a product that is sold out.
  // IsShopCanPurchaseItem therefore asks IsCountedBuyType before it reads the number.
  return 0;
}

// Gives the span from now to the next opening. It is not clamped, so a moment already past comes
// out negative, and a caller that displays it has to allow for that.
TimeSpan Core::GetShopRemainingPurchaseTime(const MSP_Shop& data) {
  const DateTime last(shoprules::BuyRecordOf(data.Key.str()).latestBuyDateTicks);
  const DateTime now = GameUtils::GetGameTime();
  const BuyType buyType = BuyTypeOf(data.BuyType);
  // Counted from the exact purchase time: with a wait of 30 minutes and a purchase at 10:00, 10:20
  // gives 10 minutes and 10:45 gives minus 15. This comes before the flat-rate case, so a cooldown
  // type keeps this rule even when FlatRate is 1.
  if (buyType == BuyType::Cooldown) return last.AddMinutes(data.BuyType2_WaitingTime) - now;
  // Flat-rate products count their waiting minutes from the start of the purchase day, not from
  // the purchase itself.
  if (data.FlatRate == 1)
    return GameUtils::GetFlooredTime_Day(last).AddMinutes(data.BuyType2_WaitingTime) - now;
  // Calendar resets: the start of the period holding the last purchase, plus one period. With days
  // starting at midnight, a daily product bought at 23:50 opens again ten minutes later and not
  // after a full day.
  switch (ResetPeriodOf(buyType)) {
    case BuyResetPeriod::Day:
      return GameUtils::GetFlooredTime_Day(last).AddDays(1) - now;
    case BuyResetPeriod::Week:
      return GameUtils::GetFlooredTime_Week(last).AddDays(7) - now;
    case BuyResetPeriod::Month:
      return GameUtils::GetFlooredTime_Month(last).AddMonths(1) - now;
    // A type that never resets has no next opening to measure; the one day is a fixed answer,
    // unrelated to the last purchase.
    case BuyResetPeriod::Never:
      return TimeSpan::FromDays(1);
  }
  return TimeSpan::FromDays(1);
}

TimeSpan Core::GetShopRemainingFlatRateTime(const MSP_Shop& data) {
  const DateTime last(shoprules::BuyRecordOf(data.Key.str()).latestBuyDateTicks);
  // The purchase day counts as the first day. With 30 days and a purchase on the 1st at 18:00, the
  // rate ends as the 31st begins. The result turns negative after that.
  return GameUtils::GetFlooredTime_Day(last).AddDays(data.FlatRate_DayCount) - GameUtils::GetGameTime();
}

// ---- currencies --------------------------------------------------------------------------------

bool Core::IsShopCanPurchase_Diamond(const MSP_Shop& data) {
  // The full-price tests are the sale tests with a rate of 0, so both share one rule for the
  // currency and for a missing store.
  return IsShopCanPurchase_Sale_Diamond(data, 0.0f);
}
bool Core::IsShopCanPurchase_Gold(const MSP_Shop& data) { return IsShopCanPurchase_Sale_Gold(data, 0.0f); }
bool Core::IsShopCanPurchase_MileagePoint(const MSP_Shop& data) {
  return IsShopCanPurchase_Sale_MileagePoint(data, 0.0f);
}

bool Core::IsShopCanPurchase_Sale_Diamond(const MSP_Shop& data, float saleRate) {
  // True for a product that is not priced in diamonds, so this means only that diamonds are no
  // obstacle. The gold and mileage tests work the same way, and a caller can ask all three without
  // looking at the currency first.
  if (data.UseGoodsType != kGoodsDiamond) return true;
  // saleRate is the fraction taken off: 500 at a rate of 0.2 costs 400.
  const float price = data.UseGoodsCount * (1.0f - saleRate);
  // Without a user store nothing can be paid, so a diamond product is refused.
  return userSecureDataManager && static_cast<float>(userSecureDataManager->GetDiamond()) >= price;
}

bool Core::IsShopCanPurchase_Sale_Gold(const MSP_Shop& data, float saleRate) {
  if (data.UseGoodsType != kGoodsGold) return true;
  const float price = data.UseGoodsCount * (1.0f - saleRate);
  // Gold is compared as GetGold returns it, while diamonds and mileage points are converted to
  // float first.
  return userSecureDataManager && userSecureDataManager->GetGold() >= price;
}

bool Core::IsShopCanPurchase_Sale_MileagePoint(const MSP_Shop& data, float saleRate) {
  if (data.UseGoodsType != kGoodsMileage) return true;
  const float price = data.UseGoodsCount * (1.0f - saleRate);
  return userSecureDataManager && static_cast<float>(userSecureDataManager->GetMileagePoint()) >= price;
}

// Takes the price itself instead of a shop row, so there is no currency to check and no discount.
// The price equal to the balance is enough.
bool Core::CanBuyDiamondItem(double price) {
  return userSecureDataManager && price <= userSecureDataManager->GetDiamond();
}

bool Core::CanBuyGoldItem(double price) {
  return userSecureDataManager && price <= userSecureDataManager->GetGold();
}

void Core::BuyGoldUsingDiamond(int32_t price, double value) {
  // This test also covers the missing store, which is why the two lines below use it unchecked. A
  // refusal changes nothing and is not reported to the caller.
  if (!CanBuyDiamondItem(price)) return;
  // value is the gold received and price the diamonds given up; both balances change here on the
  // local store.
  userSecureDataManager->AddGold(value);
  userSecureDataManager->AddDiamond(-price);
}

// ---- delivery ----------------------------------------------------------------------------------

void Core::ShopGetItemImmediately(std::string_view key, double value) {
  // The table that holds the key decides the kind of grant: Item_ETC rows go to the currencies,
  // Costume rows to the costume counts. A key found in neither is dropped without a message.
  if (!mspManager || !userSecureDataManager) return;
  if (FindRow(mspManager->Item_ETC(), key)) {
    userSecureDataManager->AddCurrency(key, value);
  } else if (FindRow(mspManager->Costume(), key)) {
    // Costumes are counted in whole pieces, so a value of 2.9 adds 2.
    userSecureDataManager->AddCostumeCount(key, base::TruncateToInt(value));
  }
}

void Core::PaymentOfItems(const MSP_Shop& data) {
  // PostType splits the deliveries: 0 and 2 are granted on the spot here, 1 and 3 belong to
  // PaymentOfItems_Mail. For any one product at most one of the two methods acts.
  if (data.PostType != 0 && data.PostType != 2) return;
  if (!data.Get_Item_List) return;
  // A missing count list is treated as an empty one, so nothing is granted and the shortfall is
  // logged.
  const size_t counts = data.Get_ItemCount_List ? data.Get_ItemCount_List->size() : 0;
  if (counts < data.Get_Item_List->size()) {
    GameUtils::Error("Core / PaymentOfItems() / " + data.Key.str() + " has fewer counts than items");
  }
  // Items and counts are paired by position, and the loop ends with the shorter list: three items
  // with two counts grant the first two.
  for (size_t i = 0; i < data.Get_Item_List->size() && i < counts; ++i) {
    ShopGetItemImmediately((*data.Get_Item_List)[i].str(), (*data.Get_ItemCount_List)[i]);
  }
}

void Core::PaymentOfItems_Mail(const MSP_Shop& data) {
  if (data.PostType != 1 && data.PostType != 3) return;
  if (!data.Get_Item_List || !userSecureDataManager) return;
  // Each item gets a mail of its own with a fresh id; title and message come from the product and
  // are the same in all of them.
  for (size_t i = 0; i < data.Get_Item_List->size(); ++i) {
    MSP_MailData mail;
    mail.GroupKey = base::Text("MailBox_1_3");
    mail.SenderNickName = base::Text("");
    mail.UniqueID = base::Text(GameUtils::GenerateUniqueID());
    mail.Title = data.MailBoxTitleKey;
    mail.Message = data.MailBoxMessageKey;
    mail.SendDateTicks = GameUtils::GetGameTime().Ticks();
    mail.ItemList = MSP_ItemDataList(std::in_place);
    userSecureDataManager->SetPushGiftData(mail);
  }
}

// ---- free items ----------------------------------------------------------------------------------

namespace {

// Whole seconds since the item was last taken; an item never taken starts its wait now.
int64_t SecondsSinceTaken(UserSecureDataManager& store, std::string_view itemKey) {
  const int64_t last = store.GetLatestItemGetTime(itemKey);
  // Division drops the fraction, so 1999 ms count as 1 second and an item is never released before
  // its full interval.
  return (GameUtils::GetServerTimeMs() - last) / 1000;
}

}  // namespace

bool Core::CanBuyFreeItem(std::string_view itemKey, int32_t interval) {
  // Ready at exactly interval seconds. Without a store the answer is no, which fits
  // GetBuyFreeItemTimeRemaining reporting the full interval in that case.
  return userSecureDataManager && SecondsSinceTaken(*userSecureDataManager, itemKey) >= interval;
}

TimeSpan Core::GetBuyFreeItemTimeRemaining(std::string_view itemKey, int32_t interval) {
  if (!userSecureDataManager) return TimeSpan::FromSeconds(interval);
  // With an interval of 600 and 450 seconds gone this gives 150; it reaches 0 when the item is
  // ready and goes negative after that.
  return TimeSpan::FromSeconds(
      static_cast<double>(interval - SecondsSinceTaken(*userSecureDataManager, itemKey)));
}

void Core::BuyFreeItem(std::string_view itemKey, int32_t interval) {
  // Only restarts the wait; handing over the item is not done here. An item still waiting keeps
  // its old time, so repeated calls cannot push the wait back. The test also guards against a
  // missing store.
  if (CanBuyFreeItem(itemKey, interval)) userSecureDataManager->SetLatestItemGetTime(itemKey);
}

// ---- advertising popups --------------------------------------------------------------------------

namespace {

// Closed on one game day (stored as its 00:00), the popup may show again from the next.
bool MayShowAgain(const DateTime& closeDate) {
  // A popup closed on the 5th is stored as 00:00 of the 5th: at 23:59 that day the answer is still
  // no, and at 00:00 on the 6th it is yes.
  return GameUtils::GetGameTime().Ticks() >= closeDate.AddDays(1).Ticks();
}

}  // namespace

// Generates one method per popup, each with its own close date, so closing one popup does not
// silence the others. Without a user store there is no close date to respect and the popup may
// show.
#define HALVANE_SHOP_POPUP_RULE_(Operation, Getter) \
  bool Core::Operation() { return !userSecureDataManager || MayShowAgain(userSecureDataManager->Getter()); }
HALVANE_SHOP_POPUP_RULE_(IsShopCanPopupAd, GetShopAdPopupCloseDate)
HALVANE_SHOP_POPUP_RULE_(IsShopCanPopupAdHalloweenSkin, GetShopAdPopupHalloweenSkinCloseDate)
HALVANE_SHOP_POPUP_RULE_(IsShopCanPopupAdBlackFridaySale, GetShopAdPopupBlackFridaySaleCloseDate)
HALVANE_SHOP_POPUP_RULE_(IsShopCanPopupAdChristmasSkin, GetShopAdPopupChristmasSkinCloseDate)
HALVANE_SHOP_POPUP_RULE_(IsShopCanPopupAdLunarNewYearSkin, GetShopAdPopupLunarNewYearSkinCloseDate)
HALVANE_SHOP_POPUP_RULE_(IsShopCanPopupAdNewSkinSonOgong, GetShopAdPopupNewSkinSonOgongCloseDate)
HALVANE_SHOP_POPUP_RULE_(IsShopCanPopupAdStarterPack0, GetShopAdPopupStarterPack0CloseDate)
HALVANE_SHOP_POPUP_RULE_(IsShopCanPopupAdStarterPack30, GetShopAdPopupStarterPack30CloseDate)
HALVANE_SHOP_POPUP_RULE_(IsShopCanPopupAdFastGrowingPack, GetShopAdPopupFastGrowingPackCloseDate)
HALVANE_SHOP_POPUP_RULE_(IsShopCanPopupAdEquipmentPullingPack, GetShopAdPopupEquipmentPullingPackCloseDate)
HALVANE_SHOP_POPUP_RULE_(IsShopCanPopupAdAdvancedEnhancementPack,
                         GetShopAdPopupAdvancedEnhancementPackCloseDate)
#undef HALVANE_SHOP_POPUP_RULE_

bool Core::IsShopCanPopupAdNewSkin(int32_t index) {
  // The same rule, with the index choosing which new-skin popup's close date is read.
  return !userSecureDataManager || MayShowAgain(userSecureDataManager->GetShopAdPopupNewSkinCloseDate(index));
}

// ---- box reveal ----------------------------------------------------------------------------------

namespace {

// Forces or releases the loading overlay, and does nothing without a client. Nothing here counts
// the calls, so each path that forces it must also release it: the early exit of
// TrySpecificPopUpAction, or the end of RevealChain.
void ForceOverlay(bool onOff) {
  if (ShopProtocolLink* protocol = ShopProtocolLink::Instance())
    protocol->SetForceSemiTouchBlockedLoading(onOff);
}

// An empty callback is fine. A standard exception from it is reported and goes no further, since
// RevealChain calls this outside its own try block and nobody waits for that chain.
void Complete(const std::function<void()>& onComplete) {
  if (!onComplete) return;
  try {
    onComplete();
  } catch (const std::exception& e) {
    GameUtils::ReportException(e);
  }
}

// Reloads the heroes or the items from the game server. A missing client throws, which RevealChain
// turns into closing the popup.
engine::Task<void> Reload(bool heroes) {
  ShopProtocolLink* protocol = ShopProtocolLink::Instance();
  if (!protocol) throw std::runtime_error("no game-server client to reload the player's data");
  // Held in a local: a temporary living across a suspension is not safe with every compiler.
  engine::Task<void> reload =
      heroes ? protocol->Protocol_OutGame_InitHeroDataset() : protocol->Protocol_OutGame_InitItemDataSet();
  co_await std::move(reload);
}

void DeactivateIfActive(const engine::Ref<RandomBoxPopupLink>& popup) {
  if (popup && popup->gameObject()->activeSelf()) popup->gameObject()->SetActive(false);
}

// Tests the popup at the moment of use. The check has to be repeated after every wait, because the
// popup can be destroyed while the server is answering.
RandomBoxPopupLink& Alive(const engine::Ref<RandomBoxPopupLink>& popup) {
  if (!popup) throw std::runtime_error("the reveal popup went away");
  return *popup;
}

// Runs on its own; holds no reference to the hub, which may go while it waits on the server.
// `autoDissolution` is the player's option, read before the chain starts.
engine::Task<void> RevealChain(engine::Ref<RandomBoxPopupLink> popup,
                               std::optional<RES_OutGame_Shop_BuyItem> resData,
                               std::optional<bool> autoDissolution, std::function<void()> onComplete) {
  // TrySpecificPopUpAction has forced the overlay already; doing it again covers a chain begun
  // directly through InitPopUpToCallBack.
  ForceOverlay(true);
  // Everything that may throw a standard exception stays inside this block, so the overlay is
  // released and the callback runs after a failed reveal as well.
  try {
    if (!resData) throw std::runtime_error("no purchase answer to reveal");
    std::vector<MSP_ItemData> rewards;
    if (resData->RandomBoxRewardData) {
      for (const std::vector<uint8_t>& bytes : *resData->RandomBoxRewardData) {
        std::string error;
        std::optional<MSP_ItemData> item = serialization::Decode<MSP_ItemData>(bytes, &error);
        // One record that does not decode fails the whole reveal. Skipping it would shift the
        // positions that autoDissolutionRewardIndex refers to.
        if (!item) throw std::runtime_error("a reward that is no item record: " + error);
        rewards.push_back(std::move(*item));
      }
    }
    const RandomBoxPopupLink::RevealKind kind = Alive(popup).Kind();
    if (kind == RandomBoxPopupLink::RevealKind::Costume) {
      // An empty option means a stored text that is no boolean. Only the costume reveal needs the
      // setting, so an equipment reveal goes on in spite of it.
      if (!autoDissolution) throw std::runtime_error("HeroAutoDissolution holds no boolean");
      std::vector<std::string> dissolved;
      // The indexes point into the rewards in the order they were decoded; the popup receives the
      // keys of those entries. With the option off the list stays empty even if the server sent
      // indexes.
      if (*autoDissolution && resData->autoDissolutionRewardIndex) {
        for (const int32_t index : *resData->autoDissolutionRewardIndex) {
          if (index < 0 || static_cast<size_t>(index) >= rewards.size()) {
            throw std::out_of_range("a dissolved hero outside the reward list");
          }
          dissolved.push_back(rewards[static_cast<size_t>(index)].Key.str());
        }
      }
      DeactivateIfActive(popup);
      engine::Task<void> heroes = Reload(true);
      co_await std::move(heroes);
      // During the wait other code may have activated the popup, which is undone here, or
      // destroyed it, which makes the next step throw.
      DeactivateIfActive(popup);
      Alive(popup).SetView(
          rewards, dissolved,
          resData->autoDissolutionRewardItems.value_or(base::OrderedMap<std::string, double>{}));
    } else if (kind == RandomBoxPopupLink::RevealKind::Equipment) {
      // The reload comes first, so the player's items are refreshed before the popup shows the
      // rewards. Any other kind of popup gets no reload and no view, and the chain still
      // completes.
      engine::Task<void> items = Reload(false);
      co_await std::move(items);
      Alive(popup).SetView(rewards);
    }
  } catch (const std::exception& e) {
    // The popup may be the very thing that went away, hence the test before hiding it.
    if (popup) popup->Hide();
    GameUtils::Error("데이터 초기화 에러로 인한 팝업 종료.");
    GameUtils::Error(e.what());
  }
  // Released before the callback, so whatever that opens is not covered by the overlay.
  ForceOverlay(false);
  Complete(onComplete);
}

}  // namespace

bool Core::IsShowSpecificPopUp(std::string_view shopKey, const RES_OutGame_Shop_BuyItem* resData) {
  // Asks only whether reward data is present, not whether it has entries; an answer with an empty
  // list still counts.
  return resData && mspManager && FindRow(mspManager->Shop(), shopKey) && resData->RandomBoxRewardData;
}

void Core::TrySpecificPopUpAction(std::string_view shopKey, const RES_OutGame_Shop_BuyItem* resData,
                                  std::function<void()> OnComplete) {
  // Leaves without calling OnComplete. A caller that depends on the callback must ask
  // IsShowSpecificPopUp first and finish by itself when the answer is no.
  if (!IsShowSpecificPopUp(shopKey, resData)) return;
  ForceOverlay(true);
  // The check above has just found this row, so it is used without a null test.
  const auto row = FindRow(mspManager->Shop(), shopKey);
  // The product names its reveal popup; a product without one (or a popup that cannot be
  // shown) reveals nothing, and the purchase still completes.
  RandomBoxPopupLink* popup = nullptr;
  const std::string popupName = row->Specific_Popup.str();
  // Both an empty name and the text "0" mean that the product has no reveal popup.
  if (!popupName.empty() && popupName != "0") {
    if (ShopScreensLink* screens = ShopScreensLink::Instance())
      popup = screens->ShowAndGetRevealPopUp(popupName);
  }
  if (!popup) {
    GameUtils::Error("Core / TrySpecificPopUpAction() / no reveal popup \"" + popupName + "\" for " +
                     std::string(shopKey));
    // RevealChain will not run on this path, so its two closing steps, release and completion, are
    // done here.
    ForceOverlay(false);
    Complete(OnComplete);
    return;
  }
  InitPopUpToCallBack(popupName, popup, resData, std::move(OnComplete));
}

void Core::InitPopUpToCallBack(std::string_view /*popupName*/, RandomBoxPopupLink* uiPopUpRequest,
                               const RES_OutGame_Shop_BuyItem* resData, std::function<void()> OnComplete) {
  // No popup, no chain: nothing is forced, so nothing is released and nothing completes. The
  // callers that reach here without a popup complete on their own path.
  if (!uiPopUpRequest) return;
  // The chain outlives this call, so it holds a reference that can tell when the popup is gone,
  // not the bare pointer.
  const engine::Ref<RandomBoxPopupLink> popup(uiPopUpRequest);
  DeactivateIfActive(popup);
  // Three states: false when there is no store or no stored value, the parsed value otherwise, and
  // empty when the stored text cannot be parsed. RevealChain judges the empty case.
  std::optional<bool> autoDissolution = false;
  if (userSecureDataManager) {
    const base::Text stored = userSecureDataManager->GetData("HeroAutoDissolution");
    // A player who never set the option has it off.
    if (!stored.IsNull()) autoDissolution = UserDataText::TryParseBool(stored.str());
  }
  std::optional<RES_OutGame_Shop_BuyItem> answer;
  // Copied because the pointer belongs to the caller and may not last until the server has
  // answered. A null pointer stays an empty option, which the chain reports as a failure.
  if (resData) answer = *resData;
  // Begun without waiting; the chain reports its own failures.
  RevealChain(popup, std::move(answer), autoDissolution, std::move(OnComplete)).Forget();
}

// ---- after a purchase, and the shop page ---------------------------------------------------------

void Core::HideShopItemPrefab(std::string_view key) {
  ShopScreensLink* screens = ShopScreensLink::Instance();
  if (!screens) return;
  if (mspManager) {
    // A product that is unknown or names no popup prefab has nothing to hide.
    if (const auto row = FindRow(mspManager->Shop(), key); row && !row->PopupPrefabName.IsNull()) {
      screens->HidePopUp(row->PopupPrefabName.str());
    }
  }
  // Runs whether or not the product was found, so the recommended packages are checked again after
  // every call that has a screen manager.
  screens->RecommendedPackage_CheckEnable();
}

namespace {
constexpr std::string_view kShopPage = "UI_Shop_Halvane";
}

engine::Task<ShopPageLink*> Core::ShowShop_Halvane() {
  ShopScreensLink* screens = ShopScreensLink::Instance();
  if (!screens) throw std::runtime_error("no popup manager to show the shop");
  // Held as a reference across the refresh, because the page can be closed while it loads.
  const engine::Ref<ShopPageLink> page(screens->ShowAndGetShopPage(kShopPage));
  if (!page) throw std::runtime_error("the popup UI_Shop_Halvane could not be shown");
  engine::Task<void> refresh = page->RefreshView();
  co_await std::move(refresh);
  // Read only after the refresh, so this is null if the page went away in the meantime; the caller
  // should test it.
  co_return page.Get();
}

ShopPageLink* Core::GetShop_Halvane() {
  ShopScreensLink* screens = ShopScreensLink::Instance();
  // Finds a page that is already open and never opens one, so null is a normal answer.
  return screens ? screens->GetOpenShopPage(kShopPage) : nullptr;
}

void Core::CheckShowShopNotice_ShopUI() { GameUtils::Log("CheckShowShopNotice_ShopUI()"); }

bool Core::EnableCheckShowShopNotice_ShopUI() {
  // A one-time latch: the first call sets the flag and returns false, and later calls return true
  // as long as nothing else clears it.
  if (enableCheckShowShopNotice_shopui) return true;
  enableCheckShowShopNotice_shopui = true;
  return false;
}

}  // namespace halvane
