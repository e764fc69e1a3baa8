// The actor's remote calls in network stages: the device that decides an event sends it on the
// acting actor's view to every client, itself included, and each applies it on arrival.

#include <cctype>
#include <cmath>
#include <cstdio>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorLinks.h"
#include "battle/actors/ActorRosterLink.h"
#include "battle/actors/ActorTestLinks.h"
#include "battle/stats/CoreStats.h"
#include "battle/stats/SkillRecords.h"
#include "common/AppSwitch.h"
#include "core/GameUtils.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/SkillSchemas.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/network/NetworkView.h"
#include "hub/HubLinks.h"

namespace halvane {

using engine::NetType;
using engine::NetValue;
using Args = std::vector<NetValue>;

namespace {

// std::get throws when the value holds another type, and a[i] has no bounds check. Each index and
// type used in a handler must therefore match the type list given to RegisterRpc for that call.
template <class T>
const T& At(const Args& a, size_t i) {
  return std::get<T>(a[i]);
}

// Returns null when no balance rows are loaded or the key is absent, and passes on a null row if
// the table holds one, so one test at the caller covers every case.
template <class Row>
RecordPtr<Row> FindRow(const std::string& key) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  auto& table = rows->Rows<Row>();
  auto it = table.find(key);
  return it == table.end() ? nullptr : it->second;
}

// A hero skill for an owner with the Hero flag, a monster skill for an owner that is exactly a
// Monster (a further flag serves neither).
std::shared_ptr<Data_Skill> SkillFor(const AIActor& owner, const std::string& key) {
  using GameDefine::AiActorType;
  if ((owner.actorType & AiActorType::Hero) == AiActorType::Hero) {
    if (auto row = FindRow<MSP_Hero_Skill>(key)) return std::make_shared<Data_HeroSkill>(*row);
    // A hero-flagged owner stops here: a key found only in the monster table gives null, not a
    // monster skill.
    return nullptr;
  }
  if (owner.actorType == AiActorType::Monster) {
    if (auto row = FindRow<MSP_Monster_Skill>(key)) return std::make_shared<Data_MonsterSkill>(*row);
  }
  return nullptr;
}

// Looks the key up without regard to any owner. The hero table is searched first, so a key present
// in both tables yields the hero skill.
std::shared_ptr<Data_Skill> SkillOfKey(const std::string& key) {
  if (auto row = FindRow<MSP_Hero_Skill>(key)) return std::make_shared<Data_HeroSkill>(*row);
  if (auto row = FindRow<MSP_Monster_Skill>(key)) return std::make_shared<Data_MonsterSkill>(*row);
  return nullptr;
}

bool IsNetworkActor(const AIActor* actor) {
  // Monsters never travel as network actors.
  return actor && actor->AgentKind() != AIActorKind::Monster;
}

// Dereferences the actor, so the caller must have ruled out null first, as
// FindPlayer_ByPhotonViewID does.
bool IsHero(const AIActor* actor) {
  const AIActorKind kind = actor->AgentKind();
  return kind != AIActorKind::Monster && kind != AIActorKind::AIObject;
}

// Id 0 is what PhotonViewIdOf gives for "no actor", so it is answered without searching the room.
// The kind is not filtered: a monster that carries a view is found here.
AIActor* ActorOfView(int32_t id) {
  if (id == 0) return nullptr;
  engine::NetworkView* view = engine::NetworkRoom::Current().Find(id);
  return view ? view->GetComponent<AIActor>() : nullptr;
}

}  // namespace

