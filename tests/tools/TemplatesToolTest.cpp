/*
 * Runs the halvane-templates tool against the source tree's content and against small fixtures in
 * temporary folders, calling both its command entry point and the functions beneath it. One group
 * builds an index or pack, loads the same content with and without it, and compares what comes
 * out. Another feeds the check good and broken content and matches the report lines and exit
 * codes: 0 for done, 1 for failed work, 2 for a request it cannot accept. The last test
 * instantiates a shipped screen and taps it. Loaded templates are global state, so comparisons
 * unload before each load and the fixture unloads after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "battle/skills/SkillComponentTypes.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/camera/Projection.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/Widgets.h"
#include "halvane-templates/TemplatesTool.h"
#include "platform/Localization.h"
#include "presentation/PresentationInstall.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using halvane::TemplatesTool::CheckContent;

namespace {

// The parent folders are made first because an ofstream does not create them. The stream is a
// temporary, so it is flushed and closed when the statement ends and the file can be read on the
// next line. An existing file is replaced whole.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

class TemplatesToolTest : public ::testing::Test {
 protected:
  // Runs even when a fatal assertion returns early from a test body, so templates loaded by one
  // test do not stay registered for the next.
  void TearDown() override { engine::DataTemplates::UnloadAll(); }
};

// The template walk over the shipped content: every data template builds and every tile set
// names templates that exist.
TEST_F(TemplatesToolTest, TheSampleContentChecksOut) {
  const auto report = CheckContent(testsupport::SourceDir() / "content");
  // Turns each report line into a failure of its own, so a broken content file is named in the
  // output instead of showing up as a bare false.
  for (const std::string& line : report.errors) ADD_FAILURE() << line;
  EXPECT_TRUE(report.ok);
  // The counts are floors, not exact values, so adding content leaves the test passing while a
  // walk that finds next to nothing fails.
  EXPECT_GE(report.templates, 9u);
  EXPECT_GE(report.tileSets, 1u);
  EXPECT_EQ(1u, engine::DataTemplates::Paths().count("Tiles/Tile_MobSpawn"));
}

// The index the content build writes gives a start the very paths skimming the shipped templates
// finds, and the command writes it whole.
TEST_F(TemplatesToolTest, TheContentsIndexHoldsWhatSkimmingFinds) {
  const fs::path content = testsupport::SourceDir() / "content";
  const std::string templates = (content / "templates").string();
  testsupport::TempDir dir;
  // The "out" folder does not exist yet, so the command has to create it before writing.
  const fs::path indexFile = dir.path() / "out" / engine::DataTemplates::IndexFileName;
  ASSERT_EQ(
      0, halvane::TemplatesTool::Run({"index", "--content", content.string(), "--out", indexFile.string()}));
  // The same index is produced in memory, to compare with the file byte for byte. The file is
  // opened in binary so that no newline translation can alter either side of the comparison.
  std::string written;
  ASSERT_TRUE(halvane::TemplatesTool::WriteIndex(content, written));
  std::ifstream in(indexFile, std::ios::binary);
  EXPECT_EQ(written, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));

  // Both loads start from nothing. Without the second unload, paths left by the skim would still
  // be registered and could hide an entry the index lacks.
  engine::DataTemplates::UnloadAll();
  ASSERT_TRUE(engine::DataTemplates::IndexFolder(templates));
  const std::set<std::string> skimmed = engine::DataTemplates::Paths();
  engine::DataTemplates::UnloadAll();
  ASSERT_TRUE(engine::DataTemplates::IndexFolder(templates, indexFile.string()));
  EXPECT_EQ(skimmed, engine::DataTemplates::Paths());
  EXPECT_EQ(1u, skimmed.count("Tiles/Tile_MobSpawn"));
  // Every template file is in it, each with the paths it defines.
  size_t files = 0;
  // The comparison yields 0 or 1, so folders and files with other extensions add nothing to the
  // sum.
  for (const auto& entry : fs::recursive_directory_iterator(templates))
    files += entry.path().extension() == ".json";
  size_t named = 0;
  // A file's entry is recognised as a line starting with F and a tab. The leading newline is part
  // of the pattern, so an F and tab in the middle of a line do not count, and neither would an
  // entry on the very first line. Searching on from at + 1 finds each match once.
  for (size_t at = written.find("\nF\t"); at != std::string::npos; at = written.find("\nF\t", at + 1))
    ++named;
  EXPECT_EQ(files, named);
  // Leaving out --out is a usage error, hence 2 and not 1.
  EXPECT_EQ(2, halvane::TemplatesTool::Run({"index", "--content", content.string()}));
}

// The pack the content build writes reads, for every shipped template, to the very node tree and
// merged description its JSON reads to, and a start with it reads no template from JSON.
TEST_F(TemplatesToolTest, EveryContentTemplateReadsFromThePackAsFromItsJson) {
  const fs::path content = testsupport::SourceDir() / "content";
  const std::string templates = (content / "templates").string();
  testsupport::TempDir dir;
  const fs::path indexFile = dir.path() / engine::DataTemplates::IndexFileName;
  const fs::path packFile = dir.path() / "out" / engine::DataTemplates::PackFileName;
  ASSERT_EQ(
      0, halvane::TemplatesTool::Run({"index", "--content", content.string(), "--out", indexFile.string()}));
  ASSERT_EQ(0,
            halvane::TemplatesTool::Run({"pack", "--content", content.string(), "--out", packFile.string()}));
  EXPECT_EQ(2, halvane::TemplatesTool::Run({"pack", "--content", content.string()}));

  // Loads the templates from an empty state and returns path to description. An empty pack name is
  // the JSON run. The log capture spans both the indexing and the describing, so a line logged by
  // either one fails the test.
  const auto readAll = [&](const std::string& pack, bool expectPacked) {
    engine::DataTemplates::UnloadAll();
    engine::LogCapture log;
    EXPECT_TRUE(engine::DataTemplates::IndexFolder(templates, indexFile.string(), pack));
    std::map<std::string, std::string> described;
    const std::set<std::string> paths = engine::DataTemplates::Paths();
    for (const std::string& path : paths) {
      engine::TemplateRegistry::Global().MakeDeferred(path);
      // Starts as the opposite of what is expected, so the check below passes only if Describe
      // really sets it. For the pack run it begins false and must come back true.
      bool packed = !expectPacked;
      described[path] = engine::DataTemplates::Describe(path, &packed);
      EXPECT_FALSE(described[path].empty()) << path;
      EXPECT_EQ(expectPacked, packed) << path;
    }
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
    return described;
  };
  const auto fromJson = readAll("", false);
  const auto fromPack = readAll(packFile.string(), true);
  // Guards the comparison against passing on nothing: two empty maps would agree in every respect.
  ASSERT_GE(fromJson.size(), 100u);
  ASSERT_EQ(fromJson.size(), fromPack.size());
  // Equal sizes do not prove equal keys, so a path missing from the pack makes at() throw and
  // fails the test. Comparing inside EXPECT_TRUE prints just the path on a mismatch, not two whole
  // descriptions.
  for (const auto& [path, description] : fromJson) EXPECT_TRUE(description == fromPack.at(path)) << path;
}

// The character models' and the skills' packs the same: every template of the folder the start
// loads at once reads from its pack as from its JSON, with no line.
TEST_F(TemplatesToolTest, EveryModelAndSkillReadsFromItsFoldersPackAsFromItsJson) {
  const fs::path content = testsupport::SourceDir() / "content";
  testsupport::TempDir dir;
  // A folder the pack command does not accept is refused as a usage error, even with a valid
  // --out.
  EXPECT_EQ(2, halvane::TemplatesTool::Run({"pack", "--content", content.string(), "--folder", "tiles",
                                            "--out", (dir.path() / "tiles.pack").string()}));
  // The least field is the smallest number of templates the folder must yield, which keeps an
  // empty or barely read folder from comparing equal to itself.
  const struct {
    const char* folder;
    const char* packName;
    size_t least;
  } folders[] = {{"models", halvane::ModelsPackFileName, 20}, {"skills", halvane::SkillsPackFileName, 5}};
  for (const auto& f : folders) {
    SCOPED_TRACE(f.folder);
    const fs::path packFile = dir.path() / f.packName;
    ASSERT_EQ(0, halvane::TemplatesTool::Run({"pack", "--content", content.string(), "--folder", f.folder,
                                              "--out", packFile.string()}));
    const auto readAll = [&](const std::string& pack, bool expectPacked) {
      engine::DataTemplates::UnloadAll();
      engine::LogCapture log;
      // Unlike the index test, this goes through LoadFolder, which gets the content subfolder and
      // the pack made from that same subfolder.
      EXPECT_TRUE(engine::DataTemplates::LoadFolder((content / f.folder).string(), pack));
      std::map<std::string, std::string> described;
      for (const std::string& path : engine::DataTemplates::Paths()) {
        engine::TemplateRegistry::Global().MakeDeferred(path);
        bool packed = !expectPacked;
        described[path] = engine::DataTemplates::Describe(path, &packed);
        EXPECT_EQ(expectPacked, packed) << path;
      }
      for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
      return described;
    };
    const auto fromJson = readAll("", false);
    const auto fromPack = readAll(packFile.string(), true);
    ASSERT_GE(fromJson.size(), f.least);
    ASSERT_EQ(fromJson.size(), fromPack.size());
    for (const auto& [path, description] : fromJson) EXPECT_TRUE(description == fromPack.at(path)) << path;
  }
}

// The localisation tables' pack the content build writes is the one the start takes for the
// content's tables.
TEST_F(TemplatesToolTest, TheLocalizationPackIsTakenForTheContentsTables) {
  const fs::path content = testsupport::SourceDir() / "content";
  testsupport::TempDir dir;
  const fs::path packFile = dir.path() / platform::Localization::PackFileName;
  ASSERT_EQ(0, halvane::TemplatesTool::Run({"pack", "--content", content.string(), "--folder", "localization",
                                            "--out", packFile.string()}));
  platform::Localization& texts = platform::Localization::Instance();
  // The tables live in a process-wide instance, so whatever an earlier test loaded is dropped
  // before the pack is tried.
  texts.Reset();
  engine::LogCapture log;
  std::string error;
  EXPECT_TRUE(texts.LoadDirectory(content / "localization", packFile, &error)) << error;
  // Successful loading alone would not show where the texts came from; this separates a pack that
  // was taken from a load that went through without it.
  EXPECT_TRUE(texts.HoldsPack());
  EXPECT_TRUE(texts.GetTranslation("DurationInfo_Days", "English").has_value());
  for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
  // The fixture's teardown unloads templates but not texts, so the instance is emptied here.
  texts.Reset();
}

// Each case breaks one thing in a folder of its own, so the faults cannot mix. The check must
// fail, one of its lines must contain the expected fragment, and the command must turn the same
// content into exit 1.
TEST_F(TemplatesToolTest, ABrokenFixtureFailsTheCheckAndTheCommand) {
  struct Case {
    const char* file;
    const char* text;
    // A fragment, not a whole message: it may stand anywhere in any of the report's lines.
    const char* fault;
  };
  const Case cases[] = {
      {"templates/a.json", R"({"templates": {"Tiles/X": {"components": [{"type": "NoSuchType"}]}}})",
       "unknown component type"},
      {"templates/deeper/b.json", R"({"templates": {"Tiles/Y": {"base": "Tiles/Missing"}}})",
       "Tiles/Missing"},
      {"tiles/Room.json", R"({"name": "Room", "tiles": [{"id": 1, "template": "Tiles/Nowhere"}]})",
       "names no template 'Tiles/Nowhere'"},
      {"tiles/Other.json", R"({"name": "NotOther", "tiles": []})", "differs from its file name"},
      {"tiles/Bad.json", R"({"name": "Bad", "tiles": [{"id": "one"}]})", "Bad.json"},
      {"templates/npc.json", R"({"templates": {"Tiles/N": {"components": [{"type": "EncounterNPC"}]}}})",
       "a map NPC without a sprite renderer"},
      {"templates/ui.json",
       R"({"templates": {"UI/Bare": {"components": [{"type": "Canvas"}], "children": [{"name": "Icon", "components": [{"type": "Image"}]}]}}})",
       "the widget 'Icon' has no RectTransform"},
      {"templates/ui.json",
       R"({"templates": {"UI/Odd": {"components": [{"type": "Image", "fields": {"type": "Round"}}]}}})",
       "Image.type"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    // A sound template sits beside each broken file, so the cases that only write under tiles
    // still have a templates folder to be checked against.
    Write(dir.path() / "templates" / "good.json", R"({"templates": {"Tiles/Good": {}}})");
    Write(dir.path() / c.file, c.text);
    const auto report = CheckContent(dir.path());
    EXPECT_FALSE(report.ok) << c.file;
    bool named = false;
    for (const std::string& line : report.errors) named = named || line.find(c.fault) != std::string::npos;
    EXPECT_TRUE(named) << c.file << ": " << (report.errors.empty() ? "(no error)" : report.errors[0]);
    EXPECT_EQ(1, halvane::TemplatesTool::Run({"check", "--content", dir.path().string()})) << c.file;
  }
}

// The child in a.json names a base defined in z.json. Were files built strictly one by one in name
// order, Tiles/Parent would be unknown when Tiles/Child needs it.
TEST_F(TemplatesToolTest, AFileMayExtendOneThatSortsAfterIt) {
  testsupport::TempDir dir;
  Write(dir.path() / "templates" / "a.json", R"({"templates": {"Tiles/Child": {"base": "Tiles/Parent"}}})");
  Write(dir.path() / "templates" / "z.json",
        R"({"templates": {"Tiles/Parent": {"components": [{"type": "BoxCollider"}]}}})");
  const auto report = CheckContent(dir.path());
  for (const std::string& line : report.errors) ADD_FAILURE() << line;
  EXPECT_TRUE(report.ok);
  EXPECT_EQ(2u, report.templates);
  // The stamp's folder is absent beforehand, so a passing check must create both the folder and
  // the file.
  const fs::path stamp = dir.path() / "out" / "checked";
  EXPECT_EQ(
      0, halvane::TemplatesTool::Run({"check", "--content", dir.path().string(), "--stamp", stamp.string()}));
  EXPECT_TRUE(fs::exists(stamp));
}

// A screen the boot asks for by name, renamed by one letter in its file: the content is refused,
// naming it, before a start reaches a lobby without it.
TEST_F(TemplatesToolTest, ContentWithoutAScreenTheBootNamesIsRefused) {
  testsupport::TempDir dir;
  fs::copy(testsupport::SourceDir() / "content" / "templates", dir.path() / "templates", fs::copy_options::recursive);
  const fs::path lobby = dir.path() / "templates" / "ui" / "lobby" / "MainMenu.json";
  std::ifstream in(lobby);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // Closed before Write opens the same path again and truncates it.
  in.close();
  const size_t key = text.find("\"UI/Lobby/MainMenu\":");
  // The search includes the colon, so it finds the name where it is a key and not where it is a
  // value. If the key were absent, replace would be given npos and throw.
  ASSERT_NE(std::string::npos, key);
  // 19 is the key with its two quotes: 17 characters of UI/Lobby/MainMenu plus 2. The colon stays,
  // so the file is still valid JSON and only the name differs.
  text.replace(key, 19, "\"UI/Lobby/MainMenx\"");
  Write(lobby, text);
  const auto report = CheckContent(dir.path());
  EXPECT_FALSE(report.ok);
  bool named = false;
  for (const std::string& line : report.errors)
    named = named || line.find("no template \"UI/Lobby/MainMenu\", which the boot instantiates by name") !=
                         std::string::npos;
  EXPECT_TRUE(named);
}

// The build relies on the command's exit: what it was not asked clearly, or could not do, fails.
TEST_F(TemplatesToolTest, TheCheckCommandRefusesWhatItCannotDo) {
  testsupport::TempDir dir;
  Write(dir.path() / "templates" / "a.json", R"({"templates": {"Tiles/One": {"components": []}}})");
  const std::string content = dir.path().string();
  const fs::path folder = dir.path() / "a-folder";
  fs::create_directories(folder);
  Write(dir.path() / "a-file", "x");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // 1 when the request is well formed but the stamp cannot be written, 2 when the arguments
    // themselves are unusable, 0 for --help.
    int exit;
  };
  const std::vector<Case> cases = {
      {"--help", {"--help"}, 0},
      {"a stamp that is a folder", {"check", "--content", content, "--stamp", folder.string()}, 1},
      {"a stamp under a file",
       {"check", "--content", content, "--stamp", (dir.path() / "a-file" / "s").string()},
       1},
      {"a stamp with no value", {"check", "--content", content, "--stamp"}, 2},
      {"an empty stamp", {"check", "--content", content, "--stamp", ""}, 2},
      {"a stray word", {"check", "--content", content, "stray"}, 2},
      {"no command", {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.exit, halvane::TemplatesTool::Run(c.args));
  }
  // The refused stamp must leave the existing folder in place, neither removed nor replaced by a
  // file.
  EXPECT_TRUE(fs::is_directory(folder));
}

// The content's own screen, read by the machinery the stage reads its templates with and tapped
// by path as a finger would on a phone and on a tablet: each tap reaches its own button only.
TEST_F(TemplatesToolTest, TheContentsButtonColumnTakesEachTapOnEveryScreen) {
  // Reads the shipped templates before Instantiate asks for one of them by name further down, and
  // stops at once if they are not sound.
  ASSERT_TRUE(CheckContent(testsupport::SourceDir() / "content").ok);
  const char* buttons[] = {"Button_Start", "Button_Options", "Button_Quit"};
  struct Screen {
    float width, height;
  } screens[] = {{1080, 1920}, {1536, 2048}};
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.width);
    // Built anew for each screen size and destroyed at the end of the pass, with the size set
    // before the column is instantiated.
    engine::TestHost host;
    engine::Screen::SetSize(screen.width, screen.height);
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* column = engine::Instantiate("UI/ButtonColumn");
    ASSERT_TRUE(column);
    // One step runs before any rectangle is measured or tapped.
    host.Step();
    std::vector<std::string> heard;
    for (const char* name : buttons) {
      auto* button = column->transform()
                         ->Find(std::string("Column/") + name)
                         ->gameObject()
                         ->GetComponent<engine::Button>();
      ASSERT_TRUE(button) << name;
      // The list is captured by reference so that all three handlers share it; the name is
      // captured by value because the loop variable changes with each pass.
      button->onClick.Subscribe([&heard, name] { heard.push_back(name); });
    }
    engine::UiDriver driver;
    for (const char* name : buttons) {
      // The driver's path starts at the root object's name, while the Find above is relative to
      // the column's own transform and so starts at Column.
      const std::string path = std::string("ButtonColumn/Column/") + name;
      ASSERT_TRUE(engine::UiDriver::IsShown(path)) << path;
      const auto rect = engine::UiDriver::ScreenRect(path);
      ASSERT_TRUE(rect);
      // Inside the screen, the whole reference fitting it.
      EXPECT_GE(rect->xMin(), 0);
      EXPECT_LE(rect->xMax(), screen.width);
      EXPECT_GT(rect->height, 100);
      // Emptied before each tap, so the comparison below demands exactly one entry: a second
      // button hearing the tap, or the same one firing twice, would fail it.
      heard.clear();
      EXPECT_TRUE(driver.Tap(path));
      EXPECT_EQ(std::vector<std::string>{name}, heard);
    }
    // A tap on the dimmed backdrop's corner reaches none of them.
    heard.clear();
    engine::EventSystem* system = engine::EventSystem::current();
    // Two events at the same point make up the tap: the third field is true for the press, then
    // false for the release.
    system->ProcessPointer({0, {5, 5}, true, {}, true});
    system->ProcessPointer({0, {5, 5}, false, {}, true});
    EXPECT_TRUE(heard.empty());
  }
}

}  // namespace
