#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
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

class UI_Popup_SelectShot_SlotItem;

// The slot-reel card choice ("UI_Popup_SelectShot"): three reels spin through card names and stop
// on the cards offered; the player picks one with its button or the number keys 1 to 3, else the
// countdown (in combat-and-select mode a reel's badge) picks one. The offer is saved under
// "ShotSelectableList" until the choice ends, so a choice the app was closed on offers the same
// cards again. Everything runs on real time: the open popup pauses the stage.
class UI_Popup_SelectShot : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_Popup_SelectShot";
  std::string_view PopUpName() const override { return Name; }

  // What one reel cell shows of a card.
  struct SlotData {
    std::string name;
    std::string description;
    std::string icon;  // the sprite's resource path

    SlotData() = default;
    // The card of a kind (0 shot type, 1 flight, 2 bullet, 3 buff choice) by its row key; a missing
    // row or an unknown kind shows empty texts.
    SlotData(int32_t kind, int32_t index);
    // Localisation keys and the icon path given directly.
    SlotData(std::string_view nameKey, std::string_view descriptionKey, std::string inIcon);

    // Every drawable (ObtainType 0) card of the kind in the group, lowest Index first: the levels
    // of one ability. An unknown kind has none.
    static std::vector<SlotData> GetGroupDatas(int32_t kind, int32_t group);
  };

  void Awake() override;
  void OnDisable() override;
  void ShowCallback() override;
  void HideCallback() override {}

  virtual void SetView(std::function<void()> onComplete);
  virtual void Select(int32_t index);
  virtual void Click_CancelButton();
  virtual void RandomSlotAnimationComplete();

  static bool IsAutoSelect();
  void StartAuto(int32_t index);
  void ResetAutos();
  std::vector<std::pair<int32_t, int32_t>> GetSelectedList() const;
  static SlotData GetSlotData(int32_t kind, int32_t index);
  // The Index of the kind's row with that Index, else of the kind's first row; -1 without rows.
  static int32_t FindRowIndex(int32_t kind, int32_t index);
  // Appends `count` filler entries drawn from the groups the running stage allows.
  static void SetRandomSlotData(std::vector<SlotData>& entries, int32_t count);
  // One reel's spin on real time: a value eased from 0 to 1 over `duration` seconds, handed to
  // onFraction as the reel's scroll fraction (one pass over the cells every `pass` seconds);
  // onEnd runs when it stops. The tween dies with target.
  static engine::Tween SpinTween(float duration, float pass, engine::Ease ease, engine::Object* target,
                                 std::function<void(float)> onFraction, std::function<void()> onEnd);
  // The entry a reel of `cells` cells names at a scroll fraction, within `entries` entries.
  static size_t SpinEntry(float fraction, int32_t cells, size_t entries);
  void SetSlotItems(const std::vector<engine::Ref<UI_Popup_SelectShot_SlotItem>>& cells,
                    const std::vector<SlotData>& entries);
  static void SetSlotItem(UI_Popup_SelectShot_SlotItem* cell, const SlotData& entry);

  // Test hooks.
  void Test_UI_Popup_SelectShot() { SetView(nullptr); }
  void Test_ScrollValue(float value);
  void ResetSelectable();

  int32_t ReelCount() const { return reelCount_; }

  // Per reel: spin seconds, seconds of one pass over its cells, and the ease.
  std::vector<float> animationDurations;
  std::vector<float> animationIterPerSec;
  std::vector<engine::Ease> animationCurves;
  engine::Ref<engine::TextMeshText> Text_countdown;
  std::vector<engine::Ref<engine::TextMeshText>> Text_name;
  std::vector<engine::Ref<engine::TextMeshText>> Text_description;
  std::vector<std::vector<engine::Ref<UI_Popup_SelectShot_SlotItem>>> slotItems;  // per reel, scroll order
  std::vector<engine::Ref<engine::Scrollbar>> Scrollbar;
  std::vector<std::vector<SlotData>> slotDatas;  // per reel, one entry per cell
  int32_t countdown = 999;
  float timer = 0;
  std::function<void()> _onComplete;
  engine::Subscription _disposable;
  std::vector<engine::Tween> _tweeners;
  bool nowAnimating = false;
  std::vector<int32_t> typeList, indexList;
  int32_t selectedIndex = 0;
  std::vector<engine::Ref<Item_SelectAuto>> SelectAutos;

 protected:
  explicit UI_Popup_SelectShot(int32_t reels) : reelCount_(reels) {}

 public:
  UI_Popup_SelectShot() : UI_Popup_SelectShot(3) {}

 protected:
  // The popup name the choice hides when it ends.
  virtual std::string_view HiddenName() const { return Name; }
  // Steps shared by both choices.
  void BeginSetView(std::function<void()> onComplete);
  void BuildAndSpin();
  void StartCountdown(std::function<void()> onZero);
  void TakeCard(int32_t reel);
  void EndChoice();
  void ListenKeys(int32_t keys);
  void KillSpins();

 private:
  void SpinReel(int32_t reel);
  int32_t reelCount_;
  engine::Subscription keys_;
};

// The two-of-six choice ("UI_Popup_SelectShot_Twice"): six reels, two picks that can be taken back
// until the last one; keys 1 to 6 press the reels. In combat-and-select mode, or when the countdown
// runs out, the open picks are made at random among the reels not picked.
class UI_Popup_SelectShot_Twice final : public UI_Popup_SelectShot {
 public:
  static constexpr std::string_view Name = "UI_Popup_SelectShot_Twice";
  std::string_view PopUpName() const override { return Name; }

  UI_Popup_SelectShot_Twice() : UI_Popup_SelectShot(6) {}

  void Awake() override;
  void ShowCallback() override;
  void SetView(std::function<void()> onComplete) override;
  void Select(int32_t index) override;
  void Click_CancelButton() override;
  void RandomSlotAnimationComplete() override;

  std::vector<std::pair<int32_t, int32_t>> GetSelectedList() const;
  void SetSelectView();
  void ResetSelectView();
  void SelectFinish();

  std::vector<int32_t> selectList;
  int32_t selectCount = 2;
  engine::Ref<engine::TextMeshText> text_RemainAbilities;

 protected:
  std::string_view HiddenName() const override { return Name; }

 private:
  void PickOpenAtRandom();
  void ShowRemain();
};

// One reel cell: the card's icon and name, a tooltip with its description, the selected mark.
class UI_Popup_SelectShot_SlotItem : public engine::Component {
 public:
  void Awake() override;
  void OnDisable() override { timer.Dispose(); }

  void SetView(const UI_Popup_SelectShot::SlotData& data);
  void SetSelected(bool on);
  bool GetSelected() const;
  void ShowTooltip();
  void HideTooltip();
  void MoveTooltip(float xPos);

  engine::Ref<engine::Image> Image_Icon;
  engine::Ref<engine::TextMeshText> Text_Name;
  engine::Ref<engine::GameObject> tooltip;
  engine::Ref<engine::TextMeshText> Text_Tooltip_Name;
  engine::Ref<engine::TextMeshText> Text_Tooltip_Description;
  engine::Ref<engine::GameObject> Img_Selected;
  engine::Subscription timer;
};

}  // namespace halvane
