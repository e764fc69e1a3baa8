/*
 * Connects one in-game root to the rest of the game through small adapter objects, each answering
 * one subsystem's link interface: monsters' room, hero battle, party, actor motion, summons and so
 * on. Most adapters hold no state and forward to the root, its stage manager, the current StageMap
 * or the hub's pools, with a harmless answer when that object is absent. Register puts the
 * adapters into global link slots that are still empty, and Unregister takes out just those that
 * are its own. The adapters are members of the wiring, so Unregister has to run before it is
 * destroyed, or the slots would dangle.
 */
#include "world/stage/flow/InGameStageWiring.h"

#include <algorithm>
#include <utility>

#include "base/Format.h"
#include "battle/actors/AIAgent.h"
#include "battle/actors/AIObject.h"
#include "battle/actors/AIObjectManager.h"
#include "battle/heroes/Player.h"
#include "battle/shots/SelfShotManager.h"
#include "battle/shots/ShotController.h"
#include "battle/skills/AnimationEvent.h"
#include "battle/skills/SkillController.h"
#include "battle/stats/SkillRecords.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/SkillSchemas.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "save/Data_InGameResult.h"
#include "save/UserSecureDataManager.h"
#include "world/maps/MapLinks.h"
#include "world/maps/StageMap.h"
#include "world/maps/TileProperty_Component.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterTableSpawners.h"
#include "world/monsters/MonsterWaves.h"
#include "world/monsters/NavigationController.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/data/UI_TopLink.h"
#include "world/stage/flow/GameResultManager.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

// Recovers the concrete stage manager from the root's link. The result is null when there is none
// or it is of another type, so each adapter tests it and picks its own fallback.
StageManager* Owner(const InGame& root) { return dynamic_cast<StageManager*>(root.stageManager.Get()); }

}  // namespace

int32_t MobSpawnWaveCount::WaveCount() const {
  // The manager is held through a handle that can be empty; that counts as zero waves, the same as
  // an empty wave list.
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
  // The monster manager is looked up at the moment of the call, so a request made while none is
  // current is dropped silently.
  if (MonsterManager* monsters = MonsterManager::Current()) monsters->StartSpawn_NextWave();
}

GameDefine::StageType InGameMonsterRoom::StageType() const {
  const StageManager* owner = Owner(root_);
  // The stage manager's running type takes precedence over the root's own; the two can differ, and
  // the root's is used just when there is no manager.
  return owner ? owner->RunningStageType() : root_.StageType;
}

GameDefine::StageClearCondition InGameMonsterRoom::ClearCondition() const {
  const StageManager* owner = Owner(root_);
  // Follows the same precedence as the stage type: with a manager present its stage data is used
  // even if that is null, and the root's data is not tried as a second choice.
  const auto stage = owner ? owner->stageData() : root_.stageData();
  return stage ? stage->stageClearType : GameDefine::StageClearCondition::None;
}

std::string InGameMonsterRoom::StageText() const {
  const StageManager* owner = Owner(root_);
  const auto stage = owner ? owner->stageData() : root_.stageData();
  if (!stage) return {};
  // A stage with chapterLevel 2 and level 5 reads "Chapter2-Stage5"; without stage data the text
  // is empty.
  return base::Format("Chapter{0}-Stage{1}", stage->chapterLevel, stage->level);
}

bool InGameMonsterRoom::IsSavedRoomCleared() const {
  UserSecureDataManager* store = StageDataLinks::Instance().UserData();
  // Reads the flag from the saved stage-load data, not from the live room. Without a user data
  // store the room counts as not cleared.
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
    // A tile with no parameters keeps the default ones and is still added with its transform, so
    // the result has one entry for each property the room returned, in the same order.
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
  // Goes to the root and not to the stage manager, although IsTransiting above asks the manager.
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
  // Without a room the answer is a default vector, which the caller cannot tell from a real
  // position with the same value.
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
  // Passes when there is no stage manager, unlike CheckHasWave and IsTransiting, which answer
  // false in that case. A root without a manager therefore does not hold the heroes back.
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

// The pools belong to the hub's Core and not to the root, so they can be missing while a stage
// root exists. Callers test the result before each spawn or despawn.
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
  // Missing pools and a failed spawn both reach BarOf as null and come out as null, so the caller
  // has one case to handle.
  return BarOf(pools ? pools->Spawn(name) : nullptr);
}

