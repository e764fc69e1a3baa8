// The lobby tutorials that end by entering a stage of chapter 1, as the program plays them on the
// in-process server, tapped through by node name: the talk box's touch area, the overlay's hole
// and, where the hole lets touches through, the line-up below. The screens' own handlers send
// the requests; the server keeps what they change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "app/TestStage.h"
#include "base/Base64.h"
#include "common/AppSwitch.h"
#include "data/serialization/Serializer.h"
#include "engine/DeviceClock.h"
#include "engine/Log.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "hub/HubContent.h"
#include "net/InstantDeviceID.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/AutoRewardRequests.h"
#include "server/GameServer.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/Tutorial_ForceTouch.h"
#include "tutorial/UI_Tutorial_Talk.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ProfilePopups.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Footer.h"
#include "ui/shop/UI_Shop_Halvane.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"
#include "window/GameWindow.h"

namespace halvane {
namespace {

using Type = TutorialManager::TutorialType;

constexpr const char* PurchasePopUp = "UI_Popup_Shop_Description_Halvane_Normal";
constexpr const char* RevealPopUp = "UI_Popup_RandomBox_Costume";

class ProgramStageTutorials : public programtest::ProgramTest {
 protected:
  std::string Db() const { return (data / "server" / server::GameServer::DatabaseFileName).string(); }
  // The account's heroes as the server keeps them: slot to hero key.
  std::map<int32_t, std::string> StoredHeroes(int32_t account) const {
    std::map<int32_t, std::string> heroes;
    server::AccountStore accounts(Db());
    for (const auto& record : accounts.PlayerRecords(account, server::HeroRecord))
      if (const auto bytes = base::Base64Decode(record.data))
        if (const auto hero = serialization::Decode<MSP_HeroData>(*bytes))
          heroes[record.slot] = hero->Key.str();
    return heroes;
  }
  // What a suite needs of the running program to play a tutorial by taps.
  struct Player {
    explicit Player(engine::Engine& running) : engine(running) {}
    engine::Engine& engine;
    Core* core = Core::Instance();
    TutorialManager* director = core->tutorialManager.Get();
    UIPopUpManagerLink* popups = core->uiPopUpManager.Get();
    engine::UiDriver finger;

