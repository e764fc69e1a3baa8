// The ability card choice: its layouts per opener, the flip of each card, the countdown and the
// automatic badge, a pick, the take-all of an ad-free player and an offer without cards.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/heroes/Player.h"
#include "data/balance/BuffSchemas.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShotSchemas.h"
#include "engine/ui/UiDriver.h"
#include "hub/HubLinks.h"
#include "hub/ShopLinks.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/ingame/AbilityRouteScreens.h"
#include "ui/ingame/UI_AbilityPopup.h"
#include "window/GameWindow.h"
#include "world/maps/MapLinks.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/InGameLoadLinks.h"

namespace halvane {
namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// The card manager's draw, scripted: the first cards asked of `draw`, the boss pair as given.
class ScriptedCards final : public ShotSelectManagerLink {
 public:
  // Each pair holds the kind first and the index second. The list is not used up by a draw, so
  // reopening the popup deals the same cards.
  Pairs draw;
  // Two boss card indexes, not a kind and an index. The -1 values stand for no card.
  std::pair<int32_t, int32_t> boss{-1, -1};
  // Keeps the count of each normal draw in call order; an empty list shows that the popup never
  // asked for one.
  std::vector<int32_t> asked;
  std::vector<std::string> chosen;
  void ResetAll() override {}
  Pairs GetRandomCards_OverlappedReach(const Pairs&, int32_t) override { return {}; }
  // Records the pick as "kind/index", for example "0/5", and reports success, so the popup goes on
  // as after an accepted card.
  bool SelectCardByIndex(int32_t kind, int32_t index) override {
    chosen.push_back(std::to_string(kind) + "/" + std::to_string(index));
    return true;
  }
  Pairs GetRandomCardPairs(int32_t count) override {
    asked.push_back(count);
    // The count is held between 0 and the number of scripted cards. Asking for three when one is
    // scripted returns that one, which is how the short draw is played.
    return Pairs(draw.begin(),
                 draw.begin() + std::min<size_t>(draw.size(), static_cast<size_t>(std::max(0, count))));
  }
  std::pair<int32_t, int32_t> GetRandomCardsClearBoss() override { return boss; }
  // The levels of a group: a card's next level, scripted; none when not listed.
  std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> next;
  std::pair<int32_t, int32_t> GetNextLevelCard(int32_t kind, int32_t index) override {
    const auto found = next.find({kind, index});
    return found != next.end() ? found->second : std::pair<int32_t, int32_t>{-1, -1};
  }
  // Searches the next-level table backwards instead of keeping a second one, so the two directions
  // cannot disagree. With 0/1 leading to 0/2, the card before 0/2 is 0/1; a card nobody leads to
  // gives -1/-1.
  std::pair<int32_t, int32_t> GetPreviousLevelCard(int32_t kind, int32_t index) override {
    for (const auto& [from, to] : next)
      if (to == std::pair<int32_t, int32_t>{kind, index}) return from;
    return {-1, -1};
  }
};

struct ReadyVideo final : RewardedVideoLink {
  bool IsAvailable_Video() const override { return true; }
};

template <class T>
void AddRow(SchemaDictionary<T>& rows, const std::string& key, int32_t index, int32_t grade = 0) {
  auto row = std::make_shared<T>();
  row->Key = key;
  row->Index = index;
  // Row types without a Grade member compile too; for those the argument is ignored.
  if constexpr (requires { row->Grade; }) row->Grade = grade;
  // Text and icon names come from the key, so a test can recognise a row by what a card shows,
  // such as "Shot_Type_2_Icon".
  row->NameText_Key = base::Text(key + "_Name");
  row->Icon = base::Text(key + "_Icon");
  rows[key] = row;
}

class AbilityPopupTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    // The factory has to be in place before the base SetUp brings up the core, which then takes
    // the scripted manager. The lambda also leaves the pointer in cards, which the tests use to
    // script draws and read picks.
    CoreTemplateManagers().shotSelectManager = [this](engine::GameObject& root) -> ShotSelectManagerLink* {
      cards = root.AddComponent<ScriptedCards>();
      return cards;
    };
    PopUpHubTest::SetUp();
    // Taps go through the event system, as a finger's would.
    engine::Instantiate(UiFrameworkTemplates::EventSystem);
    SchemaDictionary<MSP_Shot_Type> types;
    // Nine rows, because the widest offer below shows nine different cards of this kind.
    for (int32_t i = 1; i <= 9; ++i) AddRow(types, "Shot_Type_" + std::to_string(i), i);
    core->mspManager->Set_Shot_Type(types);
    SchemaDictionary<MSP_Buff_Choice> buffs;
    // One buff at grade 1 and one at grade 2, to show both sides of the rule that card effects
    // start above grade 1.
    AddRow(buffs, "Buff_Choice_1", 1, 1);
    AddRow(buffs, "Buff_Choice_2", 2, 2);
    core->mspManager->Set_Buff_Choice(buffs);
    SchemaDictionary<MSP_Buff_Choice_Boss> bosses;
    AddRow(bosses, "Buff_Choice_Boss_1", 1, 3);
    AddRow(bosses, "Buff_Choice_Boss_2", 2, 3);
    bosses["Buff_Choice_Boss_1"]->StatusControl0_Var0 = 0.25f;
    core->mspManager->Set_Buff_Choice_Boss(bosses);
    SchemaDictionary<MSP_ChoiceBuff_Base> choice;
    choice["ChoiceBuff_Base_Time"] = std::make_shared<MSP_ChoiceBuff_Base>();
    choice["ChoiceBuff_Base_Time"]->Key = "ChoiceBuff_Base_Time";
    // The fraction is there to be dropped: the countdown opens at "10", not "11", and runs out
    // after ten seconds.
    choice["ChoiceBuff_Base_Time"]->Var_1 = 10.7f;
    core->mspManager->Set_ChoiceBuff_Base(choice);
    loadBefore = InGameLoadScreens::registered;
    mapBefore = MapLinks::screens;
    InstallAbilityRouteScreens();
  }
  void TearDown() override {
    InGameLoadScreens::registered = loadBefore;
    MapLinks::screens = mapBefore;
    // The video link can point to a local of the test body, which is gone by now, and the factory
    // cleared below captures this fixture. Left set, both would dangle into the next test.
    RewardedVideoLink::SetInstance(nullptr);
    InGameLink::SetInstance(nullptr);
    CoreTemplateManagers().shotSelectManager = nullptr;
    PopUpHubTest::TearDown();
  }
  // Opens the choice as a map NPC would; the completion counts its runs and whether the popup
  // was still open when it ran.
  UI_AbilityPopup* Open(int32_t count, int32_t blessType, bool adButton = false) {
    // The 1 asks for a single pick, so the first card taken ends the choice. The completion looks
    // the popup up by name through the base fixture's Open, to record whether it was still showing
    // at that moment.
    EXPECT_TRUE(MapLinks::screens->InitAbility(count, 1, blessType, adButton, [this] {
      ++completions;
      openAtCompletion = Open(UI_AbilityPopup::Name);
    }));
    // An offer that completes at once has already closed here, so the result can be null and
    // callers have to check it before use.
    engine::GameObject* open = popUps->GetOpen(UI_AbilityPopup::Name);
    return open ? open->GetComponent<UI_AbilityPopup>() : nullptr;
  }
  using PopUpHubTest::Open;
  // Cards fill rows of three, so card k sits at row k / 3 and column k % 3; card 4 is row 1,
  // column 1.
  static UI_AbilityPopup_Card* Card(UI_AbilityPopup* popup, int32_t row, int32_t column) {
    return popup->_cardList[static_cast<size_t>(row)]->Item(column);
  }
  static bool On(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
  static bool On(const engine::GameObject* o) { return o && o->activeSelf(); }
  // The running stage in combat-and-select mode (a root only looked up, never woken).
  void AutomaticMode() {
    engine::GameObject* object = engine::GameObject::Create("Stage");
    // Switched off before the component is added. On an active object the stage would be woken as
    // soon as it was attached.
    object->SetActive(false);
    auto* stage = object->AddComponent<InGame>();
    stage->AutoType = GameDefine::AutomaticCombatType::CombatAndSelect;
    InGameLink::SetInstance(stage);
  }
  // Real time, in frames of 1/100 s.
  void Run(double seconds) { host.RunFor(seconds, 0.01); }

  ScriptedCards* cards = nullptr;
  InGameLoadScreens* loadBefore = nullptr;
  MapScreensLink* mapBefore = nullptr;
  int completions = 0;
  bool openAtCompletion = false;
};

