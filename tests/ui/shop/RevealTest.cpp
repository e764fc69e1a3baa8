// The box reveals on the content's templates over the real popup manager: the reveal card's delays,
// frames, effects and new-hero hand-off; the equipment-box reveal's box, layout, skip, completion
// and back key; and the new-hero showcase's queue, view and layout.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/balance/GameBaseSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManager.h"
#include "engine/Templates.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "platform/AudioToolkit.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/shop/ShopTestRows.h"
#include "ui/shop/reveal/RevealScreens.h"
#include "ui/shop/reveal/UI_Popup_RandomBox_Card.h"
#include "ui/shop/reveal/UI_Popup_RandomBox_Equipment.h"
#include "ui/shop/reveal/UI_Popup_RandomBox_NewCostume.h"

namespace halvane {
namespace reveal_test {

using Card = UI_Popup_RandomBox_Card;
using Equipment = UI_Popup_RandomBox_Equipment;
using Showcase = UI_Popup_RandomBox_NewCostume;

// Checks the static rules of the card as a table, without making a card. The delay does not simply
// grow with the grade: in these rows grades 4 and 5 wait longer, while grades 6, 7 and 8 are back
// at 1.0.
TEST(RevealCardRules, DelaysEffectsAndFramesFollowTheGrade) {
  struct Case {
    int32_t grade;
    bool hero;
    float delay;
    const char* open;
    const char* gradeEffect;  // "" for none
    // Heroes use frame 0 for grade 1 and frame 1 above it, front and back alike. Equipment keeps
    // front 0 and takes the grade minus one for the back, so grade 3 gives 2 and grade 8 gives 7.
    int32_t front, back;
  } cases[] = {
      {1, true, 1.0f, "FX_UI_RandomBox_Card_Open_Costume_0", "", 0, 0},
      {2, true, 1.0f, "FX_UI_RandomBox_Card_Open_Costume_0", "FX_UI_RandomBox_Card_Front_Costume_Grade_0", 1,
       1},
      {4, true, 2.0f, "FX_UI_RandomBox_Card_Open_Costume_1", "FX_UI_RandomBox_Card_Front_Costume_Grade_1", 1,
       1},
      {5, true, 2.0f, "FX_UI_RandomBox_Card_Open_Costume_1", "FX_UI_RandomBox_Card_Front_Costume_Grade_1", 1,
       1},
      {6, true, 1.0f, "FX_UI_RandomBox_Card_Open_Costume_0", "FX_UI_RandomBox_Card_Front_Costume_Grade_0", 1,
       1},
      {1, false, 1.0f, "FX_UI_RandomBox_Card_Open_Equip_0", "FX_UI_RandomBox_Card_Front_Equip_Grade_0", 0, 0},
      {3, false, 1.0f, "FX_UI_RandomBox_Card_Open_Equip_0", "FX_UI_RandomBox_Card_Front_Equip_Grade_1", 0, 2},
      {4, false, 1.7f, "FX_UI_RandomBox_Card_Open_Equip_1", "FX_UI_RandomBox_Card_Front_Equip_Grade_2", 0, 3},
      {5, false, 1.7f, "FX_UI_RandomBox_Card_Open_Equip_1", "FX_UI_RandomBox_Card_Front_Equip_Grade_2", 0, 4},
      {7, false, 1.0f, "FX_UI_RandomBox_Card_Open_Equip_0", "FX_UI_RandomBox_Card_Front_Equip_Grade_3", 0, 6},
      {8, false, 1.0f, "FX_UI_RandomBox_Card_Open_Equip_0", "FX_UI_RandomBox_Card_Front_Equip_Grade_0", 0, 7},
  };
  for (const Case& c : cases) {
    const std::string at = std::to_string(c.grade) + (c.hero ? " hero" : " equipment");
    EXPECT_FLOAT_EQ(c.delay, Card::FlipDelay(c.grade, c.hero)) << at;
    EXPECT_EQ(c.open, Card::OpenEffectName(c.grade, c.hero)) << at;
    // The effect name is optional; a missing one is compared as "", which in this table is the
    // grade 1 hero.
    EXPECT_EQ(c.gradeEffect, Card::GradeEffectName(c.grade, c.hero).value_or("")) << at;
    EXPECT_EQ(c.front, Card::FrontFrameNumber(c.grade, c.hero)) << at;
    EXPECT_EQ(c.back, Card::BackFrameNumber(c.grade, c.hero)) << at;
  }
}

TEST(NewCostumeLayout, TheScreenShapeScalesAndLiftsTheHeroAndTheSkills) {
  // Two shapes are tried: at 0.25 the hero is scaled by 1.3 and lifted by 21 and the skills are
  // scaled by 1.1, while at 1 all three functions return 1.
  EXPECT_FLOAT_EQ(1.3f, Showcase::HeroScale(0.25f));
  EXPECT_FLOAT_EQ(21.0f, Showcase::HeroLift(0.25f));
  EXPECT_FLOAT_EQ(1.1f, Showcase::SkillScale(0.25f));
  EXPECT_FLOAT_EQ(1.0f, Showcase::HeroScale(1.0f));
  EXPECT_FLOAT_EQ(1.0f, Showcase::HeroLift(1.0f));
  EXPECT_FLOAT_EQ(1.0f, Showcase::SkillScale(1.0f));
}

// The grade given here matters for equipment. A hero's grade comes from its row in the store, so
// hero items can keep the default 1.
MSP_ItemData Item(const std::string& key, const std::string& schema, int32_t grade = 1) {
  MSP_ItemData item;
  item.Key = base::Text(key);
  item.Schema = base::Text(schema);
  item.Grade = grade;
  item.Count = 1;
  return item;
}

class RevealTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    // The base goes first, since the lines below use the `core` it prepares.
    PopUpHubTest::SetUp();
    InstallRevealScreens();
    TutorialCheckLink::SetInstance(&tutorial);
    // The toolkit is one shared instance; without the reset, sounds of an earlier test would be
    // counted in this one.
    audio.Reset();
    ASSERT_TRUE(audio.LoadConfigFile(testsupport::SourceDir() / "content/audio/audio.json"));
    // The lists pair up by position, so grade 5 gets Jewel_5 and, in the next row, the colour
    // ffaa00. Grade 9 is left out on purpose, for the case of a grade that is not listed.
    Base("Game_Base_Common_Grade_JewelImage", {1, 2, 3, 4, 5},
         {"Jewel_1", "Jewel_2", "Jewel_3", "Jewel_4", "Jewel_5"});
    Base("Game_Base_Common_Grade_Text_Color", {1, 2, 3, 4, 5},
         {"aaaaaa", "55ff55", "5599ff", "cc55ff", "ffaa00"});
    // Grade 1 has the short delay, grade 5 the long one, and grade 9 has no jewel or colour.
    for (int32_t grade : {1, 5, 9}) Hero("Costume_G" + std::to_string(grade), grade);
    auto weapon = std::make_shared<MSP_Item_Weapon_Pistol>();
    weapon->Key = base::Text("Item_Weapon_1");
    weapon->ItemIcon_0 = base::Text("Equip/Icon_Weapon_Pistol_001");
    core->mspManager->SetRow("Item_Weapon_1", weapon);
  }
  void TearDown() override {
    // The link points at a member of this fixture, so it is cleared before the fixture goes away.
    TutorialCheckLink::SetInstance(nullptr);
    audio.Reset();
    PopUpHubTest::TearDown();
  }
  void Base(const std::string& key, std::vector<int32_t> var2, std::vector<base::Text> var3) {
    shoptest::SetBase(*core->mspManager, key, std::move(var2), std::move(var3));
  }
  // Stores a hero with icons and no skills and returns the row, so that a test can fill in what it
  // needs before showing it.
  RecordPtr<MSP_Costume> Hero(const std::string& key, int32_t grade) {
    auto row = std::make_shared<MSP_Costume>();
    row->Key = base::Text(key);
    row->Grade = grade;
    row->NameText_Key = base::Text("Name_" + key);
    row->Illust_Icon = base::Text("Illust_" + key);
    row->Illust_Ingame_Icon = base::Text("Ingame_" + key);
    row->Icon_Hero_Element = base::Text("Icon_Elemental_1");
    row->Icon_Hero_AttackType = base::Text("Icon_Class_Hero_1");
    row->Icon_Hero_Class = base::Text("Icon_Class_Hero_2");
    // "0" in each list means no skill, so by default no skill slot has anything to show.
    for (base::List<base::Text>* list :
         {&row->ActiveSkill_01, &row->PassiveSkill_01, &row->PassiveSkill_02, &row->PassiveSkill_03})
      *list = std::vector<base::Text>{base::Text("0")};
    core->mspManager->SetRow(key, row);
    return row;
  }
  Card* PooledCard() {
    // Made directly from the pool's template. The result is null when the template or its card
    // component is missing, which the callers assert against.
    engine::GameObject* made = engine::Instantiate("PopUpPools/UI_Popup_RandomBox_Card", popUps->transform());
    return made ? made->GetComponent<Card>() : nullptr;
  }
  Equipment* OpenReveal(const std::vector<MSP_ItemData>& items) {
    auto* reveal = popUps->ShowAndGet<Equipment>(Equipment::Name, true);
    // The items are handed over only if the popup opened; the step afterwards lets the engine take
    // up the new view.
    if (reveal) reveal->SetView(items);
    host.Step();
    return reveal;
  }
  int Plays(std::string_view id,
            platform::AudioToolkit::EventKind kind = platform::AudioToolkit::EventKind::Play) {
    int n = 0;
    // Each comparison adds 0 or 1, so this counts the events of one kind for one sound since the
    // log was last cleared.
    for (const auto& e : audio.Events()) n += e.kind == kind && e.id == id;
    return n;
  }
  // Looks at the whole chain of parents: an object that is on under a hidden parent counts as off,
  // and so does null.
  static bool On(const engine::GameObject* object) { return object && object->activeInHierarchy(); }
  static bool Face(const Card* card) { return card && card->IsFrontView(); }
  bool Tap(engine::Component* root, std::string_view path) {
    engine::Transform* t = root->transform()->Find(path);
    auto* button = t ? t->GetComponent<engine::Button>() : nullptr;
    // A button the player could not see is not pressed, so a true result also proves that it was
    // showing.
    if (!button || !button->gameObject()->activeInHierarchy()) return false;
    button->Press();
    return true;
  }

