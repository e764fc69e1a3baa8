/*
 * Keeps a hero's shot set, made of type, flight and bullet cards, and fires the normal attack with
 * it. Cards merge into the current ones and are recorded in ShotDatas by kind (0 type, 1 flight, 2
 * bullet), so that taking one out can rebuild from the base and reapply the rest. Automatic fire
 * runs from FixedUpdate_Fire through TryFire to FireLocal or an RPC. InitTypes loads the current
 * cards into one pooled pattern per type group, and the fire event releases them. Init has to run
 * before InitManager for the base cards to come from the hero's normal attack.
 */
#include "battle/shots/PlayerShotControllerManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "battle/heroes/PlayerTemplate.h"
#include "battle/shots/ReloadManager.h"
#include "battle/shots/ShotController.h"
#include "battle/skills/AnimationEvent.h"
#include "battle/skills/HeroStaticDataSet.h"
#include "battle/skills/ReinforcedBaseSkill.h"
#include "battle/skills/SkillController.h"
#include "battle/skills/SkillDataSet.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/network/NetworkView.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

constexpr const char* kPatternName = "PlayerShotController";
constexpr const char* kDefaultNormalAttack = "Hero_Skill_NormalAttack_000";

double Now() { return engine::Clock().MonotonicSeconds(); }

std::string Joined(const std::vector<int32_t>& list) {
  std::string out;
  for (int32_t index : list) out += (out.empty() ? "" : ", ") + std::to_string(index);
  return out;
}

InGamePoolsLink* Pools() {
  Core* core = Core::Instance();
  return core ? core->inGamePools.Get() : nullptr;
}

// The result is above zero in each case, because the attack delays are divided by it.
float TimeScale() { return InGameLink::TimeScale > 0 ? InGameLink::TimeScale : 1.0f; }

GameDefine::StageType StageType() {
  return HeroLinks::stage ? HeroLinks::stage->StageType() : GameDefine::StageType::None;
}

// One timer runs per card index: taking the same card again disposes the old timer and starts its
// time over, while cards with other indices keep theirs. The callback holds the card itself but
// tests its reference to the set, which may be gone when the time is up.
template <class Row>
void StartTimer(PlayerShotControllerManager& self, std::map<int32_t, engine::Subscription>& timers,
                const RecordPtr<Row>& card) {
  if (!card) return;
  const auto it = timers.find(card->Index);
  if (it != timers.end()) it->second.Dispose();
  engine::Ref<PlayerShotControllerManager> held(&self);
  timers[card->Index] = engine::Timer(card->Duration, [held, card] {
    if (held) held->RemoveShotData(card);
  });
}

}  // namespace

// ---- life ---------------------------------------------------------------------------------

void PlayerShotControllerManager::Awake() {
  if (!player) player = GetComponent<Player>();
  if (!reloadManager) reloadManager = GetComponent<ReloadManager>();
}

void PlayerShotControllerManager::OnDestroy() { ResetTimers(); }

CoreCards PlayerShotControllerManager::Cards() {
  Core* core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  // The saved shot data is read anew on each call, so lookups follow the save. Without a store an
  // empty record is used, and without balance rows the static empty table, which outlives the
  // returned object.
  runCards_ = store ? store->GetCurrentShotData() : CurrentShotData();
  static BalanceRowsTable none;
  IBalanceRows* rows = CurrentBalanceRows();
  return CoreCards(rows ? *rows : none, runCards_);
}

// ---- applied-card record ------------------------------------------------------------------

void PlayerShotControllerManager::AddShotDatas(int32_t kind, int32_t index) {
  auto& list = ShotDatas[kind];
  // An index is listed once however often its card is taken, so a single removal takes it out. The
  // list keeps the order in which cards were first taken, which is also the order they are
  // reapplied in.
  if (std::find(list.begin(), list.end(), index) == list.end()) list.push_back(index);
}

void PlayerShotControllerManager::RemoveShotDatas(int32_t kind, int32_t index) {
  auto it = ShotDatas.find(kind);
  if (it == ShotDatas.end()) return;
  auto& list = ShotDatas[kind];
  auto at = std::find(list.begin(), list.end(), index);
  if (at != list.end()) list.erase(at);
}

// ---- set-up -------------------------------------------------------------------------------

void PlayerShotControllerManager::InitManager(bool force) {
  if (isInitialized && !force) return;
  // Timers of the former set go first, or they would later take cards out of the new one.
  ResetTimers();
  // The hero's set keeps its applied-card record across a set-up.
  isInitialized = true;
  ResetToBaseShotType();
  ResetToBaseShotFlight();
  ResetToBaseShotBullet();
}

