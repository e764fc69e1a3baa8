#include "app/TestStage.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/FixedRate.h"
#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "core/common/EnumInfo.h"
#include "core/common/GameUtilsRandom.h"
#include "core/hub/Core.h"
#include "core/hub/HubLinks.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MSP_ItemData.h"
#include "data/save/UserSecureDataManager.h"
#include "data/serialization/Serializer.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MainThreadQueue.h"
#include "engine/Templates.h"
#include "engine/ui/UiDriver.h"
#include "net/ProtocolBodies.h"
#include "net/RequestBase.h"
#include "net/RequestRoot.h"
#include "net/SignalRManager.h"
#include "tutorial/TutorialManager.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/ingame/GameResultScreen.h"
#include "ui/ingame/OutGame.h"
#include "ui/ingame/UI_HeroInfoView.h"
#include "ui/ingame/UI_Top.h"
#include "ui/ingame/UI_Top_StageInfo.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Chapter.h"
#include "ui/lobby/MainMenu_UI_Top.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterManager.h"
#include "data/save/Data_InGameResult.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/GameResultManager.h"
#include "world/stage/flow/GameResultScreens.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"
#include "world/stage/flow/StageResultData.h"
#include "world/stage/flow/UI_PopUp_GameResult.h"

namespace halvane::app {

namespace {

// The running HUD's stage-info box, which keeps the stage's play-limit timer; none without a HUD.
UI_Top_StageInfo* StageTimerOfHud() {
  OutGame* hud = OutGame::Instance();
  UI_Top* top = hud ? hud->Top() : nullptr;
  return top ? top->uI_Top_StageInfo.Get() : nullptr;
}

using detail::FixedRate;
using detail::FrameSeconds;
using detail::PlayLimitSeconds;
using detail::RequestWaitFrames;
using detail::runUtcTicks;
using detail::StageClockUnit;
using GameDefine::StageType;
// Frames the result screen's star reveal takes to show every star won (three steps and more).
constexpr int RevealFrames = 96;

struct Printer {
  std::FILE* out;
  void operator()(const std::string& line) const {
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
  }
};

std::optional<std::pair<int32_t, int32_t>> ChapterAndStage(const std::string& key) {
  int32_t chapter = 0, stage = 0;
  const std::string chapterTag = "Chapter", stageTag = "_Stage";
  if (key.rfind(chapterTag, 0) != 0) return std::nullopt;
  const size_t at = key.find(stageTag);
  if (at == std::string::npos) return std::nullopt;
  const char* first = key.data() + chapterTag.size();
  const char* middle = key.data() + at;
  if (std::from_chars(first, middle, chapter).ptr != middle) return std::nullopt;
  const char* from = middle + stageTag.size();
  const char* end = key.data() + key.size();
  if (from == end || std::from_chars(from, end, stage).ptr != end) return std::nullopt;
  return std::pair{chapter, stage};
}

// "<name> HP <hp> of <maximum>", in whole points.
std::string HpText(const AIActor& actor) {
  return base::Format("{0} HP {1} of {2}", actor.name(), std::round(actor.hp), std::round(actor.maxHp));
}

std::string ItemsText(const std::vector<MSP_ItemData>& items) {
  std::string text;
  for (const MSP_ItemData& item : items)
    text += (text.empty() ? "" : ", ") + item.Key.str() + " x" + base::Format("{0}", item.Count);
  return text.empty() ? "nothing" : text;
}

// A chapter's road is the stages its chapter row lists; a stage row of the chapter beyond them is
// a temple floor of the chapter, played from its floor record with the temple's clear and result.
StageType TypeOf(MSPManager& balance, const std::string& key, int32_t chapter) {
  const auto& chapters = balance.MainChapter();
  const auto row = chapters.find("MainChapter_" + std::to_string(chapter));
  if (row == chapters.end() || !row->second) return StageType::Normal;
  const auto& road = base::Items(row->second->StageCnt);
  const bool onRoad =
      std::any_of(road.begin(), road.end(), [&](const base::Text& stage) { return stage.str() == key; });
  return onRoad ? StageType::Normal : StageType::Temple;
}

SignalRManager* Client(Core& core) { return dynamic_cast<SignalRManager*>(core.signalRManager.Get()); }

std::string PathOf(const engine::Transform* node) {
  std::string path;
  for (const engine::Transform* t = node; t; t = t->parent())
    path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
  return path;
}

bool Active(const engine::Component* component) {
  return component && component->gameObject() && component->gameObject()->activeInHierarchy();
}

// The stage node the lobby's carousel marks as the one to play next; empty when none is marked.
std::string MarkedStage(const MainMenu& lobby) {
  const MainMenu_UI_Chapter* carousel = lobby.ui_Chapter.Get();
  if (!carousel) return {};
  for (const auto& [chapter, page] : carousel->chapterItems) {
    if (!page) continue;
    for (const auto& node : page->StageList)
      if (node && node->Effect && node->Effect->activeSelf()) return node->gameObject()->name();
  }
  return {};
}

std::string TeamText(UserSecureDataManager& store) {
  std::string team;
  for (int32_t index : store.GetCurrentHeroTeam()) team += (team.empty() ? "" : ",") + std::to_string(index);
  return team;
}

// The greetings' popups closed by a tap on each one's close button, as a player closes them, in
// real-time frames, until none is open or a tutorial plays; then the answers the closes asked for
// come in.
void CloseGreetings(engine::Engine& engine, UIPopUpManagerLink& popUps,
                    const std::function<bool(const std::string&)>& tap, const TestStageHooks& hooks) {
  constexpr int TapEveryFrames = 16;
  const auto tutorialPlays = [] {
    const TutorialManager* director = TutorialManager::Instance();
    return director && director->currentPlayTutorialType != TutorialManager::TutorialType::None;
  };
  Core* core = Core::Instance();
  const auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  const engine::Ref<SignalRManager> calls(const_cast<SignalRManager*>(client));
  int quiet = 0;
  for (int frame = 0; frame < RequestWaitFrames && quiet < TapEveryFrames; ++frame) {
    if (tutorialPlays()) break;
    const bool open = popUps.IsViewPopUps();
    quiet = open || (calls && calls->CallsInFlight()) ? 0 : quiet + 1;
    if (open && frame % TapEveryFrames == 0)
      if (const auto* manager = dynamic_cast<const UIPopUpManager*>(&popUps))
        for (const auto& [name, object] : manager->popUpBufferList) {
          const engine::GameObject* shown = object.Get();
          if (!shown || !shown->activeInHierarchy()) continue;
          const std::string close = PathOf(shown->transform()) + "/Panel/Button_Close";
          if (engine::UiDriver::Reaches(close)) tap(close);
        }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.Tick();
    if (hooks.afterTick) hooks.afterTick();
  }
  // What has no close button a player would still see goes the old way.
  if (popUps.IsViewPopUps() && !tutorialPlays()) popUps.HideAll();
}

}  // namespace

int64_t RunServerUtcTicks() {
  const int64_t run = runUtcTicks.load();
  return run != 0 ? run : engine::SystemClock().UtcNow().Ticks();
}

namespace {

// One stage run. With a key, the stage is entered as the stage card's completion would enter it
// (`--test-stage`); without one, the run takes the lobby's road by taps: the lobby's start, the
// card's, the line-up's, and after a Win the result's Accept back to the lobby.
int RunStage(engine::Engine& engine, const std::optional<std::string>& directKey, std::FILE* out,
             std::optional<uint64_t> seed, const TestStageHooks& hooks) {
  const Printer print{out};
  const bool lobbyRoad = !directKey;
  const std::string mode = lobbyRoad ? "--lobby-start" : "--test-stage";
  Core* core = Core::Instance();
  if (!core || !core->mspManager || !core->userSecureDataManager) {
    print("halvane: " + mode + ": the hub is not running");
    return TestStageRefused;
  }
  const auto& stages = core->mspManager->NormalStage();
  std::string stageKey = directKey.value_or("");
  int32_t chapter = 0, stage = 0;
  StageType stageType = StageType::Normal;
  if (!lobbyRoad) {
    const std::optional<std::pair<int32_t, int32_t>> numbers = ChapterAndStage(stageKey);
    if (!numbers || stages.find(stageKey) == stages.end()) {
      print("halvane: --test-stage: no Normal stage \"" + stageKey + "\"");
      return TestStageUnknown;
    }
    std::tie(chapter, stage) = *numbers;
    stageType = TypeOf(*core->mspManager, stageKey, chapter);
  }
  UserSecureDataManager& store = *core->userSecureDataManager;
  const std::function<bool(const std::string&)> tap =
      hooks.tap ? hooks.tap : [](const std::string& path) { return engine::UiDriver().Tap(path); };
  SignalRManager* client = Client(*core);
  if (!client) {
    print("halvane: " + mode + ": no game-server client");
    return TestStageRefused;
  }
  engine::Ref<SignalRManager> calls(client);
  // The lobby greets a new player after the boot (offers, a due tutorial, notices), each step on
  // an answer of the server that lands when it lands. The run lets that play out in real time and
  // waits for its end, so the stage begins from the same lobby whatever the answers took.
  {
    const engine::Ref<MainMenu> lobby(MainMenu::Instance());
    const auto settled = [&] {
      return (!lobby || lobby->IsOpeningDone()) && !(calls && calls->CallsInFlight());
    };
    for (int i = 0; i < RequestWaitFrames && !settled(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      engine.Tick();
      if (hooks.afterTick) hooks.afterTick();
    }
    // What the greetings left open (a notice list, an offer) a player closes before choosing a
    // stage, and its pause with it; so does the run.
    const TutorialManager* director = TutorialManager::Instance();
    const bool tutorialPlays = hooks.playTutorials && director &&
                               director->currentPlayTutorialType != TutorialManager::TutorialType::None;
    if (UIPopUpManagerLink* popUps = core->uiPopUpManager.Get();
        hooks.playTutorials && popUps && popUps->IsViewPopUps() && !tutorialPlays) {
      // A player closes them by their close buttons, which lets the lobby's tutorial check follow
      // the close (hiding them from outside would not).
      CloseGreetings(engine, *popUps, tap, hooks);
    } else if (UIPopUpManagerLink* popUps = core->uiPopUpManager.Get();
               popUps && popUps->IsViewPopUps() && !tutorialPlays) {
      popUps->HideAll();
      engine.Tick();
      if (hooks.afterTick) hooks.afterTick();
    }
  }
  FixedRate frames(engine, [calls] { return calls && calls->CallsInFlight(); });
  // The connection's ends and returns, each as it happens: a run that stops for want of answers
  // says why.
  bool connected = client->IsConnected();
  frames.afterFrame = [&print, &frames, &connected, calls] {
    if (!calls) return;
    const bool now = calls->IsConnected();
    if (connected && !now) {
      const std::string& why = calls->LastConnectionProblem();
      print(base::Format("Connection: lost at {0} s ({1})", std::round(frames.simulated()),
                         why.empty() ? std::string("no cause given") : why));
    } else if (!connected && now) {
      print(base::Format("Connection: back at {0} s", std::round(frames.simulated())));
    }
    connected = now;
  };
  if (hooks.afterTick) {
    frames.afterFrame = [connection = std::move(frames.afterFrame), &hooks] {
      connection();
      hooks.afterTick();
    };
  }
  auto waitFor = [&](const std::function<bool()>& done) {
    for (int i = 0; i < RequestWaitFrames && !done(); ++i) frames.Frame(false);
    return done();
  };

  // The lobby the stage is entered from: the stage card's completion starts its road, built on
  // the first entry in its named steps behind the loading canvas. Its downloads fetch the team's
  // heroes and the chapter's monsters (the balance comes from the local copies, so no package is
  // fetched).
  MainMenu* lobby = MainMenu::Instance();
  if (!lobby) {
    print("halvane: " + mode + ": no lobby to enter the stage from");
    return TestStageRefused;
  }
  const engine::Ref<MainMenu> keptLobby(lobby);
  UIPopUpManagerLink* popUps = core->uiPopUpManager.Get();
  // The boot drew from the generators for as many real-time frames as it took: the fight starts
  // them again. So do the physics steps, which the boot's real-time frames left part-way through
  // one, and the game's times, which they left wherever the boot's length put them (and the
  // lobby's screens theirs). Until the downloads are in no game time passes; from then on each
  // frame is one frame of play.
  bool started = false;
  const auto startTheClocks = [&] {
    if (started) return;
    started = true;
    if (seed) {
      GameUtils::SeedSysRand(*seed);
      GameUtils::SeedEngineRandom(*seed);
    }
    engine.AlignFixedSteps();
    double start = StageClockUnit;
    while (start < std::max({engine.time(), engine.unscaledTime(), engine.fixedTime()})) start *= 2;
    engine.AlignClocks(start);
    frames.RestartCount();
  };
  const auto prepareRoad = [&] {
    lobby->afterFirstDownloads = startTheClocks;
    lobby->firstEntryStageType = stageType;
    GameResultScreens::ForgetTempleResult();
    // A temple floor is fought from a tile of the temple board, whose fight card records the try.
    if (stageType == StageType::Temple) store.SetTempleTempData(true, false, 0, 7);
    // A lobby that has built the world already takes the later road, which has no downloads hook.
    if (lobby->isInitialized()) startTheClocks();
  };
  const auto printStage = [&] {
    const GameDefine::DifficultyType difficulty = store.GetStageDifficulty(StageType::Normal);
    print(base::Format("Stage: {0} (chapter {1}, stage {2}, difficulty {3}{4})", stageKey, chapter, stage,
                       EnumToString(difficulty),
                       stageType == StageType::Temple ? std::string(", a temple floor") : std::string()));
    print("Team: [" + TeamText(store) + "]");
  };
  // The lobby's screens run on the run's clock, each frame a frame of time, until a `done` holds;
  // `each` runs before every frame (a tap still to make).
  const auto until = [&](const std::function<bool()>& done, const std::function<void()>& each = {}) {
    for (int i = 0; i < RequestWaitFrames && !done(); ++i) {
      if (hooks.stop && hooks.stop()) return false;
      if (each) each();
      if (done()) break;
      frames.Frame(true);
    }
    return done();
  };
  // A tap made once it reaches its node.
  const auto tapWhenReady = [&](bool& tapped, const std::string& path) {
    return [&tapped, path, &tap] {
      if (!tapped) tapped = tap(path);
    };
  };

  std::optional<NetworkDefine::ResponseCode> code;
  std::optional<RES_InGame_EnterStage_v2> answer;
  bool admitted = false;
  bool entryAnswered = false;
  const auto onAnswer = [&](NetworkDefine::ResponseCode c,
                            const std::optional<RES_InGame_EnterStage_v2>& body) {
    code = c;
    answer = body;
  };
  if (!lobbyRoad) {
    // The stage-start completion: the stage to play under the stored difficulty.
    const GameDefine::DifficultyType difficulty = store.GetStageDifficulty(StageType::Normal);
    store.SetChapterLevel(difficulty, chapter);
    store.SetStageLevel(difficulty, stage);
    printStage();
    // The entry goes through the line-up's own request with the saved team; the run's completion
    // only notes the admission, and the run goes on into the stage below.
    auto* lineUp =
        popUps ? popUps->ShowAndGet<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name, true)
               : nullptr;
    if (!lineUp) {
      print("halvane: --test-stage: the entry request cannot be built");
      return TestStageRefused;
    }
    const engine::Ref<UI_PopUp_StageStartPrepare> keptLineUp(lineUp);
    lineUp->onEnterAnswered = onAnswer;
    lineUp->SetEntry(chapter, stage, [&admitted] { admitted = true; });
    engine::Task<void> entry = lineUp->CheckCanEnter_ChapterStage(chapter, stage);
    entryAnswered = waitFor([&] { return entry.IsCompleted(); });
    // The answer is in: the screen keeps nothing that points into this run.
    if (UI_PopUp_StageStartPrepare* still = keptLineUp.Get()) {
      still->onEnterAnswered = nullptr;
      still->SetEntry(chapter, stage, nullptr);
    }
  } else {
    // The lobby as the boot left it: the chapter's page with the marker on the stage to play.
    engine::Transform* startButton = lobby->safeArea ? lobby->safeArea->Find("Button_Start") : nullptr;
    if (!popUps || !startButton) {
      print("halvane: --lobby-start: the lobby has no start button");
      return TestStageRefused;
    }
    const std::string marked = MarkedStage(*lobby);
    print("Screen: MainMenu (marker on " + (marked.empty() ? std::string("no stage") : marked) + ")");
    if (hooks.onMoment) hooks.onMoment("lobby", PathOf(startButton));
    // The start button opens the card of the marked stage.
    const auto shownCard = [&]() -> UI_PopUp_StageStart* {
      if (!popUps->CheckIsView(UI_PopUp_StageStart::Name)) return nullptr;
      auto* card = popUps->Get<UI_PopUp_StageStart>(UI_PopUp_StageStart::Name);
      return card && card->GetBalanceData() ? card : nullptr;
    };
    bool startTapped = false;
    if (!until([&] { return shownCard() != nullptr; }, tapWhenReady(startTapped, PathOf(startButton)))) {
      print(std::string("halvane: --lobby-start: ") +
            (startTapped ? "the start button opened no stage card" : "the start button takes no tap"));
      return TestStageRefused;
    }
    UI_PopUp_StageStart* card = shownCard();
    chapter = card->chapter();
    stage = card->stage();
    stageKey = base::Format("Chapter{0}_Stage{1}", chapter, stage);
    stageType = TypeOf(*core->mspManager, stageKey, chapter);
    print("Screen: UI_PopUp_StageStart (" + stageKey + ")");
    // The card's start opens the line-up over its preview, which takes a tap once the team's
    // models are in.
    const auto shownLineUp = [&]() -> UI_PopUp_StageStartPrepare* {
      if (!popUps->CheckIsView(UI_PopUp_StageStartPrepare::Name)) return nullptr;
      auto* lineUp = popUps->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name);
      const InGamePrepare* preview = InGamePrepare::Instance();
      if (!lineUp || lineUp->key() != stageKey || !preview || !preview->initialized) return nullptr;
      const auto& loading = lineUp->heroLoading;
      return std::any_of(loading.begin(), loading.end(), [](bool on) { return on; }) ? nullptr : lineUp;
    };
    bool cardTapped = false;
    if (!card->obj_StartButton ||
        !until([&] { return shownLineUp() != nullptr; },
               tapWhenReady(cardTapped, PathOf(card->obj_StartButton->transform())))) {
      print("halvane: --lobby-start: the stage card's start opened no line-up");
      return TestStageRefused;
    }
    UI_PopUp_StageStartPrepare* lineUp = shownLineUp();
    const engine::Ref<UI_PopUp_StageStartPrepare> keptLineUp(lineUp);
    print("Screen: UI_PopUp_StageStartPrepare (" + stageKey + ")");
    printStage();
    // The line-up's start sends the entry; its completion is the card's, which starts the
    // lobby's road into the stage.
    lineUp->onEnterAnswered = onAnswer;
    prepareRoad();
    bool lineUpTapped = false;
    entryAnswered = until([&] { return code.has_value(); },
                          tapWhenReady(lineUpTapped, PathOf(lineUp->transform()) + "/Panel/Button_Start"));
    if (UI_PopUp_StageStartPrepare* still = keptLineUp.Get()) still->onEnterAnswered = nullptr;
    // A later entry reuses the built world, and its road may be over in the frame the answer
    // came in: the stage on show without the lobby is the road taken as well.
    admitted = lobby->IsRoadRunning() || (Active(InGame::Instance()) && !Active(lobby));
    if (!lineUpTapped) {
      print("halvane: --lobby-start: the line-up's start takes no tap");
      return TestStageRefused;
    }
  }
  if (!entryAnswered || !code) {
    print("Entry: refused (no answer from the game server)");
    return TestStageRefused;
  }
  if (*code != NetworkDefine::ResponseCode::Success || !answer) {
    // A refusal carries the server's reason: the stage is locked, the team is not the account's.
    const std::string reason =
        client ? client->LastRefusal(NetworkDefine::Protocol::InGame_EnterStage_v2) : std::string();
    print("Entry: refused (" + std::string(EnumToString(*code)) + (reason.empty() ? "" : ": " + reason) +
          ")");
    return TestStageRefused;
  }
  if (!answer->isSuccess || !admitted) {
    print(base::Format("Entry: refused (energy {0} is short of the stage's cost)", answer->Item_ETC_Energy));
    return TestStageRefused;
  }
  std::vector<std::string> dropIds;
  for (const auto& [id, bytes] : core->InGameDropData_Temp) dropIds.push_back(id);
  print(base::Format("Entry: admitted, energy {0}, {1} drop lists", answer->Item_ETC_Energy,
                     static_cast<int32_t>(dropIds.size())));
  for (const std::string& id : dropIds) {
    std::string error;
    const auto items =
        serialization::Decode<std::vector<MSP_ItemData>>(core->InGameDropData_Temp.at(id), &error);
    print("Drop list " + id + ": " + (items ? ItemsText(*items) : "unreadable (" + error + ")"));
  }
  if (!lobbyRoad) {
    prepareRoad();
    lobby->OnStageStartAccepted(chapter, stage, true);
  }
  for (int i = 0; i < RequestWaitFrames && lobby->IsRoadRunning(); ++i) frames.Frame(started);
  lobby->afterFirstDownloads = nullptr;
  if (lobby->IsRoadRunning() || !lobby->isInitialized()) {
    print("halvane: " + mode + ": the stage set-up failed");
    return TestStageRefused;
  }
  if (lobbyRoad)
    print(std::string("Screen: OutGame (the HUD") +
          (Active(lobby) ? ", the lobby still on" : "; the lobby off") + ")");
  InGame* game = InGame::Instance();
  auto* owner = game ? dynamic_cast<StageManager*>(game->stageManager.Get()) : nullptr;
  auto* monsters = game ? dynamic_cast<MonsterManager*>(game->monsterManager.Get()) : nullptr;
  if (!owner || !monsters) {
    print("halvane: " + mode + ": the in-game root lacks its stage or monster manager");
    return TestStageRefused;
  }
  using Progress = GameDefine::StageProgressCondition;
  std::optional<Progress> lastProgress;
  const auto printProgress = [&] {
    const Progress progress = owner->StageProgressCondition;
    if (progress == lastProgress) return;
    print(base::Format("State: {0} at {1} s", EnumToString(progress), std::round(frames.simulated())));
    lastProgress = progress;
  };
  printProgress();

