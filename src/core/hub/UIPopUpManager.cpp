/*
 * Shows and hides popups by name, reusing one instance per name. ShowObject takes the instance
 * from PopUpPools, records it in popUpBufferList and moves it under the safe area; Hide
 * deactivates it, moves it back under the pool's object and drops the record. spawnPopUpList thus
 * remembers instances across hiding, while popUpBufferList holds those that are open. Both store
 * Refs that read as null once the object is destroyed, so lookups test for that.
 */
#include "core/hub/UIPopUpManager.h"

#include <exception>
#include <vector>

#include "core/GameUtilsLog.h"
#include "core/hub/CoreTemplate.h"
#include "engine/Engine.h"
#include "engine/Templates.h"

namespace halvane {

namespace {

void Park(engine::Transform& popup, engine::Transform* parent) {
  popup.SetParent(parent, false);
  popup.SetLocalPosition({0, 0, 0});
  popup.SetLocalScale({1, 1, 1});
}

}  // namespace

engine::Transform* PopUpPools::Spawn(std::string_view name, bool isView) {
  GameUtils::Log("PopUpPools popupName : " + std::string(name));
  engine::Transform* popup = nullptr;
  if (const auto it = spawnPopUpList.find(name); it != spawnPopUpList.end()) {
    popup = it->second.Get();
    if (!popup) {
      // Destroyed by someone else: forgotten, and made again on the next call.
      spawnPopUpList.erase(it);
      return nullptr;
    }
  } else {
    engine::InstantiateOptions options;
    options.parent = gameObject() ? gameObject()->transform() : nullptr;
    engine::GameObject* object =
        engine::Instantiate(std::string(TemplateFolder) + std::string(name), options);
    if (!object) {
      GameUtils::Error("PopUpPools Spawn Fail : " + std::string(name));
      return nullptr;
    }
    popup = object->transform();
    Park(*popup, options.parent);
    spawnPopUpList.emplace(std::string(name), popup);
    GameUtils::Log("PopUpPools Spawn Success : " + std::string(name));
  }
  popup->gameObject()->SetActive(isView);
  return popup;
}

void PopUpPools::Despawn(engine::Transform* popup) {
  if (!popup) return;
  popup->gameObject()->SetActive(false);
  Park(*popup, gameObject() ? gameObject()->transform() : nullptr);
}

// True for a parked instance as well: it tells whether the pool holds the popup, not whether it
// shows.
bool PopUpPools::IsSpawned(const engine::Transform* popup) const {
  // Without this test a null popup would match an entry whose instance was destroyed, as both give
  // null.
  if (!popup) return false;
  for (const auto& [name, cached] : spawnPopUpList)
    if (cached.Get() == popup) return true;
  return false;
}

void PopUpPools::Dispose(std::string_view name) {
  const auto it = spawnPopUpList.find(name);
  if (it == spawnPopUpList.end()) return;
  if (engine::Transform* popup = it->second.Get()) engine::Destroy(popup->gameObject());
  spawnPopUpList.erase(it);
}

void UIPopUpManager::Install() {
  CoreTemplateManagers().uiPopUpManager = [](engine::GameObject& root) -> UIPopUpManagerLink* {
    return root.AddComponent<UIPopUpManager>();
  };
}

void UIPopUpManager::Awake() {
  if (!poolManager && gameObject()) poolManager = gameObject()->GetOrAddComponent<PopUpPools>();
  popUpBufferList.clear();
}

engine::Transform* UIPopUpManager::SafeArea() const {
  if (engine::Transform* area = safeArea.Get()) return area;
  return gameObject() ? gameObject()->transform() : nullptr;
}

engine::GameObject* UIPopUpManager::ShowObject(std::string_view popUpName, bool isView) {
  GameUtils::Log("#UIPopUpManager# Show () " + std::string(popUpName));
  engine::GameObject* object = nullptr;
  try {
    SetPause(popUpName);
    auto open = popUpBufferList.find(popUpName);
    // An entry whose object was destroyed is dropped first, so the name counts as not open and the
    // pool is asked for it again.
    if (open != popUpBufferList.end() && !open->second) {
      popUpBufferList.erase(open);
      open = popUpBufferList.end();
    }
    if (open == popUpBufferList.end()) {
      engine::Transform* spawned = poolManager ? poolManager->Spawn(popUpName, isView) : nullptr;
      if (!spawned) return nullptr;
      open = popUpBufferList.emplace(std::string(popUpName), spawned->gameObject()).first;
    } else if (isView) {
      // With isView false an already open popup keeps its active state; it is not hidden.
      open->second->SetActive(true);
    }
    // Set before the moves below, so an exception there is logged and the popup is still returned.
    object = open->second.Get();
    engine::Transform* area = SafeArea();
    // Parked first so that childCount includes the popup: beside two other children the count is 3
    // and its index becomes 2.
    Park(*object->transform(), area);
    // Drawn on top of the popups already open.
    if (area) object->transform()->SetSiblingIndex(area->childCount() - 1);
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
  return object;
}

void UIPopUpManager::Hide(std::string_view popUpName) {
  GameUtils::Log("#UIPopUpManager# Hide () " + std::string(popUpName));
  if (const auto it = popUpBufferList.find(popUpName); it != popUpBufferList.end()) {
    engine::GameObject* object = it->second.Get();
    if (object && poolManager && poolManager->IsSpawned(object->transform()))
      poolManager->Despawn(object->transform());
    popUpBufferList.erase(it);
  }
  CheckResume();
}

void UIPopUpManager::HideAll() {
  // Names are copied and erased after the loop, because erasing inside it would invalidate the
  // iterator. Entries that are destroyed or unknown to the pool stay.
  std::vector<std::string> hidden;
  for (const auto& [name, object] : popUpBufferList) {
    if (object && poolManager && poolManager->IsSpawned(object->transform())) {
      poolManager->Despawn(object->transform());
      hidden.push_back(name);
    }
  }
  for (const std::string& name : hidden) popUpBufferList.erase(name);
  CheckResume();
}

// An open popup counts even while inactive, for example after ShowObject with isView false.
bool UIPopUpManager::CheckIsView(std::string_view popUpName) {
  const auto it = popUpBufferList.find(popUpName);
  return it != popUpBufferList.end() && it->second && poolManager &&
         poolManager->IsSpawned(it->second->transform());
}

bool UIPopUpManager::IsViewPopUps() const {
  // With safeArea unset this is the manager's own object, where parked popups can also sit; being
  // inactive, they are not counted.
  const engine::Transform* area = SafeArea();
  if (!area) return false;
  for (int32_t i = 0; i < area->childCount(); ++i)
    if (engine::Transform* child = area->GetChild(i); child && child->gameObject()->activeSelf()) return true;
  return false;
}

}  // namespace halvane
