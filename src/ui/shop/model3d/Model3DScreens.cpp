#include "ui/shop/model3d/Model3DScreens.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "ui/lobby/AutoPlayLinks.h"
#include "ui/shop/model3d/UIObject3DSetter.h"

namespace halvane {

void InstallModel3DScreens() {
  UIObject3DSetter::Layer();
  UIObject3DSetterLink::factory = [](engine::GameObject& node) -> UIObject3DSetterLink* {
    auto* setter = node.AddComponent<UIObject3DSetter>();
    // The diorama is the lobby's own scene: hiding the lobby must not destroy it.
    setter->disableClear = false;
    auto* image = node.GetComponent<engine::RawImage>();
    if (!image) {
      image = node.AddComponent<engine::RawImage>();
      image->raycastTarget = false;  // the lobby's taps go through the picture
      image->color = base::Color(0, 0, 0, 0);
    }
    setter->img = image;
    return setter;
  };
}

}  // namespace halvane
