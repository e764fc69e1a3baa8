// The stage card on the content's templates over the real popup manager: the rewards by the
// stage's stars, the star missions, the first floor's enemies when a package returns, and the
// hand-over to the line-up. The balance rows are made here; the package's return is stepped by
// hand, so no server answers here.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include <memory>
#include <string>
#include <vector>

#include "data/balance/MSPManager.h"
#include "data/balance/MapToolSchemas.h"
#include "data/balance/MonsterSchemas.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/StageSchemas.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "ui/framework/Button_Pressed.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/ingame/TempleScreens.h"
#include "ui/ingame/UI_Top_StageInfo.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "window/GameWindow.h"
#include "world/stage/flow/StageClearLinks.h"

namespace halvane {
namespace stagecardtest {

// Makes a record of any balance schema with just its key set; the other fields keep the schema's
// defaults. The pointer is not const, so a test can still fill or change the row after this call.
template <class T>
RecordPtr<T> Row(const std::string& key) {
  auto row = std::make_shared<T>();
  row->Key = base::Text(key);
  return row;
}

// The type decides how the card fills the text, and var2 is the number some kinds put into it:
// type 3 with 150 ends as "within 2 minutes". The text argument is a localization key, not the
// text shown.
RecordPtr<MSP_StarGet> Mission(const std::string& key, int32_t type, std::vector<int32_t> var1, int32_t var2,
                               const std::string& text) {
  auto row = Row<MSP_StarGet>(key);
  row->Type = type;
  row->Var_1 = std::move(var1);
  row->Var_2 = var2;
  row->DescriptionText_Key = base::Text(text);
  return row;
}

// SetUp builds the balance rows and opens the card without a stage. A test then calls Fill to
// choose one and OnStagePackage to play the package's return, since nothing here delivers it by
// itself. Enemies and the start depend on that second step; title, rewards and stars do not.
class StageCardTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    // Read before the two installs below, so TearDown can put back whatever link was registered
    // when the test began.
    clearBefore = StageClearScreensLink::registered;
    InstallTempleScreens();  // the monster cell's script
    InstallStageStartScreens();
    // The card's own tests watch the hand-over through the recording stand-in.
    StageLineUpLink::registered = &StageLineUpStandIn::Instance();
    Register("PopUpPools/" + std::string(ETCDescriptionLink::PopUpName),
             [](engine::GameObject& root) { root.AddComponent<ETCDescriptionStandIn>(); });
    Register("PopUpPools/" + std::string(HeroDescriptionLink::PopUpName),
             [](engine::GameObject& root) { root.AddComponent<HeroDescriptionStandIn>(); });
    StageLineUpStandIn::Instance().ClearCalls();
    StageLineUpStandIn::Instance().completion = nullptr;

    MSPManager& balance = *core->mspManager;
    SchemaDictionary<MSP_Costume> costumes;
    // "Costume_Unknown", used by an enemy slot below, is left out on purpose. Grade 3 is what the
    // hero reward must show.
    for (const char* key : {"Costume_Reward", "Costume_Boss", "Costume_Enemy"}) {
      auto costume = Row<MSP_Costume>(key);
      costume->Grade = 3;
      costume->Icon = base::Text(std::string("Icon_") + key);
      costumes[key] = costume;
    }
    balance.Set_Costume(costumes);
    SchemaDictionary<MSP_Monster> monsters;
    // "Mon_Unknown" is missing here for the same reason: its slot must give no cell.
    for (const char* key : {"Mon_A", "Mon_B", "Mon_Boss"}) monsters[key] = Row<MSP_Monster>(key);
    balance.Set_Monster(monsters);
    SchemaDictionary<MSP_StarGet> missions;
    for (const auto& m : {Mission("M_Clear", 1, {}, 0, "Description_StarGet_1_100"),
                          Mission("M_Dead", 2, {}, 0, "Description_StarGet_2_100"),
                          Mission("M_Time", 3, {}, 150, "Description_StarGet_3_100"),
                          Mission("M_Odd", 9, {}, 5, "Description_StarGet_3_100")})
      missions[m->Key.str()] = m;
    balance.Set_StarGet(missions);

