/*
 * Declares the three shot card records as column lists that HALVANE_BALANCE_RECORD turns into
 * types. The sheet converter visits a record's columns, looks each one up in the row under its
 * declared name and converts the cell by its declared type, so a renamed column no longer matches
 * existing sheets and a changed type changes which cells are accepted. Declaration order matters
 * as well, because a record is written as an array. The cards start with one shared block, so a
 * column added there moves every later column of all three.
 */
#pragma once

#include <cstdint>

#include "data/balance/Record.h"

namespace halvane {

// The shot cards: one row is one card at one level, "Shot_Type_" / "Shot_Flight_" /
// "Shot_Bullet_" + Index. A card changes a copy of its hero's base row through its change
// lists, which name columns of that row by their names here (see ColumnTable.h).

// The columns the three shot cards share, in the same order.
#define HALVANE_SHOT_CARD_COLUMNS(X) \
  X(int32_t, Index)                  \
  X(int32_t, Duration)               \
  X(int32_t, IsBase)                 \
  X(int32_t, Group)                  \
  X(int32_t, GroupIndex)             \
  X(int32_t, TypeAppearControlRate)  \
  X(int32_t, ControlRateType)        \
  X(base::Text, NameText_Key)        \
  X(base::Text, DescriptionText_Key) \
  X(base::Text, Icon)                \
  X(int32_t, UniqueID)               \
  X(int32_t, ObtainType)             \
  X(int32_t, MergingType)            \
  X(int32_t, MergingTargetGroup)

// The firing pattern of a volley.
#define MSP_Shot_Type_COLUMNS(X)           \
  HALVANE_SHOT_CARD_COLUMNS(X)             \
  X(base::List<int32_t>, MergingGroup)     \
  X(int32_t, InitAppearType_OnShot)        \
  X(float, InitAngle)                      \
  X(base::List<base::Text>, ChangeColumns) \
  X(base::List<float>, ChangeValues)       \
  X(base::List<int32_t>, ChangeTypes)      \
  X(float, CoolTime)                       \
  X(float, ATK_Rate_ShotType)              \
  X(float, CoolTimeAdd)                    \
  X(float, AccuracyRadius)                 \
  X(int32_t, GuideLinesType)               \
  X(int32_t, TargetType)                   \
  X(int32_t, AppearType)                   \
  X(float, OverheadAngle)                  \
  X(int32_t, Shot_PositionType)            \
  X(int32_t, Shot_Count)                   \
  X(float, Shot_Delay)                     \
  X(int32_t, Shot_AngleCenter)             \
  X(float, Shot_AngleChange)               \
  X(int32_t, Shot_AngleChangeType)         \
  X(int32_t, Bullet_PositionType)          \
  X(int32_t, Bullet_Center)                \
  X(float, Bullet_Distance)                \
  X(int32_t, Bullet_Count)                 \
  X(float, Bullet_Delay)                   \
  X(int32_t, Bullet_AngleCenter)           \
  X(float, Bullet_AngleChange)             \
  X(int32_t, Bullet_AngleChangeType)
// Shot_AngleCenter and Bullet_AngleCenter are integers while the AngleChange columns beside them
// are floats: a float cell of 22.5 is stored as 22 in a center (half to even) but stays 22.5 in a
// change. The text "22.5" fails in a center, since text there must be a decimal integer.
// ChangeValues takes only a list whose elements are already 32-bit floats, so a plain integer
// element ends the conversion of the whole sheet.
HALVANE_BALANCE_RECORD(MSP_Shot_Type, "Shot_Type", MSP_Shot_Type_COLUMNS);

// How a bullet travels.
#define MSP_Shot_Flight_COLUMNS(X)         \
  HALVANE_SHOT_CARD_COLUMNS(X)             \
  X(base::List<base::Text>, ChangeColumns) \
  X(base::List<float>, ChangeValues)       \
  X(base::List<int32_t>, ChangeTypes)      \
  X(float, BulletSpeed_Rate)               \
  X(base::Text, EaseType)                  \
  X(int32_t, FlightType)                   \
  X(int32_t, Guided_AngleChangeCount)      \
  X(float, Guided_AngleChangeCheck)        \
  X(float, Guided_AngleChangeMax)          \
  X(float, Guided_AngleChangeTime)         \
  X(float, Trajectory_BaseDistance)        \
  X(float, Trajectory_Angle)               \
  X(int32_t, Trajectory_RicochetType)
// This card has no MergingGroup, InitAppearType_OnShot or InitAngle, so its change lists follow
// the shared block directly. Counting elements as the Shop record does, with the first column at
// element 2, the 14 shared columns fill 2 to 15 and ChangeColumns is element 16 here but 19 in
// Shot_Type. Positions taken from one card therefore do not fit another, even where the column
// names agree.
HALVANE_BALANCE_RECORD(MSP_Shot_Flight, "Shot_Flight", MSP_Shot_Flight_COLUMNS);

// The bullet itself. Its ChangeValues is one JSON text (an array of arrays), not a float list.
#define MSP_Shot_Bullet_COLUMNS(X)                 \
  HALVANE_SHOT_CARD_COLUMNS(X)                     \
  X(base::List<base::Text>, ChangeColumns)         \
  X(base::Text, ChangeValues)                      \
  X(base::List<int32_t>, ChangeTypes)              \
  X(base::Text, BulletPrefab)                      \
  X(base::List<base::Text>, BulletPrefabList)      \
  X(float, BulletSpeed)                            \
  X(float, BulletObjectIgnoreTime)                 \
  X(float, BulletDuration)                         \
  X(int32_t, DurationReactionType)                 \
  X(base::Text, DurationReaction_FX)               \
  X(int32_t, BulletHitTiming)                      \
  X(int32_t, HitCountMob)                          \
  X(base::List<int32_t>, New_Duration)             \
  X(int32_t, CrashReactionType_Mob)                \
  X(int32_t, ReactionCountMob)                     \
  X(base::List<float>, ReactionCountMob_Gimmick)   \
  X(base::List<int32_t>, ObjectType)               \
  X(base::List<int32_t>, CrashReactionType_Obj)    \
  X(base::List<base::Text>, ReactionTypeFX_Obj)    \
  X(int32_t, ReactionCountObj)                     \
  X(base::List<int32_t>, New_CrashObject)          \
  X(int32_t, CrashReactionType_Ground)             \
  X(base::Text, ReactionTypeFX_Ground)             \
  X(int32_t, ReactionCountGround)                  \
  X(base::List<int32_t>, New_CrashGround)          \
  X(int32_t, LookAt3D)                             \
  X(int32_t, Is3DObject)                           \
  X(base::List<int32_t>, BulletOwnerType)          \
  X(base::List<int32_t>, ReactionTargetType)       \
  X(base::List<int32_t>, CrashReactionType_Bullet) \
  X(base::List<float>, CrashReactionType_Gimmick)  \
  X(base::List<base::Text>, ReactionTypeFX_Bullet) \
  X(base::List<int32_t>, ReactionCountBullet)      \
  X(base::Text, HitFX)                             \
  X(base::Text, ExplosionFX)                       \
  X(base::Text, SoundHitFX)                        \
  X(base::Text, OverrideStatusEffect)
// As a text column, ChangeValues accepts cells that the float lists of the other two cards refuse.
// A list cell [[1, 2], [3]] is stored as its JSON text, while in Shot_Type its inner lists are the
// wrong kind of element. An empty cell becomes "" here but fails there, so a reader must expect an
// empty text before parsing. The true list columns, such as New_Duration or ObjectType, still need
// a list cell in every row, if only an empty one.
HALVANE_BALANCE_RECORD(MSP_Shot_Bullet, "Shot_Bullet", MSP_Shot_Bullet_COLUMNS);

}  // namespace halvane
