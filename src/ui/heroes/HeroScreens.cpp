/*
 * Ties the hero screens' templates to their code. InstallHeroScreens hands the template registry
 * one wiring callback per template; a callback gets the template's root object, adds the
 * component, fills its references by child path and connects the buttons to the component's
 * methods. The child paths are therefore a contract with the content: renaming an object there
 * means changing its path here. Nested hero and item cells are looked up and not added, so they
 * must already carry their component when the outer template is wired. The last part draws the
 * temple screens' heroes with the same hero cell and passes the editors on to the link that was
 * registered before.
 */
#include "ui/heroes/HeroScreens.h"

#include <string>
#include <vector>

#include "engine/Templates.h"
#include "engine/ui/TextMeshText.h"
#include "hub/HubLinks.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/Button_Pressed.h"
#include "ui/framework/ChildParts.h"
#include "ui/framework/ClickTutorialTouchAddOn.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/heroes/HeroDetailCells.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/heroes/UI_Hero_HeroRow_5.h"
#include "ui/heroes/UI_PopUp_ExpandSlot.h"
#include "ui/heroes/UI_PopUp_Heroes.h"
#include "ui/heroes/UI_PopUp_Heroes_Advance.h"
#include "ui/heroes/UI_PopUp_Heroes_Dictionary.h"
#include "ui/heroes/UI_PopUp_Heroes_Dissolution.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"
#include "ui/heroes/UI_PopUp_Heroes_Promotion.h"
#include "ui/ingame/LinkChain.h"
#include "ui/ingame/TempleScreens.h"