TEST_F(AbilityPopupTest, EachOpenerLaysOutItsCardsAndAShortDrawLeavesTheMissingOnesOff) {
  struct Case {
    const char* name;
    int32_t count, blessType;
    Pairs draw;
    std::vector<int32_t> asked;  // what the normal draw was asked for
    std::vector<bool> rows;      // rows switched on
    std::vector<int32_t> kinds;  // the kind of every card shown, in order
  };
  const Pairs nine = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}};
  const Case cases[] = {
      {"new floor", 5, 31, nine, {3}, {true, true, false}, {0, 0, 0, 4, 4}},
      {"NPC 9001", 9, 63, nine, {9}, {true, true, true}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"clear-boss NPC", 2, 16, nine, {}, {true, false, false}, {4, 4}},
      {"short draw", 5, 31, {{3, 1}}, {3}, {true, true, false}, {3, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cards->draw = c.draw;
    // Each index of the pair appears as a card of kind 4, placed after the normal cards. An offer
    // of five therefore asks the normal draw for only three.
    cards->boss = {1, 2};
    cards->asked.clear();
    popUps->Hide(UI_AbilityPopup::Name);
    UI_AbilityPopup* popup = Open(c.count, c.blessType);
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(c.asked, cards->asked);
    ASSERT_EQ(3u, popup->_cardList.size());
    std::vector<int32_t> kinds;
    for (int32_t r = 0; r < 3; ++r) {
      // Rows follow the number of cards requested, not the number dealt. In the short draw one
      // normal and two boss cards fill row 0, yet row 1 stays on with none of its cards showing,
      // because five were asked for.
      EXPECT_EQ(c.rows[static_cast<size_t>(r)], On(popup->_cardList[static_cast<size_t>(r)].Get()))
          << "row " << r;
      if (!c.rows[static_cast<size_t>(r)]) continue;
      for (int32_t j = 0; j < 3; ++j) {
        UI_AbilityPopup_Card* card = Card(popup, r, j);
        // Shown cards are packed from the first place on, so a missing normal card moves the boss
        // cards forward instead of leaving a gap.
        const bool present = r * 3 + j < static_cast<int32_t>(c.kinds.size());
        EXPECT_EQ(present, On(card)) << "card " << r * 3 + j;
        if (present) kinds.push_back(card->_typeIndex);
      }
    }
    EXPECT_EQ(c.kinds, kinds);
  }
}

TEST_F(AbilityPopupTest, CardKLiesDownAtKTenthsAndTurnsUpOverThreeMoreWithGradeEffectsAboveGradeOne) {
  cards->draw = {{3, 1}, {3, 2}};
  UI_AbilityPopup* popup = Open(2, 8);
  ASSERT_NE(nullptr, popup);
  UI_AbilityPopup_Card* first = Card(popup, 0, 0);
  UI_AbilityPopup_Card* second = Card(popup, 0, 1);
  EXPECT_FALSE(On(second->_backView.Get()));
  EXPECT_FALSE(On(second->_frontView.Get()));
  // The first card lies down at once and is face up at 0.3 s; the second does both 0.1 s later.
  // The checks at 0.05, 0.15, 0.35 and 0.45 s fall between those moments, so the exact frame of a
  // change does not matter.
  Run(0.05);
  EXPECT_TRUE(On(first->_backView.Get()));
  EXPECT_FALSE(On(second->_backView.Get())) << "the second card waits 0.1 s";
  Run(0.1);  // 0.15 s
  EXPECT_TRUE(On(second->_backView.Get()));
  EXPECT_FALSE(On(second->_frontView.Get()));
  Run(0.2);  // 0.35 s: the first card has turned (0.3 s), the second is turning
  EXPECT_TRUE(On(first->_frontView.Get()));
  EXPECT_FALSE(On(first->_backView.Get()));
  Run(0.1);  // 0.45 s: both have turned and settled
  EXPECT_TRUE(On(second->_frontView.Get()));
  // The turn has to end exactly upright, or the card would stay slightly tilted after its flip.
  EXPECT_TRUE(second->_frontView->transform()->localRotation() == base::Quaternion::identity());
  ASSERT_FALSE(first->_cardEffect.empty());
  EXPECT_FALSE(On(first->_cardEffect[0].Get())) << "grade 1 shows no effect";
  EXPECT_TRUE(On(second->_cardEffect[0].Get())) << "grade 2 does";
  // The front picture is chosen by grade - 1: grade 1 takes entry 0 and grade 2 takes entry 1.
  EXPECT_EQ(first->_front_sprites[0], first->_frontCard_Image->sprite());
  EXPECT_EQ(second->_front_sprites[1], second->_frontCard_Image->sprite());
}

TEST_F(AbilityPopupTest, TheCountdownShowsWholeSecondsFromTenAndPicksTheDrawnCardAtZero) {
  cards->draw = {{0, 1}, {0, 2}, {0, 3}};
  UI_AbilityPopup* popup = Open(3, 15);
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ("10", Shown(popup->_countDownText.Get()));
  EXPECT_TRUE(On(popup->_countDownText.Get()));
  EXPECT_FALSE(On(popup->Obj_AutoSelect.Get()));
  // Read before the time runs, because it names the card the countdown must take later.
  const int32_t drawn = popup->autoPick;
  // The extra 0.005 s puts this check and the following ones just past a full second, at 1.005,
  // 9.005 and 10.005 s, and not on the edge where the text changes.
  Run(1.005);
  EXPECT_EQ("9", Shown(popup->_countDownText.Get()));
  Run(8.0);
  EXPECT_EQ("1", Shown(popup->_countDownText.Get()));
  EXPECT_TRUE(cards->chosen.empty());
  Run(1.0);
  // The automatic pick is a place counted from 0, while the scripted indexes start at 1, so place
  // 2 takes card 0/3.
  EXPECT_EQ((std::vector<std::string>{"0/" + std::to_string(drawn + 1)}), cards->chosen);
  EXPECT_EQ(1, completions);
  EXPECT_TRUE(openAtCompletion) << "the completion runs before the hide";
  EXPECT_FALSE(Open(UI_AbilityPopup::Name));
}

TEST_F(AbilityPopupTest, TheAutomaticPickIsUniformOverEveryOfferedCardTheLastIncluded) {
  cards->draw = {{0, 1}, {0, 2}, {0, 3}};
  cards->boss = {1, 2};
  UI_AbilityPopup* popup = Open(5, 31);
  ASSERT_NE(nullptr, popup);
  std::set<int32_t> seen;
  // With five equal chances, 300 draws miss a given card with a probability of 0.8 to the power
  // 300, which is practically zero. Comparing the whole set also catches a pick outside the offer.
  for (int i = 0; i < 300; ++i) {
    popup->InitAbility(5, 1, 31, false, nullptr);
    seen.insert(popup->autoPick);
  }
  EXPECT_EQ((std::set<int32_t>{0, 1, 2, 3, 4}), seen);
}

TEST_F(AbilityPopupTest, InCombatAndSelectModeTheDrawnCardsBadgePressesItAfterThreeSeconds) {
  AutomaticMode();
  cards->draw = {{0, 1}, {0, 2}, {0, 3}};
  UI_AbilityPopup* popup = Open(3, 15);
  ASSERT_NE(nullptr, popup);
  EXPECT_FALSE(On(popup->_countDownText.Get()));
  EXPECT_TRUE(On(popup->Obj_AutoSelect.Get()));
  // The pick can serve directly as the column, because an offer of three fills only row 0.
  UI_AbilityPopup_Card* drawn = Card(popup, 0, popup->autoPick);
  EXPECT_TRUE(On(drawn->selectAuto()));
  // The two runs stop at 2.9 s and 3.1 s, on either side of the three seconds the badge waits.
  Run(2.9);
  EXPECT_TRUE(cards->chosen.empty());
  Run(0.2);
  EXPECT_EQ(1u, cards->chosen.size());
  EXPECT_EQ(1, completions);
}

TEST_F(AbilityPopupTest, ATapPicksTheCardClearsTheSavedOfferAndEndsTheChoice) {
  cards->draw = {{0, 4}, {0, 5}, {0, 6}};
  // An offer is stored first, so that the last check of this test has something to see cleared.
  core->userSecureDataManager->SetShotSelectableList(base::List<int32_t>(std::vector<int32_t>{0}),
                                                     base::List<int32_t>(std::vector<int32_t>{4}));
  UI_AbilityPopup* popup = Open(3, 15);
  ASSERT_NE(nullptr, popup);
  // The third card lies down at 0.2 s and needs 0.3 s more to turn, so the tap comes only once the
  // row has had its time to open.
  Run(0.5);
  engine::UiDriver finger;
  std::string path = Card(popup, 0, 1)->gameObject()->name();
  for (engine::Transform* up = Card(popup, 0, 1)->transform()->parent(); up; up = up->parent())
    path = up->gameObject()->name() + "/" + path;
  ASSERT_TRUE(finger.Tap(path));
  EXPECT_EQ((std::vector<std::string>{"0/5"}), cards->chosen);
  EXPECT_EQ(1, completions);
  EXPECT_TRUE(openAtCompletion);
  EXPECT_FALSE(Open(UI_AbilityPopup::Name));
  EXPECT_EQ("", core->userSecureDataManager->GetData("ShotSelectableList").str());
}

TEST_F(AbilityPopupTest, AnAdFreeTakeAllCountsOneViewAndTakesEveryCard) {
  ReadyVideo video;
  RewardedVideoLink::SetInstance(&video);
  SchemaDictionary<MSP_Game_Base> base;
  base[UI_AbilityPopup::AdKey] = std::make_shared<MSP_Game_Base>();
  base[UI_AbilityPopup::AdKey]->Key = UI_AbilityPopup::AdKey;
  base[UI_AbilityPopup::AdKey]->Var_2 = std::vector<int32_t>{3, 3, 30};
  core->mspManager->Set_Game_Base(base);
  core->userSecureDataManager->SetUserADFree(GameDefine::ADFreeType::Reward);
  cards->draw = {{0, 1}, {3, 2}};
  cards->boss = {1, 2};
  UI_AbilityPopup* popup = Open(4, 31);
  ASSERT_NE(nullptr, popup);
  popup->ShowADAsync().Forget();
  // The take-all was started without waiting for it, so frames have to run before its results can
  // be checked.
  Run(0.05);
  // Four cards are offered, two normal and two boss. Only the normal ones go through the card
  // manager, so the boss pair does not appear among the recorded picks.
  EXPECT_EQ((std::vector<std::string>{"0/1", "3/2"}), cards->chosen);
  EXPECT_EQ(1, core->GetAdsViewData(UI_AbilityPopup::AdKey)->showedCount);
  EXPECT_EQ(1, completions);
  EXPECT_FALSE(Open(UI_AbilityPopup::Name));
}

TEST_F(AbilityPopupTest, AnOfferWithoutCardsCompletesAtOnce) {
  // The 9001 NPC's kinds carry no boss cards: an empty draw leaves nothing to press.
  cards->draw = {};
  Open(9, 63);
  EXPECT_EQ(1, completions);
  EXPECT_FALSE(Open(UI_AbilityPopup::Name));
  // Runs past the ten-second countdown, to show that no timer of the closed popup still picks a
  // card.
  Run(12);
  EXPECT_TRUE(cards->chosen.empty());
}

TEST_F(AbilityPopupTest, ANewEncounterWaitsBehindTheOpenChoiceAndTheFloorChoiceCompletesTheLoad) {
  cards->draw = {{0, 1}, {0, 2}, {0, 3}};
  bool loaded = false;
  InGameLoadScreens::Current().ShowAbilityChoice([&] { loaded = true; });
  ASSERT_TRUE(MapLinks::screens->CheckIsView(std::string(UI_AbilityPopup::Name)));
  std::vector<std::string> order;
  // The callback notes whether the load step had already run when it was called, so the text
  // itself proves the order. Appending works only while the popup is open; after it has closed the
  // same call returns false.
  EXPECT_TRUE(MapLinks::screens->AppendOnComplete(std::string(UI_AbilityPopup::Name), [&] {
    order.push_back(loaded ? "after the load step" : "before the load step");
  }));
  EXPECT_FALSE(loaded);
  Run(11);
  EXPECT_TRUE(loaded);
  EXPECT_EQ((std::vector<std::string>{"after the load step"}), order);
  EXPECT_FALSE(MapLinks::screens->CheckIsView(std::string(UI_AbilityPopup::Name)));
  EXPECT_FALSE(MapLinks::screens->AppendOnComplete(std::string(UI_AbilityPopup::Name), [] {}));
}

TEST_F(AbilityPopupTest, TheOpenedCardsAreDrawnFaceUpInTheirRowsAndTheMissingOnesNot) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  cards->draw = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}};
  UI_AbilityPopup* popup = Open(5, 15);
  ASSERT_NE(nullptr, popup);
  // The flips advance only with stepped frames. These 0.6 s let the cards come up before the
  // picture is taken.
  for (int i = 0; i < 60; ++i) {
    window->PumpEvents(host.engine());
    host.Step(0.01);
    window->DrawFrame();
  }
  const std::filesystem::path file = temp.path() / "ability-choice.png";
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(nullptr, loaded);
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  auto pixel = [&](const std::string& path) {
    const auto rect = engine::UiDriver::ScreenRect(path);
    EXPECT_TRUE(rect) << path;
    // Beside the texts, inside the card's face, half way up.
    const int x = rect ? static_cast<int>(rect->x + 4) : 0;
    // Screen rectangles count from the bottom, the picture's rows from the top.
    const int y = rect ? picture->h - 1 - static_cast<int>(rect->y + rect->height / 2) : 0;
    const auto* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // From here on the name means this path prefix and hides the fixture's scripted card manager.
  const std::string cards = "Core/UIPopUpManager/SafeArea/UI_AbilityPopup/Cards/";
  // Every offered card shows its front (the same face colour); the sixth place holds none and
  // shows the dimmed screen behind it.
  const auto front = pixel(cards + "Row_0/Card_0");
  // The first card's own colour is the reference, so the test needs no fixed value and only asks
  // that the offered cards look alike there.
  for (const char* card : {"Row_0/Card_1", "Row_0/Card_2", "Row_1/Card_0", "Row_1/Card_1"})
    EXPECT_EQ(front, pixel(cards + card)) << card;
  EXPECT_NE(front, pixel(cards + "Row_1/Card_2"));
  SDL_FreeSurface(picture);
}

