/*
 * Exercises the balance store: whole-schema payloads, single rows, package merges and key lookups,
 * and the one-time set-up of the serializer chain. A payload goes through SetData and replaces a
 * schema's rows, while SetRow, SetRowFromBytes and a merge change rows one at a time; the tests
 * then read the result through the schema accessors. Refused input has to leave the stored rows as
 * they were. The fixture gives each test its own store and loader, but the switches it sets are
 * shared by the process.
 */
#include "data/balance/MSPManager.h"

#include <gtest/gtest.h>

#include <set>

#include "common/AppSwitch.h"
#include "data/balance/GeneratedResolver.h"
#include "data/balance/PackageMerge.h"
#include "data/balance/StoreFixtures.h"
#include "data/serialization/FormatterResolver.h"
#include "platform/LogSink.h"
#include "support/TestSupport.h"

namespace halvane {
namespace {

using testing::CountingLoader;
using testing::KeysOf;
using testing::Payload;
using testing::Row;
using testing::TestCipher;
using testsupport::FromHex;

// Member order matters. The members are built before the constructor body runs, so the Scoped
// object exists before the two switches are changed, and it is destroyed after the store. The
// loader has to precede the store, whose initializer takes it; the fixture keeps its own pointer
// so that a test can read the load count.
class MSPManagerTest : public ::testing::Test {
 protected:
  MSPManagerTest() {
    AppSwitch::SetIsLog(true);
    AppSwitch::SetCurrentDBType(AppSwitch::DBType::Server);
  }
  AppSwitch::Scoped switches;
  platform::LogCapture log;
  std::shared_ptr<CountingLoader> loader = std::make_shared<CountingLoader>();
  MSPManager store{loader, TestCipher()};
};

// Callers may hold the reference that an accessor returns, so SetData has to refill the existing
// dictionary object and not put another in its place. The address comparisons check this before
// and after a payload.
TEST_F(MSPManagerTest, EverySchemaFirstReadsEmptyAndStaysTheSameObject) {
  ForEachSchemaType([&]<class T>() {
    SchemaDictionary<T>& first = store.Schema<T>();
    EXPECT_TRUE(first.empty()) << T::SchemaName;
    EXPECT_EQ(&first, &store.Schema<T>()) << T::SchemaName;
  });
  EXPECT_EQ(&store.Game_Base(), &store.Schema<MSP_Game_Base>());
  EXPECT_EQ(&store.MailBox(), &store.Schema<MSP_MailBox>());
  // A reader's reference stays valid and sees the new rows after a payload.
  SchemaDictionary<MSP_Costume>& held = store.Costume();
  ASSERT_TRUE(store.SetData("Costume", Payload<MSP_Costume>({"Costume_1"})));
  EXPECT_EQ(&held, &store.Costume());
  EXPECT_EQ(std::vector<std::string>{"Costume_1"}, KeysOf(held));
  EXPECT_EQ(0, loader->TotalLoads());  // server mode never looks for local copies
}

// The two ways of writing differ: a payload drops rows it does not carry, such as the merged one
// here, while SetRow leaves the other rows alone. The keys come in the order 3, 1, 2, so a store
// that sorted them would fail.
TEST_F(MSPManagerTest, PayloadReplacesMergedRowsAndKeepsItsOrder) {
  MSP_PackageData_ChapterMonsterData package;
  package.Monster = testing::Rows<MSP_Monster>({"Monster_Merged"});
  MergeChapterMonsterPackage(store, package);
  ASSERT_TRUE(store.CheckExistKey("Monster", "Monster_Merged"));
  ASSERT_TRUE(store.SetData("Monster", Payload<MSP_Monster>({"Monster_3", "Monster_1", "Monster_2"})));
  EXPECT_EQ((std::vector<std::string>{"Monster_3", "Monster_1", "Monster_2"}), KeysOf(store.Monster()));
  EXPECT_FALSE(store.CheckExistKey("Monster", "Monster_Merged"));

  // A merged row replaces its namesake in place; a new key goes to the end.
  auto replacement = Row<MSP_Monster>("Monster_1");
  store.SetRow("Monster_1", replacement);
  store.SetRow("Monster_4", Row<MSP_Monster>("Monster_4"));
  EXPECT_EQ((std::vector<std::string>{"Monster_3", "Monster_1", "Monster_2", "Monster_4"}),
            KeysOf(store.Monster()));
  // Compares pointers: the store holds the very record it was given.
  EXPECT_EQ(replacement, store.Monster().at("Monster_1"));
}

// The result and the effect are separate things. Undecodable data gives false and an error line,
// but a name that matches no schema gives true and logs nothing, so true does not prove that rows
// were stored.
TEST_F(MSPManagerTest, PayloadsThatChangeNothing) {
  const std::vector<uint8_t> original = Payload<MSP_Game_Base>({"Game_Base_A", "Game_Base_B"});
  struct Case {
    const char* name;
    std::string schema;
    std::vector<uint8_t> data;
    bool result;
    const char* logged;  // a fragment of the error line, or nullptr for no line
  };
  // The hex cases are well-formed MessagePack of the wrong shape: 93 01 02 03 is an array of three
  // integers, and 81 a1 41 07 maps the key A to the integer 7 where a row belongs. The truncated
  // case lacks its last three bytes.
  const Case cases[] = {
      {"empty", "Game_Base", {}, false, "MSPManager / SetData(string schema, byte[] data) / data가 비어있음"},
      {"not a map", "Game_Base", FromHex("93 01 02 03"), false,
       "MSPManager / SetData() / data 파싱 오류 (스키마: Game_Base"},
      {"truncated", "Game_Base", std::vector<uint8_t>(original.begin(), original.end() - 3), false,
       "data 파싱 오류"},
      {"map of a non-record", "Game_Base", FromHex("81 a1 41 07"), false, "data 파싱 오류"},
      {"not a schema", "ModeBase", Payload<MSP_Game_Base>({"Game_Base_X"}), true, nullptr},
      {"other letter case", "game_base", Payload<MSP_Game_Base>({"Game_Base_X"}), true, nullptr},
      {"no name", "", Payload<MSP_Game_Base>({"Game_Base_X"}), true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reloading the same two rows gives every case the same start, and clearing the log afterwards
    // keeps lines from an earlier step out of the check.
    ASSERT_TRUE(store.SetData("Game_Base", original));
    log.Clear();
    EXPECT_EQ(c.result, store.SetData(c.schema, c.data));
    EXPECT_EQ((std::vector<std::string>{"Game_Base_A", "Game_Base_B"}), KeysOf(store.Game_Base()));
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged));
    } else {
      EXPECT_TRUE(log.Lines().empty());
    }
  }
}

