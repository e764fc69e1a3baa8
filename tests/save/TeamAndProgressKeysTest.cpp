/*
 * Checks the store's keys for line-ups, camp cells, difficulties, levels, clears and stars, both
 * as values returned and as the exact text stored. Most tests plant a text with Put or call a
 * setter, and then read through the typed getter or through Stored. Numbers in the key names are
 * enum values or line-up indexes, so changing either would detach data already saved. Balance
 * rows, stage queries and the server are supplied by the tests that need them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/LogSink.h"
#include "save/StageKeysStore.h"

using namespace halvane;
using GameDefine::DifficultyType;
using GameDefine::StageType;
using stagekeys::StageKeysTest;

namespace {

// Five slots, each -1. The tests use it as the line-up expected when nothing usable is stored.
const std::vector<int32_t> kEmptyTeam = {-1, -1, -1, -1, -1};
// Cells are keyed by slot 0 to 4. Item1 spreads outwards from the centre as 0, -1, 1, -2, 2, while
// Item2 stays 0.
constexpr const char* kDefaultCampText =
    R"({"0":{"Item1":0,"Item2":0},"1":{"Item1":-1,"Item2":0},"2":{"Item1":1,"Item2":0},)"
    R"("3":{"Item1":-2,"Item2":0},"4":{"Item1":2,"Item2":0}})";

// Queries that answer what the test says and record what they were asked.
struct FakeQueries final : IStageQueries {
  DifficultyAndChapter limit{DifficultyType::Penance6, 12};
  DifficultyAndChapter previous{DifficultyType::None, 0};
  // Lets a test prove that a check was decided without asking for the previous stage at all.
  std::vector<DifficultyAndChapter> asked;
  DifficultyAndChapter GetLimitPenance() override { return limit; }
  DifficultyAndChapter GetPrevStageDifAndChapter(DifficultyType dif, int32_t chapter) override {
    asked.emplace_back(dif, chapter);
    return previous;
  }
};

// The task must already be complete; nothing here runs a loop that could finish it later.
template <class T>
T Done(engine::Task<T> task) {
  EXPECT_TRUE(task.IsCompleted());
  return task.Result();
}

}  // namespace

TEST_F(StageKeysTest, AFreshStoreReadsTheDefaultsAndStoresNone) {
  EXPECT_EQ(0, store.GetSelectedHeroTeam());
  EXPECT_EQ(kEmptyTeam, store.GetCurrentHeroTeam());
  EXPECT_EQ(0, store.GetCurrentTeamLeader());
  EXPECT_EQ(kDefaultCampText, SaveJson::Serialize(store.GetHeroCampPosition()));
  EXPECT_FALSE(store.GetInGameAssemblePlay());
  EXPECT_EQ(30, store.GetPhotonMaxPlayerCount(StageType::Square));
  EXPECT_EQ(1440, store.GetPhotonRoomTimeFilter(StageType::BattleRoyal));
  EXPECT_EQ(5, store.GetPhotonMaxRoomCount(StageType::Square));

  EXPECT_EQ(1, store.GetChapterLevel(DifficultyType::Normal));
  EXPECT_EQ(1, store.GetStageLevel(DifficultyType::Hard));
  EXPECT_EQ(1, store.GetStageLevelFloor(DifficultyType::Normal));
  EXPECT_EQ(1, store.GetStageLevelLine(DifficultyType::Normal));
  // The room is null when nothing is stored, which differs from the empty text that
  // InitStageLevelRoom writes.
  EXPECT_TRUE(store.GetStageLevelRoom(DifficultyType::Normal).IsNull());
  EXPECT_EQ(1, store.GetStageMaxReachedLevel());
  for (StageType t : {StageType::Normal, StageType::Dungeon, StageType::Raid, StageType::EndlessTower}) {
    EXPECT_EQ(DifficultyType::Normal, store.GetStageDifficulty(t));
  }
  // The default depends on the stage type: 8 for dungeons, 10 for normal stages.
  EXPECT_EQ(DifficultyType::Penance5, store.GetStageDifficultyOpen(StageType::Dungeon));  // 8
  EXPECT_EQ(DifficultyType::Penance7, store.GetStageDifficultyOpen(StageType::Normal));   // 10
  EXPECT_FALSE(store.GetNormalChapterClear(DifficultyType::Normal, 1));
  EXPECT_EQ(Data_StageStar(), store.GetStageStarData("Chapter1_Stage1"));
  EXPECT_EQ(std::nullopt, store.GetNewStageStarClearData("Chapter1_Stage1"));
  // Covers the reads above, so it has to stay after them and before the first write. A getter that
  // saved its default would show up here.
  EXPECT_TRUE(ImageEmpty());

  // A new default is built on every read, so a caller may change it freely.
  std::vector<int32_t> team = store.GetCurrentHeroTeam();
  team[0] = 9;
  EXPECT_EQ(kEmptyTeam, store.GetCurrentHeroTeam());
}

TEST_F(StageKeysTest, ALineUpReadsAsStoredAndOnlyANullOrMissingOneAsTheDefault) {
  struct Case {
    const char* stored;
    std::vector<int32_t> expected;
  };
  // A stored list is returned at its own length: two entries are not padded to five and six are
  // not cut.
  const Case cases[] = {
      {"null", kEmptyTeam}, {"", kEmptyTeam}, {"[3,7]", {3, 7}}, {"[1,2,3,4,5,6]", {1, 2, 3, 4, 5, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Put("CurrentHeroTeam_0", c.stored);
    EXPECT_EQ(c.expected, store.GetCurrentHeroTeam(0));
  }
  // The first argument is the line-up index and becomes the key's suffix.
  store.SetCurrentHeroTeam(2, {4, -1, 8});
  EXPECT_EQ("[4,-1,8]", Stored("CurrentHeroTeam_2"));
}

TEST_F(StageKeysTest, CampCellsAreStoredAsPairsAndNoneMeansTheDefault) {
  UserSecureDataManager::CampCells cells;
  cells.insert_or_assign(0, std::pair{1, 2});
  cells.insert_or_assign(3, std::pair{-1, 0});
  store.SetHeroCampPosition(2, cells);
  EXPECT_EQ(R"({"0":{"Item1":1,"Item2":2},"3":{"Item1":-1,"Item2":0}})", Stored("CurrentCampData_2"));
  EXPECT_EQ(cells, store.GetHeroCampPosition(2));

  // Clearing the cells leaves no text, so the next read builds the default again. The JSON text
  // "null" planted below is treated the same way.
  store.SetHeroCampPosition(2, std::nullopt);
  EXPECT_EQ(std::nullopt, Stored("CurrentCampData_2"));
  EXPECT_EQ(UserSecureDataManager::DefaultCampCells(), store.GetHeroCampPosition(2));
  Put("CurrentCampData_2", "null");
  EXPECT_EQ(UserSecureDataManager::DefaultCampCells(), store.GetHeroCampPosition(2));
}

TEST_F(StageKeysTest, TheLeaderIsKeptPerLineUp) {
  // No line-up has been selected, so index 0 applies and this goes to CurrentTeamLeader_0.
  store.SetCurrentTeamLeader(2);
  store.SetSelectedHeroTeam(1);
  // The setter writes to whichever line-up is selected at that moment, so the order of selecting
  // and setting matters: this 4 belongs to line-up 1 and leaves the 2 of line-up 0 alone.
  store.SetCurrentTeamLeader(4);
  EXPECT_EQ("4", Stored("CurrentTeamLeader_1"));
  EXPECT_EQ("2", Stored("CurrentTeamLeader_0"));
  EXPECT_EQ(4, store.GetCurrentTeamLeader());
  store.SetSelectedHeroTeam(0);
  EXPECT_EQ(2, store.GetCurrentTeamLeader());
}

TEST_F(StageKeysTest, LenientIntegersAndTheAsynchronousLineUpReads) {
  // Unreadable numbers do not all end at 0. The selected line-up becomes 0, but the time filter
  // returns to its default of 1440.
  Put("SelectedHeroTeam", "x");
  Put("PhotonRoom_Square_TimeFilter", "abc");
  EXPECT_EQ(0, store.GetSelectedHeroTeam());
  EXPECT_EQ(0, Done(store.GetSelectedHeroTeamAsync()));
  EXPECT_EQ(1440, store.GetPhotonRoomTimeFilter(StageType::Square));

  store.SetSelectedHeroTeam(3);
  store.SetCurrentHeroTeam(3, {5, 6});
  // Called without an index, the read first finds the selected line-up, here 3, and then reads
  // that line-up's key.
  EXPECT_EQ((std::vector<int32_t>{5, 6}), Done(store.GetCurrentHeroTeamAsync()));
  // Broken JSON ends in the default cells and does not reach the caller as an error.
  Put("CurrentCampData_3", "{broken");
  platform::LogCapture log;
  EXPECT_EQ(UserSecureDataManager::DefaultCampCells(), Done(store.GetHeroCampPositionAsync()));
}

TEST_F(StageKeysTest, AFirstRunFlagIsTrueOnce) {
  // The getter also writes: it answers true when nothing is stored and saves "False" for the next
  // call. The version is part of the key, so 1.3.0 starts anew.
  EXPECT_TRUE(store.GetFirstRun_Patch("1.2.0"));
  EXPECT_FALSE(store.GetFirstRun_Patch("1.2.0"));
  EXPECT_FALSE(store.GetFirstRun_Patch("1.2.0"));
  EXPECT_EQ("False", Stored("FirstRun_Patch_1.2.0"));
  EXPECT_TRUE(store.GetFirstRun_Patch("1.3.0"));
}

TEST_F(StageKeysTest, DifficultiesAreClampedIntoThoseInPlay) {
  struct Case {
    const char* stored;
    DifficultyType chosen;
  };
  // Difficulties in play run from 0 (Normal) to 10 (Penance7). Values below go to Normal and
  // values above to Penance7, so 15 reads as 10.
  const Case cases[] = {{"-1", DifficultyType::Normal},
                        {"-5", DifficultyType::Normal},
                        {"3", DifficultyType::Master},
                        {"10", DifficultyType::Penance7},
                        {"15", DifficultyType::Penance7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The suffix is the stage type: 1 is Normal, and further down 2 is Dungeon and 3 is Raid.
    Put("StageDifficultyType_1", c.stored);
    EXPECT_EQ(c.chosen, store.GetStageDifficulty(StageType::Normal));
  }
  // Every difficulty in play is open on the normal stages, whatever is stored.
  Put("StageDifficultyOpen_1", "3");
  EXPECT_EQ(DifficultyType::Penance7, store.GetStageDifficultyOpen(StageType::Normal));
  Put("StageDifficultyOpen_2", "5");
  // Dungeons do follow the stored number; 5 is Penance2.
  EXPECT_EQ(DifficultyType::Penance2, store.GetStageDifficultyOpen(StageType::Dungeon));
  // The opened difficulty only rises; nothing stored counts as 0.
  store.SetStageDifficultyOpen(StageType::Dungeon, DifficultyType::Master);
  // Master is 3, below the stored 5, so the write is dropped.
  EXPECT_EQ("5", Stored("StageDifficultyOpen_2"));
  store.SetStageDifficultyOpen(StageType::Raid, DifficultyType::Master);
  // Nothing was stored for raids, so 3 is compared with 0 and gets written.
  EXPECT_EQ("3", Stored("StageDifficultyOpen_3"));
}

TEST_F(StageKeysTest, LevelReadsAreAtLeastOneExceptTheHighestStageReached) {
  struct Case {
    const char* key;
    const char* stored;
    std::function<int32_t(UserSecureDataManager&)> read;
    int32_t expected;
  };
  // A stored 0 or -3 is raised to 1 for levels, chapters and floors. The highest stage reached
  // passes 0 through unchanged.
  const Case cases[] = {
      {"NormalStageLevel_0", "0", [](auto& s) { return s.GetStageLevel(DifficultyType::Normal); }, 1},
      {"NormalStageLevel_0", "6", [](auto& s) { return s.GetStageLevel(DifficultyType::Normal); }, 6},
      {"NormalChapterLevel_2", "-3", [](auto& s) { return s.GetChapterLevel(DifficultyType::Expert); }, 1},
      {"NormalStageLevelFloor_1", "0", [](auto& s) { return s.GetStageLevelFloor(DifficultyType::Hard); }, 1},
      {"NormalStageMaxReachedLevel", "0",
       [](auto& s) { return s.GetStageMaxReachedLevel(DifficultyType::Normal); }, 0},
      {"Normal_3", "0", [](auto& s) { return s.GetChapterLevel(StageType::Normal, DifficultyType::Master); },
       1},
      {"Normal_3", "4", [](auto& s) { return s.GetStageLevel(StageType::Normal, DifficultyType::Master); },
       4},
      {"StageLevel", "0", [](auto& s) { return s.GetStageLevel_Old(); }, 1},
      {"StageMaxReachedLevel", "0", [](auto& s) { return s.GetStageMaxReachedLevel_Old(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
    Put(c.key, c.stored);
    EXPECT_EQ(c.expected, c.read(store));
  }
  platform::LogCapture log;
  Put("NormalStageLevel_0", "abc");
  // Text that is no number also ends at 1, so callers need not handle level 0 here.
  EXPECT_EQ(1, store.GetStageLevel(DifficultyType::Normal));
}

TEST_F(StageKeysTest, SetStageLevelKeepsTheHighestStageReached) {
  struct Case {
    DifficultyType d;
    const char* maxKey;
    int32_t storedMax;
    int32_t stage;
    const char* expectedMax;
  };
  // The highest stage becomes the larger of the stored maximum and the new stage: 7 and 5 keep 7,
  // 3 and 5 give 5. Normal uses the key without a suffix, while Hard appends _1.
  const Case cases[] = {{DifficultyType::Normal, "NormalStageMaxReachedLevel", 7, 5, "7"},
                        {DifficultyType::Normal, "NormalStageMaxReachedLevel", 3, 5, "5"},
                        {DifficultyType::Hard, "NormalStageMaxReachedLevel_1", 3, 5, "5"},
                        {DifficultyType::Hard, "NormalStageMaxReachedLevel_1", 9, 2, "9"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxKey + std::string(" ") + std::to_string(c.storedMax));
    store.SetStageMaxReachedLevel(c.d, c.storedMax);
    // The flag is static and outlives a case, so it is reset to prove that this very call raises
    // it.
    StageManagerFlags::NeedUpdateStage = false;
    store.SetStageLevel(c.d, c.stage);
    EXPECT_EQ(c.expectedMax, Stored(c.maxKey));
    // The current level follows the call even downwards: in the last case it becomes 2 while the
    // maximum stays 9.
    EXPECT_EQ(std::to_string(c.stage), Stored("NormalStageLevel_" + std::to_string(ToInt(c.d))));
    EXPECT_TRUE(StageManagerFlags::NeedUpdateStage);
  }
  StageManagerFlags::NeedUpdateChapter = false;
  store.SetChapterLevel(DifficultyType::Hard, 2);
  EXPECT_EQ("2", Stored("NormalChapterLevel_1"));
  EXPECT_TRUE(StageManagerFlags::NeedUpdateChapter);
}

TEST_F(StageKeysTest, TheHighestStageReachedLeavesOutTheHighestDifficulty) {
  store.SetStageMaxReachedLevel(DifficultyType::Penance6, 20);
  store.SetStageMaxReachedLevel(DifficultyType::Penance7, 30);
  // The 30 stored for Penance7 is larger but is not considered, so the answer comes from Penance6.
  EXPECT_EQ(20, store.GetStageMaxReachedLevel());
}

TEST_F(StageKeysTest, PositionResetsFollowTheChosenDifficulty) {
  // Must come before the resets, which take the difficulty from this choice and not from an
  // argument. Expert is 2, hence the _2 keys below.
  store.SetStageDifficulty(StageType::Normal, DifficultyType::Expert);
  store.SetStageLevelFloor(DifficultyType::Expert, 4);
  store.SetStageLevelRoom(DifficultyType::Expert, "Room_3");
  store.InitStageLevelFloor(StageType::Normal);
  store.InitStageLevelRoom(StageType::Normal);
  store.InitStageLevelLine(StageType::Normal);
  EXPECT_EQ("1", Stored("NormalStageLevelFloor_2"));
  EXPECT_EQ("1", Stored("NormalStageLevelLine_2"));
  // The room is reset to empty text, not removed: Stored would give no value for a null or missing
  // key.
  EXPECT_EQ("", Stored("NormalStageLevelRoom_2"));
}

TEST_F(StageKeysTest, PenanceChecksAgainstTheLimit) {
  FakeQueries queries;
  store.SetStageQueries(&queries);
  EXPECT_FALSE(store.IsGreaterLimitPenance());
  // The limit is chapter 12 of Penance6. A clear of chapter 11 falls short of it, and the clear of
  // chapter 12 below reaches it.
  store.AddChapterClearCount(DifficultyType::Penance6, 11);
  EXPECT_FALSE(store.IsGreaterLimitPenance());
  store.AddChapterClearCount(DifficultyType::Penance6, 12);
  EXPECT_TRUE(store.IsGreaterLimitPenance());
  // The highest difficulty in play is not above the limit: never passed.
  queries.limit = {DifficultyType::Penance7, 1};
  EXPECT_FALSE(store.IsGreaterLimitPenance());

  queries.limit = {DifficultyType::Penance6, 12};
  // Penance6 is not above the limit's difficulty, so the answer is true without looking up the
  // previous stage; the empty list below confirms that.
  EXPECT_TRUE(store.IsClearPrevStageToLimitPenance(DifficultyType::Penance6, 5));
  EXPECT_TRUE(queries.asked.empty());
  // Chapter 12 was cleared above, so it counts as passed; chapter 13, tried next, has no clear.
  queries.previous = {DifficultyType::Penance6, 12};
  EXPECT_TRUE(store.IsClearPrevStageToLimitPenance(DifficultyType::Penance7, 1));
  queries.previous = {DifficultyType::Penance6, 13};
  EXPECT_FALSE(store.IsClearPrevStageToLimitPenance(DifficultyType::Penance7, 1));
  // A previous chapter beyond the difficulties in play never counts.
  store.AddChapterClearCount(DifficultyType::Penance8, 1);
  queries.previous = {DifficultyType::Penance8, 1};
  EXPECT_FALSE(store.IsClearPrevStageToLimitPenance(DifficultyType::Penance9, 1));
  // Two lookups for Penance7 and one for Penance9; the Penance6 check added none.
  EXPECT_EQ(3u, queries.asked.size());
  EXPECT_EQ(std::pair(DifficultyType::Penance7, 1), queries.asked.front());

  // Without the hub the shipped limit and chapter order stand in: before (Penance7, 1) comes the
  // last chapter of Penance6, here chapter 1.
  store.SetStageQueries(nullptr);
  // Chapters 11 and 12 of Penance6 already have clears, yet the result is false because chapter 1
  // itself is looked up.
  EXPECT_FALSE(store.IsClearPrevStageToLimitPenance(DifficultyType::Penance7, 1));
  store.AddChapterClearCount(DifficultyType::Penance6, 1);
  EXPECT_TRUE(store.IsClearPrevStageToLimitPenance(DifficultyType::Penance7, 1));
}

TEST_F(StageKeysTest, ChapterClearCountsAreStoredAndAReadAddsNoEntry) {
  // The lambda makes the read happen before the stored text is fetched. This read does save: it
  // leaves an empty record, unlike the getters in the first test.
  EXPECT_EQ(R"({"datas":{}})", [&] {
    store.GetChapterClearData();
    return *Stored("ChapterClearCount");
  }());
  EXPECT_EQ(0, store.GetChapterClearCount(DifficultyType::Hard, 2));
  // Asking for an unknown chapter must not insert a zero count, or the saved record would grow
  // with every query.
  EXPECT_EQ(R"({"datas":{}})", Stored("ChapterClearCount"));
  store.AddChapterClearCount(DifficultyType::Hard, 2);
  store.AddChapterClearCount(DifficultyType::Hard, 2);
  EXPECT_EQ(2, store.GetChapterClearCount(DifficultyType::Hard, 2));
  EXPECT_EQ(R"({"datas":{"Hard_2":2}})", Stored("ChapterClearCount"));
  // Removes the entry outright; the count goes from 2 to nothing, not to 1.
  store.RemoveChapterClearCount(DifficultyType::Hard, 2);
  EXPECT_EQ(R"({"datas":{}})", Stored("ChapterClearCount"));
}

TEST_F(StageKeysTest, AChapterClearFlagIsStoredOnlyWhereADifficultyHasAClearReward) {
  platform::LogCapture log;
  store.SetNormalChapterClear(DifficultyType::Normal, 1);  // no balance row yet: nothing
  EXPECT_EQ(std::nullopt, Stored("NormalChapterClear_1_0"));

  auto row = std::make_shared<MSP_Game_Base>();
  // Indexed by difficulty: Normal (0) finds 1 and may be stored, Hard (1) finds 0 and may not, and
  // Expert (2) lies past the end.
  row->Var_2 = std::vector<int32_t>{1, 0};
  links.balance.SetRow("Game_Base_NormalStage_ClearRewardOpenDifficultyType", row);
  store.SetNormalChapterClear(DifficultyType::Hard, 1);
  EXPECT_EQ(std::nullopt, Stored("NormalChapterClear_1_1"));
  store.SetNormalChapterClear(DifficultyType::Expert, 1);  // beyond the list: nothing
  EXPECT_EQ(std::nullopt, Stored("NormalChapterClear_1_2"));

  store.SetNormalChapterClear(DifficultyType::Normal, 1);
  EXPECT_EQ("True", Stored("NormalChapterClear_1_0"));
  const base::DateTime written = store.Buffer().at("NormalChapterClear_1_0").modifyTime;
  // Time has to move here, otherwise a second write would carry the same modifyTime and go
  // unnoticed.
  clock.Advance(base::TimeSpan::FromSeconds(1));
  store.SetNormalChapterClear(DifficultyType::Normal, 1);
  // Setting a flag that is already stored writes nothing, so its modification time stays as it
  // was.
  EXPECT_EQ(written, store.Buffer().at("NormalChapterClear_1_0").modifyTime);
  EXPECT_TRUE(store.GetNormalChapterClear(DifficultyType::Normal, 1));
}

TEST_F(StageKeysTest, StarsAreReadFromTheStoredSetAndNewStarsOnlyOnce) {
  // The set keeps insertion order, so 2 before 0 is stored as [2,0]. The numbers are star
  // positions: 0 is star_A and 2 is star_C.
  OrderedSet<int32_t> stars;
  stars.insert(2);
  stars.insert(0);
  store.SetStageStarData("Chapter1_Stage2", stars);
  EXPECT_EQ("[2,0]", Stored("StageStarClearData_Chapter1_Stage2"));
  EXPECT_EQ(Data_StageStar(true, false, true), store.GetStageStarData("Chapter1_Stage2"));
  EXPECT_EQ(Data_StageStar(true, false, true), Done(store.GetStageStarDataAsync("Chapter1_Stage2")));
  Put("StageStarClearData_Chapter1_Stage3", "null");
  EXPECT_EQ(Data_StageStar(), store.GetStageStarData("Chapter1_Stage3"));

  store.SetNewStageStarClearData("Chapter1_Stage2", Data_StageStar(false, true, false));
  EXPECT_EQ(R"({"star_A":false,"star_B":true,"star_C":false})",
            Stored("NewStageStarClearData_Chapter1_Stage2"));
  // Reading consumes the record: the first call returns the new stars and the second finds none.
  EXPECT_EQ(Data_StageStar(false, true, false), store.GetNewStageStarClearData("Chapter1_Stage2"));
  EXPECT_EQ(std::nullopt, store.GetNewStageStarClearData("Chapter1_Stage2"));
}

namespace {
// Answers every key with the same list "[1]", so stars that show up in the store can be told from
// defaults.
struct KeyListServer final : IUserDataServer {
  std::vector<std::vector<std::string>> requests;
  engine::Task<std::optional<std::vector<UserDataEntry>>> GetData(std::vector<std::string> keys) override {
    requests.push_back(keys);
    std::vector<UserDataEntry> entries;
    for (const auto& key : keys) entries.push_back({key, base::Text("[1]")});
    engine::TaskCompletionSource<std::optional<std::vector<UserDataEntry>>> source;
    source.TrySetResult(std::move(entries));
    return source.GetTask();
  }
};
}  // namespace

TEST_F(StageKeysTest, AChaptersStarsAreRefreshedInOneRequest) {
  KeyListServer server;
  store.SetServer(&server);
  auto chapter = std::make_shared<MSP_MainChapter>();
  // The row lists the chapter's stages, and each name is appended to the star key's prefix to form
  // the keys requested.
  chapter->StageCnt = std::vector<base::Text>{"Chapter1_Stage1", "Chapter1_Stage2"};
  links.balance.SetRow("MainChapter_1", chapter);

  // A chapter without a balance row has no stages to ask for, so the task completes without a
  // request.
  auto unknown = store.MainChapterStarDataAsync("MainChapter_9");
  EXPECT_TRUE(unknown.IsCompleted());
  EXPECT_TRUE(server.requests.empty());

  auto refresh = store.MainChapterStarDataAsync("MainChapter_1");
  EXPECT_TRUE(refresh.IsCompleted());
  ASSERT_EQ(1u, server.requests.size());
  EXPECT_EQ(
      (std::vector<std::string>{"StageStarClearData_Chapter1_Stage1", "StageStarClearData_Chapter1_Stage2"}),
      server.requests[0]);
  // A plain local read sees the answer, so the refresh stored it. "[1]" holds position 1, which is
  // star_B alone.
  EXPECT_EQ(Data_StageStar(false, true, false), store.GetStageStarData("Chapter1_Stage2"));
}
