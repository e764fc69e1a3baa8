#pragma once

// The lobby's inventory button: opens the inventory and carries a warning mark when a tab
// (weapons, armour, consumables) is nearly full and a full mark when one is full.

#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"

namespace halvane {

class MainMenu_UI_InventoryButton final : public engine::Component {
 public:
  static constexpr std::string_view InventoryPopUp = "UI_PopUp_Inventory";
  static constexpr const char* FullWarningKey = "Inventory_Base_FullWarning";

  engine::Ref<engine::GameObject> obj_warning;
  engine::Ref<engine::GameObject> obj_full;

  void Awake() override;
  void OnButtonClicked();
  // The marks from the item data held.
  void SetWarningObj();
  // Both marks hidden, the items reloaded from the server, then the marks (also after a failed
  // reload, from what is held).
  engine::Task<void> SetWarningObjAsync();

  enum class Mark { None, Warning, Full };
  // Of the held counts against the tabs' capacities and the warning ratio.
  static Mark ComputeMark();
};

void RegisterMainMenuInventoryButtonComponentType();

}  // namespace halvane
