/*
 * Sets up, re-arms and retires the hero actor as it is reused between stages and rooms. Init and
 * Reset pick a costume and start a model load, and the rest of the set-up runs in the load's
 * callback; ReadyToMove re-arms a hero without loading a model. Balance rows, user data and the
 * hero set come through PlayerSources, while stage, HUD and battle are optional links that are
 * tested before use. The HP bar is borrowed from the stage, stays hidden until the appear effect
 * ends, and is kept or handed back on despawn. Callbacks hold a Ref to the hero, because it may be
 * gone when they fire.
 */
#include "battle/heroes/Player.h"

#include "base/Format.h"
#include "battle/actors/AIObjectManager.h"
#include "battle/actors/ActorLinks.h"
#include "battle/heroes/HeroModelLinks.h"
#include "battle/heroes/PlayerController.h"
#include "battle/heroes/PlayerManager.h"
#include "battle/skills/AnimationEvent.h"
#include "battle/skills/SkillController.h"
#include "battle/stats/CoreCards.h"
#include "battle/stats/CoreStats.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/fsm/StateMachine.h"
#include "engine/physics/Collider.h"
#include "hub/Core.h"
#include "save/CurrentShotData.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

using StageType = GameDefine::StageType;

// Without a stage link the hero behaves as in a Normal stage.
StageType CurrentStage() { return HeroLinks::stage ? HeroLinks::stage->StageType() : StageType::Normal; }
// The stages played in a real-time room.
bool NeedPhoton() {
  const StageType type = CurrentStage();
  return type == StageType::Square || type == StageType::BattleRoyal;
}

}  // namespace

// Registered sources replace the hub's as a whole; the two are never mixed. From the hub only
// rows, store and heroes are filled in. heroSet and inventory stay null, and fromHub_ tells Stats
// to ask the hub instead of testing them.
PlayerSources PlayerSources::Current() {
  if (registered) return *registered;
  PlayerSources sources;
  if (Core* hub = Core::Instance()) {
    sources.rows = hub->mspManager.Get();
    sources.store = hub->userSecureDataManager.Get();
    sources.heroes = &hub->HeroesDataSet();
    sources.fromHub_ = true;
  }
  return sources;
}

std::optional<CoreStats> PlayerSources::Stats() const {
  if (fromHub_) {
    // The hub is fetched again here, since this object may be kept longer than the hub lives. In
    // that case there are no stats.
    if (Core* hub = Core::Instance()) return hub->Stats();
    return std::nullopt;
  }
  // Registered sources need all four parts, because CoreStats is built from references to them.
  if (!rows || !store || !heroSet || !inventory) return std::nullopt;
  return CoreStats(*rows, *store, *heroSet, *inventory);
}

Player::Player() = default;
Player::~Player() = default;

void Player::Log(const std::string& text) const {
  if (HeroLinks::stage && HeroLinks::stage->IsLogInGame()) HeroLinks::stage->InGameLog(text);
}

// ---- costume --------------------------------------------------------------------------------

void Player::SetCostumeKey(const std::string& key) {
  // The key is stored before the lookup and stays even if it is unknown. CostumeKey() can then
  // name a costume that has no row while CostumeData() holds the base costume's.
  _CostumeKey = key;
  IBalanceRows* rows = PlayerSources::Current().rows;
  // Without balance rows the previous costume row is left in place.
  if (!rows) return;
  auto& costumes = rows->Rows<MSP_Costume>();
  // A key whose row is null counts as unknown, so _CostumeData never receives a null row from this
  // branch.
  if (auto it = costumes.find(key); it != costumes.end() && it->second) {
    _CostumeData = it->second;
    return;
  }
  GameUtils::Error(std::string("에러!! ") + InitializerName() + " " + key + "가 없음!");
  if (auto base = costumes.find(CoreCards::BaseCostumeKey); base != costumes.end())
    _CostumeData = base->second;
}

