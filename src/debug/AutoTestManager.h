#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/OrderedMap.h"
#include "common/EnumInfo.h"
#include "common/GameDefine.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "services/AppEventManager.h"

namespace engine {
class GameObject;
class Slider;
class TextMeshText;
}  // namespace engine

namespace halvane {

struct Data_InGameResult;

// The QA aid that plays a chapter again and again on its own: a tester switches test mode on,
// picks a chapter, a difficulty, how much damage the controlled hero is spared, whether the
// equip and extract steps follow, and a repeat count, then starts a run. Each pass starts the
// chapter's first stage from the lobby; the stage flow tells the manager the outcome and brings it
// back once the lobby shows, the follow-up steps run, and the pass's report is written. The
// manager drives the game only through the lobby, the stage root, the popup manager and the
// user data store.
class AutoTestManager final : public engine::Component {
 public:
  HALVANE_MEMBER_ENUM(AutoTestingType, None = 0, InGame = 1)
  HALVANE_MEMBER_ENUM(InGameTestList, ChapterPlay = 0, AutoEquip = 1, Extract = 2)
  using TryType = AppEventManager::TryType;

  // The overlay canvas's template, made under the manager's object.
  static constexpr std::string_view CanvasTemplate = "StartLoader/AutoTestCanvas";
  static constexpr double WaitSeconds = 2.0;
  // The report files a run writes, each pass rewriting them with every pass so far.
  static constexpr std::string_view ReportJsonFile = "auto-test-report.json";
  static constexpr std::string_view ReportTextFile = "auto-test-report.txt";

  struct AutoAction {
    std::string key;
    std::string description;
    std::function<void()> action;
  };
  struct AutoTestLog {
    virtual ~AutoTestLog() = default;
  };
  struct AutoTestLog_InGame final : AutoTestLog {
    int32_t level = 0;
    base::DateTime StartTime;
    int32_t chapter = 0;
    TryType stageResult = TryType::Try;
    // The running result's own dictionary once the stage flow has fed it.
    std::shared_ptr<base::OrderedMap<int32_t, double>> obtainedEquips =
        std::make_shared<base::OrderedMap<int32_t, double>>();
    int64_t playedTime = 0;
    std::optional<std::vector<int32_t>> finalStatus, changedStatus;
    // The global level of the stage the pass played, and the items its result brought besides the
    // equipment (per item key): the report names the stage and lists its rewards.
    int32_t stage = 0;
    base::OrderedMap<std::string, double> obtainedItems;
    // What the result screen granted on the game server's answer (first-clear rewards, the
    // player's experience), per item key.
    base::OrderedMap<std::string, double> resultRewards;
  };
  // One pass's report as written: its number, the record (the equipment copied at the time) and
  // the text.
  // What the runner that plays the passes saw of a pass's play (the manager sees only results):
  // the floors reached, the choice screens met in their order and the party's lowest HP share.
  struct PassPlay {
    int32_t floors = 0;
    std::vector<std::string> choiceScreens;
    std::optional<float> lowestPartyHp;
    // The lowest share on each floor reached, the first floor first: a pass that never left its
    // first floor compares with another's first floor.
    std::vector<float> lowestPartyHpByFloor;
    // Played without input: auto-move off, the party never walked to the way on.
    bool handsOff = false;
    // What each ability card choice met offered, a kind name a card ("ShotType", "ShotFlight",
    // "ShotBullet", "BuffChoice", "BossBuff"), in the order the choices came.
    std::vector<std::vector<std::string>> cardOffers;
  };
  struct PassReport {
    int32_t pass = 0;
    AutoTestLog_InGame record;
    std::string text;
    std::optional<PassPlay> play;
  };

  void Awake() override;
  void OnDestroy() override;

  // ---- the panel's handlers ----
  void OnOnOffButtonClicked();
  void OnStartButtonClicked();
  void OnStopButtonClicked();
  void OnRepeatCountChanged();
  void OnChapterChanged();
  void OnDifficultyChanged();
  void OnDamageReducedChanged();
  void OnOffAutoEquipButtonClicked();
  void OnOffAutoExtractButtonClicked();

  // ---- run control ----
  void Init();
  void Init_InGame();
  void Init_Log();
  void StartAutoTest();
  void SetActionTestList();
  void ContinueAutoTest();
  void TryContinueAutoTest();
  void EndAutoTest();
  void StopAutoTest();
  void LogDatas();
  AutoAction GetInGameTestAction(InGameTestList type);

  // ---- queries ----
  bool CheckAutoTestProgress() const { return CurrentAutoTest != AutoTestingType::None; }
  bool CheckInGameAutoProgress() const { return TestModeOnOff && CurrentAutoTest == AutoTestingType::InGame; }
  bool CheckInGameLog() const { return AutoTestLogs.count(AutoTestingType::InGame) != 0; }
  float GetDamageReduced() const { return damageReduced; }
  // The InGame record; none without one.
  AutoTestLog_InGame* InGameLog();

  // ---- the stage flow's feeders ----
  void SetTestLogData(const AutoTestLog_InGame& log);
  void SetTestLogData_GameResult(TryType result);
  void SetTestLogData_GameResultData(const std::shared_ptr<Data_InGameResult>& result);
  void SetTestLogData_GameResultRewards(const std::vector<std::pair<std::string, double>>& rewards);

  // ---- the view ----
  void UpdateView();
  void ViewCanvas(bool on);
  void ViewOptions(bool isStart);
  void ViewInGameOptions(bool on);
  void SetProgressText(const std::string& text);
  void SetAutoEquipBtn();
  void SetAutoExtractBtn();

