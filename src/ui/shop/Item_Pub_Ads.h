#pragma once

#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "ui/ingame/Item_Pub_AdsLink.h"

namespace halvane {

// One prize cell of the pub roulette: a buff card or an item prize with its icon and name, and
// the mark the roulette's highlight sets while it points at the cell. Every fill clears the
// mark, whatever the cell showed before.
class Item_Pub_Ads final : public Item_Pub_AdsLink {
 public:
  void Awake() override;

  void SetView(const MSP_Buff_Choice& card) override;
  void SetView(const MSP_Item_Choice_Boss& card) override;
  void SelectItem() override;
  void DeselectItem() override;
  bool IsSelected() const override;

  engine::Ref<engine::GameObject> selected;
  engine::Ref<engine::Image> image_icon;
  engine::Ref<engine::TextMeshText> text_name;
};

// Makes every pub roulette's prize slots cells of this kind. Idempotent.
void InstallPubPrizeCells();

}  // namespace halvane
