// The local server on a content build whose schema payload was damaged on the disk: it does not
// start, naming the payload, instead of granting nothing from it request after request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/balance/GameBaseSchemas.h"
#include "data/serialization/Serializer.h"
#include "platform/LogSink.h"
#include "server/AccountStore.h"
#include "server/GameRequests.h"
#include "server/GameServer.h"
#include "server/HubServer.h"
#include "support/TestSupport.h"

using namespace halvane;
using namespace halvane::server;

namespace {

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
