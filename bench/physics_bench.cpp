// The trigger pass of the physics world with many moving actors: the cost per collider should
// stay about flat from 100 to 2,000 colliders at the same crowd density. The queries (a sphere
// overlap, a short ray) should cost about the same at 2,000 colliders as at 100, since they
// look only at the cells they touch.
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
  // Second argument 0: every query tests every collider, the cost the cells save.
  engine::PhysicsWorld::Current().broadPhase().indexQueries = state.range(1) != 0;
  std::vector<engine::Collider*> found;
  for (auto _ : state) {
    engine::Physics::OverlapSphere({place(random), 0, place(random)}, 2, engine::LayerMask::Everything,
                                   found);
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(BM_OverlapSphereQuery)
    ->ArgsProduct({{100, 500, 2000}, {1, 0}})
    ->ArgNames({"colliders", "cells"})
    ->Unit(benchmark::kMicrosecond);

// A ray as a shot's contact test casts it (a few units ahead), through the same crowd, while a
// few bodies walk between the casts, as they do between two shots of a frame.
void BM_RaycastQuery(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::TestHost host;
  std::mt19937 random(13);
  const float side = std::sqrt(static_cast<float>(n)) * 3.0f;
  std::uniform_real_distribution<float> place(0, side), turn(-1, 1), step(-0.1f, 0.1f);
  std::vector<engine::Transform*> bodies;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* o = engine::GameObject::Create("Actor");
    o->transform()->SetPosition({place(random), 0, place(random)});
    o->AddComponent<engine::SphereCollider>();
    bodies.push_back(o->transform());
  }
  host.Step();
  std::vector<engine::RaycastHit> hits;
  size_t walker = 0;
  for (auto _ : state) {
    for (int i = 0; i < 4; ++i) bodies[walker++ % bodies.size()]->Translate({step(random), 0, step(random)});
    engine::Physics::RaycastAll({place(random), 0, place(random)}, {turn(random), 0, turn(random)}, 6,
                                engine::LayerMask::Everything, hits);
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(BM_RaycastQuery)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
