// The stage entry (1100): the energy charge, the team check, the drop lists rolled for the room's
// spawners and the entry the result report (1101) then closes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/Base64.h"
#include "data/balance/ColumnTable.h"
#include "data/balance/DropSchemas.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/MSP_TileDataSet.h"
#include "data/balance/MapToolSchemas.h"
#include "data/balance/MonsterSchemas.h"
#include "data/balance/StageSchemas.h"
#include "data/balance/StatusSchemas.h"
#include "server/DropRequests.h"
#include "server/RequestFixture.h"

using namespace halvane;
using namespace halvane::server;

namespace {

using requesttest::Json;
using requesttest::Row;

// A spawner tile with its parameters by number.
RecordPtr<MSP_Tile> Spawner(int32_t x, std::vector<std::pair<int32_t, std::string>> parameters) {
  auto tile = std::make_shared<MSP_Tile>();
  tile->X = x;
  tile->Property = std::make_shared<MSP_TileProperty>();
  tile->Property->Type = 1;
  tile->Property->Parameters.emplace();
  for (const auto& [number, value] : parameters) tile->Property->Parameters->insert_or_assign(number, value);
  return tile;
}

class StageEntryRequestsTest : public requesttest::RequestTest {
 protected:
  StageEntryRequestsTest() {
    SchemaDictionary<MSP_NormalStage> stages;
    auto stage = Row<MSP_NormalStage>("Chapter1_Stage1");
    stage->UseTicket = 25;
    stages["Chapter1_Stage1"] = stage;
    Write("NormalStage", serialization::Encode(stages));
    SchemaDictionary<MSP_Costume> costumes;
    for (const char* key : {"Costume_1", "Costume_2"}) {
      costumes[key] = Row<MSP_Costume>(key);
      costumes[key]->IsDefault = 1;
      // Grade 0: HP 100 plus 10 a level, attack 5 to 7; one stat the catalogue lacks.
      MSP_Costume& c = *costumes[key];
      c.StatusTypes =
          std::vector<base::Text>{"Status_Type_HP", "Status_Type_ATK_Base", "Status_Type_Unknown"};
      c.Status_Var0 = base::Text(R"([["100","5","1"]])");
      c.Status_Var1 = base::Text(R"([["0","7","1"]])");
      c.StatusTypesInc = std::vector<base::Text>{"Status_Type_HP"};
      c.StatusInc_Var0 = base::Text(R"([["10"]])");
      c.StatusInc_Var1 = base::Text(R"([["0"]])");
      c.StatusTypes10_BonusRate = base::Text(R"([["0"]])");
      c.StatusTypes10 = std::vector<base::Text>{};
      c.StatusTypes10_Var0 = base::Text("[[]]");
      c.StatusTypes10_Var1 = base::Text("[[]]");
    }
    Write("Costume", serialization::Encode(costumes));
    // The stat numbering: HP 0, attack 1 with its halves 2 and 3, then the derived FinalHP 4.
    SchemaDictionary<MSP_Status_Type> types;
    types["Status_Type_HP"] = Row<MSP_Status_Type>("Status_Type_HP");
    types["Status_Type_HP"]->UseVar = std::vector<int32_t>{0};
    types["Status_Type_ATK_Base"] = Row<MSP_Status_Type>("Status_Type_ATK_Base");
    types["Status_Type_ATK_Base"]->UseVar = std::vector<int32_t>{0, 1};
    Write("Status_Type", serialization::Encode(types));
    SchemaDictionary<MSP_Status_Calculation> calculations;
    calculations["FinalHP"] = Row<MSP_Status_Calculation>("FinalHP");
    Write("Status_Calculation", serialization::Encode(calculations));
    // Table-driven spawners (slots 0 and 2 of floor 1), one naming its monster, one without an
    // index, and one whose slot names nothing.
    MSP_TileDataSet room;
    room.TileData = std::vector<RecordPtr<MSP_Tile>>{
        Spawner(0, {{40010, "0"}, {40013, "1"}, {40014, "1"}}), Spawner(1, {{40000, "Mon_B"}, {40014, "2"}}),
        Spawner(2, {{40010, "2"}, {40013, "1"}, {40014, "3"}}), Spawner(3, {{40010, "0"}, {40013, "1"}})};
    SchemaDictionary<MSP_Game_Base> base;
    base["Game_Base_MapData_NormalStageDefault"] = Row<MSP_Game_Base>("Game_Base_MapData_NormalStageDefault");
    base["Game_Base_MapData_NormalStageDefault"]->Var_5 = base::Base64Encode(serialization::Encode(room));
    Write("Game_Base", serialization::Encode(base));
    SchemaDictionary<MSP_MapTool_Mob> tools;
    auto tool = Row<MSP_MapTool_Mob>("Chapter1_Stage1_MapTool_Mob");
    *ColumnPtr<base::Text>(*tool, "Floor_1_Mob0_ID") = base::Text("Mon_A");
    *ColumnPtr<base::Text>(*tool, "Floor_1_Mob2_ID") = base::Text("0");
    tools["Chapter1_Stage1_MapTool_Mob"] = tool;
    Write("MapTool_Mob", serialization::Encode(tools));
    // Each monster drops gold on every draw: 7 at Normal, 9 at Hard.
    SchemaDictionary<MSP_Monster> monsters;
    for (const char* key : {"Mon_A", "Mon_B"}) {
      monsters[key] = Row<MSP_Monster>(key);
      monsters[key]->DropID_List = std::vector<base::Text>{"Drop_Normal", "Drop_Hard"};
    }
    Write("Monster", serialization::Encode(monsters));
    SchemaDictionary<MSP_Monster_Drop> drops;
    for (const auto& [key, gold] : {std::pair{"Drop_Normal", 7.0f}, std::pair{"Drop_Hard", 9.0f}}) {
      drops[key] = Row<MSP_Monster_Drop>(key);
      drops[key]->DropCount = 1;
      drops[key]->DropChance_Gold = 100;
      drops[key]->GoldMin = drops[key]->GoldMax = gold;
    }
    Write("Monster_Drop", serialization::Encode(drops));
    OpenStore();
    user = LogIn("install-1", false);
  }
  // The entry's answer, or null when refused with `expectCode`.
  Json Enter(Json team, int32_t expectCode = 1, int32_t stage = 1, Json selected = 0) {
    Json body = Header();
    body["chapter"] = 1;
    body["stage"] = stage;
    body["SelectedHeroTeam"] = std::move(selected);
    body["CurrentHeroTeam"] = std::move(team);
    const ResponseEnvelope answer = Exchange(PlayerProtocol::EnterStageV2, body);
    EXPECT_EQ(expectCode, answer.rCode) << answer.error.value_or("");
    return answer.json ? Json::parse(*answer.json) : Json();
  }
  std::string Data(const std::string& key) { return Held(key); }
  // A drop list of the answer as "key xcount" texts.
  static std::vector<std::string> Items(const Json& bytes) {
    std::vector<std::string> out;
    const auto decoded = base::Base64Decode(bytes.get<std::string>());
    EXPECT_TRUE(decoded);
    const auto items = serialization::Decode<std::vector<MSP_ItemData>>(*decoded);
    EXPECT_TRUE(items);
    for (const MSP_ItemData& item : *items)
      out.push_back(item.Key.str() + " x" + std::to_string(static_cast<int>(item.Count)));
    return out;
  }
};

TEST_F(StageEntryRequestsTest, ANewAccountsFirstTeamHoldsItsFirstHero) {
  // The boot reads the team with the user data.
  Json body = Header();
  body["data"] = Json{"CurrentHeroTeam_0"};
  const ResponseEnvelope answer = Exchange(PlayerProtocol::GetUserData, body);
  ASSERT_EQ(1, answer.rCode);
  EXPECT_EQ("[0,-1,-1,-1,-1]", Json::parse(*answer.json)["data"]["CurrentHeroTeam_0"].get<std::string>());
}

TEST_F(StageEntryRequestsTest, HeroRecordsGoOutWithTheirCostumeStatsAndTheStatsOfWhatTheyWear) {
  // The account's heroes are made by its first player request; then the first one puts on a
  // body armour (tab 1, slot 4) of 50 HP.
  ASSERT_EQ(1, Exchange(PlayerProtocol::GetHeroDataset, Header()).rCode);
  requests.WithStore([&](AccountStore& s) {
    for (const AccountStore::PlayerRecord& record : s.PlayerRecords(user, HeroRecord)) {
      if (record.slot != 0) continue;
      auto hero = serialization::Decode<MSP_HeroData>(*base::Base64Decode(record.data));
      ASSERT_TRUE(hero);
      hero->EquippedItemIndex_Body = 4;
      s.SetPlayerRecord(user, HeroRecord, {0, 0, base::Base64Encode(serialization::Encode(*hero))});
    }
    MSP_ItemData armour;
    armour.Key = "Item_Armor_Body_1";
    armour.Status = std::make_shared<MSP_Status>();
    armour.Status->MutableValues()[0] = 50;
    s.SetPlayerRecord(user, ItemRecord, {1, 4, base::Base64Encode(serialization::Encode(armour))});
  });
  const ResponseEnvelope answer = Exchange(PlayerProtocol::GetHeroDataset, Header());
  ASSERT_EQ(1, answer.rCode);
  const Json items = Json::parse(*answer.json)["Items"];
  ASSERT_EQ(2u, items.size());
  const auto hero = [&](const char* index) {
    auto decoded = serialization::Decode<MSP_HeroData>(*base::Base64Decode(items[index].get<std::string>()));
    EXPECT_TRUE(decoded && decoded->Status && decoded->BaseStatus);
    return *decoded;
  };
  using Stats = MSP_Status::StatusMap;
  const Stats own{{0, 110.0f}, {2, 5.0f}, {3, 7.0f}};
  const MSP_HeroData first = hero("0"), second = hero("1");
  EXPECT_EQ(own, first.BaseStatus->Values());
  EXPECT_EQ((Stats{{0, 160.0f}, {2, 5.0f}, {3, 7.0f}}), first.Status->Values());
  EXPECT_EQ(own, second.Status->Values());
  EXPECT_EQ(own, second.BaseStatus->Values());
}

TEST_F(StageEntryRequestsTest, AnEntryChargesRollsEachSpawnersListAndOpensTheReportedEntry) {
  const Json answer = Enter(Json{1, 0, -1, -1, -1});
  ASSERT_TRUE(answer["isSuccess"].get<bool>());
  EXPECT_DOUBLE_EQ(35, answer["Item_ETC_Energy"].get<double>());
  EXPECT_EQ("35", Data("Item_ETC_Energy"));
  EXPECT_EQ("[1,0,-1,-1,-1]", Data("CurrentHeroTeam_0"));
  EXPECT_EQ("0", Data("SelectedHeroTeam"));
  // One list per indexed spawner: the table slot's monster, the named one, and none for a slot
  // naming nothing; the tile without an index has no list.
  const Json& drops = answer["dropData"];
  ASSERT_EQ(3u, drops.size()) << drops.dump();
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Gold x7"}), Items(drops["Chapter1_Stage1_Monster1"]));
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Gold x7"}), Items(drops["Chapter1_Stage1_Monster2"]));
  EXPECT_TRUE(Items(drops["Chapter1_Stage1_Monster3"]).empty());

  // The result report claims the lists of the killed monsters from the entry.
  Json report = Header();
  report["chapter"] = 1;
  report["stage"] = 1;
  report["monsterKey"] = Json{"Chapter1_Stage1_Monster1"};
  report["isClear"] = true;
  report["gainStars"] = Json{0};
  const ResponseEnvelope result = Exchange(PlayerProtocol::StageClearResult, report);
  ASSERT_EQ(1, result.rCode) << result.error.value_or("");
  EXPECT_EQ("7", Data("Item_ETC_Gold"));
}

TEST_F(StageEntryRequestsTest, TheStoredDifficultyPicksTheMonstersDropTable) {
  requests.WithStore([&](AccountStore& s) { s.SetPlayerData(user, "StageDifficultyType_1", "1"); });
  const Json answer = Enter(Json{0, -1, -1, -1, -1});
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Gold x9"}),
            Items(answer["dropData"]["Chapter1_Stage1_Monster1"]));
}

