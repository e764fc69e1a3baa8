/*
 * Loads the real UI templates from the content folder and checks that the scripts on them point at
 * the parts they use. The suite registers the component types and loads the folder once; each test
 * then instantiates templates and looks parts up by their path. Renaming or moving a node in the
 * content therefore breaks a test here rather than a screen at run time. Two tests go further and
 * run what they load: the event system applies its drag threshold and the in-game loader works
 * through its steps.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/AppSwitch.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/Widgets.h"
#include "hub/GamePlayLoader.h"
#include "platform/DeviceInfo.h"
#include "support/TestSupport.h"
#include "ui/UiInstall.h"
#include "ui/framework/CanvasScalerHelper_Portrait.h"
#include "ui/framework/CurrencyPopups.h"
#include "ui/framework/DragThresholdController.h"
#include "ui/framework/GameOptionPopups.h"
#include "ui/framework/ProfilePopups.h"
#include "ui/framework/SelectServer.h"
#include "ui/framework/SequentialProgressBar.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UI_Information.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/framework/UI_PopUp_GetItemEffect.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/ingame/InGameHud.h"

namespace halvane {
namespace {

// The content's UI templates, with the components they name.
class UiTemplatesTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, since the tests only read the loaded templates. The component
  // types are registered before the folder is loaded because the templates refer to components by
  // name.
  static void SetUpTestSuite() {
    // The UI folder holds the templates of every screen library.
    RegisterUiComponentTypes();
    // Drops whatever an earlier suite loaded, so each template found afterwards comes from this
    // folder.
    engine::DataTemplates::UnloadAll();
    ASSERT_TRUE(
        engine::DataTemplates::LoadFolder((testsupport::SourceDir() / "content/templates/ui").string()));
  }
  static void TearDownTestSuite() { engine::DataTemplates::UnloadAll(); }
  // One test sets the screen density, which is process-wide, so it is put back after each test.
  ~UiTemplatesTest() override { platform::DeviceInfo::Instance().Reset(); }

  // Gives null both when the path doesn't exist and when the node there lacks the component, so a
  // single check on the result covers a renamed node and a missing component alike.
  template <class T>
  static T* Part(engine::GameObject* root, std::string_view path) {
    engine::Transform* child = root->transform()->Find(path);
    return child ? child->GetComponent<T>() : nullptr;
  }
  // Shared by the start canvas and the in-game loader, which must carry the same bar with the same
  // child names.
  static void ExpectWiredBar(SequentialProgressBar* bar) {
    ASSERT_TRUE(bar);
    // The references are checked for being set before they are compared with the nodes. Without
    // that, an unset reference and a missing node would both be null and pass as equal.
    EXPECT_TRUE(bar->slider);
    EXPECT_TRUE(bar->perText);
    EXPECT_TRUE(bar->whatText);
    EXPECT_EQ(bar->slider.Get(), Part<engine::Slider>(bar->gameObject(), "Slider"));
    EXPECT_EQ(bar->perText.Get(), Part<engine::TextMeshText>(bar->gameObject(), "Text_Percent"));
    EXPECT_EQ(bar->whatText.Get(), Part<engine::TextMeshText>(bar->gameObject(), "Text_What"));
    // The bar shows progress only.
    EXPECT_FALSE(bar->slider->interactable);
  }

  engine::TestHost host;
};

TEST_F(UiTemplatesTest, TheBootsEventSystemCarriesTheControllerWithItsThresholdApplied) {
  // Set before the template is instantiated, because the controller applies its threshold as it
  // comes up: 0.5 cm at 320 dpi is 62.99 pixels, cut to 62.
  platform::DeviceInfo::Instance().SetScreenDpi(320);
  engine::InstantiateOptions options;
  // The controller's Instance finds its object by name, so the instance has to be given exactly
  // that name for the last check to hold.
  options.name = DragThresholdController::ObjectName;
  engine::GameObject* object = engine::Instantiate(UiFrameworkTemplates::EventSystem, options);
  ASSERT_TRUE(object);
  auto* system = object->GetComponent<engine::EventSystem>();
  ASSERT_TRUE(system);
  EXPECT_EQ(62, system->pixelDragThreshold);
  EXPECT_EQ(object->GetComponent<DragThresholdController>(), DragThresholdController::Instance());
}

TEST_F(UiTemplatesTest, TheStartScenesCanvasHoldsTheBarAndTheOverlay) {
  engine::GameObject* canvas = engine::Instantiate(UiFrameworkTemplates::StartLoaderCanvas);
  ASSERT_TRUE(canvas);
  EXPECT_TRUE(canvas->GetComponent<CanvasScalerHelper_Portrait>());
  // The overlay is looked for by node name alone, so the canvas must keep a child called
  // SemiLoading.
  EXPECT_TRUE(canvas->transform()->Find("SemiLoading"));
  ExpectWiredBar(Part<SequentialProgressBar>(canvas, "SequentialProgressBar"));
}

// Follows the bar through a short load of two steps that only count their runs: halfway after one
// frame, full when the loader reports completion, hidden together with its canvas shortly after.
TEST_F(UiTemplatesTest, TheInGameLoaderRunsItsStepsOnTheBarThenHidesIt) {
  AppSwitch::Scoped log(true);
  engine::GameObject* object = engine::Instantiate(UiFrameworkTemplates::GamePlayLoader);
  ASSERT_TRUE(object);
  auto* loader = object->GetComponent<GamePlayLoader>();
  ASSERT_TRUE(loader);
  // The loader holds its bar as a more general type, so the cast also proves that the template put
  // a real SequentialProgressBar there.
  auto* bar = dynamic_cast<SequentialProgressBar*>(loader->sequentialProgressBar.Get());
  ExpectWiredBar(bar);
  ASSERT_TRUE(loader->canvas);
  EXPECT_EQ(loader->canvas.Get(), object->transform()->Find("Canvas")->gameObject());
  int ran = 0;
  for (const char* name : {"InGame / Load", "OutGame / Load"})
    loader->sequenceList.push_back({[&] { ++ran; }, name, true});
  // The test queues the steps itself, so it also tells the bar how many there are; this 2 is the
  // total in both texts below.
  bar->SetTotalCount(2);
  // A single frame runs just the first step, which gives 1/2 and 50.00% with that step's name
  // still on display.
  host.Step();
  EXPECT_EQ("1/2 (50.00%)", bar->perText->text());
  EXPECT_EQ("InGame / Load", bar->whatText->text());
  // Waits for the loader's own flag instead of a fixed number of frames; the limit ends the wait
  // if the flag never comes.
  host.RunUntil([&] { return loader->loadCompleted; }, 20);
  EXPECT_EQ(2, ran);
  EXPECT_EQ("2/2 (100.00%)", bar->perText->text());
  // Hiding comes after completion, not with it: the full bar is still readable above, and the
  // frames here let the loader put it away.
  host.StepFrames(2);
  EXPECT_FALSE(bar->gameObject()->activeSelf());
  EXPECT_FALSE(loader->canvas->activeSelf());
}

TEST_F(UiTemplatesTest, TheNoticesLocksAndCurrencyPromptsAreWiredToTheirParts) {
  // Both toasts use the same script and the same inner layout and differ in their name, which each
  // has to report as its own.
  for (const char* name : {"UI_Information", "UI_TopInformation"}) {
    SCOPED_TRACE(name);
    engine::GameObject* toast = engine::Instantiate(std::string("PopUpPools/") + name);
    ASSERT_TRUE(toast);
    auto* script = toast->GetComponent<UI_Information>();
    ASSERT_TRUE(script);
    EXPECT_EQ(script->viewText.Get(), Part<engine::TextMeshText>(toast, "Panel/Text"));
    EXPECT_EQ(script->image_bg.Get(), Part<engine::Image>(toast, "Panel"));
    EXPECT_EQ(name, script->PopUpName());
    // Guards against content that leaves the time at zero, with which the toast would have no time
    // on screen.
    EXPECT_GT(script->duration_show, 0);
    // The fade-out colour has to be stored fully opaque.
    EXPECT_EQ(255, script->color_text_fadeout.a);
    // A toast never stands in the way of a touch.
    EXPECT_FALSE(script->image_bg->raycastTarget);
  }
  engine::GameObject* notice = engine::Instantiate("PopUpPools/UI_Level_Open_Info");
  ASSERT_TRUE(notice);
  ASSERT_TRUE(notice->GetComponent<UI_Level_Open_Info>());
  EXPECT_TRUE(notice->GetComponent<UI_Level_Open_Info>()->viewText);

  engine::GameObject* overlay = engine::Instantiate("UI/Common/UI_Level_Lock");
  ASSERT_TRUE(overlay);
  auto* lock = overlay->GetComponent<UI_Level_Lock>();
  ASSERT_TRUE(lock);
  // Comparing with the node at the path catches a reference that is set but points at the wrong
  // part, which a check for null would let through.
  EXPECT_EQ(lock->levelText.Get(), Part<engine::TextMeshText>(overlay, "Text_Level"));
  EXPECT_EQ(lock->image_bg.Get(), Part<engine::Image>(overlay, "Image_Bg"));
  EXPECT_EQ(lock->image_lock.Get(), Part<engine::Image>(overlay, "Image_Lock"));

  // Lists the buttons each prompt must have by their name under Panel, the prefix being added in
  // the loop. Only the request prompt has a confirm button; the others can just be closed.
  const struct {
    const char* name;
    std::vector<const char*> buttons;
  } prompts[] = {{"UI_PopUp_CurrencyRequest", {"Button_Confirm", "Button_Close"}},
                 {"UI_PopUp_CurrencyLack", {"Button_Close"}},
                 {"UI_Popup_CurrencyInfo", {"Button_Close"}},
                 {"UI_PopUp_CurrencyRequest_NeedGold", {"Button_Close"}},
                 {"UI_PopUp_CurrencyRequest_NeedDiamond", {"Button_Close"}}};
  for (const auto& prompt : prompts) {
    SCOPED_TRACE(prompt.name);
    engine::GameObject* popup = engine::Instantiate(std::string("PopUpPools/") + prompt.name);
    ASSERT_TRUE(popup);
    // Uses EXPECT rather than ASSERT, so one run reports every missing button, each with its name.
    for (const char* button : prompt.buttons)
      EXPECT_TRUE(Part<engine::Button>(popup, std::string("Panel/") + button)) << button;
  }
  EXPECT_TRUE(engine::Instantiate("PopUpPools/UI_PopUp_CurrencyRequest")
                  ->GetComponent<UI_PopUp_CurrencyRequest>()
                  ->text);
  EXPECT_TRUE(engine::Instantiate("PopUpPools/UI_Popup_CurrencyInfo")
                  ->GetComponent<UI_Popup_CurrencyInfo>()
                  ->Currency);

  // The manager's root template also carries the item effect, so whoever instantiates that root
  // gets both.
  engine::GameObject* root = engine::Instantiate(UIPopUpManager::RootTemplate);
  ASSERT_TRUE(root);
  auto* effect = root->GetComponent<UI_PopUp_GetItemEffect>();
  ASSERT_TRUE(effect);
  // Pins the effect's settings, so a change to either number shows up here.
  EXPECT_FLOAT_EQ(20, effect->dropSpreadRadius);
  EXPECT_FLOAT_EQ(0.7f, effect->dropGetSecond);
}

TEST_F(UiTemplatesTest, TheOptionServerAndProfilePopupsHaveTheButtonsAndPartsTheirScriptsTake) {
  // Paths here start at the popup's root, unlike those of the currency prompts, because the option
  // popup nests its buttons deeper. They must match the content letter for letter, including the
  // mixed spellings such as Button_Close, btn_Close and sendButton.
  const struct {
    const char* name;
    std::vector<const char*> buttons;
  } popups[] = {
      {"UI_GameOption",
       {"Rect_PopUp/Button_Close", "Rect_PopUp/Rect_Contents/panel_Line1/Button_CameraShaking",
        "Rect_PopUp/Rect_Contents/panel_Line2/Button_HitEffect",
        "Rect_PopUp/Rect_Contents/panel_Line2/Button_HitText",
        "Rect_PopUp/Rect_Contents/panel_Line2/Button_ItemEffect",
        "Rect_PopUp/Rect_Contents/panel_Line2/Button_SkillEffect",
        "Rect_PopUp/Rect_Contents/panel_Line2/Button_Shadow",
        "Rect_PopUp/Rect_Contents/panel_Line2/Button_ETCEffect",
        "Rect_PopUp/Rect_Contents/panel_Buttons/Button_Language",
        "Rect_PopUp/Rect_Contents/panel_Buttons/Button_Account",
        "Rect_PopUp/Rect_Contents/panel_Buttons/Button_Login",
        "Rect_PopUp/Rect_Contents/panel_Buttons/Button_ContactUs",
        "Rect_PopUp/Rect_Contents/panel_Buttons/Button_SelectServer"}},
      {"UI_GameOption_Language",
       {"Panel/Button_English", "Panel/Button_Korean", "Panel/Button_Japanese",
        "Panel/Button_ChineseSimplified", "Panel/Button_ChineseTraditional", "Panel/Button_German",
        "Panel/Button_Russian", "Panel/Button_French", "Panel/Button_Close",
        "Panel/Btn_TranslationSuggestion"}},
      {"UI_PopUp_GMMessage_Send", {"Panel/sendButton", "Panel/Button_Close"}},
      {"UI_PopUp_SelectServer", {"Panel/Button_Recommend", "Panel/Button_All", "Panel/Button_Close"}},
      {"UI_GameProfile", {"Panel/btnChangeNickname", "Panel/Button_Account", "Panel/Button_Close"}},
      {"UI_PopUp_SetNickName", {"Panel/Button_OK", "Panel/btn_Close"}},
      {"UI_PopUp_SetNickName_Notice", {"Panel/Button_OK"}},
      {"UI_Popup_UserName", {"Panel/Button_OK", "Panel/Button_Cancel"}},
      {"UI_Popup_Coupon", {"Panel/Button_OK", "Panel/Button_Close"}},
      {"UI_Popup_Coupon_Notice", {"Panel/Button_OK"}}};
  for (const auto& popup : popups) {
    SCOPED_TRACE(popup.name);
    engine::GameObject* object = engine::Instantiate(std::string("PopUpPools/") + popup.name);
    ASSERT_TRUE(object);
    for (const char* button : popup.buttons) EXPECT_TRUE(Part<engine::Button>(object, button)) << button;
  }
  // A fresh instance, separate from the one the loop made, this time to look at the script's own
  // references instead of the nodes.
  auto* options = engine::Instantiate("PopUpPools/UI_GameOption")->GetComponent<UI_GameOption>();
  ASSERT_TRUE(options);
  // The braced list takes the addresses of fields that all have one type; a field of another type
  // won't compile here and belongs in the check below.
  for (const auto* part :
       {&options->btnMusicOn, &options->btnMusicOff, &options->btnSoundEffectOn, &options->btnSoundEffectOff,
        &options->btnCoupon, &options->obj_cameraShaking_on, &options->obj_cameraShaking_off,
        &options->obj_graphicoption_ETCEffect_low, &options->obj_graphicoption_ETCEffect_high,
        &options->panel_Line0, &options->panel_Line1, &options->panel_Line2})
    EXPECT_TRUE(*part);
  // Joined into one condition, so a failure says that some part is missing but not which one.
  EXPECT_TRUE(options->slider_CameraDistance && options->slider_GraphicOption && options->Rect_PopUp &&
              options->Rect_Contents && options->text_appVersion);
  auto* select =
      engine::Instantiate("PopUpPools/UI_PopUp_SelectServer")->GetComponent<UI_PopUp_SelectServer>();
  ASSERT_TRUE(select);
  // Both panels are needed by the lines that follow, so the test stops here instead of going
  // through a null reference.
  ASSERT_TRUE(select->Panel_Recommend_Server_ && select->Panel_All_Server_);
  EXPECT_TRUE(select->Panel_Recommend_Server_->scroller);
  EXPECT_TRUE(select->Panel_All_Server_->scroller);
  // The list of all servers is split up by a tab strip with a scroller of its own; the recommended
  // panel isn't asked for one.
  ASSERT_TRUE(select->Panel_All_Server_->Tab);
  EXPECT_TRUE(select->Panel_All_Server_->Tab->scroller);
  // The rows are templates of their own, named by a constant on their class, and not part of the
  // popup, so they have to be checked separately.
  auto* cell = engine::Instantiate(Item_SelectServer::Template)->GetComponent<Item_SelectServer>();
  ASSERT_TRUE(cell);
  EXPECT_TRUE(cell->UserNickname && cell->CharacterImg && cell->Icon && cell->NewTag && cell->Server_text);
  EXPECT_TRUE(engine::Instantiate(Item_SelectServerGroup::Template)
                  ->GetComponent<Item_SelectServerGroup>()
                  ->ServerRange);
  auto* profile = engine::Instantiate("PopUpPools/UI_GameProfile")->GetComponent<UI_GameProfile>();
  ASSERT_TRUE(profile);
  EXPECT_TRUE(profile->img_profile && profile->slider_exp && profile->text_exp && profile->text_level &&
              profile->text_id && profile->text_Nickname && profile->btnChangeNickname);
  ASSERT_TRUE(profile->_btn_levellock_uesrNickName);
  // A lock reference alone isn't enough: with another key, the nickname button would follow the
  // unlock condition of a different feature.
  EXPECT_EQ(SystemOpenKey::SystemOpen_Nickname, profile->_btn_levellock_uesrNickName->_systemOpenKey);
  auto* notice = engine::Instantiate("PopUpPools/UI_PopUp_SetNickName_Notice")
                     ->GetComponent<UI_PopUp_SetNickName_Notice>();
  ASSERT_TRUE(notice);
  // The number of texts is fixed by the content, so adding or removing a line in the notice means
  // changing this count too.
  EXPECT_EQ(6u, notice->infoTexts.size());
}

}  // namespace
}  // namespace halvane
