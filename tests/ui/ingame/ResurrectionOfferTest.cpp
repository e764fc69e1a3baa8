// The revive offer over a fallen party: what the server's answer opens, the prices and revives
// left it shows, the count-down's single loss, and the two video roads.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "battle/heroes/InGameOwners.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/ingame/UI_PopUp_ResurrectionRequest.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"

namespace halvane {
namespace {

// The server as the test scripts it: the check's answer, and whether revives are agreed.
class OfferScriptedServer final : public ResurrectionServerLink {
 public:
  // Neither coroutine awaits anything, so the scripted answer is ready as soon as its task runs,
  // and the tests need no more than one host step after an opening or a click.
  engine::Task<std::tuple<int32_t, int32_t, int32_t>> GetCurrentResurrectionType() override {
    ++checks;
    co_return check;
  }
  engine::Task<bool> TryResurrect(bool isAD) override {
    asked.push_back(isAD ? "video" : "diamonds");
    co_return agree;
  }
  // The first number picks the offer: 0 for none, 1 for video, 2 for diamonds. The third is the
  // number of diamond revives already used, so {2, 0, 2} means a diamond offer after two. The
  // tests leave the second at 0.
  std::tuple<int32_t, int32_t, int32_t> check{0, 0, 0};
  bool agree = true;
  int checks = 0;
  // Holds one word per request, in order, so a test can tell which road was taken and also that
  // nothing was asked.
  std::vector<std::string> asked;
};

class OfferRecordingResults final : public GameResultManagerLink {
 public:
  // Appends instead of setting a flag, so a stage lost twice shows up as a second entry. The bool
  // is dropped.
  void SetViewLosePopUp(int32_t resultType, bool) override { losses.push_back(resultType); }
  std::vector<int32_t> losses;
};

class OfferStageManager final : public StageManagerLink {
 public:
  std::shared_ptr<StageDataSet> stageData() const override { return data; }
  void SetStageData(std::shared_ptr<StageDataSet> stage) override { data = std::move(stage); }
  // Keeps a share in the stage last set, so the data stays valid after the code that built it lets
  // go.
  std::shared_ptr<StageDataSet> data;
};

// Answers availability and nothing else. No video ever ends by itself here, so the test calls
// AfterRewardedVideo to hand out the reward.
struct OfferVideoReady final : RewardedVideoLink {
  bool IsAvailable_Video() const override { return true; }
};

// Each test scripts `server`, opens the offer through Offer() and then reads three records:
// `results` for losses, `giveUps` for the opener's action, and the secure data for diamonds and
// revive counts.
class ResurrectionOfferTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    // The base comes first because the rows and the diamonds below go into the `core` it provides.
    PopUpHubTest::SetUp();
    ResurrectionServerLink::registered = &server;
    engine::GameObject* object = engine::GameObject::Create("Stage");
    object->SetActive(false);
    auto* stage = object->AddComponent<InGame>();
    InGameLink::SetInstance(stage);
    stage->stageManager = object->AddComponent<OfferStageManager>();
    results = object->AddComponent<OfferRecordingResults>();
    InGame::SetGameResultManager(results);
    Stage(GameDefine::StageType::Normal);
    SchemaDictionary<MSP_Game_Base> base;
    // Entries at positions 0 to 2: none, Normal, Dungeon.
    Row(base, "Game_Base_Hero_Resurrection_ChapterCountMax", {0, 4, 4});
    Row(base, "Game_Base_Hero_Resurrection_ChapterCountMax_AD", {0, 1, 1});
    Row(base, "Game_Base_Hero_Resurrection_Diamond_Base", {0, 10, 10});
    // The step is multiplied by one more than the revives used: with one used the price is 10 + 5
    // x 2 = 20, with two it is 25.
    Row(base, "Game_Base_Hero_Resurrection_Diamond_Up", {0, 5, 5});
    Row(base, "Game_Base_Hero_Resurrection_WaitingTime", {0, 3, 3});
    Row(base, UI_PopUp_ResurrectionRequest::AdKey, {3, 3, 30});
    core->mspManager->Set_Game_Base(base);
    // Covers the 20 of the diamond revive and leaves 80, the balance that test expects. Changing
    // it or the prices means changing that figure too.
    core->userSecureDataManager->SetData("Item_ETC_Diamond", 100);
  }
  void TearDown() override {
    // The slots are static while `server` is a member of the fixture, so each must be emptied
    // before the fixture goes, or the next test would start with a pointer to a dead object.
    ResurrectionServerLink::registered = nullptr;
    RewardedVideoLink::SetInstance(nullptr);
    InGameLink::SetInstance(nullptr);
    InGame::SetStageData(nullptr);
    PopUpHubTest::TearDown();
  }
  // Replaces the whole row under `key`, and keeps the map's key and the row's own Key equal.
  // Fields other than Key and Var_2 stay at their defaults.
  static void Row(SchemaDictionary<MSP_Game_Base>& rows, const std::string& key,
                  std::vector<int32_t> values) {
    rows[key] = std::make_shared<MSP_Game_Base>();
    rows[key]->Key = key;
    rows[key]->Var_2 = std::move(values);
  }
  // Builds a fresh stage on each call, so a test can change the type between two offers without
  // altering the stage an earlier one saw.
  void Stage(GameDefine::StageType type) {
    auto stage = std::make_shared<StageDataSet>();
    stage->stageType = type;
    stage->chapterLevel = 1;
    stage->level = 3;
    // The revive counts are saved under this string. The tests read them back with the same
    // literal, so the two must change together.
    stage->stageLevel = "Chapter1_Stage3";
    InGame::SetStageData(stage);
  }
  // Opens the offer as the stage flow does, with a give-up that counts its runs.
  UI_PopUp_ResurrectionRequest* Offer() {
    auto* offer = popUps->ShowAndGet<UI_PopUp_ResurrectionRequest>(UI_PopUp_ResurrectionRequest::Name, false);
    EXPECT_NE(nullptr, offer);
    if (!offer) return nullptr;
    // The action captures the fixture and may run during this call or the step below, when there
    // is nothing to offer, or much later, when the count-down ends or the pop-up is hidden.
    offer->Open([this] { ++giveUps; }, true);
    // Lets the server's answer arrive. When this returns, the offer is either laid out or already
    // lost and hidden, so the returned pointer does not prove that it is open.
    host.Step();
    return offer;
  }
  // Reads the object's own switch, not its parents', and counts a null object as off.
  static bool On(const engine::GameObject* o) { return o && o->activeSelf(); }
  static std::string Shown(const engine::Ref<engine::TextMeshText>& text) {
    return text ? text->text() : "<none>";
  }
  // Scaled time, in frames of 1/10 s.
  void Play(double seconds) { host.RunFor(seconds, 0.1); }

