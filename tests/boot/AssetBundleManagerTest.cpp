/*
 * Drives the static asset bundle manager against an in-memory server, checks the archive format by
 * itself, and checks the catalogue component that supplies bundle versions and the server address.
 * Tests fill a map from address to body, start a download or load, then step the test host's
 * frames until the callbacks have run. The manager's state and the settings are shared across the
 * whole process, so tests that change them also reset them. Callbacks capture locals by reference
 * and therefore have to finish before their test returns.
 */
#include "boot/AssetBundleManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "boot/GameAssetBundleManager.h"
#include "core/AESConfig.h"
#include "core/AESCryption.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "platform/Settings.h"

namespace halvane {
namespace {

std::vector<uint8_t> B(std::string_view text) { return {text.begin(), text.end()}; }

AssetBundle Bundle(std::initializer_list<std::pair<std::string, std::string>> assets) {
  AssetBundle bundle;
  for (const auto& [name, data] : assets) bundle.assets.emplace(name, B(data));
  return bundle;
}

// Turns the archive bytes into a string, because the fake server keeps its response bodies as
// strings; embedded zero bytes survive, since the iterator range sets the length.
std::string Body(const AssetBundle& bundle) {
  const std::vector<uint8_t> bytes = bundle.Write();
  return {bytes.begin(), bytes.end()};
}

// The fetch hook looks in the server map at the moment of each request, so a test may add bodies
// after Initialize, as long as it does so before stepping the frames that need them.
class AssetBundleManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AssetBundleManager::ResetForTests();
    // The bundle server: address (without the query) to body; anything else is a 404.
    AssetBundleManager::fetch =
        [this](platform::HttpRequest request) -> engine::Task<platform::HttpResponse> {
      // Records the full address, query included, before the lookup strips it, so tests can check
      // the time stamp and count requests, failed ones too.
      requests.push_back(request.url);
      // Without a '?' find returns npos and substr keeps the whole address.
      const std::string path = request.url.substr(0, request.url.find('?'));
      platform::HttpResponse response;
      if (const auto it = server.find(path); it != server.end()) {
        response.status = 200;
        response.body = it->second;
      } else {
        response.status = 404;
      }
      co_return response;
    };
  }
  void TearDown() override { AssetBundleManager::ResetForTests(); }

  engine::TestHost host;
  std::map<std::string, std::string> server;
  std::vector<std::string> requests;
};

TEST_F(AssetBundleManagerTest, NothingHappensBeforeInitialize) {
  bool called = false;
  AssetBundleManager::DownloadAssetBundle(
      {GameAssetBundleData(1, 1, "a")}, nullptr, [&] { called = true; }, [&] { called = true; });
  AssetBundleManager::LoadAssetBundle("a", [&](bool, const std::optional<std::string>&) { called = true; });
  AssetBundleManager::GetAssetAsync("a", "x", [&](const std::vector<uint8_t>*, bool) { called = true; });
  // Gives a deferred callback the chance to run, so that a late call would be caught as well as an
  // immediate one.
  host.StepFrames(3);
  EXPECT_FALSE(called);
  EXPECT_TRUE(requests.empty());
  EXPECT_FALSE(AssetBundleManager::GetAllAssetBundleName());
  EXPECT_FALSE(AssetBundleManager::IsLoadAssetBundle("a"));
  EXPECT_FALSE(AssetBundleManager::Contains("a", "x"));
  EXPECT_EQ(nullptr, AssetBundleManager::GetAsset("a", "x"));
}

TEST_F(AssetBundleManagerTest, ASecondInitializeKeepsTheFirstAddressAndVersion) {
  AssetBundleManager::Initialize("http://127.0.0.1/first/", 1);
  AssetBundleManager::Initialize("http://127.0.0.1/second/", 7);
  EXPECT_TRUE(AssetBundleManager::Initialized());
  EXPECT_EQ("http://127.0.0.1/first/", AssetBundleManager::AssetBundleDirectoryURL());
  EXPECT_EQ(1u, AssetBundleManager::Version());
  EXPECT_NE(nullptr, engine::GameObject::Find(AssetBundleManager::ObjectName));
}

