#include "world/stage/flow/InGameStageWiring.h"

#include <utility>

#include "base/Format.h"
#include "battle/actors/AIAgent.h"
#include "battle/actors/AIObject.h"
#include "battle/actors/AIObjectManager.h"
#include "battle/shots/SelfShotManager.h"
#include "battle/shots/ShotController.h"
#include "battle/skills/AnimationEvent.h"
#include "battle/skills/SkillController.h"
#include "battle/stats/SkillRecords.h"
#include "core/GameUtilsLog.h"
#include "core/hub/Core.h"
#include "core/hub/HubLinks.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/SkillSchemas.h"
#include "data/save/UserSecureDataManager.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "world/maps/MapLinks.h"
#include "world/maps/StageMap.h"
#include "world/monsters/Monster.h"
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

engine::Transform* InGameMonsterRoom::EffectsParent() const { return root_.gameEffectsTransform.Get(); }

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

void InGameHeroBattle::Update_BuffSkill() {
  if (SkillManagerLink* skills = root_.skillManager.Get()) skills->Update_BuffSkill();
}

base::Vector3 InGameHeroBattle::GetCurrentMapRandomPosition_ExceptObstacles(int32_t margin) {
  return StageManager::GetCurrentMapRandomPosition_ExceptObstacles(margin);
}

void InGameHeroBattle::UpdateAllActorList() { root_.UpdateAllActorList(); }

namespace {

InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

// The bar on a spawned instance; an instance without one goes straight back.
HPSliderLink* BarOf(engine::Transform* spawned) {
  if (!spawned) return nullptr;
  if (HPSliderLink* bar = spawned->gameObject()->GetComponent<HPSliderLink>()) return bar;
  if (InGamePoolsLink* pools = Pools()) pools->Despawn(spawned);
  return nullptr;
}

}  // namespace

HPSliderLink* InGameHeroBattle::GetOtherPlayerHPSlider(int32_t teamIndex) {
  return BarOf(root_.GetOtherPlayerHPSlider(teamIndex));
}

HPSliderLink* InGameHeroBattle::SpawnHPSlider(const std::string& name) {
  InGamePoolsLink* pools = Pools();
  return BarOf(pools ? pools->Spawn(name) : nullptr);
}

void InGameHeroBattle::DespawnHPSlider(HPSliderLink* bar) {
  InGamePoolsLink* pools = Pools();
  if (!bar || !pools || !pools->IsSpawned(bar->transform())) return;
  bar->transform()->SetParent(nullptr, true);
  pools->Despawn(bar->transform());
}

bool InGameHeroBattle::AddRetreatBubble(AIActor* hero, float seconds, std::function<void()> onEnd) {
  ActorMarkManagerLink* marks = root_.actorMarkManager.Get();
  return marks && marks->AddRetreatBubble(hero, seconds, std::move(onEnd));
}

void InGameHeroBattle::RemoveBubble(AIActor* hero) {
  if (ActorMarkManagerLink* marks = root_.actorMarkManager.Get()) marks->RemoveBubble(hero);
}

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

// ---- summons ----

namespace {

template <class Row>
std::shared_ptr<const Row> FindRow(const std::string& key) {
  IBalanceRows* rows = StageDataLinks::Instance().Balance();
  if (!rows) return nullptr;
  const auto& table = rows->Rows<Row>();
  const auto it = table.find(key);
  return it == table.end() ? nullptr : it->second;
}

}  // namespace

