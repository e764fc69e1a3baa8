#pragma once

// What a fetched package brings into the balance store, row by row: every entry is inserted
// under its key or replaces the record already there (which keeps its place); nothing is
// removed and no dictionary is replaced, so a later whole-schema load still drops merged rows.
// A map the package carries as nil brings nothing, nor does a nil row (logged). The floor package brings no
// rows at all: the stage flow uses it as fetched.

#include "data/balance/BalanceRows.h"
#include "data/balance/MSP_PackageData_ChapterMonsterData.h"
#include "data/balance/MSP_PackageData_IngameHeroData.h"
#include "data/balance/MSP_PackageData_StageBalanceData.h"

namespace halvane {

// The stage row goes into "NormalStage" under its own Key (a nil row or one without a key
// brings nothing); then Monster, Monster_Skill, StatusEffect, SummonSkill, SkillBuff,
// Shot_Type, Shot_Flight, Shot_Bullet, Buff_Choice, Costume and Hero_Skill.
void MergeStagePackage(IBalanceRows& store, const MSP_PackageData_StageBalanceData& package);

// Hero_Skill, Shot_Type, Shot_Flight, Shot_Bullet, StatusEffect, SummonSkill and SkillBuff;
// the hero's Costume row is not written. Packages merged one after another: the last wins.
void MergeHeroPackage(IBalanceRows& store, const MSP_PackageData_IngameHeroData& package);

// Monster and Monster_Skill.
void MergeChapterMonsterPackage(IBalanceRows& store, const MSP_PackageData_ChapterMonsterData& package);

}  // namespace halvane