TEST_F(StageEntryRequestsTest, ShortEnergyIsAnsweredWithTheEnergyAndOpensNoEntry) {
  ASSERT_TRUE(Enter(Json{0, -1, -1, -1, -1})["isSuccess"].get<bool>());
  ASSERT_TRUE(Enter(Json{0, -1, -1, -1, -1})["isSuccess"].get<bool>());
  const Json refused = Enter(Json{0, -1, -1, -1, -1});  // 10 left, 25 needed
  EXPECT_FALSE(refused["isSuccess"].get<bool>());
  EXPECT_DOUBLE_EQ(10, refused["Item_ETC_Energy"].get<double>());
  EXPECT_TRUE(refused["dropData"].empty());
  EXPECT_EQ("10", Data("Item_ETC_Energy"));
}

// A load that failed on the device: the entry's energy comes back once, and the entry is gone.
TEST_F(StageEntryRequestsTest, AnEntryWithNoPlayGivesItsEnergyBackOnceAndClosesTheEntry) {
  const auto giveBack = [&](int32_t stage, int32_t expectCode) {
    Json body = Header();
    body["chapter"] = 1;
    body["stage"] = stage;
    const ResponseEnvelope answer = Exchange(PlayerProtocol::ReturnStageEntry, body);
    EXPECT_EQ(expectCode, answer.rCode) << answer.error.value_or("");
    return answer.json ? Json::parse(*answer.json) : Json();
  };
  // Nothing entered: nothing to give back.
  giveBack(1, 2);

  ASSERT_TRUE(Enter(Json{0, -1, -1, -1, -1})["isSuccess"].get<bool>());
  EXPECT_EQ("35", Data("Item_ETC_Energy"));
  giveBack(2, 2);  // another stage's claim
  const Json returned = giveBack(1, 1);
  ASSERT_TRUE(returned["isSuccess"].get<bool>());
  EXPECT_DOUBLE_EQ(60, returned["Item_ETC_Energy"].get<double>());
  EXPECT_EQ("60", Data("Item_ETC_Energy"));
  // A second claim, and a report of the entry given back, are refused.
  giveBack(1, 2);
  EXPECT_EQ("60", Data("Item_ETC_Energy"));
  Json report = Header();
  report["chapter"] = 1;
  report["stage"] = 1;
  report["isClear"] = true;
  EXPECT_EQ(2, Exchange(PlayerProtocol::StageClearResult, report).rCode);

  // The server's own signs of play keep the charge: an entry past the load's time, or one a
  // revive was taken in.
  ASSERT_TRUE(Enter(Json{0, -1, -1, -1, -1})["isSuccess"].get<bool>());
  now += (PlayerProtocol::StageEntryReturnSeconds + 1) * 10'000'000;
  giveBack(1, 2);
  ASSERT_TRUE(Enter(Json{0, -1, -1, -1, -1})["isSuccess"].get<bool>());
  requests.WithStore([&](AccountStore& s) {
    s.SetPlayerData(user, "#revives_" + std::to_string(*s.FindOpenStageEntry(user)), "1,0");
  });
  giveBack(1, 2);
  EXPECT_EQ("10", Data("Item_ETC_Energy"));
}

