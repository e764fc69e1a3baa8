#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/hub/HubLinks.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace halvane {

// The one cached instance of each popup ever shown, made from its template "PopUpPools/{name}"
// on first use and parked, inactive, under the pool's object while hidden.
class PopUpPools : public engine::Component {
 public:
  static constexpr std::string_view TemplateFolder = "PopUpPools/";

  // The instance of the name, made on first use, active when isView; none when there is no
  // template or the cached instance has been destroyed (the next call makes it again).
  engine::Transform* Spawn(std::string_view name, bool isView);
  void Despawn(engine::Transform* popup);
  bool IsSpawned(const engine::Transform* popup) const;
  // Destroys the cached instance of the name and forgets it.
  void Dispose(std::string_view name);

  std::map<std::string, engine::Ref<engine::Transform>, std::less<>> spawnPopUpList;
};

// Opens and closes popups by name: a shown popup is a child of the safe area, on top of the
// others; hiding parks it in the pool. The view flags, the back key and the stage pause are the
// UI framework's and are left to it (SetPause and CheckResume do nothing here).
class UIPopUpManager : public UIPopUpManagerLink {
 public:
  static constexpr const char* CommonYesNoPopUp = "UI_PopUp_Common_YesNo";

  // The hub's template makes this manager (with its pool) in place of the recording stand-in.
  static void Install();

  void Awake() override;

  bool Show(std::string_view popUpName) override { return ShowObject(popUpName, true) != nullptr; }
  engine::GameObject* ShowObject(std::string_view popUpName, bool isView) override;
  CommonYesNoDialogLink* ShowAndGetCommonYesNo() override {
    return ShowAndGet<CommonYesNoDialogLink>(CommonYesNoPopUp, true);
  }
  void Hide(std::string_view popUpName) override;
  void HideAll();
  bool CheckIsView(std::string_view popUpName) override;
  // Any popup (or other object) under the safe area is active.
  bool IsViewPopUps() const override;
  // The component of the open popup of that name (active or not); none when it is not open.
  template <class T>
  T* Get(std::string_view popUpName) const {
    const auto it = popUpBufferList.find(popUpName);
    return it != popUpBufferList.end() && it->second ? it->second->GetComponent<T>() : nullptr;
  }

  engine::Ref<engine::Transform> safeArea;  // the parent of open popups; this object when unset
  engine::Ref<PopUpPools> poolManager;      // the pool beside the manager
  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> popUpBufferList;

 private:
  engine::Transform* SafeArea() const;
};

}  // namespace halvane
