// The server selection's regions, groups, lists and new marks, and the confirmed move, over the
// content's templates in a hub made from its template.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PopUpHubFixture.h"
#include "data/balance/GameBaseSchemas.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/RectTransform.h"
#include "hub/GameSceneManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/SelectServer.h"

namespace halvane {
namespace {

// Opens the selection over regions written into the balance data, so the expected rows follow from
// the numbers in SetUp. A start scene that merely counts its loads stands in for the real restart.
class SelectServerTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    // Ranges include both ends, and the counts say how many servers are open from each start: 0 to
    // 24, 10000 to 10002, 20000 and 30000. The last argument puts ten numbers in a group.
    SetRegions({"[0,9999]", "[10000,19999]", "[20000,29999]", "[30000,39999]"}, {25, 3, 1, 1}, 10);
    // The hub outlives a restart of the start scene, as the boot loader keeps it.
    engine::DontDestroyOnLoad(core->gameObject());
    engine::SceneRegistry::Global().Register(std::string(GameSceneManager::StartLoaderScene),
                                             [this](engine::Scene&) { ++restarts; });
  }
  int restarts = 0;
  // Ranges and counts belong together by index, so both need the same length. The row is replaced
  // whole, which lets a test change the regions midway; a popup opened afterwards works from the
  // new ones.
  void SetRegions(std::vector<std::string> ranges, std::vector<float> counts, int32_t size) {
    auto row = std::make_shared<MSP_Game_Base>();
    row->Key = "Game_Base_ServerChange";
    row->Var_0 = size;
    row->Var_3 = std::vector<base::Text>(ranges.begin(), ranges.end());
    row->Var_4 = counts;
    core->mspManager->Rows<MSP_Game_Base>()[row->Key] = row;
  }
  // The current server is stored before the popup is shown, and the account's answer is handed in
  // directly, so no game server is needed. The closing step lets the scroller lay out its cells
  // before Rows() reads them. Returns null when the popup is missing.
  UI_PopUp_SelectServer* OpenAt(int32_t current, PlayerServerData info = {}) {
    core->userSecureDataManager->SetGameServer(current);
    auto* popup = popUps->ShowAndGet<UI_PopUp_SelectServer>(UI_PopUp_SelectServer::Name, true);
    EXPECT_NE(nullptr, popup);
    if (!popup) return nullptr;
    RES_Account_GetServerInfo answer;
    answer.ServerInfo = std::move(info);
    popup->setData(answer);
    popup->Clicked_Recommend_Server();
    host.Step();
    return popup;
  }
  // The shown rows of a list: "label" with "+" for a new mark and "(name)" for a character.
  static std::vector<std::string> Rows(engine::RecyclingScroller* list) {
    std::vector<std::string> rows;
    for (int32_t i = 0; list && i < list->NumberOfCells(); ++i) {
      auto* cell = dynamic_cast<Item_SelectServer*>(list->GetCellViewAtDataIndex(i));
      // A cell the scroller has not laid out gives null. The placeholder keeps the row count and
      // positions, so a comparison fails visibly rather than skipping the row.
      if (!cell) {
        rows.push_back("<not shown>");
        continue;
      }
      std::string row = cell->Server_text->text();
      if (cell->NewTag->gameObject()->activeSelf()) row += "+";
      if (cell->Icon->activeSelf()) row += "(" + cell->UserNickname->text() + ")";
      rows.push_back(row);
    }
    return rows;
  }
  std::vector<std::string> FullList(UI_PopUp_SelectServer* popup, int32_t start) {
    popup->Clicked_All_Server();
    // A loose group item, outside the scroller, works out the range from the start number. The
    // range is then passed on as a click would pass it, so a group can be chosen even when its
    // button is not laid out.
    Item_SelectServerGroup group;
    group.SetData(start);
    popup->Panel_All_Server_->ClickServerGroupButton(group.Range);
    host.Step();
    return Rows(popup->Panel_All_Server_->scroller.Get());
  }
};

