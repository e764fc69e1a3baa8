#include "world/stage/flow/InGameStageWiring.h"

#include <utility>

#include "base/Format.h"
#include "battle/shots/SelfShotManager.h"
#include "core/GameUtilsLog.h"
#include "core/hub/Core.h"
#include "core/hub/HubLinks.h"
#include "data/save/UserSecureDataManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "world/maps/StageMap.h"
#include "world/monsters/MonsterTableSpawners.h"
#include "world/monsters/MonsterWaves.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

StageManager* Owner(const InGame& root) { return dynamic_cast<StageManager*>(root.stageManager.Get()); }

}  // namespace

int32_t MobSpawnWaveCount::WaveCount() const {
  const MobSpawnWaveManagerObject* waves = manager.Get();
  return waves ? static_cast<int32_t>(waves->waveList.size()) : 0;
}

void InGameMapShots::FireSelfShot(AIActor* owner, const base::Vector3& origin, const base::Vector3& direction,
                                  const std::vector<int32_t>& shotSet) {
  auto* manager = dynamic_cast<SelfShotManager*>(root_.selfShotManager.Get());
  if (!manager) {
    GameUtils::Error("InGame: a turret fired without the stage's self-shot manager; no volley");
    return;
  }
  // The pattern reads its "angle" as the direction it lays its shots along.
  manager->Init(owner, origin, direction, nullptr, shotSet, nullptr, "");
}

void InGameStageWaves::StartSpawn_NextWave() {
  if (MonsterManager* monsters = MonsterManager::Current()) monsters->StartSpawn_NextWave();
}

GameDefine::StageType InGameMonsterRoom::StageType() const {
  const StageManager* owner = Owner(root_);
  return owner ? owner->RunningStageType() : root_.StageType;
}

GameDefine::StageClearCondition InGameMonsterRoom::ClearCondition() const {
  const StageManager* owner = Owner(root_);
  const auto stage = owner ? owner->stageData() : root_.stageData();
  return stage ? stage->stageClearType : GameDefine::StageClearCondition::None;
}

std::string InGameMonsterRoom::StageText() const {
  const StageManager* owner = Owner(root_);
  const auto stage = owner ? owner->stageData() : root_.stageData();
  if (!stage) return {};
  return base::Format("Chapter{0}-Stage{1}", stage->chapterLevel, stage->level);
}

bool InGameMonsterRoom::IsSavedRoomCleared() const {
  UserSecureDataManager* store = StageDataLinks::Instance().UserData();
  return store && store->GetStageLoadData().IsStageCleared;
}

bool InGameMonsterRoom::CheckHasWave() const {
  const StageManager* owner = Owner(root_);
  return owner && owner->CheckHasWave();
}

void InGameMonsterRoom::InitWave() {
  if (StageMap* room = StageManager::CurrentMap()) room->InitWave();
}

std::vector<MonsterRoomTile> InGameMonsterRoom::TilesOfKind(int32_t kind) const {
  std::vector<MonsterRoomTile> tiles;
  StageMap* room = StageManager::CurrentMap();
  if (!room) return tiles;
  for (const auto& [parameters, transform] :
       room->GetPropertiesFromType(static_cast<ZF_TileProperty_Type>(kind))) {
    MonsterRoomTile tile;
    if (parameters) tile.parameters = *parameters;
    tile.transform = transform;
    tiles.push_back(std::move(tile));
  }
  return tiles;
}

void InGameMonsterRoom::TryClear_Stage() {
  if (StageManager* owner = Owner(root_)) owner->TryClear_Stage();
}

void InGameMonsterRoom::TryClear_Monster() {
  if (StageManager* owner = Owner(root_)) owner->TryClear_Monster(nullptr);
}

bool InGameMonsterRoom::IsTransiting() const {
  const StageManager* owner = Owner(root_);
  return owner && owner->IsTransiting();
}

void InGameMonsterRoom::AddTransitionCompleteAction(std::function<void()> action) {
  root_.AddTransitionCompleteAction(std::move(action));
}

int32_t InGameMonsterRoom::CurrentLine() const {
  const StageManager* owner = Owner(root_);
  return owner ? owner->CurrentLine() : 0;
}

int32_t InGameMonsterRoom::CurrentMaxLine() const {
  const StageManager* owner = Owner(root_);
  return owner ? owner->CurrentMaxLine() : 0;
}

base::Vector3 InGameMonsterRoom::BossSpawnPosition() const {
  const StageMap* room = StageManager::CurrentMap();
  return room ? room->BossSpawnPosition() : base::Vector3{};
}

base::Vector3 InGameMonsterRoom::FinalOffset() const {
  const StageMap* room = StageManager::CurrentMap();
  return room ? room->FinalOffset : base::Vector3{};
}

base::Vector3 InGameMonsterRoom::RandomPositionExceptObstacle() const {
  return StageManager::GetRandomPosition_ExceptStageObstacle();
}

