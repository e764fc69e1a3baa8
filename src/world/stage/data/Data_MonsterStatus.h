#pragma once

namespace halvane {

// A monster's status record; it carries nothing yet, the monster's stats live in its status.
struct Data_MonsterStatus {
  Data_MonsterStatus() = default;
};

}  // namespace halvane
