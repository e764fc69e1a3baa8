#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene: a name and its root objects in order.
class Scene {
 public:
  ~Scene();
  const std::string& name() const { return name_; }
  int32_t handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }
  size_t rootCount() const { return roots_.size(); }
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class Engine;
  friend class GameObject;
  friend class Transform;
  Scene(std::string name, int32_t handle);
  std::string name_;
  int32_t handle_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

enum class LoadSceneMode { Single, Additive };

// Builds a scene's objects; the objects it creates become roots of that scene, and their
// Awake and OnEnable run once the builder has returned (so it can wire fields first).
using SceneBuilder = std::function<void(Scene&)>;

// The scenes the app has, by name.
class SceneRegistry {
 public:
  static SceneRegistry& Global();
  void Register(std::string name, SceneBuilder builder);  // replaces an earlier one
  void Unregister(std::string_view name);
  const SceneBuilder* Find(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, SceneBuilder, std::less<>> builders_;
};

}  // namespace engine