// A hero that records the boss card's effects instead of running them.
class RecordingHero final : public Player {
 public:
  using Player::HealHPRatioPerSeconds;
  // Notes the call and drops the completion; none of the checks below depends on it being run.
  void HealHPRatioPerSeconds(AIActor*, const MSP_Buff_Choice_Boss&, std::function<void()>) override {
    journal->push_back("heal " + label);
  }
  // Raises only the alive flag and leaves the HP alone, so a revived hero still has whatever HP it
  // fell with.
  void Resurrection_ForceHP() override {
    journal->push_back("revive " + label);
    isAlive = true;
  }
  // Shared by the heroes of a test, so the order of calls between different heroes can be checked
  // and not just their number.
  std::vector<std::string>* journal = nullptr;
  std::string label;
};

TEST_F(AbilityPopupTest, TheBossReviveCardRaisesTheFirstFallenSupporterElseHealsTheWeakest) {
  std::vector<std::string> journal;
  engine::GameObject* party = engine::GameObject::Create("Party");
  // An inactive party keeps the heroes added to it from being woken; the test needs only their
  // fields and the two recorded calls.
  party->SetActive(false);
  auto hero = [&](const char* label, float hpShare, bool alive) {
    auto* h = party->AddComponent<RecordingHero>();
    h->journal = &journal;
    h->label = label;
    h->maxHp = 100;
    h->hp = 100 * hpShare;
    h->isAlive = alive;
    return h;
  };
  RecordingHero* lead = hero("lead", 1, true);
  RecordingHero* a = hero("a", 0.8f, true);
  RecordingHero* b = hero("b", 0, false);
  RecordingHero* c = hero("c", 0.3f, true);
  MSP_Buff_Choice_Boss revive;
  revive.StatusControl0_Type = 4;
  // A fallen supporter goes first: b is revived and then healed, and c, the weakest one standing,
  // gets nothing.
  UI_AbilityPopup::ApplyBossCardTo(revive, lead, {a, b, c}, false);
  EXPECT_EQ((std::vector<std::string>{"revive b", "heal b"}), journal);
  journal.clear();
  // The recorded revival left b alive at 0 HP, which would make b the lowest again. With 60 the
  // shares are 0.8, 0.6 and 0.3, so c is the one healed.
  b->hp = 60;  // everyone stands: the lowest HP share is healed
  UI_AbilityPopup::ApplyBossCardTo(revive, lead, {a, b, c}, false);
  EXPECT_EQ((std::vector<std::string>{"heal c"}), journal);
  journal.clear();
  // The lead is passed here too but never stands in for a supporter; this card works on the
  // supporters alone.
  UI_AbilityPopup::ApplyBossCardTo(revive, lead, {}, false);
  EXPECT_TRUE(journal.empty()) << "without supporters nothing happens";
  MSP_Buff_Choice_Boss heal;
  // This type heals the lead first and then each supporter in list order, whatever their HP.
  heal.StatusControl0_Type = 3;
  UI_AbilityPopup::ApplyBossCardTo(heal, lead, {a, c}, false);
  EXPECT_EQ((std::vector<std::string>{"heal lead", "heal a", "heal c"}), journal);
  journal.clear();
  MSP_Buff_Choice_Boss other;
  other.StatusControl0_Type = 7;
  UI_AbilityPopup::ApplyBossCardTo(other, lead, {a, b, c}, false);
  EXPECT_TRUE(journal.empty());
}

