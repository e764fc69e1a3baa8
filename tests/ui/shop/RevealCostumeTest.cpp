// The hero-box reveal on the content's templates against the local server on loopback: the globe
// comes through the asset manager, is pushed after five idle seconds or spun by a finger, opens
// through its "Zoom" clip and deals one card per hero onto the single place or the first of
// eleven; the skip button lays the cards out and turns them; new heroes pass through the
// showcase before the reward list; a globe that never comes lets the reveal go on; and an
// eleven-hero box bought from its cell with the automatic dissolution on ends in the
// dissolution result, the hero set holding the heroes kept. The reveal is drawn in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "boot/AddressableAssetManager.h"
#include "boot/AddressableContentService.h"
#include "core/StaticSet.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShopSchemas.h"
#include "engine/Templates.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/NetTestSupport.h"
#include "server/PlayerState.h"
#include "support/CostumeRows.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/LoopbackPopUpFixture.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/heroes/HeroScreens.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/heroes/UI_PopUp_Heroes_Dissolution.h"
#include "ui/shop/ShopLoopbackFixture.h"
#include "ui/shop/ShopScreens.h"
#include "ui/shop/ShopTestRows.h"
#include "ui/shop/UI_Shop_Halvane.h"
#include "ui/shop/UI_Shop_Item_Halvane.h"
#include "ui/shop/model3d/UIObject3DDragRotater.h"
#include "ui/shop/model3d/UIObject3DSetter.h"
#include "ui/shop/reveal/RevealScreens.h"
#include "ui/shop/reveal/UIObject3DSpecificObject_RandomBoxCostume.h"
#include "ui/shop/reveal/UI_Popup_RandomBox_Costume.h"
#include "ui/shop/reveal/UI_Popup_RandomBox_NewCostume.h"
#include "window/GameWindow.h"

