// The pub's item prize (1008): only a prize the pub offers now, paid with its own ad key and a
// view left, is granted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/balance/BuffSchemas.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/serialization/Serializer.h"
#include "server/AdRequests.h"
#include "server/PubRequests.h"
#include "server/RequestFixture.h"

using namespace halvane;
using namespace halvane::server;

namespace {

using requesttest::Json;

// Claims pub prizes against a small set of balance files and checks both the items granted and the
// ad views counted. The fixture sets up three ad keys with two views each, the prize groups of
// chapter 1 and of the default, and three prizes. It then registers the ad and pub handlers on one
// shared ledger. A test may enter a chapter first; without that, the claim counts as made from the
// lobby. Claim sends the request, and Held and Views read the outcome from the store.
constexpr int64_t Minute = 600'000'000;
// In ticks of 100 nanoseconds, like Minute: 1440 minutes make 864,000,000,000.
constexpr int64_t Day = 1440 * Minute;
constexpr const char* PubKey = "Game_Base_AD_Movie_PubBonus";
constexpr const char* ChapterOneKey = "Game_Base_AD_Movie_PubChapter1";

// Writes the rows to balance/<SchemaName>.bytes under the content folder. The file name comes from
// the row type, so a new schema needs no path of its own. The stream closes at the end of its
// statement, so the file is complete on return.
template <class T>
void WriteSchema(const std::filesystem::path& dir, const SchemaDictionary<T>& rows) {
  const std::vector<uint8_t> bytes = serialization::Encode(rows);
  std::filesystem::create_directories(dir / "balance");
  std::ofstream(dir / "balance" / (std::string(T::SchemaName) + ".bytes"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class PubRequestsTest : public requesttest::RequestTest {
 protected:
  PubRequestsTest() {
    // Cuts the clock back to midnight and adds ten hours. The start value lies at 08:00 of its
    // day, so the tests run at 10:00, well away from midnight, where daily view counts could start
    // anew.
    now = 639000000000000000 - 639000000000000000 % Day + 600 * Minute;
    SchemaDictionary<MSP_Game_Base> ads;
    // Each key has its own row and its own count, so a test can tell which key a view was charged
    // to.
    for (const char* key : {PubKey, ChapterOneKey, PubLobbyAdKey}) {
      ads[key] = std::make_shared<MSP_Game_Base>();
      ads[key]->Key = key;
      ads[key]->Var_2 = std::vector<int32_t>{1, 2, 60};  // one tick of two views a day
    }
    WriteSchema(content.path(), ads);

    SchemaDictionary<MSP_ChoiceBuff_Base> constants;
    // A constant uses either the groups in Var_0 or the text in Var_2: the item rows name the
    // prize groups, the MovieID rows the ad key that pays for them.
    const auto constant = [&](const std::string& key, std::vector<int32_t> groups, std::string text) {
      auto row = std::make_shared<MSP_ChoiceBuff_Base>();
      row->Key = key;
      row->Var_0 = std::move(groups);
      row->Var_2 = std::move(text);
      constants[key] = row;
    };
    // Chapter 1 has rows of its own (group 1, its own ad key); every other chapter the defaults.
    constant("ChoiceBuff_Base_Chapter1_PubBonus_AD_Movie_Item_Choice_Boss", {1}, "");
    constant("ChoiceBuff_Base_Chapter1_PubBonus_AD_MovieID", {}, ChapterOneKey);
    // Group 2 holds prizes 2 and 3; no prize below belongs to group 0.
    constant("ChoiceBuff_Base_Default_PubBonus_AD_Movie_Item_Choice_Boss", {0, 2}, "");
    constant("ChoiceBuff_Base_Default_PubBonus_AD_MovieID", {}, PubKey);
    WriteSchema(content.path(), constants);

    SchemaDictionary<MSP_Item_Choice_Boss> items;
    const auto item = [&](int32_t index, int32_t group, const char* id, int32_t count) {
      auto row = std::make_shared<MSP_Item_Choice_Boss>();
      row->Key = "Item_Choice_Boss_" + std::to_string(index);
      row->Index = index;
      row->Group = group;
      row->ItemID = std::string(id);
      row->ItemCount = count;
      items[row->Key.str()] = row;
    };
    item(1, 1, "Item_ETC_Portion_0", 2);
    item(2, 2, "Item_ETC_Gold", 300);
    item(3, 2, "Item_Weapon_Pistol_1", 1);  // not a consumable: never a prize
    WriteSchema(content.path(), items);

    EXPECT_TRUE(requests.Open(":memory:"));
    RegisterBootRequests(requests);
    // Both sets of handlers and Views share this one ledger. It is made after the balance files
    // are written, from the same folder.
    ledger = std::make_shared<AdLedger>(content.path());
    RegisterAdRequests(requests, ledger);
    RegisterPubRequests(requests, content.path(), ledger);
    user = LogIn("install-1", false);
  }
  // The keys are JSON so that a test can send a number or null. A request refused outright comes
  // back as {"refused": rCode}, while a well-formed claim that grants nothing keeps its own answer
  // with isSuccess false.
  Json Claim(Json dataKey, Json adKey) {
    Json body = Header();
    body["dataKey"] = std::move(dataKey);
    body["adKey"] = std::move(adKey);
    const ResponseEnvelope answer = Exchange(PubProtocol::GetRewardItemChoiceBoss, body);
    if (answer.rCode != 1 || !answer.json) return Json{{"refused", answer.rCode}};
    return Json::parse(*answer.json);
  }
  // Opens a stage entry in the store directly. The pub then offers this chapter's prizes and takes
  // its ad key instead of the lobby's.
  void EnterChapter(int32_t chapter) {
    requests.WithStore([&](AccountStore& s) { return s.OpenStageEntry(user, chapter, 1, now); });
  }
  std::string Held(const std::string& key) {
    return requests.WithStore([&](AccountStore& s) { return s.PlayerData(user, key).value_or("none"); });
  }
  // Brings the count up to date for the current time before reading it. The limits are used
  // without a check, so the key must be one of the three set up in the fixture.
  int32_t Views(const char* key) {
    const auto limits = ledger->LimitsOf(key);
    return requests.WithStore(
        [&](AccountStore& s) { return ledger->UpToDate(s, user, key, *limits, now).showedCount; });
  }

  std::shared_ptr<AdLedger> ledger;
};

TEST_F(PubRequestsTest, AnOfferedPrizeIsGrantedAndItsViewCounted) {
  EnterChapter(1);
  const Json answer = Claim("Item_Choice_Boss_1", ChapterOneKey);
  EXPECT_TRUE(answer["isSuccess"].get<bool>());
  EXPECT_EQ(1, answer["AdShowedCount"].get<int>());
  EXPECT_TRUE(answer["canShowAds"].get<bool>());
  // The answer carries the view's time from the test's clock, not from the machine's.
  EXPECT_EQ(now, answer["AdLatestShowedTimeTicks"].get<int64_t>());
  EXPECT_EQ("2", Held("Item_ETC_Portion_0"));
  // The second view is the tick's last: granted, and then no video is left.
  const Json last = Claim("Item_Choice_Boss_1", ChapterOneKey);
  EXPECT_TRUE(last["isSuccess"].get<bool>());
  EXPECT_FALSE(last["canShowAds"].get<bool>());
  EXPECT_EQ("4", Held("Item_ETC_Portion_0"));
  // With the views used up nothing more is granted.
  const Json spent = Claim("Item_Choice_Boss_1", ChapterOneKey);
  EXPECT_FALSE(spent["isSuccess"].get<bool>());
  // The refused claim is not counted: the total stays at the limit of two.
  EXPECT_EQ(2, spent["AdShowedCount"].get<int>());
  EXPECT_EQ("4", Held("Item_ETC_Portion_0"));
}

TEST_F(PubRequestsTest, AChapterWithoutRowsOfItsOwnOffersTheDefaultRows) {
  EnterChapter(3);
  // Here the ad key is right and the prize wrong, as chapter 3 falls back to groups 0 and 2. The
  // next claim has it the other way round, so each check is seen to refuse by itself.
  EXPECT_FALSE(Claim("Item_Choice_Boss_1", PubKey)["isSuccess"].get<bool>());  // chapter 1's group
  EXPECT_FALSE(Claim("Item_Choice_Boss_2", ChapterOneKey)["isSuccess"].get<bool>());
  // Neither refused claim used up a view, so the player can still spend it on a valid prize.
  EXPECT_EQ(0, Views(PubKey));
  EXPECT_TRUE(Claim("Item_Choice_Boss_2", PubKey)["isSuccess"].get<bool>());
  EXPECT_EQ("300", Held("Item_ETC_Gold"));
  EXPECT_EQ(1, Views(PubKey));
}

TEST_F(PubRequestsTest, ForgedOrMalformedClaimsGrantNothingAndCountNoView) {
  struct Case {
    const char* name;
    Json dataKey;
    Json adKey;
  };
  const Case cases[] = {
      {"a group the pub does not offer", "Item_Choice_Boss_2", ChapterOneKey},
      {"no such row", "Item_Choice_Boss_99", ChapterOneKey},
      {"another ad key", "Item_Choice_Boss_1", PubKey},
      {"the lobby's key inside a stage", "Item_Choice_Boss_1", PubLobbyAdKey},
      {"an empty key", "", ""},
      {"a key of made-up length", std::string(4096, 'I'), ChapterOneKey},
  };
  EnterChapter(1);
  // Compared with itself at the end, as the account's gold is not assumed to be absent.
  const std::string goldBefore = Held("Item_ETC_Gold");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Claim(c.dataKey, c.adKey)["isSuccess"].get<bool>());
  }
  // Fields that are no texts are refused outright.
  EXPECT_EQ(2, Claim(7, ChapterOneKey)["refused"].get<int>());
  EXPECT_EQ(2, Claim("Item_Choice_Boss_1", Json())["refused"].get<int>());
  EXPECT_EQ("none", Held("Item_ETC_Portion_0"));
  EXPECT_EQ(goldBefore, Held("Item_ETC_Gold"));
  EXPECT_EQ(0, Views(ChapterOneKey));
  EXPECT_EQ(0, Views(PubKey));
}

TEST_F(PubRequestsTest, TheLobbysPubIsPaidWithTheLobbyKeyAndNeverGrantsEquipment) {
  // Outside a stage: chapter 1 is reached, so its group and the default group are offered.
  EXPECT_FALSE(Claim("Item_Choice_Boss_1", ChapterOneKey)["isSuccess"].get<bool>());
  EXPECT_TRUE(Claim("Item_Choice_Boss_1", PubLobbyAdKey)["isSuccess"].get<bool>());
  EXPECT_EQ("2", Held("Item_ETC_Portion_0"));
  // Prize 3 is in group 2, which the lobby offers, and the key is right. It is refused only
  // because a weapon is no consumable.
  EXPECT_FALSE(Claim("Item_Choice_Boss_3", PubLobbyAdKey)["isSuccess"].get<bool>());
  // Of the three claims only the granted one was charged.
  EXPECT_EQ(1, Views(PubLobbyAdKey));
}

}  // namespace
