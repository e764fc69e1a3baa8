#include "app/WindowChapterRun.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include "app/AutoTestRun.h"
#include "app/ChapterScreenWatch.h"
#include "app/PassPlayWatch.h"
#include "app/WindowMode.h"
#include "base/Format.h"
#include "common/EnumInfo.h"
#include "debug/AutoTestManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "save/StageDataUtils.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/Tutorial_ForceTouch.h"
#include "tutorial/UI_Tutorial_Talk.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ProfilePopups.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/ingame/OutGame.h"
#include "ui/ingame/UI_Top.h"
#include "ui/ingame/UI_Top_StageInfo.h"
#include "ui/lobby/MainMenu.h"
#include "ui/shop/reveal/UI_Popup_RandomBox_Costume.h"
#include "ui/shop/reveal/UI_Popup_RandomBox_NewCostume.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/FixedRate.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane::app {

namespace {

namespace fs = std::filesystem;

// Frames between two clicks on a tutorial's talk box or hole: the click lands, and the script
// moves on, before the next is due.
constexpr int TutorialClickFrames = 8;

std::string TutorialNodePath(const engine::Transform* node) {
  std::string path;
  for (const engine::Transform* t = node; t; t = t->parent())
    path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
  return path;
}

// The tutorial's player: a talk box waiting for its touch, or a hole the overlay points at, is
// clicked as a player clicks it, once it takes the click.
class TutorialClicker {
 public:
  TutorialClicker(WindowMode& window, std::function<void(const std::string&)> print)
      : window_(window), print_(std::move(print)) {}
  void Frame() {
    if (dragFrame_ >= 0) {
      Drag();
      return;
    }
    if (wait_ > 0) {
      --wait_;
      return;
    }
    Core* core = Core::Instance();
    UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
    if (!popUps) return;
    std::string target;
    if (popUps->CheckIsView(TutorialManager::TalkPopUp)) {
      auto* talk = popUps->Get<UI_Tutorial_Talk>(TutorialManager::TalkPopUp);
      if (talk && talk->touchArea && talk->touchArea->activeInHierarchy())
        target = TutorialNodePath(talk->touchArea->transform());
    }
    if (target.empty() && popUps->CheckIsView(TutorialManager::ForceTouchPopUp)) {
      auto* overlay = popUps->Get<Tutorial_ForceTouch>(TutorialManager::ForceTouchPopUp);
      // The drag hand over the line-up: the first place's hero dragged onto the second place.
      auto* lineUp = popUps->CheckIsView(UI_PopUp_StageStartPrepare::Name)
                         ? popUps->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name)
                         : nullptr;
      if (overlay && overlay->finger_down && overlay->finger_down->gameObject()->activeInHierarchy() &&
          lineUp && lineUp->HeroDragHanderList.size() >= 2 && lineUp->HeroDragHanderList[0] &&
          lineUp->HeroDragHanderList[1]) {
        dragFrom_ = TutorialNodePath(lineUp->HeroDragHanderList[0]->transform());
        dragTo_ = TutorialNodePath(lineUp->HeroDragHanderList[1]->transform());
        dragFrame_ = 0;
        Drag();
        return;
      }
      // (A hole without its pointing finger, over a reward, still waits for its touch.)
      if (overlay && overlay->unMask && overlay->unMask->gameObject()->activeInHierarchy())
        target = TutorialNodePath(overlay->unMask->transform());
    }
    if (target.empty()) target = AnswerOrClose(*popUps);
    if (!target.empty() && window_.Click(target)) {
      ++clicks_;
      wait_ = TutorialClickFrames;
      const TutorialManager* director = TutorialManager::Instance();
      print_(base::Format("Tutorial: {0} at step {1}: clicked {2}",
                          director ? EnumToString(director->currentPlayTutorialType) : std::string("none"),
                          director ? director->currentPlayIndex : -1, target.substr(target.rfind('/') + 1)));
    }
  }
  int clicks() const { return clicks_; }