// Besides returning the key, this sets HeroDataIndex and HeroData, or clears them when the slot
// gives no hero. With team {3, -1, 7}, index 2 looks up hero 7, while index 1 (empty), index 3
// (past the end) and index -1 all end at the base costume.
std::string Player::TeamCostumeKey(int32_t index) {
  const PlayerSources sources = PlayerSources::Current();
  std::vector<int32_t> team;
  if (sources.store) team = sources.store->GetCurrentHeroTeam();
  // A network spawn (-1), an empty slot or a hero missing from the set takes the base costume
  // and an empty status rather than reading past the team.
  const bool inTeam = index >= 0 && static_cast<size_t>(index) < team.size() && team[index] >= 0;
  RecordPtr<MSP_HeroData> hero;
  if (inTeam && sources.heroes) {
    if (auto it = sources.heroes->find(team[index]); it != sources.heroes->end()) hero = it->second;
  }
  if (!hero) {
    GameUtils::Error(base::Format("Player Init: no hero in team slot {0}; the base costume is used", index));
    HeroDataIndex = -1;
    HeroData = nullptr;
    return CoreCards::BaseCostumeKey;
  }
  HeroDataIndex = team[index];
  HeroData = hero;
  // In the demo only the costume is replaced by the selected one. HeroData and HeroDataIndex still
  // describe the hero in the team slot.
  if (CurrentStage() == StageType::DemoPlay && sources.store)
    return sources.store->GetCurrentSelectedCostumeData();
  return std::string(HeroData->Key);
}

// ---- object and physics step ------------------------------------------------------------------

void Player::Awake() {
  engine::GameObject* object = gameObject();
  // Collects the sibling components and child points once, when the object is created. Any of them
  // may be missing, which is why the rest of the class tests each before use.
  FindTrailmend();
  playerController = object->GetComponent<PlayerController>();
  playerSkillController = object->GetComponent<PlayerSkillCasterLink>();
  // The actor's caster is the one that keeps the cool-down tables, when the hero's link has one.
  SkillController* own = playerSkillController ? playerSkillController->CoolTimes() : nullptr;
  if (own) {
    skillController = own;
  } else {
    skillController = playerSkillController.Get();
  }
  playerShotManager = object->GetComponent<PlayerShotManagerLink>();
  playerCharacterModelSetter = object->GetComponent<PlayerModelSetterLink>();
  animationController = object->GetComponent<ModelAnimationControllerLink>();
  playerEffect = object->GetComponent<PlayerEffectLink>();
  navigationController = object->GetComponent<NavigationController>();
  shotController = object->GetComponent<ShotControllerLink>();
  rotationPos = transform()->Find("RotatePos");
  modelPos = transform()->Find("ModelPos");
  // The fire point hangs under the rotating point, so it turns with the hero's aim.
  if (rotationPos) SetFirePos(rotationPos->Find("FirePos"));
  // The model holder, when the template gave the model point one.
  if (!ModelActor && modelPos) ModelActor = modelPos->gameObject()->GetComponent<ModelActorLink>();
}

void Player::FixedUpdate() {
  // The components are driven only after set-up, but the timer loop below does not depend on it.
  if (IsInitialized) {
    if (playerController) playerController->FixedUpdate_Player();
    if (playerSkillController) playerSkillController->FixedUpdate_Skill();
    if (playerShotManager) playerShotManager->FixedUpdate_Fire();
  }
  // A pass that returns false switches the loop off, so later steps skip it until the flag is set
  // again.
  if (_timeStatLoop && !OnLoopPass()) _timeStatLoop = false;
}

// ---- set-up ---------------------------------------------------------------------------------

void Player::InitVirtualTargetPos() {
  if (!virtualTarget) {
    GameUtils::Error("Virtual Target is Null.");
    return;
  }
  // The target becomes a child so that it follows the hero, then gets a world position. With the
  // default offset (0, 0, -4) and the hero at (10, 0, 5) it sits at (10, 0, 1), whatever the
  // hero's scale.
  virtualTarget->SetParent(transform());
  virtualTarget->SetPosition(transform()->position() + virtualTarget_Offset);
}

