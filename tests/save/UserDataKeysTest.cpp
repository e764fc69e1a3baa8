/*
 * Checks the store's named accessors over an in-memory storage: the default of a key that was
 * never stored, the text a value is stored as, and what a corrupt text reads as. Most tests go in
 * through a setter or SetData and then look either at the getter or at the raw image of the open
 * file. The language, the shop tabs and the menu refresh come from a stub environment, and time
 * comes from a manual clock. The later tests cover records that renew by game day and temporary
 * drops that are appended as JSON.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/AppSwitch.h"
#include "core/StaticSet.h"
#include "engine/DeviceClock.h"
#include "platform/LogSink.h"
#include "save/MemoryStorage.h"
#include "save/UserSecureDataManager.h"

using halvane::UserSecureDataManager;
using savetest::MemoryStorage;

namespace {

// Stands in for the game around the store: tests change the language and tabs between calls, and
// count the menu refreshes the store asks for.
struct StubEnvironment : halvane::UserDataEnvironment {
  int32_t language = 10;
  std::vector<int32_t> tabs;
  int refreshes = 0;
  int32_t CurrentLanguage() const override { return language; }
  std::vector<int32_t> LocalizedShopTabList() const override { return tabs; }
  void RefreshMainMenuTop() override { ++refreshes; }
};

// The store keeps using the clock, the storage and the environment, so it is declared after them
// and destroyed before them. The constructor body runs once the manual clock is installed, so
// Awake and Init already see the test's time.
class KeysTest : public ::testing::Test {
 public:
  KeysTest() : scoped_(clock) {
    store.Awake();
    store.Init();
  }
  // Gives the text held for a key in the open file's image, where keys carry the USD_ prefix. Use
  // it for keys that were stored; the tests check for a missing one with count or empty on the
  // image itself.
  base::Text& Image(const std::string& key) { return storage.lastOpened->image()["USD_" + key]; }

  engine::ManualClock clock{base::DateTime(2026, 4, 1, 12, 0, 0, 0, base::DateTimeKind::Utc)};
  MemoryStorage storage;
  StubEnvironment environment;
  UserSecureDataManager store{storage, &environment};

 private:
  engine::ScopedClock scoped_;
};

}  // namespace

TEST_F(KeysTest, FreshSaveOptionDefaults) {
  EXPECT_TRUE(store.GetBackgroundSoundOnOff());
  EXPECT_TRUE(store.GetEffectSoundOnOff());
  EXPECT_TRUE(store.GetPotionAutoUse());
  EXPECT_TRUE(store.GetNetworkOption_WorldMessage());
  EXPECT_FALSE(store.GetUIOption_CameraShaking());
  EXPECT_FALSE(store.GetUIOption_PotionAlignLeft());
  EXPECT_EQ(0.5f, store.GetPotionAutoUseRatio());
  EXPECT_EQ(15.5f, store.GetPlayerCameraDistance());
  for (int32_t level : {store.GetGraphicOption_Level(), store.GetGraphicOption_HitEffect_Level(),
                        store.GetGraphicOption_ItemEffect_Level(), store.GetGraphicOption_SkillEffect_Level(),
                        store.GetGraphicOption_Shadow_Level(), store.GetGraphicOption_ETCEffect_Level(),
                        store.GetGraphicOption_HitText_Level()}) {
    EXPECT_EQ(2, level);
  }
  // With no language stored the getter gives no value; it does not fall back on the 10 the
  // environment reports.
  EXPECT_EQ(std::nullopt, store.GetUserLanguage());
  EXPECT_EQ(0, store.GetCreateDate());
  EXPECT_FALSE(store.GetisGameInit());
  EXPECT_TRUE(store.GetTutorialProgress().empty());
  EXPECT_TRUE(store.GetLocalNotificationList().empty());
  EXPECT_EQ(0, store.GetStarCount());
  // Reading defaults stores nothing.
  EXPECT_TRUE(storage.lastOpened->image().empty());
}

TEST_F(KeysTest, EffectLevelsFollowTheOverallLevelUntilSetThemselves) {
  store.SetGraphicOption_Level(0);
  EXPECT_EQ(0, store.GetGraphicOption_HitEffect_Level());
  EXPECT_EQ(0, store.GetGraphicOption_ETCEffect_Level());
  // The hit text level has its own default of 2 and does not follow the overall level.
  EXPECT_EQ(2, store.GetGraphicOption_HitText_Level());
  // Once set, the shadow level is its own: the overall 3 below reaches the skill effect but not
  // the shadow.
  store.SetGraphicOption_Shadow_Level(1);
  store.SetGraphicOption_Level(3);
  EXPECT_EQ(1, store.GetGraphicOption_Shadow_Level());
  EXPECT_EQ(3, store.GetGraphicOption_SkillEffect_Level());
}

TEST_F(KeysTest, OptionsAreStoredInTheirTextForms) {
  store.SetBackgroundSoundOnOff(false);
  store.SetPlayerCameraDistance(12.25f);
  // A float is stored with up to seven significant digits, so a third becomes 0.3333333.
  store.SetPotionAutoUseRatio(1.0f / 3);
  environment.language = 23;
  // The setter takes no argument: it stores the language the environment reports at that moment.
  store.SetUserLanguage();
  EXPECT_EQ("False", Image("BackgroundSoundOnOff"));
  EXPECT_EQ("12.25", Image("PlayerCameraDistance"));
  EXPECT_EQ("0.3333333", Image("PotionAutoUseRatio"));
  EXPECT_EQ("23", Image("UserLanguage"));
  EXPECT_FALSE(store.GetBackgroundSoundOnOff());
  EXPECT_EQ(23, store.GetUserLanguage());
  // Reading a boolean skips the spaces around it and ignores case, although the setter writes
  // False.
  store.SetData("EffectSoundOnOff", " fALSE ");
  EXPECT_FALSE(store.GetEffectSoundOnOff());
}

// Here each text is one its key's type can't parse: 1 and on are not booleans, and 2.0 is not an
// integer. For the graphic level the default is 2 as well, so there it is the log line that shows
// the text was refused and not read as a number.
TEST_F(KeysTest, CorruptValuesGiveTheKeysDefaultAndALogLine) {
  struct Case {
    const char* key;
    const char* text;
    // Gives true when the key's getter returns its default.
    std::function<bool(UserSecureDataManager&)> readsDefault;
  };
  const Case cases[] = {
      {"UserCreateDate", "soon", [](auto& s) { return s.GetCreateDate() == 0; }},
      {"IsGameInitorRestart", "1", [](auto& s) { return !s.GetisGameInit(); }},
      {"BackgroundSoundOnOff", "on", [](auto& s) { return s.GetBackgroundSoundOnOff(); }},
      {"PlayerCameraDistance", "far", [](auto& s) { return s.GetPlayerCameraDistance() == 15.5f; }},
      {"GraphicOption_Level", "2.0", [](auto& s) { return s.GetGraphicOption_Level() == 2; }},
      {"UserLanguage", "Korean", [](auto& s) { return !s.GetUserLanguage(); }},
      {"TutorialProgress", "[\"a\",", [](auto& s) { return s.GetTutorialProgress().empty(); }},
      {"LocalNotificationList", "{}", [](auto& s) { return s.GetLocalNotificationList().empty(); }},
      {"DailyAdsInfo_Game_Base_AD_Movie_Ability", "[]",
       [](auto& s) { return s.GetDailyAdsInfo("Game_Base_AD_Movie_Ability") == halvane::DataAdsView{}; }},
  };
  halvane::AppSwitch::Scoped logs(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    store.SetData(c.key, c.text);
    // Made anew for each case and after the write, so the line it finds comes from the read.
    platform::LogCapture log;
    EXPECT_TRUE(c.readsDefault(store));
    EXPECT_TRUE(log.Contains(c.key));
    EXPECT_EQ(c.text, store.GetData(c.key));  // the stored value is left for the player's next write
  }
}

TEST_F(KeysTest, GameServerDefaultsByLanguageAndIsWrittenAtOnce) {
  const std::pair<int32_t, int32_t> cases[] = {{22, 20000}, {23, 0},    {41, 30000},
                                               {40, 30000}, {6, 30000}, {14, 10000}};
  // Nothing is stored in this loop. If reading a default saved it, the first server, 20000, would
  // come back for the later languages too.
  for (const auto& [language, server] : cases) {
    SCOPED_TRACE(language);
    environment.language = language;
    EXPECT_EQ(server, store.GetGameServer());
  }
  store.SetData("GameServerIndex", "x");
  // A corrupt index falls back on the default for the current language, which is still 14 from the
  // last case.
  EXPECT_EQ(10000, store.GetGameServer());
  store.SetGameServer(20001);
  // No Commit is called before this: SetGameServer writes the file itself.
  EXPECT_EQ("20001", storage.disk["arbszPsOCg.es"]["USD_GameServerIndex"]);
  EXPECT_EQ(20001, store.GetGameServer());
}

TEST_F(KeysTest, LobbyKeys) {
  // The set keeps insertion order, so Tutorial_2 stays first in the stored text.
  store.SetTutorialProgress(halvane::OrderedSet<std::string>{"Tutorial_2", "Tutorial_1"});
  // Passing no value leaves the stored list as it was; it does not clear it.
  store.SetTutorialProgress(std::nullopt);
  EXPECT_EQ(R"(["Tutorial_2","Tutorial_1"])", Image("TutorialProgress"));
  EXPECT_EQ(2u, store.GetTutorialProgress().size());

  // A placement never stored reads as an empty record and stores nothing.
  EXPECT_EQ(halvane::DataAdsView{}, store.GetDailyAdsInfo("Game_Base_AD_Movie_Ability"));
  EXPECT_EQ(0u, storage.lastOpened->image().count("USD_DailyAdsInfo_Game_Base_AD_Movie_Ability"));
  // The setter takes a type declared only here, so what it needs is the member names and not a
  // particular class.
  struct ServerItem {
    bool canShowAds = true;
    int64_t AdLatestShowedTimeTicks = 638000000000000000;
    int32_t AdShowedCount = 2;
    int32_t AdDailyUseTickCount = 1;
  };
  store.SetDailyAdsInfo(ServerItem{}, "Game_Base_AD_Movie_Ability");
  EXPECT_EQ(halvane::DataAdsView(638000000000000000, 2, 1),
            store.GetDailyAdsInfo("Game_Base_AD_Movie_Ability"));

  // The first read of an item with no time gives the current time and remembers it, which is why
  // the read 5 seconds later still returns the first value. Times are in milliseconds: a tick is
  // 100 ns, so ticks are divided by 10000.
  const int64_t first = store.GetLatestItemGetTime("Shop_Free_1");
  EXPECT_EQ(clock.UtcNow().Ticks() / 10000, first);
  clock.Advance(base::TimeSpan::FromSeconds(5));
  EXPECT_EQ(first, store.GetLatestItemGetTime("Shop_Free_1"));
  store.SetLatestItemGetTime("Shop_Free_1");
  EXPECT_EQ(first + 5000, store.GetLatestItemGetTime("Shop_Free_1"));

  // With nothing stored the first tab of the environment's list is used, or 0 when the list is
  // empty. A stored 7 wins although it is not in the list, and a corrupt value gives 0, not the
  // list's first tab.
  EXPECT_EQ(0, store.GetLatestSelectedUpShopTabIndex());
  environment.tabs = {4, 1};
  EXPECT_EQ(4, store.GetLatestSelectedUpShopTabIndex());
  store.SetLatestSelectedUpShopTabIndex(7);
  EXPECT_EQ(7, store.GetLatestSelectedUpShopTabIndex());
  store.SetData("LatestSelectedUpShopTabIndex", "?");
  EXPECT_EQ(0, store.GetLatestSelectedUpShopTabIndex());

  for (const char* key :
       {"Item_ETC_Diamond", "Item_ETC_Gold", "Item_ETC_Energy", "UserLevel", "Item_ETC_Key"}) {
    store.UpdateMainMenuUiTop(key);
  }
  // Five keys were sent, but only four of them ask the menu to refresh.
  EXPECT_EQ(4, environment.refreshes);
}

TEST_F(KeysTest, DayCountersRestartAtTheNextGameDay) {
  using base::DateTime;
  const int64_t day = DateTime(2026, 4, 1).Ticks();
  // A record that was never stored gives no value; it is not created with a count of 0.
  EXPECT_EQ(std::nullopt, store.GetDailyRecord<halvane::DailyRuinsInitData>("DailyRuinsInitTimes"));
  store.SetJson("DailyRuinsInitTimes", halvane::DailyRuinsInitData(day, 3));

  // A millisecond has 10000 ticks, so adding 9999 to 23:59:59.999 gives the last tick of the day,
  // when the count of 3 still holds.
  clock.SetUtc(DateTime(2026, 4, 1, 23, 59, 59, 999).AddTicks(9999));
  EXPECT_EQ(3, store.GetDailyRecord<halvane::DailyRuinsInitData>("DailyRuinsInitTimes")->count);

  clock.SetUtc(DateTime(2026, 4, 2));
  // The first read in the new day returns a record dated at its midnight with a count of 0, and
  // also stores it, as the image shows.
  const auto renewed = store.GetDailyRecord<halvane::DailyRuinsInitData>("DailyRuinsInitTimes");
  EXPECT_EQ(halvane::DailyRuinsInitData(DateTime(2026, 4, 2).Ticks(), 0), renewed);
  EXPECT_EQ("{\"date\":" + std::to_string(DateTime(2026, 4, 2).Ticks()) + ",\"count\":0}",
            Image("DailyRuinsInitTimes").str());

  // Game time, not the device clock, decides: a server ahead by an hour starts the day sooner.
  store.SetJson("DailyHeroRebirthTimes", halvane::DailyHeroRebirthData(DateTime(2026, 4, 2).Ticks(), 2));
  clock.SetUtc(DateTime(2026, 4, 2, 23, 30, 0));
  // Only the distance between the two times matters. The device says 23:30 on 2 April, the server
  // is an hour ahead, so game time is 00:30 on 3 April and the count of 2 has run out.
  halvane::StaticSet::ClientDateTime = DateTime(2026, 1, 1, 0, 0, 0, 0, base::DateTimeKind::Utc);
  halvane::StaticSet::ServerDateTime = DateTime(2026, 1, 1, 1, 0, 0, 0, base::DateTimeKind::Utc);
  EXPECT_EQ(0, store.GetDailyRecord<halvane::DailyHeroRebirthData>("DailyHeroRebirthTimes")->count);
  // Both are static and outlive this test, so they are made equal again, which takes the hour away
  // for later tests.
  halvane::StaticSet::ClientDateTime = halvane::StaticSet::ServerDateTime = DateTime();
}

namespace {
// A small item type for the drop list. Members names the fields for reading and writing JSON, and
// the order of its calls is the order in the stored text.
struct TestItem {
  base::Text Key;
  double Count = 0;
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("Key", s.Key);
    v("Count", s.Count);
  }
  bool operator==(const TestItem&) const = default;
};
}  // namespace

TEST_F(KeysTest, TemporaryDropsAppendUnderTheirKey) {
  // An empty or blank text counts as no drops, and the first append below starts from the blank
  // one.
  for (const char* empty : {"", " "}) {
    store.SetData("InGameTempDropData", empty);
    EXPECT_TRUE(store.GetIngamGetTempData<TestItem>().datas.empty());
  }
  // A single item and a list both append under the key, so Stage_1 ends with three items. An empty
  // list still creates its key, as Stage_2 shows.
  store.SetTempData("Stage_1", TestItem{"Item_ETC_Gold", 10});
  store.SetTempData("Stage_1", std::vector<TestItem>{{"Item_ETC_Diamond", 2.5}, {base::Text(), 0}});
  store.SetTempData("Stage_2", std::vector<TestItem>{});
  // Doubles keep a decimal even when whole, so 10 is written as 10.0, and a null text is written
  // as null.
  EXPECT_EQ(
      R"({"datas":{"Stage_1":[{"Key":"Item_ETC_Gold","Count":10.0},{"Key":"Item_ETC_Diamond","Count":2.5},)"
      R"({"Key":null,"Count":0.0}],"Stage_2":[]}})",
      Image("InGameTempDropData").str());
  EXPECT_EQ(3u, store.GetIngamGetTempData<TestItem>().datas.at("Stage_1").size());
}

TEST_F(KeysTest, TemporaryDropsKeepPlayerItemsInTheirJsonForm) {
  halvane::MSP_ItemData gold;
  gold.Key = "Item_ETC_Gold";
  gold.Schema = "Item_ETC";
  gold.Count = 1500;
  auto status = std::make_shared<halvane::MSP_Status>();
  status->id = "0123456789abcdef0123456789abcdef";
  // JSON keys are text, so the number 3 is written as "3" and has to come back as a number.
  status->statusData = halvane::MSP_Status::StatusMap{{3, 1.5f}};
  gold.Status = status;
  store.SetTempData("Stage_1", gold);
  // The text is compared whole: fields left at their defaults are written too, an unset status is
  // null, and the fields keep a fixed order. A new, renamed or moved field changes the stored form
  // and fails here.
  EXPECT_EQ(
      R"({"datas":{"Stage_1":[{"Key":"Item_ETC_Gold","Schema":"Item_ETC","UniqueID":null,"Grade":0,"Reinforce":0,)"
      R"("IsLocked":false,"IsAppraised":false,"Status":{"statusData":{"3":1.5},"id":"0123456789abcdef0123456789abcdef",)"
      R"("statusReinforceAffected":{},"reinforceBonusRate":0.0,"statusOwnerType":0,"statusElemetalType":0,"skillATK":0.0,)"
      R"("skillATK_Rate":0.0,"ATK_Rate_ShotType":1.0,"meleeATK_Rate":0.33,"rangeATK_Rate":0.33,"magicATK_Rate":0.33},)"
      R"("BaseStatus":null,"AdditionalStatus":null,"EquippedHeroIndex":-1,"Count":1500.0,"TotalPower":0.0,)"
      R"("TotalPower_ATK":0.0,"TotalPower_DEF":0.0,"TotalPower_HP":0.0,"RealATKMin":0.0,"RealATKMax":0.0,)"
      R"("RealATKAvg":0.0,"RealATKDelay":0.0,"RealATKSpeed":0.0,"RealDEF":0.0,"RealATKPerSec":0.0,"RealHP":0.0}]}})",
      Image("InGameTempDropData").str());
  // Without a type argument the read gives the game's own item type.
  const UserSecureDataManager::InGameTempData back = store.GetIngamGetTempData();
  const auto& item = back.datas.at("Stage_1").at(0);
  EXPECT_EQ("Item_ETC_Gold", item.Key);
  EXPECT_EQ(1500.0, item.Count);
  ASSERT_TRUE(item.Status);
  EXPECT_EQ(status->id, item.Status->id);
  EXPECT_EQ(1.5f, item.Status->Values().at(3));
  // A null in the text comes back as no status, not as an empty one.
  EXPECT_FALSE(item.AdditionalStatus.has_value());
}
