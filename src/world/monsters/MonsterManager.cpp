/*
 * Fills a room with monsters and keeps the two numbers its clear test depends on:
 * AllMonsterAmount, what the room expects, and KillMonsterAmount, what has died. StartSpawn picks
 * the wave path or the tile path. Both take pooled objects through Place, start their asynchronous
 * Init and hand the monster to the room, while delayed spawns wait in pending_. A spawn that fails
 * after being counted must give its count back, or the room would wait for a monster that never
 * comes. DespawnAll undoes everything when the room is left: timers first, then spawner tiles,
 * then the living monsters.
 */
#include "world/monsters/MonsterManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Format.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerManager.h"
#include "battle/skills/PooledParts.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MonsterSchemas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/fsm/StateMachine.h"
#include "hub/Core.h"
#include "world/monsters/AggroSystem.h"
#include "world/monsters/MonsterControllers.h"
#include "world/monsters/MonsterWaves.h"
#include "world/monsters/NavigationController.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

using Condition = GameDefine::StageClearCondition;

// Null while no Core exists, so each caller tests the result before using it.
InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

// Objects the pool does not list as spawned are only deactivated. Spawned ones are detached first,
// so they do not stay under a parent that may itself be pooled or destroyed.
void ReturnToPool(engine::Transform* instance) {
  if (!instance) return;
  InGamePoolsLink* pools = Pools();
  if (pools && pools->IsSpawned(instance)) {
    instance->SetParent(nullptr, true);
    pools->Despawn(instance);
  } else {
    instance->gameObject()->SetActive(false);
  }
}

bool LogBuild() { return AppSwitch::IsLog(); }

// A level handed over as a float counts its whole part.
int32_t WholeLevel(float level) { return static_cast<int32_t>(std::trunc(level)); }

}  // namespace

void MonsterManager::RegisterTemplate() {
  engine::TemplateRegistry::Global().Register(
      TemplatePath, [](engine::GameObject& root) { root.AddComponent<MonsterManager>(); });
}

// The manager held by the running InGame wins; the one registered by Awake is the fallback, and it
// may be null.
MonsterManager* MonsterManager::Current() {
  if (InGame* root = InGame::Instance()) {
    if (auto* own = dynamic_cast<MonsterManager*>(root->monsterManager.Get())) return own;
  }
  return registered;
}

void MonsterManager::Awake() {
  if (!monsterPos) monsterPos = transform();
  // The first manager to wake takes both global slots and a later one leaves them alone. OnDestroy
  // therefore clears a slot only if it still points at this object.
  if (!MonsterStageLinks::manager) MonsterStageLinks::manager = this;
  if (!registered) registered = this;
}

void MonsterManager::OnDestroy() {
  // The timer callbacks capture this, so they have to be stopped before the object goes away.
  for (PendingSpawn& spawn : pending_) spawn.timer.Dispose();
  pending_.clear();
  waveSpawnTimer.Dispose();
  if (MonsterStageLinks::manager == this) MonsterStageLinks::manager = nullptr;
  if (registered == this) registered = nullptr;
}

base::Vector3 MonsterManager::HPSliderOffset(Grade grade) const {
  if (grade == Grade::MiddleBoss) return offset_HPSliderMiddleBoss;
  if (grade == Grade::Boss) return offset_HPSliderBoss;
  if (grade == Grade::RaidBoss) return offset_HPSliderRaidBoss;
  return offset_HPSlider;
}

// ---- room start and clear -----------------------------------------------------------------------

void MonsterManager::StartSpawn() {
  MonsterRoomLink* room = MonsterRoomLink::registered;
  monsterSpawnList.clear();
  if (LogBuild()) GameUtils::Log("MonsterManager StartSpawn");
  const GameDefine::StageType type = room ? room->StageType() : MonsterStageLinks::RunningStageType();
  // In a Normal stage the total is left as it stands, so amounts added before this call stay in
  // it. Every other type starts from zero. The kill count restarts in both cases.
  if (type != GameDefine::StageType::Normal) AllMonsterAmount = 0;
  KillMonsterAmount = 0;
  // A room saved as cleared gets no monsters at all and goes straight to the clear step, which
  // also runs MonsterLoadComplete.
  if (room && room->IsSavedRoomCleared()) {
    TryClearCondition();
    return;
  }
  // The wave path skips the empty-room test below; AdvanceEmptyWaves covers waves that bring
  // nothing.
  if (room && room->CheckHasWave()) {
    room->InitWave();
  } else {
    StartSpawn_Normal();
    StartSpawn_ChanceMonster();
    const PlayerManager* party = PlayerManager::Current();
    const int32_t enemies = party ? party->SpawnEnemyAmount : 0;
    const Condition condition = room ? room->ClearCondition() : Condition::None;
    const bool fightCondition = condition == Condition::None || condition == Condition::Normal ||
                                condition == Condition::MiddleBoss || condition == Condition::Boss ||
                                condition == Condition::RaidBoss;
    // With nothing counted, no enemies expected by the party and a condition that is met by
    // fighting, no death would ever trigger the clear, so it is tried at once. Other conditions
    // are left to be met in their own way.
    if (AllMonsterAmount == 0 && enemies == 0 && fightCondition && type == GameDefine::StageType::Normal) {
      if (condition == Condition::None) {
        GameUtils::Error(base::Format("{0} StageClearCondition이 None임!", room ? room->StageText() : ""));
      }
      TryClearCondition();
      return;
    }
  }
  if (MonsterLoadComplete) {
    // The callback is moved out and the member emptied before the call, so it runs once, and a new
    // callback set from inside it is not wiped afterwards.
    auto complete = std::move(MonsterLoadComplete);
    MonsterLoadComplete = nullptr;
    complete();
    if (room) room->TimeCheck("MonsterManager StartSpawn");
  }
}

