// The mixed-type hit and the questions about who has attacked this actor, answered from the
// aggro records that name it as victim.
#include "battle/actors/AIActor.h"
#include "engine/Transform.h"

namespace halvane {

void AIActor::BeHit_Mixed(HitType mainHitType, const HitTypeWeights& hitTypes, int skill, const MSP_Status*,
                          AIActor* from) {
  if (!CheckActive() || !ActorLinks::stage) return;
  AfterBeHit(from, ActorLinks::stage->GetMixedDamage(mainHitType, hitTypes, skill, from, this));
}

bool AIActor::HadAttacker() const {
  if (!ActorLinks::aggro) return false;
  for (const auto& record : ActorLinks::aggro->GetAggroDataVictim(this)) {
    if (record.attacker && record.attacker->CheckActive()) return true;
  }
  return false;
}

AIActor* AIActor::GetFirstAttacker() const {
  if (!ActorLinks::aggro) return nullptr;
  const auto record = ActorLinks::aggro->GetAggroDataFirstAttacker(this);
  if (!record) return nullptr;
  AIActor* attacker = record->attacker.Get();
  return attacker && attacker->CheckActive() ? attacker : nullptr;
}

// The nearest of the active attackers by squared 3D distance, strictly under the squared
// range; among equal distances the earlier record wins. Hidden attackers and records whose
// attacker is gone are passed over, in both forms.
AIActor* AIActor::NearestAttacker(float range) const {
  if (!ActorLinks::aggro) return nullptr;
  const base::Vector3 from = transform()->position();
  AIActor* best = nullptr;
  float bestDistance = range;
  for (const auto& record : ActorLinks::aggro->GetAggroDataVictim(this)) {
    AIActor* attacker = record.attacker.Get();
    if (!attacker || !attacker->CheckActive() || !attacker->gameObject()->activeSelf()) continue;
    const float distance = (attacker->transform()->position() - from).sqrMagnitude();
    if (distance < bestDistance) {
      best = attacker;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace halvane
