#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "support/TestSupport.h"

using platform::AtomicFile;

// Named: the suite is built as one unit with the others of its folder.
namespace atomic_file_batch_test {

std::string ReadRaw(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A held batch as the boot writes its local copies: files replaced and files new, small and large
// (a large one takes more than one block, so a torn write would show), in one folder on the disk
// (the tests' folder is beside the build tree, so the batch takes the path that syncs).
struct BatchFile {
  std::string name;
  bool existed;  // before the batch, with the bytes `before`
  std::string before;
  std::string after;
};

std::vector<BatchFile> Batch() {
  return {
      {"replaced-small.es", true, "old", "new and longer"},
      {"replaced-large.es", true, std::string(70'000, 'o'), std::string(90'000, 'n')},
      {"shrunk.es", true, std::string(20'000, 'o'), "n"},
      {"new-small.es", false, "", "fresh"},
      {"new-large.es", false, "", std::string(50'000, 'f')},
      {"emptied.es", true, "old", ""},
  };
}

class AtomicFileBatchTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  void TearDown() override { AtomicFile::SetInterruptionHook({}); }
  std::filesystem::path Path(const BatchFile& file) const { return dir.path() / "copies" / file.name; }
};

// A flush stopped at any point of the batch (before, between and after each file's temporary is
// written and synced) leaves every file whole: its old bytes or its new ones, never a mix, and a
// new file absent or whole. The next flush then lands every file.
TEST_F(AtomicFileBatchTest, ABatchCutShortAnywhereLeavesEachFileOldOrNewAndWhole) {
  const std::vector<BatchFile> files = Batch();
  // Each file asks the hook twice: half-written and written in full.
  const size_t points = 2 * files.size();
  for (size_t cut = 0; cut <= points; ++cut) {
    SCOPED_TRACE("stopped at the hook's call " + std::to_string(cut));
    std::filesystem::remove_all(dir.path() / "copies");
    for (const BatchFile& file : files) {
      if (!file.existed) continue;
      ASSERT_TRUE(AtomicFile::Write(Path(file), file.before));
    }
    {
      AtomicFile::Holding holding;
      for (const BatchFile& file : files) ASSERT_TRUE(AtomicFile::WriteSoon(Path(file), file.after));
      // Once stopped, stopped: like a crash, every write asked after the cut ends there.
      size_t calls = 0;
      AtomicFile::SetInterruptionHook(
          [&](AtomicFile::Stage, const std::filesystem::path&) { return calls++ < cut; });
      const bool landed = AtomicFile::Flush().ok();
      AtomicFile::SetInterruptionHook({});
      EXPECT_EQ(cut == points, landed);

      size_t landedFiles = 0;
      for (const BatchFile& file : files) {
        SCOPED_TRACE(file.name);
        if (!std::filesystem::exists(Path(file))) {
          EXPECT_FALSE(file.existed);
          continue;
        }
        const std::string now = ReadRaw(Path(file));
        EXPECT_TRUE((file.existed && now == file.before) || now == file.after)
            << now.size() << " bytes, neither the old file nor the new one";
        landedFiles += now == file.after;
      }
      // The temporaries are all written before the first is synced, and all synced before the
      // first rename: a file lands only once every temporary is written, and with it every file
      // whose sync came before the cut.
      EXPECT_EQ(cut <= files.size() ? 0 : cut - files.size(), landedFiles);

      ASSERT_TRUE(AtomicFile::Flush());
      for (const BatchFile& file : files) EXPECT_EQ(file.after, ReadRaw(Path(file))) << file.name;
    }
  }
}

}  // namespace atomic_file_batch_test
