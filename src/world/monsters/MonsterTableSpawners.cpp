/*
 * Turns spawner tiles into monsters and AI heroes, taking keys, level ranges, grades and rates
 * from balance-table rows whose column names are built from floor and slot, such as
 * "Floor_2_Mob3_LvMin". Reading and starting are separate steps: an Init fills the spawner's
 * fields from the tile and the row, then InitAmount starts the spawn and returns how many enemies
 * it brought. Monsters go through the base spawner's start and come back here for placement, while
 * heroes are taken straight from a pool. Failed table reads are logged and leave fields as they
 * were, so earlier or default values can still be in use afterwards. The running stage, the room
 * and the managers are reached through globals that may be null, and are tested where they are
 * used.
 */
#include "world/monsters/MonsterTableSpawners.h"

#include <stdexcept>
#include <utility>

#include "base/Format.h"
#include "battle/heroes/OtherPlayer.h"
#include "battle/heroes/OtherPlayerData.h"
#include "battle/heroes/PlayerManager.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/ColumnTable.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MapToolSchemas.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "save/StageDataUtils.h"
#include "world/monsters/MonsterStageLink.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/StageDataSet.h"

namespace halvane {

namespace {

using Parameter = ZF_TilerProperty_Parameter;
using SpawnType = GameDefine::MonsterSpawnType;

// Null when no stage is linked, so callers test the result before reading the stage type or key.
// The shared pointer keeps the data alive while the caller uses it.
std::shared_ptr<StageDataSet> RunningStage() {
  return MonsterStageLinks::stage ? MonsterStageLinks::stage->RunningStageData() : nullptr;
}

// The tables write "0" for an empty slot, so it counts the same as an empty text.
bool IsUnset(const std::string& key) { return key.empty() || key == "0"; }

// One column read of a slot: the value or the column's name for the error line.
struct SlotRead {
  // A reference, not a copy: a SlotRead must not outlive the row it reads.
  const MSP_MapTool_Mob& row;
  std::string prefix;  // "Floor_2_Mob3"
  // Latches the first column that was not found. Once it is set, later reads return nullopt
  // without a lookup, so a caller can read a whole slot in sequence, test once at the end and
  // still name the column that failed first.
  std::string missing;
  std::optional<int32_t> Int(const char* suffix) {
    if (!missing.empty()) return std::nullopt;
    std::optional<int32_t> value = MapToolSlots::Int(row, prefix + suffix);
    if (!value) missing = prefix + suffix;
    return value;
  }
  // Takes the full column name instead of a suffix, because the hero rates are stored once per
  // floor and not under the slot's own prefix.
  std::optional<float> Float(const std::string& column) {
    if (!missing.empty()) return std::nullopt;
    std::optional<float> value = MapToolSlots::Float(row, column);
    if (!value) missing = column;
    return value;
  }
  std::optional<std::string> Text(const char* suffix) {
    if (!missing.empty()) return std::nullopt;
    std::optional<std::string> value = MapToolSlots::Text(row, prefix + suffix);
    if (!value) missing = prefix + suffix;
    return value;
  }
};

void LogMissingColumn(const std::string& column) {
  GameUtils::Error(base::Format("map-tool row: no column {0}", column));
}

}  // namespace

// ---- the map-tool row --------------------------------------------------------------------------

std::string MapToolSlots::MonsterSlot(int32_t n) {
  if (n >= 7 && n <= 9) return "ChestBox0";
  if (n == 6) return "BossMob";
  return base::Format("Mob{0}", n);
}

std::string MapToolSlots::HeroSlot(int32_t n) { return n == 106 ? "BossHero" : base::Format("Hero{0}", n); }

std::string MapToolSlots::StageRowKey() {
  const std::shared_ptr<StageDataSet> stage = RunningStage();
  return (stage ? stage->stageLevel.str() : std::string()) + "_MapTool_Mob";
}

// The returned pointer is borrowed from the balance table and must not be deleted. Null covers
// both a missing balance manager and an unknown key.
const MSP_MapTool_Mob* MapToolSlots::Row(const std::string& key) {
  MSPManager* balance = StageDataLinks::Instance().Balance();
  if (!balance) return nullptr;
  const auto& rows = balance->Rows<MSP_MapTool_Mob>();
  const auto it = rows.find(key);
  return it == rows.end() ? nullptr : it->second.get();
}

bool MapToolSlots::IsNormalStage() {
  const std::shared_ptr<StageDataSet> stage = RunningStage();
  return stage && stage->stageType == GameDefine::StageType::Normal;
}

// ColumnPtr gives null for a column it cannot supply. Turning that into nullopt here keeps "no
// such column" apart from a stored 0.
std::optional<int32_t> MapToolSlots::Int(const MSP_MapTool_Mob& row, const std::string& column) {
  const int32_t* value = ColumnPtr<int32_t>(row, column);
  return value ? std::optional<int32_t>(*value) : std::nullopt;
}

std::optional<float> MapToolSlots::Float(const MSP_MapTool_Mob& row, const std::string& column) {
  const float* value = ColumnPtr<float>(row, column);
  return value ? std::optional<float>(*value) : std::nullopt;
}

std::optional<std::string> MapToolSlots::Text(const MSP_MapTool_Mob& row, const std::string& column) {
  const base::Text* value = ColumnPtr<base::Text>(row, column);
  return value ? std::optional<std::string>(value->str()) : std::nullopt;
}

bool MapToolSlots::Names(const MSP_MapTool_Mob& row, const std::string& column) {
  const std::optional<std::string> id = Text(row, column);
  return id && !IsUnset(*id);
}

// ---- the table-driven monster spawners --------------------------------------------------------

void TableMonsterSpawner::Remember(const ParamDict& parameters) {
  datas = parameters;
  lastRead_ = &parameters;
  lastContents_ = parameters;
}

// Both tests must hold, so the same dictionary edited in place also counts as new and is read
// again.
bool TableMonsterSpawner::IsLastRead(const MonsterTileParameters& parameters) const {
  // The same dictionary object as last read; the contents guard a new one at a reused address.
  return lastRead_ == &parameters && lastContents_ && *lastContents_ == parameters;
}

// Call it after `spawnerStat.key` is set, since the grade is looked up from that key; with no
// grade found the old one stays. A missing delay likewise keeps the old delay, but a missing
// chance goes back to 1.
void TableMonsterSpawner::ReadSpawnSettings(SpawnerParameterReader& reader) {
  if (const auto grade = SpawnerSupport::GradeOf(spawnerStat.key)) monsterGrade = *grade;
  monsterSpawnType = reader.SpawnType(SpawnType::Default, monsterSpawnKillCount);
  if (const std::optional<int32_t> delay = reader.Int(Parameter::MobSpawn_Spawn_Delay))
    spawnDelay = static_cast<float>(*delay);
  spawnChance = reader.Float(Parameter::MobSpawn_Spawn_Chance).value_or(1);
  // Any problem the reader met is remembered here, and TrySpawnMonsterStart later refuses to spawn
  // because of it.
  parametersRead_ = reader.ok();
}

// Works on `datas`, so Remember must have run. The key and level are written together at the very
// end, so any failure leaves the previous pair whole. Outside a Normal stage no row is consulted
// and only the closing error line is reached.
void TableMonsterSpawner::ReadMonsterSlot(int32_t n) {
  const std::string* floorText =
      datas.contains(Parameter::MobSpawn_Floor) ? &datas.at(Parameter::MobSpawn_Floor) : nullptr;
  const std::string floor = floorText ? *floorText : std::string();
  std::string key;
  if (MapToolSlots::IsNormalStage()) {
    const std::string rowKey = MapToolSlots::StageRowKey();
    const MSP_MapTool_Mob* row = MapToolSlots::Row(rowKey);
    if (!row) {
      GameUtils::Error("몬스터Key/Lv 스포너 Key Not Found MapTool_MobList : " + rowKey);
      return;
    }
    const std::string slot = MapToolSlots::MonsterSlot(n);
    SlotRead read{*row, "Floor_" + floor + "_" + slot, {}};
    std::optional<int32_t> lvMin, lvMax;
    std::optional<std::string> id;
    if (!floorText) {
      // Without a floor no column name can be built, so the parameter's name is put in as the
      // missing item and the shared error path below reports it.
      read.missing = "MobSpawn_Floor";
    } else {
      // The two counts are read only to check that they exist. Their values are dropped, but a row
      // without either column fails the slot before the level range is tried.
      read.Int("_CountMin");
      read.Int("_CountMax");
      lvMin = read.Int("_LvMin");
      lvMax = read.Int("_LvMax");
      id = read.Text("_ID");
    }
    if (!read.missing.empty()) {
      GameUtils::Error("몬스터Key/Lv 스포너 " + floor + " -> " + slot + " 데이터 null!");
      LogMissingColumn(read.missing);
    } else {
      // Safe to dereference: an empty `missing` means that each read above succeeded, so `id`,
      // `lvMin` and `lvMax` all hold values. An ID of "0" falls through to the error line, which
      // then prints that "0".
      key = *id;
      if (!IsUnset(key)) {
        spawnerStat.key = key;
        spawnerStat.level = GameUtils::EngineRandom().Range(*lvMin, *lvMax);
        GameUtils::Log(base::Format("몬스터Key/Lv 스포너 스폰타입 -> {0}", n));
        return;
      }
    }
  }
  GameUtils::Error("몬스터Key/Lv 스포너 " + floor + " -> " + key + " 키 없음!");
}

bool TableMonsterSpawner::ReadyStart(const MonsterTileParameters& parameters, const base::Vector3& position) {
  // Skipping the read for a known dictionary matters because Init draws a new random level. The
  // count, position and CanSpawn are reset on each start either way.
  if (!IsLastRead(parameters)) Init(parameters);
  spawnCount = 0;
  SpawnPos = position;
  CanSpawn = true;
  if (spawnerStat.key.empty()) {
    GameUtils::Error(
        base::Format("{0}: no monster key; the tile spawns nothing", SpawnerSupport::TileName(gameObject())));
    return false;
  }
  return true;
}

int32_t TableMonsterSpawner::InitAmount(const MonsterTileParameters& parameters,
                                        const base::Vector3& position) {
  if (!ReadyStart(parameters, position)) return 0;
  const int32_t result = StartResult();
  if (result == 0 && logStarts_) GameUtils::Error("MonsetDB_KEY_LV_Spawner 스폰 실패!");
  return result;
}

int32_t TableMonsterSpawner::InitAmount_Wave(const MonsterTileParameters& parameters,
                                             const base::Vector3& position, float delay) {
  // A later wave does not test the key before starting the tile: an empty one starts nothing.
  if (!ReadyStart(parameters, position)) return 0;
  // Set after ReadyStart, because the Init it may run writes the tile's own delay and spawn type
  // into these same fields.
  spawnDelay = delay;
  monsterSpawnType = SpawnType::Wave;
  return StartResult();
}

// Returning true means the start passed its gates, not that a monster is already standing. Wrong
// parameters, a lost roll and the Trigger type each give false.
bool TableMonsterSpawner::TrySpawnMonsterStart() {
  if (!parametersRead_) CanSpawn = false;
  // CanSpawn is tested first, so a blocked spawner does not use up a random roll.
  const bool roll = CanSpawn && GameUtils::RandomBoolFromPercent(spawnChance);
  if (!roll) {
    if (logStarts_)
      GameUtils::Error(
          base::Format("MonsetDB_KEY_LV_Spawner 스폰 실패 {0} / 확률:{1}", CanSpawn, spawnChance));
    return false;
  }
  if (monsterSpawnType == SpawnType::Trigger) {
    if (logStarts_) GameUtils::Error("MonsetDB_KEY_LV_Spawner 스폰 실패 Trigger타입!");
    return false;
  }
  // Raised around the calls below, so that code running inside TrySpawnMonster can tell a spawn
  // made by the start from a later one. It must be lowered again before returning.
  countedByStart_ = true;
  if (monsterSpawnType == SpawnType::Default) {
    TrySpawnMonster(false);
  } else if (monsterSpawnType == SpawnType::KillCount || monsterSpawnType == SpawnType::Wave) {
    // Kill-count and wave spawns pass true where the default type passes false.
    TrySpawnMonster(true);
  }
  countedByStart_ = false;
  return true;
}

engine::Task<bool> TableMonsterSpawner::InitMonster(Monster& monster,
                                                    const MonsterTileParameters& parameters) {
  // Hands over the stored stat, so the monster gets the key and level settled when the tile was
  // read, with no new draw.
  return monster.Init(spawnerStat, parameters, nullptr);
}

void TableMonsterSpawner::SpawnMonster(bool AIOnOff) {
  if (monsterSpawnType == SpawnType::Wave) {
    // The qualified name calls the base version directly; an unqualified call would come back to
    // this override.
    MonsterSpawner::SpawnMonster(AIOnOff);
    return;
  }
  // Worked out before the spawn, so the choice does not depend on what spawning does to
  // `delayedFire_`.
  const bool effect = effectOnDelayed_ && delayedFire_;
  SpawnMonster(datas, SpawnPos, AIOnOff);
  if (effect) SpawnerSupport::StartSpawnEffect(SpawnPos, monsterGrade);
}

// Has two outcomes after PlaceAndInit. The staggered one hides the monster and leaves AI start,
// room list and layers to a timer; the immediate one does them now. Both return the monster, so a
// staggered one is returned before the room's list knows it.
Monster* TableMonsterSpawner::PlaceStaggered(const MonsterTileParameters& parameters,
                                             const base::Vector3& position, bool AIOnOff) {
  Monster* monster = PlaceAndInit(parameters, position);
  if (!monster) return nullptr;
  MonsterManager* manager = MonsterManager::Current();
  MonsterStageLink* stage = MonsterStageLinks::stage;
  const bool staggerType =
      staggerEverywhere_ || StageDataUtils::CheckLoadTileMap(MonsterStageLinks::RunningStageType());
  // The model may still be loading. If it is there its layer is set at once, otherwise the work is
  // queued for load completion, where the monster, its model and the stage are all tested again
  // because any may be gone by then.
  auto modelLayer = [](Monster& m) {
    MonsterStageLink* now = MonsterStageLinks::stage;
    if (!now) return;
    if (m.ModelActor) {
      now->SetModelLayer(m.ModelActor->gameObject());
      return;
    }
    const engine::Ref<Monster> self(&m);
    m.AddModelLoadCompleteAction([self] {
      if (self && self->ModelActor && MonsterStageLinks::stage)
        MonsterStageLinks::stage->SetModelLayer(self->ModelActor->gameObject());
    });
  };
  if (stage && manager && manager->MonsterSpawnDelay > 0 && staggerType) {
    stage->SetTransparentLayer(monster->gameObject());
    engine::Transform* parent = monster->transform()->parent();
    // The parent's child count includes this monster, so successive spawns wait longer. With a
    // delay of 0.5 and two monsters already under the parent, waiting is 3 and this one appears
    // after 1.5 seconds. Without a parent it waits one delay.
    const int32_t waiting = parent ? parent->childCount() : 1;
    const double seconds = static_cast<double>(manager->MonsterSpawnDelay) * waiting;
    const engine::Ref<Monster> self(monster);
    const MonsterGrade grade = monster->monsterGrade;
    // Runs later, so it holds a Ref instead of a raw pointer and fetches the room and stage
    // afresh. The AI is started here whatever AIOnOff said. Binding the timer to the monster ends
    // it when the monster is destroyed.
    engine::Timer(seconds, [self, grade, modelLayer] {
      Monster* m = self.Get();
      if (!m) return;
      SpawnerSupport::StartSpawnEffect(m->transform()->position(), grade);
      m->TryStartAI();
      if (MonsterRoomLink* room = MonsterRoomLink::registered) room->AddActorToList(*m);
      if (MonsterStageLinks::stage) MonsterStageLinks::stage->SetObjectLayer(m->gameObject());
      modelLayer(*m);
    }).AddTo(monster, engine::EndOn::Destroy);
    return monster;
  }
  if (AIOnOff) monster->TryStartAI();
  if (MonsterRoomLink* room = MonsterRoomLink::registered) room->AddActorToList(*monster);
  if (stage) stage->SetObjectLayer(monster->gameObject());
  modelLayer(*monster);
  return monster;
}

void MonsterDB_KEY_LV_Spawner::Init(const ParamDict& parameters) {
  // Must come first: the reader and ReadMonsterSlot both use `datas`, which this call fills.
  Remember(parameters);
  SpawnerParameterReader reader(datas, SpawnerSupport::TileName(gameObject()));
  if (const std::optional<int32_t> slot = reader.Int(Parameter::MobSpawn_SpawnDB_KEY_LV))
    spawnTypeNum = *slot;
  if (const std::string* index = reader.Find(Parameter::UniqueMonsterIndex)) UniqueMonsterIndex = *index;
  // Before ReadSpawnSettings, which derives the grade from the key found here.
  ReadMonsterSlot(spawnTypeNum);
  ReadSpawnSettings(reader);
}

void MonsterDB_LV_Spawner::Init(const ParamDict& parameters) {
  Remember(parameters);
  SpawnerParameterReader reader(datas, SpawnerSupport::TileName(gameObject()));
  if (const std::optional<int32_t> slot = reader.Int(Parameter::MobSpawn_SpawnDB_LV)) spawnTypeNum = *slot;
  if (const std::string* index = reader.Find(Parameter::UniqueMonsterIndex)) UniqueMonsterIndex = *index;
  const std::string* key = reader.Find(Parameter::MobSpawn_ID);
  // A tile without a usable ID falls back to the default monster instead of an empty key, which
  // ReadyStart would reject.
  spawnerStat.key = key && !IsUnset(*key) ? *key : std::string(Monster::DefaultKey);
  if (MapToolSlots::IsNormalStage()) {
    const std::shared_ptr<StageDataSet> stage = RunningStage();
    // This row is looked up by the current map's key, not by StageRowKey as in the key-and-level
    // spawner.
    const std::string mapKey = stage ? stage->CurrentMapData : std::string();
    const MSP_MapTool_Mob* row = MapToolSlots::Row(mapKey);
    if (!row) {
      GameUtils::Warning("#MonsterDBLV_Spawner# Key Not Found " + mapKey);
    } else {
      // The fallback range, used when the slot number is out of bounds or a level column is
      // missing. If the row itself is missing, no level is drawn and the old one stays.
      int32_t lvMin = 1, lvMax = 2;
      const int32_t t = spawnTypeNum;
      // Tens give the floor and units the slot: 23 reads "Floor_3_Mob3" and 16 reads
      // "Floor_2_BossMob". 17 (slot 7) and 30 (floor 4) are out of bounds and keep the range 1, 2.
      const int32_t f = t / 10 + 1, s = t % 10;
      if (t >= 0 && f <= 3 && s <= 6) {
        const std::string prefix =
            base::Format("Floor_{0}_{1}", f, s == 6 ? std::string("BossMob") : "Mob" + std::to_string(s));
        const std::optional<int32_t> min = MapToolSlots::Int(*row, prefix + "_LvMin");
        const std::optional<int32_t> max = MapToolSlots::Int(*row, prefix + "_LvMax");
        if (min && max) {
          lvMin = *min;
          lvMax = *max;
        } else {
          LogMissingColumn(prefix + "_LvMin");
        }
      }
      spawnerStat.level = GameUtils::EngineRandom().Range(lvMin, lvMax);
    }
  }
  ReadSpawnSettings(reader);
}

// ---- hero slots ---------------------------------------------------------------------------------

void HeroSlotValues::ReadSlot(int32_t n, const std::string& floor) {
  std::string key;
  const std::string slot = MapToolSlots::HeroSlot(n);
  if (MapToolSlots::IsNormalStage()) {
    const std::string rowKey = MapToolSlots::StageRowKey();
    const MSP_MapTool_Mob* row = MapToolSlots::Row(rowKey);
    if (!row) {
      GameUtils::Error("영웅Key/Lv 스포너 Key Not Found MapTool_MobList : " + rowKey);
      return;
    }
    SlotRead read{*row, "Floor_" + floor + "_" + slot, {}};
    const std::optional<int32_t> lvMin = read.Int("_LvMin");
    const std::optional<int32_t> lvMax = read.Int("_LvMax");
    const std::optional<int32_t> slotGrade = read.Int("_Grade");
    // Stored at once, before the ID is known to be good. A missing grade column also blocks the ID
    // read after it, so the slot then yields no key.
    if (slotGrade) grade = *slotGrade;
    const std::optional<std::string> id = read.Text("_ID");
    if (id) {
      // The rates follow the key: a failure among them keeps what was read so far.
      const std::string prefix = "Floor_" + floor + "_" + (n == 106 ? "BossHero" : "Hero");
      if (const auto v = read.Float(prefix + "_ATKRate")) atkRate = *v;
      if (const auto v = read.Float(prefix + "_SkillATKRate")) skillATKRate = *v;
      if (const auto v = read.Float(prefix + "_DEFRate")) defRate = *v;
      if (const auto v = read.Float(prefix + "_HPRate")) hpRate = *v;
      key = *id;
    }
    if (!read.missing.empty()) {
      GameUtils::Error("영웅Key/Lv 스포너 " + floor + " -> " + slot + " 데이터 null!");
      LogMissingColumn(read.missing);
    }
    // Deliberately not tied to `read.missing`: a missing rate is logged above, yet the hero still
    // gets its key and level.
    if (!IsUnset(key) && lvMin && lvMax) {
      Key = key;
      level = GameUtils::EngineRandom().Range(*lvMin, *lvMax);
      GameUtils::Log(base::Format("몬스터Key/Lv 스포너 스폰타입 -> {0}", n));
      return;
    }
  }
  GameUtils::Error("몬스터Key/Lv 스포너 " + floor + " -> " + key + " 키 없음!");
}

void HeroSlotValues::SpawnHero(const base::Vector3& tilePosition) const {
  Core* hub = Core::Instance();
  InGamePoolsLink* pools = hub ? hub->inGamePools.Get() : nullptr;
  MSPManager* balance = StageDataLinks::Instance().Balance();
  // Checked before anything is taken from the pool, so this throw leaves nothing to give back.
  if (Key.empty() || !balance || !balance->Rows<MSP_Costume>().contains(Key))
    throw std::runtime_error("no hero row for '" + Key + "'");
  engine::Transform* object = pools ? pools->Spawn(PlayerManager::AllyPool) : nullptr;
  auto* hero = object ? object->gameObject()->GetComponent<OtherPlayer>() : nullptr;
  if (!hero) {
    // An object that came without an OtherPlayer component is returned to the pool before
    // throwing, or it would stay checked out.
    if (object && pools) pools->Despawn(object);
    throw std::runtime_error("no AI hero from the pool");
  }
  PlayerManager* party = PlayerManager::Current();
  // Parenting comes before scale, position and rotation, because the local scale and rotation are
  // relative to the parent.
  if (party && party->playerPos) object->SetParent(party->playerPos.Get(), true);
  const float scale = party ? party->baseScale : 1;
  object->SetLocalScale({scale, scale, scale});
  // Only x and z come from the tile; the height is the stage's ground level.
  object->SetPosition({tilePosition.x, MonsterStageLinks::GroundY(), tilePosition.z});
  object->SetLocalRotation(base::Quaternion::identity());
  if (MonsterStageLinks::stage) MonsterStageLinks::stage->SetObjectLayer(object->gameObject());
  auto data = std::make_shared<OtherPlayerData>(Key, grade, level);
  // The rates go in before the hero receives the data, and the data before Init_Enemy, so the hero
  // is initialised with complete values. It joins the room's list last.
  data->SetRate(atkRate, skillATKRate, defRate, hpRate);
  hero->SetOtherPlayerData(data);
  hero->UniqueMonsterIndex = UniqueIndex;
  hero->Init_Enemy(teamIndex, nullptr);
  hero->fromSpawner = true;
  if (MonsterRoomLink* room = MonsterRoomLink::registered) room->AddActorToList(*hero);
}

void HeroSpawner::Init(const ParamDict& parameters) {
  datas = parameters;
  SpawnerParameterReader reader(datas, SpawnerSupport::TileName(gameObject()));
  if (const std::optional<int32_t> slot = reader.Int(Parameter::HeroSpawn_SpawnDB_KeyIndex))
    spawnTypeNum = *slot;
  if (const std::string* index = reader.Find(Parameter::UniqueMonsterIndex)) UniqueIndex = *index;
  const std::string* floor = reader.Find(Parameter::MobSpawn_Floor);
  ReadSlot(spawnTypeNum, floor ? *floor : std::string());
}

void HeroSpawner::SpawnHero() {
  HeroSlotValues::SpawnHero(transform()->position());
  // Reached only if the spawn did not throw, so a failed hero is not counted.
  ++spawnCount;
}

// Reads the tile on every call, so each start draws a new level. The passed position is ignored in
// favour of the spawner's own transform, and a throw from SpawnHero becomes a logged result of 0.
int32_t HeroSpawner::InitAmount(const MonsterTileParameters& parameters, const base::Vector3&) {
  Init(parameters);
  canSpawn = true;
  spawnCount = 0;
  try {
    SpawnHero();
  } catch (const std::exception& e) {
    GameUtils::Error(base::Format("{0}: {1}", SpawnerSupport::TileName(gameObject()), e.what()));
    GameUtils::Error("HeroDB_KEY_LV_Spawner 스폰 실패!");
    return 0;
  }
  return spawnCount;
}

// ---- the enemy spawner -------------------------------------------------------------------------

void EnemySpawner::Init(const ParamDict& parameters) {
  datas = parameters;
  if (const std::string* index =
          datas.contains(Parameter::UniqueMonsterIndex) ? &datas.at(Parameter::UniqueMonsterIndex) : nullptr)
    hero.UniqueIndex = *index;
  hero.ReadSlot(spawnTypeNum, floor);
}

void EnemySpawner::Init_Monster(const ParamDict& parameters) {
  Remember(parameters);
  SpawnerParameterReader reader(datas, SpawnerSupport::TileName(gameObject()));
  if (const std::string* index = reader.Find(Parameter::UniqueMonsterIndex)) UniqueMonsterIndex = *index;
  ReadMonsterSlot(spawnTypeNum);
  ReadSpawnSettings(reader);
}

void EnemySpawner::SpawnHero() {
  hero.SpawnHero(transform()->position());
  ++spawnCount;
}

// Settles floor and slot, probes the row to choose between hero and monster, and only then reads
// the chosen slot and spawns. If no ID column names anything, neither case is set and the result
// is 0.
int32_t EnemySpawner::InitAmount(const MonsterTileParameters& parameters, const base::Vector3&) {
  SpawnerParameterReader reader(parameters, SpawnerSupport::TileName(gameObject()));
  if (const std::optional<int32_t> slot = reader.Int(Parameter::HeroSpawn_SpawnDB_KeyIndex))
    spawnTypeNum = *slot;
  const std::string* floorText = reader.Find(Parameter::MobSpawn_Floor);
  floor = floorText ? *floorText : std::string("1");
  const std::string rowKey = MapToolSlots::StageRowKey();
  mapToolMob = MapToolSlots::Row(rowKey);
  GameUtils::Log(base::Format("EnemySpawner 층{0} 타입:{1}", floor, spawnTypeNum));
  if (!mapToolMob) {
    // The row must exist; without it the tile spawns nothing.
    GameUtils::Error(base::Format("EnemySpawner {0}: no map-tool row {1}; nothing spawns",
                                  SpawnerSupport::TileName(gameObject()), rowKey));
    return 0;
  }
  const MSP_MapTool_Mob& row = *mapToolMob;
  const std::string at = "Floor_" + floor + "_";
  bool heroCase = false, monsterCase = false;
  // The hero slot wins when both a hero and a monster are named for the same number.
  if (MapToolSlots::Names(row, at + MapToolSlots::HeroSlot(spawnTypeNum) + "_ID")) {
    heroCase = true;
  } else if (MapToolSlots::Names(row, at + base::Format("Mob{0}", spawnTypeNum) + "_ID")) {
    monsterCase = true;
  } else if (spawnTypeNum == 3) {
    if (MapToolSlots::Names(row, at + "BossMob_ID")) {
      // Rewriting the number redirects the reads below. For slot 3 with neither Hero3 nor Mob3
      // named, 6 makes MonsterSlot return "BossMob", and 106 makes HeroSlot return "BossHero". The
      // boss monster is tried first.
      spawnTypeNum = 6;
      monsterCase = true;
    } else if (MapToolSlots::Names(row, at + "BossHero_ID")) {
      spawnTypeNum = 106;
      heroCase = true;
    }
  }
  if (heroCase) Init(parameters);
  if (monsterCase) Init_Monster(parameters);
  SpawnPos = transform()->position();
  CanSpawn = true;
  spawnCount = 0;
  if (heroCase) {
    try {
      SpawnHero();
    } catch (const std::exception& e) {
      GameUtils::Error(base::Format("{0}: {1}", SpawnerSupport::TileName(gameObject()), e.what()));
      GameUtils::Error("HeroDB_KEY_LV_Spawner 스폰 실패!");
      return 0;
    }
  } else if (monsterCase) {
    // Cleared before the start so that the subtraction below covers this start alone: with one
    // spawn counted and one refunded, the result is 0.
    startRefunds_ = 0;
    if (spawnerStat.key.empty() || !TrySpawnMonsterStart()) {
      GameUtils::Error("HeroDB_KEY_LV_Spawner 스폰 실패!");
      return 0;
    }
    spawnCount -= startRefunds_;
    // The monster case reports its count to the manager itself; the hero case only returns it.
    if (MonsterManager* manager = MonsterManager::Current()) manager->AddAllMonster(spawnCount);
  }
  return spawnCount;
}

// ---- the party manager's start ----------------------------------------------------------------

int32_t HeroSpawnerStarts::StartRoom() {
  MonsterRoomLink* room = MonsterRoomLink::registered;
  if (!room) return 0;
  int32_t amount = 0;
  for (const MonsterRoomTile& tile :
       room->TilesOfKind(static_cast<int32_t>(ZF_TileProperty_Type::Map_Object_HeroSpawnDB_KEY_LV))) {
    if (!tile.transform) continue;
    auto* spawner = tile.transform->gameObject()->GetComponent<HeroSpawner>();
    if (!spawner) continue;
    // A first read just to learn the key. InitAmount reads the tile again, so the level that
    // spawns is the one from the second draw.
    spawner->Init(tile.parameters);
    if (spawner->Key.empty()) continue;
    amount += spawner->InitAmount(tile.parameters, tile.transform->position());
  }
  for (const MonsterRoomTile& tile :
       room->TilesOfKind(static_cast<int32_t>(ZF_TileProperty_Type::Map_Object_EnemySpawnDB_KEY_LV))) {
    if (!tile.transform) continue;
    // No early Init here: EnemySpawner's InitAmount must first decide which kind of slot to read.
    if (auto* spawner = tile.transform->gameObject()->GetComponent<EnemySpawner>())
      amount += spawner->InitAmount(tile.parameters, tile.transform->position());
  }
  return amount;
}

}  // namespace halvane
