// Heroes in network stages: what the room's creation of a hero hands to the party, another
// user's hero data, the hero's remote calls (normal attack, resurrection, effect replays) and
// the network despawn of an AI hero.

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "base/Format.h"
#include "battle/actors/ActorLinks.h"
#include "battle/heroes/HeroLinks.h"
#include "battle/heroes/InGameLayerManager.h"
#include "battle/heroes/OtherPlayer.h"
#include "battle/heroes/OtherPlayerDataLink.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerManager.h"
#include "battle/stats/CoreCards.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtils.h"
#include "core/GameUtilsGeometry.h"
#include "data/balance/BalanceRows.h"
#include "engine/GameObject.h"
#include "engine/Subscription.h"
#include "engine/Transform.h"
#include "engine/network/NetworkView.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

using engine::NetValue;
using GameDefine::StageType;

namespace {

constexpr const char* kAppear = "FX_Hero_Appear_01";
constexpr const char* kDisappear = "FX_Hero_Disappear_01";

bool NeedPhoton() { return ActorLinks::stage ? ActorLinks::stage->CheckNeedPhoton() : false; }

void InGameLog(const std::string& text) {
  if (HeroLinks::stage && HeroLinks::stage->IsLogInGame()) HeroLinks::stage->InGameLog(text);
}

bool IsCostume(const std::string& key) {
  IBalanceRows* rows = CurrentBalanceRows();
  return !key.empty() && rows && rows->Rows<MSP_Costume>().contains(key);
}

// The creation array, read by position and type; a missing or mistyped element is a refusal.
class CreationData {
 public:
  explicit CreationData(const AIActor& actor) {
    if (actor.photonView) data_ = &actor.photonView->instantiationData();
  }
  size_t size() const { return data_ ? data_->size() : 0; }
  std::optional<int32_t> Int(size_t i) const { return Get<int32_t>(i); }
  std::optional<std::string> Text(size_t i) const { return Get<std::string>(i); }
  // Present and of the type, or absent (the fallback); present and mistyped is a fault.
  bool IntOr(size_t i, int32_t fallback, int32_t& out) const {
    if (i >= size()) return (out = fallback), true;
    auto v = Int(i);
    return v && ((out = *v), true);
  }
  bool TextOr(size_t i, std::string& out) const {
    if (i >= size()) return true;
    auto v = Text(i);
    return v && ((out = *v), true);
  }

 private:
  template <class T>
  std::optional<T> Get(size_t i) const {
    if (i >= size()) return std::nullopt;
    if (const T* v = std::get_if<T>(&(*data_)[i])) return *v;
    return std::nullopt;
  }
  const std::vector<NetValue>* data_ = nullptr;
};

void Refuse(Player& hero, const std::string& why) {
  GameUtils::Error(base::Format("PlayerManager: hero {0} refused: {1}", hero.name(), why));
  engine::NetworkView* view = hero.photonView;
  if (view && view->room()) {
    view->room()->Destroy(view);
  } else {
    engine::Destroy(hero.gameObject());
  }
}

void ResolveCostume(Player& hero, const std::string& key) {
  if (auto* ai = dynamic_cast<OtherPlayer*>(&hero)) ai->OtherUserHero = true;
  if (!hero.OtherPlayerData) hero.OtherPlayerData = std::make_shared<OtherPlayerData>();
  if (IsCostume(key)) hero.OtherPlayerData->HeroKey = key;
  if (!IsCostume(hero.OtherPlayerData->HeroKey)) hero.OtherPlayerData->HeroKey = CoreCards::BaseCostumeKey;
}

std::string DemoCostume(const std::string& key) {
  if (!HeroLinks::stage || HeroLinks::stage->StageType() != StageType::DemoPlay) return key;
  UserSecureDataManager* store = PlayerSources::Current().store;
  if (!store) return key;
  const std::string selected = store->GetCurrentSelectedCostumeData();
  return selected.empty() ? key : selected;
}

PartyStageLink* Stage() { return PartyStageLink::registered; }

}  // namespace

// ---------------------------------------------------------------- creation hooks

