#pragma once

#include <functional>

#include "world/stage/flow/StageResultLink.h"

// The screens the clear flow opens: the route choice of a room with several exits and the
// result popups of a won stage. The in-game screens register their implementation; without one
// no popup opens (a won stage's completion action still runs).
namespace halvane {

class StageDataSet;

class StageClearScreensLink {
 public:
  virtual ~StageClearScreensLink() = default;
  // "UI_PopUp_MiniMap_SelectWay" shown and set up with the running stage; with immediateSelect
  // it chooses a way at once.
  virtual void ShowSelectWay(const StageDataSet& stage, bool immediateSelect) = 0;
  // "UI_PopUp_GameResult" with the record; onComplete runs when the player is done.
  virtual void ShowGameResult(const StageResultRecord& record, std::function<void()> onComplete) = 0;
  // "UI_PopUp_Mode_Temple_GameResult" with the record.
  virtual void ShowTempleGameResult(const StageResultRecord& record) = 0;

  static inline StageClearScreensLink* registered = nullptr;
};

}  // namespace halvane
