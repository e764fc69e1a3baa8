#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Nullable.h"
#include "common/EnumInfo.h"
#include "common/GameDefine.h"
#include "common/MemberEnum.h"
#include "data/balance/ShotSchemas.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Rect.h"
#include "world/monsters/MonsterTestSceneLink.h"
#include "world/stage/flow/InGameTestPanels.h"

// The test panels of the stand-alone stage test scene, on its object "InGameTestButtons": a
// developer spawns and steers monsters, casts named skills and potions, edits the hero's firing
// pattern, loads test stages and reads stat texts. Each panel draws its few buttons in the
// immediate debug pass; the rest are commands the debug panel's "Test scene" tab lists. A
// command whose stage root, hero, monster manager or balance row is missing logs what is
// missing and does nothing.
namespace halvane {

class Monster;
class Player;
struct Data_HeroSkill;
struct MSP_Status;

// The monster panel: spawns by key, grade and element, kills, the monsters' AI switch, and the
// push and shake factors that replace the monsters' own in the test scene.
class InGameTestButton_Monster final : public MonsterTestPanelLink, public MonsterTestSceneLink {
 public:
  static constexpr engine::Rect KillAllRect{20, 50, 100, 30};
  static constexpr engine::Rect AIOffRect{20, 100, 100, 30};
  static constexpr engine::Rect SpawnDummyRect{20, 150, 100, 30};
  static constexpr double DummyAIOffSeconds = 0.5;
  // The schemas a monster spawn needs, fetched before the first spawn of a key not yet known.
  static constexpr const char* SpawnSchemas[] = {"Monster",     "Monster_Skill", "Shot_Type",
                                                 "Shot_Flight", "Shot_Bullet",   "StatusEffect"};

  std::string id;
  int32_t level = 1;
  GameDefine::ElementalType ElementalType = GameDefine::ElementalType::Fire;
  GameDefine::MonsterGrade monsterGrade = GameDefine::MonsterGrade::Normal;
  GameDefine::MonsterType monsterType = GameDefine::MonsterType::Normal;
  int32_t monsterIndex = 0;
  GameDefine::MonsterAttackType monsterAttackType = GameDefine::MonsterAttackType::AttackFirst;
  float TestBaseRange = 0.5f;
  float monsterPush = 1, monsterPushResist = 1;
  float monsterHorizontal = 1, monsterHorizontalResist = 1;
  float monsterVertical = 1, monsterVerticalResist = 1;
  int32_t spawnCnt = 1;
  std::string monsterID = "Mon_";

  void Awake() override;
  void OnDestroy() override;

  void KillAll() override;
  void AIOff() override;
  void AIOn();
  void SpawnMonsters();
  engine::Task<void> SpawnMonster();
  void SpawnChampionMonster();
  void SpawnRareMonster();
  void SpawnMiddleBossMonster();
  void SpawnBossMonster() override;
  void SetMonsterID();
  void SetAttackRange();
  // The "Spawn Dummy" button: the boss, its AI off a moment later.
  void SpawnDummy();

  // The boss key of an element ("Mon_Boss_Fire_0" for Fire and for any value without a boss).
  static std::string BossKey(GameDefine::ElementalType element);

  // ---- what the monsters ask in the test scene ----
  bool InTestScene() const override;
  float PushPower() const override { return monsterPush * (1 - monsterPushResist); }
  float HorizontalPower() const override { return monsterHorizontal * (1 - monsterHorizontalResist); }
  float VerticalPower() const override { return monsterVertical * (1 - monsterVerticalResist); }
  void OnHitFlash(Monster& monster) override;

  engine::Subscription dummyTimer;

 private:
  // The drawing half: a separate component so the panel's buttons ride the immediate pass.
  friend class InGameTestButton_MonsterGui;
  void SpawnElites(GameDefine::MonsterGrade grade, bool boss);
  void AfterSpawn(Monster* monster);
};

// The skill panel: named hero skills, the monsters' attacks and skills, potions, cool-downs.
class InGameTestButton_Skill final : public engine::Component {
 public:
  HALVANE_MEMBER_ENUM(PotionDetail, None = 0, High = 1)
  static constexpr const char* HeroSkillKeys[] = {
      "Hero_Skill_EnergyBlaster",        "Hero_Skill_FireBreath",       "Hero_Skill_IceNova",
      "Hero_Skill_EarthSpear",           "Hero_Skill_WindCutter",       "Hero_Skill_SteamPack",
      "Hero_Skill_PainKiller",           "Hero_Skill_HealKit",          "Hero_Skill_SteamPack_Supporter",
      "Hero_Skill_PainKiller_Supporter", "Hero_Skill_HealKit_Supporter"};

