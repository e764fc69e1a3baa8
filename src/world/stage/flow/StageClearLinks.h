#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/GameDefine.h"
#include "engine/Task.h"

#include "world/stage/flow/StageResultRecord.h"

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
  // "UI_PopUp_MiniMap_SelectWay" hidden.
  virtual void HideSelectWay() {}
  static constexpr const char* SelectWayPopUpName = "UI_PopUp_MiniMap_SelectWay";
  // "UI_PopUp_GameResult" with the record; onComplete runs when the player is done.
  virtual void ShowGameResult(const StageResultRecord& record, std::function<void()> onComplete) = 0;
  // "UI_PopUp_Mode_Temple_GameResult" with the record.
  virtual void ShowTempleGameResult(const StageResultRecord& record) = 0;

  static inline StageClearScreensLink* registered = nullptr;
};

// The load entry points the next step starts (each dropped or queued while a transition runs;
// the awaitable ones answer false when the load failed and was recovered). Empty: the running
// in-game root's own.
class StageNextLoadLink {
 public:
  virtual ~StageNextLoadLink() = default;
  virtual engine::Task<bool> LoadStage_Step(GameDefine::StageType type, int32_t level,
                                            std::function<void()> closeTransition) = 0;
  virtual engine::Task<bool> LoadStage_Room(GameDefine::StageType type, int32_t stage, std::string roomId,
                                            std::function<void()> closeTransition) = 0;
  virtual void LoadStage_NormalMap_Fade(GameDefine::StageType type, int32_t stage, std::string roomId,
                                        std::function<void()> closeTransition) = 0;

  static inline StageNextLoadLink* registered = nullptr;
};

}  // namespace halvane
