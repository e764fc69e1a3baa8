#pragma once

#include <cstdint>

#include "common/GameDefine.h"

// One entry of the hero limit-break log, the JSON list under "HeroLimitBreakLog", newest
// first. Its JSON members are short names to keep the growing log small.
namespace halvane {

struct HeroLimitBreakLog {
  int64_t date = 0;  // game-time ticks of the limit break
  GameDefine::LimitBreakType type = GameDefine::LimitBreakType::Status;
  GameDefine::LimitBreakCostType costType = GameDefine::LimitBreakCostType::AnimaSoul;
  int32_t useSoulGear = 0;
  int32_t useAnimaSoul = 0;
  int32_t useDiamond = 0;

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("dt", s.date);
    v("t", s.type);
    v("c", s.costType);
    v("s", s.useSoulGear);
    v("a", s.useAnimaSoul);
    v("d", s.useDiamond);
  }
  bool operator==(const HeroLimitBreakLog&) const = default;
};

}  // namespace halvane
