/*
 * Works out a particle effect from a clock and two time marks, so no single particle is stored.
 * Update moves the clock through Advance, while Play, Stop, Clear, Pause and Simulate set the
 * marks and flags that particleCount later reads. A change to either mark therefore shows at once
 * in particleCount and IsAlive.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

namespace {
constexpr double kForever = std::numeric_limits<double>::infinity();
// Negative, NaN and infinite settings read as 0, so they can't poison the clock or the count.
double Finite(float v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) const {
  if (!withChildren) return {const_cast<ParticleSystem*>(this)};
  return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) {
    // A paused system goes on from where it stood; its clock and marks are kept.
    if (p->paused_) {
      p->paused_ = false;
      p->playing_ = true;
      continue;
    }
    if (p->playing_) continue;
    p->elapsed_ = 0;
    p->emitStoppedAt_ = -1;
    p->clearedAt_ = 0;
    p->playing_ = true;
  }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  for (ParticleSystem* p : Family(withChildren)) {
    // The first Stop fixes the end of emission; a repeated one must not move it later.
    if (p->emitStoppedAt_ < 0) p->emitStoppedAt_ = p->elapsed_;
    p->playing_ = false;
    p->paused_ = false;
    if (clear) p->clearedAt_ = p->elapsed_;
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) p->clearedAt_ = p->elapsed_;
}

void ParticleSystem::Pause(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) {
    // Skipping a finished system keeps it stopped, so the next Play starts it from 0 instead of
    // resuming it.
    if (!p->playing_ && !p->IsAlive(false)) continue;
    p->paused_ = true;
    p->playing_ = false;
  }
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  for (ParticleSystem* p : Family(withChildren)) {
    if (restart) {
      p->elapsed_ = 0;
      p->emitStoppedAt_ = -1;
      p->clearedAt_ = 0;
    }
    p->playing_ = true;
    p->Advance(Finite(t));
    p->playing_ = false;
    p->paused_ = true;
  }
}

bool ParticleSystem::isEmitting() const {
  if (!playing_) return false;
  return loop || elapsed_ < Finite(duration);
}

int32_t ParticleSystem::particleCount() const {
  double emitEnd = loop ? kForever : Finite(duration);
  if (emitStoppedAt_ >= 0) emitEnd = std::min(emitEnd, emitStoppedAt_);
  const double life = Finite(startLifetime);
  // Particles alive now were emitted in this window. With duration 1, lifetime 1 and rate 10, at
  // 1.5 s it runs from 0.5 to 1 and holds 5.
  const double from = std::max({0.0, elapsed_ - life, clearedAt_});
  const double to = std::min(elapsed_, emitEnd);
  double count = to > from ? (to - from) * Finite(rateOverTime) : 0;
  // The burst leaves at the start of the play (of each loop when looping).
  if (burstCount > 0 && life > 0) {
    const double d = Finite(duration);
    // Looping with duration 2, at 5 s the last burst left at floor(2.5) * 2 = 4.
    const double lastBurst = loop && d > 0 ? std::floor(std::min(elapsed_, emitEnd) / d) * d : 0;
    if (lastBurst <= emitEnd && lastBurst >= clearedAt_ && elapsed_ - lastBurst < life &&
        !(emitStoppedAt_ >= 0 && emitStoppedAt_ < lastBurst))
      count += burstCount;
  }
  // A started particle counts whole; the small subtraction stops rounding error turning 5 into 6.
  return static_cast<int32_t>(std::ceil(count - 1e-9));
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  for (const ParticleSystem* p : Family(withChildren)) {
    if (p->isEmitting() || p->particleCount() > 0) return true;
  }
  return false;
}

float ParticleSystem::time() const {
  const double d = Finite(duration);
  if (d <= 0) return 0;
  if (loop) return static_cast<float>(std::fmod(elapsed_, d));
  return static_cast<float>(std::min(elapsed_, d));
}

void ParticleSystem::Advance(double dt) {
  elapsed_ += dt;
  // A one-shot that has emitted everything and whose particles have died stops by itself.
  if (playing_ && !loop && elapsed_ >= Finite(duration) && particleCount() == 0) playing_ = false;
}

void ParticleSystem::Update() {
  if (paused_) return;
  // A stopped system keeps its clock running until its last particles have died.
  if (!playing_ && particleCount() == 0) return;
  const Engine& e = Engine::Get();
  Advance(useUnscaledTime ? e.unscaledDeltaTime() : e.deltaTime());
}

}  // namespace engine
