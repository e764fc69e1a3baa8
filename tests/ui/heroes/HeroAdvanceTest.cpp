// The hero window's advance tab on the content's templates over the real popup manager: which
// heroes the grid offers, how the target and the materials are picked, the refusals of the
// advance button, the confirmation with both grades' maximum levels, a closed next grade, the
// answer's effects and the result that leaves the tab reset. Drawn once in the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameUtils.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/StatusCatalogue.h"
#include "data/serialization/Serializer.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/DrawnPopUps.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/framework/UI_Information.h"
#include "ui/heroes/HeroScreens.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/heroes/UI_PopUp_Heroes.h"
#include "ui/heroes/UI_PopUp_Heroes_Advance.h"
#include "window/GameWindow.h"

namespace halvane {
namespace heroadvancetest {

using Advance = UI_PopUp_Heroes_Advance;

// SetUp fills the balance tables and gives the player eleven heroes, indices 0 to 10, and the
// tests refer to them by index. OpenTab brings up the window on its advance tab, Tap and TapHero
// press buttons and grid cells, and Toast and On read back what is showing. Choices carry over
// from tap to tap in the tab's AdvanceItem, MaterialList and typeList, so a target has to be
// chosen before any material and the steps of a test cannot be reordered. The answer to an advance
// is built in the test and handed straight to ApplyAdvance.
template <class T>
RecordPtr<T> Row(const std::string& key) {
  auto row = std::make_shared<T>();
  row->Key = base::Text(key);
  return row;
}

// The seeded tables and heroes are shared by the tests below, and their expected index lists,
// counts and levels are worked out from them. Adding a hero or changing a grade, key or level here
// moves those numbers.
class HeroAdvanceTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    InstallHeroScreens();
    // The raw pointer is only borrowed from the core. A null store stops the set-up here, before
    // anything below dereferences it.
    store = core->userSecureDataManager.Get();
    ASSERT_NE(nullptr, store);
    MSPManager& balance = *core->mspManager;
    SchemaDictionary<MSP_Inventory> rooms;
    rooms["Inventory_3"] = Row<MSP_Inventory>("Inventory_3");
    // This 50 is the right-hand number of the "8/50" and "0/50" texts that the grid test expects.
    rooms["Inventory_3"]->BaseInventoryCount = 50;
    balance.Set_Inventory(rooms);
    SchemaDictionary<MSP_Inventory_Base> warnings;
    warnings["Inventory_Base_FullWarning"] = Row<MSP_Inventory_Base>("Inventory_Base_FullWarning");
    warnings["Inventory_Base_FullWarning"]->Var_0 = 0.9f;
    balance.Set_Inventory_Base(warnings);
    // Costume grades 2 (advancing to 4) and 3 (already at its highest).
    SchemaDictionary<MSP_Costume> costumes;
    for (const auto& [key, grade] : {std::pair{"Costume_A", 2}, std::pair{"Costume_B", 2}, std::pair{"Costume_Top", 3}}) {
      costumes[key] = Row<MSP_Costume>(key);
      costumes[key]->Grade = grade;
      costumes[key]->Illust_Icon = base::Text(std::string("Illust_") + key);
    }
    balance.Set_Costume(costumes);
    SchemaDictionary<MSP_Hero_Base> bases;
    // Var_1 and Var_2 are parallel lists: the value for a grade sits at the same position as the
    // grade. In Hero_Base_MaxLevel grade 3 is third, so its maximum level is 30. Both lists must
    // keep the same length.
    const auto lookup = [&bases](const char* key, std::vector<int32_t> grades, std::vector<int32_t> values) {
      bases[key] = Row<MSP_Hero_Base>(key);
      bases[key]->Var_1 = std::move(grades);
      bases[key]->Var_2 = std::move(values);
    };
    lookup("Hero_Base_MaxGrade", {1, 2, 3, 4}, {1, 1, 1, 0});  // grade 4 not open yet
    // Costume grade 2 may rise to hero grade 4, while costume grade 3 stops at 3. That is why hero
    // 6, a Costume_Top already at grade 3, never reaches the grid.
    lookup("Hero_Base_MaxUpgrade", {2, 3}, {4, 3});
    lookup("Hero_Base_MaxLevel", {1, 2, 3, 4}, {10, 20, 30, 40});
    // Grade 2 takes one copy, gold and experience; grade 3 two heroes of the grade.
    MSP_Hero_Base& g2 = *(bases["Hero_Base_Upgrade_Grade2"] = Row<MSP_Hero_Base>("Hero_Base_Upgrade_Grade2"));
    // With this row a grade 2 target opens one type 2 slot, which takes another copy of the same
    // hero.
    g2.Var_1 = std::vector<int32_t>{2};
    g2.HeroCnt = 1;
    // Keys and counts pair up by position: 100 of Item_ETC_Gold and 5 of Item_ETC_Hero_Exp_1.
    g2.ItemKey = std::vector<base::Text>{base::Text("Item_ETC_Gold"), base::Text("Item_ETC_Hero_Exp_1")};
    g2.ItemCnt = std::vector<int32_t>{100, 5};
    MSP_Hero_Base& g3 = *(bases["Hero_Base_Upgrade_Grade3"] = Row<MSP_Hero_Base>("Hero_Base_Upgrade_Grade3"));
    // Type 1 with a count of 2: a grade 3 target opens two type 1 slots, and these accept a
    // different hero of the same grade.
    g3.Var_1 = std::vector<int32_t>{1};
    g3.Var_2 = std::vector<int32_t>{2};
    // The key "0" stands for no consumable, so the tab shows no item cell for this row and counts
    // the items as satisfied.
    g3.ItemKey = std::vector<base::Text>{base::Text("0")};
    balance.Set_Hero_Base(bases);
    // The advance tab's lock, open from the first hero level.
    SchemaDictionary<MSP_SystemOpen> rules;
    auto rule = Row<MSP_SystemOpen>("SystemOpen_Upgrade");
    rule->CheckType = 2;
    rule->HeroLV = 0;
    rule->DisplayType = 1;
    rules[rule->Key.str()] = rule;
    balance.Set_SystemOpen(rules);

