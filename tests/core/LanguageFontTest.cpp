/*
 * Tests how a language choice turns into a font, a service language and the release of the boot
 * wait. LocalizationDataManager holds the language, the font key and the font table, and
 * TextMeshFontAssetManager carries out the switch and serves fonts to the localization service.
 * The service, the device info and the loader link are global, so the fixture resets them around
 * each test. Fonts come from the shipped content, and Fill can leave some out to force the failure
 * paths.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/AppSwitch.h"
#include "core/LocalizationDataManager.h"
#include "core/StartLoaderLink.h"
#include "core/TextMeshFontAssetManager.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "platform/DeviceInfo.h"
#include "platform/Localization.h"
#include "platform/LogSink.h"
#include "support/TestSupport.h"

namespace halvane {
namespace {

using platform::SystemLanguage;

class FakeStartLoader final : public StartLoaderLink {
 public:
  bool completed = false;
  // Counts the releases, so a test can tell a single release from a repeated one.
  int released = 0;
  bool loadCompleted() const override { return completed; }
  void RunFirstSequence() override { ++released; }
};

class LanguageFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service.Reset();
    ASSERT_TRUE(service.LoadDirectory(testsupport::SourceDir() / "content/localization"));
    ASSERT_TRUE(fonts.LoadFile(testsupport::SourceDir() / "content/fonts/fonts.json"));
    StartLoaderLink::SetInstance(&loader);
  }
  void TearDown() override {
    StartLoaderLink::SetInstance(nullptr);
    platform::DeviceInfo::Instance().Reset();
    service.Reset();
  }
  // A manager as the hub's template fills it: every font, or all but the named ones.
  void Fill(LocalizationDataManager& data, std::initializer_list<std::string_view> without = {}) {
    // The manager gets raw pointers into the fixture's library, which outlives the managers that
    // the tests create locally.
    for (const auto& font : fonts.Fonts()) {
      if (std::find(without.begin(), without.end(), font->Name()) == without.end())
        data.fontAssets[font->Name()] = font.get();
    }
  }

  platform::Localization& service = platform::Localization::Instance();
  platform::FontLibrary fonts;
  FakeStartLoader loader;
};

TEST_F(LanguageFontTest, DeviceLanguageIsFilteredAndServiceStaysEnglishUntilFirstSwitch) {
  struct Case {
    // A device language without support of its own, here Spanish, falls back to English, as does
    // an unknown one.
    SystemLanguage device;
    SystemLanguage expected;
    std::string_view fontKey;
  } cases[] = {
      {SystemLanguage::Spanish, SystemLanguage::English, "font_en"},
      {SystemLanguage::Chinese, SystemLanguage::Chinese, "font_cn"},
      {SystemLanguage::ChineseTraditional, SystemLanguage::ChineseTraditional, "font_tw"},
      {SystemLanguage::Korean, SystemLanguage::Korean, "font_kr"},
      {SystemLanguage::Unknown, SystemLanguage::English, "font_en"},
  };
  for (const auto& c : cases) {
    // The manager picks up the device language when it is constructed, so the device has to be set
    // first.
    platform::DeviceInfo::Instance().SetLanguage(c.device);
    LocalizationDataManager data;
    EXPECT_EQ(c.expected, data.language) << static_cast<int>(c.device);
    EXPECT_EQ(c.fontKey, data.fontKey);
    // Building the manager sets its own language and font key but does not yet switch the service.
    EXPECT_EQ("English", service.CurrentLanguage());
  }
}

TEST_F(LanguageFontTest, SwitchTellsServiceTheLanguageName) {
  // Two system languages share the name "Chinese". Spanish comes after Russian on purpose:
  // "English" must then be a real switch and not a value left from before.
  struct Case {
    SystemLanguage language;
    std::string_view serviceName;
  } cases[] = {
      {SystemLanguage::Chinese, "Chinese"},
      {SystemLanguage::ChineseSimplified, "Chinese"},
      {SystemLanguage::ChineseTraditional, "Chinese/Taiwan"},
      {SystemLanguage::Japanese, "Japanese"},
      {SystemLanguage::French, "French"},
      {SystemLanguage::Russian, "Russian"},
      {SystemLanguage::Spanish, "English"},
  };
  LocalizationDataManager data;
  Fill(data);
  TextMeshFontAssetManager manager(data);
  for (const auto& c : cases) {
    manager.LoadFontAsset(c.language);
    EXPECT_EQ(c.serviceName, service.CurrentLanguage()) << static_cast<int>(c.language);
  }
}

TEST_F(LanguageFontTest, FallbacksAreAddedOnceInTableOrder) {
  LocalizationDataManager data;
  Fill(data);
  TextMeshFontAssetManager manager(data);
  // Six loads in all, so a fallback added on each switch would show up as a repeated name.
  for (int round = 0; round < 3; ++round) {
    manager.LoadFontAsset(SystemLanguage::ChineseSimplified);
    manager.LoadFontAsset(SystemLanguage::ChineseTraditional);
  }
  const auto names = [](const platform::FontAsset* font) {
    std::vector<std::string> out;
    for (const auto* f : font->fallbackFontTable) out.push_back(f->Name());
    return out;
  };
  // A font never appears in its own list: font_cn starts with font_tw, and font_tw starts with
  // font_cn.
  EXPECT_EQ((std::vector<std::string>{"font_tw", "font_cn_dynamic", "font_tw_dynamic"}),
            names(data.fontAssets["font_cn"]));
  EXPECT_EQ((std::vector<std::string>{"font_cn", "font_cn_dynamic", "font_tw_dynamic"}),
            names(data.fontAssets["font_tw"]));
  // English was not loaded, so its font got no fallbacks.
  EXPECT_TRUE(data.fontAssets["font_en"]->fallbackFontTable.empty());
  // The main font now draws what it lacked itself, even through the table loop.
  EXPECT_TRUE(data.fontAssets["font_tw"]->HasCharacters("中文。"));
  // The loader is not completed, so each of the six loads releases once.
  EXPECT_EQ(6, loader.released);
}

TEST_F(LanguageFontTest, MissingFontsStillReleaseTheBootWait) {
  {
    LocalizationDataManager data;
    // Just a fallback font is missing, which does not stop the switch.
    Fill(data, {"font_kr_dynamic"});
    TextMeshFontAssetManager manager(data);
    manager.LoadFontAsset(SystemLanguage::Korean);
    EXPECT_EQ("Korean", service.CurrentLanguage());
    EXPECT_EQ(1, loader.released);
  }
  {
    LocalizationDataManager data;
    // Here the main font itself is missing, so the service is not switched, but the boot wait must
    // still end or start-up would hang.
    Fill(data, {"font_jp"});
    TextMeshFontAssetManager manager(data);
    manager.LoadFontAsset(SystemLanguage::Japanese);
    EXPECT_EQ(SystemLanguage::Japanese, data.language);  // changed, but the service keeps its language
    EXPECT_EQ("font_jp", data.fontKey);
    // The block above finished in Korean, so English here is not a leftover from it.
    EXPECT_EQ("English", service.CurrentLanguage());
    EXPECT_EQ(2, loader.released);
    // With no font under the current key, the English font stands in.
    EXPECT_EQ(data.fontAssets["font_en"], data.GetCurrentFont());
  }
  loader.completed = true;  // after the hand-over to the lobby nothing is released
  LocalizationDataManager data;
  Fill(data);
  TextMeshFontAssetManager manager(data);
  manager.LoadFontAsset(SystemLanguage::German);
  EXPECT_EQ(2, loader.released);
}

TEST_F(LanguageFontTest, AssetSourceAnswersFontKeysOnly) {
  // Logging has to be on for the line counts below to mean anything.
  AppSwitch::Scoped switches(true);
  LocalizationDataManager data;
  Fill(data);
  TextMeshFontAssetManager manager(data);
  platform::LogCapture log;
  manager.OnEnable();
  manager.OnEnable();
  EXPECT_TRUE(service.HasSource(&manager));
  ASSERT_EQ(1u, log.Lines().size());  // added, and logged, once
  log.Clear();

  // The service can ask any source for any term, so a key that is not a font must give null and
  // stay out of the log.
  EXPECT_EQ(nullptr, manager.LoadFromBundle("Common_OK", platform::AssetType::Font));
  EXPECT_TRUE(log.Lines().empty());
  // The key alone decides: a font key gets its font even when a sprite is asked for, and the type
  // just appears in the log.
  EXPECT_EQ(data.fontAssets["font_kr"], manager.LoadFromBundle("font_kr", platform::AssetType::Sprite));
  EXPECT_TRUE(log.Contains("TextMeshFontAssetManager / LoadFromBundle() / Path: font_kr, Type: Sprite"));

  // A bound text takes the current language's font through the "GameFont" term.
  platform::TextObject text;
  text.GetOrAddLocalize().SetTerms("Common_OK", "GameFont");
  // The terms are set before the switch, so one load has to refresh both the text and its font.
  manager.LoadFontAsset(SystemLanguage::Korean);
  EXPECT_EQ("확인", text.text);
  EXPECT_EQ(data.fontAssets["font_kr"], text.font);

  // The service outlives this local manager, so its pointer has to be taken out before the manager
  // goes.
  manager.OnDisable();
  EXPECT_FALSE(service.HasSource(&manager));
}

TEST_F(LanguageFontTest, FontManagerOnTheHubObjectRegistersWhileEnabled) {
  engine::TestHost host;
  engine::GameObject* core = engine::GameObject::Create("Core");
  auto* data = core->AddComponent<LocalizationDataManager>();
  auto* manager = core->AddComponent<TextMeshFontAssetManager>(*data);
  host.Step();
  EXPECT_TRUE(service.HasSource(manager));
  // Switching the object off and on has to do for the component what the test above does by
  // calling OnEnable and OnDisable itself.
  core->SetActive(false);
  EXPECT_FALSE(service.HasSource(manager));
  core->SetActive(true);
  EXPECT_TRUE(service.HasSource(manager));
}

TEST_F(LanguageFontTest, TypedNamesKeepOnlyAllowedCharacters) {
  // Spaces survive just when the flag is set. English keeps the underscore but drops the hyphen,
  // the exclamation mark and Hangul. In the last Korean row the lone letters, the kanji, the
  // accented letter and the emoji go, while the full syllable, the space and the question mark
  // stay.
  struct Case {
    SystemLanguage language;
    std::string_view input;
    bool isSpace;
    std::string_view expected;
  } cases[] = {
      {SystemLanguage::English, "Hi there! a-b_c", false, "Hithereab_c"},
      {SystemLanguage::English, "Hi there! a-b_c", true, "Hi there! ab_c"},
      {SystemLanguage::Korean, "용사_01", false, "용사_01"},
      {SystemLanguage::English, "용사", false, ""},
      {SystemLanguage::Korean, "ㄱㅏ가 日本é😀?", true, "가 ?"},
  };
  // No fonts are filled in, as the filter depends just on the language.
  LocalizationDataManager data;
  for (const auto& c : cases) {
    data.language = c.language;
    EXPECT_EQ(c.expected, data.InputTextFilter(c.input, c.isSpace)) << c.input;
  }
}

}  // namespace
}  // namespace halvane
