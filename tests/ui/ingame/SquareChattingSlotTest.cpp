// The HUD template's chat slot holds the plaza's chat panel, hidden, wired to its parts, and
// the list's items read no tags.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/Widgets.h"
#include "hub/SquareChattingLink.h"
#include "platform/Localization.h"
#include "presentation/StageEffectsInstall.h"
#include "realtime/ChatChannelBodies.h"
#include "realtime/UI_SquareChatting.h"
#include "support/TestSupport.h"
#include "ui/ContentComponentTypes.h"
#include "ui/ingame/OutGame.h"
#include "window/GameWindow.h"

namespace halvane {
namespace {

// Takes the chat panel from its slot in the HUD and checks it on several levels: the wiring of its
// parts, the text of its list items, sending by key and by button, and the picture it draws. The
// component types are registered and the UI templates loaded once for the whole suite, while
// GoogleTest builds a new fixture, and so a new host, for each test. Tests that need a usable
// panel get it from OpenedPanel, which builds the HUD and opens the slot's panel. Part then looks
// up children by path, to compare with the panel's own fields.
class SquareChattingSlotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterContentComponentTypes();
    // Templates left loaded by an earlier suite in the same process are dropped first.
    engine::DataTemplates::UnloadAll();
    ASSERT_TRUE(
        engine::DataTemplates::LoadFolder((testsupport::SourceDir() / "content/templates/ui").string()));
  }
  static void TearDownTestSuite() { engine::DataTemplates::UnloadAll(); }

  template <class T>
  static T* Part(engine::GameObject* root, std::string_view path) {
    // Null stands for both a missing child and a child without the component.
    engine::Transform* child = root->transform()->Find(path);
    return child ? child->GetComponent<T>() : nullptr;
  }

  // The HUD with its panel opened as the plaza opens it, under an event system.
  UI_SquareChatting* OpenedPanel() {
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    OutGame* hud = OutGame::MakeOrFind();
    EXPECT_TRUE(hud);
    // The cast gives null if the slot holds some other type.
    auto* panel = hud ? dynamic_cast<UI_SquareChatting*>(hud->ui_SquareChatting.Get()) : nullptr;
    EXPECT_TRUE(panel);
    // An ASSERT can't be used in a function that returns a value, so a failure comes back as null
    // and the calling test asserts on it.
    if (!panel) return nullptr;
    panel->gameObject()->SetActive(true);
    panel->Init(1);
    host.Step();
    return panel;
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

  // These compare addresses: each field must point at the very component under this panel's own
  // child, not just at one of the same type.
  EXPECT_EQ(panel->mLoopListView.Get(), Part<engine::RecyclingScroller>(object, "LoopListView"));
  EXPECT_EQ(panel->Text_Message.Get(), Part<engine::InputField>(object, "InputField_Message"));
  EXPECT_EQ(panel->Button_Send.Get(), Part<engine::Button>(object, "Button_Send"));
  ASSERT_EQ(panel->slider_SizeControl.Get(), Part<engine::Slider>(object, "Slider_SizeControl"));
  // The rect that gets resized is the panel's own, not a child's.
  EXPECT_EQ(panel->Rect_Scale.Get(), object->GetComponent<engine::RectTransform>());
  // The slider runs over the panel's height bounds, starting at its base height.
  const engine::Slider& slider = *panel->slider_SizeControl;
  EXPECT_FLOAT_EQ(panel->minHeight, slider.minValue);
  EXPECT_FLOAT_EQ(panel->maxHeight, slider.maxValue);
  EXPECT_FLOAT_EQ(panel->baseHeight, slider.value());
  // The slider's start value and the panel's actual height must agree.
  EXPECT_FLOAT_EQ(panel->baseHeight, panel->Rect_Scale->sizeDelta().y);
  ASSERT_TRUE(panel->Text_Message->textComponent);
  EXPECT_FALSE(panel->Text_Message->textComponent->richText());

  engine::Destroy(hud->gameObject());
  host.Step();
  // The link is read after a step, so it has until the end of that step to clear.
  EXPECT_EQ(nullptr, SquareChattingLink::Current()) << "no HUD, no panel";
}

TEST_F(SquareChattingSlotTest, EveryListItemShowsNameAndLineAsTyped) {
  for (std::string_view path :
       {UI_SquareChatting::ItemSelf, UI_SquareChatting::ItemOther, UI_SquareChatting::ItemEntry}) {
    // Names the template in any failure message, since all three run through the same checks.
    SCOPED_TRACE(path);
    engine::GameObject* object = engine::Instantiate(path);
    ASSERT_TRUE(object);
    auto* item = object->GetComponent<UI_SquareChattingItem>();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Text_Name.Get(), Part<engine::TextMeshText>(object, "Text_Name"));
    EXPECT_EQ(item->Text_Message.Get(), Part<engine::TextMeshText>(object, "Text_Message"));
    ChatMsgInfo line;
    // Both strings carry markup. With rich text on, the tags would style the line instead of
    // showing; here they must come back character for character.
    line.mStrNickName = "<color=red>Boss</color>";
    line.mSrtMsg = "<size=200>big</size>";
    item->SetLine(line);
    EXPECT_EQ("<color=red>Boss</color>", item->Text_Name->text());
    EXPECT_EQ("<size=200>big</size>", item->Text_Message->text());
    EXPECT_FALSE(item->Text_Name->richText());
    EXPECT_FALSE(item->Text_Message->richText());
  }
}

