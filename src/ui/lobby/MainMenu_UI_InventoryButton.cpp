/*
 * Compares how many items are held with how many fit, and shows a warning mark, a full mark or
 * neither on the lobby's inventory button. ComputeMark decides from the hub's data alone, and
 * SetWarningObj applies its answer to the two mark objects. SetWarningObjAsync first asks for
 * fresh item data and then takes the same path, so both entry points follow one rule.
 */
#include "ui/lobby/MainMenu_UI_InventoryButton.h"

#include <exception>
#include <string>

#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "hub/ShopLinks.h"
#include "hub/ShopRules.h"

namespace halvane {

namespace {
void SetMark(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.Get(); o && o->activeSelf() != on) o->SetActive(on);
}
}  // namespace

// Both marks start hidden and stay so until one of the SetWarningObj methods runs; Awake itself
// computes nothing.
void MainMenu_UI_InventoryButton::Awake() {
  SetMark(obj_warning, false);
  SetMark(obj_full, false);
  engine::Ref<MainMenu_UI_InventoryButton> self(this);
  if (auto* button = GetComponent<engine::Button>())
    button->onClick.Subscribe([self] {
      if (MainMenu_UI_InventoryButton* inventory = self.Get()) inventory->OnButtonClicked();
    });
}

void MainMenu_UI_InventoryButton::OnButtonClicked() {
  Core* core = Core::Instance();
  if (core && core->uiPopUpManager) core->uiPopUpManager->Show(InventoryPopUp);
}

// Full wins over Warning. With a capacity of 100 and a ratio of 0.75, 74 items give None, 75 to 99
// give Warning and 100 or more give Full.
MainMenu_UI_InventoryButton::Mark MainMenu_UI_InventoryButton::ComputeMark() {
  Core* core = Core::Instance();
  if (!core || !core->mspManager) return Mark::None;
  // If the row is missing, a ratio of 1 puts the warning threshold at capacity, where Full has
  // already been returned, so the warning simply never shows.
  float ratio = 1.0f;
  if (RecordPtr<MSP_Inventory_Base> row =
          shoprules::FindRow(core->mspManager->Inventory_Base(), FullWarningKey))
    ratio = row->Var_0;
  else
    GameUtils::Error(std::string("MainMenu_UI_InventoryButton / no row ") + FullWarningKey);
  const Core::EquipmentSet& equipment = core->EquipmentDataSet();
  // A tab absent from the equipment set holds nothing and counts as 0.
  auto tabCount = [&](int32_t tab) -> int32_t {
    auto found = equipment.find(tab);
    return found == equipment.end() ? 0 : static_cast<int32_t>(found->second.size());
  };
  // The order must match the slot index passed to GetInventorySlotCount: 0 and 1 are equipment
  // tabs, 2 is the separate ETC set.
  const int32_t counts[3] = {tabCount(0), tabCount(1), static_cast<int32_t>(core->ETCDataSet().size())};
  int32_t capacity[3] = {};
  for (int32_t i = 0; i < 3; ++i) capacity[i] = core->GetInventorySlotCount(i);
  // Finishes all three tabs before any warning test; merged into one loop, a nearly full tab 0
  // would hide a full tab 2.
  for (int32_t i = 0; i < 3; ++i)
    if (counts[i] >= capacity[i]) return Mark::Full;
  for (int32_t i = 0; i < 3; ++i)
    if (static_cast<float>(counts[i]) >= ratio * static_cast<float>(capacity[i])) return Mark::Warning;
  return Mark::None;
}

void MainMenu_UI_InventoryButton::SetWarningObj() {
  Mark mark = Mark::None;
  // If the data can't be read, the mark stays None and both objects are hidden instead of showing
  // an old state.
  try {
    mark = ComputeMark();
  } catch (const std::exception& e) {
    GameUtils::Error(std::string("MainMenu_UI_InventoryButton / SetWarningObj / ") + e.what());
  }
  SetMark(obj_full, mark == Mark::Full);
  SetMark(obj_warning, mark == Mark::Warning);
}

engine::Task<void> MainMenu_UI_InventoryButton::SetWarningObjAsync() {
  // The button may be destroyed during the reload, so the reference is tested again before the
  // marks are set.
  engine::Ref<MainMenu_UI_InventoryButton> self(this);
  SetMark(obj_warning, false);
  SetMark(obj_full, false);
  if (ShopProtocolLink* client = ShopProtocolLink::Instance()) {
    try {
      auto reload = client->Protocol_OutGame_InitItemDataSet();
      co_await std::move(reload);
    } catch (const std::exception& e) {
      GameUtils::Error(std::string("MainMenu_UI_InventoryButton / SetWarningObjAsync / ") + e.what());
    }
  }
  if (self) self->SetWarningObj();
}

void RegisterMainMenuInventoryButtonComponentType() {
  using B = MainMenu_UI_InventoryButton;
  engine::ComponentTypes::Global()
      .Register<B>("MainMenu_UI_InventoryButton")
      .Reference("obj_warning", &B::obj_warning)
      .Reference("obj_full", &B::obj_full);
}

}  // namespace halvane
