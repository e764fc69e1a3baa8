// The local server's answers that take items off heroes (dissolving, advancing) read as the
// game's client reads them: each taken-off item a (tab, slot, record) entry holding the record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/Base64.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/MSP_ItemData.h"
#include "data/serialization/Serializer.h"
#include "net/ProtocolBodies.h"
#include "save/SaveJson.h"
#include "server/BootRequests.h"
#include "server/Envelope.h"
#include "server/GameRequests.h"
#include "server/HeroGradeRequests.h"
#include "server/HubServer.h"
#include "server/PlayerRequests.h"
#include "support/TestSupport.h"

namespace halvane {
namespace heroanswerdecode {

using Json = nlohmann::ordered_json;

// The file name comes from the schema's own name. The stream is a temporary that closes at the end
// of the statement, so the bytes are on disk before the handlers are given the folder.
template <class T>
void WriteRows(const std::filesystem::path& dir, const SchemaDictionary<T>& rows) {
  const std::vector<uint8_t> bytes = serialization::Encode(rows);
  std::filesystem::create_directories(dir / "balance");
  std::ofstream(dir / "balance" / (std::string(T::SchemaName) + ".bytes"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <class T>
RecordPtr<T> Row(const std::string& key) {
  auto row = std::make_shared<T>();
  row->Key = base::Text(key);
  return row;
}

// Passes encoded envelopes straight to the request handlers, with no connection between. The
// constructor prepares the content, one account and its heroes.
class HeroAnswerDecodeTest : public ::testing::Test {
 protected:
  // The lambda returns a constant, so nothing that reads it differs from one run to the next.
  HeroAnswerDecodeTest() : requests(hub, [] { return int64_t{639000000000000000}; }) {
    SchemaDictionary<MSP_Costume> costumes;
    costumes["Costume_Plain"] = Row<MSP_Costume>("Costume_Plain");
    costumes["Costume_Plain"]->Grade = 1;
    WriteRows(content.path(), costumes);
    SchemaDictionary<MSP_Hero_Base> bases;
    bases["Hero_Base_Dissolution_Coin"] = Row<MSP_Hero_Base>("Hero_Base_Dissolution_Coin");
    bases["Hero_Base_Dissolution_Coin"]->Var_0 = std::vector<base::Text>{base::Text("Item_ETC_Gold")};
    bases["Hero_Base_Dissolution_Coin"]->Var_1 = std::vector<int32_t>{10};
    // Grades 1 and 2 open; a costume of grade 1 advances up to grade 3.
    for (const char* key : {"Hero_Base_MaxGrade", "Hero_Base_MaxUpgrade"}) {
      bases[key] = Row<MSP_Hero_Base>(key);
      bases[key]->Var_1 = std::vector<int32_t>{1, 2};
      // MaxGrade gets {1, 1} and MaxUpgrade {3, 1}, beside the {1, 2} of Var_1. Wrapping the
      // literal in std::string makes this a comparison of text and not of pointers.
      bases[key]->Var_2 = std::vector<int32_t>{key == std::string("Hero_Base_MaxGrade") ? 1 : 3, 1};
    }
    bases["Hero_Base_Upgrade_Grade1"] = Row<MSP_Hero_Base>("Hero_Base_Upgrade_Grade1");
    bases["Hero_Base_Upgrade_Grade1"]->Var_1 = std::vector<int32_t>{2};
    // One material hero is asked for, which is why the test offers hero 3 alone.
    bases["Hero_Base_Upgrade_Grade1"]->HeroCnt = 1;
    WriteRows(content.path(), bases);
    EXPECT_TRUE(requests.Open(":memory:"));
    server::RegisterBootRequests(requests);
    server::RegisterPlayerRequests(requests, content.path());
    server::RegisterHeroGradeRequests(requests, content.path());
    // The header of this first request still carries user 0. The answer supplies the real number,
    // which later Header calls pick up.
    user = Send(server::BootProtocol::AllInOne, Header())["login"]["UniqueID"].get<int32_t>();
    // Heroes 1 to 3 of grade 1, each wearing the weapon in the slot of its own number.
    requests.WithStore([&](server::AccountStore& s) {
      // Hero and weapon point at each other: hero 2 names item slot 2, and the weapon in slot 2
      // names hero 2. The test needs three pairs: one to dissolve, one to advance and one to use
      // up as material.
      for (int32_t index : {1, 2, 3}) {
        MSP_HeroData hero;
        hero.Key = base::Text("Costume_Plain");
        hero.Grade = 1;
        hero.Level = 1;
        hero.EquippedItemIndex_Weapon = index;
        s.SetPlayerRecord(user, server::HeroRecord, {0, index, base::Base64Encode(serialization::Encode(hero))});
        MSP_ItemData weapon;
        weapon.Key = base::Text("Item_Weapon_1");
        weapon.Schema = base::Text("Item_Weapon_Pistol");
        weapon.EquippedHeroIndex = index;
        s.SetPlayerRecord(user, server::ItemRecord, {0, index, base::Base64Encode(serialization::Encode(weapon))});
      }
    });
  }
  Json Header() const {
    return Json{{"userID", user},           {"serverID", 10000},     {"instantID", "install-1"},
                {"realDeviceID", "device-1"}, {"socialType", "Guest"}, {"socialID", ""},
                {"platform", "Android"},      {"appID", 100},          {"appVersion", 181},
                {"localization", "English"}};
  }
  Json Send(int32_t protocol, const Json& body) {
    return Json::parse(SendText(protocol, body));
  }
  // Returns the answer's text untouched, so the test can give the client's own reader exactly what
  // the server wrote.
  std::string SendText(int32_t protocol, const Json& body) {
    server::RequestEnvelope e;
    e.protocolType = protocol;
    e.json = body.dump();
    // The counter gives each envelope a guid of its own, so a later request is not mistaken for a
    // repeat of an earlier one.
    e.guid = "request-" + std::to_string(++sent);
    const server::MethodResult result = requests.Handle("c1", server::EncodeRequestEnvelope(e));
    EXPECT_FALSE(result.error);
    const server::ResponseEnvelope answer = server::DecodeResponseEnvelope(*result.value);
    EXPECT_EQ(1, answer.rCode) << answer.error.value_or("");
    // An answer without a body becomes an empty object, which still parses.
    return answer.json.value_or("{}");
  }
  // Expects exactly one entry, in tab 0 at the given slot, whose record now names hero -1, meaning
  // nobody wears it. The entry already holds bytes, so no Base64 step is needed here.
  static void ExpectWeaponOff(const EquipmentDatasetList& list, int32_t slot) {
    ASSERT_EQ(1u, list.size());
    const auto& [tab, at, bytes] = list[0];
    EXPECT_EQ(0, tab);
    EXPECT_EQ(slot, at);
    ASSERT_TRUE(bytes);
    const std::optional<MSP_ItemData> item = serialization::Decode<MSP_ItemData>(*bytes);
    ASSERT_TRUE(item);
    EXPECT_EQ(-1, item->EquippedHeroIndex);
  }

  testsupport::TempDir content;
  // Declared before requests, which is constructed with it and is destroyed first.
  server::HubServer hub;  // never started
  server::GameRequests requests;
  int32_t user = 0;
  int sent = 0;
};

TEST_F(HeroAnswerDecodeTest, DissolvingAndAdvancingAnswerTheTakenOffItemsAsTheClientReadsThem) {
  Json body = Header();
  body["heroIndexList"] = Json::array({1});
  const std::optional<RES_OutGame_Hero_Dissolution> dissolved =
      SaveJson::Deserialize<RES_OutGame_Hero_Dissolution>(SendText(server::PlayerProtocol::DissolveHeroes, body));
  ASSERT_TRUE(dissolved);
  EXPECT_EQ(std::vector<int32_t>{1}, dissolved->heroIndexList);
  ExpectWeaponOff(dissolved->EquipmentItemDataset, 1);

  // Starts from a new header so that the fields of the dissolve request do not travel along.
  body = Header();
  body["heroIndex"] = 2;
  body["material_heroIndex_type2"] = Json::array({3});
  const std::optional<RES_OutGame_Hero_GradeUp> advanced =
      SaveJson::Deserialize<RES_OutGame_Hero_GradeUp>(SendText(server::HeroGradeProtocol::GradeUp, body));
  ASSERT_TRUE(advanced);
  ASSERT_TRUE(advanced->isSuccess);
  EXPECT_EQ(std::vector<int32_t>{3}, advanced->removeHeroIndexList);
  // Hero 3 is used up, so its weapon comes off. Hero 2 keeps its own, and the single entry in the
  // list confirms that.
  ExpectWeaponOff(advanced->EquipmentItemDataset, 3);
  ASSERT_TRUE(advanced->heroData);
  const std::optional<MSP_HeroData> hero = serialization::Decode<MSP_HeroData>(*advanced->heroData);
  ASSERT_TRUE(hero);
  // Up by one from the grade 1 the hero was stored with.
  EXPECT_EQ(2, hero->Grade);
}

}  // namespace heroanswerdecode
}  // namespace halvane
