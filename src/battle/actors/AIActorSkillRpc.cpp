// The remote call that puts a skill's status effect on a target on every client.
#include <string>
#include <variant>
#include <vector>

#include "battle/actors/AIActor.h"
#include "core/GameUtils.h"
#include "data/balance/BalanceRows.h"
#include "engine/network/NetworkView.h"

namespace halvane {

namespace {

// The status effect named by the skill row of the key: a hero row for a hero-flagged sender, a
// monster row for a monster; none otherwise or when a row is missing.
RecordPtr<MSP_StatusEffect> SkillStatusEffect(const AIActor& sender, const std::string& key) {
  // Fetched once, so the skill row and the status effect row come from the same set of tables.
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  std::string effectKey;
  if (GameDefine::HasFlag(sender.actorType, GameDefine::AiActorType::Hero)) {
    const auto& table = rows->Rows<MSP_Hero_Skill>();
    const auto it = table.find(key);
    // A key can be present with a null row, so both are ruled out before the row is read.
    if (it == table.end() || !it->second) return nullptr;
    effectKey = it->second->StatusEffect_ID.str();
  } else if (sender.actorType == GameDefine::AiActorType::Monster) {
    const auto& table = rows->Rows<MSP_Monster_Skill>();
    const auto it = table.find(key);
    if (it == table.end() || !it->second) return nullptr;
    effectKey = it->second->StatusEffect_ID.str();
  } else {
    return nullptr;
  }
  // An empty id and "0" both mean that the skill has no status effect, so the effect table is not
  // searched for them.
  if (effectKey.empty() || effectKey == "0") return nullptr;
  const auto& effects = rows->Rows<MSP_StatusEffect>();
  const auto it = effects.find(effectKey);
  return it == effects.end() ? nullptr : it->second;
}

}  // namespace

void AIActor::SendAppendBuffRpc(AIActor* target, const std::string& skillKey) {
  if (!photonView) return;
  // A null target and a target without a view are both sent as -1.
  const int32_t targetId = target && target->photonView ? target->photonView->viewID() : -1;
  photonView->Rpc("UseAppendBuffRpc", photonView->viewID(), targetId, skillKey);
}

void AIActor::RegisterAppendBuffRpc() {
  // Unlike RegisterNetworkCalls, this does not look the view up, so photonView must be set before
  // the call or nothing is registered.
  if (!photonView) return;
  using engine::NetType;
  // The three types stand for the sender's view id, the target's view id and the skill key, in the
  // order SendAppendBuffRpc passes them.
  photonView->RegisterRpc("UseAppendBuffRpc", {NetType::Int, NetType::Int, NetType::Text},
                          [this](const std::vector<engine::NetValue>& a, const engine::RpcInfo&) {
                            // photonView is read again when the call arrives, because the handler
                            // runs long after registration and the view or its room may be gone by
                            // then.
                            engine::NetworkRoom* room = photonView ? photonView->room() : nullptr;
                            if (!room) return;
                            engine::NetworkView* senderView = room->Find(std::get<int32_t>(a[0]));
                            engine::NetworkView* targetView = room->Find(std::get<int32_t>(a[1]));
                            AIActor* sender = senderView ? senderView->GetComponent<AIActor>() : nullptr;
                            AIActor* target = targetView ? targetView->GetComponent<AIActor>() : nullptr;
                            // Either lookup fails when the id is not in the room or its object has
                            // no AIActor. The actor's kind is not tested, so monsters with a view
                            // count.
                            if (!sender || !target) {
                              GameUtils::Log("UseAppendBuffRpc: sender or target not found");
                              return;
                            }
                            // The sender's type picks the skill table, and a null result leaves
                            // the target unchanged.
                            if (auto row = SkillStatusEffect(*sender, std::get<std::string>(a[2])))
                              target->AppendBuff(row, sender);
                          });
}

}  // namespace halvane