void Player::SetModelColor() { SetCurrentColor(CurrentStage() == StageType::Pub ? pubColor : baseColor); }

void Player::Init(const std::string& costumeKey, int32_t index) {
  // Stays false until OnInitModelLoaded has prepared the shot manager and the skill caster.
  readyToSpawn = false;
  IsPlayer = true;
  SetModelColor();
  actorType = GameDefine::AiActorType::Hero;
  const PlayerSources sources = PlayerSources::Current();
  if (sources.store) Key = sources.store->GetHeroJob();
  SizeOfSkill = 1;
  // In a real-time room the team is left as it was set; elsewhere the player's side is team 0.
  if (!NeedPhoton()) teamIndex = 0;
  InitVirtualTargetPos();
  if (HeroLinks::stage) HeroLinks::stage->SetCameraTarget(virtualTarget.Get());
  actorIndex = index;
  // The given key is used only if the balance rows know it. An empty or unknown key, or missing
  // rows, falls back to the team slot. Only a known given key gets its special-skill cool timer
  // here.
  std::string key = costumeKey;
  bool known = false;
  if (!key.empty() && sources.rows) known = sources.rows->Rows<MSP_Costume>().contains(key);
  if (!known) {
    key = TeamCostumeKey(index);
  } else if (playerSkillController) {
    playerSkillController->AddSpecialSkillCoolTimer(key);
  }
  // Has to come before the effect set-up and the model load below, which both read CostumeKey().
  SetCostumeKey(key);
  if (HeroLinks::stage) HeroLinks::stage->SetCutoffMax();
  if (playerEffect) {
    playerEffect->Init(CostumeKey());
    playerEffect->ViewFootPrint(false);
  }
  if (playerShotManager) playerShotManager->SetProjectileName("Projectile");
  // The bar is taken now but kept hidden; OnAppearComplete shows it.
  TakeHPSlider(true);
  InitStatus(false);
  // From here on FixedUpdate drives the components, without waiting for the model.
  IsInitialized = true;
  SetCanSkill(true);
  if (HeroLinks::hud) HeroLinks::hud->AddViewHeroes(actorIndex, this);
  if (playerCharacterModelSetter) {
    engine::Ref<Player> self(this);
    // The remaining set-up continues in OnInitModelLoaded once the model is there. Steps that need
    // the model's body or head height belong in that method, not here.
    playerCharacterModelSetter->LoadModel(CostumeKey(), [self](engine::GameObject*) {
      if (self) self->OnInitModelLoaded();
    });
  }
}

void Player::FaceAfterLoad() {
  // Only costumes with a 3D model are turned; others keep their facing.
  if (!_CostumeData || _CostumeData->Dimension != 3 || !playerController) return;
  // Stages that load a tile map look at the hero from the other side.
  const bool tileMap = CurrentStage() != StageType::Normal;
  playerController->Rotate(tileMap ? base::Vector3(0, 0, -1) : base::Vector3(0, 0, 1));
}

void Player::PlaceHPSlider() {
  if (!hpSlider) return;
  const base::Vector3 offset =
      HeroLinks::stage ? HeroLinks::stage->OffsetHPSlider() : base::Vector3(0, 7.2646f, -4);
  // The bar is a child of the hero, so the hero's scale would enlarge its offset. Dividing cancels
  // that: at scale 2, a y offset of 7.2646 becomes 3.6323. A zero scale is taken as 1 to avoid
  // dividing by zero.
  const float scaleX = transform()->localScale().x == 0 ? 1 : transform()->localScale().x;
  hpSlider->offsetWithoutHeight = offset / scaleX;
  SetHPSliderHeight();
}