    Core::HeroSet heroes;
    // The index is used both as the dictionary key and as the record's own Index, and the unique
    // id is derived from it. Reusing an index would silently replace the earlier hero.
    const auto add = [&heroes](int32_t index, const char* key, int32_t grade, int32_t level, bool locked = false) {
      auto hero = std::make_shared<MSP_HeroData>();
      hero->Index = index;
      hero->Key = base::Text(key);
      hero->UniqueID = base::Text("u" + std::to_string(index));
      hero->Grade = grade;
      hero->Level = level;
      hero->IsLocked = locked;
      heroes[index] = hero;
    };
    add(0, "Costume_A", 1, 9);        // grade 1: never offered
    add(1, "Costume_A", 2, 5, true);  // the target, locked: still a target
    add(2, "Costume_A", 2, 1);        // its copy
    add(3, "Costume_A", 2, 7, true);  // a locked copy
    add(4, "Costume_B", 2, 3);        // same grade, another hero
    add(5, "Costume_A", 4, 1);        // grade 4 closed
    add(6, "Costume_Top", 3, 1);      // at its costume's highest grade
    add(7, "Costume_A", 2, 9);        // a copy in the team
    add(8, "Costume_A", 3, 3);
    add(9, "Costume_B", 3, 1);
    add(10, "Costume_B", 3, 40);
    core->SetHeroesDataSet(heroes);
    // The team is stored as hero indices, with -1 for an empty place. Hero 7 would otherwise be a
    // valid copy for target 1, so its refusal can come only from its place in the team.
    store->SetCurrentHeroTeam(store->GetSelectedHeroTeam(), {7, -1, -1, -1, -1});
    // Created last in SetUp and released first in TearDown, so the catalogue lives entirely within
    // the base fixture's own set-up.
    catalogue.emplace();
    catalogue->AddGameStats();
  }
  void TearDown() override {
    catalogue.reset();
    PopUpHubTest::TearDown();
  }
  // Returns null when the tab button cannot be tapped or the window is missing, so callers assert
  // on the result before using it. The frame stepped after Show comes before the tab button is
  // looked up, and the second lets the tab change take effect.
  Advance* OpenTab() {
    popUps->Show(UI_PopUp_Heroes::Name);
    host.Step();
    if (!Tap(UI_PopUp_Heroes::Name, "Panel/Tabs/Tab_3")) return nullptr;
    host.Step();
    auto* window = popUps->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name);
    return window ? window->AdvancePanel() : nullptr;
  }
  // Invokes the button's click event directly, with no pointer position involved. The path is
  // relative to the pop-up's root, and false means that the pop-up is not open, the path has no
  // button, or the button is hidden by itself or by a parent.
  bool Tap(std::string_view popUp, const std::string& path) {
    engine::GameObject* root = popUps->GetOpen(popUp);
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    auto* button = t ? t->GetComponent<engine::Button>() : nullptr;
    if (!button || !t->gameObject()->activeInHierarchy()) return false;
    button->onClick.Invoke();
    return true;
  }
  // Taps a hero's cell in the grid, as the player does.
  void TapHero(Advance& tab, int32_t index) {
    host.Step();
    Item_Hero* cell = tab.GetInventoryItemUIByItemKey(index);
    ASSERT_NE(nullptr, cell) << "hero " << index << " is not in the grid";
    cell->OnButtonClicked();
  }
  std::string Toast() {
    auto* toast = popUps->Get<UI_Information>(UI_Information::Name);
    return toast && Open(UI_Information::Name) ? Shown(toast->viewText.Get()) : "<none>";
  }
  static std::string Text(std::string_view key) { return GameUtils::I2Format(std::string(key)); }
  // Blanks the text without closing the pop-up, so that a message left from an earlier tap cannot
  // satisfy the next check. It does nothing if no toast has been made yet.
  void ClearToast() {
    if (auto* toast = popUps->Get<UI_Information>(UI_Information::Name))
      if (toast->viewText) toast->viewText->SetText({});
  }
  // A reference to a game object is asked directly, while the template below goes through a
  // component's owner. Both read the object's own flag, so a part under a hidden parent still
  // counts as on, and an empty reference counts as off.
  static bool On(const engine::Ref<engine::GameObject>& o) { return o.Get() && o->activeSelf(); }
  template <class T>
  static bool On(const engine::Ref<T>& part) {
    return part.Get() && part->gameObject()->activeSelf();
  }

  UserSecureDataManager* store = nullptr;
  std::optional<testing::StatusCatalogue> catalogue;
};

