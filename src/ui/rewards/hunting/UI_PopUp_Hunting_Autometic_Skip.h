#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/ui/TextMeshText.h"
#include "net/ProtocolBodies.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/lobby/AutoPlayLinks.h"

namespace halvane {

using QuickLootType = REQ_OutGame_AutoReward_GetRewardImmediatelyType;

// "UI_Popup_Hunting_Autometic_Skip": quick loot, a fixed number of minutes of the hunt's yield at
// once. The server keeps today's uses of each kind (free, after a video, for diamonds) under a
// common day's limit; the popup shows the uses left and the time to the daily reset, offers the
// first kind of the content's order that still has a use, and sends it.
class UI_PopUp_Hunting_Autometic_Skip final : public UI_PopUp_Request, public AutoHuntingSkipPopupLink {
 public:
  static constexpr std::string_view Name = "UI_Popup_Hunting_Autometic_Skip";
  static constexpr std::string_view CountFreeKey = "AutoReward_GetRewardImmediatelyCount_Free";
  static constexpr std::string_view CountAdKey = "AutoReward_GetRewardImmediatelyCount_Ad";
  static constexpr std::string_view CountDiamondKey = "AutoReward_GetRewardImmediatelyCount_Diamond";

  // The day's rules, read from the AutoReward rows once, when the popup object is made.
  struct Huntin_Autometic_Skip_Data {
    Huntin_Autometic_Skip_Data() = default;
    Huntin_Autometic_Skip_Data(int32_t limitCnt, int32_t limitFreeCnt, int32_t limitAdCnt,
                               int32_t limitDiaCnt, float min, std::string inAdKey,
                               std::vector<float> diaCost)
        : limitCount(limitCnt),
          limitCount_Free(limitFreeCnt),
          limitCount_Ad(limitAdCnt),
          limitCount_Dia(limitDiaCnt),
          minute(min),
          adKey(std::move(inAdKey)),
          _diaCost(std::move(diaCost)) {}
    int32_t limitCount = 0, limitCount_Free = 0, limitCount_Ad = 0, limitCount_Dia = 0;
    float minute = 0;
    std::string adKey;
    std::vector<float> _diaCost;
  };

  std::string_view PopUpName() const override { return Name; }
  void Awake() override;
  void HideCallback() override;
  void OnDestroy() override;

  void SetView(std::function<void()> onComplete) override;
  void OnReceiveButtonClicked();
  void OnCantReceiveButtonClicked();
  void OnCloseButtonClicked() override;

  // The price of the next diamond use with `diamondUses` made today; none when no diamond use is
  // left or the content gives no price.
  std::optional<float> DiamondPrice(int32_t diamondUses) const;
  // The kind offered for today's counts: the first of the order with a use of its own left; none
  // when no kind qualifies.
  std::optional<QuickLootType> OfferedKind(int32_t freeUses, int32_t adUses, int32_t diamondUses) const;
  // A kind's name as the content writes it; CheckUserData for any other text.
  static QuickLootType ParseKind(std::string_view name);

  Huntin_Autometic_Skip_Data _huntinAutometicSkipData;
  std::vector<QuickLootType> _prioritySkipTypes;
  QuickLootType _curReqType = QuickLootType::AutoReward_Quick_Loot_Dia;
  engine::Ref<engine::GameObject> _canBuy, _cantBuy, _panel_Guard, _panel_RemainCount;
  engine::Ref<engine::TextMeshText> _text_description, _text_initializeTime, _text_dailyRemainCount;
  engine::Subscription _initializeTimer;
  int64_t _secondsToReset = 0;

 private:
  void Create();
  int32_t SetBaseView(int32_t& diamondCount, int32_t& adCount, int32_t& totalCnt);
  void RefreshToView();
  void StartTimer();
  void ClearTimers();
  engine::Task<void> CheckUserDataAsync(std::function<void()> onComplate);
  engine::Task<void> ButtonActionAsync(std::function<void()> onComplete);
  engine::Task<void> BuyLogicAsync(QuickLootType type);
  void DiamondCheck(float price);
  void RequestBuyAsync(QuickLootType type);
  engine::Task<void> SendUse(QuickLootType type);
  static std::vector<MSP_ItemData> GetItemData(const RES_OutGame_AutoReward_Lookup_Data& reward);

  bool created_ = false;
};

// "UI_Popup_Hunting_Autometic_Skip_Warning": the confirmation of a diamond use (its price against
// the diamonds held) or of a use after a video (the video button, or a plain button for a player
// who bought the ad-free reward).
class UI_Popup_Hunting_Autometic_Skip_Warning final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_Popup_Hunting_Autometic_Skip_Warning";

  void Awake() override;
  void SetView_Diamond(float cost, std::function<void()> onYes_Event, std::function<void()> onNo_Event);
  engine::Task<bool> SetView_AD_Async(std::string adKey, std::function<void()> onYes_Event,
                                      std::function<void()> onNo_Event);
  void SetOnYesEvent(std::function<void()> action) { _onYes_Event = std::move(action); }
  void SetOnNoEvent(std::function<void()> action) { _onNo_Event = std::move(action); }

  void OnReceiveButtonClicked();
  void OnShowAD();
  void OnCloseButtonClicked();

  engine::Ref<engine::GameObject> _diamondInfo, _button_AD, _button_WithOutAD;
  engine::Ref<engine::TextMeshText> _text_Button_AD, _text_remainDiamond, _text_description;
  std::string _adKey;
  std::function<void()> _onYes_Event, _onNo_Event;
};

}  // namespace halvane