void InGameHeroBattle::DespawnHPSlider(HPSliderLink* bar) {
  InGamePoolsLink* pools = Pools();
  // The IsSpawned test makes a second despawn of the same bar a no-op, and also ignores bars that
  // did not come from these pools.
  if (!bar || !pools || !pools->IsSpawned(bar->transform())) return;
  // Detached before it goes back, so the pooled bar is no longer a child of the actor it was shown
  // on and is not tied to that actor's lifetime.
  bar->transform()->SetParent(nullptr, true);
  pools->Despawn(bar->transform());
}

bool InGameHeroBattle::AddRetreatBubble(AIActor* hero, float seconds, std::function<void()> onEnd) {
  ActorMarkManagerLink* marks = root_.actorMarkManager.Get();
  // Without a mark manager the callback is neither kept nor called and the result is false, so a
  // caller that relies on onEnd has to look at the return value.
  return marks && marks->AddRetreatBubble(hero, seconds, std::move(onEnd));
}

void InGameHeroBattle::RemoveBubble(AIActor* hero) {
  if (ActorMarkManagerLink* marks = root_.actorMarkManager.Get()) marks->RemoveBubble(hero);
}

// ---- the heroes' stage ----

PlayerManager* InGameHeroStage::Party() const {
  // The downcast from the root's player link happens here for the whole adapter; null means no
  // party, and the methods below then do nothing or return their neutral value.
  return dynamic_cast<PlayerManager*>(root_.playerManager.Get());
}

GameDefine::StageType InGameHeroStage::StageType() const { return root_.StageType; }

GameDefine::AutomaticCombatType InGameHeroStage::AutoType() const { return root_.AutoType; }

bool InGameHeroStage::IsPause() const { return root_.IsPause; }

bool InGameHeroStage::IsPauseBattle() const { return root_.IsPauseBattle; }

bool InGameHeroStage::IsTransiting() const { return root_.IsTransiting(); }

HeroStageLink::TransitionType InGameHeroStage::CurrentTransitionType() const {
  // Translates the root's enumeration into the heroes' own, name by name, since the plain
  // transition is called IsTransiting on one side and Normal on the other. There is no default
  // label, so a compiler that warns about unhandled enumerators can point here when a new one is
  // added.
  switch (root_.TransitionType) {
    case InGameTransitionType::None:
      return TransitionType::None;
    case InGameTransitionType::IsTransiting:
      return TransitionType::Normal;
    case InGameTransitionType::UpDown:
      return TransitionType::UpDown;
    case InGameTransitionType::Fade:
      return TransitionType::Fade;
  }
  // Reached when the stored value matches none of the enumerators above; it is treated as no
  // transition.
  return TransitionType::None;
}

void InGameHeroStage::AddTransitionCompleteAction(std::function<void()> action) {
  root_.AddTransitionCompleteAction(std::move(action));
}

bool InGameHeroStage::IsPacific() const { return InGame::isPacific; }

int32_t InGameHeroStage::LineLevel() const {
  const auto stage = InGame::stageData();
  // Levels fall back to 1, not 0, when no stage data is loaded; FloorLevel does the same.
  return stage ? stage->lineLevel : 1;
}

int32_t InGameHeroStage::FloorLevel() const {
  const auto stage = InGame::stageData();
  return stage ? stage->floorLevel : 1;
}

bool InGameHeroStage::HasCurrentRoom() const { return StageManager::CurrentMap() != nullptr; }

base::Vector3 InGameHeroStage::RoomExitPosition() const {
  StageMap* room = StageManager::CurrentMap();
  return room ? room->GetOutPosition() : base::Vector3{};
}

bool InGameHeroStage::RoomHasLayoutOffsets() const {
  const StageMap* room = StageManager::CurrentMap();
  // Both offsets must be set: a room with xValue 3 and zValue 0 answers false, as does having no
  // room.
  return room && room->xValue != 0 && room->zValue != 0;
}

float InGameHeroStage::SpawnSec() const {
  const StageManager* owner = Owner(root_);
  // The literal applies just when there is no stage manager; otherwise the manager's own field
  // decides, even if it is 0.
  return owner ? owner->SpawnSec : 0.4f;
}

