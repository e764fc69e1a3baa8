/*
 * Builds, tracks and removes the party of heroes in a battle room. SpawnPlayer and ResetPlayer
 * start the work: on a Normal stage one pooled leader is followed by supporters for the other team
 * slots, while on other stages each filled slot becomes an AI ally and the first of them leads.
 * New heroes go through AddActor into the players list, which the queries, party switches and
 * removal calls read, and they leave through RemoveActor. The leader is also held in player_. A
 * load callback fires once when the party is ready.
 */
#include "battle/heroes/PlayerManager.h"

#include <algorithm>
#include <exception>

#include "base/ExactCast.h"
#include "base/Format.h"
#include "base/Quaternion.h"
#include "battle/actors/ActorLists.h"
#include "battle/heroes/InGameRootLinks.h"
#include "battle/heroes/OtherPlayer.h"
#include "battle/heroes/PlayerController.h"
#include "battle/skills/PooledParts.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/fsm/StateMachine.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

using StageType = GameDefine::StageType;

// Without a registered stage the code behaves as on a Normal one.
StageType CurrentStage() { return HeroLinks::stage ? HeroLinks::stage->StageType() : StageType::Normal; }
// On these stage types SpawnPlayerSupporter and SpawnPlayerAlly return before they create
// anything.
bool NeedPhoton() {
  const StageType type = CurrentStage();
  return type == StageType::Square || type == StageType::BattleRoyal;
}
bool LoadsTileMap() { return CurrentStage() != StageType::Normal; }
PartyStageLink* Stage() { return PartyStageLink::registered; }
UserSecureDataManager* Store() { return PlayerSources::Current().store; }
// The position in the list is the team slot and the value is the hero index, with -1 for an empty
// slot. Without a store the list is empty and the spawn loops do nothing.
std::vector<int32_t> Team() {
  UserSecureDataManager* store = Store();
  return store ? store->GetCurrentHeroTeam() : std::vector<int32_t>{};
}

}  // namespace

// The manager in the running root's slot wins; the registered one serves when no root runs or the
// slot holds no PlayerManager.
PlayerManager* PlayerManager::Current() {
  if (InGameRootLink* root = InGameRootLink::Running()) {
    // The heroes' updates and the HUD ask for the party every frame.
    if (auto* own = base::ExactOrDynamicCast<PlayerManager>(root->PlayerManagerSlot().Get())) return own;
  }
  return registered;
}

void PlayerManager::Log(const std::string& text) const {
  if (HeroLinks::stage && HeroLinks::stage->IsLogInGame()) HeroLinks::stage->InGameLog(text);
}

// The callback is moved out and the member cleared before the call. A callback that sets a new one
// keeps it, and a second call finds nothing to run, which matters because both HeroReadyToSpawn
// and ReadyPlayer end here.
void PlayerManager::FireLoadComplete() {
  if (!PlayerLoadComplete) return;
  auto done = std::move(PlayerLoadComplete);
  PlayerLoadComplete = nullptr;
  done();
}

// ---- the in-game root's view ------------------------------------------------------------------

engine::Ref<AIActor> PlayerManager::player() const { return engine::Ref<AIActor>(player_.Get()); }

std::vector<engine::Ref<AIActor>> PlayerManager::playerList() const {
  std::vector<engine::Ref<AIActor>> list;
  for (const engine::Ref<Player>& hero : players) list.emplace_back(hero.Get());
  return list;
}

bool PlayerManager::CheckCurrentPlayer(const AIActor* hero) const { return hero && player_.Get() == hero; }

// Ignores actors that are not a Player. The enemy count is decided by the team at this moment, so
// teamIndex and PlayerTeamIndex must be set before a hero is added and stay unchanged until it is
// removed, or the count drifts.
void PlayerManager::AddPlayerToList(AIActor& actor) {
  auto* hero = dynamic_cast<Player*>(&actor);
  if (!hero) return;
  // A listed hero is not added again: a second entry would count an enemy twice and the
  // clear test would never hold.
  for (const engine::Ref<Player>& listed : players)
    if (listed.Get() == hero) return;
  players.emplace_back(hero);
  if (hero->teamIndex != PlayerTeamIndex()) ++AllEnemyAmount;
}

