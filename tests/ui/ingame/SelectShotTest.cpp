// The slot-reel card choices: the reels' entries and fillers, the spin, the countdown, the keys
// and the automatic picks, cancels, the saved offer of an interrupted choice, the two-of-six picks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/balance/BuffSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShotSchemas.h"
#include "engine/input/Input.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/ingame/SelectShotScreens.h"
#include "ui/ingame/UI_Popup_SelectShot.h"
#include "world/maps/MapLinks.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageOwnerLinks.h"

namespace halvane {
namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// The card manager's draw and the groups the fillers come from, scripted; every card taken is kept.
class ReelCards final : public ShotSelectManagerLink {
 public:
  // Pairs of kind and index, handed out from the front: entry i lands on reel i, so with the
  // default draw reel 2 offers kind 0, index 3.
  Pairs draw;
  // One list of group numbers for each kind, with the kind as the position. groups[3] = {70}
  // allows fillers from the Buff_Choice rows of group 70; an empty list allows none of that kind.
  std::array<std::vector<int32_t>, 4> groups;
  // Tells a restored offer from a fresh one: the count stays put when a set-up reuses the saved
  // cards.
  int draws = 0;
  // Entries read "kind/index" in the order taken, so a test can check the picking order as well as
  // the cards.
  std::vector<std::string> chosen;
  void ResetAll() override {}
  Pairs GetRandomCards_OverlappedReach(const Pairs&, int32_t) override { return {}; }
  bool SelectCardByIndex(int32_t kind, int32_t index) override {
    chosen.push_back(std::to_string(kind) + "/" + std::to_string(index));
    return true;
  }
  Pairs GetRandomCardPairs(int32_t count) override {
    ++draws;
    // A script shorter than the request gives back what it has, so a test must script at least as
    // many cards as the popup has reels.
    return Pairs(draw.begin(), draw.begin() + std::min<size_t>(draw.size(), static_cast<size_t>(count)));
  }
  std::array<std::vector<int32_t>, 4> AppearAbilityGroups() override { return groups; }
};

// Keys held in the current frame, set by the test.
class HeldKeys final : public engine::InputSource {
 public:
  std::set<engine::Key> held;
  bool IsHeld(engine::Key key) const override { return held.contains(key); }
};

// Works for any row type with these fields. The name key is the row's own key, which lets a test
// recognise a row by the text shown for it. Keys must differ within one dictionary, since a
// repeated key replaces the earlier row.
template <class T>
void AddCardRow(SchemaDictionary<T>& rows, const std::string& key, int32_t index, int32_t group = 1,
                int32_t obtain = 0) {
  auto row = std::make_shared<T>();
  row->Key = key;
  row->Index = index;
  row->Group = group;
  row->ObtainType = obtain;
  row->NameText_Key = base::Text(key);
  row->DescriptionText_Key = base::Text(key + "_Description");
  row->Icon = base::Text("Icons/" + key);
  rows[key] = row;
}

// Opens the real popups through their screen links, with only the card manager and the key source
// replaced. Tests steer the offer through cards, the input through keys and the time through Run.
class SelectShotTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    // Has to be in place before the base SetUp, because the manager is created in there: cards is
    // still null until this factory runs, and the lines below already dereference it.
    CoreTemplateManagers().shotSelectManager = [this](engine::GameObject& root) -> ShotSelectManagerLink* {
      cards = root.AddComponent<ReelCards>();
      return cards;
    };
    PopUpHubTest::SetUp();
    SchemaDictionary<MSP_Shot_Type> types;
    for (int32_t i = 1; i <= 6; ++i) AddCardRow(types, "Shot_Type_" + std::to_string(i), i);
    core->mspManager->Set_Shot_Type(types);
    SchemaDictionary<MSP_Buff_Choice> buffs;
    // Both rows share group 70, so a filler drawn from that group may be either one and tests must
    // accept both.
    AddCardRow(buffs, "Buff_Choice_7", 7, 70);
    AddCardRow(buffs, "Buff_Choice_8", 8, 70);
    core->mspManager->Set_Buff_Choice(buffs);
    SchemaDictionary<MSP_ChoiceBuff_Base> choice;
    choice["ChoiceBuff_Base_Time"] = std::make_shared<MSP_ChoiceBuff_Base>();
    choice["ChoiceBuff_Base_Time"]->Key = "ChoiceBuff_Base_Time";
    choice["ChoiceBuff_Base_Time"]->Var_1 = 10.7f;
    core->mspManager->Set_ChoiceBuff_Base(choice);
    // Index is reel number plus one throughout, which makes a mix-up between reel and card index
    // show up in the chosen list. Six cards cover the larger board; the three-reel popup uses the
    // first three.
    cards->draw = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}};
    cards->groups[3] = {70};
    keys = std::make_shared<HeldKeys>();
    engine::InputActions::Current().SetSource(keys);
    // The links are static and outlive the test, so the old values are read before anything below
    // changes them, and TearDown puts them back.
    mapBefore = MapLinks::screens;
    stageBefore = StageOwnerLinks::screens;
    StageOwnerLinks::screens = &InGameStageScreens::Link();
    InstallSelectShotScreens();
  }
  void TearDown() override {
    engine::InputActions::Current().SetSource(nullptr);
    MapLinks::screens = mapBefore;
    StageOwnerLinks::screens = stageBefore;
    // Also drops the stage that AutomaticMode installs; otherwise the next test would start in
    // automatic mode.
    InGameLink::SetInstance(nullptr);
    // The factory captures this fixture, so it must not stay registered after the fixture is gone.
    CoreTemplateManagers().shotSelectManager = nullptr;
    PopUpHubTest::TearDown();
  }
  // The one-of-three choice as the stage owner opens it.
  UI_Popup_SelectShot* OpenThree() {
    // Returns null when the popup did not open, so callers assert on the result before using it.
    StageOwnerLinks::screens->ShowSelectShot([this] { ++completions; });
    engine::GameObject* open = popUps->GetOpen(UI_Popup_SelectShot::Name);
    return open ? open->GetComponent<UI_Popup_SelectShot>() : nullptr;
  }
  // The two-of-six board as a map NPC opens it.
  UI_Popup_SelectShot_Twice* OpenSix() {
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and
    // cannot be used in a function that returns a pointer. The 2 is the number of picks the board
    // asks for.
    EXPECT_TRUE(
        MapLinks::screens->OpenCardBoard(MapScreensLink::CardBoard::Twice, 2, [this] { ++completions; }));
    engine::GameObject* open = popUps->GetOpen(UI_Popup_SelectShot_Twice::Name);
    return open ? open->GetComponent<UI_Popup_SelectShot_Twice>() : nullptr;
  }
  // A key pressed for one frame.
  void Press(engine::Key key) {
    // The second step runs with the key up, so two presses in a row are separated by a release.
    keys->held.insert(key);
    Run(0.01);
    keys->held.erase(key);
    Run(0.01);
  }
  // Call it before the popup's spin ends. The mode stays on until TearDown, so within one test no
  // manual case can follow an automatic one.
  void AutomaticMode() {
    engine::GameObject* object = engine::GameObject::Create("Stage");
    object->SetActive(false);
    auto* stage = object->AddComponent<InGame>();
    stage->AutoType = GameDefine::AutomaticCombatType::CombatAndSelect;
    InGameLink::SetInstance(stage);
  }
  // Two optional lists of equal length: first holds the kinds, second the indices. Check for a
  // value before dereferencing either.
  UserSecureDataManager::ShotSelectableList Saved() {
    return core->userSecureDataManager->GetShotSelectableList();
  }
  // The keys of the shown names: the rows' keys are their own name keys (the sample texts hold none).
  static std::vector<std::string> Names(const std::vector<UI_Popup_SelectShot::SlotData>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(KeyOf(e.name));
    return names;
  }
  // Takes what stands between the first and the last quotation mark, so a text ending in
  // "Shot_Type_2" in quotes gives Shot_Type_2. With no marks, or just one, the whole text comes
  // back.
  static std::string KeyOf(const std::string& shown) {
    const size_t open = shown.find('"'), close = shown.rfind('"');
    return open != std::string::npos && close > open ? shown.substr(open + 1, close - open - 1) : shown;
  }

  ReelCards* cards = nullptr;
  std::shared_ptr<HeldKeys> keys;
  MapScreensLink* mapBefore = nullptr;
  StageScreensLink* stageBefore = nullptr;
  // Counts finished choices across every callback the helpers pass in; 1 means that the choice
  // completed exactly once.
  int completions = 0;
};