// Runs the pending load callback and the stage clear in the right order. Without a callback the
// clear is tried directly. During a transition the callback runs now and the clear waits for the
// transition to end. Otherwise the callback runs first and the clear follows.
void MonsterManager::TryClearCondition() {
  MonsterRoomLink* room = MonsterRoomLink::registered;
  if (!room) {
    // No stage to clear: the chain still goes on.
    if (auto complete = std::exchange(MonsterLoadComplete, nullptr)) complete();
    return;
  }
  if (!MonsterLoadComplete) {
    room->TryClear_Stage();
    return;
  }
  if (room->IsTransiting()) {
    // The action captures nothing and looks the room, stage and hero up again when it runs,
    // because they may have changed by the end of the transition.
    room->AddTransitionCompleteAction([] {
      MonsterRoomLink* now = MonsterRoomLink::registered;
      if (!now) return;
      now->SetClearView();
      Player* hero = nullptr;
      if (MonsterStageLinks::stage) hero = dynamic_cast<Player*>(MonsterStageLinks::stage->ControlledHero());
      if (hero && hero->isEffecting) {
        // The clear is chained behind the hero's running effect. The earlier EffectComplete
        // handler is kept and called first, so whoever set it still gets its call.
        auto previous = std::move(hero->EffectComplete);
        hero->EffectComplete = [previous] {
          if (previous) previous();
          if (MonsterRoomLink* later = MonsterRoomLink::registered) later->TryClear_Stage();
        };
      } else {
        now->TryClear_Stage();
      }
    });
    // Runs after the clear has been queued, so the load chain continues without waiting for the
    // transition.
    auto complete = std::exchange(MonsterLoadComplete, nullptr);
    complete();
    return;
  }
  auto complete = std::exchange(MonsterLoadComplete, nullptr);
  complete();
  // The room is read again because the callback just run may have replaced or removed it.
  if (MonsterRoomLink* now = MonsterRoomLink::registered) now->TryClear_Stage();
}

// Walks the three tile kinds in a fixed order. A tile with a spawner reports how many monsters it
// will bring and that number joins the total; a tile without one spawns a single monster here.
void MonsterManager::StartSpawn_Normal() {
  MonsterRoomLink* room = MonsterRoomLink::registered;
  if (!room) return;
  for (const int32_t kind : {KindMobSpawn, KindDB_KEY_LV, KindDB_LV}) {
    for (const MonsterRoomTile& tile : room->TilesOfKind(kind)) {
      if (!tile.transform) continue;
      const base::Vector3 position = tile.transform->position();
      auto* spawner = tile.transform->gameObject()->GetComponent<MonsterTileSpawnerLink>();
      if (kind == KindMobSpawn) {
        if (spawner) {
          AllMonsterAmount += spawner->InitAmount(tile.parameters, position);
        } else {
          // The count goes up before the spawn because SpawnMonster lowers it again on failure.
          // From 0 the total goes to 1 and back to 0; in the reverse order the floor at 0 would
          // swallow the decrease and leave 1 expected for no monster.
          AllMonsterAmount += 1;
          SpawnMonster(tile.parameters, position);
        }
        continue;
      }
      if (!spawner) {
        AllMonsterAmount += 1;
        SpawnMonster(tile.parameters, position);
        if (kind == KindDB_KEY_LV) GameUtils::Error("몬스터Key/Lv 컴포넌트가 없음");
        continue;
      }
      // Init has to come before SpawnerKey is read. A spawner whose key is still empty afterwards
      // brings nothing and adds nothing to the total.
      spawner->Init(tile.parameters);
      if (!spawner->SpawnerKey().empty()) {
        AllMonsterAmount += spawner->InitAmount(tile.parameters, position);
      } else if (kind == KindDB_KEY_LV) {
        GameUtils::Error("몬스터Key/Lv 스포너 key가 세팅안됨");
      }
    }
  }
}

// Chance tiles work only through a spawner; a tile without one is passed over and not counted.
void MonsterManager::StartSpawn_ChanceMonster() {
  MonsterRoomLink* room = MonsterRoomLink::registered;
  if (!room) return;
  for (const MonsterRoomTile& tile : room->TilesOfKind(KindChance)) {
    if (!tile.transform) continue;
    if (auto* spawner = tile.transform->gameObject()->GetComponent<MonsterTileSpawnerLink>()) {
      AllMonsterAmount += spawner->InitAmount(tile.parameters, tile.transform->position());
    }
  }
}

// ---- waves ----------------------------------------------------------------------------------------

void MonsterManager::StartWaveSpawners(const MobSpawnWave& wave, bool firstWave) {
  // Position in the stagger. Missing tiles use no slot, so with an interval of 0.5 three present
  // tiles get delays of 0, 0.5 and 1.0 even if a null entry lies between them.
  int32_t i = 0;
  for (const engine::Ref<TileProperty_Component>& tile : wave.spawnerList) {
    if (!tile) continue;
    const float delay = wave.mobSpawnInterval * static_cast<float>(i++);
    const int32_t kind = static_cast<int32_t>(tile->Type);
    MonsterTileParameters& parameters = tile->GetDictionary();
    const base::Vector3 position = tile->transform()->position();
    auto* spawner = tile->gameObject()->GetComponent<MonsterTileSpawnerLink>();
    if (kind == KindDB_LV || kind == KindDB_KEY_LV) {
      // These two kinds need a spawner in a wave, unlike in StartSpawn_Normal, where a bare tile
      // still spawns one monster.
      if (!spawner) continue;
      // Init and the key test belong to the first wave; later waves go straight to
      // InitAmount_Wave.
      if (firstWave) {
        spawner->Init(parameters);
        if (spawner->SpawnerKey().empty()) continue;
      }
      AllMonsterAmount += spawner->InitAmount_Wave(parameters, position, delay);
    } else if (kind == KindMobSpawn) {
      if (spawner) {
        AllMonsterAmount += spawner->InitAmount_Wave(parameters, position, delay);
      } else {
        // Without a spawner nothing can hold the delay, so the monster appears at once. It is
        // counted first, as SpawnMonster expects.
        AllMonsterAmount += 1;
        SpawnMonster(parameters, position);
      }
    }
  }
}

