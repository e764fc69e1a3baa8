/*
 * Starts the in-game test scene, steps the engine until its stage has loaded, then either plays it
 * for a set time or keeps it running under a window. A step ticks the engine before it calls the
 * window's frame, and a false from that frame ends the run with 0. Both the load limit and the
 * timed play are measured on a steady clock, not counted in frames.
 */
#include "app/TestSceneRun.h"

#include <chrono>
#include <string>

#include "base/Format.h"
#include "battle/heroes/Player.h"
#include "debug/testscene/InGameTestScene.h"
#include "engine/Engine.h"
#include "engine/MainThreadQueue.h"
#include "engine/ui/Gui.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"

namespace halvane::app {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double LoadWaitSeconds = 120;

void Frame(engine::Engine& engine) {
  engine.Tick();
  const std::shared_ptr<engine::MainThreadQueue> queue = engine.Dispatcher();
  // An empty queue makes the frame wait up to 5 ms, so the loops built on it do not spin.
  if (queue->Pending() == 0) queue->WaitForWork(std::chrono::milliseconds(5));
}

double Since(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Also 0 when there is no root or its manager is not a MonsterManager.
int LiveMonsters() {
  InGame* root = InGame::Instance();
  auto* monsters = root ? dynamic_cast<MonsterManager*>(root->monsterManager.Get()) : nullptr;
  int count = 0;
  if (monsters)
    for (const auto& monster : monsters->monsterList_) count += monster && monster->isAlive ? 1 : 0;
  return count;
}

}  // namespace

int RunTestScene(engine::Engine& engine, std::FILE* out, double playSeconds,
                 const std::function<bool()>& frame, const std::function<void()>& onLoaded) {
  const auto print = [out](const std::string& line) {
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
  };
  InGame* started = InGameTestScene::Start();
  if (!started) {
    print("Test scene: the in-game root did not come up");
    return 1;
  }
  // The load spans many frames, so the root is tested again after each step; one that is gone
  // counts as a failed load.
  const engine::Ref<InGame> root(started);
  // A frame of the engine, then the window's.
  const auto step = [&] {
    Frame(engine);
    return !frame || frame();
  };
  const Clock::time_point from = Clock::now();
  while (root && !(root->isInitialized && InGame::player() && !root->IsTransiting()) &&
         Since(from) < LoadWaitSeconds)
    if (!step()) return 0;
  if (!root || !root->isInitialized || !InGame::player()) {
    print(base::Format("Test scene: the test stage did not load within {0} s{1}", LoadWaitSeconds,
                       root && !root->LoadWaitingOn().empty() ? " (waiting on " + root->LoadWaitingOn() + ")"
                                                              : std::string()));
    return 1;
  }
  if (onLoaded) onLoaded();
  const std::shared_ptr<StageDataSet> stage = InGame::stageData();
  print(base::Format(
      "Test scene: {0} loaded, hero {1}, {2} monsters",
      stage ? StageDataSet::StageKey(stage->chapterLevel, stage->level) : std::string("no stage"),
      InGame::player()->name(), LiveMonsters()));
  std::string buttons;
  // Stops at the first of up to three frames that drew a button. The step's result is dropped
  // here; the loop below asks the window again.
  for (int i = 0; i < 3 && buttons.empty(); ++i) {
    step();
    for (const engine::Gui::Item& item : engine::Gui::LastFrame())
      if (item.kind == engine::Gui::Item::Kind::Button) buttons += (buttons.empty() ? "" : ", ") + item.text;
  }
  print("Test scene: panel buttons " + (buttons.empty() ? std::string("none") : buttons));
  if (frame) {
    while (step()) {
    }
    return 0;
  }
  const Clock::time_point play = Clock::now();
  int reported = 0;
  while (Since(play) < playSeconds) {
    Frame(engine);
    // Prints when the whole second goes up, so a slow frame skips lines: from 1.9 s to 4.2 s it
    // prints 4 only.
    if (const int second = static_cast<int>(Since(play)); second > reported) {
      reported = second;
      const auto* hero = dynamic_cast<const Player*>(InGame::player());
      print(base::Format("Test scene: {0} s, hero HP {1} / {2}, {3} monsters", second, hero ? hero->hp : 0.0f,
                         hero ? hero->maxHp : 0.0f, LiveMonsters()));
    }
  }
  return 0;
}

}  // namespace halvane::app