std::function<void()> InGameHeroStage::TakePlayerLoadComplete() {
  PlayerManager* party = Party();
  // Hands over the callback and leaves the party's slot empty in one step, so it is delivered
  // once; a second call gets an empty function until a new one is set. Callers have to test the
  // result before invoking it, because an empty function is also what they get without a party.
  return party ? std::exchange(party->PlayerLoadComplete, nullptr) : nullptr;
}

bool InGameHeroStage::CheckPlayer(const Player* player) const {
  const Player* controlled = ControlledPlayer();
  // The null test comes first so that a null player does not match a party that has no controlled
  // hero.
  return controlled && controlled == player;
}

Player* InGameHeroStage::ControlledPlayer() const {
  PlayerManager* party = Party();
  return party ? party->controlled() : nullptr;
}

HPSliderLink* InGameHeroStage::GetPlayerHPSlider() { return BarOf(root_.GetPlayerHPSlider()); }

void InGameHeroStage::SetCameraTarget(engine::Transform* target) {
  PlayerManager* party = Party();
  if (!party) return;
  StageMap* room = StageManager::CurrentMap();
  // Stages without camera control hold the camera on the room, looking along its way on.
  engine::Transform* follow = root_.CameraControl() ? target : (room ? room->transform() : nullptr);
  if (!follow) return;
  // The room's onward direction is passed in both camera modes; 0 is sent when a target is
  // followed without a room.
  party->SetPlayerCamera(follow, room ? static_cast<int32_t>(room->NextMapDirection) : 0);
}

void InGameHeroStage::ResetCameraSmoothness() {
  if (PlayerManager* party = Party()) party->ResetPlayerCameraSmoothness();
}

void InGameHeroStage::SetCutoffMax() {
  // The limit comes from the same manager that applies it, so the two cannot get out of step.
  if (StageManager* owner = Owner(root_)) owner->SetCutoff(owner->maxCutOff);
}

void InGameHeroStage::SetPlayerPos(Player* player) {
  PlayerManager* party = Party();
  if (!party || !player) return;
  // Normal stages use the overload that takes no index, so the given hero serves just as a null
  // check there. Other stage types pass the hero's actorIndex to place that one slot.
  if (root_.StageType == GameDefine::StageType::Normal) {
    party->SetPlayerPos(true);
  } else {
    party->SetPlayerPos(player->actorIndex, true);
  }
}

float InGameHeroStage::TestHeroAttackDelay() const { return root_._TestHeroAttackDelay; }

bool InGameHeroStage::IsLogInGame() const { return InGame::IsLogInGame; }

void InGameHeroStage::InGameLog(const std::string& text) { InGame::InGameLog(text); }

bool InGameHeroStage::InParty(const Player& hero) const {
  const PlayerManager* party = Party();
  if (!party) return false;
  // Membership is decided by object address, not by key or id: a second Player with the same data
  // is not in the party. Empty member handles compare as null and never match.
  return std::any_of(party->players.begin(), party->players.end(),
                     [&](const engine::Ref<Player>& member) { return member.Get() == &hero; });
}

void InGameHeroStage::AddDamageReceivedToResult(const Player& hero, float damage) {
  // Keeps the result totals to party members; damage taken by a Player outside the party list is
  // dropped. AddHealToResult applies the same filter.
  if (!InParty(hero)) return;
  if (Data_InGameResult* result = GameResultManager::DataInGameResult()) result->AddDamageReceived(damage);
}

void InGameHeroStage::AddHealToResult(const Player& hero, float heal) {
  if (!InParty(hero)) return;
  if (Data_InGameResult* result = GameResultManager::DataInGameResult()) result->AddHeal(heal);
}

