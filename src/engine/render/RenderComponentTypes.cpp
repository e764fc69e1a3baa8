// The renderer family's component types for data templates.
#include "engine/render/Renderer.h"
#include "engine/templates/ComponentTypes.h"

namespace engine {

void RegisterRenderComponentTypes(ComponentTypes& types) {
  types.Register<TrailRenderer>("TrailRenderer")
      .Float("time", &TrailRenderer::time)
      .Float("startWidth", &TrailRenderer::startWidth)
      .Float("endWidth", &TrailRenderer::endWidth)
      .Bool("emitting", &TrailRenderer::emitting)
      .Int("sortingOrder", &TrailRenderer::sortingOrder);
}

}  // namespace engine