TEST_F(StageEntryRequestsTest, AMissingHeroABadTeamOrAnUnknownStageIsRefusedAndChargesNothing) {
  const struct {
    const char* name;
    Json team;
    int32_t stage;
    Json selected = 0;
  } cases[] = {{"a hero the account lacks", Json{0, 5, -1, -1, -1}, 1},
               {"six slots", Json{0, -1, -1, -1, -1, -1}, 1},
               {"a slot that is no index", Json{"0", -1, -1, -1, -1}, 1},
               {"no team", Json(), 1},
               {"an unknown stage", Json{0, -1, -1, -1, -1}, 9},
               // What the line-up editor refuses is no team to enter with either.
               {"one hero in every slot", Json{0, 0, 0, 0, 0}, 1},
               {"no hero in any slot", Json{-1, -1, -1, -1, -1}, 1},
               {"an empty team", Json::array(), 1},
               {"a team number past the last", Json{0, -1, -1, -1, -1}, 1, 999999},
               {"the team number after the last", Json{0, -1, -1, -1, -1}, 1, PlayerProtocol::HeroTeamCount},
               {"a negative team number", Json{0, -1, -1, -1, -1}, 1, -1},
               {"a team number that is no number", Json{0, -1, -1, -1, -1}, 1, "0"}};
  for (const auto& c : cases) {
    Enter(c.team, 2, c.stage, c.selected);
    EXPECT_EQ("60", Data("Item_ETC_Energy")) << c.name;
    EXPECT_EQ("", Data("SelectedHeroTeam")) << c.name;
  }
  EXPECT_EQ("[0,-1,-1,-1,-1]", Data("CurrentHeroTeam_0"));
  EXPECT_EQ("", Data("CurrentHeroTeam_999999"));
  // The last team number is one.
  EXPECT_TRUE(
      Enter(Json{0, -1, -1, -1, -1}, 1, 1, PlayerProtocol::HeroTeamCount - 1)["isSuccess"].get<bool>());
  EXPECT_EQ("[0,-1,-1,-1,-1]", Data("CurrentHeroTeam_" + std::to_string(PlayerProtocol::HeroTeamCount - 1)));
}

