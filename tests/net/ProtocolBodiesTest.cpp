/*
 * Pins down how protocol bodies look as JSON and what they hold when members are left out. Texts
 * go through SaveJson in both directions with no server involved, so a changed default, member
 * order or key form shows up here first. The lookup test covers the index operators that answers
 * offer for finding an entry by the control that asked for it.
 */
#include <gtest/gtest.h>

#include "hub/OutGameProtocol.h"
#include "net/ProtocolBodies.h"
#include "save/SaveJson.h"

namespace halvane {
namespace {

TEST(ProtocolBodies, AnswersThatLeaveIsSuccessOutCountAsCarriedOut) {
  // An empty object sets no member, so what is read here is the default of the type itself.
  EXPECT_TRUE(SaveJson::Deserialize<RES_OutGame_MainMenu_GetSurveyReward>("{}")->isSuccess);
  const auto pass = SaveJson::Deserialize<RES_OutGame_MainMenu_GetBattlePassReward>(
      R"({"BattlePass_CurrentExp":30,"BattlePass_ReceivedRewardList_Normal":{"12":true},"rewardItems":[null]})");
  ASSERT_TRUE(pass);
  EXPECT_TRUE(pass->isSuccess);
  EXPECT_EQ(30, pass->BattlePass_CurrentExp);
  EXPECT_TRUE(pass->BattlePass_ReceivedRewardList_Normal.at(12));  // "12" as an integer key
  ASSERT_EQ(1u, pass->rewardItems.size());
  EXPECT_TRUE(pass->rewardItems[0].empty());  // a null byte array
  // Login is the contrast: its flag starts as false and must be sent as true.
  EXPECT_FALSE(SaveJson::Deserialize<RES_StartLoader_Login>("{}")->isSuccess);
}

TEST(ProtocolBodies, PackageBodiesKeepTheirHeaderFirstAndReadBack) {
  REQ_GetPackageData_IngameHeroData request;
  // The list is optional, so emplace has to create it before an entry can be added.
  request.data.emplace().push_back(REQ_GetPackageData{});
  request.data->back().key = "Costume_A";
  request.data->back().timestamp = 7;
  request.data->back().size = 3;
  const std::string text = SaveJson::Serialize(request);
  // Member order is part of the format here: the header's userID must come before the body's own
  // data.
  EXPECT_LT(text.find("\"userID\""), text.find("\"data\""));
  EXPECT_NE(std::string::npos, text.find(R"("data":[{"key":"Costume_A","timestamp":7,"size":3}])"));
  const auto answer = SaveJson::Deserialize<RES_GetPackageData_IngameHeroData>(
      R"({"data":{"Costume_A":{"resType":1,"timestamp":9,"data":"gA=="},"Costume_B":{"resType":0}}})");
  ASSERT_TRUE(answer && answer->data);
  // The Base64 text gA== stands for the single byte 0x80.
  EXPECT_EQ(std::vector<uint8_t>{0x80}, answer->data->at("Costume_A").data.value());
  // An entry sent without data has none at all, which differs from data with zero bytes.
  EXPECT_FALSE(answer->data->at("Costume_B").data);
}

TEST(ProtocolBodies, MissingMembersKeepTheirDefaults) {
  // A level-up refusal may leave the flag out; the reward answers count it as carried out.
  EXPECT_FALSE(SaveJson::Deserialize<RES_OutGame_Hero_LevelUp>("{}")->isSuccess);
  EXPECT_FALSE(SaveJson::Deserialize<RES_OutGame_Hero_LevelUp_n>("{}")->isSuccess);
  EXPECT_TRUE(SaveJson::Deserialize<RES_OutGame_MainMenu_GetStarReward>("{}")->isSuccess);
  EXPECT_TRUE(SaveJson::Deserialize<RES_OutGame_MainMenu_GetHotTimeReward>("{}")->isSuccess);
  EXPECT_TRUE(SaveJson::Deserialize<RES_OutGame_MainMenu_GetDailyCheckInReward>("{}")->isSuccess);
  EXPECT_TRUE(SaveJson::Deserialize<RES_OutGame_MainMenu_GetSurveyReward>("{}")->isSuccess);
  EXPECT_TRUE(SaveJson::Deserialize<RES_OutGame_MainMenu_GetBattlePassReward>("{}")->isSuccess);
  // -1: nothing to apply / no one.
  EXPECT_EQ(-1, SaveJson::Deserialize<RES_InGame_GetFloorDropItemConfirm>(R"({"isSuccess":true})")
                    ->BattlePass_CurrentExp);
  EXPECT_EQ(-1, SaveJson::Deserialize<RES_InGame_StageClearResult_v2>("{}")->BattlePass_CurrentExp);
  // Only heroData is sent, so the three previous indexes must show -1; a default of 0 would point
  // at a real first hero or item.
  const auto equip = SaveJson::Deserialize<RES_OutGame_Hero_EquipItem>(R"({"heroData":"gA=="})");
  EXPECT_EQ(-1, equip->prevHeroIndex);
  EXPECT_EQ(-1, equip->prevItemTabIndex);
  EXPECT_EQ(-1, equip->prevItemIndex);
  EXPECT_FALSE(equip->prevHeroData);  // no record
  // An answer without a state reads as 1, not as the usual 0 of an integer.
  EXPECT_EQ(1, SaveJson::Deserialize<RES_StartLoader_ServerCheck>("{}")->state);
}

TEST(ProtocolBodies, LookUpsFindTheFirstEqualEntryOrNone) {
  const auto empty = SaveJson::Deserialize<RES_General_GetData>("{}");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->data.empty());
  // The index operator returns a pointer, and null stands for no match, also on an empty list.
  EXPECT_EQ(nullptr, (*empty)[REQ_General_GetData_Control(true, "", "Gold")]);
  EXPECT_EQ(nullptr, (*empty)[REQ_General_GetData_Control(false, "Item_ETC", "Gold")]);

