/*
 * Runs the hero box reveal from the globe to the reward list. SetView resets the popup, stores the
 * draw and waits for the globe model; spinning it hard enough, or leaving it alone long enough,
 * opens it, and the callback given to the globe deals the cards one by one. Card flips report to
 * tryComplateCheck, which opens the reward list once all faces show, and the popup closes together
 * with that list. skipState_ moves from Globe to CardFlip, Clear and CanBackKey and decides what
 * the skip button and late callbacks may still do. Timers run on unscaled time, and OnDisable
 * undoes the state shared with the rest of the game.
 */
#include "ui/shop/reveal/UI_Popup_RandomBox_Costume.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "boot/AddressableAssetManager.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameSoundManager.h"
#include "core/GameUtilsGeometry.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Projection.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "hub/ShopRules.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/CanvasScalerHelper_Portrait.h"
#include "ui/framework/ChildParts.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/ingame/GameResultLinks.h"
#include "ui/lobby/MainMenu.h"
#include "ui/shop/model3d/UIObject3DDragRotater.h"
#include "ui/shop/model3d/UIObject3DSetter.h"
#include "ui/shop/reveal/RevealParts.h"
#include "ui/shop/reveal/UIObject3DSpecificObject_RandomBoxCostume.h"
#include "ui/shop/reveal/UI_Popup_RandomBox_NewCostume.h"

namespace halvane {

using reveal::Balance;
using reveal::ShowPart;

namespace {

// This lookup and the two below go through Core on each call rather than keeping a pointer, and
// give null while the core or the manager is absent, so callers test the result before use.
GameSoundManager* RevealSounds() {
  Core* core = Core::Instance();
  return core && core->gameSoundManager ? core->gameSoundManager.Get() : nullptr;
}

UIPopUpManagerLink* RevealPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

AddressableAssetManager* RevealAssets() {
  Core* core = Core::Instance();
  return core ? core->addressableAssetManager.Get() : nullptr;
}

// A random point inside the unit sphere.
base::Vector3 InsideUnitSphere() {
  // Rejection sampling: points are drawn from the enclosing cube until one falls in the sphere,
  // which keeps the spread even. (0.5, 0.5, 0.5) has squared length 0.75 and is kept; (0.9, 0.9,
  // 0) has 1.62 and is drawn again. About half of the tries pass, so the loop is short.
  for (;;) {
    const base::Vector3 p(GameUtils::RandomRange(-1.0f, 1.0f), GameUtils::RandomRange(-1.0f, 1.0f),
                          GameUtils::RandomRange(-1.0f, 1.0f));
    if (p.sqrMagnitude() <= 1) return p;
  }
}

}  // namespace

// ---- showing and hiding ----

void UI_Popup_RandomBox_Costume::OnEnable() {
  // The picture is a square as large as the popup canvas's larger side.
  auto* manager = dynamic_cast<UIPopUpManager*>(RevealPopUps());
  UIObject3DSetter* setter = object3DSetter.Get();
  if (manager && manager->canvasScalerHelper && setter) {
    auto* canvas = manager->canvasScalerHelper->gameObject()->GetComponent<engine::RectTransform>();
    auto* picture = setter->gameObject()->GetComponent<engine::RectTransform>();
    if (canvas && picture) {
      // Both axes get the same side: a canvas of 1080 by 1920 gives a picture of 1920 by 1920, so
      // the globe is not stretched and the longer side is still filled.
      const engine::Rect r = canvas->rect();
      const float side = std::max(r.width, r.height);
      picture->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, side);
      picture->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, side);
    }
  }
}

// Timers stop along with the data they index, and the two global settings are put back: the
// ambient light that SetView changed, and the loading overlay, which would otherwise stay up if
// the popup closed while still waiting for the globe.
void UI_Popup_RandomBox_Costume::OnDisable() {
  ShowRenderer(false);
  ClearView();
  ClearTimer();
  ClearVariable();
  engine::RenderSettings::ambientLight() = base::Color(0, 0, 0, 0);
  if (AddressableAssetManager* assets = RevealAssets()) assets->SetCustomFullLoading(false);
}

