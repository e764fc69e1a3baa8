// The hero window's list (capacity, rows, sort, count and marks, tabs, neighbours) and the slot
// expansion popup, on the content's templates over the real popup manager.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include <memory>
#include <string>
#include <vector>

#include "data/balance/MSPManager.h"
#include "data/balance/ShopSchemas.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "ui/framework/CurrencyPopups.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/heroes/HeroScreens.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/heroes/UI_PopUp_ExpandSlot.h"
#include "ui/heroes/UI_PopUp_Heroes.h"
#include "window/GameWindow.h"

namespace halvane {
namespace herowindowtest {

// Builds the smallest record the list rules need. The index is written to both Index and UniqueID,
// so hero 7 is "u7", and the key, level and grade are the values the sorts compare. The grade
// defaults to 1, which leaves heroes tied by grade wherever a test doesn't set it.
RecordPtr<MSP_HeroData> Hero(int32_t index, const std::string& key, int32_t level, int32_t grade = 1) {
  auto hero = std::make_shared<MSP_HeroData>();
  hero->Index = index;
  hero->Key = base::Text(key);
  hero->UniqueID = base::Text("u" + std::to_string(index));
  hero->Level = level;
  hero->Grade = grade;
  return hero;
}

// Returns the set's keys in iteration order, so a test can compare a whole sort result with a
// plain vector. The keys are read instead of each hero's Index, because a sort must move a key and
// its hero together.
std::vector<int32_t> Order(const UI_PopUp_Heroes::HeroSet& heroes) {
  std::vector<int32_t> out;
  for (const auto& [index, hero] : heroes) out.push_back(index);
  return out;
}

TEST(HeroListRules, RowsHoldTheHeroesFirstThenEmptyCellsUpToTheCapacity) {
  struct Case {
    int heroes, capacity, rows, lastRowCells;
  };
  // Rows are five cells wide and the last one takes the remainder: a capacity of 50 gives 10 full
  // rows, while 12 gives two full rows and a third of 2 cells. The 0 and 60 hero cases cover an
  // empty set and one larger than its capacity.
  for (const Case& c : {Case{37, 50, 10, 5}, Case{0, 50, 10, 5}, Case{3, 12, 3, 2}, Case{60, 50, 10, 5}}) {
    SCOPED_TRACE(std::to_string(c.heroes) + " heroes, capacity " + std::to_string(c.capacity));
    UI_PopUp_Heroes::HeroSet heroes;
    for (int i = 0; i < c.heroes; ++i) heroes.insert_or_assign(i, Hero(i, "K", 1));
    UI_PopUp_Heroes::ScrollCellDataSet rows;
    UI_PopUp_Heroes::BuildRows(heroes, c.capacity, rows);
    // Has to be fatal, because the next line uses the row count as an index.
    ASSERT_EQ(c.rows, rows.Count());
    EXPECT_EQ(c.lastRowCells, rows.Item(c.rows - 1).Count());
    int filled = 0, empty = 0;
    // A null item is an empty cell, so the two counters together cover the whole capacity. For 37
    // heroes in 50 slots they end at 37 and 13.
    for (int r = 0; r < rows.Count(); ++r)
      for (int i = 0; i < rows.Item(r).Count(); ++i) (rows.Item(r).Item(i) ? filled : empty)++;
    EXPECT_EQ(std::min(c.heroes, c.capacity), filled);  // heroes past the capacity are not shown
    EXPECT_EQ(c.capacity - std::min(c.heroes, c.capacity), empty);
    // Without heroes the first cell is null and has no Index to read. With heroes, finding hero 0
    // in the first cell shows that the filled cells come before the empty ones, which the counts
    // alone would not.
    if (c.heroes > 0) {
      EXPECT_EQ(0, rows.Item(0).Item(0)->Index);
    }
  }
}

TEST(HeroListRules, SortIsDescendingWithTheCostumeKeyAscendingAndStableBeyondIt) {
  UI_PopUp_Heroes::HeroSet heroes;
  heroes.insert_or_assign(0, Hero(0, "Costume_B", 5, 1));
  heroes.insert_or_assign(1, Hero(1, "Costume_A", 5, 3));
  heroes.insert_or_assign(2, Hero(2, "Costume_C", 9, 2));
  heroes.insert_or_assign(3, Hero(3, "Costume_A", 5, 3));  // same level and key as hero 1
  heroes.insert_or_assign(4, Hero(4, "Costume_A", 1, 2));
  // Hero 2 leads with level 9. The three at level 5 follow by key, Costume_A before Costume_B, and
  // heroes 1 and 3, equal in both, stay in the order they were inserted. Hero 4 at level 1 comes
  // last.
  UI_PopUp_Heroes::SortHeroes(heroes, HeroSortType::Level);
  EXPECT_EQ((std::vector<int32_t>{2, 1, 3, 0, 4}), Order(heroes));
  // This sort starts from the order the level sort left. Heroes 1 and 3 share grade 3 and the same
  // key, so they keep their places; at grade 2 Costume_A (hero 4) goes before Costume_C (hero 2),
  // and hero 0 with grade 1 ends the list.
  UI_PopUp_Heroes::SortHeroes(heroes, HeroSortType::Grade);
  EXPECT_EQ((std::vector<int32_t>{1, 3, 4, 2, 0}), Order(heroes));
  // The indexes stay the keys.
  for (const auto& [index, hero] : heroes) EXPECT_EQ(index, hero->Index);
}

TEST(HeroListRules, TheFullMarkHidesTheNearFullMark) {
  struct Case {
    int count, slots;
    float ratio;
    bool full, nearFull;
  };
  // The near-full limit is inclusive: 45 of 50 is exactly the 0.9 ratio and marks, 44 does not. At
  // 50 and beyond only the full mark remains. Zero of zero slots counts as full, so an unread
  // capacity does not look like free room.
  for (const Case& c :
       {Case{45, 50, 0.9f, false, true}, Case{44, 50, 0.9f, false, false}, Case{50, 50, 0.9f, true, false},
        Case{51, 50, 0.9f, true, false}, Case{0, 0, 0.9f, true, false}}) {
    SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.slots));
    const auto marks = UI_PopUp_Heroes::Marks(c.count, c.slots, c.ratio);
    EXPECT_EQ(c.full, marks.full);
    EXPECT_EQ(c.nearFull, marks.nearFull);
  }
}