namespace halvane {

namespace {

// Adds the cell's component and links its pictures, level panel and state marks. The other wirings
// find the finished cell with ChildPart<Item_Hero>, usually at a path ending in "/Cell".
void WireHeroCell(engine::GameObject& root) {
  auto* cell = root.AddComponent<Item_Hero>();
  cell->heroBg = ChildPart<engine::Image>(root, "Img_Bg");
  cell->heroGrade = ChildPart<engine::Image>(root, "Img_Grade");
  cell->heroImage = ChildPart<engine::Image>(root, "Img_Hero");
  cell->heroProperty = ChildPart<engine::Image>(root, "Img_Property");
  cell->plusImage = ChildPart<engine::Image>(root, "Img_Plus");
  cell->heroLevelPanel = Child(root, "Panel_Level");
  cell->heroLevel = ChildPart<engine::TextMeshText>(root, "Panel_Level/Text_Level");
  cell->leaderIcon = Child(root, "Obj_Leader");
  cell->lockIcon = Child(root, "Obj_Lock");
  cell->firstrewardObj = Child(root, "Obj_FirstReward");
  cell->selectedIcon = Child(root, "Obj_Selected");
  cell->cantSelectIcon = Child(root, "Obj_CantSelect");
  cell->cantSelectIcon_Equipped = Child(root, "Obj_CantSelect_Equipped");
  cell->cantSelectIcon_EquippedSmall = Child(root, "Obj_CantSelect_EquippedSmall");
  cell->canSelectIcon = Child(root, "Obj_CanSelect");
  // Given as a path below the cell's root and not as a linked object, unlike the references above.
  cell->lockedBGPaths = {"Obj_LockedBG"};
}

// The row keeps path names and no objects. Both lists run in step: entry 0 is "Slot_0" and
// "Slot_0/Anchor". The number of slots comes from UI_PopUp_Heroes::RowLength, so a change of that
// constant needs a row template with as many slots.
void WireHeroRow(engine::GameObject& root) {
  auto* row = root.AddComponent<UI_Hero_HeroRow_5>();
  for (int i = 0; i < UI_PopUp_Heroes::RowLength; ++i) {
    const std::string slot = "Slot_" + std::to_string(i);
    row->slotPaths.push_back(slot);
    row->parentPaths.push_back(slot + "/Anchor");
  }
}

// Declared ahead because WireHeroWindow, which comes first, calls both for the panels inside its
// own template.
void WireDissolutionPanel(engine::GameObject& root);
void WireAdvancePanel(engine::GameObject& root, UI_PopUp_Heroes& window);

// Links the window's own parts first, then hands over to the wiring of the dissolution, advance
// and dictionary panels, which are components of their own inside the same template. The button
// callbacks hold the plain window pointer, which relies on the window's component sitting on the
// root above those buttons.
void WireHeroWindow(engine::GameObject& root) {
  auto* window = root.AddComponent<UI_PopUp_Heroes>();
  // The loop index is the tab number that OnTabButtonClicked receives. A tab without a "Selected"
  // child still adds an empty entry, so entry i of tabButtonList stays tab i.
  for (int i = 0; i < 4; ++i) {
    const std::string tab = "Panel/Tabs/Tab_" + std::to_string(i);
    window->tabButtonList.emplace_back(Child(root, tab + "/Selected"));
    WireButton(&root, tab, [window, i] { window->OnTabButtonClicked(i); });
    // A locked tab's overlay takes the tap: the window's switch tells the unlock condition.
    WireButton(&root, tab + "/Lock", [window, i] { window->OnTabButtonClicked(i); });
  }
  // Tab 2 is dissolution and tab 3 is upgrade; the window keeps the lock component of these two.
  // The taps on the overlays were already connected in the loop above.
  window->_btn_levellock_dissolution = ChildPart<UI_Level_Lock>(root, "Panel/Tabs/Tab_2/Lock");
  window->_btn_levellock_upgrade = ChildPart<UI_Level_Lock>(root, "Panel/Tabs/Tab_3/Lock");
  window->ui_PopUp_Heroes_Scroll = Child(root, "Panel/Panel_List");
  window->ui_PopUp_Heroes_Dictionary = Child(root, "Panel/Panel_Dictionary");
  window->ui_PopUp_Heroes_Dissolution = Child(root, "Panel/Panel_Dissolution");
  window->ui_PopUp_Heroes_AdvancePanel = Child(root, "Panel/Panel_Advance");
  window->ScrollView = ChildPart<engine::RecyclingScroller>(root, "Panel/Panel_List/Scroller");
  // The same path under which InstallHeroScreens registers WireHeroRow. The two have to agree, or
  // the scroller would get rows without a UI_Hero_HeroRow_5 component.
  window->rowTemplate = "PopUpPools/" + std::string(UI_Hero_HeroRow_5::TemplateName);
  window->text_inventoryEmpty = Child(root, "Panel/Panel_List/Text_Empty");
  window->Text_SlotCount = ChildPart<engine::TextMeshText>(root, "Panel/Panel_List/Text_SlotCount");
  window->Tab_Button_Warning = Child(root, "Panel/Panel_List/Tab_Button_Warning");
  window->Tab_Button_Full = Child(root, "Panel/Panel_List/Tab_Button_Full");
  window->Btn_Sort_Grade = Child(root, "Panel/Panel_List/Btn_Sort_Grade");
  window->Btn_Sort_Level = Child(root, "Panel/Panel_List/Btn_Sort_Level");
  // The shown button names the order now; a tap turns to the other one.
  WireButton(&root, "Panel/Panel_List/Btn_Sort_Level", [window] { window->OnSortButtonClicked(1); });
  WireButton(&root, "Panel/Panel_List/Btn_Sort_Grade", [window] { window->OnSortButtonClicked(0); });
  WireButton(&root, "Panel/Panel_List/Button_Expand", [window] { window->OnInventoryExpandButtonClicked(); });
  // The window is the growth tab: its close button takes the lobby back to the world tab, as the back
  // key does, so the footer never shows the growth tab selected over the lobby.
  WireButton(&root, "Panel/Button_Close", [kept = engine::Ref<UI_PopUp_Heroes>(window)] {
    if (MainMenuLink* lobby = MainMenuLink::Instance()) lobby->Footer_OnMainButtonClicked();
    // The lobby's change of tab may already have closed the window, so it is fetched again through
    // the Ref and closed only while it is still there and active. Without a lobby link this line
    // alone does the closing.
    if (UI_PopUp_Heroes* open = kept.Get(); open && open->gameObject()->activeSelf()) open->OnCloseButtonClicked();
  });
  if (engine::RecyclingScroller* list = window->ScrollView.Get()) list->SetDelegate(window);
  // Comes after Btn_Sort_Grade and Btn_Sort_Level are linked, so that the first state of the sort
  // buttons has objects to act on.
  window->SetSortButtons();
  WireDissolutionPanel(root);
  WireAdvancePanel(root, *window);
  // The dictionary is a component on its own panel with its own scroller and delegate. The window
  // holds just a callback to it, and that callback is left unset when the template has no such
  // panel.
  if (engine::GameObject* panel = Child(root, "Panel/Panel_Dictionary")) {
    auto* dictionary = panel->AddComponent<UI_PopUp_Heroes_Dictionary>();
    dictionary->ScrollView = ChildPart<engine::RecyclingScroller>(*panel, "Scroller");
    if (engine::RecyclingScroller* list = dictionary->ScrollView.Get()) list->SetDelegate(dictionary);
    // The callback is stored in the window, so it holds a Ref and not a plain pointer: once the
    // dictionary is gone, Get gives null and the call does nothing.
    engine::Ref<UI_PopUp_Heroes_Dictionary> held(dictionary);
    window->dictionarySetView = [held] {
      if (UI_PopUp_Heroes_Dictionary* d = held.Get()) d->SetView();
    };
  }
}

// Builds the dissolution panel inside the window's template. Without the panel object it returns
// at once and the rest of the window is wired as usual.
void WireDissolutionPanel(engine::GameObject& root) {
  engine::GameObject* panel = Child(root, "Panel/Panel_Dissolution");
  if (!panel) return;
  // Built inactive, so that the panel's own becoming active is what fills it.
  const bool active = panel->activeSelf();
  panel->SetActive(false);
  auto* dissolution = panel->AddComponent<UI_PopUp_Heroes_Dissolution>();
  dissolution->countText = ChildPart<engine::TextMeshText>(*panel, "Text_Count");
  // Five places for the chosen heroes. A missing cell still takes an entry, empty, so the index in
  // itemList stays the number in "Cell_0" to "Cell_4".
  for (int i = 0; i < 5; ++i)
    dissolution->itemList.emplace_back(ChildPart<Item_Hero>(*panel, "Selected/Cell_" + std::to_string(i) + "/Cell"));
  dissolution->ScrollView = ChildPart<engine::RecyclingScroller>(*panel, "Scroller");
  dissolution->rowTemplate = "PopUpPools/" + std::string(UI_Hero_HeroRow_5::TemplateName);
  dissolution->Btn_AutoDissolution_On = Child(*panel, "Btn_AutoDissolution_On");
  dissolution->Btn_AutoDissolution_Off = Child(*panel, "Btn_AutoDissolution_Off");
  dissolution->text_inventoryEmpty = Child(*panel, "Text_Empty");
  // Child and ChildPart above search from the panel, but WireButton is given the window's root, so
  // its paths need the panel's part in front.
  const std::string p = "Panel/Panel_Dissolution/";
  WireButton(&root, p + "Btn_Sort_Level", [dissolution] { dissolution->OnSortButtonClicked(0); });
  WireButton(&root, p + "Btn_Sort_Grade", [dissolution] { dissolution->OnSortButtonClicked(1); });
  // The shown switch tells the state; a tap turns it to the other one.
  WireButton(&root, p + "Btn_AutoDissolution_On", [dissolution] { dissolution->AutoDissolutionButtonClicked(false); });
  WireButton(&root, p + "Btn_AutoDissolution_Off", [dissolution] { dissolution->AutoDissolutionButtonClicked(true); });
  WireButton(&root, p + "Btn_AllSelect", [dissolution] { dissolution->OnAllSelectButtonClicked(); });
  WireButton(&root, p + "Btn_Dissolution", [dissolution] { dissolution->DissolutionButtonClicked(); });
  // Gives the panel back the state the template had. If it was on, it becomes active here, when
  // the references and buttons are in place; placed any earlier, the panel would fill itself with
  // links still missing.
  panel->SetActive(active);
}

// Works like WireDissolutionPanel, with the window passed in as well because it keeps a reference
// to the component made here.
void WireAdvancePanel(engine::GameObject& root, UI_PopUp_Heroes& window) {
  engine::GameObject* panel = Child(root, "Panel/Panel_Advance");
  if (!panel) return;
  // Built inactive, so that the panel's own becoming active is what resets it.
  const bool active = panel->activeSelf();
  panel->SetActive(false);
  auto* advance = panel->AddComponent<UI_PopUp_Heroes_Advance>();
  // The window now has both the panel's object, for showing and hiding, and its component. With no
  // panel in the template this reference stays empty, so a user of it has to check.
  window.ui_PopUp_Heroes_Advance = advance;
  advance->ScrollView = ChildPart<engine::RecyclingScroller>(*panel, "Scroller");
  advance->rowTemplate = "PopUpPools/" + std::string(UI_Hero_HeroRow_5::TemplateName);
  advance->standingParent = Child(*panel, "Standing");
  advance->standing_Hero = ChildPart<engine::Image>(*panel, "Standing/Img_Standing");
  advance->text_inventoryEmpty = Child(*panel, "Text_Empty");
  advance->countText = ChildPart<engine::TextMeshText>(*panel, "Text_Count");
  advance->selectedHero = ChildPart<Item_Hero>(*panel, "Selected/Cell");
  const std::string p = "Panel/Panel_Advance/";
  for (int type = 1; type <= 3; ++type) {
    // Has to be a reference: the cells go straight into the list that belongs to this type, and a
    // copy would be thrown away at the end of the pass.
    auto& slots = type == 1 ? advance->selectedHero_type1
                            : type == 2 ? advance->selectedHero_type2 : advance->selectedHero_type3;
    for (int i = 0; i < 3; ++i) {
      const std::string slot = "Slots_Type" + std::to_string(type) + "/Cell_" + std::to_string(i);
      slots.emplace_back(ChildPart<Item_Hero>(*panel, slot + "/Cell"));
      // One number carries both the type and the place: the tens are the type and the units the
      // cell, so type 2, cell 1 sends 21. The codes run 10 to 12, 20 to 22 and 30 to 32. More than
      // ten cells per type would make them overlap. The button is the holder "Cell_1", while the
      // hero cell is the child "Cell" below it.
      WireButton(&root, p + slot, [advance, type, i] { advance->OnSlotButtonClicked(10 * type + i); });
    }
  }
  // Three material items, kept in the order of their numbers, with an empty entry for a cell the
  // template lacks.
  for (int i = 0; i < 3; ++i)
    advance->selectedItem.emplace_back(ChildPart<Item_Item>(*panel, "Items/Cell_" + std::to_string(i) + "/Cell"));
  advance->Btn_Sort_Grade = Child(*panel, "Btn_Sort_Grade");
  advance->Btn_Sort_Level = Child(*panel, "Btn_Sort_Level");
  advance->text_Warning = Child(*panel, "Text_Warning");
  advance->item_AdvanceNull = Child(*panel, "Obj_AdvanceNull");
  // The shown button names the order now; a tap turns to the other one.
  WireButton(&root, p + "Btn_Sort_Grade", [advance] { advance->OnSortButtonClicked(0); });
  WireButton(&root, p + "Btn_Sort_Level", [advance] { advance->OnSortButtonClicked(1); });
  WireButton(&root, p + "Btn_Advance", [advance] { advance->OnAdvanceButtonClicked(); });
  if (engine::RecyclingScroller* list = advance->ScrollView.Get()) list->SetDelegate(advance);
  // Runs after both sort buttons are linked and while the panel is still inactive, so the buttons
  // are right before the panel can first show.
  advance->SetSortButtons();
  panel->SetActive(active);
}

// Registers the three popups of the advance flow: the confirmation with its materials, the result,
// and the notice about a hero released from camp.
void WireAdvancePopUps(engine::TemplateRegistry& templates) {
  // Collects the five texts "Text_0" to "Text_4" under a path. The popups call it once for each
  // column of stats, so the same index in both lists means the same line of the comparison.
  const auto column = [](engine::GameObject& root, const std::string& path) {
    std::vector<engine::Ref<engine::TextMeshText>> texts;
    for (int i = 0; i < 5; ++i) texts.emplace_back(ChildPart<engine::TextMeshText>(root, path + "/Text_" + std::to_string(i)));
    return texts;
  };
  // The helper is captured by copy. The callback is handed to the registry and may run after this
  // function has returned, when a reference to the local would point at nothing.
  templates.Extend("PopUpPools/" + std::string(UI_PopUp_Heroes_Advance_Warning::Name), "ui_heroes",
                   [column](engine::GameObject& root) {
                     auto* warning = root.AddComponent<UI_PopUp_Heroes_Advance_Warning>();
                     warning->nowHero = ChildPart<Item_Hero>(root, "Panel/NowHero/Cell");
                     warning->nextHero = ChildPart<Item_Hero>(root, "Panel/NextHero/Cell");
                     warning->nowHeroGrade = ChildPart<engine::TextMeshText>(root, "Panel/Text_NowGrade");
                     warning->nextHeroGrade = ChildPart<engine::TextMeshText>(root, "Panel/Text_NextGrade");
                     warning->statusList = column(root, "Panel/Stats/Now");
                     warning->statusList_Next = column(root, "Panel/Stats/Next");
                     // Child gives null when the object is absent, so the transform is taken only
                     // after the check; heroParentsPrefab then stays empty.
                     if (engine::GameObject* materials = Child(root, "Panel/Materials"))
                       warning->heroParentsPrefab = materials->transform();
                     WireButton(&root, "Panel/Button_Advance", [warning] { warning->OnAdvanceButtonClicked(); });
                     WireButton(&root, "Panel/Button_Close", [warning] { warning->OnCloseButtonClicked(); });
                   });
  templates.Extend("PopUpPools/" + std::string(UI_PopUp_Heroes_Advance_Result::Name), "ui_heroes",
                   [column](engine::GameObject& root) {
                     auto* result = root.AddComponent<UI_PopUp_Heroes_Advance_Result>();
                     result->prevHero = ChildPart<Item_Hero>(root, "Panel/PrevHero/Cell");
                     result->NowHero = ChildPart<Item_Hero>(root, "Panel/NowHero/Cell");
                     result->prevHeroGrade = ChildPart<engine::TextMeshText>(root, "Panel/Text_PrevGrade");
                     result->nowHeroGrade = ChildPart<engine::TextMeshText>(root, "Panel/Text_NowGrade");
                     result->standingParent = Child(root, "Panel/Standing");
                     result->standing_Hero = ChildPart<engine::Image>(root, "Panel/Standing/Img_Standing");
                     result->jewelImage = ChildPart<engine::Image>(root, "Panel/Img_Jewel");
                     // The template names its columns as the confirmation does: here "Now" feeds
                     // the list of earlier values and "Next" the list of current ones.
                     result->statusList_prev = column(root, "Panel/Stats/Now");
                     result->statusList = column(root, "Panel/Stats/Next");
                     WireButton(&root, "Panel/Button_Close", [result] { result->OnCloseButtonClicked(); });
                   });
  templates.Extend("PopUpPools/" + std::string(UI_PopUp_Heroes_Advance_ReleasedCamp::Name), "ui_heroes",
                   [](engine::GameObject& root) {
                     auto* camp = root.AddComponent<UI_PopUp_Heroes_Advance_ReleasedCamp>();
                     camp->releasedHero = ChildPart<Item_Hero>(root, "Panel/Hero/Cell");
                     WireButton(&root, "Panel/Button_Close", [camp] { camp->OnCloseButtonClicked(); });
                   });
}

// Registers the confirmation and the result of a dissolution. Both list their rewards in three
// item cells at the same paths, so a change to the number of rewards touches both loops and both
// templates.
void WireDissolutionPopUps(engine::TemplateRegistry& templates) {
  templates.Extend("PopUpPools/" + std::string(UI_PopUp_Heroes_Dissolution_Warning::Name), "ui_heroes",
                   [](engine::GameObject& root) {
                     auto* warning = root.AddComponent<UI_PopUp_Heroes_Dissolution_Warning>();
                     for (int i = 0; i < 3; ++i)
                       warning->rewardList.emplace_back(
                           ChildPart<Item_Item>(root, "Panel/Rewards/Cell_" + std::to_string(i) + "/Cell"));
                     WireButton(&root, "Panel/Button_Dissolution", [warning] { warning->OnDissolutionButtonClicked(); });
                     WireButton(&root, "Panel/Button_Close", [warning] { warning->OnCloseButtonClicked(); });
                   });
  templates.Extend("PopUpPools/" + std::string(UI_PopUp_Heroes_Dissolution_Result::Name), "ui_heroes",
                   [](engine::GameObject& root) {
                     auto* result = root.AddComponent<UI_PopUp_Heroes_Dissolution_Result>();
                     for (int i = 0; i < 3; ++i)
                       result->rewardList.emplace_back(
                           ChildPart<Item_Item>(root, "Panel/Rewards/Cell_" + std::to_string(i) + "/Cell"));
                     // There are two holders, a fixed one and the content of a scroller. Each is
                     // linked on its own, so a template with just one of them still works up to
                     // here and leaves the other transform empty.
                     if (engine::GameObject* fixed = Child(root, "Panel/Heroes_NotScroll"))
                       result->parentsItem_notScroll = fixed->transform();
                     if (engine::GameObject* scrolling = Child(root, "Panel/Heroes_Scroll/Content"))
                       result->parentsItem_Scroll = scrolling->transform();
                     WireButton(&root, "Panel/Button_Close", [result] { result->OnCloseButtonClicked(); });
                   });
}

// Registers the pieces the dictionary is put together from: a heading, a row and a single hero's
// picture. They are separate templates, and the row links just the parent its items go under.
void WireDictionaryViews(engine::TemplateRegistry& templates) {
  templates.Extend("PopUpPools/Item_HeroDictionaryBoundary", "ui_heroes", [](engine::GameObject& root) {
    auto* heading = root.AddComponent<Item_HeroDictionaryBoundary>();
    // The background is the Image on the heading's root object itself, so it is fetched with
    // GetComponent and not by a child path.
    heading->bg = root.GetComponent<engine::Image>();
    heading->text = ChildPart<engine::TextMeshText>(root, "Text");
  });
  templates.Extend("PopUpPools/Item_HeroDictionaryRow", "ui_heroes", [](engine::GameObject& root) {
    auto* row = root.AddComponent<Item_HeroDictionaryRow>();
    if (engine::GameObject* items = Child(root, "Items")) row->itemParent = items->transform();
  });
  templates.Extend("PopUpPools/Item_HeroDictionaryView", "ui_heroes", [](engine::GameObject& root) {
    auto* view = root.AddComponent<Item_HeroDictionaryView>();
    view->Img_Hero = ChildPart<engine::Image>(root, "Img_Hero");
    view->Img_HeroGrade = ChildPart<engine::Image>(root, "Img_HeroGrade");
    view->Img_DeadBG = ChildPart<engine::Image>(root, "Img_DeadBG");
    // OnClickItem hands back a running task. A button callback has nothing to wait with, so Forget
    // lets the task go on by itself.
    WireButton(&root, "", [view] { view->OnClickItem().Forget(); });
  });
}

// Shared by the skill tab of the hero detail and by the promotion popups. The caller adds the
// Item_Skill and passes the object that holds it; the paths start at that object, which lets one
// cell layout sit at different places.
void WireSkillCell(engine::GameObject& root, Item_Skill& cell) {
  cell.image_skillIcon = ChildPart<engine::Image>(root, "Img_Icon");
  cell.obj_skillSelect = Child(root, "Obj_Select");
  cell.obj_skillLock = Child(root, "Obj_Lock");
  cell.obj_skillNew = Child(root, "Obj_New");
  cell.fx_skillNew = Child(root, "Fx_New");
  cell.obj_skillLevel = Child(root, "Panel_Level");
}

// Wires the whole hero detail in one go: the head that stays in view, then the growth, skill and
// equipment tabs, and last the explanation bubble. Each section builds a path prefix first, so
// moving a panel in the template changes one string here.
void WireHeroDetail(engine::GameObject& root) {
  auto* detail = root.AddComponent<UI_PopUp_Heroes_HeroDescription>();
  const std::string top = "Panel/";
  // The two arrays belong together by position: 1 is "Btn_Tab_Skill" with "Panel_Skill", and 1 is
  // also what OnTabButtonClicked receives. A change of order has to be made in both and in the
  // code that reads the number.
  const char* tabs[] = {"Btn_Tab_Growth", "Btn_Tab_Skill", "Btn_Tab_Equipment"};
  const char* panels[] = {"Panel_Growth", "Panel_Skill", "Panel_Equipment"};
  for (int i = 0; i < 3; ++i) {
    const std::string tab = top + "Tabs/" + tabs[i];
    detail->obj_TabPanel.emplace_back(Child(root, top + panels[i]));
    detail->obj_TabButton.emplace_back(Child(root, tab + "/Selected"));
    WireButton(&root, tab, [detail, i] { detail->OnTabButtonClicked(i); });
  }
  // Entry 0 is the left arrow and entry 1 the right one. The callbacks below tell the direction by
  // a flag instead: false for left, true for right.
  detail->obj_ArrowList = {engine::Ref<engine::GameObject>(Child(root, top + "Arrow_Left")),
                           engine::Ref<engine::GameObject>(Child(root, top + "Arrow_Right"))};
  WireButton(&root, top + "Arrow_Left", [detail] { detail->OnArrowButtonClicked(false); });
  WireButton(&root, top + "Arrow_Right", [detail] { detail->OnArrowButtonClicked(true); });
  detail->text_HeroName = ChildPart<engine::TextMeshText>(root, top + "Text_HeroName");
  detail->text_Grade = ChildPart<engine::TextMeshText>(root, top + "Text_Grade");
  detail->image_Grade = ChildPart<engine::Image>(root, top + "Img_Grade");
  detail->text_LevelTop = ChildPart<engine::TextMeshText>(root, top + "Text_LevelTop");
  detail->text_Status = ChildPart<engine::TextMeshText>(root, top + "Power/Text_Status");
  detail->image_Hero_Scale = Child(root, top + "Hero_Area/Img_Hero_Scale");
  detail->image_Hero = ChildPart<engine::Image>(root, top + "Hero_Area/Img_Hero_Scale/Img_Hero");
  detail->button_Element = Child(root, top + "Btn_Element");
  detail->button_Class = Child(root, top + "Btn_Class");
  detail->button_AttackType = Child(root, top + "Btn_AttackType");
  detail->image_PropertyImage = ChildPart<engine::Image>(root, top + "Btn_Element/Img_Property");
  detail->image_ClassImage = ChildPart<engine::Image>(root, top + "Btn_Class/Img_Class");
  detail->image_AtkTypeImage = ChildPart<engine::Image>(root, top + "Btn_AttackType/Img_AtkType");
  // The same object as button_AttackType above. Switching it off through either field hides the
  // button, the icon and the Panel_AttackType below it together.
  detail->obj_AtkTypeImage = Child(root, top + "Btn_AttackType");
  detail->panel_AttackType = Child(root, top + "Btn_AttackType/Panel_AttackType");
  detail->text_AttackType = ChildPart<engine::TextMeshText>(root, top + "Btn_AttackType/Panel_AttackType/Text_AttackType");
  detail->obj_EquippedHero = Child(root, top + "Obj_EquippedHero");
  detail->obj_LockButton = Child(root, top + "Btn_Lock");
  detail->obj_Lock = Child(root, top + "Btn_Lock/Obj_Lock");
  detail->obj_UnLock = Child(root, top + "Btn_Lock/Obj_UnLock");
  WireButton(&root, top + "Btn_Element", [detail] { detail->OnElementalButtonClicked(); });
  WireButton(&root, top + "Btn_Class", [detail] { detail->OnClassButtonClicked(); });
  WireButton(&root, top + "Btn_AttackType", [detail] { detail->OnAttackTypeButtonClicked(); });
  WireButton(&root, top + "Button_Information", [detail] { detail->OnInformationButtonClicked(); });
  detail->obj_AdvanceButton = Child(root, top + "Button_Advance");
  // The advance step is asynchronous, so its task is let go with Forget. The button on the max
  // level panel calls the same method, so a hero at its level limit takes the same way.
  WireButton(&root, top + "Button_Advance", [detail] { detail->OnAdvanceButtonClicked().Forget(); });
  WireButton(&root, top + "Button_Close", [detail] { detail->OnCloseButtonClicked(); });

  const std::string growth = top + "Panel_Growth/";
  detail->text_LevelBottom = ChildPart<engine::TextMeshText>(root, growth + "Text_LevelBottom");
  detail->text_StatusAtk = ChildPart<engine::TextMeshText>(root, growth + "Layout_Atk/Text_StatusAtk");
  detail->text_StatusDef = ChildPart<engine::TextMeshText>(root, growth + "Layout_Def/Text_StatusDef");
  detail->text_StatusHP = ChildPart<engine::TextMeshText>(root, growth + "Layout_HP/Text_StatusHP");
  detail->text_StatusAddAtk = ChildPart<engine::TextMeshText>(root, growth + "Layout_Atk/Text_StatusAddAtk");
  detail->text_StatusAddDef = ChildPart<engine::TextMeshText>(root, growth + "Layout_Def/Text_StatusAddDef");
  detail->text_StatusAddHP = ChildPart<engine::TextMeshText>(root, growth + "Layout_HP/Text_StatusAddHP");
  detail->fx_LevelUp = Child(root, growth + "Fx_LevelUp");
  const std::string levelUp = growth + "Panel_LevelUp/";
  detail->obj_LevelUpPanel = Child(root, growth + "Panel_LevelUp");
  detail->image_exp0Icon = ChildPart<engine::Image>(root, levelUp + "Img_Exp0Icon");
  detail->image_goldIcon = ChildPart<engine::Image>(root, levelUp + "Img_GoldIcon");
  detail->text_UpgradeExp = ChildPart<engine::TextMeshText>(root, levelUp + "Text_UpgradeExp");
  detail->text_UpgradeGold = ChildPart<engine::TextMeshText>(root, levelUp + "Text_UpgradeGold");
  detail->obj_UpgradeExp1 = Child(root, levelUp + "Obj_UpgradeExp1");
  detail->text_UpgradeExp1 = ChildPart<engine::TextMeshText>(root, levelUp + "Obj_UpgradeExp1/Text_UpgradeExp1");
  detail->obj_LevelUpPanel_StartButton = Child(root, levelUp + "Button_Start");
  // Both obj_LevelUpPanel_StartButton and obj_UpgradeButton_1 name this one object, so the last
  // SetActive through either field wins. The disabled overlay is its child and disappears with it.
  detail->obj_UpgradeButton_1 = Child(root, levelUp + "Button_Start");
  detail->obj_UpgradeButton_1_Disable = Child(root, levelUp + "Button_Start/Obj_Disable");
  detail->obj_LevelUpPanel_MaxLevelUpButton = Child(root, levelUp + "Button_MaxLevelUp");
  detail->text_MaxLevelUp = ChildPart<engine::TextMeshText>(root, levelUp + "Button_MaxLevelUp/Text");
  detail->obj_LongClickTooltip = Child(root, levelUp + "Obj_LongClickTooltip");
  detail->obj_MaxLevelPanel = Child(root, growth + "Panel_MaxLevel");
  detail->text_MaxLevel = ChildPart<engine::TextMeshText>(root, growth + "Panel_MaxLevel/Text_MaxLevel");
  detail->btn_MaxLevelToUpgrade = Child(root, growth + "Panel_MaxLevel/Button_MaxLevelToUpgrade");
  WireButton(&root, growth + "Panel_MaxLevel/Button_MaxLevelToUpgrade",
             [detail] { detail->OnAdvanceButtonClicked().Forget(); });
  // The start button raises on the press and on each repeat of a hold and sends on the release;
  // its disabled overlay only tells what is short; the tutorial's forced touch taps it.
  detail->pressTrigger = ChildPart<Button_PressEventTrigger>(root, levelUp + "Button_Start");
  // ChildPart looks the trigger up and does not add it. A template without one gets no press, hold
  // or release from here, though the tutorial touch below is still connected.
  if (Button_PressEventTrigger* trigger = detail->pressTrigger.Get()) {
    trigger->onClickEvent.Subscribe([detail] { detail->OnUpgradeButtonClicked_Long(); });
    trigger->onUpEvent.Subscribe([detail] { detail->OnUpgradeButtonClicked_Long_Up(); });
  }
  if (engine::GameObject* start = Child(root, levelUp + "Button_Start")) {
    auto* touch = start->GetComponent<ClickTutorialTouchAddOn>();
    // An add-on already on the button is used again. A second one would leave two on the same
    // object, and GetComponent would find just one of them.
    if (!touch) touch = start->AddComponent<ClickTutorialTouchAddOn>();
    touch->onClick.Subscribe([detail] { detail->OnUpgradeButtonClicked(); });
  }
  WireButton(&root, levelUp + "Button_Start/Obj_Disable", [detail] { detail->OnCantUpgradeButtonClicked(); });
  WireButton(&root, levelUp + "Button_MaxLevelUp", [detail] { detail->OnUpgradeButtonClicked_Max(); });
  detail->_btn_levellock_levelup = ChildPart<UI_Level_Lock>(root, levelUp + "Lock");

  const std::string skills = top + "Panel_Skill/";
  // The index is the skill group passed to OnSkillButtonClicked. The three lists grow by one entry
  // in each pass, so cell, level text and level panel of a group share its index.
  for (int i = 0; i < UI_PopUp_Heroes_HeroDescription::SkillGroups; ++i) {
    const std::string path = skills + "Skill_" + std::to_string(i);
    engine::GameObject* holder = Child(root, path);
    // A missing holder gives a null cell, which is still added to the list below. Skipping it
    // would move the later skills one place forward, and a tap on one skill would then show
    // another.
    Item_Skill* cell = holder ? holder->AddComponent<Item_Skill>() : nullptr;
    if (cell) WireSkillCell(*holder, *cell);
    detail->list_SkillItem.emplace_back(cell);
    detail->list_SkillLvText.emplace_back(ChildPart<engine::TextMeshText>(root, path + "/Panel_Level/Text_Level"));
    detail->list_SkillLevelPanel.emplace_back(Child(root, path + "/Panel_Level"));
    WireButton(&root, path, [detail, i] { detail->OnSkillButtonClicked(i); });
  }
  // The template decides how many lines there are: the loop stops at the first number that does
  // not exist. With Line_0, Line_1 and Line_3 just two texts are linked, so the numbers must have
  // no gap.
  for (int i = 0; Child(root, skills + "Lines/Line_" + std::to_string(i)); ++i)
    detail->list_SkillText.emplace_back(
        ChildPart<engine::TextMeshText>(root, skills + "Lines/Line_" + std::to_string(i)));
  detail->text_SkillName = ChildPart<engine::TextMeshText>(root, skills + "Text_SkillName");
  detail->text_SkillProperty = ChildPart<engine::TextMeshText>(root, skills + "Text_SkillProperty");

  const std::string equipment = top + "Panel_Equipment/";
  detail->panel_Equip0 = Child(root, equipment + "Panel_Equip0");
  detail->panel_Equip1 = Child(root, equipment + "Panel_Equip1");
  detail->obj_EquipmentButton = Child(root, equipment + "Obj_EquipmentButtons");
  detail->obj_ItemSelect = Child(root, equipment + "Obj_ItemSelect");
  // This lock sits on the tab button in the head, not in the equipment panel, so its path starts
  // from the top prefix.
  detail->_btn_levellock_equipment = ChildPart<UI_Level_Lock>(root, top + "Tabs/Btn_Tab_Equipment/Lock");
  // The numbers run on across both panels: slots 0 to 3 lie in Panel_Equip0, and the first slot of
  // Panel_Equip1 is Slot_4 and not Slot_0. A tap sends the slot number plus one, so Slot_0 sends
  // 1. The four lists are filled in step and share the slot's index.
  for (int j = 0; j < UI_PopUp_Heroes_HeroDescription::SlotCells; ++j) {
    const std::string slot =
        equipment + (j < 4 ? "Panel_Equip0/Slot_" : "Panel_Equip1/Slot_") + std::to_string(j);
    detail->list_ItemSlot.emplace_back(Child(root, slot));
    detail->list_ItemAdd.emplace_back(Child(root, slot + "/Obj_Add"));
    detail->list_ItemLock.emplace_back(Child(root, slot + "/Obj_Lock"));
    detail->list_ItemItem.emplace_back();  // drawn from the item cell's template when first shown
    // The last cell names no kind: it filters nothing.
    if (j + 1 < UI_PopUp_Heroes_HeroDescription::SlotCells)
      WireButton(&root, slot, [detail, j] { detail->OnEquipButtonClicked(j + 1); });
  }
  detail->text_Empty = Child(root, equipment + "Text_Empty");
  detail->panel_Scroll = Child(root, equipment + "Panel_Scroll");
  detail->ScrollView = ChildPart<engine::RecyclingScroller>(root, equipment + "Panel_Scroll/Scroller");
  detail->RowCellView = "PopUpPools/" + std::string(UI_Item_ItemRow_5::TemplateName);
  if (engine::RecyclingScroller* list = detail->ScrollView.Get()) list->SetDelegate(detail);
  const std::string buttons = equipment + "Obj_EquipmentButtons/";
  WireButton(&root, buttons + "Button_AutoEquip", [detail] { detail->OnAutoEquipButtonClicked(); });
  WireButton(&root, buttons + "Button_AutoRelease", [detail] { detail->OnAutoReleaseButtonClicked(); });
  WireButton(&root, buttons + "Button_Sell", [detail] { detail->OnSellButtonClicked(); });
  WireButton(&root, top + "Btn_Lock", [detail] { detail->OnHoldButtonClicked(); });

  // The bubble's component is added here and not expected in the template. Without the holder
  // object the detail keeps an empty reference, and its buttons are wired all the same.
  if (engine::GameObject* bubbleRoot = Child(root, top + "DetailDescription")) {
    auto* bubble = bubbleRoot->AddComponent<Item_Heroes_DetailDescription>();
    bubble->Panel_Description = Child(*bubbleRoot, "Panel_Description");
    bubble->Text_Description = ChildPart<engine::TextMeshText>(*bubbleRoot, "Panel_Description/Text");
    bubble->Panel_ElementalDescription = Child(*bubbleRoot, "Panel_ElementalDescription");
    bubble->Text_ElementalDescription =
        ChildPart<engine::TextMeshText>(*bubbleRoot, "Panel_ElementalDescription/Text");
    bubble->Img_Elemental = ChildPart<engine::Image>(*bubbleRoot, "Panel_ElementalDescription/Elements/Img_Elemental");
    // The elements sit in a row, one place (and one arrow) per element value.
    for (int i = 0; i < 8; ++i) {
      bubble->Img_ElementalArrows.emplace_back(
          ChildPart<engine::Image>(*bubbleRoot, "Panel_ElementalDescription/Elements/Arrow_" + std::to_string(i)));
      // Places are 40 units apart and lie evenly around the middle: element 0 at -140, element 3
      // at -20, element 4 at 20 and element 7 at 140. Arrows and places are added in the same
      // pass, because SetView_Elemental uses one element value as the index for both.
      bubble->posList.emplace_back(-140.0f + 40.0f * static_cast<float>(i), 0.0f);
    }
    detail->item_Heroes_DetailDescription = bubble;
  }
}

// Links the two faces of each skill slot, one for a newly opened skill and one for a raised skill,
// for the promotion popup and its result. The prefix has to end in a slash: "Panel/Skills/" leads
// to "Panel/Skills/Slot_0/Open". Both lists get an entry for each slot, null when the face is
// absent, so they have equal length and the index is the slot.
void WireSkillChangeCells(engine::GameObject& root, const std::string& at, std::vector<engine::Ref<Item_SkillOpen>>& opens,
                          std::vector<engine::Ref<Item_SkillLevelUp>>& levelUps) {
  for (int i = 0; i < UI_PopUp_Heroes_Promotion::SkillSlots; ++i) {
    const std::string slot = at + "Slot_" + std::to_string(i) + "/";
    Item_SkillOpen* open = nullptr;
    if (engine::GameObject* holder = Child(root, slot + "Open")) {
      open = holder->AddComponent<Item_SkillOpen>();
      // The icon cell may be missing on its own. The face is then still registered with its texts,
      // and its skillItem stays empty.
      if (engine::GameObject* skill = Child(*holder, "Skill")) {
        auto* cell = skill->AddComponent<Item_Skill>();
        WireSkillCell(*skill, *cell);
        open->skillItem = cell;
      }
      open->text_skillLv = ChildPart<engine::TextMeshText>(*holder, "Text_Level");
      open->text_skillTitle = ChildPart<engine::TextMeshText>(*holder, "Text_Title");
    }
    opens.emplace_back(open);
    Item_SkillLevelUp* up = nullptr;
    if (engine::GameObject* holder = Child(root, slot + "LevelUp")) {
      up = holder->AddComponent<Item_SkillLevelUp>();
      // Side 0 and side 1 have the same layout, and the number picks both the child and the field:
      // "Skill0", "Text_Level0" and "Text_Title0" go to the fields ending in 0. The choice gives
      // the field itself, so the assignment writes into the component.
      for (int k = 0; k < 2; ++k) {
        const std::string side = "Skill" + std::to_string(k);
        // Starts as null in each pass, so a missing "Skill1" leaves side 1 empty and does not show
        // the cell of side 0 a second time.
        Item_Skill* cell = nullptr;
        if (engine::GameObject* skill = Child(*holder, side)) {
          cell = skill->AddComponent<Item_Skill>();
          WireSkillCell(*skill, *cell);
        }
        (k == 0 ? up->skillItem0 : up->skillItem1) = cell;
        (k == 0 ? up->text_skillLv0 : up->text_skillLv1) =
            ChildPart<engine::TextMeshText>(*holder, "Text_Level" + std::to_string(k));
        (k == 0 ? up->text_skillTitle0 : up->text_skillTitle1) =
            ChildPart<engine::TextMeshText>(*holder, "Text_Title" + std::to_string(k));
      }
    }
    levelUps.emplace_back(up);
  }
}

// Wires the popup that shows a promotion before it is made: the skills it changes, the power
// before and after, and the costs. The skill slots come from the helper above, which fills the
// popup's own lists through references.
void WirePromotion(engine::GameObject& root) {
  auto* popup = root.AddComponent<UI_PopUp_Heroes_Promotion>();
  const std::string panel = "Panel/";
  popup->text_popupTitle = ChildPart<engine::TextMeshText>(root, panel + "Text_Title");
  WireSkillChangeCells(root, panel + "Skills/", popup->item_SkillOpenList, popup->item_SkillLevelUpList);
  popup->text_beforeStatus = ChildPart<engine::TextMeshText>(root, panel + "Power/Text_Before");
  popup->text_afterStatus = ChildPart<engine::TextMeshText>(root, panel + "Power/Text_After");
  popup->text_upStatus = ChildPart<engine::TextMeshText>(root, panel + "Power/Text_Up");
  // The currency numbers follow the cost rows: 0 is "Gold", 1 is "Exp0" and 2 is "Exp1". Icon and
  // text of a number must come from the same row.
  popup->Icon_Currency0 = ChildPart<engine::Image>(root, panel + "Costs/Gold/Icon");
  popup->text_Currency0 = ChildPart<engine::TextMeshText>(root, panel + "Costs/Gold/Text");
  popup->Icon_Currency1 = ChildPart<engine::Image>(root, panel + "Costs/Exp0/Icon");
  popup->text_Currency1 = ChildPart<engine::TextMeshText>(root, panel + "Costs/Exp0/Text");
  // The holder of the whole third cost. It is linked apart from its icon and text so that the row
  // can be switched as one piece.
  popup->obj_HeroExp1 = Child(root, panel + "Costs/Exp1");
  popup->Icon_Currency2 = ChildPart<engine::Image>(root, panel + "Costs/Exp1/Icon");
  popup->text_Currency2 = ChildPart<engine::TextMeshText>(root, panel + "Costs/Exp1/Text");
  WireButton(&root, panel + "Button_LevelUp", [popup] { popup->OnLevelUpButtonClicked(); });
  WireButton(&root, panel + "Button_Close", [popup] { popup->OnCloseButtonClicked(); });
}

// Uses the same slot layout as WirePromotion, so a change to the skill slots has to be made in
// both templates.
void WirePromotionResult(engine::GameObject& root) {
  auto* popup = root.AddComponent<UI_PopUp_Heroes_Promotion_Result>();
  const std::string panel = "Panel/";
  WireSkillChangeCells(root, panel + "Skills/", popup->item_SkillOpenList, popup->item_SkillLevelUpList);
  // These are the slot objects themselves, the parents of the "Open" and "LevelUp" faces, in the
  // same order as the two lists filled above. Switching one off hides both faces of that slot.
  for (int i = 0; i < UI_PopUp_Heroes_Promotion::SkillSlots; ++i)
    popup->Panel_SkillObjList.emplace_back(Child(root, panel + "Skills/Slot_" + std::to_string(i)));
  // The order here fixes the meaning of the index in both lists: 0 is power, 1 attack, 2 defence
  // and 3 HP. Code that fills the texts has to keep to it.
  for (const char* row : {"Power", "Atk", "Def", "HP"}) {
    popup->statusList_prev.emplace_back(ChildPart<engine::TextMeshText>(root, panel + "Stats/" + row + "/Text_Before"));
    popup->statusList.emplace_back(ChildPart<engine::TextMeshText>(root, panel + "Stats/" + row + "/Text_After"));
  }
  WireButton(&root, panel + "Button_Close", [popup] { popup->OnCloseButtonClicked(); });
}

void WireCharacterStatus(engine::GameObject& root) {
  auto* popup = root.AddComponent<UI_Popup_CharacterStatus>();
  popup->_ScrollView = ChildPart<engine::RecyclingScroller>(root, "Panel/Scroller");
  // Has to match the path InstallHeroScreens registers for WireStatRow. GetCellView asks the
  // scroller for this template and gets null from its cast when the row has no Item_Stats.
  popup->_statText = "PopUpPools/" + std::string(Item_Stats::TemplateName);
  if (engine::RecyclingScroller* list = popup->_ScrollView.Get()) list->SetDelegate(popup);
  WireButton(&root, "Panel/Button_Close", [popup] { popup->OnCloseButtonClicked(); });
}

// Adds the row component that UI_Popup_CharacterStatus::GetCellView casts to. "Blind" is the
// shading that SetView switches on for rows 1, 3, 5 and so on.
void WireStatRow(engine::GameObject& root) {
  auto* row = root.AddComponent<Item_Stats>();
  row->_blind_panel = Child(root, "Blind");
  row->_text_title = ChildPart<engine::TextMeshText>(root, "Text_Title");
  row->_text_description = ChildPart<engine::TextMeshText>(root, "Text_Description");
}

void WireExpandSlot(engine::GameObject& root) {
  auto* popup = root.AddComponent<UI_PopUp_ExpandSlot>();
  popup->text_description = ChildPart<engine::TextMeshText>(root, "Panel/Text_Description");
  popup->text_cost = ChildPart<engine::TextMeshText>(root, "Panel/Text_Cost");
  WireButton(&root, "Panel/Button_Expand", [popup] { popup->OnExpandButtonClicked(); });
  WireButton(&root, "Panel/Button_Close", [popup] { popup->OnCloseButtonClicked(); });
}

// The notice has a text and a close button and nothing to confirm; the expansion itself is started
// from the popup wired above.
void WireExpandSlotWarning(engine::GameObject& root) {
  auto* notice = root.AddComponent<UI_PopUp_ExpandSlot_Warning>();
  notice->Text_Description = ChildPart<engine::TextMeshText>(root, "Panel/Text_Description");
  WireButton(&root, "Panel/Button_Close", [notice] { notice->OnCloseButtonClicked(); });
}

// A new cell under parent, from the pool when the popup root has one.
Item_Hero* SpawnHeroCell(engine::Transform* parent) {
  engine::Transform* piece = nullptr;
  if (OutGamePools* pool = OutGamePools::Find()) {
    // The pool knows the cell by its bare template name, while Instantiate needs the full path
    // with the "PopUpPools/" prefix.
    piece = pool->Spawn(Item_Hero::TemplateName, true, parent);
  } else if (engine::GameObject* made =
                 engine::Instantiate("PopUpPools/" + std::string(Item_Hero::TemplateName), parent)) {
    piece = made->transform();
  }
  // Null when neither way made a piece, or when the piece has no Item_Hero, so callers have to
  // check the result.
  return piece ? piece->GetComponent<Item_Hero>() : nullptr;
}

// The cell under a holder: the holder's own, else the one placed under it, else a new one.
Item_Hero* CellUnder(engine::GameObject& holder) {
  if (auto* own = holder.GetComponent<Item_Hero>()) return own;
  for (int32_t i = 0; i < holder.transform()->childCount(); ++i)
    if (auto* cell = holder.transform()->GetChild(i)->GetComponent<Item_Hero>()) return cell;
  // The new cell becomes a child of the holder, so the next call finds it in the loop above and
  // makes no second one. Only direct children are searched; a cell deeper down would not be found.
  return SpawnHeroCell(holder.transform());
}

// The temple card draws its team and its actors with the shared hero cells; the camp and team
// editors are the line-up's screens and stay with the link that was there before.
class TempleHeroCells final : public ChainedLink<TempleHeroScreensLink> {
 public:
  void ShowTeam(engine::GameObject& panel, const std::vector<RecordPtr<MSP_HeroData>>& slots) override {
    engine::Transform* content = panel.transform();
    // The cells already there are collected before any new one is made, in child order, so
    // cells[i] belongs to slots[i]. With three cells and five slots, the first three are used
    // again and two are added. With two slots next time, the cells past the second are put away.
    std::vector<Item_Hero*> cells;
    for (int32_t i = 0; i < content->childCount(); ++i)
      if (auto* cell = content->GetChild(i)->GetComponent<Item_Hero>()) cells.push_back(cell);
    for (size_t i = 0; i < slots.size(); ++i) {
      Item_Hero* cell = i < cells.size() ? cells[i] : nullptr;
      if (!cell) cell = SpawnHeroCell(content);
      // When no cell can be made, just this slot is left out; the loop goes on with the others.
      if (!cell) continue;
      // A cell kept from an earlier, larger team may have been switched off by the loop below, so
      // it is switched on before it is filled.
      cell->gameObject()->SetActive(true);
      cell->SetView(slots[i], false, false, false, nullptr);  // an empty slot shows an empty cell
    }
    // A smaller team than last time: the cells past it go back.
    for (size_t i = slots.size(); i < cells.size(); ++i) {
      engine::Transform* extra = cells[i]->transform();
      OutGamePools* pool = OutGamePools::Find();
      // Only a piece the pool itself gave out may go back to it. A cell placed in the template or
      // made without the pool is switched off instead; it stays a child of the panel and is found
      // again when the team grows.
      if (pool && pool->IsSpawned(extra)) {
        pool->Despawn(extra);
      } else {
        extra->gameObject()->SetActive(false);
      }
    }
  }
  void ShowHero(engine::GameObject& holder, const RecordPtr<MSP_HeroData>& hero) override {
    if (Item_Hero* cell = CellUnder(holder)) cell->SetView(hero, false, false, false, nullptr);
  }
  void OpenCamp(const std::vector<RecordPtr<MSP_HeroData>>& heroes) override {
    if (inner) {
      inner->OpenCamp(heroes);
    } else {
      editors_.OpenCamp(heroes);
    }
  }
  void OpenTeam(std::function<void()> onDone) override {
    // The callback is moved in whichever branch runs. Just one of them runs per call, so it is
    // handed over once and not used after the move.
    if (inner) {
      inner->OpenTeam(std::move(onDone));
    } else {
      editors_.OpenTeam(std::move(onDone));
    }
  }
  void ShowRewardHero(engine::GameObject& cell, const RecordPtr<MSP_HeroData>& hero,
                      std::function<void()> onClick) override {
    // Unlike ShowHero, this neither searches the children nor makes a cell: the object passed in
    // has to be the hero cell itself, or nothing is drawn and onClick is dropped.
    auto* item = cell.GetComponent<Item_Hero>();
    if (!item) return;
    // The cell's callback receives the hero and returns a bool, while the caller's takes nothing,
    // so this one adapts between them. It answers true even when onClick is empty, and the check
    // keeps an empty function from being called, which would throw.
    item->SetView(hero, true, false, true, [onClick = std::move(onClick)](const RecordPtr<MSP_HeroData>&) {
      if (onClick) onClick();
      return true;
    });
    item->SetView_isFirstReward(true);
  }

