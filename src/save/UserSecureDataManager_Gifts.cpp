// The two local mail lists, the days the shop's advert popups were last closed, the ad-free
// level and the interstitial counters, the bonus-diamond buy history and the server-first
// question whether a shop product has been bought.
#include <algorithm>

#include "core/GameUtilsTime.h"
#include "save/StoredJson.h"
#include "save/UserDataLog.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

constexpr std::string_view kPushGifts = "PushGiftData";
constexpr std::string_view kServerGifts = "ServerGiftData";
constexpr std::string_view kBonusDiamond = "BonusDiamondBuyHistory";

using MailList = std::vector<MSP_MailData>;
using BuyHistory = base::OrderedMap<std::string, bool>;

// The member of the server's buy record that the question reads.
struct BuyCountRecord {
  int32_t buyCount = 0;

  // S is deduced, so one member list can serve both const and mutable records.
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("buyCount", s.buyCount);
  }
};

}  // namespace

// ---- mail lists ----------------------------------------------------------------------------------

std::vector<MSP_MailData> UserSecureDataManager::GetPushGiftData() { return GetJson<MailList>(kPushGifts); }
std::vector<MSP_MailData> UserSecureDataManager::GetServerGiftData() {
  return GetJson<MailList>(kServerGifts);
}

// Reads the whole list, changes it and writes it back. When the read gives no list, nothing is
// written, so a failed read cannot replace the stored mails with a list holding only this item.
void UserSecureDataManager::UpsertMail(std::string_view key, const MSP_MailData& item) {
  std::optional<MailList> list = ReadStoredJson<MailList>(*this, key);
  if (!list) return;
  bool replaced = false;
  // The loop does not stop at the first match, so every mail sharing the UniqueID is overwritten.
  // With stored IDs A, B and an item B, the list keeps two entries; an item C is appended as a
  // third.
  for (MSP_MailData& mail : *list) {
    if (mail.UniqueID == item.UniqueID) {
      mail = item;
      replaced = true;
    }
  }
  if (!replaced) list->push_back(item);
  SetJson(key, *list);
}

void UserSecureDataManager::SetPushGiftData(const MSP_MailData& item) { UpsertMail(kPushGifts, item); }
void UserSecureDataManager::SetServerGiftData(const MSP_MailData& item) { UpsertMail(kServerGifts, item); }
// The list overload replaces everything stored under the key without merging by UniqueID, unlike
// the single-item overload above.
void UserSecureDataManager::SetPushGiftData(const std::vector<MSP_MailData>& list) {
  SetJson(kPushGifts, list);
}
void UserSecureDataManager::SetServerGiftData(const std::vector<MSP_MailData>& list) {
  SetJson(kServerGifts, list);
}

void UserSecureDataManager::DeleteItemServerGiftData(std::string_view mailBoxID) {
  std::optional<MailList> list = ReadStoredJson<MailList>(*this, kServerGifts);
  if (!list) return;
  const auto it = std::find_if(list->begin(), list->end(),
                               [&](const MSP_MailData& mail) { return mail.UniqueID == mailBoxID; });
  // An unknown ID leaves the store untouched. Where an ID occurs more than once, only its first
  // mail is removed.
  if (it == list->end()) return;
  list->erase(it);
  SetJson(kServerGifts, *list);
}

// ---- shop advert popups --------------------------------------------------------------------------

#define HALVANE_SHOP_AD_POPUP_(Name)                                                  \
  base::DateTime UserSecureDataManager::GetShopAdPopup##Name##Date() {                \
    return ReadTicks("ShopAdPopup" #Name "Date");                                     \
  }                                                                                   \
  void UserSecureDataManager::SetShopAdPopup##Name##Date() {                          \
    SetData("ShopAdPopup" #Name "Date", GameUtils::GetFlooredGameTime_Day().Ticks()); \
  }
// The argument becomes part of both method names and the stored key: Close gives
// GetShopAdPopupCloseDate, SetShopAdPopupCloseDate and the key ShopAdPopupCloseDate. Renaming an
// argument therefore also loses sight of dates already saved. The setters take no date; they store
// the current game time floored to its day, so two closings on one game day save the same value.
HALVANE_SHOP_AD_POPUP_(Close)
HALVANE_SHOP_AD_POPUP_(StarterPack0Close)
HALVANE_SHOP_AD_POPUP_(HalloweenSkinClose)
HALVANE_SHOP_AD_POPUP_(BlackFridaySaleClose)
HALVANE_SHOP_AD_POPUP_(ChristmasSkinClose)
HALVANE_SHOP_AD_POPUP_(NewYearRouletteClose)
HALVANE_SHOP_AD_POPUP_(LunarNewYearSkinClose)
HALVANE_SHOP_AD_POPUP_(NewSkinSonOgongClose)
HALVANE_SHOP_AD_POPUP_(StarterPack30Close)
HALVANE_SHOP_AD_POPUP_(FastGrowingPackClose)
HALVANE_SHOP_AD_POPUP_(EquipmentPullingPackClose)
HALVANE_SHOP_AD_POPUP_(AdvancedEnhancementPackClose)
#undef HALVANE_SHOP_AD_POPUP_