int32_t PlayerShotControllerManager::BaseIndex(size_t kind) const {
  // ShotCollection is read by kind: a collection of two entries supplies the type and flight
  // cards, and the bullet falls back to BaseCardIndex. The same fallback holds for all three kinds
  // while NormalAttack is not set.
  if (NormalAttack && NormalAttack->ShotCollection.size() > kind) return NormalAttack->ShotCollection[kind];
  return CoreCards::BaseCardIndex;
}

void PlayerShotControllerManager::ResetToBaseShotType() {
  const int32_t index = BaseIndex(0);
  baseShotType = Cards().GetShotTypeData(index);
  if (!baseShotType) {
    GameUtils::Error(base::Format("Shot_Type_{0}", index));
    return;
  }
  AddShotDatas(0, index);
  // The combined attack rate is written into the current cards below, so a clone is used and
  // baseShotType keeps its own rate for the next reset. The merging groups share this one clone.
  ShotTypePtr copy = CoreCards::CloneShot(*baseShotType);
  CurrentShotTypes = CoreCards::ShotTypeDic();
  for (int32_t group : base::Items(copy->MergingGroup)) CurrentShotTypes[group] = copy;
  ShotATKRates.clear();
  // The card's own rate has to be stored before the loop below overwrites it with the product.
  ShotATKRates[copy->Group] = copy->ATK_Rate_ShotType;
  const float rate = FinalShotATKRate();
  for (auto& [group, card] : CurrentShotTypes) card->ATK_Rate_ShotType = rate;
  const auto first = base::Items(baseShotType->MergingGroup);
  if (!first.empty() && CurrentShotTypes.contains(first.front()))
    CurrentShotType = CurrentShotTypes[first.front()];
}

void PlayerShotControllerManager::ResetToBaseShotFlight() {
  const int32_t index = BaseIndex(1);
  baseShotFlight = Cards().GetShotFlightData(index);
  if (!baseShotFlight) {
    GameUtils::Error(base::Format("Shot_Flight_{0}", index));
    return;
  }
  AddShotDatas(1, index);
  // Cloned so that changes to the current card leave baseShotFlight as it was read.
  CurrentShotFlight = CoreCards::CloneShot(*baseShotFlight);
}

void PlayerShotControllerManager::ResetToBaseShotBullet() {
  const int32_t index = BaseIndex(2);
  baseShotBullet = Cards().GetShotBulletData(index);
  if (!baseShotBullet) {
    GameUtils::Error(base::Format("Shot_Bullet_{0}", index));
    return;
  }
  AddShotDatas(2, index);
  CurrentShotBullet = CoreCards::CloneShot(*baseShotBullet);
}

void PlayerShotControllerManager::ResetAll() {
  // Patterns go back to the pool first; InitTypes spawns new ones for the groups that are current
  // at the next shot.
  DespawnAll();
  InitManager(true);
}

float PlayerShotControllerManager::ReloadRemainTimeLeastOne() const {
  const ReloadManager* reload = reloadManager.Get();
  return reload ? reload->GetRemainTimeLeastOne() : 0;
}

float PlayerShotControllerManager::FinalShotATKRate() const {
  // One factor per group: rates of 1.5 and 0.8 give 1.2, and an empty map gives 1.
  float rate = 1;
  for (const auto& [group, value] : ShotATKRates) rate *= value;
  return rate;
}

void PlayerShotControllerManager::ResetTimers() {
  // Disposed entries stay in the maps until StartTimer puts a new timer under the same index.
  for (auto* timers : {&ShotTypeTimers, &ShotFlightTimers, &ShotBulletTimers})
    for (auto& [index, timer] : *timers) timer.Dispose();
}

// ---- merges -------------------------------------------------------------------------------

void PlayerShotControllerManager::UpdateShot(const ShotTypePtr& card) {
  if (!card) return;
  // Base cards are not recorded here, since the reset methods enter the base index themselves.
  if (card->IsBase == 0) AddShotDatas(0, card->Index);
  Cards().GetMergeShotTypeDic(CurrentShotTypes, card, baseShotType);
  // The rate is keyed by group, so a second card of a group replaces the first one's rate instead
  // of multiplying with it: 1.5 followed by 2 counts as 2. The new product then goes to all
  // current cards, as a change in one group alters the rate of the others.
  ShotATKRates[card->Group] = card->ATK_Rate_ShotType;
  const float rate = FinalShotATKRate();
  for (auto& [group, current] : CurrentShotTypes) current->ATK_Rate_ShotType = rate;
}

void PlayerShotControllerManager::UpdateShot(const ShotFlightPtr& card) {
  if (!card) return;
  if (card->IsBase == 0) AddShotDatas(1, card->Index);
  CoreCards cards = Cards();
  // Merges into the current card, or into the base card when there is no current one. Calls add
  // up, which is why a removal has to rebuild from the base.
  CurrentShotFlight = CurrentShotFlight ? cards.GetMergeShotFlight(CurrentShotFlight, card)
                                        : cards.GetMergeBaseShotFlight(card, baseShotFlight);
}

