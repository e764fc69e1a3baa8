// The lobby tutorials' start (10006) on the local server: the started set kept in the store, the
// row's rewards granted once, the heroes answered with the granted ones first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/Base64.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/StatusSchemas.h"
#include "data/serialization/Serializer.h"
#include "server/BootRequests.h"
#include "server/Envelope.h"
#include "server/GameRequests.h"
#include "server/HubServer.h"
#include "server/PlayerRequests.h"
#include "server/RequestFixture.h"
#include "server/TutorialRequests.h"
#include "support/CostumeRows.h"
#include "support/TestSupport.h"

using namespace halvane;
using namespace halvane::server;

namespace tutorial_requests_test {

using Json = nlohmann::ordered_json;
using requesttest::Row;

// Checks how starting a tutorial changes an account, through the request handler and the store
// behind it. The constructor writes the costume and tutorial tables, opens the store, registers
// the handler and logs in, so a test begins with an account that already has its starting hero.
// Start sends one key and checks the answer's code; Hero unpacks a hero from the answer. The tests
// compare the answer with what the store holds afterwards, because a repeated or refused start
// must leave the store as it was.
class TutorialRequestsTest : public requesttest::RequestTest {
 protected:
  TutorialRequestsTest() {
    SchemaDictionary<MSP_Costume> costumes;
    // Only Costume_Start is a default costume, and the account already owns it when a test begins.
    // Costume_Gift can then come from the tutorial alone, which lets the tests tell the two heroes
    // apart.
    for (const auto& [key, isDefault] : {std::pair{"Costume_Start", 1}, std::pair{"Costume_Gift", 0}}) {
      auto c = std::make_shared<MSP_Costume>();
      c->Key = key;
      c->IsDefault = isDefault;
      c->Grade = 1;
      testsupport::FlatStats(*c, 2);
      costumes[key] = c;
    }
    Write("Costume", serialization::Encode(costumes));
    SchemaDictionary<MSP_Tutorial> tutorials;
    // The three lists are parallel: position i gives one reward's schema, key and count. The first
    // row below therefore grants one Costume_Gift and 250 gold.
    const auto tutorial = [&tutorials](const char* key, std::vector<base::Text> schemas,
                                       std::vector<base::Text> keys, std::vector<float> counts) {
      auto row = std::make_shared<MSP_Tutorial>();
      row->SystemOpenKey = base::Text("SystemOpen_Any");
      row->Tutorial_Item_Schema = std::move(schemas);
      row->Tutorial_Item_Key = std::move(keys);
      row->Tutorial_Item_Count = std::move(counts);
      tutorials[key] = row;
    };
    tutorial("Tutorial_001_v2", {"Costume", "Item_ETC"}, {"Costume_Gift", "Item_ETC_Gold"}, {1, 250});
    // A row without rewards can still be started, and its key is recorded like the other.
    tutorial("Tutorial_009", {}, {}, {});
    Write("Tutorial", serialization::Encode(tutorials));
    OpenStore();
    RegisterTutorialRequests(requests, content.path());
    user = LogIn("install-1", false);
  }
  // The key is taken as Json so that a test can also send a number or a null. Code 1 covers a
  // repeated start too, which only isSuccess tells apart; a key that cannot be used gives code 2.
  Json Start(const Json& key, int32_t expectCode = 1) {
    Json body = Header();
    body["tutorialKey"] = key;
    return Send(TutorialProtocol::PlayTutorial, body, expectCode);
  }
  // A dataset entry is Base64 text around a serialized MSP_HeroData, so both layers are undone
  // before its Key can be compared.
  static MSP_HeroData Hero(const Json& text) {
    return *serialization::Decode<MSP_HeroData>(*base::Base64Decode(text.get<std::string>()));
  }
};

TEST_F(TutorialRequestsTest, AFirstStartStoresTheKeyGrantsTheRowOnceAndAnswersTheGrantedHeroFirst) {
  const Json answer = Start("Tutorial_001_v2");
  EXPECT_TRUE(answer["isSuccess"].get<bool>());
  EXPECT_EQ(Json::array({"Tutorial_001_v2"}), answer["TutorialProgress"]);
  // The store keeps the set as the text of a JSON array, in the order in which the keys were
  // started.
  EXPECT_EQ(R"(["Tutorial_001_v2"])", Held(TutorialProgressKey));
  // Every hero of the account: the gift this start made first, then the starting hero.
  const Json& heroes = answer["HeroDataset"];
  ASSERT_EQ(2u, heroes.size());
  // Json is ordered_json here, which keeps members in the order they were added. The first member
  // is therefore a real check of the order: hero 1 comes before hero 0.
  EXPECT_EQ("1", heroes.begin().key());
  EXPECT_EQ("Costume_Gift", Hero(heroes["1"]).Key.str());
  EXPECT_EQ("Costume_Start", Hero(heroes["0"]).Key.str());
  EXPECT_EQ(250, answer["EtcItemDataset"]["Item_ETC_Gold"].get<double>());
  // Gold is the only entry, since the costume of the same row is answered through HeroDataset.
  EXPECT_EQ(1u, answer["EtcItemDataset"].size());
  EXPECT_EQ("250", Held("Item_ETC_Gold"));

  // A second start of the same key grants nothing and says so, with the set.
  const Json again = Start("Tutorial_001_v2");
  EXPECT_FALSE(again["isSuccess"].get<bool>());
  EXPECT_EQ(Json::array({"Tutorial_001_v2"}), again["TutorialProgress"]);
  EXPECT_TRUE(again["HeroDataset"].empty());
  EXPECT_EQ("250", Held("Item_ETC_Gold"));
  // An empty dataset in the answer does not show that no hero was made, so the records themselves
  // are counted: the starting hero and one gift.
  const size_t heroCount =
      requests.WithStore([&](AccountStore& s) { return s.PlayerRecords(user, HeroRecord).size(); });
  EXPECT_EQ(2u, heroCount);

  // Another key joins the set after the first.
  const Json other = Start("Tutorial_009");
  EXPECT_TRUE(other["isSuccess"].get<bool>());
  EXPECT_EQ(Json::array({"Tutorial_001_v2", "Tutorial_009"}), other["TutorialProgress"]);
}

TEST_F(TutorialRequestsTest, KeysWithoutARowOrThatAreNoTextAreRefusedAndChangeNothing) {
  // A key without a row, a number, a null and a text of 300 characters, which has no row either.
  for (const Json& key : {Json("Tutorial_404"), Json(12), Json(nullptr), Json(std::string(300, 'T'))}) {
    SCOPED_TRACE(key.dump());
    Start(key, 2);
  }
  // None of the refused keys has entered the stored set.
  EXPECT_EQ("", Held(TutorialProgressKey));
  // A damaged stored set is read as empty, not a failure, and is written whole again.
  requests.WithStore([&](AccountStore& s) { s.SetPlayerData(user, TutorialProgressKey, "{oops"); });
  // The stored text does not parse as JSON, yet the start succeeds and leaves a set with just the
  // new key.
  EXPECT_TRUE(Start("Tutorial_009")["isSuccess"].get<bool>());
  EXPECT_EQ(R"(["Tutorial_009"])", Held(TutorialProgressKey));
}

}  // namespace tutorial_requests_test