TEST_F(StageEntryRequestsTest, AStageOpensOnlyOnceTheStageBeforeItHasAStar) {
  // Chapter 1 lists stages 1 and 3, so chapter 2's first stage opens from stage 3's stars.
  SchemaDictionary<MSP_NormalStage> stages;
  for (const char* key : {"Chapter1_Stage1", "Chapter1_Stage2", "Chapter1_Stage3", "Chapter2_Stage1"}) {
    stages[key] = Row<MSP_NormalStage>(key);
    stages[key]->UseTicket = 5;
  }
  Write("NormalStage", serialization::Encode(stages));
  SchemaDictionary<MSP_MainChapter> chapters;
  chapters["MainChapter_1"] = Row<MSP_MainChapter>("MainChapter_1");
  chapters["MainChapter_1"]->StageCnt = std::vector<base::Text>{"Chapter1_Stage1", "Chapter1_Stage3"};
  chapters["MainChapter_2"] = Row<MSP_MainChapter>("MainChapter_2");
  chapters["MainChapter_2"]->StageCnt = std::vector<base::Text>{"Chapter2_Stage1"};
  Write("MainChapter", serialization::Encode(chapters));
  const auto stars = [this](const std::string& key, const std::string& held) {
    requests.WithStore([&](AccountStore& s) {
      s.SetPlayerData(user, "StageStarClearData_" + key, held);
      return 0;
    });
  };
  const auto enter = [this](int32_t chapter, int32_t stage) {
    Json body = Header();
    body["chapter"] = chapter;
    body["stage"] = stage;
    body["SelectedHeroTeam"] = 0;
    body["CurrentHeroTeam"] = Json{0, -1, -1, -1, -1};
    return Exchange(PlayerProtocol::EnterStageV2, body).rCode;
  };
  // A new account: only chapter 1 stage 1 is open, and a refused entry costs nothing.
  EXPECT_EQ(2, enter(1, 2));
  EXPECT_EQ("60", Data("Item_ETC_Energy"));
  EXPECT_EQ(1, enter(1, 1));
  // An empty star list opens nothing; one star opens the next stage.
  stars("Chapter1_Stage1", "[]");
  EXPECT_EQ(2, enter(1, 2));
  stars("Chapter1_Stage1", "[0]");
  EXPECT_EQ(1, enter(1, 2));
  stars("Chapter1_Stage2", "[0,1,2]");
  EXPECT_EQ(2, enter(2, 1));
  stars("Chapter1_Stage3", "[2]");
  EXPECT_EQ(1, enter(2, 1));
  EXPECT_EQ("45", Data("Item_ETC_Energy"));
}