// Can be called repeatedly: a bar is fetched only when the hero has none, while nickname, gauge
// style and hiding are applied to an existing bar as well. Without a stage, or when it has no bar
// to give, the hero simply goes without one.
void Player::TakeHPSlider(bool hide, bool playerGauge) {
  if (!hpSlider && HeroLinks::stage) {
    if (HPSliderLink* bar = HeroLinks::stage->GetPlayerHPSlider()) {
      bar->transform()->SetParent(transform(), false);
      bar->transform()->SetLocalScale(HPSliderLink::scale_Hero);
      if (ActorLinks::stage) ActorLinks::stage->SetLayerRecursively(bar->transform(), 0);
      hpSlider = bar;
    }
  }
  if (!hpSlider) return;
  hpSlider->SetNickname(NickName());
  if (playerGauge) hpSlider->SetGauge_Player();
  if (hide) hpSlider->SetHPBar(false, false);
}

void Player::CallPlayerLoadComplete() {
  // The party manager holds the load chain's next step; without one the stage hands it over.
  if (PlayerManager* party = PlayerManager::Current(); party && party->PlayerLoadComplete) {
    // The step is taken out and the field cleared before the call. A callback that installs the
    // next step would otherwise have it wiped on return, and one that comes back here would run
    // the same step twice.
    auto done = std::move(party->PlayerLoadComplete);
    party->PlayerLoadComplete = nullptr;
    done();
    return;
  }
  if (!HeroLinks::stage) return;
  if (auto done = HeroLinks::stage->TakePlayerLoadComplete()) done();
}

void Player::AttachHudListeners() {
  // The hero and the HUD are tested at each event, and actorIndex is read then too, so a hero that
  // has changed slot updates its new row.
  engine::Ref<Player> self(this);
  ChangeHPEvent = [self](float value, float max) {
    if (self && HeroLinks::hud) HeroLinks::hud->UpdateHeroHP(self->actorIndex, value, max);
  };
  HitDamageEvent = [self](float damage) {
    if (self && HeroLinks::hud) HeroLinks::hud->UpdateHeroDPS(self->actorIndex, damage);
  };
}

// The second half of Init. The load chain is handed on while the appear effect may still be
// playing; the bar and auto-combat wait for that effect in OnAppearComplete.
void Player::OnInitModelLoaded() {
  FaceAfterLoad();
  Initialization();
  PlaceHPSlider();
  if (playerShotManager) {
    playerShotManager->Init();
    playerShotManager->InitManager(true);
  }
  if (playerSkillController) playerSkillController->Init(this, true);
  if (IsPlayer && HeroLinks::cards) HeroLinks::cards->Init_InGame(this);
  RefreshSpecialGimmicType();
  readyToSpawn = true;
  engine::Ref<Player> self(this);
  if (playerEffect) {
    playerEffect->SpawnPlayerEffect(HeroLinks::stage ? HeroLinks::stage->SpawnSec() : 0.4f, [self] {
      if (self) self->OnAppearComplete();
    });
  }
  Log("PlayerInitializer PlayerLoadComplete");
  CallPlayerLoadComplete();
  // No opening speech in real-time rooms.
  if (!NeedPhoton()) StartSpeech();
  UpdateStatus(false);
  if (playerSkillController) playerSkillController->Update_AppliedPotion();
  Init_EffectsTransform();
  InitWeaponCostume();
  AttachHudListeners();
}

void Player::OnAppearComplete() {
  // The height is set again before the bar is shown, so it appears at the right place above the
  // head.
  SetHPSliderHeight();
  if (hpSlider) hpSlider->SetHPBar(true, false);
  const auto autoType =
      HeroLinks::stage ? HeroLinks::stage->AutoType() : GameDefine::AutomaticCombatType::None;
  // Only Combat and CombatAndSelect count as automatic; with any other type, or with no stage, the
  // hero waits for input.
  const bool automatic = autoType == GameDefine::AutomaticCombatType::Combat ||
                         autoType == GameDefine::AutomaticCombatType::CombatAndSelect;
  // Must be set before TryStartAI, which refuses to start while autoMove is off.
  if (playerController) playerController->autoMove = automatic;
  if (automatic) TryStartAI();
}

