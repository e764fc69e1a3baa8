#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Localization.h"
#include "platform/LogSink.h"
#include "support/TestSupport.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Every translation the service gives for the terms and languages the folder's tables name.
std::map<std::pair<std::string, std::string>, std::optional<std::string>> EveryTranslation(
    const Localization& service, const fs::path& dir) {
  std::set<std::string> terms, languages;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    const auto table = nlohmann::json::parse(ReadText(entry.path()));
    for (const auto& [key, cells] : table.at("terms").items()) {
      terms.insert(key);
      for (const auto& [language, text] : cells.items()) languages.insert(language);
    }
  }
  languages.insert("Klingon");
  std::map<std::pair<std::string, std::string>, std::optional<std::string>> out;
  for (const std::string& term : terms)
    for (const std::string& language : languages)
      out[{term, language}] = service.GetTranslation(term, language);
  return out;
}

class LocalizationPackTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // The content's tables copied afresh, and their pack beside them.
  void Fresh() {
    service.Reset();
    fs::remove_all(tables);
    fs::create_directories(tables);
    count = 0;
    for (const auto& entry : fs::directory_iterator(source)) {
      fs::copy_file(entry.path(), tables / entry.path().filename());
      count += entry.path().extension() == ".json";
    }
    std::string error;
    ASSERT_TRUE(Localization::WritePack(tables, pack, &error)) << error;
    WriteText(packFile, pack);
  }
  void TearDown() override { service.Reset(); }

  Localization& service = Localization::Instance();
  const fs::path source = testsupport::SourceDir() / "content/localization";
  testsupport::TempDir dir;
  const fs::path tables = dir.path() / "localization";
  const fs::path packFile = dir.path() / Localization::PackFileName;
  std::string pack;
  size_t count = 0;  // the tables
};

// The content's tables read from their pack give every term in every language as their JSON
// does, with the same languages in the same order, and no line.
TEST_F(LocalizationPackTest, TheContentReadsFromItsPackAsFromItsJson) {
  std::string error;
  ASSERT_TRUE(service.LoadDirectory(tables, &error)) << error;
  ASSERT_FALSE(service.HoldsPack());
  const std::vector<std::string> languages = service.Languages();
  const auto fromJson = EveryTranslation(service, tables);
  service.Reset();

  LogCapture log;
  ASSERT_TRUE(service.LoadDirectory(tables, packFile, &error)) << error;
  EXPECT_TRUE(service.HoldsPack());
  for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
  EXPECT_EQ(languages, service.Languages());
  const auto fromPack = EveryTranslation(service, tables);
  ASSERT_GE(fromJson.size(), 1000u);
  EXPECT_TRUE(fromJson == fromPack);
  ASSERT_TRUE(service.SetCurrentLanguage("Korean"));
  EXPECT_TRUE(service.HasTranslation("GameFont"));
}

// A folder whose tables are not the ones packed, or a pack that does not read, is read from the
// JSON with a line naming the pack and why: a table changed, added or removed; the pack cut
// short, damaged or not a pack at all.
TEST_F(LocalizationPackTest, OtherTablesOrADamagedPackAreReadFromTheJsonWithALine) {
  const std::string changedTable = R"({"languages": ["English", "Elvish"], "terms": {
    "GameFont": {"English": "changed_font"}}})";
  struct Case {
    const char* name;
    std::function<void()> change;
    const char* why;
  } cases[] = {
      {"a table changed", [&] { WriteText(tables / "ui.json", changedTable); }, "ui.json differs"},
      {"a table added", [&] { WriteText(tables / "zz_more.json", changedTable); }, "more"},
      {"a table removed", [&] { fs::remove(tables / "speech.json"); }, "fewer"},
      {"the pack cut short", [&] { WriteText(packFile, pack.substr(0, pack.size() / 2)); },
       "is damaged (cut short"},
      {"a byte of the pack changed",
       [&] {
         std::string damaged = pack;
         damaged[damaged.size() / 2] ^= 0x20;
         WriteText(packFile, damaged);
       },
       "is damaged (its hash does not hold)"},
      {"not a pack", [&] { WriteText(packFile, "{}"); }, "is not a localization pack"},
      {"no pack there", [&] { fs::remove(packFile); }, "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    const std::string more =
        "holds " + std::to_string(count + 1) + " tables, the pack " + std::to_string(count);
    const std::string fewer =
        "holds " + std::to_string(count - 1) + " tables, the pack " + std::to_string(count);
    const std::string why = c.why == std::string("more")    ? more
                            : c.why == std::string("fewer") ? fewer
                                                            : c.why;
    c.change();
    std::string error;
    ASSERT_TRUE(service.LoadDirectory(tables, &error)) << error;
    const auto fromJson = EveryTranslation(service, tables);
    const std::vector<std::string> languages = service.Languages();
    service.Reset();

    LogCapture log;
    ASSERT_TRUE(service.LoadDirectory(tables, packFile, &error)) << error;
    EXPECT_FALSE(service.HoldsPack());
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_EQ(LogLevel::Warning, log.Lines()[0].level);
    const std::string& line = log.Lines()[0].text;
    EXPECT_NE(std::string::npos, line.find(packFile.string())) << line;
    EXPECT_NE(std::string::npos, line.find(why)) << line;
    EXPECT_NE(std::string::npos, line.find("reading the tables' JSON")) << line;
    EXPECT_EQ(languages, service.Languages());
    EXPECT_TRUE(fromJson == EveryTranslation(service, tables));
  }
}

// Tables read after the pack add their languages and replace the pack's terms whole, as a later
// table replaces an earlier one's; over tables read before it, the pack is not taken (its merged
// terms could not keep their order with them) and the folder's JSON is read.
TEST_F(LocalizationPackTest, TablesReadAfterThePackReplaceItsTermsAndTablesBeforeItKeepItOut) {
  std::string error;
  ASSERT_TRUE(service.LoadDirectory(tables, packFile, &error)) << error;
  ASSERT_TRUE(service.HoldsPack());
  ASSERT_EQ("font_kr", service.GetTranslation("GameFont", "Korean").value_or(""));
  ASSERT_TRUE(
      service.LoadText(R"({"languages": ["Elvish"], "terms": {"GameFont": {"Elvish": "font_elf"}}})"));
  EXPECT_EQ("font_elf", service.GetTranslation("GameFont", "Elvish").value_or(""));
  EXPECT_EQ(std::nullopt, service.GetTranslation("GameFont", "Korean"));
  EXPECT_TRUE(service.HasLanguage("Elvish"));
  EXPECT_TRUE(service.HasLanguage("Korean"));
  EXPECT_TRUE(service.GetTranslation("DurationInfo_Days", "English").has_value());

  service.Reset();
  ASSERT_TRUE(service.LoadText(R"({"languages": ["Elvish"], "terms": {"Only": {"Elvish": "here"}}})"));
  ASSERT_TRUE(service.LoadDirectory(tables, packFile, &error)) << error;
  EXPECT_FALSE(service.HoldsPack());
  EXPECT_EQ("here", service.GetTranslation("Only", "Elvish").value_or(""));
  EXPECT_EQ("font_kr", service.GetTranslation("GameFont", "Korean").value_or(""));
  EXPECT_EQ("Elvish", service.Languages().front());
}

}  // namespace
}  // namespace platform
