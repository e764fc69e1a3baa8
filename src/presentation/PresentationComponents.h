#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace halvane {

// Shows a template's pieces one after another each time its object is enabled: all hidden,
// then piece 0 at once and each next one deleyTime seconds (game time) after the previous.
class Delay_Animation_01 : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> effect;
  float deleyTime = 0;

  void OnEnable() override { Test_Button(); }
  void OnDisable() override { sequence_.Dispose(); }
  void Test_Button();

 private:
  engine::Subscription sequence_;
};

// Lets an animation clip return its object: clips call DespawnSelf by name at an event frame.
class DespawnAnimation : public engine::Component {
 public:
  void Awake() override;
  // Back to the pool the way floating texts go when the pool handed it out; else only hidden.
  void DespawnSelf();
};

// Anchors of a character model that templates wire; nothing in play reads them.
class CharacterModel : public engine::Component {
 public:
  engine::Ref<engine::Transform> centerPos, attackPos, dashPos;
  engine::Ref<engine::Animator> modelAnimator;
  std::vector<engine::Ref<engine::Transform>> costumePos_UI, costumePos_InGame;
};

// The depth table of pooled pieces: fixed depths by kind, and for drops, monsters and
// supporters a value not yet handed out until their band is used up.
class ZOrderManager {
 public:
  static inline std::vector<float> orderZ_DropItem;
  static inline std::vector<int32_t> orderZ_Monster, orderZ_Supporter, orderZ_Player, orderZ_Map;
  static inline std::vector<float> orderZ_HitText;
  static constexpr int32_t minZ_Supporter = -20;
  static constexpr int32_t maxZ_Supporter = -25;

  static void Init();
  static float GetZ_Map() { return 0; }
  static float GetZ_Obstacle() { return -1; }
  static float GetZ_Shadow() { return -3; }
  static float GetZ_Targetted() { return -4; }
  static float GetZ_HitText() { return -65; }
  static float GetZ_SpeechBubble() { return -100; }
  static float GetZ_DropItem();
  static int32_t GetZ_Monster();
  static int32_t GetZ_Supporter();
  static int32_t GetZ_Player();
  static void SettingZOrder() {}
};

}  // namespace halvane
