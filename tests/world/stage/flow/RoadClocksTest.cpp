#include "world/stage/flow/RoadClocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace halvane {
namespace {

// Each case: the events of a run in their order ('d' the first road's downloads in, 'r' a road
// noticed on a lobby that has not built the world, 'R' one noticed on a lobby that has), and for
// each event whether the clocks start at it.
struct Case {
  const char* name;
  std::string events;
  std::vector<bool> starts;
};

TEST(RoadClocks, EachRoadStartsItsClocksOnceAtTheLaterOfItsDownloadsAndBeingNoticed) {
  const Case cases[] = {
      {"downloads in after the first road is noticed", "rdR", {false, true, true}},
      {"downloads in within the frame that began the first road", "drR", {false, true, true}},
      {"a run that begins on a built lobby", "RR", {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoadClocks clocks;
    std::vector<bool> starts;
    for (char event : c.events)
      starts.push_back(event == 'd' ? clocks.DownloadsIn() : clocks.RoadNoticed(event == 'R'));
    EXPECT_EQ(c.starts, starts);
  }
}

}  // namespace
}  // namespace halvane
