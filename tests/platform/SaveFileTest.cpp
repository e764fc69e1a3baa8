/*
 * Tests the storage of save files at three levels: SaveFile, an image of one file that changes in
 * memory until it is synced; KeyValueStore, which loads, changes and saves by file and key name in
 * one call; and AtomicFile, through which the writes of both pass. While an AtomicFile::Holding
 * lives, saves wait in memory until a flush, a removal, a save that must be durable or the end of
 * the holding puts them on the disk. Tests read raw bytes to tell the disk from memory. The
 * interruption hook and the held writes are shared state, so a test that sets the hook has to
 * clear it again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/AtomicFile.h"
#include "platform/DataRoot.h"
#include "platform/KeyValueStore.h"
#include "platform/LogSink.h"
#include "platform/SaveFile.h"
#include "platform/StorageText.h"
#include "support/TestSupport.h"

using platform::AtomicFile;
using platform::FileError;
using platform::KeyValueStore;
using platform::SaveFile;

namespace {

// Gives each test an empty folder as data root. The folder is declared first so that it exists
// before the root is set and outlives it.
class SaveFileTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  platform::ScopedDataRoot root{dir.path()};

  // Reads the disk directly, so a held save does not show. A file that can't be opened gives an
  // empty string, the same as an empty file; use exists to tell them apart.
  std::string Raw(const std::string& name) {
    std::ifstream in(dir.path() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Goes round the program's own writer, as a change from outside would. Binary mode keeps line
  // ends as given, and the temporary stream is closed before the function returns. It makes no
  // folders.
  void WriteRaw(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.path() / name, std::ios::binary) << bytes;
  }
};

// The span only views the vector. A temporary passed here lasts until the end of the full
// expression, long enough for a call that uses it at once but not for keeping the span.
std::span<const uint8_t> Bytes(const std::vector<uint8_t>& v) { return v; }

TEST_F(SaveFileTest, ImageRoundTripsEveryKindOfValueThroughTheDisk) {
  // Bytes 0xff and 0xfe occur nowhere in UTF-8, and the last byte opens a two-byte sequence that
  // never ends.
  const std::string notUtf8 = "\xff\xfe ok \xc3";  // bytes a JSON writer would refuse
  // The zeros at both ends would be lost if the data were handled as a C string.
  const std::vector<uint8_t> binary = {0x00, 0xff, 0x10, 0x80, 0x00};
  {
    // The inner scope destroys this image, so the one opened below is a second object that has to
    // get its values from storage.
    auto file = SaveFile::Open("arbszPsOCg.es");
    ASSERT_TRUE(file) << file.message();
    EXPECT_EQ(0u, file->Count());  // absent file: empty image
    file->SaveText("USD_Gold", base::Text("1500"));
    file->SaveText("USD_Null", base::Text());
    file->SaveText("USD_Empty", base::Text(""));
    file->SaveText("USD_Korean", base::Text("유저데이터"));
    file->SaveText("USD_Raw", base::Text(notUtf8));
    file->SaveText(notUtf8, base::Text("key is raw"));
    file->SaveBytes("Cache_Schema", Bytes(binary));
    ASSERT_TRUE(file->Sync());
  }
  auto file = SaveFile::Open("arbszPsOCg.es");
  ASSERT_TRUE(file) << file.message();
  EXPECT_EQ(7u, file->Count());
  EXPECT_EQ("1500", file->LoadText("USD_Gold").value().str());
  // A null text and an empty one are different values and must stay so on the disk. Both are
  // found, whereas an absent key gives NotFound.
  EXPECT_TRUE(file->LoadText("USD_Null").value().IsNull());
  EXPECT_EQ("", file->LoadText("USD_Empty").value().str());
  EXPECT_FALSE(file->LoadText("USD_Empty").value().IsNull());
  EXPECT_EQ("유저데이터", file->LoadText("USD_Korean").value().str());
  EXPECT_EQ(notUtf8, file->LoadText("USD_Raw").value().str());
  EXPECT_EQ("key is raw", file->LoadText(notUtf8).value().str());
  EXPECT_EQ(binary, file->LoadBytes("Cache_Schema").value());
  EXPECT_EQ(FileError::NotFound, file->LoadText("USD_Missing").error());
  EXPECT_FALSE(file->HasKey("USD_Missing"));

  // Clear empties only the image; the file follows at the Sync.
  file->Clear();
  ASSERT_TRUE(file->Sync());
  EXPECT_EQ(0u, SaveFile::Open("arbszPsOCg.es")->Count());
}

// The file's bytes are the JSON document's own dump, whatever the keys and values hold: files
// written before read the same, and each value comes back as it went in.
TEST_F(SaveFileTest, TheFileIsTheDocumentsDumpForEveryKindOfValue) {
  using Kind = SaveFile::Value::Kind;
  // Strings with a zero byte are given a length, since the literal would otherwise end at the
  // zero: "raw", 0xFF, 0x00 and "key" make 8. Each kind also appears with empty data, and texts
  // and keys include bytes that are not UTF-8.
  const SaveFile::Entries entries{
      {"", {Kind::Text, ""}},
      {"USD_Gold", {Kind::Text, "1200"}},
      {"quote\"back\\slash", {Kind::Text, "tab\tline\nbell\x07 del\x7f"}},
      {"\xEA\xB0\x80 key", {Kind::Text, "\xEB\x82\x98 text \xF0\x9F\x98\x80"}},
      {std::string("raw\xFF\x00key", 8), {Kind::Text, std::string("raw\xC0\x00", 5)}},
      {"nothing", {Kind::Null, ""}},
      {"Cache_Schema", {Kind::Bytes, std::string("\x00\x01\xFF bytes", 9)}},
      {"empty bytes", {Kind::Bytes, ""}},
  };
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [key, value] : entries) {
    nlohmann::json entry = nlohmann::json::object();
    platform::StorageText::Put(entry, "key", "key64", key);
    // An entry holds its key and one value member, whose name tells the kind. Null needs a member
    // of its own, for an entry without any value is refused as unreadable. Bytes are put in Base64
    // even when empty, which keeps them apart from an empty text.
    if (value.kind == Kind::Text) platform::StorageText::Put(entry, "text", "text64", value.data);
    if (value.kind == Kind::Null) entry["null"] = true;
    if (value.kind == Kind::Bytes) entry["bytes"] = platform::StorageText::ToBase64(value.data);
    list.push_back(std::move(entry));
  }
  const nlohmann::json document = {{"format", "halvane-kv"}, {"version", 1}, {"entries", std::move(list)}};
  const std::string encoded = SaveFile::Encode(entries);
  EXPECT_EQ(document.dump(), encoded);
  // Comparing whole entries checks the kinds as well as the data, so bytes that came back as text
  // would fail.
  EXPECT_EQ(entries, SaveFile::Decode(encoded).value());
  // With no entries the array is still written, as [] and not null. The members stand in sorted
  // order, not in the order they were added.
  EXPECT_EQ(R"({"entries":[],"format":"halvane-kv","version":1})", SaveFile::Encode({}));
}

TEST_F(SaveFileTest, UnreadableFilesAreReportedAndNeverOverwritten) {
  // A valid image to cut short. It ends in "version":1}, so dropping three characters leaves the
  // last member without its value.
  const std::string good = SaveFile::Encode({{"k", {SaveFile::Value::Kind::Text, "v"}}});
  // An empty file counts as damaged, unlike an absent one, which opens as an empty image. A higher
  // version is refused rather than read in part, '*' is outside the Base64 alphabet, and a
  // repeated key is refused because neither value can be preferred.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"truncated", good.substr(0, good.size() - 3)},
      {"not JSON", "\x01\x02garbage"},
      {"foreign JSON", R"({"USD_Gold":"1"})"},
      {"newer version", R"({"format":"halvane-kv","version":2,"entries":[]})"},
      {"entry without value", R"({"format":"halvane-kv","version":1,"entries":[{"key":"k"}]})"},
      {"bad Base64", R"({"format":"halvane-kv","version":1,"entries":[{"key":"k","bytes":"A*=="}]})"},
      {"repeated key",
       R"({"format":"halvane-kv","version":1,"entries":[{"key":"k","text":"1"},{"key":"k","text":"2"}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRaw("save.es", c.bytes);
    auto file = SaveFile::Open("save.es");
    EXPECT_EQ(FileError::Unreadable, file.error());
    EXPECT_EQ(FileError::Unreadable, KeyValueStore::LoadText("save.es", "k").error());
    // Changing one key means reading the others first. Were an unreadable file taken as empty,
    // this save would replace it with a single key and lose the rest.
    EXPECT_EQ(FileError::Unreadable, KeyValueStore::SaveText("save.es", "k", base::Text("new")).error());
    EXPECT_EQ(FileError::Unreadable, KeyValueStore::DeleteKey("save.es", "k").error());
    EXPECT_EQ(c.bytes, Raw("save.es"));
  }
  // Something that exists but can't be read as a file must not pass for an absent one, which would
  // open without error.
  std::filesystem::create_directory(dir.path() / "folder.es");
  EXPECT_EQ(FileError::Unreadable, SaveFile::Open("folder.es").error());
}

TEST_F(SaveFileTest, CrashDuringAWriteLeavesTheOldFile) {
  {
    auto file = SaveFile::Open("save.es");
    file->SaveText("USD_Gold", base::Text("100"));
    ASSERT_TRUE(file->Sync());
  }
  for (auto stage : {AtomicFile::Stage::TemporaryPartlyWritten, AtomicFile::Stage::TemporaryWritten}) {
    SCOPED_TRACE(static_cast<int>(stage));
    // Returning false at a stage stops the write there, as a crash would; the other stages go on.
    // The stage is captured by value because the hook is stored beyond this statement.
    AtomicFile::SetInterruptionHook(
        [stage](AtomicFile::Stage at, const std::filesystem::path&) { return at != stage; });
    auto file = SaveFile::Open("save.es");
    file->SaveText("USD_Gold", base::Text("999"));
    // A key that is in no earlier image: finding it after reopening would show that part of the
    // failed write got through.
    file->SaveText("USD_New", base::Text(std::string(10000, 'x')));
    EXPECT_EQ(FileError::WriteFailed, file->Sync().error());
    EXPECT_EQ(FileError::WriteFailed,
              KeyValueStore::SaveText("save.es", "USD_Gold", base::Text("5")).error());
    // Cleared before the checks, so that the reads and the later save run undisturbed.
    AtomicFile::SetInterruptionHook({});

    EXPECT_FALSE(AtomicFile::TemporariesOf(dir.path() / "save.es").empty());  // the crash's debris
    // Opening must ignore the leftover temporary and read the file under its real name, which
    // still holds 100.
    auto reopened = SaveFile::Open("save.es");
    ASSERT_TRUE(reopened) << reopened.message();
    EXPECT_EQ("100", reopened->LoadText("USD_Gold").value().str());
    EXPECT_FALSE(reopened->HasKey("USD_New"));
  }
  // The next write goes through over the leftover temporary.
  ASSERT_TRUE(KeyValueStore::SaveText("save.es", "USD_Gold", base::Text("200")));
  EXPECT_EQ("200", KeyValueStore::LoadText("save.es", "USD_Gold").value().str());
}

// A save writes only when the disk does not already hold its image: a missing folder is made by
// the first save, a value stored again unchanged costs no write, and a file removed behind the
// program's back is written again.
TEST_F(SaveFileTest, ASaveWritesWhenTheFileOrItsFolderIsMissingOrChanged) {
  // Two levels are absent, so the first save has to create both.
  const std::filesystem::path folder = dir.path() / "new" / "deeper";
  platform::ScopedDataRoot inner(folder);
  int writes = 0;
  // Counts the writes that get as far as a complete temporary file; the comparison adds 1 or 0.
  // Returning true lets the write go on.
  AtomicFile::SetInterruptionHook([&](AtomicFile::Stage at, const std::filesystem::path&) {
    writes += at == AtomicFile::Stage::TemporaryWritten;
    return true;
  });
  struct Step {
    const char* what;
    std::function<void()> before;
    const char* value;
    // The running total after the step, not the number of writes in it.
    int writes;
  };
  const Step steps[] = {
      {"folder missing", [] {}, "7", 1},
      {"unchanged", [] {}, "7", 1},
      {"changed", [] {}, "8", 2},
      {"file removed", [&] { std::filesystem::remove(folder / "_size.es"); }, "8", 3},
      {"folder removed", [&] { std::filesystem::remove_all(dir.path() / "new"); }, "8", 4},
      {"unchanged again", [] {}, "8", 4},
  };
  // The totals run 1, 1, 2, 3, 4, 4. In the two removal steps the value is still "8", so a save
  // that compared only with a remembered image would skip the write and leave no file.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.before();
    ASSERT_TRUE(KeyValueStore::SaveText("_size.es", "VCBalance_Shop", base::Text(step.value)));
    EXPECT_EQ(step.writes, writes);
    // Read from the disk and not through KeyValueStore, whose answer could come from memory.
    auto read = SaveFile::Decode(Raw("new/deeper/_size.es"));
    ASSERT_TRUE(read) << read.message();
    EXPECT_EQ(step.value, read->at("VCBalance_Shop").data);
  }
  // The hook refers to the local counter, so it must go before the test returns.
  AtomicFile::SetInterruptionHook({});
}

TEST_F(SaveFileTest, DirectKeyAndFileOperations) {
  const std::vector<uint8_t> blob = {1, 2, 3};
  ASSERT_TRUE(KeyValueStore::SaveText("id.es", "InstallID", base::Text("abcd638000000000000000000")));
  ASSERT_TRUE(KeyValueStore::SaveBytes("id.es", "Blob", Bytes(blob)));
  ASSERT_TRUE(KeyValueStore::SaveText("id.es", "Nick", base::Text()));
  EXPECT_EQ("abcd638000000000000000000", KeyValueStore::LoadText("id.es", "InstallID").value().str());
  EXPECT_EQ(blob, KeyValueStore::LoadBytes("id.es", "Blob").value());
  EXPECT_TRUE(KeyValueStore::LoadText("id.es", "Nick").value().IsNull());
  EXPECT_TRUE(KeyValueStore::KeyExists("id.es", "Blob").value());
  EXPECT_FALSE(KeyValueStore::KeyExists("id.es", "Other").value());
  // Asking whether a key exists in an absent file is a plain no, while loading from that file is a
  // NotFound error.
  EXPECT_FALSE(KeyValueStore::KeyExists("absent.es", "Other").value());
  EXPECT_EQ(FileError::NotFound, KeyValueStore::LoadText("absent.es", "k").error());

  // The target file does not exist yet, so copying a key has to create it.
  ASSERT_TRUE(KeyValueStore::CopyKey("id.es", "Blob", "other.es", "BlobCopy"));
  EXPECT_EQ(blob, KeyValueStore::LoadBytes("other.es", "BlobCopy").value());
  EXPECT_EQ(FileError::NotFound, KeyValueStore::CopyKey("id.es", "None", "other.es", "x").error());

  ASSERT_TRUE(KeyValueStore::DeleteKey("id.es", "Blob"));
  EXPECT_FALSE(KeyValueStore::KeyExists("id.es", "Blob").value());
  // Deleting is about the end state: a key or file that is already gone counts as success, so
  // callers need not check first.
  EXPECT_TRUE(KeyValueStore::DeleteKey("id.es", "Blob"));      // already gone
  EXPECT_TRUE(KeyValueStore::DeleteKey("absent.es", "Blob"));  // creates nothing
  EXPECT_FALSE(KeyValueStore::FileExists("absent.es").value());

  ASSERT_TRUE(KeyValueStore::CopyFile("id.es", "backup_id.es_stage_3.es"));
  EXPECT_EQ(Raw("id.es"), Raw("backup_id.es_stage_3.es"));
  // A copy that fails for want of a source must not leave an empty target behind.
  EXPECT_EQ(FileError::NotFound, KeyValueStore::CopyFile("absent.es", "x.es").error());
  EXPECT_FALSE(KeyValueStore::FileExists("x.es").value());

  ASSERT_TRUE(KeyValueStore::DeleteFile("id.es"));
  EXPECT_FALSE(KeyValueStore::FileExists("id.es").value());
  EXPECT_TRUE(KeyValueStore::DeleteFile("id.es"));
}

TEST_F(SaveFileTest, HostileFileNamesAreRefusedWithoutTouchingTheDisk) {
  // A path beside the test folder, where "../escaped.es" would land if the name were followed.
  const std::string outside = (dir.path().parent_path() / "escaped.es").string();
  // A name must be a single plain component, so both kinds of slash are refused on every platform.
  // The name with a zero byte would be cut to "save.es" by a C file function and so reach another
  // file than the one named. "a..b" is refused too, though it leads to no parent folder.
  const std::string names[] = {
      "",
      "..",
      ".",
      "../escaped.es",
      "sub/file.es",
      "sub\\file.es",
      outside,
      "/tmp/escaped.es",
      std::string("save.es\0.txt", 12),
      "a..b",
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FileError::InvalidName, platform::ResolveDataFile(name).error());
    EXPECT_EQ(FileError::InvalidName, SaveFile::Open(name).error());
    EXPECT_EQ(FileError::InvalidName, KeyValueStore::SaveText(name, "k", base::Text("v")).error());
    EXPECT_EQ(FileError::InvalidName, KeyValueStore::FileExists(name).error());
    EXPECT_EQ(FileError::InvalidName, KeyValueStore::DeleteFile(name).error());
    // The source is absent as well, so this also fixes the order of checks: the bad target name is
    // reported, not NotFound.
    EXPECT_EQ(FileError::InvalidName, KeyValueStore::CopyFile("x.es", name).error());
  }
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

  // The rule must not catch too much: a hyphen, letters of other scripts and a single leading dot
  // are all allowed.
  for (const char* name : {"arbszPsOCg.es", "arbszPsOCg_-1234.es", "백업.es", ".hidden"}) {
    SCOPED_TRACE(name);
    auto path = platform::ResolveDataFile(name);
    ASSERT_TRUE(path) << path.message();
    EXPECT_EQ(dir.path() / name, path.value());
  }
}

}  // namespace

namespace {

// Every byte string is a storable text: the ones that are not UTF-8 (overlong forms,
// surrogates, cut-off sequences, stray continuation bytes) must not reach the JSON writer raw.
TEST_F(SaveFileTest, AnyByteStringIsStoredUnchanged) {
  // 0xc0 0xaf and 0xe0 0x80 0xaf are overlong forms of '/', 0xed 0xa0 0x80 is the surrogate
  // U+D800, and 0xf4 0x90 0x80 0x80 is U+110000, one past the last code point. The final text has
  // a length because of its zero byte.
  const std::string texts[] = {
      "plain",        "한국어 텍스트", "\xf0\x9f\x98\x80",     "\xc0\xaf",
      "\xe0\x80\xaf", "\xed\xa0\x80",  "\xf4\x90\x80\x80",     "\xe2\x82",
      "\x80",         "abc\xc3",       std::string("a\0b", 3),
  };
  auto file = SaveFile::Open("texts.es");
  for (size_t i = 0; i < std::size(texts); ++i) file->SaveText("t" + std::to_string(i), base::Text(texts[i]));
  ASSERT_TRUE(file->Sync());
  auto reopened = SaveFile::Open("texts.es");
  ASSERT_TRUE(reopened) << reopened.message();
  for (size_t i = 0; i < std::size(texts); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(texts[i], reopened->LoadText("t" + std::to_string(i)).value().str());
  }
}

// A file opened again reads what the disk holds now, whoever changed it since the last open or
// save: each change below comes after the direct operations have read and written the file.
TEST_F(SaveFileTest, AReopenedFileReadsItsBytesOfNowAfterAnyChange) {
  using Kind = SaveFile::Value::Kind;
  const std::string other = SaveFile::Encode({{"USD_Gold", {Kind::Text, "7"}}, {"More", {Kind::Null, ""}}});
  // The bytes the saves below leave, but for one digit.
  const std::string sameLength =
      SaveFile::Encode({{"USD_Gold", {Kind::Text, "101"}}, {"USD_Name", {Kind::Text, "Kim"}}});
  // No expected results are listed, because the loop works them out from what each change leaves
  // on the disk. An ASSERT that fails inside a change leaves only that lambda, not the test.
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"nothing", [] {}},
      {"another image written raw", [&] { WriteRaw("save.es", other); }},
      {"an image of the same length", [&] { WriteRaw("save.es", sameLength); }},
      {"the same image laid out",
       [this] {
         // Spaces and member order differ from what Encode writes, so a reader may not depend on
         // the exact text.
         WriteRaw(
             "save.es",
             R"({ "format": "halvane-kv", "version": 1, "entries": [ {"key": "USD_Gold", "text": "9"} ] })");
       }},
      {"corrupt bytes", [this] { WriteRaw("save.es", "{\"entries\":["); }},
      {"removed", [] { ASSERT_TRUE(KeyValueStore::DeleteFile("save.es")); }},
      {"copied over",
       [&] {
         WriteRaw("source.es", other);
         ASSERT_TRUE(KeyValueStore::CopyFile("source.es", "save.es"));
       }},
      {"written by another image",
       [] {
         auto file = SaveFile::Open("save.es");
         ASSERT_TRUE(file);
         file->Clear();
         file->SaveBytes("Blob", Bytes({1, 2, 3}));
         ASSERT_TRUE(file->Sync());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Two saves and a load come first so that anything remembered about the file is in place, and
    // stale, when the change happens.
    ASSERT_TRUE(KeyValueStore::SaveText("save.es", "USD_Gold", base::Text("100")));
    ASSERT_TRUE(KeyValueStore::SaveText("save.es", "USD_Name", base::Text("Kim")));
    ASSERT_EQ("100", KeyValueStore::LoadText("save.es", "USD_Gold").value().str());
    c.change();
    auto reopened = SaveFile::Open("save.es");
    // The disk decides what to expect: no file means an empty image, bytes that Decode refuses
    // mean Unreadable, and anything else must match a fresh decoding entry for entry.
    if (!std::filesystem::exists(dir.path() / "save.es")) {
      ASSERT_TRUE(reopened);
      EXPECT_EQ(0u, reopened->Count());
    } else if (auto fresh = SaveFile::Decode(Raw("save.es")); !fresh) {
      EXPECT_EQ(FileError::Unreadable, reopened.error());
      EXPECT_EQ(FileError::Unreadable, KeyValueStore::LoadText("save.es", "USD_Gold").error());
    } else {
      ASSERT_TRUE(reopened) << reopened.message();
      EXPECT_EQ(fresh.value(), reopened->AllEntries());
      const auto gold = fresh->find("USD_Gold");
      const auto loaded = KeyValueStore::LoadText("save.es", "USD_Gold");
      // Turns both outcomes into an error code to compare them in one line. The image holding only
      // Blob has no USD_Gold, so there the direct load must give NotFound and not the earlier 100.
      EXPECT_EQ(gold == fresh->end() ? FileError::NotFound : FileError::None,
                loaded ? FileError::None : loaded.error());
      if (gold != fresh->end() && loaded) {
        EXPECT_EQ(gold->second.data, loaded.value().str());
      }
    }
    // The next case begins by saving to this file, which would be refused if the corrupt bytes
    // were still there.
    ASSERT_TRUE(KeyValueStore::DeleteFile("save.es"));
  }
}

}  // namespace

// ---- held writes: the program holds the player's files in memory and writes them together ----

class HeldWritesTest : public SaveFileTest {
 protected:
  // Gives the value as the disk has it, past any held save. Failures come back as words in
  // brackets so that a failed comparison shows what was found; an absent file reads as no bytes
  // and so gives "(unreadable)".
  std::string Gold(const std::string& name) {
    auto file = SaveFile::Decode(Raw(name));
    if (!file) return "(unreadable)";
    auto it = file->find("USD_Gold");
    return it == file->end() ? "(none)" : it->second.data;
  }
  // Runs even when an ASSERT ends a test early, so a hook that refers to the test's locals does
  // not stay set for the next test.
  void TearDown() override { AtomicFile::SetInterruptionHook({}); }
};

TEST_F(HeldWritesTest, SavesWaitInMemoryUntilTheFlushAndAreReadBackMeanwhile) {
  // Saved before the holding begins, so it is on the disk at once and serves as the old state.
  ASSERT_TRUE(KeyValueStore::SaveText("save.es", "USD_Gold", base::Text("100")));
  // Holding lasts as long as this object, so its scope decides which saves wait.
  AtomicFile::Holding holding;
  for (const char* gold : {"200", "300", "400"})
    ASSERT_TRUE(KeyValueStore::SaveText("save.es", "USD_Gold", base::Text(gold)));
  ASSERT_TRUE(KeyValueStore::SaveText("new.es", "USD_Gold", base::Text("7")));
  EXPECT_EQ(2u, AtomicFile::HeldCount());  // one per file, however often it was saved

  // A crash now leaves the disk as it was before the held saves.
  EXPECT_EQ("100", Gold("save.es"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "new.es"));
  // The program itself sees what it saved.
  EXPECT_EQ("400", KeyValueStore::LoadText("save.es", "USD_Gold").value().str());
  EXPECT_TRUE(KeyValueStore::FileExists("new.es").value());

  ASSERT_TRUE(AtomicFile::Flush());
  EXPECT_EQ(0u, AtomicFile::HeldCount());
  EXPECT_EQ("400", Gold("save.es"));
  EXPECT_EQ("7", Gold("new.es"));
  EXPECT_TRUE(AtomicFile::TemporariesOf(dir.path() / "save.es").empty());
}

TEST_F(HeldWritesTest, AFlushCutShortLeavesThePreviousFileAndKeepsTheSaveForTheNextFlush) {
  ASSERT_TRUE(KeyValueStore::SaveText("save.es", "USD_Gold", base::Text("100")));
  for (auto stage : {AtomicFile::Stage::TemporaryPartlyWritten, AtomicFile::Stage::TemporaryWritten}) {
    SCOPED_TRACE(static_cast<int>(stage));
    {
      // The holding ends with this block, so the save after it goes straight to the disk and puts
      // 100 back for the next stage.
      AtomicFile::Holding holding;
      ASSERT_TRUE(KeyValueStore::SaveText("save.es", "USD_Gold", base::Text("900")));
      AtomicFile::SetInterruptionHook(
          [stage](AtomicFile::Stage at, const std::filesystem::path&) { return at != stage; });
      EXPECT_EQ(FileError::WriteFailed, AtomicFile::Flush().error());
      AtomicFile::SetInterruptionHook({});
      EXPECT_EQ("100", Gold("save.es"));
      // A failed flush must not drop the save: it stays held, is still what a load returns, and is
      // written by the next flush.
      EXPECT_EQ(1u, AtomicFile::HeldCount());
      EXPECT_EQ("900", KeyValueStore::LoadText("save.es", "USD_Gold").value().str());
      ASSERT_TRUE(AtomicFile::Flush());
      EXPECT_EQ("900", Gold("save.es"));
    }
    ASSERT_TRUE(KeyValueStore::SaveText("save.es", "USD_Gold", base::Text("100")));
  }
}

TEST_F(HeldWritesTest, FilesLandInTheOrderOfTheirLastSaveAndOneFailureHoldsUpNoOther) {
  AtomicFile::Holding holding;
  ASSERT_TRUE(KeyValueStore::SaveText("a.es", "USD_Gold", base::Text("1")));
  ASSERT_TRUE(KeyValueStore::SaveText("b.es", "USD_Gold", base::Text("2")));
  ASSERT_TRUE(KeyValueStore::SaveText("c.es", "USD_Gold", base::Text("3")));
  // Saving a.es again moves it behind the others, so the order becomes b, c, a and not a, b, c.
  // Its first value, 1, is never written.
  ASSERT_TRUE(KeyValueStore::SaveText("a.es", "USD_Gold", base::Text("4")));
  std::vector<std::string> order;
  AtomicFile::SetInterruptionHook([&](AtomicFile::Stage at, const std::filesystem::path& path) {
    // The hook is called at more than one stage of a write; noting just this one lists each file
    // once. The path it gets is that of the real file, not of the temporary.
    if (at != AtomicFile::Stage::TemporaryWritten) return true;
    order.push_back(path.filename().string());
    return path.filename() != "c.es";
  });
  // The flush reports the failure of c.es but goes on to a.es, which comes after it. Only c.es
  // stays held for the next try.
  EXPECT_EQ(FileError::WriteFailed, AtomicFile::Flush().error());
  AtomicFile::SetInterruptionHook({});
  EXPECT_EQ((std::vector<std::string>{"b.es", "c.es", "a.es"}), order);
  EXPECT_EQ("4", Gold("a.es"));
  EXPECT_EQ("2", Gold("b.es"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "c.es"));
  EXPECT_EQ(1u, AtomicFile::HeldCount());
  ASSERT_TRUE(AtomicFile::Flush());
  EXPECT_EQ("3", Gold("c.es"));
}

TEST_F(HeldWritesTest, RemovalsAndTheEndOfHoldingPutEverythingHeldOnTheDisk) {
  ASSERT_TRUE(KeyValueStore::SaveText("gone.es", "USD_Gold", base::Text("1")));
  {
    AtomicFile::Holding holding;
    ASSERT_TRUE(KeyValueStore::SaveText("kept.es", "USD_Gold", base::Text("2")));
    ASSERT_TRUE(KeyValueStore::SaveText("gone.es", "USD_Gold", base::Text("3")));
    // The other held files reach the disk before the removal; the removed one's bytes are moot.
    ASSERT_TRUE(KeyValueStore::DeleteFile("gone.es"));
    EXPECT_EQ("2", Gold("kept.es"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "gone.es"));
    EXPECT_FALSE(KeyValueStore::FileExists("gone.es").value());
    ASSERT_TRUE(KeyValueStore::SaveText("last.es", "USD_Gold", base::Text("5")));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "last.es"));
  }
  // Nothing flushed explicitly: the end of the holding wrote it.
  EXPECT_EQ("5", Gold("last.es"));
  EXPECT_EQ(0u, AtomicFile::HeldCount());
  // Without holding a save is on the disk when it returns.
  ASSERT_TRUE(KeyValueStore::SaveText("last.es", "USD_Gold", base::Text("6")));
  EXPECT_EQ("6", Gold("last.es"));
}

TEST_F(HeldWritesTest, ASaveThatMustBeDurableNowTakesTheHeldOnesWithItAndOvertakesNone) {
  AtomicFile::Holding holding;
  ASSERT_TRUE(KeyValueStore::SaveText("prefs.es", "USD_Gold", base::Text("1")));
  ASSERT_TRUE(KeyValueStore::SaveText("save.es", "USD_Gold", base::Text("2")));
  // The image starts from the held value 2, which is not on the disk yet. The 3 set next lives
  // only in this image until it is synced.
  auto save = SaveFile::Open("save.es");
  save->SaveText("USD_Gold", base::Text("3"));
  std::vector<std::string> order;
  AtomicFile::SetInterruptionHook([&](AtomicFile::Stage at, const std::filesystem::path& path) {
    if (at == AtomicFile::Stage::TemporaryWritten) order.push_back(path.filename().string());
    return true;
  });
  // prefs.es was saved earlier and so is written first. For save.es the image's 3 takes the place
  // of the held 2, and the file is written once, not twice.
  ASSERT_TRUE(save->SyncNow());
  EXPECT_EQ((std::vector<std::string>{"prefs.es", "save.es"}), order);
  EXPECT_EQ(0u, AtomicFile::HeldCount());
  EXPECT_EQ("1", Gold("prefs.es"));
  EXPECT_EQ("3", Gold("save.es"));
}

TEST_F(HeldWritesTest, AFlushComesAtAQuietMomentOrWhenTheOldestSaveIsOldEnough) {
  AtomicFile::Holding holding;
  ASSERT_TRUE(KeyValueStore::SaveText("save.es", "USD_Gold", base::Text("1")));
  // The first limit is the time since the latest save, the second the age of the oldest held one;
  // reaching either is enough. A limit of 0 is met at once and 60 is far off, so the test needs no
  // waiting.
  AtomicFile::FlushIfDue(60, 60);
  EXPECT_EQ(1u, AtomicFile::HeldCount());
  AtomicFile::FlushIfDue(60, 0);  // the oldest held save is past its age
  EXPECT_EQ(0u, AtomicFile::HeldCount());
  ASSERT_TRUE(KeyValueStore::SaveText("save.es", "USD_Gold", base::Text("2")));
  AtomicFile::FlushIfDue(0, 60);  // no save since: quiet
  EXPECT_EQ(0u, AtomicFile::HeldCount());
  EXPECT_EQ("2", Gold("save.es"));
}

TEST_F(HeldWritesTest, StoringAValueAgainUnchangedWritesNothing) {
  ASSERT_TRUE(KeyValueStore::SaveTexts(
      "_timestamp.es", {{"VCBalance_Shop", base::Text("42")}, {"VCBalance_Hero", base::Text("43")}}));
  int writes = 0;
  AtomicFile::SetInterruptionHook([&](AtomicFile::Stage at, const std::filesystem::path&) {
    writes += at == AtomicFile::Stage::TemporaryWritten;
    return true;
  });
  // Names only one of the two stored keys. The other must stay as it is, and since nothing in the
  // file would change, nothing is written.
  ASSERT_TRUE(KeyValueStore::SaveTexts("_timestamp.es", {{"VCBalance_Shop", base::Text("42")}}));
  ASSERT_TRUE(KeyValueStore::SaveText("_timestamp.es", "VCBalance_Hero", base::Text("43")));
  EXPECT_EQ(0, writes);
  ASSERT_TRUE(KeyValueStore::SaveText("_timestamp.es", "VCBalance_Hero", base::Text("44")));
  EXPECT_EQ(1, writes);
  // A first save of a file writes it even when it holds nothing new to compare with.
  ASSERT_TRUE(KeyValueStore::SaveText("_size.es", "VCBalance_Hero", base::Text("")));
  EXPECT_EQ(2, writes);
}

TEST_F(HeldWritesTest, WhatTheEndOfHoldingGivesUpIsNamedAndHandedToTheHost) {
  // Taking the list empties it, so this discards whatever earlier tests left there.
  AtomicFile::TakeUnwritten();
  platform::LogCapture log;
  {
    AtomicFile::Holding holding;
    ASSERT_TRUE(KeyValueStore::SaveText("kept.es", "USD_Gold", base::Text("1")));
    ASSERT_TRUE(KeyValueStore::SaveText("lost.es", "USD_Gold", base::Text("2")));
    // The disk refuses one file until the run is over.
    AtomicFile::SetInterruptionHook(
        [](AtomicFile::Stage, const std::filesystem::path& path) { return path.filename() != "lost.es"; });
  }
  // The hook has to stay in place until the block above has closed, because the write it refuses
  // happens when the holding ends.
  AtomicFile::SetInterruptionHook({});
  EXPECT_EQ("1", Gold("kept.es"));
  // Unlike a failed flush, the end of holding has no later try, so the save is dropped from the
  // held ones and its path put on the list instead.
  EXPECT_EQ(0u, AtomicFile::HeldCount());
  EXPECT_EQ((std::vector<std::filesystem::path>{dir.path() / "lost.es"}), AtomicFile::TakeUnwritten());
  // The paths are handed over once; a second call finds none.
  EXPECT_TRUE(AtomicFile::TakeUnwritten().empty());
  EXPECT_TRUE(log.Contains("not written when the run ended: " + (dir.path() / "lost.es").string()));
  EXPECT_FALSE(log.Contains("kept.es"));
}

// A session or a cache's stamps can be had again: a damaged file of them is set aside, named in
// every build, and a new one started, so that later saves of them land.
TEST_F(HeldWritesTest, ASaveOverAnUnreadableFileSetsItAsideAndStartsANewOne) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The 64 zeros are made with the count constructor, since a literal of zeros would give an empty
  // string.
  const std::vector<Case> cases = {
      {"truncated", "{\"format\":\"halvane-kv\",\"version\":1,\"entries\":[{\"key\":\"A\""},
      {"zeroed", std::string(64, '\0')},
      {"random", "\x8f\x01\xfe{]\x7f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Also removes copies set aside by the previous case, so that the first copy takes the name
    // without a number. The folder is made again because the data root still points at it.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    std::ofstream(dir.path() / "session.vy", std::ios::binary) << c.bytes;
    // An ordinary save still refuses the damaged file; replacing it has to be asked for by calling
    // the other function.
    EXPECT_EQ(FileError::Unreadable, KeyValueStore::SaveText("session.vy", "ID", base::Text("x")).error());
    // Capturing starts after the refused save, so the single line counted below can only come from
    // the replacement.
    platform::LogCapture log;
    ASSERT_TRUE(
        KeyValueStore::SaveTextsOverUnreadable("session.vy", {{"ID", base::Text("x")}}, "the session"));
    EXPECT_EQ("x", KeyValueStore::LoadText("session.vy", "ID").value().str());
    EXPECT_EQ(c.bytes, Raw("session.vy.unreadable"));
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_EQ(platform::LogLevel::Error, log.Lines()[0].level);
    EXPECT_NE(
        std::string::npos,
        log.Lines()[0].text.find("the session " + (dir.path() / "session.vy").string() + " can't be read"))
        << log.Lines()[0].text;
    EXPECT_NE(std::string::npos,
              log.Lines()[0].text.find("kept as " + (dir.path() / "session.vy.unreadable").string()));
    // The bytes kind goes the same way, and a second damaged file is kept beside the first.
    std::ofstream(dir.path() / "session.vy", std::ios::binary) << c.bytes;
    const uint8_t bytes[] = {1, 2};
    ASSERT_TRUE(KeyValueStore::SaveBytesOverUnreadable("session.vy", "B", bytes, "the session"));
    // The first copy is not overwritten: the second takes the next free name, ending in ".2".
    EXPECT_EQ(c.bytes, Raw("session.vy.unreadable.2"));
  }
}

TEST_F(HeldWritesTest, AValueSavedNowIsOnTheDiskWhileOthersAreHeld) {
  AtomicFile::Holding holding;
  ASSERT_TRUE(KeyValueStore::SaveText("prefs.es", "USD_Gold", base::Text("1")));
  // Writing id.es at once also flushes prefs.es, which was held before it, so that the disk does
  // not show a later save without the earlier one.
  ASSERT_TRUE(KeyValueStore::SaveTextNow("id.es", "USD_Gold", base::Text("2")));
  EXPECT_EQ("2", Gold("id.es"));
  EXPECT_EQ("1", Gold("prefs.es"));  // what was held before it is not overtaken
  EXPECT_EQ(0u, AtomicFile::HeldCount());
}
