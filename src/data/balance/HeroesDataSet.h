#pragma once

#include <cstdint>

#include "base/OrderedMap.h"
#include "data/balance/MSP_HeroData.h"

namespace halvane {

// The player's heroes by hero index; each record's Index equals the key it is filed under.
// The hub holds one and replaces its records from the game server's answers.
struct HeroesDataSet {
  using Heroes = base::OrderedMap<int32_t, RecordPtr<MSP_HeroData>>;

  Heroes UserData;

  Heroes& data() { return UserData; }
  const Heroes& data() const { return UserData; }
};

}  // namespace halvane
