#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/Nullable.h"
#include "base/OrderedMap.h"

namespace {
template <class Map>
std::vector<std::pair<std::string, int>> Entries(const Map& map) {
  return {map.begin(), map.end()};
}
using EntryList = std::vector<std::pair<std::string, int>>;
}  // namespace

TEST(OrderedMap, ReplaceKeepsPlaceAndEraseKeepsOrder) {
  base::OrderedMap<std::string, int> map;
  for (const char* key : {"c", "a", "d", "b"}) map[key] = static_cast<int>(map.size());
  EXPECT_EQ((EntryList{{"c", 0}, {"a", 1}, {"d", 2}, {"b", 3}}), Entries(map));

  base::InsertOrReplace(map, "a", 10);
  map["d"] = 20;
  base::InsertOrReplace(map, "e", 4);
  EXPECT_EQ((EntryList{{"c", 0}, {"a", 10}, {"d", 20}, {"b", 3}, {"e", 4}}), Entries(map));

  map.erase("c");
  map.erase(map.find("d"));
  EXPECT_EQ((EntryList{{"a", 10}, {"b", 3}, {"e", 4}}), Entries(map));
  // A key erased and added again goes to the end.
  map["c"] = 5;
  EXPECT_EQ((EntryList{{"a", 10}, {"b", 3}, {"e", 4}, {"c", 5}}), Entries(map));
}

TEST(Nullable, NullIsApartFromEmpty) {
  const base::Text null, empty(""), word("word");
  EXPECT_TRUE(null.IsNull());
  EXPECT_FALSE(empty.IsNull());
  EXPECT_FALSE(null == empty);
  EXPECT_FALSE(null == "");
  EXPECT_TRUE(empty == "");
  EXPECT_EQ("", null.str());
  EXPECT_TRUE(base::IsNullOrEmpty(null) && base::IsNullOrEmpty(empty) && !base::IsNullOrEmpty(word));
  EXPECT_TRUE(base::Text(static_cast<const char*>(nullptr)).IsNull());

  const base::List<int> none, some = std::vector<int>{1, 2};
  EXPECT_TRUE(base::Items(none).empty());
  EXPECT_EQ(2u, base::Items(some).size());
}

TEST(Nullable, AssignSetsTheTextWhateverItHeld) {
  const std::string longer(40, 'x');
  const std::vector<base::Text> before = {base::Text(), base::Text(""), base::Text("short"),
                                          base::Text(longer)};
  const std::vector<std::string> assigned = {"", "word", std::string(24, 'y'), longer + "z"};
  for (const base::Text& start : before) {
    for (const std::string& value : assigned) {
      base::Text text = start;
      text.Assign(value);
      EXPECT_FALSE(text.IsNull()) << value;
      EXPECT_EQ(base::Text(value), text) << "over \"" << start.str() << "\"";
    }
  }
}
