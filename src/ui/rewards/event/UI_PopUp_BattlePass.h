#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "save/RewardRecords.h"
#include "ui/lobby/LobbyOpeningLinks.h"

namespace engine {
class Image;
class Slider;
}  // namespace engine

namespace halvane {

class BattlePassDataSet;
class UI_Level_Lock;

// The rules of the pass on a season and a kill count, shared by the button, the popup and the
// cells.
namespace BattlePassRules {
// The level the player has reached: kills / LevelExp + 1, between 1 and the open level.
int32_t PlayerLevel(const BattlePassDataSet& season, int32_t kills);
// Whole days from the season's start to today's 00:00 game time (negative before the start).
int32_t DayOfSeason(const BattlePassDataSet& season);
// Level L is open on day d.
bool IsOpenByDay(const BattlePassDataSet& season, int32_t level, int32_t day);
// 1 + the first day index whose open level reaches L; 1 + the table's length when none does
// (every level opens the day after the table ends), so the days left read i - d for a level
// that opens on day index i.
int32_t OpeningDay(const BattlePassDataSet& season, int32_t level);
}  // namespace BattlePassRules

// One level of the pass: its three rewards (free, pass, royal pass) with their lock, claimed mark
// and claim button, and the day-lock while the level is not open yet.
class Item_BattlePass final : public engine::RecyclingCellView {
 public:
  enum Track : int32_t { Free = 0, Pass = 1, RoyalPass = 2 };

  void Awake() override;
  void SetView(int32_t UserPassLevel, std::shared_ptr<BattlePassDataSet> battlepassData, int32_t passLevel);
  void SetViewFree() { SetViewTrack(Free); }
  void SetViewPass() { SetViewTrack(Pass); }
  void SetViewRoyalPass();
  void CheckItems();
  bool CheckLevelOpen();
  void CheckLock();
  void CheckGetReward();
  int32_t GetOpenDay() const;
  bool TryGetReward_Free() { return TryGetReward(Free); }
  bool TryGetReward_Pass() { return TryGetReward(Pass); }
  bool TryGetReward_RoyalPass() { return TryGetReward(RoyalPass); }
  void OnClickGetRewardButton_Free() { OnClickGetRewardButton(Free); }
  void OnClickGetRewardButton_Pass() { OnClickGetRewardButton(Pass); }
  void OnClickGetRewardButton_RoyalPass() { OnClickGetRewardButton(RoyalPass); }

  struct TrackWidgets {
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::GameObject> countBox, lock, claimed, button, effect;
    engine::Ref<engine::TextMeshText> count;
  };
  std::array<TrackWidgets, 3> tracks;
  engine::Ref<engine::TextMeshText> Text_Level, Text_Level_Shadow;
  engine::Ref<engine::GameObject> Obj_RoyalPass, Obj_DayLock;
  engine::Ref<engine::TextMeshText> Text_DayLock;

  int32_t userPassLevel = 1;
  int32_t passLevel = 1;
  std::shared_ptr<BattlePassDataSet> season;

 private:
  void SetViewTrack(int32_t track);
  bool TryGetReward(int32_t track);
  void OnClickGetRewardButton(int32_t track);
  void SetButtons();
  engine::Task<void> Claim(int32_t track);
  bool claiming_ = false;
};

// The battle pass "UI_PopUp_BattlePass": the season's title, progress and remaining time, and a
// recycled list of every level.
class UI_PopUp_BattlePass final : public engine::Component, public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr std::string_view Name = "UI_PopUp_BattlePass";
  static constexpr std::string_view CellTemplate = "PopUpPools/Item_BattlePass";
  static constexpr float CellSize = 120;
  static constexpr double RemainTimeRewriteSeconds = 30;

  void Awake() override;
  void SetView();
  void Hide();
  void GoToCurrentLevel();

  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  engine::Ref<engine::Slider> Slider_Progress;
  engine::Ref<engine::TextMeshText> Text_CurrentLevel, Text_Title, Text_RemainTime, Text_Percent, Text_Goal,
      Text_Waiting;
  engine::Ref<engine::GameObject> Obj_Waiting, Obj_RoyalBG, Obj_RoyalBGContainer, Obj_Contents;
  engine::Ref<engine::RecyclingScroller> scroller;

  std::shared_ptr<BattlePassDataSet> season;
  std::optional<BattlePassData> progress;
  int32_t playerPassLevel = 1;

 private:
  engine::Task<void> Load();
  void WriteRemainTime();
  engine::Subscription remainTimer_;
};

// The lobby's battle-pass entry: the season and the player's level, a highlight while a reward
// waits; hidden while the feature is locked and meant to stay out of sight.
class UI_Button_BattlePass final : public BattlePassButtonLink {
 public:
  void Awake() override;
  engine::Task<void> SetViewAsync() override;
  void CheckGrowthHighlight();
  void OnButtonClicked();

  engine::Ref<engine::TextMeshText> Text_Level, Text_Season;
  engine::Ref<engine::GameObject> obj_highlight;
  engine::Ref<UI_Level_Lock> ui_Level_Lock;
};

void RegisterEventRewardComponentTypes();

}  // namespace halvane