  platform::AudioToolkit& audio = platform::AudioToolkit::Instance();
  TutorialCheckStandIn tutorial;
};

// ---- the card ----

TEST_F(RevealTest, ACardShowsItsFaceAfterItsGradesDelayOnceAndFlipsNoMore) {
  // Both heroes carry item grade 1, yet Costume_G5 waits 2.0 seconds, because the hero's row
  // decides. The weapons share one row and differ by the item's grade.
  struct Case {
    MSP_ItemData item;
    bool hero;
    double delay;
  } cases[] = {{Item("Costume_G5", "Costume"), true, 2.0},
               {Item("Costume_G1", "Costume"), true, 1.0},
               {Item("Item_Weapon_1", "Item_Weapon_Pistol", 4), false, 1.7},
               {Item("Item_Weapon_1", "Item_Weapon_Pistol", 2), false, 1.0}};
  for (const Case& c : cases) {
    Card* card = PooledCard();
    ASSERT_NE(nullptr, card);
    int fronts = 0;
    card->Init(
        c.item, true, [&] { ++fronts; }, c.hero);
    EXPECT_FALSE(Face(card));
    // Old heroes only: a new one would go to the showcase first.
    core->userSecureDataManager->SetData("HeroAcquisitionCount_" + c.item.Key.str(), int32_t{1});
    card->FlipToCard(false);
    // Checks from both sides of the delay: for 1.7 the card is still face down at 1.65 and face up
    // at 1.75.
    Run(c.delay - 0.05);
    EXPECT_FALSE(Face(card)) << c.item.Key.str() << " grade " << c.item.Grade;
    Run(0.1);
    EXPECT_TRUE(Face(card)) << c.item.Key.str() << " grade " << c.item.Grade;
    EXPECT_EQ(1, fronts);
    // A second flip has to do nothing. Three seconds is longer than the longest delay, so a late
    // turn or a second front event would show up.
    card->FlipToCard(false);
    Run(3);
    EXPECT_TRUE(Face(card));
    EXPECT_EQ(1, fronts);
    engine::Destroy(card->gameObject());
  }
}

