// The HUD template's chat slot holds the plaza's chat panel, hidden, wired to its parts, and
// the list's items read no tags.
#include <gtest/gtest.h>

#include <string_view>

#include "core/hub/SquareChattingLink.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/Widgets.h"
#include "net/realtime/UI_SquareChatting.h"
#include "presentation/StageEffectsInstall.h"
#include "support/TestSupport.h"
#include "ui/ingame/OutGame.h"

namespace halvane {
namespace {

class SquareChattingSlotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterContentComponentTypes();
    engine::DataTemplates::UnloadAll();
    ASSERT_TRUE(
        engine::DataTemplates::LoadFolder((testsupport::SourceDir() / "content/templates/ui").string()));
  }
  static void TearDownTestSuite() { engine::DataTemplates::UnloadAll(); }

  template <class T>
  static T* Part(engine::GameObject* root, std::string_view path) {
    engine::Transform* child = root->transform()->Find(path);
    return child ? child->GetComponent<T>() : nullptr;
  }

  engine::TestHost host;
};

TEST_F(SquareChattingSlotTest, TheHudsSlotHoldsTheHiddenPanelWiredToItsParts) {
  OutGame* hud = OutGame::MakeOrFind();
  ASSERT_TRUE(hud);
  auto* panel = dynamic_cast<UI_SquareChatting*>(hud->ui_SquareChatting.Get());
  ASSERT_NE(nullptr, panel) << "the slot holds the real panel, not a stand-in";
  engine::GameObject* object = panel->gameObject();
  EXPECT_EQ(object, hud->transform()->Find("ui_SquareChatting")->gameObject());
  EXPECT_FALSE(object->activeSelf()) << "hidden until the plaza opens it";
  // The hidden panel is the HUD's panel already, as the plaza's driver and the chat find it.
  EXPECT_EQ(panel, SquareChattingLink::Current());
  EXPECT_EQ(panel, UI_SquareChatting::GetChattingUI());

  EXPECT_EQ(panel->mLoopListView.Get(), Part<engine::RecyclingScroller>(object, "LoopListView"));
  EXPECT_EQ(panel->Text_Message.Get(), Part<engine::InputField>(object, "InputField_Message"));
  EXPECT_EQ(panel->Button_Send.Get(), Part<engine::Button>(object, "Button_Send"));
  ASSERT_EQ(panel->slider_SizeControl.Get(), Part<engine::Slider>(object, "Slider_SizeControl"));
  EXPECT_EQ(panel->Rect_Scale.Get(), object->GetComponent<engine::RectTransform>());
  // The slider runs over the panel's height bounds, starting at its base height.
  const engine::Slider& slider = *panel->slider_SizeControl;
  EXPECT_FLOAT_EQ(panel->minHeight, slider.minValue);
  EXPECT_FLOAT_EQ(panel->maxHeight, slider.maxValue);
  EXPECT_FLOAT_EQ(panel->baseHeight, slider.value());
  EXPECT_FLOAT_EQ(panel->baseHeight, panel->Rect_Scale->sizeDelta.y);
  ASSERT_TRUE(panel->Text_Message->textComponent);
  EXPECT_FALSE(panel->Text_Message->textComponent->richText);

  engine::Destroy(hud->gameObject());
  host.Step();
  EXPECT_EQ(nullptr, SquareChattingLink::Current()) << "no HUD, no panel";
}

TEST_F(SquareChattingSlotTest, EveryListItemShowsNameAndLineAsTyped) {
  for (std::string_view path :
       {UI_SquareChatting::ItemSelf, UI_SquareChatting::ItemOther, UI_SquareChatting::ItemEntry}) {
    SCOPED_TRACE(path);
    engine::GameObject* object = engine::Instantiate(path);
    ASSERT_TRUE(object);
    auto* item = object->GetComponent<UI_SquareChattingItem>();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Text_Name.Get(), Part<engine::TextMeshText>(object, "Text_Name"));
    EXPECT_EQ(item->Text_Message.Get(), Part<engine::TextMeshText>(object, "Text_Message"));
    ChatMsgInfo line;
    line.mStrNickName = "<color=red>Boss</color>";
    line.mSrtMsg = "<size=200>big</size>";
    item->SetLine(line);
    EXPECT_EQ("<color=red>Boss</color>", item->Text_Name->text);
    EXPECT_EQ("<size=200>big</size>", item->Text_Message->text);
    EXPECT_FALSE(item->Text_Name->richText);
    EXPECT_FALSE(item->Text_Message->richText);
  }
}

}  // namespace
}  // namespace halvane
