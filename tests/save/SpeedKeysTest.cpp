// The stage speed's keys: the 3x package read from the server first, and the moment of the last
// 2x video grant, which reads as never for text that is no whole number.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "save/KeyFamilyStore.h"

namespace {

class SpeedKeysTest : public savetest::KeyFamilyStore {};

// The game server's copy of the user data: answers every key from `values`, null when absent.
class ServerValues : public halvane::IUserDataServer {
 public:
  std::map<std::string, base::Text> values;
  engine::Task<std::optional<std::vector<halvane::UserDataEntry>>> GetData(
      std::vector<std::string> keys) override {
    std::vector<halvane::UserDataEntry> entries;
    for (const auto& key : keys) {
      const auto it = values.find(key);
      entries.push_back({key, it == values.end() ? base::Text() : it->second});
    }
    engine::TaskCompletionSource<std::optional<std::vector<halvane::UserDataEntry>>> source;
    source.TrySetResult(std::move(entries));
    return source.GetTask();
  }
};

}  // namespace

TEST_F(SpeedKeysTest, TheThreeTimesPackageCountsOnlyABoughtRecordOfTheServer) {
  ServerValues server;
  store.SetServer(&server);
  const auto ask = [&] {
    auto task = store.CheckCanFaster3Times();
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
  };
  EXPECT_FALSE(ask());
  server.values["ShopItemBuyInfo_Shop_3xSpeed_Package"] = R"({"buyCount":0})";
  EXPECT_FALSE(ask());
  server.values["ShopItemBuyInfo_Shop_3xSpeed_Package"] = "{broken";
  EXPECT_FALSE(ask());
  server.values["ShopItemBuyInfo_Shop_3xSpeed_Package"] = R"({"buyCount":1})";
  EXPECT_TRUE(ask());
}

TEST_F(SpeedKeysTest, TheLastTwoTimesGrantReadsBackAndBadTextReadsAsNever) {
  EXPECT_EQ(0, store.GetLatestGetX2SpeedTicks());
  store.SetLatestGetX2SpeedTicks(639000000000000000);
  EXPECT_EQ(639000000000000000, store.GetLatestGetX2SpeedTicks());
  for (const char* text : {"", "12x", "x", "99999999999999999999999", " 5"}) {
    store.SetData("LatestGetX2SpeedTicks", base::Text(text));
    EXPECT_EQ(0, store.GetLatestGetX2SpeedTicks()) << text;
  }
}
