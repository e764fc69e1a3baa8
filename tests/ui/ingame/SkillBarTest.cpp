// The HUD's skill bar on the HUD template: the icons a team fills (and the ones it leaves off),
// the speed button's modes and scales, the assemble button's first-use guides, the bottom view's
// switch-on refresh and the first-use state of a skill.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/heroes/PlayerManager.h"
#include "battle/skills/PotionDataSet.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/HeroesDataSet.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/SkillSchemas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/camera/Projection.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDriver.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/framework/UI_Information.h"
#include "ui/ingame/DPadManager.h"
#include "ui/ingame/InGameHud.h"
#include "ui/ingame/OutGame.h"
#include "ui/ingame/UI_HeroInfoView.h"
#include "ui/ingame/UI_LeftArea.h"
#include "ui/ingame/UI_Pause.h"
#include "ui/ingame/UI_SkillAndPotion.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {
namespace {

class SkillBarTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    engine::GameObject* object = engine::GameObject::Create("Stage");
    object->SetActive(false);
    root = object->AddComponent<InGame>();
    root->playerManager = object->AddComponent<PlayerManager>();
    root->StageType = GameDefine::StageType::Normal;
    root->dPadManager = pad = object->AddComponent<DPadManager>();
    InGameLink::SetInstance(root);
    hud = OutGame::MakeOrFind();
    ASSERT_NE(hud, nullptr);
    bar = dynamic_cast<UI_SkillAndPotion*>(hud->SkillAndPotion());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->SpecialSkillIconList.size(), 5u);
  }
  void TearDown() override {
    InGameLink::SetInstance(nullptr);
    PopUpHubTest::TearDown();
  }
  UserSecureDataManager& Store() { return *core->userSecureDataManager; }
  // Heroes 0 to 4, each with its own active skill Skill_i from level 1; a hero whose only active
  // skill needs level 10 has none yet.
  void Heroes(const std::vector<int32_t>& withoutActive = {}) {
    if (!core->_HeroesDataSet) core->_HeroesDataSet = std::make_shared<HeroesDataSet>();
    SchemaDictionary<MSP_Costume> costumes;
    SchemaDictionary<MSP_Hero_Skill> skills;
    for (int32_t i = 0; i < 5; ++i) {
      const std::string n = std::to_string(i);
      auto hero = std::make_shared<MSP_HeroData>();
      hero->Key = base::Text("Hero_" + n);
      hero->Level = 1;
      core->_HeroesDataSet->UserData[i] = hero;
      auto skill = std::make_shared<MSP_Hero_Skill>();
      skill->Key = base::Text("Skill_" + n);
      skill->Icon = base::Text("Icon_Skill_" + n);
      const bool late = std::find(withoutActive.begin(), withoutActive.end(), i) != withoutActive.end();
      skill->UseHeroLV = late ? 10 : 0;
      skills["Skill_" + n] = skill;
      auto costume = std::make_shared<MSP_Costume>();
      costume->Key = base::Text("Hero_" + n);
      costume->ActiveSkill_01 = std::vector<base::Text>{base::Text("Skill_" + n)};
      costumes["Hero_" + n] = costume;
    }
    core->mspManager->Set_Costume(costumes);
    core->mspManager->Set_Hero_Skill(skills);
  }
  void Team(const std::vector<int32_t>& team) {
    Store().SetCurrentHeroTeam(Store().GetSelectedHeroTeam(), team);
  }
  // The in-stage features opened by their rows, as a player past Chapter 1 Stage 1 has them.
  void OpenFeatures() {
    for (const char* key : {"SystemOpen_Ingame_001", "SystemOpen_Ingame_002"}) {
      auto row = std::make_shared<MSP_SystemOpen>();
      row->Key = base::Text(key);
      row->StageLV = std::vector<int32_t>{1, 0};
      core->mspManager->SetRow<MSP_SystemOpen>(key, row);
    }
  }
  std::vector<std::string> Icons() const {
    std::vector<std::string> shown;
    for (const auto& icon : bar->SpecialSkillIconList)
      shown.push_back(icon->gameObject()->activeSelf() ? icon->Image_SkillImage->sprite() : "off");
    return shown;
  }
  int32_t Tutorial(const char* name) { return Store().GetInGameTutorial(name); }

  InGame* root = nullptr;
  DPadManager* pad = nullptr;
  OutGame* hud = nullptr;
  UI_SkillAndPotion* bar = nullptr;
};

