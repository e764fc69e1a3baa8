// The result screen's stage report against the local server over loopback: what it sends, and
// what the answer leaves in the local stores.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "NetFixture.h"
#include "base/Base64.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/serialization/Serializer.h"
#include "net/ProtocolBodies.h"
#include "net/RequestBase.h"
#include "net/RequestRoot.h"
#include "net/SignalRManager.h"
#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"
#include "server/PlayerRequests.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/StageManager.h"
#include "world/stage/flow/UI_PopUp_GameResult.h"

namespace halvane::nettest {
namespace {

using Json = nlohmann::ordered_json;

// The key goes into the row itself as well as serving as the map key at the call sites, so a row
// handed over on its own, as stageRow is, still carries it.
template <class T>
RecordPtr<T> Row(const char* key) {
  auto row = std::make_shared<T>();
  row->Key = key;
  return row;
}

// Runs a real server in the test process on content written to a temporary folder, connects the
// client to it and logs in. A test then opens a stage entry in the server's store, shows a result
// on the screen and compares the screen, the client's store and, where it matters, the server's
// store.
class StageClearReportTest : public NetHubFixture {
 protected:
  // The order matters: the content is on disk before the server pointed at it starts, and the
  // endpoint is set once the server has a URL and before the base fixture is set up. The login
  // comes last of the network steps because it needs the manager taken from core.
  void SetUp() override {
    content = temp.path() / "content";
    SchemaDictionary<MSP_Costume> costumes;
    costumes["Costume_1_1001"] = Row<MSP_Costume>("Costume_1_1001");
    costumes["Costume_1_1001"]->IsDefault = 1;
    Write("Costume", serialization::Encode(costumes));
    stageRow = Row<MSP_NormalStage>("Chapter1_Stage1");
    stageRow->ClearReward_UserExp = 50;
    stageRow->ClearReward_ItemID = std::vector<base::Text>{"Item_ETC_Gold"};
    stageRow->ClearReward_ItemID_Type = std::vector<base::Text>{"Item_ETC"};
    stageRow->ClearReward_ItemCount = std::vector<int32_t>{300};
    // With a rate of 1.0 and a count whose two ends are both 40, the repeat reward is a fixed 40
    // gold, so the tests can expect an exact sum.
    stageRow->RetryClearReward_ItemID = std::vector<base::Text>{"Item_ETC_Gold"};
    stageRow->RetryClearReward_Rate = std::vector<float>{1.0f};
    stageRow->RetryClearReward_Count = std::vector<base::Text>{"[40,40]"};
    SchemaDictionary<MSP_NormalStage> stages;
    stages["Chapter1_Stage1"] = stageRow;
    Write("NormalStage", serialization::Encode(stages));
    // The clear bonus's videos: one tick a day of two views, an hour's cool-down.
    SchemaDictionary<MSP_Game_Base> base;
    for (const char* key :
         {UI_PopUp_GameResult::FirstClearBonusAdKey, UI_PopUp_GameResult::RepeatClearBonusAdKey}) {
      base[key] = Row<MSP_Game_Base>(key);
      base[key]->Var_2 = std::vector<int32_t>{1, 2, 60};
    }
    // One diamond revive per normal stage, at 10 + 5 x (used + 1); no video revive.
    for (const auto& [key, value] :
         {std::pair<const char*, int32_t>{"Game_Base_Hero_Resurrection_ChapterCountMax", 1},
          {"Game_Base_Hero_Resurrection_ChapterCountMax_AD", 0},
          {"Game_Base_Hero_Resurrection_Diamond_Base", 10},
          {"Game_Base_Hero_Resurrection_Diamond_Up", 5}}) {
      base[key] = Row<MSP_Game_Base>(key);
      base[key]->Var_2 = std::vector<int32_t>{0, value};
    }
    Write("Game_Base", serialization::Encode(base));

    server::GameServerOptions options;
    options.contentDir = content;
    server = std::make_unique<server::GameServer>(options);
    // Counts every request before passing it to the server's normal handling. The tests use the
    // count to show how many requests a result caused.
    server->SetJsonRequestHandler([this](const std::string& connection, std::span<const uint8_t> argument) {
      ++invocations;
      return server->Requests().Handle(connection, argument);
    });
    ASSERT_TRUE(server->Start()) << server->Error();
    SignalRManager::SetEndpoint(AppSwitch::UseServer(), server->HubUrl());
    // This class hides the base SetUp, so it has to be called by name. The lines below take core,
    // the manager and the store from what it prepares.
    NetHubFixture::SetUp();
    manager = dynamic_cast<SignalRManager*>(core->signalRManager.Get());
    ASSERT_NE(nullptr, manager);
    store = core->userSecureDataManager.Get();
    auto login = manager->CallProtocolAsync<RES_StartLoader_AllInOne>(
        *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_StartLoader_AllInOne>()),
        [this](NetworkDefine::ResponseCode, std::optional<RES_StartLoader_AllInOne> body) {
          // The account number is the one the server gave at login. OpenEntry uses the same
          // number, so the entries it opens belong to the player who reports.
          if (body && body->login) account = body->login->UniqueID;
          identity->SetUniqueID(account);
        },
        NetworkDefine::LoadingType::Semi);
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return login.IsCompleted(); }));
    // The client gets the same row object that was encoded for the server, so both sides work from
    // equal stage rewards.
    core->mspManager->SetRow("Chapter1_Stage1", stageRow);
    // The team is complete: the report is the only request.
    store->SetData("FirstHeroFullSetData", "true");
    owner = engine::GameObject::Create("StageManager")->AddComponent<StageManager>();
    StageManager::registered = owner;
    screen = engine::GameObject::Create(UI_PopUp_GameResult::PopUpName)->AddComponent<UI_PopUp_GameResult>();
    // The login went through the counting handler too, so the count starts again from zero here.
    invocations = 0;
  }
  // The registered stage manager, the endpoints and the shop data are static and would otherwise
  // carry over into the next test. The server is a member, destroyed only with the fixture, so it
  // is still there while the base fixture tears down.
  void TearDown() override {
    StageManager::registered = nullptr;
    NetHubFixture::TearDown();
    SignalRManager::ClearEndpoints();
    Core::Shop_serverData.clear();
  }
  void Write(const char* schema, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(content / "balance");
    // Each schema is one file, such as balance/Costume.bytes. Binary mode keeps the encoded bytes
    // from being changed by newline translation.
    std::ofstream out(content / "balance" / (std::string(schema) + ".bytes"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Puts the entry straight into the server's store, without a request, so it does not raise
  // invocations. A report closes its entry, so a test that reports twice against the real handler
  // opens one for each. Each drop is kept under its monster's key as a Base64 text of an encoded
  // gold item.
  int64_t OpenEntry(std::vector<std::pair<std::string, double>> goldDrops = {}) {
    return server->Requests().WithStore([&](server::AccountStore& s) {
      const int64_t entry = s.OpenStageEntry(account, 1, 1, 0);
      for (const auto& [monster, count] : goldDrops) {
        MSP_ItemData item;
        item.Key = "Item_ETC_Gold";
        item.Schema = "Item_ETC";
        item.Count = count;
        s.AddStageEntryDrop(entry, monster, base::Base64Encode(serialization::Encode(item)));
      }
      return entry;
    });
  }
  // A result of chapter 1, stage 1 whose first mission was cleared now and whose stars are A and C.
  std::shared_ptr<StageResultData> Result(StageResultType type) {
    auto data = std::make_shared<StageResultData>();
    data->resultType = type;
    data->stageDataSet = std::make_shared<StageDataSet>();
    data->stageDataSet->stageType = GameDefine::StageType::Normal;
    data->stageDataSet->chapterLevel = 1;
    data->stageDataSet->level = 1;
    data->stageDataSet->stageLevel = "Chapter1_Stage1";
    data->ingameResult = std::make_shared<Data_InGameResult>();
    data->inGameStageMission.resize(3);
    // Only the first of the three missions is set. Both flags are true for a win; for a loss both
    // are false and the stars keep their default value.
    data->inGameStageMission[0].isClear = data->inGameStageMission[0].newClear = !IsLostResult(type);
    if (!IsLostResult(type)) data->starData = Data_StageStar(true, false, true);
    return data;
  }
  // Pumps the host until the refresh has completed, so the checks after it see the answer already
  // applied. A failed ASSERT in here ends only this helper, not the test that called it.
  void Show(std::shared_ptr<StageResultData> data) {
    screen->SetGameResultAndRefresh(std::move(data), nullptr);
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return screen->RunningRefresh().IsCompleted(); }));
  }
  // The store keeps numbers as text. A missing or unreadable value gives -1, which keeps it apart
  // from a stored 0.
  double Stored(const char* key) {
    return UserDataText::TryParseDouble(store->GetData(key).str()).value_or(-1);
  }
  // Turns the list into texts such as "Item_ETC_Gold x305", in the screen's order, so a comparison
  // checks the order as well as the counts. A fractional count is cut to its whole part.
  std::vector<std::string> Rewards() const {
    std::vector<std::string> keys;
    for (const MSP_ItemData& item : screen->rewardList)
      keys.push_back(item.Key.str() + " x" + std::to_string(static_cast<int>(item.Count)));
    return keys;
  }
  // The report is answered by the test, which keeps the bodies it was sent.
  void Script(Json answer, server::ResponseCode code) {
    // Replaces the handling of this one protocol; the login and other requests are still answered
    // as before. With a code other than Success the answer is ignored and the report refused. A
    // second call in the same test takes the place of the first, while sent keeps growing.
    server->Requests().SetProtocolHandler(server::PlayerProtocol::StageClearResult,
                                          [this, answer, code](server::RequestContext& c) {
                                            sent.push_back(c.body);
                                            if (code != server::ResponseCode::Success)
                                              return server::ProtocolAnswer::Refuse("scripted");
                                            return server::ProtocolAnswer::Ok(answer);
                                          });
  }

  std::filesystem::path content;
  RecordPtr<MSP_NormalStage> stageRow;
  std::unique_ptr<server::GameServer> server;
  // Raised in the server's handler and read and reset by the test, so it is atomic.
  std::atomic<int> invocations{0};
  std::vector<nlohmann::json> sent;
  // These four pointers are borrowed: the fixture never deletes what they point to.
  SignalRManager* manager = nullptr;
  UserSecureDataManager* store = nullptr;
  StageManager* owner = nullptr;
  UI_PopUp_GameResult* screen = nullptr;
  int32_t account = 0;
};

