#pragma once

// The whole UI layer in one include, and the tweens of widgets.

#include "base/Color.h"
#include "base/Vector2.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Gui.h"
#include "engine/ui/HoleMask.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SnapCarousel.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIParticle.h"
#include "engine/ui/UIShine.h"
#include "engine/ui/UiDriver.h"

namespace engine {

// Tweens of widgets; they die with the widget and run on engine time unless SetUpdate(true).
// The start value is read when the tween starts.
struct WidgetTween {
  static Tween Color(Graphic* target, const base::Color& to, float duration);
  static Tween Fade(Graphic* target, float alpha, float duration);
  static Tween AnchorPos(RectTransform* target, base::Vector2 to, float duration);
  static Tween SizeDelta(RectTransform* target, base::Vector2 to, float duration);
  static Tween Fade(CanvasGroup* target, float alpha, float duration);
};

}  // namespace engine
