/*
 * Drives the sheets tool through its command line, in process, and checks exit status, both output
 * streams and the files left behind. Sheets are written into a temporary folder, converted or
 * built there, and the results are decoded again. The last build tests also involve the local-copy
 * cipher, whose key lives in process-wide settings and is held by a guard object for as long as it
 * is needed. Across the tests, status 0 is success, 1 is input the tool cannot accept and 2 is a
 * badly formed command.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "data/balance/LocalCopyCipher.h"
#include "data/balance/MSPManager.h"
#include "data/balance/TextAssetLoader.h"
#include "data/serialization/Serializer.h"
#include "halvane-sheets/SheetsTool.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

using namespace halvane;
namespace fs = std::filesystem;

namespace {

// Row 2 stands before row 1, which lets the tests tell file order from sorted order.
constexpr const char* kHeroExpSheet = R"({
  "Hero_EXP_2": {"Hero_Exp_0_Cnt": 20, "Hero_Exp_1_Cnt": 2, "Gold_Cnt": 150.0},
  "Hero_EXP_1": {"Hero_Exp_0_Cnt": 10, "Hero_Exp_1_Cnt": 1, "Gold_Cnt": 100.0}
})";
// The second row lacks a column.
constexpr const char* kBrokenSheet = R"({
  "Hero_EXP_1": {"Hero_Exp_0_Cnt": 10, "Hero_Exp_1_Cnt": 1, "Gold_Cnt": 100.0},
  "Hero_EXP_2": {"Hero_Exp_0_Cnt": 20, "Gold_Cnt": 150.0}
})";
// Adds list columns, one of texts and one of whole numbers, which the hero sheet does not have.
constexpr const char* kUserExpSheet = R"({
  "User_Exp_1": {"Var_0": 100.0, "Var_1": 0.5, "LvUp_Reward": ["Item_ETC_Gold"], "LvUp_RewardCount": [30]}
})";

struct ToolRun {
  int status = 0;
  std::string out;
  std::string err;
};

// Calls the tool's entry point directly with string streams, so no process is started and settings
// made by a test are visible to the tool.
ToolRun RunTool(std::vector<std::string> args) {
  std::ostringstream out, err;
  ToolRun run;
  run.status = sheets::RunSheetsTool(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// A file stream does not create folders, so the parents are made first. The temporary stream
// closes at the end of the statement, and the text is on disk before the tool runs.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Opened as binary so that payload bytes come back unchanged. A file that cannot be opened gives
// an empty vector.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Files under a folder, relative, for "nothing was written" checks.
std::vector<std::string> FilesUnder(const fs::path& root) {
  std::vector<std::string> files;
  // A folder that was never created counts as holding no files, so the check for nothing written
  // works whether or not the tool got as far as creating it.
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).string());
  }
  // Directory iteration has no guaranteed order; sorting makes the list comparable with a literal.
  std::sort(files.begin(), files.end());
  return files;
}

// The local-copy key for one test, as in-process settings.
class LocalKeySettings {
 public:
  // The settings object is shared by the whole process, so this writes global state. A test keeps
  // the guard alive while the tool encrypts and while a store decrypts.
  explicit LocalKeySettings(const char* pass = "sheet tool test pass") {
    auto& settings = platform::Settings::Instance();
    settings.Set(LocalCopyCipher::PassSetting, pass);
    settings.Set(LocalCopyCipher::SaltSetting, "AAECAwQFBgcICQoLDA0ODw==");
    settings.Set(LocalCopyCipher::IvSetting, "Dw4NDAsKCQgHBgUEAwIBAA==");
  }
  // Clears the three names again, so a later test does not find this one's key.
  ~LocalKeySettings() {
    auto& settings = platform::Settings::Instance();
    for (auto name :
         {LocalCopyCipher::PassSetting, LocalCopyCipher::SaltSetting, LocalCopyCipher::IvSetting}) {
      settings.Clear(name);
    }
  }
};

TEST(SheetsToolTest, ConvertWritesThePayloadToAFileOrStandardOutput) {
  testsupport::TempDir dir;
  WriteText(dir.path() / "Hero_EXP.json", kHeroExpSheet);

  const ToolRun toStdout =
      RunTool({"convert", "--schema", "Hero_EXP", "--sheet", (dir.path() / "Hero_EXP.json").string()});
  ASSERT_EQ(toStdout.status, 0) << toStdout.err;
  // The "out" folder does not exist yet, so the tool has to create it for the file to appear.
  const ToolRun toFile =
      RunTool({"convert", "--schema", "Hero_EXP", "--sheet", (dir.path() / "Hero_EXP.json").string(), "-o",
               (dir.path() / "out" / "Hero_EXP.bytes").string()});
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  // With -o the payload goes to the file alone; standard output stays empty, and without -o it
  // carries exactly the same bytes.
  EXPECT_TRUE(toFile.out.empty());

  const std::vector<uint8_t> bytes = ReadBytes(dir.path() / "out" / "Hero_EXP.bytes");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), toStdout.out);
  auto decoded = serialization::DecodeSchema<MSP_Hero_EXP>(bytes);
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->rows.size(), 2u);
  EXPECT_EQ(decoded->rows.begin()->first, "Hero_EXP_2");
  EXPECT_EQ(decoded->rows.at("Hero_EXP_1")->Gold_Cnt, 100.0f);
}

TEST(SheetsToolTest, ConvertFailuresNameWhereAndWriteNothing) {
  testsupport::TempDir dir;
  WriteText(dir.path() / "broken.json", kBrokenSheet);
  WriteText(dir.path() / "good.json", kHeroExpSheet);
  // The arguments leave out the folder, as it is known only at run time, and "mentions" lists the
  // parts that must all appear in the error text.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> mentions;
  } cases[] = {
      {"missing column",
       {"--schema", "Hero_EXP", "--sheet", "broken.json"},
       {"Hero_EXP", "\"Hero_EXP_2\"", "\"Hero_Exp_1_Cnt\""}},
      {"not a schema",
       {"--schema", "ModeBase", "--sheet", "good.json"},
       {"\"ModeBase\" is not one of the fifty"}},
      {"wrong case",
       {"--schema", "hero_exp", "--sheet", "good.json"},
       {"\"hero_exp\" is not one of the fifty"}},
      {"another schema's sheet",
       {"--schema", "User_Exp", "--sheet", "good.json"},
       {"User_Exp", "\"Hero_EXP_2\""}},
      {"no such file", {"--schema", "Hero_EXP", "--sheet", "absent.json"}, {"absent.json"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"convert"};
    for (const std::string& arg : c.args) {
      // Only arguments ending in .json are placed in the temporary folder; option and schema names
      // pass through unchanged. The "absent.json" case thus points at a real folder without that
      // file.
      args.push_back(arg.ends_with(".json") ? (dir.path() / arg).string() : arg);
    }
    // Each case asks for an output file. Without it, the check that the file does not exist would
    // prove nothing.
    args.insert(args.end(), {"-o", (dir.path() / "out.bytes").string()});
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 1) << c.name;
    for (const std::string& part : c.mentions)
      EXPECT_NE(run.err.find(part), std::string::npos) << c.name << ": " << run.err;
    EXPECT_FALSE(fs::exists(dir.path() / "out.bytes")) << c.name;
    EXPECT_TRUE(run.out.empty()) << c.name;
  }
}

TEST(SheetsToolTest, BadUsageIsRefused) {
  // In order: no command, an unknown command, a required option left out, an option without its
  // value, an option given twice, an unknown option, and skeleton without its schema. The files
  // named do not exist, so status 2 also shows that usage is checked before any file is read,
  // which would give 1.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {},
           {"transmute"},
           {"convert", "--schema", "Hero_EXP"},
           {"convert", "--schema", "Hero_EXP", "--sheet"},
           {"convert", "--schema", "Hero_EXP", "--schema", "Hero_EXP", "--sheet", "x.json"},
           {"build", "--sheets", "in", "--out", "out", "--colour", "red"},
           {"skeleton"},
       }) {
    EXPECT_EQ(RunTool(args).status, 2) << (args.empty() ? "" : args[0]);
  }
  const ToolRun skeleton = RunTool({"skeleton", "--schema", "Hero_EXP"});
  EXPECT_EQ(skeleton.status, 0);
  EXPECT_NE(skeleton.out.find("\"Hero_EXP_1\""), std::string::npos);
  // The command is well formed and only the schema name is unacceptable, hence 1 and not 2.
  EXPECT_EQ(RunTool({"skeleton", "--schema", "ModeBase"}).status, 1);
}

// A build writes every payload, and local copies that the store reads back in local-data mode
// through its own loader and cipher.
TEST(SheetsToolTest, BuildWritesPayloadsAndLocalCopiesTheStoreReads) {
  testsupport::TempDir dir;
  WriteText(dir.path() / "sheets" / "Hero_EXP.json", kHeroExpSheet);
  WriteText(dir.path() / "sheets" / "User_Exp.json", kUserExpSheet);
  // A build passes over files that are not .json; this one must neither fail it nor leave an
  // output.
  WriteText(dir.path() / "sheets" / "README.txt", "not a sheet");
  // Must outlive the store below, as reading the copies back needs the same key that wrote them.
  LocalKeySettings key;

  const ToolRun run =
      RunTool({"build", "--sheets", (dir.path() / "sheets").string(), "--out", (dir.path() / "out").string(),
               "--local-copies", (dir.path() / "resources").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(FilesUnder(dir.path() / "out"), (std::vector<std::string>{"Hero_EXP.bytes", "User_Exp.bytes"}));
  EXPECT_EQ(FilesUnder(dir.path() / "resources"),
            (std::vector<std::string>{"XHmbF1NTxu3FX7eS/XHmbF1NTxu3FX7eS_Hero_EXP.bytes",
                                      "XHmbF1NTxu3FX7eS/XHmbF1NTxu3FX7eS_User_Exp.bytes"}));

  // The store is created only after the switch to local data, so its first reads already go to the
  // copies in the resource folder.
  AppSwitch::Scoped switches;
  AppSwitch::SetCurrentDBType(AppSwitch::DBType::Local);
  MSPManager store(std::make_shared<ResourceFolderLoader>(dir.path() / "resources"));
  ASSERT_EQ(store.Hero_EXP().size(), 2u);
  EXPECT_EQ(store.Hero_EXP().begin()->first, "Hero_EXP_2");
  EXPECT_EQ(store.Hero_EXP().at("Hero_EXP_2")->Hero_Exp_0_Cnt, 20);
  ASSERT_EQ(store.User_Exp().size(), 1u);
  EXPECT_EQ(store.User_Exp().at("User_Exp_1")->LvUp_RewardCount, std::vector<int32_t>{30});

  // The plain payload and the decrypted copy carry the same rows.
  auto plain = serialization::DecodeSchema<MSP_User_Exp>(ReadBytes(dir.path() / "out" / "User_Exp.bytes"));
  ASSERT_TRUE(plain);
  // Both sides are dereferenced to compare the records' contents and not their addresses.
  EXPECT_EQ(*plain->rows.at("User_Exp_1"), *store.User_Exp().at("User_Exp_1"));
}

// Each build holds a valid User_Exp sheet beside the faulty input. A tool that wrote sheets as it
// went would leave that one's output behind, so the empty folders show that the whole input is
// checked before the first write.
TEST(SheetsToolTest, AnyBadSheetOrKeyFailsTheBuildAndWritesNothing) {
  struct Case {
    const char* name;
    const char* file;
    const char* text;
    bool usableKey;
    const char* mentions;
  } cases[] = {
      {"a sheet that does not convert", "Hero_EXP.json", kBrokenSheet, true, "\"Hero_EXP_2\""},
      {"a file named after no schema", "ModeBase.json", "{}", true, "\"ModeBase\" is not one of the fifty"},
      {"a file in other letter case", "hero_exp.json", kHeroExpSheet, true, "\"hero_exp\""},
      {"malformed JSON", "Hero_EXP.json", "{\"Hero_EXP_1\": ", true, "not valid JSON"},
      {"an unusable local-copy key", "Hero_EXP.json", kHeroExpSheet, false, "key settings"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    WriteText(dir.path() / "sheets" / "User_Exp.json", kUserExpSheet);
    WriteText(dir.path() / "sheets" / c.file, c.text);
    // Made anew in each round and destroyed at its end, so the key of one case is cleared before
    // the next sets its own.
    std::optional<LocalKeySettings> key;
    if (c.usableKey) {
      key.emplace();
    } else {
      key.emplace("");  // an empty password makes the cipher unusable
    }
    const ToolRun run =
        RunTool({"build", "--sheets", (dir.path() / "sheets").string(), "--out",
                 (dir.path() / "out").string(), "--local-copies", (dir.path() / "res").string()});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find("nothing written"), std::string::npos) << c.name << ": " << run.err;
    EXPECT_TRUE(FilesUnder(dir.path() / "out").empty()) << c.name;
    EXPECT_TRUE(FilesUnder(dir.path() / "res").empty()) << c.name;
  }
}

}  // namespace
