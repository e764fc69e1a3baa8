/*
 * Runs the shop's product popups: fills them from an MSP_Shop row, shows the one buy button that
 * matches the row's payment, and takes a tap through to the server purchase. A set-up call stores
 * the row in _data, and the buy procedure later reads it from there, so a view must be set before
 * a buy tap does anything. The package popups add merged item lists, a time limit, a pooled effect
 * and a once-a-day choice kept in the secure store. Work that waits holds the popup through an
 * engine::Ref and looks the hub up again afterwards, since both can be gone by then.
 */
#include "ui/shop/UI_Popup_Shop_Description_Halvane.h"

#include <cmath>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "base/DateTime.h"
#include "base/NumberFormat.h"
#include "common/GameUtilsLog.h"
#include "core/CurrencyUtils.h"
#include "core/GameUtils.h"
#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "engine/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "hub/ShopRules.h"
#include "net/SignalRManager.h"
#include "platform/CrashReporter.h"
#include "save/UserSecureDataManager.h"
#include "services/AppEventManager.h"
#include "services/AppEventManager_Korva.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/ChildParts.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/MiniShopLink.h"
#include "ui/framework/UIPopUpVisible.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Information.h"
#include "ui/lobby/LobbyLinks.h"
#include "ui/lobby/MainMenu.h"
#include "ui/shop/UI_Shop_Halvane.h"