namespace halvane {
namespace reveal_costume_test {

using popuptest::Row;
using popuptest::WriteSchema;
using Reveal = UI_Popup_RandomBox_Costume;
using Showcase = UI_Popup_RandomBox_NewCostume;

constexpr const char* RevealPath = "Core/UIPopUpManager/SafeArea/UI_Popup_RandomBox_Costume";

// The content service with the globe's address, or, switched off, without anything at it.
class GlobeContent final : public AddressableContentService {
 public:
  bool hasGlobe = true;
  bool answers = true;  // off: a load that never ends
  engine::Task<void> InitializeAsync() override { co_return; }
  engine::Task<std::shared_ptr<const platform::Sprite>> LoadSpriteAsync(std::string) override {
    co_return nullptr;
  }
  engine::Task<std::shared_ptr<const GameObjectTemplate>> LoadTemplateAsync(std::string key) override {
    if (!answers) co_await engine::Delay(3600, engine::TimeKind::Unscaled);
    if (!hasGlobe || key != UIObject3DSpecificObject_RandomBoxCostume::TemplateName) co_return nullptr;
    co_return std::make_shared<const GameObjectTemplate>(GameObjectTemplate{
        std::string("Model3D/") + UIObject3DSpecificObject_RandomBoxCostume::TemplateName});
  }
  engine::Task<void> DownloadDependenciesAsync(std::vector<std::string>) override { co_return; }
  engine::Task<int64_t> GetDownloadSizeAsync(std::vector<std::string>) override { co_return 0; }
};

class RevealCostumeTest : public shoptest::ShopLoopbackTest {
 protected:
  void SetUp() override {
    // A free eleven-hero box in the shop's first tab: two heroes of grade 1, two of grade 2.
    auto product = shoptest::FreeBoxProduct("Shop_HeroBox_11", "UI_Popup_RandomBox_Costume", "Item_ETC_HeroBox_11");
    shop["Shop_HeroBox_11"] = product;
    auto box = Row<MSP_Item_ETC>("Item_ETC_HeroBox_11");
    box->ETCType = 11;
    box->RandomBox_ID = base::Text("RandomBox_Heroes");
    box->RandomBox_Count = 11;
    etc["Item_ETC_HeroBox_11"] = box;
    etc["Item_ETC_Hero_Coin"] = Row<MSP_Item_ETC>("Item_ETC_Hero_Coin");
    auto draw = Row<MSP_RandomBox>("RandomBox_Heroes");
    draw->Mixed_ChangeRandom_ID_List = std::vector<base::Text>{};
    for (const char* key : {"Costume_Plain_A", "Costume_Plain_B", "Costume_Rare_A", "Costume_Rare_B"}) {
      draw->Mixed_ChangeRandom_ID_List->push_back(base::Text(key));
      draw->Mixed_ChangeRandom_ID_Type = draw->Mixed_ChangeRandom_ID_Type.value_or(std::vector<base::Text>{});
      draw->Mixed_ChangeRandom_ID_Type->push_back(base::Text("Costume"));
    }
    draw->Mixed_ChangeRandom_Chance_List = std::vector<int32_t>{1, 1, 1, 1};
    draw->Mixed_ChangeRandom_Count_Min_List = std::vector<float>{1, 1, 1, 1};
    draw->Mixed_ChangeRandom_Count_Max_List = std::vector<float>{1, 1, 1, 1};
    boxes["RandomBox_Heroes"] = draw;
    for (const auto& [key, grade, isDefault] :
         {std::tuple{"Costume_Start", 1, 1}, std::tuple{"Costume_Plain_A", 1, 0},
          std::tuple{"Costume_Plain_B", 1, 0}, std::tuple{"Costume_Rare_A", 2, 0},
          std::tuple{"Costume_Rare_B", 2, 0}}) {
      auto hero = Row<MSP_Costume>(key);
      hero->IsDefault = isDefault;
      hero->Grade = grade;
      hero->Class = 1;
      hero->Dissolution_Protect = isDefault;
      hero->NameText_Key = base::Text(std::string("Name_") + key);
      hero->Illust_Ingame_Icon = base::Text(std::string("Illust/") + key);
      testsupport::FlatStats(*hero, 2);
      costumes[key] = hero;
    }
    auto room = Row<MSP_Inventory>("Inventory_3");
    room->BaseInventoryCount = 40;
    inventory["Inventory_3"] = room;
    auto coin = Row<MSP_Hero_Base>("Hero_Base_Dissolution_Coin");
    coin->Var_0 = std::vector<base::Text>{base::Text("Item_ETC_Hero_Coin")};
    coin->Var_1 = std::vector<int32_t>{10};
    heroBase["Hero_Base_Dissolution_Coin"] = coin;
    content = temp.path() / "content";
    WriteSchema(content, shop);
    WriteSchema(content, etc);
    WriteSchema(content, boxes);
    WriteSchema(content, costumes);
    WriteSchema(content, inventory);
    WriteSchema(content, heroBase);
    ASSERT_NO_FATAL_FAILURE(StartServerAndHub());
    RegisterShopComponentTypes();
    InstallShopScreens();
    InstallRevealScreens();
    InstallHeroScreens();
    Core::Shop_serverData.clear();
    core->mspManager->Set_Shop(shop);
    core->mspManager->Set_Item_ETC(etc);
    core->mspManager->Set_RandomBox(boxes);
    core->mspManager->Set_Costume(costumes);
    core->mspManager->Set_Inventory(inventory);
    core->mspManager->Set_Hero_Base(heroBase);
    shoptest::SetOneTabShopBase(*core->mspManager);
    SetCurrentBalanceRows(core->mspManager.Get());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    core->userSecureDataManager->SetGameServer(1);
    // The asset manager the globe comes through.
    if (!engine::TemplateRegistry::Global().Contains(AddressableAssetManager::LoadingMarkerTemplate))
      engine::TemplateRegistry::Global().Register(AddressableAssetManager::LoadingMarkerTemplate,
                                                  [](engine::GameObject&) {});
    core->addressableAssetManager = core->gameObject()->AddComponent<AddressableAssetManager>(globeContent);
    events = engine::Instantiate(UiFrameworkTemplates::EventSystem)->GetComponent<engine::EventSystem>();
    events->SetSource(input);
  }
  // Network answers: steps while the client has work from the server.
  // Network answers and frames together: a step for each answer that came, else a frame of 10 ms
  // after a short wait for one.
  bool Settle(const std::function<bool()>& done, int frames = 3000) {
    auto queue = host.engine().Dispatcher();
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      if (queue->Pending() > 0) {
        host.Step(0);
        continue;
      }
      queue->WaitForWork(std::chrono::milliseconds(5));
      host.Step(0.01);
    }
    return done();
  }
  // Frames of 10 ms until done holds, at most `seconds` of them.
  bool Frames(const std::function<bool()>& done, double seconds = 20) {
    return host.RunUntil(done, static_cast<int>(seconds / 0.01), 0.01);
  }

