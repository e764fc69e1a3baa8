#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "data/balance/ShopSchemas.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"

namespace halvane {

// Sells one more step of room for diamonds: the hero list (tab 3) or one inventory tab (0 to
// 2). It shows the diamonds owned against the step's price and the room now and after; the
// server charges and keeps the step. The opener's completion runs only after the server has
// granted the step, so its toast never reports an expansion that did not happen.
class UI_PopUp_ExpandSlot final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_PopUp_ExpandSlot";
  static constexpr std::string_view WarningName = "UI_PopUp_ExpandSlot_Warning";
  static constexpr std::string_view DescriptionKey = "UI_PopUp_ExpandSlot_Text0";
  static constexpr int32_t HeroTab = 3;
  std::string_view PopUpName() const override { return Name; }

  // Keeps the tab and the completion and starts reading the offer (not awaited).
  void SetView(int32_t tabIndex, std::function<void()> onComplete);
  // Reads the step count, the diamonds and the tab's row from the server, then the texts.
  engine::Task<void> GetExpandData();
  // The texts from the stores; false (logged) when the tab has no row.
  bool ShowOffer();
  void OnExpandButtonClicked();
  engine::Task<void> Expand();
  void OnCloseButtonClicked() override;
  // The server's answer: a granted step is stored with the diamonds left, the popup closes and
  // the completion runs; a refusal only closes.
  void Answered(bool success, int32_t steps, double diamonds);

  // The rules, on their own.
  static int32_t SlotCount(const MSP_Inventory& row, int32_t steps);
  static int64_t Price(const MSP_Inventory& row, int32_t steps);

  engine::Ref<engine::TextMeshText> text_description, text_cost;
  int32_t _tabIndex = -1;
  std::function<void()> _onComplete;
  float _cost = 0;

 private:
  static std::optional<MSP_Inventory> Row(int32_t tab);
};

// The notice that every step is bought; its close hides it.
class UI_PopUp_ExpandSlot_Warning final : public UI_PopUp_Notice {
 public:
  static constexpr std::string_view Name = UI_PopUp_ExpandSlot::WarningName;
  std::string_view PopUpName() const override { return Name; }
};

}  // namespace halvane
