/*
 * Works out what a graphic draws and hits, and the sizes an image reports to layout. Finite checks
 * guard the numbers content supplies before they enter the arithmetic, and PerUnit keeps the
 * divisor positive for the size getters.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMath.h"

namespace engine {

using ui_detail::Finite;

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

base::Color Graphic::drawnColor() const {
  // Multiplied channel by channel. A colour alpha of 0.8, a tint of 0.5 and groups at 0.5 give a
  // drawn alpha of 0.2.
  base::Color c(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a);
  c.a = Finite(c.a, "Graphic alpha") * groups_.Alpha(gameObject());
  return c;
}

float Graphic::drawnAlpha() const { return drawnColor().a; }

bool Graphic::Raycast(base::Vector2 screenPoint) const {
  // An object without a RectTransform is never hit.
  const RectTransform* rect = rectTransform();
  return rect && rect->ContainsScreenPoint(screenPoint);
}

void Image::SetFillAmount(float amount) {
  fillAmount_ = std::clamp(Finite(amount, "Image fill"), 0.0f, 1.0f);
}

Rect Image::drawnRect(base::Vector2 pictureSize) const {
  const RectTransform* rt = rectTransform();
  return drawnRect(pictureSize, rt ? rt->rect() : Rect());
}

Rect Image::drawnRect(base::Vector2 pictureSize, Rect r) const {
  const base::Vector2 native = Finite(pictureSize, "Image spriteSize");
  // A picture size that is not positive has no aspect to keep, so the whole rectangle is used.
  // Sliced and Tiled ignore preserveAspect.
  if (!preserveAspect || (type_ != Type::Simple && type_ != Type::Filled) || !(native.x > 0 && native.y > 0))
    return r;
  const float aspect = native.x / native.y;
  // A rectangle wider than the picture loses width, any other loses height. A 200x100 picture in a
  // 100x100 rectangle has aspect 2, so the height becomes 50 and y moves by 25. The floor on the
  // height avoids a division by zero.
  if (r.width / std::max(r.height, 1e-6f) > aspect) {
    const float w = r.height * aspect;
    r.x += (r.width - w) * 0.5f;
    r.width = w;
  } else {
    const float h = r.width / aspect;
    r.y += (r.height - h) * 0.5f;
    r.height = h;
  }
  return r;
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const base::Vector2 native = Finite(spriteSize_, "Image spriteSize");
  // The anchors are brought together first, so that the size delta alone sets the size.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(native);
}

namespace {
float PerUnit(float multiplier) {
  const float m = Finite(multiplier, "Image pixelsPerUnitMultiplier");
  // Zero and negative multipliers count as 1.
  return m > 0 ? m : 1.0f;
}
}  // namespace

float Image::minWidth() const {
  if (type_ != Type::Sliced && type_ != Type::Tiled) return 0;
  // Left plus right border, the part that does not stretch. Borders of 10 and 14 with a multiplier
  // of 2 give 12.
  return (Finite(border_[0], "Image border") + Finite(border_[2], "Image border")) /
         PerUnit(pixelsPerUnitMultiplier_);
}

float Image::minHeight() const {
  if (type_ != Type::Sliced && type_ != Type::Tiled) return 0;
  return (Finite(border_[1], "Image border") + Finite(border_[3], "Image border")) /
         PerUnit(pixelsPerUnitMultiplier_);
}

float Image::preferredWidth() const {
  if (sprite_.empty()) return 0;
  // Only Sliced applies the multiplier. A 64 pixel sprite with a multiplier of 2 prefers 32 when
  // sliced and 64 otherwise.
  return Finite(spriteSize_.x, "Image spriteSize") /
         (type_ == Type::Sliced ? PerUnit(pixelsPerUnitMultiplier_) : 1.0f);
}

float Image::preferredHeight() const {
  if (sprite_.empty()) return 0;
  return Finite(spriteSize_.y, "Image spriteSize") /
         (type_ == Type::Sliced ? PerUnit(pixelsPerUnitMultiplier_) : 1.0f);
}

}  // namespace engine
