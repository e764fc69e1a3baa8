#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/ingame/Item_SelectAuto.h"

namespace halvane {

struct MSP_Buff_Choice_Boss;

// One reel cell of the boss choices: an icon and a short text.
class UI_Popup_SelectShot_ClearBoss_SlotItem : public engine::Component {
 public:
  void Awake() override;
  void SetView(const std::string& icon, const std::string& text);

  engine::Ref<engine::Image> Image_Icon;
  engine::Ref<engine::TextMeshText> Text;
};

// The middle-boss buff choice ("UI_Popup_SelectShot_ClearBoss"): two reels stop on one boss buff
// each; the pick heals the party over time, or revives the first fallen supporter (healing the
// weakest when none has fallen). The offered pair is saved under "BuffChoiceBossList" until the
// pick, so a run interrupted on the choice offers the same two.
class UI_Popup_SelectShot_ClearBoss final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_Popup_SelectShot_ClearBoss";
  std::string_view PopUpName() const override { return Name; }

  struct SlotData {
    std::string name, description, text, icon;
  };

  void Awake() override;
  void OnDisable() override;
  void ShowCallback() override;
  void HideCallback() override {}

  void SetView(std::function<void()> onComplete);
  void Select(int32_t index);
  static bool IsAutoSelect();
  void StartAuto(int32_t index);
  void ResetAutos();
  void Test_UI_Popup_SelectShot() { SetView(nullptr); }
  void Test_ScrollValue(float value);
  void ResetSelectable();
  // The boss buff row of that Index, else the table's first row; none without rows.
  static std::shared_ptr<const MSP_Buff_Choice_Boss> GetBuffChoiceData_Boss(int32_t index);
  static SlotData MakeSlotData(int32_t index);

  std::vector<float> animationDurations;
  std::vector<float> animationIterPerSec;
  std::vector<engine::Ease> animationCurves;
  engine::Ref<engine::TextMeshText> Text_countdown;
  std::vector<engine::Ref<engine::TextMeshText>> Text_name, Text_description;
  std::vector<engine::Ref<UI_Popup_SelectShot_ClearBoss_SlotItem>> slotItem_0, slotItem_1;
  std::vector<engine::Ref<engine::Scrollbar>> Scrollbar;
  std::vector<SlotData> slotData_0, slotData_1;
  int32_t countdown = 999;
  float timer = 0;
  std::function<void()> _onComplete;
  engine::Subscription _disposable;
  std::vector<engine::Tween> _tweeners;
  bool nowAnimating = false;
  int32_t index_boss_0 = -1, index_boss_1 = -1;
  std::vector<engine::Ref<Item_SelectAuto>> SelectAutos;

 private:
  void Spin(int32_t reel);
  void SpinsEnded();
  void KillSpins();
  engine::Subscription keys_;
};

// The final-boss choice ("UI_Popup_SelectShot_ClearFinalBoss"): one reel of blank entries and a
// countdown; the choice grants nothing, clears "BuffChoiceFinalBossList" and lets the game go on.
class UI_Popup_SelectShot_ClearFinalBoss final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_Popup_SelectShot_ClearFinalBoss";
  std::string_view PopUpName() const override { return Name; }
  using SlotData = UI_Popup_SelectShot_ClearBoss::SlotData;

  void Awake() override;
  void OnDisable() override;
  void ShowCallback() override;
  void HideCallback() override {}

  void SetView(std::function<void()> onComplete);
  void Select();
  static bool IsAutoSelect() { return UI_Popup_SelectShot_ClearBoss::IsAutoSelect(); }
  void Test_UI_Popup_SelectShot() { SetView(nullptr); }
  void Test_ScrollValue(float value);
  void ResetSelectable();

  float animationDuration = 1.2f;
  float animationIterPerSec = 0.25f;
  engine::Ease animationCurve = engine::Ease::OutCubic;
  engine::Ref<engine::TextMeshText> Text_countdown, Text_name, Text_description;
  std::vector<engine::Ref<UI_Popup_SelectShot_ClearBoss_SlotItem>> slotItem;
  engine::Ref<engine::Scrollbar> Scrollbar;
  std::vector<SlotData> slotData;
  int32_t index_boss = -1;
  int32_t countdown = 999;
  float timer = 0;
  std::function<void()> _onComplete;
  engine::Subscription _disposable;
  std::vector<engine::Tween> _tweeners;
  bool nowAnimating = false;

 private:
  engine::Subscription keys_;
};

}  // namespace halvane