 private:
  // A prompt a player answers (the tutorial's nickname and its notice: their OK), or, over the
  // lobby between two stages, a popup a player closes (an offer, a level-up list): its close.
  static std::string AnswerOrClose(UIPopUpManagerLink& popUps) {
    for (const std::string_view prompt : {UI_PopUp_SetNickName::Name, UI_PopUp_SetNickName_Notice::Name})
      if (engine::GameObject* open = popUps.CheckIsView(prompt) ? popUps.GetOpen(prompt) : nullptr) {
        const std::string ok = TutorialNodePath(open->transform()) + "/Panel/Button_OK";
        if (engine::UiDriver::Reaches(ok)) return ok;
      }
    // A hero box's reveal (the tutorial's free box among them) is watched through as a player
    // does: the reward list and the new hero's showcase closed, else the reveal skipped to the faces.
    if (popUps.CheckIsView(UI_Popup_RandomBox_Costume::Name))
      for (const auto& [popUp, button] : {std::pair{UI_PopUp_Common_GetItems::Name, "Panel/Button_Close"},
                                          std::pair{UI_Popup_RandomBox_NewCostume::Name, "Panel/Button_Close"},
                                          std::pair{UI_Popup_RandomBox_Costume::Name, "Button_Skip"}})
        if (engine::GameObject* open = popUps.CheckIsView(popUp) ? popUps.GetOpen(popUp) : nullptr) {
          const std::string tap = TutorialNodePath(open->transform()) + "/" + button;
          if (engine::UiDriver::Reaches(tap)) return tap;
        }
    const MainMenu* lobby = MainMenu::Instance();
    const TutorialManager* director = TutorialManager::Instance();
    if (!lobby || !lobby->gameObject() || !lobby->gameObject()->activeInHierarchy() ||
        lobby->IsRoadRunning() ||
        (director && director->currentPlayTutorialType != TutorialManager::TutorialType::None))
      return {};
    const auto* manager = dynamic_cast<const UIPopUpManager*>(&popUps);
    if (!manager) return {};
    for (const auto& [name, object] : manager->popUpBufferList) {
      const engine::GameObject* shown = object.Get();
      if (!shown || !shown->activeInHierarchy() || name == UI_PopUp_StageStart::Name ||
          name == UI_PopUp_StageStartPrepare::Name)
        continue;
      const std::string close = TutorialNodePath(shown->transform()) + "/Panel/Button_Close";
      if (engine::UiDriver::Reaches(close)) return close;
    }
    return {};
  }

 private:
  // The drag, a mouse event a frame: the press, the moves, the release.
  void Drag() {
    constexpr int Moves = 8;
    using Phase = WindowMode::DragPhase;
    const Phase phase = dragFrame_ == 0 ? Phase::Press : dragFrame_ <= Moves ? Phase::Move : Phase::Release;
    window_.DragStep(dragFrom_, dragTo_, phase, static_cast<float>(dragFrame_) / static_cast<float>(Moves));
    if (phase != Phase::Release) {
      ++dragFrame_;
      return;
    }
    dragFrame_ = -1;
    wait_ = TutorialClickFrames * 4;
    ++clicks_;
    print_("Tutorial: dragged " + dragFrom_.substr(dragFrom_.rfind('/') + 1) + " onto the next place");
  }

  WindowMode& window_;
  std::function<void(const std::string&)> print_;
  std::string dragFrom_, dragTo_;
  int dragFrame_ = -1;
  int wait_ = 0;
  int clicks_ = 0;
};

// What a player reads: every text on screen is looked over now and then, and one that still holds a
// placeholder ("{[0]}") or a raw float ("25.515015") is reported once, with where it stands.
class DrawnTextCheck {
 public:
  explicit DrawnTextCheck(std::function<void(const std::string&)> print) : print_(std::move(print)) {}
  void Frame() {
    if (++frame_ % EveryFrames != 0) return;
    static const std::regex rawFloat("[0-9]\\.[0-9]{3,}");
    for (const engine::TextMeshText* text : engine::FindObjectsOfType<engine::TextMeshText>()) {
      if (!text->isActiveAndEnabled() || text->text().empty()) continue;
      const std::string& shown = text->text();
      if (shown.find("{[") == std::string::npos && !std::regex_search(shown, rawFloat)) continue;
      if (!reported_.insert(shown).second) continue;
      print_("Drawn text unfilled: \"" + shown + "\" at " + TutorialNodePath(text->transform()));
    }
  }

 private:
  // Texts change with what a screen shows, not every frame: a look every few frames sees each.
  static constexpr int EveryFrames = 2;
  std::function<void(const std::string&)> print_;
  std::set<std::string> reported_;
  int frame_ = 0;
};

