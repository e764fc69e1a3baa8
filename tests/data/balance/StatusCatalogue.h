/*
 * Feeds stat tests with hand-made rows and scripted random draws. A test creates the catalogue,
 * adds rows, and only then uses a status, because the index tables are built from the current rows
 * at their first use and stay fixed until they are reset. Values are then written by key and read
 * back through getters. Pair getters ask the random source for a number between the two halves,
 * and the test scripts that number and checks the range asked for.
 */
#pragma once

// A stat catalogue for the stat container's tests: Status_Type and Status_Calculation rows in
// a store of their own, installed as the current store, with the index tables dropped before
// and after so each test builds them from its own rows.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/GameUtilsRandom.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/MSP_Status.h"

namespace halvane::testing {

// Catalogues may be nested: the inner one is current for its lifetime, and afterwards the outer
// one's rows are indexed again at the next use.
class StatusCatalogue {
 public:
  // The reset only drops the tables. Nothing is built here, so rows can still be added after
  // construction.
  StatusCatalogue() : scope_(rows_) { MSP_Status::ResetStringKeyList(); }
  // This body runs before the members are destroyed, so the tables are dropped while this store is
  // still installed.
  ~StatusCatalogue() { MSP_Status::ResetStringKeyList(); }
  StatusCatalogue(const StatusCatalogue&) = delete;
  StatusCatalogue& operator=(const StatusCatalogue&) = delete;

  // A catalogue row; returned so a test can fill the presentation columns.
  MSP_Status_Type& Type(const std::string& key, std::vector<int32_t> useVar, int32_t optionType = 0) {
    // A row added once the tables are built has no index until MSP_Status::ResetStringKeyList is
    // called.
    auto row = std::make_shared<MSP_Status_Type>();
    row->Key = key;
    row->UseVar = std::move(useVar);
    row->OptionType = optionType;
    row->StatusFildType = "float";
    base::InsertOrReplace(rows_.Rows<MSP_Status_Type>(), key, row);
    return *row;
  }
  // A row without a UseVar list.
  void NoUseVar(const std::string& key) { Type(key, {}).UseVar.reset(); }
  // "Status_Type_" + name, one value or a pair.
  MSP_Status_Type& One(const std::string& name, int32_t optionType = 0) {
    // A single-value row takes one index, that of its bare key.
    return Type("Status_Type_" + name, {0}, optionType);
  }
  MSP_Status_Type& Pair(const std::string& name, int32_t optionType = 0) {
    // A pair takes three indexes in a row: the bare key, then "_0" and "_1". After One("Ahead") at
    // 0, Pair("AheadPair") takes 1 to 3.
    return Type("Status_Type_" + name, {0, 1}, optionType);
  }
  // Derived stats use their key without a prefix. They get an index but no Status_Type row, so
  // SetStatus stores nothing for them while BuffStatus does.
  void Calculation(const std::string& key) {
    auto row = std::make_shared<MSP_Status_Calculation>();
    row->Key = key;
    base::InsertOrReplace(rows_.Rows<MSP_Status_Calculation>(), key, row);
  }

