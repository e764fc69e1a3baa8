#pragma once

#include <vector>

#include "engine/Component.h"

namespace engine {

// A particle effect as state: how long it emits, whether it loops, what it has emitted and
// how long those particles live. It runs on engine time, or on real time when
// `useUnscaledTime` is set (effects over a paused game).
//
// Emission runs from time 0 to `duration` (for ever when looping); each particle lives
// `startLifetime`, so a one-shot stays alive until `duration + startLifetime`, then stops
// by itself. Particles are counted, not drawn: `rateOverTime` per second plus `burstCount`
// at time 0.
class ParticleSystem final : public Component {
 public:
  float duration = 1;
  bool loop = false;
  bool playOnAwake = true;
  float startLifetime = 1;
  float rateOverTime = 10;
  int32_t burstCount = 0;
  bool useUnscaledTime = false;

  void Play(bool withChildren = true);
  // Stops emitting; the particles already out live on unless clear is asked for.
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  void Pause(bool withChildren = true);
  // Moves the system on by t seconds at once (from 0 when restart), then pauses it there.
  void Simulate(float t, bool withChildren = true, bool restart = true);

  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_; }
  // Playing and still inside its duration (or looping).
  bool isEmitting() const;
  // Emitting, or some particle still living.
  bool IsAlive(bool withChildren = true) const;
  // Seconds into the current play, within one loop when looping.
  float time() const;
  int32_t particleCount() const;

  void Awake() override;
  void Update() override;

 private:
  void Advance(double dt);
  std::vector<ParticleSystem*> Family(bool withChildren) const;
  double elapsed_ = 0;         // since Play, loops included
  double emitStoppedAt_ = -1;  // elapsed when Stop cut emission; -1 while it has not
  double clearedAt_ = 0;       // particles emitted before this are gone
  bool playing_ = false;
  bool paused_ = false;
};

}  // namespace engine