// One card is initialised again and again, as a pooled card would be, so each Init also has to
// replace what the last one left.
TEST_F(RevealTest, FramesFollowTheGradeAndAHeroTheStoreLacksShowsGradeZero) {
  Card* card = PooledCard();
  ASSERT_NE(nullptr, card);
  // Heroes and equipment have separate images on the card; this joins the front and back names of
  // the side in use into one string.
  const auto frames = [&](bool hero) {
    const engine::Image* front = hero ? card->costume_frontCardImage.Get() : card->equip_frontCardImage.Get();
    const engine::Image* back = hero ? card->costume_backCardImage.Get() : card->equip_backCardImage.Get();
    return front->sprite() + " " + back->sprite();
  };
  const std::string hero = "Icons/Items/RandomBoxCard/Img_Hero_RandomBox_Card_";
  const std::string equip = "Icons/Items/RandomBoxCard/Img_RandomBox_Card_";
  card->Init(Item("Costume_G5", "Costume"), true, nullptr, true);
  EXPECT_EQ(hero + "Front_1 " + hero + "Back_1", frames(true));
  card->Init(Item("Costume_G1", "Costume"), true, nullptr, true);
  EXPECT_EQ(hero + "Front_0 " + hero + "Back_0", frames(true));
  EXPECT_EQ("Ingame_Costume_G1", card->costume_frontItemImage->sprite());
  // No such hero is in the store. The card held grade 1 before, so reading 0 shows that the old
  // grade was replaced.
  card->Init(Item("Costume_Unknown", "Costume"), true, nullptr, true);
  EXPECT_EQ(0, card->grade);
  EXPECT_EQ(hero + "Front_0 " + hero + "Back_0", frames(true));
  // Switches the same card from hero to equipment: grade 3 gives front 0 and back 2, and the
  // hero's view has to be off afterwards.
  card->Init(Item("Item_Weapon_1", "Item_Weapon_Pistol", 3), true, nullptr, false);
  EXPECT_EQ(equip + "Front_0 " + equip + "Back_2", frames(false));
  EXPECT_EQ("Icons/Equip/Icon_Weapon_Pistol_001", card->equip_frontItemImage->sprite());
  EXPECT_FALSE(On(card->costumeView.Get()));
}

