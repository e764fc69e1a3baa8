#pragma once

#include <functional>
#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Task.h"

namespace halvane {

// Runs the action one frame later, unless the owner's object has been destroyed by then.
void RunNextFrame(engine::Component* owner, std::function<void()> action);

// A scene load as the hub's loaders run it: one frame's wait, the engine's asynchronous load,
// then a test once per frame (the first right after the start) until it is done. Completes
// with whether the scene loaded; ends early, with false, when the owner's object goes.
engine::Task<bool> LoadSceneRoutine(engine::CancellationToken token, std::string name,
                                    engine::LoadSceneMode mode);

// The component of the active object with that name, for the singletons found by object name;
// `nullLog` is logged when the object exists without the component.
template <class T>
T* FindByObjectName(std::string_view objectName, std::string_view nullLog);

void LogMissingComponent(std::string_view nullLog);

template <class T>
T* FindByObjectName(std::string_view objectName, std::string_view nullLog) {
  engine::GameObject* object = engine::GameObject::Find(objectName);
  if (!object) return nullptr;
  T* component = object->GetComponent<T>();
  if (!component) LogMissingComponent(nullLog);
  return component;
}

}  // namespace halvane