// Prepares the controlled hero again for the next stage. As in Init, the key falls back to the
// team slot when it is empty or unknown, and the model-dependent steps run in a load callback.
void Player::Reset(const std::string& costumeKey, int32_t index) {
  actorType = GameDefine::AiActorType::Hero;
  const PlayerSources sources = PlayerSources::Current();
  if (sources.store) Key = sources.store->GetHeroJob();
  if (trailmend) trailmend->SetEnabled(false);
  InitVirtualTargetPos();
  if (HeroLinks::stage) HeroLinks::stage->SetCameraTarget(virtualTarget.Get());
  SetModelColor();
  if (playerController) playerController->SetAreaOnOff(false);
  if (hpSlider) hpSlider->SetHPBar(false, false);
  IsInitialized = true;
  SetCanSkill(true);
  actorIndex = index;
  IsPlayer = true;
  if (HeroLinks::hud) HeroLinks::hud->AddViewHeroes(actorIndex, this);
  if (!NeedPhoton()) teamIndex = 0;
  if (playerEffect) {
    playerEffect->Init(CostumeKey());
    playerEffect->ViewFootPrint(false);
  }
  std::string key = costumeKey;
  if (key.empty() || !sources.rows || !sources.rows->Rows<MSP_Costume>().contains(key))
    key = TeamCostumeKey(index);
  SetCostumeKey(key);
  if (playerCharacterModelSetter) {
    engine::Ref<Player> self(this);
    playerCharacterModelSetter->LoadModel(CostumeKey(), [self](engine::GameObject*) {
      if (self) self->OnResetModelLoaded();
    });
  }
  Log("PlayerInitializer PlayerResetComplete");
  // Called here and not in OnResetModelLoaded, so the load chain's next step does not depend on
  // the model's callback. After Init it does.
  CallPlayerLoadComplete();
}

// Finishes Reset once the model is there: status, skills, weapons and the HP bar are set up
// against the new body. It does not call the load chain, since Reset has already done so.
void Player::OnResetModelLoaded() {
  FaceAfterLoad();
  actorType = GameDefine::AiActorType::Hero;
  if (HeroLinks::stage) HeroLinks::stage->SetCameraTarget(virtualTarget.Get());
  SetModelColor();
  if (playerShotManager) {
    playerShotManager->Init();
    playerShotManager->InitManager(true);
  }
  InitStatus(false);
  if (playerSkillController) playerSkillController->Init(this, true);
  RefreshSpecialGimmicType();
  if (playerShotManager) playerShotManager->SetProjectileName("Projectile");
  if (playerController) playerController->SetAreaOnOff(false);
  if (hpSlider) hpSlider->SetHPBar(false, false);
  if (!NeedPhoton()) StartSpeech();
  Init_EffectsTransform();
  InitWeaponCostume();
  Initialization();
  // The model has changed, so the bar is placed anew, still hidden. The appear effect started
  // below shows it through OnAppearComplete.
  TakeHPSlider(true);
  PlaceHPSlider();
  UpdateStatus(false);
  AttachHudListeners();
  engine::Ref<Player> self(this);
  if (playerEffect) {
    playerEffect->SpawnPlayerEffect(HeroLinks::stage ? HeroLinks::stage->SpawnSec() : 0.4f, [self] {
      if (self) self->OnAppearComplete();
    });
  }
}