TEST_F(StageClearReportTest, AWonFirstClearIsReportedOnceAndItsAnswerStored) {
  // Both monsters hold gold on the server, but the client names only Monster_A. The sum is
  // therefore 300 + 5 = 305, and the 9 of Monster_B are not paid.
  OpenEntry({{"Monster_A", 5}, {"Monster_B", 9}});
  owner->AddDropMonster("Monster_A");
  Show(Result(StageResultType::Win));
  EXPECT_EQ(1, invocations.load());
  // The report empties the list, so these monsters are not named again in the next one.
  EXPECT_TRUE(owner->GetDropMonsterIDs().empty());
  EXPECT_TRUE(screen->isFirstClear);
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Gold x305", "Item_ETC_User_Exp x50"}), Rewards());
  EXPECT_EQ(Data_StageStar(true, false, true), store->GetStageStarData("Chapter1_Stage1"));
  EXPECT_EQ(Data_StageStar(true, false, true), store->GetNewStageStarClearData("Chapter1_Stage1"));
  EXPECT_EQ("true", store->GetData("IsStageFirstClearRewardAcquiredChapter1_Stage1").str());
  EXPECT_DOUBLE_EQ(305, Stored("Item_ETC_Gold"));
  // The amount lives in two places on the client, the text in the store and the count in core's
  // data set, and the answer has to reach both.
  EXPECT_DOUBLE_EQ(305, core->ETCDataSet().at("Item_ETC_Gold")->Count);
  // A 0 rather than -1 shows that an amount was stored for diamonds too, though none were won.
  EXPECT_DOUBLE_EQ(0, Stored("Item_ETC_Diamond"));
  EXPECT_EQ(1, UserDataText::TryParseInt32(store->GetData("MaxClearedStage").str()));
  EXPECT_TRUE(screen->gameObject()->activeSelf());

  // The entry is closed: reporting it again is refused and changes nothing.
  Show(Result(StageResultType::Win));
  EXPECT_TRUE(screen->rewardList.empty());
  EXPECT_DOUBLE_EQ(305, Stored("Item_ETC_Gold"));
  EXPECT_TRUE(screen->isFirstClear);  // kept from the last report that answered
}

