#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/Subscription.h"
#include "engine/tween/Tween.h"
#include "save/ZF_TileProperty_Type.h"
#include "world/maps/TileScript.h"

namespace engine {
class BoxCollider;
class SpriteRenderer;
}  // namespace engine

namespace halvane {

// A map NPC: shown by its room, it fades in with an appearance effect and pauses the battle;
// touched by the controlled hero (or at once) it opens its choice screen and records that it was
// met; after the choice it fades out, the battle resumes and the stage moves on.
class EncounterNPC final : public TileScript {
 public:
  enum class NPCGimmickType : int32_t {
    None = 0,
    StartAbility = 1,
    ReceiveAtOneTime = 2,
    ReceiveOnlyOnce_EndlessTower = 3
  };
  // The choice screens an NPC may wait behind, in the order they are looked at.
  static constexpr std::string_view AbilityPopup = "UI_AbilityPopup";
  static constexpr std::string_view TwicePopup = "UI_Popup_SelectShot_Twice";
  static constexpr std::string_view BinGoPopup = "UI_Popup_SelectShot_BinGo";
  static constexpr std::string_view TripplePopup = "UI_Popup_SelectShot_Tripple";
  static constexpr std::string_view PubAdsPopup = "UI_PopUp_Pub_Ads";

  ZF_TileProperty_Type NpcType = ZF_TileProperty_Type::None;
  bool ImmediateEncounter = false;
  std::string appearEffect = "FX_Appear_Smoke_01";
  int32_t SelectShotCount = 1;
  NPCGimmickType npcGimmickType = NPCGimmickType::None;

  // Such NPCs appear with their sprites fully transparent.
  bool CheckInvisibleObject() const {
    return npcGimmickType == NPCGimmickType::StartAbility ||
           npcGimmickType == NPCGimmickType::ReceiveAtOneTime;
  }

  void Init(const ParamDict& datas) override;
  void OnTileTriggerEnter(engine::Collider* other) override { Touch(other); }
  void OnTileTriggerExit(engine::Collider* other) override { Touch(other); }
  // Shows (fading in, the battle paused) or hides (fading out, the battle resumed) the NPC;
  // `OnComplete` may be none and is not run when the NPC's gimmick keeps it hidden.
  virtual void SetObjectAsync(bool OnOff, std::function<void()> OnComplete);
  void ActionEncounterNPC();
  // Runs `showPopUp` now, or one frame after the choice screen that is open completes.
  void CheckAndSetView(std::function<void()> showPopUp);
  // An action that runs `action` one rendered frame after it is run.
  std::function<void()> SetTimerFrameAction(std::function<void()> action);
  void SpawnAppearEffect();
  void SpawnAppearSmoke() {}
  // The NPC's tile parameters become the one count of the two-pick screen (kinds 9 and 9001).
  void SetNPCSelectTwice();

  // The appearance, whenever the object becomes active.
  void OnEnable() override;

 private:
  int32_t appearance_ = 0;    // bumped by Init and each appearance: a stale fade step does nothing
  bool initialised_ = false;  // the object's first activation, while it is built, is no appearance
  void Touch(engine::Collider* other);
  // A fade of the NPC's sprites; without sprites it completes at once.
  void Fade(float alpha, float duration, std::function<void()> onComplete);
  // The battle pauses for the NPC unless it is a pub NPC or the stage is run from outside.
  bool PausesBattle() const;
  void RecordMet();
  // The choice screen of a card count (1 to 5); false for any other count.
  bool OpenCardChoice(int32_t abilityCnt, int32_t blessType, bool onAdButton);
  // After the choice: fade out, resume, and ask for the next step.
  void LeaveAfterChoice();
  // A screen that did not open leaves the NPC as a choice would.
  void Opened(bool opened, std::string_view screen);
};

// One sheet of fog over a part of the floor the hero has not opened, with a box that keeps
// actors out while it is opaque.
class StageFog final : public engine::Component {
 public:
  base::Vector3 SizeOffset{1, 1, 1};
  engine::Ref<engine::SpriteRenderer> FogSprite;
  engine::Ref<engine::BoxCollider> FogBox;
  engine::Tween fadeTweener;
  float colliderMinusOffset = 0.7f;

  void SetSize(float width, float height);
  void SetAlpha(float alpha);
  // Fades to `value`; the box is enabled at the start of a fade towards opaque and disabled at
  // the start of one towards clear. A running fade is replaced without its callback.
  void StartFade(float duration, float value, std::function<void()> OnComplete);
};

}  // namespace halvane
