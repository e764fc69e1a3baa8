// Heroes drop into a room from above through a warp effect and rise out of it when it is left;
// the party manager keeps the effects attached to each hero.
#include "battle/heroes/HeroEffects.h"

#include <algorithm>

#include "battle/heroes/OtherPlayer.h"
#include "battle/heroes/PlayerController.h"
#include "battle/heroes/PlayerManager.h"
#include "engine/GameObject.h"
#include "engine/Subscription.h"
#include "engine/Transform.h"

namespace halvane {

namespace {

PartyStageLink* Stage() { return PartyStageLink::registered; }
float SpawnHeight() {
  PlayerManager* party = PlayerManager::Current();
  return party ? party->PlayerSpawnPosY : 30;
}
float DespawnHeight() {
  PlayerManager* party = PlayerManager::Current();
  return party ? party->PlayerDespawnPosY : 60;
}
float LandingHeight() { return PlayerManager::GetPlayerInitPos().y; }
void WarpSound() {
  if (HeroLinks::battle) HeroLinks::battle->PlaySound("Sfx_Inagame_Warf");
}
// The landing shockwave of an appear effect that is still there.
void LandAppearEffect(engine::Transform* appear) {
  if (appear && HeroEffectHooks::appearLanded) HeroEffectHooks::appearLanded(*appear);
}
bool IsEnemyHero(GameDefine::AiActorType type) {
  return (static_cast<int32_t>(type) & static_cast<int32_t>(GameDefine::AiActorType::Enemy)) != 0;
}

}  // namespace

// ---- common steps -------------------------------------------------------------------------------

engine::Transform* Player::PlaceEffect(const std::string& name, const base::Vector3& at) {
  engine::Transform* effect = Stage() ? Stage()->Spawn(name) : nullptr;
  if (!effect) return nullptr;
  effect->SetParent(transform(), false);
  effect->SetLocalScale(base::Vector3(1, 1, 1));
  effect->SetPosition(at);
  // Under the effects root it stays where it was placed while the hero moves on.
  effect->SetParent(Stage() ? Stage()->EffectsParent() : nullptr);
  if (ActorLinks::stage) ActorLinks::stage->SetLayerRecursively(effect, 0);
  if (HeroEffectHooks::effectPlaced) HeroEffectHooks::effectPlaced(*effect);
  return effect;
}

void Player::SwitchNavAgent(bool on) {
  if (navigationController) navigationController->OnOffNavAgent(on);
}

void Player::TweenDown(float duration, std::function<void()> onLanded) {
  effectTween.Kill();
  effectTween = engine::Tween::LocalMoveY(transform(), LandingHeight(), duration * 2 / 3)
                    .SetDelay(duration / 3)
                    .SetEase(engine::Ease::InCubic)
                    .SetTarget(this)
                    .OnComplete(std::move(onLanded));
}

void Player::TweenUp(float duration, std::function<void()> onTop) {
  effectTween.Kill();
  effectTween = engine::Tween::LocalMoveY(transform(), DespawnHeight(), duration * 2 / 3)
                    .SetDelay(duration / 3)
                    .SetEase(engine::Ease::Linear)
                    .SetTarget(this)
                    .OnComplete(std::move(onTop));
}

// ---- the player hero --------------------------------------------------------------------------

void Player::SpawnPlayerEffect(float duration, std::function<void()> OnComplete) {
  Log("스폰이펙트 Player SpawnPlayerEffect");
  const base::Vector3 at = transform()->position();
  engine::Ref<engine::Transform> appear(PlaceEffect("FX_Hero_Appear_01", {at.x, LandingHeight(), at.z}));
  if (IsPlayer) SwitchNavAgent(false);
  base::Vector3 local = transform()->localPosition();
  local.y = SpawnHeight();
  transform()->SetLocalPosition(local);
  isEffecting = true;
  SetSpriteFade(modelSprites(), 1, duration);
  WarpSound();
  engine::Ref<Player> self(this);
  TweenDown(duration, [self, appear, OnComplete] {
    if (!self) return;
    LandAppearEffect(appear.Get());
    self->PlaceEffect("FX_Appear_Smoke_01", self->transform()->position());
    auto finish = [self, OnComplete] {
      if (!self) return;
      if (self->IsPlayer) self->SwitchNavAgent(true);
      self->isEffecting = false;
      if (OnComplete) OnComplete();
      if (auto once = std::exchange(self->EffectComplete, nullptr)) once();
    };
    PartyStageLink* stage = Stage();
    PlayerManager* party = PlayerManager::Current();
    if (!stage || !party) {
      finish();
      return;
    }
    const float force = stage->CameraShakeForce();
    party->ShakePlayerCamera(stage->CameraShakeDuration(), base::Vector3(force, force, force), finish);
  });
}

void Player::DespawnPlayerEffect(float duration, std::function<void()> OnComplete) {
  if (PlayerManager* party = PlayerManager::Current())
    party->FollowDespawnPlayerEffect(this, duration, nullptr);
  SwitchNavAgent(false);
  if (playerController) playerController->SetAreaOnOff(false);
  SetSpriteFade(modelSprites(), 0, duration);
  PlaceEffect("FX_Hero_Disappear_01", transform()->position());
  isEffecting = true;
  WarpSound();
  engine::Ref<Player> self(this);
  TweenUp(duration, [self, OnComplete] {
    if (!self) return;
    // Dropped, with its callback, when the hero is switched off first.
    engine::Timer(0.2, [self, OnComplete] {
      if (!self) return;
      self->isEffecting = false;
      if (OnComplete) OnComplete();
    }).AddTo(self.Get(), engine::EndOn::Disable);
  });
}

void Player::DespawnAllEffects() {
  PartyStageLink* stage = Stage();
  if (!stage) return;
  std::vector<engine::Transform*> parked;
  auto children = [&parked](engine::Transform* of) {
    if (!of) return;
    for (int32_t i = 0; i < of->childCount(); ++i) parked.push_back(of->GetChild(i));
  };
  children(_firePos.Get());
  children(effectPos.Get());
  children(transform());
  for (engine::Transform* item : parked)
    if (stage->IsSpawned(item)) stage->Despawn(item);
}

// ---- the AI hero ------------------------------------------------------------------------------

void OtherPlayer::SpawnPlayerEffect_AI(float duration, std::function<void()> OnComplete) {
  const base::Vector3 at = transform()->position();
  engine::Transform* effect = PlaceEffect(
      IsEnemyHero(actorType) ? "FX_EnemyHero_Appear_01" : "FX_Hero_Appear_02", {at.x, LandingHeight(), at.z});
  engine::Ref<engine::Transform> appear(effect);
  SwitchNavAgent(false);
  base::Vector3 local = transform()->localPosition();
  local.y = SpawnHeight();
  transform()->SetLocalPosition(local);
  isEffecting = true;
  SetSpriteFade(modelSprites(), 1, duration);
  WarpSound();
  engine::Ref<OtherPlayer> self(this);
  TweenDown(duration, [self, appear, OnComplete] {
    if (!self) return;
    LandAppearEffect(appear.Get());
    self->PlaceEffect("FX_Appear_Smoke_01", appear ? appear->position() : self->transform()->position());
    self->SwitchNavAgent(true);
    self->isEffecting = false;
    if (HeroLinks::stage && HeroLinks::stage->CheckPlayer(self.Get())) {
      if (auto once = std::exchange(self->EffectComplete, nullptr)) once();
    }
    if (OnComplete) OnComplete();
  });
}

void OtherPlayer::NotSpawnPlayerEffect_AI(float duration, std::function<void()> OnComplete) {
  Log("스폰이펙트 OtherPlayer NotSpawnPlayerEffect_AI");
  SwitchNavAgent(false);
  base::Vector3 local = transform()->localPosition();
  local.y = SpawnHeight();
  transform()->SetLocalPosition(local);
  isEffecting = true;
  SetSpriteFade(modelSprites(), 1, duration);
  WarpSound();
  engine::Ref<OtherPlayer> self(this);
  TweenDown(duration, [self, OnComplete] {
    if (!self) return;
    self->PlaceEffect("FX_Appear_Smoke_01", self->transform()->position());
    self->SwitchNavAgent(true);
    self->isEffecting = false;
    if (OnComplete) OnComplete();
  });
}

void OtherPlayer::DespawnPlayerEffect_AI(float duration, std::function<void()> OnComplete) {
  SwitchNavAgent(false);
  if (playerController) playerController->SetAreaOnOff(false);
  SetSpriteFade(modelSprites(), 0, duration);
  PlaceEffect("FX_Hero_Disappear_01", transform()->position());
  WarpSound();
  engine::Ref<OtherPlayer> self(this);
  TweenUp(duration, [self, OnComplete] {
    if (!self) return;
    engine::Timer(0.2, [OnComplete] {
      if (OnComplete) OnComplete();
    }).AddTo(self.Get(), engine::EndOn::Disable);
  });
}

void OtherPlayer::FollowDespawnPlayerEffect(float duration, std::function<void()> /*OnComplete*/) {
  SwitchNavAgent(false);
  SetSpriteFade(modelSprites(), 0, duration);
  TweenUp(duration, nullptr);
}

// ---- the party manager's registry -------------------------------------------------------------

void PlayerManager::FollowDespawnPlayerEffect(Player* master, float duration,
                                              std::function<void()> OnComplete) {
  const std::vector<engine::Ref<Player>> listed = players;
  for (const engine::Ref<Player>& hero : listed) {
    if (hero && CheckMasterPlayer(master, hero.Get()))
      static_cast<OtherPlayer*>(hero.Get())->FollowDespawnPlayerEffect(duration, OnComplete);
  }
}

engine::Transform* PlayerManager::SpawnPlayerEffect(Player* target, const std::string& name) {
  if (!target || !Stage()) return nullptr;
  engine::Transform* effect = Stage()->Spawn(name);
  if (!effect) return nullptr;
  effect->SetParent(target->transform(), false);
  effect->gameObject()->SetName(name);
  AddtoPlayerEffectDic(target, effect);
  return effect;
}

void PlayerManager::AddtoPlayerEffectDic(Player* target, engine::Transform* item) {
  if (!target || !item) return;
  auto& list = PlayerEffectDic[target];
  for (const auto& listed : list)
    if (listed.Get() == item) return;
  list.emplace_back(item);
}

void PlayerManager::RemovefromPlayerEffectDic(Player* target, engine::Transform* item) {
  auto it = PlayerEffectDic.find(target);
  if (it == PlayerEffectDic.end()) return;
  auto& list = it.value();
  list.erase(std::remove_if(list.begin(), list.end(), [item](const auto& e) { return e.Get() == item; }),
             list.end());
}

bool PlayerManager::CheckPlayerEffectSpawned(const Player* target, const std::string& name) const {
  auto it = PlayerEffectDic.find(target);
  if (it == PlayerEffectDic.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(),
                     [&name](const auto& e) { return e && e->gameObject()->name() == name; });
}

void PlayerManager::DespawnPlayerEffect(const Player* target) {
  auto it = PlayerEffectDic.find(target);
  if (it == PlayerEffectDic.end()) return;
  for (const auto& effect : it->second)
    if (effect && Stage() && Stage()->IsSpawned(effect.Get())) Stage()->Despawn(effect.Get());
  PlayerEffectDic.erase(target);
}

void PlayerManager::DespawnAllPlayerEffects() {
  for (const auto& [hero, list] : PlayerEffectDic) {
    for (const auto& effect : list)
      if (effect && Stage() && Stage()->IsSpawned(effect.Get())) Stage()->Despawn(effect.Get());
  }
  PlayerEffectDic.clear();
}

// ---- the hero object's effect component ------------------------------------------------------

void PlayerWarpEffect::SpawnPlayerEffect(float seconds, std::function<void()> onComplete) {
  if (auto* ai = GetComponent<OtherPlayer>()) {
    ai->SpawnPlayerEffect_AI(seconds, std::move(onComplete));
    return;
  }
  if (auto* hero = GetComponent<Player>()) hero->SpawnPlayerEffect(seconds, std::move(onComplete));
}

void PlayerWarpEffect::DespawnPlayerEffect() {
  PlayerManager* party = PlayerManager::Current();
  if (auto* hero = GetComponent<Player>(); hero && party) party->DespawnPlayerEffect(hero);
}

}  // namespace halvane