    auto stage = Row<MSP_NormalStage>("Chapter1_Stage1");
    // The order matters: entry i fills text_Star[i].
    stage->MissionType =
        std::vector<base::Text>{base::Text("M_Clear"), base::Text("M_Dead"), base::Text("M_Time")};
    // Listed out of group order: the card shows heroes, then equipment, then consumables.
    stage->ClearReward_ItemID = std::vector<base::Text>{
        base::Text("Item_ETC_Gold"), base::Text("Item_Weapon_X"), base::Text("Costume_Reward")};
    stage->ClearReward_ItemID_Type = std::vector<base::Text>{
        base::Text("Item_ETC"), base::Text("Item_Weapon_Pistol"), base::Text("Costume")};
    // Ids, types and counts are matched by index: 300 gold, one weapon, one costume. Keep the
    // three lists the same length when adding a reward.
    stage->ClearReward_ItemCount = std::vector<int32_t>{300, 1, 1};
    stage->RetryClearReward_ItemID = std::vector<base::Text>{
        base::Text("Item_ETC_Gold"), base::Text("Item_ETC_Hero_Exp_0"), base::Text("Item_ETC_Diamond")};
    // Counts of repeat rewards are texts holding a list. "[2]" shows as 2, "[1, 3]" as the range
    // 1~3, and "lots" is no list, so the diamond cell appears without a count.
    stage->RetryClearReward_Count =
        std::vector<base::Text>{base::Text("[2]"), base::Text("[1, 3]"), base::Text("lots")};
    auto second = Row<MSP_NormalStage>("Chapter1_Stage2");
    SchemaDictionary<MSP_NormalStage> stages;
    stages["Chapter1_Stage1"] = stage;
    stages["Chapter1_Stage2"] = second;
    balance.Set_NormalStage(stages);

    // Stage 1: a boss hero, slot 3 a monster it hides, a hero whose costume is missing.
    auto mob = Row<MSP_MapTool_Mob>("Chapter1_Stage1_MapTool_Mob");
    // Every slot must be marked empty first, so that the ids set below are the only enemies on the
    // floor.
    SetEmpty(*mob);
    mob->Floor_1_BossHero_ID = base::Text("Costume_Boss");
    // Differs from the costume row's grade 3, so a test can tell that an enemy hero takes its
    // grade from this row.
    mob->Floor_1_BossHero_Grade = 4;
    // The cell shows one level less than LvMax: 10 here reads "Lv.9", and 4 reads "Lv.3".
    mob->Floor_1_BossHero_LvMax = 10;
    mob->Floor_1_Mob0_ID = base::Text("Mon_A");
    mob->Floor_1_Mob0_LvMax = 4;
    mob->Floor_1_Hero1_ID = base::Text("Costume_Unknown");
    mob->Floor_1_Hero1_LvMax = 4;
    mob->Floor_1_Mob2_ID = base::Text("Mon_Unknown");
    mob->Floor_1_Mob2_LvMax = 4;
    // Known key and a valid level: without the boss this slot would show as "Lv.5". Its absence
    // therefore proves the hiding, not a failed lookup.
    mob->Floor_1_Mob3_ID = base::Text("Mon_B");
    mob->Floor_1_Mob3_LvMax = 6;
    mob->Floor_1_Hero4_ID = base::Text("Costume_Enemy");
    mob->Floor_1_Hero4_LvMax = 3;
    mob->Floor_1_Mob4_ID = base::Text("Mon_A");  // the hero entry of a slot wins
    // Stage 2: no boss, so slot 3 shows between slots 2 and 4.
    auto plain = Row<MSP_MapTool_Mob>("Chapter1_Stage2_MapTool_Mob");
    SetEmpty(*plain);
    plain->Floor_1_Mob2_ID = base::Text("Mon_A");
    plain->Floor_1_Mob2_LvMax = 2;
    plain->Floor_1_Mob3_ID = base::Text("Mon_B");
    plain->Floor_1_Mob3_LvMax = 3;
    plain->Floor_1_Mob4_ID = base::Text("Mon_Boss");
    plain->Floor_1_Mob4_LvMax = 4;
    SchemaDictionary<MSP_MapTool_Mob> mobs;
    // The card finds its floor by the stage key with "_MapTool_Mob" appended, so these keys must
    // follow that pattern.
    mobs[mob->Key.str()] = mob;
    mobs[plain->Key.str()] = plain;
    balance.Set_MapTool_Mob(mobs);