void PlayerShotControllerManager::UpdateShot(const ShotBulletPtr& card) {
  if (!card) return;
  if (card->IsBase == 0) AddShotDatas(2, card->Index);
  CoreCards cards = Cards();
  CurrentShotBullet = CurrentShotBullet ? cards.GetMergeShotBullet(CurrentShotBullet, card)
                                        : cards.GetMergeBaseShotBullet(card, baseShotBullet);
}

void PlayerShotControllerManager::SetCurrentShotData(const ShotTypePtr& card) {
  // The merge may put another card under the base's first group, so CurrentShotType is read again
  // afterwards.
  UpdateShot(card);
  if (!baseShotType) return;
  const auto groups = base::Items(baseShotType->MergingGroup);
  if (!groups.empty() && CurrentShotTypes.contains(groups.front()))
    CurrentShotType = CurrentShotTypes[groups.front()];
}
void PlayerShotControllerManager::SetCurrentShotData(const ShotFlightPtr& card) { UpdateShot(card); }
void PlayerShotControllerManager::SetCurrentShotData(const ShotBulletPtr& card) { UpdateShot(card); }

void PlayerShotControllerManager::SetCurrentShotType(int32_t index) {
  if (auto card = Cards().GetShotTypeData(index)) SetCurrentShotData(card);
}
void PlayerShotControllerManager::SetCurrentShotFlight(int32_t index) {
  if (auto card = Cards().GetShotFlightData(index)) SetCurrentShotData(card);
}
void PlayerShotControllerManager::SetCurrentShotBullet(int32_t index) {
  if (auto card = Cards().GetShotBulletData(index)) SetCurrentShotData(card);
}

void PlayerShotControllerManager::StartShotTimer(const ShotTypePtr& card) {
  StartTimer(*this, ShotTypeTimers, card);
}
void PlayerShotControllerManager::StartShotTimer(const ShotFlightPtr& card) {
  StartTimer(*this, ShotFlightTimers, card);
}
void PlayerShotControllerManager::StartShotTimer(const ShotBulletPtr& card) {
  StartTimer(*this, ShotBulletTimers, card);
}

namespace {

template <class Row>
std::shared_ptr<Row> TestCopy(const std::shared_ptr<Row>& row, float seconds) {
  // The duration is changed on a copy, so the row that was looked up keeps its own. Seconds are
  // cut to whole ones: 7.9 runs for 7.
  if (!row) return nullptr;
  auto copy = std::make_shared<Row>(*row);
  copy->Duration = static_cast<int32_t>(seconds);
  return copy;
}

}  // namespace

bool PlayerShotControllerManager::Test_AddNewShotDatas() {
  const CoreCards cards = Cards();
  // With a duration above 0 the card expires through the same timers as other cards; otherwise it
  // stays until it is removed or the set is reset.
  const bool timed = Test_ShotDuration > 0;
  switch (Test_ShotDataType) {
    case 0:
      if (auto card = TestCopy(cards.GetShotTypeData(Test_ShotDataIndex), Test_ShotDuration)) {
        SetCurrentShotData(ShotTypePtr(card));
        if (timed) StartShotTimer(ShotTypePtr(card));
        return true;
      }
      break;
    case 1:
      if (auto card = TestCopy(cards.GetShotFlightData(Test_ShotDataIndex), Test_ShotDuration)) {
        SetCurrentShotData(ShotFlightPtr(card));
        if (timed) StartShotTimer(ShotFlightPtr(card));
        return true;
      }
      break;
    case 2:
      if (auto card = TestCopy(cards.GetShotBulletData(Test_ShotDataIndex), Test_ShotDuration)) {
        SetCurrentShotData(ShotBulletPtr(card));
        if (timed) StartShotTimer(ShotBulletPtr(card));
        return true;
      }
      break;
    default:
      break;
  }
  GameUtils::Error(base::Format("Test_AddNewShotDatas: no card of kind {0} with index {1}", Test_ShotDataType,
                                Test_ShotDataIndex));
  return false;
}

// ---- taking cards out ---------------------------------------------------------------------

