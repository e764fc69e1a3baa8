// The stat index tables and the container's value operations.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/AppSwitch.h"
#include "data/balance/MSP_Status.h"
#include "data/balance/StatusCatalogue.h"
#include "data/serialization/Serializer.h"
#include "platform/LogSink.h"

using halvane::MSP_Status;
using halvane::StatusKeyNotFound;
using halvane::testing::StatusCatalogue;

namespace {

// Rows A (one value), B (a pair) and C (three values) and the derived stat FinalHP.
void AddExampleRows(StatusCatalogue& catalogue) {
  catalogue.Type("A", {0});
  catalogue.Type("B", {0, 1});
  catalogue.Type("C", {0, 1, 2});
  catalogue.Calculation("FinalHP");
}

std::vector<std::pair<uint16_t, float>> Entries(const MSP_Status& status) {
  std::vector<std::pair<uint16_t, float>> entries;
  for (const auto& [index, value] : status.Values()) entries.emplace_back(index, value);
  return entries;
}

}  // namespace

TEST(StatusIndex, RowsGetIndexesInOrderAndKeepThemWhenTheSchemaIsReplaced) {
  StatusCatalogue catalogue;
  AddExampleRows(catalogue);
  catalogue.NoUseVar("D");
  MSP_Status first;

  struct Case {
    const char* key;
    uint16_t index;
    const char* row;  // the catalogue row of the index, or none
  };
  const Case cases[] = {
      {"A", 0, "A"}, {"B", 1, "B"}, {"B_0", 2, "B"}, {"B_1", 3, "B"}, {"FinalHP", 4, nullptr}};
  auto check = [&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      EXPECT_EQ(c.index, MSP_Status::ConvertStringKeyToIndex(c.key));
      EXPECT_EQ(c.key, MSP_Status::ConvertIndexToStringKey(c.index));
      EXPECT_TRUE(MSP_Status::IsIndexKeyContain(c.index));
      const auto row = MSP_Status::GetGDEByIndex(c.index);
      if (c.row) {
        ASSERT_TRUE(row);
        EXPECT_EQ(c.row, row->Key);
      } else {
        EXPECT_FALSE(row);
      }
    }
    for (const char* missing : {"C", "C_0", "D", "A_0"}) {
      EXPECT_FALSE(MSP_Status::IsStringKeyContain(missing)) << missing;
      EXPECT_THROW(MSP_Status::ConvertStringKeyToIndex(missing), StatusKeyNotFound) << missing;
    }
    EXPECT_FALSE(MSP_Status::IsIndexKeyContain(5));
    EXPECT_FALSE(MSP_Status::GetGDEByIndex(5));
    EXPECT_THROW(MSP_Status::ConvertIndexToStringKey(5), StatusKeyNotFound);
  };
  check();

  // The tables are built once per run: a new catalogue in the store renumbers nothing.
  auto& types = catalogue.Rows().Rows<halvane::MSP_Status_Type>();
  types.clear();
  catalogue.Type("Z", {0});
  catalogue.Type("B", {0, 1});
  MSP_Status second;
  check();
  EXPECT_FALSE(MSP_Status::IsStringKeyContain("Z"));
}

TEST(StatusIndex, AStatusMadeBeforeTheCatalogueArrivesDoesNotFreezeEmptyTables) {
  StatusCatalogue catalogue;
  halvane::AppSwitch::Scoped logBuild(true);
  platform::LogCapture log;
  MSP_Status early;  // as a record decoded before the boot's balance download
  EXPECT_FALSE(MSP_Status::IsStringKeyListBuilt());
  EXPECT_TRUE(log.Lines().empty()) << "making a status is no use of the tables";

  EXPECT_THROW(early.BuffStatus("A", 1), StatusKeyNotFound);
  EXPECT_TRUE(log.Contains("used before the Status_Type rows are loaded"));
  EXPECT_FALSE(MSP_Status::IsStringKeyListBuilt());
  EXPECT_EQ(0, early.Count());

  AddExampleRows(catalogue);
  early.BuffStatus("B_1", 2);
  EXPECT_TRUE(MSP_Status::IsStringKeyListBuilt());
  EXPECT_EQ(3, MSP_Status::ConvertStringKeyToIndex("B_1"));
  EXPECT_EQ(2.0f, early.ValueAt(3));
}

TEST(StatusIndex, MakingAStatusOnAnyThreadBuildsNoTablesAndGivesItsOwnId) {
  StatusCatalogue catalogue;
  AddExampleRows(catalogue);
  // The in-process server's workers make statuses for the records they hand out while the
  // client's main thread plays: making one must not build the tables from the client's store.
  constexpr int PerThread = 200;
  std::vector<std::string> ids[2];
  std::thread workers[2];
  for (int t = 0; t < 2; ++t)
    workers[t] = std::thread([&ids, t] {
      for (int i = 0; i < PerThread; ++i) ids[t].push_back(MSP_Status().id);
    });
  for (std::thread& worker : workers) worker.join();
  EXPECT_FALSE(MSP_Status::IsStringKeyListBuilt());

  std::set<std::string> distinct;
  for (const auto& made : ids)
    for (const std::string& id : made) {
      EXPECT_EQ(32u, id.size()) << id;
      distinct.insert(id);
    }
  EXPECT_EQ(2u * PerThread, distinct.size());

  MSP_Status used;
  used.BuffStatus("A", 1);  // the first use builds them
  EXPECT_TRUE(MSP_Status::IsStringKeyListBuilt());
  EXPECT_EQ(1.0f, used.ValueAt(0));
}

