// The test server's item endpoint the debug build's cheats call: closed without a pass phrase or
// with a wrong one, and each cheat type's change kept in the account's store, all or nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/Base64.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/StageSchemas.h"
#include "platform/Settings.h"
#include "server/ItemTestRequests.h"
#include "server/RequestFixture.h"
#include "support/CostumeRows.h"

using namespace halvane;
using namespace halvane::server;

namespace item_test_requests_test {

using requesttest::Row;

// Content tables are written first, then the store is opened and the endpoint made, and the
// account logs in before its server id is read. The tests build their queries from that account
// and read the outcome back from the store, not just from the answer.
class ItemTestRequestsTest : public requesttest::RequestTest {
 protected:
  ItemTestRequestsTest() {
    SchemaDictionary<MSP_Item_ETC> etc;
    for (const char* key : {"Item_ETC_Gold", "Item_ETC_Diamond"}) etc[key] = Row<MSP_Item_ETC>(key);
    WriteRows("Item_ETC", etc);
    SchemaDictionary<MSP_Costume> costumes;
    auto costume = Row<MSP_Costume>("Costume_1_1010");
    costume->Grade = 1;
    testsupport::FlatStats(*costume, 2);
    costumes["Costume_1_1010"] = costume;
    WriteRows("Costume", costumes);
    SchemaDictionary<MSP_Tutorial> tutorials;
    for (const char* key : {"Tutorial_001", "Tutorial_006", "Tutorial_001_v2"})
      tutorials[key] = Row<MSP_Tutorial>(key);
    WriteRows("Tutorial", tutorials);
    SchemaDictionary<MSP_MainChapter> chapters;
    // Three chapters of three stages each, Stage_1_1 to Stage_3_3, so a call for chapter 3, stage
    // 2 covers eight of the nine stages.
    for (int c = 1; c <= 3; ++c) {
      auto row = Row<MSP_MainChapter>("MainChapter_" + std::to_string(c));
      std::vector<base::Text> stages;
      for (int s = 1; s <= 3; ++s)
        stages.push_back(base::Text("Stage_" + std::to_string(c) + "_" + std::to_string(s)));
      row->StageCnt = stages;
      chapters[row->Key.str()] = row;
    }
    WriteRows("MainChapter", chapters);
    OpenStore();
    // The clock goes in as a function that reads `now` at the time of each call, not as a value
    // fixed here.
    endpoint = MakeItemTestEndpoint(requests, content.path(), [this] { return now; });
    user = LogIn();
    // The account found is dereferenced unchecked, so this has to follow the login.
    server = requests.WithStore([&](AccountStore& s) { return s.FindAccount(user)->serverId; });
    platform::Settings::Instance().Set(ItemTest::PassSetting, "open-sesame");
  }
  // The settings are one shared instance, so a pass phrase left in them would still be set for the
  // tests that follow.
  ~ItemTestRequestsTest() override { platform::Settings::Instance().Clear(ItemTest::PassSetting); }

  // One GET of the endpoint as the cheat sends it: the pass phrase in its header.
  PlainHttpAnswer Get(const std::string& extra, std::optional<std::string> pass = "open-sesame",
                      const char* path = ItemTest::Path) {
    PlainHttpRequest request;
    request.method = "GET";
    request.path = path;
    request.query = extra;
    // No value sends no header at all, which is a different case from a header holding an empty
    // text.
    if (pass) request.headers.emplace_back("x-test-pass", *pass);
    const std::optional<PlainHttpAnswer> answer = endpoint(request);
    // The endpoint gives no answer for a path that is not its own. That becomes a 404 here, with a
    // text of its own, since the endpoint also answers 404 itself for an account it does not find.
    return answer.value_or(PlainHttpAnswer{404, "not the endpoint's", "text/plain"});
  }
  // The part of the query that names the account, such as "type=13&serverid=1&userid=5"; callers
  // append their further parameters, each starting with "&".
  std::string Account(int type) const {
    return "type=" + std::to_string(type) + "&serverid=" + std::to_string(server) +
           "&userid=" + std::to_string(user);
  }

