// The operators' notices (2006) and the survey rewards (2004): what an account may see, what a
// claim grants and that each grant happens once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/balance/GameBaseSchemas.h"
#include "data/balance/ProgressSchemas.h"
#include "data/serialization/Serializer.h"
#include "server/NoticeRequests.h"
#include "server/RequestFixture.h"

using namespace halvane;
using namespace halvane::server;

namespace notice_requests_test {

using requesttest::Json;

// Checks the notice and survey requests from request to stored result, on an in-memory account
// store and a content folder. The fixture writes the notices, the survey rows and the two reward
// constants, registers the handlers on that folder and then logs one account in. The tests send
// requests and compare the answers with what Stored and Amount read straight from the store. A
// request can fail in two ways: rCode 2 for a malformed one, and rCode 1 with a false success flag
// for a well-formed claim that earns nothing.
Json Notice(int32_t id, int32_t sortIndex, bool on, int32_t appId, const char* keys, const char* counts) {
  Json n{{"ID", id},
         {"AppID", appId},
         {"NoticeType", 2},
         {"Title", "T" + std::to_string(id)},
         {"OnOff", on},
         {"SortIndex", sortIndex},
         {"CreateDate", "2026-12-01T00:00:00"}};
  // The reward lists are texts that hold JSON, not JSON arrays, which is how notice 15 can carry
  // keys that do not parse. A null pointer becomes a JSON null here, since no string can be built
  // from it.
  n["Reward_Key_List"] = keys ? Json(keys) : Json();
  n["Reward_Count_List"] = counts ? Json(counts) : Json();
  return n;
}

class NoticeRequestsTest : public requesttest::RequestTest {
 protected:
  // The order matters: content goes to disk before the handlers get its path, and the boot
  // handlers are registered before LogIn needs them.
  NoticeRequestsTest() {
    const Json notices = Json::array({
        Notice(10, 3, true, 0, R"(["Item_ETC_Diamond","Item_ETC_Gold"])", "[50, 7]"),
        Notice(11, 1, true, 100, nullptr, nullptr),                                // this app only
        Notice(12, 2, true, 0, R"(["Item_ETC_Gold","Item_ETC_Diamond"])", "[5]"),  // counts short
        Notice(13, 0, false, 0, R"(["Item_ETC_Gold"])", "[1]"),                    // switched off
        Notice(14, 4, true, 7, R"(["Item_ETC_Gold"])", "[1]"),                     // another app
        Notice(15, 5, true, 0, "not json", "[1]"),
        Notice(16, 6, true, 0, R"(["Costume_Hero_1","../x"])", "[1, 1]"),  // no consumables
    });
    // An ofstream creates no missing folders, so each folder is made before its file is written.
    std::filesystem::create_directories(content.path() / "notices");
    std::ofstream(content.path() / NoticeBoard::FileName) << notices.dump();

    // The only two survey rows. The tests use Survey_09_09 and Survey_77_00 as questions without a
    // row.
    SchemaDictionary<MSP_Survey> rows;
    auto add = [&rows](const char* key, const char* item, int32_t count) {
      auto row = std::make_shared<MSP_Survey>();
      row->Group = 1;
      row->ItemID = std::string(item);
      row->ItemCount = count;
      rows[key] = row;
    };
    add("Survey_01_00", "Item_ETC_Diamond", 10);
    add("Survey_01_01", "Item_ETC_Gold", 3);
    const std::vector<uint8_t> bytes = serialization::Encode(rows);
    std::filesystem::create_directories(content.path() / "balance");
    // The encoded rows are binary, so the stream must not translate line ends. The unnamed stream
    // closes at the end of the statement, which puts the whole file on disk before any handler is
    // registered.
    std::ofstream(content.path() / "balance" / "Survey.bytes", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    SchemaDictionary<MSP_Game_Base> base;
    auto update = std::make_shared<MSP_Game_Base>();
    // Diamonds paid for an app update; the version tests expect exactly this 100.
    update->Var_0 = 100;
    base["Game_Base_UpdateReward"] = update;
    auto comment = std::make_shared<MSP_Game_Base>();
    // Diamonds for the rating gift, claimed with survey type 3.
    comment->Var_0 = 30;
    base["Game_Base_CommentReward"] = comment;
    const std::vector<uint8_t> baseBytes = serialization::Encode(base);
    std::ofstream(content.path() / "balance" / "Game_Base.bytes", std::ios::binary)
        .write(reinterpret_cast<const char*>(baseBytes.data()),
               static_cast<std::streamsize>(baseBytes.size()));

    EXPECT_TRUE(requests.Open(":memory:"));
    RegisterBootRequests(requests);
    RegisterNoticeRequests(requests, content.path());
    RegisterUpdateReward(requests, content.path());
    user = LogIn("install-1", false);
  }
  // Lays the given fields over the standard header, so a field of the same name replaces the
  // header's. It expects rCode 1, which also covers claims that grant nothing: those are told
  // apart by the flag in the returned JSON. An answer without JSON comes back as null.
  Json Ok(int32_t protocol, Json fields) {
    Json body = Header();
    for (auto& [k, v] : fields.items()) body[k] = v;
    const ResponseEnvelope answer = Exchange(protocol, body);
    EXPECT_EQ(1, answer.rCode) << answer.error.value_or("");
    return answer.json ? Json::parse(*answer.json) : Json();
  }
  Json Claim(int32_t id) { return Ok(NoticeProtocol::Notice, {{"reqType", 1}, {"getRewardNoticeID", id}}); }
  // The type picks the action: 0 answers a question, 1 stores the review tick, 2 declines the
  // listed questions and 3 claims the rating gift. Type 0 takes a bare row key, type 2 a JSON
  // array of full storage keys, written as text.
  Json Survey(int32_t type, const std::string& key) {
    return Ok(NoticeProtocol::SurveyReward, {{"type", type}, {"surveyKey", key}});
  }
  std::string Stored(const std::string& key) {
    return requests.WithStore([&](AccountStore& s) { return s.PlayerData(user, key).value_or("<none>"); });
  }

  // A key never stored counts as 0. Any other text must be a number, or stoll throws and the test
  // fails.
  int64_t Amount(const std::string& key) {
    const std::string text = Stored(key);
    return text == "<none>" ? 0 : std::stoll(text);
  }
};

TEST_F(NoticeRequestsTest, ListShowsTheSwitchedOnNoticesOfThisAppBySortIndex) {
  const Json answer = Ok(NoticeProtocol::Notice, {{"reqType", 0}});
  std::vector<int32_t> ids;
  for (const auto& n : answer["noticeList"]) ids.push_back(n["ID"].get<int32_t>());
  // By SortIndex: 11 (1), 12 (2), 10 (3), 15 (5), 16 (6). Notice 13 would come first with 0 but is
  // switched off, and 14 belongs to app 7. Notices 15 and 16 are shown although their rewards
  // cannot be claimed.
  EXPECT_EQ((std::vector<int32_t>{11, 12, 10, 15, 16}), ids);
  EXPECT_TRUE(answer["noticeRewardAcquiredIDSet"].empty());
  EXPECT_FALSE(answer["isGetRewardSuccess"].get<bool>());
}

TEST_F(NoticeRequestsTest, ClaimGrantsTheNoticesPairsOnceAndListsItAsClaimed) {
  // The amounts are read first and compared as differences, so the test does not depend on what a
  // new account holds.
  const int64_t gold = Amount("Item_ETC_Gold"), diamond = Amount("Item_ETC_Diamond");
  Json answer = Claim(10);
  EXPECT_TRUE(answer["isGetRewardSuccess"].get<bool>());
  EXPECT_EQ(Json::array({10}), answer["noticeRewardAcquiredIDSet"]);
  // A claimed notice stays in the list; only the set of acquired IDs tells that its reward is
  // gone.
  EXPECT_EQ(5u, answer["noticeList"].size());
  EXPECT_EQ(diamond + 50, Amount("Item_ETC_Diamond"));
  EXPECT_EQ(gold + 7, Amount("Item_ETC_Gold"));

  answer = Claim(10);  // a second claim (a new request id) grants nothing more
  EXPECT_FALSE(answer["isGetRewardSuccess"].get<bool>());
  EXPECT_EQ(diamond + 50, Amount("Item_ETC_Diamond"));
  // A separate list request finds the claim again, and the refused second claim has not added the
  // ID twice.
  EXPECT_EQ(Json::array({10}), Ok(NoticeProtocol::Notice, {{"reqType", 0}})["noticeRewardAcquiredIDSet"]);
}

TEST_F(NoticeRequestsTest, ClaimsThatGrantNothingAreRefusedAndStoreNothing) {
  struct Case {
    int32_t id;
    const char* why;
  } cases[] = {{11, "no reward"},        {13, "switched off"},       {14, "another app"},
               {15, "keys are no JSON"}, {16, "no consumable keys"}, {99, "no such notice"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Json answer = Claim(c.id);
    EXPECT_FALSE(answer["isGetRewardSuccess"].get<bool>());
    EXPECT_TRUE(answer["noticeRewardAcquiredIDSet"].empty());
  }
  // Notice 16 names a costume, so its key must not reach the account's data as if it were an item.
  EXPECT_EQ("<none>", Stored("Costume_Hero_1"));
  // Lists of unequal length pair up to the shorter one.
  const int64_t gold = Amount("Item_ETC_Gold"), diamond = Amount("Item_ETC_Diamond");
  // Notice 12 has two keys and one count: gold pairs with 5, and diamond has no partner and stays
  // as it was.
  EXPECT_TRUE(Claim(12)["isGetRewardSuccess"].get<bool>());
  EXPECT_EQ(gold + 5, Amount("Item_ETC_Gold"));
  EXPECT_EQ(diamond, Amount("Item_ETC_Diamond"));
  // A malformed request is refused outright.
  Json body = Header();
  body["reqType"] = 1;
  // The ID is a text where a number is due, so the whole request fails with rCode 2 instead of
  // answering with a false flag.
  body["getRewardNoticeID"] = "10";
  EXPECT_EQ(2, Exchange(NoticeProtocol::Notice, body).rCode);
}

TEST_F(NoticeRequestsTest, SurveyAnswerGrantsTheRowsItemOnceAndMarksIt) {
  const int64_t diamond = Amount("Item_ETC_Diamond");
  EXPECT_TRUE(Survey(0, "Survey_01_00")["isSuccess"].get<bool>());
  // The mark is the row key behind a fixed prefix. It is what a second answer to the same question
  // meets.
  EXPECT_EQ("True", Stored("IsSurveyRewardAcquired_Survey_01_00"));
  EXPECT_EQ(diamond + 10, Amount("Item_ETC_Diamond"));
  EXPECT_FALSE(Survey(0, "Survey_01_00")["isSuccess"].get<bool>());
  EXPECT_FALSE(Survey(0, "Survey_09_09")["isSuccess"].get<bool>());
  EXPECT_EQ(diamond + 10, Amount("Item_ETC_Diamond"));
  // An unknown question leaves no mark, so made-up keys do not pile up in the account's data.
  EXPECT_EQ("<none>", Stored("IsSurveyRewardAcquired_Survey_09_09"));
}

TEST_F(NoticeRequestsTest, DeclinedOfferMarksTheListedQuestionsWithoutReward) {
  const int64_t gold = Amount("Item_ETC_Gold");
  // One key with a survey row, one without, and one that is no survey mark at all. Only the first
  // may be written: a "True" stored under Item_ETC_Gold would replace the account's gold.
  const Json keys = Json::array(
      {"IsSurveyRewardAcquired_Survey_01_01", "IsSurveyRewardAcquired_Survey_77_00", "Item_ETC_Gold"});
  EXPECT_TRUE(Survey(2, keys.dump())["isSuccess"].get<bool>());
  EXPECT_EQ("True", Stored("IsSurveyRewardAcquired_Survey_01_01"));
  EXPECT_EQ("<none>", Stored("IsSurveyRewardAcquired_Survey_77_00"));
  EXPECT_EQ(gold, Amount("Item_ETC_Gold"));
  // An answer after the decline earns nothing.
  EXPECT_FALSE(Survey(0, "Survey_01_01")["isSuccess"].get<bool>());

  // No JSON, an object instead of an array, and an array of numbers: the key list must be a JSON
  // array of texts.
  for (const char* bad : {"not json", R"({"a":1})", R"([1, 2])"}) {
    SCOPED_TRACE(bad);
    Json body = Header();
    body["type"] = 2;
    body["surveyKey"] = bad;
    EXPECT_EQ(2, Exchange(NoticeProtocol::SurveyReward, body).rCode);
  }
}

TEST_F(NoticeRequestsTest, GoToStoreStoresTheReviewTick) {
  EXPECT_EQ("<none>", Stored("User_Survey_ReviewTick"));
  EXPECT_TRUE(Survey(1, "")["isSuccess"].get<bool>());
  EXPECT_EQ("639000000000000000", Stored("User_Survey_ReviewTick"));
}

TEST_F(NoticeRequestsTest, TheRatingGiftIsGrantedOncePerAccount) {
  const int64_t diamond = Amount("Item_ETC_Diamond");
  EXPECT_TRUE(Survey(3, "")["isSuccess"].get<bool>());
  EXPECT_EQ(diamond + 30, Amount("Item_ETC_Diamond"));
  // A second rating chain (another device, a reset save file) gets nothing more.
  EXPECT_FALSE(Survey(3, "")["isSuccess"].get<bool>());
  EXPECT_EQ(diamond + 30, Amount("Item_ETC_Diamond"));
}

TEST_F(NoticeRequestsTest, ANewerAppVersionGrantsTheUpdateRewardOnce) {
  // The account's first request after its login only records its version.
  EXPECT_EQ("<none>", Stored(LastAppVersionKey));
  // Read before the first versioned request, as the base for the running total below.
  const int64_t diamond = Amount("Item_ETC_Diamond");
  // The cases build on each other: each starts from the version the one before left stored, so
  // their order must stay. With 185 stored and 190 published, 180 is older and 191 is past the
  // published one, so neither pays nor is recorded; 190 pays 100. With 195 published, 193 pays,
  // and 194 and 195 are only recorded.
  struct Case {
    int32_t published;  // the server's latest app version; 0: none published
    int32_t version;    // the header's
    int64_t gained;
    const char* stored;
  } cases[] = {
      {0, 181, 0, "181"},     {0, 185, 0, "185"},    // nothing published: only recorded
      {190, 180, 0, "185"},   {190, 191, 0, "185"},  // an app the server never published
      {190, 5000, 0, "185"},  {190, 190, 100, "190"}, {190, 190, 0, "190"},
      {195, 193, 100, "193"}, {195, 194, 0, "194"},  // one payment for the published 195
      {195, 195, 0, "195"},
  };
  int64_t expected = diamond;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.published) + " " + std::to_string(c.version));
    ServerSettings settings;
    settings.latestAppVersion = c.published;
    requests.SetSettings(settings);
    Json body = Header({c.version});
    body["reqType"] = 0;
    EXPECT_EQ(1, Exchange(NoticeProtocol::Notice, body).rCode);
    // A running total, so a payment made twice shows in its own case and in those after it.
    expected += c.gained;
    EXPECT_EQ(expected, Amount("Item_ETC_Diamond"));
    EXPECT_EQ(c.stored, Stored(LastAppVersionKey));
  }
}

TEST_F(NoticeRequestsTest, RisingVersionsPastThePublishedOnePayNothing) {
  ServerSettings settings;
  settings.latestAppVersion = 182;
  requests.SetSettings(settings);
  const int64_t diamond = Amount("Item_ETC_Diamond");
  // The first request records 181; 182 is the one update, and the fifty after it are no apps.
  for (int32_t version = 181; version < 232; ++version) {
    Json body = Header({version});
    body["reqType"] = 0;
    EXPECT_EQ(1, Exchange(NoticeProtocol::Notice, body).rCode);
  }
  EXPECT_EQ(diamond + 100, Amount("Item_ETC_Diamond"));
  // Versions past the published one are not recorded either. Were 231 stored, a later real release
  // such as 190 would look old and pay nothing.
  EXPECT_EQ("182", Stored(LastAppVersionKey));
}

}  // namespace notice_requests_test
