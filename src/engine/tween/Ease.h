#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The easing curves of tweens: progress t in [0, 1] to eased progress (0 at 0, 1 at 1).
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  OutBounce,
};

float EaseValue(Ease ease, float t);
// The same with the overshoot of the Back curves given (the plain form uses 1.70158); the other
// curves ignore it.
float EaseValue(Ease ease, float t, float overshoot);
// The curve of that name ("OutQuint", "InOutSine" ...), exactly as spelled; none otherwise.
std::optional<Ease> EaseFromName(std::string_view name);
// The same, with the name's case ignored ("outquint" is OutQuint), as content writes them.
std::optional<Ease> EaseFromNameIgnoringCase(std::string_view name);

}  // namespace engine