TEST(HeroListRules, ExpansionPriceAndRoomFollowTheStepsBought) {
  MSP_Inventory row;
  row.BaseInventoryCount = 50;
  row.BuyInventoryCount = 5;
  row.BuyInventoryCountCost_Base = 100;
  row.BuyInventoryCountCost_LVUp = 50;
  // The second argument is the number of steps already bought, each adding 5 slots to the base of
  // 50: two steps make 60, three make 65.
  EXPECT_EQ(60, UI_PopUp_ExpandSlot::SlotCount(row, 2));
  EXPECT_EQ(65, UI_PopUp_ExpandSlot::SlotCount(row, 3));
  // The rise already applies to the first step, so the price is base + rise * (steps + 1): 100 +
  // 50 * 3 = 250 after two steps, and 100 + 50 = 150 before any.
  EXPECT_EQ(250, UI_PopUp_ExpandSlot::Price(row, 2));
  EXPECT_EQ(150, UI_PopUp_ExpandSlot::Price(row, 0));
}

// Fixture for the window on a running hub. SetUp fills the balance tables before a test shows
// anything, and the tests then set the owned heroes and the saved values. The expansion popup's
// fixture derives from it and shares the same rows.
class HeroWindowTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    InstallHeroScreens();
    // Borrowed from the core and not owned here. A null store fails fatally, which keeps the test
    // body from running on it.
    store = core->userSecureDataManager.Get();
    ASSERT_NE(nullptr, store);
    // These numbers carry through the tests below: 50 slots at the start, 5 more per step, 150
    // diamonds for the first step, and at most 10 steps, which is a capacity of 100.
    SetRows(50, 5, 100, 50, 10);
    SchemaDictionary<MSP_Inventory_Base> base;
    auto warning = std::make_shared<MSP_Inventory_Base>();
    warning->Key = base::Text("Inventory_Base_FullWarning");
    // With 50 slots this puts the start of the warning at 45 heroes, the number the first window
    // test owns.
    warning->Var_0 = 0.9f;
    base["Inventory_Base_FullWarning"] = warning;
    core->mspManager->Set_Inventory_Base(base);
    SchemaDictionary<MSP_Costume> costumes;
    // Seven costumes match the modulo 7 in Own, so each hero it makes has a costume row.
    for (int i = 0; i < 7; ++i) {
      auto costume = std::make_shared<MSP_Costume>();
      costume->Key = base::Text("Costume_" + std::to_string(i));
      costume->Grade = 1;
      costumes[costume->Key.str()] = costume;
    }
    core->mspManager->Set_Costume(costumes);
  }
  // Replaces the whole inventory table with one row. Its suffix 3 is the one used in the saved key
  // InventorySlotExpandCount_3 and the tab index given to the popup's SetView; the three have to
  // agree for a bought step to count towards this capacity.
  void SetRows(int32_t base, int32_t step, int32_t cost, int32_t up, int32_t max) {
    SchemaDictionary<MSP_Inventory> rows;
    auto row = std::make_shared<MSP_Inventory>();
    row->Key = base::Text("Inventory_3");
    row->BaseInventoryCount = base;
    row->BuyInventoryCount = step;
    row->BuyInventoryCountCost_Base = cost;
    row->BuyInventoryCountCost_LVUp = up;
    row->BuyMaxCount = max;
    rows["Inventory_3"] = row;
    core->mspManager->Set_Inventory(rows);
  }
  // Costumes repeat every 7 heroes and levels run from 0 to 8, so hero 10 wears Costume_3 at level
  // 1. Tests that need heroes call this before showing the window.
  void Own(int count) {
    UI_PopUp_Heroes::HeroSet heroes;
    for (int i = 0; i < count; ++i)
      heroes.insert_or_assign(i, Hero(i, "Costume_" + std::to_string(i % 7), i % 9));
    core->SetHeroesDataSet(std::move(heroes));
  }
  // Steps one frame between the show and the lookup, so tests see the window after the host has
  // run. The result can be null, and each caller asserts on it before use.
  UI_PopUp_Heroes* ShowWindow() {
    popUps->Show(UI_PopUp_Heroes::Name);
    host.Step();
    return popUps->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name);
  }
  // Reads only the object's own switch, not its parents'. An unset reference counts as off, so a
  // check for "off" also passes when there is no object.
  static bool On(const engine::Ref<engine::GameObject>& o) { return o.Get() && o->activeSelf(); }

  UserSecureDataManager* store = nullptr;
};

