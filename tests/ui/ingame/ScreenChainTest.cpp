#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/MapStandIns.h"
#include "support/StageOwnerStandIns.h"
#include "ui/ingame/AbilityRouteScreens.h"
#include "ui/ingame/CardBoardScreens.h"
#include "ui/ingame/LinkChain.h"
#include "ui/ingame/SelectShotScreens.h"
#include "world/maps/MapLinks.h"
#include "world/stage/flow/StageOwnerLinks.h"

namespace halvane {
namespace {

using testing::RecordingMapScreens;
using testing::RecordingStageScreens;

// The links from the slot's head to the first one that is no family's wrapper, at most `limit`.
template <class Link>
std::vector<Link*> ChainOf(Link* head, size_t limit = 16) {
  std::vector<Link*> chain;
  while (head && chain.size() < limit) {
    chain.push_back(head);
    auto* chained = dynamic_cast<ChainedLink<Link>*>(head);
    head = chained ? chained->inner : nullptr;
  }
  return chain;
}

// The app's start installs every family of in-game screens, and runs more than once in one
// process under test: whatever the order and the count, each slot keeps one chain that ends in
// the link below it, so a call handed down arrives there once instead of going round for ever.
TEST(ScreenChainTest, FamiliesInstalledAgainInEitherOrderKeepOneChainEndingBelowThem) {
  // The families' wrappers live for the whole process and keep pointing at the links below
  // them after this test: those links must outlive it, or a later install walks into freed ones.
  static RecordingStageScreens stage;
  static RecordingMapScreens map;
  StageOwnerLinks::screens = &stage;
  stage.calls.clear();
  testing::ScopedMapLink<MapScreensLink> mapSlot(MapLinks::screens, &map);
  InstallAbilityRouteScreens();
  InstallSelectShotScreens();
  InstallAbilityRouteScreens();
  InstallSelectShotScreens();
  InstallCardBoardScreens();
  InstallAbilityRouteScreens();
  InstallCardBoardScreens();

  const std::vector<StageScreensLink*> stageChain = ChainOf(StageOwnerLinks::screens);
  EXPECT_EQ(std::set<StageScreensLink*>(stageChain.begin(), stageChain.end()).size(), stageChain.size());
  EXPECT_EQ(stageChain.back(), &stage);
  const std::vector<MapScreensLink*> mapChain = ChainOf(MapLinks::screens);
  EXPECT_EQ(std::set<MapScreensLink*>(mapChain.begin(), mapChain.end()).size(), mapChain.size());
  EXPECT_EQ(mapChain.back(), &map);
  StageOwnerLinks::screens->PauseStageTimer(true);
  EXPECT_EQ(stage.calls, (std::vector<std::string>{"PauseStageTimer(true)"}));
  StageOwnerLinks::screens = nullptr;
}

}  // namespace
}  // namespace halvane
