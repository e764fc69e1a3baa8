// The help buttons and popups, and the pub roulette's prize cells, on the content's templates
// over the real popup manager.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameUtilsText.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/BuffSchemas.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/ingame/SelectShotScreens.h"
#include "ui/ingame/UI_PopUp_Pub_Ads.h"
#include "ui/shop/Item_Pub_Ads.h"
#include "ui/shop/ShopScreens.h"
#include "ui/shop/help/HelpInformDatas.h"
#include "ui/shop/help/HelpPopups.h"

namespace halvane {
namespace helppubtest {

// Returns the localization term bound to a text instead of the words shown, so checks don't depend
// on a translation. A null text and a text with no binding both give "", which is why an expected
// "" means that no term is bound.
std::string TermOf(engine::TextMeshText* text) {
  platform::Localize* bound = text ? UITextLocalize::Of(text)->textObject.GetLocalize() : nullptr;
  return bound ? bound->Term() : std::string();
}

class HelpPopupsTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    // Item cells read their definitions from the hub's store.
    SetCurrentBalanceRows(core->mspManager.Get());
    InstallShopScreens();
    // The two rows form one table, matched by position: the tag at place i in this row's list
    // belongs to the text key at place i in the next row's. "Class" sits at 1 and so leads to
    // "Info_Description_Class". A tag added to one list needs its partner at the same place in the
    // other.
    auto tags = std::make_shared<MSP_Game_Base>();
    tags->Key = base::Text("Game_Base_Info_Tag");
    tags->Var_3 = std::vector<base::Text>{"Element", "Class"};
    core->mspManager->SetRow(tags->Key.str(), tags);
    auto texts = std::make_shared<MSP_Game_Base>();
    texts->Key = base::Text("Game_Base_Info_Description");
    texts->Var_3 = std::vector<base::Text>{"Info_Description_Element", "Info_Description_Class"};
    core->mspManager->SetRow(texts->Key.str(), texts);
  }
  void TearDown() override {
    // Cleared before the base tears down, so the shared rows pointer is not left aimed at this
    // fixture's manager.
    SetCurrentBalanceRows(nullptr);
    PopUpHubTest::TearDown();
  }
  // A help button as a screen's template carries it, tapped.
  void TapHelpButton(bool openPopUp, const std::string& key) {
    engine::GameObject* object = engine::GameObject::Create("Button_Help");
    object->AddComponent<engine::Button>();
    auto* help = object->AddComponent<UI_Button_HelpInform>();
    // Decides how the key is read: with true it is the name of a popup to open, with false it is a
    // tag whose text the plain help popup shows.
    help->OpenPopUp = openPopUp;
    help->HelpInformKey = key;
    object->GetComponent<engine::Button>()->Press();
    // One step lets the popup asked for by the press come up before the caller looks for it. The
    // button can then go, as the tests work on the popup alone.
    host.Step();
    engine::Destroy(object);
  }
  // Null when the popup is not open and also when it lacks the component, so callers assert the
  // result before they use it.
  UI_PopUp_HelpInform* Plain() {
    engine::GameObject* open = popUps->GetOpen(UI_PopUp_HelpInform::Name);
    return open ? open->GetComponent<UI_PopUp_HelpInform>() : nullptr;
  }
};

TEST_F(HelpPopupsTest, AHelpTagOpensItsTextAndATagNotListedShowsThePlaceholder) {
  struct Case {
    const char* tag;
    // An empty `shown` means the words are not compared. The two listed tags are checked by their
    // term, the unlisted one by having no term and showing the missing-key text.
    std::string term, shown;
  } cases[] = {
      {"Class", "Info_Description_Class", ""},
      {"Element", "Info_Description_Element", ""},
      {"Tab_Growth_Skill", "", GameUtils::MissingKeyText("")},
  };
  for (const Case& c : cases) {
    TapHelpButton(false, c.tag);
    UI_PopUp_HelpInform* help = Plain();
    ASSERT_NE(nullptr, help) << c.tag;
    EXPECT_EQ(c.term, TermOf(help->Text_DetailDescription.Get())) << c.tag;
    if (!c.shown.empty()) {
      EXPECT_EQ(c.shown, Shown(help->Text_DetailDescription.Get())) << c.tag;
    }
    // Hidden after each tag, so the next lookup can't find the popup left by the tag before.
    popUps->Hide(UI_PopUp_HelpInform::Name);
    host.Step();
  }
  // The "-" fallback keeps a tag that was not found apart from one found with an empty text key.
  EXPECT_EQ("Info_Description_Class", HelpInformDatas::GetHelpInformLocalization("Class").value_or("-"));
  EXPECT_FALSE(HelpInformDatas::GetHelpInformLocalization(HelpInformDatas::GetQuiverKey).has_value());

  // A line added below the text; the close button hides the popup.
  TapHelpButton(false, "Element");
  UI_PopUp_HelpInform* help = Plain();
  ASSERT_NE(nullptr, help);
  // The wording belongs to the localization content, so it is read here and the added line is
  // checked against it: the old text, a line break, then "More.".
  const std::string first = Shown(help->Text_DetailDescription.Get());
  help->AddInfo("More.", true);
  EXPECT_EQ(first + "\nMore.", Shown(help->Text_DetailDescription.Get()));
  engine::Transform* close = help->transform()->Find("Panel/Button_Close");
  ASSERT_NE(nullptr, close);
  close->GetComponent<engine::Button>()->Press();
  host.Step();
  EXPECT_FALSE(Open(UI_PopUp_HelpInform::Name));
}

