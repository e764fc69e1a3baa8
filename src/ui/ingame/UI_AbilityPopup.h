#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Vector3.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/ingame/Item_SelectAuto.h"

namespace halvane {

class AIActor;
class Player;
class UI_AbilityPopup_Card;
struct MSP_Buff_Choice_Boss;

// One face-down card in a row of three; it flips open after its delay and is pressed by a tap,
// by the countdown or by its badge.
class UI_AbilityPopup_CardList : public engine::Component {
 public:
  void Awake() override;
  UI_AbilityPopup_Card* Item(int32_t i) const;
  int32_t Length() const { return static_cast<int32_t>(_cards.size()); }
  std::vector<engine::Ref<UI_AbilityPopup_Card>> _cards;
};

// The ability card choice ("UI_AbilityPopup"): up to nine cards that flip open one after another;
// the player picks one, or the countdown (in combat-and-select mode the drawn card's badge) picks
// it, or a video takes them all. Everything runs on real time: the open popup pauses the stage.
class UI_AbilityPopup : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_AbilityPopup";
  static constexpr const char* AdKey = "Game_Base_AD_Movie_Ability";
  std::string_view PopUpName() const override { return Name; }

  enum BlessType : int32_t {
    None = 0,
    Shot_Type = 1,
    Shot_Flight = 2,
    Shot_Bullet = 4,
    BuffChoice = 8,
    ClearBoss = 16,
    StarterPackageAbility = 32,
    DefaultAbilityList = 15,
    ALLAbilityList = 31
  };

  struct SlotData {
    std::string name;
    std::string description;
    std::string icon;
    int32_t type = 0;
    int32_t index = 0;
    std::string text;
    int32_t group = 0;
    int32_t grade = 0;
  };

  void Awake() override;
  void ShowCallback() override;
  void HideCallback() override;
  // Runs and clears onCompleteShow, then hides the popup.
  void Hide() override;

  void InitAbility(int32_t abilityCnt, int32_t canSelect, int32_t blessType, bool onAdButton,
                   std::function<void()> onCompelte);
  engine::Task<void> ShowADAsync();
  void CardSelectCheck(bool selected, int32_t type, int32_t index);
  static bool IsAutoSelect();

  // The offered card's look from its record; empty texts for an unknown kind.
  static SlotData GetSlotData(int32_t type, int32_t index);
  static SlotData GetSlotDataToBuffChoiceDataBoss(int32_t index);
  // The cards of an offer of `abilityCnt` under `blessType`: the card manager's random draw and,
  // for a cleared boss, its two boss cards; none without a card manager.
  static std::vector<SlotData> DrawOffer(int32_t abilityCnt, int32_t blessType);
  // Lays the drawn cards row by row over the first `lines` rows (the rest hidden), each card
  // turning over `wait` seconds after the one before it; a tap goes to onSelect.
  static void DealCards(const std::vector<engine::Ref<UI_AbilityPopup_CardList>>& rows, int32_t lines,
                        const std::vector<SlotData>& cards, float wait, float anim,
                        const std::function<void(bool selected, int32_t type, int32_t index)>& onSelect);
  // A boss card acts on the party at once (heal, or revive the first fallen supporter).
  static void ApplyBossCard(int32_t index, bool refreshBars);
  // The same on a given party: heal (type 3) everyone, or revive (type 4) the first fallen
  // supporter, else heal the one with the lowest HP share; nothing without supporters.
  static void ApplyBossCardTo(const MSP_Buff_Choice_Boss& card, AIActor* hero,
                              const std::vector<Player*>& supporters, bool refreshBars);

  std::function<void()> onComplete;
  std::function<void()> onCompleteShow;
  engine::Ref<engine::TextMeshText> _countDownText;
  engine::Ref<engine::GameObject> Obj_AutoSelect;
  std::vector<engine::Ref<UI_AbilityPopup_CardList>> _cardList;
  std::vector<SlotData> _dataList;
  float _animTime = 0.1f;
  float _waitTime = 0.1f;
  engine::Ref<engine::GameObject> _button_ads;
  engine::Ref<engine::GameObject> _button_without_ads;
  int32_t _blessType = 0;
  engine::Subscription _coolTimer;
  int32_t _abilityCnt = 0;
  int32_t _abilityLine = 0;
  int32_t _canSelectCount = 0;
  int32_t _curSelectCount = 0;
  float _countDown = 0;
  bool immediateSelect = false;
  // The card the countdown presses (its position in the offer); -1 when none is drawn.
  int32_t autoPick = -1;

 private:
  engine::Task<void> SetToAdButtonsAsync(bool onAdButton);
  void RandomSlotCheck();
  UI_AbilityPopup_Card* CardAt(int32_t k) const;
  // Between two picks of a choice of several: see CardSelectCheck.
  void NextPick();
  // A card the choice no longer offers (switched off between picks).
  bool Withdrawn(int32_t k) const;
  void Complete();
  bool ending_ = false;
};

class UI_AbilityPopup_Card : public engine::Component {
 public:
  using ClickCallback = std::function<void(bool, int32_t, int32_t)>;
  void Awake() override;
  void OnDisable() override {
    ClearTween();
    ClearTimer();
  }

  void Init(const UI_AbilityPopup::SlotData& slotData, ClickCallback clickCallback, bool backView);
  void InitCard(bool visible);
  void FlipToCard(bool backView);
  void FlipToCardAnim(float delay, float animTime, bool backView);
  void OnClicked_Card();
  // A card pressed since the last refresh shows the card one level above (selected) or below
  // (not selected) in its group; true when it now shows another card.
  bool RefreshLevel();
  void SetAllCardVisible(bool visible);
  void ClearTween() {}
  void ClearTimer();
  Item_SelectAuto* selectAuto() const { return _selectAuto.Get(); }

  engine::Ref<engine::GameObject> _frontView;
  engine::Ref<engine::GameObject> _backView;
  engine::Ref<engine::Image> _frontCard_Image;
  engine::Ref<engine::Image> _frontSkillImage;
  engine::Ref<engine::TextMeshText> _frontDescription;
  engine::Ref<engine::TextMeshText> _frontName;
  engine::Ref<Item_SelectAuto> _selectAuto;
  std::vector<engine::Ref<engine::GameObject>> _cardEffect;
  std::array<std::string, 2> _front_sprites{"UI_AbilityCard_Front", "UI_AbilityCard_Front_Rare"};
  int32_t _group = 0, _typeIndex = 0, _abilityIndex = 0;
  std::vector<engine::Subscription> _timers;
  ClickCallback _clickCallback;
  bool _isSelect = false, _isChange = false;
  float _transScale = 1.5f;
  base::Vector3 transRot{-45, 45, 0};
  bool _isOnEffect = false;
};

}  // namespace halvane