// Removing a hero that is not listed does nothing, so a repeated call cannot lower the enemy count
// twice. While CanMinusEnemyAmount is off, the hero leaves the list but the count stays.
void PlayerManager::RemovePlayerFromList(AIActor& actor) {
  auto it = std::find_if(players.begin(), players.end(),
                         [&actor](const engine::Ref<Player>& p) { return p.Get() == &actor; });
  if (it == players.end()) return;
  players.erase(it);
  // The cast holds because the actor was just found in a list of Player references.
  auto* hero = static_cast<Player*>(&actor);
  const bool enemy = hero->teamIndex != PlayerTeamIndex();
  if (enemy && CanMinusEnemyAmount) --AllEnemyAmount;
  Log(base::Format("PlayerManager RemovePlayerFromList {0}", hero->name()));
  // The clear test comes last, when the list and the count no longer include the hero that left.
  if (!CheckCurrentPlayer(hero) && enemy && Stage()) Stage()->TryClear_Player(hero);
}

// When this manager sits in the running root's slot and an actor view is registered, the root
// takes over the listing. Otherwise the hero is listed here and the battle is told to refresh its
// own list. RemoveActor tests the same condition, and the two must stay alike so that a hero
// leaves by the route it came.
void PlayerManager::AddActor(Player& hero) {
  InGameRootLink* root = InGameRootLink::Running();
  if (root && root->PlayerManagerSlot().Get() == this && InGameActorView::registered) {
    root->AddActorToList(hero);
    return;
  }
  AddPlayerToList(hero);
  if (HeroLinks::battle) HeroLinks::battle->UpdateAllActorList();
}

void PlayerManager::RemoveActor(Player& hero) {
  InGameRootLink* root = InGameRootLink::Running();
  if (root && root->PlayerManagerSlot().Get() == this && InGameActorView::registered) {
    root->RemoveActorFromList(hero);
    return;
  }
  RemovePlayerFromList(hero);
  if (HeroLinks::battle) HeroLinks::battle->UpdateAllActorList();
}

// This method and the four forwards after it do nothing while there is no leader, so callers need
// not test for one.
void PlayerManager::Player_SkillControllerInit(bool force) {
  if (player_ && player_->playerSkillController) player_->playerSkillController->Init(player_.Get(), force);
}
void PlayerManager::Player_BuffAllExpired() {
  if (player_) player_->BuffAllExpired();
}
void PlayerManager::Player_RemoveAllBuff() {
  if (player_) player_->RemoveAllBuff();
}
void PlayerManager::Player_DespawnAllEffects() {
  if (player_) player_->DespawnAllEffects();
}
void PlayerManager::Player_RefreshSpecialGimmicType() {
  if (player_) player_->RefreshSpecialGimmicType();
}

// ---- queries ----------------------------------------------------------------------------------

int32_t PlayerManager::PlayerTeamIndex() { return InGameRootLink::PlayerTeamIndex; }
int32_t PlayerManager::PlayerLeaderIndex() { return InGameRootLink::PlayerLeaderIndex; }

// Supporters are the OtherPlayer heroes whose master is the given actor. SetPlayerSupportersPos
// relies on this cast when it casts the results back without a check.
std::vector<Player*> PlayerManager::GetPlayerSupporters(const AIActor* actor) const {
  std::vector<Player*> list;
  for (const engine::Ref<Player>& ref : players) {
    auto* ai = dynamic_cast<OtherPlayer*>(ref.Get());
    if (ai && ai->HasMaster() && ai->masterPlayer.Get() == actor) list.push_back(ai);
  }
  return list;
}

// The result includes the actor itself when it is listed; a null actor gives an empty list.
std::vector<Player*> PlayerManager::GetAlliesPlayers(const AIActor* actor) const {
  std::vector<Player*> list;
  for (const engine::Ref<Player>& ref : players)
    if (ref && actor && ref->teamIndex == actor->teamIndex) list.push_back(ref.Get());
  return list;
}

std::vector<Player*> PlayerManager::GetPlayerAllies() const {
  std::vector<Player*> list;
  for (const engine::Ref<Player>& ref : players)
    if (ref && ref->teamIndex == PlayerTeamIndex()) list.push_back(ref.Get());
  return list;
}

// Counts living heroes of both sides; AliveEnemyAmount leaves out the player's team.
int32_t PlayerManager::AlivePlayerAmount() const {
  return static_cast<int32_t>(std::count_if(players.begin(), players.end(),
                                            [](const engine::Ref<Player>& p) { return p && p->isAlive; }));
}

int32_t PlayerManager::AliveEnemyAmount() const {
  return static_cast<int32_t>(std::count_if(players.begin(), players.end(), [](const engine::Ref<Player>& p) {
    return p && p->teamIndex != PlayerTeamIndex() && p->isAlive;
  }));
}