// Accepts 1 to 64 letters, digits, underscores or hyphens: "hit_01-a" passes, while "fx/hit" and
// an empty key fail. The cast to unsigned char is needed because std::isalnum is undefined for
// negative char values, which bytes of non-ASCII text can be.
bool IsPlainEffectKey(std::string_view key) {
  if (key.empty() || key.size() > 64) return false;
  for (char c : key)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

// ---------------------------------------------------------------- lookups

AIActor* AIActor::FindActor_ByPhotonViewID(int32_t id) {
  AIActor* actor = ActorOfView(id);
  // Monsters are filtered out even when they own a view. Code that must reach one, such as the
  // target lookup in UseAppendBuffRpc, has to call ActorOfView instead.
  return IsNetworkActor(actor) ? actor : nullptr;
}

AIActor* AIActor::FindPlayer_ByPhotonViewID(int32_t id) {
  AIActor* actor = FindActor_ByPhotonViewID(id);
  return actor && IsHero(actor) ? actor : nullptr;
}

// 0 covers both a null actor and an actor without a view, so a receiver cannot tell the two apart.
int32_t AIActor::PhotonViewIdOf(const AIActor* actor) {
  return actor && actor->photonView ? actor->photonView->viewID() : 0;
}

// True means the actor exists and the caller may go on, which is why receivers write "if
// (!ReportMissing(...)) return". The id serves only the message text.
bool AIActor::ReportMissing(const AIActor* actor, int32_t id, bool asError) {
  if (actor) return true;
  const std::string text = base::Format("FindActor_ByPhotonViewID에서 {0} 찾을 수 없습니다!", id);
  if (asError) {
    GameUtils::Error(text);
  } else {
    GameUtils::Log(text);
  }
  return false;
}

bool AIActor::ResolvesHitsOf(const AIActor* attacker) {
  // Without an attacker there is no actor to ask about the stage, so the stage link answers, or
  // InGameLink when no stage is set.
  const bool network =
      attacker ? attacker->IsNetworkStage()
               : (ActorLinks::stage ? ActorLinks::stage->CheckNeedPhoton() : InGameLink::CheckNeedPhoton());
  // Outside a network stage there is no other client to share the work with, so the local one
  // resolves every hit.
  if (!network) return true;
  if (attacker && attacker->AgentKind() != AIActorKind::Monster && attacker->photonView)
    return attacker->photonView->IsMine();
  // Reached for monsters, for attackers without a view and for hits with no attacker. The master
  // client resolves these, so that one client alone applies them; with no stage link the local
  // client does it.
  return !ActorLinks::stage || ActorLinks::stage->IsMasterClient();
}

// Two conditions must hold: the sender owns this view, and the id written in the message is this
// view's. If view 1001 belongs to client 1, a call from client 2 is dropped, and so is one from
// client 1 that names view 2001. Each drop is logged with the call's name.
bool AIActor::FromOwner(const engine::RpcInfo& info, int32_t namedViewId, const char* call) const {
  if (photonView && info.sender == photonView->ownerActorNr() && namedViewId == photonView->viewID())
    return true;
  GameUtils::Warning(base::Format("{0} dropped on view {1}: sent by {2} naming view {3}, not by its owner",
                                  call, PhotonViewIdOf(this), info.sender, namedViewId));
  return false;
}

// ---------------------------------------------------------------- creation

void AIActor::FindTrailmend() {
  if (auto* smoothing = GetComponent<ActorSmoothingLink>()) SetTrailmend(smoothing);
}

void AIActor::OnPhotonInstantiate(const engine::RpcInfo&) {
  // Outside network stages the object is left alone; within one, this implementation refuses it
  // and has it destroyed.
  if (!IsNetworkStage()) return;
  RefuseNetworkObject("this kind of actor is not created by the room");
}

void AIActor::RefuseNetworkObject(const std::string& why) {
  GameUtils::Error(base::Format("{0}: network object refused: {1}", name(), why));
  // The refusal can come before RegisterNetworkCalls has filled photonView, so the component is
  // looked up as a fallback.
  engine::NetworkView* view = photonView ? photonView : GetComponent<engine::NetworkView>();
  if (view && view->room()) {
    // An object that belongs to a room is removed through the room; a plain engine::Destroy is
    // used only when there is no view or no room.
    view->room()->Destroy(view);
  } else {
    engine::Destroy(gameObject());
  }
}

// ---------------------------------------------------------------- receivers' registration

void AIActor::RegisterNetworkCalls() {
  // Fills photonView when it is still unset. An actor without the component registers nothing, and
  // the Send methods likewise do nothing while photonView is null.
  if (!photonView) photonView = GetComponent<engine::NetworkView>();
  if (!photonView) return;
  engine::NetworkView* v = photonView;
  // Short names for the type lists below. Each list must follow the argument order of the matching
  // Rpc call in the senders, since handlers read their arguments by position.
  const auto I = NetType::Int, F = NetType::Float, T = NetType::Text, V = NetType::Vector3, B = NetType::Bool;
  using Info = engine::RpcInfo;
  // Compares only the id named in the message with this view, not who sent it. BeHitRpc needs this
  // weaker test because a hit may be sent by a client that does not own the hit actor.
  auto self = [this](const Args& a) { return At<int32_t>(a, 0) == PhotonViewIdOf(this); };

  v->RegisterRpc("FireRpc", {I, I, V, V}, [this](const Args& a, const Info& info) {
    if (!FromOwner(info, At<int32_t>(a, 0), "FireRpc")) return;
    FireRpc(At<int32_t>(a, 0), At<int32_t>(a, 1), At<base::Vector3>(a, 2), At<base::Vector3>(a, 3));
  });
  v->RegisterRpc("BeHitRpc", {I, I, F, I}, [this, self](const Args& a, const Info& info) {
    const int32_t type = At<int32_t>(a, 1);
    const float damage = At<float>(a, 2);
    if (!self(a)) {
      GameUtils::Warning(base::Format("BeHitRpc dropped on view {0}: names view {1}", PhotonViewIdOf(this),
                                      At<int32_t>(a, 0)));
      return;
    }
    // The number is checked against the enum's range before it is cast to HitType. Damage needs
    // isfinite as well as the sign test, because NaN < 0 is false and NaN would get through to the
    // HP. Damage of 0 is accepted.
    if (type < static_cast<int32_t>(HitType::Miss) || type > static_cast<int32_t>(HitType::True) ||
        !std::isfinite(damage) || damage < 0) {
      GameUtils::Warning(base::Format("BeHitRpc dropped on view {0}: hit type {1}, damage {2}",
                                      PhotonViewIdOf(this), type, damage));
      return;
    }
    // A miss is the hit actor's owner's to report; a hit comes from whichever client resolved it.
    if (static_cast<HitType>(type) == HitType::Miss && !FromOwner(info, At<int32_t>(a, 0), "BeHitRpc"))
      return;
    BeHitRpc(static_cast<HitType>(type), damage, At<int32_t>(a, 3));
  });
  // The first id is the dying actor's and must pass FromOwner; the second names the killer and is
  // resolved in DeadRpc.
  v->RegisterRpc("DeadRpc", {I, I}, [this](const Args& a, const Info& info) {
    if (FromOwner(info, At<int32_t>(a, 0), "DeadRpc")) DeadRpc(At<int32_t>(a, 1));
  });
  v->RegisterRpc("BeHealedRpc", {I, F}, [this](const Args& a, const Info& info) {
    const float heal = At<float>(a, 1);
    if (!FromOwner(info, At<int32_t>(a, 0), "BeHealedRpc")) return;
    // Unlike BeHitRpc, a heal that is NaN or infinite is dropped without a log line.
    if (!std::isfinite(heal)) return;
    BeHealedRpc(heal);
  });
  v->RegisterRpc("UseSkillRpc", {I, I, T, I}, [this](const Args& a, const Info& info) {
    if (FromOwner(info, At<int32_t>(a, 0), "UseSkillRpc"))
      UseSkillRpc(At<int32_t>(a, 0), At<int32_t>(a, 1), At<std::string>(a, 2));
  });
  v->RegisterRpc("UseSkillForceRpc", {I, I, T}, [this](const Args& a, const Info& info) {
    if (FromOwner(info, At<int32_t>(a, 0), "UseSkillForceRpc"))
      UseSkillForceRpc(At<int32_t>(a, 0), At<std::string>(a, 2));
  });
  v->RegisterRpc("UseLaunchSkillRpc", {I, I, T, T, B}, [this](const Args& a, const Info& info) {
    if (FromOwner(info, At<int32_t>(a, 0), "UseLaunchSkillRpc"))
      UseLaunchSkillRpc(At<int32_t>(a, 0), At<int32_t>(a, 1), At<std::string>(a, 2), At<std::string>(a, 3),
                        At<bool>(a, 4));
  });
  v->RegisterRpc("RotateToRpc", {I, V}, [this](const Args& a, const Info& info) {
    const base::Vector3& p = At<base::Vector3>(a, 1);
    if (!FromOwner(info, At<int32_t>(a, 0), "RotateToRpc")) return;
    // All three components are tested, since a single NaN or infinity would spoil the rotation
    // worked out from the point.
    if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) RotateToRpc(p);
  });
  // The call names its source; only the source's owner may put a status effect in its name.
  v->RegisterRpc("UseAppendBuffRpc", {I, I, T}, [this](const Args& a, const Info& info) {
    if (FromOwner(info, At<int32_t>(a, 0), "UseAppendBuffRpc"))
      UseAppendBuffRpc(At<int32_t>(a, 0), At<int32_t>(a, 1), At<std::string>(a, 2));
  });
  v->RegisterRpc("ResurrectionRpc", {I, T, F, F}, [this](const Args& a, const Info& info) {
    const float ratio = At<float>(a, 2), seconds = At<float>(a, 3);
    if (!FromOwner(info, At<int32_t>(a, 0), "ResurrectionRpc")) return;
    // The numbers are checked only after ownership, so a call from another client is logged as
    // such whatever values it carries.
    if (!std::isfinite(ratio) || !std::isfinite(seconds)) return;
    ResurrectionRpc(At<std::string>(a, 1), ratio, seconds);
  });
  v->RegisterRpc("SpawnEffectRpc", {I, T, V}, [this](const Args& a, const Info& info) {
    if (FromOwner(info, At<int32_t>(a, 0), "SpawnEffectRpc"))
      SpawnEffectRpc(At<int32_t>(a, 0), At<std::string>(a, 1), At<base::Vector3>(a, 2));
  });
  v->RegisterRpc("UseJustSpawnEffect", {T, V}, [this](const Args& a, const Info&) {
    UseJustSpawnEffect(At<std::string>(a, 0), At<base::Vector3>(a, 1));
  });
  v->RegisterRpc("UseJustSpawnEffectSetParentToActor", {I, T, V}, [this](const Args& a, const Info&) {
    UseJustSpawnEffectSetParentToActor(At<int32_t>(a, 0), At<std::string>(a, 1), At<base::Vector3>(a, 2));
  });
  v->RegisterRpc("UseChargeEffect", {I, T}, [this](const Args& a, const Info&) {
    UseChargeEffect(At<int32_t>(a, 0), At<std::string>(a, 1));
  });
  v->RegisterRpc("UseDespawnChargeEffect", {I},
                 [this](const Args& a, const Info&) { UseDespawnChargeEffect(At<int32_t>(a, 0)); });
}

