#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "common/GameDefine.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/Templates.h"
#include "platform/Resources.h"

namespace halvane::GameUtils {

// The failure an asynchronous load ends in when nothing is at its path.
class ResourceNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A new instance (in the current scene) of the object template at `src`, loaded on a later
// frame. No template: the error line "GetResource is null " + path and a ResourceNotFound.
engine::Task<engine::GameObject*> GetResource(std::string src);

// A new instance of the template at `src` taken as its component T (null when it has none);
// no template ends in ResourceNotFound without an error line.
template <class T>
engine::Task<T*> GetResource(std::string src) {
  co_await engine::NextFrame();
  if (!engine::TemplateRegistry::Global().Contains(src)) throw ResourceNotFound(src);
  engine::GameObject* instance = engine::Instantiate(src);
  if (!instance) throw ResourceNotFound(src);
  co_return instance->GetComponent<T>();
}

// A fresh copy of the in-stage element icon; a missing icon is an error line and a
// ResourceNotFound.
engine::Task<std::shared_ptr<platform::Sprite>> GetInGameElementalIconAsync(
    GameDefine::ElementalType elementalType);

}  // namespace halvane::GameUtils