std::vector<Player*> PlayerManager::GetAllAIPlayerList() const {
  std::vector<Player*> list;
  for (const engine::Ref<Player>& ref : players)
    if (ref && ref->CheckAI()) list.push_back(ref.Get());
  return list;
}

// Like GetPlayerSupporters, but a hero must also pass CheckAI, so the two lists can differ.
std::vector<Player*> PlayerManager::GetAllSupporterPlayerList(const Player* master) const {
  std::vector<Player*> list;
  for (Player* hero : GetAllAIPlayerList())
    if (CheckMasterPlayer(master, hero)) list.push_back(hero);
  return list;
}

bool PlayerManager::CheckMasterPlayer(const Player* master, const Player* item) {
  const auto* ai = dynamic_cast<const OtherPlayer*>(item);
  return ai && ai->HasMaster() && ai->masterPlayer.Get() == master;
}

// ---- positions --------------------------------------------------------------------------------

base::Vector3 PlayerManager::GetPlayerRelativePos() {
  UserSecureDataManager* store = Store();
  if (!store) return {};
  const UserSecureDataManager::CampCells cells = store->GetHeroCampPosition();
  // Only cell 0 of the camp is used. Without a store or that cell the offset is zero and the hero
  // stands on the stage's own start point.
  auto it = cells.find(0);
  if (it == cells.end()) return {};
  // The first cell number runs along x and the second along negative z. With an offset of 2 by 3,
  // cell (1, 2) gives (2, 0, -6).
  return {HeroFormationOffset_Vector2.x * static_cast<float>(it->second.first), 0,
          -HeroFormationOffset_Vector2.y * static_cast<float>(it->second.second)};
}

base::Vector3 PlayerManager::GetPlayerInitPos() {
  base::Vector3 at = Stage() ? Stage()->PlayerInitPositon() : base::Vector3();
  // The stage's ground level replaces the height of the start point; the camp offset has y = 0 and
  // cannot change it again.
  at.y = Stage() ? Stage()->GroundY() : 0;
  return at + GetPlayerRelativePos();
}

// Gives the distance of a slot's start point from the leader's, so the leader's own slot gives
// zero. SpawnPartyMember stores it as positionFromPlayer.
base::Vector3 PlayerManager::GetHeroPosFromMaster(int32_t index) const {
  if (!Stage()) return {};
  return Stage()->GetPlayerInitPositon(index) - Stage()->GetPlayerInitPositon(PlayerLeaderIndex());
}

// ---- party switches ---------------------------------------------------------------------------

void PlayerManager::SetAIOnOff(bool OnOff) {
  Log(base::Format("PlayerManager SetAIOnOff {0}", OnOff));
  for (Player* hero : GetAllAIPlayerList()) {
    // A hero without an agent counts as different too, so EnableAIAgent is called for it even when
    // OnOff is false. Heroes that are not initialized yet are passed over.
    const bool differs = !hero->aiAgent || hero->aiAgent->enabled() != OnOff;
    if (differs && hero->IsInitialized) hero->EnableAIAgent(OnOff);
    // The timers are reset on every switch-off, even if the agent was already off.
    if (!OnOff) hero->ResetAITimers();
  }
}

void PlayerManager::SetBattleOnOff(bool OnOff) {
  Log(base::Format("PlayerManager SetBattleOnOff {0}", OnOff));
  for (Player* hero : GetAllAIPlayerList()) {
    // The agent is only ever switched on here. Turning the battle off blocks moving, attacking and
    // skills but leaves the agent as it is.
    if (hero->aiAgent && !hero->aiAgent->enabled() && OnOff) hero->EnableAIAgent(true);
    hero->SetCanMove(OnOff);
    hero->SetCanAttack(OnOff);
    hero->SetCanSkill(OnOff);
    if (hero->navigationController) {
      if (!OnOff) hero->SetDestinationHear();
      hero->navigationController->OnOffNavAgent(OnOff);
    }
  }
}

void PlayerManager::StartPlayerAI() {
  for (Player* hero : GetAllAIPlayerList()) hero->TryStartAI();
}

// Writes the flag directly in both directions, while SetMainPlayerInvincible ends invincibility
// through TryInvincibleQuit.
void PlayerManager::SetInvincibleSupporterPlayer(const Player* master, bool OnOff) {
  for (Player* hero : GetAllSupporterPlayerList(master)) hero->isInvincible = OnOff;
}

