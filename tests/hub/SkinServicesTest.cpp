/*
 * Checks the hub's costume, inventory, popup and card-draw services through the values they store
 * and the calls they make. The fixture puts a recording card manager on the hub, so a test can see
 * both that cards were reset and that they were not. Tests write raw text into the store or rows
 * into the balance data, call the hub, then read the result back. Several also take a manager away
 * to pin down what the hub answers without it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hub/CoreSkins.h"
#include "hub/HubStandIns.h"
#include "hub/OutGameFixture.h"
#include "save/CharacterSkinData.h"

namespace outgametest {
namespace {

// With no hero set the leader wears the base costume.
constexpr const char* BaseCostume = "Costume_2_1000";

// The base SetUp must run first, because the card manager is attached to the hub's own game
// object.
class SkinServicesTest : public OutGameTest {
 protected:
  void SetUp() override {
    OutGameTest::SetUp();
    cards = core->gameObject()->AddComponent<ShotSelectManagerStandIn>();
    core->shotSelectManager = cards;
  }
  void Costume(const std::string& key) {
    auto row = std::make_shared<MSP_Costume>();
    row->Key = key;
    balance->SetRow<MSP_Costume>(key, row);
  }
  ShotSelectManagerStandIn* cards = nullptr;
};

TEST_F(SkinServicesTest, EquippingAndDemoCostumesAreStored) {
  core->EquipSelectSkin("Costume_5_1");
  EXPECT_EQ("Costume_5_1", store->GetData("CurrentCostumeData").str());
  // The run's cards were built for the old look.
  EXPECT_EQ((std::vector<std::string>{"shotSelectManager.ResetAll()"}), cards->Calls());

  // A demo costume is read back as the selected one, but the card call count stays at one: this
  // path resets no cards.
  core->DemoPlayCostumeSetting("Costume_7_2", GameDefine::DemoType::SkinCheck);
  EXPECT_EQ("Costume_7_2", store->GetCurrentSelectedCostumeData());
  EXPECT_EQ(1u, cards->Calls().size());
}

TEST_F(SkinServicesTest, CurrentCostumeRowAndEquippedTest) {
  EXPECT_EQ(nullptr, core->GetCurrentCostumeData());  // no row: an error line, none
  Costume(BaseCostume);
  ASSERT_NE(nullptr, core->GetCurrentCostumeData());
  EXPECT_EQ(BaseCostume, core->GetCurrentCostumeData()->Key.str());

  EXPECT_TRUE(core->IsSkinEquipped(CharacterSkinData{BaseCostume, 0, 0, false}));
  // Owning copies does not make a skin equipped: this one has a count of 3 but its key is not the
  // current costume's.
  EXPECT_FALSE(core->IsSkinEquipped(CharacterSkinData{"Costume_5_1", 0, 3, false}));
}

TEST_F(SkinServicesTest, SkinRecordsReadAsStoredOrNew) {
  struct Case {
    const char* stored;  // none: nothing stored
    CharacterSkinData read;
  } cases[] = {
      {nullptr, {"Costume_5_1", 0, 0, false}},
      {R"({"Key":"Costume_5_1","Level":2,"Count":3,"Lock":true})", {"Costume_5_1", 2, 3, true}},
      // A stored "no record" and a damaged one read as a new record; the stored text stays.
      {"null", {"Costume_5_1", 0, 0, false}},
      {R"({"Key":"Costume_5_1","Count":)", {"Costume_5_1", 0, 0, false}},
  };
  // The cases share one store and nothing removes the key between them, so the case with nothing
  // stored has to come first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    if (c.stored) store->SetData("CostumeData_Costume_5_1", c.stored);
    EXPECT_EQ(c.read, core->GetSkinData("Costume_5_1"));
    // No record here can be consumed, not even the locked one with a count of 3. The check below
    // then shows that neither the read nor the refused consume rewrote the stored text.
    EXPECT_FALSE(core->TryConsumeSkin(c.read));
    if (c.stored) {
      EXPECT_EQ(c.stored, store->GetData("CostumeData_Costume_5_1").str());
    }
  }
}

TEST_F(SkinServicesTest, DailySkinChangesAreCleared) {
  store->PlusDailySkinChangeCount();
  store->PlusDailySkinChangeCount();
  // Makes sure there is something to clear, so the zero below cannot pass on an untouched counter.
  ASSERT_EQ(2, store->GetDailySkinChangeCount());
  core->InitDailySkinChangeCount();
  EXPECT_EQ(0, store->GetDailySkinChangeCount());
}

TEST_F(SkinServicesTest, InventorySlotsCountStoredExpansions) {
  auto row = std::make_shared<MSP_Inventory>();
  row->Key = "Inventory_1";
  row->BaseInventoryCount = 40;
  row->BuyInventoryCount = 10;
  balance->SetRow<MSP_Inventory>("Inventory_1", row);
  struct Case {
    const char* stored;
    int32_t slots;
  } cases[] = {{nullptr, 40}, {"3", 70}, {"three", 40}};
  for (const auto& c : cases) {
    if (c.stored) store->SetData("InventorySlotExpandCount_1", c.stored);
    EXPECT_EQ(c.slots, core->GetInventorySlotCount(1)) << (c.stored ? c.stored : "(none)");
  }
  // Another tab's expansions are its own.
  EXPECT_EQ(0, core->GetInventorySlotCount(0));
}

TEST_F(SkinServicesTest, PopupShortcutsShowTheirPopups) {
  core->TryShowInventoryClearPopUp();
  EXPECT_EQ((std::vector<std::string>{"UI_Popup_InventoryClear"}), popups->shown);

  core->ShowCommonGetItemPopup();
  ASSERT_EQ(1u, screens->itemPopups.size());
  std::vector<std::string> shown;
  // Each item is flattened to schema/key/count so that one comparison covers content and order.
  // The count is a floating-point value, which to_string prints with six decimals, hence
  // 1000.000000.
  for (const MSP_ItemData& item : screens->itemPopups[0])
    shown.push_back(item.Schema.str() + "/" + item.Key.str() + "/" + std::to_string(item.Count));
  EXPECT_EQ(
      (std::vector<std::string>{"Item_ETC/Item_ETC_Diamond/1000.000000", "Costume/Costume_2_1000/1.000000",
                                "Item_Armor_Body/Item_Armor_Body_Iron_0/1.000000",
                                "Item_Weapon_Pistol/Item_Weapon_Pistol_Sword_0/1.000000"}),
      shown);
}

TEST_F(SkinServicesTest, SkinRulesUseTheHubsBalanceStore) {
  Costume(BaseCostume);
  EXPECT_TRUE(core->Skins().CheckSkinGradeFromAll(0));
  // With the balance store gone, the skin rules and the current costume lookup answer false and
  // null, although the costume row was found a moment before.
  core->mspManager = nullptr;
  EXPECT_FALSE(core->Skins().CheckSkinGradeFromAll(0));
  EXPECT_EQ(nullptr, core->GetCurrentCostumeData());
}

// A card manager that draws the next indexes of kind 0 after the except list's last one.
class CountingCards final : public ShotSelectManagerLink {
 public:
  void ResetAll() override {}
  std::vector<std::pair<int32_t, int32_t>> GetRandomCards_OverlappedReach(
      const std::vector<std::pair<int32_t, int32_t>>& exceptAbilities, int32_t cardCount) override {
    std::vector<std::pair<int32_t, int32_t>> drawn;
    // An except list ending in {1, 4} with two cards to draw gives {0, 5} and {0, 6}; an empty
    // list starts at {0, 1}.
    const int32_t after = exceptAbilities.empty() ? 0 : exceptAbilities.back().second;
    for (int32_t i = 1; i <= cardCount; ++i) drawn.emplace_back(0, after + i);
    return drawn;
  }
};

TEST_F(SkinServicesTest, ExtraCardsComeFromTheCardManagersDraw) {
  using Cards = std::vector<std::pair<int32_t, int32_t>>;
  // The same callable is used for all three managers below, which shows that it looks the manager
  // up at each draw and does not hold on to the first.
  auto draw = core->PlusAlphaCardDraw();
  EXPECT_EQ(Cards{}, draw({{1, 4}}, 2));
  EXPECT_EQ((std::vector<std::string>{"shotSelectManager.GetRandomCards_OverlappedReach(1, 2)"}),
            cards->Calls());

  // The draw follows the manager the hub holds when it is called.
  core->shotSelectManager = core->gameObject()->AddComponent<CountingCards>();
  EXPECT_EQ((Cards{{0, 5}, {0, 6}}), draw({{1, 4}}, 2));
  // Without a manager the draw gives an empty list, however many cards are asked for.
  core->shotSelectManager = nullptr;
  EXPECT_EQ(Cards{}, draw({}, 3));
}

}  // namespace
}  // namespace outgametest
