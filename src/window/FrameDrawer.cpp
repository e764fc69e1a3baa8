#include "window/FrameDrawer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/Vector2.h"
#include "base/Vector3.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Projection.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/VectorLine.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Gui.h"
#include "engine/ui/HoleMask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextMeshText.h"
#include "platform/FontMeasurer.h"
#include "platform/Settings.h"
#include "window/DrawnComponents.h"

namespace platform {

namespace fs = std::filesystem;
using base::Color;
using base::Vector2;
using base::Vector3;

namespace {

constexpr Color kBackground{0.08f, 0.08f, 0.1f, 1};
constexpr int kLabelPixels = 11;
// A picture smaller than this many pixels scales quickly: its scaled pixels are not kept.
constexpr float kSmallestKeptPicture = 64 * 64;
// Frames a picture kept by its shape stays kept without being drawn.
constexpr int64_t kShapeKeptFrames = 30;

uint32_t Fnv1a(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return hash;
}

Color FromHsv(float h, float s, float v) {
  h = h - std::floor(h);
  const float c = v * s, x = c * (1 - std::fabs(std::fmod(h * 6, 2.0f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(h * 6) % 6) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  return {r + m, g + m, b + m, 1};
}

uint8_t Byte(float f) {
  if (!(f > 0)) return 0;
  if (f >= 1) return 255;
  return static_cast<uint8_t>(std::lround(f * 255));
}

SDL_Color ToSdl(const Color& c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// A sprite or image name that stays inside the images folder: relative, no parent steps.
bool PlainRelative(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  const fs::path path{std::string(name)};
  for (const fs::path& part : path)
    if (part == ".." || part == ".") return false;
  return true;
}

bool Shows(const engine::Component& c) { return c.isActiveAndEnabled(); }

// Whether the renderer's whole pixels of an edge from a to b reach over 0 to `size`, whether it
// cuts or rounds the start and the length to whole pixels.
bool Spans(float a, float b, int size) {
  if (!(a <= 0) || !(b >= static_cast<float>(size))) return false;
  const float length = b - a;
  return static_cast<int>(a) + static_cast<int>(length) >= size &&
         std::lround(a) + std::lround(length) >= size && std::lround(a) <= 0;
}

// Whether every pixel of a picture is fully opaque (one without an alpha channel is).
bool Opaque(SDL_Surface* picture) {
  if (!picture->format->Amask) return picture->format->palette == nullptr && !SDL_HasColorKey(picture);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return false;
  bool opaque = true;
  if (SDL_LockSurface(argb) == 0) {
    for (int y = 0; y < argb->h && opaque; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
      for (int x = 0; x < argb->w; ++x)
        if ((row[x] >> 24) != 0xFF) {
          opaque = false;
          break;
        }
    }
    SDL_UnlockSurface(argb);
  } else {
    opaque = false;
  }
  SDL_FreeSurface(argb);
  return opaque;
}

// The pixel box, two pixels wider on each side, around one quad's four corners, cut to the
// target's size: what a kept picture clears and reads back.
struct PixelBox {
  int x0, y0, x1, y1;
};
PixelBox BoxAroundQuad(const SDL_Vertex* corners, int width, int height) {
  float minX = corners[0].position.x, maxX = minX, minY = corners[0].position.y, maxY = minY;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, corners[i].position.x), maxX = std::max(maxX, corners[i].position.x);
    minY = std::min(minY, corners[i].position.y), maxY = std::max(maxY, corners[i].position.y);
  }
  const auto bound = [](float f, int size) {
    if (!(f > 0)) return 0;
    return f >= static_cast<float>(size) ? size : static_cast<int>(f);
  };
  return {bound(std::floor(minX) - 2, width), bound(std::floor(minY) - 2, height),
          bound(std::ceil(maxX) + 2, width), bound(std::ceil(maxY) + 2, height)};
}

}  // namespace

Color HashedSpriteColor(std::string_view spriteName) {
  const uint32_t hash = Fnv1a(spriteName);
  const float hue = static_cast<float>(hash & 0xFFFF) / 65536.0f;
  const float value = 0.7f + 0.25f * static_cast<float>((hash >> 16) & 0xFF) / 255.0f;
  return FromHsv(hue, 0.6f, value);
}

Color TileColor(uint16_t tileId) {
  // Golden-ratio steps keep neighbouring ids far apart in hue; tiles stay darker than sprites.
  const float hue = std::fmod(static_cast<float>(tileId) * 0.618034f, 1.0f);
  return FromHsv(hue, 0.35f, 0.35f + 0.1f * static_cast<float>(tileId % 3));
}

Color TileLookColor(engine::TileSet::Look look, int32_t x, int32_t y) {
  const float checker = ((x + y) & 1) != 0 ? 0.035f : 0;
  switch (look) {
    case engine::TileSet::Look::Wall:
      return {0.47f, 0.44f, 0.52f, 1};
    case engine::TileSet::Look::Hazard:
      return {0.52f + checker, 0.22f + checker, 0.17f + checker, 1};
    case engine::TileSet::Look::Floor:
    case engine::TileSet::Look::None:
      break;
  }
  return {0.30f + checker, 0.33f + checker, 0.27f + checker, 1};
}

// ---------------------------------------------------------------- what a frame holds

struct FrameDrawer::Frame {
  std::vector<engine::Camera*> cameras;
  std::vector<engine::Tilemap*> tilemaps;
  std::vector<engine::SpriteRenderer*> sprites;
  std::vector<engine::TrailRenderer*> trails;
  std::vector<engine::ParticleSystem*> particles;
  struct Layer {
    engine::GameObject* root;
    engine::Canvas* canvas;
    size_t walked;
  };
  std::vector<Layer> worldCanvases;
  std::vector<Layer> screenCanvases;

  // The components of one root that show this frame, each in its kind's list in the order a walk
  // of the tree meets them.
  void Take(const std::vector<DrawnComponents::Drawn>& drawn) {
    using Kind = DrawnComponents::Kind;
    for (const DrawnComponents::Drawn& d : drawn) {
      if (!d.component->gameObject()->activeInHierarchy()) continue;
      switch (d.kind) {
        case Kind::Canvas: {
          auto* c = static_cast<engine::Canvas*>(d.component);
          if (c->enabled() && (c->isRootCanvas() || c->overrideSorting)) {
            const size_t walked = worldCanvases.size() + screenCanvases.size();
            (c->isScreenSpace() ? screenCanvases : worldCanvases).push_back({c->gameObject(), c, walked});
          }
          break;
        }
        case Kind::Camera: {
          // A camera rendering into a texture is drawn by hand, into a UI image, not onto the screen.
          auto* c = static_cast<engine::Camera*>(d.component);
          if (Shows(*c) && !c->targetTexture) cameras.push_back(c);
          break;
        }
        case Kind::Tilemap:
          if (Shows(*d.component)) tilemaps.push_back(static_cast<engine::Tilemap*>(d.component));
          break;
        case Kind::Sprite:
          if (Shows(*d.component) && d.component->enabled())
            sprites.push_back(static_cast<engine::SpriteRenderer*>(d.component));
          break;
        case Kind::Trail:
          if (Shows(*d.component)) trails.push_back(static_cast<engine::TrailRenderer*>(d.component));
          break;
        case Kind::Particles:
          if (Shows(*d.component)) particles.push_back(static_cast<engine::ParticleSystem*>(d.component));
          break;
      }
    }
  }
};

// Where world points land on the target: through a camera, or through the stand-in view
// (orthographic, looking along +z at a centre) when the scenes have none.
struct FrameDrawer::View {
  const engine::Camera* camera = nullptr;
  // The stand-in: orthographic along `forward`, `right` and `up` the picture's axes.
  Vector3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  Vector2 centre;
  float halfWidth = 1, halfHeight = 1;
  float width = 0, height = 0;