// A stage row past every stage its chapter lists is the chapter's temple floor: it opens with the
// chapter (chapter 1's on a new account, chapter 2's once chapter 1's last stage has a star), and
// a refusal says which stage holds it locked.
TEST_F(StageEntryRequestsTest, ATempleFloorPastTheChaptersStagesOpensWithTheChapter) {
  SchemaDictionary<MSP_NormalStage> stages;
  for (const char* key :
       {"Chapter1_Stage1", "Chapter1_Stage2", "Chapter1_Stage8", "Chapter2_Stage1", "Chapter2_Stage9"}) {
    stages[key] = Row<MSP_NormalStage>(key);
    stages[key]->UseTicket = 5;
  }
  Write("NormalStage", serialization::Encode(stages));
  SchemaDictionary<MSP_MainChapter> chapters;
  chapters["MainChapter_1"] = Row<MSP_MainChapter>("MainChapter_1");
  chapters["MainChapter_1"]->StageCnt = std::vector<base::Text>{"Chapter1_Stage1", "Chapter1_Stage2"};
  chapters["MainChapter_2"] = Row<MSP_MainChapter>("MainChapter_2");
  chapters["MainChapter_2"]->StageCnt = std::vector<base::Text>{"Chapter2_Stage1"};
  Write("MainChapter", serialization::Encode(chapters));
  const auto enter = [this](int32_t chapter, int32_t stage) {
    Json body = Header();
    body["chapter"] = chapter;
    body["stage"] = stage;
    body["SelectedHeroTeam"] = 0;
    body["CurrentHeroTeam"] = Json{0, -1, -1, -1, -1};
    const ResponseEnvelope answer = Exchange(PlayerProtocol::EnterStageV2, body);
    return std::to_string(answer.rCode) + (answer.error ? " " + *answer.error : std::string());
  };
  EXPECT_EQ("1", enter(1, 8));
  EXPECT_EQ("2 Chapter2_Stage9 is locked: Chapter1_Stage2 has no star", enter(2, 9));
  EXPECT_EQ("2 Chapter1_Stage2 is locked: Chapter1_Stage1 has no star", enter(1, 2));
  requests.WithStore([&](AccountStore& s) {
    s.SetPlayerData(user, "StageStarClearData_Chapter1_Stage2", "[0]");
    return 0;
  });
  EXPECT_EQ("1", enter(2, 9));
  EXPECT_EQ("1", enter(1, 8));
}

