// The committed content's tile-object templates name the maps' components; the hub's content
// loads in these tests know them as the program does before it loads the content.
#include <gtest/gtest.h>

#include "world/maps/MapComponentTypes.h"
#include "world/monsters/MonsterComponentTypes.h"

namespace {

class MapTypesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    halvane::RegisterMapComponentTypes();
    halvane::RegisterMonsterComponentTypes();
  }
};

[[maybe_unused]] ::testing::Environment* const kMapTypes =
    ::testing::AddGlobalTestEnvironment(new MapTypesEnvironment);

}  // namespace
