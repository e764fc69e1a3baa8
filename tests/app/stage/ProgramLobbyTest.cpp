// The lobby as the program boots it over the local server: the real "MainMenu", the first stage
// entry that builds the in-game world in its named steps behind the loading canvas, the return
// to the lobby and a later entry that reuses the world without the canvas.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "LobbyByHand.h"
#include "StageCardDriver.h"
#include "app/Program.h"
#include "base/Base64.h"
#include "common/AppSwitch.h"
#include "core/GameUtilsTime.h"
#include "data/serialization/Serializer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/ui/TextMeshText.h"
#include "hub/Core.h"
#include "net/InstantDeviceID.h"
#include "net/ProtocolBodies.h"
#include "net/RequestRoot.h"
#include "net/SignalRManager.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/AutoRewardRequests.h"
#include "server/GameServer.h"
#include "support/TestSupport.h"
#include "ui/ingame/OutGame.h"
#include "ui/ingame/UI_Popup_ContinuePlaying.h"
#include "ui/ingame/UI_Top.h"
#include "ui/ingame/UI_Top_StageInfo.h"
#include "ui/lobby/LobbyLinks.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_AutoPlay.h"
#include "ui/lobby/MainMenu_UI_AutoPlayManager.h"
#include "ui/lobby/MainMenu_UI_AutoPlay_ActorsViewr.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> FirstEntrySteps = {"인게임 통합 로딩 1",
                                                  "초기화 설정",
                                                  "InGame 프리팹 로딩",
                                                  "OutGame 프리팹 로딩",
                                                  "InGame / PathGraph 프리팹 로딩",
                                                  "InGame / LocalAvoidance 프리팹 로딩",
                                                  "InGame ManagedStart / Init_Stage 호출",
                                                  "InGame ManagedStart / SetCutoff 호출",
                                                  "InGame ManagedStart / InitBase 호출",
                                                  "InGame ManagedStart / Init_Monster 호출",
                                                  "InGame ManagedStart / SetCompleteAction_Init 호출",
                                                  "InGame ManagedStart / StartLoadMap_Stage 호출",
                                                  "Core shotSelectManager.Init() 호출",
                                                  "OutGame / ui_Top.Init 호출",
                                                  "OutGame / ui_LeftArea.Init 호출",
                                                  "MainMenu / End / "};

struct AfterAbandonedRun;
enum class OfferAnswer;

class ProgramLobby : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("HALVANE_CONTENT_DIR", (testsupport::SourceDir() / "content").c_str(), 1);
    ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 1);
    ::setenv("HALVANE_CONFIG", (testsupport::SourceDir() / "config" / "halvane.conf").c_str(), 1);
  }
  ProgramLobby() {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }
  ~ProgramLobby() override {
    StageStartCardStandIn::Instance().ClearCalls();
    StageStartCardStandIn::Instance().completion = nullptr;
    stagecard::Reset();
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }

  int Run(const app::ProgramHooks& hooks) {
    std::string dataDir = data.string();
    std::vector<std::string> args = {"halvane", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return app::RunProgram(static_cast<int>(args.size()), argv.data(), app::WithoutLobbyTutorials(hooks));
  }

  // Frames until done holds, each after the server's answers that are in (a wait on the
  // socket, not a sleep); the callback sees every frame.
  static bool Frames(engine::Engine& engine, const std::function<bool()>& done,
                     const std::function<void()>& each = nullptr, int limit = 20000) {
    for (int i = 0; i < limit && !done(); ++i) {
      engine.Dispatcher()->WaitForWork(std::chrono::milliseconds(1));
      engine.Tick();
      if (each) each();
    }
    return done();
  }

  static std::vector<std::string> WithoutEndTime(std::vector<std::string> labels) {
    if (!labels.empty() && labels.back().rfind("MainMenu / End / ", 0) == 0)
      labels.back() = "MainMenu / End / ";
    return labels;
  }

  // A run that enters stage 1-1 and is closed mid-stage, then a run that answers the boot's
  // continue offer and enters again.
  AfterAbandonedRun AbandonThenAnswerTheOffer(OfferAnswer answer);

  testsupport::TempDir temp;
  const fs::path data = temp.path() / "data";
};

