#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/Record.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/BtnSet.h"
#include "ui/lobby/LobbyOpeningLinks.h"

namespace halvane {

// A hot-time window as the player sees it now. `Error` shares `AlreadGet`'s value: a window
// that cannot be worked out reads as taken, so it is never offered.
enum class HotTimeRewardTimeState : int32_t {
  AlreadGet = 0,
  Error = 0,
  PastTime = 1,
  CanGet = 2,
  NotYet = 3
};

namespace HotTime {
inline constexpr int32_t WindowCount = 3;
// "Reward_Base_TimeAccess_{k}": the morning (0), the afternoon (1) and the night (2).
std::string RowKey(int32_t slot);

// The window's [start, end) hours, when they are hours of the day; none otherwise (logged).
std::optional<std::pair<int32_t, int32_t>> Hours(const MSP_Reward_Base* row);
// The slot's state at local time now, claimed last at `claimed` (local ticks; 0 never):
// before the start NotYet, inside CanGet, past the end PastTime, at the end's very tick taken;
// a window claimed on now's date reads taken. A missing row or hours outside the day: Error.
HotTimeRewardTimeState SlotState(const MSP_Reward_Base* row, base::DateTime now, base::DateTime claimed);
// The lobby's state of the same window: as the slot's, except that inside the window a claim
// dated after today (a clock set back) reads PastTime rather than claimable.
HotTimeRewardTimeState LobbyState(const MSP_Reward_Base* row, base::DateTime now, base::DateTime claimed);
// The slot the reward panel shows for three states.
int32_t SelectedSlot(const std::array<HotTimeRewardTimeState, 3>& states);
// "07:00 ~ 10:00".
std::string Caption(int32_t start, int32_t end);
// The window's row in the balance store; none when absent.
RecordPtr<MSP_Reward_Base> Row(std::string_view key);
// The local ticks of the window's last claim on this device (0 never).
base::DateTime ClaimedAt(std::string_view key);
}  // namespace HotTime

// One window's slot in the popup: its button image, its hour caption and its last state.
struct HotTimeRewardTime {
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::TextMeshText> Time_text;
  std::map<HotTimeRewardTimeState, BtnSet> ButtonSetting;
  std::string HotTimeUserDataKey;
  HotTimeRewardTimeState State = HotTimeRewardTimeState::Error;

  engine::Task<HotTimeRewardTimeState> SetUpdate(std::string HotTimeKey);
};

// "UI_PopUp_HotTime_Reward": the day's three windows with their hours and states, the reward of
// the selected one, and one claim button that claims the first open window through the server.
class UI_PopUp_HotTime_Reward final : public engine::Component, public HotTimePopupLink {
 public:
  static constexpr std::string_view Name = "UI_PopUp_HotTime_Reward";

  void Awake() override;
  void Start() override { Init(); }

  void Init();
  engine::Task<void> SetViewAsync() override;
  void OnTimeButtonClicked(int32_t index);
  void GetHotTimeReward();
  void Hide();

  BtnSet Setting_CanGet, Setting_BtnSet_Get, Setting_Time_remain, Setting_NotGet_TimePast, Setting_Yellow,
      Setting_Gray;
  std::vector<engine::Ref<engine::GameObject>> Obj_SelectedList;
  engine::Ref<engine::TextMeshText> TitleText;
  engine::Ref<engine::Image> Reward_Icon;
  engine::Ref<engine::TextMeshText> Count_Text;
  engine::Ref<engine::Image> CanGet;
  engine::Ref<engine::TextMeshText> CanGetText;
  std::array<HotTimeRewardTime, 3> TimeData;
  bool Initailize = false;
  bool canGet = false;
  std::array<HotTimeRewardTimeState, 3> states{};
  bool Receiveing = false;

  // Template-side lists of the slots' images and captions, slot 0 first.
  std::vector<engine::Ref<engine::Image>> slotIcons;
  std::vector<engine::Ref<engine::TextMeshText>> slotTexts;

 private:
  void ShowSelected(int32_t index);
  void FillReward(const MSP_Reward_Base& row);
  void ApplyClaimButton();
  engine::Task<void> RecheckAfterTap();
  engine::Task<void> Claim();
};

// The side menu's hot-time entry: a highlight while a window can be claimed, passed on to the
// side menu's expand button.
class UI_Button_HotTime_Reward final : public HotTimeButtonLink {
 public:
  engine::Task<HotTimeRewardTimeState> CheckKey(std::string HotTimeKey);
  void CheckHighLightAsync() override;
  void CheckHighLight(const std::array<HotTimeRewardTimeState, 3>& states);
  bool IsHighlightShown() const override;

  engine::Ref<engine::GameObject> Obj_Highlight;

 private:
  engine::Task<void> CheckAll();
};

void RegisterHotTimeComponentTypes();

}  // namespace halvane
