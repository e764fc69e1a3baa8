/*
 * Sets up the surroundings a running stage needs and takes them down again after each test. The
 * links hand the stage code the fixture's own balance and user data stores, and the store gets
 * links to the same balance, so both sides read the same rows. Tests add rows with AddStage, queue
 * numbers in the scripted random, and look at the log, the top bar's calls or the saved texts
 * afterwards.
 */
#pragma once

// The running stage data's neighbours faked: a balance store, a user data store on a memory
// device, the maps' monster lists, a recording top bar and a scripted engine random.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/AppSwitch.h"
#include "core/ScriptedRandom.h"
#include "data/balance/MSPManager.h"
#include "data/balance/StoreFixtures.h"
#include "engine/DeviceClock.h"
#include "engine/Log.h"
#include "save/MemoryStorage.h"
#include "save/UserSecureDataManager.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/data/UI_TopLink.h"

namespace stagedata {

// Holds references only, so both stores must outlive it.
class FakeStageDataLinks final : public halvane::StageDataLinks {
 public:
  FakeStageDataLinks(halvane::MSPManager& balance, halvane::UserSecureDataManager& store)
      : balance_(balance), store_(store) {}
  halvane::MSPManager* Balance() override { return &balance_; }
  halvane::UserSecureDataManager* UserData() override { return &store_; }
  halvane::RecordPtr<halvane::MSP_TileMonsterDataSet> MonsterList(std::string_view mapName) override {
    // Every request is recorded, including those for maps without a list, which get null.
    asked.emplace_back(mapName);
    const auto it = monsterLists.find(std::string(mapName));
    return it == monsterLists.end() ? nullptr : it->second;
  }

  std::map<std::string, halvane::RecordPtr<halvane::MSP_TileMonsterDataSet>> monsterLists;
  std::vector<std::string> asked;

 private:
  halvane::MSPManager& balance_;
  halvane::UserSecureDataManager& store_;
};

// The user data store's view of the game: the same balance store.
class StoreGameLinks final : public halvane::UserDataGameLinks {
 public:
  explicit StoreGameLinks(halvane::MSPManager& balance) : balance_(balance) {}
  halvane::MSPManager* Balance() override { return &balance_; }

 private:
  halvane::MSPManager& balance_;
};

// The members' order matters: each is declared after those it refers to, so it is built later and
// destroyed earlier. The links come after the stores, and the scoped clock and random come last.
class StageDataTest : public ::testing::Test {
 protected:
  StageDataTest() : scopedClock_(clock), scopedRandom_(nullptr, &random) {
    // Logging is switched on because many tests check the log lines.
    halvane::AppSwitch::SetIsLog(true);
    store.Awake();
    store.Init();
    store.SetGameLinks(&storeLinks);
    halvane::StageDataLinks::SetInstance(&links);
  }
  ~StageDataTest() override {
    // The links and the running slot are shared by the whole program, so they are cleared here,
    // while the members they point to still exist. A later test would otherwise start with this
    // one's state.
    halvane::StageDataLinks::SetInstance(nullptr);
    halvane::RunningStageData::Clear();
    halvane::AppSwitch::SetIsLog(false);
  }

  // A NormalStage row "Chapter{c}_Stage{s}" with the given layout text and EXP rates.
  halvane::RecordPtr<halvane::MSP_NormalStage> AddStage(int32_t chapter, int32_t stage, std::string mapData,
                                                        std::vector<float> expRates = {1.0f}) {
    // StageKey builds the same key the loader looks up, so a row added here is found by its
    // chapter and stage numbers.
    auto row =
        halvane::testing::Row<halvane::MSP_NormalStage>(halvane::StageDataSet::StageKey(chapter, stage));
    row->ChapterID = chapter;
    row->MapData = std::move(mapData);
    row->AutoBalance_MobEXP_Rate = std::move(expRates);
    row->AutoBalance_MobHP_Rate = std::vector<float>{1.0f, 2.0f};
    row->DropID_List = std::vector<base::Text>{"Drop_Normal", "Drop_Hard"};
    row->DropItemLVMin_List = std::vector<float>{1.0f, 2.0f};
    row->DropItemLVMax_List = std::vector<float>{3.0f, 4.0f};
    row->PlayLimitTime = std::vector<int32_t>{300, 180};
    // The row says Boss while a freshly loaded stage starts at Normal, which lets tests tell the
    // row's final condition from the current one.
    row->StageType = static_cast<int32_t>(halvane::GameDefine::StageClearCondition::Boss);
    balance.SetRow(row->Key.str(), row);
    return row;
  }

  // Reads what really reached the storage, past the store's own getters. A missing key and a null
  // value both give none. The storage must have been opened before.
  std::optional<std::string> Stored(const std::string& key) {
    auto& image = storage.lastOpened->image();
    const auto it = image.find("USD_" + key);
    if (it == image.end() || it->second.IsNull()) return std::nullopt;
    return it->second.str();
  }

  engine::ManualClock clock{base::DateTime(2026, 4, 1, 12, 0, 0, 0, base::DateTimeKind::Utc)};
  savetest::MemoryStorage storage;
  halvane::UserSecureDataManager store{storage};
  halvane::MSPManager balance{std::make_shared<halvane::testing::CountingLoader>(),
                              halvane::testing::TestCipher()};
  FakeStageDataLinks links{balance, store};
  StoreGameLinks storeLinks{balance};
  halvane::testing::ScriptedEngineRandom random;
  halvane::RecordingUI_Top top;
  engine::LogCapture log;

 private:
  // Declared after the clock and the random they put in place, so they are gone before either of
  // those is destroyed.
  engine::ScopedClock scopedClock_;
  halvane::GameUtils::ScopedRandom scopedRandom_;
};

}  // namespace stagedata
