// The renderer family's component types for data templates.
#include <nlohmann/json.hpp>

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
  // A model's body: its mesh's name, its material's name and the material's colour
  // properties as drawn ("_HColor", "_AddColor" ...), each a colour.
  types.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer")
      .Text("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
      .Int("sortingOrder", &SkinnedMeshRenderer::sortingOrder)
      .Custom("material", FieldKind::Text,
              [](SkinnedMeshRenderer& r, const nlohmann::ordered_json& v, const FieldContext&) {
                r.material().name = v.get<std::string>();
              })
      .Custom("colors", FieldKind::ColourTable,
              [](SkinnedMeshRenderer& r, const nlohmann::ordered_json& v, const FieldContext& ctx) {
                for (const auto& [property, value] : v.items()) {
                  base::Color color;
                  ComponentTypes::Assign(color, value, ctx);
                  r.material().SetColor(property, color);
                }
              });
}

}  // namespace engine
