/*
 * Turns a world position into screen pixels and then into a canvas rectangle's own units, and
 * writes the result as an element's local position. The per-frame component and the single-call
 * helper share this conversion, so they place elements alike except for the component's offset.
 */
#include "ui/ingame/UIFollowTarget.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Projection.h"
#include "engine/ui/RectTransform.h"

namespace halvane {

base::Vector2 WorldToCanvasLocal(const base::Vector3& world, const engine::Camera* worldCamera,
                                 const engine::RectTransform& canvasRect) {
  const base::Vector3 screen = worldCamera ? engine::WorldToScreenPoint(*worldCamera, world) : world;
  // A scale of zero or less cannot be divided by sensibly, so it counts as 1.
  const float scale = canvasRect.scaleFactor() > 0 ? canvasRect.scaleFactor() : 1;
  // The canvas spans the screen: its pivot sits at that fraction of the screen.
  const base::Vector2 pivotOnScreen{engine::Screen::width() * canvasRect.pivot().x,
                                    engine::Screen::height() * canvasRect.pivot().y};
  // On a screen 1920 wide with pivot 0.5 and scale 2, screen x 1160 becomes (1160 - 960) / 2 =
  // 100.
  return {(screen.x - pivotOnScreen.x) / scale, (screen.y - pivotOnScreen.y) / scale};
}

void UIFollowTarget::Awake() {
  if (!rectTransform) rectTransform = gameObject()->GetComponent<engine::RectTransform>();
}

void UIFollowTarget::LateUpdate() {
  if (!target) return;
  if (update && uiCanvas && rectTransform) {
    const base::Vector2 at = WorldToCanvasLocal(target->position(), worldCamera.Get(), *uiCanvas);
    rectTransform->transform()->SetLocalPosition({at.x + offset.x, at.y + offset.y, 0});
  }
  if (once) {
    // Placed one time: it keeps that place whatever the target does next.
    once = false;
    update = false;
    // With the target cleared, later frames return at the first check.
    target = nullptr;
  }
}

void GamePlayUIHelper::UIFollowTarget(engine::RectTransform* uiObjectRectTransform,
                                      engine::Transform* target) {
  if (!uiObjectRectTransform || !target || !uiCanvas) return;
  const base::Vector2 at = WorldToCanvasLocal(target->position(), worldCamera.Get(), *uiCanvas);
  uiObjectRectTransform->transform()->SetLocalPosition({at.x, at.y, 0});
}

}  // namespace halvane
