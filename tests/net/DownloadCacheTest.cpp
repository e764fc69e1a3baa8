/*
 * Checks the client's on-disk download cache without a server: the tests hand answers straight to
 * StoreCacheAnswer and read the outcome with LookupCache. Timestamps, sizes and payloads lie in
 * files of the temporary folder and outlive a manager, while the set of confirmed keys belongs to
 * one manager. A second manager on the same folder therefore stands for the next start of the app.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "NetFixture.h"
#include "net/SignalRManager.h"
#include "platform/KeyValueStore.h"

namespace halvane::nettest {
namespace {

// The answer kinds passed to StoreCacheAnswer: nothing to give, new bytes, or the stored bytes
// still hold.
constexpr int32_t NoData = 0, Update = 1, NoChange = 2;
using Bytes = std::vector<uint8_t>;

class DownloadCacheTest : public NetFixture {
 protected:
  // A client as a start of the app makes it: the confirmed set is empty.
  SignalRManager* NewRun() {
    return engine::GameObject::Create("SignalRManager")->AddComponent<SignalRManager>();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(temp.path() / name); }
};

// The numbers are fixed because hashes can serve as file names: a changed hash would leave files
// already stored under names nobody looks for.
TEST_F(DownloadCacheTest, TheStringHashNamesTheFilesTheSameEverywhere) {
  EXPECT_EQ(1099313834, SignalRManager::StableHash("abc"));
  EXPECT_EQ(-519285863, SignalRManager::StableHash("_timestamp.es"));
  EXPECT_EQ(-361217272, SignalRManager::StableHash("_size.es"));
}

TEST_F(DownloadCacheTest, AnUpdateWritesTheThreeFilesAndTheNextRunAsksWithThem) {
  const std::string key = "VCBalance_Game_Base";
  SignalRManager* run = NewRun();
  // A key never stored gives the pair 0 and 0, and nothing to serve.
  SignalRManager::CacheLookup first = run->LookupCache(key);
  EXPECT_EQ(0, first.timestamp);
  EXPECT_EQ(0, first.size);
  EXPECT_FALSE(first.cached);
  const Bytes payload{0x81, 0xa1, 0x41, 0x01};
  EXPECT_EQ(payload, run->StoreCacheAnswer(key, Update, 777, payload));
  EXPECT_TRUE(Exists("_timestamp.es"));
  EXPECT_TRUE(Exists("_size.es"));
  EXPECT_TRUE(Exists("_data_VCBalance_Game_Base.es"));
  // Confirmed in this run: served without asking.
  EXPECT_EQ(payload, run->LookupCache(key).cached);

  SignalRManager* next = NewRun();
  const SignalRManager::CacheLookup asked = next->LookupCache(key);
  EXPECT_EQ(777, asked.timestamp);
  // The size is the payload's length, 4 bytes, and goes out with timestamp 777.
  EXPECT_EQ(4, asked.size);
  EXPECT_FALSE(asked.cached);  // the first fetch of a run always asks
  // NoChange brings no bytes, so the stored ones are returned, and from here on the key counts as
  // confirmed.
  EXPECT_EQ(payload, next->StoreCacheAnswer(key, NoChange, 0, std::nullopt));
  EXPECT_EQ(payload, next->LookupCache(key).cached);
}

TEST_F(DownloadCacheTest, NoDataAndEmptyPayloadsConfirmNothing) {
  const std::string key = "MSP_PackageData_StageBalanceData_Chapter1_Stage1";
  SignalRManager* run = NewRun();
  run->StoreCacheAnswer(key, Update, 5, Bytes{1, 2, 3});
  SignalRManager* next = NewRun();
  // The return value is empty even though version 5 is still on disk.
  EXPECT_FALSE(next->StoreCacheAnswer(key, NoData, 0, std::nullopt));
  EXPECT_EQ(Bytes({1, 2, 3}), next->GetES3Data(key));  // the old version stays, unconfirmed
  EXPECT_FALSE(next->LookupCache(key).cached);
  // An empty payload is stored with size 0 and never served from the cache.
  EXPECT_FALSE(next->StoreCacheAnswer(key, Update, 6, Bytes{}));
  EXPECT_EQ(0, next->GetES3Size(key));
  EXPECT_FALSE(next->LookupCache(key).cached);
  EXPECT_FALSE(next->successKeySet_GetPackageData.contains(key));
}

TEST_F(DownloadCacheTest, BytesUnlikeTheirSizeAreAskedForAgain) {
  const std::string key = "VCBalance_Stage";
  SignalRManager* run = NewRun();
  run->StoreCacheAnswer(key, Update, 9, Bytes{1, 2, 3, 4});
  run->SetES3Data(key, Bytes{1, 2});  // damaged since
  // The size file still says 4 while the data now has 2 bytes. The mismatch turns the pair into 0
  // and 0, as for a key never stored.
  const SignalRManager::CacheLookup lookup = run->LookupCache(key);
  EXPECT_EQ(0, lookup.timestamp);
  EXPECT_EQ(0, lookup.size);
  EXPECT_FALSE(lookup.cached);
  // A NoChange without usable bytes confirms nothing.
  ASSERT_TRUE(platform::KeyValueStore::DeleteFile("_data_" + key + ".es"));
  SignalRManager* next = NewRun();
  EXPECT_FALSE(next->StoreCacheAnswer(key, NoChange, 0, std::nullopt));
  EXPECT_FALSE(next->successKeySet_GetPackageData.contains(key));
}

TEST_F(DownloadCacheTest, HashedAndHostileNamesStayInTheDataFolder) {
  SignalRManager* run = NewRun();
  run->fileNameToHash = true;
  run->StoreCacheAnswer("VCBalance_Game_Base", Update, 1, Bytes{7});
  // These are the hashes of "_timestamp.es" and "_size.es" from the first test.
  EXPECT_TRUE(Exists("-519285863"));
  EXPECT_TRUE(Exists("-361217272"));
  EXPECT_FALSE(Exists("_timestamp.es"));
  // Inside the hashed file the entry keeps its plain key, with the timestamp 1 as text.
  EXPECT_EQ("1", platform::KeyValueStore::LoadText("-519285863", "VCBalance_Game_Base").value().str());

  // A key from the server that would leave the folder gets the hashed data file name.
  SignalRManager* plain = NewRun();
  const std::string hostile = "MSP_PackageData_FloorMapData_../../escape";
  EXPECT_TRUE(plain->StoreCacheAnswer(hostile, Update, 2, Bytes{8, 9}));
  // This manager does not hash names by default, yet the data file for this key is named by the
  // hash of its usual file name.
  EXPECT_TRUE(Exists(std::to_string(SignalRManager::StableHash(SignalRManager::DataFileName(hostile)))));
  EXPECT_FALSE(std::filesystem::exists(temp.path().parent_path().parent_path() / "escape.es"));
  EXPECT_EQ(Bytes({8, 9}), plain->LookupCache(hostile).cached);
}

}  // namespace
}  // namespace halvane::nettest
