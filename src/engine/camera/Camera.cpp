/*
 * Steers a 2D camera after its targets and, separately, records what a camera sees for its target
 * texture. LateUpdate queues a wait for the end of the frame that runs Step, which advances the
 * size easing, damps each axis toward Goal plus the pan, and writes the clamped result.
 * CenterOnTargets takes the same path without the damping. The velocity lives on from step to
 * step, while the position is read afresh from the transform. Render walks the root objects
 * through CollectSeen and CollectSprites, which fill shared lists, then sorts the sprites and
 * picks the lights by the layers met.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/camera/Projection.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"

namespace engine {

namespace {
// A critically damped spring toward the goal: smoothTime about the lag, 0 snaps.
float SmoothDamp(float current, float goal, float& velocity, float smoothTime, float dt) {
  // Written as a negation so that NaN snaps too, like zero and negative times.
  if (!(smoothTime > 0)) {
    velocity = 0;
    return goal;
  }
  // A step without time moves nothing and keeps the velocity for the next one.
  if (!(dt > 0)) return current;
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) without calling it. With smoothTime 0.15 and dt 0.015, x is 0.2 and e
  // about 0.819; from rest at 0 toward 10, the step lands at about 0.17.
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - goal;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = goal + (change + temp) * e;
  // No overshoot past the goal.
  if ((goal - current > 0) == (out > goal)) {
    out = goal;
    // A velocity left over here would carry the next step through the goal.
    velocity = 0;
  }
  return out;
}
}  // namespace

void Camera2DController::AddCameraTarget(Transform* target, Vector2 offset) {
  if (!target) return;
  for (auto& t : targets_) {
    // A target added again only has its offset replaced, so it weighs once in Goal's average.
    if (t.transform == target) {
      t.offset = offset;
      return;
    }
  }
  targets_.push_back({Ref<Transform>(target), offset});
}

void Camera2DController::RemoveCameraTarget(Transform* target) {
  // Also sweeps out entries whose transform is gone, so a null target removes just those.
  std::erase_if(targets_, [&](const Target& t) { return !t.transform || t.transform == target; });
}

// Looked up on each call and possibly null, so callers test the result.
Camera* Camera2DController::TheCamera() { return camera ? camera : GetComponent<Camera>(); }

Vector2 Camera2DController::Read() const {
  const Vector3 p = transform()->position();
  return axis == Axis::XY ? Vector2(p.x, p.y) : Vector2(p.x, p.z);
}

void Camera2DController::Write(Vector2 v) {
  // Starts from the full position so that the axis outside the follow plane keeps its value.
  Vector3 p = transform()->position();
  p.x = v.x;
  (axis == Axis::XY ? p.y : p.z) = v.y;
  transform()->SetPosition(p);
}

Vector2 Camera2DController::Goal() const {
  Vector2 sum;
  int n = 0;
  for (const auto& t : targets_) {
    if (!t.transform) continue;
    const Vector3 p = t.transform->position();
    sum += (axis == Axis::XY ? Vector2(p.x, p.y) : Vector2(p.x, p.z)) + t.offset;
    ++n;
  }
  // Callers add pan_ to the result, so with no live target it is subtracted here and the camera
  // stays put: at 3 with a pan of 2, the goal is 1 and the sum 3 again. Otherwise the sum is
  // divided by the live targets alone.
  return n == 0 ? Read() - pan_ : sum / static_cast<float>(n);
}

Vector2 Camera2DController::Clamp(Vector2 p) {
  if (!useNumericBoundaries) return p;
  Camera* cam = TheCamera();
  // Without a camera the half extents are 0, and the boundaries then hold the position itself
  // instead of the view's edges.
  const float halfH = cam ? cam->orthographicSize : 0;
  const float halfW = cam ? cam->halfWidth() : 0;
  auto fit = [](float v, float lo, float hi, float half) {
    // Also keeps std::clamp's low bound from passing its high one. For -10 to 10, a half height of
    // 5 allows -5 to 5, while one of 12 needs 24 units and gives the centre, 0.
    if (hi - lo <= 2 * half) return (lo + hi) / 2;  // a room narrower than the view: centred
    return std::clamp(v, lo + half, hi - half);
  };
  return {fit(p.x, leftBoundary, rightBoundary, halfW), fit(p.y, bottomBoundary, topBoundary, halfH)};
}

void Camera2DController::CenterOnTargets() {
  // Speed from earlier following would otherwise pull the camera off its new place in the next
  // Step.
  velocity_ = {};
  Write(Clamp(Goal() + pan_));
}

void Camera2DController::UpdateScreenSize(float size, float duration) {
  Camera* cam = TheCamera();
  if (!cam || !std::isfinite(size)) return;
  if (!(duration > 0)) {
    cam->orthographicSize = size;
    // Equal times mean no animation, so this also ends one still running.
    sizeTime_ = sizeDuration_ = 0;
    return;
  }
  // Starts from the size shown now, so a call in mid-animation goes on without a jump.
  sizeFrom_ = cam->orthographicSize;
  sizeTo_ = size;
  sizeTime_ = 0;
  sizeDuration_ = duration;
}

void Camera2DController::Pan(Vector2 delta) {
  if (allowPan) pan_ += delta;
}

void Camera2DController::Zoom(float sizeDelta) {
  Camera* cam = TheCamera();
  if (!allowZoom || !cam) return;
  // While a size animation runs, the next Step writes its own size over this one. minSize must not
  // exceed maxSize, as std::clamp requires.
  cam->orthographicSize = std::clamp(cam->orthographicSize + sizeDelta, minSize, maxSize);
}

void Camera2DController::Step(float dt) {
  Camera* cam = TheCamera();
  if (cam && sizeTime_ < sizeDuration_) {
    // A negative dt cannot rewind the easing, and the cap makes the last step end at a ratio of
    // exactly 1. From 5 to 10 over 2 seconds, 1 second in gives a ratio of 0.5 and a size of 7.5.
    sizeTime_ = std::min(sizeDuration_, sizeTime_ + std::max(0.0f, dt));
    const float t = EaseValue(Ease::InOutSine, sizeTime_ / sizeDuration_);
    cam->orthographicSize = sizeFrom_ + (sizeTo_ - sizeFrom_) * t;
  }
  // Comes after the size update, because Clamp measures the view with the camera's current size.
  const Vector2 goal = Goal() + pan_;
  const Vector2 at = Read();
  Write(Clamp({SmoothDamp(at.x, goal.x, velocity_.x, horizontalFollowSmoothness, dt),
               SmoothDamp(at.y, goal.y, velocity_.y, verticalFollowSmoothness, dt)}));
}

// The follow runs at the end of the frame, after every LateUpdate, so it sees the targets
// where this frame left them whatever the order of the objects.
void Camera2DController::LateUpdate() {
  Engine& engine = Engine::Get();
  detail::Wait wait;
  wait.kind = detail::Wait::Kind::EndOfFrame;
  Ref<Camera2DController> self(this);
  const float dt = static_cast<float>(engine.deltaTime());
  // The controller may be destroyed or disabled before the frame ends, hence the Ref and the
  // second check; dt is the frame time read when the wait was queued.
  wait.resume = [self, dt](std::exception_ptr) {
    if (self && self->isActiveAndEnabled()) self->Step(dt);
  };
  engine.AddWait(std::move(wait));
}

}  // namespace engine

// ---- rendering by hand ----

namespace engine {

namespace {

// A sprite in view and what orders it: its sorting order, then the farther first, then the
// order the walk met it.
struct SeenSprite {
  CapturedPicture picture;
  int32_t sortingOrder;
  float depth;
  size_t walked;
};

// Where a shown sprite lands, drawn facing the camera at its size: nothing for one behind the
// camera, outside its clip planes or wholly outside the view.
std::optional<SeenSprite> PlaceSprite(const SpriteRenderer& s, const Camera& camera, size_t walked) {
  const Transform* t = s.transform();
  const Vector3 centre = t->position();
  const Vector3 at = WorldToViewportPoint(camera, centre);
  // The negated form drops a NaN depth as well, which Render's sort could not order.
  if (!(at.z >= camera.nearClipPlane && at.z <= camera.farClipPlane)) return std::nullopt;
  const BillboardAxes axes = CameraBillboardAxes(camera);
  const Vector3 scale = t->lossyScale();
  const Vector3 right = axes.right * (s.size.x * std::fabs(scale.x) / 2);
  const Vector3 up = axes.up * (s.size.y * std::fabs(scale.y) / 2);
  // Both corners lie in the plane facing the camera, at the centre's depth, so two projections
  // give the whole rectangle. A 2 by 2 sprite straight ahead of an orthographic camera of size 5
  // spans 0.4 to 0.6 in height.
  const Vector3 low = WorldToViewportPoint(camera, centre - right - up);
  const Vector3 high = WorldToViewportPoint(camera, centre + right + up);
  SeenSprite seen{{s.sprite,
                   {std::min(low.x, high.x), std::min(low.y, high.y)},
                   {std::max(low.x, high.x), std::max(low.y, high.y)},
                   s.color,
                   s.flipX,
                   s.flipY},
                  s.sortingOrder,
                  at.z,
                  walked};
  const CapturedPicture& p = seen.picture;
  const bool finite =
      std::isfinite(p.min.x) && std::isfinite(p.min.y) && std::isfinite(p.max.x) && std::isfinite(p.max.y);
  if (!finite || p.max.x <= 0 || p.min.x >= 1 || p.max.y <= 0 || p.min.y >= 1) return std::nullopt;
  // Drops sprites with no area, such as one with a scale of 0 on either axis.
  if (!(p.max.x > p.min.x) || !(p.max.y > p.min.y)) return std::nullopt;
  return seen;
}

// The shown sprites on seen layers in and under `o`.
void CollectSprites(const GameObject& o, const Camera& camera, std::vector<SeenSprite>& out, size_t& walked) {
  if (!o.activeInHierarchy()) return;
  // An unseen layer hides this object's own sprites only; the children are still walked, while an
  // inactive object ends its whole branch.
  if (camera.Sees(o.layer()))
    for (const SpriteRenderer* s : o.GetComponents<SpriteRenderer>()) {
      if (!s->isActiveAndEnabled() || s->sprite.empty()) continue;
      if (std::optional<SeenSprite> seen = PlaceSprite(*s, camera, walked++)) out.push_back(std::move(*seen));
    }
  for (size_t i = 0; i < o.childCount(); ++i) CollectSprites(*o.GetChild(i), camera, out, walked);
}

// The topmost active objects on a seen layer under `o` (the camera's own object left out), and
// the sprites they hold.
void CollectSeen(const GameObject& o, const Camera& camera, const GameObject* eye,
                 std::vector<std::string>& out, std::vector<int32_t>& layers,
                 std::vector<SeenSprite>& sprites, size_t& walked) {
  if (!o.activeInHierarchy() || &o == eye) return;
  // With the mask at Everything, an object on layer 0 is not listed but walked through: a layer 0
  // root with a child on layer 8 yields the child. A narrower mask that includes layer 0 lists the
  // root itself.
  if (camera.Sees(o.layer()) && (o.layer() != 0 || camera.cullingMask != LayerMask::Everything)) {
    out.push_back(o.name());
    if (std::find(layers.begin(), layers.end(), o.layer()) == layers.end()) layers.push_back(o.layer());
    CollectSprites(o, camera, sprites, walked);
    // Objects below a listed one are not named; CollectSprites has already gone through them.
    return;
  }
  for (size_t i = 0; i < o.childCount(); ++i)
    CollectSeen(*o.GetChild(i), camera, eye, out, layers, sprites, walked);
}

}  // namespace

void Camera::Render() {
  if (!targetTexture) return;
  RenderCapture capture;
  capture.frame = Time::frameCount();
  capture.camera = gameObject()->name();
  capture.background = backgroundColor;
  capture.ambient = RenderSettings::ambientLight();
  capture.aspect = aspect;
  std::vector<int32_t> layers;
  std::vector<SeenSprite> sprites;
  // One counter for all roots, so that ties between sprites of different roots are settled too.
  size_t walked = 0;
  for (GameObject* root : GameObject::AllRoots())
    CollectSeen(*root, *this, gameObject(), capture.seen, layers, sprites, walked);
  // Later pictures are meant to lie over earlier ones. std::sort does not keep the order of
  // equals, so the walk number decides last.
  std::sort(sprites.begin(), sprites.end(), [](const SeenSprite& a, const SeenSprite& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.walked < b.walked;
  });
  capture.pictures.reserve(sprites.size());
  for (SeenSprite& seen : sprites) capture.pictures.push_back(std::move(seen.picture));
  for (Light* light : FindObjectsOfType<Light>()) {
    if (!light->isActiveAndEnabled()) continue;
    // Tested against the layers of the listed top objects, not of their children; with none
    // listed, no light is recorded.
    const bool lightsOne =
        std::any_of(layers.begin(), layers.end(), [light](int32_t layer) { return light->Lights(layer); });
    if (lightsOne) capture.lights.push_back(light->gameObject()->name());
  }
  targetTexture->SetCapture(std::move(capture));
}

}  // namespace engine