void Player::ReadyToMove(bool FromTransition) {
  // With neither a hub nor registered sources nothing is changed and the load chain's step is not
  // called.
  if (!Core::Instance() && !PlayerSources::registered) return;
  // Init_OnDespawn clears isAlive, so a hero coming back must be marked alive again. The run-away
  // flags are cleared as well, so flight from the last room does not carry over.
  isAlive = true;
  isActive = true;
  forceAvoidStand = false;
  FromForceRunAway = false;
  actorType = GameDefine::AiActorType::Hero;
  if (UserSecureDataManager* store = PlayerSources::Current().store) Key = store->GetHeroJob();
  InitVirtualTargetPos();
  if (HeroLinks::stage) HeroLinks::stage->SetCameraTarget(virtualTarget.Get());
  if (playerShotManager) {
    playerShotManager->Init();
    playerShotManager->SetProjectileName("Projectile");
    playerShotManager->UpdateReloadView();
  }
  if (playerSkillController) playerSkillController->Init(this, false);
  if (playerController) playerController->SetAreaOnOff(false);
  TakeHPSlider(true);
  PlaceHPSlider();
  // There is no appear effect after a room change, so the bar is shown at once.
  if (hpSlider) hpSlider->SetHPBar(true, false);
  UpdateStatus(false);
  // True for a transition or for rooms with layout offsets. Only a transition also makes the stage
  // place the hero.
  const bool moved = FromTransition || (HeroLinks::stage && HeroLinks::stage->RoomHasLayoutOffsets());
  if (moved) {
    // The path follower is off while the hero is repositioned and back on afterwards, so it starts
    // from the new place and does not act during the move.
    if (navigationController) navigationController->OnOffNavAgent(false);
    if (virtualTarget) virtualTarget->SetParent(nullptr);
    SetModelColor();
    // Makes the target a child again before SetPlayerPos, so it travels with the hero to the new
    // spot.
    InitVirtualTargetPos();
    if (FromTransition && HeroLinks::stage) HeroLinks::stage->SetPlayerPos(this);
    if (navigationController) navigationController->OnOffNavAgent(true);
    if (HeroLinks::stage) HeroLinks::stage->ResetCameraSmoothness();
  }
  IsInitialized = true;
  SetCanSkill(true);
  Log("PlayerInitializer PlayerResetComplete");
  CallPlayerLoadComplete();
}

// ---- models -----------------------------------------------------------------------------------

void Player::SetModelActor(ModelActorLink* model) {
  if (!model) return;
  model->gameObject()->SetActive(true);
  // Without a holder nothing can drive the model, so it is destroyed instead of being left in the
  // scene.
  if (!ModelActor) {
    engine::Destroy(model->gameObject());
    return;
  }
  // The previous model is only hidden, not destroyed. Passing the model already on show skips
  // this, otherwise it would be switched off right after being activated.
  if (CurrentModelActor && CurrentModelActor.Get() != model)
    CurrentModelActor->gameObject()->SetActive(false);
  CurrentModelActor = model;
  // The holder takes the model's points; it keeps its own body collider.
  ModelActor->firePos = model->firePos;
  ModelActor->heightCollider = model->heightCollider;
  auto* holder = dynamic_cast<PlayerModelHolderLink*>(ModelActor.Get());
  if (holder) holder->TakeModelReferences(*model);
  // The holder's box volume is the model's, so hits and probes meet the body on show.
  auto* box = ModelActor->gameObject()->GetComponent<engine::BoxCollider>();
  const auto* modelBox = model->gameObject()->GetComponent<engine::BoxCollider>();
  if (box && modelBox && box != modelBox) {
    box->center = modelBox->center;
    box->size = modelBox->size;
  }
  // The body the hits and probes use is the holder's own, never the model's.
  collider = ModelActor->collider;
  // Read after the holder has taken the model's height collider; earlier it would still be the
  // previous model's.
  suppleCollider = ModelActor->heightCollider;
  ModelActor->Init(this);
  // The holder's animator drives the hero, through the animator contract; a holder that hands
  // none over leaves the model's own.
  modelAnimator =
      holder ? holder->HolderAnimator() : model->gameObject()->GetComponentInChildren<engine::Animator>(true);
  if (auto* contract = dynamic_cast<ModelAnimationController*>(animationController.Get()))
    contract->Init(modelAnimator.Get(), this);
  if (ActorLinks::stage) ActorLinks::stage->SetLayerRecursively(model->transform(), 0);
  // The new model is turned to where the hero is aiming, so a change of skin does not reset its
  // facing.
  if (Check3D() && rotationPos) {
    if (auto* turns = dynamic_cast<PlayerModelHolderLink*>(model))
      turns->TryModelRotate(rotationPos->forward());
  }
}