void MonsterManager::StartSpawn_Wave() {
  MonsterStageLink* stage = MonsterStageLinks::stage;
  MobSpawnWaveManagerObject* waves = stage ? stage->WaveManager() : nullptr;
  if (!waves || waves->waveList.empty()) {
    GameUtils::Error("MonsterManager StartSpawn_Wave: the room has no waves");
    return;
  }
  // The index must be set before StartNextWaveTimer, which reads the delay and start condition
  // from the current wave.
  stage->SetCurrentWave(0);
  StartWaveSpawners(waves->waveList[0], true);
  StartNextWaveTimer();
  AdvanceEmptyWaves();
}

void MonsterManager::StartSpawn_NextWave() {
  // A wave can start by its timer or because the previous one died out. Dropping the timer first
  // keeps the same countdown from starting one more wave later.
  DisposeWaveTimer();
  MonsterStageLink* stage = MonsterStageLinks::stage;
  MobSpawnWaveManagerObject* waves = stage ? stage->WaveManager() : nullptr;
  if (!waves) return;
  const int32_t next = stage->CurrentWave() + 1;
  // Past the last wave nothing changes, not even the current index. AdvanceEmptyWaves relies on
  // that to notice that no progress was made.
  if (next < 0 || static_cast<size_t>(next) >= waves->waveList.size()) return;
  stage->SetCurrentWave(next);
  StartWaveSpawners(waves->waveList[static_cast<size_t>(next)], false);
  MonsterRoomLink* room = MonsterRoomLink::registered;
  if (room && room->HasHud()) {
    // The index counts from 0 and the display from 1, so index 1 is shown as wave 2.
    stage->UpdateWaveView(next + 1, stage->MaxWave() + 1);
    const float part = AllMonsterAmount == 0
                           ? 0.0f
                           : static_cast<float>(KillMonsterAmount) / static_cast<float>(AllMonsterAmount);
    // The new wave raised the total, so the share has to be worked out again: 4 kills of 4 were
    // 1.0, and after 4 more monsters arrive they are 0.5.
    room->SetCurrentProgress(Progress(room->CurrentLine(), room->CurrentMaxLine(), part));
  }
  StartNextWaveTimer();
  AdvanceEmptyWaves();
}

void MonsterManager::StartNextWaveTimer() {
  MonsterStageLink* stage = MonsterStageLinks::stage;
  MobSpawnWaveManagerObject* waves = stage ? stage->WaveManager() : nullptr;
  // The last wave has no successor, so no timer is started for it.
  if (!waves || stage->CheckLastWave()) return;
  const int32_t current = stage->CurrentWave();
  if (current < 0 || static_cast<size_t>(current) >= waves->waveList.size()) return;
  const MobSpawnWave& wave = waves->waveList[static_cast<size_t>(current)];
  // With this start condition no timer runs, and the next wave comes only once the current one is
  // dead, through TryClearWave or AdvanceEmptyWaves.
  if (wave.startCondition == 2) return;
  // A negative, infinite or NaN delay becomes 0, so the timer always gets a usable value.
  const float seconds = std::isfinite(wave.waveStartDelay) ? std::max(0.0f, wave.waveStartDelay) : 0.0f;
  MonsterRoomLink* room = MonsterRoomLink::registered;
  // The display gets whole seconds while the timer keeps the fraction: 7.9 shows 7 but fires after
  // 7.9.
  if (room && room->HasHud()) stage->StartWaveCountDown(static_cast<int32_t>(std::trunc(seconds)));
  waveSpawnTimer.Dispose();
  waveSpawnTimer = engine::Timer(seconds, [this] { StartSpawn_NextWave(); });
  waveSpawnTimer.AddTo(this, engine::EndOn::Disable);
}

void MonsterManager::DisposeWaveTimer() {
  waveSpawnTimer.Dispose();
  waveSpawnTimer = engine::Subscription();
  MonsterRoomLink* room = MonsterRoomLink::registered;
  if (room && room->HasHud() && MonsterStageLinks::stage) MonsterStageLinks::stage->DisposeWaveCountDown();
}

// True only when the living are gone and the last wave is the current one. If waves remain, it
// starts the next one as a side effect and still answers false, so asking is not free of
// consequences.
bool MonsterManager::TryClearWave() {
  MonsterStageLink* stage = MonsterStageLinks::stage;
  if (!stage || !stage->WaveManager() || !CheckAllDead()) return false;
  if (stage->CheckLastWave()) return true;
  StartSpawn_NextWave();
  return false;
}

void MonsterManager::AdvanceEmptyWaves() {
  // A wave that brought nothing while nothing counted is alive would wait for a death that never
  // comes: the clear test runs at once, and the waves after it start one by one.
  if (advancingWaves_ || !CheckAllDead()) return;
  MonsterStageLink* stage = MonsterStageLinks::stage;
  if (!stage || !stage->WaveManager()) return;
  // StartSpawn_NextWave calls this method again at its end. The flag makes that inner call return
  // at once, so a run of empty waves is handled by this loop and not by recursion.
  advancingWaves_ = true;
  while (CheckAllDead() && !stage->CheckLastWave()) {
    const int32_t before = stage->CurrentWave();
    StartSpawn_NextWave();
    // If the index did not move, the next wave could not be started, and without this exit the
    // loop would never end.
    if (stage->CurrentWave() == before) break;
  }
  advancingWaves_ = false;
  if (CheckAllDead() && stage->CheckLastWave()) {
    if (MonsterRoomLink* room = MonsterRoomLink::registered) room->TryClear_Monster();
  }
}