  OfferScriptedServer server;
  OfferRecordingResults* results = nullptr;
  int giveUps = 0;
};

TEST_F(ResurrectionOfferTest, NoReviveLosesAtOnceWithoutShowingTheOffer) {
  // The server's "none", and a stage type past the rows' ends although the server offers one.
  for (const auto type : {GameDefine::StageType::Normal, GameDefine::StageType::Raid}) {
    Stage(type);
    server.check =
        type == GameDefine::StageType::Normal ? std::make_tuple(0, 0, 0) : std::make_tuple(2, 0, 0);
    // Both passes share one fixture, so the records start afresh and the counts below belong to a
    // single offer.
    results->losses.clear();
    giveUps = 0;
    Offer();
    EXPECT_EQ(std::vector<int32_t>{2}, results->losses) << static_cast<int>(type);
    EXPECT_EQ(1, giveUps);
    EXPECT_FALSE(Open(UI_PopUp_ResurrectionRequest::Name));
  }
}

TEST_F(ResurrectionOfferTest, TheOffersShowThePriceAndTheRevivesLeft) {
  struct Case {
    std::tuple<int32_t, int32_t, int32_t> check;
    bool diamondBlock, diamondButton, videoButton;
    std::string left, price;
  };
  // Video with nothing used: 4 + 1 left. Diamonds after two used: 10 + 5 x 3 = 25, 4 - 2 left.
  for (const Case& c :
       {Case{{1, 0, 0}, false, false, true, "5", ""}, Case{{2, 0, 2}, true, true, false, "2", "25"}}) {
    server.check = c.check;
    UI_PopUp_ResurrectionRequest* offer = Offer();
    ASSERT_NE(nullptr, offer);
    EXPECT_TRUE(offer->gameObject()->activeSelf());
    EXPECT_EQ(c.diamondBlock, On(offer->Obj_Diamond.Get()));
    EXPECT_EQ(c.diamondButton, On(offer->Btn_Yes.Get()));
    EXPECT_EQ(c.videoButton, On(offer->Btn_Yes_Ad.Get()));
    EXPECT_EQ(c.left, Shown(offer->Text_ResurrectCount));
    // An empty price marks the video case, where the cost text is left unchecked.
    if (!c.price.empty()) {
      EXPECT_EQ(c.price, Shown(offer->Text_ResurrectCost));
    }
    EXPECT_FALSE(On(offer->Icon_Yes_WithoutAd.Get()));
    offer->IsCompleted = true;  // end quietly for the next case
    popUps->Hide(UI_PopUp_ResurrectionRequest::Name);
  }
  // Holds because every case set IsCompleted before hiding; an open offer hidden without it counts
  // as a loss.
  EXPECT_TRUE(results->losses.empty());
}

