#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "UiTestSupport.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextMeasurer.h"

namespace {

using engine::GameObject;
using engine::TextMeshText;

// Every character half an em wide, lines 1.2 em apart: at size 20, 10 px a character and 24 px
// a line.
class UiTextTest : public ::testing::Test {
 protected:
  TextMeshText* Text(const std::string& content, base::Vector2 box) {
    GameObject* canvas = uitest::MakeCanvas("Canvas");
    auto* rt = uitest::MakeRect(canvas, "Label", {}, box);
    auto* text = rt->gameObject()->AddComponent<TextMeshText>();
    text->SetText(content);
    text->SetFontSize(20);
    return text;
  }
  engine::TestHost host;
  engine::ScopedTextMeasurer measurer{std::make_shared<engine::FixedAdvanceMeasurer>(0.5f, 1.2f)};
};

TEST_F(UiTextTest, WrapsAtSpacesAndMeasuresItsLines) {
  TextMeshText* text = Text("aaaa bbbb cccc", {100, 200});
  const auto laid = text->Layout();
  ASSERT_EQ(2u, laid.lines.size());
  EXPECT_EQ("aaaa bbbb", laid.lines[0].utf8());
  EXPECT_EQ("cccc", laid.lines[1].utf8());
  EXPECT_FLOAT_EQ(48, laid.height);
  EXPECT_FLOAT_EQ(48, text->preferredHeight());
  EXPECT_FLOAT_EQ(140, text->preferredWidth());
  text->SetEnableWordWrapping(false);
  EXPECT_EQ(1u, text->Layout().lines.size());
}

TEST_F(UiTextTest, BreaksBetweenIdeographsAndInsideAWordTooLongForALine) {
  struct Case {
    const char* text;
    float width;
    std::string shown;
  } cases[] = {
      {"\xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4\xEB\x9D\xBC\xEB\xA7\x88", 30,  // five Hangul syllables
       "\xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4\n\xEB\x9D\xBC\xEB\xA7\x88"},
      {"\xE3\x81\x82\xE3\x81\x84\xE6\xBC\xA2\xE5\xAD\x97", 20,  // kana and Han
       "\xE3\x81\x82\xE3\x81\x84\n\xE6\xBC\xA2\xE5\xAD\x97"},
      {"abcdefghij", 40, "abcd\nefgh\nij"},
      {"one\ntwo three", 100, "one\ntwo three"},
      {"ab  cd", 20, "ab\ncd"},  // spaces at a break take no room on either line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.shown, Text(c.text, {c.width, 500})->displayedText());
  }
}

TEST_F(UiTextTest, BestFitFindsTheLargestSizeThatFits) {
  TextMeshText* text = Text("abcdefghij", {100, 24});
  text->SetEnableAutoSizing(true);
  text->SetFontSizeMin(10);
  text->SetFontSizeMax(40);
  EXPECT_FLOAT_EQ(20, text->fontSizeUsed());
  // Nothing fits: the smallest size.
  text->SetText(std::string(50, 'x'));
  EXPECT_FLOAT_EQ(10, text->fontSizeUsed());
}

TEST_F(UiTextTest, TagsColourTheTextAndTakeNoRoom) {
  TextMeshText* text = Text("<color=red>x</color>", {100, 100});
  EXPECT_FLOAT_EQ(10, text->preferredWidth());
  EXPECT_EQ("x", text->displayedText());
  const auto laid = text->Layout();
  ASSERT_EQ(1u, laid.lines[0].colors.size());
  EXPECT_EQ(base::Color::red(), *laid.lines[0].colors[0]);

  struct Case {
    const char* text;
    std::string shown;
  } cases[] = {
      {"a<color=#00FF0080>b</color>c", "abc"},
      {"<b>bold</b> <size=40>big</size><br>next", "bold big\nnext"},
      {"<color=mauve>x</color>", "<color=mauve>x"},  // an unknown colour is text, its closing tag is not
      {"1 < 2 <unknown>", "1 < 2 <unknown>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.shown, engine::Utf32ToUtf8(engine::ParseRichText(c.text).chars)) << c.text;
  const auto rich = engine::ParseRichText("a<color=#00FF0080>b</color>c");
  EXPECT_FALSE(rich.colors[0].has_value());
  EXPECT_NEAR(128 / 255.0f, rich.colors[1]->a, 1e-6f);
  EXPECT_FALSE(rich.colors[2].has_value());
}

TEST_F(UiTextTest, OverflowEndsWithAnEllipsisOrCutsTheLines) {
  TextMeshText* text = Text("abcdefghij", {50, 24});
  text->SetEnableWordWrapping(false);
  text->SetOverflowMode(engine::TextOverflow::Ellipsis);
  EXPECT_EQ("abcd\xE2\x80\xA6", text->displayedText());
  EXPECT_TRUE(text->isTextTruncated());
  text->SetEnableWordWrapping(true);
  text->SetText("aa bb cc dd");
  text->SetOverflowMode(engine::TextOverflow::Truncate);
  EXPECT_EQ("aa bb", text->displayedText());
  text->SetOverflowMode(engine::TextOverflow::Ellipsis);
  EXPECT_EQ("aa b\xE2\x80\xA6", text->displayedText());
}

TEST_F(UiTextTest, NineAlignmentsPlaceTheLines) {
  TextMeshText* text = Text("ab", {100, 60});
  const auto laid = text->Layout();  // one line, 20 wide and 24 high, in a box around its centre
  struct Case {
    TextMeshText::Alignment alignment;
    float x, y;
  } cases[] = {
      {TextMeshText::Alignment::TopLeft, -50, 30 - 24},
      {TextMeshText::Alignment::Center, -10, -12},
      {TextMeshText::Alignment::BottomRight, 30, -30},
  };
  text->rectTransform()->SetPivot({0.5f, 0.5f});
  for (const Case& c : cases) {
    text->SetAlignment(c.alignment);
    const base::Vector2 at = text->LineOrigin(laid, 0);
    EXPECT_NEAR(c.x, at.x, 1e-4f);
    EXPECT_NEAR(c.y, at.y, 1e-4f);
  }
}

TEST_F(UiTextTest, JustifiedLinesSitOnTheMiddleRowStretchedAtSpacesAndLineSpacingMovesThem) {
  TextMeshText* text = Text("aaaa bbbb cccc", {100, 200});
  text->rectTransform()->SetPivot({0.5f, 0.5f});
  text->SetAlignment(TextMeshText::Alignment::Justified);
  text->SetLineSpacing(-5);  // a twentieth of the size 20: 1 unit less between the two lines
  const auto laid = text->Layout();
  ASSERT_EQ(2u, laid.lines.size());
  // The block is 47 high, centred in the 200-high box around 0.
  const base::Vector2 first = text->LineOrigin(laid, 0), second = text->LineOrigin(laid, 1);
  EXPECT_NEAR(-50, first.x, 1e-4f);
  EXPECT_NEAR(23.5f - 24, first.y, 1e-4f);
  EXPECT_NEAR(-50, second.x, 1e-4f);
  EXPECT_NEAR(23.5f - 48 + 1, second.y, 1e-4f);
  // "aaaa bbbb" is 90 wide: its one space takes the missing 10; the last line is not stretched.
  EXPECT_FLOAT_EQ(10, text->SpaceStretch(laid, 0));
  EXPECT_FLOAT_EQ(0, text->SpaceStretch(laid, 1));
  text->SetAlignment(TextMeshText::Alignment::Left);
  EXPECT_FLOAT_EQ(0, text->SpaceStretch(laid, 0));
  // Without spacing a left-aligned block sits as before.
  text->SetLineSpacing(0);
  EXPECT_NEAR(24 - 48, text->LineOrigin(laid, 1).y, 1e-4f);
}

// Counts the runs measured, answering as the fixed-advance measurer does.
class CountingMeasurer final : public engine::TextMeasurer {
 public:
  explicit CountingMeasurer(float advanceEm) : fixed_(advanceEm, 1.2f) {}
  float Width(std::string_view font, float size, std::u32string_view run) override {
    ++widths;
    return fixed_.Width(font, size, run);
  }
  float LineHeight(std::string_view font, float size) override { return fixed_.LineHeight(font, size); }
  int widths = 0;

 private:
  engine::FixedAdvanceMeasurer fixed_;
};

// A text is laid out once while nothing it is laid out from changes, and every change of what the
// layout reads (its text, a setting, its own or its parent's rectangle, the measurer) shows at once,
// as a text made afresh with the change shows it.
TEST_F(UiTextTest, LaysOutOnceAtRestAndAgainOnEveryChangeItReads) {
  auto counting = std::make_shared<CountingMeasurer>(0.5f);
  engine::ScopedTextMeasurer scoped(counting);
  GameObject* canvas = uitest::MakeCanvas("Canvas");
  engine::RectTransform* box = uitest::MakeRect(canvas, "Box", {}, {100, 200});
  engine::RectTransform* rt = uitest::MakeRect(box->gameObject(), "Label", {}, {});
  rt->SetAnchorMax({1, 1});  // as large as its box
  auto* text = rt->gameObject()->AddComponent<TextMeshText>();
  text->SetText("aaaa bbbb cccc");
  text->SetFontSize(20);
  EXPECT_EQ("aaaa bbbb\ncccc", text->displayedText());
  const int measured = counting->widths;
  EXPECT_GT(measured, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(2u, text->Layout().lines.size());
  EXPECT_EQ(measured, counting->widths) << "a text at rest was measured again";

  struct Case {
    const char* change;
    std::function<void()> apply;
    std::string shown;
    float size;
  } cases[] = {
      {"text", [&] { text->SetText("aa bb"); }, "aa bb", 20},
      {"parent's width",
       [&] {
         box->SetSizeDelta({40, 200});
       },
       "aa\nbb", 20},
      {"wrapping", [&] { text->SetEnableWordWrapping(false); }, "aa bb", 20},
      {"font size", [&] { text->SetFontSize(40); }, "aa bb", 40},
      {"overflow", [&] { text->SetOverflowMode(engine::TextOverflow::Ellipsis); }, "a\xE2\x80\xA6", 40},
      {"best fit",
       [&] {
         text->SetFontSizeMin(1);
         text->SetEnableAutoSizing(true);
       },
       "aa bb", 16},
      {"best fit's largest", [&] { text->SetFontSizeMax(10); }, "aa bb", 10},
      {"tags", [&] { text->SetText("<b>a</b>"); }, "a", 10},
      {"rich text", [&] { text->SetRichText(false); }, "<b>a</b>", 10},
      {"own height",
       [&] {
         box->SetSizeDelta({40, 5});
       },
       "<b>a</b>", 4.15f},
      {"measurer", [&] { engine::TextMeasurer::SetCurrent(std::make_shared<CountingMeasurer>(2.0f)); },
       "<b>a</b>", 2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.apply();
    EXPECT_EQ(c.shown, text->displayedText());
    EXPECT_FLOAT_EQ(c.size, text->fontSizeUsed());
  }
}

}  // namespace
