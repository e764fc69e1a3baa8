#pragma once

// A store on a memory device with the game's links faked: balance rows, the player's heroes,
// the running stage and the controlled hero's timed stats are what each test puts there.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/balance/HeroesDataSet.h"
#include "data/balance/MSPManager.h"
#include "data/balance/StoreFixtures.h"
#include "engine/DeviceClock.h"
#include "save/MemoryStorage.h"
#include "save/UserSecureDataManager.h"

namespace stagekeys {

class FakeLinks final : public halvane::UserDataGameLinks {
 public:
  struct TimeStat {
    float seconds;
    std::function<void()> onComplete;
  };

  FakeLinks()
      : balance(std::make_shared<halvane::testing::CountingLoader>(), halvane::testing::TestCipher()) {}

  halvane::MSPManager* Balance() override { return &balance; }
  const halvane::HeroesDataSet* Heroes() override { return &heroes; }
  std::optional<halvane::StageLoadData::RunningStage> RunningStage() override { return running; }
  bool AddPlayerTimeStat(engine::Component&, float seconds, std::function<void()> onComplete) override {
    if (!hasPlayer) return false;
    timeStats.push_back({seconds, std::move(onComplete)});
    return true;
  }

  // A hero of the player wearing `costume`.
  void AddHero(int32_t index, const std::string& costume) {
    auto hero = std::make_shared<halvane::MSP_HeroData>();
    hero->Index = index;
    hero->Key = costume;
    heroes.UserData.insert_or_assign(index, hero);
  }

  halvane::MSPManager balance;
  halvane::HeroesDataSet heroes;
  std::optional<halvane::StageLoadData::RunningStage> running;
  bool hasPlayer = false;
  std::vector<TimeStat> timeStats;
};

class StageKeysTest : public ::testing::Test {
 public:
  StageKeysTest() : scoped_(clock) {
    store.Awake();
    store.Init();
    store.SetGameLinks(&links);
  }

  // The stored text of a key (in the file image), or none.
  std::optional<std::string> Stored(const std::string& key) {
    auto& image = storage.lastOpened->image();
    const auto it = image.find("USD_" + key);
    if (it == image.end() || it->second.IsNull()) return std::nullopt;
    return it->second.str();
  }
  void Put(const std::string& key, const std::string& text) { store.SetData(key, base::Text(text)); }
  bool ImageEmpty() const { return storage.lastOpened->image().empty(); }

  engine::ManualClock clock{base::DateTime(2026, 4, 1, 12, 0, 0, 0, base::DateTimeKind::Utc)};
  savetest::MemoryStorage storage;
  FakeLinks links;
  halvane::UserSecureDataManager store{storage};

 private:
  engine::ScopedClock scoped_;
};

}  // namespace stagekeys
