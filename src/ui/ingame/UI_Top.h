#pragma once

// The HUD's top bar: the currency box, the profile box, the controlled hero's buff and debuff
// icons, the stage boxes and the pub bonus button, with the pause, option and menu buttons.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/actors/ActorBuffRecords.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "hub/HubStandIns.h"
#include "ui/lobby/LobbyOpeningLinks.h"
#include "world/stage/data/UI_TopLink.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class TextMeshText;
}  // namespace engine

namespace halvane {

class UI_Level_Lock;
class UI_Top_GameInfo;
class UI_Top_StageInfo;
class UI_Top_StageWaveInfo;

// The pub bonus button as the top bar offers it: StartAppear shows it when the chapter's bonus
// ad can be shown. The same button sits in the lobby's side menu (StartAppear_MainMenu). The
// rewards screens build the button itself.
class UI_BonusRewardButtonLink : public BonusRewardButtonLink {
 public:
  virtual void StartAppear() = 0;
};

// The button's slot until the rewards screens fill it: it keeps every call.
class UI_BonusRewardButtonStandIn final : public UI_BonusRewardButtonLink, public RecordingStandIn {
 public:
  UI_BonusRewardButtonStandIn() : RecordingStandIn("UI_BonusRewardButton") {}
  void StartAppear() override { Record("StartAppear()"); }
  void StartAppear_MainMenu() override { Record("StartAppear_MainMenu()"); }
};

// Gold and diamonds, written a few frames after they settle, and the three shop buttons.
class UI_Top_Currency final : public engine::Component {
 public:
  // Frames an amount must stay unchanged before it is written.
  static constexpr int32_t SettleFrames = 5;

  engine::Ref<engine::GameObject> GoldPos;
  engine::Ref<engine::TextMeshText> Text_Gold;
  engine::Ref<engine::TextMeshText> Text_Diamond;
  engine::Ref<UI_Level_Lock> Lock_Energy;
  engine::Ref<UI_Level_Lock> Lock_Diamond;
  engine::Ref<UI_Level_Lock> Lock_Gold;
  std::vector<engine::Subscription> timerList;
  bool IsInitialized = false;
  std::function<void()> InitializeAction;

  void Init();
  void OnEnable() override;
  void OnDisable() override { ResetTimers(); }
  void ResetTimers();
  void OnDiamondButtonClicked();
  void OnHeartButtonClicked();
  void OnGoldButtonClicked();

  static double ReadGold();
  static int32_t ReadDiamond();
  // Each frame reads the amount and writes it once it has stayed the same for SettleFrames frames.
  static engine::Subscription WatchSettled(std::function<double()> read, std::function<void(double)> write);

 private:
  void Refresh();
};

// Level, nickname and portrait; the lobby's top bar refreshes it, the HUD's is filled by its
// template.
class UI_Top_Profile final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> CharacterPos;
  engine::Ref<engine::TextMeshText> Text_Level;
  engine::Ref<engine::TextMeshText> Text_NickName;
  engine::Ref<engine::Image> Img_Profile;

  // Starts SetViewAsync without waiting for it (the lobby's top bar refreshes it this way).
  void SetView() { loading_ = SetViewAsync(); }
  // The stored level; the portrait of the profile icon key (without one, the first team hero's
  // costume icon, queued for loading); the nickname as the game server has it (a missing one
  // becomes "User_" and the account number, which is then stored).
  engine::Task<void> SetViewAsync();
  void SetView_NickName(const std::string& str);

  // Seconds a queued portrait load may take.
  static constexpr double PortraitLoadTimeout = 10;

 private:
  // Shows the key's sprite at once, else leaves the portrait transparent until the queued
  // load attaches it.
  void LoadPortrait(const std::string& key);
  // Queues the key's sprite for the portrait (or shows it at once when no loader runs).
  void QueuePortrait(const std::string& key);
  engine::Task<void> loading_;
};

class UI_Top_DurationItems;

// One buff or debuff icon: the icon on its buff or debuff background, and an overlay that fills
// as the time runs out.
class Item_DurationIcon final : public engine::Component {
 public:
  static constexpr double RefreshSeconds = 0.02;

