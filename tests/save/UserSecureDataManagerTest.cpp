/*
 * Checks the store's rules for buffering, committing, retrying, resetting and backing up, over a
 * storage held in memory. A write goes to the buffer and to the image of the open file, and a
 * commit carries the image to the disk map. Tests compare these places directly, move a manual
 * clock and call Update in place of frames. Switches on the storage make opening or syncing fail,
 * so the error paths can be followed step by step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "common/AppSwitch.h"
#include "engine/DeviceClock.h"
#include "platform/CrashReporter.h"
#include "platform/LogSink.h"
#include "save/MemoryStorage.h"
#include "save/UserSecureDataManager.h"

using halvane::UserSecureDataManager;
using savetest::MemoryStorage;

namespace {

// The store is declared after the clock and the storage, so it goes first and the commit in its
// destructor still finds both.
class StoreTest : public ::testing::Test {
 public:
  StoreTest() : scoped_(clock) {}

  // Starts a new store on the same storage. The assignment destroys the previous store, which
  // commits what it still holds, before the new one reads anything in Init.
  UserSecureDataManager& Open() {
    store = std::make_unique<UserSecureDataManager>(storage);
    store->Awake();
    store->Init();
    return *store;
  }
  // Indexing the map adds an empty file under a name that isn't there, so a test that asks whether
  // a file exists uses count on the disk map.
  MemoryStorage::Image& Disk(const std::string& name = "arbszPsOCg.es") { return storage.disk[name]; }
  // Needs a file to have been opened, so it is valid only after Init.
  MemoryStorage::Image& ImageNow() { return storage.lastOpened->image(); }

  engine::ManualClock clock{base::DateTime(2026, 4, 1, 12, 0, 0, 0, base::DateTimeKind::Utc)};
  MemoryStorage storage;
  std::unique_ptr<UserSecureDataManager> store;

 private:
  engine::ScopedClock scoped_;
};

}  // namespace

TEST_F(StoreTest, AbsentKeysAreNotBufferedAndTheFileIsAskedAgain) {
  auto& s = Open();
  EXPECT_TRUE(s.GetData("Gold").IsNull());
  // The missing key is not remembered as missing; otherwise the value added to the image next
  // would not be found.
  EXPECT_EQ(0u, s.Buffer().size());
  ImageNow()["USD_Gold"] = "12";  // the image gains the value behind the store's back
  EXPECT_EQ("12", s.GetData("Gold"));
  ASSERT_EQ(1u, s.Buffer().count("Gold"));
  // A value loaded from the file is stamped with the time of the load.
  EXPECT_EQ(clock.UtcNow(), s.Buffer().at("Gold").modifyTime);

  // A buffer hit serves the buffered text and keeps its time.
  clock.Advance(base::TimeSpan::FromSeconds(30));
  ImageNow()["USD_Gold"] = "99";
  EXPECT_EQ("12", s.GetData("Gold"));
  EXPECT_EQ(clock.UtcNow() - base::TimeSpan::FromSeconds(30), s.Buffer().at("Gold").modifyTime);
}

TEST_F(StoreTest, WritesGoToBufferAndImageButNotToDiskUntilCommit) {
  // Put on the disk before the store opens, so that there is an old value to compare with until
  // the commit.
  storage.disk["arbszPsOCg.es"]["USD_Level"] = "3";
  auto& s = Open();
  s.SetData("Level", 4);
  s.SetData("Ratio", 0.5f);
  // One shifted left by 40 is 1099511627776, which doesn't fit in 32 bits.
  s.SetData("Big", int64_t{1} << 40);
  s.SetData("Half", 2.5);
  s.SetData("Nothing", base::Text());
  EXPECT_EQ("4", ImageNow()["USD_Level"]);
  EXPECT_EQ("0.5", ImageNow()["USD_Ratio"]);
  EXPECT_EQ("1099511627776", ImageNow()["USD_Big"]);
  EXPECT_EQ("2.5", ImageNow()["USD_Half"]);
  EXPECT_TRUE(ImageNow()["USD_Nothing"].IsNull());
  EXPECT_TRUE(s.GetData("Nothing").IsNull());
  // A stored null is kept in the buffer, unlike a key that is absent.
  EXPECT_EQ(1u, s.Buffer().count("Nothing"));
  EXPECT_EQ("3", Disk()["USD_Level"]);
  EXPECT_TRUE(s.HasUncommittedChanges());

  s.Commit();
  EXPECT_EQ("4", Disk()["USD_Level"]);
  EXPECT_FALSE(s.HasUncommittedChanges());
}

TEST_F(StoreTest, EveryCommitPointWritesTheFile) {
  struct Case {
    const char* name;
    std::function<void(StoreTest&)> act;
    bool written;
  };
  // Each act runs just after Gold was written, and written says whether Gold should then be on the
  // disk.
  const Case cases[] = {
      {"pause", [](StoreTest& t) { t.store->OnApplicationPause(true); }, true},
      {"resume", [](StoreTest& t) { t.store->OnApplicationPause(false); }, false},
      {"quit", [](StoreTest& t) { t.store->OnApplicationQuit(); }, true},
      {"game server", [](StoreTest& t) { t.store->SetGameServer(20000); }, true},
      {"3 s after the last write",
       [](StoreTest& t) {
         t.clock.Advance(base::TimeSpan::FromSeconds(3));
         t.store->Update();
       },
       true},
      {"2.9 s after the last write",
       [](StoreTest& t) {
         t.clock.Advance(base::TimeSpan::FromMilliseconds(2900));
         t.store->Update();
       },
       false},
      {"a later write restarts the delay",
       [](StoreTest& t) {
         // The second write at 2 s starts the wait again, so at 4 s only 2 s of quiet have passed.
         t.clock.Advance(base::TimeSpan::FromSeconds(2));
         t.store->SetData("Other", 1);
         t.clock.Advance(base::TimeSpan::FromSeconds(2));
         t.store->Update();
       },
       false},
      {"store goes away", [](StoreTest& t) { t.store.reset(); }, true},
      {"nothing", [](StoreTest&) {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    storage = MemoryStorage();
    Open().SetData("Gold", 7);
    c.act(*this);
    EXPECT_EQ(c.written, Disk().count("USD_Gold") == 1);
    // The store has to go before the next pass replaces the storage. Left alive, it would be
    // destroyed inside Open and commit its Gold into the new case's disk.
    store.reset();
  }
}

TEST_F(StoreTest, AFailedWriteKeepsTheOldFileAndIsRetried) {
  auto& s = Open();
  s.SetData("Gold", 1);
  s.Commit();
  s.SetData("Gold", 2);
  storage.failSync = true;
  // The pause tries to commit and fails, so the old 1 stays on disk and the 2 stays pending in the
  // store.
  s.OnApplicationPause(true);
  EXPECT_EQ("1", Disk()["USD_Gold"]);
  EXPECT_TRUE(s.HasUncommittedChanges());
  storage.failSync = false;
  clock.Advance(base::TimeSpan::FromSeconds(5));
  // No new write is needed for the retry: Update tries again by itself once the wait is over.
  s.Update();
  EXPECT_EQ("2", Disk()["USD_Gold"]);
}

TEST_F(StoreTest, SteadyWritesReachTheDiskOnceTheOldestIsTenSecondsOld) {
  auto& s = Open();
  // A write every second never leaves the 3 s of quiet the delay waits for.
  for (int second = 1; second <= 12; ++second) {
    clock.Advance(base::TimeSpan::FromSeconds(1));
    s.SetData("Tick", second);
    s.Update();
    SCOPED_TRACE(second);
    // The first write came at 1 s: at 11 s it is 10 s old.
    EXPECT_EQ(second >= 11, Disk().count("USD_Tick") == 1);
  }
  // The commit at 11 s took the newest value, not the oldest one that made it due.
  EXPECT_EQ("11", Disk()["USD_Tick"]);
  EXPECT_TRUE(s.HasUncommittedChanges());  // the write at 12 s waits for its own turn
}

TEST_F(StoreTest, FailedCommitsBackOffAndAreLoggedOncePerKind) {
  halvane::AppSwitch::Scoped logs(true);
  platform::LogCapture log;
  auto& s = Open();
  s.SetData("Gold", 1);
  storage.failSync = true;
  // Counts the lines that contain the text, so a failure logged again on a retry would show up as
  // 2.
  const auto logged = [&](const std::string& text) {
    int lines = 0;
    for (const auto& line : log.Lines()) lines += line.text.find(text) != std::string::npos;
    return lines;
  };
  // A minute of frames at 10 a second: the first try at 3 s, then after 1, 2, 4, 8 and 16 s.
  for (int frame = 1; frame <= 600; ++frame) {
    clock.Advance(base::TimeSpan::FromMilliseconds(100));
    s.Update();
  }
  // The tries fall at 3, 4, 6, 10, 18 and 34 s. The next wait would double to 32 s but is held to
  // 30, which puts the seventh try at 64 s, after this minute.
  EXPECT_EQ(6, storage.failedSyncs);
  EXPECT_EQ(1, logged("device lost power"));
  // The delay stops growing at 30 s.
  storage.failedSyncs = 0;
  for (int frame = 1; frame <= 1200; ++frame) {
    clock.Advance(base::TimeSpan::FromMilliseconds(100));
    s.Update();
  }
  EXPECT_EQ(4, storage.failedSyncs);  // at 64, 94, 124 and 154 s
  // Another kind of failure is logged too; a commit point of its own is not held back.
  storage.failMessage = "the disk is full";
  // A direct Commit tries at once, although the next timed try is not due until 184 s.
  EXPECT_FALSE(s.Commit());
  EXPECT_EQ(1, logged("the disk is full"));
  // Once the disk takes writes again the next try goes through.
  storage.failSync = false;
  // 400 frames are 40 s, longer than the longest wait of 30 s, so at least one timed try falls
  // within the loop.
  for (int frame = 1; frame <= 400 && s.HasUncommittedChanges(); ++frame) {
    clock.Advance(base::TimeSpan::FromMilliseconds(100));
    s.Update();
  }
  EXPECT_EQ("1", Disk()["USD_Gold"]);
  EXPECT_FALSE(s.HasUncommittedChanges());
}

// Between Awake and Init no file is open: writes wait in the buffer, and a read that finds nothing
// there gives null or the caller's default.
TEST_F(StoreTest, WritesBeforeInitReachTheFile) {
  storage.disk["arbszPsOCg.es"]["USD_Kept"] = "old";
  store = std::make_unique<UserSecureDataManager>(storage);
  store->Awake();
  // The reporter is shared by the whole process, so keys left by earlier tests are dropped first.
  platform::CrashReporter::Instance().Reset();
  store->SetData("Early", "1");
  EXPECT_EQ("1", store->GetData("Early"));
  EXPECT_TRUE(store->GetData("Kept").IsNull());  // no file yet
  // A read that misses before Init leaves a note under the key's name for crash reports.
  EXPECT_EQ(1u, platform::CrashReporter::Instance().CustomKeys().count("UserSecureDataManager GetData Kept"));
  EXPECT_EQ(5, store->GetData_Int("Missing", 5));
  store->Commit();  // nothing is open: nothing happens
  EXPECT_EQ(0, storage.syncs);

  store->Init();
  // Init brings the early write into the opened image and keeps what the file already held.
  EXPECT_EQ("1", ImageNow()["USD_Early"]);
  EXPECT_EQ("1", store->GetData("Early"));
  EXPECT_EQ("old", store->GetData("Kept"));
  store->OnApplicationQuit();
  EXPECT_EQ("1", Disk()["USD_Early"]);

  // Init runs once.
  store->Init();
  EXPECT_EQ("1", store->GetData("Early"));
}

TEST_F(StoreTest, TypedReadsParseInvariantTextAndFallBackOnCorruptValues) {
  auto& s = Open();
  s.SetData("Int", "abc");
  s.SetData("Long", "abc");
  s.SetData("Float", "0,5");  // a comma is a digit group, never a decimal point
  // An exponent sign without digits makes the text invalid, so the fallback of 2 is returned.
  s.SetData("Double", "1e+");
  s.SetData("GoodFloat", " -1.25E+1 ");
  EXPECT_EQ(9, s.GetData_Int("Int", 9));
  platform::LogCapture log;
  halvane::AppSwitch::Scoped logs(true);
  EXPECT_EQ(8, s.GetData_Long("Long", 8));
  EXPECT_TRUE(log.Contains("Long"));
  EXPECT_EQ(5.0f, s.GetData_Float("Float", 1));
  EXPECT_EQ(2.0, s.GetData_Double("Double", 2));
  EXPECT_EQ(-12.5f, s.GetData_Float("GoodFloat", 0));
  EXPECT_EQ(3, s.GetData_Int("Absent", 3));
}

TEST_F(StoreTest, LargeValuesAreStoredAndReportedInLogBuilds) {
  auto& s = Open();
  halvane::AppSwitch::Scoped logs(true);
  platform::LogCapture log;
  // The limit is 5000 UTF-16 units, and exactly 5000 is still within it.
  s.SetData("Exact", std::string(5000, 'x'));
  EXPECT_FALSE(log.Contains("너무 큼"));
  // 5001 UTF-16 units, of which one Korean syllable takes three bytes.
  s.SetData("Over", std::string(5000, 'x') + "한");
  EXPECT_TRUE(log.Contains("유저데이터 아이템 크기가 너무 큼! 반드시 수정필요! Over = 5001"));
  // The report doesn't cut the value: all 5000 + 3 bytes are stored.
  EXPECT_EQ(5003u, s.GetData("Over").size());
}

TEST_F(StoreTest, DeleteQueueRunsAboveFiveNamesAndDeletesOnlyOldSaveFiles) {
  struct Case {
    const char* queue;
    std::vector<std::string> deleted;
    const char* after;
  };
  // Five names are too few to run the queue, and six run it. A null in after means the queue text
  // stays as it was, which also holds for a text that is not JSON. A run empties the queue,
  // including the names it refused to delete. The number in a name can be negative, as in _-6,
  // while _x is not a number and is skipped.
  const Case cases[] = {
      {R"(["arbszPsOCg_1.es","arbszPsOCg_2.es","arbszPsOCg_3.es","arbszPsOCg_4.es","arbszPsOCg_5.es"])",
       {},
       nullptr},
      {R"(["arbszPsOCg_1.es","arbszPsOCg_2.es","arbszPsOCg_3.es","arbszPsOCg_4.es","arbszPsOCg_5.es","arbszPsOCg_-6.es"])",
       {"arbszPsOCg_1.es", "arbszPsOCg_2.es", "arbszPsOCg_3.es", "arbszPsOCg_4.es", "arbszPsOCg_5.es",
        "arbszPsOCg_-6.es"},
       "[]"},
      // The open file, paths and other files are never deleted.
      {R"(["arbszPsOCg_7.es","../arbszPsOCg_1.es","/etc/passwd","wviWxztIio.es","arbszPsOCg_x.es","arbszPsOCg.es"])",
       {"arbszPsOCg.es"},
       "[]"},
      {"not json", {}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue);
    storage = MemoryStorage();
    storage.prefs["DeleteDataKeyList"] = c.queue;
    // Makes _7 the open file, which the third case also has in its queue.
    storage.prefs["DefDataKey"] = "arbszPsOCg_7.es";
    Open();
    EXPECT_EQ(c.deleted, storage.deleted);
    EXPECT_EQ(c.after ? c.after : c.queue, storage.prefs["DeleteDataKeyList"]);
    EXPECT_EQ("arbszPsOCg_7.es", store->SavePath());
  }
}

TEST_F(StoreTest, SaveFileNameComesFromThePreferencesOnlyWhenPlain) {
  // A name with a folder in it is ignored and the default file is used, so the preference can't
  // lead outside the data folder.
  const std::pair<const char*, const char*> cases[] = {{"arbszPsOCg_12.es", "arbszPsOCg_12.es"},
                                                       {"../outside.es", "arbszPsOCg.es"},
                                                       {"a/b.es", "arbszPsOCg.es"}};
  for (const auto& [pref, used] : cases) {
    SCOPED_TRACE(pref);
    storage.prefs["DefDataKey"] = pref;
    EXPECT_EQ(used, Open().SavePath());
  }
}

TEST_F(StoreTest, ResetStartsAFreshFileAndQueuesTheOldOne) {
  auto& s = Open();
  s.SetData("Gold", 5);
  s.Commit();
  // The expected name below holds only for this exact time, so a changed start time stops the test
  // here instead of at a puzzling name.
  ASSERT_EQ(base::DateTime(2026, 4, 1, 12, 0, 0, 0, base::DateTimeKind::Utc), clock.UtcNow());
  s.ResetAllData();
  // The name carries the 32-bit hash of the reset time, as every other client names the file.
  const std::string name = "arbszPsOCg_998567910.es";
  EXPECT_EQ(name, s.SavePath());
  EXPECT_EQ(name, storage.prefs["DefDataKey"]);
  EXPECT_EQ(R"(["arbszPsOCg.es"])", storage.prefs["DeleteDataKeyList"]);
  // The reset empties the buffer too; otherwise the old 5 would still be served.
  EXPECT_TRUE(s.GetData("Gold").IsNull());
  EXPECT_EQ("5", Disk()["USD_Gold"]);       // the old file stays until the queue runs
  EXPECT_EQ(0u, storage.disk.count(name));  // nothing committed yet

  // A name already queued is not queued twice.
  storage.prefs["DeleteDataKeyList"] = R"(["x.es",")" + name + R"("])";
  s.ResetAllData();
  EXPECT_EQ(R"(["x.es",")" + name + R"("])", storage.prefs["DeleteDataKeyList"]);
}

TEST_F(StoreTest, AResetWhoseNewFileCantBeOpenedKeepsTheOldFile) {
  halvane::AppSwitch::Scoped logs(true);
  platform::LogCapture log;
  auto& s = Open();
  s.SetData("Gold", 5);
  s.Commit();
  storage.failOpen = true;
  // The new file is opened before anything is given up: on failure the path, the buffer and both
  // preferences stay as they were.
  EXPECT_FALSE(s.ResetAllData());
  EXPECT_TRUE(log.Contains("ResetAllData"));
  EXPECT_EQ("arbszPsOCg.es", s.SavePath());
  EXPECT_EQ(0u, storage.prefs.count("DefDataKey"));
  EXPECT_EQ(0u, storage.prefs.count("DeleteDataKeyList"));
  // The run's later writes still reach the disk.
  storage.failOpen = false;
  EXPECT_EQ("5", s.GetData("Gold"));
  s.SetData("Gold", 6);
  EXPECT_TRUE(s.Commit());
  EXPECT_EQ("6", Disk()["USD_Gold"]);
}

TEST_F(StoreTest, BackupsCopyTheFileAsOnDisk) {
  auto& s = Open();
  s.SetData("Gold", 1);
  s.Commit();
  s.SetData("Gold", 2);
  // The 2 is written but not committed, so the copy taken from the disk still holds 1.
  s.MakeBackup("stage_3");
  const std::string backup = "backup_arbszPsOCg.es_stage_3.es";
  EXPECT_EQ("1", storage.disk[backup]["USD_Gold"]);

  // A backup that doesn't exist changes nothing, and the uncommitted 2 is still there.
  EXPECT_FALSE(s.LoadBackup("stage_9"));
  EXPECT_EQ("2", s.GetData("Gold"));

  s.SetData("Gold", 3);
  s.Commit();
  // Loading replaces the file on disk and drops the buffered values, so the 3 is gone from both
  // and nothing is left to commit.
  EXPECT_TRUE(s.LoadBackup("stage_3"));
  EXPECT_EQ("1", s.GetData("Gold"));
  EXPECT_EQ("1", Disk()["USD_Gold"]);
  EXPECT_FALSE(s.HasUncommittedChanges());
}
