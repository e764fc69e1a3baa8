// The trigger pass of the physics world with many moving actors: the cost per collider should
// stay about flat from 100 to 2,000 colliders at the same crowd density.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/physics/Physics.h"

namespace {

void BM_TriggerStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::TestHost host;
  std::mt19937 random(7);
  // About one actor per 9 square units, as a busy room holds them.
  const float side = std::sqrt(static_cast<float>(n)) * 3.0f;
  std::uniform_real_distribution<float> place(0, side), step(-0.1f, 0.1f);
  std::vector<engine::Transform*> movers;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* o = engine::GameObject::Create("Actor");
    o->transform()->SetPosition({place(random), 0, place(random)});
    auto* c = o->AddComponent<engine::SphereCollider>();
    c->radius = 0.5f;
    c->isTrigger = i % 10 == 0;  // hit volumes and areas among the bodies
    movers.push_back(o->transform());
  }
  host.Step();
  engine::PhysicsWorld& world = engine::PhysicsWorld::Current();
  for (auto _ : state) {
    for (engine::Transform* t : movers) t->Translate({step(random), 0, step(random)});
    world.Step();
  }
  state.counters["contacts"] = static_cast<double>(world.ContactCount());
  state.counters["per_collider"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TriggerStep)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphereQuery(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::TestHost host;
  std::mt19937 random(11);
  const float side = std::sqrt(static_cast<float>(n)) * 3.0f;
  std::uniform_real_distribution<float> place(0, side);
  for (int i = 0; i < n; ++i) {
    engine::GameObject* o = engine::GameObject::Create("Actor");
    o->transform()->SetPosition({place(random), 0, place(random)});
    o->AddComponent<engine::SphereCollider>();
  }
  host.Step();
  std::vector<engine::Collider*> found;
  for (auto _ : state) {
    engine::Physics::OverlapSphere({place(random), 0, place(random)}, 2, engine::LayerMask::Everything,
                                   found);
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(BM_OverlapSphereQuery)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
