#pragma once

// The JSON form of the player records (items, their stat containers, mails) that the store
// keeps as text: every public field in declaration order under its own name, the members that
// travel on the wire first. Include this header wherever such a record is written or read as
// JSON, so every reader sees the same member list.

#include "data/balance/MSP_ItemData.h"
#include "data/balance/MSP_MailData.h"
#include "data/balance/MSP_Status.h"
#include "data/save/SaveJson.h"

namespace halvane::SaveJson {

template <>
struct JsonMembers<MSP_Status> {
  template <class S, class V>
  static void Members(S& s, V&& v) {
    s.VisitMembers(v);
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

template <>
struct JsonMembers<MSP_MailData> {
  template <class S, class V>
  static void Members(S& s, V&& v) {
    s.VisitMembers(v);
  }
};

}  // namespace halvane::SaveJson
