// The ability description panel: browsing the catalogue's neighbours, the level slider, and a
// tap on the entry already shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/framework/PopUpHubFixture.h"
#include "ui/ingame/SelectShotScreens.h"
#include "ui/ingame/UI_AbilityDataDescription.h"
#include "world/maps/MapLinks.h"
#include "world/stage/flow/StageOwnerLinks.h"

namespace halvane {
namespace abilitydescriptiontest {

using SlotData = UI_Popup_SelectShot::SlotData;

// Fixture with the panel open and a catalogue of three abilities. The tests hand the catalogue to
// setData with a chapter and an index, then read the panel's icons, texts and slider.
class AbilityDescriptionTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    // These links are process-wide. They are remembered before the install call and put back in
    // TearDown, so the screens installed here do not reach the next test.
    mapBefore = MapLinks::screens;
    stageBefore = StageOwnerLinks::screens;
    InstallSelectShotScreens();
    panel = popUps->ShowAndGet<UI_AbilityDataDescription>(UI_AbilityDataDescription::Name, true);
    ASSERT_NE(nullptr, panel);
    // Three abilities: one level, four levels, one level.
    const std::vector<std::vector<SlotData>> abilities = {
        {Level("A", 0)}, {Level("B", 0), Level("B", 1), Level("B", 2), Level("B", 3)}, {Level("C", 0)}};
    for (size_t i = 0; i < abilities.size(); ++i) {
      engine::GameObject* cell = engine::GameObject::Create("Cell_" + std::to_string(i));
      auto* data = cell->AddComponent<UI_AbilityData>();
      // The index given to each cell is its place in the catalogue, the same number the panel uses
      // to find an entry's neighbours.
      data->initAbilityData(abilities[i], static_cast<int32_t>(i));
      catalogue.emplace_back(data);
    }
  }
  void TearDown() override {
    MapLinks::screens = mapBefore;
    StageOwnerLinks::screens = stageBefore;
    PopUpHubTest::TearDown();
  }
  // Name, description and icon each carry the ability and the level, so one compared string, such
  // as "Icons/B2", shows which entry and level the panel took.
  static SlotData Level(const std::string& ability, int level) {
    SlotData d;
    d.name = ability + " level " + std::to_string(level);
    d.description = ability + " does " + std::to_string(level) + " {[0]}";
    d.icon = "Icons/" + ability + std::to_string(level);
    return d;
  }
  // Looks at the component's own switch, not its object: an end of the catalogue disables the icon
  // while its button background stays and changes sprite.
  bool On(const engine::Component* c) const { return c && c->enabled(); }

  UI_AbilityDataDescription* panel = nullptr;
  std::vector<engine::Ref<UI_AbilityData>> catalogue;
  MapScreensLink* mapBefore = nullptr;
  StageScreensLink* stageBefore = nullptr;
};

TEST_F(AbilityDescriptionTest, TheEndsDisableTheirSideAndMovingBeyondDoesNothing) {
  panel->setData(&catalogue, 1, 0);
  EXPECT_FALSE(On(panel->abilityPreviousIcon.Get()));
  EXPECT_EQ(panel->nullBtnBG, panel->abilityPreviousBtnBG->sprite());
  EXPECT_TRUE(On(panel->abilityNextIcon.Get()));
  EXPECT_EQ("Icons/B0", panel->abilityNextIcon->sprite());
  EXPECT_EQ(panel->notNullBtnBG, panel->abilityNextBtnBG->sprite());
  // Index 0 is the left end, and the panel stays there instead of wrapping to the last entry. The
  // same holds on the right at index 2.
  panel->moveLeft();
  EXPECT_EQ(0, panel->_currentIndex);
  panel->moveRight();
  panel->moveRight();
  EXPECT_EQ(2, panel->_currentIndex);
  EXPECT_EQ("C level 0", Shown(panel->abilityTitle.Get()));
  EXPECT_FALSE(On(panel->abilityNextIcon.Get()));
  EXPECT_EQ(panel->nullBtnBG, panel->abilityNextBtnBG->sprite());
  EXPECT_EQ("Icons/B0", panel->abilityPreviousIcon->sprite());
  panel->moveRight();
  EXPECT_EQ(2, panel->_currentIndex);
}

TEST_F(AbilityDescriptionTest, TheSliderStepsThroughTheLevelsOfAnAbilityWithSeveral) {
  panel->setData(&catalogue, 1, 0);
  EXPECT_FALSE(panel->slider->gameObject()->activeSelf());
  panel->setData(&catalogue, 1, 1);
  ASSERT_TRUE(panel->slider->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(0, panel->slider->value());
  // The slider's range is the highest level index, so four levels run from 0 to 3. An ability with
  // a single level has nothing to choose, and its slider is switched off.
  EXPECT_FLOAT_EQ(3, panel->slider->maxValue);
  panel->slider->SetValue(2);
  EXPECT_EQ("B level 2", Shown(panel->abilityTitle.Get()));
  // A placeholder in a description is shown as written.
  EXPECT_EQ("B does 2 {[0]}", Shown(panel->abilityDescription.Get()));
  EXPECT_EQ("Icons/B2", panel->abilityCurrentIcon->sprite());
  // The neighbours stay.
  EXPECT_EQ("Icons/A0", panel->abilityPreviousIcon->sprite());
  // Tapping the entry already shown in the same chapter keeps the panel as it is.
  panel->setData(&catalogue, 1, 1);
  EXPECT_EQ("B level 2", Shown(panel->abilityTitle.Get()));
  EXPECT_FLOAT_EQ(2, panel->slider->value());
  // Another chapter's catalogue always refreshes.
  panel->setData(&catalogue, 2, 1);
  // The refresh also goes back to the first level, although the slider stood at 2 for the same
  // entry.
  EXPECT_EQ("B level 0", Shown(panel->abilityTitle.Get()));
}

TEST_F(AbilityDescriptionTest, BadIndexesAndMissingListsChangeNothing) {
  panel->setData(&catalogue, 1, 1);
  // The rejected calls with a list argument name chapter 3, so one that got through would show in
  // _curChapter as well as in the index. Index 3 is one past the last of the three entries.
  panel->setData(nullptr, 3, 0);
  panel->setData(&catalogue, 3, -1);
  panel->setData(&catalogue, 3, 3);
  panel->setData(7);
  EXPECT_EQ(1, panel->_currentIndex);
  EXPECT_EQ(1, panel->_curChapter);
  // A cell raises its index when tapped, and a group without levels leaves it as it was.
  int raised = -1;
  catalogue[2]->abilityEvent.Subscribe([&](int32_t i) { raised = i; });
  catalogue[2]->onClickEvent();
  EXPECT_EQ(2, raised);
  // The cell's level list does become empty, but its index stays 2 rather than turning into the 3
  // passed here, and its shown data is still that of C.
  catalogue[2]->initAbilityData(9, 12345, 3);
  EXPECT_EQ(2, catalogue[2]->index);
  EXPECT_TRUE(catalogue[2]->levelDatas.empty());
  EXPECT_EQ("C level 0", catalogue[2]->data.name);
}

}  // namespace abilitydescriptiontest
}  // namespace halvane
