/*
 * Plays a tutorial as a list of actions, one index at a time. A start hook or the plain entry
 * loads the list from the balance data, and NextTutorialAction steps the index and dispatches;
 * instant actions call it again themselves, while waiting ones return and leave the next call to a
 * touch, a hook or a screen. The current type decides which forced-action and end hook runs,
 * whereas step handlers are offered each inducement action whatever the type. Failures are logged
 * and mostly passed over, so that the script moves on. Progress of the in-stage guides is kept
 * apart, in the user data.
 */
#include "tutorial/TutorialManager.h"

#include <algorithm>
#include <exception>

#include "base/NumberFormat.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "engine/Subscription.h"
#include "hub/Core.h"
#include "platform/CrashReporter.h"
#include "save/UserSecureDataManager.h"
#include "tutorial/Tutorial_ForceTouch.h"
#include "tutorial/UI_Tutorial_Talk.h"

namespace halvane {

namespace {

using TutorialType = TutorialManager::TutorialType;
using ActionType = TutorialManager::ActionType;

// An absent action, or one without the arguments its kind reads.
void ReportNullActionData() {
  if (AppSwitch::IsLog()) {
    GameUtils::Error("Action data is Null.");
  } else {
    platform::CrashReporter::Instance().Log("ActionData is Null.");
  }
}

// The strings of an action that reads `count` of them; none (logged) when it has fewer.
const std::vector<std::string>* ArgsOf(const TutorialActionData& action, size_t count) {
  // Covers both an absent list and a short one: TurnOnImage asks for 2, so a list holding 1 string
  // gives null and the action is left out.
  if (!action.ActionData || action.ActionData->size() < count) {
    GameUtils::Error("PlayTutorialAction / " + EnumToString(static_cast<ActionType>(action.ActionType)) +
                     " lacks an argument: skipped");
    return nullptr;
  }
  // Points into the action itself, so the result is valid only as long as the action lives.
  return &*action.ActionData;
}

// Null both without a hub and while the hub has no popup manager; callers test the one result.
UIPopUpManagerLink* PopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

}  // namespace

// ---- hooks ----

TutorialManager::HookTable& TutorialManager::Hooks() {
  // Built on first use, so tutorials can register before any director exists, and one table serves
  // every director made later.
  static HookTable table;
  return table;
}

bool TutorialManager::IsHooked(TutorialType type) {
  return std::find(HookedTypes.begin(), HookedTypes.end(), type) != HookedTypes.end();
}

bool TutorialManager::HookTable::SetForceAction(TutorialType type, Hook hook) {
  if (!IsHooked(type)) {
    GameUtils::Error("TutorialManager / " + EnumToString(type) + " has no forced action");
    return false;
  }
  // Assignment replaces a hook already held for the type, so installing twice leaves one entry,
  // not two.
  forceAction[type] = std::move(hook);
  return true;
}

bool TutorialManager::HookTable::SetEnd(TutorialType type, Hook hook) {
  if (!IsHooked(type)) {
    GameUtils::Error("TutorialManager / " + EnumToString(type) + " has no end hook");
    return false;
  }
  end[type] = std::move(hook);
  return true;
}

bool TutorialManager::HookTable::SetStepHandler(TutorialType type, StepHandler handler) {
  // Checked against the order list because Action_ClickToInducement walks that list and not the
  // map: a handler for a type outside it would be stored but not called.
  if (std::find(StepHandlerOrder.begin(), StepHandlerOrder.end(), type) == StepHandlerOrder.end()) {
    GameUtils::Error("TutorialManager / " + EnumToString(type) + " has no step handler");
    return false;
  }
  steps[type] = std::move(handler);
  return true;
}

void TutorialManager::OnComplte_ForceAction_Tutorial_007() {
  GameUtils::Log("TutorialManager / OnComplte_ForceAction_Tutorial_007()");
  // With no tutorial current, the list of an ended one may still be loaded; advancing here would
  // step through it.
  if (currentPlayTutorialType == TutorialType::None) return;
  NextTutorialAction();
}

TutorialManager* TutorialManager::Instance() {
  Core* core = Core::Instance();
  return core ? core->tutorialManager.Get() : nullptr;
}

// ---- starting ----

bool TutorialManager::PlayTutorial(TutorialType type, const HeroDatas* heroDatas,
                                   const EquipmentDatas* equipmentDatas) {
  const auto hook = Hooks().start.find(type);
  // An empty function counts as no hook, since calling one would throw.
  if (hook == Hooks().start.end() || !hook->second) return false;
  try {
    hook->second(*this, heroDatas, equipmentDatas);
  } catch (...) {
    // Nothing of the tutorial may be up yet: whatever list is loaded is not moved on.
    GameUtils::LogException(std::current_exception());
    GameUtils::Error("TutorialManager / Play_" + EnumToString(type) + " failed");
    HidePopUp(ForceTouchPopUp);
  }
  // True means that a start hook existed, even if it threw; the failure shows in the log alone.
  return true;
}

void TutorialManager::PlainEntry(TutorialType type, const HeroDatas* heroDatas,
                                 const EquipmentDatas* equipmentDatas) {
  // Null keeps the heroes already held, and likewise the equipment below, so a start without
  // server data does not wipe them.
  if (heroDatas) _heroDatas = *heroDatas;
  if (equipmentDatas) _equipmentDatas = *equipmentDatas;
  currentPlayTutorialType = type;
  if (LoadTutorialAction(type)) NextTutorialAction();
}

// ---- the script ----

bool TutorialManager::LoadTutorialAction(TutorialType tType) {
  // Set before the lookup because the "0" case below returns early and relies on the new type
  // being in place.
  currentPlayTutorialType = tType;
  // The enumerator's name is the balance row's key, so renaming an enumerator cuts the tutorial
  // off from its row.
  const std::string key = EnumToString(tType);
  std::string problem;
  Core* core = Core::Instance();
  if (core && core->mspManager) {
    auto& rows = core->mspManager->Tutorial();
    const auto row = rows.find(key);
    if (row == rows.end() || !row->second) {
      problem = "no balance row";
    } else if (row->second->TutorialScript.IsNull()) {
      // Has to come before the branches that read the text, which need a script that is present.
      problem = "no script";
    } else if (row->second->TutorialScript.str() == "0") {
      // The running list goes on under the new type: only the hooks its next actions reach change.
      return true;
    } else if (auto script = ParseTutorialScript(row->second->TutorialScript.str(), &problem)) {
      actionItems = std::move(*script);
      // One before the first entry, because NextTutorialAction counts up before it reads: the
      // first call plays index 0.
      currentPlayIndex = -1;
      return true;
    }
  } else {
    problem = "no balance store";
  }
  // A script that cannot play must not leave the player under a talk box or overlay that only
  // the script would move on.
  GameUtils::Error("TutorialManager / LoadTutorialAction " + key + ": " + problem + "; no tutorial plays");
  // Resets all three parts of the script state together, so a late NextTutorialAction finds no
  // list and returns false.
  currentPlayTutorialType = TutorialType::None;
  actionItems.reset();
  currentPlayIndex = -1;
  HidePopUp(ForceTouchPopUp);
  HidePopUp(TalkPopUp);
  return false;
}

bool TutorialManager::NextTutorialAction() {
  // Counts up before the range check. With three actions, the call made at index 2 moves it to 3
  // and returns false, and further calls keep counting.
  ++currentPlayIndex;
  if (!actionItems || currentPlayIndex < 0 || static_cast<size_t>(currentPlayIndex) >= actionItems->size())
    return false;
  // A copy: the action may load another script (NextTutorial, a hook) while it runs.
  const std::optional<TutorialActionData> action = (*actionItems)[static_cast<size_t>(currentPlayIndex)];
  // An entry without a value becomes a null pointer, which PlayTutorialAction logs and skips.
  PlayTutorialAction(action ? &*action : nullptr);
  return true;
}

// Instant actions recurse through NextTutorialAction, so Say, Say, TouchStandby runs as three
// nested calls that unwind once the standby has been set up. Each case must either advance or
// leave that to someone else; doing both would skip an action.
void TutorialManager::PlayTutorialAction(const TutorialActionData* actionData) {
  if (!actionData) {
    ReportNullActionData();
    NextTutorialAction();
    return;
  }
  // The number comes from the data and may match no enumerator; it then falls out of the switch to
  // the error at the end.
  const auto kind = static_cast<ActionType>(actionData->ActionType);
  GameUtils::Log("PlayTutorialAction /  " + EnumToString(kind));
  switch (kind) {
    case ActionType::TurnOnImage:
      Action_TurnOnImage(*actionData);
      NextTutorialAction();
      return;
    case ActionType::ImageColorAdjustment:
      Action_ImageColorAdjustment(*actionData);
      NextTutorialAction();
      return;
    case ActionType::TurnOffImage:
      Action_TurnOffImage();
      NextTutorialAction();
      return;
    case ActionType::Say:
      Action_Say(*actionData);
      NextTutorialAction();
      return;
    // Does not advance here: the talk box waits for the touch. Action_TouchStandby advances by
    // itself on the paths where no wait could be set up.
    case ActionType::TouchStandby:
      Action_TouchStandby(*actionData);
      return;
    case ActionType::WaitingForForceEnd:
      Action_WaitingForForceEnd();
      return;
    case ActionType::NextTutorial:
      Action_NextTutorial(*actionData);
      return;
    case ActionType::End:
      Action_End();
      return;
    case ActionType::ClickToInducement:
      Action_ClickToInducement(actionData);
      return;
    case ActionType::None:
    case ActionType::ProvideItem:
    case ActionType::ProvideSupporter:
    case ActionType::CheckRate:
      // The script stops here until something else moves it on.
      return;
  }
  // A kind the engine does not know is a data error: leave it out rather than stall the player.
  GameUtils::Error("PlayTutorialAction / unknown action type " + std::to_string(actionData->ActionType) +
                   ": skipped");
  NextTutorialAction();
}

UI_Tutorial_Talk* TutorialManager::ShowTalk() {
  UIPopUpManagerLink* popUps = PopUps();
  // Shows the popup on each call, so every talk action brings the box up by itself and does not
  // depend on an earlier one having done so.
  UI_Tutorial_Talk* talk = popUps ? popUps->ShowAndGet<UI_Tutorial_Talk>(TalkPopUp, true) : nullptr;
  if (!talk) GameUtils::Error("TutorialManager / the talk box \"UI_Tutorial_Talk\" could not be shown");
  return talk;
}

void TutorialManager::HidePopUp(std::string_view name) {
  if (UIPopUpManagerLink* popUps = PopUps()) popUps->Hide(name);
}

void TutorialManager::Action_TurnOnImage(const TutorialActionData& actionData) {
  // A missing argument drops just this action; the dispatcher advances after it returns.
  const auto* args = ArgsOf(actionData, 2);
  if (!args) return;
  if (UI_Tutorial_Talk* talk = ShowTalk()) talk->TurnOnImage(*args);
}

void TutorialManager::Action_ImageColorAdjustment(const TutorialActionData& actionData) {
  const auto* args = ArgsOf(actionData, 2);
  if (!args) return;
  if (UI_Tutorial_Talk* talk = ShowTalk()) talk->ImageColorAdjustment(*args);
}

void TutorialManager::Action_Say(const TutorialActionData& actionData) {
  const auto* args = ArgsOf(actionData, 1);
  if (!args) return;
  if (UI_Tutorial_Talk* talk = ShowTalk()) talk->SetTalkText((*args)[0]);
}

void TutorialManager::Action_TouchStandby(const TutorialActionData& actionData) {
  const auto* args = ArgsOf(actionData, 1);
  // The dispatcher does not advance after this kind, so leaving without a wait must move the
  // script on or it would stall.
  if (!args) {
    NextTutorialAction();
    return;
  }
  // Stays 0 when the text is not a number, and that value is still handed to the talk box.
  float seconds = 0;
  if (const std::optional<float> parsed = base::ParseFloat((*args)[0])) {
    seconds = *parsed;
  } else {
    // The player can still read the line and touch on.
    GameUtils::Error("PlayTutorialAction / TouchStandby: \"" + (*args)[0] +
                     "\" is not a number of seconds; waiting for a touch");
  }
  UI_Tutorial_Talk* talk = ShowTalk();
  // Without a talk box there is nothing to touch, so the script goes on at once.
  if (!talk) {
    NextTutorialAction();
    return;
  }
  talk->SetOnTouchArea(seconds);
}

void TutorialManager::Action_WaitingForForceEnd() {
  // Types without a forced action leave the script standing at this entry until another caller
  // advances it.
  if (!IsHooked(currentPlayTutorialType)) return;
  const auto hook = Hooks().forceAction.find(currentPlayTutorialType);
  if (hook == Hooks().forceAction.end() || !hook->second) return;
  try {
    // A hook that returns normally has taken over the duty to advance; only a throw leads to an
    // advance from here.
    hook->second(*this);
  } catch (...) {
    GameUtils::LogException(std::current_exception());
    SkipAfterFailure("ForceAction_" + EnumToString(currentPlayTutorialType));
  }
}

void TutorialManager::Action_NextTutorial(const TutorialActionData& actionData) {
  const auto* args = ArgsOf(actionData, 1);
  if (!args) {
    NextTutorialAction();
    return;
  }
  const std::optional<TutorialType> type = EnumFromString<TutorialType>((*args)[0]);
  if (!type) return;
  // After a normal load this plays the new list's first action. With a "0" script the old list
  // stays: a NextTutorial at index 4 is followed by index 5, now under the new type's hooks. A
  // failed load has already hidden the popups and gone idle.
  if (LoadTutorialAction(*type)) NextTutorialAction();
}

void TutorialManager::Action_End() {
  if (IsHooked(currentPlayTutorialType)) {
    const auto hook = Hooks().end.find(currentPlayTutorialType);
    if (hook != Hooks().end.end() && hook->second) {
      try {
        // Runs while the type is still current, so the hook can tell which tutorial is ending.
        hook->second(*this);
      } catch (...) {
        GameUtils::LogException(std::current_exception());
        GameUtils::Error("TutorialManager / OnComplte_" + EnumToString(currentPlayTutorialType) + " failed");
      }
    }
  }
  // Reached after a throw as well, so a failing end hook cannot keep the tutorial marked as
  // running. The list and index stay as they are.
  currentPlayTutorialType = TutorialType::None;
}

void TutorialManager::Action_ClickToInducement(const TutorialActionData* actionData) {
  if (!actionData || !actionData->Arg(0)) {
    // Without its step key no handler can take the action: it is passed over.
    ReportNullActionData();
    NextTutorialAction();
    return;
  }
  try {
    // There is no stop at the first match: handlers are called in the fixed order and each decides
    // by the step key whether to act. A throw ends the walk, so later handlers do not see that
    // action.
    for (const TutorialType type : StepHandlerOrder) {
      const auto handler = Hooks().steps.find(type);
      if (handler != Hooks().steps.end() && handler->second) handler->second(*this, *actionData);
    }
  } catch (...) {
    GameUtils::LogException(std::current_exception());
    // Arg(0) was checked on entry, so it can be read here without another test.
    SkipAfterFailure("ClickToInducement " + *actionData->Arg(0));
  }
}

void TutorialManager::SkipAfterFailure(std::string_view what) {
  GameUtils::Error("TutorialManager / " + std::string(what) + " failed");
  GameUtils::Error("예외처리 : 튜토리얼 액션중 오류 -> 그냥 다음으로 넘김");
  // Hidden before advancing, because the next action may show the overlay again for its own step;
  // hiding afterwards would take that one away.
  HidePopUp(ForceTouchPopUp);
  NextTutorialAction();
}

// ---- asked by the screens ----

bool TutorialManager::IsShowTutorial() const {
  // Writes a log line on every call, which matters to callers that ask each frame.
  GameUtils::Log("IsShowTutorial() / " + EnumToString(currentPlayTutorialType));
  return currentPlayTutorialType != TutorialType::None;
}

void TutorialManager::OnForceTouchScreenOn() {
  if (UIPopUpManagerLink* popUps = PopUps()) popUps->Show(ForceTouchPopUp);
}

void TutorialManager::Check_Tutorial005_AfterGatcha() {
  GameUtils::Log(std::string("TutorialManager_Tutorial_005_v2 / Check_Tutorial005_AfterGatcha() ") +
                 (IsTrigger_Check_Tutorial005_AfterGatcha ? "True" : "False"));
  // Ordinary openings of the shop end here; only a step that has set the flag lets one opening
  // through.
  if (!IsTrigger_Check_Tutorial005_AfterGatcha) return;
  // The wait it ends is over: a later opening of the shop must not move whatever script runs then.
  IsTrigger_Check_Tutorial005_AfterGatcha = false;
  // One frame later, once the shop window has finished opening.
  shopAdvance_.Dispose();
  shopAdvance_ = engine::EveryUpdate([this](int64_t) {
    // The subscription would fire on every update, so it ends itself on the first one. It does so
    // before advancing, since the action played next may arrange a new wait in the same member,
    // which a later Dispose would cancel.
    shopAdvance_.Dispose();
    NextTutorialAction();
  });
  // Ties the subscription to this component, because the callback holds its pointer.
  shopAdvance_.AddTo(this);
}

// ---- in-stage guides ----

std::string TutorialManager::InGameTutorialKey(InGameTutorialType type) { return EnumToString(type); }

// Gives 0 without a hub or user data, the same answer as for a guide that was reset, so callers
// cannot tell the two apart.
int32_t TutorialManager::GetInGameTutorialProgress(InGameTutorialType type) const {
  Core* core = Core::Instance();
  if (!core || !core->userSecureDataManager) return 0;
  // The key is built from the enumerator's name, so a rename would lose the progress already
  // stored under the old one.
  return core->userSecureDataManager->GetInGameTutorial(InGameTutorialKey(type));
}

void TutorialManager::SetInGameTutorialProgress(InGameTutorialType type, int32_t value) {
  Core* core = Core::Instance();
  // Without a hub or user data the value is dropped silently; nothing is kept to be written later.
  if (!core || !core->userSecureDataManager) return;
  core->userSecureDataManager->SetInGameTutorial(InGameTutorialKey(type), value);
}

void TutorialManager::ResetInGameTutorialProgress() {
  // The guides are listed by hand, so a new enumerator has to be added here too or its progress
  // survives a reset.
  for (const InGameTutorialType type :
       {InGameTutorialType::MoveGuide, InGameTutorialType::SkillFirstUseGuide,
        InGameTutorialType::AssembleButton, InGameTutorialType::AutoSkillButton})
    SetInGameTutorialProgress(type, 0);
}

}  // namespace halvane