// ---- lists and counts ---------------------------------------------------------------------------

std::vector<engine::Ref<AIActor>> MonsterManager::monsterList() const {
  // Builds a fresh list of the monsters that still exist, typed as AIActor. Changing the returned
  // list does not touch the manager's own.
  std::vector<engine::Ref<AIActor>> list;
  list.reserve(monsterList_.size());
  for (const engine::Ref<Monster>& monster : monsterList_) {
    if (monster) list.emplace_back(monster.Get());
  }
  return list;
}

void MonsterManager::AddMonsterToList(AIActor& actor) {
  auto* monster = dynamic_cast<Monster*>(&actor);
  if (!monster) return;
  const engine::Ref<Monster> ref(monster);
  // Adding a monster twice has no effect; otherwise the list would still hold it after its one
  // removal.
  if (std::find(monsterList_.begin(), monsterList_.end(), ref) != monsterList_.end()) return;
  monsterList_.push_back(ref);
  if (static_cast<int32_t>(monster->monsterGrade) > static_cast<int32_t>(Grade::Normal)) {
    // Grades above Normal are listed a second time so that boss HP can be summed without the
    // ordinary monsters. The stage view is refreshed because a new boss changes that sum.
    monsterList_Special.push_back(ref);
    UpdateStageInfo(*monster, false);
  }
}

void MonsterManager::RemoveMosterFromList(AIActor& actor) {
  auto* monster = dynamic_cast<Monster*>(&actor);
  if (!monster) return;
  const engine::Ref<Monster> ref(monster);
  const auto it = std::find(monsterList_.begin(), monsterList_.end(), ref);
  // A monster no longer listed ends here, so reporting the same death twice counts one kill.
  if (it == monsterList_.end()) return;
  monsterList_.erase(it);
  // Only a death the total holds advances the count, so no room clears with counted monsters alive.
  // A set-up given up leaves the lists too, but is no death: its count is taken back instead.
  if (!monster->countedForRoom || !monster->IsInitialized) return;
  ++KillMonsterAmount;
  if (MonsterRoomLink* room = MonsterRoomLink::registered) room->AddKillMon(monster->ElementalType);
}

// Looks at one grade only and ignores references that have gone null. An empty list counts as all
// dead.
bool MonsterManager::CheckAllDead(Grade grade) const {
  return std::none_of(monsterList_.begin(), monsterList_.end(), [grade](const engine::Ref<Monster>& m) {
    return m && m->monsterGrade == grade && m->isAlive;
  });
}

// One action per kill count. A second one for the same number is refused and the first stays in
// place.
bool MonsterManager::AddKillCountSpawn(int32_t killCount, std::function<void()> action) {
  if (KillCountSpawn.contains(killCount)) {
    GameUtils::Error(base::Format(
        "MonsterManager: kill count {0} already has an action; the new one is refused", killCount));
    return false;
  }
  KillCountSpawn.emplace(killCount, std::move(action));
  return true;
}

void MonsterManager::CheckKillCountSpawn(int32_t killCount) {
  const auto it = KillCountSpawn.find(killCount);
  if (it == KillCountSpawn.end()) return;
  // Taken out and erased before it runs, so the action fires once and may itself register new
  // actions without disturbing the iterator.
  auto action = std::move(it->second);
  KillCountSpawn.erase(it);
  if (action) action();
}

float MonsterManager::Progress(int32_t line, int32_t maxLine, float part) const {
  const float M = static_cast<float>(maxLine);
  if (M == 0) return 0;
  return (static_cast<float>(line) - 1) / M + part / M;
}

// The room is used without a null test; UpdateStageInfo checks it before calling.
void MonsterManager::ProgressByKills() {
  MonsterRoomLink* room = MonsterRoomLink::registered;
  // Nothing counted (or a tower floor before its count): the floor's share so far, never NaN.
  const float part = AllMonsterAmount == 0
                         ? 0.0f
                         : static_cast<float>(KillMonsterAmount) / static_cast<float>(AllMonsterAmount);
  room->SetCurrentProgress(Progress(room->CurrentLine(), room->CurrentMaxLine(), part));
}

void MonsterManager::UpdateStageInfo(Monster& monster, bool fromDead) {
  // Runs even when no HUD or room exists. It uses the kill count as it stands, so the death has to
  // pass through RemoveMosterFromList first to be included.
  if (fromDead) CheckKillCountSpawn(KillMonsterAmount);
  MonsterRoomLink* room = MonsterRoomLink::registered;
  if (!room || !room->HasHud() || room->StageType() == GameDefine::StageType::Normal) return;
  const Condition condition = room->ClearCondition();
  const Grade grade = monster.monsterGrade;
  const bool matches = (condition == Condition::RaidBoss && grade == Grade::RaidBoss) ||
                       (condition == Condition::Boss && grade == Grade::Boss) ||
                       (condition == Condition::MiddleBoss && grade == Grade::MiddleBoss);
  // Under the Normal condition, only deaths below MiddleBoss grade move the bar.
  if (fromDead && condition == Condition::Normal &&
      static_cast<int32_t>(grade) < static_cast<int32_t>(Grade::MiddleBoss)) {
    ProgressByKills();
  } else if (matches) {
    UpdateMonsterHP();
    // Despite its name ReducedMonstersHP holds the HP still left, hence the subtraction: 30 left
    // of 120 gives 1 - 0.25 = 0.75. With no HP to measure the share is 0, which avoids dividing by
    // zero.
    const float part = TotalMonstersHP == 0 ? 0.0f : 1 - ReducedMonstersHP / TotalMonstersHP;
    room->SetCurrentProgress(Progress(room->CurrentLine(), room->CurrentMaxLine(), part));
  } else if (condition == Condition::EndlessTower) {
    ProgressByKills();
  }
}

