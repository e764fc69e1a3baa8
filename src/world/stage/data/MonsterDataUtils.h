#pragma once

#include <cstdint>
#include <string_view>

namespace halvane {

// The attack-range class of a monster key, as the monsters' own rules give it. The stage rules
// only ask; the monster subsystem registers the answer.
struct MonsterDataUtils {
  enum class MonsterAttackRange : int32_t { None = 0, Melee = 1, SemiRange = 2, Range = 3, Boss = 4 };

  // The registered answer; the monsters' key table (MonsterRange) while nothing is registered.
  static MonsterAttackRange GetMonsterRange(std::string_view key);
  // The range class a monster key's text names, tested in this order, first match wins: "Boss";
  // "19"; "18", "17", "16"; "15"; "14"; "13"; "12", "11"; "10"; "9", "8"; "7"; "6", "5"; "4";
  // "3", "2", "1"; "0"; otherwise None. A key with "13" is Range although it holds "1" and "3".
  static MonsterAttackRange MonsterRange(std::string_view key) {
    using R = MonsterAttackRange;
    struct Entry {
      std::string_view text;
      R range;
    };
    static constexpr Entry table[] = {
        {"Boss", R::Boss},    {"19", R::SemiRange}, {"18", R::Melee},    {"17", R::Melee},
        {"16", R::Melee},     {"15", R::SemiRange}, {"14", R::Melee},    {"13", R::Range},
        {"12", R::SemiRange}, {"11", R::SemiRange}, {"10", R::Range},    {"9", R::SemiRange},
        {"8", R::SemiRange},  {"7", R::Range},      {"6", R::SemiRange}, {"5", R::SemiRange},
        {"4", R::Range},      {"3", R::Melee},      {"2", R::Melee},     {"1", R::Melee},
        {"0", R::Melee},
    };
    for (const Entry& entry : table) {
      if (key.find(entry.text) != std::string_view::npos) return entry.range;
    }
    return R::None;
  }
};

// What the stage rules need of the monsters' range rule.
class MonsterRangeLink {
 public:
  virtual ~MonsterRangeLink() = default;
  virtual MonsterDataUtils::MonsterAttackRange GetMonsterRange(std::string_view key) = 0;

  // Not owned; nullptr while none is registered (the key table then answers).
  static inline MonsterRangeLink* instance = nullptr;
};

inline MonsterDataUtils::MonsterAttackRange MonsterDataUtils::GetMonsterRange(std::string_view key) {
  return MonsterRangeLink::instance ? MonsterRangeLink::instance->GetMonsterRange(key) : MonsterRange(key);
}

}  // namespace halvane