TEST_F(SquareChattingSlotTest, EnterOrTheSendButtonSendsTheTypedLineAndATapElsewhereDoesNot) {
  UI_SquareChatting* panel = OpenedPanel();
  ASSERT_TRUE(panel);
  const std::string field = "OutGame/ui_SquareChatting/InputField_Message";
  engine::UiDriver finger;
  ASSERT_TRUE(finger.Tap(field));
  // The typed text goes to the field that the tap before it focused.
  finger.Type("hello plaza");
  finger.Enter();
  EXPECT_EQ(1, panel->sentLines());
  EXPECT_EQ("", panel->Text_Message->text());

  ASSERT_TRUE(finger.Tap(field));
  finger.Type("second");
  // This tap takes the focus away from the field. The count must stay at 1 and the text must stay
  // in place, ready for the button.
  finger.Tap("OutGame/ui_SquareChatting/LoopListView");
  EXPECT_EQ(1, panel->sentLines()) << "leaving the field keeps the line";
  EXPECT_EQ("second", panel->Text_Message->text());
  ASSERT_TRUE(finger.Tap("OutGame/ui_SquareChatting/Button_Send"));
  // Tapping the button also leaves the field, yet the line goes out once: the count moves from 1
  // to 2.
  EXPECT_EQ(2, panel->sentLines());
  EXPECT_EQ("", panel->Text_Message->text());
}

TEST_F(SquareChattingSlotTest, TheOpenPanelIsDrawnWithTheOwnAndTheOtherLinesApart) {
  // The last argument 0 keeps a driver already set in the environment. SDL reads the variable when
  // video starts, so this comes before the window is opened.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  platform::Localization& texts = platform::Localization::Instance();
  texts.Reset();
  ASSERT_TRUE(texts.LoadFile(testsupport::SourceDir() / "content/localization/ui.json"));
  // The language is fixed before the panel opens, because the button's caption is compared with
  // its English text.
  texts.SetCurrentLanguage("English");
  UI_SquareChatting* panel = OpenedPanel();
  ASSERT_TRUE(panel);
  EXPECT_EQ("Send", Part<engine::TextMeshText>(panel->gameObject(), "Button_Send/Text")->text());
  // Without a hub the own account reads 0.
  for (const auto& [sender, text] : std::vector<std::pair<int32_t, std::string>>{
           {5, "<b>hello</b> from the square"}, {0, "my own line"}}) {
    Data_ChattingChannel_Info info;
    info.userID = sender;
    info.msgType = ChatMsgType::Str;
    info.message = text;
    info.name = "User_" + std::to_string(sender);
    panel->GetMsgFromPhoton(info);
  }
  // Each round takes in events, advances the engine, then draws, so the screenshot shows the state
  // after the last step.
  for (int i = 0; i < 5; ++i) {
    window->PumpEvents(host.engine());
    host.Step(0.02);
    window->DrawFrame();
  }
  testsupport::TempDir temp;
  const std::filesystem::path file = temp.path() / "square-chatting.png";
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
  // If the variable holds a path, the picture is copied there for viewing, replacing a file of
  // that name.
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT_CHAT"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(nullptr, loaded);
  // RGBA32 puts the bytes in memory as red, green, blue, alpha on either byte order, which the
  // four-byte indexing below relies on.
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  // A pixel just inside the node's left edge, half way up.
  auto pixel = [&](const std::string& path) {
    const auto rect = engine::UiDriver::ScreenRect(path);
    EXPECT_TRUE(rect) << path;
    const int x = rect ? static_cast<int>(rect->x + 3) : 0;
    // The rect counts up from the bottom of the screen and the surface's rows count down from the
    // top, so y is flipped. With a picture 720 high, a rect at y 100 and height 40 is read at row
    // 720 - 1 - 120 = 599. A missing rect is reported and falls back to pixel 0, 0.
    const int y = rect ? picture->h - 1 - static_cast<int>(rect->y + rect->height / 2) : 0;
    // The pitch is the length of a row in bytes and may include padding, so it is used instead of
    // width times 4.
    const auto* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  const std::string content = "OutGame/ui_SquareChatting/LoopListView/Content/";
  const auto send = pixel("OutGame/ui_SquareChatting/Button_Send");
  EXPECT_GT(send[2], send[0] + 100) << "the send button is blue";
  const auto other = pixel(content + "ItemPrefab_Other_0");
  const auto own = pixel(content + "ItemPrefab_Self_1");
  EXPECT_GT(own[2], other[2] + 20) << "the own line is tinted apart";
  EXPECT_NE(other, pixel("OutGame/ui_SquareChatting/InputField_Message"));
  SDL_FreeSurface(picture);
  // The texts are a single shared instance, so the English table is cleared for the tests that
  // follow.
  texts.Reset();
}

}  // namespace
}  // namespace halvane
