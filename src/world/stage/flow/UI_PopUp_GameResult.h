#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSPBase.h"
#include "data/balance/MSP_ItemData.h"
#include "engine/Component.h"
#include "engine/Task.h"
#include "net/NetworkDefine.h"
#include "save/Data_StageStar.h"
#include "save/SaveJson.h"
#include "world/stage/flow/StageResultData.h"

namespace halvane {

class RES_InGame_StageClearResult_v2;

// The result screen's views on the popup (ribbons, stars, cells, buttons), told by the report
// component beside them when a result is set up and once its report is in.
class GameResultViewLink {
 public:
  virtual ~GameResultViewLink() = default;
  // A new result: every leading button and panel hidden until the report is in.
  virtual void DisableButtons() = 0;
  // The report is in (or could not be sent): the views show this result; the popup is then shown.
  virtual void ShowRefreshedResult() = 0;
  // The button that takes the player back to the lobby, pressed for an automated run.
  virtual void PressLobbyButton() {}
  // What a run that taps its way back reads of the views: the Accept button and the win ribbon
  // (none without them), the title shown and the number of reward cells.
  virtual engine::Transform* AcceptButton() const { return nullptr; }
  virtual engine::GameObject* WinRibbon() const { return nullptr; }
  virtual std::string TitleShown() const { return {}; }
  virtual size_t RewardCellCount() const { return 0; }
};

// The end-of-stage screen of normal and pub stages: it reports the result to the game server
// (1101), which grants the rewards, first-clear flags and user level, and writes the answer's
// heroes, items and counters into the local stores. The views (ribbons, stars, cells, buttons)
// are built on top of this component; this part is the report and the bookkeeping.
class UI_PopUp_GameResult : public engine::Component {
 public:
  using StageResultData = ::halvane::StageResultData;
  static constexpr const char* PopUpName = "UI_PopUp_GameResult";
  static constexpr const char* UserExpItem = "Item_ETC_User_Exp";
  static constexpr const char* SkippedTeamHero = "Costume_2_1020";

  // The user level-up of one result, handed to the lobby.
  struct UserLevelUpReward {
    int32_t LV_before = 0;
    int32_t LV_After = 0;
    base::OrderedMap<std::string, double> LevelUp_Reward;
  };

  // The bare popup template "PopUpPools/UI_PopUp_GameResult" with this component only, for a
  // program without the content's template (which holds the views); the content's one stays.
  static void RegisterTemplate();

  // The one set-up call; the opener shows the popup inactive first.
  void SetGameResultAndRefresh(std::shared_ptr<StageResultData> inStageResultData,
                               std::function<void()> onLoadMainMenu);
  engine::Task<void> Refresh_Async();
  // The running refresh, for whoever needs to wait for the report.
  engine::Task<void>& RunningRefresh() { return refresh_; }
  // The result screen last set up with a result, won or lost; none before.
  static UI_PopUp_GameResult* LastSetUp();
  // The views beside this component on the popup; none on a bare popup.
  GameResultViewLink* views = nullptr;

  std::shared_ptr<StageResultData> _stageResultData;
  std::function<void()> OnLoadMainMenu;
  std::optional<UserLevelUpReward> LevelUpRewardData;
  std::vector<RecordPtr<MSP_Costume>> _newCostumeList;
  std::vector<MSP_ItemData> rewardList;  // the reward cells of this result
  int32_t _limitSecond = 180;
  // The server's first-clear flag of the last clear report; kept between results.
  bool isFirstClear = false;
  // The answer's code of this result's report (1101); none until the answer is in, or when no
  // report could be sent.
  std::optional<NetworkDefine::ResponseCode> reportCode;
  bool isFail = false;
  bool isHeroGreaterOneDead = false;
  bool isLimitTimeOut = false;
  std::string stageKey;

  // The answer of a clear report: stores what it changed; the reward list gets its items.
  void ApplyClearAnswer(const RES_InGame_StageClearResult_v2& answer);

  static constexpr const char* FirstClearBonusAdKey = "Game_Base_AD_Movie_2xGameResultReward";
  static constexpr const char* RepeatClearBonusAdKey = "Game_Base_AD_Movie_5xGameResultRetryReward";
  // The video bonus this result offers: the 2x key after a first clear, else the 5x key; none for
  // a lost stage or a report the server did not accept (an earlier result's flag picks nothing).
  std::optional<std::string> AdBonusKey() const;
  // The video bonus once the video paid out: asks the server (1009) and, when it pays, stores the
  // held amounts and shows the bonus totals in the reward cells of the same keys.
  engine::Task<void> GetAdBonusReward_Async();
  // The bonus totals of the last paid video bonus; empty before.
  std::vector<MSP_ItemData> bonusList;
  // Each reward cell whose key a listed item has takes that item's count.
  void UpdateItemView(const std::vector<MSP_ItemData>& reward);

  // Sends the hero line-up (3202) of the selected team; on success the team is stored as the
  // current team of that index. True when the server took it.
  static engine::Task<bool> Protocol_SetHeroTeamData(std::vector<int32_t> equipIndex);

 private:
  engine::Task<void> SendClearResult(bool isClear, OrderedSet<int32_t> gainStars);
  engine::Task<void> CompleteHeroTeam();
  // An automated run is told the outcome and the running result, goes on once the lobby shows,
  // and the lobby button is pressed for it.
  void FeedAutoTest();

  engine::Task<void> refresh_;
};

}  // namespace halvane
