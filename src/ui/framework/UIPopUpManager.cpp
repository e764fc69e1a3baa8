/*
 * Opens and closes popups by name and keeps the game's pause in step with them. ShowObject pauses
 * first, takes the popup from PopUpPools, places it on top of the safe area and lists it in
 * popUpBufferList; Hide takes it off the list, parks it in the pool and asks CheckResume whether
 * anything left still needs the pause. The pool keeps popups for reuse until Dispose, so being
 * pooled and being open are separate states. SetPopupEnable switches off what a full-screen popup
 * covers and brings it back later.
 */
#include "ui/framework/UIPopUpManager.h"

#include <algorithm>
#include <array>
#include <exception>
#include <vector>

#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsObjects.h"
#include "core/StartLoaderLink.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/physics/Layers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "hub/CoreTemplate.h"
#include "hub/GameSceneManager.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/CanvasScalerHelper_Portrait.h"
#include "ui/framework/DragThresholdController.h"
#include "ui/framework/UIEffectManager.h"
#include "ui/framework/UIPopUpVisible.h"

namespace halvane {

namespace {

// Popups that neither pause the game when they open nor keep it paused while open. Names must
// match exactly.
constexpr std::array<std::string_view, 6> PauseExempt = {"UI_StatusImproved", "UI_Information",
                                                         "UI_TopInformation", "UI_Preset_Level_Open_Info",
                                                         "UI_Shop_Lock",      "UI_PopUp_ResurrectionRequest"};
// These do pause the game on opening but do not hold the pause. If "UI_PopUp_Heroes" is the only
// popup left when another closes, the game resumes beneath it.
constexpr std::array<std::string_view, 3> ResumeOnlyExempt = {"Tutorial_ForceTouch", "UI_PopUp_StageStart",
                                                              "UI_PopUp_Heroes"};

// Resets the local transform after reparenting, so nothing from the previous parent or an
// animation carries over to the next showing.
void ParkPopUp(engine::Transform& popup, engine::Transform* parent) {
  popup.SetParent(parent, false);
  popup.SetLocalPosition({0, 0, 0});
  popup.SetLocalEulerAngles({0, 0, 0});
  popup.SetLocalScale({1, 1, 1});
}

void DragThresholdForUI(bool ui) {
  if (DragThresholdController* drag = DragThresholdController::Instance()) {
    if (ui) {
      drag->SetDragThreshold_ForUI();
    } else {
      drag->SetDragThreshold_ForInGame();
    }
  }
}

}  // namespace

// Pausing and resuming share this test: the active scene must be the start loader's and its
// loading complete. Elsewhere popups leave the time scale alone.
bool PopUpPauseAllowed() {
  engine::Engine* engine = engine::Engine::Current();
  engine::Scene* scene = engine ? engine->ActiveScene() : nullptr;
  if (!scene || scene->name() != GameSceneManager::StartLoaderScene) return false;
  StartLoaderLink* loader = StartLoaderLink::Instance();
  return loader && loader->loadCompleted();
}

// ---- the pool ----

engine::Transform* PopUpPools::Spawn(std::string_view name, bool isView) {
  // Returns the pooled popup if there is one, otherwise instantiates it from the template folder
  // and pools it. Either way isView sets its active state, so a call for a popup already in use
  // can switch it off. Null means the template could not be made or the pooled object was
  // destroyed.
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
    ParkPopUp(*popup, options.parent);
    spawnPopUpList.emplace(std::string(name), popup);
    GameUtils::Log("PopUpPools Spawn Success : " + std::string(name));
  }
  popup->gameObject()->SetActive(isView);
  return popup;
}

void PopUpPools::Prepare(std::string_view name) {
  // Without this check, Spawn with false would switch off a popup that is currently open.
  if (spawnPopUpList.contains(name)) return;
  Spawn(name, false);
}

