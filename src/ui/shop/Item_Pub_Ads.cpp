/*
 * Fills one prize cell of the pub roulette and turns its highlight on and off. Awake finds the
 * mark, icon and name among the child objects, so it has to run before a SetView can show
 * anything. Both SetView overloads record the prize in data, clear the mark and then fill the icon
 * and the name. InstallPubPrizeCells supplies the factory that adds such a cell to a slot and
 * hands it back as the link type.
 */
#include "ui/shop/Item_Pub_Ads.h"

#include <string>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsSprite.h"
#include "core/GameUtilsText.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "hub/ShopRules.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

template <class T>
T* PubPart(engine::GameObject* root, std::string_view name) {
  engine::Transform* found = root ? root->transform()->Find(name) : nullptr;
  return found ? found->GetComponent<T>() : nullptr;
}

// The sprite's own path wins; the fallback path is used when the lookup gave no sprite.
void SetPubSprite(engine::Image* image, const GameUtils::SpritePtr& sprite, const std::string& fallback) {
  if (image) image->SetSprite(sprite ? sprite->path : fallback);
}

}  // namespace

void Item_Pub_Ads::Awake() {
  engine::GameObject* root = gameObject();
  if (engine::Transform* mark = root->transform()->Find("Img_Selected")) selected = mark->gameObject();
  image_icon = PubPart<engine::Image>(root, "Image_Icon");
  text_name = PubPart<engine::TextMeshText>(root, "Text_Name");
}

void Item_Pub_Ads::SetView(const MSP_Buff_Choice& card) {
  // The first value tells the prize kinds apart, 0 for a buff card and 1 for an item prize, since
  // Index alone does not say which table it belongs to.
  data = {0, card.Index};
  DeselectItem();
  SetPubSprite(image_icon.Get(), GameUtils::GetIcon(card.Icon.str()), card.Icon.str());
  UiText::I2Format(text_name.Get(), card.NameText_Key.str());
}

void Item_Pub_Ads::SetView(const MSP_Item_Choice_Boss& card) {
  data = {1, card.Index};
  Core* core = Core::Instance();
  const RecordPtr<MSP_Item_ETC> item =
      core && core->mspManager ? shoprules::FindRow(core->mspManager->Item_ETC(), card.ItemID.str()) : nullptr;
  DeselectItem();
  if (!item) {
    // A prize whose item the store lacks still names its count; the cell stays usable.
    GameUtils::Error("Item_Pub_Ads: no Item_ETC row " + card.ItemID.str());
    SetPubSprite(image_icon.Get(), nullptr, "");
    UiText::SetLocalizeText(text_name.Get(), base::Format("x{0}", card.ItemCount));
    return;
  }
  SetPubSprite(image_icon.Get(), GameUtils::GetIconPath(item->ItemIcon.str()), "Icons/" + item->ItemIcon.str());
  // An item whose localized name is Gem, with an ItemCount of 5, reads "Gem x5".
  UiText::SetLocalizeText(text_name.Get(),
                          base::Format("{0} x{1}", GameUtils::I2Format(item->NameText_Key.str()), card.ItemCount));
}

void Item_Pub_Ads::SelectItem() {
  if (selected) selected->SetActive(true);
}

void Item_Pub_Ads::DeselectItem() {
  if (selected) selected->SetActive(false);
}

bool Item_Pub_Ads::IsSelected() const { return selected && selected->activeSelf(); }

void InstallPubPrizeCells() {
  Item_Pub_AdsLink::factory = [](engine::GameObject& slot) -> Item_Pub_AdsLink* {
    return slot.AddComponent<Item_Pub_Ads>();
  };
}

}  // namespace halvane