  // The reveal shown, its globe loaded.
  Reveal* Shown() {
    auto* reveal = popUps->ShowAndGet<Reveal>(Reveal::Name, true);
    if (!reveal) return nullptr;
    if (!Frames([&] { return reveal->object3DSetter->GetMainTarget() != nullptr; })) return nullptr;
    return reveal;
  }
  // Heroes the player has had before (no showcase), n of them, cycling through the box's keys.
  std::vector<MSP_ItemData> Heroes(size_t n, bool known = true) {
    static const char* keys[] = {"Costume_Plain_A", "Costume_Rare_A", "Costume_Plain_B", "Costume_Rare_B"};
    std::vector<MSP_ItemData> items;
    for (size_t i = 0; i < n; ++i) {
      MSP_ItemData item;
      item.Key = base::Text(keys[i % 4]);
      item.Schema = base::Text("Costume");
      item.Count = 1;
      items.push_back(item);
      if (known) core->userSecureDataManager->SetData("HeroAcquisitionCount_" + item.Key.str(), int32_t{1});
    }
    return items;
  }
  size_t CardsOut() const {
    return core->inGamePools->GetSpawnedItems(UI_Popup_RandomBox_Card::TemplateName).size();
  }
  size_t CardsDealt(const Reveal& reveal) const {
    return static_cast<size_t>(std::count_if(reveal.cards().begin(), reveal.cards().end(),
                                             [](const auto& card) { return static_cast<bool>(card); }));
  }
  bool AllFaceUp(const Reveal& reveal) const {
    return std::all_of(reveal.cards().begin(), reveal.cards().end(),
                       [](const auto& card) { return card && card->IsFrontView(); });
  }
  UIObject3DSpecificObject_RandomBoxCostume* Globe(const Reveal& reveal) const {
    return reveal.GlobeSettings();
  }
  // How far card i shows from its place on screen, in pixels.
  float OffPlace(const Reveal& reveal, size_t i) const {
    engine::Transform* place =
        reveal.cards().size() == 1 ? reveal.pivot_one_Card.Get() : reveal.pivot_eleven_Card[i].Get();
    const auto* card = reveal.cards()[i]->GetComponent<engine::RectTransform>();
    const auto* target = place->GetComponent<engine::RectTransform>();
    return base::Vector2::Distance(card->screenRect().center(), target->screenRect().center());
  }