// Once a full team was set, a team the player left with empty slots stays as it is after a won
// stage; before that, the hero set is refreshed to fill it. The flag is read as the store writes it.
TEST_F(StageClearReportTest, AWonStageFillsTheTeamOnlyUntilAFullTeamWasSet) {
  // One hero and four empty slots, which are written as -1.
  const std::vector<int32_t> team{0, -1, -1, -1, -1};
  for (const bool fullSetBefore : {true, false}) {
    store->SetFirstHeroFullSetData(fullSetBefore);
    // Set again in each round, since the previous round may have changed the team.
    store->SetCurrentHeroTeam(store->GetSelectedHeroTeam(), team);
    OpenEntry();
    invocations = 0;
    Show(Result(StageResultType::Win));
    if (fullSetBefore) {
      EXPECT_EQ(1, invocations.load()) << "only the report";
      EXPECT_EQ(team, store->GetCurrentHeroTeam(store->GetSelectedHeroTeam()));
    } else {
      EXPECT_EQ(2, invocations.load()) << "the report and the hero set's refresh";
    }
  }
}

// The sums are 300 for the first clear and 40 for the second, so 340 in the store. The repeat
// gives no user experience, so its list has the gold alone.
TEST_F(StageClearReportTest, ARepeatClearGetsTheRepeatReward) {
  OpenEntry();
  Show(Result(StageResultType::Win));
  OpenEntry();
  auto again = Result(StageResultType::Win);
  again->inGameStageMission[0].newClear = false;  // held from the first clear
  Show(again);
  EXPECT_FALSE(screen->isFirstClear);
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Gold x40"}), Rewards());
  EXPECT_DOUBLE_EQ(340, Stored("Item_ETC_Gold"));
}

