#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// Fills a template's root object (already named) with its children and components and wires
// their fields. Awake and OnEnable of everything it built run after it returns.
using TemplateFactory = std::function<void(GameObject& root)>;
// A factory for an open set of templates under one folder ("Character/"), given the rest of
// the path; returns false when it has no such template.
using FolderFactory = std::function<bool(GameObject& root, std::string_view leaf)>;

// The object templates by resource path ("StartLoader/Core", "PopUpPools/UI_Agreement").
class TemplateRegistry {
 public:
  static TemplateRegistry& Global();
  void Register(std::string path, TemplateFactory factory);        // replaces an earlier one
  void RegisterFolder(std::string prefix, FolderFactory factory);  // prefix ends with '/'
  // A template known by path whose factory is made only when it is first built: make registers
  // the path's factory (or unregisters the path when it cannot), so content read as data costs
  // its parse only for what the game shows. Registering or unregistering the path drops it.
  void RegisterDeferred(std::string path, std::function<void()> make);
  void Unregister(std::string_view pathOrPrefix);
  // A later subsystem's part of a template it does not own (a component every such object
  // carries): run after the template's own factory, in the order added, for as long as a
  // template has that path. Parts stay when the template is registered again; adding the same
  // key twice keeps one.
  void Extend(std::string path, std::string key, TemplateFactory part);
  void RemoveExtension(std::string_view path, std::string_view key);
  bool Contains(std::string_view path) const;  // a registered or deferred path (folders not asked)
  std::vector<std::string> Paths() const;      // the single templates, for checks over all of them

  // Builds the template into root; false when no template has that path. A deferred path's
  // factory is made first.
  bool Build(std::string_view path, GameObject& root);
  // Makes a deferred path's factory now (nothing when the path is not deferred); a maker that
  // defers the path again has that maker run too.
  void MakeDeferred(std::string_view path);

 private:
  std::map<std::string, TemplateFactory, std::less<>> templates_;
  std::map<std::string, FolderFactory, std::less<>> folders_;
  std::map<std::string, std::function<void()>, std::less<>> deferred_;
  std::map<std::string, std::vector<std::pair<std::string, TemplateFactory>>, std::less<>> extensions_;
};

struct InstantiateOptions {
  Transform* parent = nullptr;
  std::string name;                 // empty: the template path's last segment
  bool worldPositionStays = false;  // keep the template's pose in world space under parent
};

// A new instance of the template at path, named after the path's last segment
// ("PopUpPools/UI_Agreement" gives "UI_Agreement"). Unknown path: a log line and nullptr.
GameObject* Instantiate(std::string_view path, const InstantiateOptions& options = {});
GameObject* Instantiate(std::string_view path, Transform* parent);

}  // namespace engine
