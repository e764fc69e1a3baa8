// The currency prompts over the content's templates and texts: the price checks against the
// stored amounts, the request prompt's way to the mini shop's pages, the lack prompt and the
// owned-gold info.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopUpHubFixture.h"
#include "engine/GameObject.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/CurrencyPopups.h"
#include "ui/framework/MiniShopLink.h"
#include "ui/framework/UIPopUpVisible.h"

namespace halvane {
namespace {

// Runs the currency popups on the popup hub that the base fixture sets up. Tests write owned
// amounts into the secure store, open a prompt through a price check or by name, then read the
// text it shows and press its buttons. The mini shop is registered as an object that records its
// page calls, so a confirm is judged by which call it made and whether the shop is open. The base
// SetUp has to run first, because the store is taken from its core.
class CurrencyPopupsTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    store = core->userSecureDataManager.Get();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests use store without
    // checking it again.
    ASSERT_NE(nullptr, store);
    Register("PopUpPools/UI_Popup_MiniShop_Halvane", [](engine::GameObject& root) {
      root.AddComponent<UIPopUpVisible>();
      root.AddComponent<UI_Popup_MiniShop_HalvaneStandIn>();
    });
  }
  // Gives an empty list when Get finds no shop, which compares equal to a row that expects no
  // page.
  std::vector<std::string> ShopCalls() {
    auto* shop = popUps->Get<UI_Popup_MiniShop_HalvaneStandIn>(UI_Popup_MiniShop_HalvaneLink::Name);
    return shop ? shop->calls : std::vector<std::string>{};
  }
  // The "<closed>" marker keeps a prompt that Get can't find distinct from one showing an empty
  // text.
  std::string PromptText() {
    auto* prompt = popUps->Get<UI_PopUp_CurrencyRequest>(UI_PopUp_CurrencyRequest::Name);
    return prompt ? Shown(prompt->text.Get()) : "<closed>";
  }

  UserSecureDataManager* store = nullptr;
};

TEST_F(CurrencyPopupsTest, AnOwnedAmountEqualToTheCostPassesAndAShortOneOpensItsPrompt) {
  store->SetDiamond(100);
  EXPECT_TRUE(CurrencyPopupManager::CheckCanBuy_Diamond(100));
  EXPECT_FALSE(Open(UI_PopUp_CurrencyRequest::Name));
  EXPECT_FALSE(CurrencyPopupManager::CheckCanBuy_Diamond(101));
  EXPECT_EQ("Not enough diamonds. Get more in the shop?", PromptText());

  // 99.5 has an exact float form, so the equal case doesn't hinge on rounding; 99.6f is then just
  // above the stored amount.
  store->SetData("Item_ETC_Gold", base::Text("99.5"));
  EXPECT_TRUE(CurrencyPopupManager::CheckCanBuy_Gold(99.5f));
  EXPECT_FALSE(Open(CurrencyPopupManager::NeedGold));
  EXPECT_FALSE(CurrencyPopupManager::CheckCanBuy_Gold(99.6f));
  // Gold's own prompt, with its texts from the template, closes by its own name.
  EXPECT_TRUE(Open(CurrencyPopupManager::NeedGold));
  auto* needGold = popUps->Get<UI_PopUp_TemplateNotice>(CurrencyPopupManager::NeedGold);
  ASSERT_NE(nullptr, needGold);
  EXPECT_EQ("Not enough gold", Shown(needGold->_text_title.Get()));
  needGold->OnCloseButtonClicked();
  EXPECT_FALSE(Open(CurrencyPopupManager::NeedGold));
}

TEST_F(CurrencyPopupsTest, TheRequestConfirmsToTheShopPageOfItsCurrencyThenCloses) {
  struct Case {
    int32_t index;
    std::string text;
    std::vector<std::string> pages;
  };
  // Row order matters: index 2 expects the energy text that the index 1 row left in the prompt, so
  // it must directly follow that row.
  const Case cases[] = {
      {4, "Not enough diamonds. Get more in the shop?", {"SetView_DiamondShop()"}},
      {3, "Not enough gold. Get more in the shop?", {"SetView_GoldShop()"}},
      {1, "Not enough energy. Get more in the shop?", {"SetView_HeartShop(false)"}},
      // No text of its own: the last text stays and the confirm only closes.
      {2, "Not enough energy. Get more in the shop?", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // The shop may still be open from the previous row. It is shown briefly to reach its component
    // and clear the recorded calls, then hidden again, so the checks below see only what this
    // row's confirm did.
    popUps->Hide(UI_Popup_MiniShop_HalvaneLink::Name);
    if (auto* shop =
            popUps->ShowAndGet<UI_Popup_MiniShop_HalvaneStandIn>(UI_Popup_MiniShop_HalvaneLink::Name, true)) {
      shop->calls.clear();
      popUps->Hide(UI_Popup_MiniShop_HalvaneLink::Name);
    }
    auto* prompt = popUps->ShowAndGet<UI_PopUp_CurrencyRequest>(UI_PopUp_CurrencyRequest::Name, true);
    ASSERT_NE(nullptr, prompt);
    prompt->SetView(c.index);
    // Read before the confirm, which closes the prompt.
    EXPECT_EQ(c.text, PromptText());
    prompt->OnComfirmButtonClicked();
    EXPECT_FALSE(Open(UI_PopUp_CurrencyRequest::Name));
    EXPECT_EQ(c.pages, ShopCalls());
    // With no expected page the shop must have stayed closed; otherwise the confirm must have
    // opened it.
    EXPECT_EQ(!c.pages.empty(), Open(UI_Popup_MiniShop_HalvaneLink::Name));
  }
}

TEST_F(CurrencyPopupsTest, TheLackPromptNamesEitherExperienceMaterialAndTheInfoShowsTheGoldTwice) {
  auto* lack = popUps->ShowAndGet<UI_PopUp_CurrencyLack>(UI_PopUp_CurrencyLack::Name, true);
  ASSERT_NE(nullptr, lack);
  lack->SetView(6);
  EXPECT_EQ("Not enough hero experience (advanced).", Shown(lack->text.Get()));
  lack->SetView(4);
  EXPECT_EQ("Not enough hero experience (advanced).", Shown(lack->text.Get()));
  // Coming after 4, this also shows that a new index replaces the text already there.
  lack->SetView(5);
  EXPECT_EQ("Not enough hero experience (basic).", Shown(lack->text.Get()));
  lack->OnCloseButtonClicked();
  EXPECT_FALSE(Open(UI_PopUp_CurrencyLack::Name));

  store->SetData("Item_ETC_Gold", base::Text("1234567.8"));
  auto* info = popUps->ShowAndGet<UI_Popup_CurrencyInfo>(UI_Popup_CurrencyInfo::Name, true);
  ASSERT_NE(nullptr, info);
  // The full figure is cut, not rounded: 1234567.8 shows as 1234567.
  EXPECT_EQ("Gold owned: 1.23b (1234567)", Shown(info->Currency.Get()));
  info->Hide();
  EXPECT_FALSE(Open(UI_Popup_CurrencyInfo::Name));
}

}  // namespace
}  // namespace halvane
