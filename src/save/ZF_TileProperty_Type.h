#pragma once

#include "common/EnumInfo.h"

// The kinds of object a map tile carries. The numbers stand in the map records and the balance
// rows; the names stand in saved stage state (the NPC kinds met in a run), so both stay fixed.
namespace halvane {

HALVANE_ENUM(ZF_TileProperty_Type, None = 0, Map_Object_Hero_In = 1, Map_Object_Hero_Out = 2,
             Map_Object_Stage_Load = 3, Map_Object_Stage_Load_Pub = 3000, Map_Object_MobSpawn = 4,
             Map_Object_Block_0 = 5, Map_Object_LastStage = 6, Map_Object_Block_1 = 7,
             Map_Object_BlockSide_0 = 5001, Map_Object_Side_Left = 5002, Map_Object_Side_Right = 5003,
             Map_Object_TutorialPoint = 8, Map_Object_NPC_SelectShot = 9,
             Map_Object_NPC_SelectShot_Before = 9001, Map_Object_NPC_ClearBoss = 10,
             Map_Object_NPC_ClearFinalBoss = 11, Map_Object_SteelBlock_0 = 5000,
             Map_Object_SpearField_0 = 10000, Map_Object_AreaAttack_0 = 10001,
             Map_Object_FloorSawBlade_0 = 10002, Map_Object_FieldCrowdControl_0 = 11000,
             Map_Object_MobSpawnChance = 40000, Map_Object_MobSpawnWaveManager = 41000,
             Map_Object_NPC_Pub_Bonus_Item = 50000, Map_Object_NPC_Pub_Bonus_Ability = 50001,
             Map_Object_Pub_Out = 50002, Map_Object_Village = 941102, Map_Object_MobSpawnDB_KEY_LV = 12,
             Map_Object_MobSpawnDB_LV = 13, Map_Object_HeroSpawnDB_KEY_LV = 15,
             Map_Object_EnemySpawnDB_KEY_LV = 16, Map_Object_Room = 14000, Map_Object_RoomCollider = 14001,
             Map_Object_RoomPassage = 14002, Map_Object_Decoration_Type_Gold = 60000,
             Map_Object_Decoration_Type_Boss = 60001, Map_Object_Decoration_Type_Normal = 60002,
             Map_Object_Decoration_Type_Default = 60003)

}  // namespace halvane