// ---------------------------------------------------------------- senders

void AIActor::SendBeHitRpc(HitType hitType, AIActor* from, float damage) {
  // Travels on the hit actor's view, not the attacker's. The attacker goes as an id, which is 0
  // when it is null or has no view.
  if (photonView)
    photonView->Rpc("BeHitRpc", PhotonViewIdOf(this), static_cast<int32_t>(hitType), damage,
                    PhotonViewIdOf(from));
}

void AIActor::SendDeadRpc(AIActor* from) {
  if (photonView) photonView->Rpc("DeadRpc", PhotonViewIdOf(this), PhotonViewIdOf(from));
}

void AIActor::SendBeHealedRpc(float heal) {
  if (photonView) photonView->Rpc("BeHealedRpc", PhotonViewIdOf(this), heal);
}

void AIActor::SendAttackRpc() {
  // Without a target there is no direction to send, so nothing goes out.
  if (!photonView || !target) return;
  const base::Vector3 from = transform()->position();
  // The last argument is the offset to the target, not a point and not normalized: from (1, 0, 1)
  // to a target at (4, 0, 5) it is (3, 0, 4).
  photonView->Rpc("FireRpc", PhotonViewIdOf(this), PhotonViewIdOf(target), from,
                  target->transform()->position() - from);
}

