// The card boards (bingo board, three-pick board, line reward) and the boss choices: the level
// chain of twin cards, the line effects, the finish with its reward, cancels, countdowns, keys
// and the saved offers of an interrupted choice.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/heroes/OtherPlayer.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerManager.h"
#include "data/balance/BuffSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShotSchemas.h"
#include "engine/Templates.h"
#include "engine/input/Input.h"
#include "engine/ui/UiDriver.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/ingame/CardBoardScreens.h"
#include "ui/ingame/SelectShotScreens.h"
#include "ui/ingame/UI_Popup_SelectShot_BinGo.h"
#include "ui/ingame/UI_Popup_SelectShot_ClearBoss.h"
#include "window/GameWindow.h"
#include "world/maps/MapLinks.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageOwnerLinks.h"

namespace halvane {
namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;
using Board = MapScreensLink::CardBoard;

// Shot type cards: index g * 10 + level, levels 1 to 3 of group g.
constexpr int32_t Card(int32_t group, int32_t level) { return group * 10 + level; }

// The card manager scripted: the board's draw, the reward's draw, the boss pair, and the levels of
// the shot type groups; every card taken is kept in order.
class BoardCards final : public ShotSelectManagerLink {
 public:
  // Cards are (kind, index) pairs. The draws below hand out the front of these lists, so a test
  // fixes cell n's card by writing board[n] before it opens the board.
  Pairs board, reward;
  std::pair<int32_t, int32_t> boss{-1, -1};
  int boardDraws = 0, rewardDraws = 0, bossDraws = 0;
  // Entries read "kind/index" in the order of the calls, so card 11 of kind 0 leaves "0/11".
  // Comparing the whole list checks which cards were taken, how many and in what order.
  std::vector<std::string> chosen;
  void ResetAll() override {}
  Pairs GetRandomCards_OverlappedReach(const Pairs&, int32_t) override { return {}; }
  bool SelectCardByIndex(int32_t kind, int32_t index) override {
    chosen.push_back(std::to_string(kind) + "/" + std::to_string(index));
    return true;
  }
  // The count is capped at the list's size so that the end iterator stays inside the list. A
  // request for 9 out of the 25 scripted cards returns groups 1 to 9, and a list shorter than the
  // request comes back whole.
  Pairs GetRandomCardPairs_Overlapped(int32_t count) override {
    ++boardDraws;
    return Pairs(board.begin(), board.begin() + std::min<size_t>(board.size(), static_cast<size_t>(count)));
  }
  Pairs GetRandomCardPairs_RemoveOverlap(int32_t count) override {
    ++rewardDraws;
    return Pairs(reward.begin(),
                 reward.begin() + std::min<size_t>(reward.size(), static_cast<size_t>(count)));
  }
  std::pair<int32_t, int32_t> GetRandomCardsClearBoss() override {
    ++bossDraws;
    return boss;
  }
  // The last digit of the index is the level, so 11 gives 12 and 13 gives (-1, -1), the sign that
  // nothing higher exists. A card of another kind has no levels and gets the same answer.
  std::pair<int32_t, int32_t> GetNextLevelCard(int32_t kind, int32_t index) override {
    if (kind != 0 || index % 10 >= 3) return {-1, -1};
    return {0, index + 1};
  }
  // Mirrors the step up: 12 gives 11, while level 1 has nothing below it and gives (-1, -1).
  std::pair<int32_t, int32_t> GetPreviousLevelCard(int32_t kind, int32_t index) override {
    if (kind != 0 || index % 10 <= 1) return {-1, -1};
    return {0, index - 1};
  }
};

// A key counts as held for as long as it is in the set, so a test produces a press by inserting
// the key, letting time pass and erasing it again.
class HeldKeys final : public engine::InputSource {
 public:
  std::set<engine::Key> held;
  bool IsHeld(engine::Key key) const override { return held.contains(key); }
};

class CardBoardTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    // The factory must be in place before the base set-up runs, because the rest of this method
    // already writes through the cards pointer that only the factory assigns. The component
    // belongs to the root object and the fixture just borrows it.
    CoreTemplateManagers().shotSelectManager = [this](engine::GameObject& root) -> ShotSelectManagerLink* {
      cards = root.AddComponent<BoardCards>();
      return cards;
    };
    PopUpHubTest::SetUp();
    // Taps go through the event system, as a finger's would.
    engine::Instantiate(UiFrameworkTemplates::EventSystem);
    SchemaDictionary<MSP_Shot_Type> types;
    // Thirty groups cover both uses of the table: the default board takes groups 1 to 25, and the
    // reward draw takes 28 to 30. Indexes therefore run from 11 to 303.
    for (int32_t group = 1; group <= 30; ++group)
      for (int32_t level = 1; level <= 3; ++level) {
        const std::string key = "Shot_Type_" + std::to_string(Card(group, level));
        auto row = std::make_shared<MSP_Shot_Type>();
        row->Key = key;
        row->Index = Card(group, level);
        row->Group = group;
        row->NameText_Key = base::Text(key);
        row->Icon = base::Text("Icons/" + key);
        types[key] = row;
      }
    core->mspManager->Set_Shot_Type(types);
    SchemaDictionary<MSP_ChoiceBuff_Base> choice;
    // The fractions are deliberate test values: the boards show 20 for 20.9 and 15 for 15.5, so a
    // countdown that rounded or kept the fraction would fail. The three rows differ, which lets a
    // test tell from the number which row was read.
    for (const auto& [key, seconds] : {std::pair<std::string, float>{"ChoiceBuff_Raid_Time", 20.9f},
                                       {"ChoiceBuff_BattleRoyal_Time", 15.5f},
                                       {"ChoiceBuff_Base_Time", 10.0f}}) {
      auto row = std::make_shared<MSP_ChoiceBuff_Base>();
      row->Key = key;
      row->Var_1 = seconds;
      choice[key] = row;
    }
    core->mspManager->Set_ChoiceBuff_Base(choice);
    // Every cell a card of its own group at level 1: no twins unless a test makes them.
    for (int32_t i = 0; i < 25; ++i) cards->board.emplace_back(0, Card(i + 1, 1));
    // Groups 28 to 30 do not occur on the default board, so a reward card in the chosen list
    // cannot be mistaken for a picked one.
    cards->reward = {{0, Card(28, 1)}, {0, Card(29, 1)}, {0, Card(30, 1)}};
    keys = std::make_shared<HeldKeys>();
    engine::InputActions::Current().SetSource(keys);
    // The screen links are globals that outlive the fixture. Their old values are kept here,
    // before the lines below replace them, so that the tear-down can put them back.
    mapBefore = MapLinks::screens;
    stageBefore = StageOwnerLinks::screens;
    StageOwnerLinks::screens = &InGameStageScreens::Link();
    InstallSelectShotScreens();
    InstallCardBoardScreens();
  }
  // Undoes the set-up's changes to global state before the base fixture goes. The manager factory
  // captured this fixture and the stage instance points at an object made by the test, so leaving
  // either behind would give the next test a dangling pointer.
  void TearDown() override {
    engine::InputActions::Current().SetSource(nullptr);
    MapLinks::screens = mapBefore;
    StageOwnerLinks::screens = stageBefore;
    InGameLink::SetInstance(nullptr);
    CoreTemplateManagers().shotSelectManager = nullptr;
    PopUpHubTest::TearDown();
  }

  template <class T>
  T* OpenPopup() {
    // Returns null both when the popup is not open and when the open object lacks the component,
    // so callers check the result before using it.
    engine::GameObject* open = popUps->GetOpen(T::Name);
    return open ? open->GetComponent<T>() : nullptr;
  }
  // The board as a map NPC opens it, its cells stopped.
  template <class T = UI_Popup_SelectShot_BinGo>
  T* OpenBoard(Board board = Board::BinGo, int32_t picks = 12) {
    // The completion only counts, and the count is not reset between boards of one test, so a
    // second finished board brings it to 2. A failed opening is recorded here, yet the helper
    // still returns, with null if nothing is open.
    EXPECT_TRUE(MapLinks::screens->OpenCardBoard(board, picks, [this] { ++completions; }));
    T* popup = OpenPopup<T>();
    if (popup) Run(1.7);  // the last column stops at 1.6 s
    return popup;
  }
  void Press(engine::Key key) {
    keys->held.insert(key);
    // One short step with the key down lets the press be noticed. The second step, after the
    // release, lets the key be seen as up, so that the next call for the same key is a new press.
    Run(0.01);
    keys->held.erase(key);
    Run(0.01);
  }
  void Tap(const std::string& path) {
    engine::UiDriver driver;
    // A failed assertion leaves only this helper and not the calling test, which goes on to its
    // own checks. The path in the message tells which tap missed.
    ASSERT_TRUE(driver.Tap(path)) << path;
  }
  void StageOfType(GameDefine::StageType type,
                   GameDefine::AutomaticCombatType automatic = GameDefine::AutomaticCombatType::None) {
    engine::GameObject* object = engine::GameObject::Create("Stage");
    // The object is switched off before the component is added and stays off. The stage serves
    // here as a holder of the stage type and the automatic mode, which the popups read through the
    // instance link.
    object->SetActive(false);
    auto* stage = object->AddComponent<InGame>();
    stage->StageType = type;
    stage->AutoType = automatic;
    InGameLink::SetInstance(stage);
  }
  bool SavedOffer() {
    const auto saved = core->userSecureDataManager->GetShotSelectableList();
    // A missing list and an empty one both count as no offer, and testing the pointer first keeps
    // the second check from dereferencing null.
    return saved.first && !saved.first->empty();
  }
  // Builds the same text that BoardCards records for a card of kind 0. Taken(281) is "0/281".
  static std::string Taken(int32_t index) { return "0/" + std::to_string(index); }
  static std::vector<int32_t> CardsAt(const UI_Popup_SelectShot_BinGo* board,
                                      std::initializer_list<int> cells) {
    std::vector<int32_t> shown;
    // Reads the index the cell holds now, after raises and swaps, and not the card that was drawn
    // for it. The result follows the order of the requested cells.
    for (int c : cells) shown.push_back(board->ButtonSlotItems[static_cast<size_t>(c)]->AbilityIndex);
    return shown;
  }
  static std::set<std::pair<int32_t, int32_t>> Effects(const UI_Popup_SelectShot_BinGo* board) {
    // (anchor cell, direction) of every line effect shown.
    std::set<std::pair<int32_t, int32_t>> shown;
    // The first two parts of the key are combined as first * 5 + second, so (2, 1) becomes cell 11
    // and (0, 2) becomes cell 2. Two lines through one anchor stay apart because the direction is
    // part of the pair.
    for (const auto& [key, effect] : board->BingoEffectDic)
      shown.emplace(std::get<0>(key) * 5 + std::get<1>(key), static_cast<int32_t>(std::get<2>(key)));
    return shown;
  }

  // Set by the factory during the base set-up and owned by the root object, so it must not be
  // deleted or used after the tear-down.
  BoardCards* cards = nullptr;
  std::shared_ptr<HeldKeys> keys;
  MapScreensLink* mapBefore = nullptr;
  StageScreensLink* stageBefore = nullptr;
  int completions = 0;
};

