/*
 * Checks the localization service on small tables and on the sample content, the text objects
 * bound to it, and the font library that its font terms name. The service is one shared instance,
 * so the fixture resets it before and after each test. Many table texts are also read with
 * nlohmann::json, and the service must give the same translations or the same error. A bound text
 * takes its term in the current language, fills in its parameters and gets its font from a
 * registered source.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/FontAsset.h"
#include "platform/Localization.h"
#include "support/TestSupport.h"

namespace platform {
namespace {

// Korean uses the parameters in the other order, which shows that they are filled by name, and its
// empty cell stands for a missing translation.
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
  // Counts the requests, so that a source registered twice can be seen to be asked once.
  int asked = 0;
  FontAsset* LoadFromBundle(std::string_view path, AssetType) override {
    ++asked;
    return fonts.Find(path);
  }
};

class LocalizationTest : public ::testing::Test {
 protected:
  // The order matters: SetCurrentLanguage refuses a language that the loaded tables do not name,
  // so the table has to come first.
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
  // The language French is well formed and only the cell after it is wrong, so the service may not
  // take over parts of a table before the whole of it has been read.
  EXPECT_FALSE(service.LoadText(R"({"languages": ["French"], "terms": {"Hello": {"French": 3}}})", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(service.HasLanguage("French"));
  EXPECT_EQ("Hello {[0]}, {[0]} and {[1]}", service.GetTranslation("Hello"));
  EXPECT_FALSE(service.LoadText("{\"languages\": [", &error));
}

// What the general JSON reader makes of a table, read the way the service has always read one:
// the tables of the usual form are read by a scan of their own, which must give the same.
struct TableRead {
  // Set last by ReadByDocument; while it is false, languages and terms may hold what was read
  // before the failure.
  bool ok = false;
  std::string error;
  std::vector<std::string> languages;
  std::map<std::string, std::map<std::string, std::string>> terms;
};
TableRead ReadByDocument(std::string_view text) {
  TableRead read;
  try {
    const auto doc = nlohmann::json::parse(text);
    // The library walks a lone string as a single element, so "languages": "English" reads as a
    // list of one. In the same way items() numbers an array, and terms given as an array get the
    // keys 0, 1 and so on. The service has to follow these readings too.
    for (const auto& name : doc.at("languages")) read.languages.push_back(name.get<std::string>());
    // Languages are read before terms, so a table with faults in both reports the one in its
    // languages.
    for (const auto& [key, cells] : doc.at("terms").items())
      for (const auto& [language, cell] : cells.items()) read.terms[key][language] = cell.get<std::string>();
    read.ok = true;
  } catch (const std::exception& e) {
    read.error = e.what();
  }
  return read;
}

// Reads the table with the service and expects what the general reader makes of it.
void ExpectReadAsTheDocumentSays(Localization& service, const std::string& text) {
  const TableRead expected = ReadByDocument(text);
  // Without the reset, terms of the previous text could answer for this one.
  service.Reset();
  std::string error;
  // A failed ASSERT leaves this helper only, so the caller's loop still goes on to its next text.
  ASSERT_EQ(expected.ok, service.LoadText(text, &error)) << error;
  if (!expected.ok) {
    // The message must match word for word, not just the refusal, and a refused table leaves the
    // service empty.
    EXPECT_EQ(expected.error, error);
    EXPECT_TRUE(service.Languages().empty());
    return;
  }
  // The service lists a repeated language once, at its first place: English, English, Korean
  // becomes English, Korean.
  std::vector<std::string> languages;
  for (const std::string& language : expected.languages)
    if (std::find(languages.begin(), languages.end(), language) == languages.end())
      languages.push_back(language);
  EXPECT_EQ(languages, service.Languages());
  for (const auto& [term, cells] : expected.terms) {
    for (const auto& [language, cell] : cells) {
      // The general reader keeps an empty cell as an empty string, while the service reports it as
      // no translation.
      EXPECT_EQ(cell.empty() ? std::nullopt : std::optional<std::string>(cell),
                service.GetTranslation(term, language))
          << term << " " << language;
    }
    EXPECT_EQ(std::nullopt, service.GetTranslation(term, "Klingon"));
  }
  EXPECT_EQ(std::nullopt, service.GetTranslation("NoSuchTerm", "English"));
}

TEST_F(LocalizationTest, EveryTableReadsAsTheGeneralReaderReadsIt) {
  // Of two equal keys the later one replaces the earlier value whole, so a second "terms" drops
  // the first. The byte cases sit at the edges of UTF-8: F4 8F BF BF is the last code point,
  // U+10FFFF, while an overlong form, a surrogate, a value past that end and a cut sequence are
  // malformed.
  const std::string cases[] = {
      R"({"languages": ["English", "Korean"], "terms": {"A": {"English": "a", "Korean": "가"}, "B": {}}})",
      "\r\n{\t\"terms\" :{ \"A\" : { \"English\" : \"\" } } ,\n \"languages\":[ ] }\r\n",
      R"({"languages": ["English", "English", "Korean"], "terms": {"A": {"Korean": "\u00e9 \ud83d\ude00 \"q\" \\ \n"}}})",
      R"({"languages": ["English"], "terms": {"A": {"English": "one"}, "A": {"English": "two"}}})",
      R"({"languages": ["English"], "terms": {"A": {"English": "one", "English": "two"}}})",
      R"({"languages": ["English"], "terms": {"A": {"English": "one"}}, "terms": {"B": {"English": "b"}}})",
      R"({"$comment": "x", "languages": ["English"], "terms": {"A": {"English": "a"}}})",
      "\xEF\xBB\xBF{\"languages\": [\"English\"], \"terms\": {\"A\": {\"English\": \"a\"}}}",
      "{\"languages\": [\"English\"], \"terms\": {\"A\": {\"English\": \"\xF0\x9F\x98\x80 \x7F \xE2\x82\xAC "
      "\xF4\x8F\xBF\xBF\"}}}",
      R"({"languages": "English", "terms": {"A": {"English": "a"}}})",
      R"({"languages": ["English"], "terms": [{"English": "a"}]})",
      R"({"languages": ["English"], "terms": {"A": "a"}})",
      R"({"languages": ["English"], "terms": {"A": {"English": 3}}})",
      R"({"languages": [7], "terms": {}})",
      "{\"languages\": [\"English\"], \"terms\": {\"A\": {\"English\": \"\xC0\xAF\"}}}",
      "{\"languages\": [\"English\"], \"terms\": {\"A\": {\"English\": \"\xED\xA0\x80\"}}}",
      "{\"languages\": [\"English\"], \"terms\": {\"A\": {\"English\": \"\xF4\x90\x80\x80\"}}}",
      "{\"languages\": [\"English\"], \"terms\": {\"A\": {\"English\": \"cut \xE2\x82\"}}}",
      "{\"languages\": [\"English\"], \"terms\": {\"A\": {\"English\": \"tab\tinside\"}}}",
      R"({"languages": ["English"], "terms": {"A": {"English": "a"}}} x)",
      R"({"languages": ["English"], "terms": {"A": {"English": "a"}},})",
      R"({"languages": ["English"], "terms": {"A": {"English": "a"}})",
      R"({"languages": ["English"]})",
      R"({})",
      "",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    ExpectReadAsTheDocumentSays(service, text);
  }
}

TEST_F(LocalizationTest, LongCellsReadAsTheGeneralReaderReadsThem) {
  // The scan goes eight plain characters at a time: a quote, an escape, a control character or
  // a multi-byte sequence at each place of such a window, and a text ending at each place, must
  // read as the general reader reads it.
  const std::string marks[] = {"\\\"", "\\n", "\\u0041", "\t", "\x01", "\x7F", "\xC3\xA9", "\xE2\x82\xAC",
                               "\xF0\x9F\x98\x80", "\xC3", "\x80", "\"", "\\"};
  for (const std::string& mark : marks) {
    // With 0 to 17 letters ahead, the mark falls on each place of two windows counted from the
    // cell's start, and on the first two places of a third.
    for (size_t before = 0; before < 18; ++before) {
      // The tail varies as well, which moves the end of the cell: 12 letters before give one z
      // after. With 0 or 11 before there is no tail, and the lone backslash then escapes the
      // closing quote.
      const std::string cell = std::string(before, 'a') + mark + std::string(before % 11, 'z');
      SCOPED_TRACE(cell);
      ExpectReadAsTheDocumentSays(
          service, R"({"languages": ["English"], "terms": {"Term": {"English": ")" + cell + R"("}}})");
    }
  }
  // Key and value grow together through two windows and into a third. At length 0 the key is
  // empty, which is still a term, and the empty value reads as missing.
  for (size_t length = 0; length < 20; ++length) {
    SCOPED_TRACE(length);
    ExpectReadAsTheDocumentSays(service, R"({"languages": ["English"], "terms": {")" + std::string(length, 'k') +
                                             R"(": {"English": ")" + std::string(length, 'v') + R"("}}})");
  }
}

TEST_F(LocalizationTest, ParametersFillEveryNamedPlace) {
  const auto lookup = [](std::string_view name) -> std::optional<std::string> {
    if (name == "0") return "5";
    if (name == "1") return "x";
    return std::nullopt;
  };
  // A name the lookup does not know keeps its placeholder, and one that is not closed is copied as
  // it stands.
  EXPECT_EQ("5 and 5 x {[2]}", Localization::ApplyParameters("{[0]} and {[0]} {[1]} {[2]}", lookup));
  EXPECT_EQ("open {[0", Localization::ApplyParameters("open {[0", lookup));
}

TEST_F(LocalizationTest, BoundTextFollowsLanguageAndParameters) {
  // Declared before the text object and so destroyed after it, which keeps the fonts alive for as
  // long as the text points at one.
  LibrarySource source;
  source.fonts.Add("font_en", {{32, 126}});
  source.fonts.Add("font_kr", {{0xAC00, 0xD7A3}});
  service.AddSource(&source);
  service.AddSource(&source);  // once

  TextObject text;
  // The parameters are in place before the terms are set, so the first text shown is already
  // filled.
  text.GetOrAddParams().SetParameterValue("0", "5", false);
  text.GetOrAddParams().SetParameterValue("1", "x", false);
  text.GetOrAddLocalize().SetTerms("Hello", "GameFont");
  EXPECT_EQ("Hello 5, 5 and x", text.text);
  ASSERT_NE(nullptr, text.font);
  EXPECT_EQ("font_en", text.font->Name());
  EXPECT_EQ(1, source.asked);

  // No call on the text follows: changing the language alone must renew both its words and its
  // font.
  ASSERT_TRUE(service.SetCurrentLanguage("Korean"));
  EXPECT_EQ("안녕 x 5", text.text);
  EXPECT_EQ("font_kr", text.font->Name());

  // Without the false passed earlier, setting a parameter refreshes the shown text at once.
  text.GetOrAddParams().SetParameterValue("1", "y");
  EXPECT_EQ("안녕 y 5", text.text);

  // A term without a translation in the new language leaves the shown text alone.
  text.GetOrAddLocalize().SetTerms("OnlyEnglish", "");
  EXPECT_EQ("안녕 y 5", text.text);

  // The service outlives this local source and holds its address, so the source must be taken out
  // before it goes out of scope.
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
    // GameFont holds the name of a font in fonts.json, so renaming a font there means changing
    // these cells as well.
    const auto font = service.GetTranslation("GameFont");
    ASSERT_TRUE(font.has_value()) << language;
    EXPECT_NE(nullptr, fonts.Find(*font)) << *font;
    for (std::string_view key : {"DurationInfo_Days", "DurationInfo_Hours", "DurationInfo_Minutes"})
      EXPECT_TRUE(service.HasTranslation(key)) << language << " " << key;
  }
}

TEST(FontAssetTest, FallbacksAreSearchedInOrderAndCyclesEnd) {
  FontLibrary fonts;
  // These references are used after further Add calls and stored as fallback pointers, so the
  // library must keep its fonts at fixed addresses.
  FontAsset& cn = fonts.Add("font_cn", {{32, 126}, {0x4E00, 0x9FFF}});
  FontAsset& tw = fonts.Add("font_tw", {{32, 126}});
  FontAsset& dynamic = fonts.Add("font_cn_dynamic", {{0x3000, 0x303F}, {0x4E00, 0x9FFF}});
  cn.fallbackFontTable = {&tw, &dynamic};
  // Closes the cycle: font_tw falls back to font_cn, which falls back to font_tw.
  tw.fallbackFontTable = {&cn};

  // Both font_cn and font_cn_dynamic cover this character; the one reached first wins.
  EXPECT_EQ(&cn, tw.FindFontFor(U'中'));
  // Neither font_tw nor font_cn covers U+3002, so the search goes on through font_cn's own
  // fallbacks, past font_tw, to the dynamic font.
  EXPECT_EQ(&dynamic, tw.FindFontFor(U'。'));
  // No font covers it, so the search must end by itself in spite of the cycle.
  EXPECT_EQ(nullptr, tw.FindFontFor(U'가'));
  EXPECT_TRUE(tw.HasCharacters("ab 中。"));
  EXPECT_FALSE(cn.HasCharacters("中가"));
}

TEST(FontAssetTest, Utf8RoundTripAndMalformedBytes) {
  EXPECT_EQ(U"a가😀", DecodeUtf8("a가😀"));
  EXPECT_EQ("a가😀", EncodeUtf8(U"a가😀"));
  // The literal is split because a is a hex digit and would otherwise be read as part of the
  // escape before it.
  EXPECT_EQ(U"\uFFFD\uFFFDa", DecodeUtf8("\xC0\xAF"
                                         "a"));        // overlong '/'
  EXPECT_EQ(U"\uFFFD\uFFFD", DecodeUtf8("\xE3\x81"));  // truncated: one per byte
}

TEST(FontAssetTest, MalformedLibraryAddsNothing) {
  FontLibrary fonts;
  std::string error;
  // Font a is well formed, but the range of b runs backwards from 5 to 1, and that keeps a out as
  // well.
  EXPECT_FALSE(fonts.LoadText(R"({"fonts": {"a": [[1, 2]], "b": [[5, 1]]}})", &error));
  EXPECT_TRUE(fonts.Fonts().empty());
  EXPECT_FALSE(fonts.LoadFile("/nonexistent/fonts.json", &error));
}

}  // namespace
}  // namespace platform