    UI_Tutorial_Talk* Talk() const { return popups->Get<UI_Tutorial_Talk>(TutorialManager::TalkPopUp); }
    Tutorial_ForceTouch* Overlay() const {
      return popups->Get<Tutorial_ForceTouch>(TutorialManager::ForceTouchPopUp);
    }
    bool WaitingOnTalk() const {
      UI_Tutorial_Talk* box = Talk();
      return box && popups->CheckIsView(TutorialManager::TalkPopUp) && box->touchArea &&
             box->touchArea->activeInHierarchy();
    }
    bool HoleOpen() const {
      Tutorial_ForceTouch* o = Overlay();
      return popups->CheckIsView(TutorialManager::ForceTouchPopUp) && o && o->unMask &&
             o->unMask->gameObject()->activeInHierarchy();
    }
    std::string HolePath() const { return ProgramStageTutorials::PathOf(Overlay()->unMask->transform()); }
    // Waits for the next thing to tap: a line's touch wait or a hole over a settled screen, or
    // what `orElse` waits for. False when the tutorial ended or stopped there.
    bool NextStop(Type type, const std::function<bool()>& orElse = {}) {
      const bool stood = ProgramStageTutorials::Frames(engine, [&] {
        // A hole that lets touches through stays open over the lines after its step.
        return director->currentPlayTutorialType != type ||
               (WaitingOnTalk() && (!HoleOpen() || StepKey().empty())) ||
               (HoleOpen() && ProgramStageTutorials::Idle()) || (orElse && orElse());
      });
      if (!stood || director->currentPlayTutorialType != type) return false;
      engine.Tick();  // the late fit
      return true;
    }
    // Taps the line's touch area, or the hole, once the current stop stands.
    bool TapStop() {
      if (!HoleOpen() || StepKey().empty())
        return finger.Tap(ProgramStageTutorials::PathOf(Talk()->touchArea->transform()));
      return finger.Tap(HolePath());
    }
    // The step key of the action the script stands on; empty for other actions.
    std::string StepKey() const {
      const auto& actions = director->actionItems;
      const int32_t at = director->currentPlayIndex;
      if (!actions || at < 0 || static_cast<size_t>(at) >= actions->size() ||
          !(*actions)[static_cast<size_t>(at)])
        return {};
      const auto& action = *(*actions)[static_cast<size_t>(at)];
      return action.ActionType == static_cast<int32_t>(TutorialManager::ActionType::ClickToInducement) &&
                     action.Arg(0)
                 ? *action.Arg(0)
                 : std::string();
    }
    bool Moved(int32_t from, int limit = 2000) {
      return ProgramStageTutorials::Frames(
          engine, [&] { return director->currentPlayIndex != from; }, limit);
    }
  };
  // The tutorial's lines, for a walk that stopped.
  static std::string TutorialLines(const engine::LogCapture& log) {
    std::string lines;
    for (const auto& line : log.Lines())
      if (line.text.find("Tutorial") != std::string::npos ||
          line.text.find("튜토리얼") != std::string::npos || line.text.find("[Request]") != std::string::npos)
        lines += line.text.substr(0, 240) + "\n";
    return lines;
  }
  static size_t Requests(const engine::LogCapture& log, const std::string& protocol, size_t from = 0) {
    size_t count = 0;
    const std::string head = "[Request] " + protocol + "\n";
    for (size_t i = from; i < log.Lines().size(); ++i)
      if (log.Lines()[i].text.find(head) != std::string::npos) ++count;
    return count;
  }
};

// Saves what the window draws now (kept with HALVANE_KEEP_SCREENSHOT).
struct Pictures {
  Pictures(engine::Engine& engine, const std::filesystem::path& folder) : engine(engine), folder(folder) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The content build's pictures, as the program's window draws them.
    platform::WindowOptions options;
    options.imagesDir = HubContent::ResourcesDir() / "images";
    window = platform::GameWindow::Open(options, &error);
  }
  void Take(const std::string& name) {
    if (!window) return;
    for (int i = 0; i < 3; ++i) {
      window->PumpEvents(engine);
      engine.Tick();
      window->DrawFrame();
    }
    const std::filesystem::path file = folder / (name + ".png");
    std::string problem;
    taken += window->SaveScreenshot(file, &problem) ? 1 : 0;
    if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
      std::filesystem::copy_file(file, std::filesystem::path(keep).replace_filename(file.filename()),
                                 std::filesystem::copy_options::overwrite_existing);
  }
  engine::Engine& engine;
  std::filesystem::path folder;
  std::string error;
  std::unique_ptr<platform::GameWindow> window;
  int taken = 0;
};

// The account's progress set and furthest stage, on the server and on the device.
void SetProgress(const std::string& db, int32_t account, const std::string& started, int32_t stage,
                 const OrderedSet<std::string>& local) {
  server::AccountStore accounts(db);
  accounts.SetPlayerData(account, "TutorialProgress", started);
  accounts.SetPlayerData(account, "MaxClearedStage", std::to_string(stage));
  UserSecureDataManager* store = Core::Instance()->userSecureDataManager.Get();
  store->SetTutorialProgress(local);
  store->SetData("MaxClearedStage", stage);
  // Each cleared stage holds a star: the next one opens.
  for (int32_t cleared = 1; cleared <= stage; ++cleared) {
    const std::string key = "StageStarClearData_Chapter1_Stage" + std::to_string(cleared);
    accounts.SetPlayerData(account, key, "[0]");
    store->SetData(key, base::Text("[0]"));
  }
}

// Stage 1-1 won on an account past its first tutorial, by the lobby's road and the result's
// Accept: the return asks for the due tutorial and for the after-stage offer at once. The
// nickname tutorial starts on the way back from the result, and the offer waits until it has
// ended; the offer's close then starts the line-up tutorial. In no frame is the offer open
// together with the talk box, the nickname prompt or the overlay.
TEST_F(ProgramStageTutorials, TheAfterStageOfferWaitsForTheNicknameTutorialAndTheLineUpTutorialForTheOffer) {
  // The order in which things first happened, by frame.
  struct Moments {
    int nicknameStarted = -1, nicknameEnded = -1, offerShown = -1, offerClosed = -1, lineUpStarted = -1;
    bool nicknameStartedBeforeLobby = false;
  } at;
  std::vector<std::string> overlaps;
  int won = -1, offers = 0;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Player p(engine);
    int32_t account = 0;
    if (InstantDeviceID* identity = InstantDeviceID::FromCore()) account = identity->GetUniqueID();
    ASSERT_NE(0, account);
    SetProgress(Db(), account, R"(["Tutorial_001_v2"])", 0, OrderedSet<std::string>{"Tutorial_001_v2"});
    ASSERT_TRUE(Frames(engine, [&] { return !p.popups->IsViewPopUps() && Idle(); }));
    // The lobby's own checks from here on, over the list its start builds.
    struct LobbyOffers {
      LobbyOffers() { TutorialManager::offerLobbyTutorials = true; }
      ~LobbyOffers() { TutorialManager::offerLobbyTutorials = false; }
    } offersTutorials;
    p.director->InitAsync(false).Forget();

    const std::string offerName(MainMenu::AfterInGamePopup);
    int frame = 0, wait = 0;
    bool stageRunOver = false;
    Type last = Type::None;
    bool offerWasOpen = false;
    // Each frame: what is open, then the player's tap, one every few frames as a player taps.
    const auto each = [&] {
      ++frame;
      const Type now = p.director->currentPlayTutorialType;
      if (now != last) {
        if (now == Type::Tutorial_006 && at.nicknameStarted < 0) {
          at.nicknameStarted = frame;
          at.nicknameStartedBeforeLobby = !stageRunOver;
        }
        if (last == Type::Tutorial_006 && at.nicknameEnded < 0) at.nicknameEnded = frame;
        if (now == Type::Tutorial_002_v2 && at.lineUpStarted < 0) at.lineUpStarted = frame;
        last = now;
      }
      const bool offerOpen = p.popups->CheckIsView(offerName);
      if (offerOpen && !offerWasOpen) {
        ++offers;
        if (at.offerShown < 0) at.offerShown = frame;
      }
      if (!offerOpen && offerWasOpen && at.offerClosed < 0) at.offerClosed = frame;
      offerWasOpen = offerOpen;
      std::string up;
      for (const std::string_view name :
           {TutorialManager::TalkPopUp, TutorialManager::ForceTouchPopUp, UI_PopUp_SetNickName::Name})
        if (p.popups->CheckIsView(name)) up += std::string(up.empty() ? "" : ", ") + std::string(name);
      if (offerOpen && !up.empty()) overlaps.push_back("frame " + std::to_string(frame) + ": " + up);

      if (wait > 0 || now == Type::Tutorial_002_v2) {
        --wait;
        return;
      }
      std::string target;
      if (p.WaitingOnTalk()) {
        target = PathOf(p.Talk()->touchArea->transform());
      } else if (engine::GameObject* prompt = p.popups->CheckIsView(UI_PopUp_SetNickName::Name)
                                                  ? p.popups->GetOpen(UI_PopUp_SetNickName::Name)
                                                  : nullptr) {
        target = PathOf(prompt->transform()) + "/Panel/Button_OK";
      } else if (engine::GameObject* offer =
                     offerOpen && now == Type::None ? p.popups->GetOpen(offerName) : nullptr) {
        target = PathOf(offer->transform()) + "/Panel/Button_Close";
      }
      if (!target.empty() && engine::UiDriver::Reaches(target) && p.finger.Tap(target)) wait = 8;
    };
    app::TestStageHooks road;
    road.playTutorials = true;
    road.afterTick = each;
    std::FILE* lines = std::tmpfile();
    ASSERT_TRUE(lines);
    won = app::RunLobbyStart(engine, lines, 7, road);
    std::fclose(lines);
    stageRunOver = true;
    ASSERT_EQ(app::TestStageWon, won);
    Frames(
        engine,
        [&] {
          each();
          return at.lineUpStarted >= 0;
        },
        3000);
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(overlaps.empty()) << overlaps.size() << " frames, first " << overlaps.front();
  // The nickname tutorial took its turn on the return from the result, before the lobby stood.
  ASSERT_GE(at.nicknameStarted, 0);
  EXPECT_TRUE(at.nicknameStartedBeforeLobby);
  // Its prompt took the name, so the script went on to its end.
  ASSERT_GE(at.nicknameEnded, 0);
  // The offer came once, after the nickname tutorial; the line-up tutorial after the offer.
  EXPECT_EQ(1, offers);
  ASSERT_GE(at.offerShown, 0);
  EXPECT_LT(at.nicknameStarted, at.offerShown);
  EXPECT_LE(at.nicknameEnded, at.offerShown);
  ASSERT_GE(at.lineUpStarted, 0);
  EXPECT_GE(at.lineUpStarted, at.offerClosed);
}

// The line-up tutorial: with the lobby on another chapter the first step opens the card of 1-2
// itself; the start grants Nia and leaves her out of the team, the step's tap puts her in, a tap
// in the formation's hole reaches the line-up without moving the script, a drag onto another slot
// moves it, and the start enters stage 1-2.
TEST_F(ProgramStageTutorials,
       TheLineUpTutorialGrantsNiaForThePlayerToPlaceThenADragAndTheStartEnterStageTwo) {
  AppSwitch::Scoped logs{true};
  engine::LogCapture log;
  int32_t account = 0;
  std::vector<int32_t> teamAfterStart, teamAfterPick;
  std::vector<std::string> keysPointed;
  bool nia = false, tapInHoleKeptStep = false, tapReachedSlot = false, dragAdvanced = false;
  bool fingerDownShown = false, fingerLeftAfterDrag = false, ended = false, entered = false;
  std::string enteredKey, cardKey;
  int pictured = 0;
  // The line that names the new hero, with the line-up it tells of open under it or not.
  int niaLines = 0, niaLinesOverLineUp = 0;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Player p(engine);
    if (InstantDeviceID* identity = InstantDeviceID::FromCore()) account = identity->GetUniqueID();
    ASSERT_NE(0, account);
    SetProgress(Db(), account, R"(["Tutorial_001_v2","Tutorial_006"])", 1,
                OrderedSet<std::string>{"Tutorial_001_v2", "Tutorial_006"});
    // The lobby shows chapter 2: the stage node's step opens the card of 1-2 itself.
    p.core->userSecureDataManager->SetData("Current_View_Chapter", 2);
    Pictures pictures(engine, temp.path());
    ASSERT_TRUE(Frames(engine, [&] { return !p.popups->IsViewPopUps() && Idle(); }));
    p.director->Protocol_CheckAndPlayTutorial(Type::Tutorial_002_v2).Forget();
    ASSERT_TRUE(Frames(engine, [&] { return p.director->currentPlayTutorialType == Type::Tutorial_002_v2; }));
    for (const auto& [index, hero] : p.director->_heroDatas)
      if (hero && hero->Key.str() == "Costume_2_1020") nia = true;
    teamAfterStart = p.core->userSecureDataManager->GetCurrentHeroTeam();

    for (int guard = 0; guard < 60 && p.NextStop(Type::Tutorial_002_v2); ++guard) {
      const int32_t at = p.director->currentPlayIndex;
      if (p.StepKey().empty()) {
        if (p.WaitingOnTalk() && p.Talk()->talkText &&
            p.Talk()->talkText->text().find("Nia") != std::string::npos) {
          ++niaLines;
          if (p.popups->CheckIsView(UI_PopUp_StageStartPrepare::Name)) ++niaLinesOverLineUp;
        }
        ASSERT_TRUE(p.TapStop());
        ASSERT_TRUE(p.Moved(at));
        continue;
      }
      const std::string key = p.StepKey();
      keysPointed.push_back(key);
      if (key == "Tutorial_002_1") {
        auto* card = p.popups->Get<UI_PopUp_StageStart>(UI_PopUp_StageStart::Name);
        if (card) cardKey = card->key();
      }
      if (key == "Tutorial_002_3") {
        auto* lineUp = p.popups->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name);
        ASSERT_TRUE(lineUp && lineUp->HeroDragHanderList.size() >= 2);
        fingerDownShown = p.Overlay()->finger_down && p.Overlay()->finger_down->gameObject()->activeSelf() &&
                          p.Overlay()->finger_down->anchoredPosition() == base::Vector2(0, -577.06f);
        pictures.Take("lineup-formation-drag");
        // A tap inside the hole reaches the line-up's first slot below and leaves the script where
        // it is.
        const std::string second = PathOf(lineUp->HeroDragHanderList[1]->transform());
        const std::string first = PathOf(lineUp->HeroDragHanderList[0]->transform());
        tapReachedSlot = p.finger.Tap(first);
        Frames(
            engine, [] { return false; }, 5);
        tapInHoleKeptStep = p.director->currentPlayIndex == at;
        // The drag of the first slot's hero onto the second: the slot change moves the script.
        const auto from = engine::UiDriver::ScreenRect(first);
        const auto to = engine::UiDriver::ScreenRect(second);
        ASSERT_TRUE(from && to);
        ASSERT_TRUE(p.finger.Drag(first, {to->x - from->x, to->y - from->y}, 8));
        dragAdvanced = p.Moved(at, 200);
        ASSERT_TRUE(dragAdvanced);
        // The drag ended its step: the next line is read with no hand left pressing the slot.
        Tutorial_ForceTouch* overlay = p.Overlay();  // none once the overlay is closed
        engine::RectTransform* hand = overlay ? overlay->finger_down.Get() : nullptr;
        fingerLeftAfterDrag = !hand || !hand->gameObject()->activeInHierarchy();
        continue;
      }
      if (key == "Tutorial_002_4") {
        auto* lineUp = p.popups->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name);
        ASSERT_TRUE(lineUp);
        teamAfterPick = p.core->userSecureDataManager->GetCurrentHeroTeam();
        lineUp->onEnterAnswered = [&](NetworkDefine::ResponseCode,
                                      const std::optional<RES_InGame_EnterStage_v2>& body) {
          entered = body && body->isSuccess;
        };
        enteredKey = lineUp->key();
      }
      ASSERT_TRUE(p.TapStop()) << key << " at " << at << "\n" << TutorialLines(log);
      if (key == "Tutorial_002_4") break;
      ASSERT_TRUE(p.Moved(at)) << key;
    }
    ASSERT_TRUE(Frames(engine, [&] { return entered; })) << TutorialLines(log);
    ended = p.director->currentPlayTutorialType == Type::None;
    pictured = pictures.taken;
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(nia);
  // The server keeps the granted hero; the start placed nobody.
  std::map<int32_t, std::string> heroes = StoredHeroes(account);
  int32_t niaIndex = -1;
  for (const auto& [slot, key] : heroes)
    if (key == "Costume_2_1020") niaIndex = slot;
  ASSERT_NE(-1, niaIndex);
  EXPECT_EQ((std::vector<int32_t>{0, -1, -1, -1, -1}), teamAfterStart);
  EXPECT_EQ(
      (std::vector<std::string>{"Tutorial_002_1", "Tutorial_002_2", "Tutorial_002_3", "Tutorial_002_4"}),
      keysPointed);
  EXPECT_EQ("Chapter1_Stage2", cardKey);
  EXPECT_EQ(1, niaLines);
  EXPECT_EQ(1, niaLinesOverLineUp);
  EXPECT_TRUE(fingerDownShown);
  EXPECT_TRUE(fingerLeftAfterDrag);
  EXPECT_TRUE(tapInHoleKeptStep);
  EXPECT_TRUE(tapReachedSlot);
  EXPECT_TRUE(dragAdvanced);
  // Picked, then the two swapped by the drag.
  EXPECT_EQ((std::vector<int32_t>{niaIndex, 0, -1, -1, -1}), teamAfterPick);
  EXPECT_EQ("Chapter1_Stage2", enteredKey);
  EXPECT_TRUE(entered);
  EXPECT_TRUE(ended);
  EXPECT_EQ(1, pictured);
  EXPECT_EQ(R"(["Tutorial_001_v2","Tutorial_006","Tutorial_002_v2"])",
            server::AccountStore(Db()).PlayerData(account, "TutorialProgress").value_or(""));
}

