#pragma once

// The plain records that timed stat changes and heals over time read: the HUD duration icon of
// an effect, a skill's status controls, and a potion with its controls. The skill subsystem
// builds them from the balance rows (and adds the rest of a skill's fields); the actor only
// reads what is declared here.

#include <cstdint>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "battle/stats/SkillRecords.h"
#include "common/GameDefine.h"
#include "engine/Object.h"

namespace halvane {

class AIActor;

// One icon of the HUD's row of running effects: what it shows and when it ends.
struct Data_DurationItem {
  engine::Ref<AIActor> caster;
  std::string key;
  std::string iconKey;
  GameDefine::BuffProfitType buffProfitType = GameDefine::BuffProfitType::Buff;
  base::DateTime endTime;
  float duration = 0;
  // The end time is absolute (a saved effect restored with its end) and the HUD checks it
  // against the clock.
  bool CheckDateTime = false;
  // No end: the icon shows full and counts nothing down.
  bool EndLess = false;

  Data_DurationItem() = default;
  // No key; ends at the given time.
  Data_DurationItem(std::string icon, GameDefine::BuffProfitType type, float duration, base::DateTime end);
  // No key; ends `seconds` of game time from now.
  Data_DurationItem(std::string icon, GameDefine::BuffProfitType type, float duration, float seconds);
  Data_DurationItem(AIActor* caster, std::string key, std::string icon, GameDefine::BuffProfitType type,
                    float duration, base::DateTime end);
  // Endless exactly when the duration is -1.
  Data_DurationItem(AIActor* caster, std::string key, std::string icon, GameDefine::BuffProfitType type,
                    float duration, float seconds);
};

// An ability card's skill: several controls that take effect together.
struct Data_SelectionBuffSkill : Data_Skill {
  std::vector<Data_Skill_StatusControl> skillStatusControlList;
};

struct Data_Potion_StatusControl {
  std::string name;
  GameDefine::PotionType potionType = GameDefine::PotionType::None;
  float var0 = 0, var1 = 0, var2 = 0, var3 = 0;

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("name", s.name);
    v("potionType", s.potionType);
    v("var0", s.var0);
    v("var1", s.var1);
    v("var2", s.var2);
    v("var3", s.var3);
  }
};

// A potion as drunk. Its JSON text (these members, in this order) is its identity in the saved
// record of potions in effect, so the member list must not change.
struct Data_Potion {
  std::string key;
  float duration = 0;
  float delay = 0;
  std::vector<std::string> noDuplication;
  std::vector<Data_Potion_StatusControl> potionStatusControls;

  // The item icon of the potion's row, read at each use; empty when the row is missing.
  std::string Icon() const;

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("key", s.key);
    v("duration", s.duration);
    v("delay", s.delay);
    v("noDuplication", s.noDuplication);
    v("potionStatusControls", s.potionStatusControls);
  }
};

}  // namespace halvane
