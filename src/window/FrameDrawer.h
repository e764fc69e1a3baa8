#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "base/Color.h"
#include "base/Vector2.h"
#include "base/Vector3.h"
#include "engine/tilemap/TileSet.h"
#include "engine/ui/Rect.h"
#include "window/DrawnComponents.h"
#include "window/TileQuads.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Rect;
struct SDL_Surface;
struct _TTF_Font;

namespace engine {
class GameObject;
struct RenderCapture;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace platform {

// The flat colour a sprite without an image is drawn in: a hue picked by its name, so two
// sprites of one name look alike and different sprites apart.
base::Color HashedSpriteColor(std::string_view spriteName);
// The colour a tile-map cell is drawn in, by its tile id, for a tile its set gives no look.
base::Color TileColor(uint16_t tileId);
// The colour of a cell by the look its tile set gives it: ground one walks on (a checker of two
// close shades by the cell's place, so distances read), a wall's top (its edge is drawn darker
// round it, so it stands up from the floor), a floor that hurts.
base::Color TileLookColor(engine::TileSet::Look look, int32_t x = 0, int32_t y = 0);

// Draws what the engine's objects say into a renderer, one whole frame at a time. First each
// enabled camera, lowest depth first, draws the world it sees: tile-map cells as quads coloured
// by their tile's look (floor, wall, hazard), else by tile, sprites as tinted quads of their size (in sorting
// order, the farther first), textured from <images>/<sprite>.png when there is one, else in their hashed
// colour with their name written small; then trails and lines, a dot per living particle system, and the
// world-space canvases. With no camera in the scenes, a view over the tile maps' painted cells stands in, so
// a room is seen before the game has a camera of its own. Then the screen-space canvases, those
// before a camera under the overlay ones and each in sorting order, clipped by their masks, in
// their graphics' drawn colours (group alpha in), texts laid out by the UI layer's measurer; and
// last the debug controls of the frame.
class FrameDrawer {
 public:
  // `target`, when given, is the surface the (software) renderer draws into: with its pixels at
  // hand, what stays the same from frame to frame is kept rather than drawn again.
  FrameDrawer(SDL_Renderer* renderer, std::filesystem::path imagesDir, SDL_Surface* target = nullptr);
  ~FrameDrawer();
  FrameDrawer(const FrameDrawer&) = delete;
  FrameDrawer& operator=(const FrameDrawer&) = delete;

  // Clears to the background and draws the frame into a target `width` x `height` pixels.
  void Draw(int width, int height);
  // Images come from here from now on (and are read again).
  void SetImagesDir(std::filesystem::path imagesDir);
  // The debug switch: world sprites without a picture show in their name's colour with their
  // name on them (the setting "window.sprite_names" = 1 turns it on from the start); otherwise
  // they draw nothing. A UI image keeps its colour either way: the screens' plain boxes are
  // images without a picture.
  void SetShowSpriteNames(bool on) { showSpriteNames_ = on; }
  bool showSpriteNames() const { return showSpriteNames_; }
  // Where a figure seen from above faces when the game keeps its facing apart from the sprite's
  // own turn (a side-view body that only mirrors while a sibling part turns toward its aim):
  // a world direction, or nothing to take the sprite's own forward.
  using FacingOf = std::function<std::optional<base::Vector3>(const engine::SpriteRenderer&)>;
  void SetFacingOf(FacingOf facingOf) { facingOf_ = std::move(facingOf); }
  // What the last frame took from kept pixels: the commands its start was copied for, and the
  // see-through pictures at rest blended by hand.
  size_t keptStartCommands() const { return keptStart_.commands; }
  size_t restingPicturesDrawn() const { return restingDrawn_; }
  // Where the last frame drew the tile maps' ground when it framed the world by itself (no camera
  // up), in the engine's screen pixels counted from the bottom left; none when a camera drew the
  // world or there was no ground.
  std::optional<engine::Rect> worldFramed() const { return worldFramed_; }