  // Every stat the named getters read, by the shape of its getter, and the derived stats of
  // the final-value formulas and the setters.
  void AddGameStats() {
#define HALVANE_TEST_ONE_(name) One(#name);
#define HALVANE_TEST_PAIR_(name) Pair(#name);
    HALVANE_STATUS_GROUP_A(HALVANE_TEST_ONE_)
    HALVANE_STATUS_GROUP_B(HALVANE_TEST_ONE_)
    HALVANE_STATUS_GROUP_C(HALVANE_TEST_PAIR_)
    HALVANE_STATUS_GROUP_D(HALVANE_TEST_PAIR_)
#undef HALVANE_TEST_ONE_
#undef HALVANE_TEST_PAIR_
    Pair("ATK_Base");
    Pair("ATK_Critical");
    // As a pair, Vampire has its halves filled by SetStatus, yet its bare key keeps an index of
    // its own that a getter can read.
    Pair("Vampire");
    One("Arrow_Equip_Count");
    for (const char* key : {"FinalNormalMeleeATK",
                            "FinalNormalRangeATK",
                            "FinalNormalMagicATK",
                            "FinalSkillMeleeATK",
                            "FinalSkillRangeATK",
                            "FinalSkillMagicATK",
                            "FinalPhysicalMeleeATK",
                            "FinalPhysicalRangeATK",
                            "FinalMagicATK",
                            "FinalHit",
                            "FinalCriticalChance",
                            "FinalCriticalATK",
                            "FinalFireATK",
                            "FinalWaterATK",
                            "FinalLandATK",
                            "FinalWindATK",
                            "FinalLightATK",
                            "FinalDarkATK",
                            "FinalSpiritATK",
                            "BT_DamageNormalMelee",
                            "BT_DamageNormalRange",
                            "BT_DamageNormalMagic",
                            "BT_DamageSkillMelee",
                            "BT_DamageSkillRange",
                            "BT_DamageSkillMagic",
                            "BT_DamageCritical",
                            "BT_DamageFire",
                            "BT_DamageWater",
                            "BT_DamageLand",
                            "BT_DamageWind",
                            "BT_DamageLight",
                            "BT_DamageDark",
                            "BT_DamageSpirit",
                            "FinalPhysicalMeleeDEF",
                            "FinalPhysicalRangeDEF",
                            "FinalMagicDEF",
                            "FinalFireDEF",
                            "FinalWaterDEF",
                            "FinalLandDEF",
                            "FinalWindDEF",
                            "FinalLightDEF",
                            "FinalDarkDEF",
                            "FinalSpiritDEF",
                            "FinalEvade",
                            "FinalRangeEvade",
                            "FinalCriticalEvade",
                            "FinalCriticalDEF",
                            "BT_DEFRateNormalMelee",
                            "BT_DEFRateNormalRange",
                            "BT_DEFRateNormalMagic",
                            "BT_DEFRateCritical",
                            "BT_DEFRateFire",
                            "BT_DEFRateWater",
                            "BT_DEFRateLand",
                            "BT_DEFRateWind",
                            "BT_DEFRateLight",
                            "BT_DEFRateDark",
                            "BT_DEFRateSpirit",
                            "BT_HitMelee",
                            "BT_HitRange",
                            "BT_HitMagic",
                            "BT_HitCritical",
                            "FinalHP",
                            "WeaponMinATK",
                            "WeaponMaxATK",
                            "WeaponATK"}) {
      Calculation(key);
    }
  }

  // This catalogue's own store, even while a nested one is current. Changing it does not alter
  // tables already built.
  IBalanceRows& Rows() { return rows_; }

 private:
  // Must stay declared before scope_, which is constructed from it and has to be destroyed first.
  BalanceRowsTable rows_;
  ScopedBalanceRows scope_;
};

// The engine's float draws given as fractions of the asked range (0 the first end, 1 the
// second), with every asked range recorded. Running out fails the test.
class FractionEngineRandom final : public EngineRandomSource {
 public:
  FractionEngineRandom(std::initializer_list<float> fractions = {})
      : EngineRandomSource(1), fractions_(fractions) {}
  void Push(float fraction) { fractions_.push_back(fraction); }
  float Range(float min, float max) override {
    // Recorded before the empty check, so an unscripted draw shows up here too.
    ranges.emplace_back(min, max);
    if (fractions_.empty()) {
      ADD_FAILURE() << "unscripted float draw in [" << min << ", " << max << "]";
      // The failure is not fatal, so a value is still needed for the test to run on.
      return min;
    }
    const float t = fractions_.front();
    fractions_.pop_front();
    // Fractions are not clamped. For the range 2 to 8, 0.25 gives 2 + 6 * 0.25 = 3.5 and 1 gives
    // 8.
    return min + (max - min) * t;
  }
  // Zero after a read shows that every scripted draw was used.
  size_t Left() const { return fractions_.size(); }

  // Grows with each draw until the test clears it, so clear it before comparing a single read.
  std::vector<std::pair<float, float>> ranges;

 private:
  std::deque<float> fractions_;
};

}  // namespace halvane::testing