TEST_F(StageClearReportTest, ALossReportsNoClearAndNoStars) {
  // Scripted so that the body sent can be examined. The answer pays nothing, so what is checked
  // below comes from the client's own handling of a loss.
  Script(Json{{"rewardItems", Json::array()}, {"BattlePass_CurrentExp", -1}}, server::ResponseCode::Success);
  owner->AddDropMonster("Monster_A");
  Show(Result(StageResultType::Fail));
  ASSERT_EQ(1u, sent.size());
  EXPECT_FALSE(sent[0]["isClear"].get<bool>());
  EXPECT_TRUE(sent[0]["gainStars"].empty());
  // The monsters that dropped something are reported on a loss as well, and the list is emptied
  // just as after a win.
  EXPECT_EQ(nlohmann::json::array({"Monster_A"}), sent[0]["monsterKey"]);
  EXPECT_TRUE(owner->GetDropMonsterIDs().empty());
  EXPECT_EQ(Data_StageStar{}, store->GetStageStarData("Chapter1_Stage1"));
  EXPECT_TRUE(store->GetData("IsStageFirstClearRewardAcquiredChapter1_Stage1").IsNullOrEmpty());
}

TEST_F(StageClearReportTest, ARefusedReportChangesNoStoreAndABadItemIsSkipped) {
  Script(Json::object(), server::ResponseCode::Fail);
  // Compared with its value before the report rather than with a fixed number, since the point is
  // that a refusal leaves it unchanged.
  const double gold = Stored("Item_ETC_Gold");
  Show(Result(StageResultType::Win));
  EXPECT_TRUE(screen->rewardList.empty());
  EXPECT_DOUBLE_EQ(gold, Stored("Item_ETC_Gold"));
  EXPECT_TRUE(store->GetData("MaxClearedStage").IsNullOrEmpty());

  MSP_ItemData diamond;
  diamond.Key = "Item_ETC_Diamond";
  diamond.Schema = "Item_ETC";
  diamond.Count = 3;
  // One answer mixes good and bad parts: the first reward and the entry for hero 4 do not decode,
  // while the diamond and its stored amount do. The bad parts must be dropped without losing the
  // good ones.
  Script(Json{{"rewardItems", Json::array({base::Base64Encode(std::string("\xc1\xc1")),
                                           base::Base64Encode(serialization::Encode(diamond))})},
              {"isFirstClear", true},
              {"HeroDataset", Json{{"4", base::Base64Encode(std::string("\xc1"))}}},
              {"EtcItemDataset", Json{{"Item_ETC_Diamond", 3.0}}}},
         server::ResponseCode::Success);
  Show(Result(StageResultType::Win));
  // The scripted answer holds no experience item, so the x50 entry is added by the client, from
  // the stage row's 50 for a first clear.
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Diamond x3", "Item_ETC_User_Exp x50"}), Rewards());
  EXPECT_DOUBLE_EQ(3, Stored("Item_ETC_Diamond"));
  EXPECT_FALSE(core->HeroesDataSet().contains(4));
}