void PlayerManager::SetMainPlayerInvincible(bool OnOff) {
  // Outside Normal stages only the leader and its supporters are covered, and nothing happens
  // without a leader. On a Normal stage it is each listed hero of the player's team.
  if (LoadsTileMap()) {
    Player* hero = player_.Get();
    if (!hero) return;
    if (OnOff) {
      hero->isInvincible = true;
      SetInvincibleSupporterPlayer(hero, true);
      return;
    }
    hero->TryInvincibleQuit();
    for (Player* supporter : GetAllSupporterPlayerList(hero)) supporter->TryInvincibleQuit();
    return;
  }
  for (Player* hero : GetPlayerAllies()) {
    if (OnOff)
      hero->isInvincible = true;
    else
      hero->TryInvincibleQuit();
  }
}

void PlayerManager::SetPlayerSupporterUpdate(Player* master, int32_t supporterIndex,
                                             std::function<void(Player*)> updateAction) {
  // Runs the action at once if the supporter is already listed. Otherwise the action is stored,
  // and CheckSpawnUpdate runs it when that slot is spawned.
  if (!updateAction) return;
  for (Player* supporter : GetPlayerSupporters(master)) {
    if (supporter->actorIndex == supporterIndex) {
      updateAction(supporter);
      return;
    }
  }
  AddSpawnUpdateAction(master, supporterIndex, std::move(updateAction));
}

void PlayerManager::AddSpawnUpdateAction(Player* master, int32_t supporterIndex,
                                         std::function<void(Player*)> updateAction) {
  // One action is kept per master and slot; a later one replaces the earlier.
  supporterUpdateActions[{master, supporterIndex}] = std::move(updateAction);
}

// The key is read from masterPlayer and actorIndex, so the spawn methods call this last, after the
// hero is set up.
void PlayerManager::CheckSpawnUpdate(OtherPlayer* hero) {
  if (!hero) return;
  const std::pair<const Player*, int32_t> key{hero->masterPlayer.Get(), hero->actorIndex};
  auto it = supporterUpdateActions.find(key);
  if (it == supporterUpdateActions.end()) return;
  // The entry is erased before the action runs. It therefore runs once, and an action that
  // registers a new one for the same slot does not lose it.
  auto action = std::move(it->second);
  supporterUpdateActions.erase(it);
  if (action) action(hero);
}

void PlayerManager::SetAllPlayerHP() {
  UserSecureDataManager* store = Store();
  if (!store || !player_) return;
  // Hit points are saved under actorIndex, so the leader and its supporters need distinct slots or
  // one would overwrite another.
  store->SetStageHeroCurrentHP(player_->hp, player_->actorIndex);
  for (Player* supporter : GetAllSupporterPlayerList(player_.Get()))
    store->SetStageHeroCurrentHP(supporter->hp, supporter->actorIndex);
}

void PlayerManager::SetSpeechPlayer(int32_t uniqueID, const std::string& str) {
  const int32_t own = Stage() ? Stage()->LocalUniqueID() : 0;
  if (uniqueID != own) {
    // The loop does not stop at the first match: each listed hero whose record carries this ID
    // speaks. The local ID goes to the leader instead.
    for (const engine::Ref<Player>& hero : players) {
      if (hero && hero->OtherPlayerData && hero->OtherPlayerData->UniqueID == uniqueID)
        hero->SetSpeech_Force(str, 4);
    }
    return;
  }
  if (player_) player_->SetSpeech_Force(str, 4);
}

// ---- building ---------------------------------------------------------------------------------

void PlayerManager::EnsurePlayerPos() {
  if (!playerPos) playerPos = transform();
}

void PlayerManager::SpawnFromMap() {
  SpawnEnemyAmount = 0;
  if (Stage()) Stage()->InitAllMonsterCount();
  UserSecureDataManager* store = Store();
  // A cleared stage still gets its monster counts reset above, but no hero spawners are prepared
  // and SpawnEnemyAmount stays 0.
  if (store && store->GetStageLoadData().IsStageCleared) return;
  if (Stage()) SpawnEnemyAmount += Stage()->PrepareHeroSpawners();
}