void PlayerShotControllerManager::RemoveShotData(const ShotTypePtr& card) {
  if (!card) return;
  // The order matters: the index leaves the record, the base is restored, then the remaining cards
  // merge again. With 3, 7 and 9 taken over the base, removing 7 merges 3 and 9 once more. An
  // index that is not recorded still causes the rebuild.
  RemoveShotDatas(0, card->Index);
  ResetToBaseShotType();
  // A copy is needed because SetCurrentShotType adds to ShotDatas[0] while the loop runs.
  std::vector<int32_t> reapply = ShotDatas[0];
  ShotDatas[0].clear();
  for (int32_t index : reapply) SetCurrentShotType(index);
  // The groups no longer current give their patterns back, so their running volleys stop;
  // the patterns of the groups that remain keep firing.
  std::vector<engine::Ref<PlayerShotController>> stale;
  for (const auto& [group, pattern] : ShotControllers)
    if (!CurrentShotTypes.contains(group)) stale.push_back(pattern);
  // Done in a second loop, since DespawnItem erases from the map that the first one walks.
  for (const auto& pattern : stale) DespawnItem(pattern.Get());
  GameUtils::Log(base::Format("RemoveShotData Shot_Type_{0} -> [{1}]", card->Index, Joined(reapply)));
}

void PlayerShotControllerManager::RemoveShotData(const ShotFlightPtr& card) {
  if (!card) return;
  RemoveShotDatas(1, card->Index);
  // The rebuild follows the type cards' order, but no pattern is given back: flight cards have no
  // groups here, and the next InitTypes hands the merged card to the patterns.
  ResetToBaseShotFlight();
  std::vector<int32_t> reapply = ShotDatas[1];
  ShotDatas[1].clear();
  for (int32_t index : reapply)
    if (auto row = Cards().GetShotFlightData(index)) UpdateShot(row);
  GameUtils::Log(base::Format("RemoveShotData Shot_Flight_{0} -> [{1}]", card->Index, Joined(reapply)));
}

void PlayerShotControllerManager::RemoveShotData(const ShotBulletPtr& card) {
  if (!card) return;
  RemoveShotDatas(2, card->Index);
  // As with flight cards, running patterns are left alone and get the rebuilt bullet card at the
  // next InitTypes.
  ResetToBaseShotBullet();
  std::vector<int32_t> reapply = ShotDatas[2];
  ShotDatas[2].clear();
  for (int32_t index : reapply)
    if (auto row = Cards().GetShotBulletData(index)) UpdateShot(row);
  GameUtils::Log(base::Format("RemoveShotData Shot_Bullet_{0} -> [{1}]", card->Index, Joined(reapply)));
}

void PlayerShotControllerManager::RemoveShotData(int32_t kind, int32_t index) {
  // Finds the row and passes it to the overload for its kind; an unknown kind or index changes
  // nothing.
  CoreCards cards = Cards();
  switch (kind) {
    case 0:
      if (auto row = cards.GetShotTypeData(index)) RemoveShotData(row);
      break;
    case 1:
      if (auto row = cards.GetShotFlightData(index)) RemoveShotData(row);
      break;
    case 2:
      if (auto row = cards.GetShotBulletData(index)) RemoveShotData(row);
      break;
    default:
      break;
  }
}

// ---- patterns -----------------------------------------------------------------------------

PlayerShotController* PlayerShotControllerManager::SpawnShotController(int32_t group) {
  InGamePoolsLink* pools = Pools();
  engine::Transform* object = pools ? pools->Spawn(kPatternName, true, transform()) : nullptr;
  auto* pattern = object ? object->GetComponent<PlayerShotController>() : nullptr;
  if (!pattern) {
    GameUtils::Error("PlayerShotControllerManager: no pattern in the pool");
    // An object without the pattern component is given back at once, because it gets no entry in
    // ShotControllers through which it could be returned later.
    if (object) pools->Despawn(object);
    return nullptr;
  }
  pattern->Init(GetComponent<PlayerShotSetLink>());
  object->SetParent(transform(), false);
  // A pooled object may still have the pose of its last use, so its local pose is reset after it
  // joins this transform.
  object->SetLocalPosition(base::Vector3::zero());
  object->SetLocalRotation(base::Quaternion::identity());
  object->SetLocalScale(base::Vector3::one());
  // DespawnItem and DespawnAll find the pattern through this entry, so it is written before the
  // pattern is handed out.
  ShotControllers[group] = pattern;
  return pattern;
}

void PlayerShotControllerManager::DespawnItem(PlayerShotController* pattern) {
  if (!pattern) return;
  InGamePoolsLink* pools = Pools();
  // The pattern may already be back in the pool. Its map entry is removed in either case, so the
  // group gets a new one at the next InitTypes.
  if (pools && pools->IsSpawned(pattern->transform())) pools->Despawn(pattern->transform());
  for (auto it = ShotControllers.begin(); it != ShotControllers.end(); ++it) {
    if (it->second.Get() == pattern) {
      ShotControllers.erase(it);
      return;
    }
  }
}