// Keeps the entry in spawnPopUpList, so the next Spawn of the same name reuses the object. Only
// Dispose destroys it.
void PopUpPools::Despawn(engine::Transform* popup) {
  if (!popup) return;
  popup->gameObject()->SetActive(false);
  ParkPopUp(*popup, gameObject() ? gameObject()->transform() : nullptr);
}

// Tells whether the object belongs to this pool, not whether it is visible: a parked popup still
// counts. It is a linear search by pointer, as the list is keyed by name.
bool PopUpPools::IsSpawned(const engine::Transform* popup) const {
  if (!popup) return false;
  return std::ranges::any_of(spawnPopUpList,
                             [popup](const auto& entry) { return entry.second.Get() == popup; });
}

void PopUpPools::Dispose(std::string_view name) {
  const auto it = spawnPopUpList.find(name);
  if (it == spawnPopUpList.end()) return;
  if (engine::Transform* popup = it->second.Get()) engine::Destroy(popup->gameObject());
  spawnPopUpList.erase(it);
}

// ---- the manager ----

void UIPopUpManager::Install() {
  // Only stores a factory; the popup root is made when the core template calls it, as a child of
  // the root passed in.
  CoreTemplateManagers().uiPopUpManager = [](engine::GameObject& root) -> UIPopUpManagerLink* {
    engine::GameObject* made = engine::Instantiate(RootTemplate, root.transform());
    if (!made) {
      GameUtils::Error("the popup root template " + std::string(RootTemplate) + " is not registered");
      return nullptr;
    }
    return made->GetComponent<UIPopUpManager>();
  };
}

bool UIPopUpManager::IsPauseExempt(std::string_view name) {
  return std::ranges::find(PauseExempt, name) != PauseExempt.end();
}

bool UIPopUpManager::IsResumeExempt(std::string_view name) {
  return IsPauseExempt(name) || std::ranges::find(ResumeOnlyExempt, name) != ResumeOnlyExempt.end();
}

void UIPopUpManager::Awake() {
  // References already set are kept; only missing ones are looked up on this object.
  if (!poolManager && gameObject()) poolManager = gameObject()->GetOrAddComponent<PopUpPools>();
  if (!CanvasScaler && gameObject()) CanvasScaler = gameObject()->GetComponent<engine::CanvasScaler>();
  if (!canvasScalerHelper && gameObject())
    canvasScalerHelper = gameObject()->GetComponent<CanvasScalerHelper_Portrait>();
  popUpBufferList.clear();
}

// Without a bound safe area, popups are placed directly under the manager's own object.
engine::Transform* UIPopUpManager::SafeArea() const {
  if (engine::Transform* area = safeArea.Get()) return area;
  return gameObject() ? gameObject()->transform() : nullptr;
}

