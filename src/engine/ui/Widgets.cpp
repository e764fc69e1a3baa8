/*
 * Builds tweens that carry one value of a widget from where it stands to a given end. Each runs a
 * plain 0-to-1 float tween whose callback maps the progress onto the value. Fade, AnchorPos and
 * SizeDelta hand a reader and a writer to ValueTween, while Color spells out the same steps itself
 * to blend through LerpUnclamped.
 */
#include "engine/ui/Widgets.h"

#include <memory>
#include <optional>

namespace engine {

namespace {
// A tween of one value of a live component: the start is read at the first step, the target
// may go away meanwhile.
template <class T, class V, class Read, class Write>
Tween ValueTween(T* target, V to, float duration, Read read, Write write) {
  Ref<T> ref(target);
  // The callback is not mutable, so it cannot change its own captures; behind a shared pointer the
  // start can still be filled in at the first step.
  auto from = std::make_shared<std::optional<V>>();
  Tween t = Tween::Float(0, 1, duration, [ref, from, to, read, write](float p) {
    if (!ref) return;
    if (!*from) *from = read(*ref);
    // From 0.2 to 1, p = 0.5 writes 0.6; nothing here clamps p, so a value above 1 overshoots.
    write(*ref, **from + (to - **from) * p);
  });
  t.SetTarget(target);
  return t;
}
}  // namespace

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
  return ValueTween(
      target, alpha, duration, [](Graphic& g) { return g.color.a; },
      [](Graphic& g, float a) { g.color.a = a; });
}

Tween WidgetTween::AnchorPos(RectTransform* target, base::Vector2 to, float duration) {
  return ValueTween(
      target, to, duration, [](RectTransform& r) { return r.anchoredPosition(); },
      [](RectTransform& r, base::Vector2 v) { r.SetAnchoredPosition(v); });
}

Tween WidgetTween::SizeDelta(RectTransform* target, base::Vector2 to, float duration) {
  return ValueTween(
      target, to, duration, [](RectTransform& r) { return r.sizeDelta(); },
      [](RectTransform& r, base::Vector2 v) { r.SetSizeDelta(v); });
}

Tween WidgetTween::Fade(CanvasGroup* target, float alpha, float duration) {
  return ValueTween(
      target, alpha, duration, [](CanvasGroup& g) { return g.alpha; },
      [](CanvasGroup& g, float a) { g.alpha = a; });
}

}  // namespace engine
