#include "app/AutoTestRun.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/PassPlayWatch.h"
#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "battle/heroes/PlayerManager.h"
#include "common/EnumInfo.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsTime.h"
#include "data/balance/MSPManager.h"
#include "debug/AutoTestManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "net/SignalRManager.h"
#include "save/Data_InGameResult.h"
#include "save/StageDataUtils.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/ingame/OutGame.h"
#include "ui/ingame/UI_AbilityPopup.h"
#include "ui/ingame/UI_Top.h"
#include "ui/ingame/UI_Top_StageInfo.h"
#include "ui/lobby/MainMenu.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/ExitWalk.h"
#include "world/stage/flow/FixedRate.h"
#include "world/stage/flow/GameResultManager.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/RoadClocks.h"
#include "world/stage/flow/StageManager.h"
#include "world/stage/flow/StageRun.h"

namespace halvane::app {

namespace {

using detail::FrameSeconds;
using detail::PlayLimitSeconds;

// Simulated seconds the lobby may stand between two stages of a run (the steps' waits, the
// return's popups) before the run counts as stuck.
constexpr double LobbyLimitSeconds = 120;
// Simulated seconds a popup left over the returned lobby (a level-up list, an offer) stays before
// the run taps it away as a tester would.
constexpr double LeftPopupSeconds = 3;
bool ActiveNow(const engine::Component* component) {
  return component && component->gameObject() && component->gameObject()->activeInHierarchy();
}

// The slider moved to `value` as a finger would move it (its handler runs); a wider count than
// the panel's range widens it. Without the slider the field is set directly.
void Move(engine::Slider* slider, float value, bool widen = false) {
  if (!slider) return;
  if (widen && value > slider->maxValue) slider->maxValue = value;
  slider->SetValue(value);
}

// The popups open over the lobby are closed with their close buttons, as a finger would: a
// popup's close runs what waits for it (the return to the lobby goes on only once the level-up
// list is closed), which hiding it from outside would not. Popups without that button are hidden.
void CloseLeftPopUps(UIPopUpManagerLink& popUps) {
  std::vector<std::string> buttons;
  if (const auto* manager = dynamic_cast<const UIPopUpManager*>(&popUps))
    for (const auto& [name, object] : manager->popUpBufferList) {
      const engine::GameObject* shown = object.Get();
      if (!shown || !shown->activeInHierarchy()) continue;
      std::string path = shown->name();
      for (const engine::Transform* up = shown->transform()->parent(); up; up = up->parent())
        path = up->gameObject()->name() + "/" + path;
      buttons.push_back(path + "/Panel/Button_Close");
    }
  bool tapped = false;
  engine::UiDriver finger;
  for (const std::string& button : buttons)
    if (engine::UiDriver::Reaches(button) && finger.Tap(button)) tapped = true;
  if (!tapped) popUps.HideAll();
}

}  // namespace

int RunAutoTest(engine::Engine& engine, const AutoTestOptions& options, std::FILE* out,
                std::optional<uint64_t> seed, const TestStageHooks& hooks) {
  const auto print = [out](const std::string& line) {
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
  };
  Core* core = Core::Instance();
  AutoTestManager* manager = core ? core->autoTestManager.Get() : nullptr;
  if (!core || !core->mspManager || !manager) {
    print("halvane: --auto-test: the hub has no automated chapter play");
    return AutoTestNotWon;
  }
  const auto& chapters = core->mspManager->MainChapter();
  if (chapters.find("MainChapter_" + std::to_string(options.chapter)) == chapters.end()) {
    print(base::Format("halvane: --auto-test: no chapter {0} (no \"MainChapter_{0}\" row)", options.chapter));
    return AutoTestBadChapter;
  }
  if (options.chapter > StageDataUtils::CurrentMaxChapter) {
    print(base::Format("halvane: --auto-test: chapter {0} is past the last chapter played ({1})",
                       options.chapter, StageDataUtils::CurrentMaxChapter));
    return AutoTestBadChapter;
  }
  MainMenu* lobby = MainMenu::Instance();
  if (!lobby) {
    print("halvane: --auto-test: no lobby to start from");
    return AutoTestNotWon;
  }
  const engine::Ref<MainMenu> keptLobby(lobby);
  auto* client = dynamic_cast<SignalRManager*>(core->signalRManager.Get());
  const engine::Ref<SignalRManager> calls(client);
  const engine::Ref<AutoTestManager> keptManager(manager);
  UIPopUpManagerLink* popUps = core->uiPopUpManager.Get();

  // The stage flow's own steps: the lobby's greetings play out in real time first and what they
  // left open is closed, as for the single stage runs; then the run's frames are its fixed-rate
  // ones, and each stage starts the game's clocks as a single run's does.
  const auto fail = [&print](const std::string& why) { print("halvane: --auto-test: " + why); };
  StageRun run(engine, print, fail, seed, hooks);
  if (!run.Open()) return AutoTestNotWon;

  // The panel as the tester sets it: the switch, then the sliders and toggles, then the start.
  manager->reportFolder = options.reportDir;
  manager->reportOut = out;
  if (!manager->TestModeOnOff) manager->OnOnOffButtonClicked();
  Move(manager->Slider_InGameChapter.Get(), static_cast<float>(options.chapter));
  manager->autoChapter = options.chapter;
  if (options.difficulty) {
    Move(manager->Slider_InGameDifficulty.Get(), static_cast<float>(*options.difficulty));
    manager->autoDifficulty = static_cast<GameDefine::DifficultyType>(*options.difficulty);
  }
  if (options.damageReduced) {
    Move(manager->Slider_DamageReduced.Get(), *options.damageReduced);
    if (!manager->Slider_DamageReduced)
      manager->damageReduced = options.chapter > 1 ? 1.0f : *options.damageReduced;
  }
  int32_t repeat = options.repeat;
  manager->stagesFromPlace.reset();
  if (options.stageByStage) {
    const int32_t place = AutoTestManager::ProgressPlace(options.chapter);
    const int32_t count = StageDataUtils::GetChapterLastStage(options.chapter) -
                          StageDataUtils::GetChapterStartStage(options.chapter) + 1;
    manager->stagesFromPlace = place;
    repeat = std::max(count - place + 1, 1);
    if (options.mostStages) repeat = std::clamp(*options.mostStages, 1, repeat);
    print(base::Format("Auto test: chapter {0} stage by stage, stages {1} to {2} of {3}", options.chapter,
                       place, place + repeat - 1, count));
    if (options.handsOffFrom)
      print(base::Format("Auto test: from stage {0} on, the party is left without input",
                         *options.handsOffFrom));
  }
  Move(manager->Slider_RepeatCount.Get(), static_cast<float>(repeat), true);
  manager->TotalRepeatCount = repeat;
  if (manager->autoEquip != options.equip) manager->OnOffAutoEquipButtonClicked();
  if (manager->autoExtract != options.extract) manager->OnOffAutoExtractButtonClicked();
  print(base::Format(
      "Auto test: chapter {0}, difficulty {1}, {2} passes, damage reduced {3:F1}, steps{4}{5}",
      manager->autoChapter, EnumToString(manager->autoDifficulty), manager->TotalRepeatCount,
      manager->damageReduced, std::string(" ChapterPlay"),
      std::string(manager->autoEquip ? " AutoEquip" : "") + (manager->autoExtract ? " Extract" : "")));

  // Each stage of the run starts the game's generators, physics steps and times alike, so one seed
  // plays the same passes however long the boot and the server took.
  RoadClocks roadClocks;
  lobby->afterFirstDownloads = [&run, &roadClocks] {
    if (roadClocks.DownloadsIn()) run.StartTheClocks();
  };
  manager->OnStartButtonClicked();

  // The progress lines: one as each room of a stage is cleared, one per stage reported.
  int32_t shownFloor = -1;
  std::string shownStage;
  // The kills of the stage when its last room line was printed: a room's line tells its own.
  int32_t killsBefore = 0;
  // The floors, choice screens and the party's lowest HP of the stage being played.
  PassPlayWatch passPlay;
  bool handsOff = false;
  const int32_t firstStage = StageDataUtils::GetChapterStartStage(options.chapter);
  // The hero's HP as last seen, written out only when a line shows it (not on every frame).
  struct HeroHp {
    bool seen = false;
    float hp = 0, maxHp = 0;
    std::string Text() const {
      return seen ? base::Format("{0} of {1}", std::round(hp), std::round(maxHp)) : std::string("-");
    }
  } heroHp;
  size_t shownReports = 0;
  const auto stageName = [](int32_t chapter, int32_t level) {
    return StageDataSet::StageKey(chapter, level);
  };
  const auto printReported = [&] {
    const std::vector<AutoTestManager::PassReport>& reports = manager->Reports();
    for (; shownReports < reports.size(); ++shownReports) {
      const AutoTestManager::AutoTestLog_InGame& log = reports[shownReports].record;
      int32_t equipment = 0;
      if (log.obtainedEquips)
        for (const auto& [grade, count] : *log.obtainedEquips) equipment += static_cast<int32_t>(count);
      std::string items;
      for (const auto& [key, count] : log.obtainedItems)
        items += (items.empty() ? "" : ", ") + key + base::Format(" x{0}", std::round(count));
      std::string granted;
      for (const auto& [key, count] : log.resultRewards)
        granted += (granted.empty() ? "" : ", ") + key + base::Format(" x{0}", std::round(count));
      print(base::Format(
          "Stage {0}: {1}, clear time {2}, rewards {3}, equipment {4}, on the result {5}, hero HP {6}, "
          "floors {7}, lowest party HP {8}",
          stageName(log.chapter, log.stage), EnumToString(log.stageResult),
          GameUtils::GetTimeString(log.playedTime), items.empty() ? std::string("none") : items, equipment,
          granted.empty() ? std::string("none") : granted, heroHp.Text(), passPlay.floors(),
          passPlay.lowestPartyHp() ? base::Format("{0}%", std::round(*passPlay.lowestPartyHp() * 100))
                                   : std::string("-")));
      manager->SetPassPlay(shownReports, passPlay.Play(handsOff));
    }
  };
  // The played stage's key, made again only when the stage changes.
  std::optional<std::pair<int32_t, int32_t>> playedKeyOf;
  std::string playedKeyText;
  const std::string noKey;
  bool roadSeen = false, inStageSeen = false, roadBegan = false, autoMoveSet = false, awaySeen = false;
  double stageSeconds = 0, lobbySeconds = 0, leftPopupSeconds = 0;
  int32_t stages = 0;
  int code = AutoTestAllWon;
  ExitWalk exitWalk;
  while (manager->CheckAutoTestProgress()) {
    if (hooks.stop && hooks.stop()) {
      print("Auto test: stopped before its end (the window was closed)");
      code = AutoTestNotWon;
      break;
    }
    if (manager->StartRefused()) {
      print(
          base::Format("Auto test: pass {0}: the stage's start was refused", manager->CurrentTestCount + 1));
      code = AutoTestNotWon;
      break;
    }
    if (calls && calls->Reconnecting()) {
      print("Auto test: the connection to the game server is lost (" + calls->LastConnectionProblem() + ")");
      code = AutoTestNotWon;
      break;
    }
    const bool road = lobby->IsRoadRunning();
    InGame* game = InGame::Instance();
    const bool inStage = ActiveNow(game) && !ActiveNow(lobby);
    if (road && !roadSeen) {
      // A stage of the run begins: its clocks start once its downloads are in (a lobby that has
      // built the world already has none).
      run.RestartClocks();
      if (roadClocks.RoadNoticed(lobby->isInitialized())) run.StartTheClocks();
      autoMoveSet = false;
      stageSeconds = 0;
      shownFloor = -1;
      heroHp = {};
      roadBegan = true;
      killsBefore = 0;
      passPlay.Reset();
      if (hooks.onMoment) hooks.onMoment("road", "");
    }
    roadSeen = road;
    // Every stage the run enters counts, whether the lobby's road took it there or the pass
    // loaded it from the stage before; one loaded without the road gets its own play limit and
    // its own walk to the targets too.
    if (inStage && !inStageSeen) {
      ++stages;
      if (!roadBegan) {
        autoMoveSet = false;
        stageSeconds = 0;
        shownFloor = -1;
        killsBefore = 0;
        passPlay.Reset();
        // Loaded from the stage before: this one begins where that one's teardown ended.
        if (hooks.onMoment) hooks.onMoment("stage", "");
      }
      roadBegan = false;
    }
    inStageSeen = inStage;
    // The lobby back from a stage ends the stage as a whole: its road in, its play and its return.
    const bool away = road || inStage;
    if (!away && awaySeen && hooks.onMoment) hooks.onMoment("back", "");
    awaySeen = away;
    if (road || inStage) {
      lobbySeconds = 0;
      stageSeconds += FrameSeconds;
      if (stageSeconds > PlayLimitSeconds) {
        print(base::Format("Auto test: pass {0}: no result within {1} simulated seconds",
                           manager->CurrentTestCount + 1, PlayLimitSeconds));
        code = AutoTestNotWon;
        break;
      }
    } else {
      lobbySeconds += FrameSeconds;
      if (lobbySeconds > LobbyLimitSeconds) {
        print(base::Format("Auto test: pass {0}: the lobby stood {1} simulated seconds without going on",
                           manager->CurrentTestCount + 1, LobbyLimitSeconds));
        code = AutoTestNotWon;
        break;
      }
      // What the return left over the lobby (a level-up list waits for its close before the
      // lobby counts as back) is closed after a moment, as a tester closes it.
      if (popUps && popUps->IsViewPopUps() && stages > manager->CurrentTestCount) {
        leftPopupSeconds += FrameSeconds;
        if (leftPopupSeconds > LeftPopupSeconds) {
          CloseLeftPopUps(*popUps);
          leftPopupSeconds = 0;
        }
      } else {
        leftPopupSeconds = 0;
      }
    }
    if (inStage && game) {
      if (hooks.onFrame) hooks.onFrame(stageSeconds);
      StageManager* owner = StageManager::Current();
      const bool playing = owner &&
                           owner->StageProgressCondition == GameDefine::StageProgressCondition::Progress &&
                           !game->IsTransiting();
      const std::shared_ptr<StageDataSet> played = InGame::stageData();
      if (playing && !autoMoveSet) {
        // The hero walks to its targets by itself, unless the stage is one left without input.
        handsOff = options.handsOffFrom && played && played->level - firstStage + 1 >= *options.handsOffFrom;
        const auto* hero = dynamic_cast<const Player*>(InGame::player());
        if (hero && hero->playerController && hero->playerController->autoMove == handsOff)
          game->Test_AutoMoveOnOff();
        autoMoveSet = true;
      }
      const AIActor* hero = InGame::player();
      if (hero) heroHp = {true, hero->hp, hero->maxHp};
      // Passes after the first may load their stage without the lobby's road: a new stage key
      // starts the room lines afresh too.
      if (played && (!playedKeyOf || playedKeyOf->first != played->chapterLevel ||
                     playedKeyOf->second != played->level)) {
        playedKeyOf = std::pair(played->chapterLevel, played->level);
        playedKeyText = stageName(played->chapterLevel, played->level);
      }
      const std::string& playedKey = played ? playedKeyText : noKey;
      // A room's line is printed as it is cleared, with the kills it took and the HP it left.
      const bool cleared =
          owner && owner->StageProgressCondition == GameDefine::StageProgressCondition::Clear;
      if (played && cleared && (played->floorLevel != shownFloor || playedKey != shownStage)) {
        if (playedKey != shownStage) killsBefore = 0;
        shownFloor = played->floorLevel;
        shownStage = playedKey;
        const Data_InGameResult* record = GameResultManager::DataInGameResult();
        const int32_t kills = record ? record->killCount : 0;
        const size_t rooms = played->floorMapDatas ? played->floorMapDatas->size() : 0;
        print(base::Format("Stage {0}: room {1} of {2} cleared, kills {3}, hero HP {4}", playedKey,
                           shownFloor, rooms, kills - killsBefore, heroHp.Text()));
        killsBefore = kills;
      }
      passPlay.Frame(playing, FrameSeconds, played.get(), popUps);
      // A cleared room's way on is walked to as a player walks the party out; a party left
      // without input stays where its fight ended.
      if (handsOff) {
        exitWalk.Release();
      } else {
        exitWalk.Step();
      }
      // A play limit the caller sets replaces the stage row's, so the HUD counts it down.
      if (hooks.playLimitSeconds) {
        OutGame* hud = OutGame::Instance();
        UI_Top* top = hud ? hud->Top() : nullptr;
        UI_Top_StageInfo* timer = top ? top->uI_Top_StageInfo.Get() : nullptr;
        const std::shared_ptr<StageDataSet> data = InGame::stageData();
        const int32_t limit = static_cast<int32_t>(*hooks.playLimitSeconds);
        if (timer && data &&
            (!data->playLimitTime || *data->playLimitTime != std::vector<int32_t>{limit, limit})) {
          data->playLimitTime = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{limit, limit});
          if (timer->HasStageTimer) timer->CheckPlayLimitTime();
        }
      }
    }
    printReported();
    run.Frame(!road || run.ClocksStarted());
  }
  exitWalk.Release();
  lobby->afterFirstDownloads = nullptr;
  if (AutoTestManager* still = keptManager.Get()) {
    if (still->CheckAutoTestProgress()) {
      // A pass given up on still goes into the report, naming its stage.
      if (code != AutoTestAllWon) still->ReportUnfinishedPass();
      still->OnStopButtonClicked();
    }
  } else {
    print("halvane: --auto-test: the automated chapter play went away during the run");
    return AutoTestNotWon;
  }
  // The files exist whatever ended the run, with the passes it reported.
  const std::string reportProblem = manager->WriteReportFiles();
  printReported();
  const std::vector<AutoTestManager::PassReport>& reports = manager->Reports();
  const auto won = static_cast<int32_t>(std::count_if(reports.begin(), reports.end(), [](const auto& report) {
    return report.record.stageResult == AutoTestManager::TryType::Win;
  }));
  print(base::Format("Auto test: {0} of {1} passes won", won, repeat));
  for (const AutoTestManager::PassReport& report : reports)
    if (report.record.stageResult != AutoTestManager::TryType::Win)
      print(base::Format("Auto test: pass {0}, stage {1}, was not won ({2})", report.pass,
                         stageName(report.record.chapter, report.record.stage),
                         EnumToString(report.record.stageResult)));
  if (!reportProblem.empty()) {
    print("halvane: --report: " + reportProblem);
    return AutoTestNotWon;
  }
  const std::filesystem::path folder = options.reportDir;
  print("Auto test report: " + (folder / AutoTestManager::ReportJsonFile).string() + ", " +
        (folder / AutoTestManager::ReportTextFile).string());
  if (code != AutoTestAllWon) return code;
  return won == repeat && static_cast<int32_t>(reports.size()) == repeat ? AutoTestAllWon : AutoTestNotWon;
}

}  // namespace halvane::app