void Player::OnPhotonInstantiate(const engine::RpcInfo& info) {
  if (!NeedPhoton()) return;
  if (!photonView) photonView = GetComponent<engine::NetworkView>();
  RegisterNetworkCalls();
  if (trailmend) trailmend->SetEnabled(true);
  const int32_t local = photonView && photonView->room() ? photonView->room()->localActorNumber() : 0;
  InGameLog(base::Format("Player OnPhotonInstantiate owner {0} / local {1} / master {2} / inactive {3}",
                         photonView ? photonView->ownerActorNr() : 0, local,
                         ActorLinks::stage && ActorLinks::stage->IsMasterClient(), false));
  PlayerManager* party = PlayerManager::Current();
  if (!party) {
    Refuse(*this, "no party manager");
    return;
  }
  if (OwnsView()) {
    party->OnPlayerPhotonSpawned(info, *this);
  } else {
    party->OnOtherPlayerPhotonSpawned(info, *this);
  }
}

void OtherPlayer::OnPhotonInstantiate(const engine::RpcInfo& info) {
  if (!NeedPhoton()) return;
  if (!photonView) photonView = GetComponent<engine::NetworkView>();
  RegisterNetworkCalls();
  if (trailmend) trailmend->SetEnabled(true);
  const CreationData data(*this);
  const std::optional<int32_t> team = data.size() >= 3 ? data.Int(2) : std::nullopt;
  PlayerManager* party = PlayerManager::Current();
  if (!team || !party) {
    Refuse(*this, !party ? "no party manager" : "creation data without a whole-number team at 2");
    return;
  }
  const int32_t playerTeam = HeroLinks::battle ? HeroLinks::battle->PlayerTeamIndex() : 0;
  if (*team == -1) {
    party->OnOtherPlayerSupporterPhotonSpawned(info, *this);
  } else if (*team == playerTeam) {
    party->OnOtherPlayerAllyPhotonSpawned(info, *this);
  } else {
    party->OnOtherPlayerEnemyPhotonSpawned(info, *this);
  }
}

// ---------------------------------------------------------------- user data

void Player::Init_MyData(const std::string& costume, std::function<void()>) {
  auto data = std::make_shared<::halvane::OtherPlayerData>();
  data->HeroKey = IsCostume(costume) ? costume : CoreCards::BaseCostumeKey;
  OtherPlayerData = std::move(data);
}

namespace {
OtherPlayerDataLink::Answer Store(Player& hero, std::function<void()> completion) {
  engine::Ref<Player> self(&hero);
  return [self, completion = std::move(completion)](std::shared_ptr<OtherPlayerData> data) {
    if (!self) return;
    self->OtherPlayerData = data ? std::move(data) : std::make_shared<OtherPlayerData>();
    if (completion) completion();
  };
}
}  // namespace

void Player::Init_OtherDatas(int32_t uniqueId, std::function<void()> completion) {
  if (OtherPlayerDataLink* link = OtherPlayerDataLink::registered)
    link->Request_GetOtherPlayerData(uniqueId, Store(*this, std::move(completion)));
}

void Player::Init_OtherDatas_Sync(int32_t uniqueId, std::function<void()> completion) {
  InGameLog(base::Format("PlayerInitializer Init_OtherDatas_Sync {0}", uniqueId));
  if (OtherPlayerDataLink* link = OtherPlayerDataLink::registered)
    link->Request_GetOtherPlayerData_Sync(uniqueId, Store(*this, std::move(completion)));
}

void Player::Init_OtherDatas_Sync(int32_t uniqueId, int32_t serverId, std::function<void()> completion) {
  InGameLog(base::Format("PlayerInitializer Init_OtherDatas_Sync {0} {1}", uniqueId, serverId));
  if (OtherPlayerDataLink* link = OtherPlayerDataLink::registered)
    link->Request_GetOtherPlayerData_Sync(uniqueId, serverId, Store(*this, std::move(completion)));
}