void PlayerShotControllerManager::DespawnAll() {
  // The loop walks a copy because DespawnItem erases from the map. The final clear drops entries
  // whose pattern is gone, which DespawnItem passes over as null.
  std::vector<engine::Ref<PlayerShotController>> all;
  for (const auto& [group, pattern] : ShotControllers) all.push_back(pattern);
  for (const auto& pattern : all) DespawnItem(pattern.Get());
  ShotControllers.clear();
}

void PlayerShotControllerManager::InitTypes(AIActor* owner, AIActor* target) {
  for (const auto& [group, card] : CurrentShotTypes) {
    // A group keeps its pattern from shot to shot, and a new one is spawned when it has none or
    // the old one is gone. If the pool gives none, the group sits out this shot and the others
    // still load.
    PlayerShotController* pattern = ShotControllers.contains(group) ? ShotControllers[group].Get() : nullptr;
    if (!pattern) pattern = SpawnShotController(group);
    if (pattern) pattern->InitTypes(owner, NormalAttack, card, CurrentShotFlight, CurrentShotBullet, target);
  }
}

void PlayerShotControllerManager::InitTypes(AIActor* owner, AIActor* target, const base::Vector3& position,
                                            const base::Vector3& direction) {
  for (const auto& [group, card] : CurrentShotTypes) {
    // Patterns are reused as in the shorter form; position and direction are passed on so that the
    // shot follows the caller's aim.
    PlayerShotController* pattern = ShotControllers.contains(group) ? ShotControllers[group].Get() : nullptr;
    if (!pattern) pattern = SpawnShotController(group);
    if (pattern)
      pattern->InitTypes(owner, NormalAttack, card, CurrentShotFlight, CurrentShotBullet, target, position,
                         direction);
  }
}

void PlayerShotControllerManager::Fire(std::function<void()> onComplete) {
  // Groups that are no longer current are left out. The list holds references, tested again before
  // each turn, because a pattern's Fire may lead to code that changes ShotControllers. Each
  // pattern receives onComplete, so the callback has to bear being called more than once.
  std::vector<engine::Ref<PlayerShotController>> firing;
  for (const auto& [group, pattern] : ShotControllers)
    if (CurrentShotTypes.contains(group) && pattern) firing.push_back(pattern);
  for (const auto& pattern : firing)
    if (pattern) pattern->Fire(pattern->DataPositionDirections, onComplete);
}

void PlayerShotControllerManager::Init_OnComplete() {
  for (const auto& [group, pattern] : ShotControllers)
    if (pattern) pattern->Init_OnComplete();
}

void PlayerShotControllerManager::RemoveGuideLines() {
  for (const auto& [group, pattern] : ShotControllers)
    if (pattern) pattern->RemoveGuideLines();
}

// ---- set-up of the normal attack ------------------------------------------------------------

void PlayerShotControllerManager::Init() {
  // The attack delay counts from here, so a newly set up hero waits it out once unless the
  // first-shot rule lets it fire earlier.
  normalAttackTime = Now();
  // The hero may be added to its object after this component.
  if (!player) player = GetComponent<Player>();
  if (!reloadManager) reloadManager = GetComponent<ReloadManager>();
  Player* hero = player.Get();
  if (!hero) return;
  std::string key;
  if (const auto& costume = hero->CostumeData()) key = costume->NormalAttack.str();
  // Covers both a hero without costume data and a costume that names no normal attack.
  if (key.empty()) key = kDefaultNormalAttack;
  NormalAttack = SkillDataSet::GetHeroSkill(key);
  GameUtils::Log("PlayerShotControllerManager Init: " + key);
  if (NormalAttack) {
    hero->Data_NormalAttack = Player::HeroSkillTiming{NormalAttack->coolTime, NormalAttack->movingCoolTime,
                                                      NormalAttack->AttackDistance};
    // The range is stored squared, for comparison with squared distances: an attack distance of 5
    // becomes 25.
    hero->normalAttackRange = NormalAttack->AttackDistance * NormalAttack->AttackDistance;
  } else {
    // Empty timing makes IsInitialized false, which stops automatic fire for a hero whose attack
    // record was not found.
    hero->Data_NormalAttack.reset();
  }
  InitBullet();
  if (reloadManager) reloadManager->InitReload(hero);
}

