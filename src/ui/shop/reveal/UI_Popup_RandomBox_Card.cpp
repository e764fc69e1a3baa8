/*
 * Runs one reveal card from its item to its turned face. Init resolves the item's grade and
 * pictures and stores the front event; MoveToPivot or TrySkipMoveToPivot places the card;
 * FlipToCard plays the opening effect and starts a timer, after which RevealFace swaps the panels.
 * The front event then runs at once or, for a newly gained hero, is handed to the showcase to run
 * later. Grade and costume flag, both set by Init, decide frames, effects and delay. Cards are
 * reused, so enabling, disabling and Init each clear part of the previous state.
 */
#include "ui/shop/reveal/UI_Popup_RandomBox_Card.h"

#include <exception>
#include <utility>

#include "base/Format.h"
#include "boot/AddressableAssetManager.h"
#include "common/GameUtilsLog.h"
#include "core/GameSoundManager.h"
#include "core/GameUtilsSprite.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "hub/ShopRules.h"
#include "save/UserSecureDataManager.h"
#include "ui/ingame/GameResultLinks.h"
#include "ui/shop/reveal/RevealParts.h"

namespace halvane {

using reveal::Balance;
using reveal::ShowPart;
using reveal::SpriteName;

namespace {

// Only 4 and 5 count. Grades 6 and 7 get the plain opening effect and the plain delay, although
// the equipment grade effect has a number of its own for them.
bool HighGrade(int32_t grade) { return grade == 4 || grade == 5; }

template <class Rows>
std::string EquipmentIcon(const Rows& rows, const std::string& key) {
  // A key without a row gives an empty name, which SetToSprite treats as having no picture to look
  // up.
  const auto row = shoprules::FindRow(rows, key);
  return row ? "Icons/" + row->ItemIcon_0.str() : std::string();
}

// When no sprite is found, the path is built by hand. Number 1 for a hero's back gives
// "Icons/Items/RandomBoxCard/Img_Hero_RandomBox_Card_Back_1".
std::string FramePath(int32_t number, bool isBack, bool isHero) {
  const GameUtils::SpritePtr sprite = GameUtils::GetRandomBoxBG(number, isBack, isHero);
  const std::string stem = isHero ? "Icons/Items/RandomBoxCard/Img_Hero_RandomBox_Card_"
                                  : "Icons/Items/RandomBoxCard/Img_RandomBox_Card_";
  return SpriteName(sprite, stem + (isBack ? "Back_" : "Front_") + std::to_string(number));
}

void PlayFx(GameSoundManager::FX fx) {
  Core* core = Core::Instance();
  if (core && core->gameSoundManager) core->gameSoundManager->PlayFx(fx);
}

}  // namespace

// ---- the rules by grade ----

float UI_Popup_RandomBox_Card::FlipDelay(int32_t grade, bool costume, float effectTime) {
  // With an effectTime of 0.5, a grade 3 card turns after 0.5 seconds, a grade 5 costume after 1.5
  // and grade 5 equipment after 1.2.
  if (!HighGrade(grade)) return effectTime;
  return effectTime + (costume ? 1.0f : 0.7f);
}

std::string UI_Popup_RandomBox_Card::OpenEffectName(int32_t grade, bool costume) {
  return std::string(costume ? "FX_UI_RandomBox_Card_Open_Costume_" : "FX_UI_RandomBox_Card_Open_Equip_") +
         (HighGrade(grade) ? "1" : "0");
}

// No name means no grade effect, which happens just for costumes below grade 2. A grade 3 costume
// ends in 0 and a grade 5 one in 1. Equipment always gets a name: grade 3 ends in 1, grade 5 in 2,
// grade 7 in 3, and a grade outside 2 to 7 in 0.
std::optional<std::string> UI_Popup_RandomBox_Card::GradeEffectName(int32_t grade, bool costume) {
  if (costume) {
    if (grade < 2) return std::nullopt;
    return std::string("FX_UI_RandomBox_Card_Front_Costume_Grade_") + (HighGrade(grade) ? "1" : "0");
  }
  int32_t number = 0;
  if (grade == 2 || grade == 3) number = 1;
  if (grade == 4 || grade == 5) number = 2;
  if (grade == 6 || grade == 7) number = 3;
  return "FX_UI_RandomBox_Card_Front_Equip_Grade_" + std::to_string(number);
}

// Equipment has a single front frame whatever its grade; costumes switch to frame 1 from grade 2.
int32_t UI_Popup_RandomBox_Card::FrontFrameNumber(int32_t grade, bool costume) {
  return costume ? (grade > 1 ? 1 : 0) : 0;
}

// Equipment backs follow the grade, one lower: grade 3 takes back frame 2. Costumes use just 0 and
// 1.
int32_t UI_Popup_RandomBox_Card::BackFrameNumber(int32_t grade, bool costume) {
  return costume ? (grade > 1 ? 1 : 0) : grade - 1;
}

// ---- life ----

void UI_Popup_RandomBox_Card::OnEnable() {
  // A card taken from the pool or shown again starts over: it may flip once more.
  isFlipAnimation = false;
  // Drops a front event that was set earlier, so Init has to come after the card is enabled or its
  // event is lost.
  oneCallToFlip = nullptr;
  ClearTween();
  ClearTimer();
}

void UI_Popup_RandomBox_Card::OnDisable() {
  // Without an item the card no longer reacts to touches, and disposing the timer stops a pending
  // flip from turning a card that has been put away.
  mspItemData.reset();
  ClearTimer();
}

// The side is read from the panel's active state rather than from a flag, so it is correct however
// the panel was switched. A missing front panel counts as not showing the front.
bool UI_Popup_RandomBox_Card::IsFrontView() const { return frontView_Panel && frontView_Panel->activeSelf(); }

// ---- the item ----

void UI_Popup_RandomBox_Card::Init(const MSP_ItemData& inItemData, bool isBackView,
                                   std::function<void()> frontEvent, bool isCostumeView_) {
  // The effects of the card's previous item are given back to the pool before the new item is
  // shown.
  ClearEffects();
  mspItemData = inItemData;
  isCostumeView = isCostumeView_;
  ShowPart(costumeView.Get(), isCostumeView);
  ShowPart(costume_backCardImage ? costume_backCardImage->gameObject() : nullptr, isCostumeView);
  ShowPart(equipView.Get(), !isCostumeView);
  ShowPart(equip_backCardImage ? equip_backCardImage->gameObject() : nullptr, !isCostumeView);

  // Reset because the card may still hold the last item's grade. A schema that matches none of the
  // branches keeps grade 0 and empty pictures.
  grade = 0;
  std::string face;
  std::string gradePicture;
  const std::string schema = inItemData.Schema.str();
  const std::string key = inItemData.Key.str();
  MSPManager* balance = Balance();
  // A hero's grade comes from its balance row, whereas equipment further down takes the grade
  // carried by the item itself.
  if (schema == "Costume") {
    const RecordPtr<MSP_Costume> hero = balance ? shoprules::FindRow(balance->Costume(), key) : nullptr;
    if (hero) {
      grade = hero->Grade;
      face = hero->Illust_Ingame_Icon.str();
    } else {
      // A hero the store does not hold yet: the card still turns, on the lowest frames.
      GameUtils::Error("UI_Popup_RandomBox_Card: no Costume row " + key + "; shown at grade 0");
    }
    gradePicture = base::Format("Icons/Hero/Img_Hero_InGameGrade_{0}", grade);
  } else if (schema == "Item_ETC") {
    // These items never set a grade, so they stay at 0 and get neither the shine nor the longer
    // delay.
    if (const auto row = balance ? shoprules::FindRow(balance->Item_ETC(), key) : nullptr)
      face = row->ItemIcon.str();
    gradePicture = base::Format("Grade_Bg/Img_Hero_Grade_{0}", 0);
  } else if (schema == "Item_Weapon_Pistol" || schema == "Item_Armor_Helmet" || schema == "Item_Armor_Body" ||
             schema == "Item_Armor_Pants" || schema == "Item_Armor_Boot" || schema == "Item_Armor_Glove") {
    grade = inItemData.Grade;
    if (balance) {
      if (schema == "Item_Weapon_Pistol") face = EquipmentIcon(balance->Item_Weapon_Pistol(), key);
      if (schema == "Item_Armor_Helmet") face = EquipmentIcon(balance->Item_Armor_Helmet(), key);
      if (schema == "Item_Armor_Body") face = EquipmentIcon(balance->Item_Armor_Body(), key);
      if (schema == "Item_Armor_Pants") face = EquipmentIcon(balance->Item_Armor_Pants(), key);
      if (schema == "Item_Armor_Boot") face = EquipmentIcon(balance->Item_Armor_Boot(), key);
      if (schema == "Item_Armor_Glove") face = EquipmentIcon(balance->Item_Armor_Glove(), key);
    }
    gradePicture = base::Format("Icons/Grade_Bg/Img_Hero_Grade_{0}", grade);
  }
  // Has to follow the steps above, because the frames are chosen from grade and isCostumeView.
  SetToSprite(face, gradePicture, isBackView);
  oneCallToFlip = std::move(frontEvent);
}

void UI_Popup_RandomBox_Card::SetToSprite(const std::string& frontItemImage,
                                          const std::string& frontGradeImage, bool isBackView) {
  if (isCostumeView) {
    if (engine::Image* image = costume_frontItemImage.Get()) {
      Core* core = Core::Instance();
      AddressableAssetManager* assets = core ? core->addressableAssetManager.Get() : nullptr;
      // Hero art goes through the asset manager's queue with a time limit. Without a manager or a
      // name, the image is set directly.
      if (assets && !frontItemImage.empty())
        assets->LoadAndAttachSpriteQueuing(image, frontItemImage, SpriteLoadTimeout);
      else
        image->SetSprite(frontItemImage);
    }
    if (costume_frontCardImage)
      costume_frontCardImage->SetSprite(FramePath(FrontFrameNumber(grade, true), false, true));
    if (costume_backCardImage)
      costume_backCardImage->SetSprite(FramePath(BackFrameNumber(grade, true), true, true));
  } else {
    if (equip_frontItemImage)
      equip_frontItemImage->SetSprite(frontItemImage.empty()
                                          ? std::string()
                                          : SpriteName(GameUtils::GetIcon(frontItemImage), frontItemImage));
    if (equip_frontItemGradeImage)
      equip_frontItemGradeImage->SetSprite(
          frontGradeImage.empty() ? std::string()
                                  : SpriteName(GameUtils::GetIcon(frontGradeImage), frontGradeImage));
    if (equip_frontCardImage)
      equip_frontCardImage->SetSprite(FramePath(FrontFrameNumber(grade, false), false, false));
    if (equip_backCardImage)
      equip_backCardImage->SetSprite(FramePath(BackFrameNumber(grade, false), true, false));
  }
  // Exactly one of the two sides is left visible, whichever side the card's last use ended on.
  ShowPart(backView_Panel.Get(), isBackView);
  ShowPart(frontView_Panel.Get(), !isBackView);
}

// ---- the deal ----

void UI_Popup_RandomBox_Card::MoveToPivot(const base::Vector3& targetPos, float duration, float scaleRatio) {
  // Stops an earlier move first, since two running tweens would both write the position and the
  // scale.
  ClearTween();
  engine::Transform* self = transform();
  // The card starts at zero size and grows to scaleRatio while it travels.
  self->SetLocalScale(base::Vector3(0, 0, 0));
  // A card in a canvas is placed by its rectangle's anchored position, not its transform's.
  if (auto* rect = GetComponent<engine::RectTransform>()) {
    // The tween writes through a checked reference, so a rectangle destroyed on the way is
    // skipped.
    engine::Ref<engine::RectTransform> target(rect);
    moveTween = engine::Tween::Value(rect->anchoredPosition3D(), targetPos, duration,
                                     [target](const base::Vector3& at) {
                                       if (target) target->SetAnchoredPosition3D(at);
                                     })
                    .SetUpdate(true);
  } else {
    moveTween = engine::Tween::LocalMove(self, targetPos, duration).SetUpdate(true);
  }
  scaleTween = engine::Tween::Scale(self, scaleRatio, duration).SetUpdate(true);
}

void UI_Popup_RandomBox_Card::TrySkipMoveToPivot(const base::Vector3& targetPos, float scaleRatio) {
  // Without this a running deal would go on moving and scaling the card after it has been put in
  // its final place. The position and scale set below are the ones MoveToPivot would end with.
  ClearTween();
  if (auto* rect = GetComponent<engine::RectTransform>())
    rect->SetAnchoredPosition3D(targetPos);
  else
    transform()->SetLocalPosition(targetPos);
  transform()->SetLocalScale(base::Vector3(scaleRatio, scaleRatio, scaleRatio));
}

// ---- the flip ----

void UI_Popup_RandomBox_Card::FlipToCard(bool notUseFlipCall) {
  // RevealFace does not clear the flag, so a card turns once and ignores later calls until it is
  // enabled again.
  if (isFlipAnimation) return;
  isFlipAnimation = true;
  // The side is noted when the flip starts and handed to RevealFace, so the turn goes to the
  // opposite side of what the player saw at that moment.
  const bool wasBack = backView_Panel && backView_Panel->activeSelf();
  ShowOpenEffect(wasBack);
  ClearTimer();
  engine::Ref<UI_Popup_RandomBox_Card> self(this);
  // The delay leaves the opening effect time to play before the face appears. Unscaled time lets
  // the flip finish even when game time is slowed or stopped.
  flipTimer = engine::Timer(
      FlipDelay(grade, isCostumeView, effectTime),
      [self, wasBack, notUseFlipCall] {
        if (self) self->RevealFace(wasBack, notUseFlipCall);
      },
      engine::TimeKind::Unscaled);
  flipTimer.AddTo(this);
}

void UI_Popup_RandomBox_Card::RevealFace(bool wasBack, bool notUseFlipCall) {
  // The panels swap according to the noted side: wasBack true hides the back and shows the front.
  ShowPart(backView_Panel.Get(), !wasBack);
  ShowPart(frontView_Panel.Get(), wasBack);
  if (wasBack) {
    if (isCostumeView && costume_frontCardImage) ShowPart(costume_frontCardImage->gameObject(), true);
    if (!isCostumeView && equip_frontCardImage) ShowPart(equip_frontCardImage->gameObject(), true);
  }
  // With notUseFlipCall set, the card turns without running the front event, recording a hero or
  // opening the showcase. The event stays stored in oneCallToFlip.
  if (IsFrontView() && !notUseFlipCall) {
    const bool hero = mspItemData && mspItemData->Schema.str() == "Costume";
    Core* core = Core::Instance();
    UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
    MSPManager* balance = Balance();
    const std::string key = mspItemData ? mspItemData->Key.str() : std::string();
    const RecordPtr<MSP_Costume> costume =
        hero && balance ? shoprules::FindRow(balance->Costume(), key) : nullptr;
    if (hero && store && costume && store->IsNewCostume(key)) {
      // The count is written before the showcase is looked up, so the hero is recorded even if the
      // popup cannot be opened.
      store->SetData("HeroAcquisitionCount_" + key, int32_t{1});
      UIPopUpManagerLink* popUps = core->uiPopUpManager.Get();
      NewCostumeShowcaseLink* showcase = nullptr;
      if (popUps) {
        showcase = popUps->Get<NewCostumeShowcaseLink>(NewCostumeShowcaseLink::PopUpName);
        // A popup that is found but not in view still has to be shown, so only a visible one is
        // reused as it is.
        if (!showcase || !popUps->CheckIsView(NewCostumeShowcaseLink::PopUpName))
          showcase = popUps->ShowAndGet<NewCostumeShowcaseLink>(NewCostumeShowcaseLink::PopUpName, true);
      }
      if (showcase) {
        // The reveal's completion waits for the showcase to close.
        engine::Ref<UI_Popup_RandomBox_Card> self(this);
        // The event moves into shared storage so that every copy of the callback below refers to
        // the same one. Clearing the card's own slot keeps the event from also running from there.
        auto event = std::make_shared<std::function<void()>>(std::move(oneCallToFlip));
        oneCallToFlip = nullptr;
        showcase
            ->SetViewAsync(costume,
                           [event] {
                             // Taken out and cleared before it runs, so a second call of the
                             // callback finds nothing to run.
                             std::function<void()> run = std::move(*event);
                             *event = nullptr;
                             if (run) run();
                           })
            .Forget();
      } else {
        // Without a showcase nothing would ever call the event, so it runs right away and the
        // reveal can go on.
        GameUtils::Error("UI_Popup_RandomBox_Card: no new-hero showcase for " + key);
        RunFrontEvent();
      }
    } else {
      RunFrontEvent();
    }
  }
  // The shine is for equipment from grade 2 up. Both effects also appear when the front event was
  // held back.
  if (!isCostumeView && grade > 1) ShowFrontLoopEffect();
  ShowBackgroundGradeEffect();
}

void UI_Popup_RandomBox_Card::RunFrontEvent() {
  // The slot is emptied before the call, so the event runs once and may itself store a new event
  // on this card without losing it.
  std::function<void()> run = std::move(oneCallToFlip);
  oneCallToFlip = nullptr;
  if (run) run();
}

// ---- effects ----

void UI_Popup_RandomBox_Card::ShowOpenEffect(bool /*isBackView*/) {
  Core* core = Core::Instance();
  if (!core || !core->inGamePools) return;
  // The spawned effect is remembered so that ClearEffects can return it to the pool.
  if (engine::Transform* effect =
          core->inGamePools->OutGameSpawn(OpenEffectName(grade, isCostumeView), true, transform()))
    card_openEffect = engine::Ref<engine::Transform>(effect);
}

void UI_Popup_RandomBox_Card::ShowBackgroundGradeEffect() {
  const std::optional<std::string> name = GradeEffectName(grade, isCostumeView);
  // Costumes of grade 0 and 1 leave here, so they get neither the effect nor the sound.
  if (!name) return;
  Core* core = Core::Instance();
  if (core && core->inGamePools && frontView_Panel) {
    if (engine::Transform* effect =
            core->inGamePools->OutGameSpawn(*name, true, frontView_Panel->transform())) {
      // First among its siblings, the effect is drawn behind the rest of the front view.
      effect->SetAsFirstSibling();
      card_gradeEffect = engine::Ref<engine::Transform>(effect);
    }
  }
  // Played even when the pool gave no effect.
  PlayFx(GameSoundManager::FX::Sfx_Outgame_Gacha_CardLight);
}

void UI_Popup_RandomBox_Card::ShowFrontLoopEffect() { ShowPart(card_loop_ShineEffect.Get(), true); }

void UI_Popup_RandomBox_Card::ClearEffects() {
  Core* core = Core::Instance();
  for (engine::Ref<engine::Transform>* effect : {&card_openEffect, &card_gradeEffect}) {
    // After the despawn the reference is emptied, so clearing twice does not return the same
    // effect twice.
    if (*effect && core && core->inGamePools) core->inGamePools->Despawn(effect->Get());
    *effect = engine::Ref<engine::Transform>();
  }
  ShowPart(card_loop_ShineEffect.Get(), false);
}

void UI_Popup_RandomBox_Card::ClearTween() {
  // Killing a tween leaves the card wherever it had got to; callers set the position and scale
  // they need afterwards.
  moveTween.Kill();
  scaleTween.Kill();
  moveTween = engine::Tween();
  scaleTween = engine::Tween();
}

void UI_Popup_RandomBox_Card::ClearTimer() {
  // Cancels a flip that has not fired yet; the panels then stay as they are.
  flipTimer.Dispose();
  flipTimer = engine::Subscription();
}

}  // namespace halvane
