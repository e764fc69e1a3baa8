/*
 * Runs the small shop popup, which shows a single shop page at a time, and the popup that sells
 * another round of a daily count. The shop's entry points set the hint and info button and then
 * start the private SetView, which hides the list, refreshes the purchase counts from the server
 * and lays out the tab afterwards. UI_Popup_MiniShop_HalvanePages forwards the same calls to the
 * shop on its own object. The daily-count popup is given a shared stat by InitDailyPlay and runs
 * one of that stat's callbacks on confirm.
 */
#include "ui/shop/UI_Popup_MiniShop_Halvane.h"

#include <string>
#include <vector>

#include "core/CurrencyUtils.h"
#include "core/GameUtils.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "services/AppEventManager.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

engine::Transform* MiniNode(engine::GameObject* root, std::string_view path) {
  return root ? root->transform()->Find(path) : nullptr;
}

// Does nothing when the node or its button is absent, so a template may leave a control out.
void MiniTap(engine::GameObject* root, std::string_view path, std::function<void()> action) {
  engine::Transform* node = MiniNode(root, path);
  if (auto* button = node ? node->gameObject()->GetComponent<engine::Button>() : nullptr)
    button->onClick.Subscribe(std::move(action));
}

UIPopUpManagerLink* MiniShopPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

}  // namespace

// ---- mini shop ------------------------------------------------------------------------------------

void UI_Popup_MiniShop_Halvane::Awake() {
  UI_Shop_Halvane::Awake();
  engine::GameObject* root = gameObject();
  // References already set are kept; the lookup by path just fills the empty ones.
  if (!infoButtom)
    if (engine::Transform* info = MiniNode(root, "Panel/Btn_Info")) infoButtom = info->gameObject();
  if (!text_chargeEnergy)
    if (engine::Transform* hint = MiniNode(root, "Panel/Text_ChargeEnergy"))
      text_chargeEnergy = hint->gameObject()->GetComponent<engine::TextMeshText>();
  MiniTap(root, "Panel/Btn_CloseMiniShop", [this] { OnCloseButton(); });
}

void UI_Popup_MiniShop_Halvane::OnShown() {
  UI_Shop_Halvane::OnShown();
  if (AppEventManager* events = AppEventManager::Instance()) events->LogEvent_ClickUI(Name);
  // The info button starts hidden at each showing and SetView_GoldShop turns it on, so the gold
  // page has to be chosen after this has run.
  if (engine::GameObject* info = infoButtom.Get()) info->SetActive(false);
}

void UI_Popup_MiniShop_Halvane::SetView_HeartShop(bool isTextOn) {
  if (engine::TextMeshText* hint = text_chargeEnergy.Get()) hint->gameObject()->SetActive(isTextOn);
  SetView(EnergyShop, std::nullopt).Forget();
}

void UI_Popup_MiniShop_Halvane::SetView_DiamondShop() {
  if (engine::TextMeshText* hint = text_chargeEnergy.Get()) hint->gameObject()->SetActive(false);
  SetView(DiamondShop, DiamondGroup).Forget();
}

void UI_Popup_MiniShop_Halvane::SetView_GoldShop() {
  if (engine::TextMeshText* hint = text_chargeEnergy.Get()) hint->gameObject()->SetActive(false);
  if (engine::GameObject* info = infoButtom.Get()) info->SetActive(true);
  SetView(GoldShop, std::nullopt).Forget();
}

// Callers start this with Forget and do not wait, so the page appears later, once the server has
// answered or failed. The list stays hidden until then, which keeps outdated counts off the
// screen.
engine::Task<void> UI_Popup_MiniShop_Halvane::SetView(int32_t shopType, std::optional<int32_t> groupType) {
  engine::Ref<UI_Popup_MiniShop_Halvane> self(this);
  if (engine::RecyclingScroller* list = scrollView.Get()) list->gameObject()->SetActive(false);
  Core* core = Core::Instance();
  std::vector<std::string> keys;
  if (core && core->mspManager)
    for (const auto& [key, row] : core->mspManager->Shop()) keys.push_back(key);
  if (auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr) {
    try {
      // A refused or failed read lays the page out from the records already held.
      (void)co_await client->GetShopItemCountData(std::move(keys));
    } catch (const std::exception& e) {
      GameUtils::LogException(e);
    }
  }
  // The popup may have been destroyed during the wait; no member may be touched before this test.
  if (!self) co_return;
  GroupTitle = false;
  // Looked up afresh, as the pointer taken before the wait may no longer hold.
  core = Core::Instance();
  // A purchase that sent the player here may have forced the touch-blocking overlay on; the
  // page must take touches as soon as it is laid out.
  if (SignalRLoadingUILink* overlay = core ? core->signalRLoadingUI.Get() : nullptr)
    overlay->SetForceSemiLoading(false);
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  // Read before SetTab and written back after it, so whatever SetTab stores under this key does
  // not replace the tab remembered from elsewhere.
  const base::Text remembered = store ? store->GetData(LastTabKey) : base::Text();
  SetTab(shopType, groupType);
  if (store) store->SetData(LastTabKey, remembered);
  if (engine::RecyclingScroller* list = scrollView.Get()) {
    // The list is made active before it reloads, and both follow SetTab so that the cells are
    // built for the new tab.
    list->gameObject()->SetActive(true);
    list->ReloadData();
  }
}

