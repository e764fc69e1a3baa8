#pragma once

#include <functional>

#include "engine/GameObject.h"
#include "engine/Object.h"

namespace halvane {

// One pausable one-shot timer of a hero: it counts physics-step time while the stage runs and
// completes once, unless the object it belongs to goes away first.
class PlayerTimeStat {
 public:
  PlayerTimeStat(engine::GameObject* target, float startTime, float maxTime, std::function<void()> onComplete)
      : MaxTime(maxTime), CurrentTime(startTime), OnComplete(std::move(onComplete)), Target(target) {}
  PlayerTimeStat(engine::GameObject* target, float maxTime, std::function<void()> onComplete)
      : PlayerTimeStat(target, 0, maxTime, std::move(onComplete)) {}
  ~PlayerTimeStat() { Dispose(); }
  PlayerTimeStat(const PlayerTimeStat&) = delete;
  PlayerTimeStat& operator=(const PlayerTimeStat&) = delete;

  float MaxTime = 0;
  float CurrentTime = 0;
  std::function<void()> OnComplete;
  // The object the timer watches; reads as none once it is destroyed.
  engine::Ref<engine::GameObject> Target;

  // Drops the completion action; a second call does nothing.
  void Dispose() {
    if (_isDisposable) return;
    OnComplete = nullptr;
    _isDisposable = true;
  }
  bool IsDisposed() const { return _isDisposable; }

 private:
  bool _isDisposable = false;
};

}  // namespace halvane