TEST_F(SkillBarTest, ATeamFillsTheIconsOfItsSlotsAndEmptySlotsOrHeroesWithoutAnActiveSkillGoOff) {
  Heroes({3});
  Team({0, 1, 2, 3, 4});
  bar->SetSpecialSkillList();
  EXPECT_EQ(Icons(), (std::vector<std::string>{"Icon_Skill_0", "Icon_Skill_1", "Icon_Skill_2", "off",
                                               "Icon_Skill_4"}));
  // After a team change the icons of the emptied slots do not keep the heroes who left.
  Team({0, -1, 2, -1, 4});
  bar->SetSpecialSkillList();
  EXPECT_EQ(Icons(),
            (std::vector<std::string>{"Icon_Skill_0", "off", "Icon_Skill_2", "off", "Icon_Skill_4"}));
  ASSERT_NE(bar->SpecialSkillDataList[2], nullptr);
  EXPECT_EQ(bar->SpecialSkillDataList[2]->key, "Skill_2");
  EXPECT_EQ(bar->SpecialSkillDataList[1], nullptr);
  EXPECT_EQ(bar->IconAt(1), nullptr);
  // A tap on an emptied slot finds nobody and changes nothing.
  bar->OnSkillButtonClicked_0(1);
  EXPECT_EQ(Tutorial("SkillFirstUseGuide"), 0);
}

TEST_F(SkillBarTest, TheBottomViewSwitchedOffAndOnRunsTheSwitchOnRefreshAgain) {
  Heroes();
  Team({0, 1, -1, -1, -1});
  // The bar is up already: the bottom view leaves it as it was.
  hud->OnOffBottomView(true);
  EXPECT_EQ(Icons()[1], "off");
  hud->OnOffBottomView(false);
  hud->OnOffBottomView(true);
  EXPECT_EQ(Icons()[1], "Icon_Skill_1");
  Team({0, -1, 2, -1, -1});
  hud->OnOffBottomView(false);
  EXPECT_FALSE(hud->ui_SkillAndPotion->activeSelf());
  hud->OnOffBottomView(true);
  EXPECT_TRUE(hud->ui_SkillAndPotion->activeSelf());
  EXPECT_EQ(Icons(), (std::vector<std::string>{"Icon_Skill_0", "off", "Icon_Skill_2", "off", "off"}));
}

TEST_F(SkillBarTest, TheSpeedModeSetsItsScaleAndFaceAndWithoutABuyOrAVideoTheButtonDoesNothing) {
  using Faster = GameDefine::TimeFasterType;
  const struct {
    bool threeTimes, twoTimes;
    Faster type;
    float scale;
    size_t face;
  } cases[] = {
      {true, false, Faster::TimeFaster, 1.65f, 2},
      {true, true, Faster::TimeFaster, 1.65f, 2},
      {false, true, Faster::TimeFaster, 1.35f, 1},
      {true, true, Faster::Normal, 1.0f, 0},
  };
  for (const auto& c : cases) {
    bar->checkCanFaster3x = c.threeTimes;
    bar->checkCanFaster2x = c.twoTimes;
    root->TimeFasterType = c.type;
    bar->SetCurrentFasterType(static_cast<int32_t>(c.type));
    EXPECT_FLOAT_EQ(InGameLink::TimeScale, c.scale) << c.threeTimes << c.twoTimes;
    for (size_t face = 0; face < 3; ++face)
      EXPECT_EQ(bar->Obj_FasterButtons[face]->activeSelf(), face == c.face) << face;
    EXPECT_EQ(Store().GetInGameTimeFaster(), static_cast<int32_t>(c.type));
  }
  // Neither bought nor granted by a video: a click leaves the normal speed as it is.
  bar->checkCanFaster3x = bar->checkCanFaster2x = false;
  root->TimeFasterType = Faster::Normal;
  bar->OnFasterButtonClicked();
  EXPECT_EQ(root->TimeFasterType, Faster::Normal);
  EXPECT_FLOAT_EQ(InGameLink::TimeScale, 1.0f);
  // With a 2x window the same click speeds the stage up, and a second one slows it again.
  bar->checkCanFaster2x = true;
  bar->OnFasterButtonClicked();
  EXPECT_EQ(root->TimeFasterType, Faster::TimeFaster);
  EXPECT_FLOAT_EQ(InGameLink::TimeScale, 1.35f);
  bar->OnFasterButtonClicked();
  EXPECT_FLOAT_EQ(InGameLink::TimeScale, 1.0f);
}