  std::shared_ptr<GlobeContent> globeContent = std::make_shared<GlobeContent>();
  std::shared_ptr<engine::ScriptedUiInput> input = std::make_shared<engine::ScriptedUiInput>();
  engine::EventSystem* events = nullptr;
  SchemaDictionary<MSP_Shop> shop;
  SchemaDictionary<MSP_Item_ETC> etc;
  SchemaDictionary<MSP_RandomBox> boxes;
  SchemaDictionary<MSP_Costume> costumes;
  SchemaDictionary<MSP_Inventory> inventory;
  SchemaDictionary<MSP_Hero_Base> heroBase;
};

TEST_F(RevealCostumeTest, TheTemplatesWireEveryPartOfTheRevealAndItsGlobe) {
  Reveal* reveal = Shown();
  ASSERT_NE(nullptr, reveal);
  EXPECT_TRUE(reveal->object3DDragRotater && reveal->object3DSetter->img);
  EXPECT_TRUE(reveal->panel_Card && reveal->panel_SpawnCard && reveal->pivot_one_Card);
  for (const auto& place : reveal->pivot_eleven_Card) EXPECT_TRUE(place);
  EXPECT_TRUE(reveal->bgEffects && reveal->skipButton && reveal->tutorial_arrow && reveal->shineEffect);
  UIObject3DSpecificObject_RandomBoxCostume* globe = Globe(*reveal);
  ASSERT_NE(nullptr, globe);
  EXPECT_TRUE(globe->camera() && globe->specificObject() && globe->animator);
  ASSERT_EQ(2u, globe->effects.size());
  for (const auto& effect : globe->effects) EXPECT_TRUE(effect);
  // The globe is seen by its own camera and lit by its own light alone.
  EXPECT_EQ(globe->camera(), reveal->object3DSetter->Camera());
  host.Step();
  EXPECT_FALSE(reveal->object3DSetter->container()->Find(UIObject3DSetter::LightName));
  reveal->object3DSetter->Capture();
  const auto picture = engine::RenderTexture::Find(reveal->object3DSetter->img->texture);
  ASSERT_TRUE(picture);
  EXPECT_EQ(std::vector<std::string>{"Light"}, picture->capture().lights);
  EXPECT_EQ(std::vector<std::string>{UIObject3DSpecificObject_RandomBoxCostume::TemplateName},
            picture->capture().seen);
}

TEST_F(RevealCostumeTest, CardsTakeTheSinglePlaceOrTheFirstPlacesAndASkipInGlobeDealsNoneLater) {
  for (const size_t n : {size_t{1}, size_t{5}, size_t{11}}) {
    SCOPED_TRACE(std::to_string(n) + " heroes");
    Reveal* reveal = Shown();
    ASSERT_NE(nullptr, reveal);
    reveal->SetView(Heroes(n));
    Run(0.1);
    ASSERT_EQ(Reveal::Globe, reveal->skipState());
    EXPECT_TRUE(engine::UiDriver::IsShown(std::string(RevealPath) + "/Object3D"));
    ASSERT_TRUE(Tap(reveal->gameObject(), "Button_Skip"));
    EXPECT_EQ(Reveal::CardFlip, reveal->skipState());
    ASSERT_EQ(n, CardsDealt(*reveal));
    std::set<std::pair<float, float>> spots;
    for (size_t i = 0; i < n; ++i) {
      EXPECT_LT(OffPlace(*reveal, i), 0.5f) << i;
      EXPECT_FALSE(reveal->cards()[i]->IsFrontView()) << i;
      const auto centre = reveal->cards()[i]->GetComponent<engine::RectTransform>()->screenRect().center();
      spots.emplace(centre.x, centre.y);
    }
    EXPECT_EQ(n, spots.size());
    EXPECT_FALSE(engine::UiDriver::IsShown(std::string(RevealPath) + "/Object3D"));
    // Past the idle push and the opening clip: no card is dealt afterwards.
    Run(7);
    EXPECT_EQ(n, CardsOut());
    EXPECT_EQ(n, CardsDealt(*reveal));
    EXPECT_TRUE(reveal->skipButton->activeSelf());
    // A second skip turns them all; the completion check then hides the button.
    ASSERT_TRUE(Tap(reveal->gameObject(), "Button_Skip"));
    EXPECT_TRUE(std::all_of(reveal->cards().begin(), reveal->cards().end(),
                            [](const auto& card) { return card->IsFlipAnimation(); }));
    ASSERT_TRUE(Frames([&] { return AllFaceUp(*reveal); }));
    EXPECT_FALSE(reveal->skipButton->activeSelf());
    EXPECT_EQ(Reveal::Clear, reveal->skipState());
    ASSERT_TRUE(Frames([&] { return Open(UI_PopUp_Common_GetItems::Name); }));
    EXPECT_EQ(Reveal::CanBackKey, reveal->skipState());
    auto* list = popUps->Get<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(n, list->itemData().size());
    list->Hide();
    host.Step();
    EXPECT_FALSE(Open(Reveal::Name));
    // Hidden, the reveal gave its cards back.
    EXPECT_EQ(0u, CardsOut());
  }
}

// A dealt card lying face down turns when touched, as the skip button would turn it; a touch on a
// card already turned does nothing more, and once every card shows its face the list follows.
TEST_F(RevealCostumeTest, ATouchOnADealtCardTurnsItAndTheLastTurnedCardBringsTheList) {
  Reveal* reveal = Shown();
  ASSERT_NE(nullptr, reveal);
  reveal->SetView(Heroes(2));
  Run(0.1);
  ASSERT_TRUE(Tap(reveal->gameObject(), "Button_Skip"));
  ASSERT_EQ(Reveal::CardFlip, reveal->skipState());
  ASSERT_EQ(2u, CardsDealt(*reveal));
  const auto path = [](const UI_Popup_RandomBox_Card& card) {
    std::string p;
    for (const engine::Transform* t = card.transform(); t; t = t->parent())
      p = t->gameObject()->name() + (p.empty() ? "" : "/") + p;
    return p;
  };
  // The pooled cards share a name: the first found is the one touched.
  UI_Popup_RandomBox_Card* touched = nullptr;
  for (const auto& card : reveal->cards())
    if (engine::UiDriver::Find(path(*card)) == card->gameObject()) touched = card.Get();
  ASSERT_NE(nullptr, touched);
  engine::UiDriver finger;
  ASSERT_TRUE(finger.Tap(path(*touched)));
  EXPECT_TRUE(touched->IsFlipAnimation());
  ASSERT_TRUE(Frames([&] { return touched->IsFrontView(); }));
  EXPECT_FALSE(Open(UI_PopUp_Common_GetItems::Name));
  ASSERT_TRUE(finger.Tap(path(*touched)));
  Run(2);
  EXPECT_TRUE(touched->IsFrontView());
  // The other card, turned by the skip button, completes the reveal.
  ASSERT_TRUE(Tap(reveal->gameObject(), "Button_Skip"));
  ASSERT_TRUE(Frames([&] { return AllFaceUp(*reveal) && Open(UI_PopUp_Common_GetItems::Name); }));
}

TEST_F(RevealCostumeTest, UntouchedTheGlobeIsPushedAfterFiveSecondsAndOpensIntoTheDeal) {
  Reveal* reveal = Shown();
  ASSERT_NE(nullptr, reveal);
  reveal->SetView(Heroes(11));
  Run(0.1);
  EXPECT_TRUE(reveal->tutorial_arrow->activeSelf());
  Run(4.7);
  EXPECT_FALSE(Globe(*reveal)->IsActiveEffect(1));
  EXPECT_EQ(0u, CardsDealt(*reveal));
  Run(0.3);
  // The push passed the limit at once: the opening effect and the clip.
  EXPECT_TRUE(Globe(*reveal)->IsActiveEffect(1));
  EXPECT_FALSE(reveal->tutorial_arrow->activeSelf());
  // The clip's events: the shine, then the deal.
  ASSERT_TRUE(Frames([&] { return reveal->shineEffect->activeSelf(); }));
  ASSERT_TRUE(Frames([&] { return reveal->skipState() == Reveal::CardFlip; }));
  EXPECT_EQ(11u, CardsDealt(*reveal));
  EXPECT_TRUE(reveal->bgEffects->activeSelf());
  EXPECT_FALSE(Globe(*reveal)->IsActiveEffect(0));
  EXPECT_FALSE(Globe(*reveal)->IsActiveEffect(1));
  EXPECT_FALSE(engine::UiDriver::IsShown(std::string(RevealPath) + "/Object3D"));
  EXPECT_GT(OffPlace(*reveal, 10), 1.0f);  // the last card has only just left the globe
  // The dealt cards fly to their places.
  Run(1.1);
  for (size_t i = 0; i < 11; ++i) EXPECT_LT(OffPlace(*reveal, i), 0.5f) << i;

  // The next reveal finds the globe closed again, and it opens the same way.
  popUps->Hide(Reveal::Name);
  host.Step();
  reveal = Shown();
  ASSERT_NE(nullptr, reveal);
  reveal->SetView(Heroes(5));
  Run(5.1);
  EXPECT_TRUE(Globe(*reveal)->IsActiveEffect(1));
  ASSERT_TRUE(Frames([&] { return reveal->skipState() == Reveal::CardFlip; }, 5));
  EXPECT_EQ(5u, CardsDealt(*reveal));
}

TEST_F(RevealCostumeTest, ASlowSpinOpensFiveSecondsAfterTheLastTouch) {
  Reveal* reveal = Shown();
  ASSERT_NE(nullptr, reveal);
  reveal->SetView(Heroes(5));
  Run(0.1);
  const auto picture = engine::UiDriver::ScreenRect(std::string(RevealPath) + "/Object3D");
  ASSERT_TRUE(picture);
  const float x = picture->center().x, y = picture->center().y;
  // A slow drag over three seconds, the finger lifted, then almost five seconds more.
  for (int i = 0; i < 300; ++i) {
    input->Set({1, {x + static_cast<float>(i), y}, true, {}, true});
    host.Step(0.01);
  }
  EXPECT_TRUE(reveal->object3DDragRotater->fixedSpeed);
  EXPECT_GT(reveal->object3DDragRotater->speed.sqrMagnitude(), 0);
  EXPECT_LT(reveal->object3DDragRotater->speed.sqrMagnitude(), reveal->limitSqrLength / 2);
  input->Lift(1);
  host.Step(0.01);
  Run(4.9);
  EXPECT_FALSE(Globe(*reveal)->IsActiveEffect(1));
  EXPECT_FALSE(Globe(*reveal)->IsActiveEffect(0));
  Run(0.2);
  EXPECT_TRUE(Globe(*reveal)->IsActiveEffect(1));
}

TEST_F(RevealCostumeTest, AFastSpinLightsTheGlowPastTenAndOpensPastTwenty) {
  Reveal* reveal = Shown();
  ASSERT_NE(nullptr, reveal);
  reveal->SetView(Heroes(5));
  Run(0.1);
  UIObject3DDragRotater* rotater = reveal->object3DDragRotater.Get();
  rotater->fixedSpeed = true;
  rotater->SetSpeed(base::Vector3(3.5f, 0, 0));  // squared 12.25
  Run(0.05);
  EXPECT_TRUE(Globe(*reveal)->IsActiveEffect(0));
  EXPECT_FALSE(Globe(*reveal)->IsActiveEffect(1));
  rotater->SetSpeed(base::Vector3(4.6f, 0, 0));  // squared 21.16
  host.Step(0.01);
  EXPECT_TRUE(Globe(*reveal)->IsActiveEffect(1));
  EXPECT_FALSE(Globe(*reveal)->IsActiveEffect(0));
}

TEST_F(RevealCostumeTest, ASkipDuringTheDealPutsTheDealtCardsInTheirPlacesAtOnce) {
  Reveal* reveal = Shown();
  ASSERT_NE(nullptr, reveal);
  reveal->limitDropTime = 0.1f;
  reveal->SetView(Heroes(11));
  reveal->StartDrawCard();
  Run(0.35);
  const size_t dealt = CardsDealt(*reveal);
  ASSERT_GT(dealt, 0u);
  ASSERT_LT(dealt, 11u);
  ASSERT_EQ(Reveal::Globe, reveal->skipState());
  ASSERT_TRUE(Tap(reveal->gameObject(), "Button_Skip"));
  EXPECT_EQ(11u, CardsDealt(*reveal));
  for (size_t i = 0; i < 11; ++i) EXPECT_LT(OffPlace(*reveal, i), 0.5f) << i;
  Run(1);
  EXPECT_EQ(11u, CardsOut());
}

TEST_F(RevealCostumeTest, TwoNewHeroesQueueInTheShowcaseAndTheListComesAfterTheLastAndTheBackKeyWaits) {
  Reveal* reveal = Shown();
  ASSERT_NE(nullptr, reveal);
  std::vector<MSP_ItemData> items = Heroes(2, false);  // two heroes never owned
  reveal->SetView(items);
  host.Step();
  AddRoot<hubtest::MainMenuFake>("MainMenu");
  const auto back = [&] {
    core->backKeyManager->BackKeyProcess();
    host.Step();
  };
  back();
  EXPECT_TRUE(Open(Reveal::Name));  // Globe
  ASSERT_TRUE(Tap(reveal->gameObject(), "Button_Skip"));
  back();
  EXPECT_TRUE(Open(Reveal::Name));  // CardFlip
  ASSERT_TRUE(Tap(reveal->gameObject(), "Button_Skip"));
  ASSERT_TRUE(Frames([&] { return AllFaceUp(*reveal); }));
  Showcase* showcase = nullptr;
  ASSERT_TRUE(Frames([&] {
    showcase = popUps->Get<Showcase>(Showcase::Name);
    return showcase && Open(Showcase::Name) && showcase->curCostume;
  }));
  EXPECT_EQ("Costume_Plain_A", showcase->curCostume->Key.str());
  EXPECT_EQ(1, showcase->CostumeQueueCount());
  // The illustration's queued load ends with the picture drawn, not left switched off.
  EXPECT_TRUE(Frames([&] { return showcase->characterImage->isActiveAndEnabled(); }));
  showcase->OnCloseButtonClicked();
  ASSERT_TRUE(
      Frames([&] { return showcase->curCostume && showcase->curCostume->Key.str() == "Costume_Rare_A"; }));
  ASSERT_TRUE(Frames([&] { return Open(Showcase::Name); }));
  EXPECT_NE(Reveal::CanBackKey, reveal->skipState());
  Run(2);
  EXPECT_FALSE(Open(UI_PopUp_Common_GetItems::Name));
  showcase->OnCloseButtonClicked();
  host.Step();
  EXPECT_EQ(Reveal::Clear, reveal->skipState());
  back();
  EXPECT_TRUE(Open(Reveal::Name));  // Clear
  Run(0.9);
  EXPECT_FALSE(Open(UI_PopUp_Common_GetItems::Name));
  Run(0.2);
  EXPECT_TRUE(Open(UI_PopUp_Common_GetItems::Name));
  EXPECT_EQ(Reveal::CanBackKey, reveal->skipState());
  // With the list up the back key works: the list goes and the reveal with it.
  back();
  host.Step();
  EXPECT_FALSE(Open(UI_PopUp_Common_GetItems::Name));
  EXPECT_FALSE(Open(Reveal::Name));
}

TEST_F(RevealCostumeTest, AGlobeThatNeverComesLetsTheRevealGoOnWithTheCardsLaidOut) {
  struct Case {
    const char* what;
    bool answers;  // the address answers (with nothing) or never does
  };
  for (const Case c : {Case{"nothing at the address", true}, Case{"no answer", false}}) {
    SCOPED_TRACE(c.what);
    globeContent->hasGlobe = false;
    globeContent->answers = c.answers;
    popUps->Hide(Reveal::Name);
    host.Step();
    auto* reveal = popUps->ShowAndGet<Reveal>(Reveal::Name, true);
    ASSERT_NE(nullptr, reveal);
    // A new load: the globe requested again, as a new popup object would.
    reveal->object3DSetter->SetCharacter3D_UIObject3D(UIObject3DSpecificObject_RandomBoxCostume::TemplateName,
                                                      true);
    reveal->SetView(Heroes(5));
    if (!c.answers) {
      // The overlay keeps touches away while the globe is awaited, for the asset manager's 10 s.
      Run(9.8);
      ASSERT_TRUE(core->addressableAssetManager->_custom_fullLoading);
      EXPECT_TRUE(core->addressableAssetManager->_custom_fullLoading->activeSelf());
      EXPECT_EQ(Reveal::Globe, reveal->skipState());
    }
    ASSERT_TRUE(Frames([&] { return reveal->skipState() == Reveal::CardFlip; }, 1));
    EXPECT_FALSE(core->addressableAssetManager->_custom_fullLoading->activeSelf());
    EXPECT_FALSE(reveal->object3DSetter->GetMainTarget());
    EXPECT_EQ(5u, CardsDealt(*reveal));
    ASSERT_TRUE(Tap(reveal->gameObject(), "Button_Skip"));
    ASSERT_TRUE(Frames([&] { return Open(UI_PopUp_Common_GetItems::Name); }));
    popUps->Hide(UI_PopUp_Common_GetItems::Name);
    host.Step();
  }
}

TEST_F(RevealCostumeTest, AnElevenHeroBoxWithAutoDissolutionEndsInTheDissolutionResultAndKeepsTheRest) {
  server::player_state::Random().seed(11);
  core->userSecureDataManager->SetData("HeroAutoDissolution", "True");
  server->Requests().WithStore(
      [&](server::AccountStore& store) { store.SetPlayerData(account, "HeroAutoDissolution", "True"); });
  ASSERT_NO_FATAL_FAILURE(BuyForFreeFromItsCell("Shop_HeroBox_11"));
  ASSERT_TRUE(Pump([&] { return Open(Reveal::Name); }));
  auto* reveal = popUps->Get<Reveal>(Reveal::Name);
  ASSERT_NE(nullptr, reveal);
  ASSERT_TRUE(Settle([&] { return reveal->itemDatas().size() == 11; }))
      << reveal->itemDatas().size() << " " << reveal->skipState();
  std::vector<std::string> plain, rare;
  for (const MSP_ItemData& item : reveal->itemDatas())
    (costumes.at(item.Key.str())->Grade == 1 ? plain : rare).push_back(item.Key.str());
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(rare.empty());
  EXPECT_EQ(plain, reveal->autoDissolutionRewardIndex);

  // Five seconds untouched open the globe, and the eleven cards are dealt.
  ASSERT_TRUE(Frames([&] { return reveal->object3DSetter->GetMainTarget() != nullptr; }));
  Run(5.1);
  EXPECT_TRUE(Globe(*reveal)->IsActiveEffect(1));
  ASSERT_TRUE(Frames([&] { return reveal->skipState() == Reveal::CardFlip; }));
  EXPECT_EQ(11u, CardsDealt(*reveal));
  ASSERT_TRUE(Tap(reveal->gameObject(), "Button_Skip"));
  ASSERT_TRUE(Frames([&] { return AllFaceUp(*reveal); }));
  // Every hero is new: each kind passes through the showcase once.
  std::set<std::string> shown;
  for (int guard = 0; guard < 40 && !Open(UI_PopUp_Common_GetItems::Name); ++guard) {
    auto* showcase = popUps->Get<Showcase>(Showcase::Name);
    if (showcase && Open(Showcase::Name) && showcase->curCostume) {
      shown.insert(showcase->curCostume->Key.str());
      showcase->OnCloseButtonClicked();
    }
    Run(0.5);
  }
  std::set<std::string> kinds(plain.begin(), plain.end());
  kinds.insert(rare.begin(), rare.end());
  EXPECT_EQ(kinds, shown);
  ASSERT_TRUE(Open(UI_PopUp_Common_GetItems::Name));
  auto* list = popUps->Get<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(11u, list->itemData().size());
  ASSERT_TRUE(Tap(list->gameObject(), "Panel/Button_Close"));
  host.Step();
  EXPECT_FALSE(Open(Reveal::Name));
  ASSERT_TRUE(Open(UI_PopUp_Heroes_Dissolution_Result::Name));
  auto* result = popUps->Get<UI_PopUp_Heroes_Dissolution_Result>(UI_PopUp_Heroes_Dissolution_Result::Name);
  ASSERT_NE(nullptr, result);
  std::set<std::string> dissolvedKinds(plain.begin(), plain.end());
  std::set<std::string> listed;
  for (const auto& cell : result->heroList)
    if (cell && cell->data()) listed.insert(cell->data()->Key.str());
  EXPECT_EQ(dissolvedKinds, listed);
  // The hero set holds the starting hero and the heroes kept, none of the dissolved ones.
  const auto holds = [&] {
    std::multiset<std::string> held;
    for (const auto& [index, hero] : core->HeroesDataSet())
      if (hero) held.insert(hero->Key.str());
    return held.count("Costume_Plain_A") + held.count("Costume_Plain_B") == 0 &&
           held.size() == 1 + rare.size();
  };
  EXPECT_TRUE(Settle(holds));

  // Drawn in the window: the globe's picture, labelled with the globe, before a reveal's deal.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> windowed = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(windowed) << error;
  popUps->Hide(UI_PopUp_Heroes_Dissolution_Result::Name);
  Reveal* again = Shown();
  ASSERT_NE(nullptr, again);
  again->SetView(Heroes(11));
  const auto shoot = [&](const char* file) {
    for (int i = 0; i < 5; ++i) {
      windowed->PumpEvents(host.engine());
      host.Step(0.04);
      windowed->DrawFrame();
    }
    const std::filesystem::path path = temp.path() / file;
    ASSERT_TRUE(windowed->SaveScreenshot(path, &error)) << error;
    if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
      std::filesystem::copy_file(path, std::string(keep) + "." + file,
                                 std::filesystem::copy_options::overwrite_existing);
  };
  shoot("globe.png");
  EXPECT_TRUE(engine::UiDriver::IsShown(std::string(RevealPath) + "/Object3D"));
  again->OnClicked_SkipButton();
  shoot("cards.png");
}

}  // namespace reveal_costume_test
}  // namespace halvane
