#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/OrderedMap.h"
#include "base/Vector3.h"
#include "battle/heroes/HeroLinks.h"
#include "battle/shots/Data_ProjectileBullet.h"
#include "battle/shots/ShotLinks.h"
#include "battle/skills/SkillLinks.h"
#include "battle/stats/CoreCards.h"
#include "engine/Subscription.h"
#include "save/CurrentShotData.h"

namespace halvane {

class PlayerShotController;
class ReloadManager;
class ShotController;

// A hero's shot set: the base cards (from its normal-attack skill), the current shot type of
// every shot group with the flight and bullet that apply to all of them, one firing pattern per
// group, the attack rate of every card group and the expiry timers of timed cards; and its
// automatic fire (timing, first-shot rule, the local and the replayed normal attack).
class PlayerShotControllerManager : public PlayerShotManagerLink {
 public:
  using ShotTypePtr = CoreCards::ShotTypePtr;
  using ShotFlightPtr = CoreCards::ShotFlightPtr;
  using ShotBulletPtr = CoreCards::ShotBulletPtr;

  // ---- the set ----
  ShotTypePtr baseShotType;
  ShotFlightPtr baseShotFlight;
  ShotBulletPtr baseShotBullet;
  base::OrderedMap<int32_t, std::vector<int32_t>> ShotDatas;
  CoreCards::ShotTypeDic CurrentShotTypes;
  ShotFlightPtr CurrentShotFlight;
  ShotBulletPtr CurrentShotBullet;
  base::OrderedMap<int32_t, engine::Ref<PlayerShotController>> ShotControllers;
  base::OrderedMap<int32_t, float> ShotATKRates;
  std::map<int32_t, engine::Subscription> ShotTypeTimers, ShotFlightTimers, ShotBulletTimers;
  engine::Ref<ReloadManager> reloadManager;
  bool isInitialized = false;

  // ---- automatic fire ----
  engine::Ref<Player> player;
  // Monotonic seconds; "never" is far enough back that the first attack is ready.
  double normalAttackTime = -1e9;
  ShotTypePtr CurrentShotType;
  std::string firePrefab;
  std::optional<Data_ProjectileBullet> bulletData;
  double moveShotTime = -1e9;
  bool IsFirstShot = false;
  std::shared_ptr<const Data_HeroSkill> NormalAttack;

  void Awake() override;
  void OnDestroy() override;

  // ---- set-up and merges ----
  void InitManager(bool force) override;
  void ResetToBaseShotType();
  void ResetToBaseShotFlight();
  void ResetToBaseShotBullet();
  void ResetAll() override;
  void SetCurrentShotData(const ShotTypePtr& card);
  void SetCurrentShotData(const ShotFlightPtr& card);
  void SetCurrentShotData(const ShotBulletPtr& card);
  void UpdateShot(const ShotTypePtr& card);
  void UpdateShot(const ShotFlightPtr& card);
  void UpdateShot(const ShotBulletPtr& card);
  void StartShotTimer(const ShotTypePtr& card);
  void StartShotTimer(const ShotFlightPtr& card);
  void StartShotTimer(const ShotBulletPtr& card);
  // The card taken out and its kind rebuilt from the base and the cards that remain.
  void RemoveShotData(const ShotTypePtr& card);
  void RemoveShotData(const ShotFlightPtr& card);
  void RemoveShotData(const ShotBulletPtr& card);
  void ResetTimers();
  float FinalShotATKRate() const;
  void AddShotDatas(int32_t kind, int32_t index);
  void RemoveShotDatas(int32_t kind, int32_t index);

  // ---- debug hook of the tooling; no game code calls it ----
  int32_t Test_ShotDataType = 0;
  int32_t Test_ShotDataIndex = 0;
  float Test_ShotDuration = 5;
  // A copy of the card (Test_ShotDataType, Test_ShotDataIndex) lasting Test_ShotDuration seconds,
  // switched in, with its expiry timer when that is above 0. False (logged) for a missing row or a
  // kind outside 0 to 2: this build has no test endpoint to ask for the row.
  bool Test_AddNewShotDatas();

  // ---- patterns ----
  void InitTypes(AIActor* owner, AIActor* target);
  void InitTypes(AIActor* owner, AIActor* target, const base::Vector3& position,
                 const base::Vector3& direction);
  PlayerShotController* SpawnShotController(int32_t group);
  void DespawnItem(PlayerShotController* pattern);
  void DespawnAll();
  void Fire(std::function<void()> onComplete);

  // ---- automatic fire ----
  bool IsInitialized() const;
  bool CanFire() const;
  bool CheckFirstShot() const;
  bool CheckNormalAttack() const;
  bool autoFire() const override { return _autoFire; }
  void set_autoFire(bool on) override;
  void TryFire();
  void FireLocal();
  void FireToNearest();
  std::vector<std::pair<int32_t, double>> GetNormalAttackCoolTime() const override;
  void SetNormalAttackCoolTime(double time) override { normalAttackTime = time; }

  // ---- the hero's link ----
  void FixedUpdate_Fire() override;
  void Init() override;
  void InitBullet() override;
  void Init_OnComplete() override;
  void RemoveGuideLines() override;
  void SetProjectileName(const std::string& name) override { firePrefab = name; }
  void SetCurrentShotType(int32_t index) override;
  void SetCurrentShotFlight(int32_t index) override;
  void SetCurrentShotBullet(int32_t index) override;
  void RemoveShotData(int32_t kind, int32_t index) override;
  float CurrentShotTypeCoolTimeAdd() const override {
    return CurrentShotType ? CurrentShotType->CoolTimeAdd : 0;
  }
  void SetIsFirstShot(bool on) override { IsFirstShot = on; }
  bool HasReloadManager() const override { return static_cast<bool>(reloadManager); }
  float ReloadRemainTimeLeastOne() const override;
  void InitReload(Player* hero) override;
  void UpdateReloadView() override;
  void Fire(AIActor* target) override;
  void FireReceived(AIActor* target, const base::Vector3& position, const base::Vector3& direction) override;

  // The card of each kind last switched in by a skill, for its expiry timer.
  ShotTypePtr lastSkillType;
  ShotFlightPtr lastSkillFlight;
  ShotBulletPtr lastSkillBullet;

 private:
  bool _autoFire = true;
  CurrentShotData runCards_;
  CoreCards Cards();
  int32_t BaseIndex(size_t kind) const;
  void SetAnimatorSpeed();
  void TriggerNormalAttack(std::function<void()> onFire);
};

// The hero shot set as its firing patterns read it (its own component on the hero object).
class PlayerShotSetView : public PlayerShotSetLink {
 public:
  engine::Ref<PlayerShotControllerManager> manager;
  Player* player() const override;
  std::shared_ptr<const Data_HeroSkill> NormalAttack() const override;
  std::string firePrefab() const override;
  const Data_ProjectileBullet* bulletData() const override;
};

// Adds the shot set, its view and its ammunition to the hero template, and registers the
// skills' shot switch; called once at start-up, after InstallHeroes().
void InstallHeroShots();

}  // namespace halvane
