// The program's layer installs follow the layer list, and a link no layer registered stops the
// running game instead of answering with its stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/GameLayers.h"
#include "base/LinkStandIns.h"
#include "boot/BootServices.h"
#include "support/TestSupport.h"
#include "ui/ingame/TempleScreens.h"
#include "ui/lobby/LobbyOpeningLinks.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "world/stage/flow/InGameLoadLinks.h"

namespace halvane {
namespace {

std::vector<std::string> ListedLayers() {
  std::ifstream table(testsupport::SourceDir() / "cmake" / "layers.txt");
  std::vector<std::string> names;
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line.substr(0, line.find('#')));
    if (std::string name; fields >> name) names.push_back(name);
  }
  return names;
}

TEST(GameLayers, InstallInTheOrderOfTheLayerList) {
  const std::vector<std::string> listed = ListedLayers();
  ASSERT_FALSE(listed.empty());
  size_t last = 0;
  bool first = true;
  for (const app::GameLayer& layer : app::GameLayers()) {
    const auto at = std::find(listed.begin(), listed.end(), layer.name);
    ASSERT_NE(at, listed.end()) << layer.name << " is not a layer of cmake/layers.txt";
    const auto index = static_cast<size_t>(at - listed.begin());
    EXPECT_TRUE(first || index > last) << layer.name << " installs out of the layer order";
    last = index;
    first = false;
  }
}

// The suites allow the stand-ins (tests/support); the game does not. Each case empties one link
// the way a start without its layer would leave it.
TEST(GameLayers, AnEmptyLinkThrowsNamingItWhereStandInsAreRefused) {
  struct Case {
    const char* link;
    std::function<void()> empty;  // takes the registered object away, keeping it for the restore
    std::function<void()> call;
    std::function<void()> restore;
  };
  StageLineUpLink* lineUp = nullptr;
  InGameLoadScreens* loadScreens = nullptr;
  GMMessageShowTodayLink* showToday = nullptr;
  TempleHeroScreensLink* templeHeroes = nullptr;
  const std::vector<Case> cases = {
      {"StageLineUpLink", [&] { lineUp = std::exchange(StageLineUpLink::registered, nullptr); },
       [] { StageLineUpLink::Current(); }, [&] { StageLineUpLink::registered = lineUp; }},
      {"InGameLoadScreens", [&] { loadScreens = std::exchange(InGameLoadScreens::registered, nullptr); },
       [] { InGameLoadScreens::Current(); }, [&] { InGameLoadScreens::registered = loadScreens; }},
      {"GMMessageShowTodayLink",
       [&] { showToday = std::exchange(GMMessageShowTodayLink::registered, nullptr); },
       [] { GMMessageShowTodayLink::Current(); }, [&] { GMMessageShowTodayLink::registered = showToday; }},
      {"TempleHeroScreensLink",
       [&] { templeHeroes = std::exchange(TempleHeroScreensLink::registered, nullptr); },
       [] { TempleHeroScreensLink::Current(); }, [&] { TempleHeroScreensLink::registered = templeHeroes; }},
      // No session or error reporter outlives the hub that made it: empty is how a test leaves them.
      {"BootSessionLink", [] { BootSessionLink::SetInstance(nullptr); }, [] { BootSessionLink::Instance(); },
       [] {}},
      {"BootErrorTraceLink", [] { BootErrorTraceLink::SetInstance(nullptr); },
       [] { BootErrorTraceLink::Instance(); }, [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    c.empty();
    EXPECT_NO_THROW(c.call()) << "the suites' stand-in";
    base::AllowLinkStandIns(false);
    try {
      c.call();
      ADD_FAILURE() << "an empty link answered in the game";
    } catch (const base::MissingLink& missing) {
      EXPECT_EQ(missing.link(), c.link);
      EXPECT_EQ(std::string(missing.what()), std::string("no layer registered the link ") + c.link);
    }
    base::AllowLinkStandIns(true);
    c.restore();
  }
}

}  // namespace
}  // namespace halvane
