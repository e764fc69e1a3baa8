/*
 * Drives the equipment reveal as a small state machine kept in skipState_, which goes Box,
 * CardFlip, Clear, CanBackKey and returns to Box in SetView. A tap reaches ArrangementCard through
 * openTimer, a skip reaches it directly, and both test the state so that the cards are laid out
 * once. The cards report back through tryComplateCheck, which starts rewardTimer, and that brings
 * up the reward list whose closing hides the popup. Timers and tweens run on unscaled time, and
 * OnDisable ends whatever is still running.
 */
#include "ui/shop/reveal/UI_Popup_RandomBox_Equipment.h"

#include <utility>

#include "common/GameUtilsLog.h"
#include "core/GameSoundManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/shop/reveal/RevealParts.h"

namespace halvane {

using reveal::Balance;
using reveal::ShowPart;
using reveal::SpriteName;

namespace {

// Null while there is no Core or it has no sound manager, so callers test the result before
// playing or stopping an effect.
GameSoundManager* Sounds() {
  Core* core = Core::Instance();
  return core && core->gameSoundManager ? core->gameSoundManager.Get() : nullptr;
}

}  // namespace

// Resets visibility alone; the items and skipState_ are set by SetView. The skip button has to be
// shown again here because the previous reveal hid it, and the cards stay hidden until
// ArrangementCard picks the places in use.
void UI_Popup_RandomBox_Equipment::OnEnable() {
  ShowPart(resultEffect.Get(), false);
  ShowPart(skipButton.Get(), true);
  if (oneCard) ShowPart(oneCard->gameObject(), false);
  for (const auto& card : elevenCard)
    if (card) ShowPart(card->gameObject(), false);
  ShowPart(panel_Card.Get(), false);
  ShowPart(panel_Interaction.Get(), true);
  ShowPart(panel_Card_Eleven.Get(), false);
}

void UI_Popup_RandomBox_Equipment::OnDisable() {
  // With the items gone DrawnCards is empty, so a card callback that arrives late ends in
  // tryComplateCheck without starting a reward timer.
  itemDatas_.clear();
  ClearTween();
  ClearTimer();
}

void UI_Popup_RandomBox_Equipment::SetView(const std::vector<MSP_ItemData>& rewards,
                                           const std::vector<std::string>&,
                                           const base::OrderedMap<std::string, double>&) {
  // Equipment boxes dissolve nothing: the plain reveal.
  SetView(rewards);
}

void UI_Popup_RandomBox_Equipment::SetView(const std::vector<MSP_ItemData>& rewards) {
  itemDatas_ = rewards;
  // Going back to Box is what lets OnClicked_Box and the first branch of OnClicked_Skip work again
  // after an earlier reveal.
  skipState_ = Box;
  // The old pulse is killed before the scale is reset and a new one starts; otherwise two chains
  // would pull the same prompt.
  ClearTween();
  if (touchText) {
    touchText->transform()->SetLocalScale(base::Vector3(1, 1, 1));
    Pulse(true);
  }
}

// The prompt grows to its pulse scale and back, without end, on real time.
void UI_Popup_RandomBox_Equipment::Pulse(bool outward) {
  if (!touchText) return;
  engine::Ref<UI_Popup_RandomBox_Equipment> self(this);
  // With the default fields the outward half goes to 1.5 in 2 s and the other half returns to 1 in
  // 2 s, so a full beat takes 4 s.
  const base::Vector3 to = outward ? base::Vector3(scaleX, scaleY, 1) : base::Vector3(1, 1, 1);
  engine::Tween pulse = engine::Tween::LocalScale(touchText->transform(), to, scaleDuration)
                            .SetUpdate(true)
                            .OnComplete([self, outward] {
                              // Each half starts the opposite one when it completes, which keeps
                              // the pulse going until ClearTween kills the running half.
                              if (self) self->Pulse(!outward);
                            });
  // Only the running half is kept: the finished ones are dead handles.
  std::erase_if(tweeners, [](const engine::Tween& tween) { return !tween.IsActive(); });
  // ClearTween reaches tweens through this list alone, so a tween not added here would not be
  // stopped with the popup.
  tweeners.push_back(pulse);
}

void UI_Popup_RandomBox_Equipment::PlayBoxOpen() {
  if (boxAnimator) boxAnimator->SetTrigger("Open");
  if (box) {
    // Without an animated box asset the box jolts open.
    engine::Transform* t = box->transform();
    t->SetLocalScale(base::Vector3(1, 1, 1));
    // The growth takes half of openTime: with 2 s the box reaches 1.25 after 1 s, well before the
    // cards come.
    tweeners.push_back(engine::Tween::Scale(t, 1.25f, openTime * 0.5f).SetUpdate(true));
  }
  if (GameSoundManager* sounds = Sounds()) sounds->PlayFx(GameSoundManager::FX::Sfx_Outgame_Gacha_BoxOpen);
}

void UI_Popup_RandomBox_Equipment::OnClicked_Box() {
  // The state stays Box for the whole openTime wait, so during it the skip button can still cut
  // the opening short.
  if (skipState_ != Box) return;
  PlayBoxOpen();
  engine::Ref<UI_Popup_RandomBox_Equipment> self(this);
  // A second tap starts another timer; the first to fire lays the cards out and ends the rest.
  openTimer = engine::Timer(
      openTime,
      [self] {
        if (!self) return;
        if (GameSoundManager* sounds = Sounds())
          sounds->StopFx(GameSoundManager::FX::Sfx_Outgame_Gacha_BoxOpen);
        ShowPart(self->panel_Interaction.Get(), false);
        // A skip during the wait has already moved the state to CardFlip; laying the cards out
        // again would call Init on cards the player may be turning.
        if (self->skipState_ == Box) self->ArrangementCard();
      },
      engine::TimeKind::Unscaled);
  openTimer.AddTo(this, engine::EndOn::Disable);
}

void UI_Popup_RandomBox_Equipment::ArrangementCard() {
  // On the skip path this cancels the opening still pending from an earlier tap.
  openTimer.Dispose();
  ShowPart(resultEffect.Get(), true);
  ShowPart(panel_Card.Get(), true);
  engine::Ref<UI_Popup_RandomBox_Equipment> self(this);
  const auto check = [self] {
    if (self) self->tryComplateCheck();
  };
  // Exactly one item uses the single place; every other count goes through the eleven places.
  if (itemDatas_.size() == 1) {
    if (oneCard) {
      ShowPart(oneCard->gameObject(), true);
      ShowPart(panel_Card_Eleven.Get(), false);
      oneCard->Init(itemDatas_.front(), true, check, false);
    }
  } else {
    if (oneCard) ShowPart(oneCard->gameObject(), false);
    ShowPart(panel_Card_Eleven.Get(), true);
    if (itemDatas_.size() > ElevenCount)
      GameUtils::Error("UI_Popup_RandomBox_Equipment: " + std::to_string(itemDatas_.size()) +
                       " items drawn; the first eleven get cards, the reward list names all");
    // Runs over all eleven places, not just the drawn ones, so that the spare ones are hidden:
    // with 3 items, places 0 to 2 are shown and initialised and 3 to 10 are switched off.
    for (size_t i = 0; i < ElevenCount; ++i) {
      UI_Popup_RandomBox_Card* card = elevenCard[i].Get();
      if (!card) continue;
      const bool drawn = i < itemDatas_.size();
      ShowPart(card->gameObject(), drawn);
      if (drawn) card->Init(itemDatas_[i], true, check, false);
    }
  }
  skipState_ = CardFlip;
}

// Must follow the same choice of places as ArrangementCard, because completion and skipping judge
// the draw by these cards. Places without a card are left out, so nothing waits for them; 12 items
// give at most 11 cards.
std::vector<UI_Popup_RandomBox_Card*> UI_Popup_RandomBox_Equipment::DrawnCards() const {
  std::vector<UI_Popup_RandomBox_Card*> cards;
  if (itemDatas_.size() == 1) {
    if (oneCard) cards.push_back(oneCard.Get());
    return cards;
  }
  for (size_t i = 0; i < ElevenCount && i < itemDatas_.size(); ++i)
    if (elevenCard[i]) cards.push_back(elevenCard[i].Get());
  return cards;
}

// Skipping takes two presses from the closed box: the first lays the cards out face down, the
// second turns them. In the later states a press does nothing.
void UI_Popup_RandomBox_Equipment::OnClicked_Skip() {
  switch (skipState_) {
    case Box: {
      ShowPart(panel_Interaction.Get(), false);
      ArrangementCard();
      GameSoundManager* sounds = Sounds();
      // If the box was tapped first, its opening sound may still be playing, and it is not started
      // a second time.
      if (sounds && !sounds->CheckSoundPlay(GameSoundManager::FX::Sfx_Outgame_Gacha_BoxOpen))
        sounds->PlayFx(GameSoundManager::FX::Sfx_Outgame_Gacha_BoxOpen);
      break;
    }
    case CardFlip: {
      // A card already turning is left to finish its own flip.
      for (UI_Popup_RandomBox_Card* card : DrawnCards())
        if (!card->IsFlipAnimation()) card->FlipToCard(false);
      if (itemDatas_.size() != 1) {
        ShowPart(panel_Card_Eleven.Get(), true);
        for (size_t i = itemDatas_.size(); i < ElevenCount; ++i)
          if (elevenCard[i]) ShowPart(elevenCard[i]->gameObject(), false);
      }
      // The state stays CardFlip here; tryComplateCheck moves it on once the faces are showing.
      ShowPart(skipButton.Get(), false);
      break;
    }
    default:
      break;
  }
}

void UI_Popup_RandomBox_Equipment::tryComplateCheck() {
  // The end of the draw counts once: further card callbacks must not restart the timer or bring
  // the list up again.
  if (skipState_ == Clear || skipState_ == CanBackKey) return;
  const std::vector<UI_Popup_RandomBox_Card*> cards = DrawnCards();
  // Without this test an empty set would pass the loop below as if every card were face up.
  if (cards.empty()) return;
  for (const UI_Popup_RandomBox_Card* card : cards)
    if (!card->IsFrontView()) return;
  ShowPart(skipButton.Get(), false);
  // Set before the wait, so callbacks during rewardTime, 1 s by default, return at the top.
  skipState_ = Clear;
  engine::Ref<UI_Popup_RandomBox_Equipment> self(this);
  rewardTimer.Dispose();
  rewardTimer = engine::Timer(
      rewardTime,
      [self] {
        if (self) self->ShowTotalReward();
      },
      engine::TimeKind::Unscaled);
  rewardTimer.AddTo(this, engine::EndOn::Disable);
}

void UI_Popup_RandomBox_Equipment::ShowTotalReward() {
  // Set before the list is looked up, so the state moves on even when no list can be shown.
  skipState_ = CanBackKey;
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  auto* list =
      popUps ? popUps->ShowAndGet<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name, true) : nullptr;
  if (!list) {
    GameUtils::Error("UI_Popup_RandomBox_Equipment: no reward list");
    return;
  }
  list->SetData(itemDatas_, nullptr);
  engine::Ref<UI_Popup_RandomBox_Equipment> self(this);
  list->hideAction = [self] {
    if (self) self->OnCloseButtonClicked();
  };
  // The back key hides the list by name, which skips its hide action: the reveal, which has no
  // close button of its own, follows the list whichever way it goes.
  listWatch.Dispose();
  listWatch = engine::EveryUpdate([self](int64_t) {
    Core* hub = Core::Instance();
    if (self && hub && hub->uiPopUpManager &&
        !hub->uiPopUpManager->CheckIsView(UI_PopUp_Common_GetItems::Name))
      self->OnCloseButtonClicked();
  });
  // Closing the reveal disables it, which ends this watch, so it does not go on asking for a hide
  // each frame.
  listWatch.AddTo(this, engine::EndOn::Disable);
}

// Asks the popup manager to hide the reveal by name; the clean-up is left to OnDisable, so it also
// happens when the popup is closed another way.
void UI_Popup_RandomBox_Equipment::OnCloseButtonClicked() {
  Core* core = Core::Instance();
  if (core && core->uiPopUpManager) core->uiPopUpManager->Hide(Name);
}

void UI_Popup_RandomBox_Equipment::ClearTween() {
  // The pulse renews itself, so its running half has to be killed; it would not come to an end by
  // itself.
  for (engine::Tween& tween : tweeners) tween.Kill();
  tweeners.clear();
}

void UI_Popup_RandomBox_Equipment::ClearTimer() {
  rewardTimer.Dispose();
  openTimer.Dispose();
  listWatch.Dispose();
  rewardTimer = engine::Subscription();
  openTimer = engine::Subscription();
}

}  // namespace halvane