TEST_F(SelectShotTest, TheCountdownStartsWhenTheLastReelStopsAndPicksAtZero) {
  UI_Popup_SelectShot* popup = OpenThree();
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ(10, popup->countdown);  // the whole seconds of 10.7
  // Reel 0 spins longest: the choice still opens when reel 2 stops.
  popup->animationDurations = {3.0f, 1.0f, 1.0f};
  // A second set-up on the open popup, so that the new durations apply. The final count of 1 also
  // shows that the callback given at opening does not run on top of this one.
  popup->SetView([this] { ++completions; });
  Run(0.5);
  EXPECT_TRUE(popup->nowAnimating);
  EXPECT_FALSE(popup->Text_countdown->gameObject()->activeSelf());
  Press(engine::Key::Keypad1);  // during the spin: nothing
  EXPECT_TRUE(cards->chosen.empty());
  // About 1.12 s in all: past reel 2's stop at 1 s, while reel 0 would still have almost 2 s to
  // spin.
  Run(0.6);
  EXPECT_FALSE(popup->nowAnimating);
  EXPECT_TRUE(popup->Text_countdown->gameObject()->activeSelf());
  EXPECT_EQ("10", Shown(popup->Text_countdown.Get()));
  std::vector<std::string> shown;
  for (int i = 0; i < 9; ++i) {
    // The samples fall roughly 0.12 s after each tick, so a small timing error does not change the
    // number read.
    Run(1.0);
    shown.push_back(Shown(popup->Text_countdown.Get()));
  }
  EXPECT_EQ((std::vector<std::string>{"9", "8", "7", "6", "5", "4", "3", "2", "1"}), shown);
  EXPECT_TRUE(cards->chosen.empty());
  Run(1.0);  // the tenth tick: 0, and a random reel is taken
  ASSERT_EQ(1u, cards->chosen.size());
  EXPECT_FALSE(Open(UI_Popup_SelectShot::Name));
  EXPECT_EQ(1, completions);
  // A cleared offer may be stored as no list or as an empty one; both pass.
  EXPECT_FALSE(Saved().first.has_value() && !Saved().first->empty());
}