TEST_F(ResurrectionOfferTest, TheCountDownEndsTheStageOnceAndALaterHideDoesNotAgain) {
  server.check = {2, 0, 0};
  UI_PopUp_ResurrectionRequest* offer = Offer();
  ASSERT_NE(nullptr, offer);
  // Starts with the text shown straight after opening, so the first "3" is recorded before any
  // time is played.
  std::vector<std::string> shown{Shown(offer->Text_ResurrectWaitingTime)};
  // Forty steps of 0.1 s give 4 s, enough for the 3 s wait and still an end to the loop if the
  // offer never closes. Only changes of the text are kept, so ten steps showing the same second
  // add one entry.
  for (int i = 0; i < 40 && offer->gameObject()->activeSelf(); ++i) {
    Play(0.1);
    if (Shown(offer->Text_ResurrectWaitingTime) != shown.back())
      shown.push_back(Shown(offer->Text_ResurrectWaitingTime));
  }
  EXPECT_EQ((std::vector<std::string>{"3", "2", "1", "0"}), shown);
  EXPECT_EQ(std::vector<int32_t>{2}, results->losses);
  EXPECT_EQ(1, giveUps);
  EXPECT_FALSE(Open(UI_PopUp_ResurrectionRequest::Name));
  // The offer is already closed here, so this second hide must add no loss to the one recorded.
  popUps->HideAll();
  EXPECT_EQ(1u, results->losses.size());
  EXPECT_EQ(0, core->userSecureDataManager->GetStageResurrectionCount("Chapter1_Stage3"));
}

TEST_F(ResurrectionOfferTest, HidingAnOpenOfferLosesButDestroyingItDropsTheOffer) {
  // Hidden by other means, the open offer ends the stage as lost; destroyed with its owner (the
  // hub or the app going away), it runs neither the loss nor the opener's action, which may
  // reach objects already gone, and the saved run keeps its revive count.
  for (const bool destroy : {false, true}) {
    server.check = {2, 0, 1};
    results->losses.clear();
    giveUps = 0;
    // A saved count of 1 tells the two endings apart: the loss resets it to 0, while destruction
    // leaves it at 1.
    core->userSecureDataManager->SetStageResurrectionCount("Chapter1_Stage3", 1);
    UI_PopUp_ResurrectionRequest* offer = Offer();
    ASSERT_NE(nullptr, offer);
    ASSERT_TRUE(Open(UI_PopUp_ResurrectionRequest::Name));
    if (destroy) {
      engine::DestroyImmediate(offer->gameObject());
    } else {
      popUps->HideAll();
    }
    // Longer than the 3 s wait, so a count-down that outlived the pop-up would have time to record
    // a loss.
    Play(5);
    EXPECT_EQ(destroy ? std::vector<int32_t>{} : std::vector<int32_t>{2}, results->losses) << destroy;
    EXPECT_EQ(destroy ? 0 : 1, giveUps) << destroy;
    EXPECT_EQ(destroy ? 1 : 0, core->userSecureDataManager->GetStageResurrectionCount("Chapter1_Stage3"))
        << destroy;
  }
}