TEST_F(HeroAdvanceTest, TheGridOffersOnlyHeroesThatCanStillAdvanceByGradeThenKeyThenLevel) {
  // A grade the advance rows do not list is bad data: that hero stays out.
  auto unlisted = std::make_shared<MSP_HeroData>(*core->HeroesDataSet().at(2));
  unlisted->Index = 11;
  unlisted->UniqueID = base::Text("u11");
  unlisted->Grade = 7;
  core->HeroesDataSet()[11] = unlisted;
  Advance* tab = OpenTab();
  ASSERT_NE(nullptr, tab);
  EXPECT_TRUE(tab->onEnabled);
  // Grade 1, a closed grade and a costume's highest grade are left out.
  EXPECT_EQ((std::vector<int32_t>{8, 10, 9, 7, 3, 1, 2, 4}),
            std::vector<int32_t>(tab->indexList.begin(), tab->indexList.end()))
      << "grade descending, key ascending, level descending";
  EXPECT_EQ("8/50", Shown(tab->countText.Get()));
  EXPECT_TRUE(On(tab->ScrollView));
  EXPECT_FALSE(On(tab->text_inventoryEmpty));
  EXPECT_TRUE(On(tab->item_AdvanceNull));
  EXPECT_FALSE(On(tab->selectedHero));
  for (int32_t hidden : {0, 5, 6, 11}) EXPECT_EQ(nullptr, tab->GetInventoryItemUIByItemKey(hidden)) << hidden;

  // The button showing the current order is the one that switches away from it: tapping the grade
  // button selects level order and puts the level button in its place.
  ASSERT_TRUE(Tap(UI_PopUp_Heroes::Name, "Panel/Panel_Advance/Btn_Sort_Grade"));
  EXPECT_EQ(HeroSortType::Level, tab->_sortType);
  EXPECT_TRUE(On(tab->Btn_Sort_Level));
  EXPECT_FALSE(On(tab->Btn_Sort_Grade));
  // Equal levels are settled by key before grade. At level 3 hero 8 precedes 4, and at level 1
  // hero 2 (Costume_A, grade 2) precedes 9 (Costume_B, grade 3) despite the lower grade.
  EXPECT_EQ((std::vector<int32_t>{10, 7, 3, 1, 8, 4, 2, 9}),
            std::vector<int32_t>(tab->indexList.begin(), tab->indexList.end()));

  // With nothing left to advance the list gives way to the empty text.
  core->SetHeroesDataSet({});
  // Replacing the heroes in the core does not go through the tab, so the view is set again to
  // rebuild the list.
  tab->SetView(-1);
  EXPECT_EQ("0/50", Shown(tab->countText.Get()));
  EXPECT_FALSE(On(tab->ScrollView));
  EXPECT_TRUE(On(tab->text_inventoryEmpty));
}

