#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color.h"
#include "base/Vector2.h"
#include "base/Vector3.h"
#include "engine/Component.h"

namespace engine {

// A material instance as state: its name, its named colour properties ("_Color",
// "_EmissionColor", ...) and the offsets of its named textures ("_MainTex"), in texture units.
// A property never written reads clear (an offset reads zero); writing adds it.
class Material {
 public:
  std::string name;
  bool HasProperty(std::string_view property) const { return colors_.find(property) != colors_.end(); }
  base::Color GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? base::Color::clear() : it->second;
  }
  void SetColor(std::string_view property, const base::Color& color) {
    colors_[std::string(property)] = color;
  }
  // The main colour, "_Color".
  base::Color color() const { return GetColor("_Color"); }
  void SetColor(const base::Color& color) { SetColor("_Color", color); }
  base::Vector2 GetTextureOffset(std::string_view texture) const {
    auto it = offsets_.find(texture);
    return it == offsets_.end() ? base::Vector2() : it->second;
  }
  void SetTextureOffset(std::string_view texture, base::Vector2 offset) {
    offsets_[std::string(texture)] = offset;
  }

 private:
  std::map<std::string, base::Color, std::less<>> colors_;
  std::map<std::string, base::Vector2, std::less<>> offsets_;
};

// Something drawn with a material: whether it shows (the component's enabled flag), its
// own material instance and its sorting order.
class Renderer : public Component {
 public:
  Material& material() { return material_; }
  const Material& material() const { return material_; }
  int32_t sortingOrder = 0;
  std::string sortingLayerName = "Default";

 private:
  Material material_;
};

// A mesh bent by bones; headless it is a renderer with its mesh's name and a root bone.
class SkinnedMeshRenderer final : public Renderer {
 public:
  std::string sharedMesh;
  Ref<Transform> rootBone;
};

// The ribbon a moving object leaves: the points of the last `time` seconds. Clear forgets
// them, so an object moved far (a pooled effect spawned again) draws no streak.
class TrailRenderer final : public Renderer {
 public:
  float time = 0.5f;
  float startWidth = 1, endWidth = 0;
  bool emitting = true;
  size_t positionCount() const { return points_.size(); }
  const std::vector<base::Vector3>& positions() const { return points_; }
  void Clear() {
    points_.clear();
    ages_.clear();
  }
  void LateUpdate() override;

 private:
  std::vector<base::Vector3> points_;
  std::vector<float> ages_;
};

}  // namespace engine
