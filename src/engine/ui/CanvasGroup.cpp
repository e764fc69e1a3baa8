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

bool CanvasGroup::GroupsBlockRaycasts(const GameObject* object) {
  bool ok = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
  return ok;
}

}  // namespace engine
