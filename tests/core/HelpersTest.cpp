/*
 * Tests small shared helpers that do not depend on one another: a two-key map, JSON arrays wrapped
 * in an object, rounding and merging extensions, sorting, list helpers, unique ids and the
 * start-up counter. Most cases are plain input and output. The counter is the exception, since it
 * is kept in the preferences and needs a data root of its own.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "common/AppSwitch.h"
#include "common/GameDefine.h"
#include "core/ExtensionMethods.h"
#include "core/GameUtilsCollections.h"
#include "core/JsonHelper.h"
#include "core/MKDictionary.h"
#include "core/SortingUtils.h"
#include "platform/DataRoot.h"
#include "platform/LogSink.h"
#include "platform/Preferences.h"
#include "support/TestSupport.h"

namespace halvane {
namespace {

TEST(MKDictionary, TwoKeyOperations) {
  MKDictionary<std::string, int, int> d;
  d.Set("a", 1, 1);
  d.Add("a", 1, 2);  // replaces
  d.Add("b", 7, 3);
  d.Add("a", 0, 4);
  EXPECT_EQ(2, d.Get("a", 1));
  EXPECT_TRUE(d.ContainsKey("a", 0));
  EXPECT_FALSE(d.ContainsKey("b", 1));
  EXPECT_FALSE(d.ContainsKey("c", 1));
  // Get throws whether the outer or the inner key is missing, while TryGet answers a missing key
  // with null.
  EXPECT_THROW(d.Get("c", 1), std::out_of_range);
  EXPECT_THROW(d.Get("b", 1), std::out_of_range);
  EXPECT_EQ(nullptr, d.TryGet("b", 1));
  // Key 1 of "a" went in before key 0 and kept its place when its value was replaced, so 2 comes
  // before 4 although 0 is the smaller key.
  EXPECT_EQ((std::vector<int>{2, 4, 3}), d.Values());  // inner maps in outer order
  EXPECT_EQ(2u, d.size());                             // an ordinary map of maps as well
}

struct Row {
  int id = 0;
  std::string name;
};
void from_json(const nlohmann::json& j, Row& r) {
  // An absent field falls back to a default, which lets a row such as {"id":2} load with an empty
  // name.
  r.id = j.value("id", 0);
  r.name = j.value("name", std::string());
}
void to_json(nlohmann::json& j, const Row& r) { j = {{"id", r.id}, {"name", r.name}}; }

TEST(JsonHelper, BareArraysThroughTheWrapper) {
  auto rows = JsonHelper::getJsonArray<Row>(R"([{"id":1,"name":"가"},{"id":2}])");
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(2u, rows->size());
  EXPECT_EQ("가", (*rows)[0].name);
  EXPECT_EQ(2, (*rows)[1].id);
  EXPECT_EQ(R"({"array":[1,2,3]})", JsonHelper::arrayToJson(std::vector<int>{1, 2, 3}));
  EXPECT_EQ(R"({"array":[{"id":1,"name":"가"}]})", JsonHelper::arrayToJson(std::vector<Row>{{1, "가"}}));

  AppSwitch::Scoped logOn(true);
  platform::LogCapture capture;
  // An object, a cut-off array and an empty text. The last one closes its brackets early: put
  // between {"array": and } it would begin with a complete object, yet it must fail as a whole.
  for (const char* bad : {"{\"id\":1}", "[1,", "", "[1]} , {\"x\":["}) {
    EXPECT_FALSE(JsonHelper::getJsonArray<int>(bad).has_value()) << bad;
  }
  // Each rejected text logs exactly one line.
  EXPECT_EQ(4u, capture.Lines().size());
}

TEST(ExtensionMethods, FloorRoundsHalfAwayAndMergeAppends) {
  // Despite the name, halves go away from zero: -2.5 gives -3, and -2.4 gives -2 where a true
  // floor would give -3.
  const std::pair<double, double> cases[] = {{2.5, 3}, {2.4, 2}, {-2.5, -3}, {-2.4, -2}, {0.5, 1}, {7, 7}};
  for (auto [in, out] : cases) EXPECT_EQ(out, ExtensionMethods::Floor(in)) << in;
  EXPECT_TRUE(ExtensionMethods::IsNullOrEmpty(base::Text()));
  EXPECT_TRUE(ExtensionMethods::IsNullOrEmpty(base::Text("")));
  EXPECT_FALSE(ExtensionMethods::IsNullOrEmpty(base::Text(" ")));

  base::OrderedMap<int, std::vector<int>> d1 = {{1, {5}}};
  const base::OrderedMap<int, std::vector<int>> d2 = {{1, {6, 7}}, {2, {8}}};
  // A key in both maps has the second list appended to the first, 5 then 6 and 7; a key just in
  // the second map is added. The second map stays as it was.
  ExtensionMethods::Merge(d1, d2);
  EXPECT_EQ((std::vector<int>{5, 6, 7}), d1.at(1));
  EXPECT_EQ((std::vector<int>{8}), d1.at(2));
  EXPECT_EQ(2u, d2.size());
  EXPECT_EQ(2u, d2.at(1).size());
}

TEST(SortingUtils, SortsAscendingInBothForms) {
  // The right index is inclusive: a range of 1 to 4 orders 4, 7, 1, 8 and leaves the outer 9 and 2
  // in place.
  struct Case {
    std::vector<int32_t> in;
    int32_t left, right;
    std::vector<int32_t> out;
  };
  const Case cases[] = {
      {{3, 5, 3}, 0, 2, {3, 3, 5}},
      {{2, 1}, 0, 1, {1, 2}},
      {{1, 2}, 0, 1, {1, 2}},
      {{9, 4, 7, 1, 8, 2}, 1, 4, {9, 1, 4, 7, 8, 2}},  // only the inclusive range moves
      {{5, -1, 5, 0, -7, 5, 3}, 0, 6, {-7, -1, 0, 3, 5, 5, 5}},
      {{4, 3}, 0, 2, {4, 3}},  // a range past the end sorts nothing
      {{4, 3}, -1, 1, {4, 3}},
  };
  for (const auto& c : cases) {
    // Both sorts work in place, so each gets its own copy. The inverse form is held to the same
    // ascending result.
    auto a = c.in, b = c.in;
    SortingUtils::Quick_Sort(a, c.left, c.right);
    SortingUtils::Quick_Sort_Inverse(b, c.left, c.right);
    EXPECT_EQ(c.out, a);
    EXPECT_EQ(c.out, b);
  }
  std::vector<int32_t> p = {4, 6, 1, 4, 2};
  // Two values, 1 and 2, are below the pivot value 4, so it ends at index 2. The second 4 goes to
  // its right, which is why the right side is checked with "not less".
  const int32_t at = SortingUtils::Partition(p, 0, 4);
  EXPECT_EQ(2, at);
  EXPECT_EQ(4, p[at]);
  for (int32_t i = 0; i < at; ++i) EXPECT_LT(p[i], 4);
  for (int32_t i = at + 1; i < 5; ++i) EXPECT_GE(p[i], 4);

  std::vector<int32_t> descending(2000);  // the pivot's worst case
  for (size_t i = 0; i < descending.size(); ++i) descending[i] = static_cast<int32_t>(descending.size() - i);
  SortingUtils::Quick_Sort(descending, 0, static_cast<int32_t>(descending.size()) - 1);
  EXPECT_TRUE(std::is_sorted(descending.begin(), descending.end()));
}

TEST(GameUtilsCollections, ListsAndIds) {
  std::vector<int> a = {1, 2};
  // This overload appends to the first list and returns that same list; the one for a list of
  // lists joins them in order, and an empty one adds nothing.
  std::vector<int>& same = GameUtils::SumList(a, std::vector<int>{3, 4});
  EXPECT_EQ(&a, &same);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), a);
  EXPECT_EQ((std::vector<int>{1, 2, 3}), GameUtils::SumList(std::vector<std::vector<int>>{{1}, {}, {2, 3}}));

  using GameDefine::StageType;
  // The numbers are read as enum values, with their order kept.
  EXPECT_EQ((std::vector<StageType>{StageType::Raid, StageType::Square}),
            GameUtils::ToListType<StageType>(std::vector<int32_t>{3, 10}));
  EXPECT_TRUE(GameUtils::ToListType<StageType>(std::nullopt).empty());

  std::set<std::string> ids;
  for (int i = 0; i < 64; ++i) {
    const std::string id = GameUtils::GenerateUniqueID();
    ASSERT_EQ(32u, id.size());
    EXPECT_EQ(std::string::npos, id.find_first_not_of("0123456789abcdef")) << id;
    ids.insert(id);
  }
  EXPECT_EQ(64u, ids.size());
}

TEST(GameUtilsCollections, StartUpCounterLivesInThePreferences) {
  testsupport::TempDir dir;
  // The temporary root gives the counter empty preferences, so it starts at 0.
  platform::ScopedDataRoot root(dir.path());
  EXPECT_EQ(0, GameUtils::GetGameStartUpCount());
  GameUtils::AddGameStartUpCount();
  GameUtils::AddGameStartUpCount();
  EXPECT_EQ(2, GameUtils::GetGameStartUpCount());
  ASSERT_TRUE(platform::Preferences::Instance().Save().ok());
  // Reloading drops what is in memory, so the 2 read next has to come from the saved data.
  platform::Preferences::Instance().Reload();
  EXPECT_EQ(2, GameUtils::GetGameStartUpCount());
}

}  // namespace
}  // namespace halvane
