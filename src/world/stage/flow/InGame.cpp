/*
 * Acts as the root object of a running stage: other systems reach the party, monsters, stage data,
 * result, camera and music through it. Static calls first resolve the current instance, then
 * forward to the manager held in one of its slots; with no instance or an empty slot they mostly
 * do nothing or return an empty answer. Awake settles the instance, runs the registered root parts
 * and then fills the global link slots that are still free; OnDestroy takes back those that still
 * hold its own links. When heroes or monsters join or leave, the ally and enemy lists of all of
 * them are rebuilt. Wave and map calls need the concrete stage owner behind the link, so they cast
 * for it.
 */
#include "world/stage/flow/InGame.h"

#include <charconv>

#include "base/ExactCast.h"
#include "battle/actors/ActorNetworkLinks.h"
#include "battle/shots/ProjectileExplosions.h"
#include "battle/shots/SelfShotManager.h"
#include "battle/shots/ShotSkillServices.h"
#include "battle/skills/SkillLinks.h"
#include "common/GameUtilsLog.h"
#include "core/EnginePhysicsQueries.h"
#include "core/GameSoundManager.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/camera/Camera.h"
#include "engine/physics/Layers.h"
#include "hub/Core.h"
#include "hub/CoreTemplate.h"
#include "save/Data_InGameResult.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "world/monsters/AggroSystem.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterWaves.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/GameResultManager.h"
#include "world/stage/flow/InGameCombatLinks.h"
#include "world/stage/flow/InGameShotStage.h"
#include "world/stage/flow/PathServices.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

using GameDefine::StageClearCondition;
using GameDefine::StageType;

