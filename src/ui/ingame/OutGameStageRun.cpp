/*
 * Answers a stage run's questions about the HUD by looking up the live OutGame on each call, so no
 * HUD pointer is kept between calls. The stage-info queries share StageTimerOfHud, which gives
 * null as soon as one link of the chain is absent; each caller turns that into false, zero or no
 * action. The link object holds no state of its own.
 */
#include "ui/ingame/OutGameStageRun.h"

#include "engine/GameObject.h"
#include "ui/ingame/GameResultScreen.h"
#include "ui/ingame/OutGame.h"
#include "ui/ingame/UI_HeroInfoView.h"
#include "ui/ingame/UI_Top.h"
#include "ui/ingame/UI_Top_StageInfo.h"

namespace halvane {

namespace {
// The running HUD's stage-info box, which keeps the stage's play-limit timer; none without a HUD.
UI_Top_StageInfo* StageTimerOfHud() {
  OutGame* hud = OutGame::Instance();
  UI_Top* top = hud ? hud->Top() : nullptr;
  return top ? top->uI_Top_StageInfo.Get() : nullptr;
}
}  // namespace

OutGameStageRun& OutGameStageRun::Link() {
  static OutGameStageRun link;
  return link;
}

engine::Component* OutGameStageRun::Hud() const { return OutGame::Instance(); }

bool OutGameStageRun::HasStageInfo() const { return StageTimerOfHud() != nullptr; }

bool OutGameStageRun::HasStageTimer() const {
  const UI_Top_StageInfo* timer = StageTimerOfHud();
  return timer && timer->HasStageTimer;
}

float OutGameStageRun::TimerMaxSecond() const {
  const UI_Top_StageInfo* timer = StageTimerOfHud();
  return timer ? timer->maxSecond : 0;
}

void OutGameStageRun::CheckPlayLimitTime() {
  if (UI_Top_StageInfo* timer = StageTimerOfHud()) timer->CheckPlayLimitTime();
}

engine::Transform* OutGameStageRun::HeroInfoView() const {
  OutGame* hud = OutGame::Instance();
  return hud && hud->ui_HeroInfoView ? hud->ui_HeroInfoView->transform() : nullptr;
}

// The component is handed back through its GameResultViewLink base, so the stage run needs no
// knowledge of the popup class.
GameResultViewLink* OutGameStageRun::ResultViews(const engine::GameObject& popup) const {
  return popup.GetComponent<UI_PopUp_GameResultView>();
}

}  // namespace halvane