TEST_F(RevealTest, ANewHeroIsCountedAndShownAndItsFrontEventWaitsForTheShowcase) {
  Card* card = PooledCard();
  ASSERT_NE(nullptr, card);
  int fronts = 0;
  card->Init(
      Item("Costume_G5", "Costume"), true, [&] { ++fronts; }, true);
  // The hero has to be new beforehand, or the flip would not open the showcase.
  ASSERT_TRUE(core->userSecureDataManager->IsNewCostume("Costume_G5"));
  card->FlipToCard(false);
  // Past the 2.0 seconds of grade 5: the hero is counted and the showcase is open, but the front
  // event has not fired.
  Run(2.1);
  EXPECT_EQ(1, core->userSecureDataManager->GetData_Int("HeroAcquisitionCount_Costume_G5", 0));
  ASSERT_TRUE(Open(Showcase::Name));
  EXPECT_EQ(0, fronts);
  auto* showcase = popUps->Get<Showcase>(Showcase::Name);
  ASSERT_NE(nullptr, showcase);
  showcase->OnCloseButtonClicked();
  // No step lies between the close and this check, so the event is raised within the close call
  // itself.
  EXPECT_EQ(1, fronts);
  EXPECT_FALSE(Open(Showcase::Name));

  // Without the flip call neither the count nor the front event.
  Card* quiet = PooledCard();
  quiet->Init(
      Item("Costume_G1", "Costume"), true, [&] { ++fronts; }, true);
  // With true the card still turns after its 1.0 second, but the hero stays new and no showcase
  // opens. The counter is shared with the first card, so it has to remain at 1.
  quiet->FlipToCard(true);
  Run(1.1);
  EXPECT_TRUE(Face(quiet));
  EXPECT_TRUE(core->userSecureDataManager->IsNewCostume("Costume_G1"));
  EXPECT_FALSE(Open(Showcase::Name));
  EXPECT_EQ(1, fronts);
}