    card = popUps->ShowAndGet<UI_PopUp_StageStart>(UI_PopUp_StageStart::Name, true);
    ASSERT_NE(nullptr, card);
  }
  void TearDown() override {
    StageClearScreensLink::registered = clearBefore;
    StageLineUpStandIn::Instance().ClearCalls();
    StageLineUpStandIn::Instance().completion = nullptr;
    StageLineUpLink::registered = nullptr;
    PopUpHubTest::TearDown();
  }
  // Writes the id "0", which means no enemy, into the boss, hero and monster slots of the first
  // floor. Levels and grades are left alone, as a slot with id "0" is not shown.
  static void SetEmpty(MSP_MapTool_Mob& m) {
    for (base::Text* id :
         {&m.Floor_1_BossHero_ID, &m.Floor_1_BossMob_ID, &m.Floor_1_Hero0_ID, &m.Floor_1_Hero1_ID,
          &m.Floor_1_Hero2_ID, &m.Floor_1_Hero3_ID, &m.Floor_1_Hero4_ID, &m.Floor_1_Mob0_ID,
          &m.Floor_1_Mob1_ID, &m.Floor_1_Mob2_ID, &m.Floor_1_Mob3_ID, &m.Floor_1_Mob4_ID})
      *id = base::Text("0");
  }
  // Starts a fill and runs it briefly, but does not wait for the package. The task is kept in
  // fill, and a second call replaces it. The completion only counts, so a test can see when it
  // ran.
  bool Fill(int32_t chapter, int32_t stage) {
    fill = card->SetViewAsync(chapter, stage, [this] { ++completed; });
    Run(0.02);
    return true;
  }
  // What each cell of a row shows: "H" hero or "I" item, its key, its level or count, "*" when
  // marked first-clear.
  std::vector<std::string> Cells(engine::Transform* row) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < row->childCount(); ++i) {
      engine::Transform* t = row->GetChild(i);
      // A cell is told by its component; a child with none of the three is left out of the list.
      if (auto* hero = t->GetComponent<Item_Hero>()) {
        out.push_back("H " + hero->data()->Key.str() + " " + Shown(hero->heroLevel.Get()) +
                      (hero->firstrewardObj->activeSelf() ? " *" : ""));
      } else if (auto* item = t->GetComponent<Item_Item>()) {
        // The count is listed only while its panel is active, so an item without a number in the
        // expected list also proves that the panel is hidden.
        const bool counted = item->countPanel && item->countPanel->activeSelf();
        out.push_back("I " + item->data()->Key.str() + (counted ? " " + Shown(item->itemCount.Get()) : "") +
                      (item->firstrewardObj->activeSelf() ? " *" : ""));
      } else if (auto* monster = t->GetComponent<Item_Monster>()) {
        // Monster cells give "M" and the level only, without a key. That is why the monsters
        // within one stage have different levels.
        out.push_back("M " + Shown(monster->monsterLevel.Get()));
      }
    }
    return out;
  }
  std::vector<std::string> Rewards() { return Cells(card->itemPrefabParnet.Get()); }
  std::vector<std::string> Enemies() { return Cells(card->monsterPrefabParnet.Get()); }
  // An empty package is enough: the enemies are read from the map tool rows, and its arrival is
  // what releases them and the start.
  static MSP_PackageData_StageBalanceData Package() { return {}; }

  StageClearScreensLink* clearBefore = nullptr;
  UI_PopUp_StageStart* card = nullptr;
  engine::Task<void> fill;
  int completed = 0;
};

