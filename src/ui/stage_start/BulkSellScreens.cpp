// The bulk sale's popups wired to their templates.
#include <string>

#include "engine/Templates.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/ChildParts.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"
#include "ui/stage_start/UI_Popup_Inventory_Sell.h"

namespace halvane {

namespace {

// Registers a builder for each popup of the bulk sale. When a template is built, its Wire function
// adds the popup's component to the root, hands it the child parts it writes to and routes the
// buttons and sliders to the component's methods. Child paths such as "Panel/Button_Close" are the
// contract with the templates, so a renamed node loses its wiring here. InstallBulkSellScreens
// ties the names to the builders and gives the hero description popup its way into the sale.
void ExtendSale(std::string_view name, engine::TemplateFactory part) {
  engine::TemplateRegistry::Global().Extend("PopUpPools/" + std::string(name), "ui_stage_start",
                                            std::move(part));
}

void WireSell(engine::GameObject& root) {
  auto* popup = root.AddComponent<UI_Popup_Inventory_Sell>();
  // The count is not fixed: the loop stops at the first number without a child. A template with
  // Toggle_Type_0, Toggle_Type_1 and Toggle_Type_3 gets two toggles wired, so the numbering must
  // have no gap.
  for (int32_t i = 0; Child(root, "Panel/Toggle_Type_" + std::to_string(i)); ++i) {
    const std::string toggle = "Panel/Toggle_Type_" + std::to_string(i);
    // The mark goes into the list even if the toggle has none, which keeps a mark's place in the
    // list equal to the number its button sends.
    popup->Obj_SelectedType.emplace_back(Child(root, toggle + "/Mark"));
    WireButton(&root, toggle, [popup, i] { popup->OnTypeButtonClicked(i); });
  }
  // The template decides how many grades the sale offers.
  for (int32_t i = 0; Child(root, "Panel/Toggle_Grade_" + std::to_string(i)); ++i) {
    const std::string toggle = "Panel/Toggle_Grade_" + std::to_string(i);
    popup->Obj_SelectedGrade.emplace_back(Child(root, toggle + "/Mark"));
    WireButton(&root, toggle, [popup, i] { popup->OnGradeButtonClicked(i); });
  }
  popup->Text_Count = ChildPart<engine::TextMeshText>(root, "Panel/Text_Count");
  popup->Text_Price = ChildPart<engine::TextMeshText>(root, "Panel/Text_Price");
  WireButton(&root, "Panel/Button_Reset", [popup] { popup->OnFilterInitButtonClicked(); });
  WireButton(&root, "Panel/Button_Sell", [popup] { popup->OnSellButtonClicked(); });
  WireButton(&root, "Panel/Button_Close", [popup] { popup->OnCloseButtonClicked(); });
}

void WireWarning(engine::GameObject& root) {
  auto* popup = root.AddComponent<UI_Popup_Inventory_Sell_Warning>();
  popup->_text = ChildPart<engine::TextMeshText>(root, "Panel/Text_Price");
  WireButton(&root, "Panel/Button_Sell", [popup] { popup->OnSellButtonClicked(); });
  WireButton(&root, "Panel/Button_Close", [popup] { popup->OnCloseButtonClicked(); });
}

void WireComplete(engine::GameObject& root) {
  auto* popup = root.AddComponent<UI_Popup_Inventory_Sell_Complete>();
  popup->Text_Price = ChildPart<engine::TextMeshText>(root, "Panel/Text_Price");
  WireButton(&root, "Panel/Button_Close", [popup] { popup->Click_Close(); });
}

// One builder serves the notices that have nothing but a close button. Notice has to be a
// component with a Click_Close method.
template <class Notice>
void WireNotice(engine::GameObject& root) {
  auto* popup = root.AddComponent<Notice>();
  WireButton(&root, "Panel/Button_Close", [popup] { popup->Click_Close(); });
}

void WireSelectLevel(engine::GameObject& root) {
  using Range = UI_Popup_Inventory_Sell_SelectLevel;
  auto* popup = root.AddComponent<Range>();
  popup->Slider_Min = ChildPart<engine::Slider>(root, "Panel/Slider_Min");
  popup->Slider_Max = ChildPart<engine::Slider>(root, "Panel/Slider_Max");
  popup->Text_Min = ChildPart<engine::TextMeshText>(root, "Panel/Text_Min");
  popup->Text_Max = ChildPart<engine::TextMeshText>(root, "Panel/Text_Max");
  // Only the subscription needs the slider to exist. Without one the popup keeps an empty
  // reference, and the texts and step buttons below are still wired.
  if (engine::Slider* slider = popup->Slider_Min.Get())
    slider->onValueChanged.Subscribe([popup](float value) { popup->OnMinSliderChanged(value); });
  if (engine::Slider* slider = popup->Slider_Max.Get())
    slider->onValueChanged.Subscribe([popup](float value) { popup->OnMaxSliderChanged(value); });
  // The flag carries the direction: Down buttons send false and Up buttons true, so each end of
  // the range needs one handler for both of its buttons.
  WireButton(&root, "Panel/Button_MinDown", [popup] { popup->OnMinButtonClicked(false); });
  WireButton(&root, "Panel/Button_MinUp", [popup] { popup->OnMinButtonClicked(true); });
  WireButton(&root, "Panel/Button_MaxDown", [popup] { popup->OnMaxButtonClicked(false); });
  WireButton(&root, "Panel/Button_MaxUp", [popup] { popup->OnMaxButtonClicked(true); });
  WireButton(&root, "Panel/Button_OK", [popup] { popup->OnOkButtonClicked(); });
  WireButton(&root, "Panel/Button_Close", [popup] { popup->OnCloseButtonClicked(); });
}

}  // namespace

void InstallBulkSellScreens() {
  ExtendSale(UI_Popup_Inventory_Sell::Name, WireSell);
  ExtendSale(UI_Popup_Inventory_Sell_Warning::Name, WireWarning);
  ExtendSale(UI_Popup_Inventory_Sell_Complete::Name, WireComplete);
  ExtendSale(UI_Popup_Inventory_Sell_NeedCheck::Name, WireNotice<UI_Popup_Inventory_Sell_NeedCheck>);
  ExtendSale(UI_Popup_Inventory_Sell_NoSelectedItem::Name,
             WireNotice<UI_Popup_Inventory_Sell_NoSelectedItem>);
  ExtendSale(UI_Popup_Inventory_Sell_SelectLevel::Name, WireSelectLevel);
  // The hero description popup calls the sale through this static hook, and until this line has
  // run the hook does not lead to the sale.
  UI_PopUp_Heroes_HeroDescription::openBulkSell = [] { UI_Popup_Inventory_Sell::Open(); };
}

}  // namespace halvane