void Player::Init_OtherPlayer(int32_t team) {
  const std::string costume = OtherPlayerData ? OtherPlayerData->HeroKey : CoreCards::BaseCostumeKey;
  SetModelColor();
  Player* local = HeroLinks::stage ? HeroLinks::stage->ControlledPlayer() : nullptr;
  actorType = local && local != this && local->teamIndex != team
                  ? GameDefine::AiActorType::Hero | GameDefine::AiActorType::Enemy
                  : GameDefine::AiActorType::Hero;
  SetTeamIndex(team);
  ResetModel();
  InitVirtualTargetPos();
  if (HeroLinks::stage) HeroLinks::stage->SetCutoffMax();
  if (playerEffect) {
    playerEffect->Init(costume);
    playerEffect->ViewFootPrint(false);
  }
  if (playerShotManager) playerShotManager->SetProjectileName("Projectile");
  SetCostumeKey(costume);
  TakeOtherUserHPSlider();
  InitStatus(false);
  IsInitialized = true;
  SetCanSkill(true);
  IsPlayer = false;
  engine::Ref<Player> self(this);
  auto loaded = [self](engine::GameObject*) {
    if (!self) return;
    self->FaceAfterLoad();
    self->Initialization();
    self->PlaceOtherUserHPSlider();
    if (self->playerShotManager) {
      self->playerShotManager->Init();
      self->playerShotManager->InitManager(true);
    }
    if (self->playerSkillController) self->playerSkillController->Init(self.Get(), true);
    self->SpawnPlayerEffect(HeroLinks::stage ? HeroLinks::stage->SpawnSec() : 0.4f, [self] {
      if (!self) return;
      self->SetHPSliderHeight();
      if (self->hpSlider) self->hpSlider->SetHPBar(true, false);
    });
    if (!NeedPhoton()) self->StartSpeech();
    self->UpdateStatus(false);
    self->Init_EffectsTransform();
    self->InitWeaponCostume();
    if (self->OtherPlayerData)
      InGameLog(base::Format("PlayerInitializer Init_OtherPlayer_{0} PlayerLoadComplete",
                             self->OtherPlayerData->UniqueID));
  };
  if (playerCharacterModelSetter) {
    playerCharacterModelSetter->LoadModel(costume, loaded);
  } else {
    loaded(nullptr);
  }
}

void Player::TakeOtherUserHPSlider() {
  const bool enemy = GameDefine::HasFlag(actorType, GameDefine::AiActorType::Enemy);
  // A bar left from an earlier role is of the wrong side, and the HUD's own bar is never ours.
  if (hpSlider) {
    if (!hpSlider->IsMain() && HeroLinks::battle) HeroLinks::battle->DespawnHPSlider(hpSlider.Get());
    hpSlider = nullptr;
  }
  HPSliderLink* bar =
      HeroLinks::battle ? HeroLinks::battle->SpawnHPSlider(enemy ? "HPSlider_EnemyHero" : "HPSlider_AllyHero")
                        : nullptr;
  if (!bar) return;
  bar->SetFollowTargetEnabled(false);
  bar->transform()->SetParent(transform(), false);
  bar->transform()->SetLocalScale(HPSliderLink::scale_Hero);
  if (ActorLinks::stage) ActorLinks::stage->SetLayerRecursively(bar->transform(), 0);
  hpSlider = bar;
  bar->SetNickname(OtherPlayerData ? OtherPlayerData->Nickname : std::string());
  if (enemy)
    bar->SetGauge_EnemyPlayer();
  else
    bar->SetGauge_AllyPlayer();
  bar->SetHPBar(false, false);
}

void Player::PlaceOtherUserHPSlider() {
  PlaceHPSlider();
  if (!hpSlider) return;
  PlayerManager* party = PlayerManager::Current();
  if (party && party->playerCamera)
    hpSlider->transform()->SetRotation(
        GameUtils::GetRotationStaringCamera(party->playerCamera->transform()->rotation()));
  // The bar hangs under a scaled hero: undo the hero's scale so every bar reads the same size.
  const float scaleX = transform()->localScale().x;
  if (scaleX != 0) hpSlider->transform()->SetLocalScale(hpSlider->transform()->localScale() / scaleX);
}

// ---------------------------------------------------------------- remote calls