  bool SkillCoolTimeAutoReset = false;
  int32_t SkillLevel = 1;
  bool PotionCoolTimeAutoReset = false;
  int32_t PotionIndex = 0;
  PotionDetail potionDetail = PotionDetail::None;
  std::string potionKey;

  // One command per hero skill key above.
  void UseHeroSkill(const std::string& key);
  void SetSkillStatus(const Data_HeroSkill& skill);
  void SkillCoolTimeReset(int32_t index);
  void Monster_NormalAttack();
  void Monster_Skill();
  void MonsterSkillCoolTimeReset();
  void AllSkillCoolTimeReset();
  void UsePotion();
  void SetPotionKey();
  void PotionCoolTimeReset(const std::string& key);
  void AllPotionCoolTimeReset();
};

// The shot panel: the hero's base shot rows edited live from its fields.
class InGameTestButton_Shot final : public engine::GuiBehaviour {
 public:
  static constexpr engine::Rect SetBaseShotRect{20, 250, 100, 30};
  static constexpr int32_t BaseIndex = 10000;

  bool ResetToIndex = true;
  int32_t ShotTypeIndex = 0, ShotFlightIndex = 0, ShotBulletIndex = 0;
  // Shot type.
  float ATKRate = 0, CoolTimeAdd = 0, AccuracyRadius = 0;
  bool HasGuideLines = false;
  int32_t TargetType = 0, AppearType = 0, PositionType = 0, ShotCount = 0;
  float ShotDelay = 0;
  int32_t ShotAngleCenter = 0;
  float ShotAngleChange = 0;
  int32_t ShotAngleChangeType = 0, BulletPositionType = 0, BulletAngleCenter = 0;
  float BulletDistance = 0;
  int32_t BulletCount = 0;
  float BulletDelay = 0;
  // Shot flight.
  int32_t FlightType = 0;
  std::string EaseType = "InCubic";
  float BulletSpeedRate = 0;
  int32_t GuidedAngleChangeCount = 0;
  float GuidedAngleChangeCheck = 0, GuildedAngleChangeMax = 0, GuildedAngleChangeTime = 0;
  float TrajectoryBaseDistance = 0, TrajectoryAngle = 0;
  // Shot bullet.
  float BulletSpeed = 0, BulletDuration = 0;
  int32_t DurationReactionType = 0;
  base::List<int32_t> SpawnShotAfterDuration = std::vector<int32_t>{};
  int32_t CrashActorReaction = 0, ReactionActorCount = 0;
  base::List<int32_t> CheckObjectType = std::vector<int32_t>{};
  base::List<int32_t> CrashObjReactions = std::vector<int32_t>{};
  int32_t ReactionOBJCount = 0;
  base::List<int32_t> SpawnShotAfterOBJ = std::vector<int32_t>{};
  int32_t CrashGroundReaction = 0, ReactionGroundCount = 0;
  base::List<int32_t> SpawnShotAfterGround = std::vector<int32_t>{};
  base::List<int32_t> BulletOwnerType = std::vector<int32_t>{};
  base::List<int32_t> CrashReactionType_Bullet = std::vector<int32_t>{};
  base::List<int32_t> ReactionTargetType = std::vector<int32_t>{};
  base::List<base::Text> ReactionTypeFX_Bullet = std::vector<base::Text>{};
  base::List<int32_t> ReactionCountBullet = std::vector<int32_t>{};
  base::Text HitFX, SoundHitFX, ExplosionFX;
  base::List<base::Text> ObjHitFX = std::vector<base::Text>{};

  void OnGUI() override;

  void Test_SettingShot() { SettingShot(); }
  void SettingShot();
  void Test_IndexShot() { SetIndexShot(); }
  void SetIndexShot();
  void Test_ResetShot() { ResetShot(); }
  void ResetShot();
  void SetBaseShot();
  // The base rows with the panel's fields written over them; none without the row.
  std::shared_ptr<MSP_Shot_Type> SetShotType();
  std::shared_ptr<MSP_Shot_Flight> SetShotFlight();
  std::shared_ptr<MSP_Shot_Bullet> SetShotBullet();
  std::shared_ptr<MSP_Shot_Type> GetPlayerShotType() const;
  std::shared_ptr<MSP_Shot_Flight> GetPlayerShotFlight() const;
  std::shared_ptr<MSP_Shot_Bullet> GetPlayerShotBullet() const;
};

// The stage panel: the complete test and the test loads.
class InGameTestButton_Stage final : public engine::Component {
 public:
  int32_t chapter = 1;
  int32_t level = 1;
  GameDefine::DungeonType DungeonType = GameDefine::DungeonType::Fire;