TEST_F(HelpPopupsTest, AButtonNamingAPopupOpensItAsItsTemplateHoldsIt) {
  struct Case {
    std::string popup, title, description;
  } cases[] = {
      {"UI_PopUp_HelpInform_Detail", "UI_PopUp_HelpInform_Detail_Title", "UI_PopUp_HelpInform_Detail_Description"},
      {"UI_PopUp_HelpInform_DetailEvent", "Event_1stAnnivDrop_Title", "Event_1stAnnivDrop_Description"},
      {"UI_PopUp_HelpInform_DetailSetter", "UI_PopUp_HelpInform_DetailSetter_Title",
       "UI_PopUp_HelpInform_DetailSetter_Description"},
  };
  for (const Case& c : cases) {
    TapHelpButton(true, c.popup);
    engine::GameObject* open = popUps->GetOpen(c.popup);
    ASSERT_NE(nullptr, open) << c.popup;
    auto* detail = open->GetComponent<UI_PopUp_HelpInform_Detail>();
    ASSERT_NE(nullptr, detail) << c.popup;
    // One component type serves three templates, so each popup has to report the name it was
    // opened under and not a name fixed by its class.
    EXPECT_EQ(c.popup, detail->PopUpName());
    EXPECT_EQ(c.title, TermOf(detail->Text_DetailTitle.Get())) << c.popup;
    EXPECT_EQ(c.description, TermOf(detail->Text_DetailDescription.Get())) << c.popup;
    EXPECT_FALSE(Shown(detail->Text_DetailDescription.Get()).starts_with("I2 key")) << c.popup;
    // The setter's list form changes nothing; the picture form sets title, text and picture.
    detail->SetView(std::vector<std::string>{"ignored"});
    EXPECT_EQ(c.description, TermOf(detail->Text_DetailDescription.Get())) << c.popup;
    open->transform()->Find("Panel/Button_Close")->GetComponent<engine::Button>()->Press();
    host.Step();
    EXPECT_FALSE(Open(c.popup)) << c.popup;
  }
  // Opened afresh, since the loop closed it. The three values passed below differ from the title
  // and description this template was just seen to hold, so the term checks can't pass on
  // leftovers.
  TapHelpButton(true, "UI_PopUp_HelpInform_Detail");
  auto* detail = popUps->GetOpen("UI_PopUp_HelpInform_Detail")->GetComponent<UI_PopUp_HelpInform_Detail>();
  detail->SetView("Event_1stAnnivDrop_Title", "Info_Description_Class", "Help/Img_HelpInform_Event");
  EXPECT_EQ("Event_1stAnnivDrop_Title", TermOf(detail->Text_DetailTitle.Get()));
  EXPECT_EQ("Info_Description_Class", TermOf(detail->Text_DetailDescription.Get()));
  EXPECT_EQ("Help/Img_HelpInform_Event", detail->Image_Detail->sprite());
}

class PubCellTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    SetCurrentBalanceRows(core->mspManager.Get());
    InstallSelectShotScreens();
    InstallShopScreens();
    // The one item definition these tests add. Item prizes find their name and icon through its
    // key, so a prize with another ItemID takes the path for an unknown item.
    auto potion = std::make_shared<MSP_Item_ETC>();
    potion->Key = base::Text("Item_ETC_Portion_0");
    potion->NameText_Key = base::Text("Name_Item_ETC_Portion_0");
    potion->ItemIcon = base::Text("Items/Icon_Portion_0");
    core->mspManager->SetRow(potion->Key.str(), potion);
    // Built straight from the template and not through the popup manager, so the fixture holds the
    // object itself and destroys it in TearDown, while the balance rows are still set.
    pub = engine::Instantiate("PopUpPools/" + std::string(UI_PopUp_Pub_Ads::Name), nullptr);
    ASSERT_NE(nullptr, pub);
  }
  void TearDown() override {
    engine::Destroy(pub);
    SetCurrentBalanceRows(nullptr);
    PopUpHubTest::TearDown();
  }
  // Slots are named from 0, so index 4 is "Slots/Slot_4". A missing slot or a slot without the
  // cell component gives null.
  Item_Pub_Ads* Slot(int index) {
    engine::Transform* slot = pub->transform()->Find("Slots/Slot_" + std::to_string(index));
    return slot ? slot->GetComponent<Item_Pub_Ads>() : nullptr;
  }
  // The index goes into both the key and the Index field: ItemPrize(12, 3) has key
  // "Item_Choice_Boss_12", index 12 and three potions.
  static MSP_Item_Choice_Boss ItemPrize(int32_t index, int32_t count) {
    MSP_Item_Choice_Boss prize;
    prize.Key = base::Text("Item_Choice_Boss_" + std::to_string(index));
    prize.Index = index;
    prize.ItemID = base::Text("Item_ETC_Portion_0");
    prize.ItemCount = count;
    return prize;
  }
  static MSP_Buff_Choice BuffPrize(int32_t index) {
    MSP_Buff_Choice card;
    card.Key = base::Text("Buff_Choice_" + std::to_string(index));
    card.Index = index;
    card.Icon = base::Text("Cards/Icon_Buff_Choice_10001");
    // Borrows the potion's name key, which gives the card a term that the test can look for.
    card.NameText_Key = base::Text("Name_Item_ETC_Portion_0");
    return card;
  }
  engine::GameObject* pub = nullptr;
};

