#pragma once

#include <cstdint>
#include <string_view>

namespace halvane {

// The attack-range class of a monster key, as the monsters' own rules give it. The stage rules
// only ask; the monster subsystem registers the answer.
struct MonsterDataUtils {
  enum class MonsterAttackRange : int32_t { None = 0, Melee = 1, SemiRange = 2, Range = 3, Boss = 4 };

  // The registered answer; None while nothing is registered.
  static MonsterAttackRange GetMonsterRange(std::string_view key);
};

// What the stage rules need of the monsters' range rule.
class MonsterRangeLink {
 public:
  virtual ~MonsterRangeLink() = default;
  virtual MonsterDataUtils::MonsterAttackRange GetMonsterRange(std::string_view key) = 0;

  // Not owned; nullptr while the monster subsystem has registered none.
  static inline MonsterRangeLink* instance = nullptr;
};

inline MonsterDataUtils::MonsterAttackRange MonsterDataUtils::GetMonsterRange(std::string_view key) {
  return MonsterRangeLink::instance ? MonsterRangeLink::instance->GetMonsterRange(key)
                                    : MonsterAttackRange::None;
}

}  // namespace halvane