// These are plain integers so that they compare directly with the pairs from Effects. Mind the
// naming: the tests expect V for consecutive cells such as 0 to 4, and H for cells five apart such
// as 1, 6, 11, 16, 21.
constexpr int32_t H = static_cast<int32_t>(UI_Popup_SelectShot_BinGo::BingoDirection::Horizontal);
constexpr int32_t V = static_cast<int32_t>(UI_Popup_SelectShot_BinGo::BingoDirection::Vertical);
constexpr int32_t X = static_cast<int32_t>(UI_Popup_SelectShot_BinGo::BingoDirection::Cross);
constexpr int32_t R = static_cast<int32_t>(UI_Popup_SelectShot_BinGo::BingoDirection::ReverseCross);

// Opens the popups one after another and checks the references that their scripts use. A node
// renamed or dropped in a layout then fails here, with the popup named, and not as a null
// reference in a later test.
TEST_F(CardBoardTest, TheLayoutsHoldEveryNodeTheScriptsLookUp) {
  struct Case {
    std::string_view name;
    size_t cells;
    bool descriptions;
  };
  for (const Case& c :
       {Case{UI_Popup_SelectShot_BinGo::Name, 25, false}, Case{UI_Popup_SelectShot_Tripple::Name, 9, false},
        Case{UI_Popup_GetShot_BinGo::Name, 12, true}}) {
    SCOPED_TRACE(c.name);
    engine::GameObject* open = popUps->ShowObject(c.name, true);
    ASSERT_NE(nullptr, open);
    std::vector<engine::Ref<UI_Popup_SelectShot_ButtonSlotItem>> cells;
    // The three-pick board derives from the bingo board, so this one branch covers both the 25 and
    // the 9 cells. If neither component is found the cell list stays empty and the count check
    // below reports it.
    if (auto* board = open->GetComponent<UI_Popup_SelectShot_BinGo>()) {
      EXPECT_TRUE(board->Text_Title && board->Text_Countdown && board->Text_RemainAbilities);
      EXPECT_EQ(static_cast<int32_t>(c.cells), board->cardCount);
      cells = board->ButtonSlotItems;
      // A cell reaches its board through this reference, so a cell without it, or with another
      // board's, could not report its press to the popup being shown.
      for (const auto& cell : cells) EXPECT_EQ(board, cell->board.Get());
    } else if (auto* reward = open->GetComponent<UI_Popup_GetShot_BinGo>()) {
      cells = reward->ButtonSlotItems;
      // Twelve is also the number of lines a 5 by 5 board has: five one way, five the other and
      // two diagonals. The animation table must be at least as long as the row of cells.
      EXPECT_GE(reward->animationIterPerSec.size(), 12u);
      for (const auto& cell : cells) EXPECT_FALSE(cell->board) << "a reward cell picks nothing";
    }
    ASSERT_EQ(c.cells, cells.size());
    for (const auto& cell : cells) {
      EXPECT_EQ(4u, cell->slotItems.size());
      EXPECT_TRUE(cell->Scrollbar && cell->Text_name && cell->Obj_CantSelect);
      // Only the reward's cells carry a description text. On the two boards the reference has to
      // be empty, so code shared by the cells must test it before writing to it.
      EXPECT_EQ(c.descriptions, static_cast<bool>(cell->Text_description));
      for (const auto& item : cell->slotItems) EXPECT_TRUE(item->Image_Icon && item->Img_Selected);
    }
    popUps->Hide(c.name);
  }
  // Two templates are looked for although there are four directions. The next test finds the
  // vertical and the reverse cross effects turned by 90 and 100 degrees and the other two
  // unturned.
  for (const auto& path : {"InGamePools/FX_Bingo_Line_Horizontal", "InGamePools/FX_Bingo_Line_Diagonal_01"})
    EXPECT_TRUE(engine::TemplateRegistry::Global().Contains(path)) << path;
  auto* middle = popUps->ShowAndGet<UI_Popup_SelectShot_ClearBoss>(UI_Popup_SelectShot_ClearBoss::Name, true);
  ASSERT_NE(nullptr, middle);
  EXPECT_TRUE(middle->Text_countdown);
  for (size_t r = 0; r < 2; ++r) {
    EXPECT_TRUE(middle->Text_name[r] && middle->Text_description[r] && middle->Scrollbar[r] &&
                middle->SelectAutos[r]);
    for (const auto& cell : r == 0 ? middle->slotItem_0 : middle->slotItem_1)
      EXPECT_TRUE(cell->Image_Icon && cell->Text);
  }
  EXPECT_EQ(5u, middle->slotItem_0.size());
  EXPECT_EQ(5u, middle->slotItem_1.size());
  auto* last =
      popUps->ShowAndGet<UI_Popup_SelectShot_ClearFinalBoss>(UI_Popup_SelectShot_ClearFinalBoss::Name, true);
  ASSERT_NE(nullptr, last);
  EXPECT_TRUE(last->Text_countdown && last->Text_name && last->Text_description && last->Scrollbar);
  EXPECT_EQ(2u, last->slotItem.size());
}