TEST_F(AbilityPopupTest, AChoiceOfSeveralPicksMovesATakenCardToItsNextLevelAndWithdrawsItAtTheTop) {
  cards->draw = {{0, 1}, {0, 5}, {3, 1}};
  // Two groups have one further level each, while 0/5 has none, so pressing that card would
  // withdraw it at once.
  cards->next = {{{0, 1}, {0, 2}}, {{3, 1}, {3, 2}}};
  UI_AbilityPopup* popup = Open(3, 15);
  ASSERT_NE(nullptr, popup);
  // Starts the open popup again with three picks, since the Open helper asks for only one. The
  // completion must then wait for the third.
  popup->InitAbility(3, 3, 15, false, [this] { ++completions; });
  UI_AbilityPopup_Card* first = Card(popup, 0, 0);
  Run(0.5);  // every card has turned up

  first->OnClicked_Card();
  EXPECT_EQ((std::vector<std::string>{"0/1"}), cards->chosen);
  EXPECT_EQ(0, completions);
  EXPECT_TRUE(Open(UI_AbilityPopup::Name));
  // The taken card now offers the level above, with that card's look, and takes it when pressed.
  EXPECT_EQ(0, first->_typeIndex);
  EXPECT_EQ(2, first->_abilityIndex);
  EXPECT_EQ("Shot_Type_2_Icon", first->_frontSkillImage->sprite());
  EXPECT_EQ(UI_AbilityPopup::GetSlotData(0, 2).name, Shown(first->_frontName.Get()));
  // The popup's own list has to change together with the card, so that it does not keep the old
  // level for the changed card.
  EXPECT_EQ(2, popup->_dataList[0].index);
  EXPECT_FALSE(first->_isSelect);
  EXPECT_EQ("10", Shown(popup->_countDownText.Get())) << "the countdown starts afresh";

  // Puts the second pick in the middle of a countdown. Had that pick not restarted it, the old one
  // would run out 5 s later, well before the 9.9 s checked below.
  Run(5);
  first->OnClicked_Card();  // the level above; the group has none further, so the card goes
  EXPECT_EQ((std::vector<std::string>{"0/1", "0/2"}), cards->chosen);
  EXPECT_FALSE(On(first));
  EXPECT_EQ(0, completions);

  // The countdown picks the third among the cards still offered, never the withdrawn one.
  EXPECT_NE(0, popup->autoPick);
  Run(9.9);
  EXPECT_EQ(2u, cards->chosen.size()) << "a fresh ten seconds from the second pick";
  Run(0.2);
  ASSERT_EQ(3u, cards->chosen.size());
  // Only 0/5 and 3/1 are still on offer here, so a repeated "0/2" would mean that the withdrawn
  // card had been taken again.
  EXPECT_NE("0/2", cards->chosen[2]);
  EXPECT_EQ(1, completions);
  EXPECT_FALSE(Open(UI_AbilityPopup::Name));
}