TEST_F(HeroWindowTest, ShowingListsTheHeroesWithTheCountAndLandsOnTheListTab) {
  Own(45);
  UI_PopUp_Heroes* window = ShowWindow();
  ASSERT_NE(nullptr, window);
  EXPECT_EQ(0, window->prevTabIndex);
  EXPECT_EQ("45/50", Shown(window->Text_SlotCount.Get()));
  EXPECT_TRUE(On(window->Tab_Button_Warning));
  EXPECT_FALSE(On(window->Tab_Button_Full));
  EXPECT_EQ(10, window->CellDataSet.Count());
  EXPECT_TRUE(On(window->ui_PopUp_Heroes_Scroll));
  EXPECT_FALSE(On(window->ui_PopUp_Heroes_Dictionary));
  EXPECT_TRUE(On(window->tabButtonList[0]));
  EXPECT_FALSE(On(window->text_inventoryEmpty));
  // The list's order is the hub's own set's order.
  EXPECT_EQ(&core->HeroesDataSet(), window->heroDataList);

  // Hidden on the dictionary tab, it comes back on the list.
  window->OnTabButtonClicked(1);
  EXPECT_TRUE(On(window->ui_PopUp_Heroes_Dictionary));
  EXPECT_TRUE(On(window->tabButtonList[1]));
  popUps->Hide(UI_PopUp_Heroes::Name);
  host.Step();
  window = ShowWindow();
  ASSERT_NE(nullptr, window);
  EXPECT_EQ(0, window->prevTabIndex);
  EXPECT_TRUE(On(window->ui_PopUp_Heroes_Scroll));
}

