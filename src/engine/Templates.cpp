#include "engine/Templates.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"

namespace engine {

namespace {

// The template paths already logged as missing, and the engine they were asked under. Any change
// of the templates known forgets them, as a new engine does: the answer may differ then.
struct MissingSaid {
  std::set<std::string, std::less<>> paths;
  const Engine* under = nullptr;
};
MissingSaid& Said() {
  static MissingSaid said;
  return said;
}
void ForgetSaid() { Said().paths.clear(); }

}  // namespace

TemplateRegistry& TemplateRegistry::Global() {
  static TemplateRegistry registry;
  return registry;
}

void TemplateRegistry::Register(std::string path, TemplateFactory factory) {
  ForgetSaid();
  if (auto it = deferred_.find(path); it != deferred_.end()) deferred_.erase(it);
  templates_.insert_or_assign(std::move(path), std::move(factory));
}

void TemplateRegistry::RegisterDeferred(std::string path, std::function<void()> make) {
  ForgetSaid();
  if (auto it = templates_.find(path); it != templates_.end()) templates_.erase(it);
  deferred_.insert_or_assign(std::move(path), std::move(make));
}

void TemplateRegistry::MakeDeferred(std::string_view path) {
  // A maker may defer the path once more (a file read from the content build's pack defers each
  // of its templates to its first build), and that maker is run too.
  for (int round = 0; round < 2; ++round) {
    const auto it = deferred_.find(path);
    if (it == deferred_.end()) return;
    // Taken out first: the maker registers paths itself, this one among them.
    const std::function<void()> make = std::move(it->second);
    deferred_.erase(it);
    make();
  }
}

void TemplateRegistry::RegisterFolder(std::string prefix, FolderFactory factory) {
  ForgetSaid();
  if (prefix.empty() || prefix.back() != '/') prefix.push_back('/');
  folders_.insert_or_assign(std::move(prefix), std::move(factory));
}

void TemplateRegistry::Unregister(std::string_view pathOrPrefix) {
  ForgetSaid();
  if (auto it = templates_.find(pathOrPrefix); it != templates_.end()) templates_.erase(it);
  if (auto it = folders_.find(pathOrPrefix); it != folders_.end()) folders_.erase(it);
  if (auto it = deferred_.find(pathOrPrefix); it != deferred_.end()) deferred_.erase(it);
}

void TemplateRegistry::Extend(std::string path, std::string key, TemplateFactory part) {
  auto& parts = extensions_[std::move(path)];
  for (auto& [k, f] : parts) {
    if (k != key) continue;
    f = std::move(part);
    return;
  }
  parts.emplace_back(std::move(key), std::move(part));
}

void TemplateRegistry::RemoveExtension(std::string_view path, std::string_view key) {
  const auto it = extensions_.find(path);
  if (it == extensions_.end()) return;
  std::erase_if(it->second, [key](const auto& entry) { return entry.first == key; });
  if (it->second.empty()) extensions_.erase(it);
}

bool TemplateRegistry::Contains(std::string_view path) const {
  return templates_.find(path) != templates_.end() || deferred_.find(path) != deferred_.end();
}

std::vector<std::string> TemplateRegistry::Paths() const {
  std::vector<std::string> paths;
  for (const auto& [path, factory] : templates_) paths.push_back(path);
  for (const auto& [path, make] : deferred_) paths.push_back(path);
  std::sort(paths.begin(), paths.end());
  return paths;
}

bool TemplateRegistry::Build(std::string_view path, GameObject& root) {
  MakeDeferred(path);
  if (auto it = templates_.find(path); it != templates_.end()) {
    const TemplateFactory factory = it->second;  // a factory may register others
    factory(root);
    if (const auto parts = extensions_.find(path); parts != extensions_.end()) {
      const auto copy = parts->second;
      for (const auto& entry : copy) entry.second(root);
    }
    return true;
  }
  // The longest folder that holds the path.
  const FolderFactory* best = nullptr;
  size_t bestLength = 0;
  for (const auto& [prefix, factory] : folders_) {
    if (prefix.size() > bestLength && path.size() > prefix.size() &&
        path.substr(0, prefix.size()) == prefix) {
      best = &factory;
      bestLength = prefix.size();
    }
  }
  if (!best) return false;
  const FolderFactory factory = *best;
  return factory(root, path.substr(bestLength));
}

GameObject* Instantiate(std::string_view path, const InstantiateOptions& options) {
  const size_t slash = path.rfind('/');
  std::string name = options.name.empty()
                         ? std::string(slash == std::string_view::npos ? path : path.substr(slash + 1))
                         : options.name;
  Engine& engine = Engine::Get();
  const bool underParent = options.parent && !options.worldPositionStays;
  GameObject* root = nullptr;
  bool built = false;
  bool threw = false;
  {
    Engine::DeferAwake defer;
    root = GameObject::Create(std::move(name), underParent ? options.parent->gameObject() : nullptr);
    try {
      built = TemplateRegistry::Global().Build(path, *root);
      if (built && options.parent && !underParent) root->transform()->SetParent(options.parent, true);
    } catch (const std::exception& e) {
      WriteLog(LogLevel::Error, "Exception while instantiating '" + std::string(path) + "': " + e.what());
      threw = true;
    } catch (...) {
      WriteLog(LogLevel::Error, "Exception while instantiating '" + std::string(path) + "'");
      threw = true;
    }
    if (!built || threw) {
      // Nothing of it has woken yet, so it goes without callbacks.
      engine.DestroyImmediate(root);
      root = nullptr;
    }
  }
  if (!root && !threw) {
    // One line per missing name while an engine runs: a pool asking on every hit would otherwise
    // bury the log in them.
    MissingSaid& said = Said();
    if (said.under != &engine) {
      said.paths.clear();
      said.under = &engine;
    }
    if (said.paths.emplace(path).second)
      WriteLog(LogLevel::Error, "Instantiate: no template at '" + std::string(path) + "'");
  }
  return root;
}

GameObject* Instantiate(std::string_view path, Transform* parent) {
  InstantiateOptions options;
  options.parent = parent;
  return Instantiate(path, options);
}

}  // namespace engine