TEST_F(HeroAdvanceTest, PicksFollowTheSlotsAndTheAdvanceButtonChecksItemsBeforeSlots) {
  Advance* tab = OpenTab();
  ASSERT_NE(nullptr, tab);
  ASSERT_TRUE(Tap(UI_PopUp_Heroes::Name, "Panel/Panel_Advance/Btn_Advance"));
  EXPECT_EQ(Text(Advance::NoTargetKey), Toast());

  TapHero(*tab, 1);  // locked, yet a target
  ASSERT_TRUE(tab->AdvanceItem);
  EXPECT_EQ(1, tab->AdvanceItem->Index);
  EXPECT_EQ(1, tab->count);
  EXPECT_TRUE(On(tab->selectedHero_type2[0]));
  EXPECT_FALSE(On(tab->selectedHero_type2[1]));
  EXPECT_FALSE(On(tab->selectedHero_type1[0]));
  // Consumables never owned: owned 0, the disabled panel on.
  ASSERT_TRUE(On(tab->selectedItem[0]));
  ASSERT_TRUE(On(tab->selectedItem[1]));
  EXPECT_FALSE(On(tab->selectedItem[2]));
  EXPECT_TRUE(On(tab->selectedItem[0]->disablePanel));
  EXPECT_FALSE(tab->isMaterialOn);

  // Hero 1 is the target here. Hero 3 is a locked copy, 7 a copy in the team, 4 has the right
  // grade but another key, and 8 the right key but another grade. None may leave anything in
  // MaterialList.
  const struct {
    int32_t hero;
    std::string_view toast;
  } refused[] = {{3, Advance::LockedKey}, {7, Advance::TeamHeroKey}, {4, Advance::NotSelectableKey},
                 {8, Advance::NotSelectableKey}};
  for (const auto& r : refused) {
    ClearToast();
    TapHero(*tab, r.hero);
    EXPECT_EQ(Text(r.toast), Toast()) << "hero " << r.hero;
    EXPECT_TRUE(tab->MaterialList.empty()) << "hero " << r.hero;
  }
  TapHero(*tab, 2);
  ASSERT_EQ(1u, tab->MaterialList.size());
  EXPECT_EQ(1u, tab->typeList[2].size());
  // The slot cell holds the very record that was picked, not a copy, so list and slot cannot drift
  // apart.
  EXPECT_EQ(tab->MaterialList[0], tab->selectedHero_type2[0]->data());
  ClearToast();
  TapHero(*tab, 4);
  // The same hero 4 was called not selectable a moment ago. With the single slot taken, the
  // full-slots message comes before any question of whether the hero fits.
  EXPECT_EQ(Text(Advance::SlotsFullKey), Toast());
  // Every slot filled, consumables short: the items are told first.
  ASSERT_TRUE(Tap(UI_PopUp_Heroes::Name, "Panel/Panel_Advance/Btn_Advance"));
  EXPECT_EQ(Text(Advance::ShortItemsKey), Toast());

  // Exactly what is needed is enough; the filled slot unpicks, the grid picks again.
  store->SetData("Item_ETC_Gold", 100);
  store->SetData("Item_ETC_Hero_Exp_1", 5);
  TapHero(*tab, 2);
  EXPECT_TRUE(tab->MaterialList.empty());
  EXPECT_TRUE(tab->isMaterialOn);
  EXPECT_FALSE(On(tab->selectedItem[0]->disablePanel));
  ASSERT_TRUE(Tap(UI_PopUp_Heroes::Name, "Panel/Panel_Advance/Btn_Advance"));
  EXPECT_EQ(Text(Advance::SlotsOpenKey), Toast());
  TapHero(*tab, 2);
  ASSERT_EQ(1u, tab->MaterialList.size());
  // The filled slot is a hero cell too, and tapping it takes the pick back just as a second tap in
  // the grid does. MaterialList and typeList have to be emptied together.
  tab->selectedHero_type2[0]->OnButtonClicked();
  EXPECT_TRUE(tab->MaterialList.empty());
  EXPECT_TRUE(tab->typeList[2].empty());
  TapHero(*tab, 2);
  ASSERT_TRUE(Tap(UI_PopUp_Heroes::Name, "Panel/Panel_Advance/Btn_Advance"));
  ASSERT_TRUE(Open(UI_PopUp_Heroes_Advance_Warning::Name));
  // Building the request sends nothing, so it can be inspected while the confirmation is open. It
  // carries hero indices, with the copy under type 2 and the type 1 list left empty.
  const REQ_OutGame_Hero_GradeUp request = tab->MakeRequest();
  EXPECT_EQ(1, request.heroIndex);
  EXPECT_TRUE(request.material_heroIndex_type1.empty());
  EXPECT_EQ(std::vector<int32_t>{2}, request.material_heroIndex_type2);

  // The chosen hero's own cell clears the choice and every pick.
  popUps->Hide(UI_PopUp_Heroes_Advance_Warning::Name);
  tab->selectedHero->OnButtonClicked();
  EXPECT_FALSE(tab->AdvanceItem);
  EXPECT_TRUE(tab->MaterialList.empty());
  EXPECT_TRUE(tab->typeList[2].empty());
  EXPECT_TRUE(On(tab->item_AdvanceNull));
  EXPECT_FALSE(On(tab->selectedHero_type2[0]));
}

