/*
 * Pins the JSON text of the stage save records, since saved data must stay readable. Whole records
 * are compared in both directions through ExpectGolden, which makes field order, number format and
 * key spelling part of the contract. Other tests cover what a round trip cannot show, such as
 * alternative key spellings and a field that repeats another.
 */
#include <gtest/gtest.h>

#include <string>

#include "save/Data_InGameResult.h"
#include "save/Data_StageStar.h"
#include "save/SaveJson.h"
#include "save/StageCountData.h"
#include "save/StageFloorPass.h"
#include "save/StageLoadData.h"

using namespace halvane;
using GameDefine::ElementalType;

namespace {

// T needs operator== and must survive the trip without loss, because the value read back is
// compared with the original.
template <class T>
void ExpectGolden(const T& value, const std::string& text) {
  EXPECT_EQ(text, SaveJson::Serialize(value));
  const std::optional<T> back = SaveJson::Deserialize<T>(text);
  // Stops here when nothing was read, since the next line dereferences the result.
  ASSERT_TRUE(back) << text;
  EXPECT_EQ(value, *back) << text;
}

}  // namespace

TEST(StageRecordsJson, TheResumeRecord) {
  ExpectGolden(
      StageLoadData{},
      R"({"IsStageCleared":false,"IsPub":false,"npcEncounter":{},"loadStageType":1,"loadDungeonType":1,)"
      R"("RaidBossKey":null,"loadStageLevel":1,"mopupCheck":{},"floorDataIndex":{}})");
  StageLoadData data;
  data.SetCleared(true);
  data.AddNPCEncounter(ZF_TileProperty_Type::Map_Object_NPC_SelectShot, true, nullptr);
  data.AddNPCEncounter(ZF_TileProperty_Type::Map_Object_NPC_Pub_Bonus_Item, false, nullptr);
  // A pair used as a key becomes the text "(3, 10)". Its closing parenthesis and quote would end a
  // plain raw string, hence the x delimiter on the last piece below.
  data.AddStageMopupCheck({3, 10}, true);
  data.SetCurrentFloorIndex(2, 1);
  data.RaidBossKey = "Boss_1";
  ExpectGolden(data,
               R"({"IsStageCleared":true,"IsPub":false,)"
               R"("npcEncounter":{"Map_Object_NPC_SelectShot":true,"Map_Object_NPC_Pub_Bonus_Item":false},)"
               R"("loadStageType":1,"loadDungeonType":1,"RaidBossKey":"Boss_1","loadStageLevel":1,)"
               R"x("mopupCheck":{"(3, 10)":true},"floorDataIndex":{"2":1}})x");
}

TEST(StageRecordsJson, NamedKeysAlsoReadByNumber) {
  // "9" is the number of Map_Object_NPC_SelectShot; both spellings may occur in one object.
  const auto data =
      SaveJson::Deserialize<StageLoadData>(R"({"npcEncounter":{"9":true,"Map_Object_NPC_ClearBoss":false}})");
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->npcEncounter.at(ZF_TileProperty_Type::Map_Object_NPC_SelectShot));
  EXPECT_FALSE(data->npcEncounter.at(ZF_TileProperty_Type::Map_Object_NPC_ClearBoss));
  // An unknown name throws and is not skipped, so the record as a whole fails to load.
  EXPECT_THROW(SaveJson::Deserialize<StageLoadData>(R"({"npcEncounter":{"Map_Object_Nothing":true}})"),
               SaveJson::JsonError);
}

TEST(StageRecordsJson, PassedRoomsCountersAndStars) {
  StageFloorPass pass;
  // The first two arguments become the nested keys and the third the index; the state 2 is set by
  // AddFloorPass itself.
  pass.AddFloorPass(2, 3, 1);
  ExpectGolden(pass, R"({"datas":{"2":{"3":{"index":1,"state":2}}}})");
  StageCountData counts;
  // The three arguments are joined into one key, Normal_5_Supporter, and a first call starts the
  // count at 1.
  counts.AddCount(GameDefine::StageType::Normal, 5, ItemDropType::Supporter);
  ExpectGolden(counts, R"({"datas":{"Normal_5_Supporter":1}})");
  ExpectGolden(Data_StageStar(true, false, true), R"({"star_A":true,"star_B":false,"star_C":true})");
}

TEST(StageRecordsJson, TheRunningResultRepeatsItsEquipmentAtTheEnd) {
  ExpectGolden(Data_InGameResult{},
               R"({"stageType":0,"chapter":1,"stageLevel":1,"difficultyType":0,"obtainedGold":0.0,)"
               R"("obtainedEquipments":{},"obtainedEtc":0.0,"obtainedExp":0.0,"obtainedSupporter":0.0,)"
               R"("elementalKillCnt":{},"totalItemTemp":{},"killCount":0,"damage":0.0,"damageReceived":0.0,)"
               R"("heal":0.0,"usePotionCount":0,"resurrectionCount":0,"useHeroSkill":{},"heroDeadCount":{},)"
               R"("playedTimeTicks":{},"GetTotalObtainedEquipments_Grade":{}})");
  Data_InGameResult result;
  // Grade 3 gets an amount of 2, which is written as 2.0 because amounts are floating point.
  result.AddObtainedEquipments(3, 2);
  result.AddKillMon(ElementalType::Lightness);
  result.AddHeroDeadCount(4);
  const std::string text = SaveJson::Serialize(result);
  EXPECT_NE(std::string::npos, text.find(R"("obtainedEquipments":{"3":2.0})"));
  EXPECT_NE(std::string::npos, text.find(R"("elementalKillCnt":{"Lightness":1})"));
  EXPECT_NE(std::string::npos, text.find(R"("heroDeadCount":{"4":1})"));
  // The two closing braces in the pattern end the map and the record, so this also checks that the
  // field comes last.
  EXPECT_NE(std::string::npos, text.find(R"("GetTotalObtainedEquipments_Grade":{"3":2.0}})"));
  // Reading accepts the repeated field and still gives an equal record, so the amounts are not
  // counted twice.
  EXPECT_EQ(result, SaveJson::Deserialize<Data_InGameResult>(text));
}
