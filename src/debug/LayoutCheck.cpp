#include "debug/LayoutCheck.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/camera/Projection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/UiDriver.h"

namespace halvane::layoutcheck {

namespace {

struct Control {
  const engine::Transform* node = nullptr;
  engine::Rect rect;  // what shows of it: a text's drawn lines, else its rectangle
  engine::Rect box;   // its whole rectangle, as seen
  bool text = false;
  const engine::Transform* owner = nullptr;  // the control a hanging mark belongs to
};

}  // namespace

std::string PathOf(const engine::Transform* node) {
  std::string path;
  for (const engine::Transform* t = node; t; t = t->parent())
    path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
  return path;
}

namespace {

std::string Describe(const engine::Rect& r) {
  return "[" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
         std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + "]";
}

bool Near(const engine::Rect& a, const engine::Rect& b) {
  return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && std::abs(a.xMax() - b.xMax()) <= 1 &&
         std::abs(a.yMax() - b.yMax()) <= 1;
}

bool Shown(const engine::GameObject* object) {
  if (!object->activeInHierarchy() || engine::CanvasGroup::GroupAlpha(object) <= 0) return false;
  if (const auto* g = object->GetComponent<engine::Graphic>()) return g->enabled() && g->drawnAlpha() > 0;
  return true;
}

// The part of a rectangle of the node drawn: inside every mask above it and the screen.
engine::Rect Visible(const engine::RectTransform& rt, engine::Rect rect) {
  for (const engine::GameObject* at = rt.gameObject()->parent(); at; at = at->parent()) {
    const auto* mask = at->GetComponent<engine::RectMask2D>();
    const auto* maskRect = at->GetComponent<engine::RectTransform>();
    if (mask && mask->enabled() && maskRect) rect = rect.Intersect(maskRect->screenRect());
  }
  return rect.Intersect(engine::Rect(0, 0, engine::Screen::width(), engine::Screen::height()));
}
engine::Rect Visible(const engine::RectTransform& rt) { return Visible(rt, rt.screenRect()); }

// Where a text's laid-out lines are drawn, in screen pixels: a label in a wide box covers only
// its words, and only they can be hidden under another control.
engine::Rect DrawnLines(const engine::TextMeshText& text, const engine::RectTransform& rt,
                        const engine::TextLayoutResult& drawn) {
  const engine::Rect local = rt.rect();
  const engine::Rect screen = rt.screenRect();
  if (drawn.lines.empty() || !(local.width > 0) || !(local.height > 0)) return {};
  const float sx = screen.width / local.width, sy = screen.height / local.height;
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  for (size_t i = 0; i < drawn.lines.size(); ++i) {
    const base::Vector2 at = text.LineOrigin(drawn, i);
    const float width = drawn.lines[i].width;
    if (i == 0 || at.x < xMin) xMin = at.x;
    if (i == 0 || at.y < yMin) yMin = at.y;
    if (i == 0 || at.x + width > xMax) xMax = at.x + width;
    if (i == 0 || at.y + drawn.lineHeight > yMax) yMax = at.y + drawn.lineHeight;
  }
  return engine::Rect(screen.x + (xMin - local.x) * sx, screen.y + (yMin - local.y) * sy, (xMax - xMin) * sx,
                      (yMax - yMin) * sy);
}

// The mask (or the screen's edge) that cuts a text's drawn lines, empty when all of them show.
std::string ClippedBy(const engine::RectTransform& rt, const engine::Rect& lines) {
  const auto cuts = [&lines](const engine::Rect& by) {
    const engine::Rect kept = lines.Intersect(by);
    return kept.width < lines.width - Sliver || kept.height < lines.height - Sliver;
  };
  for (const engine::GameObject* at = rt.gameObject()->parent(); at; at = at->parent()) {
    const auto* mask = at->GetComponent<engine::RectMask2D>();
    const auto* maskRect = at->GetComponent<engine::RectTransform>();
    // A scrolled list's window cuts the rows at its edges until they are scrolled in.
    const bool scrolled = at->GetComponent<engine::ScrollRect>() ||
                          (at->parent() && at->parent()->GetComponent<engine::ScrollRect>());
    if (mask && mask->enabled() && maskRect && !scrolled && cuts(maskRect->screenRect()))
      return "the mask " + PathOf(at->transform());
  }
  if (cuts(engine::Rect(0, 0, engine::Screen::width(), engine::Screen::height()))) return "the screen's edge";
  return {};
}

bool Background(const engine::RectTransform& rt) {
  const engine::Rect own = rt.screenRect();
  if (Near(own, engine::Rect(0, 0, engine::Screen::width(), engine::Screen::height()))) return true;
  const engine::GameObject* parent = rt.gameObject()->parent();
  const auto* parentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
  return parentRect && Near(own, parentRect->screenRect());
}

bool Holds(const engine::Transform* outer, const engine::Transform* inner) {
  for (const engine::Transform* t = inner; t; t = t->parent())
    if (t == outer) return true;
  return false;
}

// A picture a control carries outside its own rectangle (a stage node's stars hanging under
// it): it is read as part of that control, so it must keep clear of the controls around.
// The control such a mark belongs to, none when the node is no such mark.
const engine::Transform* HangingMarkOwner(const engine::RectTransform& rt) {
  const auto* image = rt.gameObject()->GetComponent<engine::Image>();
  // A half-seen glow behind a control is light around it, not a mark to read.
  if (!image || image->sprite().empty() || image->drawnAlpha() < 0.9f) return nullptr;
  const engine::GameObject* owner = rt.gameObject()->parent();
  while (owner && !owner->GetComponent<engine::Selectable>()) owner = owner->parent();
  const auto* ownerRect = owner ? owner->GetComponent<engine::RectTransform>() : nullptr;
  if (!ownerRect) return nullptr;
  const engine::Rect own = rt.screenRect();
  const engine::Rect inside = own.Intersect(ownerRect->screenRect());
  const bool outside = inside.width < own.width - Sliver || inside.height < own.height - Sliver;
  return outside ? owner->transform() : nullptr;
}

std::string TextFault(const engine::TextMeshText& text, const engine::RectTransform& rt,
                      const engine::TextLayoutResult& drawn) {
  const engine::Rect box = rt.rect();
  const float size = drawn.fontSize;
  engine::TextSettings settings;
  settings.font = text.font();
  settings.fontSize = size;
  settings.wrap = text.enableWordWrapping();
  engine::TextMeasurer& measurer = engine::TextMeasurer::Current();
  const float slack = measurer.LineHeight(text.font(), size) / 4;
  const engine::RichText rich = engine::ParseRichText(text.text(), text.richText());
  if (drawn.truncated || drawn.width > box.width + 1 || drawn.height > box.height + slack ||
      !engine::TextFits(rich, settings, box.width + 1, box.height + slack, measurer))
    return "text \"" + drawn.text() + "\" at size " + std::to_string(static_cast<int>(size)) + " needs " +
           std::to_string(static_cast<int>(drawn.width)) + "x" +
           std::to_string(static_cast<int>(drawn.height)) + " in its box " +
           std::to_string(static_cast<int>(box.width)) + "x" + std::to_string(static_cast<int>(box.height));
  if (std::string by = ClippedBy(rt, DrawnLines(text, rt, drawn)); !by.empty())
    return "text \"" + drawn.text() + "\" is cut by " + by;
  return {};
}

// The control that takes a tap aimed at the middle of what shows of a control: another control
// drawn over it (not one it holds or one holding it, nor a backdrop); none when the tap reaches
// it or no event system is up.
const engine::Transform* TapTakenBy(const engine::Transform* node, const engine::Rect& visible) {
  const engine::EventSystem* events = engine::EventSystem::current();
  const engine::GameObject* top = events ? events->RaycastTop(visible.center()) : nullptr;
  if (!top || Holds(node, top->transform())) return nullptr;
  const engine::GameObject* taker = top;
  while (taker && !taker->GetComponent<engine::Selectable>()) taker = taker->parent();
  if (!taker || Holds(taker->transform(), node)) return nullptr;
  const auto* rect = taker->GetComponent<engine::RectTransform>();
  // A guide's hole laid exactly over the control passes the tap on to it.
  const auto* own = node->gameObject()->GetComponent<engine::RectTransform>();
  if (!rect || Background(*rect) || (own && Near(rect->screenRect(), own->screenRect()))) return nullptr;
  return taker->transform();
}

// The rectangle of the control a part belongs to: the nearest selectable holding it (a button's
// label belongs to the button); none when no selectable holds it.
std::optional<engine::Rect> SelectableRect(const engine::Transform* node) {
  for (const engine::GameObject* at = node->gameObject(); at; at = at->parent())
    if (at->GetComponent<engine::Selectable>())
      if (const auto* rt = at->GetComponent<engine::RectTransform>()) return rt->screenRect();
  return std::nullopt;
}
engine::Rect FaceOf(const Control& control) { return SelectableRect(control.node).value_or(control.rect); }
engine::Rect FaceRect(const engine::Transform* node) {
  const auto* rt = node->gameObject()->GetComponent<engine::RectTransform>();
  return SelectableRect(node).value_or(rt ? rt->screenRect() : engine::Rect());
}

}  // namespace

std::vector<std::string> LayoutFaults(const engine::Transform* root) {
  if (!root) return {};
  engine::UiDriver::LayoutAll();
  std::vector<std::string> faults;
  std::vector<Control> controls;
  // In the order they are drawn: the texts read, and the solid pictures that may hide them.
  struct Drawn {
    const engine::Transform* node;
    const engine::Canvas* canvas;
    engine::Rect rect;
    std::string text;  // empty for a picture
  };
  std::vector<Drawn> drawnInOrder;
  for (const engine::Transform* node : root->gameObject()->GetComponentsInChildren<engine::Transform>()) {
    const engine::GameObject* object = node->gameObject();
    const auto* rt = object->GetComponent<engine::RectTransform>();
    if (!rt || !object->activeInHierarchy() || !object->GetComponentInParent<engine::Canvas>()) continue;
    if (const auto* image = object->GetComponent<engine::Image>();
        image && Shown(object) && image->drawnAlpha() * engine::CanvasGroup::GroupAlpha(object) >= 0.9f)
      drawnInOrder.push_back({node, object->GetComponentInParent<engine::Canvas>(), Visible(*rt), {}});
    const auto* text = object->GetComponent<engine::TextMeshText>();
    const bool tapped = object->GetComponent<engine::Selectable>() != nullptr;
    const engine::Transform* markOwner = tapped ? nullptr : HangingMarkOwner(*rt);
    if (!tapped && !(text && !text->text().empty()) && !markOwner) continue;
    if (!Shown(object)) continue;
    const engine::Rect visible = Visible(*rt);
    if (visible.width <= Sliver || visible.height <= Sliver) continue;
    const bool reads = text && !text->text().empty() && !tapped;
    engine::Rect shows = visible;
    if (text && !text->text().empty()) {
      const engine::TextLayoutResult drawn = text->Layout();
      if (std::string fault = TextFault(*text, *rt, drawn); !fault.empty())
        faults.push_back(PathOf(node) + ": " + fault);
      if (reads) shows = Visible(*rt, DrawnLines(*text, *rt, drawn));
      if (reads && (shows.width <= Sliver || shows.height <= Sliver)) continue;
      if (reads)
        drawnInOrder.push_back({node, object->GetComponentInParent<engine::Canvas>(), shows, drawn.text()});
    }
    if (tapped && object->GetComponent<engine::Selectable>()->IsInteractable())
      if (const engine::Transform* taker = TapTakenBy(node, visible))
        faults.push_back(PathOf(node) + " " + Describe(visible) + " is under " + PathOf(taker) + " " +
                         Describe(Visible(*taker->gameObject()->GetComponent<engine::RectTransform>())) +
                         ", which takes its tap");
    // A text is read wherever its words are, even when its box fills its parent.
    if (!reads && Background(*rt)) continue;
    controls.push_back({node, shows, visible, reads, markOwner});
  }
  // A text with a solid picture of its own canvas drawn after it over its words (a row's panel
  // over the row's label) cannot be read there.
  for (size_t i = 0; i < drawnInOrder.size(); ++i) {
    const Drawn& text = drawnInOrder[i];
    if (text.text.empty()) continue;
    for (size_t j = i + 1; j < drawnInOrder.size(); ++j) {
      const Drawn& picture = drawnInOrder[j];
      if (!picture.text.empty() || picture.canvas != text.canvas || Holds(text.node, picture.node)) continue;
      // The twin of the text's control standing in its place (claim and claimed, lock and unlock).
      if (Near(FaceRect(text.node), FaceRect(picture.node))) continue;
      const engine::Rect common = text.rect.Intersect(picture.rect);
      if (common.width <= Sliver || common.height <= Sliver) continue;
      faults.push_back(PathOf(text.node) + ": text \"" + text.text + "\" " + Describe(text.rect) +
                       " is hidden under the picture " + PathOf(picture.node) + " " + Describe(picture.rect));
      break;
    }
  }
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const Control& a = controls[i];
      const Control& b = controls[j];
      if (Holds(a.node, b.node) || Holds(b.node, a.node)) continue;
      // A mark and the rest of its own control (a node's glow behind its number).
      if ((a.owner && Holds(a.owner, b.node)) || (b.owner && Holds(b.owner, a.node))) continue;
      // Two states of one control standing in each other's place (a claim button and its
      // claimed twin, lock and unlock), with what they hold: the screen shows one at a time.
      if (Near(a.rect, b.rect) || Near(a.box, b.box) || Near(FaceOf(a), FaceOf(b))) continue;
      // A label laid exactly over a control it does not sit in (a bar's value written on the bar).
      if ((a.text && Near(a.box, FaceOf(b))) || (b.text && Near(b.box, FaceOf(a)))) continue;
      const engine::Rect common = a.rect.Intersect(b.rect);
      if (common.width <= Sliver || common.height <= Sliver) continue;
      faults.push_back(PathOf(a.node) + " " + Describe(a.rect) + " overlaps " + PathOf(b.node) + " " +
                       Describe(b.rect));
    }
  return faults;
}

std::vector<std::string> ControlsOver(const engine::Transform* root, const engine::Rect& area,
                                      const std::string& what) {
  if (!root) return {};
  engine::UiDriver::LayoutAll();
  std::vector<std::string> faults;
  for (const engine::Transform* node : root->gameObject()->GetComponentsInChildren<engine::Transform>()) {
    const engine::GameObject* object = node->gameObject();
    const auto* rt = object->GetComponent<engine::RectTransform>();
    if (!rt || !object->GetComponent<engine::Selectable>() || !object->activeInHierarchy() ||
        !Shown(object) || Background(*rt))
      continue;
    const engine::Rect visible = Visible(*rt);
    const engine::Rect common = visible.Intersect(area);
    if (visible.width <= Sliver || visible.height <= Sliver || common.width <= Sliver ||
        common.height <= Sliver)
      continue;
    faults.push_back(PathOf(node) + " " + Describe(visible) + " lies over " + what + " " + Describe(area));
  }
  return faults;
}

}  // namespace halvane::layoutcheck