// The summoned object: its body, an area of radius 1 that its row's range scales, the model,
// turn, fire and effect points, and its behaviour graph's agent.
void InGameSummons::RegisterTemplate() {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Global();
  if (templates.Contains(ObjectTemplate)) return;
  templates.Register(ObjectTemplate, [](engine::GameObject& root) {
    engine::GameObject* model = engine::GameObject::Create("ModelPos", &root);
    engine::GameObject* rotate = engine::GameObject::Create("RotatePos", &root);
    engine::GameObject* fire = engine::GameObject::Create("FirePos", rotate);
    engine::GameObject* effect = engine::GameObject::Create("EffectPos", &root);
    engine::GameObject* areaObject = engine::GameObject::Create("Area", &root);
    auto* object = root.AddComponent<AIObject>();
    object->modelPos = model->transform();
    object->rotationPos = rotate->transform();
    object->SetFirePos(fire->transform());
    object->effectPos = effect->transform();
    auto* body = root.AddComponent<engine::SphereCollider>();
    body->radius = 0.5f;
    object->collider = body;
    auto* volume = areaObject->AddComponent<engine::SphereCollider>();
    volume->radius = 1;
    volume->isTrigger = true;
    auto* area = areaObject->AddComponent<AIObjectAreaCollider>();
    area->AIObject_ = object;
    area->Img_AllyArea = areaObject->AddComponent<engine::SpriteRenderer>();
    object->AreaCollider = area;
    // Its one skill is cast by its own caster, through its own firing pattern.
    object->skillController = root.AddComponent<SkillController>();
    object->shotController = root.AddComponent<ShotController>();
    engine::GameObject::Create("AIAgent", &root)->AddComponent<AIAgent>();
  });
}

std::shared_ptr<const MSP_SummonSkill> InGameSummons::FindSummonSkill(const std::string& id) const {
  return FindRow<MSP_SummonSkill>(id);
}

std::shared_ptr<Data_Skill> InGameSummons::MakeHeroSkill(const std::string& key, float* coolTime) const {
  const auto row = FindRow<MSP_Hero_Skill>(key);
  if (!row) return nullptr;
  auto skill = std::make_shared<Data_HeroSkill>(*row);
  if (coolTime) *coolTime = skill->coolTime;
  return skill;
}

std::shared_ptr<Data_Skill> InGameSummons::MakeMonsterSkill(const std::string& key, float* coolTime) const {
  const auto row = FindRow<MSP_Monster_Skill>(key);
  if (!row) return nullptr;
  auto skill = std::make_shared<Data_MonsterSkill>(*row);
  if (coolTime) *coolTime = skill->coolTime;
  return skill;
}

float InGameSummons::GroundY() const { return StageManager::GroundY; }

base::Vector3 InGameSummons::GetCurrentMapRandomPosition() const {
  return StageManager::GetCurrentMapRandomPosition();
}

AIObject* InGameSummons::SpawnAIObject() {
  InGamePoolsLink* pools = Pools();
  engine::Transform* spawned = pools ? pools->Spawn("AIObject") : nullptr;
  if (!spawned) return nullptr;
  if (AIObject* object = spawned->gameObject()->GetComponent<AIObject>()) return object;
  GameUtils::Error("InGame: the pooled \"AIObject\" holds no summoned object");
  pools->Despawn(spawned);
  return nullptr;
}

bool InGameSummons::IsSpawned(const AIObject* object) const {
  InGamePoolsLink* pools = Pools();
  return object && pools && pools->IsSpawned(object->transform());
}

void InGameSummons::DespawnAIObject(AIObject* object) {
  InGamePoolsLink* pools = Pools();
  if (!object || !pools) return;
  object->transform()->SetParent(nullptr, true);
  pools->Despawn(object->transform());
}

HPSliderLink* InGameSummons::SpawnTimerBar(const std::string& name) {
  InGamePoolsLink* pools = Pools();
  engine::Transform* spawned = pools ? pools->Spawn(name) : nullptr;
  if (!spawned) return nullptr;
  if (HPSliderLink* bar = spawned->gameObject()->GetComponent<HPSliderLink>()) return bar;
  pools->Despawn(spawned);
  return nullptr;
}

