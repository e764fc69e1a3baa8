/*
 * Supplies the game's random numbers and the picks built on them. Each of the three streams
 * (shared, engine, view) has two slots: a generator owned here and an optional installed pointer
 * that wins over it. The accessors SysRand, EngineRandom and ViewRandom resolve the slots on each
 * call, so a swap takes effect at the next draw. The picks go through the shared or the engine
 * accessor. How many draws a pick makes, and in what order, is part of its behaviour, because a
 * seeded run repeats only while both stay the same.
 */
#include "common/GameUtilsRandom.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>

#include "common/GameUtilsLog.h"

namespace halvane {

namespace {
uint64_t TimeSeed() {
  return static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

// 53 random bits into [0, 1).
double UnitDouble(std::mt19937_64& engine) { return static_cast<double>(engine() >> 11) * 0x1.0p-53; }

bool Contains(std::span<const int32_t> list, int32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Whether some value of [0, count) is not in the list.
bool AnyFree(int32_t count, std::span<const int32_t> list) {
  // Only distinct values inside the range count against it. With count 3 and the list {0, 0, 5,
  // 2}, what remains is {0, 2}, and 2 < 3 means a value is free.
  std::vector<int32_t> inside;
  for (int32_t v : list)
    if (v >= 0 && v < count) inside.push_back(v);
  std::sort(inside.begin(), inside.end());
  // std::unique drops only neighbouring duplicates, which is why the sort comes first.
  inside.erase(std::unique(inside.begin(), inside.end()), inside.end());
  return static_cast<int64_t>(inside.size()) < count;
}
}  // namespace

double SeededRandomSource::NextDouble() { return UnitDouble(engine_); }

// The XOR keeps this seed different from the plain TimeSeed() that SysRand uses, even when both
// are taken at the same clock tick.
EngineRandomSource::EngineRandomSource() : engine_(TimeSeed() ^ 0x9e3779b97f4a7c15ULL) {}

int32_t EngineRandomSource::Range(int32_t min, int32_t max) {
  if (max <= min) return min;
  // Widened before subtracting, since max - min can exceed an int32_t. For min 5 and max 8 the
  // span is 3, and the remainder 0 to 2 gives 5, 6 or 7.
  const auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int32_t>(min + static_cast<int64_t>(engine_() % span));
}

float EngineRandomSource::Range(float min, float max) {
  // 24 bits into [0, 1], both ends reachable.
  const float t = static_cast<float>(engine_() >> 40) / static_cast<float>((1u << 24) - 1);
  return min + (max - min) * t;
}

float EngineRandomSource::Value() { return Range(0.0f, 1.0f); }

std::pair<float, float> EngineRandomSource::InsideUnitCircle() {
  // Area grows with the square of the radius, so a plain uniform radius would crowd the centre. A
  // draw of 0.25 becomes radius 0.5, the circle that holds a quarter of the area. Radius and angle
  // are drawn in separate statements, which fixes their order in the stream.
  const double r = std::sqrt(UnitDouble(engine_));
  const double a = UnitDouble(engine_) * 2 * std::numbers::pi;
  return {static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))};
}

base::Vector3 EngineRandomSource::InsideUnitSphere() {
  // A uniform direction times the cube root of a uniform draw: even over the volume.
  const double z = UnitDouble(engine_) * 2 - 1;
  const double a = UnitDouble(engine_) * 2 * std::numbers::pi;
  const double r = std::cbrt(UnitDouble(engine_));
  // Radius of the unit sphere's cross-section at height z; max keeps the square root's argument
  // from going below zero.
  const double ring = std::sqrt(std::max(0.0, 1 - z * z));
  return {static_cast<float>(r * ring * std::cos(a)), static_cast<float>(r * ring * std::sin(a)),
          static_cast<float>(r * z)};
}

namespace GameUtils {

namespace {
// Function-local statics are built on first call, so these slots work even when another file's
// static initialiser draws a number. The Own slots hold the generators; the Installed slots are
// plain pointers whose targets must outlive their installation.
std::unique_ptr<SeededRandomSource>& OwnSysRand() {
  static std::unique_ptr<SeededRandomSource> own;
  return own;
}
RandomSource*& InstalledSysRand() {
  static RandomSource* installed = nullptr;
  return installed;
}
std::unique_ptr<EngineRandomSource>& OwnEngineRandom() {
  static std::unique_ptr<EngineRandomSource> own;
  return own;
}
EngineRandomSource*& InstalledEngineRandom() {
  static EngineRandomSource* installed = nullptr;
  return installed;
}
std::unique_ptr<EngineRandomSource>& OwnViewRandom() {
  static std::unique_ptr<EngineRandomSource> own;
  return own;
}
EngineRandomSource*& InstalledViewRandom() {
  static EngineRandomSource* installed = nullptr;
  return installed;
}
}  // namespace

// An installed source leaves the owned generator untouched, so its stream resumes where it stopped
// once the pointer is cleared.
RandomSource& SysRand() {
  if (auto* installed = InstalledSysRand()) return *installed;
  auto& own = OwnSysRand();
  if (!own) own = std::make_unique<SeededRandomSource>(TimeSeed());
  return *own;
}

// Replaces the generator object, so a reference obtained earlier from SysRand() dangles if it
// pointed to the old one. While a source is installed, the new seed shows no effect until that
// source is removed.
void SeedSysRand(uint64_t seed) { OwnSysRand() = std::make_unique<SeededRandomSource>(seed); }
void SetSysRand(RandomSource* source) { InstalledSysRand() = source; }

EngineRandomSource& EngineRandom() {
  if (auto* installed = InstalledEngineRandom()) return *installed;
  auto& own = OwnEngineRandom();
  if (!own) own = std::make_unique<EngineRandomSource>();
  return *own;
}

void SeedEngineRandom(uint64_t seed) { OwnEngineRandom() = std::make_unique<EngineRandomSource>(seed); }
void SetEngineRandom(EngineRandomSource* source) { InstalledEngineRandom() = source; }

EngineRandomSource& ViewRandom() {
  if (auto* installed = InstalledViewRandom()) return *installed;
  auto& own = OwnViewRandom();
  if (!own) own = std::make_unique<EngineRandomSource>();
  return *own;
}

void SeedViewRandom(uint64_t seed) { OwnViewRandom() = std::make_unique<EngineRandomSource>(seed); }
void SetViewRandom(EngineRandomSource* source) { InstalledViewRandom() = source; }

// The current pointers are saved before any setter runs. Nested scopes must end in reverse order,
// or an outer source is put back too late.
ScopedRandom::ScopedRandom(RandomSource* sys, EngineRandomSource* engine, EngineRandomSource* view)
    : savedSys_(InstalledSysRand()),
      savedEngine_(InstalledEngineRandom()),
      savedView_(InstalledViewRandom()) {
  if (sys) SetSysRand(sys);
  if (engine) SetEngineRandom(engine);
  if (view) SetViewRandom(view);
}

// Restores all three slots, including those the constructor left alone, so any Set call made
// inside the scope is undone as well.
ScopedRandom::~ScopedRandom() {
  SetSysRand(savedSys_);
  SetEngineRandom(savedEngine_);
  SetViewRandom(savedView_);
}

// Truncation applies to the offset, not to the sum, which keeps negative ranges even: min -3, max
// 2 and a draw of 0.5 give 2.5, then 2, then -1. A reversed range counts down from min and stops
// short of max.
int32_t RandomRange(RandomSource& source, int32_t min, int32_t max) {
  const double span = static_cast<double>(static_cast<int64_t>(max) - min);
  return static_cast<int32_t>(min + static_cast<int64_t>(source.NextDouble() * span));
}

int32_t RandomRange(int32_t min, int32_t max) { return RandomRange(SysRand(), min, max); }

float RandomRange(float min, float max) {
  return static_cast<float>(SysRand().NextDouble() * (static_cast<double>(max) - min) + min);
}

bool RandomBoolFromPercent(RandomSource& source, float ratio) { return source.NextDouble() <= ratio; }

bool RandomBoolFromPercent(float ratio) { return RandomBoolFromPercent(SysRand(), ratio); }

bool RandomBool() { return RandomBoolFromPercent(0.5f); }

// Walks the running sum until it passes the draw. Weights {2, 0, 3} total 5: draws 0 and 1 give
// index 0, draws 2 to 4 give index 2, and the zero weight is never hit. When all weights are zero
// no sum passes the draw, so the final return answers.
int32_t RandomWeightedList(std::span<const int32_t> list) {
  int64_t total = 0;
  for (int32_t w : list) total += w;
  // The sum is an int in the original; weights of balance rows never come near its limit.
  const int32_t r = RandomRange(0, static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX)));
  int64_t running = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    running += list[i];
    if (r < running) return static_cast<int32_t>(i);
  }
  return static_cast<int32_t>(list.size()) - 1;
}

