// The options popup's switches, graphics levels, camera distance, language and support mail, over
// the content's templates in a hub made from its template.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "PopUpHubFixture.h"
#include "core/LocalizationDataManager.h"
#include "core/StaticSet.h"
#include "engine/GameObject.h"
#include "hub/HubFakes.h"
#include "net/InstantDeviceID.h"
#include "platform/MailComposer.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/GameOptionPopups.h"
#include "ui/framework/GraphicOptionCaches.h"
#include "ui/framework/MainMenuUITopLink.h"

namespace halvane {
namespace {

using Category = GraphicOptionCaches::Category;

// The order is the same as that of the pairs in Shown, so the nth value of Stored() and the nth
// letter of Shown() describe the same category. A new category has to go in at the same place in
// both.
const std::vector<std::string> CategoryKeys = {
    "GraphicOption_HitEffect_Level",   "GraphicOption_HitText_Level", "GraphicOption_ItemEffect_Level",
    "GraphicOption_SkillEffect_Level", "GraphicOption_Shadow_Level",  "GraphicOption_ETCEffect_Level"};

class OptionPopupsTest : public popuptest::PopUpHubTest {
 protected:
  // The device ID hook is set before the base SetUp because that call makes the hub, and the hub's
  // managers come from these hooks. The store can only be fetched afterwards, once the core
  // exists.
  void SetUp() override {
    CoreTemplateManagers().instantDeviceID = [](engine::GameObject& root) -> InstantDeviceIDLink* {
      return root.AddComponent<InstantDeviceID>();
    };
    PopUpHubTest::SetUp();
    store = core->userSecureDataManager.Get();
    ASSERT_NE(nullptr, store);
    // The callback is global and holds this fixture, so TearDown has to clear it before the
    // fixture goes. The map keeps the last level per category, which means it shows who was
    // refreshed and to what, but not how often.
    GraphicOptionCaches::Refresh = [this](Category category, int32_t level) { caches[category] = level; };
    platform::MailComposer::Instance().Reset();
  }
  void TearDown() override {
    CoreTemplateManagers().instantDeviceID = nullptr;
    GraphicOptionCaches::Refresh = nullptr;
    platform::MailComposer::Instance().Reset();
    PopUpHubTest::TearDown();
  }
  // A function that returns a value cannot use ASSERT, so a failed show is only recorded here and
  // the callers stop on null themselves. Calling it again after a Hide gives a fresh show, which
  // several tests use to see what the popup reads anew.
  UI_GameOption* Options() {
    auto* options = popUps->ShowAndGet<UI_GameOption>(UI_GameOption::Name, true);
    EXPECT_NE(nullptr, options);
    return options;
  }
  // A key that was never stored reads as the empty string, which is how the tests tell "nothing
  // written" from a level.
  std::vector<std::string> Stored() {
    std::vector<std::string> values;
    for (const std::string& key : CategoryKeys) values.push_back(store->GetData(key).str());
    return values;
  }
  // An empty reference and a switched-off object both read as false. Only the object's own flag
  // counts, not that of its parents.
  static bool Active(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }
  // The six categories' low and high objects, as "L", "H", "-" (neither) or "*" (both).
  static std::string Shown(UI_GameOption& o) {
    const std::pair<engine::Ref<engine::GameObject>*, engine::Ref<engine::GameObject>*> pairs[] = {
        {&o.obj_graphicoption_HitEffect_low, &o.obj_graphicoption_HitEffect_high},
        {&o.obj_graphicoption_HitText_low, &o.obj_graphicoption_HitText_high},
        {&o.obj_graphicoption_ItemEffect_low, &o.obj_graphicoption_ItemEffect_high},
        {&o.obj_graphicoption_SkillEffect_low, &o.obj_graphicoption_SkillEffect_high},
        {&o.obj_graphicoption_Shadow_low, &o.obj_graphicoption_Shadow_high},
        {&o.obj_graphicoption_ETCEffect_low, &o.obj_graphicoption_ETCEffect_high}};
    std::string shown;
    // The case of both being on is tested first, as it would otherwise read as a plain L.
    for (const auto& [low, high] : pairs)
      shown += Active(*low) && Active(*high) ? '*' : Active(*low) ? 'L' : Active(*high) ? 'H' : '-';
    return shown;
  }

