// The hot-time windows: the slot and lobby states around each window's hours, the selected
// window, the captions; and the popup on the content's template against the local server: the
// afternoon claimed at 12:30, the server's grant and its refusal of a second claim that day, and
// the popup as the window draws it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/GameUtilsTime.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/ProgressSchemas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDriver.h"
#include "save/UserSecureDataManager.h"
#include "server/RewardRequests.h"
#include "support/TestSupport.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/DrawnPopUps.h"
#include "ui/framework/LoopbackPopUpFixture.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/rewards/hottime/UI_PopUp_HotTime_Reward.h"
#include "window/GameWindow.h"

namespace halvane {
namespace hottimetest {

using base::DateTime;
using State = HotTimeRewardTimeState;
using popuptest::Row;
using popuptest::WriteSchema;

constexpr int64_t Hour = base::TimeSpan::TicksPerHour;
const DateTime Today(2026, 3, 1);  // the first of a month

std::shared_ptr<MSP_Reward_Base> Window(int32_t start, int32_t end,
                                        const char* key = "Reward_Base_TimeAccess_0") {
  auto row = Row<MSP_Reward_Base>(key);
  row->Var_list_int = std::vector<int32_t>{start, end};
  return row;
}

DateTime At(double hours) { return DateTime(Today.Ticks() + static_cast<int64_t>(hours * Hour)); }

TEST(HotTimeRules, TheSlotAndTheLobbyReadEachWindowByTheHour) {
  const DateTime never;
  const DateTime yesterday = At(-15);
  const struct {
    const char* what;
    int32_t start, end;
    DateTime now, claimed;
    State slot, lobby;
  } cases[] = {
      {"before the morning", 7, 10, At(6.5), never, State::NotYet, State::NotYet},
      {"inside, never claimed, the first of a month", 7, 10, At(8), never, State::CanGet, State::CanGet},
      {"inside, claimed yesterday", 7, 10, At(8), yesterday, State::CanGet, State::CanGet},
      {"inside, claimed today", 7, 10, At(9), At(7.5), State::AlreadGet, State::AlreadGet},
      {"the exact end", 7, 10, At(10), never, State::AlreadGet, State::AlreadGet},
      {"a tick after the end", 7, 10, DateTime(At(10).Ticks() + 1), never, State::PastTime, State::PastTime},
      {"after the end, claimed today", 7, 10, At(11), At(9), State::AlreadGet, State::AlreadGet},
      {"inside, a claim dated tomorrow", 7, 10, At(8), At(30), State::CanGet, State::PastTime},
      {"start not below end, at the start", 14, 14, At(14), never, State::AlreadGet, State::AlreadGet},
      {"start above end, later", 20, 8, At(21), never, State::PastTime, State::PastTime},
      {"hours past the day", 22, 25, At(23), never, State::Error, State::Error},
      {"a negative hour", -1, 5, At(3), never, State::Error, State::Error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto row = Window(c.start, c.end);
    EXPECT_EQ(c.slot, HotTime::SlotState(row.get(), c.now, c.claimed));
    EXPECT_EQ(c.lobby, HotTime::LobbyState(row.get(), c.now, c.claimed));
  }
  // A start not below its end never opens, whatever the hour.
  for (int32_t hour = 0; hour < 24; ++hour) {
    EXPECT_NE(State::CanGet, HotTime::SlotState(Window(14, 14).get(), At(hour + 0.5), never)) << hour;
    EXPECT_NE(State::CanGet, HotTime::SlotState(Window(20, 8).get(), At(hour + 0.5), never)) << hour;
  }
  // A row that is missing, or has no hours, is never offered.
  EXPECT_EQ(State::Error, HotTime::SlotState(nullptr, At(8), never));
  EXPECT_EQ(State::Error, HotTime::LobbyState(nullptr, At(8), never));
  auto empty = Row<MSP_Reward_Base>("Reward_Base_TimeAccess_1");
  EXPECT_EQ(State::Error, HotTime::SlotState(empty.get(), At(8), never));
  EXPECT_EQ(State::AlreadGet, State::Error);
}

TEST(HotTimeRules, TheSelectedWindowAndTheCaptions) {
  const struct {
    std::array<State, 3> states;
    int32_t selected;
  } cases[] = {
      {{State::NotYet, State::NotYet, State::NotYet}, 0},
      {{State::CanGet, State::NotYet, State::NotYet}, 0},
      {{State::AlreadGet, State::CanGet, State::NotYet}, 1},
      {{State::PastTime, State::NotYet, State::NotYet}, 1},
      {{State::PastTime, State::PastTime, State::NotYet}, 2},
      {{State::AlreadGet, State::AlreadGet, State::CanGet}, 2},
      // After the night: the morning again.
      {{State::PastTime, State::AlreadGet, State::PastTime}, 0},
      {{State::AlreadGet, State::PastTime, State::AlreadGet}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.selected, HotTime::SelectedSlot(c.states));
  EXPECT_EQ("07:00 ~ 10:00", HotTime::Caption(7, 10));
  EXPECT_EQ("12:00 ~ 14:00", HotTime::Caption(12, 14));
  EXPECT_EQ("Reward_Base_TimeAccess_2", HotTime::RowKey(2));
}

class HotTimeLoopbackTest : public popuptest::LoopbackPopUpTest {
 protected:
  void SetUp() override {
    const auto window = [&](int32_t slot, int32_t start, int32_t end, const char* title) {
      const std::string key = HotTime::RowKey(slot);
      auto row = Window(start, end, key.c_str());
      row->Var_int = 30;
      row->Var_string = std::string("Item_ETC_Energy");
      row->Var_list_string = std::vector<base::Text>{title, "0", "Icons/Items/Icon_Energy"};
      rows[key] = row;
    };
    window(0, 7, 10, "Title_Reward_Base_TimeAccess_0");
    window(1, 12, 14, "Title_Reward_Base_TimeAccess_1");
    window(2, 19, 22, "Title_Reward_Base_TimeAccess_2");
    content = temp.path() / "content";
    WriteSchema(content, rows);
    ASSERT_NO_FATAL_FAILURE(StartServerAndHub());
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    core->mspManager->Set_Reward_Base(rows);
    ASSERT_NO_FATAL_FAILURE(LogIn());
    // The local clock at 12:30 of the server's day (the game clock follows the server's).
    const DateTime now = GameUtils::GetLocalTime();
    host.clock().SetOffset(host.clock().LocalOffset() +
                           base::TimeSpan(12 * Hour + Hour / 2 - now.TimeOfDay().Ticks()));
  }

  UI_PopUp_HotTime_Reward* OpenFromLobby() {
    engine::GameObject* object = popUps->ShowObject(UI_PopUp_HotTime_Reward::Name, true);
    auto* link = object ? object->GetComponent<HotTimePopupLink>() : nullptr;
    if (!link) return nullptr;
    auto showing = link->SetViewAsync();
    if (!::nettest::PumpUntil(host, [&] { return showing.IsCompleted(); })) return nullptr;
    host.Step();
    return object->GetComponent<UI_PopUp_HotTime_Reward>();
  }
  static std::string PathOf(const engine::Transform* node) {
    std::string path;
    for (const engine::Transform* t = node; t; t = t->parent())
      path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
    return path;
  }
  bool TapNode(UI_PopUp_HotTime_Reward* popup, const std::string& path) {
    engine::Transform* node = popup->transform()->Find(path);
    engine::UiDriver finger;
    const bool reached = node && finger.Tap(PathOf(node));
    host.Step();
    return reached;
  }
  UserSecureDataManager& Store() { return *core->userSecureDataManager; }

  testsupport::TempDir temp;
  SchemaDictionary<MSP_Reward_Base> rows;
};

TEST_F(HotTimeLoopbackTest, TheAfternoonIsClaimedOnceAtHalfPastTwelve) {
  // The morning was taken today at 08:00.
  const DateTime today = GameUtils::GetLocalTime().Date();
  Store().SetData("Reward_Base_TimeAccess_0", today.Ticks() + 8 * Hour);
  UI_PopUp_HotTime_Reward* popup = OpenFromLobby();
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ((std::array<State, 3>{State::AlreadGet, State::CanGet, State::NotYet}), popup->states);
  EXPECT_TRUE(popup->canGet);
  EXPECT_FALSE(popup->Obj_SelectedList[0]->activeSelf());
  EXPECT_TRUE(popup->Obj_SelectedList[1]->activeSelf());
  EXPECT_EQ("07:00 ~ 10:00", Shown(popup->TimeData[0].Time_text.Get()));
  EXPECT_EQ("12:00 ~ 14:00", Shown(popup->TimeData[1].Time_text.Get()));
  EXPECT_EQ("x 30", Shown(popup->Count_Text.Get()));
  // The slots wear their states' looks, the claim button the yellow one.
  EXPECT_EQ("UI_HotTime_Slot_Get", popup->TimeData[0].Icon->sprite());
  EXPECT_EQ("UI_HotTime_Slot_CanGet", popup->TimeData[1].Icon->sprite());
  EXPECT_EQ("UI_HotTime_Slot_Remain", popup->TimeData[2].Icon->sprite());
  EXPECT_EQ("UI_HotTime_Btn_Yellow", popup->CanGet->sprite());

  // A new account holds the full 60 energy (the server's default without a row of its own).
  ASSERT_TRUE(TapNode(popup, "Panel/Btn_Get"));
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return Open(UI_PopUp_Common_GetItems::Name); }));
  ::nettest::PumpUntil(host, [&] { return popup->states[1] == State::AlreadGet; });
  EXPECT_EQ("90", ServerValue("Item_ETC_Energy"));
  // The device keeps the claim's local ticks under the window's key, the server its own time.
  const int64_t claimed = Store().GetData_Long("Reward_Base_TimeAccess_1", 0);
  EXPECT_EQ(GameUtils::GetLocalTime().Date().Ticks() + 12 * Hour + Hour / 2, claimed - claimed % (Hour / 2));
  EXPECT_FALSE(ServerValue(std::string(server::HotTimeClaimPrefix) + "Reward_Base_TimeAccess_1").empty());
  auto* list = popUps->Get<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name);
  ASSERT_TRUE(list);
  ASSERT_EQ(1u, list->itemData().size());
  EXPECT_EQ("Item_ETC_Energy", list->itemData()[0]->Key.str());
  EXPECT_EQ(30, list->itemData()[0]->Count);
  // Refreshed: nothing is claimable, the button is grey and a tap sends nothing.
  EXPECT_EQ((std::array<State, 3>{State::AlreadGet, State::AlreadGet, State::NotYet}), popup->states);
  EXPECT_FALSE(popup->canGet);
  EXPECT_EQ("UI_HotTime_Btn_Gray", popup->CanGet->sprite());

