#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/balance/BuffSchemas.h"
#include "data/balance/ConsumableSchemas.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/ingame/Item_Pub_AdsLink.h"

namespace halvane {

// What the pub asks of the game server; the game's client when none is registered.
class PubRouletteServerLink {
 public:
  virtual ~PubRouletteServerLink() = default;
  // The server agrees that a video of the key may be watched now (and stores its counters).
  virtual engine::Task<bool> CheckCanShowAD(std::string adKey) = 0;
  // The item prize of the Item_Choice_Boss row dataKey, paid with adKey: true only when the
  // server granted it.
  virtual engine::Task<bool> GetRewardItem(std::string adKey, std::string dataKey) = 0;
  // Has the server count one view of adKey (and stores its counters): true only when it did.
  // The item prize counts its own view; a buff card, which the server does not grant, reports it.
  virtual engine::Task<bool> ReportAdView(std::string adKey) = 0;

  static inline PubRouletteServerLink* registered = nullptr;
  static PubRouletteServerLink& Current();
};

// The pub bonus roulette ("UI_PopUp_Pub_Ads"): nine prizes, each a buff card or an item. A spin,
// paid by a rewarded video (at once for an ad-free account), chooses and grants the prize first;
// then a highlight circles the slots and stops on it, and the reward popup names it. Without a
// video to watch the prizes still show, with the reason and a close button, and the view comes
// back by itself once a video is ready. Everything runs on real time: the open popup pauses the
// stage.
class UI_PopUp_Pub_Ads final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Pub_Ads";
  static constexpr const char* LobbyAdKey = "Game_Base_AD_Movie_MainMenuADBox_0";
  static constexpr int32_t PrizeCount = 9;
  std::string_view PopUpName() const override { return Name; }

  void Awake() override;
  void OnDestroy() override { StopAll(); }
  void ShowCallback() override;
  void HideCallback() override;

  engine::Task<void> SetView_Ad();
  void SetView_Free();
  void SetItems(const std::vector<std::pair<int32_t, int32_t>>& items);
  void Click_AdButton();
  void Click_FreeButton();
  void Click_CloseButton();
  engine::Task<void> SelectRandom();
  void OnComplete_SelectAnim(int32_t type, int32_t index);
  void StartAutoHide();
  static std::shared_ptr<const MSP_Buff_Choice> GetData_0(int32_t index);
  static std::shared_ptr<const MSP_Item_Choice_Boss> GetData_1(int32_t index);
  static void SelectItem(const std::vector<engine::Ref<Item_Pub_AdsLink>>& slotList, int32_t index);
  void ResetView();
  void ResetCountDownTimer();
  static bool IsAutoSelect();
  // The ad key of the pub's view: the running stage's chapter row, else the default row; the
  // lobby's key outside a stage.
  static std::string PickAdKey();

  // The back key's operation of this popup.
  static void RegisterBackKeyOperations();

  float animationDuration = 3.0f;
  float animationIterPerSec = 0.6f;
  engine::Ease animationCurve = engine::Ease::OutCubic;
  std::vector<engine::Ref<Item_Pub_AdsLink>> itemList;
  engine::Ref<engine::TextMeshText> textCollect;
  engine::Ref<engine::TextMeshText> Text_CountDown;
  engine::Ref<engine::GameObject> Button_Free, Button_Ads, Button_WithoutAds, Button_Close;
  engine::Ref<engine::GameObject> touchBlock;
  std::function<void()> _onComplete;
  engine::Subscription _disposable;
  std::vector<engine::Tween> _tweeners;
  bool nowAnimating = false;
  std::string adKey;
  engine::Subscription Timer_AutoHide;
  int32_t countdown = 5;

 private:
  void StopAll();
  void EndSpin();
  void SetTouchBlock(bool on);
  void Animate(engine::Ref<Item_Pub_AdsLink> chosen, std::pair<int32_t, int32_t> prize);
  // Bumped by every view and every hide: a view or spin that finds it changed after waiting for
  // the server stops there.
  int64_t viewRun_ = 0;
  int64_t spinRun_ = 0;
  // The spin under way was paid by a view of adKey (the ad buttons), not a free spin.
  bool spinPaidByAd_ = false;
  engine::Task<void> view_;
  engine::Task<void> spin_;
};

// The reward popup over the pub ("UI_PopUp_Pub_GetReward"): the landed prize's icon, name and
// description. Its close button closes the pub too; the back key hides only this popup.
class UI_PopUp_Pub_GetReward final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Pub_GetReward";
  std::string_view PopUpName() const override { return Name; }

  void Awake() override;
  void HideCallback() override {}

  void SetView(const MSP_Buff_Choice& card);
  void SetView(const MSP_Item_Choice_Boss& card);
  void Close();

  engine::Ref<engine::Image> image_icon;
  engine::Ref<engine::TextMeshText> text_name;
  engine::Ref<engine::TextMeshText> text_description;
};

}  // namespace halvane
