// The pause screen: the held cards it lists and their used-up time, the star missions, the stage
// line, the home button inside and outside a stage, and the way back with its transition toast.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/balance/BuffSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShotSchemas.h"
#include "data/balance/StageSchemas.h"
#include "save/CurrentShotData.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/ingame/UI_Pause.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {
namespace {

// Drives the real pause pop-up through the hub fixture and checks what its widgets hold. A test
// first fills the balance tables and the player's save data, then calls RunningStage to publish a
// stage through the static InGameLink, then Show to open the screen. The card and star tests call
// the fill method again after changing a slot or a row, so the assertions read that second pass.
// Without RunningStage the screen opens as outside a stage. TearDown clears the link, so no test
// inherits another's stage.
template <class T>
void AddCard(SchemaDictionary<T>& rows, const std::string& key, int32_t index, int32_t duration,
             int32_t isBase = 0, const std::string& skill = "") {
  auto row = std::make_shared<T>();
  row->Key = key;
  row->Index = index;
  row->Duration = duration;
  row->NameText_Key = base::Text(key + "_Name");
  row->Icon = base::Text(key + "_Icon");
  // Schemas differ in their fields: a type without IsBase or Skill_ID still compiles here, and the
  // argument is silently dropped.
  if constexpr (requires { row->IsBase; }) row->IsBase = isBase;
  if constexpr (requires { row->Skill_ID; }) row->Skill_ID = base::Text(skill);
  rows[key] = row;
}

class PauseScreenTest : public popuptest::PopUpHubTest {
 protected:
  // The link is static and outlives the fixture, so it is cleared before the base teardown runs.
  void TearDown() override {
    InGameLink::SetInstance(nullptr);
    PopUpHubTest::TearDown();
  }
  // Gives null when the hub opens nothing or the object lacks the component, so callers assert
  // before using it.
  UI_Pause* Show() {
    engine::GameObject* open = popUps->ShowObject(UI_Pause::Name, true);
    return open ? open->GetComponent<UI_Pause>() : nullptr;
  }
  // A running stage root with chapter 2, stage 4 as its data.
  InGame* RunningStage() {
    engine::GameObject* object = engine::GameObject::Create("Stage");
    // Kept inactive until the owner, the link and the stage data are all set, so nothing that runs
    // on activation meets a half-built stage.
    object->SetActive(false);
    auto* root = object->AddComponent<InGame>();
    auto* owner = object->AddComponent<StageManager>();
    root->stageManager = owner;
    InGameLink::SetInstance(root);
    stage = std::make_shared<StageDataSet>();
    stage->stageType = GameDefine::StageType::Normal;
    stage->chapterLevel = 2;
    stage->level = 4;
    stage->stageLevel = base::Text("Chapter2_Stage4");
    owner->SetStageData(stage);
    object->SetActive(true);
    return root;
  }
  // Sprite names in slot order. Null slots, which a resize can create, and inactive ones are
  // skipped, so the result shows order but not gaps.
  static std::vector<std::string> ShownNames(const UI_Pause& pause) {
    std::vector<std::string> names;
    for (const auto& icon : pause.abilityIcons)
      if (icon && icon->gameObject()->activeSelf()) names.push_back(icon->Image_currentAbilities->sprite());
    return names;
  }
  std::shared_ptr<StageDataSet> stage;
};

TEST_F(PauseScreenTest, BaseCardsAndTheLeadersOwnBuffTakeNoSlotAndTheSlotsFillInKindOrder) {
  MSPManager& balance = *core->mspManager;
  UserSecureDataManager& store = *core->userSecureDataManager;
  const std::string leader = store.GetCurrentCostumeData();
  // The leader's name is built into a skill id below; an empty one would give "Skill__Passive" and
  // the exclusion would not be tested.
  ASSERT_FALSE(leader.empty());
  SchemaDictionary<MSP_Shot_Type> types;
  AddCard(types, "Shot_Type_1", 1, -1, /*isBase=*/1);
  balance.Set_Shot_Type(types);
  SchemaDictionary<MSP_Shot_Flight> flights;
  AddCard(flights, "Shot_Flight_1", 1, 20);
  AddCard(flights, "Shot_Flight_2", 2, -1);
  balance.Set_Shot_Flight(flights);
  SchemaDictionary<MSP_Buff_Choice> buffs;
  AddCard(buffs, "Buff_Choice_1", 1, 30);
  AddCard(buffs, "Buff_Choice_2", 2, -1, 0, "Skill_" + leader + "_Passive");
  AddCard(buffs, "Buff_Choice_3", 3, 10);
  AddCard(buffs, "Buff_Choice_4", 4, 10);
  AddCard(buffs, "Buff_Choice_5", 5, 10);
  balance.Set_Buff_Choice(buffs);
  // Each remaining-time list runs parallel to its card list: flight card 1 has 5 s left, flight
  // card 2 has -1, meaning no limit.
  CurrentShotData shots;
  shots.currentShotType = {1};
  shots.shotTypeRemainTime = {-1};
  shots.currentShotFlight = {1, 2};
  shots.shotFlightRemainTime = {5, -1};
  shots.currentBuffChoice = {1, 2, 3, 4, 5};
  shots.buffChoiceRemainTime = {15, -1, 10, 10, 10};
  store.SetCurrentShotData(shots);
  RunningStage();

  UI_Pause* pause = Show();
  ASSERT_NE(pause, nullptr);
  pause->abilityIcons.resize(5);  // a layout of five slots
  pause->ShowCurrentAbilities();
  // Nine cards are not all shown: of the eight held, the base shot type and Buff_Choice_2, the
  // leader's own, drop out. Six remain for five slots, flights before buffs, so Buff_Choice_5
  // finds no room.
  EXPECT_EQ(ShownNames(*pause),
            (std::vector<std::string>{"Shot_Flight_1_Icon", "Shot_Flight_2_Icon", "Buff_Choice_1_Icon",
                                      "Buff_Choice_3_Icon", "Buff_Choice_4_Icon"}));
  // Duration 20 with 5 s left has run three quarters; a card without a limit shows nothing.
  EXPECT_FLOAT_EQ(pause->abilityIcons[0]->Image_currentAbilities_Duration->fillAmount(), 0.75f);
  EXPECT_FLOAT_EQ(pause->abilityIcons[1]->Image_currentAbilities_Duration->fillAmount(), 0);
  // Slot 2 holds Buff_Choice_1: 15 s left of 30 gives 1 - 15/30 = 0.5.
  EXPECT_FLOAT_EQ(pause->abilityIcons[2]->Image_currentAbilities_Duration->fillAmount(), 0.5f);
}

// The last two cases guard durations that are not positive: plain 1 - remain/duration would give 4
// for {-1, 3} and divide by zero for {0, 0}. Both must give an empty fill.
TEST(UI_Pause_AbilityIconTest, TheFillIsTheShareOfTheCardsTimeAlreadyRun) {
  const struct {
    int32_t duration;
    float remain, fill;
  } cases[] = {{20, 5, 0.75f}, {20, 20, 0}, {20, 0, 1}, {-1, 3, 0}, {0, 0, 0}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(UI_Pause_AbilityIcon::ElapsedShare(c.duration, c.remain), c.fill)
        << c.duration << " " << c.remain;
}

TEST_F(PauseScreenTest, StarRowsShowTheHeldStarsAndAMissingMissionKeepsItsRow) {
  MSPManager& balance = *core->mspManager;
  const std::string known0 = "StarGet_StageClear", known1 = "StarGet_NoDeath";
  for (const std::string& key : {known0, known1}) {
    auto mission = std::make_shared<MSP_StarGet>();
    mission->Key = base::Text(key);
    mission->Type = static_cast<int32_t>(GameDefine::MissionType::StageClear);
    mission->DescriptionText_Key = base::Text(key + "_Description");
    balance.SetRow<MSP_StarGet>(key, mission);
  }
  auto row = std::make_shared<MSP_NormalStage>();
  // Must equal the stageLevel that RunningStage sets, since the screen finds its missions and
  // stars by that key.
  row->Key = "Chapter2_Stage4";
  // List position decides the row. The middle key has no StarGet row in the table, and the third
  // mission must still land in row 2 rather than move up.
  row->MissionType = base::List<base::Text>(
      std::vector<base::Text>{base::Text(known0), base::Text("StarGet_Missing"), base::Text(known1)});
  balance.SetRow<MSP_NormalStage>("Chapter2_Stage4", row);
  // Stars are zero-based mission positions: {1, 2} leaves row 0 unlit and lights row 2.
  core->userSecureDataManager->SetStageStarData("Chapter2_Stage4", OrderedSet<int32_t>{1, 2});
  RunningStage();

  UI_Pause* pause = Show();
  ASSERT_NE(pause, nullptr);
  ASSERT_EQ(pause->starMissions.size(), 3u);
  UI_Pause_StarMission* missing = pause->starMissions[1].Get();
  // A marker text: if the refresh wrote to the row of the missing mission, "kept" would be gone.
  missing->Text_Mission->SetText("kept");
  pause->ShowCurrentStarMissions();
  EXPECT_FALSE(pause->starMissions[0]->Image_StarOn->gameObject()->activeSelf());
  EXPECT_TRUE(pause->starMissions[0]->Image_StarOff->gameObject()->activeSelf());
  EXPECT_EQ(pause->starMissions[0]->_missionData.missionKey.str(), known0);
  EXPECT_TRUE(pause->starMissions[2]->Image_StarOn->gameObject()->activeSelf());
  EXPECT_EQ(missing->Text_Mission->text(), "kept");
  EXPECT_TRUE(missing->_missionData.missionKey.IsNullOrEmpty());
}

TEST_F(PauseScreenTest, OutsideAStageTheHomeButtonIsOffAndInsideItShowsTheStageLine) {
  UI_Pause* pause = Show();
  ASSERT_NE(pause, nullptr);
  EXPECT_FALSE(pause->btn_Home->activeSelf());
  popUps->Hide(UI_Pause::Name);
  Run(0.1);

  RunningStage();
  pause = Show();
  ASSERT_NE(pause, nullptr);
  EXPECT_TRUE(pause->btn_Home->activeSelf());
  EXPECT_TRUE(pause->text_stageInfo->gameObject()->activeSelf());
  // The line's text is read only after some frames have run. Looking for just the digits of
  // chapter 2 and stage 4 keeps the check independent of the wording around them.
  Run(0.05);
  EXPECT_NE(pause->text_stageInfo->text().find('2'), std::string::npos) << pause->text_stageInfo->text();
  EXPECT_NE(pause->text_stageInfo->text().find('4'), std::string::npos) << pause->text_stageInfo->text();
}

TEST_F(PauseScreenTest, HomeDuringATransitionShowsTheToastAndResumeAndHideAllCloseIt) {
  InGame* root = RunningStage();
  UI_Pause* pause = Show();
  ASSERT_NE(pause, nullptr);
  // Set after the screen is open, so only the home press meets the transition: the toast appears,
  // the return prompt does not, and the pause screen stays.
  root->TransitionType = InGameTransitionType::IsTransiting;
  pause->HomeButtonClicked();
  EXPECT_TRUE(Open("UI_Information"));
  EXPECT_FALSE(Open("UI_Popup_ReturnToMainMenu"));
  EXPECT_TRUE(Open(UI_Pause::Name));

  pause->ButtonClicked();
  EXPECT_FALSE(Open(UI_Pause::Name));
  // Resume has just closed the screen, so it is reopened to give HideAllPause something to close.
  ASSERT_NE(Show(), nullptr);
  UI_Pause::HideAllPause();
  EXPECT_FALSE(Open(UI_Pause::Name));
}

TEST_F(PauseScreenTest, ATappedCardShowsItsNameAndTheNextPressHidesIt) {
  RunningStage();
  UI_Pause* pause = Show();
  ASSERT_NE(pause, nullptr);
  UI_Pause_AbilityIcon* icon = pause->abilityIcons[0].Get();
  // No cards are set up in this test, so the slot is switched on and given its parent and name by
  // hand.
  icon->gameObject()->SetActive(true);
  icon->parent = pause;
  icon->nameText->SetText("Triple Shot");
  icon->OnButtonClicked();
  EXPECT_TRUE(pause->obj_tooltip->activeSelf());
  // After the tap the tooltip hangs under the screen itself, not under the tapped icon.
  EXPECT_EQ(pause->obj_tooltip->transform()->parent(), pause->transform());
  pause->HideTooltip();
  EXPECT_FALSE(pause->obj_tooltip->activeSelf());
}

}  // namespace
}  // namespace halvane
