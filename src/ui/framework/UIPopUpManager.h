#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "hub/HubLinks.h"

namespace halvane {

class CanvasScalerHelper_Portrait;

// The one cached instance of each popup ever shown, made from its template "PopUpPools/{name}"
// on first use and parked, inactive, under the pool's object while hidden.
class PopUpPools : public engine::Component {
 public:
  static constexpr std::string_view TemplateFolder = "PopUpPools/";

  void Awake() override { spawnPopUpList.clear(); }
  // The instance of the name, made on first use, active when isView; none when there is no
  // template or the cached instance has been destroyed (the next call makes it again).
  engine::Transform* Spawn(std::string_view name, bool isView);
  // The instance of the name made now, inactive, unless one is kept already.
  void Prepare(std::string_view name);
  void Despawn(engine::Transform* popup);
  bool IsSpawned(const engine::Transform* popup) const;
  // Destroys the cached instance of the name and forgets it.
  void Dispose(std::string_view name);

  std::map<std::string, engine::Ref<engine::Transform>, std::less<>> spawnPopUpList;
};

// Opens and closes popups by name: a shown popup is a child of the safe area, on top of the
// others, and registered with the back key; a full-screen popup switches off the ones below it;
// every show pauses a running stage and the time scale (after the boot), and the first hide that
// leaves nothing blocking resumes them. Hiding parks the popup in the pool.
class UIPopUpManager : public UIPopUpManagerLink {
 public:
  static constexpr const char* CommonYesNoPopUp = "UI_PopUp_Common_YesNo";
  // The popup root's template, made under the hub's object.
  static constexpr std::string_view RootTemplate = "StartLoader/UIPopUpManager";

  // The hub's template makes the popup root (this manager, its pool, canvas and safe area) in
  // place of the recording stand-in.
  static void Install();

  void Awake() override;

  bool Show(std::string_view popUpName) override { return ShowObject(popUpName, true) != nullptr; }
  engine::GameObject* ShowObject(std::string_view popUpName, bool isView) override;
  void Prepare(std::string_view popUpName) override;
  CommonYesNoDialogLink* ShowAndGetCommonYesNo() override {
    return ShowAndGet<CommonYesNoDialogLink>(CommonYesNoPopUp, true);
  }
  void Hide(std::string_view popUpName) override;
  void HideAll() override;
  bool CheckIsView(std::string_view popUpName) override;
  uint32_t OpenAmong(std::span<const std::string_view> names) override;
  // Any direct child of the safe area is active (popups or others' short-lived objects).
  bool IsViewPopUps() const override;
  engine::GameObject* GetOpen(std::string_view popUpName) const override;
  void SetPause(std::string_view origin) override;
  void CheckResume() override;
  // The visibility walk over the stack, top down: everything down to the topmost FullScreen
  // popup on (the exception excepted), everything below off unless NeverHide.
  void SetPopupEnable(engine::GameObject* exceptionTarget);

  // Neither pause nor hold a pause.
  static bool IsPauseExempt(std::string_view name);
  // Pause when they open, but never hold the pause.
  static bool IsResumeExempt(std::string_view name);

  std::string location;   // copied into every back-key entry
  std::string layerName;  // the render layer of every opened popup; none keeps the template's
  engine::Ref<engine::Transform> safeArea;  // the parent of open popups; this object when unset
  engine::Ref<engine::CanvasScaler> CanvasScaler;
  engine::Ref<CanvasScalerHelper_Portrait> canvasScalerHelper;
  engine::Ref<PopUpPools> poolManager;  // the pool beside the manager
  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> popUpBufferList;

 private:
  engine::Transform* SafeArea() const;
};

// After the boot: the active scene is the start scene and its loader has handed over.
bool PopUpPauseAllowed();

}  // namespace halvane