 private:
  struct Frame;
  struct View;
  // A clip rectangle in target pixels (y down); off clips nothing.
  struct Clip {
    bool on = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  // The world canvas being drawn faces the view: its root's local units land at `at` plus so
  // many pixels a unit, x to the right and y up.
  struct Facing {
    bool on = false;
    const engine::Transform* root = nullptr;
    base::Vector2 at;
    float pixelsX = 0, pixelsY = 0;
  };
  struct TextEntry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    int64_t usedInFrame = 0;
  };

  void DrawWorld(const Frame& frame, const View& view);
  void DrawCanvasTree(engine::GameObject& root, const Frame& frame, const View* view);
  void DrawUiObject(engine::GameObject& object, engine::GameObject& layerRoot, const View* view, Clip clip);
  void DrawDebugControls();
  // The sprites a render texture's camera saw, drawn inside the image's quad (target pixels,
  // its corners from the bottom left round) and clipped to it; false when none has a picture.
  bool DrawCapturedPictures(const engine::RenderCapture& seen, const float xy[8], const base::Color& tint,
                            const Clip& clip);
  void ApplyClip(const Clip& clip);
  // Quads join the frame's last command while it draws with their texture and blending, so a
  // run of them is one renderer call; Flush ends the run (a clip or a text does too).
  void Quad(const float xy[8], const base::Color& color, SDL_Texture* texture, const float uv[8] = nullptr);
  void Flush();
  // Draws a quad with the holes (screen boxes x0, y0, x1, y1) left out; false when the quad is
  // not an upright rectangle or no hole overlaps it, and nothing was drawn.
  bool QuadAroundHoles(const float xy[8], const base::Color& color, SDL_Texture* texture, const float uv[8],
                       const std::vector<std::array<float, 4>>& holes);
  void Text(std::string_view utf8, const std::string& fontFile, int pixelSize, float left, float top,
            const base::Color& color);
  // The same text laid along turned axes: `across` is one texture pixel along the line and
  // `down` one pixel down the glyphs, both in target pixels, from the top-left corner `at`.
  void TurnedText(std::string_view utf8, const std::string& fontFile, int pixelSize, base::Vector2 at,
                  base::Vector2 across, base::Vector2 down, const base::Color& color);
  // The cached texture of a text at a size (rendered on first use); none when it cannot be.
  const TextEntry* TextTexture(std::string_view utf8, const std::string& fontFile, int pixelSize);
  void Label(std::string_view utf8, int pixelSize, float centreX, float centreY, const base::Color& color);
  SDL_Texture* Image(const std::string& name);
  _TTF_Font* Font(const std::string& file, int pixelSize);
  static std::string FontFileFor(const std::string& fontName);

  SDL_Renderer* renderer_;
  std::filesystem::path imagesDir_;
  int width_ = 0, height_ = 0;
  int64_t frameNumber_ = 0;
  bool ttfStarted_ = false;
  bool showSpriteNames_ = false;
  Facing facing_;
  FacingOf facingOf_;
  TileQuads tileQuads_;
  DrawnComponents drawn_;
  std::unordered_map<std::string, SDL_Texture*> images_;  // null: no such image; asked for each quad
  // Images without a see-through pixel, each with the texture it is copied from when drawn
  // opaque: copied, not blended, it gives the same pixels for less work.
  struct OpaqueImage {
    SDL_Texture* copy = nullptr;     // in the target's format, drawn without blending
    SDL_Surface* pixels = nullptr;   // its pixels, for the scratch renderer
    SDL_Texture* scratch = nullptr;  // the same on the scratch renderer (made on first use)
  };
  std::unordered_map<const SDL_Texture*, OpaqueImage> opaqueImages_;