void PlayerManager::SpawnPlayer() {
  try {
    ClearUpdateAction();
    Log("PlayerManager SpawnPlayer");
    // Slots left over from an earlier room would never report ready, and HeroReadyToSpawn would
    // wait for them without end.
    CheckReadyToSpawn.clear();
    EnsurePlayerPos();
    if (CurrentStage() != StageType::Normal) {
      SpawnAllies();
      return;
    }
    // Both indexes are set before the hero is placed and listed: SetPlayerPos picks the entry
    // point by the leader index, and AddPlayerToList tells friend from enemy by the team index.
    InGameRootLink::PlayerTeamIndex = 0;
    UserSecureDataManager* store = Store();
    InGameRootLink::PlayerLeaderIndex = store ? store->GetCurrentTeamLeader() : 0;
    engine::Transform* object = Stage() ? Stage()->Spawn(PlayerPool) : nullptr;
    Player* hero = object ? object->GetComponent<Player>() : nullptr;
    if (!hero) {
      GameUtils::Error("PlayerManager SpawnPlayer: no hero from the pool");
      return;
    }
    // Must precede SetPlayerPos, which moves whatever player_ holds and does nothing when it is
    // null.
    player_ = hero;
    object->SetParent(playerPos.Get(), false);
    object->SetLocalScale(base::Vector3(baseScale, baseScale, baseScale));
    if (hero->trailmend) hero->trailmend->SetEnabled(false);
    SetPlayerPos(false);
    // A pooled hero may still carry buffs from its last use, so they are dropped before Init.
    hero->BuffAllExpired();
    if (hero->playerSkillController) hero->playerSkillController->RemoveAllSkillBuff();
    object->SetLocalRotation(base::Quaternion::identity());
    if (ActorLinks::stage) ActorLinks::stage->SetLayerRecursively(object, 0);
    hero->Init("", PlayerLeaderIndex());
    AddActor(*hero);
    const std::vector<int32_t> team = Team();
    // A team of one has nobody to follow the leader. With the team {5, -1, 9} and leader slot 0,
    // only slot 2 is spawned, with hero 9.
    if (team.size() >= 2) {
      for (int32_t slot = 0; slot < static_cast<int32_t>(team.size()); ++slot) {
        if (slot == PlayerLeaderIndex() || team[static_cast<size_t>(slot)] == -1) continue;
        SpawnPlayerSupporter(slot, team[static_cast<size_t>(slot)]);
      }
    }
  } catch (...) {
    // An exception ends here in the log, so the caller returns normally and may find the party
    // only partly built.
    GameUtils::LogException(std::current_exception());
  }
}

void PlayerManager::SpawnAllies() {
  const std::vector<int32_t> team = Team();
  // All filled slots are entered as not ready before the first hero is spawned. If each were
  // entered with its own spawn, the first hero to report could find no one left to wait for and
  // fire the load callback early.
  for (int32_t slot = 0; slot < static_cast<int32_t>(team.size()); ++slot)
    if (team[static_cast<size_t>(slot)] != -1)
      CheckReadyToSpawn.insert_or_assign(slot, std::pair{engine::Ref<OtherPlayer>(), false});
  bool first = true;
  for (int32_t slot = 0; slot < static_cast<int32_t>(team.size()); ++slot) {
    if (team[static_cast<size_t>(slot)] == -1) continue;
    // The first filled slot leads, not necessarily slot 0: with {-1, 7, 3} the hero in slot 1
    // becomes the leader.
    SpawnPlayerAlly(slot, team[static_cast<size_t>(slot)], first);
    first = false;
  }
  if (Stage()) SetPlayerCamera(Stage()->CurrentMapTransform(), Stage()->NextMapDirection());
}

// Does the part that supporters and allies share: pool object, slot, hero data and record. The
// caller must still place the hero, run its Init and list it. Returns null when the pool gives no
// OtherPlayer.
OtherPlayer* PlayerManager::SpawnPartyMember(std::string_view pool, int32_t index, int32_t heroIndex) {
  engine::Transform* object = Stage() ? Stage()->Spawn(pool) : nullptr;
  OtherPlayer* hero = object ? object->GetComponent<OtherPlayer>() : nullptr;
  if (!hero) {
    GameUtils::Error(base::Format("PlayerManager: no AI hero from the pool {0}", pool));
    return nullptr;
  }
  object->SetParent(playerPos.Get(), false);
  object->SetLocalScale(base::Vector3(baseScale, baseScale, baseScale));
  hero->actorIndex = index;
  hero->HeroDataIndex = heroIndex;
  // Cleared first so that a reused hero does not keep its former data when heroIndex is not in the
  // table.
  hero->HeroData = nullptr;
  if (HeroesDataSet::Heroes* heroes = PlayerSources::Current().heroes) {
    if (auto it = heroes->find(heroIndex); it != heroes->end()) hero->HeroData = it->second;
  }
  hero->positionFromPlayer = GetHeroPosFromMaster(index);
  object->SetLocalRotation(base::Quaternion::identity());
  if (ActorLinks::stage) ActorLinks::stage->SetLayerRecursively(object, 0);
  // Its own record with the hero's costume (the set-up falls back to the base costume).
  hero->OtherPlayerData = std::make_shared<::halvane::OtherPlayerData>();
  // Without hero data the record keeps its default values.
  if (hero->HeroData) {
    hero->OtherPlayerData->HeroKey = std::string(hero->HeroData->Key);
    hero->OtherPlayerData->Level = hero->HeroData->Level;
    hero->OtherPlayerData->Grade = hero->HeroData->Grade;
  }
  return hero;
}