  PlainHttpHandler endpoint;
  int32_t server = 0;
};

TEST_F(ItemTestRequestsTest, OnlyACallCarryingTheSetPassPhraseInItsHeaderIsServed) {
  const std::string gold = Account(13) + "&itemkey=Item_ETC_Gold&itemcount=500";
  EXPECT_EQ(403, Get(gold, std::nullopt).status);
  // One character short and, next, one too many: neither a prefix nor an extension of the phrase
  // passes.
  EXPECT_EQ(403, Get(gold, "open-sesam").status);
  EXPECT_EQ(403, Get(gold, "open-sesame!").status);
  // The pass phrase in the query, as older clients sent it, opens nothing.
  EXPECT_EQ(403, Get("password=open-sesame&" + gold, std::nullopt).status);
  EXPECT_EQ("0", Held("Item_ETC_Gold"));
  // Without the setting the endpoint is closed to every pass phrase, the empty one included.
  platform::Settings::Instance().Set(ItemTest::PassSetting, "");
  // The empty phrase equals the empty setting here, so a bare comparison of the two would let this
  // call in.
  EXPECT_EQ(403, Get(gold, "").status);
  platform::Settings::Instance().Set(ItemTest::PassSetting, "open-sesame");
  // The same query that was refused above now succeeds, so the refusals came from the pass phrase
  // and not from the parameters.
  EXPECT_EQ(200, Get(gold).status);
  EXPECT_EQ("500", Held("Item_ETC_Gold"));
  // Other paths are not the endpoint's.
  EXPECT_EQ(404, Get(gold, "open-sesame", "/Projects/Halvane/Other").status);
}

TEST_F(ItemTestRequestsTest, ARequestThatDoesNotReadOrNamesAnotherAccountChangesNothing) {
  struct Case {
    std::string query;
    int status;
  };
  // The escaped keys decode to "../etc" and to a quote and semicolon after a real key; neither is
  // a row of the table. The two 404 cases change one half of the account at a time: the right user
  // on the next server, then an unknown user on the right server.
  const Case cases[] = {
      {Account(13) + "&itemkey=Item_ETC_Gold&itemcount=-5", 400},
      {Account(13) + "&itemkey=Item_ETC_Gold&itemcount=abc", 400},
      {Account(13) + "&itemkey=Item_ETC_Unknown&itemcount=5", 400},
      {Account(13) + "&itemkey=..%2Fetc&itemcount=5", 400},
      {Account(13) + "&itemkey=Item_ETC_Gold%27%3B--&itemcount=5", 400},
      {"type=13&serverid=" + std::to_string(server + 1) + "&userid=" + std::to_string(user) +
           "&itemkey=Item_ETC_Gold&itemcount=5",
       404},
      {"type=13&serverid=" + std::to_string(server) + "&userid=999999&itemkey=Item_ETC_Gold&itemcount=5",
       404},
      {"serverid=1&userid=1", 400},
      {Account(77), 400},
      {Account(11) + "&herokey=Costume_None&herograde=1&herolevel=1", 400},
      {Account(11) + "&herokey=Costume_1_1010&herograde=0&herolevel=1", 400},
      {Account(14) + "&itemkey=Item_ETC_Gold&itemschema=Item_ETC", 400},
  };
  // Counted beforehand, because the check is that the number stays the same, whatever the account
  // starts with.
  const size_t heroes = Records(HeroRecord).size();
  for (const Case& c : cases) EXPECT_EQ(c.status, Get(c.query).status) << c.query;
  EXPECT_EQ("0", Held("Item_ETC_Gold"));
  EXPECT_EQ(heroes, Records(HeroRecord).size());
}

TEST_F(ItemTestRequestsTest, AHeroIsMadeAtTheAskedGradeAndLevel) {
  const size_t before = Records(HeroRecord).size();
  ASSERT_EQ(200, Get(Account(11) + "&herokey=Costume_1_1010&herograde=4&herolevel=30").status);
  const auto records = Records(HeroRecord);
  // The new hero is expected as the last record, which is why `back()` is read below.
  ASSERT_EQ(before + 1, records.size());
  // A record's data is Base64 text around the serialized hero, so it is unpacked in two steps,
  // each asserted before its result is dereferenced.
  const auto bytes = base::Base64Decode(records.back().data);
  ASSERT_TRUE(bytes);
  const auto hero = serialization::Decode<MSP_HeroData>(*bytes);
  ASSERT_TRUE(hero);
  EXPECT_EQ("Costume_1_1010", hero->Key.str());
  EXPECT_EQ(4, hero->Grade);
  EXPECT_EQ(30, hero->Level);
}

TEST_F(ItemTestRequestsTest, TutorialsAreAllStartedOrOneIsGivenBackToPlayAgain) {
  ASSERT_EQ(200, Get(Account(19)).status);
  // The keys stand in the order the rows were added; sorted by name, Tutorial_001_v2 would come
  // before Tutorial_006.
  EXPECT_EQ(R"(["Tutorial_001","Tutorial_006","Tutorial_001_v2"])", Held("TutorialProgress"));
  ASSERT_EQ(200, Get(Account(22) + "&tutorialkey=Tutorial_006").status);
  const std::string left = Held("TutorialProgress");
  // The quotes are part of the search, so a whole entry is matched and not the beginning of a
  // longer key.
  EXPECT_EQ(std::string::npos, left.find("\"Tutorial_006\"")) << left;
  EXPECT_NE(std::string::npos, left.find("\"Tutorial_001_v2\"")) << left;
}

TEST_F(ItemTestRequestsTest, ClearedProgressStarsTheChaptersBeforeAndTheFirstStagesOfTheLast) {
  ASSERT_EQ(200, Get(Account(20) + "&chapter=3&stage=2").status);
  EXPECT_EQ("3", Held("MaxClearedChapter"));
  EXPECT_EQ("2", Held("MaxClearedStage"));
  for (const char* stage : {"Stage_1_1", "Stage_1_3", "Stage_2_3", "Stage_3_1", "Stage_3_2"})
    EXPECT_EQ("[0,1,2]", Held(std::string("StageStarClearData_") + stage)) << stage;
  // Stage 3 lies past the asked stage 2 and gets no stars. A key never set reads as empty text,
  // while gold never granted reads "0".
  EXPECT_EQ("", Held("StageStarClearData_Stage_3_3"));

  // Chapter 0 has no row and is still accepted. The values replace the earlier ones even when
  // lower: the chapter goes from 3 back to 0.
  ASSERT_EQ(200, Get(Account(20) + "&chapter=0&stage=5").status);
  EXPECT_EQ("0", Held("MaxClearedChapter"));
  EXPECT_EQ("5", Held("MaxClearedStage"));
}

// The fixture writes no battle pass table, so both types are refused, the one with an amount and
// the one without.
TEST_F(ItemTestRequestsTest, BattlePassCheatsWithoutASeasonAreRefused) {
  EXPECT_EQ(400, Get(Account(101) + "&exp=100").status);
  EXPECT_EQ(400, Get(Account(100)).status);
}

}  // namespace item_test_requests_test
