/*
 * Runs the user data store on real files in a temporary folder and checks what a later run reads
 * back. A run is a store that is created, opened with Awake and then Init, written to and
 * destroyed; the next one opens the same folder. Broken commits come from a hook on the atomic
 * file write, which the whole process shares and which therefore has to be cleared after use. The
 * last test drives the store as a component on the main loop instead and reads the disk through a
 * separate handle.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/AppSwitch.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "platform/AtomicFile.h"
#include "platform/DataRoot.h"
#include "platform/LogSink.h"
#include "platform/Preferences.h"
#include "platform/SaveFile.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"

using halvane::UserSecureDataManager;

namespace {

// The store on real files under a fresh data root; each Start is a new run of the app.
class FileStoreTest : public ::testing::Test {
 public:
  // The folder has to exist before the data root points at it, and the clock before it is
  // installed; the order in which the members are declared gives both.
  FileStoreTest() : root_(dir_.path()), scoped_(clock) {}
  // A hook left behind would cut short the commits of a later test, so it is cleared even when a
  // test ends early.
  ~FileStoreTest() override { platform::AtomicFile::SetInterruptionHook({}); }

  // The preferences are one shared instance that outlives a store, so they are reloaded before the
  // new store takes its file name and delete queue from them.
  std::unique_ptr<UserSecureDataManager> Start() {
    platform::Preferences::Instance().Reload();
    auto store = std::make_unique<UserSecureDataManager>();
    store->Awake();
    store->Init();
    return store;
  }
  std::filesystem::path PathOf(const std::string& name) const { return dir_.path() / name; }

  engine::ManualClock clock{base::DateTime(2026, 4, 1, 12, 0, 0, 0, base::DateTimeKind::Utc)};

 private:
  testsupport::TempDir dir_;
  platform::ScopedDataRoot root_;
  engine::ScopedClock scoped_;
};

}  // namespace

TEST_F(FileStoreTest, ValuesSurviveARestartOnlyOnceCommitted) {
  {
    auto store = Start();
    store->SetData("Gold", 10);
    store->SetData("Name", "한글 이름");
    store->SetData("Empty", base::Text());
    // Pausing commits the three values above. Resuming commits nothing, which leaves Late to the
    // destructor.
    store->OnApplicationPause(true);
    store->SetData("Late", 1);
    store->OnApplicationPause(false);
  }  // the store goes away: the late write is committed too
  auto store = Start();
  EXPECT_EQ("10", store->GetData("Gold"));
  EXPECT_EQ("한글 이름", store->GetData("Name"));
  EXPECT_TRUE(store->GetData("Empty").IsNull());
  EXPECT_EQ(1u, store->Buffer().count("Empty"));  // stored as null, not absent
  EXPECT_EQ("1", store->GetData("Late"));
}

TEST_F(FileStoreTest, ACrashInTheMiddleOfACommitLeavesTheOldFileWhole) {
  for (auto stage :
       {platform::AtomicFile::Stage::TemporaryPartlyWritten, platform::AtomicFile::Stage::TemporaryWritten}) {
    SCOPED_TRACE(static_cast<int>(stage));
    {
      auto store = Start();
      store->SetData("Gold", 1);
      store->Commit();
      store->SetData("Gold", 2);
      store->SetData("Gems", 5);
      // The device loses power while the new image is being written: no write of this run
      // gets past that point, the shutdown's included.
      platform::AtomicFile::SetInterruptionHook([stage](auto at, const auto&) { return at != stage; });
      store->Commit();
      EXPECT_TRUE(store->HasUncommittedChanges());
    }
    // Cleared only after the inner scope has ended: the destructor commits too, and without the
    // hook it would write Gold as 2.
    platform::AtomicFile::SetInterruptionHook({});
    auto store = Start();
    EXPECT_EQ("1", store->GetData("Gold"));
    EXPECT_TRUE(store->GetData("Gems").IsNull());
    // A commit has to work again after an interrupted one, and it leaves Gems as null for the
    // second stage, which uses the same folder.
    store->SetData("Gems", base::Text());
    store->Commit();
  }
}

TEST_F(FileStoreTest, AnUnreadableSaveFileIsKeptAsideNotOverwritten) {
  {
    std::ofstream out(PathOf("arbszPsOCg.es"), std::ios::binary);
    out << "{\"format\":\"halvane-kv\",\"entries\":[{\"key\":";  // truncated
  }
  halvane::AppSwitch::Scoped logs(true);
  platform::LogCapture log;
  auto store = Start();
  // A save that can't be read doesn't stop the start: the store comes up empty and takes writes.
  EXPECT_TRUE(store->IsAvailable());
  EXPECT_TRUE(log.Contains("arbszPsOCg.es.unreadable"));
  std::ifstream aside(PathOf("arbszPsOCg.es.unreadable"), std::ios::binary);
  std::string kept((std::istreambuf_iterator<char>(aside)), {});
  EXPECT_EQ("{\"format\":\"halvane-kv\",\"entries\":[{\"key\":", kept);
  store->SetData("Gold", 3);
  store->Commit();
  // The first store is still alive, but the new one has its own buffer, so the 3 comes from the
  // file.
  EXPECT_EQ("3", Start()->GetData("Gold"));
}

// The player's build has the game's log off: a save set aside and a commit that did not reach the
// disk are still said, naming the file.
TEST_F(FileStoreTest, ASaveSetAsideOrNotCommittedIsSaidWithTheLogOff) {
  std::ofstream(PathOf("arbszPsOCg.es"), std::ios::binary) << "{\"format\":";
  halvane::AppSwitch::Scoped logs(false);
  platform::LogCapture log;
  auto store = Start();
  EXPECT_TRUE(log.Contains("the save file " + PathOf("arbszPsOCg.es").string() + " can't be read"));
  EXPECT_TRUE(log.Contains("kept as " + PathOf("arbszPsOCg.es.unreadable").string() +
                           " and play goes on with an empty one"));
  // Drops the lines about the save set aside, so that the count below covers the failed commits
  // alone.
  log.Clear();
  store->SetData("Gold", 3);
  // Returning false at every stage makes each commit fail until the hook is cleared.
  platform::AtomicFile::SetInterruptionHook([](auto, const auto&) { return false; });
  EXPECT_FALSE(store->Commit());
  EXPECT_FALSE(store->Commit());
  platform::AtomicFile::SetInterruptionHook({});
  // Once per failure, not once per try.
  ASSERT_EQ(1u, log.Lines().size());
  EXPECT_NE(std::string::npos,
            log.Lines()[0].text.find("the save file " + PathOf("arbszPsOCg.es").string() + " was not written"));
  EXPECT_FALSE(store->LastCommitFailure().empty());
  // A commit that gets through also empties the remembered failure text.
  EXPECT_TRUE(store->Commit());
  EXPECT_TRUE(store->LastCommitFailure().empty());
}

TEST_F(FileStoreTest, EveryUnreadableSaveFileSetAsideIsKept) {
  // Each start moves the broken file away, which frees its name for the next one. The second and
  // third copies get .2 and .3, so no earlier copy is replaced.
  const char* broken[] = {"first broken image", "second broken image", "third broken image"};
  for (const char* text : broken) {
    {
      std::ofstream out(PathOf("arbszPsOCg.es"), std::ios::binary);
      out << text;
    }
    EXPECT_TRUE(Start()->IsAvailable());
  }
  const char* asides[] = {"arbszPsOCg.es.unreadable", "arbszPsOCg.es.unreadable.2",
                          "arbszPsOCg.es.unreadable.3"};
  for (size_t i = 0; i < 3; ++i) {
    std::ifstream aside(PathOf(asides[i]), std::ios::binary);
    EXPECT_EQ(broken[i], std::string((std::istreambuf_iterator<char>(aside)), {})) << asides[i];
  }
}

TEST_F(FileStoreTest, NothingLyingAtATemporaryNameBlocksACommit) {
  // A folder where writes once put their temporary, and files named as later temporaries are.
  std::filesystem::create_directory(PathOf(".arbszPsOCg.es.tmp"));
  std::ofstream(PathOf(".arbszPsOCg.es.1-0-1.tmp")) << "debris";
  {
    auto store = Start();
    store->SetData("Gold", 4);
    EXPECT_TRUE(store->Commit());
    store->SetData("Gold", 5);
    EXPECT_TRUE(store->Commit());
  }
  EXPECT_EQ("5", Start()->GetData("Gold"));
}

// Each run commits its file and then resets, which queues that file's name. The runs start with 0
// to 5 names queued, too few for a deletion; the start after the loop finds six.
TEST_F(FileStoreTest, ResetAndDeleteQueueAcrossRuns) {
  std::vector<std::string> names;
  for (int run = 0; run < 6; ++run) {
    auto store = Start();
    store->SetData("Run", run);
    store->Commit();
    names.push_back(store->SavePath());
    // The next file's name is derived from the reset time, so the clock has to move or two resets
    // would arrive at the same name.
    clock.Advance(base::TimeSpan::FromSeconds(1));
    store->ResetAllData();
    store->Commit();
  }
  // Six old files are queued; the next start deletes them and keeps the current one.
  for (const auto& name : names) EXPECT_TRUE(std::filesystem::exists(PathOf(name))) << name;
  auto store = Start();
  for (const auto& name : names) EXPECT_FALSE(std::filesystem::exists(PathOf(name))) << name;
  EXPECT_TRUE(std::filesystem::exists(PathOf(store->SavePath())));
  EXPECT_EQ("[]", platform::Preferences::Instance().GetString("DeleteDataKeyList"));
  EXPECT_TRUE(store->GetData("Run").IsNull());
}

TEST(UserDataComponent, TheStoreOnTheMainLoopCommitsAfterWritesPauseAndQuit) {
  testsupport::TempDir dir;
  platform::ScopedDataRoot root(dir.path());
  engine::TestHost host;
  auto* hub = engine::GameObject::Create("Core");
  auto* store = hub->AddComponent<UserSecureDataManager>();
  host.Step();
  ASSERT_EQ("arbszPsOCg.es", store->SavePath());  // Awake ran
  store->Init();

  // Opens the file anew on each call, so it sees what was committed and not the store's buffer.
  auto onDisk = [] {
    auto file = platform::SaveFile::Open("arbszPsOCg.es");
    auto text = file->LoadText("USD_Gold");
    return text ? text.value().str() : std::string("absent");
  };
  store->SetData("Gold", 1);
  // The delay after a write is 3 seconds: nothing is on disk at 2.9, and the value is there by
  // 3.1.
  host.RunFor(2.9);
  EXPECT_EQ("absent", onDisk());
  host.RunFor(0.2);
  EXPECT_EQ("1", onDisk());

  store->SetData("Gold", 2);
  host.engine().SetApplicationPaused(true);
  EXPECT_EQ("2", onDisk());
  host.engine().SetApplicationPaused(false);

  store->SetData("Gold", 3);
  host.engine().Quit();
  host.Step();
  EXPECT_EQ("3", onDisk());

  // The store still takes writes after the quit, and destroying its object commits them.
  store->SetData("Gold", 4);
  engine::Destroy(hub);
  host.Step();
  EXPECT_EQ("4", onDisk());
}