namespace halvane {

// Named: the library's unity batches hold other files' file-local helpers of the same names.
namespace shop_description {

// The UseGoodsType values handled here. The two ad types share a button and differ in
// BuyProcedure: only GoodsAd is tested with CheckShowAds_Video before the video is asked for.
constexpr int32_t GoodsFree = 0, GoodsAd = 1, GoodsDiamond = 3, GoodsGold = 4, GoodsMileage = 6, GoodsAdUnchecked = 7;
// The ETCType that sends a box to the hero capacity test in RoomForBox even when its random-box
// row lists no "Costume" type.
constexpr int32_t EtcHeroBox = 11;
constexpr std::string_view NoRoomKey = "UI_PopUp_StageStart_InventoryWarning_Description";

// Looked up at each use instead of being kept, because dialog callbacks run long after the popup
// that set them. Null when there is no hub, so callers test it.
UIPopUpManagerLink* BuyPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

// Stores the step under one crash-report key, each call replacing the last, so a crash report
// tells how far the purchase had come.
void Step(int step) { platform::CrashReporter::Instance().SetCustomKey(UI_Shop_BuyProcedure::CrashKey, std::to_string(step)); }

// A part that is not wired up is skipped, which lets the popups share the set-up code although not
// each one has all the parts.
void ShowPart(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

// The same for a component: the whole object that carries it is switched, not just the component.
void ShowPart(engine::Component* part, bool on) {
  if (part) part->gameObject()->SetActive(on);
}

// The shop rows write "0" for an empty column, so both "0" and an empty text count as not given.
bool Given(std::string_view text) { return !text.empty() && text != "0"; }

void BuyToast(std::string_view key) {
  if (UIPopUpManagerLink* popUps = BuyPopUps())
    if (auto* info = popUps->ShowAndGet<UI_Information>(UI_Information::Name, true)) info->Show(key, 1.0f);
}

// Does nothing outside the lobby, where MainMenu has no instance.
void RefreshRecommendedPackage() {
  if (MainMenu* lobby = MainMenu::Instance()) lobby->RecommendedPackage_CheckEnable();
}

AppEventManager_KorvaLink* BuyKorva() {
  AppEventManager* front = AppEventManager::Instance();
  return front ? front->appEventManager_Korva.Get() : nullptr;
}

// The capacity of an inventory tab: its base room and the bought expansions.
int64_t Capacity(MSPManager& balance, int32_t tab, int32_t expansions) {
  // Without a balance row the tab counts as practically unlimited, so missing data does not block
  // a purchase. With a base of 100, 20 per expansion and 3 expansions the result is 160; the
  // product is taken in 64 bits so it cannot overflow.
  const auto row = shoprules::FindRow(balance.Inventory(), "Inventory_" + std::to_string(tab));
  if (!row) return INT32_MAX;
  return int64_t{row->BaseInventoryCount} + int64_t{row->BuyInventoryCount} * expansions;
}

// Reads the count of bought expansions per tab. With no store, or nothing saved, it is 0 and only
// the base room counts.
int32_t Expansions(int32_t tab) {
  Core* core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  return store ? store->GetData_Int("InventorySlotExpandCount_" + std::to_string(tab), 0) : 0;
}

// The cells under a list object, in screen order.
std::vector<engine::Ref<Item_ItemDetail>> CellsUnder(engine::GameObject* list) {
  // Children without an Item_ItemDetail are passed over, so a cell's index here can differ from
  // its child index. A missing list object gives an empty result.
  std::vector<engine::Ref<Item_ItemDetail>> cells;
  if (!list) return cells;
  engine::Transform* t = list->transform();
  for (int32_t i = 0; i < t->childCount(); ++i)
    if (auto* cell = t->GetChild(i)->gameObject()->GetComponent<Item_ItemDetail>()) cells.emplace_back(cell);
  return cells;
}

}  // namespace shop_description

using namespace shop_description;

// ---- settings and package items ------------------------------------------------------------

UI_Shop_ItemPopup_SettingData UI_Shop_ItemPopup_SettingData::Parse(std::string_view text, std::string_view productKey) {
  UI_Shop_ItemPopup_SettingData data;
  // The last argument switches exceptions off: broken text yields a discarded value, which is no
  // object, so it ends in the log line below and the popup falls back to the default settings.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) {
    GameUtils::Error("UI_Shop_ItemPopup_SettingData / the PopupPrefabSetting of " + std::string(productKey) +
                     " is no JSON object");
    return data;
  }
  // Overwrites a field only when the name exists and holds a string; otherwise the struct's
  // default stays. IconScale follows the same rule for numbers, so a scale written as "2" in
  // quotes is ignored.
  const auto text_ = [&json](const char* name, std::string& into) {
    const auto it = json.find(name);
    if (it != json.end() && it->is_string()) into = it->get<std::string>();
  };
  text_("IconName", data.IconName);
  text_("BG", data.BG);
  text_("BG_Pattern", data.BG_Pattern);
  text_("Effect", data.Effect);
  text_("SubDescriptionKey", data.SubDescriptionKey);
  if (const auto it = json.find("IconScale"); it != json.end() && it->is_number())
    data.IconScale = it->get<float>();
  return data;
}

// Pairs keys and counts by index and adds up repeated keys, keeping the order of first appearance.
// Keys A, 0, B, A with counts 10, 5, 2, 3 give A 13 and B 2: the "0" slot is dropped together with
// its 5. A key with no count at its index adds 0.
std::vector<std::pair<std::string, double>> MergePackageItems(const base::List<base::Text>& keys,
                                                              const base::List<float>& counts) {
  std::vector<std::pair<std::string, double>> merged;
  const auto& k = base::Items(keys);
  const auto& n = base::Items(counts);
  for (size_t i = 0; i < k.size(); ++i) {
    const std::string key = k[i].str();
    if (key == "0") continue;
    const double amount = i < n.size() ? n[i] : 0.0;
    auto same = std::find_if(merged.begin(), merged.end(), [&key](const auto& e) { return e.first == key; });
    if (same == merged.end())
      merged.emplace_back(key, amount);
    else
      same->second += amount;
  }
  return merged;
}

// Whole values lose the decimal and others keep one: 5 reads "5x", 2.5 reads "2.5x".
std::string WorthText(float sale) {
  const double value = sale;
  return base::ToString(value, value == std::floor(value) ? "N0" : "N1") + "x";
}

// ---- the buy buttons and the buy procedure -----------------------------------------------------

void UI_Shop_BuyProcedure::Awake() {
  core = Core::Instance();
  // The popup's own show and hide events do nothing here; the package popup takes the hide.
  if (UIPopUpVisible* view = gameObject()->GetComponent<UIPopUpVisible>()) {
    // Both events are created when absent, because the package popup's Awake dereferences
    // HideCallback without a test. That is why it has to call this Awake first.
    if (!view->ShowCallback) view->ShowCallback = std::make_unique<engine::Event<>>();
    if (!view->HideCallback) view->HideCallback = std::make_unique<engine::Event<>>();
  }
  BindButtons();
}

void UI_Shop_BuyProcedure::BindButtons() {
  // The subscriptions add up, so binding twice would start two purchases with one tap. The flag
  // makes a repeated call harmless.
  if (bound_) return;
  bound_ = true;
  for (const engine::Ref<engine::GameObject>* button :
       {&btn_buy_withGold, &btn_buy_withDiamond, &btn_buy_withAd, &btn_buy_withFree, &btn_buy_withMileagePoint})
    if (*button)
      if (auto* tap = (*button)->GetComponent<engine::Button>()) tap->onClick.Subscribe([this] { Click_BuyButton(); });
  if (engine::GameObject* close = Child(*gameObject(), "Panel/Button_Close"))
    if (auto* tap = close->GetComponent<engine::Button>()) tap->onClick.Subscribe([this] { Click_CloseButton(); });
}

// Hides all five buy buttons. SetBuyButton only switches one on, so this must run before it, or a
// popup reused for another product would show two prices.
void UI_Shop_BuyProcedure::SetInitialView() {
  for (const engine::Ref<engine::GameObject>* button :
       {&btn_buy_withGold, &btn_buy_withDiamond, &btn_buy_withAd, &btn_buy_withFree, &btn_buy_withMileagePoint})
    ShowPart(*button, false);
}

// Shows the button for the row's payment type and writes its price. An unknown type shows none,
// which leaves the product without a way to buy it.
void UI_Shop_BuyProcedure::SetBuyButton(const MSP_Shop& data) {
  const double price = data.UseGoodsCount;
  switch (data.UseGoodsType) {
    case GoodsFree:
      ShowPart(btn_buy_withFree, true);
      // Each set-up takes taps again: the last free purchase switched them off.
      if (btn_buy_withFree)
        if (auto* tap = btn_buy_withFree->GetComponent<engine::Button>()) tap->interactable = true;
      break;
    case GoodsAd:
    case GoodsAdUnchecked:
      ShowPart(btn_buy_withAd, true);
      // Nobody is ad-free for rewarded videos: the store keeps no such purchase.
      UiText::I2Format(text_buy_ad_cost.Get(), "UI_Common_Button_Show_Ads");
      ShowPart(Img_buy_withoutAd, false);
      break;
    case GoodsDiamond:
      ShowPart(btn_buy_withDiamond, true);
      UiText::SetLocalizeText(text_buy_withDiamond_cost.Get(), base::ToString(price, "N0"));
      break;
    case GoodsGold:
      ShowPart(btn_buy_withGold, true);
      UiText::SetLocalizeText(text_buy_withGold_cost.Get(), CurrencyUtils::ToCostString(price));
      break;
    case GoodsMileage:
      ShowPart(btn_buy_withMileagePoint, true);
      UiText::SetLocalizeText(text_buy_withMileagePoint.Get(), base::ToString(price, "N0"));
      break;
    default:
      break;
  }
}

// The task is started and not awaited, so BuyProcedure has to catch its own exceptions.
void UI_Shop_BuyProcedure::Click_BuyButton() { BuyProcedure().Forget(); }

// Tells whether the inventory can take the contents of a box before anything is paid. Products
// that are no box, or that cannot be looked up before the first wait, pass; if the hub is lost
// during a wait the answer is false and the purchase stops.
engine::Task<bool> UI_Shop_BuyProcedure::RoomForBox(const MSP_Shop& data) {
  Core* hub = Core::Instance();
  if (!hub || !hub->mspManager) co_return true;
  const auto item = shoprules::FindRow(hub->mspManager->Item_ETC(), data.Get_ETC_Item_Box_Key.str());
  if (!item) co_return true;
  const int32_t count = item->RandomBox_Count;
  engine::Task<RecordPtr<MSP_RandomBox>> fetching = FetchRandomBoxRow(item->RandomBox_ID.str());
  const RecordPtr<MSP_RandomBox> box = co_await std::move(fetching);
  // The hub may have been replaced or destroyed during the wait, so the old pointer must not be
  // used.
  hub = Core::Instance();
  if (!hub || !hub->mspManager) co_return false;
  // A single "Costume" entry is enough to treat the whole box as a hero box.
  bool heroBox = false;
  if (box)
    for (const base::Text& type : base::Items(box->Mixed_ChangeRandom_ID_Type)) heroBox = heroBox || type.str() == "Costume";
  // Captures hub by reference, so it uses the pointer as refreshed after the second wait below.
  // With 95 heroes, a box of 10 and a capacity of 100, 105 is too many and the answer is false.
  const auto heroesFit = [&](int32_t expansions) {
    return static_cast<int64_t>(hub->HeroesDataSet().size()) + count <= Capacity(*hub->mspManager, 3, expansions);
  };
  if (heroBox) co_return heroesFit(Expansions(3));
  if (item->ETCType == EtcHeroBox) {
    // This branch waits for the expansion count through the async read, asked to look at local
    // data first, while the costume branch above uses the immediate read.
    int32_t expansions = 0;
    if (UserSecureDataManager* store = hub->userSecureDataManager.Get()) {
      auto reading = store->GetData_IntAsync(UserSecureDataManager::GetDataFirstType::LocalDataFirst,
                                             "InventorySlotExpandCount_3", 0, false);
      expansions = co_await std::move(reading);
    }
    hub = Core::Instance();
    if (!hub || !hub->mspManager) co_return false;
    co_return heroesFit(expansions);
  }
  // An equipment box needs room for all its items in the weapons tab and again in the armour tab.
  auto& tabs = hub->EquipmentDataSet();
  // With no equipment data at all there is nothing to compare, and the purchase goes on.
  if (tabs.empty()) co_return true;
  // Each tab is tested against the full count. With a box of 10 and room for 100 in both, 91 items
  // in tab 0 refuse the box even if tab 1 is empty. A tab with no entry counts as holding nothing.
  for (const int32_t tab : {0, 1}) {
    const auto held = tabs.find(tab);
    const int64_t items = held == tabs.end() ? 0 : static_cast<int64_t>(held->second.size());
    if (items + count > Capacity(*hub->mspManager, tab, Expansions(tab))) co_return false;
  }
  co_return true;
}

// Ends the purchase and offers the mini shop for the missing currency. The popup is closed first,
// so the dialog's callback captures only the flag and looks the popup manager up again when it is
// tapped.
void UI_Shop_BuyProcedure::AskForCurrency(bool gold) {
  CloseForProcedure();
  UIPopUpManagerLink* popUps = BuyPopUps();
  CommonYesNoDialogLink* dialog = popUps ? popUps->ShowAndGetCommonYesNo() : nullptr;
  if (!dialog) return;
  dialog->SetData("UI_Popup_Common_Warning_Title",
                  gold ? "UI_PopUp_CurrencyRequest_NeedGold" : "UI_PopUp_CurrencyRequest_NeedDiamond", true);
  dialog->SetYesCallBack([gold] {
    UIPopUpManagerLink* manager = BuyPopUps();
    auto* shop = manager ? manager->ShowAndGet<UI_Popup_MiniShop_HalvaneLink>(UI_Popup_MiniShop_HalvaneLink::Name, true)
                         : nullptr;
    if (!shop) return;
    if (gold)
      shop->SetView_GoldShop();
    else
      shop->SetView_DiamondShop();
  });
}

engine::Task<void> UI_Shop_BuyProcedure::BuyProcedure() {
  // Keeps a checked reference: the popup can be destroyed during a wait, and self then tests
  // false. The row is copied as well, so a new set-up of the popup during the wait cannot change
  // what is being bought.
  engine::Ref<UI_Shop_BuyProcedure> self(this);
  const RecordPtr<MSP_Shop> data = _data;
  if (!data) co_return;
  try {
    Step(1);
    engine::Task<bool> room = RoomForBox(*data);
    const bool fits = co_await std::move(room);
    if (!self) co_return;
    if (!fits) {
      BuyToast(NoRoomKey);
      co_return;
    }
    Step(2);
    // Locks the free button before the request goes out, so a second tap cannot send another one.
    // SetBuyButton unlocks it at the next set-up.
    if (data->UseGoodsType == GoodsFree && btn_buy_withFree)
      if (auto* tap = btn_buy_withFree->GetComponent<engine::Button>()) tap->interactable = false;
    Step(3);
    Core* hub = Core::Instance();
    if (!hub) co_return;
    if (data->UseGoodsType == GoodsAd && !hub->CheckShowAds_Video(data->AD_MovieID.str())) {
      GameUtils::Log("#상점 # 광고를 볼 수 없습니다.");
      co_return;
    }
    Step(4);
    if (!hub->IsShopCanPurchase_Gold(*data)) {
      AskForCurrency(true);
      co_return;
    }
    Step(5);
    if (!hub->IsShopCanPurchase_Diamond(*data)) {
      AskForCurrency(false);
      co_return;
    }
    Step(6);
    // An ad purchase leaves here: the server request is made by the callback once the ad manager
    // runs it. Step 7 therefore means only that the video was asked for, not that the product was
    // bought.
    if (data->UseGoodsType == GoodsAd || data->UseGoodsType == GoodsAdUnchecked) {
      const std::string adKey = data->AD_MovieID.str();
      if (hub->appLovinMaxManager) {
        // Set before ShowRewardedAd so that it is in place when the video ends. The completion
        // event is logged even if the popup is gone by then, but the purchase needs the popup and
        // is dropped without it.
        hub->appLovinMaxManager->SetActionAfterAds([self, data, adKey] {
          if (AppEventManager_KorvaLink* korva = BuyKorva()) korva->LogEvent_Ads_Rewarded_Complete(adKey);
          if (UI_Shop_BuyProcedure* popup = self.Get()) popup->Purchase(data).Forget();
        });
        if (AppEventManager_KorvaLink* korva = BuyKorva()) korva->LogEvent_Ads_Rewarded_Start(adKey);
        hub->appLovinMaxManager->ShowRewardedAd();
      }
      Step(7);
      co_return;
    }
    engine::Task<void> buying = Purchase(data);
    co_await std::move(buying);
    Step(7);
  } catch (const std::exception& e) {
    platform::CrashReporter::Instance().Log(e.what());
    GameUtils::LogException(e);
  }
}

// Sends the purchase and closes the popup, whether it was bought or refused. The row is taken by
// value because the coroutine outlives the call when it is started from the ad callback.
engine::Task<void> UI_Shop_BuyProcedure::Purchase(RecordPtr<MSP_Shop> data) {
  engine::Ref<UI_Shop_BuyProcedure> self(this);
  Core* hub = Core::Instance();
  if (!hub || !data) co_return;
  // Done before the request, and only when the full shop is open, so the shop already holds the
  // group of this product when the answer arrives.
  if (UIPopUpManagerLink* popUps = BuyPopUps())
    if (engine::GameObject* open = popUps->GetOpen(UI_Shop_Halvane::Name))
      if (auto* shop = open->GetComponent<UI_Shop_Halvane>()) shop->SaveLastBuyGroupType(data->GroupType);
  auto* client = dynamic_cast<SignalRManager*>(hub->signalRManager.Get());
  if (!client) co_return;
  engine::Task<bool> buying = client->BuyItem(data->Key.str());
  const bool bought = co_await std::move(buying);
  if (!self) co_return;
  // The closing of the purchase: a product without a reveal offers the mail box, where the server
  // delivered it; a refusal keeps its own dialog.
  hub = Core::Instance();
  // The row is read afresh from the current tables after the wait. The copy passed in serves only
  // when there are no tables; if the product is no longer in them, no mail box is offered.
  const RecordPtr<MSP_Shop> row = hub && hub->mspManager ? shoprules::FindRow(hub->mspManager->Shop(), data->Key.str()) : data;
  if (bought && row && !Given(row->Specific_Popup.str())) ShowMoveToMailBox();
  CloseForProcedure();
}

// The callback captures nothing, since this popup closes right after the dialog opens.
void UI_Shop_BuyProcedure::ShowMoveToMailBox() {
  UIPopUpManagerLink* popUps = BuyPopUps();
  CommonYesNoDialogLink* dialog = popUps ? popUps->ShowAndGetCommonYesNo() : nullptr;
  if (!dialog) return;
  dialog->SetData("UI_Popup_Shop_Buy_Result_Title", "UI_Popup_Shop_Buy_Result", true);
  dialog->SetButtonMode(UI_PopUp_Common_YesNo::Confirm_Close);
  dialog->SetYesCallBack([] {
    UIPopUpManagerLink* manager = BuyPopUps();
    engine::GameObject* box = manager ? manager->ShowObject(MailBoxPopupLink::PopupName, true) : nullptr;
    if (auto* mail = box ? box->GetComponent<MailBoxPopupLink>() : nullptr) mail->SetView(0).Forget();
  });
}

// ---- the single-product popup ----------------------------------------------------------------

void UI_Popup_Shop_Description_Halvane_Normal::SetView(const RecordPtr<MSP_Shop>& data, UI_Shop_Item_Halvane* itemView,
                                                       std::function<void()> onComplete) {
  core = Core::Instance();
  _data = data;
  _itemView = engine::Ref<UI_Shop_Item_Halvane>(itemView);
  _onComplete = std::move(onComplete);
  // Clears the buttons before the null test, so a missing row leaves no button of the product
  // shown before.
  SetInitialView();
  if (!data) return;
  UiText::I2Format(text_ItemName.Get(), data->NameText_Key.str());
  UiText::I2Format(text_description.Get(), data->DescriptionText_Key.str());
  ShowPart(Img_buy_withoutAd, false);
  // Puts the description content back to its origin, since a reused popup would otherwise keep the
  // scroll position of the last product.
  if (obj_DescriptionContent)
    if (auto* rect = dynamic_cast<engine::RectTransform*>(obj_DescriptionContent->transform()))
      rect->SetAnchoredPosition({0, 0});
  SetBuyButton(*data);
}

// Reports true in each case: unlike the package popups, this one has no time limit and no
// once-a-day choice that could stop it from showing.
engine::Task<bool> UI_Popup_Shop_Description_Halvane_Normal::SetViewAsync(RecordPtr<MSP_Shop> row) {
  gameObject()->SetActive(true);
  SetView(row, nullptr, {});
  co_return true;
}

void UI_Popup_Shop_Description_Halvane_Normal::HideSelf() {
  if (UIPopUpManagerLink* popUps = BuyPopUps()) popUps->Hide(Name);
  RefreshRecommendedPackage();
}

// ---- the package popups ------------------------------------------------------------------------

void UI_Popup_Shop_Description_Halvane_Detail::Awake() {
  UI_Shop_BuyProcedure::Awake();
  if (UIPopUpVisible* view = gameObject()->GetComponent<UIPopUpVisible>()) {
    // Cleared before subscribing, so that OnHidden is the one listener and runs once per hide.
    view->HideCallback->Clear();
    view->HideCallback->Subscribe([this] { OnHidden(); });
  }
  // Cells already assigned win; the search by path only fills an empty list.
  if (itemList.empty()) itemList = CellsUnder(Child(*gameObject(), "Panel/ItemList"));
}

void UI_Popup_Shop_Description_Halvane_FlatRate::Awake() {
  UI_Popup_Shop_Description_Halvane_Detail::Awake();
  if (item_ItemDetailList.empty()) item_ItemDetailList = CellsUnder(Child(*gameObject(), "Panel/DailyList"));
}

// Fills the parts that both set-up paths share and returns false only when the offer has run out.
// It reads _data without a test, so the caller must have stored a row that is not null.
bool UI_Popup_Shop_Description_Halvane_Detail::FillView(bool startUp) {
  const MSP_Shop& data = *_data;
  _popupSettingData = UI_Shop_ItemPopup_SettingData::Parse(data.PopupPrefabSetting.str(), data.Key.str());
  SetInitialView();
  UiText::I2Format(text_ItemName.Get(), data.NameText_Key.str());
  ShowPart(Img_buy_withoutAd, false);
  // The picture.
  if (auto* icon = dynamic_cast<engine::Image*>(img_icon.Get())) {
    // The picture named in the popup settings goes before the row's own icon. The scale is chosen
    // separately: a start-up popup takes the row's ItemIconScale, one opened from the shop takes
    // the settings' IconScale.
    const std::string address = Given(_popupSettingData.IconName) ? _popupSettingData.IconName : data.ItemIcon.str();
    icon->SetSprite(address == "0" ? std::string() : address);
    const float scale = startUp ? data.ItemIconScale : _popupSettingData.IconScale;
    icon->transform()->SetLocalScale({scale, scale, scale});
  }
  // The worth ribbon.
  if (obj_Sale) {
    const bool ribbon = data.InApp_Sale > 0 && text_SaleDescription;
    ShowPart(obj_Sale, ribbon);
    if (ribbon) UiText::SetLocalizeText(text_SaleDescription.Get(), WorthText(data.InApp_Sale));
  }
  if (text_ItemSubDescription) {
    const bool shown = Given(_popupSettingData.SubDescriptionKey);
    ShowPart(text_ItemSubDescription.Get(), shown);
    if (shown) UiText::I2Format(text_ItemSubDescription.Get(), _popupSettingData.SubDescriptionKey);
  }
  if (auto* bg = dynamic_cast<engine::Image*>(img_BG.Get())) {
    const bool shown = Given(_popupSettingData.BG);
    // Without a background the image is made transparent but its object stays active, whereas the
    // pattern below is switched off as an object.
    bg->color = base::Color(1, 1, 1, shown ? 1.0f : 0.0f);
    if (shown) bg->SetSprite("BG_Shop/" + _popupSettingData.BG);
  }
  if (auto* pattern = dynamic_cast<engine::Image*>(img_PatternBG.Get())) {
    const bool shown = Given(_popupSettingData.BG_Pattern);
    ShowPart(pattern, shown);
    if (shown) pattern->SetSprite("BG_Shop/" + _popupSettingData.BG_Pattern);
  }
  // The offer's time left.
  if (obj_PackageEndTime) {
    // An expiry below 1 means no time limit. Otherwise the ticks left are turned into minutes: an
    // offer that ends in an hour and a half shows 90 minutes, in localized form. The test runs
    // only in popups that have the end-time part.
    const int64_t expire = shoprules::BuyRecordOf(data.Key.str()).expireTimeTicks;
    const base::DateTime now = GameUtils::GetGameTime();
    if (expire < 1) {
      ShowPart(obj_PackageEndTime, false);
    } else if (now.Ticks() < expire) {
      ShowPart(obj_PackageEndTime, true);
      const double minutes = base::TimeSpan(expire - now.Ticks()).TotalMinutes();
      UiText::I2Format(text_PackageEndTime.Get(), "UI_PopUp_Shop_PartTimePackageEnd",
                       {GameUtils::GetDurationLocalization_Min(static_cast<float>(minutes))});
    } else {
      HideSelf();
      ShowPart(obj_PackageEndTime, false);
      return false;
    }
  }
  // The decorative effect: the last set-up's goes back to the pool first.
  Core* hub = Core::Instance();
  InGamePoolsLink* pools = hub ? hub->inGamePools.Get() : nullptr;
  if (spawnedEffect && pools) pools->Despawn(spawnedEffect.Get());
  // The reference is dropped at once, so that a set-up without an effect cannot return the same
  // object to the pool a second time later.
  spawnedEffect = {};
  if (obj_EffectParent && pools && Given(_popupSettingData.Effect))
    spawnedEffect =
        engine::Ref<engine::Transform>(pools->OutGameSpawn(_popupSettingData.Effect, true, obj_EffectParent->transform()));
  return true;
}

// The path from the shop: fromMain is false, so closing stores no once-a-day choice and the
// toggle's object stays hidden.
void UI_Popup_Shop_Description_Halvane_Detail::SetView(const RecordPtr<MSP_Shop>& data, UI_Shop_Item_Halvane* itemView,
                                                       std::function<void()> onComplete) {
  fromMain = false;
  core = Core::Instance();
  _data = data;
  _itemView = engine::Ref<UI_Shop_Item_Halvane>(itemView);
  _onComplete = std::move(onComplete);
  if (!data) return;
  FillView(false);
  ShowPart(obj_ShowTurnOn, false);
  SetBuyButton(*data);
  SetItemList(*data);
  if (toggle) toggle->SetIsOnWithoutNotify(!CheckShow());
}

// The start-up path. It returns true only when the popup was really shown, and activates the
// object last, after the once-a-day and expiry tests, so a refused offer is not activated here.
engine::Task<bool> UI_Popup_Shop_Description_Halvane_Detail::SetViewAsync(RecordPtr<MSP_Shop> row) {
  fromMain = true;
  core = Core::Instance();
  // Must be stored before the tests below, because CheckShow and FillView read the row from _data.
  _data = row;
  _itemView = {};
  _onComplete = {};
  if (!row) co_return false;
  if (obj_ShowTurnOn) {
    ShowPart(obj_ShowTurnOn, row->ShowWhenTurnOn > 0);
    if (!CheckShow()) {
      HideSelf();
      co_return false;
    }
  }
  // An offer that ended between the lobby's test and now hid itself: nothing was shown.
  if (!FillView(true)) co_return false;
  gameObject()->SetActive(true);
  SetBuyButton(*row);
  SetItemList(*row);
  // The toggle is on when the popup was already dismissed for today. It is set without
  // notification, so listeners do not take it for a tap by the player.
  if (toggle) toggle->SetIsOnWithoutNotify(!CheckShow());
  co_return true;
}

// True when the popup has not been dismissed on the current game day. The stored key is the
// product key plus a suffix, so each product has its own choice.
bool UI_Popup_Shop_Description_Halvane_Detail::CheckShow() const {
  if (!_data) return true;
  Core* hub = Core::Instance();
  UserSecureDataManager* store = hub ? hub->userSecureDataManager.Get() : nullptr;
  const int64_t saved = store ? store->GetData_Long(_data->Key.str() + std::string(ShowTodaySuffix), 0) : 0;
  const base::DateTime now = GameUtils::GetGameTime();
  // One second before today's midnight stands in for a missing or older record. With nothing
  // saved, the later date is yesterday and the result is true; with 10:00 today saved, both dates
  // are equal and the result is false until the game day changes.
  const base::DateTime beforeToday(now.Date().Ticks() - base::TimeSpan::TicksPerSecond);
  const base::DateTime later = saved > beforeToday.Ticks() ? base::DateTime(saved) : beforeToday;
  return now.Date() > later.Date();
}

// Runs on the popup's hide event, so it covers the different ways of closing. The time is saved
// only for start-up popups whose row allows the choice and whose toggle is on.
void UI_Popup_Shop_Description_Halvane_Detail::OnHidden() {
  if (obj_ShowTurnOn && _data && _data->ShowWhenTurnOn > 0 && fromMain && toggle && toggle->isOn()) {
    if (Core* hub = Core::Instance(); hub && hub->userSecureDataManager)
      hub->userSecureDataManager->SetData(_data->Key.str() + std::string(ShowTodaySuffix), GameUtils::GetGameTime().Ticks());
  }
  UIPopUpManagerLink* popUps = BuyPopUps();
  if (popUps && !popUps->IsViewPopUps()) LobbyTutorialLink::Current().CheckAndPlayTutorialAsync(false).Forget();
}

void UI_Popup_Shop_Description_Halvane_Detail::Click_CloseButton() {
  // Copied before hiding, because the hide event and whatever follows it could set the popup up
  // again and change the field.
  const bool startUp = fromMain;
  Core* hub = Core::Instance();
  auto* client = hub ? dynamic_cast<SignalRManager*>(hub->signalRManager.Get()) : nullptr;
  // Blocks touches from before the popup closes until the tutorial check has finished, so no tap
  // lands in between.
  if (startUp && client) client->SetForceSemiTouchBlockedLoading(true);
  HideSelf();
  if (!startUp) return;
  // The flag goes in as a parameter because the lambda is a temporary: captures would die with it
  // at the first wait, while parameters live in the coroutine. It is true only if the block was
  // set, and the client is looked up again for the release.
  [](bool release) -> engine::Task<void> {
    auto checking = LobbyTutorialLink::Current().CheckAndPlayTutorialAsync(false);
    co_await std::move(checking);
    if (!release) co_return;
    if (Core* core = Core::Instance())
      if (auto* signalR = dynamic_cast<SignalRManager*>(core->signalRManager.Get()))
        signalR->SetForceSemiTouchBlockedLoading(false);
  }(client != nullptr).Forget();
}

// Hides two popup names because this class also serves the Limited_1 popup, as the back key
// registration below shows, and it does not know which of the two it is.
void UI_Popup_Shop_Description_Halvane_Detail::HideSelf() {
  if (UIPopUpManagerLink* popUps = BuyPopUps()) {
    popUps->Hide("UI_Popup_Shop_Description_Halvane_Detail");
    popUps->Hide("UI_Popup_Shop_Description_Halvane_Limited_1");
  }
  RefreshRecommendedPackage();
}

// Gives entry j to cell j and hides the cells left over: 3 entries on 5 cells show the first 3 and
// hide 2. Entries beyond the last cell are not shown, and an empty entry list leaves the cells
// untouched. A missing cell still uses up its entry.
void UI_Popup_Shop_Description_Halvane_Detail::FillCells(const std::vector<engine::Ref<Item_ItemDetail>>& cells,
                                                         const std::vector<std::pair<std::string, double>>& entries,
                                                         bool countDesc) {
  if (entries.empty()) return;
  for (size_t j = 0; j < cells.size(); ++j) {
    Item_ItemDetail* cell = cells[j].Get();
    if (!cell) continue;
    cell->gameObject()->SetActive(j < entries.size());
    if (j < entries.size()) cell->SetView(entries[j].first, entries[j].second, countDesc);
  }
}

// Passes false for the count style, where the two variants below pass true; the merging is the
// same.
void UI_Popup_Shop_Description_Halvane_Detail::SetItemList(const MSP_Shop& data) {
  dataSet = MergePackageItems(data.Get_Item_List, data.Get_ItemCount_List);
  FillCells(itemList, dataSet, false);
}

void UI_Popup_Shop_Description_Halvane_Detail_2::SetItemList(const MSP_Shop& data) {
  dataSet = MergePackageItems(data.Get_Item_List, data.Get_ItemCount_List);
  FillCells(itemList, dataSet, true);
}

// Unlike the other popups, this one does not refresh the lobby's recommended package when it
// hides.
void UI_Popup_Shop_Description_Halvane_Detail_2::HideSelf() {
  if (UIPopUpManagerLink* popUps = BuyPopUps()) popUps->Hide("UI_Popup_Shop_Description_Halvane_Detail_2");
}

void UI_Popup_Shop_Description_Halvane_FlatRate::SetItemList(const MSP_Shop& data) {
  dataSet = MergePackageItems(data.Get_Item_List, data.Get_ItemCount_List);
  FillCells(itemList, dataSet, true);
  // The second list is filled only when the row runs for at least one day. It is merged on its
  // own, so an item in both lists appears in each with its own amount.
  if (data.FlatRate_DayCount >= 1)
    FillCells(item_ItemDetailList, MergePackageItems(data.FlatRate_Get_Item_List, data.FlatRate_Get_ItemCount_List),
              true);
}

void UI_Popup_Shop_Description_Halvane_FlatRate::HideSelf() {
  if (UIPopUpManagerLink* popUps = BuyPopUps()) popUps->Hide("UI_Popup_Shop_Description_Halvane_FlatRate");
  RefreshRecommendedPackage();
}

// ---- registration ----------------------------------------------------------------------------

namespace {

// Binds the payment fields that all the popups inherit. It is a template because the builder is
// typed by component, and it returns the builder so that callers can chain their own fields.
template <class T>
auto& BuyFields(engine::ComponentTypes::Builder<T>& b) {
  return b.Reference("btn_buy_withGold", &T::btn_buy_withGold)
      .Reference("btn_buy_withDiamond", &T::btn_buy_withDiamond)
      .Reference("btn_buy_withAd", &T::btn_buy_withAd)
      .Reference("btn_buy_withFree", &T::btn_buy_withFree)
      .Reference("btn_buy_withMileagePoint", &T::btn_buy_withMileagePoint)
      .Reference("Img_buy_withoutAd", &T::Img_buy_withoutAd)
      .ComponentRef("text_buy_withGold_cost", &T::text_buy_withGold_cost)
      .ComponentRef("text_buy_withDiamond_cost", &T::text_buy_withDiamond_cost)
      .ComponentRef("text_buy_ad_cost", &T::text_buy_ad_cost)
      .ComponentRef("text_buy_withMileagePoint", &T::text_buy_withMileagePoint);
}

// Takes the builder by value so that the result of Register can be passed straight in, while
// BuyFields needs a named builder to refer to.
template <class T>
void DetailFields(engine::ComponentTypes::Builder<T> b) {
  BuyFields(b)
      .ComponentRef("img_icon", &T::img_icon)
      .ComponentRef("img_BG", &T::img_BG)
      .ComponentRef("img_PatternBG", &T::img_PatternBG)
      .Reference("obj_EffectParent", &T::obj_EffectParent)
      .Reference("obj_Sale", &T::obj_Sale)
      .Reference("obj_PackageEndTime", &T::obj_PackageEndTime)
      .Reference("obj_ShowTurnOn", &T::obj_ShowTurnOn)
      .ComponentRef("text_ItemName", &T::text_ItemName)
      .ComponentRef("text_ItemSubDescription", &T::text_ItemSubDescription)
      .ComponentRef("text_SaleDescription", &T::text_SaleDescription)
      .ComponentRef("text_PackageEndTime", &T::text_PackageEndTime)
      .ComponentRef("toggle", &T::toggle);
}

// The component is looked up when the key is pressed, so nothing is held between openings, and a
// popup object without it ignores the key.
template <class T>
void CloseOnBackKey(std::string_view name) {
  BackKeyManager::RegisterOperation(std::string(name), "Click_CloseButton", [](engine::GameObject& popup) {
    if (auto* view = popup.GetComponent<T>()) view->Click_CloseButton();
  });
}

}  // namespace

// Has to run before a popup of these types is built or the back key is used on one, since both
// rely on the entries made here. The Limited_1 popup gets a back key entry but no type of its own,
// as it uses the Detail component.
void RegisterShopDescriptionTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  auto normal = types.Register<UI_Popup_Shop_Description_Halvane_Normal>("UI_Popup_Shop_Description_Halvane_Normal");
  BuyFields(normal)
      .ComponentRef("img_icon", &UI_Popup_Shop_Description_Halvane_Normal::img_icon)
      .ComponentRef("text_ItemName", &UI_Popup_Shop_Description_Halvane_Normal::text_ItemName)
      .ComponentRef("text_description", &UI_Popup_Shop_Description_Halvane_Normal::text_description)
      .Reference("obj_DescriptionContent", &UI_Popup_Shop_Description_Halvane_Normal::obj_DescriptionContent);
  DetailFields(types.Register<UI_Popup_Shop_Description_Halvane_Detail>("UI_Popup_Shop_Description_Halvane_Detail"));
  DetailFields(types.Register<UI_Popup_Shop_Description_Halvane_Detail_2>("UI_Popup_Shop_Description_Halvane_Detail_2"));
  DetailFields(types.Register<UI_Popup_Shop_Description_Halvane_FlatRate>("UI_Popup_Shop_Description_Halvane_FlatRate"));
  CloseOnBackKey<UI_Popup_Shop_Description_Halvane_Normal>("UI_Popup_Shop_Description_Halvane_Normal");
  for (const char* name : {"UI_Popup_Shop_Description_Halvane_Detail", "UI_Popup_Shop_Description_Halvane_Limited_1",
                           "UI_Popup_Shop_Description_Halvane_FlatRate"})
    CloseOnBackKey<UI_Popup_Shop_Description_Halvane_Detail>(name);
}

}  // namespace halvane