// Only part of the change waits for the model: bar height, gimmicks, the HUD list and onComplete
// run in the load callback. Bullets and abilities are replaced at once from the new key.
// onComplete is not called if the hero is gone by then or has no model setter.
void Player::ChangeModel(const std::string& skin, std::function<void(engine::GameObject*)> onComplete) {
  // Comes first because the reload set-up, the model load and the ability lookup below all work
  // from the new costume.
  SetCostumeKey(skin);
  if (playerShotManager && playerShotManager->HasReloadManager()) playerShotManager->InitReload(this);
  if (playerCharacterModelSetter) {
    engine::Ref<Player> self(this);
    playerCharacterModelSetter->LoadModel(CostumeKey(), [self, onComplete](engine::GameObject* object) {
      if (!self) return;
      self->SetHPSliderHeight();
      self->RefreshSpecialGimmicType();
      // Only the controlled hero has a special-skill list on the HUD. It is filled from the first
      // team slot, with -1 standing for an empty team.
      if (HeroLinks::stage && HeroLinks::stage->CheckPlayer(self.Get())) {
        if (self->playerSkillController)
          self->playerSkillController->AddSpecialSkillCoolTimer(self->CostumeKey());
        if (HeroLinks::hud) {
          const PlayerSources sources = PlayerSources::Current();
          std::vector<int32_t> team =
              sources.store ? sources.store->GetCurrentHeroTeam() : std::vector<int32_t>{};
          HeroLinks::hud->SetSpecialSkillList(0, team.empty() ? -1 : team[0]);
        }
      }
      if (onComplete) onComplete(object);
    });
  }
  if (playerShotManager) playerShotManager->InitBullet();
  HeroAbilityList abilities;
  if (IBalanceRows* rows = PlayerSources::Current().rows) {
    CurrentShotData shots;
    abilities = CoreCards(*rows, shots).GetCostumeAbilityDatasList(CostumeKey());
  }
  // Called even without balance rows. The list is then empty, so the old costume's abilities are
  // not kept by accident.
  ResetAbilities(abilities);
}

void Player::ResetModel() {
  if (!modelPos) return;
  // Goes backwards, so a child that leaves the list never shifts one still to be visited.
  for (int32_t i = modelPos->childCount() - 1; i >= 0; --i)
    engine::Destroy(modelPos->GetChild(i)->gameObject());
}

void Player::DestroyTempModel() {
  if (TempModel) engine::Destroy(TempModel->gameObject());
  TempModel = nullptr;
}

// Not the opposite of Check3D: without a model setter both are false.
bool Player::Check2D() const {
  return playerCharacterModelSetter && playerCharacterModelSetter->Dimension() == 2;
}
bool Player::Check3D() const {
  return playerCharacterModelSetter && playerCharacterModelSetter->Dimension() == 3;
}

void Player::SetDestination(const base::Vector3& position, std::function<void()> onComplete) {
  // Without a controller the request is dropped and onComplete never runs.
  if (playerController) playerController->SetDestination(position, std::move(onComplete));
}
void Player::SetDestinationHear() {
  if (playerController) playerController->SetDestinationHear();
}

// ---- HP bar, hit flash, despawn ------------------------------------------------------------

void Player::SetHPSliderHeight() {
  if (!hpSlider) return;
  const base::Vector3 head = GetFixedHead();
  const base::Vector3 offset =
      HeroLinks::stage ? HeroLinks::stage->OffsetHPSlider() : base::Vector3(0, 7.2646f, -4);
  // Works from the head point, with x fixed at 0. With the head at y 2 and z 0.5 and the default
  // offset, the bar goes to (0, 9.2646, -3.5); a hero scale of 2 turns that into the local
  // position (0, 4.6323, -1.75).
  base::Vector3 at(0, head.y + offset.y, head.z + offset.z);
  // A visible reload slider needs room, so its offset is added before the division by scale.
  if (const auto* reload = dynamic_cast<const HPSliderReloadLink*>(hpSlider.Get());
      reload && reload->HasShownReloadSlider())
    at = at + (HeroLinks::stage ? HeroLinks::stage->OffsetReloadSlider() : base::Vector3(0, 0.1154f, 0.2f));
  const float scaleX = transform()->localScale().x == 0 ? 1 : transform()->localScale().x;
  at = at / scaleX;
  hpSlider->offset = at;
  hpSlider->transform()->SetLocalPosition(at);
  // The test spares building the text when logging is off.
  if (AppSwitch::IsLog())
    Log(base::Format("PlayerInitializer SetHPSliderHeight ({0}, {1}, {2})", at.x, at.y, at.z));
}