TEST_F(AssetBundleManagerTest, DownloadsStoreBundlesWithAndWithoutTheMarkerAndStopAtAFailure) {
  // Password and salt are set before the key is loaded, so the test seals with the same key that
  // the download opens with.
  platform::Settings::Instance().Set("aes.password", "test pass");
  platform::Settings::Instance().Set("aes.salt", "test salt 123");
  AssetBundleManager::Initialize("http://127.0.0.1/b/", 1);
  const AESConfig key = AESConfig::Load();
  AssetBundle inner = Bundle({{"Hero", "hero bytes"}});
  // The marker's name is a fixed prefix plus the bundle's name, and the sealed inner archive sits
  // under the bundle's own name. After the download "secret" holds Hero, an asset of the inner
  // archive.
  AssetBundle secret = Bundle({{"____cryptosign____secret", ""}});
  const std::vector<uint8_t> sealed = *AESCryption::Encryption(inner.Write(), key);
  secret.assets.emplace("secret", sealed);
  // The address is base, version, name: GameAssetBundleData(3, 2, "plain") is requested as
  // b/3/plain, using the first of its two numbers.
  server["http://127.0.0.1/b/3/plain"] = Body(Bundle({{"Icon", "icon"}}));
  server["http://127.0.0.1/b/3/secret"] = Body(secret);
  server["http://127.0.0.1/b/3/signonly"] =
      Body(Bundle({{"____cryptosign____signonly", ""}, {"Other", "o"}}));
  bool completed = false, failed = false;
  std::vector<std::string> finished;
  // Progress reports arrive through the same callback, so only those flagged as done count as a
  // finished bundle.
  const auto update = [&](const std::string& name, float, int32_t, int32_t, bool done, const std::string&) {
    if (done) finished.push_back(name);
  };
  AssetBundleManager::DownloadAssetBundle(
      {GameAssetBundleData(3, 2, "plain"), GameAssetBundleData(3, 2, "secret"),
       GameAssetBundleData(3, 2, "signonly")},
      update, [&] { completed = true; }, [&] { failed = true; });
  host.StepFrames(3);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(failed);
  EXPECT_EQ((std::vector<std::string>{"plain", "secret", "signonly"}), finished);
  // The address carries the platform's version and a time stamp.
  ASSERT_EQ(3u, requests.size());
  EXPECT_TRUE(requests[0].starts_with("http://127.0.0.1/b/3/plain?t=2026")) << requests[0];
  EXPECT_TRUE(AssetBundleManager::Contains("plain", "Icon"));
  EXPECT_EQ(B("hero bytes"), *AssetBundleManager::GetAsset("secret", "Hero"));
  // Marker without an inner bundle: stored as it came.
  EXPECT_TRUE(AssetBundleManager::Contains("signonly", "Other"));

  // A failure stops the download at its bundle; earlier bundles stay.
  AssetBundleManager::Unload();
  requests.clear();
  completed = failed = false;
  AssetBundleManager::DownloadAssetBundle(
      {GameAssetBundleData(3, 2, "plain"), GameAssetBundleData(3, 2, "missing"),
       GameAssetBundleData(3, 2, "secret")},
      nullptr, [&] { completed = true; }, [&] { failed = true; });
  host.StepFrames(3);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(completed);
  // One request for "plain" and one for "missing", which gets a 404; "secret" is never requested.
  EXPECT_EQ(2u, requests.size());
  EXPECT_EQ((std::vector<std::string>{"plain"}), *AssetBundleManager::GetAllAssetBundleName());
  // The fixture's TearDown resets only the manager, so the AES settings are cleared here.
  platform::Settings::Instance().Reset();
}

TEST_F(AssetBundleManagerTest, LoadedNamesCallBackWithoutARequest) {
  AssetBundleManager::Initialize("http://127.0.0.1/b/", 1);
  // LoadAssetBundle takes a bare name, so this address has no version segment.
  server["http://127.0.0.1/b/a"] = Body(Bundle({{"x", "1"}}));
  std::vector<bool> results;
  const auto cb = [&](bool ok, const std::optional<std::string>& error) {
    results.push_back(ok);
    // An error text is present exactly when the load failed.
    EXPECT_EQ(ok, !error.has_value());
  };
  AssetBundleManager::LoadAssetBundle("a", cb);
  host.StepFrames(2);
  EXPECT_EQ(1u, requests.size());
  AssetBundleManager::LoadAssetBundle("a", cb);
  host.StepFrames(2);
  EXPECT_EQ(1u, requests.size());
  // The list form calls back once for the whole list: "a" is already loaded, "nope" gets a 404,
  // and the single result is false.
  AssetBundleManager::LoadAssetBundle(std::vector<std::string>{"a", "nope"}, cb);
  host.StepFrames(2);
  EXPECT_EQ((std::vector<bool>{true, true, false}), results);
  // Asynchronous asset reads: a frame later for a loaded bundle, at once otherwise.
  std::vector<bool> got;
  AssetBundleManager::GetAssetAsync("a", "x", [&](const std::vector<uint8_t>* asset, bool ok) {
    got.push_back(ok && asset && *asset == B("1"));
  });
  // Pushes true when the read fails as expected, with no asset, so both entries in got should be
  // true.
  AssetBundleManager::GetAssetAsync(
      "zzz", "x", [&](const std::vector<uint8_t>* asset, bool ok) { got.push_back(!ok && !asset); });
  EXPECT_EQ((std::vector<bool>{true}), got);
  host.StepFrames(2);
  EXPECT_EQ((std::vector<bool>{true, true}), got);
  AssetBundleManager::Unload("a", true);
  EXPECT_FALSE(AssetBundleManager::IsLoadAssetBundle("a"));
}

