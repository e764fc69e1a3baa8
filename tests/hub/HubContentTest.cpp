#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "hub/HubContent.h"
#include "support/TestSupport.h"

namespace halvane::HubContent {
namespace {

namespace fs = std::filesystem;

// A build tree made anywhere finds the content of the source it was built from, but only for a
// program inside that tree; the folders searched first still win, and an install keeps its own.
// A folder of the system's, outside any clone (the suite's temporary folder may lie inside one,
// where the search upwards would find that clone's content first).
class OutsideFolder {
 public:
  OutsideFolder() : path_(fs::temp_directory_path() / ("halvane-content-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~OutsideFolder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(HubContentTest, ABuildTreeAnywhereFindsTheSourceContentItRecorded) {
  OutsideFolder temp;
  const fs::path empty = temp.path() / "empty";
  const fs::path tree = temp.path() / "elsewhere";
  fs::create_directories(empty);
  fs::create_directories(tree / "tests");
  const fs::path source = testsupport::SourceDir() / "content";
  const RecordedBuild build{tree, source};

  ContentLocation at = LocateContentFrom(empty, tree / "tests", build);
  EXPECT_EQ(ContentSource::BuildTree, at.source);
  EXPECT_EQ(source, at.dir);
  EXPECT_EQ(source, at.looked.back());
  at = LocateContentFrom(empty, tree, build);  // the tree's own top, where the game program sits
  EXPECT_EQ(ContentSource::BuildTree, at.source);

  // A program outside the recorded tree (an install, a copy) is not given the source's content.
  at = LocateContentFrom(empty, temp.path() / "elsewhere-not" / "bin", build);
  EXPECT_EQ(ContentSource::NotFound, at.source);
  EXPECT_TRUE(at.dir.empty());
  // A build that recorded nothing finds nothing there either.
  EXPECT_EQ(ContentSource::NotFound, LocateContentFrom(empty, tree / "tests", {}).source);

  // An install's share folder beside the program comes first.
  const fs::path share = tree / "share" / "halvane" / "content";
  fs::create_directories(share / "localization");
  fs::create_directories(tree / "bin");
  at = LocateContentFrom(empty, tree / "bin", build);
  EXPECT_EQ(ContentSource::InstallShare, at.source);
  EXPECT_EQ(share, at.dir);
  // And a content folder above the working folder before anything else.
  fs::create_directories(empty / "content" / "localization");
  at = LocateContentFrom(empty / "content", tree / "tests", build);
  EXPECT_EQ(ContentSource::WorkingDirectory, at.source);
  EXPECT_EQ(empty / "content", at.dir);
}

// The running build recorded the source it was made from.
TEST(HubContentTest, TheBuildRecordsItsSourceContentAndTree) {
  EXPECT_TRUE(fs::is_directory(BuildRecord::SourceContent() / "localization"));
  EXPECT_FALSE(BuildRecord::Tree().empty());
}

}  // namespace
}  // namespace halvane::HubContent
