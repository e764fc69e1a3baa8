#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/templates/DataTemplates.h"
#include "halvane-templates/TemplatesTool.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using halvane::TemplatesTool::CheckContent;

namespace {

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

class TemplatesToolTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::DataTemplates::UnloadAll(); }
};

// The template walk over the shipped content: every data template builds and every tile set
// names templates that exist.
TEST_F(TemplatesToolTest, TheSampleContentChecksOut) {
  const auto report = CheckContent(testsupport::SourceDir() / "content");
  for (const std::string& line : report.errors) ADD_FAILURE() << line;
  EXPECT_TRUE(report.ok);
  EXPECT_GE(report.templates, 9u);
  EXPECT_GE(report.tileSets, 1u);
  EXPECT_EQ(1u, engine::DataTemplates::Paths().count("Tiles/Tile_MobSpawn"));
}

TEST_F(TemplatesToolTest, ABrokenFixtureFailsTheCheckAndTheCommand) {
  struct Case {
    const char* file;
    const char* text;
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
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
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

TEST_F(TemplatesToolTest, AFileMayExtendOneThatSortsAfterIt) {
  testsupport::TempDir dir;
  Write(dir.path() / "templates" / "a.json", R"({"templates": {"Tiles/Child": {"base": "Tiles/Parent"}}})");
  Write(dir.path() / "templates" / "z.json",
        R"({"templates": {"Tiles/Parent": {"components": [{"type": "BoxCollider"}]}}})");
  const auto report = CheckContent(dir.path());
  for (const std::string& line : report.errors) ADD_FAILURE() << line;
  EXPECT_TRUE(report.ok);
  EXPECT_EQ(2u, report.templates);
  const fs::path stamp = dir.path() / "out" / "checked";
  EXPECT_EQ(
      0, halvane::TemplatesTool::Run({"check", "--content", dir.path().string(), "--stamp", stamp.string()}));
  EXPECT_TRUE(fs::exists(stamp));
}

}  // namespace