// ---- the equipment-box reveal ----

TEST_F(RevealTest, OneFiveElevenOrMoreItemsAreLaidOutTurnedAndAllListed) {
  // One item uses the single card, 5 and 11 use the eleven-card layout, and 13 is more than it
  // holds: eleven are laid out while the reward list still names all 13.
  for (size_t count : {1u, 5u, 11u, 13u}) {
    std::vector<MSP_ItemData> items;
    // Grades 1 to 3 all turn after 1.0 second, so one wait fits every count.
    for (size_t i = 0; i < count; ++i)
      items.push_back(Item("Item_Weapon_1", "Item_Weapon_Pistol", 1 + int32_t(i % 3)));
    Equipment* reveal = OpenReveal(items);
    ASSERT_NE(nullptr, reveal);
    EXPECT_TRUE(Tap(reveal, "Panel_Interaction/Button_Box")) << count;
    Run(2.05);
    EXPECT_EQ(Equipment::CardFlip, reveal->skipState()) << count;
    // The two layouts exclude each other. With 13 items every one of the eleven cards is on, with
    // 5 only the first five.
    EXPECT_EQ(count == 1, On(reveal->oneCard->gameObject())) << count;
    for (size_t i = 0; i < Equipment::ElevenCount; ++i)
      EXPECT_EQ(count > 1 && i < count, On(reveal->elevenCard[i]->gameObject())) << count << " card " << i;
    // This tap starts the turning, and the button goes away with it, so it cannot be pressed again
    // in this stage.
    EXPECT_TRUE(Tap(reveal, "Button_Skip"));
    EXPECT_FALSE(On(reveal->skipButton.Get()));
    Run(1.05);
    // All cards are turned, but the reward list waits about another second; the back key is let
    // through only once it is there.
    EXPECT_EQ(Equipment::Clear, reveal->skipState()) << count;
    EXPECT_FALSE(Open(UI_PopUp_Common_GetItems::Name));
    Run(1.0);
    EXPECT_EQ(Equipment::CanBackKey, reveal->skipState()) << count;
    auto* list = popUps->Get<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(count, list->itemData().size());
    // Hiding the list takes the reveal with it, so the next count starts from a closed popup.
    list->Hide();
    host.Step();
    EXPECT_FALSE(Open(Equipment::Name)) << count;
  }
}

TEST_F(RevealTest, SkipBeforeTheTapLaysOutAndPlaysTheBoxAndAfterTheTapItEndsTheTimer) {
  Equipment* reveal = OpenReveal({Item("Item_Weapon_1", "Item_Weapon_Pistol")});
  ASSERT_NE(nullptr, reveal);
  // Without a tap on the box, the skip goes straight to the laid-out cards, and the box sound is
  // still played once.
  EXPECT_TRUE(Tap(reveal, "Button_Skip"));
  EXPECT_EQ(Equipment::CardFlip, reveal->skipState());
  EXPECT_FALSE(On(reveal->panel_Interaction.Get()));
  EXPECT_EQ(1, Plays("Sfx_Outgame_Gacha_BoxOpen"));
  reveal->OnCloseButtonClicked();
  host.Step();

  // The log is cleared so that the counts below belong to the second opening alone.
  audio.ClearEvents();
  reveal = OpenReveal({Item("Item_Weapon_1", "Item_Weapon_Pistol")});
  EXPECT_TRUE(Tap(reveal, "Panel_Interaction/Button_Box"));
  // A quarter of the way through the two seconds of opening, so the timer started by the tap is
  // still running when skip is pressed.
  Run(0.5);
  EXPECT_TRUE(Tap(reveal, "Button_Skip"));
  EXPECT_EQ(Equipment::CardFlip, reveal->skipState());
  // Already playing: not started again; and the tap's timer no longer stops it.
  EXPECT_EQ(1, Plays("Sfx_Outgame_Gacha_BoxOpen"));
  // Carries the clock past the moment when the tap's timer would have ended. Had it survived the
  // skip, it would have stopped the sound.
  Run(2.0);
  EXPECT_EQ(0, Plays("Sfx_Outgame_Gacha_BoxOpen", platform::AudioToolkit::EventKind::Stop));
  EXPECT_TRUE(On(reveal->skipButton.Get()));
  EXPECT_FALSE(Face(reveal->oneCard.Get()));
}

