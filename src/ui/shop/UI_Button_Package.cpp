/*
 * Drives the lobby's package buttons and the strip of weekday cells. Each button's CheckEnable
 * picks a product from a balance row, tests whether it can be bought, and then fills the labels
 * and shows or hides the button; the key it stores is what a later tap uses. A package button
 * leads through the shop window to the product's cell, while the recommended-package button opens
 * the purchase popup directly. For a timed offer a repeating countdown refreshes the title and
 * runs CheckEnable again once the offer has ended.
 */
#include "ui/shop/UI_Button_Package.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "services/AppEventManager.h"
#include "ui/framework/ComponentListField.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Footer.h"
#include "ui/shop/UI_Popup_Shop_Description_Halvane.h"
#include "ui/shop/UI_Shop_Halvane.h"
#include "ui/shop/UI_Shop_Item_Halvane.h"

namespace halvane {

namespace {

MSPManager* PackageBalance() {
  Core* core = Core::Instance();
  return core ? core->mspManager.Get() : nullptr;
}

RecordPtr<MSP_Game_Base> PackageGameBase(std::string_view key) {
  MSPManager* balance = PackageBalance();
  if (!balance) return nullptr;
  const auto it = balance->Game_Base().find(std::string(key));
  return it != balance->Game_Base().end() ? it->second : nullptr;
}

RecordPtr<MSP_Shop> PackageProduct(std::string_view key) {
  MSPManager* balance = PackageBalance();
  if (!balance || key.empty()) return nullptr;
  const auto it = balance->Shop().find(std::string(key));
  return it != balance->Shop().end() ? it->second : nullptr;
}

// An exception from the purchase check is logged and counts as not purchasable, so one bad row
// hides its own product and a search through several candidates goes on to the next.
bool PackageCanPurchase(const MSP_Shop& row) {
  Core* core = Core::Instance();
  try {
    return core && core->IsShopCanPurchaseItem(row);
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
    return false;
  }
}

// Skips SetActive when the object is already in the wanted state, so repeated refreshes do not
// switch it needlessly.
void PackageShown(engine::GameObject* object, bool on) {
  if (object && object->activeSelf() != on) object->SetActive(on);
}

// An object without a Button component is left alone and simply does not react to taps.
void PackageTap(engine::GameObject* root, std::function<void()> action) {
  if (auto* button = root ? root->GetComponent<engine::Button>() : nullptr)
    button->onClick.Subscribe(std::move(action));
}

void PackageShowLabels(float sale, engine::GameObject* saleObject, engine::TextMeshText* saleText,
                       engine::GameObject* worthObject, engine::TextMeshText* worthText) {
  // Each label is optional, and its presence decides the visibility of its object: a product
  // without a sale label hides the sale object, whatever an earlier product showed there.
  const PackageLabels::Labels labels = PackageLabels::Of(sale);
  PackageShown(saleObject, labels.sale.has_value());
  if (labels.sale && saleText) UiText::SetLocalizeText(saleText, *labels.sale);
  PackageShown(worthObject, labels.worth.has_value());
  if (labels.worth && worthText) UiText::SetLocalizeText(worthText, *labels.worth);
}

void PackageLogClick(const std::string& key) {
  if (AppEventManager* front = AppEventManager::Instance())
    front->LogEvent_ClickUI("MainMenu_Shop_Item_" + key);
}

// The shop window as the lobby's footer opens it; none when it did not open.
engine::Task<UI_Shop_Halvane*> PackageOpenShop() {
  // The footer's opening is awaited before the shop is read from Core, because the window may not
  // exist until then. Without a lobby or footer nothing is opened and the result is whatever shop
  // Core already has.
  MainMenu* lobby = MainMenu::Instance();
  if (MainMenu_UI_Footer* footer = lobby ? lobby->ui_Footer.Get() : nullptr) {
    auto opening = footer->OnShopButtonClickedAsync();
    co_await std::move(opening);
  }
  Core* core = Core::Instance();
  co_return core ? dynamic_cast<UI_Shop_Halvane*>(core->GetShop_Halvane()) : nullptr;
}

}  // namespace

PackageLabels::Labels PackageLabels::Of(float inAppSale) {
  return Labels{ShopSaleLabel(inAppSale), ShopWorthLabel(inAppSale)};
}

// ---- the package button ----

void UI_Button_Package::Awake() {
  // The type is read at tap time, not when the handler is attached, so a value set after Awake
  // still counts. A button of type None ignores the tap.
  PackageTap(gameObject(), [this] {
    if (packageButtonType == PackageButtonType::RecommendPackage)
      OnClickRecommendPackageButton();
    else if (packageButtonType == PackageButtonType::ShowTab)
      OnClickPackageShopButton().Forget();
  });
}

// Var_3 holds one product key per region, and "0" stands for no package. With the entries A, 0 and
// B, index 0 gives A, index 1 gives an empty key and index 2 gives B, while index 3 is past the
// end and gives an empty key.
std::string UI_Button_Package::RecommendedKey(int32_t regionIndex) {
  const auto row = PackageGameBase("Game_Base_Shop_RecommendPackage");
  if (!row) return {};
  const auto& keys = base::Items(row->Var_3);
  // A region the row has no entry for (the index of an unknown region is -1) has no package.
  if (regionIndex < 0 || static_cast<size_t>(regionIndex) >= keys.size()) return {};
  const std::string key = keys[static_cast<size_t>(regionIndex)].str();
  return key == "0" ? std::string() : key;
}

// The recommended type decides the button's own visibility on each call. The tab type sets its
// caption and hides the sale object but leaves the button's visibility as it is.
void UI_Button_Package::CheckEnable() {
  switch (packageButtonType) {
    case PackageButtonType::RecommendPackage: {
      if (Text_Button) UiText::I2Format(Text_Button.Get(), "UI_Button_PackageRecommended");
      Core* core = Core::Instance();
      // Without a Core the index is -1, which gives an empty key; the product lookup then returns
      // null and the button is hidden.
      MSPKey = RecommendedKey(core ? core->CurrentServerIndex() : -1);
      const auto product = PackageProduct(MSPKey);
      if (product && PackageCanPurchase(*product)) {
        PackageShowLabels(product->InApp_Sale, obj_sale.Get(), Text_Sale.Get(), obj_worth.Get(),
                          Text_Worth.Get());
        PackageShown(gameObject(), true);
      } else {
        PackageShown(gameObject(), false);
      }
      break;
    }
    case PackageButtonType::ShowTab:
      if (Text_Button) UiText::I2Format(Text_Button.Get(), "UI_Shop_Tab_10");
      PackageShown(obj_sale.Get(), false);
      break;
    case PackageButtonType::None:
      break;
  }
}

engine::Task<void> UI_Button_Package::OnClickPackageShopButton() {
  UI_Shop_Halvane* shop = co_await PackageOpenShop();
  if (shop) shop->SetTab(PackageShopType, std::nullopt);
}

void UI_Button_Package::OnClickRecommendPackageButton() {
  PackageLogClick(MSPKey);
  if (MSPKey.empty() || MSPKey == "0") return;
  OpenProduct(MSPKey).Forget();
}

// The key is taken by value so that the coroutine owns its copy: MSPKey may be replaced by another
// CheckEnable while the shop is still opening.
engine::Task<void> UI_Button_Package::OpenProduct(std::string key) {
  try {
    // Looked up before the shop is opened, so an unknown key leaves the player where they are.
    const auto product = PackageProduct(key);
    if (!product) co_return;
    UI_Shop_Halvane* shop = co_await PackageOpenShop();
    if (!shop) co_return;
    // The tab has to be right before the jump and the cell lookup, since both work on the window's
    // current content. A tab that is already current is not set again.
    if (shop->GetPrevTabIndex() != product->ShopType) shop->SetTab(product->ShopType, std::nullopt);
    shop->JumpToGroup(product->GroupType);
    if (UI_Shop_Item_Halvane* cell = shop->GetInventoryItemUIByItemKey(key)) cell->Click_Button(-1);
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
    GameUtils::ReportException(e);
  }
}

// ---- the recommended-package button ----

void UI_Button_RecommendedPackage::Awake() {
  PackageTap(gameObject(), [this] { OnButtonClicked(); });
}

// Takes the first key in the row's list that can be bought and is not expired, so the order of the
// list is the priority. It may be called again at any time, and does so itself through the
// countdown.
void UI_Button_RecommendedPackage::CheckEnable() {
  // Ends the countdown of the previous choice first; otherwise it would go on writing its title
  // over the new one.
  _disposable.Dispose();
  const int64_t now = GameUtils::GetGameTime().Ticks();
  const auto list = PackageGameBase(ListRow);
  const auto& keys = list ? base::Items(list->Var_3) : base::Items(base::List<base::Text>());
  RecordPtr<MSP_Shop> chosen;
  size_t index = 0;
  bool timed = false;
  for (size_t i = 0; i < keys.size() && !chosen; ++i) {
    const auto product = PackageProduct(keys[i].str());
    if (!product || !PackageCanPurchase(*product)) continue;
    // A duration below 1 means no time limit, so no server record is needed. A timed product needs
    // one: with an expiry at tick 1000 it still qualifies at tick 1000 and is passed over at 1001.
    if (product->OpenDuration < 1) {
      chosen = product;
    } else {
      const auto record = Core::Shop_serverData.find(keys[i].str());
      if (record == Core::Shop_serverData.end() || now > record->second.expireTimeTicks) continue;
      chosen = product;
      timed = now < record->second.expireTimeTicks;
    }
    // Reached for the chosen product alone, as rejected ones continue above. The position also
    // selects the matching entries in Var_2, Var_4 and Var_5, so those lists must keep the order
    // of Var_3.
    index = i;
  }
  if (!chosen) {
    // Clearing the key makes a tap do nothing while there is no offer.
    ShopKey.clear();
    PackageShown(gameObject(), false);
    return;
  }
  ShopKey = chosen->Key.str();

  // The icon and its scale: the candidate's entries; a list too short keeps the template's icon.
  if (engine::Image* icon = Image_Icon.Get()) {
    // Saved once, before the first change to the icon. Saving it on later calls would record an
    // earlier candidate's icon and scale as the template's.
    if (!templateIcon_) templateIcon_ = TemplateIcon{icon->sprite(), icon->transform()->localScale()};
    // Parsing without exceptions turns malformed text into a value that is no array, so the
    // template's icon is used just as for a missing entry.
    const nlohmann::json names = nlohmann::json::parse(list->Var_5.str(), nullptr, false);
    const bool named = names.is_array() && index < names.size() && names[index].is_string();
    icon->SetSprite(named ? "Icons/" + names[index].get<std::string>() : templateIcon_->sprite);
    const auto& scales = base::Items(list->Var_4);
    icon->transform()->SetLocalScale(index < scales.size()
                                         ? base::Vector3{scales[index], scales[index], scales[index]}
                                         : templateIcon_->scale);
  }
  PackageShowLabels(chosen->InApp_Sale, obj_sale.Get(), Text_Sale.Get(), obj_worth.Get(), Text_Worth.Get());

  if (timed) {
    PackageShown(obj_Title.Get(), true);
    // Writes the title at once; the interval would otherwise leave the old text standing until its
    // first tick.
    UpdateCountdown();
    // The callback holds a Ref and tests it on each tick, instead of relying on a raw pointer to
    // the button.
    engine::Ref<UI_Button_RecommendedPackage> self(this);
    _disposable = engine::Interval(
        CountdownSeconds,
        [self](int64_t) {
          if (UI_Button_RecommendedPackage* button = self.Get()) button->UpdateCountdown();
        },
        engine::TimeKind::Unscaled);
    // Bound to destruction, not to disabling, so the countdown goes on while the button is
    // inactive.
    _disposable.AddTo(this, engine::EndOn::Destroy);
  } else {
    const auto& names = base::Items(list->Var_2);
    // Despite its name the list holds flags: 1 at the candidate's position shows the product name
    // as the title, and another value or a missing entry hides the title.
    const bool title = index < names.size() && names[index] == 1;
    PackageShown(obj_Title.Get(), title);
    if (title && Text_Title) UiText::I2Format(Text_Title.Get(), chosen->NameText_Key.str());
  }
  // Shown last, when the icon, labels and title already belong to the new product.
  PackageShown(gameObject(), true);
}

void UI_Button_RecommendedPackage::UpdateCountdown() {
  const int64_t now = GameUtils::GetGameTime().Ticks();
  const auto record = Core::Shop_serverData.find(ShopKey);
  // A record that has disappeared counts as an end at tick 0, so the offer is treated as over.
  const int64_t end = record != Core::Shop_serverData.end() ? record->second.expireTimeTicks : 0;
  if (Text_Title) {
    // Negative time is raised to 0, and fractions of a minute are kept: 90 seconds left gives 1.5.
    const float minutes = static_cast<float>(static_cast<double>(std::max<int64_t>(0, end - now)) /
                                             static_cast<double>(base::TimeSpan::TicksPerMinute));
    UiText::I2Format(Text_Title.Get(), "UI_PopUp_Shop_PartTimePackageEnd",
                     {GameUtils::GetDurationLocalization_Min(minutes)});
  }
  // Past the end: the next candidate, or no button.
  if (end < now) CheckEnable();
}

void UI_Button_RecommendedPackage::OnButtonClicked() {
  if (ShopKey.empty()) return;
  // The product is fetched again by key, so a row that has since gone ends the tap before it is
  // logged.
  const auto product = PackageProduct(ShopKey);
  if (!product) return;
  PackageLogClick(ShopKey);
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  if (!popUps) return;
  const std::string prefab = product->PopupPrefabName.str();
  // Just these prefabs are opened from here. A row that names another one, or none, makes the tap
  // end without a popup.
  const bool known = prefab == "UI_Popup_Shop_Description_Halvane_Normal" ||
                     prefab == "UI_Popup_Shop_Description_Halvane_Detail" ||
                     prefab == "UI_Popup_Shop_Description_Halvane_Detail_2" ||
                     prefab == "UI_Popup_Shop_Description_Halvane_Limited_1" ||
                     prefab == "UI_Popup_Shop_Description_Halvane_FlatRate";
  if (!known) return;
  if (auto* popup = popUps->ShowAndGet<ShopDescriptionPopupLink>(prefab, true))
    popup->SetView(product, nullptr, {});
}

// ---- the day strip ----

void UI_DayOfWeek_Item::SetView(int32_t index) {
  // Sunday is index 0, the same numbering that SetSeleced compares with the game's day of the
  // week. Index 3 gives the key UI_OpenDay_Wednesday.
  static constexpr std::string_view Days[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};
  currentindex = index;
  // An index outside 0 to 6 is stored but leaves the label unchanged, which also keeps the array
  // access in bounds.
  if (index < 0 || index > 6) return;
  if (Text_Day) UiText::I2Format(Text_Day.Get(), "UI_OpenDay_" + std::string(Days[index]));
}

void UI_DayOfWeek_Item::SetSeleced(bool on) {
  PackageShown(Obj_Selected.Get(), on);
  engine::TextMeshText* text = Text_Day.Get();
  if (!text) return;
  // The localized text is brought up to date first, because the colour tag below is wrapped around
  // whatever the text component holds at that moment.
  if (UITextLocalize* localize = UITextLocalize::Of(text)) localize->Sync();
  const bool today = GameUtils::GetGameTime().DayOfWeek() == currentindex;
  // If today is Tuesday and days 2 and 5 are on, cell 2 turns white, cell 5 blue and the rest
  // grey. Today gets no colour of its own when its day is off.
  const std::string_view colour = !on ? Grey : today ? White : Blue;
  UiText::SetLocalizeText(text, std::string(colour) + text->text() + "</color>");
}

// A cell's place in the list is its day, so an empty slot is skipped without shifting the days
// after it. Repeated days in OnDay change nothing, and numbers without a cell are ignored.
void UI_DayOfWeek::SetView(const std::vector<int32_t>& OnDay) {
  for (size_t i = 0; i < UiDayOfWeekItems.size(); ++i) {
    UI_DayOfWeek_Item* item = UiDayOfWeekItems[i].Get();
    if (!item) continue;
    // SetView has to come first: it writes the day's name and index, and SetSeleced then reads
    // both.
    item->SetView(static_cast<int32_t>(i));
    item->SetSeleced(std::find(OnDay.begin(), OnDay.end(), static_cast<int32_t>(i)) != OnDay.end());
  }
}

// ---- the templates' component types ----

void RegisterPackageButtonTypes() {
  auto& types = engine::ComponentTypes::Global();
  using B = UI_Button_Package;
  // The strings are the field and value names the templates use, bound here to the members;
  // changing one side alone breaks the binding.
  types.Register<B>("UI_Button_Package")
      .Enum("packageButtonType", &B::packageButtonType,
            {{"None", B::PackageButtonType::None},
             {"ShowTab", B::PackageButtonType::ShowTab},
             {"RecommendPackage", B::PackageButtonType::RecommendPackage}})
      .ComponentRef("Text_Button", &B::Text_Button)
      .ComponentRef("Text_Sale", &B::Text_Sale)
      .ComponentRef("Text_Worth", &B::Text_Worth)
      .Reference("obj_sale", &B::obj_sale)
      .Reference("obj_worth", &B::obj_worth);
  using R = UI_Button_RecommendedPackage;
  types.Register<R>("UI_Button_RecommendedPackage")
      .ComponentRef("Image_Icon", &R::Image_Icon)
      .ComponentRef("Text_Sale", &R::Text_Sale)
      .ComponentRef("Text_Worth", &R::Text_Worth)
      .ComponentRef("Text_Title", &R::Text_Title)
      .Reference("obj_sale", &R::obj_sale)
      .Reference("obj_worth", &R::obj_worth)
      .Reference("obj_Title", &R::obj_Title);
  types.Register<UI_DayOfWeek_Item>("UI_DayOfWeek_Item")
      .ComponentRef("Text_Day", &UI_DayOfWeek_Item::Text_Day)
      .Reference("Obj_Selected", &UI_DayOfWeek_Item::Obj_Selected);
  auto strip = types.Register<UI_DayOfWeek>("UI_DayOfWeek");
  ComponentListField(strip, "UiDayOfWeekItems", &UI_DayOfWeek::UiDayOfWeekItems);
}

}  // namespace halvane
