#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TestHost.h"
#include "net/SignalRManager.h"
#include "platform/DataRoot.h"
#include "platform/KeyValueStore.h"
#include "platform/Preferences.h"
#include "support/TestSupport.h"
#include "ui/framework/GameDataManager.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

// A data folder the player pointed the game at, holding the game's files among their own.
class GameDataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Preferences::Instance().Reload();
    platform::Preferences::Instance().SetString("DefDataKey", "arbszPsOCg_77.es");
    ASSERT_TRUE(platform::Preferences::Instance().Save().ok());
    // The player's and the server's.
    Write("notes.txt");
    Write("server/halvane-server.sqlite3");
    Write("photos/me.png");
    Write("12345");  // a number for a name, but not one of the game's files
    // The game's: saves and their copies, identity, session, download cache, downloads, records.
    for (const char* name :
         {"arbszPsOCg.es", "arbszPsOCg_77.es", "arbszPsOCg_-12.es", "backup_arbszPsOCg.es_1.es",
          "arbszPsOCg.es.unreadable", "arbszPsOCg.es.unreadable.2", "wviWxztIio.es", "GbNeJQdpys.vy",
          "_timestamp.es", "_size.es", "_data_VCBalance_MSP_Hero.es", ".arbszPsOCg.es.4711.tmp",
          "preferences.json.unreadable", "analytics/analytics-service.jsonl", "analytics/attribution.jsonl",
          "Addressables/heroes/hero.pack"})
      Write(name);
    // A cache data file under its hashed name.
    hashed = std::to_string(SignalRManager::StableHash("_data_VCBalance_MSP_Stage.es"));
    ASSERT_TRUE(platform::KeyValueStore::SaveText(hashed, "VCBalance_MSP_Stage", base::Text("bytes")).ok());
  }
  void TearDown() override { platform::Preferences::Instance().Reload(); }

  void Write(const std::string& name) {
    const fs::path path = temp.path() / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }
  // Every file and folder left, relative to the data folder.
  std::set<std::string> Left() const {
    std::set<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(temp.path()))
      left.insert(fs::relative(entry.path(), temp.path()).generic_string());
    return left;
  }
  GameDataManager* Manager() { return engine::GameObject::Create("Core")->AddComponent<GameDataManager>(); }

  testsupport::TempDir temp;
  platform::ScopedDataRoot root{temp.path()};
  engine::TestHost host;
  std::string hashed;
  const std::set<std::string> others = {"notes.txt", "server",        "server/halvane-server.sqlite3",
                                        "photos",    "photos/me.png", "12345"};
};

TEST_F(GameDataManagerTest, ResetAllTakesOnlyTheGamesFilesAndNamesWhatStays) {
  engine::LogCapture log;
  Manager()->ResetAll();
  EXPECT_EQ(others, Left());
  EXPECT_FALSE(platform::Preferences::Instance().HasKey("DefDataKey"));
  EXPECT_TRUE(log.Contains("kept notes.txt"));
  EXPECT_TRUE(log.Contains("kept server"));
  // Nothing the preferences still held comes back when the app saves on its way out.
  EXPECT_TRUE(platform::Preferences::Instance().Save().ok());
  EXPECT_FALSE(fs::exists(temp.path() / "preferences.json"));
}

TEST_F(GameDataManagerTest, RemoveAllDatasKeepsTheDownloadsAndRemovingDownloadsKeepsTheData) {
  Manager()->RemoveAllDatas();
  std::set<std::string> expected = others;
  expected.insert({"Addressables", "Addressables/heroes", "Addressables/heroes/hero.pack"});
  EXPECT_EQ(expected, Left());
  EXPECT_FALSE(platform::Preferences::Instance().HasKey("DefDataKey"));

  Write("wviWxztIio.es");
  platform::Preferences::Instance().SetInt("IsAgreement", 1);
  Manager()->RemoveAllAddressableAssets();
  expected = others;
  expected.insert("wviWxztIio.es");
  EXPECT_EQ(expected, Left());
  EXPECT_EQ(1, platform::Preferences::Instance().GetInt("IsAgreement"));
}

TEST_F(GameDataManagerTest, AnAnalyticsFolderHoldingOtherFilesKeepsThem) {
  Write("analytics/mine.txt");
  Manager()->RemoveAllDatas();
  EXPECT_TRUE(fs::exists(temp.path() / "analytics/mine.txt"));
  EXPECT_FALSE(fs::exists(temp.path() / "analytics/attribution.jsonl"));
}

TEST_F(GameDataManagerTest, AFailureStopsTheWipeWhereItHappenedAndIsLogged) {
  // A record file that turned into a folder with something in it cannot be deleted as a file.
  fs::remove(temp.path() / "analytics/attribution.jsonl");
  Write("analytics/attribution.jsonl/inside");
  engine::LogCapture log;
  Manager()->ResetAll();
  EXPECT_TRUE(log.Contains("attribution.jsonl"));
  // In name order: the session file and the cache went before it; the saves, the identity and
  // the preferences come after it and stay.
  EXPECT_FALSE(fs::exists(temp.path() / "GbNeJQdpys.vy"));
  EXPECT_FALSE(fs::exists(temp.path() / "_timestamp.es"));
  EXPECT_TRUE(fs::exists(temp.path() / "arbszPsOCg.es"));
  EXPECT_TRUE(fs::exists(temp.path() / "wviWxztIio.es"));
  EXPECT_TRUE(platform::Preferences::Instance().HasKey("DefDataKey"));
  EXPECT_TRUE(fs::exists(temp.path() / "notes.txt"));
}

TEST_F(GameDataManagerTest, AMissingDataFolderIsNothingToWipe) {
  platform::ScopedDataRoot elsewhere(temp.path() / "never-made");
  engine::LogCapture log;
  Manager()->ResetAll();
  EXPECT_FALSE(fs::exists(temp.path() / "never-made"));
  for (const auto& line : log.Lines()) EXPECT_NE(engine::LogLevel::Error, line.level) << line.text;
}

}  // namespace
}  // namespace halvane
