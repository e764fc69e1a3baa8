/*
 * Checks that the hub comes with its named curves and that loading curve text either succeeds as a
 * whole or changes nothing.
 */
#include <gtest/gtest.h>

#include "common/AppSwitch.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "hub/EaseTypeCollection.h"
#include "hub/HubFakes.h"

namespace halvane::hubtest {
namespace {

using EaseTypeCollectionTest = HubTest;

TEST_F(EaseTypeCollectionTest, TheHubCarriesTheContentsCurves) {
  MakeHub();
  ASSERT_TRUE(core->easeTypeCollection);
  auto curve = core->easeTypeCollection->Find("Bullet_SlowStart");
  ASSERT_NE(nullptr, curve);
  EXPECT_FLOAT_EQ(0, curve->Evaluate(0));
  // At half time the curve is only at 0.2, below the 0.5 of a straight line, which shows that the
  // tangents of the keys are used.
  EXPECT_NEAR(0.2f, curve->Evaluate(0.5f), 1e-6f);
  EXPECT_FLOAT_EQ(1, curve->Evaluate(1));
  // Curve names are case-sensitive.
  EXPECT_EQ(nullptr, core->easeTypeCollection->Find("bullet_slowstart"));
}

TEST_F(EaseTypeCollectionTest, ABadFileIsRefusedWholeAndTheCurvesStay) {
  AppSwitch::Scoped logs(true);
  auto* collection = engine::GameObject::Create("Curves")->AddComponent<EaseTypeCollection>();
  ASSERT_TRUE(
      collection->Load(R"({"curves": {"Soft": [[0, 0, 0, 0], [1, 1, 0, 0]], "Step": [[0, 1, 0, 0]]}})"));
  EXPECT_EQ(2u, collection->EaseCurves.size());
  // The cases go from text that is not JSON to wrong shapes at each depth. In the last one "A" is
  // valid and "B" is not, so "A" must not get in by itself.
  const char* bad[] = {
      "not json",
      "[]",
      R"({"curve": {}})",
      R"({"curves": {"A": []}})",
      R"({"curves": {"A": [[0, 0, 0]]}})",
      R"({"curves": {"A": [[0, "0", 0, 0]]}})",
      R"({"curves": {"A": [[0, 0, 0, 0]], "B": 5}})",
  };
  for (const char* text : bad) {
    engine::LogCapture log;
    EXPECT_FALSE(collection->Load(text)) << text;
    EXPECT_TRUE(log.Contains("EaseTypeCollection")) << text;
    EXPECT_NE(nullptr, collection->Find("Soft")) << text;
    // A count of 2 shows that nothing was added, and finding "Soft" shows that nothing was
    // dropped.
    EXPECT_EQ(2u, collection->EaseCurves.size()) << text;
  }
}

}  // namespace
}  // namespace halvane::hubtest