// A nil payload is a success, unlike an empty byte vector: it unsets the schema, which then reads
// as empty. Set_Shop with nullopt has the same effect.
TEST_F(MSPManagerTest, NilPayloadUnsetsTheSchema) {
  ASSERT_TRUE(store.SetData("Shop", Payload<MSP_Shop>({"Shop_1"})));
  ASSERT_TRUE(store.SetData("Shop", FromHex("c0")));
  EXPECT_TRUE(store.Shop().empty());
  store.Set_Shop(testing::Rows<MSP_Shop>({"Shop_2"}));
  EXPECT_EQ(std::vector<std::string>{"Shop_2"}, KeysOf(store.Shop()));
  store.Set_Shop(std::nullopt);
  EXPECT_TRUE(store.Shop().empty());
}

TEST_F(MSPManagerTest, NilRowsOfAPayloadAreSkippedAndAskedForAgain) {
  SchemaDictionary<MSP_Game_Base> rows = testing::Rows<MSP_Game_Base>({"Game_Base_A", "Game_Base_B"});
  // Puts a null record under a key that is already there, so the payload carries Game_Base_A
  // without a row. Storing that null would make CheckExistKey report the key as present.
  base::InsertOrReplace(rows, std::string("Game_Base_A"), RecordPtr<MSP_Game_Base>());
  ASSERT_TRUE(store.SetData("Game_Base", serialization::EncodeSchema(rows)));
  EXPECT_EQ(std::vector<std::string>{"Game_Base_B"}, KeysOf(store.Game_Base()));
  EXPECT_FALSE(store.CheckExistKey("Game_Base", "Game_Base_A"));  // so the row is fetched
  EXPECT_TRUE(log.Contains("Game_Base_A"));
  // The fetched row then goes in like any other.
  const auto row = Row<MSP_Game_Base>("Game_Base_A");
  ASSERT_TRUE(store.SetRowFromBytes("Game_Base", "Game_Base_A", serialization::Encode(*row)));
  EXPECT_TRUE(store.CheckExistKey("Game_Base", "Game_Base_A"));
}

