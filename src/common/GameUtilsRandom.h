#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "base/Vector3.h"

// Random picks of the game. Two sources exist, as they did in the original: the shared generator
// SysRand (uniform doubles in [0, 1)) behind the picks whose streams must be reproducible from
// one seed, and the engine's global random source behind shuffles, random points and the range
// and float forms of GetNewIndex. Both can be seeded, and a test can replace either with a
// scripted source.
namespace halvane {

// Uniform doubles in [0, 1).
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual double NextDouble() = 0;
};

// The pseudo-random generator behind SysRand.
class SeededRandomSource final : public RandomSource {
 public:
  explicit SeededRandomSource(uint64_t seed) : engine_(seed) {}
  double NextDouble() override;

 private:
  std::mt19937_64 engine_;
};

// The engine's draws: Range of ints is [min, max) (min when they are equal or reversed), Range
// of floats is [min, max] with both ends included, Value is in [0, 1].
class EngineRandomSource {
 public:
  virtual ~EngineRandomSource() = default;
  virtual int32_t Range(int32_t min, int32_t max);
  virtual float Range(float min, float max);
  virtual float Value();
  // A point of the unit disc, spread evenly over its area: (x, y).
  virtual std::pair<float, float> InsideUnitCircle();
  // A point of the unit ball, spread evenly over its volume (scatter around a point in 3D).
  virtual base::Vector3 InsideUnitSphere();

  explicit EngineRandomSource(uint64_t seed) : engine_(seed) {}
  EngineRandomSource();

 private:
  std::mt19937_64 engine_;
};

namespace GameUtils {

// The shared generator, created on first use with a time-dependent seed. Nothing in the game
// reseeds it; tests and the --seed option do, through SeedSysRand or SetSysRand.
RandomSource& SysRand();
void SeedSysRand(uint64_t seed);
// Installs a source in place of the shared generator (not owned); nullptr restores it.
void SetSysRand(RandomSource* source);

EngineRandomSource& EngineRandom();
void SeedEngineRandom(uint64_t seed);
void SetEngineRandom(EngineRandomSource* source);

// The draws of what is only looked at: the lobby's idle fight, the loading screen's tips. They
// have a generator of their own so that however many frames a screen took, the game's draws (and
// so a seeded stage) come out the same.
EngineRandomSource& ViewRandom();
void SeedViewRandom(uint64_t seed);
void SetViewRandom(EngineRandomSource* source);

// Installs the sources for one scope (nullptr leaves one as it is) and puts the previous ones back.
class ScopedRandom {
 public:
  explicit ScopedRandom(RandomSource* sys, EngineRandomSource* engine = nullptr,
                        EngineRandomSource* view = nullptr);
  ~ScopedRandom();
  ScopedRandom(const ScopedRandom&) = delete;
  ScopedRandom& operator=(const ScopedRandom&) = delete;

 private:
  RandomSource* savedSys_;
  EngineRandomSource* savedEngine_;
  EngineRandomSource* savedView_;
};

// min + trunc(next * (max - min)), the span taken in 64 bits so the whole int range draws
// without overflow: [min, max) for max > min, min when they are equal. The form with a source
// draws from it; the others from the shared generator.
int32_t RandomRange(RandomSource& source, int32_t min, int32_t max);
int32_t RandomRange(int32_t min, int32_t max);
// next * (max - min) + min, computed in double and narrowed: [min, max).
float RandomRange(float min, float max);
// A chance roll: true when the draw is at most `ratio` (a fraction from 0 to 1).
bool RandomBoolFromPercent(RandomSource& source, float ratio);
bool RandomBoolFromPercent(float ratio);
bool RandomBool();
// An index picked with probability weight / total; the last index when every weight is 0 and
// -1 for an empty list.
int32_t RandomWeightedList(std::span<const int32_t> list);

// The element at a uniform index of the shared generator; the type's empty value for an empty
// list (0, null, a zero tuple).
template <class T>
T RandomItem(std::span<const T> list) {
  if (list.empty()) return T{};
  return list[static_cast<size_t>(RandomRange(0, static_cast<int32_t>(list.size())))];
}
template <class T>
T RandomItem(const std::vector<T>& list) {
  return RandomItem(std::span<const T>(list));
}

// Count swaps of two positions drawn independently from the engine random: the list is changed
// in place and returned. Not a uniform permutation, and kept so because seeded replays rely on
// the sequence of draws.
template <class T>
std::vector<T>& ShuffleList(std::vector<T>& list) {
  const auto count = static_cast<int32_t>(list.size());
  for (int32_t i = 0; i < count; ++i) {
    const int32_t a = EngineRandom().Range(0, count);
    const int32_t b = EngineRandom().Range(0, count);
    std::swap(list[static_cast<size_t>(a)], list[static_cast<size_t>(b)]);
  }
  return list;
}

// An int in [0, range) that is not in `notThisIndex` (engine random). When the list leaves no
// value of the range free there is no answer: the error is logged and 0 comes back.
int32_t GetNewIndex(int32_t range, std::span<const int32_t> notThisIndex);
// An index into `pools` whose value does not occur in `notThisIndex` (shared generator); the
// first index of the value picked, so duplicates in the pool share one index. 0 with an error
// line when every value is excluded.
int32_t GetNewIndex(std::span<const int32_t> pools, std::span<const int32_t> notThisIndex);
// An int in [min, max) not in the list (shared generator), or minRange when the list is at
// least as long as | |max| - |min| |.
int32_t GetNewIndex(int32_t minRange, int32_t maxRange, std::span<const int32_t> notThisIndex);
// A float in [min, max] not in the list (engine random), or minRange when the list is at least
// as long as | |max| - |min| |.
float GetNewIndex(float minRange, float maxRange, std::span<const float> notThisIndex);
// 0 .. range-1, each once, in random order.
std::vector<int32_t> GetRandomList(int32_t range);

// Each value times 10, truncated toward zero.
std::vector<int32_t> FloatToInt10(std::span<const float> index);

}  // namespace GameUtils
}  // namespace halvane