  // Play: the hero fights on its own once play has started; a line per change, one for the first
  // hit each monster takes and one for the first hit each hero takes.
  int32_t lastAll = -1, lastKills = -1;
  double dealt = 0;
  if (const Data_InGameResult* record = GameResultManager::DataInGameResult()) dealt = record->damage;
  size_t taken = 0;
  std::set<const Monster*> hit;
  std::set<const AIActor*> hurt;
  bool autoMoveSet = false;
  bool timedOut = false;
  // The stage timer the HUD keeps: the play limit of the stage's clear condition, counted while
  // the stage is in play (in progress, no transition) and started afresh with each load.
  double played = 0;
  const auto playLimit = [&]() -> double {
    if (hooks.playLimitSeconds) return *hooks.playLimitSeconds;
    const std::shared_ptr<StageDataSet> data = InGame::stageData();
    if (!data || !data->playLimitTime) return 0;
    const size_t at = data->stageClearType == GameDefine::StageClearCondition::Normal ? 0 : 1;
    return at < data->playLimitTime->size() ? (*data->playLimitTime)[at] : 0;
  };
  UI_PopUp_GameResult* result = nullptr;
  // The result screen is pooled: the one an earlier stage of this run set up is not this stage's.
  const UI_PopUp_GameResult* earlier = UI_PopUp_GameResult::LastSetUp();
  const std::shared_ptr<StageResultData> earlierResult = earlier ? earlier->_stageResultData : nullptr;
  bool pictured = false;
  const auto reported = [&] { return result && result->RunningRefresh().IsCompleted(); };
  while (frames.simulated() < PlayLimitSeconds) {
    if (hooks.onFrame) hooks.onFrame(frames.simulated());
    if (hooks.stop && hooks.stop()) {
      print("Stage: stopped before its end (the window was closed)");
      return TestStageRefused;
    }
    printProgress();
    const Progress progress = owner->StageProgressCondition;
    for (const auto& actor : monsters->monsterList()) {
      const auto* monster = dynamic_cast<const Monster*>(actor.Get());
      if (!monster || monster->hp >= monster->maxHp || !hit.insert(monster).second) continue;
      print("Hit: " + HpText(*monster));
    }
    if (game->playerManager)
      for (const auto& actor : game->playerManager->playerList()) {
        const AIActor* hero = actor.Get();
        if (!hero || hero->hp >= hero->maxHp || !hurt.insert(hero).second) continue;
        print("Hurt: " + HpText(*hero));
      }
    // The controlled hero's hits as the running result takes them, a line per frame with hits
    // (a record started afresh starts the count again).
    if (const Data_InGameResult* record = GameResultManager::DataInGameResult();
        record && record->damage != dealt) {
      if (record->damage > dealt)
        print(base::Format("Damage: +{0} at {1} s", record->damage - dealt, std::round(frames.simulated())));
      dealt = record->damage;
    }
    if (monsters->AllMonsterAmount != lastAll) {
      print(base::Format("Spawns: {0} monsters in the room", monsters->AllMonsterAmount));
      lastAll = monsters->AllMonsterAmount;
    }
    if (monsters->KillMonsterAmount != lastKills) {
      if (lastKills >= 0) print(base::Format("Kills: {0}", monsters->KillMonsterAmount));
      lastKills = monsters->KillMonsterAmount;
    }
    for (const auto& ids = owner->GetDropMonsterIDs(); taken < ids.size(); ++taken)
      print("Drops taken: " + ids[taken]);
    if (!autoMoveSet && progress == Progress::Progress && !game->IsTransiting()) {
      // The hero walks to its targets by itself: auto-move is switched on when it is off.
      const Player* hero = dynamic_cast<const Player*>(InGame::player());
      const PlayerController* controller = hero ? hero->playerController.Get() : nullptr;
      if (!controller) {
        print("Play: no controlled hero to move");
      } else if (controller->autoMove) {
        print("Play: auto-move is on; the hero moves on its own");
      } else {
        game->Test_AutoMoveOnOff();
        print(std::string("Play: auto-move switched on; the hero moves on its own") +
              (hero->playerController->autoMove ? "" : " (it stayed off)"));
      }
      autoMoveSet = true;
    }
    // The HUD's play-limit timer ends the stage when one runs; a limit the run sets replaces the
    // stage row's, so the HUD counts it down.
    UI_Top_StageInfo* hudTimer = StageTimerOfHud();
    if (hudTimer && hooks.playLimitSeconds) {
      if (const std::shared_ptr<StageDataSet> data = InGame::stageData()) {
        const int32_t limit = static_cast<int32_t>(*hooks.playLimitSeconds);
        if (!data->playLimitTime || *data->playLimitTime != std::vector<int32_t>{limit, limit}) {
          data->playLimitTime = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{limit, limit});
          if (hudTimer->HasStageTimer) hudTimer->CheckPlayLimitTime();
        }
      }
    }
    const bool hudCounts = hudTimer && hudTimer->HasStageTimer;
    if (progress == Progress::Progress && !game->IsTransiting()) {
      played += FrameSeconds;
      // A few seconds into the fight the party bar shows the team as it fights.
      OutGame* hud = OutGame::Instance();
      if (hooks.onMoment && !pictured && played >= 2 && hud && hud->ui_HeroInfoView) {
        pictured = true;
        hooks.onMoment("play", PathOf(hud->ui_HeroInfoView->transform()));
      }
      const double limit = playLimit();
      if (!hudCounts && !timedOut && limit > 0 && played >= limit) {
        timedOut = true;
        print(base::Format("Time out: the play limit of {0} s ran out", limit));
        if (GameResultManagerLink* results = InGame::GameResultManager())
          results->SetViewLosePopUp(static_cast<int32_t>(StageResultType::Fail_TimeOut), true);
      }
    } else if (progress == Progress::Load) {
      played = 0;
    }
    // Headless, nobody taps the reconnect panel: the run cannot get its answers any more.
    if (calls && calls->Reconnecting()) {
      print("halvane: " + mode + ": the connection to the game server is lost (" +
            calls->LastConnectionProblem() + ")");
      return TestStageRefused;
    }
    result = UI_PopUp_GameResult::LastSetUp();
    if (result && earlierResult && result->_stageResultData == earlierResult) result = nullptr;
    if (!timedOut && result && result->_stageResultData &&
        result->_stageResultData->resultType == StageResultType::Fail_TimeOut) {
      timedOut = true;
      print(base::Format("Time out: the play limit of {0} s ran out",
                         hudTimer ? hudTimer->maxSecond : playLimit()));
    }
    if (reported()) break;
    if (GameResultScreens::LastTempleResult()) {
      printProgress();  // a loss ends the temple in the frame it fails in
      break;
    }
    frames.Frame(true);
  }
  if (const std::optional<StageResultRecord>& temple = GameResultScreens::LastTempleResult()) {
    // A temple floor ends in the temple's own result, not the Normal road's report.
    const bool won = temple->kind == StageResultRecord::Kind::Win;
    print(std::string("Temple result: ") + (won ? "Win" : "Fail") + " of " + stageKey);
    // What the board applies when next shown: a won try moves its token onto the fight's tile.
    if (const std::optional<TempleTempData> record = store.GetTempleTempData())
      print(base::Format("Temple record: tried {0}, cleared {1}", record->IsTry ? "yes" : "no",
                         record->IsClear ? "yes" : "no"));
    print((won ? "Win: " : "Lose: ") + stageKey +
          (won        ? ""
           : timedOut ? " (time out)"
                      : " (the party is down)"));
    if (game->playerManager)
      for (const auto& actor : game->playerManager->playerList())
        if (const AIActor* hero = actor.Get()) print("Party: " + HpText(*hero));
    print("Stored InGameResultData: " + store.GetData("InGameResultData").str());
    return won ? TestStageWon : TestStageRefused;
  }
  if (!reported()) {
    print(base::Format("halvane: " + mode + ": no result within {0} simulated seconds", PlayLimitSeconds));
    return TestStageRefused;
  }
  // The report's answer, as the server gave it.
  const std::string answered =
      result->reportCode ? std::string(EnumToString(*result->reportCode)) : std::string("none (not sent)");
  const bool accepted = result->reportCode == NetworkDefine::ResponseCode::Success;
  if (result->isFail) {
    print("Lose: " + stageKey + (timedOut ? " (time out)" : " (the party is down)"));
    print(std::string("Report: defeat ") + (accepted ? "accepted" : "refused") + " (" + answered + ")");
    return TestStageRefused;
  }
  if (!accepted) {
    print("Report: refused (" + answered + ")");
    print("No win: " + stageKey + " was cleared but the game server did not accept its report");
    return TestStageRefused;
  }
  print("Win: " + stageKey);
  if (game->playerManager)
    for (const auto& actor : game->playerManager->playerList())
      if (const AIActor* hero = actor.Get()) print("Party: " + HpText(*hero));
  print(std::string("Report: ") + (result->isFirstClear ? "first clear" : "repeat clear"));
  print("Rewards: " + ItemsText(result->rewardList));
  for (const char* key : {"Item_ETC_Gold", "Item_ETC_Diamond", "InGameResultData"})
    print(std::string("Stored ") + key + ": " + store.GetData(key).str());
  print("Stored StageStarClearData_" + stageKey + ": " +
        store.GetData("StageStarClearData_" + stageKey).str());
  if (!lobbyRoad) return TestStageWon;