void AIActor::SendUseSkillRpc(AIActor* skillTarget, const Data_Skill& skill, int32_t index) {
  if (!photonView) return;
  // A null target is sent as -1, while a target without a view is sent as 0. The skill goes by key
  // alone, and the receiver builds it from its own balance rows.
  photonView->Rpc("UseSkillRpc", PhotonViewIdOf(this), skillTarget ? PhotonViewIdOf(skillTarget) : -1,
                  skill.key, index);
}

void AIActor::SendUseSkillForceRpc(const std::string& skillKey) {
  if (!photonView) return;
  // Takes the actor's current target at the moment of sending, because the caller passes none.
  photonView->Rpc("UseSkillForceRpc", PhotonViewIdOf(this), PhotonViewIdOf(target), skillKey);
}

void AIActor::SendUseLaunchSkillRpc(AIActor* skillTarget, const Data_Skill& skill, const PlacementGrid& grid,
                                    bool spawnSelfShooter) {
  if (!photonView) return;
  // No target is sent as 0 here, not -1, which matches the targetId != 0 test in
  // UseLaunchSkillRpc. The grid travels as text, and ReadPlacementGrid turns it back on arrival.
  photonView->Rpc("UseLaunchSkillRpc", PhotonViewIdOf(this), PhotonViewIdOf(skillTarget), skill.key,
                  WritePlacementGrid(grid), spawnSelfShooter);
}

