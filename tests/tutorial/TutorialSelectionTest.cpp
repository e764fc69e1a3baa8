// Which lobby tutorial is due: the due rules, the rows dropped for the progress set and the app
// version, the check list's order, the boot's touch block, the line-up's empty slots filled
// with granted heroes, and the popup tests that keep a start from running over another screen.
#include <optional>
#include <tuple>

#include "core/StaticSet.h"
#include "tutorial/TutorialTestSupport.h"

namespace halvane::tutorialtest {
namespace {

RecordPtr<MSP_SystemOpen> OpenRow(int32_t checkType, std::vector<int32_t> stageLV, int32_t heroLV) {
  auto row = std::make_shared<MSP_SystemOpen>();
  row->CheckType = checkType;
  row->StageLV = std::move(stageLV);
  row->HeroLV = heroLV;
  return row;
}

RecordPtr<MSP_Tutorial> TutorialRow(const std::string& openKey, std::optional<std::vector<base::Text>> ignore,
                                    int32_t maxVersion = 0) {
  auto row = std::make_shared<MSP_Tutorial>();
  row->SystemOpenKey = base::Text(openKey);
  if (ignore) row->IgnoreTutorial_Key = std::move(*ignore);
  row->MaxPlayableAppVersion = maxVersion;
  row->TutorialScript = base::Text("0");
  return row;
}

TEST(TutorialDueRule, EachCheckTypeComparesChapterStageAndLevelOnTheirOwn) {
  struct Case {
    int32_t checkType;
    std::vector<int32_t> stageLV;
    int32_t heroLV;
    int32_t chapter, stage, level;
    bool due;
  };
  const Case cases[] = {
      {1, {1, 0}, 0, 1, 0, 0, true},     // a new player: at least the stage
      {3, {1, 0}, 0, 1, 0, 0, false},    // beyond the stage
      {3, {1, 0}, 0, 1, 1, 0, true},     //
      {3, {1, 0}, 5, 1, 1, 4, false},    // and the level too
      {4, {3, 5}, 10, 1, 0, 10, true},   // the level alone
      {4, {3, 5}, 10, 3, 6, 1, true},    // or beyond the stage
      {4, {3, 5}, 10, 3, 5, 1, false},   //
      {1, {1, 5}, 0, 2, 1, 0, false},    // chapter and stage are not one position
      {2, {1, 0}, 15, 9, 9, 14, false},  // the level only
      {2, {1, 0}, 15, 1, 0, 15, true},   //
      {0, {1, 0}, 0, 9, 9, 99, false},   // no rule
      {5, {1, 0}, 0, 9, 9, 99, false},   //
      {1, {1}, 0, 9, 9, 99, false},      // a rule without its stage is never due
      {4, {}, 0, 9, 9, 99, false},       //
  };
  for (const Case& c : cases) {
    const RecordPtr<MSP_SystemOpen> row = OpenRow(c.checkType, c.stageLV, c.heroLV);
    EXPECT_EQ(c.due, TutorialManager::IsDue(*row, c.chapter, c.stage, c.level))
        << "type " << c.checkType << " at " << c.chapter << "-" << c.stage << " level " << c.level;
  }
}

TEST(TutorialDueRule, RowsAreDroppedWhenStartedIgnoredWithoutAnIgnoreListOrPastTheirVersion) {
  const int32_t code = StaticSet::AppVersionCode;
  const OrderedSet<std::string> progress{"Tutorial_001"};
  struct Case {
    std::string key;
    std::optional<std::vector<base::Text>> ignore;
    int32_t maxVersion;
    bool dropped;
  };
  const Case cases[] = {
      {"Tutorial_006", std::vector<base::Text>{}, 0, false},
      {"Tutorial_006", std::nullopt, 0, true},  // no list at all is never offered
      {"Tutorial_006", std::vector<base::Text>{"Tutorial_007", "Tutorial_001"}, 0, true},
      {"Tutorial_006", std::vector<base::Text>{"Tutorial_007"}, 0, false},
      {"Tutorial_001", std::vector<base::Text>{}, 0, true},  // started already
      {"Tutorial_006", std::vector<base::Text>{}, code, false},
      {"Tutorial_006", std::vector<base::Text>{}, code - 1, true},
      {"Tutorial_006", std::vector<base::Text>{}, code + 1, false},
  };
  for (const Case& c : cases) {
    const RecordPtr<MSP_Tutorial> row = TutorialRow("SystemOpen_A", c.ignore, c.maxVersion);
    EXPECT_EQ(c.dropped, TutorialManager::IsFilteredOut(c.key, *row, progress, code))
        << c.key << " version " << c.maxVersion;
  }
}

TEST(TutorialLineUpFill, GrantedHeroesTakeTheEmptySlotsFromTheFirstSkippingKeysAlreadyInTheLineUp) {
  const auto hero = [](const char* key) {
    auto h = std::make_shared<MSP_HeroData>();
    h->Key = base::Text(key);
    return RecordPtr<MSP_HeroData>(h);
  };
  const std::map<int32_t, std::string> held = {{0, "Costume_A"}, {1, "Costume_B"}};
  const auto keyOf = [&held](int32_t index) -> std::optional<std::string> {
    const auto it = held.find(index);
    return it == held.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  struct Case {
    std::vector<int32_t> lineUp;
    std::vector<std::pair<int32_t, RecordPtr<MSP_HeroData>>> granted;
    std::vector<int32_t> after;
    bool filled;
  };
  const Case cases[] = {
      // The hero of a key the line-up holds is skipped; the others fill from the first gap.
      {{-1, 0, -1, -1, -1},
       {{7, hero("Costume_A")}, {8, hero("Costume_C")}, {9, hero("Costume_D")}},
       {8, 0, 9, -1, -1},
       true},
      // Two granted heroes of one key: the first takes a slot, the second stays out (a team holds
      // one hero of a costume, and the server refuses an entry with two).
      {{0, -1, -1, -1, -1}, {{8, hero("Costume_C")}, {9, hero("Costume_C")}}, {0, 8, -1, -1, -1}, true},
      // More heroes than gaps: the gaps only.
      {{0, 1, -1, 5, 6}, {{8, hero("Costume_C")}, {9, hero("Costume_D")}}, {0, 1, 8, 5, 6}, true},
      // A full line-up stays as it is.
      {{0, 1, 2, 3, 4}, {{8, hero("Costume_C")}}, {0, 1, 2, 3, 4}, false},
      // Only keys the line-up holds.
      {{0, 1, -1, -1, -1}, {{8, hero("Costume_B")}}, {0, 1, -1, -1, -1}, false},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> lineUp = c.lineUp;
    EXPECT_EQ(c.filled, TutorialManager::FillEmptySlots(lineUp, c.granted, keyOf));
    EXPECT_EQ(c.after, lineUp);
  }
}

class TutorialSelectionTest : public TutorialTest {
 protected:
  void Row(const std::string& key, RecordPtr<MSP_Tutorial> row) { core->mspManager->Tutorial()[key] = row; }
  void Open(const std::string& key, RecordPtr<MSP_SystemOpen> row) {
    core->mspManager->SystemOpen()[key] = row;
  }
  std::vector<Type> CheckOrder() const {
    std::vector<Type> order;
    for (const auto& [type, row] : *director->tutorialCheckList) order.push_back(type);
    return order;
  }
  void Progress(const OrderedSet<std::string>& started) {
    core->userSecureDataManager->SetTutorialProgress(started);
  }
};

TEST_F(TutorialSelectionTest, TheCheckListIsOrderedByLevelChapterAndStageAndLeavesOutBrokenRows) {
  core->mspManager->Tutorial().clear();
  core->mspManager->SystemOpen().clear();
  Open("Open_L5", OpenRow(2, {1, 0}, 5));
  Open("Open_1_3", OpenRow(1, {1, 3}, 0));
  Open("Open_1_1", OpenRow(1, {1, 1}, 0));
  Open("Open_None", OpenRow(0, {1, 0}, 0));
  Open("Open_Short", OpenRow(1, {1}, 0));
  Row("Tutorial_008", TutorialRow("Open_L5", std::vector<base::Text>{}));
  Row("Tutorial_007", TutorialRow("Open_1_3", std::vector<base::Text>{}));
  Row("Tutorial_006", TutorialRow("Open_1_1", std::vector<base::Text>{}));
  Row("Tutorial_005", TutorialRow("Open_1_1", std::vector<base::Text>{}));   // a tie keeps the table's order
  Row("Tutorial_004", TutorialRow("Open_None", std::vector<base::Text>{}));  // no rule: not a candidate
  Row("Tutorial_003", TutorialRow("Open_Missing", std::vector<base::Text>{}));
  Row("Tutorial_002", TutorialRow("Open_Short", std::vector<base::Text>{}));
  Row("Tutorial_Unknown", TutorialRow("Open_1_1", std::vector<base::Text>{}));
  engine::LogCapture log;
  director->InitAsync(false).Forget();
  host.Step();
  ASSERT_TRUE(director->tutorialCheckList);
  EXPECT_EQ(
      (std::vector<Type>{Type::Tutorial_006, Type::Tutorial_005, Type::Tutorial_007, Type::Tutorial_008}),
      CheckOrder());
  // The rows whose rule is missing or lacks its stage are named and skipped, not read past.
  EXPECT_TRUE(log.Contains("Tutorial_003: no system-open row \"Open_Missing\""));
  EXPECT_TRUE(log.Contains("Tutorial_002: the system-open row \"Open_Short\" lacks [chapter, stage]"));
}

TEST_F(TutorialSelectionTest, TheBootBlocksTouchesOnlyForADueRowThatWouldBeOffered) {
  core->mspManager->Tutorial().clear();
  core->mspManager->SystemOpen().clear();
  Open("Open_New", OpenRow(1, {1, 0}, 0));
  // An absent ignore list is never offered, at the boot as in the lobby; a missing rule is skipped.
  Row("Tutorial_001", TutorialRow("Open_New", std::nullopt));
  Row("Tutorial_002", TutorialRow("Open_Missing", std::vector<base::Text>{}));
  director->currentPlayTutorialType = Type::Tutorial_007;
  director->StartLoader_CheckTouchBlock();
  EXPECT_FALSE(director->tutorialStartLoaderTouchBlockFlag);
  EXPECT_EQ(Type::None, director->currentPlayTutorialType);

  Row("Tutorial_003", TutorialRow("Open_New", std::vector<base::Text>{}));
  Progress({"Tutorial_003"});
  director->StartLoader_CheckTouchBlock();
  EXPECT_FALSE(director->tutorialStartLoaderTouchBlockFlag);
  Progress({});
  director->StartLoader_CheckTouchBlock();
  EXPECT_TRUE(director->tutorialStartLoaderTouchBlockFlag);
}

TEST_F(TutorialSelectionTest, ALevelUpReturnNeverStartsOneAndHidesTheOverlayOnlyWhenOpen) {
  director->tutorialCheckList.emplace();
  director->CheckAndPlayTutorialAsync(true).Forget();
  host.Step();
  EXPECT_FALSE(OverlayOpen());
  popups->Show(TutorialManager::ForceTouchPopUp);
  director->CheckAndPlayTutorialAsync(true).Forget();
  host.Step();
  EXPECT_FALSE(OverlayOpen());
  EXPECT_FALSE(director->isTutorialClear);
}

TEST_F(TutorialSelectionTest, AStartGoesOnUnderTheOverlayAloneAndStopsWhenAnotherPopupIsOpen) {
  // The overlay alone: the start goes on to the request (no game server here: refused).
  popups->Show(TutorialManager::ForceTouchPopUp);
  {
    engine::LogCapture log;
    director->Protocol_CheckAndPlayTutorial(Type::Tutorial_009).Forget();
    host.RunFor(0.5);
    EXPECT_FALSE(log.Contains("The Other PopUp"));
    EXPECT_FALSE(OverlayOpen());
    EXPECT_FALSE(director->isTutorialClear);
  }
  // With a second popup nothing is sent and the overlay goes.
  popups->Show(TargetPopUp);
  popups->Show(TutorialManager::ForceTouchPopUp);
  engine::LogCapture log;
  director->Protocol_CheckAndPlayTutorial(Type::Tutorial_009).Forget();
  host.RunFor(0.5);
  EXPECT_TRUE(log.Contains("CheckAndPlayTutorial Failed : The Other PopUp"));
  EXPECT_TRUE(log.Contains("with 2"));
  EXPECT_FALSE(OverlayOpen());
  EXPECT_TRUE(popups->CheckIsView(TargetPopUp));
}

}  // namespace
}  // namespace halvane::tutorialtest