  const auto answer = SaveJson::Deserialize<RES_General_GetData>(
      R"({"data":[{"isUserData":false,"schema":"Item_ETC","key":"Gold","balanceData":"AQ=="},)"
      R"({"isUserData":true,"schema":"Other","key":"Gold","userData":"12"}]})");
  ASSERT_TRUE(answer);
  // A user-data record matches whatever schema the entry names: here the first entry.
  const auto* anySchema = (*answer)[REQ_General_GetData_Control(true, "", "Gold")];
  ASSERT_NE(nullptr, anySchema);
  // Compares addresses: the pointer leads into data and is only good as long as the answer lives
  // and its list is not changed.
  EXPECT_EQ(&answer->data[0], anySchema);
  // A balance record needs the schema too.
  EXPECT_EQ(&answer->data[1], (*answer)[REQ_General_GetData_Control(false, "Other", "Gold")]);
  // Gold exists under Item_ETC and Other, but not under Hero. The entry found under Other is
  // marked as user data itself, so the control's flag picks the rule, not the entry's.
  EXPECT_EQ(nullptr, (*answer)[REQ_General_GetData_Control(false, "Hero", "Gold")]);

  RES_General_GetBalanceData rows;
  rows.data.push_back({"Item_ETC", "Gold", std::vector<uint8_t>{1}});
  // Gem has no balance data and must still be found: the lookup goes by schema and key alone.
  rows.data.push_back({"Item_ETC", "Gem", std::nullopt});
  const REQ_General_GetBalanceData_Control gem{"Item_ETC", "Gem", {}};
  const REQ_General_GetBalanceData_Control otherSchema{"Hero", "Gem", {}};
  EXPECT_EQ(&rows.data[1], rows[gem]);
  // The key matches but the schema does not, so this is no match.
  EXPECT_EQ(nullptr, rows[otherSchema]);
  EXPECT_EQ("Item_ETC_Gold", rows.data[0].ToString());
}

TEST(ProtocolBodies, WireFormsOfKeysBytesTuplesAndHeaders) {
  RES_OutGame_Hero_GradeUp grade;
  // Set to nothing explicitly, to see that the member is written as null and not left out.
  grade.heroData = std::nullopt;
  // A tuple is written as an object with Item1, Item2 and Item3, the last one in Base64.
  grade.EquipmentItemDataset.emplace_back(1, 4, std::vector<uint8_t>{0x80});
  grade.EtcItemDataset["Item_ETC_Gold"] = 2.5;
  const std::string text = SaveJson::Serialize(grade);
  // Compares the whole text, so a member added, renamed or moved breaks this check.
  EXPECT_EQ(
      R"({"isSuccess":false,"heroData":null,"removeHeroIndexList":[],)"
      R"("EquipmentItemDataset":[{"Item1":1,"Item2":4,"Item3":"gA=="}],"EtcItemDataset":{"Item_ETC_Gold":2.5}})",
      text);
  const auto back = SaveJson::Deserialize<RES_OutGame_Hero_GradeUp>(text);
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->heroData);  // null stays null
  EXPECT_EQ(std::vector<uint8_t>{0x80}, std::get<2>(back->EquipmentItemDataset.at(0)).value());

  RES_General_PlayTutorial tutorial;
  // An integer key becomes a JSON member name, 12 to "12", and the byte 1 becomes AQ==.
  tutorial.HeroDataset[12] = std::vector<uint8_t>{1};
  EXPECT_NE(std::string::npos, SaveJson::Serialize(tutorial).find(R"("HeroDataset":{"12":"AQ=="})"));

  // The hub's own request bodies carry the header first too, and enumerations travel as numbers.
  REQ_OutGame_MainMenu_GetBattlePassReward pass;
  pass.userID = 7;
  pass.requestType = REQ_OutGame_MainMenu_GetBattlePassReward::RequestType::GetReward_RoyalPass;
  const std::string passText = SaveJson::Serialize(pass);
  // Position 0 means the text starts with the header.
  EXPECT_EQ(0u, passText.find(R"({"userID":7,)"));
  // The enumerator is written as 3, and the closing brace in the pattern makes rewardTargetIndex
  // the last member.
  EXPECT_NE(std::string::npos, passText.find(R"("requestType":3,"rewardTargetIndex":0})"));

  const auto bought = SaveJson::Deserialize<RES_OutGame_Shop_BuyItem>(
      R"({"result":2,"itemBuyInfo":{"buyCount":3},"Item_ETC_Gold":10.0,"RandomBoxRewardData":null})");
  ASSERT_TRUE(bought);
  // The number 2 in the text is read back as this enumerator.
  EXPECT_EQ(RES_OutGame_Shop_BuyItemResultType::Success_AlreadyPaid, bought->result);
  EXPECT_EQ(3, bought->itemBuyInfo.buyCount);
  EXPECT_FALSE(bought->RandomBoxRewardData);
}

}  // namespace
}  // namespace halvane