TEST_F(ResurrectionOfferTest, ADiamondReviveChargesThePriceAndPlaysOn) {
  server.check = {2, 0, 1};  // one used: 10 + 5 x 2 = 20
  UI_PopUp_ResurrectionRequest* offer = Offer();
  ASSERT_NE(nullptr, offer);
  offer->OnConfirmButtonClicked();
  host.Step();
  EXPECT_EQ(std::vector<std::string>{"diamonds"}, server.asked);
  EXPECT_TRUE(offer->IsCompleted);
  EXPECT_FALSE(Open(UI_PopUp_ResurrectionRequest::Name));
  EXPECT_EQ("80", core->userSecureDataManager->GetData("Item_ETC_Diamond").str());
  // The count follows the server's answer: one used plus this revive makes 2, though the test
  // saved none beforehand.
  EXPECT_EQ(2, core->userSecureDataManager->GetStageResurrectionCount("Chapter1_Stage3"));
  // Plays past the 3 s wait to show that the revive also stopped the count-down.
  Play(5);
  EXPECT_TRUE(results->losses.empty());
  EXPECT_EQ(0, giveUps);

  // A refused revive leaves the offer open; too few diamonds ask nothing of the server.
  server.agree = false;
  // The check is unchanged, so the price is again 20 and the 80 diamonds left would cover it. Only
  // the server's refusal keeps this offer open.
  offer = Offer();
  offer->OnConfirmButtonClicked();
  host.Step();
  EXPECT_TRUE(Open(UI_PopUp_ResurrectionRequest::Name));
  EXPECT_FALSE(offer->IsCompleted);
  // Five is below the price of 20. The log is cleared next because the refused attempt has already
  // added its own "diamonds" to it.
  core->userSecureDataManager->SetData("Item_ETC_Diamond", 5);
  server.asked.clear();
  offer->OnConfirmButtonClicked();
  host.Step();
  EXPECT_TRUE(server.asked.empty());
}

TEST_F(ResurrectionOfferTest, AnAdFreeVideoReviveRevivesAtOnceAnotherPlayerWatchesFirst) {
  OfferVideoReady video;
  // The slot does not own the object, so `video` has to live as long as the offers opened in this
  // test.
  RewardedVideoLink::SetInstance(&video);
  server.check = {1, 0, 0};
  // The ad-free pass goes first, so its revive is the first video one saved and the count it
  // checks is exactly 1.
  for (const bool adFree : {true, false}) {
    core->userSecureDataManager->SetUserADFree(adFree ? GameDefine::ADFreeType::Reward
                                                      : GameDefine::ADFreeType::None);
    UI_PopUp_ResurrectionRequest* offer = Offer();
    ASSERT_NE(nullptr, offer);
    EXPECT_EQ(adFree, On(offer->Icon_Yes_WithoutAd.Get()));
    offer->OnConfirmButtonClicked_AD();
    host.Step();
    if (adFree) {
      EXPECT_TRUE(offer->IsCompleted);
      EXPECT_FALSE(Open(UI_PopUp_ResurrectionRequest::Name));
      EXPECT_EQ(1, core->userSecureDataManager->GetStageResurrectionCount_AD("Chapter1_Stage3"));
    } else {
      // The video plays over the diamond layout; its reward revives.
      EXPECT_FALSE(offer->IsCompleted);
      EXPECT_TRUE(On(offer->Obj_Diamond.Get()));
      EXPECT_TRUE(On(offer->Btn_Yes.Get()));
      // Stands for the end of the video. The checks after it need no host step, as the revive is
      // complete when the call returns.
      offer->AfterRewardedVideo();
      EXPECT_TRUE(offer->IsCompleted);
      EXPECT_FALSE(Open(UI_PopUp_ResurrectionRequest::Name));
    }
  }
  // One entry per pass: either road asks the server once, and the watched video does so with the
  // same request as the ad-free revive.
  EXPECT_EQ((std::vector<std::string>{"video", "video"}), server.asked);
  EXPECT_TRUE(results->losses.empty());
}

}  // namespace
}  // namespace halvane
