#include <gtest/gtest.h>

#include "core/hub/OutGameProtocol.h"
#include "data/save/SaveJson.h"
#include "net/ProtocolBodies.h"

namespace halvane {
namespace {

TEST(ProtocolBodies, AnswersThatLeaveIsSuccessOutCountAsCarriedOut) {
  EXPECT_TRUE(SaveJson::Deserialize<RES_OutGame_MainMenu_GetSurveyReward>("{}")->isSuccess);
  const auto pass = SaveJson::Deserialize<RES_OutGame_MainMenu_GetBattlePassReward>(
      R"({"BattlePass_CurrentExp":30,"BattlePass_ReceivedRewardList_Normal":{"12":true},"rewardItems":[null]})");
  ASSERT_TRUE(pass);
  EXPECT_TRUE(pass->isSuccess);
  EXPECT_EQ(30, pass->BattlePass_CurrentExp);
  EXPECT_TRUE(pass->BattlePass_ReceivedRewardList_Normal.at(12));  // "12" as an integer key
  ASSERT_EQ(1u, pass->rewardItems.size());
  EXPECT_TRUE(pass->rewardItems[0].empty());  // a null byte array
  EXPECT_FALSE(SaveJson::Deserialize<RES_StartLoader_Login>("{}")->isSuccess);
}

TEST(ProtocolBodies, PackageBodiesKeepTheirHeaderFirstAndReadBack) {
  REQ_GetPackageData_IngameHeroData request;
  request.data.emplace().push_back(REQ_GetPackageData{});
  request.data->back().key = "Costume_A";
  request.data->back().timestamp = 7;
  request.data->back().size = 3;
  const std::string text = SaveJson::Serialize(request);
  EXPECT_LT(text.find("\"userID\""), text.find("\"data\""));
  EXPECT_NE(std::string::npos, text.find(R"("data":[{"key":"Costume_A","timestamp":7,"size":3}])"));
  const auto answer = SaveJson::Deserialize<RES_GetPackageData_IngameHeroData>(
      R"({"data":{"Costume_A":{"resType":1,"timestamp":9,"data":"gA=="},"Costume_B":{"resType":0}}})");
  ASSERT_TRUE(answer && answer->data);
  EXPECT_EQ(std::vector<uint8_t>{0x80}, answer->data->at("Costume_A").data.value());
  EXPECT_FALSE(answer->data->at("Costume_B").data);
}

}  // namespace
}  // namespace halvane