void PlayerManager::SpawnPlayerSupporter(int32_t index, int32_t heroIndex,
                                         std::optional<OtherPlayerAIData> aiData) {
  Log("PlayerManager SpawnPlayerSupporter");
  EnsurePlayerPos();
  if (NeedPhoton()) return;
  OtherPlayer* hero = SpawnPartyMember(SupportPool, index, heroIndex);
  if (!hero) return;
  const base::Vector3 entry = Stage() ? Stage()->GetPlayerInitPositon(index) : base::Vector3();
  // Supporters start at PlayerSpawnPosY, the same height SetPlayerPos gives a leader that does not
  // come from a transition.
  hero->transform()->SetPosition({entry.x, PlayerSpawnPosY, entry.z});
  // The current leader becomes the master, so player_ must be set before supporters are spawned.
  hero->Init_Supporter(player_.Get(), nullptr);
  // Given AI data is applied after the set-up, so it has the last word.
  if (aiData) hero->SetAIDatas(aiData);
  if (HeroLinks::hud) HeroLinks::hud->AddViewHeroes(index, hero);
  AddActor(*hero);
  CheckSpawnUpdate(hero);
}

void PlayerManager::SpawnPlayerAlly(int32_t index, int32_t heroIndex, bool isFirst) {
  Log("PlayerManager SpawnPlayerAlly");
  EnsurePlayerPos();
  if (NeedPhoton()) return;
  OtherPlayer* hero = SpawnPartyMember(AllyPool, index, heroIndex);
  if (!hero) return;
  // The leader and the team index must be in place before Init_Ally and AddActor, since listing
  // compares teams.
  if (isFirst) {
    player_ = hero;
    InGameRootLink::PlayerTeamIndex = 0;
  }
  const base::Vector3 entry = Stage() ? Stage()->GetPlayerInitPositon(index) : base::Vector3();
  hero->transform()->SetPosition({entry.x, Stage() ? Stage()->GroundY() : 0, entry.z});
  hero->Init_Ally(true, true, nullptr);
  if (HeroLinks::hud) HeroLinks::hud->AddViewHeroes(index, hero);
  AddActor(*hero);
  CheckSpawnUpdate(hero);
}

void PlayerManager::HeroReadyToSpawn(OtherPlayer* hero, int32_t index) {
  // Marks this slot ready and goes on only when no slot is still waiting. With slots 0 and 2
  // filled, the report of slot 0 returns early and that of slot 2 releases both.
  CheckReadyToSpawn.insert_or_assign(index, std::pair{engine::Ref<OtherPlayer>(hero), true});
  for (const auto& [slot, entry] : CheckReadyToSpawn)
    if (!entry.second) return;
  Log("All Player 스폰 준비 끝남");
  // The map is walked while the heroes are called, so OnLoadFinishedAtSameTime must not clear it
  // or erase from it.
  for (const auto& [slot, entry] : CheckReadyToSpawn)
    if (entry.first) entry.first->OnLoadFinishedAtSameTime();
  FireLoadComplete();
}

void PlayerManager::SetPlayerPos(bool fromTransition) {
  Player* hero = player_.Get();
  if (!hero) return;
  // With a tile map the supporters are moved along only on a transition.
  if (LoadsTileMap()) {
    hero->transform()->SetPosition(GetPlayerInitPos());
    if (fromTransition) SetPlayerSupportersPos();
    return;
  }
  const base::Vector3 entry = Stage() ? Stage()->GetPlayerInitPositon(PlayerLeaderIndex()) : base::Vector3();
  // After a transition the hero stands at the entry's own height; otherwise only x and z are taken
  // and y is PlayerSpawnPosY.
  hero->transform()->SetPosition(fromTransition ? entry : base::Vector3(entry.x, PlayerSpawnPosY, entry.z));
}

void PlayerManager::SetPlayerPos(int32_t index, bool fromTransition) {
  Player* hero = player_.Get();
  if (!hero) return;
  // The index has no effect here: stages with a tile map have one start point for the leader.
  if (LoadsTileMap()) {
    SetPlayerPos(fromTransition);
    return;
  }
  hero->transform()->SetPosition(Stage() ? Stage()->GetPlayerInitPositon(index) : base::Vector3());
}

