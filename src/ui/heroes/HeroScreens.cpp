#include "ui/heroes/HeroScreens.h"

#include <string>
#include <vector>

#include "engine/Templates.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/ItemCells.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/heroes/UI_Hero_HeroRow_5.h"
#include "ui/ingame/LinkChain.h"
#include "ui/ingame/TempleScreens.h"

namespace halvane {

namespace {

engine::GameObject* Child(engine::GameObject& root, std::string_view path) {
  engine::Transform* t = root.transform()->Find(path);
  return t ? t->gameObject() : nullptr;
}

template <class T>
T* ChildPart(engine::GameObject& root, std::string_view path) {
  engine::GameObject* child = Child(root, path);
  return child ? child->GetComponent<T>() : nullptr;
}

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
  static TempleHeroCells cells;
  WrapLinkSlot(TempleHeroScreensLink::registered, cells);
}

}  // namespace halvane
