/*
 * Renders a 3D model off-screen and shows the picture in a UI image. A request waits in a queue
 * until Update starts its load; FinishLoad then instantiates the template under the model position
 * and hands it to SetObject, which settles camera, light and layer. Between loads, Update captures
 * the camera's view at intervals. Container, model position and camera are built on first use and
 * again after DestroyResources. load_ numbers the loads, so that an answer arriving after a clear
 * can be told from the current one.
 */
#include "ui/shop/model3d/UIObject3DSetter.h"

#include <exception>
#include <memory>
#include <vector>

#include "base/Quaternion.h"
#include "boot/AddressableAssetManager.h"
#include "common/GameUtilsLog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Task.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/physics/Layers.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "hub/Core.h"
#include "ui/shop/model3d/UIObject3DDragRotater.h"
#include "ui/shop/model3d/UIObject3DSpecificObject.h"

namespace halvane {

namespace {

// The project's layer for models shown in UI images; a user layer the game's physics leaves free.
constexpr int32_t UIObject3DLayerNumber = 20;

// The renderer's camera sees this layer alone, so a child left on another one would be missing
// from the picture.
void SetLayerRecursively(engine::GameObject& object, int32_t layer) {
  object.SetLayer(layer);
  for (size_t i = 0; i < object.childCount(); ++i) SetLayerRecursively(*object.GetChild(i), layer);
}

void PrepareCamera(engine::Camera& camera, const base::Color& background) {
  camera.SetEnabled(false);  // rendered by hand, never by itself
  camera.allowHDR = false;
  camera.backgroundColor = background;
  camera.gameObject()->SetLayer(UIObject3DSetter::Layer());
  camera.cullingMask = UIObject3DSetter::LayerMaskBit();
}

}  // namespace

int32_t UIObject3DSetter::Layer() {
  int32_t layer = engine::LayerMask::NameToLayer(LayerName);
  if (layer < 0) {
    engine::LayerMask::SetLayerName(UIObject3DLayerNumber, LayerName);
    layer = UIObject3DLayerNumber;
  }
  return layer;
}

bool UIObject3DSetter::copyTextureSupported() {
  // Asked once for the process: the render textures here are records, which copy always.
  static const bool supported = true;
  return supported;
}

void UIObject3DSetter::OnEnable() {
  // No stale picture: the first capture makes the image white again.
  if (img) img->color = base::Color(0, 0, 0, 0);
}

// settingObject_ keeps the objects from being torn down while SetObject works on them. Requests
// still in loadingQueue survive a clear and start once Update runs again, but the load under way
// is lost and not repeated.
void UIObject3DSetter::OnDisable() {
  if (settingObject_ || !disableClear) return;
  nowLoading = false;
  ++load_;  // a load under way lands nowhere
  DestroyResources();
}

// ---- the off-screen objects ----

engine::Transform* UIObject3DSetter::container() {
  // An object marked for destruction counts as missing, so nothing new is put under a container
  // about to go. modelPos and targetCamera follow the same rule.
  if (engine::Transform* existing = container_.Get(); existing && !existing->gameObject()->IsDestroying())
    return existing;
  engine::GameObject* root = engine::GameObject::Create(ContainerName);
  root->transform()->SetPosition(startPosition);
  // The off-screen objects live as long as the screen that shows them: a renderer on an object
  // kept across scene loads (a pooled popup) keeps its container across them too.
  if (engine::Scene* own = gameObject()->scene(); own && own->handle() < 0) engine::DontDestroyOnLoad(root);
  container_ = root->transform();
  UIObject3DSpecificObject* settings = object3DSpecificObject.Get();
  // Built during a load, the container comes before the model's settings are known, as
  // DestroyChildren has cleared them, and so gets this light; SetObject takes it away again if
  // ispreSetLight holds.
  if (!settings) {
    engine::GameObject* lightObject = engine::GameObject::Create(LightName, root);
    lightObject->transform()->SetLocalPosition(base::Vector3::zero());
    lightObject->transform()->SetLocalEulerAngles(base::Vector3(45, 200, 0));
    auto* light = lightObject->AddComponent<engine::Light>();
    light->type = engine::Light::Type::Directional;
    light->intensity = 1.25f;
    light->cullingMask = LayerMaskBit();
  } else if (settings->specificObject() && settings->ispreSetLight()) {
    for (engine::Light* light : gameObject()->GetComponentsInChildren<engine::Light>(true))
      light->cullingMask = LayerMaskBit();
  }
  // A flat black ambient: screens that use the renderer set the ambient colour they want next.
  engine::RenderSettings::ambientMode() = engine::RenderSettings::AmbientMode::Flat;
  // RenderSettings are global and written once per container, so a colour a screen sets before the
  // container exists is overwritten.
  engine::RenderSettings::ambientGroundColor() = base::Color::black();
  engine::RenderSettings::ambientSkyColor() = base::Color::black();
  engine::RenderSettings::ambientEquatorColor() = base::Color::black();
  engine::RenderSettings::ambientLight() = base::Color::black();
  return root->transform();
}

engine::Transform* UIObject3DSetter::modelPos() {
  if (engine::Transform* existing = modelPos_.Get(); existing && !existing->gameObject()->IsDestroying())
    return existing;
  engine::GameObject* parent = container()->gameObject();
  engine::GameObject* pos = engine::GameObject::Create(ModelPosName, parent);
  pos->transform()->SetLocalPosition(base::Vector3::zero());
  modelPos_ = pos->transform();
  return pos->transform();
}

engine::Camera* UIObject3DSetter::targetCamera() {
  if (engine::Camera* existing = targetCamera_.Get(); existing && !existing->gameObject()->IsDestroying())
    return existing;
  engine::GameObject* parent = container()->gameObject();
  engine::GameObject* eye = engine::GameObject::Create(CameraName, parent);
  // The camera stands 7.5 in front of the container's origin and 1 above it, and the half turn
  // makes it face back to where models are placed.
  eye->transform()->SetLocalPosition(base::Vector3(0, 1, 7.5f));
  eye->transform()->SetLocalEulerAngles(base::Vector3(0, 180, 0));
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->orthographic = false;
  camera->fieldOfView = 20;
  camera->nearClipPlane = 0.1f;
  camera->farClipPlane = 50;
  PrepareCamera(*camera, Color_CameraBackground);
  targetCamera_ = camera;
  return camera;
}

engine::Camera* UIObject3DSetter::Camera() const { return targetCamera_.Get(); }

// ---- models ----

void UIObject3DSetter::SetCharacter3D_UIObject3D(const std::string& name, bool isAddressableAsset) {
  // At most two requests wait: with A and B queued, C drops B and leaves A, C. Quick switching
  // thus skips the models in between and ends on the latest.
  if (loadingQueue.size() >= 2) loadingQueue.erase(loadingQueue.begin() + 1);
  loadingQueue.emplace_back(name, isAddressableAsset);
}

void UIObject3DSetter::LoadAsync(std::string name, bool isAddressableAsset) {
  nowLoading = true;
  lastLoadFailed_ = false;
  DestroyChildren();
  // Each answer carries its number: if load 4 is under way and OnDisable raises load_ to 5, the
  // answer for 4 is ignored.
  const uint64_t load = ++load_;
  engine::Ref<UIObject3DSetter> self(this);
  if (isAddressableAsset) {
    Core* core = Core::Instance();
    AddressableAssetManager* assets = core ? core->addressableAssetManager.Get() : nullptr;
    if (!assets) {
      FailLoad(load, name, "no asset manager");
      return;
    }
    // A null template becomes an empty path, which FinishLoad reports as a failure. Both callbacks
    // hold a Ref, so an answer that arrives after this component is gone does nothing.
    assets->LoadGameObjectQueuing(
        name,
        [self, load, name](std::shared_ptr<const GameObjectTemplate> loaded) {
          if (UIObject3DSetter* setter = self.Get())
            setter->FinishLoad(load, name, loaded ? loaded->path : "");
        },
        AddressableAssetManager::LoadingType::Semi, LoadTimeout,
        [self, load, name] {
          if (UIObject3DSetter* setter = self.Get()) setter->FailLoad(load, name, "the address gave nothing");
        });
    return;
  }
  // A template from the game's own resources, a frame later as a resource request completes.
  [](engine::Ref<UIObject3DSetter> self, uint64_t load, std::string name) -> engine::Task<void> {
    // self, load and name are parameters and not captures: the lambda object is gone after the
    // call statement, while parameters live in the coroutine frame across this wait.
    co_await engine::NextFrame();
    if (UIObject3DSetter* setter = self.Get()) setter->FinishLoad(load, name, name);
  }(self, load, name)
                                                                                 .Forget();
}

void UIObject3DSetter::FinishLoad(uint64_t load, const std::string& name, const std::string& path) {
  if (load != load_) return;  // the renderer was cleared meanwhile
  engine::InstantiateOptions options;
  options.parent = modelPos();
  options.worldPositionStays = true;
  engine::GameObject* instance = path.empty() ? nullptr : engine::Instantiate(path, options);
  if (!instance) {
    FailLoad(load, name, "no template " + path);
    return;
  }
  SetObject(instance, false);
  // Cleared before the completion action, so the action sees a finished load; a model it requests
  // is queued and picked up by Update.
  nowLoading = false;
  if (LoadCompleteAction) {
    try {
      LoadCompleteAction();
      LoadCompleteAction = nullptr;
    } catch (const std::exception& e) {
      // Kept for the next completed load.
      GameUtils::LogException(e);
    }
  }
}

// A model that does not come leaves no model and no load under way; the completion action
// waits for the next load, which a new request starts.
void UIObject3DSetter::FailLoad(uint64_t load, const std::string& name, const std::string& why) {
  if (load != load_) return;
  GameUtils::Error("UIObject3DSetter / LoadAsync / " + name + " failed: " + why);
  objMainTarget = nullptr;
  object3DSpecificObject = nullptr;
  nowLoading = false;
  lastLoadFailed_ = true;
}

// Takes a model over for display, either freshly instantiated or handed in by a caller. The local
// pose is reset, so an offset on the object's own root is lost. With disableClear set, OnDisable
// later destroys a model that has settings, whoever made it.
void UIObject3DSetter::SetObject(engine::GameObject* obj, bool moveToContainerToInteractionObj) {
  if (!obj) return;
  // No frame step while the model is being taken in.
  settingObject_ = true;
  engine::Transform* t = obj->transform();
  t->SetLocalPosition(base::Vector3::zero());
  t->SetLocalRotation(base::Quaternion::identity());
  t->SetLocalScale(base::Vector3::one());
  objMainTarget = obj;
  UIObject3DSpecificObject* settings = obj->GetComponent<UIObject3DSpecificObject>();
  if (!settings && moveToContainerToInteractionObj) {
    // A caller's scene without settings of its own (the lobby's diorama): it brings its camera.
    settings = obj->AddComponent<UIObject3DSpecificObject>();
    settings->camera_ = obj->GetComponentInChildren<engine::Camera>(true);
  }
  object3DSpecificObject = settings;
  if (!settings) GameUtils::Error("UIObject3DSetter / SetObject / " + obj->name() + " has no model settings");
  if (settings && settings->camera()) {
    settings->Set3DSetter(this);
    if (engine::Camera* own = targetCamera_.Get(); own && own != settings->camera()) {
      engine::GameObject* eye = own->gameObject();
      // Our camera object goes with its camera; a camera of another model goes alone.
      if (eye->name() == CameraName)
        engine::Destroy(eye);
      else
        engine::Destroy(own);
    }
    if (settings->ispreSetLight())
      if (engine::Transform* light = container()->Find(LightName)) engine::Destroy(light->gameObject());
    targetCamera_ = settings->camera();
    PrepareCamera(*settings->camera(), Color_CameraBackground);
  } else if (settings) {
    settings->Set3DSetter(this);
  }
  // Unscaled time keeps the model moving while the game's time scale is 0, in step with the
  // capture timer in Update, which is unscaled too.
  for (engine::Animator* animator : obj->GetComponentsInChildren<engine::Animator>(true))
    animator->updateMode = engine::Animator::UpdateMode::UnscaledTime;
  if (moveToContainerToInteractionObj && settings) settings->transform()->SetParent(container(), false);
  SetLayerRecursively(*obj, Layer());
  settingObject_ = false;
}

void UIObject3DSetter::Update() {
  if (settingObject_) return;
  if (!loadingQueue.empty() && !nowLoading) {
    auto [name, addressable] = loadingQueue.front();
    loadingQueue.pop_front();
    LoadAsync(std::move(name), addressable);
  }
  if (nowLoading) return;
  timeSinceLastRender += engine::Time::unscaledDeltaTime();
  // The excess is dropped, not carried over: with an interval of 0.04 s and frames of 0.03 s, a
  // capture comes at 0.06 s, so every second frame.
  if (timeSinceLastRender > timeBetweenFrames) {
    timeSinceLastRender = 0;
    Capture();
  }
}

void UIObject3DSetter::Capture() {
  std::shared_ptr<engine::RenderTexture> texture = engine::RenderTexture::GetTemporary(
      static_cast<int32_t>(TextureSize.x), static_cast<int32_t>(TextureSize.y), 16,
      engine::RenderTexture::Format::ARGB32);
  texture->filterMode = engine::RenderTexture::FilterMode::Bilinear;
  engine::Camera* camera = targetCamera();
  if (camera->targetTexture != texture) camera->targetTexture = texture;
  camera->Render();
  if (engine::RawImage* image = img.Get()) {
    image->color = base::Color::white();
    image->texture = texture->name();
  }
  engine::RenderTexture::ReleaseTemporary(texture);
}

void UIObject3DSetter::TryObjectRotate(const base::Vector3& eulers, Space relativeTo) {
  engine::Transform* turned = nullptr;
  // With settings, their specificObject is what turns, and without one nothing does; the first
  // child is used only for a model without settings.
  if (UIObject3DSpecificObject* settings = object3DSpecificObject.Get()) {
    if (engine::GameObject* part = settings->specificObject()) turned = part->transform();
  } else if (engine::Transform* pos = modelPos_.Get(); pos && pos->childCount() > 0) {
    turned = pos->GetChild(0);
  }
  if (!turned) return;
  const base::Quaternion turn = base::Quaternion::Euler(eulers);
  // Multiplying on the right turns about the model's own axes, on the left about the world's; the
  // two differ as soon as the model is turned.
  if (relativeTo == Space::Self)
    turned->SetLocalRotation(turned->localRotation() * turn);
  else
    turned->SetRotation(turn * turned->rotation());
}

void UIObject3DSetter::TryCameraZoom(float distance) {
  GameUtils::Log("UIObject3DSetter TryCameraZoom " + std::to_string(distance));
}

void UIObject3DSetter::TryCameraMove(const base::Vector2& delta) {
  GameUtils::Log("UIObject3DSetter TryCameraMove (" + std::to_string(delta.x) + ", " +
                 std::to_string(delta.y) + ")");
}

// An object SetObject moved straight under the container is not a child of the model position, so
// it is let go here and not destroyed.
void UIObject3DSetter::DestroyChildren() {
  objMainTarget = nullptr;
  object3DSpecificObject = nullptr;
  engine::Transform* pos = modelPos_.Get();
  if (!pos) return;
  // Collected first, because removing a child shifts the indices of the rest.
  std::vector<engine::Transform*> children;
  for (int32_t i = 0; i < pos->childCount(); ++i) children.push_back(pos->GetChild(i));
  Core* core = Core::Instance();
  InGamePoolsLink* pools = core ? core->inGamePools.Get() : nullptr;
  for (engine::Transform* child : children) {
    // Pooled models go back to their pool. The others are destroyed at once, as a leftover could
    // still be the first child, which TryObjectRotate turns.
    if (pools && pools->IsSpawned(child))
      pools->Despawn(child);
    else
      engine::DestroyImmediate(child->gameObject());
  }
}

void UIObject3DSetter::DestroyResources() {
  if (engine::Camera* camera = targetCamera_.Get()) camera->targetTexture = nullptr;
  UIObject3DSpecificObject* settings = object3DSpecificObject.Get();
  if (engine::Transform* root = container_.Get()) engine::Destroy(root->gameObject());
  // The model may lie outside the container, so it is destroyed on its own as well. Reading
  // settings after the container's Destroy needs that call to leave objects alive for the moment;
  // DestroyImmediate would not do here.
  if (settings) {
    if (engine::GameObject* part = settings->specificObject()) engine::Destroy(part);
    engine::Destroy(settings->gameObject());
  }
  container_ = nullptr;
  modelPos_ = nullptr;
  targetCamera_ = nullptr;
  objMainTarget = nullptr;
  object3DSpecificObject = nullptr;
}

}  // namespace halvane