void AIActor::SendRotateToRpc(const base::Vector3& lookAt) {
  if (photonView) photonView->Rpc("RotateToRpc", PhotonViewIdOf(this), lookAt);
}

void AIActor::SendAppendBuffRpc(AIActor* buffTarget, const std::string& skillKey) {
  if (photonView)
    photonView->Rpc("UseAppendBuffRpc", PhotonViewIdOf(this), buffTarget ? PhotonViewIdOf(buffTarget) : -1,
                    skillKey);
}

void AIActor::SendJustSpawnEffect(const std::string& key, const base::Vector3& position) {
  if (photonView) photonView->Rpc("UseJustSpawnEffect", key, position);
}

void AIActor::SendJustSpawnEffectSetParentToActor(int32_t, const std::string& key,
                                                  const base::Vector3& position) {
  if (photonView) photonView->Rpc("UseJustSpawnEffectSetParentToActor", PhotonViewIdOf(this), key, position);
}

void AIActor::SendChargeEffect(const std::string& key) {
  if (photonView) photonView->Rpc("UseChargeEffect", PhotonViewIdOf(this), key);
}

void AIActor::SendDespawnChargeEffect() {
  if (photonView) photonView->Rpc("UseDespawnChargeEffect", PhotonViewIdOf(this));
}

// ---------------------------------------------------------------- receivers

void AIActor::BeHitRpc(HitType hitType, float damage, int32_t attackerId) {
  // The range, damage and sender checks sit in the registered handler, so a direct call to this
  // method skips them.
  AIActor* attacker = FindActor_ByPhotonViewID(attackerId);
  if (!ReportMissing(attacker, attackerId)) return;
  if (hitType == HitType::Miss) {
    MissEvent_Only(hitType, attacker, damage);
  } else {
    // Every hit type except Miss takes this path and carries the damage that the resolving client
    // sent; it is not worked out again here.
    ReduceHP_Only(hitType, attacker, damage);
  }
}

void AIActor::DeadRpc(int32_t killerId) {
  // Cleared before the killer is looked up, so the flag does not stay set when that lookup fails
  // and the method returns early.
  sendingDeadState = false;
  AIActor* killer = FindActor_ByPhotonViewID(killerId);
  if (!ReportMissing(killer, killerId)) return;
  DeadCheck_Only(killer);
}

void AIActor::UseSkillRpc(int32_t senderId, int32_t, const std::string& skillKey) {
  AIActor* caster = FindActor_ByPhotonViewID(senderId);
  if (!ReportMissing(caster, senderId)) return;
  // Which skill table is read depends on the caster's type, so the same key can give a skill for a
  // hero and null for a monster.
  std::shared_ptr<Data_Skill> skill = SkillFor(*caster, skillKey);
  // An unknown key or an unset skill link ends the call without a log line.
  if (!skill || !ActorNetworkLinks::skills) return;
  ActorNetworkLinks::skills->SpawnActionTriggerAttack(*caster, *skill);
}

void AIActor::UseSkillForceRpc(int32_t senderId, const std::string& skillKey) {
  AIActor* caster = FindActor_ByPhotonViewID(senderId);
  if (!ReportMissing(caster, senderId)) return;
  std::shared_ptr<Data_Skill> skill = SkillFor(*caster, skillKey);
  if (!skill || !ActorNetworkLinks::skills) return;
  // Same lookups as UseSkillRpc, but the skill link is asked for the forced use instead of the
  // triggered action.
  ActorNetworkLinks::skills->UseSkill_ForceWithoutAnim(*caster, *skill);
}

