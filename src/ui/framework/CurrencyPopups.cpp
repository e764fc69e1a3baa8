/*
 * Tells the player which currency is short or how much gold is owned, and answers whether a price
 * can be paid. A failed price check opens a prompt; for diamonds that prompt is given a currency
 * index, which picks its text and later the shop page its confirm leads to. Popups wire their
 * buttons in Awake by child path and close through the popup manager. The manager and the save
 * store are looked up through the core at each use, so nothing here holds on to them.
 */
#include "ui/framework/CurrencyPopups.h"

#include <cmath>
#include <string>

#include "core/CurrencyUtils.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/MiniShopLink.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

// Null while there is no core, so callers test the result before use.
UIPopUpManagerLink* CurrencyPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

UserSecureDataManager* CurrencyStore() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

// The popup's own name, without the instance suffix.
std::string_view CurrencyOwnName(const engine::GameObject* object) {
  std::string_view name = object ? std::string_view(object->name()) : std::string_view();
  // Strips one suffix at most: "UI_Popup_CurrencyInfo(Clone)" becomes "UI_Popup_CurrencyInfo", and
  // a name without the suffix passes unchanged.
  if (constexpr std::string_view clone = "(Clone)"; name.ends_with(clone)) name.remove_suffix(clone.size());
  return name;
}

template <class F>
void OnCurrencyTap(engine::GameObject* root, std::string_view child, F action) {
  // The path is relative to the root, which must not be null. A missing child, or one without a
  // Button, is skipped silently.
  engine::Transform* node = root->transform()->Find(child);
  if (auto* button = node ? node->GetComponent<engine::Button>() : nullptr) button->onClick.Subscribe(action);
}

}  // namespace

std::string_view UI_PopUp_CurrencyRequest::TextKey(int32_t itemIndex) {
  switch (itemIndex) {
    case CurrencyIndex::Diamond:
      return "UI_PopUp_CurrencyRequest_NeedDiamond_Text";
    case CurrencyIndex::Gold:
      return "UI_PopUp_CurrencyRequest_NeedGold_Text";
    case CurrencyIndex::Energy:
      return "Dummy_LackEnergy";
    default:
      return {};
  }
}

void UI_PopUp_CurrencyRequest::Awake() {
  UI_PopUp_Request::Awake();
  OnCurrencyTap(gameObject(), "Panel/Button_Confirm", [this] { OnComfirmButtonClicked(); });
  OnCurrencyTap(gameObject(), "Panel/Button_Close", [this] { OnCloseButtonClicked(); });
}

void UI_PopUp_CurrencyRequest::SetView(int32_t itemIndex) {
  // Stored even when the index has no text: 5 leaves the old text standing, and a later confirm
  // then only closes the popup.
  _itemIndex = itemIndex;
  if (const std::string_view key = TextKey(itemIndex); !key.empty()) UiText::I2Format(text.Get(), key);
}

void UI_PopUp_CurrencyRequest::OnComfirmButtonClicked() {
  UIPopUpManagerLink* popUps = CurrencyPopUps();
  // An index without a text key has no shop page either, so the shop is not opened for it.
  if (popUps && !TextKey(_itemIndex).empty()) {
    auto* shop = popUps->ShowAndGet<UI_Popup_MiniShop_HalvaneLink>(UI_Popup_MiniShop_HalvaneLink::Name, true);
    if (shop) {
      switch (_itemIndex) {
        case CurrencyIndex::Diamond:
          shop->SetView_DiamondShop();
          break;
        case CurrencyIndex::Gold:
          shop->SetView_GoldShop();
          break;
        case CurrencyIndex::Energy:
          shop->SetView_HeartShop(false);
          break;
        default:
          break;
      }
    }
  }
  // Reached on every path, so the prompt closes even when no shop could be shown.
  HideSelf();
}

std::string_view UI_PopUp_CurrencyLack::TextKey(int32_t itemIndex) {
  switch (itemIndex) {
    case CurrencyIndex::HeroExp0:
      return "UI_PopUp_CurrencyLack_Description_0";
    case CurrencyIndex::HeroExp1:
      return "UI_PopUp_CurrencyLack_Description_1";
    default:
      return {};
  }
}

void UI_PopUp_CurrencyLack::Awake() {
  UI_PopUp_Request::Awake();
  OnCurrencyTap(gameObject(), "Panel/Button_Close", [this] { OnCloseButtonClicked(); });
}

void UI_PopUp_CurrencyLack::SetView(int32_t itemIndex) {
  // The index need not be kept, since this popup has no confirm that would go by it.
  if (const std::string_view key = TextKey(itemIndex); !key.empty()) UiText::I2Format(text.Get(), key);
}

void UI_Popup_CurrencyInfo::Awake() {
  UI_PopUp_Request::Awake();
  OnCurrencyTap(gameObject(), "Panel/Button_Close", [this] { Hide(); });
}

void UI_Popup_CurrencyInfo::OnEnable() {
  UserSecureDataManager* store = CurrencyStore();
  const double gold = store ? store->GetGold() : 0;
  // Rounds down to whole gold: 1250.75 gives 1250.
  const auto whole = static_cast<int32_t>(std::floor(static_cast<float>(gold)));
  UiText::I2Format(Currency.Get(), TextKeyName, {CurrencyUtils::ToCostString(gold), whole});
}

void UI_Popup_CurrencyInfo::Hide() {
  if (UIPopUpManagerLink* popUps = CurrencyPopUps()) popUps->Hide(CurrencyOwnName(gameObject()));
}

std::string_view UI_PopUp_TemplateNotice::PopUpName() const { return CurrencyOwnName(gameObject()); }

void UI_PopUp_TemplateNotice::Awake() {
  UI_PopUp_Request::Awake();
  OnCurrencyTap(gameObject(), "Panel/Button_Close", [this] { OnCloseButtonClicked(); });
}

void UI_PopUp_TemplateNotice::ShowCallback() {
  // An empty key leaves the label as it is.
  if (!titleKey.empty()) UiText::I2Format(_text_title.Get(), titleKey);
  if (!descriptionKey.empty()) UiText::I2Format(_text_description.Get(), descriptionKey);
}

bool CurrencyPopupManager::CheckCanBuy_Diamond(double cost) {
  UserSecureDataManager* store = CurrencyStore();
  // Without a store the player counts as owning 0, so a positive cost is refused while a cost of 0
  // still passes.
  const double owned = store ? static_cast<double>(store->GetDiamond()) : 0;
  if (owned >= cost) return true;
  // The answer stays false even if no prompt can be opened.
  if (UIPopUpManagerLink* popUps = CurrencyPopUps())
    if (auto* prompt = popUps->ShowAndGet<UI_PopUp_CurrencyRequest>(UI_PopUp_CurrencyRequest::Name, true))
      prompt->SetView(CurrencyIndex::Diamond);
  return false;
}

bool CurrencyPopupManager::CheckCanBuy_Gold(float cost) {
  UserSecureDataManager* store = CurrencyStore();
  const double owned = store ? store->GetGold() : 0;
  if (owned >= static_cast<double>(cost)) return true;
  // Needs no SetView, unlike the diamond prompt, because this notice carries its own text keys.
  if (UIPopUpManagerLink* popUps = CurrencyPopUps()) popUps->Show(NeedGold);
  return false;
}

}  // namespace halvane