void PlayerManager::SetPlayerSupportersPos() {
  Player* hero = player_.Get();
  if (!hero) return;
  for (Player* supporter : GetPlayerSupporters(hero)) {
    auto* ai = static_cast<OtherPlayer*>(supporter);
    ai->transform()->SetPosition(hero->transform()->position() + ai->positionFromPlayer);
  }
}

void PlayerManager::ReadyPlayer(bool FromTransition) {
  try {
    if (player_) player_->ReadyToMove(FromTransition);
    // Works on a copy, because ReadyToMove may lead to heroes being added or removed, which would
    // invalidate an iteration over players. The references are tested again in the loop.
    const std::vector<engine::Ref<Player>> listed = players;
    for (const engine::Ref<Player>& hero : listed) {
      if (hero && CheckMasterPlayer(player_.Get(), hero.Get())) hero->ReadyToMove(FromTransition);
    }
  } catch (...) {
    GameUtils::LogException(std::current_exception());
  }
  // No hero fired it (an AI hero leads outside Normal stages): the load chain goes on all the
  // same, so the room's monsters spawn.
  FireLoadComplete();
}

// ---- despawn and reset ------------------------------------------------------------------------

void PlayerManager::DespawnWeapons(Player& hero) {
  if (ModelActorLink* front = hero.FrontModelActor.Get()) front->DespawnWeaponPrefabs();
  if (ModelActorLink* back = hero.BackModelActor.Get()) back->DespawnWeaponPrefabs();
}

void PlayerManager::ReturnChildren(Player& hero, bool withProjectiles) {
  PartyStageLink* stage = Stage();
  if (!stage) return;
  // The pooled parts are detached and handed back before the hero itself goes. Left in place, they
  // would be destroyed together with a hero that DestroyPlayer removes.
  for (engine::Transform* item : PooledPartsUnder(*hero.gameObject(), withProjectiles)) {
    item->SetParent(nullptr);
    stage->Despawn(item);
  }
  // An inactive slider is no longer this hero's to show, so the reference is dropped and cannot
  // reach one the pool lends to another hero.
  if (hero.hpSlider && !hero.hpSlider->gameObject()->activeSelf()) hero.hpSlider = nullptr;
  if (engine::Transform* fire = hero._firePos.Get()) {
    // The shots are collected first, since despawning may detach children and shift the indexes of
    // the ones still to be visited.
    std::vector<engine::Transform*> shots;
    for (int32_t i = 0; i < fire->childCount(); ++i)
      if (stage->IsSpawned(fire->GetChild(i))) shots.push_back(fire->GetChild(i));
    for (engine::Transform* shot : shots) stage->Despawn(shot);
  }
}

void PlayerManager::DespawnPlayer(Player* hero, bool Init) {
  if (!hero) return;
  // The leader reference and camera are released before anything is taken apart, so nothing called
  // below finds a half-removed hero as the leader.
  if (player_ && player_.Get() == hero) {
    player_ = nullptr;
    ClearPlayerCamera();
  }
  DespawnWeapons(*hero);
  if (Init) {
    hero->Init_OnDespawn();
    if (hero->playerSkillController) hero->playerSkillController->RemoveAllSkillBuff();
  }
  ReturnChildren(*hero, true);
  RemoveActor(*hero);
  // By now the hero is stripped and unlisted. One that did not come from the pool is only reported
  // and stays in the scene; DestroyPlayer is the way out for it.
  if (Stage() && Stage()->IsSpawned(hero->transform())) {
    Stage()->Despawn(hero->transform());
    return;
  }
  GameUtils::Error(base::Format("PlayerSpawnManager DespawnPlayer Failed {0}", hero->name()));
}

void PlayerManager::DestroyPlayer(Player* hero, bool Init) {
  // Does nothing once the hub is gone.
  if (!hero || !Core::Instance()) return;
  hero->BuffAllExpired();
  if (player_ && player_.Get() == hero) {
    player_ = nullptr;
    ClearPlayerCamera();
  }
  DespawnWeapons(*hero);
  if (Init) {
    hero->Init_OnDespawn();
    if (hero->playerSkillController) hero->playerSkillController->RemoveAllSkillBuff();
  }
  ReturnChildren(*hero, false);
  // Actors aim through a plain pointer, fine for pooled heroes that stay alive; one destroyed for
  // good (a plaza player who left) must not stay anyone's target.
  for (AIActor* actor : ActorLists::GetAllActor())
    if (actor && actor != hero && actor->target == hero) actor->target = nullptr;
  // The hero is unlisted while its object still exists, because the removal reads its team and
  // name.
  RemoveActor(*hero);
  engine::Destroy(hero->gameObject());
}