// The anchor is the third of a line's five cells: cell 2 for 0 to 4, cell 11 for 1 to 21, cell 12
// for either diagonal. The last pick of the double case completes two lines at once, which share
// anchor 12 and differ only by direction. No case reaches twelve picks, so the board stays open
// for the checks.
TEST_F(CardBoardTest, ACompletedLineShowsItsEffectAtTheMiddleCellTurnedByItsDirection) {
  struct Case {
    const char* name;
    std::vector<int32_t> picks;
    std::set<std::pair<int32_t, int32_t>> effects;  // (anchor cell, direction)
  };
  const Case cases[] = {
      {"one x: cells 0 to 4", {0, 1, 2, 3, 4}, {{2, V}}},
      {"one y: cells 1, 6, 11, 16, 21", {1, 6, 11, 16, 21}, {{11, H}}},
      {"the cross", {0, 6, 12, 18, 24}, {{12, X}}},
      {"the reverse cross", {4, 8, 12, 16, 20}, {{12, R}}},
      {"both diagonals, 12 last", {0, 6, 18, 24, 4, 8, 16, 20, 12}, {{12, X}, {12, R}}},
      {"four of a line", {0, 1, 2, 3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UI_Popup_SelectShot_BinGo* board = OpenBoard();
    ASSERT_NE(nullptr, board);
    EXPECT_TRUE(board->BingoEffectDic.empty()) << "a new board starts without the last one's lines";
    for (int32_t pick : c.picks) board->Select(pick);
    EXPECT_EQ(c.effects, Effects(board));
    for (const auto& [key, effect] : board->BingoEffectDic) {
      ASSERT_TRUE(effect);
      const auto direction = std::get<2>(key);
      const float expected = direction == UI_Popup_SelectShot_BinGo::BingoDirection::Vertical       ? 90.0f
                             : direction == UI_Popup_SelectShot_BinGo::BingoDirection::ReverseCross ? 100.0f
                                                                                                    : 0.0f;
      // Adding 360 and taking the remainder brings an angle reported as negative into the range
      // from 0 to 360. A value of -260, for instance, compares as 100.
      EXPECT_NEAR(expected, std::fmod(effect->localEulerAngles().z + 360.0f, 360.0f), 0.01f);
      EXPECT_EQ(board->transform(), effect->parent()) << "the effect moves under the popup";
      EXPECT_TRUE(core->inGamePools->IsSpawned(effect.Get()));
    }
    // Closes the board and clears its saved offer, so the next case opens a fresh board instead of
    // continuing this one.
    board->Click_CancelButton();
  }
}

TEST_F(CardBoardTest, TakingBackALineCellRemovesItsEffectAndReturnsItToThePool) {
  UI_Popup_SelectShot_BinGo* board = OpenBoard();
  ASSERT_NE(nullptr, board);
  for (int32_t pick : {0, 1, 2, 3, 4}) board->Select(pick);
  ASSERT_EQ(1u, board->BingoEffectDic.size());
  // The pointer is kept because the dictionary entry disappears with the line, and the pool is
  // asked about this very object afterwards.
  engine::Transform* effect = board->BingoEffectDic.begin()->second.Get();
  board->Select(3);
  EXPECT_TRUE(board->BingoEffectDic.empty());
  EXPECT_FALSE(core->inGamePools->IsSpawned(effect));
  // Cell 3 is picked a second time, which makes five in a row again. The effect must come back at
  // the same anchor, so removing it may not leave the line marked as already shown.
  board->Select(3);
  EXPECT_EQ((std::set<std::pair<int32_t, int32_t>>{{2, V}}), Effects(board));
}

// Opens the board directly and not through the helper, because this completion has to look at
// which popups are open at the moment it runs.
TEST_F(CardBoardTest, TwelvePicksWithTwoLinesTakeTwelveCardsThenTwoRewardCardsBeforeTheReelsStop) {
  bool rewardOpenAtCompletion = true, boardOpenAtCompletion = false;
  EXPECT_TRUE(MapLinks::screens->OpenCardBoard(Board::BinGo, 12, [&] {
    ++completions;
    rewardOpenAtCompletion = Open(UI_Popup_GetShot_BinGo::Name);
    boardOpenAtCompletion = Open(UI_Popup_SelectShot_BinGo::Name);
  }));
  auto* board = OpenPopup<UI_Popup_SelectShot_BinGo>();
  ASSERT_NE(nullptr, board);
  Run(2.5);
  // Cells 0 to 4 and 5 to 9 are the two full lines, and 10 and 11 make up the twelve. The cards
  // are of twelve different groups, so no pick changes another cell's level and the expected
  // indexes are simply 11, 21 and so on up to 121.
  const std::vector<int32_t> picks = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};  // two x lines
  for (int32_t pick : picks) board->Select(pick);
  // No time passes between the last pick and these checks: the finish runs inside Select. The
  // order is completion, then the reward opening and the board hiding.
  EXPECT_EQ(1, completions);
  EXPECT_FALSE(rewardOpenAtCompletion) << "the completion runs before the reward opens";
  EXPECT_TRUE(boardOpenAtCompletion) << "and before the board hides";
  EXPECT_FALSE(Open(UI_Popup_SelectShot_BinGo::Name));
  std::vector<std::string> expected;
  for (int32_t pick : picks) expected.push_back(Taken(Card(pick + 1, 1)));
  // Two lines earn two reward cards, taken from the front of the three scripted ones. They come
  // after the picks in the list, and card 301 must stay untaken.
  expected.push_back(Taken(Card(28, 1)));
  expected.push_back(Taken(Card(29, 1)));
  EXPECT_EQ(expected, cards->chosen);
  auto* reward = OpenPopup<UI_Popup_GetShot_BinGo>();
  ASSERT_NE(nullptr, reward);
  EXPECT_TRUE(reward->nowAnimating) << "the cards are granted while the reels spin";
  int active = 0;
  // The reward popup has twelve cells and switches on just as many as there are cards won, so two
  // remain active here.
  for (const auto& cell : reward->ButtonSlotItems) active += cell->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_EQ(2, active);
  reward->OnCloseButtonClicked();  // while spinning: stays open
  EXPECT_TRUE(Open(UI_Popup_GetShot_BinGo::Name));
  Run(5);
  EXPECT_FALSE(reward->nowAnimating);
  // The saved offer has to last until the reels stop, not merely until the cards are granted. Only
  // after that does the close button work.
  EXPECT_FALSE(SavedOffer()) << "the reward's reels stopping clears the offer";
  EXPECT_EQ(Card(28, 1), reward->ButtonSlotItems[0]->AbilityIndex);
  Tap("Core/UIPopUpManager/SafeArea/UI_Popup_GetShot_BinGo/Button_Close");
  EXPECT_FALSE(Open(UI_Popup_GetShot_BinGo::Name));
  EXPECT_EQ(14u, cards->chosen.size()) << "closing grants nothing more";
}

TEST_F(CardBoardTest, APickRaisesTheTwinsOfItsCardAndATakeBackLowersThemAgain) {
  // Cells 0, 7 and 13 all hold card 11. Picking one of them makes a second copy worth the next
  // level, so the two open twins change to 12 while the picked cell keeps 11.
  for (int c : {0, 7, 13}) cards->board[static_cast<size_t>(c)] = {0, Card(1, 1)};
  UI_Popup_SelectShot_BinGo* board = OpenBoard();
  ASSERT_NE(nullptr, board);
  board->Select(0);
  EXPECT_EQ((std::vector<int32_t>{Card(1, 1), Card(1, 2), Card(1, 2)}), CardsAt(board, {0, 7, 13}));
  EXPECT_NE(std::string::npos, board->ButtonSlotItems[7]->Text_name->text().find("Shot_Type_12"));
  // Selecting a picked cell again takes the pick back. The twins then return from 12 to 11, since
  // no copy below them is picked any more.
  board->Select(0);
  EXPECT_EQ((std::vector<int32_t>{Card(1, 1), Card(1, 1), Card(1, 1)}), CardsAt(board, {0, 7, 13}));
  EXPECT_TRUE(board->selectList.empty());
}

TEST_F(CardBoardTest, AHighestLevelPickBlocksItsTwinsForButtonsAndKeysUntilItIsTakenBack) {
  // Card 13 is at the top level, so there is no next card for its twins to show and they are
  // blocked instead. Cells 0 and 1 are chosen because the first two keypad keys reach them, and
  // cell 9 is tried by a tap.
  for (int c : {0, 1, 9}) cards->board[static_cast<size_t>(c)] = {0, Card(1, 3)};
  UI_Popup_SelectShot_BinGo* board = OpenBoard();
  ASSERT_NE(nullptr, board);
  const std::string cells = "Core/UIPopUpManager/SafeArea/UI_Popup_SelectShot_BinGo/Board/";
  Press(engine::Key::Keypad1);
  EXPECT_EQ((std::vector<int32_t>{0}), board->selectList);
  EXPECT_TRUE(board->ButtonSlotItems[1]->GetCantSelect());
  EXPECT_TRUE(board->ButtonSlotItems[9]->GetCantSelect());
  Press(engine::Key::Keypad2);  // the key presses through the cell's rule: refused
  Tap(cells + "Cell_9");
  EXPECT_EQ((std::vector<int32_t>{0}), board->selectList);
  // A picked cell must stay pressable although its twins are blocked, or the choice could not be
  // undone. Afterwards the second keypad key, refused before, picks cell 1.
  Tap(cells + "Cell_0");  // taken back
  EXPECT_TRUE(board->selectList.empty());
  EXPECT_FALSE(board->ButtonSlotItems[1]->GetCantSelect());
  EXPECT_FALSE(board->ButtonSlotItems[9]->GetCantSelect());
  Press(engine::Key::Keypad2);
  EXPECT_EQ((std::vector<int32_t>{1}), board->selectList);
}

TEST_F(CardBoardTest, TakingBackACellBelowAPickedHigherCellSwapsTheirLevels) {
  for (int c : {0, 5}) cards->board[static_cast<size_t>(c)] = {0, Card(1, 1)};
  UI_Popup_SelectShot_BinGo* board = OpenBoard();
  ASSERT_NE(nullptr, board);
  board->Select(0);  // cell 5 rises to level 2
  board->Select(5);
  ASSERT_EQ((std::vector<int32_t>{Card(1, 1), Card(1, 2)}), CardsAt(board, {0, 5}));
  // The picks are 11 in cell 0 and 12 in cell 5. With cell 0 gone, level 2 would be picked without
  // level 1, so the cells trade: cell 5 drops to 11 and keeps its pick, and cell 0, now open,
  // offers 12.
  board->Select(0);
  EXPECT_EQ((std::vector<int32_t>{Card(1, 2), Card(1, 1)}), CardsAt(board, {0, 5}));
  EXPECT_EQ((std::vector<int32_t>{5}), board->selectList);
  EXPECT_TRUE(board->ButtonSlotItems[5]->GetSelected()) << "the lowered cell stays picked";
}

// The raid row's 20.9 gives 20 on both boards of a normal stage. The battle royal row's 15.5 gives
// 15, and the bingo board doubles that to 30 and not 31, so the fraction is dropped before the
// doubling.
TEST_F(CardBoardTest, TheCountdownsComeFromTheRaidRowAndDoubleOnTheBoardInBattleRoyal) {
  struct Case {
    GameDefine::StageType stage;
    Board board;
    int32_t expected;
  };
  const Case cases[] = {
      {GameDefine::StageType::Normal, Board::BinGo, 20},
      {GameDefine::StageType::Normal, Board::Tripple, 20},
      {GameDefine::StageType::BattleRoyal, Board::BinGo, 30},
      {GameDefine::StageType::BattleRoyal, Board::Tripple, 15},
  };
  for (const Case& c : cases) {
    // Gives the four cases distinct numbers in a failure message, made of the stage type times ten
    // plus the board.
    SCOPED_TRACE(static_cast<int>(c.stage) * 10 + static_cast<int>(c.board));
    StageOfType(c.stage);
    UI_Popup_SelectShot_BinGo* board =
        c.board == Board::BinGo ? OpenBoard() : OpenBoard<UI_Popup_SelectShot_Tripple>(Board::Tripple, 3);
    ASSERT_NE(nullptr, board);
    // The helper has already run 1.7 seconds and the value is still full, because the countdown
    // starts when the last column stops and less than a second has passed since.
    EXPECT_EQ(c.expected, board->countdown);
    EXPECT_EQ(std::to_string(c.expected), Shown(board->Text_Countdown.Get()));
    board->Click_CancelButton();
  }
}

TEST_F(CardBoardTest, TheCountdownEndTakesThePicksSoFarAndNoneGrantsNothing) {
  UI_Popup_SelectShot_BinGo* board = OpenBoard();
  ASSERT_NE(nullptr, board);
  board->Select(3);
  board->Select(4);
  // The helper leaves about 0.1 seconds of the countdown used. Nineteen more make 19.1, which
  // shows 1 with nothing granted yet, and the next second passes 20 and ends the choice.
  Run(19.0);
  EXPECT_EQ("1", Shown(board->Text_Countdown.Get()));
  EXPECT_TRUE(cards->chosen.empty());
  Run(1.0);
  EXPECT_EQ((std::vector<std::string>{Taken(Card(4, 1)), Taken(Card(5, 1))}), cards->chosen);
  EXPECT_EQ(1, completions);
  EXPECT_FALSE(Open(UI_Popup_SelectShot_BinGo::Name));
  // The list is emptied so that the second board is judged by its own grants. The completion count
  // keeps running, which is why 2 is expected below.
  cards->chosen.clear();
  board = OpenBoard();
  Run(20.0);
  EXPECT_TRUE(cards->chosen.empty());
  EXPECT_EQ(2, completions);
  EXPECT_FALSE(Open(UI_Popup_GetShot_BinGo::Name));
}

TEST_F(CardBoardTest, ACancelGrantsNothingClearsTheOfferAndRunsTheCompletion) {
  // The board is opened without the helper's wait, so the reels are still turning when the first
  // tap and the first pick arrive. Both must be ignored, while the offer is already saved at this
  // point.
  EXPECT_TRUE(MapLinks::screens->OpenCardBoard(Board::BinGo, 9, [this] { ++completions; }));
  auto* board = OpenPopup<UI_Popup_SelectShot_BinGo>();
  ASSERT_NE(nullptr, board);
  EXPECT_TRUE(SavedOffer());
  Tap("Core/UIPopUpManager/SafeArea/UI_Popup_SelectShot_BinGo/Button_Cancel");  // while spinning
  board->Select(0);
  EXPECT_TRUE(Open(UI_Popup_SelectShot_BinGo::Name));
  EXPECT_TRUE(board->selectList.empty());
  Run(2.5);
  // A full line is made before the cancel, so the test also shows that a cancelled line opens no
  // reward and grants none of its picks.
  for (int32_t pick : {0, 1, 2, 3, 4}) board->Select(pick);
  Tap("Core/UIPopUpManager/SafeArea/UI_Popup_SelectShot_BinGo/Button_Cancel");
  EXPECT_TRUE(cards->chosen.empty());
  EXPECT_FALSE(SavedOffer());
  EXPECT_EQ(1, completions);
  EXPECT_FALSE(Open(UI_Popup_SelectShot_BinGo::Name));
  EXPECT_FALSE(Open(UI_Popup_GetShot_BinGo::Name));
  EXPECT_EQ(9, board->selectCount);
}

TEST_F(CardBoardTest, ASavedOfferForEveryCellIsShownAgainAndAShorterOneIsDrawnAnew) {
  std::vector<int32_t> kinds(25, 0), indexes;
  // The saved cards are 302 down to 62, all at level 2, whereas the scripted draw is all level 1.
  // The first cell alone therefore tells a restored offer from a new draw.
  for (int32_t i = 0; i < 25; ++i) indexes.push_back(Card(30 - i, 2));
  core->userSecureDataManager->SetShotSelectableList(kinds, indexes);
  UI_Popup_SelectShot_BinGo* board = OpenBoard();
  ASSERT_NE(nullptr, board);
  EXPECT_EQ(0, cards->boardDraws);
  EXPECT_EQ(Card(30, 2), board->ButtonSlotItems[0]->AbilityIndex);
  // The cancel clears the first offer, so the three-card list set next is the only thing the
  // second board can find.
  board->Click_CancelButton();
  // Three cards left by an interrupted one-of-three choice do not fit 25 cells.
  core->userSecureDataManager->SetShotSelectableList(
      std::vector<int32_t>{0, 0, 0}, std::vector<int32_t>{Card(3, 1), Card(4, 1), Card(5, 1)});
  board = OpenBoard();
  EXPECT_EQ(1, cards->boardDraws);
  EXPECT_EQ(Card(1, 1), board->ButtonSlotItems[0]->AbilityIndex);
  // The new draw replaces the short list in the save, so an interruption now would bring back this
  // board's 25 cards.
  EXPECT_EQ(25u, core->userSecureDataManager->GetShotSelectableList().first->size());
}

TEST_F(CardBoardTest, TheThreePickBoardEndsAtThreePicksWithoutLinesOrReward) {
  // The draw for nine cells takes the front of the scripted list, so cell 8 holds card 91. The
  // first two picks come from keys and the third from a tap, and the third closes the board within
  // the press.
  auto* board = OpenBoard<UI_Popup_SelectShot_Tripple>(Board::Tripple, 3);
  ASSERT_NE(nullptr, board);
  EXPECT_EQ(9u, board->ButtonSlotItems.size());
  Press(engine::Key::Keypad1);
  Press(engine::Key::Keypad2);
  Tap("Core/UIPopUpManager/SafeArea/UI_Popup_SelectShot_Tripple/Board/Cell_8");
  EXPECT_EQ((std::vector<std::string>{Taken(Card(1, 1)), Taken(Card(2, 1)), Taken(Card(9, 1))}),
            cards->chosen);
  EXPECT_EQ(1, completions);
  EXPECT_FALSE(Open(UI_Popup_SelectShot_Tripple::Name));
  EXPECT_FALSE(Open(UI_Popup_GetShot_BinGo::Name));
}

TEST_F(CardBoardTest, AnEncounterDuringABoardStartsAfterItsCompletion) {
  UI_Popup_SelectShot_BinGo* board = OpenBoard();
  ASSERT_NE(nullptr, board);
  std::vector<std::string> order;
  // Replaces the counting completion that the helper passed in, so this test follows the recorded
  // order and not the completions counter.
  board->_onComplete = [&] { order.push_back("opener"); };
  EXPECT_TRUE(MapLinks::screens->CheckIsView(std::string(UI_Popup_SelectShot_BinGo::Name)));
  EXPECT_FALSE(MapLinks::screens->CheckIsView(std::string(UI_Popup_SelectShot_Tripple::Name)));
  // Appending works only on an open popup and reports whether it did. The caller needs the false
  // answer to know that its callback was not stored and will not run.
  EXPECT_TRUE(MapLinks::screens->AppendOnComplete(std::string(UI_Popup_SelectShot_BinGo::Name),
                                                  [&] { order.push_back("encounter"); }));
  EXPECT_FALSE(MapLinks::screens->AppendOnComplete(std::string(UI_Popup_SelectShot_Tripple::Name), [] {}));
  board->Click_CancelButton();
  EXPECT_EQ((std::vector<std::string>{"opener", "encounter"}), order);
}

TEST_F(CardBoardTest, TheBoardIsDrawnWithItsPickedCellsMarkedAndItsBlockedTwinDimmed) {
  // The last argument of 0 leaves a video driver already chosen in the environment alone. The
  // variable has to be set before the window opens, because SDL reads it when its video part
  // starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  for (int c : {10, 20}) cards->board[static_cast<size_t>(c)] = {0, Card(1, 3)};
  UI_Popup_SelectShot_BinGo* board = OpenBoard();
  ASSERT_NE(nullptr, board);
  // Six picks stay below the twelve that would close the board. Cell 10 is at level 3, so picking
  // it blocks cell 20, and the picture then holds picked, open and blocked cells together.
  for (int32_t pick : {0, 1, 2, 3, 4, 10}) board->Select(pick);
  ASSERT_TRUE(board->ButtonSlotItems[10]->GetSelected());
  EXPECT_TRUE(
      engine::UiDriver::IsShown("Core/UIPopUpManager/SafeArea/UI_Popup_SelectShot_BinGo/Board/Cell_0/Window/"
                                "Cells/Cell_0/Img_Selected"));
  ASSERT_TRUE(board->ButtonSlotItems[20]->GetCantSelect());
  for (int i = 0; i < 10; ++i) {
    window->PumpEvents(host.engine());
    host.Step(0.01);
    window->DrawFrame();
  }
  const std::filesystem::path file = temp.path() / "bingo-board.png";
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
  // The screenshot goes to the temporary folder. Setting this variable to a file path copies it
  // there as well, replacing an existing file, so that the picture can be looked at after the run.
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(nullptr, loaded);
  // The conversion fixes the layout at four bytes a pixel in the order red, green, blue, alpha,
  // which the sampling below relies on. The loaded surface is no longer needed after it and is
  // freed at once.
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  // Inside a cell's reel window, beside its icon.
  auto pixel = [&](int cell) {
    const std::string path = "Core/UIPopUpManager/SafeArea/UI_Popup_SelectShot_BinGo/Board/Cell_" +
                             std::to_string(cell) + "/Window";
    const auto rect = engine::UiDriver::ScreenRect(path);
    EXPECT_TRUE(rect) << path;
    const int x = rect ? static_cast<int>(rect->x + 6) : 0;
    // Screen rectangles count upwards from the bottom and picture rows downwards from the top, so
    // the row is flipped. In a picture 100 high, a rectangle at 20 with height 10 has its middle
    // at 25 and is read in row 74. A missing rectangle falls back to column 0, row 0 after the
    // failed check.
    const int y = rect ? picture->h - 1 - static_cast<int>(rect->y + rect->height / 2) : 0;
    // Rows are stepped by the pitch and not by width times four, since SDL may pad a row.
    const auto* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // Cells are compared with one another and not with fixed colours, so a change of palette does
  // not break the test as long as the three states still look different.
  EXPECT_EQ(pixel(0), pixel(4)) << "two picked cells";
  EXPECT_EQ(pixel(5), pixel(9)) << "two open cells";
  EXPECT_NE(pixel(0), pixel(5)) << "a picked cell is marked";
  EXPECT_NE(pixel(20), pixel(5)) << "the highest level's twin is dimmed";
  SDL_FreeSurface(picture);
}

// ---- the boss choices ----

class BossChoiceTest : public CardBoardTest {
 protected:
  // The base set-up comes first because the rows go into its managers and the scripted pair into
  // its card manager. Buffs 1 and 2 form one group, 3 and 4 the other.
  void SetUp() override {
    CardBoardTest::SetUp();
    SchemaDictionary<MSP_Buff_Choice_Boss> bosses;
    for (const auto& [index, group] : {std::pair{1, 1}, {2, 1}, {3, 2}, {4, 2}}) {
      const std::string key = "Buff_Choice_Boss_" + std::to_string(index);
      auto row = std::make_shared<MSP_Buff_Choice_Boss>();
      row->Key = key;
      row->Index = index;
      row->Group = group;
      row->NameText_Key = base::Text(key);
      row->Icon = base::Text("Icons/" + key);
      row->StatusControl0_Type = index == 2 ? 4 : 3;  // 2 revives a supporter, the others heal
      // A ratio, shown as a percentage: 0.25 appears on the reel as "+ 25 %".
      row->StatusControl0_Var0 = 0.25f;
      bosses[key] = row;
    }
    core->mspManager->Set_Buff_Choice_Boss(bosses);
    // Reel 0 gets the reviving buff 2 and reel 1 the healing buff 3, unless a test saves another
    // pair first.
    cards->boss = {2, 3};
  }
  UI_Popup_SelectShot_ClearBoss* OpenMiddle() {
    auto* popup =
        popUps->ShowAndGet<UI_Popup_SelectShot_ClearBoss>(UI_Popup_SelectShot_ClearBoss::Name, true);
    // Showing the popup is not enough: the completion is handed over by SetView, and a popup shown
    // without it would have nothing to count.
    if (popup) popup->SetView([this] { ++completions; });
    return popup;
  }
};

TEST_F(BossChoiceTest, ASavedPairIsOfferedAgainAndThePickClearsIt) {
  // The saved pair (4, 1) differs from the scripted (2, 3), so the indexes on the reels prove
  // where they came from, as does the draw count of 0.
  core->userSecureDataManager->SetBuffChoiceBossList(4, 1);
  UI_Popup_SelectShot_ClearBoss* popup = OpenMiddle();
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ(0, cards->bossDraws);
  EXPECT_EQ(4, popup->index_boss_0);
  EXPECT_EQ(1, popup->index_boss_1);
  Run(3);
  EXPECT_NE(std::string::npos, popup->Text_name[0]->text().find("Buff_Choice_Boss_4"));
  EXPECT_EQ("+ 25 %", popup->slotItem_0[0]->Text->text());
  Tap("Core/UIPopUpManager/SafeArea/UI_Popup_SelectShot_ClearBoss/Reel_1/Button_Select");
  // A pair of -1 means that no choice is pending. It must be written on the pick, or the same boss
  // would offer its buffs again at the next opening.
  EXPECT_EQ((std::pair{-1, -1}), core->userSecureDataManager->GetBuffChoiceBossList());
  EXPECT_EQ(1, completions);
  EXPECT_FALSE(Open(UI_Popup_SelectShot_ClearBoss::Name));
  // Without a saved pair the card manager draws one and it is saved.
  popup = OpenMiddle();
  EXPECT_EQ(1, cards->bossDraws);
  EXPECT_EQ((std::pair{2, 3}), core->userSecureDataManager->GetBuffChoiceBossList());
}

// Heroes that record the boss buff's effects instead of running them.
template <class Base>
class Recording final : public Base {
 public:
  using Base::HealHPRatioPerSeconds;
  // Records the call and drops the callback, so nothing that waits for the end of the heal is run.
  // The using line above keeps the base's other overloads visible, which this override would
  // otherwise hide.
  void HealHPRatioPerSeconds(AIActor*, const MSP_Buff_Choice_Boss&, std::function<void()>) override {
    journal->push_back("heal " + label);
  }
  void Resurrection_ForceHP() override {
    journal->push_back("revive " + label);
    // The flag has to change as in a real revival, because the second half of the test goes on
    // with the same party. The this prefix is required since the base class is a template
    // parameter.
    this->isAlive = true;
  }
  // Must be set before a hero is affected by a buff, as both overrides write through it unchecked.
  // The heroes share one list, which is what makes their relative order visible.
  std::vector<std::string>* journal = nullptr;
  std::string label;
};

TEST_F(BossChoiceTest, ThePickedBuffRevivesTheFirstFallenSupporterOrHealsTheLeadThenTheSupporters) {
  std::vector<std::string> journal;
  engine::GameObject* object = engine::GameObject::Create("Stage");
  object->SetActive(false);
  auto* stage = object->AddComponent<InGame>();
  stage->AutoType = GameDefine::AutomaticCombatType::None;
  auto* party = object->AddComponent<PlayerManager>();
  stage->playerManager = party;
  InGameLink::SetInstance(stage);
  auto* lead = object->AddComponent<Recording<Player>>();
  lead->journal = &journal;
  lead->label = "lead";
  party->player_ = lead;
  // The lead stands first in the party list and the supporters follow in the order a, b, c, which
  // is the order the heal is expected to follow.
  party->players = {engine::Ref<Player>(lead)};
  for (const auto& [label, alive] : {std::pair{"a", true}, {"b", false}, {"c", false}}) {
    auto* supporter = object->AddComponent<Recording<OtherPlayer>>();
    supporter->journal = &journal;
    supporter->label = label;
    supporter->masterPlayer = lead;
    supporter->isAlive = alive;
    party->players.emplace_back(supporter);
  }
  core->userSecureDataManager->SetBuffChoiceBossList(2, 3);
  UI_Popup_SelectShot_ClearBoss* popup = OpenMiddle();
  ASSERT_NE(nullptr, popup);
  Run(3);
  popup->Select(0);  // the revive: only the first fallen supporter rises
  // Both b and c have fallen, yet only b is touched: it is revived and then healed. The living
  // supporter a and the lead get nothing from this buff.
  EXPECT_EQ((std::vector<std::string>{"revive b", "heal b"}), journal);
  journal.clear();
  // The first pick cleared the saved pair, so it is stored again to have the same two reels.
  core->userSecureDataManager->SetBuffChoiceBossList(2, 3);
  popup = OpenMiddle();
  Run(3);
  popup->Select(1);  // the party heal: the lead first, then the supporters in party order
  // c is still fallen here, as only b rose earlier, and it is healed nonetheless: the party heal
  // does not skip fallen supporters.
  EXPECT_EQ((std::vector<std::string>{"heal lead", "heal a", "heal b", "heal c"}), journal);
}

TEST_F(BossChoiceTest, PressesDuringTheSpinAreIgnored) {
  UI_Popup_SelectShot_ClearBoss* popup = OpenMiddle();
  ASSERT_NE(nullptr, popup);
  // Half a second in, the reels still turn. Both ways of choosing are tried, the key and the
  // button, since either could bypass the check on its own.
  Run(0.5);
  Press(engine::Key::Keypad1);
  Tap("Core/UIPopUpManager/SafeArea/UI_Popup_SelectShot_ClearBoss/Reel_0/Button_Select");
  EXPECT_TRUE(Open(UI_Popup_SelectShot_ClearBoss::Name));
  EXPECT_EQ(0, completions);
  Run(2);
  EXPECT_TRUE(popup->Text_countdown->gameObject()->activeSelf());
  // The countdown appears once the reels have stopped and begins at 10, the value of the base time
  // row. From then on the second keypad key takes the second reel.
  EXPECT_EQ("10", Shown(popup->Text_countdown.Get()));
  Press(engine::Key::Keypad2);
  EXPECT_EQ(1, completions);
  EXPECT_FALSE(Open(UI_Popup_SelectShot_ClearBoss::Name));
}

TEST_F(BossChoiceTest, TheAutomaticModeShowsNoCountdownAndABadgePicksAReel) {
  StageOfType(GameDefine::StageType::Normal, GameDefine::AutomaticCombatType::CombatAndSelect);
  UI_Popup_SelectShot_ClearBoss* popup = OpenMiddle();
  ASSERT_NE(nullptr, popup);
  Run(2);
  EXPECT_FALSE(popup->Text_countdown->gameObject()->activeSelf());
  // Which reel gets the badge is left open, so the test requires only that the two states differ.
  // Without input, the choice then completes within the next four seconds.
  const bool first = popup->SelectAutos[0]->gameObject()->activeSelf();
  EXPECT_NE(first, popup->SelectAutos[1]->gameObject()->activeSelf()) << "one badge, on one reel";
  Run(4);
  EXPECT_EQ(1, completions);
  EXPECT_FALSE(Open(UI_Popup_SelectShot_ClearBoss::Name));
}

TEST_F(BossChoiceTest, TheFinalBossCountdownStoresMinusOneAndCompletesOnce) {
  // Index 7 has no row in this fixture's table, and the two reel entries are expected to have
  // empty names and icons.
  core->userSecureDataManager->SetBuffChoiceFinalBossList(7);
  StageOwnerLinks::screens->ShowSelectShotClearFinalBoss([this] { ++completions; });
  auto* popup = OpenPopup<UI_Popup_SelectShot_ClearFinalBoss>();
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ(7, popup->index_boss);
  EXPECT_EQ(2u, popup->slotData.size());
  for (const auto& entry : popup->slotData) EXPECT_TRUE(entry.name.empty() && entry.icon.empty());
  Press(engine::Key::Keypad1);  // still spinning
  EXPECT_EQ(0, completions);
  Run(2);
  EXPECT_EQ("10", Shown(popup->Text_countdown.Get()));
  // Two seconds cover the spin and ten more the whole countdown. Running out of time completes the
  // choice just as a pick would and stores -1 so that it is not offered again.
  Run(10);
  EXPECT_EQ(1, completions);
  EXPECT_EQ(-1, core->userSecureDataManager->GetBuffChoiceFinalBossList());
  EXPECT_FALSE(Open(UI_Popup_SelectShot_ClearFinalBoss::Name));
  Run(5);
  // A late press on the closed popup must not run the completion a second time, or the stage flow
  // behind it would be continued twice.
  popup->Select();
  EXPECT_EQ(1, completions) << "the completion runs once";
  // Adding the two counts checks in one line that no card was taken and no boss pair was drawn.
  EXPECT_EQ(0, cards->chosen.size() + static_cast<size_t>(cards->bossDraws))
      << "the final boss grants nothing";
}

TEST_F(BossChoiceTest, TheFinalBossChoiceOfAMapNpcContinuesInTheAutomaticModeAtOnce) {
  StageOfType(GameDefine::StageType::Normal, GameDefine::AutomaticCombatType::CombatAndSelect);
  // The number of picks is 0 because this choice has no board to pick from. The same entry point
  // serves the boards and this popup.
  EXPECT_TRUE(MapLinks::screens->OpenCardBoard(Board::ClearFinalBoss, 0, [this] { ++completions; }));
  EXPECT_TRUE(MapLinks::screens->CheckIsView(std::string(UI_Popup_SelectShot_ClearFinalBoss::Name)));
  // Two seconds are enough to finish here, whereas the choice between two boss buffs is still
  // showing its badge after that time in the automatic mode.
  Run(2);
  EXPECT_EQ(1, completions);
  EXPECT_FALSE(Open(UI_Popup_SelectShot_ClearFinalBoss::Name));
}

}  // namespace
}  // namespace halvane