TEST_F(StageClearReportTest, ARefusedWonReportStoresNoStarAndOffersNoBonus) {
  Script(Json::object(), server::ResponseCode::Fail);
  screen->isFirstClear = true;  // as an earlier result left it
  Show(Result(StageResultType::Win));
  EXPECT_EQ(Data_StageStar{}, store->GetStageStarData("Chapter1_Stage1"));
  EXPECT_FALSE(store->GetNewStageStarClearData("Chapter1_Stage1"));
  EXPECT_TRUE(store->GetData("IsStageFirstClearRewardAcquiredChapter1_Stage1").IsNullOrEmpty());
  // A refused report does not reset isFirstClear, so that flag alone must not be enough to offer a
  // bonus.
  EXPECT_EQ(std::nullopt, screen->AdBonusKey());
  EXPECT_TRUE(screen->gameObject()->activeSelf());  // shown with no reward
}

TEST_F(StageClearReportTest, TheVideoBonusPaysTheFirstClearTwiceOnce) {
  OpenEntry();
  Show(Result(StageResultType::Win));
  ASSERT_EQ(std::optional<std::string>(UI_PopUp_GameResult::FirstClearBonusAdKey), screen->AdBonusKey());
  auto bonus = screen->GetAdBonusReward_Async();
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return bonus.IsCompleted(); }));
  // The bonus adds the 300 gold of the first clear once more, making 600, while the experience
  // stays at 50. The screen's list, the store and core's data set must all show the new sum.
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Gold x600", "Item_ETC_User_Exp x50"}), Rewards());
  EXPECT_DOUBLE_EQ(600, Stored("Item_ETC_Gold"));
  EXPECT_DOUBLE_EQ(600, core->ETCDataSet().at("Item_ETC_Gold")->Count);
  EXPECT_EQ(1, store->GetDailyAdsInfo(UI_PopUp_GameResult::FirstClearBonusAdKey).showedCount);

  // Paid once: a second ask changes nothing.
  auto again = screen->GetAdBonusReward_Async();
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return again.IsCompleted(); }));
  EXPECT_TRUE(screen->bonusList.empty());
  EXPECT_DOUBLE_EQ(600, Stored("Item_ETC_Gold"));

  // A repeat clear offers the fivefold key; a loss none.
  OpenEntry();
  auto repeat = Result(StageResultType::Win);
  // With the mission no longer newly cleared, the same win counts as a repeat, which switches the
  // key offered.
  repeat->inGameStageMission[0].newClear = false;
  Show(repeat);
  EXPECT_EQ(std::optional<std::string>(UI_PopUp_GameResult::RepeatClearBonusAdKey), screen->AdBonusKey());
  OpenEntry();
  Show(Result(StageResultType::Fail));
  EXPECT_EQ(std::nullopt, screen->AdBonusKey());
}