TEST_F(HeroAdvanceTest, AClosedNextGradeConfirmsButSendsNothingAndTypeOneLeavesTypeTwoUnset) {
  Advance* tab = OpenTab();
  ASSERT_NE(nullptr, tab);
  TapHero(*tab, 8);
  EXPECT_EQ(2, tab->count);
  EXPECT_TRUE(On(tab->selectedHero_type1[1]));
  EXPECT_TRUE(tab->isMaterialOn);  // the row asks for no consumable
  EXPECT_FALSE(On(tab->selectedItem[0]));
  TapHero(*tab, 9);
  // Hero 10 is level 40 against the target's 3. The warning text is advice only, and the pick
  // still enters the list.
  TapHero(*tab, 10);  // a higher level than the target: warned, still allowed
  EXPECT_TRUE(On(tab->text_Warning));
  ASSERT_EQ(2u, tab->typeList[1].size());
  EXPECT_TRUE(tab->typeList[2].empty());
  const REQ_OutGame_Hero_GradeUp request = tab->MakeRequest();
  EXPECT_EQ((std::vector<int32_t>{9, 10}), request.material_heroIndex_type1);
  EXPECT_TRUE(request.material_heroIndex_type2.empty());
  // A slot button takes its pick back: type 1, position 0.
  tab->OnSlotButtonClicked(10);
  ASSERT_EQ(1u, tab->MaterialList.size());
  EXPECT_EQ(10, tab->MaterialList[0]->Index);
  tab->OnSlotButtonClicked(39);  // no such slot: nothing changes
  EXPECT_EQ(1u, tab->MaterialList.size());
  TapHero(*tab, 9);

  ASSERT_TRUE(Tap(UI_PopUp_Heroes::Name, "Panel/Panel_Advance/Btn_Advance"));
  auto* warning = popUps->Get<UI_PopUp_Heroes_Advance_Warning>(UI_PopUp_Heroes_Advance_Warning::Name);
  ASSERT_TRUE(warning && Open(UI_PopUp_Heroes_Advance_Warning::Name));
  // Both columns show the grades' maximum levels, not the hero's level 3.
  EXPECT_EQ("30", Shown(warning->statusList[1].Get()));
  EXPECT_EQ("40", Shown(warning->statusList_Next[1].Get()));
  EXPECT_EQ(2u, warning->itemList.size());
  ASSERT_TRUE(Tap(UI_PopUp_Heroes_Advance_Warning::Name, "Panel/Button_Advance"));
  host.Step();
  // Hero_Base_MaxGrade holds 0 for grade 4, so confirming ends in this message. The confirmation
  // stays open, and the hero's grade and all eleven heroes are untouched.
  EXPECT_EQ(Text(Advance::ComingSoonKey), Toast());
  EXPECT_TRUE(Open(UI_PopUp_Heroes_Advance_Warning::Name));
  EXPECT_EQ(3, core->HeroesDataSet().at(8)->Grade);
  EXPECT_EQ(11u, core->HeroesDataSet().size());

  // Reopened with fewer materials, no stale cell stays.
  ASSERT_TRUE(Tap(UI_PopUp_Heroes_Advance_Warning::Name, "Panel/Button_Close"));
  warning->SetView(tab->AdvanceItem, {tab->MaterialList[0]}, nullptr);
  EXPECT_EQ(1u, warning->itemList.size());
}

