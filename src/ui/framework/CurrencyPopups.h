#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Object.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"

namespace halvane {

// Which currency a prompt speaks of, as the openers pass it.
namespace CurrencyIndex {
inline constexpr int32_t Energy = 1;
inline constexpr int32_t Gold = 3;
inline constexpr int32_t Diamond = 4;
inline constexpr int32_t HeroExp0 = 5;  // "Item_ETC_Hero_Exp_0"
inline constexpr int32_t HeroExp1 = 6;  // "Item_ETC_Hero_Exp_1"
}  // namespace CurrencyIndex

// "You lack this currency": its confirm opens the mini shop on the currency's page.
class UI_PopUp_CurrencyRequest final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_PopUp_CurrencyRequest";
  std::string_view PopUpName() const override { return Name; }

  void Awake() override;
  void ShowCallback() override {}
  void HideCallback() override {}
  // Keeps the index (the confirm goes by it); a currency without a text leaves the text.
  void SetView(int32_t itemIndex);
  void OnComfirmButtonClicked();
  void OnConfirmButtonClicked() override { OnComfirmButtonClicked(); }
  void OnCloseButtonClicked() override { HideSelf(); }
  // The text key of the index; empty for an index without one.
  static std::string_view TextKey(int32_t itemIndex);

  engine::Ref<engine::TextMeshText> text;
  int32_t _itemIndex = 0;
};

// "You lack this hero-growth material": only closes.
class UI_PopUp_CurrencyLack final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_PopUp_CurrencyLack";
  std::string_view PopUpName() const override { return Name; }

  void Awake() override;
  void ShowCallback() override {}
  void HideCallback() override {}
  void SetView(int32_t itemIndex);
  void OnCloseButtonClicked() override { HideSelf(); }
  static std::string_view TextKey(int32_t itemIndex);

  engine::Ref<engine::TextMeshText> text;
};

// The owned gold, in short and in whole.
class UI_Popup_CurrencyInfo final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_Popup_CurrencyInfo";
  static constexpr std::string_view TextKeyName = "UI_Popup_CurrencyInfo_CurrentGold_Text";
  std::string_view PopUpName() const override { return Name; }

  void Awake() override;
  void OnEnable() override;
  // Hides the popup of its own object's name.
  void Hide() override;

  engine::Ref<engine::TextMeshText> Currency;
};

// A prompt whose texts are all in its template (title, text, close): it binds them when shown
// and closes the popup of its own name. Serves "UI_PopUp_CurrencyRequest_NeedGold" and
// "UI_PopUp_CurrencyRequest_NeedDiamond".
class UI_PopUp_TemplateNotice final : public UI_PopUp_Request {
 public:
  std::string_view PopUpName() const override;

  void Awake() override;
  void ShowCallback() override;
  void HideCallback() override {}

  engine::Ref<engine::TextMeshText> _text_title;
  engine::Ref<engine::TextMeshText> _text_description;
  std::string titleKey;
  std::string descriptionKey;
};

// The price checks: true when the owned amount covers the cost ("at least"); otherwise the
// currency's prompt opens and the answer is false.
class CurrencyPopupManager {
 public:
  static constexpr std::string_view NeedGold = "UI_PopUp_CurrencyRequest_NeedGold";
  static constexpr std::string_view NeedDiamond = "UI_PopUp_CurrencyRequest_NeedDiamond";

  static bool CheckCanBuy_Diamond(double cost);
  static bool CheckCanBuy_Gold(float cost);
};

}  // namespace halvane
