// The operators' notice list and detail on the content's templates over the real popup manager:
// the once-a-day rule, the rows' order and numbers, the reward and link buttons, the claim and
// the shop jump; the hub's game-server link is the recording one, the clocks move by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameUtilsTime.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "hub/RecordingOutGameServer.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/OutGameScreens.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/lobby/LobbyOpeningLinks.h"
#include "ui/rewards/notice/UI_PopUp_GMMessage.h"
#include "ui/shop/ShopScreens.h"
#include "ui/shop/UI_Popup_MiniShop_Halvane.h"

namespace halvane {
namespace {

using base::DateTime;

// Null keys or counts leave the reward fields unset, which differs from the blank and malformed
// texts some cases pass. The fixed date is what the list shows as "26-12-24".
Admin_Notice Notice(int32_t id, int32_t type = 1, const char* keys = nullptr, const char* counts = nullptr) {
  Admin_Notice n;
  n.ID = id;
  n.NoticeType = type;
  n.Title = base::Text("Title " + std::to_string(id));
  n.Message = base::Text("Message " + std::to_string(id));
  n.CreateDate = DateTime(2026, 12, 24);
  if (keys) n.Reward_Key_List = base::Text(keys);
  if (counts) n.Reward_Count_List = base::Text(counts);
  return n;
}

// Each test queues a server answer, lets the core fetch it and works on the popups that result. No
// server runs: the recording link hands out the queued answers and keeps the requests, so a test
// can also prove that nothing was fetched.
class NoticePopupsTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    // The screens are installed after the base SetUp has made the hub, and before any notice can
    // ask for one.
    InstallShopScreens();
    InstallNoticeScreens();
    // Fails here if the hub was built with another kind of link; the tests depend on its queue and
    // its recorded requests.
    server = dynamic_cast<RecordingOutGameServer*>(core->outGameServer.Get());
    ASSERT_NE(nullptr, server);
    SetNow(DateTime(2026, 12, 28, 10));
  }
  void TearDown() override {
    // These registrations are static and would outlive the test. They are taken back while the hub
    // they belong to still exists, before the base tears it down.
    GMMessageShowTodayLink::registered = nullptr;
    OutGameScreens::gmMessageScreen = nullptr;
    ShopScreensLink::SetInstance(nullptr);
    PopUpHubTest::TearDown();
  }
  void SetNow(DateTime utc) { host.clock().SetUtc(utc); }
  UserSecureDataManager& Store() { return *core->userSecureDataManager; }

  UI_PopUp_GMMessage* List() {
    engine::GameObject* open = popUps->GetOpen(UI_PopUp_GMMessage::Name);
    return open ? open->GetComponent<UI_PopUp_GMMessage>() : nullptr;
  }
  UI_PopUp_GMMessage_Detail* Detail() {
    engine::GameObject* open = popUps->GetOpen(UI_PopUp_GMMessage_Detail::Name);
    return open ? open->GetComponent<UI_PopUp_GMMessage_Detail>() : nullptr;
  }
  // The rows under the list, top to bottom.
  std::vector<Item_GMMessage*> Rows() {
    std::vector<Item_GMMessage*> rows;
    // A closed list gives no rows. Inactive children are skipped, as rows kept from an earlier
    // filling do not count as shown.
    engine::Transform* content = List() ? List()->scrollViewContent.Get() : nullptr;
    for (int32_t i = 0; content && i < content->childCount(); ++i)
      if (content->GetChild(i)->gameObject()->activeSelf())
        if (auto* row = content->GetChild(i)->gameObject()->GetComponent<Item_GMMessage>())
          rows.push_back(row);
    return rows;
  }
  void Show(std::vector<Admin_Notice> notices, OrderedSet<int32_t> claimed = {}) {
    RES_OutGame_MainMenu_Notice answer;
    answer.noticeList = std::move(notices);
    answer.noticeRewardAcquiredIDSet = std::move(claimed);
    // The answer has to be queued before the check starts, since the request takes it from there.
    // The frame afterwards lets the list open.
    RecordingOutGameServer::Succeed(server->noticeAnswers, answer);
    core->CheckGMMessage(nullptr).Forget();
    host.Step();
  }
  // Calls the button's handler directly, without the event system, so it does not test whether a
  // finger could reach the button. A failed assertion here leaves this helper but not the test.
  static void Tap(engine::GameObject* object) {
    ASSERT_NE(nullptr, object);
    auto* button = object->GetComponent<engine::Button>();
    ASSERT_NE(nullptr, button);
    button->onClick.Invoke();
  }
  static bool Active(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }
  bool RewardRowShown() {
    UI_PopUp_GMMessage_Detail* detail = Detail();
    // The reward row is the object two levels above the item list, so moving the list within the
    // template breaks this check.
    return detail && detail->Item_List->parent()->parent()->gameObject()->activeSelf();
  }
  // Requires an open detail. Only active cells are counted, because the detail keeps cells of
  // earlier notices and hides them.
  int32_t Cells() {
    int32_t active = 0;
    engine::Transform* items = Detail()->Item_List.Get();
    for (int32_t i = 0; i < items->childCount(); ++i)
      active += items->GetChild(i)->gameObject()->activeSelf();
    return active;
  }