// Recomputes both sums from scratch on each call. Conditions that are not measured by HP leave
// them at 0.
void MonsterManager::UpdateMonsterHP() {
  TotalMonstersHP = 0;
  ReducedMonstersHP = 0;
  MonsterRoomLink* room = MonsterRoomLink::registered;
  if (!room) return;
  const Condition condition = room->ClearCondition();
  auto add = [this](const Monster& monster) {
    ReducedMonstersHP += monster.hp;
    TotalMonstersHP += monster.maxHp;
  };
  if (condition == Condition::Normal) {
    for (const engine::Ref<Monster>& monster : monsterList_) {
      if (monster) add(*monster);
    }
    return;
  }
  Grade wanted;
  if (condition == Condition::MiddleBoss) {
    wanted = Grade::MiddleBoss;
  } else if (condition == Condition::Boss) {
    wanted = Grade::Boss;
  } else if (condition == Condition::RaidBoss) {
    wanted = Grade::RaidBoss;
  } else {
    return;
  }
  // RemoveMosterFromList does not shorten this list, so a killed boss still adds its maxHp. With
  // two bosses of 100, one at 0 HP and one untouched, the sums are 100 of 200 and progress reads
  // 0.5.
  for (const engine::Ref<Monster>& monster : monsterList_Special) {
    if (monster && monster->monsterGrade == wanted) add(*monster);
  }
}

// ---- whole-room switches ------------------------------------------------------------------------

void MonsterManager::StartMonsterAI() {
  if (LogBuild()) GameUtils::Log("MonsterManager StartMonsterAI");
  // Iterates over a copy, because starting an AI may change monsterList_ and would then invalidate
  // the loop. The switches below that call into monsters do the same.
  for (const engine::Ref<Monster>& monster : std::vector(monsterList_)) {
    if (monster) monster->TryStartAI();
  }
}

void MonsterManager::SetAIOnOff(bool OnOff) {
  for (const engine::Ref<Monster>& monster : std::vector(monsterList_)) {
    if (!monster) continue;
    // Monsters already in the wanted state are skipped, so their timers are not reset again. One
    // without an agent still gets the EnableAIAgent call.
    if (!monster->aiAgent || monster->aiAgent->enabled() != OnOff) {
      monster->EnableAIAgent(OnOff);
      if (!OnOff) monster->ResetAITimers();
    }
  }
}

void MonsterManager::SetBattleOnOff(bool OnOff) {
  for (const engine::Ref<Monster>& monster : std::vector(monsterList_)) {
    if (!monster) continue;
    // Turning battle on also wakes a disabled agent, but turning it off leaves the agent running
    // and only blocks moving, skills and attacks.
    if (monster->aiAgent && !monster->aiAgent->enabled() && OnOff) monster->EnableAIAgent(true);
    monster->canMove = OnOff;
    monster->canSkill = OnOff;
    monster->canAttack = OnOff;
    if (monster->monsterNavigation) {
      // The destination is set before the nav agent is switched off.
      if (!OnOff) monster->SetDestinationHear();
      monster->monsterNavigation->OnOffNavAgent(OnOff);
    }
  }
}

void MonsterManager::SetInvincible(bool OnOff) {
  // Only a field is written, so the list cannot change under the loop and needs no copy.
  for (const engine::Ref<Monster>& monster : monsterList_) {
    if (monster) monster->isInvincible = OnOff;
  }
}

// ---- spawning -----------------------------------------------------------------------------------

Monster* MonsterManager::Place(const base::Vector3& position) {
  // Shared first step of every spawn: takes a pooled object, puts it under monsterPos and returns
  // its Monster, or null after logging an error. It neither changes the total nor starts Init;
  // both are up to the caller.
  InGamePoolsLink* pools = Pools();
  engine::Transform* instance = pools ? pools->Spawn(PoolName) : nullptr;
  if (!instance) {
    GameUtils::Error("MonsterManager: no monster could be taken from the pool");
    return nullptr;
  }
  auto* monster = instance->gameObject()->GetComponent<Monster>();
  if (!monster) {
    GameUtils::Error("MonsterManager: the pooled monster object has no monster");
    // The object was already taken, so it goes back; otherwise each failed call would use up one
    // more.
    pools->Despawn(instance);
    return nullptr;
  }
  instance->SetParent(monsterPos ? monsterPos.Get() : transform(), true);
  // Only x and z come from the caller; the height is always the stage's ground level.
  instance->SetPosition({position.x, MonsterStageLinks::GroundY(), position.z});
  instance->SetLocalRotation(base::Quaternion::identity());
  if (MonsterStageLinks::stage) MonsterStageLinks::stage->SetObjectLayer(instance->gameObject());
  // Monsters count for the room by default. Spawns outside the total clear this flag right after
  // Place.
  monster->countedForRoom = true;
  return monster;
}

void MonsterManager::TakeBackCount(Monster& monster) {
  if (!monster.countedForRoom) return;
  // Cleared before the total is lowered, so a second failure report for the same monster takes
  // nothing more. The spawn methods also read this flag to see that Init gave up at once.
  monster.countedForRoom = false;
  TakeBackCount();
}

