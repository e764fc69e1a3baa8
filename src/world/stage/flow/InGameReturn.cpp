// The return to the lobby, the delayed-start and delayed-spawn queues and the in-stage debug
// operations of the test panels.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/heroes/Player.h"
#include "battle/skills/SkillController.h"
#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "data/balance/SkillSchemas.h"
#include "engine/Transform.h"
#include "save/UserSecureDataManager.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

UserSecureDataManager* Store() { return StageDataLinks::Instance().UserData(); }

SkillController* Caster(const AIActor* actor) {
  // The cast of a null or different controller gives null, so callers need only one test.
  return actor ? dynamic_cast<SkillController*>(actor->skillController.Get()) : nullptr;
}

// A balance row the test panels change in memory; none, with an error line, when missing.
template <class Row>
RecordPtr<Row> DebugRow(const std::string& key, std::string_view operation) {
  IBalanceRows* rows = StageDataLinks::Instance().Balance();
  if (rows) {
    const auto& table = rows->Rows<Row>();
    // An entry that holds no record counts as missing too.
    if (const auto it = table.find(key); it != table.end() && it->second) return it->second;
  }
  GameUtils::Error(base::Format("InGame {0}: no balance row {1}", operation, key));
  return nullptr;
}

// The test buff row made a summon skill of `summonId` (its row changed by `edit` first), summoned
// for the controlled hero without animation.
void SummonForHero(AIActor* hero, const std::string& summonId, std::string_view operation,
                   const std::function<void(MSP_SummonSkill&)>& edit = nullptr) {
  SkillController* caster = Caster(hero);
  if (!caster) return;
  const auto summon = DebugRow<MSP_SummonSkill>(summonId, operation);
  const auto base = DebugRow<MSP_Hero_Skill>("Hero_Skill_SkillBuff_10001", operation);
  // Both rows must be there before `edit` runs, so a failed lookup leaves the summon row as it
  // was.
  if (!summon || !base) return;
  // The edit goes into the balance row itself and stays for later summons that use the same row.
  if (edit) edit(*summon);
  auto skill = std::make_shared<Data_HeroSkill>(*base);
  // These two fields are set on the new skill object, not on the shared buff row.
  skill->skillProperty = GameDefine::SkillProperty::Summon;
  skill->summonSkill_ID = summonId;
  caster->UseSummonSkill_WithoutAnim(skill);
}

// The supporting summons cast "Hero_Skill_SteamPack", made stronger for the panel.
void SupportSummon(AIActor* hero, int32_t attackType, std::string_view operation) {
  // Tested before the lookup, so the steam pack row is not changed when the hero has no caster.
  if (!Caster(hero)) return;
  if (const auto steamPack = DebugRow<MSP_Hero_Skill>("Hero_Skill_SteamPack", operation)) {
    steamPack->StatusControl0_Var0_LVUp = 500;
    steamPack->StatusControl1_Var0 = 0.5f;
  }
  // Runs even if the steam pack row was missing; the summon then goes ahead without the stronger
  // values.
  SummonForHero(hero, "SummonSkill_10001", operation, [attackType](MSP_SummonSkill& row) {
    row.SkillKey = "Hero_Skill_SteamPack";
    row.Duration = 100;
    row.SkillAttackType = attackType;
  });
}

}  // namespace

// ---- the return to the lobby -----------------------------------------------------------------------

void InGame::LoadMainMenu(LoadAction onCloseTransition, LoadAction onLoadMainMenu,
                          std::optional<UserLevelUpReward> levelUp) {
  // The new level is stored before anything else.
  if (levelUp)
    if (UserSecureDataManager* store = Store()) store->SetData("UserLevel", levelUp->LV_After);
  // A return asked for during a transition is queued and runs this whole method again later, which
  // stores the same LV_After a second time.
  if (IsTransiting()) {
    InGameLog("InGameInitializer AddTransitionCompleteAction LoadMainMenu");
    // The queued action may outlive the root, so it holds a Ref and tests it before the call
    // instead of using a bare `this`.
    engine::Ref<InGame> self(this);
    // The queued return keeps the level-up record, so the lobby still shows the popup.
    AddTransitionCompleteAction([self, onCloseTransition, onLoadMainMenu, levelUp] {
      if (self) self->LoadMainMenu(onCloseTransition, onLoadMainMenu, levelUp);
    });
    return;
  }
  InGameLog("InGameInitializer LoadMainMenu");
  auto* owner = dynamic_cast<StageManager*>(stageManager.Get());
  if (owner) owner->StageProgressCondition = GameDefine::StageProgressCondition::MainMenu;
  // While the type is Fade, a PauseInGame(false) does not hand control back to the hero; that
  // needs None, which `covered` sets.
  SetTransitionType(InGameTransitionType::Fade);
  PauseInGame(true);
  engine::Ref<InGame> self(this);
  // Runs once the closing transition is done. The order is: transition type back to None, the
  // caller's close action, the queued lobby chain, the pause screens hidden, and the lobby shown
  // last.
  LoadAction covered = [self, onCloseTransition, onLoadMainMenu, levelUp] {
    if (!self) return;
    self->SetTransitionType(InGameTransitionType::None);
    if (onCloseTransition) onCloseTransition();
    if (!self->usage_MainMenuLoadCompleteMethod.empty()) {
      // The chain is moved to a local list and the member emptied first, so an action that queues
      // another one does not change the list being walked; the new one waits for the next return.
      // The calls have no null test, so only set actions may be queued.
      std::vector<LoadAction> chain = std::move(self->usage_MainMenuLoadCompleteMethod);
      self->usage_MainMenuLoadCompleteMethod.clear();
      for (LoadAction& action : chain) action();
    }
    InGameLoadScreens& screens = InGameLoadScreens::Current();
    screens.HideAllPause();
    // Only a real rise shows the popup: 4 to 5 does, 5 to 5 goes to the plain lobby.
    if (levelUp && levelUp->LV_before < levelUp->LV_After) {
      screens.ShowMainMenu_And_ShowLevelUpPopup(levelUp->LV_before, levelUp->LV_After,
                                                levelUp->LevelUp_Reward, onLoadMainMenu);
      return;
    }
    screens.ShowMainMenu(false, onLoadMainMenu);
  };
  if (owner) {
    owner->CloseTransition_UpDown(std::move(covered));
  } else {
    // Without a stage manager there is no transition to wait for, so the lobby steps run at once.
    covered();
  }
}

