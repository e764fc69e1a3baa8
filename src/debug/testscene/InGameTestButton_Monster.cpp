/*
 * Debug commands that spawn, kill and steer the monsters of the running stage. Each command looks
 * up the monster manager through the stage root when it is called, and logs and gives up when
 * there is none. The spawning commands use a key that is fixed, chosen by element or composed from
 * this component's fields, and start the monster AI after each spawn; the others walk a copy of
 * the monster list. The component keeps itself registered in MonsterTestSceneLink and adds a
 * companion component whose buttons call back into it.
 */
#include <string>
#include <vector>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "common/EnumInfo.h"
#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "debug/testscene/InGameTestButtons.h"
#include "engine/GameObject.h"
#include "engine/Subscription.h"
#include "hub/Core.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

using GameDefine::ElementalType;
using GameDefine::MonsterGrade;

namespace {

constexpr const char* MonsterOwner = "InGameTestButton_Monster";

// The command name serves only the log line, which also tells a missing stage root from a missing
// manager. A manager of some other type fails the cast and counts as missing.
MonsterManager* MonsterMonsters(const char* command) {
  InGame* root = InGame::Instance();
  MonsterManager* monsters = root ? dynamic_cast<MonsterManager*>(root->monsterManager.Get()) : nullptr;
  if (!monsters)
    GameUtils::Log(base::Format("{0} / {1}() / {2}", MonsterOwner, command,
                                root ? "no monster manager" : "no stage root"));
  return monsters;
}

// The room's monsters as they are now: the commands change the list as they go.
std::vector<engine::Ref<Monster>> MonsterCopy(const MonsterManager& monsters) {
  // Erasing from the live list during a loop would invalidate its iterators. The copied Refs can
  // still become null on the way, so the loops check each one.
  return monsters.monsterList_;
}

}  // namespace

void InGameTestButton_Monster::Awake() {
  MonsterTestSceneLink::registered = this;
  if (!gameObject()->GetComponent<InGameTestButton_MonsterGui>())
    gameObject()->AddComponent<InGameTestButton_MonsterGui>();
}

void InGameTestButton_Monster::OnDestroy() {
  // Cleared only while it still points here: another instance may have registered itself since,
  // and its link must stay.
  if (MonsterTestSceneLink::registered == this) MonsterTestSceneLink::registered = nullptr;
  // A pending dummy timer has no work left once the component goes.
  dummyTimer.Dispose();
}

bool InGameTestButton_Monster::InTestScene() const { return InGame::IsTestScene(); }

void InGameTestButton_Monster::OnHitFlash(Monster& monster) {
  if (InGame* root = InGame::Instance())
    root->SetText_Target(InGameTestButton_Status::GetAllStatusString(monster.status()));
}

void InGameTestButton_Monster::SetMonsterID() {
  // A typed id overrides the composed key. Otherwise grade Normal, element Fire and index 3 give
  // "Mon_Normal_Fire_3"; with index 0 and a monster type numbered 2 the key ends in "_2".
  if (id.empty()) {
    // Index 0 stands for the monster type's own number.
    const int32_t index = monsterIndex == 0 ? static_cast<int32_t>(monsterType) : monsterIndex;
    monsterID =
        "Mon_" + EnumToString(monsterGrade) + "_" + EnumToString(ElementalType) + "_" + std::to_string(index);
  } else {
    monsterID = id;
  }
  GameUtils::Log("SetMonsterID to " + monsterID);
}

// Callers run this before StartMonsterAI, so the attack type is set by the time the AI is started.
// A failed spawn is logged and the caller's loop goes on.
void InGameTestButton_Monster::AfterSpawn(Monster* monster) {
  if (!monster) {
    GameUtils::Log(base::Format("{0} / spawn / no monster spawned for {1}", MonsterOwner, monsterID));
    return;
  }
  monster->monsterAttackType = monsterAttackType;
}

// A coroutine that may suspend while balance data is fetched. Without a hub the fetch is skipped,
// and without a server it is logged; the spawn is tried in both cases.
engine::Task<void> InGameTestButton_Monster::SpawnMonster() {
  engine::Ref<InGameTestButton_Monster> self(this);
  Core* hub = Core::Instance();
  MSPManager* balance = hub ? hub->mspManager.Get() : nullptr;
  // The check reads the key of the previous spawn: the first spawn always fetches.
  if (hub && (!balance || !balance->CheckExistKey("Monster", monsterID))) {
    if (OutGameServerLink* server = hub->outGameServer.Get()) {
      co_await server->GetVCBalanceDataAsync(
          std::vector<std::string>(std::begin(SpawnSchemas), std::end(SpawnSchemas)));
      // The component may have been destroyed during the wait, and the code below uses its
      // members.
      if (!self) co_return;
    } else {
      GameUtils::Log(
          base::Format("{0} / SpawnMonster() / no game server to fetch the monsters from", MonsterOwner));
    }
  }
  // Looked up after the wait, not before, since the stage may have changed meanwhile.
  MonsterManager* monsters = MonsterMonsters("SpawnMonster");
  if (!monsters) co_return;
  for (int32_t i = 0; i < spawnCnt; ++i) {
    SetMonsterID();
    AfterSpawn(monsters->SpawnMonster(monsterGrade, monsterID, level));
    monsters->StartMonsterAI();
  }
}

