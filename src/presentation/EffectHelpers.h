#pragma once

// Small components of effect, trigger and drop templates that give a pooled object its own
// life: it returns itself when its time is up or its particles end, shows one random piece,
// clears its trail, runs its particles on real time, pushes monsters away, or labels a drop.
// "To despawn" an object here means: back to the pool when the pool counts it as out,
// otherwise only switched off.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/physics/Bounds.h"
#include "world/stage/flow/StageDropLinks.h"

namespace engine {
class Collider;
class GameObject;
class ParticleSystem;
class TextMeshText;
class Transform;
class Tween;
}  // namespace engine

namespace halvane {

class AIActor;

namespace effects {
// Back to the pool when it is out of it; otherwise switched off.
void Despawn(engine::Transform* object);
bool IsSpawned(const engine::Transform* object);
}  // namespace effects

// A life counted in physics steps; a looping object never ends by itself.
class LifeTimeObject : public engine::Component {
 public:
  float _maxLifeTime = 0;
  float _curLifeTime = 0;
  bool _isLoop = false;

  void init(float inMaxLifeTime, bool inIsLoop);
  bool isLoop() const { return _isLoop; }
  void despawn();
  // Switched off through a parent while still marked active: it goes back too.
  void OnDisable() override;

 private:
  engine::Subscription count_;
};

// Returns its object once its particles have stopped living: the watch passes a change of the
// alive state only after it has held for 5 frames, so an effect whose particles never start
// goes back 5 frames after it was enabled.
class DespawnEffect : public engine::Component {
 public:
  static constexpr int32_t SettleFrames = 5;
  engine::Ref<engine::ParticleSystem> particleSystem;
  engine::Subscription despawnTimer;

  void OnEnable() override;
  void OnDisable() override { despawnTimer.Dispose(); }
  void StartDespawnTimer();
  void DespawnSelf();
};

// Switches its object off after destroyTime seconds of physics time. The time starts over each
// time the object is enabled, so a pooled effect shown again lasts its whole time again.
class MGE_DestroyThisTimed : public engine::Component {
 public:
  float destroyTime = 5;
  float time = 0;

  void OnEnable() override { time = 0; }
  void FixedUpdate() override;
};

// Shows exactly one of its items, drawn anew each time the object is enabled.
class RandomizeEnable : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> items;
  void OnEnable() override;
};

// A reused pooled object starts without the trail it drew before.
class TrailReset : public engine::Component {
 public:
  void OnEnable() override;
};

// Runs the particles of its object and children on real time, so they go on while the game is
// slowed or paused. The first frame only takes the time: it advances nothing.
class IgnoreTimeScaleToParticle_Component : public engine::Component {
 public:
  std::vector<engine::Ref<engine::ParticleSystem>> _particleSystems;
  float _lastTime = 0;

  void Awake() override;
  // A pooled object shown again starts counting from its first frame again.
  void OnEnable() override;
  void Update() override;

 private:
  bool started_ = false;
};

// A trigger that knocks the live monsters inside it away from its centre when it hits: full
// strength up to a distance of 1, then falling with the square of the distance; a monster
// pushed to the edge of the room stops there.
class PhysicsEffect : public engine::Component {
 public:
  std::vector<engine::Ref<AIActor>> OnHitItems;
  engine::Ref<engine::Collider> Collider;
  float bounceValue = 5;
  float bounceTime = 1;
  // The current room's box (the stage owner's); none lets a push run its whole way.
  static inline std::function<std::optional<engine::Bounds>()> RoomBounds;

  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  void Hit();
  void Test_Hit() { Hit(); }

 private:
  std::vector<std::shared_ptr<engine::Tween>> bounces_;
};

// The label and shadow of a dropped item.
class DropItem : public DropItemViewLink {
 public:
  engine::Ref<engine::TextMeshText> Text_ItemName_UI;
  engine::Ref<engine::GameObject> Obj_Shadow;

  void SetDropItem(const MSP_ItemData* itemData) override;
  void OnOffShadow(bool onOff) override;
};

// Markers of template objects, without behaviour.
class EffectSetter : public engine::Component {};
class DrawGizmo : public engine::Component {};
class FlagScript : public engine::Component {};

}  // namespace halvane
