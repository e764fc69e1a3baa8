// The floor drops of a tile-map room over loopback: the game client's drop-list and confirmation
// wrappers against the local server's own handlers, rolled from the content's floor record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "NetFixture.h"
#include "base/Base64.h"
#include "data/balance/DropSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSP_PackageData_FloorMapData.h"
#include "data/balance/MonsterSchemas.h"
#include "data/balance/StatusSchemas.h"
#include "data/serialization/Serializer.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"

namespace halvane::nettest {
namespace {

// Both ids start with the floor's file name, then carry the room and the number given to one of
// the two spawners in SetUp. A change to the floor, the room or a spawner's index has to be made
// here too.
constexpr const char* Floor = "MapData_Chapter1_Stage1_Floor_1";
constexpr const char* Id1 = "MapData_Chapter1_Stage1_Floor_1_Room_A_Monster1";
constexpr const char* Id2 = "MapData_Chapter1_Stage1_Floor_1_Room_A_Monster2";

// The row carries its own key besides the one it is filed under in a dictionary, so callers use
// the same text for both.
template <class T>
RecordPtr<T> Row(const char* key) {
  auto row = std::make_shared<T>();
  row->Key = key;
  return row;
}

// Builds a tile that places one monster: the monster's key goes under parameter 40000 and its
// index, as text, under 40014. Property and Parameters both start empty and have to be created
// before anything is put into them.
RecordPtr<MSP_Tile> Spawner(int32_t x, const std::string& monster, const std::string& index) {
  auto tile = std::make_shared<MSP_Tile>();
  tile->X = x;
  tile->Property = std::make_shared<MSP_TileProperty>();
  tile->Property->Type = 4;
  tile->Property->Parameters.emplace();
  tile->Property->Parameters->insert_or_assign(40000, monster);
  tile->Property->Parameters->insert_or_assign(40014, index);
  return tile;
}

// Holds a running server and a logged-in client for each test. The server is a member here while
// the temp folder belongs to the base, so the server is destroyed before the folder its content
// lies in.
class FloorDropRequestsTest : public NetHubFixture {
 protected:
  // The order matters: the content files are on disk before the server starts, the endpoint is set
  // before the base SetUp builds the hub, and the login comes last because it needs both sides.
  void SetUp() override {
    content = temp.path() / "content";
    // A slime drops 7 gold on every draw, and a sword on every kill.
    SchemaDictionary<MSP_Monster> monsters;
    monsters["Monster_Slime"] = Row<MSP_Monster>("Monster_Slime");
    monsters["Monster_Slime"]->DropID_List = std::vector<base::Text>{"Drop_Slime"};
    Write(content / "balance" / "Monster.bytes", serialization::Encode(monsters));
    SchemaDictionary<MSP_Monster_Drop> drops;
    auto drop = Row<MSP_Monster_Drop>("Drop_Slime");
    drop->DropCount = 1;
    drop->DropChance_Gold = 100;
    // Equal bounds leave the gold roll a single result, so the tests can check exact sums: 7 for
    // one confirmed id, 14 for two.
    drop->GoldMin = drop->GoldMax = 7;
    drop->Item_Specific_Key = std::vector<base::Text>{"Item_Weapon_Pistol_1"};
    // The chances run parallel to the keys above, entry by entry; 100 makes the weapon certain,
    // which is why each list has two entries.
    drop->Item_Specific_DropChance = std::vector<int32_t>{100};
    drops["Drop_Slime"] = drop;
    Write(content / "balance" / "Monster_Drop.bytes", serialization::Encode(drops));
    // The sword's attack is rolled between 10 and 20 when it reaches an account.
    SchemaDictionary<MSP_Status_Type> types;
    auto attack = Row<MSP_Status_Type>("Status_Type_Weapon_ATK");
    attack->StatusFildType = std::string("float");
    // Index 0 matches the Var0 bounds set on the weapon below, the pair that holds the 10 and 20.
    attack->UseVar = std::vector<int32_t>{0};
    types[attack->Key.str()] = attack;
    Write(content / "balance" / "Status_Type.bytes", serialization::Encode(types));
    SchemaDictionary<MSP_Item_Weapon_Pistol> weapons;
    auto sword = Row<MSP_Item_Weapon_Pistol>("Item_Weapon_Pistol_1");
    sword->BaseStatus0_Type = std::string("Status_Type_Weapon_ATK");
    // The bounds are text, not numbers. Var1 to Var3 get "0" at both ends, so Var0 is the one pair
    // with a real range.
    for (base::Text* bound :
         {&sword->BaseStatus0_Var1_Min, &sword->BaseStatus0_Var1_Max, &sword->BaseStatus0_Var2_Min,
          &sword->BaseStatus0_Var2_Max, &sword->BaseStatus0_Var3_Min, &sword->BaseStatus0_Var3_Max})
      *bound = std::string("0");
    sword->BaseStatus0_Var0_Min = std::string("10");
    sword->BaseStatus0_Var0_Max = std::string("20");
    weapons[sword->Key.str()] = sword;
    Write(content / "balance" / "Item_Weapon_Pistol.bytes", serialization::Encode(weapons));
    // Two spawners of the same monster share one drop record, yet their indexes 1 and 2 keep their
    // lists and confirmations apart.
    MSP_TileDataSet room;
    room.TileData =
        std::vector<RecordPtr<MSP_Tile>>{Spawner(0, "Monster_Slime", "1"), Spawner(1, "Monster_Slime", "2")};
    MSP_PackageData_FloorMapData floor;
    floor.data.emplace();
    // The map key is the room name that the requests pass, so "Room_A" is found and "Room_Z" is
    // not.
    floor.data->insert_or_assign("Room_A", std::make_shared<MSP_TileDataSet>(room));
    Write(content / "packages" / "FloorMapData" / (std::string(Floor) + ".bytes"),
          serialization::Encode(floor));

    server::GameServerOptions options;
    options.contentDir = content;
    server = std::make_unique<server::GameServer>(options);
    ASSERT_TRUE(server->Start()) << server->Error();
    // The endpoint is static state, filed under the current server switch, and the hub's address
    // is asked for after Start has succeeded. TearDown clears it so that the next test does not
    // inherit the address of a stopped server.
    SignalRManager::SetEndpoint(AppSwitch::UseServer(), server->HubUrl());
    NetHubFixture::SetUp();
    // The cast gives null if the hub's template holds another class in this place, and the check
    // below then stops the test before the pointer is used.
    manager = dynamic_cast<SignalRManager*>(core->signalRManager.Get());
    ASSERT_NE(nullptr, manager);
    auto login = manager->CallProtocolAsync<RES_StartLoader_AllInOne>(
        *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_StartLoader_AllInOne>()),
        [this](NetworkDefine::ResponseCode, std::optional<RES_StartLoader_AllInOne> body) {
          // An answer without a login part leaves account at 0. Otherwise the number goes to the
          // identity store as well, since the server refuses requests that carry a different
          // account number.
          if (body && body->login) {
            account = body->login->UniqueID;
            identity->SetUniqueID(account);
          }
        },
        NetworkDefine::LoadingType::Semi);
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return login.IsCompleted(); }));
  }
  void TearDown() override {
    NetHubFixture::TearDown();
    SignalRManager::ClearEndpoints();
  }
  static void Write(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    // An empty encoding fails the test and writes no file.
    ASSERT_FALSE(bytes.empty());
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Pumps the host until the task is done, then hands out its result. It uses EXPECT because
  // gtest's fatal assertions can only stand in functions that return void.
  template <class T>
  T Await(engine::Task<T> task) {
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return task.IsCompleted(); }));
    return task.Result();
  }
  // Checks completion only; whether the request did its work shows in what the tests read
  // afterwards.
  void Await(engine::Task<void> task) {
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return task.IsCompleted(); }));
  }
  // Reads the server's own store for the logged-in account, not a copy held by the client. An
  // absent key gives nullopt, which the tests use to tell "not recorded" from a recorded value.
  std::optional<std::string> Stored(const std::string& key) {
    return server->Requests().WithStore(
        [this, &key](server::AccountStore& s) { return s.PlayerData(account, key); });
  }

  std::filesystem::path content;
  std::unique_ptr<server::GameServer> server;
  SignalRManager* manager = nullptr;
  int32_t account = 0;
};

