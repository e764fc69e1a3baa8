/*
 * The helpers build rows in memory and file them in the catalogue's tables under their key. Each
 * returns a reference to the filed row, so a test can go on changing fields until the code under
 * test reads them.
 */
#pragma once

// Balance rows and the stat catalogue for the skill tests, with helpers for skill and monster
// rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/OrderedMap.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/StatusCatalogue.h"

namespace halvane::testing {

class SkillRows {
 public:
  SkillRows() { catalogue.AddGameStats(); }

  template <class T>
  T& Row(const std::string& key) {
    // The local pointer ends with the call, so the returned reference is good only while the table
    // keeps the row. A reused key replaces the earlier row.
    auto row = std::make_shared<T>();
    row->Key = key;
    base::InsertOrReplace(catalogue.Rows().Rows<T>(), key, row);
    return *row;
  }
  MSP_Hero_Skill& HeroSkill(const std::string& key, int32_t index, float coolTime, int32_t property = 1) {
    auto& row = Row<MSP_Hero_Skill>(key);
    row.Index = index;
    row.CoolTime = coolTime;
    row.SkillProperty = property;
    row.SkillType = 1;
    return row;
  }
  MSP_Monster_Skill& MonsterSkill(const std::string& key, int32_t index, float coolTime, int32_t type = 1) {
    auto& row = Row<MSP_Monster_Skill>(key);
    row.Index = index;
    row.CoolTime = coolTime;
    row.SkillProperty = 1;
    row.SkillType = type;
    return row;
  }

  StatusCatalogue catalogue;
};

}  // namespace halvane::testing