TEST_F(HeroAdvanceTest, TheAnswerRaisesTheHeroRemovesTheCopyAndTheClosedResultLeavesTheTabReset) {
  Advance* tab = OpenTab();
  ASSERT_NE(nullptr, tab);
  store->SetData("Item_ETC_Gold", 150);
  store->SetData("Item_ETC_Hero_Exp_1", 5);
  TapHero(*tab, 1);
  TapHero(*tab, 2);
  // The answer is made from a copy, so the live hero keeps grade 2 until ApplyAdvance runs and the
  // change can be credited to it.
  MSP_HeroData raised = *core->HeroesDataSet().at(1);
  raised.Grade = 3;
  RES_OutGame_Hero_GradeUp answer;
  answer.isSuccess = true;
  answer.heroData = serialization::Encode(raised);
  answer.removeHeroIndexList = {2};
  // The answer carries the amount left, not the amount spent: 150 less the 100 required leaves 50,
  // and the store must then read exactly 50.
  answer.EtcItemDataset.insert_or_assign("Item_ETC_Gold", 50.0);
  tab->ApplyAdvance(answer);
  host.Step();
  EXPECT_EQ(3, core->HeroesDataSet().at(1)->Grade);
  EXPECT_FALSE(core->HeroesDataSet().contains(2));
  EXPECT_EQ(50, store->GetData_Int("Item_ETC_Gold", 0));
  auto* result = popUps->Get<UI_PopUp_Heroes_Advance_Result>(UI_PopUp_Heroes_Advance_Result::Name);
  ASSERT_TRUE(result && Open(UI_PopUp_Heroes_Advance_Result::Name));
  EXPECT_EQ(3, result->NowHero->data()->Grade);
  // The result shows grade 2 beside grade 3 although the core's hero is already raised, so the
  // earlier state has to be kept apart from the updated record.
  EXPECT_EQ(2, result->prevHero->data()->Grade);
  EXPECT_FALSE(Open(UI_PopUp_Heroes_Advance_ReleasedCamp::Name));  // the copy was in no team

  {
    // The last argument 0 keeps a video driver already chosen in the environment. The block limits
    // the window's life to the drawing check, so it is gone before the taps go on.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
    ASSERT_TRUE(window) << error;
    popuptest::ExpectPanelsDrawnInside(host, *window, {result}, "advance-result");
  }

  ASSERT_TRUE(Tap(UI_PopUp_Heroes_Advance_Result::Name, "Panel/Button_Close"));
  host.Step();
  auto* heroes = popUps->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name);
  ASSERT_NE(nullptr, heroes);
  EXPECT_EQ(3, heroes->prevTabIndex);
  EXPECT_TRUE(tab->onEnabled);
  EXPECT_FALSE(tab->AdvanceItem);
  EXPECT_TRUE(tab->MaterialList.empty());
  EXPECT_FALSE(Open(UI_PopUp_Heroes_Advance_Result::Name));
}