void Player::SendAttackRpc() {
  SetPriorityAtUpdate = false;
  if (SetPriorityTarget() || !target || !photonView) return;
  const base::Vector3 from = transform()->position();
  photonView->Rpc("FireRpc", PhotonViewIdOf(this), PhotonViewIdOf(target), from,
                  target->transform()->position() - from);
}

void Player::FireRpc(int32_t senderId, int32_t targetId, const base::Vector3& position,
                     const base::Vector3& direction) {
  if (OwnsView()) {
    if (playerShotManager) playerShotManager->FireReceived(target, position, direction);
    return;
  }
  AIActor* found = FindPlayer_ByPhotonViewID(senderId);
  auto* hero = found ? found->GetComponent<Player>() : nullptr;
  if (!hero) {
    GameUtils::Log(base::Format("FindPlayer_ByPhotonViewID에서 {0} 찾을 수 없습니다!", senderId));
    return;
  }
  AIActor* shotTarget = nullptr;
  if (targetId != 0) {
    shotTarget = FindActor_ByPhotonViewID(targetId);
    hero->target = shotTarget;
  }
  if (hero->playerShotManager) hero->playerShotManager->FireReceived(shotTarget, position, direction);
}

void Player::SendResurrectionRpc(const std::string& key, float ratio, float invincibleSeconds) {
  if (photonView) photonView->Rpc("ResurrectionRpc", PhotonViewIdOf(this), key, ratio, invincibleSeconds);
}

void Player::ResurrectionRpc(const std::string& key, float ratio, float invincibleSeconds) {
  sendingDeadState = false;
  StartResurrectionSkill(key, ratio, invincibleSeconds);
}

void Player::SendSpawnEffect(const std::string& key, const base::Vector3& position) {
  if (photonView) photonView->Rpc("SpawnEffectRpc", PhotonViewIdOf(this), key, position);
}

void Player::SpawnEffectRpc(int32_t heroId, const std::string& key, const base::Vector3& position) {
  const bool appear = key == kAppear, disappear = key == kDisappear;
  if (!appear && !disappear && key.find("Emoticon") == std::string::npos) return;
  if ((appear || disappear) && HeroLinks::battle && HeroLinks::battle->CantShowETCEffect()) return;
  AIActor* found = FindPlayer_ByPhotonViewID(heroId);
  if (!ReportMissing(found, heroId, AgentKind() == AIActorKind::OtherPlayer)) return;
  auto* hero = found->GetComponent<Player>();
  if (!hero || hero->OwnsView() || !(appear || disappear)) return;
  // The owner played it before sending; the others replay it where it was placed.
  hero->transform()->SetPosition(position);
  const float seconds = HeroLinks::stage ? HeroLinks::stage->SpawnSec() : 0.4f;
  if (appear) {
    hero->SpawnPlayerEffect(seconds, nullptr);
  } else {
    hero->DespawnPlayerEffect(seconds, nullptr);
  }
}

void Player::UseChargeEffect(int32_t actorId, const std::string& key) {
  AIActor* actor = FindActor_ByPhotonViewID(actorId);
  if (!ReportMissing(actor, actorId, true) || !IsPlainEffectKey(key)) return;
  const bool shows =
      AgentKind() == AIActorKind::OtherPlayer ? actor->IsPlayer : actor->GetComponent<Player>() != nullptr;
  auto* p = ActorLinks::presentation;
  if (!shows || !p) return;
  engine::Transform* effect = p->SpawnEffect(key);
  if (!effect) return;
  effect->SetParent(actor->transform());
  if (AgentKind() != AIActorKind::OtherPlayer && ActorLinks::stage)
    ActorLinks::stage->SetLayerRecursively(effect, 0);
  effect->SetPosition(actor->transform()->position());
}

void Player::UseDespawnChargeEffect(int32_t actorId) {
  ReportMissing(FindActor_ByPhotonViewID(actorId), actorId, true);
}

void OtherPlayer::UseChargeEffect(int32_t actorId, const std::string& key) {
  Player::UseChargeEffect(actorId, key);
}

// ---------------------------------------------------------------- AI tuning and despawn