TEST(DropRollerTest, OneSeedRollsTheSameLists) {
  testsupport::TempDir none;
  // Without content there is nothing to roll; the generator alone is compared.
  auto first = DropRoller::SeededRandom(7), second = DropRoller::SeededRandom(7),
       other = DropRoller::SeededRandom(8);
  std::vector<int32_t> a, b, c;
  for (int i = 0; i < 32; ++i) {
    a.push_back(first(1000));
    b.push_back(second(1000));
    c.push_back(other(1000));
  }
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_TRUE(DropRoller(none.path()).RollNormalStage("Chapter1_Stage1", 0).empty());
}

}  // namespace

TEST_F(StageEntryRequestsTest, AHeroLineUpOfOwnedHeroesIsKeptAsItsTeam) {
  const auto lineUp = [this](Json teamIndex, Json equip) {
    Json body = Header();
    body["teamIndex"] = std::move(teamIndex);
    body["equipIndex"] = std::move(equip);
    return Exchange(PlayerProtocol::SetHeroLineup, body).rCode;
  };
  EXPECT_EQ(1, lineUp(0, Json{1, 0, -1, -1, -1}));
  EXPECT_EQ("[1,0,-1,-1,-1]", Data("CurrentHeroTeam_0"));
  EXPECT_EQ(1, lineUp(3, Json{-1, 1}));
  EXPECT_EQ("[-1,1]", Data("CurrentHeroTeam_3"));
  // The selected team is the stage entry's to change, not the line-up's.
  EXPECT_EQ("", Data("SelectedHeroTeam"));

  const struct {
    const char* name;
    Json teamIndex, equip;
  } refused[] = {{"a hero the account lacks", 0, Json{0, 7, -1, -1, -1}},
                 {"a hero twice", 0, Json{0, 0, -1, -1, -1}},
                 {"no hero at all", 0, Json{-1, -1, -1, -1, -1}},
                 {"six slots", 0, Json{0, 1, -1, -1, -1, -1}},
                 {"a slot that is no index", 0, Json{"0", -1}},
                 {"a team past the last", PlayerProtocol::HeroTeamCount, Json{0}},
                 {"a negative team", -1, Json{0}},
                 {"no line-up", 0, Json()}};
  for (const auto& c : refused) {
    EXPECT_EQ(2, lineUp(c.teamIndex, c.equip)) << c.name;
    EXPECT_EQ("[1,0,-1,-1,-1]", Data("CurrentHeroTeam_0")) << c.name;
  }
}