void InGame::LoadMainMenu_CheckTransition(LoadAction onCloseTransition, LoadAction /*onLoadMainMenu*/,
                                          std::optional<UserLevelUpReward> /*levelUp*/) {
  // While a transition runs the close action waits in the lobby chain; it runs once, not again
  // as the return's own close action.
  if (IsTransiting()) {
    if (onCloseTransition) usage_MainMenuLoadCompleteMethod.push_back(std::move(onCloseTransition));
    // The close action is already in the chain, so null is passed here. LoadMainMenu sees the same
    // running transition and queues itself.
    LoadMainMenu(nullptr, nullptr, std::nullopt);
    return;
  }
  LoadMainMenu(std::move(onCloseTransition), nullptr, std::nullopt);
}

// ---- delayed start ----------------------------------------------------------------------------------

void InGame::AddDelayedStartActor(AIActor& actor, const base::Vector3& target, bool isAlly) {
  InGameLog(base::Format("InGameDelayedStart AddDelayedStartActor {0} ({1}, {2}, {3}) {4}",
                         actor.InteractionKey(), target.x, target.y, target.z, isAlly));
  actor.SetDestinationHear();
  base::Vector3 at = actor.transform()->position();
  // Allies start to the left of their place and the others to the right. With runFromOutside at 5,
  // an actor at x 2 starts at -3 as an ally and at 7 otherwise.
  at.x += isAlly ? -runFromOutside : runFromOutside;
  actor.transform()->SetPosition(at);
  actor.SetForcedSetDestination(true);
  // Adding an actor again replaces its record, so it has one target, the newest, and counts as not
  // loaded again.
  std::erase_if(DelayedStartActorList, [&actor](const auto& entry) { return entry.first.Get() == &actor; });
  DelayedStartActorList.emplace_back(&actor, DelayedStartDatas{false, target});
}

// Marks the actor as loaded and, once no record is still waiting, sends the recorded actors to
// their targets. The last actor to finish therefore starts the run for all of them.
void InGame::StartDelayedStart(AIActor& actor) {
  bool found = false;
  for (auto& [who, data] : DelayedStartActorList)
    if (who.Get() == &actor) {
      data.loadComplete = true;
      found = true;
    }
  // An actor that was never added gets a loaded record with a zero target, so it does not hold up
  // the others and is not moved below.
  if (!found) DelayedStartActorList.emplace_back(&actor, DelayedStartDatas{true, base::Vector3()});
  for (const auto& [who, data] : DelayedStartActorList)
    if (!data.loadComplete) {
      InGameLog("InGameDelayedStart StartDelayedStart: waiting for the others");
      return;
    }
  // Records stay until the lobby set-up: each later completion sends every recorded actor again.
  const auto entries = DelayedStartActorList;
  // Walks a copy, so a move order that changes the list cannot upset the loop. A zero target means
  // no target, and actors that are gone are skipped through their Ref.
  for (const auto& [who, data] : entries)
    if (AIActor* mover = who.Get(); mover && data.pos != base::Vector3())
      mover->SetDestination_Force(data.pos, nullptr);
}

// ---- delayed spawn ----------------------------------------------------------------------------------

void InGame::AddDelayedSpawnFunc(GameDefine::AiActorType type, LoadAction action) {
  DelayedSpawnActorList[type].push_back(std::move(action));
  // Counts queued actions, not actors or types; CheckAllDelayedSpawn compares this number with the
  // finished reports.
  ++delayedSpawnCount;
  InGameLog(base::Format("InGameDelayedSpawn {0} AddDelayedSpawnFunc {1}", static_cast<int32_t>(type),
                         delayedSpawnCount));
}

