/*
 * Drives the hero detail popup, the promotion form and its result through their buttons and public
 * fields. The plain rule tests call static functions directly; the fixture tests first fill the
 * balance tables with one costume, its skill lists and its growth rows, then store an owned hero
 * and open a popup on it. Button handlers are invoked straight from the object tree and the host
 * is stepped once, after which the tests read texts, colours and active flags. The promotion tests
 * add level costs and held currencies on top of the same fixture. The tests share the hub's core
 * and popup stack, so records must be in place before the popup that reads them is opened.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CurrencyUtils.h"
#include "core/GameUtilsText.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/StatusCatalogue.h"
#include "data/balance/StatusSchemas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "ui/framework/CurrencyPopups.h"
#include "ui/framework/DrawnPopUps.h"
#include "ui/framework/MiniShopLink.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/heroes/HeroDetailCells.h"
#include "ui/heroes/HeroScreens.h"
#include "ui/heroes/UI_PopUp_Heroes.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"
#include "ui/heroes/UI_PopUp_Heroes_Promotion.h"
#include "window/GameWindow.h"

namespace halvane {
namespace herodetailtest {

using Detail = UI_PopUp_Heroes_HeroDescription;

// A value is multiplied by its ratio, rounded to its digits, and shown only if the rounded number
// is above zero. So 0.125 with ratio 100 and one digit gives 12.5%, while 0.0004 gives 0.04,
// rounds to 0.0 and yields nothing although the raw value is positive. The percent sign comes with
// ratio 100 and is absent with ratio 1.
TEST(HeroDetailRules, StatValuesRoundHalvesToEvenAndOnlyPositiveOnesShow) {
  struct Case {
    float value;
    int32_t ratio, digits;
    std::optional<std::string> shown;
  };
  // 2.5 and 3.5 are a pair on purpose: half-to-even sends them to 2 and 4, while rounding halves
  // up would give 3 and 4, so only the first of them tells the two rules apart.
  for (const Case& c : {Case{0.125f, 100, 1, "12.5%"}, Case{0.0004f, 100, 1, std::nullopt},
                        Case{250.0f, 1, 0, "250"}, Case{2.5f, 1, 0, "2"}, Case{3.5f, 1, 0, "4"},
                        Case{0.0f, 1, 0, std::nullopt}, Case{-5.0f, 1, 0, std::nullopt}}) {
    SCOPED_TRACE(std::to_string(c.value));
    EXPECT_EQ(c.shown, UI_Popup_CharacterStatus::ValueText(c.value, c.ratio, c.digits));
  }
}

// The tie rule also holds where separators are added: 1234.5 goes down to the even 1,234, whereas
// 12345.6 is no tie and goes up to 12,346.
TEST(HeroDetailRules, GrowthNumbersRoundHalvesToEvenWithThousands) {
  EXPECT_EQ("2", Detail::ShownStat(2.5));
  EXPECT_EQ("4", Detail::ShownStat(3.5));
  EXPECT_EQ("1,234", Detail::ShownStat(1234.5));
  EXPECT_EQ("12,346", Detail::ShownStat(12345.6));
}

// A team is a list of slots holding hero indices, with -1 for an empty slot. From 7 in slot 3,
// forward passes the empty slot 4 and wraps to slot 0; backward passes slots 2 and 1 and arrives
// at the same hero. A hero missing from the list gives -1, the same number as an empty slot.
TEST(HeroDetailRules, TheTeamArrowStepsToTheNextFilledSlotWithWrap) {
  const std::vector<int32_t> team{3, -1, -1, 7, -1};
  EXPECT_EQ(3, Detail::NextTeamHero(team, 7, true));
  EXPECT_EQ(3, Detail::NextTeamHero(team, 7, false));
  EXPECT_EQ(7, Detail::NextTeamHero(team, 3, true));
  EXPECT_EQ(-1, Detail::NextTeamHero(team, 9, true));  // not in the team
  EXPECT_EQ(5, Detail::NextTeamHero({5, -1, -1, -1, -1}, 5, false));  // alone: itself again
}

// The text and icon keys are derived from the row's key, so a test can tell from a shown title
// which row it came from. Type 2 is what the popup labels Passive and type 1 Ultimate.
RecordPtr<MSP_Hero_Skill> Skill(const std::string& key, int32_t openLevel, int32_t type = 2) {
  auto row = std::make_shared<MSP_Hero_Skill>();
  row->Key = base::Text(key);
  row->UseHeroLV = openLevel;
  row->SkillType = type;
  row->NameText_Key = base::Text("Name_" + key);
  row->DescriptionText_Key = base::Text("Description_" + key);
  row->Icon = base::Text("Skills/Icon_" + key);
  return row;
}

// Sets nothing but the key; the other fields keep their defaults until the caller fills them.
template <class T>
RecordPtr<T> Row(const std::string& key) {
  auto row = std::make_shared<T>();
  row->Key = base::Text(key);
  return row;
}

// Holds the balance data and helpers shared by the detail and promotion tests. The declared Open
// and Shown hide the base class's functions of the same name, so asking whether a popup is open
// needs the qualified PopUpHubTest::Open, while the base Shown overloads are brought back with a
// using declaration.
class HeroDetailTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    InstallHeroScreens();
    // Every stat the hero screens read, so powers and stat lists can be worked out.
    catalogue.emplace();
    catalogue->AddGameStats();
    MSPManager& balance = *core->mspManager;
    SchemaDictionary<MSP_Costume> costumes;
    auto costume = Row<MSP_Costume>("Costume_T");
    costume->Grade = 1;
    costume->NameText_Key = base::Text("Name_Costume_T");
    // These four lists become skill slots 0 to 3 in the popup. The first passive is the normal
    // case with rows opening at 1, 10 and 20; the second begins with a key that has no row, and
    // the third holds only the mark "0". Tests count on these exact positions and opening levels.
    costume->ActiveSkill_01 = std::vector<base::Text>{base::Text("S_Active")};
    costume->PassiveSkill_01 = std::vector<base::Text>{base::Text("S_P1"), base::Text("S_P10"), base::Text("S_P20")};
    costume->PassiveSkill_02 = std::vector<base::Text>{base::Text("S_Missing"), base::Text("S_P10")};
    costume->PassiveSkill_03 = std::vector<base::Text>{base::Text("0")};
    costume->AttackType = 3;
    costume->AttackType_Range = 4;
    costume->Description_Hero_AttackType = base::Text("Description_Hero_AttackType_3");
    costumes["Costume_T"] = costume;
    balance.Set_Costume(costumes);
    SchemaDictionary<MSP_Hero_Skill> skills;
    for (const auto& row : {Skill("S_Active", 1, 1), Skill("S_P1", 1), Skill("S_P10", 10), Skill("S_P20", 20)})
      skills[row->Key.str()] = row;
    balance.Set_Hero_Skill(skills);
    SchemaDictionary<MSP_Hero_Base> bases;
    auto levels = Row<MSP_Hero_Base>("Hero_Base_MaxLevel");
    // Var_1 and Var_2 are parallel lists: grade 1 tops out at level 30 and grade 2 at level 40.
    // The maximum-level tests use exactly these numbers.
    levels->Var_1 = std::vector<int32_t>{1, 2};
    levels->Var_2 = std::vector<int32_t>{30, 40};
    bases["Hero_Base_MaxLevel"] = levels;
    auto upgrade = Row<MSP_Hero_Base>("Hero_Base_MaxUpgrade");
    // Read the same way: a costume of base grade 1 can be advanced up to grade 2.
    upgrade->Var_1 = std::vector<int32_t>{1};
    upgrade->Var_2 = std::vector<int32_t>{2};
    bases["Hero_Base_MaxUpgrade"] = upgrade;
    auto list = Row<MSP_Hero_Base>("Hero_Base_0_StatusList");
    // The first name is left out of the rules below, so a list of two names must give one shown
    // stat.
    list->Var_0 = std::vector<base::Text>{base::Text("NoSuchStat"), base::Text("FinalHit")};
    bases["Hero_Base_0_StatusList"] = list;
    balance.Set_Hero_Base(bases);
    SchemaDictionary<MSP_Status_Calculation> rules;
    auto hit = Row<MSP_Status_Calculation>("FinalHit");
    // One digit and ratio 100 make a hit rate of 1 read as 100.0%.
    hit->RoundingDigit = 1;
    hit->UIMultiplicationRatio = 100;
    rules["FinalHit"] = hit;
    balance.Set_Status_Calculation(rules);
  }

  // refreshLineUp is static and outlives a test. One test points it at a lambda holding a
  // reference to a local counter, so it has to be cleared here before a later popup could call it.
  // The rest is undone in the reverse order of SetUp.
  void TearDown() override {
    Detail::refreshLineUp = nullptr;
    catalogue.reset();
    PopUpHubTest::TearDown();
  }

  // Stores the hero under its index and returns the shared record, so a test can still change it
  // before opening the popup. Calling it again with the same index puts a fresh record in that
  // place. The two empty statuses are why the stat texts read 0.
  RecordPtr<MSP_HeroData> Own(int32_t index, int32_t level, int32_t grade = 1) {
    auto hero = std::make_shared<MSP_HeroData>();
    hero->Index = index;
    hero->Key = base::Text("Costume_T");
    hero->UniqueID = base::Text("u" + std::to_string(index));
    hero->Level = level;
    hero->Grade = grade;
    hero->Status = std::make_shared<MSP_Status>();
    hero->BaseStatus = std::make_shared<MSP_Status>();
    core->SetHeroData(index, hero);
    return hero;
  }

  // Returns null only if the popup could not be obtained. SetView may hide the popup again, and
  // the pointer is returned all the same, so a non-null result doesn't prove that the popup is
  // open. The step lets the host process the new view before the test reads it.
  Detail* Open(const RecordPtr<MSP_HeroData>& hero, bool isPreview) {
    auto* detail = popUps->ShowAndGet<Detail>(Detail::Name, true);
    if (!detail) return nullptr;
    detail->SetView(hero, isPreview, 0);
    host.Step();
    return detail;
  }

  // Invokes the click handler directly, with no pointer position and no test of whether the button
  // is active. False means that the root, the path or the button component is missing, so wrapping
  // calls in ASSERT_TRUE separates a wrong path from a wrong reaction.
  bool Tap(engine::GameObject* root, const std::string& path) {
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    auto* button = t ? t->GetComponent<engine::Button>() : nullptr;
    if (!button) return false;
    button->onClick.Invoke();
    host.Step();
    return true;
  }

  // Looks at the object's own flag, not at its parents, so a cell on a hidden tab can still count
  // as shown. An unset reference counts as not shown.
  static bool Shown(const engine::Ref<engine::GameObject>& object) {
    return object && object->activeSelf();
  }
  // The same question for a reference to a component, answered by the object it sits on.
  template <class T>
  static bool Shown(const engine::Ref<T>& cell) {
    return cell && cell->gameObject()->activeSelf();
  }
  using PopUpHubTest::Shown;

  // Narrows the shared drawing check to a single popup; the name labels the picture being checked.
  void ExpectDrawnInside(platform::GameWindow& window, engine::Component& popup, const std::string& name) {
    popuptest::ExpectPanelsDrawnInside(host, window, {&popup}, name);
  }
  // Optional so that it can be built in SetUp and destroyed in TearDown, before the hub fixture
  // goes down, and not together with the fixture object.
  std::optional<testing::StatusCatalogue> catalogue;
};

// Walks one hero through the skill tab. At level 12 the rows opening at 1 and 10 are reached and
// the one at 20 is not, which gives one line in each of the three states. The broken second and
// third passives must vanish without disturbing the slots beside them.
TEST_F(HeroDetailTest, TheSkillTabMarksReachedCurrentAndNextLinesAndLeavesOutABrokenGroup) {
  Detail* detail = Open(Own(1, 12), false);
  ASSERT_NE(nullptr, detail);
  ASSERT_TRUE(Tap(detail->gameObject(), "Panel/Tabs/Btn_Tab_Skill"));
  ASSERT_TRUE(Tap(detail->gameObject(), "Panel/Panel_Skill/Skill_1"));
  // Rows opening at 1, 10 and 20 at level 12: the second row is current.
  Item_Skill* cell = detail->list_SkillItem[1].Get();
  ASSERT_NE(nullptr, cell);
  EXPECT_EQ("S_P10", cell->data()->Key.str());
  // The number is the row's place in its list counted from 1, not the hero's level: S_P10 is the
  // second key.
  EXPECT_EQ("2", Shown(detail->list_SkillLvText[1].Get()));
  EXPECT_TRUE(Shown(detail->list_SkillLevelPanel[1]));
  EXPECT_FALSE(Shown(cell->obj_skillLock));
  EXPECT_TRUE(Shown(cell->obj_skillSelect));
  EXPECT_EQ("Passive", Shown(detail->text_SkillProperty.Get()));
  const auto& lines = detail->list_SkillText;
  // White marks a row already passed, yellow the current one and gray one still to be opened.
  EXPECT_EQ(base::Color::white(), lines[0]->color);
  EXPECT_EQ(base::Color::yellow(), lines[1]->color);
  EXPECT_EQ(base::Color::gray(), lines[2]->color);
  // Only the next row to open carries a second line with its level, hence the search for a line
  // break in the current row's text below.
  EXPECT_NE(std::string::npos, lines[2]->text().find("\n(Opens at Lv. 20)")) << lines[2]->text();
  EXPECT_EQ(std::string::npos, lines[1]->text().find('\n'));
  // The list has three rows, so the fourth text line has nothing to show and is switched off.
  EXPECT_FALSE(lines[3]->gameObject()->activeSelf());
  // A group whose first key has no row, and one marked "0", stay hidden.
  EXPECT_FALSE(detail->list_SkillItem[2]->gameObject()->activeSelf());
  EXPECT_FALSE(detail->list_SkillItem[3]->gameObject()->activeSelf());
  EXPECT_EQ(0u, detail->_skillList.count(2));
  // The comma operator makes the click on slot 0 happen first and the label be read after it,
  // within a single argument.
  EXPECT_EQ("Ultimate", (detail->OnSkillButtonClicked(0), Shown(detail->text_SkillProperty.Get())));
}

// Covers both ends of a skill list: level 25 is past the last row at 20, and level 3 is short of a
// first row moved to 5.
TEST_F(HeroDetailTest, AboveTheLastRowNoLineOpensAndBelowTheFirstTheCellIsLocked) {
  Detail* detail = Open(Own(1, 25), false);
  ASSERT_NE(nullptr, detail);
  detail->OnTabButtonClicked(1);
  detail->OnSkillButtonClicked(1);
  EXPECT_EQ("3", Shown(detail->list_SkillLvText[1].Get()));
  EXPECT_EQ(base::Color::white(), detail->list_SkillText[1]->color);
  EXPECT_EQ(base::Color::yellow(), detail->list_SkillText[2]->color);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::string::npos, detail->list_SkillText[i]->text().find('\n'));

  // A hero below the first row's opening level: that row shows locked and its line names it.
  MSPManager& balance = *core->mspManager;
  // The table is copied, changed and set back as a whole; editing the local copy alone would not
  // reach the manager.
  auto skills = balance.Hero_Skill();
  skills["S_P1"] = Skill("S_P1", 5);
  balance.Set_Hero_Skill(skills);
  // A second index keeps the first hero's record in place. With no row reached, the cell falls
  // back to the first row, and the lock replaces the level panel.
  detail = Open(Own(2, 3), false);
  detail->OnSkillButtonClicked(1);
  Item_Skill* cell = detail->list_SkillItem[1].Get();
  EXPECT_EQ("S_P1", cell->data()->Key.str());
  EXPECT_TRUE(Shown(cell->obj_skillLock));
  EXPECT_FALSE(Shown(detail->list_SkillLevelPanel[1]));
  EXPECT_NE(std::string::npos, detail->list_SkillText[0]->text().find("(Opens at Lv. 5)"));
  EXPECT_EQ(base::Color::gray(), detail->list_SkillText[0]->color);
}

TEST_F(HeroDetailTest, ASkillLineFillsItsPlaceholdersWithTheRowsOwnValues) {
  MSPManager& balance = *core->mspManager;
  auto skills = balance.Hero_Skill();
  // Copies the record, since the dictionary holds pointers: changing the row in place would alter
  // the one the manager already has.
  auto bash = std::make_shared<MSP_Hero_Skill>(*skills.at("S_P10"));
  bash->DescriptionText_Key = base::Text("Description_Hero_Skill_Rowan_ShieldBash");
  bash->SkillATK_Rate_Base = 1.5f;
  skills["S_P10"] = bash;
  balance.Set_Hero_Skill(skills);
  Detail* detail = Open(Own(1, 12), false);
  ASSERT_NE(nullptr, detail);
  detail->OnTabButtonClicked(1);
  detail->OnSkillButtonClicked(1);
  EXPECT_EQ("Bashes enemies in front for 150.0% attack and slows them.", detail->list_SkillText[1]->text());
}

// Level 9 is chosen because one more level reaches S_P10. The pair then holds the skill before in
// skill0 and the skill after in skill1, the same two values the promotion form takes in its
// SetView.
TEST_F(HeroDetailTest, TheNextLevelsSkillChangeIsKeptForThePromotion) {
  Detail* detail = Open(Own(1, 9), false);
  ASSERT_NE(nullptr, detail);
  detail->SetSkillData(-1);
  ASSERT_TRUE(detail->skill0 && detail->skill1);
  EXPECT_EQ("S_P1", detail->skill0->Key.str());
  EXPECT_EQ("S_P10", detail->skill1->Key.str());
  // A skill that opens with its first row: only skill0.
  detail->SetSkillData(1);
  ASSERT_TRUE(detail->skill0);
  EXPECT_FALSE(detail->skill1);
}

// The copy keeps index 1, which does exist in the set, and differs only in its unique id.
// Ownership is therefore decided by the id, not by the index.
TEST_F(HeroDetailTest, AnOwnedHeroTheSetLacksHidesThePopup) {
  Own(1, 5);
  auto stranger = std::make_shared<MSP_HeroData>(*core->HeroesDataSet().at(1));
  stranger->UniqueID = base::Text("not-mine");
  ASSERT_NE(nullptr, Open(stranger, false));
  // Open returned a pointer above, yet the popup is closed: SetView hid it.
  EXPECT_FALSE(PopUpHubTest::Open(Detail::Name));
}

// Three heroes walk through the states of the growth tab: level 12 of 30 can level up, level 30 at
// grade 1 can only advance, and level 40 at grade 2 has neither step left.
TEST_F(HeroDetailTest, TheTopAndGrowthTabShowTheHeroAndTheMaximumLevelPanel) {
  Detail* detail = Open(Own(1, 12), false);
  ASSERT_NE(nullptr, detail);
  EXPECT_EQ("Lv : 12", Shown(detail->text_LevelTop.Get()));
  EXPECT_EQ("0", Shown(detail->text_Status.Get()));
  EXPECT_TRUE(Shown(detail->obj_LevelUpPanel));
  EXPECT_FALSE(Shown(detail->obj_MaxLevelPanel));
  EXPECT_EQ("Attack 0", Shown(detail->text_StatusAtk.Get()));

  // At the grade's maximum level below the costume's maximum grade: the way to advance.
  detail = Open(Own(2, 30), false);
  // The level-up panel and the maximum-level panel replace each other; they are not shown
  // together.
  EXPECT_TRUE(Shown(detail->obj_MaxLevelPanel));
  EXPECT_FALSE(Shown(detail->obj_LevelUpPanel));
  EXPECT_TRUE(Shown(detail->btn_MaxLevelToUpgrade));
  EXPECT_EQ(GameUtils::I2Format("UI_PopUp_Heroes_HeroDescription_MaxLevel_ToUpgrade"),
            Shown(detail->text_MaxLevel.Get()));
  // At the maximum grade too: reached, no button.
  detail = Open(Own(3, 40, 2), false);
  EXPECT_FALSE(Shown(detail->btn_MaxLevelToUpgrade));
  EXPECT_EQ(GameUtils::I2Format("UI_PopUp_Heroes_HeroDescription_MaxLevel_Reached"),
            Shown(detail->text_MaxLevel.Get()));
}

// The preview hero is built by hand and never stored in the core, unlike those from Own. The same
// record is opened three times while the popups beneath it change, so any difference in the arrows
// comes from the stack and not from the hero.
TEST_F(HeroDetailTest, APreviewKeepsItsArrowsOnlyOverTheHeroWindowAlone) {
  auto preview = std::make_shared<MSP_HeroData>();
  preview->Key = base::Text("Costume_T");
  preview->UniqueID = base::Text("dummy_Costume_T");
  preview->Level = 1;
  preview->Grade = 1;
  preview->Status = std::make_shared<MSP_Status>();
  Detail* detail = Open(preview, true);
  ASSERT_NE(nullptr, detail);
  EXPECT_FALSE(Shown(detail->obj_ArrowList[0]));
  EXPECT_FALSE(Shown(detail->obj_LevelUpPanel));  // a preview changes nothing
  EXPECT_FALSE(Shown(detail->obj_LockButton));

  popUps->Show(UI_PopUp_Heroes::Name);
  detail = Open(preview, true);
  EXPECT_TRUE(Shown(detail->obj_ArrowList[0]));
  EXPECT_TRUE(Shown(detail->obj_ArrowList[1]));
  // One more popup besides the hero window is enough to take the arrows away.
  ASSERT_TRUE(popUps->Show("UI_PopUp_Common_GetItems"));
  ASSERT_TRUE(PopUpHubTest::Open("UI_PopUp_Common_GetItems"));
  detail = Open(preview, true);
  EXPECT_FALSE(Shown(detail->obj_ArrowList[1]));
}

// The team is written before the line-up and the detail are shown, because the arrow steps through
// stored slots. From hero 7 in slot 3 the right arrow wraps to hero 3 in slot 0.
TEST_F(HeroDetailTest, OverTheLineUpTheArrowStepsThroughTheTeam) {
  Own(3, 4);
  RecordPtr<MSP_HeroData> seven = Own(7, 8);
  UserSecureDataManager& store = *core->userSecureDataManager;
  store.SetCurrentHeroTeam(store.GetSelectedHeroTeam(), {3, -1, -1, 7, -1});
  popUps->Show("UI_PopUp_StageStartPrepare");
  Detail* detail = Open(seven, false);
  ASSERT_NE(nullptr, detail);
  EXPECT_TRUE(Shown(detail->obj_EquippedHero));
  ASSERT_TRUE(Tap(detail->gameObject(), "Panel/Arrow_Right"));
  ASSERT_TRUE(detail->_data);
  // The record, the index and the texts must move together; checking the three catches a step that
  // changes only the view.
  EXPECT_EQ("u3", detail->_data->UniqueID.str());
  EXPECT_EQ(3, detail->index);
  EXPECT_EQ("Lv : 4", Shown(detail->text_LevelTop.Get()));
}

// The callback is counted over two closings: with no line-up open the count stays 0, and with it
// open the second closing brings it to exactly 1.
TEST_F(HeroDetailTest, HidingTheDetailRefreshesAnOpenLineUpOnly) {
  int refreshed = 0;
  // Captures the local counter by reference; TearDown drops the function before it could be called
  // with the counter gone.
  Detail::refreshLineUp = [&refreshed] { ++refreshed; };
  Detail* detail = Open(Own(1, 5), false);
  ASSERT_NE(nullptr, detail);
  detail->OnCloseButtonClicked();
  EXPECT_EQ(0, refreshed);
  popUps->Show("UI_PopUp_StageStartPrepare");
  detail = Open(Own(1, 5), false);
  detail->OnCloseButtonClicked();
  EXPECT_FALSE(PopUpHubTest::Open(Detail::Name));
  EXPECT_EQ(1, refreshed);
}

// One bubble serves both explanations and swaps its panels, so opening the second must close the
// first. Opening the stat list then puts the bubble away.
TEST_F(HeroDetailTest, ExplanationsAndTheStatListOpenFromTheirButtons) {
  Detail* detail = Open(Own(1, 12), false);
  ASSERT_NE(nullptr, detail);
  ASSERT_TRUE(Tap(detail->gameObject(), "Panel/Btn_AttackType"));
  Item_Heroes_DetailDescription* bubble = detail->item_Heroes_DetailDescription.Get();
  ASSERT_NE(nullptr, bubble);
  EXPECT_TRUE(bubble->gameObject()->activeSelf());
  EXPECT_TRUE(Shown(bubble->Panel_Description));
  // The 4 is the costume's AttackType_Range, passed as the placeholder value; its AttackType is 3,
  // so mixing up the two fields would show.
  EXPECT_EQ(GameUtils::I2Format("Description_Hero_AttackType_3", {4}), bubble->Text_Description->text());
  EXPECT_EQ("4", Shown(detail->text_AttackType.Get()));
  ASSERT_TRUE(Tap(detail->gameObject(), "Panel/Btn_Element"));
  EXPECT_TRUE(Shown(bubble->Panel_ElementalDescription));
  EXPECT_FALSE(Shown(bubble->Panel_Description));

  // The stat list: an unknown stat is passed over, an unset hit rate shows as 100%.
  ASSERT_TRUE(Tap(detail->gameObject(), "Panel/Button_Information"));
  EXPECT_FALSE(bubble->gameObject()->activeSelf());
  auto* stats = popUps->Get<UI_Popup_CharacterStatus>(UI_Popup_CharacterStatus::Name);
  ASSERT_NE(nullptr, stats);
  ASSERT_EQ(1u, stats->_statusText.size());
  EXPECT_EQ("100.0%", stats->_statusText[0].second);
  ASSERT_TRUE(Tap(stats->gameObject(), "Panel/Button_Close"));
  EXPECT_FALSE(PopUpHubTest::Open(UI_Popup_CharacterStatus::Name));

  ASSERT_TRUE(Tap(detail->gameObject(), "Panel/Button_Close"));
  EXPECT_FALSE(PopUpHubTest::Open(Detail::Name));
}

// Uses bare objects without a popup, so the cells are tested on their own fields alone.
TEST_F(HeroDetailTest, EveryOddStatRowIsShadedAndASkillCellKeepsItsLookWithoutASkill) {
  engine::GameObject* rowObject = engine::GameObject::Create("row");
  engine::GameObject* blindObject = engine::GameObject::Create("blind");
  // Kept as a reference because the row takes over the handle; the test still needs the object to
  // read its flag.
  engine::GameObject& blind = *blindObject;
  auto* row = rowObject->AddComponent<Item_Stats>();
  row->_blind_panel = blindObject;
  row->SetView("HP", "10", true);
  EXPECT_TRUE(blind.activeSelf());
  row->SetView("HP", "10", false);
  EXPECT_FALSE(blind.activeSelf());

  engine::GameObject& lock = *engine::GameObject::Create("lock");
  engine::GameObject& fx = *engine::GameObject::Create("fx");
  auto* cell = engine::GameObject::Create("cell")->AddComponent<Item_Skill>();
  cell->image_skillIcon = engine::GameObject::Create("icon")->AddComponent<engine::Image>();
  cell->obj_skillLock = &lock;
  cell->fx_skillNew = &fx;
  cell->SetView(Skill("S", 1), false);
  // Taken as a copy, so the comparison after the null call is against the old value and not
  // against the same string.
  const std::string sprite = cell->image_skillIcon->sprite();
  // A null skill is ignored as a whole: the data and the icon stay those of the previous call.
  cell->SetView(nullptr, true);
  EXPECT_EQ("S", cell->data()->Key.str());
  EXPECT_EQ(sprite, cell->image_skillIcon->sprite());
  cell->UpdateViewType(Item_Skill::ViewType::NewCostume);
  EXPECT_TRUE(fx.activeSelf());
  // The lock is switched on first so that the last check has something to clear: changing to
  // NewSkill must turn off both the effect and the lock.
  cell->SetLock(true);
  cell->UpdateViewType(Item_Skill::ViewType::NewSkill);
  EXPECT_FALSE(fx.activeSelf());
  EXPECT_FALSE(lock.activeSelf());
}

// What stands on the detail's buttons is a picture, never a bare colour square: the hold button
// shows the hero held or free, each with its mark.
TEST_F(HeroDetailTest, EveryMarkOnTheDetailsButtonsIsAPicture) {
  // A hero whose costume may be held from dissolving shows the hold button.
  auto holdable = std::make_shared<MSP_Costume>(*core->mspManager->Costume().at("Costume_T"));
  // Set on a copy that then replaces the single row, leaving the other costumes' data as SetUp
  // made it.
  holdable->Dissolution_Protect = 1;
  core->mspManager->SetRow("Costume_T", holdable);
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "free");
    // Each pass stores a new record at index 1 and sets the flag before Open, since the view is
    // filled from the record at that moment.
    RecordPtr<MSP_HeroData> hero = Own(1, 12);
    hero->IsLocked = held;
    Detail* detail = Open(hero, false);
    ASSERT_NE(nullptr, detail);
    ASSERT_TRUE(Shown(detail->obj_LockButton));
    EXPECT_EQ(held, Shown(detail->obj_Lock));
    EXPECT_EQ(!held, Shown(detail->obj_UnLock));
    // Every shown mark on a shown button: a roughly square image over the button's own face (a
    // bar or a panel under a button may be a plain colour).
    for (engine::Button* button : detail->gameObject()->GetComponentsInChildren<engine::Button>()) {
      for (engine::Image* mark : button->gameObject()->GetComponentsInChildren<engine::Image>()) {
        auto* box = mark->gameObject()->GetComponent<engine::RectTransform>();
        // The button's own face is found among its children's images too and is passed over, as is
        // an image with no rectangle to measure.
        if (mark->gameObject() == button->gameObject() || !box) continue;
        const engine::Rect size = box->rect();
        // Only shapes between 1:2 and 2:1 count as marks: 60 by 100 is checked, while 40 by 100
        // and 210 by 100 are skipped as bars.
        if (size.width < size.height / 2 || size.width > size.height * 2) continue;
        EXPECT_NE("", mark->sprite()) << button->gameObject()->name() << "/" << mark->gameObject()->name();
      }
    }
    // Closed so that the next pass starts from a newly shown popup.
    popUps->Hide(Detail::Name);
  }
}

// The detail as the screen draws it: its panel inside the canvas, the hero's name on top.
TEST_F(HeroDetailTest, TheDetailIsDrawnInsideTheCanvas) {
  // Must come before the window is opened, because SDL picks its video driver when it starts. The
  // final 0 leaves a driver already set in the environment untouched.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  Detail* detail = Open(Own(1, 12), false);
  ASSERT_NE(nullptr, detail);
  detail->OnTabButtonClicked(1);
  ExpectDrawnInside(*window, *detail, "hero-detail");
}


// ---- the promotion and its result ----

using Promotion = UI_PopUp_Heroes_Promotion;
using PromotionResult = UI_PopUp_Heroes_Promotion_Result;

class PromotionTest : public HeroDetailTest {
 protected:
  void SetUp() override {
    HeroDetailTest::SetUp();
    Register("PopUpPools/" + std::string(UI_Popup_MiniShop_HalvaneLink::Name),
             [](engine::GameObject& root) { root.AddComponent<UI_Popup_MiniShop_HalvaneStandIn>(); });
    // The default purse covers ten single levels at 100 gold and 10 of material 0. Material 1
    // costs nothing until a test asks for it.
    Costs(100, 10, 0);
    Hold(1000, 100, 0);
  }
  // Every level from 1 to 39 costs the same.
  void Costs(float gold, int32_t exp0, int32_t exp1) {
    SchemaDictionary<MSP_Hero_EXP> rows;
    // Ends at 39 because a row prices the step out of its level, and 40 is the highest level in
    // the fixture.
    for (int level = 1; level < 40; ++level) {
      auto row = Row<MSP_Hero_EXP>("Hero_EXP_LV" + std::to_string(level));
      row->Gold_Cnt = gold;
      row->Hero_Exp_0_Cnt = exp0;
      row->Hero_Exp_1_Cnt = exp1;
      rows[row->Key.str()] = row;
    }
    core->mspManager->Set_Hero_EXP(rows);
  }
  // Writes the purse the form compares with its costs, so it has to run before the form is opened
  // or its button tapped.
  void Hold(float gold, float exp0, float exp1) {
    UserSecureDataManager& store = *core->userSecureDataManager;
    store.SetData("Item_ETC_Gold", gold);
    store.SetData("Item_ETC_Hero_Exp_0", exp0);
    store.SetData("Item_ETC_Hero_Exp_1", exp1);
  }
  RecordPtr<MSP_Hero_Skill> SkillRow(const std::string& key) { return core->mspManager->Hero_Skill().at(key); }
  // The promotion form for the hero at `level`, counting the handler's calls.
  Promotion* Promote(int32_t level, const std::string& skill0, const std::string& skill1) {
    auto* popup = popUps->ShowAndGet<Promotion>(Promotion::Name, true);
    if (!popup) return nullptr;
    // An empty key stands for no skill and is passed as null. The hero is stored anew on each
    // call, so its level is the given one whatever happened before.
    popup->SetView(Own(1, level), skill0.empty() ? nullptr : SkillRow(skill0),
                   skill1.empty() ? nullptr : SkillRow(skill1), [this] { ++handled; });
    host.Step();
    return popup;
  }
  // Takes a number of levels instead of two skills; the form then has to find the changed slots
  // itself from the costume's lists.
  Promotion* RaiseMany(int32_t level, int32_t count) {
    auto* popup = popUps->ShowAndGet<Promotion>(Promotion::Name, true);
    if (!popup) return nullptr;
    popup->SetView(Own(1, level), count, [this] { ++handled; });
    host.Step();
    return popup;
  }
  PromotionResult* Result() { return popUps->Get<PromotionResult>(PromotionResult::Name); }
  // The slots whose open cells and level-up cells show, as "o<slot>" and "u<slot>".
  template <class Popup>
  static std::vector<std::string> Cells(const Popup& popup) {
    // A template because the form and its result carry the same two cell lists. Open cells come
    // first in the output, so expected lists must put "o2" before "u1".
    std::vector<std::string> shown;
    for (size_t i = 0; i < popup.item_SkillOpenList.size(); ++i)
      if (Shown(popup.item_SkillOpenList[i])) shown.push_back("o" + std::to_string(i));
    for (size_t i = 0; i < popup.item_SkillLevelUpList.size(); ++i)
      if (Shown(popup.item_SkillLevelUpList[i])) shown.push_back("u" + std::to_string(i));
    return shown;
  }
  static std::vector<size_t> Panels(const PromotionResult& result) {
    std::vector<size_t> shown;
    for (size_t i = 0; i < result.Panel_SkillObjList.size(); ++i)
      if (Shown(result.Panel_SkillObjList[i])) shown.push_back(i);
    return shown;
  }
  // Google Test builds a new fixture object for each test, so the count starts at 0 there but adds
  // up over the cases inside one test.
  int handled = 0;
};

// The skills are handed in here, so the form does no search of its own. Each case is followed
// through the button to the result popup, which must show the same cells as the form.
TEST_F(PromotionTest, ThePromotionShowsTheNextLevelsSkillChangeInTheFirstCellAndTheResultToo) {
  struct Case {
    std::string skill0, skill1;
    std::vector<std::string> cells;
    std::vector<size_t> panels;
  };
  // No change; a skill that opens with the first entry of its list; a passive that rises, which
  // still takes the first cells, not its slot's.
  for (const Case& c : {Case{"", "", {}, {}}, Case{"S_P1", "", {"o0"}, {0}}, Case{"S_P1", "S_P10", {"u0"}, {0}}}) {
    SCOPED_TRACE(c.skill0 + "/" + c.skill1);
    Promotion* popup = Promote(9, c.skill0, c.skill1);
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(c.cells, Cells(*popup));
    EXPECT_EQ(1, popup->_level);
    EXPECT_FALSE(popup->beforeSkillData);
    ASSERT_TRUE(Tap(popup->gameObject(), "Panel/Button_LevelUp"));
    EXPECT_FALSE(PopUpHubTest::Open(Promotion::Name));
    ASSERT_TRUE(PopUpHubTest::Open(PromotionResult::Name));
    PromotionResult* result = Result();
    EXPECT_EQ(c.cells, Cells(*result));
    EXPECT_EQ(c.panels, Panels(*result));
    ASSERT_TRUE(Tap(result->gameObject(), "Panel/Button_Close"));
    EXPECT_FALSE(PopUpHubTest::Open(PromotionResult::Name));
  }
  // One call for each of the three cases, since the count isn't reset between them.
  EXPECT_EQ(3, handled);
  Promotion* popup = Promote(9, "S_P1", "");
  // The level is again the place in the costume's list: S_P1 is entry 1 and S_P10 entry 2.
  EXPECT_EQ("1", Shown(popup->item_SkillOpenList[0]->text_skillLv.Get()));
  EXPECT_EQ("S_P1", popup->item_SkillOpenList[0]->skillItem->data()->Key.str());
  popup = Promote(9, "S_P1", "S_P10");
  const Item_SkillLevelUp& up = *popup->item_SkillLevelUpList[0];
  EXPECT_EQ("1", Shown(up.text_skillLv0.Get()));
  EXPECT_EQ("2", Shown(up.text_skillLv1.Get()));
  EXPECT_EQ("S_P10", up.skillItem1->data()->Key.str());
}

// From 9 by 12 the hero ends at level 21. Twelve levels cost 1200 gold and 120 of material 0, more
// than the default 1000 and 100, so the test holds more; with the default purse the button would
// not reach the result.
TEST_F(PromotionTest, ManyLevelsShowOneCellPerChangedSlotFromTheSkillBeforeToTheSkillAfter) {
  struct Case {
    int32_t level, count;
    std::vector<std::string> cells;
    std::vector<size_t> panels;
  };
  // From 9 by 12 the first passive passes 10 and 20: one cell from S_P1 to S_P20, S_P10 not shown;
  // the second passive opens S_P10 in its own cell 2. From 11 by 2 no key changes.
  Hold(5000, 500, 0);
  for (const Case& c : {Case{9, 12, {"o2", "u1"}, {1, 2}}, Case{11, 2, {}, {}}}) {
    SCOPED_TRACE(std::to_string(c.level) + "+" + std::to_string(c.count));
    Promotion* popup = RaiseMany(c.level, c.count);
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(c.count, popup->_level);
    EXPECT_EQ(c.cells, Cells(*popup));
    ASSERT_TRUE(Tap(popup->gameObject(), "Panel/Button_LevelUp"));
    ASSERT_TRUE(PopUpHubTest::Open(PromotionResult::Name));
    EXPECT_EQ(c.cells, Cells(*Result()));
    EXPECT_EQ(c.panels, Panels(*Result()));
  }
  Promotion* popup = RaiseMany(9, 12);
  const Item_SkillLevelUp& up = *popup->item_SkillLevelUpList[1];
  // The cell spans the whole rise, so its levels read 1 and 3 and the row between them is skipped.
  EXPECT_EQ("S_P1", up.skillItem0->data()->Key.str());
  EXPECT_EQ("S_P20", up.skillItem1->data()->Key.str());
  EXPECT_EQ("1", Shown(up.text_skillLv0.Get()));
  EXPECT_EQ("3", Shown(up.text_skillLv1.Get()));
  // The cost is the sum of the twelve levels.
  EXPECT_EQ(CurrencyUtils::ToCostString_Round1(5000) + "/" + CurrencyUtils::ToCostString_Round1(1200),
            Shown(popup->text_Currency0.Get()));
  EXPECT_EQ(CurrencyUtils::ToCostString_Round1(500) + "/" + CurrencyUtils::ToCostString_Round1(120),
            Shown(popup->text_Currency1.Get()));
  // With enough gold the text has the form's normal colour; the shortage test expects red.
  EXPECT_EQ(popup->color_Skill, popup->text_Currency0->color);
}

// The first shortage found decides what opens, and the later ones aren't reported. That is why the
// case with both gold and material 0 short expects the shop alone and no lack text. Holding
// exactly the cost is enough.
TEST_F(PromotionTest, TheButtonChecksGoldThenMaterialZeroThenMaterialOne) {
  struct Case {
    const char* what;
    float gold, exp0, exp1;      // held
    int32_t exp1Cost;
    bool shop;                   // the gold page of the mini shop
    std::string lack;            // the currency-lack text, empty when none
    bool goesAhead;
  };
  const std::string lack0 = GameUtils::I2Format("UI_PopUp_CurrencyLack_Description_0");
  const std::string lack1 = GameUtils::I2Format("UI_PopUp_CurrencyLack_Description_1");
  for (const Case& c : {Case{"gold exactly the cost, no material 1", 100, 10, 0, 0, false, "", true},
                        Case{"gold and material 0 short", 99, 9, 0, 0, true, "", false},
                        Case{"material 0 short", 100, 9, 0, 0, false, lack0, false},
                        Case{"material 1 short", 100, 10, 2, 3, false, lack1, false},
                        Case{"material 1 enough", 100, 10, 3, 3, false, "", true}}) {
    SCOPED_TRACE(c.what);
    // Popups left open by the previous case would otherwise satisfy or break the checks on which
    // ones are open.
    popUps->HideAll();
    Costs(100, 10, c.exp1Cost);
    Hold(c.gold, c.exp0, c.exp1);
    handled = 0;
    Promotion* popup = Promote(20, "", "");
    ASSERT_NE(nullptr, popup);
    // A material with cost 0 is hidden, and its check passes with 0 held.
    EXPECT_EQ(c.exp1Cost != 0, Shown(popup->obj_HeroExp1));
    EXPECT_EQ(c.gold < 100, popup->text_Currency0->color == base::Color(1, 0, 0, 1));
    EXPECT_EQ(c.gold < 100 ? "99/100" : "100/100", Shown(popup->text_Currency0.Get()));
    // The shop may remain from an earlier case with its recorded calls, or not exist yet. Clearing
    // the list makes the later comparison count only what this tap causes.
    auto* shop = popUps->Get<UI_Popup_MiniShop_HalvaneStandIn>(UI_Popup_MiniShop_HalvaneLink::Name);
    if (shop) shop->calls.clear();
    ASSERT_TRUE(Tap(popup->gameObject(), "Panel/Button_LevelUp"));
    // The form closes on the button in each case, whether the level-up goes ahead or not.
    EXPECT_FALSE(PopUpHubTest::Open(Promotion::Name));
    EXPECT_EQ(c.goesAhead ? 1 : 0, handled);
    EXPECT_EQ(c.goesAhead, PopUpHubTest::Open(PromotionResult::Name));
    EXPECT_EQ(c.shop, PopUpHubTest::Open(UI_Popup_MiniShop_HalvaneLink::Name));
    if (c.shop) {
      shop = popUps->Get<UI_Popup_MiniShop_HalvaneStandIn>(UI_Popup_MiniShop_HalvaneLink::Name);
      ASSERT_NE(nullptr, shop);
      EXPECT_EQ(std::vector<std::string>{"SetView_GoldShop()"}, shop->calls);
    }
    EXPECT_EQ(!c.lack.empty(), PopUpHubTest::Open(UI_PopUp_CurrencyLack::Name));
    if (!c.lack.empty()) {
      EXPECT_EQ(c.lack, Shown(popUps->Get<UI_PopUp_CurrencyLack>(UI_PopUp_CurrencyLack::Name)->text.Get()));
    }
  }
}

// Uses a hero who could afford the level-up and has a skill change waiting, so only the choice of
// button keeps the result and the handler away.
TEST_F(PromotionTest, TheCloseButtonShowsNoResultAndCallsNoHandler) {
  Promotion* popup = Promote(9, "S_P1", "S_P10");
  ASSERT_NE(nullptr, popup);
  ASSERT_TRUE(Tap(popup->gameObject(), "Panel/Button_Close"));
  EXPECT_FALSE(PopUpHubTest::Open(Promotion::Name));
  EXPECT_FALSE(PopUpHubTest::Open(PromotionResult::Name));
  EXPECT_EQ(0, handled);
}

// Levels are places within one list, so two keys from different lists have no common numbering.
// The icons and title change to the new skills, while the texts and stored levels stay at the 1
// and 2 left by S_P1 and S_P10.
TEST_F(PromotionTest, ALevelUpCellWhoseKeysLieInTwoListsKeepsItsLevelTexts) {
  Promotion* popup = Promote(9, "S_P1", "S_P10");
  ASSERT_NE(nullptr, popup);
  Item_SkillLevelUp& up = *popup->item_SkillLevelUpList[0];
  up.SetSkillLevelUp("Costume_T", SkillRow("S_Active"), SkillRow("S_P20"));
  EXPECT_EQ("S_Active", up.skillItem0->data()->Key.str());
  EXPECT_EQ("S_P20", up.skillItem1->data()->Key.str());
  EXPECT_EQ(GameUtils::I2Format("Name_S_P20"), Shown(up.text_skillTitle1.Get()));
  EXPECT_EQ("1", Shown(up.text_skillLv0.Get()));
  EXPECT_EQ("2", Shown(up.text_skillLv1.Get()));
  EXPECT_EQ(1, up._heroSkillLevel0);
  EXPECT_EQ(2, up._heroSkillLevel1);
}

// Both popups as the screen draws them, with a skill rising and the costs, inside the canvas.
TEST_F(PromotionTest, ThePromotionAndItsResultAreDrawnInsideTheCanvas) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  // Twelve levels cost 15000 gold, 120 of material 0 and 24 of material 1. The purse below covers
  // these, which the test needs to get past the button to the result, and the nonzero third cost
  // brings its field into the picture.
  Costs(1250, 10, 2);
  Hold(123456, 200, 30);
  Promotion* popup = RaiseMany(9, 12);
  ASSERT_NE(nullptr, popup);
  ExpectDrawnInside(*window, *popup, "promotion");
  ASSERT_TRUE(Tap(popup->gameObject(), "Panel/Button_LevelUp"));
  ASSERT_TRUE(PopUpHubTest::Open(PromotionResult::Name));
  ExpectDrawnInside(*window, *Result(), "promotion-result");
}

}  // namespace herodetailtest
}  // namespace halvane
