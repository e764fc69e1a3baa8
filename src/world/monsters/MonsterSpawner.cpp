/*
 * Turns one map tile's parameters into monsters and keeps the room's monster total in step with
 * what really comes up. A start resets the spawn state, reads the parameters, rolls the chance,
 * then spawns at once, sets timers or leaves the spawn for the ready volume. Its return value
 * carries the count of that start, while later spawns are added to the manager directly. A monster
 * that fails its set-up, or a counted timer that is disposed, gives its count back. The flags
 * countedByStart_ and respawning_ tell the shared spawn path which of these counts applies, so
 * they are set around a call and put back after it.
 */
#include "world/monsters/MonsterSpawner.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Format.h"
#include "base/NumberFormat.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/actors/ActorSides.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MonsterSchemas.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "world/maps/TileProperty_Component.h"
#include "world/maps/TileRecords.h"
#include "world/monsters/MonsterStageLink.h"
#include "world/stage/data/StageDataLinks.h"

namespace halvane {

namespace {

using Parameter = ZF_TilerProperty_Parameter;
using SpawnType = GameDefine::MonsterSpawnType;

// Drops brackets and blanks wherever they stand, not just at the ends, so "[0.5, 1, 2]" becomes
// "0.5,1,2". Brackets are not required or matched.
std::string Bare(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '[' && c != ']' && c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
  }
  return out;
}

}  // namespace

// ---- the parameter reader ---------------------------------------------------------------------

const std::string* SpawnerParameterReader::Find(Parameter key) const {
  const auto it = datas_.find(key);
  return it == datas_.end() ? nullptr : &it->second;
}

// ok_ is never set back to true, so one bad value condemns the whole read. Reading still goes on
// afterwards, which lets a single pass log several bad parameters.
void SpawnerParameterReader::Spoil(Parameter key, const std::string& text, const char* what) {
  ok_ = false;
  GameUtils::Error(base::Format("{0}: parameter {1} ({2}) '{3}' is not {4}; the tile spawns nothing", tile_,
                                static_cast<int32_t>(key), EnumToString(key), text, what));
}

std::optional<int32_t> SpawnerParameterReader::Int(Parameter key) {
  const std::string* text = Find(key);
  if (!text) return std::nullopt;
  const std::optional<int32_t> value = base::ParseInt32(*text);
  if (!value) Spoil(key, *text, "a whole number");
  return value;
}

std::optional<float> SpawnerParameterReader::Float(Parameter key) {
  const std::string* text = Find(key);
  if (!text) return std::nullopt;
  std::optional<float> value = base::ParseFloat(*text);
  // Infinity and NaN can come out of a parse but are no use as seconds or as a chance, so they
  // count as unreadable.
  if (value && !std::isfinite(*value)) value.reset();
  if (!value) Spoil(key, *text, "a number");
  return value;
}