TEST_F(FloorDropRequestsTest, ARoomsListsAreKeyedByDropIdAndHandedOutOnce) {
  const auto lists = Await(manager->GetTileDropData_MonsterDropItemListAsync(1, 1, 1, "Room_A"));
  ASSERT_EQ(2u, lists.size());
  // The gold entry comes first and the weapon second, and the checks below rely on that order.
  const std::vector<MSP_ItemData>& first = lists.at(Id1);
  ASSERT_EQ(2u, first.size());
  EXPECT_EQ("Item_ETC_Gold", first[0].Key.str());
  EXPECT_EQ("Item_ETC", first[0].Schema.str());
  EXPECT_EQ(7, first[0].Count);
  EXPECT_EQ("Item_Weapon_Pistol_1", first[1].Key.str());
  EXPECT_EQ("Item_Weapon_Pistol", first[1].Schema.str());
  EXPECT_TRUE(lists.contains(Id2));
  // Asked again (a room entered anew), the same lists come back: nothing is rolled twice.
  const auto again = Await(manager->GetTileDropData_MonsterDropItemListAsync(1, 1, 1, "Room_A"));
  ASSERT_EQ(2u, again.size());
  EXPECT_EQ(7, again.at(Id1)[0].Count);
  // A room the content has no floor record of has no drops.
  EXPECT_TRUE(Await(manager->GetTileDropData_MonsterDropItemListAsync(1, 1, 2, "Room_A")).empty());
  // Here the floor's record exists but has no such room; the answer is again an empty map.
  EXPECT_TRUE(Await(manager->GetTileDropData_MonsterDropItemListAsync(1, 1, 1, "Room_Z")).empty());
}