TEST_F(SelectShotTest, AReelHoldsItsOfferedCardAtBothEndsWithFillersBetween) {
  struct Case {
    const char* name;
    size_t cells;
    std::array<std::vector<int32_t>, 4> groups;
    std::vector<std::string> expected;  // "*" is any filler of the allowed groups
  };
  const Case cases[] = {
      {"five cells", 5, {{{}, {}, {}, {70}}}, {"Shot_Type_2", "*", "*", "*", "Shot_Type_2"}},
      {"two cells", 2, {{{}, {}, {}, {70}}}, {"Shot_Type_2", "Shot_Type_2"}},
      // A kind whose allowed groups hold no row: the offered card fills in.
      {"no filler row",
       4,
       {{{}, {99}, {}, {}}},
       {"Shot_Type_2", "Shot_Type_2", "Shot_Type_2", "Shot_Type_2"}},
      {"no kind allowed", 3, {}, {"Shot_Type_2", "Shot_Type_2", "Shot_Type_2"}},
  };
  UI_Popup_SelectShot* popup = OpenThree();
  ASSERT_NE(nullptr, popup);
  // A copy, because each case below overwrites the popup's list and a later case may need more
  // cells than the one before: 2 is followed by 4.
  const auto allCells = popup->slotItems[1];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cards->groups = c.groups;
    popup->slotItems[1].assign(allCells.begin(), allCells.begin() + static_cast<std::ptrdiff_t>(c.cells));
    // The offer saved at opening is used again, so reel 1 keeps index 2 in every case while its
    // fillers follow the new groups.
    popup->SetView(nullptr);
    const std::vector<std::string> names = Names(popup->slotDatas[1]);
    ASSERT_EQ(c.expected.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      if (c.expected[i] == "*") {
        EXPECT_TRUE(names[i] == "Buff_Choice_7" || names[i] == "Buff_Choice_8") << names[i];
      } else {
        EXPECT_EQ(c.expected[i], names[i]);
      }
    }
  }
  // When the spin ends the reel shows its offered card.
  Run(3.0);
  EXPECT_EQ("Shot_Type_2", KeyOf(Shown(popup->Text_name[1].Get())));
  EXPECT_EQ("Shot_Type_2_Description", KeyOf(Shown(popup->Text_description[1].Get())));
  // 1 is the end of the scroll range, where the last entry, the offered card, stands.
  EXPECT_FLOAT_EQ(1.0f, popup->Scrollbar[1]->value());
}

