/*
 * Checks what becomes usable once a hub exists: icon look-ups, random draws for drops, the shop
 * tab default and the sound components. Most tests make a hub, put rows into its balance store and
 * call the free functions or components that reach the hub through its bindings. Some also make
 * the call with no hub, which must give an empty result and not fail. The bindings belong to the
 * newest hub, so the end of an older one must leave them alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsSprite.h"
#include "data/balance/DropBasePresentation.h"
#include "engine/ClickSource.h"
#include "hub/GameSoundEvent.h"
#include "hub/HubFakes.h"
#include "hub/PlaySoundComponent.h"
#include "platform/AudioToolkit.h"
#include "platform/Resources.h"
#include "save/UserSecureDataManager.h"

namespace halvane::hubtest {
namespace {

// What the hub's template connects below it: the icon look-ups, the drop views' draws, the user
// data store's shop tabs and the sound components.
class HubBindings : public HubTest {
 protected:
  // The database type is set before a test makes its hub, so the hub's tables start out in local
  // mode.
  void SetUp() override {
    HubTest::SetUp();
    // Local-data mode with no shipped copies: every table starts empty and holds what the test
    // puts in, as a local copy's rows would be held.
    AppSwitch::SetCurrentDBType(AppSwitch::DBType::Local);
    platform::Resources::Instance().Reset();
    ASSERT_TRUE(platform::Resources::Instance().LoadManifestFile(testsupport::SourceDir() /
                                                                 "content/resources/manifest.json"));
  }
  // Clears the manifest and the request list, which LastSprite reads, so that one test's requests
  // do not show up in the next.
  void TearDown() override {
    platform::Resources::Instance().Reset();
    HubTest::TearDown();
  }
  // The store and the caller share the row, so a test can go on filling in fields after the call
  // and the store sees them.
  template <class T>
  std::shared_ptr<T> Put(MSPManager& store, const char* key) {
    auto row = std::make_shared<T>();
    row->Key = key;
    store.SetRow<T>(key, row);
    return row;
  }
  void PutIcons(MSPManager& store) {
    Put<MSP_Item_ETC>(store, "Item_ETC_Gold")->ItemIcon = base::Text("Items/Icon_Gold");
    Put<MSP_Item_Armor_Helmet>(store, "Item_Armor_Helmet_1")->ItemIcon_0 =
        base::Text("Equip/Icon_Armor_Helmet_001");
    Put<MSP_Costume>(store, "Costume_2_1000")->Icon = base::Text("Icons/Hero/Icon_Hero_Costume_2_1000");
    Put<MSP_Costume>(store, "Costume_3_1000")->Icon = base::Text("Icons/Hero/Icon_Hero_Costume_3_1000");
  }
  // Gives the path of the latest resource request, or an empty string if there was none. This
  // shows which sprite was asked for when the returned pointer alone cannot.
  std::string LastSprite() const {
    const auto& requests = platform::Resources::Instance().Requests();
    return requests.empty() ? "" : requests.back();
  }

  // As a member it is built before SetUp runs and destroyed after TearDown, so it spans the switch
  // changes made in between.
  AppSwitch::Scoped switches;
};

TEST_F(HubBindings, IconsAndSkinIconsComeFromTheHubsStore) {
  EXPECT_EQ("", GameUtils::GetItemInfoData("Item_ETC", "Item_ETC_Gold").Icon);  // no hub yet
  MakeHub();
  PutIcons(*core->mspManager);
  EXPECT_EQ("Items/Icon_Gold", GameUtils::GetItemInfoData("Item_ETC", "Item_ETC_Gold").Icon);
  EXPECT_EQ("Equip/Icon_Armor_Helmet_001",
            GameUtils::GetItemInfoData("Item_Armor_Helmet", "Item_Armor_Helmet_1").Icon);
  // A key without a row gives an empty icon, the same result as having no hub.
  EXPECT_EQ("", GameUtils::GetItemInfoData("Item_ETC", "Item_ETC_Missing").Icon);

  EXPECT_NE(nullptr, GameUtils::GetSkinIcon("Costume_3_1000"));
  EXPECT_EQ("Icons/Hero/Icon_Hero_Costume_3_1000", LastSprite());
  // An unknown costume shows the base costume.
  EXPECT_NE(nullptr, GameUtils::GetSkinIcon("Costume_9_9999"));
  EXPECT_EQ("Icons/Hero/Icon_Hero_Costume_2_1000", LastSprite());
}

// For a moment both hubs exist. The first one's clean-up runs after the second has bound itself,
// so it may release only bindings that are still its own.
TEST_F(HubBindings, AReplacedHubLeavesItsSuccessorsBindings) {
  ASSERT_NE(nullptr, InstantiateAndStartCore());
  Core* second = InstantiateAndStartCore();
  ASSERT_NE(nullptr, second);
  host.Step();  // the first hub goes now, after the second has bound itself
  // The icon is put into the second hub's store only, so finding it proves which store the look-up
  // uses.
  PutIcons(*second->mspManager);
  EXPECT_EQ("Items/Icon_Gold", GameUtils::GetItemInfoData("Item_ETC", "Item_ETC_Gold").Icon);
  EXPECT_NE(nullptr, CurrentDropRandom());

  engine::Destroy(second->gameObject());
  host.Step();
  // Once the last hub is gone the bindings are null, not pointers to a destroyed object.
  EXPECT_EQ(nullptr, GameUtils::CurrentBalanceIconSource());
  EXPECT_EQ(nullptr, CurrentDropRandom());
}

// Seeding the shared generator must make the drop counts repeatable, which holds only if the drops
// draw from that generator and not from one of their own.
TEST_F(HubBindings, DropDrawsReplayFromTheGamesSeed) {
  MakeHub();
  auto row = [&](const char* key, std::vector<base::Text> values) {
    Put<MSP_Drop_Base>(*core->mspManager, key)->Var_0 = std::move(values);
  };
  // The draws below pass 1, which selects the second entry of each row: a range from 100 to
  // 100000. With a range this wide, eight equal counts are very unlikely to be chance.
  row("Drop_Base_EXP_FXCount_Min", {base::Text("0"), base::Text("100")});
  row("Drop_Base_EXP_FXCount_Max", {base::Text("0"), base::Text("100000")});
  ASSERT_NE(nullptr, CurrentDropRandom());
  const auto draws = [&] {
    std::vector<int32_t> counts;
    for (int i = 0; i < 8; ++i)
      counts.push_back(
          DrawDropPickupEffectCount(*core->mspManager, DropPickupKind::Exp, 1, *CurrentDropRandom()));
    return counts;
  };
  GameUtils::SeedSysRand(20260401);
  const std::vector<int32_t> first = draws();
  GameUtils::SeedSysRand(20260401);
  EXPECT_EQ(first, draws());
  // They are the shared generator's own draws, in order.
  GameUtils::SeedSysRand(20260401);
  // Each count must use up exactly one draw. An extra draw anywhere would shift all the values
  // after it.
  for (const int32_t count : first) EXPECT_EQ(GameUtils::RandomRange(100, 100000), count);
}

TEST_F(HubBindings, TheStoresShopTabDefaultsToTheRegionsFirstTab) {
  MakeHub();
  auto ranges = Put<MSP_Game_Base>(*core->mspManager, "Game_Base_ServerChange");
  // Index 10001 falls in [10000,19999], the second range, so the second tab list [5,0] applies and
  // its first entry, 5, is the default.
  ranges->Var_3 = std::vector<base::Text>{base::Text("[0,9999]"), base::Text("[10000,19999]")};
  Put<MSP_Game_Base>(*core->mspManager, "Game_Base_Shop_Tab_Array")->Var_3 =
      std::vector<base::Text>{base::Text("[3,1]"), base::Text("[5,0]")};
  UserSecureDataManager& store = *core->userSecureDataManager;
  store.SetData("GameServerIndex", 10001);  // the second region
  EXPECT_EQ(5, store.GetLatestSelectedUpShopTabIndex());
  // Tab 0 is a real choice. It must be returned as saved and not be taken for "nothing selected".
  store.SetLatestSelectedUpShopTabIndex(0);
  EXPECT_EQ(0, store.GetLatestSelectedUpShopTabIndex());
}

TEST_F(HubBindings, ASoundComponentPlaysWhenShownOrWhenHidden) {
  platform::AudioToolkit& audio = platform::AudioToolkit::Instance();
  ASSERT_TRUE(audio.LoadConfigFile(testsupport::SourceDir() / "content/audio/audio.json"));
  // Counts the play events of one sound id in everything recorded so far, so later checks expect
  // running totals.
  const auto plays = [&](std::string_view id) {
    int n = 0;
    for (const auto& e : audio.Events()) n += e.kind == platform::AudioToolkit::EventKind::Play && e.id == id;
    return n;
  };
  using Type = PlaySoundComponent::PlaySoundType;
  const auto make = [](Type type, GameSoundManager::FX fx) {
    engine::GameObject* object = engine::GameObject::Create("Sound");
    // The object is switched off before the component is added, so the type and the sound are set
    // before the component is first enabled.
    object->SetActive(false);
    auto* sound = object->AddComponent<PlaySoundComponent>();
    sound->playSoundType = type;
    sound->PlayFX = fx;
    return object;
  };
  // No hub: nothing to play with.
  engine::GameObject* early = make(Type::Enable, GameSoundManager::FX::Sfx_Common_Popup_Open);
  early->SetActive(true);
  EXPECT_EQ(0, plays("Sfx_Common_Popup_Open"));

  MakeHub();
  engine::GameObject* opening = make(Type::Enable, GameSoundManager::FX::Sfx_Common_Popup_Open);
  engine::GameObject* closing = make(Type::Disable, GameSoundManager::FX::Sfx_Common_Popup_Close);
  opening->SetActive(true);
  closing->SetActive(true);
  EXPECT_EQ(1, plays("Sfx_Common_Popup_Open"));
  // Showing the Disable kind plays nothing; its sound comes when the object is hidden.
  EXPECT_EQ(0, plays("Sfx_Common_Popup_Close"));
  opening->SetActive(false);
  closing->SetActive(false);
  EXPECT_EQ(1, plays("Sfx_Common_Popup_Open"));
  EXPECT_EQ(1, plays("Sfx_Common_Popup_Close"));
}

// The least a button is to the sound components: a click event on its object.
class TestButton final : public engine::Component, public engine::ClickSource {
 public:
  engine::Event<>& OnClick() override { return click; }
  void Click() { click.Invoke(); }
  engine::Event<> click;
};

TEST_F(HubBindings, ButtonSoundsAreAttachedOnceAndPlayOnEachClick) {
  platform::AudioToolkit& audio = platform::AudioToolkit::Instance();
  ASSERT_TRUE(audio.LoadConfigFile(testsupport::SourceDir() / "content/audio/audio.json"));
  const auto plays = [&](std::string_view id) {
    int n = 0;
    for (const auto& e : audio.Events()) n += e.kind == platform::AudioToolkit::EventKind::Play && e.id == id;
    return n;
  };
  MakeHub();
  engine::GameObject* object = engine::GameObject::Create("Button");
  // Kept inactive until the button and both sound components are in place, so they do not start
  // before there is a button to find.
  object->SetActive(false);
  auto* button = object->AddComponent<TestButton>();
  object->AddComponent<GameSoundEvent>()->fx = GameSoundManager::FX::Sfx_Common_Popup_Open;
  auto* named = object->AddComponent<AddGameSoundOnClickEvent>();
  for (int i = 0; i < 3; ++i) {
    object->SetActive(true);
    object->SetActive(false);
  }
  object->SetActive(true);
  // After four activations the event has two handlers, one for each sound component. Attaching
  // again on each activation would make one click play several times.
  EXPECT_EQ(2u, button->click.Count());
  button->Click();
  EXPECT_EQ(1, plays("Sfx_Common_Popup_Open"));
  EXPECT_EQ(1, plays("SoundEffect_Button_Common"));  // the default id

  // The name is read at the click, not when the handler is attached, so the change takes effect
  // without showing the object again.
  named->gameSoundName = "Out_Button_Common";
  button->Click();
  EXPECT_EQ(2, plays("Sfx_Common_Popup_Open"));
  EXPECT_EQ(1, plays("Out_Button_Common"));

  // Without a button nothing is attached and nothing fails; a button destroyed before its sound
  // components leaves them nothing to take off.
  engine::GameObject* bare = engine::GameObject::Create("Bare");
  bare->AddComponent<GameSoundEvent>();
  bare->AddComponent<AddGameSoundOnClickEvent>();
  engine::Destroy(button);
  // The frame must pass before the object is destroyed, so that the button is really gone when the
  // sound components clean up.
  host.StepFrames(1);
  engine::Destroy(object);
  engine::Destroy(bare);
  host.StepFrames(1);
}

}  // namespace
}  // namespace halvane::hubtest