void InGameSummons::SpawnMonster_AdditionalAfterSec_SpawnEffect(MonsterSpawn spawn) {
  MonsterManager* monsters = MonsterManager::Current();
  if (!monsters) {
    // Nothing was asked of the cap yet, so no place is held.
    GameUtils::Error("InGame: a summon of " + spawn.monsterId + " without the room's monster manager");
    return;
  }
  std::function<void(AIActor*)> onSpawned = std::move(spawn.onSpawned);
  monsters->SpawnMonster_AdditionalAfterSec_SpawnEffect(
      spawn.position, spawn.monsterId, static_cast<float>(spawn.level), spawn.damageRatio, spawn.damagedRatio,
      GameDefine::MonsterAttackType::AttackFirst, spawn.delay, std::move(spawn.canSpawn),
      [onSpawned](AIActor& monster) {
        if (onSpawned) onSpawned(&monster);
      },
      std::move(spawn.onDropped));
}

void InGameSummons::InitOnDespawn_ModelParts(ModelActorLink& model) {
  if (auto* parts = dynamic_cast<MonsterModelPartsLink*>(&model)) parts->InitOnDespawn_ModelParts(false);
}

void InGameSummons::ResetShotController(ShotControllerLink& shots) {
  if (auto* controller = dynamic_cast<ShotController*>(&shots)) {
    controller->RemoveGuideLines();
    controller->Init_OnComplete();
  }
}

void InGameSummons::RemoveSkillBuffs(SkillControllerLink& skills) {
  if (auto* controller = dynamic_cast<SkillController*>(&skills)) controller->RemoveAllSkillBuff();
}

void InGameSummons::DespawnAnimationGuide(AnimationEventManagerLink& events) {
  if (auto* manager = dynamic_cast<AnimationEventManager*>(&events)) manager->TryDespawnGuide();
}

void InGameStageWiring::EnsureSummonManager() {
  if (summonManager_) return;
  engine::GameObject* holder = root_.gameObject();
  if (!holder) return;
  AIObjectManager* manager = holder->GetComponent<AIObjectManager>();
  if (!manager) manager = holder->AddComponent<AIObjectManager>();
  if (!manager->aiObjectPos)
    manager->aiObjectPos = engine::GameObject::Create("AIObjectPos", holder)->transform();
  summonManager_ = manager;
}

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

void InGameActorAI::RemoveAllIndicatorTargets() {
  if (IndicatorManagerLink* indicators = Indicators()) indicators->RemoveAllTarget();
}

void InGameStageWiring::Register() {
  InGameSummons::RegisterTemplate();
  EnsureSummonManager();
  if (!SummonLinks::link) SummonLinks::link = &summons;
  if (!AIObjectManager::registered && summonManager_) {
    AIObjectManager::registered = summonManager_.Get();
    registeredManager_ = AIObjectManager::registered;
  }
  if (!ActorAILinks::stage) ActorAILinks::stage = &actorAI;
  if (!PartyStageLink::registered) PartyStageLink::registered = &party;
  if (!HeroLinks::battle) HeroLinks::battle = &heroBattle;
  if (!MapLinks::shots) MapLinks::shots = &shots;
  if (!StageOwnerLinks::waves) StageOwnerLinks::waves = &waves;
  if (!MonsterRoomLink::registered) MonsterRoomLink::registered = &monsterRoom;
  if (!ActorMotionLinks::motion) ActorMotionLinks::motion = &motion;
}

void InGameStageWiring::Unregister() {
  if (SummonLinks::link == &summons) SummonLinks::link = nullptr;
  if (registeredManager_ && AIObjectManager::registered == registeredManager_)
    AIObjectManager::registered = nullptr;
  registeredManager_ = nullptr;
  if (ActorAILinks::stage == &actorAI) ActorAILinks::stage = nullptr;
  if (PartyStageLink::registered == &party) PartyStageLink::registered = nullptr;
  if (HeroLinks::battle == &heroBattle) HeroLinks::battle = nullptr;
  if (MapLinks::shots == &shots) MapLinks::shots = nullptr;
  if (StageOwnerLinks::waves == &waves) StageOwnerLinks::waves = nullptr;
  if (MonsterRoomLink::registered == &monsterRoom) MonsterRoomLink::registered = nullptr;
  if (ActorMotionLinks::motion == &motion) ActorMotionLinks::motion = nullptr;
}

}  // namespace halvane