TEST_F(SelectServerTest, GroupsCoverTheOpenServersOfEveryRegion) {
  UI_PopUp_SelectServer* popup = OpenAt(5);
  ASSERT_NE(nullptr, popup);
  popup->Clicked_All_Server();
  host.Step();
  Panel_All_ServerGroup* groups = popup->Panel_All_Server_->Tab.Get();
  ASSERT_NE(nullptr, groups);
  // Twenty-five servers in tens give starts 0, 10 and 20; the regions with three, one and one
  // servers need a single group each.
  EXPECT_EQ((std::vector<int32_t>{0, 10, 20, 10000, 20000, 30000}), groups->ServerGroup);
  std::vector<std::string> labels;
  for (int32_t start : groups->ServerGroup) labels.push_back(SelectServerDefines::GroupLabel(start));
  // Labels count from the region's start, so 10000 reads as U0, and they name the full ten even
  // where fewer servers are open.
  EXPECT_EQ((std::vector<std::string>{"K0~K9", "K10~K19", "K20~K29", "U0~U9", "J0~J9", "C0~C9"}), labels);
  auto* shown = dynamic_cast<Item_SelectServerGroup*>(groups->scroller->GetCellViewAtDataIndex(2));
  ASSERT_NE(nullptr, shown);
  EXPECT_EQ("K20~K29", shown->ServerRange->text());
  // Unlike the label, the range stops at the last open server: 20 to 24, not 29.
  EXPECT_EQ((std::vector<int32_t>{20, 21, 22, 23, 24}), shown->Range);
  // A number in no region gives -1. The 19999 below is the last of the second region, whose index
  // is 1.
  EXPECT_EQ(-1, SelectServerDefines::GetRegion(50000));
  EXPECT_EQ(1, SelectServerDefines::GetRegion(19999));
}

TEST_F(SelectServerTest, TheNewMarkComparesNumbersFromTheRegionsNewestServer) {
  // The player has a character on server 5, with a name but an empty icon path.
  UI_PopUp_SelectServer* popup = OpenAt(5, PlayerServerData{{5, {base::Text("Hero_01"), base::Text("")}}});
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ((std::vector<std::string>{"Korea_5(Hero_01)", "Korea_24+"}),
            Rows(popup->Panel_Recommend_Server_->scroller.Get()));
  EXPECT_EQ((std::vector<std::string>{"K_20", "K_21", "K_22", "K_23", "K_24+"}), FullList(popup, 20));
  EXPECT_EQ(24, popup->Panel_All_Server_->RecommendServer);
  // The mark compares plain numbers with 24, the newest of the current server's region, so 10000
  // and above are all marked.
  EXPECT_EQ((std::vector<std::string>{"U_0+", "U_1+", "U_2+"}), FullList(popup, 10000));
  // The character without an icon path shows the default icon.
  FullList(popup, 0);
  auto* own = dynamic_cast<Item_SelectServer*>(popup->Panel_All_Server_->scroller->GetCellViewAtDataIndex(5));
  ASSERT_NE(nullptr, own);
  EXPECT_EQ(Item_SelectServer::DefaultIcon, own->CharacterImg->sprite());

  // Japan's only server carries no mark; China's does.
  popup = OpenAt(20000);
  EXPECT_EQ((std::vector<std::string>{"J_0"}), FullList(popup, 20000));
  // The limit is one past the only server: 20000 stays below 20001 and has no mark, while 30000 is
  // above it and has one.
  EXPECT_EQ(20001, popup->Panel_All_Server_->RecommendServer);
  EXPECT_EQ((std::vector<std::string>{"C_0+"}), FullList(popup, 30000));
}