TEST_F(FloorDropRequestsTest, TheConfirmationRecordsEachHandedOutIdOnceAndIgnoresOthers) {
  // Gold is stored as text and may be absent before the first drop. Later checks compare against
  // this start value, so they hold whatever a new account begins with.
  const double goldBefore = std::stod(Stored("Item_ETC_Gold").value_or("0"));
  Await(manager->GetTileDropData_MonsterDropItemListAsync(1, 1, 1, "Room_A"));
  // One id was handed out and the other was not. The unknown one is skipped and does not keep the
  // known one from being paid.
  Await(
      manager->PushServer_GetFloorDropItemConfirm({Id1, "MapData_Chapter9_Stage9_Floor_9_Room_X_Monster5"}));
  EXPECT_EQ("1", Stored(std::string("#droptaken:") + Id1));
  // Id2 was handed out by the same request but is not confirmed yet, so it has no taken mark.
  EXPECT_FALSE(Stored(std::string("#droptaken:") + Id2));
  EXPECT_FALSE(Stored("#droptaken:MapData_Chapter9_Stage9_Floor_9_Room_X_Monster5"));
  EXPECT_DOUBLE_EQ(goldBefore + 7, std::stod(Stored("Item_ETC_Gold").value()));
  // Confirmed a second time, the same id gives nothing more.
  Await(manager->PushServer_GetFloorDropItemConfirm({Id1, Id2}));
  EXPECT_EQ("1", Stored(std::string("#droptaken:") + Id2));
  // Id1 was paid before, so this call adds 7 for Id2 alone: 7 + 7 = 14 over the start, not 21.
  EXPECT_DOUBLE_EQ(goldBefore + 14, std::stod(Stored("Item_ETC_Gold").value()));
  // The hidden records never reach the user-data answer.
  bool answered = false;
  // Zero is also the expected size, so the separate flag is needed to tell an empty answer from a
  // callback that did not run.
  size_t seen = 0;
  EXPECT_TRUE(Await(manager->GetUserDataAsync(
      {std::string("#drop:") + Id1},
      [&](const base::OrderedMap<std::string, base::Text>& data) {
        answered = true;
        seen = data.size();
      },
      10, NetworkDefine::LoadingType::Semi)));
  EXPECT_TRUE(answered);
  EXPECT_EQ(0u, seen);
}

// A confirmed sword becomes an item record of the account, its attack rolled within its bounds,
// and the next load of the player's items holds it; confirming again gives no second one.
TEST_F(FloorDropRequestsTest, AConfirmedEquipmentDropReachesTheAccountWithRolledStats) {
  // Reads the store anew on each call, so the same lambda serves for the empty start and for the
  // state after both confirmations.
  const auto records = [this] {
    return server->Requests().WithStore(
        [this](server::AccountStore& s) { return s.PlayerRecords(account, server::ItemRecord); });
  };
  ASSERT_TRUE(records().empty());
  Await(manager->GetTileDropData_MonsterDropItemListAsync(1, 1, 1, "Room_A"));
  Await(manager->PushServer_GetFloorDropItemConfirm({Id1}));
  Await(manager->PushServer_GetFloorDropItemConfirm({Id1}));
  const std::vector<server::AccountStore::PlayerRecord> stored = records();
  ASSERT_EQ(1u, stored.size());
  EXPECT_EQ(0, stored[0].tab);
  // A stored record is Base64 text around the serialized item, so it is unwrapped in that order,
  // with each optional checked before it is used.
  const auto bytes = base::Base64Decode(stored[0].data);
  ASSERT_TRUE(bytes);
  const std::optional<MSP_ItemData> item = serialization::Decode<MSP_ItemData>(*bytes);
  ASSERT_TRUE(item);
  EXPECT_EQ("Item_Weapon_Pistol_1", item->Key.str());
  EXPECT_EQ(1, item->Count);
  EXPECT_FALSE(item->UniqueID.IsNullOrEmpty());
  ASSERT_TRUE(item->Status && item->BaseStatus);
  ASSERT_EQ(1u, item->Status->Values().size());
  // The roll is random, so the test checks the range, with both ends allowed, and not a fixed
  // value.
  const float rolled = item->Status->Values().begin()->second;
  EXPECT_GE(rolled, 10.0f);
  EXPECT_LE(rolled, 20.0f);
  EXPECT_EQ(item->Status->Values(), item->BaseStatus->Values());

  // From here the check moves to the client's side: the same item has to arrive in the inventory,
  // under tab 0 as it was stored.
  Await(manager->Protocol_OutGame_InitItemDataSet());
  ASSERT_TRUE(core->_InventoryDataSet);
  const auto& weapons = core->_InventoryDataSet->EquipmentItemData;
  const auto tab = weapons.find(0);
  ASSERT_NE(weapons.end(), tab);
  ASSERT_EQ(1u, tab->second.size());
  EXPECT_EQ("Item_Weapon_Pistol_1", tab->second.begin()->second->Key.str());
}

}  // namespace
}  // namespace halvane::nettest