// One account, two runs of the program. First the idle-hunting reward: the step opens the reward
// popup, the claim goes through the server's 3401, the dialog lists what the account now holds
// more, and stage 1-3 is entered. Then the free hero box: the shop opened by the step, the box's
// cell pointed at, its free purchase through the server's 3001, the wait the reopened shop ends
// once, and stage 1-4 entered.
TEST_F(ProgramStageTutorials, TheIdleRewardIsClaimedIntoStageThreeThenTheFreeHeroBoxLeadsIntoStageFour) {
  AppSwitch::Scoped logs{true};
  engine::LogCapture log;
  int32_t account = 0, firstAccount = 0;
  std::vector<std::string> rewardKeysPointed, rewardStops;
  bool cardUnderStageLine = false;
  bool holeOutOfSight = false, holeOnReceive = false, rewardEntered = false, rewardEnded = false;
  std::string rewardEnteredKey;
  std::vector<std::pair<std::string, double>> listed;
  double goldBefore = 0, goldAfter = 0;
  size_t claims = 0;
  int rewardPictured = 0;
  app::ProgramHooks first;
  first.afterLobby = [&](engine::Engine& engine) {
    Player p(engine);
    if (InstantDeviceID* identity = InstantDeviceID::FromCore()) firstAccount = identity->GetUniqueID();
    ASSERT_NE(0, firstAccount);
    SetProgress(
        Db(), firstAccount, R"(["Tutorial_001_v2","Tutorial_006","Tutorial_002_v2","Tutorial_004_v2"])", 2,
        OrderedSet<std::string>{"Tutorial_001_v2", "Tutorial_006", "Tutorial_002_v2", "Tutorial_004_v2"});
    ASSERT_TRUE(Frames(engine, [&] { return !p.popups->IsViewPopUps() && Idle(); }));
    {
      // The heroes have hunted for an hour.
      server::AccountStore accounts(Db());
      constexpr int64_t TicksPerMinute = 600'000'000;
      accounts.SetPlayerData(firstAccount, server::AutoRewardHunt::StartKey,
                             std::to_string(engine::Clock().UtcNow().Ticks() - 60 * TicksPerMinute));
      goldBefore = std::stod(accounts.PlayerData(firstAccount, "Item_ETC_Gold").value_or("0"));
    }
    Pictures pictures(engine, temp.path());
    p.director->Protocol_CheckAndPlayTutorial(Type::Tutorial_003_v2).Forget();
    ASSERT_TRUE(Frames(engine, [&] { return p.director->currentPlayTutorialType == Type::Tutorial_003_v2; }));
    const size_t from = log.Lines().size();
    for (int guard = 0; guard < 60 && p.NextStop(Type::Tutorial_003_v2); ++guard) {
      const int32_t at = p.director->currentPlayIndex;
      if (p.StepKey().empty()) {
        // The line that tells of stage 1-3's card, with the card open under it or not.
        if (p.WaitingOnTalk() && p.Talk()->talkText &&
            p.Talk()->talkText->text().find("Stage 1-3 is next") != std::string::npos) {
          rewardStops.push_back("stage line");
          cardUnderStageLine = p.popups->CheckIsView(UI_PopUp_StageStart::Name);
        }
        ASSERT_TRUE(p.TapStop());
        ASSERT_TRUE(p.Moved(at));
        continue;
      }
      const std::string key = p.StepKey();
      rewardKeysPointed.push_back(key);
      rewardStops.push_back(key);
      if (key == "Tutorial_003_1") {
        engine::RectTransform* target = p.Overlay()->unMask->fitTarget.Get();
        holeOnReceive = target && target->gameObject()->name() == "Btn_Receive";
      }
      if (key == "Tutorial_003_2") {
        claims = Requests(log, "OutGame_AutoReward_GetReward", from);
        auto* dialog = p.popups->Get<UI_PopUp_Common_YesNo>(UI_PopUp_Common_YesNo::Name);
        ASSERT_TRUE(dialog);
        for (int32_t row = 0; row < dialog->CellDataSet.Count(); ++row)
          for (const auto& item : dialog->CellDataSet.Item(row)._data)
            if (item) listed.emplace_back(item->Key.str(), item->Count);
        server::AccountStore accounts(Db());
        goldAfter = std::stod(accounts.PlayerData(firstAccount, "Item_ETC_Gold").value_or("0"));
        pictures.Take("idle-reward-confirm");
      }
      if (key == "Tutorial_003_5") {
        auto* lineUp = p.popups->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name);
        ASSERT_TRUE(lineUp);
        lineUp->onEnterAnswered = [&](NetworkDefine::ResponseCode,
                                      const std::optional<RES_InGame_EnterStage_v2>& body) {
          rewardEntered = body && body->isSuccess;
        };
        rewardEnteredKey = lineUp->key();
      }
      ASSERT_TRUE(p.TapStop()) << key << "\n" << TutorialLines(log);
      if (key == "Tutorial_003_0") {
        // The reward step runs within the tap: its first fit holds the hole out of sight.
        holeOutOfSight =
            p.Overlay()->unMask->transform()->localPosition().x == 5000 && p.StepKey() == "Tutorial_003_1";
      }
      if (key == "Tutorial_003_5") break;
      ASSERT_TRUE(p.Moved(at)) << key;
    }
    ASSERT_TRUE(Frames(engine, [&] { return rewardEntered; })) << TutorialLines(log);
    rewardEnded = p.director->currentPlayTutorialType == Type::None;
    rewardPictured = pictures.taken;
  };
  ASSERT_EQ(0, Run(first));
  EXPECT_EQ((std::vector<std::string>{"Tutorial_003_0", "Tutorial_003_1", "Tutorial_003_2", "Tutorial_003_3",
                                      "Tutorial_003_4", "Tutorial_003_5"}),
            rewardKeysPointed);
  // The card's line comes over the card the node opened, before the hand on the card's start.
  EXPECT_EQ((std::vector<std::string>{"Tutorial_003_0", "Tutorial_003_1", "Tutorial_003_2", "Tutorial_003_3",
                                      "stage line", "Tutorial_003_4", "Tutorial_003_5"}),
            rewardStops);
  EXPECT_TRUE(cardUnderStageLine);
  EXPECT_TRUE(holeOutOfSight);
  EXPECT_TRUE(holeOnReceive);
  EXPECT_EQ(1u, claims);
  // The dialog lists what the server granted: the account's gold grew by the listed gold.
  double listedGold = -1;
  for (const auto& [key, count] : listed)
    if (key == "Item_ETC_Gold") listedGold = count;
  EXPECT_GT(listedGold, 0);
  EXPECT_DOUBLE_EQ(goldBefore + listedGold, goldAfter);
  EXPECT_EQ("Chapter1_Stage3", rewardEnteredKey);
  EXPECT_TRUE(rewardEntered);
  EXPECT_TRUE(rewardEnded);
  EXPECT_EQ(1, rewardPictured);
  EXPECT_EQ(R"(["Tutorial_001_v2","Tutorial_006","Tutorial_002_v2","Tutorial_004_v2","Tutorial_003_v2"])",
            server::AccountStore(Db()).PlayerData(firstAccount, "TutorialProgress").value_or(""));

  std::map<int32_t, std::string> heroesBefore;
  std::vector<std::string> keysPointed;
  bool purchaseOpenAfterCellTap = false, waiting = false, movedOnce = false, laterOpeningIgnored = false;
  bool shopCoveredByReveal = false, shopBack = false, backToMapClearOfTheShop = false;
  bool ended = false, entered = false;
  int32_t countedKept = -1, newCounted = -1;
  size_t buys = 0;
  std::string enteredKey;
  int pictured = 0;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Player p(engine);
    if (InstantDeviceID* identity = InstantDeviceID::FromCore()) account = identity->GetUniqueID();
    ASSERT_EQ(firstAccount, account);
    // Stage 1-3 cleared since.
    const char* started =
        R"(["Tutorial_001_v2","Tutorial_006","Tutorial_002_v2","Tutorial_004_v2","Tutorial_003_v2"])";
    SetProgress(Db(), account, started, 3,
                OrderedSet<std::string>{"Tutorial_001_v2", "Tutorial_006", "Tutorial_002_v2",
                                        "Tutorial_004_v2", "Tutorial_003_v2"});
    UserSecureDataManager* store = p.core->userSecureDataManager.Get();
    // One of the box's heroes was met three times already.
    store->SetData("HeroAcquisitionCount_Costume_2_1002", 3);
    // The lobby shows chapter 2: the stage node's step passes and the card's step still opens 1-4.
    store->SetData("Current_View_Chapter", 2);
    heroesBefore = StoredHeroes(account);
    Pictures pictures(engine, temp.path());
    ASSERT_TRUE(Frames(engine, [&] { return !p.popups->IsViewPopUps() && Idle(); }));
    p.director->Protocol_CheckAndPlayTutorial(Type::Tutorial_005_v3).Forget();
    ASSERT_TRUE(Frames(engine, [&] { return p.director->currentPlayTutorialType == Type::Tutorial_005_v3; }));
    const size_t from = log.Lines().size();

    // The wait after the purchase: nothing the tutorial points at until the shop is enabled anew.
    const auto waitingForShop = [&] {
      return p.director->IsTrigger_Check_Tutorial005_AfterGatcha && !p.HoleOpen() && !p.WaitingOnTalk() &&
             Idle();
    };
    for (int guard = 0; guard < 60 && p.NextStop(Type::Tutorial_005_v3, waitingForShop); ++guard) {
      const int32_t at = p.director->currentPlayIndex;
      if (waitingForShop()) {
        waiting = true;
        ASSERT_TRUE(Frames(engine, Idle));
        buys = Requests(log, "OutGame_Shop_BuyItem", from);
        // The box's reveal covers the shop. The player watches it through: skips to the faces,
        // closes the new hero's showcase and the reward list; the shop under it comes back.
        engine::GameObject* shop = p.popups->GetOpen(UI_Shop_Halvane::Name);
        ASSERT_TRUE(shop);
        ASSERT_TRUE(p.popups->CheckIsView(RevealPopUp));
        shopCoveredByReveal = !shop->activeInHierarchy();
        const auto tapIn = [&](const char* popUp, const std::string& path) {
          engine::GameObject* open = p.popups->GetOpen(popUp);
          return open && p.finger.Tap(PathOf(open->transform()) + "/" + path);
        };
        for (int guard = 0; guard < 600 && p.popups->CheckIsView(RevealPopUp); ++guard) {
          ASSERT_EQ(at, p.director->currentPlayIndex);
          if (!tapIn("UI_PopUp_Common_GetItems", "Panel/Button_Close") &&
              !tapIn("UI_Popup_RandomBox_NewCostume", "Panel/Button_Close"))
            tapIn(RevealPopUp, "Button_Skip");
          Frames(
              engine, [] { return false; }, 10);
        }
        ASSERT_FALSE(p.popups->CheckIsView(RevealPopUp));
        ASSERT_TRUE(p.Moved(at));
        shopBack = shop->activeInHierarchy();
        Frames(
            engine, [] { return false; }, 5);
        // One action on: its line, which waits on its touch.
        movedOnce = p.director->currentPlayIndex == at + 2 && p.WaitingOnTalk();
        // Enabled once more, the shop moves nothing.
        const int32_t standing = p.director->currentPlayIndex;
        p.director->Check_Tutorial005_AfterGatcha();
        Frames(
            engine, [] { return false; }, 5);
        laterOpeningIgnored = p.director->currentPlayIndex == standing;
        continue;
      }
      if (p.StepKey().empty()) {
        ASSERT_TRUE(p.TapStop());
        ASSERT_TRUE(p.Moved(at));
        continue;
      }
      const std::string key = p.StepKey();
      keysPointed.push_back(key);
      if (key == "Tutorial_005_1") {
        countedKept = store->GetData_Int("HeroAcquisitionCount_Costume_2_1002", 0);
        newCounted = store->GetData_Int("HeroAcquisitionCount_Costume_3_1004", 0);
        pictures.Take("herobox-cell");
      }
      if (key == "Tutorial_005_4") {
        pictures.Take("herobox-back-to-map");
        // The hole over the footer's world tab shows the tab, not the shop's bottom.
        engine::GameObject* shop = p.popups->GetOpen(UI_Shop_Halvane::Name);
        ASSERT_TRUE(shop);
        const auto hole = engine::UiDriver::ScreenRect(p.HolePath());
        const auto page = engine::UiDriver::ScreenRect(PathOf(shop->transform()));
        ASSERT_TRUE(hole && page);
        backToMapClearOfTheShop = hole->Intersect(*page).height <= 2;
      }
      if (key == "Tutorial_005_7") {
        auto* lineUp = p.popups->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name);
        ASSERT_TRUE(lineUp);
        lineUp->onEnterAnswered = [&](NetworkDefine::ResponseCode,
                                      const std::optional<RES_InGame_EnterStage_v2>& body) {
          entered = body && body->isSuccess;
        };
        enteredKey = lineUp->key();
      }
      ASSERT_TRUE(p.TapStop()) << key;
      if (key == "Tutorial_005_1") purchaseOpenAfterCellTap = p.popups->CheckIsView(PurchasePopUp);
      if (key == "Tutorial_005_7") break;
      ASSERT_TRUE(p.Moved(at)) << key;
    }
    ASSERT_TRUE(Frames(engine, [&] { return entered; })) << TutorialLines(log);
    ended = p.director->currentPlayTutorialType == Type::None;
    pictured = pictures.taken;
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_EQ((std::vector<std::string>{"Tutorial_005_0", "Tutorial_005_1", "Tutorial_005_2", "Tutorial_005_4",
                                      "Tutorial_005_6", "Tutorial_005_7"}),
            keysPointed);
  EXPECT_EQ(3, countedKept);
  EXPECT_EQ(1, newCounted);
  EXPECT_TRUE(purchaseOpenAfterCellTap);
  EXPECT_TRUE(waiting);
  EXPECT_EQ(1u, buys);
  EXPECT_TRUE(shopCoveredByReveal);
  EXPECT_TRUE(shopBack);
  EXPECT_TRUE(backToMapClearOfTheShop);
  EXPECT_TRUE(movedOnce);
  EXPECT_TRUE(laterOpeningIgnored);
  // The box gave one hero, which the server keeps.
  EXPECT_EQ(heroesBefore.size() + 1, StoredHeroes(account).size());
  EXPECT_EQ("Chapter1_Stage4", enteredKey);
  EXPECT_TRUE(entered);
  EXPECT_TRUE(ended);
  EXPECT_EQ(2, pictured);
}