  // Not owned: it points into the hub's core and is valid until the base TearDown.
  RecordingOutGameServer* server = nullptr;
};

// The cases compare dates and not elapsed time: two seconds across midnight are enough to show the
// list again, while nearly 23 hours within one day are not. The turn of the year would catch a
// comparison by day number alone, and a stored date in the future keeps the list away.
TEST_F(NoticePopupsTest, ShowsOncePerCalendarDayOfTheGameTime) {
  struct Case {
    const char* name;
    std::optional<DateTime> dismissed;
    DateTime now;
    bool show;
  } cases[] = {
      {"never dismissed", std::nullopt, DateTime(2026, 12, 28, 10), true},
      {"dismissed today", DateTime(2026, 12, 28, 0, 0, 5), DateTime(2026, 12, 28, 23), false},
      {"dismissed yesterday", DateTime(2026, 12, 27, 23, 59, 59), DateTime(2026, 12, 28, 0, 0, 1), true},
      {"31 December, then 1 January", DateTime(2026, 12, 31, 22), DateTime(2027, 1, 1, 8), true},
      {"a stored time after today", DateTime(2026, 12, 30), DateTime(2026, 12, 28, 9), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Never dismissed is stored as 0 ticks, the same value a missing entry reads as in these
    // tests.
    Store().SetData(UI_PopUp_GMMessage::ShowTodayKey, c.dismissed ? c.dismissed->Ticks() : int64_t{0});
    SetNow(c.now);
    EXPECT_EQ(c.show, UI_PopUp_GMMessage::CheckShow());
    // The lobby asks through this link, so it has to give the same answer as the popup's own
    // check.
    EXPECT_EQ(c.show, GMMessageShowTodayLink::Current().CheckShow());
  }
}

TEST_F(NoticePopupsTest, RowsStandInListOrderNumberedFromTheBottomAndClosingKeepsTheToggle) {
  // A row's number is the count minus its index: 3 - 0 = 3 for the first and 3 - 2 = 1 for the
  // last.
  Show({Notice(7), Notice(8), Notice(9)});
  ASSERT_NE(nullptr, List());
  std::vector<std::string> shown;
  for (Item_GMMessage* row : Rows()) shown.push_back(row->text_No->text() + ":" + row->text_Title->text());
  EXPECT_EQ((std::vector<std::string>{"3:Title 7", "2:Title 8", "1:Title 9"}), shown);
  EXPECT_EQ("26-12-24", Rows()[0]->text_Date->text());
  // The first opening of a run has the toggle on; switched off, closing stores nothing.
  EXPECT_TRUE(List()->toggle->isOn());
  // The toggle is what makes closing store the time. With it off, the key still reads 0 and the
  // list may show again on the same day.
  List()->toggle->SetIsOn(false);
  List()->Hide();
  EXPECT_FALSE(Open(UI_PopUp_GMMessage::Name));
  EXPECT_EQ(0, Store().GetData_Long(UI_PopUp_GMMessage::ShowTodayKey, 0));
  EXPECT_TRUE(UI_PopUp_GMMessage::CheckShow());

  // Reopened from the held list: no new fetch, the toggle now off, the rows not doubled.
  const size_t fetched = server->noticeRequests.size();
  core->ShowGMMessage();
  EXPECT_EQ(fetched, server->noticeRequests.size());
  // The toggle's last state outlives the popup, so the reopened list must not fall back to the
  // initial "on".
  EXPECT_FALSE(List()->toggle->isOn());
  EXPECT_EQ(3u, Rows().size());
  List()->toggle->SetIsOn(true);
  List()->Hide();
  // Exact equality is possible because the clock stands still between closing and reading.
  EXPECT_EQ(GameUtils::GetGameTime().Ticks(), Store().GetData_Long(UI_PopUp_GMMessage::ShowTodayKey, 0));
  EXPECT_FALSE(UI_PopUp_GMMessage::CheckShow());
}

TEST_F(NoticePopupsTest, DetailButtonsFollowTheRewardListAndTheClaimedSet) {
  // The flags are independent. The receive button follows whether the keys parse to a non-empty
  // list that is not yet claimed, the reward row whether there is a cell to show, and the link
  // button the notice type: here 3, 4 and 5 have one, 1 and 2 do not. That is why the key "0"
  // gives a receive button without a reward row. With two keys and one count, only the first key
  // gets a cell.
  struct Case {
    const char* name;
    Admin_Notice notice;
    bool claimed;
    bool rewardRow, receive, received, linkButton;
    int32_t cells;
  } cases[] = {
      {"plain text", Notice(1), false, false, false, false, false, 0},
      {"two rewards", Notice(2, 2, R"(["Item_ETC_Diamond","Item_ETC_Gold"])", "[10, 20]"), false, true, true,
       false, false, 2},
      {"\"0\": no reward row, still one key", Notice(3, 2, R"(["0"])", "[0]"), false, false, true, false,
       false, 0},
      {"claimed already", Notice(4, 5, R"(["Item_ETC_Gold"])", "[5]"), true, true, false, true, true, 1},
      {"keys that are no JSON", Notice(5, 4, "Item_ETC_Gold", "[5]"), false, false, false, false, true, 0},
      {"counts shorter than keys", Notice(6, 3, R"(["Item_ETC_Gold","Item_ETC_Diamond"])", "[5]"), false,
       true, true, false, true, 1},
      {"blank keys", Notice(7, 2, "  ", "[]"), false, false, false, false, false, 0},
  };
  std::vector<Admin_Notice> notices;
  OrderedSet<int32_t> claimed;
  // List and claimed set are built from the same table, so a new case needs no second place to be
  // entered.
  for (const Case& c : cases) {
    notices.push_back(c.notice);
    if (c.claimed) claimed.insert(c.notice.ID);
  }
  Show(notices, claimed);
  const std::vector<Item_GMMessage*> rows = Rows();
  ASSERT_EQ(std::size(cases), rows.size());
  // Rows stand in list order, so index i is case i. The cases run through one list, and a case
  // with two cells is followed by one with none, which would reveal leftovers.
  for (size_t i = 0; i < rows.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    Tap(rows[i]->gameObject());
    UI_PopUp_GMMessage_Detail* detail = Detail();
    ASSERT_NE(nullptr, detail);
    EXPECT_EQ(c.notice.Title.str(), detail->textTitle->text());
    EXPECT_EQ(c.rewardRow, RewardRowShown());
    EXPECT_EQ(c.receive, Active(detail->Btn_GetReward));
    EXPECT_EQ(c.received, Active(detail->Btn_AlreadyGetReward));
    EXPECT_EQ(c.linkButton, Active(detail->Btn_Link));
    // A detail opened after one with more items shows only its own.
    EXPECT_EQ(c.cells, Cells());
    detail->Hide();
  }
}

TEST_F(NoticePopupsTest, AClaimSwitchesTheDetailAndTheListAtOnceAndAFailedOneChangesNothing) {
  Show({Notice(1), Notice(2, 2, R"(["Item_ETC_Diamond"])", "[100]")});
  Tap(Rows()[1]->gameObject());
  UI_PopUp_GMMessage_Detail* detail = Detail();
  ASSERT_TRUE(Active(detail->Btn_GetReward));

  RES_OutGame_MainMenu_Notice refused;
  refused.isGetRewardSuccess = false;
  // Queued after Show has used up its own answer, so the claim is what receives it.
  RecordingOutGameServer::Succeed(server->noticeAnswers, refused);
  Tap(detail->Btn_GetReward.Get());
  host.Step();
  // After a refusal the button stays, so the player can try again, and no reward list opens.
  EXPECT_TRUE(Active(detail->Btn_GetReward));
  EXPECT_FALSE(Open(UI_PopUp_Common_GetItems::Name));

  RES_OutGame_MainMenu_Notice granted;
  // A granted claim answers with the whole list and the claimed IDs, not just with a success flag.
  granted.noticeList = std::vector<Admin_Notice>{Notice(1), Notice(2, 2, R"(["Item_ETC_Diamond"])", "[100]")};
  granted.noticeRewardAcquiredIDSet = OrderedSet<int32_t>{2};
  granted.isGetRewardSuccess = true;
  RecordingOutGameServer::Succeed(server->noticeAnswers, granted);
  Tap(detail->Btn_GetReward.Get());
  host.Step();
  // The last recorded request belongs to the second tap; it must be a claim and name notice 2.
  ASSERT_EQ(REQ_OutGame_MainMenu_Notice::ReqType::GetReward, server->noticeRequests.back().reqType);
  EXPECT_EQ(2, server->noticeRequests.back().getRewardNoticeID);
  EXPECT_FALSE(Active(detail->Btn_GetReward));
  EXPECT_TRUE(Active(detail->Btn_AlreadyGetReward));
  EXPECT_TRUE(Open(UI_PopUp_Common_GetItems::Name));
  // The row under the open detail is updated too, without the list being closed and filled again.
  EXPECT_TRUE(Rows()[1]->IsGetReward);

  // Reopened from the lobby button: the held list knows the claim, nothing is fetched.
  detail->Hide();
  List()->Hide();
  const size_t fetched = server->noticeRequests.size();
  core->ShowGMMessage();
  EXPECT_EQ(fetched, server->noticeRequests.size());
  // The detail is built from the held list; if the claim had been noted in the old popup alone,
  // the receive button would be back.
  Tap(Rows()[1]->gameObject());
  EXPECT_TRUE(Active(Detail()->Btn_AlreadyGetReward));
}

TEST_F(NoticePopupsTest, AShopNoticeOfATypeNotOnTheTabsOpensTheMiniShop) {
  auto row = std::make_shared<MSP_Shop>();
  row->Key = base::Text("Shop_Energy_1");
  // A shop type that has no tab in the full shop, which sends the jump to the mini shop.
  row->ShopType = 40;
  core->mspManager->SetRow(row->Key.str(), row);
  Admin_Notice jump = Notice(1, 3);
  // For a shop notice, Data holds the key of the MSP_Shop row to jump to. The second notice names
  // a key that was never set.
  jump.Data = base::Text("Shop_Energy_1");
  Admin_Notice missing = Notice(2, 3);
  missing.Data = base::Text("Shop_Nowhere");
  Show({jump, missing});

  // A row the balance data lacks opens nothing and leaves both popups up.
  Tap(Rows()[1]->gameObject());
  Tap(Detail()->Btn_Link.Get());
  host.Step();
  EXPECT_TRUE(Open(UI_PopUp_GMMessage_Detail::Name));
  EXPECT_FALSE(Open(UI_Popup_MiniShop_Halvane::Name));
  // Closes just the detail; the list stays up for the second tap.
  Detail()->Hide();

  Tap(Rows()[0]->gameObject());
  Tap(Detail()->Btn_Link.Get());
  // The jump closes two popups and opens another, so it is given several frames before the result
  // is read.
  for (int i = 0; i < 5; ++i) host.Step();
  EXPECT_TRUE(Open(UI_Popup_MiniShop_Halvane::Name));
  EXPECT_FALSE(Open(UI_PopUp_GMMessage::Name));
  EXPECT_FALSE(Open(UI_PopUp_GMMessage_Detail::Name));
}

}  // namespace
}  // namespace halvane
