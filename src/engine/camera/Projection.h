#pragma once

#include "base/Vector2.h"
#include "base/Vector3.h"

namespace engine {

class Camera;

// The device screen's size in pixels, 1080 x 1920 (portrait) until something sets it, and its
// dots per inch, 320 until the device says (the platform reads the screen_dpi setting). A size
// or density that is not a positive finite number is refused with a log line and the old kept.
struct ScreenMetrics {
  float width, height, dpi;
};
// The rows along the screen's bottom and top, in pixels, that a HUD's bars take: a view that
// frames the world by itself (the window's, while no camera is up) fits the world between them, so
// nothing of it lies under a button. None until a HUD sets them.
struct ScreenInsets {
  float bottom = 0, top = 0;
};
class Screen {
 public:
  // All three from one look-up of the current engine's screen, for callers that need several.
  static ScreenMetrics metrics();
  static float width();
  static float height();
  static float dpi();
  static void SetSize(float width, float height);
  static void SetDpi(float dpi);
  static void ResetSize();
  // A value that is not a finite number of at least 0 is taken as 0.
  static ScreenInsets worldInsets();
  static void SetWorldInsets(ScreenInsets insets);
};

// Where a world point shows through a camera. Viewport points run from (0, 0) at the bottom
// left to (1, 1) at the top right; screen points are the same in pixels of the Screen; z
// is the point's distance in front of the camera along its forward axis (negative behind).
// An orthographic camera shows 2 x orthographicSize high and that times its aspect wide; a
// perspective one its field of view (vertical, degrees) with the same aspect.
base::Vector3 WorldToViewportPoint(const Camera& camera, const base::Vector3& world);
base::Vector3 WorldToScreenPoint(const Camera& camera, const base::Vector3& world);
base::Vector3 ViewportToWorldPoint(const Camera& camera, const base::Vector3& viewport);

// The camera's right, up and forward: a billboard drawn in the plane of right and up faces
// the camera.
struct BillboardAxes {
  base::Vector3 right, up, forward;
};
BillboardAxes CameraBillboardAxes(const Camera& camera);

}  // namespace engine