  // Target pixels (y down) and the distance in front; nothing for a point behind the camera.
  std::optional<Vector3> Project(const Vector3& world) const {
    if (camera) {
      const Vector3 v = engine::WorldToViewportPoint(*camera, world);
      if (!camera->orthographic && v.z <= 0) return std::nullopt;
      return Vector3(v.x * width, (1 - v.y) * height, v.z);
    }
    const float x = Vector3::Dot(world, right), y = Vector3::Dot(world, up);
    return Vector3((x - centre.x) / halfWidth * width / 2 + width / 2,
                   height / 2 - (y - centre.y) / halfHeight * height / 2, Vector3::Dot(world, forward));
  }
};

// ---------------------------------------------------------------- the drawer

FrameDrawer::FrameDrawer(SDL_Renderer* renderer, fs::path imagesDir, SDL_Surface* target)
    : renderer_(renderer), imagesDir_(std::move(imagesDir)), target_(target) {
  ttfStarted_ = TTF_Init() == 0;
  showSpriteNames_ = Settings::Instance().GetOr("window.sprite_names", "") == "1";
}

FrameDrawer::~FrameDrawer() {
  for (auto& [key, entry] : texts_)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  for (auto& [name, texture] : images_)
    if (texture) SDL_DestroyTexture(texture);
  DropPlacedImages(true);
  for (auto& [image, opaque] : opaqueImages_) {
    SDL_DestroyTexture(opaque.copy);
    if (opaque.scratch) SDL_DestroyTexture(opaque.scratch);
    SDL_FreeSurface(opaque.pixels);
  }
  ForgetImagePixels();
  if (scratchRenderer_) SDL_DestroyRenderer(scratchRenderer_);
  if (scratch_) SDL_FreeSurface(scratch_);
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
  if (ttfStarted_) TTF_Quit();
}

void FrameDrawer::SetImagesDir(fs::path imagesDir) {
  imagesDir_ = std::move(imagesDir);
  for (auto& [name, texture] : images_)
    if (texture) SDL_DestroyTexture(texture);
  images_.clear();
  DropPlacedImages(true);
  for (auto& [image, opaque] : opaqueImages_) {
    SDL_DestroyTexture(opaque.copy);
    if (opaque.scratch) SDL_DestroyTexture(opaque.scratch);
    SDL_FreeSurface(opaque.pixels);
  }
  opaqueImages_.clear();
  ForgetImagePixels();
  ForgetKeptPixels();
}

void FrameDrawer::ForgetImagePixels() {
  for (auto& [image, pixels] : imagePixels_) {
    if (pixels.scratch) SDL_DestroyTexture(pixels.scratch);
    SDL_FreeSurface(pixels.picture);
  }
  imagePixels_.clear();
}

void FrameDrawer::Draw(int width, int height) {
  width_ = width;
  height_ = height;
  ++frameNumber_;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipOn_ = false;
  recordedClip_ = {};
  if (!engine::Engine::Current()) {
    const SDL_Color bg = ToSdl(kBackground);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
    return;
  }

  Frame frame;
  for (engine::GameObject* root : engine::GameObject::AllRoots()) frame.Take(drawn_.Of(*root, frameNumber_));
  drawn_.DropUnused(frameNumber_);
  worldFramed_.reset();

  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1;
  std::stable_sort(frame.cameras.begin(), frame.cameras.end(),
                   [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });
  if (!frame.cameras.empty()) {
    for (engine::Camera* camera : frame.cameras) {
      // A camera's picture has the shape of the screen it is drawn on.
      camera->aspect = aspect;
      View view;
      view.camera = camera;
      view.width = static_cast<float>(width);
      view.height = static_cast<float>(height);
      DrawWorld(frame, view);
    }
  } else {
    // No camera yet: a view square onto the tile maps' ground that fits every painted cell (else
    // every sprite). A map laid flat (the rooms' grids lie in x-z) is seen from above.
    View view;
    view.width = static_cast<float>(width);
    view.height = static_cast<float>(height);
    for (const engine::Tilemap* map : frame.tilemaps) {
      const Vector3 rows = map->transform()->TransformDirection({0, 1, 0});
      if (std::fabs(rows.z) > std::fabs(rows.y)) {
        view.up = {0, 0, 1};
        view.forward = {0, -1, 0};
      }
      break;
    }
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    const auto take = [&](const Vector3& p) {
      const float x = Vector3::Dot(p, view.right), y = Vector3::Dot(p, view.up);
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    };
    for (const engine::Tilemap* map : frame.tilemaps) {
      if (map->width() <= 0) continue;
      const Vector2 cell = map->cellSize();
      const engine::Transform* t = map->transform();
      take(t->TransformPoint({cell.x * (static_cast<float>(map->minX()) - 0.5f),
                              cell.y * (static_cast<float>(map->minY()) - 0.5f), 0}));
      take(t->TransformPoint({cell.x * (static_cast<float>(map->maxX()) + 0.5f),
                              cell.y * (static_cast<float>(map->maxY()) + 0.5f), 0}));
    }
    if (x0 > x1)
      for (const engine::SpriteRenderer* s : frame.sprites) take(s->transform()->position());
    if (x0 <= x1) {
      const float halfW = std::max((x1 - x0) / 2, 1.0f), halfH = std::max((y1 - y0) / 2, 1.0f);
      // The world fits the band between the HUD's bars (the whole height without a HUD), its middle
      // on the band's middle; a band too thin to play in is not kept.
      const engine::ScreenInsets insets = engine::Screen::worldInsets();
      const float toTarget = engine::Screen::height() > 0 ? view.height / engine::Screen::height() : 1;
      float bottom = insets.bottom * toTarget, top = insets.top * toTarget;
      if (view.height - bottom - top < view.height / 4) bottom = top = 0;
      const float band = view.height - bottom - top;
      const float unitsPerPixel = std::max(halfH / (band / 2), halfW / (view.width / 2)) * 1.05f;
      const float raise = bottom + band / 2 - view.height / 2;
      view.centre = {(x0 + x1) / 2, (y0 + y1) / 2 - raise * unitsPerPixel};
      view.halfHeight = unitsPerPixel * view.height / 2;
      view.halfWidth = view.halfHeight * aspect;
      const float toScreen = toTarget > 0 ? 1 / toTarget : 1;
      worldFramed_ = engine::Rect((view.width / 2 - halfW / unitsPerPixel) * toScreen,
                                  (bottom + band / 2 - halfH / unitsPerPixel) * toScreen,
                                  2 * halfW / unitsPerPixel * toScreen, 2 * halfH / unitsPerPixel * toScreen);
      DrawWorld(frame, view);
    }
  }

  // The screen's canvases: those before a camera, then the overlay ones; each in sorting order.
  std::stable_sort(frame.screenCanvases.begin(), frame.screenCanvases.end(),
                   [](const Frame::Layer& a, const Frame::Layer& b) {
                     if (a.canvas->isOverlay() != b.canvas->isOverlay()) return b.canvas->isOverlay();
                     return a.canvas->effectiveSortingOrder() < b.canvas->effectiveSortingOrder();
                   });
  for (const Frame::Layer& layer : frame.screenCanvases) DrawCanvasTree(*layer.root, frame, nullptr);
  Flush();
  SetClip(nullptr);
  DrawDebugControls();
  Submit();

  DropPlacedImages(false);
  tileQuads_.DropUnused(frameNumber_);
  // A picture kept by its shape waits longer: the figures of a crowd come and go by it.
  for (auto it = resting_.begin(); it != resting_.end();)
    it = frameNumber_ - it->second.usedInFrame > (it->first.anchored ? kShapeKeptFrames : 2)
             ? resting_.erase(it)
             : std::next(it);
  // Texts not drawn for a while let their textures go.
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frameNumber_ - it->second.usedInFrame > 2) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

void FrameDrawer::DrawWorld(const Frame& frame, const View& view) {
  Flush();
  SetClip(nullptr);
  // Tile-map cells: over the backgrounds (sprites ordered below 0, as the rooms' pictures are),
  // under everything else, so the walls and floors the game walks on show.
  bool tilesDrawn = false;
  const auto drawTiles = [&] {
    if (tilesDrawn) return;
    tilesDrawn = true;
    // The stand-in view is all in its fields; a camera's view is placed anew each frame.
    std::optional<TileQuads::ViewKey> viewKey;
    if (!view.camera)
      viewKey =
          TileQuads::ViewKey{view.right.x,  view.right.y,   view.right.z,    view.up.x,      view.up.y,
                             view.up.z,     view.forward.x, view.forward.y,  view.forward.z, view.centre.x,
                             view.centre.y, view.halfWidth, view.halfHeight, view.width,     view.height};
    const TileQuads::Project project = [&view](const Vector3& world) { return view.Project(world); };
    for (const engine::Tilemap* map : frame.tilemaps)
      for (const TileQuads::Quad& quad : tileQuads_.Of(*map, viewKey, project, frameNumber_))
        Quad(quad.xy, quad.colour, nullptr);
  };

  // Sprites by sorting order, the farther first within one order.
  struct Placed {
    const engine::SpriteRenderer* sprite;
    float depth;
    size_t walked;
  };
  std::vector<Placed> placed;
  for (size_t i = 0; i < frame.sprites.size(); ++i) {
    if (view.camera && !view.camera->Sees(frame.sprites[i]->gameObject()->layer())) continue;
    const std::optional<Vector3> at = view.Project(frame.sprites[i]->transform()->position());
    if (at) placed.push_back({frame.sprites[i], at->z, i});
  }
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    if (a.sprite->sortingOrder != b.sprite->sortingOrder)
      return a.sprite->sortingOrder < b.sprite->sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.walked < b.walked;
  });
  for (const Placed& entry : placed) {
    const engine::SpriteRenderer& s = *entry.sprite;
    if (s.sortingOrder >= 0) drawTiles();
    const engine::Transform* t = s.transform();
    const Vector3 scale = t->lossyScale();
    const Vector3 right = t->right() * (s.size.x * scale.x / 2), up = t->up() * (s.size.y * scale.y / 2);
    const Vector3 centre = t->position();
    const Vector3 corners[4] = {centre - right - up, centre + right - up, centre + right + up,
                                centre - right + up};
    float xy[8];
    bool seen = true;
    for (int i = 0; i < 4; ++i) {
      const std::optional<Vector3> p = view.Project(corners[i]);
      if (!p) seen = false;
      if (p) xy[2 * i] = p->x, xy[2 * i + 1] = p->y;
    }
    if (!seen) continue;
    // A sprite standing up in a view from above shows as a sliver: it is drawn facing the view
    // instead, at its size in the view's scale.
    const float area = std::fabs((xy[4] - xy[0]) * (xy[7] - xy[3]) - (xy[5] - xy[1]) * (xy[6] - xy[2])) / 2;
    const std::optional<Vector3> mid = view.Project(centre);
    const std::optional<Vector3> unitRight = view.Project(centre + Vector3(1, 0, 0));
    if (mid && unitRight) {
      const float perUnit = std::fabs(unitRight->x - mid->x);
      const float w = s.size.x * std::fabs(scale.x) * perUnit / 2,
                  h = s.size.y * std::fabs(scale.y) * perUnit / 2;
      if (area < 0.1f * (4 * w * h)) {
        // Its top points where it faces (its forward as the view shows it), so a figure seen
        // from above looks the way it walks; one facing the view itself stays upright.
        Vector2 ahead(0, -1);
        std::optional<Vector3> facing = facingOf_ ? facingOf_(s) : std::nullopt;
        if (!facing || !(facing->sqrMagnitude() > 1e-8f)) facing = t->forward();
        if (const std::optional<Vector3> front = view.Project(centre + facing->normalized())) {
          const Vector2 d(front->x - mid->x, front->y - mid->y);
          if (d.magnitude() > 0.25f * perUnit) ahead = d.normalized();
        }
        const Vector2 side(-ahead.y, ahead.x);  // the figure's right on the screen
        const Vector2 c(mid->x, mid->y);
        const Vector2 at[4] = {c - side * w - ahead * h, c + side * w - ahead * h, c + side * w + ahead * h,
                               c - side * w + ahead * h};
        for (int i = 0; i < 4; ++i) xy[2 * i] = at[i].x, xy[2 * i + 1] = at[i].y;
      }
    }
    SDL_Texture* texture = s.sprite.empty() ? nullptr : Image(s.sprite);
    if (texture) {
      const float u0 = s.flipX ? 1.0f : 0.0f, u1 = 1 - u0, v0 = s.flipY ? 0.0f : 1.0f, v1 = 1 - v0;
      const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
      Quad(xy, s.color, texture, uv);
      continue;
    }
    // No picture: nothing shows, unless the debug switch asks for the sprites' names.
    if (!showSpriteNames_) continue;
    const Color colour = (s.sprite.empty() ? Color::white() : HashedSpriteColor(s.spriteName())) * s.color;
    Quad(xy, colour, nullptr);
    const float wide = std::fabs(xy[2] - xy[0]) + std::fabs(xy[3] - xy[1]);
    if (!s.sprite.empty() && wide >= 2 * kLabelPixels) {
      const float lum = 0.3f * colour.r + 0.59f * colour.g + 0.11f * colour.b;
      const Color ink = lum > 0.5f ? Color(0, 0, 0, colour.a) : Color(1, 1, 1, colour.a);
      Label(s.spriteName(), kLabelPixels, (xy[0] + xy[4]) / 2, (xy[1] + xy[5]) / 2, ink);
    }
  }

  drawTiles();