// Range returns 0 when range is 0 or less, so the check treats such a range as holding the single
// value 0. The check must precede the loop, which could not end with every value excluded.
int32_t GetNewIndex(int32_t range, std::span<const int32_t> notThisIndex) {
  // Redrawing until the value is free takes the same draws as redrawing at the first clash; a
  // loop keeps a long run of clashes off the stack.
  if (!AnyFree(std::max(range, 1), notThisIndex)) {
    Error("GameUtils / GetNewIndex() / every value of [0, " + std::to_string(range) + ") is excluded");
    return 0;
  }
  for (;;) {
    const int32_t a = EngineRandom().Range(0, range);
    if (!Contains(notThisIndex, a)) return a;
  }
}

// Filters first and draws once, so the shared stream advances by one draw however many values are
// excluded. For pools {7, 7, 9} without 9, either candidate leads to index 0.
int32_t GetNewIndex(std::span<const int32_t> pools, std::span<const int32_t> notThisIndex) {
  std::vector<int32_t> candidates;
  for (int32_t v : pools)
    if (!Contains(notThisIndex, v)) candidates.push_back(v);
  if (candidates.empty()) {
    Error("GetNewIndex NotThisIndex Error " + std::to_string(notThisIndex.size()) +
          " >= " + std::to_string(pools.size()));
    return 0;
  }
  const int32_t picked = RandomRange(0, static_cast<int32_t>(candidates.size()));
  // The index stays in bounds only while NextDouble stays below 1, and an installed source may not
  // keep to that.
  if (picked < 0 || static_cast<size_t>(picked) >= candidates.size()) {
    Error("GetNewIndex Error " + std::to_string(picked) + " " + std::to_string(pools.size()));
    return 0;
  }
  const auto it = std::find(pools.begin(), pools.end(), candidates[static_cast<size_t>(picked)]);
  return static_cast<int32_t>(it - pools.begin());
}