void UI_Popup_RandomBox_Costume::OnCloseButtonClicked() {
  if (UIPopUpManagerLink* popUps = RevealPopUps()) popUps->Hide(Name);
}

// The picture and the setter's container are separate objects, so both are switched together; the
// container may not exist yet, and is then left out.
void UI_Popup_RandomBox_Costume::ShowRenderer(bool on) {
  UIObject3DSetter* setter = object3DSetter.Get();
  if (!setter) return;
  ShowPart(setter->gameObject(), on);
  if (engine::Transform* container = setter->Container()) ShowPart(container->gameObject(), on);
}

// ---- resets ----

void UI_Popup_RandomBox_Costume::ClearView() {
  // tryComplateCheck hides the card panel at the end of a reveal, so it has to be switched on
  // again here before the next one.
  ShowPart(shineEffect.Get(), false);
  ShowPart(panel_Card.Get(), true);
  SetTutorialAnimation(false);
}

// Also stops the watch on the reward list, so that a list left from an earlier reveal cannot close
// this popup.
void UI_Popup_RandomBox_Costume::ClearTimer() {
  countDownTimer.Dispose();
  drawCardTimer.Dispose();
  rewardTimer.Dispose();
  globeWait_.Dispose();
  listWatch_.Dispose();
  countDownTimer = engine::Subscription();
  drawCardTimer = engine::Subscription();
  rewardTimer = engine::Subscription();
  globeWait_ = engine::Subscription();
}

void UI_Popup_RandomBox_Costume::ClearVariable() {
  itemDatas_.clear();
  costumeDatas.clear();
  Core* core = Core::Instance();
  InGamePoolsLink* pools = core ? core->inGamePools.Get() : nullptr;
  // Cards go back to the pool before the list is emptied, since the list is what this code finds
  // them by. Entries for places not dealt yet are empty and are passed over.
  for (const auto& card : cards_)
    if (UI_Popup_RandomBox_Card* c = card.Get(); c && pools) pools->Despawn(c->transform());
  cards_.clear();
  skipState_ = Globe;
  // Undoes what a reveal leaves on the rotater: input locked by the skip button, speed fixed by
  // the first drag, and any spin still running, which could open the next globe by itself.
  if (UIObject3DDragRotater* rotater = object3DDragRotater.Get()) {
    rotater->lockInput = false;
    rotater->fixedSpeed = false;
    rotater->fixedDir = false;
    rotater->SetSpeed(base::Vector3::zero());
  }
}

void UI_Popup_RandomBox_Costume::SetTutorialAnimation(bool state) { ShowPart(tutorial_arrow.Get(), state); }

// ---- the reveal ----

void UI_Popup_RandomBox_Costume::SetView(const std::vector<MSP_ItemData>& rewards) {
  // Without dissolved heroes the key list is empty, and the reward list later gets only the drawn
  // items.
  SetView(rewards, {}, {});
}