  // What a frame draws, in order, kept until the frame is whole: what an opaque quad over the
  // whole target hides is then never drawn.
  struct Command {
    enum class Kind { Geometry, Copy, Clip } kind = Kind::Geometry;
    SDL_Texture* texture = nullptr;
    bool blended = true;  // geometry: blended, else copied
    bool covers = false;  // geometry: one opaque quad over the whole target
    size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;  // copy: the tint
    float x = 0, y = 0, w = 0, h = 0;            // copy: where; clip: the rectangle
    bool clipOn = false;
    bool neutralTint = false;       // geometry: the texture's own tint set back to none first
    OpaqueImage* opaque = nullptr;  // geometry: the opaque picture it copies
  };
  // Hands the frame's commands to the renderer, from the last one that hides all before it.
  void Submit();
  void RunCommand(const Command& command);
  // How many commands from `from` on are the same as those handed over last frame.
  size_t SameAsLastFrame(size_t from) const;
  // The pixels of the frame's start that stays the same (the ground, the tile map), kept after
  // the commands that drew them, so a frame that starts the same way starts from a copy.
  struct KeptStart {
    std::vector<uint32_t> pixels;
    size_t commands = 0;  // how many commands drew them; none: nothing kept
    int w = 0, h = 0;
  };
  KeptStart keptStart_;
  void KeepStart(size_t commands);
  std::vector<Command> lastCommands_;
  std::vector<SDL_Vertex> lastVertices_;
  std::vector<int> lastIndices_;
  // A see-through picture (a figure, an icon) or a colour quad (a popup's dimming, an opaque
  // panel) drawn again: its pixels as the renderer samples them, alpha premultiplied (a colour's
  // as drawn), blended by hand (an opaque colour copied) from its second frame on. It is kept
  // only once blending it by hand gave the renderer's own pixels over made-up grounds.
  //
  // The software renderer cuts each corner to whole pixels before it draws, so a quad whose
  // corners cut alike, with its margin inside the target, gives the same pixels moved by whole
  // pixels wherever it lands: a quad is kept by its shape, and a figure on the move draws from
  // what was learnt of it once. It is learnt where it is whole; where the target's edge or a clip
  // cuts it, the part inside is drawn (the renderer cuts the same pixels), and until its shape is
  // learnt it is kept at its own place.
  struct RestingKey {
    const SDL_Texture* texture = nullptr;
    uint32_t colour = 0;
    uint32_t anchored = 0;  // 1: kept by shape; 0: at its place, `shape` the corners' own bits
    // Anchored: the cut corners after the first, from the first's; then the cut differences of
    // every pair of corners (the renderer's rectangles are a corner and a cut width), and the
    // signs of those differences.
    std::array<int32_t, 19> shape{};
    std::array<uint32_t, 8> uv{};  // the texture coordinates' bits
    bool operator==(const RestingKey& o) const {
      return texture == o.texture && colour == o.colour && anchored == o.anchored && shape == o.shape &&
             uv == o.uv;
    }
  };
  struct RestingKeyHash {
    size_t operator()(const RestingKey& key) const;
  };
  struct RestingPicture {
    std::vector<uint32_t> pixels;
    int x = 0, y = 0, w = 0, h = 0;  // anchored: from the first corner's cut place
    bool ready = false;
    bool unfit = false;        // blending by hand did not give the renderer's pixels: never kept
    bool colour = false;       // a colour quad's: its colour as drawn, blended as the renderer fills
    bool opaque = false;       // an opaque colour quad's: its colour replaces the ground
    uint32_t fill = 0;         // a colour quad's: its pixel where it shows
    // Per row, its first pixel that shows and one past its last; solid: every pixel between shows.
    std::vector<std::array<int, 2>> spans;
    bool solid = false;
    int64_t usedInFrame = -2;  // none yet
  };
  // The kept picture of a quad, where it lands this frame and the part of it that shows there
  // (its columns and rows from-to, inside the target and the clip).
  struct RestingAt {
    const RestingPicture* picture = nullptr;
    int x = 0, y = 0;
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
  };
  std::unordered_map<RestingKey, RestingPicture, RestingKeyHash> resting_;
  size_t restingDrawn_ = 0;
  std::optional<engine::Rect> worldFramed_;
  // The quads of a blended picture's command, those at rest blended by hand, the rest by the
  // renderer in runs.
  void BlendedQuads(const Command& command);
  RestingAt Resting(const Command& command, size_t quad);
  // None when the quad's corners differ in colour (it is never kept); anchored, the first corner's
  // cut place is given back, the key holding the shape from it.
  std::optional<RestingKey> RestingKeyOf(const Command& command, size_t quad, bool anchored, int& anchorX,
                                         int& anchorY) const;
  bool MakeResting(const Command& command, size_t quad, RestingPicture& entry);
  void BlendResting(const RestingAt& at);
  // The scratch renderer at the target's size (made on first use, remade when the size changes).
  bool Scratch();
  // Each image's pixels as read (for the scratch renderer) and its texture there.
  struct ImagePixels {
    SDL_Surface* picture = nullptr;
    SDL_Texture* scratch = nullptr;
  };
  std::unordered_map<const SDL_Texture*, ImagePixels> imagePixels_;
  void ForgetKeptPixels();
  void ForgetImagePixels();
  bool TargetAtHand() const;
  SDL_Surface* target_ = nullptr;
  // The clip the renderer draws with as the commands are handed over.
  bool runClipOn_ = false;
  int runClip_[4] = {0, 0, 0, 0};  // x, y, w, h
  // An opaque picture drawn at one place frame after frame (a background): its scaled pixels,
  // drawn by the renderer once onto a scratch target of the same size and kept, are copied
  // unscaled from then on. Scaling is most of a frame's cost, and the kept pixels are the ones
  // the renderer itself draws there.
  struct PlacedImage {
    SDL_Texture* texture = nullptr;  // none: not kept (yet)
    int x = 0, y = 0, w = 0, h = 0;
    bool unfit = false;  // what the renderer drew there is not a whole rectangle: never kept
    int64_t usedInFrame = 0;
  };
  // An opaque picture's one quad as the renderer is handed it: its texture, its corners' places and
  // texture coordinates, and its colour.
  using PlaceKey = std::pair<const SDL_Texture*, std::array<float, 20>>;
  PlaceKey PlaceKeyOf(const Command& command) const;
  std::map<PlaceKey, PlacedImage> placed_;
  // The pictures the kept start's commands drew are still in the frame copied from it: they stay
  // kept, so that the frame the start changes in blends them by hand as before instead of
  // rasterising them again. Those found for the start are listed, and the list is used again in
  // the next frame: kept in use each frame, none of them goes while the start stands.
  struct StartInUse {
    std::vector<RestingPicture*> resting;
    std::vector<PlacedImage*> placed;
    size_t commands = 0;      // of the kept start they were found for
    int64_t frame = -2;       // the frame they were last kept in use
    uint64_t generation = 0;  // keptGeneration_ then
  };
  StartInUse startInUse_;
  // Counts the times kept pictures were let go all at once (not by age): a list of them made
  // before holds pictures that went.
  uint64_t keptGeneration_ = 0;
  void KeepStartInUse(size_t from);
  void KeepInUse(const Command& command, StartInUse& inUse);
  SDL_Surface* scratch_ = nullptr;
  SDL_Renderer* scratchRenderer_ = nullptr;
  // Keeps the placed picture of a command drawn in the last frame too; false when it cannot.
  bool Place(const Command& command, PlacedImage*& placed);
  void DropPlacedImages(bool all);
  // The clip from here on (none: the whole target). A clip the same as the one before adds no
  // command and ends no run of quads.
  void SetClip(const SDL_Rect* r);
  bool clipOn_ = false;
  struct RecordedClip {
    bool on = false;
    int x = 0, y = 0, w = 0, h = 0;
  };
  RecordedClip recordedClip_;  // the clip the frame's commands leave
  std::vector<Command> commands_;
  bool batchOpen_ = false;  // the last command takes more quads of its texture and blending
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::map<std::pair<std::string, int>, _TTF_Font*> fonts_;  // null: the file does not open
  std::map<std::tuple<std::string, int, std::string>, TextEntry> texts_;
};

}  // namespace platform