TEST_F(SelectShotTest, KeyOneAfterTheSpinTakesReelZerosCard) {
  UI_Popup_SelectShot* popup = OpenThree();
  ASSERT_NE(nullptr, popup);
  Run(3.0);
  Press(engine::Key::Keypad1);
  // Keypad1 means reel 0, whose card is kind 0, index 1.
  EXPECT_EQ((std::vector<std::string>{"0/1"}), cards->chosen);
  EXPECT_FALSE(Open(UI_Popup_SelectShot::Name));
  EXPECT_EQ(1, completions);
}

TEST_F(SelectShotTest, InAutomaticModeABadgePicksThreeSecondsAfterTheStop) {
  AutomaticMode();
  UI_Popup_SelectShot* popup = OpenThree();
  ASSERT_NE(nullptr, popup);
  Run(2.05);  // reel 2 stops after 2 s
  EXPECT_FALSE(popup->nowAnimating);
  EXPECT_FALSE(popup->Text_countdown->gameObject()->activeSelf());
  // Now at 4.95 s, just short of the pick due at 2 + 3 = 5 s; the next 0.2 s carries it past.
  Run(2.9);
  EXPECT_TRUE(cards->chosen.empty());
  Run(0.2);
  // The reel is random, so only the number of cards is fixed.
  ASSERT_EQ(1u, cards->chosen.size());
  EXPECT_EQ(1, completions);
}

TEST_F(SelectShotTest, ACancelTakesNothingClearsTheSavedOfferAndCompletesWithTheAddedActions) {
  UI_Popup_SelectShot* popup = OpenThree();
  ASSERT_NE(nullptr, popup);
  // The offer is stored as soon as the popup opens, not when the spin ends, so an interruption
  // during the spin keeps it too.
  ASSERT_TRUE(Saved().first.has_value());
  EXPECT_EQ(3u, Saved().first->size());
  int added = 0;
  // The added action joins the callback given at opening rather than replacing it: both counters
  // end at 1.
  EXPECT_TRUE(MapLinks::screens->AppendOnComplete(std::string(UI_Popup_SelectShot::Name), [&] { ++added; }));
  popup->Click_CancelButton();  // ignored during the spin
  EXPECT_TRUE(Open(UI_Popup_SelectShot::Name));
  Run(3.0);
  popup->Click_CancelButton();
  EXPECT_TRUE(cards->chosen.empty());
  EXPECT_FALSE(Open(UI_Popup_SelectShot::Name));
  EXPECT_EQ(1, completions);
  EXPECT_EQ(1, added);
  EXPECT_TRUE(!Saved().first || Saved().first->empty());
}