TEST_F(SkillBarTest, WithoutABuyOrAVideoWindowTheSpeedButtonHides) {
  Store().SetLatestGetX2SpeedTicks(0);
  bar->Btn_TimesFaster->SetActive(true);
  bar->CheckFaster().Forget();
  Run(0.5);
  EXPECT_FALSE(bar->checkCanFaster3x);
  EXPECT_FALSE(bar->checkCanFaster2x);
  EXPECT_FALSE(bar->Btn_TimesFaster->activeSelf());
}

TEST_F(SkillBarTest, TheFirstAssemblePressShowsTheMoveGuideAndTheFirstStickTouchStoresTwoAndHidesIt) {
  OpenFeatures();
  Store().SetInGameTutorial("MoveGuide", 1);  // the move guide itself was seen before
  bar->gameObject()->SetActive(false);
  bar->gameObject()->SetActive(true);
  EXPECT_TRUE(bar->Guide_Assemble->activeSelf());
  EXPECT_FALSE(bar->Guide_AssemblePlay->activeSelf());
  root->AssembleType = GameDefine::AssembleType::Deploy;

  bar->OnAssembleButtonClicked();
  EXPECT_EQ(Tutorial("AssembleButton"), 1);
  EXPECT_FALSE(bar->Guide_Assemble->activeSelf());
  EXPECT_TRUE(bar->Guide_AssemblePlay->activeSelf());
  EXPECT_EQ(root->AssembleType, GameDefine::AssembleType::Assemble);
  EXPECT_TRUE(bar->Obj_AssembleButtonOn->activeSelf());
  EXPECT_TRUE(Store().GetInGameAssemblePlay());

  pad->OnPressed(true);
  EXPECT_EQ(Tutorial("AssembleButton"), 2);
  EXPECT_FALSE(bar->Guide_AssemblePlay->activeSelf());
  // The next press only toggles.
  bar->OnAssembleButtonClicked();
  EXPECT_EQ(root->AssembleType, GameDefine::AssembleType::Deploy);
  EXPECT_FALSE(bar->Guide_AssemblePlay->activeSelf());
  EXPECT_FALSE(Store().GetInGameAssemblePlay());
}

// The movement guide's step is the stage it shows in: a hide while the stage runs (a pause)
// keeps it, the stage's end without a stick touch ends it, and the next stage shows none.
TEST_F(SkillBarTest, TheMoveGuideEndsWithItsStageWhenTheStickWasNeverTouched) {
  auto* stage = root->gameObject()->AddComponent<StageManager>();
  root->stageManager = stage;
  using Condition = GameDefine::StageProgressCondition;
  stage->StageProgressCondition = Condition::Progress;
  bar->gameObject()->SetActive(false);
  bar->gameObject()->SetActive(true);
  ASSERT_TRUE(bar->Guide_AssemblePlay->activeSelf());
  bar->gameObject()->SetActive(false);
  bar->gameObject()->SetActive(true);
  EXPECT_TRUE(bar->Guide_AssemblePlay->activeSelf());
  EXPECT_EQ(0, Tutorial("MoveGuide"));

  stage->StageProgressCondition = Condition::Clear;
  bar->gameObject()->SetActive(false);
  EXPECT_EQ(1, Tutorial("MoveGuide"));
  EXPECT_FALSE(bar->Guide_AssemblePlay->activeSelf());
  EXPECT_FALSE(pad->OnTouchAction);
  stage->StageProgressCondition = Condition::Progress;
  bar->gameObject()->SetActive(true);
  EXPECT_FALSE(bar->Guide_AssemblePlay->activeSelf());
}

