#include "engine/render/Renderer.h"

#include "engine/Engine.h"
#include "engine/Transform.h"

namespace engine {

void TrailRenderer::LateUpdate() {
  const float dt = static_cast<float>(Engine::Get().deltaTime());
  for (float& age : ages_) age += dt;
  // The oldest points come first; those older than the trail's time go.
  size_t gone = 0;
  while (gone < ages_.size() && ages_[gone] > time) ++gone;
  points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(gone));
  ages_.erase(ages_.begin(), ages_.begin() + static_cast<std::ptrdiff_t>(gone));
  if (!emitting) return;
  const base::Vector3 here = transform()->position();
  if (!points_.empty() && points_.back() == here) return;
  points_.push_back(here);
  ages_.push_back(0);
}

}  // namespace engine
