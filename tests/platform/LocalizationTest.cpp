#include <gtest/gtest.h>

#include <string>

#include "platform/FontAsset.h"
#include "platform/Localization.h"
#include "support/TestSupport.h"

namespace platform {
namespace {

constexpr std::string_view kTable = R"({
  "languages": ["English", "Korean"],
  "terms": {
    "Hello": { "English": "Hello {[0]}, {[0]} and {[1]}", "Korean": "안녕 {[1]} {[0]}" },
    "OnlyEnglish": { "English": "Only", "Korean": "" },
    "GameFont": { "English": "font_en", "Korean": "font_kr" }
  }
})";

// Hands out fonts of a small library by name.
class LibrarySource final : public LocalizationAssetSource {
 public:
  FontLibrary fonts;
  int asked = 0;
  FontAsset* LoadFromBundle(std::string_view path, AssetType) override {
    ++asked;
    return fonts.Find(path);
  }
};

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service.Reset();
    ASSERT_TRUE(service.LoadText(kTable));
    ASSERT_TRUE(service.SetCurrentLanguage("English"));
  }
  void TearDown() override { service.Reset(); }
  Localization& service = Localization::Instance();
};

TEST_F(LocalizationTest, TranslationsByLanguageWithEmptyCellsMissing) {
  struct Case {
    std::string_view language, term;
    std::optional<std::string> expected;
  } cases[] = {
      {"English", "OnlyEnglish", "Only"},
      {"Korean", "OnlyEnglish", std::nullopt},
      {"Korean", "GameFont", "font_kr"},
      {"English", "NoSuchTerm", std::nullopt},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(service.SetCurrentLanguage(c.language));
    EXPECT_EQ(c.expected, service.GetTranslation(c.term)) << c.language << " " << c.term;
  }
}

TEST_F(LocalizationTest, UnknownLanguageOrBadTableChangesNothing) {
  EXPECT_FALSE(service.SetCurrentLanguage("Klingon"));
  EXPECT_EQ("English", service.CurrentLanguage());

  std::string error;
  EXPECT_FALSE(service.LoadText(R"({"languages": ["French"], "terms": {"Hello": {"French": 3}}})", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(service.HasLanguage("French"));
  EXPECT_EQ("Hello {[0]}, {[0]} and {[1]}", service.GetTranslation("Hello"));
  EXPECT_FALSE(service.LoadText("{\"languages\": [", &error));
}

TEST_F(LocalizationTest, ParametersFillEveryNamedPlace) {
  const auto lookup = [](std::string_view name) -> std::optional<std::string> {
    if (name == "0") return "5";
    if (name == "1") return "x";
    return std::nullopt;
  };
  EXPECT_EQ("5 and 5 x {[2]}", Localization::ApplyParameters("{[0]} and {[0]} {[1]} {[2]}", lookup));
  EXPECT_EQ("open {[0", Localization::ApplyParameters("open {[0", lookup));
}

TEST_F(LocalizationTest, BoundTextFollowsLanguageAndParameters) {
  LibrarySource source;
  source.fonts.Add("font_en", {{32, 126}});
  source.fonts.Add("font_kr", {{0xAC00, 0xD7A3}});
  service.AddSource(&source);
  service.AddSource(&source);  // once

  TextObject text;
  text.GetOrAddParams().SetParameterValue("0", "5", false);
  text.GetOrAddParams().SetParameterValue("1", "x", false);
  text.GetOrAddLocalize().SetTerms("Hello", "GameFont");
  EXPECT_EQ("Hello 5, 5 and x", text.text);
  ASSERT_NE(nullptr, text.font);
  EXPECT_EQ("font_en", text.font->Name());
  EXPECT_EQ(1, source.asked);

  ASSERT_TRUE(service.SetCurrentLanguage("Korean"));
  EXPECT_EQ("안녕 x 5", text.text);
  EXPECT_EQ("font_kr", text.font->Name());

  text.GetOrAddParams().SetParameterValue("1", "y");
  EXPECT_EQ("안녕 y 5", text.text);

  // A term without a translation in the new language leaves the shown text alone.
  text.GetOrAddLocalize().SetTerms("OnlyEnglish", "");
  EXPECT_EQ("안녕 y 5", text.text);

  service.RemoveSource(&source);
  EXPECT_FALSE(service.HasSource(&source));
}

TEST_F(LocalizationTest, SampleContentHasEveryLanguageAndItsFont) {
  service.Reset();
  std::string error;
  ASSERT_TRUE(service.LoadDirectory(testsupport::SourceDir() / "content/localization", &error)) << error;
  FontLibrary fonts;
  ASSERT_TRUE(fonts.LoadFile(testsupport::SourceDir() / "content/fonts/fonts.json", &error)) << error;
  for (std::string_view language :
       {"English", "Korean", "Japanese", "Chinese", "Chinese/Taiwan", "French", "German", "Russian"}) {
    ASSERT_TRUE(service.SetCurrentLanguage(language)) << language;
    const auto font = service.GetTranslation("GameFont");
    ASSERT_TRUE(font.has_value()) << language;
    EXPECT_NE(nullptr, fonts.Find(*font)) << *font;
    for (std::string_view key : {"DurationInfo_Days", "DurationInfo_Hours", "DurationInfo_Minutes"})
      EXPECT_TRUE(service.HasTranslation(key)) << language << " " << key;
  }
}

TEST(FontAssetTest, FallbacksAreSearchedInOrderAndCyclesEnd) {
  FontLibrary fonts;
  FontAsset& cn = fonts.Add("font_cn", {{32, 126}, {0x4E00, 0x9FFF}});
  FontAsset& tw = fonts.Add("font_tw", {{32, 126}});
  FontAsset& dynamic = fonts.Add("font_cn_dynamic", {{0x3000, 0x303F}, {0x4E00, 0x9FFF}});
  cn.fallbackFontTable = {&tw, &dynamic};
  tw.fallbackFontTable = {&cn};

  EXPECT_EQ(&cn, tw.FindFontFor(U'中'));
  EXPECT_EQ(&dynamic, tw.FindFontFor(U'。'));
  EXPECT_EQ(nullptr, tw.FindFontFor(U'가'));
  EXPECT_TRUE(tw.HasCharacters("ab 中。"));
  EXPECT_FALSE(cn.HasCharacters("中가"));
}

TEST(FontAssetTest, Utf8RoundTripAndMalformedBytes) {
  EXPECT_EQ(U"a가😀", DecodeUtf8("a가😀"));
  EXPECT_EQ("a가😀", EncodeUtf8(U"a가😀"));
  EXPECT_EQ(U"\uFFFD\uFFFDa", DecodeUtf8("\xC0\xAF"
                                         "a"));        // overlong '/'
  EXPECT_EQ(U"\uFFFD\uFFFD", DecodeUtf8("\xE3\x81"));  // truncated: one per byte
}

TEST(FontAssetTest, MalformedLibraryAddsNothing) {
  FontLibrary fonts;
  std::string error;
  EXPECT_FALSE(fonts.LoadText(R"({"fonts": {"a": [[1, 2]], "b": [[5, 1]]}})", &error));
  EXPECT_TRUE(fonts.Fonts().empty());
  EXPECT_FALSE(fonts.LoadFile("/nonexistent/fonts.json", &error));
}

}  // namespace
}  // namespace platform
