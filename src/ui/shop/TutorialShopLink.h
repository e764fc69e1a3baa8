#pragma once

#include <cstdint>
#include <string_view>

#include "hub/ShopLinks.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace halvane {

// What the free hero box tutorial, built above the shop, asks of it: the shop registers it while
// it is installed; without it the box steps pass as if the shop showed no product.
class TutorialShopLink : public LinkSlot<TutorialShopLink> {
 public:
  virtual ~TutorialShopLink() = default;
  // Scrolls the open shop window at once to the product group and gives the visible product
  // cell of the shop key; none when the window is not open or shows no such cell.
  virtual engine::GameObject* ShowProductCell(std::string_view shopKey, int32_t groupType) = 0;
  // The cell's own click on its left buy button: opens the product's purchase popup. Nothing when
  // the object is no product cell (any more).
  virtual void ClickProductCell(engine::GameObject* cell) = 0;
  // The open single-product purchase popup: buys the product for its currency. Nothing when the
  // object is no such popup (any more).
  virtual void ClickBuyButton(engine::GameObject* purchasePopup) = 0;
};

}  // namespace halvane
