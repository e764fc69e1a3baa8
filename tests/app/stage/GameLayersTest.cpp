// The program's layer installs follow the layer list.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameLayers.h"
#include "support/TestSupport.h"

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

}  // namespace
}  // namespace halvane
