// The line-up as a player reaches it in the running program over the local server: the lobby's
// first node opens the card, the card's start brings up the line-up over its preview with the
// lobby hidden, a tap on the starting hero's cell takes it out of the stored team and its model
// away, a second tap brings both back, and the close button and the back key return to the lobby.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "StageCardDriver.h"
#include "app/Program.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MainThreadQueue.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "net/SignalRLoadingUI.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/lobby/LobbyLinks.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Top.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

class ProgramLineUp : public programtest::ProgramTest {
 protected:
  ~ProgramLineUp() override {
    stagecard::Reset();
  }

  static UserSecureDataManager* Store() {
    Core* core = Core::Instance();
    return core ? core->userSecureDataManager.Get() : nullptr;
  }
  static UIPopUpManagerLink* PopUps() {
    Core* core = Core::Instance();
    return core ? core->uiPopUpManager.Get() : nullptr;
  }
  static UI_PopUp_StageStartPrepare* LineUp() {
    UIPopUpManagerLink* popUps = PopUps();
    return popUps && popUps->CheckIsView(UI_PopUp_StageStartPrepare::Name)
               ? popUps->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name)
               : nullptr;
  }
  static bool Active(const engine::Component* component) {
    return component && component->gameObject() && component->gameObject()->activeInHierarchy();
  }
};

TEST_F(ProgramLineUp, TheCardsStartShowsTheLineUpOverItsPreviewAndClosingReturnsToTheLobby) {
  bool lineUpShown = false, previewOn = false, lobbyOff = false, modelIn = false, modelGone = true,
       modelBack = false, closedToLobby = false, previewOffAfterClose = false, backToLobby = false,
       previewOffAfterBack = false, barRefreshed = false, modelLoaded = false;
  std::string cost, energy, level;
  std::vector<int32_t> afterOut, afterIn;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    ASSERT_TRUE(lobby && lobby->ui_Top);
    engine::UiDriver finger;
    ASSERT_TRUE(finger.Tap(PathOf(lobby->safeArea->Find("Button_Start"))));
    ASSERT_TRUE(Frames(engine, [] {
      UI_PopUp_StageStart* card = stagecard::ShownCard();
      return card && card->GetBalanceData();
    }));
    UI_PopUp_StageStart* card = stagecard::ShownCard();
    ASSERT_TRUE(card->obj_StartButton);
    ASSERT_TRUE(finger.Tap(PathOf(card->obj_StartButton->transform())));
    ASSERT_TRUE(Frames(engine, [] {
      InGamePrepare* preview = InGamePrepare::Instance();
      return LineUp() && preview && preview->initialized;
    }));
    UI_PopUp_StageStartPrepare* lineUp = LineUp();
    InGamePrepare* preview = InGamePrepare::Instance();
    lineUpShown = true;
    previewOn = Active(preview);
    lobbyOff = !Active(lobby);
    cost = lineUp->text_Energy->text();
    energy = lineUp->energy_text->text();
    level = lineUp->text_heroLevel[0]->text();
    modelIn = preview->HeroModelPosition[0]->childCount() == 1;

    // The starting hero's model is in once its slot's loading mark is off; until then its slot
    // takes no toggles.
    modelLoaded = Frames(engine, [&] { return !lineUp->heroLoading[0]; });
    ASSERT_FALSE(lineUp->heroDataList.empty());
    const std::string starter = lineUp->heroDataList.front()->Key.str();
    Frames(
        engine, [&] { return lineUp->GetInventoryItemUIByItemKey(starter) != nullptr; }, 200);
    Item_Hero* cell = lineUp->GetInventoryItemUIByItemKey(starter);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(finger.Tap(PathOf(cell->transform())));
    Frames(
        engine, [] { return false; }, 5);
    afterOut = Store()->GetCurrentHeroTeam();
    modelGone = preview->HeroModelPosition[0]->childCount() == 0;
    cell = lineUp->GetInventoryItemUIByItemKey(starter);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(finger.Tap(PathOf(cell->transform())));
    Frames(
        engine, [] { return false; }, 5);
    afterIn = Store()->GetCurrentHeroTeam();
    modelBack = preview->HeroModelPosition[0]->childCount() == 1;

    // The close button, then the back key on a second showing.
    engine::GameObject* close = engine::UiDriver::Find(PathOf(lineUp->transform()) + "/Panel/Button_Close");
    ASSERT_TRUE(close);
    ASSERT_TRUE(finger.Tap(PathOf(close->transform())));
    Frames(
        engine, [] { return false; }, 5);
    closedToLobby = !LineUp() && Active(lobby);
    previewOffAfterClose = !Active(preview);
    barRefreshed = lobby->ui_Top->Text_Energy && lobby->ui_Top->Text_Energy->text() == "60";

    StageLineUpLink::Current().SetViewAsync(1, 1, nullptr).Forget();
    ASSERT_TRUE(Frames(engine, [] {
      InGamePrepare* shown = InGamePrepare::Instance();
      return LineUp() && shown && shown->initialized && !LineUp()->heroLoading[0];
    }));
    Core* core = Core::Instance();
    ASSERT_TRUE(core && core->backKeyManager);
    // The back key waits for the server's answers in flight, as a player's press would.
    const auto* overlay = dynamic_cast<const SignalRLoadingUI*>(core->signalRLoadingUI.Get());
    Frames(engine, [&] { return !overlay || !overlay->NowLoading(); });
    core->backKeyManager->BackKeyProcess();
    Frames(
        engine, [] { return false; }, 5);
    backToLobby = !LineUp() && Active(lobby);
    previewOffAfterBack = !Active(InGamePrepare::Instance());
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(lineUpShown);
  EXPECT_TRUE(previewOn);
  EXPECT_TRUE(lobbyOff);
  EXPECT_EQ("X 5", cost);
  EXPECT_EQ("60", energy);
  EXPECT_EQ("Lv. 1", level);
  EXPECT_TRUE(modelIn);
  EXPECT_TRUE(modelLoaded);
  EXPECT_EQ((std::vector<int32_t>{-1, -1, -1, -1, -1}), afterOut);
  EXPECT_TRUE(modelGone);
  EXPECT_EQ(5u, afterIn.size());
  EXPECT_NE(-1, afterIn.empty() ? -1 : afterIn[0]);
  EXPECT_TRUE(modelBack);
  EXPECT_TRUE(closedToLobby);
  EXPECT_TRUE(previewOffAfterClose);
  EXPECT_TRUE(barRefreshed);
  EXPECT_TRUE(backToLobby);
  EXPECT_TRUE(previewOffAfterBack);
}

}  // namespace
}  // namespace halvane