// The three clears must come first: they stop callbacks that still read the old lists, return the
// old cards to the pool and set skipState_ back to Globe, without which GlobeArrived would return
// early.
void UI_Popup_RandomBox_Costume::SetView(const std::vector<MSP_ItemData>& inDatas,
                                         const std::vector<std::string>& dissolvedKeys,
                                         const base::OrderedMap<std::string, double>& dissolutionItems) {
  ClearView();
  ClearTimer();
  ClearVariable();
  // The layout has eleven places: a larger draw shows its first eleven, the reward list names all.
  itemDatas_ = inDatas;
  if (itemDatas_.size() > ElevenCount)
    GameUtils::Error("UI_Popup_RandomBox_Costume: " + std::to_string(itemDatas_.size()) +
                     " heroes drawn; the first eleven get cards, the reward list names all");
  autoDissolutionRewardIndex = dissolvedKeys;
  autoDissolutionRewardItems = dissolutionItems;
  // costumeDatas stays parallel to itemDatas_: a hero without a balance row gets a null entry
  // instead of being dropped, so the count and the indexes still match.
  MSPManager* balance = Balance();
  for (const MSP_ItemData& item : itemDatas_)
    costumeDatas.push_back(balance ? shoprules::FindRow(balance->Costume(), item.Key.str()) : nullptr);
  ShowPart(skipButton.Get(), true);
  ShowPart(bgEffects.Get(), false);
  if (UIObject3DSpecificObject_RandomBoxCostume* globe = GlobeSettings()) {
    // The globe starts every reveal upright, as the last one's spin left it turned.
    if (engine::GameObject* model = object3DSetter->GetMainTarget())
      model->transform()->SetLocalRotation(base::Quaternion::identity());
    if (engine::GameObject* part = globe->specificObject())
      part->transform()->SetLocalRotation(base::Quaternion::identity());
    globe->ClearEffect();
  }
  engine::RenderSettings::ambientLight() = ambientColor;
  // The list gets its full length now, with empty references, so index i means the same hero, card
  // and place in both ways of dealing. A draw of 12 gives 11 entries; a draw of 3 gives 3.
  cards_.assign(std::min(costumeDatas.size(), ElevenCount), engine::Ref<UI_Popup_RandomBox_Card>());
  BeginGlobeStage();
}

// Null until the setter has a specific object of this type, for example while the globe is still
// loading; callers treat that as having no globe to act on.
UIObject3DSpecificObject_RandomBoxCostume* UI_Popup_RandomBox_Costume::GlobeSettings() const {
  UIObject3DSetter* setter = object3DSetter.Get();
  return setter ? dynamic_cast<UIObject3DSpecificObject_RandomBoxCostume*>(setter->SpecificObject())
                : nullptr;
}

void UI_Popup_RandomBox_Costume::BeginGlobeStage() {
  // The full-screen overlay keeps touches away until the globe is there; a globe that never
  // comes (failed, or not within GlobeWaitSeconds) lets the reveal go on without it.
  if (AddressableAssetManager* assets = RevealAssets()) assets->SetCustomFullLoading(true);
  engine::Ref<UI_Popup_RandomBox_Costume> self(this);
  // Kept behind a shared pointer so that the count carries over from one update to the next.
  auto waited = std::make_shared<double>(0);
  globeWait_ = engine::EveryUpdate([self, waited](int64_t) {
    UI_Popup_RandomBox_Costume* popup = self.Get();
    if (!popup) return;
    UIObject3DSetter* setter = popup->object3DSetter.Get();
    // Tested before failure and timeout, so a globe that arrives in the very last update is still
    // used. The wait is disposed first, so GlobeArrived runs once.
    if (setter && setter->GetMainTarget()) {
      popup->globeWait_.Dispose();
      popup->GlobeArrived();
      return;
    }
    // A failed load counts only when nothing is loading or queued, because a later request could
    // still bring the globe. A missing setter fails at once.
    const bool failed =
        !setter || (setter->lastLoadFailed() && !setter->nowLoading && setter->loadingQueue.empty());
    *waited += engine::Time::unscaledDeltaTime();
    if (failed || *waited >= GlobeWaitSeconds)
      popup->GlobeMissing(failed ? "the globe did not load" : "the globe did not come in time");
  });
  globeWait_.AddTo(this, engine::EndOn::Disable);
}

void UI_Popup_RandomBox_Costume::GlobeMissing(const std::string& why) {
  globeWait_.Dispose();
  if (AddressableAssetManager* assets = RevealAssets()) assets->SetCustomFullLoading(false);
  GameUtils::Error("UI_Popup_RandomBox_Costume / globe stage / " + why + "; the cards are laid out");
  // In the Globe state the skip button's path lays out all cards at once, which is just what is
  // needed without a globe. In a later state the cards are already handled.
  if (skipState_ == Globe) OnClicked_SkipButton();
}