void Player::UpdateUI() {
  // Clamped before either display reads it, so the bar and the HUD never show more than the
  // maximum, for example after maxHp has dropped.
  if (hp > maxHp) hp = maxHp;
  if (hpSlider) hpSlider->UpdateGauge(hp, maxHp);
  if (IsPlayer && HeroLinks::hud && HeroLinks::hud->HasHud())
    HeroLinks::hud->UpdateHeroHP(actorIndex, hp, maxHp);
}

void Player::StartBeHitEffect() {
  if (Check3D()) {
    if (ModelActor) ModelActor->SetAddColor(beHitColor, 0.25f);
    return;
  }
  // The reset lets a second hit during a running flash start from the normal colour and not from
  // the tinted one.
  ResetSpriteColor(modelSprites());
  SetSpriteColor(modelSprites(), beHitColor, 0.25f);
}

// Strips what ties the hero to its last life, so that the pooled object starts the next one clean:
// status, buffs, aim, summons, aggro, effects and colours. The set-up methods rely on this and do
// not clear these themselves.
void Player::Init_OnDespawn() {
  SetStatus(std::make_shared<CalculatedStatus>());
  RemoveAllBuff();
  SetAimed(false, nullptr);
  isAlive = false;
  isInvincible = false;
  if (playerEffect) playerEffect->DespawnPlayerEffect();
  if (HeroLinks::battle) HeroLinks::battle->RemoveBubble(this);
  // Its summons lose their summoner's record, so a later life starts with none.
  if (AIObjectManager* summons = AIObjectManager::registered) summons->RemoveSummonList(this);
  if (playerShotManager) {
    playerShotManager->RemoveGuideLines();
    playerShotManager->Init_OnComplete();
  }
  if (animationEventManager) animationEventManager->ResetEvent();
  SetDestinationHear();
  // Monsters that remember this hero as an attacker (or a victim) forget it.
  if (ActorLinks::aggro) ActorLinks::aggro->RemoveAggroData(this);
  if (aiAgent) aiAgent->SetEnabled(false);
  // The controlled hero's bar is the stage's own and stays with it; any other goes back.
  if (hpSlider && !hpSlider->IsMain() && !(HeroLinks::stage && HeroLinks::stage->CheckPlayer(this))) {
    HPSliderLink* bar = hpSlider.Get();
    // Detached first, so the bar does not stay under a pooled hero. Clearing hpSlider afterwards
    // makes the next TakeHPSlider fetch a new one instead of using a bar that has been given away.
    bar->transform()->SetParent(nullptr);
    if (HeroLinks::battle)
      HeroLinks::battle->DespawnHPSlider(bar);
    else
      bar->gameObject()->SetActive(false);
    hpSlider = nullptr;
  }
  SetCurrentColor(baseColor);
  if (ModelActor) {
    ModelActor->ResetBaseColor();
    ModelActor->ResetAddColor();
  }
}

void Player::StopAI() {
  if (!CheckAI()) return;
  ResetAITimers();
  EnableAIAgent(false);
}

// Starts auto-combat only for an initialised, controlled hero with autoMove on, and not during a
// transition or a pause. A refused call is not remembered, so it has to be made again once the
// conditions hold.
void Player::TryStartAI() {
  if (!IsInitialized) return;
  // Without a stage link these two checks are skipped and only set-up and autoMove decide.
  if (HeroLinks::stage && (HeroLinks::stage->IsTransiting() || HeroLinks::stage->IsPause())) return;
  if (HeroLinks::stage && !HeroLinks::stage->CheckPlayer(this)) return;
  if (!playerController || !playerController->autoMove) return;
  EnableAIAgent(true);
}

}  // namespace halvane
