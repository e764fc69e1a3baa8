#pragma once

// The JSON form of the player mail record, as the local mail lists keep it: its members under
// their own names, each attached item in the item's JSON form.
#include "data/balance/MSP_MailData.h"
#include "save/PlayerItemJson.h"
#include "save/SaveJson.h"

namespace halvane::SaveJson {

template <>
struct JsonMembers<MSP_MailData> {
  template <class S, class V>
  static void Members(S& s, V&& v) {
    s.VisitMembers(v);
  }
};

}  // namespace halvane::SaveJson