std::optional<SpawnerParameterReader::Roam> SpawnerParameterReader::FreeMove() {
  const std::string* text = Find(Parameter::MobSpawn_FreeMove);
  if (!text) return std::nullopt;
  const std::string bare = Bare(*text);
  std::vector<float> values;
  size_t start = 0;
  // Takes one piece per turn and leaves after the piece that has no comma behind it. "1,2,3" gives
  // three turns; a text without commas still gives one.
  while (true) {
    const size_t comma = bare.find(',', start);
    const std::string piece =
        bare.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::optional<float> value = base::ParseFloat(piece);
    if (!value || !std::isfinite(*value)) {
      Spoil(Parameter::MobSpawn_FreeMove, *text, "three numbers");
      return std::nullopt;
    }
    values.push_back(*value);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (values.size() != 3) {
    Spoil(Parameter::MobSpawn_FreeMove, *text, "three numbers");
    return std::nullopt;
  }
  // 2147483520 is the largest float below 2^31, so the cast to int32_t stays defined. An added
  // speed of 3e9 becomes 2147483520, and 2.9 becomes 2.
  const float added = std::clamp(values[2], -2147483520.0f, 2147483520.0f);
  return Roam{values[0], values[1], static_cast<int32_t>(added)};
}

GameDefine::MonsterSpawnType SpawnerParameterReader::SpawnType(GameDefine::MonsterSpawnType none,
                                                               int32_t& killCount) {
  // The order of the tests is the priority: a tile carrying both the Default and the Trigger key
  // is Default. Only presence matters for these two, so their values are never parsed.
  if (Has(Parameter::MobSpawn_Spawn_Default)) return SpawnType::Default;
  if (Has(Parameter::MobSpawn_Spawn_Trigger)) return SpawnType::Trigger;
  if (Has(Parameter::MobSpawn_Spawn_KillCount)) {
    // An unreadable count leaves killCount as it was and the type is still KillCount; the spoilt
    // reader is what stops the tile.
    if (const std::optional<int32_t> count = Int(Parameter::MobSpawn_Spawn_KillCount)) killCount = *count;
    return SpawnType::KillCount;
  }
  return none;
}

// ---- shared support ---------------------------------------------------------------------------

std::optional<GameDefine::MonsterGrade> SpawnerSupport::GradeOf(const std::string& key) {
  IBalanceRows* rows = StageDataLinks::Instance().Balance();
  if (!rows) return std::nullopt;
  const auto& monsters = rows->Rows<MSP_Monster>();
  const auto it = monsters.find(key);
  // A key can be present with an empty row pointer, which counts as no grade.
  if (it == monsters.end() || !it->second) return std::nullopt;
  return static_cast<GameDefine::MonsterGrade>(it->second->Grade);
}

void SpawnerSupport::StartSpawnEffect(const base::Vector3& position, GameDefine::MonsterGrade grade) {
  if (MonsterManager* manager = MonsterManager::Current()) manager->StartSpawnEffect(position, grade);
}

bool SpawnerSupport::IsDemoPlay() {
  return MonsterStageLinks::RunningStageType() == GameDefine::StageType::DemoPlay;
}

float SpawnerSupport::GroundY() { return MonsterStageLinks::GroundY(); }

// Each link from the collider to its actor may be missing, and a missing one means "not a hero"
// rather than an error.
bool SpawnerSupport::IsHeroSide(engine::Collider* collider) {
  if (!collider) return false;
  auto* model = collider->gameObject()->GetComponent<ModelActorLink>();
  AIActor* actor = model ? model->AiActor.Get() : nullptr;
  return actor && actor->CheckActive() &&
         ActorSides::CheckAlliesActorType(GameDefine::AiActorType::Hero, actor->actorType);
}

std::optional<std::vector<base::Vector3>> SpawnerSupport::PlaceableNeighbours(engine::GameObject* tileObject,
                                                                              int32_t range) {
  auto* tile = tileObject ? tileObject->GetComponent<TileProperty_Component>() : nullptr;
  auto* room = tileObject ? tileObject->GetComponentInParent<TileMapProperty_Component>(true) : nullptr;
  // No value means the tile or the room record is missing, while an empty list means no cell was
  // found. SetSpawnPos treats both as a failure.
  if (!tile || !room || !room->tileDataSet) return std::nullopt;
  return TileRecords::GetPlaceableNeighbor(*room->tileDataSet, *tile, range);
}

std::string SpawnerSupport::TileName(engine::GameObject* tileObject) {
  if (!tileObject) return "spawner";
  if (auto* tile = tileObject->GetComponent<TileProperty_Component>()) {
    return base::Format("{0} ({1}, {2})", tileObject->name(), tile->GridX, tile->GridY);
  }
  return tileObject->name();
}

// ---- the plain spawner ------------------------------------------------------------------------

void MonsterSpawner::Init(const ParamDict& parameters) {
  // The reader holds a reference to the parameters, not a copy, so they must outlive it.
  SpawnerParameterReader reader(parameters, SpawnerSupport::TileName(gameObject()));
  const std::string* key = reader.Find(Parameter::MobSpawn_ID);
  Key = key ? *key : std::string(Monster::DefaultKey);
  // A key without a row keeps the grade the spawner already had.
  if (const auto grade = SpawnerSupport::GradeOf(Key)) monsterGrade = *grade;
  if (const std::string* index = reader.Find(Parameter::UniqueMonsterIndex)) UniqueMonsterIndex = *index;
  // value_or gives the same default for an absent and an unreadable value. The two are told apart
  // only by reader.ok(), which is why it is taken after the last read.
  level = reader.Int(Parameter::MobSpawn_LV).value_or(1);
  monsterAttackType = static_cast<MonsterAttackType>(reader.Int(Parameter::MobSpawn_AtkType).value_or(0));
  ReadSpawnSettings(reader, SpawnType::Default);
  spawnChance = reader.Float(Parameter::MobSpawn_Spawn_Chance).value_or(1);
  SpawnRange = reader.Int(Parameter::Map_Object_MobSpawnChance_Spawn_Range).value_or(0);
  respawnTime = reader.Float(Parameter::MobSpawn_RespawnTime).value_or(0);
  parametersRead_ = reader.ok();
  // A tile whose parameters do not read spawns nothing until its next start.
  if (!parametersRead_) CanSpawn = false;
  // Replaces the position the start was given, so a start must set SpawnPos before it calls Init.
  // A tile that cannot spawn skips the search and its error line.
  if (SpawnRange > 0 && CanSpawn) SetSpawnPos();
}

// Keys that are absent leave their fields untouched, so whatever the fields held before this read
// stays in force.
bool MonsterSpawner::ReadSpawnSettings(SpawnerParameterReader& reader, MonsterSpawnType none) {
  monsterSpawnType = reader.SpawnType(none, monsterSpawnKillCount);
  if (const std::optional<int32_t> delay = reader.Int(Parameter::MobSpawn_Spawn_Delay))
    spawnDelay = static_cast<float>(*delay);
  // The free-roaming list takes precedence: when its key is present the path key is not looked at,
  // even if the list is unreadable.
  if (reader.Has(Parameter::MobSpawn_FreeMove)) {
    if (const std::optional<SpawnerParameterReader::Roam> roam = reader.FreeMove()) {
      monsterRoamingType = MonsterRoamingType::Free;
      roamStartPeriod = roam->start;
      roamPeriod = roam->period;
      roamAddSpeed = roam->addSpeed;
    }
  } else if (const std::optional<int32_t> path = reader.Int(Parameter::MobSpawn_MovePath)) {
    monsterRoamingType = static_cast<MonsterRoamingType>(*path);
  }
  return reader.ok();
}

void MonsterSpawner::SetSpawnPos() {
  const auto nodes = SpawnerSupport::PlaceableNeighbours(gameObject(), SpawnRange);
  if (!nodes || nodes->empty()) {
    CanSpawn = false;
    GameUtils::Error(base::Format("{0}: no placeable cell within {1}; the tile spawns nothing",
                                  SpawnerSupport::TileName(gameObject()), SpawnRange));
    return;
  }
  const int32_t index = GameUtils::EngineRandom().Range(0, static_cast<int32_t>(nodes->size()));
  // The clamp holds the index between 0 and size - 1 whatever the random call returns; with 4
  // cells that is 0 to 3.
  const base::Vector3& node =
      (*nodes)[static_cast<size_t>(std::clamp<int32_t>(index, 0, static_cast<int32_t>(nodes->size()) - 1))];
  // Only x and z come from the cell; the height is the room's ground.
  SpawnPos = {node.x, SpawnerSupport::GroundY(), node.z};
}

// The order matters: CanSpawn is raised before Init because Init may lower it again, and datas is
// kept because delayed spawns and respawns read it long after this call.
int32_t MonsterSpawner::InitAmount(const MonsterTileParameters& parameters, const base::Vector3& position) {
  spawnCount = 0;
  datas = parameters;
  SpawnPos = position;
  CanSpawn = true;
  Init(datas);
  return StartResult();
}

int32_t MonsterSpawner::StartResult() {
  startRefunds_ = 0;
  if (!TrySpawnMonsterStart()) return 0;
  // Monsters still waiting on a timer are part of the result. With totalSpawnCount 3 and one
  // monster failing during the start, the result is 2.
  return std::max(0, totalSpawnCount - startRefunds_);
}

int32_t MonsterSpawner::InitAmount_Wave(const MonsterTileParameters& parameters,
                                        const base::Vector3& position, float delay) {
  spawnCount = 0;
  datas = parameters;
  SpawnPos = position;
  CanSpawn = true;
  Init(datas);
  // The wave's delay and type go in after Init, which would otherwise overwrite them with the
  // tile's own, and before StartResult, which acts on them.
  spawnDelay = delay;
  monsterSpawnType = SpawnType::Wave;
  return StartResult();
}

bool MonsterSpawner::TrySpawnMonsterStart() {
  if (!CanSpawn) return false;
  // A failed roll leaves spawnCount at 0, so the whole amount is still owed and a hero entering
  // the ready volume can bring it.
  if (!GameUtils::RandomBoolFromPercent(spawnChance)) return false;
  countedByStart_ = true;
  switch (monsterSpawnType) {
    case SpawnType::Default:
      TrySpawnMonster(false);
      break;
    case SpawnType::Trigger:
      // This path returns early, so the flag is lowered here as well. Left up, the later spawn
      // would be taken for one the start had counted and would never reach the room's total.
      countedByStart_ = false;
      return false;
    case SpawnType::KillCount:
    case SpawnType::Wave:
      TrySpawnMonster(true);
      break;
    default:
      break;
  }
  countedByStart_ = false;
  return true;
}

void MonsterSpawner::CountLateSpawn() {
  if (MonsterManager* manager = MonsterManager::Current()) manager->AddAllMonster(1);
}

// spawnCount is the guard against repeats: once it reaches totalSpawnCount, further calls do
// nothing until a start sets it back to 0.
void MonsterSpawner::TrySpawnMonster(bool AIOnOff) {
  while (spawnCount < totalSpawnCount && CanSpawn) {
    // A spawn the start's result does not hold is counted now, so the room cannot clear while
    // it is on its way or alive.
    if (!countedByStart_) CountLateSpawn();
    if (spawnDelay > 0) {
      // The timers of one call run side by side, not one after another: 3 monsters with a delay of
      // 2 all fire after 2 seconds.
      Schedule(spawnDelay, engine::EndOn::Destroy, true, true, [this] {
        delayedFire_ = true;
        SpawnMonster(true);
        delayedFire_ = false;
      });
    } else {
      SpawnMonster(AIOnOff);
    }
    // A scheduled spawn is used up here, before its timer fires, so a second trigger cannot
    // schedule it again.
    ++spawnCount;
    AIOnOff = false;
  }
}

void MonsterSpawner::SpawnMonster(bool AIOnOff) {
  // Read now and captured below, because respawning_ will have been put back by the time the wave
  // timer fires.
  const bool counted = !respawning_;
  if (monsterSpawnType != SpawnType::Wave) {
    Monster* monster = SpawnMonster(datas, SpawnPos, AIOnOff);
    if (monster && !counted) monster->countedForRoom = false;
    return;
  }
  // The effect shows at once and the monster follows after WaveAppearSeconds. A wave with a delay
  // of 2 shows the effect at 2 seconds and the monster at 2.5.
  if (!SpawnerSupport::IsDemoPlay()) SpawnerSupport::StartSpawnEffect(SpawnPos, monsterGrade);
  Schedule(WaveAppearSeconds, engine::EndOn::Disable, counted, false, [this, AIOnOff, counted] {
    const bool before = respawning_;
    // PlaceAndInit reads respawning_ to decide on counting, so the captured state is restored
    // around the call.
    respawning_ = !counted;
    Monster* monster = SpawnMonster(datas, SpawnPos, AIOnOff);
    respawning_ = before;
    if (!monster) return;
    // Set once the spawn has returned, so these values replace what the set-up gave the monster.
    monster->monsterAttackType = MonsterAttackType::AttackFirst;
    monster->sight = WaveSight;
  });
}

// During a start the room's total does not yet hold these monsters; they arrive through the
// start's result. Taking them from the manager then would remove a count that was never added.
void MonsterSpawner::TakeBack() {
  if (countedByStart_) {
    // Still inside the start: its result holds one monster less.
    ++startRefunds_;
    return;
  }
  if (MonsterManager* manager = MonsterManager::Current()) manager->TakeBackCount();
}

void MonsterSpawner::Watch(Monster& monster) {
  // The handler stays with the monster and may run after the spawner is gone, so it holds a
  // checked reference and falls back to the manager.
  const engine::Ref<MonsterSpawner> self(this);
  monster.InitializeFailed = [self](Monster& failed) {
    MonsterSpawner* spawner = self.Get();
    if (spawner) spawner->failedNow_ = true;
    if (!failed.countedForRoom) return;
    // Cleared before the count is given back, so a second failure call cannot take the same
    // monster off twice.
    failed.countedForRoom = false;
    if (spawner) {
      spawner->TakeBack();
    } else if (MonsterManager* manager = MonsterManager::Current()) {
      manager->TakeBackCount();
    }
  };
}

Monster* MonsterSpawner::PlaceAndInit(const MonsterTileParameters& parameters,
                                      const base::Vector3& position) {
  MonsterManager* manager = MonsterManager::Current();
  const bool counted = !respawning_;
  Monster* monster = manager ? manager->Place(position) : nullptr;
  if (!monster) {
    GameUtils::Error(base::Format("{0}: no monster to spawn", SpawnerSupport::TileName(gameObject())));
    if (counted) TakeBack();
    return nullptr;
  }
  monster->countedForRoom = counted;
  // The counted flag and the failure handler must be in place before StartInit, since the set-up
  // can fail inside that very call.
  Watch(*monster);
  failedNow_ = false;
  const engine::Ref<Monster> alive(monster);
  manager->StartInit(InitMonster(*monster, parameters));
  // Catches a monster that was destroyed or reported failure during StartInit. Its count was
  // already handled by the failure handler, so none is taken back here.
  if (!alive || failedNow_) return nullptr;
  manager->monsterSpawnList.emplace_back(monster);
  return monster;
}

Monster* MonsterSpawner::SpawnMonster(const MonsterTileParameters& parameters, const base::Vector3& position,
                                      bool AIOnOff) {
  Monster* monster = PlaceAndInit(parameters, position);
  if (!monster) return nullptr;
  if (MonsterRoomLink* room = MonsterRoomLink::registered) room->AddActorToList(*monster);
  if (AIOnOff) monster->TryStartAI();
  // Respawned monsters pass through here too, so each gets its own death event and the cycle goes
  // on.
  if (respawnTime > 0) SetRespawn(*monster);
  return monster;
}

engine::Task<bool> MonsterSpawner::InitMonster(Monster& monster, const MonsterTileParameters& parameters) {
  return monster.Init(parameters, nullptr);
}

void MonsterSpawner::SetRespawn(Monster& monster) {
  const engine::Ref<MonsterSpawner> self(this);
  monster.AddDeadEvent([self] {
    MonsterSpawner* spawner = self.Get();
    if (!spawner || !spawner->isActiveAndEnabled()) return;
    // A spawner disabled at the moment of death starts no respawn, and one disabled during the
    // wait loses it. With respawnTime 10 the effect shows 10 seconds after the death and the
    // monster half a second later.
    spawner->Schedule(spawner->respawnTime, engine::EndOn::Disable, false, false, [spawner] {
      spawner->monsterSpawnType = SpawnType::Wave;
      const bool before = spawner->respawning_;
      // Raised only for this call; SpawnMonster captures it for the wave wait, which keeps the new
      // monster out of the room's counts.
      spawner->respawning_ = true;
      spawner->SpawnMonster(true);
      spawner->respawning_ = before;
    });
  });
}

void MonsterSpawner::OnReadyTriggerEnter(engine::Collider* other) {
  if (!SpawnerSupport::IsHeroSide(other)) return;
  TrySpawnMonster(true);
}

// ---- timers -----------------------------------------------------------------------------------

void MonsterSpawner::Schedule(double seconds, engine::EndOn end, bool counted, bool delayed,
                              std::function<void()> fire) {
  const uint64_t id = ++nextPending_;
  Pending pending;
  pending.id = id;
  pending.counted = counted;
  pending.delayed = delayed;
  pending.timer = engine::Timer(seconds, [this, id, fire = std::move(fire)] {
    // The entry leaves pending_ before the action runs. A spawn that has fired is thus no longer
    // pending, and disposing timers later cannot give its count back as well.
    Unschedule(id);
    fire();
  });
  pending.timer.AddTo(this, end);
  // Remembers the newest delayed spawn, which is the one DisposePending(false) picks out among the
  // delayed entries.
  if (delayed) spawnTimer = pending.timer;
  pending_.push_back(std::move(pending));
  if (MonsterManager* manager = MonsterManager::Current()) manager->TrackSpawner(*this);
}

void MonsterSpawner::Unschedule(uint64_t id) {
  std::erase_if(pending_, [id](const Pending& pending) { return pending.id == id; });
}

void MonsterSpawner::DisposePending(bool all) {
  MonsterManager* manager = MonsterManager::Current();
  std::vector<Pending> ended;
  // Disabling ends the wave waits, the respawns and the latest delayed spawn; the object's end
  // ends every timer it holds.
  for (auto it = pending_.begin(); it != pending_.end();) {
    // With three delayed spawns waiting, disabling ends the third, while the first two still fire.
    const bool ends = all || !it->delayed || it->timer == spawnTimer;
    if (!ends) {
      ++it;
      continue;
    }
    // Entries are moved out first and disposed afterwards, so nothing that disposal or the manager
    // sets off can disturb the walk over pending_.
    ended.push_back(std::move(*it));
    it = pending_.erase(it);
  }
  for (Pending& pending : ended) {
    pending.timer.Dispose();
    // A counted spawn that will never come leaves the room's total.
    if (pending.counted && manager) manager->TakeBackCount();
  }
}

void MonsterSpawner::ResetTimers() {
  // Must come before spawnTimer is cleared, because the entry to end is found by comparing against
  // it.
  DisposePending(false);
  spawnTimer.Dispose();
  spawnTimer = engine::Subscription();
}

// Leaves spawnCount alone, so dropped spawns are not owed again; a new start is needed to bring
// them.
void MonsterSpawner::DropPendingSpawns() {
  DisposePending(true);
  spawnTimer = engine::Subscription();
}

void MonsterSpawner::OnDestroy() {
  DisposePending(true);
  spawnTimer = engine::Subscription();
}

// ---- the map tool -----------------------------------------------------------------------------

void MonsterSpawner::SetDatasToTileParameters() {
  ParamDict out;
  out.insert_or_assign(Parameter::MobSpawn_ID, Key);
  out.insert_or_assign(Parameter::MobSpawn_LV, base::ToString(level));
  out.insert_or_assign(Parameter::MobSpawn_AtkType, base::ToString(static_cast<int32_t>(monsterAttackType)));
  if (monsterSpawnType == SpawnType::KillCount) {
    out.insert_or_assign(Parameter::MobSpawn_Spawn_KillCount, base::ToString(monsterSpawnKillCount));
  } else if (monsterSpawnType == SpawnType::Trigger) {
    // The type is stored by the presence of its key, so the value can stay empty.
    out.insert_or_assign(Parameter::MobSpawn_Spawn_Trigger, "");
  } else if (monsterSpawnType == SpawnType::Default) {
    out.insert_or_assign(Parameter::MobSpawn_Spawn_Default, "");
  }
  out.insert_or_assign(Parameter::MobSpawn_Spawn_Delay, base::ToString(spawnDelay));
  if (monsterRoamingType == MonsterRoamingType::Path) {
    out.insert_or_assign(Parameter::MobSpawn_MovePath, "1");
  } else if (monsterRoamingType == MonsterRoamingType::Free) {
    // Writes start, period and added speed in the order FreeMove reads them.
    out.insert_or_assign(Parameter::MobSpawn_FreeMove,
                         base::Format("[{0},{1},{2}]", roamStartPeriod, roamPeriod, roamAddSpeed));
  }
  if (auto* tile = gameObject()->GetComponent<TileProperty_Component>()) tile->SetDictionary(out);
}

void MonsterSpawner::GetDatasFromTileParameters() {
  auto* tile = gameObject()->GetComponent<TileProperty_Component>();
  if (!tile) return;
  datas = tile->GetDictionary();
  // Refreshes the settings without starting anything. CanSpawn is not raised here, so a spawner
  // that is not started yet also picks no new position.
  Init(datas);
}

}  // namespace halvane
