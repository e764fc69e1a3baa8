// The pub roulette against the local server on loopback: an ad-free spin that lands on an item
// has the server grant it (a server-first read shows it), and a prize the pub does not offer is
// refused by the server and grants nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "data/balance/BuffSchemas.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/serialization/Serializer.h"
#include "hub/HubLinks.h"
#include "hub/ShopLinks.h"
#include "net/InstantDeviceID.h"
#include "net/NetManagers.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "platform/Localization.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/ingame/SelectShotScreens.h"
#include "ui/ingame/UI_PopUp_Pub_Ads.h"
#include "world/maps/MapLinks.h"

namespace halvane {
namespace {

using LoopbackPairs = std::vector<std::pair<int32_t, int32_t>>;

constexpr const char* LoopbackPotion = "Item_ETC_Potion";

class LoopbackCards final : public ShotSelectManagerLink {
 public:
  LoopbackPairs offer;
  void ResetAll() override {}
  LoopbackPairs GetRandomCards_OverlappedReach(const LoopbackPairs&, int32_t) override { return {}; }
  LoopbackPairs GetAvailableCards_PubBonus_Ad(int32_t) override { return offer; }
};

struct LoopbackVideo final : RewardedVideoLink {
  bool IsAvailable_Video() const override { return true; }
};

template <class T>
void WriteLoopbackSchema(const std::filesystem::path& dir, const SchemaDictionary<T>& rows) {
  const std::vector<uint8_t> bytes = serialization::Encode(rows);
  std::filesystem::create_directories(dir / "balance");
  std::ofstream(dir / "balance" / (std::string(T::SchemaName) + ".bytes"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class PubRouletteLoopbackTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    // Balance rows both sides read: the lobby's ad key (one tick of three views a day), the pub's
    // item group 5 for every chapter, and two item rows: one of group 5, one of a group the pub
    // never offers.
    SchemaDictionary<MSP_Game_Base> ads;
    ads[UI_PopUp_Pub_Ads::LobbyAdKey] = std::make_shared<MSP_Game_Base>();
    ads[UI_PopUp_Pub_Ads::LobbyAdKey]->Key = UI_PopUp_Pub_Ads::LobbyAdKey;
    ads[UI_PopUp_Pub_Ads::LobbyAdKey]->Var_2 = std::vector<int32_t>{1, 3, 60};
    SchemaDictionary<MSP_ChoiceBuff_Base> constants;
    const std::string groupsKey = "ChoiceBuff_Base_Default_PubBonus_AD_Movie_Item_Choice_Boss";
    constants[groupsKey] = std::make_shared<MSP_ChoiceBuff_Base>();
    constants[groupsKey]->Key = groupsKey;
    constants[groupsKey]->Var_0 = std::vector<int32_t>{5};
    SchemaDictionary<MSP_Item_Choice_Boss> items;
    for (const auto& [index, group] : std::vector<std::pair<int32_t, int32_t>>{{1, 5}, {2, 9}}) {
      auto row = std::make_shared<MSP_Item_Choice_Boss>();
      row->Key = "Item_Choice_Boss_" + std::to_string(index);
      row->Index = index;
      row->Group = group;
      row->ItemID = std::string(LoopbackPotion);
      row->ItemCount = 2;
      items[row->Key.str()] = row;
    }
    SchemaDictionary<MSP_Item_ETC> etc;
    etc[LoopbackPotion] = std::make_shared<MSP_Item_ETC>();
    etc[LoopbackPotion]->Key = LoopbackPotion;
    etc[LoopbackPotion]->ItemIcon = std::string("Potion");
    content = temp.path() / "content";
    WriteLoopbackSchema(content, ads);
    WriteLoopbackSchema(content, constants);
    WriteLoopbackSchema(content, items);

    server::GameServerOptions options;
    options.contentDir = content;
    server = std::make_unique<server::GameServer>(options);
    ASSERT_TRUE(server->Start()) << server->Error();
    SignalRManager::SetEndpoint(AppSwitch::UseServer(), server->HubUrl());

    RegisterNetManagers();
    CoreTemplateManagers().shotSelectManager = [this](engine::GameObject& root) -> ShotSelectManagerLink* {
      cards = root.AddComponent<LoopbackCards>();
      return cards;
    };
    PopUpHubTest::SetUp();
    core->mspManager->Set_Game_Base(ads);
    core->mspManager->Set_ChoiceBuff_Base(constants);
    core->mspManager->Set_Item_Choice_Boss(items);
    core->mspManager->Set_Item_ETC(etc);
    auto* identity = dynamic_cast<InstantDeviceID*>(core->instantDeviceID.Get());
    ASSERT_NE(nullptr, identity);
    identity->Init();
    client = dynamic_cast<SignalRManager*>(core->signalRManager.Get());
    ASSERT_NE(nullptr, client);
    auto login = client->CallProtocolAsync<RES_StartLoader_AllInOne>(
        *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_StartLoader_AllInOne>()),
        [this, identity](NetworkDefine::ResponseCode, std::optional<RES_StartLoader_AllInOne> body) {
          if (body && body->login) {
            account = body->login->UniqueID;
            identity->SetUniqueID(account);
          }
        },
        NetworkDefine::LoadingType::Semi);
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return login.IsCompleted(); }));
    ASSERT_NE(0, account);
    core->userSecureDataManager->SetUserADFree(GameDefine::ADFreeType::Reward);
    RewardedVideoLink::SetInstance(&video);
    mapBefore = MapLinks::screens;
    InstallSelectShotScreens();
  }
  void TearDown() override {
    MapLinks::screens = mapBefore;
    RewardedVideoLink::SetInstance(nullptr);
    CoreTemplateManagers().shotSelectManager = nullptr;
    PopUpHubTest::TearDown();
    UnregisterNetManagers();
    SignalRManager::ClearEndpoints();
  }
  // The pub opened by name, as the bonus button and the hub's test hook open it, once its view
  // has the server's word on the video.
  UI_PopUp_Pub_Ads* OpenPub() {
    core->Show_UI_PopUp_Pub_Ads();
    engine::GameObject* open = popUps->GetOpen(UI_PopUp_Pub_Ads::Name);
    auto* pub = open ? open->GetComponent<UI_PopUp_Pub_Ads>() : nullptr;
    EXPECT_TRUE(pub && ::nettest::PumpUntil(host, [&] { return pub->Button_WithoutAds->activeSelf(); }));
    return pub;
  }
  std::optional<std::string> Held(const std::string& key) {
    return server->Requests().WithStore(
        [this, &key](server::AccountStore& s) { return s.PlayerData(account, key); });
  }
  std::string ReadServerFirst(const std::string& key) {
    auto read = core->userSecureDataManager->GetDataAsync(
        UserSecureDataManager::GetDataFirstType::ServerDataFirst, key);
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return read.IsCompleted(); }));
    return read.IsCompleted() ? read.Result().str() : "<no answer>";
  }

  AppSwitch::Scoped switches{false};
  std::filesystem::path content;
  std::unique_ptr<server::GameServer> server;
  SignalRManager* client = nullptr;
  LoopbackCards* cards = nullptr;
  LoopbackVideo video;
  MapScreensLink* mapBefore = nullptr;
  int32_t account = 0;
};

