#pragma once

#include <string>

#include "base/Color.h"
#include "base/Vector2.h"
#include "engine/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform;

// Something drawn in a canvas: a colour (alpha included) and whether it takes touches. The
// controls tint it (pressed, disabled, a toggle's check fading) through `tint`, which the
// drawn colour multiplies in, so the colour the content gave stays as it was.
class Graphic : public Component {
 public:
  base::Color color = base::Color::white();
  base::Color tint = base::Color::white();
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // The colour drawn: color times tint, with the canvas groups' alpha above it multiplied in.
  base::Color drawnColor() const;
  // Alpha as drawn (0 when not a number, logged).
  float drawnAlpha() const;
  // Whether a screen point hits it (its rectangle; subclasses may narrow it).
  virtual bool Raycast(base::Vector2 screenPoint) const;

 private:
  mutable CanvasGroup::Chain groups_;  // asked at every draw
};

// A sprite in a canvas. Simple images stretch over their rectangle, or with preserveAspect
// keep the sprite's shape centred in it; Sliced images keep the border (left, bottom, right,
// top, in sprite pixels) and stretch the middle; Filled images show `fillAmount` of themselves
// (0 to 1). The sprite's own size (spriteSize, in pixels) is the image's preferred size.
class Image final : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  std::string sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  bool preserveAspect = false;
  bool fillCenter = true;
  base::Vector2 spriteSize;
  float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
  float pixelsPerUnitMultiplier = 1;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  // The rectangle the sprite covers, in the element's own units (the aspect kept when asked).
  Rect drawnRect() const;
  // The rectangle's size becomes the sprite's.
  void SetNativeSize();

  float minWidth() const override;
  float minHeight() const override;
  float preferredWidth() const override;
  float preferredHeight() const override;

 private:
  float fillAmount_ = 1;
};

// A texture by name (a render texture, a downloaded picture) shown over its rectangle; uvRect
// is the part of the texture shown, in texture fractions.
class RawImage final : public Graphic {
 public:
  std::string texture;
  Rect uvRect{0, 0, 1, 1};
};

}  // namespace engine
