#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/RunLoop.h"
#include "engine/TestHost.h"

namespace {

// Asks the app to quit after some frames, as the back-key dialog does.
class QuitAfter : public engine::Component {
 public:
  explicit QuitAfter(int frames) : left_(frames) {}
  void Update() override {
    if (--left_ == 0) engine::Engine::Get().Quit();
  }

 private:
  int left_;
};

TEST(RunLoopTest, PacesFramesToTheTargetRateUntilQuit) {
  const struct {
    int32_t targetFrameRate;
    double frameSeconds;
  } cases[] = {{-1, 1.0 / 30}, {60, 1.0 / 60}, {30, 1.0 / 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.targetFrameRate);
    engine::TestHost host;
    host.engine().SetTargetFrameRate(c.targetFrameRate);
    engine::GameObject::Create("Menu")->AddComponent<QuitAfter>(10);
    int sleeps = 0;
    engine::RunLoop loop(host.engine(), [&](double seconds) {
      ++sleeps;
      host.clock().AdvanceSeconds(seconds);
    });
    EXPECT_EQ(10, loop.Run());
    EXPECT_EQ(10, sleeps);
    // The first frame saw no time pass; each later one a whole frame's share.
    EXPECT_NEAR(9 * c.frameSeconds, host.engine().unscaledTime(), 1e-6);
  }

  engine::TestHost host;
  engine::RunLoop loop(host.engine(), [&](double seconds) { host.clock().AdvanceSeconds(seconds); });
  EXPECT_EQ(3, loop.Run([&] { return host.engine().frameCount() == 3; }));
}

}  // namespace