TEST_F(SkillBarTest, AClosedFeatureOnlyToastsWhereItOpens) {
  root->AssembleType = GameDefine::AssembleType::Deploy;
  root->AutoType = GameDefine::AutomaticCombatType::Combat;
  bar->OnAssembleButtonClicked();
  bar->OnAutoPlayButtonClicked();
  EXPECT_TRUE(Open("UI_TopInformation"));
  EXPECT_EQ(root->AssembleType, GameDefine::AssembleType::Deploy);
  EXPECT_EQ(root->AutoType, GameDefine::AutomaticCombatType::Combat);
  EXPECT_EQ(Tutorial("AssembleButton"), 0);
  EXPECT_EQ(Tutorial("AutoSkillButton"), 0);
}

TEST_F(SkillBarTest, TheAutoButtonTogglesTheModeAndItsFirstPressEndsItsGuide) {
  OpenFeatures();
  root->AutoType = GameDefine::AutomaticCombatType::Combat;
  bar->gameObject()->SetActive(false);
  bar->gameObject()->SetActive(true);
  EXPECT_TRUE(bar->Guide_AutoSkill->activeSelf());
  bar->OnAutoPlayButtonClicked();
  EXPECT_EQ(root->AutoType, GameDefine::AutomaticCombatType::CombatAndSelect);
  EXPECT_TRUE(bar->Obj_AutoButtonOn->activeSelf());
  EXPECT_TRUE(Store().GetInGameAutoPlay());
  EXPECT_EQ(Tutorial("AutoSkillButton"), 1);
  EXPECT_FALSE(bar->Guide_AutoSkill->activeSelf());
  bar->OnAutoPlayButtonClicked();
  EXPECT_EQ(root->AutoType, GameDefine::AutomaticCombatType::Combat);
  EXPECT_FALSE(Store().GetInGameAutoPlay());
}

// Both first-use hands up at once (a stage after both features opened): each points at its own
// button from beside it and covers no button's label; Auto tapped as a player taps it ends its
// hand for this stage and every later one, the assemble hand staying until Assemble is tapped.
TEST_F(SkillBarTest, TheFirstUseHandsPointBesideTheirButtonsAndATappedAutoLeavesItsHandOff) {
  OpenFeatures();
  Store().SetInGameTutorial("MoveGuide", 1);
  root->AutoType = GameDefine::AutomaticCombatType::Combat;
  hud->gameObject()->SetActive(true);
  bar->gameObject()->SetActive(false);
  bar->gameObject()->SetActive(true);
  ASSERT_TRUE(bar->Guide_AutoSkill->activeInHierarchy());
  ASSERT_TRUE(bar->Guide_Assemble->activeInHierarchy());
  const auto path = [](const engine::GameObject* object) {
    std::string at;
    for (const engine::Transform* t = object->transform(); t; t = t->parent())
      at = t->gameObject()->name() + (at.empty() ? "" : "/") + at;
    return at;
  };
  engine::UiDriver::LayoutAll();
  for (const engine::GameObject* hand : {bar->Guide_AutoSkill.Get(), bar->Guide_Assemble.Get()}) {
    const auto drawn = engine::UiDriver::ScreenRect(path(hand));
    ASSERT_TRUE(drawn) << hand->name();
    for (const engine::GameObject* button : {bar->Btn_Auto.Get(), bar->Btn_Assemble.Get()}) {
      const auto label = engine::UiDriver::ScreenRect(path(button) + "/Text");
      ASSERT_TRUE(label);
      const engine::Rect covered = drawn->Intersect(*label);
      EXPECT_TRUE(covered.width <= 1 || covered.height <= 1)
          << path(hand) << " covers " << path(button) << "/Text";
    }
    // It stands beside its own button, at the same height.
    const auto own = engine::UiDriver::ScreenRect(path(hand->parent()));
    ASSERT_TRUE(own);
    EXPECT_LE(drawn->x + drawn->width, own->x + 1) << hand->name();
    EXPECT_GT(drawn->y + drawn->height, own->y) << hand->name();
    EXPECT_LT(drawn->y, own->y + own->height) << hand->name();
  }

  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  engine::UiDriver finger;
  ASSERT_TRUE(finger.Tap(path(bar->Btn_Auto.Get())));
  EXPECT_EQ(root->AutoType, GameDefine::AutomaticCombatType::CombatAndSelect);
  EXPECT_FALSE(bar->Guide_AutoSkill->activeSelf());
  // The next stages' bars.
  for (int stage = 0; stage < 2; ++stage) {
    bar->gameObject()->SetActive(false);
    bar->gameObject()->SetActive(true);
    EXPECT_FALSE(bar->Guide_AutoSkill->activeSelf());
    EXPECT_TRUE(bar->Guide_Assemble->activeSelf());
  }
}

