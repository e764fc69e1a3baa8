/*
 * Plays a chapter stage over and over without a player and writes a report of each pass, driven
 * either by a debug panel or by other code. A run is a list of steps built from the panel's
 * options: ContinueAutoTest starts one step, and the step or the stage flow calls
 * TryContinueAutoTest when it is done. Results come in through the link object at the top, which
 * feeds one shared in-game record. When the steps run out, EndAutoTest turns that record into a
 * report, rewrites the report files, and then waits for the next pass or stops the run.
 */
#include "debug/AutoTestManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/Format.h"
#include "battle/actors/ActorLinks.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "hub/Core.h"
#include "hub/CoreTemplate.h"
#include "hub/HubLinks.h"
#include "platform/AtomicFile.h"
#include "platform/DataRoot.h"
#include "save/Data_InGameResult.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/lobby/MainMenu.h"
#include "ui/rewards/survey/User_Comment.h"
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageAutoTestLink.h"

namespace halvane {

namespace {

using GameDefine::DifficultyType;
using GameDefine::StageType;

// Null while there is no Core, or while the Core has no save manager. Callers check for it and go
// on with plain defaults, such as hero level 0 in the record.
UserSecureDataManager* Store() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

// A view that FindViews did not find leaves an empty reference, which is passed over here, so the
// panel code can switch views without checking each one.
void Show(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

std::string DifficultyKey(DifficultyType difficulty) {
  return base::Format("DifficultyType_{0}", EnumToString(difficulty));
}

// The label of a status line by its place: attack, defence and HP, nothing after them.
std::string StatusLabel(size_t index) {
  // A status list longer than the labels still prints in full: the value at index 3 gets an empty
  // label instead of reading past the array.
  static const char* const labels[] = {"공격력", "방어력", "체력"};
  return index < 3 ? labels[index] : "";
}

// An absent list and an empty one both add nothing to the text, so the heading above them stands
// alone. Only the JSON report tells the two apart.
void AppendStatus(std::string& text, const std::optional<std::vector<int32_t>>& status) {
  if (!status) return;
  for (size_t i = 0; i < status->size(); ++i)
    text += base::Format("    {0} : {1}", StatusLabel(i), (*status)[i]) + "\n";
}

// Looked up afresh on each call. The link object below is a static that can be installed before
// any manager exists and can outlast one, so it must not hold a manager pointer of its own.
AutoTestManager* Manager() {
  Core* core = Core::Instance();
  return core ? core->autoTestManager.Get() : nullptr;
}

// The test-mode switch as the actors, the rating prompts and the stage flow read it.
class TestModeLinks final : public ActorAutoTestLink, public RatingTestModeLink, public StageAutoTestLink {
 public:
  // Without a manager the game reads test mode as off, and the other queries likewise answer false
  // or 0. The feeding calls further down then do nothing.
  bool TestModeOnOff() const override {
    const AutoTestManager* manager = Manager();
    return manager && manager->TestModeOnOff;
  }
  float damageReduced() const override {
    const AutoTestManager* manager = Manager();
    return manager ? manager->GetDamageReduced() : 0.0f;
  }
  bool CheckInGameAutoProgress() const override {
    const AutoTestManager* manager = Manager();
    return manager && manager->CheckInGameAutoProgress();
  }
  bool RecordsInGameResult() const override {
    // A result is recorded in two cases: while a run plays by itself, and while a played pass is
    // open, which has no run behind it.
    const AutoTestManager* manager = Manager();
    return manager && (manager->CheckInGameAutoProgress() || manager->PlayedPassOpen());
  }
  void SetTestLogData_GameResult(bool won) override {
    if (AutoTestManager* manager = Manager())
      manager->SetTestLogData_GameResult(won ? AutoTestManager::TryType::Win
                                             : AutoTestManager::TryType::Lose);
  }
  void SetTestLogData_GameResultData(const std::shared_ptr<Data_InGameResult>& result) override {
    if (AutoTestManager* manager = Manager()) manager->SetTestLogData_GameResultData(result);
  }
  void TryContinueAutoTest() override {
    if (AutoTestManager* manager = Manager()) manager->TryContinueAutoTest();
  }
  void SetTestLogData_GameResultRewards(const std::vector<std::pair<std::string, double>>& rewards) override {
    if (AutoTestManager* manager = Manager()) manager->SetTestLogData_GameResultRewards(rewards);
  }
};

// One object for the whole process, made on first use. Its address does not change, and
// UninstallAutoTest relies on that to recognise its own links.
TestModeLinks& Links() {
  static TestModeLinks links;
  return links;
}

}  // namespace

// ---- life and view ----

void AutoTestManager::Awake() {
  engine::GameObject* canvas = nullptr;
  // The panel is optional. Without its template the view references stay empty, the sliders are
  // skipped, and a run can still be started from code with the values the fields hold.
  if (engine::TemplateRegistry::Global().Contains(CanvasTemplate))
    canvas = engine::Instantiate(CanvasTemplate, transform());
  if (canvas) FindViews(*canvas);
  // The switch is a log build's: a release build is switched only by the headless job.
  Show(Obj_OnOffButton, AppSwitch::IsLog());
  Init();
  UpdateView();
}

// The waiting callbacks capture this, so none of them may fire once the manager is gone.
void AutoTestManager::OnDestroy() { CancelWaits(); }

void AutoTestManager::FindViews(engine::GameObject& canvas) {
  engine::Transform* root = canvas.transform();
  // Paths are relative to the canvas root. A missing node or component gives null instead of an
  // error, so a panel without some control still works, and every later use of a view checks it
  // first.
  const auto object = [root](std::string_view path) -> engine::GameObject* {
    engine::Transform* node = root->Find(path);
    return node ? node->gameObject() : nullptr;
  };
  const auto text = [root](std::string_view path) -> engine::TextMeshText* {
    engine::Transform* node = root->Find(path);
    return node ? node->GetComponent<engine::TextMeshText>() : nullptr;
  };
  const auto slider = [this, root](std::string_view path, void (AutoTestManager::*handler)()) {
    engine::Transform* node = root->Find(path);
    engine::Slider* found = node ? node->GetComponent<engine::Slider>() : nullptr;
    // The new value is not passed on: each handler reads its slider again, adjusts the value and
    // writes it back. They write back with SetValueWithoutNotify, since a notifying write would
    // call the same handler again.
    if (found) found->onValueChanged.Subscribe([this, handler](float) { (this->*handler)(); });
    return found;
  };
  const auto button = [root](std::string_view path, std::function<void()> action) {
    engine::Transform* node = root->Find(path);
    if (auto* found = node ? node->GetComponent<engine::Button>() : nullptr)
      found->onClick.Subscribe(std::move(action));
  };
  Obj_OnOffButton = object("Button_OnOff");
  Obj_Canvas = object("Panel");
  Obj_InGameTestUI = object("Panel/InGameTest");
  Obj_StartOption = object("Panel/StartOption");
  Obj_StopOption = object("Panel/StopOption");
  Obj_AutoEquipOn = object("Panel/InGameTest/Button_AutoEquip/On");
  Obj_AutoEquipOff = object("Panel/InGameTest/Button_AutoEquip/Off");
  Obj_AutoExtractOn = object("Panel/InGameTest/Button_AutoExtract/On");
  Obj_AutoExtractOff = object("Panel/InGameTest/Button_AutoExtract/Off");
  Slider_RepeatCount = slider("Panel/InGameTest/Slider_RepeatCount", &AutoTestManager::OnRepeatCountChanged);
  Slider_InGameChapter = slider("Panel/InGameTest/Slider_InGameChapter", &AutoTestManager::OnChapterChanged);
  Slider_InGameDifficulty =
      slider("Panel/InGameTest/Slider_InGameDifficulty", &AutoTestManager::OnDifficultyChanged);
  Slider_DamageReduced =
      slider("Panel/InGameTest/Slider_DamageReduced", &AutoTestManager::OnDamageReducedChanged);
  Text_RepeatCount = text("Panel/InGameTest/Slider_RepeatCount/Text_RepeatCount");
  Text_InGameChapter = text("Panel/InGameTest/Slider_InGameChapter/Text_InGameChapter");
  Text_InGameDifficulty = text("Panel/InGameTest/Slider_InGameDifficulty/Text_InGameDifficulty");
  Text_DamageReduced = text("Panel/InGameTest/Slider_DamageReduced/Text_DamageReduced");
  Text_ProgressDescription = text("Panel/Text_ProgressDescription");
  button("Button_OnOff", [this] { OnOnOffButtonClicked(); });
  // The start button sits under StopOption and the stop button under StartOption. Each group is
  // named after the state it is shown in: StopOption while nothing runs, StartOption during a run.
  button("Panel/StopOption/Button_Start", [this] { OnStartButtonClicked(); });
  button("Panel/StartOption/Button_Stop", [this] { OnStopButtonClicked(); });
  button("Panel/InGameTest/Button_AutoEquip", [this] { OnOffAutoEquipButtonClicked(); });
  button("Panel/InGameTest/Button_AutoExtract", [this] { OnOffAutoExtractButtonClicked(); });
}

void AutoTestManager::UpdateView() {
  // Gives three pictures. Switched off, the canvas is hidden. Switched on and idle, the start
  // button and the in-game options show. Switched on with a run in progress, the stop button shows
  // and the options are hidden, so the sliders cannot be moved in the middle of a run.
  ViewCanvas(TestModeOnOff);
  ViewOptions(TestModeOnOff && CheckAutoTestProgress());
  ViewInGameOptions(TestModeOnOff && !CheckAutoTestProgress());
}

void AutoTestManager::ViewCanvas(bool on) { Show(Obj_Canvas, on); }

void AutoTestManager::ViewOptions(bool isStart) {
  Show(Obj_StartOption, isStart);
  Show(Obj_StopOption, !isStart);
}

void AutoTestManager::ViewInGameOptions(bool on) { Show(Obj_InGameTestUI, on); }

void AutoTestManager::SetProgressText(const std::string& text) {
  if (!Text_ProgressDescription) return;
  UiText::SetLocalizeText(Text_ProgressDescription.Get(),
                          text + " " + GameUtils::I2Format("UI_Popup_DailyMission_Item_InProgress_Text"));
}

void AutoTestManager::SetAutoEquipBtn() {
  Show(Obj_AutoEquipOn, autoEquip);
  Show(Obj_AutoEquipOff, !autoEquip);
}

void AutoTestManager::SetAutoExtractBtn() {
  Show(Obj_AutoExtractOn, autoExtract);
  Show(Obj_AutoExtractOff, !autoExtract);
}

void AutoTestManager::SetDifficultyLabel() {
  if (Text_InGameDifficulty) UiText::I2Format(Text_InGameDifficulty.Get(), DifficultyKey(autoDifficulty));
}

// ---- the panel's handlers ----

void AutoTestManager::OnOnOffButtonClicked() {
  TestModeOnOff = !TestModeOnOff;
  UpdateView();
  if (!TestModeOnOff) {
    // The run freezes where it is: its waits go with the switch.
    CancelWaits();
    return;
  }
  // The panel opens on the player's own difficulty and chapter. These must reach the sliders
  // before Init below, because Init_InGame reads autoChapter and autoDifficulty back from the
  // sliders and would otherwise restore the old positions.
  if (UserSecureDataManager* store = Store()) {
    autoDifficulty = store->GetStageDifficulty(StageType::Normal);
    autoChapter = store->GetChapterLevel(autoDifficulty);
  }
  if (Slider_InGameChapter) Slider_InGameChapter->SetValueWithoutNotify(static_cast<float>(autoChapter));
  if (Slider_InGameDifficulty)
    Slider_InGameDifficulty->SetValueWithoutNotify(static_cast<float>(static_cast<int32_t>(autoDifficulty)));
  Init();
  UpdateView();
}

void AutoTestManager::OnStartButtonClicked() {
  StartAutoTest();
  UpdateView();
}

void AutoTestManager::OnStopButtonClicked() {
  StopAutoTest();
  UpdateView();
}

void AutoTestManager::OnRepeatCountChanged() {
  if (!Slider_RepeatCount) return;
  // The slider is continuous, the count is whole and at least 1: 2.6 becomes 3 and 0.2 becomes 1.
  // The rounded number goes back to the slider so that its handle and the label agree.
  TotalRepeatCount = std::max(1, static_cast<int32_t>(std::lround(Slider_RepeatCount->value())));
  Slider_RepeatCount->SetValueWithoutNotify(static_cast<float>(TotalRepeatCount));
  if (Text_RepeatCount) Text_RepeatCount->SetText(std::to_string(TotalRepeatCount));
}

void AutoTestManager::OnChapterChanged() {
  if (!Slider_InGameChapter) return;
  autoChapter = std::max(1, static_cast<int32_t>(std::lround(Slider_InGameChapter->value())));
  Slider_InGameChapter->SetValueWithoutNotify(static_cast<float>(autoChapter));
  if (Text_InGameChapter) Text_InGameChapter->SetText(std::to_string(autoChapter));
}

void AutoTestManager::OnDifficultyChanged() {
  if (!Slider_InGameDifficulty) return;
  const int32_t value = std::max(0, static_cast<int32_t>(std::lround(Slider_InGameDifficulty->value())));
  autoDifficulty = static_cast<DifficultyType>(value);
  Slider_InGameDifficulty->SetValueWithoutNotify(static_cast<float>(value));
  SetDifficultyLabel();
}

void AutoTestManager::OnDamageReducedChanged() {
  if (!Slider_DamageReduced) return;
  // The slider counts in chapter 1 only. From chapter 2 on the value is held at 1.0 and the handle
  // is pushed back there, wherever it was dragged.
  damageReduced = autoChapter > 1 ? 1.0f : Slider_DamageReduced->value();
  Slider_DamageReduced->SetValueWithoutNotify(damageReduced);
  if (Text_DamageReduced) Text_DamageReduced->SetText(base::Format("{0:F1}", damageReduced));
}

void AutoTestManager::OnOffAutoEquipButtonClicked() {
  autoEquip = !autoEquip;
  SetAutoEquipBtn();
}

void AutoTestManager::OnOffAutoExtractButtonClicked() {
  autoExtract = !autoExtract;
  SetAutoExtractBtn();
}

// ---- run control ----

void AutoTestManager::Init() {
  // Returns the run state to idle; used on waking, on switching on, at the start of a run and at
  // its end. reports_ is left alone on purpose of the order here: a stopped run's reports stay
  // readable until StartAutoTest clears them.
  CurrentAutoTest = AutoTestingType::None;
  CurrentTestIndex = 0;
  CurrentTestList.clear();
  CurrentTestCount = 0;
  passOpen_ = false;
  if (Slider_RepeatCount) TotalRepeatCount = static_cast<int32_t>(std::lround(Slider_RepeatCount->value()));
  if (Text_RepeatCount) Text_RepeatCount->SetText(std::to_string(TotalRepeatCount));
  Init_InGame();
  Init_Log();
}

void AutoTestManager::Init_InGame() {
  if (Slider_InGameChapter) {
    Slider_InGameChapter->minValue = 1;
    Slider_InGameChapter->maxValue = static_cast<float>(StageDataUtils::CurrentMaxChapter);
    // Written back after the range has changed, then read again, so autoChapter follows what the
    // slider holds under its new limits. The silent setter keeps the change handler out of it.
    Slider_InGameChapter->SetValueWithoutNotify(Slider_InGameChapter->value());
    autoChapter = static_cast<int32_t>(std::lround(Slider_InGameChapter->value()));
    if (Text_InGameChapter) Text_InGameChapter->SetText(std::to_string(autoChapter));
  }
  if (Slider_InGameDifficulty) {
    Slider_InGameDifficulty->minValue = 0;
    Slider_InGameDifficulty->maxValue =
        static_cast<float>(static_cast<int32_t>(StageDataUtils::CurrentMaxDifficulty));
    Slider_InGameDifficulty->SetValueWithoutNotify(Slider_InGameDifficulty->value());
    autoDifficulty = static_cast<DifficultyType>(static_cast<int32_t>(Slider_InGameDifficulty->value()));
    SetDifficultyLabel();
  }
  if (Slider_DamageReduced) {
    Slider_DamageReduced->minValue = 0;
    Slider_DamageReduced->maxValue = 1;
    Slider_DamageReduced->SetValueWithoutNotify(damageReduced);
    if (Text_DamageReduced) Text_DamageReduced->SetText(base::Format("{0:F1}", damageReduced));
  }
  SetAutoEquipBtn();
  SetAutoExtractBtn();
  // Rebuilt from the two switches each time Init runs, so a switch changed since the last run
  // takes effect at the next start. Playing the chapter is always included; with both switches off
  // it is the sole step.
  InGameTestActions.clear();
  for (const InGameTestList type :
       {InGameTestList::ChapterPlay, InGameTestList::AutoEquip, InGameTestList::Extract}) {
    if (type == InGameTestList::AutoEquip && !autoEquip) continue;
    if (type == InGameTestList::Extract && !autoExtract) continue;
    InGameTestActions.insert_or_assign(type, GetInGameTestAction(type));
  }
}

void AutoTestManager::Init_Log() {
  // Dropping the record loses no results, since AddReport has by then put its own copy of each
  // finished pass into reports_.
  AutoTestLogs.clear();
  AutoTestLogs[AutoTestingType::InGame] = std::make_shared<AutoTestLog_InGame>();
}

AutoTestManager::AutoAction AutoTestManager::GetInGameTestAction(InGameTestList type) {
  switch (type) {
    case InGameTestList::ChapterPlay:
      return {"ChapterPlay", "챕터 플레이", [this] { ChapterPlay(); }};
    case InGameTestList::AutoEquip:
      return {"AutoEquip", "자동장착", [this] { AutoEquip(); }};
    case InGameTestList::Extract:
      return {"Extract", "자동분해/판매", [this] { Extract(); }};
  }
  // A type outside the switch gives an entry without an action, which ContinueAutoTest logs and
  // passes over.
  return {};
}

void AutoTestManager::StartAutoTest() {
  // A second start leaves the running test as it is, with its count, record and reports untouched.
  if (CurrentAutoTest != AutoTestingType::None) {
    GameUtils::Error("오토테스트 / 이미 테스트가 진행중입니다 " + EnumToString(CurrentAutoTest));
    return;
  }
  // The order matters: Init sets CurrentAutoTest back to None and rebuilds the actions, so the
  // kind of test is set after it, and the step list, which depends on both, comes last.
  Init();
  reports_.clear();
  startRefused_ = false;
  CurrentAutoTest = SelectedAutoTest;
  SetActionTestList();
  ContinueAutoTest();
}

void AutoTestManager::SetActionTestList() {
  CurrentTestList.clear();
  // Another kind of test has no steps here. Its list stays empty, and ContinueAutoTest then goes
  // straight to the end of the pass.
  if (CurrentAutoTest != AutoTestingType::InGame) return;
  for (const auto& [type, action] : InGameTestActions) CurrentTestList.push_back(action);
}

void AutoTestManager::ContinueAutoTest() {
  // An empty entry (or one without action) is passed over, logged; the loop stands for the
  // repeated call.
  while (true) {
    // Running past the last step is how a pass ends. With three steps the calls find the index at
    // 0, 1 and 2 and start a step each; the fourth finds 3 and ends the pass.
    if (CurrentTestIndex < 0 || CurrentTestIndex >= static_cast<int32_t>(CurrentTestList.size())) {
      EndAutoTest();
      return;
    }
    // A copy, because Init clears CurrentTestList: should an action lead there, the function being
    // run would be destroyed under itself. The index also moves on before the action starts, so a
    // continuation from inside it gets the next step.
    const AutoAction step = CurrentTestList[static_cast<size_t>(CurrentTestIndex)];
    ++CurrentTestIndex;
    if (step.action) {
      GameUtils::Log(
          base::Format("오토테스트 / 진행 {0}번째 {1}번 이벤트", CurrentTestCount, CurrentTestIndex));
      SetProgressText(step.description);
      step.action();
      return;
    }
    GameUtils::Error(base::Format("오토테스트 / ContinueAutoTest {0}번 이벤트 없음", CurrentTestIndex));
  }
}

void AutoTestManager::TryContinueAutoTest() {
  // The stage flow and the delayed steps both come through here. A call that arrives with no run
  // in progress, or with test mode switched off, is dropped.
  if (CheckAutoTestProgress() && TestModeOnOff) ContinueAutoTest();
}

void AutoTestManager::EndAutoTest() {
  passOpen_ = false;
  // Counted before the report is written, so passes are numbered from 1. Closing the pass just
  // above keeps ReportUnfinishedPass from reporting it a second time.
  ++CurrentTestCount;
  if (CurrentAutoTest == AutoTestingType::InGame && CheckInGameLog()) LogDatas();
  // Stage by stage, the next stage opens only with this one won: the run ends here.
  const AutoTestLog_InGame* log = InGameLog();
  // With stagesFromPlace set and five passes asked for, a loss in the second stops the run at two
  // reports. Without it the passes repeat the same stage, and a loss does not end the run.
  if (stagesFromPlace && CurrentTestCount < TotalRepeatCount && log && log->stageResult != TryType::Win) {
    GameUtils::Log(base::Format("오토테스트 / 끝 {0}번 {1} 테스트", CurrentTestCount, TotalRepeatCount));
    StopAutoTest();
    return;
  }
  // With a total of 3, the counts 1 and 2 plan another pass and 3 falls through to the stop. The
  // step list is kept from pass to pass; just the index goes back to 0, once the wait is over.
  if (CurrentTestCount < TotalRepeatCount) {
    SetProgressText(base::Format("{0}번째/{1} 테스트 준비", CurrentTestCount, TotalRepeatCount));
    AfterWait([this] {
      CurrentTestIndex = 0;
      ContinueAutoTest();
    });
    return;
  }
  GameUtils::Log(base::Format("오토테스트 / 끝 {0}번 {1} 테스트", CurrentTestCount, TotalRepeatCount));
  StopAutoTest();
}

void AutoTestManager::StopAutoTest() {
  // Waits belong to the run: a stopped run starts no more passes.
  CancelWaits();
  // Logged before Init, which sets the count to 0.
  GameUtils::Log(base::Format("오토테스트 / 중지 {0}번 테스트", CurrentTestCount));
  Init();
  UpdateView();
}

// ---- the steps ----

void AutoTestManager::HideAllPopUps() {
  Core* core = Core::Instance();
  if (core && core->uiPopUpManager) core->uiPopUpManager->HideAll();
}

void AutoTestManager::ChapterPlay() {
  UserSecureDataManager* store = Store();
  // The run keeps one record for all its passes, so the fields of this pass are overwritten here.
  // The previous stageResult and playing time stay in it until the stage feeds new ones;
  // resultFed_, cleared below, tells whether that has happened.
  if (AutoTestLog_InGame* log = InGameLog()) {
    log->chapter = autoChapter;
    log->StartTime = GameUtils::GetGameTime();
    log->level = store ? store->GetHeroLevel() : 0;
    log->finalStatus = std::vector<int32_t>();
  }
  // Worked out once, so that the record, the saved progress and the stage entry all name the same
  // stage.
  const int32_t firstStage = PassStageLevel();
  resultFed_ = false;
  passOpen_ = true;
  if (AutoTestLog_InGame* log = InGameLog()) {
    log->stage = firstStage;
    log->obtainedItems.clear();
    log->resultRewards.clear();
  }
  InGame* game = InGame::Instance();
  // The stage's world stays built under the lobby after a return: a stage runs only while the
  // lobby is not showing. A pass that begins in the lobby enters through the line-up.
  MainMenu* lobby = MainMenu::Instance();
  const bool lobbyShown = lobby && lobby->gameObject() && lobby->gameObject()->activeInHierarchy();
  if (game && game->gameObject() && game->gameObject()->activeInHierarchy() && !lobbyShown) {
    HideAllPopUps();
    if (store) {
      store->SetChapterLevel(autoDifficulty, autoChapter);
      store->SetStageLevel(autoDifficulty, firstStage);
      store->SetStageDifficulty(StageType::Normal, autoDifficulty);
    }
    game->LoadStage_NormalMap_Wipe(StageType::Normal, autoChapter, firstStage, nullptr);
    return;
  }
  GameUtils::Log(base::Format("인게임오토테스트 / 플레이 시작 챕터{0} {1} 난이도", autoChapter,
                              GameUtils::I2Format(DifficultyKey(autoDifficulty))));
  // The line-up opened further down belongs to the same pop-up manager, so everything is hidden
  // before it is shown, not after.
  HideAllPopUps();
  if (store) {
    store->SetStageDifficulty(StageType::Normal, autoDifficulty);
    store->SetStageLevel(autoDifficulty, firstStage);
    store->SetChapterLevel(autoDifficulty, autoChapter);
  }
  // The stage is entered on the game server with the saved team as the line-up's start enters it
  // (the energy is spent there and the report of a stage never entered is refused); the entry's
  // completion is the lobby's stage start, into the chapter and stage just saved.
  Core* core = Core::Instance();
  auto* lineUp = core && core->uiPopUpManager ? core->uiPopUpManager->ShowAndGet<UI_PopUp_StageStartPrepare>(
                                                    UI_PopUp_StageStartPrepare::Name, true)
                                              : nullptr;
  if (!lineUp) {
    GameUtils::Error("인게임오토테스트 / the stage entry cannot be sent");
    // Stays set until the next StartAutoTest, so whoever watches the run can tell that this pass
    // did not get into its stage.
    startRefused_ = true;
    return;
  }
  // Copied for the callback: autoChapter can change before the server answers, and the stage
  // started must be the one that was entered.
  const int32_t chapter = autoChapter;
  lineUp->SetEntry(chapter, firstStage, [chapter, firstStage] {
    if (MainMenu* lobby = MainMenu::Instance()) lobby->OnStageStartAccepted(chapter, firstStage, true);
  });
  // The answer can come after the manager has been destroyed, so the callback holds a reference it
  // can test instead of a bare this.
  engine::Ref<AutoTestManager> self(this);
  lineUp->onEnterAnswered = [self](NetworkDefine::ResponseCode code,
                                   const std::optional<RES_InGame_EnterStage_v2>& body) {
    // Acceptance takes all three: a success code, a body, and isSuccess in that body. A success
    // code with an empty body counts as a refusal.
    if (code == NetworkDefine::ResponseCode::Success && body && body->isSuccess) return;
    GameUtils::Error("인게임오토테스트 / the game server refused the stage entry (" + EnumToString(code) +
                     ")");
    if (self) self->startRefused_ = true;
  };
  // Asked for last, when both callbacks are in place, so that even an immediate answer finds them.
  entry_ = lineUp->CheckCanEnter_ChapterStage(chapter, firstStage);
}

void AutoTestManager::AutoEquip() {
  // Returns at once; the step goes on in the callbacks, one frame and then WaitSeconds later, and
  // the last of them moves the run forward. The record is looked up again inside the callback
  // instead of being captured, because Init_Log and SetTestLogData replace the object.
  AfterFrame([this] {
    HideAllPopUps();
    AfterWait([this] {
      UserSecureDataManager* store = Store();
      if (AutoTestLog_InGame* log = InGameLog()) {
        log->level = store ? store->GetHeroLevel() : 0;
        log->finalStatus = std::vector<int32_t>();
      }
      if (Core* core = Core::Instance(); core && core->uiPopUpManager)
        core->uiPopUpManager->Show("UI_StatusImproved");
      GameUtils::Log("인게임오토테스트 / 자동장착 증가 스테이터스 \n");
      if (AutoTestLog_InGame* log = InGameLog()) {
        log->level = store ? store->GetHeroLevel() : 0;
        // An empty list, not an absent one: the JSON report writes it as [], where an absent
        // status is null.
        log->changedStatus = std::vector<int32_t>();
      }
      TryContinueAutoTest();
    });
  });
}

void AutoTestManager::Extract() {
  AfterFrame([this] {
    HideAllPopUps();
    AfterWait([this] { TryContinueAutoTest(); });
  });
}

void AutoTestManager::AfterFrame(std::function<void()> then) {
  // A zero-second unscaled timer fires after the next frame's updates, paused stage or not.
  waits_.push_back(engine::Timer(0, std::move(then), engine::TimeKind::Unscaled).AddTo(this));
}

void AutoTestManager::AfterWait(std::function<void()> then) {
  // Unscaled time keeps the run moving while a stage has game time paused. The subscription is
  // kept in waits_ so that CancelWaits can drop the callback when the run stops.
  waits_.push_back(engine::Timer(WaitSeconds, std::move(then), engine::TimeKind::Unscaled).AddTo(this));
}

void AutoTestManager::CancelWaits() {
  // The list is taken out first, so waits_ is already empty and usable should a disposal come back
  // into this object. A moved-from vector has no promised content, hence the explicit clear.
  std::vector<engine::Subscription> waits = std::move(waits_);
  waits_.clear();
  for (const engine::Subscription& wait : waits) wait.Dispose();
}

// ---- the record and its feeders ----

AutoTestManager::AutoTestLog_InGame* AutoTestManager::InGameLog() {
  const auto it = AutoTestLogs.find(AutoTestingType::InGame);
  // Null when there is no in-game record or the entry is of another kind. The pointer is good only
  // until the entry is replaced, which Init_Log, SetTestLogData and BeginPlayedPass do, so callers
  // fetch it again instead of storing it.
  return it == AutoTestLogs.end() ? nullptr : dynamic_cast<AutoTestLog_InGame*>(it->second.get());
}

void AutoTestManager::SetTestLogData(const AutoTestLog_InGame& log) {
  if (!CheckInGameLog()) return;
  AutoTestLogs[AutoTestingType::InGame] = std::make_shared<AutoTestLog_InGame>(log);
}

void AutoTestManager::SetTestLogData_GameResult(TryType result) {
  if (AutoTestLog_InGame* log = CheckInGameLog() ? InGameLog() : nullptr) {
    log->stageResult = result;
    // Marks the result as this pass's own. Without the mark ReportUnfinishedPass takes the record
    // for a leftover of the pass before and clears it.
    resultFed_ = true;
  }
}

void AutoTestManager::ReportUnfinishedPass() {
  AutoTestLog_InGame* log = CheckInGameLog() ? InGameLog() : nullptr;
  // Reports a pass that began but did not reach EndAutoTest. passOpen_ lets this happen once per
  // pass: it is cleared here and in EndAutoTest, so a second call, or a call between passes, adds
  // nothing.
  if (CurrentAutoTest != AutoTestingType::InGame || !log || !passOpen_) return;
  passOpen_ = false;
  // A pass cut short after its stage had ended keeps its real result. If two passes are done and
  // the third is cut before any result, the report reads pass 3 with Try, no time and no rewards.
  if (!resultFed_) {
    // The record still holds the pass before: this one has no result, time or rewards.
    log->stageResult = TryType::Try;
    log->playedTime = 0;
    // A new dictionary instead of a clear: the old pointer may lead into the game's own running
    // result, and clearing through it would empty that.
    log->obtainedEquips = std::make_shared<base::OrderedMap<int32_t, double>>();
    log->obtainedItems.clear();
    log->resultRewards.clear();
  }
  ++CurrentTestCount;
  LogDatas();
}

void AutoTestManager::SetTestLogData_GameResultRewards(
    const std::vector<std::pair<std::string, double>>& rewards) {
  AutoTestLog_InGame* log = CheckInGameLog() ? InGameLog() : nullptr;
  if (!log) return;
  log->resultRewards.clear();
  // Amounts of the same key add up: a key listed with 2 and again with 3 ends at 5. The clear
  // above keeps a second feed from adding to the first.
  for (const auto& [key, count] : rewards) log->resultRewards[key] += count;
}

void AutoTestManager::SetTestLogData_GameResultData(const std::shared_ptr<Data_InGameResult>& result) {
  AutoTestLog_InGame* log = CheckInGameLog() ? InGameLog() : nullptr;
  if (!log || !result) return;
  // The running result's own dictionary, kept alive with it.
  log->obtainedEquips =
      std::shared_ptr<base::OrderedMap<int32_t, double>>(result, &result->obtainedEquipments);
  // The time and the items are taken as they stand at this call, while the equipment above is
  // shared and follows the running result until AddReport copies it.
  log->playedTime = result->GetTotalPlayedTime();
  log->obtainedItems = result->totalItemTemp;
}

// ---- stage by stage ----

int32_t AutoTestManager::ProgressPlace(int32_t chapter) {
  const int32_t first = StageDataUtils::GetChapterStartStage(chapter);
  const int32_t count = StageDataUtils::GetChapterLastStage(chapter) - first + 1;
  UserSecureDataManager* store = Store();
  // Progress in another chapter says nothing about this one, so the place is then its first stage,
  // as it is without a save.
  if (!store || store->GetData_Int("MaxClearedChapter", 1) != chapter) return 1;
  // The place, counted from 1, of the stage after the last one cleared. In a chapter of stages 11
  // to 20 with 13 cleared: 13 + 1 - 11 + 1 = 4, which is stage 14. With 20 cleared it gives 11,
  // beyond the ten stages, and the line below falls back to 1.
  const int32_t place = store->GetData_Int("MaxClearedStage", 0) + 1 - first + 1;
  return place >= 1 && place <= count ? place : 1;
}

int32_t AutoTestManager::PassStageLevel() const {
  const int32_t first = StageDataUtils::GetChapterStartStage(autoChapter);
  if (!stagesFromPlace) return first;
  const int32_t last = StageDataUtils::GetChapterLastStage(autoChapter);
  // Each finished pass moves one stage on. With stages 11 to 20 and a starting place of 4, the
  // first pass plays 14 and the second 15; a tenth would come to 23 and is held at 20.
  return std::min(first + *stagesFromPlace - 1 + CurrentTestCount, last);
}

// ---- the report ----

void AutoTestManager::LogDatas() {
  if (CurrentAutoTest != AutoTestingType::InGame) return;
  const AutoTestLog_InGame* log = InGameLog();
  if (!log) return;
  // The run's end writes them again and names a failure; a pass's own write only keeps them fresh.
  (void)AddReport(CurrentTestCount, *log, std::nullopt);
}

void AutoTestManager::BeginPlayedPass(int32_t chapter, int32_t stage) {
  // Opens a pass that is played outside a run. It starts from a fresh record, so nothing of an
  // earlier pass can show up in it, and leaves CurrentAutoTest alone. EndPlayedPass closes it and
  // writes the report.
  auto log = std::make_shared<AutoTestLog_InGame>();
  UserSecureDataManager* store = Store();
  log->chapter = chapter;
  log->stage = stage;
  log->StartTime = GameUtils::GetGameTime();
  log->level = store ? store->GetHeroLevel() : 0;
  log->finalStatus = std::vector<int32_t>();
  AutoTestLogs[AutoTestingType::InGame] = std::move(log);
  resultFed_ = false;
  playedPass_ = true;
}

std::string AutoTestManager::EndPlayedPass(std::optional<PassPlay> play) {
  // Without an open pass there is nothing to report, and the empty string means no problem.
  // Clearing the flag first makes a repeated call harmless.
  if (!playedPass_) return {};
  playedPass_ = false;
  const AutoTestLog_InGame* log = InGameLog();
  if (!log) return {};
  // A record the result did not feed still holds what BeginPlayedPass set: tried, no time or
  // rewards.
  return AddReport(static_cast<int32_t>(reports_.size()) + 1, *log, std::move(play));
}

std::string AutoTestManager::AddReport(int32_t pass, const AutoTestLog_InGame& record,
                                       std::optional<PassPlay> play) {
  const AutoTestLog_InGame* log = &record;
  // The same text goes to the log, to the report kept in memory and, if set, to reportOut. The
  // returned string is empty on success and otherwise says which file could not be written.
  std::string text;
  text += base::Format("오토테스트 / 결과  {0}번째", pass) + "\n";
  text += "시작시간 : " + log->StartTime.ToString("yyyy/MM/dd") + "\n";
  text += base::Format("레벨 : {0}", log->level) + "\n";
  text += base::Format("챕터 : {0}", log->chapter) + "\n";
  text += "승/패 : " + EnumToString(log->stageResult) + "\n";
  text += "플레이시간 : " + GameUtils::GetTimeString(log->playedTime) + "\n";
  text += "획득장비수량 : \n";
  if (log->obtainedEquips)
    for (const auto& [grade, count] : *log->obtainedEquips)
      text +=
          base::Format("    {0} : {1}", GameUtils::I2Format(base::Format("Name_Grade{0}", grade)), count) +
          "\n";
  text += "종료시 스테이터스 : \n";
  AppendStatus(text, log->finalStatus);
  text += "변경된 스테이터스 : \n";
  AppendStatus(text, log->changedStatus);
  GameUtils::Log(text);

  PassReport report;
  report.pass = pass;
  report.record = *log;
  report.play = std::move(play);
  // A copy of the equipment as it stood: the running result's dictionary moves on.
  report.record.obtainedEquips = std::make_shared<base::OrderedMap<int32_t, double>>(
      log->obtainedEquips ? *log->obtainedEquips : base::OrderedMap<int32_t, double>());
  report.text = text;
  reports_.push_back(std::move(report));
  if (reportOut) {
    std::fputs(text.c_str(), reportOut);
    // Flushed at once, so each pass shows when it ends and is not left in the buffer if the
    // process dies later.
    std::fflush(reportOut);
  }
  return WriteReportFiles();
}

void AutoTestManager::SetPassPlay(size_t index, PassPlay play) {
  // The index counts from 0 in the kept reports, unlike the pass number, which counts from 1. The
  // files are written again because they were first written without these details; a failure there
  // is logged by the writer itself.
  if (index >= reports_.size()) return;
  reports_[index].play = std::move(play);
  WriteReportFiles();
}

namespace {
std::string ShareText(const std::optional<float>& share) {
  // A share of 0.456 is shown as 46%. A dash stands for a share that was not measured, which keeps
  // it apart from a real 0%.
  return share ? base::Format("{0}%", std::round(*share * 100)) : std::string("-");
}
}  // namespace

std::string AutoTestManager::ReportText() const {
  std::string text;
  // The file names each pass's stage above its report, so a run over several stages says which
  // one a result belongs to.
  for (const PassReport& report : reports_) {
    text += base::Format("== pass {0}: {1}", report.pass,
                         StageDataSet::StageKey(report.record.chapter, report.record.stage)) +
            " ==\n" + report.text;
    // Passes of an automatic run are reported without these details and get them only through
    // SetPassPlay, so their absence here is normal.
    if (report.play) {
      std::string screens;
      for (const std::string& screen : report.play->choiceScreens)
        screens += (screens.empty() ? "" : ", ") + screen;
      text += base::Format("floors : {0}\n", report.play->floors);
      text += "choice screens : " + (screens.empty() ? std::string("none") : screens) + "\n";
      text += "lowest party HP : " + ShareText(report.play->lowestPartyHp) + "\n";
      std::string byFloor;
      for (const float share : report.play->lowestPartyHpByFloor)
        byFloor += (byFloor.empty() ? "" : ", ") + ShareText(share);
      text += "lowest party HP by floor : " + (byFloor.empty() ? std::string("-") : byFloor) + "\n";
      text += std::string("input : ") + (report.play->handsOff ? "none (hands off)" : "auto") + "\n";
      for (const std::vector<std::string>& offer : report.play->cardOffers) {
        std::string cards;
        for (const std::string& card : offer) cards += (cards.empty() ? "" : ", ") + card;
        text += "cards offered : " + cards + "\n";
      }
    }
    text += "\n";
  }
  return text;
}

std::string AutoTestManager::ReportJson() const {
  // The ordered kind of JSON keeps the fields in the order they are added, so reports of different
  // runs can be compared line by line.
  nlohmann::ordered_json passes = nlohmann::ordered_json::array();
  for (const PassReport& report : reports_) {
    const AutoTestLog_InGame& log = report.record;
    nlohmann::ordered_json equips = nlohmann::ordered_json::object();
    if (log.obtainedEquips)
      for (const auto& [grade, count] : *log.obtainedEquips) equips[std::to_string(grade)] = count;
    nlohmann::ordered_json items = nlohmann::ordered_json::object();
    for (const auto& [key, count] : log.obtainedItems) items[key] = count;
    nlohmann::ordered_json granted = nlohmann::ordered_json::object();
    for (const auto& [key, count] : log.resultRewards) granted[key] = count;
    const nlohmann::ordered_json rewards = {{"equipment", equips}, {"items", items}, {"result", granted}};
    const auto status = [](const std::optional<std::vector<int32_t>>& values) {
      // Keeps an absent status (null) apart from an empty one ([]).
      return values ? nlohmann::ordered_json(*values) : nlohmann::ordered_json();
    };
    passes.push_back({{"pass", report.pass},
                      {"startTime", log.StartTime.ToString("yyyy-MM-ddTHH:mm:ss")},
                      {"level", log.level},
                      {"chapter", log.chapter},
                      {"stage", log.stage},
                      {"stageKey", StageDataSet::StageKey(log.chapter, log.stage)},
                      {"stageResult", EnumToString(log.stageResult)},
                      {"playedTime", log.playedTime},
                      {"playedTimeText", GameUtils::GetTimeString(log.playedTime)},
                      {"obtainedEquips", equips},
                      {"rewards", rewards},
                      {"finalStatus", status(log.finalStatus)},
                      {"changedStatus", status(log.changedStatus)}});
    if (report.play) {
      nlohmann::ordered_json& entry = passes.back();
      entry["floors"] = report.play->floors;
      entry["choiceScreens"] = report.play->choiceScreens;
      entry["lowestPartyHp"] = report.play->lowestPartyHp
                                   ? nlohmann::ordered_json(*report.play->lowestPartyHp)
                                   : nlohmann::ordered_json();
      entry["lowestPartyHpByFloor"] = report.play->lowestPartyHpByFloor;
      entry["handsOff"] = report.play->handsOff;
      entry["cardOffers"] = report.play->cardOffers;
    }
  }
  return nlohmann::ordered_json{{"passes", passes}}.dump(2) + "\n";
}

std::string AutoTestManager::WriteReportFiles() const {
  const std::filesystem::path folder = reportFolder.empty() ? platform::DataRoot() : reportFolder;
  std::error_code error;
  // The error code form does not throw, and its result is not looked at: if the folder cannot be
  // made, the writes below fail and report it with the file's name.
  std::filesystem::create_directories(folder, error);
  const auto write = [&folder](std::string_view name, const std::string& body) -> std::string {
    const std::filesystem::path file = folder / name;
    const platform::FileStatus written = platform::AtomicFile::Write(file, body);
    if (written) return {};
    const std::string problem =
        "the report " + file.string() + " cannot be written (" + written.message() + ")";
    GameUtils::Error("오토테스트 / " + problem);
    return problem;
  };
  std::string problem = write(ReportJsonFile, ReportJson());
  // The text file is written even when the JSON file failed, so one of the two may still be there.
  // If both fail, the JSON problem is returned and the other is only logged.
  if (std::string text = write(ReportTextFile, ReportText()); problem.empty()) problem = std::move(text);
  return problem;
}

// ---- installation ----

void InstallAutoTest() {
  // The links work before any manager exists, as they look it up on each call. The manager itself
  // is made later, when the function stored below is called with the core and its root object.
  ActorLinks::autoTest = &Links();
  RatingTestModeLink::SetInstance(&Links());
  StageAutoTestLink::SetInstance(&Links());
  CoreTemplateManagers().autoTestManager = [](engine::GameObject& root, Core& core) {
    engine::GameObject* object = engine::GameObject::Create("AutoTestManager", &root);
    core.autoTestManager = object->AddComponent<AutoTestManager>();
  };
}

void UninstallAutoTest() {
  // Each link is cleared only if it is still this one, so a link that other code has put in its
  // place stays. The stored function is dropped without such a check, and a manager that already
  // exists is not destroyed.
  if (ActorLinks::autoTest == &Links()) ActorLinks::autoTest = nullptr;
  if (RatingTestModeLink::Instance() == &Links()) RatingTestModeLink::SetInstance(nullptr);
  if (StageAutoTestLink::Instance() == &Links()) StageAutoTestLink::SetInstance(nullptr);
  CoreTemplateManagers().autoTestManager = nullptr;
}

}  // namespace halvane