  engine::Ref<engine::Image> Image_Icon;
  engine::Ref<engine::Image> Image_RemainTime;
  engine::Ref<engine::GameObject> BG_Buff;
  engine::Ref<engine::GameObject> BG_Debuff;
  engine::Ref<engine::TextMeshText> Text_Cooldown;
  engine::Subscription disposable;
  engine::Ref<UI_Top_DurationItems> _uiTopDurationItems;
  std::shared_ptr<Data_DurationItem> _dataDurationItem;

  bool CheckDateTime() const { return _dataDurationItem && _dataDurationItem->CheckDateTime; }

  void Start() override;
  void OnDisable() override { StopRemainTimer(); }
  void OnDestroy() override { StopRemainTimer(); }
  void SetBuffRemainTimer(UI_Top_DurationItems* ui, std::shared_ptr<Data_DurationItem> data);
  void SetBuffProfitType(int32_t profitType);
  // (remaining, total) seconds of the bound item, the remaining clamped to [0, total].
  std::pair<float, float> GetTotalDuration() const;
  static std::pair<float, float> GetTotalDuration(const Data_DurationItem& item);
  void StartRemainTimer();
  void StopRemainTimer();
  void Reset();
  void SetTotalDuration(const base::DateTime& endTime);

 private:
  void Ended();
};

// The controlled hero's duration items, at most maxBuffCount of them, in the hero's order.
class UI_Top_DurationItems final : public engine::Component {
 public:
  std::vector<engine::Ref<Item_DurationIcon>> iconList;
  std::vector<engine::Ref<Item_DurationIcon>> currentIconList;
  int32_t maxBuffCount = 12;
  std::vector<std::shared_ptr<Data_DurationItem>> durationItems;

  int32_t currentBuffIndex() const { return static_cast<int32_t>(currentIconList.size()); }
  bool CheckIsMax() const { return maxBuffCount < currentBuffIndex() + 1; }

  void ResetIcons();
  // The controlled hero's items; nothing without a controlled hero.
  void SetView();
  // The cells rebuilt for these items, in order, as far as maxBuffCount and the cells go.
  void SetView(const std::vector<std::shared_ptr<Data_DurationItem>>& items);
  void AddRemainTimer(std::shared_ptr<Data_DurationItem> durationItem);
  void RemoveRemainTimer(Item_DurationIcon* icon, const Data_DurationItem* data);
  void Init() {
    ResetIcons();
    SetView();
  }
  void OnEnable() override { SetView(); }
};

// The top bar itself; the running stage data reaches it as the registered UI_TopLink.
class UI_Top final : public engine::Component, public UI_TopLink {
 public:
  static constexpr std::string_view CantLeaveKey = "UI_BattleRoyal_CantLeaveWhileBattle";

  engine::Ref<UI_Top_Currency> uI_Top_Currency;
  engine::Ref<UI_Top_Profile> uI_Top_Profile;
  engine::Ref<UI_Top_DurationItems> uI_Top_DurationItems;
  engine::Ref<UI_Top_StageInfo> uI_Top_StageInfo;
  engine::Ref<UI_Top_StageWaveInfo> uI_Top_WaveInfo;
  engine::Ref<UI_Top_GameInfo> uI_Top_GameInfo;
  engine::Ref<UI_BonusRewardButtonLink> ui_BonusRewardButton;
  engine::Ref<engine::Animator> uiGoldAnimator;
  engine::Ref<engine::Animator> uiProfileAnimator;
  std::vector<int32_t> bonusRewardButton;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Init();
  void SetView();
  void AppearRewardButton() override;
  void UpdateBuff();
  void UpdateEXP() {}
  void UpdateFloor(int32_t) override {}
  void Play_GetGoldEffect() override {}
  void Play_GetEXPEffect() override {}
  void GameInfo_SetCurrentFloor(int32_t floor) override;
  void GameInfo_SetMaxFloor(int32_t floors) override;
  void GameInfo_SetCurrentProgress(float progress) override;
  void WaveInfo_SetClearView() override;
  engine::GameObject* GetGoldPosRect() const;
  engine::GameObject* GetCharacterPosRect() const;

  void OnPauseButtonClicked();
  void OnSettingButtonClicked();
  void OnMenuButtonClicked();
  void OnProfileButtonClicked();
  void OnTryStageButtonClicked() {}
};

}  // namespace halvane

namespace halvane {
// The top bar's component types (registered with the HUD's).
void RegisterTopBarComponentTypes();
}  // namespace halvane