  // A polyline of the given widths in target pixels.
  const auto strip = [&](const std::vector<Vector3>& points, float startWidth, float endWidth,
                         const Color& colour, bool pairs) {
    std::vector<std::optional<Vector3>> projected;
    projected.reserve(points.size());
    for (const Vector3& p : points) projected.push_back(view.Project(p));
    const size_t step = pairs ? 2 : 1;
    for (size_t i = 0; i + 1 < projected.size(); i += step) {
      if (!projected[i] || !projected[i + 1]) continue;
      const Vector3 a = *projected[i], b = *projected[i + 1];
      const float dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt(dx * dx + dy * dy);
      if (length <= 0) continue;
      const float t0 = static_cast<float>(i) / static_cast<float>(points.size() - 1);
      const float t1 = static_cast<float>(i + 1) / static_cast<float>(points.size() - 1);
      const float w0 = std::max(1.0f, startWidth + (endWidth - startWidth) * t0) / 2;
      const float w1 = std::max(1.0f, startWidth + (endWidth - startWidth) * t1) / 2;
      const float nx = -dy / length, ny = dx / length;
      const float xy[8] = {a.x + nx * w0, a.y + ny * w0, b.x + nx * w1, b.y + ny * w1,
                           b.x - nx * w1, b.y - ny * w1, a.x - nx * w0, a.y - ny * w0};
      Quad(xy, colour, nullptr);
    }
  };
  // Trails are as wide as the world says; their pixels follow the view's scale.
  for (const engine::TrailRenderer* trail : frame.trails) {
    if (trail->positionCount() < 2) continue;
    const std::optional<Vector3> a = view.Project(trail->positions().front());
    const std::optional<Vector3> b = view.Project(trail->positions().front() + Vector3(1, 0, 0));
    const float perUnit = a && b ? std::fabs(b->x - a->x) : 1;
    Color colour = trail->material().HasProperty("_Color") ? trail->material().color() : Color::white();
    strip(trail->positions(), trail->startWidth * perUnit, trail->endWidth * perUnit, colour, false);
  }
  for (const engine::VectorLine* line : engine::VectorLines::All()) {
    if (!line->active) continue;
    strip(line->points, line->width, line->width, line->color,
          line->type == engine::VectorLine::Type::Discrete);
  }
  for (const engine::ParticleSystem* system : frame.particles) {
    if (system->particleCount() <= 0) continue;
    const std::optional<Vector3> at = view.Project(system->transform()->position());
    if (!at) continue;
    const float r = 3;
    const float xy[8] = {at->x - r, at->y - r, at->x + r, at->y - r,
                         at->x + r, at->y + r, at->x - r, at->y + r};
    Quad(xy, Color(1, 0.85f, 0.3f, 1), nullptr);
  }
  for (const Frame::Layer& layer : frame.worldCanvases) DrawCanvasTree(*layer.root, frame, &view);
  facing_ = {};
  Flush();
  SetClip(nullptr);
}

void FrameDrawer::DrawCanvasTree(engine::GameObject& root, const Frame&, const View* view) {
  // A world canvas standing up in a view from above (the bars and texts over the actors, turned
  // toward a camera the view is not) would show as a sliver: it is drawn facing the view, at its
  // place and its scale in the view.
  facing_ = {};
  if (view) {
    const engine::Transform* t = root.transform();
    const Vector3 at = t->position();
    const std::optional<Vector3> mid = view->Project(at);
    const std::optional<Vector3> right = view->Project(at + t->right());
    const std::optional<Vector3> up = view->Project(at + t->up());
    const std::optional<Vector3> unit = view->Project(at + Vector3(1, 0, 0));
    if (mid && right && up && unit) {
      const float perUnit = std::fabs(unit->x - mid->x);
      const float area =
          std::fabs((right->x - mid->x) * (up->y - mid->y) - (right->y - mid->y) * (up->x - mid->x));
      if (perUnit > 0 && area < 0.1f * perUnit * perUnit) {
        const Vector3 scale = t->lossyScale();
        facing_ = {true, t, Vector2(mid->x, mid->y), std::fabs(scale.x) * perUnit,
                   std::fabs(scale.y) * perUnit};
      }
    }
  }
  // The masks above a nested canvas that sorts on its own still clip it (a world canvas's none).
  Clip clip;
  for (engine::GameObject* up = view ? nullptr : root.parent(); up; up = up->parent()) {
    const auto* mask = up->GetComponent<engine::RectMask2D>();
    const auto* rt = up->GetComponent<engine::RectTransform>();
    if (!mask || !mask->enabled() || !rt) continue;
    const engine::Rect r = rt->screenRect();
    const Clip own{true, r.xMin(), static_cast<float>(height_) - r.yMax(), r.xMax(),
                   static_cast<float>(height_) - r.yMin()};
    clip = !clip.on ? own
                    : Clip{true, std::max(clip.x0, own.x0), std::max(clip.y0, own.y0),
                           std::min(clip.x1, own.x1), std::min(clip.y1, own.y1)};
  }
  DrawUiObject(root, root, view, clip);
}

void FrameDrawer::ApplyClip(const Clip& clip) {
  if (!clip.on) {
    SetClip(nullptr);
    return;
  }
  SDL_Rect r;
  r.x = static_cast<int>(std::floor(clip.x0));
  r.y = static_cast<int>(std::floor(clip.y0));
  r.w = std::max(0, static_cast<int>(std::ceil(clip.x1)) - r.x);
  r.h = std::max(0, static_cast<int>(std::ceil(clip.y1)) - r.y);
  SetClip(&r);
}