base::DateTime UserSecureDataManager::GetShopAdPopupNewSkinCloseDate(int32_t index) {
  // Each index has its own date; index 3 uses the key ShopAdPopupNewSkinCloseDate_3. The setter
  // must build the identical key.
  return ReadTicks("ShopAdPopupNewSkinCloseDate_" + std::to_string(index));
}
void UserSecureDataManager::SetShopAdPopupNewSkinCloseDate(int32_t index) {
  SetData("ShopAdPopupNewSkinCloseDate_" + std::to_string(index),
          GameUtils::GetFlooredGameTime_Day().Ticks());
}

// ---- ad counters ---------------------------------------------------------------------------------

GameDefine::ADFreeType UserSecureDataManager::GetUserADFree() {
  return static_cast<GameDefine::ADFreeType>(GetData_Int("IsUserAdFree", 0));
}
void UserSecureDataManager::SetUserADFree(GameDefine::ADFreeType type) {
  SetData("IsUserAdFree", ToInt(type));
}
bool UserSecureDataManager::IsUserADFree(GameDefine::ADFreeType adFreeType) {
  const GameDefine::ADFreeType stored = GetUserADFree();
  // A stored All satisfies every question, while any other level matches only itself. Asking for
  // All is therefore true only when All is stored.
  return stored == GameDefine::ADFreeType::All || stored == adFreeType;
}

// The counter methods only load and store; nothing here increments or resets, so callers work out
// the next count themselves.
int32_t UserSecureDataManager::GetInterstitialAdCheckCount() {
  return GetData_Int("InterstitialAdCheckCount", 0);
}
void UserSecureDataManager::SetInterstitialAdCheckCount(int32_t count) {
  SetData("InterstitialAdCheckCount", count);
}
int32_t UserSecureDataManager::GetInterstitialAdTargetCheckCount() {
  return GetData_Int("InterstitialAdTargetCheckCount", 0);
}
void UserSecureDataManager::SetInterstitialAdTargetCheckCount(int32_t count) {
  SetData("InterstitialAdTargetCheckCount", count);
}

// ---- bonus-diamond buy history -------------------------------------------------------------------

base::OrderedMap<std::string, bool> UserSecureDataManager::GetBonusDiamondBuyHistory() {
  return GetJson<BuyHistory>(kBonusDiamond);
}
void UserSecureDataManager::SetBonusDiamondBuyHistory(const base::OrderedMap<std::string, bool>& history) {
  SetJson(kBonusDiamond, history);
}
bool UserSecureDataManager::GetBonusDiamondKeyBuyHistory(std::string_view key) {
  const BuyHistory history = GetBonusDiamondBuyHistory();
  const auto it = history.find(std::string(key));
  // A key that was never recorded and one recorded as false both answer false.
  return it != history.end() && it->second;
}
void UserSecureDataManager::SetBonusDiamondKeyBuyHistory(std::string_view key, bool isBuy) {
  // The getter above is not used for this change, because an empty optional must end the method
  // before the whole history is rewritten.
  std::optional<BuyHistory> history = ReadStoredJson<BuyHistory>(*this, kBonusDiamond);
  if (!history) return;
  // An existing entry is overwritten, so passing false can take back an earlier true; a plain
  // insert would keep the old value.
  history->insert_or_assign(std::string(key), isBuy);
  SetBonusDiamondBuyHistory(*history);
}

// ---- shop buy question ---------------------------------------------------------------------------

namespace {
// The synchronous and the awaited question share this key. The starter package gives
// ShopItemBuyInfo_Shop_Starter_Package.
std::string ShopBuyInfoKey(const std::string& shopKey) { return "ShopItemBuyInfo_" + shopKey; }

// Kept out of the coroutine below, whose frame should hold no temporaries of literal texts.
bool CountsAPurchase(const base::Text& text, const std::string& shopKey) {
  if (text.IsNullOrEmpty()) return false;
  try {
    const std::optional<BuyCountRecord> record = SaveJson::Deserialize<BuyCountRecord>(text.str());
    return record && record->buyCount > 0;
  } catch (const std::exception& e) {
    UserDataLog::Error("UserSecureDataManager / CheckShopItemBuyInfo / unreadable buy record of " + shopKey +
                       " / " + e.what());
    return false;
  }
}
}  // namespace

// shopKey is taken by value so that the coroutine frame owns it. It is used again after the
// suspension, when a caller's string behind a reference or view might already be gone.
engine::Task<bool> UserSecureDataManager::CheckShopItemBuyInfo(std::string shopKey) {
  const base::Text text = co_await GetDataAsync(GetDataFirstType::ServerDataFirst, ShopBuyInfoKey(shopKey));
  co_return CountsAPurchase(text, shopKey);
}

namespace {
constexpr std::string_view kStarterPackage = "Shop_Starter_Package";
}  // namespace

// True once the starter package counts as bought. This version answers at once from GetData,
// without the server-first request of the async one, so the two can disagree while the data
// differs.
bool UserSecureDataManager::CheckCurrentNormalStageStartAbility() {
  const std::string shopKey(kStarterPackage);
  return CountsAPurchase(GetData(ShopBuyInfoKey(shopKey)), shopKey);
}

engine::Task<bool> UserSecureDataManager::CheckCurrentNormalStageStartAbilityAsync() {
  co_return co_await CheckShopItemBuyInfo(std::string(kStarterPackage));
}

}  // namespace halvane