int32_t GetNewIndex(int32_t minRange, int32_t maxRange, std::span<const int32_t> notThisIndex) {
  const int64_t span =
      std::abs(std::abs(static_cast<int64_t>(maxRange)) - std::abs(static_cast<int64_t>(minRange)));
  for (;;) {
    // Drawn before the size check, so the minRange answer also uses up a draw; swapping the two
    // would shift a seeded stream.
    const int32_t a = RandomRange(minRange, maxRange);
    if (static_cast<int64_t>(notThisIndex.size()) >= span) return minRange;
    if (!Contains(notThisIndex, a)) return a;
  }
}

float GetNewIndex(float minRange, float maxRange, std::span<const float> notThisIndex) {
  const float span = std::abs(std::abs(maxRange) - std::abs(minRange));
  for (;;) {
    const float a = EngineRandom().Range(minRange, maxRange);
    if (span <= static_cast<float>(notThisIndex.size())) return minRange;
    if (std::find(notThisIndex.begin(), notThisIndex.end(), a) == notThisIndex.end()) return a;
  }
}

// Each pick excludes those already in the list. At step i only i of the range values are taken, so
// one is always free. Clashes are redrawn, so the number of draws varies; a range of 0 or less
// gives an empty list.
std::vector<int32_t> GetRandomList(int32_t range) {
  std::vector<int32_t> list;
  for (int32_t i = 0; i < range; ++i) list.push_back(GetNewIndex(range, list));
  return list;
}

std::vector<int32_t> FloatToInt10(std::span<const float> index) {
  std::vector<int32_t> out;
  out.reserve(index.size());
  for (float v : index) {
    // 1.25 becomes 12.5 and then 12; -0.37 becomes about -3.7 and then -3. NaN and values beyond
    // int32_t are sorted out first because casting them is undefined behaviour.
    const float scaled = v * 10;
    // Out-of-range values saturate rather than wrap.
    if (std::isnan(scaled))
      out.push_back(0);
    else if (scaled >= 2147483648.0f)
      out.push_back(INT32_MAX);
    else if (scaled <= -2147483648.0f)
      out.push_back(INT32_MIN);
    else
      out.push_back(static_cast<int32_t>(scaled));
  }
  return out;
}

}  // namespace GameUtils
}  // namespace halvane