void FrameDrawer::DrawUiObject(engine::GameObject& object, engine::GameObject& layerRoot, const View* view,
                               Clip clip) {
  if (!object.activeInHierarchy()) return;
  if (&object != &layerRoot) {
    // A nested canvas with its own sorting is a layer of its own.
    if (const auto* c = object.GetComponent<engine::Canvas>(); c && c->enabled() && c->overrideSorting)
      return;
  }
  const engine::RectTransform* rt = object.GetComponent<engine::RectTransform>();
  // Element units to target pixels: through the rectangle's corners (screen pixels, y up, on
  // a screen canvas; world points, then the view, on a world canvas).
  // Worked out once something is drawn by them: most objects of a crowd's bars draw nothing.
  std::array<Vector3, 4> corners{};
  engine::Rect rect;
  bool cornersKnown = false;
  const auto place = [&] {
    if (cornersKnown || !rt) return;
    cornersKnown = true;
    corners = rt->GetWorldCorners();
    rect = rt->rect();
  };
  const auto map = [&](Vector2 local) -> std::optional<Vector2> {
    place();
    const float u = rect.width != 0 ? (local.x - rect.x) / rect.width : 0;
    const float v = rect.height != 0 ? (local.y - rect.y) / rect.height : 0;
    const Vector3 p = corners[0] + (corners[3] - corners[0]) * u + (corners[1] - corners[0]) * v;
    if (!view) return Vector2(p.x, static_cast<float>(height_) - p.y);
    if (facing_.on) {
      const Vector3 local = facing_.root->InverseTransformPoint(p);
      return Vector2(facing_.at.x + local.x * facing_.pixelsX, facing_.at.y - local.y * facing_.pixelsY);
    }
    const std::optional<Vector3> q = view->Project(p);
    if (!q) return std::nullopt;
    return Vector2(q->x, q->y);
  };
  const auto quadOf = [&](const engine::Rect& r, float xy[8]) {
    const Vector2 local[4] = {
        {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    for (int i = 0; i < 4; ++i) {
      const std::optional<Vector2> p = map(local[i]);
      if (!p) return false;
      xy[2 * i] = p->x, xy[2 * i + 1] = p->y;
    }
    return true;
  };

  if (rt) {
    if (const auto* mask = object.GetComponent<engine::RectMask2D>(); mask && mask->enabled()) {
      place();
      float xy[8];
      if (quadOf(rect, xy)) {
        const Clip own{true, std::min({xy[0], xy[2], xy[4], xy[6]}), std::min({xy[1], xy[3], xy[5], xy[7]}),
                       std::max({xy[0], xy[2], xy[4], xy[6]}), std::max({xy[1], xy[3], xy[5], xy[7]})};
        clip = !clip.on ? own
                        : Clip{true, std::max(clip.x0, own.x0), std::max(clip.y0, own.y0),
                               std::min(clip.x1, own.x1), std::min(clip.y1, own.y1)};
      }
    }
    ApplyClip(clip);
    // A block with a shown hole among its children (the tutorial's forced touch) is drawn around
    // the hole, so the control the player must touch shows through it.
    std::vector<std::array<float, 4>> holes;
    for (size_t i = 0; i < object.childCount(); ++i) {
      engine::GameObject& child = *object.GetChild(i);
      if (!child.activeInHierarchy()) continue;
      const engine::HoleMask* hole = child.GetComponent<engine::HoleMask>();
      if (!hole || !hole->isActiveAndEnabled()) continue;
      const engine::RectTransform* holeRect = child.GetComponent<engine::RectTransform>();
      if (!holeRect) continue;
      const std::array<Vector3, 4> at = holeRect->GetWorldCorners();
      std::array<float, 4> box{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
      bool placed = true;
      for (const Vector3& corner : at) {
        Vector2 p(corner.x, static_cast<float>(height_) - corner.y);
        if (view) {
          const std::optional<Vector3> q = view->Project(corner);
          if (!q) {
            placed = false;
            break;
          }
          p = Vector2(q->x, q->y);
        }
        box = {std::min(box[0], p.x), std::min(box[1], p.y), std::max(box[2], p.x), std::max(box[3], p.y)};
      }
      if (placed && box[0] < box[2] && box[1] < box[3]) holes.push_back(box);
    }
    // Its graphics in order: most elements hold one beside their two transforms, found without
    // gathering a list.
    engine::Graphic* firstGraphic = object.GetComponent<engine::Graphic>();
    std::vector<engine::Graphic*> several;
    std::span<engine::Graphic* const> graphics;
    if (firstGraphic && object.componentCount() > 3) {
      several = object.GetComponents<engine::Graphic>();
      graphics = several;
    } else if (firstGraphic) {
      graphics = std::span<engine::Graphic* const>(&firstGraphic, 1);
    }
    for (engine::Graphic* g : graphics) {
      if (!g->isActiveAndEnabled()) continue;
      const Color colour = g->drawnColor();
      if (!(colour.a > 0)) continue;
      place();
      if (auto* image = dynamic_cast<engine::Image*>(g)) {
        SDL_Texture* texture = image->sprite().empty() ? nullptr : Image(image->sprite());
        // An image that keeps its picture's shape and was never told the sprite's size takes
        // the picture's own, so it is letterboxed in its rectangle rather than stretched.
        base::Vector2 pictureSize = image->spriteSize();
        if (image->preserveAspect && texture && !(pictureSize.x > 0 && pictureSize.y > 0)) {
          int w = 0, h = 0;
          if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) == 0)
            pictureSize = Vector2(static_cast<float>(w), static_cast<float>(h));
        }
        engine::Rect r = image->drawnRect(pictureSize, rect);
        if (image->type() == engine::Image::Type::Filled) {
          const float fill = image->fillAmount();
          if (image->fillMethod == engine::Image::FillMethod::Horizontal) r.width *= fill;
          if (image->fillMethod == engine::Image::FillMethod::Vertical) r.height *= fill;
        }
        float xy[8];
        if (!quadOf(r, xy)) continue;
        const float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
        if (!holes.empty() && QuadAroundHoles(xy, colour, texture, texture ? uv : nullptr, holes)) continue;
        Quad(xy, colour, texture, texture ? uv : nullptr);
      } else if (auto* raw = dynamic_cast<engine::RawImage*>(g)) {
        float xy[8];
        if (!quadOf(rect, xy)) continue;
        // A camera's render texture: its last picture. The picture's clear colour over the whole
        // image, then the sprites it saw where they landed; when none of them has a picture, the
        // models as a quad in its middle third labelled with their names.
        if (const auto rendered = engine::RenderTexture::Find(raw->texture)) {
          const engine::RenderCapture& seen = rendered->capture();
          if (seen.background.a > 0) Quad(xy, seen.background * colour, nullptr);
          if (DrawCapturedPictures(seen, xy, colour, clip)) continue;
          std::string label;
          for (const std::string& name : seen.seen) label += (label.empty() ? "" : ", ") + name;
          if (label.empty()) continue;
          float inner[8];
          const float cx = (xy[0] + xy[4]) / 2, cy = (xy[1] + xy[5]) / 2;
          for (int i = 0; i < 4; ++i) {
            inner[2 * i] = cx + (xy[2 * i] - cx) / 3;
            inner[2 * i + 1] = cy + (xy[2 * i + 1] - cy) / 3;
          }
          const Color fill = HashedSpriteColor(label) * colour;
          Quad(inner, fill, nullptr);
          const float wide = std::fabs(inner[2] - inner[0]) + std::fabs(inner[3] - inner[1]);
          if (wide >= 2 * kLabelPixels) {
            const float lum = 0.3f * fill.r + 0.59f * fill.g + 0.11f * fill.b;
            Label(label, kLabelPixels, cx, cy, lum > 0.5f ? Color(0, 0, 0, fill.a) : Color(1, 1, 1, fill.a));
          }
          continue;
        }
        SDL_Texture* texture = raw->texture.empty() ? nullptr : Image(raw->texture);
        const engine::Rect& t = raw->uvRect;
        const float uv[8] = {t.xMin(), 1 - t.yMin(), t.xMax(), 1 - t.yMin(),
                             t.xMax(), 1 - t.yMax(), t.xMin(), 1 - t.yMax()};
        Quad(xy, colour, texture, texture ? uv : nullptr);
      } else if (auto* text = dynamic_cast<engine::TextMeshText*>(g)) {
        const engine::TextLayoutResult layout = text->Layout();
        if (layout.lines.empty()) continue;
        // Pixels per element unit, from how tall the rectangle lands.
        const std::optional<Vector2> bottom = map({rect.xMin(), rect.yMin()});
        const std::optional<Vector2> top = map({rect.xMin(), rect.yMax()});
        const std::optional<Vector2> right = map({rect.xMin() + 1, rect.yMin()});
        if (!bottom || !top || !right || rect.height == 0) continue;
        // Upright text is placed on whole target pixels as it always was; turned or mirrored
        // text is laid along the rectangle's own axes.
        // (A hundredth of a pixel's lean per pixel is float noise of a camera's view, not a turn.)
        const float tall = bottom->y - top->y, wide = right->x - bottom->x;
        const bool upright = tall > 0 && wide > 0 && std::fabs(top->x - bottom->x) <= 0.01f * tall &&
                             std::fabs(right->y - bottom->y) <= 0.01f * wide;
        const Vector2 upPerUnit = (*top - *bottom) / rect.height;
        const float scale = upright ? std::fabs(top->y - bottom->y) / rect.height : upPerUnit.magnitude();
        const int pixels = static_cast<int>(std::lround(layout.fontSize * scale));
        if (pixels <= 0 || !(scale > 0)) continue;
        // One texture pixel along the line and down the glyphs, in target pixels.
        const Vector2 across = (*right - *bottom) / scale;
        const Vector2 down = upPerUnit * (-1 / scale);
        const std::string file = FontFileFor(text->font());
        _TTF_Font* font = Font(file, pixels);
        if (!font) continue;
        for (size_t i = 0; i < layout.lines.size(); ++i) {
          const engine::TextLine& line = layout.lines[i];
          const Vector2 origin = text->LineOrigin(layout, i);
          const std::optional<Vector2> at = map({origin.x, origin.y + layout.lineHeight});
          if (!at) continue;
          // Runs of one colour, each placed after the run before it; a justified line also ends
          // a run at each space, which takes its share of the stretch.
          const float stretch = text->SpaceStretch(layout, i) * scale;
          size_t begin = 0, spacesBefore = 0;
          while (begin < line.chars.size()) {
            size_t end = begin + 1;
            while (end < line.chars.size() && line.colors[end] == line.colors[begin] &&
                   !(stretch > 0 && line.chars[end - 1] == U' '))
              ++end;
            const std::string before = engine::Utf32ToUtf8(std::u32string_view(line.chars).substr(0, begin));
            int measured = 0;
            if (!before.empty()) TTF_SizeUTF8(font, before.c_str(), &measured, nullptr);
            const float offset = static_cast<float>(measured) + stretch * static_cast<float>(spacesBefore);
            for (size_t k = begin; k < end; ++k) spacesBefore += line.chars[k] == U' ';
            const std::optional<Color>& own = line.colors[begin];
            const Color runColour = own ? Color(own->r, own->g, own->b, own->a * colour.a) : colour;
            const std::string run =
                engine::Utf32ToUtf8(std::u32string_view(line.chars).substr(begin, end - begin));
            if (upright)
              Text(run, file, pixels, at->x + offset, at->y, runColour);
            else
              TurnedText(run, file, pixels, *at + across * offset, across, down, runColour);
            begin = end;
          }
        }
      }
    }
  }
  for (size_t i = 0; i < object.childCount(); ++i) DrawUiObject(*object.GetChild(i), layerRoot, view, clip);
  ApplyClip(clip);
}

bool FrameDrawer::DrawCapturedPictures(const engine::RenderCapture& seen, const float xy[8],
                                       const Color& tint, const Clip& clip) {
  // The image's corners: bottom left, bottom right and top left carry the viewport's axes.
  const Vector2 origin(xy[0], xy[1]), across(xy[2] - xy[0], xy[3] - xy[1]),
      upward(xy[6] - xy[0], xy[7] - xy[1]);
  // The camera renders at its own aspect; the image is as wide as the screen made it. Widening
  // the view to the image's shape, as a camera of that aspect would show it, keeps the figures
  // their own shape instead of stretching them with the image.
  const float imageAspect = upward.magnitude() > 0 ? across.magnitude() / upward.magnitude() : 0;
  const float squeeze =
      imageAspect > 0 && seen.aspect > 0 && std::isfinite(seen.aspect) ? seen.aspect / imageAspect : 1;
  const auto at = [&](float u, float v) {
    return origin + across * (0.5f + (u - 0.5f) * squeeze) + upward * v;
  };
  bool clipped = false, drawn = false;
  for (const engine::CapturedPicture& picture : seen.pictures) {
    SDL_Texture* texture = Image(picture.sprite);
    if (!texture) continue;
    if (!clipped) {
      // The picture ends at the image's edges (inside whatever clips the image itself).
      const float x0 = std::min({xy[0], xy[2], xy[4], xy[6]}), x1 = std::max({xy[0], xy[2], xy[4], xy[6]});
      const float y0 = std::min({xy[1], xy[3], xy[5], xy[7]}), y1 = std::max({xy[1], xy[3], xy[5], xy[7]});
      ApplyClip(!clip.on ? Clip{true, x0, y0, x1, y1}
                         : Clip{true, std::max(clip.x0, x0), std::max(clip.y0, y0), std::min(clip.x1, x1),
                                std::min(clip.y1, y1)});
      clipped = true;
    }
    const Vector2 corners[4] = {at(picture.min.x, picture.min.y), at(picture.max.x, picture.min.y),
                                at(picture.max.x, picture.max.y), at(picture.min.x, picture.max.y)};
    float quad[8];
    for (int i = 0; i < 4; ++i) quad[2 * i] = corners[i].x, quad[2 * i + 1] = corners[i].y;
    const float u0 = picture.flipX ? 1.0f : 0.0f, u1 = 1 - u0, v0 = picture.flipY ? 0.0f : 1.0f, v1 = 1 - v0;
    const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
    Quad(quad, picture.color * tint, texture, uv);
    drawn = true;
  }
  if (clipped) ApplyClip(clip);
  return drawn;
}

void FrameDrawer::DrawDebugControls() {
  for (const engine::Gui::Item& item : engine::Gui::LastFrame()) {
    const float x0 = item.rect.x, y0 = item.rect.y, x1 = item.rect.x + item.rect.width,
                y1 = item.rect.y + item.rect.height;
    if (item.kind == engine::Gui::Item::Kind::Button) {
      const float xy[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
      Quad(xy, Color(0.2f, 0.2f, 0.25f, 0.85f), nullptr);
      Label(item.text, 14, (x0 + x1) / 2, (y0 + y1) / 2, Color::white());
    } else {
      Text(item.text, FontMeasurer::UiFontFile(), 14, x0, y0, Color::white());
    }
  }
}

bool FrameDrawer::QuadAroundHoles(const float xy[8], const Color& color, SDL_Texture* texture,
                                  const float uv[8], const std::vector<std::array<float, 4>>& holes) {
  // Only an upright rectangle is cut (a block is one); anything else is drawn whole.
  constexpr float kSlack = 0.5f;
  if (std::fabs(xy[0] - xy[6]) > kSlack || std::fabs(xy[2] - xy[4]) > kSlack ||
      std::fabs(xy[1] - xy[3]) > kSlack || std::fabs(xy[5] - xy[7]) > kSlack ||
      std::fabs(xy[2] - xy[0]) < kSlack || std::fabs(xy[7] - xy[1]) < kSlack)
    return false;
  const float x0 = std::min(xy[0], xy[2]), x1 = std::max(xy[0], xy[2]);
  const float y0 = std::min(xy[1], xy[7]), y1 = std::max(xy[1], xy[7]);
  // The first hole that overlaps the rectangle; the overlay shows one at a time.
  const std::array<float, 4>* hole = nullptr;
  for (const auto& h : holes)
    if (h[0] < x1 && h[2] > x0 && h[1] < y1 && h[3] > y0) {
      hole = &h;
      break;
    }
  if (!hole) return false;
  const float hx0 = std::max(x0, (*hole)[0]), hx1 = std::min(x1, (*hole)[2]);
  const float hy0 = std::max(y0, (*hole)[1]), hy1 = std::min(y1, (*hole)[3]);
  // Texture coordinates of a point, linear along the rectangle's two edges from corner 0.
  const auto uvAt = [&](float x, float y, float out[2]) {
    const float fx = (x - xy[0]) / (xy[2] - xy[0]);
    const float fy = (y - xy[1]) / (xy[7] - xy[1]);
    out[0] = uv[0] + (uv[2] - uv[0]) * fx + (uv[6] - uv[0]) * fy;
    out[1] = uv[1] + (uv[3] - uv[1]) * fx + (uv[7] - uv[1]) * fy;
  };
  const auto part = [&](float a0, float b0, float a1, float b1) {
    if (a1 - a0 <= 0 || b1 - b0 <= 0) return;
    const float q[8] = {a0, b1, a1, b1, a1, b0, a0, b0};
    if (!uv) {
      Quad(q, color, nullptr, nullptr);
      return;
    }
    float t[8];
    for (int i = 0; i < 4; ++i) uvAt(q[2 * i], q[2 * i + 1], t + 2 * i);
    Quad(q, color, texture, t);
  };
  part(x0, y0, x1, hy0);    // above the hole
  part(x0, hy1, x1, y1);    // below
  part(x0, hy0, hx0, hy1);  // left of it
  part(hx1, hy0, x1, hy1);  // right of it
  return true;
}

void FrameDrawer::Quad(const float xy[8], const Color& color, SDL_Texture* texture, const float uv[8]) {
  static constexpr float kNoUv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  if (!uv) uv = kNoUv;
  const SDL_Color c = ToSdl(color);
  // An opaque colour over an opaque picture (or none) replaces what is under it: blending it
  // would give the same pixels, only slower.
  const auto opaque = texture ? opaqueImages_.find(texture) : opaqueImages_.end();
  const bool blended = c.a < 255 || (texture && opaque == opaqueImages_.end());
  OpaqueImage* opaqueImage = !blended && texture ? &opaque->second : nullptr;
  if (opaqueImage) texture = opaqueImage->copy;
  // Such a quad, upright and over every pixel of the target, hides all drawn before it.
  const float x0 = std::min(xy[0], xy[4]), x1 = std::max(xy[0], xy[4]);
  const float y0 = std::min(xy[1], xy[5]), y1 = std::max(xy[1], xy[5]);
  const bool upright = (xy[0] == xy[6] && xy[2] == xy[4] && xy[1] == xy[3] && xy[5] == xy[7]) ||
                       (xy[0] == xy[2] && xy[4] == xy[6] && xy[1] == xy[7] && xy[3] == xy[5]);
  const bool covers = !blended && !clipOn_ && upright && Spans(x0, x1, width_) && Spans(y0, y1, height_);
  // An opaque picture is a command of its own, to be kept at its place.
  if (!batchOpen_ || covers || opaqueImage || commands_.back().texture != texture ||
      commands_.back().blended != blended) {
    Command command;
    command.texture = texture;
    command.blended = blended;
    command.covers = covers;
    command.opaque = opaqueImage;
    command.firstVertex = vertices_.size();
    command.firstIndex = indices_.size();
    commands_.push_back(command);
  }
  batchOpen_ = !covers && !opaqueImage;
  Command& batch = commands_.back();
  const int first = static_cast<int>(batch.vertexCount);
  for (int i = 0; i < 4; ++i) {
    SDL_Vertex vertex;
    vertex.position = {xy[2 * i], xy[2 * i + 1]};
    vertex.color = c;
    vertex.tex_coord = {uv[2 * i], uv[2 * i + 1]};
    vertices_.push_back(vertex);
  }
  // Each quad is its own two triangles sharing a diagonal, as it was when sent alone, so the
  // renderer sees the same rectangles.
  for (const int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + k);
  batch.vertexCount += 4;
  batch.indexCount += 6;
}

void FrameDrawer::Flush() { batchOpen_ = false; }

void FrameDrawer::Submit() {
  batchOpen_ = false;
  size_t from = 0;
  for (size_t i = commands_.size(); i-- > 0;)
    if (commands_[i].covers) {
      from = i;
      break;
    }
  restingDrawn_ = 0;
  const size_t same = SameAsLastFrame(from);
  size_t begin = from;
  runClipOn_ = false;
  if (keptStart_.commands > 0 && keptStart_.commands <= same && keptStart_.w == width_ &&
      keptStart_.h == height_ && TargetAtHand()) {
    // The frame starts as the kept one did: its pixels are copied in, with the clip its commands
    // left, and drawing goes on from there.
    SDL_RenderFlush(renderer_);
    auto* rows = static_cast<uint8_t*>(target_->pixels);
    const size_t bytes = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
      std::memcpy(rows + y * target_->pitch, &keptStart_.pixels[y * width_], bytes);
    begin = from + keptStart_.commands;
    for (size_t i = from; i < begin; ++i)
      if (commands_[i].kind == Command::Kind::Clip) RunCommand(commands_[i]);
    KeepStartInUse(from);
  } else {
    keptStart_.commands = 0;
    const SDL_Color bg = ToSdl(kBackground);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
  }
  // A start that has stayed the same for longer than the kept one is kept instead.
  const size_t keepAt = same > keptStart_.commands ? from + same : commands_.size() + 1;
  for (size_t i = begin; i < commands_.size(); ++i) {
    if (i == keepAt) KeepStart(same);
    RunCommand(commands_[i]);
  }
  if (keepAt == commands_.size()) KeepStart(same);
  // This frame's commands are the ones the next is compared with.
  lastCommands_.assign(commands_.begin() + static_cast<std::ptrdiff_t>(from), commands_.end());
  std::swap(lastVertices_, vertices_);
  std::swap(lastIndices_, indices_);
  commands_.clear();
  vertices_.clear();
  indices_.clear();
}

bool FrameDrawer::TargetAtHand() const {
  return target_ && target_->format->format == SDL_PIXELFORMAT_ARGB8888 && target_->w == width_ &&
         target_->h == height_ && !SDL_MUSTLOCK(target_);
}

size_t FrameDrawer::SameAsLastFrame(size_t from) const {
  if (!TargetAtHand()) return 0;
  size_t same = 0;
  for (; from + same < commands_.size() && same < lastCommands_.size(); ++same) {
    const Command& a = commands_[from + same];
    const Command& b = lastCommands_[same];
    if (a.kind != b.kind || a.texture != b.texture || a.blended != b.blended || a.covers != b.covers ||
        a.vertexCount != b.vertexCount || a.indexCount != b.indexCount || a.r != b.r || a.g != b.g ||
        a.b != b.b || a.a != b.a || a.x != b.x || a.y != b.y || a.w != b.w || a.h != b.h ||
        a.clipOn != b.clipOn || a.neutralTint != b.neutralTint || a.opaque != b.opaque)
      break;
    if (a.vertexCount > 0 && std::memcmp(&vertices_[a.firstVertex], &lastVertices_[b.firstVertex],
                                         a.vertexCount * sizeof(SDL_Vertex)) != 0)
      break;
    if (a.indexCount > 0 &&
        std::memcmp(&indices_[a.firstIndex], &lastIndices_[b.firstIndex], a.indexCount * sizeof(int)) != 0)
      break;
  }
  return same;
}

void FrameDrawer::KeepStart(size_t commands) {
  SDL_RenderFlush(renderer_);
  keptStart_.pixels.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  const auto* rows = static_cast<const uint8_t*>(target_->pixels);
  const size_t bytes = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    std::memcpy(&keptStart_.pixels[y * width_], rows + y * target_->pitch, bytes);
  keptStart_.commands = commands;
  keptStart_.w = width_;
  keptStart_.h = height_;
}

void FrameDrawer::ForgetKeptPixels() {
  ++keptGeneration_;
  keptStart_.commands = 0;
  lastCommands_.clear();
  resting_.clear();
}

void FrameDrawer::RunCommand(const Command& command) {
  switch (command.kind) {
    case Command::Kind::Geometry: {
      if (command.opaque) {
        PlacedImage* placed = nullptr;
        if (Place(command, placed)) {
          const SDL_Rect at{placed->x, placed->y, placed->w, placed->h};
          SDL_RenderCopy(renderer_, placed->texture, nullptr, &at);
          break;
        }
      }
      const SDL_BlendMode blend = command.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
      if (command.neutralTint) {
        SDL_SetTextureColorMod(command.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(command.texture, 255);
      }
      if (command.texture)
        SDL_SetTextureBlendMode(command.texture, blend);
      else
        SDL_SetRenderDrawBlendMode(renderer_, blend);
      // See-through quads, and opaque colour quads (a panel's fill), are kept at rest as their pixels.
      if ((command.blended || !command.texture) && !command.neutralTint) {
        BlendedQuads(command);
        if (!command.texture) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        break;
      }
      SDL_RenderGeometry(renderer_, command.texture, vertices_.data() + command.firstVertex,
                         static_cast<int>(command.vertexCount), indices_.data() + command.firstIndex,
                         static_cast<int>(command.indexCount));
      if (!command.texture) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      break;
    }
    case Command::Kind::Copy: {
      SDL_SetTextureColorMod(command.texture, command.r, command.g, command.b);
      SDL_SetTextureAlphaMod(command.texture, command.a);
      const SDL_FRect to{command.x, command.y, command.w, command.h};
      SDL_RenderCopyF(renderer_, command.texture, nullptr, &to);
      break;
    }
    case Command::Kind::Clip: {
      runClipOn_ = command.clipOn;
      if (!command.clipOn) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        break;
      }
      const SDL_Rect r{static_cast<int>(command.x), static_cast<int>(command.y), static_cast<int>(command.w),
                       static_cast<int>(command.h)};
      runClip_[0] = r.x, runClip_[1] = r.y, runClip_[2] = r.w, runClip_[3] = r.h;
      SDL_RenderSetClipRect(renderer_, &r);
      break;
    }
  }
}

void FrameDrawer::BlendedQuads(const Command& command) {
  const SDL_Vertex* v = vertices_.data() + command.firstVertex;
  const int* index = indices_.data() + command.firstIndex;
  const int vertexCount = static_cast<int>(command.vertexCount);
  const size_t quads = command.vertexCount / 4;
  // Quads are four corners and six indices each, in order; anything else goes to the renderer whole.
  // A picture's quads need its pixels; a colour's (a popup's dimming, a panel's tint) need none.
  const bool byQuads = target_ && command.vertexCount == quads * 4 && command.indexCount == quads * 6 &&
                       (!command.texture || imagePixels_.count(command.texture) > 0) && TargetAtHand();
  if (!byQuads) {
    SDL_RenderGeometry(renderer_, command.texture, v, vertexCount, index,
                       static_cast<int>(command.indexCount));
    return;
  }
  size_t run = 0;  // the first quad not drawn yet
  const auto drawRun = [&](size_t end) {
    if (end > run)
      SDL_RenderGeometry(renderer_, command.texture, v, vertexCount, index + 6 * run,
                         static_cast<int>(6 * (end - run)));
    run = end;
  };
  for (size_t q = 0; q < quads; ++q) {
    const RestingAt picture = Resting(command, q);
    if (!picture.picture) continue;
    drawRun(q);
    SDL_RenderFlush(renderer_);
    BlendResting(picture);
    ++restingDrawn_;
    run = q + 1;
  }
  drawRun(quads);
}

FrameDrawer::PlaceKey FrameDrawer::PlaceKeyOf(const Command& command) const {
  PlaceKey key{command.texture, {}};
  const SDL_Vertex* v = vertices_.data() + command.firstVertex;
  for (int i = 0; i < 4; ++i) {
    key.second[4 * i] = v[i].position.x, key.second[4 * i + 1] = v[i].position.y;
    key.second[4 * i + 2] = v[i].tex_coord.x, key.second[4 * i + 3] = v[i].tex_coord.y;
  }
  const SDL_Color& c = v[0].color;
  key.second[16] = c.r, key.second[17] = c.g, key.second[18] = c.b, key.second[19] = c.a;
  return key;
}

void FrameDrawer::KeepStartInUse(size_t from) {
  StartInUse& inUse = startInUse_;
  // The same start as last frame's, whose pictures were kept in use then: none of them can have
  // gone since, so the list found then still holds.
  if (inUse.commands != keptStart_.commands || inUse.frame != frameNumber_ - 1 ||
      inUse.generation != keptGeneration_) {
    inUse.resting.clear();
    inUse.placed.clear();
    for (size_t i = from; i < from + keptStart_.commands; ++i) KeepInUse(commands_[i], inUse);
    inUse.commands = keptStart_.commands;
    inUse.generation = keptGeneration_;
  }
  inUse.frame = frameNumber_;
  for (RestingPicture* picture : inUse.resting) picture->usedInFrame = frameNumber_;
  for (PlacedImage* placed : inUse.placed) placed->usedInFrame = frameNumber_;
}

void FrameDrawer::KeepInUse(const Command& command, StartInUse& inUse) {
  if (command.kind != Command::Kind::Geometry) return;
  if (command.opaque) {
    if (auto it = placed_.find(PlaceKeyOf(command)); it != placed_.end()) inUse.placed.push_back(&it->second);
    return;
  }
  if (!((command.blended || !command.texture) && !command.neutralTint)) return;
  int x = 0, y = 0;
  for (size_t quad = 0; quad < command.vertexCount / 4; ++quad)
    for (const bool anchored : {true, false})
      if (const std::optional<RestingKey> key = RestingKeyOf(command, quad, anchored, x, y))
        if (auto it = resting_.find(*key); it != resting_.end()) inUse.resting.push_back(&it->second);
}

bool FrameDrawer::Place(const Command& command, PlacedImage*& placed) {
  const SDL_Vertex* v = vertices_.data() + command.firstVertex;
  PlacedImage& entry = placed_[PlaceKeyOf(command)];
  placed = &entry;
  const bool drawnLastFrame = entry.usedInFrame == frameNumber_ - 1;
  entry.usedInFrame = frameNumber_;
  if (entry.texture) return true;
  // Kept from its second frame at one place on: a picture on the move is drawn as it comes.
  if (entry.unfit || !drawnLastFrame) return false;
  entry.unfit = true;
  if (!Scratch()) return false;
  OpaqueImage& opaque = *command.opaque;
  if (!opaque.scratch) {
    opaque.scratch = SDL_CreateTextureFromSurface(scratchRenderer_, opaque.pixels);
    if (!opaque.scratch) return false;
    SDL_SetTextureBlendMode(opaque.scratch, SDL_BLENDMODE_NONE);
  }
  // The quad alone on a see-through target: what it covers is what it drew. Only the box around
  // it is cleared and read.
  const PixelBox box = BoxAroundQuad(v, width_, height_);
  const int bx0 = box.x0, bx1 = box.x1, by0 = box.y0, by1 = box.y1;
  if (static_cast<float>(bx1 - bx0) * static_cast<float>(by1 - by0) < kSmallestKeptPicture) return false;
  auto* pixels = static_cast<uint8_t*>(scratch_->pixels);
  for (int y = by0; y < by1; ++y) std::memset(pixels + y * scratch_->pitch + 4 * bx0, 0, 4 * (bx1 - bx0));
  SDL_RenderSetClipRect(scratchRenderer_, nullptr);
  SDL_RenderGeometry(scratchRenderer_, opaque.scratch, v, 4, indices_.data() + command.firstIndex, 6);
  SDL_RenderFlush(scratchRenderer_);
  int x0 = bx1, y0 = by1, x1 = -1, y1 = -1;
  const auto alphaAt = [&](int x, int y) {
    return reinterpret_cast<const uint32_t*>(pixels + y * scratch_->pitch)[x] >> 24;
  };
  for (int y = by0; y < by1; ++y)
    for (int x = bx0; x < bx1; ++x)
      if (alphaAt(x, y) != 0)
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  if (x1 < x0) return false;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (alphaAt(x, y) != 0xFF) return false;
  SDL_Surface* kept =
      SDL_CreateRGBSurfaceWithFormat(0, x1 - x0 + 1, y1 - y0 + 1, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!kept) return false;
  SDL_SetSurfaceBlendMode(scratch_, SDL_BLENDMODE_NONE);
  SDL_Rect from{x0, y0, kept->w, kept->h};
  SDL_BlitSurface(scratch_, &from, kept, nullptr);
  entry.texture = SDL_CreateTextureFromSurface(renderer_, kept);
  SDL_FreeSurface(kept);
  if (!entry.texture) return false;
  SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_NONE);
  entry = {entry.texture, x0, y0, x1 - x0 + 1, y1 - y0 + 1, false, frameNumber_};
  return true;
}

bool FrameDrawer::Scratch() {
  if (scratch_ && scratch_->w == width_ && scratch_->h == height_) return true;
  if (scratch_) {
    // A new size: what was kept at the old one goes, and the scratch is made again next time
    // (the caller may hold an entry that just went).
    DropPlacedImages(true);
    resting_.clear();
    ++keptGeneration_;
    for (auto& [image, opaque] : opaqueImages_)
      if (opaque.scratch) SDL_DestroyTexture(opaque.scratch), opaque.scratch = nullptr;
    for (auto& [image, pixels] : imagePixels_)
      if (pixels.scratch) SDL_DestroyTexture(pixels.scratch), pixels.scratch = nullptr;
    SDL_DestroyRenderer(scratchRenderer_);
    SDL_FreeSurface(scratch_);
    scratchRenderer_ = nullptr;
    scratch_ = nullptr;
    return false;
  }
  scratch_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!scratch_) return false;
  scratchRenderer_ = SDL_CreateSoftwareRenderer(scratch_);
  if (!scratchRenderer_) {
    SDL_FreeSurface(scratch_);
    scratch_ = nullptr;
    return false;
  }
  return true;
}