OtherPlayerAIData OtherPlayer::ReadAIData(const std::string& json) {
  OtherPlayerAIData data(2);
  if (json.size() > 4096) return data;
  bool tooDeep = false;
  auto limit = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if ((event == nlohmann::json::parse_event_t::object_start ||
         event == nlohmann::json::parse_event_t::array_start) &&
        depth >= 1)
      tooDeep = true;
    return !tooDeep;
  };
  nlohmann::json j = nlohmann::json::parse(json, limit, false);
  if (tooDeep || j.is_discarded() || !j.is_object()) return data;
  OtherPlayerAIData read = data;
  bool ok = true;
  auto number = [&](const char* name, float& out) {
    auto it = j.find(name);
    if (it == j.end()) return;
    // A number past a float's range would not convert: it is refused like any bad value.
    if (!it->is_number() || !std::isfinite(it->get<double>()) ||
        std::fabs(it->get<double>()) > std::numeric_limits<float>::max()) {
      ok = false;
      return;
    }
    out = static_cast<float>(it->get<double>());
  };
#define HALVANE_AI_FIELD(name) number(#name, read.name)
  HALVANE_AI_FIELD(RunAwayChance);
  HALVANE_AI_FIELD(RunAwayMaxTime);
  HALVANE_AI_FIELD(RunAwayCoolTime_Min);
  HALVANE_AI_FIELD(RunAwayCoolTime_Max);
  HALVANE_AI_FIELD(RunAwayRange);
  HALVANE_AI_FIELD(RunAwayHPRatio);
  HALVANE_AI_FIELD(RunAwayHPRatio_Target);
  HALVANE_AI_FIELD(KitingChance);
  HALVANE_AI_FIELD(KitingMaxTime);
  HALVANE_AI_FIELD(KitingCoolTime_Min);
  HALVANE_AI_FIELD(KitingCoolTime_Max);
  HALVANE_AI_FIELD(KitingMoveRange);
  HALVANE_AI_FIELD(RoamChance);
  HALVANE_AI_FIELD(RoamStartPeriod);
  HALVANE_AI_FIELD(RoamPeriod_Min);
  HALVANE_AI_FIELD(RoamPeriod_Max);
  HALVANE_AI_FIELD(RoamMaxDistance_FromBase);
  HALVANE_AI_FIELD(SpaceOutChance);
  HALVANE_AI_FIELD(SpaceOutPeriod_Min);
  HALVANE_AI_FIELD(SpaceOutPeriod_Max);
#undef HALVANE_AI_FIELD
  if (auto it = j.find("KitingOutOfAttackRange"); it != j.end()) {
    if (it->is_boolean()) {
      read.KitingOutOfAttackRange = it->get<bool>();
    } else {
      ok = false;
    }
  }
  return ok ? read : data;
}

void OtherPlayer::TryDespawnPlayer_Photon(std::function<void()> OnStartDespawn) {
  if (PlayerManager* party = PlayerManager::Current()) {
    party->RemovePlayerFromList(*this);
  }
  if (HeroLinks::battle) HeroLinks::battle->UpdateAllActorList();
  if (playerShotManager) playerShotManager->ResetAll();
  if (playerSkillController) playerSkillController->RemoveAllSkillBuff();
  const int32_t seconds = GameUtils::RandomRange(2, 7);
  engine::Ref<OtherPlayer> self(this);
  deadTimer.Dispose();
  deadTimer = engine::Timer(static_cast<float>(seconds), [self, start = std::move(OnStartDespawn)] {
    if (!self) return;
    if (start) start();
    self->DespawnPlayerEffect_AI(HeroLinks::stage ? HeroLinks::stage->SpawnSec() : 0.4f, [self] {
      if (!self) return;
      engine::NetworkView* view = self->photonView;
      if (view && view->room()) {
        view->room()->Destroy(view);
      } else {
        engine::Destroy(self->gameObject());
      }
    });
  });
  deadTimer.AddTo(gameObject());
}

// ---------------------------------------------------------------- the party's network handlers