void MonsterManager::TrackSpawner(MonsterTileSpawnerLink& spawner) {
  const engine::Ref<MonsterTileSpawnerLink> ref(&spawner);
  // Each spawner is kept once. DespawnAll uses the list to drop what the spawners still have
  // waiting.
  if (std::find(spawners_.begin(), spawners_.end(), ref) == spawners_.end()) spawners_.push_back(ref);
}

void MonsterManager::TakeBackCount() {
  AllMonsterAmount = std::max(0, AllMonsterAmount - 1);
  // Lowering the total may remove the last thing the room was waiting for, and no death will
  // follow to trigger the test.
  if (MonsterRoomLink* room = MonsterRoomLink::registered) room->TryClear_Monster();
}

void MonsterManager::StartInit(engine::Task<bool> task) {
  // Finished set-ups are swept out whenever a new one starts, so the list holds little more than
  // what is still running.
  std::erase_if(inits_, [](const engine::Task<bool>& t) { return t.IsCompleted(); });
  if (!task.IsCompleted()) inits_.push_back(std::move(task));
}

// The caller must already have added this monster to AllMonsterAmount; each failure path here
// takes one back.
void MonsterManager::SpawnMonster(const MonsterTileParameters& parameters, const base::Vector3& position) {
  Monster* monster = Place(position);
  if (!monster) {
    // The room start counted it: without a monster the count goes back.
    AllMonsterAmount = std::max(0, AllMonsterAmount - 1);
    return;
  }
  // Must be set before Init, which can fail before it returns.
  monster->InitializeFailed = [this](Monster& failed) { TakeBackCount(failed); };
  const engine::Ref<Monster> alive(monster);
  StartInit(monster->Init(parameters, nullptr));
  // Init may have given the monster up or destroyed it already. Its count has then gone back, and
  // it must not be handed to the room.
  if (!alive || !monster->countedForRoom) return;
  if (MonsterRoomLink* room = MonsterRoomLink::registered) room->AddActorToList(*monster);
}

// The grade argument is not used; the key and level given to Init decide what appears. Without a
// room the monster is placed at x and z 0.
Monster* MonsterManager::SpawnMonster(Grade, const std::string& key, int32_t level) {
  MonsterRoomLink* room = MonsterRoomLink::registered;
  Monster* monster = Place(room ? room->RandomPositionExceptObstacle() : base::Vector3{});
  if (!monster) return nullptr;
  // A debug spawn is outside the room's total.
  monster->countedForRoom = false;
  // The pooled object may still carry the callback of an earlier spawn, which would act on a total
  // this monster is not part of.
  monster->InitializeFailed = nullptr;
  StartInit(monster->Init(key, level, nullptr));
  monster->monsterAttackType = AttackType::None;
  if (room) room->AddActorToList(*monster);
  return monster;
}

void MonsterManager::SpawnMonster(Grade grade, int32_t, const std::string& key, int32_t level) {
  SpawnMonster(grade, key, level);
}

Monster* MonsterManager::SpawnEliteMonster(Grade grade, const std::string& key, int32_t level) {
  Monster* monster = SpawnMonster(grade, key, level);
  if (monster) monster->monsterAttackType = AttackType::AttackFirst;
  return monster;
}

void MonsterManager::SpawnEliteMonster(Grade grade, int32_t, const std::string& key, int32_t level) {
  SpawnEliteMonster(grade, key, level);
}

// Like the debug spawn, outside the room's total, but placed at the boss position and set to
// attack first.
Monster* MonsterManager::SpawnBoss(Grade, const std::string& key, int32_t level) {
  MonsterRoomLink* room = MonsterRoomLink::registered;
  Monster* monster = Place(room ? room->BossSpawnPosition() : base::Vector3{});
  if (!monster) return nullptr;
  monster->countedForRoom = false;
  monster->InitializeFailed = nullptr;
  StartInit(monster->Init(key, level, nullptr));
  monster->monsterAttackType = AttackType::AttackFirst;
  if (room) room->AddActorToList(*monster);
  return monster;
}

void MonsterManager::SpawnMonster_Additional(const base::Vector3& position, const std::string& key,
                                             float level, AttackType attackType) {
  Monster* monster = Place(position);
  if (!monster) return;
  // Counted only once Place has succeeded, so the early return above has nothing to take back.
  AllMonsterAmount += 1;
  monster->InitializeFailed = [this](Monster& failed) { TakeBackCount(failed); };
  engine::Task<bool> init = monster->Init(key, WholeLevel(level), nullptr);
  const engine::Ref<Monster> alive(monster);
  StartInit(std::move(init));
  if (!alive || !monster->countedForRoom) return;  // given up at once: already taken back
  monster->monsterAttackType = attackType;
  monster->TryStartAI();
  if (MonsterRoomLink* room = MonsterRoomLink::registered) room->AddActorToList(*monster);
}

uint64_t MonsterManager::Schedule(double seconds, bool counted, engine::EndOn end,
                                  std::function<void()> fire) {
  // Entries are found by id because pending_ moves its elements as it grows and shrinks, so a
  // pointer or index kept by the timer could go stale.
  const uint64_t id = ++nextPending_;
  PendingSpawn spawn;
  spawn.id = id;
  spawn.counted = counted;
  spawn.timer = engine::Timer(seconds, [this, id, fire = std::move(fire)] {
    // The entry goes before the action runs. From here the action answers for its own count, and a
    // DespawnAll reached from inside it cannot subtract the same spawn a second time.
    Unschedule(id);
    fire();
  });
  spawn.timer.AddTo(this, end);
  pending_.push_back(std::move(spawn));
  return id;
}

void MonsterManager::Unschedule(uint64_t id) {
  const auto it = std::find_if(pending_.begin(), pending_.end(),
                               [id](const PendingSpawn& spawn) { return spawn.id == id; });
  if (it == pending_.end()) return;
  // The timer is firing and ends by itself; dropping the handle does not stop it.
  pending_.erase(it);
}