// Returns the popup, or null if it could not be spawned. Calling it for an open popup reuses that
// object and moves it to the top again. With isView false a new popup is placed and listed but
// stays switched off. Exceptions are logged here and do not reach the caller.
engine::GameObject* UIPopUpManager::ShowObject(std::string_view popUpName, bool isView) {
  GameUtils::Log("#UIPopUpManager# Show () " + std::string(popUpName));
  engine::GameObject* object = nullptr;
  try {
    SetPause(popUpName);
    auto open = popUpBufferList.find(popUpName);
    // An entry whose object was destroyed is dropped first, because emplace below would not
    // replace it.
    if (open != popUpBufferList.end() && !open->second) {
      popUpBufferList.erase(open);
      open = popUpBufferList.end();
    }
    if (open == popUpBufferList.end()) {
      engine::Transform* spawned = poolManager ? poolManager->Spawn(popUpName, isView) : nullptr;
      if (!spawned) {
        // The pause above must not outlive a popup that never opened: nothing would close it.
        CheckResume();
        return nullptr;
      }
      open = popUpBufferList.emplace(std::string(popUpName), spawned->gameObject()).first;
    }
    object = open->second.Get();
    // An empty layer name, or one the engine does not know, leaves the popup's layers unchanged.
    if (!layerName.empty())
      if (const int32_t layer = engine::LayerMask::NameToLayer(layerName); layer >= 0)
        GameUtils::SetLayerRecursively(object, layer);
    engine::Transform* area = SafeArea();
    ParkPopUp(*object->transform(), area);
    if (auto* rect = object->GetComponent<engine::RectTransform>()) {
      rect->SetOffsetMin({0, 0});
      rect->SetOffsetMax({0, 0});
    }
    // Drawn on top of the popups already open.
    if (area) object->transform()->SetSiblingIndex(area->childCount() - 1);
    // Only popups with this component take part in back-key handling and in covering others;
    // without it they are just placed and listed.
    if (UIPopUpVisible* view = object->GetComponent<UIPopUpVisible>()) {
      if (!view->Has(UIPopUpVisible::IgnoreBackKey))
        if (Core* core = Core::Instance(); core && core->backKeyManager)
          core->backKeyManager->AddList(location, popUpName, object);
      view->Show();
      // A popup opened with isView false is passed as the exception, otherwise this walk would
      // switch it on.
      SetPopupEnable(isView ? nullptr : object);
    }
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
  return object;
}

void UIPopUpManager::Prepare(std::string_view popUpName) {
  if (poolManager) poolManager->Prepare(popUpName);
}

// A name that is not open changes no popup but still runs the resume check.
void UIPopUpManager::Hide(std::string_view popUpName) {
  GameUtils::Log("#UIPopUpManager# Hide () " + std::string(popUpName));
  if (const auto it = popUpBufferList.find(popUpName); it != popUpBufferList.end()) {
    // A copy of the reference, because erasing the entry destroys the one held in the list.
    engine::Ref<engine::GameObject> object = it->second;
    // Out of the list before it is switched off: its own hooks may hide it (or others) again.
    popUpBufferList.erase(it);
    if (object && poolManager && poolManager->IsSpawned(object->transform()))
      poolManager->Despawn(object->transform());
    if (object)
      if (UIPopUpVisible* view = object->GetComponent<UIPopUpVisible>()) {
        view->Hide();
        // Runs once the popup is gone from the safe area, so popups it had covered come back.
        SetPopupEnable(nullptr);
      }
  }
  CheckResume();
}

void UIPopUpManager::HideAll() {
  if (AppSwitch::IsLog()) GameUtils::Log("#UIPopUpManager# HideAll () ");
  std::vector<std::string> hidden;
  // A popup switched off may hide popups (itself among them) from its own hooks, which changes
  // the list: the walk goes over a copy, and one already hidden is passed over.
  const std::vector<std::pair<std::string, engine::Ref<engine::GameObject>>> open(popUpBufferList.begin(),
                                                                                  popUpBufferList.end());
  for (const auto& [name, object] : open) {
    if (object && poolManager && poolManager->IsSpawned(object->transform())) {
      poolManager->Despawn(object->transform());
      hidden.push_back(name);
    }
  }
  for (const std::string& name : hidden) popUpBufferList.erase(name);
  // Runs after the erasures, since names still listed can hold the pause.
  CheckResume();
}

bool UIPopUpManager::CheckIsView(std::string_view popUpName) {
  const auto it = popUpBufferList.find(popUpName);
  return it != popUpBufferList.end() && it->second && poolManager &&
         poolManager->IsSpawned(it->second->transform());
}

// Returns a bit mask in the order of names: for {"A", "B", "C"} with B and C open the result is 2
// + 4 = 6. Names past the 32nd are ignored, as the mask has no bits for them.
uint32_t UIPopUpManager::OpenAmong(std::span<const std::string_view> names) {
  uint32_t open = 0;
  if (!poolManager) return open;
  for (const auto& [name, object] : popUpBufferList) {
    if (!object || !poolManager->IsSpawned(object->transform())) continue;
    for (size_t i = 0; i < names.size() && i < 32; ++i)
      if (names[i] == name) open |= uint32_t{1} << i;
  }
  return open;
}

// Looks at active children of the safe area rather than the list, so a popup that is listed but
// switched off does not count.
bool UIPopUpManager::IsViewPopUps() const {
  const engine::Transform* area = SafeArea();
  if (!area) return false;
  for (int32_t i = 0; i < area->childCount(); ++i)
    if (engine::Transform* child = area->GetChild(i); child && child->gameObject()->activeSelf()) return true;
  return false;
}

engine::GameObject* UIPopUpManager::GetOpen(std::string_view popUpName) const {
  const auto it = popUpBufferList.find(popUpName);
  return it != popUpBufferList.end() ? it->second.Get() : nullptr;
}

// Walks from the topmost child down. Popups are switched on until a full-screen one has been met,
// that one included; those below it are switched off unless marked NeverHide. With A, full-screen
// B and C from bottom to top, C and B are on and A is off. Children without UIPopUpVisible are
// left alone.
void UIPopUpManager::SetPopupEnable(engine::GameObject* exceptionTarget) {
  engine::Transform* area = SafeArea();
  if (!area) return;
  bool above = true;
  for (int32_t i = area->childCount() - 1; i >= 0; --i) {
    engine::GameObject* child = area->GetChild(i)->gameObject();
    const UIPopUpVisible* view = child->GetComponent<UIPopUpVisible>();
    if (!view) continue;
    if (above) {
      if (view->Has(UIPopUpVisible::FullScreen)) above = false;
      if (child != exceptionTarget && !child->activeSelf()) child->SetActive(true);
    } else if (child->activeSelf() && !view->Has(UIPopUpVisible::NeverHide)) {
      child->SetActive(false);
    }
  }
}

void UIPopUpManager::SetPause(std::string_view origin) {
  Core* core = Core::Instance();
  if (!core || !core->uiPopUpManager) return;
  if (!PopUpPauseAllowed()) return;
  if (IsPauseExempt(origin)) return;
  GameUtils::Log("#UIPopUpManager# SetPause()");
  // A stage that refuses the popup pause skips only its own pausing; the global time scale still
  // goes to 0 below.
  if (InGameLink* inGame = InGameLink::Instance(); inGame && !inGame->CantPauseForPopUp()) {
    if (inGame->HasPlayer()) inGame->PauseSkillCoolTimer(true, false);
    inGame->PauseInGame(true, origin);
  }
  core->SetTimeScale(GameDefine::TimeScaleType::None, 0);
  DragThresholdForUI(true);
}

void UIPopUpManager::CheckResume() {
  // Only a time scale of exactly 0 is treated as a pause, so calls while the game runs end here.
  if (engine::Time::timeScale() != 0.0f) return;
  Core* core = Core::Instance();
  if (!core || !core->uiPopUpManager) return;
  if (!PopUpPauseAllowed()) return;
  // One listed popup outside the exempt names is enough to keep the pause. Callers therefore
  // remove a closing popup from the list before calling this.
  for (const auto& [name, object] : popUpBufferList)
    if (!IsResumeExempt(name)) return;
  // Shown effects hold the pause too, through their own list.
  if (core->uiEffectManager && !core->uiEffectManager->popUpBufferList.empty()) return;
  GameUtils::Log("#UIPopUpManager# CheckResume()");
  core->SetTimeScale(GameDefine::TimeScaleType::None, 1);
  if (InGameLink* inGame = InGameLink::Instance()) {
    if (inGame->HasPlayer()) inGame->PauseSkillCoolTimer(false, false);
    inGame->PauseInGame(false, "");
    inGame->InitPlayerCameraRotation();
  }
  MainMenuLink* lobby = MainMenuLink::Instance();
  // UI dragging stays in force if the lobby is active after the resume; otherwise the in-game
  // threshold returns.
  DragThresholdForUI(lobby && lobby->gameObject()->activeInHierarchy());
}

}  // namespace halvane