void InGameMonsterRoom::AddActorToList(AIActor& actor) { root_.AddActorToList(actor); }

bool InGameHeroBattle::CheckStageProgress() const {
  const StageManager* owner = Owner(root_);
  return !owner || owner->CheckStageProgress();
}

void InGameHeroBattle::FailStage() {
  if (StageManager* owner = Owner(root_)) owner->FailStage();
}

void InGameHeroBattle::TryFail_Player() {
  if (StageManager* owner = Owner(root_)) owner->TryFail_Player(nullptr);
}

int32_t InGameHeroBattle::PlayerTeamIndex() const { return InGame::PlayerTeamIndex; }

base::Vector3 InGameHeroBattle::GetCurrentMapRandomPosition_ExceptObstacles(int32_t margin) {
  return StageManager::GetCurrentMapRandomPosition_ExceptObstacles(margin);
}

void InGameHeroBattle::UpdateAllActorList() { root_.UpdateAllActorList(); }

namespace {

InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

}  // namespace

base::Vector3 InGamePartyStage::GetPlayerInitPositon(int32_t slot) const {
  StageMap* room = StageManager::CurrentMap();
  return room ? room->GetPlayerInitPositon(slot) : base::Vector3{};
}

base::Vector3 InGamePartyStage::PlayerInitPositon() const {
  StageMap* room = StageManager::CurrentMap();
  return room ? room->PlayerInitPositon() : base::Vector3{};
}

float InGamePartyStage::GroundY() const { return StageManager::GroundY; }

void InGamePartyStage::InitAllMonsterCount() {
  if (MonsterManager* monsters = MonsterManager::Current()) monsters->InitAllMonsterCount();
}

int32_t InGamePartyStage::PrepareHeroSpawners() { return HeroSpawnerStarts::StartRoom(); }

void InGamePartyStage::TryClear_Player(Player* hero) {
  if (StageManager* owner = Owner(root_)) owner->TryClear_Player(hero);
}

engine::Transform* InGamePartyStage::Spawn(std::string_view name) {
  InGamePoolsLink* pools = Pools();
  return pools ? pools->Spawn(name) : nullptr;
}

bool InGamePartyStage::IsSpawned(const engine::Transform* instance) const {
  InGamePoolsLink* pools = Pools();
  return pools && pools->IsSpawned(instance);
}

void InGamePartyStage::Despawn(engine::Transform* instance) {
  if (InGamePoolsLink* pools = Pools()) pools->Despawn(instance);
}

engine::Transform* InGamePartyStage::CurrentMapTransform() {
  StageMap* room = StageManager::CurrentMap();
  return room ? room->transform() : nullptr;
}

int32_t InGamePartyStage::NextMapDirection() const {
  const StageMap* room = StageManager::CurrentMap();
  return room ? static_cast<int32_t>(room->NextMapDirection) : 0;
}

float InGamePartyStage::CameraShakeDuration() const {
  const StageManager* owner = Owner(root_);
  return owner ? owner->CameraShakeDuration : 1.0f;
}

float InGamePartyStage::CameraShakeForce() const {
  const StageManager* owner = Owner(root_);
  return owner ? owner->CameraShakeForce : 0.5f;
}

int InGameActorAI::PlayerTeamIndex() const { return InGame::PlayerTeamIndex; }

namespace {
IndicatorManagerLink* Indicators() {
  InGame* root = InGame::Instance();
  return root ? root->indicatorManager.Get() : nullptr;
}
}  // namespace

void InGameActorAI::AddIndicatorTarget(engine::Transform* target) {
  if (IndicatorManagerLink* indicators = Indicators()) indicators->AddTarget(target);
}

void InGameActorAI::RemoveIndicatorTarget(engine::Transform* target) {
  if (IndicatorManagerLink* indicators = Indicators()) indicators->RemoveTarget(target);
}

void InGameStageWiring::Register() {
  if (!ActorAILinks::stage) ActorAILinks::stage = &actorAI;
  if (!PartyStageLink::registered) PartyStageLink::registered = &party;
  if (!HeroLinks::battle) HeroLinks::battle = &heroBattle;
  if (!MapLinks::shots) MapLinks::shots = &shots;
  if (!StageOwnerLinks::waves) StageOwnerLinks::waves = &waves;
  if (!MonsterRoomLink::registered) MonsterRoomLink::registered = &monsterRoom;
}

void InGameStageWiring::Unregister() {
  if (ActorAILinks::stage == &actorAI) ActorAILinks::stage = nullptr;
  if (PartyStageLink::registered == &party) PartyStageLink::registered = nullptr;
  if (HeroLinks::battle == &heroBattle) HeroLinks::battle = nullptr;
  if (MapLinks::shots == &shots) MapLinks::shots = nullptr;
  if (StageOwnerLinks::waves == &waves) StageOwnerLinks::waves = nullptr;
  if (MonsterRoomLink::registered == &monsterRoom) MonsterRoomLink::registered = nullptr;
}

}  // namespace halvane
