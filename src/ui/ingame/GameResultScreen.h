#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/MSP_ItemData.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "world/stage/flow/UI_PopUp_GameResult.h"

namespace halvane {

// The views of the end-of-stage screen "UI_PopUp_GameResult": the title and play time, the won,
// lost and time-out ribbons, the three star missions with their timed reveal, the reward cells
// and the buttons that lead on (Accept, Next, Upgrade, the video bonus, the floor minimap). The
// report and the bookkeeping are the `UI_PopUp_GameResult` component beside it on the popup,
// which tells these views when a result is set up and when its report is in.
class UI_PopUp_GameResultView final : public UI_PopUp_Request, public GameResultViewLink {
 public:
  static constexpr std::string_view Name = "UI_PopUp_GameResult";
  static constexpr std::string_view UpgradePopUp = "UI_PopUp_GameResult_Upgrade";
  static constexpr std::string_view MinimapPopUp = "UI_Popup_MiniMap";
  static constexpr const char* StarTrigger = "StarEffect";
  static constexpr double StarRevealStep = 0.3;
  std::string_view PopUpName() const override { return Name; }
  static void RegisterComponentType();

  void Awake() override;
  void OnDestroy() override;
  void HideCallback() override;

  // GameResultViewLink
  void DisableButtons() override;
  void ShowRefreshedResult() override;
  void PressLobbyButton() override { OnClicked_AcceptButton(); }
  engine::Transform* AcceptButton() const override {
    return _accpetButton ? _accpetButton->transform() : nullptr;
  }
  engine::GameObject* WinRibbon() const override { return _winRibon.Get(); }
  std::string TitleShown() const override { return _titleText ? _titleText->text() : std::string(); }
  size_t RewardCellCount() const override { return itemList.size(); }

  void SetStarCount();
  void ResetTimers();
  void OnOffTouchBlock(bool on);
  void SetItemView(const std::vector<MSP_ItemData>& reward);
  void UpdateItemView(const std::vector<MSP_ItemData>& reward);

  void OnClicked_AcceptButton();
  void OnClicked_NextButton();
  void OnClicekd_UpGradeButton();
  void OnClicked_GetAdBonusButton();
  void OnClicked_MinimapButton();
  // The video's reward step: the bonus request, then the cells take the totals.
  engine::Task<void> AfterBonusVideo();
  // The running Next or bonus road; tests wait for them.
  engine::Task<void>& RunningNext() { return next_; }
  engine::Task<void>& RunningBonus() { return bonus_; }

  UI_PopUp_GameResult* report() const;

  engine::Ref<engine::TextMeshText> _titleText, _playtimeText, _nextStageEnergy, _adBonusText;
  engine::Ref<engine::GameObject> _emptyRewardText, _winRibon, _loseRibon, _loseTimeOutRibon, _minimapButton;
  engine::Ref<engine::Transform> _rewardPanel;
  std::vector<engine::Ref<engine::GameObject>> _starPrefab, _starImage;
  std::vector<engine::Ref<engine::Animator>> _starAnimator;
  std::vector<engine::Ref<engine::TextMeshText>> _missionTexts;
  engine::Ref<engine::GameObject> _successPanel, _upgradePanel, _touchBlock;
  engine::Ref<engine::GameObject> _accpetButton, _nextButton, _upgradeButton, _adBonusButton;
  std::vector<engine::Ref<Item_Item>> itemList;
  std::vector<engine::Subscription> Timers;

 private:
  // The result's new heroes in the showcase; the list empties when the showcase closes.
  void ShowNewCostumes(bool isView);
  // Back to the lobby with the result's completion and level-up, which is then dropped.
  void ReturnToLobby();
  void DespawnCells();
  bool OnRewardCellClicked(const MSP_ItemData& item);
  std::vector<RecordPtr<MSP_ItemData>> cellData_;
  engine::Task<void> next_;
  engine::Task<void> bonus_;
  bool hooked_ = false;
};

// The upgrade choice of a slow or costly stage: level up heroes, equip them, or change the team;
// each returns to the lobby and opens the growth screen there.
class UI_PopUp_GameResult_Upgrade final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_PopUp_GameResult_Upgrade";
  std::string_view PopUpName() const override { return Name; }
  static void RegisterComponentType();

  void Awake() override;
  void Init(std::function<void()> OnComplete) { _onComplete = std::move(OnComplete); }
  // Hides the result screen when it is shown, then this popup.
  void Hide() override;
  void OnCloseButtonClicked() override { Hide(); }
  void OnCliked_HeroLevelUP();
  void OnCliked_Equipment();
  void OnCliked_TeamChange();
  engine::Task<void> OnClicked_HeroLevelUp_Async();
  engine::Task<void> OnCliked_Equipment_Async();

  std::function<void()> _onComplete;

 private:
  // Overlay and the result screen's blocker on, and the return through the stage transition
  // with the step added to the completion.
  void LeaveWith(std::function<void()> step, bool afterLobby);
  engine::Task<void> running_;
  bool hooked_ = false;
};

// A reward cell of the result layout: grade frame, icon and count.
class UI_GameResult_ItemSlot final : public engine::Component {
 public:
  struct ItemData {
    static constexpr const char* ITEM_ETC = "Item_ETC";
    static constexpr const char* ITEM_WEAPON_PISTOL = "Item_Weapon_Pistol";
    static constexpr const char* ITEM_ARMOR_BODY = "Item_Armor_Body";
    std::string BGPath, IconPath;
    double ItemCount = 0;
    int32_t Grade = 0;
    std::string nameKey, descriptionKey;
  };
  static void RegisterComponentType();
  // The cell's look of a record, by its schema's balance row.
  static ItemData MakeItemData(const MSP_ItemData& inItemData);
  void SetView(const ItemData& inItemData);

  engine::Ref<engine::Image> _itemBGIcon, _itemIcon;
  engine::Ref<engine::TextMeshText> _itemCount;
};

// A grade and count line of an obtained item.
class UI_PopUp_GameResultItem_ObtainedGrade final : public engine::Component {
 public:
  static void RegisterComponentType();
  // Writes the count; the grade text is the template's.
  void SetView(int32_t grade, int64_t count);
  engine::Ref<engine::TextMeshText> Text_ItemGrade, Text_ItemCount;
};

// The end-of-stage screens' component types, for the content's templates.
void RegisterGameResultComponentTypes();

}  // namespace halvane