void UI_Popup_RandomBox_Costume::GlobeArrived() {
  if (AddressableAssetManager* assets = RevealAssets()) assets->SetCustomFullLoading(false);
  // A skip may have laid out the cards already; starting the globe then would begin a second deal.
  if (skipState_ != Globe) return;
  engine::Ref<UI_Popup_RandomBox_Costume> self(this);
  if (UIObject3DSpecificObject_RandomBoxCostume* globe = GlobeSettings()) {
    globe->ClearEffect();
    globe->SetFieldOfView();
    // The last reveal left the globe opened (or opening): each reveal starts it closed.
    if (engine::Animator* animator = globe->animator.Get()) {
      animator->ResetTrigger("Zoom");
      animator->Play("Idle");
    }
    ShowRenderer(true);
    globe->SetPreEvent([self] {
      if (self && self->shineEffect && !self->shineEffect->activeSelf()) self->shineEffect->SetActive(true);
    });
    // This callback is the way from the globe to the cards: Step1_1 only triggers the animation,
    // and dealing starts when the globe calls back.
    globe->Init([self] {
      if (self) self->StartDrawCard();
    });
    if (globe->specificObject() && tutorial_arrow && !tutorial_arrow->activeSelf()) {
      tutorial_arrow->transform()->SetPosition(GlobePoint());
      SetTutorialAnimation(true);
    }
  }
  BeginGlobeCheck();
}

// Viewport coordinates are fractions of the view, so they are multiplied by the screen size: (0.5,
// 0.6) on a screen of 1080 by 1920 becomes (540, 1152). Without a camera or globe the result is
// zero.
base::Vector3 UI_Popup_RandomBox_Costume::GlobePoint() const {
  UIObject3DSetter* setter = object3DSetter.Get();
  UIObject3DSpecificObject_RandomBoxCostume* globe = GlobeSettings();
  engine::Camera* eye = setter ? setter->Camera() : nullptr;
  if (!eye || !globe || !globe->specificObject()) return base::Vector3::zero();
  const base::Vector3 v =
      engine::WorldToViewportPoint(*eye, globe->specificObject()->transform()->position());
  return base::Vector3(v.x * engine::Screen::width(), v.y * engine::Screen::height(), 0);
}

// Watches the spin on each update until Step1_1 disposes the timer. Three things can open the
// globe: spinning past the limit, a rest of forcedCardDrawTime after a drag, or the automatic push
// when nobody touches it.
void UI_Popup_RandomBox_Costume::BeginGlobeCheck() {
  engine::Ref<UI_Popup_RandomBox_Costume> self(this);
  auto touched = std::make_shared<bool>(false);
  auto idle = std::make_shared<float>(0);
  countDownTimer.Dispose();
  countDownTimer = engine::EveryUpdate([self, touched, idle](int64_t) {
    UI_Popup_RandomBox_Costume* popup = self.Get();
    UIObject3DDragRotater* rotater = popup ? popup->object3DDragRotater.Get() : nullptr;
    if (!popup || !rotater) return;
    // Only the first drag that really moves the globe passes, so the sound plays once per reveal;
    // from then on the automatic push is off.
    if (rotater->beingDragged && rotater->speed != base::Vector3::zero() && !*touched) {
      rotater->fixedSpeed = true;
      *touched = true;
      if (GameSoundManager* sounds = RevealSounds())
        sounds->PlayFx(GameSoundManager::FX::Sfx_Outgame_Gacha_Spin);
    }
    if (!*touched) {
      // Once the idle time is used up, the push is repeated on each update with new random vectors
      // of length up to 50, until the speed passes the limit or a drag takes over.
      if (*idle >= popup->forcedCardDrawTime)
        rotater->PushToItem(InsideUnitSphere() * -50.0f, InsideUnitSphere() * 50.0f, popup->limitSqrLength);
      else
        *idle += engine::Time::unscaledDeltaTime();
    } else if (rotater->beingDragged) {
      *idle = 0;
    } else if (*idle >= popup->forcedCardDrawTime) {
      // The globe was touched and then left alone for the full time, so it opens whatever its
      // speed. The return keeps the speed test below from running Step1_1 a second time in the
      // same update.
      popup->Step1_1();
      return;
    } else {
      *idle += engine::Time::unscaledDeltaTime();
    }
    // The limit is a squared length, so speeds are compared squared too. With a limit of 100, the
    // globe opens above speed 10, and effect 0 starts above a squared speed of 50, which is about
    // speed 7.1.
    const float s = rotater->speed.sqrMagnitude();
    if (s > popup->limitSqrLength) {
      popup->Step1_1();
    } else if (s > popup->limitSqrLength / 2) {
      UIObject3DSpecificObject_RandomBoxCostume* globe = popup->GlobeSettings();
      if (globe && !globe->IsActiveEffect(0)) globe->AcitveEffect(0);
    }
  });
  countDownTimer.AddTo(this, engine::EndOn::Disable);
}