size_t FrameDrawer::RestingKeyHash::operator()(const RestingKey& key) const {
  uint64_t hash = 1469598103934665603ull ^ reinterpret_cast<uintptr_t>(key.texture);
  const auto mix = [&](uint32_t word) {
    hash ^= word;
    hash *= 1099511628211ull;
  };
  mix(key.colour);
  mix(key.anchored);
  for (const int32_t s : key.shape) mix(static_cast<uint32_t>(s));
  for (const uint32_t u : key.uv) mix(u);
  return static_cast<size_t>(hash ^ (hash >> 29));
}

std::optional<FrameDrawer::RestingKey> FrameDrawer::RestingKeyOf(const Command& command, size_t quad,
                                                                 bool anchored, int& anchorX,
                                                                 int& anchorY) const {
  const SDL_Vertex* v = vertices_.data() + command.firstVertex + 4 * quad;
  const SDL_Color& c = v[0].color;
  for (int i = 1; i < 4; ++i)
    if (std::memcmp(&v[i].color, &c, sizeof c) != 0) return std::nullopt;
  RestingKey key;
  key.texture = command.texture;
  key.colour = static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 |
               static_cast<uint32_t>(c.b) << 8 | c.a;
  for (int i = 0; i < 4; ++i) {
    // Plus zero: a negative zero is the same coordinate as zero.
    const float u = v[i].tex_coord.x + 0.0f, w = v[i].tex_coord.y + 0.0f;
    std::memcpy(&key.uv[2 * i], &u, 4);
    std::memcpy(&key.uv[2 * i + 1], &w, 4);
  }
  key.anchored = anchored ? 1 : 0;
  anchorX = 0, anchorY = 0;
  if (!anchored) {
    for (int i = 0; i < 4; ++i) {
      std::memcpy(&key.shape[2 * i], &v[i].position.x, 4);
      std::memcpy(&key.shape[2 * i + 1], &v[i].position.y, 4);
    }
    return key;
  }
  // Cut as the renderer cuts them (toward zero), the corners from the first; then the cut
  // differences of every pair, and which way each pair runs.
  anchorX = static_cast<int>(v[0].position.x), anchorY = static_cast<int>(v[0].position.y);
  size_t n = 0;
  for (int i = 1; i < 4; ++i) {
    key.shape[n++] = static_cast<int>(v[i].position.x) - anchorX;
    key.shape[n++] = static_cast<int>(v[i].position.y) - anchorY;
  }
  int32_t order = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) {
      const float dx = v[j].position.x - v[i].position.x, dy = v[j].position.y - v[i].position.y;
      key.shape[n++] = static_cast<int>(dx);
      key.shape[n++] = static_cast<int>(dy);
      order = order << 4 | (dx > 0) << 3 | (dx < 0) << 2 | (dy > 0) << 1 | (dy < 0);
    }
  key.shape[n++] = order;
  return key;
}