  void SetCompletelyTest();
  void LoadStage();
  void LoadDungeon();
};

// The status panel: the hero's automatic fire and speed, a built test status, and the stat
// texts the stage root's hero and target lines show.
class InGameTestButton_Status final : public engine::GuiBehaviour, public StatusTestPanelLink {
 public:
  static constexpr engine::Rect AutoFireRect{20, 200, 100, 30};
  // Values below this are left out of the panel's stat list.
  static constexpr float ListedMinimum = 0.001f;

  float TestHeroSpeed = 2;
  std::string StatusType;
  float StatusValue = 0, StatusValue_0 = 0, StatusValue_1 = 0;

  void Awake() override { StatusTestPanelLink::registered = this; }
  void OnDestroy() override {
    if (StatusTestPanelLink::registered == this) StatusTestPanelLink::registered = nullptr;
  }
  void OnGUI() override;
  std::string HeroStatusText() const override { return GetStringCalculatedStatus(); }

  void AutoFire();
  void UpdateHeroStatus();
  void AddStatus_Hero();
  std::shared_ptr<MSP_Status> GetStatus();
  void ResetStatus_Hero();

  static std::string GetStringCalculatedStatus() { return "AllStat: \n"; }
  // Entries of 0.001 or more as "key, value" lines.
  static std::string GetAllStatusString(const MSP_Status& status);
  std::string GetAllFinalStatusString(const MSP_Status& stat, const MSP_Status& targetStatus) const;
};

// A marker of the obstacles test set-up.
class InGameTestButton_Obstacles final : public engine::Component {};

// The monster panel's buttons.
class InGameTestButton_MonsterGui final : public engine::GuiBehaviour {
 public:
  void OnGUI() override;
};

}  // namespace halvane

namespace engine {
class Animator;
}

namespace halvane {

class AnimationEventManager;
using AnimationEventReceiver = AnimationEventManager;

// One bare hero model of the model panel: its normal-attack and skill effect objects (either may
// be absent), how the attacks travel, and its clip-event receiver.
struct InGameTestModel {
  enum class TestAttackRange : int32_t { Melee = 0, Range = 1 };
  // 공격 (attack) 100, 돌진 (charge) 103, 발사 (launch) 200, 보조버프 (support buff) 300.
  enum class TestSkillProperty : int32_t { Attack = 100, Charge = 103, Launch = 200, SupportBuff = 300 };
  static constexpr float ThrowDistance = 5;
  static constexpr float ThrowSeconds = 1;

  engine::Ref<engine::GameObject> Hero;
  engine::Ref<engine::GameObject> NormalAttack;
  TestAttackRange AttackRange = TestAttackRange::Melee;
  engine::Ref<engine::GameObject> SkillAttack;
  TestSkillProperty SkillProperty = TestSkillProperty::Attack;
  engine::Ref<AnimationEventReceiver> AnimationEventManager;
  engine::Tween tweener;

  // The running throw stops where it is; both effects go out of sight.
  void HideEffects();
  void ThrowNormal() { Throw(NormalAttack.Get()); }
  void ThrowSkill() { Throw(SkillAttack.Get()); }
  // The model's animator (its own or its first below), or none.
  engine::Animator* ModelAnimator() const;

 private:
  void Throw(engine::GameObject* effect);
};

// The model panel of a scene of bare hero models: replays the normal and the skill attack on
// every model, with the effects placed and thrown at the clips' event frames.
class InGameTestButton_Hero final : public engine::GuiBehaviour {
 public:
  static constexpr engine::Rect NormalAttackRect{20, 50, 100, 30};
  static constexpr engine::Rect SkillAttackRect{20, 100, 100, 30};

  std::vector<InGameTestModel> HeroModels;

  void Start() override;
  void OnGUI() override;
  // "기본공격" and "스킬공격".
  void PlayNormalAttack();
  void PlaySkillAttack();
};

}  // namespace halvane