// The line-up tutorial played by its debug entry, without the server's start: the line-up lists
// no Nia, so the hero step takes the common recovery, the network block lifted, and the script
// goes on to the formation's line.
TEST_F(ProgramStageTutorials, WithoutNiaInTheLineUpTheHeroStepFailsSoftAndTheScriptGoesOn) {
  AppSwitch::Scoped logs{true};
  engine::LogCapture log;
  bool recovered = false, blockLifted = false, onNextLine = false;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Player p(engine);
    int32_t account = 0;
    if (InstantDeviceID* identity = InstantDeviceID::FromCore()) account = identity->GetUniqueID();
    SetProgress(Db(), account, R"(["Tutorial_001_v2","Tutorial_006"])", 1,
                OrderedSet<std::string>{"Tutorial_001_v2", "Tutorial_006"});
    ASSERT_TRUE(Frames(engine, [&] { return !p.popups->IsViewPopUps() && Idle(); }));
    p.director->Test_Tutorial_002();
    ASSERT_EQ(Type::Tutorial_002_v2, p.director->currentPlayTutorialType);
    for (int guard = 0; guard < 30 && p.NextStop(Type::Tutorial_002_v2); ++guard) {
      const int32_t at = p.director->currentPlayIndex;
      if (p.StepKey() == "Tutorial_002_3") break;
      ASSERT_TRUE(p.TapStop()) << p.StepKey();
      ASSERT_TRUE(p.Moved(at));
    }
    recovered = log.Contains("튜토리얼 예외상황 처리 / no shown cell of Costume_2_1020 in the line-up");
    blockLifted = Idle();
    onNextLine = p.StepKey() == "Tutorial_002_3" || p.WaitingOnTalk();
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(recovered);
  EXPECT_TRUE(blockLifted);
  EXPECT_TRUE(onNextLine);
}

