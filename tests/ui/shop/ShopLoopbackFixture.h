#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "hub/Core.h"
#include "server/NetTestSupport.h"
#include "ui/framework/LoopbackPopUpFixture.h"
#include "ui/shop/ShopScreens.h"
#include "ui/shop/ShopTestRows.h"
#include "ui/shop/UI_Shop_Halvane.h"
#include "ui/shop/UI_Shop_Item_Halvane.h"

namespace halvane::shoptest {

// The shop against the local server: a suite writes its boxes and rows as the loopback fixture
// asks; `BuyForFreeFromItsCell` walks the player's way to a free box, from the shop's window to the
// description's free button.
class ShopLoopbackTest : public popuptest::LoopbackPopUpTest {
 protected:
  void TearDown() override {
    ShopScreensLink::SetInstance(nullptr);
    Core::Shop_serverData.clear();
    LoopbackPopUpTest::TearDown();
  }
  void Base(const std::string& key, std::vector<int32_t> var2, std::vector<base::Text> var3) {
    SetBase(*core->mspManager, key, std::move(var2), std::move(var3));
  }
  bool Tap(engine::GameObject* root, const std::string& path) { return TapButton(root, path); }
  bool Pump(const std::function<bool()>& done) { return ::nettest::PumpUntil(host, done); }

  // Opens the shop, taps the product's buy button in its cell and the free button of the
  // description it opens. Call under ASSERT_NO_FATAL_FAILURE.
  void BuyForFreeFromItsCell(const std::string& product) {
    engine::Task<ShopPageLink*> opening = core->ShowShop_Halvane();
    ASSERT_TRUE(Pump([&] { return opening.IsCompleted(); }));
    host.Step();
    auto* window = dynamic_cast<UI_Shop_Halvane*>(opening.Result());
    ASSERT_NE(nullptr, window);
    UI_Shop_Item_Halvane* cell = window->GetInventoryItemUIByItemKey(product);
    ASSERT_NE(nullptr, cell) << product;
    ASSERT_TRUE(Tap(cell->gameObject(), "Image_Btn_Buy_Left"));
    host.Step();
    ASSERT_TRUE(Open("UI_Popup_Shop_Description_Halvane_Normal"));
    ASSERT_TRUE(Tap(popUps->GetOpen("UI_Popup_Shop_Description_Halvane_Normal"), "Panel/Btn_Buy_WithFree"));
  }
};

}  // namespace halvane::shoptest