void AIActor::UseLaunchSkillRpc(int32_t senderId, int32_t targetId, const std::string& skillKey,
                                const std::string& gridText, bool spawnSelfShooter) {
  AIActor* owner = FindActor_ByPhotonViewID(senderId);
  if (!ReportMissing(owner, senderId)) return;
  // The grid is parsed before the skill is looked up, and text that cannot be read drops the whole
  // call with a warning rather than firing with a partial grid.
  std::optional<PlacementGrid> grid = ReadPlacementGrid(gridText);
  if (!grid) {
    GameUtils::Warning(
        base::Format("UseLaunchSkillRpc dropped on view {0}: unreadable placement grid", senderId));
    return;
  }
  std::shared_ptr<Data_Skill> skill = SkillFor(*owner, skillKey);
  ActorNetworkSkillLink* link = ActorNetworkLinks::skills;
  if (!skill || !link) return;
  // A failed lookup is not reported, since a missing target does not stop the launch. The id of a
  // monster or of an actor no longer in the room also ends up as null.
  AIActor* shotTarget = targetId != 0 ? FindActor_ByPhotonViewID(targetId) : nullptr;
  if (spawnSelfShooter) {
    // Starts at the owner's position with the fixed direction (0, 0, 1). shotTarget may be null
    // here, with no fallback to the owner's target.
    link->SelfShot(*owner, owner->transform()->position(), base::Vector3(0, 0, 1), *skill, *grid, shotTarget);
    return;
  }
  // When the message gave no usable target, the target this client currently holds for the owner
  // is used, and that may be null too.
  link->FireGrid(*owner, *skill, *grid, shotTarget ? shotTarget : owner->target);
}

void AIActor::UseAppendBuffRpc(int32_t sourceId, int32_t targetId, const std::string& skillKey) {
  // The call travels on the source's own view, so the source is this actor whatever its kind.
  // The target is any actor of the room with that view, a monster carrying one included: the
  // status is part of a hit one client resolved for all, monsters being hit like anyone else.
  AIActor* source =
      sourceId == PhotonViewIdOf(this) && photonView ? this : FindActor_ByPhotonViewID(sourceId);
  AIActor* buffTarget = ActorOfView(targetId);
  // The test stops at the first failure, so when both actors are missing only the source is
  // logged.
  if (!ReportMissing(source, sourceId) || !ReportMissing(buffTarget, targetId)) return;
  // Uses SkillOfKey and not SkillFor because the source may be of any kind, and SkillFor gives
  // null for an owner that is neither hero-flagged nor exactly a monster.
  std::shared_ptr<Data_Skill> skill = SkillOfKey(skillKey);
  if (!skill) return;
  // A skill whose status effect id has no row applies nothing.
  if (auto row = FindRow<MSP_StatusEffect>(skill->statusEffect_ID)) buffTarget->AppendBuff(row, source);
}

void AIActor::UseJustSpawnEffect(const std::string& key, const base::Vector3& position) {
  auto* p = ActorLinks::presentation;
  // The key comes from a message, so its form is checked before it is handed to SpawnEffect.
  if (!p || !IsPlainEffectKey(key)) return;
  engine::Transform* effect = p->SpawnEffect(key);
  if (!effect) return;
  if (ActorLinks::stage) ActorLinks::stage->SetLayerRecursively(effect, 0);
  effect->SetPosition(position);
}

void AIActor::UseJustSpawnEffectSetParentToActor(int32_t actorId, const std::string& key,
                                                 const base::Vector3& position) {
  AIActor* actor = FindActor_ByPhotonViewID(actorId);
  // The one receiver here that reports a missing actor as an error instead of a log line.
  if (!ReportMissing(actor, actorId, true)) return;
  auto* p = ActorLinks::presentation;
  if (!p || !IsPlainEffectKey(key)) return;
  engine::Transform* effect = p->SpawnEffect(key);
  if (!effect) return;
  if (ActorLinks::stage) ActorLinks::stage->SetLayerRecursively(effect, 0);
  effect->SetParent(actor->transform());
  // Set after the parent, so that the position from the message has the last word over anything
  // the change of parent does to the effect.
  effect->SetPosition(position);
}

// ---------------------------------------------------------------- debug hooks

std::string AIActor::GetAllStatusString(const MSP_Status& status) {
  // Builds one line per entry, the key and then the value with four decimals: 1.5 is written as
  // "1.5000". snprintf cuts a number that would not fit the 64-byte buffer instead of writing past
  // it.
  std::string text;
  for (const auto& [index, value] : status.Values()) {
    char number[64];
    std::snprintf(number, sizeof number, "%.4f", static_cast<double>(value));
    text += MSP_Status::ConvertIndexToStringKey(index) + ", " + number + "\n";
  }
  return text;
}

