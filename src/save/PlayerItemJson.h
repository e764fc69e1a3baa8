#pragma once

// The JSON form of the player item record and its statuses, as the temporary item gains of a
// stage keep them: every public field under its own name, in declaration order.
#include "data/balance/MSP_ItemData.h"
#include "data/balance/MSP_Status.h"
#include "save/SaveJson.h"

namespace halvane::SaveJson {

template <>
struct JsonMembers<MSP_Status> {
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("statusData", s.statusData);
    v("id", s.id);
    v("statusReinforceAffected", s.statusReinforceAffected);
    v("reinforceBonusRate", s.reinforceBonusRate);
    v("statusOwnerType", s.statusOwnerType);
    v("statusElemetalType", s.statusElemetalType);
    v("skillATK", s.skillATK);
    v("skillATK_Rate", s.skillATK_Rate);
    v("ATK_Rate_ShotType", s.ATK_Rate_ShotType);
    v("meleeATK_Rate", s.meleeATK_Rate);
    v("rangeATK_Rate", s.rangeATK_Rate);
    v("magicATK_Rate", s.magicATK_Rate);
  }
};

template <>
struct JsonMembers<MSP_ItemData> {
  template <class S, class V>
  static void Members(S& s, V&& v) {
    s.VisitMembers(v);
    v("TotalPower", s.TotalPower);
    v("TotalPower_ATK", s.TotalPower_ATK);
    v("TotalPower_DEF", s.TotalPower_DEF);
    v("TotalPower_HP", s.TotalPower_HP);
    v("RealATKMin", s.RealATKMin);
    v("RealATKMax", s.RealATKMax);
    v("RealATKAvg", s.RealATKAvg);
    v("RealATKDelay", s.RealATKDelay);
    v("RealATKSpeed", s.RealATKSpeed);
    v("RealDEF", s.RealDEF);
    v("RealATKPerSec", s.RealATKPerSec);
    v("RealHP", s.RealHP);
  }
};

}  // namespace halvane::SaveJson
