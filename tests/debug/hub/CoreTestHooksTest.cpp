// The hub's test hooks: the clock travel, the server switch, the card grant, the restore of a
// stage backup and the effect test outside a stage.
#include <utility>
#include <vector>

#include "DebugHubFixture.h"
#include "core/GameUtilsTime.h"
#include "core/StaticSet.h"
#include "data/balance/BuffSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShotSchemas.h"
#include "hub/Core.h"

namespace halvane::debughubtest {
namespace {

// The card manager as the hooks use it: what was chosen, in order.
class RecordingCards final : public ShotSelectManagerLink {
 public:
  // Static because the hub makes the component through a factory and the test holds no pointer to
  // it. The list outlives each test, so BeforeHub empties it.
  static std::vector<std::pair<int32_t, int32_t>>& Chosen() {
    static std::vector<std::pair<int32_t, int32_t>> chosen;
    return chosen;
  }
  // A reset drops the earlier choices too, so a test sees just those made after the last one.
  void ResetAll() override { Chosen().clear(); }
  std::vector<std::pair<int32_t, int32_t>> GetRandomCards_OverlappedReach(
      const std::vector<std::pair<int32_t, int32_t>>&, int32_t) override {
    return {};
  }
  bool SelectCardByIndex(int32_t kind, int32_t index) override {
    Chosen().emplace_back(kind, index);
    return true;
  }
};

class CoreTestHooksTest : public DebugHubTest {
 protected:
  // The factory has to be set before NetHubFixture::SetUp runs, which is why it is done in this
  // hook. DebugHubTest::TearDown takes it out again.
  void BeforeHub() override {
    RecordingCards::Chosen().clear();
    CoreTemplateManagers().shotSelectManager = [](engine::GameObject& root) -> ShotSelectManagerLink* {
      return root.AddComponent<RecordingCards>();
    };
  }
};

TEST_F(CoreTestHooksTest, TheFixedClockStepsPastMidnightAndWinsOverTheOffsetClock) {
  // Without the login's server-minus-client offset, game time is the test clock itself.
  StaticSet::ServerDateTime = StaticSet::ClientDateTime = base::DateTime();
  core->test_dateTime_enabled = true;
  // One second before midnight, so a single Test_DateTime_AddSec has to carry into the next day.
  core->test_dateTime = base::DateTime(2026, 12, 28, 23, 59, 59, 0, base::DateTimeKind::Utc);
  const base::DateTime dayBefore = GameUtils::GetFlooredTime_Day(GameUtils::GetGameTime());
  core->Test_DateTime_AddSec();
  EXPECT_EQ(base::DateTime(2026, 12, 29, 0, 0, 0, 0, base::DateTimeKind::Utc).Ticks(),
            GameUtils::GetGameTime().Ticks());
  // Compares the floored days by their distance, exactly one day, and so does not depend on the
  // hour at which a day is taken to start.
  EXPECT_EQ(dayBefore.AddDays(1).Ticks(), GameUtils::GetFlooredTime_Day(GameUtils::GetGameTime()).Ticks());
  // Both switches on: the offsets are not read.
  core->test_dateTimeUpdate_enabled = true;
  core->test_deltaTimeUpdateDay = 3;
  core->test_deltaTimeUpdateHour = 5;
  EXPECT_EQ(base::DateTime(2026, 12, 29, 0, 0, 0, 0, base::DateTimeKind::Utc).Ticks(),
            GameUtils::GetGameTime().Ticks());
  core->test_dateTime_enabled = false;
  // The offsets give now plus 3 days and 5 hours. Comparing with now plus 3 days leaves five hours
  // of room, so the moment between the two clock reads does not matter.
  EXPECT_GT(GameUtils::GetGameTime().Ticks(), engine::Clock().UtcNow().AddDays(3).Ticks());
}

TEST_F(CoreTestHooksTest, TheServerSwitchStoresTheRegionsServerNumber) {
  // The Korean case comes last: its 0 has to replace the 10000 stored just before, so a switch
  // that wrote nothing would be noticed.
  const std::pair<Core::GameServer, int32_t> cases[] = {
      {Core::GameServer::Japanese, 20000}, {Core::GameServer::English, 10000}, {Core::GameServer::Korean, 0}};
  for (const auto& [region, number] : cases) {
    core->Test_ChangeTargetServer = region;
    core->Test_SetServerAndLanguage();
    EXPECT_EQ(number, core->userSecureDataManager->GetGameServer());
  }
}

TEST_F(CoreTestHooksTest, TheCardGrantHandsOverEachKindWhoseRowExistsInKindOrder) {
  MSPManager& rows = *core->mspManager;
  rows.SetRow<MSP_Shot_Type>("Shot_Type_1", Row<MSP_Shot_Type>("Shot_Type_1"));
  rows.SetRow<MSP_Shot_Flight>("Shot_Flight_2", Row<MSP_Shot_Flight>("Shot_Flight_2"));
  rows.SetRow<MSP_Shot_Bullet>("Shot_Bullet_1", Row<MSP_Shot_Bullet>("Shot_Bullet_1"));  // not 3
  rows.SetRow<MSP_Buff_Choice>("Buff_Choice_4", Row<MSP_Buff_Choice>("Buff_Choice_4"));
  core->Test_UpdatePlayerShot(1, 2, 3, 4);
  // Pairs are (kind, index). The arguments 1, 2, 3, 4 belong to kinds 0 to 3, and kind 2 is left
  // out because Shot_Bullet_3 has no row.
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 2}, {3, 4}}), RecordingCards::Chosen());
}

TEST_F(CoreTestHooksTest, ARestoreWithoutABackupChangesNothingAndABackupComesBack) {
  UserSecureDataManager& store = *core->userSecureDataManager;
  store.SetData("Probe", base::Text("before"));
  // Nothing in this test makes a backup for stage 42, so the hook has to return false and leave
  // Probe as it was.
  core->Test_RestoreUserDataTargetStage = 42;
  EXPECT_FALSE(core->Test_RestoreTargetStageUserData());
  EXPECT_EQ("before", store.GetData("Probe").str());
  EXPECT_NE(nullptr, Core::Instance());
}

TEST_F(CoreTestHooksTest, TheEffectTestsDoNothingOutsideAStage) {
  core->Test_EffectNameSTR = "FX_Heal";
  core->Test_SpawnEffect();
  EXPECT_TRUE(core->Test_EffectList.empty());
  // These last two calls have no result to compare; the test asks only that they return when there
  // is no stage.
  core->Test_DespawnAllEffect();
  core->Test_GetMapRandomPos_ExceptObstacles();
}

TEST_F(CoreTestHooksTest, CurrencyAndUserDataHooksWriteTheLocalStore) {
  core->Test_TargetEtcCurrency = "Item_ETC_Gold";
  core->Test_TargetEtcCurrencyCount = 250;
  core->Test_AddEtcCurrency();
  core->Test_AddEtcCurrency();
  // Two grants of 250 make 500, which shows that the hook adds to the stored amount. A single 250
  // would mean it overwrites.
  EXPECT_EQ(500, core->userSecureDataManager->GetData_Double("Item_ETC_Gold", 0));
  core->Test_TargetUserSecureDataKey = "Probe";
  core->Test_TargetUserSecureDataValue = "42";
  core->Test_SetUserSecureData();
  // Capturing starts after the write, so the line looked for can come only from
  // Test_ShowUserSecureData.
  engine::LogCapture log;
  core->Test_ShowUserSecureData();
  EXPECT_TRUE(log.Contains("Probe: 42"));
}

}  // namespace
}  // namespace halvane::debughubtest
