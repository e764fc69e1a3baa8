#pragma once

#include <functional>
#include <optional>

#include "engine/Object.h"
#include "world/stage/flow/StageClearLinks.h"
#include "world/stage/flow/StageResultRecord.h"

namespace halvane {

class UI_PopUp_GameResult;

// The clear flow's screens as far as the result road goes: a won stage's record opens the result
// popup "UI_PopUp_GameResult" (which reports the result to the game server) with the record's
// stars and the running result. The route choice and the temple result belong to screens not
// built yet: they log that nothing is shown (the temple result's record is kept).
class GameResultScreens final : public StageClearScreensLink {
 public:
  void ShowSelectWay(const StageDataSet& stage, bool immediateSelect) override;
  void HideSelectWay() override;
  void ShowGameResult(const StageResultRecord& record, std::function<void()> onComplete) override;
  void ShowTempleGameResult(const StageResultRecord& record) override;

  // Registers the one instance as the clear flow's screens (a slot already taken is left).
  static void Install();
  // The result screen the last won stage opened (its report runs in it); none before.
  static UI_PopUp_GameResult* LastShown();
  // The record of the last temple result the clear flow asked for; none before (or after Forget).
  static const std::optional<StageResultRecord>& LastTempleResult();
  static void ForgetTempleResult();
  // Keeps a temple result's record (a won floor's, or a loss the missing popup could not show).
  static void KeepTempleResult(const StageResultRecord& record);
};

}  // namespace halvane