TEST_F(RevealTest, HidingWhileTheBoxOpensOrTheRewardWaitsShowsNothingLater) {
  Equipment* reveal = OpenReveal({Item("Item_Weapon_1", "Item_Weapon_Pistol")});
  ASSERT_NE(nullptr, reveal);
  EXPECT_TRUE(Tap(reveal, "Panel_Interaction/Button_Box"));
  // Closed while the box is opening. Three seconds cover the rest of the opening, and the state
  // has to stay at Box with no card laid out.
  reveal->OnCloseButtonClicked();
  Run(3);
  EXPECT_EQ(Equipment::Box, reveal->skipState());
  EXPECT_FALSE(On(reveal->oneCard->gameObject()));

  reveal = OpenReveal({Item("Item_Weapon_1", "Item_Weapon_Pistol")});
  // The first tap lays the card out and the second turns it, which leads to the pause before the
  // reward list.
  EXPECT_TRUE(Tap(reveal, "Button_Skip"));
  EXPECT_TRUE(Tap(reveal, "Button_Skip"));
  Run(1.05);
  ASSERT_EQ(Equipment::Clear, reveal->skipState());
  // Closed within that pause: the list must not appear afterwards, and the items are dropped with
  // the popup.
  reveal->OnCloseButtonClicked();
  Run(2);
  EXPECT_FALSE(Open(UI_PopUp_Common_GetItems::Name));
  EXPECT_TRUE(reveal->itemDatas().empty());
}

TEST_F(RevealTest, TheBackKeyWaitsForTheRewardListAndThenClosesBoth) {
  // Over the lobby, where the key closes popups.
  AddRoot<hubtest::MainMenuFake>("MainMenu");
  Equipment* reveal = OpenReveal({Item("Item_Weapon_1", "Item_Weapon_Pistol")});
  ASSERT_NE(nullptr, reveal);
  BackKeyManager* keys = core->backKeyManager.Get();
  ASSERT_NE(nullptr, keys);
  // The step after the key gives a close time to take effect, so a popup that is still open
  // afterwards really refused it.
  const auto press = [&] {
    keys->BackKeyProcess();
    host.Step();
  };
  // The key is tried at each earlier stage, with the box closed, the cards laid out and the cards
  // turned, and the reveal has to stay open each time.
  press();
  EXPECT_TRUE(Open(Equipment::Name));
  EXPECT_TRUE(Tap(reveal, "Button_Skip"));
  press();
  EXPECT_TRUE(Open(Equipment::Name));
  EXPECT_TRUE(Tap(reveal, "Button_Skip"));
  Run(1.05);
  press();
  EXPECT_TRUE(Open(Equipment::Name));
  Run(1.0);
  ASSERT_TRUE(Open(UI_PopUp_Common_GetItems::Name));
  // Now that the list is up, one press closes it and the reveal beneath it.
  press();
  EXPECT_FALSE(Open(UI_PopUp_Common_GetItems::Name));
  EXPECT_FALSE(Open(Equipment::Name));
}

// ---- the showcase ----

