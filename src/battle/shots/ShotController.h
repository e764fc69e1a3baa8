#pragma once

// The firing pattern: from three shot cards (type, flight, bullet), an owner, a skill and a
// target it lays out a grid of placements, one per (shot, bullet), may draw guide lines for them,
// and on Fire walks the grid over frames, shot after shot and bullet after bullet, launching a
// pooled projectile for each placement. Heroes keep one per shot group (PlayerShotController),
// every actor one for its skills (monsters: MonsterShotController) and the stage's self shots take
// one-off patterns from the pool.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Vector3.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/actors/Data_PositionDirection.h"
#include "battle/shots/ShotLinks.h"
#include "battle/skills/SkillShotLinks.h"
#include "data/balance/ShotSchemas.h"
#include "engine/Cancellation.h"
#include "engine/Object.h"
#include "engine/Task.h"

namespace engine {
class Transform;
}

namespace halvane {

class AIActor;
class Projectile;
struct Data_Skill;

// One firing of a pattern: its grid, cards, start point and aim, and the two flags that pace
// the shot and bullet loops.
struct Data_ShotItem {
  bool CurrentShotFinished = true;
  bool CurrentBulletFinished = true;
  PlacementGrid positionDirections;
  std::shared_ptr<const MSP_Shot_Type> shotType;
  std::shared_ptr<const MSP_Shot_Flight> shotFlight;
  std::shared_ptr<const MSP_Shot_Bullet> shotBullet;
  base::Vector3 initPosition;
  base::Vector3 initDirection;

  explicit Data_ShotItem(PlacementGrid grid) : positionDirections(std::move(grid)) {}
  void SetData(const base::Vector3& position, const base::Vector3& direction,
               std::shared_ptr<const MSP_Shot_Type> type, std::shared_ptr<const MSP_Shot_Flight> flight,
               std::shared_ptr<const MSP_Shot_Bullet> bullet) {
    initPosition = position;
    initDirection = direction;
    shotType = std::move(type);
    shotFlight = std::move(flight);
    shotBullet = std::move(bullet);
  }
};

class ShotController : public ShotControllerLink, public SkillShotPattern {
 public:
  using Vector3 = base::Vector3;
  using ShotTypeRow = std::shared_ptr<const MSP_Shot_Type>;
  using ShotFlightRow = std::shared_ptr<const MSP_Shot_Flight>;
  using ShotBulletRow = std::shared_ptr<const MSP_Shot_Bullet>;

  ShotTypeRow Shot_Type;
  ShotFlightRow Shot_Flight;
  ShotBulletRow Shot_Bullet;
  engine::Ref<AIActor> OwnerActor;
  engine::Ref<engine::Transform> From;
  Vector3 InitPos, InitDirection, TargetPosition;
  Vector3 ShotPos, ShotRot, BulletPos, BulletDirection;
  std::shared_ptr<const Data_Skill> skillData;
  engine::Ref<AIActor> Target;
  std::function<void()> OnShotComplete;
  bool CheckShotComplete = false;
  bool CheckSpawnComplete = false;
  bool FromCollection = false;
  bool IsUpdate = false;
  PlacementGrid DataPositionDirections;
  float TestDirection = 0.2f;
  float TestDistance = 1000;
  // Degrees: a curved flight whose aim leaves the line to the target by more than this marks
  // its landing point instead of the target.
  static inline float ArcConfigAngle = 13;
  // Monotonic seconds of the last accepted Fire; never at first.
  double coolTimeCheck = -std::numeric_limits<double>::infinity();
  int32_t CurrentShotCount = 0;
  bool CurrentShotFinished = true;
  int32_t CurrentBulletCount = 0;
  bool CurrentBulletFinished = true;
  float ShotPositionOffset = 1;
  std::shared_ptr<MSP_Shot_Type> TestShotType = std::make_shared<MSP_Shot_Type>();
  std::shared_ptr<MSP_Shot_Flight> TestShotFlight = std::make_shared<MSP_Shot_Flight>();
  std::shared_ptr<MSP_Shot_Bullet> TestShotBullet = std::make_shared<MSP_Shot_Bullet>();

