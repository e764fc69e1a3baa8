#pragma once

#include <cstdint>

#include "data/balance/Record.h"

namespace halvane {

// The enemies of each of the three floors of a chapter stage, row "Chapter{0}_Stage{1}_MapTool_Mob".
// Spawner tiles name a floor and a slot; the spawners build the column name
// ("Floor_{f}_{slot}_{member}") and read it through the by-name column table, so these names are
// part of the interface. The columns run family by family, each family floor by floor.

// A chest-box slot of floor f.
#define HALVANE_MAPTOOL_CHEST_SLOT_(X, f, slot)  \
  X(base::Text, Floor_##f##_##slot##_ID)         \
  X(int32_t, Floor_##f##_##slot##_CountMin)      \
  X(int32_t, Floor_##f##_##slot##_CountMax)      \
  X(int32_t, Floor_##f##_##slot##_LvMin)         \
  X(int32_t, Floor_##f##_##slot##_LvMax)         \
  X(int32_t, Floor_##f##_##slot##_FloorCountMin) \
  X(int32_t, Floor_##f##_##slot##_FloorCountMax)

// A monster slot (Mob0 to Mob5, BossMob) of floor f.
#define HALVANE_MAPTOOL_MOB_SLOT_(X, f, slot) \
  X(base::Text, Floor_##f##_##slot##_ID)      \
  X(int32_t, Floor_##f##_##slot##_CountMin)   \
  X(int32_t, Floor_##f##_##slot##_CountMax)   \
  X(int32_t, Floor_##f##_##slot##_LvMin)      \
  X(int32_t, Floor_##f##_##slot##_LvMax)

// An enemy-hero slot (Hero0 to Hero4, BossHero) of floor f.
#define HALVANE_MAPTOOL_HERO_SLOT_(X, f, slot) \
  X(base::Text, Floor_##f##_##slot##_ID)       \
  X(int32_t, Floor_##f##_##slot##_CountMin)    \
  X(int32_t, Floor_##f##_##slot##_CountMax)    \
  X(int32_t, Floor_##f##_##slot##_Grade)       \
  X(int32_t, Floor_##f##_##slot##_LvMin)       \
  X(int32_t, Floor_##f##_##slot##_LvMax)

#define HALVANE_MAPTOOL_MOB_FLOOR_(X, f) \
  HALVANE_MAPTOOL_MOB_SLOT_(X, f, Mob0)  \
  HALVANE_MAPTOOL_MOB_SLOT_(X, f, Mob1)  \
  HALVANE_MAPTOOL_MOB_SLOT_(X, f, Mob2)  \
  HALVANE_MAPTOOL_MOB_SLOT_(X, f, Mob3)  \
  HALVANE_MAPTOOL_MOB_SLOT_(X, f, Mob4)  \
  HALVANE_MAPTOOL_MOB_SLOT_(X, f, Mob5)  \
  HALVANE_MAPTOOL_MOB_SLOT_(X, f, BossMob)

#define HALVANE_MAPTOOL_HERO_FLOOR_(X, f) \
  HALVANE_MAPTOOL_HERO_SLOT_(X, f, Hero0) \
  HALVANE_MAPTOOL_HERO_SLOT_(X, f, Hero1) \
  HALVANE_MAPTOOL_HERO_SLOT_(X, f, Hero2) \
  HALVANE_MAPTOOL_HERO_SLOT_(X, f, Hero3) \
  HALVANE_MAPTOOL_HERO_SLOT_(X, f, Hero4) \
  HALVANE_MAPTOOL_HERO_SLOT_(X, f, BossHero)

// Strength multipliers of the enemy heroes of floor f (1 means unchanged).
#define HALVANE_MAPTOOL_RATES_(X, f)     \
  X(float, Floor_##f##_Hero_ATKRate)     \
  X(float, Floor_##f##_Hero_DEFRate)     \
  X(float, Floor_##f##_Hero_HPRate)      \
  X(float, Floor_##f##_BossHero_ATKRate) \
  X(float, Floor_##f##_BossHero_DEFRate) \
  X(float, Floor_##f##_BossHero_HPRate)

#define HALVANE_MAPTOOL_SKILL_RATES_(X, f) \
  X(float, Floor_##f##_Hero_SkillATKRate)  \
  X(float, Floor_##f##_BossHero_SkillATKRate)

#define MSP_MapTool_Mob_COLUMNS(X)             \
  X(int32_t, StageTheme)                       \
  X(base::Text, FloorTheme)                    \
  HALVANE_MAPTOOL_CHEST_SLOT_(X, 1, ChestBox0) \
  HALVANE_MAPTOOL_CHEST_SLOT_(X, 2, ChestBox0) \
  HALVANE_MAPTOOL_CHEST_SLOT_(X, 3, ChestBox0) \
  HALVANE_MAPTOOL_MOB_FLOOR_(X, 1)             \
  HALVANE_MAPTOOL_MOB_FLOOR_(X, 2)             \
  HALVANE_MAPTOOL_MOB_FLOOR_(X, 3)             \
  HALVANE_MAPTOOL_HERO_FLOOR_(X, 1)            \
  HALVANE_MAPTOOL_HERO_FLOOR_(X, 2)            \
  HALVANE_MAPTOOL_HERO_FLOOR_(X, 3)            \
  HALVANE_MAPTOOL_RATES_(X, 1)                 \
  HALVANE_MAPTOOL_RATES_(X, 2)                 \
  HALVANE_MAPTOOL_RATES_(X, 3)                 \
  HALVANE_MAPTOOL_SKILL_RATES_(X, 1)           \
  HALVANE_MAPTOOL_SKILL_RATES_(X, 2)           \
  HALVANE_MAPTOOL_SKILL_RATES_(X, 3)
HALVANE_BALANCE_RECORD(MSP_MapTool_Mob, "MapTool_Mob", MSP_MapTool_Mob_COLUMNS);

}  // namespace halvane