  // The result screen reveals its ribbon, stars and cells; Accept takes the tap once the reveal
  // has let go of the screen.
  auto* view = result->gameObject()->GetComponent<UI_PopUp_GameResultView>();
  if (!view || !view->_accpetButton || !view->_winRibon) {
    print("halvane: --lobby-start: the result screen has no Accept button");
    return TestStageRefused;
  }
  const std::string acceptPath = PathOf(view->_accpetButton->transform());
  const bool resultShown = until([&] {
    return popUps && popUps->CheckIsView(UI_PopUp_GameResult::PopUpName) &&
           view->_winRibon->activeInHierarchy() && engine::UiDriver::Reaches(acceptPath);
  });
  if (!resultShown) {
    print("halvane: --lobby-start: the result screen never let its Accept button be tapped");
    return TestStageRefused;
  }
  // The stars' reveal runs its steps once the buttons take taps; the screen is read after it.
  for (int i = 0; i < RevealFrames; ++i) frames.Frame(true);
  print("Screen: UI_PopUp_GameResult (win ribbon, \"" +
        (view->_titleText ? view->_titleText->text : std::string()) + "\", " +
        std::to_string(view->itemList.size()) + " reward cells)");
  if (hooks.onMoment) hooks.onMoment("result", PathOf(view->_winRibon->transform()));
  bool acceptTapped = false;
  const auto lobbyBack = [&] {
    return Active(lobby) && !Active(InGame::Instance()) && !Active(OutGame::Instance()) &&
           !popUps->CheckIsView(UI_PopUp_GameResult::PopUpName) && !(calls && calls->CallsInFlight());
  };
  if (!until(lobbyBack, tapWhenReady(acceptTapped, acceptPath))) {
    print(std::string("halvane: --lobby-start: ") +
          (acceptTapped ? "Accept did not bring the lobby back" : "the result's Accept takes no tap"));
    return TestStageRefused;
  }
  const std::string marked = MarkedStage(*lobby);
  print("Screen: MainMenu (back; marker on " + (marked.empty() ? std::string("no stage") : marked) + ")");
  const MainMenu_UI_Top* top = lobby->ui_Top.Get();
  print("Lobby: gold shown " + (top && top->Text_Gold ? top->Text_Gold->text : std::string("nowhere")) +
        ", MaxClearedStage " + store.GetData("MaxClearedStage").str());
  return TestStageWon;
}

}  // namespace

int RunTestStage(engine::Engine& engine, const std::string& stageKey, std::FILE* out,
                 std::optional<uint64_t> seed, const TestStageHooks& hooks) {
  return RunStage(engine, stageKey, out, seed, hooks);
}

int RunLobbyStart(engine::Engine& engine, std::FILE* out, std::optional<uint64_t> seed,
                  const TestStageHooks& hooks) {
  return RunStage(engine, std::nullopt, out, seed, hooks);
}

}  // namespace halvane::app
