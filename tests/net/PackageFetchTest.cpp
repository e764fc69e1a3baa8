/*
 * Follows balance packages from files in a content folder, through the local server and the
 * client's stored copies, into the rows of mspManager. SetUp writes the files, starts the server
 * with a counting handler, then logs in and resets the count, so invocations holds only the
 * requests a test causes. Three places decide what a fetch does: the stored bytes with their
 * timestamp and size, the set of keys confirmed in this run, and the rows themselves. Tests clear
 * one of them to see which of the others the result came from.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "NetFixture.h"
#include "base/Base64.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MSP_PackageData_IngameHeroData.h"
#include "data/serialization/Serializer.h"
#include "net/AssetDownloadLink.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "server/BalanceRequests.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"

namespace halvane::nettest {
namespace {

// Builds the least a row needs: its key and a UTC date. The year is there to tell two rows with
// the same key apart.
template <class T>
RecordPtr<T> Row(const char* key, int year = 2021) {
  auto row = std::make_shared<T>();
  row->Key = key;
  row->Modified_Date = base::DateTime(year, 1, 1, 0, 0, 0, 0, base::DateTimeKind::Utc);
  return row;
}

// Each row is filed under its own Key, so a key given twice keeps the later row.
template <class T>
PackageRows<T> RowsOf(std::initializer_list<RecordPtr<T>> rows) {
  SchemaDictionary<T> map;
  for (const auto& row : rows) map[row->Key.str()] = row;
  return map;
}

// Packages from the local server's content folder through the download cache into the store.
class PackageFetchTest : public NetHubFixture {
 protected:
  void SetUp() override {
    content = temp.path() / "content";
    MSP_PackageData_StageBalanceData stage;
    stage.NormalStage = Row<MSP_NormalStage>("Chapter1_Stage1");
    // Monster_1 is dated 2024 while rows made by default are from 2021, so a test can see whether
    // the packaged row took the place of a held one.
    stage.Monster = RowsOf<MSP_Monster>({Row<MSP_Monster>("Monster_1", 2024), Row<MSP_Monster>("Monster_2")});
    // B stands before A on purpose: a list sorted on the way would come out the other way round.
    stage.Costume = RowsOf<MSP_Costume>({Row<MSP_Costume>("Costume_B"), Row<MSP_Costume>("Costume_A")});
    stage.Weapon_Max_Count = 3;
    Write("StageBalanceData", "Chapter1_Stage1", serialization::Encode(stage));
    MSP_PackageData_IngameHeroData hero;
    hero.Hero_Skill = RowsOf<MSP_Hero_Skill>({Row<MSP_Hero_Skill>("Hero_Skill_1")});
    Write("IngameHeroData", "Costume_A", serialization::Encode(hero));
    Write("IngameHeroData", "Costume_B", {0xc1, 0x00});  // does not read
    MSP_PackageData_ChapterMonsterData chapter;
    chapter.Monster_Skill = RowsOf<MSP_Monster_Skill>({Row<MSP_Monster_Skill>("Monster_Skill_9")});
    Write("ChapterMonsterData", "MainChapter_1", serialization::Encode(chapter));

    server::GameServerOptions options;
    options.contentDir = content;
    server = std::make_unique<server::GameServer>(options);
    // Counts the call and then passes it to the normal handling, so answers stay real unless a
    // test replaces a protocol's handler. Refused calls count too.
    server->SetJsonRequestHandler([this](const std::string& connection, std::span<const uint8_t> argument) {
      ++invocations;
      return server->Requests().Handle(connection, argument);
    });
    ASSERT_TRUE(server->Start()) << server->Error();
    SignalRManager::SetEndpoint(AppSwitch::UseServer(), server->HubUrl());
    NetHubFixture::SetUp();
    manager = dynamic_cast<SignalRManager*>(core->signalRManager.Get());
    ASSERT_NE(nullptr, manager);
    ASSERT_NE(nullptr, core->mspManager.Get());
    manager->assetDownload = &downloads;
    auto login = manager->CallProtocolAsync<RES_StartLoader_AllInOne>(
        *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_StartLoader_AllInOne>()),
        [this](NetworkDefine::ResponseCode, std::optional<RES_StartLoader_AllInOne> body) {
          if (body && body->login) identity->SetUniqueID(body->login->UniqueID);
        },
        NetworkDefine::LoadingType::Semi);
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return login.IsCompleted(); }));
    // The login went through the counting handler as well, so the count starts over once it has
    // completed.
    invocations = 0;
  }
  void TearDown() override {
    NetHubFixture::TearDown();
    SignalRManager::ClearEndpoints();
  }
  // A package lies at packages/kind/key.bytes under content, for example
  // packages/IngameHeroData/Costume_A.bytes. Binary mode keeps the bytes from being changed on
  // platforms that translate line ends.
  void Write(const char* kind, const char* key, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(content / "packages" / kind);
    std::ofstream out(content / "packages" / kind / (std::string(key) + ".bytes"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Answers arrive only while the host is pumped, so waiting for a task means running the host
  // until it completes.
  template <class T>
  T Await(engine::Task<T> task) {
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return task.IsCompleted(); }));
    return task.Result();
  }
  // Gives the live rows by reference, so tests can plant rows before a fetch and clear them
  // between two.
  template <class T>
  SchemaDictionary<T>& Rows() {
    return core->mspManager->Rows<T>();
  }

  std::filesystem::path content;
  std::unique_ptr<server::GameServer> server;
  // Atomic because the server's handler need not run on the thread that reads the count.
  std::atomic<int> invocations{0};
  SignalRManager* manager = nullptr;
  AssetDownloadStandIn downloads;
};

TEST_F(PackageFetchTest, AStagePackageReplacesHeldRowsAndDownloadsEachCostumeOnce) {
  // Monster_1 is also in the package and Monster_0 is not: the first must be replaced, the second
  // must survive the merge.
  Rows<MSP_Monster>()["Monster_1"] = Row<MSP_Monster>("Monster_1");
  Rows<MSP_Monster>()["Monster_0"] = Row<MSP_Monster>("Monster_0");
  const auto package = Await(manager->GetPackageData_StageBalanceDataAsync("Chapter1_Stage1", true));
  ASSERT_TRUE(package);
  EXPECT_EQ(3, package->Weapon_Max_Count);
  EXPECT_EQ(1, invocations.load());
  EXPECT_EQ(2024, Rows<MSP_Monster>().at("Monster_1")->Modified_Date.Year());
  EXPECT_TRUE(Rows<MSP_Monster>().contains("Monster_0"));
  EXPECT_TRUE(Rows<MSP_NormalStage>().contains("Chapter1_Stage1"));
  // Both costumes travel in a single download call, not in one call each.
  ASSERT_EQ(1u, downloads.calls.size());
  EXPECT_EQ((std::vector<std::string>{"Costume_B", "Costume_A"}), downloads.calls[0].keys);  // map order
  EXPECT_EQ(10, downloads.calls[0].timeoutSeconds);
  EXPECT_EQ(NetworkDefine::LoadingType::Full, downloads.calls[0].loadingType);
  // Stored copies and confirmed keys share one name: MSP_PackageData_, the kind of package, an
  // underscore and the key.
  const std::string key = "MSP_PackageData_StageBalanceData_Chapter1_Stage1";
  EXPECT_NE(0, manager->GetES3Timestamp(key));
  // The size sent with a later request must be that of the stored bytes.
  EXPECT_EQ(static_cast<int32_t>(manager->GetES3Data(key).size()), manager->GetES3Size(key));

  // Confirmed in this run: no request, and no download without downddresable.
  EXPECT_TRUE(Await(manager->GetPackageData_StageBalanceDataAsync("Chapter1_Stage1", false)));
  EXPECT_EQ(1, invocations.load());
  EXPECT_EQ(1u, downloads.calls.size());
  // A new run sends the stored pair and is served from the cache on NoChange.
  manager->successKeySet_GetPackageData.clear();
  // With the confirmed keys gone the stored copy alone is not enough, so the count goes from 1 to
  // 2; afterwards the key is confirmed again.
  EXPECT_TRUE(Await(manager->GetPackageData_StageBalanceDataAsync("Chapter1_Stage1", false)));
  EXPECT_EQ(2, invocations.load());
  EXPECT_TRUE(manager->successKeySet_GetPackageData.contains(key));
}

TEST_F(PackageFetchTest, AMissingPackageIsNullAndAskedForAgain) {
  EXPECT_FALSE(Await(manager->GetPackageData_FloorMapDataAsync("MapData_Chapter1_Stage1_Floor_1")));
  EXPECT_FALSE(Await(manager->GetPackageData_FloorMapDataAsync("MapData_Chapter1_Stage1_Floor_1")));
  // Both misses reached the server: a package that was not found is not remembered as confirmed.
  EXPECT_EQ(2, invocations.load());
  // A key that climbs out of the package folder ends like a missing one, and with no package there
  // are no costumes to download, although the flag is true.
  EXPECT_FALSE(Await(manager->GetPackageData_StageBalanceDataAsync("../escape", true)));
  EXPECT_TRUE(downloads.calls.empty());
}

TEST_F(PackageFetchTest, HeroPackagesThatDoNotReadAreSkippedAndTheOthersMerged) {
  // A server that hands out the bytes as they are (the local one refuses the list, naming the
  // package that does not read): each hero's file, none for a hero without one.
  server->Requests().SetProtocolHandler(server::BalanceProtocol::GetIngameHeroData, [this](server::RequestContext& c) {
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    for (const auto& ask : c.body.at("data")) {
      const std::string key = ask.at("key").get<std::string>();
      std::ifstream in(content / "packages" / "IngameHeroData" / (key + ".bytes"), std::ios::binary);
      // A file that does not exist opens as a failed stream and reads as no bytes, which the next
      // line turns into the answer for a hero without a package.
      const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      data[key] = bytes.empty() ? nlohmann::ordered_json{{"resType", 0}, {"timestamp", 0}, {"data", nullptr}}
                                : nlohmann::ordered_json{{"resType", 1}, {"timestamp", 1}, {"data", base::Base64Encode(bytes)}};
    }
    return server::ProtocolAnswer::Ok(nlohmann::ordered_json{{"data", std::move(data)}});
  });
  // One good package, one that does not read and one that is absent still give true, so the result
  // does not say that each hero arrived.
  EXPECT_TRUE(Await(manager->GetPackageData_IngameHeroDataAsync({"Costume_A", "Costume_B", "Costume_None"})));
  EXPECT_EQ(1, invocations.load());
  EXPECT_TRUE(Rows<MSP_Hero_Skill>().contains("Hero_Skill_1"));
  EXPECT_TRUE(manager->successKeySet_GetPackageData.contains("MSP_PackageData_IngameHeroData_Costume_A"));
  // Only a package that was read is confirmed; marking Costume_B would hide that its data never
  // got in.
  EXPECT_FALSE(manager->successKeySet_GetPackageData.contains("MSP_PackageData_IngameHeroData_Costume_B"));
  // The confirmed hero is served from the cache; an empty list sends nothing.
  Rows<MSP_Hero_Skill>().clear();
  // The rows were just cleared and the count stays at 1, so Hero_Skill_1 can only come back from
  // the stored copy.
  EXPECT_TRUE(Await(manager->GetPackageData_IngameHeroDataAsync({"Costume_A"})));
  EXPECT_TRUE(Await(manager->GetPackageData_IngameHeroDataAsync({})));
  EXPECT_EQ(1, invocations.load());
  EXPECT_TRUE(Rows<MSP_Hero_Skill>().contains("Hero_Skill_1"));
}

TEST_F(PackageFetchTest, AChapterPackageMergesItsMonsters) {
  const auto package = Await(manager->GetPackageData_ChapterMonsterDataAsync("MainChapter_1"));
  ASSERT_TRUE(package);
  EXPECT_TRUE(Rows<MSP_Monster_Skill>().contains("Monster_Skill_9"));
}

TEST_F(PackageFetchTest, APackageThatDoesNotReadIsNullAndMergesNothing) {
  // Removes the readable package written by SetUp; Write creates the folders again for the broken
  // one.
  std::filesystem::remove_all(content / "packages");
  Write("ChapterMonsterData", "MainChapter_1", {0x92});  // truncated
  EXPECT_FALSE(Await(manager->GetPackageData_ChapterMonsterDataAsync("MainChapter_1")));
  EXPECT_FALSE(Rows<MSP_Monster_Skill>().contains("Monster_Skill_9"));
}

// A refused answer (any code but Success) leaves the stored files, the run's confirmed keys and
// the store as they were, for each kind of package.
TEST_F(PackageFetchTest, ARefusedAnswerChangesNothing) {
  // One kind of package: the protocol to refuse, the name of its stored copy, and a fetch reduced
  // to whether anything came back.
  struct Case {
    int32_t protocol;
    std::string cacheKey;
    std::function<bool()> fetch;  // true: something came back
  };
  const std::vector<Case> cases = {
      {20000, "MSP_PackageData_StageBalanceData_Chapter1_Stage1",
       [this] {
         return Await(manager->GetPackageData_StageBalanceDataAsync("Chapter1_Stage1", false)).has_value();
       }},
      {20003, "MSP_PackageData_ChapterMonsterData_MainChapter_1",
       [this] {
         return Await(manager->GetPackageData_ChapterMonsterDataAsync("MainChapter_1")).has_value();
       }},
      {20002, "MSP_PackageData_IngameHeroData_Costume_A",
       [this] {
         // The hero fetch can give true although a package was skipped, so the rows are checked as
         // well.
         return Await(manager->GetPackageData_IngameHeroDataAsync({"Costume_A"})) &&
                !Rows<MSP_Hero_Skill>().empty();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cacheKey);
    ASSERT_TRUE(c.fetch());  // stored and confirmed
    // Taken after a good fetch, so the comparisons below are against real stored values and not
    // against the defaults of an empty store.
    const auto timestamp = manager->GetES3Timestamp(c.cacheKey);
    const auto size = manager->GetES3Size(c.cacheKey);
    const std::vector<uint8_t> data = manager->GetES3Data(c.cacheKey);
    ASSERT_NE(0, timestamp);
    // Without this the second fetch would be served from the stored copy and never meet the
    // refusal. The rows are emptied so that anything merged by mistake would show.
    manager->successKeySet_GetPackageData.clear();
    Rows<MSP_Monster>().clear();
    Rows<MSP_Monster_Skill>().clear();
    Rows<MSP_NormalStage>().clear();
    Rows<MSP_Hero_Skill>().clear();
    // Replaced only now, because the first fetch of the same protocol had to succeed.
    server->Requests().SetProtocolHandler(
        c.protocol, [](server::RequestContext&) { return server::ProtocolAnswer::Refuse("scripted"); });

    EXPECT_FALSE(c.fetch());
    EXPECT_EQ(timestamp, manager->GetES3Timestamp(c.cacheKey));
    EXPECT_EQ(size, manager->GetES3Size(c.cacheKey));
    EXPECT_EQ(data, manager->GetES3Data(c.cacheKey));
    EXPECT_FALSE(manager->successKeySet_GetPackageData.contains(c.cacheKey));
    EXPECT_TRUE(Rows<MSP_Monster>().empty());
    EXPECT_TRUE(Rows<MSP_Monster_Skill>().empty());
    EXPECT_TRUE(Rows<MSP_NormalStage>().empty());
  }
}

}  // namespace
}  // namespace halvane::nettest