void PlayerShotControllerManager::InitBullet() {
  // The old trail is switched off before the reset, which drops the reference to it.
  if (bulletData && bulletData->Trail) bulletData->Trail->gameObject()->SetActive(false);
  bulletData.reset();
  Player* hero = player.Get();
  IBalanceRows* rows = CurrentBalanceRows();
  // From here on, an early return leaves bulletData empty, so its users have to test it first.
  if (!hero || !rows) return;
  const auto& costumes = rows->Rows<MSP_Costume>();
  const auto it = costumes.find(hero->CostumeKey());
  if (it == costumes.end() || !it->second) return;
  const MSP_Costume& costume = *it->second;
  std::string trail = costume.BulletTrailFX.str();
  // A costume row marks "no trail" with "0", which becomes an empty key.
  if (trail == "0") trail.clear();
  bulletData = Data_ProjectileBullet(HeroStaticDataSet::GetNormalBullet(),
                                     HeroStaticDataSet::GetCurrentCostumeBulletPrefab(hero->CostumeKey()),
                                     trail, costume.FX_HitEffect.str(), hero->CostumeKey());
  hero->InitSubWeaponCostume(bulletData->PrefabName);
}

void PlayerShotControllerManager::InitReload(Player* hero) {
  if (reloadManager) reloadManager->InitReload(hero);
}

void PlayerShotControllerManager::UpdateReloadView() {
  if (reloadManager) reloadManager->UpdateView();
}

// ---- automatic fire -------------------------------------------------------------------------

void PlayerShotControllerManager::set_autoFire(bool on) {
  // Switching on is refused during either kind of pause, while switching off goes through at any
  // time. A caller that was refused has to ask again after the pause.
  if (on && HeroLinks::stage && (HeroLinks::stage->IsPause() || HeroLinks::stage->IsPauseBattle())) return;
  _autoFire = on;
}

bool PlayerShotControllerManager::IsInitialized() const {
  const Player* hero = player.Get();
  const bool testScene = HeroLinks::stage && HeroLinks::stage->IsTestScene();
  // A test scene may go without a current type card, but the attack timing is needed there too.
  return hero && (testScene || CurrentShotType) && hero->Data_NormalAttack.has_value();
}

bool PlayerShotControllerManager::CheckNormalAttack() const {
  const Player* hero = player.Get();
  if (!hero) return false;
  auto* animation = dynamic_cast<const ModelAnimationController*>(hero->animationController.Get());
  if (animation) return animation->CheckNormalAttack();
  // Without the animator contract the clip is read by name.
  if (!hero->animationController) return false;
  const std::string clip = hero->animationController->CurrentAnimation();
  return clip == "Skill_0" || clip == "Idle" || clip == "Walk" || clip == "Idle_BackView" ||
         clip == "Walk_BackView";
}

bool PlayerShotControllerManager::CheckFirstShot() const {
  Player* hero = player.Get();
  if (!hero || !IsFirstShot) return false;
  // While IsFirstShot is set, this wait runs from moveShotTime instead of normalAttackTime. A
  // delay of 0.5 at time scale 2 is over after 0.25 seconds.
  return Now() - moveShotTime > hero->totalFirstAttackDelay() / TimeScale();
}

bool PlayerShotControllerManager::CanFire() const {
  Player* hero = player.Get();
  if (!hero || !hero->isAlive) return false;
  // Either clock is enough, the normal delay or the first-shot one. Both are measured in real
  // seconds, which is why each delay is divided by the time scale.
  if (!(Now() - normalAttackTime > hero->totalAttackDelay() / TimeScale()) && !CheckFirstShot()) return false;
  if (!CheckNormalAttack()) return false;
  if (hero->animationEventManager && hero->animationEventManager->IsSkillAnimating()) return false;
  // TryFire reads playerController without a test of its own and relies on this one.
  if (!hero->playerController || !hero->playerController->IsNavMove) return false;
  // Loaded shots limit the fire just in stages that use reloading; TryFire takes a shot off under
  // the same stage test, and the two have to stay alike.
  if (ReloadManager::CheckReloadStage(StageType()) && reloadManager && !reloadManager->CanFire())
    return false;
  if (HeroLinks::stage && HeroLinks::stage->IsPacific()) return false;
  return true;
}

void PlayerShotControllerManager::FixedUpdate_Fire() {
  Player* hero = player.Get();
  // These gates ask whether automatic fire may run at all: it is switched on, the stage has a
  // controlled hero, and this hero can be controlled and may attack. Delays, animation and
  // ammunition are left to CanFire.
  if (!_autoFire || !hero) return;
  if (!HeroLinks::stage || !HeroLinks::stage->ControlledPlayer()) return;
  if (!hero->playerController || !hero->playerController->canControl()) return;
  if (!hero->CheckActive() || !IsInitialized() || !hero->CanAttack()) return;
  TryFire();
}