TEST_F(AbilityPopupTest, ACardRefreshesItsLevelOnlyAfterAPressAndKeepsItsCardWithoutANeighbour) {
  cards->draw = {{0, 2}, {0, 5}};
  cards->next = {{{0, 1}, {0, 2}}, {{0, 2}, {0, 3}}};
  UI_AbilityPopup* popup = Open(2, 15);
  ASSERT_NE(nullptr, popup);
  UI_AbilityPopup_Card* card = Card(popup, 0, 0);
  // _isChange is still false on a card nobody has pressed, and the refresh then leaves the level
  // alone.
  EXPECT_FALSE(card->RefreshLevel()) << "not pressed: nothing changes";
  const struct {
    bool selected;
    // The card starts at 0/2. Selected, it moves up to 3; deselected, it goes back to 2 and then
    // 1, and stays at 1 because nothing leads there. The change mark is used up each time, even
    // when the card does not move, so the loop sets it again.
    int32_t index;  // shown after the refresh
  } steps[] = {{true, 3}, {false, 2}, {false, 1}, {false, 1}};
  for (const auto& step : steps) {
    card->_isChange = true;
    card->_isSelect = step.selected;
    card->RefreshLevel();
    EXPECT_EQ(step.index, card->_abilityIndex) << step.selected;
    EXPECT_FALSE(card->_isChange);
  }
  // A boss card has no levels.
  UI_AbilityPopup_Card* other = Card(popup, 0, 1);
  // Turned into kind 4 by hand and marked as pressed, so that only its kind can be the reason the
  // refresh reports no change.
  other->_typeIndex = 4;
  other->_isChange = true;
  other->_isSelect = true;
  EXPECT_FALSE(other->RefreshLevel());
}

}  // namespace
}  // namespace halvane