TEST_F(HeroWindowTest, TheCapacityFollowsTheBoughtStepsAndAMissingRowKeepsTheLastOne) {
  Own(0);
  store->SetData("InventorySlotExpandCount_3", 2);
  UI_PopUp_Heroes* window = ShowWindow();
  ASSERT_NE(nullptr, window);
  EXPECT_EQ("0/60", Shown(window->Text_SlotCount.Get()));
  // Having no heroes is what swaps the scroll view for the empty text; the 60 free slots do not
  // keep the grid visible.
  EXPECT_TRUE(On(window->text_inventoryEmpty));
  EXPECT_FALSE(window->ScrollView->gameObject()->activeSelf());

  core->mspManager->Set_Inventory(SchemaDictionary<MSP_Inventory>{});
  // The saved step count changes along with the table. Had it stayed at 2, a recomputed capacity
  // would also be 60 and the check could not tell it from a kept one; with 3 steps it would be 65.
  store->SetData("InventorySlotExpandCount_3", 3);
  EXPECT_FALSE(window->ReadSlotCount());
  EXPECT_EQ(60, window->_slotCount);
}

TEST_F(HeroWindowTest, NeighboursWrapAtBothEndsOfTheListOrder) {
  Own(3);
  UI_PopUp_Heroes* window = ShowWindow();
  ASSERT_NE(nullptr, window);
  // The expected order is taken from the window's own list, so the test holds whatever sort the
  // window opens with.
  const std::vector<int32_t> order = Order(*window->heroDataList);
  ASSERT_EQ(3u, order.size());
  // True moves forward and false backward. The last hero's next is the first and the first hero's
  // previous is the last, while an index outside the list gives null instead of wrapping.
  EXPECT_EQ(order[0], window->ReturnHeroDataItem(order[2], true)->Index);
  EXPECT_EQ(order[2], window->ReturnHeroDataItem(order[0], false)->Index);
  EXPECT_EQ(order[2], window->ReturnHeroDataItem(order[1], true)->Index);
  EXPECT_EQ(nullptr, window->ReturnHeroDataItem(99, true));
}

TEST_F(HeroWindowTest, SortButtonsShowTheOrderAndReorderTheList) {
  Own(6);
  UI_PopUp_Heroes* window = ShowWindow();
  ASSERT_NE(nullptr, window);
  EXPECT_TRUE(On(window->Btn_Sort_Level));
  EXPECT_FALSE(On(window->Btn_Sort_Grade));
  window->OnSortButtonClicked(1);
  EXPECT_EQ(HeroSortType::Grade, window->_sortType);
  EXPECT_TRUE(On(window->Btn_Sort_Grade));
  EXPECT_FALSE(On(window->Btn_Sort_Level));
  // The six heroes share grade 1, so the grade sort falls back to the costume key and puts hero 0,
  // level 0, in front. Finding level 5 in the first cell afterwards shows that going back to the
  // level sort really rebuilt the rows.
  window->OnSortButtonClicked(0);
  EXPECT_EQ(HeroSortType::Level, window->_sortType);
  const auto& first = window->CellDataSet.Item(0).Item(0);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(5, first->Level);  // the highest level of the six
}

