// Actors with their behaviour graphs, AI timers and trigger volumes, stepped headless at the
// game's 60 frames a second. Reports simulated frames per second of wall time and the cost
// per actor, which should stay about flat from 10 to 1,000 spread actors (goal: 50 actors at
// 1,000 simulated frames per second or more): after the runs the program prints the cost per
// actor at 1,000 over that at 50 (goal: 1.3 or less).
//
// The ratio compares two short runs whose noise differs: the crowd of 1,000 does not fit a
// core's second-level cache, so a neighbour's burst on the shared cache costs it more than the
// crowd of 50. The program therefore stays on the core it started on, runs each count five
// times in shuffled order (unless told otherwise with --benchmark_repetitions), and takes the
// ratio of the medians.
//
// BM_ActorsStepped keeps the crowd as dense at 1,000 actors as at 10 (the field grows with the
// count and each actor fights one partner beside it), so each actor has about the same number
// of trigger contacts whatever the count, as in a field of monsters spread over a map.
// BM_ActorsHeaped lets every actor chase the next one round a ring; the ring pulls the crowd
// into one heap that gets denser as the count grows, so its cost per actor follows the contacts
// per actor (the "contacts_per_actor" counter), not the count.
//
// BM_MonsterRoom is a room of the game's own monsters, 50, 200 and 1,000 of them, with their
// avoidance, paths and attacks: its frame at 200 over that at 50 is printed too (goal: 5x or less).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/AIAgent.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "monster_room.h"
#include "pin_to_one_core.h"
#include "shuffled_repetitions.h"

namespace {

namespace fs = std::filesystem;
using halvane::AIActor;
using State = AIActor::State;

// A monster-like actor: it roams in StandBy, closes in on its target in Follow, attacks on an
// interval and kites briefly, its finish hooks measuring the distance to its target as the
// game's do.
class BenchActor : public AIActor {
 public:
  halvane::AIActorKind AgentKind() const override { return halvane::AIActorKind::Monster; }
  State StandByFinish() override { return Distance() < 64 ? State::Follow : State::StandBy; }
  State FollowFinish() override { return Distance() < 4 ? State::Attack : State::Follow; }
  State AttackFinish() override {
    if (CanKiting()) return State::Kiting;
    return Distance() < 9 ? State::Attack : State::Follow;
  }
  State KitingFinish() override { return CheckKitingEnd() ? State::Attack : State::Kiting; }
  void StandByStart() override {
    state = State::StandBy;
    ResetAITimers();
    standByTimer = StandByTo(
        this, RoamPeriod, [this] { return transform()->position() + base::Vector3(0.5f, 0, 0.25f); },
        [this](const base::Vector3& p) { Walk(p); });
  }
  void FollowStart() override {
    state = State::Follow;
    ResetAITimers();
    followUpdate = FollowTo(
        this, [this] { return target ? target->transform()->position() : transform()->position(); },
        [this](const base::Vector3& p) { Walk(p); });
  }
  void AttackStart() override {
    state = State::Attack;
    ResetAITimers();
    SetCanKiting(true);
    attackInterval = AttackInterval(0.4f, this, [this] { ++attacks; });
  }
  void KitingStart() override {
    state = State::Kiting;
    StampKiting();
    SetCanKiting(false);
    runAwayUpdate = KitingTo(
        target, [this] { return transform()->position() - base::Vector3(0.2f, 0, 0); },
        [this](const base::Vector3& p) { Walk(p); });
  }
  int64_t attacks = 0;