// The HUD tells the screen the rows its bars take, for the window to frame the room between them:
// up to the skill bar's top (above the party bar) and down to the top bar's buttons; the HUD gone,
// the whole screen is the room's again.
TEST_F(SkillBarTest, TheHudKeepsTheRoomsBandFreeOfItsBars) {
  hud->gameObject()->SetActive(true);
  Run(0.1);
  const auto rect = [](const engine::GameObject* object) {
    return object->GetComponent<engine::RectTransform>()->screenRect();
  };
  const engine::ScreenInsets insets = engine::Screen::worldInsets();
  EXPECT_FLOAT_EQ(rect(hud->ui_SkillAndPotion.Get()).yMax(), insets.bottom);
  EXPECT_GE(insets.bottom, rect(hud->ui_HeroInfoView->gameObject()).yMax());
  const engine::GameObject* pause = hud->ui_Top->transform()->Find("Button_Pause")->gameObject();
  EXPECT_FLOAT_EQ(engine::Screen::height() - rect(pause).y, insets.top);
  EXPECT_LT(insets.bottom + insets.top, engine::Screen::height() / 2);

  // A button the top bar gains below its others ends the bar while it is shown; switched off or
  // gone, the pause button ends it again.
  engine::GameObject* lower = engine::GameObject::Create("Lower", hud->ui_Top.Get());
  auto* lowerRect = lower->AddComponent<engine::RectTransform>();
  lowerRect->SetAnchorMin({0.5f, 0});
  lowerRect->SetAnchorMax({0.5f, 0});
  lowerRect->SetPivot({0.5f, 1});
  lowerRect->SetAnchoredPosition({0, -40});
  lowerRect->SetSizeDelta({60, 60});
  lower->AddComponent<engine::Button>();
  const float pauseTop = insets.top;
  float lastTop = pauseTop;
  const struct {
    const char* change;
    std::function<void()> make;
    bool lowerEnds;
  } changes[] = {
      {"added", [] {}, true},
      {"moved further down",
       [&] {
         lowerRect->SetAnchoredPosition({0, -90});
       },
       true},
      {"its bar moved up",
       [&] {
         auto* top = hud->ui_Top->GetComponent<engine::RectTransform>();
         top->SetAnchoredPosition(top->anchoredPosition() + base::Vector2(0, 30));
       },
       true},
      {"switched off", [&] { lower->SetActive(false); }, false},
      {"switched on", [&] { lower->SetActive(true); }, true},
      {"destroyed", [&] { engine::DestroyImmediate(lower); }, false},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.change);
    c.make();
    Run(0.05);
    const float top = engine::Screen::worldInsets().top;
    if (c.lowerEnds) {
      EXPECT_FLOAT_EQ(engine::Screen::height() - rect(lower).y, top);
      EXPECT_GT(top, pauseTop);
      EXPECT_NE(lastTop, top) << "each step moves the lowest button";
    } else {
      EXPECT_FLOAT_EQ(engine::Screen::height() - rect(pause).y, top);
    }
    lastTop = top;
  }

  hud->gameObject()->SetActive(false);
  EXPECT_EQ(0, engine::Screen::worldInsets().bottom);
  EXPECT_EQ(0, engine::Screen::worldInsets().top);
}