  UserSecureDataManager* store = nullptr;
  std::map<Category, int32_t> caches;
};

// The rows run in order against one store that is not emptied between them. The two that expect
// nothing stored therefore come first: after 1.8 has stored "2" in every category, an empty value
// could no longer be seen.
TEST_F(OptionPopupsTest, TheGraphicsSliderRestsBetweenOrSnapsAndSetsEveryCategory) {
  UI_GameOption* options = Options();
  ASSERT_NE(nullptr, options);
  ASSERT_TRUE(options->slider_GraphicOption);
  // With nothing stored yet, the popup shows everything as high and the slider at its upper end.
  EXPECT_FLOAT_EQ(2, options->slider_GraphicOption->value());
  EXPECT_EQ("HHHHHH", Shown(*options));
  struct Case {
    float value;
    float shown;
    const char* stored;  // every category's value; "" when nothing is stored
    const char* objects;
  };
  // Values near the middle come to rest on 1.5 and change nothing, so 1.3 goes to 1.5 with the
  // objects still high. Values nearer an end snap to it and apply it: 1.8 becomes 2 and 1.2
  // becomes 1.
  for (const Case& c : {Case{1.5f, 1.5f, "", "HHHHHH"}, Case{1.3f, 1.5f, "", "HHHHHH"},
                        Case{1.8f, 2, "2", "HHHHHH"}, Case{1.2f, 1, "1", "LLLLLL"}}) {
    SCOPED_TRACE(c.value);
    caches.clear();
    options->slider_GraphicOption->SetValue(c.value);
    EXPECT_FLOAT_EQ(c.shown, options->slider_GraphicOption->value());
    EXPECT_EQ(std::vector<std::string>(6, c.stored), Stored());
    EXPECT_EQ(c.stored, store->GetData("GraphicOption_Level").str());
    EXPECT_EQ(c.objects, Shown(*options));
    if (*c.stored) {
      ASSERT_EQ(6u, caches.size());
      // The stored text is a single digit, so its character less '0' is the level: "2" gives 2.
      for (const auto& [category, level] : caches) EXPECT_EQ(c.stored[0] - '0', level);
    } else {
      EXPECT_TRUE(caches.empty());
    }
  }
}

TEST_F(OptionPopupsTest, OneCategoryToggledMovesTheSliderHalfwayAndBack) {
  UI_GameOption* options = Options();
  ASSERT_NE(nullptr, options);
  // This stores level 1 in all six categories, so the toggle below starts from a known low state.
  // The refreshes it causes are then cleared away.
  options->slider_GraphicOption->SetValue(1.0f);
  caches.clear();
  // Shadow goes from 1 to 2 while the other five stay at 1. The mixed state puts the slider on
  // 1.5, only the fifth letter turns to H, and no other category is refreshed.
  options->Click_GraphicOption_Shadow_Level();
  EXPECT_FLOAT_EQ(1.5f, options->slider_GraphicOption->value());
  EXPECT_EQ("2", store->GetData("GraphicOption_Shadow_Level").str());
  EXPECT_EQ("LLLLHL", Shown(*options));
  EXPECT_EQ((std::map<Category, int32_t>{{Category::Shadow, 2}}), caches);
  options->Click_GraphicOption_Shadow_Level();
  EXPECT_FLOAT_EQ(1.0f, options->slider_GraphicOption->value());
  EXPECT_EQ("LLLLLL", Shown(*options));
  // A category missing from the map would read as 0 here, so a refresh that did not happen fails
  // the check as well.
  EXPECT_EQ(1, caches[Category::Shadow]);

  // A level stored as 0 toggles to 1; the high object follows the old level (none was high).
  store->SetData("GraphicOption_HitText_Level", 0);
  options->Click_GraphicOption_HitText_Level();
  EXPECT_EQ("1", store->GetData("GraphicOption_HitText_Level").str());
  EXPECT_EQ(1, caches[Category::HitText]);
}

TEST_F(OptionPopupsTest, InAStageThePopupIsShorterWithoutItsFirstTwoLines) {
  UI_GameOption* options = Options();
  ASSERT_NE(nullptr, options);
  EXPECT_FLOAT_EQ(864, options->Rect_PopUp->sizeDelta().y);
  EXPECT_TRUE(Active(options->panel_Line0));
  EXPECT_TRUE(Active(options->panel_Line1));
  // The popup is closed before the stage appears, so the next Options() is a new show that has to
  // choose its height and lines again.
  popUps->Hide(UI_GameOption::Name);
  AddRoot<hubtest::InGameFake>("InGame");
  options = Options();
  EXPECT_FLOAT_EQ(700, options->Rect_PopUp->sizeDelta().y);
  EXPECT_FALSE(Active(options->panel_Line0));
  EXPECT_FALSE(Active(options->panel_Line1));
  EXPECT_TRUE(Active(options->panel_Line2));
}

TEST_F(OptionPopupsTest, SwitchesAreStoredAndTheDistanceIsKeptInRangeWhenThePopupCloses) {
  UI_GameOption* options = Options();
  ASSERT_NE(nullptr, options);
  EXPECT_TRUE(Active(options->btnMusicOn));
  options->MusicOff();
  EXPECT_EQ("False", store->GetData("BackgroundSoundOnOff").str());
  EXPECT_FALSE(Active(options->btnMusicOn));
  EXPECT_TRUE(Active(options->btnMusicOff));
  options->SoundEffectOff();
  EXPECT_EQ("False", store->GetData("EffectSoundOnOff").str());
  // Nothing was stored for the camera shaking, and one click gives "True", so the switch starts
  // out off.
  options->Click_UIOption_CameraShaking();
  EXPECT_EQ("True", store->GetData("UIOption_CameraShaking").str());
  EXPECT_TRUE(Active(options->obj_cameraShaking_on));
  EXPECT_FALSE(Active(options->btnCoupon));

  EXPECT_FLOAT_EQ(15.5f, options->slider_CameraDistance->value());
  // 20 lies above the range. The value stored on closing is the upper limit, 17.5, and not the one
  // the slider was given.
  options->slider_CameraDistance->SetValue(20);
  popUps->Hide(UI_GameOption::Name);
  EXPECT_EQ("17.5", store->GetData("PlayerCameraDistance").str());
  // The next show reads the store again.
  options = Options();
  EXPECT_FLOAT_EQ(17.5f, options->slider_CameraDistance->value());
  EXPECT_FALSE(Active(options->btnMusicOn));
}

TEST_F(OptionPopupsTest, ContactUsMailsSupportWithTheAccountInTheSubject) {
  // The component comes from the hook set in SetUp. Its ID and nickname, with the server number
  // from the store, have to turn up in the subject below.
  if (auto* identity = InstantDeviceID::FromCore()) {
    identity->SetUniqueID(42);
    identity->SetNickName("Hero_01");
  }
  store->SetGameServer(2);
  UI_GameOption* options = Options();
  ASSERT_NE(nullptr, options);
  options->Click_ContactUs();
  const auto& mails = platform::MailComposer::Instance().Composed();
  ASSERT_EQ(1u, mails.size());
  EXPECT_EQ("Help", mails[0].title);
  const std::string appName = core->staticSet ? core->staticSet->AppName : "";
  EXPECT_EQ(appName + " : Support request from user #42, server #2, nickname #Hero_01, version #" +
                std::to_string(StaticSet::AppVersionCode) + ", platform #" +
                platform::RuntimePlatformName(platform::DeviceInfo::Instance().Platform()),
            mails[0].subject);
  EXPECT_TRUE(mails[0].body.empty());
  // The address line carries the texts percent-encoded: no header or recipient can be added.
  const std::string mailto = platform::MailComposer::MailtoAddress(
      {"Help", "a@b.example", "x&cc=evil@c.example\r\nBcc: d", "line 1"});
  EXPECT_EQ("mailto:a%40b.example?subject=x%26cc%3Devil%40c.example%0D%0ABcc%3A%20d&body=line%201", mailto);
}

TEST_F(OptionPopupsTest, TheLanguageIsStoredWhenThePopupClosesAndTheTopBarTakesItsFont) {
  MainMenuUITopStandIn bar;
  // The link holds a plain pointer to a local object, so it is cleared again before the bar goes
  // out of scope.
  MainMenuUITopLink::SetInstance(&bar);
  auto* language = popUps->ShowAndGet<UI_GameOption_Language>(UI_GameOption_Language::Name, true);
  ASSERT_NE(nullptr, language);
  // The click changes the running language and the top bar's font at once, while the store stays
  // untouched until the popup hides. The language is then kept as its number, not its name.
  language->Click_Korean();
  EXPECT_EQ(platform::SystemLanguage::Korean, core->localizationDataManager->language);
  EXPECT_EQ((std::vector<std::string>{"mainMenu.ui_Top.ApplyNickNameFont()"}), bar.Calls());
  MainMenuUITopLink::SetInstance(nullptr);
  EXPECT_TRUE(store->GetData("UserLanguage").IsNull());
  language->HidePopup();
  EXPECT_EQ("23", store->GetData("UserLanguage").str());
}

}  // namespace
}  // namespace halvane