  // The server refuses a second claim of the window that day, whatever the device says.
  auto request = RequestBase::GetRequest<REQ_OutGame_MainMenu_GetHotTimeReward>();
  request.rewardKey = std::string("Reward_Base_TimeAccess_1");
  auto again =
      CallProtocolAsync<RES_OutGame_MainMenu_GetHotTimeReward>(request, NetworkDefine::LoadingType::Semi);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return again.IsCompleted(); }));
  const auto [code, body] = again.Result();
  EXPECT_EQ(NetworkDefine::ResponseCode::Success, code);
  ASSERT_TRUE(body);
  EXPECT_FALSE(body->isSuccess);
  EXPECT_EQ("90", ServerValue("Item_ETC_Energy"));
}

TEST_F(HotTimeLoopbackTest, TheLobbyButtonLightsWhileAWindowIsOpenAndAsksForAMissingRow) {
  auto object = engine::GameObject::Create("HotTime");
  auto* button = object->AddComponent<UI_Button_HotTime_Reward>();
  auto highlight = engine::GameObject::Create("Highlight");
  highlight->SetActive(false);
  button->Obj_Highlight = highlight;
  // The afternoon's row is not on the device: the lobby asks the server for it.
  core->mspManager->Reward_Base().erase("Reward_Base_TimeAccess_1");
  button->CheckHighLightAsync();
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return highlight->activeSelf(); }));
  EXPECT_TRUE(button->IsHighlightShown());
  EXPECT_TRUE(core->mspManager->Reward_Base().contains("Reward_Base_TimeAccess_1"));
  // Hiding the popup with nothing claimable puts it out.
  button->CheckHighLight({State::AlreadGet, State::PastTime, State::NotYet});
  EXPECT_FALSE(button->IsHighlightShown());
  // A row the server has not either: the window is not offered.
  core->mspManager->Reward_Base().erase("Reward_Base_TimeAccess_1");
  auto missing = button->CheckKey("Reward_Base_TimeAccess_7");
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return missing.IsCompleted(); }));
  EXPECT_EQ(State::Error, missing.Result());
}

TEST_F(HotTimeLoopbackTest, ThePopupIsDrawnInsideTheWindow) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  UI_PopUp_HotTime_Reward* popup = OpenFromLobby();
  ASSERT_NE(nullptr, popup);
  popuptest::ExpectPanelsDrawnInside(host, *window, {popup}, "hottime");
  for (int32_t k = 0; k < 3; ++k)
    EXPECT_TRUE(
        engine::UiDriver::IsShown(PathOf(popup->TimeData[static_cast<size_t>(k)].Time_text->transform())));
}

}  // namespace hottimetest
}  // namespace halvane
