// The in-stage test hooks on the hero's kit (automatic fire, the AI switch, invincibility, the
// run's cards, the close-up), the AI-hero spawns, the monster panel's complete test and the
// screen hooks. The shot set, the card manager, the effect manager and the screens are reached
// through their links, so the stage flow names no shot-set symbol; nothing happens without the
// hero or the link.
#include <memory>
#include <string>
#include <utility>

#include "battle/actors/ActorLinks.h"
#include "battle/heroes/OtherPlayerData.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "battle/heroes/PlayerManager.h"
#include "battle/skills/SelectionBuffSkill.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/BuffSchemas.h"
#include "engine/fsm/StateMachine.h"
#include "hub/Core.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageClearLinks.h"

namespace halvane {

namespace {

// Switches parts of the hero's kit and calls panels and screens for testing, through links that
// are looked up on each call and tested for null. The two longer hooks are real two-way switches:
// one keeps the AI agent, the automatic movement and the obstacle check in step, the other starts
// or ends invincibility together with its buff. TestInvincibleStat carries that buff from the call
// that starts it to the one that ends it. The rest pass test fields of the root on to a manager or
// screen.
Player* Hero() { return dynamic_cast<Player*>(InGame::player()); }
PlayerManager* Party(const InGame& root) { return dynamic_cast<PlayerManager*>(root.playerManager.Get()); }
ShotSelectManagerLink* Cards() {
  Core* hub = Core::Instance();
  return hub ? hub->shotSelectManager.Get() : nullptr;
}
InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}
constexpr const char* ShieldEffect = "FX_Shield_01";
// Null both when no balance rows are loaded and when the table lacks the key; the caller treats
// the two alike.
RecordPtr<MSP_Buff_Choice> TestBuffCard() {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  const auto& table = rows->Rows<MSP_Buff_Choice>();
  const auto it = table.find(InGame::TestInvincibleBuffKey);
  return it == table.end() ? nullptr : it->second;
}

}  // namespace

// ---- the hero's kit ----------------------------------------------------------------------------

void InGame::Test_AutoFireOnOff() {
  Player* hero = Hero();
  if (!hero || !hero->playerShotManager) return;
  hero->playerShotManager->set_autoFire(!hero->playerShotManager->autoFire());
}

void InGame::Test_AutoMoveOnOff_AI() {
  Player* hero = Hero();
  if (!hero || !hero->aiAgent) return;
  PlayerController* controller = hero->playerController.Get();
  // The agent's own state picks the direction, and the other settings are assigned rather than
  // flipped. They come back into step even if Test_AutoMoveOnOff changed them in between.
  if (hero->aiAgent->enabled()) {
    AutoType = GameDefine::AutomaticCombatType::Combat;
    if (controller) controller->autoMove = false;
    hero->CheckObstaclesToFire = true;
    hero->EnableAIAgent(false);
    hero->ResetAITimers();
  } else {
    AutoType = GameDefine::AutomaticCombatType::CombatAndSelect;
    if (controller) controller->autoMove = true;
    hero->CheckObstaclesToFire = false;
    hero->EnableAIAgent(true);
  }
}

