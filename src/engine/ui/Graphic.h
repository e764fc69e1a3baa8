#pragma once

#include <array>
#include <string>

#include "base/Color.h"
#include "base/Vector2.h"
#include "engine/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutWatch.h"
#include "engine/ui/Rect.h"

namespace engine {

class ComponentTypes;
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
  FillMethod fillMethod = FillMethod::Horizontal;
  bool preserveAspect = false;
  bool fillCenter = true;

  // What the image's sizes read is written through the setters, so that a root canvas's layout
  // reading them learns of each change (LayoutInputs.h) instead of comparing them every frame.
  // The sprite is a name: its size is spriteSize, kept by the image, and of the name the sizes
  // read only whether there is one.
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string name) {
    const bool had = !sprite_.empty();
    sprite_ = std::move(name);
    if (had != !sprite_.empty() && layoutWatch_ != 0) NoteLayoutWatchChanged(layoutWatch_);
  }
  Type type() const { return type_; }
  void SetType(Type type) { WriteWatched(type_, type, layoutWatch_); }
  base::Vector2 spriteSize() const { return spriteSize_; }
  void SetSpriteSize(base::Vector2 size) { WriteWatched(spriteSize_, size, layoutWatch_); }
  float borderLeft() const { return border_[0]; }
  float borderBottom() const { return border_[1]; }
  float borderRight() const { return border_[2]; }
  float borderTop() const { return border_[3]; }
  void SetBorder(float left, float bottom, float right, float top) {
    WriteWatched(border_, {left, bottom, right, top}, layoutWatch_);
  }
  float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
  void SetPixelsPerUnitMultiplier(float m) { WriteWatched(pixelsPerUnitMultiplier_, m, layoutWatch_); }

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  // The rectangle the sprite covers, in the element's own units (the aspect kept when asked).
  Rect drawnRect() const { return drawnRect(spriteSize_); }
  // The same for a picture of that size: a drawer that knows the picture's own size passes it
  // where the sprite's size was never given (a zero size keeps the whole rectangle).
  Rect drawnRect(base::Vector2 pictureSize) const;
  // The same inside the element's rectangle as its RectTransform gives it (rect()), for a drawer
  // that worked it out already: working it out walks up the element's parents.
  Rect drawnRect(base::Vector2 pictureSize, Rect rect) const;
  // The rectangle's size becomes the sprite's.
  void SetNativeSize();

  float minWidth() const override;
  float minHeight() const override;
  float preferredWidth() const override;
  float preferredHeight() const override;

 private:
  friend void RegisterUiComponentTypes(ComponentTypes& types);
  friend struct LayoutWatchAccess;

  std::string sprite_;
  Type type_ = Type::Simple;
  base::Vector2 spriteSize_;
  std::array<float, 4> border_{};  // left, bottom, right, top
  float pixelsPerUnitMultiplier_ = 1;
  float fillAmount_ = 1;
  // The root canvas layout reading this image's sizes, if any (LayoutInputs.h), by its slot.
  mutable uint32_t layoutWatch_ = 0;
};

// A texture by name (a render texture, a downloaded picture) shown over its rectangle; uvRect
// is the part of the texture shown, in texture fractions.
class RawImage final : public Graphic {
 public:
  std::string texture;
  Rect uvRect{0, 0, 1, 1};
};

}  // namespace engine
