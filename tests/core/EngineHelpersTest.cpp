/*
 * Runs the gameplay helpers inside a simulated engine: countdown and tick timers, searches and
 * changes across an object tree, and a few small components. A test starts a helper, moves time on
 * with Step, StepFrames or RunFor, and then reads what the callbacks stored through their captured
 * references. Ticks land on simulated frames, so expected times carry a tolerance just above the
 * step length.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/CoroutineState.h"
#include "core/DontDestroySet.h"
#include "core/GameUtilsObjects.h"
#include "core/GameUtilsTimers.h"
#include "core/SetGameFrame.h"
#include "core/SetTags.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"

namespace halvane {
namespace {

class EngineHelpersTest : public ::testing::Test {
 protected:
  engine::TestHost host;
};

TEST_F(EngineHelpersTest, CountDownsStopWithTheTimeScaleOnlyWhenScaled) {
  std::vector<float> scaled, unscaled;
  bool scaledDone = false, unscaledDone = false;
  // A single number selects the whole-second countdown, which reports 3, 2, 1, 0 and then calls
  // the second callback.
  auto a = GameUtils::createCountDownObservable(
      3, [&](float v) { scaled.push_back(v); }, [&] { scaledDone = true; });
  auto b = GameUtils::createCountDownObservable_Unscaled(
      3, [&](float v) { unscaled.push_back(v); }, [&] { unscaledDone = true; });
  host.Step(0.01);  // the first value comes at once
  EXPECT_EQ((std::vector<float>{3}), scaled);
  EXPECT_EQ((std::vector<float>{3}), unscaled);

  // With the scale at zero, game time stands still while unscaled time goes on. The 3.5 s run
  // passes the three remaining seconds of the unscaled timer, and the scaled one must not move.
  host.engine().SetTimeScale(0);
  host.RunFor(3.5, 0.25);
  EXPECT_EQ((std::vector<float>{3}), scaled);
  EXPECT_EQ((std::vector<float>{3, 2, 1, 0}), unscaled);
  EXPECT_TRUE(unscaledDone);
  EXPECT_TRUE(b.IsDisposed());

  // The scaled timer goes on from where it stood: it adds 2, 1, 0 and doesn't report 3 again.
  host.engine().SetTimeScale(1);
  host.RunFor(3.5, 0.25);
  EXPECT_EQ((std::vector<float>{3, 2, 1, 0}), scaled);
  EXPECT_TRUE(scaledDone);
  // Nobody called Dispose on this handle; a finished countdown reports itself as disposed.
  EXPECT_TRUE(a.IsDisposed());

  std::vector<float> disposed;
  auto c = GameUtils::createCountDownObservable(5, [&](float v) { disposed.push_back(v); });
  host.Step(0.01);
  // The step before this lets the first value through, so the list must hold exactly that 5 and
  // gain nothing in the three seconds after.
  c.Dispose();
  host.RunFor(3);
  EXPECT_EQ((std::vector<float>{5}), disposed);
}

TEST_F(EngineHelpersTest, TickTimerStartsSoThatItsTicksEndWithTheDuration) {
  struct Case {
    float time, duration;
    size_t ticks;
    // Equals duration minus ticks * time: 5.5 - 5 * 1 = 0.5 and 5 - 2 * 2 = 1. It isn't read for
    // the row without ticks.
    double firstAt;  // seconds after the start
  };
  // The first tick comes n periods before the end: with a period other than 1 s every tick
  // still falls inside the duration.
  // A period that is D / n rounded to single precision still gives n ticks: 1 / (1/7) comes out
  // at 6.99999 there, and its whole part would lose the seventh.
  const Case cases[] = {{1.0f, 5.5f, 5, 0.5},     {0.1f, 10.0f, 100, 0.0},    {2.0f, 1.0f, 0, 0.0},
                        {5.0f, 10.0f, 2, 0.0},    {2.0f, 5.0f, 2, 1.0},       {0.5f, 2.25f, 4, 0.25},
                        {1.0f / 7, 1.0f, 7, 0.0}, {2.0f / 13, 2.0f, 13, 0.0}, {4.0f / 7, 4.0f, 7, 0.0},
                        {5.0f / 5, 5.0f, 5, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration);
    std::vector<std::pair<int64_t, double>> got;
    bool done = false;
    // The cases share one host whose clock keeps running, so tick times are taken relative to this
    // start.
    const double start = host.engine().time();
    // The returned handle is dropped here, and the timer still has to run to its end.
    GameUtils::createCountDownObservable(
        c.time, c.duration, [&](int64_t i) { got.emplace_back(i, host.engine().time() - start); },
        [&] { done = true; });
    // The extra second leaves room for the completion callback after the last tick.
    host.RunFor(c.duration + 1.0, 0.05);
    EXPECT_TRUE(done);
    ASSERT_EQ(c.ticks, got.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(static_cast<int64_t>(i), got[i].first);
    // A 2 s period in a 1 s duration gives no ticks but still completes. That case must skip the
    // block: front() needs an element, and ticks - 1 would wrap around in size_t.
    if (!got.empty()) {
      EXPECT_NEAR(c.firstAt, got.front().second, 0.051);
      // The last tick falls one period before the end: for 1 s in 5.5 s that is 0.5 + 4 * 1 = 4.5.
      EXPECT_NEAR(c.firstAt + (c.ticks - 1) * c.time, got.back().second, 0.051);
    }
  }
  bool done = false;
  GameUtils::createCountDownObservable(
      0.0f, 3.0f, [](int64_t) { FAIL(); }, [&] { done = true; });
  // The host wasn't stepped since the call, so a zero period completes during creation, without a
  // tick.
  EXPECT_TRUE(done);
}

TEST_F(EngineHelpersTest, TickCountTimerDealsExactlyItsCountOverTheSpan) {
  struct Case {
    int64_t count;
    float duration;
  };
  const Case cases[] = {{7, 1}, {13, 2}, {7, 4}, {5, 5}, {2, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration);
    // The helper must undo the division: 1 s cut into 7 periods in single precision has to count
    // as 7 again, not 6.
    EXPECT_EQ(c.count, GameUtils::CountDownTicks(c.duration / static_cast<float>(c.count), c.duration));
    std::vector<double> at;
    bool done = false;
    const double start = host.engine().time();
    GameUtils::createTickCountObservable(
        c.count, c.duration,
        [&](int64_t i) {
          // Before the push, the size is the number of earlier ticks, so this demands the indices
          // 0, 1, 2 and so on without gaps.
          EXPECT_EQ(static_cast<int64_t>(at.size()), i);
          at.push_back(host.engine().time() - start);
        },
        [&] { done = true; });
    host.RunFor(c.duration + 1.0, 0.01);
    EXPECT_TRUE(done);
    ASSERT_EQ(static_cast<size_t>(c.count), at.size());
    // Two ticks over 10 s have a period of 5, so they come at 0 and 5, with completion after that.
    const double period = c.duration / static_cast<double>(c.count);
    EXPECT_NEAR(0, at.front(), 0.011);
    EXPECT_NEAR(c.duration - period, at.back(), 0.011);  // the last one period before the end
  }
  // A count or duration of zero or below gives no ticks and completes within the call.
  for (const auto& [count, duration] :
       std::vector<std::pair<int64_t, float>>{{0, 1}, {-3, 1}, {3, 0}, {3, -1}}) {
    bool done = false;
    GameUtils::createTickCountObservable(
        count, duration, [](int64_t) { FAIL(); }, [&] { done = true; });
    EXPECT_TRUE(done);
  }
}

TEST_F(EngineHelpersTest, ChildSearchByWholeOrPartOfTheName) {
  auto* root = engine::GameObject::Create("Root");
  auto* a = engine::GameObject::Create("Panel", root);
  auto* deep = engine::GameObject::Create("Btn_Close_Deep", a);
  auto* b = engine::GameObject::Create("Btn_Close", root);
  // Root holds Panel and this inactive button, and Panel holds Btn_Close_Deep, so both names
  // contain "Close" but just one equals "Btn_Close".
  b->SetActive(false);
  engine::Transform* p = root->transform();

  engine::Transform* found = nullptr;
  GameUtils::FindChildNameEquals(p, "Btn_Close", found);
  EXPECT_EQ(b->transform(), found);  // inactive children count; a child's subtree comes first
  // Must be cleared before the next search, because a target that is already set stops the search
  // from changing it.
  found = nullptr;
  GameUtils::FindChildNameIndex(p, "Close", found);
  EXPECT_EQ(deep->transform(), found);
  found = nullptr;
  GameUtils::FindChildNameEquals(p, "Close", found);
  EXPECT_EQ(nullptr, found);
  found = a->transform();
  GameUtils::FindChildNameIndex(p, "Btn", found);
  EXPECT_EQ(a->transform(), found);  // a set target comes back untouched

  // The recursive setters must also reach the grandchild and the inactive button, which the loop
  // below checks.
  GameUtils::SetLayerRecursively(root, 5);
  GameUtils::SetTagRecursively(root, "Enemy");
  for (auto* o : {root, a, deep, b}) {
    EXPECT_EQ(5, o->layer());
    EXPECT_EQ("Enemy", o->tag());
  }
}

TEST_F(EngineHelpersTest, SmallBuildingBlocks) {
  auto* tagged = engine::GameObject::Create("Tagged");
  engine::GameObject::Create("Child", tagged);
  tagged->AddComponent<SetTags>()->tagName = "Player";
  // Adding the component doesn't tag anything yet; the tag is applied during the next step, which
  // leaves time to set tagName after AddComponent.
  EXPECT_EQ("Untagged", tagged->tag());
  host.Step();
  EXPECT_EQ("Player", tagged->tag());
  EXPECT_EQ("Player", tagged->GetChild(0)->tag());

  auto* framed = engine::GameObject::Create("Frame");
  auto* once = framed->AddComponent<SetGameFrame>();
  EXPECT_EQ(60, host.engine().targetFrameRate());
  // 30 serves as a marker: if it is still there after the toggle, the component didn't write its
  // 60 again.
  host.engine().SetTargetFrameRate(30);
  once->SetEnabled(false);
  once->SetEnabled(true);
  EXPECT_EQ(30, host.engine().targetFrameRate());  // flag off: only at creation
  once->SetGameFrame_OnEnable = true;
  once->SetEnabled(false);
  once->SetEnabled(true);
  EXPECT_EQ(60, host.engine().targetFrameRate());

  auto* kept = engine::GameObject::Create("Kept");
  kept->AddComponent<DontDestroySet>();
  EXPECT_EQ(&host.engine().DontDestroyScene(), kept->scene());

  int steps = 0;
  // The lambda stays in a named variable because the coroutine reaches its captures through the
  // closure object, which therefore has to outlive the task.
  auto routine = [&]() -> engine::Task<void> {
    co_await CoroutineState::WaitForEndOfFrame();
    ++steps;
    co_await CoroutineState::WaitFixedUpdate();
    ++steps;
  };
  auto task = routine();
  host.StepFrames(3, 0.05);
  EXPECT_EQ(2, steps);
  EXPECT_TRUE(task.IsCompleted());
}

}  // namespace
}  // namespace halvane
