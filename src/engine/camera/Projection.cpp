/*
 * Keeps the screen's metrics for the current engine and converts points between the world, a
 * camera's viewport and the screen. The Screen methods all reach their values through State; with
 * no current engine the getters answer with the defaults and the setters do nothing. The
 * conversions share HalfExtents, so that going to the viewport and back uses the same view size.
 */
#include "engine/camera/Projection.h"

#include <cmath>
#include <string>

#include "base/Quaternion.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/camera/Camera.h"

namespace engine {

namespace {
constexpr float kDefaultWidth = 1080, kDefaultHeight = 1920, kDefaultDpi = 320;
constexpr float kDegToRad = 3.14159265f / 180.0f;

struct ScreenState {
  float width = kDefaultWidth, height = kDefaultHeight, dpi = kDefaultDpi;
  ScreenInsets worldInsets;
};
ScreenState* State() {
  Engine* e = Engine::Current();
  return e ? &e->Service<ScreenState>() : nullptr;
}

// Half the view's height and width at the given depth.
void HalfExtents(const Camera& camera, float depth, float& halfW, float& halfH) {
  if (camera.orthographic) {
    halfH = camera.orthographicSize;
  } else {
    // Grows with depth: a field of view of 60 at depth 10 gives about 5.77. Behind the camera the
    // depth is negative, and so are both halves.
    halfH = depth * std::tan(camera.fieldOfView * 0.5f * kDegToRad);
  }
  halfW = halfH * camera.aspect;
}
}  // namespace

ScreenMetrics Screen::metrics() {
  ScreenState* s = State();
  return s ? ScreenMetrics{s->width, s->height, s->dpi} : ScreenMetrics{kDefaultWidth, kDefaultHeight, kDefaultDpi};
}

float Screen::width() {
  ScreenState* s = State();
  return s ? s->width : kDefaultWidth;
}

float Screen::height() {
  ScreenState* s = State();
  return s ? s->height : kDefaultHeight;
}

float Screen::dpi() {
  ScreenState* s = State();
  return s ? s->dpi : kDefaultDpi;
}

void Screen::SetDpi(float dpi) {
  ScreenState* s = State();
  if (!s) return;
  if (!(std::isfinite(dpi) && dpi > 0)) {
    WriteLog(LogLevel::Warning, "Screen: refused dpi " + std::to_string(dpi));
    return;
  }
  s->dpi = dpi;
}

void Screen::SetSize(float width, float height) {
  ScreenState* s = State();
  if (!s) return;
  // Both sides are checked before either is stored, so a refused call leaves the old pair whole.
  if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0)) {
    WriteLog(LogLevel::Warning,
             "Screen: refused size " + std::to_string(width) + " x " + std::to_string(height));
    return;
  }
  s->width = width;
  s->height = height;
}

void Screen::ResetSize() {
  // Replaces the whole state: the dpi and the world insets return to their defaults along with the
  // size.
  if (ScreenState* s = State()) *s = {};
}

ScreenInsets Screen::worldInsets() {
  ScreenState* s = State();
  return s ? s->worldInsets : ScreenInsets{};
}

void Screen::SetWorldInsets(ScreenInsets insets) {
  // Each inset is judged by itself, so a bad one becomes 0 without costing the other.
  const auto sane = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
  if (ScreenState* s = State()) s->worldInsets = {sane(insets.bottom), sane(insets.top)};
}

base::Vector3 WorldToViewportPoint(const Camera& camera, const base::Vector3& world) {
  const Transform* t = camera.transform();
  // Undoes the camera's position, then its rotation; its scale plays no part.
  const base::Vector3 local = base::Quaternion::Inverse(t->rotation()) * (world - t->position());
  float halfW = 0, halfH = 0;
  HalfExtents(camera, local.z, halfW, halfH);
  // A point on the camera's own plane (perspective) or a degenerate view has no place on
  // screen: it reads the centre rather than spreading infinities.
  if (!(std::abs(halfW) > 1e-12f) || !(std::abs(halfH) > 1e-12f)) return {0.5f, 0.5f, local.z};
  // With an orthographic size of 5, a local y of 2.5 reads 0.75. Behind a perspective camera the
  // negative halves mirror x and y, so callers should look at z first.
  return {0.5f + 0.5f * local.x / halfW, 0.5f + 0.5f * local.y / halfH, local.z};
}

base::Vector3 WorldToScreenPoint(const Camera& camera, const base::Vector3& world) {
  const base::Vector3 v = WorldToViewportPoint(camera, world);
  // Not rounded or limited to the screen: a viewport point of (0.5, 0.75) on 1080 x 1920 gives
  // (540, 1440).
  return {v.x * Screen::width(), v.y * Screen::height(), v.z};
}

base::Vector3 ViewportToWorldPoint(const Camera& camera, const base::Vector3& viewport) {
  const Transform* t = camera.transform();
  float halfW = 0, halfH = 0;
  HalfExtents(camera, viewport.z, halfW, halfH);
  // Reverses WorldToViewportPoint, with z as the distance ahead: y 0.75 at size 5 gives 2.5 again.
  // In perspective a z of 0 yields the camera's own position, whatever x and y are.
  const base::Vector3 local((viewport.x - 0.5f) * 2 * halfW, (viewport.y - 0.5f) * 2 * halfH, viewport.z);
  return t->position() + t->rotation() * local;
}

BillboardAxes CameraBillboardAxes(const Camera& camera) {
  const Transform* t = camera.transform();
  return {t->right(), t->up(), t->forward()};
}

}  // namespace engine
