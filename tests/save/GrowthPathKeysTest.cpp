/*
 * Checks the title marks, which share one text with a place for each title, and the defaults,
 * first-read writes and key forms of the other growth values.
 */
#include <gtest/gtest.h>

#include "save/KeyFamilyStore.h"

namespace {
class GrowthPathKeysTest : public savetest::KeyFamilyStore {};
}  // namespace

TEST_F(GrowthPathKeysTest, TitleConfirmationMarks) {
  struct Case {
    const char* before;  // null: nothing stored
    int32_t index;
    int32_t mark;
    const char* after;
  };
  // The mark replaces the character at `index`, and a longer mark makes the text grow: 12 at place
  // 0 of "000000" gives "1200000". A text too short for the index ends up with six places, and a
  // negative index changes nothing.
  const Case cases[] = {
      {nullptr, 2, 1, "001000"},    {"000000", 5, 1, "000001"}, {"010000", 1, 0, "000000"},
      {"000000", 0, 12, "1200000"}, {"000", 5, 1, "000001"},    {"000000", -1, 1, "000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " in " + (c.before ? c.before : "nothing"));
    store.ResetAllData();
    if (c.before) store.SetData("ConfirmTitleMission", c.before);
    store.SetConfirmTitle(c.index, c.mark);
    EXPECT_EQ(base::Text(c.after), Stored("ConfirmTitleMission"));
  }
}

TEST_F(GrowthPathKeysTest, DefaultsAndFirstReadWrites) {
  EXPECT_EQ("000000", store.GetConfirmTitle());
  EXPECT_EQ(base::Text("000000"), Stored("ConfirmTitleMission"));
  EXPECT_EQ(0, store.GetHeroConstellationLevel(4));
  EXPECT_EQ(base::Text("0"), Stored("HeroConstellationLevel_4"));
  store.AddHeroConstellationLevel(4, 3);
  EXPECT_EQ(3, store.GetHeroConstellationLevel(4));
  EXPECT_EQ(-1, store.GetEquippedTitle());
  EXPECT_TRUE(store.GetNthEventIsTest());
  EXPECT_FALSE(store.GetHeroPlanetPowerCanUpgrade());
  store.SetData("HeroPlanetLevel_2", "x");
  EXPECT_EQ(0, store.GetHeroPlanetLevel(2));
  store.SetTitleStatus(3, 2);
  // This key joins the number on directly, without the underscore of the level keys.
  EXPECT_EQ(base::Text("2"), Stored("TitleMissionStatus3"));
}
