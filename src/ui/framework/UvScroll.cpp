/*
 * Slides a texture by working its offset out afresh from the clock at each update, so no rounding
 * error adds up.
 */
#include "ui/framework/UvScroll.h"

#include "engine/Time.h"
#include "engine/render/Renderer.h"

namespace halvane {

void UvScroll::Start() {
  if (!rend) rend = GetComponent<engine::Renderer>();
}

void UvScroll::Update() {
  engine::Renderer* renderer = rend.Get();
  if (!renderer) return;
  const float t = engine::Time::time();
  renderer->material().SetTextureOffset(MainTexture, {-t * scrollSpeed_u, -t * scrollSpeed_v});
}

}  // namespace halvane
