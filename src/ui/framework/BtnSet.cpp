/*
 * Applies a button state's look to the image and caption that exist, then hands both pointers
 * back.
 */
#include "ui/framework/BtnSet.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMeshText.h"

namespace halvane {

std::pair<engine::Image*, engine::TextMeshText*> BtnSet::SetButton(engine::Image* btn_Img,
                                                                   engine::TextMeshText* text) const {
  if (btn_Img) {
    btn_Img->SetSprite(Icon);
    if (engine::RectTransform* rect = btn_Img->rectTransform()) {
      // The current width and x are read back first, since the setters take whole vectors and
      // would otherwise overwrite them.
      rect->SetSizeDelta({rect->sizeDelta().x, static_cast<float>(Height)});
      const base::Vector3 at = rect->anchoredPosition3D();
      rect->SetAnchoredPosition3D({at.x, static_cast<float>(Pos_y), 0});
    }
  }
  if (text) text->color = color;
  return {btn_Img, text};
}

}  // namespace halvane
