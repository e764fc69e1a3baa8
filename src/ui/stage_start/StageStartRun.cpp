/*
 * Lets a stage run see and drive the stage card and the line-up through one shared link object.
 * Callers learn which card is in view, fetch the line-up as a plain engine::Component pointer, and
 * pass it back to set a listener, set the entry or check that the stage can be entered. The popups
 * are looked up through the core's popup manager on each query, so no pointer to them is kept
 * here.
 */
#include "ui/stage_start/StageStartRun.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"

namespace halvane {

namespace {
UIPopUpManagerLink* PopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}
// The reference cast throws std::bad_cast for any other component, so pass only a non-null result
// of ReadyLineUp or ShowLineUp.
UI_PopUp_StageStartPrepare& Of(engine::Component& lineUp) {
  return dynamic_cast<UI_PopUp_StageStartPrepare&>(lineUp);
}
}  // namespace

StageStartRun& StageStartRun::Link() {
  static StageStartRun link;
  return link;
}

// Empty unless the card is in view with its balance data; the button transform inside a returned
// card can still be null.
std::optional<StageRunEntryLink::Card> StageStartRun::ShownCard() const {
  UIPopUpManagerLink* popUps = PopUps();
  if (!popUps || !popUps->CheckIsView(UI_PopUp_StageStart::Name)) return std::nullopt;
  auto* card = popUps->Get<UI_PopUp_StageStart>(UI_PopUp_StageStart::Name);
  if (!card || !card->GetBalanceData()) return std::nullopt;
  return Card{card->chapter(), card->stage(),
              card->obj_StartButton ? card->obj_StartButton->transform() : nullptr};
}

engine::Component* StageStartRun::ReadyLineUp(const std::string& stageKey) const {
  UIPopUpManagerLink* popUps = PopUps();
  if (!popUps || !popUps->CheckIsView(UI_PopUp_StageStartPrepare::Name)) return nullptr;
  auto* lineUp = popUps->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name);
  const InGamePrepare* preview = InGamePrepare::Instance();
  if (!lineUp || lineUp->key() != stageKey || !preview || !preview->initialized) return nullptr;
  const auto& loading = lineUp->heroLoading;
  // One hero still loading is enough to hold the line-up back: flags of false, true, false give
  // null.
  return std::any_of(loading.begin(), loading.end(), [](bool on) { return on; }) ? nullptr : lineUp;
}

engine::Component* StageStartRun::ShowLineUp() {
  UIPopUpManagerLink* popUps = PopUps();
  return popUps ? popUps->ShowAndGet<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name, true)
                : nullptr;
}

void StageStartRun::SetEnterAnswered(engine::Component& lineUp, EnterAnswered listener) {
  Of(lineUp).onEnterAnswered = std::move(listener);
}

void StageStartRun::SetEntry(engine::Component& lineUp, int32_t chapter, int32_t stage,
                             std::function<void()> onComplete) {
  Of(lineUp).SetEntry(chapter, stage, std::move(onComplete));
}

engine::Task<void> StageStartRun::CheckCanEnter_ChapterStage(engine::Component& lineUp, int32_t chapter,
                                                             int32_t stage) {
  return Of(lineUp).CheckCanEnter_ChapterStage(chapter, stage);
}

}  // namespace halvane