void AIActor::Test_GetStatus() {
  // This hook and the others below do nothing unless logging is switched on.
  if (!AppSwitch::IsLog()) return;
  GameUtils::Log(base::Format("{0} status : {1} / HP : {2}", name(), "CalculatedStatus",
                              CoreStats::GetFinalHP(status(), nullptr, 0)));
}

void AIActor::ShowCalculatedStatus() {
  if (!AppSwitch::IsLog()) return;
  GameUtils::Log("AllStat " + name() + ": \n" + GetAllStatusString(status()));
}

void AIActor::Test_RemoveFromInteraction() {
  if (AppSwitch::IsLog() && ActorBuffLinks::buff) ActorBuffLinks::buff->AddInteractionUpdate(this);
}

void AIActor::Test_Dead() {
  if (!AppSwitch::IsLog()) return;
  AIActor* player = nullptr;
  if (ActorLinks::stage) {
    // The loop does not stop at a match, so the last hero that passes CheckPlayer becomes the
    // killer.
    for (AIActor* hero : ActorRoster::Heroes())
      if (ActorLinks::stage->CheckPlayer(hero)) player = hero;
  }
  if (!player) GameUtils::Error(name() + " Test_Dead: no controlled hero, dying without a killer");
  // Runs even when no hero was found, so OnDead gets a null killer in that case.
  OnDead(player);
}

void AIActor::Test_Jump() {
  if (!AppSwitch::IsLog()) return;
  // Facing comes from rotationPos when it is set, else from the actor's own transform; the start
  // point is the actor's position either way.
  engine::Transform* turn = rotationPos.Get() ? rotationPos.Get() : transform();
  // From (0, 0, 0) facing (0, 0, 1) with a distance of 5, the jump ends at (0, 0, 5).
  const base::Vector3 end = transform()->position() + turn->forward() * static_cast<float>(Test_JumpDist);
  // 85 stands in only while no motion link is set.
  const float gravity = ActorMotionLinks::motion ? ActorMotionLinks::motion->ActorGravity() : 85.0f;
  TryJumpToPoint_Angle(end, Test_JumpAnle, gravity, nullptr, nullptr);
}

namespace {
// The caster's hooks; false (logged) when nothing serves them.
ActorTestSkillLink* TestSkills() {
  // The switch is tested before the registration, so with logging off an unregistered caster
  // raises no error.
  if (!AppSwitch::IsLog()) return nullptr;
  if (!ActorTestSkillLink::registered) GameUtils::Error("AIActor: no skill caster serves the test hooks");
  return ActorTestSkillLink::registered;
}
}  // namespace

void AIActor::Test_ChargeZF() {
  if (ActorTestSkillLink* skills = TestSkills()) skills->Test_UseBehaviourSkill(*this);
}

void AIActor::Test_ChargeToDotween() {
  // The caster gets a distance and a duration, the distance being seconds times speed: 0.5 s at
  // speed 10 gives 5. Test_ChargeToAstar passes the same pair.
  if (ActorTestSkillLink* skills = TestSkills())
    skills->Test_UseBehaviourSkill_Dotween(*this, Test_ChargeSec * static_cast<float>(Test_ChargeSpeed),
                                           Test_ChargeSec);
}

void AIActor::Test_ChargeToAstar() {
  if (ActorTestSkillLink* skills = TestSkills())
    skills->Test_UseBehaviourSkill_Astar(*this, Test_ChargeSec * static_cast<float>(Test_ChargeSpeed),
                                         Test_ChargeSec);
}

void AIActor::Test_Teleport() {
  if (ActorTestSkillLink* skills = TestSkills()) skills->Test_Teleport(*this, Test_TeleportType);
}

void AIActor::Test_UseSkillTarget() {
  if (ActorTestSkillLink* skills = TestSkills()) skills->Test_UseSkillTarget(*this, Test_SkillKey, false);
}

void AIActor::Test_UseSkillTargetOverHead() {
  // Differs from Test_UseSkillTarget only in the final flag, true here and false there.
  if (ActorTestSkillLink* skills = TestSkills()) skills->Test_UseSkillTarget(*this, Test_SkillKey, true);
}

}  // namespace halvane