// A potion that may not be drunk while another is in effect is refused with the HUD's toast; one
// that may shows nothing.
TEST_F(SkillBarTest, ARefusedSecondPotionSaysSoInTheToast) {
  SkillPotionLink* before = SkillLinks::potions;
  SkillLinks::potions = &InGamePotionNotices::Link();
  AppliedPotionInfo drunk;
  drunk.potionKey = "Potion_Heal";
  drunk.noDuplications = {"Potion_Heal"};
  EXPECT_FALSE(drunk.CheckDuplication("Potion_Attack"));
  EXPECT_FALSE(Open(UI_Information::Name));
  EXPECT_TRUE(drunk.CheckDuplication("Potion_Heal"));
  EXPECT_TRUE(Open(UI_Information::Name));
  engine::GameObject* open = popUps->GetOpen(UI_Information::Name);
  auto* toast = open ? open->GetComponent<UI_Information>() : nullptr;
  ASSERT_NE(nullptr, toast);
  ASSERT_TRUE(toast->viewText);
  EXPECT_EQ("That potion is already working.", toast->viewText->text());
  SkillLinks::potions = before;
}

TEST_F(SkillBarTest, TheTemplatesWireTheBarTheNoticeRingsAndThePauseScreen) {
  for (const auto& icon : bar->SpecialSkillIconList) {
    auto* hero = dynamic_cast<Item_HeroSkillIcon*>(icon.Get());
    ASSERT_TRUE(hero);
    EXPECT_TRUE(hero->Image_SkillImage && hero->Image_Cooldown && hero->Effect_UIShiny &&
                hero->Guide_SkillUse);
    EXPECT_TRUE(hero->Item_HeroInfoView);
    EXPECT_TRUE(hero->gameObject()->GetComponent<engine::Button>());
  }
  EXPECT_TRUE(bar->verticalLayoutGroup && bar->Image_TimesFasterOff);
  for (const auto* part :
       {&bar->Btn_Auto, &bar->Btn_TimesFaster, &bar->Btn_Assemble, &bar->Obj_AssembleButtonOn,
        &bar->Obj_AutoButtonOn, &bar->Guide_Assemble, &bar->Guide_AutoSkill, &bar->Guide_AssemblePlay})
    EXPECT_TRUE(*part);
  ASSERT_EQ(bar->Obj_FasterButtons.size(), 3u);
  for (const auto& face : bar->Obj_FasterButtons) EXPECT_TRUE(face);
  EXPECT_EQ(bar->Sprite_FasterButtons.size(), 3u);

  UI_LeftArea* area = hud->LeftArea();
  ASSERT_TRUE(area && area->ui_DropNoticeList && area->ui_KillNoticeList);
  EXPECT_EQ(area->ui_DropNoticeList->ItemDropNotices.size(), 11u);
  EXPECT_EQ(area->ui_KillNoticeList->KillNotices.size(), 11u);
  EXPECT_GE(area->ui_DropNoticeList->rectPos.size(), 10u);
  for (const auto& n : area->ui_DropNoticeList->ItemDropNotices)
    EXPECT_TRUE(n && n->Text_DropNotice && n->image_Item);
  for (const auto& n : area->ui_KillNoticeList->KillNotices)
    EXPECT_TRUE(n && n->Text_Killer && n->Text_Victim && n->image_KillerIcon && n->image_VictimIcon);

  engine::GameObject* pause = engine::Instantiate("PopUpPools/UI_Pause");
  ASSERT_TRUE(pause);
  for (const char* button : {"Panel/Button_Resume", "Panel/Button_Option", "Panel/Button_Home"}) {
    engine::Transform* child = pause->transform()->Find(button);
    EXPECT_TRUE(child && child->GetComponent<engine::Button>()) << button;
  }
  auto* screen = pause->GetComponent<UI_Pause>();
  ASSERT_TRUE(screen);
  EXPECT_TRUE(screen->obj_tooltip && screen->text_tooltip && screen->text_stageInfo && screen->btn_Home);
  ASSERT_EQ(screen->starMissions.size(), 3u);
  for (const auto& row : screen->starMissions)
    EXPECT_TRUE(row && row->Image_StarOn && row->Image_StarOff && row->Text_Mission);
  EXPECT_FALSE(screen->abilityIcons.empty());
  for (const auto& icon : screen->abilityIcons)
    EXPECT_TRUE(icon && icon->nameText && icon->Image_currentAbilities &&
                icon->Image_currentAbilities_Duration);
}

}  // namespace
}  // namespace halvane
