/*
 * Names the numbers that link a room's stored text to the code reading it: the parameter keys of
 * tile objects and the direction flags of rooms. A tile object receives its parameters as a map
 * from key to text and looks up the keys it knows. Monster set-up, for instance, reads
 * MobSpawn_ID, MobSpawn_LV and MobSpawn_AtkType, parses the number texts itself and gives up when
 * one is malformed. The direction flags are separate bits, so a room with exits to the right and
 * up holds 2 + 8 = 10. The value 1 names no direction.
 */
#pragma once

#include "common/EnumInfo.h"

// The integer keys of a tile object's text parameters, in blocks by the kind of tile object that
// reads them. The numbers stand in the room records, so they stay fixed; each reading class keeps
// its own default for a key that is absent.
namespace halvane {

// Each key carries its number explicitly because the order here does not follow the values:
// 900100000 stands before 900000001, and the village keys near 1060000 come after both. Inserting
// or moving a line therefore changes no other key, but a new key needs a number that is not yet
// taken. Kinds of object sit in spaced blocks, such as 100000000, 100010000 and 100020000 for
// three of the traps, which leaves room to grow. The 40000 block is shared: monster keys run to
// 40014 and hero keys follow from 40015. The largest value, 900100000, still fits a signed 32-bit
// integer.
HALVANE_ENUM(
    ZF_TilerProperty_Parameter, Map_Object_Hero_In_Direction = 10000, Map_Object_Hero_In_PosType = 10001,
    Map_Object_Hero_In_SpawnIndex = 10002, Stage_Load_Next = 30000, Stage_Load_ID = 30001,
    Stage_Load_Direction = 30002, Stage_Load_Map = 30003, Stage_Load_MapIndex = 30004,
    Stage_Load_Type = 30005, MobSpawn_ID = 40000, MobSpawn_LV = 40001, MobSpawn_AtkType = 40002,
    MobSpawn_Spawn_Default = 40003, MobSpawn_Spawn_Trigger = 40004, MobSpawn_Spawn_KillCount = 40005,
    MobSpawn_Spawn_Delay = 40006, MobSpawn_FreeMove = 40007, MobSpawn_MovePath = 40008,
    MobSpawn_Spawn_Chance = 40009, MobSpawn_SpawnDB_KEY_LV = 40010, MobSpawn_SpawnDB_LV = 40011,
    MobSpawn_RespawnTime = 40012, MobSpawn_Floor = 40013, UniqueMonsterIndex = 40014,
    HeroSpawn_SpawnDB_KeyIndex = 40015, HeroSpawn_ID = 40016, HeroSpawn_Grade = 40017, HeroSpawn_LV = 40018,
    HeroSpawn_TeamIndex = 40019, Map_Object_Side_Object_Position_X_List = 50020000,
    Map_Object_Side_Object_Position_Y_List = 50020001, Map_Object_Side_Object_IndexList = 50020002,
    Map_Object_Side_Object_BGIndex = 50020003, Map_Object_SpearField_0_Start_Type = 100000000,
    Map_Object_SpearField_0_Start_Delay = 100000001, Map_Object_SpearField_0_Change_Delay_0_to_1 = 100000002,
    Map_Object_SpearField_0_Change_Delay_1_to_0 = 100000003, Map_Object_SpearField_0_Damage = 100000004,
    Map_Object_SpearField_0_Damage_Interval = 100000005, Map_Object_AreaAttack_0_Direction = 100010000,
    Map_Object_AreaAttack_0_Targeting_Type = 100010001, Map_Object_AreaAttack_0_Attack_Type = 100010002,
    Map_Object_AreaAttack_0_Effect_Prefab = 100010003, Map_Object_AreaAttack_0_Shot_Type = 100010004,
    Map_Object_AreaAttack_0_Damage = 100010005, Map_Object_AreaAttack_0_Damage_Interval = 100010006,
    Map_Object_AreaAttack_0_Attack_Cooldown = 100010007, Map_Object_AreaAttack_0_Rotate_Time = 100010008,
    Map_Object_AreaAttack_0_Rotate_Angle = 100010009, Map_Object_AreaAttack_0_Detection_Center = 100010010,
    Map_Object_AreaAttack_0_Detection_Size = 100010011, Map_Object_AreaAttack_0_Trigger_Type = 100010012,
    Map_Object_FloorSawBlade_0_Direction = 100020000, Map_Object_FloorSawBlade_0_Distance = 100020001,
    Map_Object_FloorSawBlade_0_Start_Type = 100020002, Map_Object_FloorSawBlade_0_Start_Delay = 100020003,
    Map_Object_FloorSawBlade_0_Change_Delay_0_to_1 = 100020004,
    Map_Object_FloorSawBlade_0_Change_Delay_1_to_0 = 100020005,
    Map_Object_FloorSawBlade_0_Change_Speed_0_to_1 = 100020006,
    Map_Object_FloorSawBlade_0_Change_Speed_1_to_0 = 100020007, Map_Object_FloorSawBlade_0_Damage = 100020008,
    Map_Object_FloorSawBlade_0_Damage_Interval = 100020009,
    Map_Object_FieldCrowdControl_0_Start_Type = 110000000,
    Map_Object_FieldCrowdControl_0_Start_Delay = 110000001,
    Map_Object_FieldCrowdControl_0_Change_Delay_0_to_1 = 110000002,
    Map_Object_FieldCrowdControl_0_Change_Delay_1_to_0 = 110000003,
    Map_Object_FieldCrowdControl_0_Effect_Type = 110000004,
    Map_Object_FieldCrowdControl_0_Effect_Quantity = 110000005,
    Map_Object_FieldCrowdControl_0_Effect_CheckType = 110000006,
    Map_Object_MobSpawnChance_Spawn_Range = 400000000, Map_Object_MobSpawnChance_Detection_Range = 400000001,
    Map_Object_MobSpawnChance_MonsterData_Key = 400000002, Map_Object_MobSpawnWaveManager_Data = 410000000,
    Map_Object_NPC_SelectShot_Count = 900000000, Map_Object_NPC_SelectShot_Before_Count = 900100000,
    Map_Object_NPC_SelectShot_Gimmick = 900000001, Map_Object_Village_Building_Key = 1060000,
    Map_Object_Village_Building_CurrnetInfo = 1060001, RoomObject_Index = 140000000,
    RoomObject_StepNumber = 140000001, RoomObject_ColliderType = 140010000,
    RoomObject_ColliderSize = 140010001, RoomObject_ColliderDirection = 140010002,
    RoomPassage_Level = 140020000, RoomPassage_Opened = 140020001, RoomPassage_Closed = 140020002)

// A room's exit directions, as flags of its record's `Direction`.
HALVANE_FLAGS(ZF_TileMapProperty_Direction, None = 0, Right = 2, Left = 4, Up = 8, Down = 16)

}  // namespace halvane
