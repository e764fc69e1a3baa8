// The program's first start on a data folder that fills up part way: it stops at once, naming the
// file the disk refused, instead of waiting on a boot step as if the server were away.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramFixture.h"
#include "app/DataFolderCare.h"
#include "platform/AtomicFile.h"

namespace halvane::programtest {
namespace {

class ProgramFullDisk : public ProgramTest {
 protected:
  ~ProgramFullDisk() override { platform::AtomicFile::SetInterruptionHook({}); }
};

TEST_F(ProgramFullDisk, AFirstBootWhoseSaveCannotBeWrittenStopsAtOnceNamingIt) {
  // The disk takes the small files the boot writes first, then none of the save's.
  platform::AtomicFile::SetInterruptionHook([](platform::AtomicFile::Stage, const std::filesystem::path& path) {
    return path.filename() != "arbszPsOCg.es";
  });
  testing::internal::CaptureStderr();
  const int code = Run({});
  const std::string err = testing::internal::GetCapturedStderr();
  platform::AtomicFile::SetInterruptionHook({});
  EXPECT_EQ(1, code) << err;
  EXPECT_NE(std::string::npos, err.find("the save file " + (data / "arbszPsOCg.es").string() + " cannot be written"))
      << err;
  // Stopped by the failure, not by the step limit.
  EXPECT_EQ(std::string::npos, err.find("no progress in")) << err;
}

// The disk refuses the player's preferences after the lobby: the held write is tried again while
// the run lasts, and the run's end names the file and does not end well.
TEST_F(ProgramFullDisk, HeldWritesStillFailingWhenTheRunEndsAreNamedAndFailTheRun) {
  platform::AtomicFile::TakeUnwritten();
  app::ProgramHooks hooks;
  hooks.afterLobby = [](engine::Engine&) {
    platform::AtomicFile::SetInterruptionHook(
        [](platform::AtomicFile::Stage, const std::filesystem::path& path) {
          return path.filename() != "preferences.json";
        });
    platform::Preferences::Instance().SetInt("FullDiskTest", 1);
    (void)platform::Preferences::Instance().Save();
  };
  testing::internal::CaptureStderr();
  const int code = app::ExitWithUnwrittenFiles(Run(hooks));
  const std::string err = testing::internal::GetCapturedStderr();
  platform::AtomicFile::SetInterruptionHook({});
  EXPECT_EQ(1, code) << err;
  EXPECT_NE(std::string::npos,
            err.find("not written when the run ended: " + (data / "preferences.json").string()))
      << err;
}

}  // namespace
}  // namespace halvane::programtest