FrameDrawer::RestingAt FrameDrawer::Resting(const Command& command, size_t quad) {
  const SDL_Vertex* v = vertices_.data() + command.firstVertex + 4 * quad;
  int anchorX = 0, anchorY = 0;
  std::optional<RestingKey> key = RestingKeyOf(command, quad, false, anchorX, anchorY);
  if (!key) return {};
  // The quad and the margin its picture is learnt with, inside the target: the renderer draws it
  // the same, moved by whole pixels, wherever its corners cut alike.
  float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, v[i].position.x), maxX = std::max(maxX, v[i].position.x);
    minY = std::min(minY, v[i].position.y), maxY = std::max(maxY, v[i].position.y);
  }
  const bool inside = std::floor(minX) - 2 >= 0 && std::floor(minY) - 2 >= 0 &&
                      std::ceil(maxX) + 2 <= static_cast<float>(width_) &&
                      std::ceil(maxY) + 2 <= static_cast<float>(height_);
  // The renderer cuts a quad by the target's edge and its clip box by box, leaving the pixels
  // inside as they are whole: a quad is kept by its shape wherever it lands, and learnt where it
  // is whole (with its margin, inside the target).
  const auto find = [&](bool anchored, int& x, int& y) -> RestingPicture& {
    key = RestingKeyOf(command, quad, anchored, x, y);
    return resting_[*key];
  };
  // Corners far off the target (a figure behind the view) are not cut to whole pixels: such a
  // quad is kept at its place.
  constexpr float kFar = 1 << 20;
  const bool near = minX > -kFar && maxX < kFar && minY > -kFar && maxY < kFar;
  RestingPicture* entry = &find(near, anchorX, anchorY);
  bool learnable = inside || !near;
  if (near && !inside && !entry->ready) {
    // Not learnt whole yet: kept at its place meanwhile.
    entry->usedInFrame = frameNumber_;
    entry = &find(false, anchorX, anchorY);
    learnable = true;
  }
  // Learnt once it comes again: at one place in the frame after, by its shape in any later frame.
  const bool byShape = key->anchored != 0;
  const bool seenBefore = byShape ? entry->usedInFrame >= 0 && entry->usedInFrame < frameNumber_
                                  : entry->usedInFrame == frameNumber_ - 1;
  entry->usedInFrame = frameNumber_;
  if (!entry->ready) {
    if (entry->unfit || !seenBefore || !learnable) return {};
    entry->unfit = true;
    if (!MakeResting(command, quad, *entry)) return {};
    entry->x -= anchorX, entry->y -= anchorY;
    entry->unfit = false;
    entry->ready = true;
  }
  RestingAt at{entry, entry->x + anchorX, entry->y + anchorY, 0, 0, entry->w, entry->h};
  // What shows of it: the part inside the target and the clip.
  int x0 = 0, y0 = 0, x1 = width_, y1 = height_;
  if (runClipOn_) {
    x0 = std::max(x0, runClip_[0]), y0 = std::max(y0, runClip_[1]);
    x1 = std::min(x1, runClip_[0] + runClip_[2]), y1 = std::min(y1, runClip_[1] + runClip_[3]);
  }
  if (entry->w <= 0) return at;
  const bool whole = at.x >= x0 && at.y >= y0 && at.x + entry->w <= x1 && at.y + entry->h <= y1;
  if (whole) return at;
  at.fromX = std::clamp(x0 - at.x, 0, entry->w), at.fromY = std::clamp(y0 - at.y, 0, entry->h);
  at.toX = std::clamp(x1 - at.x, at.fromX, entry->w), at.toY = std::clamp(y1 - at.y, at.fromY, entry->h);
  return at;
}

