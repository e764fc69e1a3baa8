// The local server on a content build damaged on the disk: a schema payload that does not read
// stops its start, naming it; one damaged later, and a package, refuses the requests that need it,
// naming the file, where it would otherwise have answered as if the content had no rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/balance/GameBaseSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_PackageData_FloorMapData.h"
#include "data/balance/MSP_PackageData_IngameHeroData.h"
#include "data/balance/MSP_PackageData_StageBalanceData.h"
#include "data/serialization/Serializer.h"
#include "platform/LogSink.h"
#include "server/AccountStore.h"
#include "server/AdRequests.h"
#include "server/BalanceRequests.h"
#include "server/GameRequests.h"
#include "server/GameServer.h"
#include "server/HubServer.h"
#include "server/PlayerRequests.h"
#include "server/RequestFixture.h"
#include "support/TestSupport.h"

using namespace halvane;
using namespace halvane::server;

namespace {

using requesttest::Json;

TEST(DamagedContent, ADamagedSchemaPayloadStopsTheStartNamingIt) {
  SchemaDictionary<MSP_Game_Base> rows;
  rows["Game_Base_Row"] = std::make_shared<MSP_Game_Base>();
  rows["Game_Base_Row"]->Key = "Game_Base_Row";
  rows["Game_Base_Row"]->Var_2 = std::vector<int32_t>{3, 2, 30};
  const std::vector<uint8_t> encoded = serialization::Encode(rows);
  const std::string whole(encoded.begin(), encoded.end());
  struct Case {
    const char* name;
    std::string bytes;
    bool starts;
  };
  const Case cases[] = {
      {"whole", whole, true},
      {"truncated", whole.substr(0, whole.size() / 2), false},
      {"emptied", "", false},
      {"zeroed", std::string(whole.size(), '\0'), false},
      {"flipped", std::string(1, static_cast<char>(~whole[0])) + whole.substr(1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir content;
    const std::filesystem::path file = content.path() / "balance" / "Game_Base.bytes";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << c.bytes;
    GameServerOptions options;
    options.contentDir = content.path();
    GameServer server(options);
    EXPECT_EQ(c.starts, server.Start()) << server.Error();
    if (c.starts) {
      server.Stop();
      continue;
    }
    EXPECT_NE(std::string::npos, server.Error().find("the content payload " + file.string() + " does not decode"))
        << server.Error();
  }
}

// A start handed the verdict of a check of the same payloads just run stands on it and reads
// none of them again: the problem it names stops the start with that text, and a payload damaged
// since is refused by the requests that read it (below), never served.
TEST(DamagedContent, AStartHandedAPayloadCheckStandsOnItsVerdict) {
  testsupport::TempDir content;
  const std::filesystem::path file = content.path() / "balance" / "Game_Base.bytes";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << "damaged since the check";
  const struct {
    const char* verdict;
    bool starts;
  } cases[] = {{"", true}, {"the content payload x does not decode (cut short)", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.verdict);
    GameServerOptions options;
    options.contentDir = content.path();
    options.payloadsChecked = c.verdict;
    GameServer server(options);
    EXPECT_EQ(c.starts, server.Start()) << server.Error();
    if (c.starts)
      server.Stop();
    else
      EXPECT_EQ(c.verdict, server.Error());
  }
}

// Every payload a request reads, damaged each way the disk damages a file, after the start (or, for
// a package, before its first hand-out): the request is refused with the file and where decoding
// failed, the server's log names it once however often it is asked, and the same file absent is
// content the build lacks (the request is answered), and whole again is read again.
class DamagedPayloadTest : public requesttest::RequestTest {
 protected:
  DamagedPayloadTest() {
    OpenStore();
    RegisterBalanceRequests(requests, content.path());
    RegisterAdRequests(requests, std::make_shared<AdLedger>(content.path()));
    user = LogIn("install-1", false);
  }
  void Put(const std::string& file, const std::string& bytes) {
    const std::filesystem::path path = content.path() / file;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
};

template <class T>
std::string Encoded(const T& value) {
  const std::vector<uint8_t> bytes = serialization::Encode(value);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(DamagedPayloadTest, EachDamagedPayloadRefusesTheRequestThatNeedsItNamingTheFile) {
  SchemaDictionary<MSP_Game_Base> gameBase;
  gameBase["Game_Base_Ad"] = requesttest::Row<MSP_Game_Base>("Game_Base_Ad");
  gameBase["Game_Base_Ad"]->Var_2 = std::vector<int32_t>{3, 2, 30};
  SchemaDictionary<MSP_Costume> costumes;
  costumes["Costume_1"] = requesttest::Row<MSP_Costume>("Costume_1");
  MSP_PackageData_StageBalanceData stage;
  stage.Weapon_Max_Count = 3;
  MSP_PackageData_FloorMapData floor;
  floor.firstRoomKey = "Room_1";
  MSP_PackageData_IngameHeroData hero;
  hero.Hero_Skill = SchemaDictionary<MSP_Hero_Skill>{};
  hero.Hero_Skill->emplace("Hero_Skill_1", requesttest::Row<MSP_Hero_Skill>("Hero_Skill_1"));
  const auto package = [this](const char* key) {
    Json body = Header();
    body["data"] = Json{{"key", key}, {"timestamp", 0}, {"size", 0}};
    return body;
  };
  struct Payload {
    const char* what;  // the reader the request goes through
    std::string file;
    std::string whole;
    int32_t protocol;
    Json body;
  };
  Json schemas = Header();
  schemas["requestSchema"] = Json{{"Game_Base", Json::object()}};
  Json ads = Header();
  ads["adKey"] = Json{"Game_Base_Ad"};
  Json heroes = Header();
  heroes["data"] = Json::array({Json{{"key", "Costume_1"}, {"timestamp", 0}, {"size", 0}}});
  const Payload payloads[] = {
      {"a schema handed out", "balance/Game_Base.bytes", Encoded(gameBase), BalanceProtocol::GetVCBalanceData,
       schemas},
      {"a schema's rows read once", "balance/Game_Base.bytes", Encoded(gameBase), AdProtocol::CheckAvailable,
       ads},
      {"a schema of the shared content reader", "balance/Costume.bytes", Encoded(costumes),
       PlayerProtocol::GetHeroDataset, Header()},
      {"a stage package", "packages/StageBalanceData/Chapter1_Stage1.bytes", Encoded(stage),
       BalanceProtocol::GetStageBalanceData, package("Chapter1_Stage1")},
      {"a floor package", "packages/FloorMapData/MapData_Chapter1_Stage1_Floor_1.bytes", Encoded(floor),
       BalanceProtocol::GetFloorMapData, package("MapData_Chapter1_Stage1_Floor_1")},
      {"a hero package of a list", "packages/IngameHeroData/Costume_1.bytes", Encoded(hero),
       BalanceProtocol::GetIngameHeroData, heroes},
  };
  struct Damage {
    const char* name;
    std::function<std::string(const std::string&)> of;
  };
  const Damage damages[] = {
      {"truncated", [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }},
      {"emptied", [](const std::string&) { return std::string(); }},
      {"zeroed", [](const std::string& whole) { return std::string(whole.size(), '\0'); }},
      {"flipped",
       [](const std::string& whole) {
         return std::string(1, static_cast<char>(~whole[0])) + whole.substr(1);
       }},
  };
  platform::LogCapture log;
  std::set<std::string> refusals;
  for (const Payload& p : payloads) {
    SCOPED_TRACE(p.what);
    const std::string file = (content.path() / p.file).string();
    for (const Damage& d : damages) {
      SCOPED_TRACE(d.name);
      Put(p.file, d.of(p.whole));
      for (int asked = 0; asked < 2; ++asked) {
        const ResponseEnvelope answer = Exchange(p.protocol, p.body);
        EXPECT_EQ(static_cast<int32_t>(ResponseCode::Fail), answer.rCode);
        EXPECT_FALSE(answer.json);
        EXPECT_EQ(0u, answer.error.value_or("").find("the content payload " + file + " does not decode ("))
            << answer.error.value_or("");
        refusals.insert(answer.error.value_or(""));
      }
    }
    std::filesystem::remove(content.path() / p.file);
    EXPECT_EQ(1, Exchange(p.protocol, p.body).rCode) << "absent";
    Put(p.file, p.whole);
    EXPECT_EQ(1, Exchange(p.protocol, p.body).rCode) << "whole";
  }
  // Each cause once, the first time it is met, whichever request met it.
  for (const std::string& refusal : refusals) {
    size_t lines = 0;
    for (const auto& line : log.Lines()) lines += line.text == "GameServer: " + refusal ? 1 : 0;
    EXPECT_EQ(1u, lines) << refusal;
  }
}

// A store file damaged on the disk: the refusal to open it names the file.
TEST(DamagedContent, AStoreThatDoesNotOpenIsNamedByItsPath) {
  testsupport::TempDir dir;
  const std::string path = (dir.path() / "store.sqlite3").string();
  { AccountStore made(path); }
  {
    // Its header overwritten: SQLite no longer takes it for a database.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.write(std::string(100, 'x').data(), 100);
  }
  HubServer hub;
  GameRequests requests(hub, [] { return int64_t{0}; });
  std::string error;
  EXPECT_FALSE(requests.Open(path, &error));
  EXPECT_NE(std::string::npos, error.find("(" + path + ")")) << error;
}

}  // namespace