 private:
  float Distance() const {
    return target ? (target->transform()->position() - transform()->position()).sqrMagnitude() : 1e9f;
  }
  void Walk(const base::Vector3& to) {
    base::Vector3 p = transform()->position();
    transform()->SetPosition(p + (to - p) * 0.05f);
  }
};

std::string Graph() {
  std::ifstream in(std::string(HALVANE_SOURCE_DIR) + "/content/ai/AIActorGraph.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

enum class Formation { Pairs, Ring };

void RunActors(benchmark::State& state, Formation formation) {
  const int n = static_cast<int>(state.range(0));
  engine::TestHost host;
  halvane::RegisterAIGraphNodes();
  const std::string graph = Graph();
  std::mt19937 random(3);
  const float side = std::sqrt(static_cast<float>(n)) * 3.0f;
  std::uniform_real_distribution<float> place(0, side);
  std::uniform_real_distribution<float> beside(-2.0f, 2.0f);
  std::vector<BenchActor*> actors;
  for (int i = 0; i < n; ++i) {
    auto* o = engine::GameObject::Create("Actor");
    // In pairs, the second of each pair starts beside the first.
    if (formation == Formation::Pairs && i % 2 == 1) {
      o->transform()->SetPosition(actors.back()->transform()->position() +
                                  base::Vector3(beside(random), 0, beside(random)));
    } else {
      o->transform()->SetPosition({place(random), 0, place(random)});
    }
    auto* a = o->AddComponent<BenchActor>();
    auto* body = o->AddComponent<engine::SphereCollider>();
    body->radius = 0.5f;
    auto* area = engine::GameObject::Create("Area", o)->AddComponent<engine::SphereCollider>();
    area->radius = 1.5f;
    area->isTrigger = true;
    auto* agent = engine::GameObject::Create("AIAgent", o)->AddComponent<halvane::AIAgent>();
    if (!agent->SetGraphJson(graph)) {
      state.SkipWithError("the behaviour graph was refused");
      return;
    }
    actors.push_back(a);
  }
  // Every state of the graph is visited: pairs chase each other, or each actor the next round
  // the ring (with an odd count, the last of the pairs chases the first actor).
  for (int i = 0; i < n; ++i) {
    int other = formation == Formation::Pairs ? i ^ 1 : i + 1;
    if (other >= n) other = 0;
    actors[i]->target = actors[other];
  }
  for (BenchActor* a : actors) a->EnableAIAgent(true);
  // Five simulated seconds first, so the timed frames see the crowd as it fights rather than
  // as it was placed.
  host.StepFrames(300);
  for (auto _ : state) host.Step(1.0 / 60.0);
  int64_t attacks = 0;
  for (BenchActor* a : actors) attacks += a->attacks;
  state.counters["sim_fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["per_actor_us"] =
      benchmark::Counter(static_cast<double>(n) / 1e6,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["attacks"] = static_cast<double>(attacks);
  state.counters["contacts_per_actor"] =
      static_cast<double>(engine::PhysicsWorld::Current().ContactCount()) / static_cast<double>(n);
}

void BM_ActorsStepped(benchmark::State& state) { RunActors(state, Formation::Pairs); }
void BM_ActorsHeaped(benchmark::State& state) { RunActors(state, Formation::Ring); }

BENCHMARK(BM_ActorsStepped)->Arg(10)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActorsHeaped)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// A room of the game's own monsters (bench/monster_room.h): the headless frame of Chapter1_Stage1's
// first room with that many monsters spawned into it, their avoidance, paths and attacks included,
// each iteration one frame of the stage run.
void BM_MonsterRoom(benchmark::State& state) {
  const fs::path data = fs::temp_directory_path() / ("halvane-monster-room-" + std::to_string(::getpid()) +
                                                     "-" + std::to_string(state.range(0)));
  fs::remove_all(data);
  halvane::bench::MonsterRoom room;
  room.count = static_cast<int>(state.range(0));
  room.hooks.stageOut = std::fopen("/dev/null", "w");
  bool started = false;
  int64_t alive = 0, frames = 0;
  room.frame = [&](int live) {
    if (!started) {
      started = true;
      return state.KeepRunning();
    }
    alive += live;
    ++frames;
    return state.KeepRunning();
  };
  std::string error;
  halvane::bench::RunMonsterRoom(data, room, error);
  if (room.hooks.stageOut) std::fclose(room.hooks.stageOut);
  std::error_code ec;
  fs::remove_all(data, ec);
  if (!started)
    state.SkipWithError(error.empty() ? "the room's frames were not reached" : error.c_str());
  else if (frames + 1 < static_cast<int64_t>(state.max_iterations))
    state.SkipWithError("the stage run ended before the frames were measured");
  if (frames > 0) state.counters["alive"] = static_cast<double>(alive) / static_cast<double>(frames);
}
BENCHMARK(BM_MonsterRoom)->Arg(50)->Arg(200)->Arg(1000)->Iterations(120)->Unit(benchmark::kMicrosecond);

// Keeps the spread crowd's cost per actor of every run by count, for the ratio of the medians
// printed after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0) continue;
      if (run.run_name.function_name == "BM_MonsterRoom")
        roomFrame_[run.run_name.args].push_back(run.GetAdjustedRealTime());
      if (run.run_name.function_name != "BM_ActorsStepped") continue;
      const auto it = run.counters.find("per_actor_us");
      if (it != run.counters.end()) perActor_[run.run_name.args].push_back(it->second.value);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio() const {
    const double room50 = Median(roomFrame_, "50");
    for (const char* count : {"200", "1000"}) {
      const double room = Median(roomFrame_, count);
      if (room50 <= 0 || room <= 0) {
        std::printf("\nmonster room's frame, %s / 50 monsters: not measured\n", count);
        continue;
      }
      std::printf(
          "\nmonster room's frame, %s / 50 monsters: %.2fx (%.0f us against %.0f us, medians of %zu "
          "runs%s)\n",
          count, room / room50, room, room50, roomFrame_.at(count).size(),
          std::string(count) == "200" ? "; goal 5x or less" : "");
    }
    const double few = Median(perActor_, "50"), many = Median(perActor_, "1000");
    if (few <= 0 || many <= 0) {
      std::printf("\nper-actor cost, 1000 / 50 spread actors: not measured\n");
      return;
    }
    std::printf(
        "\nper-actor cost, 1000 / 50 spread actors: %.2f (%.3f us against %.3f us, the medians of %zu "
        "and %zu runs; goal 1.3 or less)\n",
        many / few, many, few, perActor_.at("1000").size(), perActor_.at("50").size());
  }

 private:
  // The median of the runs of a count, 0 when there were none.
  static double Median(const std::map<std::string, std::vector<double>>& figures, const std::string& count) {
    const auto it = figures.find(count);
    if (it == figures.end() || it->second.empty()) return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  std::map<std::string, std::vector<double>> perActor_;
  std::map<std::string, std::vector<double>> roomFrame_;  // µs per frame, by monster count
};

}  // namespace

int main(int argc, char** argv) {
  // The program finds its local copies beside itself; this program lives one folder deeper.
  ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 0);
  halvane::bench::PinToOneCore();
  // Five runs of each count in shuffled order, each shown on its own line, unless the command
  // line says how many.
  std::vector<char*> args = halvane::bench::ShuffledRepetitions(argc, argv);
  argc = static_cast<int>(args.size()) - 1;
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