TEST_F(StageEntryRequestsTest, ALineUpKeepsOneHeroPerCostumeAndCampPositionsOnTheGrid) {
  ASSERT_EQ(1, Exchange(PlayerProtocol::GetHeroDataset, Header()).rCode);
  // A second hero of the first hero's costume, as index 2.
  requests.WithStore([&](AccountStore& s) {
    for (const AccountStore::PlayerRecord& record : s.PlayerRecords(user, HeroRecord)) {
      if (record.slot != 0) continue;
      auto twin = serialization::Decode<MSP_HeroData>(*base::Base64Decode(record.data));
      ASSERT_TRUE(twin);
      twin->UniqueID = base::Text("twin");
      s.SetPlayerRecord(user, HeroRecord, {0, 2, base::Base64Encode(serialization::Encode(*twin))});
    }
  });
  const auto send = [this](Json equip, Json camp) {
    Json body = Header();
    body["teamIndex"] = 1;
    body["equipIndex"] = std::move(equip);
    body["lineupData"] = std::move(camp);
    return Exchange(PlayerProtocol::SetHeroLineup, body).rCode;
  };
  const auto at = [](int x, int y) { return Json{{"Item1", x}, {"Item2", y}}; };
  ASSERT_EQ(1, send(Json{1, 0, -1, -1, -1}, Json::object()));
  EXPECT_EQ("[1,0,-1,-1,-1]", Data("CurrentHeroTeam_1"));
  EXPECT_EQ("", Data("CurrentCampData_1"));
  // Positions alone leave the heroes; two orders may share a cell.
  ASSERT_EQ(1, send(Json::array(), Json{{"0", at(-2, -2)}, {"1", at(0, 0)}, {"2", at(0, 0)}}));
  EXPECT_EQ(R"({"0":{"Item1":-2,"Item2":-2},"1":{"Item1":0,"Item2":0},"2":{"Item1":0,"Item2":0}})",
            Data("CurrentCampData_1"));
  EXPECT_EQ("[1,0,-1,-1,-1]", Data("CurrentHeroTeam_1"));

  const struct {
    const char* name;
    Json equip, camp;
  } refused[] = {{"two heroes of one costume", Json{0, 2, -1, -1, -1}, Json::object()},
                 {"a position off the grid", Json::array(), Json{{"0", at(3, 0)}}},
                 {"a position that is no pair", Json::array(), Json{{"0", Json{1, 1}}}},
                 {"a formation order past the team", Json::array(), Json{{"5", at(0, 0)}}},
                 {"a good team with a bad position", Json{0, -1, -1, -1, -1}, Json{{"0", at(0, -3)}}},
                 {"nothing to keep", Json::array(), Json::object()}};
  for (const auto& c : refused) {
    EXPECT_EQ(2, send(c.equip, c.camp)) << c.name;
    EXPECT_EQ("[1,0,-1,-1,-1]", Data("CurrentHeroTeam_1")) << c.name;
    EXPECT_EQ(R"({"0":{"Item1":-2,"Item2":-2},"1":{"Item1":0,"Item2":0},"2":{"Item1":0,"Item2":0}})",
              Data("CurrentCampData_1"))
        << c.name;
  }
  // The twin in place of its original is a team of one costume.
  ASSERT_EQ(1, send(Json{2, 1, -1, -1, -1}, Json{{"0", at(1, 2)}}));
  EXPECT_EQ("[2,1,-1,-1,-1]", Data("CurrentHeroTeam_1"));
  EXPECT_EQ(R"({"0":{"Item1":1,"Item2":2}})", Data("CurrentCampData_1"));
}
