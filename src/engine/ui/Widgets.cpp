#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/camera/Projection.h"

namespace engine {

namespace {
float Finite(float v, const char* what) {
  if (std::isfinite(v)) return v;
  WriteLog(LogLevel::Warning, std::string(what) + ": not a number, read as 0");
  return 0;
}
}  // namespace

float CanvasScaler::scaleFactor() const {
  if (!(referenceResolution.x > 0 && referenceResolution.y > 0)) return 1;
  const float logW = std::log2(Screen::width() / referenceResolution.x);
  const float logH = std::log2(Screen::height() / referenceResolution.y);
  const float match = std::clamp(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.0f, 0.0f, 1.0f);
  return std::exp2(logW + (logH - logW) * match);
}

Vector2 CanvasScaler::canvasSize() const {
  const float s = scaleFactor();
  return {Screen::width() / s, Screen::height() / s};
}

void Image::SetFillAmount(float amount) {
  fillAmount_ = std::clamp(Finite(amount, "Image fill"), 0.0f, 1.0f);
}

float Slider::normalizedValue() const {
  if (!(maxValue > minValue)) return 0;
  return (value_ - minValue) / (maxValue - minValue);
}

void Slider::Set(float value, bool notify) {
  float v = Finite(value, "Slider value");
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.Invoke(v);
}

void VerticalLayoutGroup::Layout() {
  float y = -paddingTop;
  GameObject* self = gameObject();
  for (size_t i = 0; i < self->childCount(); ++i) {
    GameObject* child = self->GetChild(i);
    if (!child->activeSelf()) continue;
    RectTransform* rect = child->GetComponent<RectTransform>();
    if (!rect) continue;
    if (childControlHeight) rect->sizeDelta.y = childHeight;
    // Top-anchored: the child's top edge sits at y.
    rect->anchorMin = rect->anchorMax = {0.5f, 1};
    rect->pivot = {0.5f, 1};
    rect->anchoredPosition = {paddingLeft, y};
    y -= rect->sizeDelta.y + spacing;
  }
}

Tween WidgetTween::Color(Graphic* target, const base::Color& to, float duration) {
  Ref<Graphic> ref(target);
  auto from = std::make_shared<std::optional<base::Color>>();
  Tween t = Tween::Float(0, 1, duration, [ref, from, to](float p) {
    if (!ref) return;
    if (!*from) *from = ref->color;
    ref->color = base::Color::LerpUnclamped(**from, to, p);
  });
  t.SetTarget(target);
  return t;
}

Tween WidgetTween::Fade(Graphic* target, float alpha, float duration) {
  Ref<Graphic> ref(target);
  auto from = std::make_shared<std::optional<float>>();
  Tween t = Tween::Float(0, 1, duration, [ref, from, alpha](float p) {
    if (!ref) return;
    if (!*from) *from = ref->color.a;
    ref->color.a = **from + (alpha - **from) * p;
  });
  t.SetTarget(target);
  return t;
}

}  // namespace engine