bool Active(const engine::Component* component) {
  return component && component->gameObject() && component->gameObject()->activeInHierarchy();
}

TEST_F(ProgramLobby, TheLineUpsStartEntersAndBuildsTheWorldInSixteenStepsAndTheReturnAndALaterStartReuseIt) {
  bool lobbyShownAfterBoot = false, realBootLink = false, canvasInLaterRoad = false;
  std::string startLabel;
  std::vector<std::string> labels, laterLabels, dropLists;
  stagecard::Entry entry;
  std::string storedEnergy;
  std::vector<int32_t> sentTeam;
  std::pair<int32_t, int32_t> storedPosition;
  bool cardOpenAfterEntry = true, lineUpOpenAfterEntry = true, roadRunningAfterEntry = false;
  bool afterFirst = false, inGameAfterFirst = false, canvasAfterFirst = true, backShown = false,
       inGameOffAfterReturn = false, afterLater = false, inGameAfterLater = false, lobbyOffAfterLater = false;
  int32_t barAtEnd = -1;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    ASSERT_TRUE(lobby);
    lobbyShownAfterBoot = Active(lobby);
    engine::GameObject* object = lobby->gameObject();
    realBootLink = dynamic_cast<MainMenuBoot*>(object->GetComponent<MainMenuBootLink>()) != nullptr;
    if (engine::Transform* label = lobby->safeArea->Find("Button_Start/Text"))
      if (auto* text = label->GetComponent<engine::TextMeshText>()) startLabel = text->text();
    lobby->onStep = [&](int32_t, std::string_view label) { labels.emplace_back(label); };

    // The card's start, then the line-up's: the guards pass and the entry goes to the server.
    lobby->OnStartButtonClicked(true, 1, 1).Forget();
    ASSERT_TRUE(Frames(engine, [] { return stagecard::StartedFromLineUp(); }));
    Core* core = Core::Instance();
    UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
    ASSERT_TRUE(store);
    ASSERT_TRUE(Frames(engine, [] { return stagecard::CurrentEntry().answers > 0; }));
    entry = stagecard::CurrentEntry();
    storedEnergy = store->GetData("Item_ETC_Energy").str();
    sentTeam = store->GetCurrentHeroTeam();
    for (const auto& [id, bytes] : core->InGameDropData_Temp) dropLists.push_back(id);
    cardOpenAfterEntry = stagecard::ShownCard() != nullptr;
    lineUpOpenAfterEntry = stagecard::ShownLineUp() != nullptr;
    roadRunningAfterEntry = lobby->IsRoadRunning();
    {
      const GameDefine::DifficultyType d = store->GetStageDifficulty(GameDefine::StageType::Normal);
      storedPosition = {store->GetChapterLevel(d), store->GetStageLevel(d)};
    }
    afterFirst = Frames(engine, [&] {
      InGame* game = InGame::Instance();
      return !lobby->IsRoadRunning() && game && game->isInitialized && !Active(lobby);
    });
    inGameAfterFirst = Active(InGame::Instance());
    canvasAfterFirst = lobby->canvasTr->gameObject()->activeSelf();
    if (auto* bar = lobby->sequentialProgressBar.Get()) barAtEnd = bar->maxNum();

    ASSERT_TRUE(InGame::Instance());
    InGame::Instance()->LoadMainMenu();
    backShown = Frames(engine, [&] { return Active(lobby); });
    inGameOffAfterReturn = !Active(InGame::Instance());

    lobby->onStep = [&](int32_t, std::string_view label) { laterLabels.emplace_back(label); };
    stagecard::Reset();
    lobby->OnStartButtonClicked(true, 1, 1).Forget();
    ASSERT_TRUE(Frames(engine, [] { return stagecard::StartedFromLineUp(); }));
    ASSERT_TRUE(Frames(engine, [] { return stagecard::CurrentEntry().answers > 0; }));
    afterLater = Frames(
        engine, [&] { return !lobby->IsRoadRunning(); },
        [&] { canvasInLaterRoad = canvasInLaterRoad || lobby->canvasTr->gameObject()->activeSelf(); });
    inGameAfterLater = Active(InGame::Instance());
    lobbyOffAfterLater = !Active(lobby);
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(lobbyShownAfterBoot);
  EXPECT_TRUE(realBootLink);
  EXPECT_EQ("Start", startLabel);
  // The line-up of stage 1-1 sent the entry once with the saved team and kept the answer: the
  // energy after the cost, the drop lists, both screens closed and the lobby's road started.
  EXPECT_EQ("Chapter1_Stage1", entry.lineUpKey);
  EXPECT_EQ(1, entry.answers);
  ASSERT_TRUE(entry.answer && entry.answer->isSuccess);
  EXPECT_EQ((std::vector<int32_t>{0, -1, -1, -1, -1}), sentTeam);
  EXPECT_EQ("55", storedEnergy);
  std::vector<std::string> answered;
  for (const auto& [id, bytes] : entry.answer->dropData) answered.push_back(id);
  EXPECT_FALSE(dropLists.empty());
  EXPECT_EQ(answered, dropLists);
  EXPECT_FALSE(cardOpenAfterEntry);
  EXPECT_FALSE(lineUpOpenAfterEntry);
  EXPECT_TRUE(roadRunningAfterEntry);
  EXPECT_EQ((std::pair<int32_t, int32_t>{1, 1}), storedPosition);
  EXPECT_TRUE(afterFirst);
  EXPECT_EQ(FirstEntrySteps, WithoutEndTime(labels));
  EXPECT_TRUE(inGameAfterFirst);
  EXPECT_FALSE(canvasAfterFirst);
  EXPECT_EQ(MainMenu::InitStepCount, barAtEnd);
  EXPECT_TRUE(backShown);
  EXPECT_TRUE(inGameOffAfterReturn);
  EXPECT_TRUE(afterLater);
  EXPECT_TRUE(laterLabels.empty());
  EXPECT_FALSE(canvasInLaterRoad);
  EXPECT_TRUE(inGameAfterLater);
  EXPECT_TRUE(lobbyOffAfterLater);
}

