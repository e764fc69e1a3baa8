#pragma once

#include "common/EnumInfo.h"

// The game's shared vocabulary. The numbers stand in balance rows, in the user data store and in
// server messages, so they never change; where a number has two names (MiniMapType 1), both are
// kept because both are used.
namespace halvane::GameDefine {

// Stages, modes and progress.
HALVANE_ENUM(StageType, None = 0, Normal = 1, Dungeon = 2, Raid = 3, Pub = 4, Square = 10, BattleRoyal = 11,
             EndlessTower = 20, Temple = 21, DemoPlay = 30)
HALVANE_ENUM(StageLoadType, None = 0, NextStage = 1, PubStage = 2, StageID = 3, MapID_Jump = 4,
             MapID_Fade = 5)
HALVANE_ENUM(DifficultyType, None = -1, Normal = 0, Hard = 1, Expert = 2, Master = 3, Penance1 = 4,
             Penance2 = 5, Penance3 = 6, Penance4 = 7, Penance5 = 8, Penance6 = 9, Penance7 = 10,
             Penance8 = 11, Penance9 = 12, Penance10 = 13, Penance11 = 14, Penance12 = 15, Penance13 = 16,
             Penance14 = 17, Penance15 = 18, Penance16 = 19)
HALVANE_ENUM(StageProgressCondition, Load = 0, Progress = 1, Clear = 2, Fail = 3, MainMenu = 10)
HALVANE_ENUM(StageClearCondition, None = 0, Normal = 1, MiddleBoss = 2, Boss = 3, RaidBoss = 4,
             BattleRoyal = 10, EndlessTower = 20)
HALVANE_ENUM(DungeonType, None = 0, Fire = 1, Water = 2, Land = 3, Wind = 4, Light = 5, Dark = 6, Spirit = 7,
             Gold = 10, Reinforce = 11, Material = 12, Unique = 13)
HALVANE_ENUM(RaidType, None = 0, Solo = 1)
HALVANE_ENUM(RaidRankingType, Yesterday = 0, Today = 1)
HALVANE_ENUM(EndlessTowerRankingType, CurrentSeason = 0, PreviousSeason = 1)
HALVANE_ENUM(SquareType, None = 0, ServerSquare = 1)
HALVANE_ENUM(DemoType, None = 0, SkinCheck = 1, TutorialPlay = 2, RecommendSkin = 3)
HALVANE_ENUM(BattleType, None = 0, WaitForFull = 1, CustomCreate = 2, CustomEnter = 3)
HALVANE_ENUM(BattleRoyalType, Custom = 0, Fire = 1, Water = 2, Land = 3, Wind = 4)
HALVANE_ENUM(BattleGameRuleStatus, Own = 0, WithMasters = 1)
HALVANE_ENUM(BattleGameRuleAbility, Own = 0, WithBaseSkin = 1, RandomSkin = 2, RandomSingleSkin = 3)
HALVANE_ENUM(AutomaticCombatType, None = 0, Combat = 1, CombatAndSelect = 2)
HALVANE_ENUM(AssembleType, None = 0, Assemble = 1, Deploy = 2)
HALVANE_ENUM(SeasonMinMaxType, Once = 0, Keep = 1)
HALVANE_ENUM(StageStarMissionType, None = 0, StageClear = 1, DeathCheck = 2, TimeAttack = 3, Elemental = 4,
             SkillUseCount = 5, MonsterKill = 6, ItemAcquire = 7)
HALVANE_ENUM(MissionType, None = 0, StageClear = 1, Hero_DeadCnt = 2, TimeAttack = 3, Hero_Elemental = 4,
             Hero_UseSkill = 5, Monster_Kill = 6, Hero_GetItem = 7)
HALVANE_ENUM(MiniMapType, GameResult_Win = 0, GameResult_Lose = 1, SelectWay = 1)
HALVANE_ENUM(GameMode, Solo = 0, Offline = 1, BuddyDuo = 2, RandomDuo = 3, BundlePlay = 4)
HALVANE_ENUM(DangerZoneState, None = 0, Notice = 1, Reduce = 2, LastZone = 3)

// Actors, heroes and supporters.
HALVANE_FLAGS(AiActorType, None = 1, Hero = 2, Supporter = 4, Monster = 8, MapObject = 16, Ally = 32,
              Enemy = 64)
HALVANE_ENUM(PlayerType, None = 0, Player = 1, OtherPlayer = 2, AI = 3)
HALVANE_ENUM(StatusAIActorType, None = -1, Hero = 0, Supporter_0 = 1, Supporter_1 = 2, Supporter_2 = 3,
             Supporter_3 = 4, Supporter_4 = 5)
HALVANE_ENUM(StatusOwnerType, None = 0, Item = 1, Hero = 2, Supporter = 3, Monster_Normal = 4,
             Monster_Champion = 5, Monster_Rare = 6, Monster_MiddleBoss = 7, Monster_Boss = 8,
             Monster_RaidBoss = 9, OtherHero = 10)
HALVANE_ENUM(ElementalType, None = 0, Fire = 1, Water = 2, Land = 3, Wind = 4, Lightness = 5, Darkness = 6,
             Nothing = 7)
HALVANE_ENUM(Hero_Classtype, None = 0, Warrior = 1, Archer = 2, Thief = 3, Magician = 4, Healer = 5)
HALVANE_ENUM(HeroStatus, None = -1, Strength = 0, Vitality = 1, Agility = 2, Concentrate = 3,
             Intelligence = 4, Luck = 5)
HALVANE_ENUM(HeroSpecialAbility, None = -1, DEF_Physical_Melee = 0, DEF_Physical_Range = 1, DEF_Magic = 2,
             DEF_Elemental_All = 3)
HALVANE_ENUM(CharacterGrade, Common = 1, Rare = 2, Epic = 3, Legendary = 4)
HALVANE_ENUM(LimitBreakType, Status = 0, Ruins = 1, Skill = 2)
HALVANE_ENUM(LimitBreakCostType, AnimaSoul = 0, Diamond = 1)
HALVANE_ENUM(ModelPartsSetType, Default = 0, HPRatio = 1)
HALVANE_ENUM(SkinDataSortType, Owned = 0, GradeAscending = 1, GradeDescending = 2)
HALVANE_ENUM(SupporterAppearType, None = 0, Equip = 1, Ability = 2)
HALVANE_ENUM(SupporterDataSortType, Level = 0, GradeAscending = 1, GradeDescending = 2)
HALVANE_ENUM(SupporterSkillTriggerCondition, None = 0, InParty = 1, Standby = 2)
HALVANE_ENUM(NavActorState, Idle = 0, Move = 1)

// Monsters.
HALVANE_ENUM(MonsterGrade, None = 0, Normal = 1, Champion = 2, Rare = 3, MiddleBoss = 4, Boss = 5,
             RaidBoss = 6)
HALVANE_ENUM(MonsterType, Normal = 0, Attack = 1, Defense = 2, Magic = 3, Range = 4)
HALVANE_ENUM(MonsterAttackType, None = 0, AttackFirst = 1)
HALVANE_ENUM(MonsterSpawnType, Default = 0, Trigger = 1, KillCount = 2, Wave = 3)
HALVANE_ENUM(MonsterRoamingType, Free = 0, Path = 1)
HALVANE_ENUM(MonsterGimmickType, None = 0, DeadSpawn_New = 1, DeadSpawn_Chance = 2, DeadSpawn_Skill = 3,
             Dead_FallbackToOtherModel = 4)

// Skills, buffs and potions.
HALVANE_ENUM(SkillProperty, NormalAttack = 0, Attack = 1, Support = 2, SkillBuff = 3, Summon = 4,
             ShotAbility = 5, SupportAction = 6, AttackSupport = 7, Pattern = 99)
HALVANE_ENUM(SkillType, Active = 1, Passive = 2)
HALVANE_ENUM(SkillTargetType, None = 0, HeroSelf = 1, AllHero = 2, SpecificAlly = 3, TargetAlly = 4,
             AllAllies = 5, TargetEnemy = 6, AllEnemies = 7, SupporterSelf = 8, AllSupporter = 9)
HALVANE_ENUM(SkillAttackType, None = 0, Melee = 1, Range = 2, Magic = 3, True = 4)
HALVANE_ENUM(HitType, Miss = 0, Melee = 1, Range = 2, Magic = 3, SkillMelee = 4, SkillRange = 5,
             SkillMagic = 6, Critical = 7, True = 8)
HALVANE_ENUM(SkillHitEventType, None = 0, AnimationAttackTo = 1, AnimationAttackTrigger = 2,
             ColliderTrigger = 3)
HALVANE_ENUM(SkillHitType, AllCollider = 0, SpecificCollider = 1)
HALVANE_ENUM(SkillHitTiming, AnimationEvent = 0, Always = 1, PeriodTick = 2)
HALVANE_ENUM(SkillAppearType, Center = 0, FirePos = 1, CenterWorld = 2, FirePosWorld = 3,
             TargetCenterWorld = 4, TargetOverHead = 5, MapRandomTargetOverHead = 7, MapRandom = 6,
             RandomTargetCenterRange = 8, MapRandomOverHead = 9, MapRandomTargetCenter = 10,
             EffectPosWorld = 11, MapCenter = 12, EffectPos = 13)
HALVANE_ENUM(SkillLaunchType, None = 0, Launch = 1, Both = 2)
HALVANE_ENUM(SkillGimmickType, None = 0, Charge = 1, WithTick = 2, Resurrection = 3, HealthConditionBuff = 4,
             KillCountCondition = 5, OtherSKillAction = 6, Jump = 7, Teleport = 8, BaseAttackSkill = 9)
HALVANE_ENUM(SkillBulletType, Hit = 0, Penetration = 1, Splash = 2)
HALVANE_ENUM(SkillStatusControlType, None = 0, HealPerSec = 1, BuffStatus = 2, HealRatioPerSec = 3)
HALVANE_ENUM(PotionType, None = 0, HealPerSec = 1, HealRatioPerSec = 2, BuffStatus = 3)
HALVANE_ENUM(BuffProfitType, Buff = 0, Debuff = 1)
HALVANE_ENUM(SkillStartType, CoolTime = 0, HPRatio = 1)
HALVANE_ENUM(SkillBuffType, Rotation = 1, IntervalSkill = 2, LoopSkill = 3)
HALVANE_ENUM(SKillBuffRotationDirection, Clockwise = 0, CounterClockwise = 1)
HALVANE_ENUM(RotationBuffType, Attack = 0, BlockProjectile = 1)
HALVANE_ENUM(BehaviourGimmickDirection, None = 0, Target = 1, Random = 2)
HALVANE_ENUM(SummonedTargetType, None = 0, Object = 1, Monster = 2, Supporter = 3)
HALVANE_ENUM(SkillKeyActorType, None = 0, Hero_Skill = 1, Monster_Skill = 2, Supporter_Skill = 3)
HALVANE_ENUM(SummonedSkillProperty, NormalAttack = 0, Attack = 1, Support = 2, SkillBuff = 3, Summon = 5,
             MassSupport = 201)
HALVANE_ENUM(ChargeActionType, Movement = 0, FireMotion = 1)
HALVANE_ENUM(ChargeAutoActiveType, None = 0, Use = 1)
HALVANE_ENUM(ChargeReductionWaitType, None = 0, Use = 1)
HALVANE_ENUM(ChargeGauge_UIType, None = -1, Type_0 = 0, Type_1 = 1)
HALVANE_FLAGS(ChargeGauge_UIType_1_State, None = 0, Init = 1, IsCoolTime = 2, IsWaitTime = 4)
HALVANE_ENUM(Action1Type, NormalAttack = 0, EnergyBolt = 1, FrostRush = 2, FireBall = 3, LightningBreath = 4,
             FireBreath = 5)
HALVANE_ENUM(Action2Type, Dash = 0)

// Shots and projectiles.
HALVANE_ENUM(ShotTargetType, Target = 0)
HALVANE_ENUM(ShotPositionType, Cetnter = 0, HorizontalFromPlayer = 1)
HALVANE_ENUM(ShotAngleCenter, Odd = 0, Even = 1)
HALVANE_ENUM(ShotAngleChangeType, None = 0, LeftAndRight = 1, RightAndLeft = 2, LeftAccrue = 3,
             RightAccrue = 4)
HALVANE_ENUM(ShotFlightType, Straight = 0, Guided = 1, Arc = 2, Curve = 3, Random = 4, GuidingPosition = 5,
             Boomerang = 6, NearByTargetStop = 7)
HALVANE_ENUM(ShotBulletDurationReactionType, None = 0, Disappear = 1, DisappearAndSpawn = 2, Explosion = 3,
             ExplosionAndSpawn = 4)
HALVANE_ENUM(ShotBulletCrashActorReaction, None = 0, Hit = 1, Penetration = 2, Explosion = 3, Ricochet = 4,
             RicochetNotOverlap = 5, Stuck = 6, StuckWithActive = 7, PenetrationTick = 8, ActorSpeed = 9,
             ActorSpeedPenetration = 10)
HALVANE_ENUM(ShotBulletCrashOBJReaction, None = 0, Disappear = 1, Stuck = 2, Ricochet = 3, RicochetSpawn = 4,
             Penetration = 5, Explosion = 6, StuckWithActive = 7, ExplosionWithActive = 8)
HALVANE_ENUM(ShotBulletCrashBulletReaction, None = 0, Disappear = 1, Stuck = 2, Ricochet = 3,
             RicochetSpawn = 4, Penetration = 5, Explosion = 6, StuckWithActive = 7, OtherProjectileSpeed = 8)
HALVANE_ENUM(ReactionTargetType, None = 0, Self = 1, Other = 2, Both = 3)
HALVANE_ENUM(ShotMergeType, None = 0, Add = 1, Replace = 2, Multi = 3, FirstReplace = 4, ArrayReplace = 5)
HALVANE_ENUM(ShotMergingType, None = 0, ApplyTargetAbility = 1)
HALVANE_ENUM(ShotObtainType, None = 0, OnlyUnique = 1)
HALVANE_ENUM(ReloadingType, Free = 0, ReloadAndShot = 1)
HALVANE_ENUM(ReloadingProgressType, None = 0, Reloading = 1, ReloadFinish = 2)

// Map objects and the temple board.
HALVANE_ENUM(ObjectInOutType, Inside = 0, OutSide = 1)
HALVANE_ENUM(TurretTriggerType, OnTrigger = 0, OnTimer = 1)
HALVANE_ENUM(TurretTargetType, ToDirection = 0, ToTarget = 1)
HALVANE_ENUM(TurretLaunchType, Particle = 0, Projectile = 1)
HALVANE_ENUM(TileColliderType, OnTrigger = 0, OnReadyTrigger = 1)
HALVANE_ENUM(SawBladeObjectType, A = 0, B = 1)
HALVANE_ENUM(ObjectInteractionType, SpeedControl = 0, Damage = 1)
HALVANE_ENUM(Temple_TileType, None = -1, Start = 0, NormalMonster = 1, Boss = 30, Pub = 99, Tent = 100,
             Goddess_Statue = 200, Carriage = 300)
HALVANE_FLAGS(Temple_TileState, None = 0, Fog = 1, Open = 2, Choose = 4, Clear = 8, Invisible = 16,
              OnPlayer = 32, OpenChoose = 6)

// Shop, rewards, ads and feature unlocks.
HALVANE_ENUM(ShopType, None = 0, MileagePoint = 1, BonusDiamond = 2, EventTermShop = 3, Ad = 4,
             LimitedEvent = 5, MiniShop = 6)
HALVANE_ENUM(ShopState, None = 0, DB_Shop = 1, HotSaleShop = 2)
HALVANE_ENUM(ShopItemChangeType, None = 0, BaseTransform = 1, UnexposeTransform = 2, OnClickMoveTo = 3)
HALVANE_ENUM(ShopItemType, Free = 0, Gold = 1, Honor = 2, Jewel = 3, Cash = 4)
HALVANE_ENUM(RoulettePurchaseType, Free = 0, Diamond = 1, InApp = 2, AD = 3)
HALVANE_ENUM(TodayItemType, Character = 0, ETCItem = 1)
HALVANE_ENUM(BattlePassType, None = 0, Normal = 1)
HALVANE_ENUM(ADFreeType, None = 0, Reward = 1, Front = 2, Banner = 3, All = 4)
HALVANE_ENUM(SystemOpenCheckType, None = 0, StageLevel = 1, HeroLevel = 2, StageAndHeroLevel = 3,
             StageOrHeroLevel = 4)
HALVANE_ENUM(SystemDisplyType, None = 0, Tooltip = 1, UnVisible = 2)
HALVANE_ENUM(LocalPushType, OffLineReward = 1001, HotTime_Morning = 2001, HotTime_Launch = 2002,
             HotTime_Night = 2003, HotTime_Morning_Test = 2011, HotTime_Launch_Test = 2012,
             HotTime_Night_Test = 2013, AutoHutingReward = 3001, PurchaseFlatRateItme = 4001)

// App, time and screens.
HALVANE_ENUM(TimeScaleType, None = 0, OutGame = 1, InGame = 2, InGameDirecting = 3)
HALVANE_ENUM(TimeFasterType, None = 0, Normal = 1, TimeFaster = 2)
HALVANE_ENUM(IPhoneVersion, None = 0, X = 1, TheOthers = 2)
HALVANE_ENUM(SortingType, Grade_Ascending = 0, Grade_Descending = 1)
HALVANE_ENUM(CharacterTabType, Inventory = 0, Player = 1, Supporter = 2, Item = 3)
HALVANE_ENUM(CityTabType, Town = 0, Ruins = 1)
HALVANE_ENUM(StarTabType, Star00 = 0, Star01 = 1, Star02 = 2, Star03 = 3)

}  // namespace halvane::GameDefine