TEST_F(SelectShotTest, AnInterruptedChoiceOffersTheSameCardsAgain) {
  UI_Popup_SelectShot* popup = OpenThree();
  ASSERT_NE(nullptr, popup);
  // The app closed with the choice open: the next set-up finds the saved three.
  cards->draw = {{0, 4}, {0, 5}, {0, 6}};
  popup->SetView(nullptr);
  // Still the single draw from opening. The indices stay 1, 2, 3 although the script now offers 4,
  // 5, 6.
  EXPECT_EQ(1, cards->draws);
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), popup->indexList);
  // A saved list of another length is replaced by a new draw.
  core->userSecureDataManager->SetShotSelectableList(std::vector<int32_t>{0, 0}, std::vector<int32_t>{5, 6});
  popup->SetView(nullptr);
  // Two saved cards do not fit three reels, so the script's 4, 5, 6 come in and are stored over
  // the short list.
  EXPECT_EQ((std::vector<int32_t>{4, 5, 6}), popup->indexList);
  EXPECT_EQ(3u, Saved().second->size());
}

TEST_F(SelectShotTest, TwoOfSixPicksToggleAndTheSecondPickEndsInPickingOrder) {
  UI_Popup_SelectShot_Twice* popup = OpenSix();
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ("Picks left: 2", Shown(popup->text_RemainAbilities.Get()));
  Run(4.0);  // reel 5 stops after 3.2 s
  popup->Select(2);
  EXPECT_EQ("Picks left: 1", Shown(popup->text_RemainAbilities.Get()));
  EXPECT_TRUE(popup->slotItems[2].front()->GetSelected());
  // Selecting a picked reel again takes the pick back. Nothing reaches the card manager before the
  // last pick, which is why this one is missing from chosen below.
  popup->Select(2);
  EXPECT_TRUE(popup->selectList.empty());
  EXPECT_FALSE(popup->slotItems[2].front()->GetSelected());
  EXPECT_EQ("Picks left: 2", Shown(popup->text_RemainAbilities.Get()));
  popup->Select(4);
  popup->Select(2);
  // Reel 4 holds index 5 and reel 2 index 3; sorting by reel would give the reverse order.
  EXPECT_EQ((std::vector<std::string>{"0/5", "0/3"}), cards->chosen);
  EXPECT_FALSE(Open(UI_Popup_SelectShot_Twice::Name));
  EXPECT_EQ(1, completions);
}

TEST_F(SelectShotTest, TwoOfSixKeysSixPicksReelFiveAndSevenToNineNothing) {
  UI_Popup_SelectShot_Twice* popup = OpenSix();
  ASSERT_NE(nullptr, popup);
  Run(4.0);
  for (engine::Key key : {engine::Key::Keypad7, engine::Key::Keypad8, engine::Key::Keypad9}) Press(key);
  EXPECT_TRUE(popup->selectList.empty());
  Press(engine::Key::Keypad6);
  // One pick is still open, so the popup stays up and its list can be read.
  EXPECT_EQ((std::vector<int32_t>{5}), popup->selectList);
}