// The line-up tutorial's hero, given to the account on the server and on the device and placed
// in the team beside the first hero, as the tutorial leaves a new player's team.
void PlaceTutorialHeroInTeam(const fs::path& data) {
  Core* core = Core::Instance();
  InstantDeviceID* identity = InstantDeviceID::FromCore();
  ASSERT_TRUE(core && identity);
  MSP_HeroData hero;
  hero.Key = std::string("Costume_2_1020");
  hero.UniqueID = "Hero_Tutorial_Nia";
  hero.Grade = 2;
  hero.Level = 1;
  {
    server::AccountStore accounts((data / "server" / server::GameServer::DatabaseFileName).string());
    accounts.SetPlayerRecord(identity->GetUniqueID(), server::HeroRecord,
                             {0, 1, base::Base64Encode(serialization::Encode(hero))});
    accounts.SetPlayerData(identity->GetUniqueID(), "CurrentHeroTeam_0", "[0,1,-1,-1,-1]");
  }
  core->HeroesDataSet()[1] = std::make_shared<MSP_HeroData>(hero);
  core->userSecureDataManager->SetCurrentHeroTeam(0, {0, 1, -1, -1, -1});
}

// What a stage entry showed once its road ended: whether play began and whether the HUD's stage
// timer moved from where it stood when play began.
struct EntryShown {
  bool roadEnded = false, played = false, timerMoved = false;
  size_t steps = 0;
};

using FramesFn =
    std::function<bool(engine::Engine&, const std::function<bool()>&, const std::function<void()>&, int)>;

// Frames once an entry's road has ended: play begins, and the HUD's stage timer moves from where it
// stood when play began.
void WatchPlay(engine::Engine& engine, const FramesFn& frames, EntryShown& shown) {
  std::optional<float> first;
  frames(
      engine, [&] { return shown.timerMoved; },
      [&] {
        const StageManager* owner = StageManager::Current();
        if (!owner || owner->StageProgressCondition != GameDefine::StageProgressCondition::Progress) return;
        shown.played = true;
        OutGame* hud = OutGame::Instance();
        UI_Top* top = hud ? hud->Top() : nullptr;
        const UI_Top_StageInfo* timer = top ? top->uI_Top_StageInfo.Get() : nullptr;
        if (!timer || !timer->HasStageTimer) return;
        if (!first) first = timer->remainSecond;
        shown.timerMoved = timer->remainSecond != *first;
      },
      20000);
}