TEST_F(HeroAdvanceTest, ATeamMemberAmongTheMaterialsShowsTheReleasedTeamNotice) {
  Advance* tab = OpenTab();
  ASSERT_NE(nullptr, tab);
  auto* result = popUps->ShowAndGet<UI_PopUp_Heroes_Advance_Result>(UI_PopUp_Heroes_Advance_Result::Name, true);
  ASSERT_NE(nullptr, result);
  const RecordPtr<MSP_HeroData> member = core->HeroesDataSet().at(7);
  // The grid refuses team members as materials, so the result pop-up is filled directly. Of the
  // two materials only hero 7 is in the team, and the notice must show that same record.
  result->SetView(core->HeroesDataSet().at(1), core->HeroesDataSet().at(1), {core->HeroesDataSet().at(2), member});
  auto* camp = popUps->Get<UI_PopUp_Heroes_Advance_ReleasedCamp>(UI_PopUp_Heroes_Advance_ReleasedCamp::Name);
  ASSERT_TRUE(camp && Open(UI_PopUp_Heroes_Advance_ReleasedCamp::Name));
  EXPECT_EQ(member, camp->releasedHero->data());
}

TEST_F(HeroAdvanceTest, TheTabIsDrawnInsideTheWindowWithItsSlotsAndGrid) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  Advance* tab = OpenTab();
  ASSERT_NE(nullptr, tab);
  TapHero(*tab, 1);
  TapHero(*tab, 2);
  popuptest::ExpectPanelsDrawnInside(host, *window, {popUps->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name)},
                                     "advance-tab");
  // No consumables are owned at this point, so this tap is refused and the confirmation does not
  // open yet.
  ASSERT_TRUE(Tap(UI_PopUp_Heroes::Name, "Panel/Panel_Advance/Btn_Advance"));
  store->SetData("Item_ETC_Gold", 100);
  store->SetData("Item_ETC_Hero_Exp_1", 5);
  // The first tap takes hero 2 out and the second puts it back. The selection ends as it was, but
  // the tab has been through both picks with the new amounts in the store.
  TapHero(*tab, 2);
  TapHero(*tab, 2);
  ASSERT_TRUE(Tap(UI_PopUp_Heroes::Name, "Panel/Panel_Advance/Btn_Advance"));
  popuptest::ExpectPanelsDrawnInside(
      host, *window, {popUps->Get<UI_PopUp_Heroes_Advance_Warning>(UI_PopUp_Heroes_Advance_Warning::Name)},
      "advance-warning");
}

}  // namespace heroadvancetest
}  // namespace halvane
