/*
 * Runs the hub's battle pass against a season built from two balance rows. The fixture writes the
 * rows and sets the clock; each test then saves a record or queues server answers, calls the hub
 * and reads the outcome back from the store. The clock matters in most cases, because the season,
 * the open levels and the daily look-up all depend on the game date. Levels count from 1 in the
 * comments and case names, but flag lists and reward indexes count from 0, so index 4 is level 5.
 */
#include "common/AppSwitch.h"
#include "data/balance/InventoryDataSet.h"
#include "data/serialization/Serializer.h"
#include "hub/OutGameFixture.h"
#include "platform/LogSink.h"

namespace outgametest {
namespace {

using base::TimeSpan;

// Seasons of 28 days from 1 March 2024 with five levels of 10 exp; two levels open on the first
// day, all five from the second.
class BattlePass : public OutGameTest {
 protected:
  // Leaves the clock at noon on the second day of season 1, when all five levels are open. A test
  // that needs another day moves the clock itself.
  void SetUp() override {
    OutGameTest::SetUp();
    RewardRow("Reward_Base_BattlePass_1_StartDate", "2024-03-01");
    RewardRow("Reward_Base_BattlePass_1",
              R"([{"EventPeriodType":"Base","SeasonDay":28,"Level":5,"LevelOpen":[2,5],"LevelExp":10}])");
    SetNow(DateTime(2024, 3, 2, 12));
  }
  // Takes the value without checking for it, so a record must already be stored, either by Save or
  // by the hub call under test.
  BattlePassData Saved() { return store->GetBattlePassData(GameDefine::BattlePassType::Normal).value(); }
  void Save(const BattlePassData& record) {
    store->SetBattlePassData(GameDefine::BattlePassType::Normal, record);
  }
  // The flag lists are stored at the length given and are not padded to five. Tests rely on this
  // to save records whose lists are shorter than the season's levels.
  static BattlePassData Progress(const char* season, int32_t exp, std::vector<bool> free,
                                 std::vector<bool> pass, std::vector<bool> royal) {
    BattlePassData record;
    record.currentSeason = base::Text(season);
    record.MonsterKillCount = exp;
    record.receivedFreeReward = std::move(free);
    record.receivedPassReward = std::move(pass);
    record.receivedRoyalPassReward = std::move(royal);
    return record;
  }
};

TEST_F(BattlePass, TheSavedRecordBelongsToOneSeason) {
  platform::LogCapture capture;
  // Nothing saved: a fresh record of this season is saved at once.
  auto record = core->GetBattlePassUserData();
  ASSERT_TRUE(record);
  EXPECT_EQ("1", record->currentSeason);
  EXPECT_EQ(std::vector<bool>(5, false), Saved().receivedRoyalPassReward);

  Save(Progress("1", 25, {true, true, false, false, false}, {true}, {}));
  EXPECT_EQ(25, core->GetBattlePassUserData()->MonsterKillCount);
  // Thirty days on: season 2 starts from nothing.
  SetNow(DateTime(2024, 3, 31));
  // Season 1 covers 1 to 28 March, so season 2 begins on 29 March and 31 March is its third day.
  // The key changes from "1" to "2" and the 25 exp are dropped.
  record = core->GetBattlePassUserData();
  EXPECT_EQ("2", record->currentSeason);
  EXPECT_EQ(0, record->MonsterKillCount);
  // Compares the whole stored record, so a claimed flag carried over from season 1 would fail here
  // even with the exp back at zero.
  EXPECT_EQ(
      Progress("2", 0, std::vector<bool>(5, false), std::vector<bool>(5, false), std::vector<bool>(5, false)),
      Saved());
}

// A failed build is remembered for the game date. The test tells a new attempt from a remembered
// failure by the number of log lines, as both return null.
TEST_F(BattlePass, ASeasonThatDoesNotBuildIsTriedOncePerGameDay) {
  AppSwitch::Scoped logs(true);
  platform::LogCapture capture;
  // The text stops after the first key, so it cannot be parsed as JSON.
  RewardRow("Reward_Base_BattlePass_1", "[{\"EventPeriodType\":");
  EXPECT_EQ(nullptr, core->GetBattlePassDataset());
  const size_t linesOfOneTry = capture.Lines().size();
  // If the first try logged nothing, the equal line counts checked below would prove nothing.
  ASSERT_GT(linesOfOneTry, 0u);
  // Mended data the same day is not read before the next game day.
  RewardRow("Reward_Base_BattlePass_1", R"([{"EventPeriodType":"Base","SeasonDay":28,"Level":5}])");
  for (int call = 0; call < 3; ++call) EXPECT_EQ(nullptr, core->GetBattlePassDataset());
  // The highlight question needs the same dataset. Without one it answers false, and it must not
  // start another build either.
  EXPECT_FALSE(core->CheckBattlePassGrowthHighlight());
  EXPECT_EQ(linesOfOneTry, capture.Lines().size());
  // A new game date allows one more try, which now reads the mended row. 3 March is still in
  // season 1, hence the key "1"; the row builds although it has no LevelOpen or LevelExp.
  SetNow(DateTime(2024, 3, 3));
  ASSERT_NE(nullptr, core->GetBattlePassDataset());
  EXPECT_EQ("1", core->GetBattlePassDataset()->currentSeasonKey);
}

TEST_F(BattlePass, ExpFromTheServerReplacesOnlyTheExp) {
  Save(Progress("1", 25, {true, false, false, false, false}, {}, {}));
  // Zero and negative values leave the stored exp at 25 instead of wiping the progress.
  for (const int32_t ignored : {0, -1}) {
    core->SetBattlePassUserDataExp(ignored);
    EXPECT_EQ(25, Saved().MonsterKillCount);
  }
  core->SetBattlePassUserDataExp(12);  // replaced, not added, even when lower
  EXPECT_EQ(12, Saved().MonsterKillCount);
  // The claimed flag of level 1 survives the change of exp.
  EXPECT_TRUE(Saved().receivedFreeReward[0]);
}

// The answer lists claims as pairs of index and flag, while the record keeps one flag for each
// level. Indexes 0 and 2 become levels 1 and 3, index 7 lies beyond the five levels and is
// dropped, and the royal list, absent from the answer, still gets five false flags.
TEST_F(BattlePass, AnAnswerRebuildsTheRecordWithAFlagPerLevel) {
  RES_OutGame_MainMenu_GetBattlePassReward answer;
  answer.BattlePass_LastCheckedSeasonKey = "1";
  answer.BattlePass_CurrentExp = 31;
  answer.BattlePass_ReceivedRewardList_Normal = {{0, true}, {2, true}, {7, true}};  // 7: no such level
  answer.BattlePass_ReceivedRewardList_BattlePass = {{1, false}};
  core->SetBattlePassUserData(answer);
  EXPECT_EQ(Progress("1", 31, {true, false, true, false, false}, std::vector<bool>(5, false),
                     std::vector<bool>(5, false)),
            Saved());
}

TEST_F(BattlePass, HighlightCountsLevelsBothReachedAndOpen) {
  // A list with every flag set silences its reward track, so a case can leave just one track to
  // decide the result.
  const std::vector<bool> all(5, true);
  const std::vector<bool> firstThree = {true, true, true, false, false};
  // With 10 exp a level, 25 exp make two full steps and reach levels 1 to 3, and 49 exp reach all
  // five. On 1 March only levels 1 and 2 are open, so an untaken level 3 gives no highlight. A
  // missing flag counts as nothing to take, not as an untaken reward.
  const struct {
    const char* name;
    DateTime now;
    BattlePassData record;
    bool highlight;
  } cases[] = {
      // In date order: the season is worked out on the first question of each game date.
      {"before the first season nothing is open", DateTime(2024, 2, 28),
       Progress("1", 49, std::vector<bool>(5, false), all, all), false},
      {"level 3 left but only two levels open", DateTime(2024, 3, 1),
       Progress("1", 25, {true, true, false}, all, all), false},
      {"25 exp reaches levels 1 to 3, all taken", DateTime(2024, 3, 2),
       Progress("1", 25, firstThree, firstThree, firstThree), false},
      {"a pass reward of level 2 left", DateTime(2024, 3, 2),
       Progress("1", 25, firstThree, {true, false, true}, firstThree), true},
      {"no exp still reaches level 1", DateTime(2024, 3, 2), Progress("1", 0, {false}, all, all), true},
      {"a shorter flag list has nothing to take", DateTime(2024, 3, 2), Progress("1", 49, {}, {}, {}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetNow(c.now);
    // Each case overwrites the record of the one before, so only the season worked out for the
    // date carries over between cases.
    Save(c.record);
    EXPECT_EQ(c.highlight, core->CheckBattlePassGrowthHighlight());
  }
}

// Three answers are queued: a failure and two successes. On 2 March the first call fails and is
// not remembered, the second succeeds and stores the date, and the third sends nothing. The last
// success is left for the next day.
TEST_F(BattlePass, TheDailyLookUpIsRememberedOnlyAfterSuccess) {
  RecordingOutGameServer::Fail(server->battlePassAnswers);
  RES_OutGame_MainMenu_GetBattlePassReward answer;
  answer.BattlePass_LastCheckedSeasonKey = "1";
  answer.BattlePass_CurrentExp = 40;
  RecordingOutGameServer::Succeed(server->battlePassAnswers, answer);
  RecordingOutGameServer::Succeed(server->battlePassAnswers, answer);
  server->answerNextFrame = true;  // a real round trip: the answer comes a frame later
  for (int call = 0; call < 3; ++call) {
    // The look-up is started first, then a frame passes so that the answer can arrive, and only
    // then is it finished.
    auto lookUp = core->UpdateBattlePassUserDataAsync();
    host.Step();
    Finish(std::move(lookUp));
  }
  ASSERT_EQ(2u, server->battlePassRequests.size());
  EXPECT_EQ(REQ_OutGame_MainMenu_GetBattlePassReward::RequestType::LookUp,
            server->battlePassRequests[0].requestType);
  EXPECT_EQ(40, Saved().MonsterKillCount);
  // The remembered value is the date alone: the clock stands at noon, the stored time is midnight.
  EXPECT_EQ(DateTime(2024, 3, 2), core->latestBattlePassUserDataCheckDate);
  SetNow(DateTime(2024, 3, 3));
  auto nextDay = core->UpdateBattlePassUserDataAsync();
  host.Step();
  Finish(std::move(nextDay));
  EXPECT_EQ(3u, server->battlePassRequests.size());
}

// Reward items travel as encoded records inside the answer, so the tests have to encode them too.
std::vector<uint8_t> ItemBytes(const char* key, const char* schema, double count) {
  MSP_ItemData item;
  item.Key = base::Text(key);
  item.Schema = base::Text(schema);
  item.Count = count;
  return serialization::Encode(item);
}

TEST_F(BattlePass, AClaimAppliesTheAnswerAndShowsTheWonItems) {
  platform::LogCapture capture;
  balance->SetRow<MSP_Costume>("Costume_4_1070", std::make_shared<MSP_Costume>());
  core->_InventoryDataSet = std::make_shared<InventoryDataSet>();
  auto gold = std::make_shared<MSP_ItemData>();
  gold->Count = 5;
  // The test keeps its own pointer to the gold record, so it can later tell an updated record from
  // a replaced one.
  core->_InventoryDataSet->ETCItemData["Item_ETC_Gold"] = gold;

  RecordingOutGameServer::Fail(server->battlePassAnswers);
  // The two arguments reach the server as the request type GetReward_BattlePass and the target
  // index 4, which is level 5.
  Finish(core->GetBattlePassRewardAsync(2, 4));
  EXPECT_TRUE(screens->itemPopups.empty());  // a failed claim shows nothing

  RES_OutGame_MainMenu_GetBattlePassReward answer;
  answer.BattlePass_LastCheckedSeasonKey = "1";
  answer.BattlePass_CurrentExp = 45;
  answer.BattlePass_ReceivedRewardList_BattlePass = {{4, true}};
  // Amounts are new totals, not additions: gold held at 5 ends at 1500, not 1505.
  answer.EtcItemDataset = {{"Item_ETC_Gold", 1500}, {"Item_ETC_Diamond", 120}};
  answer.rewardItems = {
      ItemBytes("Costume_4_1070", "Costume", 1), {0xc1, 0x00}, ItemBytes("Item_ETC_Diamond", "Item_ETC", 20)};
  RecordingOutGameServer::Succeed(server->battlePassAnswers, answer);
  Finish(core->GetBattlePassRewardAsync(2, 4));

  ASSERT_EQ(2u, server->battlePassRequests.size());
  // Request 0 is the failed claim, so the successful one is at index 1.
  EXPECT_EQ(REQ_OutGame_MainMenu_GetBattlePassReward::RequestType::GetReward_BattlePass,
            server->battlePassRequests[1].requestType);
  EXPECT_EQ(4, server->battlePassRequests[1].rewardTargetIndex);
  EXPECT_EQ(45, Saved().MonsterKillCount);
  EXPECT_TRUE(Saved().receivedPassReward[4]);
  // Currencies: the held record updated, a missing one created, both stored.
  EXPECT_EQ(gold, core->_InventoryDataSet->ETCItemData.at("Item_ETC_Gold"));
  EXPECT_EQ(1500, gold->Count);
  const auto& diamond = core->_InventoryDataSet->ETCItemData.at("Item_ETC_Diamond");
  EXPECT_EQ("Item_ETC", diamond->Schema);
  EXPECT_EQ(120, diamond->Count);
  EXPECT_EQ("1500", store->GetData("Item_ETC_Gold").str());
  EXPECT_EQ("120", store->GetData("Item_ETC_Diamond").str());
  EXPECT_EQ(1, screens->lobbyRefreshes);
  // The unreadable item costs only itself; a hero won for the first time is counted.
  ASSERT_EQ(1u, screens->itemPopups.size());
  // Three items were sent and the middle one does not decode, which leaves two to show.
  ASSERT_EQ(2u, screens->itemPopups[0].size());
  EXPECT_EQ("Costume_4_1070", screens->itemPopups[0][0].Key);
  EXPECT_EQ("1", store->GetData("HeroAcquisitionCount_Costume_4_1070").str());
}

}  // namespace
}  // namespace outgametest
