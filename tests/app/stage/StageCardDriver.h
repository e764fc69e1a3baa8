#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"

// The stage card and the line-up as a player works them in the running program.
namespace halvane::stagecard {

// The line-up's recording stand-in, for the tests that only watch the card's hand-over.
inline StageLineUpStandIn& LineUp() { return StageLineUpStandIn::Instance(); }

// The card on show; none while it is not.
inline UI_PopUp_StageStart* ShownCard() {
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  if (!popUps || !popUps->CheckIsView(UI_PopUp_StageStart::Name)) return nullptr;
  return popUps->Get<UI_PopUp_StageStart>(UI_PopUp_StageStart::Name);
}

// The line-up on show; none while it is not.
inline UI_PopUp_StageStartPrepare* ShownLineUp() {
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  return popUps ? popUps->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name) : nullptr;
}

// Taps the card's start once it is ready, with the stand-in in the line-up's place; true once the
// stand-in holds the completion.
inline bool StartedFromCard() {
  if (LineUp().completion) return true;
  StageLineUpLink::registered = &LineUp();
  UI_PopUp_StageStart* card = ShownCard();
  if (card && card->GetBalanceData()) card->OnStartButtonClicked_();
  return LineUp().completion != nullptr;
}

// The real road: the card's start once it is ready, then the line-up's "Button_Start" once the
// line-up is on show and takes the tap (the network overlay may hold it a few frames).
struct Entry {
  bool cardTapped = false;
  bool startTapped = false;
  std::string lineUpKey;  // the stage the line-up was set up for
  int answers = 0;        // answers to the enter request
  std::optional<RES_InGame_EnterStage_v2> answer;
};
inline Entry& CurrentEntry() {
  static Entry entry;
  return entry;
}

inline std::string PathOf(engine::Transform* node) {
  std::string path;
  for (engine::Transform* t = node; t; t = t->parent())
    path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
  return path;
}

// One step of the road; true once the line-up's start was tapped.
inline bool StartedFromLineUp() {
  Entry& entry = CurrentEntry();
  if (entry.startTapped) return true;
  StageLineUpLink::registered = &StageLineUpHandOver::Instance();
  UI_PopUp_StageStartPrepare* lineUp = ShownLineUp();
  // A start pressed while a hero's model is still coming in is ignored without a word: the tap
  // waits for the preview and the team's models.
  const InGamePrepare* preview = InGamePrepare::Instance();
  const bool loading = lineUp && std::any_of(lineUp->heroLoading.begin(), lineUp->heroLoading.end(),
                                             [](bool on) { return on; });
  if (lineUp && !lineUp->key().empty() && (!preview || !preview->initialized || loading)) return false;
  if (lineUp && !lineUp->key().empty()) {
    lineUp->onEnterAnswered = [](NetworkDefine::ResponseCode,
                                 const std::optional<RES_InGame_EnterStage_v2>& body) {
      ++CurrentEntry().answers;
      CurrentEntry().answer = body;
    };
    if (engine::UiDriver().Tap(PathOf(lineUp->transform()) + "/Panel/Button_Start")) {
      entry.lineUpKey = lineUp->key();
      entry.startTapped = true;
    }
    return entry.startTapped;
  }
  UI_PopUp_StageStart* card = ShownCard();
  if (!entry.cardTapped && card && card->GetBalanceData()) {
    card->OnStartButtonClicked_();
    entry.cardTapped = true;
  }
  return false;
}

inline void Reset() {
  LineUp().ClearCalls();
  LineUp().completion = nullptr;
  CurrentEntry() = Entry{};
  StageLineUpLink::registered = &StageLineUpHandOver::Instance();
}

}  // namespace halvane::stagecard