EntryShown EnterStageOne(engine::Engine& engine, const FramesFn& frames) {
  EntryShown shown;
  MainMenu* lobby = MainMenu::Instance();
  if (!lobby) return shown;
  lobby->onStep = [&shown](int32_t, std::string_view) { ++shown.steps; };
  stagecard::Reset();
  lobby->OnStartButtonClicked(true, 1, 1).Forget();
  if (!frames(
          engine, [] { return stagecard::StartedFromLineUp(); }, nullptr, 20000) ||
      !frames(
          engine, [] { return stagecard::CurrentEntry().answers > 0; }, nullptr, 20000))
    return shown;
  shown.roadEnded = frames(
      engine, [&] { return !lobby->IsRoadRunning(); }, nullptr, 20000);
  WatchPlay(engine, frames, shown);
  lobby->onStep = nullptr;
  return shown;
}

UI_Popup_ContinuePlaying* ContinueOffer() {
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  return popUps ? popUps->Get<UI_Popup_ContinuePlaying>(UI_Popup_ContinuePlaying::Name) : nullptr;
}

// The continue offer's resume: the lobby's start road without the stage card, kept resume state.
EntryShown ResumeFromTheOffer(engine::Engine& engine, const FramesFn& frames,
                              UI_Popup_ContinuePlaying& offer) {
  EntryShown shown;
  MainMenu* lobby = MainMenu::Instance();
  if (!lobby || !offer.ClickButton_Ok()) return shown;
  lobby->onStep = [&shown](int32_t, std::string_view) { ++shown.steps; };
  shown.roadEnded = frames(
      engine,
      [&] {
        InGame* game = InGame::Instance();
        return !lobby->IsRoadRunning() && game && game->isInitialized && !Active(lobby);
      },
      nullptr, 20000);
  WatchPlay(engine, frames, shown);
  lobby->onStep = nullptr;
  return shown;
}

// A team that holds the line-up tutorial's hero: the entry after the first stage's return, in the
// same run, downloads that hero, plays its room and runs its timer, as the first entry did.
TEST_F(ProgramLobby, ASecondEntryInOneRunWithTheTutorialsHeroInTheTeamPlaysItsRoomAndRunsItsTimer) {
  EntryShown firstEntry, secondEntry;
  bool backShown = false;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    firstEntry = EnterStageOne(engine, Frames);
    ASSERT_TRUE(InGame::Instance());
    InGame::Instance()->LoadMainMenu();
    backShown = Frames(engine, [] { return Active(MainMenu::Instance()); });
    ASSERT_TRUE(backShown);
    PlaceTutorialHeroInTeam(data);
    secondEntry = EnterStageOne(engine, Frames);
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(firstEntry.roadEnded && firstEntry.played && firstEntry.timerMoved);
  EXPECT_TRUE(backShown);
  EXPECT_TRUE(secondEntry.roadEnded);
  EXPECT_TRUE(secondEntry.played);
  EXPECT_TRUE(secondEntry.timerMoved);
}

// A run that entered a stage with that team and was closed before the stage ended leaves its room
// saved, so the next run's boot offers to continue that stage. The offer is modal, and while it is
// open it holds back the resume of the pause the stage card and line-up set (time scale 0), so the
// player answers it before playing.
struct AfterAbandonedRun {
  EntryShown abandoned, next;
  bool offered = false, offeredInPlay = true, progressAfterGivingUp = true;
};

enum class OfferAnswer { GiveUp, Resume };