// Both names are compared exactly, including letter case. An unknown schema and a schema that has
// no rows yet both answer false.
TEST_F(MSPManagerTest, CheckExistKeyByExactNames) {
  ASSERT_TRUE(store.SetData("Hero_Base", Payload<MSP_Hero_Base>({"Hero_Base_1"})));
  EXPECT_TRUE(store.CheckExistKey("Hero_Base", "Hero_Base_1"));
  EXPECT_FALSE(store.CheckExistKey("Hero_Base", "Hero_Base_2"));
  EXPECT_FALSE(store.CheckExistKey("hero_base", "Hero_Base_1"));
  EXPECT_FALSE(store.CheckExistKey("ModeBase", "Hero_Base_1"));
  EXPECT_FALSE(store.CheckExistKey("Hero_EXP", "Hero_EXP_1"));
}

TEST_F(MSPManagerTest, SingleRowFromItsArrayForm) {
  auto row = Row<MSP_RandomBox>("RandomBox_7");
  row->Modified_Date = base::DateTime(2024, 5, 1, 0, 0, 0, 0, base::DateTimeKind::Utc);
  const std::vector<uint8_t> bytes = serialization::Encode(*row);
  ASSERT_TRUE(
      store.SetData("RandomBox", Payload<MSP_RandomBox>({"RandomBox_1", "RandomBox_7", "RandomBox_9"})));

  // The key is already in the middle of three, so the decoded row has to take over that place and
  // leave the order unchanged.
  EXPECT_TRUE(store.SetRowFromBytes("RandomBox", "RandomBox_7", bytes));
  EXPECT_EQ((std::vector<std::string>{"RandomBox_1", "RandomBox_7", "RandomBox_9"}),
            KeysOf(store.RandomBox()));
  // Compares the records by value, since the stored one was built from bytes.
  EXPECT_EQ(*row, *store.RandomBox().at("RandomBox_7"));

  struct Refused {
    const char* name;
    std::string schema;
    std::vector<uint8_t> bytes;
  };
  // Each attempt uses the new key RandomBox_8, so a row that slipped in would show both in the
  // lookup and in the final size of 3. Randombox differs from the real schema name in one letter's
  // case.
  const Refused refused[] = {
      {"nil row", "RandomBox", FromHex("c0")},
      {"not an array", "RandomBox", FromHex("a1 41")},
      {"truncated", "RandomBox", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)},
      {"unknown schema", "Randombox", bytes},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(store.SetRowFromBytes(r.schema, "RandomBox_8", r.bytes));
    EXPECT_FALSE(store.CheckExistKey("RandomBox", "RandomBox_8"));
  }
  EXPECT_EQ(3u, store.RandomBox().size());
}

TEST_F(MSPManagerTest, BootListNamesSchemasAndModeBase) {
  std::set<std::string_view> seen;
  for (std::string_view name : MSPManager::BootSchemaNames) {
    // insert reports false for a name already in the set, so a duplicate in the list fails here.
    EXPECT_TRUE(seen.insert(name).second) << name;
    // Both sides have to agree: ModeBase must have a negative index, and every other name in the
    // list must belong to a schema.
    EXPECT_EQ(name == "ModeBase", SchemaIndex(name) < 0) << name;
  }
  EXPECT_TRUE(seen.contains("ModeBase"));
}

// Works on the process-wide resolver, not on a fixture, so its effects outlast the test. A second
// Initialize has to be harmless.
TEST(MSPManagerInitialize, RegistersTheChainOnce) {
  MSPManager::Initialize();
  MSPManager::Initialize();
  EXPECT_TRUE(MSPManager::IsSerializerRegistered());
  serialization::CompositeResolver& resolver = serialization::DefaultResolver();
  const serialization::IFormatter* shop = resolver.GetFormatter<MSP_Shop>();
  ASSERT_NE(nullptr, shop);
  // The same pointer from both shows that the chain passes on the generated resolver's own
  // formatter.
  EXPECT_EQ(shop, GeneratedResolver::Instance().GetFormatter<MSP_Shop>());
  EXPECT_NE(nullptr, resolver.GetFormatter<int32_t>());  // the standard resolver behind it
  // Once used, the chain is fixed.
  EXPECT_FALSE(resolver.Register({}));
  EXPECT_EQ(shop, resolver.GetFormatter<MSP_Shop>());
}

}  // namespace
}  // namespace halvane