class ExpandSlotTest : public HeroWindowTest {
 protected:
  // Stores the steps and diamonds before SetView, so the offer is built from them. The method
  // hides the base fixture's Open, which is why the tests below write PopUpHubTest::Open when they
  // ask whether a popup is showing.
  UI_PopUp_ExpandSlot* Open(int32_t steps, int32_t diamonds) {
    store->SetData("InventorySlotExpandCount_3", steps);
    store->SetData("Item_ETC_Diamond", diamonds);
    auto* popup = popUps->ShowAndGet<UI_PopUp_ExpandSlot>(UI_PopUp_ExpandSlot::Name, true);
    if (!popup) return nullptr;
    // The callback only counts its runs, which lets a test tell a granted step from a refusal.
    popup->SetView(3, [this] { ++completions; });
    host.Step();
    return popup;
  }
  int completions = 0;
};

TEST_F(ExpandSlotTest, TheOfferShowsTheRoomAndThePriceRedWhenShort) {
  UI_PopUp_ExpandSlot* popup = Open(2, 250);
  ASSERT_NE(nullptr, popup);
  // Two steps bought make the next one cost 100 + 50 * 3 = 250, and the description names the room
  // before and after it, 60 and 65.
  EXPECT_FLOAT_EQ(250, popup->_cost);
  EXPECT_EQ("250/250", Shown(popup->text_cost.Get()));
  const std::string description = Shown(popup->text_description.Get());
  EXPECT_NE(std::string::npos, description.find("60")) << description;
  EXPECT_NE(std::string::npos, description.find("65")) << description;
  // Owning exactly the price is enough: the cost keeps the normal text colour at 250 diamonds and
  // turns red at 249.
  EXPECT_EQ(popup->text_description->color, popup->text_cost->color);

  popUps->Hide(UI_PopUp_ExpandSlot::Name);
  popup = Open(2, 249);
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ(base::Color(1, 0, 0, 1), popup->text_cost->color);
  // Pressing while short closes the offer and opens the currency request instead, without running
  // the completion.
  popup->OnExpandButtonClicked();
  host.Step();
  EXPECT_TRUE(PopUpHubTest::Open(UI_PopUp_CurrencyRequest::Name));
  EXPECT_FALSE(PopUpHubTest::Open(UI_PopUp_ExpandSlot::Name));
  EXPECT_EQ(0, completions);
}

TEST_F(ExpandSlotTest, EveryStepBoughtShowsTheNoticeEvenWithDiamondsToSpare) {
  // Ten is the BuyMaxCount from SetUp. The large diamond balance rules out a shortage as the
  // reason for the notice.
  UI_PopUp_ExpandSlot* popup = Open(10, 99999);
  ASSERT_NE(nullptr, popup);
  popup->OnExpandButtonClicked();
  host.Step();
  EXPECT_TRUE(PopUpHubTest::Open(UI_PopUp_ExpandSlot::WarningName));
  EXPECT_FALSE(PopUpHubTest::Open(UI_PopUp_ExpandSlot::Name));
  EXPECT_EQ(0, completions);
}

TEST_F(ExpandSlotTest, OnlyAGrantedStepIsStoredAndRunsTheCompletion) {
  UI_PopUp_ExpandSlot* popup = Open(0, 150);
  ASSERT_NE(nullptr, popup);
  // A refusal (here no server at all) closes and changes nothing.
  popup->OnExpandButtonClicked();
  host.Step();
  EXPECT_FALSE(PopUpHubTest::Open(UI_PopUp_ExpandSlot::Name));
  EXPECT_EQ(0, completions);
  EXPECT_EQ(0, store->GetData_Int("InventorySlotExpandCount_3", 0));
  EXPECT_EQ(150, store->GetData_Int("Item_ETC_Diamond", 0));

  popup = Open(0, 150);
  ASSERT_NE(nullptr, popup);
  // The answer is delivered by hand, because no server is there to give one. Its numbers match
  // what the store holds afterwards: 1 step, and 0 diamonds, which is also 150 less the price of
  // 150.
  popup->Answered(true, 1, 0);
  host.Step();
  EXPECT_FALSE(PopUpHubTest::Open(UI_PopUp_ExpandSlot::Name));
  EXPECT_EQ(1, completions);
  EXPECT_EQ(1, store->GetData_Int("InventorySlotExpandCount_3", 0));
  EXPECT_EQ(0, store->GetData_Int("Item_ETC_Diamond", 0));
}