  // ---- layout; each answer is also kept as DataPositionDirections. A card that cannot be found
  // stops the layout (logged): the pattern is left without cards and fires nothing. ----
  virtual bool CanFire() const;
  virtual void Init_OnComplete();
  virtual void StartFire() {}
  PlacementGrid InitTypes_FromCollection(AIActor* owner, const Vector3& fromPos, const Vector3& fromAngle,
                                         std::shared_ptr<const Data_Skill> skill,
                                         const std::vector<int32_t>& collection, AIActor* target) override;
  PlacementGrid InitTypes(AIActor* owner, std::shared_ptr<const Data_Skill> skill, AIActor* target) override;
  virtual void InitType() {}
  // Cards, appear point and aim given (a hero attack replayed from the network): no appear rule.
  virtual PlacementGrid InitTypes(AIActor* owner, std::shared_ptr<const Data_Skill> skill,
                                  ShotTypeRow shotType, ShotFlightRow shotFlight, ShotBulletRow shotBullet,
                                  AIActor* target, const Vector3& position, const Vector3& direction);
  virtual PlacementGrid InitTypes(AIActor* owner, std::shared_ptr<const Data_Skill> skill,
                                  ShotTypeRow shotType, ShotFlightRow shotFlight, ShotBulletRow shotBullet,
                                  AIActor* target);
  virtual PlacementGrid UpdateShot(ShotTypeRow shotType, ShotFlightRow shotFlight, ShotBulletRow shotBullet);
  void RemoveGuideLines() override;
  // ---- firing ----
  void Fire(const PlacementGrid& grid, std::function<void()> onComplete) override;
  // Fire, answering whether a firing started (false: refused by the cool time, the target type or
  // missing cards; onComplete will not run).
  bool TryFire(const PlacementGrid& grid, std::function<void()> onComplete);
  virtual void FireToNearestTarget(const PlacementGrid& grid);
  virtual void SpawnBullet(Data_ShotItem& record, const Vector3& position, const Vector3& direction,
                           const Vector3& targetPosition, AIActor* target);
  virtual void SpawnBullet(Data_ShotItem& record, engine::Transform* spawned, const Vector3& position,
                           const Vector3& direction, const Vector3& targetPosition, AIActor* target);
  virtual void SpawnSkill(Data_ShotItem& record, const Vector3& position, const Vector3& direction,
                          const Vector3& targetPosition, AIActor* target);

  void ChangePositionDirections(PlacementGrid grid) override { DataPositionDirections = std::move(grid); }
  void UpdateStatus() {}
  void DrawGuidLines() override;
  void TryOnComplete();

  // ---- named steps ----
  // The sideways step of entry n: ShotPositionOffset along the aim's right-hand normal, even
  // entries one way, odd ones the other.
  Vector3 GetPositionFromShotPositionType(int32_t n) const;
  static float GetFloatFromCenterType(int32_t center, int32_t n);
  // The fan angle of entry n, or none (no change angle or no change type).
  static std::optional<float> FanAngle(float change, int32_t type, int32_t center, int32_t n);
  // The appear point follows the owner at every bullet when the shot type asks for it.
  void TrySetInitPosition();
  bool CheckOwner() const;
  std::string GetCurrentBulletPrefab() const;
  std::string GetCurrentBulletPrefab(const Data_ShotItem& record) const;

  void OnDisable() override;

 protected:
  // Stores owner, skill and cards (the test scene's cards for a hero's normal attack).
  bool SetCards(AIActor* owner, std::shared_ptr<const Data_Skill> skill, ShotTypeRow shotType,
                ShotFlightRow shotFlight, ShotBulletRow shotBullet);
  void Init();
  PlacementGrid Init_PositionAndDirection();
  PlacementGrid Init_PositionAndDirection_WithoutAppearPos();
  void Init_PositionAndDirection_Set(PlacementGrid& grid);
  void SetAppearPosition();
  void SetShotPosition(int32_t s);
  void SetShotRotation(int32_t s);
  void SetBulletPosition(int32_t b);
  void SetBulletRotation(const Vector3& shotDir, int32_t b);
  void SetAccuracy();
  // The direction toward the usable target from InitPos, else the owner's forward.
  Vector3 AimAtTarget() const;
  Vector3 OwnerForward() const;
  // Where a projectile of this pattern leaves from when it has no pooled skill projectile.
  PlayerShotSetLink* HeroShotSet(Player*& hero) const;
  // Shot waits are scaled by 1 - the owner's attack speed rate.
  float WaitScale() const;
  engine::Task<void> ShotLoop(std::shared_ptr<Data_ShotItem> record, engine::CancellationToken token);
  engine::Task<void> BulletLoop(std::shared_ptr<Data_ShotItem> record, int32_t s,
                                engine::CancellationToken token);
  // Forgets the cards and the grid after a failed layout.
  PlacementGrid LayoutFailed(const std::string& why);

 private:
  engine::CancellationTokenSource routines_;
};

// A hero's pattern of one shot group: its bullets are the hero shot set's.
class PlayerShotController : public ShotController {
 public:
  engine::Ref<PlayerShotSetLink> playerShotControllerManager;
  void Init(PlayerShotSetLink* manager) { playerShotControllerManager = manager; }
  using ShotController::SpawnBullet;
  void SpawnBullet(Data_ShotItem& record, const Vector3& position, const Vector3& direction,
                   const Vector3& targetPosition, AIActor* target) override;
};

// The monsters' pattern: the base pattern as it is.
class MonsterShotController : public ShotController {};

// The pooled templates of the patterns: "InGamePools/SelfShotController" and
// "InGamePools/PlayerShotController".
inline constexpr const char* SelfShotControllerTemplate = "InGamePools/SelfShotController";
inline constexpr const char* PlayerShotControllerTemplate = "InGamePools/PlayerShotController";
void RegisterShotControllerTemplates();

}  // namespace halvane