namespace {

void Prepare(PlayerManager& party, Player& hero) {
  if (!party.playerPos) party.playerPos = engine::Ref<engine::Transform>(party.transform());
  engine::Transform* t = hero.transform();
  t->SetParent(party.playerPos.Get(), false);
  t->SetLocalScale(base::Vector3(party.baseScale, party.baseScale, party.baseScale));
  t->SetLocalRotation(base::Quaternion::identity());
  if (ActorLinks::stage) ActorLinks::stage->SetLayerRecursively(t, InGameLayerManager::ObjectLayer());
}

struct OtherHeroFields {
  int32_t user = 0, server = 0;
  std::string costume, nickname;
  std::optional<OtherPlayerAIData> ai;
};

// Elements 0, 1, 3, 4 and 5 of an AI hero's array; none when one is missing or mistyped.
std::optional<OtherHeroFields> ReadAIHero(const CreationData& data) {
  OtherHeroFields f;
  const auto user = data.Int(0);
  if (!user || !data.IntOr(1, 0, f.server) || !data.TextOr(3, f.costume) || !data.TextOr(5, f.nickname))
    return std::nullopt;
  f.user = *user;
  if (data.size() > 4) {
    const auto json = data.Text(4);
    if (!json) return std::nullopt;
    f.ai = OtherPlayer::ReadAIData(*json);
  } else {
    f.ai = OtherPlayerAIData(2);
  }
  return f;
}

}  // namespace

void PlayerManager::OnPlayerPhotonSpawned(const engine::RpcInfo&, Player& hero) {
  GameUtils::Log("PlayerManager OnPlayerPhotonSpawned");
  const CreationData data(hero);
  const auto team = data.Int(1);
  if (!team) {
    Refuse(hero, "creation data without a whole-number team at 1");
    return;
  }
  player_ = engine::Ref<Player>(&hero);
  Prepare(*this, hero);
  SetPlayerPos(false);
  hero.Init("", -1);
  hero.SetTeamIndex(*team);
  AddActor(hero);
  if (HeroLinks::battle) HeroLinks::battle->AddDelayedSpawnFinished();
}

void PlayerManager::OnOtherPlayerPhotonSpawned(const engine::RpcInfo&, Player& hero) {
  GameUtils::Log("PlayerManager OnPlayerPhotonSpawned_Other");
  const CreationData data(hero);
  const auto user = data.Int(0);
  int32_t team = 0, server = 0;
  std::string costume;
  if (!user || !data.IntOr(1, 0, team) || !data.TextOr(2, costume) || !data.IntOr(3, 0, server)) {
    Refuse(hero, "another user's hero with a short or mistyped creation array");
    return;
  }
  Prepare(*this, hero);
  engine::Ref<Player> self(&hero);
  engine::Ref<PlayerManager> party(this);
  const int32_t id = *user;
  hero.Init_OtherDatas_Sync(id, server, [self, party, costume, team, id, server] {
    if (!self || !party) return;
    ResolveCostume(*self, costume);
    InGameLog(base::Format("PlayerManager OnPlayerPhotonSpawned_Other {0} {1} Try Initialize", id, server));
    self->Init_OtherPlayer(team);
    party->AddActor(*self);
  });
  if (HeroLinks::battle) HeroLinks::battle->AddDelayedSpawnFinished();
}

void PlayerManager::OnOtherPlayerSupporterPhotonSpawned(const engine::RpcInfo&, OtherPlayer& other) {
  const CreationData data(other);
  const auto fields = ReadAIHero(data);
  if (!fields) {
    Refuse(other, "supporter with a short or mistyped creation array");
    return;
  }
  Prepare(*this, other);
  const std::string costume = DemoCostume(fields->costume);
  Player* master = player_.Get();
  const std::optional<int32_t> masterMark = master ? CreationData(*master).Int(4) : std::nullopt;
  const int32_t local = Stage() ? Stage()->LocalUniqueID() : 0;
  if (master && masterMark && *masterMark == local) {
    engine::Ref<OtherPlayer> self(&other);
    engine::Ref<Player> owner(master);
    const auto ai = fields->ai;
    other.Init_OtherDatas_Sync(fields->user, fields->server, [self, owner, costume, ai] {
      if (!self || !owner) return;
      ResolveCostume(*self, costume);
      self->Init_Supporter(owner.Get(), nullptr);
      self->SetAIDatas(ai);
    });
  }
  AddActor(other);
}

