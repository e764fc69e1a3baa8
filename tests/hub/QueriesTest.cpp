/*
 * Checks the hub's lookups and conversions against rows, files and stored data that each test sets
 * up itself. Rows are shared with the balance data, so a test edits a row after adding it and
 * calls the hub again, which shows whether an answer was cached or read anew. Calls into the
 * running stage, the stage flow and the server connection go to fakes that log them as text, and
 * Take hands over the log and empties it. Order matters wherever a result is cached: the row has
 * to be filled before the first call that keeps it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/AppSwitch.h"
#include "data/balance/HeroesDataSet.h"
#include "data/serialization/Serializer.h"
#include "hub/HubFakes.h"
#include "platform/LogSink.h"
#include "platform/Settings.h"
#include "save/UserSecureDataManager.h"

namespace halvane::hubtest {
namespace {

using GameDefine::DifficultyType;
using GameDefine::StageType;

class QueriesTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    MakeHub();
  }
  // Returns the row that the balance data now shares, so tests fill in its fields afterwards.
  std::shared_ptr<MSP_Game_Base> GameBase(const std::string& key) {
    auto row = std::make_shared<MSP_Game_Base>();
    row->Key = key;
    core->mspManager->SetRow<MSP_Game_Base>(key, row);
    return row;
  }
};

TEST_F(QueriesTest, VersionDataTakesTheHighestVersionNotAboveTheApp) {
  struct Case {
    const char* json;
    int32_t appCode;
    std::vector<int32_t> expected;
  };
  // With app code 181 the record for 150 is the highest that is not above it, giving {1, 2}. Code
  // 200 matches the third record exactly and code 99 lies below them all, so nothing opens.
  const char* three =
      R"([{"Version":100,"Datas":[1]},{"Version":150,"Datas":[1,2]},{"Version":200,"Datas":[1,2,3]}])";
  const Case cases[] = {
      {three, 181, {1, 2}},
      {three, 99, {}},
      {three, 200, {1, 2, 3}},
      {three, 100, {1}},
      // Unordered: the highest qualifying version wins wherever it stands.
      {R"([{"Version":150,"Datas":[5]},{"Version":120,"Datas":[6]}])", 181, {5}},
      // Equal versions: the first in the list.
      {R"([{"Version":150,"Datas":[7]},{"Version":150,"Datas":[8]}])", 181, {7}},
      {R"([{"Version":150}])", 181, {}},
      {"", 181, {}},
      {"null", 181, {}},
      {"[]", 181, {}},
      // Not a list of version records: reported, nothing opens.
      {"{\"Version\":1}", 181, {}},
      {"[1,2]", 181, {}},
      {"[{\"Version\":", 181, {}},
      // Numbers that are no 32-bit whole number: reported, nothing opens (never a wrapped cast).
      {R"([{"Version":150,"Datas":[1e20]}])", 181, {}},
      {R"([{"Version":1e20,"Datas":[1]}])", 181, {}},
      {R"([{"Version":150,"Datas":[2.5]}])", 181, {}},
      {R"([{"Version":150,"Datas":[4294967297]}])", 181, {}},
      {R"([{"Version":150,"Datas":[3.0]}])", 181, {3}},
  };
  // 4294967297 is 2^32 + 1, which a wrapping cast would turn into 1; the empty result rules that
  // out. 3.0 passes because its value is whole, however it is written.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(c.expected, Core::GetVersionData(c.json, c.appCode));
  }
  EXPECT_EQ((std::vector<int32_t>{1, 2}), Core::GetVersionData(three));  // this app is 181
}

TEST_F(QueriesTest, OpenedChaptersAreCachedOnceSomeAreOpen) {
  auto row = GameBase("Game_Base_ChapterOpen");
  // A valid list without records gives an empty answer. If that were cached, the chapters added
  // next would stay closed.
  row->Var_5 = "[]";
  EXPECT_TRUE(core->GetVersionOpenedChapter().empty());
  row->Var_5 = R"([{"Version":100,"Datas":[1,2]}])";
  EXPECT_EQ((std::vector<int32_t>{1, 2}), core->GetVersionOpenedChapter());  // an empty answer was not kept
  // The third chapter must not appear, as the answer {1, 2} is already held by the hub.
  row->Var_5 = R"([{"Version":100,"Datas":[1,2,3]}])";
  EXPECT_EQ((std::vector<int32_t>{1, 2}), core->GetVersionOpenedChapter());
}

TEST_F(QueriesTest, NeighbouringChaptersWrapIntoTheNextAndPreviousDifficulty) {
  struct Case {
    DifficultyType dif;
    int32_t chapter;
    Core::DifficultyAndChapter next, prev;
  };
  // The last chapter decides where a step wraps, so it is set before any neighbour is asked for.
  // With 12 chapters, Normal 12 leads to Hard 1 and Hard 1 leads back to Normal 12.
  StageFlowLink::CurrentMaxChapter = 12;
  const Case cases[] = {
      {DifficultyType::Normal, 12, {DifficultyType::Hard, 1}, {DifficultyType::Normal, 11}},
      {DifficultyType::Normal, 13, {DifficultyType::Hard, 1}, {DifficultyType::Normal, 12}},
      {DifficultyType::Normal, 3, {DifficultyType::Normal, 4}, {DifficultyType::Normal, 2}},
      {DifficultyType::Hard, 1, {DifficultyType::Hard, 2}, {DifficultyType::Normal, 12}},
      {DifficultyType::Normal, 1, {DifficultyType::Normal, 2}, {DifficultyType::None, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumToString(c.dif) + " " + std::to_string(c.chapter));
    // Chapter 13 lies past the end and also moves on to Hard 1, while its previous chapter is
    // simply 12. Before Normal 1 comes difficulty None with chapter 12, so callers have to expect
    // None.
    EXPECT_EQ(c.next, core->GetNextStageDifAndChapter(c.dif, c.chapter));
    EXPECT_EQ(c.prev, core->GetPrevStageDifAndChapter(c.dif, c.chapter));
  }
  // With the one chapter of the content every step changes the difficulty.
  StageFlowLink::CurrentMaxChapter = 1;
  EXPECT_EQ(Core::DifficultyAndChapter(DifficultyType::Hard, 1),
            core->GetNextStageDifAndChapter(DifficultyType::Normal, 1));
  EXPECT_EQ(Core::DifficultyAndChapter(DifficultyType::Normal, 1),
            core->GetPrevStageDifAndChapter(DifficultyType::Hard, 1));
}

TEST_F(QueriesTest, PenanceLimitIsCachedOnlyOnceTheRowExists) {
  AppSwitch::Scoped logBuild(true);
  platform::LogCapture capture;
  for (int call = 0; call < 2; ++call) {
    // Without the row the hub falls back to Penance6 and chapter 12. The second call has to look
    // for the row again, which the count of two errors below confirms.
    EXPECT_EQ(Core::DifficultyAndChapter(DifficultyType::Penance6, 12), core->GetLimitPenance());
  }
  int errors = 0;
  for (const auto& line : capture.Lines())
    errors +=
        line.level == platform::LogLevel::Error && line.text == "Key Not Found : Game_Base_NormalStage_Lock";
  EXPECT_EQ(2, errors);
  // None in the first field marks that no limit is cached. The fallback must not be stored here,
  // or the row added next would never be read.
  EXPECT_EQ(DifficultyType::None, core->_limitDiff.first);

  auto row = GameBase("Game_Base_NormalStage_Lock");
  row->Var_1 = 9.9f;  // truncated
  row->Var_0 = 7;
  // 9.9 becomes 9, the number of Penance6. Rounding would give 10 and a different difficulty.
  EXPECT_EQ(Core::DifficultyAndChapter(DifficultyType::Penance6, 7), core->GetLimitPenance());
  row->Var_1 = 3.0f;
  EXPECT_EQ(Core::DifficultyAndChapter(DifficultyType::Penance6, 7), core->GetLimitPenance());  // cached
}

TEST_F(QueriesTest, APenanceLimitBeyondTheIntRangeSaturates) {
  auto row = GameBase("Game_Base_NormalStage_Lock");
  row->Var_0 = 3;
  const struct {
    float limit;
    // A plain cast of a float outside the int range is undefined in C++, so the limit has to be
    // clamped first. 1e10 is above 2147483647 and ends there, NaN gives 0, and -0.9 loses its
    // fraction and gives 0 as well.
    int32_t difficulty;
  } cases[] = {{1e10f, INT32_MAX}, {-1e10f, INT32_MIN}, {INFINITY, INT32_MAX}, {NAN, 0}, {-0.9f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    // Empties the cache by hand. Without this the first case's limit would be returned for the
    // remaining ones.
    core->_limitDiff = {DifficultyType::None, 0};
    row->Var_1 = c.limit;
    EXPECT_EQ(c.difficulty, ToInt(core->GetLimitPenance().first));
  }
}

TEST_F(QueriesTest, PenanceMessageShowsForANextDifficultyAboveTheLimitWithinTheContent) {
  auto row = GameBase("Game_Base_NormalStage_Lock");
  // Both fields are set before the first question, because the limit is cached once the row has
  // been read.
  row->Var_1 = 3.0f;  // Master
  row->Var_0 = 5;
  struct Case {
    DifficultyType dif;
    bool expected;
  };
  const Case cases[] = {{DifficultyType::Expert, false},  // next is Master: not above the limit
                        {DifficultyType::Master, true},
                        {DifficultyType::Penance6, true},    // next is Penance7, the last in play
                        {DifficultyType::Penance7, false}};  // next lies beyond the content
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, core->CanShowPenanceOpenMsg(c.dif, 1)) << EnumToString(c.dif);
}

TEST_F(QueriesTest, TheUserDataStoreAsksTheHubForLimitsBalanceRowsAndHeroes) {
  // A reference to the hub's own store, so the limits and heroes set up on the hub below are the
  // ones that the store gets to see.
  UserSecureDataManager& store = *core->userSecureDataManager;
  auto lock = GameBase("Game_Base_NormalStage_Lock");
  lock->Var_1 = 3.0f;  // Master
  lock->Var_0 = 1;
  // Before the Master limit every difficulty up to it passes; above it the previous chapter counts.
  EXPECT_TRUE(store.IsClearPrevStageToLimitPenance(DifficultyType::Master, 1));
  EXPECT_FALSE(store.IsClearPrevStageToLimitPenance(DifficultyType::Penance1, 1));
  // A single clear of Master chapter 1 turns the answer for Penance1 chapter 1 from false to true.
  // The limit itself hasn't changed.
  store.AddChapterClearCount(DifficultyType::Master, 1);
  EXPECT_TRUE(store.IsClearPrevStageToLimitPenance(DifficultyType::Penance1, 1));
  EXPECT_TRUE(store.IsGreaterLimitPenance());

  GameBase("Game_Base_NormalStage_ClearRewardOpenDifficultyType")->Var_2 = std::vector<int32_t>{1};
  store.SetNormalChapterClear(DifficultyType::Normal, 1);
  EXPECT_TRUE(store.GetNormalChapterClear(DifficultyType::Normal, 1));

  auto hero = std::make_shared<MSP_HeroData>();
  hero->Key = "Costume_2_7000";
  core->_HeroesDataSet = std::make_shared<HeroesDataSet>();
  // The team refers to heroes by number. Number 3 leads to this entry of the user data, and the
  // entry's Key is what comes back as the costume.
  core->_HeroesDataSet->UserData.insert_or_assign(3, hero);
  store.SetCurrentHeroTeam(0, {3});
  EXPECT_EQ("Costume_2_7000", store.GetCurrentCostumeData());
}

TEST_F(QueriesTest, ChapterElementsComeFromTheFirstTextOfTheInfoRow) {
  auto row = GameBase("Game_Base_NormalStage_Info_Elemental");
  // The outer list is indexed by chapter - 1 and the numbers are elements: chapter 1 has 1 and 2
  // (Fire and Water), chapter 2 has 6 (Darkness) and chapter 3 has none.
  row->Var_3 = std::vector<base::Text>{"[[1,2],[6],[]]", "ignored"};
  using E = GameDefine::ElementalType;
  EXPECT_EQ((std::vector<E>{E::Fire, E::Water}), core->GetElementaltypesOfNormalChapter(1));
  EXPECT_EQ((std::vector<E>{E::Darkness}), core->GetElementaltypesOfNormalChapter(2));
  EXPECT_TRUE(core->GetElementaltypesOfNormalChapter(3).empty());
  EXPECT_TRUE(core->GetElementaltypesOfNormalChapter(4).empty());  // outside the list
  EXPECT_TRUE(core->GetElementaltypesOfNormalChapter(0).empty());

  // A number that is no 32-bit whole number spoils the text: no chapter has elements.
  for (const char* text : {"[[1e20]]", "[[1],[2.5]]", "[[-2147483649]]", "[1]"}) {
    // In "[[1],[2.5]]" the entry of chapter 1 is fine by itself, yet it is lost with the rest.
    // -2147483649 is one below the smallest 32-bit number, and "[1]" is a list of numbers where a
    // list of lists is needed.
    SCOPED_TRACE(text);
    row->Var_3 = std::vector<base::Text>{text};
    // The row was read successfully above, so an empty result also shows that the earlier elements
    // were not cached.
    EXPECT_TRUE(core->GetElementaltypesOfNormalChapter(1).empty());
  }
}

TEST_F(QueriesTest, RowReplacementTouchesOnlyTheStageSchemas) {
  auto old = std::make_shared<MSP_NormalStage>();
  old->ChapterID = 1;
  core->mspManager->SetRow<MSP_NormalStage>("Chapter1_Stage1", old);
  auto replaced = std::make_shared<MSP_NormalStage>();
  // The new row carries chapter 9 but is found as chapter 1 stage 1 below: the lookup goes by the
  // row's key, not by its ChapterID.
  replaced->ChapterID = 9;
  auto added = std::make_shared<MSP_NormalStage>();
  core->ChangeMSPData<MSP_NormalStage>({{"Chapter1_Stage1", replaced}, {"Chapter1_Stage2", added}});
  EXPECT_EQ(replaced, core->GetNormalStage(1, 1));
  // A key that wasn't there before is added, so the call merges rows into the table instead of
  // only overwriting existing ones.
  EXPECT_EQ(added, core->GetNormalStage(1, 2));
  EXPECT_EQ(nullptr, core->GetNormalStage(1, 3));

  // Rows of another type are dropped without an effect, and the table stays empty.
  core->ChangeMSPData<MSP_Game_Base>({{"Game_Base_X", std::make_shared<MSP_Game_Base>()}});
  EXPECT_TRUE(core->mspManager->Game_Base().empty());
}

TEST_F(QueriesTest, DaysAfterJoiningCountWholeGameDays) {
  struct Case {
    base::DateTime now;
    int32_t expected;
  };
  // Joining at 08:00 shows that days change at midnight, not after 24 hours. On 2 January at 00:00
  // only 16 hours have passed and the count is already 1. On 1 February at 07:00 it is 31,
  // although the 31st full day is an hour short.
  const base::DateTime created(2026, 1, 1, 8, 0, 0);
  const Case cases[] = {{base::DateTime(2026, 1, 1, 8, 0, 0), 0},
                        {base::DateTime(2026, 1, 1, 23, 59, 59), 0},
                        {base::DateTime(2026, 1, 2, 0, 0, 0), 1},
                        {base::DateTime(2026, 2, 1, 7, 0, 0), 31}};
  core->userSecureDataManager->SetCreateDate(created.Ticks());
  for (const Case& c : cases) {
    host.clock().SetUtc(c.now);
    EXPECT_EQ(c.expected, core->GetDayAfterJoined()) << c.now.Ticks();
  }
}

TEST_F(QueriesTest, SmallConversions) {
  EXPECT_EQ(StageType::BattleRoyal, Core::ToEnum("battleroyal", StageType::None));
  EXPECT_EQ(StageType::Raid, Core::ToEnum("RAID", StageType::None));
  EXPECT_EQ(StageType::None, Core::ToEnum("", StageType::None));
  // The whole name has to match, so "Raids" is not taken for Raid, and the caller's fallback is
  // returned.
  EXPECT_EQ(StageType::Pub, Core::ToEnum("Raids", StageType::Pub));
  EXPECT_TRUE(Core::CheckPubNPC(50000));
  EXPECT_TRUE(Core::CheckPubNPC(50001));
  EXPECT_FALSE(Core::CheckPubNPC(50002));
  const std::string korean = "한국";
  EXPECT_EQ(korean, Core::ByteToString(Core::StringToByte(korean)));
  // The byte 0xff can't occur in UTF-8. It is replaced by U+FFFD, encoded as EF BF BD, and the
  // valid text before it is kept.
  EXPECT_EQ("a\xEF\xBF\xBD", Core::ByteToString(std::vector<uint8_t>{'a', 0xff}));
  // No localised text is found in this test, so the result names the key that was looked up. This
  // makes the choice of key for each stage type visible.
  EXPECT_EQ("I2 key: \"UI_Raid_Text_Title\" is null", Core::GetStageTypeName(StageType::Raid));
  EXPECT_EQ("I2 key: \"Item_WorldMap_Title\" is null", Core::GetStageTypeName(StageType::Temple));
}

TEST_F(QueriesTest, TwoDCameraSwitchReachesTheRunningStage) {
  core->SetCamera2DOnOff(false);  // no stage: only the flag
  EXPECT_FALSE(core->Camera2DOnOff());
  // The stage is added after the first switch, so the log holds a call for the second switch
  // alone.
  AddRoot<InGameFake>("InGame");
  core->SetCamera2DOnOff(true);
  EXPECT_EQ(std::vector<std::string>{"inGame.SetCamera2DControllerEnabled(True)"}, Take());
}

TEST_F(QueriesTest, MopUpOfARangeIsBookedOnce) {
  StageFlowFake flow;
  // The end of the range is not included: 2 to 4 adds the experience of stages 2 and 3, followed
  // by a single update of the result.
  core->GetNormalStageMopupReward(1, 2, 4);
  EXPECT_EQ((std::vector<std::string>{"stageFlow.TotalMonsterExpForMopup(1, 2)",
                                      "stageFlow.TotalMonsterExpForMopup(1, 3)",
                                      "stageFlow.UpdateRunningResult()"}),
            Take());
  EXPECT_TRUE(core->userSecureDataManager->GetStageLoadData().CheckStageMopup(2, 4));
  // The range is already booked, so a repeated call must reach neither the experience nor the
  // result; otherwise the reward would be granted twice.
  core->GetNormalStageMopupReward(1, 2, 4);
  EXPECT_TRUE(Take().empty());
  // Bookings are kept for each exact range. 2 to 3 lies within the settled 2 to 4 and still counts
  // as new, giving one experience call and one update.
  core->GetNormalStageMopupReward(1, 2, 3);  // another range
  EXPECT_EQ(2u, Take().size());
  core->userSecureDataManager->InitStageLoadData();  // a new run settles its ranges again
  core->GetNormalStageMopupReward(1, 2, 4);
  EXPECT_EQ(3u, Take().size());
}

TEST_F(QueriesTest, MapMonsterListsComeFromTheResources) {
  const auto folder = temp.path() / "res" / "MapData" / "MonsterData";
  std::filesystem::create_directories(folder);
  MSP_TileMonsterDataSet set;
  auto monster = std::make_shared<MSP_TileMonster>();
  monster->ID = "Monster_1";
  monster->Level = 3;
  set.Add(monster);
  const auto bytes = serialization::Encode(set);
  // Binary mode keeps the bytes from being changed as line ends. The stream is a temporary that
  // closes at the end of the statement, so the file is complete before the hub reads it.
  std::ofstream(folder / "Map_01.bytes", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that exists but can't be decoded, as opposed to the one that is missing.
  std::ofstream(folder / "Broken.bytes", std::ios::binary) << "\x92";
  core->textAssets = std::make_shared<ResourceFolderLoader>(temp.path() / "res");

  auto loaded = core->GetTileMonsterDataSet("Map_01");
  // Fatal on purpose, since the lines below dereference the pointer; the fatal count check guards
  // the access to element 0 in the same way.
  ASSERT_NE(nullptr, loaded);
  ASSERT_EQ(1, loaded->Count());
  EXPECT_EQ("Monster_1", (*loaded)[0]->ID);
  EXPECT_EQ(3, (*loaded)[0]->Level);

  platform::LogCapture capture;  // written whatever the log switch says
  EXPECT_EQ(nullptr, core->DeserializeAndApply_Monster("Map_02"));
  EXPECT_TRUE(capture.Contains("Monster file not found (Map_02)"));
  EXPECT_EQ(nullptr, core->DeserializeAndApply_Monster("Broken"));
  // A name that leads out of the monster folder gives no data set either.
  EXPECT_EQ(nullptr, core->DeserializeAndApply_Monster("../../escape"));
}

TEST_F(QueriesTest, EnterTestStoresTheEnergyOfASuccessfulAnswer) {
  auto& server = static_cast<SignalRManagerStandIn&>(*core->signalRManager.Get());
  server.answer = {true, false, 30, 5};  // answered, but the stage may not be entered
  core->CheckCanEnter_ChapterStage().Forget();
  // A successful answer is not enough: as entering was refused, the 30 energy it carries must not
  // reach the store.
  EXPECT_TRUE(core->userSecureDataManager->GetData("Item_ETC_Energy").IsNull());
  server.answer = {true, true, 30, 123456789};
  auto task = core->CheckCanEnter_ChapterStage();
  ASSERT_TRUE(task.IsCompleted());
  // The store keeps values as text, so both numbers are compared as strings. The second one is
  // stored as received, under its own key.
  EXPECT_EQ("30", core->userSecureDataManager->GetData("Item_ETC_Energy").str());
  EXPECT_EQ("123456789", core->userSecureDataManager->GetData("LatestEnergyChargingTicks").str());
  // The call names no stage, yet the server is asked about chapter 1 stage 1 both times. The
  // refused answer didn't stop the second request.
  EXPECT_EQ((std::vector<std::string>{"signalRManager.EnterStage(1, 1)", "signalRManager.EnterStage(1, 1)"}),
            Take());
}

}  // namespace
}  // namespace halvane::hubtest