// A shop that lists no hero box: the box's step shows the shop and passes without a purchase
// popup, the free buy's step writes its line and passes too, and the script stands on the wait.
TEST_F(ProgramStageTutorials, WithoutTheHeroBoxInTheShopBothBoxStepsPassAndTheScriptWaits) {
  AppSwitch::Scoped logs{true};
  engine::LogCapture log;
  bool purchaseShown = false, shopShown = false, waiting = false;
  std::vector<std::string> keysPointed;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Player p(engine);
    int32_t account = 0;
    if (InstantDeviceID* identity = InstantDeviceID::FromCore()) account = identity->GetUniqueID();
    SetProgress(Db(), account,
                R"(["Tutorial_001_v2","Tutorial_006","Tutorial_002_v2","Tutorial_004_v2","Tutorial_003_v2"])",
                3,
                OrderedSet<std::string>{"Tutorial_001_v2", "Tutorial_006", "Tutorial_002_v2",
                                        "Tutorial_004_v2", "Tutorial_003_v2"});
    p.core->mspManager->Shop().erase("Shop_HeroBox_100");
    ASSERT_TRUE(Frames(engine, [&] { return !p.popups->IsViewPopUps() && Idle(); }));
    p.director->Protocol_CheckAndPlayTutorial(Type::Tutorial_005_v3).Forget();
    ASSERT_TRUE(Frames(engine, [&] { return p.director->currentPlayTutorialType == Type::Tutorial_005_v3; }));
    const auto waitingForShop = [&] { return p.director->IsTrigger_Check_Tutorial005_AfterGatcha && Idle(); };
    for (int guard = 0; guard < 20 && p.NextStop(Type::Tutorial_005_v3, waitingForShop); ++guard) {
      purchaseShown = purchaseShown || p.popups->CheckIsView(PurchasePopUp);
      if (waitingForShop()) break;
      const int32_t at = p.director->currentPlayIndex;
      if (!p.StepKey().empty()) keysPointed.push_back(p.StepKey());
      ASSERT_TRUE(p.TapStop()) << p.StepKey();
      ASSERT_TRUE(p.Moved(at));
    }
    shopShown = p.popups->CheckIsView(UI_Shop_Halvane::Name);
    waiting = waitingForShop() && !p.popups->CheckIsView(TutorialManager::ForceTouchPopUp);
  };
  ASSERT_EQ(0, Run(hooks));
  // Only the shop button was pointed at.
  EXPECT_EQ((std::vector<std::string>{"Tutorial_005_0"}), keysPointed);
  EXPECT_TRUE(shopShown);
  EXPECT_FALSE(purchaseShown);
  EXPECT_TRUE(log.Contains("상품 없음 ! 상품 구매 이후 튜토리얼 실행 시 이 메시지가 뜹니다."));
  EXPECT_TRUE(waiting);
}

}  // namespace
}  // namespace halvane