void PlayerShotControllerManager::TryFire() {
  if (!CanFire()) return;
  Player* hero = player.Get();
  if (hero->GetAllEnemies().empty()) return;
  if (IsFirstShot) {
    moveShotTime = Now();
    IsFirstShot = false;
  }
  if (!hero->GetPriorityTarget()) return;
  // Under automatic movement the hero has to be in its Attack state. normalAttackTime is set after
  // this test, so a shot held back here does not start a new attack delay.
  if (hero->playerController->autoMove && hero->state != AIActor::State::Attack) return;
  moveShotTime = Now();
  normalAttackTime = Now();
  if (ReloadManager::CheckReloadStage(StageType()) && reloadManager) reloadManager->MinusLoadedShot(1);
  // A stage that needs the network does not fire here: the hero's attack goes out as an RPC, and
  // just from the side that owns its network view.
  if (!InGameLink::CheckNeedPhoton(StageType())) {
    FireLocal();
    return;
  }
  if (hero->GetPhotonView() && hero->GetPhotonView()->IsMine()) hero->SendAttackRpc();
}

void PlayerShotControllerManager::SetAnimatorSpeed() {
  Player* hero = player.Get();
  if (!hero || !hero->modelAnimator) return;
  // The cap keeps the divisor below away from zero. A rate of 0.5 plays the clip at speed 2, and
  // the highest rate, 0.9, at speed 10.
  const float rate = std::clamp(hero->status().GetStatus_Type_AttackSpeed_Rate(0), 0.0f, 0.9f);
  hero->modelAnimator->speed = 1 / (1 - rate);
}

void PlayerShotControllerManager::TriggerNormalAttack(std::function<void()> onFire) {
  Player* hero = player.Get();
  auto* animation = hero ? dynamic_cast<ModelAnimationController*>(hero->animationController.Get()) : nullptr;
  // In this fallback onFire runs before the method returns, while with an animation it is handed
  // over as the clip's fire event. Callers therefore have to finish their preparation before
  // calling.
  if (!animation || !NormalAttack) {
    // No animator contract: the fire frame is now.
    if (onFire) onFire();
    return;
  }
  animation->TriggerNormalAttack(
      NormalAttack, AnimationEvent::GetFireEvent(NormalAttack, AnimationEvent::Type::FireTo, onFire));
}

void PlayerShotControllerManager::FireLocal() {
  Player* hero = player.Get();
  if (!hero) return;
  // The priority target is settled again for this shot before the target is read; without one,
  // nothing is turned, animated or cast.
  hero->SetPriorityAtUpdate = false;
  hero->SetPriorityTarget();
  AIActor* target = hero->target;
  if (!target) return;
  SetAnimatorSpeed();
  const base::Vector3 at = target->transform()->position();
  if (hero->playerController) hero->playerController->SetForward(!hero->playerController->CheckBackward(at));
  hero->Rotate(at, true, nullptr);
  hero->SetDestinationHear();
  auto* caster = dynamic_cast<SkillController*>(hero->skillController.Get());
  std::vector<std::shared_ptr<ReinforcedBaseSkill>> due;
  // Due skills are picked now but cast at the fire frame. castDue holds the list by value and
  // tests its reference to the caster, which may be gone by then.
  if (caster) due = caster->GetNextUseSkills();
  engine::Ref<SkillController> heldCaster(caster);
  const auto castDue = [heldCaster, due] {
    if (!heldCaster) return;
    for (const auto& entry : due) {
      if (!entry) continue;
      if (auto hero = std::dynamic_pointer_cast<const Data_HeroSkill>(entry->skill))
        heldCaster->UseSkill_ForceWithoutAnim(hero, -1);
      else if (auto monster = std::dynamic_pointer_cast<const Data_MonsterSkill>(entry->skill))
        heldCaster->UseSkill_ForceWithoutAnim(monster, -1);
    }
    // Counted after the casts, and also when no skill was due, so the count follows attacks that
    // reach the fire frame.
    heldCaster->AddBaseCount();
  };
  engine::Ref<PlayerShotControllerManager> self(this);
  // When a due skill stands in for the base attack, the animation still plays but no pattern is
  // loaded or fired.
  if (!due.empty() && SkillController::CheckAndGetInsteadBase(due)) {
    TriggerNormalAttack(castDue);
    return;
  }
  // The patterns are loaded before the trigger because its fallback fires at once, and Fire uses
  // the patterns found in ShotControllers.
  InitTypes(hero, target);
  TriggerNormalAttack([self, castDue] {
    if (!self) return;
    self->FireToNearest();
    castDue();
  });
}

void PlayerShotControllerManager::Fire(AIActor* target) {
  Player* hero = player.Get();
  if (!hero) return;
  // A null target leaves the hero's present one in place.
  if (target) hero->target = target;
  FireLocal();
}