// The grade goes to the manager, while the key is still built from the monsterGrade field.
// Champion and rare spawns share one name in the log.
void InGameTestButton_Monster::SpawnElites(MonsterGrade grade, bool boss) {
  MonsterManager* monsters = MonsterMonsters(boss ? "SpawnMiddleBossMonster" : "SpawnEliteMonster");
  if (!monsters) return;
  for (int32_t i = 0; i < spawnCnt; ++i) {
    SetMonsterID();
    AfterSpawn(boss ? monsters->SpawnBoss(grade, monsterID, level)
                    : monsters->SpawnEliteMonster(grade, monsterID, level));
    monsters->StartMonsterAI();
  }
}

void InGameTestButton_Monster::SpawnChampionMonster() { SpawnElites(MonsterGrade::Champion, false); }
void InGameTestButton_Monster::SpawnRareMonster() { SpawnElites(MonsterGrade::Rare, false); }
void InGameTestButton_Monster::SpawnMiddleBossMonster() { SpawnElites(MonsterGrade::MiddleBoss, true); }

void InGameTestButton_Monster::SpawnMonsters() {
  MonsterManager* monsters = MonsterMonsters("SpawnMonsters");
  if (!monsters) return;
  for (int32_t i = 0; i < spawnCnt; ++i) {
    // Key, grade and level are fixed; of the panel's fields only spawnCnt counts, and the attack
    // type is left as spawned.
    monsters->SpawnMonster(MonsterGrade::Normal, "Mon_Normal_Fire_0", 1);
    monsters->StartMonsterAI();
  }
}

// Written out by hand because the keys differ from the enumerator names: Lightness is "Light",
// Darkness "Dark" and Nothing "Spirit". Fire and any unlisted value take the default. The
// parameter type is qualified because the class has a member called ElementalType that hides the
// type.
std::string InGameTestButton_Monster::BossKey(GameDefine::ElementalType element) {
  switch (element) {
    case ElementalType::Water:
      return "Mon_Boss_Water_0";
    case ElementalType::Land:
      return "Mon_Boss_Land_0";
    case ElementalType::Wind:
      return "Mon_Boss_Wind_0";
    case ElementalType::Lightness:
      return "Mon_Boss_Light_0";
    case ElementalType::Darkness:
      return "Mon_Boss_Dark_0";
    case ElementalType::Nothing:
      return "Mon_Boss_Spirit_0";
    default:
      return "Mon_Boss_Fire_0";
  }
}

void InGameTestButton_Monster::SpawnBossMonster() {
  MonsterManager* monsters = MonsterMonsters("SpawnBossMonster");
  if (!monsters) return;
  for (int32_t i = 0; i < spawnCnt; ++i) {
    // The element alone picks the key here, so monsterID and a typed id play no part and stay
    // unchanged.
    if (!monsters->SpawnBoss(MonsterGrade::MiddleBoss, BossKey(ElementalType), level))
      GameUtils::Log(base::Format("{0} / SpawnBossMonster() / no boss spawned for {1}", MonsterOwner,
                                  BossKey(ElementalType)));
    monsters->StartMonsterAI();
  }
}

void InGameTestButton_Monster::SpawnDummy() {
  SpawnBossMonster();
  engine::Ref<InGameTestButton_Monster> self(this);
  // A second press before the delay ends drops the old timer, so the full delay counts again from
  // the latest spawn.
  dummyTimer.Dispose();
  dummyTimer = engine::Timer(DummyAIOffSeconds, [self] {
    // AIOff covers every monster in the list at that moment, not just the dummies.
    if (self) self->AIOff();
  });
}

void InGameTestButton_Monster::KillAll() {
  MonsterManager* monsters = MonsterMonsters("KillAll");
  if (!monsters) return;
  // Without a controlled hero the command stops here and no monster is touched.
  if (!InGame::player()) {
    GameUtils::Log(base::Format("{0} / KillAll() / no controlled hero to kill them", MonsterOwner));
    return;
  }
  for (const engine::Ref<Monster>& monster : MonsterCopy(*monsters))
    if (monster) monster->Test_Dead();
}

void InGameTestButton_Monster::AIOff() {
  MonsterManager* monsters = MonsterMonsters("AIOff");
  if (!monsters) return;
  for (const engine::Ref<Monster>& monster : MonsterCopy(*monsters)) {
    if (!monster) continue;
    // AI timers are reset only on switching off; AIOn just enables the agent again.
    monster->EnableAIAgent(false);
    monster->ResetAITimers();
  }
}

void InGameTestButton_Monster::AIOn() {
  MonsterManager* monsters = MonsterMonsters("AIOn");
  if (!monsters) return;
  for (const engine::Ref<Monster>& monster : MonsterCopy(*monsters))
    if (monster) monster->EnableAIAgent(true);
}

void InGameTestButton_Monster::SetAttackRange() {
  MonsterManager* monsters = MonsterMonsters("SetAttackRange");
  if (!monsters) return;
  // The square of the range is stored: a base range of 3 would give 9. Monsters spawned later are
  // not affected.
  for (const engine::Ref<Monster>& monster : MonsterCopy(*monsters))
    if (monster) monster->priorityAttackRange = TestBaseRange * TestBaseRange;
}

void InGameTestButton_MonsterGui::OnGUI() {
  // Awake adds this component to the panel's own object, so the panel is found there on each pass;
  // once it has gone, no buttons are drawn.
  auto* panel = gameObject()->GetComponent<InGameTestButton_Monster>();
  if (!panel) return;
  if (engine::Gui::Button(InGameTestButton_Monster::KillAllRect, "Kill All Monsters")) panel->KillAll();
  if (engine::Gui::Button(InGameTestButton_Monster::AIOffRect, "AI Off")) panel->AIOff();
  if (engine::Gui::Button(InGameTestButton_Monster::SpawnDummyRect, "Spawn Dummy")) panel->SpawnDummy();
}

}  // namespace halvane
