#pragma once

#include "core/hub/Core.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"

// The stage card as a player works it in the running program: once the card is on show with
// its stage package in, its start hands the lobby's completion to the line-up. The line-up's own
// start (its guards and the enter request) is not built yet, so the program's tests put the
// line-up's recording stand-in in its place and run the completion as that start would.
namespace halvane::stagecard {

inline StageLineUpStandIn& LineUp() { return StageLineUpStandIn::Instance(); }

// The card on show; none while it is not.
inline UI_PopUp_StageStart* ShownCard() {
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  if (!popUps || !popUps->CheckIsView(UI_PopUp_StageStart::Name)) return nullptr;
  return popUps->Get<UI_PopUp_StageStart>(UI_PopUp_StageStart::Name);
}

// Taps the card's start once it is ready; true once the line-up holds the completion.
inline bool StartedFromCard() {
  if (LineUp().completion) return true;
  StageLineUpLink::registered = &LineUp();
  UI_PopUp_StageStart* card = ShownCard();
  if (card && card->GetBalanceData()) card->OnStartButtonClicked_();
  return LineUp().completion != nullptr;
}

inline void Reset() {
  LineUp().ClearCalls();
  LineUp().completion = nullptr;
}

}  // namespace halvane::stagecard