// Disposing the timer here ends the spin watch, so the opening animation is triggered once,
// however fast the globe still turns.
void UI_Popup_RandomBox_Costume::Step1_1() {
  SetTutorialAnimation(false);
  countDownTimer.Dispose();
  if (UIObject3DSpecificObject_RandomBoxCostume* globe = GlobeSettings()) {
    globe->AcitveEffect(1);
    globe->SetTriggerAnimator();
  }
}

// Step from globe to cards: the background effects come on and the globe's own go off, including
// the one Step1_1 started. A skip runs both steps back to back.
void UI_Popup_RandomBox_Costume::Step1_2() {
  ShowPart(bgEffects.Get(), true);
  countDownTimer.Dispose();
  if (UIObject3DSpecificObject_RandomBoxCostume* globe = GlobeSettings()) globe->ClearEffect();
  SetTutorialAnimation(false);
}

float UI_Popup_RandomBox_Costume::CurrentCardScale() const {
  MainMenu* lobby = MainMenu::Instance();
  const float match =
      lobby && lobby->mainMenuCanvasScaler ? lobby->mainMenuCanvasScaler->matchWidthOrHeight : 1.0f;
  return CardScale(match);
}

// The cards are centred on their anchors inside the spawn panel: a place's target is its centre's
// offset from the panel's centre, in canvas units.
base::Vector3 UI_Popup_RandomBox_Costume::CardTarget(size_t i) const {
  // A single hero has a place of its own; larger draws use the place with the card's index. An
  // index past the layout, or a place that was not wired, gives the zero offset, the panel's
  // centre.
  engine::Transform* place = costumeDatas.size() == 1
                                 ? pivot_one_Card.Get()
                                 : (i < ElevenCount ? pivot_eleven_Card[i].Get() : nullptr);
  auto* placeRect = place ? place->GetComponent<engine::RectTransform>() : nullptr;
  auto* spawnRect = panel_SpawnCard ? panel_SpawnCard->GetComponent<engine::RectTransform>() : nullptr;
  if (!placeRect || !spawnRect) return base::Vector3::zero();
  // With the place centred at (300, 900) and the panel at (540, 960), the target is (-240, -60).
  const base::Vector2 at = placeRect->canvasRect().center() - spawnRect->canvasRect().center();
  return base::Vector3(at.x, at.y, 0);
}

// A screen point (pixels) as an anchored position in the spawn panel.
base::Vector3 UI_Popup_RandomBox_Costume::SpawnPoint(const base::Vector3& screen) const {
  auto* spawnRect = panel_SpawnCard ? panel_SpawnCard->GetComponent<engine::RectTransform>() : nullptr;
  if (!spawnRect) return base::Vector3::zero();
  // Pixels are divided by the canvas scale to get canvas units; a scale of zero or less is
  // replaced by 1 to avoid a division by zero. With the centre at (540, 960) and scale 2, the
  // pixel (740, 1160) becomes (100, 100).
  const float scale = spawnRect->scaleFactor() > 0 ? spawnRect->scaleFactor() : 1;
  const base::Vector2 centre = spawnRect->screenRect().center();
  return base::Vector3((screen.x - centre.x) / scale, (screen.y - centre.y) / scale, 0);
}