void PlayerShotControllerManager::FireReceived(AIActor* target, const base::Vector3& position,
                                               const base::Vector3& direction) {
  Player* hero = player.Get();
  if (!hero || !hero->modelAnimator) return;
  // The shot follows the given position and direction. No delay or ammunition is tested and no due
  // skill is cast, so the caller decides when it happens.
  SetAnimatorSpeed();
  if (hero->playerController)
    hero->playerController->SetForward(!hero->playerController->CheckBackward(position + direction));
  hero->Rotate(position + direction, false, nullptr);
  hero->SetDestinationHear();
  InitTypes(hero, target, position, direction);
  engine::Ref<PlayerShotControllerManager> self(this);
  TriggerNormalAttack([self] {
    if (self) self->FireToNearest();
  });
}

void PlayerShotControllerManager::FireToNearest() {
  engine::Ref<PlayerShotControllerManager> self(this);
  // The completion may come after the set or the hero is gone, hence its tests. It undoes
  // SetAnimatorSpeed: after a shot at rate 0.5 the animator would otherwise stay at speed 2.
  Fire([self] {
    if (!self) return;
    Player* hero = self->player.Get();
    if (!hero) return;
    if (self->bulletData) hero->InitSubWeaponCostume(self->bulletData->PrefabName);
    if (hero->modelAnimator) hero->modelAnimator->speed = 1;
  });
}

std::vector<std::pair<int32_t, double>> PlayerShotControllerManager::GetNormalAttackCoolTime() const {
  // One entry under key 0, holding the seconds since the last attack and not the seconds left.
  return {{0, Now() - normalAttackTime}};
}

// ---- the patterns' view ---------------------------------------------------------------------

Player* PlayerShotSetView::player() const { return manager ? manager->player.Get() : nullptr; }
// Without a linked set the getters of this view return null or an empty string.
std::shared_ptr<const Data_HeroSkill> PlayerShotSetView::NormalAttack() const {
  return manager ? manager->NormalAttack : nullptr;
}
std::string PlayerShotSetView::firePrefab() const { return manager ? manager->firePrefab : std::string(); }
// The pointer leads into the set's own optional, whose value ends when InitBullet resets it, so it
// should be read at once and not stored.
const Data_ProjectileBullet* PlayerShotSetView::bulletData() const {
  return manager && manager->bulletData ? &*manager->bulletData : nullptr;
}

// ---- installation ---------------------------------------------------------------------------

namespace {

PlayerShotControllerManager* ShotSetOf(AIActor* hero) {
  return hero ? hero->GetComponent<PlayerShotControllerManager>() : nullptr;
}

// The shot switch of ShotAbility skills: the card goes into the hero's set, and its expiry
// timer is that of the card last switched in of the kind.
class HeroShotSwitch final : public SkillShotLink {
 public:
  void SetCurrentShotData(AIActor* hero, const RecordPtr<MSP_Shot_Type>& card) override {
    if (auto* set = ShotSetOf(hero)) {
      // Remembered for StartShotTimer, which receives no card. The switch therefore has to come
      // before the timer call; until a card is remembered, that call does nothing.
      set->lastSkillType = card;
      set->SetCurrentShotData(card);
    }
  }
  void SetCurrentShotData(AIActor* hero, const RecordPtr<MSP_Shot_Flight>& card) override {
    if (auto* set = ShotSetOf(hero)) {
      set->lastSkillFlight = card;
      set->SetCurrentShotData(card);
    }
  }
  void SetCurrentShotData(AIActor* hero, const RecordPtr<MSP_Shot_Bullet>& card) override {
    if (auto* set = ShotSetOf(hero)) {
      set->lastSkillBullet = card;
      set->SetCurrentShotData(card);
    }
  }
  // The last argument is not used: the time comes from the Duration of the remembered card.
  void StartShotTimer(AIActor* hero, Kind kind, int32_t) override {
    auto* set = ShotSetOf(hero);
    if (!set) return;
    switch (kind) {
      case Kind::Type:
        set->StartShotTimer(set->lastSkillType);
        break;
      case Kind::Flight:
        set->StartShotTimer(set->lastSkillFlight);
        break;
      case Kind::Bullet:
        set->StartShotTimer(set->lastSkillBullet);
        break;
    }
  }
};

}  // namespace

void InstallHeroShots() {
  // Static because SkillLinks::shots keeps a plain pointer to it after this function returns.
  static HeroShotSwitch shots;
  SkillLinks::shots = &shots;
  ReloadSliderGauge::RegisterTemplate();
  PlayerTemplate::AddPart([](engine::GameObject& root) {
    auto* reload = root.AddComponent<ReloadManager>();
    auto* set = root.AddComponent<PlayerShotControllerManager>();
    // Linked by hand here; the set looks for the component itself just when this reference is
    // empty.
    set->reloadManager = reload;
    auto* view = root.AddComponent<PlayerShotSetView>();
    view->manager = set;
  });
}

}  // namespace halvane
