#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Color.h"
#include "base/Vector3.h"
#include "battle/actors/AIAgentTypes.h"
#include "battle/stats/CalculatedStatus.h"
#include "battle/stats/SkillRecords.h"
#include "common/GameDefine.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MonsterSchemas.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Transform.h"
#include "engine/camera/Camera.h"

namespace engine {
class Animator;
class AnimationEventReceiver;
class Camera;
}  // namespace engine

namespace halvane {

class ModelActor;

// A hero or monster of the lobby diorama: it loads its character model, walks, plays its attack,
// takes hits, dies and comes back. Only heroes shoot (their bullets carry the damage number);
// monsters walk up and play their attack without effect; heroes never lose hit count. Movement
// and attack timing run in physics steps and the death and respawn waits on scaled time, so
// the scene stands still at time scale 0 while the models animate on.
class MainMenu_UI_AutoPlay_Actor final : public engine::Component {
 public:
  using AIType = AIAgentType;
  static constexpr float MonsterSpeed = 0.5f;
  static constexpr float HitFlashSeconds = 0.25f;
  static constexpr double DeathSeconds = 2;
  static constexpr float RespawnMinSeconds = 1;
  static constexpr float RespawnMaxSeconds = 4;
  static constexpr const char* FireEvent = "AnimEvent_FireTo";

  engine::Ref<engine::Camera> _targetCamera;
  engine::Ref<ModelActor> _modelActor;
  engine::Ref<engine::GameObject> _modelItem;
  float _scale = 0;
  std::shared_ptr<CalculatedStatus> _statusData = std::make_shared<CalculatedStatus>();
  AIType _teamIdx = AIType::None;
  engine::Subscription _timer;
  engine::Ref<engine::AnimationEventReceiver> _eventManager;
  std::shared_ptr<Data_Skill> _normalAttack;
  std::vector<std::string> _dropItemData;
  float _attackRandTimeMin = 0;
  float _attackRandTimeMax = 1.5f;
  int32_t _minHP = 0, _maxHP = 0, _curHP = 0;
  // The hit numbers over this actor still showing, oldest first. The diorama's actors stand
  // still, so a new number goes one step above those still up instead of over them; after
  // HitTextSteps steps it starts at the bottom again, clear of the last one by then.
  std::vector<engine::Ref<engine::Transform>> _hitTexts;
  static constexpr float HitTextStep = 34;
  static constexpr int32_t HitTextSteps = 4;
  float _maxTime = 0, _curTime = 0;
  engine::Ref<engine::Transform> _rectTransform;
  bool _refreshToRandStartPos = false;
  float _randRadius = 1;
  std::string _assetKey;
  engine::Ref<MainMenu_UI_AutoPlay_Actor> _targetActor;
  base::Vector3 _setPosition = base::Vector3::zero();
  base::Color _beHitColor = base::Color::white();

  const std::shared_ptr<CalculatedStatus>& StatusData() const { return _statusData; }
  AIType teamIdx() const { return _teamIdx; }
  ModelActor* modelActor() const { return _modelActor.Get(); }
  const std::shared_ptr<Data_Skill>& normalAttack() const { return _normalAttack; }

  // A hero.
  void Init(engine::Transform* inRect, const MSP_Costume& costume, std::shared_ptr<MSP_Status> status,
            AIType ownerType, const base::Vector3& setPosition, const base::Vector3& rot, int32_t minHp,
            int32_t maxHp);
  // A monster.
  void Init(engine::Transform* inRect, const MSP_Monster& monster, std::shared_ptr<MSP_Status> status,
            AIType ownerType, const base::Vector3& setPosition, const base::Vector3& rot, int32_t minHp,
            int32_t maxHp, float scaleRatio);
  void Refresh();
  void InitModel(const std::string& key, std::shared_ptr<MSP_Status> status, AIType ownerType,
                 GameDefine::ElementalType elementalType, const base::Vector3& rot);
  void HitDamage(float inDamage, bool showHitEffect);
  void DeadEvent();
  void TryDropToItem();
  void Rotate(const base::Vector3& dir);
  void ColliderAcitve(bool inValue);
  bool IsAlive() const;
  void ClearTimers();

  void SetTargetCamera(engine::Camera* camera) { _targetCamera = camera; }
  void SetStartPos(const base::Vector3& position) { _setPosition = position; }
  void SetStartRand(bool inValue, float inRad) {
    _refreshToRandStartPos = inValue;
    _randRadius = inRad;
  }
  void SetHitcolor(const base::Color& color) { _beHitColor = color; }
  void SetDropItem(std::vector<std::string> items) { _dropItemData = std::move(items); }
  void SetNormalAttack(std::shared_ptr<Data_Skill> skill) { _normalAttack = std::move(skill); }

  void FixedUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The number a hit shows: the damage rounded up.
  static int64_t ShownDamage(float damage);
  // A hero shoots only at what lies left of its view's right edge.
  static bool IsLeftOfViewRightEdge(const engine::Camera& camera, const base::Vector3& world);
  // Where the actor shows on the screen (its viewport point through the camera, in pixels).
  base::Vector3 ScreenPosition() const;
  // The fire action waits for the attack clip's fire event.
  bool HasFireAction() const { return fireRegistered_; }
  // The attack clip's fire event (the model's receiver calls it).
  void OnFire();
  // The model's animator; none before the model has loaded.
  engine::Animator* ModelAnimator() const;
  // The model's template path by owner and key, when the address gives nothing.
  static std::string FallbackModelPath(AIType ownerType, const std::string& key);

 private:
  void HeroStep(float step);
  void MonsterStep(float step);
  void AttachModel(const std::string& path, const std::string& key, std::shared_ptr<MSP_Status> status,
                   AIType ownerType, GameDefine::ElementalType elementalType, const base::Vector3& rot);
  void SetFlag(const char* name, bool value);
  bool fireRegistered_ = false;
  uint64_t modelRequest_ = 0;  // a later InitModel makes an earlier load's answer stale
};

}  // namespace halvane