void PlayerManager::OnOtherPlayerAllyPhotonSpawned(const engine::RpcInfo&, OtherPlayer& other) {
  const auto fields = ReadAIHero(CreationData(other));
  if (!fields) {
    Refuse(other, "ally with a short or mistyped creation array");
    return;
  }
  Prepare(*this, other);
  const std::string costume = DemoCostume(fields->costume);
  engine::Ref<OtherPlayer> self(&other);
  const auto f = *fields;
  other.Init_OtherDatas_Sync(f.user, f.server, [self, costume, f] {
    if (!self) return;
    ResolveCostume(*self, costume);
    if (!f.nickname.empty()) self->OtherPlayerData->Nickname = f.nickname;
    self->Init_Ally(false, false, nullptr);
    self->SetAIDatas(f.ai);
  });
  AddActor(other);
}

void PlayerManager::OnOtherPlayerEnemyPhotonSpawned(const engine::RpcInfo&, OtherPlayer& other) {
  const CreationData data(other);
  const auto fields = ReadAIHero(data);
  int32_t team = 0;
  if (!fields || !data.IntOr(2, 0, team)) {
    Refuse(other, "enemy with a short or mistyped creation array");
    return;
  }
  Prepare(*this, other);
  GameUtils::Log(
      base::Format("PlayerManager OnOtherPlayerEnemyPhotonSpawned User: {0} / Team: {1} / Costume: {2}",
                   fields->user, team, fields->costume));
  const std::string costume = DemoCostume(fields->costume);
  engine::Ref<OtherPlayer> self(&other);
  const auto f = *fields;
  other.Init_OtherDatas_Sync(f.user, f.server, [self, costume, f, team] {
    if (!self) return;
    try {
      ResolveCostume(*self, costume);
      if (!f.nickname.empty()) self->OtherPlayerData->Nickname = f.nickname;
      self->Init_Enemy(team, nullptr);
      self->SetAIDatas(f.ai);
    } catch (const std::exception& e) {
      GameUtils::LogException(e);
    }
  });
  AddActor(other);
}

namespace {

OtherPlayer* SpawnOther(PlayerManager& party, std::string_view pool) {
  engine::Transform* object = Stage() ? Stage()->Spawn(pool) : nullptr;
  OtherPlayer* hero = object ? object->GetComponent<OtherPlayer>() : nullptr;
  if (!hero) {
    GameUtils::Error(base::Format("PlayerManager: no AI hero from the pool {0}", pool));
    return nullptr;
  }
  const base::Vector3 at = object->position();
  Prepare(party, *hero);
  object->SetPosition({at.x, Stage()->GroundY(), at.z});
  return hero;
}

}  // namespace

void PlayerManager::SpawnOtherPlayerSupporter(int32_t userID, const std::string& skinID,
                                              std::optional<OtherPlayerAIData> aiData) {
  GameUtils::Log("PlayerManager SpawnOtherPlayerSupporter");
  if (!playerPos) playerPos = engine::Ref<engine::Transform>(transform());
  if (NeedPhoton() || !player_) return;
  OtherPlayer* hero = SpawnOther(*this, SupportPool);
  if (!hero) return;
  hero->transform()->SetPosition(player_->transform()->position() +
                                 GameUtils::RandomCircle(base::Vector3(), 0.5f));
  hero->transform()->SetPosition(
      {hero->transform()->position().x, Stage()->GroundY(), hero->transform()->position().z});
  engine::Ref<OtherPlayer> self(hero);
  engine::Ref<Player> master = player_;
  hero->Init_OtherDatas_Sync(userID, [self, master, skinID, aiData] {
    if (!self || !master) return;
    ResolveCostume(*self, skinID);
    self->Init_Supporter(master.Get(), nullptr);
    if (aiData) self->SetAIDatas(aiData);
  });
  AddActor(*hero);
}

