// The headless plaza run as the program runs it, on its local server in this process: a battle
// royal whose room never fills does not count as a success.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ProgramFixture.h"
#include "app/Program.h"

namespace halvane::programtest {
namespace {

class ProgramPlaza : public ProgramTest {
 protected:
  static std::string ReadBack(std::FILE* file) {
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
  }
};

// Alone in a room of two the battle royal never starts: the run leaves the room it was in and
// says so, and its exit is a failure, not the plaza's "was in a room".
TEST_F(ProgramPlaza, ABattleRoyalWhosePlayNeverStartedFails) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(nullptr, out);
  app::ProgramHooks hooks;
  hooks.stageOut = out;
  hooks.plazaWaitSeconds = 1;
  const int code = Run({"--plaza", "--battle-royal", "--max-players", "2"}, hooks);
  const std::string lines = ReadBack(out);
  std::fclose(out);
  EXPECT_NE(std::string::npos, lines.find("Room: joined")) << lines;
  EXPECT_NE(std::string::npos, lines.find("Battle royal: play did not start within 1 s")) << lines;
  EXPECT_EQ(std::string::npos, lines.find("Battle royal: playing")) << lines;
  EXPECT_EQ(1, code) << lines;
}

}  // namespace
}  // namespace halvane::programtest