// Cards come from the shared pool, parented to the spawn panel, and may have been used before;
// ClearVariable gives them back. Null when there is no pool.
UI_Popup_RandomBox_Card* UI_Popup_RandomBox_Costume::SpawnCard() {
  Core* core = Core::Instance();
  InGamePoolsLink* pools = core ? core->inGamePools.Get() : nullptr;
  if (!pools) return nullptr;
  return pools->OutGameSpawn<UI_Popup_RandomBox_Card>(UI_Popup_RandomBox_Card::TemplateName, true,
                                                      panel_SpawnCard.Get());
}

void UI_Popup_RandomBox_Costume::StartDrawCard() {
  // CardFlip means that the cards are already laid out, so a globe callback that comes after a
  // skip must not deal them again.
  if (skipState_ == CardFlip) return;
  ShowRenderer(false);
  Step1_2();
  const base::Vector3 start = GlobePoint();
  const float scale = CurrentCardScale();
  engine::Ref<UI_Popup_RandomBox_Costume> self(this);
  auto next = std::make_shared<size_t>(0);
  auto elapsed = std::make_shared<float>(0);
  drawCardTimer.Dispose();
  drawCardTimer = engine::EveryUpdate([self, next, elapsed, start, scale](int64_t) {
    UI_Popup_RandomBox_Costume* popup = self.Get();
    if (!popup) return;
    // The state changes only once the deal is over, so a skip pressed during it still counts as
    // Globe: it stops this timer and lays out the rest.
    if (*next >= popup->cards_.size()) {
      popup->skipState_ = CardFlip;
      popup->drawCardTimer.Dispose();
      return;
    }
    // The wait applies before each card, the first included, and starts again from zero, so at
    // most one card is dealt per update. With a limit of 0.1 and updates of 0.04, three updates
    // fill the wait and the fourth deals.
    if (*elapsed < popup->limitDropTime) {
      *elapsed += engine::Time::unscaledDeltaTime();
      return;
    }
    const size_t i = (*next)++;
    *elapsed = 0;
    UI_Popup_RandomBox_Card* card = popup->SpawnCard();
    if (!card) {
      GameUtils::Error("UI_Popup_RandomBox_Costume: no card for hero " + std::to_string(i));
      return;
    }
    // The start is scattered in screen pixels around the globe's point and only then converted,
    // because the card is placed in the panel's canvas units.
    const base::Vector3 from = popup->SpawnPoint(GameUtils::RandomCircle2D(start, 1.5f));
    if (auto* rect = card->GetComponent<engine::RectTransform>())
      rect->SetAnchoredPosition3D(from);
    else
      card->transform()->SetLocalPosition(from);
    // A pooled card may still be turned from its last use.
    card->transform()->SetLocalRotation(base::Quaternion::identity());
    if (GameSoundManager* sounds = RevealSounds())
      sounds->PlayFx(GameSoundManager::FX::Sfx_Outgame_Gacha_CardDraw);
    popup->cards_[i] = card;
    card->Init(
        popup->itemDatas_[i], true,
        [self] {
          if (self) self->tryComplateCheck();
        },
        true);
    // Random durations let the cards land unevenly, though they leave at a steady pace.
    card->MoveToPivot(popup->CardTarget(i), GameUtils::RandomRange(0.5f, 1.0f), scale);
  });
  drawCardTimer.AddTo(this, engine::EndOn::Disable);
}