namespace {

// A ground of made-up pixels, the same for the same seed: every colour and alpha byte varies.
uint32_t MadeUpPixel(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u ^ seed;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// One pixel (premultiplied colour and its alpha) blended over the ground, as straight-alpha
// blending does it in whole bytes: each channel the source's plus the ground's times what shows of
// it, over 255 cut to a whole byte. The ground's four channels are worked at once, each in 16 bits
// of a 64-bit word (a product is at most 255 * 255), the division as (x + 1 + x / 256) / 256, which
// is x / 255 cut for every such x. A premultiplied channel is at most its alpha, so no sum leaves
// its byte. A see-through source gives the ground, an opaque one itself.
inline uint32_t BlendOver(uint32_t ground, uint32_t source) {
  const uint64_t keep = 255 - (source >> 24);
  uint64_t g = ground;
  g = (g | g << 16) & 0x0000FFFF0000FFFFull;
  g = (g | g << 8) & 0x00FF00FF00FF00FFull;
  uint64_t x = g * keep;
  x = ((x + 0x0001000100010001ull + ((x >> 8) & 0x00FF00FF00FF00FFull)) >> 8) & 0x00FF00FF00FF00FFull;
  x = (x | x >> 8) & 0x0000FFFF0000FFFFull;
  x = (x | x >> 16) & 0xFFFFFFFFull;
  return source + static_cast<uint32_t>(x);
}

// A row of such pixels blended over the ground, each as BlendOver blends it: four at a time where
// the processor has SSE2 (every x86-64 one), each channel in a 16-bit lane.
void BlendRowOver(uint32_t* row, const uint32_t* from, int count) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), one = _mm_set1_epi16(1);
  // The ground's channels times what shows of it, over 255 cut: (x + 1 + x / 256) / 256.
  const auto kept = [&](__m128i source, __m128i ground) {
    const __m128i alpha =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i product = _mm_mullo_epi16(ground, _mm_sub_epi16(full, alpha));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(product, one), _mm_srli_epi16(product, 8)), 8);
  };
  for (; x + 4 <= count; x += 4) {
    const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
    const __m128i ground = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const __m128i low = kept(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(ground, zero));
    const __m128i high = kept(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(ground, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_add_epi8(source, _mm_packus_epi16(low, high)));
  }
#endif
  for (; x < count; ++x) {
    const uint32_t source = from[x], a = source >> 24;
    if (a == 0xFF)
      row[x] = source;
    else if (a)
      row[x] = BlendOver(row[x], source);
  }
}

// An opaque colour's pixel: the colour, whatever the ground.
inline uint32_t ReplaceWith(uint32_t, uint32_t colour) { return colour; }

// One pixel of a colour (straight, with its alpha) over the ground, as the renderer fills a
// see-through triangle: each channel's share and the ground's cut to whole bytes apart, dividing by
// 256, the alpha channel's colour being full.
inline uint32_t FillOver(uint32_t ground, uint32_t colour) {
  const uint32_t a = colour >> 24, keep = 255 - a;
  const auto mix = [&](uint32_t value, int shift) {
    return (((value * a) >> 8) + ((((ground >> shift) & 0xFF) * keep) >> 8)) << shift;
  };
  return mix(0xFF, 24) | mix((colour >> 16) & 0xFF, 16) | mix((colour >> 8) & 0xFF, 8) |
         mix(colour & 0xFF, 0);
}

}  // namespace

bool FrameDrawer::MakeResting(const Command& command, size_t quad, RestingPicture& entry) {
  if (!Scratch()) return false;
  // A colour quad has no picture: the renderer's fill of it is learnt as a picture's sampling is.
  SDL_Texture* scratchTexture = nullptr;
  if (command.texture) {
    ImagePixels& image = imagePixels_[command.texture];
    if (!image.picture) return false;
    if (!image.scratch) {
      image.scratch = SDL_CreateTextureFromSurface(scratchRenderer_, image.picture);
      if (!image.scratch) return false;
    }
    scratchTexture = image.scratch;
  }
  const SDL_Vertex* v = vertices_.data() + command.firstVertex;
  const int* index = indices_.data() + command.firstIndex + 6 * quad;
  const PixelBox box = BoxAroundQuad(v + 4 * quad, width_, height_);
  const int bx0 = box.x0, bx1 = box.x1, by0 = box.y0, by1 = box.y1;
  const int bw = bx1 - bx0, bh = by1 - by0;
  if (bw <= 0 || bh <= 0) return false;
  auto* pixels = static_cast<uint8_t*>(scratch_->pixels);
  const auto at = [&](int x, int y) -> uint32_t& {
    return reinterpret_cast<uint32_t*>(pixels + (by0 + y) * scratch_->pitch)[bx0 + x];
  };
  const auto draw = [&](SDL_BlendMode blend) {
    if (scratchTexture)
      SDL_SetTextureBlendMode(scratchTexture, blend);
    else
      SDL_SetRenderDrawBlendMode(scratchRenderer_, blend);
    SDL_RenderSetClipRect(scratchRenderer_, nullptr);
    SDL_RenderGeometry(scratchRenderer_, scratchTexture, v, static_cast<int>(command.vertexCount), index, 6);
    SDL_RenderFlush(scratchRenderer_);
    if (!scratchTexture) SDL_SetRenderDrawBlendMode(scratchRenderer_, SDL_BLENDMODE_BLEND);
  };
  // What the renderer samples, written as it is onto a see-through ground.
  for (int y = 0; y < bh; ++y) std::memset(&at(0, y), 0, 4 * static_cast<size_t>(bw));
  draw(SDL_BLENDMODE_NONE);
  std::vector<uint32_t> sampled(static_cast<size_t>(bw) * static_cast<size_t>(bh));
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x) {
      const uint32_t p = at(x, y), a = p >> 24;
      if (a == 0xFF || a == 0) {
        sampled[y * bw + x] = a == 0 ? 0 : p;
        continue;
      }
      // A colour is kept as drawn; a picture's sampling premultiplied, as it is blended.
      const auto pre = [&](int shift) { return ((((p >> shift) & 0xFF) * a) / 255) << shift; };
      sampled[y * bw + x] = scratchTexture ? (a << 24) | pre(16) | pre(8) | pre(0) : p;
    }
  // An opaque colour replaces what is under it; the renderer draws it unblended.
  const bool opaqueFill = !scratchTexture && !command.blended;
  const auto blend = scratchTexture ? BlendOver : opaqueFill ? ReplaceWith : FillOver;
  // Blended by hand over two made-up grounds, it must give what the renderer blends there.
  for (const uint32_t seed : {0x1234567u, 0x89ABCDEu}) {
    for (int y = 0; y < bh; ++y)
      for (int x = 0; x < bw; ++x) at(x, y) = MadeUpPixel(x, y, seed);
    draw(opaqueFill ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    for (int y = 0; y < bh; ++y)
      for (int x = 0; x < bw; ++x) {
        const uint32_t source = sampled[y * bw + x];
        const uint32_t ground = MadeUpPixel(x, y, seed);
        if (at(x, y) != ((source >> 24) == 0 ? ground : blend(ground, source))) return false;
      }
  }
  // Only the box of what shows is kept.
  int x0 = bw, y0 = bh, x1 = -1, y1 = -1;
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x)
      if (sampled[y * bw + x] >> 24)
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  entry.pixels.clear();
  entry.colour = !scratchTexture;
  entry.opaque = opaqueFill;
  entry.x = bx0, entry.y = by0, entry.w = 0, entry.h = 0;
  if (x1 < x0) return true;  // nothing of it shows
  entry.x = bx0 + x0, entry.y = by0 + y0, entry.w = x1 - x0 + 1, entry.h = y1 - y0 + 1;
  entry.pixels.resize(static_cast<size_t>(entry.w) * static_cast<size_t>(entry.h));
  for (int y = 0; y < entry.h; ++y)
    std::memcpy(&entry.pixels[y * entry.w], &sampled[(y0 + y) * bw + x0], 4 * static_cast<size_t>(entry.w));
  entry.fill = 0;
  for (const uint32_t p : entry.pixels)
    if (p >> 24) {
      entry.fill = p;
      break;
    }
  // Each row's first and one past its last pixel that shows, and whether all between them show.
  entry.spans.assign(static_cast<size_t>(entry.h), {0, 0});
  entry.solid = true;
  for (int y = 0; y < entry.h; ++y) {
    const uint32_t* row = &entry.pixels[static_cast<size_t>(y) * entry.w];
    int first = entry.w, end = 0, shown = 0;
    for (int x = 0; x < entry.w; ++x)
      if (row[x] >> 24) first = std::min(first, x), end = x + 1, ++shown;
    if (first < end) entry.spans[y] = {first, end};
    entry.solid = entry.solid && shown == end - std::min(first, end);
  }
  return true;
}