void MonsterManager::SpawnMonster_AdditionalAfterSec(const base::Vector3& position, const std::string& key,
                                                     float level, AttackType attackType, float delay) {
  // The caller counted it: a spawn that never comes takes the count back.
  Schedule(delay, true, engine::EndOn::Destroy, [this, position, key, level, attackType] {
    // Runs when the delay is over. Every path that yields no monster lowers the total by one:
    // directly if the pool has none, through TakeBackCount if Init gives up.
    Monster* monster = Place(position);
    if (!monster) {
      AllMonsterAmount = std::max(0, AllMonsterAmount - 1);
      if (MonsterRoomLink* room = MonsterRoomLink::registered) room->TryClear_Monster();
      return;
    }
    monster->InitializeFailed = [this](Monster& failed) { TakeBackCount(failed); };
    const engine::Ref<Monster> alive(monster);
    StartInit(monster->Init(key, WholeLevel(level), nullptr));
    if (!alive || !monster->countedForRoom) return;
    monster->monsterAttackType = attackType;
    monster->TryStartAI();
    if (MonsterRoomLink* room = MonsterRoomLink::registered) room->AddActorToList(*monster);
  });
}

void MonsterManager::SpawnMonster_AdditionalAfterSec_SpawnEffect(
    const base::Vector3& position, const std::string& key, float level, float damageDealt, float damageTaken,
    AttackType attackType, float delay, std::function<bool()> condition,
    std::function<void(AIActor&)> onSpawned, std::function<void()> onDropped) {
  // Counted from the moment it is scheduled, so the room cannot clear while it is on its way.
  AllMonsterAmount += 1;
  // For failures before a Monster exists, when there is no flag to clear and the total is lowered
  // directly.
  auto refuse = [this] {
    AllMonsterAmount = std::max(0, AllMonsterAmount - 1);
    if (MonsterRoomLink* room = MonsterRoomLink::registered) room->TryClear_Monster();
  };
  Schedule(
      delay, true, engine::EndOn::Destroy,
      [this, position, key, level, damageDealt, damageTaken, attackType, condition = std::move(condition),
       onSpawned = std::move(onSpawned), onDropped = std::move(onDropped), refuse] {
        // Asked when the delay ends, not when the spawn is ordered, so it judges the situation at
        // that moment. A refusal here calls neither onSpawned nor onDropped.
        if (condition && !condition()) {
          refuse();
          return;
        }
        // Used only to pick the effect. A key without a balance row falls back to Normal and the
        // spawn goes on.
        Grade grade = Grade::Normal;
        if (IBalanceRows* rows = StageDataLinks::Instance().Balance()) {
          const auto& monsters = rows->Rows<MSP_Monster>();
          if (const auto it = monsters.find(key); it != monsters.end() && it->second) {
            grade = static_cast<Grade>(it->second->Grade);
          }
        }
        StartSpawnEffect(position, grade);
        // The second stage lets the effect play before the monster appears. The first entry has
        // already left pending_, so this one carries the count from here on.
        Schedule(
            SummonAppearSeconds, true, engine::EndOn::Disable,
            [this, position, key, level, damageDealt, damageTaken, attackType, onSpawned, onDropped, refuse] {
              Monster* monster = Place(position);
              if (!monster) {
                refuse();
                if (onDropped) onDropped();
                return;
              }
              monster->InitializeFailed = [this](Monster& failed) { TakeBackCount(failed); };
              const engine::Ref<Monster> alive(monster);
              StartInit(monster->Init(key, WholeLevel(level), nullptr));
              if (!alive || !monster->countedForRoom) {
                // The count was already given back through InitializeFailed, so only the caller is
                // told.
                if (onDropped) onDropped();
                return;
              }
              monster->monsterAttackType = attackType;
              monster->TryStartAI();
              // A rate of exactly 1 changes nothing and is not written to the status.
              if (damageDealt != 1) monster->status().SetValue("DamageInflicted_Rate", damageDealt);
              if (damageTaken != 1) monster->status().SetValue("DamageReceived_Rate", damageTaken);
              if (MonsterRoomLink* room = MonsterRoomLink::registered) room->AddActorToList(*monster);
              // Called last, when the monster is already in the room's list with its attack type
              // and damage rates set.
              if (onSpawned) onSpawned(*monster);
            });
      });
}

// Purely visual: every early return only means that no effect is shown, and the summon itself goes
// on.
void MonsterManager::StartSpawnEffect(const base::Vector3& position, Grade grade) {
  MonsterRoomLink* room = MonsterRoomLink::registered;
  if (room && room->CantShowETCEffect()) return;
  IBalanceRows* rows = StageDataLinks::Instance().Balance();
  if (!rows) return;
  const auto& constants = rows->Rows<MSP_Game_Base>();
  const auto it = constants.find(SummonEffectKey);
  if (it == constants.end() || !it->second || !it->second->Var_3) {
    GameUtils::Error(base::Format("MonsterManager: no {0} row; the summon shows no effect", SummonEffectKey));
    return;
  }
  const auto& names = *it->second->Var_3;
  // The grade's number is the index into the row's name list, so grade 2 takes the third name. The
  // range is tested first because the list comes from data and may be shorter.
  const auto index = static_cast<size_t>(grade);
  if (static_cast<int32_t>(grade) < 0 || index >= names.size()) {
    GameUtils::Error(
        base::Format("MonsterManager: no summon effect for grade {0}", static_cast<int32_t>(grade)));
    return;
  }
  InGamePoolsLink* pools = Pools();
  engine::Transform* effect = pools ? pools->Spawn(names[index].str()) : nullptr;
  if (!effect) return;
  if (room && room->EffectsParent()) effect->SetParent(room->EffectsParent(), true);
  effect->SetLocalScale({1, 1, 1});
  effect->SetPosition(position);
  effect->SetLocalRotation(base::Quaternion::identity());
  if (MonsterStageLinks::stage) MonsterStageLinks::stage->SetObjectLayer(effect->gameObject());
}

