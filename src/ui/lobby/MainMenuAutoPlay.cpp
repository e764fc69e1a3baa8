// The lobby's side of idle hunting: its panel and diorama wired from the view's template, the
// hub's diorama pool keeper, and the diorama members the hub and the road into a stage call.
#include <string>

#include "engine/camera/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "hub/Core.h"
#include "hub/CoreTemplate.h"
#include "ui/lobby/AutoPlayLinks.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_AutoPlay.h"
#include "ui/lobby/MainMenu_UI_AutoPlayManager.h"
#include "ui/lobby/MainMenu_UI_AutoPlay_ActorsViewr.h"

namespace halvane {

namespace {

// Null stands for both a lobby with no panel and a panel with no diorama, so the callers below
// test one pointer and do nothing in either case.
MainMenu_UI_AutoPlay_ActorsViewr* AutoPlayViewerOf(const engine::Ref<MainMenu_UI_AutoPlay>& panel) {
  return panel ? panel->autoPlayActorsViewr() : nullptr;
}

// A node that is missing or has no Button is skipped without a word. The subscription is not
// handed back, so an action that needs a component must check for itself that the component is
// still there.
template <class F>
void OnAutoPlayClick(engine::Transform* node, F action) {
  if (!node) return;
  if (auto* button = node->GetComponent<engine::Button>()) button->onClick.Subscribe(std::move(action));
}

}  // namespace

bool MainMenu::HasAutoPlayActorsViewer() const { return AutoPlayViewerOf(ui_AutoPlay) != nullptr; }

void MainMenu::AutoPlay_RefreshToAotoPlayActor() {
  if (MainMenu_UI_AutoPlay* panel = ui_AutoPlay.Get()) panel->RefreshToAotoPlayActor();
}

void MainMenu::AutoPlayViewer_Set3DViewActive(bool active) {
  if (MainMenu_UI_AutoPlay_ActorsViewr* viewer = AutoPlayViewerOf(ui_AutoPlay))
    viewer->Set3DViewActive(active);
}

void MainMenu::AutoPlayViewer_SetCustomAmbientLight(bool isCustom) {
  if (MainMenu_UI_AutoPlay_ActorsViewr* viewer = AutoPlayViewerOf(ui_AutoPlay))
    viewer->SetCustomAmbientLight(isCustom);
}

// Works from the outside in: the panel first, then its parts, then the diorama. A missing node
// leaves its field unset and ends only the work that depends on it. Nothing here looks for a panel
// added earlier, so a second call on the same canvas would add another panel and subscribe the
// clicks again.
void WireLobbyAutoPlay(MainMenu& lobby, engine::Transform& canvas) {
  engine::Transform* node = canvas.Find("SafeArea/AutoPlay");
  if (!node) return;
  auto* panel = node->gameObject()->AddComponent<MainMenu_UI_AutoPlay>();
  lobby.ui_AutoPlay = panel;
  if (engine::Transform* root = node->Find("RewardRoot")) {
    panel->_rewardImageRoot = root;
    if (engine::Transform* image = root->Find("Image_Reward"))
      panel->img_Reward = image->GetComponent<engine::Image>();
  }
  if (engine::Transform* effects = node->Find("Effects")) {
    // Effects that are not found leave no gap in the list: with Effect_1 absent, Effect_2 is
    // stored at index 1.
    for (int32_t i = 0; i < 3; ++i)
      if (engine::Transform* effect = effects->Find("Effect_" + std::to_string(i)))
        panel->_effectParticles.emplace_back(effect->gameObject());
    if (engine::Transform* press = effects->Find("Effect_Press"))
      panel->_effect_press_particle = press->gameObject();
  }
  // The click actions keep this reference, not the raw pointer, and ask it at each click. A click
  // that finds no panel does nothing.
  engine::Ref<MainMenu_UI_AutoPlay> self(panel);
  OnAutoPlayClick(node->Find("Button_Area"), [self] {
    if (MainMenu_UI_AutoPlay* p = self.Get()) p->ClickAutoPlayArea().Forget();
  });
  OnAutoPlayClick(node->Find("Button_Skip"), [self] {
    if (MainMenu_UI_AutoPlay* p = self.Get()) p->ClickAutoPlaySkipButton();
  });

  engine::Transform* viewerNode = node->Find("ActorsViewr");
  // The panel and its buttons are already wired at this point, so a template without a diorama
  // still gives a working panel.
  if (!viewerNode) return;
  auto* viewer = viewerNode->gameObject()->AddComponent<MainMenu_UI_AutoPlay_ActorsViewr>();
  panel->_autoPlayActorsViewr = viewer;
  // The model-in-UI renderer draws the scene into the node; without one registered its
  // stand-in takes the scene, undrawn.
  if (engine::Transform* object3D = viewerNode->Find("Object3D")) {
    if (UIObject3DSetterLink::factory) {
      viewer->_object3DSetter = UIObject3DSetterLink::factory(*object3D->gameObject());
    } else {
      auto* setter = object3D->gameObject()->AddComponent<UIObject3DSetterStandIn>();
      setter->node = object3D;
      setter->container = object3D->Find("Container");
      viewer->_object3DSetter = setter;
    }
  }
  if (engine::Transform* scene = viewerNode->Find("Scene")) {
    viewer->_specificObject3D = scene->gameObject();
    viewer->_prefabTransform = scene->Find("Actors");
    viewer->_monsterSpawnPivot = scene->Find("MonsterSpawn");
    // The diorama's own camera, looking at the scene from in front.
    if (engine::Transform* eye = scene->Find("Camera")) {
      auto* camera = eye->GetComponent<engine::Camera>();
      if (!camera) camera = eye->gameObject()->AddComponent<engine::Camera>();
      camera->orthographic = false;
      if (auto* setter = dynamic_cast<UIObject3DSetterStandIn*>(viewer->_object3DSetter.Get()))
        setter->camera = camera;
    }
    if (engine::Transform* points = scene->Find("Points"))
      for (int32_t i = 0; i < points->childCount(); ++i)
        viewer->_spawn_Range_Piovts.emplace_back(points->GetChild(i));
  }
}

// Nothing is created here. The callable is stored in the template managers, and the keeper is
// added to the hub's root and noted in the core when that callable runs.
void InstallLobbyAutoPlayManager() {
  CoreTemplateManagers().autoPlayManager = [](engine::GameObject& root, Core& core) {
    core.mainmenu_ui_autoPlayManager = root.AddComponent<MainMenu_UI_AutoPlayManager>();
  };
}

}  // namespace halvane
