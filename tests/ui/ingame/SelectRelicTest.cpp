// The relic choice: its cards laid out as the ability choice lays them, a tap that takes a card
// and ends the choice, an empty draw that ends it at once, and a back key that leaves it open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/balance/BuffSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShotSchemas.h"
#include "engine/ui/UiDriver.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/ingame/RelicScreens.h"
#include "ui/ingame/TempleScreens.h"
#include "world/stage/flow/StageClearLinks.h"

namespace halvane {
namespace selectrelictest {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// The card manager's draw, scripted: the first cards asked of `draw`, the boss pair as given.
class RelicDraw final : public ShotSelectManagerLink {
 public:
  Pairs draw;
  std::pair<int32_t, int32_t> boss{1, 2};
  // Every count requested is kept, so an empty list proves that no normal draw was made at all.
  std::vector<int32_t> asked;
  // Written as kind/index, so card 5 of kind 0 is logged as "0/5".
  std::vector<std::string> chosen;
  void ResetAll() override {}
  Pairs GetRandomCards_OverlappedReach(const Pairs&, int32_t) override { return {}; }
  bool SelectCardByIndex(int32_t kind, int32_t index) override {
    chosen.push_back(std::to_string(kind) + "/" + std::to_string(index));
    return true;
  }
  // Returns at most what `draw` holds and treats a negative count as 0: asked for 3 with a single
  // card scripted, it gives that one.
  Pairs GetRandomCardPairs(int32_t count) override {
    asked.push_back(count);
    return Pairs(draw.begin(),
                 draw.begin() + std::min<size_t>(draw.size(), static_cast<size_t>(std::max(0, count))));
  }
  // Indices 1 and 2 match the two boss rows that SetUp installs; another pair here needs rows of
  // its own.
  std::pair<int32_t, int32_t> GetRandomCardsClearBoss() override { return boss; }
  std::pair<int32_t, int32_t> GetNextLevelCard(int32_t, int32_t) override { return {-1, -1}; }
  std::pair<int32_t, int32_t> GetPreviousLevelCard(int32_t, int32_t) override { return {-1, -1}; }
};

// Runs the real pop-up over a scripted draw. `cards` belongs to the object it was added to, and
// the completion passed by Open leaves its traces in `completions` and `openAtCompletion`.
class SelectRelicTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    // Has to be in place before the base SetUp, which brings up the managers from these templates.
    // Set later, it would leave `cards` null and the script unused.
    CoreTemplateManagers().shotSelectManager = [this](engine::GameObject& root) -> ShotSelectManagerLink* {
      cards = root.AddComponent<RelicDraw>();
      return cards;
    };
    PopUpHubTest::SetUp();
    engine::Instantiate(UiFrameworkTemplates::EventSystem);
    // Saved before the install below, which may change this slot, so that TearDown can put back
    // what was there.
    clearBefore = StageClearScreensLink::registered;
    InstallTempleScreens();
    SchemaDictionary<MSP_Shot_Type> types;
    // Nine rows cover every index the tests draw, 1 to 9, and fill the three rows of three cards.
    for (int32_t i = 1; i <= 9; ++i) {
      auto row = std::make_shared<MSP_Shot_Type>();
      row->Key = "Shot_Type_" + std::to_string(i);
      row->Index = i;
      row->NameText_Key = base::Text(row->Key.str() + "_Name");
      types[row->Key.str()] = row;
    }
    core->mspManager->Set_Shot_Type(types);
    SchemaDictionary<MSP_Buff_Choice_Boss> bosses;
    for (int32_t i = 1; i <= 2; ++i) {
      auto row = std::make_shared<MSP_Buff_Choice_Boss>();
      row->Key = "Buff_Choice_Boss_" + std::to_string(i);
      row->Index = i;
      bosses[row->Key.str()] = row;
    }
    core->mspManager->Set_Buff_Choice_Boss(bosses);
  }
  void TearDown() override {
    StageClearScreensLink::registered = clearBefore;
    // The template captures this fixture, so it must not stay behind for the next test to call.
    CoreTemplateManagers().shotSelectManager = nullptr;
    PopUpHubTest::TearDown();
  }
  // Hides the base fixture's Open, which asks whether a pop-up is showing; that is why the tests
  // spell out PopUpHubTest::Open. With an empty draw the choice is over before this returns, and
  // the pointer is to a pop-up already hidden.
  UI_PopUp_SelectRelic* Open(int32_t count, int32_t blessType) {
    auto* popup = popUps->ShowAndGet<UI_PopUp_SelectRelic>(UI_PopUp_SelectRelic::Name, true);
    if (!popup) return nullptr;
    popup->InitAbility(count, 1, blessType, true, [this] {
      ++completions;
      // Taken inside the completion, because only there can it be seen whether the pop-up hides
      // before or after the action runs.
      openAtCompletion = PopUpHubTest::Open(UI_PopUp_SelectRelic::Name);
    });
    return popup;
  }
  // Turns a running number from 0 to 8 into row and column: card 4 is row 4 / 3 = 1, item 4 % 3 =
  // 1.
  static UI_AbilityPopup_Card* Card(UI_PopUp_SelectRelic* popup, int32_t k) {
    return popup->_cardList[static_cast<size_t>(k / 3)]->Item(k % 3);
  }
  // Climbs from the component to its root and puts each name in front, giving the root-first path
  // with slashes that the UI driver taps by.
  static std::string PathOf(const engine::Component* c) {
    std::string path = c->gameObject()->name();
    for (engine::Transform* up = c->transform()->parent(); up; up = up->parent())
      path = up->gameObject()->name() + "/" + path;
    return path;
  }
  static bool On(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }

