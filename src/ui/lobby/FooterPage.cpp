#include "ui/lobby/FooterPage.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Footer.h"

namespace halvane {

void FitAboveLobbyFooter(engine::RectTransform& page) {
  float bottom = 0;
  const engine::Transform* up = page.transform()->parent();
  const auto* parent = up ? up->GetComponent<engine::RectTransform>() : nullptr;
  const MainMenu* lobby = MainMenu::Instance();
  const MainMenu_UI_Footer* footer = lobby ? lobby->ui_Footer.Get() : nullptr;
  const auto* bar = footer && footer->gameObject()->activeInHierarchy()
                        ? footer->GetComponent<engine::RectTransform>()
                        : nullptr;
  if (parent && bar) {
    // The footer lies on the lobby's canvas, scaled apart from the page's: its edge is taken in
    // screen pixels and turned into the parent's units.
    const engine::Rect screen = parent->screenRect();
    const engine::Rect own = parent->rect();
    if (screen.height > 0)
      bottom =
          std::clamp((bar->screenRect().yMax() - screen.y) / screen.height * own.height, 0.0f, own.height);
  }
  const base::Vector2 offset = page.offsetMin();
  if (offset.y != bottom) page.SetOffsetMin({offset.x, bottom});
}

}  // namespace halvane
