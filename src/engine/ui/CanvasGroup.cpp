#include "engine/ui/CanvasGroup.h"

#include "engine/GameObject.h"
#include "engine/ui/UiMath.h"

namespace engine {

namespace {
// Walks the enabled groups from the object upwards until one ignores its parents.
template <class F>
void ForEachGroup(const GameObject* object, F&& visit) {
  for (const GameObject* o = object; o; o = o->parent()) {
    // Most objects hold no group: asked every frame by each control, the walk up makes no list.
    if (!o->GetComponent<CanvasGroup>()) continue;
    bool stop = false;
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      visit(*g);
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::GroupAlpha(const GameObject* object) {
  float a = 1;
  ForEachGroup(object, [&](const CanvasGroup& g) { a *= ui_detail::Finite(g.alpha, "CanvasGroup alpha"); });
  return a;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject* object) {
  bool ok = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}

const std::vector<CanvasGroup::Chain::Link>& CanvasGroup::Chain::Of(const GameObject* object) {
  if (kept_.Holds(object)) return links_;
  links_.clear();
  for (const GameObject* o = object; o; o = o->parent()) {
    // Most objects hold no group: the lookup by the class's own number says so without a cast.
    if (!o->GetComponent<CanvasGroup>()) continue;
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) links_.push_back({g, false});
    links_.back().lastOnObject = true;
  }
  kept_.Keep(object);
  return links_;
}

namespace {
// The same walk as ForEachGroup over a kept chain.
template <class F>
void ForEachLink(const std::vector<CanvasGroup::Chain::Link>& links, F&& visit) {
  bool stop = false;
  for (const auto& link : links) {
    if (link.group->enabled()) {
      visit(*link.group);
      stop = stop || link.group->ignoreParentGroups;
    }
    if (link.lastOnObject && stop) return;
  }
}
}  // namespace

// Most questions find the kept chain standing: it is read without the call to look for it again.
float CanvasGroup::Chain::Alpha(const GameObject* object) {
  float a = 1;
  ForEachLink(kept_.Holds(object) ? links_ : Of(object),
              [&](const CanvasGroup& g) { a *= ui_detail::Finite(g.alpha, "CanvasGroup alpha"); });
  return a;
}

bool CanvasGroup::Chain::AllowInteraction(const GameObject* object) {
  bool ok = true;
  ForEachLink(kept_.Holds(object) ? links_ : Of(object),
              [&](const CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject* object) {
  bool ok = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
  return ok;
}

}  // namespace engine
