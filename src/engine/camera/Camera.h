#pragma once

#include <memory>
#include <vector>

#include "base/Color.h"
#include "base/Vector2.h"
#include "base/Vector3.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/physics/Layers.h"
#include "engine/tween/Ease.h"

namespace engine {

using base::Vector2;
using base::Vector3;

class Transform;
class RenderTexture;

// A camera as state: where it looks from is its object's transform; what it shows is its
// orthographic half height (`orthographicSize`) or field of view, and its aspect. Drawing is
// the presentation layer's business.
class Camera final : public Component {
 public:
  bool orthographic = true;
  float orthographicSize = 5;
  float fieldOfView = 60;
  float aspect = 16.0f / 9.0f;
  // Cameras draw in order of depth, the lowest first (so a higher one draws over it).
  float depth = 0;
  float nearClipPlane = 0.3f, farClipPlane = 1000;
  bool allowHDR = true;
  base::Color backgroundColor = base::Color(0.19f, 0.3f, 0.47f, 0);
  // The layers it sees; the window's world view and a hand render both honour it.
  int32_t cullingMask = LayerMask::Everything;
  // Set: the camera renders into this texture instead of the screen (the window skips it).
  std::shared_ptr<RenderTexture> targetTexture;
  float halfWidth() const { return orthographicSize * aspect; }
  bool Sees(int32_t layer) const { return LayerMask::Contains(cullingMask, layer); }
  // Renders once into the target texture now, whether or not the camera is enabled: records
  // the frame and what it saw (the top objects on its culled layers that lie outside its own
  // object, the sprites under them where they land in the view, and the lights lighting those
  // layers). Nothing without a target texture.
  void Render();
};

// Follows a set of targets with a 2D camera: each frame, after every LateUpdate, it moves toward the
// average of the targets' positions plus their offsets, smoothed per axis (a smoothness of 0
// snaps; larger values lag by about that many seconds), eases its size to a size asked for,
// and keeps the view inside numeric boundaries when they are on. The follow plane is x-y, or
// x-z for cameras over a 3D ground (the other axis keeps its value).
class Camera2DController : public Component {
 public:
  enum class Axis { XY, XZ };
  struct Target {
    Ref<Transform> transform;
    Vector2 offset;
  };

  Camera* camera = nullptr;  // the camera whose size is animated; the object's own when null
  Axis axis = Axis::XY;
  float horizontalFollowSmoothness = 0.15f;
  float verticalFollowSmoothness = 0.15f;
  bool useNumericBoundaries = false;
  float leftBoundary = -10, rightBoundary = 10, bottomBoundary = -10, topBoundary = 10;
  bool allowPan = false, allowZoom = false;
  float minSize = 1, maxSize = 50;

  void AddCameraTarget(Transform* target, Vector2 offset = {});
  void RemoveCameraTarget(Transform* target);
  void RemoveAllCameraTargets() { targets_.clear(); }
  const std::vector<Target>& targets() const { return targets_; }
  // Moves straight to where the targets put it, with no smoothing.
  void CenterOnTargets();

  // Eases the camera's size to `size` over `duration` seconds (in-out sine); 0 sets it at once.
  void UpdateScreenSize(float size, float duration = 0);
  bool sizeAnimating() const { return sizeTime_ < sizeDuration_; }
  // Touch pan (world units) and zoom (a size change), when allowed.
  void Pan(Vector2 delta);
  void Zoom(float sizeDelta);
  Vector2 panOffset() const { return pan_; }

  void LateUpdate() override;
  // One follow step of dt seconds (LateUpdate does it with the frame time).
  void Step(float dt);

 private:
  Camera* TheCamera();
  Vector2 Goal() const;
  Vector2 Clamp(Vector2 p);
  Vector2 Read() const;
  void Write(Vector2 p);

  std::vector<Target> targets_;
  Vector2 velocity_;
  Vector2 pan_;
  float sizeFrom_ = 0, sizeTo_ = 0, sizeTime_ = 0, sizeDuration_ = 0;
};

}  // namespace engine
