// The status inspector and the status panel's texts over a stat catalogue of the test's own:
// pasted stat lines into statuses, the stat lists and the final values' damage sections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "data/balance/StatusCatalogue.h"
#include "debug/testscene/InGameTestButtons.h"
#include "debug/testscene/StatusTest.h"
#include "debug/testscene/StatusTexts.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TestHost.h"

namespace halvane {
namespace {

// The inspector is a component on an engine object, so the fixture keeps only a plain pointer to
// it. The log capture already exists when the constructor body runs and also holds whatever the
// start logged, which is why the tests clear it before the command they examine.
class StatusInspectorTest : public ::testing::Test {
 protected:
  StatusInspectorTest() {
    // The stats are registered before the inspector is created and started, so its statuses are
    // made with the catalogue already filled.
    catalogue.AddGameStats();
    catalogue.One("Strength");
    catalogue.One("HP");
    catalogue.Pair("DEF_Base");
    inspector = engine::GameObject::Create("StatusTest")->AddComponent<StatusTest>();
    host.RunFor(0.02);  // its start makes the statuses
  }
  std::vector<std::string> Logged() const {
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) lines.push_back(line.text);
    return lines;
  }
  // The value of the first line with this label after `from` in a final-value text.
  static float Figure(const std::string& text, const std::string& label, size_t from = 0) {
    const size_t at = text.find(label + "\n", from);
    EXPECT_NE(std::string::npos, at) << label;
    const size_t start = text.rfind('\n', at);
    // With no line break before the label the figure is on the first line, so reading starts at 0.
    return std::stof(text.substr(start == std::string::npos ? 0 : start + 1));
  }