void MonsterManager::DespawnAll() {
  if (LogBuild()) GameUtils::Log("MonsterManager DespawnAll");
  // Spawns still on their way belong to the room being left: they never come, and their counts go.
  for (PendingSpawn& spawn : pending_) {
    spawn.timer.Dispose();
    // Only spawns that were added to the total are subtracted, never below 0.
    if (spawn.counted) AllMonsterAmount = std::max(0, AllMonsterAmount - 1);
  }
  pending_.clear();
  // So are those the room's spawner tiles still hold.
  for (const engine::Ref<MonsterTileSpawnerLink>& spawner : std::exchange(spawners_, {})) {
    if (spawner) spawner->DropPendingSpawns();
  }
  waveSpawnTimer.Dispose();
  // The list is emptied before any monster is despawned. A removal reported during the loop then
  // finds nothing and adds no kill for a monster that was merely cleared away.
  const std::vector<engine::Ref<Monster>> monsters = std::move(monsterList_);
  monsterList_.clear();
  monsterList_Special.clear();
  for (const engine::Ref<Monster>& monster : monsters) {
    if (!monster) continue;
    // A set-up cut short by leaving the room must not lower the total or trigger the clear test.
    monster->InitializeFailed = nullptr;
    monster->Init_OnDespawn();
    DespawnMonster(monster->gameObject());
  }
}

// Strips everything pooled or registered from the monster before returning the body last. Parts
// left attached would go into the pool with it and turn up on its next user.
void MonsterManager::DespawnMonster(engine::GameObject* object) {
  if (!object) return;
  // Damage texts, HP bars and projectiles parked anywhere under it; a bar the pool did not make
  // is only hidden, and a text or projectile of the template's own stays as it is.
  for (engine::Transform* part : PooledPartsUnder(*object, true)) {
    if (part->gameObject()->GetComponent<HPSliderLink>())
      ReturnToPool(part);
    else if (InGamePoolsLink* pools = Pools(); pools && pools->IsSpawned(part)) {
      part->SetParent(nullptr, true);
      pools->Despawn(part);
    }
  }
  auto* monster = object->GetComponent<Monster>();
  if (monster) {
    if (engine::Transform* fire = monster->firePos()) {
      InGamePoolsLink* pools = Pools();
      // Children are collected first because detaching one shifts the indices of the rest, and a
      // direct loop would skip some.
      std::vector<engine::Transform*> children;
      for (int32_t i = 0; i < fire->childCount(); ++i) children.push_back(fire->GetChild(i));
      for (engine::Transform* child : children) {
        if (pools && pools->IsSpawned(child)) {
          child->SetParent(nullptr, true);
          pools->Despawn(child);
        }
      }
    }
    AggroSystem::RemoveAggroData(monster);
    // Buff objects go with the monster rather than come back with the pooled object.
    if (monster->monsterSkillController) monster->monsterSkillController->RemoveAllSkillBuff();
    // The next taker of the pooled object starts from a counted monster.
    monster->countedForRoom = true;
  }
  ReturnToPool(object->transform());
}

// ---- debug --------------------------------------------------------------------------------------

void MonsterManager::Test_Spawn() {
  // Goes through SpawnMonster_Additional, as the two boss tests below do, so these monsters count
  // for the room and must be killed before it clears.
  MonsterRoomLink* room = MonsterRoomLink::registered;
  SpawnMonster_Additional(room ? room->FinalOffset() : base::Vector3{}, "Mon_Normal_Land_8", 1,
                          AttackType::AttackFirst);
}

void MonsterManager::Test_MiddleBossSpawn() {
  MonsterRoomLink* room = MonsterRoomLink::registered;
  SpawnMonster_Additional(room ? room->FinalOffset() : base::Vector3{}, "Mon_MiddleBoss_Land_3", 1,
                          AttackType::AttackFirst);
}

void MonsterManager::Test_BossSpawn() {
  MonsterRoomLink* room = MonsterRoomLink::registered;
  SpawnMonster_Additional(room ? room->FinalOffset() : base::Vector3{}, "Mon_Boss_Land_0", 1,
                          AttackType::AttackFirst);
}

void MonsterManager::Test_AddMonster() {
  engine::Transform* parent = monsterPos.Get();
  if (!parent) return;
  for (int32_t i = 0; i < parent->childCount(); ++i) {
    engine::GameObject* object = parent->GetChild(i)->gameObject();
    // Writes to the list directly, so neither the room total nor the special list changes.
    // Children without a Monster component get one.
    monsterList_.emplace_back(object->GetOrAddComponent<Monster>());
  }
}

void MonsterManager::Test_HitText() {
  engine::Transform* parent = monsterPos.Get();
  if (!parent) return;
  // Gathers the texts before destroying them, so the hierarchy does not change while it is being
  // walked.
  std::vector<engine::GameObject*> texts;
  for (int32_t i = 0; i < parent->childCount(); ++i)
    for (ActorTextLink* text :
         parent->GetChild(i)->gameObject()->GetComponentsInChildren<ActorTextLink>(true))
      if (auto* component = dynamic_cast<engine::Component*>(text)) texts.push_back(component->gameObject());
  for (engine::GameObject* text : texts) {
    GameUtils::Log("Destroy HitText");
    engine::Destroy(text);
  }
}

}  // namespace halvane
