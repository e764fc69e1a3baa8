/*
 * Gives the stage-start popups their components and installs the hooks through which other screens
 * reach them. InstallStageStartScreens is the entry point: it hands the Wire functions and some
 * small lambdas to the template registry, and their child lookups run only when such a function is
 * called with a root object. Typically a function adds the popup's component, fills its references
 * by child path and binds the buttons to its methods. The paths are the contract with the
 * templates, so a renamed node needs its string changed here too. Back-key operations, line-up
 * links and the hero detail's callbacks are set in the same pass.
 */
#include <string>
#include <utility>

#include "engine/Templates.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/ChildParts.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/heroes/HeroScreens.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"
#include "ui/stage_start/StageEntryPopups.h"
#include "ui/stage_start/StageStartRun.h"
#include "ui/stage_start/UI_PopUp_Inventory.h"
#include "ui/stage_start/UI_PopUp_Inventory_ItemDescription_ETC.h"
#include "ui/stage_start/UI_PopUp_Inventory_ItemDescription_Equipment.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"
#include "ui/stage_start/UI_PopUp_StageStart_SelectHero.h"
#include "ui/stage_start/UI_Popup_Inventory_Sell.h"
#include "ui/stage_start/UI_StatusImproved.h"

namespace halvane {

namespace {

// Builds the pool path from a bare popup name, so callers pass only the Name constant. The team
// preview's path comes whole from InGamePrepare::TemplatePath and therefore goes to the registry
// without this helper.
void Extend(std::string_view name, engine::TemplateFactory part) {
  engine::TemplateRegistry::Global().Extend("PopUpPools/" + std::string(name), "ui_stage_start",
                                            std::move(part));
}

// The button handlers keep the card as a raw pointer. This relies on the card sitting on the same
// root under which the buttons are found, so that they live and go together.
void WireCard(engine::GameObject& root) {
  auto* card = root.AddComponent<UI_PopUp_StageStart>();
  card->text_Chapter = ChildPart<engine::TextMeshText>(root, "Panel/Text_Chapter");
  // Stars and mission texts pair up by position: Image_Star_A is entry 0 beside Text_Star_0, B is
  // 1 and C is 2. Entries are added without a check, so a child that is not found does not shift
  // the ones after it.
  for (const char* star : {"A", "B", "C"})
    card->image_Star.emplace_back(
        ChildPart<engine::Image>(root, std::string("Panel/Stars/Image_Star_") + star));
  // One mission text per star mission.
  for (int i = 0; i < 3; ++i)
    card->text_Star.emplace_back(
        ChildPart<engine::TextMeshText>(root, "Panel/Missions/Text_Star_" + std::to_string(i)));
  // The lookup can come back null, so it is tested before transform() is called; without the row
  // the parent field keeps the value it had.
  if (engine::GameObject* row = Child(root, "Panel/Panel_Monster"))
    card->monsterPrefabParnet = row->transform();
  if (engine::GameObject* row = Child(root, "Panel/Panel_Reward")) card->itemPrefabParnet = row->transform();
  card->button_StarInfo = Child(root, "Panel/Button_StarInfo");
  card->panel_StarInfo = Child(root, "Panel/Panel_StarInfo");
  card->obj_StartButton = ChildPart<engine::Button>(root, "Panel/Button_Start");
  if (engine::GameObject* unmask = Child(root, "Unmask")) card->unmaskTr = unmask->transform();
  WireButton(&root, "Panel/Button_Start", [card] { card->OnStartButtonClicked_(); });
  WireButton(&root, "Panel/Button_Energy", [card] { card->OnEnergyButtonClicked(); });
  WireButton(&root, "Panel/Button_Close", [card] { card->OnCloseButtonClicked(); });
  // This press has no method on the card. It asks for the popup manager at the moment of the tap,
  // so a missing core or manager makes it do nothing.
  WireButton(&root, "Panel/Button_Property", [] {
    Core* core = Core::Instance();
    if (core && core->uiPopUpManager) core->uiPopUpManager->Show(UI_PopUp_StageStart_Property::Name);
  });
}

void WireLineUp(engine::GameObject& root) {
  auto* lineUp = root.AddComponent<UI_PopUp_StageStartPrepare>();
  lineUp->text_Chapter = ChildPart<engine::TextMeshText>(root, "Panel/Text_Chapter");
  lineUp->text_Energy = ChildPart<engine::TextMeshText>(root, "Panel/Button_Start/Text_Energy");
  lineUp->energy_text = ChildPart<engine::TextMeshText>(root, "Panel/Energy/Text_Energy");
  lineUp->Obj_EnergyTimer = Child(root, "Panel/Energy/Obj_EnergyTimer");
  lineUp->text_EnergyTimer = ChildPart<engine::TextMeshText>(root, "Panel/Energy/Obj_EnergyTimer/Text_Timer");
  lineUp->text_hero_power = ChildPart<engine::TextMeshText>(root, "Panel/Power/Text_HeroPower");
  lineUp->text_monster_power = ChildPart<engine::TextMeshText>(root, "Panel/Power/Text_MonsterPower");
  lineUp->obj_powerUp = Child(root, "Panel/Button_PowerUp");
  lineUp->obj_powerUpHighlight = Child(root, "Panel/Button_PowerUp_Highlight");
  lineUp->Btn_Sort_Grade = Child(root, "Panel/Btn_Sort_Grade");
  lineUp->Btn_Sort_Level = Child(root, "Panel/Btn_Sort_Level");
  // One pass fills the parallel lists, so entry i of the info, level, icon and leader lists
  // belongs to slot i. For i = 2 the hero paths start with Panel/Slots/Slot_2 and the enemy paths
  // with Panel/Enemies/Enemy_2. The count is the preview's own, which keeps both sides at the same
  // number of slots.
  for (int i = 0; i < InGamePrepare::SlotCount; ++i) {
    const std::string slot = "Panel/Slots/Slot_" + std::to_string(i);
    lineUp->obj_heroInfo_child.emplace_back(Child(root, slot + "/Info"));
    lineUp->text_heroLevel.emplace_back(ChildPart<engine::TextMeshText>(root, slot + "/Info/Text_Level"));
    lineUp->img_heroPropertyIcon.emplace_back(ChildPart<engine::Image>(root, slot + "/Info/Icon_Element"));
    lineUp->obj_heroLeader.emplace_back(Child(root, slot + "/Obj_Leader"));
    lineUp->obj_heroInfo_parent.emplace_back(Child(root, slot + "/Info"));
    const std::string enemy = "Panel/Enemies/Enemy_" + std::to_string(i);
    lineUp->obj_monsterInfo.emplace_back(Child(root, enemy + "/Info"));
    lineUp->text_monsterLevel.emplace_back(ChildPart<engine::TextMeshText>(root, enemy + "/Info/Text_Level"));
    lineUp->img_monsterPropertyIcon.emplace_back(
        ChildPart<engine::Image>(root, enemy + "/Info/Icon_Element"));
    // The touch areas over the team models: a tap picks the leader, a drag moves or swaps.
    for (auto [path, list] :
         {std::pair{slot, &lineUp->HeroDragHanderList}, std::pair{enemy, &lineUp->MonsterDragHanderList}}) {
      engine::GameObject* node = Child(root, path);
      // A missing node is skipped here, unlike in the lists above, so a handler's position need
      // not be its slot number. If node 1 were absent, entry 1 would be the area of slot 2;
      // area->index still holds 2.
      if (!node) continue;
      auto* area = node->AddComponent<UI_PopUp_StageStartPrepare_HeroDragHandler>();
      area->index = i;
      // Both lists hold the same handler type, so the address of the list tells the sides apart:
      // areas over enemies are marked as dummies, areas over the player's heroes are not.
      area->isDummy = list == &lineUp->MonsterDragHanderList;
      list->emplace_back(area);
    }
  }
  lineUp->Lock_Energy = ChildPart<UI_Level_Lock>(root, "Panel/Energy/Lock_Energy");
  WireButton(&root, "Panel/Energy", [lineUp] { lineUp->OnHeartButtonClicked(); });
  lineUp->scroller = ChildPart<engine::RecyclingScroller>(root, "Panel/HeroList");
  // The line-up itself acts as the list's delegate, so it must stay alive for as long as the
  // scroller can call it.
  if (lineUp->scroller) lineUp->scroller->SetDelegate(lineUp);
  lineUp->btn_StartButton = ChildPart<engine::Button>(root, "Panel/Button_Start");
  lineUp->x2speed_button = Child(root, "Panel/Button_X2Speed");
  lineUp->x2speed_enabled = Child(root, "Panel/Button_X2Speed/Enabled");
  lineUp->x2speed_disabled = Child(root, "Panel/Button_X2Speed/Disabled");
  lineUp->x2speed_text = ChildPart<engine::TextMeshText>(root, "Panel/Button_X2Speed/Text");
  WireButton(&root, "Panel/Button_Start", [lineUp] { lineUp->OnStartButtonClicked(); });
  WireButton(&root, "Panel/Button_X2Speed", [lineUp] { lineUp->OnX2SpeedButtonClicked(); });
  WireButton(&root, "Panel/Button_Close", [lineUp] { lineUp->OnCloseButtonClicked(); });
  WireButton(&root, "Panel/Button_Energy", [lineUp] { lineUp->OnEnergyButtonClicked(); });
  WireButton(&root, "Panel/Button_PowerUp", [lineUp] { lineUp->OnPowerUpButtonClicked(); });
  // The highlighted button is a separate node, so it needs its own binding to the shared handler;
  // without it a tap on the highlight would not reach the line-up.
  WireButton(&root, "Panel/Button_PowerUp_Highlight", [lineUp] { lineUp->OnPowerUpButtonClicked(); });
  // The argument is the sort kind: 0 from the grade button, 1 from the level button. The
  // inventory's class button also passes 1, so the number has meaning only within its own popup.
  WireButton(&root, "Panel/Btn_Sort_Grade", [lineUp] { lineUp->OnSortButtonClicked(0); });
  WireButton(&root, "Panel/Btn_Sort_Level", [lineUp] { lineUp->OnSortButtonClicked(1); });
}

// Of the four popups installed here, only the power warning gets a back-key operation; the other
// three register a template part alone.
void InstallEntryPopUps() {
  using Power = UI_PopUp_StageStartPrepare_PowerWarning;
  Extend(Power::Name, [](engine::GameObject& root) {
    auto* popup = root.AddComponent<Power>();
    // After this part has run the warning has its references but no data yet: the two powers and
    // both callbacks arrive through SetView.
    popup->text_heroPower = ChildPart<engine::TextMeshText>(root, "Panel/Text_HeroPower");
    popup->text_enemyPower = ChildPart<engine::TextMeshText>(root, "Panel/Text_EnemyPower");
    WireButton(&root, "Panel/Button_Start", [popup] { popup->OnStartButtonClicked(); });
    WireButton(&root, "Panel/Button_Close", [popup] { popup->OnCloseButtonClicked(); });
    WireButton(&root, "Panel/Button_LevelUp", [popup] { popup->OnLevelUpButtonClicked(); });
  });
  // Its back key closes it through its own operation, so the line-up's start takes presses again.
  BackKeyManager::RegisterOperation(std::string(Power::Name), "OnCloseButtonClicked",
                                    [](engine::GameObject& popup) {
                                      // The operation is given the popup's root and not the
                                      // component, so it looks the warning up again and does
                                      // nothing if the root carries none.
                                      if (auto* warning = popup.GetComponent<Power>())
                                        warning->OnCloseButtonClicked();
                                    });
  using Inventory = UI_PopUp_StageStart_InventoryWarning;
  Extend(Inventory::Name, [](engine::GameObject& root) {
    auto* popup = root.AddComponent<Inventory>();
    WireButton(&root, "Panel/Button_Sell", [popup] { popup->OnSellButtonClicked(); });
    WireButton(&root, "Panel/Button_Close", [popup] { popup->OnCloseButtonClicked(); });
  });
  using MainHero = UI_PopUp_StageStart_MainHeroWarning;
  Extend(MainHero::Name, [](engine::GameObject& root) {
    auto* popup = root.AddComponent<MainHero>();
    WireButton(&root, "Panel/Button_Close", [popup] { popup->OnCloseButtonClicked(); });
  });
  using X2 = UI_PopUp_StageStart_GetX2Speed;
  Extend(X2::Name, [](engine::GameObject& root) {
    auto* popup = root.AddComponent<X2>();
    popup->text = ChildPart<engine::TextMeshText>(root, "Panel/Text");
    WireButton(&root, "Panel/Button_Confirm", [popup] { popup->OnButtonClicked_Confirm(); });
    WireButton(&root, "Panel/Button_Close", [popup] { popup->OnButtonClicked_Close(); });
  });
}

void WireInventory(engine::GameObject& root) {
  auto* inventory = root.AddComponent<UI_PopUp_Inventory>();
  for (int i = 0; i < UI_PopUp_Inventory::TabCount; ++i) {
    const std::string tab = "Panel/Tabs/Tab_" + std::to_string(i);
    // Each tab has four state objects, kept in four lists with the tab number as index: for i = 0,
    // Panel/Tabs/Tab_0/Normal becomes TabButtons_Normal[0].
    inventory->TabButtons_Normal.emplace_back(Child(root, tab + "/Normal"));
    inventory->TabButtons_Selected.emplace_back(Child(root, tab + "/Selected"));
    inventory->TabButtons_Warning.emplace_back(Child(root, tab + "/Warning"));
    inventory->TabButtons_Full.emplace_back(Child(root, tab + "/Full"));
    // The tab node itself is the button. The number is captured by value so that each handler
    // keeps its own; a reference would dangle once the loop has ended.
    WireButton(&root, tab, [inventory, i] { inventory->OnInventoryTabButtonClicked(i); });
  }
  inventory->text_SlotCount = ChildPart<engine::TextMeshText>(root, "Panel/Text_SlotCount");
  inventory->text_inventoryEmpty = Child(root, "Panel/Text_Empty");
  inventory->Btn_Sort_Grade = Child(root, "Panel/Btn_Sort_Grade");
  inventory->Btn_Sort_Class = Child(root, "Panel/Btn_Sort_Class");
  inventory->ScrollView = ChildPart<engine::RecyclingScroller>(root, "Panel/Scroller");
  // This is a registry path and not a child path, with the same prefix that Extend puts before a
  // name.
  inventory->rowTemplate = "PopUpPools/" + std::string(UI_Item_ItemRow_5::TemplateName);
  // The delegate is set after rowTemplate, so the row's path is already known if the list asks for
  // cells straight away.
  if (engine::RecyclingScroller* list = inventory->ScrollView.Get()) list->SetDelegate(inventory);
  // The shown button names the order now; a tap turns to the other one.
  WireButton(&root, "Panel/Btn_Sort_Grade", [inventory] { inventory->OnSortButtonClicked(0); });
  WireButton(&root, "Panel/Btn_Sort_Class", [inventory] { inventory->OnSortButtonClicked(1); });
  WireButton(&root, "Panel/Button_Expand", [inventory] { inventory->OnInventoryExpandButtonClicked(); });
  WireButton(&root, "Panel/Button_Close", [inventory] { inventory->OnCloseButtonClicked(); });
  // Stays at the end, after both sort buttons have been looked up and stored.
  inventory->SetSortButtons();
}

// Components already on the template are reused and added only when absent, so a root that has
// them does not get a second set. Without Panel/Container the function stops early: the popup
// component is there, but it has no container and no prepared lines.
void WireStatusImproved(engine::GameObject& root) {
  auto* popup = root.GetComponent<UI_StatusImproved>();
  if (!popup) popup = root.AddComponent<UI_StatusImproved>();
  engine::GameObject* lines = Child(root, "Panel/Container");
  if (!lines) return;
  popup->container = lines->transform();
  for (int32_t i = 0; i < lines->transform()->childCount(); ++i) {
    engine::GameObject& line = *lines->transform()->GetChild(i)->gameObject();
    auto* view = line.GetComponent<UI_StatusImproved_Item>();
    if (!view) view = line.AddComponent<UI_StatusImproved_Item>();
    view->image_bg = line.GetComponent<engine::Image>();
    view->text = ChildPart<engine::TextMeshText>(line, "Text");
    // The template's first line gives the colours a new line shows; it fades to them unseen.
    if (i == 0) {
      // Background and text are tested separately, so a first line that lacks one still supplies
      // the colours of the other.
      if (engine::Image* bg = view->image_bg.Get()) {
        popup->defaultBgColor = bg->color;
        // Only alpha changes: a background of (0.2, 0.4, 0.6, 1) fades to (0.2, 0.4, 0.6, 0).
        // Keeping red, green and blue makes the line turn transparent without drifting towards
        // black on the way.
        popup->fadeOutBgColor = base::Color(bg->color.r, bg->color.g, bg->color.b, 0);
      }
      if (engine::TextMeshText* text = view->text.Get()) {
        popup->defaultTextColor = text->color;
        popup->fadeOutTextColor = base::Color(text->color.r, text->color.g, text->color.b, 0);
      }
    }
  }
  // Runs after the loop, when the existing lines have their views and the default and fade-out
  // colours have been read.
  popup->PrepareLines();
}

using EquipmentDetail = UI_PopUp_Inventory_ItemDescription_Equipment;

// One function wires the Type, Text, Icon and Icon_Clickable rows, so it asks for the full set of
// children whatever the kind. Code that uses a row has to reckon with references that found no
// child.
void WireStatRow(engine::GameObject& root) {
  auto* row = root.AddComponent<UI_Inventory_ItemStatRow_CellView>();
  row->BG = ChildPart<engine::Image>(root, "BG");
  row->Icon = ChildPart<engine::Image>(root, "Icon");
  row->Text = ChildPart<engine::TextMeshText>(root, "Text");
  row->Text_Sub = ChildPart<engine::TextMeshText>(root, "Text_Sub");
  row->item_SkillIcon = ChildPart<Item_SkillIcon>(root, "Item_SkillIcon");
  row->SelectShot_SlotItem = ChildPart<UI_Popup_SelectShot_SlotItem>(root, "SelectShot_SlotItem");
  WireButton(&root, "", [row] { row->OnClick(); });
}

void WireEquipmentDetail(engine::GameObject& root) {
  auto* detail = root.AddComponent<EquipmentDetail>();
  const std::string p = "Panel/";
  if (engine::GameObject* holder = Child(root, p + "Item")) detail->itemHolder = holder->transform();
  // The table pairs a pointer to a member with the name of its child, and the loop assigns through
  // detail->*field. The first entry spells out std::pair because it fixes the element type that
  // the bare braces after it are converted to. A further text of this kind needs one more line
  // here and its field in the class.
  for (auto [field, name] : {std::pair{&EquipmentDetail::Text_Grade, "Text_Grade"},
                             {&EquipmentDetail::Text_Bound, "Text_Bound"},
                             {&EquipmentDetail::Text_GroupType, "Text_GroupType"},
                             {&EquipmentDetail::Text_DetailType, "Text_DetailType"},
                             {&EquipmentDetail::Text_Name, "Text_Name"},
                             {&EquipmentDetail::Text_BasicStat, "Text_BasicStat"},
                             {&EquipmentDetail::Text_StatType, "Text_StatType"},
                             {&EquipmentDetail::Text_Stat0, "Text_Stat0"},
                             {&EquipmentDetail::Text_Stat1, "Text_Stat1"}})
    detail->*field = ChildPart<engine::TextMeshText>(root, p + name);
  detail->Btn_Locked = Child(root, p + "Btn_Locked");
  detail->Btn_Unlocked = Child(root, p + "Btn_Unlocked");
  const std::string buttons = p + "ButtonList_NoPreview/";
  detail->Btn_Equip = Child(root, buttons + "Btn_Equip");
  detail->Btn_Unequip = Child(root, buttons + "Btn_Unequip");
  detail->Btn_CannotEquip = Child(root, buttons + "Btn_CannotEquip");
  // The parent of the equip, unequip, sell and reinforce buttons is stored as well, so the whole
  // group can be switched through one object.
  detail->ButtonList_NoPreview.emplace_back(Child(root, p + "ButtonList_NoPreview"));
  detail->Scroll_Status = ChildPart<engine::RecyclingScroller>(root, p + "Frame_Status/Scroll_Status");
  detail->Scroll_Status_Preview =
      ChildPart<engine::RecyclingScroller>(root, p + "Frame_Status_Preview/Scroll_Status_Preview");
  // These five are registry paths of cell templates, not children of this popup. They have to
  // match what InstallStageStartScreens registers: the four kinds wired by WireStatRow, and
  // Item_StatRow_Line, which has a registration of its own.
  detail->TypeCellView = "PopUpPools/Item_StatRow_Type";
  detail->TextCellView = "PopUpPools/Item_StatRow_Text";
  detail->IconCellView = "PopUpPools/Item_StatRow_Icon";
  detail->Icon_ClickableCellView = "PopUpPools/Item_StatRow_Icon_Clickable";
  detail->LineCellView = "PopUpPools/Item_StatRow_Line";
  WireButton(&root, p + "Btn_Locked", [detail] { detail->Click_LockedButton(); });
  WireButton(&root, p + "Btn_Unlocked", [detail] { detail->Click_UnlockedButton(); });
  WireButton(&root, buttons + "Btn_Equip", [detail] { detail->Click_EquipButton(); });
  WireButton(&root, buttons + "Btn_Unequip", [detail] { detail->Click_UnequipButton(); });
  WireButton(&root, buttons + "Btn_Sell", [detail] { detail->Click_SellButton(); });
  // The lock is a child of the reinforce button. The press below is bound whether or not a lock is
  // found, and no level is tested at this point.
  detail->levelInfo = ChildPart<UI_Level_Lock>(root, buttons + "Btn_Reinforce/Lock");
  WireButton(&root, buttons + "Btn_Reinforce", [detail] { detail->Click_ReinforceButton(); });
  WireButton(&root, p + "Button_Close", [detail] { detail->Click_CloseButton(); });
}

using EtcDetail = UI_PopUp_Inventory_ItemDescription_ETC;

// The popup has two alternative panels, each with its own description text; the usable one also
// holds the use button and the slider. Both are wired here, and nothing in this function chooses
// between them.
void WireEtcDetail(engine::GameObject& root) {
  auto* detail = root.AddComponent<EtcDetail>();
  const std::string p = "Panel/";
  detail->itemIcon = ChildPart<Item_Item>(root, p + "Icon/itemIcon");
  detail->text_ItemName = ChildPart<engine::TextMeshText>(root, p + "text_ItemName");
  detail->text_ItemCount = ChildPart<engine::TextMeshText>(root, p + "text_ItemCount");
  detail->text_ItemDescription_CantUse =
      ChildPart<engine::TextMeshText>(root, p + "panel_itemCantUse/text_ItemDescription_CantUse");
  const std::string use = p + "panel_itemUseable/";
  detail->text_ItemDescription_CanUse =
      ChildPart<engine::TextMeshText>(root, use + "text_ItemDescription_CanUse");
  detail->text_ItemUseCount = ChildPart<engine::TextMeshText>(root, use + "Button_Use/text_ItemUseCount");
  detail->slider_ItemUse = ChildPart<engine::Slider>(root, use + "panel_itemUseSlider/slider_ItemUse");
  detail->btn_Probability = Child(root, p + "btn_Probability");
  detail->panel_itemUseable = Child(root, p + "panel_itemUseable");
  detail->panel_itemCantUse = Child(root, p + "panel_itemCantUse");
  detail->panel_itemUseSlider = Child(root, use + "panel_itemUseSlider");
  // Subscribe is called on the slider directly, hence the test. Without a slider the use button is
  // still bound, but no value reaches OnSliderValueChanged from here.
  if (engine::Slider* slider = detail->slider_ItemUse.Get())
    slider->onValueChanged.Subscribe([detail](float value) { detail->OnSliderValueChanged(value); });
  WireButton(&root, use + "Button_Use", [detail] { detail->OnItemUseButtonClicked(); });
  WireButton(&root, p + "btn_Probability", [detail] { detail->OnProbabilityButtonClicked(); });
  WireButton(&root, p + "Button_Close", [detail] { detail->OnCloseButtonClicked(); });
}

}  // namespace

// Has to run before these popups are first built, since their components come from the parts
// registered here. It opens nothing itself: it stores functions and links that are used later.
void InstallStageStartScreens() {
  InstallEntryPopUps();
  // Builds paths such as PopUpPools/Item_StatRow_Icon_Clickable, which WireEquipmentDetail stores
  // in its cell view fields. A new kind of row needs a name in this list and a matching path
  // there.
  for (const char* kind : {"Type", "Text", "Icon", "Icon_Clickable"})
    engine::TemplateRegistry::Global().Extend("PopUpPools/Item_StatRow_" + std::string(kind),
                                              "ui_stage_start", WireStatRow);
  // The separator is a plain cell the list recycles like the others.
  engine::TemplateRegistry::Global().Extend(
      "PopUpPools/Item_StatRow_Line", "ui_stage_start",
      [](engine::GameObject& root) { root.AddComponent<engine::RecyclingCellView>(); });
  Extend(EquipmentDetail::Name, WireEquipmentDetail);
  // The string names the operation and the lambda carries it out. Nothing but this call ties them
  // together, so renaming the method means changing both.
  BackKeyManager::RegisterOperation(std::string(EquipmentDetail::Name), "Click_CloseButton",
                                    [](engine::GameObject& popup) {
                                      if (auto* detail = popup.GetComponent<EquipmentDetail>())
                                        detail->Click_CloseButton();
                                    });
  Extend(EtcDetail::Name, WireEtcDetail);
  Extend(UI_StatusImproved::Name, WireStatusImproved);
  Extend(UI_PopUp_Inventory::Name, WireInventory);
  InstallBulkSellScreens();
  // This link is replaced whatever it held before, while the stage run's entry just below is set
  // only when still null, so an entry installed earlier stays in force.
  StageLineUpLink::registered = &StageLineUpHandOver::Instance();
  // A stage run in this process enters its stage through the card and the line-up.
  if (!StageRunLinks::entry) StageRunLinks::entry = &StageStartRun::Link();
  Extend(UI_PopUp_StageStartPrepare::Name, WireLineUp);
  // The back key runs the same close method as Button_Close, so both ways out of the line-up share
  // one path.
  BackKeyManager::RegisterOperation(std::string(UI_PopUp_StageStartPrepare::Name), "OnCloseButtonClicked",
                                    [](engine::GameObject& popup) {
                                      if (auto* lineUp = popup.GetComponent<UI_PopUp_StageStartPrepare>())
                                        lineUp->OnCloseButtonClicked();
                                    });
  // The preview's child lookups are left to its own Wire(), called as soon as the component has
  // been added, so changes to its nodes belong in that class.
  engine::TemplateRegistry::Global().Extend(
      std::string(InGamePrepare::TemplatePath), "ui_stage_start",
      [](engine::GameObject& root) { root.AddComponent<InGamePrepare>()->Wire(); });
  InstallHeroScreens();
  // After the hero screens: the temple card's editor openings go to the editors in front of them.
  InstallTeamEditors();
  // A hero detail closed over the line-up: the line-up's team preview and list show the heroes
  // as they are now.
  // The detail's level-up shows what it gave in the stat-change popup, which lives here.
  UI_PopUp_Heroes_HeroDescription::showStatusChanges = [](const StatusValueLists& before,
                                                          const StatusValueLists& after) {
    // The order of the arguments matters: old values first, new ones second. Swapped, a gain would
    // be shown as a loss.
    UI_StatusImproved::ShowStatusChanges(before, after);
  };
  // Captures nothing and looks up the core, the line-up and the preview at each call, so it can be
  // installed before any of them exists.
  UI_PopUp_Heroes_HeroDescription::refreshLineUp = [] {
    Core* core = Core::Instance();
    UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
    auto* lineUp =
        popUps ? popUps->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name) : nullptr;
    // A line-up found here also proves that core is not null, because it was reached through
    // core's popup manager; that is why core is used below without another test.
    if (!lineUp) return;
    // Without the clear, each refresh would append the same heroes again. Null entries are
    // dropped, so list positions are not the set's indexes: heroes under 1 and 3 with null under 2
    // give a list of two.
    lineUp->heroDataList.clear();
    for (const auto& [index, hero] : core->HeroesDataSet())
      if (hero) lineUp->heroDataList.push_back(hero);
    // The list view is refreshed only now, when heroDataList is complete again.
    lineUp->SetHeroListView(true);
    lineUp->UpdateLeader_Hero();
    // The preview can be absent while the line-up exists; the list and the leader have been
    // refreshed by then either way.
    if (InGamePrepare* preview = InGamePrepare::Instance()) {
      preview->RefreshHeroView();
      // The task is let go and not awaited, so this callback returns while the hero view may still
      // be in the making.
      preview->SetHeroViewAsync().Forget();
    }
  };
  Extend(UI_PopUp_StageStart::Name, WireCard);
  // Has to be registered under the same Name that the card's Button_Property passes to Show.
  Extend(UI_PopUp_StageStart_Property::Name, [](engine::GameObject& root) {
    auto* popup = root.AddComponent<UI_PopUp_StageStart_Property>();
    WireButton(&root, "Panel/Button_Close", [popup] { popup->OnCloseButtonClicked(); });
  });
  Extend(UI_PopUp_NextDifficultyNotice::Name, [](engine::GameObject& root) {
    auto* notice = root.AddComponent<UI_PopUp_NextDifficultyNotice>();
    notice->Text_DifficultyType = ChildPart<engine::TextMeshText>(root, "Panel/Text_DifficultyType");
    // Copies the reference looked up just above, so it must follow that line.
    notice->Text_Description = notice->Text_DifficultyType;
    WireButton(&root, "Panel/Button_Close", [notice] { notice->OnCloseButtonClicked(); });
  });
}

}  // namespace halvane