TEST(StatusValues, SetStatusStoresByTheRowsUseVar) {
  StatusCatalogue catalogue;
  AddExampleRows(catalogue);
  catalogue.NoUseVar("D");
  catalogue.Type("E", {});

  struct Case {
    const char* key;
    std::vector<std::pair<uint16_t, float>> stored;
    bool fails;
  };
  const Case cases[] = {
      {"A", {{0, 5}}, false},          // first value under the key
      {"B", {{2, 5}, {3, 7}}, false},  // the halves, never the pair's own key
      {"FinalHP", {}, false},          // no catalogue row: nothing, no error
      {"Unknown", {}, false},          //
      {"D", {}, false},                // a row without UseVar stores nothing
      {"E", {}, false},                // nor does an empty UseVar
      {"C", {}, true},                 // C_0 has no index: fails, and stores nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    MSP_Status status;
    if (c.fails) {
      EXPECT_THROW(status.SetStatus(c.key, 5, 7, 9, 11), StatusKeyNotFound);
    } else {
      status.SetStatus(c.key, 5, 7, 9, 11);
    }
    EXPECT_EQ(c.stored, Entries(status));
  }

  // A second write replaces the values in place.
  MSP_Status status;
  status.SetStatus("A", 1, 0, 0, 0);
  status.SetStatus("B", 2, 3, 0, 0);
  status.SetStatus("A", 4, 0, 0, 0);
  EXPECT_EQ((std::vector<std::pair<uint16_t, float>>{{0, 4}, {2, 2}, {3, 3}}), Entries(status));
}

TEST(StatusValues, BuffAddsClearZeroesAndCountKeepsEntries) {
  StatusCatalogue catalogue;
  AddExampleRows(catalogue);
  MSP_Status status;
  EXPECT_EQ(0, status.Count());
  status.BuffStatus("A", 2);
  status.BuffStatus("A", 3);
  EXPECT_EQ(5.0f, status.ValueAt(0));
  EXPECT_EQ(1, status.Count());

  EXPECT_THROW(status.BuffStatus("C", 1), StatusKeyNotFound);
  EXPECT_EQ(1, status.Count());

  status.BuffStatus("FinalHP", -1.5f);
  status.ClearStatusValue();
  EXPECT_EQ((std::vector<std::pair<uint16_t, float>>{{0, 0}, {4, 0}}), Entries(status));
  EXPECT_EQ(2, status.Count());

  // A status whose map came as nil on the wire reads as empty and is written to as one.
  MSP_Status fromNil;
  fromNil.statusData.reset();
  fromNil.ClearStatusValue();
  EXPECT_EQ(0, fromNil.Count());
  fromNil.BuffStatus("B_0", 1);
  EXPECT_EQ(1, fromNil.Count());
}

TEST(StatusValues, AWrittenStatusReadsBackWithItsMapAndNewOwnerFields) {
  StatusCatalogue catalogue;
  AddExampleRows(catalogue);
  MSP_Status status;
  status.SetStatus("B", 3, 4, 0, 0);
  status.BuffStatus("A", 1.5f);
  status.BuffStatus("FinalHP", 100);
  status.ATK_Rate_ShotType = 2;
  status.SetRateValues(0.5f, 0.25f, 0.25f);
  status.statusOwnerType = halvane::GameDefine::StatusOwnerType::Monster_Boss;
  status.skillATK = 3;

  const auto back = halvane::serialization::Decode<MSP_Status>(halvane::serialization::Encode(status));
  ASSERT_TRUE(back);
  EXPECT_EQ(Entries(status), Entries(*back));
  EXPECT_NE(status.id, back->id);
  EXPECT_EQ(1.0f, back->ATK_Rate_ShotType);
  EXPECT_EQ(0.33f, back->meleeATK_Rate);
  EXPECT_EQ(0.33f, back->rangeATK_Rate);
  EXPECT_EQ(0.33f, back->magicATK_Rate);
  EXPECT_EQ(halvane::GameDefine::StatusOwnerType::None, back->statusOwnerType);
  EXPECT_EQ(0.0f, back->GetSkillATK(9));
}

TEST(StatusValues, TheOldSummingRouteGivesAnEmptyStatusNamedMinusOne) {
  StatusCatalogue catalogue;
  const auto sum = MSP_Status::SumStatusListtoStatus({std::make_shared<MSP_Status>()},
                                                     halvane::GameDefine::StatusOwnerType::Hero);
  EXPECT_EQ("-1", sum.id);
  EXPECT_EQ(0, sum.Count());
}