TEST_F(HeroWindowTest, TheWindowsExpandButtonToastsAndRedrawsAfterAGrantedStep) {
  Own(1);
  UI_PopUp_Heroes* window = ShowWindow();
  ASSERT_NE(nullptr, window);
  EXPECT_EQ("1/50", Shown(window->Text_SlotCount.Get()));
  // Gives the scroll view some frames to build its cells before they are counted.
  Run(0.05);
  // The grid draws the one hero as a cell; the other slots stay empty.
  int cells = 0;
  for (Item_Hero* cell : window->ScrollView->gameObject()->GetComponentsInChildren<Item_Hero>(false))
    if (cell->data()) ++cells;
  EXPECT_EQ(1, cells);
  store->SetData("Item_ETC_Diamond", 150);
  window->OnInventoryExpandButtonClicked();
  host.Step();
  auto* popup = popUps->Get<UI_PopUp_ExpandSlot>(UI_PopUp_ExpandSlot::Name);
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ(3, popup->_tabIndex);
  popup->Answered(true, 1, 0);
  host.Step();
  EXPECT_TRUE(PopUpHubTest::Open("UI_Information"));
  // The window stayed open throughout, so 50 + 5 = 55 can appear only if the completion made it
  // read the capacity again.
  EXPECT_EQ("1/55", Shown(window->Text_SlotCount.Get()));
}

// The window as the screen draws it: the list's rows of hero cells under the tab bar, each cell
// drawn where its row put it.
TEST_F(HeroWindowTest, TheListIsDrawnWithItsRowsOfHeroCells) {
  // Must come before the window is opened, since SDL reads the variable when it starts its video.
  // The final 0 leaves a driver already set in the environment in place.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  Own(7);
  UI_PopUp_Heroes* heroes = ShowWindow();
  ASSERT_NE(nullptr, heroes);
  for (int i = 0; i < 5; ++i) {
    window->PumpEvents(host.engine());
    host.Step(0.01);
    window->DrawFrame();
  }
  testsupport::TempDir temp;
  const std::filesystem::path file = temp.path() / "hero-window.png";
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(nullptr, loaded);
  // RGBA32 puts red, green, blue and alpha in that byte order on any machine, which the four-byte
  // steps in the lambda below depend on.
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  // Screen rectangles count y from the bottom and picture rows from the top, so y = 0 reads row h
  // - 1. Rows are stepped by the pitch, because a surface may pad them beyond width * 4.
  auto pixel = [&](float x, float y) {
    const int px = static_cast<int>(x), py = picture->h - 1 - static_cast<int>(y);
    const auto* p = static_cast<const uint8_t*>(picture->pixels) + py * picture->pitch + px * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The first hero cell is drawn: its centre is not the colour just left of the cell.
  Item_Hero* first = nullptr;
  for (Item_Hero* cell : heroes->gameObject()->GetComponentsInChildren<Item_Hero>())
    if (cell->data()) {
      first = cell;
      break;
    }
  ASSERT_NE(nullptr, first);
  std::string path;
  // ScreenRect finds an object by its path, so the names are put in front one parent at a time
  // until the root is reached.
  for (engine::Transform* up = first->transform(); up; up = up->parent())
    path = up->gameObject()->name() + (path.empty() ? "" : "/") + path;
  const auto rect = engine::UiDriver::ScreenRect(path);
  ASSERT_TRUE(rect) << path;
  // Comparing two places in the same picture avoids fixing any colour in the test, so new artwork
  // does not break it.
  EXPECT_NE(pixel(rect->x + rect->width / 2, rect->y + rect->height / 2),
            pixel(rect->x - 3, rect->y + rect->height / 2));
  SDL_FreeSurface(picture);
}

}  // namespace herowindowtest
}  // namespace halvane
