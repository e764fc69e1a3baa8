/*
 * Lends out textures from one process-wide pool, matched on exact size, depth and format.
 * Releasing only clears the in-use flag, so the texture stays in the pool and Find still returns
 * it by name. Callers and pool share ownership.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace engine {

namespace {

std::vector<std::shared_ptr<RenderTexture>>& Pool() {
  static std::vector<std::shared_ptr<RenderTexture>> pool;
  return pool;
}

// Counts on after ClearPool, so a new texture never takes the generated name of one a caller still
// holds.
int64_t& NextId() {
  static int64_t id = 0;
  return id;
}

}  // namespace

RenderTexture::RenderTexture(std::string name, int32_t width, int32_t height, int32_t depth, Format format)
    : name_(std::move(name)),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      depth_(depth),
      format_(format) {}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depth,
                                                           Format format) {
  // Raised before the search as the constructor does, so a 0 by 0 request matches a pooled 1 by 1
  // texture.
  width = std::max(1, width);
  height = std::max(1, height);
  for (const auto& texture : Pool()) {
    if (!texture->inUse_ && texture->width_ == width && texture->height_ == height &&
        texture->depth_ == depth && texture->format_ == format) {
      texture->inUse_ = true;
      return texture;
    }
  }
  auto made = std::make_shared<RenderTexture>("RenderTexture_" + std::to_string(++NextId()), width, height,
                                              depth, format);
  made->inUse_ = true;
  Pool().push_back(made);
  return made;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  if (texture) texture->inUse_ = false;
}

std::shared_ptr<RenderTexture> RenderTexture::Find(std::string_view name) {
  if (name.empty()) return nullptr;
  for (const auto& texture : Pool())
    if (texture->name_ == name) return texture;
  return nullptr;
}

size_t RenderTexture::PoolSize() { return Pool().size(); }

// Textures still held elsewhere live on, but Find no longer sees them.
void RenderTexture::ClearPool() { Pool().clear(); }

}  // namespace engine
