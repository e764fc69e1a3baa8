#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "base/Color.h"
#include "base/Vector2.h"
#include "base/Vector3.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/Record.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "ui/lobby/AutoPlayLinks.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace halvane {

class UIObject3DDragRotater;
class UIObject3DSpecificObject;

// Shows one 3D model inside a UI screen. It keeps an off-screen set of objects (a container in
// the world, a camera, a light and a model parent), loads the model by template name, renders
// it by hand into a pooled render texture at most once per timeBetweenFrames of real time and
// shows that texture in a raw UI image. Everything it renders lives on the layer "UIObject3D":
// its camera sees only that layer and its light lights only it, so the model never shows in the
// scene's cameras and the scene never shows in the model's picture.
class UIObject3DSetter final : public UIObject3DSetterLink {
 public:
  static constexpr const char* LayerName = "UIObject3D";
  static constexpr const char* ContainerName = "3DUI_Container";
  static constexpr const char* LightName = "3DUI_Light";
  static constexpr const char* CameraName = "3DUI_Camera";
  static constexpr const char* ModelPosName = "3DUI_ModelPos";
  // How long an addressable model may take, with the asset manager's semi overlay.
  static constexpr double LoadTimeout = 10;
  enum class Space { Self, World };

  // The layer's number, naming it first when no layer carries the name yet.
  static int32_t Layer();
  static int32_t LayerMaskBit() { return int32_t{1} << Layer(); }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Asks for a model by template name (an addressable address, else a template path). The
  // pending list keeps the oldest request and the newest: a third request drops the second.
  void SetCharacter3D_UIObject3D(const std::string& name, bool isAddressableAsset);
  // Run once after the next completed load.
  void SetLoadCompleteAction(std::function<void()> action) { LoadCompleteAction = std::move(action); }
  // Makes an existing object the current model (a loaded one, or a scene a caller owns, which
  // moves under the container when moveToContainerToInteractionObj is set).
  void SetObject(engine::GameObject* obj, bool moveToContainerToInteractionObj) override;

  // The off-screen objects, made on first read (a destroyed one counts as missing).
  engine::Transform* container();
  engine::Transform* modelPos();
  engine::Camera* targetCamera();

  engine::GameObject* GetMainTarget() const { return objMainTarget.Get(); }
  UIObject3DSpecificObject* SpecificObject() const { return object3DSpecificObject.Get(); }
  // The rotater that works on this renderer.
  UIObject3DDragRotater* DragRotater() const { return object3DDragRotater.Get(); }
  static bool copyTextureSupported();

  // Renders one picture now into a pooled texture and shows it in the image.
  void Capture();
  void TryObjectRotate(const base::Vector3& eulers, Space relativeTo);
  // Hooks for a pinch and a pan: they only log; the picture neither zooms nor pans.
  void TryCameraZoom(float distance);
  void TryCameraMove(const base::Vector2& delta);
  void DestroyChildren();
  void DestroyResources();

  // The last load ended without a model (a missing template or address, or a time-out); cleared
  // when the next load starts.
  bool lastLoadFailed() const { return lastLoadFailed_; }

  // ---- the lobby's link ----
  engine::Camera* Camera() const override;
  engine::Transform* Container() const override { return container_.Get(); }
  engine::Transform* Node() const override { return transform(); }
  bool HasScene() const override { return static_cast<bool>(objMainTarget); }

  engine::Ref<engine::RawImage> img;
  base::Color Color_CameraBackground = base::Color(0, 0, 0, 0);
  base::Vector2 TextureSize{256, 256};
  float timeBetweenFrames = 1.0f / 30.0f;
  float timeSinceLastRender = 0;
  engine::Ref<UIObject3DSpecificObject> object3DSpecificObject;
  engine::Ref<engine::GameObject> objMainTarget;
  RecordPtr<MSP_Costume> costume;  // read by the zoom and move hooks
  bool nowLoading = false;
  std::deque<std::pair<std::string, bool>> loadingQueue;
  std::function<void()> LoadCompleteAction;
  engine::Ref<UIObject3DDragRotater> object3DDragRotater;
  bool disableClear = true;
  base::Vector3 startPosition;

 private:
  void LoadAsync(std::string name, bool isAddressableAsset);
  void FinishLoad(uint64_t load, const std::string& name, const std::string& path);
  void FailLoad(uint64_t load, const std::string& name, const std::string& why);

  engine::Ref<engine::Transform> container_, modelPos_;
  engine::Ref<engine::Camera> targetCamera_;
  uint64_t load_ = 0;  // which load is current; a finished one that is not is ignored
  bool lastLoadFailed_ = false;
  bool settingObject_ = false;
};

}  // namespace halvane