void PlayerManager::DespawnOthers(bool despawnPlayer) {
  AllEnemyAmount = 0;
  Log("PlayerManager DespawnOthers");
  // The heroes are gathered first because each removal erases from players.
  std::vector<engine::Ref<Player>> leaving;
  for (const engine::Ref<Player>& hero : players)
    if (despawnPlayer || hero.Get() != player_.Get()) leaving.push_back(hero);
  for (const engine::Ref<Player>& hero : leaving) {
    if (!hero) continue;
    // Pooled heroes go back to the pool; the others are destroyed, as DespawnPlayer could only
    // report them as failed.
    if (Stage() && Stage()->IsSpawned(hero->transform()))
      DespawnPlayer(hero.Get(), true);
    else
      DestroyPlayer(hero.Get(), true);
  }
}

// Keeps the leader and destroys the rest, whether or not they came from the pool.
void PlayerManager::DestroyOthers() {
  AllEnemyAmount = 0;
  Log("PlayerManager DestroyOthers");
  std::vector<engine::Ref<Player>> leaving;
  for (const engine::Ref<Player>& hero : players)
    if (hero.Get() != player_.Get()) leaving.push_back(hero);
  for (const engine::Ref<Player>& hero : leaving)
    if (hero) DestroyPlayer(hero.Get(), true);
}

void PlayerManager::ResetPlayer() {
  ClearUpdateAction();
  CheckReadyToSpawn.clear();
  // These stages reuse no hero: the whole party is spawned again. Nothing here removes an earlier
  // party, so it must be gone before this call.
  if (CurrentStage() != StageType::Normal) {
    EnsurePlayerPos();
    SpawnAllies();
    SpawnFromMap();
    return;
  }
  UserSecureDataManager* store = Store();
  InGameRootLink::PlayerLeaderIndex = store ? store->GetCurrentTeamLeader() : 0;
  // Without a leader to reuse, this falls back to a full spawn, with the map spawners after it.
  if (!player_) {
    SpawnPlayer();
    SpawnFromMap();
    return;
  }
  // The room's enemy heroes and monster counts come first: the reused leader fires the load
  // callback from its reset, and the spawners it starts must see this room's counts.
  SpawnFromMap();
  Player* hero = player_.Get();
  SetPlayerPos(false);
  hero->transform()->SetLocalScale(base::Vector3(baseScale, baseScale, baseScale));
  hero->transform()->SetLocalRotation(base::Quaternion::identity());
  // Control is taken away before the reset, and this method does not give it back.
  if (hero->playerController) hero->playerController->SetCanControl(false);
  hero->Reset("", PlayerLeaderIndex());
  const std::vector<int32_t> team = Team();
  if (team.size() < 2) return;
  // Supporters that are still listed are kept, and only missing slots are filled. With slots 1 and
  // 2 in the team and a supporter in slot 1, only slot 2 is spawned.
  const std::vector<Player*> supporters = GetPlayerSupporters(hero);
  for (int32_t slot = 0; slot < static_cast<int32_t>(team.size()); ++slot) {
    if (slot == PlayerLeaderIndex() || team[static_cast<size_t>(slot)] == -1) continue;
    const bool present = std::any_of(supporters.begin(), supporters.end(),
                                     [slot](const Player* s) { return s->actorIndex == slot; });
    if (!present) SpawnPlayerSupporter(slot, team[static_cast<size_t>(slot)]);
  }
}

// ---- debug ------------------------------------------------------------------------------------

void PlayerManager::Test_LoadModelString() {
  Player* hero = player_.Get();
  PlayerModelSetterLink* models = hero ? hero->playerCharacterModelSetter.Get() : nullptr;
  if (!models) return;
  // The old models go first, so the one named by ModelString does not join them.
  models->DestroyModels();
  models->LoadModel(ModelString, nullptr);
}

void PlayerManager::Test_DebuffPlayer() {
  Player* hero = player_.Get();
  if (!hero) return;
  // Builds throwaway skill data with a move speed rate of -0.5 and applies it through
  // DebuffStatus, so the debuff can be tried without a real skill.
  const auto slow =
      Data_Skill::GetTempSkillData("Icon_Guild_Skill_T1_0", {"Status_Type_MoveSpeed_Rate"}, {-0.5f});
  hero->DebuffStatus(*slow, 5, nullptr);
}

}  // namespace halvane