 private:
  RecordingTempleHeroScreens editors_;  // until the camp and team editors exist
};

}  // namespace

// Nothing is built here: the calls pair template paths with wiring functions under the name
// "ui_heroes". A new hero popup needs its Extend line here and, if the back key is to close it by
// a named operation, a registration like those below.
void InstallHeroScreens() {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Global();
  templates.Extend("PopUpPools/" + std::string(Item_Hero::TemplateName), "ui_heroes", WireHeroCell);
  templates.Extend("PopUpPools/" + std::string(UI_Hero_HeroRow_5::TemplateName), "ui_heroes", WireHeroRow);
  templates.Extend("PopUpPools/" + std::string(UI_PopUp_Heroes::Name), "ui_heroes", WireHeroWindow);
  templates.Extend("PopUpPools/" + std::string(UI_PopUp_ExpandSlot::Name), "ui_heroes", WireExpandSlot);
  templates.Extend("PopUpPools/" + std::string(UI_PopUp_ExpandSlot_Warning::Name), "ui_heroes",
                   WireExpandSlotWarning);
  WireDictionaryViews(templates);
  WireDissolutionPopUps(templates);
  WireAdvancePopUps(templates);
  templates.Extend("PopUpPools/" + std::string(UI_PopUp_Heroes_HeroDescription::Name), "ui_heroes", WireHeroDetail);
  templates.Extend("PopUpPools/" + std::string(UI_Popup_CharacterStatus::Name), "ui_heroes", WireCharacterStatus);
  templates.Extend("PopUpPools/" + std::string(UI_PopUp_Heroes_Promotion::Name), "ui_heroes", WirePromotion);
  templates.Extend("PopUpPools/" + std::string(UI_PopUp_Heroes_Promotion_Result::Name), "ui_heroes",
                   WirePromotionResult);
  // The operation is found by the popup's name and the method's name as text, so both have to
  // match what the back-key table uses. The callback gets just the popup's object, looks up the
  // component and calls the same method as the close button; without the component it does
  // nothing.
  BackKeyManager::RegisterOperation(std::string(UI_PopUp_Heroes_Promotion::Name), "OnCloseButtonClicked",
                                    [](engine::GameObject& popup) {
                                      if (auto* p = popup.GetComponent<UI_PopUp_Heroes_Promotion>()) p->OnCloseButtonClicked();
                                    });
  BackKeyManager::RegisterOperation(std::string(UI_PopUp_Heroes_Promotion_Result::Name), "OnCloseButtonClicked",
                                    [](engine::GameObject& popup) {
                                      if (auto* p = popup.GetComponent<UI_PopUp_Heroes_Promotion_Result>())
                                        p->OnCloseButtonClicked();
                                    });
  templates.Extend("PopUpPools/" + std::string(Item_Stats::TemplateName), "ui_heroes", WireStatRow);
  BackKeyManager::RegisterOperation(std::string(UI_PopUp_Heroes_HeroDescription::Name), "OnCloseButtonClicked",
                                    [](engine::GameObject& popup) {
                                      if (auto* detail = popup.GetComponent<UI_PopUp_Heroes_HeroDescription>())
                                        detail->OnCloseButtonClicked();
                                    });
  // Static because the slot goes on using this object after the function has returned; a plain
  // local would be gone by the first temple screen.
  static TempleHeroCells cells;
  WrapLinkSlot(TempleHeroScreensLink::registered, cells);
}

}  // namespace halvane