void FrameDrawer::BlendResting(const RestingAt& at) {
  const RestingPicture& picture = *at.picture;
  auto* rows = static_cast<uint8_t*>(target_->pixels);
  // Each row from its first pixel that shows to its last, inside what shows of the picture.
  const auto eachRow = [&](auto blendRow) {
    for (int y = at.fromY; y < at.toY; ++y) {
      const int from = std::max(at.fromX, picture.spans[y][0]), to = std::min(at.toX, picture.spans[y][1]);
      if (from >= to) continue;
      auto* row = reinterpret_cast<uint32_t*>(rows + (at.y + y) * target_->pitch) + at.x;
      blendRow(row, &picture.pixels[static_cast<size_t>(y) * picture.w], from, to);
    }
  };
  if (!picture.colour) {
    eachRow([](uint32_t* row, const uint32_t* pixels, int from, int to) {
      BlendRowOver(row + from, pixels + from, to - from);
    });
    return;
  }
  // A colour's pixels are all one colour where it shows: the colour's share of each channel is
  // worked out once, the ground's two channels at a time (no channel's product leaves its 16 bits,
  // nor a sum its byte), with a plain select per pixel so the rows run without a branch; a fill
  // whose rows show whole from end to end (a rectangle's) needs no select.
  const uint32_t colour = picture.fill;
  const uint32_t a = colour >> 24, keep = 255 - a;
  const uint32_t share = picture.opaque ? colour : FillOver(0, colour);
  const auto over = [share, keep](uint32_t ground) {
    return share + (((((ground & 0x00FF00FFu) * keep) >> 8) & 0x00FF00FFu) |
                    ((((ground >> 8) & 0x00FF00FFu) * keep) & 0xFF00FF00u));
  };
  if (picture.opaque && picture.solid) {
    eachRow([share](uint32_t* row, const uint32_t*, int from, int to) {
      std::fill(row + from, row + to, share);
    });
  } else if (picture.opaque) {
    eachRow([share](uint32_t* row, const uint32_t* pixels, int from, int to) {
      for (int x = from; x < to; ++x) row[x] = (pixels[x] >> 24) ? share : row[x];
    });
  } else if (picture.solid) {
    eachRow([&over](uint32_t* row, const uint32_t*, int from, int to) {
      for (int x = from; x < to; ++x) row[x] = over(row[x]);
    });
  } else {
    eachRow([&over](uint32_t* row, const uint32_t* pixels, int from, int to) {
      for (int x = from; x < to; ++x) row[x] = (pixels[x] >> 24) ? over(row[x]) : row[x];
    });
  }
}

void FrameDrawer::DropPlacedImages(bool all) {
  if (all) ++keptGeneration_;
  for (auto it = placed_.begin(); it != placed_.end();) {
    if (all || frameNumber_ - it->second.usedInFrame > 2) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = placed_.erase(it);
    } else {
      ++it;
    }
  }
}

void FrameDrawer::SetClip(const SDL_Rect* r) {
  // The clip the commands already leave: nothing to hand over, and the run of quads goes on.
  if (r ? recordedClip_.on && recordedClip_.x == r->x && recordedClip_.y == r->y && recordedClip_.w == r->w &&
              recordedClip_.h == r->h
        : !recordedClip_.on)
    return;
  recordedClip_ = r ? RecordedClip{true, r->x, r->y, r->w, r->h} : RecordedClip{};
  batchOpen_ = false;
  Command command;
  command.kind = Command::Kind::Clip;
  command.clipOn = r != nullptr;
  if (r) {
    command.x = static_cast<float>(r->x), command.y = static_cast<float>(r->y);
    command.w = static_cast<float>(r->w), command.h = static_cast<float>(r->h);
  }
  // A clip that leaves out any pixel keeps the quads under it from hiding the frame below.
  clipOn_ = r && (r->x > 0 || r->y > 0 || r->x + r->w < width_ || r->y + r->h < height_);
  commands_.push_back(command);
}

const FrameDrawer::TextEntry* FrameDrawer::TextTexture(std::string_view utf8, const std::string& fontFile,
                                                       int pixelSize) {
  if (utf8.empty()) return nullptr;
  auto key = std::make_tuple(fontFile, pixelSize, std::string(utf8));
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    TextEntry entry;
    if (_TTF_Font* font = Font(fontFile, pixelSize)) {
      if (SDL_Surface* surface =
              TTF_RenderUTF8_Blended(font, std::get<2>(key).c_str(), SDL_Color{255, 255, 255, 255})) {
        entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        entry.width = surface->w;
        entry.height = surface->h;
        SDL_FreeSurface(surface);
      }
    }
    it = texts_.emplace(std::move(key), entry).first;
  }
  it->second.usedInFrame = frameNumber_;
  return it->second.texture ? &it->second : nullptr;
}

void FrameDrawer::Text(std::string_view utf8, const std::string& fontFile, int pixelSize, float left,
                       float top, const Color& color) {
  const TextEntry* entry = TextTexture(utf8, fontFile, pixelSize);
  if (!entry) return;
  batchOpen_ = false;
  const SDL_Color c = ToSdl(color);
  Command command;
  command.kind = Command::Kind::Copy;
  command.texture = entry->texture;
  command.r = c.r, command.g = c.g, command.b = c.b, command.a = c.a;
  command.x = left, command.y = top;
  command.w = static_cast<float>(entry->width), command.h = static_cast<float>(entry->height);
  commands_.push_back(command);
}

void FrameDrawer::TurnedText(std::string_view utf8, const std::string& fontFile, int pixelSize, Vector2 at,
                             Vector2 across, Vector2 down, const Color& color) {
  const TextEntry* entry = TextTexture(utf8, fontFile, pixelSize);
  if (!entry) return;
  // The colour rides on the vertices; the texture's own tint is left neutral.
  batchOpen_ = false;
  const Vector2 w = across * static_cast<float>(entry->width), h = down * static_cast<float>(entry->height);
  const Vector2 corners[4] = {at, at + w, at + w + h, at + h};
  float xy[8];
  for (int i = 0; i < 4; ++i) xy[2 * i] = corners[i].x, xy[2 * i + 1] = corners[i].y;
  Quad(xy, color, entry->texture, nullptr);
  commands_.back().neutralTint = true;
  batchOpen_ = false;
}

void FrameDrawer::Label(std::string_view utf8, int pixelSize, float centreX, float centreY,
                        const Color& color) {
  const std::string file = FontMeasurer::UiFontFile();
  _TTF_Font* font = Font(file, pixelSize);
  if (!font || utf8.empty()) return;
  int w = 0, h = 0;
  const std::string text(utf8);
  TTF_SizeUTF8(font, text.c_str(), &w, &h);
  Text(text, file, pixelSize, centreX - static_cast<float>(w) / 2, centreY - static_cast<float>(h) / 2,
       color);
}

SDL_Texture* FrameDrawer::Image(const std::string& name) {
  if (auto it = images_.find(name); it != images_.end()) return it->second;
  SDL_Texture* texture = nullptr;
  if (PlainRelative(name) && !imagesDir_.empty()) {
    const fs::path file = imagesDir_ / (name + ".png");
    std::error_code error;
    if (fs::is_regular_file(file, error)) {
      if (SDL_Surface* picture = IMG_Load(file.string().c_str())) {
        texture = SDL_CreateTextureFromSurface(renderer_, picture);
        if (texture && Opaque(picture)) {
          // Copied, an opaque picture is drawn from a texture in the target's own format (the
          // window's picture is ARGB8888), which the renderer scales as a plain stretch rather
          // than converting pixel by pixel; blended, from the texture as it was read.
          SDL_Surface* argb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
          SDL_Texture* copy = argb ? SDL_CreateTextureFromSurface(renderer_, argb) : nullptr;
          if (copy) {
            SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
            opaqueImages_.emplace(texture, OpaqueImage{copy, argb, nullptr});
          } else if (argb) {
            SDL_FreeSurface(argb);
          }
        }
        if (texture)
          imagePixels_[texture].picture = picture;
        else
          SDL_FreeSurface(picture);
      }
      if (!texture)
        engine::WriteLog(engine::LogLevel::Warning,
                         "window: the image " + file.string() + " does not read: " + IMG_GetError());
    } else {
      // Said once per name: the answer is kept, so a picture drawn every frame asks no more.
      engine::WriteLog(engine::LogLevel::Warning,
                       "window: no image '" + name + "' in " + imagesDir_.string());
    }
  }
  images_.emplace(name, texture);
  return texture;
}

_TTF_Font* FrameDrawer::Font(const std::string& file, int pixelSize) {
  if (!ttfStarted_) return nullptr;
  const auto key = std::make_pair(file, std::clamp(pixelSize, 1, 512));
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  _TTF_Font* font = TTF_OpenFont(file.c_str(), key.second);
  if (!font)
    engine::WriteLog(engine::LogLevel::Warning,
                     "window: the font " + file + " does not open: " + TTF_GetError());
  fonts_.emplace(key, font);
  return font;
}

std::string FrameDrawer::FontFileFor(const std::string& fontName) {
  if (!fontName.empty()) {
    if (std::optional<std::string> own = Settings::Instance().Get("ui_font." + fontName);
        own && !own->empty())
      return *own;
  }
  return FontMeasurer::UiFontFile();
}

}  // namespace platform