TEST_F(StageCardTest, AStagesWithoutStarsShowsGroupedFirstClearRewardsThenTheRepeatRewards) {
  // The row lists gold, weapon, costume, and the card must turn that round to costume, weapon,
  // gold. The three repeat rewards follow in their listed order and carry no mark.
  Fill(1, 1);
  EXPECT_EQ("Chapter 1 - Stage 1", Shown(card->text_Chapter.Get()));
  EXPECT_EQ(
      (std::vector<std::string>{"H Costume_Reward Lv.1 *", "I Item_Weapon_X *", "I Item_ETC_Gold 300 *",
                                "I Item_ETC_Gold 2", "I Item_ETC_Hero_Exp_0 1~3", "I Item_ETC_Diamond"}),
      Rewards());
  auto* hero = card->itemPrefabParnet->GetChild(0)->GetComponent<Item_Hero>();
  // The reward is not an owned hero, so its unique id is made from "dummy_" and the costume key.
  EXPECT_EQ("dummy_Costume_Reward", hero->data()->UniqueID.str());
  EXPECT_EQ(3, hero->data()->Grade);
  EXPECT_TRUE(hero->clickable());
  // The first-clear mark of an item says what it is, not a bare coloured flag.
  const auto* gold = card->itemPrefabParnet->GetChild(2)->GetComponent<Item_Item>();
  const auto* mark = gold->firstrewardObj->GetComponentInChildren<engine::TextMeshText>();
  ASSERT_NE(nullptr, mark);
  EXPECT_EQ("First", Shown(mark));
  // One earned star: only the repeat rewards, without marks.
  core->userSecureDataManager->SetStageStarData("Chapter1_Stage1", OrderedSet<int32_t>{0});
  Fill(1, 1);
  EXPECT_EQ(
      (std::vector<std::string>{"I Item_ETC_Gold 2", "I Item_ETC_Hero_Exp_0 1~3", "I Item_ETC_Diamond"}),
      Rewards());
  EXPECT_TRUE(card->image_Star[0]->gameObject()->activeSelf());
  EXPECT_FALSE(card->image_Star[1]->gameObject()->activeSelf());
}

TEST_F(StageCardTest, TappingRewardsOpensTheirDetailsAndAFirstClearEquipmentTapDoesNothing) {
  Fill(1, 1);
  engine::Transform* row = card->itemPrefabParnet.Get();
  // Child 1 is the first-clear weapon, child 4 the hero experience with its range, child 2 the
  // first-clear gold.
  row->GetChild(1)->GetComponent<Item_Item>()->OnButtonClicked();
  EXPECT_FALSE(Open(ETCDescriptionLink::PopUpName));
  row->GetChild(4)->GetComponent<Item_Item>()->OnButtonClicked();
  row->GetChild(2)->GetComponent<Item_Item>()->OnButtonClicked();
  auto* detail = popUps->Get<ETCDescriptionStandIn>(ETCDescriptionLink::PopUpName);
  ASSERT_NE(nullptr, detail);
  EXPECT_EQ((std::vector<std::string>{
                std::string(ETCDescriptionLink::PopUpName) + ".SetView(Item_ETC_Hero_Exp_0, [1,3])",
                std::string(ETCDescriptionLink::PopUpName) + ".SetView(Item_ETC_Gold, [300])"}),
            detail->Calls());
  // The hero reward's tap shows the hero as a preview once its package fetch is over.
  row->GetChild(0)->GetComponent<Item_Hero>()->OnButtonClicked();
  Run(0.05);
  auto* heroDetail = popUps->Get<HeroDescriptionStandIn>(HeroDescriptionLink::PopUpName);
  ASSERT_NE(nullptr, heroDetail);
  EXPECT_EQ((std::vector<std::string>{std::string(HeroDescriptionLink::PopUpName) +
                                      ".SetView(dummy_Costume_Reward, true, 0)"}),
            heroDetail->Calls());
}