TEST_F(SelectShotTest, TwoOfSixOpenPicksAreMadeAtRandomOnDifferentReels) {
  struct Case {
    const char* name;
    bool automatic;
    std::vector<int32_t> before;  // picks made by hand before the countdown ends
    // 11 s outlasts the 10 s countdown after the stop at 3.2 s. In automatic mode 0.1 s is enough,
    // as this board does not wait three seconds there.
    double wait;
  };
  const Case cases[] = {
      {"countdown after one pick", false, {3}, 11.0},
      {"countdown without picks", false, {}, 11.0},
      {"automatic mode", true, {}, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so the records of the previous case are emptied first.
    cards->chosen.clear();
    completions = 0;
    if (c.automatic) AutomaticMode();
    UI_Popup_SelectShot_Twice* popup = OpenSix();
    ASSERT_NE(nullptr, popup);
    Run(3.25);
    for (int32_t reel : c.before) popup->Select(reel);
    // In automatic mode the picks may already have been made at 3.25 s, right after the last
    // reel's stop, so the check is left to the manual cases.
    EXPECT_TRUE(c.automatic || cards->chosen.empty());
    Run(c.wait);
    ASSERT_EQ(2u, cards->chosen.size());
    // The six cards all differ, so two different entries mean two different reels.
    EXPECT_NE(cards->chosen[0], cards->chosen[1]);
    if (!c.before.empty()) {
      // The pick made by hand on reel 3 comes first and the random one only fills the remaining
      // place.
      EXPECT_EQ("0/4", cards->chosen[0]);
    }
    EXPECT_EQ(1, completions);
    EXPECT_FALSE(Open(UI_Popup_SelectShot_Twice::Name));
  }
}

TEST_F(SelectShotTest, TwoOfSixShowsASavedSixAgainAndDrawsAnewForAShorterList) {
  UI_Popup_SelectShot_Twice* popup = OpenSix();
  ASSERT_NE(nullptr, popup);
  cards->draw = {{0, 6}, {0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}};
  popup->SetView(nullptr);
  // The reversed script would have given 6 down to 1, so this order can only come from the saved
  // list.
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 6}), popup->indexList);
  // Three cards left by the one-of-three choice do not fit six reels.
  core->userSecureDataManager->SetShotSelectableList(std::vector<int32_t>{0, 0, 0},
                                                     std::vector<int32_t>{1, 1, 1});
  popup->SetView([this] { ++completions; });
  EXPECT_EQ((std::vector<int32_t>{6, 5, 4, 3, 2, 1}), popup->indexList);
  EXPECT_EQ(6u, Saved().second->size());
  Run(4.0);
  popup->Click_CancelButton();
  EXPECT_TRUE(cards->chosen.empty());
  EXPECT_TRUE(!Saved().first || Saved().first->empty());
  EXPECT_EQ(1, completions);
}

TEST_F(SelectShotTest, GroupLevelsAreTheDrawableRowsInAscendingIndex) {
  SchemaDictionary<MSP_Buff_Choice> buffs;
  AddCardRow(buffs, "Buff_Choice_9", 9, 70);
  AddCardRow(buffs, "Buff_Choice_3", 3, 70);
  AddCardRow(buffs, "Buff_Choice_5", 5, 70, 1);  // not drawable
  AddCardRow(buffs, "Buff_Choice_4", 4, 71);
  // Replaces the rows from SetUp, so 7 and 8 no longer count towards group 70. Of the new rows, 5
  // drops out by its obtain type and 4 by its group.
  core->mspManager->Set_Buff_Choice(buffs);
  EXPECT_EQ((std::vector<std::string>{"Buff_Choice_3", "Buff_Choice_9"}),
            Names(UI_Popup_SelectShot::SlotData::GetGroupDatas(3, 70)));
  EXPECT_EQ("Icons/Buff_Choice_3", UI_Popup_SelectShot::SlotData::GetGroupDatas(3, 70).front().icon);
  EXPECT_TRUE(UI_Popup_SelectShot::SlotData::GetGroupDatas(7, 70).empty());
  // A card index without a row of its own shows the kind's first row; an unknown kind is empty.
  EXPECT_EQ(3, UI_Popup_SelectShot::FindRowIndex(3, 3));
  // First means first added, not lowest: 42 has no row and gives 9, although 3 exists.
  EXPECT_EQ(9, UI_Popup_SelectShot::FindRowIndex(3, 42));
  EXPECT_TRUE(UI_Popup_SelectShot::SlotData(9, 1).name.empty());
  // Names and descriptions are localised without arguments: a placeholder stays as written.
  EXPECT_EQ(
      "Auto in {[0]}s",
      UI_Popup_SelectShot::SlotData("UI_AbilityPopup_Title", "Item_SelectAuto_Description", "").description);
}

}  // namespace
}  // namespace halvane