  RelicDraw* cards = nullptr;
  StageClearScreensLink* clearBefore = nullptr;
  int completions = 0;
  bool openAtCompletion = false;
};

TEST_F(SelectRelicTest, TheCardsAreLaidOutInRowsOfThreeWithTheBossPairAfterTheNormalDraw) {
  struct Case {
    const char* name;
    int32_t count, blessType;
    Pairs draw;
    std::vector<int32_t> asked;
    std::vector<bool> rows;
    std::vector<int32_t> kinds;  // of every card shown, in order
  };
  const Pairs nine = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}};
  // Kind 0 is a drawn card and kind 4 a boss. A count of 5 asks for 3 and adds the pair, 9 is all
  // drawn, and 2 is the pair alone with no draw. In the short draw the bosses move up behind the
  // single card, yet the second row stays on, since the rows follow the count of 5 and not the 3
  // cards present.
  const Case cases[] = {
      {"with bosses", 5, 31, nine, {3}, {true, true, false}, {0, 0, 0, 4, 4}},
      {"no bosses", 9, 63, nine, {9}, {true, true, true}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"bosses only", 2, 16, nine, {}, {true, false, false}, {4, 4}},
      {"short draw", 5, 31, {{0, 7}}, {3}, {true, true, false}, {0, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cards->draw = c.draw;
    cards->asked.clear();
    // Hides the last case's pop-up so that each case starts from a new showing.
    popUps->Hide(UI_PopUp_SelectRelic::Name);
    UI_PopUp_SelectRelic* popup = Open(c.count, c.blessType);
    ASSERT_NE(nullptr, popup);
    ASSERT_EQ(3u, popup->_cardList.size());
    EXPECT_EQ(c.asked, cards->asked);
    std::vector<int32_t> kinds;
    for (int32_t r = 0; r < 3; ++r) {
      EXPECT_EQ(c.rows[static_cast<size_t>(r)], On(popup->_cardList[static_cast<size_t>(r)].Get())) << r;
      // Cards in a row that is off are skipped, as their own switches say nothing about what the
      // player sees.
      if (!c.rows[static_cast<size_t>(r)]) continue;
      for (int32_t j = 0; j < 3; ++j) {
        UI_AbilityPopup_Card* card = Card(popup, r * 3 + j);
        // Cards fill the places from the left without gaps, so a place is taken exactly when its
        // number is below the count of expected kinds.
        const bool present = r * 3 + j < static_cast<int32_t>(c.kinds.size());
        EXPECT_EQ(present, On(card)) << r * 3 + j;
        if (present) kinds.push_back(card->_typeIndex);
      }
    }
    EXPECT_EQ(c.kinds, kinds);
  }
  // Face down at first, card k face up once its flip (at k tenths, three tenths long) is over.
  cards->draw = nine;
  popUps->Hide(UI_PopUp_SelectRelic::Name);
  UI_PopUp_SelectRelic* popup = Open(3, 15);
  EXPECT_FALSE(Card(popup, 2)->_frontView->activeSelf());
  // Card 2 starts to turn at 0.2 s and is done at 0.5 s, so 0.55 s is just past the last flip.
  Run(0.55);
  EXPECT_TRUE(Card(popup, 2)->_frontView->activeSelf());
  EXPECT_FALSE(Card(popup, 2)->_backView->activeSelf());
}

TEST_F(SelectRelicTest, ATapTakesTheCardRunsTheCompletionThenHidesAndClearsTheSavedOffer) {
  cards->draw = {{0, 4}, {0, 5}, {0, 6}};
  // Plants a saved offer, so that the empty value read after the tap shows it was cleared and not
  // merely never written.
  core->userSecureDataManager->SetShotSelectableList(base::List<int32_t>(std::vector<int32_t>{0}),
                                                     base::List<int32_t>(std::vector<int32_t>{4}));
  UI_PopUp_SelectRelic* popup = Open(3, 15);
  ASSERT_NE(nullptr, popup);
  int shownDone = 0;
  popup->onCompleteShow = [&] { ++shownDone; };
  // Lets all three cards finish turning, the last at 0.5 s, before the long wait.
  Run(0.5);
  // No countdown picks for the player, however long the choice waits.
  Run(30);
  EXPECT_EQ(0, completions);
  EXPECT_TRUE(cards->chosen.empty());
  engine::UiDriver finger;
  // The second card holds the second pair of the draw, {0, 5}, hence the "0/5" expected next.
  ASSERT_TRUE(finger.Tap(PathOf(Card(popup, 1))));
  EXPECT_EQ((std::vector<std::string>{"0/5"}), cards->chosen);
  EXPECT_EQ(1, completions);
  // Together with the closed pop-up checked below, this fixes the order: the completion runs while
  // the choice is still open, and the hide follows.
  EXPECT_TRUE(openAtCompletion);
  EXPECT_EQ(1, shownDone);
  EXPECT_FALSE(PopUpHubTest::Open(UI_PopUp_SelectRelic::Name));
  EXPECT_EQ("", core->userSecureDataManager->GetData("ShotSelectableList").str());
  // A new showing turns every card face down and its badge off.
  popup = popUps->ShowAndGet<UI_PopUp_SelectRelic>(UI_PopUp_SelectRelic::Name, true);
  // InitAbility has not run for this showing, so neither side of any of the nine cards is on yet.
  for (int32_t k = 0; k < 9; ++k) {
    EXPECT_FALSE(Card(popup, k)->_frontView->activeSelf()) << k;
    EXPECT_FALSE(Card(popup, k)->_backView->activeSelf()) << k;
  }
}

TEST_F(SelectRelicTest, AnEmptyDrawEndsTheChoiceAtOnceAndTheBackKeyNeverClosesIt) {
  cards->draw = {};
  // The pointer is ignored because the choice has already completed and hidden itself.
  Open(3, 15);
  EXPECT_EQ(1, completions);
  EXPECT_FALSE(PopUpHubTest::Open(UI_PopUp_SelectRelic::Name));

  // Over the lobby, where the key closes popups with a row, it leaves this one open.
  AddRoot<hubtest::MainMenuFake>("MainMenu");
  cards->draw = {{0, 1}, {0, 2}, {0, 3}};
  ASSERT_NE(nullptr, Open(3, 15));
  core->backKeyManager->BackKeyProcess();
  // Gives a close that waits for the next frame the chance to happen before the pop-up is checked.
  host.Step();
  EXPECT_TRUE(PopUpHubTest::Open(UI_PopUp_SelectRelic::Name));
  // Still the one completion of the empty draw: the key neither closed this choice nor ended it.
  EXPECT_EQ(1, completions);
}

}  // namespace selectrelictest
}  // namespace halvane