void UI_Popup_RandomBox_Costume::LayOutAllCards() {
  const float scale = CurrentCardScale();
  engine::Ref<UI_Popup_RandomBox_Costume> self(this);
  // Cards already dealt are kept and only missing ones are spawned: a skip after 4 of 11 spawns 7.
  // Init runs for all of them, so the dealt ones are put face down again with a fresh front event.
  for (size_t i = 0; i < cards_.size(); ++i) {
    UI_Popup_RandomBox_Card* card = cards_[i].Get();
    if (!card) {
      card = SpawnCard();
      if (!card) continue;
      cards_[i] = card;
    }
    card->Init(
        itemDatas_[i], true,
        [self] {
          if (self) self->tryComplateCheck();
        },
        true);
    card->TrySkipMoveToPivot(CardTarget(i), scale);
  }
}

void UI_Popup_RandomBox_Costume::OnClicked_SkipButton() {
  switch (skipState_) {
    case CardFlip:
      // Only cards still face down and not turning are flipped. Passing false keeps the front
      // event, which is how the reveal learns that the last card is open.
      for (const auto& card : cards_)
        if (UI_Popup_RandomBox_Card* c = card.Get(); c && !c->IsFrontView() && !c->IsFlipAnimation())
          c->FlipToCard(false);
      break;
    case Globe: {
      // Set before anything else, so that a globe callback set off by Step1_1 below finds CardFlip
      // and returns from StartDrawCard.
      skipState_ = CardFlip;
      countDownTimer.Dispose();
      drawCardTimer.Dispose();
      rewardTimer.Dispose();
      globeWait_.Dispose();
      // The wait for the globe was just disposed, and it would have been the one to lift the
      // overlay.
      if (AddressableAssetManager* assets = RevealAssets()) assets->SetCustomFullLoading(false);
      if (UIObject3DDragRotater* rotater = object3DDragRotater.Get()) {
        rotater->lockInput = true;
        rotater->fixedSpeed = false;
      }
      Step1_1();
      Step1_2();
      ShowRenderer(false);
      LayOutAllCards();
      // Drops the globe's callbacks, so its animation, still running, can neither show the shine
      // nor start a deal.
      if (UIObject3DSpecificObject_RandomBoxCostume* globe = GlobeSettings()) {
        globe->Init(nullptr);
        globe->SetPreEvent(nullptr);
      }
      break;
    }
    default:
      break;
  }
}

void UI_Popup_RandomBox_Costume::tryComplateCheck() {
  // Past this point the reward panel is already on its way, so further calls must not start it
  // again.
  if (skipState_ == Clear || skipState_ == CanBackKey) return;
  if (cards_.empty()) return;
  for (const auto& card : cards_) {
    const UI_Popup_RandomBox_Card* c = card.Get();
    // One card that is missing, face down or without its flip flag ends the check. Each card's
    // front event calls again, so with eleven cards the call after the last flip gets through.
    if (!c || !c->IsFrontView() || !c->IsFlipAnimation()) return;
  }
  ShowPart(panel_Card.Get(), false);
  ShowPart(skipButton.Get(), false);
  // A showcase on screen or with heroes waiting comes first; its close runs this check again.
  if (UIPopUpManagerLink* popUps = RevealPopUps()) {
    auto* showcase = popUps->Get<UI_Popup_RandomBox_NewCostume>(NewCostumeShowcaseLink::PopUpName);
    if (showcase &&
        (popUps->CheckIsView(NewCostumeShowcaseLink::PopUpName) || showcase->CostumeQueueCount() > 0))
      return;
  }
  // Set only after the showcase test: had it been set before, the repeat call from the showcase's
  // close would stop at the first line.
  skipState_ = Clear;
  ShowRewardPanel();
}

