// The hooks of the two first lobby tutorials: the nickname prompt, and the first stage start that
// leads a new player from the lobby's start button through the stage card and the line-up into
// stage 1-1.
#include <exception>
#include <string>

#include "common/GameDefine.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/animation/Animator.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "tutorial/TutorialHooks.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialSteps.h"
#include "tutorial/UI_Tutorial_Talk.h"
#include "ui/framework/ClickTutorialTouchAddOn.h"
#include "ui/framework/ProfilePopups.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Chapter.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"

namespace halvane {

namespace {

using Type = TutorialManager::TutorialType;
using Flow = AppEventLink::UserFlowBeginningType;
namespace Steps = TutorialSteps;

// The same child name is looked up in the lobby, on the stage card and in the line-up.
constexpr const char* StartButton = "Button_Start";

// ---- the nickname prompt ----

void Play_Tutorial_006(TutorialManager& director, const TutorialManager::HeroDatas* heroes,
                       const TutorialManager::EquipmentDatas* equipment) {
  Steps::Funnel(Flow::Tutorial_6_Start);
  director.PlainEntry(Type::Tutorial_006, heroes, equipment);
}

void ForceAction_Tutorial_006(TutorialManager& director) {
  Steps::Funnel(Flow::Tutorial_6_ForceActionStart);
  UIPopUpManagerLink* popUps = Steps::PopUps();
  auto* prompt = popUps ? popUps->ShowAndGet<UI_PopUp_SetNickName>(UI_PopUp_SetNickName::Name, true) : nullptr;
  if (prompt) {
    // No way out but a name: a stored one moves the script on once more.
    prompt->SetOnTutorial();
  } else {
    GameUtils::Error("튜토리얼 예외상황 처리 / the nickname prompt could not be shown");
  }
  // Runs whether or not the prompt came up: a prompt that cannot be shown is logged and the script
  // still goes on.
  director.NextTutorialAction();
}

// Clears the current tutorial type and deals with the lobby clock itself, where the first stage
// start's end only lifts the stage pause.
void OnComplte_Tutorial_006(TutorialManager& director) {
  Steps::Funnel(Flow::Tutorial_6_Complete);
  Steps::ClearTalk(director);
  director.currentPlayTutorialType = Type::None;
  // The lobby's clock stays stopped while a blocking popup is still open.
  if (Core* core = Core::Instance()) core->SetTimeScale(GameDefine::TimeScaleType::OutGame, 0);
  // Has to follow the stop above. In the other order the clock would stay at 0 even with no
  // blocking popup open.
  if (UIPopUpManagerLink* popUps = Steps::PopUps()) popUps->CheckResume();
}

// ---- the first stage start ----

void Play_Tutorial_001_v2(TutorialManager& director, const TutorialManager::HeroDatas* heroes,
                          const TutorialManager::EquipmentDatas* equipment) {
  Steps::Funnel(Flow::Tutorial_1_Start);
  director.PlainEntry(Type::Tutorial_001_v2, heroes, equipment);
}

// The script waits here for good: nothing in this tutorial moves it on.
void ForceAction_Tutorial_001_v2(TutorialManager&) { Steps::Funnel(Flow::Tutorial_1_ForceActionStart); }

void OnComplte_Tutorial_001_v2(TutorialManager& director) {
  Steps::Funnel(Flow::Tutorial_1_Complete);
  Steps::ClearTalk(director);
  Steps::PauseStage(false);
}

// The lobby's start button: the tap only moves the script on.
void Step_LobbyStart(TutorialManager& director) {
  constexpr const char* Key = "Tutorial_001_0";
  Steps::Funnel(Flow::Tutorial_1_Step_0);
  UserSecureDataManager* store = Core::Instance() ? Core::Instance()->userSecureDataManager.Get() : nullptr;
  // A stored chapter view other than 1 skips the step without pointing at anything. A missing
  // store, or one with no stored view, counts as chapter 1 and the step goes on.
  if (store && store->GetData_Int(MainMenu_UI_Chapter::CurrentViewKey, 1) != 1) {
    director.NextTutorialAction();
    return;
  }
  MainMenu* lobby = MainMenu::Instance();
  engine::GameObject* target = Steps::FindTarget(lobby ? lobby->safeArea.Get() : nullptr, StartButton);
  if (!target) {
    Steps::Fail("the lobby has no Button_Start");
    return;
  }
  // The button is tagged with the key before Point is called with that key. No handler is bound,
  // and a Point that answers false ends the step before the finger is parked.
  Steps::PrepareTarget(target, Key);
  if (!Steps::Point(Key)) return;
  Steps::ParkFinger(Steps::LobbyAngle);
  Steps::LatePoint(Key).Forget();
}

// The stage card of 1-1, opened by the step: the tap only moves the script on.
engine::Task<void> Step_StageCard() {
  constexpr const char* Key = "Tutorial_001_1";
  Steps::Funnel(Flow::Tutorial_1_Step_1);
  UIPopUpManagerLink* popUps = Steps::PopUps();
  engine::GameObject* shown = popUps ? popUps->ShowObject(UI_PopUp_StageStart::Name, true) : nullptr;
  // Held by a Ref because the popup can close during the await below; the Ref is tested both
  // before and after it.
  engine::Ref<UI_PopUp_StageStart> card(shown ? shown->GetComponent<UI_PopUp_StageStart>() : nullptr);
  Steps::ShowPlainBlock();
  Steps::ForceNetworkBlock(true);
  if (!card) {
    Steps::Fail("the stage card could not be shown");
    co_return;
  }
  auto setting = card->SetViewAsync(1, 1, nullptr);
  co_await std::move(setting);
  if (!card) {
    Steps::Fail("the stage card closed while it was set up");
    co_return;
  }
  // With its animator stopped, the card no longer moves its button while the overlay points at it.
  Steps::StopAnimator(*card);
  engine::GameObject* target = Steps::FindTarget(card->transform(), StartButton);
  if (!target) {
    // The network block is lifted before the failure is reported, so that it does not outlast the
    // step.
    Steps::ForceNetworkBlock(false);
    Steps::Fail("the stage card has no Button_Start");
    co_return;
  }
  Steps::PrepareTarget(target, Key);
  // Lifted only now, when the card is filled and its button is tagged; until here the block covers
  // the whole set-up.
  Steps::ForceNetworkBlock(false);
  co_await Steps::PinnedPoint(Key);
}

// The line-up of 1-1, opened from the card: the tap starts the stage.
engine::Task<void> Step_LineUpStart() {
  constexpr const char* Key = "Tutorial_001_2";
  Steps::Funnel(Flow::Tutorial_1_Step_2);
  Steps::ForceNetworkBlock(true);
  UIPopUpManagerLink* popUps = Steps::PopUps();
  // Get looks up the card and does not open it: the step counts on the card shown by the step
  // before and fails when it is gone.
  engine::Ref<UI_PopUp_StageStart> card(popUps ? popUps->Get<UI_PopUp_StageStart>(UI_PopUp_StageStart::Name)
                                               : nullptr);
  // A non-null card can only have come from popUps, so popUps is not null when CheckIsView is
  // reached.
  if (!card || !popUps->CheckIsView(UI_PopUp_StageStart::Name)) {
    Steps::ForceNetworkBlock(false);
    Steps::Fail("the stage card is not open");
    co_return;
  }
  // Runs the card's own start handler and waits for it to finish, since the line-up is looked up
  // straight afterwards.
  auto opening = card->OnStartButtonClickedAsync();
  co_await std::move(opening);
  Steps::ShowPlainBlock();
  // Fetched again because the raw pointer was taken before the await and the popup manager may
  // have changed since.
  popUps = Steps::PopUps();
  engine::Ref<UI_PopUp_StageStartPrepare> lineUp(
      popUps ? popUps->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name) : nullptr);
  // A missing line-up and a line-up without the button both give a null target, so one failure
  // branch serves both.
  engine::GameObject* target = lineUp ? Steps::FindTarget(lineUp->transform(), StartButton) : nullptr;
  if (!target) {
    Steps::ForceNetworkBlock(false);
    Steps::Fail("the line-up has no Button_Start");
    co_return;
  }
  // Unlike the two earlier steps, this one binds a handler. The tap comes after the step has
  // returned, so the lambda keeps its own Ref and tests it again.
  Steps::PrepareTarget(target, Key, [lineUp] {
    if (lineUp) lineUp->OnStartButtonClicked();
  });
  Steps::ForceNetworkBlock(false);
  co_await Steps::LatePointOverPopUps(Key);
}

// The action must have at least one argument, because Arg(0) is null otherwise and is dereferenced
// here. An unknown key does nothing and reports no funnel step.
void ClickToInducement_Tutorial_001_v2(TutorialManager& director, const TutorialActionData& action) {
  const std::string& key = *action.Arg(0);
  if (key == "Tutorial_001_0") {
    // Step 0 runs to its end here, while the other two wait on popups and so run as detached tasks
    // inside Guarded.
    Step_LobbyStart(director);
  } else if (key == "Tutorial_001_1") {
    Steps::Guarded(Step_StageCard()).Forget();
  } else if (key == "Tutorial_001_2") {
    Steps::Guarded(Step_LineUpStart()).Forget();
  }
}

}  // namespace

void OnStartButtonClicked_Tutorial_001_v2() {
  if (TutorialManager* director = TutorialManager::Instance()) director->OnForceTouchScreenOn();
}

// Enters both tutorials under their types. Tutorial_006 gets no step handler, as its one popup is
// opened by the force action and not by a click step; a click step added to its script would need
// one here.
void RegisterFirstStepsHooks() {
  TutorialManager::HookTable& hooks = TutorialManager::Hooks();
  hooks.start[Type::Tutorial_006] = Play_Tutorial_006;
  hooks.SetForceAction(Type::Tutorial_006, ForceAction_Tutorial_006);
  hooks.SetEnd(Type::Tutorial_006, OnComplte_Tutorial_006);
  hooks.start[Type::Tutorial_001_v2] = Play_Tutorial_001_v2;
  hooks.SetForceAction(Type::Tutorial_001_v2, ForceAction_Tutorial_001_v2);
  hooks.SetEnd(Type::Tutorial_001_v2, OnComplte_Tutorial_001_v2);
  hooks.SetStepHandler(Type::Tutorial_001_v2, ClickToInducement_Tutorial_001_v2);
}

}  // namespace halvane