UI_Top_StageInfo* ChapterHudTimer() {
  OutGame* hud = OutGame::Instance();
  UI_Top* top = hud ? hud->Top() : nullptr;
  return top ? top->uI_Top_StageInfo.Get() : nullptr;
}

std::string ChapterPlayedKey() {
  const std::shared_ptr<StageDataSet> played = InGame::stageData();
  return played ? StageDataSet::StageKey(played->chapterLevel, played->level) : std::string("stage");
}

// The chapter's stages played, each reported to the hub's manager as a pass; the run's exit code.
int PlayWindowChapter(engine::Engine& engine, WindowMode& window, const AutoTestOptions& options,
                      std::FILE* out, std::optional<uint64_t> seed, const fs::path& screenshotDir,
                      const TestStageHooks& hooks) {
  const auto print = [out](const std::string& line) {
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
  };
  Core* core = Core::Instance();
  AutoTestManager* manager = core ? core->autoTestManager.Get() : nullptr;
  if (!core || !manager) {
    print("halvane: --auto-test: the hub has no automated chapter play");
    return AutoTestNotWon;
  }
  // The test mode's switch spares the hero its share of each hit, as in the headless play; its
  // panel stays shut, since the run plays through the game's own screens.
  if (!manager->TestModeOnOff) manager->OnOnOffButtonClicked();
  manager->ViewCanvas(false);
  if (options.damageReduced) {
    if (engine::Slider* slider = manager->Slider_DamageReduced.Get()) {
      slider->SetValue(*options.damageReduced);
    } else {
      manager->damageReduced = *options.damageReduced;
    }
  }
  const int32_t place = AutoTestManager::ProgressPlace(options.chapter);
  const int32_t count = StageDataUtils::GetChapterLastStage(options.chapter) -
                        StageDataUtils::GetChapterStartStage(options.chapter) + 1;
  int32_t stages = std::max(count - place + 1, 1);
  if (options.mostStages) stages = std::clamp(*options.mostStages, 1, stages);
  print(
      base::Format("Auto test: chapter {0} stage by stage in the window, stages {1} to {2} of {3}, "
                   "damage reduced {4:F1}",
                   options.chapter, place, place + stages - 1, count, manager->damageReduced));
  if (!screenshotDir.empty()) {
    std::error_code error;
    fs::create_directories(screenshotDir, error);
  }
  // Each stage is reported as the headless play reports its passes, in the same files.
  manager->reportFolder = options.reportDir;
  manager->reportOut = out;
  UIPopUpManagerLink* popUps = core->uiPopUpManager.Get();
  TutorialClicker tutorial(window, print);
  ChapterScreenWatch screens(window, screenshotDir, print);
  DrawnTextCheck drawnTexts(print);
  int32_t won = 0;
  for (int32_t pass = 0; pass < stages; ++pass) {
    // What one stage showed: its play, its HUD timer at the start of play and since.
    bool played = false;
    std::optional<float> timerFirst, timerLast;
    std::string key;
    PassPlayWatch passPlay;
    TestStageHooks stage = hooks;
    stage.playTutorials = true;
    screens.SetPlace(place + pass);
    // A screen being pictured holds the play's taps until it has settled.
    stage.tap = [&window, &screens](const std::string& path) {
      return !screens.Holding() && window.Click(path);
    };
    stage.stop = [&window, &hooks] { return window.closed() || (hooks.stop && hooks.stop()); };
    stage.afterTick = [&] {
      window.Frame(engine);
      screens.Frame();
      if (!screens.Holding()) tutorial.Frame();
      drawnTexts.Frame();
      if (hooks.afterTick) hooks.afterTick();
    };
    stage.onFrame = [&](double simulated) {
      if (hooks.onFrame) hooks.onFrame(simulated);
      const StageManager* owner = StageManager::Current();
      InGame* game = InGame::Instance();
      const bool playing = owner && game &&
                           owner->StageProgressCondition == GameDefine::StageProgressCondition::Progress &&
                           !game->IsTransiting();
      // The choice screens open while play waits for them: they are watched on every frame.
      if (game) passPlay.Frame(playing, detail::FrameSeconds, InGame::stageData().get(), popUps);
      if (!playing) return;
      played = true;
      key = ChapterPlayedKey();
      if (const UI_Top_StageInfo* timer = ChapterHudTimer(); timer && timer->HasStageTimer) {
        if (!timerFirst) timerFirst = timer->remainSecond;
        timerLast = timer->remainSecond;
      }
    };
    stage.onMoment = [&](const std::string& moment, const std::string& nodePath) {
      if (hooks.onMoment) hooks.onMoment(moment, nodePath);
      // The lobby is checked as it stands before the start tap, the fight's HUD a few seconds in
      // with the party and its skill cards up.
      if (moment == "lobby")
        screens.CheckNow("MainMenu", MainMenu::Instance() ? MainMenu::Instance()->transform() : nullptr);
      // Each stage's HUD, as its bars and first-use hands change with what is open.
      if (moment == "play")
        screens.CheckFight(base::Format("OutGame@{0}", place + pass),
                           OutGame::Instance() ? OutGame::Instance()->transform() : nullptr);
      if (screenshotDir.empty()) return;
      // The lobby is seen before the stage it leads into has a key: it is named by its place.
      const std::string name =
          moment == "lobby" ? base::Format("lobby-{0}", place + pass) : ChapterPlayedKey() + "-" + moment;
      const fs::path file = screenshotDir / (name + ".png");
      std::string where, why;
      if (window.Picture(file, nodePath, where, &why)) {
        print("Screenshot " + moment + ": " + file.string() + (where.empty() ? "" : " (" + where + ")"));
      } else {
        print("Screenshot " + moment + ": not saved (" + why + ")");
      }
    };
    manager->BeginPlayedPass(options.chapter,
                             StageDataUtils::GetChapterStartStage(options.chapter) + place + pass - 1);
    const int code = RunLobbyStart(engine, out, seed, stage);
    // The end writes the files again and names a failure; a stage's own write keeps them fresh.
    (void)manager->EndPlayedPass(passPlay.Play(false));
    if (code != TestStageWon && !screenshotDir.empty()) {
      // Where the stage stood when it went wrong, for whoever reads the run's lines.
      const fs::path file = screenshotDir / base::Format("stage-{0}-stopped.png", place + pass);
      std::string where, why;
      if (window.Picture(file, "", where, &why)) print("Screenshot stopped: " + file.string());
    }
    if (key.empty()) key = base::Format("stage {0} of chapter {1}", place + pass, options.chapter);
    if (!played) {
      print("Chapter: " + key + ": its play never started");
      return AutoTestNotWon;
    }
    if (!timerFirst || !timerLast || *timerFirst == *timerLast) {
      print(
          "Chapter: " + key + ": the HUD's stage timer did not move" +
          (timerFirst ? base::Format(" (it stood at {0} s)", *timerFirst) : std::string(" (no timer ran)")));
      return AutoTestNotWon;
    }
    if (code != TestStageWon) {
      print("Chapter: " + key + ": no won result");
      return AutoTestNotWon;
    }
    ++won;
    print(base::Format(
        "Chapter: {0} won, timer {1} to {2} s, lowest party HP {3}", key, *timerFirst, *timerLast,
        passPlay.lowestPartyHp() ? base::Format("{0}%", std::round(*passPlay.lowestPartyHp() * 100))
                                 : std::string("-")));
  }
  print(screens.Summary());
  print(base::Format("Auto test: {0} of {1} stages won in the window, {2} tutorial clicks", won, stages,
                     tutorial.clicks()));
  return won == stages ? AutoTestAllWon : AutoTestNotWon;
}

}  // namespace

int RunWindowChapter(engine::Engine& engine, WindowMode& window, const AutoTestOptions& options,
                     std::FILE* out, std::optional<uint64_t> seed, const fs::path& screenshotDir,
                     const TestStageHooks& hooks) {
  const int code = PlayWindowChapter(engine, window, options, out, seed, screenshotDir, hooks);
  Core* core = Core::Instance();
  AutoTestManager* manager = core ? core->autoTestManager.Get() : nullptr;
  if (!manager) return code;  // said so as the play began
  const auto print = [out](const std::string& line) {
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
  };
  // The files exist whatever ended the run, with the stages it played; as in the headless play, a
  // report that cannot be written fails the run.
  const std::string reportProblem = manager->WriteReportFiles();
  if (!reportProblem.empty()) {
    print("halvane: --report: " + reportProblem);
    return AutoTestNotWon;
  }
  print("Auto test report: " + (options.reportDir / AutoTestManager::ReportJsonFile).string() + ", " +
        (options.reportDir / AutoTestManager::ReportTextFile).string());
  return code;
}

}  // namespace halvane::app