TEST(AssetBundleArchive, ReadsWhatItWritesAndRefusesEveryBadCountOrLength) {
  // An asset with no data is valid, unlike one with an empty name.
  const AssetBundle bundle = Bundle({{"a", "xyz"}, {"bb", ""}});
  const std::vector<uint8_t> bytes = bundle.Write();
  const auto back = AssetBundle::Read(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(bundle.assets, back->assets);
  std::vector<std::vector<uint8_t>> bad;
  // Tries each proper prefix, from no bytes up to one short of the full archive.
  for (size_t cut = 0; cut < bytes.size(); ++cut) bad.emplace_back(bytes.begin(), bytes.begin() + cut);
  std::vector<uint8_t> extra = bytes;
  // A reader has to consume its input exactly, so one trailing byte is enough for a refusal.
  extra.push_back(0);
  bad.push_back(extra);
  // The layout is four letters, a version byte and a four-byte count, low byte first; each entry
  // then has a two-byte name length, the name, a four-byte data length and the data.
  bad.push_back({'H', 'V', 'A', 'B', 1, 0xff, 0xff, 0xff, 0xff});                   // count past the end
  bad.push_back({'H', 'V', 'A', 'B', 2, 0, 0, 0, 0});                               // unknown version
  bad.push_back({'H', 'V', 'A', 'B', 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});          // empty name
  // One entry named "a" claims 0xffff, or 65535, data bytes and none follow.
  bad.push_back({'H', 'V', 'A', 'B', 1, 1, 0, 0, 0, 1, 0, 'a', 0xff, 0xff, 0, 0});  // data past the end
  const AssetBundle twice = Bundle({{"a", "1"}});
  std::vector<uint8_t> dup = twice.Write();
  // Byte 5 is the low byte of the count, after four letters and the version.
  dup[5] = 2;
  dup.insert(dup.end(), dup.begin() + 9, dup.end());
  bad.push_back(dup);  // one name twice
  for (const auto& b : bad) {
    std::string error;
    EXPECT_FALSE(AssetBundle::Read(b, &error)) << b.size();
    EXPECT_FALSE(error.empty());
  }
}

TEST(GameAssetBundleManager, TheCatalogueAndTheServerComeFromTheirSources) {
  engine::TestHost host;
  AssetBundleManager::ResetForTests();
  platform::Settings::Instance().Set(GameAssetBundleManager::RealAndroidSetting,
                                     "https://bundles.test/Halvane/Android/");
  auto* manager =
      engine::GameObject::Create("GameAssetBundleManager")->AddComponent<GameAssetBundleManager>();
  // Platform and setting are both in place before Initialize, which picks the server address from
  // them and hands it to AssetBundleManager.
  manager->platform = GameAssetBundleManager::RuntimePlatform::Android;
  manager->Initialize();
  // These totals pin the catalogue's size, so adding or removing an entry means updating them.
  EXPECT_EQ(73u, manager->BundleDataDictionary.size());
  EXPECT_EQ(25u, manager->UnloadTargetBundleKeys_CloseSkinPopup.size());
  const GameAssetBundleData& skin = manager->BundleDataDictionary.at("hero_mage_01_01");
  EXPECT_EQ(3, skin.Android_Version);
  EXPECT_EQ(2, skin.iOS_Version);
  EXPECT_EQ(10, manager->BundleDataDictionary.at("font_jp").Android_Version);
  EXPECT_EQ("https://bundles.test/Halvane/Android/", AssetBundleManager::AssetBundleDirectoryURL());
  platform::Settings::Instance().Reset();
  AssetBundleManager::ResetForTests();
}

}  // namespace
}  // namespace halvane