TEST_F(PubRouletteLoopbackTest, AnAdFreeSpinOnAnItemHasTheServerGrantItAndCountTheView) {
  cards->offer.assign(UI_PopUp_Pub_Ads::PrizeCount, {1, 1});
  UI_PopUp_Pub_Ads* pub = OpenPub();
  ASSERT_NE(nullptr, pub);
  pub->Click_AdButton();
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return !pub->_tweeners.empty() || !pub->nowAnimating; }));
  Run(pub->animationDuration + 0.1);
  EXPECT_TRUE(Open(UI_PopUp_Pub_GetReward::Name));
  EXPECT_EQ("2", ReadServerFirst(LoopbackPotion));
  // The server counted the view the ad-free spin stood for.
  EXPECT_EQ(1, core->GetAdsViewData(UI_PopUp_Pub_Ads::LobbyAdKey)->showedCount);
}

// Every spin is a view the server counts, a buff card's too: on a key of three views a day, the
// view after the third spin offers only the close button, with the reason.
TEST_F(PubRouletteLoopbackTest, ThreeBuffSpinsUseTheDaysThreeViewsAndTheFourthShowsTheClose) {
  SchemaDictionary<MSP_Buff_Choice> buffs;
  auto buff = std::make_shared<MSP_Buff_Choice>();
  buff->Key = "Buff_Choice_1";
  buff->Index = 1;
  buff->Icon = base::Text("Icons/Buff_Choice_1");
  buffs[buff->Key.str()] = buff;
  core->mspManager->Set_Buff_Choice(buffs);
  cards->offer.assign(UI_PopUp_Pub_Ads::PrizeCount, {0, 1});
  UI_PopUp_Pub_Ads* pub = OpenPub();
  ASSERT_NE(nullptr, pub);
  for (int32_t spin = 1; spin <= 3; ++spin) {
    SCOPED_TRACE("spin " + std::to_string(spin));
    ASSERT_TRUE(pub->Button_WithoutAds->activeSelf());
    // The wheel turns once the server has counted the view: a new tween joins the earlier ones.
    const size_t turned = pub->_tweeners.size();
    pub->Click_AdButton();
    ASSERT_TRUE(
        ::nettest::PumpUntil(host, [&] { return pub->_tweeners.size() > turned || !pub->nowAnimating; }));
    Run(pub->animationDuration + 0.1);
    ASSERT_TRUE(Open(UI_PopUp_Pub_GetReward::Name));
    popUps->Hide(UI_PopUp_Pub_GetReward::Name);
    // The refreshed view has the server's word on the views left.
    ASSERT_TRUE(::nettest::PumpUntil(
        host, [&] { return pub->Button_WithoutAds->activeSelf() || pub->Button_Close->activeSelf(); }));
    EXPECT_EQ(spin, core->GetAdsViewData(UI_PopUp_Pub_Ads::LobbyAdKey)->showedCount);
  }
  EXPECT_TRUE(pub->Button_Close->activeSelf());
  EXPECT_FALSE(pub->Button_WithoutAds->activeSelf());
  EXPECT_EQ(platform::Localization::Instance()
                .GetTranslation("UI_Shop_Item_CanNotBuy_Ad_Exhausted_AllTicks")
                .value_or("?"),
            Shown(pub->textCollect.Get()));
}

TEST_F(PubRouletteLoopbackTest, APrizeThePubDoesNotOfferIsRefusedAndGrantsNothing) {
  // Group 9 is no group of the pub's rows: a client that offers it is not believed.
  cards->offer.assign(UI_PopUp_Pub_Ads::PrizeCount, {1, 2});
  UI_PopUp_Pub_Ads* pub = OpenPub();
  ASSERT_NE(nullptr, pub);
  pub->Click_AdButton();
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return !pub->nowAnimating; }));
  Run(pub->animationDuration + 0.1);
  EXPECT_FALSE(Open(UI_PopUp_Pub_GetReward::Name));
  EXPECT_FALSE(Held(LoopbackPotion).has_value());
  EXPECT_EQ("", ReadServerFirst(LoopbackPotion));
}

}  // namespace
}  // namespace halvane