TEST_F(SelectServerTest, TheRecommendedListIsTheNewestServerAndThePlayersOwn) {
  UI_PopUp_SelectServer* popup = OpenAt(10000);
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ((std::vector<int32_t>{10000, 10002}), popup->Panel_Recommend_Server_->ServerList);
  EXPECT_EQ((std::vector<std::string>{"US_0", "US_2+"}),
            Rows(popup->Panel_Recommend_Server_->scroller.Get()));
  // On the newest server itself the two entries fall together, so one row is left, without a mark.
  popup = OpenAt(10002);
  EXPECT_EQ((std::vector<std::string>{"US_2"}), Rows(popup->Panel_Recommend_Server_->scroller.Get()));
}

TEST_F(SelectServerTest, AServerOutsideTheRegionsOrTheNamesAndAGroupOfNoneDoNotReadOutOfRange) {
  // A server in no region: only it is recommended, labelled by its number; nothing is new.
  UI_PopUp_SelectServer* popup = OpenAt(50000);
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ((std::vector<std::string>{"50000"}), Rows(popup->Panel_Recommend_Server_->scroller.Get()));
  const std::vector<std::string> korea = FullList(popup, 0);
  ASSERT_EQ(10u, korea.size());
  // With no region for the current server there is no limit to compare with, and K_0 carries no
  // mark.
  EXPECT_EQ("K_0", korea[0]);
  // A fifth region has no name: its number stands for it; a size of 0 counts as 1.
  SetRegions({"[0,3]", "[10,19]", "[20,29]", "[30,39]", "[40,49]"}, {4, 1, 1, 1, 2}, 0);
  EXPECT_EQ(1, SelectServerDefines::GroupSize());
  popup = OpenAt(41);
  // Server 41 is both the player's own and the region's newest, so it is listed once: region index
  // 4, then offset 1 from the start 40.
  EXPECT_EQ((std::vector<std::string>{"4_1"}), Rows(popup->Panel_Recommend_Server_->scroller.Get()));
  popup->Clicked_All_Server();
  EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 10, 20, 30, 40, 41}), popup->Panel_All_Server_->Tab->ServerGroup);
  // With one number to a group, start and end are the same. The "40" is the region index 4
  // followed by offset 0, built like K0, not the server's number.
  EXPECT_EQ("40~40", SelectServerDefines::GroupLabel(40));
}

TEST_F(SelectServerTest, TouchingTheCurrentServerDoesNothingAndAnotherAsksFirst) {
  UI_PopUp_SelectServer* popup = OpenAt(10000);
  ASSERT_NE(nullptr, popup);
  auto* current =
      dynamic_cast<Item_SelectServer*>(popup->Panel_Recommend_Server_->scroller->GetCellViewAtDataIndex(0));
  ASSERT_NE(nullptr, current);
  // Index 0 is the current server 10000 and index 1 the newest, 10002, in the order of the
  // recommended list.
  current->ClickedSelf();
  EXPECT_FALSE(popUps->CheckIsView("UI_PopUp_Common_YesNo"));
  auto* other =
      dynamic_cast<Item_SelectServer*>(popup->Panel_Recommend_Server_->scroller->GetCellViewAtDataIndex(1));
  ASSERT_NE(nullptr, other);
  other->ClickedSelf();
  auto* dialog = popUps->Get<UI_PopUp_Common_YesNo>(UI_PopUp_Common_YesNo::Name);
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(UI_PopUp_Common_YesNo::Yes_No, dialog->ButtonMode);
  EXPECT_EQ("Change server", Shown(dialog->Title.Get()));
  EXPECT_EQ("Move to server US_2? The game restarts.", Shown(dialog->Description.Get()));
  // Asking must change nothing yet; the stored server moves only after Yes.
  EXPECT_EQ(10000, core->userSecureDataManager->GetGameServer());
  // Yes without a game server: the change still switches locally.
  dialog->Click_Yes();
  host.Step();
  EXPECT_EQ(10002, core->userSecureDataManager->GetGameServer());
  // The start scene was loaded exactly once, so the confirmed move also restarted the game.
  EXPECT_EQ(1, restarts);
}

}  // namespace
}  // namespace halvane
