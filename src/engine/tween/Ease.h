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
// The curve of that name ("OutQuint", "InOutSine" ...), exactly as spelled; none otherwise.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
