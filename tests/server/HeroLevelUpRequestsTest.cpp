// A hero's level-up on the server (3203 one level, 3211 several): all the levels or none,
// against the grade's maximum level, the level rows and the three held amounts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "base/Base64.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/StatusSchemas.h"
#include "data/serialization/Serializer.h"
#include "server/BootRequests.h"
#include "server/Envelope.h"
#include "server/GameRequests.h"
#include "server/HubServer.h"
#include "server/PlayerRequests.h"
#include "server/RequestFixture.h"
#include "support/CostumeRows.h"
#include "support/TestSupport.h"

using namespace halvane;
using namespace halvane::server;

namespace {

using Json = nlohmann::ordered_json;

// Makes a row that holds nothing but its key. The tables are keyed by the same string, so callers
// pass one key to both.
template <class T>
RecordPtr<T> LevelUpRow(const std::string& key) {
  auto row = std::make_shared<T>();
  row->Key = key;
  return row;
}

// The constructor writes its tables before it opens the store and logs in, so the account starts
// with these rows in place. Tests then change the hero and the amounts straight in the store and
// send real requests.
class HeroLevelUpRequestsTest : public requesttest::RequestTest {
 protected:
  HeroLevelUpRequestsTest() {
    // One starting hero of grade 1 with 100 HP; grade 1 stops at level 12.
    SchemaDictionary<MSP_Costume> costumes;
    costumes["Costume_1"] = LevelUpRow<MSP_Costume>("Costume_1");
    MSP_Costume& c = *costumes["Costume_1"];
    c.IsDefault = 1;
    c.Grade = 1;
    testsupport::FlatStats(c, 1, {100});
    Write("Costume", serialization::Encode(costumes));
    SchemaDictionary<MSP_Status_Type> types;
    types["Status_Type_HP"] = LevelUpRow<MSP_Status_Type>("Status_Type_HP");
    types["Status_Type_HP"]->UseVar = std::vector<int32_t>{0};
    Write("Status_Type", serialization::Encode(types));
    SchemaDictionary<MSP_Hero_Base> bases;
    bases["Hero_Base_MaxLevel"] = LevelUpRow<MSP_Hero_Base>("Hero_Base_MaxLevel");
    // The two columns run in parallel: grade 1 pairs with maximum 12, grade 2 with 20.
    bases["Hero_Base_MaxLevel"]->Var_1 = std::vector<int32_t>{1, 2};
    bases["Hero_Base_MaxLevel"]->Var_2 = std::vector<int32_t>{12, 20};
    Write("Hero_Base", serialization::Encode(bases));
    // Levels 1 to 10 cost 10 material 0 and 100 gold; level 10 also 5 material 1; level 11 has
    // no row.
    SchemaDictionary<MSP_Hero_EXP> costs;
    // A row is named after the level the hero leaves, so going from 5 to 8 reads rows 5, 6 and 7.
    // Stopping at 10 leaves level 11 below the grade's maximum yet without a price, which keeps
    // those two refusals apart.
    for (int level = 1; level <= 10; ++level) {
      const std::string key = "Hero_EXP_LV" + std::to_string(level);
      costs[key] = LevelUpRow<MSP_Hero_EXP>(key);
      costs[key]->Hero_Exp_0_Cnt = 10;
      costs[key]->Hero_Exp_1_Cnt = level == 10 ? 5 : 0;
      costs[key]->Gold_Cnt = 100;
    }
    Write("Hero_EXP", serialization::Encode(costs));
    OpenStore();
    user = LogIn();
  }
  // Several levels through 3211, one through 3203.
  Json LevelUp(int32_t levels, int32_t hero = 0, int32_t expectCode = 1) {
    Json body = Header();
    body["heroIndex"] = hero;
    // The single-level request carries no level count, so a count of 1 never goes through the
    // other protocol.
    if (levels == 1) return Send(PlayerProtocol::HeroLevelUp, body, expectCode);
    body["level"] = levels;
    return Send(PlayerProtocol::HeroLevelUpMany, body, expectCode);
  }
  // Decodes a fresh copy from slot 0 on each call, so changing the result leaves the store as it
  // was. Empty when the slot has no record or its text is not Base64.
  std::optional<MSP_HeroData> StoredHero() {
    return requests.WithStore([&](AccountStore& s) -> std::optional<MSP_HeroData> {
      for (const auto& record : s.PlayerRecords(user, HeroRecord))
        if (record.slot == 0)
          if (const auto bytes = base::Base64Decode(record.data))
            return serialization::Decode<MSP_HeroData>(*bytes);
      return std::nullopt;
    });
  }
  // Replaces only the level and writes the rest of the record back as it was, so the stored stats
  // are not recalculated for the new level.
  void SetHero(int32_t level) {
    std::optional<MSP_HeroData> hero = StoredHero();
    ASSERT_TRUE(hero);
    hero->Level = level;
    requests.WithStore([&](AccountStore& s) {
      s.SetPlayerRecord(user, HeroRecord, {0, 0, base::Base64Encode(serialization::Encode(*hero))});
    });
  }
  // A key that was never set reads as empty text, which std::stod would reject with an exception.
  std::string Data(const std::string& key) {
    return requests.WithStore([&](AccountStore& s) { return s.PlayerData(user, key).value_or(""); });
  }
  void SetData(const std::string& key, const std::string& value) {
    requests.WithStore([&](AccountStore& s) { s.SetPlayerData(user, key, value); });
  }
  // Adds up the values under all indexes; a hero without Status counts as 0.
  static float Hp(const MSP_HeroData& hero) {
    float sum = 0;
    if (hero.Status)
      for (const auto& [index, value] : hero.Status->Values()) sum += value;
    return sum;
  }
};

TEST_F(HeroLevelUpRequestsTest, AllTheLevelsAreChargedAndKeptOrNoneOfThem) {
  struct Case {
    const char* why;
    int32_t from, levels;
    const char *exp0, *exp1, *gold;
    bool success;
    double exp0After, exp1After, goldAfter;
  };
  // Prices add up over the levels: three from level 5 cost 30 material 0 and 300 gold, so 35
  // leaves 5, while 29 pays for two levels and must still leave everything untouched. From 10, two
  // levels end exactly at the maximum of 12, so only the missing row 11 can refuse them.
  const Case cases[] = {
      {"one level, exact amounts", 1, 1, "10", "0", "100", true, 0, 0, 0},
      {"three levels", 5, 3, "35", "0", "300", true, 5, 0, 0},
      {"material 0 short on the third level", 5, 3, "29", "0", "1000", false, 29, 0, 1000},
      {"gold short", 1, 1, "10", "0", "99.5", false, 10, 0, 99.5},
      {"the promotion level needs material 1", 10, 1, "10", "4", "100", false, 10, 4, 100},
      {"the promotion level with material 1", 10, 1, "10", "5", "100", true, 0, 0, 0},
      {"a level without its row", 10, 2, "999", "999", "9999", false, 999, 999, 9999},
      {"past the grade's maximum level", 12, 1, "999", "999", "9999", false, 999, 999, 9999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A successful case spends amounts and raises the level, so each case sets all four values
    // again.
    SetHero(c.from);
    SetData("Item_ETC_Hero_Exp_0", c.exp0);
    SetData("Item_ETC_Hero_Exp_1", c.exp1);
    SetData("Item_ETC_Gold", c.gold);
    const Json answer = LevelUp(c.levels);
    // A level-up that can't be done still answers with code 1; isSuccess tells the outcome, and
    // the amounts come back either way.
    EXPECT_EQ(c.success, answer["isSuccess"].get<bool>());
    EXPECT_DOUBLE_EQ(c.exp0After, answer["Item_ETC_Hero_Exp_0"].get<double>());
    EXPECT_DOUBLE_EQ(c.exp1After, answer["Item_ETC_Hero_Exp_1"].get<double>());
    EXPECT_DOUBLE_EQ(c.goldAfter, answer["Item_ETC_Gold"].get<double>());
    EXPECT_DOUBLE_EQ(c.exp0After, std::stod(Data("Item_ETC_Hero_Exp_0")));
    EXPECT_DOUBLE_EQ(c.exp1After, std::stod(Data("Item_ETC_Hero_Exp_1")));
    EXPECT_DOUBLE_EQ(c.goldAfter, std::stod(Data("Item_ETC_Gold")));
    const int32_t levelAfter = c.success ? c.from + c.levels : c.from;
    const std::optional<MSP_HeroData> stored = StoredHero();
    ASSERT_TRUE(stored);
    EXPECT_EQ(levelAfter, stored->Level);
    // The answered record is the stored one.
    const auto bytes = base::Base64Decode(answer["heroData"].get<std::string>());
    ASSERT_TRUE(bytes);
    const std::optional<MSP_HeroData> answered = serialization::Decode<MSP_HeroData>(*bytes);
    ASSERT_TRUE(answered);
    EXPECT_EQ(levelAfter, answered->Level);
    EXPECT_FLOAT_EQ(Hp(*answered), Hp(*stored));
  }
}

TEST_F(HeroLevelUpRequestsTest, AHeroTheAccountLacksOrALevelCountOutOfRangeIsRefused) {
  // Enough for the first level, which costs 10 and 100, so a shortage can't be what refuses these
  // requests.
  SetData("Item_ETC_Hero_Exp_0", "999");
  SetData("Item_ETC_Gold", "9999");
  LevelUp(1, 7, 2);
  LevelUp(2, 7, 2);
  // Parentheses make each entry a plain JSON value; braces would make arrays. The text "3" is
  // refused although 3 itself would be a valid count.
  for (const Json& level : {Json(0), Json(302), Json(-1), Json("3"), Json(nullptr)}) {
    SCOPED_TRACE(level.dump());
    Json body = Header();
    body["heroIndex"] = 0;
    body["level"] = level;
    Send(PlayerProtocol::HeroLevelUpMany, body, 2);
  }
  Json body = Header();
  body["heroIndex"] = "0";
  Send(PlayerProtocol::HeroLevelUp, body, 2);
  // Checked once after all the refusals: a single one that went through would have raised the
  // level or spent material.
  EXPECT_EQ(1, StoredHero()->Level);
  EXPECT_EQ("999", Data("Item_ETC_Hero_Exp_0"));
}

}  // namespace