TEST_F(PubCellTest, TheRoulettesSlotsShowBuffAndItemPrizesAndNameThemselvesInLogLines) {
  // Every slot of the running roulette is a prize cell, not the stand-in.
  auto* roulette = pub->GetComponent<UI_PopUp_Pub_Ads>();
  ASSERT_NE(nullptr, roulette);
  ASSERT_EQ(9u, roulette->itemList.size());
  for (const auto& slot : roulette->itemList) EXPECT_NE(nullptr, dynamic_cast<Item_Pub_Ads*>(slot.Get()));

  Item_Pub_Ads* cell = Slot(4);
  ASSERT_NE(nullptr, cell);
  cell->SetView(ItemPrize(12, 3));
  EXPECT_EQ("Small Potion x3", Shown(cell->text_name.Get()));
  EXPECT_EQ("Icons/Items/Icon_Portion_0", cell->image_icon->sprite());
  // The pair is what the cell remembers of its prize: first the kind, 1 for an item and 0 for a
  // buff, then the prize's Index. ToString puts the slot's object name before the same pair.
  EXPECT_EQ((std::pair<int32_t, int32_t>{1, 12}), cell->data);
  EXPECT_EQ("Slot_4 : (1, 12)", cell->ToString());

  // The same cell is filled again, so this also shows that nothing of the item prize remains. A
  // buff's name stays a bound term with no count, and its icon path is used as stored, while the
  // item's icon gained "Icons/" in front.
  cell->SetView(BuffPrize(10001));
  EXPECT_EQ((std::pair<int32_t, int32_t>{0, 10001}), cell->data);
  EXPECT_EQ("Name_Item_ETC_Portion_0", TermOf(cell->text_name.Get()));
  EXPECT_EQ("Cards/Icon_Buff_Choice_10001", cell->image_icon->sprite());
  EXPECT_EQ("Slot_4 : (0, 10001)", cell->ToString());
}

TEST_F(PubCellTest, ARefilledCellStartsUnmarkedAndTheRouletteMarksOneCell) {
  Item_Pub_Ads* cell = Slot(0);
  ASSERT_NE(nullptr, cell);
  // One fill for each SetView overload, because both have to clear the mark.
  const std::function<void()> fills[] = {[&] { cell->SetView(ItemPrize(1, 2)); },
                                         [&] { cell->SetView(BuffPrize(2)); }};
  for (const auto& fill : fills) {
    // Marked before the fill, so that the unmarked state below is the work of the fill. The flag
    // and the visible mark object are checked separately, as they could drift apart.
    cell->SelectItem();
    ASSERT_TRUE(cell->IsSelected());
    ASSERT_TRUE(cell->selected->activeSelf());
    fill();
    EXPECT_FALSE(cell->IsSelected());
    EXPECT_FALSE(cell->selected->activeSelf());
  }
  // The roulette's step clears every mark and sets the one it points at.
  auto* roulette = pub->GetComponent<UI_PopUp_Pub_Ads>();
  // Two steps in a row: if the second did not clear first, places 3 and 5 would both be marked.
  // The list below has true at place 5 alone.
  UI_PopUp_Pub_Ads::SelectItem(roulette->itemList, 3);
  UI_PopUp_Pub_Ads::SelectItem(roulette->itemList, 5);
  std::vector<bool> marks;
  for (const auto& slot : roulette->itemList) marks.push_back(slot->IsSelected());
  EXPECT_EQ((std::vector<bool>{false, false, false, false, false, true, false, false, false}), marks);
  // A prize whose item the store lacks still names its count.
  MSP_Item_Choice_Boss missing = ItemPrize(7, 5);
  missing.ItemID = base::Text("Item_ETC_Nothing");
  cell->SetView(missing);
  EXPECT_EQ("x5", Shown(cell->text_name.Get()));
  EXPECT_EQ((std::pair<int32_t, int32_t>{1, 7}), cell->data);
}

}  // namespace helppubtest
}  // namespace halvane
