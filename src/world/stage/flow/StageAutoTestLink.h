#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace halvane {

struct Data_InGameResult;

// What the stage flow tells the automated chapter play: the outcome of a stage played during a
// run and its running result, and that the lobby is back so the run can go on. Without a
// registered run nothing is told.
class StageAutoTestLink {
 public:
  virtual ~StageAutoTestLink() = default;
  // A run of stage passes is in progress with test mode on.
  virtual bool CheckInGameAutoProgress() const = 0;
  // Whether a stage's result is recorded for the test's report: during the automated play, and
  // while another runner plays a pass of it (which then leaves the result's screen to that runner).
  virtual bool RecordsInGameResult() const { return CheckInGameAutoProgress(); }
  virtual void SetTestLogData_GameResult(bool won) = 0;
  virtual void SetTestLogData_GameResultData(const std::shared_ptr<Data_InGameResult>& result) = 0;
  // What the result screen granted once the game server accepted the clear (item key, count).
  virtual void SetTestLogData_GameResultRewards(const std::vector<std::pair<std::string, double>>& rewards) {
    (void)rewards;
  }
  virtual void TryContinueAutoTest() = 0;

  static StageAutoTestLink* Instance() { return instance_; }
  static void SetInstance(StageAutoTestLink* link) { instance_ = link; }

 private:
  static inline StageAutoTestLink* instance_ = nullptr;
};

}  // namespace halvane
