#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color.h"
#include "base/Vector2.h"

namespace engine {

// One sprite a render saw, drawn facing the camera: where it lands in the camera's viewport
// (0 to 1 from the bottom left, at the camera's aspect) and how it is tinted and mirrored.
struct CapturedPicture {
  std::string sprite;  // the sprite's resource path
  base::Vector2 min, max;
  base::Color color = base::Color::white();
  bool flipX = false, flipY = false;
};

// What one render of a camera into a texture saw. Headless there are no pixels: the record is
// the picture. The window draws its sprites where they landed, or, when none of the models in
// view has one, a quad labelled with the models' names.
struct RenderCapture {
  int32_t frame = -1;               // the engine frame of the render; -1 before the first
  std::string camera;               // the camera object's name
  std::vector<std::string> seen;    // the models in view: the top objects of the culled layers
  std::vector<std::string> lights;  // the lights that lit them
  // The sprites under the models in view, on the seen layers and inside the view, back to front.
  std::vector<CapturedPicture> pictures;
  float aspect = 1;  // the camera's width over height when it rendered
  base::Color background = base::Color::clear();
  base::Color ambient = base::Color::clear();
};

// An off-screen picture a camera renders into, named so a raw UI image can show it. Temporary
// ones come from a pool keyed by size, depth and format: GetTemporary hands out a free one of
// that description (or makes one) and ReleaseTemporary gives it back; a released texture keeps
// its last picture until it is handed out again.
class RenderTexture {
 public:
  enum class Format { ARGB32, ARGBHalf, Depth };
  enum class FilterMode { Point, Bilinear, Trilinear };

  RenderTexture(std::string name, int32_t width, int32_t height, int32_t depth, Format format);

  const std::string& name() const { return name_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t depth() const { return depth_; }
  Format format() const { return format_; }
  FilterMode filterMode = FilterMode::Bilinear;
  const RenderCapture& capture() const { return capture_; }
  void SetCapture(RenderCapture capture) {
    capture_ = std::move(capture);
    ++captures_;
  }
  int64_t captureCount() const { return captures_; }
  bool inUse() const { return inUse_; }

  // Sizes below 1 are raised to 1.
  static std::shared_ptr<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depth,
                                                     Format format = Format::ARGB32);
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
  // A pooled texture by name, for whoever shows it; none for an unknown name.
  static std::shared_ptr<RenderTexture> Find(std::string_view name);
  static size_t PoolSize();
  // Forgets every pooled texture (tests, scene teardown).
  static void ClearPool();

 private:
  std::string name_;
  int32_t width_, height_, depth_;
  Format format_;
  RenderCapture capture_;
  int64_t captures_ = 0;
  bool inUse_ = false;
};

}  // namespace engine