void UI_Popup_RandomBox_Costume::ShowRewardPanel() {
  ShowPart(skipButton.Get(), false);
  engine::Ref<UI_Popup_RandomBox_Costume> self(this);
  rewardTimer.Dispose();
  rewardTimer = engine::Timer(
      rewardTime,
      [self] {
        UI_Popup_RandomBox_Costume* popup = self.Get();
        if (!popup) return;
        popup->skipState_ = CanBackKey;
        UIPopUpManagerLink* popUps = RevealPopUps();
        auto* list = popUps
                         ? popUps->ShowAndGet<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name, true)
                         : nullptr;
        if (!list) {
          GameUtils::Error("UI_Popup_RandomBox_Costume: no reward list");
          return;
        }
        list->SetData(popup->itemDatas_, nullptr);
        // The dissolved heroes are a second call on top of the drawn items, made only when there
        // are any.
        if (!popup->autoDissolutionRewardIndex.empty())
          list->SetData(popup->autoDissolutionRewardIndex, popup->autoDissolutionRewardItems);
        list->hideAction = [self] {
          if (self) self->OnCloseButtonClicked();
        };
        // The back key hides the list by name, which skips its hide action: the reveal, which has
        // no close button of its own, follows the list whichever way it goes.
        popup->listWatch_.Dispose();
        popup->listWatch_ = engine::EveryUpdate([self](int64_t) {
          UIPopUpManagerLink* open = RevealPopUps();
          if (self && open && !open->CheckIsView(UI_PopUp_Common_GetItems::Name))
            self->OnCloseButtonClicked();
        });
        popup->listWatch_.AddTo(popup, engine::EndOn::Disable);
      },
      engine::TimeKind::Unscaled);
  rewardTimer.AddTo(this, engine::EndOn::Disable);
}

// ---- the template ----

namespace {

// Builds the reveal on the template's root by child path. A child that is not found leaves its
// reference empty, and the methods above test for that.
void WireCostumeReveal(engine::GameObject& root) {
  auto* reveal = root.AddComponent<UI_Popup_RandomBox_Costume>();
  if (engine::GameObject* picture = Child(root, "Object3D")) {
    auto* setter = picture->AddComponent<UIObject3DSetter>();
    // The globe stays loaded for the life of the popup object.
    setter->disableClear = false;
    setter->img = picture->GetComponent<engine::RawImage>();
    setter->startPosition = base::Vector3(0, -1000, 0);
    auto* rotater = picture->AddComponent<UIObject3DDragRotater>();
    // Setter and rotater point at each other, and both are linked before the globe is requested,
    // so the load finds them complete.
    rotater->uiObject3D = setter;
    rotater->ignoreTimeScale = true;
    setter->object3DDragRotater = rotater;
    reveal->object3DSetter = setter;
    reveal->object3DDragRotater = rotater;
    // The globe is requested while the popup is being wired, ahead of SetView, which shortens or
    // removes the wait in BeginGlobeStage.
    setter->SetCharacter3D_UIObject3D(UIObject3DSpecificObject_RandomBoxCostume::TemplateName, true);
  }
  reveal->panel_Card = Child(root, "Panel_Card");
  if (engine::GameObject* spawn = Child(root, "Panel_Card/Panel_SpawnCard"))
    reveal->panel_SpawnCard = spawn->transform();
  if (engine::GameObject* one = Child(root, "Panel_Card/Pivot_One"))
    reveal->pivot_one_Card = one->transform();
  for (size_t i = 0; i < UI_Popup_RandomBox_Costume::ElevenCount; ++i)
    if (engine::GameObject* place = Child(root, "Panel_Card/Pivot_Eleven/Pivot_" + std::to_string(i)))
      reveal->pivot_eleven_Card[i] = place->transform();
  reveal->bgEffects = Child(root, "BgEffects");
  reveal->skipButton = Child(root, "Button_Skip");
  reveal->tutorial_arrow = Child(root, "Tutorial_Arrow");
  reveal->shineEffect = Child(root, "Fx_Shine");
  WireButton(&root, "Button_Skip", [reveal] { reveal->OnClicked_SkipButton(); });
}

}  // namespace

// Registers the globe's template along with the popup's, because the popup's picture asks for the
// globe by its template name.
void RegisterRandomBoxCostume() {
  engine::TemplateRegistry::Global().Extend("PopUpPools/" + std::string(UI_Popup_RandomBox_Costume::Name),
                                            "ui_shop_reveal", WireCostumeReveal);
  RegisterRandomBoxGlobe();
}

}  // namespace halvane