TEST_F(RevealTest, HeroesHandedOverTogetherFollowOneAnotherUnderTheFirstCallersClose) {
  auto* showcase = popUps->ShowAndGet<Showcase>(Showcase::Name, true);
  ASSERT_NE(nullptr, showcase);
  // Collects the keys of the callers whose close callback ran, in order.
  std::vector<std::string> closed;
  const char* keys[] = {"Costume_G1", "Costume_G5", "Costume_G9"};
  for (const char* key : keys)
    showcase->SetViewAsync(core->mspManager->Costume().at(key), [&closed, key] { closed.push_back(key); })
        .Forget();
  host.Step();
  // The first hero is on screen, so two of the three are waiting.
  EXPECT_EQ(2, showcase->CostumeQueueCount());
  // Each close brings up the next hero in the order of the calls, and no callback may run while
  // one is still to be shown.
  for (const char* key : keys) {
    ASSERT_TRUE(On(showcase->gameObject())) << key;
    EXPECT_EQ(GameUtils::I2Format(std::string("Name_") + key), Shown(showcase->characteNameText.Get()));
    EXPECT_TRUE(closed.empty());
    EXPECT_TRUE(Tap(showcase, "Panel/Button_Close"));
    host.Step();
  }
  // Only the first caller's callback runs, once the last hero is closed; the callbacks of the two
  // queued heroes are not called.
  EXPECT_EQ((std::vector<std::string>{"Costume_G1"}), closed);
  EXPECT_FALSE(Open(Showcase::Name));
  // With no other popup open, the end of the queue asks for the tutorial check once.
  EXPECT_EQ((std::vector<std::string>{"tutorialManager.CheckAndPlayTutorialAsync(false)"}), tutorial.Calls());
}

TEST_F(RevealTest, TheViewShowsTheHerosIconsJewelAndSkillsAndLeavesOutWhatIsMissing) {
  auto hero = Hero("Costume_Full", 5);
  // The "0" means that there is no icon, so the image has to be hidden and not left with an old
  // sprite.
  hero->Icon_Hero_AttackType = base::Text("0");
  hero->ActiveSkill_01 = std::vector<base::Text>{base::Text("Skill_A")};
  // This key has no row in the store, so its slot is expected to stay hidden while the others are
  // filled.
  hero->PassiveSkill_01 = std::vector<base::Text>{base::Text("Skill_Missing")};
  auto skill = std::make_shared<MSP_Hero_Skill>();
  skill->Key = base::Text("Skill_A");
  skill->SkillType = 1;
  skill->Icon = base::Text("Icons/Skill/Skill_A");
  skill->NameText_Key = base::Text("Name_Skill_A");
  skill->DescriptionText_Key = base::Text("Description_Skill_A");
  core->mspManager->SetRow("Skill_A", skill);
  auto* showcase = popUps->ShowAndGet<Showcase>(Showcase::Name, true);
  ASSERT_NE(nullptr, showcase);
  showcase->SetViewAsync(hero, nullptr).Forget();
  host.Step();
  EXPECT_FALSE(On(showcase->characterAttackType->gameObject()));
  EXPECT_TRUE(On(showcase->Jewel->gameObject()));
  // Grade 5 is fifth in the colour row, which gives ffaa00.
  EXPECT_NE(std::string::npos, Shown(showcase->gradeText.Get()).find("<color=#ffaa00>"));
  EXPECT_TRUE(On(showcase->skillInfo[0]->gameObject()));
  EXPECT_EQ(skill, showcase->skillInfo[0]->data());
  EXPECT_TRUE(On(showcase->skillInfo[0]->obj_skillNew.Get()));
  EXPECT_FALSE(On(showcase->skillInfo[1]->gameObject()));
  EXPECT_EQ(1, Plays("Sfx_Outgame_Gacha_NewHero"));

  // A tap on a skill slot opens the detail popup, whose type text is looked up by number:
  // SkillType 1 gives the key ending in Type1.
  EXPECT_TRUE(Tap(showcase, "Panel/Skills/Skill_0"));
  auto* detail =
      popUps->Get<UI_Popup_RandomBox_NewCostume_HeroSkill>(UI_Popup_RandomBox_NewCostume_HeroSkill::Name);
  ASSERT_NE(nullptr, detail);
  EXPECT_EQ(GameUtils::I2Format("UI_Popup_RandomBox_NewCostume_HeroSkill_Type1"),
            Shown(detail->typeText.Get()));
  detail->OnCloseButtonClicked();

  // A grade the jewel row does not list: no jewel and the name uncoloured.
  showcase->OnCloseButtonClicked();
  // Opened again after the close to see that the jewel and the colour of the grade 5 hero do not
  // carry over to grade 9.
  showcase = popUps->ShowAndGet<Showcase>(Showcase::Name, true);
  showcase->SetViewAsync(core->mspManager->Costume().at("Costume_G9"), nullptr).Forget();
  host.Step();
  EXPECT_FALSE(On(showcase->Jewel->gameObject()));
  EXPECT_EQ(std::string::npos, Shown(showcase->gradeText.Get()).find("<color"));
}

