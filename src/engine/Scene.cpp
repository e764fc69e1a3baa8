/*
 * Maps scene names to their builders in one registry, made on first use and searched by
 * string_view without building a key.
 */
#include "engine/Scene.h"

namespace engine {

SceneRegistry& SceneRegistry::Global() {
  static SceneRegistry registry;
  return registry;
}

void SceneRegistry::Register(std::string name, SceneBuilder builder) {
  builders_.insert_or_assign(std::move(name), std::move(builder));
}

void SceneRegistry::Unregister(std::string_view name) {
  if (auto it = builders_.find(name); it != builders_.end()) builders_.erase(it);
}

// The pointer aims into the map: it lasts until that name is unregistered, and registering the
// name again swaps the builder behind it.
const SceneBuilder* SceneRegistry::Find(std::string_view name) const {
  auto it = builders_.find(name);
  return it == builders_.end() ? nullptr : &it->second;
}

std::vector<std::string> SceneRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : builders_) names.push_back(name);
  return names;
}

}  // namespace engine
