#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/ingame/UI_Popup_SelectShot.h"

namespace halvane {

class UI_Popup_SelectShot_BinGo;

// One cell of a card board: a small reel that spins and stops on one card. Picking a twin raises
// the card it shows a level; a card at its highest level puts the overlay on, and the overlay
// refuses the cell's button.
class UI_Popup_SelectShot_ButtonSlotItem : public engine::Component {
 public:
  void Awake() override;
  void OnDisable() override { tweener.Kill(); }

  void SetView(int32_t buttonIndex, int32_t type, int32_t index, float animationDuration,
               float animationIterPerSec, engine::Ease animationCurve, std::function<void()> finishAction);
  // The cell's button (and the board's number keys): the board's pick unless the overlay is on.
  void OnClickButton();
  void LevelUp();
  void LevelDown();
  bool CheckAbility(int32_t type, int32_t index) const { return TypeIndex == type && AbilityIndex == index; }
  bool CheckGroup(int32_t type, int32_t index) const;
  void SetCantSelect(bool on);
  bool GetCantSelect() const;
  void ResetView();
  void SetSelected(bool on);
  bool GetSelected() const;
  // The card has no next level.
  bool CantSelect() const;
  static UI_Popup_SelectShot::SlotData GetSlotData(int32_t type, int32_t index);

  engine::Ref<UI_Popup_SelectShot_BinGo> board;
  std::vector<engine::Ref<UI_Popup_SelectShot_SlotItem>> slotItems;
  std::vector<UI_Popup_SelectShot::SlotData> slotDatas;
  engine::Ref<engine::Scrollbar> Scrollbar;
  engine::Ref<engine::TextMeshText> Text_name, Text_description;
  engine::Ref<engine::GameObject> Obj_CantSelect;
  engine::Tween tweener;
  int32_t ButtonIndex = 0;
  int32_t TypeIndex = -1;
  int32_t AbilityIndex = -1;

 private:
  // Shows the card now in TypeIndex/AbilityIndex; keepMark leaves the first reel cell's mark.
  void ShowCard(bool keepMark);
};

// The card board ("UI_Popup_SelectShot_BinGo"): 25 cells of five by five, of which the player
// picks 12 or 9; a pick raises the twins of its card a level, a take-back lowers them. When the
// picks are complete (or the countdown ends) the picked cells' cards are taken, and every full
// line of five picks (row, column, either diagonal) earns one more card on the reward popup.
class UI_Popup_SelectShot_BinGo : public PopUpScript {
 public:
  static constexpr std::string_view Name = "UI_Popup_SelectShot_BinGo";
  std::string_view PopUpName() const override { return Name; }
  static constexpr std::string_view LineEffect = "FX_Bingo_Line_Horizontal";
  static constexpr std::string_view DiagonalEffect = "FX_Bingo_Line_Diagonal_01";
  static constexpr int32_t bingoCheck = 5;

  enum class BingoDirection : int32_t { Horizontal = 1, Vertical = 2, Cross = 3, ReverseCross = 4 };
  using EffectKey = std::tuple<int32_t, int32_t, BingoDirection>;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void ShowCallback() override;
  void HideCallback() override {}

  virtual void SetView(int32_t count, std::function<void()> onComplete);
  virtual void SetView_WithoutBingo(int32_t count, std::function<void()> onComplete);
  void Select(int32_t index);
  void Click_CancelButton();
  void ResetSelectable();
  std::vector<std::pair<int32_t, int32_t>> GetSelectedList() const;
  static bool IsAutoSelect() { return true; }
  // The number of full lines among picked cells of a five-by-five board (at most 12).
  static int32_t CountLines(const std::vector<int32_t>& picked);

  std::vector<float> animationDurations;
  std::vector<float> animationIterPerSec;
  std::vector<engine::Ease> animationCurves;
  engine::Ref<engine::TextMeshText> Text_Title, Text_Countdown, Text_RemainAbilities;
  std::vector<engine::Ref<UI_Popup_SelectShot_ButtonSlotItem>> ButtonSlotItems;
  int32_t countdown = 999;
  float timer = 0;
  std::function<void()> _onComplete;
  engine::Subscription _disposable;
  bool nowAnimating = false;
  std::vector<int32_t> typeList, indexList;
  std::vector<int32_t> selectList;
  int32_t cardCount = 25;
  int32_t selectCount = 12;
  bool GetBingoAbilities = true;
  std::vector<std::vector<int32_t>> bingo;
  std::map<EffectKey, engine::Ref<engine::Transform>> BingoEffectDic;

 protected:
  // Cells of one spin group: the board's rows of five, the three-pick board's rows of three.
  int32_t groupSize = 5;
  void SetView_Detail(int32_t count, std::function<void()> onComplete);
  // The popup name the board hides when it ends.
  virtual std::string_view HiddenName() const { return Name; }

 private:
  void SetSelectView(int32_t index);
  void ShowRemain();
  void SelectFinish();
  void RandomSlotAnimationComplete();
  void EndChoice();
  void SetBingoEffect(int32_t index, bool on);
  void StartSpawnBingoEffect(int32_t x, int32_t y, int32_t centre);
  void StartDespawnBingoEffect(int32_t x, int32_t y, int32_t centre);
  void SpawnBingoEffect(int32_t x, int32_t y, BingoDirection direction);
  void DespawnBingoEffect(int32_t x, int32_t y, BingoDirection direction);
  void DespawnAllBingoEffects();
  int32_t BingoCheck() const;
  bool Full(int32_t x0, int32_t y0, int32_t dx, int32_t dy) const;

  engine::Subscription keys_;
};

// The three-pick board ("UI_Popup_SelectShot_Tripple"): the board's rules with cells spinning in
// rows of three and three picks; its countdown is not doubled in battle royal.
class UI_Popup_SelectShot_Tripple final : public UI_Popup_SelectShot_BinGo {
 public:
  static constexpr std::string_view Name = "UI_Popup_SelectShot_Tripple";
  std::string_view PopUpName() const override { return Name; }

  UI_Popup_SelectShot_Tripple() { groupSize = 3; }
  void SetView(int32_t count, std::function<void()> onComplete) override;

 protected:
  std::string_view HiddenName() const override { return Name; }
};

// The board's line reward ("UI_Popup_GetShot_BinGo"): one card per completed line, granted at
// once and shown on its own reel; the close button works once the reels have stopped.
class UI_Popup_GetShot_BinGo final : public UI_PopUp_Notice {
 public:
  static constexpr std::string_view Name = "UI_Popup_GetShot_BinGo";
  std::string_view PopUpName() const override { return Name; }

  void Awake() override;
  void OnDisable() override;
  void ShowCallback() override {}
  void HideCallback() override {}
  void OnCloseButtonClicked() override;

  void SetView(int32_t GetCount, std::function<void()> onComplete);
  void GetAbilities();

  std::vector<float> animationDurations;
  std::vector<float> animationIterPerSec;
  std::vector<engine::Ease> animationCurves;
  std::vector<engine::Ref<UI_Popup_SelectShot_ButtonSlotItem>> ButtonSlotItems;
  std::function<void()> _onComplete;
  engine::Subscription _disposable;
  bool nowAnimating = false;
  std::vector<int32_t> typeList, indexList;
  int32_t cardCount = 3;
};

}  // namespace halvane