  // ---- the run's report ----
  // The passes reported since the run started.
  const std::vector<PassReport>& Reports() const { return reports_; }
  // The play of report `index` as its runner saw it; the report files are written again. An
  // index past the reports is ignored.
  void SetPassPlay(size_t index, PassPlay play);
  // The JSON and the text of the reports so far.
  std::string ReportJson() const;
  std::string ReportText() const;
  // Where the report files go; empty: the data folder.
  std::filesystem::path reportFolder;
  // Besides the debug log and the files, each pass's text is printed here (standard output
  // unless changed); none prints nothing.
  std::FILE* reportOut = stdout;
  // Rewrites both report files with the passes so far. Returns why one was not written (naming
  // the file), empty when both were.
  std::string WriteReportFiles() const;
  // The pass in progress, given up by the caller (no result in time, a lobby that did not go on,
  // a refused entry, the window closed), is reported as it stands: with the stage flow's result
  // when the stage fed one, else as tried (Try) without time or rewards, so the report names the
  // stage the run stopped at. Nothing between passes.
  void ReportUnfinishedPass();
  // The entry of a pass's stage was refused by the game server: the pass cannot go on.
  bool StartRefused() const { return startRefused_; }

  // ---- a pass another runner plays ----
  // The window's chapter play takes the lobby's road itself, so no pass of the manager's own runs.
  // BeginPlayedPass opens the record of a pass of `chapter`'s stage at global level `stage`, which
  // the stage flow's result then feeds as it feeds a pass of the manager's; EndPlayedPass reports
  // it as LogDatas reports one (with the runner's view of its play), numbered after the passes so
  // far, and writes the report files again. A pass whose result was not fed is reported as tried
  // (Try), naming its stage. Returns why a report file was not written, empty when both were.
  void BeginPlayedPass(int32_t chapter, int32_t stage);
  std::string EndPlayedPass(std::optional<PassPlay> play);
  bool PlayedPassOpen() const { return playedPass_; }

  // ---- stage by stage ----
  // When set, pass n plays the chapter's stage at this place (1 is the chapter's first stage)
  // plus n - 1 instead of the first stage every time, and a pass that is not won ends the run:
  // the whole chapter is played in order, each stage once, as a player goes through it.
  std::optional<int32_t> stagesFromPlace;
  // The place within the chapter of the stage the saved progress offers next: the one after the
  // furthest stage cleared; 1 when nothing of the chapter is cleared yet or all of it is.
  static int32_t ProgressPlace(int32_t chapter);
  // The global level of the stage the current pass plays.
  int32_t PassStageLevel() const;

  // ---- settings and state ----
  bool TestModeOnOff = false;
  AutoTestingType SelectedAutoTest = AutoTestingType::InGame;
  AutoTestingType CurrentAutoTest = AutoTestingType::None;
  std::vector<AutoAction> CurrentTestList;
  int32_t CurrentTestIndex = 0;
  int32_t CurrentTestCount = 0;
  int32_t TotalRepeatCount = 1;
  std::map<AutoTestingType, std::shared_ptr<AutoTestLog>> AutoTestLogs;
  int32_t autoChapter = 1;
  GameDefine::DifficultyType autoDifficulty = GameDefine::DifficultyType::Normal;
  bool autoEquip = true;
  bool autoExtract = true;
  float damageReduced = 0.2f;
  base::OrderedMap<InGameTestList, AutoAction> InGameTestActions;

  // ---- the view's nodes (found by name in the canvas) ----
  engine::Ref<engine::GameObject> Obj_Canvas, Obj_InGameTestUI, Obj_StartOption, Obj_StopOption;
  engine::Ref<engine::GameObject> Obj_AutoEquipOn, Obj_AutoEquipOff, Obj_AutoExtractOn, Obj_AutoExtractOff;
  // The switch's button, shown in log builds only.
  engine::Ref<engine::GameObject> Obj_OnOffButton;
  engine::Ref<engine::Slider> Slider_RepeatCount, Slider_InGameChapter, Slider_InGameDifficulty,
      Slider_DamageReduced;
  engine::Ref<engine::TextMeshText> Text_RepeatCount, Text_InGameChapter, Text_InGameDifficulty,
      Text_DamageReduced, Text_ProgressDescription;

 private:
  void FindViews(engine::GameObject& canvas);
  void ChapterPlay();
  void AutoEquip();
  void Extract();
  // A wait of the run: cancelled by Stop and by the switch going off.
  void AfterFrame(std::function<void()> then);
  void AfterWait(std::function<void()> then);
  void CancelWaits();
  void HideAllPopUps();
  void SetDifficultyLabel();

  std::vector<engine::Subscription> waits_;
  // The pass's text printed and kept with its record; the report files written again.
  std::string AddReport(int32_t pass, const AutoTestLog_InGame& log, std::optional<PassPlay> play);

  std::vector<PassReport> reports_;
  bool playedPass_ = false;  // a pass another runner plays is open
  bool startRefused_ = false;
  bool resultFed_ = false;  // the stage flow fed the current pass's result
  bool passOpen_ = false;   // a pass's chapter play has begun and the pass has not ended
  engine::Task<void> entry_;
};

// Adds the manager (with its canvas from the content, when the template is there) to the hub's
// template and registers it as the actors' and the rating prompts' test-mode switch.
void InstallAutoTest();
void UninstallAutoTest();

}  // namespace halvane