TEST_F(StageCardTest, MissionsTakeTheirArgumentsByKind) {
  Fill(1, 1);
  ASSERT_EQ(3u, card->text_Star.size());
  EXPECT_EQ("Clear the stage", Shown(card->text_Star[0].Get()));
  EXPECT_EQ("Clear without losing a hero", Shown(card->text_Star[1].Get()));
  EXPECT_EQ("Clear within 2 minutes", Shown(card->text_Star[2].Get()))
      << "150 seconds show as 2 whole minutes";
  // A kind the card does not know leaves its text as it was.
  UiText::SetLocalizeText(card->text_Star[2].Get(), "unchanged");
  // Changes the row in the live table; LoadStarData below reads it again without a whole new fill.
  core->mspManager->NormalStage()["Chapter1_Stage1"]->MissionType =
      std::vector<base::Text>{base::Text("M_Clear"), base::Text("M_Dead"), base::Text("M_Odd")};
  card->LoadStarData("Chapter1_Stage1");
  Run(0.02);
  EXPECT_EQ("unchanged", Shown(card->text_Star[2].Get()));
}

TEST_F(StageCardTest, TheEnemyRowPutsTheBossFirstHidesSlotThreeAndSkipsUnknownKeys) {
  Fill(1, 1);
  EXPECT_TRUE(Enemies().empty()) << "the enemies come with the package";
  card->OnStagePackage(Package());
  // Traced by slot: boss 10 gives Lv.9, slot 0 gives Lv.3, slots 1 and 2 have unknown keys, slot 3
  // is hidden by the boss, and slot 4 takes its hero with Lv.2.
  EXPECT_EQ((std::vector<std::string>{"H Costume_Boss Lv.9", "M Lv.3", "H Costume_Enemy Lv.2"}), Enemies());
  auto* boss = card->monsterPrefabParnet->GetChild(0)->GetComponent<Item_Hero>();
  EXPECT_EQ(4, boss->data()->Grade);
  EXPECT_FALSE(boss->clickable()) << "an enemy hero cell takes no tap";

  Fill(1, 2);
  card->OnStagePackage(Package());
  EXPECT_EQ((std::vector<std::string>{"M Lv.1", "M Lv.2", "M Lv.3"}), Enemies());
  // A fetch that yields nothing leaves the row empty and the start idle.
  card->OnStagePackage(std::nullopt);
  EXPECT_TRUE(Enemies().empty());
}

TEST_F(StageCardTest, OverlappingFillsLeaveTheEnemiesOfTheStageOnShow) {
  Fill(1, 1);
  Fill(1, 2);
  // The first fill's fetch returns late: the row is still stage 2's.
  card->OnStagePackage(Package());
  // The package does not name its stage, so both returns draw the stage on show. The second must
  // replace the cells: three remain, not six.
  card->OnStagePackage(Package());
  EXPECT_EQ((std::vector<std::string>{"M Lv.1", "M Lv.2", "M Lv.3"}), Enemies());
}

TEST_F(StageCardTest, AStageWithoutItsRowStopsAfterTheTitle) {
  Fill(1, 1);
  card->OnStagePackage(Package());
  // No row exists for 3-7. The title is still right because it is made from the numbers, while the
  // rewards, enemies and package of stage 1 must all be gone.
  fill = card->SetViewAsync(3, 7, nullptr);
  Run(0.02);
  EXPECT_TRUE(fill.IsCompleted());
  // The tutorial's second fill reports the missing row.
  engine::Task<bool> filling = card->Protocol_StageStart();
  Run(0.02);
  ASSERT_TRUE(filling.IsCompleted());
  EXPECT_FALSE(filling.Result());
  EXPECT_EQ("Chapter 3 - Stage 7", Shown(card->text_Chapter.Get()));
  EXPECT_TRUE(Rewards().empty());
  EXPECT_TRUE(Enemies().empty());
  EXPECT_FALSE(card->GetBalanceData());
}

TEST_F(StageCardTest, TheStartWaitsForThePackageAndHandsTheCompletionToTheLineUp) {
  Fill(1, 1);
  StageLineUpStandIn& lineUp = StageLineUpStandIn::Instance();
  // Neither entry point may get past the missing package: no line-up call, and the card stays
  // open.
  card->OnStartButtonClicked_();
  card->OnStartButtonClicked();  // the tutorial's touch alone
  Run(0.02);
  EXPECT_TRUE(lineUp.Calls().empty());
  EXPECT_TRUE(Open(UI_PopUp_StageStart::Name));
  card->OnStagePackage(Package());
  card->OnStartButtonClicked_();
  Run(0.02);
  EXPECT_EQ((std::vector<std::string>{"stageLineUp.SetViewAsync(1, 1)"}), lineUp.Calls());
  EXPECT_FALSE(Open(UI_PopUp_StageStart::Name));
  ASSERT_TRUE(lineUp.Start());
  EXPECT_EQ(1, completed);
}

