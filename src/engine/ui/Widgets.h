#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Color.h"
#include "base/Vector2.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/tween/Tween.h"

namespace engine {

using base::Vector2;

// A UI element's rectangle: anchored position and size in canvas units, anchors and pivot
// as fractions of the parent's rectangle.
class RectTransform final : public Component {
 public:
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};
  Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
};

// A UI root. The scaler maps the reference resolution onto the screen: widths and heights
// are blended in log space by `matchWidthOrHeight` (0 follows the width, 1 the height).
class Canvas final : public Component {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int32_t sortingOrder = 0;
};

class CanvasScaler final : public Component {
 public:
  Vector2 referenceResolution{576, 1024};
  float matchWidthOrHeight = 0;
  // Canvas units to screen pixels for the current Screen size.
  float scaleFactor() const;
  // The canvas's own size in canvas units.
  Vector2 canvasSize() const;
};

// Something drawn in a canvas: a colour (alpha included) and whether it takes touches.
class Graphic : public Component {
 public:
  base::Color color = base::Color::white();
  bool raycastTarget = true;
};

// A sprite in a canvas. Filled images show `fillAmount` of themselves (0 to 1); a fill that
// is not a number reads 0, logged.
class Image final : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  std::string sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

 private:
  float fillAmount_ = 1;
};

class TextMeshText final : public Graphic {
 public:
  enum class Alignment { Left, Center, Right };
  std::string text;
  float fontSize = 36;
  Alignment alignment = Alignment::Left;
};

// A value between min and max (whole when wholeNumbers). SetValue tells the listeners of a
// change; SetValueWithoutNotify does not. A value that is not a number reads 0 (clamped
// into range), logged.
class Slider final : public Component {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  Event<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float normalizedValue() const;

 private:
  void Set(float value, bool notify);
  float value_ = 0;
};

// Stacks its children's rectangles top to bottom from the top padding, `spacing` apart.
// With childControlHeight each child takes `childHeight` (its preferred height); otherwise
// it keeps its own.
class VerticalLayoutGroup final : public Component {
 public:
  float spacing = 0;
  float paddingTop = 0, paddingLeft = 0;
  bool childControlHeight = false;
  float childHeight = 100;
  // Places the active children now; the frame calls it in LateUpdate.
  void Layout();
  void LateUpdate() override { Layout(); }
};

// Colour and alpha tweens of widgets; they die with the widget and run on engine time
// unless SetUpdate(true). The start colour is read when the tween starts.
struct WidgetTween {
  static Tween Color(Graphic* target, const base::Color& to, float duration);
  static Tween Fade(Graphic* target, float alpha, float duration);
};

}  // namespace engine