  AppSwitch::Scoped logBuild{true};
  engine::TestHost host;
  testing::StatusCatalogue catalogue;
  StatusTest* inspector = nullptr;
  engine::LogCapture log;
};

TEST_F(StatusInspectorTest, PastedLinesOfEveryLineEndAreAppliedAndTheRestSkipped) {
  ASSERT_EQ(4u, inspector->_statuses.size());
  EXPECT_EQ(GameDefine::StatusOwnerType::Hero, inspector->_statuses[0]->statusOwnerType);
  EXPECT_EQ(GameDefine::StatusOwnerType::Item, inspector->_statuses[3]->statusOwnerType);
  inspector->statusIndex = 1;
  // The text mixes three line ends: "\r\n", a plain line break and, after the 40, a backslash
  // followed by the letter n as two typed characters. It also has spaces around a comma, an empty
  // line and a last line with no end at all.
  inspector->PropertyString =
      "Status_Type_Hit,12.5\r\nNot_A_Stat,3\nStatus_Type_HP , 40\\nno comma here\n"
      "Status_Type_DEF_Base_0,abc\n\nStatus_Type_DEF_Base_1,7";
  log.Clear();
  inspector->SetStatus();
  const MSP_Status& edited = *inspector->_statuses[1];
  EXPECT_FLOAT_EQ(12.5f, edited.StoredValue("Status_Type_Hit"));
  EXPECT_FLOAT_EQ(40, edited.StoredValue("Status_Type_HP"));
  EXPECT_FLOAT_EQ(7, edited.StoredValue("Status_Type_DEF_Base_1"));
  // Hit, HP and DEF_Base_1. DEF_Base_0 must not appear as a zero entry just because its number
  // could not be read.
  EXPECT_EQ(3, edited.Count());
  // The two lines without a number are named; the unknown key is skipped quietly; one entry
  // lists what was applied.
  const std::vector<std::string> lines = Logged();
  // Three entries for seven pasted lines: neither the unknown key nor the empty line is reported.
  // Checked with ASSERT because the lines below index into the list.
  ASSERT_EQ(3u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("no comma here"));
  EXPECT_NE(std::string::npos, lines[1].find("Status_Type_DEF_Base_0,abc"));
  EXPECT_EQ(
      "Set StatusValues: \nStatus_Type_Hit,12.5000\nStatus_Type_HP,40.0000\nStatus_Type_DEF_Base_1,7.0000\n",
      lines[2]);
  // The calculated status re-summed the item status.
  EXPECT_FLOAT_EQ(12.5f, inspector->_calculatedStatus->StoredValue("Status_Type_Hit"));
  // The opposing status is written without a re-sum of the hero's.
  inspector->PropertyString = "Status_Type_HP,9";
  log.Clear();
  inspector->SetTargetStatus();
  EXPECT_FLOAT_EQ(9, inspector->_targetStatus->StoredValue("Status_Type_HP"));
  EXPECT_EQ((std::vector<std::string>{"Set Target StatusValues: \nStatus_Type_HP,9.0000\n"}), Logged());
}

TEST_F(StatusInspectorTest, AnEmptyTextLogsTheHeadingAndStillResums) {
  // Written straight into the status, past the inspector, so the calculated status can only learn
  // of the 5 through the re-sum that SetStatus makes.
  inspector->_statuses[0]->SetValue("Status_Type_Hit", 5);
  inspector->PropertyString.clear();
  log.Clear();
  inspector->SetStatus();
  EXPECT_EQ((std::vector<std::string>{"Set StatusValues: \n"}), Logged());
  EXPECT_FLOAT_EQ(5, inspector->_calculatedStatus->StoredValue("Status_Type_Hit"));
}

TEST_F(StatusInspectorTest, AStatusIndexOutsideTheFourChangesNothing) {
  // The nearest values on either side of the valid range 0 to 3.
  for (const int32_t index : {-1, 4}) {
    inspector->statusIndex = index;
    inspector->PropertyString = "Status_Type_Strength,1";
    log.Clear();
    inspector->SetStatus();
    inspector->ShowSelectedStatus();
    // ShowSelectedStatus normally overwrites this text, so finding it unchanged shows that the
    // command stopped before building a list.
    EXPECT_EQ("Status_Type_Strength,1", inspector->PropertyString);
    // One entry from each of the two commands.
    ASSERT_EQ(2u, Logged().size());
    EXPECT_NE(std::string::npos, Logged()[0].find("no status"));
  }
  // The pasted line was a valid one, so a stray write to any of the four would show up as an entry
  // here.
  for (const auto& status : inspector->_statuses) EXPECT_EQ(0, status->Count());
}

TEST_F(StatusInspectorTest, TheInspectorListsEveryEntryAndThePanelOnlyTheNoticeableOnes) {
  MSP_Status status;
  // Small enough for the panel to leave out, yet still visible at four decimals in the inspector's
  // list. The negative value beside it shows that the panel judges by size and not by sign.
  status.SetValue("Status_Type_Strength", 0.0005f);
  status.SetValue("Status_Type_HP", -2.25f);
  EXPECT_EQ("Status_Type_Strength,0.0005\nStatus_Type_HP,-2.2500\n", inspector->GetAllStatusString(status));
  // The panel puts a space after the comma and the inspector does not. The inspector's form is the
  // one that SetStatus is given in the tests above.
  EXPECT_EQ("Status_Type_HP, -2.2500\n", InGameTestButton_Status::GetAllStatusString(status));
  EXPECT_EQ("AllStat: \n", InGameTestButton_Status::GetStringCalculatedStatus());
}

TEST_F(StatusInspectorTest, ShowSelectedStatusReplacesTheTextWithTheList) {
  inspector->statusIndex = 2;
  inspector->_statuses[2]->SetValue("Status_Type_HP", 3);
  inspector->PropertyString = "Status_Type_HP,999";
  log.Clear();
  inspector->ShowSelectedStatus();
  EXPECT_EQ("Status_Type_HP,3.0000\n", inspector->PropertyString);
  const std::vector<std::string> lines = Logged();
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(inspector->PropertyString, lines[0]);
  // A find result of 0 means that the second entry begins with the final-value text.
  EXPECT_EQ(0u, lines[1].find("0.0000, FinalHP , \n"));

  inspector->targetOwnerType = GameDefine::StatusOwnerType::Monster_Boss;
  log.Clear();
  inspector->SetTargetOwnerType();
  EXPECT_EQ(GameDefine::StatusOwnerType::Monster_Boss, inspector->_targetStatus->statusOwnerType);
  EXPECT_EQ((std::vector<std::string>{"Set targetStatus ownerType: Monster_Boss"}), Logged());
}

TEST_F(StatusInspectorTest, EachDamageSectionTakesTheAttackerItsHeadingNames) {
  // Only the inspected status attacks: the player-hits-monster section shows its damage, the
  // other section none; the panel's critical lines read the inspected status in both.
  MSP_Status hero, monster;
  // The attack goes to the hero alone. Each section's melee damage therefore tells which of the
  // two statuses was taken as the attacker.
  hero.SetValue("Status_Type_ATK_Base_0", 100);
  hero.SetValue("Status_Type_ATK_Base_1", 100);
  monster.statusOwnerType = GameDefine::StatusOwnerType::Monster_Normal;
  const std::string panel = InGameTestButton_Status().GetAllFinalStatusString(hero, monster);
  const std::string second = "================= BT (몬스터가 플레이어를 때리는 경우) =================\n";
  const size_t first =
      panel.find("================= BT (플레이어가 몬스터를 때리는 경우) =================\n");
  const size_t other = panel.find(second);
  ASSERT_NE(std::string::npos, first);
  // npos is the largest size_t, so with the second heading known to exist this also proves that
  // the first was found.
  ASSERT_LT(first, other);
  EXPECT_GT(Figure(panel, ", BT_DamageNormalMelee", first), 0);
  // Both sections use the same labels. Searching from the second heading skips the player's figure
  // and reaches the monster's.
  EXPECT_FLOAT_EQ(0, Figure(panel, ", BT_DamageNormalMelee", other));
  EXPECT_FLOAT_EQ(Figure(panel, ", BT_DamageCritical", first), Figure(panel, ", BT_DamageCritical", other));
  EXPECT_NE(std::string::npos, panel.find(", FinalEvade , \n"));
  EXPECT_NE(std::string::npos, panel.find(" -, WeaponMinATK\n -, WeaponMaxATK\n -, WeaponATK\n"));
  // The inspector's own text has neither the evade nor the critical lines.
  const std::string own = inspector->GetAllFinalStatusString(hero);
  EXPECT_EQ(std::string::npos, own.find("FinalEvade"));
  EXPECT_EQ(std::string::npos, own.find("BT_DamageCritical"));
  // This word with its subject ending occurs only in the heading where the player attacks. The
  // other heading has the player as object, 플레이어를, and does not match.
  EXPECT_GT(Figure(own, ", BT_DamageNormalMelee", own.find("플레이어가")), 0);
}

}  // namespace
}  // namespace halvane