AfterAbandonedRun ProgramLobby::AbandonThenAnswerTheOffer(OfferAnswer answer) {
  AfterAbandonedRun shown;
  app::ProgramHooks first;
  first.afterLobby = [&](engine::Engine& engine) {
    PlaceTutorialHeroInTeam(data);
    shown.abandoned = EnterStageOne(engine, Frames);
  };
  EXPECT_EQ(0, Run(first));
  StageStartCardStandIn::Instance().ClearCalls();
  stagecard::Reset();
  app::ProgramHooks second;
  second.afterLobby = [&](engine::Engine& engine) {
    UI_Popup_ContinuePlaying* offer = ContinueOffer();
    shown.offered = offer != nullptr;
    if (!offer) return;
    if (answer == OfferAnswer::Resume) {
      shown.next = ResumeFromTheOffer(engine, Frames, *offer);
    } else {
      if (!offer->ClickButton_Close()) return;
      shown.progressAfterGivingUp = StageDataUtils::CheckGameProgress();
      shown.next = EnterStageOne(engine, Frames);
    }
    shown.offeredInPlay = ContinueOffer() != nullptr;
  };
  EXPECT_EQ(0, Run(second));
  return shown;
}

// Given up, the saved run is gone and the stage card's entry runs every load step (the reset
// among them), plays and runs its timer.
TEST_F(ProgramLobby, AnEntryAfterARunAbandonedInAStageGoesPastTheFirstLoadStepAndPlays) {
  const AfterAbandonedRun shown = AbandonThenAnswerTheOffer(OfferAnswer::GiveUp);
  EXPECT_TRUE(shown.abandoned.played);
  EXPECT_TRUE(shown.offered);
  EXPECT_FALSE(shown.progressAfterGivingUp);
  EXPECT_EQ(FirstEntrySteps.size(), shown.next.steps);
  EXPECT_TRUE(shown.next.roadEnded);
  EXPECT_TRUE(shown.next.played);
  EXPECT_TRUE(shown.next.timerMoved);
  EXPECT_FALSE(shown.offeredInPlay);
}

// Resumed, the offer's own entry runs the load steps but the reset, which would drop the saved
// run, plays the interrupted stage and runs its timer.
TEST_F(ProgramLobby, ARunAbandonedInAStageResumedFromTheBootsOfferPlaysAndRunsItsTimer) {
  const AfterAbandonedRun shown = AbandonThenAnswerTheOffer(OfferAnswer::Resume);
  EXPECT_TRUE(shown.abandoned.played);
  EXPECT_TRUE(shown.offered);
  EXPECT_EQ(FirstEntrySteps.size() - 1, shown.next.steps);
  EXPECT_TRUE(shown.next.roadEnded);
  EXPECT_TRUE(shown.next.played);
  EXPECT_TRUE(shown.next.timerMoved);
  EXPECT_FALSE(shown.offeredInPlay);
}