base::Vector3 InGamePartyStage::GetPlayerInitPositon(int32_t slot) const {
  StageMap* room = StageManager::CurrentMap();
  // The slot is passed on unchecked, so its valid range is whatever the room accepts.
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

// Starts the room's hero spawners through a static entry point, so neither the root nor the stage
// manager takes part; the count it returns is passed straight back.
int32_t InGamePartyStage::PrepareHeroSpawners() { return HeroSpawnerStarts::StartRoom(); }

void InGamePartyStage::TryClear_Player(Player* hero) {
  if (StageManager* owner = Owner(root_)) owner->TryClear_Player(hero);
}

engine::Transform* InGamePartyStage::Spawn(std::string_view name) {
  InGamePoolsLink* pools = Pools();
  // Returns the bare instance without looking for any component, unlike the bar spawns above; what
  // is on it is for the caller to check.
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

engine::Transform* InGamePartyStage::EffectsParent() { return root_.gameEffectsTransform.Get(); }

engine::Transform* InGamePartyStage::CameraParent() { return root_.cameraTransform.Get(); }

std::optional<PartyStageLink::CameraMaximums> InGamePartyStage::CameraMaxSizes() const {
  // Always holds a value here, because the root is a reference that exists as long as the adapter
  // does; both sizes are read anew on each call.
  return CameraMaximums{root_.CameraMaxSize, root_.Height_CameraMaxSize};
}

int32_t InGamePartyStage::NextMapDirection() const {
  const StageMap* room = StageManager::CurrentMap();
  return room ? static_cast<int32_t>(room->NextMapDirection) : 0;
}

float InGamePartyStage::CameraShakeDuration() const {
  const StageManager* owner = Owner(root_);
  // These shake fallbacks are used just without a stage manager, so tuning is done on the
  // manager's fields and not here.
  return owner ? owner->CameraShakeDuration : 1.0f;
}

float InGamePartyStage::CameraShakeForce() const {
  const StageManager* owner = Owner(root_);
  return owner ? owner->CameraShakeForce : 0.5f;
}

int InGameActorAI::PlayerTeamIndex() const { return InGame::PlayerTeamIndex; }

// ---- the root's view of the actors ----

InGameActorView::Kind InGameActors::KindOf(const AIActor& actor) const {
  // Classifies by dynamic type, with the hero test first; anything that is neither a Player nor a
  // Monster, such as a summoned object, ends as Other.
  if (dynamic_cast<const Player*>(&actor)) return Kind::Hero;
  if (dynamic_cast<const Monster*>(&actor)) return Kind::Monster;
  return Kind::Other;
}

std::string InGameActors::Key(const AIActor& actor) const { return actor.Key; }

std::optional<int32_t> InGameActors::NetworkViewID(const AIActor& actor) const {
  // An actor without a network view gives nullopt, so no number has to be reserved to mean "no
  // id".
  if (const engine::NetworkView* view = actor.GetPhotonView()) return view->viewID();
  return std::nullopt;
}

std::optional<int32_t> InGameActors::UniqueID(const AIActor& actor) const {
  // Heroes alone carry this id; monsters and other actors give nullopt.
  if (const auto* hero = dynamic_cast<const Player*>(&actor)) return hero->UniqueID();
  return std::nullopt;
}

void InGameActors::UpdateAllies(AIActor& actor) { actor.UpdateAllies(); }

void InGameActors::UpdateEnemies(AIActor& actor) { actor.UpdateEnemies(); }

void InGameActors::SetSeekerTag(AIActor& actor, uint32_t tag, bool on) {
  // Tags apply just to actors steered by a NavigationController; a null or different controller is
  // left alone. The cast below keeps the tag's number for values that fit in a signed 32-bit
  // integer.
  if (auto* follower = dynamic_cast<monsters::NavigationController*>(actor.navigationController))
    follower->SetSeekerTag(static_cast<int32_t>(tag), on);
}

void InGameActors::FlipNicknameLabel(AIActor& actor) {
  // The label belongs to the health bar, so an actor without a bar has nothing to flip.
  if (HPSliderLink* bar = actor.hpSlider.Get()) bar->FlipNicknameLabel();
}

GameDefine::StageType InGameActorRoster::StageType() const { return root_.StageType; }

// Built from the root's own list of live players on each call, as Monsters does with the live
// monsters, so a caller that keeps the vector keeps an old snapshot.
std::vector<AIActor*> InGameActorRoster::Heroes() const { return root_.LivePlayers(); }

std::vector<AIActor*> InGameActorRoster::Monsters() const { return root_.LiveMonsters(); }

bool InGameHeroStage::IsTestScene() const { return InGame::IsTestScene(); }

float InGameActorMotion::MapBoundaryOffset() const { return InGame::MapBoundaryOffset; }

float InGameActorMotion::ActorGravity() const { return root_.ActorGravity; }

float InGameActorMotion::ActorMaxHeightSize() const { return root_.ActorMaxHeightSize; }

float InGameActorMotion::Height_ActorMaxSize() const { return root_.Height_ActorMaxSize; }

float InGameActorMotion::GroundY() const { return StageManager::GroundY; }

float InGameActorMotion::AngleOf2D() const { return InGame::AngleOf2D; }

std::optional<engine::Bounds> InGameActorMotion::StageBox() const {
  // The box is returned by value as it stands now; a caller that stores it does not see later
  // changes of the collider. No collider gives nullopt, which differs from a box of zero size.
  if (const engine::BoxCollider* box = StageManager::boxCollider()) return box->bounds();
  return std::nullopt;
}

std::optional<GameDefine::MonsterGrade> InGameActorMotion::GetMonsterGrade(const AIActor& actor) const {
  // The grade exists on Monster alone, so for heroes and summoned objects the optional is empty
  // instead of naming some lowest grade.
  if (const auto* monster = dynamic_cast<const Monster*>(&actor)) return monster->monsterGrade;
  return std::nullopt;
}

bool InGameActorMotion::IsTileObject(const engine::GameObject& object) const {
  // Looks at the given object itself, whereas the projectiles' TileObjectKind looks at the
  // obstacle's parent; the two expect different objects of a tile.
  return object.GetComponent<TileProperty_Component>() != nullptr;
}

// ---- summons ----

namespace {

// Shared lookup for the summon and skill tables. A missing balance store and an unknown key both
// give null. The row is shared and const, so callers build their own object from it when they need
// something to change.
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
  // The registry is global and outlives a single stage, so each later Register call finds the
  // template already there and leaves it as it is.
  if (templates.Contains(ObjectTemplate)) return;
  // The builder captures nothing, neither root nor wiring, so it can still run after the stage
  // that registered it has gone.
  templates.Register(ObjectTemplate, [](engine::GameObject& root) {
    engine::GameObject* model = engine::GameObject::Create("ModelPos", &root);
    engine::GameObject* rotate = engine::GameObject::Create("RotatePos", &root);
    // The fire point hangs below the turning point, so it swings round with the object's aim; the
    // model, effect and area objects sit directly under the root and do not.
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
    // A trigger reports overlaps without blocking movement, while the body collider above is left
    // non-trigger here. The area sits on its own child object, so it can be scaled without
    // resizing the body.
    auto* volume = areaObject->AddComponent<engine::SphereCollider>();
    volume->radius = 1;
    volume->isTrigger = true;
    auto* area = areaObject->AddComponent<AIObjectAreaCollider>();
    // Linked both ways: the area needs its owner to report to, and the object needs the area to
    // reach its collider and sprite.
    area->AIObject_ = object;
    area->Img_AllyArea = areaObject->AddComponent<engine::SpriteRenderer>();
    object->AreaCollider = area;
    // Its one skill is cast by its own caster, through its own firing pattern.
    object->skillController = root.AddComponent<SkillController>();
    object->shotController = root.AddComponent<ShotController>();
    // The agent gets a child object of its own instead of sharing the root with the other
    // components.
    engine::GameObject::Create("AIAgent", &root)->AddComponent<AIAgent>();
  });
}

std::shared_ptr<const MSP_SummonSkill> InGameSummons::FindSummonSkill(const std::string& id) const {
  return FindRow<MSP_SummonSkill>(id);
}

// Builds a new skill object from the row on each call, so two summons with the same key do not
// share one. coolTime is optional and is written just on success: with an unknown key the caller's
// variable keeps its old value, so the returned pointer has to be checked first.
std::shared_ptr<Data_Skill> InGameSummons::MakeHeroSkill(const std::string& key, float* coolTime) const {
  const auto row = FindRow<MSP_Hero_Skill>(key);
  if (!row) return nullptr;
  auto skill = std::make_shared<Data_HeroSkill>(*row);
  if (coolTime) *coolTime = skill->coolTime;
  return skill;
}

// The monster counterpart of MakeHeroSkill, with the same contract but a different table; a hero's
// skill key is not looked up here.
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
  // A pooled instance of the wrong make is logged and returned to the pool, so the failure does
  // not leave an unused instance spawned. The caller sees null, as it does when the pool has none
  // to give.
  if (AIObject* object = spawned->gameObject()->GetComponent<AIObject>()) return object;
  GameUtils::Error("InGame: the pooled \"AIObject\" holds no summoned object");
  pools->Despawn(spawned);
  return nullptr;
}

bool InGameSummons::IsSpawned(const AIObject* object) const {
  InGamePoolsLink* pools = Pools();
  // Answers false for null as well as for an object already returned, so one test covers both
  // before a caller uses a pointer it has kept.
  return object && pools && pools->IsSpawned(object->transform());
}

void InGameSummons::DespawnAIObject(AIObject* object) {
  InGamePoolsLink* pools = Pools();
  if (!object || !pools) return;
  // Detached first, as with the health bars, so the pooled object does not remain under its stage
  // parent.
  object->transform()->SetParent(nullptr, true);
  pools->Despawn(object->transform());
}

HPSliderLink* InGameSummons::SpawnTimerBar(const std::string& name) {
  InGamePoolsLink* pools = Pools();
  engine::Transform* spawned = pools ? pools->Spawn(name) : nullptr;
  if (!spawned) return nullptr;
  // The same rule as for hero bars: an instance without the bar component goes straight back and
  // null is returned.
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
  // The request is taken by value, so its callbacks can be moved out. This one goes into a local
  // first because the lambda below has to own it: the spawn happens after a delay, when the
  // request no longer exists.
  std::function<void(AIActor*)> onSpawned = std::move(spawn.onSpawned);
  // The order of the two ratios matters, since both are plain numbers: damage dealt comes before
  // damage taken. The level is an integer in the request and is widened to float for the manager.
  monsters->SpawnMonster_AdditionalAfterSec_SpawnEffect(
      spawn.position, spawn.monsterId, static_cast<float>(spawn.level), spawn.damageRatio, spawn.damagedRatio,
      GameDefine::MonsterAttackType::AttackFirst, spawn.delay, std::move(spawn.canSpawn),
      [onSpawned](AIActor& monster) {
        // Adapts the manager's reference to the pointer that the summoner's callback takes, and
        // lets a request leave that callback empty.
        if (onSpawned) onSpawned(&monster);
      },
      std::move(spawn.onDropped));
}

void InGameSummons::InitOnDespawn_ModelParts(ModelActorLink& model) {
  // Just models that have monster parts need this reset; for other models the cast is null and the
  // call does nothing.
  if (auto* parts = dynamic_cast<MonsterModelPartsLink*>(&model)) parts->InitOnDespawn_ModelParts(false);
}

void InGameSummons::ResetShotController(ShotControllerLink& shots) {
  if (auto* controller = dynamic_cast<ShotController*>(&shots)) {
    // Clears the visible guide lines as well as the controller's firing state, so a pooled object
    // does not come back with guides from its last use.
    controller->RemoveGuideLines();
    controller->Init_OnComplete();
  }
}

void InGameSummons::RemoveSkillBuffs(SkillControllerLink& skills) {
  // Buffs are removed through the concrete controller; another implementation of the link is
  // skipped.
  if (auto* controller = dynamic_cast<SkillController*>(&skills)) controller->RemoveAllSkillBuff();
}

void InGameSummons::DespawnAnimationGuide(AnimationEventManagerLink& events) {
  if (auto* manager = dynamic_cast<AnimationEventManager*>(&events)) manager->TryDespawnGuide();
}

// Can be called repeatedly: once a manager is held it returns at once. If the root has no game
// object yet, nothing is stored and a later call tries again.
void InGameStageWiring::EnsureSummonManager() {
  if (summonManager_) return;
  engine::GameObject* holder = root_.gameObject();
  if (!holder) return;
  // An AIObjectManager already on the root is reused, so its settings are kept and no second one
  // is added.
  AIObjectManager* manager = holder->GetComponent<AIObjectManager>();
  if (!manager) manager = holder->AddComponent<AIObjectManager>();
  // The parent for summoned objects is created just when none is assigned, so one set beforehand
  // stays in use.
  if (!manager->aiObjectPos)
    manager->aiObjectPos = engine::GameObject::Create("AIObjectPos", holder)->transform();
  summonManager_ = manager;
}

namespace {
// Reads the running root at each call, so a target request that arrives after the root has gone is
// ignored.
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
  // Has to come before the AIObjectManager slot is filled below, because that step needs
  // summonManager_; if no manager could be made, that slot is skipped and the others are still
  // filled.
  EnsureSummonManager();
  // Each slot is filled just when empty, so a link installed earlier, by another root or by a
  // test, stays in force. Calling Register twice changes nothing the second time.
  if (!SummonLinks::link) SummonLinks::link = &summons;
  if (!AIObjectManager::registered && summonManager_) {
    AIObjectManager::registered = summonManager_.Get();
    // Remembered just when this wiring filled the slot; that is how Unregister knows whether the
    // entry is its own.
    registeredManager_ = AIObjectManager::registered;
  }
  if (!ActorAILinks::stage) ActorAILinks::stage = &actorAI;
  if (!PartyStageLink::registered) PartyStageLink::registered = &party;
  if (!HeroLinks::battle) HeroLinks::battle = &heroBattle;
  if (!HeroLinks::stage) HeroLinks::stage = &heroStage;
  if (!InGameActorView::registered) InGameActorView::registered = &actors;
  if (!ActorRoster::link) ActorRoster::link = &roster;
  if (!ActorMotionLinks::motion) ActorMotionLinks::motion = &motion;
  if (!MapLinks::shots) MapLinks::shots = &shots;
  if (!StageOwnerLinks::waves) StageOwnerLinks::waves = &waves;
  if (!MonsterRoomLink::registered) MonsterRoomLink::registered = &monsterRoom;
}

// Each slot is cleared just if it still points at this wiring's own object. If root A registered
// first and root B second, B filled no slots, so B's Unregister leaves A's links working. A slot
// added to Register needs its matching line here.
void InGameStageWiring::Unregister() {
  if (SummonLinks::link == &summons) SummonLinks::link = nullptr;
  // The remembered pointer is compared and not dereferenced, so this step does not depend on the
  // manager component still being alive. The null test keeps an unused wiring from matching.
  if (registeredManager_ && AIObjectManager::registered == registeredManager_)
    AIObjectManager::registered = nullptr;
  registeredManager_ = nullptr;
  if (ActorAILinks::stage == &actorAI) ActorAILinks::stage = nullptr;
  if (PartyStageLink::registered == &party) PartyStageLink::registered = nullptr;
  if (HeroLinks::battle == &heroBattle) HeroLinks::battle = nullptr;
  if (HeroLinks::stage == &heroStage) HeroLinks::stage = nullptr;
  if (InGameActorView::registered == &actors) InGameActorView::registered = nullptr;
  if (ActorRoster::link == &roster) ActorRoster::link = nullptr;
  if (ActorMotionLinks::motion == &motion) ActorMotionLinks::motion = nullptr;
  if (MapLinks::shots == &shots) MapLinks::shots = nullptr;
  if (StageOwnerLinks::waves == &waves) StageOwnerLinks::waves = nullptr;
  if (MonsterRoomLink::registered == &monsterRoom) MonsterRoomLink::registered = nullptr;
}

// ---- the HUD's wave box and floor progress ----

void InGameMonsterRoom::SetClearView() {
  // The HUD is looked up for each call, so a stage can run without one and the wave box requests
  // are then dropped.
  if (UI_TopLink* top = UI_TopLink::Instance()) top->WaveInfo_SetClearView();
}

// Lets a caller find out that there is no HUD, which the silent setters around it do not report.
bool InGameMonsterRoom::HasHud() const { return UI_TopLink::Instance() != nullptr; }

void InGameMonsterRoom::SetCurrentProgress(float progress) {
  if (UI_TopLink* top = UI_TopLink::Instance()) top->GameInfo_SetCurrentProgress(progress);
}

void InGame::UpdateWaveView(int32_t /*current*/, int32_t /*max*/) {
  // The box reads the wave reached and the room's waves from the stage manager itself.
  if (UI_TopLink* top = UI_TopLink::Instance()) top->WaveInfo_UpdateSetView();
}

// Forwards the seconds to the HUD, which owns the timer; without a HUD no countdown starts and the
// caller is not told.
void InGame::StartWaveCountDown(int32_t seconds) {
  if (UI_TopLink* top = UI_TopLink::Instance()) top->WaveInfo_StartCountDown(seconds);
}

// Stops the HUD's timer early; the root keeps no timer of its own that would need clearing here.
void InGame::DisposeWaveCountDown() {
  if (UI_TopLink* top = UI_TopLink::Instance()) top->WaveInfo_DisposeTimer();
}

}  // namespace halvane
