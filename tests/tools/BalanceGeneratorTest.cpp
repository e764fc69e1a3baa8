// The generator of the sample balance sheets is kept so the first chapter can be rebuilt from one
// place: run into a temporary folder, it must write exactly the sheets and texts committed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Makes one shell word of a path. Inside single quotes only the quote itself is special, so each
// one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A file that does not open reads as empty, so a sheet the generator left out differs from any
// committed sheet with content.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Looks at the folder itself, not below it. The set drops the unspecified order of
// directory_iterator, so two folders can be compared by name.
std::set<std::string> JsonFiles(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".json") names.insert(entry.path().filename().string());
  return names;
}

TEST(BalanceGeneratorTest, ReproducesTheCommittedSheetsAndTexts) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  const fs::path source = testsupport::SourceDir();
  testsupport::TempDir temp;
  const fs::path out = temp.path() / "content";
  // The log lies directly in the temporary folder, which already exists; the shell opens it before
  // the generator starts and could not do so inside out.
  const std::string command = "python3 " + Quoted((source / "content/tools/generate_balance.py").string()) +
                              " " + Quoted(HALVANE_SHEETS_PROGRAM) + " --out " + Quoted(out.string()) + " >" +
                              Quoted((temp.path() / "log").string()) + " 2>&1";
  ASSERT_EQ(0, std::system(command.c_str())) << ReadAll(temp.path() / "log");

  const fs::path committed = source / "content" / "balance";
  // Compares the names first, which also catches an extra generated sheet that the loop over the
  // committed names would miss.
  EXPECT_EQ(JsonFiles(committed), JsonFiles(out / "balance"));
  for (const std::string& name : JsonFiles(committed)) {
    SCOPED_TRACE(name);
    // Comparing inside EXPECT_TRUE keeps both whole sheets out of the failure message.
    EXPECT_TRUE(ReadAll(committed / name) == ReadAll(out / "balance" / name))
        << "the generator's " << name << " differs from the committed sheet";
  }
  EXPECT_TRUE(ReadAll(source / "content/localization/balance.json") ==
              ReadAll(out / "localization/balance.json"))
      << "the generator's texts differ from content/localization/balance.json";
}

}  // namespace
