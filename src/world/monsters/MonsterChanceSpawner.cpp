#include "world/monsters/MonsterChanceSpawner.h"

#include <utility>

#include "base/Format.h"
#include "base/NumberFormat.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "world/maps/TileProperty_Component.h"
#include "world/monsters/MonsterStageLink.h"
#include "world/stage/data/Data_FieldBossMonsterSpawn.h"
#include "world/stage/data/StageDataSet.h"

namespace halvane {

namespace {

using Parameter = ZF_TilerProperty_Parameter;
using SpawnType = GameDefine::MonsterSpawnType;

}  // namespace

const Data_FieldBossMonsterSpawn* MonsterChanceSpawner::StageRoll() {
  if (!MonsterStageLinks::stage) return nullptr;
  const std::shared_ptr<StageDataSet> stage = MonsterStageLinks::stage->RunningStageData();
  if (!stage || !stage->fieldBossMonsterSpawnTotalData) return nullptr;
  return &stage->fieldBossMonsterSpawnTotalData->currentFieldBossMonsterSpawn;
}

void MonsterChanceSpawner::UseTestRoll() {
  if (!MonsterStageLinks::stage) return;
  const GameDefine::MonsterGrade wanted = MonsterStageLinks::stage->TestSpawnSpecialMonsterGrade();
  const std::shared_ptr<StageDataSet> stage = MonsterStageLinks::stage->RunningStageData();
  if (wanted == GameDefine::MonsterGrade::None || !stage || !stage->fieldBossMonsterSpawnTotalData) return;
  Data_TotalFieldBossMonsterSpawn& total = *stage->fieldBossMonsterSpawnTotalData;
  for (const Json_FieldBossMonsterSpawn& rule : total.FieldBossMonsterSpawns) {
    if (rule.MonID.empty() || SpawnerSupport::GradeOf(rule.MonID.front()) != wanted) continue;
    // The tester's grade shows on every tile: the rule's roll, certain to appear.
    total.currentFieldBossMonsterSpawn = Data_FieldBossMonsterSpawn(rule);
    total.currentFieldBossMonsterSpawn.AppearChance = 1;
    return;
  }
}

void MonsterChanceSpawner::Put(Parameter key, const std::string& value) {
  datas.insert_or_assign(key, value);
  if (auto* tile = gameObject()->GetComponent<TileProperty_Component>()) {
    tile->GetDictionary().insert_or_assign(key, value);
  }
}

void MonsterChanceSpawner::Init(const ParamDict& parameters) {
  if (&parameters != &datas) datas = parameters;
  SpawnerParameterReader reader(datas, SpawnerSupport::TileName(gameObject()));
  SpawnRange = reader.Int(Parameter::Map_Object_MobSpawnChance_Spawn_Range).value_or(1);
  if (const std::string* key = reader.Find(Parameter::Map_Object_MobSpawnChance_MonsterData_Key))
    jsonKey = *key;
  if (const std::string* range = reader.Find(Parameter::Map_Object_MobSpawnChance_Detection_Range))
    detectionRange = *range;
  const bool read = ReadSpawnSettings(reader, SpawnType::Trigger) && reader.ok();
  const Data_FieldBossMonsterSpawn* roll = StageRoll();
  // The boss reads its key, level and attack type from the tile's own parameters.
  Put(Parameter::MobSpawn_AtkType, "1");
  if (roll && roll->MonID) {
    Put(Parameter::MobSpawn_ID, *roll->MonID);
    Put(Parameter::MobSpawn_LV, base::ToString(roll->Level));
    if (const auto grade = SpawnerSupport::GradeOf(*roll->MonID)) monsterGrade = *grade;
  }
  totalSpawnCount = roll && roll->MonID ? roll->Count : 0;
  parametersRead_ = read;
  if (!parametersRead_) CanSpawn = false;
  if (CanSpawn) SetSpawnPos();
}

int32_t MonsterChanceSpawner::InitAmount(const MonsterTileParameters& parameters,
                                         const base::Vector3& position) {
  datas = parameters;
  SpawnPos = position;
  CanSpawn = true;
  if (AppSwitch::IsLog()) UseTestRoll();
  const Data_FieldBossMonsterSpawn* roll = StageRoll();
  // A stage without a field-boss record, or a roll without a boss, shows nothing.
  if (!roll || !roll->MonID || !GameUtils::RandomBoolFromPercent(roll->AppearChance)) {
    CanSpawn = false;
    return 0;
  }
  Init(datas);
  // The inherited start test never spawns here (the tile's own chance is 0): a hero who came
  // before the start gets the bosses now.
  if (Action_Trigger && CanSpawn) {
    auto action = std::exchange(Action_Trigger, nullptr);
    action();
  }
  return 0;
}

void MonsterChanceSpawner::OnReadyTriggerEnter(engine::Collider* other) {
  if (!SpawnerSupport::IsHeroSide(other)) return;
  if (CanSpawn) {
    TrySpawnMonster(true);
    return;
  }
  // Held until the start: the tile may be gone by then, and the action then does nothing.
  const engine::Ref<MonsterChanceSpawner> self(this);
  Action_Trigger = [self] {
    if (MonsterChanceSpawner* spawner = self.Get()) spawner->TrySpawnMonster(true);
  };
}

void MonsterChanceSpawner::SpawnMonster(bool AIOnOff) {
  Monster* monster = SpawnMonster(datas, SpawnPos, AIOnOff);
  if (!monster || SpawnerSupport::IsDemoPlay()) return;
  SpawnerSupport::StartSpawnEffect(SpawnPos, monsterGrade);
}

Monster* MonsterChanceSpawner::SpawnMonster(const MonsterTileParameters& parameters,
                                            const base::Vector3& position, bool AIOnOff) {
  MonsterManager* manager = MonsterManager::Current();
  Monster* monster = manager ? manager->Place(position) : nullptr;
  if (!monster) {
    GameUtils::Error(base::Format("{0}: no field boss to spawn", SpawnerSupport::TileName(gameObject())));
    TakeBack();
    return nullptr;
  }
  // Counted when placed (by TrySpawnMonster): a boss still on its way keeps the room open.
  monster->countedForRoom = true;
  Watch(*monster);
  monster->transform()->SetPosition({position.x, manager->MonsterSpawnPosY, position.z});
  monster->transform()->SetLocalRotation(base::Quaternion::identity());
  const engine::Ref<Monster> self(monster);
  const float duration = manager->MonsterSpawnDuration;
  // Once its model is there the boss joins the lists and falls to the ground; the AI starts on
  // landing.
  auto arrive = [self, AIOnOff, duration] {
    Monster* boss = self.Get();
    if (!boss) return;
    if (MonsterManager* now = MonsterManager::Current()) now->monsterSpawnList.emplace_back(boss);
    if (MonsterRoomLink* room = MonsterRoomLink::registered) room->AddActorToList(*boss);
    const base::Vector3 at = boss->transform()->position();
    engine::Tween::Move(boss->transform(), {at.x, MonsterStageLinks::GroundY(), at.z}, duration)
        .SetEase(engine::Ease::InCubic)
        .SetTarget(boss)
        .OnComplete([self, AIOnOff] {
          if (self && AIOnOff) self->TryStartAI();
        });
  };
  failedNow_ = false;
  // The set-up names its own model callback first; the arrival is added after it.
  manager->StartInit(monster->Init(parameters, nullptr));
  if (!self || failedNow_) return nullptr;
  if (monster->IsInitialized) {
    arrive();
  } else {
    monster->AddModelLoadCompleteAction(arrive);
  }
  return monster;
}

void MonsterChanceSpawner::SetDatasToTileParameters() {
  ParamDict out;
  out.insert_or_assign(Parameter::Map_Object_MobSpawnChance_Spawn_Range, base::ToString(SpawnRange));
  out.insert_or_assign(Parameter::Map_Object_MobSpawnChance_MonsterData_Key, jsonKey);
  out.insert_or_assign(Parameter::Map_Object_MobSpawnChance_Detection_Range, detectionRange);
  if (auto* tile = gameObject()->GetComponent<TileProperty_Component>()) tile->SetDictionary(out);
}

}  // namespace halvane