// A load that fails after the entry was charged: the lobby comes back with the failure's message,
// the server gives the entry's energy back once (a second claim is refused), and the next start
// builds the stage.
TEST_F(ProgramLobby, AFailedLoadShowsTheLobbyWithAMessageAndGivesTheEntrysEnergyBackOnce) {
  bool lobbyBack = false, canvasDown = false, inGameDown = false, toastShown = false, laterPlayed = false;
  std::optional<bool> returned, secondReturned;
  std::string energyAfterEntry, energyAfterFailure, storedOnServer;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    ASSERT_TRUE(lobby);
    Core* core = Core::Instance();
    UserSecureDataManager* store = core->userSecureDataManager.Get();
    // The in-game prefab's step breaks, as a load that cannot finish does.
    lobby->onStep = [](int32_t, std::string_view label) {
      if (label == "InGame 프리팹 로딩") throw std::runtime_error("the in-game prefab did not load");
    };
    lobby->onRoadFailed = [&](bool given) { returned = given; };
    lobby->OnStartButtonClicked(true, 1, 1).Forget();
    ASSERT_TRUE(Frames(engine, [] { return stagecard::StartedFromLineUp(); }));
    ASSERT_TRUE(Frames(engine, [] { return stagecard::CurrentEntry().answers > 0; }));
    energyAfterEntry = store->GetData("Item_ETC_Energy").str();
    ASSERT_TRUE(Frames(engine, [&] { return returned.has_value(); }));
    lobbyBack = Active(lobby) && !lobby->IsRoadRunning();
    canvasDown = !lobby->canvasTr->gameObject()->activeSelf();
    inGameDown = !Active(InGame::Instance());
    toastShown = core->uiPopUpManager->CheckIsView("UI_Information");
    energyAfterFailure = store->GetData("Item_ETC_Energy").str();

    // The same claim once more, as a client that asks twice would.
    auto request = RequestBase::GetRequest<REQ_InGame_ReturnStageEntry>();
    request.chapter = 1;
    request.stage = 1;
    auto* client = dynamic_cast<SignalRManager*>(core->signalRManager.Get());
    const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request);
    ASSERT_TRUE(client && root);
    client
        ->CallProtocolAsync<RES_InGame_ReturnStageEntry>(
            *root,
            [&](NetworkDefine::ResponseCode code, std::optional<RES_InGame_ReturnStageEntry> body) {
              secondReturned = code == NetworkDefine::ResponseCode::Success && body && body->isSuccess;
            },
            NetworkDefine::LoadingType::Semi)
        .Forget();
    ASSERT_TRUE(Frames(engine, [&] { return secondReturned.has_value(); }));

    // The next start builds the stage.
    lobby->onStep = nullptr;
    stagecard::Reset();
    lobby->OnStartButtonClicked(true, 1, 1).Forget();
    ASSERT_TRUE(Frames(engine, [] { return stagecard::StartedFromLineUp(); }));
    laterPlayed = Frames(engine, [&] {
      InGame* game = InGame::Instance();
      return !lobby->IsRoadRunning() && game && game->isInitialized && Active(game) && !Active(lobby);
    });
    if (auto* identity = InstantDeviceID::FromCore()) {
      server::AccountStore accounts((data / "server" / server::GameServer::DatabaseFileName).string());
      storedOnServer = accounts.PlayerData(identity->GetUniqueID(), "Item_ETC_Energy").value_or("");
    }
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_EQ("55", energyAfterEntry);
  ASSERT_TRUE(returned.has_value());
  EXPECT_TRUE(*returned);
  EXPECT_TRUE(lobbyBack);
  EXPECT_TRUE(canvasDown);
  EXPECT_TRUE(inGameDown);
  EXPECT_TRUE(toastShown);
  EXPECT_EQ("60", energyAfterFailure);
  ASSERT_TRUE(secondReturned.has_value());
  EXPECT_FALSE(*secondReturned);
  EXPECT_TRUE(laterPlayed);
  // The later entry took its 5 from the energy given back, and only that.
  EXPECT_EQ("55", storedOnServer);
}

TEST_F(ProgramLobby, AnEntryWithoutTheResetRunsFifteenStepsAndKeepsTheResumeState) {
  AppSwitch::Scoped logBuild(true);
  std::vector<std::string> labels;
  bool done = false;
  app::ProgramHooks hooks;
  bool skippedPackages = false, contentDownloaded = false;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    ASSERT_TRUE(lobby);
    lobby->onStep = [&](int32_t, std::string_view label) { labels.emplace_back(label); };
    // The balance from the local copies: the packages are not fetched, the content still is.
    const AppSwitch::DBType source = AppSwitch::CurrentDBType();
    AppSwitch::SetCurrentDBType(AppSwitch::DBType::Local);
    engine::LogCapture log;
    lobby->StartInGame_0(false, false);
    done = Frames(engine, [&] { return !lobby->IsRoadRunning(); });
    AppSwitch::SetCurrentDBType(source);
    skippedPackages = log.Contains("LoadInGameFirstData Failed DBType.Local") &&
                      log.Contains("LoadInGameStageData 1챕터 1스테이지 Failed DBType.Local") &&
                      log.Contains("LoadInGameData Failed DBType.Local") &&
                      !log.Contains("LoadInGameData Finished");
    contentDownloaded =
        log.Contains("#Addressable# DownloadDependenciesAsync / ") && log.Contains("Mon_Chapter1, ");
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(done);
  std::vector<std::string> expected = FirstEntrySteps;
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(expected, WithoutEndTime(labels));
  EXPECT_TRUE(skippedPackages);
  EXPECT_TRUE(contentDownloaded);
}

}  // namespace
}  // namespace halvane