void InGame::TestOnInvincibleHero() {
  Player* hero = Hero();
  if (!hero) return;
  // The hero's state decides, not the TestInvincible flag, so invincibility that came from
  // elsewhere is ended by the first call.
  if (hero->isInvincible) {
    TestInvincible = false;
    // Dropped before EndInvincible, so the old timer cannot fire later and end a newer
    // invincibility early.
    hero->invincibleTimer.Dispose();
    hero->invincibleTimer = engine::Subscription();
    // Ended as its timer would: the invincibility's own shield goes back with it.
    hero->EndInvincible();
    // Works by effect name, so it takes back the pooled shields of that name, not just the hero's.
    if (InGamePoolsLink* pools = Pools()) pools->DespawnAll(ShieldEffect);
    // The member is emptied before BuffExpired runs, so the same stat cannot be expired twice.
    if (TestInvincibleStat) hero->BuffExpired(std::exchange(TestInvincibleStat, nullptr));
    return;
  }
  TestInvincible = true;
  hero->StartInvincible(TestInvincibleSeconds);
  const RecordPtr<MSP_Buff_Choice> row = TestBuffCard();
  // Without the card the hero still is invincible; only the accompanying buff is missing.
  if (!row) {
    GameUtils::Warning(std::string("InGame TestOnInvincibleHero: no buff card ") + TestInvincibleBuffKey);
    return;
  }
  const std::shared_ptr<Data_SelectionBuffSkill> buff = SelectionBuffSkill::GetAlliesBuff(hero, *row);
  // The buff runs as long as the invincibility, and its stat is kept for the call that switches
  // both off.
  if (buff) TestInvincibleStat = hero->BuffStatus(hero, *buff, TestInvincibleSeconds, nullptr);
}

void InGame::Test_UpdatePlayerShot() {
  ShotSelectManagerLink* cards = Cards();
  if (!cards) return;
  // The manager chooses only an index that names a card of its kind.
  cards->SelectCardByIndex(0, TestShotTypeIndex);
  cards->SelectCardByIndex(1, TestShotFlightIndex);
  cards->SelectCardByIndex(2, TestShotBulletIndex);
  cards->SelectCardByIndex(3, TestBuffIndex);
}

void InGame::Test_ResetAbilities() {
  if (ShotSelectManagerLink* cards = Cards()) cards->ResetAll();
}

void InGame::Test_PlaySkillDirecting() {
  Player* hero = Hero();
  if (hero && gameEffectManager) gameEffectManager->StartSkillDirecting(hero);
}

// ---- AI heroes and the complete test -------------------------------------------------------------

void InGame::Test_SpawnAllyPlayer() {
  if (PlayerManager* party = Party(*this))
    party->SpawnOtherPlayerAlly(TestUserUniqueID, TestUserSkinID, OtherPlayerAIData(TestUserAILevel));
}

void InGame::Test_SpawnEnemyPlayer() {
  if (PlayerManager* party = Party(*this))
    party->SpawnOtherPlayerEnemy(TestUserUniqueID, TestUserSkinID, OtherPlayerAIData(TestUserAILevel));
}

void InGame::SetCompletelyTest() {
  if (MonsterTestPanelLink* panel = InGameTestButton_Monster.Get()) {
    // The order matters: killing after the spawn would take the new boss too, and the boss arrives
    // with its AI started, so the AI can only be switched off last.
    panel->KillAll();
    panel->SpawnBossMonster();
    panel->AIOff();
  } else {
    GameUtils::Warning("InGame SetCompletelyTest: no monster test panel; the monsters are left as they are");
  }
  Player* hero = Hero();
  // Done with or without the panel, so the hero holds fire either way.
  if (hero && hero->playerShotManager) hero->playerShotManager->set_autoFire(false);
}

// ---- screen hooks ------------------------------------------------------------------------------

void InGame::Test_ShowSelectWay() {
  StageClearScreensLink* screens = StageClearScreensLink::registered;
  const std::shared_ptr<StageDataSet> running = stageData();
  // With false the popup waits for a choice instead of taking a way at once.
  if (screens && running) screens->ShowSelectWay(*running, false);
}

void InGame::Test_HideSelectWay() {
  if (StageClearScreensLink* screens = StageClearScreensLink::registered) screens->HideSelectWay();
}

void InGame::Test_OnOffLeftArea_DropList() {
  if (Core* hub = Core::Instance()) hub->Test_OnOffLeftArea_DropList();
}

void InGame::Test_OnOffTopArea_WorldNotice() {
  if (Core* hub = Core::Instance()) hub->Test_OnOffTopArea_WorldNotice();
}

void InGame::Test_OnOff_HPsliderName() {
  if (Core* hub = Core::Instance()) hub->Test_OnOff_HPsliderName();
}

}  // namespace halvane
