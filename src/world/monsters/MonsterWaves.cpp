/*
 * Turns a room's wave text into live waves and starts the first one when a player's actor touches
 * the trigger. The text is parsed into a plain dataset, whose cells are then resolved to spawner
 * tiles on the tile map; the way back goes through Convert and ToJson. The maps reach all this
 * through MonsterWavesMapLink, which finds the component on a tile object and forwards the call.
 * The waves must be applied before Init, because Init takes an empty list to mean a room without
 * waves.
 */
#include "world/monsters/MonsterWaves.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "base/Format.h"
#include "battle/actors/ActorModelLinks.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtils.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/tilemap/Tilemap.h"
#include "world/monsters/MonsterManager.h"
#include "world/monsters/MonsterSpawner.h"
#include "world/monsters/MonsterStageLink.h"

namespace halvane {

namespace {

using Json = nlohmann::ordered_json;

// Leaves out untouched when the member is absent or null, which is how the defaults survive. A
// value of an unfitting kind, such as a string for a number, makes get throw, and Parse catches
// that.
template <class T>
void Member(const Json& object, const char* name, T& out) {
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return;
  out = it->get<T>();
}

// A grid coordinate cut toward zero; NaN and out-of-range values name no cell.
std::optional<int32_t> CellIndex(float value) {
  // The range is checked before the cast because converting a float that does not fit into int32_t
  // is undefined. For example 3.7 gives 3 and -0.5 gives 0, while 2e6 gives no index.
  if (!std::isfinite(value) || value < -1e6f || value > 1e6f) return std::nullopt;
  return static_cast<int32_t>(std::trunc(value));
}

}  // namespace

// ---- the JSON text ------------------------------------------------------------------------------

std::optional<MobSpawnWaveDataset> MobSpawnWaveDataset::Parse(std::string_view text) {
  // Checked before parsing, so an oversized text costs no parse. The limit is 262144 bytes, and a
  // text of exactly that size still passes.
  if (text.size() > MaxTextSize) {
    GameUtils::Error(base::Format("MobSpawnWave: the wave text is too large ({0} characters)", text.size()));
    return std::nullopt;
  }
  // With exceptions turned off, malformed text comes back as a discarded value; the check below
  // throws for it, so syntax and structure errors share one log message.
  const Json root = Json::parse(text, nullptr, false);
  try {
    if (root.is_discarded() || !root.is_object()) throw std::runtime_error("not a JSON object");
    MobSpawnWaveDataset set;
    Member(root, "a", set.a);
    if (const auto b = root.find("b"); b != root.end() && !b->is_null()) {
      if (!b->is_array()) throw std::runtime_error("\"b\" is not an array");
      for (const Json& wave : *b) {
        // One malformed wave or cell rejects the whole text; the partly filled set is dropped and
        // never returned.
        if (!wave.is_object()) throw std::runtime_error("a wave is not an object");
        Data data;
        Member(wave, "c", data.c);
        Member(wave, "d", data.d);
        Member(wave, "e", data.e);
        if (const auto f = wave.find("f"); f != wave.end() && !f->is_null()) {
          if (!f->is_array()) throw std::runtime_error("\"f\" is not an array");
          for (const Json& cell : *f) {
            if (!cell.is_object()) throw std::runtime_error("a cell is not an object");
            Cell at;
            Member(cell, "x", at.x);
            Member(cell, "y", at.y);
            data.f.push_back(at);
          }
        }
        set.b.push_back(std::move(data));
      }
    }
    if (const auto c = root.find("collider"); c != root.end() && !c->is_null()) {
      if (!c->is_object()) throw std::runtime_error("\"collider\" is not an object");
      Member(*c, "x", set.collider.x);
      Member(*c, "y", set.collider.y);
      Member(*c, "z", set.collider.z);
    }
    return set;
  } catch (const std::exception& e) {
    GameUtils::Error(
        base::Format("MobSpawnWave: the wave text does not read ({0}); the room has no waves", e.what()));
    return std::nullopt;
  }
}

// Captures the manager's present state, with the waves in their current order. Spawner references
// that no longer resolve are left out, so a wave can come out with fewer cells than its list has
// entries.
MobSpawnWaveDataset MobSpawnWaveDataset::Convert(const MobSpawnWaveManagerObject& manager) {
  MobSpawnWaveDataset set;
  set.a = manager.waveType;
  set.collider = manager.colliderScale;
  for (const MobSpawnWave& wave : manager.waveList) {
    // The braces fill Data in declaration order c, d, e, f. Since d and e are both floats,
    // swapping those fields in the struct would exchange delay and interval without a compile
    // error.
    Data data{wave.startCondition, wave.waveStartDelay, wave.mobSpawnInterval, {}};
    for (const auto& tile : wave.spawnerList) {
      if (tile) data.f.push_back({static_cast<float>(tile->GridX), static_cast<float>(tile->GridY)});
    }
    set.b.push_back(std::move(data));
  }
  return set;
}

std::string MobSpawnWaveDataset::ToJson() const {
  // Json is the ordered variant, so members are written in the order they are inserted here; the
  // library's default object type would sort them by name.
  Json root = Json::object();
  root["a"] = a;
  Json waves = Json::array();
  for (const Data& data : b) {
    Json wave = Json::object();
    wave["c"] = data.c;
    wave["d"] = data.d;
    wave["e"] = data.e;
    Json cells = Json::array();
    for (const Cell& cell : data.f) cells.push_back(Json{{"x", cell.x}, {"y", cell.y}});
    wave["f"] = std::move(cells);
    waves.push_back(std::move(wave));
  }
  root["b"] = std::move(waves);
  root["collider"] = Json{{"x", collider.x}, {"y", collider.y}, {"z", collider.z}};
  return root.dump();
}

// ---- the wave manager ---------------------------------------------------------------------------

void MobSpawnWaveManagerObject::ApplyToComponent(engine::Tilemap* tilemap, const std::string& text) {
  // Cleared before parsing, so a text that fails leaves no waves from an earlier call. The wave
  // type and collider size do keep their former values in that case.
  waveList.clear();
  const std::optional<MobSpawnWaveDataset> set = MobSpawnWaveDataset::Parse(text);
  if (!set) return;
  waveType = set->a;
  colliderScale = set->collider;
  for (const MobSpawnWaveDataset::Data& data : set->b) {
    MobSpawnWave wave;
    wave.startCondition = data.c;
    wave.waveStartDelay = data.d;
    wave.mobSpawnInterval = data.e;
    for (const MobSpawnWaveDataset::Cell& cell : data.f) {
      const std::optional<int32_t> x = CellIndex(cell.x), y = CellIndex(cell.y);
      // A missing tile map, an unusable coordinate and an empty cell all end as a null object, so
      // the single check below handles them alike.
      engine::GameObject* object = tilemap && x && y ? tilemap->GetInstantiatedObject(*x, *y) : nullptr;
      auto* tile = object ? object->GetComponent<TileProperty_Component>() : nullptr;
      if (!tile) {
        GameUtils::Error(
            base::Format("MobSpawnWave: no spawner tile at ({0}, {1}); the cell is skipped", cell.x, cell.y));
        continue;
      }
      wave.spawnerList.emplace_back(tile);
    }
    // Kept even if all its cells were skipped. The list is therefore empty only when the text
    // failed or held no waves, which is the case Init tests for.
    waveList.push_back(std::move(wave));
  }
  ApplyWaveRandom();
  ApplyColliderScale();
}

// Also writes colliderScale: the size is taken from the trigger boxes below this object before
// converting. With several boxes the last one read wins, and with none the stored size stays.
std::string MobSpawnWaveManagerObject::BuildToData() {
  for (TileCollider* collider : gameObject()->GetComponentsInChildren<TileCollider>(true)) {
    if (auto* box = collider->gameObject()->GetComponent<engine::BoxCollider>()) colliderScale = box->size;
  }
  return MobSpawnWaveDataset::Convert(*this).ToJson();
}

// Only wave type 1 is shuffled. Whole waves change places, so each keeps its own spawners, start
// condition and delays.
void MobSpawnWaveManagerObject::ApplyWaveRandom() {
  if (waveType == 1) GameUtils::ShuffleList(waveList);
}

// The counterpart of the read in BuildToData: the one stored size goes to every trigger box below
// this object.
void MobSpawnWaveManagerObject::ApplyColliderScale() {
  for (TileCollider* collider : gameObject()->GetComponentsInChildren<TileCollider>(true)) {
    if (auto* box = collider->gameObject()->GetComponent<engine::BoxCollider>()) box->size = colliderScale;
  }
}

void MobSpawnWaveManagerObject::Init(const ParamDict& parameters) {
  datas = parameters;
  IsActive = true;
  StartFirstWave = true;
  // This path returns before the stage registration, and with IsActive off a later touch of the
  // trigger does nothing. The spawners are started here because no wave will start them.
  if (waveList.empty()) {
    // A wave text that did not read, or no waves: the room starts as one without waves.
    IsActive = false;
    GameUtils::Error(
        base::Format("MobSpawnWave {0}: no waves; the room's spawners start at once", gameObject()->name()));
    if (MonsterManager* manager = MonsterManager::Current()) {
      manager->StartSpawn_Normal();
      manager->StartSpawn_ChanceMonster();
    }
    return;
  }
  if (MonsterStageLinks::stage) MonsterStageLinks::stage->SetWaveManager(this);
}

// Called on both entering and leaving the trigger, with StartFirstWave as the latch: a hero who
// enters clears it, and the same hero leaving is turned away by the first check.
void MobSpawnWaveManagerObject::TryStartFirstWave(engine::Collider* other) {
  if (!IsActive || !StartFirstWave || !other) return;
  auto* model = other->gameObject()->GetComponent<ModelActorLink>();
  AIActor* actor = model ? model->AiActor.Get() : nullptr;
  // Other actors return before the latch is cleared, so a monster crossing the trigger does not
  // use up the start.
  if (!actor || !actor->CheckActive() || !actor->IsPlayer) return;
  // Cleared ahead of the spawn calls, so a trigger event raised while they run cannot start the
  // wave again.
  StartFirstWave = false;
  MonsterManager* manager = MonsterManager::Current();
  if (!manager) return;
  manager->StartSpawn_Wave();
  manager->StartSpawn_ChanceMonster();
}

// ---- the maps' link ----------------------------------------------------------------------------

void MonsterWavesMapLink::ApplyWaveManager(engine::GameObject* tileObject, engine::Tilemap* tilemap,
                                           const std::string& json) {
  // A tile without a manager is passed over silently here, whereas InitWave logs it.
  if (auto* manager = tileObject ? tileObject->GetComponent<MobSpawnWaveManagerObject>() : nullptr)
    manager->ApplyToComponent(tilemap, json);
}

std::optional<std::string> MonsterWavesMapLink::BuildWaveManagerData(engine::GameObject* tileObject) {
  auto* manager = tileObject ? tileObject->GetComponent<MobSpawnWaveManagerObject>() : nullptr;
  // No value means the tile has no wave manager; a manager without waves still yields text, with
  // an empty wave array.
  if (!manager) return std::nullopt;
  return manager->BuildToData();
}

void MonsterWavesMapLink::InitWave(engine::GameObject* tileObject) {
  auto* manager = tileObject ? tileObject->GetComponent<MobSpawnWaveManagerObject>() : nullptr;
  if (!manager) {
    GameUtils::Error("MobSpawnWave: a wave-manager tile without its component; skipped");
    return;
  }
  // Stays empty when the tile has no property component; the manager is initialised all the same.
  TileScript::ParamDict parameters;
  if (auto* tile = tileObject->GetComponent<TileProperty_Component>()) parameters = tile->GetDictionary();
  manager->Init(parameters);
}

bool MonsterWavesMapLink::HasMonsterSpawner(engine::GameObject* tileObject) const {
  return tileObject && tileObject->GetComponent<MonsterSpawner>();
}

void MonsterWavesMapLink::TrySpawnMonster(engine::GameObject* tileObject) {
  auto* spawner = tileObject ? tileObject->GetComponent<MonsterSpawner>() : nullptr;
  if (!spawner) {
    GameUtils::Error("MonsterSpawner: a spawn trigger names a tile without a spawner; nothing spawns");
    return;
  }
  spawner->TrySpawnMonster(true);
}

void MonsterWavesMapLink::Install() {
  // A function-local static is built once and lives until the program ends, so the pointer kept in
  // MapLinks stays valid. Calling Install again changes nothing, and a link already in the slot is
  // left there.
  static MonsterWavesMapLink link;
  if (!MapLinks::monsters) MapLinks::monsters = &link;
}

}  // namespace halvane
