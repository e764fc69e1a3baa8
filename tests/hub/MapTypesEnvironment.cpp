// The committed content's templates name the maps' components and the pooled effects' and drops'
// ones; the hub's content loads in these tests know them as the program does before it loads the
// content.
#include <gtest/gtest.h>

#include "presentation/StageEffectsInstall.h"
#include "ui/ContentComponentTypes.h"

namespace {

class MapTypesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { halvane::RegisterContentComponentTypes(); }
};

[[maybe_unused]] ::testing::Environment* const kMapTypes =
    ::testing::AddGlobalTestEnvironment(new MapTypesEnvironment);

}  // namespace
