/*
 * Gives a stat test one CoreStats wired to members it can edit directly. A test adds rows through
 * Row and the helpers built on it, adds heroes through AddHero, then works on stats and reads
 * single values with Value. The localization singleton is shared by the whole process, so the
 * fixture resets it before and after each test.
 */
#pragma once

// A hero stat builder over its own stat catalogue and balance rows, an open user data store on
// a memory device, and hero and item sets the test fills.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/stats/CoreStats.h"
#include "data/balance/StatusCatalogue.h"
#include "platform/Localization.h"
#include "save/MemoryStorage.h"
#include "save/UserSecureDataManager.h"

namespace halvane::testing {

class HeroStatsFixture : public ::testing::Test {
 protected:
  HeroStatsFixture() {
    catalogue.AddGameStats();
    store.Awake();
    store.Init();
    platform::Localization::Instance().Reset();
  }
  ~HeroStatsFixture() override { platform::Localization::Instance().Reset(); }

  // English texts for the keys given.
  void Texts(const std::vector<std::pair<std::string, std::string>>& terms) {
    nlohmann::json all = {{"languages", {"English"}}, {"terms", nlohmann::json::object()}};
    for (const auto& [key, text] : terms) all["terms"][key] = {{"English", text}};
    // A failed load returns from this helper only; the test body that called it still goes on.
    ASSERT_TRUE(platform::Localization::Instance().LoadText(all.dump()));
    platform::Localization::Instance().SetCurrentLanguage("English");
  }

  // Files a fresh row under the key, so a second call for the same key starts again from defaults:
  // HeroBaseNumber after HeroBase leaves Var_1 and Var_2 unset.
  template <class T>
  T& Row(const std::string& key) {
    auto row = std::make_shared<T>();
    row->Key = key;
    base::InsertOrReplace(catalogue.Rows().Rows<T>(), key, row);
    return *row;
  }
  MSP_Hero_Base& HeroBase(const std::string& key, std::vector<int32_t> var1, std::vector<int32_t> var2) {
    auto& row = Row<MSP_Hero_Base>(key);
    row.Var_1 = std::move(var1);
    row.Var_2 = std::move(var2);
    return row;
  }
  void HeroBaseNumber(const std::string& key, const std::string& number) {
    Row<MSP_Hero_Base>(key).Var_0 = std::vector<base::Text>{base::Text(number)};
  }
  void LevelRow(int32_t level, float gold, int32_t material0, int32_t material1) {
    auto& row = Row<MSP_Hero_EXP>("Hero_EXP_LV" + std::to_string(level));
    row.Gold_Cnt = gold;
    row.Hero_Exp_0_Cnt = material0;
    row.Hero_Exp_1_Cnt = material1;
  }
  std::shared_ptr<MSP_HeroData> AddHero(int32_t index, const std::string& costume, int32_t level,
                                        int32_t grade = 0) {
    auto hero = std::make_shared<MSP_HeroData>();
    hero->Index = index;
    hero->Key = base::Text(costume);
    hero->Level = level;
    hero->Grade = grade;
    heroes.UserData.insert_or_assign(index, hero);
    return hero;
  }
  // Gives 0 for a key the conversion does not know, instead of failing.
  static float Value(const MSP_Status& status, const std::string& key) {
    const auto index = MSP_Status::TryConvertStringKeyToIndex(key);
    return index ? status.ValueAt(*index) : 0;
  }

  StatusCatalogue catalogue;
  savetest::MemoryStorage storage;
  UserSecureDataManager store{storage};
  HeroesDataSet heroes;
  InventoryDataSet inventory;
  RecordingSkillAnalytics analytics;
  // Built from the members above, so it is declared last: constructed after them and destroyed
  // before them.
  CoreStats stats{catalogue.Rows(), store, heroes, inventory, &analytics};
};

}  // namespace halvane::testing