namespace halvane::autoplay_program {

// The boot refreshes idle hunting over the local server: the chest counts from the start the
// server's lookup answered, and the diorama holds the saved team's heroes and the chapter's
// monsters in the count for that team.
TEST_F(ProgramLobby, TheBootLooksUpTheHuntAndFillsTheDioramaWithTheTeamAndTheChaptersMonsters) {
  int64_t startTicks = 0, overSecond = -1, nowTicks = 0;
  std::optional<int32_t> stage;
  size_t heroes = 0, monsters = 0, expectedMonsters = 0, teamObj = 0;
  bool filled = false, keeperOnHub = false, lookedUp = false;
  int32_t huntUser = 0;
  double gold = -1, exp0 = -1;
  int64_t laterStart = 0, laterOverSecond = 0;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    ASSERT_TRUE(lobby);
    MainMenu_UI_AutoPlay* panel = lobby->ui_AutoPlay.Get();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(lobby->HasAutoPlayActorsViewer());
    MainMenu_UI_AutoPlayManager* keeper = Core::Instance()->mainmenu_ui_autoPlayManager.Get();
    keeperOnHub = keeper != nullptr;
    ASSERT_TRUE(keeper);
    MainMenu_UI_AutoPlay_ActorsViewr* viewer = panel->autoPlayActorsViewr();
    filled = Frames(engine, [&] {
      return panel->_startTicks != 0 && !viewer->IsFilling() && viewer->chapter() == 1 &&
             keeper->CountActors(AIAgentType::Monster) ==
                 static_cast<size_t>(viewer->MonsterCountFor(static_cast<int32_t>(viewer->_teamObj.size())));
    });
    startTicks = panel->_startTicks;
    overSecond = panel->overSecond;
    stage = panel->shownStage();
    nowTicks = GameUtils::GetGameTime().Ticks();
    heroes = keeper->CountActors(AIAgentType::Player);
    teamObj = viewer->_teamObj.size();
    monsters = keeper->CountActors(AIAgentType::Monster);
    expectedMonsters = static_cast<size_t>(viewer->MonsterCountFor(static_cast<int32_t>(teamObj)));

    // Half an hour later on the server's books: the hunt's start moves back 30 minutes in the
    // server's own store, and a lookup answers chapter 1's rates for those minutes.
    {
      server::AccountStore accounts((data / "server" / server::GameServer::DatabaseFileName).string());
      for (int32_t user = 1; user < 10 && huntUser == 0; ++user)
        if (accounts.PlayerData(user, server::AutoRewardHunt::StartKey)) huntUser = user;
      if (huntUser != 0)
        accounts.SetPlayerData(huntUser, server::AutoRewardHunt::StartKey,
                               std::to_string(startTicks - 30 * 600'000'000LL));
    }
    auto lookup = std::make_shared<engine::Task<bool>>(panel->Protocol_OutGame_AutoReward());
    lookedUp = Frames(engine, [&] { return lookup->IsCompleted(); }) && lookup->Result();
    gold = panel->reward_Gold;
    exp0 = panel->reward_Exp0;
    laterStart = panel->_startTicks;
    laterOverSecond = panel->overSecond;
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(keeperOnHub);
  EXPECT_TRUE(filled);
  // A fresh account's hunt starts at its first lookup, during this boot.
  EXPECT_GT(startTicks, 0);
  EXPECT_LE(startTicks, nowTicks);
  EXPECT_LT(nowTicks - startTicks, 600 * int64_t{10'000'000});
  EXPECT_GE(overSecond, 0);
  EXPECT_EQ(0, stage);
  EXPECT_GE(heroes, 1u);
  EXPECT_EQ(heroes, teamObj);
  EXPECT_GE(monsters, 1u);
  EXPECT_EQ(expectedMonsters, monsters);
  EXPECT_NE(0, huntUser);
  EXPECT_TRUE(lookedUp);
  EXPECT_EQ(450.0, gold);
  EXPECT_EQ(180.0, exp0);
  EXPECT_EQ(startTicks - 30 * 600'000'000LL, laterStart);
  EXPECT_GE(laterOverSecond, 1800);
}

}  // namespace halvane::autoplay_program