void UI_Popup_MiniShop_Halvane::OpenMiniShop(int32_t shopType) {
  switch (shopType) {
    case EnergyShop:
      SetView_HeartShop(false);
      break;
    case DiamondShop:
      SetView_DiamondShop();
      break;
    case GoldShop:
      SetView_GoldShop();
      break;
    // Any other shop type leaves the page as it is.
    default:
      break;
  }
}

void UI_Popup_MiniShop_Halvane::OnCloseButton() {
  if (UIPopUpManagerLink* popUps = MiniShopPopUps()) popUps->Hide(Name);
}

// Looked up on each call and may be null, in which case the forwarding methods do nothing.
UI_Popup_MiniShop_Halvane* UI_Popup_MiniShop_HalvanePages::Shop() const {
  return gameObject()->GetComponent<UI_Popup_MiniShop_Halvane>();
}
void UI_Popup_MiniShop_HalvanePages::SetView_DiamondShop() {
  if (auto* shop = Shop()) shop->SetView_DiamondShop();
}
void UI_Popup_MiniShop_HalvanePages::SetView_GoldShop() {
  if (auto* shop = Shop()) shop->SetView_GoldShop();
}
void UI_Popup_MiniShop_HalvanePages::SetView_HeartShop(bool isTextOn) {
  if (auto* shop = Shop()) shop->SetView_HeartShop(isTextOn);
}

// ---- daily-count purchase -------------------------------------------------------------------------

void UI_Popup_Generic_BuyDailyConut::Awake() {
  UI_PopUp_Request::Awake();
  engine::GameObject* root = gameObject();
  const auto text = [root](std::string_view path) -> engine::TextMeshText* {
    engine::Transform* node = MiniNode(root, path);
    return node ? node->gameObject()->GetComponent<engine::TextMeshText>() : nullptr;
  };
  if (!_text_DailyPlay) _text_DailyPlay = text("Panel/Text_DailyPlay");
  if (!_text_Description) _text_Description = text("Panel/Text_Description");
  if (!_text_ConsumeAmount) _text_ConsumeAmount = text("Panel/Button_Confirm/Text_ConsumeAmount");
  MiniTap(root, "Panel/Button_Confirm", [this] { OnConfirmButtonClicked(); });
  MiniTap(root, "Panel/Button_Close", [this] { OnCloseButtonClicked(); });
}

void UI_Popup_Generic_BuyDailyConut::LogMissing() const {
  GameUtils::Error("#UI_Popup_Generic_BuyDailyConut# " + _i2Key + ": Check OnConfirmButtonClicked");
}

// Shares ownership of the stat until a confirm uses it up. One without resetLogic could not be
// carried out, so the popup logs it and closes before writing any text.
void UI_Popup_Generic_BuyDailyConut::InitDailyPlay(std::shared_ptr<Generic_BuyDailyCountStat> stat) {
  _stat = std::move(stat);
  if (!_stat || !_stat->resetLogic) {
    LogMissing();
    HideSelf();
    return;
  }
  UiText::I2Format(_text_Description.Get(), _stat->i2Key);
  UiText::I2Format(_text_DailyPlay.Get(), "UI_Popup_DungeonRequest_BuyDailyPlays_DailyPlays",
                   {TextValue(_stat->minCnt), TextValue(_stat->maxCnt)});
  UiText::SetLocalizeText(_text_ConsumeAmount.Get(), CurrencyUtils::ToCostString(_stat->diamondCost));
}

void UI_Popup_Generic_BuyDailyConut::OnConfirmButtonClicked() {
  HideSelf();
  // A local share keeps the stat and its callbacks alive after _stat is emptied below, and also if
  // a callback sets a new one.
  const std::shared_ptr<Generic_BuyDailyCountStat> stat = _stat;
  if (!stat || !stat->resetLogic) {
    LogMissing();
    return;
  }
  // With minCnt 2 and maxCnt 3 the purchase goes on; at 3 of 3 it falls through to cantResetLogic,
  // which may be unset.
  if (stat->minCnt < stat->maxCnt) {
    Core* core = Core::Instance();
    UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
    // Having exactly the cost is enough: 50 diamonds pay a cost of 50. A missing store is treated
    // like too few diamonds.
    if (!store || store->GetDiamond() < stat->diamondCost) {
      if (UIPopUpManagerLink* popUps = MiniShopPopUps()) popUps->Show("UI_PopUp_CurrencyRequest_NeedDiamond");
      return;
    }
    // The opener's reset is a server request that charges the diamonds: taking them here too
    // would only be undone by the next read of the server's totals.
    _stat.reset();
    // With _stat already empty, a second confirm finds nothing to run and is logged instead of
    // requesting the reset twice.
    stat->resetLogic();
    return;
  }
  if (stat->cantResetLogic) stat->cantResetLogic();
}

}  // namespace halvane
