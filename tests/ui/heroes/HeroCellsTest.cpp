// The shared hero cell, its row of five and the row data, on the content's templates over the
// real popup manager; the costume rows and the owned heroes are made here.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/balance/MSPManager.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/heroes/HeroScreens.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/heroes/UI_Hero_HeroRow_5.h"
#include "ui/heroes/UI_PopUp_Heroes.h"
#include "ui/ingame/TempleScreens.h"

namespace halvane {
namespace herocellstest {

// Cells and rows are instantiated straight from their templates, filled with small hero records
// and checked through their visible parts, without opening the hero window. One Item_Hero serves
// many uses and is refilled rather than rebuilt, so much of what is tested is that a fill leaves
// nothing behind from the one before. Rows take their cells from the shared pool and give them
// back, and the temple card reaches the same cells through TempleHeroScreensLink. Team marks
// depend on the core's heroes and the saved team, which must be set before a row is filled.
RecordPtr<MSP_HeroData> Hero(const std::string& key, const std::string& id, int32_t level = 1,
                             bool locked = false) {
  auto hero = std::make_shared<MSP_HeroData>();
  hero->Key = base::Text(key);
  hero->UniqueID = base::Text(id);
  hero->Grade = 2;
  hero->Level = level;
  hero->IsLocked = locked;
  return hero;
}

// One costume row, Costume_A, is all the balance data here. A hero with any other key therefore
// has no costume to draw.
class HeroCellsTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    // The registered link is static and outlives the fixture. It is read before
    // InstallHeroScreens, which may replace it, and TearDown puts the old value back so that later
    // tests find what was there before.
    templeBefore = TempleHeroScreensLink::registered;
    InstallHeroScreens();
    SchemaDictionary<MSP_Costume> costumes;
    auto costume = std::make_shared<MSP_Costume>();
    costume->Key = base::Text("Costume_A");
    costume->Grade = 2;
    costume->Icon = base::Text("Icon_Hero_A");
    costume->Icon_Hero_Element = base::Text("Icon_Hero_Element_1");
    costumes["Costume_A"] = costume;
    core->mspManager->Set_Costume(costumes);
  }
  void TearDown() override {
    TempleHeroScreensLink::registered = templeBefore;
    PopUpHubTest::TearDown();
  }
  Item_Hero* Cell() {
    engine::GameObject* made = engine::Instantiate("PopUpPools/Item_Hero", nullptr);
    return made ? made->GetComponent<Item_Hero>() : nullptr;
  }
  UI_Hero_HeroRow_5* Row() {
    engine::GameObject* made = engine::Instantiate("PopUpPools/UI_Hero_HeroRow_5", popUps->transform());
    return made ? made->GetComponent<UI_Hero_HeroRow_5>() : nullptr;
  }
  // A null object or component counts as off, so callers need no check of their own before asking.
  static bool On(const engine::GameObject* o) { return o && o->activeSelf(); }
  static bool On(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
  // Looks through the anchor's children for the first one carrying an Item_Hero, since other
  // children may sit there as well. Null means the slot holds no cell.
  static Item_Hero* CellAt(UI_Hero_HeroRow_5& row, size_t slot) {
    engine::Transform* anchor = row.ItemParents[slot].Get();
    for (int32_t i = 0; anchor && i < anchor->childCount(); ++i)
      if (auto* cell = anchor->GetChild(i)->GetComponent<Item_Hero>()) return cell;
    return nullptr;
  }

  TempleHeroScreensLink* templeBefore = nullptr;
};

TEST_F(HeroCellsTest, AHeroShowsLevelLockAndIconAndAKeyWithoutCostumeEmptiesTheCell) {
  Item_Hero* cell = Cell();
  ASSERT_NE(nullptr, cell);
  cell->SetView(Hero("Costume_A", "u1", 1, true), true, false, true, nullptr);
  EXPECT_EQ("Lv.1", Shown(cell->heroLevel.Get()));
  EXPECT_TRUE(On(cell->lockIcon.Get()));
  EXPECT_TRUE(On(cell->heroImage.Get()));
  EXPECT_EQ("Icon_Hero_A", cell->heroImage->sprite());
  EXPECT_NE(std::string::npos, cell->heroProperty->sprite().find("Icon_Hero_Element_1"));
  EXPECT_NE(std::string::npos, cell->heroGrade->sprite().find("Img_Hero_Grade_2"));
  // The count is written into the same text as the level, so "3" replaces "Lv.1" until the cell is
  // filled again.
  cell->SetView_HeroCount(3);
  EXPECT_EQ("3", Shown(cell->heroLevel.Get()));

  // Both marks are switched on first, so that the checks below prove the failed fill turns them
  // off and not merely that they were never shown.
  cell->SetView_isFirstReward(true);
  cell->SetLeaderIcon(true);
  for (const char* key : {"Costume_Missing", ""}) {
    cell->SetView(Hero(key, "u2"), true, false, true, nullptr);
    EXPECT_FALSE(On(cell->firstrewardObj.Get())) << key;
    for (const engine::GameObject* part :
         {cell->heroLevelPanel.Get(), cell->heroGrade->gameObject(), cell->heroImage->gameObject(),
          cell->heroProperty->gameObject(), cell->leaderIcon.Get(), cell->lockIcon.Get()})
      EXPECT_FALSE(On(part)) << key << " " << part->name();
    // Only the visible parts are cleared when the costume is not found. Code that reads data()
    // after such a fill still gets the hero shown before, here "u1".
    EXPECT_EQ("u1", cell->data()->UniqueID.str()) << "the cell keeps its previous hero";
  }
  cell->SetView(nullptr, true, false, true, nullptr);
  EXPECT_FALSE(On(cell->heroImage.Get()));
}

TEST_F(HeroCellsTest, AMaterialSlotDimsTheCellAndAnOrdinaryFillClearsEveryOverlayAndItsHandler) {
  Item_Hero* cell = Cell();
  ASSERT_NE(nullptr, cell);
  int advanceTaps = 0, taps = 0;
  // This overload takes a number for the slot's state. With 1 the slot waits for a pick, showing
  // the plus sign over a dimmed cell without portrait; with 2, below, the portrait replaces the
  // plus sign.
  cell->SetView(Hero("Costume_A", "slot"), 1,
                [&](const RecordPtr<MSP_HeroData>&) { return ++advanceTaps > 0; });
  EXPECT_TRUE(On(cell->plusImage.Get()));
  EXPECT_FALSE(On(cell->heroImage.Get()));
  EXPECT_FALSE(On(cell->heroProperty.Get()));
  // Guards the loops over lockedBG: with an empty list they would pass without checking anything.
  ASSERT_FALSE(cell->lockedBG.empty());
  for (const auto& overlay : cell->lockedBG) EXPECT_TRUE(On(overlay.Get()));
  cell->OnButtonClicked();
  EXPECT_EQ(1, advanceTaps);

  cell->SetView(Hero("Costume_A", "chosen"), 2, nullptr);
  EXPECT_TRUE(On(cell->heroImage.Get()));
  EXPECT_FALSE(On(cell->plusImage.Get()));

  // Back in an ordinary grid without a handler: no overlay, the button off, no old handler answers.
  cell->SetView(Hero("Costume_A", "u1"), true, false, true, nullptr);
  for (const auto& overlay : cell->lockedBG) EXPECT_FALSE(On(overlay.Get()));
  EXPECT_FALSE(On(cell->plusImage.Get()));
  EXPECT_FALSE(cell->clickable());
  cell->OnButtonClicked();
  // The counter is still 1 after a second click, so the null handler really replaced the slot's
  // handler. A pooled cell that kept the old one would act on a screen it no longer belongs to.
  EXPECT_EQ(1, advanceTaps);

  RecordPtr<MSP_HeroData> tapped;
  cell->SetView(Hero("Costume_A", "u3"), true, false, true, [&](const RecordPtr<MSP_HeroData>& hero) {
    tapped = hero;
    return ++taps > 0;
  });
  EXPECT_TRUE(cell->clickable());
  cell->OnButtonClicked();
  ASSERT_TRUE(tapped);
  EXPECT_EQ("u3", tapped->UniqueID.str());
}

TEST_F(HeroCellsTest, TheCannotSelectMarksShareTheirOverlays) {
  Item_Hero* cell = Cell();
  ASSERT_NE(nullptr, cell);
  cell->SetView(Hero("Costume_A", "u1"), true, false, true, nullptr);
  cell->SetView_isCantSelect(true);
  // The overlays do not remember which mark asked for them. The first mark's icon stays on while
  // its overlays are gone, so the order of these two calls matters to whoever uses both.
  cell->SetView_isCantSelect_Equipped(false);  // switching the other mark off removes the overlays
  EXPECT_TRUE(On(cell->cantSelectIcon.Get()));
  for (const auto& overlay : cell->lockedBG) EXPECT_FALSE(On(overlay.Get()));
}

TEST_F(HeroCellsTest, GetLastOrAddFillsRowsOfFive) {
  struct Case {
    int positions;
    std::vector<int32_t> rows;
  } cases[] = {{0, {}}, {1, {1}}, {5, {5}}, {6, {5, 1}}, {11, {5, 5, 1}}};
  for (const Case& c : cases) {
    UI_PopUp_Heroes::ScrollCellDataSet set;
    // Every third entry, starting with the first, is null. Null entries take up a position like
    // heroes do, so 6 entries still make rows of 5 and 1.
    for (int i = 0; i < c.positions; ++i) set.GetLastOrAdd().Add(i % 3 ? Hero("Costume_A", "h") : nullptr);
    std::vector<int32_t> counts;
    // A row is added when there is none or the last one holds five: 11 entries fill two rows and
    // leave one in the third. Zero entries make no row, because GetLastOrAdd is never called.
    for (int32_t r = 0; r < set.Count(); ++r) counts.push_back(set.Item(r).Count());
    EXPECT_EQ(c.rows, counts) << c.positions;
  }
  UI_PopUp_Heroes::ScrollCellDataSet set;
  EXPECT_EQ(0, set.GetLastOrAdd().Count());
  EXPECT_EQ(1, set.Count()) << "the first call on an empty set makes the first row";
}

TEST_F(HeroCellsTest, ARowShowsOneFrameAnEntryAndANullMidRowReturnsItsCellAndKeepsTheFrame) {
  UI_Hero_HeroRow_5* row = Row();
  ASSERT_NE(nullptr, row);
  ASSERT_EQ(5u, row->Slots.size());
  UI_PopUp_Heroes::ScrollCellData data;
  for (const char* id : {"a", "b", "c"}) data.Add(Hero("Costume_A", id));
  row->SetData(0, data, nullptr, nullptr, -1);
  const std::vector<bool> three = {true, true, true, false, false};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(three[i], On(row->Slots[i].Get())) << i;
  Item_Hero* middle = CellAt(*row, 1);
  ASSERT_NE(nullptr, middle);
  OutGamePools* pool = OutGamePools::Find();
  ASSERT_NE(nullptr, pool);
  // Confirms that the cell is out of the pool now, so the opposite answer after the second fill
  // shows that it was returned.
  EXPECT_TRUE(pool->IsSpawned(middle->transform()));

  UI_PopUp_Heroes::ScrollCellData gap;
  gap.Add(Hero("Costume_A", "a"));
  // A null entry differs from a missing one. Position 1 loses its cell but keeps its frame,
  // whereas positions 3 and 4 above, past the end of the data, had no frame either.
  gap.Add(nullptr);
  gap.Add(Hero("Costume_A", "c"));
  Item_Hero* first = CellAt(*row, 0);
  row->SetData(0, gap, nullptr, nullptr, -1);
  EXPECT_EQ(nullptr, CellAt(*row, 1));
  EXPECT_FALSE(pool->IsSpawned(middle->transform()));
  EXPECT_TRUE(On(row->Slots[1].Get()));
  EXPECT_EQ(first, CellAt(*row, 0)) << "a row reuses the cell under an anchor";
}

TEST_F(HeroCellsTest, PlainRowsSelectByRecordAndTheAdvanceRowByUniqueId) {
  UI_Hero_HeroRow_5* row = Row();
  ASSERT_NE(nullptr, row);
  const auto chosen = Hero("Costume_A", "same");
  const auto twin = Hero("Costume_A", "same");  // another record with the same unique id
  const auto other = Hero("Costume_A", "other");
  UI_PopUp_Heroes::ScrollCellData data;
  data.Add(chosen);
  data.Add(twin);
  data.Add(other);
  const UI_Hero_HeroRow_5::HeroList selected = {chosen};
  const UI_Hero_HeroRow_5::HeroList none;
  // Looks the cells up again on each call, because a fill is free to change which cell sits under
  // an anchor.
  auto marks = [&] {
    std::vector<bool> out;
    for (size_t i = 0; i < 3; ++i) out.push_back(On(CellAt(*row, i)->selectedIcon.Get()));
    return out;
  };
  row->SetData(0, data, nullptr, &selected, -1);
  // Two records share the id "same", but only the one in the selected list is marked, so these
  // rows compare the records themselves. Working on a copy of a hero would lose its mark.
  EXPECT_EQ((std::vector<bool>{true, false, false}), marks());
  row->SetData_Dissolution(0, data, nullptr, &selected, -1);
  EXPECT_EQ((std::vector<bool>{true, false, false}), marks());
  row->SetData(0, data, nullptr, &none, -1);
  EXPECT_EQ((std::vector<bool>{false, false, false}), marks());
  row->SetData_Advance(0, data, nullptr, nullptr, selected, {}, {});
  // Here the same selection marks both records, because the advance row compares unique ids. Ids
  // must therefore be distinct among the heroes it shows.
  EXPECT_EQ((std::vector<bool>{true, true, false}), marks());
  // The advance target is marked selected and never can-select; deactivating the row drops it.
  row->SetData_Advance(0, data, nullptr, other, {}, {other}, {});
  EXPECT_TRUE(On(CellAt(*row, 2)->selectedIcon.Get()));
  EXPECT_FALSE(On(CellAt(*row, 2)->canSelectIcon.Get()));
  row->gameObject()->SetActive(false);
  EXPECT_EQ(nullptr, row->materialItem());
}

TEST_F(HeroCellsTest, TeamMembersAreMarkedByTheLineUpAndDissolutionRows) {
  Core::HeroSet heroes;
  const auto member = Hero("Costume_A", "m");
  const auto free = Hero("Costume_A", "f");
  // Hero() leaves Index unset, and the team is saved as indices. Without distinct values here the
  // two heroes could not be told apart as member and non-member.
  member->Index = 1;
  free->Index = 2;
  heroes[1] = member;
  heroes[2] = free;
  core->SetHeroesDataSet(heroes);
  UserSecureDataManager& store = *core->userSecureDataManager;
  store.SetCurrentHeroTeam(store.GetSelectedHeroTeam(), {1, -1, -1, -1, -1});
  UI_Hero_HeroRow_5* row = Row();
  ASSERT_NE(nullptr, row);
  UI_PopUp_Heroes::ScrollCellData data;
  data.Add(member);
  data.Add(free);
  row->SetData_StageStartPrepare(0, data, nullptr);
  // The three kinds of row show the same membership through different icons: the selected mark in
  // the line-up, the equipped mark for dissolution and the small equipped mark when advancing.
  EXPECT_TRUE(On(CellAt(*row, 0)->selectedIcon.Get()));
  EXPECT_FALSE(On(CellAt(*row, 1)->selectedIcon.Get()));
  row->SetData_Dissolution(0, data, nullptr, nullptr, -1);
  EXPECT_TRUE(On(CellAt(*row, 0)->cantSelectIcon_Equipped.Get()));
  EXPECT_FALSE(On(CellAt(*row, 1)->cantSelectIcon_Equipped.Get()));
  // With nothing refused the advance row gives a team member the small mark only.
  row->SetData_Advance(0, data, nullptr, nullptr, {}, {}, {});
  EXPECT_TRUE(On(CellAt(*row, 0)->cantSelectIcon_EquippedSmall.Get()));
  EXPECT_FALSE(On(CellAt(*row, 1)->cantSelectIcon_EquippedSmall.Get()));
}

TEST_F(HeroCellsTest, TheTempleCardDrawsItsTeamWithHeroCellsAndAnEmptySlotAsAnEmptyCell) {
  engine::GameObject* panel = engine::GameObject::Create("Panel_Heroes");
  const std::vector<RecordPtr<MSP_HeroData>> team = {Hero("Costume_A", "a", 4), nullptr,
                                                     Hero("Costume_A", "c")};
  // An empty place in the team still takes a cell, so three entries give three children and the
  // positions stay aligned. The cells get no click handler, which leaves them not clickable.
  TempleHeroScreensLink::Current().ShowTeam(*panel, team);
  ASSERT_EQ(3, panel->transform()->childCount());
  auto cell = [&](int i) { return panel->transform()->GetChild(i)->GetComponent<Item_Hero>(); };
  EXPECT_EQ("Lv.4", Shown(cell(0)->heroLevel.Get()));
  EXPECT_FALSE(On(cell(1)->heroImage.Get()));
  EXPECT_FALSE(cell(0)->clickable());
  // A smaller team sends the extra cells back; the same cells serve the next draw.
  Item_Hero* kept = cell(0);
  TempleHeroScreensLink::Current().ShowTeam(*panel, {Hero("Costume_A", "z", 7)});
  EXPECT_EQ(kept, cell(0));
  EXPECT_EQ("Lv.7", Shown(kept->heroLevel.Get()));
  // Counts active children rather than all of them, so a returned cell may stay under the panel as
  // long as it is switched off.
  int shown = 0;
  for (int32_t i = 0; i < panel->transform()->childCount(); ++i)
    shown += panel->transform()->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_EQ(1, shown);
  // The panel was created by this test outside any pop-up, so the test destroys it itself.
  engine::Destroy(panel);
}

}  // namespace herocellstest
}  // namespace halvane