namespace {

// Sets the object first and then walks down its children, so the whole subtree ends on one layer
// whatever its parts had before.
void SetLayerTree(engine::GameObject* object, int32_t layer) {
  if (!object) return;
  object->SetLayer(layer);
  for (size_t i = 0; i < object->childCount(); ++i) SetLayerTree(object->GetChild(i), layer);
}

// The stage the player steers through gives its heroes the own-hero bars.
bool IsControlStage(StageType type) { return StageDataUtils::CheckControlStage(type); }

// For "a/b/Graph" the last slash is at 3 and the result is "Graph"; a path without a slash comes
// back whole. The view points into the caller's text and must not outlive it.
std::string_view LastSegment(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// std::from_chars takes no leading plus sign, so one is stripped first: "+12" gives 12. A lone
// "+", an empty text or a number beyond 32 bits gives no value.
std::optional<int32_t> ParseInt(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing characters: "12a" parses as 12 but stops one character short,
  // so it counts as no number.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void PlayBGM(GameSoundManager::BGM bgm) {
  Core* core = Core::Instance();
  if (core && core->gameSoundManager) core->gameSoundManager->Play_BGM(bgm);
}

}  // namespace

// ---- PvP opponents ----

std::optional<PvPAIPlayerData> PvPAIPlayerData::FromKey(std::string_view key) {
  // The key holds server and user, parted by the first underscore. For "12_345_6" first is 2, rest
  // is "345_6", and the result is server 12 and user 345; whatever follows a second underscore is
  // ignored.
  const size_t first = key.find('_');
  if (first == std::string_view::npos) {
    GameUtils::Error("PvPAIPlayerData key without '_' : " + std::string(key));
    return std::nullopt;
  }
  const std::string_view rest = key.substr(first + 1);
  const std::optional<int32_t> server = ParseInt(key.substr(0, first));
  // With no second underscore find returns npos, and substr then takes the whole rest, so "12_345"
  // parses just as well.
  const std::optional<int32_t> user = ParseInt(rest.substr(0, rest.find('_')));
  if (!server || !user) {
    GameUtils::Error("PvPAIPlayerData key is not two integers : " + std::string(key));
    return std::nullopt;
  }
  PvPAIPlayerData data;
  data.serverID = *server;
  data.userID = *user;
  return data;
}

// ---- static access ----

InGame* InGame::Instance() {
  // The stage's updates ask for the root tens of thousands of times a stage.
  return base::ExactOrDynamicCast<InGame>(InGameLink::Instance());
}

AIActor* InGame::player() {
  InGame* root = Instance();
  PlayerManagerLink* party = root ? root->playerManager.Get() : nullptr;
  return party ? party->player().Get() : nullptr;
}

bool InGame::CheckCurrentPlayer(const AIActor* hero) {
  InGame* root = Instance();
  PlayerManagerLink* party = root ? root->playerManager.Get() : nullptr;
  return party && party->CheckCurrentPlayer(hero);
}

// The hero is tested before the comparison, so a null actor never matches a missing player.
bool InGame::CheckPlayer(const AIActor* actor) {
  const AIActor* hero = player();
  return hero && hero == actor;
}

std::shared_ptr<StageDataSet> InGame::stageData() {
  InGame* root = Instance();
  StageManagerLink* stage = root ? root->stageManager.Get() : nullptr;
  return stage ? stage->stageData() : nullptr;
}

// Without a root or a stage owner the stage is dropped silently, and stageData() goes on returning
// null.
void InGame::SetStageData(std::shared_ptr<StageDataSet> stage) {
  InGame* root = Instance();
  if (StageManagerLink* manager = root ? root->stageManager.Get() : nullptr)
    manager->SetStageData(std::move(stage));
}

GameResultManagerLink* InGame::GameResultManager() {
  InGame* root = Instance();
  return root ? root->gameResultManager.Get() : nullptr;
}

void InGame::SetGameResultManager(GameResultManagerLink* manager) {
  if (InGame* root = Instance()) root->gameResultManager = manager;
}

// The flag gates just the output; the caller has already built the message by then.
void InGame::InGameLog(std::string_view message) {
  if (IsLogInGame) GameUtils::Log(message);
}

// ---- stage-type predicates ----

bool InGame::CheckPvPMode() {
  InGame* root = Instance();
  return root && root->StageType == StageType::BattleRoyal;
}

// The mode comes from the root's own StageType, the level from the stage data, so both must be set
// before this can be true. Level 0 is the safe zone.
bool InGame::CheckBattleRoyalSafeZone() {
  if (!CheckPvPMode()) return false;
  const std::shared_ptr<StageDataSet> stage = stageData();
  return stage && stage->level == 0;
}

// Asks for level 0 as well, so whenever this holds CheckBattleRoyalSafeZone holds too.
bool InGame::CheckCustomBattle() {
  if (!CheckPvPMode()) return false;
  const std::shared_ptr<StageDataSet> stage = stageData();
  return stage && stage->BattleRoyalType == GameDefine::BattleRoyalType::Custom && stage->level == 0;
}

bool InGame::CheckCanUseSkill() {
  InGame* root = Instance();
  return root && root->StageType != StageType::BattleRoyal && root->StageType != StageType::Square;
}

// Differs from CheckCanUseSkill in BattleRoyal alone: special skills are allowed there while
// ordinary ones are not. Both are refused in Square and without a root.
bool InGame::CheckCanUseSpecialSkill() {
  InGame* root = Instance();
  return root && root->StageType != StageType::Square;
}

// Reads the type from the stage data, not from the root's StageType, so the answer stays false
// until a stage has been set.
bool InGame::CheckGuildViewOnHP() {
  const std::shared_ptr<StageDataSet> stage = stageData();
  return stage && stage->stageType == StageType::Square;
}

// ---- registries and lookups ----

std::vector<AIActor*> InGame::Live(const std::vector<engine::Ref<AIActor>>& list) {
  std::vector<AIActor*> live;
  live.reserve(list.size());
  // References whose actor is gone resolve to null and are left out; the others keep their order.
  // The result holds plain pointers, so use it at once and do not store it across frames.
  for (const engine::Ref<AIActor>& entry : list)
    if (AIActor* actor = entry.Get()) live.push_back(actor);
  return live;
}

std::vector<AIActor*> InGame::LivePlayers() const {
  PlayerManagerLink* party = playerManager.Get();
  return party ? Live(party->playerList()) : std::vector<AIActor*>{};
}

std::vector<AIActor*> InGame::LiveMonsters() const {
  MonsterManagerLink* monsters = monsterManager.Get();
  return monsters ? Live(monsters->monsterList()) : std::vector<AIActor*>{};
}

// The registered view decides which manager takes the actor. An actor of kind Other, or one whose
// manager is absent, returns before the rebuild, since no list has changed.
void InGame::AddActorToList(AIActor& actor) {
  InGameActorView* view = InGameActorView::registered;
  if (!view) return;
  switch (view->KindOf(actor)) {
    case InGameActorView::Kind::Hero:
      if (!playerManager) return;
      playerManager->AddPlayerToList(actor);
      break;
    case InGameActorView::Kind::Monster:
      if (!monsterManager) return;
      monsterManager->AddMonsterToList(actor);
      break;
    case InGameActorView::Kind::Other:
      return;
  }
  // One newcomer can alter the allies or enemies of everyone else, so all lists are rebuilt, not
  // just the newcomer's.
  UpdateAllActorList();
}

void InGame::RemoveActorFromList(AIActor& actor) {
  InGameActorView* view = InGameActorView::registered;
  if (!view) return;
  switch (view->KindOf(actor)) {
    case InGameActorView::Kind::Hero:
      if (!playerManager) return;
      playerManager->RemovePlayerFromList(actor);
      break;
    case InGameActorView::Kind::Monster:
      if (!monsterManager) return;
      monsterManager->RemoveMosterFromList(actor);
      break;
    case InGameActorView::Kind::Other:
      return;
  }
  // Runs after the removal, so the rebuilt lists no longer find the actor in its manager's list.
  UpdateAllActorList();
}

// The conditional in each loop yields a temporary vector, so the loop walks a snapshot: a manager
// may change its own list during the updates without upsetting the iteration.
void InGame::UpdateAllActorList() {
  InGameActorView* view = InGameActorView::registered;
  if (!view) return;
  // Each list is read once; an actor that goes while the others update is skipped.
  for (const engine::Ref<AIActor>& hero :
       playerManager ? playerManager->playerList() : std::vector<engine::Ref<AIActor>>{}) {
    if (AIActor* actor = hero.Get()) view->UpdateAllies(*actor);
    // The reference is resolved again because UpdateAllies may have made the actor go; the pointer
    // from the line above could be stale.
    if (AIActor* actor = hero.Get()) view->UpdateEnemies(*actor);
  }
  for (const engine::Ref<AIActor>& monster :
       monsterManager ? monsterManager->monsterList() : std::vector<engine::Ref<AIActor>>{}) {
    if (AIActor* actor = monster.Get()) view->UpdateAllies(*actor);
    if (AIActor* actor = monster.Get()) view->UpdateEnemies(*actor);
  }
}

// The narrow form of UpdateAllActorList: heroes get new enemy lists, while their ally lists and
// the monsters' lists stay as they are.
void InGame::UpdateAllPlayerEnemyList() {
  InGameActorView* view = InGameActorView::registered;
  if (!view || !playerManager) return;
  for (const engine::Ref<AIActor>& hero : playerManager->playerList())
    if (AIActor* actor = hero.Get()) view->UpdateEnemies(*actor);
}

// Heroes are searched before monsters, so a key held by both finds the hero. Objects of
// aiObjectManager are not searched here.
AIActor* InGame::FindActor(std::string_view key) {
  InGame* root = Instance();
  InGameActorView* view = InGameActorView::registered;
  if (!root || !view) return nullptr;
  for (AIActor* hero : root->LivePlayers())
    if (view->Key(*hero) == key) return hero;
  for (AIActor* monster : root->LiveMonsters())
    if (view->Key(*monster) == key) return monster;
  return nullptr;
}

// Looks among the heroes first and then among the objects of aiObjectManager. Monsters known only
// to monsterManager are not found this way.
AIActor* InGame::FindActor_ByPhotonViewID(int32_t id) const {
  if (AIActor* hero = FindPlayer_ByPhotonViewID(id)) return hero;
  InGameActorView* view = InGameActorView::registered;
  if (!view || !aiObjectManager) return nullptr;
  for (AIActor* object : Live(aiObjectManager->AiObjects()))
    if (view->NetworkViewID(*object) == id) return object;
  return nullptr;
}

AIActor* InGame::FindPlayer_ByPhotonViewID(int32_t id) const {
  InGameActorView* view = InGameActorView::registered;
  if (!view) return nullptr;
  for (AIActor* hero : LivePlayers())
    if (view->NetworkViewID(*hero) == id) return hero;
  return nullptr;
}

AIActor* InGame::FindPlayer_ByUniqueID(int32_t id) const {
  InGameActorView* view = InGameActorView::registered;
  if (!view) return nullptr;
  for (AIActor* hero : LivePlayers())
    if (view->UniqueID(*hero) == id) return hero;
  return nullptr;
}

engine::Transform* InGame::GetPlayerHPSlider() const {
  Core* core = Core::Instance();
  InGamePoolsLink* pool = core ? core->inGamePools.Get() : nullptr;
  if (!pool) return nullptr;
  return pool->Spawn(IsControlStage(StageType) ? "HPSlider_Hero" : "HPSlider_SubHero");
}

// The team is tested first: another team's hero gets the enemy bar in every stage type. Only for a
// hero on PlayerTeamIndex does the control stage choose between the ally bar and the sub-hero bar.
engine::Transform* InGame::GetOtherPlayerHPSlider(int32_t teamIndex) const {
  Core* core = Core::Instance();
  InGamePoolsLink* pool = core ? core->inGamePools.Get() : nullptr;
  if (!pool) return nullptr;
  if (teamIndex != PlayerTeamIndex) return pool->Spawn("HPSlider_EnemyHero");
  return pool->Spawn(IsControlStage(StageType) ? "HPSlider_AllyHero" : "HPSlider_SubHero");
}

// ---- layers ----

void InGame::SetLayerRecursively(engine::GameObject* object, bool prechecking) {
  if (!object) return;
  const int32_t layer = InGameLayerManager::ObjectLayer();
  // The precheck looks at the top object alone. If that is already on the layer the whole subtree
  // is skipped, so a child added later on another layer keeps it; pass false to force the walk.
  if (prechecking && object->layer() == layer) return;
  SetLayerTree(object, layer);
}

// Unlike SetLayerRecursively, this and the two setters after it have no precheck and walk the full
// tree on each call.
void InGame::SetModelLayerRecursively(engine::GameObject* object) {
  SetLayerTree(object, InGameLayerManager::ModelLayer());
}

void InGame::SetObstacleLayerRecursively(engine::GameObject* object) {
  SetLayerTree(object, InGameLayerManager::ObstaclesLayer());
}

void InGame::SetLayerTransparentRecursively(engine::GameObject* object) {
  SetLayerTree(object, InGameLayerManager::TransparentLayer());
}

// ---- path finding ----

void InGame::InitializeService(std::string_view templatePath) {
  const std::string name(LastSegment(templatePath));
  // The object is created under the last path segment as its name, and this lookup uses the same
  // name, so a repeated call creates no second service.
  if (engine::GameObject::Find(name)) return;
  engine::InstantiateOptions options;
  options.parent = scriptsGO ? scriptsGO->transform() : nullptr;
  options.name = name;
  engine::Instantiate(templatePath, options);
}

void InGame::InitializePathGraph() { InitializeService(PathGraphTemplate); }

void InGame::InitializeLocalAvoidance() { InitializeService(LocalAvoidanceTemplate); }

// Supplies the builders for the two template paths used by InitializePathGraph and
// InitializeLocalAvoidance; each adds its service component to the new root object.
void InGame::RegisterServiceTemplates() {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Global();
  templates.Register(std::string(PathGraphTemplate),
                     [](engine::GameObject& root) { root.AddComponent<PathGraphService>(); });
  templates.Register(std::string(LocalAvoidanceTemplate),
                     [](engine::GameObject& root) { root.AddComponent<LocalAvoidanceService>(); });
}

// Type, dungeon and boss key come from the root's fields and are filled in any case. Chapter and
// level come from the stage data, so read them only when hasStageData is true.
InGameRootLink::RootStage InGame::RunningRootStage() const {
  RootStage stage;
  stage.type = StageType;
  stage.dungeonType = static_cast<int32_t>(DungeonType);
  stage.raidBossKey = RaidBossKey.str();
  if (std::shared_ptr<StageDataSet> data = stageData()) {
    stage.hasStageData = true;
    stage.chapter = data->chapterLevel;
    stage.level = data->level;
  }
  return stage;
}

// The parts of this layer and of the layers above share one list with the parts of the layers
// below, so that every part runs in the order it was added.
void InGame::AddRootPart(std::function<void(InGame&)> part) {
  // An empty function must be stopped here: once wrapped in the lambda it would look callable, and
  // running it would throw std::bad_function_call.
  if (!part) return;
  InGameRootLink::AddRootPart(
      [part = std::move(part)](InGameRootLink& root) { part(static_cast<InGame&>(root)); });
}

void InGame::ClearRootParts() { InGameRootLink::ClearRootParts(); }

void InGame::UpdateActorFlight(AIActor& actor, bool on) {
  if (InGameActorView* view = InGameActorView::registered)
    view->SetSeekerTag(actor, static_cast<uint32_t>(BaseObstacleTag), on);
}

// ---- music ----

void InGame::SetBGMStatic() {
  const std::shared_ptr<StageDataSet> stage = stageData();
  if (!stage) return;
  // Pub is settled by stage type before the clear condition is looked at, so it gets the normal
  // music even if its condition is a boss.
  if (stage->stageType == StageType::Pub) {
    SetNormalBattleBGM();
    return;
  }
  switch (stage->stageClearType) {
    case StageClearCondition::MiddleBoss:
    case StageClearCondition::Boss:
    case StageClearCondition::RaidBoss: {
      Core* core = Core::Instance();
      // With no hub or key store there is nothing to say the boss was beaten, so the boss music
      // starts.
      UserSecureDataManager* keys = core ? core->userSecureDataManager.Get() : nullptr;
      // A boss already beaten (a resumed run) keeps the music that plays.
      if (!keys || !keys->GetStageLoadData().IsStageCleared) PlayBGM(GameSoundManager::BGM::BossBattleBGM);
      return;
    }
    case StageClearCondition::None:
    case StageClearCondition::Normal:
    case StageClearCondition::BattleRoyal:
      SetNormalBattleBGM();
      return;
    // Other clear conditions leave the music that is playing untouched.
    default:
      return;
  }
}

void InGame::SetNormalBattleBGM() { PlayBGM(GameSoundManager::BGM::NomalBattleBGM); }

// ---- floor-base decorations ----

void InGame::ShowFloorBaseEffect(int32_t index) {
  // The index is kept as given, even out of range. With three decorations and index 5, all three
  // are switched off, the first is switched on again, and 5 stays stored;
  // HideAndShowFloorBaseEffect then makes its own range check.
  currentFloorBaseEffect = index;
  bool shown = false;
  for (size_t i = 0; i < Obj_FloorBaseEffect.size(); ++i) {
    engine::GameObject* entry = Obj_FloorBaseEffect[i].Get();
    if (!entry) continue;
    // Compared as signed 64-bit, so a negative index matches no entry instead of wrapping to a
    // huge unsigned value.
    const bool chosen = static_cast<int64_t>(i) == index;
    entry->SetActive(chosen);
    shown = shown || chosen;
  }
  // Out of range or missing: the first decoration stands in (none when the list is empty).
  if (!shown && !Obj_FloorBaseEffect.empty())
    if (engine::GameObject* first = Obj_FloorBaseEffect.front().Get()) first->SetActive(true);
}

// Hiding switches off every decoration but leaves currentFloorBaseEffect alone, which lets a later
// call with true bring the same one back. Showing only switches one on and does not hide others.
void InGame::HideAndShowFloorBaseEffect(bool on) {
  if (!on) {
    for (const engine::Ref<engine::GameObject>& entry : Obj_FloorBaseEffect)
      if (engine::GameObject* object = entry.Get()) object->SetActive(false);
    return;
  }
  // The sign test must come first, because the cast to size_t would turn a negative index into a
  // large positive one.
  if (currentFloorBaseEffect >= 0 &&
      static_cast<size_t>(currentFloorBaseEffect) < Obj_FloorBaseEffect.size()) {
    if (engine::GameObject* current =
            Obj_FloorBaseEffect[static_cast<size_t>(currentFloorBaseEffect)].Get()) {
      current->SetActive(true);
      return;
    }
  }
  if (!Obj_FloorBaseEffect.empty())
    if (engine::GameObject* first = Obj_FloorBaseEffect.front().Get()) first->SetActive(true);
}

// ---- the d-pad and the camera ----

engine::GameObject* InGame::UIControl() const { return dPadManager ? dPadManager->UIControl() : nullptr; }

engine::GameObject* InGame::UIControl_Canvas() const {
  return dPadManager ? dPadManager->UIControl_Canvas() : nullptr;
}

void InGame::SetUIControl_CanvasOnOff(bool onOff) {
  if (dPadManager) dPadManager->SetUIControl_CanvasOnOff(onOff);
}

void InGame::CheckDPadView() {
  if (dPadManager) dPadManager->CheckDPadView();
}

// The stick is left as it is while the camera spectates.
void InGame::ResetJoyStick() {
  if (IsSpectateCamera() || !dPadManager) return;
  dPadManager->ResetJoyStick();
}

void InGame::SetPlayerCameraActive(bool active) {
  if (engine::Camera* camera = playerCamera.Get()) camera->gameObject()->SetActive(active);
}

// Switches off the controller component alone, so the camera goes on rendering;
// SetPlayerCameraActive switches off the camera's whole object.
void InGame::SetCamera2DControllerEnabled(bool enabled) {
  engine::Camera* camera = playerCamera.Get();
  if (!camera) return;
  if (auto* controller = camera->GetComponent<engine::Camera2DController>()) controller->SetEnabled(enabled);
}

bool InGame::IsSpectateCamera() const { return playerManager && playerManager->IsSpectateCamera(); }

void InGame::SetPlayerCameraDistance(float distance) {
  if (playerManager) playerManager->SetPlayerCameraDistance(distance);
}

void InGame::FlipHeroNicknameLabels() {
  InGameActorView* view = InGameActorView::registered;
  if (!view) return;
  for (AIActor* hero : LivePlayers()) view->FlipNicknameLabel(*hero);
}

// ---- the party, skill, mark and effect owners ----

void InGame::Player_SkillControllerInit(bool force) {
  // This and the following forwards do nothing while their manager's slot is empty, so the flow
  // can call them on a root that lacks that manager.
  if (playerManager) playerManager->Player_SkillControllerInit(force);
}
void InGame::Player_BuffAllExpired() {
  if (playerManager) playerManager->Player_BuffAllExpired();
}
void InGame::Player_RemoveAllBuff() {
  if (playerManager) playerManager->Player_RemoveAllBuff();
}
void InGame::Player_RefreshSpecialGimmicType() {
  if (playerManager) playerManager->Player_RefreshSpecialGimmicType();
}
void InGame::Player_DespawnAllEffects() {
  if (playerManager) playerManager->Player_DespawnAllEffects();
}
void InGame::PlayerManager_DespawnOthers(bool despawnPlayer) {
  if (playerManager) playerManager->DespawnOthers(despawnPlayer);
}
void InGame::SkillManager_Reset_AppliedPotion() {
  if (skillManager) skillManager->Reset_AppliedPotion();
}
void InGame::SkillManager_Update_AppliedPotion() {
  if (skillManager) skillManager->Update_AppliedPotion();
}
void InGame::ActorMarkManager_RemoveAllBubble() {
  if (actorMarkManager) actorMarkManager->RemoveAllBubble();
}
void InGame::GameEffectManager_StopAllSkillDirecting() {
  if (gameEffectManager) gameEffectManager->StopAllSkillDirecting();
}

// ---- the running stage ----

std::optional<std::string> InGame::RunningStageLevel() const {
  // Goes through this root's own stageManager, not the static stageData(), so the answer belongs
  // to this root even when another one is the instance.
  const std::shared_ptr<StageDataSet> stage = stageManager ? stageManager->stageData() : nullptr;
  if (!stage) return std::nullopt;
  return stage->stageLevel.str();
}

std::optional<StageLoadData::RunningStage> InGame::RunningStage() const {
  const std::shared_ptr<StageDataSet> stage = stageManager ? stageManager->stageData() : nullptr;
  if (!stage) return std::nullopt;
  // The type is the root's StageType, while level, dungeon type and boss key come from the stage
  // data.
  return StageLoadData::RunningStage{StageType, stage->level, stage->dungeonType, stage->RaidBossKey};
}

// ---- the rest ----

void InGame::TimeCheck(std::string_view key) {
  if (inGameTimeLogger) inGameTimeLogger->Check(key);
}

// GameFinished acts as a latch: the first pause sets it and logs, and later pauses return early
// while it stays set.
void InGame::OnPause() {
  if (GameFinished) return;
  GameFinished = true;
  GameUtils::Log("Game Finished by OnPause()");
}

std::vector<int32_t> InGame::GetUserIDList() const {
  std::vector<int32_t> ids;
  ids.reserve(PvPAIDatas.size());
  for (const PvPAIPlayerData& data : PvPAIDatas) ids.push_back(data.userID);
  return ids;
}

// ---- life ----

void InGame::Awake() {
  // With no instance set, the first object found under this root's name provides it. That may be
  // another object, or one without an InGame, which leaves the instance null; hence the later
  // steps compare the instance with this before they take a global slot.
  if (!InGameLink::Instance()) {
    if (engine::GameObject* named = engine::GameObject::Find(gameObject()->name())) {
      InGame* found = named->GetComponent<InGame>();
      if (!found) GameUtils::Log("GamePlay Instance Null");
      InGameLink::SetInstance(found);
    } else {
      GameUtils::Log("GamePlay Not Found");
    }
  }
  // Runs before the slots below are filled, so a part that takes a link slot or sets
  // selfShotManager keeps its choice: the defaults only go where nothing is set yet.
  ApplyRootParts();
  // The actors ask the running stage through their link; a slot taken by another (a test's
  // stand-in) is left alone.
  if (InGameLink::Instance() == this && !ActorLinks::stage) ActorLinks::stage = &actorStage;
  if (InGameLink::Instance() == this && !MapLinks::root) MapLinks::root = &mapRoot;
  if (InGameLink::Instance() == this && !ShotLinks::stage) ShotLinks::stage = &InGameShotStage::Link();
  if (InGameLink::Instance() == this && !ShotLinks::explosion)
    ShotLinks::explosion = &ProjectileExplosions::Link();
  if (InGameLink::Instance() == this && !SkillVolumeLinks::placement) {
    SkillVolumeLinks::placement = &skillPlacement;
  }
  // The skill casts' guide line and the network's skill calls go to the shots subsystem.
  if (InGameLink::Instance() == this) {
    // The casters read the controlled hero's frozen cool-downs from the pause record.
    if (!SkillLinks::stage) SkillLinks::stage = &InGameSkillStage::Link();
    // Buff changes mark the damage cache's pairs for a rebuild.
    if (!ActorBuffLinks::buff) ActorBuffLinks::buff = &InGameActorBuffs::Link();
    if (!SkillLinks::guideLines) SkillLinks::guideLines = &ShotSkillServices::Link();
    if (!ActorNetworkLinks::skills) ActorNetworkLinks::skills = &ShotSkillServices::Link();
  }
  // The stage's self shots: a root built without one gets its own, under the root.
  if (!selfShotManager) {
    selfShotManager =
        engine::GameObject::Create("SelfShotManager", gameObject())->AddComponent<SelfShotManager>();
  }
  // The in-game scene also runs without the boot scene: it brings its own hub.
  if (!engine::GameObject::Find(Core::ObjectName)) {
    engine::InstantiateOptions options;
    // The hub must carry this exact name, since the lookup above is by name; otherwise the next
    // root would create a second hub.
    options.name = Core::ObjectName;
    engine::Instantiate(CoreTemplatePath, options);
  }
  // The monsters' stage questions and the actors' aggro records, while this root runs; slots
  // a test's stand-ins hold are left alone.
  if (InGameLink::Instance() == this) {
    if (!MonsterStageLinks::stage) MonsterStageLinks::stage = this;
    if (!ActorLinks::aggro) ActorLinks::aggro = &AggroSystem::Link();
    stageWiring.Register();
  }
}

void InGame::OnDestroy() {
  // Called whether or not Awake registered the wiring, as only the running instance does so.
  stageWiring.Unregister();
  if (MonsterStageLinks::stage == this) MonsterStageLinks::stage = nullptr;
  if (ActorLinks::aggro == &AggroSystem::Link()) ActorLinks::aggro = nullptr;
  if (InGameLink::Instance() == this) InGameLink::SetInstance(nullptr);
  if (ActorLinks::stage == &actorStage) ActorLinks::stage = nullptr;
  if (MapLinks::root == &mapRoot) MapLinks::root = nullptr;
  if (ShotLinks::stage == &InGameShotStage::Link()) ShotLinks::stage = nullptr;
  if (ShotLinks::explosion == &ProjectileExplosions::Link()) ShotLinks::explosion = nullptr;
  if (SkillVolumeLinks::placement == &skillPlacement) SkillVolumeLinks::placement = nullptr;
  if (SkillLinks::guideLines == &ShotSkillServices::Link()) SkillLinks::guideLines = nullptr;
  if (SkillLinks::stage == &InGameSkillStage::Link()) SkillLinks::stage = nullptr;
  if (ActorBuffLinks::buff == &InGameActorBuffs::Link()) ActorBuffLinks::buff = nullptr;
  if (ActorNetworkLinks::skills == &ShotSkillServices::Link()) ActorNetworkLinks::skills = nullptr;
}

// The world-space bars of monsters face the player camera.
base::Quaternion InGame::PlayerCameraRotation() const {
  if (playerCamera) return playerCamera->transform()->rotation();
  return base::Quaternion::identity();
}

// ---- transitions and the stage owner's clear test ----

void InGame::AddTransitionCompleteAction(std::function<void()> action) {
  // Empty functions are refused because RunTransitionCompleteActions calls each entry without
  // testing it.
  if (action) TransitionCompleteActions.push_back(std::move(action));
}

void InGame::RunTransitionCompleteActions() {
  // Actions added while these run wait for the next transition.
  std::vector<std::function<void()>> actions = std::move(TransitionCompleteActions);
  // A moved-from vector is valid but its content is unspecified; the clear makes sure that no old
  // action stays to run twice.
  TransitionCompleteActions.clear();
  for (auto& action : actions) action();
}

void InGame::StageManager_DespawnAllMap() {
  // The slot is typed as a link, and this call exists only on StageManager. The cast gives null
  // for an empty slot or another implementation, and then nothing happens; the other calls that
  // cast for the owner rely on the same rule.
  if (auto* owner = dynamic_cast<StageManager*>(stageManager.Get())) owner->DespawnAllMap();
}

void InGame::StageManager_ClearFloorDatas() {
  if (auto* owner = dynamic_cast<StageManager*>(stageManager.Get())) owner->ClearFloorDatas();
}

void InGame::AddDamageToResult(float damage) {
  // Adds to the live record only, not to the store; without a result manager the damage is
  // dropped.
  if (Data_InGameResult* result = GameResultManager::DataInGameResult()) result->AddDamage(damage);
}

// Passes null to run the clear test without naming a monster that died.
void InGame::TryClear_Monster() {
  if (auto* owner = dynamic_cast<StageManager*>(stageManager.Get())) owner->TryClear_Monster(nullptr);
}

// An actor that is not a Monster casts to null, which makes the call the same as
// TryClear_Monster() without a death.
void InGame::MonsterDied(AIActor& monster) {
  if (auto* owner = dynamic_cast<StageManager*>(stageManager.Get()))
    owner->TryClear_Monster(dynamic_cast<Monster*>(&monster));
}

// ---- the room's waves, kept by the stage owner ----

int32_t InGame::CurrentWave() const {
  const auto* owner = dynamic_cast<const StageManager*>(stageManager.Get());
  return owner ? owner->CurrentWave : 0;
}

void InGame::SetCurrentWave(int32_t wave) {
  if (auto* owner = dynamic_cast<StageManager*>(stageManager.Get())) owner->CurrentWave = wave;
}

void InGame::SetWaveManager(MobSpawnWaveManagerObject* manager) {
  // The stage owner knows waves only through a MobSpawnWaveCount on the manager's object, so that
  // component is filled before the owner's SetWaveManager runs. GetOrAdd keeps repeated calls from
  // stacking components. A null manager skips this step, but the owner is still told.
  if (manager) manager->gameObject()->GetOrAddComponent<MobSpawnWaveCount>()->manager = manager;
  if (auto* owner = dynamic_cast<StageManager*>(stageManager.Get())) owner->SetWaveManager();
}

// Goes the way of SetWaveManager backwards: from the owner's current wave component to the manager
// stored in it. A component of another type, or a manager that is gone, gives null.
MobSpawnWaveManagerObject* InGame::WaveManager() const {
  auto* owner = dynamic_cast<StageManager*>(stageManager.Get());
  auto* count = owner ? dynamic_cast<MobSpawnWaveCount*>(owner->CurrentWaveManager()) : nullptr;
  return count ? count->manager.Get() : nullptr;
}

bool InGame::CheckLastWave() const {
  auto* owner = dynamic_cast<StageManager*>(stageManager.Get());
  // A missing owner or wave manager counts as the last wave, so a room without waves does not wait
  // for one that never comes.
  return !owner || !owner->CurrentWaveManager() || owner->CheckLastWave();
}

int32_t InGame::MaxWave() const {
  auto* owner = dynamic_cast<StageManager*>(stageManager.Get());
  // The wave manager is tested before the owner is asked, so a room without waves reports 0 here
  // while CheckLastWave reports true.
  return owner && owner->CurrentWaveManager() ? owner->MaxWave() : 0;
}

}  // namespace halvane
