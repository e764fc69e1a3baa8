/*
 * Drives the client's request calls against a local server and checks both what a call returns and
 * what it leaves in the secure store, core's data sets, Core::Shop_serverData and the screens.
 * SetUp writes content, starts the server, registers its endpoint, builds the client and logs in,
 * in that order. Tests that need a certain answer replace a protocol's handler through Script,
 * which also keeps the bodies sent; the others use the server's own handling. Await runs the host
 * until a task completes, so a call that is merely started is still in flight.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "NetFixture.h"
#include "base/Base64.h"
#include "data/balance/MSPManager.h"
#include "data/serialization/Serializer.h"
#include "net/OutGameServer.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "platform/CrashReporter.h"
#include "save/UserSecureDataManager.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"

namespace halvane::nettest {
namespace {

using Json = nlohmann::ordered_json;

// Builds a row with only its key set; each test fills in the members it depends on.
template <class T>
RecordPtr<T> Row(const char* key) {
  auto row = std::make_shared<T>();
  row->Key = key;
  return row;
}

// Takes the place of the shop's screens for as long as it lives and writes down the calls that
// matter to a purchase. A test creates it before the call under test; the destructor unregisters
// it, so the link does not point at a dead local.
class RecordingScreens final : public ShopScreensLink {
 public:
  RecordingScreens() { SetInstance(this); }
  ~RecordingScreens() override { SetInstance(nullptr); }
  void HidePopUp(std::string_view name) override { calls.push_back("HidePopUp " + std::string(name)); }
  // No shop page is ever open, so a purchase has to finish without one.
  ShopPageLink* ShowAndGetShopPage(std::string_view) override { return nullptr; }
  ShopPageLink* GetOpenShopPage(std::string_view) override { return nullptr; }
  RandomBoxPopupLink* ShowAndGetRevealPopUp(std::string_view name) override {
    calls.push_back("Reveal " + std::string(name));
    // Points to a popup owned by the test, or is null when the test expects no reveal.
    return reveal;
  }
  void RecommendedPackage_CheckEnable() override { calls.push_back("RecommendedPackage_CheckEnable"); }
  void UpdateOpenShopGroup(int32_t group) override {
    calls.push_back("UpdateOpenShopGroup " + std::to_string(group));
  }
  void ShowMiniShopEnergyPage() override { calls.push_back("MiniShopEnergy"); }
  std::vector<std::string> calls;
  RandomBoxPopupLink* reveal = nullptr;
};

// Stands in for the main menu and keeps the red dot changes as text, such as "Mail on". It
// registers itself in Awake, so it has to be added to a game object as a component.
class LobbyFake final : public MainMenuLink {
 public:
  void Awake() override { SetInstance(this); }
  bool HasAutoPlayActorsViewer() const override { return false; }
  void AutoPlay_RefreshToAotoPlayActor() override {}
  void AutoPlayViewer_Set3DViewActive(bool) override {}
  void AutoPlayViewer_SetCustomAmbientLight(bool) override {}
  void Footer_OnWorldButtonClicked() override {}
  void SideMenu_SetRedDot(std::string_view menu, bool on) override {
    dots.push_back(std::string(menu) + (on ? " on" : " off"));
  }
  std::vector<std::string> dots;
};

// The costume popup, which is filled through the long form of SetView. Only that form records
// anything, so shown stays 0 if a purchase uses the short one.
class CostumeReveal final : public RandomBoxPopupLink {
 public:
  RevealKind Kind() const override { return RevealKind::Costume; }
  void SetView(const std::vector<MSP_ItemData>& rewards, const std::vector<std::string>& dissolvedKeys,
               const base::OrderedMap<std::string, double>&) override {
    shown = rewards.size();
    dissolved = dissolvedKeys;
  }
  void SetView(const std::vector<MSP_ItemData>&) override {}
  void Hide() override {}
  size_t shown = 0;
  std::vector<std::string> dissolved;
};

// The equipment popup, the other way round: only the short form of SetView records.
class EquipmentReveal final : public RandomBoxPopupLink {
 public:
  RevealKind Kind() const override { return RevealKind::Equipment; }
  void SetView(const std::vector<MSP_ItemData>&, const std::vector<std::string>&,
               const base::OrderedMap<std::string, double>&) override {}
  void SetView(const std::vector<MSP_ItemData>& rewards) override { shown = rewards.size(); }
  void Hide() override {}
  size_t shown = 0;
};

// The wrappers against the local server, with scripted answers where a test needs its own.
class RequestWrappersTest : public NetHubFixture {
 protected:
  void SetUp() override {
    content = temp.path() / "content";
    // Two costumes of which one is a default, so a new account must start with exactly one hero.
    SchemaDictionary<MSP_Costume> costumes;
    costumes["Costume_1_1001"] = Row<MSP_Costume>("Costume_1_1001");
    costumes["Costume_1_1001"]->IsDefault = 1;
    costumes["Costume_1_1001"]->Grade = 1;
    costumes["Costume_2_1002"] = Row<MSP_Costume>("Costume_2_1002");
    WritePayload("Costume", serialization::Encode(costumes));
    SchemaDictionary<MSP_NormalStage> stages;
    stages["Chapter1_Stage1"] = Row<MSP_NormalStage>("Chapter1_Stage1");
    // The price of the stage: entering takes a new account's energy from 60 to 55.
    stages["Chapter1_Stage1"]->UseTicket = 5;
    WritePayload("NormalStage", serialization::Encode(stages));

    server::GameServerOptions options;
    options.contentDir = content;
    server = std::make_unique<server::GameServer>(options);
    // Counts each call before the normal or scripted handling, so tests can prove that something
    // was answered without the server.
    server->SetJsonRequestHandler([this](const std::string& connection, std::span<const uint8_t> argument) {
      ++invocations;
      return server->Requests().Handle(connection, argument);
    });
    ASSERT_TRUE(server->Start()) << server->Error();
    SignalRManager::SetEndpoint(AppSwitch::UseServer(), server->HubUrl());
    NetHubFixture::SetUp();
    manager = dynamic_cast<SignalRManager*>(core->signalRManager.Get());
    ASSERT_NE(nullptr, manager);
    store = core->userSecureDataManager.Get();
    ASSERT_NE(nullptr, store);
    // The requests below belong to an account, so the client logs in and keeps the UniqueID it is
    // given.
    auto login = manager->CallProtocolAsync<RES_StartLoader_AllInOne>(
        *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_StartLoader_AllInOne>()),
        [this](NetworkDefine::ResponseCode, std::optional<RES_StartLoader_AllInOne> body) {
          if (body && body->login) identity->SetUniqueID(body->login->UniqueID);
        },
        NetworkDefine::LoadingType::Semi);
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return login.IsCompleted(); }));
    // Drops the login from the count, so a test can expect exactly 0 calls.
    invocations = 0;
    // This map is static and survives the fixture, so records of an earlier test are removed here
    // and again in TearDown.
    Core::Shop_serverData.clear();
  }
  void TearDown() override {
    NetHubFixture::TearDown();
    SignalRManager::ClearEndpoints();
    Core::Shop_serverData.clear();
  }
  // Stores one balance table as balance/schema.bytes under content. The server is not told about
  // it, so a test that adds a table does so before its first request that needs it.
  void WritePayload(const char* schema, const std::vector<uint8_t>& bytes) {
    ASSERT_FALSE(bytes.empty());
    std::filesystem::create_directories(content / "balance");
    std::ofstream out(content / "balance" / (std::string(schema) + ".bytes"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The protocol answers what the test says, and keeps each body it was sent.
  void Script(int32_t protocol, Json answer, server::ResponseCode code = server::ResponseCode::Success) {
    // The answer and code are captured by value because the handler runs long after Script has
    // returned.
    server->Requests().SetProtocolHandler(protocol, [this, answer, code](server::RequestContext& c) {
      // Kept before the code is looked at, so refused requests show up in sent as well.
      sent.push_back(c.body);
      // Each code other than Success turns into the same refusal; the code itself is not passed
      // on.
      if (code != server::ResponseCode::Success) return server::ProtocolAnswer::Refuse("scripted");
      return server::ProtocolAnswer::Ok(answer);
    });
  }
  // Runs the host until the task is done and hands out its result. Any other task still in flight
  // moves on during the same pumping.
  template <class T>
  T Await(engine::Task<T> task) {
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return task.IsCompleted(); }));
    return task.Result();
  }
  // The form for tasks that have no result to hand out.
  void Await(engine::Task<void> task) {
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return task.IsCompleted(); }));
  }
  std::vector<std::string> PopupCalls() {
    // Gives no calls if core holds some other popup manager, so a Has check on them then fails
    // instead of crashing.
    auto* popups = dynamic_cast<UIPopUpManagerStandIn*>(core->uiPopUpManager.Get());
    return popups ? popups->Calls() : std::vector<std::string>{};
  }
  static bool Has(const std::vector<std::string>& calls, std::string_view call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  // One entry of an ad answer: whether an ad may be shown, and the three counters that go with it.
  static Json Counters(bool canShow, int64_t ticks, int count, int useTicks) {
    return Json{{"canShowAds", canShow},
                {"AdLatestShowedTimeTicks", ticks},
                {"AdShowedCount", count},
                {"AdDailyUseTickCount", useTicks}};
  }

  std::filesystem::path content;
  std::unique_ptr<server::GameServer> server;
  std::atomic<int> invocations{0};
  std::vector<nlohmann::json> sent;
  SignalRManager* manager = nullptr;
  UserSecureDataManager* store = nullptr;
};

TEST_F(RequestWrappersTest, ANewAccountsBootReadsSucceedAndLoadItsStartingHeroes) {
  bool completed = false;
  EXPECT_TRUE(Await(manager->GetUserDataAsync(
      {"Item_ETC_Energy", "Item_ETC_Gold"},
      [&](const base::OrderedMap<std::string, base::Text>& data) {
        // The expectations in this callback would pass unnoticed if it were never called, so the
        // flag is checked afterwards.
        completed = true;
        EXPECT_EQ(2u, data.size());
        EXPECT_EQ("60", store->GetData("Item_ETC_Energy").str());  // stored before onComplete
      },
      10, NetworkDefine::LoadingType::Semi)));
  EXPECT_TRUE(completed);
  // No shop table has been written, yet the answer holds a record for Shop_A with nothing bought.
  EXPECT_TRUE(Await(manager->GetShopItemCountData({"Shop_A"})));
  ASSERT_EQ(1u, Core::Shop_serverData.size());
  EXPECT_EQ(0, Core::Shop_serverData.at("Shop_A").buyCount);
  EXPECT_TRUE(Await(manager->LoadItemDataSet(true)));
  EXPECT_EQ(60, core->ETCDataSet().at("Item_ETC_Energy")->Count);
  EXPECT_TRUE(Await(manager->LoadHeroDataset(false)));
  ASSERT_EQ(1u, core->HeroesDataSet().size());  // one default costume
  EXPECT_EQ("Costume_1_1001", core->HeroesDataSet().at(0)->Key.str());
  EXPECT_EQ(0, core->HeroesDataSet().at(0)->Index);
}

// A product cell asks for its own record alone: the answer must not wipe the others, and a timed
// offer's window opens at the first ask and stays put after it.
TEST_F(RequestWrappersTest, ABuyRecordAnswerReplacesOnlyItsOwnRecordsAndATimedOfferOpensOnce) {
  // Written while the server is already running, but before the first shop request.
  SchemaDictionary<MSP_Shop> shops;
  shops["Shop_Timed"] = Row<MSP_Shop>("Shop_Timed");
  shops["Shop_Timed"]->OpenDuration = 72;
  WritePayload("Shop", serialization::Encode(shops));
  RES_OutGame_Shop_GetItemBuyInfoData bought;
  // A record from earlier that no request here names; it must come through both answers unchanged.
  bought.buyCount = 3;
  bought.latestBuyDateTicks = 42;
  Core::Shop_serverData.insert_or_assign("Shop_Other", bought);

  // The server's clock is the system's.
  const auto utcTicks = [] {
    // Goes through Unix milliseconds to reach the tick scale that expireTimeTicks uses.
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return base::DateTime::FromUnixTimeMilliseconds(since.count()).Ticks();
  };
  // A second of slack on either side covers the cut to whole milliseconds and small differences in
  // when the clock is read.
  const int64_t before = utcTicks() - base::TimeSpan::TicksPerSecond;
  EXPECT_TRUE(Await(manager->GetShopItemCountData({"Shop_Timed"})));
  const int64_t after = utcTicks() + base::TimeSpan::TicksPerSecond;
  ASSERT_EQ(2u, Core::Shop_serverData.size());
  EXPECT_EQ(3, Core::Shop_serverData.at("Shop_Other").buyCount);
  EXPECT_EQ(42, Core::Shop_serverData.at("Shop_Other").latestBuyDateTicks);
  // OpenDuration counts hours: 72 times 36,000,000,000 ticks is 2,592,000,000,000.
  const int64_t window = 72 * base::TimeSpan::TicksPerHour;
  const int64_t expire = Core::Shop_serverData.at("Shop_Timed").expireTimeTicks;
  EXPECT_GE(expire, before + window);
  EXPECT_LE(expire, after + window);

  EXPECT_TRUE(Await(manager->GetShopItemCountData({"Shop_Timed", "Shop_Untimed"})));
  // Exactly the same value as before. Counting the window anew at each ask would move the end, and
  // the offer would never run out.
  EXPECT_EQ(expire, Core::Shop_serverData.at("Shop_Timed").expireTimeTicks);
  // Shop_Untimed has no row in the table and so no window, which reads as 0.
  EXPECT_EQ(0, Core::Shop_serverData.at("Shop_Untimed").expireTimeTicks);
  EXPECT_EQ(3, Core::Shop_serverData.at("Shop_Other").buyCount);
}

TEST_F(RequestWrappersTest, EnteringAStageChargesItsTicketOncePerRequest) {
  const auto [entered, energy] = Await(manager->CheckCanEnter_ChapterStage(1, 1));
  EXPECT_TRUE(entered);
  // 60 at the start less the ticket of 5. The store must show the same amount as the call's
  // result.
  EXPECT_EQ(55, energy);
  EXPECT_EQ(55, store->GetData_Double("Item_ETC_Energy", 0));

  // The same envelope twice (a retry) is carried out once.
  auto request = RequestBase::GetRequest<REQ_InGame_EnterStage>();
  request.chapter = 1;
  request.stage = 1;
  // Built once and sent twice, so both sends carry the same envelope. Building it inside the loop
  // would make two separate requests and charge twice.
  const RequestRoot root = *RequestRoot::GetRequestRoot(request);
  std::vector<double> answers;
  for (int i = 0; i < 2; ++i) {
    Await(manager->CallProtocolAsync<RES_InGame_EnterStage>(
        root,
        [&](NetworkDefine::ResponseCode, std::optional<RES_InGame_EnterStage> body) {
          if (body) answers.push_back(body->Item_ETC_Energy);
        },
        NetworkDefine::LoadingType::Semi));
  }
  // 55 less 5 is 50 for the first send, and the second repeats that answer; a second charge would
  // have given 45.
  EXPECT_EQ((std::vector<double>{50, 50}), answers);
  // Asks the server afresh, which shows that its own amount is 50 too and not just the repeated
  // answer.
  EXPECT_EQ(50, Await(manager->UpdateUserEnergy()));
}

TEST_F(RequestWrappersTest, ARefusedEntryKeepsTheEnergyReadBeforeAndOpensTheMiniShop) {
  RecordingScreens screens;
  // Three different places get three different values: 3 is stored beforehand and the refusal
  // carries 2, so the result shows which one was used.
  store->SetData("Item_ETC_Energy", 3.0);
  Script(1005, Json{{"isSuccess", false}, {"Item_ETC_Energy", 2.0}, {"LatestEnergyChargingTicks", 7}});
  const auto [entered, energy] = Await(manager->CheckCanEnter_ChapterStage(1, 1));
  EXPECT_FALSE(entered);
  // The caller gets the 3 from before the call, while the store already holds the server's 2.
  EXPECT_EQ(3, energy);
  EXPECT_EQ(2, store->GetData_Double("Item_ETC_Energy", 0));
  EXPECT_EQ(7, store->GetData_Long("LatestEnergyChargingTicks", 0));
  EXPECT_TRUE(Has(screens.calls, "MiniShopEnergy"));
  // Any other code stores nothing and gives the stored energy.
  Script(2000, Json::object(), server::ResponseCode::Fail);
  EXPECT_EQ(2, Await(manager->UpdateUserEnergy()));
}

TEST_F(RequestWrappersTest, DataRequestsSendOnlyWhatTheStoreLacksAndStoreOnlyUserData) {
  // Puts the row straight into the client's store, so a request for it has nothing left to fetch.
  core->mspManager->Rows<MSP_Game_Base>()["Game_Base_Held"] = Row<MSP_Game_Base>("Game_Base_Held");
  std::vector<REQ_General_GetData_Control> held{{false, "Game_Base", "Game_Base_Held"}};
  bool called = false;
  EXPECT_TRUE(Await(manager->GetDataAsync(held, [&](const RES_General_GetData&) { called = true; })));
  // The caller's own list is trimmed: entries already held are taken out. An empty remainder gives
  // true without a request and without the callback.
  EXPECT_TRUE(held.empty());
  EXPECT_FALSE(called);
  EXPECT_EQ(0, invocations.load());

  // The second entry is balance data that also carries a userData text, to show that the flag
  // decides what is stored and not the presence of a text.
  Script(
      10002,
      Json{{"data",
            {{{"isUserData", true}, {"key", "RoomKey"}, {"userData", "0"}},
             {{"isUserData", false}, {"schema", "Game_Base"}, {"key", "Balance_Key"}, {"userData", "x"}}}}});
  std::vector<REQ_General_GetData_Control> mixed{{true, "", "RoomKey"},
                                                 {false, "Game_Base", "Game_Base_Held"}};
  EXPECT_TRUE(Await(manager->GetDataAsync(mixed, {})));
  // Two were asked for and one was held, so one stays in the list and one goes over the wire.
  ASSERT_EQ(1u, mixed.size());
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(1u, sent[0]["data"].size());
  EXPECT_EQ("0", store->GetData("RoomKey").str());
  EXPECT_TRUE(store->GetData("Balance_Key").IsNull());

  // The user data store's server reads go the same way.
  const auto entries = Await(manager->GetData({"RoomKey"}));
  ASSERT_TRUE(entries);
  EXPECT_EQ("RoomKey", entries->at(0).key);
  // A refused user-data read stores nothing and calls nothing.
  Script(10000, Json::object(), server::ResponseCode::Fail);
  EXPECT_FALSE(Await(manager->GetUserDataAsync(
      {"Item_ETC_Gold"}, [&](const auto&) { called = true; }, 10, NetworkDefine::LoadingType::Semi)));
  // Still false from the start of the test: neither the fully held list nor the refusal called
  // back.
  EXPECT_FALSE(called);
}

TEST_F(RequestWrappersTest, DropListsAreAskedOnlyForARealRoomAndUndecodableOnesGiveNothing) {
  // The reporter is shared by the whole process, so keys left by other tests have to go first.
  platform::CrashReporter::Instance().Reset();
  // Room "0" and an empty room both give no drops without asking the server, but only the empty
  // one is reported as an error.
  EXPECT_TRUE(Await(manager->GetTileDropData_MonsterDropItemListAsync(1, 1, 1, "0")).empty());
  EXPECT_FALSE(platform::CrashReporter::Instance().CustomKeys().contains(
      "GetDropData_MonsterDropItemListAsync Error"));
  EXPECT_TRUE(Await(manager->GetTileDropData_MonsterDropItemListAsync(1, 1, 1, "")).empty());
  EXPECT_TRUE(platform::CrashReporter::Instance().CustomKeys().contains(
      "GetDropData_MonsterDropItemListAsync Error"));
  EXPECT_EQ(0, invocations.load());

  MSP_ItemData item;
  item.Key = "Item_Weapon_1";
  // The payload for a monster is an encoded list, even when it holds a single item.
  const std::vector<MSP_ItemData> list{item};
  // Each monster key maps to its own Base64 text, and the client decodes them one by one into the
  // map it returns.
  Script(1003, Json{{"dropData", {{"Monster_1", base::Base64Encode(serialization::Encode(list))}}}});
  const auto drops = Await(manager->GetTileDropData_MonsterDropItemListAsync(1, 1, 1, "Room_1"));
  ASSERT_EQ(1u, drops.size());
  EXPECT_EQ("Item_Weapon_1", drops.at("Monster_1").at(0).Key.str());
  // Bytes that are no item list: logged, and the caller gets the empty map.
  Script(1003, Json{{"dropData", {{"Monster_1", "wQ=="}}}});
  EXPECT_TRUE(Await(manager->GetTileDropData_MonsterDropItemListAsync(1, 1, 1, "Room_1")).empty());
}

TEST_F(RequestWrappersTest, ResurrectionSendsItsTypeStoresAdCountersAndRefusesASecondCallInFlight) {
  Script(1007, Json{{"isSuccess", false},
                    {"resurrectionType", 1},
                    {"AdLatestShowedTimeTicks", 99},
                    {"AdShowedCount", 2},
                    {"AdDailyUseTickCount", 1}});
  // Both calls are made before the host is pumped, so the first is certain to be in flight when
  // the second starts.
  auto first = manager->TryResurrect(false);
  auto second = manager->TryResurrect(true);
  // Refused on the spot: the task is complete without any pumping, and its false is not an answer
  // from the server.
  EXPECT_TRUE(second.IsCompleted());  // a force-block protocol already in flight
  EXPECT_FALSE(second.Result());
  EXPECT_FALSE(Await(std::move(first)));
  // Only the first call reached the server; its argument false went out as reqType 2.
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(2, sent[0]["reqType"]);
  // The counters are stored although the answer says isSuccess false.
  EXPECT_EQ(2, store->GetDailyAdsInfo(SignalRManager::ResurrectionAdKey).showedCount);
  const auto [type, ads, diamonds] = Await(manager->GetCurrentResurrectionType());
  EXPECT_EQ(1, type);
  // Asking for the current type uses the same protocol with reqType 0, so the script above answers
  // it too.
  EXPECT_EQ(0, sent.back()["reqType"]);
  EXPECT_EQ(0, ads + diamonds);
}

TEST_F(RequestWrappersTest, AdChecksStoreCountersByKeyWhateverTheyAllow) {
  // The answer forbids the ad but still carries counters, and those must be stored.
  Script(10004, Json{{"data", {Counters(false, 5, 3, 1)}}});
  EXPECT_FALSE(Await(manager->CheckCanShowAD(std::string("Ad_A"))));
  EXPECT_EQ(3, store->GetDailyAdsInfo("Ad_A").showedCount);
  // Entries have no key of their own and are matched to the asked keys by position: 4 goes to Ad_A
  // and 5 to Ad_B. The third has no partner and must be ignored.
  Script(10004, Json{{"data", {Counters(true, 5, 4, 1), Counters(true, 5, 5, 1), Counters(true, 5, 6, 1)}}});
  Await(manager->CheckCanShowAD(std::vector<std::string>{"Ad_A", "Ad_B"}));
  EXPECT_EQ(4, store->GetDailyAdsInfo("Ad_A").showedCount);
  EXPECT_EQ(5, store->GetDailyAdsInfo("Ad_B").showedCount);
  Script(10005, Json::object(), server::ResponseCode::Fail);
  EXPECT_FALSE(Await(manager->ShowAD("Ad_C")));
  // A refusal leaves nothing behind, so the key still reads as untouched.
  EXPECT_EQ(0, store->GetDailyAdsInfo("Ad_C").showedCount);
}

TEST_F(RequestWrappersTest, APurchaseAppliesWhatItChangedAndEveryOutcomeHidesTheProductPopup) {
  RecordingScreens screens;
  // Adding the component is what lets it register as the main menu before the purchase.
  auto* lobby = engine::GameObject::Create("MainMenu")->AddComponent<LobbyFake>();
  auto gold = Row<MSP_Shop>("Shop_Gold");
  // Selects the currency the product is paid in, and with it which amount in the answer is
  // applied.
  gold->UseGoodsType = 4;
  gold->Get_Item_List = std::vector<base::Text>{"Item_X"};
  gold->PopupPrefabName = "UI_Popup_Product";
  gold->AD_MovieID = "0";
  gold->GroupType = 7;
  core->mspManager->Rows<MSP_Shop>()["Shop_Gold"] = gold;
  // Differs from the 1.0 in the answer below, so a wrongly applied diamond amount would be seen.
  store->SetData("Item_ETC_Diamond", 9.0);
  Script(3001, Json{{"result", 2},
                    {"itemBuyInfo", {{"buyCount", 1}}},
                    {"Item_ETC_Gold", 40.0},
                    {"Item_ETC_Diamond", 1.0}});
  // Result 2 counts as a purchase, just as 1 does in the box tests below.
  EXPECT_TRUE(Await(manager->BuyItem("Shop_Gold")));
  EXPECT_EQ(1, Core::Shop_serverData.at("Shop_Gold").buyCount);
  EXPECT_EQ(40, store->GetData_Double("Item_ETC_Gold", 0));
  EXPECT_EQ(9, store->GetData_Double("Item_ETC_Diamond", 0));  // a gold product leaves diamonds alone
  EXPECT_TRUE(Has(screens.calls, "HidePopUp UI_Popup_Product"));
  EXPECT_TRUE(Has(screens.calls, "UpdateOpenShopGroup 7"));
  EXPECT_EQ((std::vector<std::string>{"Mail on"}), lobby->dots);
  gold->Get_Item_List = std::vector<base::Text>{"0"};  // nothing for the mail box
  EXPECT_TRUE(Await(manager->BuyItem("Shop_Gold")));
  // Still the single dot from the first purchase; "0" in the list stands for no item.
  EXPECT_EQ(1u, lobby->dots.size());

  // Out of currency: the diamond prompt, the buy record unchanged, the popup hidden again.
  gold->UseGoodsType = 3;
  // Forgets the earlier calls, so the popup found hidden below was hidden by this purchase.
  screens.calls.clear();
  Script(3001, Json{{"result", 4}});
  EXPECT_FALSE(Await(manager->BuyItem("Shop_Gold")));  // a refusal is no purchase
  EXPECT_TRUE(Has(PopupCalls(), "uiPopUpManager.Show(UI_PopUp_CurrencyRequest_NeedDiamond)"));
  // The refusal carries no itemBuyInfo. Storing its default would have set the count back to 0.
  EXPECT_EQ(1, Core::Shop_serverData.at("Shop_Gold").buyCount);
  EXPECT_TRUE(Has(screens.calls, "HidePopUp UI_Popup_Product"));

  // No answer: the retry warning and false.
  Script(3001, Json::object(), server::ResponseCode::Fail);
  EXPECT_FALSE(Await(manager->BuyItem("Shop_Gold")));
  auto* popups = dynamic_cast<UIPopUpManagerStandIn*>(core->uiPopUpManager.Get());
  ASSERT_NE(nullptr, popups);
  EXPECT_EQ("UI_Popup_Network_Retry", popups->commonYesNo().description);
}

TEST_F(RequestWrappersTest, AUniqueHeroBoxMarksItsCostumesNewAndRevealsTheDissolvedOnes) {
  RecordingScreens screens;
  CostumeReveal reveal;
  // The screens hand this popup to the purchase, which must fill it as a costume reveal.
  screens.reveal = &reveal;
  auto box = Row<MSP_Shop>("Shop_Box");
  box->Specific_Popup = "UI_Popup_RandomBox_Costume";
  // The box key, not the popup, decides whether costume counts are touched; the equipment test
  // uses another key and expects its count to stay.
  box->Get_ETC_Item_Box_Key = "Item_ETC_RandomBox_HeroBox_100";
  box->AD_MovieID = "0";
  core->mspManager->Rows<MSP_Shop>()["Shop_Box"] = box;
  store->SetData("HeroAutoDissolution", "true");
  // A count other than 0, so the reset below is a visible change for Costume_A; Costume_B has no
  // count yet and gets one.
  store->SetData("HeroAcquisitionCount_Costume_A", 3);
  MSP_ItemData a, b;
  a.Key = "Costume_A";
  b.Key = "Costume_B";
  // Each reward is encoded alone, unlike the drop lists. The dissolution list holds positions in
  // the rewards from 0, so 1 means Costume_B.
  Script(3001,
         Json{{"result", 1},
              {"RandomBoxRewardData",
               {base::Base64Encode(serialization::Encode(a)), base::Base64Encode(serialization::Encode(b))}},
              {"autoDissolutionRewardIndex", {1, 5}}});
  EXPECT_TRUE(Await(manager->BuyItem("Shop_Box")));
  // A dissolved costume is still shown: the popup gets both rewards and the dissolved keys beside
  // them.
  EXPECT_EQ(2u, reveal.shown);
  EXPECT_EQ((std::vector<std::string>{"Costume_B"}), reveal.dissolved);  // index 5 is no reward
  EXPECT_EQ("0", store->GetData("HeroAcquisitionCount_Costume_A").str());
  EXPECT_EQ("0", store->GetData("HeroAcquisitionCount_Costume_B").str());
  // The reveal reloads the player's heroes on its own.
  EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return core->HeroesDataSet().size() == 1; }));
}

TEST_F(RequestWrappersTest, AnEquipmentBoxReloadsTheItemsAndLeavesCostumeCountsAlone) {
  RecordingScreens screens;
  EquipmentReveal reveal;
  screens.reveal = &reveal;
  auto box = Row<MSP_Shop>("Shop_Equipment");
  box->Specific_Popup = "UI_Popup_RandomBox_Equipment";
  box->Get_ETC_Item_Box_Key = "Item_ETC_RandomBox_Equipment";
  box->AD_MovieID = "0";
  core->mspManager->Rows<MSP_Shop>()["Shop_Equipment"] = box;
  // Planted under the same kind of name that a costume would use, to catch a reset made for any
  // reward.
  store->SetData("HeroAcquisitionCount_Item_Weapon_1", 2);
  MSP_ItemData weapon;
  weapon.Key = "Item_Weapon_1";
  Script(3001,
         Json{{"result", 1}, {"RandomBoxRewardData", {base::Base64Encode(serialization::Encode(weapon))}}});
  EXPECT_TRUE(Await(manager->BuyItem("Shop_Equipment")));
  // Only the short form of SetView sets this, so 1 also shows that the popup was filled as an
  // equipment reveal.
  EXPECT_EQ(1u, reveal.shown);
  EXPECT_EQ("2", store->GetData("HeroAcquisitionCount_Item_Weapon_1").str());  // not the unique hero box
  EXPECT_TRUE(Has(screens.calls, "Reveal UI_Popup_RandomBox_Equipment"));
  // The reveal reloads the player's items on its own (the new account's amounts).
  EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return core->ETCDataSet().contains("Item_ETC_Gold"); }));
}

TEST_F(RequestWrappersTest, TheHubsServerLinksAreTheClientsOwn) {
  // The cast is to the interface, so both sides are compared as the same kind of pointer. Another
  // object registered as the shop link would send purchases past this client.
  EXPECT_EQ(static_cast<ShopProtocolLink*>(manager), ShopProtocolLink::Instance());
  auto* outGame = dynamic_cast<OutGameServer*>(core->outGameServer.Get());
  ASSERT_NE(nullptr, outGame);
  // The answer leaves isSuccess out, so success has to come from the body's default and the
  // response code.
  Script(2008, Json{{"BattlePass_CurrentExp", 12}, {"EtcItemDataset", {{"Item_ETC_Gold", 3.0}}}});
  REQ_OutGame_MainMenu_GetBattlePassReward request;
  request.requestType = REQ_OutGame_MainMenu_GetBattlePassReward::RequestType::GetReward_Normal;
  const auto answer = Await(outGame->GetBattlePassReward(request));
  EXPECT_TRUE(answer.IsSuccess());
  EXPECT_TRUE(answer.body.isSuccess);  // left out: carried out
  EXPECT_EQ(12, answer.body.BattlePass_CurrentExp);
  ASSERT_EQ(1u, sent.size());
  // The request above set only its type; the user id was added on the way out from the login.
  EXPECT_EQ(identity->GetUniqueID(), sent[0]["userID"]);  // the header is filled
  // GetReward_Normal travels as the number 1.
  EXPECT_EQ(1, sent[0]["requestType"]);
  // A protocol the local server has no handler for is refused.
  EXPECT_FALSE(Await(outGame->GetEventReward({})).IsSuccess());
}

}  // namespace
}  // namespace halvane::nettest
