#include "debug/LayoutCheck.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/camera/Projection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/UiDriver.h"

namespace halvane::layoutcheck {

namespace {

struct Control {
  const engine::Transform* node = nullptr;
  engine::Rect rect;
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

// The part of the node's rectangle drawn: inside every mask above it and the screen.
engine::Rect Visible(const engine::RectTransform& rt) {
  engine::Rect rect = rt.screenRect();
  for (const engine::GameObject* at = rt.gameObject()->parent(); at; at = at->parent()) {
    const auto* mask = at->GetComponent<engine::RectMask2D>();
    const auto* maskRect = at->GetComponent<engine::RectTransform>();
    if (mask && mask->enabled() && maskRect) rect = rect.Intersect(maskRect->screenRect());
  }
  return rect.Intersect(engine::Rect(0, 0, engine::Screen::width(), engine::Screen::height()));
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

std::string TextFault(const engine::TextMeshText& text, const engine::RectTransform& rt) {
  const engine::TextLayoutResult drawn = text.Layout();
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
  return {};
}

}  // namespace

std::vector<std::string> LayoutFaults(const engine::Transform* root) {
  if (!root) return {};
  engine::UiDriver::LayoutAll();
  std::vector<std::string> faults;
  std::vector<Control> controls;
  for (const engine::Transform* node : root->gameObject()->GetComponentsInChildren<engine::Transform>()) {
    const engine::GameObject* object = node->gameObject();
    const auto* rt = object->GetComponent<engine::RectTransform>();
    if (!rt || !object->activeInHierarchy() || !object->GetComponentInParent<engine::Canvas>()) continue;
    const auto* text = object->GetComponent<engine::TextMeshText>();
    const bool tapped = object->GetComponent<engine::Selectable>() != nullptr;
    const engine::Transform* markOwner = tapped ? nullptr : HangingMarkOwner(*rt);
    if (!tapped && !(text && !text->text().empty()) && !markOwner) continue;
    if (!Shown(object)) continue;
    const engine::Rect visible = Visible(*rt);
    if (visible.width <= Sliver || visible.height <= Sliver) continue;
    if (text && !text->text().empty())
      if (std::string fault = TextFault(*text, *rt); !fault.empty())
        faults.push_back(PathOf(node) + ": " + fault);
    if (Background(*rt)) continue;
    controls.push_back({node, visible, text != nullptr && !tapped, markOwner});
  }
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const Control& a = controls[i];
      const Control& b = controls[j];
      if (Holds(a.node, b.node) || Holds(b.node, a.node)) continue;
      // A mark and the rest of its own control (a node's glow behind its number).
      if ((a.owner && Holds(a.owner, b.node)) || (b.owner && Holds(b.owner, a.node))) continue;
      // Two states of one control standing in each other's place (a claim button and its
      // claimed twin, lock and unlock): the screen shows one at a time.
      if (Near(a.rect, b.rect)) continue;
      const engine::Rect common = a.rect.Intersect(b.rect);
      if (common.width <= Sliver || common.height <= Sliver) continue;
      faults.push_back(PathOf(a.node) + " " + Describe(a.rect) + " overlaps " + PathOf(b.node) + " " +
                       Describe(b.rect));
    }
  return faults;
}

}  // namespace halvane::layoutcheck