TEST_F(RevealTest, AShowcaseClosedFromOutsideShowsTheNextHeroAtOnce) {
  auto* showcase = popUps->ShowAndGet<Showcase>(Showcase::Name, true);
  ASSERT_NE(nullptr, showcase);
  // The first hero is shown and the second is left waiting in the queue.
  for (const char* key : {"Costume_G1", "Costume_G5"})
    showcase->SetViewAsync(core->mspManager->Costume().at(key), nullptr).Forget();
  host.Step();
  // Closes the popup without its own close button, so the next hero in the queue is not brought up
  // by it.
  popUps->HideAll();
  host.Step();
  showcase = popUps->ShowAndGet<Showcase>(Showcase::Name, true);
  showcase->SetViewAsync(core->mspManager->Costume().at("Costume_G9"), nullptr).Forget();
  host.Step();
  // An empty queue and the name of Costume_G9 show that the waiting Costume_G5 was dropped and
  // does not come first.
  EXPECT_EQ(0, showcase->CostumeQueueCount());
  EXPECT_TRUE(On(showcase->gameObject()));
  EXPECT_EQ(GameUtils::I2Format("Name_Costume_G9"), Shown(showcase->characteNameText.Get()));
}

TEST_F(RevealTest, TheResultScreensShowcaseLinkOpensHiddenAndShowsItselfWithTheHero) {
  // The stage result opens the showcase inactive by its link and hands the heroes over.
  auto* link = popUps->ShowAndGet<NewCostumeShowcaseLink>(NewCostumeShowcaseLink::PopUpName, false);
  // The popup was opened through the link with false, so it starts inactive and has to show itself
  // once it gets a hero.
  ASSERT_NE(nullptr, link);
  bool closed = false;
  link->SetViewAsync(core->mspManager->Costume().at("Costume_G5"), [&] { closed = true; }).Forget();
  host.Step();
  // Looked up by the showcase's own name, which shows that the link and the showcase are the same
  // popup.
  auto* showcase = popUps->Get<Showcase>(Showcase::Name);
  ASSERT_NE(nullptr, showcase);
  EXPECT_TRUE(On(showcase->gameObject()));
  EXPECT_TRUE(Tap(showcase, "Panel/Button_Close"));
  EXPECT_TRUE(closed);
}

TEST_F(RevealTest, ClosingTheLastHeroOverAnotherPopupStartsNoTutorialCheck) {
  // The reveal stays open underneath; that is the difference from the queue test, where closing
  // the last hero does start the check.
  ASSERT_NE(nullptr, OpenReveal({Item("Item_Weapon_1", "Item_Weapon_Pistol")}));
  auto* showcase = popUps->ShowAndGet<Showcase>(Showcase::Name, true);
  ASSERT_NE(nullptr, showcase);
  showcase->SetViewAsync(core->mspManager->Costume().at("Costume_G1"), nullptr).Forget();
  host.Step();
  showcase->OnCloseButtonClicked();
  EXPECT_FALSE(Open(Showcase::Name));
  // With another popup still open, the close must not ask for the tutorial check.
  EXPECT_TRUE(tutorial.Calls().empty());
}

}  // namespace reveal_test
}  // namespace halvane