TEST_F(StageCardTest, HoldingTheStarInfoButtonShowsThePanelOnlyWhileHeld) {
  Fill(1, 1);
  auto* trigger = card->button_StarInfo->GetComponent<Button_PressEventTrigger>();
  ASSERT_NE(nullptr, trigger);
  EXPECT_FALSE(card->panel_StarInfo->activeSelf());
  // Sets the held flag directly instead of sending a touch; the panel follows once frames have
  // run.
  trigger->buttonPressed = true;
  Run(0.02);
  EXPECT_TRUE(card->panel_StarInfo->activeSelf());
  trigger->buttonPressed = false;
  Run(0.02);
  EXPECT_FALSE(card->panel_StarInfo->activeSelf());
}

TEST_F(StageCardTest, TheNextDifficultyNoticeNamesTheNormalDifficulty) {
  auto* notice = popUps->ShowAndGet<UI_PopUp_NextDifficultyNotice>(UI_PopUp_NextDifficultyNotice::Name, true);
  ASSERT_NE(nullptr, notice);
  Run(0.02);
  EXPECT_EQ("Normal", Shown(notice->Text_DifficultyType.Get()));
}

// The card as the window draws it: its title over the panel, the reward row and the enemy row
// filled, each cell drawn where the layout put it.
TEST_F(StageCardTest, TheCardIsDrawnWithItsRewardsAndEnemies) {
  // Must come before the window opens, as SDL picks its video driver then. The last argument 0
  // keeps a driver already set in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  Fill(1, 1);
  card->OnStagePackage(Package());
  // Several frames, each stepped before it is drawn, so the layout has placed the cells before the
  // screenshot is taken.
  for (int i = 0; i < 5; ++i) {
    window->PumpEvents(host.engine());
    host.Step(0.01);
    window->DrawFrame();
  }
  testsupport::TempDir temp;
  const std::filesystem::path file = temp.path() / "stage-card.png";
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
  // Set this variable to a file path to keep the picture; the temporary folder does not outlast
  // the test.
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(nullptr, loaded);
  // RGBA32 puts red, green, blue and alpha in memory in that order on any platform, which the
  // four-byte steps in pixel rely on.
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  // ScreenRect looks a node up by its path, so the path is built by walking from the cell up to
  // its root.
  auto rectOf = [](engine::Transform* t) {
    std::string path = t ? t->gameObject()->name() : std::string();
    for (engine::Transform* up = t ? t->parent() : nullptr; up; up = up->parent())
      path = up->gameObject()->name() + "/" + path;
    return engine::UiDriver::ScreenRect(path);
  };
  // Screen y counts from the bottom and picture rows from the top, so y is flipped: in a picture
  // 100 high, y 0 is row 99. Rows are stepped by pitch, which may be wider than the pixels. Alpha
  // is left out.
  auto pixel = [&](float x, float y) {
    const int px = static_cast<int>(x), py = picture->h - 1 - static_cast<int>(y);
    const auto* p = static_cast<const uint8_t*>(picture->pixels) + py * picture->pitch + px * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  ASSERT_EQ(3, card->monsterPrefabParnet->childCount());
  // Each enemy cell is drawn over the panel: its centre is not the panel's colour just above it.
  for (int32_t i = 0; i < 3; ++i) {
    // For a cell at y 100 with height 40, the centre at 120 is compared with the point at 143,
    // three above its top edge.
    const auto cell = rectOf(card->monsterPrefabParnet->GetChild(i));
    ASSERT_TRUE(cell);
    EXPECT_NE(pixel(cell->x + cell->width / 2, cell->y + cell->height / 2),
              pixel(cell->x + cell->width / 2, cell->y + cell->height + 3))
        << "enemy " << i;
  }
  SDL_FreeSurface(picture);
}

}  // namespace stagecardtest
}  // namespace halvane
