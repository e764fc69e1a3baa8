/*
 * Turns linear progress into eased progress and looks curves up by name. Both EaseValue forms
 * return exactly 0 for t at or below 0 and exactly 1 for t at or above 1. The form with an
 * overshoot computes the Back curves itself and hands the other curves to the plain form. The two
 * lookups scan one constant table of names.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159274f;
constexpr float kBack = 1.70158f;

// Four parabolas of the same steepness. The first reaches 1 at t = 1 / 2.75, about 0.364; the
// later ones dip to 0.75, 0.9375 and 0.984375 and climb back to 1, the last at t = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

struct Named {
  std::string_view name;
  Ease ease;
};
// Every Ease has a row here; a new one needs a row as well as a case in EaseValue, or neither
// lookup finds it.
constexpr Named kNames[] = {
    {"Linear", Ease::Linear},         {"InSine", Ease::InSine},       {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},   {"InQuad", Ease::InQuad},       {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic},     {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},     {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart}, {"InQuint", Ease::InQuint},     {"OutQuint", Ease::OutQuint},
    {"InOutQuint", Ease::InOutQuint}, {"InExpo", Ease::InExpo},       {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo},   {"InCirc", Ease::InCirc},       {"OutCirc", Ease::OutCirc},
    {"InOutCirc", Ease::InOutCirc},   {"InBack", Ease::InBack},       {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},   {"OutBounce", Ease::OutBounce},
};
}  // namespace

float EaseValue(Ease ease, float t, float overshoot) {
  if (ease != Ease::InBack && ease != Ease::OutBack && ease != Ease::InOutBack) return EaseValue(ease, t);
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const float k = overshoot;
  // Dips below 0 first when k is positive: with k = 1.70158, in(0.5) is about -0.088. OutBack and
  // InOutBack mirror it.
  auto in = [k](float x) { return (k + 1) * x * x * x - k * x * x; };
  if (ease == Ease::InBack) return in(t);
  if (ease == Ease::OutBack) return 1 - in(1 - t);
  return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float EaseValue(Ease ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // Builds an in-out curve from its in half: the first half is that curve at half size, the second
  // the same turned about (0.5, 0.5). With x * x, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
  auto inOut = [t](float (*in)(float)) { return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2; };
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return inOut([](float x) { return x * x; });
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
      return inOut([](float x) { return x * x * x; });
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart:
      return inOut([](float x) { return x * x * x * x; });
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint:
      return 1 - std::pow(1 - t, 5.0f);
    case Ease::InOutQuint:
      return inOut([](float x) { return x * x * x * x * x; });
    case Ease::InExpo:
      // Near t = 0 this tends to 2^-10, about 0.001, so the exact 0 comes from the check at the
      // top.
      return std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      return inOut([](float x) { return std::pow(2.0f, 10 * x - 10); });
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return inOut([](float x) { return 1 - std::sqrt(1 - x * x); });
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      return inOut([](float x) { return (kBack + 1) * x * x * x - kBack * x * x; });
    case Ease::OutBounce:
      return OutBounce(t);
  }
  return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (const Named& n : kNames) {
    if (n.name == name) return n.ease;
  }
  return std::nullopt;
}

std::optional<Ease> EaseFromNameIgnoringCase(std::string_view name) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (const Named& n : kNames) {
    // Equal lengths also keep name[i] in range below.
    if (n.name.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) same = lower(n.name[i]) == lower(name[i]);
    if (same) return n.ease;
  }
  return std::nullopt;
}

}  // namespace engine