void InGame::ClearDelayedSpawnFunc() {
  // The queue and both counters are reset together; an old finished count would make the next
  // batch look complete too early.
  DelayedSpawnActorList.clear();
  delayedSpawnCount = 0;
  delayedSpawnFinishedCount = 0;
}

void InGame::StartDelayedSpawn() {
  // The actions run from a copy, because one of them may queue more or clear the queue. They stay
  // queued afterwards, so a second call runs them again until ClearDelayedSpawnFunc.
  const auto entries = DelayedSpawnActorList;
  for (const auto& [type, actions] : entries)
    for (const LoadAction& action : actions)
      if (action) action();
}

void InGame::StartDelayedSpawn(GameDefine::AiActorType type) {
  InGameLog(base::Format("InGameDelayedSpawn StartDelayedSpawn {0}", static_cast<int32_t>(type)));
  const auto it = DelayedSpawnActorList.find(type);
  if (it == DelayedSpawnActorList.end()) return;
  // Copies this type's actions only, for the same reason; the other types stay untouched.
  const std::vector<LoadAction> actions = it->second;
  for (const LoadAction& action : actions)
    if (action) action();
}

void InGame::AddDelayedSpawnFinished() {
  // Running an action does not raise this count. Each spawn has to report its own end here, or
  // CheckAllDelayedSpawn stays false.
  ++delayedSpawnFinishedCount;
  InGameLog(base::Format("InGameDelayedSpawn AddDelayedSpawnFinished {0}", delayedSpawnFinishedCount));
}

bool InGame::CheckAllDelayedSpawn() const {
  // With 3 queued, 2 reports give false and 3 give true. With an empty queue the answer is true at
  // once.
  if (delayedSpawnFinishedCount < delayedSpawnCount) return false;
  InGameLog(base::Format("InGameDelayedSpawn CheckAllDelayedSpawn {0} {1}", delayedSpawnCount,
                         delayedSpawnFinishedCount));
  return true;
}

// ---- debug operations -------------------------------------------------------------------------------

void InGame::AllSkillCoolTimeReset() {
  if (SkillController* caster = Caster(player())) {
    // The keys are collected first, so SetCoolTime is not called while its timer map is being
    // walked.
    std::vector<int32_t> keys;
    for (const auto& [index, lastUse] : caster->SkillCoolTimer) keys.push_back(index);
    // Cool-downs are kept as the time of last use, so they are ended by writing the NeverUsed time
    // and not by removing the entry.
    for (int32_t index : keys) caster->SetCoolTime(index, SkillController::NeverUsed);
  }
}

void InGame::AllPotionCoolTimeReset() {
  if (SkillController* caster = Caster(player())) {
    // Same two steps as for the skills, with text keys.
    std::vector<std::string> keys;
    for (const auto& [key, lastUse] : caster->PotionCoolTimer) keys.push_back(key);
    for (const std::string& key : keys) caster->SetPotionCoolTime(key, SkillController::NeverUsed);
  }
}

void InGame::SetHeroSpeed() {
  if (AIActor* hero = player()) hero->currentSpeed = _TestHeroSpeed;
}

void InGame::SetDifficulty() {
  if (UserSecureDataManager* store = Store())
    store->SetStageDifficulty(GameDefine::StageType::Normal, TestDifficulty);
}

void InGame::AddCurrentChapterClearCount() {
  if (UserSecureDataManager* store = Store())
    store->AddChapterClearCount(GameDefine::DifficultyType::Normal, StageManager::normalChapterLevel());
}

void InGame::Hero_Skill_UseForce() {
  SkillController* caster = Caster(player());
  if (!caster) return;
  // The skill is a new object made from the row, which itself is not edited here. An unknown
  // TestSkillKey logs an error and casts nothing.
  if (const auto row = DebugRow<MSP_Hero_Skill>(TestSkillKey, "Hero_Skill_UseForce"))
    caster->UseSkillBuff_Force(std::make_shared<Data_HeroSkill>(*row), 100);
}

void InGame::SpawnAIObject_Projectile() {
  // These values stay in the row "SummonSkill_10000" after the call.
  SummonForHero(player(), "SummonSkill_10000", "SpawnAIObject_Projectile", [](MSP_SummonSkill& row) {
    row.SkillKey = "Hero_Skill_EnergyBlaster";
    row.Duration = 100;
  });
}

void InGame::SpawnAIObject_Support() {
  // Shares the row "SummonSkill_10001" with SpawnAIObject_MassSupport, so each call writes its own
  // attack type again before the summon.
  SupportSummon(player(), static_cast<int32_t>(GameDefine::SummonedSkillProperty::Support),
                "SpawnAIObject_Support");
}

void InGame::SpawnAIObject_MassSupport() {
  SupportSummon(player(), static_cast<int32_t>(GameDefine::SummonedSkillProperty::MassSupport),
                "SpawnAIObject_MassSupport");
}

void InGame::SpawnAIObject_SummonMonsters() {
  // No edit is passed, so the row is used with the values it holds.
  SummonForHero(player(), "SummonSkill_20000", "SpawnAIObject_SummonMonsters");
}

}  // namespace halvane