void PlayerManager::SpawnOtherPlayerAlly(int32_t userID, const std::string& skinID,
                                         std::optional<OtherPlayerAIData> aiData) {
  GameUtils::Log("PlayerManager SpawnOtherPlayerAlly");
  if (!playerPos) playerPos = engine::Ref<engine::Transform>(transform());
  if (NeedPhoton()) return;
  OtherPlayer* hero = SpawnOther(*this, AllyPool);
  if (!hero) return;
  engine::Ref<OtherPlayer> self(hero);
  hero->Init_OtherDatas(userID, [self, skinID, aiData] {
    if (!self) return;
    ResolveCostume(*self, DemoCostume(skinID));
    self->Init_Ally(false, false, nullptr);
    if (aiData) self->SetAIDatas(aiData);
  });
  AddActor(*hero);
}

void PlayerManager::SpawnOtherPlayerEnemy(int32_t userID, const std::string& skinID,
                                          std::optional<OtherPlayerAIData> aiData) {
  GameUtils::Log(base::Format("PlayerManager SpawnOtherPlayerEnemy {0}", userID));
  if (!playerPos) playerPos = engine::Ref<engine::Transform>(transform());
  if (NeedPhoton()) return;
  OtherPlayer* hero = SpawnOther(*this, AllyPool);
  if (!hero) return;
  engine::Ref<OtherPlayer> self(hero);
  hero->Init_OtherDatas(userID, [self, skinID, aiData] {
    if (!self) return;
    ResolveCostume(*self, skinID);
    self->Init_Enemy(1, nullptr);
    if (aiData) self->SetAIDatas(aiData);
  });
  AddActor(*hero);
}

void PlayerManager::SpawnOtherPlayerEnemy(int32_t userID, int32_t serverID, const std::string& skinID,
                                          std::optional<OtherPlayerAIData> aiData) {
  SpawnOtherPlayerEnemy(userID, serverID, std::string(), skinID, std::move(aiData));
}

void PlayerManager::SpawnOtherPlayerEnemy(int32_t userID, int32_t /*serverID*/, const std::string& nickname,
                                          const std::string& skinID,
                                          std::optional<OtherPlayerAIData> aiData) {
  GameUtils::Log(base::Format("PlayerManager SpawnOtherPlayerEnemy {0}", userID));
  if (!playerPos) playerPos = engine::Ref<engine::Transform>(transform());
  if (NeedPhoton()) return;
  OtherPlayer* hero = SpawnOther(*this, AllyPool);
  if (!hero) return;
  engine::Ref<OtherPlayer> self(hero);
  hero->Init_OtherDatas(userID, [self, nickname, skinID, aiData] {
    if (!self) return;
    // These forms take the skin only when it is a costume: the fetched costume stays otherwise.
    self->OtherUserHero = true;
    if (!self->OtherPlayerData) self->OtherPlayerData = std::make_shared<OtherPlayerData>();
    if (IsCostume(skinID)) self->OtherPlayerData->HeroKey = skinID;
    if (!nickname.empty()) self->OtherPlayerData->Nickname = nickname;
    self->Init_Enemy(1, nullptr);
    self->SetAIDatas(aiData);
  });
  AddActor(*hero);
}

// ---------------------------------------------------------------- spawn record

std::vector<std::any> PlayerManager::PlayerSpawnData::Serialize() const {
  return {std::any(type),    std::any(pos),        std::any(uniqueID), std::any(nickname),
          std::any(skinKey), std::any(aiPhysical), std::any(aiTactics)};
}

std::optional<PlayerManager::PlayerSpawnData> PlayerManager::PlayerSpawnData::Deserialize(
    const std::vector<std::any>& array) {
  if (array.size() != 7) return std::nullopt;
  PlayerSpawnData d;
  auto get = [&](size_t i, auto& out) {
    using T = std::decay_t<decltype(out)>;
    const T* v = std::any_cast<T>(&array[i]);
    if (v) out = *v;
    return v != nullptr;
  };
  if (!get(0, d.type) || !get(1, d.pos) || !get(2, d.uniqueID) || !get(3, d.nickname) || !get(4, d.skinKey) ||
      !get(5, d.aiPhysical) || !get(6, d.aiTactics))
    return std::nullopt;
  return d;
}

}  // namespace halvane