TEST_F(StageClearReportTest, AHeroLineUpTheServerTakesBecomesTheSelectedTeamsLineUp) {
  store->SetSelectedHeroTeam(0);
  // Starts from an empty line-up, so the one found after the first send can only come from that
  // send.
  store->SetCurrentHeroTeam(0, {-1, -1, -1, -1, -1});
  // Gives true only when the request completed and the server took the team. It uses EXPECT
  // because a fatal ASSERT cannot be used in a lambda that returns a value. The local task hides
  // the fixture's list named sent.
  const auto send = [this](std::vector<int32_t> team) {
    engine::Task<bool> sent = UI_PopUp_GameResult::Protocol_SetHeroTeamData(std::move(team));
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return sent.IsCompleted(); }));
    return sent.IsCompleted() && sent.Result();
  };
  EXPECT_TRUE(send({0, -1, -1, -1, -1}));
  EXPECT_EQ((std::vector<int32_t>{0, -1, -1, -1, -1}), store->GetCurrentHeroTeam(0));
  // A hero twice is refused on the server; the stored team stays.
  EXPECT_FALSE(send({0, 0, -1, -1, -1}));
  EXPECT_EQ((std::vector<int32_t>{0, -1, -1, -1, -1}), store->GetCurrentHeroTeam(0));
}

TEST_F(StageClearReportTest, APartyRevivedForDiamondsPlaysOnAndTheNextCheckOffersNothing) {
  OpenEntry();
  const auto check = [this] {
    engine::Task<std::tuple<int32_t, int32_t, int32_t>> asked = manager->GetCurrentResurrectionType();
    EXPECT_TRUE(::nettest::PumpUntil(host, [&] { return asked.IsCompleted(); }));
    // An unfinished request gives three times -1, which matches neither of the expected answers.
    return asked.IsCompleted() ? asked.Result() : std::tuple<int32_t, int32_t, int32_t>{-1, -1, -1};
  };
  EXPECT_EQ((std::tuple<int32_t, int32_t, int32_t>{2, 0, 0}), check());
  // After the account's first request, which gives it its starting data.
  server->Requests().WithStore(
      [&](server::AccountStore& s) { s.SetPlayerData(account, "Item_ETC_Diamond", "100"); });
  // Passing false takes the revive paid with diamonds: of the 100 just stored on the server, 15
  // are charged and 85 remain.
  engine::Task<bool> revive = manager->TryResurrect(false);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return revive.IsCompleted(); }));
  EXPECT_TRUE(revive.Result());
  // The server charged 10 + 5 x 1 and counts the revive: none is left.
  EXPECT_EQ("85", server->Requests().WithStore([&](server::AccountStore& s) {
    return s.PlayerData(account, "Item_ETC_Diamond").value_or("");
  }));
  // The first value has gone from 2 to 0, as nothing more is offered, and the last has gone from 0
  // to 1 with the revive used.
  EXPECT_EQ((std::tuple<int32_t, int32_t, int32_t>{0, 0, 1}), check());
}

}  // namespace
}  // namespace halvane::nettest
