#include "ui/heroes/HeroScreens.h"

#include <string>
#include <vector>

#include "engine/Templates.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/ChildParts.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/heroes/UI_Hero_HeroRow_5.h"
#include "ui/heroes/UI_PopUp_ExpandSlot.h"
#include "ui/heroes/UI_PopUp_Heroes.h"
#include "ui/heroes/UI_PopUp_Heroes_Dictionary.h"
#include "ui/ingame/LinkChain.h"
#include "ui/ingame/TempleScreens.h"

namespace halvane {

namespace {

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
  cell->lockedBGPaths = {"Obj_LockedBG"};
}

void WireHeroRow(engine::GameObject& root) {
  auto* row = root.AddComponent<UI_Hero_HeroRow_5>();
  for (int i = 0; i < UI_PopUp_Heroes::RowLength; ++i) {
    const std::string slot = "Slot_" + std::to_string(i);
    row->slotPaths.push_back(slot);
    row->parentPaths.push_back(slot + "/Anchor");
  }
}

void WireHeroWindow(engine::GameObject& root) {
  auto* window = root.AddComponent<UI_PopUp_Heroes>();
  for (int i = 0; i < 4; ++i) {
    const std::string tab = "Panel/Tabs/Tab_" + std::to_string(i);
    window->tabButtonList.emplace_back(Child(root, tab + "/Selected"));
    WireButton(&root, tab, [window, i] { window->OnTabButtonClicked(i); });
    // A locked tab's overlay takes the tap: the window's switch tells the unlock condition.
    WireButton(&root, tab + "/Lock", [window, i] { window->OnTabButtonClicked(i); });
  }
  window->_btn_levellock_dissolution = ChildPart<UI_Level_Lock>(root, "Panel/Tabs/Tab_2/Lock");
  window->_btn_levellock_upgrade = ChildPart<UI_Level_Lock>(root, "Panel/Tabs/Tab_3/Lock");
  window->ui_PopUp_Heroes_Scroll = Child(root, "Panel/Panel_List");
  window->ui_PopUp_Heroes_Dictionary = Child(root, "Panel/Panel_Dictionary");
  window->ui_PopUp_Heroes_Dissolution = Child(root, "Panel/Panel_Dissolution");
  window->ui_PopUp_Heroes_AdvancePanel = Child(root, "Panel/Panel_Advance");
  window->ScrollView = ChildPart<engine::RecyclingScroller>(root, "Panel/Panel_List/Scroller");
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
  WireButton(&root, "Panel/Button_Close", [window] { window->OnCloseButtonClicked(); });
  if (engine::RecyclingScroller* list = window->ScrollView.Get()) list->SetDelegate(window);
  window->SetSortButtons();
  if (engine::GameObject* panel = Child(root, "Panel/Panel_Dictionary")) {
    auto* dictionary = panel->AddComponent<UI_PopUp_Heroes_Dictionary>();
    dictionary->ScrollView = ChildPart<engine::RecyclingScroller>(*panel, "Scroller");
    if (engine::RecyclingScroller* list = dictionary->ScrollView.Get()) list->SetDelegate(dictionary);
    engine::Ref<UI_PopUp_Heroes_Dictionary> held(dictionary);
    window->dictionarySetView = [held] {
      if (UI_PopUp_Heroes_Dictionary* d = held.Get()) d->SetView();
    };
  }
}

void WireDictionaryViews(engine::TemplateRegistry& templates) {
  templates.Extend("PopUpPools/Item_HeroDictionaryBoundary", "ui_heroes", [](engine::GameObject& root) {
    auto* heading = root.AddComponent<Item_HeroDictionaryBoundary>();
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
    WireButton(&root, "", [view] { view->OnClickItem().Forget(); });
  });
}

void WireExpandSlot(engine::GameObject& root) {
  auto* popup = root.AddComponent<UI_PopUp_ExpandSlot>();
  popup->text_description = ChildPart<engine::TextMeshText>(root, "Panel/Text_Description");
  popup->text_cost = ChildPart<engine::TextMeshText>(root, "Panel/Text_Cost");
  WireButton(&root, "Panel/Button_Expand", [popup] { popup->OnExpandButtonClicked(); });
  WireButton(&root, "Panel/Button_Close", [popup] { popup->OnCloseButtonClicked(); });
}

void WireExpandSlotWarning(engine::GameObject& root) {
  auto* notice = root.AddComponent<UI_PopUp_ExpandSlot_Warning>();
  notice->Text_Description = ChildPart<engine::TextMeshText>(root, "Panel/Text_Description");
  WireButton(&root, "Panel/Button_Close", [notice] { notice->OnCloseButtonClicked(); });
}

// A new cell under parent, from the pool when the popup root has one.
Item_Hero* SpawnHeroCell(engine::Transform* parent) {
  engine::Transform* piece = nullptr;
  if (OutGamePools* pool = OutGamePools::Find()) {
    piece = pool->Spawn(Item_Hero::TemplateName, true, parent);
  } else if (engine::GameObject* made =
                 engine::Instantiate("PopUpPools/" + std::string(Item_Hero::TemplateName), parent)) {
    piece = made->transform();
  }
  return piece ? piece->GetComponent<Item_Hero>() : nullptr;
}

// The cell under a holder: the holder's own, else the one placed under it, else a new one.
Item_Hero* CellUnder(engine::GameObject& holder) {
  if (auto* own = holder.GetComponent<Item_Hero>()) return own;
  for (int32_t i = 0; i < holder.transform()->childCount(); ++i)
    if (auto* cell = holder.transform()->GetChild(i)->GetComponent<Item_Hero>()) return cell;
  return SpawnHeroCell(holder.transform());
}

// The temple card draws its team and its actors with the shared hero cells; the camp and team
// editors are the line-up's screens and stay with the link that was there before.
class TempleHeroCells final : public ChainedLink<TempleHeroScreensLink> {
 public:
  void ShowTeam(engine::GameObject& panel, const std::vector<RecordPtr<MSP_HeroData>>& slots) override {
    engine::Transform* content = panel.transform();
    std::vector<Item_Hero*> cells;
    for (int32_t i = 0; i < content->childCount(); ++i)
      if (auto* cell = content->GetChild(i)->GetComponent<Item_Hero>()) cells.push_back(cell);
    for (size_t i = 0; i < slots.size(); ++i) {
      Item_Hero* cell = i < cells.size() ? cells[i] : nullptr;
      if (!cell) cell = SpawnHeroCell(content);
      if (!cell) continue;
      cell->gameObject()->SetActive(true);
      cell->SetView(slots[i], false, false, false, nullptr);  // an empty slot shows an empty cell
    }
    // A smaller team than last time: the cells past it go back.
    for (size_t i = slots.size(); i < cells.size(); ++i) {
      engine::Transform* extra = cells[i]->transform();
      OutGamePools* pool = OutGamePools::Find();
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
    if (inner) {
      inner->OpenTeam(std::move(onDone));
    } else {
      editors_.OpenTeam(std::move(onDone));
    }
  }
  void ShowRewardHero(engine::GameObject& cell, const RecordPtr<MSP_HeroData>& hero,
                      std::function<void()> onClick) override {
    auto* item = cell.GetComponent<Item_Hero>();
    if (!item) return;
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

void InstallHeroScreens() {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Global();
  templates.Extend("PopUpPools/" + std::string(Item_Hero::TemplateName), "ui_heroes", WireHeroCell);
  templates.Extend("PopUpPools/" + std::string(UI_Hero_HeroRow_5::TemplateName), "ui_heroes", WireHeroRow);
  templates.Extend("PopUpPools/" + std::string(UI_PopUp_Heroes::Name), "ui_heroes", WireHeroWindow);
  templates.Extend("PopUpPools/" + std::string(UI_PopUp_ExpandSlot::Name), "ui_heroes", WireExpandSlot);
  templates.Extend("PopUpPools/" + std::string(UI_PopUp_ExpandSlot_Warning::Name), "ui_heroes",
                   WireExpandSlotWarning);
  WireDictionaryViews(templates);
  static TempleHeroCells cells;
  WrapLinkSlot(TempleHeroScreensLink::registered, cells);
}

}  // namespace halvane
